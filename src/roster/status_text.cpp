#include "roster/status_text.h"

#include "core/app_context.h"
#include "core/main_pages.h"
#include "core/progress_info.h"
#include "records/formatting.h"

namespace corvane::roster {

void setStatusText(const std::string& text, bool /*force*/) {
    // The page host shows the text in the busy message and sends it to the
    // browser with its next patch; unattended play has no browser to wait for.
    try {
        if (auto* progress = core::mainWindowProgress()) {
            std::string shown = text;
            progress->statusMessage(shown);
        }
    } catch (...) {
        // No page, or no busy-message element: nothing to show.
    }
}

void resetCachedSettings() {
    corvane::core::session().gGameStyle = 0;
    corvane::core::session().gFictionalPlayers = true;
    corvane::core::uiState().uiBusy = false;
    corvane::core::simulation().autoCreateRun = false;
    corvane::core::newAssociation().gRealPlayersChosen = false;
    corvane::core::simulation().unattendedAutoPlay = false;
    corvane::core::settings().newAssociationOptionsOpen = false;
    records::loadMoneyFormatSettings();
}

}  // namespace corvane::roster
