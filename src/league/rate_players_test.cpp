// Rating the pool on players of the test's own: each statistic's best
// ordinary player of his kind gets 100, the mean 50 and the worst the
// lowest rating; scrubs and players of the other kind get small draws;
// defence; the arbitrator rank as one percentile over every position; the
// work tables are made anew each time and a player id narrows only the
// statistics ratings and the salaries.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "league/tests/pool_test_support.h"
#include "platform/dao/dao.h"

namespace corvane::league {
namespace {

using corvane::Variant;

class RatePlayersTest : public testing::PoolTest {
protected:
    void SetUp() override {
        PoolTest::SetUp();
        if (HasFatalFailure()) return;
        emptyPool();
    }

    // A player with arm 60, hands 50, range 40 (defence 48.33) and both
    // split lines of a type alike: per line the average avg over the at-bats
    // left by the walks, half the home runs and walks and strikeouts given
    // (totals over both lines), no extra-base hits but home runs.
    void player(std::int32_t id, std::int32_t pos, std::int32_t scrubLevel, double avg, double hr, double bb,
                double k, std::int32_t pitches = 0, bool retired = false) {
        exec("INSERT INTO Player (PlayerID, FirstName, LastName, PrimaryPos, Category, SpareField2, Pitches, arm, "
             "Hands, range, speed, Age, ImprovementSeed, Retired, DefenseRating) VALUES (?, 'P', ?, ?, ?, ?, ?, 60, "
             "50, 40, 55, 27, 30, ?, 7)",
             {id, "No" + std::to_string(id), pos, pos == 1 ? 2 : 1, scrubLevel, pitches, retired ? -1 : 0});
        for (int type = 1; type <= (pos == 1 ? 2 : 1); ++type) {
            // A pitcher bats like nobody special.
            const bool own = pos != 1 || type == 2;
            const double lineBB = own ? bb / 2 : 20, lineHR = own ? hr / 2 : 2, lineAvg = own ? avg : 0.15;
            for (int split = 1; split <= 2; ++split) {
                const double hits = lineAvg * (600 - lineBB) - lineHR;
                exec("INSERT INTO SplitControlStats (PlayerID, Type, Split, PA, Hits, Doubles, Triples, hr, BB, K, SH, "
                     "SF) VALUES (?, ?, ?, 600, ?, 0, 0, ?, ?, ?, 0, 0)",
                     {id, type, split, hits, lineHR, lineBB, own ? k / 2 : 100});
            }
        }
    }
    std::int32_t rating(std::int32_t id, const char* column) {
        return scalar(std::string("SELECT ") + column + " FROM Player WHERE PlayerID = ?", {id}).toLong();
    }
};

TEST_F(RatePlayersTest, EachRatingPlacesAPlayerAmongTheOrdinaryPlayersOfHisKind) {
    // Hitters: worst, mean and best of each statistic, and a scrub.
    player(1, 2, 0, 0.200, 10, 30, 100);
    player(2, 6, 0, 0.250, 20, 40, 100);
    player(3, 9, 0, 0.300, 30, 50, 100);
    player(4, 7, 2, 0.400, 60, 90, 100);
    // Pitchers: best, mean and worst of what they allow; the scrub counts
    // only for the endurance, where he stands at the mean.
    player(11, 1, 0, 0.220, 10, 30, 100, 40);
    player(12, 1, 0, 0.250, 20, 40, 150, 60);
    player(13, 1, 0, 0.280, 30, 50, 200, 80);
    player(14, 1, 1, 0.100, 5, 10, 300, 60);
    // Retired players are not rated.
    player(20, 3, 0, 0.400, 60, 90, 100, 0, true);

    generator.ratePlayers(nullptr, 0);

    struct Expect {
        std::int32_t id;
        std::map<std::string, std::int32_t> ratings;
    };
    const Expect expected[] = {
        {1, {{"ContactRating", 5}, {"PowerRating", 5}, {"EyeRating", 5}}},
        {2, {{"ContactRating", 50}, {"PowerRating", 50}, {"EyeRating", 50}}},
        {3, {{"ContactRating", 100}, {"PowerRating", 100}, {"EyeRating", 100}}},
        {11, {{"StuffRating", 100}, {"ControlRating", 100}, {"VelocityRating", 5}, {"EnduranceRating", 1}}},
        {12, {{"StuffRating", 50}, {"ControlRating", 50}, {"VelocityRating", 50}, {"EnduranceRating", 50}}},
        {13, {{"StuffRating", 5}, {"ControlRating", 5}, {"VelocityRating", 100}, {"EnduranceRating", 100}}},
        {20, {{"ContactRating", 0}, {"DefenseRating", 7}}},
    };
    for (const auto& e : expected) {
        for (const auto& [column, value] : e.ratings) EXPECT_EQ(rating(e.id, column.c_str()), value) << e.id << column;
    }
    const char* all[] = {"ContactRating", "PowerRating", "EyeRating", "StuffRating", "ControlRating",
                         "VelocityRating", "EnduranceRating"};
    for (std::int32_t scrub : {4, 14}) {
        for (const char* column : all) {
            EXPECT_GE(rating(scrub, column), 1) << scrub << column;
            EXPECT_LE(rating(scrub, column), 3) << scrub << column;
        }
    }
    for (std::int32_t pitcher : {11, 12, 13}) {
        for (const char* column : {"ContactRating", "PowerRating", "EyeRating"}) {
            EXPECT_GE(rating(pitcher, column), 1);
            EXPECT_LE(rating(pitcher, column), 5);
        }
    }
    // (60 + 3 x 50 + 2 x 40) / 6 = 48.33.
    EXPECT_EQ(rating(2, "DefenseRating"), 48);
    // Ranks: 1 to 100 for the active ordinary players, 0 for scrubs.
    EXPECT_EQ(count("SELECT Count(*) FROM Player WHERE Retired = False AND SpareField2 = 0 AND "
                    "(ArbitratorRank < 1 OR ArbitratorRank > 100)"),
              0);
    EXPECT_EQ(count("SELECT Count(*) FROM Player WHERE SpareField2 <> 0 AND ArbitratorRank <> 0"), 0);
}

TEST_F(RatePlayersTest, WorkTablesAreMadeAnewAndAPlayerIdNarrowsTheStatisticsRatings) {
    for (std::int32_t id = 1; id <= 6; ++id) player(id, 2 + id % 8, 0, 0.2 + 0.02 * id, 5 * id, 20 + id, 100);
    for (std::int32_t id = 11; id <= 14; ++id) player(id, 1, 0, 0.3 - 0.01 * id, 20, 40, 100 + id, 50 + id);
    testing::RecordingSink sink;
    generator.ratePlayers(&sink, 0);
    generator.ratePlayers(&sink, 0);
    for (const char* table : {"PitcherDraft", "FielderDraft"}) {
        const auto def = db().tableDef(table);
        std::vector<std::string> names;
        for (const auto& ix : def.indexes) names.push_back(ix.name);
        for (int i = 1; i <= 11; ++i) {
            EXPECT_NE(std::find(names.begin(), names.end(), "I" + std::to_string(i)), names.end()) << table << i;
        }
    }
    EXPECT_TRUE(sink.shown("Rating Players..."));
    EXPECT_TRUE(sink.shown("Rating Pitchers..."));
    EXPECT_TRUE(sink.shown("Rating Defense..."));
    // Finances are off: no requests and no text of them.
    EXPECT_FALSE(sink.shown("Calculating Base Salary Requests..."));
    EXPECT_EQ(count("SELECT Count(*) FROM Player WHERE SalaryRequest1 <> 0"), 0);

    // Player 3 becomes the best hitter; only his statistics ratings move,
    // while defence and ranks are made again for everybody.
    exec("UPDATE SplitControlStats SET Hits = Hits + 100 WHERE PlayerID = 3");
    exec("UPDATE Player SET ContactRating = 0, DefenseRating = 0, ArbitratorRank = 0");
    generator.ratePlayers(nullptr, 3);
    EXPECT_EQ(rating(3, "ContactRating"), 100);
    EXPECT_EQ(count("SELECT Count(*) FROM Player WHERE PlayerID <> 3 AND ContactRating <> 0"), 0);
    EXPECT_EQ(count("SELECT Count(*) FROM Player WHERE DefenseRating = 0 OR ArbitratorRank = 0"), 0);

    // With finances every active player asks for a salary.
    setWorld(core::winFinances, true);
    testing::RecordingSink priced;
    generator.ratePlayers(&priced, 0);
    EXPECT_TRUE(priced.shown("Calculating Base Salary Requests..."));
    EXPECT_EQ(count("SELECT Count(*) FROM Player WHERE SalaryRequest1 = 0"), 0);
}

TEST_F(RatePlayersTest, TheArbitratorRankIsOnePercentileOverEveryPosition) {
    // Every rating of a player at one value gives him that score.
    auto add = [&](std::int32_t id, std::int32_t pos, std::int32_t score, std::int32_t scrubLevel = 0,
                   bool retired = false) {
        exec("INSERT INTO Player (PlayerID, PrimaryPos, SpareField2, Retired, StuffRating, ControlRating, "
             "EnduranceRating, VelocityRating, ContactRating, PowerRating, speed, DefenseRating, ArbitratorRank) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 33)",
             {id, pos, scrubLevel, retired ? -1 : 0, score, score, score, score, score, score, score, score});
    };
    struct Case {
        const char* what;
        std::vector<std::array<std::int32_t, 5>> players;  // id, pos, score, scrub level, retired
        std::map<std::int32_t, std::int32_t> ranks;
    };
    const Case cases[] = {
        {"one score for all", {{1, 1, 40, 0, 0}, {2, 7, 40, 0, 0}, {3, 2, 40, 0, 0}}, {{1, 100}, {2, 100}, {3, 100}}},
        {"a single player", {{1, 5, 12, 0, 0}}, {{1, 100}}},
        {"pitchers and fielders in one population",
         {{1, 1, 20, 0, 0}, {2, 8, 40, 0, 0}, {3, 1, 60, 0, 0}, {4, 4, 80, 0, 0}, {5, 9, 80, 0, 0}},
         {{1, 20}, {2, 40}, {3, 60}, {4, 100}, {5, 100}}},
        {"scrubs are 0, retired or not; a retired player keeps his rank",
         {{1, 1, 50, 0, 0}, {2, 3, 70, 1, 0}, {3, 6, 90, 2, 1}, {4, 6, 90, 0, 1}},
         {{1, 100}, {2, 0}, {3, 0}, {4, 33}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        emptyPool();
        for (const auto& p : c.players) add(p[0], p[1], p[2], p[3], p[4] != 0);
        PoolAccess::rankForArbitration(generator);
        for (const auto& [id, rank] : c.ranks) EXPECT_EQ(rating(id, "ArbitratorRank"), rank) << id;
    }
}

}  // namespace
}  // namespace corvane::league
