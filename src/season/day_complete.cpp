/*
 * Closes a league day. processDayComplete does the recovery, the day counts, the regular-season
 * work and the news issue in one transaction, then turns to backup, the season-over check and the
 * end of an autoplay to a date. In the regular season frontOfficeDay goes over the clubs twice:
 * the first loop settles state and talent evaluation and writes them to Team, the second rereads
 * Team and gives clubs their turns through teamTurn. Decisions and roster changes come from the
 * IDayEndSteps handed in; this code settles when they are asked for and in what order. Session
 * flags such as releasedFreeAgentPending carry news between the clubs.
 */
#include "season/day_complete.h"

#include <array>
#include <string>
#include <vector>

#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/association_state.h"
#include "core/day_end_pending.h"
#include "core/file_maintenance.h"
#include "core/kill_points.h"
#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/notices.h"
#include "core/progress_info.h"
#include "core/questions.h"
#include "core/random2.h"
#include "core/range_table.h"
#include "core/speech_news.h"
#include "core/unattended_session.h"
#include "core/world_info.h"
#include "core/write_scope.h"
#include "platform/base/invariants.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "platform/os/clock.h"
#include "records/lookups.h"
#include "records/schedule_facts.h"
#include "season/daily_internal.h"
#include "season/league_calendar.h"
#include "season/rest_day.h"
#include "season/simulate_minors.h"
#include "season/transaction_ledger.h"
#include "sim/model/engine_tunables.h"
#include "sim/teamstate/team_game_state.h"

namespace corvane::season {

using corvane::Variant;
using corvane::core::Date;
using namespace detail;
namespace st = corvane::core::assnState;

namespace {

constexpr std::int32_t kSeasonGames = corvane::core::CWorldInfo::kFullSeasonGames;
// A season this short has no all-star break.
constexpr std::int32_t kShortestSeason = 5;
// A stored day count of -1 makes isTalentEvalDue answer yes without a roll.
constexpr std::int32_t kRequestedEval = -1;
// Backups "often" (every 40 games) rather than at the season's end only.
constexpr std::int32_t kBackupOften = 1;
constexpr const char* kShortListNews =
    "Player(s) that you have been following on your \"Short List\" have recently become available free "
    "agent(s).";

// teamTurn counts through these values from first to last and hands the number to tryDailyAction,
// so they must stay consecutive, and their order is the order of a club's actions in a turn.
enum TurnKind : std::int32_t { kTrade = 0, kFreeAgentPickup = 1, kCallUps = 2, kLineupChange = 3 };
// The numbers are stored in Team.GMState, and their order matters: gmStateChangeNeedsEval takes 1
// to 6 as the valid range and everything from gmsGetYounger up as a major state.
enum GMState : std::int32_t {
    gmsNotLooking = 1,
    gmsGetBetter1 = 2,
    gmsGetBetter2 = 3,
    gmsGetYounger = 4,
    gmsPennantDrive = 5,
    gmsDumpSalary = 6,
};

corvane::core::CRandom2& random() { return corvane::core::randomSource(); }

// The session's switch (unattended options, the debug panel) or the user setting.
bool rosterMovesDisabled() {
    return core::unattendedSession().disableRosterMoves || Variant(core::settings().userOptions.debug_0).toBool();
}

// The list is indexed by team ID and grows on demand: marking team 30 in a list of 10 entries
// extends it to 31, the new ones false. A negative ID is ignored.
void markLineupRebuild(std::int32_t teamID) {
    auto& due = core::session().tendencyReviewDue;
    if (teamID < 0) return;
    if (due.size() <= static_cast<std::size_t>(teamID)) due.resize(static_cast<std::size_t>(teamID) + 1, false);
    due[static_cast<std::size_t>(teamID)] = true;
}

// The ledger's rows of the type this year that pass the test.
template <class Test>
std::int32_t ledgerCountThisYear(std::int32_t type, Test test) {
    const std::int32_t year = season::getCurrentDate(true).year;
    std::int32_t n = 0;
    // The year is tested first, so the caller's test sees rows of the current year only; each row
    // that passes both adds 1. The rows are counted afresh at each call and no tally is kept here.
    for (const auto& [sequence, row] : ledgerRows(type)) n += row.inYear(year) && test(row);
    return n;
}

// One club's values as they stood when Team was read. Writes to the table do not reach a TeamRow
// already in hand, which is why frontOfficeDay reads the teams again for its second loop.
struct TeamRow {
    std::int32_t id = 0, gmState = 0, daysSinceEval = 0, scoutID = 0, humanOwned = 0, tendency19 = 0,
                 tendency18 = 0, daysTillStateReCalc = 0;
};

// The teams, fewest wins first.
std::vector<TeamRow> readTeams() {
    std::vector<TeamRow> rows;
    // The column order here, the indexes into v below and the field order of TeamRow must agree.
    // The fields share one type, so a swapped pair would compile without complaint.
    Rs rs(query("SELECT TeamID,GMState,DaysSinceLastTalentEval,ScoutID,HumanOwned,Tendency19,Tendency18,"
                "DaysTillStateReCalc FROM Team ORDER BY Wins ASC"));
    // A row's columns in one call, in the order selected.
    std::array<Variant, 8> v;
    // The rows are copied out completely before the caller starts, so its loops can update Team
    // without changing the set or the order they walk.
    for (; !rs->IsEOF(); rs->MoveNext()) {
        rs->getValues(0, static_cast<int>(v.size()), v.data());
        rows.push_back({wholeOrZero(v[0]), wholeOrZero(v[1]), wholeOrZero(v[2]), wholeOrZero(v[3]), wholeOrZero(v[4]),
                        wholeOrZero(v[5]), wholeOrZero(v[6]), wholeOrZero(v[7])});
    }
    return rows;
}

}  // namespace

void CDailyCycleOnly::simulateMinorsStats() {
    CSimulateMinors run;
    run.simulateMinorsStats();
}

// The chance in percent is the table value for the season's progress times the bonus for the days
// since the last evaluation. A frequency of 20 with a bonus of 1.5 gives 30, so rolls 1 to 30 make
// the evaluation due. If either table is absent the product is 0, which no roll from 1 to 100 can
// meet.
bool CDayCompleteHelper::isTalentEvalDue(std::int32_t days, std::int32_t seasonProgress) {
    if (days == kRequestedEval) return true;
    const auto& t = corvane::sim::tunables();
    const std::int32_t f =
        t.talentEvalFrequencyTable ? wholeOrZero(t.talentEvalFrequencyTable->LookupValue(seasonProgress)) : 0;
    const double b = t.talentEvalBonusTable ? realOrZero(t.talentEvalBonusTable->LookupValue(days)) : 0;
    // Drawn even when the chance is 0, so a missing table does not shift the random numbers that
    // follow.
    const std::int32_t r = random().randomInt(1, 100);
    return f * b >= r;
}

// Both states must lie within 1 to 6; a change from or to a number outside that range asks for
// nothing. Entering or leaving states 4 to 6 needs an evaluation, and among the lower states only
// the step from 3 down to 1 does: 3 to 1 is true, 1 to 3 and 2 to 1 are false.
bool CDayCompleteHelper::gmStateChangeNeedsEval(std::int32_t newState, std::int32_t oldState) {
    if (newState == oldState) return false;
    auto valid = [](std::int32_t s) { return s >= gmsNotLooking && s <= gmsDumpSalary; };
    if (!valid(newState) || !valid(oldState)) return false;
    auto major = [](std::int32_t s) { return s >= gmsGetYounger; };
    return major(newState) || major(oldState) || (newState == gmsNotLooking && oldState == gmsGetBetter2);
}

// A trade counts for both clubs in it, whichever side the row names first. The fifth trade of the
// year reaches the limit.
bool CDayCompleteHelper::hasReachedTradeLimit(std::int32_t teamID) {
    return ledgerCountThisYear(kLedgerTrade, [&](const LedgerRow& r) { return r.involves(teamID); }) >= kTradeLimit;
}

// Counts only signings made by this club whose row carries -1 as the round; signings with another
// round do not use up the limit.
bool CDayCompleteHelper::hasReachedSigningLimit(std::int32_t teamID) {
    return ledgerCountThisYear(kLedgerSigning, [&](const LedgerRow& r) {
               return r.from(teamID) && sqlEquals(r.roundDrafted, -1);
           }) >= kSigningLimit;
}

// The order matters: the terms are computed before the player is signed, the surplus is released
// once he belongs to the club, the roster is assigned from what remains, and the lineups are
// rebuilt last, with force on.
void CDayCompleteHelper::signFreeAgent(std::int32_t teamID, std::int32_t playerID, IDayEndSteps& steps) {
    auto& G = core::session();
    const std::int32_t scout = records::getScoutIDByTeam(teamID);
    core::showBusyText("Signing in progress...");
    // Moves the shared player recordset to this player; the ID and age read below come from the
    // row it then stands on.
    seek(corvane::core::kRsPlayer, playerID);
    const auto& p = persistent(corvane::core::kRsPlayer);
    const std::int32_t id = wholeOrZero(p.get("PlayerID"));
    const std::int32_t age = wholeOrZero(p.get("Age"));
    const ContractTerms terms = steps.computeOffer(id, age, scout);
    steps.signPlayer(teamID, id, terms.years, terms.salary);
    // The pending flag gives every remaining club a turn in frontOfficeDay. Clearing it when that
    // very player signs sends the clubs after this one back to their ordinary roll.
    if (G.releasedFreeAgentPending && id == G.releasedFreeAgentID) G.releasedFreeAgentPending = false;
    // The new player is passed as the one to keep, so that he is not released as surplus straight
    // after signing.
    steps.releaseSurplusPlayers(worldLong(corvane::core::winCurrentYear), teamID, playerID);
    steps.assignRoster(teamID);
    steps.rebuildTeamLineups(teamID, scout, true);
}

// Asks for each kind of action in turn. An action that fails its own conditions ends just that
// kind, and the loop goes on to the next.
void CDayCompleteHelper::teamTurn(std::int32_t teamID, std::int32_t gmState, bool humanOwnedRow,
                                  std::int32_t tendency18, std::int32_t tendency19, std::int32_t scoutID,
                                  std::int32_t seasonProgress, std::int32_t daysSinceEval,
                                  corvane::core::Answerer& owner, IDayEndSteps& steps) {
    auto& G = core::simulation();
    const std::string name = records::team_getTeamNameByID(teamID);
    const bool computerRun = !humanOwnedRow || G.unattendedAutoPlay;
    for (std::int32_t kind = kTrade; kind <= kLineupChange; ++kind) {
        // A human club makes no move of its own accord unless autoplay runs unattended. The skip
        // comes before tryDailyAction, so nothing is rolled for it.
        if (corvane::sim::teamIsHumanOwned(teamID) && !G.unattendedAutoPlay) continue;
        // 0 means no action. For kFreeAgentPickup the value is the player's ID, which is handed on
        // to signFreeAgent below; for the other kinds it only matters that it is not 0.
        const std::int32_t roll = steps.tryDailyAction(kind, teamID, gmState, seasonProgress, daysSinceEval);
        if (roll == 0) continue;
        switch (kind) {
            case kTrade: {
                // Tested before the scan, so a club at its trade limit does not scan and gets no
                // free agent from the scanner either.
                if (!computerRun || hasReachedTradeLimit(teamID)) break;
                core::showBusyText(name + " - Looking at trade possibilities...");
                // The cast keeps the division from being done in integers, which would give 0
                // until the season is full. Half of a full season gives 50.
                const std::int32_t percent = whole(seasonProgress / static_cast<double>(kSeasonGames) * 100);
                const ScannerMove move =
                    steps.scanTradesAndFreeAgents(teamID, season::getCurrentDate(true), percent, owner);
                if (move.result == 1) {
                    // A trade must name another club and a player on each side; this is checked
                    // before anybody changes teams.
                    CORVANE_ASSERT(move.partnerTeamID > 0 && move.partnerTeamID != teamID && move.offeredPlayerID > 0 &&
                                       move.targetPlayerID > 0,
                                   "a trade found by " + name + " without its partner or players");
                    core::showBusyText("Trade in progress...");
                    // The offered player goes to the partner and the target comes to this club,
                    // matching the toB and toA order of the step.
                    steps.tradePlayersOneForOne(teamID, move.partnerTeamID, move.offeredPlayerID,
                                                move.targetPlayerID, move.cashAmount);
                } else if (move.result == 2 && !hasReachedSigningLimit(teamID)) {
                    core::showBusyText(name + " is signing a Free Agent...");
                    signFreeAgent(teamID, move.targetPlayerID, steps);
                }
                break;
            }
            case kFreeAgentPickup:
                // Only the states that seek to improve at once, 2, 3 and 5, sign the player found.
                if ((gmState == gmsGetBetter1 || gmState == gmsGetBetter2 || gmState == gmsPennantDrive) && roll > 0) {
                    signFreeAgent(teamID, roll, steps);
                }
                break;
            case kCallUps:
                // Tendency18 is set by a talent evaluation and cleared after the review, so one
                // evaluation leads to at most one round of call-ups. Until the roll succeeds the
                // flag stays set and the club can try on a later turn.
                if (random().randomInt(1, 100) <= corvane::sim::tunables().promotionActivity && tendency18 != 0 &&
                    computerRun) {
                    core::showBusyText(name + " - Looking at call ups...");
                    steps.reviewTalentAndCallUps(teamID, season::getCurrentDate(true), gmState);
                    execute("UPDATE Team SET Tendency18 = 0 WHERE TeamID = ?", {teamID});
                }
                break;
            case kLineupChange: {
                if (tendency19 == 0) break;
                // A computer-run club needs no roll. Otherwise the minors are rolled first, and
                // the majors only if that roll says no.
                if (computerRun || steps.rollManagerAutoShuffle(1, teamID) ||
                    steps.rollManagerAutoShuffle(2, teamID)) {
                    markLineupRebuild(teamID);
                    core::showBusyText(name + " - Making Lineup Adjustments...");
                    steps.rebuildTeamLineups(teamID, scoutID, false);
                }
                break;
            }
        }
    }
}

void CDayCompleteHelper::frontOfficeDay(corvane::core::IProgessInfo* progress, std::int32_t numGames,
                                        corvane::core::Answerer& owner, IDayEndSteps& steps) {
    auto& G = core::session();
    const std::int32_t seasonProgress =
        whole(realOrZero(core::worldInfo().WorldInfoData(corvane::core::winNumGamesPlayedNorm162)));
    const std::int32_t numTeams = worldLong(corvane::core::winNumTeamsInLeague);
    // Indexed by team ID, hence one slot more than there are teams: 30 teams give slots 0 to 30.
    // An ID beyond that, where the numbering has gaps, makes needsTurn extend the list.
    std::vector<bool> teamNeedsTurn(static_cast<std::size_t>(std::max(numTeams, 0)) + 1, false);
    auto needsTurn = [&](std::int32_t id) -> std::vector<bool>::reference {
        if (id < 0 || static_cast<std::size_t>(id) >= teamNeedsTurn.size()) {
            teamNeedsTurn.resize(static_cast<std::size_t>(std::max(id, 0)) + 1, false);
        }
        return teamNeedsTurn[static_cast<std::size_t>(id)];
    };
    // With roster moves off neither loop runs, so states stay as stored and
    // DaysSinceLastTalentEval does not advance. DaysTillStateReCalc still counts down, because
    // processDayComplete has already lowered it.
    if (rosterMovesDisabled()) return;

    // First loop: GM state, talent evaluation, the next state review.
    for (const TeamRow& row : readTeams()) {
        const Variant id = row.id;
        const std::int32_t oldState = row.gmState;
        const std::int32_t newState = steps.chooseGMState(row.id, oldState, numGames, seasonProgress);
        // The roll comes first and the state change is consulted only if it fails. The evaluation
        // works with the new state, although that is not written until further down.
        if (isTalentEvalDue(row.daysSinceEval, seasonProgress) || gmStateChangeNeedsEval(newState, oldState)) {
            if (progress) {
                std::string text = records::team_getTeamNameByID(row.id) + " evaluating talent...";
                progress->statusMessage(text);
            }
            needsTurn(row.id) = true;
            steps.evaluateTeamTalent(row.id, newState);
            // The count starts at 1 and the update after the loop makes it 2 by the end of the
            // day. The two tendencies open the lineup and call-up actions for the club's turn in
            // the second loop.
            execute("UPDATE Team SET DaysSinceLastTalentEval = 1,Tendency19=1,Tendency18=1 WHERE TeamID = ?", {id});
        }
        // A club with a new state drops its declined offers, so refusals met under the old state
        // no longer stand.
        if (newState != oldState) {
            execute("UPDATE Team SET GMState = ? WHERE TeamID = ?", {newState, id});
            execute("UPDATE Team SET GMStateLastChanged = ? WHERE TeamID = ?",
                    {Variant(season::getCurrentDate(true).toIso()), id});
            execute("DELETE FROM DeclinedOffers WHERE CompTeamID = ?", {id});
        }
        const std::int32_t played = records::getTeamGamesPlayed(row.id);
        const std::int32_t percent = numGames != 0 ? whole(played / static_cast<double>(numGames) * 100) : 0;
        // row.daysTillStateReCalc already includes today's countdown, since processDayComplete
        // lowers it before the teams are read. After 81 of 162 games the percentage passed is 50.
        const std::int32_t days =
            steps.rollDaysTillStateReCalc(row.id, row.daysTillStateReCalc, percent, numGames);
        execute("UPDATE Team SET DaysTillStateReCalc = ? WHERE TeamID = ?", {days, id});
    }
    execute("UPDATE Team SET DaysSinceLastTalentEval = DaysSinceLastTalentEval + 1 ");

    // Second loop: the daily turns, on the values the first loop wrote.
    const std::int32_t activity = corvane::sim::tunables().gmActivity;
    // The fresh read brings in the new states, the tendencies and the raised day counts. The clubs
    // with the fewest wins choose first.
    for (const TeamRow& row : readTeams()) {
        const std::int32_t r = random().randomInt(1, 100);
        // A club gets its turn by the roll, by an evaluation today or by a released free agent
        // still on the market. With an activity of 20, rolls 1 to 20 suffice. The pending flag is
        // looked at anew for each club, as an earlier one may have signed the player.
        if (!(r <= activity || needsTurn(row.id) || G.releasedFreeAgentPending)) continue;
        needsTurn(row.id) = false;
        teamTurn(row.id, row.gmState, row.humanOwned != 0, row.tendency18, row.tendency19, row.scoutID,
                 seasonProgress, row.daysSinceEval, owner, steps);
    }
}

std::string CDayCompleteHelper::minorsRunDue(std::int32_t gamesPlayedTeam1) const {
    // The test for 0 is needed because 0 is a multiple of 7 too; without it a run would fall due
    // before team 1 had played.
    if (worldLong(corvane::core::winSimMinors) == 0 || gamesPlayedTeam1 == 0 ||
        gamesPlayedTeam1 % kMinorsEveryGames != 0) {
        return {};
    }
    // The count stays a multiple of 7 while team 1 is idle: the minor
    // leagues accrue once per count of a season, not once per pass.
    std::string key = assocDb().Name() + "|" + std::to_string(worldLong(corvane::core::winCurrentYear)) + "|" +
                      std::to_string(gamesPlayedTeam1);
    // Only compares. The caller stores the mark after the commit.
    return key == minorsDoneAt_ ? std::string() : key;
}

void CDayCompleteHelper::processDayComplete(corvane::core::IProgessInfo* progress,
                                            corvane::core::CWorldInfo& worldInfo,
                                            std::shared_ptr<corvane::core::IStateChangeNotify> listener,
                                            bool& newsIssue, corvane::core::Answerer& owner,
                                            IDayEndSteps& steps) {
    using namespace corvane::core;
    // A day ends only where games are played: the season or its play-offs.
    CORVANE_ASSERT(worldLong(winState) >= st::kRegularSeason && worldLong(winState) <= st::kFinalSeries,
                   "a day ended in state " + std::to_string(worldLong(winState)));
    {
        // Everything up to the news issue is one change of the association;
        // the backup and the compaction after it work on the file as it then stands.
        dao::Transaction day(assocDb());
        // The pitchers recover a day's rest; the day's player marks are dropped.
        CRestDay rest;
        rest.recoverPitchers(1);
        if (core::session().assocCache) core::session().assocCache->removeByPrefix(kPlayerDayMarkerPrefix, false);
        const std::int32_t gamesPlayedTeam1 = records::getTeamGamesPlayed(1);
        // Injuries heal a day, retirements are done, and each team's recalculation draws nearer.
        rest.advanceInjuries(false);
        rest.advanceMinorLeagueInjuries();
        steps.processPendingRetirements();
        // Counts down in the post-season too, and must precede frontOfficeDay, which hands the
        // lowered value to the next roll.
        execute("UPDATE Team SET DaysTillStateReCalc = DaysTillStateReCalc - 1");
        listener_ = std::move(listener);

        // In the regular season the minor leagues are simulated when due, and the all-star selection comes at
        // midseason.
        std::string minorsRun;
        if (worldLong(winState) == st::kRegularSeason) {
            minorsRun = minorsRunDue(gamesPlayedTeam1);
            if (!minorsRun.empty()) steps.simulateMinorsStats();
            const std::int32_t perSeason = worldLong(winNumGamesPerSeason);
            // True on each day from midseason on, so the done mark is what limits the selection to
            // one. A season of 162 games reaches it at 81, one of 161 at 80, as the half is cut
            // off.
            if (gamesPlayedTeam1 >= static_cast<std::int32_t>(perSeason * 0.5) && perSeason != kShortestSeason) {
                bool done = core::session().assocCache && core::session().assocCache->exists(kAllStarDoneKey);
                // The cache may hold no mark although the selection was made earlier. The records
                // then decide, and the answer is cached to spare later days the query.
                if (!done && records::hasAllStarSelectionThisYear()) {
                    done = true;
                    if (core::session().assocCache)
                        core::session().assocCache->addValue(kAllStarDoneKey, Variant("complete"));
                }
                if (!done) {
                    steps.selectAllStars();
                    if (core::session().assocCache)
                        core::session().assocCache->addValue(kAllStarDoneKey, Variant("complete"));
                }
            }
            frontOfficeDay(progress, worldInfo.getLong(winNumGames), owner, steps);
        }
        // The short-list notice, then the news issue, in the day's transaction.
        core::session().releasedFreeAgentPending = false;
        if (!core::simulation().unattendedAutoPlay && core::settings().userOptions.stopShortList &&
            core::session().shortListFreeAgentNotice) {
            // Cleared before the question is queued, so the same notice is not put again on the
            // next day.
            core::session().shortListFreeAgentNotice = false;
            // Asked once the day is written: nobody could answer inside its write.
            corvane::core::afterWrite([&owner] {
                Question question;
                question.text = kShortListNews;
                question.paragraphs = {kStopAfterToday};
                if (owner.put(question, kConfirmNo) == kConfirmYes) core::simulation().stopAutoPlay = true;
            });
        }
        Date today = season::getCurrentDate(true);
        newsIssue = core::checkNewsIssue(today, owner);
        core::strikeDayEndStep(core::DayEndStep::End);
        day.commit();
        // Remembered only once the day is committed: if the pass breaks off earlier, the run
        // counts as not done and falls due again.
        if (!minorsRun.empty()) minorsDoneAt_ = minorsRun;
    }
    corvane::core::killPoint("day end written");
    // A backup or compaction every so many games.
    const double n = realOrZero(worldInfo.WorldInfoData(winNumGamesPlayedNorm162));
    const std::int32_t games = whole(n);
    // Met at 40, 80 and 120 scaled games. The test against 0 keeps the start of the season out,
    // and the upper bound leaves out 160.
    if (games % kBackupEveryGames == 0 && n < kBackupBelowGames && n != 0) {
        const auto& o = core::settings().userOptions;
        // The backup precedes the compaction, so it holds the file as the day left it.
        if (o.autoBackupDatabase && o.autoBackupInterval == kBackupOften) core::backupAssociation(false, false);
        if (o.autoCompressDatabase) {
            setDatabaseReopened(true);
            core::compactAssociation(true, false);
        }
    } else {
        setDatabaseReopened(false);
    }
    // Whether the season is over.
    checkSeasonOver();
    core::noteUnattendedDayEnd();
    steps.afterDayComplete();
    // An autoplay to a date stops on that date.
    if (core::simulation().autoPlayUntilDate &&
        season::getCurrentDate(true) >= core::simulation().autoPlayTargetDate) {
        // Reached on the target date or the first day end past it. Switching off autoPlayUntilDate
        // below keeps later day ends from repeating the notice.
        core::simulation().autoPlayRunning = false;
        core::simulation().unattendedAutoPlay = false;
        core::uiState().uiBusy = false;
        core::simulation().stopAutoPlay = true;
        core::writeTotalTime(corvane::os::ticksSince(core::simulation().simStartTick), false);
        corvane::core::leaveNotice(
            "Autoplay session complete.  Today is " + core::longDateText(season::getCurrentDate(true)), true);
        core::simulation().unattendedAutoPlay = false;
        core::simulation().autoPlayTargetYear = 0;
        core::simulation().autoPlayUntilDate = false;
        core::unattendedSession().stayOnPageAfterAutoPlay = true;
        core::simulation().autoPlayTargetDate = Date{1967, 12, 13};
    }
}

}  // namespace corvane::season

namespace corvane::season {

// The helper must outlive a single pass: it remembers the last minor-league run, and a new one
// each day would repeat the run while team 1 stays at the same count.
corvane::season::CDayCompleteHelper& dayCompleteHelper() {
    return corvane::core::perAssociation<corvane::season::CDayCompleteHelper>();
}

}  // namespace corvane::season
