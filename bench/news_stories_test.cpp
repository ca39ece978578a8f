// The news network's statistical, standings, award and market stories and
// its news bites on an association of 16 clubs played into June with a
// user's club: every story's facts checked against queries of their own on
// the file, the bites of a trade taken into the next issue, a bite whose
// player has left his club since.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "ui/framework/framework_state.h"
#include "ui/framework/message_service.h"
#include "core/speech_news.h"
#include "core/world_info.h"
#include "headless_season.h"
#include "league/league_structure.h"
#include "money/transactions.h"
#include "news/kvsn_generator.h"
#include "news/news_bites.h"
#include "platform/dao/dao.h"
#include "platform/dao/tests/dao_test_support.h"
#include "records/lookups.h"
#include "records/schedule_facts.h"
#include "season/league_calendar.h"
#include "season_rosters.h"
#include "ui/news/ondemand_page.h"
#include "ui/stats/transactions_page.h"

namespace corvane::bench {
namespace {

using corvane::Variant;

// There is no flag for a missing story: run() returns an empty vector then.
struct Story {
    std::string header;
    std::string detail;
};

// The values are copies, so rows read inside a transaction can still be checked after its
// Rollback, which several tests do.
std::vector<std::vector<Variant>> rows(const std::string& sql) {
    auto rs = core::session().assocDb->OpenRecordset(sql, dao::dbOpenSnapshot, 0);
    std::vector<std::vector<Variant>> out;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        std::vector<Variant> row;
        for (int i = 0; i < rs->fieldCount(); ++i) row.push_back(rs->getValue(i));
        out.push_back(std::move(row));
    }
    return out;
}
// A null or empty figure counts as zero.
double real(const Variant& v) { return v.isNull() || v.isEmpty() ? 0.0 : v.toDouble(); }
// Writes to the association's file, so a BeginTrans on that database covers it. The stories that
// run() collects lie in the work database, outside such a transaction.
void exec(const std::string& sql) { core::session().assocDb->Execute(sql); }

// The players and the last cell of every row of a ranked table.
struct RankedRow {
    // The figure stays text, so that a test can check its form, such as a missing leading zero, as
    // well as its amount.
    std::int32_t playerID;
    std::string value;
};
std::vector<RankedRow> rankedRows(const std::string& html) {
    std::vector<RankedRow> out;
    // The lazy middle part passes over the inner cells, line breaks included, until a cell is
    // followed directly by the row's end; that last cell is the value. The align group does not
    // capture, so the value is group 2 with or without the attribute.
    static const std::regex row(R"(<TR><TD>\d+\.</TD><TD>.*?PlayerID=(\d+)[\s\S]*?<TD(?: align=right)?>([^<]*)</TD></TR>)");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), row); it != std::sregex_iterator(); ++it)
        out.push_back({std::stoi((*it)[1]), (*it)[2]});
    return out;
}
// Drops the thousands commas, so 1,234,567 reads as 1234567, and .312 reads as 0.312. An empty
// cell counts as zero.
double number(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    return text.empty() ? 0.0 : std::stod(text);
}

// All tests share one association, played once into June, and each gets its own generator and
// stories table. A test that alters the association does so in a transaction and rolls it back;
// the trade test is the exception and leaves its issues, its trade and its released player for the
// tests after it.
class NewsStories : public testing::Test {
protected:
    // Runs once before the first test, because building and playing the association is the slow
    // part.
    static void SetUpTestSuite() {
        ASSERT_TRUE(startHeadlessProgram(CORVANE_TEST_APP_DIR, home_.file("home"), 7));
        buildSeasonAssociation(2019, 7, std::nullopt, league::ac_16Teams_2Leagues_2Div_4PerDiv);
        dealPoolToTeams();
        // The stop in June is what the standings story's headline is checked against.
        playRegularSeason(6, 10);
        // The user's club, as a player of the pages has one.
        exec("UPDATE Team SET HumanOwned = False");
        // The update before it cleared the mark on every club, so exactly one club is the user's.
        exec("UPDATE Team SET HumanOwned = True WHERE TeamID = 1");
        // The standings and the transaction tracker are lent to the news by the pages, so the
        // tests of those two stories need both installs.
        ui::installNewsPageServices();
        ui::installTransactionTables();
    }
    // Stories called one at a time go into a table in the work database, so they leave no trace
    // among the association's issues. Tests of whole issues use newsGenerator() and publishIssue
    // instead and read the association's own tables.
    void SetUp() override {
        corvane::ui::framework().messageService = std::make_shared<ui::CHeadlessCommon>();
        auto& work = *core::session().workDb;
        // The table of the test before is still there, and the CREATE would fail on it.
        work.Execute("DROP TABLE IF EXISTS KVSNStories");
        work.Execute(
            "CREATE TABLE KVSNStories(KVSNStoriesID counter primary key unique, KVSNID Long, HeaderText TEXT(255), "
            "StoryDetail MEMO, MiscData1 Long, MiscData2 Long, MiscData3 Long)");
        generator_ = std::make_shared<news::CKVSNGenerator>();
        // The generator writes its stories through this recordset, so the table must exist before
        // it is opened.
        generator_->setStoriesRecordset(work.OpenRecordset("KVSNStories", dao::dbOpenTable));
    }
    // The story a call writes, or none.
    std::vector<Story> run(const std::string& name, const Variant& argument = {}) {
        // Clears what the previous call wrote, so the result holds the stories of this call alone.
        core::session().workDb->Execute("DELETE FROM KVSNStories");
        // A refused call is reported under its name and the test goes on, with no stories to
        // return.
        EXPECT_TRUE(generator_->callStory(name, argument)) << name;
        auto rs = core::session().workDb->OpenRecordset("SELECT HeaderText, StoryDetail FROM KVSNStories",
                                                        dao::dbOpenSnapshot);
        std::vector<Story> out;
        for (; !rs->IsEOF(); rs->MoveNext()) out.push_back({rs->getValue(0).toText(), rs->getValue(1).toText()});
        return out;
    }
    // Every playing-time bar in these tests is measured against club 1's games, wins plus losses.
    static std::int32_t gamesOfTeam1() {
        return static_cast<std::int32_t>(countOf("SELECT Wins + Losses FROM Team WHERE TeamID = 1"));
    }

    // A static member lives until the program ends, so the folder outlasts every test that uses
    // the file in it.
    static inline dao::testing::TempDir home_;
    std::shared_ptr<news::CKVSNGenerator> generator_;
};

// The category of a leaderboard from its headline: column, lowest first, qualified.
struct Category {
    // The column of Player that holds the figure.
    const char* column;
    // True where the smallest figure leads, as with ERA.
    bool ascending;
    // True where a player needs enough playing time to be listed.
    bool qualified;
    // Places shown after the point; the comparison allows half of the last one, 0.0005 for three
    // places.
    int decimals;
};
// Keyed by the words a headline has before Leaders. A new category in the news needs its line
// here, or the leaderboard test fails on the unknown name.
const std::map<std::string, Category>& battingByName() {
    static const std::map<std::string, Category> m = {
        {"RBI", {"RBI", false, false, 0}},           {"Stolen Bases", {"SB", false, false, 0}},
        {"Caught Stealing", {"CS", false, false, 0}}, {"Sacrifices", {"SAC", false, false, 0}},
        {"Runs Scored", {"R", false, false, 0}},     {"At Bats", {"B_AB", false, true, 0}},
        {"Hits", {"B_Hits", false, false, 0}},       {"Walks", {"B_BB", false, false, 0}},
        {"Strikeouts", {"B_K", false, false, 0}},    {"Batting Avg.", {"B_Avg", false, true, 3}},
        {"Slugging Pct", {"B_Slug", false, true, 3}}, {"OPS", {"B_OPS", false, true, 3}},
        {"On Base Pct.", {"B_OBP", false, true, 3}}, {"Total Bases", {"B_TB", false, false, 0}},
        {"Doubles", {"B_2b", false, false, 0}},      {"Triples", {"B_3b", false, false, 0}},
        {"Home Runs", {"B_HR", false, false, 0}},    {"Age", {"Age", false, false, 0}},
        {"Years of Service", {"Yrs", false, false, 0}}, {"Salary", {"ContractSalary", false, false, 0}},
    };
    return m;
}
// Kept apart from the batting names because the same word means another column: Strikeouts is B_K
// for a batter and P_K for a pitcher. Innings are stored as outs and shown with one place.
const std::map<std::string, Category>& pitchingByName() {
    static const std::map<std::string, Category> m = {
        {"Wins", {"Wins", false, false, 0}},          {"Losses", {"Losses", false, false, 0}},
        {"Complete Games", {"CG", false, false, 0}},  {"Shutouts", {"SHO", false, false, 0}},
        {"Innings Pitched", {"OutsPitched", false, false, 1}}, {"ERA", {"P_ERA", true, true, 2}},
        {"Saves", {"Saves", false, false, 0}},        {"Holds", {"Holds", false, false, 0}},
        {"Strikeouts", {"P_K", false, false, 0}},     {"Walks", {"P_BB", false, false, 0}},
        {"Blown Saves", {"BlownSaves", false, false, 0}}, {"Batters Faced", {"P_BF", false, false, 0}},
        {"Batting Avg Against", {"P_Avg_Against", true, true, 3}}, {"Hits Allowed", {"P_Hits", false, false, 0}},
        {"Fewest Home Runs Allowed", {"P_HR", true, true, 0}}, {"Run Support", {"P_RunSupport", false, false, 0}},
        {"Total Pitches Thrown", {"P_NumPitches", false, true, 0}}, {"Appearances", {"P_Appearances", false, false, 0}},
        {"Age", {"Age", false, false, 0}},            {"Years of Service", {"Yrs", false, false, 0}},
        {"Salary", {"ContractSalary", false, false, 0}},
    };
    return m;
}

// The generator picks the category itself, so the test draws 14 times for each side, reads the
// category from the headline, and builds the same list with its own SQL.
TEST_F(NewsStories, LeaderboardsListTheTopOfTheirCategoryAsTheFileHasIt) {
    const std::int32_t g = gamesOfTeam1();
    // Enough games for the bars to mean something: at 41 games a batter needs 127.1 plate
    // appearances.
    ASSERT_GT(g, 40);
    std::map<std::string, int> seen;
    for (const bool pitching : {false, true}) {
        for (int draw = 0; draw < 14; ++draw) {
            const auto stories = run(pitching ? "pitchingStatLeaders" : "battingStatLeaders", Variant(false));
            if (stories.empty()) continue;  // a category nobody has a figure in yet
            ASSERT_EQ(stories.size(), 1u);
            const std::string& header = stories[0].header;
            // Takes Home Runs out of a headline that begins with Home Runs Leaders and a bracket.
            // Without those words the whole headline becomes the name and the lookup below fails
            // with it.
            const std::string name = header.substr(0, header.find(" Leaders ("));
            const auto& names = pitching ? pitchingByName() : battingByName();
            // Checked before at(), which would throw on an unknown name.
            ASSERT_TRUE(names.count(name)) << header;
            const Category c = names.at(name);
            ++seen[name];
            const auto listed = rankedRows(stories[0].detail);
            // The independent list: who may compete, best first.
            std::string where = pitching ? " WHERE OutsPitched > 0" : " WHERE B_AB > 0 AND PrimaryPos <> 1";
            // The bar is one inning a game for a pitcher and 3.1 plate appearances a game for a
            // batter. At 60 games that is 180 outs, or 186 plate appearances.
            if (c.qualified) {
                where += pitching ? " AND PrimaryPos = 1 AND OutsPitched / 3.0 >= " + std::to_string(g)
                                  : " AND G > 0 AND B_PA >= " + std::to_string(3.1 * g);
            }
            // A zero is no feat in a highest-first list and is left out. In a lowest-first one it
            // can lead, as an ERA of 0.00 does, so it stays.
            if (!c.ascending) where += std::string(" AND ") + c.column + " > 0";
            const auto expected = rows(std::string("SELECT ") + c.column + ", PlayerID FROM Player" + where +
                                       " ORDER BY " + c.column + (c.ascending ? " ASC" : " DESC"));
            // Also keeps expected[i] within its end in the loop below.
            ASSERT_GE(expected.size(), listed.size()) << header;
            // 10, 15 or 20 rows; fewer only when fewer men have the figure at all.
            ASSERT_TRUE(listed.size() == 10 || listed.size() == 15 || listed.size() == 20 ||
                        (listed.size() == expected.size() && listed.size() < 20))
                << header << ": " << listed.size() << " of " << expected.size();
            // Each place is compared by its figure and not by its player, since equal figures may
            // come in either order.
            for (std::size_t i = 0; i < listed.size(); ++i) {
                double want = real(expected[i][0]);
                // Turns outs into the shown form, where the digit after the point counts thirds:
                // 200 outs are 66 innings and 2 outs, shown as 66.2.
                if (std::string(c.column) == "OutsPitched")
                    want = std::floor(want / 3) + std::fmod(want, 3) / 10.0;
                EXPECT_NEAR(number(listed[i].value), want, 0.5 * std::pow(10.0, -c.decimals)) << header << " row " << i;
                // The player listed has that figure himself.
                const auto own = rows(std::string("SELECT ") + c.column + " FROM Player WHERE PlayerID = " +
                                      std::to_string(listed[i].playerID));
                ASSERT_EQ(own.size(), 1u);
                // Ties the name to the figure: a right number beside the wrong man passes the
                // check above and fails here.
                EXPECT_NEAR(real(own[0][0]), real(expected[i][0]), 1e-9) << header << " row " << i;
            }
        }
    }
    // Counts different names over both sides, so Strikeouts drawn for batters and for pitchers
    // counts once.
    EXPECT_GE(seen.size(), 8u);
}

// Three of the six tables are worked out again in SQL from the Player columns; the other three are
// checked only for having enough rows.
TEST_F(NewsStories, SabermetricTablesRankTheQualifiedPlayersByTheirFigure) {
    const std::int32_t g = gamesOfTeam1();
    // WHIP: qualified pitchers, lowest first, on the two-place figure.
    {
        const auto stories = run("doLylesWHIP");
        ASSERT_EQ(stories.size(), 1u);
        EXPECT_EQ(stories[0].header, "Lyle Brandt' Sabermetric Corner (WHIP)");
        const auto listed = rankedRows(stories[0].detail);
        // Rounded before sorting, so order and ties follow the figure as shown. In 180 outs, or 60
        // innings, 20 walks and 55 hits give 75 / 60 = 1.25.
        const auto expected = rows("SELECT ROUND((P_BB + P_Hits) / (OutsPitched / 3.0), 2) AS w FROM Player WHERE "
                                   "PrimaryPos = 1 AND OutsPitched > 0 AND OutsPitched / 3.0 >= " +
                                   std::to_string(g) + " AND P_BB + P_Hits > 0 ORDER BY w ASC");
        // Fewer than ten rows pass only if fewer pitchers qualify.
        ASSERT_GE(listed.size(), std::min<std::size_t>(10, expected.size()));
        for (std::size_t i = 0; i < listed.size(); ++i) EXPECT_NEAR(number(listed[i].value), real(expected[i][0]), 1e-9);
        // Ties at the tenth place run on.
        if (listed.size() > 10) {
            // The list is in order, so if the last row equals the tenth, every row between them
            // does too.
            EXPECT_EQ(listed.back().value, listed[9].value);
        }
    }
    // Isolated power: qualified batters, highest first, written without the leading zero.
    {
        const auto stories = run("doLylesISOPower");
        ASSERT_EQ(stories.size(), 1u);
        const auto listed = rankedRows(stories[0].detail);
        // Slugging less average: .520 and .290 give .230. Here the list stops at ten, ties or not.
        const auto expected = rows("SELECT B_SLUG - B_AVG AS iso FROM Player WHERE G > 0 AND B_PA >= " +
                                   std::to_string(3.1 * g) + " ORDER BY iso DESC LIMIT 10");
        ASSERT_EQ(listed.size(), expected.size());
        for (std::size_t i = 0; i < listed.size(); ++i) {
            // The first character must be the point: .230, not 0.230.
            EXPECT_EQ(listed[i].value[0], '.') << listed[i].value;
            EXPECT_NEAR(number(listed[i].value), real(expected[i][0]), 0.0005);
        }
    }
    // Power/speed: only players with both a home run and a stolen base.
    {
        const auto stories = run("doLylesPowerSpeedNumber");
        ASSERT_EQ(stories.size(), 1u);
        const auto listed = rankedRows(stories[0].detail);
        // Twenty homers and five steals give 2 * 20 * 5 / 25 = 8. The two conditions above zero
        // also keep the divisor from being zero.
        const auto expected = rows("SELECT 2.0 * B_HR * SB / (B_HR + SB) AS ps FROM Player WHERE G > 0 AND B_PA >= " +
                                   std::to_string(3.1 * g) + " AND B_HR > 0 AND SB > 0 ORDER BY ps DESC LIMIT 10");
        ASSERT_EQ(listed.size(), expected.size());
        for (std::size_t i = 0; i < listed.size(); ++i) EXPECT_NEAR(number(listed[i].value), real(expected[i][0]), 0.005);
    }
    // Every one of the six writes its table.
    for (const char* name : {"doLylesRC27", "doLylesLinearWeights", "doLylesQS"}) {
        const auto stories = run(name);
        ASSERT_EQ(stories.size(), 1u) << name;
        EXPECT_EQ(rankedRows(stories[0].detail).size() >= 10, true) << name;
    }
}

// Runs on planted streaks inside a transaction, so each row of the table is known beforehand.
TEST_F(NewsStories, HittingStreaksListEightClubPlayersBoldAtTheRecordAndCountTheRest) {
    auto& db = *core::session().assocDb;
    db.BeginTrans();
    // Clears the streaks of the played season, which could otherwise push the planted ones out of
    // the table.
    exec("UPDATE Player SET HittingStreak = 0");
    // Eleven players of clubs with the streaks of the classic case, and one free agent on a longer one.
    const auto players = rows("SELECT PlayerID FROM TeamPlayer WHERE TeamID > 0 ORDER BY PlayerID LIMIT 11");
    ASSERT_EQ(players.size(), 11u);
    // In falling order: the first eight fill the table and the last three are the ones its closing
    // line counts.
    const int streaks[] = {25, 20, 18, 16, 15, 14, 13, 12, 11, 10, 10};
    for (std::size_t i = 0; i < players.size(); ++i)
        exec("UPDATE Player SET HittingStreak = " + std::to_string(streaks[i]) +
             " WHERE PlayerID = " + players[i][0].toText());
    // At 40 he would head the table if players without a club were let in, and the first listed
    // streak would not be 25.
    exec("UPDATE Player SET HittingStreak = 40 WHERE PlayerID = (SELECT PlayerID FROM Player WHERE PlayerID NOT IN "
         "(SELECT PlayerID FROM TeamPlayer) LIMIT 1)");
    // Replaces any record of the association, so that 20 is the mark to reach.
    exec("DELETE FROM Records WHERE RecordType = 26");
    exec("INSERT INTO Records (RecordType, RecordValue) VALUES (26, '20')");
    const auto stories = run("writeHittingStreaks");
    // The story has been copied out, so the file can be restored before the checks; a failed
    // ASSERT then leaves no transaction open.
    db.Rollback();
    ASSERT_EQ(stories.size(), 1u);
    const std::string& html = stories[0].detail;
    EXPECT_NE(html.find("(The current all-time game hitting streak record is 20):"), std::string::npos);
    static const std::regex row(R"(<TR><TD style='font-weight:(bold|normal)' >.*?PlayerID=(\d+)[\s\S]*?<TD align=right>(\d+)</TD></TR>)");
    std::vector<std::pair<std::string, int>> listed;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), row); it != std::sregex_iterator(); ++it)
        listed.push_back({(*it)[1], std::stoi((*it)[3])});
    ASSERT_EQ(listed.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(listed[i].second, streaks[i]);
        // Reaching the record is enough for bold: 25 and 20 are bold, 18 is not.
        EXPECT_EQ(listed[i].first, streaks[i] >= 20 ? "bold" : "normal");
    }
    EXPECT_NE(html.find("<TR><TD colspan=2>3 others tied at 10</TD></TR>"), std::string::npos);
    // No streak of ten: no story.
    db.BeginTrans();
    // The real streaks are back after the rollback, so every one of ten or more is cut to 9.
    exec("UPDATE Player SET HittingStreak = 9 WHERE HittingStreak >= 10");
    EXPECT_TRUE(run("writeHittingStreaks").empty());
    db.Rollback();
}

TEST_F(NewsStories, ProjectionsStandingsAndTrackerFollowTheClubsAndTheLedger) {
    // Projections: every club, by runs scored and allowed, best first.
    const auto projected = run("expectedWP");
    ASSERT_EQ(projected.size(), 1u);
    // Expected share of wins from runs with the exponent 1.83: 300 scored and 250 allowed give
    // about .583. MAX(..., 1) keeps a club without runs from causing a division of zero by zero.
    const auto expected = rows("SELECT TeamName, POWER(MAX(RunsFrom, 1), 1.83) / (POWER(MAX(RunsFrom, 1), 1.83) + "
                               "POWER(MAX(RunsAgainst, 1), 1.83)) AS p FROM Team ORDER BY p DESC");
    ASSERT_EQ(expected.size(), 16u);
    std::size_t at = 0;
    for (const auto& club : expected) {
        // Each search starts where the previous club was found, so a club out of order is not
        // found and the test fails. This checks the order as well as the names.
        at = projected[0].detail.find("<TD style='color:blue;'>" + club[0].toText() + "</TD>", at);
        ASSERT_NE(at, std::string::npos) << club[0].toText();
    }
    // The monthly standings: every club under its division.
    const auto standings = run("writeMonthlyStandingsSpecial");
    ASSERT_EQ(standings.size(), 1u);
    // The season was stopped in June, and the headline names that month.
    EXPECT_EQ(standings[0].header, "Monthly Special for June - Current Standings");
    for (const auto& club : rows("SELECT TeamName FROM Team"))
        EXPECT_NE(standings[0].detail.find(club[0].toText()), std::string::npos) << club[0].toText();
    // The tracker: the moves of the two weeks, injuries left out.
    const auto tracker = run("doTransactions");
    // Injury moves, type 16, do not count: with nothing else in the period there must be no story
    // at all.
    const auto moves = rows("SELECT COUNT(*) FROM Transactions WHERE TransactionType <> 16 AND VariableDate > '" +
                            core::addDays(season::getCurrentDate(true), -13).toIso() + "'");
    // Whether any move falls in the period depends on how the season went, so both outcomes have
    // their check.
    if (moves[0][0].toLongOrZero() == 0) {
        EXPECT_TRUE(tracker.empty());
    } else {
        ASSERT_EQ(tracker.size(), 1u);
        EXPECT_EQ(tracker[0].header, "KVSN Transaction Tracker");
        EXPECT_NE(tracker[0].detail.find("<TABLE"), std::string::npos);
    }
}

TEST_F(NewsStories, AwardStoriesNameTheWinnersOfTheAwardsTable) {
    auto& db = *core::session().assocDb;
    const std::int32_t year = core::worldInfo().getLong(core::winCurrentYear);
    // The join with TeamPlayer keeps out men without a club. Two are needed, because two share the
    // batting title below.
    const auto best = rows("SELECT p.PlayerID, p.LastName, p.B_AVG FROM Player p INNER JOIN TeamPlayer t ON "
                           "t.PlayerID = p.PlayerID WHERE p.PrimaryPos <> 1 ORDER BY p.B_AVG DESC LIMIT 2");
    ASSERT_EQ(best.size(), 2u);
    db.BeginTrans();
    const std::string y = std::to_string(year);
    // In these stories AwardID 2 is the most valuable player and 4 the batting champion.
    exec("INSERT INTO Awards (AwardID, LeagueID, YearNumber, PlayerID, fValue) VALUES (2, 1, " + y + ", " +
         best[0][0].toText() + ", 1)");
    // Two batting champions sharing the value.
    for (int i = 0; i < 2; ++i)
        exec("INSERT INTO Awards (AwardID, LeagueID, YearNumber, PlayerID, fValue) VALUES (4, 1, " + y + ", " +
             best[i][0].toText() + ", 0.3124)");
    // All four stories run while the planted awards stand, and the checks wait until after the
    // rollback.
    const auto mvp = run("doMVP", Variant(1));
    // Another test calls this story as doLeaders; both spellings must reach it.
    const auto leaders = run("DOLEADERS", Variant(1));
    const auto rookie = run("doRoyB", Variant(1));
    const auto gold = run("doGold", Variant(1));
    db.Rollback();
    ASSERT_EQ(mvp.size(), 1u);
    const std::string league = records::getLeagueName(1);
    // rfind with position 0 looks at the start of the text alone, so this asks whether the
    // headline begins with these words.
    EXPECT_EQ(mvp[0].header.rfind(best[0][1].toText() + " named " + league + " " + y + " ", 0), 0u) << mvp[0].header;
    EXPECT_NE(mvp[0].detail.find("PlayerID=" + best[0][0].toText()), std::string::npos);
    ASSERT_EQ(leaders.size(), 1u);
    EXPECT_EQ(leaders[0].header, "Top Performers - " + league);
    // The stored 0.3124 is shown with three places and without the leading zero.
    EXPECT_NE(leaders[0].detail.find(" (.312)</TD></TR>"), std::string::npos) << leaders[0].detail;
    EXPECT_NE(leaders[0].detail.find("PlayerID=" + best[1][0].toText()), std::string::npos);
    // No rookie award: no story; no gold glove: the story with its lead alone.
    EXPECT_TRUE(rookie.empty());
    ASSERT_EQ(gold.size(), 1u);
    EXPECT_EQ(gold[0].header, league + " " + y + " Gold Glove Winners");
}

// Follows a single bite from the trade to the printed issue: recordTrade queues it, the player is
// released, and the next issue must still print it first and empty the queue.
TEST_F(NewsStories, ATradeOfTheTradeWindowOpensTheNextIssueEvenWhenItsPlayerLeftHisClubSince) {
    auto generator = news::newsGenerator();
    ASSERT_TRUE(generator);
    // Two players for one, which gives the headline its multi player wording.
    const auto a = rows("SELECT PlayerID FROM TeamPlayer WHERE TeamID = 1 ORDER BY PlayerID LIMIT 2");
    const auto b = rows("SELECT PlayerID FROM TeamPlayer WHERE TeamID = 2 ORDER BY PlayerID LIMIT 1");
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 1u);
    // The season's first issue stands already: the next one is a regular issue.
    core::Date day = season::getCurrentDate(true);
    // Set again before each issue here, so that the generator's usual cycle does not decide
    // whether one appears.
    generator->setSpecialReport(true);
    generator->publishIssue(day);
    // With no code 1 issue on file the next one takes that place even in June, so this one is made
    // first to get it out of the way.
    ASSERT_EQ(countOf("SELECT COUNT(*) FROM KVSN WHERE SpecialCode = 1"), 1);
    // Bites left from before would otherwise be counted with the trade's.
    exec("DELETE FROM KVSNNotables");
    money::transactions().recordTrade(1, {a[0][0].toLongOrZero(), a[1][0].toLongOrZero()}, 2,
                                      {b[0][0].toLongOrZero()});
    const std::string teamA = rows("SELECT TeamName FROM Team WHERE TeamID = 1")[0][0].toText();
    const std::string teamB = rows("SELECT TeamName FROM Team WHERE TeamID = 2")[0][0].toText();
    const auto queued = rows("SELECT HeaderText, SpecialCode FROM KVSNNotables");
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0][0].toText(), teamA + " and " + teamB + " make a multi player deal");
    EXPECT_EQ(queued[0][1].toLongOrZero(), 1);
    // The traded player is released before the issue: his bite still reads whole.
    exec("DELETE FROM TeamPlayer WHERE PlayerID = " + b[0][0].toText());
    // The second issue gets a date of its own. With the pre-season place taken it must be a
    // special report, code 4.
    day = core::addDays(day, 1);
    generator->setSpecialReport(true);
    generator->publishIssue(day);
    const auto issue = rows("SELECT KVSNID, SpecialCode FROM KVSN ORDER BY KVSNID DESC LIMIT 1");
    ASSERT_EQ(issue.size(), 1u);
    EXPECT_EQ(issue[0][1].toLongOrZero(), 4);
    const auto stories = rows("SELECT HeaderText, StoryDetail FROM KVSNStories WHERE KVSNID = " + issue[0][0].toText() +
                              " ORDER BY StoryID");
    ASSERT_FALSE(stories.empty());
    // The lowest StoryID is the story written first, so the trade has to open the issue.
    EXPECT_EQ(stories[0][0].toText(), teamA + " and " + teamB + " make a multi player deal");
    // The release removed only his TeamPlayer row, so the link to his page must still be there.
    EXPECT_NE(stories[0][1].toText().find("PlayerID=" + b[0][0].toText()), std::string::npos);
    for (const auto& s : stories) {
        EXPECT_FALSE(s[0].toText().empty());
        EXPECT_FALSE(s[1].isNull() || s[1].toText().empty()) << s[0].toText();
    }
    // Printing the issue uses up the queue; a bite left behind would turn up again in the next
    // one.
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM KVSNNotables"), 0);
}

// Looks for stories that fail or come out blank, not for right facts. A story with nothing to tell
// returns no row and passes.
TEST_F(NewsStories, EveryStoryOfTheIssuesRunsOnTheSeasonWithoutAnError) {
    for (const char* name : {"CoolNames", "colleges", "LongestHR", "PastHeroes", "expectedWP", "doLylesRC27",
                             "doLylesISOPower", "doLylesQS", "doLylesPowerSpeedNumber", "doLylesWHIP",
                             "doLylesLinearWeights", "writeHittingStreaks", "doTransactions",
                             "writeMonthlyStandingsSpecial", "doWorldChamps", "doNotableFA", "writePayrollReport",
                             "writeOffSeasonSignings"}) {
        for (const Story& story : run(name)) {
            EXPECT_FALSE(story.header.empty()) << name;
            EXPECT_FALSE(story.detail.empty()) << name;
        }
    }
    // The other value of the argument, since the leaderboard test passes false.
    for (const char* name : {"pitchingStatLeaders", "battingStatLeaders"}) run(name, Variant(true));
    // League 2, while the award test covers league 1. No awards are planted, so these calls meet
    // whatever the Awards table holds.
    for (const char* name : {"doCYYoung", "doMVP", "doRoyB", "doRoyP", "doGold", "doCorvaneSluggers", "doLeaders"})
        run(name, Variant(2));
}

// Plants one hitter and one pitcher as the year's selections, queues the bite directly and reads
// it from the queue, without publishing an issue.
TEST_F(NewsStories, TheAllStarBiteListsThePositionPlayersOfEveryLeagueBeforeThePitchers) {
    auto& db = *core::session().assocDb;
    const std::string y = std::to_string(season::getCurrentDate(true).year);
    db.BeginTrans();
    exec("DELETE FROM KVSNNotables");
    exec("DELETE FROM AllStarHistory");
    // Sorted by league: the front row below is a hitter of the first league and the last pitcher
    // one of the last league.
    const auto hitters = rows("SELECT p.PlayerID, t.LeagueID FROM Player p INNER JOIN TeamPlayer tp ON tp.PlayerID = "
                              "p.PlayerID INNER JOIN Team t ON t.TeamID = tp.TeamID WHERE p.PrimaryPos = 2 ORDER BY "
                              "t.LeagueID, p.PlayerID");
    const auto pitchers = rows("SELECT p.PlayerID, t.LeagueID FROM Player p INNER JOIN TeamPlayer tp ON tp.PlayerID = "
                               "p.PlayerID INNER JOIN Team t ON t.TeamID = tp.TeamID WHERE p.PrimaryPos = 1 ORDER BY "
                               "t.LeagueID, p.PlayerID");
    ASSERT_FALSE(hitters.empty());
    ASSERT_FALSE(pitchers.empty());
    const std::string h = hitters.front()[0].toText(), hl = hitters.front()[1].toText();
    const std::string p = pitchers.back()[0].toText(), pl = pitchers.back()[1].toText();
    // The seven-digit vote count is there for its thousands commas, checked below as 1,234,567.
    exec("INSERT INTO AllStarHistory (PlayerID, Starter, YearNumber, Pos, LeagueID, Votes) VALUES (" + h + ", 1, " + y +
         ", 2, " + hl + ", 1234567)");
    // A pitcher of an unknown class, then a closer.
    exec("INSERT INTO AllStarHistory (PlayerID, Starter, YearNumber, Pos, LeagueID, Votes, PitcherClass) VALUES (" + p +
         ", 0, " + y + ", 1, " + pl + ", 900, 3)");
    // Called after the rows are in, because the bite is made up from them; both selections must
    // share one bite.
    news::postAllStarSelections();
    const auto queued = rows("SELECT HeaderText, StoryDetail, SpecialCode FROM KVSNNotables");
    db.Rollback();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0][0].toText(), y + " All Star Team Selections Announced!");
    EXPECT_EQ(queued[0][2].toLongOrZero(), 1);
    const std::string body = queued[0][1].toText();
    EXPECT_NE(body.find(" All Star Teams.</DIV>"), std::string::npos);
    const auto hitterAt = body.find("PlayerID=" + h), pitcherAt = body.find("PlayerID=" + p);
    ASSERT_NE(hitterAt, std::string::npos);
    ASSERT_NE(pitcherAt, std::string::npos);
    // The second league's hitters against the first league's pitchers is the pair that matters:
    // with the leagues printed one after the other, the pitchers would come first.
    EXPECT_LT(body.find("Position players: " + records::getLeagueName(2)), body.find("Pitchers: " + records::getLeagueName(1)));
    EXPECT_NE(body.find("&nbsp;(C )&nbsp;&nbsp;(Starter),&nbsp;"), std::string::npos);
    EXPECT_NE(body.find("<TD>1,234,567</TD>"), std::string::npos);
    // The planted PitcherClass 3 is the one shown as Closer.
    EXPECT_NE(body.find("&nbsp;(Closer)&nbsp;,&nbsp;"), std::string::npos);
}

// Queues two bites, publishes a pre-season issue and a later one on the next day, and reads the
// queue in between to see which bite the first issue left.
TEST_F(NewsStories, AnOffSeasonBiteOpensThePreSeasonIssueWhileAWalkOffWaitsForARegularOne) {
    auto generator = news::newsGenerator();
    ASSERT_TRUE(generator);
    auto& db = *core::session().assocDb;
    db.BeginTrans();
    exec("DELETE FROM KVSNNotables");
    // The franchise pass of the off season, and a walk-off of the last game day.
    const auto game = rows("SELECT GamesID, HomeTeamID FROM Games WHERE Completed <> 0 ORDER BY GamesID DESC LIMIT 1");
    ASSERT_EQ(game.size(), 1u);
    const auto batter = rows("SELECT PlayerID FROM TeamPlayer WHERE TeamID = " + game[0][1].toText() + " LIMIT 1");
    news::postFranchiseSaved(3);
    // Four runs make the homer a grand slam, the wording looked for at the end.
    news::postWalkOffHomer(batter[0][0].toLongOrZero(), game[0][0].toLongOrZero(), 4, "7 - 5");
    // The next issue is a season's first one.
    exec("DELETE FROM KVSN WHERE SpecialCode = 1");
    core::Date day = core::addDays(season::getCurrentDate(true), 3);
    generator->setSpecialReport(true);
    generator->publishIssue(day);
    const auto first = rows("SELECT KVSNID, SpecialCode FROM KVSN ORDER BY KVSNID DESC LIMIT 1");
    const auto firstStories = rows("SELECT HeaderText, StoryDetail FROM KVSNStories WHERE KVSNID = " +
                                   first[0][0].toText() + " ORDER BY StoryID");
    // Read before the second issue, which takes the bite that still waits.
    const auto waiting = rows("SELECT HeaderText, SpecialCode FROM KVSNNotables");
    day = core::addDays(day, 1);
    generator->setSpecialReport(true);
    generator->publishIssue(day);
    const auto second = rows("SELECT KVSNID FROM KVSN ORDER BY KVSNID DESC LIMIT 1");
    const auto secondStories = rows("SELECT HeaderText, StoryDetail FROM KVSNStories WHERE KVSNID = " +
                                    second[0][0].toText() + " ORDER BY StoryID");
    const auto left = countOf("SELECT COUNT(*) FROM KVSNNotables");
    // Everything has been copied out by now, so the checks run on the restored file.
    db.Rollback();

    EXPECT_EQ(first[0][1].toLongOrZero(), 1);
    ASSERT_FALSE(firstStories.empty());
    const std::string club = rows("SELECT TeamName FROM Team WHERE TeamID = 3")[0][0].toText();
    EXPECT_EQ(firstStories[0][0].toText(), club + " saved!  Local buyer steps up and purchases the franchise!");
    // The franchise bite is gone and the walk-off, code 5, is still queued.
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0][1].toLongOrZero(), 5);
    // The walk-off comes after the tracker, before the highlights.
    std::size_t walkOff = secondStories.size(), tracker = secondStories.size();
    for (std::size_t i = 0; i < secondStories.size(); ++i) {
        const std::string h = secondStories[i][0].toText();
        if (h.find("to a victory with a walk off homer!") != std::string::npos) walkOff = i;
        if (h == "KVSN Transaction Tracker") tracker = i;
        EXPECT_FALSE(secondStories[i][1].toText().empty()) << h;
    }
    ASSERT_LT(walkOff, secondStories.size());
    EXPECT_NE(secondStories[walkOff][1].toText().find(" grand slam to defeat "), std::string::npos);
    // The tracker is written only when there are moves to show, so its place is checked only if it
    // is there.
    if (tracker < secondStories.size()) EXPECT_LT(tracker, walkOff);
    EXPECT_EQ(left, 0);
}

// One generator's moonshots through changes of the plays: each issue lists
// the longest home runs the file holds now, a new longer one first and a
// removed one no more.
TEST_F(NewsStories, MoonshotsAreTheLongestHomeRunsTheFileHoldsAtEachIssue) {
    // Captures the distance before the foot mark and the first player linked after it, the batter.
    static const std::regex homer(R"(<TR><TD style='color:black;font-weight:bold'>(\d+)'</TD><TD>.*?PlayerID=(\d+))");
    std::vector<std::pair<std::string, std::string>> listed;
    // Called three times on the same generator while the plays change under it, so a list
    // remembered from an earlier issue would fail here. It leaves its rows in listed for the test
    // to look at.
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        listed.clear();
        const auto stories = run("LongestHR");
        ASSERT_EQ(stories.size(), 1u);
        const std::string& html = stories[0].detail;
        for (auto it = std::sregex_iterator(html.begin(), html.end(), homer); it != std::sregex_iterator(); ++it)
            listed.emplace_back((*it)[1], (*it)[2]);
        ASSERT_GE(listed.size(), 5u);
        // Asks for as many plays as the story listed. Equal distances go by GameEventID, the
        // earlier play first.
        const auto expected = rows("SELECT HRDistance, BatterID FROM Outcomes2 WHERE PlayLevel = 2 AND HRDistance > 0 "
                                   "ORDER BY HRDistance DESC, GameEventID LIMIT " + std::to_string(listed.size()));
        ASSERT_EQ(expected.size(), listed.size());
        for (std::size_t i = 0; i < listed.size(); ++i) {
            EXPECT_EQ(listed[i].first, expected[i][0].toText()) << i;
            EXPECT_EQ(listed[i].second, expected[i][1].toText()) << i;
        }
    };
    check("the first issue reads every play");
    auto& db = *core::session().assocDb;
    db.BeginTrans();
    const auto game = rows("SELECT GamesID, HomeTeamID FROM Games WHERE Completed <> 0 ORDER BY GamesID DESC LIMIT 1");
    const auto batter = rows("SELECT PlayerID FROM TeamPlayer WHERE TeamID = " + game[0][1].toText() + " LIMIT 1");
    // At 999 the planted homer must head the list, which is checked after the second call.
    exec("INSERT INTO Outcomes2 (BatterID, PlayLevel, HitType, HRDistance, GamesID) VALUES (" + batter[0][0].toText() +
         ", 2, 4, 999, " + game[0][0].toText() + ")");
    // The same distance as the longest before it: the earlier play stays first.
    const auto longest = rows("SELECT HRDistance, GameEventID FROM Outcomes2 WHERE PlayLevel = 2 AND HRDistance > 0 "
                              "AND HRDistance < 999 ORDER BY HRDistance DESC, GameEventID LIMIT 1");
    // A second play with the distance of the old longest, entered after it, to test the order of
    // equals.
    exec("INSERT INTO Outcomes2 (BatterID, PlayLevel, HitType, HRDistance, GamesID) VALUES (" + batter[0][0].toText() +
         ", 2, 4, " + longest[0][0].toText() + ", " + game[0][0].toText() + ")");
    check("a new longest homer");
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed[0].first, "999");
    exec("DELETE FROM Outcomes2 WHERE HRDistance = 999");
    // Only the older of the two equal plays goes. The planted one remains and has to move up in
    // its place.
    exec("DELETE FROM Outcomes2 WHERE GameEventID = " + longest[0][1].toText());
    check("the longest plays removed");
    db.Rollback();
}

// The expansion engine's one call, through the core services: the new
// club's bite marks the next issue; nothing while the news is switched off.
TEST_F(NewsStories, ANewExpansionClubIsQueuedByOneCall) {
    auto& db = *core::session().assocDb;
    db.BeginTrans();
    exec("DELETE FROM KVSNNotables");
    const auto region = rows("SELECT RegionID FROM Team WHERE TeamID = 3")[0][0].toLongOrZero();
    // One above the highest TeamID, so the planted club does not meet an existing one.
    const auto id = countOf("SELECT Max(TeamID) FROM Team") + 1;
    exec("INSERT INTO Team (TeamID, TeamName, NickName, RegionID) VALUES (" + std::to_string(id) +
         ", 'Harbor City', 'Gulls', " + std::to_string(region) + ")");
    // The first call is made with the news off and must queue nothing; the same call with it on
    // must then queue exactly one bite.
    core::process().skipNewsPublication = true;
    core::postExpansionTeams(static_cast<std::int32_t>(id));
    // The switch belongs to the process and not to the transaction, so the rollback would not turn
    // the news on again.
    core::process().skipNewsPublication = false;
    const auto whileOff = countOf("SELECT COUNT(*) FROM KVSNNotables");
    core::postExpansionTeams(static_cast<std::int32_t>(id));
    const auto queued = rows("SELECT HeaderText, StoryDetail, SpecialCode FROM KVSNNotables");
    db.Rollback();
    EXPECT_EQ(whileOff, 0);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0][0].toText(), "Expansion Year! Gulls Join the association.");
    const std::string where = records::getRegionText(static_cast<std::int32_t>(region), false);
    // Makes sure the text compared below really has both parts, the region and its state.
    EXPECT_NE(where.find(" - "), std::string::npos) << "the region with its state";
    EXPECT_EQ(queued[0][1].toText(), "The Gulls will hail from " + where + ".");
    EXPECT_EQ(queued[0][2].toLongOrZero(), 1);
}

// Needs no association, so it stands outside the fixture. The sizes lie on both sides of each
// step: nothing at 74, notable from 75 to 85, pretty big from 86 to 99, huge from 100 to 105,
// blockbuster at 106.
TEST(NewsBiteWords, TradeSizesChooseTheirWord) {
    const std::pair<int, const char*> cases[] = {{74, ""},           {75, "notable"}, {85, "notable"},
                                                 {86, "pretty big"}, {99, "pretty big"}, {100, "huge"},
                                                 {105, "huge"},      {106, "blockbuster"}};
    for (const auto& [size, word] : cases) EXPECT_EQ(news::tradeWords(size).word, word) << size;
}

}  // namespace
}  // namespace corvane::bench
