/*
 * Checks the outcome tables at three levels. A tiny database written by the fixture has weights
 * simple enough to work out the expected shares by hand, and is damaged on purpose to provoke each
 * load error. The shipped tables.dat is then sampled to see that its codes are complete and its
 * proportions plausible. A last test runs the installed hooks through the global session and
 * model. Shares are estimated from thousands of seeded draws and compared within tolerances, and
 * the tests that touch global state reset it before and after.
 */
#include "sim/model/outcome_tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "core/app_context.h"
#include "core/random2.h"
#include "core/simulator.h"
#include "platform/base/error.h"
#include "platform/dao/dao.h"
#include "platform/xml/document.h"
#include "core/startup.h"
#include "sim/model/count_tables.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/table_hooks.h"
#include "sim/model/weather.h"
#include "sim/types/rated_player.h"

namespace fs = std::filesystem;
using corvane::core::CRandom2;
using corvane::core::CSimulator;
using corvane::sim::buildPlayOutcomeTables;
using corvane::sim::PlayOutcomeTables;

namespace {

// Batter sides as the tables index them; slot 0 is unused, so loops name these two values instead
// of counting from zero.
constexpr int kLeft = 1;
constexpr int kRight = 2;

// A fixed seed keeps the sampled shares repeatable, so a tolerance that holds once goes on
// holding.
std::shared_ptr<CRandom2> seeded(int seed = 7331) { return std::make_shared<CRandom2>(seed); }

// Codes that never come up have no entry in the result, so a caller expecting a share of zero must
// test for the key first.
std::map<std::string, double> shares(CSimulator& lottery, int draws) {
    std::map<std::string, double> out;
    for (int i = 0; i < draws; ++i) out[lottery.draw().toText()] += 1.0 / draws;
    return out;
}

std::unique_ptr<corvane::xml::Document> settings(const std::string& xml) {
    auto doc = std::make_unique<corvane::xml::Document>();
    // A parse failure is recorded but does not stop the test, and the document is still returned.
    EXPECT_TRUE(doc->loadString(xml));
    return doc;
}

// A small reference database in a fresh folder: one row per hit value and
// side with a code naming both, two out rows per side, and fielders.
class SmallTables : public ::testing::Test {
protected:
    void SetUp() override {
        corvane::core::resetGlobals();
        // Kept apart from SetUp so that a test can discard a damaged database and start again from
        // the same rows.
        create();
    }
    void TearDown() override {
        destroy();
        corvane::core::resetGlobals();
    }
    void create() {
        std::random_device rd;
        // The random suffix gives each database its own folder, so test processes running side by
        // side do not share a file.
        dir_ = fs::temp_directory_path() / ("corvane_sim_tables_" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir_);
        db_ = dao::createDatabase((dir_ / "tables.dat").string());
        for (const char* side : {"Lefty", "Righty"}) {
            db_->Execute(std::string("CREATE TABLE ") + side +
                         "Hits (hit_value LONG, TotalHits LONG, hitBallType TEXT(1), hit_location TEXT(10))");
            db_->Execute(std::string("CREATE TABLE ") + side +
                         "Outs (TotalOuts LONG, hitBallType TEXT(1), hit_location TEXT(10))");
            for (int v = 1; v <= 4; ++v) {
                // The location tells value and side apart: "7" + value + L/R.
                db_->Execute(std::string("INSERT INTO ") + side + "Hits VALUES (?, 10, 'F', ?)",
                             {v, "7" + std::to_string(v) + side[0]});
            }
        }
        // Each side's weights add up to 12, so without adjustment the fly ball has a share of
        // 3/12, or 0.25.
        db_->Execute("INSERT INTO LeftyOuts VALUES (3, 'F', '7'), (9, 'G', '6')");
        db_->Execute("INSERT INTO RightyOuts VALUES (3, 'F', '7'), (9, 'G', '5')");
        db_->Execute("CREATE TABLE OutsWhoFielded (code TEXT(12), TotalFielded LONG, fielded_by LONG)");
        db_->Execute("INSERT INTO OutsWhoFielded VALUES ('F_7', 90, 7), ('F_7', 10, 8), ('G_6', 1, 6), ('G_5', 1, 5)");
        // The build insists on fielders for these bunt codes even though no out row here uses
        // them; without these rows each build would fail.
        for (const char* bunt : {"5S", "56S", "15", "1", "13", "34S", "3S", "25", "23", "2"}) {
            db_->Execute("INSERT INTO OutsWhoFielded VALUES (?, 1, 2)", {std::string("G_") + bunt});
        }
        // As a view, the code list follows deletions from OutsWhoFielded. A code removed there
        // also leaves the list, and is caught by the build's final check of out and bunt codes.
        db_->Execute("CREATE VIEW DistinctOutsWhoFielded AS SELECT DISTINCT code FROM OutsWhoFielded");
    }
    void destroy() {
        // The database is closed before its folder is deleted, because some platforms refuse to
        // remove an open file. The error_code overload keeps a failed removal from throwing.
        db_->Close();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    PlayOutcomeTables build(const std::string& xml = "<SIM/>") {
        auto doc = settings(xml);
        // The settings document need only live through the build, which keeps no reference to it.
        return buildPlayOutcomeTables(*db_, doc.get(), seeded());
    }
    // The description of the error a build raises; empty when none.
    std::string buildError() {
        try {
            // Only corvane::Error is caught; another exception type would escape and fail the
            // test.
            build();
        } catch (const corvane::Error& e) {
            return e.description();
        }
        return {};
    }

    fs::path dir_;
    dao::DatabasePtr db_;
};

TEST_F(SmallTables, EachKindOfHitAndSideHasItsOwnLottery) {
    const auto t = build();
    struct Case {
        int hitKind, side;
        const char* code;
    };
    const Case cases[] = {
        {corvane::sim::rollHr, kRight, "F_74R"}, {corvane::sim::rollHr, kLeft, "F_74L"},
        {corvane::sim::roll1B, kRight, "F_71R"}, {corvane::sim::roll2B, kLeft, "F_72L"},
        {corvane::sim::roll3B, kRight, "F_73R"},
    };
    for (const auto& c : cases) {
        // Each hit lottery holds a single row, so one draw is enough to show which table and hit
        // value it was filled from.
        EXPECT_EQ(t.hitLottery(c.hitKind, c.side).draw().toText(), c.code) << c.hitKind << "/" << c.side;
        EXPECT_EQ(t.hitLottery(c.hitKind, c.side).mode(), CSimulator::kUnitTable);
    }
    EXPECT_EQ(t.outLottery(kLeft).mode(), CSimulator::kUnitTable);
    EXPECT_EQ(t.fielderLottery("F_7")->mode(), CSimulator::kWeightedItems);
}

TEST_F(SmallTables, LocationAdjustmentsChangeOutWeights) {
    struct Case {
        const char* xml;
        double flyShare;  // F_7 has TotalOuts 3, G_6/G_5 9
    };
    // The adjustment is added to the 3 of F_7 against 9 for the ground ball. With -5 the sum is
    // -2, which the lottery counts as 1, giving 1/10; with 6 it is 9, giving 9/18.
    const Case cases[] = {
        {"<SIM/>", 0.25},
        {"<SIM><OUTS_ADJUST/></SIM>", 0.25},
        {"<SIM><OUTS_ADJUST o_7='-5'/></SIM>", 0.10},  // below 0: counts as 1
        {"<SIM><OUTS_ADJUST o_7='-3'/></SIM>", 0.0},   // exactly 0: never drawn
        {"<SIM><OUTS_ADJUST o_7='6'/></SIM>", 0.5},
        {"<SIM><OUTS_ADJUST o_9='50'/></SIM>", 0.25},  // no out row goes to 9
    };
    for (const auto& c : cases) {
        auto t = build(c.xml);
        for (int side : {kLeft, kRight}) {
            const auto s = shares(t.outLottery(side), 20000);
            // A weight of exactly 0 leaves the code out of the map, where at() would throw.
            const double fly = s.count("F_7") ? s.at("F_7") : 0.0;
            // With 20000 draws the standard error is at most about 0.0035, so the tolerance of
            // 0.015 leaves room for chance but not for a wrong weight.
            EXPECT_NEAR(fly, c.flyShare, 0.015) << c.xml << " side " << side;
        }
    }
}

TEST_F(SmallTables, FielderOfAnOutCodeComesFromItsRows) {
    auto t = build();
    // The rows for F_7 weigh 90 for position 7 and 10 for position 8, hence the shares of 0.9 and
    // 0.1.
    const auto s = shares(*t.fielderLottery("F_7"), 20000);
    EXPECT_NEAR(s.at("7"), 0.9, 0.01);
    EXPECT_NEAR(s.at("8"), 0.1, 0.01);
    EXPECT_EQ(t.fielderLottery("f_7"), t.fielderLottery("F_7"));  // keys ignore case
    EXPECT_EQ(t.fielderLottery("F_9"), nullptr);
}

TEST_F(SmallTables, IncompleteTablesNameWhatIsMissing) {
    struct Case {
        const char* sql;
        const char* message;
    };
    // Each statement breaks one requirement. G_5 is missed because an out row needs it, G_34S
    // because it is a bunt code, and G_6 keeps its row but has no positive weight left. For the
    // dropped table only its name is expected, as the rest of the text comes from the database
    // layer.
    const Case cases[] = {
        {"DELETE FROM RightyHits WHERE hit_value = 3", "RightyHits has no row with a positive TotalHits for hit_value 3"},
        {"UPDATE LeftyHits SET TotalHits = 0 WHERE hit_value = 2", "LeftyHits has no row with a positive TotalHits"},
        {"DROP TABLE LeftyOuts", "LeftyOuts"},
        {"UPDATE RightyOuts SET TotalOuts = NULL", "RightyOuts has a Null TotalOuts"},
        {"DELETE FROM OutsWhoFielded WHERE code = 'G_5'", "no fielder for G_5"},
        {"DELETE FROM OutsWhoFielded WHERE code = 'G_34S'", "no fielder for G_34S"},
        {"UPDATE OutsWhoFielded SET TotalFielded = 0 WHERE code = 'G_6'", "no fielder for G_6"},
        {"ALTER TABLE OutsWhoFielded RENAME COLUMN fielded_by TO fielder", "OutsWhoFielded has no column fielded_by"},
        {"UPDATE OutsWhoFielded SET fielded_by = 10 WHERE code = 'F_7' AND fielded_by = 8",
         "OutsWhoFielded has fielded_by 10 for F_7"},
    };
    for (const auto& c : cases) {
        // Each case damages the database, so the next one needs a fresh copy to fail for its own
        // reason.
        destroy();
        create();
        db_->Execute(c.sql);
        const std::string error = buildError();
        // The message is searched for within the description, which also carries the "tables.dat:
        // " prefix.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.sql << ": " << error;
    }
}

TEST_F(SmallTables, ACodeListedTwiceIsAnError) {
    // The view selects distinct codes, so a plain table takes its place to hold a repeat. The
    // added "f_7" differs from "F_7" in case alone, which also shows that the map's keys ignore
    // case.
    db_->Execute("DROP VIEW DistinctOutsWhoFielded");
    db_->Execute("CREATE TABLE DistinctOutsWhoFielded (code TEXT(12))");
    db_->Execute("INSERT INTO DistinctOutsWhoFielded SELECT DISTINCT code FROM OutsWhoFielded");
    db_->Execute("INSERT INTO DistinctOutsWhoFielded VALUES ('f_7')");
    EXPECT_NE(buildError().find("lists f_7 twice"), std::string::npos) << buildError();
}

TEST_F(SmallTables, AFailedLoadKeepsThePreviousTables) {
    corvane::core::session().tablesDb = db_;
    corvane::sim::loadPlayOutcomeTables();
    // The address identifies the lottery object itself: finding the same one later shows that the
    // failed load replaced nothing.
    const auto* before = &corvane::sim::playOutcomeTables().outLottery(kLeft);
    // Emptying LeftyHits makes the build fail at its first hit table, hit value 1 for the left
    // side.
    db_->Execute("DELETE FROM LeftyHits");
    EXPECT_THROW(corvane::sim::loadPlayOutcomeTables(), corvane::Error);
    EXPECT_EQ(&corvane::sim::playOutcomeTables().outLottery(kLeft), before);
    // The session gives up its hold on the database before TearDown closes it.
    corvane::core::session().tablesDb.reset();
}

// The shipped reference tables.
class ShippedTables : public ::testing::Test {
protected:
    void SetUp() override {
        corvane::core::resetGlobals();
        dao::OpenOptions opt;
        // Opened read-only so that a test cannot alter the shipped data.
        opt.readOnly = true;
        db_ = dao::openDatabase((fs::path(CORVANE_TEST_APP_DIR) / "tables.dat").string(), opt);
        // Without a settings document no location adjustment applies, so the shares reflect the
        // stored counts.
        tables_ = buildPlayOutcomeTables(*db_, nullptr, seeded());
    }
    void TearDown() override {
        db_->Close();
        corvane::core::resetGlobals();
    }
    // Share of draws whose code satisfies the test.
    template <typename Test>
    double shareOf(CSimulator& lottery, Test test, int draws = 40000) {
        // The predicate sees the whole code, such as "G_6", and the result is a fraction from 0 to
        // 1.
        int n = 0;
        for (int i = 0; i < draws; ++i) n += test(lottery.draw().toText()) ? 1 : 0;
        return static_cast<double>(n) / draws;
    }
    dao::DatabasePtr db_;
    PlayOutcomeTables tables_;
};

TEST_F(ShippedTables, EveryOutDrawnHasAFielderInItsZone) {
    for (int side : {kLeft, kRight}) {
        for (int i = 0; i < 5000; ++i) {
            const std::string code = tables_.outLottery(side).draw().toText();
            // Type letter, underscore and at least one location character make three. The
            // assertions here stop the test at once, because the lines after them rely on what was
            // checked.
            ASSERT_GE(code.size(), 3u) << code;
            auto* fielder = tables_.fielderLottery(code);
            ASSERT_NE(fielder, nullptr) << code;
            const int by = fielder->drawLong();
            EXPECT_GE(by, 1);
            EXPECT_LE(by, 9);
        }
    }
}

// What a play reads of a drawn code: its parts and, for an out, the fielder
// lottery kept under exactly that code.
TEST_F(ShippedTables, DrawnCodesCarryTheirPartsAndFielders) {
    for (int side : {kLeft, kRight}) {
        // The array is indexed by hit value, one less than the hit kind, just as hitLottery does
        // it.
        for (int kind = corvane::sim::roll1B; kind <= corvane::sim::rollHr; ++kind) {
            for (const auto& ball : tables_.hitLotteries[kind - 1][side].balls) {
                ASSERT_GE(ball.code.size(), 3u);
                EXPECT_EQ(ball.type + "_" + ball.location, ball.code);
                // The flag is set by a "G" anywhere in the code, while the type is its first
                // character; their agreement shows that no location brings in a "G" of its own.
                EXPECT_EQ(ball.ground, ball.type == "G") << ball.code;
                EXPECT_EQ(ball.fielders, nullptr) << ball.code;
            }
        }
        const auto& outs = tables_.outLotteries[side];
        // A draw uses the lottery's index to pick from balls, so a difference in size would pair
        // codes with the wrong items.
        ASSERT_EQ(outs.balls.size(), static_cast<std::size_t>(outs.lottery->itemCount()));
        for (const auto& ball : outs.balls) {
            EXPECT_EQ(ball.type + "_" + ball.location, ball.code);
            // Pointers are compared, so the link must lead to the very lottery held in the map,
            // not to an equal one.
            EXPECT_EQ(ball.fielders.get(), tables_.fielderLottery(ball.code)) << ball.code;
        }
    }
}

TEST_F(ShippedTables, BattedBallsLookLikeRealBaseball) {
    // The letter is captured by value because the returned lambda outlives the parameter.
    auto isType = [](char t) { return [t](const std::string& c) { return c[0] == t; }; };
    // Tracking-era outs in play: about half on the ground.
    for (int side : {kLeft, kRight}) {
        EXPECT_NEAR(shareOf(tables_.outLottery(side), isType('G')), 0.50, 0.02);
        // A single ground ball in 40000 draws would already give 0.000025, so this tolerance
        // amounts to none at all.
        EXPECT_NEAR(shareOf(tables_.hitLottery(corvane::sim::rollHr, side), isType('G')), 0.0, 1e-9);
        EXPECT_NEAR(shareOf(tables_.hitLottery(corvane::sim::roll1B, side), isType('G')), 0.42, 0.02);
    }
    // Batters pull: a right-side batter's ground balls go to the left side,
    // a left-side batter's to the right side, and home runs likewise.
    // Left side: left field and the left-centre gap, third and short.
    auto leftSide = [](const std::string& c) {
        // Index 2 is the first character of the location. "F_78" counts as left through its 7 and
        // "G_56S" through its 5, while a plain "F_8" belongs to neither side, so the two shares
        // need not add up to 1.
        return c.find('7') != std::string::npos || c[2] == '5' || c[2] == '6';
    };
    auto rightSide = [](const std::string& c) {
        return c.find('9') != std::string::npos || c[2] == '3' || c[2] == '4';
    };
    // The margin of 0.1 asks for a clear pull, well beyond the noise of 40000 draws.
    EXPECT_GT(shareOf(tables_.hitLottery(corvane::sim::roll1B, kRight), leftSide),
              shareOf(tables_.hitLottery(corvane::sim::roll1B, kRight), rightSide) + 0.1);
    EXPECT_GT(shareOf(tables_.hitLottery(corvane::sim::roll1B, kLeft), rightSide),
              shareOf(tables_.hitLottery(corvane::sim::roll1B, kLeft), leftSide) + 0.1);
    EXPECT_GT(shareOf(tables_.hitLottery(corvane::sim::rollHr, kRight), leftSide), 0.5);
    EXPECT_GT(shareOf(tables_.hitLottery(corvane::sim::rollHr, kLeft), rightSide), 0.5);
}

TEST_F(ShippedTables, OutsAreSharedAmongFieldersAsInALeagueSeason) {
    // Who makes the play, over all outs in play of both sides.
    std::map<int, double> by;
    const int draws = 60000;
    for (int i = 0; i < draws; ++i) {
        // Alternating sides gives each exactly half of the draws, whatever the totals in their
        // tables.
        const int side = i % 2 ? kLeft : kRight;
        by[tables_.fielderLottery(tables_.outLottery(side).draw().toText())->drawLong()] += 1.0 / draws;
    }
    // Indexing the map creates a zero entry for a position that was never drawn, so these
    // comparisons work even then and the last loop would report it.
    const double outfield = by[7] + by[8] + by[9];
    EXPECT_GT(outfield, 0.30);
    EXPECT_LT(outfield, 0.45);
    EXPECT_GT(by[8], by[7]);  // centre field covers the most ground
    EXPECT_GT(by[6], by[3]);  // shortstops field more than first basemen
    EXPECT_LT(by[2], 0.05);
    for (int f = 1; f <= 9; ++f) EXPECT_GT(by[f], 0.0) << f;
}

}  // namespace

namespace {

// Start-up wiring: the settings load runs both table loaders, start-up makes
// the one weather object.
TEST(TableHooks, SettingsLoadBuildsTheTablesAndStartUpMakesTheWeather) {
    // There is no fixture here, so the test itself clears the global state, the model and the
    // hooks before it starts and again at the end.
    corvane::core::resetGlobals();
    corvane::sim::resetSimModel();
    corvane::core::clearStartupHooks();
    dao::OpenOptions opt;
    opt.readOnly = true;
    // The database must be in the session before the loaders run, since loadPlayOutcomeTables
    // throws without it.
    corvane::core::session().tablesDb =
        dao::openDatabase((fs::path(CORVANE_TEST_APP_DIR) / "tables.dat").string(), opt);
    corvane::sim::installTableHooks();
    // Calls the registered loaders directly, so the result depends on installTableHooks having
    // added them.
    for (const auto& load : corvane::sim::simModel().tableLoaders) load();
    EXPECT_GT(corvane::sim::playOutcomeTables().outLottery(kRight).itemCount(), 0);
    EXPECT_GT(corvane::sim::playOutcomeTables().fielderLotteries.size(), 10u);
    ASSERT_NE(corvane::sim::countTables().walkSequences, nullptr);

    auto keeper = corvane::core::startupHooks().weatherGen();
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(keeper->UniqueID().toText(), "CWeatherGen");
    // The hook and the accessor must yield the same object, or start-up and the simulation would
    // each hold a weather of their own.
    EXPECT_EQ(keeper.get(), corvane::sim::weatherGen().get());

    // The database is closed while the session can still reach it, ahead of the global reset.
    corvane::core::session().tablesDb->Close();
    corvane::core::clearStartupHooks();
    corvane::sim::resetSimModel();
    corvane::core::resetGlobals();
}

}  // namespace
