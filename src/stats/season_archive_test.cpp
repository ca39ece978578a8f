// The season archive into PlayerAccum and the history files, and the season
// summary read back from both seasons.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/history_files.h"
#include "records/tests/records_fixture.h"
#include "stats/accum_summary_stats.h"
#include "stats/season_plays.h"
#include "stats/splits.h"
#include "stats/stats_accumulator.h"

namespace corvane::stats {
namespace {

namespace fs = std::filesystem;
using corvane::Variant;

class SeasonArchiveTest : public corvane::test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        statsHooks() = {};
        core::session().currentAssociationFile = assocPath_.string();
        // Player 12 retired without a game; player 8 retired after one.
        exec("UPDATE Player SET Retired = True, G = 0 WHERE PlayerID = 12");
        exec("UPDATE Player SET Retired = True, G = 4 WHERE PlayerID = 8");
        exec("UPDATE Player SET ContactRating = 40, ImprovementSeed = 30, OutsPitched = 61, B_Avg = 0.275, "
             "B_OPS = 1.05, P_ERA = 0 WHERE PlayerID = 1");
        exec("INSERT INTO ScoutEvals (PlayerID, ScoutID, Contact, FuturePotential, Speed) VALUES (1, 1, 77, 66, 88), "
             "(2, 5, 11, 12, 13)");
        exec("INSERT INTO Games (GamesID, HomeTeamID, VisTeamID, GameType, Completed, HomeScore) VALUES "
             "(1, 1, 2, 0, True, 5), (2, 2, 1, 0, True, 3)");
        addPlays(3);
    }
    void TearDown() override {
        statsHooks() = {};
        RecordsTest::TearDown();
    }
    void addPlays(int n) {
        for (int i = 0; i < n; ++i) {
            exec("INSERT INTO Outcomes2 (PitcherID, BatterID, GamesID, PlayLevel, EventType) VALUES (1, 5, 1, 2, 1)");
        }
    }
    std::string historyFile(int n) const {
        return core::historyFilePath(0) + (n == 0 ? "" : "_" + std::to_string(n));
    }
    std::int32_t historyCount(const std::string& file, const std::string& table,
                              const std::vector<corvane::Variant>& params = {}) {
        auto h = dao::openDatabase(file);
        auto rs = h->OpenRecordset("SELECT COUNT(*) FROM " + table, dao::dbOpenSnapshot, 0, params);
        const std::int32_t n = rs->getValue(0).toLong();
        rs->Close();
        h->Close();
        return n;
    }
    std::int32_t count(const std::string& sql) { return scalar(sql).toLong(); }
};

TEST_F(SeasonArchiveTest, PlayerSeasonsCopyTheRowTeamAndScoutRatingsThenResetTheSeason) {
    statsHooks().hasPostseason = [] { return true; };
    // The plays left are the post-season's: the regular season's went before the play-offs.
    exec("UPDATE Games SET GameType = 3");
    CStatsAccumulator().buildPlayerAccum(1);
    // Everyone but the retired player without a game.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PlayerAccum WHERE YearNumber = 1"), 11);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PlayerAccum WHERE PlayerID = 12"), 0);
    struct Case {
        std::int32_t playerID, teamID, contact, seed, speed, g;
    };
    // No human team: team 1's scout (1) rates; scout 5's view of player 2 is unused.
    const Case cases[] = {{1, 1, 77, 66, 88, 12}, {2, 1, 0, 56, 50, 12}, {8, 0, 0, 56, 50, 4}, {7, 2, 0, 56, 50, 12}};
    for (const auto& c : cases) {
        auto rs = db().OpenRecordset("SELECT * FROM PlayerAccum WHERE PlayerID = ?", dao::dbOpenSnapshot, 0,
                                     {c.playerID});
        ASSERT_FALSE(rs->IsEOF()) << c.playerID;
        EXPECT_EQ(rs->get("TeamID").toLong(), c.teamID) << c.playerID;
        EXPECT_EQ(rs->get("ContactRating").toLong(), c.contact == 0 ? 0 : c.contact) << c.playerID;
        EXPECT_EQ(rs->get("ImprovementSeed").toLong(), c.seed) << c.playerID;
        EXPECT_EQ(rs->get("speed").toLong(), c.speed) << c.playerID;
        EXPECT_EQ(rs->get("G").toLong(), c.g) << c.playerID;
        EXPECT_EQ(rs->get("LastName").toText(), scalar("SELECT LastName FROM Player WHERE PlayerID = ?", {c.playerID}).toText());
        rs->Close();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Outcomes2"), 0);
    EXPECT_EQ(count("SELECT SUM(G) + SUM(OutsPitched) FROM Player"), 0);
    // With a post-season the plays were archived before the play-offs, not here.
    EXPECT_FALSE(fs::exists(historyFile(0)));
}

TEST_F(SeasonArchiveTest, HumanTeamsScoutRatesTheSnapshot) {
    statsHooks().hasPostseason = [] { return true; };
    core::session().userScoutID = 5;
    CStatsAccumulator().buildPlayerAccum(2);
    EXPECT_EQ(count("SELECT ContactRating FROM PlayerAccum WHERE PlayerID = 2"), 11);
    EXPECT_EQ(count("SELECT ContactRating FROM PlayerAccum WHERE PlayerID = 1"), 40);
}

TEST_F(SeasonArchiveTest, PlaysAndGamesGoToTheHistoryFileOncePerGameAndYear) {
    CStatsAccumulator acc;
    ASSERT_TRUE(acc.archiveSeasonPlays()) << acc.lastError();
    EXPECT_EQ(historyCount(historyFile(0), "Outcomes_History WHERE YearNumber = 2005"), 3);
    EXPECT_EQ(historyCount(historyFile(0), "Games_History WHERE YearNumber = 2005 AND HomeScore > 0"), 2);
    // The same year archived again (a play-off game replayed after a crash)
    // keeps one copy of its plays and its games.
    exec("UPDATE World SET YearsPlayed = 1");
    core::worldInfo().reopen();
    exec("UPDATE Games SET HomeScore = 9");
    ASSERT_TRUE(CStatsAccumulator().archiveSeasonPlays());
    EXPECT_EQ(historyCount(historyFile(0), "Outcomes_History"), 3);
    EXPECT_EQ(historyCount(historyFile(0), "Games_History"), 2);
    EXPECT_EQ(historyCount(historyFile(0), "Games_History WHERE HomeScore = 9"), 0);
    // A later season adds its plays beside the earlier year's.
    exec("UPDATE World SET CurrentYear = ?", {kYear + 1});
    core::worldInfo().reopen();
    ASSERT_TRUE(CStatsAccumulator().archiveSeasonPlays());
    EXPECT_EQ(historyCount(historyFile(0), "Outcomes_History"), 6);
    EXPECT_EQ(historyCount(historyFile(0), "Outcomes_History WHERE YearNumber = ?", {kYear + 1}), 3);
    EXPECT_EQ(historyCount(historyFile(0), "Games_History WHERE YearNumber = ?", {kYear + 1}), 2);
    // In the first season a file that holds rows starts empty.
    exec("UPDATE World SET YearsPlayed = 0, CurrentYear = ?", {kYear});
    core::worldInfo().reopen();
    ASSERT_TRUE(CStatsAccumulator().archiveSeasonPlays());
    EXPECT_EQ(historyCount(historyFile(0), "Outcomes_History"), 3);
}

TEST_F(SeasonArchiveTest, PlaysKeepTheirValuesAndOrder) {
    exec("DELETE FROM Outcomes2");
    for (const int event : {7, 3, 9, 1})
        exec("INSERT INTO Outcomes2 (PitcherID, BatterID, GamesID, PlayLevel, EventType) VALUES (1, ?, 2, 2, ?)",
             {Variant(event + 10), Variant(event)});
    // A play deleted and a later one added: the copy follows the rows as they stand.
    exec("DELETE FROM Outcomes2 WHERE EventType = 3");
    exec("INSERT INTO Outcomes2 (PitcherID, BatterID, GamesID, PlayLevel, EventType) VALUES (1, 15, 2, 2, 5)");
    ASSERT_TRUE(CStatsAccumulator().archiveSeasonPlays());
    auto h = dao::openDatabase(historyFile(0));
    std::vector<std::int32_t> events;
    auto rs = h->OpenRecordset("SELECT EventType, BatterID, GamesID, YearNumber FROM Outcomes_History ORDER BY rowid",
                               dao::dbOpenSnapshot, 0);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        events.push_back(rs->getValue(0).toLong());
        EXPECT_EQ(rs->getValue(1).toLong(), events.back() + 10);
        EXPECT_EQ(rs->getValue(2).toLong(), 2);
        EXPECT_EQ(rs->getValue(3).toLong(), kYear);
    }
    rs->Close();
    h->Close();
    EXPECT_EQ(events, (std::vector<std::int32_t>{7, 9, 1, 5}));
}

// A file grown past the limit (1,500,000,000 bytes; lowered here) gets no
// further rows: each archive then starts the next numbered file.
TEST_F(SeasonArchiveTest, FullHistoryFileStartsTheNextNumberedOne) {
    EXPECT_EQ(corvane::core::Settings{}.historyFileMaxBytes, 1500000000u);
    ASSERT_TRUE(CStatsAccumulator().archiveSeasonPlays());
    const auto firstSize = fs::file_size(historyFile(0));
    core::settings().historyFileMaxBytes = firstSize - 1;
    exec("UPDATE World SET YearsPlayed = 1");
    core::worldInfo().reopen();
    for (int season = 1; season <= 2; ++season) {
        exec("UPDATE World SET CurrentYear = ?", {kYear + season});
        core::worldInfo().reopen();
        ASSERT_TRUE(CStatsAccumulator().archiveSeasonPlays());
        ASSERT_TRUE(fs::exists(historyFile(season))) << season;
        EXPECT_EQ(core::currentHistoryFilePath(), historyFile(season));
        EXPECT_EQ(historyCount(historyFile(season), "Outcomes_History WHERE YearNumber = ?", {kYear + season}), 3);
        EXPECT_EQ(historyCount(historyFile(season), "Games_History"), 2);
    }
    // The earlier files are not written again.
    EXPECT_EQ(fs::file_size(historyFile(0)), firstSize);
    EXPECT_EQ(historyCount(historyFile(0), "Outcomes_History"), 3);
    EXPECT_EQ(historyCount(historyFile(1), "Outcomes_History"), 3);
    EXPECT_FALSE(fs::exists(historyFile(3)));
}

// A career that spans a roll-over of the history companion (its limit
// lowered): the season archived into the first file and the one archived
// into the file it rolled over to are both in the player's career splits,
// whether each file is opened for him or all are held for many players.
TEST_F(SeasonArchiveTest, ACareerIsReadWholeAcrossTheRolledOverFiles) {
    exec("UPDATE Outcomes2 SET HomeTeamPlayerID = 5, PitcherHand = 2");  // three hits at home off a right-hander
    ASSERT_TRUE(CStatsAccumulator().archiveSeasonPlays());
    core::settings().historyFileMaxBytes = fs::file_size(historyFile(0)) - 1;
    exec("UPDATE World SET YearsPlayed = 1, CurrentYear = ?", {kYear + 1});
    exec("UPDATE Outcomes2 SET EventType = 2, OutType = 3, HomeTeamPlayerID = 2");  // three strikeouts away
    core::worldInfo().reopen();
    ASSERT_TRUE(CStatsAccumulator().archiveSeasonPlays());
    ASSERT_TRUE(fs::exists(historyFile(1)));
    EXPECT_EQ(historyCount(historyFile(1), "Outcomes_History WHERE BatterID = 5"), 3);
    // The plays are archived: the career reads the history files alone.
    exec("UPDATE World SET State = 10, YearsPlayed = 2");
    core::worldInfo().reopen();
    const auto row = [](const std::string& table, const std::string& label) {
        const auto at = table.find(">" + label + "</td>");
        return at == std::string::npos ? std::string() : table.substr(at, table.find("</tr>", at) - at);
    };
    const CSplits::HistoryFiles held;
    for (const CSplits::HistoryFiles* files : {static_cast<const CSplits::HistoryFiles*>(nullptr), &held}) {
        SCOPED_TRACE(files ? "held" : "opened for him");
        CSplits career;
        career.init(5, CSplits::kCareer, files);
        const std::string table = career.buildSplitsTable("", "", "", "", "", "", "", "", false);
        // AB H 2B 3B HR RBI BB SO, then the rates.
        const std::string cell = "<td   align=right>";
        EXPECT_NE(row(table, "vs. Right").find(cell + "6</td>" + cell + "3</td>"), std::string::npos) << table;
        EXPECT_NE(row(table, "vs. Right").find(cell + "3</td>" + cell + ".500</td>"), std::string::npos) << table;
        EXPECT_NE(row(table, "Home").find(cell + "3</td>" + cell + "3</td>"), std::string::npos) << table;
        EXPECT_NE(row(table, "Away").find(cell + "3</td>" + cell + "0</td>"), std::string::npos) << table;
    }
}

// A history file made by hand as the archive describes it: every column of
// the plays and of the games, of the same types, with the year, here in the
// opposite order and beside a season of plays from elsewhere. The archive
// adds to it column by name and the career splits read both seasons back.
TEST_F(SeasonArchiveTest, AHistoryFileMadeByHandTakesTheArchiveAndReadsBack) {
    const auto declared = [](const dao::FieldInfo& f) -> std::string {
        switch (f.type) {
        case dao::FieldType::Boolean: return "BOOLEAN";
        case dao::FieldType::Text: return "TEXT(" + std::to_string(f.size) + ")";
        case dao::FieldType::Double: return "DOUBLE";
        default: return "LONG";
        }
    };
    {
        auto hand = dao::createDatabase(historyFile(0));
        for (const char* table : {"Outcomes2", "Games"}) {
            const auto fields = db().tableDef(table).fields;
            std::string sql = std::string("CREATE TABLE ") + (table[0] == 'G' ? "Games" : "Outcomes") +
                              "_History (YearNumber LONG";
            for (auto f = fields.rbegin(); f != fields.rend(); ++f) sql += ", " + f->name + " " + declared(*f);
            hand->Execute(sql + ")");
        }
        hand->Execute("CREATE UNIQUE INDEX PrimaryKey ON Games_History (GamesID, YearNumber)");
        // A single at home off a right-hander the year before, and one this
        // year; the flags and numbers not given are left empty.
        for (const std::int32_t year : {kYear - 1, kYear})
            hand->Execute("INSERT INTO Outcomes_History (YearNumber, BatterID, PitcherID, GamesID, PlayLevel, "
                          "EventType, HomeTeamPlayerID, PitcherHand) VALUES (?, 5, 1, 1, 2, 1, 5, 2)",
                          {Variant(year)});
        hand->Execute("INSERT INTO Games_History (YearNumber, GamesID, HomeTeamID, VisTeamID) VALUES (?, 1, 1, 2)",
                      {Variant(kYear - 1)});
        hand->Close();
    }
    exec("UPDATE Outcomes2 SET HomeTeamPlayerID = 5, PitcherHand = 2");
    exec("UPDATE World SET YearsPlayed = 1");
    core::worldInfo().reopen();
    CStatsAccumulator acc;
    ASSERT_TRUE(acc.archiveSeasonPlays()) << acc.lastError();
    EXPECT_EQ(historyCount(historyFile(0), "Outcomes_History WHERE YearNumber = ? AND BatterID = 5 AND PitcherID = 1 "
                                           "AND GamesID = 1 AND EventType = 1",
                           {kYear}),
              4);
    EXPECT_EQ(historyCount(historyFile(0), "Games_History WHERE YearNumber = ? AND HomeScore = 5", {kYear}), 1);
    EXPECT_EQ(historyCount(historyFile(0), "Games_History"), 3);
    exec("UPDATE World SET State = 10, YearsPlayed = 2");
    core::worldInfo().reopen();
    CSplits career;
    career.init(5, CSplits::kCareer);
    const std::string table = career.buildSplitsTable("", "", "", "", "", "", "", "", false);
    const auto at = table.find(">Home</td>");
    ASSERT_NE(at, std::string::npos) << table;
    const std::string cell = "<td   align=right>";
    EXPECT_NE(table.substr(at, table.find("</tr>", at) - at).find(cell + "5</td>" + cell + "5</td>"),
              std::string::npos)
        << table;
    EXPECT_EQ(archivedSeasonPlays(5, false).size(), 4u);
}

TEST_F(SeasonArchiveTest, FailedArchiveKeepsThePlaysAndStopsTheRollover) {
    // Without a post-season the rollover archives itself; here the template
    // is missing, so the history file cannot be made.
    statsHooks().hasPostseason = [] { return false; };
    core::process().programFolder = (folder_.path() / "nowhere").string();
    EXPECT_FALSE(CStatsAccumulator().archiveSeasonPlays());
    EXPECT_NE(corvane::test::errorOf([] { CStatsAccumulator().buildPlayerAccum(1); }), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Outcomes2"), 3);
    EXPECT_EQ(count("SELECT G FROM Player WHERE PlayerID = 1"), 12);
}

TEST_F(SeasonArchiveTest, WithoutPostseasonTheRolloverArchivesThePlays) {
    statsHooks().hasPostseason = [] { return false; };
    CStatsAccumulator().buildPlayerAccum(1);
    EXPECT_EQ(historyCount(historyFile(0), "Outcomes_History"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Outcomes2"), 0);
}

TEST_F(SeasonArchiveTest, SeasonSummaryReadsTheCurrentAndArchivedLines) {
    statsHooks().hasPostseason = [] { return true; };
    CStatsAccumulator().buildPlayerAccum(1);
    exec("UPDATE Player SET G = 3, B_Avg = 0, P_ERA = 3.456 WHERE PlayerID = 1");
    CAccumSummaryStats archived;
    archived.load(1, 1);
    CAccumSummaryStats current;
    current.load(1, 0);
    EXPECT_EQ(archived.Fields(1).toText(), ".275");
    EXPECT_EQ(archived.Fields(34).toText(), "1.050");
    EXPECT_EQ(archived.Fields(13).toText(), "0.00");
    EXPECT_DOUBLE_EQ(archived.Fields(19).toDouble(), 20.1);
    EXPECT_EQ(archived.Fields(20).toLong(), 61);
    EXPECT_EQ(archived.Fields(9).toLong(), 12);
    EXPECT_EQ(archived.Fields(27).toLong(), 12);
    EXPECT_EQ(current.Fields(9).toLong(), 3);
    EXPECT_EQ(current.Fields(27).toLong(), 3);
    EXPECT_EQ(current.Fields(1).toText(), ".000");
    EXPECT_EQ(current.Fields(13).toText(), "3.46");
    for (int f : {0, 44, -1}) EXPECT_TRUE(current.Fields(f).isEmpty()) << f;
    // Innings as whole innings and a tenth per extra out.
    struct Case {
        std::int32_t outs;
        double innings;
    };
    for (const auto& c : {Case{0, 0.0}, Case{7, 2.1}, Case{10, 3.1}, Case{11, 3.2}, Case{12, 4.0}}) {
        exec("UPDATE Player SET OutsPitched = ? WHERE PlayerID = 1", {c.outs});
        EXPECT_DOUBLE_EQ(current.Fields(19).toDouble(), c.innings) << c.outs;
        EXPECT_EQ(current.Fields(20).toLong(), c.outs);
    }
    CAccumSummaryStats missing;
    missing.load(1, 9);
    EXPECT_NE(corvane::test::errorOf([&] { missing.Fields(2); }), 0);
}

}  // namespace
}  // namespace corvane::stats
