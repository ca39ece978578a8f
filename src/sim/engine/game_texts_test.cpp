/*
 * Checks the short game texts against exact strings. The batter's and pitcher's lines need only a
 * bare CPlayerState, while the special-play remarks run in a started game with a recording host.
 * There, play() empties the host's records, sets the code, fielder and wind, and calls
 * reportSpecialPlay, so each call is judged alone. Messages arrive in host.calls and result lines
 * in host.lines.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "sim/engine/tests/park_test_support.h"
#include "sim/model/play_outcome_sim.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/player_state.h"

namespace corvane::sim::testing {
namespace {

TEST(GameTexts, TodaysHitsForAtBats) {
    CPlayerState batter;
    // Counters that were never set read as zero.
    EXPECT_EQ(CGameSimulator::getTodaysHitsForAB(batter), "0 for 0");
    batter.setValue(psd_Batter_H_Total, 2);
    batter.setValue(psd_Batter_AB, 3);
    EXPECT_EQ(CGameSimulator::getTodaysHitsForAB(batter), "2 for 3");
}

TEST(GameTexts, PitchersLineOfTheDay) {
    struct Case {
        std::int32_t faced, outs, runs, earned, hits;
        const char* text;
    };
    // The rows cover no batter faced, no outs, part of an inning, whole innings and a mixture. For
    // example, 17 outs are five innings and two outs, hence "5 2/3".
    const Case cases[] = {
        {0, 0, 0, 0, 0, ""},
        {3, 0, 2, 2, 3, " 0/3 IP, 2 R, 2 ER, 3 H"},
        {4, 2, 0, 0, 1, " 2/3 IP, 0 R, 0 ER, 1 H"},
        {9, 3, 0, 0, 0, " 1 IP, 0 R, 0 ER, 0 H"},
        {12, 9, 1, 0, 2, " 3 IP, 1 R, 0 ER, 2 H"},
        {14, 10, 1, 1, 3, " 3 1/3 IP, 1 R, 1 ER, 3 H"},
        {25, 17, 3, 2, 7, " 5 2/3 IP, 3 R, 2 ER, 7 H"},
    };
    for (const Case& c : cases) {
        CPlayerState p;
        p.setValue(psd_NumBattersFaced, c.faced);
        p.setValue(psd_NumOutsCompleted, c.outs);
        p.setValue(psd_PitcherRuns, c.runs);
        p.setValue(psd_EarnedRuns, c.earned);
        p.setValue(psd_Pitcher_HitsAllowed, c.hits);
        EXPECT_EQ(CGameSimulator::getPitcherLineText(p), c.text) << c.outs << " outs";
    }
}

// Starts a game linked to the recording host and names its shortstop, so that remarks can be
// compared word for word.
class SpecialPlayTest : public ParkGameTest {
protected:
    static constexpr std::int32_t kShortstop = 6;

    void SetUp() override {
        ParkGameTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this test
        // the game would be started on a broken setup.
        if (HasFatalFailure()) return;
        game = startParkGame(&host, true);
        // Taken from the fielding side, where reportSpecialPlay also looks up the fielder by
        // position.
        shortstop = game->getFieldingTeam()->playerAtPosition(kShortstop);
        // The two names differ on purpose of comparison: the expected remarks contain this plain
        // one, not the linkable one.
        shortstop->setValue(psd_name, "Miguel Santos");
        shortstop->setValue(psd_LinkablePlayerName, "<A>Santos</A>");
    }
    void TearDown() override {
        // The game goes before the base class tears down, not later with the other members.
        game.reset();
        ParkGameTest::TearDown();
    }
    // The default result carries the special-play flag; a test passes its own value to leave it
    // out.
    void play(std::int32_t code, std::int32_t fielder, std::int32_t windSpeed,
              std::int32_t result = simResult_SpecialResult | simResult_PossibleOut) {
        host.calls.clear();
        host.lines.clear();
        game->model().specialPlay(code);
        game->mlFielder = fielder;
        game->mlWindSpeed = windSpeed;
        game->reportSpecialPlay(result);
    }

    // Declared ahead of lines, which binds to it, and of game, which uses it. Members are
    // destroyed in reverse order, so the host outlives the game.
    RecordingSimHost host;
    const std::vector<tyLineResult>& lines = host.lines;
    std::unique_ptr<ParkGame> game;
    CPlayerState* shortstop = nullptr;
};

TEST_F(SpecialPlayTest, EachSpecialPlayHasItsRemarkAndColour) {
    struct Case {
        std::int32_t code, fielder, wind;
        const char* remark;
        const char* queCode;
        const char* color;
    };
    // Winds of 14 and 15 sit on either side of the strong-wind limit. Fielder 0 brings out the
    // nameless wording, and the drawn-in infield row shows that its remark leaves out a known
    // fielder. The message codes are strings because the host records arguments as text.
    const Case cases[] = {
        {speGreatDefCatch, kShortstop, 0, "Great defensive play by Miguel Santos!", "2", "red"},
        {speGreatDefCatch, 0, 0, "Great defensive play!", "2", "red"},
        {speBallFlyTurnsIntoHR, 0, 14, "That would be a fly out in most parks.", "1", "green"},
        {speBallFlyTurnsIntoHR, 0, 15, "The wind really carried that ball out of here.", "1", "green"},
        {speHRTurnsIntoFly, 0, 14, "That would be a homerun in most parks.", "1", "red"},
        {speHRTurnsIntoFly, 0, 15, "The wind kept that one in the park.", "1", "red"},
        {speOutTurnsToHitDueToBadRange, kShortstop, 0,
         "Poor defensive play.  Miguel Santos should have gotten to that ball!", "2", "green"},
        {speOutTurnsToHitDueToBadRange, 0, 0, "Poor defensive play.  He should have gotten to that ball!", "2",
         "green"},
        {speHitDrawnInInfield, kShortstop, 0, "That ball got through the drawn in infield.", "2", "green"},
    };
    for (const Case& c : cases) {
        play(c.code, c.fielder, c.wind);
        // ASSERT stops the test here, since the next checks read element 0.
        ASSERT_EQ(host.calls.size(), 1u) << c.remark;
        EXPECT_EQ(host.calls[0].name, "queMessage");
        EXPECT_EQ(host.calls[0].args, (std::vector<std::string>{c.remark, c.queCode}));
        ASSERT_EQ(lines.size(), 1u) << c.remark;
        EXPECT_EQ(lines[0].borderColor, c.color) << c.remark;
        EXPECT_EQ(lines[0].color, c.color) << c.remark;
        EXPECT_FALSE(lines[0].hasText) << c.remark;
    }
}

TEST_F(SpecialPlayTest, NothingIsSaidWithoutASpecialPlay) {
    // The flag is set but the code has no remark, so the empty color is what keeps this silent.
    play(speNone, kShortstop, 0);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(lines.empty());
    // A code with the flag clear.
    play(speGreatDefCatch, kShortstop, 0, simResult_PossibleOut);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(lines.empty());
}

TEST_F(SpecialPlayTest, TheResultLineIsColouredOnlyInAWatchedGameThatShowsIt) {
    // The settings are shared by the whole program, so this value would stay in force after play()
    // returns.
    core::settings().userOptions.hideOnFieldMsg = true;
    play(speHitDrawnInInfield, 0, 0);
    EXPECT_EQ(host.count("queMessage"), 1);
    EXPECT_TRUE(lines.empty());

    // Shown again, so that in the second half only mbRaiseEvents can hold back the line.
    core::settings().userOptions.hideOnFieldMsg = false;
    game->mbRaiseEvents = false;
    play(speHitDrawnInInfield, 0, 0);
    // Still one, not two, because play() clears the earlier call.
    EXPECT_EQ(host.count("queMessage"), 1);
    EXPECT_TRUE(lines.empty());
}

TEST_F(SpecialPlayTest, WithoutALinkedHostNothingIsSaidOrShown) {
    // This game is never given the fixture's host, although that host exists and is linked to the
    // other game.
    ParkGame unlinked;
    bool human = false;
    bool postSeason = false;
    ASSERT_TRUE(unlinked.Init(kGameID, human, postSeason, nullptr, true));
    // Clears whatever was recorded up to now, so that the empty lists below speak for this report
    // alone.
    host.lines.clear();
    host.calls.clear();
    unlinked.model().specialPlay(speGreatDefCatch);
    unlinked.mlFielder = kShortstop;
    // Code, fielder and flag would all produce a remark, which leaves the missing host as the
    // reason for silence.
    unlinked.reportSpecialPlay(simResult_SpecialResult);
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(host.calls.empty());
}

}  // namespace
}  // namespace corvane::sim::testing
