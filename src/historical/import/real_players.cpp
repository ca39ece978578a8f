/*
 * Brings real players from the historical database into the open association, one at a time or a
 * whole season, and then rates, scouts and prices them. A single import may put off that second
 * stage, in which case finishImport() has to follow, for the one player or for the batch. The
 * functions work on the session's shared state: the association's database, its world settings, a
 * pending free-agent flag and the name cache.
 */
#include "historical/import/real_players.h"

#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/association.h"
#include "core/app_context.h"
#include "core/progress_info.h"
#include "core/world_info.h"
#include "frontoffice/trade_valuation.h"
#include "historical/conversion/real_import.h"
#include "league/player_pool.h"
#include "money/transactions.h"
#include "platform/base/invariants.h"
#include "platform/dao/dao.h"

namespace corvane::historical {
namespace {

using corvane::Variant;

constexpr std::int32_t kStateAmateurDraft = 4;
// Goes to signPlayer() together with the amount read from SalaryRequest5, so look at both when
// changing either.
constexpr std::int32_t kContractYears = 5;
constexpr std::int32_t kMajorLeagues = 2;
constexpr std::int32_t kSignedFromPool = 4;

corvane::core::CWorldInfo& world() { return core::worldInfo(); }

std::int32_t highestPlayerID() {
    auto rs = core::openAssocRecordset("SELECT PlayerID FROM Player ORDER BY PlayerID DESC", dao::dbOpenSnapshot,
                                             dao::dbReadOnly);
    // An association without players gives 0, which is below any new player's number.
    return rs->IsEOF() ? 0 : rs->getValue(0).toLong();
}

}  // namespace

// The import reports only a count, so the new player is found by comparing the highest PlayerID
// before and after. If it was 812 and is now 813, and 813 carries h in SpareTextField1, the result
// is 813. A result of 0 means that no new player was identified.
std::int32_t importOnePlayer(dao::Database& hist, const std::string& h, std::int32_t season, bool deferred) {
    ImportOptions options;
    // Real players brought into a fictional association carry their season.
    options.appendRealYear =
        world().getBool(core::winRealPlayers) ? world().getBool(core::winAppendYearToRealPlayerNames) : true;
    options.onlyPlayer = h;
    options.sandbox = world().getBool(core::winSandBox);
    options.reimportExisting = false;
    const std::int32_t before = highestPlayerID();
    if (importRealPlayersOfYear(hist, nullptr, season, options) == 0) return 0;
    const std::int32_t id = highestPlayerID();
    auto rs = core::openAssocRecordset("SELECT SpareTextField1 FROM Player WHERE PlayerID = ?", dao::dbOpenSnapshot,
                                             dao::dbReadOnly, {Variant(id)});
    // All three must hold: a higher number, a row for it, and the requested h in that row.
    // Otherwise a player already there could be returned as the new one.
    if (id == before || rs->IsEOF() || rs->getValue(0).toText() != h) return 0;
    // With deferred set, the player stays without this stage until the caller runs finishImport().
    if (!deferred) finishImport(h, false);
    core::session().releasedFreeAgentPending = true;
    if (world().getLong(core::winState) == kStateAmateurDraft) {
        core::assocExecute("UPDATE Player SET Amateur = True WHERE PlayerID = ?", {Variant(id)});
    }
    return id;
}

// The id stays 0 for a whole batch and also when no player carries h. In the second case rating
// and scouting are skipped.
std::int32_t finishImport(const std::string& h, bool wholeBatch) {
    league::CPlayerPool generator;
    generator.setDatabase(core::session().assocDb);
    std::shared_ptr<dao::Recordset> teams;
    std::int32_t id = 0;
    if (!wholeBatch) {
        auto rs = core::openAssocRecordset("SELECT PlayerID FROM Player WHERE SpareTextField1 = ?", dao::dbOpenSnapshot,
                                                 dao::dbReadOnly, {Variant(h)});
        if (!rs->IsEOF()) id = rs->getValue(0).toLong();
        if (id != 0) {
            // A sandbox passes 0 instead of the player's number, the same argument as for a whole
            // batch.
            generator.ratePlayers(nullptr, world().getBool(core::winSandBox) ? 0 : id);
            generator.runScoutEvaluations(teams, nullptr, true, 0);
        }
    } else {
        generator.ratePlayers(nullptr, 0);
        generator.runScoutEvaluations(teams, nullptr, false, 0);
    }
    if (world().getBool(core::winFinances)) generator.calcSalaryRequests(id, wholeBatch);
    frontoffice::CTradeValuation().evaluateAllTeams(id);
    return id;
}

std::int32_t importAllPlayersOfSeason(dao::Database& hist, core::IProgessInfo* progress, std::int32_t season) {
    ImportOptions options;
    options.appendRealYear = world().getBool(core::winAppendYearToRealPlayerNames);
    options.reimportExisting = world().getBool(core::winSandBox);
    // The steps below run even when n is 0; only the pending flag depends on it.
    const std::int32_t n = importRealPlayersOfYear(hist, progress, season, options);
    league::CPlayerPool generator;
    generator.setDatabase(core::session().assocDb);
    generator.ratePlayers(progress, 0);
    std::shared_ptr<dao::Recordset> teams;
    generator.runScoutEvaluations(teams, nullptr, false, 0);
    if (world().getBool(core::winFinances)) generator.calcSalaryRequests(0, true);
    if (n > 0) core::session().releasedFreeAgentPending = true;
    return n;
}

void signToTeam(std::int32_t playerID, std::int32_t teamID) {
    CORVANE_ASSERT(playerID > 0 && teamID > 0, "player " + std::to_string(playerID) + " signed to club " +
                                                   std::to_string(teamID));
    auto rs = core::openAssocRecordset("SELECT SalaryRequest5 FROM Player WHERE PlayerID = ?", dao::dbOpenSnapshot,
                                             dao::dbReadOnly, {Variant(playerID)});
    // A missing player or a Null request gives a salary of 0.
    const std::int32_t salary = rs->IsEOF() ? 0 : rs->getValue(0).toLongOrZero();
    std::int32_t year = 0, level = kMajorLeagues;
    money::transactions().signPlayer(teamID, playerID, kContractYears, salary, 0, year, level, kSignedFromPool, 0, false,
                                     corvane::core::Date{1700, 1, 1});
}

void renameTeam(std::int32_t teamID, const std::string& name) {
    core::assocExecute("UPDATE Team SET TeamName = ? WHERE TeamID = ?", {Variant(name), Variant(teamID)});
    // Cached texts with the old name would outlive the update, so both groups are dropped. A
    // session may have no cache.
    if (auto& cache = core::session().assocCache) {
        cache->removeByPrefix("buildLinkableTeamName_", false);
        cache->removeByPrefix("team_getTeamNameByID_", false);
    }
}

}  // namespace corvane::historical
