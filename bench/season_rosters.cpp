/*
 * Drafts clubs for the session's open association, runs the roster pass, then tallies the outcome
 * from the database and opens the season, with the two stages timed apart.
 */
#include "season_rosters.h"

#include <chrono>

#include "core/questions.h"
#include "core/association_state.h"
#include "money/draft_manager.h"
#include "core/app_context.h"
#include "core/world_info.h"
#include "platform/dao/dao.h"
#include "roster/lineup_rebuild.h"

namespace corvane::bench {

namespace {

// Looks the database up again at each call; an association must be open by then, since the
// session's pointer is dereferenced here.
dao::Database& db() { return *core::session().assocDb; }

}  // namespace

PoolDealResult dealPoolToTeams(const PoolDealOptions&) {
    PoolDealResult result;
    const auto start = std::chrono::steady_clock::now();
    corvane::money::runInitialDraft(nullptr, corvane::core::defaultAnswers());
    const auto drafted = std::chrono::steady_clock::now();
    roster::advanceToSpringTraining(nullptr);
    result.draftSeconds = std::chrono::duration<double>(drafted - start).count();
    // The clock is read before the counting queries below, so neither time includes them.
    result.rosterPassSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - drafted).count();
    const auto count = [](const char* sql) {
        auto rs = db().OpenRecordset(sql, dao::dbOpenSnapshot, dao::dbReadOnly);
        return rs->IsEOF() ? 0 : rs->getValue(0).toLong();
    };
    result.teams = count("SELECT COUNT(*) FROM Team");
    // The inner join drops players without a TeamPlayer row, so free agents enter neither this
    // count nor the next.
    result.majorLeaguers = count("SELECT COUNT(*) FROM Player INNER JOIN TeamPlayer ON Player.PlayerID = "
                                 "TeamPlayer.PlayerID WHERE PlayLevel = 2");
    // A null PlayLevel would match neither this test nor the one above.
    result.minorLeaguers = count("SELECT COUNT(*) FROM Player INNER JOIN TeamPlayer ON Player.PlayerID = "
                                 "TeamPlayer.PlayerID WHERE PlayLevel <> 2");
    // Retired players are left out, so the three player counts can add up to less than the Player
    // table.
    result.leftFree = count("SELECT COUNT(*) FROM Player WHERE Retired = 0 AND PlayerID NOT IN "
                            "(SELECT PlayerID FROM TeamPlayer)");
    // Spring training is not played here: the season opens.
    core::worldInfo().setAssociationState(core::assnState::kRegularSeason, nullptr);
    return result;
}

}  // namespace corvane::bench
