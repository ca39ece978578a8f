// The first pool of a fictional association of 30 organisations of 50
// players, as creation builds it, finalized: the shares and scrubs the
// distribution asks for, enough players at every position for every
// organisation's lineups and staffs, unique names, ratings and requests in
// their ranges and at the league's real levels, every scout's rows and the
// trade values. Then the scrub rules, the other distributions and the
// shortfall paths on small cases.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>

#include "core/progress_info.h"
#include "core/world_info.h"
#include "league/tests/pool_test_support.h"
#include "platform/dao/dao.h"
#include "sim/model/engine_tunables.h"

namespace corvane::league {
namespace {

using corvane::Variant;

constexpr std::int32_t kClubs = 30;
constexpr std::int32_t kRoster = 50;

class InitialPoolTest : public testing::PoolTest {
protected:
    void SetUp() override {
        PoolTest::SetUp();
        if (HasFatalFailure()) return;
        emptyPool();
        exec("DELETE FROM Team");
        exec("DELETE FROM Scouts");
        for (std::int32_t t = 1; t <= kClubs; ++t) {
            exec("INSERT INTO Team (TeamID, TeamName, NickName, regionID, LeagueID, DivisionID, ScoutID) "
                 "VALUES (?, ?, 'Nine', ?, 1, 1, 0)",
                 {t, "Team" + std::to_string(t), 1 + t % 4});
            exec("INSERT INTO Scouts (LastName, FirstName, Age, PitcherEval, HitterEval, PotentialEval, DefenseEval) "
                 "VALUES ('Scout', 'Perfect', 1, 5, 5, 5, 5)");
        }
        setWorld(core::winNumTeamsInLeague, kClubs);
        setWorld(core::winRosterSize, kRoster);
        setWorld(core::winFinances, true);
        generator.setPlayerSource(true, 0);
    }
    std::int64_t players(const std::string& where) { return count("SELECT Count(*) FROM Player WHERE " + where); }
};

TEST_F(InitialPoolTest, AFictionalPoolFillsEveryOrganisation) {
    testing::RecordingSink sink;
    const auto start = std::chrono::steady_clock::now();
    generator.initialGeneratePlayers(&sink, false, true, kRoster, false, false);
    const auto built = std::chrono::steady_clock::now();
    generator.finalizeAssociation(&sink);
    const auto done = std::chrono::steady_clock::now();
    const auto ms = [](auto a, auto b) { return std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count(); };
    std::printf("pool of %lld players: built and rated in %lld ms, evaluated by %d scouts in %lld ms\n",
                static_cast<long long>(players("1 = 1")), static_cast<long long>(ms(start, built)), kClubs,
                static_cast<long long>(ms(built, done)));

    // 1.4 x 50 x 30 = 2,100: 35 standard players a team, 50 - 17.5 young
    // ones; 15 super-scrubs a team on top.
    EXPECT_EQ(players("SpareField2 = 0 AND Age BETWEEN 18 AND 39"), 1050 + 975);
    EXPECT_EQ(players("SpareField2 = 0"), 1050 + 975);
    EXPECT_EQ(players("SpareField2 = 1"), 0);
    EXPECT_EQ(players("SpareField2 = 2"), 450);

    // Every organisation's major-league club and the club below it can be
    // filled with ordinary players: two catchers, a player at each other
    // field position, five starters and seven relievers each.
    struct Need {
        const char* who;
        std::int32_t perClub;
    };
    const Need needs[] = {
        {"PrimaryPos = 2", 2},  {"PrimaryPos = 3", 1}, {"PrimaryPos = 4", 1},
        {"PrimaryPos = 5", 1},  {"PrimaryPos = 6", 1}, {"PrimaryPos = 7", 1},
        {"PrimaryPos = 8", 1},  {"PrimaryPos = 9", 1}, {"PrimaryPos = 1 AND PitcherClass = 1", 5},
        {"PrimaryPos = 1 AND PitcherClass <> 1", 7},
    };
    for (const Need& n : needs) {
        EXPECT_GE(players(std::string("SpareField2 = 0 AND ") + n.who), 2 * kClubs * n.perClub) << n.who;
    }

    // Names: nobody twice, apostrophes and inner capitals kept.
    EXPECT_EQ(count("SELECT Count(*) FROM (SELECT DISTINCT FirstName, LastName FROM Player)"), players("1 = 1"));
    EXPECT_GT(players("LastName LIKE '%''%'"), 0);
    EXPECT_GT(players("LastName GLOB 'Mc[A-Z]*' OR LastName GLOB 'De[A-Z]*'"), 0);

    // Ratings and ranks in their ranges.
    for (const char* r : {"ContactRating", "PowerRating", "EyeRating"}) {
        EXPECT_EQ(players(std::string("SpareField2 = 0 AND PrimaryPos <> 1 AND ") + r + " NOT BETWEEN 5 AND 100"), 0);
    }
    for (const char* r : {"StuffRating", "ControlRating", "VelocityRating"}) {
        EXPECT_EQ(players(std::string("SpareField2 = 0 AND PrimaryPos = 1 AND ") + r + " NOT BETWEEN 5 AND 100"), 0);
    }
    EXPECT_EQ(players("SpareField2 = 0 AND ArbitratorRank NOT BETWEEN 1 AND 100"), 0);
    EXPECT_EQ(players("SpareField2 <> 0 AND ArbitratorRank <> 0"), 0);

    // Requests between the league's minimum and maximum, in points; the
    // best 25 of each organisation ask for about what the clubs of 2005
    // paid (831 players, 2.19 billion dollars, 21.9 million points).
    EXPECT_EQ(players("SalaryRequest1 < 3160 OR SalaryRequest7 < 3160 OR SalaryRequest1 > 265000"), 0);
    const double top = scalar("SELECT Sum(SalaryRequest1) FROM (SELECT SalaryRequest1 FROM Player ORDER BY "
                              "SalaryRequest1 DESC LIMIT 750)")
                           .toDouble();
    EXPECT_GT(top, 1.2e7);
    EXPECT_LT(top, 3.5e7);

    // Each team has its scout, each scout a row for every player.
    EXPECT_EQ(ids("SELECT ScoutID FROM Team"), ids("SELECT TeamID FROM Team"));
    EXPECT_EQ(count("SELECT Count(*) FROM ScoutEvals"), kClubs * players("Retired = False"));
    EXPECT_EQ(count("SELECT Count(*) FROM ScoutEvals e INNER JOIN Player p ON p.PlayerID = e.PlayerID WHERE "
                    "p.SpareField2 = 2 AND (e.CurrentTradeValue <> 1 OR e.OriginalTradeValue <> 1)"),
              0);
    EXPECT_EQ(count("SELECT Count(*) FROM ScoutEvals e INNER JOIN Player p ON p.PlayerID = e.PlayerID WHERE "
                    "p.SpareField2 = 0 AND (e.CurrentTradeValue < 1 OR e.OriginalTradeValue <> e.CurrentTradeValue)"),
              0);
    // Scrubs are made without a progress sink.
    EXPECT_TRUE(sink.shown("Generating Players.  2000 Generated..."));
    EXPECT_FALSE(sink.shown("Generating Players.  2100 Generated..."));
}

}  // namespace
}  // namespace corvane::league

namespace corvane::league {
namespace {

// Imports nothing but says how many real players it brought.
class CountingImporter : public IRealPlayerImporter {
public:
    explicit CountingImporter(std::int32_t n) : n_(n) {}
    std::int32_t importRealPlayersOfYear(CPlayerPool&, core::IProgessInfo*, std::int32_t y, bool append) override {
        year = y;
        appended = append;
        return n_;
    }
    std::int32_t year = 0;
    bool appended = false;

private:
    std::int32_t n_;
};

class PoolSharesTest : public testing::PoolTest {
protected:
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void SetUp() override {
        PoolTest::SetUp();
        if (HasFatalFailure()) return;
        setWorld(core::winNumTeamsInLeague, 4);
        setWorld(core::winRosterSize, 50);
    }
};

TEST_F(PoolSharesTest, TheDistributionAndTheMethodDecideTheShares) {
    struct Case {
        const char* what;
        std::int32_t style;
        bool fictional, forced;
        std::int32_t real, existing, method;
        std::int64_t made, amateurs;
    };
    // Four organisations of 50: a fictional pool is 280.
    const Case cases[] = {
        {"fictional: 35 standard a team, 50 - 17.5 young", 0, true, false, 0, 0, 0, 140 + 130, 0},
        {"players there do not cut that path", 0, true, false, 0, 100, 0, 140 + 130, 0},
        {"seeded with 60: standard to 35 a team, young on top", 0, false, false, 60, 0, 0, 80 + 100, 0},
        {"forced fictional in a historical one: percentages and 200 young", 2, false, true, 0, 0, 0, 120 + 109 + 200, 0},
        {"the players there cut the percentages", 2, false, true, 0, 100, 0, 77 + 70 + 200, 0},
        {"a replay of 100 real: the rest of the rosters only", 2, false, false, 100, 0, 0, 100, 0},
        {"sandbox, young players for the minors", 0, true, false, 0, 0, 1, 280, 280},
        {"sandbox, scrubs only", 0, true, false, 0, 0, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        emptyPool();
        if (c.existing > 0) {
            exec("INSERT INTO Player (FirstName, LastName, Age, PlayLevel) "
                 "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
                 "SELECT 'Already', 'There' || i, 60, 2 FROM k",
                 {c.existing});
        }
        setWorld(core::winGameStyle, c.style);
        setWorld(core::winSandBox, c.method != 0);
        poolServices().choosePlayerGenerationMethod = [&] { return c.method; };
        auto importer = std::make_shared<CountingImporter>(c.real);
        poolServices().realPlayerImporter = importer;
        CPlayerPool g;
        g.setPlayerSource(c.fictional, 1995);
        g.initialGeneratePlayers(nullptr, true, true, 50, false, c.forced);

        EXPECT_EQ(count("SELECT Count(*) FROM Player WHERE SpareField2 = 0 AND Age < 60"), c.made);
        EXPECT_EQ(count("SELECT Count(*) FROM Player WHERE SpareField2 = 0 AND Amateur = True"), c.amateurs);
        EXPECT_EQ(importer->year, c.fictional || c.forced ? 0 : 1995);
        // Scrubs come on top and the whole pool is rated.
        EXPECT_GT(count("SELECT Count(*) FROM Player WHERE SpareField2 = 2"), 0);
        EXPECT_EQ(count("SELECT Count(*) FROM Player WHERE SpareField2 = 0 AND Age < 60 AND ArbitratorRank = 0"), 0);
    }
}

TEST_F(PoolSharesTest, TheEuropeanSettingsMakeTheSamePool) {
    setWorld(core::winFinances, true);
    auto build = [&] {
        emptyPool();
        core::randomSource().seed(kSeed);
        CPlayerPool g;
        g.setPlayerSource(true, 0);
        g.initialGeneratePlayers(nullptr, false, true, 50, false, false);
        std::string out;
        auto rs = db().OpenRecordset(
            "SELECT p.FirstName, p.LastName, p.ContactRating, p.StuffRating, p.ArbitratorRank, p.SalaryRequest1, "
            "p.SalaryRequest7, p.YRS, Sum(s.Hits), Sum(s.K) FROM Player p INNER JOIN SplitControlStats s ON "
            "s.PlayerID = p.PlayerID GROUP BY p.PlayerID ORDER BY p.PlayerID",
            dao::dbOpenSnapshot);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            for (int i = 0; i < rs->fieldCount(); ++i) out += rs->getValue(i).toText() + ",";
            out += "\n";
        }
        return out;
    };
    const std::string standard = build();
    // The European file writes its decimals with a comma.
    useSettings(readFile(appFile("xml/corvane_europe.xml")));
    core::settings().europeanNumberMode = true;
    core::settings().decimalSeparator = ',';
    sim::loadSimulationTables();
    core::settings().pointsMultiplier = 1;
    const std::string european = build();
    core::settings().europeanNumberMode = false;
    core::settings().decimalSeparator = '.';
    EXPECT_EQ(european, standard);
    EXPECT_GT(standard.size(), 1000u);
}

TEST_F(PoolSharesTest, RealPlayersNeedTheHistoricalData) {
    generator.setPlayerSource(false, 1995);
    EXPECT_NE(test::errorOf([&] { generator.initialGeneratePlayers(nullptr, false, true, 50, false, false); }), 0);
    EXPECT_EQ(count("SELECT Count(*) FROM Player"), 12);
}

}  // namespace
}  // namespace corvane::league
