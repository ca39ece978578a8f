/*
 * Runs the three rating adjustments of a game one at a time and compares the lines they leave with
 * worked figures. The fixture starts a park game and picks one home hitter, one visiting hitter
 * and one home pitcher. Each test gives its players known lines, sets up the park or the tunables,
 * calls one adjustment and compares lines as text. The adjustments change the game's lines in
 * place, so the lines must be set again before the next call, or the changes would pile up.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "sim/engine/tests/park_test_support.h"
#include "sim/model/ball_park.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/fixed_point.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/player_state.h"
#include "sim/types/rated_player.h"

namespace corvane::sim::testing {
namespace {

// The tables below fill this by position, so the order of the members must not change on its own.
struct Counts {
    std::int32_t hits, doubles, triples, hr, bb, k;
};

// PA is the same 600 in the lines set and in the lines expected, so a comparison also fails if an
// adjustment moves PA.
CRatedPlayer line(const Counts& c) {
    CRatedPlayer l;
    l.PA = 600;
    l.Hits = c.hits;
    l.Doubles = c.doubles;
    l.Triples = c.triples;
    l.HR = c.hr;
    l.BB = c.bb;
    l.K = c.k;
    return l;
}

// One string for the whole line, so a mismatch shows all seven counts at once.
std::string text(const CRatedPlayer& l) {
    return std::to_string(l.PA) + " " + std::to_string(l.Hits) + " " + std::to_string(l.Doubles) + " " +
           std::to_string(l.Triples) + " " + std::to_string(l.HR) + " " + std::to_string(l.BB) + " " +
           std::to_string(l.K);
}
std::string text(const Counts& c) { return text(line(c)); }

// Pitching lines that no adjustment may touch.
const Counts kPitchingLine{90, 30, 3, 20, 55, 120};

class MatchupTest : public ParkGameTest {
protected:
    void SetUp() override {
        ParkGameTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only; without this check
        // the game would be started on a half-made fixture.
        if (HasFatalFailure()) return;
        game = startParkGame();
        CTeamGameState& home = *game->getTeamState(idxHome);
        CTeamGameState& visitors = *game->getTeamState(idxvis);
        // These pointers lead into the game's teams and hold only while the game lives. front()
        // needs at least one player in each list.
        homeBatter = home.PositionPlayers().front();
        visitingBatter = visitors.PositionPlayers().front();
        // The pitcher tells the adjustments apart: applyConditionToRatings goes through Players()
        // and reaches him, the other two go through PositionPlayers() and must not.
        homePitcher = home.Pitchers().front();
    }

    // Batting lines 1 and 2 (and the pitching lines) of the player.
    static void setLines(CPlayerState& p, const Counts& vsLeft, const Counts& vsRight) {
        p.setRatedPlayer(kLineBatVsLeft, line(vsLeft));
        p.setRatedPlayer(kLineBatVsRight, line(vsRight));
        p.setRatedPlayer(kLinePitchVsLeft, line(kPitchingLine));
        p.setRatedPlayer(kLinePitchVsRight, line(kPitchingLine));
    }
    static void expectLines(const CPlayerState& p, const Counts& vsLeft, const Counts& vsRight,
                            const std::string& label) {
        EXPECT_EQ(text(p.RatedPlayer(kLineBatVsLeft)), text(vsLeft)) << label;
        EXPECT_EQ(text(p.RatedPlayer(kLineBatVsRight)), text(vsRight)) << label;
        EXPECT_EQ(text(p.RatedPlayer(kLinePitchVsLeft)), text(kPitchingLine)) << label;
        EXPECT_EQ(text(p.RatedPlayer(kLinePitchVsRight)), text(kPitchingLine)) << label;
    }
    // A park whose nine fences add up to the total.
    void parkOfTotal(std::int32_t total) {
        auto park = std::make_shared<CBallPark>();
        // Eight fences of 366 make 2928 and the last takes the rest: 372 for a total of 3300, 312
        // for 3240. Only the sum matters to applyParkSizeToRatings.
        for (std::int32_t q = quad_LF1; q < quad_RF3; ++q) park->FenceDistance(q, 366);
        park->FenceDistance(quad_RF3, total - 8 * 366);
        game->moPark = park;
    }

    std::unique_ptr<ParkGame> game;
    CPlayerState* homeBatter = nullptr;
    CPlayerState* visitingBatter = nullptr;
    CPlayerState* homePitcher = nullptr;
};

TEST_F(MatchupTest, ParkSizeMovesHitsAndDoublesOfEveryPositionPlayer) {
    // Half a hit and half a double per whole 15 feet beyond or short of
    // 3300, rounded halves to even, never below 1.
    struct Case {
        std::int32_t fenceTotal;
        std::int32_t hitsL, doublesL, hitsR, doublesR;
    };
    // Neighbouring counts show both sides of a tie, and 1 and 2 lie near the floor. At 3315 one
    // step shifts by 0.5: 20.5 -> 20, 21.5 -> 22, 1.5 -> 2, 2.5 -> 2. At 3240 four steps take off
    // 2, so 1 and 2 fall to -1 and 0 and both are lifted to 1.
    const Counts vsLeft{20, 21, 4, 9, 50, 100};
    const Counts vsRight{1, 2, 4, 9, 50, 100};
    const Case cases[] = {
        {3300, 20, 21, 1, 2}, {3314, 20, 21, 1, 2}, {3315, 20, 22, 2, 2}, {3330, 21, 22, 2, 3},
        {3286, 20, 21, 1, 2}, {3285, 20, 20, 1, 2}, {3240, 18, 19, 1, 1},
    };
    for (const Case& c : cases) {
        parkOfTotal(c.fenceTotal);
        for (CPlayerState* p : {homeBatter, visitingBatter, homePitcher}) setLines(*p, vsLeft, vsRight);
        game->applyParkSizeToRatings();
        const std::string label = "fences " + std::to_string(c.fenceTotal);
        for (CPlayerState* p : {homeBatter, visitingBatter}) {
            expectLines(*p, {c.hitsL, c.doublesL, 4, 9, 50, 100}, {c.hitsR, c.doublesR, 4, 9, 50, 100}, label);
        }
        // Pitchers are not position players.
        expectLines(*homePitcher, vsLeft, vsRight, label + " pitcher");
    }
}

TEST_F(MatchupTest, InjuryAndTirednessScaleTheBattingLinesOfEveryPlayer) {
    auto& t = simModel().tunables;
    t.fatigueThreshHold = 20;
    t.fatigueReduction = 1.0;
    // The injury settings reduce by 1 below 14 days out, by 1.5 from 14 on.
    struct Case {
        const char* label;
        std::int32_t severity, rest, dur;
        Counts vsLeft;  // the line {44, 11, 2, 9, 30, 51} after the adjustment
    };
    const Counts before{44, 11, 2, 9, 30, 51};
    const Counts before2{10, 3, 0, 2, 8, 20};
    // d is the share kept. Rest 20 against durability 70 gives 1 - 50 / 100 = 0.5; rest equal to
    // the threshold still counts as tired. Twenty days hurt give 1 - 1.5 * 20 / 100 = 0.7, which
    // beats the 0.9 of rest 20 against durability 30 because the lower share wins. At 70 days the
    // injury's share is 1 - 1.05, below zero, so a rested player is passed over.
    const Case cases[] = {
        {"healthy and rested", 0, 80, 75, before},
        {"career over counts as healthy", -1, 80, 75, before},
        {"healthy, tired: d 0.5, halves to even", 0, 20, 70, {22, 6, 1, 4, 15, 76}},
        {"healthy, rest equal to durability", 0, 15, 15, before},
        {"hurt 10 days, rested: d 0.9", 10, 80, 75, {40, 10, 2, 8, 27, 56}},
        {"hurt 20 days, reduction 1.5: d 0.7", 20, 80, 75, {31, 8, 1, 6, 21, 66}},
        {"hurt and more tired than hurt: d 0.4", 10, 10, 70, {18, 4, 1, 4, 12, 82}},
        {"hurt worse than tired: d 0.7", 20, 20, 30, {31, 8, 1, 6, 21, 66}},
        {"hurt past any use, rested: untouched", 70, 80, 75, before},
    };
    for (const Case& c : cases) {
        for (CPlayerState* p : {homeBatter, homePitcher}) {
            p->setValue(psd_InjurySeverity, c.severity);
            p->setValue(psd_Rest, c.rest);
            p->setValue(psd_Dur, c.dur);
            // The engine reads the severity from the player state but the reduction level from the
            // injury model, which is set up by player id, so the severity is set for both.
            setPlayer(p->playerID(), "InjurySeverity", c.severity);
            setLines(*p, before, before2);
        }
        game->applyConditionToRatings();
        for (CPlayerState* p : {homeBatter, homePitcher}) {
            EXPECT_EQ(text(p->RatedPlayer(kLineBatVsLeft)), text(c.vsLeft)) << c.label;
            EXPECT_EQ(text(p->RatedPlayer(kLinePitchVsLeft)), text(kPitchingLine)) << c.label;
        }
    }
}

TEST_F(MatchupTest, EachLineIsScaledFromItsOwnCountsAndNeverFallsBelowOne) {
    simModel().tunables.fatigueThreshHold = 20;
    simModel().tunables.fatigueReduction = 1.0;
    homeBatter->setValue(psd_InjurySeverity, 0);
    homeBatter->setValue(psd_Rest, 10);
    homeBatter->setValue(psd_Dur, 85);  // d = 0.25
    // Strikeouts grow by the share lost: 51 + 51 * 0.75 = 89.25 -> 89. Ties go to even, so 30
    // gives 7.5 -> 8 but 10 gives 2.5 -> 2. The floor lifts even a zero count: no triples become
    // 1.
    setLines(*homeBatter, {44, 11, 2, 9, 30, 51}, {10, 3, 0, 2, 8, 20});
    game->applyConditionToRatings();
    expectLines(*homeBatter, {11, 3, 1, 2, 8, 89}, {2, 1, 1, 1, 2, 35}, "d 0.25");
}

TEST_F(MatchupTest, HomeFieldAdvantageRaisesTheHomeBattersOnly) {
    struct Case {
        double factor;
        Counts after;  // of {50, 10, 3, 25, 30, 50}
    };
    const Counts before{50, 10, 3, 25, 30, 50};
    // Triples stay at 3 throughout because the home adjustment leaves them out.
    const Case cases[] = {
        {0.0, before},
        {0.03, {52, 10, 3, 26, 31, 48}},  // 51.5 -> 52, 48.5 -> 48
        {0.05, {52, 10, 3, 26, 32, 48}},  // 52.5 -> 52, 47.5 -> 48
        {1.0, {100, 20, 3, 50, 60, 0}},   // no floor
    };
    for (const Case& c : cases) {
        // Fixed4 holds 0.05 exactly, so 50 * 0.05 is a true 2.5 and the even rule decides the tie,
        // not the error of a double.
        simModel().tunables.homeFieldAdvantage = Fixed4::fromReal(c.factor);
        for (CPlayerState* p : {homeBatter, visitingBatter, homePitcher}) setLines(*p, before, before);
        game->applyHomeFieldAdvantage();
        const std::string label = "factor " + std::to_string(c.factor);
        expectLines(*homeBatter, c.after, c.after, label);
        expectLines(*visitingBatter, before, before, label + " visitor");
        expectLines(*homePitcher, before, before, label + " pitcher");
    }
}

}  // namespace
}  // namespace corvane::sim::testing
