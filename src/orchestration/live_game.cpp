/*
 * Gathers the database writes at a played game's end into one transaction without opening it while
 * the game is still running. The constructor puts a wrapper around the engine's result writers,
 * and whichever writer is called first opens the transaction through begin(). The caller then adds
 * writeGameEnd and finishes with commit or abandon. The destructor puts the former writers back.
 */
#include "orchestration/live_game.h"

#include <functional>
#include <utility>

#include "core/app_context.h"
#include "core/game_log_store.h"
#include "season/league_calendar.h"
#include "season/rest_day.h"
#include "sim/teamstate/team_game_state.h"

namespace corvane::orchestration {

namespace {

// The game's result writers, the first of whose calls opens the write of
// the game's end.
class LiveGameWriters : public sim::IGameResultWriters {
public:
    // Keeps the real writers alive through shared ownership and takes the opening of the write as
    // a callback, so it need not know who owns the transaction.
    LiveGameWriters(std::shared_ptr<sim::IGameResultWriters> inner, std::function<void()> begin)
        : inner_(std::move(inner)), begin_(std::move(begin)) {}
    // As in every method below, begin_ comes before the forwarded call; a writer that skipped it
    // and happened to run first would write outside the transaction and survive an abandon.
    void savePitchingStats(sim::CTeamGameState& team, bool postSeason) override {
        begin_();
        inner_->savePitchingStats(team, postSeason);
    }
    void saveHittingStats(sim::CTeamGameState& team, bool postSeason) override {
        begin_();
        inner_->saveHittingStats(team, postSeason);
    }
    void updatePlayerCondition(sim::CTeamGameState& team) override {
        begin_();
        inner_->updatePlayerCondition(team);
    }
    void processGameInjuries(sim::CTeamGameState& team) override {
        begin_();
        inner_->processGameInjuries(team);
    }
    void saveHittingStatsByTeam(sim::CTeamGameState& team) override {
        begin_();
        inner_->saveHittingStatsByTeam(team);
    }
    void savePitchingStatsByTeam(sim::CTeamGameState& team) override {
        begin_();
        inner_->savePitchingStatsByTeam(team);
    }
    std::int32_t updateGameInformation(sim::CGameSimulator& game, bool postSeason) override {
        begin_();
        return inner_->updateGameInformation(game, postSeason);
    }
    std::int32_t makeBoxScore(sim::CGameSimulator& game) override {
        begin_();
        return inner_->makeBoxScore(game);
    }
    void postNoHitter(std::int32_t pitcherID, std::int32_t gameID) override {
        begin_();
        inner_->postNoHitter(pitcherID, gameID);
    }
    void recordNoHitterMilestone(std::int32_t pitcherID, std::int32_t gameID) override {
        begin_();
        inner_->recordNoHitterMilestone(pitcherID, gameID);
    }
    void savePostSeasonHistory(sim::CGameSimulator& game, std::int32_t boxScoreID) override {
        begin_();
        inner_->savePostSeasonHistory(game, boxScoreID);
    }

private:
    std::shared_ptr<sim::IGameResultWriters> inner_;
    std::function<void()> begin_;
};


}  // namespace

CLiveGameWrites::CLiveGameWrites() {
    auto& services = sim::engineServices();
    former_ = services.resultWriters;
    // The callback captures this, so the object must stay in place while the wrapper is installed;
    // that is why copying is deleted. Without former writers nothing is wrapped, and begin() must
    // be called directly.
    if (former_) services.resultWriters = std::make_shared<LiveGameWriters>(former_, [this] { begin(); });
}

// Restores what the constructor found, so overlapping objects must end in reverse order. The
// members go afterwards, write_ first, which undoes a transaction still open.
CLiveGameWrites::~CLiveGameWrites() { sim::engineServices().resultWriters = former_; }

void CLiveGameWrites::begin() {
    // Later calls find write_ filled and do nothing: saving pitching for two teams and then
    // hitting opens one transaction, not three.
    if (!write_) write_.emplace(core::session().assocDb);
}

void CLiveGameWrites::writeGameEnd(std::int32_t gameID, bool postSeason, const std::string* log) {
    // A null log means that none is kept; the recovery and the post-season step still run.
    if (log) core::storeGameLog(gameID, *log);
    season::CRestDay().recoverPitchers(1);
    if (postSeason) season::processPlayoffGameResult(gameID);
}

void CLiveGameWrites::commit() {
    // Needs a write opened by begin(), as an empty optional must not be dereferenced; writing()
    // tells. The reset afterwards lets a following begin() open a new transaction.
    write_->commit();
    write_.reset();
}

}  // namespace corvane::orchestration
