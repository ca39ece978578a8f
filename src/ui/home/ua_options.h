// The options of an unattended auto-play session: how long it runs (until
// stopped, until a season, or until a day of this season) and four session
// options. Its result is the session settings of the program-wide values;
// nothing of it is stored in the user settings.
#pragma once

#include <cstdint>

#include "records/view_targets.h"
#include "ui/framework/html_dialog.h"

namespace corvane::ui {

// The no-date value of the target date.
inline constexpr core::Date kNoTargetDate{1967, 12, 13};

class frmUAOptions : public CHtmlDialog, public records::IModalWindow {
public:
    // IModalWindow
    void showModal() override { show(); }

    // IGenericHostCallBack
    std::string DocName() override;
    std::int32_t InitialHeight() override { return 9840; }
    std::int32_t InitialWidth() override { return 8520; }

    // True when the duration entry is acceptable; stores the target year.
    bool validateYear();
    void fillMonths();
    static core::Date getFirstOpenGameDate();

protected:
    void load() override;
    void onEvent(dom::Event& e) override;

private:
    void chooseDuration(int index);
    void fillDays();
    // The close: validates and stores, or keeps the dialog open.
    void unload();
    std::int32_t lastOpenGameDay_ = 0;
};

// Installs the dialog as the program's unattended options window.
void registerUnattendedOptions();

}  // namespace corvane::ui
