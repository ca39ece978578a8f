#include "roster/player_actions.h"

#include <algorithm>
#include <string>

#include "core/globals.h"
#include "core/lifecycle_hooks.h"
#include "core/message_service.h"
#include "core/startup.h"
#include "core/world_info.h"
#include "platform/dao/dao.h"
#include "records/html_escape.h"
#include "records/formatting.h"
#include "records/lookups.h"
#include "roster/roster_internal.h"
#include "roster/roster_moves.h"
#include "roster/roster_rules.h"
#include "roster/roster_services.h"
#include "season/daily/league_calendar.h"
#include "season/daily/rest_day.h"

namespace modGlobals {

using namespace corvane::roster::detail;
using corvane::roster::rosterServices;

namespace {

constexpr std::int32_t kPitcherLimit = 22;

bool isPitcher(std::int32_t playerID) {
    return scalar("SELECT PrimaryPos FROM Player WHERE PlayerID = ?", {playerID}).toLong() == 1;
}

bool confirmed(const std::string& prompt) { return common().confirm(prompt) == corvane::core::kConfirmYes; }

void inform(const std::string& text) { common().inform(text, false); }

// Send down (level 1) or call up (level 2), refused when the pitchers of
// the level the player goes to would be too many.
bool moveWithConfirm(std::int32_t playerID, std::int32_t level) {
    const bool pitcher = isPitcher(playerID);
    const std::string name = modHTML::escapeHtml(player_getPlayerNameByID(playerID));
    if (!confirmed(level == 2 ? "Are you sure you want to send " + name + " up to the majors?"
                              : "Are you sure you want to send " + name + " down to the Triple A level?")) {
        return false;
    }
    if (pitcher) {
        RosterCount c;
        countRoster(getHumanTeamID(), c);
        if ((level == 2 ? c.majorPitchers : c.minorPitchers) >= kPitcherLimit) {
            inform(level == 2 ? "Too many pitchers on the major league roster.  Please demote some pitchers before "
                                "making any promotions."
                              : "Too many pitchers on the minor league roster.  Please promote some pitchers before "
                                "making any demotions.");
            return false;
        }
    }
    movePlayerToLevel(playerID, getTeamIDOfPlayer(playerID), level, pitcher, false);
    return true;
}

}  // namespace

bool sendDownToMinors(std::int32_t playerID, std::int32_t /*teamID*/) { return moveWithConfirm(playerID, 1); }

bool callUpToMajors(std::int32_t playerID) { return moveWithConfirm(playerID, 2); }

bool releasePlayerWithConfirm(std::int32_t playerID) {
    auto& s = rosterServices();
    const std::int32_t teamID = getTeamIDOfPlayer(playerID);
    const bool pitcher = isPitcher(playerID);
    if (s.freeMoney) {
        const double cheapest = s.cheapestFreeAgentSalary ? s.cheapestFreeAgentSalary(teamID, pitcher) : 0;
        RosterCount c;
        countRoster(teamID, c);
        if (s.freeMoney(teamID) <= cheapest && c.organisation() <= getRosterSize()) {
            inform(
                "Sorry, you do not have enough financial resources to afford releasing this player and signing "
                "another.");
            return false;
        }
    }
    const std::string name = modHTML::escapeHtml(player_getPlayerNameByID(playerID));
    auto row = query("SELECT ContractSalary, ContractYearsRemaining FROM Player WHERE PlayerID = ?", {playerID});
    const corvane::Variant salary = row->IsEOF() ? corvane::Variant(0) : row->getValue(0);
    const std::int32_t years =
        (row->IsEOF() ? 0 : row->getValue(1).toLong()) - (worldLong(corvane::core::winState) == 99 ? 1 : 0);
    row->Close();
    std::string prompt = "Are you sure you want to release " + name + "?";
    if (worldBool(corvane::core::winFinances)) {
        if (years > 0) {
            prompt += "\rNote:  You will be obligated to pay this player 75% of his contract: " + formatMoney(salary) +
                      " " + g().moneyUnitWord + " per year over the next " + std::to_string(years) + " year(s).";
        } else {
            prompt +=
                "  He is in the final year of his contract so you will not be obligated to pay him any "
                "additional salary";
        }
    }
    if (!confirmed(prompt)) return false;
    if (const auto& show = lifecycleHooks().showBusyMessage) show(true, "Loading, Please Wait...", false, false);
    if (worldBool(corvane::core::winMultiPlayer) && isHumanOwned(teamID) && !isCommissionerMode() &&
        s.queueReleaseRequest) {
        s.queueReleaseRequest(playerID, teamID);
    }
    releaseFromTeam(teamID, playerID);
    if (const auto& hide = lifecycleHooks().hideBusyMessage) hide(true);
    return true;
}

bool addToShortList(std::int32_t playerID, std::int32_t teamID) {
    if (worldBool(corvane::core::winMultiPlayer)) {
        inform("This feature is not available in multiplayer associations.");
        return false;
    }
    if (getHumanTeamID() == 0) return showOwnerOnlyMessage();
    if (scalar("SELECT COUNT(*) FROM ShortList WHERE PlayerID = ?", {playerID}).toLong() > 0) {
        inform("This player is already on your short list.");
        return false;
    }
    if (!confirmed("Are you sure you want to add this player to your short list?")) return false;
    exec("INSERT INTO ShortList (PlayerID, TeamID) VALUES (?, ?)", {playerID, teamID});
    inform(modHTML::escapeHtml(player_getPlayerNameByID(playerID)) + " has been added to your short list.");
    return true;
}

bool offerPlayerInTrade(std::int32_t playerID) {
    if (worldBool(corvane::core::winMultiPlayer)) {
        inform("This feature is not available in multiplayer associations.");
        return false;
    }
    if (isPastTradingDeadline()) {
        inform(kTradeDeadlineText);
        return false;
    }
    const auto& window = rosterServices().showTradeWindow;
    return window && window(0, playerID, 0);
}

bool tradeForPlayer(std::int32_t playerID) {
    if (getHumanTeamID() == 0) return showOwnerOnlyMessage();
    if (isPastTradingDeadline()) {
        inform(kTradeDeadlineText);
        return false;
    }
    const auto& window = rosterServices().showTradeWindow;
    return window && window(getTeamIDOfPlayer(playerID), 0, playerID);
}

bool hasCareerStats(std::int32_t playerID) {
    return scalar("SELECT COUNT(*) FROM PlayerAccum WHERE PlayerID = ?", {playerID}).toLong() > 0;
}

std::int32_t computeRestRecovery(std::int32_t playerID) {
    auto rs = query("SELECT Rest, Durability, PrimaryPos FROM Player WHERE PlayerID = ?", {playerID});
    if (rs->IsEOF()) return 0;
    return corvane::season::restAfterDayOff(rs->getValue(0).toLong(), rs->getValue(1).toLong(),
                                            rs->getValue(2).toLong());
}

}  // namespace modGlobals
