// The online owners' free-agent goals on the commissioner's copy: their
// goal files are imported before the first week and signed first, and the
// files leave the server when the period is over.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/league_caches.h"
#include "core/world_info.h"
#include "freeagency/fa_internal.h"
#include "freeagency/other_drafts.h"
#include "money/transactions.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "records/lookups.h"
#include "roster/roster_internal.h"
#include "roster/roster_rules.h"

namespace corvane::freeagency {

using corvane::Variant;
using namespace corvane::roster::detail;
using namespace corvane::freeagency::detail;
namespace core = corvane::core;

namespace {
constexpr std::int32_t kFreeAgentRound = -2;
constexpr std::int32_t kFreeAgentSigningType = 4;
constexpr std::int32_t kMajors = 2;
constexpr std::int32_t kMaxContractYears = 7;
}  // namespace

std::int32_t goalSalary(std::int32_t request, std::int32_t percentIncrease) {
    return corvane::whole(request + static_cast<double>(request) * percentIncrease / 100.0);
}

std::int32_t goalWinner(std::int32_t playerID) {
    if (!db().tableExists("FASigningGoals")) return 0;
    return wholeOf(scalar("SELECT TeamID FROM FASigningGoals LEFT JOIN FASigningGoalPlayers ON FASigningGoals.GoalID = "
                          "FASigningGoalPlayers.GoalID WHERE PlayerID = ? ORDER BY PercentIncrease DESC, Sequence ASC",
                          {playerID}));
}

void COtherDrafts::importFreeAgentGoals() {
    // Each club's file in its own change: a pass broken off here
    // starts again from the emptied tables.
    exec("DELETE FROM FASigningGoals");
    exec("DELETE FROM FASigningGoalPlayers");
    for (std::int32_t i = 1; i <= numTeams_; ++i) {
        try {
            calls_.importGoalsFile(team(i).teamID);
        } catch (const std::exception&) {
            // A club whose file cannot be read gets no goals; the import says nothing here.
        }
    }
}

std::int32_t COtherDrafts::signFreeAgentGoals() {
    // Over all clubs' goals together, the highest raise first.
    auto rs = query("SELECT FASigningGoals.TeamID, FASigningGoals.GoalID, FASigningGoalPlayers.PlayerID, "
                    "FASigningGoalPlayers.Years, FASigningGoalPlayers.PercentIncrease FROM FASigningGoals LEFT JOIN "
                    "FASigningGoalPlayers ON FASigningGoals.GoalID = FASigningGoalPlayers.GoalID ORDER BY "
                    "PercentIncrease DESC, Sequence ASC");
    struct Row {
        std::int32_t team, player, years, percent;
        std::string goal;
    };
    std::vector<Row> rows;
    for (; !rs->IsEOF(); rs->MoveNext())
        rows.push_back({wholeOf(rs->getValue(0)), wholeOf(rs->getValue(2)), wholeOf(rs->getValue(3)),
                        wholeOf(rs->getValue(4)), rs->getValue(1).isNull() ? std::string() : rs->getValue(1).toText()});
    rs->Close();
    std::set<std::string> fulfilled;
    std::int32_t signings = 0;
    const std::int32_t season = worldLong(core::winCurrentYear);
    for (const Row& r : rows) {
        if (r.player == 0 || fulfilled.count(r.goal)) continue;
        if (!query("SELECT PlayerID FROM TeamPlayer WHERE PlayerID = ?", {r.player})->IsEOF()) continue;
        const std::int32_t years = std::clamp(r.years, 1, kMaxContractYears);
        const std::int32_t request =
            wholeOf(scalar("SELECT SalaryRequest" + std::to_string(years) + " FROM Player WHERE PlayerID = ?", {r.player}));
        const std::int32_t salary = goalSalary(request, r.percent);
        if (!(salary < freeMoneyOf(r.team))) continue;
        std::int32_t year = season, level = kMajors;
        money::CTransactions().signPlayer(r.team, r.player, years, salary, kFreeAgentRound, year, level,
                                          kFreeAgentSigningType, 0, false, core::fromDaySerial(signingDateDays_));
        forgetMoney(r.team);
        fulfilled.insert(r.goal);
        ++signings;
    }
    return signings;
}

}  // namespace corvane::freeagency
