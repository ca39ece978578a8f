// The engine's chance tables and lotteries: the shapes the decisions rely on,
// the lotteries' weights over many seeded draws, and what is shared per
// open association.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/dice.h"
#include "core/range_table.h"
#include "core/simulator.h"
#include "platform/xml/document.h"
#include "sim/engine/tests/runs_test_support.h"

namespace corvane::sim::testing {
namespace {

using EngineTablesTest = EngineRunsTest;

// The mean of a send-dice text (0 for an empty one).
double diceMean(const std::string& text) {
    // An empty text is a real entry, as for speed 3 against arm 3, and counts as no change.
    if (text.empty()) return 0;
    // The leading minus covers the whole expression, bonus included: "-2d10+5" is parsed as
    // 2d10+5, mean 16, and returned as -16. Negating only the dice would give -6, above the -11 of
    // "-2d10", and the order checked below would break.
    const bool negated = text.front() == '-';
    const auto d = core::parseDice(negated ? text.substr(1) : text);
    // One die averages (sides + 1) / 2, so 1d15+3 gives 8 + 3 = 11. Dividing by 2.0 keeps the half
    // of 1d10's 5.5.
    const double mean = d.count * (d.sides + 1) / 2.0 + d.bonus;
    return negated ? -mean : mean;
}

// Safe and go chances fall as the arm gets stronger and rise with speed;
// so does what the send dice add.
TEST_F(EngineTablesTest, ChancesFallWithTheArmAndRiseWithSpeed) {
    TestGame& g = *game;
    struct Table {
        const char* name;
        const CGameSimulator::ChanceBySpeedArm* cells;
        std::int32_t fromSpeed;
    };
    // The safe tables are filled from speed class 2 only, the tag-up tables from class 1, so
    // fromSpeed names the first row that holds values.
    const Table tables[] = {
        {"safe at third, left", &g.malSafeAtThirdOnSingle[7], 2},
        {"safe at third, centre", &g.malSafeAtThirdOnSingle[8], 2},
        {"safe at third, right", &g.malSafeAtThirdOnSingle[9], 2},
        {"safe at home on a single", &g.malSafeAtHomeOnSingle, 2},
        {"safe at home on a double", &g.malSafeAtHomeOnDouble, 2},
        {"tag first to second", &g.malTagFirstToSecond, 1},
        {"tag second to third", &g.malTagSecondToThird, 1},
        {"tag third to home", &g.malTagThirdToHome, 1},
        {"tag beats the throw", &g.malTagThrowBeaten, 1},
    };
    for (const auto& t : tables) {
        SCOPED_TRACE(t.name);
        const auto& c = *t.cells;
        for (std::size_t s = static_cast<std::size_t>(t.fromSpeed); s <= 5; ++s) {
            for (std::size_t a = 1; a <= 5; ++a) {
                EXPECT_GE(c[s][a], 0);
                EXPECT_LE(c[s][a], 1000);
                // Column 0 is no arm class, so arm 1 has no neighbour to compare with. Equal cells
                // pass, which the all-zero rows of the first-to-second table need.
                if (a > 1) {
                    EXPECT_LE(c[s][a], c[s][a - 1]) << "speed " << s << " arm " << a;
                }
                if (s > static_cast<std::size_t>(t.fromSpeed)) {
                    EXPECT_GE(c[s][a], c[s - 1][a]) << "speed " << s << " arm " << a;
                }
            }
        }
    }
    // Runners of speed 1 and 2 never tag up from first.
    for (std::size_t s = 1; s <= 2; ++s) {
        // The loop above would accept any flat row here; this pins the two rows to exactly 0.
        for (std::size_t a = 1; a <= 5; ++a) EXPECT_EQ(g.malTagFirstToSecond[s][a], 0);
    }
    for (std::size_t s = 2; s <= 5; ++s) {
        for (std::size_t a = 1; a <= 5; ++a) {
            SCOPED_TRACE("send dice " + std::to_string(s) + "/" + std::to_string(a));
            if (a > 1) {
                // For speed 2 the means run -11, -16, -26, -36, -46; for speed 4 they run 15.5,
                // 11, 5.5, 3, 0.
                EXPECT_LE(diceMean(g.masSendDice[s][a]), diceMean(g.masSendDice[s][a - 1]));
            }
            if (s > 2) {
                // Against arm 3, speeds 2 to 5 give -26, 0, 5.5 and 11.
                EXPECT_GE(diceMean(g.masSendDice[s][a]), diceMean(g.masSendDice[s - 1][a]));
            }
        }
    }
}

TEST_F(EngineTablesTest, InfieldersNeverSendTheRunnerFromSecondWithFewerThanTwoOuts) {
    for (std::size_t f = 5; f <= 6; ++f) {
        // The last index is the number of outs, so only column 2 may hold a chance for fielders 5
        // and 6.
        EXPECT_EQ(game->malSendSecondToHomeOnSingle[f][0], 0);
        EXPECT_EQ(game->malSendSecondToHomeOnSingle[f][1], 0);
        EXPECT_GT(game->malSendSecondToHomeOnSingle[f][2], 0);
    }
    // Every bases-loaded grounder row is a whole lottery.
    for (std::size_t f = 1; f <= 6; ++f) {
        std::int32_t sum = 0;
        // Outcomes are 1-based. Fielder 5's row adds up as 7 + 37 + 16 + 40 = 100, so changing one
        // weight means balancing another.
        for (std::size_t o = 1; o <= 4; ++o) sum += game->malBasesLoadedGrounder[f][o];
        EXPECT_EQ(sum, 100) << "fielder " << f;
    }
    // The shares of equal speed and arm classes cancel, as 0.25 and -0.25 do for class 1. In class
    // 3 this compares 0 with -0, which count as equal.
    for (std::size_t c = 1; c <= 5; ++c) EXPECT_DOUBLE_EQ(game->madSpeedShare[c], -game->madArmShare[c]);
}

// Draw counts against the weights of the lottery.
void expectWeights(core::CSimulator& lottery, const std::map<std::string, std::int32_t>& weights,
                   const std::string& name) {
    constexpr std::int32_t kDraws = 20000;
    std::int32_t total = 0;
    // Weights are relative and need not add up to 100: the ball locations total 71.
    for (const auto& [value, weight] : weights) total += weight;
    std::map<std::string, std::int32_t> seen;
    // Values are counted by their text, so the integer lines of the tired pitcher's lottery match
    // the keys "1" to "4".
    for (std::int32_t i = 0; i < kDraws; ++i) ++seen[lottery.draw().toText()];
    // This has to precede the loop below, where seen[value] would insert a missing value and hide
    // it.
    EXPECT_EQ(seen.size(), weights.size()) << name;
    for (const auto& [value, weight] : weights) {
        const double p = static_cast<double>(weight) / total;
        // Standard deviation of a binomial count. "Very High" has p = 1/71, so about 282 draws are
        // expected with a deviation near 16.7, and the 4.5 deviations allowed give a margin of
        // about 75.
        const double sd = std::sqrt(kDraws * p * (1 - p));
        EXPECT_NEAR(seen[value], kDraws * p, 4.5 * sd) << name << ": " << value;
    }
}

TEST_F(EngineTablesTest, LotteriesDrawByTheirWeights) {
    expectWeights(*game->moSimBallLocation,
                  {{"Low", 10},
                   {"Inside", 10},
                   {"High", 10},
                   {"Outside", 10},
                   {"In the dirt", 5},
                   {"Very High", 1},
                   {"Low and Inside", 5},
                   {"Just Outside", 5},
                   {"Up and In", 5},
                   {"Low and Outside", 5},
                   {"High and Outside", 5}},
                  "ball location");
    expectWeights(*game->moSimLookingDesc,
                  {{"On the corner", 10},
                   {"Caught the corner", 10},
                   {"At the knees", 10},
                   {"At the letters", 5},
                   {"Down the Middle", 5}},
                  "called strike");
    expectWeights(*game->moPitcherRed, {{"1", 70}, {"2", 20}, {"3", 2}, {"4", 8}}, "tired pitcher");
}

TEST_F(EngineTablesTest, LotteriesAndTagUpTableAreSharedWhileTheAssociationIsOpen) {
    auto settings = std::make_shared<corvane::xml::Document>();
    ASSERT_TRUE(settings->loadFile((std::filesystem::path(CORVANE_TEST_APP_DIR) / "xml" / "corvane.xml").string()));
    core::settings().engineSettings = settings;
    // Starting from a new cache makes the first game build the shared objects and the second find
    // them.
    core::createAssocCache();
    auto first = std::make_unique<TestGame>();
    auto second = std::make_unique<TestGame>();
    // These compare pointers: both games must hold the very same object, not just equal contents.
    EXPECT_EQ(first->moSimBallLocation, second->moSimBallLocation);
    EXPECT_EQ(first->moSimLookingDesc, second->moSimLookingDesc);
    EXPECT_EQ(first->moPitcherRed, second->moPitcherRed);
    // Two null pointers would also compare equal, so the table must exist before the comparison
    // means anything.
    ASSERT_TRUE(first->moTagupLocationModifier);
    EXPECT_EQ(first->moTagupLocationModifier, second->moTagupLocationModifier);
    // The keys are spelled out because the engine's constants are local to its source file; a key
    // renamed there must change here too.
    for (const char* key : {"CGameSimulator:moSimBallLocation", "CGameSimulator:moPitcherRed",
                            "CGameSimulator:moSimLookingDesc", "CGameSimulator:TAGUP_LOCATION_MODIFIER"}) {
        EXPECT_TRUE(core::session().assocCache->exists(key)) << key;
    }

    // The shipped factors: one line per outfielder, three factors each.
    const auto& tagups = *first->moTagupLocationModifier;
    for (std::int32_t f = 7; f <= 9; ++f) {
        SCOPED_TRACE(f);
        std::stringstream text(tagups.LookupValue(f).toText());
        std::vector<double> factors;
        // The factors are separated by slashes. An empty or non-numeric part makes stod throw,
        // which fails the test.
        for (std::string part; std::getline(text, part, '/');) factors.push_back(std::stod(part));
        ASSERT_EQ(factors.size(), 3u);
        for (double x : factors) {
            EXPECT_GT(x, 0.5);
            EXPECT_LT(x, 1.5);
        }
    }
    // Position 6 lies just below the outfielders, and the lookup must return empty there rather
    // than the nearest line.
    EXPECT_TRUE(tagups.LookupValue(6).isEmpty());

    // A newly opened association builds its own.
    core::createAssocCache();
    TestGame third;
    // The first game still holds its lottery and table, so their addresses cannot be reused and a
    // differing pointer proves a new object.
    EXPECT_NE(third.moSimBallLocation, first->moSimBallLocation);
    EXPECT_NE(third.moTagupLocationModifier, first->moTagupLocationModifier);
}

}  // namespace
}  // namespace corvane::sim::testing
