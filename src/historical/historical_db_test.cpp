// The historical database made from a small hand-made databank: the derived
// season tables, the check of a prepared file, and the refusal of folders
// that are not the databank.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "historical/historical_db.h"
#include "platform/dao/tests/dao_test_support.h"

namespace {

namespace fs = std::filesystem;
using corvane::historical::DatabankError;
using corvane::historical::PrepareNeed;
using corvane::Variant;

// Two seasons: smithjo01 traded in 2001 (stints 1 and 2), a pitcher who
// batted without an at-bat, one who recorded no out, and a first stint
// without a team.
std::map<std::string, std::string> fixture() {
    return {
        {"People.csv",
         "\"playerID\",\"birthYear\",\"nameFirst\",\"nameLast\",\"weight\",\"height\",\"bats\",\"throws\",\"birthCity\"\n"
         "\"smithjo01\",1975,\"John\",\"Smith\",190,72,\"R\",\"R\",\"Washington, D.C.\"\n"
         "\"lefty01\",1970,\"Al \"\"Lefty\"\"\",\"Jones\",,70,\"L\",\"L\",\"Boston\"\n"
         "\"nobody01\",1980,\"Ned\",\"Body\",180,,\"B\",\"R\",\n"},
        {"Batting.csv",
         "playerID,yearID,stint,teamID,lgID,G,AB,R,H,2B,3B,HR,RBI,SB,CS,BB,SO,IBB,HBP,SH,SF,GIDP\n"
         "smithjo01,2000,1,BOS,AL,150,500,80,150,30,5,20,90,10,3,60,100,5,4,2,6,12\n"
         "smithjo01,2001,1,BOS,AL,50,200,30,60,10,1,8,30,2,1,20,40,1,1,0,2,5\n"
         "smithjo01,2001,2,NYA,AL,60,250,35,70,15,2,9,40,3,2,25,45,2,2,1,3,6\n"
         "lefty01,2001,1,NYA,AL,30,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n"
         "nobody01,2001,1,,AL,10,20,2,5,1,0,0,1,,,2,5,,,,,\n"},
        {"Pitching.csv",
         "playerID,yearID,stint,teamID,lgID,W,L,G,GS,CG,SHO,SV,IPouts,H,ER,HR,BB,SO,BAOpp,ERA\n"
         "lefty01,2001,1,NYA,AL,12,8,30,30,4,1,0,600,180,70,20,60,150,0.25,3.15\n"
         "nobody01,2001,1,,AL,0,0,1,0,0,0,0,0,3,3,1,2,0,,\n"},
        {"Fielding.csv",
         "playerID,yearID,stint,teamID,lgID,POS,G,GS,InnOuts,PO,A,E,DP\n"
         "smithjo01,2000,1,BOS,AL,OF,150,150,4000,300,10,4,2\n"
         "lefty01,2001,1,NYA,AL,P,30,30,600,10,30,1,2\n"},
        {"Appearances.csv",
         "yearID,teamID,lgID,playerID,G_all,G_lf,G_cf,G_rf,G_of\n"
         "2000,BOS,AL,smithjo01,150,20,100,30,150\n"
         "2001,NYA,AL,smithjo01,60,0,60,0,60\n"},
        {"Teams.csv",
         "yearID,lgID,teamID,franchID,divID,G,W,L,CG,name,teamIDretro\n"
         "2000,AL,BOS,BOS,E,162,85,77,7,\"Boston Red Sox\",BOS\n"
         "2001,AL,NYA,NYY,E,161,95,65,40,\"New York Yankees\",NYA\n"},
    };
}

// Files already in the folder under other names stay, so a test that wants one missing has to
// empty the folder first.
void writeFolder(const fs::path& dir, const std::map<std::string, std::string>& files) {
    fs::create_directories(dir);
    // Binary mode writes the line ends and the byte order mark exactly as given. Each stream is a
    // temporary, so the file is flushed and closed before the next one starts.
    for (const auto& [name, text] : files) std::ofstream(dir / name, std::ios::binary) << text;
}

// The rows of a query as "a|b|c" lines ("-" for Null).
std::string rows(dao::Database& db, const std::string& sql) {
    // Each row ends in a line break, so a query without rows gives an empty string and cannot be
    // mistaken for one row holding a Null ("-\n").
    std::string out;
    auto rs = db.OpenRecordset(sql, dao::dbOpenSnapshot);
    while (!rs->IsEOF()) {
        for (int i = 0; i < rs->fieldCount(); ++i) {
            const Variant v = (*rs)[i];
            out += (i ? "|" : "") + (v.isNull() ? std::string("-") : v.toText());
        }
        out += "\n";
        rs->MoveNext();
    }
    return out;
}

// The paths are initialised in the order they are declared: tmp has to come first, and home before
// target. They are only names at this point; a test creates the folders it needs.
class HistoricalDbTest : public ::testing::Test {
protected:
    dao::testing::TempDir tmp;
    fs::path bank = fs::path(tmp.file("bank"));
    fs::path home = fs::path(tmp.file("home"));
    fs::path target = home / corvane::historical::getHistoricalDbFileName();
};

TEST_F(HistoricalDbTest, SeasonTablesSumStintsUnderTheFirstTeam) {
    writeFolder(bank, fixture());
    // What a build killed part-way left behind goes.
    fs::create_directories(home);
    // The leftover carries the temporary file's naming: a dot, the target's file name, then
    // ".part-" and a number. It must be gone after the build although this run did not create it.
    std::ofstream(home / ("." + target.filename().string() + ".part-999999999")) << "half";
    std::vector<std::string> steps;
    // The callback keeps the step texts and drops the share done; the last text has to be "Done".
    corvane::historical::makeHistoricalDatabase(bank, target, [&](const std::string& s, double) { steps.push_back(s); });
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), "Done");

    auto db = dao::openDatabase(target.string());
    // The traded player's season under his first team with both stints'
    // totals; no row for a season without an at-bat; "free" for no team.
    EXPECT_EQ(rows(*db, "SELECT PlayerID, TeamID, YearID, srcG, srcAB, srcH, src2B, srcHR, srcSB, srcCS, srcGIDP "
                        "FROM tbCorvaneBatters ORDER BY PlayerID, YearID"),
              "nobody01|free|2001|10|20|5|1|0|-|-|-\n"
              "smithjo01|BOS|2000|150|500|150|30|20|10|3|12\n"
              "smithjo01|BOS|2001|110|450|130|25|17|5|3|11\n");
    // No row for a season without a recorded out.
    EXPECT_EQ(rows(*db, "SELECT PlayerID, TeamID, YearID, srcG, srcW, srcGS, srcSV, srcIPOuts, srcER, srcSO "
                        "FROM tbCorvanePitchers"),
              "lefty01|NYA|2001|30|12|30|0|600|70|150\n");
    // The public tables keep their columns; the outfield split per spot.
    EXPECT_EQ(rows(*db, "SELECT nameFirst, birthCity, weight, NameNick, College FROM Master ORDER BY playerID"),
              "Al \"Lefty\"|Boston|-|-|-\nNed|-|180|-|-\nJohn|Washington, D.C.|190|-|-\n");
    // The split comes from Appearances.csv, as Fielding.csv knows only OF. MAX picks the larger
    // season per spot: centre is 100 in 2000 and 60 in 2001, so 100. Rows summed over both seasons
    // would show 160.
    EXPECT_EQ(rows(*db, "SELECT MAX(GLF), MAX(GCF), MAX(GRF) FROM FIELDINGOF WHERE PlayerID = 'smithjo01'"),
              "20|100|30\n");
    EXPECT_EQ(rows(*db, "SELECT name FROM Teams WHERE yearID = 2001"), "New York Yankees\n");
    EXPECT_EQ(corvane::historical::maxYearOf(*db), 2001);
    // A freshly made file already holds current derived tables, so its first opening needs no
    // rebuild.
    EXPECT_EQ(corvane::historical::checkHistoricalDatabase(*db), PrepareNeed::None);
    // Three batting lines become two rows, because the two stints of 2001 share one.
    EXPECT_EQ(rows(*db, "SELECT COUNT(*) FROM tbCorvaneBatters WHERE PlayerID = 'smithjo01'"), "2\n");
    db->Close();
    // Nothing was written beside the two folders; the build keeps its temporary file within home.
    EXPECT_EQ(tmp.entries(), (std::vector<std::string>{"bank", "home"}));
    EXPECT_EQ(fs::directory_iterator(home)->path().filename(), target.filename());
}

// All the cases run on one open database. Each one damages it, checks the finding and has it
// repaired, so the next case starts from a current file again; a rebuild that left something out
// would also upset the cases after it.
TEST_F(HistoricalDbTest, CheckFindsWhatAStartMustRebuild) {
    writeFolder(bank, fixture());
    corvane::historical::makeHistoricalDatabase(bank, target);
    auto db = dao::openDatabase(target.string());
    struct Case {
        const char* what;
        const char* change;
        PrepareNeed need;
    };
    // The need depends on what is gone: without the marker query or a season table the file counts
    // as never analysed, while a wrong or absent version, or no ToastModifiers, counts as
    // outdated.
    const Case cases[] = {
        {"version 4", "UPDATE tbCorvaneVersion SET Version = 4", PrepareNeed::Upgrade},
        {"no version row", "DELETE FROM tbCorvaneVersion", PrepareNeed::Upgrade},
        {"no version table", "DROP TABLE tbCorvaneVersion", PrepareNeed::Upgrade},
        {"no marker query", "DELETE FROM MSysQueries WHERE Name = 'CorvaneFlag'", PrepareNeed::FirstAnalysis},
        {"no pitchers' table", "DROP TABLE tbCorvanePitchers", PrepareNeed::FirstAnalysis},
        {"no starter stamina by season", "DROP TABLE ToastModifiers", PrepareNeed::Upgrade},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db->Execute(c.change);
        EXPECT_EQ(corvane::historical::checkHistoricalDatabase(*db), c.need);
        std::string told;
        corvane::historical::prepareHistoricalDatabase(*db, [&](const std::string& m) { told = m; });
        // The user is told the message belonging to the need that the check found, not one text
        // for every rebuild.
        EXPECT_EQ(told, corvane::historical::prepareMessage(c.need));
        EXPECT_EQ(corvane::historical::checkHistoricalDatabase(*db), PrepareNeed::None);
        // Three rows again, smithjo01 twice and nobody01 once: the rebuild replaces the old rows.
        // Appending to them would give six.
        EXPECT_EQ(rows(*db, "SELECT COUNT(*) FROM tbCorvaneBatters"), "3\n");
        // 7 complete games in 162 team-games are under the knee: the floor;
        // 40 in 161 are 0.1034 above it.
        EXPECT_EQ(rows(*db, "SELECT ToastMod FROM ToastModifiers ORDER BY YearID"), "-0.2\n0.3631\n");
    }
    // A current file is left as it is.
    std::string told = "untouched";
    corvane::historical::prepareHistoricalDatabase(*db, [&](const std::string& m) { told = m; });
    EXPECT_EQ(told, "untouched");
}

// The starters' share by season under the complete-game knee follows how long
// the season's starts went, above and below 5.65 innings, a swingman's relief
// outings counted at 0.3 of one of his starts: 480 outs in 30 starts and 304
// in 10 starts and 30 relief outings (160 of them in the starts) are 5 1/3
// innings a start.
TEST_F(HistoricalDbTest, TheStartersFloorFollowsHowLongTheSeasonsStartsWent) {
    // Each case adds pitchers to 2000 only. Teams.csv stays the same, so 2000 remains under the
    // complete-game knee with 7 in 162, and 2001 must keep 0.3631 throughout.
    struct Case {
        const char* what;
        const char* pitching;  // rows of 2000 added to the fixture's
        const char* toast;     // 2000's factor, then 2001's
    };
    // 480 outs in 30 starts are 16 outs a start, with no relief outing to share them with.
    const char* starter = "shortjo01,2000,1,BOS,AL,10,10,30,30,0,0,0,480,180,70,20,60,150,0.25,3.15\n";
    // A pitcher without a start must not count: his 180 outs added to the 640 of the starts would
    // make 820 / 40 = 20.5 outs a start instead of 16.
    const char* reliever = "relief01,2000,1,BOS,AL,3,3,60,0,0,0,30,180,50,20,5,20,70,0.22,3.00\n";
    // The swingman's 30 relief outings weigh 30 * 0.3 = 9 starts, so his 304 outs spread over 19
    // shares of 16, and 10 of those shares are starts. The two strings are named variables because
    // the cases keep only pointers into them.
    const std::string shortStarts = std::string(starter) +
                                    "swing01,2000,1,BOS,AL,5,5,40,10,0,0,2,304,90,40,10,30,80,0.25,3.80\n" + reliever;
    // Here the swingman has 190 / 19 = 10 outs a start, 100 in all. With the starter that is 580
    // outs in 40 starts, or 14.5 a start.
    const std::string shorterStarts = std::string(starter) +
                                      "swing01,2000,1,BOS,AL,5,5,40,10,0,0,2,190,60,30,8,20,50,0.25,4.10\n" + reliever;
    // Worked from the floor of -0.2: six innings give -0.2 + 0.35 * 0.25 = -0.1125, and 5 1/3 give
    // -0.2 - 0.3167 * 0.3 = -0.295. In the last case 14.5 outs are 4.83 innings, which would lead
    // to -0.445, so the lower limit of -0.33 takes over.
    const Case cases[] = {
        {"no pitcher's line: the floor", "", "-0.2\n0.3631\n"},
        {"six innings a start: 0.25 over the floor an inning over 5.65",
         "shortjo01,2000,1,BOS,AL,10,10,30,30,0,0,0,540,180,70,20,60,150,0.25,3.15\n", "-0.1125\n0.3631\n"},
        {"5 1/3 innings a start: 0.3 under the floor an inning under 5.65", shortStarts.c_str(), "-0.295\n0.3631\n"},
        {"five innings a start: never under -0.33", shorterStarts.c_str(), "-0.33\n0.3631\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new copy for each case, so that the lines added for one do not pile up in the next.
        auto files = fixture();
        files["Pitching.csv"] += c.pitching;
        // The three persons are added in every case, also in the first, where none of them has a
        // pitching line and the factor stays at the floor.
        files["People.csv"] +=
            "\"shortjo01\",1975,\"Jo\",\"Short\",190,72,\"R\",\"R\",\"Boston\"\n"
            "\"swing01\",1975,\"Sam\",\"Swing\",190,72,\"R\",\"R\",\"Boston\"\n"
            "\"relief01\",1975,\"Ray\",\"Relief\",190,72,\"R\",\"R\",\"Boston\"\n";
        fs::remove_all(bank);
        fs::remove_all(home);
        writeFolder(bank, files);
        corvane::historical::makeHistoricalDatabase(bank, target);
        auto db = dao::openDatabase(target.string());
        EXPECT_EQ(rows(*db, "SELECT ToastMod FROM ToastModifiers ORDER BY YearID"), c.toast);
        // Closed before the next round removes the home folder with the database in it.
        db->Close();
    }
}
TEST_F(HistoricalDbTest, SharedConnectionPreparesOnceAndListsTheSeasons) {
    corvane::historical::HistoricalConnection shared;
    // The empty result is not remembered: the same object opens the file further down, once it has
    // been made.
    EXPECT_EQ(shared.open(target), nullptr) << "no file: no historical data";
    writeFolder(bank, fixture());
    corvane::historical::makeHistoricalDatabase(bank, target);
    {
        // This separate connection ages the file. It ends with the block, before the shared one
        // opens the file and has to upgrade it.
        auto db = dao::openDatabase(target.string());
        db->Execute("UPDATE tbCorvaneVersion SET Version = 4");
    }
    std::vector<std::string> told;
    auto inform = [&](const std::string& m) { told.push_back(m); };
    auto db = shared.open(target, inform);
    ASSERT_NE(db, nullptr);
    // The same object comes back, and the list of messages checked next holds one entry after two
    // calls, so the second call prepared nothing.
    EXPECT_EQ(shared.open(target, inform), db);
    EXPECT_EQ(told, std::vector<std::string>{corvane::historical::prepareMessage(PrepareNeed::Upgrade)});
    // With 0 the list begins at the data's first season, 2000.
    EXPECT_EQ(corvane::historical::historicalSeasons(*db, 0), (std::vector<int>{2001, 2000}));
    EXPECT_EQ(corvane::historical::historicalSeasons(*db, 2001), std::vector<int>{2001});
    // An earlier start than the data is taken as it is: the years 1990 to 1999 are listed although
    // no row has them.
    EXPECT_EQ(corvane::historical::historicalSeasons(*db, 1990), (std::vector<int>{2001, 2000, 1999, 1998, 1997, 1996,
                                                                                  1995, 1994, 1993, 1992, 1991, 1990}));
    // A start after the latest season, 2001, leaves nothing to list.
    EXPECT_TRUE(corvane::historical::historicalSeasons(*db, 2002).empty());
    shared.close();
    // The test still holds its own pointer, so close() has to close the database itself and not
    // merely let go of the object.
    EXPECT_FALSE(db->isOpen());
}

// A CSV text with one more column, of the same value on every row.
std::string headerWith(const std::string& csv, const std::string& name, const std::string& value) {
    std::string out;
    std::istringstream lines(csv);
    // While out is still empty the line is the header and gets the column's name; later lines get
    // the value. The text is split at every line break, so it must not have one inside quotes.
    for (std::string line; std::getline(lines, line);) out += line + "," + (out.empty() ? name : value) + "\n";
    return out;
}

TEST_F(HistoricalDbTest, AByteOrderMarkIsNoPartOfTheFirstColumn) {
    auto files = fixture();
    // The mark stands before the opening quote of "playerID". Left in place, it would become part
    // of the column's name and the quote would no longer begin the field.
    files["People.csv"] = "\xEF\xBB\xBF" + files["People.csv"];
    writeFolder(bank, files);
    corvane::historical::makeHistoricalDatabase(bank, target);
    auto db = dao::openDatabase(target.string());
    EXPECT_EQ(rows(*db, "SELECT playerID FROM Master ORDER BY playerID"), "lefty01\nnobody01\nsmithjo01\n");
}

TEST_F(HistoricalDbTest, RefusesAFolderThatIsNotTheDatabank) {
    struct Case {
        const char* what;
        const char* file;
        std::string text;                      // the file's new text; empty: the file is removed
        std::vector<std::string> mentioned;  // what the message must name
    };
    const std::string batting = fixture()["Batting.csv"];
    // The cut-off case drops the line break and two commas, leaving 20 of 22 fields in the last
    // row. The 24-digit count is all digits, so it has to be refused for its size and not as text.
    const Case cases[] = {
        {"missing file", "Pitching.csv", "", {"Pitching.csv"}},
        {"missing column", "Batting.csv",
         "playerID,yearID,stint,teamID,G,AB,H,2B,3B,HR,BB,SO,SH,SF,IBB,HBP,GIDP,SB\nsmithjo01,2000,1,BOS,1,1,1,0,0,0,0,0,0,0,0,0,0,0\n",
         {"Batting.csv", "column CS"}},
        {"another layout", "Teams.csv", "year;league;team\n2000;AL;BOS\n", {"Teams.csv", "column yearID"}},
        {"truncated row", "Batting.csv", batting + "lefty01,2002,1,NYA\n", {"Batting.csv", "line 7", "truncated"}},
        {"cut-off last line", "Batting.csv", batting.substr(0, batting.size() - 3), {"Batting.csv", "truncated"}},
        {"open quote", "People.csv", fixture()["People.csv"] + "\"cut01\",1990,\"Cu\n", {"People.csv", "line 5"}},
        {"non-numeric count", "Pitching.csv",
         "playerID,yearID,stint,teamID,W,L,G,GS,CG,SV,IPouts,H,ER,HR,BB,SO\nlefty01,2001,1,NYA,12,8,30,30,4,0,6o0,1,1,1,1,1\n",
         {"Pitching.csv", "column IPouts", "line 2", "6o0"}},
        {"fractional count", "Appearances.csv", "yearID,teamID,playerID,G_lf,G_cf,G_rf\n2000,BOS,smithjo01,2.5,0,0\n",
         {"Appearances.csv", "column G_lf"}},
        {"count beyond 64 bits", "Pitching.csv",
         "playerID,yearID,stint,teamID,W,L,G,GS,CG,SV,IPouts,H,ER,HR,BB,SO\n"
         "lefty01,2001,1,NYA,12,8,30,30,4,0,600,1,1,1,1,1\n"
         "lefty01,2002,1,NYA,12,8,30,30,4,0,123456789012345678901234,1,1,1,1,1\n",
         {"Pitching.csv", "column IPouts", "line 3", "too large", "123456789012345678901234"}},
        {"bracket in a column name", "Batting.csv", headerWith(batting, "x]y", "1"),
         {"Batting.csv", "column 23", "line 1", "x]y"}},
        {"column twice", "Batting.csv", headerWith(batting, "hr", "2"),
         {"Batting.csv", "column hr twice", "column 23", "line 1", "column 12"}},
        {"year beyond the seasons", "Teams.csv", fixture()["Teams.csv"] + "99999,AL,BOS,BOS,E,162,85,77,7,\"Later\",BOS\n",
         {"Teams.csv", "column yearID", "line 4", "99999"}},
    };
    // A good database made earlier stays as it was.
    writeFolder(bank, fixture());
    corvane::historical::makeHistoricalDatabase(bank, target);
    // The bytes are compared, not the rows, so even a rewrite with equal content would show.
    const std::string before = dao::testing::readBytes(target.string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto files = fixture();
        if (c.text.empty()) {
            files.erase(c.file);
        } else {
            files[c.file] = c.text;
        }
        // Emptied first, or the file that the missing-file case leaves out would still be there
        // from the round before.
        fs::remove_all(bank);
        writeFolder(bank, files);
        try {
            corvane::historical::makeHistoricalDatabase(bank, target);
            // This records a failure without leaving the loop, so the remaining cases still run.
            // An error of another type is not caught here and fails the test.
            ADD_FAILURE() << "accepted";
        } catch (const DatabankError& e) {
            for (const auto& m : c.mentioned) EXPECT_NE(e.description().find(m), std::string::npos) << e.description();
        }
        EXPECT_EQ(dao::testing::readBytes(target.string()), before);
        std::vector<std::string> left;
        // The target must be the only entry left: a refused build also removes its temporary file.
        for (const auto& e : fs::directory_iterator(home)) left.push_back(e.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{target.filename().string()});
    }
    // The archive's folder above its tables is named.
    writeFolder(fs::path(tmp.file("archive")) / "core", fixture());
    try {
        corvane::historical::makeHistoricalDatabase(tmp.file("archive"), home / "other.mdb");
        ADD_FAILURE() << "accepted the archive's folder";
    } catch (const DatabankError& e) {
        // The user picked the folder one level too high, so the message has to give the path where
        // the tables were found.
        EXPECT_NE(e.description().find("are in " + tmp.file("archive") + "/core"), std::string::npos) << e.description();
    }
    // A folder that does not exist is refused with the same error type as a wrong one.
    EXPECT_THROW(corvane::historical::makeHistoricalDatabase(tmp.file("none"), home / "other.mdb"), DatabankError);
    EXPECT_FALSE(fs::exists(home / "other.mdb"));
}

}  // namespace
