/*
 * Keeps the values that the association pages share, one set for each context, and decides which
 * home page actions may be shown. An action passes homeActionAvailable() when its id is in the
 * context's set and the page it leads to, if it has one, exists in the main window. The ids start
 * from a fixed list, are reduced once to the built ones, and are then copied into each context.
 */
#include "ui/widgets/home_values.h"

#include <map>

#include "core/app_context.h"
#include "core/random2.h"
#include "platform/dom/document.h"
#include "core/world_info.h"
#include "ui/framework/page_host.h"

namespace corvane::ui {

// Returned by reference, so the page writes the id here and others read it.
std::int32_t& teamPageTeamID() {
    struct Shown {
        std::int32_t team = 0;
    };
    return corvane::core::perContext<Shown>().team;
}

HomeValues& homeValues() { return corvane::core::perContext<HomeValues>(); }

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

const std::set<std::string>& builtHomeActions() {
    // Every action of the panel but the contract status report's link: the
    // team page has no reports view to lead it to.
    static const std::set<std::string> ids = [] {
        std::set<std::string> built = statusPanelActionIds();
        built.erase("MyMiscReports");
        return built;
    }();
    return ids;
}

std::set<std::string>& availableHomeActions() {
    // The context's, the built actions to begin with. An action that leads
    // to a page (homeActionPage) is shown only while that page is registered.
    struct Available {
        // A copy, so narrowing the set in one context leaves the shared static list as it was.
        std::set<std::string> ids = builtHomeActions();
    };
    return core::perContext<Available>().ids;
}

int homeActionPage(const std::string& id) {
    static const std::map<std::string, int> pages = {
        {"ActionDraft", kPageDraft},
        {"ActionFree", kPageFreeAgents},
        {"ActionTodaysGames", kPageTodaysGames},
        {"Playoffs", kPageTodaysGames},
        {"WorldSeries", kPageTodaysGames},
        {"EndSeason", kPageSeasonRecap},
        {"MyMiscReports", kPageTeamView},
        {"ActionExpansionFinalize", kPageTeamView},
    };
    const auto found = pages.find(id);
    // 0 marks an action without a page of its own, such as "UploadAssn".
    return found == pages.end() ? 0 : found->second;
}

bool homeActionAvailable(const std::string& id) {
    if (availableHomeActions().count(id) == 0) return false;
    const int page = homeActionPage(id);
    // "Playoffs" leads to page 6 and is hidden while that page is missing; "UploadAssn" leads to 0
    // and needs only its id in the set.
    return page == 0 || pageExists(page);
}

bool pageExists(int pageIndex) {
    auto* pages = mainPages();
    // Without a main window there are no pages, so the answer is false.
    return pages && pages->hasPage(pageIndex);
}

void shuffleBackground(const std::shared_ptr<dom::Document>& doc) {
    if (!doc || !core::settings().userOptions.ShufflePix) return;
    // The number is drawn before the image is looked up, so a page without "BGImage" still uses up
    // one draw from the shared random source.
    const std::int32_t n = corvane::core::randomSource().randomInt(1, 16);
    if (auto bg = doc->getElementById("BGImage")) bg->setAttribute("src", "images/kvbg_" + std::to_string(n) + ".svg");
}

}  // namespace corvane::ui
