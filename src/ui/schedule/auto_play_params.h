// "Auto Play Options": the seven events that stop a run of simulated days
// to ask or tell the user something. Shown before every run of more than
// one day; OK stores the choices in user.xml and reloads the options,
// Cancel abandons the run before its first game.
#pragma once

#include <cstdint>
#include <string>

#include "ui/framework/html_dialog.h"

namespace corvane::ui {

class frmAutoPlayParams : public CHtmlDialog {
public:
    // The stored attribute and the check box of each condition, top to bottom.
    struct Condition {
        const char* attribute;
        const char* box;
    };
    static const Condition kConditions[7];

    bool Cancelled() const { return cancelled_; }

    std::string DocName() override;
    std::int32_t InitialWidth() override { return 11070; }
    std::int32_t InitialHeight() override { return 6675; }

protected:
    void load() override;
    void onEvent(dom::Event& e) override;

private:
    void ok();
    void cancel();
    bool cancelled_ = false;
};

// Makes the dialog the auto-player's question before a run of days.
void registerAutoPlayOptions();

}  // namespace corvane::ui
