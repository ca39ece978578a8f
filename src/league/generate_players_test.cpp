// Batch generation on the fixture association: the players asked for are
// written with their split lines and the columns the batch writer owns;
// the era and the influences move the lines as their rules say; progress
// counts across calls; nicknames only for fictional pools; missing
// settings are named.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/engine_settings.h"
#include "core/world_info.h"
#include "league/tests/pool_test_support.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "sim/model/engine_tunables.h"

namespace corvane::league {
namespace {

using corvane::Variant;

// Generates batches into the fixture's database and judges them by the rows read back. The first
// test checks each player's columns; the era, influence and strikeout tests compare whole runs
// from one seed, so that only the changed year or setting can move a number. Those runs go through
// generateFromSeed, which empties the pool, reseeds, generates and returns lines(). The world year
// and the settings outlive a run, so a test that changes the year has to put it back before it
// compares anything else.
class GeneratePlayersTest : public testing::PoolTest {
protected:
    struct Line {
        std::int32_t pos, type, split;
        double hits, doubles, triples, hr, bb, k;
    };
    // Every split line, in the order the players were written.
    std::vector<Line> lines() {
        std::vector<Line> out;
        // Sorting by player, type and split lets two runs be compared index by index. The join
        // gives one row per split line, so a player appears several times.
        auto rs = db().OpenRecordset(
            "SELECT p.PrimaryPos, s.Type, s.Split, s.Hits, s.Doubles, s.Triples, s.hr, s.BB, s.K FROM Player p "
            "INNER JOIN SplitControlStats s ON s.PlayerID = p.PlayerID ORDER BY p.PlayerID, s.Type, s.Split",
            dao::dbOpenSnapshot);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            // The values fill Line by position, so the column order of the query and the field
            // order of the struct must change together; a swap of two numeric columns would still
            // compile.
            out.push_back({rs->getValue(0).toLong(), rs->getValue(1).toLong(), rs->getValue(2).toLong(),
                           rs->getValue(3).toDouble(), rs->getValue(4).toDouble(), rs->getValue(5).toDouble(),
                           rs->getValue(6).toDouble(), rs->getValue(7).toDouble(), rs->getValue(8).toDouble()});
        }
        return out;
    }
    // The same players again from the same seed (the names are free again).
    std::vector<Line> generateFromSeed(int count) {
        emptyPool();
        // Seeding comes right before the generation, and the new CPlayerPool carries over neither
        // a count nor a player source, so two calls with the same count draw alike unless the
        // world or the settings changed.
        core::randomSource().seed(kSeed);
        CPlayerPool g;
        g.generatePlayers(count, "3d8+15", 0, false, nullptr, false, 0);
        return lines();
    }
};

TEST_F(GeneratePlayersTest, WritesThePlayersAskedForWithTheirLines) {
    struct Case {
        std::int32_t count;
        const char* ages;
        std::int32_t lowest, highest, scrubLevel;
        bool amateur;
        std::int32_t position;
    };
    // The age bounds are the extremes of the dice: 3d8+15 gives 3 + 15 = 18 to 24 + 15 = 39, and
    // 7d4+12 gives 19 to 40. Position 0 leaves the position to the generator.
    const Case cases[] = {
        {60, "3d8+15", 18, 39, 0, false, 0}, {40, "1d4+17", 18, 21, 0, true, 0},
        {30, "2d5+21", 23, 31, 2, true, 0},  {25, "7d4+12", 19, 40, 0, false, 1},
        {20, "1d6+17", 18, 23, 1, false, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ages) + " level " + std::to_string(c.scrubLevel));
        emptyPool();
        int photosAsked = 0;
        poolServices().facePicture = [&](const std::string&, const std::string&, std::int32_t, bool, bool) {
            ++photosAsked;
            return std::string();
        };
        generator.generatePlayers(c.count, c.ages, c.scrubLevel, c.amateur, nullptr, false, c.position);

        EXPECT_EQ(count("SELECT Count(*) FROM Player"), c.count);
        // Pictures are asked for at scrub levels 0 and 1 only, so the level 2 case of 30 players
        // must not call the service at all.
        EXPECT_EQ(photosAsked, c.scrubLevel <= 1 ? c.count : 0);
        auto rs = db().OpenRecordset("SELECT * FROM Player", dao::dbOpenSnapshot);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const auto v = [&](const char* name) { return rs->get(name).toLongOrZero(); };
            const std::int32_t id = v("PlayerID"), pos = v("PrimaryPos");
            const bool pitcher = pos == 1;
            if (c.position != 0) {
                EXPECT_EQ(pos, c.position);
            }
            EXPECT_GE(pos, 1);
            EXPECT_LE(pos, 9);
            EXPECT_EQ(v("Category"), pitcher ? 2 : 1);
            EXPECT_GE(v("Age"), c.lowest);
            EXPECT_LE(v("Age"), c.highest);
            EXPECT_EQ(rs->get("Amateur").toBool(), c.amateur);
            EXPECT_FALSE(rs->get("Veteran").toBool());
            EXPECT_EQ(v("SpareField2"), c.scrubLevel);
            // The three ages must be strictly increasing, with 99 as the highest the last may
            // reach.
            EXPECT_LT(v("PeakAge"), v("DeclineAge"));
            EXPECT_LT(v("DeclineAge"), v("CliffAge"));
            EXPECT_LE(v("CliffAge"), 99);
            EXPECT_EQ(v("mlYears"), v("YRS"));
            EXPECT_GE(v("YRS"), 0);
            EXPECT_EQ(v("Rest"), v("Durability"));
            for (const char* rating : {"arm", "range", "Hands", "Durability", "speed"}) {
                EXPECT_GE(v(rating), 1) << rating;
                EXPECT_LE(v(rating), 100) << rating;
            }
            // The column name is built from the player's own position: a shortstop, position 6, is
            // checked in Pos6Reduction. The temporary string lives until the call has returned, so
            // its c_str() stays valid.
            EXPECT_EQ(v(("Pos" + std::to_string(pos) + "Reduction").c_str()), 100);
            if (pitcher) {
                EXPECT_GT(v("Pitches"), 0);
                EXPECT_EQ(v("AvailPitches"), v("Pitches"));
                EXPECT_GE(v("PitcherClass"), 1);
            }
            EXPECT_FALSE(rs->get("College").toText().empty());
            const std::string first = rs->get("FirstName").toText(), last = rs->get("LastName").toText();
            // The cast is needed because isupper is undefined for negative values, which a plain
            // char can hold for bytes beyond ASCII.
            EXPECT_TRUE(!first.empty() && std::isupper(static_cast<unsigned char>(first[0]))) << first;
            EXPECT_TRUE(!last.empty() && std::isupper(static_cast<unsigned char>(last[0]))) << last;
            // A pitcher has his type 2 lines besides the others, hence four rows against a
            // batter's two.
            EXPECT_EQ(count("SELECT Count(*) FROM SplitControlStats WHERE PlayerID = ? AND PA = 600", {id}),
                      pitcher ? 4 : 2);
        }
    }

    // None asked for, none written.
    emptyPool();
    generator.generatePlayers(0, "3d8+15", 0, false, nullptr, false, 0);
    EXPECT_EQ(count("SELECT Count(*) FROM Player"), 0);
}

TEST_F(GeneratePlayersTest, ProgressCountsEveryPlayerTheGeneratorWrote) {
    testing::RecordingSink sink;
    generator.generatePlayers(150, "3d8+15", 0, false, &sink, false, 0);
    generator.generatePlayers(60, "3d8+15", 0, false, &sink, false, 0);
    // The count runs on from 150 to 210, so the second call passes 200 and reports it; counted
    // afresh, its 60 players would report nothing.
    EXPECT_EQ(sink.texts, (std::vector<std::string>{"Generating Players.  100 Generated...",
                                                    "Generating Players.  200 Generated..."}));
    EXPECT_EQ(generator.generatedCount(), 210);
}

TEST_F(GeneratePlayersTest, TheEraAndTheInfluencesMoveTheLines) {
    constexpr int kPlayers = 80;
    constexpr double kShipped = 0.93;
    const std::vector<Line> base = generateFromSeed(kPlayers);
    ASSERT_FALSE(base.empty());

    // 1930: strikeouts at 0.55; home runs held to 0.75 of the generated
    // ones (against the shipped 0.93 of 2005), the rest become singles.
    setWorld(core::winCurrentYear, 1930);
    const std::vector<Line> era = generateFromSeed(kPlayers);
    // The stuff run further down is compared with base, which was made in kYear, so the year goes
    // back before it.
    setWorld(core::winCurrentYear, kYear);
    ASSERT_EQ(era.size(), base.size());
    for (std::size_t i = 0; i < base.size(); ++i) {
        const Line &b = base[i], &e = era[i];
        SCOPED_TRACE(i);
        const bool batting = b.pos != 1;
        const bool allowed = b.type == 2;
        // A pitcher's lines of other types than 2 keep their strikeouts in 1930; the factor
        // reaches batters and the strikeouts pitchers bring about.
        if (batting || allowed) {
            EXPECT_NEAR(e.k, b.k * 0.55, 1e-9);
        } else {
            EXPECT_NEAR(e.k, b.k, 1e-9);
        }
        if (batting) {
            // Dividing by the shipped factor recovers the home runs before any era was applied.
            // With h = 10, base holds 9.3 and 1930 holds 7.5; the hits gain 2.5 rounded to even,
            // 2, against 0.7 rounded, 1, so they differ by 1.
            const double h = b.hr / kShipped;
            EXPECT_NEAR(e.hr, h * 0.75, 1e-9);
            EXPECT_NEAR(e.hits - b.hits,
                        corvane::roundHalfEven(h - h * 0.75) - corvane::roundHalfEven(h - h * kShipped), 1e-9);
        }
    }

    // A stuff factor of 1.2 allows 0.8 times the hits.
    core::setXMLValue("//PLAYER_GENERATION/ADJUSTMENTS/INFLUENCE_STUFF", Variant("1.2"));
    const std::vector<Line> stuff = generateFromSeed(kPlayers);
    int pitchingLines = 0;
    for (std::size_t i = 0; i < base.size(); ++i) {
        if (base[i].type != 2) {
            EXPECT_NEAR(stuff[i].hits, base[i].hits, 1e-9);
            continue;
        }
        ++pitchingLines;
        // The factor is mirrored around 1, 2 - 1.2 = 0.8, and not inverted, which would give
        // 0.833. Walks stay as they were.
        EXPECT_NEAR(stuff[i].hits, base[i].hits * 0.8, 1e-9);
        EXPECT_NEAR(stuff[i].doubles, base[i].doubles * 0.8, 1e-9);
        EXPECT_NEAR(stuff[i].triples, base[i].triples * 0.8, 1e-9);
        EXPECT_NEAR(stuff[i].hr, base[i].hr * 0.8, 1e-9);
        EXPECT_NEAR(stuff[i].bb, base[i].bb, 1e-9);
    }
    // Without a type 2 line the loop would pass having checked no pitching at all.
    EXPECT_GT(pitchingLines, 0);
}

TEST_F(GeneratePlayersTest, AFictionalLeaguesStrikeoutsFollowTheRealOnesWhereTheGeneratedOnesStep) {
    // What a fictional league strikes out at: the era factor of the season
    // on the strikeouts its generated batters bring. The real leagues'
    // rate moved under a tenth from one season to the next at each step of
    // the generated players' era factor, and so must the league's.
    constexpr int kPlayers = 80;
    auto strikeouts = [&](int season) {
        setWorld(core::winCurrentYear, season);
        double k = 0;
        for (const Line& l : generateFromSeed(kPlayers)) {
            if (l.pos != 1) k += l.k;
        }
        // The multiplier is read while the season is still set, since it has to offset the
        // generated factor of that same season: 1000 strikeouts at 1.0 and 1250 at 0.8 come to the
        // same rate.
        return k * sim::tunables().mult_k.toReal();
    };
    for (int step : {1917, 1947, 1962, 1986}) {
        // C++ leaves open which of the two calls runs first; that is harmless because each sets
        // its own season and reseeds.
        const double ratio = strikeouts(step) / strikeouts(step - 1);
        EXPECT_GT(ratio, 0.88) << step;
        EXPECT_LT(ratio, 1.12) << step;
    }
    setWorld(core::winCurrentYear, kYear);
}

TEST_F(GeneratePlayersTest, OnlyFictionalPoolsGiveNicknamesAndNeverTheFirst) {
    // No move is made after opening the table, so this is the record the recordset starts on.
    const std::string first =
        core::session().tablesDb->OpenRecordset("Nicknames", dao::dbOpenTable)->get("NickName").toText();
    generator.setPlayerSource(true, 0);
    generator.generatePlayers(400, "3d8+15", 0, false, nullptr, false, 0);
    const auto nicknamed = count("SELECT Count(*) FROM Player WHERE NickName <> ''");
    // Of 400 players 3 to 29 may have a nickname, a wide band because the draw is random.
    EXPECT_GT(nicknamed, 2);
    EXPECT_LT(nicknamed, 30);
    EXPECT_EQ(count("SELECT Count(*) FROM Player WHERE NickName = ?", {Variant(first)}), 0);

    emptyPool();
    CPlayerPool real;
    real.setPlayerSource(false, 1990);
    real.generatePlayers(400, "3d8+15", 0, false, nullptr, false, 0);
    EXPECT_EQ(count("SELECT Count(*) FROM Player WHERE NickName <> ''"), 0);
}

TEST_F(GeneratePlayersTest, MissingSettingsAreNamedAndNothingIsWritten) {
    useSettings("<CORVANE><VERSION>374</VERSION></CORVANE>");
    // The fixture brings players of its own, so the pool must be empty for the final count of 0 to
    // show that nothing was written.
    emptyPool();
    try {
        generator.generatePlayers(5, "3d8+15", 0, false, nullptr, false, 0);
        FAIL() << "no error";
    } catch (const corvane::Error& e) {
        const std::string text = e.description();
        // One error has to name all four, so the settings are checked together and not given up at
        // the first one missing.
        for (const char* name : {"//PLAYER_GENERATION/ADJUSTMENTS/INFLUENCE_POWER",
                                 "//PLAYER_GENERATION/ADJUSTMENTS/INFLUENCE_DURABILITY", "//VETERAN_STATUS",
                                 "//COLLEGES/COLLEGE"}) {
            EXPECT_NE(text.find(name), std::string::npos) << name << " in " << text;
        }
    }
    EXPECT_EQ(count("SELECT Count(*) FROM Player"), 0);
}

}  // namespace
}  // namespace corvane::league
