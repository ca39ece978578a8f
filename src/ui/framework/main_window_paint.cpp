#include "ui/framework/main_window_paint.h"

#include <cstddef>

#include "core/window_helpers.h"
#include "ui/framework/ui_session.h"

namespace modUI {

void refreshBrowser(bool yield) {
    corvane::ui::uiSession().flush();
    if (yield) modGlobals::pumpMessages();
}

void dimMainWindow(bool dim, int baseFormCount) {
    if (suppressDimming()) return;
    auto& session = corvane::ui::uiSession();
    // The main window and every window above it.
    const std::size_t forms = session.openWindowCount() + 1;
    const int expected = dim ? baseFormCount : baseFormCount + 1;
    if (expected < 1 || forms != static_cast<std::size_t>(expected)) return;
    session.setDimmed(dim);
}

bool& suppressDimming() {
    static bool suppressed = false;
    return suppressed;
}

}  // namespace modUI
