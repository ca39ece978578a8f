/*
 * Checks that dice texts parse into the right parts, roll over exactly their range and fail with
 * an error that names the text. The fixture resets the globals, puts in a seeded generator and
 * then creates the simulators, so a run repeats the same draws. Two tests put in a fresh generator
 * of their own and compare whole sequences: one against a mirror generator with the same seed, the
 * other between texts and fixedDice.
 */
#include "core/dice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/random2.h"
#include "platform/base/error.h"

namespace {

class DiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvane::core::resetGlobals();
        corvane::core::simulation().random = std::make_shared<corvane::core::CRandom2>(1234);
        corvane::core::createDiceSimulators();
    }
    void TearDown() override { corvane::core::resetGlobals(); }
};

}  // namespace

TEST_F(DiceTest, RollsCoverExactlyTheRangeOfTheText) {
    struct Case {
        const char* text;
        int lo, hi;
    };
    // "0d6+5" gives 0 and not 5: without dice the bonus is dropped too. The clauses of the last
    // text are ignored, so its range stays 3+2 to 18+2.
    const Case cases[] = {
        {"3d10", 3, 30},   {"2d6-2", 0, 10},  {"2d10+10", 12, 30}, {"-1d6", -6, -1},
        {"2D6+1", 3, 13},  {"2d6+1", 3, 13},  {"0d6+5", 0, 0},     {"", 0, 0},
        {"1d1", 1, 1},     {"3d6+2/min=9/max=11", 5, 20},
    };
    for (const auto& c : cases) {
        // Both start values lie outside every range in the table, so the first roll replaces them.
        int lo = 1 << 30, hi = -(1 << 30);
        // Enough rolls to meet the rarest bound: 3d10 gives 3 once in 1000 rolls on average, so
        // about 20 times here.
        for (int i = 0; i < 20000; ++i) {
            int v = corvane::core::rollDice(c.text);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        EXPECT_EQ(lo, c.lo) << c.text;
        EXPECT_EQ(hi, c.hi) << c.text;
    }
}

TEST_F(DiceTest, ParsesPartsAndClauses) {
    using corvane::core::ParsedDice;
    struct Case {
        const char* text;
        ParsedDice want;
    };
    // In the last text the clause is cut out first, which leaves " 1D8"; the space before the
    // count is then trimmed.
    const Case cases[] = {
        {"3d6+2", {3, 6, 2, 0, 0}},
        {"", {0, 0, 0, 0, 0}},
        {"2d6-2", {2, 6, -2, 0, 0}},
        {"5d40", {5, 40, 0, 0, 0}},
        {"3D33+1", {3, 33, 1, 0, 0}},
        {"2d10+10/min=14/MAX=25", {2, 10, 10, 14, 25}},
        {"/max=7 1d8", {1, 8, 0, 0, 7}},
    };
    for (const auto& c : cases) EXPECT_EQ(corvane::core::parseDice(c.text), c.want) << c.text;
}

TEST_F(DiceTest, MalformedTextsRaiseAnErrorNamingTheText) {
    // Twice each: a text that failed once fails again.
    for (int round = 0; round < 2; ++round) {
        // "d6", "3d" and "3d6+" each leave an empty part. "2.5d6" and "3d6+2 extra" start with
        // digits but have characters left over after the number.
        for (const char* text : {"abc", "3x6", "d6", "3d", "3d6+x", "3d6+", "2.5d6", "3d6+2 extra"}) {
            try {
                corvane::core::rollDice(text);
                ADD_FAILURE() << "no error for " << text;
            } catch (const corvane::Error& e) {
                // The message must quote the text as it was passed in, not the upper-case copy
                // that is parsed.
                EXPECT_NE(std::string(e.what()).find(std::string("\"") + text + "\""), std::string::npos) << e.what();
            }
        }
    }
}

TEST_F(DiceTest, RollsDoNotDisturbTheSharedSimulatorOrCarryState) {
    // Each roll starts from its own text: nothing of an earlier one stays.
    for (int i = 0; i < 100; ++i) {
        ASSERT_GE(corvane::core::rollDice("2d10+10"), 12);
        // Parts left over from the roll before would show here: 2d10+10 never gives less than 12,
        // far above the 2 allowed.
        ASSERT_LE(corvane::core::rollDice("1d2"), 2);
    }
    EXPECT_NE(corvane::core::simulation().sharedSimulator, nullptr);
    // The roller must be an object of its own, apart from the shared simulator.
    EXPECT_NE(corvane::core::simulation().sharedSimulator, corvane::core::simulation().diceRoller);
}

TEST_F(DiceTest, EveryTextRollsItsOwnPartsWhenManyAreRolledInTurn) {
    // More texts than the parsed ones kept up front, some alike but for the
    // last characters, around the length that is kept there: each roll
    // draws the dice of its own text, the first time and again.
    std::vector<std::string> texts = {"1d6+00000000001", "1d6+00000000002", "1d6+000000000001",
                                      "1d6+000000000002", "2D6", "2d6", "-3d4+1", "3d4+1"};
    // These 200 different texts compete for 64 slots of the quick table, so slots are overwritten
    // and the second round meets texts that were pushed out.
    for (int k = 0; k < 200; ++k) {
        texts.push_back(std::to_string(1 + k % 3) + "d" + std::to_string(2 + k) + "+" + std::to_string(k));
    }
    constexpr std::int32_t kSeed = 99;
    corvane::core::simulation().random = std::make_shared<corvane::core::CRandom2>(kSeed);
    corvane::core::createDiceSimulators();
    // Starts from the same seed as the roller's generator and must make the same draws in the same
    // order; one draw too many on either side would upset the later comparisons.
    corvane::core::CRandom2 mirror(kSeed);
    for (int round = 0; round < 2; ++round) {
        for (const std::string& text : texts) {
            const bool negated = text.front() == '-';
            const corvane::core::ParsedDice d = corvane::core::parseDice(negated ? text.substr(1) : text);
            // The sign applies to the whole result, bonus included: for "-3d4+1" with draws 1, 2
            // and 4 the sum is 8 and the roll is -8.
            std::int32_t want = d.bonus;
            for (std::int32_t i = 0; i < d.count; ++i) want += mirror.randomInt(1, d.sides);
            ASSERT_EQ(corvane::core::rollDice(text), negated ? -want : want) << text << " round " << round;
        }
    }
}

TEST_F(DiceTest, FixedDiceRollAsTheirTexts) {
    struct Case {
        const char* text;
        corvane::core::ParsedDice fixed;
    };
    const Case cases[] = {
        {"1d3+1", corvane::core::fixedDice("1d3+1")},     {"2d5+7", corvane::core::fixedDice("2d5+7")},
        {"1d15+12", corvane::core::fixedDice("1d15+12")}, {"2D6", corvane::core::fixedDice("2D6")},
        {"1d6-3", corvane::core::fixedDice("1d6-3")},     {"0d6+5", corvane::core::fixedDice("0d6+5")},
    };
    for (const auto& c : cases) {
        const corvane::core::ParsedDice parsed = corvane::core::parseDice(c.text);
        EXPECT_EQ(c.fixed.count, parsed.count) << c.text;
        EXPECT_EQ(c.fixed.sides, parsed.sides) << c.text;
        EXPECT_EQ(c.fixed.bonus, parsed.bonus) << c.text;
    }
    // The same draws from the same roller state, in turn with texts.
    constexpr std::int32_t kSeed = 7;
    std::vector<std::int32_t> byText, byFixed;
    // Both passes start from the same seed with new simulators, so any difference comes from the
    // way the dice were given.
    for (auto* rolls : {&byText, &byFixed}) {
        corvane::core::simulation().random = std::make_shared<corvane::core::CRandom2>(kSeed);
        corvane::core::createDiceSimulators();
        for (int i = 0; i < 50; ++i) {
            for (const auto& c : cases) {
                rolls->push_back(rolls == &byText ? corvane::core::rollDice(c.text) : corvane::core::rollDice(c.fixed));
                // The extra roll shows whether both forms used up the same number of draws; if
                // not, it would differ even where the results happen to agree.
                rolls->push_back(corvane::core::rollDice("1d100"));
            }
        }
    }
    EXPECT_EQ(byFixed, byText);
}
