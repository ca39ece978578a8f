// The pre-built ball-park picker: the parks that come with the program,
// each drawn before the choice is confirmed. It reads only.
#pragma once

#include <cstdint>
#include <string>

#include "ui/framework/html_dialog.h"

namespace corvane::ui {

inline constexpr const char* kParksCaption = "Select a pre-built ballpark";

class frmPreBuiltParks : public CHtmlDialog {
public:
    // The StadiumID chosen with OK; 0 after Cancel or the close box.
    std::int32_t SelectedStadiumID() const { return selected_; }
    // Draws the chosen entry's park into the preview.
    void renderPark();

    // IGenericHostCallBack
    std::string DocName() override;
    std::int32_t InitialHeight() override { return 8145; }
    std::int32_t InitialWidth() override { return 10710; }
    bool showX() override { return true; }
    bool AllowESC() override { return true; }

protected:
    void load() override;
    void onEvent(dom::Event& e) override;

private:
    std::int32_t selected_ = 0;
};

}  // namespace corvane::ui
