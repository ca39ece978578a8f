/*
 * Drives the season state of the World record and checks three traces of each change: the stored
 * state, the states the listener heard and the log of hook calls. The fixture replaces the hooks
 * with ones that append a line to a shared log, so the order of the entry work can be compared as
 * a whole. Tests set up a situation by writing to the tables directly, which triggers no entry
 * work, and then call the setter, closeRegularSeason or checkSeasonComplete. The states appear as
 * bare numbers: 6 is spring training, 7 the preseason moves, 8 the regular season, 10 the division
 * round and 99 the season's end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tests/lifecycle_test_support.h"
#include "core/world_info.h"
#include "platform/dao/dao.h"

namespace {

using corvane::Variant;
using namespace corvane::core;

// Keeps one listener and one log for a test; both start empty, whatever the opening of the
// association put into them.
class SeasonStateTest : public corvane::test::LifecycleTest {
protected:
    void SetUp() override {
        LifecycleTest::SetUp();
        listener_ = std::make_shared<corvane::test::RecordingListener>();
        auto& h = corvane::core::lifecycleHooks();
        // Has to be set before the association is opened: the load passes the listener on, and
        // checkSeasonComplete later notifies the one it was given.
        h.mainWindow = listener_;
        corvane::test::installLeagueCalendar();
        h.showBusyMessage = [this](bool, const std::string& text, bool, bool) { log_.push_back("busy:" + text); };
        h.hideBusyMessage = [this](bool) { log_.push_back("hide"); };
        h.publishIssue = [this](Date d) { log_.push_back("issue:" + d.toIso()); };
        h.showNewsPage = [this] { log_.push_back("news page"); };
        // An entry such as "roster:2/0!" reads as team 2, second argument 0, third argument true.
        h.maintainTeamRoster = [this](std::int32_t team, std::int32_t scout, bool force) {
            log_.push_back("roster:" + std::to_string(team) + "/" + std::to_string(scout) + (force ? "!" : ""));
        };
        h.evaluateAllTeams = [this](bool) { log_.push_back("evaluate"); };
        h.onPreseasonRosterMovesState = [this] { log_.push_back("preseason hook"); };
        h.regularSeasonEntered = [this] { log_.push_back("season entered"); };
        // As a page shown does: the key ends the calls.
        h.firstGamesPlayed = [this] {
            log_.push_back("first games played");
            // checkSeasonComplete returns early once this key exists, so the hook itself is what
            // prevents its next call.
            corvane::core::session().assocCache->addValue(kFirstGamesItemsKey, true);
        };
        ASSERT_TRUE(open());
        // Opening may already have notified the listener and run hooks; without clearing, those
        // entries would mix with the test's own.
        listener_->states.clear();
        log_.clear();
    }

    // Asks the table rather than the world object, so it proves that the state was written.
    std::int32_t storedState() { return scalar("SELECT State FROM World").toLong(); }
    bool logged(const std::string& entry) const {
        for (const auto& e : log_) {
            if (e == entry) return true;
        }
        return false;
    }
    int historyRows() { return scalar("SELECT COUNT(*) FROM PlayerTeamHistory").toLong(); }

    std::shared_ptr<corvane::test::RecordingListener> listener_;
    std::vector<std::string> log_;
};

// States 10 and 99 are missing from the table because they go through the playoff check, which has
// its own test.
TEST_F(SeasonStateTest, EveryStateChangeIsStoredAndNotified) {
    // The stored state differs from the requested one where the setter replaces it.
    struct Case {
        std::int32_t requested;
        bool springTraining;
        bool unattended;
        std::int32_t stored;
    };
    // State 6 shows the three outcomes: kept with spring training, turned into 8 without it, and
    // kept without it in unattended play, which runs its own pre-season.
    const std::vector<Case> cases = {
        {1, false, false, 1},   {2, false, false, 2},   {3, false, false, 3},   {4, false, false, 4},
        {5, false, false, 5},   {6, true, false, 6},    {6, false, false, 8},   {6, false, true, 6},
        {7, false, false, 7},   {8, false, false, 8},   {11, false, false, 11}, {12, false, false, 12},
        {100, false, false, 100}, {0, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requested);
        listener_->states.clear();
        corvane::core::simulation().unattendedAutoPlay = c.unattended;
        db().Execute("UPDATE World SET SpringTraining = ?", {c.springTraining ? -1 : 0});
        world().setAssociationState(c.requested, listener_);
        EXPECT_EQ(storedState(), c.stored);
        // The listener must hear the state that was stored, not the one requested: asking for 6
        // without spring training yields exactly one call, with 8.
        EXPECT_EQ(listener_->states, std::vector<std::int32_t>{c.stored});
    }
    // Without a listener the state is stored all the same.
    listener_->states.clear();
    world().setAssociationState(5, nullptr);
    EXPECT_EQ(storedState(), 5);
    EXPECT_TRUE(listener_->states.empty());
}

TEST_F(SeasonStateTest, TheEndOfTheSeasonAsksThePlayoffCheckUntilThePostseasonIsComplete) {
    auto& h = corvane::core::lifecycleHooks();
    bool complete = false;
    int checks = 0;
    // Both hooks must be set for the check to take place; with either one empty the setter keeps
    // the requested state.
    h.isPostseasonComplete = [&] { return complete; };
    h.endOfSeasonCheck = [&] {
        ++checks;
        return 10;
    };
    // The post-season is still open, so the check's answer, 10, replaces 99.
    world().setAssociationState(99, listener_);
    EXPECT_EQ(storedState(), 10);
    world().setAssociationState(10, listener_);  // always routed through the check
    EXPECT_EQ(checks, 2);
    complete = true;
    // Now the post-season is complete, so 99 is stored as requested and the number of checks stays
    // at 2.
    world().setAssociationState(99, listener_);
    EXPECT_EQ(storedState(), 99);
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(listener_->states, (std::vector<std::int32_t>{10, 10, 99}));
}

TEST_F(SeasonStateTest, PreseasonStateRunsItsHookUnlessTheHomePageSkipsItOnce) {
    // The flag works for one change. The setter clears it as it skips the hook, so the second
    // change to the same state calls the hook again.
    corvane::core::session().homeSkipPreseasonHook = true;
    world().setAssociationState(7, nullptr);
    EXPECT_FALSE(logged("preseason hook"));
    EXPECT_FALSE(corvane::core::session().homeSkipPreseasonHook);
    world().setAssociationState(7, nullptr);
    EXPECT_TRUE(logged("preseason hook"));
}

// Each roster row gets a history row keyed by player, team and year, and a key that is already
// there is passed over. Entering state 8 again repeats the whole entry work, so this lookup alone
// keeps the rows from doubling.
TEST_F(SeasonStateTest, EnteringTheRegularSeasonAddsHistoryRowsOnce) {
    world().setAssociationState(8, nullptr);
    // One row for each of the four roster entries.
    EXPECT_EQ(historyRows(), 4);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PlayerTeamHistory WHERE YearNumber = 2006 AND PlayerID = 3 AND TeamID = 2"),
              1);
    world().setAssociationState(8, nullptr);
    EXPECT_EQ(historyRows(), 4);
    // A trade during the season gives the player a second row for the year.
    db().Execute("UPDATE TeamPlayer SET TeamID = 1 WHERE PlayerID = 3");
    world().setAssociationState(8, nullptr);
    // The key of player 3 with team 1 in 2006 is new and is added, while his row with team 2
    // stays: 4 + 1 = 5.
    EXPECT_EQ(historyRows(), 5);
}

TEST_F(SeasonStateTest, RegularSeasonEntryWork) {
    struct Case {
        const char* name;
        bool springTraining;
        bool unattended;
        bool fast;
        int seasonsCompleted;
        std::vector<std::string> expected;
    };
    // The cases differ in what they leave out. Without spring training there is no roster work.
    // The evaluation runs only with 0 completed seasons. The user's team 1 is passed over in
    // attended play, yet its "hide" still appears because the loop hides the text for every team;
    // in unattended play it is adjusted like the rest. Fast play drops the issue and the news
    // page. "news page" stands before the last "hide", so with no write open the deferred call
    // runs at once.
    const std::vector<Case> cases = {
        {"no spring training", false, false, false, 1,
         {"busy:Preparing for new season. Please wait...", "hide", "season entered",
          "issue:2006-04-02", "news page", "hide"}},
        {"spring training, first season", true, false, false, 0,
         {"busy:Preparing for new season. Please wait...", "hide", "season entered",
          "busy:Teams are making final roster assignments...", "evaluate", "hide",  // team 1 is the user's
          "busy:Team 2 - Making roster adjustments...", "roster:2/0!", "hide",
          "busy:Team 3 - Making roster adjustments...", "roster:3/0!", "hide",
          "busy:Team 4 - Making roster adjustments...", "roster:4/0!", "hide",
          "busy:Processing spring training results...", "issue:2006-04-02", "news page", "hide"}},
        {"unattended fast play", true, true, true, 1,
         {"busy:Preparing for new season. Please wait...", "hide", "season entered",
          "busy:Teams are making final roster assignments...",
          "busy:Team 1 - Making roster adjustments...", "roster:1/0!", "hide",
          "busy:Team 2 - Making roster adjustments...", "roster:2/0!", "hide",
          "busy:Team 3 - Making roster adjustments...", "roster:3/0!", "hide",
          "busy:Team 4 - Making roster adjustments...", "roster:4/0!", "hide",
          "busy:Processing spring training results...", "hide"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        auto& G = corvane::core::simulation();
        G.unattendedAutoPlay = c.unattended;
        G.fastSimulationMode = c.fast;
        db().Execute("UPDATE World SET SpringTraining = ?, YearsPlayed = ?", {c.springTraining ? -1 : 0,
                                                                               c.seasonsCompleted});
        // The state is already 8 from the second case on; the entry work depends on the state
        // requested, not on a change.
        world().setAssociationState(8, nullptr);
        // Compares the full log, so a surplus, missing or misplaced call fails.
        EXPECT_EQ(log_, c.expected);
    }
}

TEST_F(SeasonStateTest, ClosingTheRegularSeasonOnlyActsInTheRegularSeason) {
    for (std::int32_t state : {1, 4, 6, 7, 10, 12, 99}) {
        // Written past the setter, so no entry work runs and no listener is told.
        db().Execute("UPDATE World SET State = ?", {state});
        world().closeRegularSeason();
        EXPECT_EQ(storedState(), state);
    }
    db().Execute("UPDATE World SET State = 8");
    world().closeRegularSeason();
    EXPECT_EQ(storedState(), 99);
    EXPECT_TRUE(listener_->states.empty());  // with an empty listener
}

// The season ends only if the game just played has the highest id of the load, 12, and no game is
// left open.
TEST_F(SeasonStateTest, TheLastGameEndsTheSeasonAndTellsTheListenerOfTheLastLoad) {
    db().Execute("UPDATE Games SET Completed = True WHERE GamesID < 12");
    world().checkSeasonComplete(11);
    EXPECT_EQ(storedState(), 8);  // game 12 is still to play
    db().Execute("UPDATE Games SET Completed = True");
    world().checkSeasonComplete(11);
    EXPECT_EQ(storedState(), 8);  // not the highest game id of the load
    world().checkSeasonComplete(12);
    EXPECT_EQ(storedState(), 99);
    EXPECT_EQ(listener_->states, std::vector<std::int32_t>{99});

    // After a reload through a let the listener of the last load is empty.
    db().Execute("UPDATE World SET State = 8");
    // Writing a field this way reloads the record without a listener. The season can still end
    // afterwards, but nobody is notified.
    world().WorldInfoData(winWorldName, "Reloaded");
    listener_->states.clear();
    world().checkSeasonComplete(12);
    EXPECT_EQ(storedState(), 99);
    EXPECT_TRUE(listener_->states.empty());
}

// Game 1 is not the last one, so these calls reach just the second half of checkSeasonComplete,
// the part that runs the first-games hook.
TEST_F(SeasonStateTest, CompletedGamesEnableTheHistoryItemsOncePerAssociation) {
    // First season, nothing played: the items stay as they are.
    db().Execute("UPDATE World SET YearsPlayed = 0");
    world().checkSeasonComplete(1);
    EXPECT_TRUE(log_.empty());
    EXPECT_FALSE(corvane::core::session().assocCache->exists(kFirstGamesItemsKey));

    // One win makes the figure of games played differ from 0, which is enough even though no
    // season has been completed.
    db().Execute("UPDATE Team SET Wins = 1 WHERE TeamID = 1");
    world().checkSeasonComplete(1);
    EXPECT_EQ(log_, (std::vector<std::string>{"first games played"}));
    world().checkSeasonComplete(1);
    EXPECT_EQ(log_.size(), 1u);  // the cache key stops it
    ASSERT_TRUE(open());         // a new association cache
    log_.clear();
    world().checkSeasonComplete(1);
    // The new cache lacks the key, so the hook runs once more; the log was emptied before, hence 1
    // again.
    EXPECT_EQ(log_.size(), 1u);
}

}  // namespace
