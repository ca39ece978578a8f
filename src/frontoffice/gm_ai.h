// The general manager of a computer-run club: its strategy state, the dice
// of its four daily decisions, the talent review with its call-ups and
// demotions, the upkeep that keeps its organisation full and legal, the
// injury replacement, the postseason preparation and the free-agent pickup.
// A short-lived worker: made, bound to a club with init, asked, dropped;
// what lasts is in the club's Team row.
#pragma once

#include <cstdint>
#include <optional>

#include "core/date.h"
#include "records/text_codes.h"

namespace corvane::frontoffice {

using records::GMStates;
using enum records::GMStates;

enum GMDecisions : std::int32_t {
    gmdTrade = 0,
    gmdFreeAgentMove = 1,
    gmdPlayerCallUp = 2,
    gmdLineupChange = 3,
    gmdFirst = 0,
    gmdLast = 3,
};

// The upkeep gives up after this many rounds, and two more for each pitcher
// or position player the club lacks (the club is reported in the debug log
// and the day goes on); it ends sooner when a round changes nothing.
inline constexpr std::int32_t kMaxUpkeepRounds = 12;
// The call-up comparison's repairs before the call-up is skipped.
inline constexpr std::int32_t kMaxCallUpRepairs = 3;

class CGmAI {
public:
    void init(std::int32_t teamID, std::int32_t gamesPerSeason);
    std::int32_t TeamID() const { return teamID_; }

    // --- Strategy state and daily dice ---
    std::int32_t chooseGMState(std::int32_t gamesPlayedNorm162);
    static std::int32_t rollDaysTillStateReCalc(std::int32_t seasonPercent, std::int32_t gamesPerSeason);
    // Kinds 0, 2, 3: -1 yes, 0 no; kind 1: a free agent's id or 0.
    std::int32_t tryDailyAction(std::int32_t kind, std::int32_t teamID, std::int32_t gmState,
                                std::int32_t gamesPlayedNorm162, std::int32_t daysSinceEval);
    bool rollTradeChance(std::int32_t teamID, std::int32_t gmState, std::int32_t g, std::int32_t unused);
    static bool rollCallUpChance(std::int32_t teamID, std::int32_t gmState, std::int32_t g);
    static bool rollLineupChangeChance(std::int32_t teamID, std::int32_t gmState, std::int32_t g);
    // The chances before their draws (the rules' tables).
    static std::int32_t callUpChance(std::int32_t gmState, std::int32_t g);
    static std::int32_t lineupChangeChance(std::int32_t gmState, std::int32_t g);
    static bool isNearTradingDeadline();
    static bool wasDumpSalaryAnnounced(std::int32_t teamID);

    // --- Talent review, call-ups, demotions ---
    void reviewTalentAndCallUps(corvane::core::Date today, std::int32_t gmState, bool force);
    bool makeBestCallUp(corvane::core::Date today, std::int32_t teamID, std::int32_t scoutID, std::int32_t& promoted,
                        std::int32_t& demoted);
    static bool isCallUpWorthwhile(std::int32_t gain, std::int32_t age, std::int32_t primaryPos);
    bool holdsKeyRole(std::int32_t playerID, std::int32_t primaryPos);
    static bool isSamePositionGroup(std::int32_t minorPos, std::int32_t majorPos, std::int32_t minorClass,
                                    std::int32_t majorClass);
    void callUpReplacement(std::int32_t teamID, std::int32_t primaryPos, std::int32_t secondaryPos);
    void demoteLowestAtPosition(std::int32_t teamID, std::int32_t keepPlayerID, std::int32_t primaryPos,
                                std::int32_t secondaryPos);

    // --- Roster upkeep, injuries, postseason ---
    // False when the club could not be made valid within the round limit.
    bool maintainRoster(bool force);
    void countOrganization();
    // False when no free agent could be found for a short organisation.
    bool balanceRosters(std::int32_t positionHint, bool force);
    void handleInjuredPlayer(std::int32_t teamID, std::int32_t playerID, std::int32_t severity);
    void prepareForPostseason();
    // A full organisation of the roster size, 25 major leaguers, complete
    // lineups and a valid staff.
    static bool isClubValid(std::int32_t teamID);

    // --- Free-agent pickup ---
    std::int32_t findFreeAgentPickup(std::int32_t teamID, std::int32_t gmState, std::int32_t unused);
    static std::int32_t valueSlotOf(std::int32_t primaryPos, std::int32_t pitcherClass);
    // The minimum gain after the 1.2 raise, or -1 when the standing gate
    // holds (no search).
    static std::int32_t pickupMinimumGain(std::int32_t seasonPercent, std::int32_t place, double gamesBehind,
                                          std::int32_t winMark);
    // The chance of a search by free percent and state (0: none).
    static std::int32_t pickupChance(std::int32_t freePercent, std::int32_t gmState);

    // The organisation counts of the last countOrganization.
    std::int32_t majorPitchers = 0, minorPitchers = 0, majorPositionPlayers = 0, minorPositionPlayers = 0;
    std::int32_t pitchers = 0, positionPlayers = 0, healthyTotal = 0, disabledTotal = 0, organisationTotal = 0;

private:
    // The club's scout, read when first needed: most of a GM's daily calls
    // never ask, and a club keeps its scout.
    std::int32_t scoutID();
    std::int32_t teamID_ = 0;
    std::optional<std::int32_t> scoutID_;
    std::int32_t gamesPerSeason_ = 0;
};

// A club's strategy weights for the lottery of chooseGMState (states 1 to 4;
// 0 where a state is not entered), by season percent d, winning mark w and
// normalised games g.
struct StateWeights {
    std::int32_t w[4] = {0, 0, 0, 0};
};
StateWeights gmStateWeights(std::int32_t d, std::int32_t w, std::int32_t g);
// The dump-salary weight by free percent and winning mark (0: none).
std::int32_t dumpSalaryWeight(std::int32_t freePercent, std::int32_t winMark);

}  // namespace corvane::frontoffice
