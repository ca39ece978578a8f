#include "roster/status_text.h"

#include "core/globals.h"
#include "core/main_pages.h"
#include "core/progress_info.h"
#include "records/formatting.h"

namespace modGlobals {

void setStatusText(const std::string& text, bool /*force*/) {
    // The page host shows the text in the busy message and sends it to the
    // browser with its next patch; unattended play has no browser to wait for.
    try {
        if (auto* progress = mainWindowProgress()) {
            std::string shown = text;
            progress->statusMessage(shown);
        }
    } catch (...) {
        // No page, or no busy-message element: nothing to show.
    }
}

void resetCachedSettings() {
    auto& G = g();
    G.gGameStyle = 0;
    G.gFictionalPlayers = true;
    G.uiBusy = false;
    G.autoCreateRun = false;
    G.gRealPlayersChosen = false;
    G.unattendedAutoPlay = false;
    G.newAssociationOptionsOpen = false;
    loadMoneyFormatSettings();
}

}  // namespace modGlobals
