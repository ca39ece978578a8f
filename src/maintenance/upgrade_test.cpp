#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <tuple>
#include <iterator>

#include "core/fatal.h"
#include "core/tests/kill_test_support.h"
#include "core/questions.h"
#include "core/tests/shown_test_support.h"
#include "maintenance/tests/maintenance_fixture.h"

namespace corvane::maintenance::testing {
namespace {

namespace fs = std::filesystem;

std::string bytesOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every row of the older file is in the upgraded one, with every value of
// the columns both have.
void expectRowsKept(const Rows& before, const Rows& after) {
    for (const auto& [table, rows] : before) {
        if (table == "version") continue;
        SCOPED_TRACE(table);
        const auto it = after.find(table);
        ASSERT_NE(it, after.end());
        ASSERT_EQ(it->second.size(), rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (const auto& [column, value] : rows[r]) {
                const auto now = it->second[r].find(column);
                if (now == it->second[r].end()) continue;  // a column the upgrade drops
                EXPECT_EQ(now->second, value) << table << "." << column << " row " << r;
            }
        }
    }
}

using UpgradeTest = MaintenanceTest;

// What was shown while it lives: boxes and the last message as "title: text",
// each answered OK, and the notices left, as "notice: text" ("forced
// notice: " when shown during unattended play too).
class RecordedBoxes {
public:
    std::vector<std::string> boxes() {
        std::vector<std::string> out;
        for (const auto& m : shown_()) {
            out.push_back((m.notice ? (m.forced ? "forced notice" : "notice") : m.title) + ": " + m.text);
        }
        return out;
    }

private:
    corvane::core::testing::ShownRecorder shown_;
};

// The file maker undoes what the steps add: its files are really older.
TEST_F(UpgradeTest, TheFileMakerGivesTheSchemaOfTheOlderVersion) {
    makeFile(302);
    const Schema old = schemaOf(file_);
    EXPECT_FALSE(old.columns.count("minorstats"));
    EXPECT_FALSE(old.columns.count("regions"));
    EXPECT_TRUE(old.columns.at("player").count({"g_minor", "LONG", ""}));
    EXPECT_TRUE(old.columns.at("freeagentai").count({"superbid", "BOOLEAN", "0"}));
    EXPECT_FALSE(old.columns.at("world").count({"closer", "BOOLEAN", "0"}));
    EXPECT_EQ(scalarOnFile(file_, "SELECT VersionNumber FROM Version").toLong(), 302);
}

// Files of 302, 330, 350 and 373 open at 374 with a new file's schema and
// every row they had.
TEST_F(UpgradeTest, OlderFilesAreUpgradedToTheNewSchemaWithEveryRow) {
    const Schema current = schemaOf(templateFile());
    const std::string pristine = file_ + ".pristine";
    fs::copy_file(file_, pristine);
    for (const std::int32_t version : {302, 330, 350, 373}) {
        SCOPED_TRACE(version);
        core::closeAssociation();
        fs::copy_file(pristine, file_, fs::copy_options::overwrite_existing);
        for (const char* side : {"-wal", "-shm"}) fs::remove(file_ + side);
        makeFile(version);
        const Rows before = rowsOf(file_);
        const auto earlier = said().size();
        ASSERT_TRUE(open());
        EXPECT_EQ(scalar("SELECT VersionNumber FROM Version").toLong(), 374);
        const auto shown = said();
        EXPECT_NE(std::find(shown.begin() + static_cast<std::ptrdiff_t>(earlier), shown.end(),
                            "The association file has been upgraded successfully."),
                  shown.end());
        core::closeAssociation();
        const Schema upgraded = schemaOf(file_);
        for (const auto& [table, columns] : current.columns) {
            ASSERT_TRUE(upgraded.columns.count(table)) << table;
            EXPECT_EQ(upgraded.columns.at(table), columns) << table;
        }
        for (const auto& [table, columns] : upgraded.columns) EXPECT_TRUE(current.columns.count(table)) << table;
        std::vector<std::tuple<std::string, std::string, std::string, int>> extra, missing;
        std::set_difference(upgraded.indexes.begin(), upgraded.indexes.end(), current.indexes.begin(),
                            current.indexes.end(), std::back_inserter(extra));
        std::set_difference(current.indexes.begin(), current.indexes.end(), upgraded.indexes.begin(),
                            upgraded.indexes.end(), std::back_inserter(missing));
        for (const auto& i : extra) ADD_FAILURE() << "index not in a new file: " << std::get<1>(i);
        for (const auto& i : missing) ADD_FAILURE() << "index missing: " << std::get<1>(i);
        expectRowsKept(before, rowsOf(file_));
    }
}

// The upgrade's questions go to whoever opens the file, before the step
// they belong to, and their answers decide the step.
TEST_F(UpgradeTest, TheQuestionsOfTheStepsGoToWhoeverOpensTheFile) {
    struct Scripted final : corvane::core::Answerer {
        int ask(const std::string& question, int) override {
            asked.push_back(question);
            return answer;
        }
        int answer = corvane::core::kConfirmNo;
        std::vector<std::string> asked;
    };
    const std::string pristine = file_ + ".pristine";
    fs::copy_file(file_, pristine);
    for (const int answer : {corvane::core::kConfirmYes, corvane::core::kConfirmNo}) {
        SCOPED_TRACE(answer == corvane::core::kConfirmYes ? "Yes" : "No");
        core::closeAssociation();
        fs::copy_file(pristine, file_, fs::copy_options::overwrite_existing);
        for (const char* side : {"-wal", "-shm"}) fs::remove(file_ + side);
        makeFile(330);
        {
            auto file = dao::openDatabase(file_);
            file->Execute("INSERT INTO PlayerPics (BaseFileName) VALUES ('face.jpg')");
            file->Execute("UPDATE World SET CurrentYear = 1950");
            file->Close();
        }
        Scripted owner;
        owner.answer = answer;
        ASSERT_TRUE(core::openAssociation(file_, false, 0, false, owner));
        ASSERT_EQ(owner.asked.size(), 2u);
        EXPECT_EQ(owner.asked[0].find("Corvane now has the ability to optionally shut off player photos"), 0u);
        EXPECT_EQ(owner.asked[1].find("Upgrade Note: This association is from a time period that pre-dated"), 0u);
        const bool yes = answer == corvane::core::kConfirmYes;
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM PlayerPics").toLong(), yes ? 1 : 0);
        EXPECT_EQ(scalar("SELECT Closer FROM World").toLong(), yes ? 0 : -1);
    }
}

// What the steps of a whole run write into the rows they fill.
TEST_F(UpgradeTest, AWholeRunFillsTheNewColumns) {
    makeFile(302);
    ASSERT_TRUE(open());
    EXPECT_EQ(scalar("SELECT HittingStreak FROM Player WHERE PlayerID = 1").toLong(), 3);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ShortList WHERE TeamID = 1").toLong(), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM AIHints WHERE TeamID = 1").toLong(), 1);
    EXPECT_EQ(scalar("SELECT SUM(PitchesThrown) FROM BoxPitchingDetail").toLong(), 4 * 30 + 2 * 10);
    EXPECT_EQ(scalar("SELECT GameTemp FROM Outcomes2 WHERE GamesID = 3").toLong(), 63);
    EXPECT_EQ(scalar("SELECT GameDay FROM Outcomes2 WHERE GamesID = 3").toLong(), 4);
    EXPECT_EQ(scalar("SELECT MAX(DivisionSequence) FROM Team").toLong(), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Team WHERE DivisionSequence = 1").toLong(), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Team WHERE TripleA IS NULL OR TripleA = ''").toLong(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Regions").toLong(),
              core::session()
                  .customDb->OpenRecordset("SELECT COUNT(*) FROM Regions", dao::dbOpenSnapshot)
                  ->getValue(0)
                  .toLong());
    // One finished season, 2005: its leagues, divisions, teams and World.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LeagueHistory WHERE YearNumber = 2005").toLong(), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DivisionHistory").toLong(), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TeamHistory").toLong(), 4);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM WorldHistory").toLong(), 1);
    // The real player's splits stay; the World row says closer and finances.
    EXPECT_EQ(scalar("SELECT Hits FROM SplitControlStats WHERE PlayerID = 3").toLong(), 100);
    EXPECT_EQ(scalar("SELECT Closer FROM World").toLong(), -1);
    EXPECT_EQ(scalar("SELECT Finances FROM World").toLong(), -1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Player WHERE Retired = False AND PeakAge > 0 AND DeclineAge > PeakAge").toLong(), 5);
    EXPECT_EQ(scalar("SELECT PeakAge FROM Player WHERE PlayerID = 6").toLong(), 0);
    EXPECT_EQ(scalar("SELECT LENGTH(GUID_UPLOAD_TOKEN) FROM World").toLong(), 32);
    // The compaction the steps asked for ran before the open ended.
    const auto shown = said();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                            [](const std::string& p) { return p.rfind("In order to complete the upgrade process ", 0) == 0; }));
    EXPECT_FALSE(core::session().upgradeWantsCompaction);
}

// A fictional batter's splits are scaled, a real one's kept; injuries in
// progress last 1.17 times as long unless marked.
TEST_F(UpgradeTest, TheSplitAndInjuryRepairsTouchOnlyTheirRows) {
    {
        auto file = dao::openDatabase(file_);
        file->Execute("INSERT INTO SplitControlStats (PlayerID, Type, Split, Hits, HR, K) VALUES (1, 1, 1, 100, 10, 50)");
        file->Execute("UPDATE Player SET InjurySeverity = 100, SpareField3 = 0 WHERE PlayerID = 4");
        file->Execute("UPDATE Player SET InjurySeverity = 100, SpareField3 = 1 WHERE PlayerID = 5");
        file->Execute("UPDATE Player SET InjurySeverity = 50, SpareField3 = 0 WHERE PlayerID = 6");
        makeOlderFile(*file, 356);
        file->Close();
    }
    ASSERT_TRUE(open());
    auto split = db().OpenRecordset("SELECT Hits, HR, K FROM SplitControlStats WHERE PlayerID = 1", dao::dbOpenSnapshot);
    EXPECT_EQ(split->getValue(0).toLong(), 88);
    EXPECT_EQ(split->getValue(1).toLong(), 7);
    EXPECT_EQ(split->getValue(2).toLong(), 40);
    EXPECT_EQ(scalar("SELECT Hits FROM SplitControlStats WHERE PlayerID = 3").toLong(), 100);
    EXPECT_EQ(scalar("SELECT InjurySeverity FROM Player WHERE PlayerID = 4").toLong(), 117);
    EXPECT_EQ(scalar("SELECT InjurySeverity FROM Player WHERE PlayerID = 5").toLong(), 100);
    // 58.5 days, to the even neighbour.
    EXPECT_EQ(scalar("SELECT InjurySeverity FROM Player WHERE PlayerID = 6").toLong(), 58);
}

// The minor-league columns of 362 move into MinorStats: archived minor
// seasons by calendar year and the running season's games; then they go.
TEST_F(UpgradeTest, TheMinorLeagueColumnsMoveIntoTheirOwnTable) {
    {
        auto file = dao::openDatabase(file_);
        makeOlderFile(*file, 362);
        file->Execute("INSERT INTO PlayerAccum (PlayerID, YearNumber, TeamID, PlayLevel, B_Hits_Minor, G_Minor) VALUES "
                      "(4, 1, 2, 1, 40, 30), (4, 2, 2, 1, 50, 35), (4, 3, 2, 2, 9, 5)");
        file->Execute("UPDATE Player SET G_Minor = 20, B_Hits_Minor = 21, B_2b_Minor = 4 WHERE PlayerID = 4");
        file->Execute("UPDATE Player SET G_Minor = 0, B_Hits_Minor = 3 WHERE PlayerID = 5");
        file->Close();
    }
    ASSERT_TRUE(open());
    auto rs = db().OpenRecordset("SELECT YearNumber, TeamID, Level, B_Hits, IFNULL(B_Doubles, 0) FROM MinorStats ORDER BY YearNumber, B_Hits",
                                 dao::dbOpenSnapshot);
    std::vector<std::vector<std::int32_t>> rows;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        rows.push_back({rs->getValue(0).toLong(), rs->getValue(1).toLong(), rs->getValue(2).toLong(),
                        rs->getValue(3).toLong(), rs->getValue(4).toLong()});
    }
    // startYear 2005: seasons 1 and 2 are 2005 and 2006; the running season is 2006 too.
    const std::vector<std::vector<std::int32_t>> expected{{2005, 2, 1, 40, 0}, {2006, 2, 1, 21, 4}, {2006, 2, 1, 50, 0}};
    EXPECT_EQ(rows, expected);
    for (const char* table : {"Player", "PlayerAccum"}) {
        for (const auto& f : db().tableDef(table).fields) EXPECT_EQ(f.name.find("_Minor"), std::string::npos) << f.name;
    }
}

// A step that fails rolls its version back; the message names where the
// run started; the program ends; the next open goes on from there.
TEST_F(UpgradeTest, AFailingStepLeavesTheLastCommittedVersionAndEndsTheProgram) {
    {
        auto file = dao::openDatabase(file_);
        makeOlderFile(*file, 310);
        // Version 320 adds this column: its step fails.
        file->Execute("ALTER TABLE World ADD COLUMN GUID_ID TEXT(36)");
        file->Close();
    }
    std::vector<std::string> boxes;
    {
        RecordedBoxes recorded;
        EXPECT_THROW(open(), corvane::core::FatalExit);
        boxes = recorded.boxes();
    }
    EXPECT_TRUE(core::process().fatalExitFlag);
    // The upgrade's warning, said before the wait, then the failure.
    ASSERT_EQ(boxes.size(), 2u) << ::testing::PrintToString(boxes);
    EXPECT_EQ(boxes[0].find("notice: Corvane needs to upgrade this association"), 0u) << boxes[0];
    EXPECT_EQ(boxes[1].find("Upgrade Error: Corvane was unable to upgrade the association from version 310 to version 374 "
                            "Detailed Error Desc:"),
              0u)
        << boxes[1];
    EXPECT_EQ(scalarOnFile(file_, "SELECT VersionNumber FROM Version").toLong(), 319);
    // The file opens again once the cause is gone, from 320 on.
    {
        auto file = dao::openDatabase(file_);
        file->Execute("ALTER TABLE World DROP COLUMN GUID_ID");
        file->Close();
    }
    core::process().fatalExitFlag = false;
    ASSERT_TRUE(open());
    EXPECT_EQ(scalar("SELECT VersionNumber FROM Version").toLong(), 374);
}

// A run killed in the middle of a version keeps the versions before it;
// the next open goes on from there. Killed in every version in turn (each
// start on the file the last kill left), the run ends as one that was never
// killed, with nothing lost. The kills happen in programs of their own:
// this test binary, running only the opening below.
TEST_F(UpgradeTest, AnUpgradeKilledInEveryVersionGoesOnAtEachNextOpen) {
    constexpr std::int32_t kOldest = 302;
    makeFile(kOldest);
    const Rows before = rowsOf(file_);
    for (std::int32_t version = kOldest + 1; version <= kCurrentVersion; ++version) {
        SCOPED_TRACE("killed in the upgrade to " + std::to_string(version));
        // The killed program's own temporary folder goes with this test's.
        ASSERT_EQ(corvane::test::runKilledTest("UpgradeTest.DISABLED_OpenTheNamedFile",
                                               {{"CORVANE_KILL_AT", "upgrade to " + std::to_string(version)},
                                                {"CORVANE_UPGRADE_FILE", file_},
                                                {"TMPDIR", folder_.path().string()}}),
                  "");
        EXPECT_EQ(scalarOnFile(file_, "SELECT VersionNumber FROM Version").toLong(), version - 1);
        EXPECT_EQ(scalarOnFile(file_, "PRAGMA integrity_check").toText(), "ok");
    }
    ASSERT_TRUE(open());
    EXPECT_EQ(scalar("SELECT VersionNumber FROM Version").toLong(), kCurrentVersion);
    core::closeAssociation();
    EXPECT_EQ(schemaOf(file_).columns, schemaOf(templateFile()).columns);
    expectRowsKept(before, rowsOf(file_));
}

// The program the test above kills.
TEST_F(UpgradeTest, DISABLED_OpenTheNamedFile) {
    const char* file = std::getenv("CORVANE_UPGRADE_FILE");
    ASSERT_NE(file, nullptr);
    core::openAssociation(file, false, 0, false);
}

// Older than 302: the refusal, the file untouched.
TEST_F(UpgradeTest, AFileOlderThanTheOldestUpgradableOneIsRefusedUntouched) {
    makeFile(302);
    {
        auto file = dao::openDatabase(file_);
        file->Execute("UPDATE Version SET VersionNumber = 301");
        file->Close();
    }
    // As an older program leaves it: a rollback journal, which opening it
    // for writing would turn into a write-ahead log.
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &raw), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(raw, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
    }
    const std::string before = bytesOf(file_);
    RecordedBoxes recorded;
    EXPECT_FALSE(open());
    EXPECT_FALSE(core::session().assocDb);
    const auto boxes = recorded.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].find("forced notice: Due to new features and functions"), 0u) << boxes[0];
    EXPECT_EQ(bytesOf(file_), before);
    EXPECT_FALSE(fs::exists(file_ + "-wal"));
}

// A file of the current version is opened as it is: its schema is not
// touched, whatever its keys and columns.
TEST_F(UpgradeTest, ACurrentFileIsOpenedAsItIs) {
    {
        auto file = dao::openDatabase(file_);
        undoTemplateChanges(*file);
        file->Close();
    }
    const auto before = schemaOf(file_);
    ASSERT_TRUE(open());
    core::closeAssociation();
    EXPECT_TRUE(schemaOf(file_) == before) << "an open at the current version changed the schema";
}

}  // namespace
}  // namespace corvane::maintenance::testing
