#include "ui/home/home_values.h"

#include "ui/framework/page_host.h"

namespace corvane::ui {

HomeValues& homeValues() {
    static HomeValues values;
    return values;
}

const std::set<std::string>& statusPanelActionIds() {
    static const std::set<std::string> ids = {
        "ActionDraft",   "ActionInitialUpload", "INITIAL_PROFILE",   "ActionImportPlayers", "ActionExpansionFinalize",
        "AMMY_PROFILE",  "COMMISH_UPLOAD",      "ActionFree",        "FA_PROFILE",          "ActionSpring",
        "SubmitMP2",     "ActionFinalize",      "ActionTodaysGames", "ActionAutoTest",      "ActionSaveTemplate",
        "UploadAssn",    "DownloadAssn",        "Playoffs",          "WorldSeries",         "EndSeason",
        "MyMiscReports",
    };
    return ids;
}

std::set<std::string>& availableHomeActions() {
    // Free agency, spring training, the schedule page, unattended play,
    // templates, the season end, the reports and the online league are
    // later subsystems; the draft room is there.
    static std::set<std::string> ids = {"ActionDraft"};
    return ids;
}

bool homeActionAvailable(const std::string& id) { return availableHomeActions().count(id) > 0; }

bool pageExists(int pageIndex) {
    auto* pages = mainPages();
    return pages && pages->hasPage(pageIndex);
}

}  // namespace corvane::ui
