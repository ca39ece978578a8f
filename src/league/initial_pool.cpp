// The first player pool of an association: its size from the association's
// organisations and the pool distribution of the engine settings, imported
// real players when it uses them, generated standard and young players,
// scrubs on top, and the whole pool rated.
#include <string>

#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/main_pages.h"
#include "core/app_loop.h"
#include "core/progress_info.h"
#include "core/world_info.h"
#include "core/xml_attr.h"
#include "league/league_structure.h"
#include "league/player_pool.h"
#include "league/pool_distribution.h"
#include "league/pool_internal.h"
#include "league/pool_services.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"

namespace corvane::league {

namespace {

// Players per organisation a fictional pool makes as standard players, and
// the young players' age dice of a top-up.
constexpr std::int32_t kStandardPerTeam = 35;
constexpr const char* kAmateurAges = "1d4+17";

enum GenerationMethod : std::int32_t { methodStandard = 0, methodYoung = 1, methodScrubsOnly = 2 };

}  // namespace

void CPlayerPool::initialGeneratePlayers(core::IProgessInfo* oMsg, bool bAppendRealYear, bool /*bSimMinors*/,
                                              std::int32_t /*lRosterSize*/, bool /*bPhotos*/, bool bForceFictional) {
    auto& G = core::simulation();
    auto& world = core::worldInfo();
    // A sandbox association asks how to make its pool.
    std::int32_t method = methodStandard;
    const auto& choose = poolServices().choosePlayerGenerationMethod;
    if (!G.unattendedAutoPlay && world.getBool(core::winSandBox) && choose) method = choose();
    // The page stays live; a caller without a message window reports to the main one.
    core::pumpMessages();
    if (!oMsg) oMsg = core::mainWindowProgress();

    dao::Transaction transaction(pool::database());
    // Active ordinary players already there.
    const std::int32_t existing =
        pool::scalar("SELECT COUNT(*) FROM Player WHERE (SpareField2 = 0) AND (Retired = False)").toLongOrZero();
    const std::int32_t style = world.getLong(core::winGameStyle);
    const bool historical = style == kv_game_Historical;

    // The distribution; real players come from the historical data.
    std::int32_t real = 0;
    pool::Distribution d = pool::Distribution::Fictional;
    if (!usesFictionalPlayers() && !bForceFictional) {
        real = importRealPlayersOfYear(oMsg, 0, bAppendRealYear);
        d = historical ? pool::Distribution::Replay : pool::Distribution::Seeded;
    }
    const pool::DistributionSettings set(d);

    // The pool's size for the rosters and what is still short.
    const std::int32_t roster = world.getLong(core::winRosterSize);
    const std::int32_t teams = world.getLong(core::winNumTeamsInLeague);
    const std::int32_t size = corvane::whole(set.poolMultiplier() * roster * teams);
    const std::int32_t shortfall = size - existing;

    // One batch per share.
    auto batch = [&](double count, const std::string& ages, bool amateur) {
        generatePlayers(corvane::whole(count), ages, pool::kRegular, amateur, oMsg, false, 0);
    };
    if (size > 0) {
        if (method == methodYoung) {
            batch(shortfall, kAmateurAges, true);
        } else if (method == methodStandard && real < kStandardPerTeam * teams && !historical) {
            // Every team to 35 standard players, young players on top.
            const std::int32_t standard = kStandardPerTeam * teams - real;
            batch(standard, set.ageRoll(pool::Share::Standard, standard), false);
            const double young = roster * teams - (real + 0.5 * standard);
            batch(young, set.ageRoll(pool::Share::Young, young), false);
        } else if (method == methodStandard) {
            const double standard = shortfall * set.percentInit(pool::Share::Standard) / 100;
            batch(standard, set.ageRoll(pool::Share::Standard, standard), false);
            const double young = shortfall * set.percentInit(pool::Share::Young) / 100;
            batch(young, set.ageRoll(pool::Share::Young, young), false);
            if (style == kv_game_Historical && roster > kStandardPerTeam && roster * teams - real > 0) {
                batch(roster * teams - real, kAmateurAges, false);
            }
        }
    }

    // Scrubs; the remaining shortfall is handed on unused.
    const std::int32_t left = size - pool::scalar("SELECT COUNT(*) FROM Player WHERE Retired = False").toLongOrZero();
    generateScrubPlayers(*this, left > 0 ? left : 0);

    // Every player is rated.
    core::showBusyText("Analyzing Players.  Please Wait...");
    ratePlayers(oMsg, 0);
    transaction.commit();
}

void CPlayerPool::generateNewPlayerPool() {
    auto& world = core::worldInfo();
    // The players' source is the one the association was made with.
    if (world.getBool(core::winRealPlayers)) {
        setPlayerSource(false, world.getLong(core::winStartYear));
    } else {
        setPlayerSource(true, realPlayersYear());
    }
    core::session().gGameStyle = world.getLong(core::winGameStyle);
    // A new pool, then the finishing steps.
    initialGeneratePlayers(nullptr, world.getBool(core::winAppendYearToRealPlayerNames),
                           world.getBool(core::winSimMinors), world.getLong(core::winRosterSize),
                           world.getBool(core::winPhotos), false);
    finalizeAssociation(nullptr);
}

}  // namespace corvane::league
