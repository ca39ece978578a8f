#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "core/assoc_data.h"
#include "core/tests/bad_files_test_support.h"
#include "core/association.h"
#include "core/history_files.h"
#include "maintenance/tests/maintenance_fixture.h"
#include "maintenance/misc_data.h"
#include "maintenance/patch_files.h"

namespace corvane::maintenance::testing {
namespace {

namespace fs = std::filesystem;

using RepairsAndHistoryTest = MaintenanceTest;

// Patch files: a good one runs its statements and says so; a damaged, an
// invalid or a failing one leaves the association as it was.
// Answers the patch's question as told and keeps what was asked.
struct PatchAnswers final : corvane::core::Answerer {
    explicit PatchAnswers(int a) : answer(a) {}
    int ask(const std::string& question, int) override {
        asked.push_back(question);
        return answer;
    }
    int answer;
    std::vector<std::string> asked;
};

// What the patch said: its question, then its outcome's message.
std::vector<std::string> saidBy(const PatchAnswers& owner, const PatchOutcome& outcome) {
    auto said = owner.asked;
    if (!outcome.message.empty()) said.push_back(outcome.message);
    return said;
}

TEST_F(RepairsAndHistoryTest, APatchFileIsAppliedOnlyWhenItIsSoundAndConfirmed) {
    ASSERT_TRUE(open());
    EXPECT_EQ(repairUtilityTitle(), "Corvane Repair Utility");
    struct Case {
        const char* name;
        const char* xml;
        int answer;
        bool applied;
        const char* says;
    };
    const Case cases[] = {
        {"good", "<PATCH><DESCRIPTION>Renames team 2.</DESCRIPTION><S><STATEMENTS>UPDATE Team SET TeamName = 'Fixed' "
                 "WHERE TeamID = 2</STATEMENTS></S><STATEMENTS>UPDATE Team SET Nickname = 'Patched' WHERE TeamID = "
                 "2</STATEMENTS></PATCH>",
         corvane::core::kConfirmYes, true, "Patch file processed.  Corvane will now exit."},
        {"declined", "<PATCH><DESCRIPTION>Renames team 2.</DESCRIPTION><STATEMENTS>UPDATE Team SET TeamName = 'Fixed' "
                     "WHERE TeamID = 2</STATEMENTS></PATCH>",
         corvane::core::kConfirmNo, false, "Renames team 2.\n\nAre you sure you want to process this patch file?"},
        {"damaged", "<PATCH><DESCRIPTION>Broken</PATCH>", corvane::core::kConfirmYes, false, "Unable to Load patch file.\n"},
        {"undescribed", "<PATCH><STATEMENTS>UPDATE Team SET TeamName = 'Fixed'</STATEMENTS></PATCH>",
         corvane::core::kConfirmYes,
         false, "Invalid Patch File."},
        {"beyond the file", "<PATCH><DESCRIPTION>x</DESCRIPTION><STATEMENTS>ATTACH DATABASE 'other.db' AS o</STATEMENTS></PATCH>",
         corvane::core::kConfirmYes, false, "Invalid Patch File."},
        {"failing halfway", "<PATCH><DESCRIPTION>Half</DESCRIPTION><STATEMENTS>UPDATE Team SET TeamName = 'Fixed' WHERE "
                            "TeamID = 2</STATEMENTS><STATEMENTS>UPDATE NoSuchTable SET X = 1</STATEMENTS></PATCH>",
         corvane::core::kConfirmYes, false, "The patch file could not be processed: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!core::session().assocDb) {
            ASSERT_TRUE(open());
        }
        core::assocExecute("UPDATE Team SET TeamName = 'Team 2', Nickname = NULL WHERE TeamID = 2");
        const fs::path patch = folder_.path() / "fix.PAT";
        std::ofstream(patch) << c.xml;
        std::vector<std::string> status;
        PatchAnswers owner(c.answer);
        const auto outcome =
            applyPatchFile([&](const std::string& s) { status.push_back(s); }, patch.string(), owner);
        EXPECT_EQ(outcome.applied(), c.applied);
        const auto boxes = saidBy(owner, outcome);
        ASSERT_FALSE(boxes.empty());
        EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(),
                                [&](const std::string& b) { return b.find(c.says) == 0; }))
            << boxes.back();
        ASSERT_TRUE(core::session().assocDb);
        EXPECT_EQ(scalar("SELECT TeamName FROM Team WHERE TeamID = 2").toText(), c.applied ? "Fixed" : "Team 2");
        if (c.applied) {
            EXPECT_EQ(scalar("SELECT Nickname FROM Team WHERE TeamID = 2").toText(), "Patched");
        }
    }
}

// A patch reaches the association's own rows and nothing else: what a
// statement does is SQLite's to say, so a comment in front hides nothing.
// A refused patch leaves the file as it was, and it still opens.
TEST_F(RepairsAndHistoryTest, APatchReachesNothingButTheAssociationsRows) {
    ASSERT_TRUE(open());
    const std::string other = (folder_.path() / "other.db").string();
    const std::string copy = (folder_.path() / "copy.db").string();
    struct Case {
        const char* name;
        std::vector<std::string> statements;
        const char* says;
    };
    const Case cases[] = {
        {"a comment before a schema write",
         {"-- c\nPRAGMA writable_schema = ON",
          "UPDATE sqlite_schema SET sql = 'CREATE TABLE Team(x' WHERE name = 'Team'"},
         "Invalid Patch File."},
        {"a schema write alone", {"UPDATE sqlite_master SET sql = 'CREATE TABLE Team(x' WHERE name = 'Team'"}, ""},
        {"a comment before an attach", {"/* x */ ATTACH DATABASE '" + other + "' AS o", "CREATE TABLE o.t(x)"},
         "Invalid Patch File."},
        {"a detach", {"-- x\n  DETACH DATABASE o"}, "Invalid Patch File."},
        {"a pragma after a good statement",
         {"UPDATE Team SET TeamName = 'Fixed' WHERE TeamID = 2", "/**/PRAGMA journal_mode = DELETE"},
         "Invalid Patch File."},
        {"a copy into another file", {"/**/ VACUUM INTO '" + copy + "'"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!core::session().assocDb) {
            ASSERT_TRUE(open());
        }
        core::assocExecute("UPDATE Team SET TeamName = 'Team 2' WHERE TeamID = 2");
        std::string xml = "<PATCH><DESCRIPTION>x</DESCRIPTION>";
        for (const auto& st : c.statements) xml += "<STATEMENTS><![CDATA[" + st + "]]></STATEMENTS>";
        const fs::path patch = folder_.path() / "fix.PAT";
        std::ofstream(patch) << xml << "</PATCH>";
        PatchAnswers owner(corvane::core::kConfirmYes);
        const auto outcome = applyPatchFile(nullptr, patch.string(), owner);
        EXPECT_FALSE(outcome.applied());
        const auto boxes = saidBy(owner, outcome);
        EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [&](const std::string& b) { return b.find(c.says) == 0; }))
            << boxes.back();
        EXPECT_FALSE(fs::exists(other));
        EXPECT_FALSE(fs::exists(copy));
        // The file opens afresh, whole and unchanged.
        const std::string file = core::session().currentAssociationFile;
        core::closeAssociation();
        ASSERT_TRUE(core::openAssociation(file, false, 0, false));
        EXPECT_EQ(scalar("SELECT TeamName FROM Team WHERE TeamID = 2").toText(), "Team 2");
        auto check = core::assocDatabase().OpenRecordset("PRAGMA integrity_check", dao::dbOpenSnapshot);
        EXPECT_EQ(check->getValue(0).toText(), "ok");
        check->Close();
    }
}

// A damaged or hostile patch file, down to a query that never ends, is
// refused in bounded time by a message that names it, and the association's
// rows are as they were.
TEST_F(RepairsAndHistoryTest, EveryDamagedPatchFileIsRefusedByNameAndChangesNothing) {
    const std::string good = "<PATCH><DESCRIPTION>Renames team 2.</DESCRIPTION><STATEMENTS>UPDATE Team SET TeamName = "
                             "'Fixed' WHERE TeamID = 2</STATEMENTS></PATCH>";
    auto cases = corvane::test::badTextFiles(good);
    // A number past any width is a number to SQLite, and XML names its own encoding.
    std::erase_if(cases, [](const corvane::test::BadFile& c) { return c.name == "overflowing number" || c.name == "bad encoding"; });
    cases.push_back({"a query without end",
                     "<PATCH><DESCRIPTION>x</DESCRIPTION><STATEMENTS>UPDATE Team SET TeamName = (WITH RECURSIVE c(x) AS "
                     "(SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT max(x) FROM c) WHERE TeamID = 2</STATEMENTS></PATCH>",
                     ""});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!core::session().assocDb) {
            ASSERT_TRUE(open());
        }
        const std::string path = corvane::test::writeBadFile(folder_.path(), "fix.PAT", c);
        PatchAnswers owner(corvane::core::kConfirmYes);
        const auto start = std::chrono::steady_clock::now();
        const auto outcome = applyPatchFile(nullptr, path, owner);
        EXPECT_FALSE(outcome.applied());
        const auto boxes = saidBy(owner, outcome);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(40));
        ASSERT_FALSE(boxes.empty());
        EXPECT_NE(boxes.back().find(path), std::string::npos) << boxes.back().substr(0, 300);
        EXPECT_LT(boxes.back().size(), 1000u);
        ASSERT_TRUE(core::session().assocDb);
        EXPECT_EQ(scalar("SELECT TeamName FROM Team WHERE TeamID = 2").toText(), "Team 2");
    }
}

// The copy kept before a patch runs is a database that opens and holds the
// association as it was.
TEST_F(RepairsAndHistoryTest, TheCopyBeforeAPatchOpensAsTheFileWas) {
    ASSERT_TRUE(open());
    core::assocExecute("UPDATE Team SET TeamName = 'Before' WHERE TeamID = 2");
    const fs::path patch = folder_.path() / "fix.PAT";
    std::ofstream(patch) << "<PATCH><DESCRIPTION>x</DESCRIPTION><STATEMENTS>UPDATE Team SET TeamName = 'After' WHERE "
                            "TeamID = 2</STATEMENTS></PATCH>";
    PatchAnswers owner(corvane::core::kConfirmYes);
    ASSERT_TRUE(applyPatchFile(nullptr, patch.string(), owner).applied());
    EXPECT_EQ(scalar("SELECT TeamName FROM Team WHERE TeamID = 2").toText(), "After");
    const std::string backup = core::session().currentAssociationFile + ".backup";
    ASSERT_TRUE(fs::exists(backup));
    EXPECT_FALSE(fs::exists(backup + "-wal"));
    auto kept = dao::openDatabase(backup, dao::OpenOptions{.readOnly = true});
    auto rs = kept->OpenRecordset("SELECT TeamName FROM Team WHERE TeamID = 2", dao::dbOpenSnapshot);
    EXPECT_EQ(rs->getValue(0).toText(), "Before");
    rs->Close();
    kept->Close();
}

// The history companion rolls over past its limit (lowered here): the next
// numbered file starts from the template, and exactly the limit does not.
TEST_F(RepairsAndHistoryTest, TheHistoryCompanionRollsOverPastItsLimit) {
    ASSERT_TRUE(open());
    const std::string base = core::historyFilePath(0);
    fs::remove(base);
    maintenance::rollOverHistoryFile();
    ASSERT_TRUE(fs::exists(base));
    EXPECT_FALSE(fs::exists(base + "_1"));
    const auto size = fs::file_size(base);
    core::settings().historyFileMaxBytes = size;
    maintenance::rollOverHistoryFile();
    EXPECT_FALSE(fs::exists(base + "_1")) << "a file of exactly the limit stays the newest";
    core::settings().historyFileMaxBytes = size - 1;
    maintenance::rollOverHistoryFile();
    ASSERT_TRUE(fs::exists(base + "_1"));
    EXPECT_EQ(core::currentHistoryFilePath(), base + "_1");
    maintenance::rollOverHistoryFile();
    EXPECT_TRUE(fs::exists(base + "_2"));
    // A gap ends the chain: with _1 gone the base is the newest again.
    fs::remove(base + "_1");
    EXPECT_EQ(core::currentHistoryFilePath(), base);
}

// The history rebuild: nothing once an expansion is recorded; no finished
// season leaves the tables empty; each season a copy of today's structure.
TEST_F(RepairsAndHistoryTest, TheHistoryTablesAreRebuiltFromTodaysStructure) {
    ASSERT_TRUE(open());
    core::assocExecute("INSERT INTO SeasonResults (YearNumber, TeamID) VALUES (2007, 1)");
    core::assocExecute("INSERT INTO TeamHistory (TeamID, YearNumber) VALUES (9, 1999)");
    rebuildLeagueDivisionHistory();
    rebuildTeamWorldHistory();
    // startYear 2005 to 2007: 3 seasons of 2 leagues, 2 divisions, 4 teams.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LeagueHistory").toLong(), 6);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DivisionHistory").toLong(), 6);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TeamHistory").toLong(), 12);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TeamHistory WHERE TeamID = 9").toLong(), 0);
    EXPECT_EQ(scalar("SELECT MIN(YearNumber) || '-' || MAX(YearNumber) FROM WorldHistory").toText(), "2005-2007");
    core::assocExecute("INSERT INTO ExpansionYears (ExpansionYear) VALUES (2008)");
    core::assocExecute("DELETE FROM SeasonResults");
    rebuildTeamWorldHistory();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TeamHistory").toLong(), 12);
    core::assocExecute("DELETE FROM ExpansionYears");
    rebuildTeamWorldHistory();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TeamHistory").toLong(), 0);
}

// The affiliate draw: a region no team calls home and no saved affiliate
// holds; the text before a dash.
TEST_F(RepairsAndHistoryTest, TheAffiliateDrawTakesAFreeRegionsCity) {
    ASSERT_TRUE(open());
    core::assocExecute("DELETE FROM Regions");
    for (int r = 1; r <= 10; ++r) {
        core::assocExecute("INSERT INTO Regions (RegionsID, RegionDesc) VALUES (?, ?)",
                                 {r, "City" + std::to_string(r) + " - ST"});
    }
    core::assocExecute("UPDATE Team SET RegionID = 5, SingleA = 'City5 '");
    for (int i = 0; i < 50; ++i) {
        const std::string name = pickAffiliateRegionName();
        EXPECT_NE(name, "City5 ");  // position 4, already an affiliate
        EXPECT_NE(name, "City6 ");  // position 5, a team's home region number
        EXPECT_EQ(name.substr(0, 4), "City");
        EXPECT_EQ(name.back(), ' ');
        EXPECT_NE(name, "City9 ");  // positions 8 and 9 are never reached
        EXPECT_NE(name, "City10 ");
    }
}

// MiscData: the template mark and its description through the keeper.
TEST_F(RepairsAndHistoryTest, TheMiscDataKeeperReadsTheTemplateEntries) {
    ASSERT_TRUE(open());
    auto& keeper = miscDataManager();
    EXPECT_EQ(keeper.getUniqueData(1, "").toBool(), false);
    EXPECT_EQ(keeper.getUniqueData(2, "").toText(), "");
    EXPECT_TRUE(keeper.getUniqueData(3, "").isEmpty());
    core::assocExecute("INSERT INTO MiscData (UniqueKey, DataValueLong) VALUES ('mdTemplateDatabase', 1)");
    core::assocExecute("INSERT INTO MiscData (UniqueKey, DataValueMemo) VALUES ('mdTemplateDatabaseDescription', 'Two leagues')");
    EXPECT_EQ(keeper.getUniqueData(1, "ignored").toBool(), true);
    EXPECT_EQ(keeper.getUniqueData(2, "").toText(), "Two leagues");
    EXPECT_THROW(core::assocExecute("INSERT INTO MiscData (UniqueKey) VALUES ('mdTemplateDatabase')"), dao::Error);
}

}  // namespace
}  // namespace corvane::maintenance::testing
