// What season end calls of subsystems above or beside it (the pop-up
// windows of the history views and report windows, the ledger of
// transactions, the front office, the computer teams' extensions) and the
// hooks it installs for the layers below. An empty hook skips its step.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace corvane::core {
class IProgessInfo;
}

namespace corvane::season {

struct SeasonEndServices {
    // CKVSNGenerator.postAllStarSelections, once the year's selections are stored.
    std::function<void()> postAllStarSelections;
    // CRetirementsHTMLHandler.init, CHallOfFameHTMLHandler.init(year),
    // CBrokenRecords.init(html).
    std::function<void(const std::vector<std::int32_t>& players)> showRetirements;
    std::function<void(std::int32_t year)> showHallOfFame;
    std::function<void(const std::string& html)> showBrokenRecords;
    // CTransactions.retirePlayer, recordContractExpired(team, player);
    // empty: the ledger row and the team removal made here.
    std::function<void(std::int32_t playerID)> retirePlayer;
    std::function<void(std::int32_t teamID, std::int32_t playerID)> recordContractExpired;
    // CReNegotiate.considerExtensions(season number, progress).
    std::function<void(std::int32_t seasonNumber, corvane::core::IProgessInfo* progress)> considerExtensions;
    // modGlobals.isWithRealTeamNextYear(player, team, year) of the historical
    // player data; empty: nobody is kept for his real club.
    std::function<bool(std::int32_t playerID, std::int32_t teamID, std::int32_t year)> isWithRealTeamNextYear;
    // The real players of the season (as amateurs) not yet in the
    // association, with the association's name setting; answers how many.
    // Empty: an association of real players generates fictional rookies.
    std::function<std::int32_t(std::int32_t season, bool appendRealYear)> importRealRookies;
    // modUI.refreshBrowser without yielding, after each team of the extensions.
    std::function<void()> refreshBrowser;
    // modGlobals.adjustFinancesForInflation(human teams).
    std::function<void(bool humanTeams)> adjustFinancesForInflation;
    // CPlayerCutter.releaseSurplusPlayers(season, progress, all teams).
    std::function<void(std::int32_t seasonNumber, corvane::core::IProgessInfo* progress)> releaseSurplusPlayers;
    // CAlmanacGenerator.init(rebuild all) with its progress texts.
    std::function<void(bool rebuildAll, const std::function<void(const std::string&)>& status)> updateAlmanac;
    // CStandingsHTMLGen.writeStandings of the current season, compact, in a
    // scratch page; empty: a plain table of each division.
    std::function<std::string()> compactStandingsHTML;
    // Called after each committed step of the rollover (tests interrupt it here).
    std::function<void(std::int32_t step)> afterRolloverStep;
};

SeasonEndServices& seasonEndServices();

// Retires the player through the ledger (the hook, else a retirement row,
// Retired set and the player taken off his team).
void retirePlayerThroughLedger(std::int32_t playerID);

// Sets the hooks of the daily cycle, the auto-player and the core's season
// state that wait for season end.
void installSeasonEndHooks();

}  // namespace corvane::season
