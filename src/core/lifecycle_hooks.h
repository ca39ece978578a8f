// What opening, closing and maintaining an association and the season state
// need of later subsystems. Each subsystem sets its own hooks when it lands;
// an empty hook skips its step, except where a step cannot be skipped
// without a wrong result (marked "required": the operation then raises an
// error instead).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/date.h"

namespace corvane::core {

class Answerer;
class IStateChangeNotify;
class IProgessInfo;

// The association cache's key that marks the first games' items enabled.
inline constexpr const char* kFirstGamesItemsKey = "GameCompleteCheck";

struct LifecycleHooks {
    // --- Main window and pages (user interface framework) ---
    // The listener openAssociation hands to the World load.
    std::shared_ptr<IStateChangeNotify> mainWindow;
    // ui::showBusyMessage(show, text, minor, dimPage) and
    // hideBusyMessage(flag).
    std::function<void(bool show, const std::string& text, bool minor, bool dimPage)> showBusyMessage;
    std::function<void(bool flag)> hideBusyMessage;
    // The hourglass (true) or the default mouse pointer (false).
    std::function<void(bool hourglass)> setWaitCursor;
    // The regular season has begun: the page shown enables the items it
    // shows for it.
    std::function<void()> regularSeasonEntered;
    // The association's first games are played: the page shown enables the
    // items that waited for them and, where a page is shown, sets the
    // association cache's kFirstGamesItemsKey, which ends these calls.
    std::function<void()> firstGamesPlayed;
    // roster::setStatusText(text, force) (rosters).
    std::function<void(const std::string& text, bool force)> setStatusText;
    // showNewsPage (the ui framework's view openers).
    std::function<void()> showNewsPage;

    // --- Opening (league file maintenance, online leagues, records) ---
    // maintenance::upgradeLeagueFile; false refuses the file. Empty: files
    // of the current schema version open, older ones are refused.
    std::function<bool(corvane::core::Answerer& owner)> upgradeLeagueFile;
    // Drops the online-league object and makes a new one (init False).
    std::function<void()> renewOnlineLeagueObject;
    // CInternet.connectionChecked = False.
    std::function<void()> markOnlineConnectionUnchecked;
    // exportAllTeamLogos (team logos and pictures).
    std::function<void()> exportAllTeamLogos;
    // refreshHumanTeamGlobals(commissionerIfNoLogin) (cached look-ups).
    std::function<void(bool commissionerIfNoLogin)> refreshHumanTeamGlobals;
    // Processing the schema upgrade asks for; each clears its own request.
    std::function<void()> rebuildScoutTradeValues;
    std::function<void()> makeComputerTeamsRosterMoves;

    // --- Season state ---
    // CPlayoffHelper.isPostseasonComplete and endOfSeasonCheck (season end).
    std::function<bool()> isPostseasonComplete;
    std::function<std::int32_t()> endOfSeasonCheck;
    // A season rollover broken off part-way is run to its end when the
    // association is opened; true when there was one (season end). The
    // owner answers the rollover's questions.
    std::function<bool(corvane::core::Answerer& owner)> resumeSeasonRollover;
    // season::onPreseasonRosterMovesState (daily cycle).
    std::function<void()> onPreseasonRosterMovesState;
    // CTradeValuation.evaluateAllTeams(flag) (front-office AI).
    std::function<void(bool flag)> evaluateAllTeams;
    // A general manager for the team (scout 0: its own) runs maintainRoster(force).
    std::function<void(std::int32_t teamID, std::int32_t scoutID, bool force)> maintainTeamRoster;
    // team_getTeamNameByID (cached look-ups); empty: the Team row's name.
    std::function<std::string(std::int32_t teamID)> teamName;
    // CKVSNGenerator.publishIssue(date) (news network).
    std::function<void(Date issueDate)> publishIssue;

    // --- League calendar (daily cycle); required by the reset ---
    std::function<Date()> getCurrentDate;
    std::function<void(std::int32_t month, std::int32_t day, bool nextYear)> setCurrentDate;
    // CTransactions.activateFromDisabledList(team, player) (transactions);
    // required when a disabled list holds a player of a team.
    std::function<void(std::int32_t teamID, std::int32_t playerID)> activateFromDisabledList;

    // --- New-season preparation (player development, league creation) ---
    // CPlayerAger.ageAllPlayers(first flag, fictional only, player id).
    std::function<void(std::int32_t first, std::int32_t fictionalOnly, std::int32_t playerID)> ageAllPlayers;
    // CLeagueGenerator on the association database: ratePlayers(no
    // receiver, all players), then runScoutEvaluations(none, progress, 0, 0).
    std::function<void(IProgessInfo* progress, std::int32_t playerID)> ratePlayers;
    std::function<void(IProgessInfo* progress)> runScoutEvaluations;
    // Runs `copy`, which gives scouts 2 to lastScout scout 1's rows (firstRows,
    // by rowid), scout after scout in that order with rowids from firstNew on,
    // in place of their rows of those players; the front office's kept
    // evaluations follow it (front-office AI). Empty: `copy` alone.
    std::function<void(const std::function<void()>& copy, const std::vector<std::int64_t>& firstRows,
                       std::int64_t firstNew, std::int32_t lastScout)>
        copyFirstScout;
};

}  // namespace corvane::core

namespace corvane::core {

// The program-wide hooks (made on first use).
corvane::core::LifecycleHooks& lifecycleHooks();

// The busy message (main text, page not dimmed), its end (hide True) and
// the hourglass, through the hooks; nothing while they are not wired.
void showBusyText(const std::string& text);
void hideBusyText();
// The busy text of one step of longer work, shown at once; end() takes the
// busy message down only when none was up before it, so that the work
// around it keeps its own.
class StepBusyText {
public:
    explicit StepBusyText(const std::string& text);
    void end() const;

private:
    bool wasBusy_;
};
void setWaitCursor(bool hourglass);
// Today's league date through the hook; raises error 5 (invalid procedure
// call) while the league calendar is not wired.
corvane::core::Date leagueToday();

}  // namespace corvane::core
