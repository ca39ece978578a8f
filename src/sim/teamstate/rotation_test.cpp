#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <memory>
#include <vector>

#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "sim/teamstate/ai_hints.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/teamstate/tests/teamstate_fixture.h"

namespace corvane::sim {
namespace {

class RotationTest : public corvane::test::TeamStateFixture {
protected:
    static constexpr std::int32_t kTeam = kHomeTeam;

    void TearDown() override {
        teamStateServices() = TeamStateServices{};
        TeamStateFixture::TearDown();
    }

    std::unique_ptr<CTeamGameState> load() {
        auto state = std::make_unique<CTeamGameState>();
        state->setSideIndex(1);
        std::int32_t game = kGameID;
        state->loadTeam(kTeam, game, false, true);
        return state;
    }
    void setRotation(std::int32_t type, std::int32_t turn) {
        setTeam(kTeam, "RotationType", type);
        setTeam(kTeam, "CurrentPitchingRotationTurn", turn);
    }
    void setPitches(std::int32_t id, std::int32_t avail, std::int32_t pitches) {
        setPlayer(id, "AvailPitches", avail);
        setPlayer(id, "Pitches", pitches);
    }
    // Who starts over many loads from the same turn.
    std::map<std::int32_t, int> startsFrom(std::int32_t turn, int loads) {
        std::map<std::int32_t, int> starts;
        for (int i = 0; i < loads; ++i) {
            setTeam(kTeam, "CurrentPitchingRotationTurn", turn);
            ++starts[load()->StartingPitcherID()];
        }
        return starts;
    }
    std::int32_t storedTurn() {
        return scalar("SELECT CurrentPitchingRotationTurn FROM Team WHERE TeamID = ?", {kTeam}).toLong();
    }
    void makeHumanOwned() { setTeam(kTeam, "HumanOwned", true); }
};

TEST_F(RotationTest, TurnAndSizeComeFromTheTeamRow) {
    struct Case {
        std::int32_t type, turn, size, startingDepth;
    };
    const Case cases[] = {{0, 6, 5, 1}, {0, 0, 5, 1}, {5, 3, 5, 3}, {4, 5, 4, 1}, {5, 5, 5, 5}, {3, 2, 3, 2}};
    for (const auto& c : cases) {
        setRotation(c.type, c.turn);
        const auto s = load();
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.turn);
        EXPECT_EQ(s->rotationSize(), c.size);
        EXPECT_EQ(s->rotationTurn(), c.startingDepth);
        EXPECT_EQ(s->StartingPitcherID(), starterID(kTeam, c.startingDepth));
        EXPECT_EQ(s->CurrentPitcher(), s->playerByID(starterID(kTeam, c.startingDepth)));
        EXPECT_EQ(s->CurrentPitcher()->getLong(psd_StartInning), 1);
        EXPECT_FALSE(s->CurrentPitcher()->getBool(psd_Available));
        EXPECT_TRUE(s->CurrentPitcher()->getBool(psd_StartedGame));
    }
}

TEST_F(RotationTest, ComputerTeamGoesBackToAFullyRestedStarter) {
    // Depth 2 rested and idle for five days; depth 1 and 3 idle as long but
    // a few pitches short; depth 4 rested but pitched three days ago.
    addPitchingAppearance(starterID(kTeam, 1), kGameDate.month, kGameDate.day - 5);
    addPitchingAppearance(starterID(kTeam, 2), kGameDate.month, kGameDate.day - 5);
    addPitchingAppearance(starterID(kTeam, 3), kGameDate.month, kGameDate.day - 5);
    addPitchingAppearance(starterID(kTeam, 4), kGameDate.month, kGameDate.day - 3);
    setPitches(starterID(kTeam, 1), 108, 110);
    setPitches(starterID(kTeam, 3), 99, 100);

    // Turn 3 never looks back.
    EXPECT_EQ(startsFrom(3, 20), (std::map<std::int32_t, int>{{starterID(kTeam, 3), 20}}));

    // From turn 5, depths 4, 3, 2, 1 are looked at; only depth 2 qualifies
    // and is taken three times in four.
    constexpr int kLoads = 200;
    const auto starts = startsFrom(5, kLoads);
    EXPECT_EQ(starts.size(), 2u);
    const int back = starts.count(starterID(kTeam, 2)) ? starts.at(starterID(kTeam, 2)) : 0;
    EXPECT_GT(back, 130);
    EXPECT_LT(back, 170);
    EXPECT_EQ(back + (starts.count(starterID(kTeam, 5)) ? starts.at(starterID(kTeam, 5)) : 0), kLoads);

    // The preferred turn is written at once and held by the team state.
    bool seen = false;
    for (int i = 0; i < 50 && !seen; ++i) {
        setTeam(kTeam, "CurrentPitchingRotationTurn", 5);
        const auto s = load();
        if (s->StartingPitcherID() != starterID(kTeam, 2)) continue;
        seen = true;
        EXPECT_EQ(storedTurn(), 2);
        EXPECT_EQ(s->rotationTurn(), 2);
    }
    EXPECT_TRUE(seen);
}

TEST_F(RotationTest, TiredStarterHandsTheStartToAFresherLongReliever) {
    const std::int32_t starter = starterID(kTeam, 1);
    const std::int32_t longMan = relieverID(kTeam, 4);
    const std::int32_t hurtLongMan = relieverID(kTeam, 5);
    setPitches(longMan, 120, 120);
    setPitches(hurtLongMan, 130, 130);
    setPlayer(hurtLongMan, "InjurySeverity", 41);

    struct Case {
        std::int32_t avail, pitches;
        int kept;  // starts of 30 the starter keeps
    };
    // 70 %: below every roll of 80 to 95; 96 %: above every roll; 0
    // available: no check. The long man needs more than 1.5 times the
    // starter's pitches: 120 is not more than 1.5 x 80, but more than 118.5.
    const Case cases[] = {{70, 100, 0}, {96, 100, 30}, {0, 100, 30}, {80, 100, 30}, {79, 100, 0}};
    for (const auto& c : cases) {
        setPitches(starter, c.avail, c.pitches);
        const auto starts = startsFrom(1, 30);
        SCOPED_TRACE(testing::Message() << c.avail << "/" << c.pitches);
        EXPECT_EQ(starts.count(starter) ? starts.at(starter) : 0, c.kept);
        EXPECT_EQ(starts.count(longMan) ? starts.at(longMan) : 0, 30 - c.kept);
    }
}

TEST_F(RotationTest, InjuredStarterIsReplacedFromTheRebuiltStaff) {
    const std::int32_t starter = starterID(kTeam, 1);
    int rebuilds = 0;
    teamStateServices().rebuildTeamLineups = [&](std::int32_t team, std::int32_t, bool pitchingOnly, bool force) {
        EXPECT_EQ(team, kTeam);
        EXPECT_TRUE(pitchingOnly && force);
        ++rebuilds;
    };

    // Able to play hurt below 22: he starts.
    setPlayer(starter, "InjurySeverity", 21);
    EXPECT_EQ(load()->StartingPitcherID(), starter);
    EXPECT_EQ(rebuilds, 0);

    // Too hurt: the team is marked for a talent evaluation, the staff is
    // rebuilt and the middle reliever at the turn's depth starts.
    setPlayer(starter, "InjurySeverity", 30);
    const auto s = load();
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(s->StartingPitcherID(), relieverID(kTeam, 1));
    EXPECT_EQ(s->CurrentPitcher(), s->playerByID(relieverID(kTeam, 1)));
    EXPECT_TRUE(s->CurrentPitcher()->getBool(psd_Starter));
    EXPECT_EQ(scalar("SELECT DaysSinceLastTalentEval FROM Team WHERE TeamID = ?", {kTeam}).toLong(), -1);

    // A rebuild that leaves his stand-in too hurt as well: the choice reads
    // the stand-in's row as the rebuild left it and rebuilds until its
    // bound, then lets him pitch all the same.
    rebuilds = 0;
    teamStateServices().rebuildTeamLineups = [&](std::int32_t, std::int32_t, bool, bool) {
        ++rebuilds;
        setPlayer(relieverID(kTeam, 1), "InjurySeverity", 30);
    };
    EXPECT_EQ(load()->StartingPitcherID(), relieverID(kTeam, 1));
    EXPECT_EQ(rebuilds, 3);
}

TEST_F(RotationTest, HumanTeamRestsAHurtStarterByItsInjuryStyle) {
    makeHumanOwned();
    const std::int32_t starter = starterID(kTeam, 1);
    setPlayer(starter, "InjurySeverity", 8);  // could play hurt
    // Style 1 rests a severity of 5 to 10: the non-starter with the most
    // pitches left takes the start.
    setTeam(kTeam, "mgr_autoInjury", 1);
    setPitches(relieverID(kTeam, 3), 70, 70);
    EXPECT_EQ(load()->StartingPitcherID(), relieverID(kTeam, 3));
    // Style 2 lets him pitch.
    setTeam(kTeam, "mgr_autoInjury", 2);
    EXPECT_EQ(load()->StartingPitcherID(), starter);
}

TEST_F(RotationTest, EmptyTurnClosesTheGapsInTheRotation) {
    // Depth 3 has left the rotation: depths 1, 2, 4, 5 close up to 1-4.
    exec("DELETE FROM PitchingStaffRoles WHERE PlayerID = ?", {starterID(kTeam, 3)});
    setRotation(5, 3);
    const auto s = load();
    EXPECT_EQ(s->StartingPitcherID(), starterID(kTeam, 4));
    EXPECT_EQ(scalar("SELECT Depth FROM PitchingStaffRoles WHERE PlayerID = ?", {starterID(kTeam, 5)}).toLong(), 4);
    EXPECT_EQ(scalar("SELECT DaysSinceLastTalentEval FROM Team WHERE TeamID = ?", {kTeam}).toLong(), -1);

    // With the turn past the closed-up rotation the first starter is taken.
    setRotation(5, 5);
    EXPECT_EQ(load()->StartingPitcherID(), starterID(kTeam, 1));
}

TEST_F(RotationTest, HumanTeamSkipsTurnsByTheStartersHint) {
    makeHumanOwned();
    const std::int32_t first = starterID(kTeam, 1);
    const std::int32_t second = starterID(kTeam, 2);
    // Without a hint he is never skipped, even tired (no fatigue check for
    // the user's team).
    setPitches(first, 60, 100);
    EXPECT_EQ(startsFrom(1, 30), (std::map<std::int32_t, int>{{first, 30}}));

    constexpr int kLoads = 200;
    setHint(first, aiHint_PitcherStartingRole, 2);
    auto starts = startsFrom(1, kLoads);
    EXPECT_EQ(starts[first] + starts[second], kLoads);
    EXPECT_GT(starts[second], 55);  // about 40 %
    EXPECT_LT(starts[second], 105);

    setHint(first, aiHint_PitcherStartingRole, 1);
    starts = startsFrom(1, kLoads);
    EXPECT_EQ(starts[first] + starts[second], kLoads);
    EXPECT_GT(starts[second], 20);  // about 20 %
    EXPECT_LT(starts[second], 65);
}

TEST_F(RotationTest, StarterWhoIsNotActiveHasTheRosterRepaired) {
    const std::int32_t starter = starterID(kTeam, 1);
    setPlayer(starter, "Disabled", true);
    int repairs = 0;
    core::lifecycleHooks().maintainTeamRoster = [&](std::int32_t team, std::int32_t scout, bool force) {
        ++repairs;
        EXPECT_EQ(team, kTeam);
        EXPECT_EQ(scout, 0);
        EXPECT_FALSE(force);
        setPlayer(starter, "Disabled", false);
    };
    const auto s = load();
    EXPECT_EQ(repairs, 1);
    EXPECT_EQ(s->Players().size(), 25u);
    EXPECT_EQ(s->CurrentPitcher(), s->playerByID(starter));

    // The user's own team outside auto-play is left alone.
    makeHumanOwned();
    setPlayer(starter, "Disabled", true);
    repairs = 0;
    const auto human = load();
    EXPECT_EQ(repairs, 0);
    EXPECT_EQ(human->StartingPitcherID(), starter);
    EXPECT_EQ(human->CurrentPitcher(), nullptr);

    // In unattended auto-play it is repaired like a computer team.
    core::simulation().unattendedAutoPlay = true;
    setPlayer(starter, "Disabled", true);
    EXPECT_EQ(load()->CurrentPitcher()->playerID(), starter);
    EXPECT_EQ(repairs, 1);
}

// A staff write between two games, as a depth-chart edit, a role change, a
// demotion or a trade makes it, and the depth (in the staff as the fixture
// stores it) of the starter the next game's choice takes at turn 1, and
// whether it closes a gap in the rotation on the way; the first game starts
// from turn 2.
struct StaffEdit {
    const char* what;
    const char* sql;
    enum Binds { Team, Starter, TeamAndStarter } binds;  // the first starter's
    std::int32_t depthOfNextStarter;
    bool gapClosed;
};
const StaffEdit kStaffEdits[] = {
    {"depths 1 and 2 swapped",
     "UPDATE PitchingStaffRoles SET Depth = 3 - Depth WHERE TeamID = ? AND Role = 1 AND Depth <= 2", StaffEdit::Team,
     2, false},
    {"the first starter sent to the bullpen", "UPDATE PitchingStaffRoles SET Role = 2 WHERE PlayerID = ?",
     StaffEdit::Starter, 2, true},
    {"the first starter's row sent down", "UPDATE PitchingStaffRoles SET PlayLevel = 1 WHERE PlayerID = ?",
     StaffEdit::Starter, 2, true},
    {"the first starter's row deleted", "DELETE FROM PitchingStaffRoles WHERE PlayerID = ?", StaffEdit::Starter, 2,
     true},
    {"the first starter's row traded back from another club",
     "UPDATE PitchingStaffRoles SET TeamID = ? WHERE PlayerID = ?", StaffEdit::TeamAndStarter, 1, false},
};

class RotationStaffEditTest : public RotationTest, public ::testing::WithParamInterface<int> {};

TEST_P(RotationStaffEditTest, TheNextGameSeesIt) {
    const StaffEdit& edit = kStaffEdits[GetParam()];
    SCOPED_TRACE(edit.what);
    const std::int32_t first = starterID(kTeam, 1);
    // The trade's row is another club's until the edit.
    if (edit.binds == StaffEdit::TeamAndStarter) {
        exec("UPDATE PitchingStaffRoles SET TeamID = ? WHERE PlayerID = ?", {kVisTeam, first});
    }
    setRotation(5, 2);
    EXPECT_EQ(load()->StartingPitcherID(), starterID(kTeam, 2));
    switch (edit.binds) {
        case StaffEdit::Team: exec(edit.sql, {kTeam}); break;
        case StaffEdit::Starter: exec(edit.sql, {first}); break;
        case StaffEdit::TeamAndStarter: exec(edit.sql, {kTeam, first}); break;
    }
    setRotation(5, 1);
    EXPECT_EQ(load()->StartingPitcherID(), starterID(kTeam, edit.depthOfNextStarter));
    EXPECT_EQ(scalar("SELECT DaysSinceLastTalentEval FROM Team WHERE TeamID = ?", {kTeam}).toLong() == -1,
              edit.gapClosed);
}

INSTANTIATE_TEST_SUITE_P(Edits, RotationStaffEditTest, ::testing::Range(0, static_cast<int>(std::size(kStaffEdits))));

}  // namespace
}  // namespace corvane::sim
