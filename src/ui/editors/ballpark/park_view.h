// The "Park Information" window of one stadium: its name, roof, altitude
// and turf, and the park's diagram. The live game page opens it for the
// game's park.
#pragma once

#include <cstdint>
#include <string>

#include "ui/framework/html_dialog.h"

namespace corvane::ui {

class frmParkView : public CHtmlDialog {
public:
    // The stadium shown; set before the window is shown.
    void StadiumID(std::int32_t id) { stadiumID_ = id; }

    // IGenericHostCallBack
    std::string DocName() override;
    std::int32_t InitialHeight() override { return 9915; }
    std::int32_t InitialWidth() override { return 10395; }
    bool AllowESC() override { return true; }

protected:
    void load() override;
    void onEvent(dom::Event& e) override;

private:
    void showPark();

    std::int32_t stadiumID_ = 0;
};

// Shows the window for the stadium, modally.
void showParkWindow(std::int32_t stadiumID);
// The live game page's "Ball Park" command opens the window, the team
// page's the park editor.
void installParkWindow();

}  // namespace corvane::ui
