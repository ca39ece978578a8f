/*
 * Connects the pool operations to the rest of the program, through lifecycle hooks, free functions
 * and a batch generator for create-a-player. Each route ends in a CPlayerPool that is given the
 * session's association database before it does any work. The free functions use a new generator
 * per call, whereas the batch generator keeps one for its whole life, along with the tables that
 * one has loaded.
 */
#include <memory>

#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/progress_info.h"
#include "league/player_pool.h"
#include "league/pool_services.h"
#include "platform/dao/dao.h"
#include "players/create_player.h"
#include "players/player_ager.h"

namespace corvane::league {

namespace {

// Create-a-player's view of an association builder.
class BatchGenerator : public players::IPlayerBatchGenerator {
public:
    explicit BatchGenerator(dao::Database& db) {
        // The builder works on the program's association database.
        if (core::session().assocDb.get() != &db) {
            // Compared by address: another Database object is refused even if it were opened on
            // the same data. The generator then gets the session's shared pointer, since the plain
            // reference carries no ownership to share.
            throw dao::Error(dao::errnum::kNoDatabase, "The player batch generator works on the open association.");
        }
        generator_.setDatabase(core::session().assocDb);
    }
    void generatePlayers(const players::GeneratePlayersArgs& a) override {
        generator_.generatePlayers(a.count, a.ageDice, a.scrubLevel, a.amateur, a.progress, a.forceVeteran,
                                   a.forcedPosition);
    }
    void runScoutEvaluations(dao::Recordset* teams, core::IProgessInfo* progress, bool newPlayersOnly,
                             std::int32_t playerID) override {
        // A recordset given is used where it stands; none is opened here.
        std::shared_ptr<dao::Recordset> held(teams, [](dao::Recordset*) {});
        // The empty deleter leaves the recordset with the caller, so it stays open when held goes
        // out of scope.
        generator_.runScoutEvaluations(held, progress, newPlayersOnly, playerID);
    }

private:
    CPlayerPool generator_;
};

}  // namespace

PoolServices& poolServices() {
    return corvane::core::perContext<PoolServices>();
}

void installPoolHooks() {
    auto& hooks = core::lifecycleHooks();
    // The hook passes skipScrubs as a whole number; any value but 0 means true.
    hooks.ageAllPlayers = [](std::int32_t ageIncrement, std::int32_t skipScrubs, std::int32_t playerID) {
        players::CPlayerAger ager;
        ager.ageAllPlayers(ageIncrement, skipScrubs != 0, playerID);
    };
    hooks.ratePlayers = ratePlayers;
    hooks.runScoutEvaluations = runScoutEvaluations;
}

void ratePlayers(core::IProgessInfo* progress, std::int32_t playerID) {
    CPlayerPool generator;
    generator.setDatabase(core::session().assocDb);
    generator.ratePlayers(progress, playerID);
}

void runScoutEvaluations(core::IProgessInfo* progress) {
    CPlayerPool generator;
    generator.setDatabase(core::session().assocDb);
    std::shared_ptr<dao::Recordset> teams;
    // The empty pointer makes the evaluation open the teams itself; false and 0 ask for the whole
    // pool, not just new players or a single one.
    generator.runScoutEvaluations(teams, progress, false, 0);
}

std::unique_ptr<players::IPlayerBatchGenerator> makePlayerBatchGenerator(dao::Database& db) {
    return std::make_unique<BatchGenerator>(db);
}

}  // namespace corvane::league
