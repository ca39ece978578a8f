// The schedule files against the fixture league (seven clubs, one league,
// state 8, 2005): what each file format accepts, what it refuses, and that a
// refused file leaves the old schedule and date untouched.
#include "historical/import/schedule_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "core/world_info.h"
#include "historical/import/tests/schedule_fixture.h"
#include "platform/dao/dao.h"
#include "platform/dao/tests/dao_test_support.h"

namespace corvane::historical {
namespace {

using corvane::Variant;
using test::kOOTPWeek;
using test::ScheduleFilesTest;

// Retrosheet names clubs by code, so the import goes through two tables: R3 in the file is T3 in
// the 2005 rows of hist_, and T3 is the ForceLahman value the fixture gave club 3. The eighth line
// has no comma and is passed over, not counted or refused.
TEST_F(ScheduleFilesTest, ARetrosheetFileReplacesTheScheduleWithItsDatesAndClubs) {
    // A byte-order mark, CR line ends and a line without a comma change nothing.
    const std::string path = write("2005SKED.TXT", "\xEF\xBB\xBF" + retroWeek() + "end of file\r\n");
    // The season comes from the first four characters of the file's name, so the name passed to
    // write matters as much as the text.
    EXPECT_EQ(retrosheetFileYear(path), 2005);
    EXPECT_TRUE(retrosheetTeamCountsMatch(path));
    EXPECT_EQ(importRetrosheetSchedule(*hist_, path), 7u);
    // Games are listed by GamesID, so this also holds the stored order to that of the file. The
    // date field splits into month and day: 20050501 becomes 5/1.
    EXPECT_EQ(schedule(), "1@2 4/4;3@4 4/4;5@6 4/5;7@1 4/5;2@3 4/6;4@5 4/6;6@7 5/1;");
    EXPECT_EQ(date(), "4/4");
    auto& w = core::worldInfo();
    // date() has just loaded the World settings again, so these two reads see what the import
    // stored.
    EXPECT_EQ(w.WorldInfoData(core::winScheduleFile).toText(), path);
    // Two, not seven: the season length counts only the games of team 1, here 1@2 and 7@1.
    EXPECT_EQ(w.getLong(core::winNumGames), 2);

    // Unquoted fields give the same games.
    std::string bare = retroWeek();
    // The same week is imported over itself. Seven games afterwards, not fourteen, show that the
    // earlier ones were removed.
    bare.erase(std::remove(bare.begin(), bare.end(), '"'), bare.end());
    EXPECT_EQ(importRetrosheetSchedule(*hist_, write("2005bare.txt", bare)), 7u);
    EXPECT_EQ(schedule(), "1@2 4/4;3@4 4/4;5@6 4/5;7@1 4/5;2@3 4/6;4@5 4/6;6@7 5/1;");
}

TEST_F(ScheduleFilesTest, ABadRetrosheetFileLeavesTheOldSchedule) {
    // Most cases put one bad line after seven good ones, so an import that kept the games stored
    // before the failure would show up in the schedule. An eighth game is no fault in itself, as
    // the double-header below shows.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"unknown club code", retroWeek() + retroLine("20050407", 1, 9) + "\n"},
        {"truncated line", retroWeek() + "\"20050407\",\"0\",\"Mon\",\"R1\"\n"},
        {"damaged date", retroWeek() + retroLine("2005047", 1, 2) + "\n"},
        {"month outside the calendar", retroWeek() + retroLine("20051304", 1, 2) + "\n"},
        {"31 February", retroLine("20050231", 1, 2) + "\n" + retroWeek()},
        {"31 April", retroWeek() + retroLine("20050431", 1, 2) + "\n"},
        {"29 February of a common year", retroWeek() + retroLine("20050229", 1, 2) + "\n"},
        {"another year", retroWeek() + retroLine("20060404", 1, 2) + "\n"},
        {"the same game twice", retroWeek() + retroLine("20050404", 1, 2) + "\n"},
        {"a club against itself", retroWeek() + retroLine("20050408", 3, 3) + "\n"},
        {"no games", "nothing here\n"},
    };
    // Each case writes over the same file, whose name keeps the season at 2005 so that only the
    // text can cause the refusal. Checking the old schedule every time also proves that the next
    // case starts from the same state.
    for (const auto& c : cases) {
        EXPECT_THROW(importRetrosheetSchedule(*hist_, write("2005SKED.TXT", c.text)), corvane::Error) << c.what;
        expectOldSchedule(c.what);
    }
    // A day the month does not have is refused by its line, as the other bad dates are.
    try {
        importRetrosheetSchedule(*hist_, write("2005SKED.TXT", retroLine("20050231", 1, 2) + "\n" + retroWeek()));
        // Without this, an import that raised nothing would pass the test, since the check of the
        // message runs only in the handler.
        ADD_FAILURE() << "31 February taken";
    } catch (const corvane::Error& e) {
        std::string line = retroLine("20050231", 1, 2);
        // The message quotes the line with its quotation marks already taken off, so the expected
        // text drops them too.
        line.erase(std::remove(line.begin(), line.end(), '"'), line.end());
        EXPECT_EQ(std::string(e.what()), "A game's date is no day of the calendar: " + line);
    }
    // A double-header's second game is no duplicate.
    EXPECT_EQ(importRetrosheetSchedule(*hist_, write("2005SKED.TXT", retroWeek() + retroLine("20050404", 1, 2, "2") + "\n")),
              8u);
    // A file far larger than a schedule is refused unread.
    const std::string huge = write("2005huge.txt", std::string(kMaxScheduleFileBytes + 1, 'x'));
    // The file is one byte over the limit of 8 << 20 = 8388608 bytes. It raises instead of
    // returning false, which would mean only that the counts differ.
    EXPECT_THROW(retrosheetTeamCountsMatch(huge), ScheduleFileError);
}

TEST_F(ScheduleFilesTest, RetrosheetChecksOfNameCountsAndStructure) {
    const struct {
        const char* name;
        std::int32_t year;
    } names[] = {{"2005SKED.TXT", 2005}, {"1871x.txt", 1871}, {"1870SKED.TXT", 0}, {"2021SKED.TXT", 0}, {"SKED.TXT", 0},
                 {"05.txt", 0}};
    // No such files exist: the year is taken from the path alone, past the folder. 1870 and 2021
    // lie just outside the accepted 1871 to 2020.
    for (const auto& n : names) EXPECT_EQ(retrosheetFileYear("/some/folder/" + std::string(n.name)), n.year) << n.name;
    // One club more, or one league more, does not fit.
    EXPECT_FALSE(retrosheetTeamCountsMatch(write("a.txt", retroWeek() + retroLine("20050407", 8, 1) + "\n")));
    // The first "AL" in the text is the league of the first line's visitor. Changing it alone
    // leaves seven visiting clubs but makes two leagues, where the association has one.
    std::string twoLeagues = retroWeek();
    twoLeagues.replace(twoLeagues.find("\"AL\""), 4, "\"NL\"");
    EXPECT_FALSE(retrosheetTeamCountsMatch(write("b.txt", twoLeagues)));
    // 2004 and 2005 hold the same seven clubs, 2003 only T1. Without a database two different
    // years cannot be shown to match, while a year matches itself with no look-up.
    EXPECT_TRUE(sameTeamStructure(hist_.get(), 2004, 2005));
    EXPECT_FALSE(sameTeamStructure(hist_.get(), 2003, 2005));
    EXPECT_FALSE(sameTeamStructure(nullptr, 2004, 2005));
    EXPECT_TRUE(sameTeamStructure(nullptr, 2005, 2005));
    EXPECT_TRUE(teamsAreRealClubsOf(*hist_, 2005));
    EXPECT_FALSE(teamsAreRealClubsOf(*hist_, 2003));
    // A historical database made before the clubs' Retrosheet codes were read.
    EXPECT_TRUE(hasRetrosheetCodes(*hist_));
    auto older = dao::createDatabase(folder_.path().string() + "/older.db");
    older->Execute("CREATE TABLE Teams (yearID LONG, lgID TEXT, TeamID TEXT, DivID TEXT)");
    EXPECT_FALSE(hasRetrosheetCodes(*older));
}

TEST_F(ScheduleFilesTest, AnOOTPFilePlacesItsDaysFromTheStartDate) {
    // Days 1, 1, 2, 4: the start date twice, a day later, three days later.
    const std::string text = std::string("\n#Day,Away,Home,Time\n") + kOOTPWeek;
    const std::string path = write("custom.csv", text);
    const OOTPCheck check = checkOOTPFile(path);
    EXPECT_TRUE(check.valid);
    EXPECT_EQ(check.teams, 7);
    EXPECT_EQ(check.strangeTeam, 0);
    EXPECT_EQ(check.teamOneGames, 2);
    // Day 1 is the start date itself, so day d falls d - 1 days later: day 4 from 3/27 is 3/30.
    EXPECT_EQ(importOOTPSchedule(path, {kYear, 3, 27}), 7u);
    EXPECT_EQ(schedule(), "1@2 3/27;3@4 3/27;5@6 3/28;7@1 3/30;2@3 3/30;4@5 3/30;6@7 3/30;");
    EXPECT_EQ(date(), "3/27");
    EXPECT_EQ(core::worldInfo().getLong(core::winNumGames), 2);

    // A game line of four fields only before the "#" line: not valid.
    EXPECT_FALSE(checkOOTPFile(write("early.csv", "1,1,2,0\n#header\n2,3,4\n")).valid);
    // The line of three fields before the header does no harm; the one of four fields after it
    // makes the file valid.
    EXPECT_TRUE(checkOOTPFile(write("late.csv", "1,1,2\n#header\n2,3,4,0\n")).valid);
    // Team numbers outside 1 to 40 or a missing home club: not valid.
    EXPECT_FALSE(checkOOTPFile(write("41.csv", "#h\n1,1,41,0\n")).valid);
    EXPECT_FALSE(checkOOTPFile(write("short.csv", "#h\n1,1,2,0\n2,3\n")).valid);
    EXPECT_EQ(checkOOTPFile(write("two.csv", "#h\n1,1,2,0\n")).teams, 2);
    // As many numbers as the association has clubs, not all of them its clubs.
    const OOTPCheck strange = checkOOTPFile(write("strange.csv", "#h\n1,1,2,0\n1,3,4,0\n1,5,25,0\n2,6,1,0\n"));
    // The numbers 1, 2, 3, 4, 5, 25 and 6 make seven, as many as the association has clubs, so the
    // count alone would accept the file. The check still calls it valid and reports the stranger
    // in strangeTeam.
    EXPECT_TRUE(strange.valid);
    EXPECT_EQ(strange.teams, 7);
    EXPECT_EQ(strange.strangeTeam, 25);
    // A day number no season reaches is no line to pass over.
    EXPECT_FALSE(checkOOTPFile(write("far.csv", std::string("#h\n") + kOOTPWeek + "1000000000,1,2,0\n")).valid);
}

TEST_F(ScheduleFilesTest, ABadOOTPFileLeavesTheOldSchedule) {
    // The case with clubs 25 to 31 gives each of them two games, so equal play cannot be the
    // reason for its refusal. In the unequal case club 1 plays twice and the others once. Day 400
    // from 27 March 2005 would fall on 30 April 2006.
    const struct {
        const char* what;
        const char* text;
    } cases[] = {
        {"days going back", "#h\n3,1,2,0\n2,3,4,0\n"},
        {"past the end of the year", "#h\n1,1,2,0\n400,3,4,0\n"},
        {"damaged team field", "#h\n1,1,x,0\n"},
        {"no games", "#h\n"},
        // What the definition files refuse as well.
        {"clubs the association lacks", "#h\n1,25,26,0\n1,27,28,0\n1,29,30,0\n2,31,25,0\n2,26,27,0\n2,28,29,0\n2,30,31,0\n"},
        {"club 0", "#h\n1,0,1,0\n1,2,3,0\n1,4,5,0\n2,6,7,0\n"},
        {"a club against itself", "#h\n1,1,1,0\n"},
        {"unequal games", "#h\n1,1,2,0\n1,3,4,0\n2,5,6,0\n4,7,1,0\n"},
        {"a day of 1e9", "#h\n1,1,2,0\n1,3,4,0\n2,5,6,0\n4,7,1,0\n4,2,3,0\n4,4,5,0\n4,6,7,0\n"
                                              "1e9,1,2,0\n"},
        {"a day below 0", "#h\n1,1,2,0\n1,3,4,0\n2,5,6,0\n4,7,1,0\n4,2,3,0\n4,4,5,0\n4,6,7,0\n-3,1,2,0\n"},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(importOOTPSchedule(write("bad.csv", c.text), {kYear, 3, 27}), corvane::Error) << c.what;
        expectOldSchedule(c.what);
    }
}

TEST_F(ScheduleFilesTest, LastSundays) {
    EXPECT_EQ(lastSundayOfMonth(2005, 3), 27);
    EXPECT_EQ(lastSundayOfMonth(2005, 4), 24);
    // The month's last day counts when it is itself a Sunday.
    EXPECT_EQ(lastSundayOfMonth(2019, 3), 31);
}

TEST_F(ScheduleFilesTest, ADefinitionFileRoundTripsAndRefusesWhatDoesNotFit) {
    db().Execute("UPDATE World SET Configuration = 12");
    // World was changed by SQL, so the settings are loaded again to carry the configuration 12
    // that the FORMAT lines below are matched with.
    core::worldInfo().loadAssociationSettings(nullptr, false, 0);
    // Every club plays twice.
    exec("DELETE FROM Games");
    // Equal games are a condition of the import, so an unbalanced list here could be exported but
    // not read back.
    const int pairs[][2] = {{1, 2}, {3, 4}, {5, 6}, {7, 1}, {2, 3}, {4, 5}, {6, 7}};
    for (const auto& p : pairs) exec("INSERT INTO Games (VisTeamID, HomeTeamID, GameMonth, GameDay) VALUES (?, ?, 5, 3)",
                                     {Variant(p[0]), Variant(p[1])});
    const std::string exported = schedule();
    const std::string path = (folder_.path() / "league.kvc").string();
    exportScheduleDefinition(path);
    // Binary mode keeps the CR LF line ends as written; the first line is nine characters and
    // those two.
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text.substr(0, 11), "FORMAT=12\r\n");
    EXPECT_NE(text.find("; League: Coastal League\r\n; Division: North\r\n; (1) = "), std::string::npos);
    EXPECT_NE(text.find(",6,7,5,3\r\n; End of schedule\r\n"), std::string::npos);

    // A different schedule and date are put in place first, so that finding the exported ones
    // afterwards proves the import restored them.
    exec("DELETE FROM Games");
    exec("INSERT INTO Games (VisTeamID, HomeTeamID, GameMonth, GameDay) VALUES (1, 2, 4, 2)");
    season::setCurrentDate(4, 2, false);
    const DefinitionImport back = importScheduleDefinition(path);
    EXPECT_EQ(back.result, DefinitionImport::Result::Imported);
    EXPECT_EQ(definitionImportMessage(back), "Schedule Import Complete.  Number of games per team is: 2");
    EXPECT_EQ(schedule(), exported);
    EXPECT_EQ(date(), "5/3");

    // A lower-case configuration line after a commented one, blanks before it.
    const std::string games = "1,1,2,5,3\n2,3,4,5,3\n3,5,6,5,3\n4,7,1,5,3\n5,2,3,5,3\n6,4,5,5,3\n7,6,7,5,4\n";
    EXPECT_EQ(importScheduleDefinition(write("lower.kvc", "9,9,9\n; FORMAT=3\n  format=12\n" + games)).result,
              DefinitionImport::Result::Imported);
    EXPECT_EQ(date(), "5/3");

    using R = DefinitionImport::Result;
    // The unequal case is well formed, but its eighth game gives clubs 1 and 2 a third game while
    // the rest have two, so it has a result of its own.
    const struct {
        const char* what;
        std::string text;
        R result;
    } refusals[] = {
        {"another configuration", "FORMAT=13\n" + games, R::OtherConfiguration},
        {"six fields", "FORMAT=12\n" + games + "8,1,2,5,3,0\n", R::BadFormat},
        {"four fields", "FORMAT=12\n" + games + "8,1,2,5\n", R::BadFormat},
        {"a club the association lacks", "FORMAT=12\n" + games + "8,1,9,5,3\n9,2,9,5,3\n", R::BadFormat},
        {"a day the month lacks", "FORMAT=12\n1,1,2,4,31\n", R::BadFormat},
        {"not a number", "FORMAT=12\n1,1,two,4,3\n", R::BadFormat},
        {"no configuration line", "; FORMAT=12\n" + games, R::BadFormat},
        {"one line", "FORMAT=12", R::BadFormat},
        {"no games", "FORMAT=12\n; nothing\n", R::BadFormat},
        {"unequal games", "FORMAT=12\n" + games + "8,1,2,5,5\n", R::UnequalGames},
    };
    // The schedule to keep is now the one from lower.kvc, with its last game on 5/4, so the
    // fixture's expectOldSchedule does not apply.
    const std::string before = schedule();
    for (const auto& r : refusals) {
        // These refusals come back as a result, where the Retrosheet and custom schedule imports
        // raise an error.
        EXPECT_EQ(importScheduleDefinition(write("bad.kvc", r.text)).result, r.result) << r.what;
        EXPECT_EQ(schedule(), before) << r.what;
        EXPECT_EQ(date(), "5/3") << r.what;
    }
}

}  // namespace
}  // namespace corvane::historical
