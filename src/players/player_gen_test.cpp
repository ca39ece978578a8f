/*
 * Drives CPlayerGen through table loading, whole players, single rating steps and the import
 * helpers, and judges the results by exact value, by range or by frequency. Construction reads the
 * settings and the reference database, so a test that needs other sources puts them in place
 * before it builds its generator. Tests that compare two runs reseed the shared randomSource()
 * with the same number, which makes both runs consume the same draws and leaves the input under
 * test as the only difference. The services object stands in for league creation: it supplies
 * names and home regions and records how it was called.
 */
#include "players/player_gen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/random2.h"
#include "core/range_table.h"
#include "core/world_info_types.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "players/tests/players_test_support.h"

namespace corvane::players {
namespace {

using corvane::core::randomSource;
using records::CPlayer;
using testing::PlayerGenTest;
using Tables = GenerationTables;

// With every die showing 1 the total is count plus bonus: 2d10+30 gives 32. The minimum and
// maximum that the dice may also carry are not applied here or in highest.
std::int32_t lowest(const core::ParsedDice& d) { return d.count + d.bonus; }
// 2d10+30 gives 2 * 10 + 30 = 50.
std::int32_t highest(const core::ParsedDice& d) { return d.count * d.sides + d.bonus; }

// Every split value of the lines the player has (2 or 4).
std::vector<std::int32_t> splitValues(const CPlayer& p) {
    std::vector<std::int32_t> v;
    const int lines = p.PrimaryPos() == 1 ? 4 : 2;
    for (int s = 1; s <= lines; ++s) {
        for (auto x : {p.Hits(s), p.Doubles(s), p.Triples(s), p.HR(s), p.BB(s), p.K(s), p.SH(s), p.SF(s)}) v.push_back(x);
    }
    return v;
}

// A player ready for the rating steps.
CPlayer shell(std::int32_t pos, std::int32_t bats, std::int32_t throws, std::int32_t age) {
    // Sets just what the rating steps are told about the man himself; pitcher class, scrub level
    // and completed seasons are passed to rollRatings separately.
    CPlayer p;
    p.setPrimaryPos(pos);
    p.setBats(bats);
    p.setThrows(throws);
    p.setAge(age);
    return p;
}

// ---- The shipped tables ----

TEST_F(PlayerGenTest, ShippedTablesHoldSoundDice) {
    CPlayerGen gen;
    ASSERT_TRUE(gen.isLoaded());
    const Tables& t = gen.tables();

    // The nine shares must fill 100, because whatever is missing falls to position 9 and would
    // make right fielders too frequent.
    double positions = 0;
    for (int p = 1; p <= 9; ++p) {
        EXPECT_GT(t.positionPercent[p], 0) << p;
        positions += t.positionPercent[p];
    }
    EXPECT_NEAR(positions, 100, 0.01);

    for (int p = 1; p <= 9; ++p) {
        SCOPED_TRACE("position " + std::to_string(p));
        // The chances are doubles and may carry fractions, so the sum is compared with a tolerance
        // and not exactly.
        double hands = 0;
        for (int c = 1; c <= 6; ++c) hands += t.handChance[p][c];
        EXPECT_NEAR(hands, 100, 0.01);
        // Seeds: rows 1 to 9 by position, row 10 how pitchers pitch.
        for (int row : {p, p == 1 ? 10 : p}) {
            // Position 1 checks two rows, 1 for his batting and 10 for his pitching. For the other
            // positions the list names the same row twice, which merely repeats the checks.
            for (int col = 1; col <= 9; ++col) {
                const auto& d = t.battingSeeds[row][col];
                EXPECT_GE(d.count, 1) << row << "/" << col;
                EXPECT_GE(d.sides, 2) << row << "/" << col;
                // Only the highest total has to reach 1. A negative bonus may push low rolls to 0
                // or below.
                EXPECT_GE(highest(d), 1) << row << "/" << col;
            }
        }
        // Subjective dice reach above their minimum of 30 and stay on the
        // 1..100 scale (durability is held to 70..100 after the roll).
        for (int cls = 1; cls <= 3; ++cls) {
            // Strictly above 30: dice that could not pass the minimum would give every player the
            // same rating after it is applied.
            EXPECT_GT(highest(t.speedDice[p][cls]), CPlayerGen::kSubjectiveMinimum) << cls;
            EXPECT_LE(highest(t.speedDice[p][cls]), 100) << cls;
        }
        for (const auto* d : {&t.armDice[p], &t.rangeDice[p], &t.handsDice[p]}) {
            EXPECT_GT(highest(*d), CPlayerGen::kSubjectiveMinimum);
            EXPECT_LE(highest(*d), 100);
        }
        // Unlike the other dice these have no upper check; they only need to be able to reach 70,
        // or every player would end on the floor.
        EXPECT_GE(highest(t.durabilityDice[p]), CPlayerGen::kMinimumDurability);

        // Sixteen heights, each with weights to draw from.
        std::int32_t weight = 0;
        for (int slot = 1; slot <= 16; ++slot) {
            const auto& s = t.heightSlots[p][slot];
            EXPECT_FALSE(s.height.empty()) << slot;
            // A single slot may weigh 0 and is then never drawn; only the sum over the sixteen has
            // to be positive, or there would be nothing to draw from.
            weight += s.weight;
            // The minimum is taken over all weight ranges of the height, so one range with its
            // maximum below its minimum is enough to turn the second column negative. A count of 0
            // means a height that no weight can be rolled for.
            auto rows = core::session().tablesDb->OpenRecordset(
                "SELECT COUNT(*), MIN(WeightRollMax - WeightRollMin) FROM WeightRollsByHeight WHERE Height = ?",
                dao::dbOpenSnapshot, 0, {s.height});
            EXPECT_GT(rows->getValue(0).toLong(), 0) << s.height;
            EXPECT_GE(rows->getValue(1).toLong(), 0) << s.height;
        }
        EXPECT_GT(weight, 0);

        // Ratings at other positions: full at his own, a pitcher 10 in the
        // field, everyone else somewhere on the 1..100 scale.
        for (int q = 1; q <= 9; ++q) {
            const auto& text = t.positionChangeDice[p][q];
            const auto d = core::parseDice(text);
            if (q == p) {
                // A one-sided die always shows 1, so this text always totals 100, and the
                // pitcher's 1d1+9 below always totals 10.
                EXPECT_EQ(text, "1d1+99");
            } else if (p == 1) {
                EXPECT_EQ(text, "1d1+9");
            } else {
                EXPECT_GE(lowest(d), 1) << q << " " << text;
                EXPECT_LE(highest(d), 100) << q << " " << text;
            }
        }
        // Pitchers are left out because they get no secondary position. For the others the eight
        // chances are whole numbers and must make exactly 100, with nothing on the primary
        // position itself.
        if (p >= 2) {
            EXPECT_GE(t.secondaryBaseChance[p], 0);
            EXPECT_LE(t.secondaryBaseChance[p], 100);
            std::int32_t chances = 0;
            for (int s = 2; s <= 9; ++s) chances += t.secondaryChance[p][s];
            EXPECT_EQ(chances, 100);
            EXPECT_EQ(t.secondaryChance[p][p], 0);
        }
    }

    // Pitch-count stamina, and the hold rating drawn under the stamina's
    // limits: those limits must not lift it off its own scale.
    for (int cls = 1; cls <= 3; ++cls) {
        const auto& d = t.enduranceDice[cls];
        EXPECT_GE(d.count, 1) << cls;
        EXPECT_LE(d.minimum, CPlayerGen::kSubjectiveMinimum) << cls;
        EXPECT_TRUE(d.maximum == 0 || d.maximum >= 100) << cls;
    }
    EXPECT_GE(lowest(t.holdRunnersDice), 1);
    EXPECT_LE(highest(t.holdRunnersDice), 100);

    // Every roll of 1 to 100 has a pitcher class.
    corvane::core::CXMLRangeTable classes;
    classes.init("PLAYER_GENERATION/ADJUSTMENTS/PITCHER_CLASS_DISTRIBUTION");
    std::set<std::int32_t> seen;
    for (int r = 1; r <= 100; ++r) {
        const auto v = classes.LookupValue(r);
        // ASSERT ends the test at the first gap in the table, before the empty value is converted
        // to a number.
        ASSERT_FALSE(v.isEmpty()) << r;
        seen.insert(v.toLong());
    }
    // Equality of the sets proves both halves: no class is unreachable, and no roll leads to a
    // class outside 1 to 3.
    EXPECT_EQ(seen, (std::set<std::int32_t>{1, 2, 3}));
}

TEST_F(PlayerGenTest, HeightSlotsHoldTheirPositionsRecords) {
    CPlayerGen gen;
    for (int p = 1; p <= 9; ++p) {
        // Multisets compare the records whatever slot they were loaded into, and still count a
        // pair of height and weight that occurs twice.
        std::multiset<std::pair<std::string, std::int32_t>> expected, loaded;
        auto rs = core::session().tablesDb->OpenRecordset(
            "SELECT Height, Value FROM HeightRollsByPos WHERE Position = ?", dao::dbOpenSnapshot, 0, {p});
        for (; !rs->IsEOF(); rs->MoveNext()) expected.insert({rs->getValue(0).toText(), rs->getValue(1).toLong()});
        // All sixteen slots go in, also unfilled ones. A position with fewer records would add
        // pairs of empty height and weight 0 and fail the comparison.
        for (int slot = 1; slot <= 16; ++slot) {
            const auto& s = gen.tables().heightSlots[p][slot];
            loaded.insert({s.height, s.weight});
        }
        EXPECT_EQ(loaded, expected) << p;
    }
}

// ---- Loading ----

// Settings with hand chances for position 1 only and nothing else of the
// generation nodes.
constexpr const char* kSparseSettings =
    "<CORVANE><BATS_THROWS_GENERATION><BATS_THROWS><PROBABILITIES>"
    "<PROBABILITY Type=\"2\" Chance=\"60\"/><PROBABILITY Type=\"3\" Chance=\"40.5 percent\"/>"
    "</PROBABILITIES></BATS_THROWS></BATS_THROWS_GENERATION></CORVANE>";

TEST_F(PlayerGenTest, MissingSettingsLeaveZerosAndEmptyDice) {
    // Has to come before the constructor, which reads the settings once.
    useSettings(kSparseSettings);
    CPlayerGen gen;
    const Tables& t = gen.tables();
    // The settings text names no position, yet its chances land at position 1; positions 2 to 9
    // have no element of their own and keep 0.
    EXPECT_EQ(t.handChance[1][2], 60);
    EXPECT_EQ(t.handChance[1][3], 40.5);  // the number at the start of the text
    for (int c : {1, 4, 5, 6}) EXPECT_EQ(t.handChance[1][c], 0) << c;
    for (int p = 2; p <= 9; ++p) {
        for (int c = 1; c <= 6; ++c) EXPECT_EQ(t.handChance[p][c], 0) << p << "/" << c;
        EXPECT_EQ(t.secondaryBaseChance[p], 0);
        EXPECT_EQ(t.positionChangeDice[p][1], "");
        // The rating at a player's own position does not depend on the settings: its dice text is
        // there even when the node is absent.
        EXPECT_EQ(t.positionChangeDice[p][p], "1d1+99");
    }
    EXPECT_EQ(t.enduranceDice[1], core::ParsedDice{});
    // The reference tables are still read.
    EXPECT_GE(t.battingSeeds[10][1].count, 1);
    // An empty dice text rolls 0 at a position nobody described.
    EXPECT_EQ(gen.rollPositionChangeRating(3, 1), 0);
}

TEST_F(PlayerGenTest, ChancesAreReadWithTheProgramsDecimalSeparator) {
    // The separator must be in place when the chances are read. With a comma, "59,75" becomes
    // 59.75, a value a double holds exactly, so the test can compare for equality.
    core::settings().decimalSeparator = ',';
    useSettings("<CORVANE><BATS_THROWS_GENERATION><BATS_THROWS><PROBABILITIES>"
                "<PROBABILITY Type=\"2\" Chance=\"59,75\"/></PROBABILITIES></BATS_THROWS></BATS_THROWS_GENERATION>"
                "</CORVANE>");
    CPlayerGen gen;
    EXPECT_EQ(gen.tables().handChance[1][2], 59.75);
}

TEST_F(PlayerGenTest, BrokenSourcesAreErrors) {
    const struct {
        const char* settings;
        const char* what;
    } cases[] = {
        {"<CORVANE><BATS_THROWS_GENERATION><BATS_THROWS><PROBABILITIES><PROBABILITY Type=\"2\"/>"
         "</PROBABILITIES></BATS_THROWS></BATS_THROWS_GENERATION></CORVANE>",
         "a chance without Chance"},
        {"<CORVANE><BATS_THROWS_GENERATION><BATS_THROWS><PROBABILITIES><PROBABILITY Type=\"7\" Chance=\"5\"/>"
         "</PROBABILITIES></BATS_THROWS></BATS_THROWS_GENERATION></CORVANE>",
         "a seventh hand combination"},
        {"<CORVANE><SECONDARY_POS_CHANCE><POS PriPos=\"12\" BaseChance=\"5\"/></SECONDARY_POS_CHANCE></CORVANE>",
         "a secondary chance of position 12"},
    };
    // A nonzero error number is enough here; which one is not fixed. The failure has to come out
    // of the constructor, so no half-loaded generator reaches a caller.
    for (const auto& c : cases) {
        useSettings(c.settings);
        EXPECT_NE(corvane::test::errorOf([] { CPlayerGen gen; }), 0) << c.what;
    }
    // Back to settings that are known to load, so that the error below can only come from the
    // absent database.
    useSettings(kSparseSettings);
    core::session().tablesDb.reset();
    EXPECT_NE(corvane::test::errorOf([] { CPlayerGen gen; }), 0) << "no reference database";
}

TEST_F(PlayerGenTest, EachInstanceReadsItsSourcesOnce) {
    CPlayerGen first;
    const double shipped = first.tables().handChance[1][2];
    // The shipped chance must differ from the 60 of the sparse settings, otherwise the comparisons
    // below could not tell a reread from a kept table.
    ASSERT_NE(shipped, 60);
    useSettings(kSparseSettings);
    // Both calls find the tables loaded and do nothing, although the settings have changed in
    // between. Only the second instance sees the new ones.
    first.loadGenerationTables();
    first.ensureTablesLoaded();
    EXPECT_EQ(first.tables().handChance[1][2], shipped);
    CPlayerGen second;
    EXPECT_EQ(second.tables().handChance[1][2], 60);
}

TEST_F(PlayerGenTest, PositionShortfallFallsToTheLastPosition) {
    // A copy of the reference database whose percentages add up to 85.
    const auto copy = folder_.path() / "tables.dat";
    // The percentages are changed in a copy in the test's own folder, which leaves the shipped
    // database as it is for the other tests.
    std::filesystem::copy_file(appFile("tables.dat"), copy);
    {
        auto db = dao::openDatabase(copy.string());
        db->Execute("UPDATE posGeneration SET PctP = 10, PctC = 10, Pct1B = 10, Pct2B = 10, Pct3B = 10, "
                    "PctSS = 10, PctLF = 10, PctCF = 10, PctRF = 5");
        // Closed before the session opens the same file, so the generator reads the updated row
        // through a connection of its own.
        db->Close();
    }
    core::session().tablesDb = dao::openDatabase(copy.string());
    CPlayerGen gen;
    std::map<std::int32_t, int> drawn;
    constexpr int kPlayers = 3000;
    for (int i = 0; i < kPlayers; ++i) ++drawn[gen.generatePlayer(services, "1d4+25", 0, 0).PrimaryPos()];
    // Position 9 has 5 percent of its own and takes the missing 15, so 20 percent are expected.
    // Over 3000 players the standard deviation is about 0.0073 here and 0.0055 for a share of 10
    // percent, which puts both tolerances beyond three deviations.
    EXPECT_NEAR(drawn[9] / double(kPlayers), 0.20, 0.025);
    for (int p = 1; p <= 8; ++p) EXPECT_NEAR(drawn[p] / double(kPlayers), 0.10, 0.02) << p;
}

// ---- One player ----

TEST_F(PlayerGenTest, ForcedPitcherIsCompletePitcher) {
    CPlayerGen gen;
    // Forced position 1, so no position is drawn, and scrub level 0.
    const CPlayer p = gen.generatePlayer(services, "1d4+25", 1, 0);
    EXPECT_EQ(services.lastKind, namePlayer);
    EXPECT_EQ(p.FirstName(), "Given1");
    EXPECT_EQ(p.LastName(), "Family1");
    EXPECT_EQ(p.HomeRegion(), 1);
    EXPECT_EQ(p.PrimaryPos(), 1);
    EXPECT_GE(p.PitcherClass(), 1);
    EXPECT_LE(p.PitcherClass(), 3);
    EXPECT_EQ(p.SecondaryPos(), 0);
    EXPECT_EQ(p.PosReduction(1), 100);
    for (int q = 2; q <= 9; ++q) EXPECT_EQ(p.PosReduction(q), 10) << q;
    // Two passes: his batting and what he allows; a pitcher allows far more
    // hits than he gets.
    for (auto v : splitValues(p)) EXPECT_GE(v, 1);
    EXPECT_GT(p.Hits(3) + p.Hits(4), p.Hits(1) + p.Hits(2));
    EXPECT_GE(p.Pitches(), 1);
    // A new pitcher starts fully rested: his available pitches equal his stamina.
    EXPECT_EQ(p.AvailPitches(), p.Pitches());
    EXPECT_GE(p.HoldRating(), 1);
}

TEST_F(PlayerGenTest, RollAgeHasAFloorOf17) {
    CPlayerGen gen;
    const struct {
        const char* dice;
        std::int32_t age;
    } cases[] = {{"1d1+14", 17}, {"1d1+15", 17}, {"1d1+16", 17}, {"1d1+17", 18}, {"1d1+29", 30}};
    // 1d1 always shows 1, so the ages are exact: 1d1+14 makes 15 and is raised to 17, 1d1+16 makes
    // 17 and stays, 1d1+17 makes 18.
    for (const auto& c : cases) EXPECT_EQ(gen.rollAge(c.dice), c.age) << c.dice;
}

TEST_F(PlayerGenTest, ShortRelieversOnlyWhenTheAssociationUsesClosers) {
    for (bool closers : {false, true}) {
        // Set before the generator is built, so one setting holds for the whole batch.
        setWorld(corvane::core::winCloser, closers);
        CPlayerGen gen;
        std::map<std::int32_t, int> classes;
        for (int i = 0; i < 600; ++i) ++classes[gen.generatePlayer(services, "1d4+25", 1, 0).PitcherClass()];
        EXPECT_EQ(classes[3] > 0, closers);
        EXPECT_GT(classes[1], 150);
        // The same lower limits serve both runs. Without closers a rolled class 3 turns into 2, so
        // class 2 can only grow and class 1 is untouched.
        EXPECT_GT(classes[2], 250);
        // The sum shows that no pitcher got a class outside 1 to 3.
        EXPECT_EQ(classes[1] + classes[2] + classes[3], 600);
    }
}

TEST_F(PlayerGenTest, LeftArmsNeitherCatchNorPlayTheLeftInfield) {
    CPlayerGen gen;
    int leftArms = 0, leftWithSecondary = 0;
    for (int i = 0; i < 2000; ++i) {
        // Cycles through the forced positions 2 to 9, 250 players each.
        const CPlayer p = gen.generatePlayer(services, "1d4+25", 2 + i % 8, 0);
        if (p.PrimaryPos() == 2 || p.PrimaryPos() == 4 || p.PrimaryPos() == 5 || p.PrimaryPos() == 6) {
            EXPECT_EQ(p.Throws(), 2) << p.PrimaryPos();
        }
        EXPECT_NE(p.SecondaryPos(), p.PrimaryPos());
        if (p.Throws() != 1) continue;
        ++leftArms;
        if (p.SecondaryPos() != 0) ++leftWithSecondary;
        // A left-handed thrower can have only 3, 7, 8 or 9 as secondary position; the same four
        // positions are barred to him as primary ones.
        for (int barred : {2, 4, 5, 6}) EXPECT_NE(p.SecondaryPos(), barred);
    }
    // Without enough left-handed throwers, and enough of them with a secondary position, the
    // checks in the loop would pass without having tested anything.
    EXPECT_GT(leftArms, 100);
    EXPECT_GT(leftWithSecondary, 10);
}

TEST_F(PlayerGenTest, HandCombinationsMapToBatsAndThrows) {
    const struct {
        std::int32_t combo, bats, throws;
    } cases[] = {{1, 2, 1}, {2, 2, 2}, {3, 1, 1}, {4, 1, 2}, {5, 5, 1}, {6, 5, 2}, {0, 7, 7}, {7, 7, 7}};
    // Bats is 1 left, 2 right, 5 switch; Throws is 1 left, 2 right. Both fields start at 7, which
    // no combination sets, so combinations 0 and 7 show that an unknown value writes nothing.
    for (const auto& c : cases) {
        CPlayer p;
        p.setBats(7);
        p.setThrows(7);
        CPlayerGen::setHands(p, c.combo);
        EXPECT_EQ(p.Bats(), c.bats) << c.combo;
        EXPECT_EQ(p.Throws(), c.throws) << c.combo;
    }
}

TEST_F(PlayerGenTest, MainSplitIsTheStrongerOneAtThePlate) {
    // The other split is weaker at the plate: fewer hits, more strikeouts.
    // A pitcher's main split is by his arm; he allows fewer hits on the
    // other one.
    const struct {
        std::int32_t pos, bats, throws;
        // Batting main splits are 1 or 2, pitching ones 3 or 4; 0 marks a fielder and skips the
        // pitching checks. The first two cases are switch hitters, whose main split follows the
        // throwing arm: left gives 2, right gives 1. For the others it follows the batting side.
        int battingMain, pitchingMain;
    } cases[] = {
        {7, 5, 1, 2, 0}, {7, 5, 2, 1, 0}, {7, 1, 1, 2, 0}, {7, 1, 2, 2, 0},
        {7, 2, 2, 1, 0}, {7, 2, 1, 1, 0}, {1, 2, 2, 1, 3}, {1, 1, 1, 2, 4},
    };
    CPlayerGen gen;
    for (const auto& c : cases) {
        for (int round = 0; round < 5; ++round) {
            CPlayer p = shell(c.pos, c.bats, c.throws, 30);
            // Age 30 and 4 completed seasons keep the youth reduction and the adjustments for
            // young associations out, so only the platoon factor separates the splits.
            gen.rollRatings(p, 0, 1, 4);
            // 3 - main swaps 1 and 2.
            const int main = c.battingMain, other = 3 - main;
            EXPECT_GT(p.Hits(main), p.Hits(other)) << c.bats << "/" << c.throws;
            EXPECT_LT(p.K(main), p.K(other)) << c.bats << "/" << c.throws;
            if (c.pitchingMain) {
                const int po = c.pitchingMain == 3 ? 4 : 3;
                EXPECT_GT(p.Hits(c.pitchingMain), p.Hits(po));
                EXPECT_LT(p.K(c.pitchingMain), p.K(po));
            }
        }
    }
}

TEST_F(PlayerGenTest, YoungAssociationsRaiseWalksAndCutStrikeouts) {
    CPlayerGen gen;
    std::map<std::int32_t, CPlayer> by;
    for (std::int32_t seasons : {0, 3, 4, 9}) {
        // Reseeding for every season count gives the same raw line each time. This relies on the
        // season count not changing how many draws are made before the main split is set.
        randomSource().seed(kSeed);
        CPlayer p = shell(7, 2, 2, 30);  // main split 1
        gen.rollRatings(p, 0, 0, seasons);
        by[seasons] = p;
    }
    const CPlayer& rolled = by[4];
    EXPECT_EQ(by[9].BB(1), rolled.BB(1));
    // After three seasons only the walks are raised, after none the strikeouts are cut as well:
    // 100 walks become 106 and 100 strikeouts become 86. From four seasons on the roll stands. The
    // expected value must round half to even as the generator does.
    EXPECT_EQ(by[3].BB(1), corvane::roundHalfEvenInt(rolled.BB(1) * 1.06));
    EXPECT_EQ(by[3].K(1), rolled.K(1));
    EXPECT_EQ(by[0].BB(1), by[3].BB(1));
    EXPECT_EQ(by[0].K(1), corvane::roundHalfEvenInt(rolled.K(1) * 0.86));
    // The other split follows the raised or cut values.
    EXPECT_NEAR(by[0].BB(2), rolled.BB(2) * by[0].BB(1) / double(rolled.BB(1)), 1.01);
    // The other split is derived from the adjusted main split and both are rounded, so the ratio
    // can only be matched to about one unit.
    EXPECT_NEAR(by[0].K(2), rolled.K(2) * by[0].K(1) / double(rolled.K(1)), 1.01);
    EXPECT_EQ(by[0].Hits(1), rolled.Hits(1));
}

TEST_F(PlayerGenTest, YouthReductionByAge) {
    // The same draws for a grown player and a young one: the young one's
    // main split is his reduced line.
    const struct {
        std::int32_t pos, age;
        // Bounds of young divided by grown. At 17, 2d10+30 runs from 32 to 50, so F lies between
        // 0.50 and 0.68; singles are scaled by F and strikeouts raised to 2 - F, 1.32 to 1.50. For
        // a pitcher at the plate the directions are swapped: 2d7+20 runs from 22 to 34, giving
        // singles 1.22 to 1.34 and strikeouts 0.66 to 0.78.
        double singlesLow, singlesHigh, strikeoutsLow, strikeoutsHigh;
    } cases[] = {
        {7, 17, 0.50, 0.68, 1.32, 1.50},  // 2d10+30
        {7, 21, 0.70, 0.80, 1.20, 1.30},  // 2d6+18
        {7, 25, 1.00, 1.00, 1.00, 1.00},
        {1, 20, 1.22, 1.34, 0.66, 0.78},  // a pitcher batting: 2d7+20, the other way round
    };
    CPlayerGen gen;
    for (const auto& c : cases) {
        for (int round = 0; round < 20; ++round) {
            randomSource().seed(kSeed + round);
            // At 26 the factor is 1, so this line is the unreduced roll that the young player's
            // line is measured against.
            CPlayer grown = shell(c.pos, 2, 2, 26);
            gen.rollRatings(grown, 0, 1, 4);
            randomSource().seed(kSeed + round);
            CPlayer young = shell(c.pos, 2, 2, c.age);
            gen.rollRatings(young, 0, 1, 4);
            const double singles = young.Hits(1) / double(grown.Hits(1));
            const double strikeouts = young.K(1) / double(grown.K(1));
            // A count is off by less than one unit through rounding, which shifts the ratio by up
            // to 1 / count. With 100 hits and 50 strikeouts the slack is 0.03, used for both
            // ratios.
            const double slack = 1.0 / grown.Hits(1) + 1.0 / grown.K(1);
            EXPECT_GE(singles, c.singlesLow - slack) << c.age;
            EXPECT_LE(singles, c.singlesHigh + slack) << c.age;
            EXPECT_GE(strikeouts, c.strikeoutsLow - slack) << c.age;
            EXPECT_LE(strikeouts, c.strikeoutsHigh + slack) << c.age;
        }
    }
}

TEST_F(PlayerGenTest, ReductionFactorsAndDirections) {
    const struct {
        std::int32_t direction, value;
        double factor;
        std::int32_t result;
    } cases[] = {
        {1, 50, 0.6, 70}, {2, 50, 0.6, 30}, {1, 50, 1, 50}, {2, 50, 1, 50},
        {2, 5, 0.5, 2},    // 2.5 rounds to the even neighbour
        {2, 7, 0.5, 4},    // 3.5 too
        {2, 50, -0.05, -2},  // a super-scrub's factor below 0
    };
    for (const auto& c : cases) {
        // With 50 and 0.6, direction 1 adds the share 0.4 and gives 70, direction 2 keeps 0.6 and
        // gives 30. A factor of 1 leaves the value alone in both directions.
        EXPECT_EQ(CPlayerGen::applyReduction(c.direction, c.value, c.factor), c.result)
            << c.direction << " " << c.value << " " << c.factor;
    }
    CPlayer p;
    // applyReduction does not limit its result; the floor of 1 comes from the player's setter,
    // which turns the -2 into 1.
    p.setHits(1, CPlayerGen::applyReduction(2, 50, -0.05));
    EXPECT_EQ(p.Hits(1), 1);
    for (std::int32_t age : {25, 26, 40}) EXPECT_EQ(CPlayerGen::ageReductionFactor(age, 7), 1) << age;
    for (int i = 0; i < 200; ++i) {
        const double f = CPlayerGen::ageReductionFactor(17, 1);  // 1 - (2d8 + 35) / 100
        // 2d8+35 runs from 37 to 51, so the factor lies between 0.49 and 0.63.
        EXPECT_GE(f, 0.49);
        EXPECT_LE(f, 0.63);
    }
}

TEST_F(PlayerGenTest, SuperScrubsCanBottomOut) {
    CPlayerGen gen;
    int ones = 0;
    for (int i = 0; i < 400; ++i) {
        // 1d6+17 gives ages 18 to 23, all inside the range of the youth reduction, which adds to
        // the super-scrub's own.
        const CPlayer p = gen.generatePlayer(services, "1d6+17", 0, 2);
        EXPECT_GE(p.ImprovementSeed(), 1);
        EXPECT_LE(p.ImprovementSeed(), 10);
        EXPECT_LE(p.Greed(), 30);
        for (auto v : splitValues(p)) EXPECT_GE(v, 1);
        // Pitchers are left out, as their batting is reduced in the opposite direction. One
        // fielder with both splits on the floor among the 400 is enough.
        if (p.PrimaryPos() != 1 && p.Hits(1) == 1 && p.Hits(2) == 1) ++ones;
    }
    EXPECT_GT(ones, 0);
}

TEST_F(PlayerGenTest, SpeedFallsThreePointsAYearFrom28) {
    CPlayerGen gen;
    // The same seed gives the same speed roll at every age, so the differences between ages are
    // the deduction alone.
    auto speedAt = [&](std::int32_t age) {
        randomSource().seed(kSeed);
        CPlayer p = shell(8, 2, 2, age);
        p.setTriples(1, 3);
        p.setTriples(2, 5);  // speed class 3
        gen.rollSubjectiveRatings(p, 0);
        return p.Speed();
    };
    const std::int32_t at27 = speedAt(27);
    EXPECT_EQ(speedAt(26), at27);
    EXPECT_EQ(speedAt(28), at27 - 3);
    // 35 is eight years past 27, so 8 * 3 = 24 points are gone.
    EXPECT_EQ(speedAt(35), at27 - 24);
    EXPECT_EQ(CPlayerGen::speedClass(shell(8, 2, 2, 30)), 1);
    const struct {
        std::int32_t t1, t2, cls;
    } classes[] = {{2, 1, 1}, {1, 3, 2}, {4, 2, 2}, {2, 5, 3}};
    // The class follows the triples of both splits together: sums up to 3 give class 1, 4 and 6
    // give class 2, and 7 gives class 3.
    for (const auto& c : classes) {
        CPlayer p;
        p.setTriples(1, c.t1);
        p.setTriples(2, c.t2);
        EXPECT_EQ(CPlayerGen::speedClass(p), c.cls) << c.t1 << "/" << c.t2;
    }
}

TEST_F(PlayerGenTest, PitchersHoldRunnersOnTheScale) {
    CPlayerGen gen;
    double left = 0, right = 0;
    int lefties = 0, righties = 0;
    for (int i = 0; i < 600; ++i) {
        const CPlayer p = gen.generatePlayer(services, "1d4+25", 1, 0);
        EXPECT_GE(p.HoldRating(), 1);
        EXPECT_LE(p.HoldRating(), 100);
        (p.Throws() == 1 ? left : right) += p.HoldRating();
        // The conditional yields the counter itself, so the increment reaches the chosen one.
        ++(p.Throws() == 1 ? lefties : righties);
    }
    // Stops before the division when there are too few left-handers for a meaningful mean.
    ASSERT_GT(lefties, 50);
    EXPECT_GT(left / lefties, right / righties + 10);
}

TEST_F(PlayerGenTest, GeneratedPoolKeepsEveryRatingOnItsScale) {
    CPlayerGen gen;
    std::map<std::int32_t, std::set<std::string>> heights;
    for (int pos = 1; pos <= 9; ++pos) {
        for (int slot = 1; slot <= 16; ++slot) {
            const auto& s = gen.tables().heightSlots[pos][slot];
            // Slots of weight 0 are left out, so a player who got such a height fails the check
            // below.
            if (s.weight > 0) heights[pos].insert(s.height);
        }
    }
    for (int i = 0; i < 2100; ++i) {
        // Odd players roll ages 18 to 39, even ones 18 to 24, and every twentieth is a scrub; the
        // position is drawn. The pool thus mixes reduced, grown and declining players.
        const CPlayer p = gen.generatePlayer(services, i % 2 ? "3d8+15" : "2d4+16", 0, i % 20 == 0 ? 1 : 0);
        SCOPED_TRACE("player " + std::to_string(i));
        EXPECT_GE(p.Age(), 17);
        for (auto v : splitValues(p)) ASSERT_GE(v, 1);
        for (auto v : {p.Speed(), p.Arm(), p.Range(), p.Hands(), p.Greed()}) {
            EXPECT_GE(v, 1);
            EXPECT_LE(v, 100);
        }
        EXPECT_GE(p.Durability(), 70);
        EXPECT_LE(p.Durability(), 100);
        EXPECT_GE(p.ImprovementSeed(), 1);
        EXPECT_LE(p.ImprovementSeed(), 100);
        for (int q = 1; q <= 9; ++q) {
            EXPECT_GE(p.PosReduction(q), 1);
            EXPECT_LE(p.PosReduction(q), 100);
        }
        EXPECT_EQ(p.PosReduction(p.PrimaryPos()), 100);
        if (p.SecondaryPos() != 0) {
            EXPECT_EQ(p.PosReduction(p.SecondaryPos()), 100);
        }
        EXPECT_TRUE(p.Bats() == 1 || p.Bats() == 2 || p.Bats() == 5);
        EXPECT_TRUE(p.Throws() == 1 || p.Throws() == 2);
        EXPECT_GT(p.Weight(), 120);
        EXPECT_LT(p.Weight(), 330);
        // The height must be one of his own primary position, not merely a height known to the
        // tables.
        EXPECT_EQ(heights[p.PrimaryPos()].count(p.Height()), 1u) << p.Height();
        if (p.PrimaryPos() == 1) {
            EXPECT_GE(p.Pitches(), 20);
            EXPECT_LE(p.HoldRating(), 100);
        } else {
            EXPECT_EQ(p.PitcherClass(), 0);
        }
    }
    // Exactly one name and one region were asked for per player; a generator that retried or asked
    // in advance would show a higher count.
    EXPECT_EQ(services.names, 2100);
    EXPECT_EQ(services.regions, 2100);
}

TEST_F(PlayerGenTest, SameSeedSamePlayers) {
    auto batch = [&] {
        // Seeded before the generator is built, so the whole run from construction on starts from
        // the same state.
        randomSource().seed(kSeed);
        CPlayerGen gen;
        std::vector<CPlayer> out;
        // Names and home regions come from the shared services and not from the seed, so the
        // comparison below leaves them out.
        for (int i = 0; i < 50; ++i) out.push_back(gen.generatePlayer(services, "3d8+15", 0, 0));
        return out;
    };
    const auto a = batch(), b = batch();
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].PrimaryPos(), b[i].PrimaryPos());
        EXPECT_EQ(a[i].Height(), b[i].Height());
        EXPECT_EQ(a[i].Weight(), b[i].Weight());
        EXPECT_EQ(splitValues(a[i]), splitValues(b[i]));
        EXPECT_EQ(a[i].Speed(), b[i].Speed());
        EXPECT_EQ(a[i].ImprovementSeed(), b[i].ImprovementSeed());
    }
}

TEST_F(PlayerGenTest, ImprovementSeedNarrowsWithAge) {
    const struct {
        std::int32_t age, scrub, high;
    } cases[] = {{20, 0, 77}, {28, 0, 77}, {29, 0, 57}, {33, 0, 37}, {36, 0, 17}, {20, 1, 20}, {20, 2, 10}};
    // The upper limit falls from 77 up to age 28 to 57 at 29, 37 at 33 and 17 at 36. Scrub levels
    // 1 and 2 have limits of their own, 20 and 10, well below the 77 of a standard player aged 20.
    for (const auto& c : cases) {
        std::int32_t top = 0;
        for (int i = 0; i < 3000; ++i) {
            const std::int32_t v = CPlayerGen::rollImprovementSeed(c.age, c.scrub);
            EXPECT_LE(v, c.high);
            top = std::max(top, v);
        }
        // Among 3000 rolls the best must come within 6 of the limit, which shows that the range
        // really extends that far and is not just below it.
        EXPECT_GE(top, c.high - 6) << c.age << "/" << c.scrub;
    }
}

TEST_F(PlayerGenTest, BadArgumentsAreErrors) {
    CPlayerGen gen;
    // Position 10 is one past the tables and must raise exactly the subscript error. The calls
    // after it, with a scrub level, speed class and primary position just outside their ranges,
    // need only raise some error.
    EXPECT_EQ(corvane::test::errorOf([&] { gen.generatePlayer(services, "1d4+25", 10, 0); }),
              corvane::err::kSubscriptOutOfRange);
    EXPECT_NE(corvane::test::errorOf([&] { gen.generatePlayer(services, "1d4+25", 0, 3); }), 0);
    EXPECT_NE(corvane::test::errorOf([&] { gen.rollSpeed(4, 3); }), 0);
    EXPECT_NE(corvane::test::errorOf([&] { gen.rollPositionChangeRating(0, 3); }), 0);
}

// ---- Helpers of the real-player import ----

TEST_F(PlayerGenTest, PositionChangeRatingAtOwnPositionDrawsNothing) {
    CPlayerGen gen;
    randomSource().seed(kSeed);
    // Remembers the first number after seeding. If the nine calls below drew anything, the number
    // read after them would be a later one of the sequence.
    const std::int32_t next = randomSource().randomInt(1, 1000000);
    randomSource().seed(kSeed);
    for (int p = 1; p <= 9; ++p) EXPECT_EQ(gen.rollPositionChangeRating(p, p), 100);
    EXPECT_EQ(randomSource().randomInt(1, 1000000), next);
    for (int q = 2; q <= 9; ++q) EXPECT_EQ(gen.rollPositionChangeRating(1, q), 10);
}

TEST_F(PlayerGenTest, SpeedOfTheImportNeverBelow30) {
    CPlayerGen gen;
    for (int pos = 1; pos <= 9; ++pos) {
        for (int cls = 1; cls <= 3; ++cls) {
            for (int i = 0; i < 200; ++i) EXPECT_GE(gen.rollSpeed(cls, pos), 30);
        }
    }
}

TEST_F(PlayerGenTest, RerolledRatingsAreOffsetFromTheMiddle) {
    CPlayerGen gen;
    auto reroll = [&](std::int32_t given, std::int32_t durabilityGiven) {
        randomSource().seed(kSeed);
        std::int32_t arm = given, range = given, hands = given, durability = durabilityGiven;
        gen.rerollSubjectiveRatings(6, arm, range, hands, durability);
        return std::vector<std::int32_t>{arm, range, hands, durability};
    };
    // 50 is an offset of 0, so this is the plain roll that the other inputs are measured from.
    const auto fresh = reroll(50, 50);
    for (std::int32_t given : {1, 30, 70, 100}) {
        const auto r = reroll(given, given);
        // A fresh 60 becomes 80 for a given 70 and 11 for a given 1; the clamp catches what passes
        // 1 or 100.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(r[i], std::clamp(fresh[i] + given - 50, 1, 100)) << given << "/" << i;
        EXPECT_EQ(r[3], fresh[3]) << "durability ignores its input";
    }
    for (int i = 0; i < 200; ++i) {
        // The extreme inputs shift arm by +50 and range by -49, and durability gets a value off
        // the scale that must not show in the result. No reseeding here, so 200 different rolls
        // meet the limits.
        std::int32_t arm = 100, range = 1, hands = 50, durability = 0;
        gen.rerollSubjectiveRatings(6, arm, range, hands, durability);
        for (auto v : {arm, range, hands, durability}) {
            EXPECT_GE(v, 1);
            EXPECT_LE(v, 100);
        }
    }
}

}  // namespace
}  // namespace corvane::players
