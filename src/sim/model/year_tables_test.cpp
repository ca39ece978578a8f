#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "platform/base/error.h"
#include "platform/dao/dao.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/tests/tunables_test_support.h"
#include "sim/model/year_tables.h"

namespace corvane::sim {
namespace {

using corvane::Variant;
using testing::TunablesTest;

TEST_F(TunablesTest, ThrottlesFollowTheEras) {
    const auto& t = loaded(shippedSettings());
    // Home runs: no season holds a line under what the dead ball's does,
    // the floor that keeps a fictional slugger's hits on his line; above
    // it the 1960s lull and the 1990s.
    for (int s = kFirstSeason; s <= kLastSeason; ++s) {
        EXPECT_GE(t.hrThrottles.at(s), t.hrThrottles.at(1915)) << s;
        EXPECT_GT(t.singleThrottles.at(s), t.doubleThrottles.at(s)) << s;
    }
    EXPECT_GE(t.hrThrottles.at(1915), 30);
    EXPECT_LT(t.hrThrottles.at(1968), t.hrThrottles.at(1961));
    EXPECT_LT(t.hrThrottles.at(1968), t.hrThrottles.at(2000));
    // Singles were commoner before strikeouts rose.
    EXPECT_GT(t.singleThrottles.at(1930), t.singleThrottles.at(2020));
    EXPECT_LT(t.hrThrottleMaxPct.at(1910), t.hrThrottleMaxPct.at(1998));
    // Without a historical database the era tables of pitcher use come from
    // the reference database: starters went deep long ago and are held
    // under their count in modern play; closers came late.
    EXPECT_GT(t.toastModifiers.at(1885), Fixed4::fromReal(0.35));
    EXPECT_LT(t.toastModifiers.at(1985), t.toastModifiers.at(1968));
    EXPECT_LT(t.toastModifiers.at(2019), Fixed4::fromReal(0));
    EXPECT_LT(t.closerUsage.at(1925), t.closerUsage.at(2010));
}

TEST_F(TunablesTest, ThrottleLookUpsClampTheSeason) {
    const auto& t = loaded(shippedSettings());
    struct Case {
        int season, readsAt;
    };
    for (const Case c : {Case{2030, 2024}, Case{2019, 2019}, Case{1850, 1871}, Case{1950, 1950}}) {
        EXPECT_EQ(getHRThrottle(c.season), t.hrThrottles.at(c.readsAt)) << c.season;
        EXPECT_EQ(getSingleThrottle(c.season), t.singleThrottles.at(c.readsAt)) << c.season;
        EXPECT_EQ(getDoubleThrottle(c.season), t.doubleThrottles.at(c.readsAt)) << c.season;
    }
    const Fixed4 share = Fixed4::fromReal(0.85);
    EXPECT_EQ(getHRThrottleMaxPct(2030), t.hrThrottleMaxPct.at(2024) * share);
    EXPECT_EQ(getHRThrottleMaxPct(2019), t.hrThrottleMaxPct.at(2019) * share);
    EXPECT_EQ(getHRThrottleMaxPct(1890), t.hrThrottleMaxPct.at(1890) * share);
    EXPECT_EQ(getHRThrottleMaxPct(1860), t.hrThrottleMaxPct.at(1871) * Fixed4::fromReal(0.9));
}

// A reference database of throttles for every season, but for one gap.
void writeThrottles(dao::Database& db, int gapSeason) {
    const char* tables[][2] = {{"HRThrottles", "HRThrottle"},
                               {"HRThrottlePercentages", "MaxPct"},
                               {"DoubleThrottles", "DoubleThrottle"},
                               {"SingleThrottles", "SingleThrottle"}};
    for (const auto& tc : tables) {
        db.Execute(std::string("CREATE TABLE ") + tc[0] + " (YearID LONG, " + tc[1] + " DOUBLE)");
        for (int s = kFirstSeason; s <= kLastSeason; ++s) {
            if (s == gapSeason && std::string(tc[0]) == "DoubleThrottles") continue;
            db.Execute(std::string("INSERT INTO ") + tc[0] + " VALUES (?, ?)", {Variant(s), Variant(20.5)});
        }
    }
}

TEST_F(TunablesTest, MissingSeasonRowIsNamed) {
    auto db = dao::createDatabase(tempFile("tables.dat"));
    writeThrottles(*db, 1950);
    core::session().tablesDb = db;
    useSettings(shippedSettings());
    try {
        loadSimulationTables();
        FAIL() << "a gap in a year table must stop the load";
    } catch (const corvane::Error& e) {
        EXPECT_EQ(std::string(e.what()), "The year table DoubleThrottles has no row for the season 1950");
    }
    // The throttles read before the gap hold their values, rounded halves to even.
    EXPECT_EQ(tunables().hrThrottles.at(1950), 20);
    EXPECT_EQ(tunables().hrThrottleMaxPct.at(1950), Fixed4::fromReal(20.5));

    core::session().tablesDb.reset();
    EXPECT_THROW(loadSimulationTables(), corvane::Error);
}

TEST_F(TunablesTest, HistoricalTablesFromTheHistoricalDatabase) {
    auto hist = dao::createDatabase(tempFile("hist.dat"));
    hist->Execute("CREATE TABLE ToastModifiers (YearID LONG, ToastMod DOUBLE)");
    for (int s = kFirstSeason; s <= kLastSeason; ++s) {
        hist->Execute("INSERT INTO ToastModifiers VALUES (?, ?)", {Variant(s), Variant(s < 1920 ? 1.25 : 1.0)});
    }
    hist->Execute("CREATE TABLE tbCorvanePitchers (yearid LONG, srcSV LONG, srcG LONG)");
    for (int s = kFirstSeason; s <= kLastSeason; ++s) {
        hist->Execute("INSERT INTO tbCorvanePitchers VALUES (?, 3, 40), (?, 1, 60)", {Variant(s), Variant(s)});
    }
    simModel().historicalDatabase = [hist] { return hist; };
    const auto& t = loaded(shippedSettings());
    EXPECT_EQ(t.toastModifiers.at(1900), Fixed4::fromReal(1.25));
    EXPECT_EQ(t.toastModifiers.at(1990), Fixed4::fromReal(1));
    EXPECT_EQ(t.closerUsage.at(1990), Fixed4::fromReal(0.04));  // 4 saves in 100 games

    hist->Execute("DELETE FROM ToastModifiers WHERE YearID = 1999");
    resetSimModel();
    simModel().historicalDatabase = [hist] { return hist; };
    EXPECT_THROW(loaded(shippedSettings()), corvane::Error);
}

// Era range tables of one base row per tag; other tags as the case adds.
std::string eraSettings(const std::string& rows) {
    return "<CORVANE><VERSION>374</VERSION>" + rows + "</CORVANE>";
}
std::string eraRow(const char* tag, int from, int to, double value, double out) {
    char buf[400];
    std::snprintf(buf, sizeof buf,
                  "<%s RangeMin=\"%d\" RangeMax=\"%d\" mult_singles=\"%g\" mult_doubles=\"%g\" mult_triples=\"%g\" "
                  "mult_hr=\"%g\" mult_bb=\"%g\" mult_k=\"%g\" out=\"%g\"/>",
                  tag, from, to, value, value, value, value, value, value, out);
    return buf;
}

TEST_F(TunablesTest, EraOutMultiplierIsLiftedAndLimited) {
    struct Case {
        double baseOut, expected;
    };
    for (const Case c : {Case{0.9, 0.945}, Case{0.8, 0.93}, Case{1.2, 1.2}, Case{0.99, 1.01}, Case{0, 1}}) {
        useSettings(eraSettings(eraRow("TIME_PERIOD_ADJUSTMENTS", 1920, 1929, 1.5, c.baseOut)));
        EngineTunables t;
        EraInputs in;
        in.currentYear = 1925;
        computeEraMultipliers(t, in);
        EXPECT_EQ(t.mult_out, Fixed4::fromReal(c.expected)) << c.baseOut;
        EXPECT_EQ(t.mult_hr, Fixed4::fromReal(1.5));
    }
    // No row for the season: every multiplier is 1.
    EngineTunables t;
    EraInputs in;
    in.currentYear = 1950;
    computeEraMultipliers(t, in);
    for (Fixed4 m : {t.mult_out, t.mult_singles, t.mult_doubles, t.mult_triples, t.mult_hr, t.mult_bb, t.mult_k}) {
        EXPECT_EQ(m, Fixed4::fromReal(1));
    }
}

TEST_F(TunablesTest, EraBaseTableAndAdditionsByLeagueKind) {
    const std::string rows = eraRow("TIME_PERIOD_ADJUSTMENTS", 1871, 2100, 2, 1.1) +
                             eraRow("ADJUSTMENTS_REAL", 1871, 1999, 3, 1.1) +
                             eraRow("ADJUSTMENTS_REAL", 2000, 2100, 4, 1.1) +
                             eraRow("ADJUSTMENTS_TRANSITIONAL", 2010, 2014, 0.25, 0.05) +
                             eraRow("ADJUSTMENTS_FICTIONAL", 1871, 2100, 0.5, 0.1) +
                             eraRow("TIME_PERIOD_ADJUSTMENTS_35", 1871, 2100, 0.125, 0);
    useSettings(eraSettings(rows));
    struct Case {
        const char* what;
        EraInputs in;
        double hr, out;
    };
    const Case cases[] = {
        {"fictional adds ADJUSTMENTS_FICTIONAL", {2012, 0, false, false, 0, 25, 0, 0}, 2.5, 1.1},
        {"fictional 35-man adds both", {2012, 0, false, false, 0, 35, 0, 0}, 2.625, 1.1},
        {"35-man historical style adds none", {2012, 0, false, false, 2, 35, 0, 0}, 2.5, 1.1},
        {"real 24.5 percent historical", {2009, 0, true, false, 0, 25, 200, 49}, 2, 1.1},
        {"real 25 percent historical", {2009, 0, true, false, 0, 25, 200, 50}, 4, 1.1},
        // The transition table holds no row for the start year: nothing added.
        {"replay reads the start year", {2012, 1990, true, true, 0, 25, 0, 0}, 3, 1.1},
        {"replay of 2011 adds the transition", {2012, 2011, true, true, 0, 25, 0, 0}, 4.25, 1.15},
        {"real 2012 adds the transition", {2012, 0, true, false, 0, 25, 200, 200}, 4.25, 1.15},
        {"real 2015 adds the fictional", {2015, 0, true, false, 0, 25, 200, 200}, 4.5, 1.2},
    };
    for (const auto& c : cases) {
        EngineTunables t;
        computeEraMultipliers(t, c.in);
        EXPECT_EQ(t.mult_hr, Fixed4::fromReal(c.hr)) << c.what;
        EXPECT_EQ(t.mult_k, Fixed4::fromReal(c.hr)) << c.what;
        EXPECT_EQ(t.mult_out, Fixed4::fromReal(c.out)) << c.what;
    }
}

// The season's steal points and start-cost share come from the table of
// the league's kind, its relief hook points from the one table for both,
// the toast offset for real players only; a value past its range or not a
// number refuses the settings with the table's name, as every other engine
// setting does.
TEST_F(TunablesTest, SeasonsRunningGameAndRestByLeagueKind) {
    const std::string rows = eraRow("TIME_PERIOD_ADJUSTMENTS", 1871, 2100, 1, 1.1) +
                             eraRow("ADJUSTMENTS_REAL", 1871, 2100, 1, 1.1) +
                             "<STEAL_ERA_ADJ RangeMin=\"1871\" RangeMax=\"1919\">25</STEAL_ERA_ADJ>"
                             "<STEAL_ERA_ADJ_REAL RangeMin=\"1871\" RangeMax=\"1919\">35</STEAL_ERA_ADJ_REAL>"
                             "<START_COST_ERA RangeMin=\"1871\" RangeMax=\"1919\">133</START_COST_ERA>"
                             "<START_COST_ERA_REAL RangeMin=\"1871\" RangeMax=\"1919\">68</START_COST_ERA_REAL>"
                             "<RELIEF_HOOK_ERA RangeMin=\"1900\" RangeMax=\"1929\">-3</RELIEF_HOOK_ERA>"
                             "<TOAST_REAL Offset=\"0.3\"/>";
    useSettings(eraSettings(rows));
    struct Case {
        const char* what;
        EraInputs in;
        std::int32_t steal;
        double startCost;
        std::int32_t reliefHook;
        double toastOffset;
    };
    const Case cases[] = {
        {"created league", {1910, 0, false, false, 0, 25, 0, 0}, 25, 1.33, -3, 0},
        {"replay", {1930, 1910, true, true, 0, 25, 0, 0}, 35, 0.68, -3, 0.3},
        {"real players, a quarter of the rosters", {1910, 0, true, false, 0, 25, 200, 50}, 35, 0.68, -3, 0.3},
        {"a season the tables leave out", {1950, 0, false, false, 0, 25, 0, 0}, 0, 1, 0, 0},
    };
    for (const auto& c : cases) {
        EngineTunables t;
        computeEraMultipliers(t, c.in);
        EXPECT_EQ(t.stealEraAdjust, c.steal) << c.what;
        EXPECT_DOUBLE_EQ(t.startCostEraShare, c.startCost) << c.what;
        EXPECT_EQ(t.reliefHookEraAdjust, c.reliefHook) << c.what;
        EXPECT_EQ(t.toastEraOffset, Fixed4::fromReal(c.toastOffset)) << c.what;
    }
    for (const char* bad : {"<STEAL_ERA_ADJ RangeMin=\"1871\" RangeMax=\"2100\">500</STEAL_ERA_ADJ>",
                            "<START_COST_ERA RangeMin=\"1871\" RangeMax=\"2100\">0</START_COST_ERA>",
                            "<START_COST_ERA RangeMin=\"1871\" RangeMax=\"2100\">half</START_COST_ERA>",
                            "<RELIEF_HOOK_ERA RangeMin=\"1871\" RangeMax=\"2100\">-150</RELIEF_HOOK_ERA>"}) {
        SCOPED_TRACE(bad);
        useSettings(eraSettings(eraRow("TIME_PERIOD_ADJUSTMENTS", 1871, 2100, 1, 1.1) + bad));
        EngineTunables t;
        EraInputs in;
        in.currentYear = 1990;
        try {
            computeEraMultipliers(t, in);
            ADD_FAILURE() << "accepted";
        } catch (const corvane::Error& e) {
            const std::string tag = std::string(bad).substr(1, std::string(bad).find(' ') - 1);
            EXPECT_NE(e.description().find(tag), std::string::npos) << e.description();
        }
    }
}

TEST_F(TunablesTest, EraRowWithoutAnAttributeIsATypeMismatch) {
    useSettings(eraSettings("<TIME_PERIOD_ADJUSTMENTS RangeMin=\"1900\" RangeMax=\"1930\" mult_singles=\"1.2\"/>"));
    EngineTunables t;
    EraInputs in;
    in.currentYear = 1925;
    try {
        computeEraMultipliers(t, in);
        FAIL();
    } catch (const corvane::Error& e) {
        EXPECT_EQ(e.number(), corvane::err::kTypeMismatch);
        EXPECT_NE(std::string(e.what()).find("mult_doubles"), std::string::npos);
    }
    EXPECT_EQ(t.mult_singles, Fixed4::fromReal(1.2));
}

TEST_F(TunablesTest, ShippedEraFactorsForFictionalLeagues) {
    useSettings(shippedSettings());
    struct Case {
        int season;
        double hrBelow, hrAbove;
    };
    // The drawn home runs add to those of the fly outs, which alone pass the
    // dead-ball years' and give more than half of 1968's; the 2015-2024 surge
    // above the reference.
    for (const Case c : {Case{1915, 0.05, 0.0}, Case{1968, 0.7, 0.3}, Case{2019, 1.6, 1.0}}) {
        EngineTunables t;
        EraInputs in;
        in.currentYear = c.season;
        computeEraMultipliers(t, in);
        EXPECT_LT(t.mult_hr.toReal(), c.hrBelow) << c.season;
        EXPECT_GT(t.mult_hr.toReal(), c.hrAbove) << c.season;
    }
    // A league that plays on past the last real season keeps that season's game.
    auto era = [](int season) {
        EngineTunables t;
        EraInputs in;
        in.currentYear = season;
        computeEraMultipliers(t, in);
        return t;
    };
    for (int s : {2025, 2040}) {
        EXPECT_EQ(era(s).mult_k, era(2024).mult_k) << s;
        EXPECT_EQ(era(s).mult_hr, era(2024).mult_hr) << s;
        EXPECT_EQ(era(s).mult_out, era(2024).mult_out) << s;
    }
}

TEST_F(TunablesTest, ShippedEraFactorsForReplays) {
    useSettings(shippedSettings());
    auto replay = [](int season) {
        EngineTunables t;
        EraInputs in;
        in.currentYear = in.startYear = season;
        in.realPlayers = in.replayMode = true;
        computeEraMultipliers(t, in);
        return t;
    };
    // No factor of any season turns a real season into another game.
    for (int s = 1871; s <= 2100; ++s) {
        const EngineTunables t = replay(s);
        for (Fixed4 m : {t.mult_out, t.mult_singles, t.mult_doubles, t.mult_triples, t.mult_hr, t.mult_bb, t.mult_k}) {
            EXPECT_GE(m.toReal(), 0.4) << s;
            EXPECT_LE(m.toReal(), 2.0) << s;
        }
    }
    // The converted pitchers of 1968 give up more home runs and walks than
    // its real pitchers did; a replay of 2019 loses home runs to the caps.
    EXPECT_LT(replay(1968).mult_hr.toReal(), 0.9);
    EXPECT_LT(replay(1968).mult_bb.toReal(), 0.9);
    EXPECT_GT(replay(2019).mult_hr.toReal(), 1.1);
}

namespace fs = std::filesystem;

std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The lines of an engine settings text that open with one of the tags.
std::vector<std::string> settingRows(const std::string& xml, std::initializer_list<const char*> tags) {
    std::vector<std::string> rows;
    std::istringstream in(xml);
    for (std::string line; std::getline(in, line);) {
        for (const char* tag : tags) {
            if (line.rfind(std::string("  <") + tag + " ", 0) == 0) rows.push_back(line);
        }
    }
    return rows;
}

// A data script of tools/data run on the public baseball archive into a
// folder of its own; empty when the archive is not there to read.
struct ScriptRun {
    fs::path source = CORVANE_TEST_SOURCE_DIR;
    fs::path lahman;
    std::string dir;

    bool start() {
        const char* env = std::getenv("CORVANE_DATA_DIR");
        const fs::path data = env && *env ? fs::path(env) : source / ".." / "shared" / "data";
        lahman = data / "lahman";
        if (!fs::exists(lahman / "Teams.csv")) return false;
        dir = (fs::temp_directory_path() / "data_script_XXXXXX").string();
        return ::mkdtemp(dir.data()) != nullptr;
    }
    int run(const std::string& script, const std::string& input, const std::string& output = "") {
        const std::string command = "python3 '" + (source / "tools" / "data" / script).string() + "' '" + input +
                                    "' '" + dir + "'" + (output.empty() ? "" : " > '" + dir + "/" + output + "'");
        return std::system(command.c_str());
    }
    std::string written(const std::string& name) const { return fileText(fs::path(dir) / name); }
    std::string shipped(const std::string& name) const { return fileText(source / "app" / name); }
    ~ScriptRun() {
        if (!dir.empty()) fs::remove_all(dir);
    }
};

#define SKIP_WITHOUT_THE_ARCHIVE(run)                                                                          \
    if (!(run).start()) {                                                                                       \
        GTEST_SKIP() << "The public baseball archive's tables are not at " << (run).lahman                     \
                     << " (set CORVANE_DATA_DIR to the folder holding lahman/): the comparison is skipped.";  \
    }

void expectSameRows(const std::vector<std::string>& shipped, const std::vector<std::string>& written) {
    EXPECT_FALSE(written.empty());
    ASSERT_EQ(shipped.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) EXPECT_EQ(shipped[i], written[i]);
}

// The era rows of the engine settings and the throttle tables of the
// reference database are what tools/data/make_year_tables.py writes from
// the public baseball archive's team table, so that a measured value
// changed in the one reaches the game and a table edited by hand is seen.
TEST(YearTablesScript, TheShippedTablesAreTheScriptsOutput) {
    ScriptRun run;
    SKIP_WITHOUT_THE_ARCHIVE(run);
    ASSERT_EQ(run.run("make_year_tables.py", (run.lahman / "Teams.csv").string(), "era.xml"), 0);
    expectSameRows(settingRows(run.shipped("xml/corvane.xml"), {"TIME_PERIOD_ADJUSTMENTS"}),
                   settingRows(run.written("era.xml"), {"TIME_PERIOD_ADJUSTMENTS"}));
    for (const char* table : {"HRThrottles", "HRThrottlePercentages", "DoubleThrottles", "SingleThrottles"}) {
        const std::string name = std::string(table) + ".csv";
        EXPECT_EQ(run.shipped("db/tables/" + name), run.written(name)) << table;
    }
}

// The same for the seasons' tables of the starters, the bullpen, the
// running game and the regulars' rest that make_era_usage_tables.py writes.
TEST(YearTablesScript, TheShippedEraUsageRowsAreTheScriptsOutput) {
    ScriptRun run;
    SKIP_WITHOUT_THE_ARCHIVE(run);
    ASSERT_EQ(run.run("make_era_usage_tables.py", run.lahman.string()), 0);
    const std::string settings = run.shipped("xml/corvane.xml");
    expectSameRows(settingRows(settings, {"STEAL_ERA_ADJ", "STEAL_ERA_ADJ_REAL"}),
                   settingRows(run.written("StealEraAdjust.xml"), {"STEAL_ERA_ADJ", "STEAL_ERA_ADJ_REAL"}));
    expectSameRows(settingRows(settings, {"START_COST_ERA", "START_COST_ERA_REAL"}),
                   settingRows(run.written("StartCostEra.xml"), {"START_COST_ERA", "START_COST_ERA_REAL"}));
    expectSameRows(settingRows(settings, {"RELIEF_HOOK_ERA"}),
                   settingRows(run.written("ReliefHookEra.xml"), {"RELIEF_HOOK_ERA"}));
    for (const char* table : {"ToastModifiers", "CloserUsage"}) {
        const std::string name = std::string(table) + ".csv";
        EXPECT_EQ(run.shipped("db/tables/" + name), run.written(name)) << table;
    }
}

}  // namespace
}  // namespace corvane::sim
