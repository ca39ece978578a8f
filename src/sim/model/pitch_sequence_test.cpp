/*
 * Checks pitch texts from two sides: tables of fixed texts for the parser and the trims, then
 * large seeded samples of the sequences the outcome model builds. codeOf turns a text into its
 * count code and is the yardstick for the balls and strikes the model reports. The fixture sets up
 * the global state before it makes the model, whose constructor takes hold of the program's random
 * source. The model keeps the count of its last ball in play between calls, so it is read right
 * after the sequence it belongs to.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

#include "core/app_context.h"
#include "core/random2.h"
#include "sim/model/count_tables.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/play_outcome_sim.h"
#include "sim/types/game_types.h"

namespace {

using corvane::sim::CPlayOutcomeSim;
using corvane::sim::tyAtBatOrders;
namespace sim = corvane::sim;

// Only the return value counts here: the store flag is false and the locals just fill the
// reference parameters. Codes run as balls * 3 + strikes + 1, so 1-2 gives 6 and 3-2 gives 12; 0
// marks a text with too many balls or strikes.
std::int32_t codeOf(const std::string& text) {
    std::int32_t b = 0, s = 0, p = 0;
    return corvane::sim::parsePitchCount(text, false, b, s, p);
}

TEST(ParsePitchCount, CountsBallsStrikesAndStrikePitches) {
    struct Case {
        const char* text;
        // The code caps a finished count, while balls and strikes hold the raw tally.
        // strikePitches also takes in fouls hit with two strikes: FFFF has two strikes but four
        // strike pitches.
        std::int32_t code, balls, strikes, strikePitches;
    };
    const Case cases[] = {
        {"", 1, 0, 0, 0},
        {"BFFFS", 6, 1, 3, 4},   // fouls with two strikes add none; the last pitch is thrown at 1-2
        {"BBBB", 10, 4, 0, 0},   // a finished walk reads as 3-0
        {"LS*", 3, 0, 2, 2},     // the ball put in play counts nothing
        {"BBBBB", 0, 5, 0, 0},   // more than four balls
        {"SSSS", 0, 0, 4, 4},    // more than three strikes
        {"FFFF", 3, 0, 2, 4},
        {"WP2", 8, 2, 1, 1},     // wild pitch and passed ball are balls; "2" a strike
        {"BXB3", 8, 2, 1, 1},    // unknown letters are ignored
        {"LSS", 3, 0, 3, 3},     // a finished strikeout reads as two strikes
        {"BBBLFFS", 12, 3, 3, 4},
    };
    for (const auto& c : cases) {
        // Balls and strikes start at -1, which no text yields, so a stored zero differs from no
        // store at all. The tally starts at 1 to tell adding from overwriting.
        std::int32_t balls = -1, strikes = -1, pitches = 1;
        EXPECT_EQ(corvane::sim::parsePitchCount(c.text, true, balls, strikes, pitches), c.code) << c.text;
        EXPECT_EQ(balls, c.balls) << c.text;
        EXPECT_EQ(strikes, c.strikes) << c.text;
        EXPECT_EQ(pitches, 1 + c.strikePitches) << c.text << ": the strike pitches are added to";
        // getStrikes has to give the uncapped number as well, 4 for SSSS.
        EXPECT_EQ(corvane::sim::getStrikes(c.text), c.strikes) << c.text;
    }
    std::int32_t balls = -1, strikes = -1, pitches = 0;
    EXPECT_EQ(corvane::sim::parsePitchCount("BS", false, balls, strikes, pitches), 5);
    EXPECT_EQ(balls, -1) << "without the store flag the outputs stay";
    EXPECT_EQ(strikes, -1);
    // The strike pitch tally grows even without the store flag; the flag governs balls and strikes
    // alone.
    EXPECT_EQ(pitches, 1);
}

// Compares the shortcut isThreeAndNothing with the full parser on 1,948,717 texts, eleven letters
// at lengths 0 to 6. A finished walk carries the 3-0 code too, so BBBB must be accepted like BBB,
// while BBBBB has code 0 and must not.
TEST(ParsePitchCount, ThreeAndNothingAgreesWithTheCount) {
    // Every text of up to six letters, the counted ones and others alike.
    const std::string letters = "BWPSL23FXf*";
    std::string text;
    std::int32_t threeNothing = 0;
    // The lambda gets itself as an argument because it cannot name itself while its type is being
    // deduced. The void return type has to be written out: the body calls itself, and ASSERT_EQ
    // returns without a value.
    const auto each = [&](auto&& self, std::size_t length) -> void {
        const bool expected = codeOf(text) == sim::count_3and0;
        threeNothing += expected;
        ASSERT_EQ(corvane::sim::isThreeAndNothing(text), expected) << text;
        if (length == 6) return;
        for (char c : letters) {
            text.push_back(c);
            // A failed assertion below leaves just that call, so the pop_back still restores the
            // shared text for the next letter.
            self(self, length + 1);
            text.pop_back();
        }
    };
    each(each, 0);
    // Without this the test would also pass if neither side ever reported 3-0.
    EXPECT_GT(threeNothing, 0);
}

TEST(PitchTrims, JoinPitchesAlreadyThrown) {
    struct Case {
        const char* name;
        // A plain function pointer can hold the trims because they are static members and need no
        // model.
        std::string (*trim)(const std::string&);
        const char* text;
        const char* expected;
    };
    // Extra strikes: LSFLB keeps the foul hit at two strikes and loses the L after it, but in LSSF
    // the foul follows a dropped strike and goes too. Fourth ball: BSB stays short with two balls,
    // while a text without a ball gets four appended. Extra balls: BWBSPBF loses the P and B after
    // its third ball and keeps the strike and the foul.
    const Case cases[] = {
        {"third strike", CPlayOutcomeSim::trimToThirdStrike, "LSSBS", "LSS"},
        {"third strike", CPlayOutcomeSim::trimToThirdStrike, "LFFBL", "LFFBL"},
        {"third strike", CPlayOutcomeSim::trimToThirdStrike, "LSB", "LSB"},
        {"extra strikes", CPlayOutcomeSim::trimExtraStrikes, "LSFLB", "LSFB"},
        {"extra strikes", CPlayOutcomeSim::trimExtraStrikes, "LSSF", "LS"},
        {"extra strikes", CPlayOutcomeSim::trimExtraStrikes, "SBSBSB", "SBSBB"},
        {"extra strikes", CPlayOutcomeSim::trimExtraStrikes, "BBB", "BBB"},
        {"extra strikes", CPlayOutcomeSim::trimExtraStrikes, "", ""},
        {"fourth ball", CPlayOutcomeSim::trimToFourthBall, "BBBBSBBB", "BBBB"},
        {"fourth ball", CPlayOutcomeSim::trimToFourthBall, "BWSPB", "BWSPB"},
        {"fourth ball", CPlayOutcomeSim::trimToFourthBall, "BSB", "BSB"},
        {"fourth ball", CPlayOutcomeSim::trimToFourthBall, "SS", "SSBBBB"},
        {"fourth ball", CPlayOutcomeSim::trimToFourthBall, "", "BBBB"},
        {"extra balls", CPlayOutcomeSim::trimExtraBalls, "BBBBBL", "BBBL"},
        {"extra balls", CPlayOutcomeSim::trimExtraBalls, "BWBSPBF", "BWBSF"},
        {"extra balls", CPlayOutcomeSim::trimExtraBalls, "LS", "LS"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.trim(c.text), c.expected) << c.name << " of " << c.text;

    // The two trims the outcome model applies, in its order.
    auto strikeout = [](const std::string& t) {
        return CPlayOutcomeSim::trimExtraBalls(CPlayOutcomeSim::trimToThirdStrike(t));
    };
    auto walk = [](const std::string& t) {
        return CPlayOutcomeSim::trimToFourthBall(CPlayOutcomeSim::trimExtraStrikes(t));
    };
    // The joined text LSSBS ends at its third pitch. BBBBSBBB has one strike, so the strike trim
    // leaves it alone and the ball trim cuts after the fourth letter.
    EXPECT_EQ(strikeout("LS" + std::string("SBS")), "LSS");
    EXPECT_EQ(walk("BBB" + std::string("BSBBB")), "BBBB");
}

// Narrower than the parser: "2" counts as a strike there but not here. resolvePlateAppearance uses
// the answer to decide whether a failed sacrifice bunt still needs a foul or a miss appended.
TEST(PitchTrims, HasStrike) {
    const std::pair<const char*, bool> cases[] = {
        {"", false}, {"BBB", false}, {"BF", true}, {"WPB", false}, {"BL", true}, {"S", true}, {"B2", false},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(CPlayOutcomeSim::hasStrike(text), expected) << text;
}

class PitchSequenceTest : public ::testing::Test {
protected:
    // With 200,000 draws the standard deviation of a share is at most about 0.0011, so the
    // tolerance of 0.004 below is more than three of them. Fewer draws would need a wider one.
    static constexpr int kDraws = 200000;
    void SetUp() override {
        // The reset precedes the seed, and the model comes last, so that it holds the source that
        // was just seeded.
        corvane::core::resetGlobals();
        sim::resetSimModel();
        corvane::core::randomSource().seed(8675309);
        corvane::sim::loadCountTables();
        model = std::make_unique<CPlayOutcomeSim>();
    }
    void TearDown() override {
        model.reset();
        sim::resetSimModel();
        corvane::core::resetGlobals();
    }
    // Share of each count code over many sequences for a ball in play.
    std::array<double, 13> countShares(std::int32_t outcome, const tyAtBatOrders& orders, bool avoid2, bool avoid3,
                                       std::int32_t steal) {
        // Indexed by count code, so slot 0 stays free for texts without a valid count.
        std::array<double, 13> shares{};
        for (int i = 0; i < kDraws; ++i) {
            const std::string text = model->buildPitchSequence(outcome, orders, avoid2, avoid3, steal);
            const std::int32_t code = sim::countNumber(model->Balls(), model->Strikes());
            // The text leads to the count it reports, extra fouls included.
            if (codeOf(text) != code) ADD_FAILURE() << text << " does not lead to " << code;
            shares[static_cast<std::size_t>(code)] += 1.0 / kDraws;
        }
        return shares;
    }
    std::unique_ptr<CPlayOutcomeSim> model;
};

TEST_F(PitchSequenceTest, BallInPlayCountsFollowTheirWeights) {
    const auto& tables = corvane::sim::countTables();
    // Pitch-around factors by count; 1 everywhere without the order.
    const std::array<double, 13> kAround = {0, 0.85, 0.75, 0.65, 1.02, 1, 0.95, 1.06, 3.06, 5, 7.18, 8.2, 9.2};
    for (std::int32_t outcome : {sim::roll1B, sim::rollHr, sim::rollOutInPlay}) {
        for (bool around : {false, true}) {
            tyAtBatOrders orders;
            orders.PitchAround = around;
            std::array<double, 13> weight{};
            double total = 0;
            for (std::int32_t c = 1; c <= 12; ++c) {
                // The expected weight is a whole number after the factor: a chance of 10 at 3-0
                // would become 71.8 and then 72. Comparing with unrounded products would shift
                // small weights.
                weight[c] = std::nearbyint(tables.countChance(outcome, c) * (around ? kAround[c] : 1));
                total += weight[c];
            }
            const auto shares = countShares(outcome, orders, false, false, 0);
            for (std::int32_t c = 1; c <= 12; ++c) {
                EXPECT_NEAR(shares[c], weight[c] / total, 0.004)
                    << "outcome " << outcome << " count " << c << (around ? " pitching around" : "");
            }
        }
    }
}

TEST_F(PitchSequenceTest, AvoidFlagsAndRunningStealRefuseCounts) {
    struct Case {
        // avoid2 rules out the two-strike codes 3, 6, 9 and 12; avoid3 rules out the three-ball
        // codes 10, 11 and 12.
        bool avoid2, avoid3;
        std::int32_t steal;
        std::array<bool, 13> allowed;  // by count code
    };
    //                              -  00 01 02 10 11 12 20 21 22 30 31 32
    const Case cases[] = {
        {true, true, 0, {0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 0, 0, 0}},
        {true, false, 0, {0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0}},
        {false, true, 0, {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0}},
        {false, false, 1, {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    const auto& tables = corvane::sim::countTables();
    for (const auto& c : cases) {
        const auto shares = countShares(sim::roll1B, tyAtBatOrders{}, c.avoid2, c.avoid3, c.steal);
        double allowedTotal = 0;
        for (std::int32_t n = 1; n <= 12; ++n) {
            if (!c.allowed[n]) {
                // Compared exactly, since a refused count may not turn up even once.
                EXPECT_EQ(shares[n], 0) << "count " << n;
            } else {
                // The share of refused counts is expected to spread over the others in proportion,
                // so the divisor sums the allowed weights. If 0-0 weighed 100 and the rest 300, a
                // running steal would leave it 16 / 316, about 0.051.
                allowedTotal += tables.countChance(sim::roll1B, n) * (n == 1 && c.steal ? 0.16 : 1);
            }
        }
        // 0-0 survives a running steal only on 85..100 of a roll of 100.
        const double first = tables.countChance(sim::roll1B, 1) * (c.steal ? 0.16 : 1);
        EXPECT_NEAR(shares[1], first / allowedTotal, 0.004) << "steal " << c.steal;
    }
}

TEST_F(PitchSequenceTest, TwoStrikeCountsGetExtraFoulsOneTimeInFour) {
    // 0-2 is always "SS"; anything longer is the extra fouls, 1 to 10 of them.
    int twoStrike = 0, withFouls = 0;
    std::map<std::size_t, int> fouls;
    for (int i = 0; i < kDraws; ++i) {
        const std::string text = model->buildPitchSequence(sim::rollOutInPlay, tyAtBatOrders{}, false, false, 0);
        // Other counts are skipped because their base text varies; after the fixed SS every
        // further letter must be an added foul.
        if (model->Balls() != 0 || model->Strikes() != 2) continue;
        ++twoStrike;
        ASSERT_EQ(text.substr(0, 2), "SS");
        ASSERT_EQ(text.find_first_not_of('F', 2), std::string::npos) << text;
        if (text.size() > 2) {
            ++withFouls;
            ++fouls[text.size() - 2];
        }
    }
    // Enough cases for the next check: at 5000 the deviation of a 0.25 share is about 0.006.
    ASSERT_GT(twoStrike, 5000);
    EXPECT_NEAR(static_cast<double>(withFouls) / twoStrike, 0.25, 0.02);
    // The map is ordered by run length, so its first and last keys are the shortest and longest
    // runs seen.
    EXPECT_EQ(fouls.begin()->first, 1u);
    EXPECT_EQ(fouls.rbegin()->first, 10u);
}

TEST_F(PitchSequenceTest, WholeSequencesEndOnTheirOutcome) {
    const tyAtBatOrders orders;
    for (int i = 0; i < kDraws / 4; ++i) {
        const std::int32_t balls = model->Balls(), strikes = model->Strikes();
        const std::string k = model->buildPitchSequence(sim::rollK, orders, false, false, 0);
        std::int32_t b = 0, s = 0, p = 0;
        corvane::sim::parsePitchCount(k, true, b, s, p);
        // Strikes are stored uncapped, so 3 means a finished strikeout and a fourth strike would
        // show as 4.
        ASSERT_EQ(s, 3) << k;
        ASSERT_EQ(CPlayOutcomeSim::trimToThirdStrike(k), k) << k << " goes on after the third strike";
        ASSERT_LE(b, 3) << k;

        const std::string w = model->buildPitchSequence(sim::rollBB, orders, false, false, 0);
        corvane::sim::parsePitchCount(w, true, b, s, p);
        ASSERT_EQ(b, 4) << w;
        ASSERT_EQ(CPlayOutcomeSim::trimToFourthBall(w), w) << w << " goes on after the fourth ball";
        ASSERT_LE(s, 2) << w;
        // Whole sequences leave the count of the last ball in play alone.
        ASSERT_EQ(model->Balls(), balls);
        ASSERT_EQ(model->Strikes(), strikes);
    }
}

TEST_F(PitchSequenceTest, AddFoulsAppendsOneToTenFouls) {
    std::array<int, 11> lengths{};
    for (int i = 0; i < 50000; ++i) {
        std::string text = "BL";
        model->addFouls(text);
        ASSERT_EQ(text.substr(0, 2), "BL");
        const std::size_t n = text.size() - 2;
        // These bounds also keep n inside the eleven slots of lengths, where slot 0 stays unused.
        ASSERT_GE(n, 1u);
        ASSERT_LE(n, 10u);
        ASSERT_EQ(text.find_first_not_of('F', 2), std::string::npos);
        ++lengths[n];
    }
    for (std::size_t n = 1; n <= 10; ++n) EXPECT_NEAR(lengths[n] / 50000.0, 0.1, 0.01) << n;
}

}  // namespace
