/*
 * Carries out what a user can do with one player: send down, call up, release, put on the short
 * list or trade. Moves, releases and the short list work in two steps: a check function returns
 * either a refusal or a question to confirm, and a second function makes the change. Trades have
 * no such check; they leave a notice when refused and otherwise open the trade window through a
 * hook. The files' shared state is the database, the world settings and the hooks in
 * rosterServices().
 */
#include "roster/player_actions.h"

#include <algorithm>
#include <string>

#include "core/app_context.h"
#include "core/login_state.h"
#include "core/notices.h"
#include "core/world_info.h"
#include "platform/dao/dao.h"
#include "records/html_escape.h"
#include "records/formatting.h"
#include "records/lookups.h"
#include "roster/roster_internal.h"
#include "roster/roster_moves.h"
#include "roster/roster_rules.h"
#include "roster/roster_services.h"
#include "season/league_calendar.h"
#include "season/rest_day.h"

namespace corvane::roster {

using namespace corvane::roster::detail;
using corvane::roster::rosterServices;

namespace {

// Applies to each level by itself, not to the organisation as a whole.
constexpr std::int32_t kPitcherLimit = 22;

bool isPitcher(std::int32_t playerID) {
    return scalar("SELECT PrimaryPos FROM Player WHERE PlayerID = ?", {playerID}).toLong() == 1;
}

using corvane::core::leaveNotice;

// The name is escaped because the question is shown as HTML. Any level other than 2 gets the
// wording for sending down.
std::string moveQuestion(std::int32_t playerID, std::int32_t level) {
    const std::string name = records::escapeHtml(records::player_getPlayerNameByID(playerID));
    return level == 2 ? "Are you sure you want to send " + name + " up to the majors?"
                      : "Are you sure you want to send " + name + " down to the Triple A level?";
}

// Send down (level 1) or call up (level 2), refused when the pitchers of
// the level the player goes to would be too many.
std::string moveToLevel(std::int32_t playerID, std::int32_t level) {
    const bool pitcher = isPitcher(playerID);
    if (pitcher) {
        RosterCount c;
        countRoster(core::getHumanTeamID(), c);
        // The count is taken at the level he is going to, before he is there. With 21 pitchers the
        // move goes through and makes 22; with 22 it is refused. Other players skip this test.
        if ((level == 2 ? c.majorPitchers : c.minorPitchers) >= kPitcherLimit) {
            return level == 2 ? "Too many pitchers on the major league roster.  Please demote some pitchers before "
                                "making any promotions."
                              : "Too many pitchers on the minor league roster.  Please promote some pitchers before "
                                "making any demotions.";
        }
    }
    movePlayerToLevel(playerID, records::getTeamIDOfPlayer(playerID), level, pitcher, false);
    // An empty string means that the move was made; any other text is the reason for refusing it.
    return {};
}

}  // namespace

// The refusal part is left empty here. The pitcher limit is tested when the move is made, so a
// confirmed question can still end in a refusal.
PlayerActionCheck checkSendDown(std::int32_t playerID) { return {{}, moveQuestion(playerID, 1)}; }

PlayerActionCheck checkCallUp(std::int32_t playerID) { return {{}, moveQuestion(playerID, 2)}; }

std::string sendDownToMinors(std::int32_t playerID, std::int32_t /*teamID*/) { return moveToLevel(playerID, 1); }

std::string callUpToMajors(std::int32_t playerID) { return moveToLevel(playerID, 2); }

PlayerActionCheck checkRelease(std::int32_t playerID) {
    auto& s = rosterServices();
    const std::int32_t teamID = records::getTeamIDOfPlayer(playerID);
    if (s.freeMoney) {
        // Without a salary hook the cheapest replacement counts as 0, so the test below then fails
        // just for a team with no free money at all.
        const double cheapest = s.cheapestFreeAgentSalary ? s.cheapestFreeAgentSalary(teamID, isPitcher(playerID)) : 0;
        RosterCount c;
        countRoster(teamID, c);
        // Both conditions are needed for a refusal: too little money for a replacement, and an
        // organisation no larger than the roster size. A team above that size may release him
        // whatever its money.
        if (s.freeMoney(teamID) <= cheapest && c.organisation() <= getRosterSize()) {
            return {"Sorry, you do not have enough financial resources to afford releasing this player and signing "
                    "another.",
                    {}};
        }
    }
    const std::string name = records::escapeHtml(records::player_getPlayerNameByID(playerID));
    auto row = query("SELECT ContractSalary, ContractYearsRemaining FROM Player WHERE PlayerID = ?", {playerID});
    const corvane::Variant salary = row->IsEOF() ? corvane::Variant(0) : row->getValue(0);
    // In state 99 one year is taken off: 3 remaining years are shown as 2, and 1 becomes 0, which
    // leads to the final-year text. A player without a row counts as having no years and no
    // salary.
    const std::int32_t years =
        (row->IsEOF() ? 0 : row->getValue(1).toLong()) - (worldLong(corvane::core::winState) == 99 ? 1 : 0);
    row->Close();
    std::string prompt = "Are you sure you want to release " + name + "?";
    // With finances off the plain question is asked, without a word about the contract.
    if (worldBool(corvane::core::winFinances)) {
        if (years > 0) {
            prompt += "\rNote:  You will be obligated to pay this player 75% of his contract: " + records::formatMoney(salary) +
                      " " + corvane::core::settings().moneyUnitWord + " per year over the next " +
                      std::to_string(years) + " year(s).";
        } else {
            prompt +=
                "  He is in the final year of his contract so you will not be obligated to pay him any "
                "additional salary";
        }
    }
    return {{}, prompt};
}

void releaseUsersPlayer(std::int32_t playerID) {
    auto& s = rosterServices();
    const std::int32_t teamID = records::getTeamIDOfPlayer(playerID);
    if (worldBool(corvane::core::winMultiPlayer) && isHumanOwned(teamID) && !core::isCommissionerMode() &&
        s.queueReleaseRequest) {
        s.queueReleaseRequest(playerID, teamID);
    }
    releaseFromTeam(teamID, playerID);
}

PlayerActionCheck checkShortList(std::int32_t playerID) {
    if (worldBool(corvane::core::winMultiPlayer))
        return {"This feature is not available in multiplayer associations.", {}};
    if (core::getHumanTeamID() == 0) return {season::kOwnerOnlyText, {}};
    // Looks for the player alone, whatever team the row names. addToShortList inserts without
    // looking, so this check has to come first to keep out a second row.
    if (scalar("SELECT COUNT(*) FROM ShortList WHERE PlayerID = ?", {playerID}).toLong() > 0) {
        return {"This player is already on your short list.", {}};
    }
    return {{}, "Are you sure you want to add this player to your short list?"};
}

void addToShortList(std::int32_t playerID, std::int32_t teamID) {
    exec("INSERT INTO ShortList (PlayerID, TeamID) VALUES (?, ?)", {playerID, teamID});
    leaveNotice(records::escapeHtml(records::player_getPlayerNameByID(playerID)) + " has been added to your short list.");
}

bool offerPlayerInTrade(std::int32_t playerID) {
    if (worldBool(corvane::core::winMultiPlayer)) {
        leaveNotice("This feature is not available in multiplayer associations.");
        return false;
    }
    if (season::isPastTradingDeadline()) {
        leaveNotice(kTradeDeadlineText);
        return false;
    }
    const auto& window = rosterServices().showTradeWindow;
    // The offered player goes in the second place with no other team named; tradeForPlayer passes
    // the other team first and the wanted player third. The result is false when no window hook is
    // set, and then no notice is left.
    return window && window(0, playerID, 0);
}

bool tradeForPlayer(std::int32_t playerID) {
    // Without a team of his own the user gets the owner-only message, and its result is handed
    // back as the answer.
    if (core::getHumanTeamID() == 0) return season::showOwnerOnlyMessage();
    if (season::isPastTradingDeadline()) {
        leaveNotice(kTradeDeadlineText);
        return false;
    }
    const auto& window = rosterServices().showTradeWindow;
    return window && window(records::getTeamIDOfPlayer(playerID), 0, playerID);
}

bool hasCareerStats(std::int32_t playerID) {
    return scalar("SELECT COUNT(*) FROM PlayerAccum WHERE PlayerID = ?", {playerID}).toLong() > 0;
}

// Works out the value and writes nothing, so storing it is left to the caller. A player who is not
// found gives 0, the same as a real result of 0 would.
std::int32_t computeRestRecovery(std::int32_t playerID) {
    auto rs = query("SELECT Rest, Durability, PrimaryPos FROM Player WHERE PlayerID = ?", {playerID});
    if (rs->IsEOF()) return 0;
    return corvane::season::restAfterDayOff(rs->getValue(0).toLong(), rs->getValue(1).toLong(),
                                            rs->getValue(2).toLong());
}

}  // namespace corvane::roster
