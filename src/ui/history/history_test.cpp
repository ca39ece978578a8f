// The history views on fixture rows: the box score's line score, headline
// and notes' running counts, the empty forms of a game without a box or a
// log, the post-season results' series lines, and the career qualifier.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/login_state.h"
#include "platform/dom/document.h"
#include "core/assoc_data.h"
#include "platform/dao/dao.h"
#include "records/db_access.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "records/tests/records_fixture.h"
#include "ui/framework/html_helpers.h"
#include "ui/history/almanac_page.h"
#include "ui/history/box_score_view.h"
#include "ui/history/game_log_view.h"
#include "ui/history/post_season_views.h"
#include "ui/history/season_end_dialogs.h"
#include "core/world_info.h"
#include "core/speech_news.h"
#include "records/view_targets.h"

namespace corvane::ui {
namespace {

// Common ground for the history tests: pages loaded from the real templates, reads that tolerate
// an absent element, and one boxed game. The tests depend on the ids and numbers boxedGame
// inserts, so a change to its rows changes the expected values below.
class HistoryTest : public corvane::test::RecordsTest {
protected:
    // Each call loads a new document, so a test can fill the same template several times without
    // traces of the previous fill.
    std::shared_ptr<dom::Document> page(const std::string& file) {
        return dom::Document::loadFile(core::process().programFolder + "/html/" + file);
    }
    // An absent element gives a text naming its id, so a failed comparison tells which element was
    // not there instead of the test crashing on a null pointer.
    std::string textOf(dom::Document& doc, const std::string& id) {
        auto el = doc.getElementById(id);
        return el ? el->innerText() : std::string("(missing " + id + ")");
    }
    // An empty result means the element carries no display value and is shown; "(missing)" keeps
    // an absent element from passing for a shown one.
    std::string display(dom::Document& doc, const std::string& id) {
        auto el = doc.getElementById(id);
        return el ? el->style().get("display") : std::string("(missing)");
    }
    // Game 20: club 2 at club 1, twelve innings, the home club wins 5 to 3.
    void boxedGame() {
        // The box has id 7 and the game id 20, so code that confuses the two finds no row.
        exec("INSERT INTO Games (GamesID, HomeTeamID, VisTeamID, GameMonth, GameDay, GameType, Completed, "
             "InningsPlayed, HomeScore, VisScore) VALUES (20, 1, 2, 5, 3, 0, -1, 12, 5, 3)");
        // The inning values add up to the totals: the visitors' 3 and 0 make 3 runs, the home
        // club's 2, 1 and 2 make 5. Innings not listed stay null.
        exec("INSERT INTO BoxMaster (BoxID, GameID, HomeTeam, VisTeam, PlayLevel, VisTotRuns, VisTotHits, "
             "VisTotErrors, HomeTotRuns, HomeTotHits, HomeTotErrors, VisLine1, VisLine10, HomeLine1, HomeLine9, "
             "HomeLine10) VALUES (7, 20, 1, 2, 2, 3, 8, 1, 5, 11, 0, 3, 0, 2, 1, 2)");
        // Batter 5 of the home club: two doubles today, five before.
        exec("INSERT INTO BoxHittingDetail (BoxID, HomeVisIndex, PlayerID, sequence, Sub, PosDesc, AppearDesc, ab, "
             "Runs, Hits, Doubles, rbi, BB, K, e) VALUES (7, 1, 5, 1, 0, 'C', '', 5, 2, 3, 2, 3, 0, 1, 1), "
             "(7, 2, 9, 1, 0, 'LF', '', 4, 1, 2, 0, 0, 1, 0, 0)");
        // Events 100 to 104 belong to game 10, which comes before game 20, and bring in one run
        // each. Batter 5 therefore enters game 20 with five doubles and five runs batted in.
        for (int i = 0; i < 5; ++i)
            exec("INSERT INTO Outcomes2 (GameEventID, BatterID, PitcherID, GamesID, HitType, RBIsOnPlay, PlayLevel) "
                 "VALUES (?, 5, 7, 10, 2, 1, 2)",
                 {100 + i});
        // Today's two doubles come off different pitchers, 9 and 10, so the notes must name each
        // one separately. They drive in 1 and 2 runs, which agrees with the 3 in the batter's box
        // line.
        exec("INSERT INTO Outcomes2 (GameEventID, BatterID, PitcherID, GamesID, HitType, RBIsOnPlay, PlayLevel) "
             "VALUES (200, 5, 9, 20, 2, 1, 2), (201, 5, 10, 20, 2, 2, 2)");
    }
};

TEST_F(HistoryTest, BoxScoreLineScoreHeadlineAndRunningCounts) {
    boxedGame();
    auto doc = page("box prototype.html");
    ASSERT_TRUE(fillBoxScorePage(*doc, 20));
    EXPECT_EQ(display(*doc, "NoData"), "none");
    EXPECT_EQ(display(*doc, "DialogContents"), "");
    // Twelve innings fill ten columns, the tenth holding the extra innings.
    EXPECT_EQ(textOf(*doc, "Vinning1"), "3");
    EXPECT_EQ(textOf(*doc, "Hinning10"), "2");
    EXPECT_EQ(textOf(*doc, "HR"), "5");
    EXPECT_EQ(textOf(*doc, "VE"), "1");
    // A home win puts the home club first.
    const std::string home = records::team_getTeamNameByID(1), vis = records::team_getTeamNameByID(2);
    EXPECT_EQ(textOf(*doc, "Box_H1"), home + " 5, " + vis + " 3");
    // Two doubles after five: the count, then (6, ...)(7, ...); RBI 3 after 5.
    const std::string notes = doc->getElementById("BattingVerbiageHome")->innerText();
    // The running count goes up with each double: the five earlier ones make the first of today
    // number 6, off player 9, and the next number 7, off player 10.
    EXPECT_NE(notes.find(" 2 (6, " + records::player_getPlayerNameByID(9) + ")(7, " +
                         records::player_getPlayerNameByID(10) + ");"),
              std::string::npos)
        << notes;
    // Three runs batted in today on top of the five from game 10 give 8 to date.
    EXPECT_NE(notes.find(" 3 (8);"), std::string::npos) << notes;
    // The first number is the errors in this game, the second the errors to date. Player 5 has one
    // here and none before, so both are 1.
    EXPECT_NE(doc->getElementById("FieldingVerbiageHome")->innerText().find("(1, 1)"), std::string::npos);
    // Both batting tables end with a totals row.
    auto totals = doc->getElementById("HomeBattingDetail")->rows();
    // The home club has a single batting line, so the totals row repeats its 5 at-bats in the cell
    // after the label.
    EXPECT_EQ(totals.item(totals.length() - 1)->cells().item(1)->innerText(), "5");
}

// A regular-season box opened in the post-season (from a news issue, once
// the season's plays went to the history) or after it shows the season's
// average to that game from the box lines.
TEST_F(HistoryTest, ARegularSeasonBoxShowsTheSeasonsAverageOnceItsPlaysAreArchived) {
    boxedGame();
    // An earlier game: 1 hit in 4 at-bats.
    exec("INSERT INTO Games (GamesID, HomeTeamID, VisTeamID, GameMonth, GameDay, GameType, Completed) VALUES "
         "(12, 1, 2, 5, 1, 0, -1)");
    exec("INSERT INTO BoxMaster (BoxID, GameID, HomeTeam, VisTeam, PlayLevel) VALUES (5, 12, 1, 2, 2)");
    exec("INSERT INTO BoxHittingDetail (BoxID, HomeVisIndex, PlayerID, sequence, Sub, PosDesc, ab, Hits) VALUES "
         "(5, 1, 5, 1, 0, 'C', 4, 1)");
    // With the play records gone, the box lines are the only source left for the average: 3 hits
    // in 5 at-bats in game 20 and 1 in 4 in game 12.
    exec("DELETE FROM Outcomes2");
    namespace st = corvane::core::assnState;
    // The two states stand for the post-season and the time after it; the average has to come out
    // the same in both.
    for (const std::int32_t state : {st::kDivisionRound, st::kSeasonOver}) {
        core::worldInfo().WorldInfoData(corvane::core::winState, corvane::Variant(state));
        auto doc = page("box prototype.html");
        ASSERT_TRUE(fillBoxScorePage(*doc, 20));
        auto rows = doc->getElementById("HomeBattingDetail")->rows();
        std::string avg;
        for (int i = 0; i < rows.length(); ++i) {
            auto cells = rows.item(i)->cells();
            // The row is recognised by the batter's id in the markup of its first cell, and the
            // average is read from its last cell. If no row matches, avg stays empty and the
            // comparison fails.
            if (cells.item(0)->innerHTML().find("batter5") != std::string::npos)
                avg = cells.item(cells.length() - 1)->innerText();
        }
        EXPECT_EQ(avg, ".444") << "state " << state;  // 4 hits in 9 at-bats
    }
}

// A play-off box counts the play-offs alone: a pitcher who bats shows his
// post-season average among the batters and his post-season record and
// earned run average among the pitchers.
TEST_F(HistoryTest, APlayoffBoxCountsThePlayoffsForItsBattersAndPitchers) {
    exec("UPDATE Player SET PrimaryPos = 1 WHERE PlayerID = 7");
    // Game 10 is a regular-season game, games 40 and 41 are play-off games. The box under test
    // belongs to 41, so 10 must stay out of its figures and 40 must count.
    exec("INSERT INTO Games (GamesID, HomeTeamID, VisTeamID, GameType, Completed) VALUES (10, 1, 2, 0, -1), "
         "(40, 1, 2, 3, -1), (41, 1, 2, 3, -1)");
    exec("INSERT INTO BoxMaster (BoxID, GameID, HomeTeam, VisTeam, PlayLevel) VALUES (4, 10, 1, 2, 2), "
         "(8, 40, 1, 2, 2), (9, 41, 1, 2, 2)");
    // The play-off lines hold 3 earned runs in 18 innings, which is 9 * 3 / 18 = 1.50. Counting
    // the scoreless nine innings of game 10 as well would give 1.00, so the expected value shows
    // which games were taken.
    exec("INSERT INTO BoxPitchingDetail (BoxID, HomeVisIndex, PlayerID, sequence, iP, ER, Decision, PitcherStats) "
         "VALUES (4, 1, 7, 1, 9, 0, 'W', '(W, 1-0)'), (8, 1, 7, 1, 9, 1, 'W', '(W, 1-0)'), "
         "(9, 1, 7, 1, 9, 2, 'L', '(L, 1-1)')");
    exec("INSERT INTO BoxHittingDetail (BoxID, HomeVisIndex, PlayerID, sequence, Sub, PosDesc, ab, Hits) VALUES "
         "(9, 1, 7, 1, 0, 'P', 1, 0)");
    // Three hits in the regular season, one in three at-bats in the play-offs.
    for (const auto& [game, event] : {std::pair{10, 1}, {10, 1}, {10, 1}, {40, 1}, {40, 2}, {41, 2}})
        exec("INSERT INTO Outcomes2 (BatterID, PitcherID, GamesID, EventType, PitcherHand, PlayLevel) "
             "VALUES (7, 9, ?, ?, 1, 2)",
             {game, event});
    auto doc = page("box prototype.html");
    ASSERT_TRUE(fillBoxScorePage(*doc, 41));
    // Gives the first and the last cell of a row, which hold the player's name and his average.
    // Row 0 is the heading, so the tests read row 1.
    auto lastCellOf = [&](const std::string& table, std::int32_t row) {
        auto cells = doc->getElementById(table)->rows().item(row)->cells();
        return std::pair{cells.item(0)->innerText(), cells.item(cells.length() - 1)->innerText()};
    };
    const std::string name = records::player_getPlayerNameByID(7);
    EXPECT_EQ(lastCellOf("HomeBattingDetail", 1), (std::pair{name + " P", std::string(".333")}));
    EXPECT_EQ(lastCellOf("HomePitchingDetail", 1), (std::pair{name + "(L, 1-1)", std::string("1.50")}));
}

// The errors to date are kept between boxes: each write of the box lines or
// the boxes' games since the last box shows in the next.
TEST_F(HistoryTest, TheErrorsToDateFollowEveryWriteSinceTheLastBox) {
    boxedGame();
    // Fills a new page and cuts out the number between "(1, " and the closing bracket; the 4 is
    // the length of that opening. The leading 1 is player 5's errors in game 20, which no step
    // below changes. When the pattern is absent the whole note is returned, so the failure shows
    // what the page said instead.
    auto errorsToDate = [&] {
        auto doc = page("box prototype.html");
        EXPECT_TRUE(fillBoxScorePage(*doc, 20));
        const std::string note = doc->getElementById("FieldingVerbiageHome")->innerText();
        const auto at = note.find("(1, ");
        return at == std::string::npos ? std::string("none in: " + note) : note.substr(at + 4, note.find(')', at) - at - 4);
    };
    // This first fill matters beyond its value: it lets the counts be kept, so the later steps can
    // show that a write renews them. The steps build on one another and cannot be reordered.
    EXPECT_EQ(errorsToDate(), "1");
    exec("INSERT INTO BoxMaster (BoxID, GameID, HomeTeam, VisTeam, PlayLevel) VALUES (5, 12, 1, 2, 2), "
         "(9, 30, 1, 2, 2)");
    // Player 5 gets 2 errors in box 5, whose game 12 is earlier, and 4 in box 9, whose game 30 is
    // later. Only the 2 join the 1 of game 20, giving 3; the other 3 errors are player 9's and
    // must not be mixed in.
    exec("INSERT INTO BoxHittingDetail (BoxID, HomeVisIndex, PlayerID, sequence, e) VALUES (5, 1, 5, 1, 2), "
         "(9, 1, 5, 1, 4), (5, 2, 9, 1, 3)");
    EXPECT_EQ(errorsToDate(), "3") << "an earlier game counts, a later one does not";
    // No box line changes here, only the game its box belongs to. Game 15 lies before game 20, so
    // the 4 errors now count as well: 1 + 2 + 4 = 7.
    exec("UPDATE BoxMaster SET GameID = 15 WHERE BoxID = 9");
    EXPECT_EQ(errorsToDate(), "7") << "a box moved before the game";
    // Taking away the 2 errors of box 5 leaves 1 + 0 + 4 = 5.
    exec("UPDATE BoxHittingDetail SET e = 0 WHERE BoxID = 5 AND PlayerID = 5");
    EXPECT_EQ(errorsToDate(), "5") << "an edited line";
    // The line with 4 errors remains in BoxHittingDetail, but without its BoxMaster row it belongs
    // to no game and drops out, leaving 1.
    exec("DELETE FROM BoxMaster WHERE BoxID = 9");
    EXPECT_EQ(errorsToDate(), "1") << "a line without its box";
    auto& db = *core::session().assocDb;
    // The fill inside the transaction has to see the uncommitted 6, giving 7. After the rollback
    // that figure must not survive in the kept counts, although no further statement has touched
    // the tables.
    db.BeginTrans();
    exec("UPDATE BoxHittingDetail SET e = 6 WHERE BoxID = 5 AND PlayerID = 5");
    EXPECT_EQ(errorsToDate(), "7") << "inside the write";
    db.Rollback();
    EXPECT_EQ(errorsToDate(), "1") << "after its rollback";
    // The null sits on another player's line in game 20's own box. It must count as nothing and
    // leave player 5's sum of 1 + 2 = 3 intact.
    exec("UPDATE BoxHittingDetail SET e = NULL WHERE BoxID = 7 AND PlayerID = 9");
    exec("UPDATE BoxHittingDetail SET e = 2 WHERE BoxID = 5 AND PlayerID = 5");
    EXPECT_EQ(errorsToDate(), "3") << "beside a line without a value";
}

// The kept box score is rendered inside the game's write: the shared
// cursors the game goes on with stay on their rows.
TEST_F(HistoryTest, RenderingForTheHistoryRowLeavesTheSharedCursorsWhereTheyStood) {
    boxedGame();
    auto player = core::persistentRecordset(core::kRsPlayer);
    auto team = core::persistentRecordset(core::kRsTeam);
    // Rows 3 and 4 are neither a player nor a club of game 20, which has players 5 and 9 and clubs
    // 1 and 2. A rendering that moved these cursors to look up a name would therefore be noticed.
    ASSERT_TRUE(records::db::seekEqual(*player, 3));
    ASSERT_TRUE(records::db::seekEqual(*team, 4));
    const std::string html = renderBoxScoreHTML(20);
    EXPECT_NE(html.find("HomeBattingDetail"), std::string::npos);
    EXPECT_EQ(player->get("PlayerID").toLong(), 3);
    EXPECT_EQ(team->get("TeamID").toLong(), 4);
}

TEST_F(HistoryTest, GamesWithoutBoxOrLogShowTheEmptyForms) {
    exec("INSERT INTO Games (GamesID, HomeTeamID, VisTeamID, GameMonth, GameDay, GameType, Completed) VALUES "
         "(30, 1, 2, 5, 3, 0, -1)");
    // Game 30 has a Games row but no box, and game 999 is not inserted at all. Both must return
    // false and swap the two display blocks, for the box score as for the log.
    for (std::int32_t game : {30, 999}) {
        auto box = page("box prototype.html");
        EXPECT_FALSE(fillBoxScorePage(*box, game));
        EXPECT_EQ(display(*box, "NoData"), "");
        EXPECT_EQ(display(*box, "DialogContents"), "none");
        auto log = page("GameLog.html");
        EXPECT_FALSE(fillGameLogPage(*log, game));
        EXPECT_EQ(display(*log, "NoLogData"), "");
        EXPECT_EQ(display(*log, "LogData"), "none");
    }
    // A game never boxed renders to the notice, not an error.
    EXPECT_NE(renderBoxScoreHTML(999).find("NoData"), std::string::npos);
}

// The GameSequence column carries the year here. Row 3 has the clubs of row 1 with home and
// visitors exchanged, so it must be recognised as the second game of the same series. Its 3 to 3
// score gives neither club a win, which leaves the series at 1 - 0. Row 4 belongs to 2018 and must
// not add a third game.
TEST_F(HistoryTest, PostSeasonResultsNumberTheGamesAndNameTheSeriesWinner) {
    // Two interleaved division series, then a final the visitors won 4-3.
    exec("INSERT INTO PlayoffGameHistory (ID, PlayoffRound, GameSequence, HomeTeamID, VisTeamID, HomeScore, VisScore) "
         "VALUES (1, 3, 2019, 1, 2, 4, 2), (2, 3, 2019, 3, 4, 1, 6), (3, 3, 2019, 2, 1, 3, 3), "
         "(4, 3, 2018, 1, 2, 9, 0)");
    const std::string html = buildPostSeasonResults(2019);
    const std::string one = records::team_getTeamNameByID(1), four = records::team_getTeamNameByID(4);
    EXPECT_NE(html.find("Division Series (Game 2)"), std::string::npos);
    EXPECT_EQ(html.find("Game 3"), std::string::npos) << "a series counts only its own games";
    EXPECT_NE(html.find(one + " wins the series 1 - 0"), std::string::npos) << html;
    EXPECT_NE(html.find(four + " wins the series 1 - 0"), std::string::npos) << html;
    // The link's GameID is the ID of the PlayoffGameHistory row, here the third one.
    EXPECT_NE(html.find("<SPAN Box=1 GameID=3 "), std::string::npos);
    EXPECT_EQ(buildPostSeasonResults(2017), "") << "a year without a post-season lists nothing";
}

TEST_F(HistoryTest, SeasonEndListsNameTheLastSeasonsTeamAndBoldTheUsersOwn) {
    const std::int32_t season = core::worldInfo().getLong(core::winNumSeasonsCompleted);
    // Players 1 and 9 have a club in the season just completed, and player 12, listed below, gets
    // no row, which leads to the empty SPAN.
    exec("INSERT INTO PlayerAccum (PlayerID, TeamID, YearNumber, PlayLevel) VALUES (1, 1, ?, 2), (9, 2, ?, 2)",
         {season, season});
    core::setHumanTeamID(1);
    const std::string html = retirementsListHTML({1, 9, 12});
    const std::string one = records::team_getTeamNameByID(1), two = records::team_getTeamNameByID(2);
    EXPECT_NE(html.find("<B>"), std::string::npos);
    EXPECT_LT(html.find("<B>"), html.find("(" + one + ")"));
    // The search starts again after the user's club, so a bold tag on the name of the second club
    // would be found.
    EXPECT_EQ(html.find("<B>", html.find("(" + one + ")")), std::string::npos) << "only the user's club is bold";
    EXPECT_NE(html.find("<SPAN>(" + two + ")</SPAN>"), std::string::npos);
    EXPECT_NE(html.find("<SPAN></SPAN>"), std::string::npos) << "no row for the season: no team";
    EXPECT_NE(hallOfFameListHTML(2030).find("No players were elected this year."), std::string::npos);
    // The row is added only after 2030 was checked, and for another year, so the notice and the
    // filled list are both covered.
    exec("INSERT INTO HallOfFame (PlayerID, YearElected) VALUES (1, 2031)");
    EXPECT_NE(hallOfFameListHTML(2031).find("(P )"), std::string::npos) << hallOfFameListHTML(2031);
}

TEST_F(HistoryTest, TheRecordsWindowLinksEachLeaderAndNamesWhoHeldTheRecord) {
    using Kind = season::BrokenRecord::Kind;
    // The ampersand in the player's name and the angle brackets in the holder's show that both are
    // escaped: the expected text has &amp; in the one and &lt; and &gt; in the other.
    const season::BrokenRecord set{Kind::New, false, 1, "Al & Bo", "SS", "Harbor", "Home Runs", "62", {{"Old <Man>", "61"}}};
    // An empty club leaves out the "of ..." part altogether, and the two holders are joined by a
    // comma on one line.
    const season::BrokenRecord tied{Kind::Tie, false, 9, "Cy", "P", "", "Wins", "30", {{"Dee", "30"}, {"Eve", "30"}}};
    // Without earlier holders there is no second line after the record.
    const season::BrokenRecord first{Kind::Initial, true, 12, "Fay", "C", "Prairie", "Saves", "41", {}};
    const std::string link = "<SPAN  style='cursor:hand;text-decoration:Underline;'";
    // The expected links come from the same function the window uses, so the test pins down the
    // text around them and not their attributes. The assertion below checks separately that a tag
    // begins with the underlined link style.
    const auto tag = [](std::int32_t id) { return records::playerLinkTag(id, 0, 0, "", true, ""); };
    ASSERT_EQ(tag(1).rfind(link, 0), 0u) << tag(1);
    // The whole string is compared, so blanks count too, including the two after "tied the".
    EXPECT_EQ(brokenRecordsHTML({set, tied, first}),
              tag(1) + "Al &amp; Bo&nbsp;(SS)</SPAN><SPAN> of Harbor has set a new single season <B>Home Runs</B> "
                       "record (62)</SPAN><BR>&nbsp;&nbsp;&nbsp;&nbsp;<SPAN>Record Previously held by Old &lt;Man&gt; "
                       "(61)</SPAN><BR>" +
                  tag(9) + "Cy&nbsp;(P)</SPAN><SPAN> has tied the  single season <B>Wins</B> record (30)</SPAN><BR>"
                           "&nbsp;&nbsp;&nbsp;&nbsp;<SPAN>Record also held by Dee (30), Eve (30)</SPAN><BR>" +
                  tag(12) + "Fay&nbsp;(C)</SPAN><SPAN> of Prairie has set the initial single season <B>Saves</B> "
                            "record (41)</SPAN><BR>");
}

// Puts a document straight into moDoc_, so the handler works on a page without a window, and makes
// onChange and onClick callable from the tests.
class FirstSeasonAlmanac : public CAlmanacHTMLHandler {
public:
    explicit FirstSeasonAlmanac(std::shared_ptr<dom::Document> doc) { moDoc_ = std::move(doc); }
    using CAlmanacHTMLHandler::onChange;
    using CAlmanacHTMLHandler::onClick;
};

// An association in its first season has no history: every section says so.
TEST_F(HistoryTest, AlmanacOfAFirstSeasonShowsTheEmptyForms) {
    auto doc = page("almanac.html");
    FirstSeasonAlmanac almanac(doc);
    almanac.buildPage();
    EXPECT_EQ(textOf(*doc, "HallOfFameData"), "No players have been elected to the Hall of Fame.");
    EXPECT_EQ(textOf(*doc, "PChampsData"), "No data available.");
    EXPECT_EQ(textOf(*doc, "PostHistoryData"), "No data available.");
    EXPECT_EQ(textOf(*doc, "HistoryStandings"), "No data available.");
    EXPECT_FALSE(doc->getElementById("YearFilter"));
    // With no games to go by, the qualifier stands at one plate appearance and not at zero;
    // CareerQualifierTest has the same floor in its first case.
    EXPECT_NE(doc->getElementById("OPerformances")->innerText().find("Batters - AVG (Min 1 PA)"), std::string::npos);
    EXPECT_NE(almanac.buildSingleSeasonRecords(0).find("No seasons completed"), std::string::npos);
    // The awards are built by a call of their own, so AwardsData can be checked only after it.
    almanac.buildAwardsList();
    EXPECT_EQ(textOf(*doc, "AwardsData"), "No data available.");
    EXPECT_EQ(textOf(*doc, "KVSNInfo"), "No data available.");
    EXPECT_FALSE(doc->getElementById("YearFilterP"));
    // The handler takes the element that was clicked and goes by its id, so a bare span with that
    // id serves as the menu item.
    doc->body()->insertAdjacentHTML("beforeend", "<span id=KVSNY></span>");
    almanac.customItemClick(doc->getElementById("KVSNY"));
    EXPECT_EQ(textOf(*doc, "AlmanacTitle"), "The Year in KVSN - (No Seasons Completed)");
    EXPECT_EQ(display(*doc, "HistoryKVSN"), "");
    EXPECT_EQ(display(*doc, "CareerRecords"), "none");
}

// The rates of the career leaders read without their leading zero in any
// decimal separator the user's numbers take.
TEST_F(HistoryTest, CareerLeadersRatesDropTheLeadingZeroWhateverTheSeparator) {
    auto doc = page("almanac.html");
    FirstSeasonAlmanac almanac(doc);
    almanac.buildPage();
    // 39 hits in 125 at-bats are exactly .312, so no rounding enters the comparison.
    exec("INSERT INTO CareerTotals (PlayerID, PlayLevel, B_PA, B_AB, B_Hits, B_BB, SAC, B_TB) "
         "VALUES (5, 2, 125, 125, 39, 0, 0, 39)");
    // The settings are shared by the whole process, so the separator is put back at the end; later
    // tests would otherwise format their numbers with a comma.
    const auto saved = core::settings().decimalSeparator;
    for (const char separator : {'.', ','}) {
        core::settings().decimalSeparator = separator;
        const std::string html = almanac.buildCareerRecords(0);
        EXPECT_NE(html.find(std::string("color:black'>") + separator + "312</TD>"), std::string::npos) << separator;
        // The first check finds the rate without its zero, and this one makes sure that no cell
        // shows it as 0.312 or 0,312.
        EXPECT_EQ(html.find(std::string("color:black'>0") + separator + "312</TD>"), std::string::npos) << separator;
    }
    core::settings().decimalSeparator = saved;
}

// The annual awards: newest season first, each season in one colour, the
// status line naming every season as it is read.
TEST_F(HistoryTest, AnnualAwardsListTheNewestSeasonFirstInItsOwnColour) {
    // The older season is inserted first and award 2 comes before award 1 in season 2005's
    // expected order only if the sorting fails: the list must run by season downwards, then by
    // award upwards.
    exec("INSERT INTO Awards (PlayerID, AwardID, YearNumber, LeagueID, fValue) VALUES (5, 2, 2004, 1, 10), "
         "(9, 1, 2005, 1, 3), (5, 2, 2005, 1, 20), (7, 2, 2005, 1, 30)");
    std::vector<std::string> status;
    auto& hooks = core::lifecycleHooks();
    const auto kept = hooks.setStatusText;
    // The hook holds a reference to the local status list, so the former one is put back right
    // after the build, before that list goes out of scope.
    hooks.setStatusText = [&](const std::string& text, bool) { status.push_back(text); };
    auto doc = page("almanac.html");
    FirstSeasonAlmanac almanac(doc);
    almanac.buildAwardsList();
    hooks.setStatusText = kept;
    // Four awards give two messages: the status line changes once per season, not once per award.
    EXPECT_EQ(status, (std::vector<std::string>{"Loading awards for season 2005", "Loading awards for season 2004"}));
    std::vector<std::string> rows;
    // Only rows marked with AwardRow are collected, as award id, season and background colour, so
    // one comparison covers both the order and the colour of each season.
    for (const auto& tr : doc->getElementById("AwardsData")->getElementsByTagName("TR"))
        if (tr->attributeBool("AwardRow"))
            rows.push_back(tr->getAttribute("AwardID").value_or("") + " " +
                           tr->getElementsByTagName("TD").item(0)->innerText() + " " + tr->style().get("background-color"));
    EXPECT_EQ(rows, (std::vector<std::string>{"1 2005 rgb(239,239,231)", "2 2005 rgb(239,239,231)",
                                              "2 2005 rgb(239,239,231)", "2 2004 white"}));
}

// An add-in's item of the page's menu: the history sections and the title
// make way for it, its own panel is left as it stands.
TEST_F(HistoryTest, AnAddInsMenuItemClearsTheHistoryForIt) {
    auto doc = page("almanac.html");
    FirstSeasonAlmanac almanac(doc);
    almanac.buildPage();
    // The panel is shown beforehand, so the last check can tell whether the click hid it along
    // with the history sections.
    doc->getElementById("PremiumScreen")->style().set("display", "");
    doc->body()->insertAdjacentHTML("beforeend", "<span id=custom_11 StandardMenu=1 ExtensionItem=1></span>");
    almanac.onClick(doc->getElementById("custom_11"));
    EXPECT_EQ(textOf(*doc, "AlmanacTitle"), "");
    for (const char* id : {"CareerRecords", "MenuBarO", "SeasonRecords", "TeamRecords", "HallOfFame", "Awards",
                           "PChamps", "PostHistory", "HistoryStandings", "HistoryKVSN"})
        EXPECT_EQ(display(*doc, id), "none") << id;
    EXPECT_EQ(display(*doc, "PremiumScreen"), "");
}

// An issue as the viewer renders it off screen, with its own busy box.
class RenderedIssue : public records::INewsIssueView {
public:
    void init(const core::Date& date, bool latest, bool htmlOnly, bool hide) override {
        html_ = "<div id=KVBusyMsg></div><div id=BlueDiv>" + date.toIso() + "</div>";
        opened.push_back(date.toIso() + (latest ? " latest" : "") + (htmlOnly ? " html" : "") + (hide ? " hidden" : ""));
    }
    const std::string& IssueHTML() const override { return html_; }
    // Shared by all instances, because the almanac creates its own viewers through the factory and
    // the test never holds them. Each stretch of the test clears it before counting.
    static inline std::vector<std::string> opened;

private:
    std::string html_;
};

// The year in the news: every issue of the chosen season, oldest first, each
// with its link; the year selects feed it while it is the section shown.
TEST_F(HistoryTest, TheYearInTheNewsShowsEverySeasonsIssueWithItsLink) {
    exec("INSERT INTO SeasonResults (TeamID, YearNumber, Wins, Losses, Place) VALUES (1, 2004, 90, 72, 1), "
         "(1, 2005, 80, 82, 3)");
    // The June issue is inserted before the April one, so insertion order would fail the check for
    // oldest first. The 2004 issue must stay out of the 2005 page.
    exec("INSERT INTO KVSN (KVSNID, PublishDate) VALUES (4, '2005-06-12'), (3, '2005-04-10'), (7, '2004-09-01')");
    exec("UPDATE World SET YearsPlayed = 2");
    core::worldInfo().loadAssociationSettings(nullptr, false, 0);
    auto& views = records::viewTargets();
    const auto kept = views.newNewsIssueView;
    // The factory is shared too; the last line of the test puts the former one back.
    views.newNewsIssueView = [] { return std::make_shared<RenderedIssue>(); };
    RenderedIssue::opened.clear();
    auto doc = page("almanac.html");
    FirstSeasonAlmanac almanac(doc);
    almanac.buildPage();
    auto select = doc->getElementById("YearFilterP");
    ASSERT_TRUE(select);
    EXPECT_EQ(select->parentElement(), doc->getElementById("HistoryKVSN"));
    EXPECT_EQ(textOf(*doc, "kvsnData"), "") << "no issue before the menu asks";
    select->setValue("2005");
    doc->body()->insertAdjacentHTML("beforeend", "<span id=KVSNY></span>");
    // The year was set without a change event, so it is this click that reads the select and
    // fetches the issues.
    almanac.customItemClick(doc->getElementById("KVSNY"));
    EXPECT_EQ(textOf(*doc, "AlmanacTitle"), "The Year in KVSN - 2005");
    const std::string html = doc->getElementById("kvsnData")->innerHTML();
    EXPECT_LT(html.find("2005-04-10"), html.find("2005-06-12"));
    EXPECT_EQ(html.find("2004-09-01"), std::string::npos);
    EXPECT_NE(html.find(core::longDateText(*core::Date::fromIso("2005-04-10")) + " Issue</B>"),
              std::string::npos);
    EXPECT_FALSE(doc->getElementById("KVBusyMsg")) << "the page's busy box keeps its id";
    // The issue's BlueDiv appears under an id of its own, so it cannot clash with an element of
    // the almanac page.
    EXPECT_TRUE(doc->getElementById("BlueDivKVSN"));
    std::vector<std::string> links;
    for (const auto& el : doc->getElementById("kvsnData")->getElementsByTagName("SPAN"))
        if (el->id() == "ViewIssue") links.push_back(el->getAttribute("IssueLink").value_or("") + " " + el->innerText());
    EXPECT_EQ(links, (std::vector<std::string>{"issue_3 View this issue", "issue_4 View this issue"}));
    // Issues embedded in the page are rendered with the htmlOnly flag set; the link clicked
    // further down opens the viewer without it.
    EXPECT_EQ(RenderedIssue::opened, (std::vector<std::string>{"2005-04-10 html hidden", "2005-06-12 html hidden"}));
    // A change of year while the news is shown: that year's issues.
    select->setValue("2004");
    almanac.onChange(select);
    EXPECT_EQ(textOf(*doc, "AlmanacTitle"), "The Year in KVSN - 2004");
    EXPECT_NE(doc->getElementById("kvsnData")->innerHTML().find("issue_7"), std::string::npos);
    // A link opens the viewer on its issue, without its arrows.
    RenderedIssue::opened.clear();
    // Each issue's link has the same id, so the spans are walked through instead of looked up by
    // id. For 2004 that is one link.
    for (const auto& el : doc->getElementById("kvsnData")->getElementsByTagName("SPAN"))
        if (el->id() == "ViewIssue") almanac.onClick(el);
    EXPECT_EQ(RenderedIssue::opened, (std::vector<std::string>{"2004-09-01 hidden"}));
    // Another section: the year selects are the standings' again.
    doc->body()->insertAdjacentHTML("beforeend", "<span id=STANDINGSMNU></span>");
    // This click changes which section is shown, and the same select then has to rebuild the
    // standings instead of the news.
    almanac.customItemClick(doc->getElementById("STANDINGSMNU"));
    select->setValue("2005");
    almanac.onChange(select);
    EXPECT_EQ(textOf(*doc, "AlmanacTitle"), "Standings by Year");
    EXPECT_NE(textOf(*doc, "PostSeasonInfo").find("2005 Final Standings"), std::string::npos);
    views.newNewsIssueView = kept;
}

// The innings equal the games counted: 3 seasons of 162 plus 81 make 567. Plate appearances are
// 3.1 per game, rounded, so 567 gives 1757.7 and thus 1758, with a floor of 1. Up to five
// completed seasons the current one is added, which is how 5 and 162 reach 972. From the sixth on
// the figure stays at five seasons, 810 innings and 2511 appearances, whatever has been played
// since.
TEST(CareerQualifierTest, GrowsForFiveSeasonsThenStays) {
    struct Case {
        std::int32_t seasons, played, pa, innings;
    };
    for (const Case c : {Case{0, 0, 1, 0}, Case{0, 40, 124, 40}, Case{3, 81, 1758, 567}, Case{5, 162, 3013, 972},
                         Case{6, 100, 2511, 810}, Case{9, 0, 2511, 810}}) {
        const CareerQualifier q = careerQualifier(c.seasons, c.played, 162);
        EXPECT_EQ(q.plateAppearances, c.pa) << c.seasons << " " << c.played;
        EXPECT_EQ(q.innings, c.innings) << c.seasons << " " << c.played;
    }
}

}  // namespace
}  // namespace corvane::ui
