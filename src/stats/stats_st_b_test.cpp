// Scout evaluation rows, trade-valuation ratings, career milestones and
// split tables on the small fixture association.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/history_files.h"
#include "core/lifecycle_hooks.h"
#include "core/startup.h"
#include "platform/base/error.h"
#include "platform/base/variant.h"
#include "records/player.h"
#include "records/tests/records_fixture.h"
#include "stats/career_milestones.h"
#include "stats/gm_ai_ratings.h"
#include "stats/scout_evals_by_team.h"
#include "stats/splits.h"

namespace corvane::stats {
namespace {

using corvane::sim::Fixed4;
using corvane::test::errorOf;

class StatsStBTest : public corvane::test::RecordsTest {
protected:
    std::int32_t count(const std::string& sql) { return scalar(sql).toLong(); }
    void setToday(int month, int day) {
        exec("UPDATE World SET CurrentMonth = ?, CurrentDay = ?", {month, day});
        core::worldInfo().loadAssociationSettings(nullptr, false, 0);
    }
};

// --- Ratings for trade valuation ---

TEST_F(StatsStBTest, AgeFactorRoundsHalvesToEven) {
    struct Case { int age, rating, want; };
    const Case cases[] = {{18, 60, 95}, {16, 60, 95}, {25, 51, 71}, {29, 2, 22}, {29, 6, 24},
                          {31, 50, 50}, {32, 50, 40}, {33, 80, 52}, {40, 80, 52}};
    for (const auto& c : cases)
        EXPECT_EQ(ratingAgeFactor(c.age, c.rating).toLong(), c.want) << c.age << "/" << c.rating;
}

TEST_F(StatsStBTest, LookupsFindTheirRowAndContactAndStuffAreCached) {
    exec("CREATE TABLE CH_RatingsLookup (AvgKey LONG, ch LONG, st LONG)");
    exec("CREATE UNIQUE INDEX PrimaryKey ON CH_RatingsLookup (AvgKey)");
    exec("INSERT INTO CH_RatingsLookup VALUES (200, 20, 90), (250, 50, 50), (300, 80, 10)");
    exec("CREATE TABLE PH_RatingsLookup (HRKey LONG, Rat LONG)");
    exec("CREATE UNIQUE INDEX PrimaryKey ON PH_RatingsLookup (HRKey)");
    // Rat equals the key, so the result shows the figure looked up.
    for (int k = 0; k <= 120; ++k) exec("INSERT INTO PH_RatingsLookup VALUES (?, ?)", {k, k});
    auto ch = core::openAssocRecordset("CH_RatingsLookup", dao::dbOpenTable, 0);
    auto ph = core::openAssocRecordset("PH_RatingsLookup", dao::dbOpenTable, 0);

    EXPECT_EQ(getSTUFFAccumCalc(*ch, Fixed4::fromReal(0.275)), 50);    // last key <= 275
    EXPECT_EQ(getCONTACTAccumCalc(*ch, Fixed4::fromReal(0.275)), 80);  // first key >= 275
    EXPECT_EQ(getCONTACTAccumCalc(*ch, Fixed4::fromReal(0.25)), 50);
    exec("UPDATE CH_RatingsLookup SET ch = 1, st = 1");
    EXPECT_EQ(getCONTACTAccumCalc(*ch, Fixed4::fromReal(0.275)), 80);  // the same average: cached
    EXPECT_EQ(getSTUFFAccumCalc(*ch, Fixed4::fromReal(0.275)), 50);
    EXPECT_EQ(getCONTACTAccumCalc(*ch, Fixed4::fromReal(0.210)), 1);   // a new key reads the table
    EXPECT_NE(errorOf([&] { getSTUFFAccumCalc(*ch, Fixed4::fromReal(0.150)); }), 0);

    struct Case { int gp, season, hr, want; };
    const Case cases[] = {{81, 162, 20, 80}, {60, 120, 10, 57}, {50, 162, 0, 0}, {0, 162, 0, 0},
                          {162, 162, 19, 38}, {100, 162, 10, 34}};
    for (const auto& c : cases)
        EXPECT_EQ(getPOWERAccumCalc(*ph, c.gp, c.season, c.hr).toLong(), c.want) << c.gp << " " << c.hr;
    EXPECT_NE(errorOf([&] { getPOWERAccumCalc(*ph, 0, 162, 3); }), 0);
    EXPECT_NE(errorOf([&] { getPOWERAccumCalc(*ph, 10, 162, 30); }), 0);  // beyond the table
    ch->Close();
    ph->Close();
}

// An average between two whole thousandths is rated by the row its seek
// finds, whichever average of its rounded thousandth was asked first.
TEST_F(StatsStBTest, LookupsRateEachAverageByItsOwnRow) {
    exec("CREATE TABLE CH_RatingsLookup (AvgKey LONG, ch LONG, st LONG)");
    exec("CREATE UNIQUE INDEX PrimaryKey ON CH_RatingsLookup (AvgKey)");
    exec("INSERT INTO CH_RatingsLookup VALUES (274, 59, 41), (275, 60, 40), (276, 61, 39)");
    auto ch = core::openAssocRecordset("CH_RatingsLookup", dao::dbOpenTable, 0);
    struct Case {
        bool contact;
        double average;
        std::int32_t want;
    } cases[] = {
        // Each second average rounds to the thousandth of the first.
        {true, 0.2750, 60}, {true, 0.2754, 61},    // first key >= 275.4 is 276
        {true, 0.2744, 60}, {true, 0.2740, 59},
        {false, 0.2756, 40}, {false, 0.2760, 39},  // last key <= 275.6 is 275
        {false, 0.2749, 41}, {false, 0.2750, 40},
    };
    for (const auto& c : cases) {
        const Fixed4 average = Fixed4::fromReal(c.average);
        const std::int32_t rating =
            c.contact ? getCONTACTAccumCalc(*ch, average) : getSTUFFAccumCalc(*ch, average);
        EXPECT_EQ(rating, c.want) << (c.contact ? "contact " : "stuff ") << c.average;
    }
    ch->Close();
}

// --- Career milestones ---

TEST_F(StatsStBTest, MilestoneIntervalsAndTexts) {
    CMileStones m;
    struct Step { int kind; corvane::Variant total; int want; };
    const Step steps[] = {{0, 999, 1000}, {0, 1000, 500}, {1, 99, 100}, {1, 100, 50}, {2, 1500, 500},
                          {3, 150, 50}, {4, 10, 1000}, {5, 0, 1}, {5, 77, 1}, {6, 10, 0}, {0, corvane::Variant(), 0}};
    for (const auto& s : steps) EXPECT_EQ(m.nextMilestone(s.kind, s.total), s.want) << s.kind;
    struct Text { int kind; corvane::Variant value; std::string want; };
    const Text texts[] = {{0, 3000, "3000th hit"},      {1, 150.0, "150th Home Run"}, {2, 1000, "1000th Game Played"},
                          {3, 200, "200th Win"},        {4, 2000, "2000th Strikeout"}, {5, 1, "1st No-Hitter"},
                          {5, 2, "2nd No-Hitter"},      {5, 3, "3rd No-Hitter"},      {5, 4, "4th No-Hitter"},
                          {5, 0, ""},                   {7, 100, ""}};
    for (const auto& t : texts) EXPECT_EQ(m.milestoneText(t.kind, t.value), t.want);
    EXPECT_EQ(m.milestoneType(3), MilestoneTypes::ms_Pitcher_Milestone);
    EXPECT_EQ(m.milestoneType(2), MilestoneTypes::ms_Hitter_Milestone);
}

// The callers' rule (a new total divisible by its interval) over every
// total: 1000, 1500, 2000 ... for the thousands, 100, 150, 200 ... for the
// hundreds, every no-hitter.
TEST_F(StatsStBTest, MilestoneIntervalsGiveTheSeriesOfMarks) {
    CMileStones m;
    struct Case {
        int kind, upTo;
        std::vector<int> marks;
    };
    const Case cases[] = {
        {0, 3200, {1000, 1500, 2000, 2500, 3000}}, {1, 320, {100, 150, 200, 250, 300}},
        {2, 2100, {1000, 1500, 2000}},             {3, 260, {100, 150, 200, 250}},
        {4, 2600, {1000, 1500, 2000, 2500}},       {5, 4, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        std::vector<int> marks;
        for (int total = 1; total <= c.upTo; ++total) {
            if (total % m.nextMilestone(c.kind, total) == 0) marks.push_back(total);
        }
        EXPECT_EQ(marks, c.marks) << "kind " << c.kind;
    }
}

TEST_F(StatsStBTest, RecordedMilestonesStoreRowsAndOnlyGreatOnesMakeNews) {
    core::lifecycleHooks().getCurrentDate = [] { return corvane::core::Date{kYear, 7, 4}; };
    std::vector<std::string> news;
    milestoneNewsHooks().postMilestone = [&](std::int32_t p, std::int32_t k, const corvane::Variant& v, std::int32_t g) {
        news.push_back(std::to_string(p) + "/" + std::to_string(k) + "/" + v.toText() + "/" + std::to_string(g));
    };
    CMileStones m;
    EXPECT_NE(errorOf([&] { m.recordMilestone(5, 0, 1500, 1); }), 0);  // table not open
    m.openTables();
    m.recordMilestone(5, 0, 1500, 11);
    m.recordMilestone(5, 0, 3000, 12);
    m.recordMilestone(5, 2, 3000, 13);  // games played never make news
    m.recordMilestone(7, 1, 300, 14);
    m.recordMilestone(7, 1, 300, 14);  // no duplicate test: two rows
    for (int i = 0; i < 3; ++i) m.recordMilestone(1, 5, 0, 20 + i);
    EXPECT_EQ(news, (std::vector<std::string>{"5/0/3000/12", "7/1/300/14", "7/1/300/14"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Milestones WHERE PlayerID = 7 AND MilestoneValue = 300"), 2);
    EXPECT_EQ(count("SELECT MAX(MilestoneValue) FROM Milestones WHERE PlayerID = 1 AND MilestoneID = 5"), 3);
    EXPECT_EQ(scalar("SELECT DateAchieved FROM Milestones WHERE PlayerID = 5 AND MilestoneValue = 1500").toText()
                  .substr(0, 10), "2005-07-04");
    m.closeTables();
    milestoneNewsHooks().postMilestone = nullptr;
    core::lifecycleHooks().getCurrentDate = nullptr;
}

TEST_F(StatsStBTest, StartUpMakesTheGlobalInstanceAsATableKeeper) {
    installCareerMilestones();
    const auto keeper = corvane::core::startupHooks().mileStones();
    corvane::core::clearStartupHooks();
    EXPECT_FALSE(stats::mileStones());
    core::registerTableKeeper(keeper);
    ASSERT_TRUE(stats::mileStones());
    EXPECT_EQ(keeper, std::static_pointer_cast<corvane::core::IKeepsTablesOpen>(stats::mileStones()));
    EXPECT_EQ(keeper->UniqueID().toText(), "CMilestones");
    // It goes with the program-wide values, its recordset with it.
    core::resetGlobals();
    EXPECT_FALSE(stats::mileStones());
}

// --- Scout evaluations by team ---

class ScoutEvalsTest : public StatsStBTest {
protected:
    void SetUp() override {
        StatsStBTest::SetUp();
        if (HasFatalFailure()) return;
        // Scout 1 (team 1's) rates players 1, 5, 6 of team 1, 7 of team 2
        // and the free agent 8; scout 2 rates player 5 only.
        struct Eval { int player, scout, contact, power; };
        const Eval evals[] = {{1, 1, 40, 30}, {5, 1, 0, 120}, {6, 1, 70, 55}, {7, 1, 61, 62}, {8, 1, 50, 50}, {5, 2, 99, 98}};
        for (const auto& e : evals)
            exec("INSERT INTO ScoutEvals (PlayerID, ScoutID, FuturePotential, Contact, Power, Eye, Stuff, Control, "
                 "Velocity, Hands, Range, Arm, Speed, Endurance, HoldRunner, PercentRank) "
                 "VALUES (?, ?, 75, ?, ?, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 0.5)",
                 {e.player, e.scout, e.contact, e.power});
    }
    static std::vector<std::int32_t> ids(CScoutEvalsByTeam& s) {
        std::vector<std::int32_t> out;
        for (; !s.isAtEnd(); s.moveNext()) out.push_back(s.Fields(1).toLong());
        return out;
    }
};

TEST_F(ScoutEvalsTest, FiltersByTeamLevelAndPlayerInTheCallersOrder) {
    struct Case { int team, scout, level, player; const char* col; const char* dir; std::vector<std::int32_t> want; };
    const Case cases[] = {
        {1, 0, 3, 0, "PlayerID", "ASC", {1, 5, 6}},     // the team's own scout
        {1, 1, 2, 0, "PlayerID", "DESC", {5, 1}},       // majors only
        {1, 1, 1, 0, "PlayerID", "ASC", {6}},           // minors only
        {0, 1, 3, 7, "PlayerID", "ASC", {7}},           // one player, whatever his team
        {0, 1, 3, 0, "LastName", "ASC", {1, 7, 5, 6}},  // Ace, Bench, Catcher, Short
        {2, 2, 3, 0, "PlayerID", "ASC", {}},            // scout 2 rated nobody on team 2
    };
    for (const auto& c : cases) {
        CScoutEvalsByTeam s;
        s.load(c.team, c.scout, c.level, c.col, c.dir, c.player);
        EXPECT_EQ(ids(s), c.want) << c.team << "/" << c.scout << "/" << c.level;
    }
    CScoutEvalsByTeam bad;
    EXPECT_NE(errorOf([&] { bad.load(1, 1, 3, "PlayerID; DROP TABLE Player", "ASC", 0); }), 0);
    EXPECT_NE(errorOf([&] { bad.load(99, 0, 3, "PlayerID", "ASC", 0); }), 0);  // no such team to ask for a scout
}

TEST_F(ScoutEvalsTest, FieldsClampRatingsAndHandOutNewObjects) {
    CScoutEvalsByTeam s;
    s.load(1, 1, 3, "PlayerID", "ASC", 0);
    ASSERT_TRUE(s.findPlayer(5));
    EXPECT_EQ(s.Fields(13).toLong(), 1);    // stored 0
    EXPECT_EQ(s.Fields(14).toLong(), 100);  // stored 120
    EXPECT_EQ(s.Fields(9).toLong(), 75);
    EXPECT_EQ(s.Fields(24).toLong(), 42);
    EXPECT_EQ(s.Fields(2).toLong(), 2);
    EXPECT_EQ(s.Fields(4).toLong(), 2);
    EXPECT_EQ(s.Fields(8).toLong(), 1);
    EXPECT_EQ(s.Fields(10).toLong(), 27);
    EXPECT_EQ(s.Fields(11).toLong(), 1);
    EXPECT_DOUBLE_EQ(s.Fields(6).toDouble(), 0.5);
    EXPECT_TRUE(s.Fields(0).isEmpty());
    EXPECT_TRUE(s.Fields(28).isEmpty());
    const auto a = s.Fields(25);
    const auto b = s.Fields(25);
    ASSERT_TRUE(a.isObject());
    EXPECT_NE(a.object(), b.object());
    EXPECT_TRUE(std::dynamic_pointer_cast<FieldObject<corvane::records::CPlayer>>(a.object()));
    EXPECT_FALSE(s.findPlayer(8));  // rated, but on no team
    EXPECT_FALSE(s.findPlayer(7));  // on another team
}

// --- Split statistics ---

class SplitsTest : public StatsStBTest {
protected:
    void SetUp() override {
        StatsStBTest::SetUp();
        if (HasFatalFailure()) return;
        core::session().currentAssociationFile = assocPath_.string();
        setToday(7, 15);
        const int games[][3] = {{1, 7, 8}, {2, 7, 7}, {3, 4, 10}, {4, 11, 1}, {5, 7, 22}, {6, 9, 30}};
        for (const auto& g : games)
            exec("INSERT INTO Games (GamesID, HomeTeamID, VisTeamID, GameMonth, GameDay) VALUES (?, 1, 2, ?, ?)",
                 {g[0], g[1], g[2]});
    }
    // Batter 5 against pitcher 7 (hand, event, hit, out, sac, rbi, runner on 2nd).
    void pa(int game, int month, int hand, int event, int hit, int out, bool sac, int rbi, int r2, int homeID = 5,
            int batter = 5, int pitcher = 7) {
        exec("INSERT INTO Outcomes2 (GamesID, GameMonth, BatterID, PitcherID, PitcherHand, BatterHand, EventType, "
             "HitType, OutType, SAC, RBIsOnPlay, Runner2ndID, HomeTeamPlayerID, PlayLevel) "
             "VALUES (?, ?, ?, ?, ?, 2, ?, ?, ?, ?, ?, ?, ?, 2)",
             {game, month, batter, pitcher, hand, event, hit, out, sac ? -1 : 0, rbi, r2, homeID});
    }
    static std::string build(const CSplits& s, bool repeat = false, const std::string& odd = "",
                             const std::string& even = "") {
        return s.buildSplitsTable("", "", "", "", "", "", odd, even, repeat);
    }
    // The value cells of the row with that label, blank-separated; empty
    // when the row is not shown.
    static std::string cells(const std::string& table, const std::string& label) {
        const auto at = table.find(">" + label + "</td>");
        if (at == std::string::npos) return {};
        const std::string r = table.substr(at, table.find("</tr>", at) - at);
        std::string out;
        for (std::size_t p = r.find("align=right>"); p != std::string::npos; p = r.find("align=right>", p + 1)) {
            const auto b = p + 12;
            out += r.substr(b, r.find("</td>", b) - b) + " ";
        }
        return out;
    }
};

TEST_F(SplitsTest, CountsRowsIntoTheirSplitsWithRates) {
    pa(1, 7, 1, 1, 2, 0, false, 1, 0);         // double vs. left, home, 7 days back
    pa(2, 7, 2, 2, 0, 3, false, 0, 9);         // strikeout vs. right, scoring position
    pa(3, 4, 2, 1, 4, 0, false, 2, 0, 7);      // home run in April, away
    pa(4, 11, 2, 3, 0, 0, false, 0, 0);        // a November walk: no month
    pa(5, 7, 2, 2, 0, 1, true, 1, 9);          // sacrifice fly, 7 days ahead
    CSplits s;
    s.init(5, CSplits::kSeason);
    const std::string t = build(s);
    // AB H 2B 3B HR RBI BB SO AVG OBP SLG
    EXPECT_EQ(cells(t, "vs. Left"), "1 1 1 0 0 1 0 0 1.000 1.000 2.000 ");
    EXPECT_EQ(cells(t, "vs. Right"), "2 1 0 0 1 3 1 1 .500 .500 2.000 ");
    EXPECT_EQ(cells(t, "Home"), "2 1 1 0 0 2 1 1 .500 .500 1.000 ");
    EXPECT_EQ(cells(t, "Away"), "1 1 0 0 1 2 0 0 1.000 1.000 4.000 ");
    EXPECT_EQ(cells(t, "Last 7 Days"), "1 1 1 0 0 2 0 0 1.000 .500 2.000 ");  // 8 days back is out
    EXPECT_EQ(cells(t, "Runners in scoring position"), "1 0 0 0 0 1 0 1 .000 .000 .000 ");
    EXPECT_EQ(cells(t, "April"), "1 1 0 0 1 2 0 0 1.000 1.000 4.000 ");
    EXPECT_EQ(cells(t, "July"), "2 1 1 0 0 2 0 1 .500 .333 1.000 ");
    EXPECT_EQ(cells(t, "November"), "");
    EXPECT_EQ(t.find("<td align=center>BAA</td>"), std::string::npos);

    CSplits career;
    career.init(5, CSplits::kCareer);  // first season: Outcomes2 alone, no Last 7 Days
    const std::string c = build(career);
    EXPECT_EQ(c.find("Last 7 Days"), std::string::npos);
    EXPECT_EQ(cells(c, "vs. Right"), cells(t, "vs. Right"));
}

TEST_F(SplitsTest, LayoutOfPitcherTablesClassesAndRepeatedHeaders) {
    // Only a sacrifice, against pitcher 1 at home, by a left-handed batter,
    // in a game of 30 September: far from today (15 July), so no Last 7 Days row.
    pa(6, 9, 1, 2, 0, 0, true, 0, 9, 1, 5, 1);
    exec("UPDATE Outcomes2 SET BatterHand = 1");
    CSplits p;
    p.init(1, CSplits::kSeason);
    const std::string t = p.buildSplitsTable("T", "R", "", "Cap", "CS", "class=accum", "odd", "even", true);
    EXPECT_EQ(t.rfind("<BR><SPAN style='CS'>Cap</span><BR><table cellpadding=4 style='T'><thead>\r\n", 0), 0u);
    EXPECT_NE(t.find("<td align=center>BAA</td>"), std::string::npos);
    EXPECT_EQ(t.find("RBI"), std::string::npos);
    EXPECT_EQ(t.find("Last 7 Days"), std::string::npos);
    // Rows 1, 3, 6 and 13 are shown; the class follows the position, so
    // vs. Left and Home (positions 1 and 3) both carry the odd class.
    EXPECT_NE(t.find("<tr  class=odd style='R'>\r\n<td class=accum  align=left>vs. Left</td>"), std::string::npos);
    EXPECT_NE(t.find("<tr  class=odd style='R'>\r\n<td class=accum align=left>Home</td>"), std::string::npos);
    EXPECT_NE(t.find("<tr  class=even style='R'>\r\n<td class=accum  align=left>Runners in scoring position</td>"),
              std::string::npos);
    EXPECT_NE(t.find("<tr  class=odd style='R'>\r\n<td class=accum  align=left>September</td>"), std::string::npos);
    EXPECT_EQ(t.find("vs. Right"), std::string::npos);
    // A sacrifice alone: no at-bat and .000 in all three rates.
    EXPECT_NE(t.find("<td class=accum  align=right>0</td><td class=accum  align=right>.000</td>"
                     "<td class=accum  align=right>.000</td><td class=accum  align=right>.000</td></tr>"),
              std::string::npos);
    std::size_t headers = 0;
    for (auto at = t.find("<thead>"); at != std::string::npos; at = t.find("<thead>", at + 1)) ++headers;
    EXPECT_EQ(headers, 3u);  // before positions 7 and 14 although March and October are hidden
    // Eleven columns for a pitcher.
    const auto head = t.substr(t.find("<thead>"), t.find("</thead>") - t.find("<thead>"));
    std::size_t cols = 0;
    for (auto at = head.find("<td"); at != std::string::npos; at = head.find("<td", at + 1)) ++cols;
    EXPECT_EQ(cols, 11u);

    CSplits none;
    none.init(6, CSplits::kSeason);
    EXPECT_EQ(none.buildSplitsTable("", "", "", "Caption", "", "", "", "", true), "");
    CSplits missing;
    missing.init(999, CSplits::kCareer);
    EXPECT_EQ(build(missing), "");
    pa(77, 7, 1, 1, 1, 0, false, 0, 0);  // a row of a game not in the schedule ends loading
    CSplits broken;
    broken.init(5, CSplits::kSeason);
    EXPECT_EQ(build(broken), "");
}

TEST_F(SplitsTest, AnErrorOutsideTheDatabaseReachesTheCaller) {
    pa(1, 7, 1, 1, 2, 0, false, 1, 0);
    exec("UPDATE Outcomes2 SET Runner2ndID = 'second'");  // no number reads it
    CSplits s;
    try {
        s.init(5, CSplits::kSeason);
        ADD_FAILURE() << "no error";
    } catch (const corvane::Error& e) {
        EXPECT_EQ(e.number(), corvane::err::kTypeMismatch);
    }
}

// History files 0, 1 and 2 hold plays of the current year (2005) and of
// 2004; Outcomes2 holds further plays of 2005. Batter 5 faces right-handers
// only, so the vs. Right row's at-bats count the plays read.
class SplitsHistoryTest : public SplitsTest {
protected:
    void SetUp() override {
        SplitsTest::SetUp();
        if (HasFatalFailure()) return;
        // File n gets n + 1 outs of 2005 and 10 x (n + 1) outs of 2004.
        for (int n = 0; n <= 2; ++n) {
            makeHistoryFile(n);
            addHistoryOuts(n, kYear, n + 1);
            addHistoryOuts(n, kYear - 1, 10 * (n + 1));
        }
        for (int i = 0; i < 10; ++i) pa(2, 7, 2, 2, 0, 1, false, 0, 0);  // ten outs in Outcomes2
    }
    std::string file(int n) const {
        const std::string base = core::historyFilePath(0);
        return n == 0 ? base : base + "_" + std::to_string(n);
    }
    void makeHistoryFile(int n) {
        std::filesystem::copy_file(std::filesystem::path(CORVANE_TEST_APP_DIR) / "history.dat", file(n));
    }
    void addHistoryOuts(int n, int year, int outs) {
        auto h = dao::openDatabase(file(n));
        for (int i = 0; i < outs; ++i) {
            h->Execute("INSERT INTO Outcomes_History (GamesID, GameMonth, BatterID, PitcherID, PitcherHand, BatterHand, "
                       "EventType, OutType, HomeTeamPlayerID, PlayLevel, YearNumber) "
                       "VALUES (3, 4, 5, 7, 2, 2, 2, 1, 5, 2, ?)",
                       {year});
        }
        h->Close();
    }
    void setWorld(int state, int seasonsCompleted, int year = kYear) {
        exec("UPDATE World SET State = ?, YearsPlayed = ?, CurrentYear = ?", {state, seasonsCompleted, year});
        core::worldInfo().loadAssociationSettings(nullptr, false, 0);
    }
    // The vs. Right at-bats of a new table, 0 when it is empty; with held
    // files, from their careers counted in one pass.
    std::int32_t atBats(std::int32_t aggregation, const CSplits::HistoryFiles* held = nullptr) {
        CSplits s;
        s.init(5, aggregation, held);
        const std::string row = cells(build(s), "vs. Right");
        return row.empty() ? 0 : std::stoi(row);
    }
    std::vector<std::int32_t> playerIDs() {
        std::vector<std::int32_t> ids;
        auto rs = db().OpenRecordset("SELECT PlayerID FROM Player", dao::dbOpenSnapshot, 0);
        for (; !rs->IsEOF(); rs->MoveNext()) ids.push_back(rs->getValue(0).toLong());
        rs->Close();
        return ids;
    }
};

TEST_F(SplitsHistoryTest, SourcesBySeasonStateAndAggregation) {
    struct Case {
        const char* what;
        int state, seasonsCompleted, year;
        std::int32_t season, career;
    };
    const Case cases[] = {
        // Regular season: the season counts Outcomes2; the career adds every
        // row of every file, except in the first season.
        {"first regular season", 8, 0, kYear, 10, 10},
        {"later regular season", 8, 2, kYear, 10, 1 + 2 + 3 + 10 + 20 + 30 + 10},
        // Play-offs and after: the plays are archived, Outcomes2 is not read.
        {"play-offs", 10, 2, kYear, 1 + 2 + 3, 1 + 2 + 3 + 10 + 20 + 30},
        {"season over", 99, 0, kYear, 1 + 2 + 3, 1 + 2 + 3 + 10 + 20 + 30},
        // The regular season over, its plays not archived yet (no play-off
        // game played): they are still in Outcomes2.
        {"before the first play-off game", 99, 2, kYear + 1, 10, 1 + 2 + 3 + 10 + 20 + 30 + 10},
    };
    // Files held over every state: the careers are counted again when the
    // state changes.
    const CSplits::HistoryFiles held;
    for (const auto& c : cases) {
        setWorld(c.state, c.seasonsCompleted, c.year);
        EXPECT_EQ(atBats(CSplits::kSeason), c.season) << c.what;
        EXPECT_EQ(atBats(CSplits::kCareer), c.career) << c.what;
        EXPECT_EQ(atBats(CSplits::kSeason, &held), c.season) << c.what;
        EXPECT_EQ(atBats(CSplits::kCareer, &held), c.career) << c.what;
    }
}

// Every player's career from the one pass over held files is his table
// counted alone, as a batter or as a pitcher, in and after the season.
TEST_F(SplitsHistoryTest, HeldFilesCountEachCareerAsThePlayerAlone) {
    pa(1, 7, 1, 1, 2, 0, false, 1, 0);
    pa(3, 4, 2, 1, 4, 0, false, 2, 0, 7);
    pa(5, 7, 2, 2, 0, 1, true, 1, 9);
    pa(6, 9, 1, 2, 0, 3, false, 0, 9, 1, 6, 1);  // batter 6 strikes out against pitcher 1, at pitcher 1's home
    pa(4, 10, 2, 3, 0, 0, false, 0, 0, 7, 7, 5);  // pitcher 7 walks against pitcher 5
    {
        auto h = dao::openDatabase(file(1));
        h->Execute("INSERT INTO Outcomes_History (GamesID, GameMonth, BatterID, PitcherID, PitcherHand, BatterHand, "
                   "EventType, HitType, RBIsOnPlay, Runner3rdID, HomeTeamPlayerID, PlayLevel, YearNumber) "
                   "VALUES (3, 8, 6, 1, 1, 1, 1, 3, 2, 4, 6, 2, 2004)");
        h->Close();
    }
    exec("UPDATE Player SET PrimaryPos = 1 WHERE PlayerID = 1");
    const auto ids = playerIDs();
    ASSERT_GT(ids.size(), 3u);
    for (const auto& [state, completed] : {std::pair{8, 2}, std::pair{10, 2}, std::pair{8, 0}}) {
        setWorld(state, completed);
        const CSplits::HistoryFiles held;
        for (const std::int32_t id : ids) {
            CSplits alone, together;
            alone.init(id, CSplits::kCareer);
            together.init(id, CSplits::kCareer, &held);
            EXPECT_EQ(build(together), build(alone)) << "player " << id << " in state " << state;
        }
        CSplits pitcher;
        pitcher.init(1, CSplits::kCareer, &held);
        EXPECT_NE(build(pitcher).find("BAA"), std::string::npos);
    }
}

TEST_F(SplitsHistoryTest, AGapInTheFilesEndsTheCountWithWhatWasRead) {
    std::filesystem::rename(file(2), file(3));
    for (const auto& [state, career] : {std::pair{10, 1 + 2 + 10 + 20}, std::pair{8, 1 + 2 + 10 + 20}}) {
        setWorld(state, 2);
        const CSplits::HistoryFiles held;
        EXPECT_EQ(atBats(CSplits::kCareer), career) << state;
        EXPECT_EQ(atBats(CSplits::kCareer, &held), career) << state;
    }
    EXPECT_EQ(atBats(CSplits::kSeason), 10);
    setWorld(10, 2);
    EXPECT_EQ(atBats(CSplits::kSeason), 1 + 2);
    // File 0 missing: nothing is counted.
    std::filesystem::remove(file(0));
    const CSplits::HistoryFiles held;
    EXPECT_EQ(atBats(CSplits::kCareer), 0);
    EXPECT_EQ(atBats(CSplits::kCareer, &held), 0);
}

TEST_F(SplitsHistoryTest, AnUnreadableHistoryFileLeavesTheTableOut) {
    { std::ofstream(file(1), std::ios::trunc) << "not a database"; }
    setWorld(10, 2);
    const CSplits::HistoryFiles held;
    EXPECT_EQ(atBats(CSplits::kCareer), 0);
    EXPECT_EQ(atBats(CSplits::kCareer, &held), 0);
}

}  // namespace
}  // namespace corvane::stats
