// Scrubs for the free pool, and the last steps of a built pool: scout
// numbers, every scout's evaluation and the trade values.
#include <string>

#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/login_state.h"
#include "core/progress_info.h"
#include "core/world_info.h"
#include "league/league_structure.h"
#include "league/player_pool.h"
#include "league/pool_distribution.h"
#include "league/pool_internal.h"
#include "league/pool_services.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "records/lookups.h"

namespace corvane::league {

namespace {

using namespace corvane::league;

// Scrubs wanted per team, scaled by the organisation's size.
constexpr double kScrubsPerTeam = 15;
// With no scrub on any team after a season, a quarter of the shortfall.
constexpr double kUnusedScrubsShare = 0.25;

double scrubMultiplier(std::int32_t rosterSize) {
    switch (rosterSize) {
        case 35: return 0.85;
        case 50: return 1;
        case 55: return 1.2;
        case 60: return 1.5;
        case 70: return 1.65;
        default: return 0;
    }
}

}  // namespace

void generateScrubPlayers(CPlayerPool& generator, std::int32_t /*shortfall*/) {
    auto& world = core::worldInfo();
    // The target of free scrubs for the roster size and the teams.
    const pool::DistributionSettings set(
        pool::DistributionSettings::of(world.getBool(corvane::core::winRealPlayers),
                                       world.getLong(corvane::core::winGameStyle)));
    const std::int32_t roster = world.getLong(corvane::core::winRosterSize);
    const std::int32_t teams = world.getLong(corvane::core::winNumTeamsInLeague);
    const std::int32_t target = corvane::whole(scrubMultiplier(roster) * kScrubsPerTeam * teams);
    // Only a shortfall is made up.
    const std::int32_t freeScrubs =
        pool::scalar("SELECT Count(*) FROM Player Where PlayLevel = 0 AND Retired = False AND SpareField2 <> 0")
            .toLongOrZero();
    if (freeScrubs >= target) return;
    double n = target - freeScrubs;
    const std::int32_t seasons = world.getLong(corvane::core::winNumSeasonsCompleted);
    if (seasons == 0) {
        // A new pool too thin to fill the rosters gets more.
        const std::int32_t freeRegulars =
            pool::scalar("SELECT Count(*) FROM Player Where PlayLevel = 0 AND Retired = False AND SpareField2 = 0")
                .toLongOrZero();
        if (roster * teams > freeRegulars) {
            const std::int32_t extra = roster * teams - freeRegulars - target;
            if (extra > 0) n += extra;
        }
    } else if (pool::scalar("SELECT COUNT(*) FROM Player WHERE PlayLevel <> 0 and SpareField2 <> 0").toLongOrZero() ==
               0) {
        // Later, while no club holds a scrub, only a share of the shortfall is made.
        n = corvane::whole(n * kUnusedScrubsShare);
    }
    // Scrubs and super scrubs, each by its share of the year's players.
    for (auto [share, level] : {std::pair{pool::Share::Scrub, pool::kScrub},
                                std::pair{pool::Share::SuperScrub, pool::kSuperScrub}}) {
        const double count = set.percentEachYear(share) * 0.01 * n;
        generator.generatePlayers(corvane::whole(count), set.ageRoll(share, count), level, true, nullptr, false, 0);
    }
}

}  // namespace corvane::league

namespace corvane::league {

namespace {

// Trade values of every scout's rows, by kind of player; CLng rounds as the
// whole-number column does, so that no row is written twice.
constexpr const char* kTradeValues[] = {
    "UPDATE ScoutEvals SET CurrentTradeValue = (SELECT CLng((p.SalaryPercentRank * 0.5 + ScoutEvals.PercentRank * 0.5 + "
    "ScoutEvals.InSeasonContact * 5 + ScoutEvals.InSeasonPower * 3 + ScoutEvals.InSeasonYouth * 2 + p.SPEED * 0.5 + "
    "((p.ARM + p.RANGE + p.HANDS) / 3.0) * 0.5) / 12.0) FROM Player AS p WHERE p.PlayerID = ScoutEvals.PlayerID) "
    "WHERE PlayerID IN (SELECT PlayerID FROM Player WHERE PrimaryPos <> 1 AND SpareField2 = 0)",
    "UPDATE ScoutEvals SET CurrentTradeValue = (SELECT CLng((p.SalaryPercentRank * 0.5 + ScoutEvals.PercentRank * 0.5 + "
    "ScoutEvals.InSeasonStuff * 6 + ScoutEvals.Control * 3 + ScoutEvals.InSeasonYouth * 2) / 12.0) FROM Player AS p "
    "WHERE p.PlayerID = ScoutEvals.PlayerID) "
    "WHERE PlayerID IN (SELECT PlayerID FROM Player WHERE PrimaryPos = 1 AND SpareField2 = 0)",
    "UPDATE ScoutEvals SET CurrentTradeValue = 10 WHERE PlayerID IN (SELECT PlayerID FROM Player WHERE SpareField2 = 1)",
    "UPDATE ScoutEvals SET CurrentTradeValue = 1 WHERE PlayerID IN (SELECT PlayerID FROM Player WHERE SpareField2 = 2)",
    "UPDATE ScoutEvals SET OriginalTradeValue = CurrentTradeValue",
};

}  // namespace

void CPlayerPool::finalizeAssociation(core::IProgessInfo* oMsg) {
    dao::Database& db = pool::database();
    dao::Transaction transaction(db);
    // Teams without a scout number get the next one.
    {
        auto teams = db.OpenRecordset("SELECT * FROM Team ORDER BY TeamID ASC", dao::dbOpenDynaset);
        const int oScout = teams->ordinalOf("ScoutID");
        std::int32_t counter = 0;
        for (; !teams->IsEOF(); teams->MoveNext()) {
            if (teams->getValue(oScout).toLongOrZero() != 0) continue;
            teams->Edit();
            teams->setValue(oScout, corvane::Variant(++counter));
            teams->Update();
        }
        teams->Close();
    }
    std::shared_ptr<dao::Recordset> teams = db.OpenRecordset("SELECT * FROM Team", dao::dbOpenDynaset);
    // A quick start is played as team 1.
    if (core::worldInfo().getLong(core::winGameStyle) == kv_game_QuickStart) {
        core::setHumanTeamID(1);
        core::session().userScoutID = records::getScoutIDByTeam(1);
    }
    // A sandbox starts without evaluations.
    if (!core::newAssociation().gSandbox) {
        // Scout evaluations, then the trade values.
        runScoutEvaluations(teams, oMsg, false, 0);
        core::showBusyText("Finalizing Association, Please Wait...");
        for (const char* sql : kTradeValues) db.Execute(sql);
    }
    teams->Close();
    transaction.commit();
}

}  // namespace corvane::league
