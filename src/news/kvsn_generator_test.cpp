// The issue schedule on a small association: the cycle from the first game,
// the gap of more than two weeks, the post-season, the monthly special, one
// issue a date unless a special report is pending, the kind each build
// takes, the queued bites' way into an issue, and the skip switch.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/random2.h"
#include "core/table_keepers.h"
#include "news/kvsn_generator.h"
#include "news/news_bites.h"
#include "records/tests/records_fixture.h"

namespace corvane::news {
namespace {

using corvane::Variant;
using core::Date;

// Gives each test an association whose season has one game played, and a generator of its own with
// open tables. That generator is not the one newsGenerator() returns; tests that post bites make
// and register a second one, because the bites look for it there.
class KVSNTest : public test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // A fatal failure in the base class only returns from its own SetUp, so without this test
        // the inserts would go on against a fixture that was not set up.
        if (HasFatalFailure()) return;
        // The season opens on 1 April; the first game not played sets today.
        exec("INSERT INTO Games (GamesID, GameMonth, GameDay, Completed, GameType) VALUES (1, 4, 1, True, 0)");
        generator_.openTables();
    }
    void TearDown() override {
        // The reverse of SetUp: the generator lets go of its recordsets before the base class
        // clears away what they were opened on.
        generator_.closeTables();
        RecordsTest::TearDown();
    }
    // Moves the association's today. The first game not played sets it, so game 2 is deleted and
    // put in again with the new month and day; called twice, the later date holds.
    void today(int month, int day) {
        exec("DELETE FROM Games WHERE GamesID = 2");
        exec("INSERT INTO Games (GamesID, GameMonth, GameDay, Completed, GameType) VALUES (2, ?, ?, False, 0)",
             {month, day});
    }
    // Puts an issue in the table directly, without the generator, so a test can choose how old the
    // newest one is. The kind goes into SpecialCode, 0 for a regular issue.
    void issue(const std::string& date, int kind) {
        exec("INSERT INTO KVSN (PublishDate, SpecialCode) VALUES (?, ?)", {date, kind});
    }
    long long issues() { return scalar("SELECT Count(*) FROM KVSN").toLong(); }

    CKVSNGenerator generator_;
};

// With a cycle of 7 days from 1 April, 8 April (7 days) and 15 April (14) are due and 9 April (8)
// is not. Off the cycle the newest issue's age decides: from 25 March to 9 April is 15 days, which
// is due, and from 26 March it is 14, which is not yet enough. 25 March lies 7 days before the
// opening, so the cycle counts backwards as well. States 10 and 99 stop an issue that the cycle
// alone would allow.
TEST_F(KVSNTest, AnIssueIsDueOnTheCycleOrAfterTwoQuietWeeks) {
    core::settings().userOptions.KVSNFreqDays = 7;
    struct Case {
        const char* name;
        Date date;
        const char* newest;  // the newest issue's date; "" none
        int state;
        bool due;
    };
    const Case cases[] = {
        {"a week in", {2005, 4, 8}, "", 8, true},
        {"two weeks in", {2005, 4, 15}, "", 8, true},
        {"off the cycle", {2005, 4, 9}, "", 8, false},
        {"off the cycle, newest 15 days back", {2005, 4, 9}, "2005-03-25", 8, true},
        {"off the cycle, newest 14 days back", {2005, 4, 9}, "2005-03-26", 8, false},
        {"a whole cycle before the start", {2005, 3, 25}, "", 8, true},
        {"the post-season", {2005, 4, 8}, "", 10, false},
        {"the season over", {2005, 4, 8}, "", 99, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Issues of the case before would count as the newest one, so each case starts from an
        // empty table.
        exec("DELETE FROM KVSN");
        if (*c.newest) issue(c.newest, 0);
        today(4, 9);
        core::worldInfo().WorldInfoData(core::winState, Variant(c.state));
        // isIssueDue takes its date by a reference it may write to, and the cases are const, so it
        // gets a copy.
        Date d = c.date;
        EXPECT_EQ(generator_.isIssueDue(d), c.due);
    }
}

// 6 May is 35 days after 1 April, five whole cycles, so an issue is due in every case and only the
// special varies. It needs a newest issue from an earlier month and more than ten games played by
// team 1. An issue of 1 May rules it out even after 40 games, and so does having no issue at all.
TEST_F(KVSNTest, TheMonthlySpecialWaitsForANewMonthAndTheEleventhGame) {
    core::settings().userOptions.KVSNFreqDays = 7;
    today(5, 6);
    struct Case {
        const char* newest;
        int gamesOfTeam1;
        bool special;
    };
    const Case cases[] = {{"2005-04-29", 11, true}, {"2005-04-29", 10, false}, {"2005-05-01", 40, false}, {"", 40, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.newest) + " " + std::to_string(c.gamesOfTeam1));
        exec("DELETE FROM KVSN");
        if (*c.newest) issue(c.newest, 0);
        // With no losses, the wins alone are the number of games team 1 has played.
        exec("UPDATE Team SET Wins = ?, Losses = 0 WHERE TeamID = 1", {c.gamesOfTeam1});
        Date d{2005, 5, 6};
        // The flag is read after this call, and asserting the issue first means that a false flag
        // can't simply come from an issue that was not due.
        ASSERT_TRUE(generator_.isIssueDue(d));
        EXPECT_EQ(generator_.monthlySpecialDue(), c.special);
    }
}

// Follows one generator through five requests, each building on the issues the earlier ones left,
// so their order matters.
TEST_F(KVSNTest, OneIssueADateOfTheKindWhatExistsCalls) {
    core::settings().userOptions.KVSNFreqDays = 7;
    today(4, 8);
    Date d{2005, 4, 8};
    // The year's first issue is the pre-season issue, whatever made it due.
    generator_.publishIssue(d);
    // IssueBuilt tells of the latest publishIssue call alone: it is true here and false again
    // after the repeat below.
    EXPECT_TRUE(generator_.IssueBuilt());
    EXPECT_EQ(scalar("SELECT SpecialCode FROM KVSN ORDER BY KVSNID DESC").toLong(), 1);
    // Asked again for that date: nothing, and the date comes back.
    EXPECT_EQ(generator_.publishIssue(d), d);
    EXPECT_FALSE(generator_.IssueBuilt());
    EXPECT_EQ(issues(), 1);
    // A special report is built all the same: a regular issue.
    generator_.setSpecialReport(true);
    generator_.publishIssue(d);
    EXPECT_TRUE(generator_.IssueBuilt());
    // Building the report clears the request. Left standing, it would let every later call for the
    // same date build one more issue.
    EXPECT_FALSE(generator_.SpecialReport());
    EXPECT_EQ(issues(), 2);
    EXPECT_EQ(scalar("SELECT SpecialCode FROM KVSN ORDER BY KVSNID DESC").toLong(), 0);
    // Nothing due: the newest issue's date, no issue.
    Date off{2005, 4, 9};
    // 9 April is 8 days in and the newest issue is one day old, so neither rule makes it due and
    // the date of the issue of 8 April comes back.
    EXPECT_EQ(generator_.publishIssue(off), d);
    EXPECT_FALSE(generator_.IssueBuilt());
    // The skip switch: nothing at all.
    core::process().skipNewsPublication = true;
    // 15 April is 14 days in and would be due, so the empty date can only come from the switch.
    Date next{2005, 4, 15};
    EXPECT_EQ(generator_.publishIssue(next), Date{});
    EXPECT_EQ(generator_.latestIssueDate(), Date{});
    // The switch belongs to the process and not to the fixture. Left on, it would silence the news
    // in whatever test runs next.
    core::process().skipNewsPublication = false;
    EXPECT_EQ(issues(), 2);
}

// Three bites wait in the queue: a plain one (0), a walk-off (5) and one that marks its issue (1).
// Copying with false takes the first and the third and turns the regular issue's code from 0 into
// 4. Copying with true takes the walk-off too.
TEST_F(KVSNTest, QueuedBitesOpenTheIssueAndTheNotableOnesMakeItAHighlight) {
    struct Bite {
        const char* header;
        int kind;
    };
    const Bite bites[] = {{"Milestone reached", 0}, {"Walk-off in the ninth", 5}, {"Blockbuster trade", 1}};
    for (const auto& b : bites) {
        exec("INSERT INTO KVSNNotables (HeaderText, StoryDetail, SpecialCode) VALUES (?, '<B>x</B>', ?)",
             {b.header, b.kind});
    }
    generator_.addIssueRow(0);
    generator_.copyNotablesToIssue(false);
    // addIssueRow makes the new issue the current one, and the copied bites are stored under this
    // id.
    const Variant id(generator_.currentIssueID());
    EXPECT_EQ(scalar("SELECT SpecialCode FROM KVSN WHERE KVSNID = ?", {id}).toLong(), 4);
    EXPECT_EQ(scalar("SELECT Count(*) FROM KVSNNotables").toLong(), 1) << "the walk-off waits";
    generator_.copyNotablesToIssue(true);
    std::string headers;
    auto rs = db().OpenRecordset("SELECT HeaderText FROM KVSNStories WHERE KVSNID = ? ORDER BY StoryID",
                                 dao::dbOpenSnapshot, 0, {id});
    for (; !rs->IsEOF(); rs->MoveNext()) headers += rs->getValue(0).toText() + "|";
    rs->Close();
    // The walk-off was queued second but stands last, because the second copy gave it the highest
    // StoryID.
    EXPECT_EQ(headers, "Milestone reached|Blockbuster trade|Walk-off in the ninth|");
    EXPECT_EQ(scalar("SELECT Count(*) FROM KVSNNotables").toLong(), 0);
    // A pre-season issue keeps its kind.
    exec("INSERT INTO KVSNNotables (HeaderText, StoryDetail, SpecialCode) VALUES ('Trade', 'x', 1)");
    // This 1 is the issue's kind, the pre-season issue, while the 1 of the bite above only marks
    // an issue. The issue's own kind wins and does not become 4.
    generator_.addIssueRow(1);
    generator_.copyNotablesToIssue(false);
    EXPECT_EQ(scalar("SELECT SpecialCode FROM KVSN WHERE KVSNID = ?", {Variant(generator_.currentIssueID())}).toLong(),
              1);
}

// The catalogue is a flat list with a name at each even index and its argument right after it, so
// 19 stories take 38 entries. A shuffle that moved single entries would hand stories the wrong
// arguments.
TEST_F(KVSNTest, TheShuffleKeepsEveryPairTogether) {
    generator_.buildStoryCatalogue();
    EXPECT_EQ(generator_.numPossibleStories(), 19);
    // This is a copy, so the shuffle leaves the generator's own catalogue in its order.
    auto catalogue = generator_.storyCatalogue();
    generator_.shuffleStoryCatalogue(catalogue);
    ASSERT_EQ(catalogue.size(), 38u);
    int hotCold = 0;
    for (std::size_t i = 0; i < catalogue.size(); i += 2) {
        const std::string name = catalogue[i].toText();
        // An empty argument counts 1 and a given one 10. Batting and pitching each appear once
        // with and once without, which makes 2 x 1 + 2 x 10 = 22; one argument lost on the way
        // would give 13.
        if (name == "doWhosHotColdBatting" || name == "doWhosHotColdPitching") hotCold += catalogue[i + 1].isEmpty() ? 1 : 10;
        if (name == "pitchingStatLeaders" || name == "battingStatLeaders") EXPECT_TRUE(catalogue[i + 1].toBool());
    }
    EXPECT_EQ(hotCold, 22) << "each of the four hot and cold pairs once, with its argument";
    // The smallest catalogue, a single pair with nothing to change places with, has to come back
    // as it went in.
    std::vector<Variant> one = {Variant(std::string("colleges")), Variant()};
    generator_.shuffleStoryCatalogue(one);
    EXPECT_EQ(one[0].toText(), "colleges");
}

// The article is put in front unless the name already starts with it, in capitals or not. The word
// Association is added unless the name ends with it; at the start it doesn't count, so Association
// of Clubs gets a second one.
TEST_F(KVSNTest, TheAssociationsNameGetsTheAndAssociationWhereItHasNone) {
    const std::pair<const char*, const char*> cases[] = {
        {"Valley", "The Valley Association"},
        {"The Majors", "The Majors Association"},
        {"THE MAJORS", "THE MAJORS Association"},
        {"Western Association", "The Western Association"},
        {"NL", "The NL Association"},
        {"Association of Clubs", "The Association of Clubs Association"},
    };
    for (const auto& [name, shown] : cases) {
        core::worldInfo().WorldInfoData(core::winWorldName, Variant(std::string(name)));
        EXPECT_EQ(generator_.associationDisplayName(), shown);
    }
}

// Player 41 belongs to team 1 and player 42 to team 0, which is no club. The story puts the club
// in brackets after the name, and for the second man it has to leave out the brackets as well as
// the club.
TEST_F(KVSNTest, TheInjuryReportNamesAClubOnlyForAManWhoHasOne) {
    addPlayer({.id = 41, .teamID = 1, .first = "Cal", .last = "Ruiz", .primaryPos = 6, .playLevel = 2});
    addPlayer({.id = 42, .teamID = 0, .first = "Dee", .last = "Walsh", .primaryPos = 8, .playLevel = 2});
    today(4, 10);
    // The id fills both Sequence and PlayerID, which keeps the two sequence numbers apart. The
    // injuries are dated five days before today.
    for (int id : {41, 42})
        exec("INSERT INTO Transactions (Sequence, YearNumber, TransactionType, SourceTeamID, PlayerID, VariableDate, "
             "VariableText1, VariableText2) VALUES (?, 2005, 16, 0, ?, '2005-04-05', 'Minor', 'ankle')",
             {id, id});
    // The issue comes first, since a story row is started with the id of the current issue.
    generator_.addIssueRow(0);
    generator_.doInjuries();
    const std::string detail =
        scalar("SELECT StoryDetail FROM KVSNStories WHERE KVSNID = ?", {Variant(generator_.currentIssueID())}).toText();
    EXPECT_NE(detail.find("Cal Ruiz (Anglers)</SPAN> suffered a Minor ankle injury."), std::string::npos) << detail;
    EXPECT_NE(detail.find("Dee Walsh</SPAN> suffered a Minor ankle injury."), std::string::npos) << detail;
    EXPECT_EQ(detail.find("()"), std::string::npos) << detail;
}

// Each league's award stories open with the same lead, the second league's too.
TEST_F(KVSNTest, EveryLeaguesAwardStoriesOpenAlike) {
    // The switch is shared by the whole process, so the test sets the value it needs and doesn't
    // rely on the tests before it.
    core::process().skipNewsPublication = false;
    // callStory finds a story only after it has been registered by name. Registration holds for
    // every instance, so the fixture's own generator can call them.
    installNewsHooks();
    exec("INSERT INTO League (LeagueID, LeagueName, DH) VALUES (2, 'Inland League', -1)");
    generator_.addIssueRow(3);
    struct Case {
        const char* story;
        const char* lead;
    };
    const Case cases[] = {
        {"doGold", "The annual gold glove award has been handed out to the following players:"},
        {"doCorvaneSluggers",
         "The Corvane Slugger Award, is handed out annually to the best slugger at each position in the league."},
        {"doLeaders", "Let's take a look at the players that led the association in key statistical categories."},
    };
    for (const Case& c : cases) {
        for (const int league : {1, 2}) {
            SCOPED_TRACE(std::string(c.story) + " " + std::to_string(league));
            // The query below reads the first row it finds, so the row of the call before must be
            // gone.
            exec("DELETE FROM KVSNStories");
            ASSERT_TRUE(generator_.callStory(c.story, Variant(league)));
            const std::string detail = scalar("SELECT StoryDetail FROM KVSNStories").toText();
            // rfind with position 0 can match at the very start only, so this asks whether the
            // story begins with the lead and not whether the lead is somewhere in it.
            EXPECT_EQ(detail.rfind(CKVSNGenerator::newsBiteDiv(c.lead), 0), 0u) << detail;
        }
    }
}

// A batter who stood out in two games of the week is told with his season
// line in both.
TEST_F(KVSNTest, EveryHighlightTellsTheBattersSeason) {
    core::process().skipNewsPublication = false;
    // These running totals are the season line the story is expected to quote: .300, 9 and 30.
    exec("UPDATE Player SET B_Avg = 0.3, B_HR = 9, RBI = 30 WHERE PlayerID = 6");
    exec("INSERT INTO Games (GamesID, GameMonth, GameDay, Completed, GameType) VALUES (3, 4, 5, True, 0), "
         "(4, 4, 6, True, 0)");
    exec("INSERT INTO BoxMaster (BoxID, GameID, PlayLevel, HomeTeam, VisTeam, HomeTotRuns, VisTotRuns) VALUES "
         "(1, 1, 2, 1, 2, 3, 2), (3, 3, 2, 1, 2, 5, 4), (4, 4, 2, 1, 2, 6, 1)");
    // Player 6 has four hits in each of games 3 and 4, so both stand out. Game 1 has a box score
    // but no batting line.
    exec("INSERT INTO BoxHittingDetail (BoxID, PlayerID, HomeVisIndex, Hits, rbi, Hrs) VALUES (3, 6, 1, 4, 1, 0), "
         "(4, 6, 1, 4, 2, 0)");
    // Today is set to 8 April, so the games of 5 and 6 April fall in the week just past.
    today(4, 8);
    generator_.addIssueRow(0);
    generator_.doPlayerHighLights();
    const std::string detail = scalar("SELECT StoryDetail FROM KVSNStories").toText();
    const std::string season = "Fay is hitting .300 with 9 HRs and 30 RBI on the season.";
    const auto first = detail.find(season);
    ASSERT_NE(first, std::string::npos) << detail;
    // The second search starts one character after the first hit; from the hit itself it would
    // find the same sentence again.
    EXPECT_NE(detail.find(season, first + 1), std::string::npos) << detail;
}

// Votes put the pitchers in the order 2, 1, 3, with classes 0, 1 and 0. Player 2 has nobody before
// him and gets no role, player 1 is of the starting rotation, and player 3 takes over that role.
// Player 5 is a position player, and his abbreviation must not pass to the first pitcher.
TEST_F(KVSNTest, AnAllStarPitcherOfNoKnownClassTakesThePitcherBeforesRole) {
    core::process().skipNewsPublication = false;
    exec("INSERT INTO AllStarHistory (PlayerID, Pos, PitcherClass, Starter, Votes, YearNumber, LeagueID) VALUES "
         "(5, 2, 0, 0, 900, 2005, 1), (2, 1, 0, 0, 800, 2005, 1), (1, 1, 1, 0, 700, 2005, 1), "
         "(3, 1, 0, 0, 600, 2005, 1)");
    auto program = std::make_shared<CKVSNGenerator>();
    program->openTables();
    // The bite is queued through newsGenerator(), which finds the registered table keeper. Without
    // this line nothing would be queued and the body would be empty.
    core::registerTableKeeper(program);
    postAllStarSelections();
    // Unregistered before its tables close, so newsGenerator() never returns a generator with
    // closed tables.
    core::unregisterTableKeeper(*program);
    program->closeTables();
    const std::string body = scalar("SELECT StoryDetail FROM KVSNNotables").toText();
    // Reads the words in the brackets that follow a player's name. An empty result means the
    // brackets are there with nothing in them, and a man who is not in the list gives a text of
    // his own.
    auto roleOf = [&](const std::string& name) {
        const auto at = body.find(name + "</SPAN>&nbsp;(");
        if (at == std::string::npos) return std::string("(not listed)");
        // The text searched for is 7 characters long, so adding 7 lands just after the opening
        // bracket.
        const auto open = body.find("&nbsp;(", at) + 7;
        return body.substr(open, body.find(')', open) - open);
    };
    EXPECT_EQ(roleOf("Bo Spot"), "") << "the first pitcher has none before him: " << body;
    EXPECT_EQ(roleOf("Cy Closer"), "Starting Rotation") << body;
}

// A bite's headline is kept as text (the pages escape it); its body is
// markup, so the names in it are escaped there.
TEST_F(KVSNTest, ABitesBodyEscapesTheNamesItsHeadlineKeeps) {
    core::process().skipNewsPublication = false;
    exec("UPDATE Team SET TeamName = '<i>Rock</i> & Roll', NickName = 'Stones' WHERE TeamID = 1");
    exec("UPDATE Team SET TeamName = 'Bears' WHERE TeamID = 2");
    // The program's generator, as start-up registers it.
    auto program = std::make_shared<CKVSNGenerator>();
    program->openTables();
    core::registerTableKeeper(program);
    news::postFranchiseSaved(1);
    // Both lists of players are empty, which counts as a one-for-one trade, hence the headline
    // with "make a deal!".
    news::postMultiPlayerTrade(1, {}, 2, {});
    core::unregisterTableKeeper(*program);
    program->closeTables();
    // Sorted by headline and not by the order of posting: "... and Bears" comes before "...
    // saved!", so the trade is first although it was posted second.
    auto rs = db().OpenRecordset("SELECT HeaderText, StoryDetail FROM KVSNNotables ORDER BY 1", dao::dbOpenSnapshot);
    std::vector<std::pair<std::string, std::string>> bites;
    for (; !rs->IsEOF(); rs->MoveNext()) bites.emplace_back(rs->getValue(0).toText(), rs->getValue(1).toText());
    rs->Close();
    ASSERT_EQ(bites.size(), 2u);
    EXPECT_EQ(bites[0].first, "<i>Rock</i> & Roll and Bears make a deal!");
    EXPECT_NE(bites[0].second.find(" &lt;i&gt;Rock&lt;/i&gt; &amp; Roll traded "), std::string::npos) << bites[0].second;
    EXPECT_EQ(bites[1].first, "<i>Rock</i> & Roll saved!  Local buyer steps up and purchases the franchise!");
    EXPECT_EQ(bites[1].second.rfind("Fans of the &lt;i&gt;Rock&lt;/i&gt; &amp; Roll Stones are breathing", 0), 0u)
        << bites[1].second;
    EXPECT_EQ(bites[1].second.find("<i>"), std::string::npos);
}

// Stories are stored as markup: every name a user or a file can set goes in
// escaped, whichever story writes it, and shows as the text it is.
TEST_F(KVSNTest, EveryStoryWritesTheNamesAsText) {
    // Seeded: the leader stories draw their categories, and an unseeded run
    // may write one story fewer.
    corvane::core::randomSource().seed(20040401);
    core::process().skipNewsPublication = false;
    installNewsHooks();
    // A tag put in front of every name. Escaped once it reads &lt;b class=xq&gt;, unescaped it is
    // still a tag, and escaped twice it holds &amp;lt;, so the loop at the end can tell the three
    // apart.
    const std::string mark = "<b class=xq>";
    const Variant m(mark);
    exec("UPDATE Team SET TeamName = ? || TeamName, NickName = ? || NickName, FranchisePoints = 50, "
         "AdjustedFranchisePoints = 0",
         {m, m});
    exec("UPDATE Player SET FirstName = ? || FirstName, LastName = ? || LastName, NickName = ? || 'Moose', "
         "College = ? || 'State'",
         {m, m, m, m});
    exec("UPDATE League SET LeagueName = ? || LeagueName", {m});
    core::worldInfo().WorldInfoData(core::winWorldName, Variant(mark + "Valley"));
    core::worldInfo().WorldInfoData(core::winFinances, Variant(true));
    core::worldInfo().WorldInfoData(core::winNumSeasonsCompleted, Variant(1));
    exec("UPDATE World SET StartYear = 2004");
    // The start year was written straight into the table, so the settings are loaded again after
    // it.
    core::worldInfo().loadAssociationSettings(nullptr, false, 0);
    // A season's lines that qualify every batter and pitcher of the majors.
    exec("UPDATE Player SET G = 100, B_PA = 400, B_AB = 350, B_Hits = 100, B_TB = 160, B_HR = 12, SB = 9, B_SLUG = 0.45, "
         "B_AVG = 0.285, RBI = 50, OutsPitched = 450, P_BB = 40, P_Hits = 120, P_K = 90, Wins = 9, "
         "ContractYearsRemaining = 1 WHERE PlayLevel = 2");
    exec("INSERT INTO PitchingStaffRoles (PlayerID, Role, depth) VALUES (1, 1, 1)");
    exec("INSERT INTO Awards (AwardID, LeagueID, YearNumber, PlayerID, fValue) VALUES (2, 1, 2005, 5, 1), "
         "(33, 1, 2005, 5, 1), (20, 1, 2005, 9, 30)");
    exec("INSERT INTO AllStarHistory (PlayerID, Pos, PitcherClass, Starter, Votes, YearNumber, LeagueID) VALUES "
         "(5, 2, 0, -1, 900, 2005, 1), (1, 1, 1, -1, 800, 2005, 1)");
    exec("INSERT INTO Transactions (Sequence, YearNumber, TransactionType, SourceTeamID, PlayerID, variable, variable2) "
         "VALUES (1, 2005, 4, 1, 9, 2, 500000)");
    exec("INSERT INTO PlayerAccum (PlayerID, YearNumber, PlayLevel, TeamID, B_AVG, B_HR, rbi) VALUES (9, 1, 2, 2, 0.3, "
         "20, 80)");
    auto program = std::make_shared<CKVSNGenerator>();
    program->openTables();
    core::registerTableKeeper(program);
    // Every story row takes the id of the current issue, so the issue has to exist before the
    // first story is called.
    program->addIssueRow(0);
    const char* const stories[] = {"doLylesISOPower", "doLylesWHIP", "writePayrollReport", "doNotableFA",
                                   "writeOffSeasonSignings", "CoolNames", "colleges", "expectedWP", "doMVP", "doGold",
                                   "doLeaders"};
    for (const char* story : stories) {
        SCOPED_TRACE(story);
        // callStory returns true for any registered name, even when the story finds nothing to
        // report and cancels its row. Only the growing count proves that it wrote one.
        const auto before = scalar("SELECT Count(*) FROM KVSNStories").toLong();
        EXPECT_TRUE(program->callStory(story));
        EXPECT_GT(scalar("SELECT Count(*) FROM KVSNStories").toLong(), before) << "the story was written";
    }
    // These two draw their category, so a single call may write nothing or repeat a subject. They
    // are called four times each, and their result is not checked here.
    for (const char* story : {"pitchingStatLeaders", "battingStatLeaders"}) {
        for (int i = 0; i < 4; ++i) program->callStory(story, Variant(false));
    }
    program->doPreSeasonHittersToWatch();
    postAllStarSelections();
    // The all-star selections are only queued by the call above. Copying them into the issue puts
    // them among the stories the loop reads.
    program->copyNotablesToIssue(true);
    core::unregisterTableKeeper(*program);
    program->closeTables();
    auto rs = db().OpenRecordset("SELECT HeaderText, StoryDetail FROM KVSNStories", dao::dbOpenSnapshot);
    int written = 0;
    for (; !rs->IsEOF(); rs->MoveNext(), ++written) {
        const std::string header = rs->getValue(0).toText();
        const std::string detail = rs->getValue(1).toText();
        SCOPED_TRACE(header);
        // Only the body is tested for raw tags, because a headline is stored as plain text and may
        // hold them.
        EXPECT_EQ(detail.find("<b class=xq"), std::string::npos) << detail;
        EXPECT_EQ(detail.find("&amp;lt;"), std::string::npos) << "escaped once: " << detail;
        EXPECT_NE(detail.find("&lt;b class=xq&gt;"), std::string::npos) << "a name is in it: " << detail;
    }
    rs->Close();
    // With one row each, the eleven named stories, the hitters to watch and the all-star bite make
    // 13, so 15 also takes rows from the leader stories. It also keeps the loop from passing on an
    // empty table.
    EXPECT_GE(written, 15);
}

}  // namespace
}  // namespace corvane::news
