/*
 * Plays one scheduled game inside a database transaction, times its at-bats and rolls the
 * transaction back. HooksOff is meant to live around such calls: its constructor empties the
 * callbacks held by the engine, the writers, the ledger and the pages, and its destructor puts
 * them back. These callbacks sit in shared service objects, so switching them off affects the
 * whole process for that time. The game list supplies the IDs to play.
 */
#include "engine_alone.h"

#include <memory>

#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "money/transactions.h"
#include "platform/dao/dao.h"
#include "sim/results/game_writers.h"
#include "sim/results/hitting_streaks.h"
#include "sim/results/milestones.h"
#include "sim/teamstate/team_game_state.h"
#include "stats/career_milestones.h"

namespace corvane::bench {

// Setting the new notice shower returns the previous one, which is kept for the destructor. Only
// notices marked force are stored; the others are dropped.
HooksOff::HooksOff()
    : shower_(core::setNoticeShower([this](const core::Notice& n) {
          if (n.force) held_.push_back(n.text);
      })) {
    auto& engine = sim::engineServices();
    off("result writers", engine.resultWriters);
    off("in-game lineup card", engine.openLineupCard);
    off("add-ins' plate appearances", engine.notifyPlateAppearance);
    off("walk-off home run news", engine.postWalkOffHomer);
    off("add-ins' game events", engine.wantsGameEvents);
    off("add-ins' game event rows", engine.notifyGameEvent);
    auto& writers = sim::gameWriterServices();
    off("no-hitter news", writers.postNoHitter);
    off("box score page", writers.renderBoxScoreHTML);
    off("hitting streak news", sim::hittingStreakServices().postHittingStreakEnded);
    off("milestones of a game", sim::milestoneServices().recordMilestone);
    off("milestone news", corvane::stats::milestoneNewsHooks().postMilestone);
    auto& ledger = corvane::money::transactionServices();
    off("trade news", ledger.postTrade);
    off("multi-player trade news", ledger.postMultiPlayerTrade);
    off("contract extension requests", ledger.queueContractExtensionRequest);
    auto& pages = core::lifecycleHooks();
    off("busy message", pages.showBusyMessage);
    off("busy message's end", pages.hideBusyMessage);
    off("wait cursor", pages.setWaitCursor);
    off("regular season's page items", pages.regularSeasonEntered);
    off("first games' page items", pages.firstGamesPlayed);
    off("status text", pages.setStatusText);
    off("news page", pages.showNewsPage);
    off("news issue", pages.publishIssue);
    names_.push_back("messages (held)");
}

// Hooks come back in the reverse of the order they were emptied. The notice shower must be
// replaced too, because the one installed here captures this object.
HooksOff::~HooksOff() {
    for (auto it = restore_.rbegin(); it != restore_.rend(); ++it) (*it)();
    core::setNoticeShower(std::move(shower_));
}

// An unset hook is skipped, so names() lists just those that had something to turn off. The old
// value is copied into the restoring function before the hook is cleared, while the hook itself is
// held by reference and must outlive this object.
template <class Hook>
void HooksOff::off(const char* name, Hook& hook) {
    if (!hook) return;
    restore_.push_back([&hook, kept = hook] { hook = kept; });
    hook = Hook{};
    names_.emplace_back(name);
}

bool playUndone(std::int32_t gameID, sim::ISimHost& host, EngineGame& out) {
    auto& db = core::session().assocDb;
    dao::Transaction undo(db);
    auto game = std::make_unique<sim::CGameSimulator>();
    bool human = false;
    bool postSeason = false;
    if (!game->Init(gameID, human, postSeason, &host, false)) return false;
    // The clock starts after Init and is read again before the runs are added up, so neither
    // set-up, scoring nor rollback is in the time. The step count holds the calls that returned
    // false; the one that returns true ends the loop uncounted.
    const auto start = std::chrono::steady_clock::now();
    std::int64_t steps = 0;
    while (!game->playNextAtBat()) ++steps;
    out.steps = std::chrono::steady_clock::now() - start;
    out.stepCount = steps;
    out.runs = 0;
    for (const auto side : {sim::idxHome, sim::idxvis})
        if (const auto* team = game->getTeamState(side)) out.runs += team->Runs();
    // The game is destroyed before the rollback, so anything its destructor still writes to the
    // database is undone as well.
    game.reset();
    undo.rollback();
    return true;
}

std::vector<std::int32_t> regularSeasonGames(bool completed) {
    std::vector<std::int32_t> ids;
    auto rs = core::session().assocDb->OpenRecordset(
        std::string("SELECT GamesID FROM Games WHERE GameType = 0 AND Completed ") + (completed ? "<> 0" : "= 0") +
            " ORDER BY GamesID",
        dao::dbOpenSnapshot);
    for (; !rs->IsEOF(); rs->MoveNext()) ids.push_back(rs->getValue(0).toLong());
    rs->Close();
    return ids;
}

}  // namespace corvane::bench
