/*
 * Supplies the steps that the season's end-of-day pass needs from other subsystems, and starts
 * that pass with them. processDayComplete hands the shared dayEndSteps() object to the season's
 * helper, and each step forwards its arguments to the front office, money, roster or season code.
 * Worker objects such as the general manager or the trade scanner live for one step only, so a
 * later step sees just what was returned or stored. The last step can survey the clubs' rosters
 * and assert that none is invalid.
 */
#include "orchestration/day_end.h"

#include <cstdlib>
#include <string>

#include "core/app_context.h"
#include "core/progress_info.h"
#include "core/questions.h"
#include "core/unattended_session.h"
#include "frontoffice/game_readiness.h"
#include "frontoffice/gm_ai.h"
#include "frontoffice/player_cutter.h"
#include "frontoffice/roster_assigner.h"
#include "frontoffice/trade_scanner.h"
#include "frontoffice/trade_valuation.h"
#include "money/contract_offer.h"
#include "money/transactions.h"
#include "platform/base/invariants.h"
#include "platform/base/rounding.h"
#include "roster/lineup_rebuild.h"
#include "roster/roster_audit.h"
#include "roster/roster_moves.h"
#include "season/simulate_minors.h"
#include "season_end/honours.h"

namespace corvane::orchestration {

namespace {

// Builds a general manager already initialised for the team, so no step can use one before init.
// Callers that leave out gamesPerSeason pass 0 to init; only chooseGMState gives a real count.
frontoffice::CGmAI gmFor(std::int32_t teamID, std::int32_t gamesPerSeason = 0) {
    frontoffice::CGmAI gm;
    gm.init(teamID, gamesPerSeason);
    return gm;
}

}  // namespace

void CDayEndSteps::processPendingRetirements() { season::CRetirementProcessor().processPendingRetirements(); }

void CDayEndSteps::selectAllStars() { season::CAllStarProcessing().init(); }

void CDayEndSteps::simulateMinorsStats() {
    season::CSimulateMinors run;
    run.simulateMinorsStats();
}

// The unnamed second parameter, the club's current state, is ignored: the new state comes from the
// team, the games count and the season's progress alone.
std::int32_t CDayEndSteps::chooseGMState(std::int32_t teamID, std::int32_t, std::int32_t numGames,
                                         std::int32_t seasonProgress) {
    return gmFor(teamID, numGames).chooseGMState(seasonProgress);
}

// Team and current days are ignored and no general manager is built, since the roll is static and
// needs only the two numbers passed on.
std::int32_t CDayEndSteps::rollDaysTillStateReCalc(std::int32_t, std::int32_t, std::int32_t percentPlayed,
                                                   std::int32_t numGames) {
    return frontoffice::CGmAI::rollDaysTillStateReCalc(percentPlayed, numGames);
}

std::int32_t CDayEndSteps::tryDailyAction(std::int32_t kind, std::int32_t teamID, std::int32_t gmState,
                                          std::int32_t seasonProgress, std::int32_t daysSinceEval) {
    return gmFor(teamID).tryDailyAction(kind, teamID, gmState, seasonProgress, daysSinceEval);
}

void CDayEndSteps::reviewTalentAndCallUps(std::int32_t teamID, corvane::core::Date date, std::int32_t gmState) {
    gmFor(teamID).reviewTalentAndCallUps(date, gmState, false);
}

void CDayEndSteps::evaluateTeamTalent(std::int32_t teamID, std::int32_t gmState) {
    frontoffice::CTradeValuation().evaluateTeamTalent(teamID, gmState, false, true, false, 0);
}

season::ScannerMove CDayEndSteps::scanTradesAndFreeAgents(std::int32_t teamID, corvane::core::Date date,
                                                          std::int32_t progressPercent,
                                                          corvane::core::Answerer& owner) {
    // One scanner must serve the whole step: scanOptions gathers the options, chooseMove picks
    // among them with the owner's answers, and the getters then describe that choice. Reading the
    // getters before chooseMove would miss its outcome.
    frontoffice::CTradeAndFAScanner scanner;
    scanner.scanOptions(teamID, date, true, progressPercent, 0, false, 0);
    season::ScannerMove move;
    move.result = scanner.chooseMove(true, false, owner);
    move.targetPlayerID = scanner.TargetPlayerID();
    move.offeredPlayerID = scanner.OfferedPlayerID();
    move.partnerTeamID = scanner.PartnerTeamID();
    move.cashAmount = scanner.CashAmount();
    return move;
}

void CDayEndSteps::releaseSurplusPlayers(std::int32_t year, std::int32_t teamID, std::int32_t keepPlayerID) {
    frontoffice::CPlayerCutter().releaseSurplusPlayers(year, nullptr, teamID, false, 0, keepPlayerID);
}

void CDayEndSteps::assignRoster(std::int32_t teamID) {
    // This step is given no Answerer, so any question the assigner asks goes to the default
    // answers and not to the owner who answers the trade scan.
    frontoffice::CRosterAssigner(corvane::core::defaultAnswers()).assignRoster(teamID, 0);
}

season::ContractTerms CDayEndSteps::computeOffer(std::int32_t playerID, std::int32_t age, std::int32_t scoutID) {
    money::CContractOffer offer;
    offer.computeOffer(playerID, age, scoutID, false);
    // The salary leaves here as a double because the season's terms carry it so; signPlayer turns
    // it back with whole() before the money code sees it.
    return {offer.Years(), static_cast<double>(offer.Salary())};
}

void CDayEndSteps::signPlayer(std::int32_t teamID, std::int32_t playerID, std::int32_t years, double salary) {
    std::int32_t year = 0;
    std::int32_t level = 1;
    money::transactions().signPlayer(teamID, playerID, years, corvane::whole(salary), 0, year, level,
                                     money::tran_SignedPlayer, 0, false, money::kNoDate);
}

void CDayEndSteps::rebuildTeamLineups(std::int32_t teamID, std::int32_t scoutID, bool force) {
    roster::rebuildTeamLineups(teamID, scoutID, false, force);
}

bool CDayEndSteps::rollManagerAutoShuffle(std::int32_t level, std::int32_t teamID) {
    return roster::rollManagerAutoShuffle(level, teamID);
}

void CDayEndSteps::tradePlayersOneForOne(std::int32_t teamA, std::int32_t teamB, std::int32_t toB, std::int32_t toA,
                                         double cash) {
    roster::tradePlayersOneForOne(teamA, teamB, toB, toA, cash);
}

void CDayEndSteps::afterDayComplete() {
    // Every club's roster after every day's end: on the console where asked
    // for, an invariant where invariants are checked. A club the user mends
    // may wait for him until its next game.
    static const bool report = [] {
        // Read once, at the first day's end, and kept for the process: changing the variable later
        // has no effect. A variable set to empty text counts as not set.
        const char* value = std::getenv("CORVANE_CHECK_ROSTERS");
        return value && *value;
    }();
    // The survey of every club is skipped unless one of the two checks wants its result, so an
    // ordinary day's end does not pay for it.
    if (!report && !corvane::invariantsChecked()) return;
    std::string wrong;
    // The usersToMend predicate is passed along so that the audit can treat clubs awaiting their
    // user separately.
    for (const std::string& club : roster::invalidClubRosters(frontoffice::usersToMend)) {
        if (report) core::reportUnattendedProgress("invalid roster: " + club);
        // Failures are gathered before anything is asserted, so one message names every invalid
        // club: two of them read "first; second", and an empty text means that all passed.
        wrong += (wrong.empty() ? "" : "; ") + club;
    }
    CORVANE_ASSERT(wrong.empty(), "at the day's end: " + wrong);
}

CDayEndSteps& dayEndSteps() {
    // Stateless: one serves every context.
    static CDayEndSteps steps;
    return steps;
}

void processDayComplete(corvane::core::IProgessInfo* progress, corvane::core::CWorldInfo& worldInfo,
                        std::shared_ptr<corvane::core::IStateChangeNotify> listener, bool& newsIssue,
                        corvane::core::Answerer& owner) {
    // The listener is moved on, as it is not needed here again, while newsIssue goes through by
    // reference, so the caller sees what the pass sets.
    season::dayCompleteHelper().processDayComplete(progress, worldInfo, std::move(listener), newsIssue, owner,
                                                       dayEndSteps());
}

}  // namespace corvane::orchestration
