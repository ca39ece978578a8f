/*
 * Checks the spans, link attributes and trade sentences as exact strings, so that even a changed
 * space fails a test. The fixture seeds the database, session and cache, and the tests then
 * compare the built text with literals or with a helper that assembles the expected player tag.
 * Further tests write rows between two look-ups, to tell text served from the cache apart from
 * text built again. The order of statements matters there: a look-up has to fill the cache before
 * a write can show whether the kept entry survives.
 */
#include "records/linkable_names.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/assoc_cache.h"
#include "core/app_context.h"
#include "records/html_escape.h"
#include "records/lookups.h"
#include "records/tests/records_fixture.h"
#include "records/tests/text_test_support.h"

namespace {

using corvane::records::buildLinkablePlayerName;
using corvane::records::buildLinkableTeamName;

// Expected ids in the tests come from the rows and session values set here: ScoutID=3 is the
// user's scout, player 20 belongs to team 2, and team 3 carries a name with markup in it.
class LinkableNamesTest : public corvane::test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the statements below would run on a half-built fixture.
        if (HasFatalFailure()) return;
        // A scout id of 0 is completed from this value, which is why most expected tags end in
        // ScoutID=3. A test that needs the team's scout sets it back to 0.
        corvane::core::session().userScoutID = 3;
        corvane::core::settings().moneyUnitWord = "points";
        // cache() dereferences the session's pointer, so the cache has to be created before a test
        // asks for a key.
        corvane::core::createAssocCache();
        // A player whose names carry markup characters, on team 2.
        exec("INSERT INTO Player (PlayerID, FirstName, LastName, NickName, PrimaryPos, PlayLevel) "
             "VALUES (20, 'O''Neil <Jr>', 'Smith & Sons', '<b>Big</b>', 7, 2)");
        exec("INSERT INTO TeamPlayer (PlayerID, TeamID) VALUES (20, 2)");
        exec("UPDATE Team SET TeamName = 'Rock & <Roll>' WHERE TeamID = 3");
    }
    corvane::core::CAssocCache& cache() { return *corvane::core::session().assocCache; }

    // Builds the expected opening tag only; the caller appends the name and "</SPAN>". The default
    // extra ends in a space and the style part begins with one, so an untitled tag has two spaces
    // before style, while a titled one, whose extra has no trailing space, has one.
    static std::string tag(int player, int team, int scout, const std::string& style = "",
                           const std::string& extra = "QZMouseOver=1 ") {
        return "<SPAN class=PlayerLink " + extra + " style='cursor:hand;" + style +
               "' QZMouseOver=1 QZUnderLineOver=1 PlayerLink=1 PlayerID=" + std::to_string(player) +
               " TeamID=" + std::to_string(team) + " ScoutID=" + std::to_string(scout) + ">";
    }
};

// The first expectations are spelled out in full instead of using tag(), so a mistake in the
// helper cannot hide a changed format.
TEST_F(LinkableNamesTest, GoldenSpans) {
    EXPECT_EQ(buildLinkablePlayerName(1, "", false, false, false, 0, false),
              "<SPAN class=PlayerLink QZMouseOver=1  style='cursor:hand;' QZMouseOver=1 QZUnderLineOver=1 "
              "PlayerLink=1 PlayerID=1 TeamID=1 ScoutID=3>Al Ace</SPAN>");
    EXPECT_EQ(buildLinkableTeamName(1, ""), "<SPAN style='cursor:hand;' TeamLink=1 TeamID=1>Anglers</SPAN>");
    EXPECT_EQ(buildLinkableTeamName(1, "color:red"),
              "<SPAN style='cursor:hand;color:red' TeamLink=1 TeamID=1>Anglers</SPAN>");
    // The style goes into both the player's span and the team's span in the suffix, and
    // initialOnly shortens "Al" to "A.".
    EXPECT_EQ(buildLinkablePlayerName(1, "font-size:9pt;", true, false, true, 0, false),
              tag(1, 1, 3, "font-size:9pt;") +
                  "A. Ace</SPAN>, <SPAN style='cursor:hand;font-size:9pt;' TeamLink=1 TeamID=1>Anglers</SPAN>");
    EXPECT_EQ(buildLinkablePlayerName(1, "", false, false, true, 0, true), tag(1, 1, 3) + "Ace</SPAN>")
        << "last name only: no team suffix";
    EXPECT_EQ(buildLinkablePlayerName(1, "", false, false, false, 0, false, "Rookie's <best>"),
              tag(1, 1, 3, "", "QZMouseOver=1 Title='Rookie&#39;s &lt;best&gt;'") + "Al Ace</SPAN>");
    EXPECT_EQ(buildLinkablePlayerName(999, "", false, false, true, 0, false), "");
    EXPECT_EQ(buildLinkableTeamName(999, ""), "");
    // The key ends in the id and the style, here empty. Since no entry is kept for an unknown
    // team, a team added later under that id can still be found.
    EXPECT_FALSE(cache().exists("buildLinkableTeamName_999_")) << "a missing team is not cached";
}

TEST_F(LinkableNamesTest, NamesFromDataAreEscaped) {
    // The quotes around the nickname are added by the builder and stay plain, while the apostrophe
    // and angle brackets from the database come out as entities.
    EXPECT_EQ(buildLinkablePlayerName(20, "", false, true, true, 0, false),
              tag(20, 2, 3) +
                  "O&#39;Neil &lt;Jr&gt; \"&lt;b&gt;Big&lt;/b&gt;\" Smith &amp; Sons</SPAN>, "
                  "<SPAN style='cursor:hand;' TeamLink=1 TeamID=2>Bears</SPAN>");
    EXPECT_EQ(buildLinkablePlayerName(20, "", true, false, false, 0, false), tag(20, 2, 3) + "O. Smith &amp; Sons</SPAN>");
    EXPECT_EQ(buildLinkableTeamName(3, ""), "<SPAN style='cursor:hand;' TeamLink=1 TeamID=3>Rock &amp; &lt;Roll&gt;</SPAN>");
    // An empty nickname adds nothing, even when asked for.
    EXPECT_EQ(buildLinkablePlayerName(1, "", false, true, false, 0, false), tag(1, 1, 3) + "Al Ace</SPAN>");
}

// A stored headline keeps the stories' bold and italic marks; a name in it
// shows as written.
TEST(HeadlineHtml, KeepsTheStoriesMarksAndEscapesTheRest) {
    // Each pair is a stored headline and its shown form. "<BR>" guards against matching on the
    // first letter: it starts like "<B>" but must be escaped, as must a script or image tag.
    const std::pair<const char*, const char*> cases[] = {
        {"Time Machine - The Year: <B>1999</B> (East)", "Time Machine - The Year: <B>1999</B> (East)"},
        {"KVSN goes <i>inside</i>", "KVSN goes <i>inside</i>"},
        {"<Rock> & Roll saved!", "&lt;Rock&gt; &amp; Roll saved!"},
        {"<script>x</script> make a deal!", "&lt;script&gt;x&lt;/script&gt; make a deal!"},
        {"O'Neil's <B>streak</B> ends", "O&#39;Neil&#39;s <B>streak</B> ends"},
        {"<BR><IMG src=x>", "&lt;BR&gt;&lt;IMG src=x&gt;"},
    };
    for (const auto& [stored, shown] : cases) EXPECT_EQ(corvane::records::headlineHtml(stored), shown) << stored;
}

TEST_F(LinkableNamesTest, TeamSuffixForFreeAgentsRetiredPlayersAndPastSeasons) {
    // Written before the first look-up in this test, so the retired note comes from a fresh build
    // and not from refreshing a kept span.
    exec("UPDATE Player SET Retired = -1 WHERE PlayerID = 12");
    exec("INSERT INTO PlayerTeamHistory (PlayerID, TeamID, YearNumber) VALUES (5, 3, 2004)");
    const std::string freeAgent = "<SPAN style='color:black'>&nbsp;(Free Agent)</SPAN>";
    const std::string retired = "<SPAN style='color:black'>&nbsp;(Retired)</SPAN>";
    EXPECT_EQ(buildLinkablePlayerName(8, "", false, false, true, 0, false), tag(8, 0, 3) + "Hal Free</SPAN>" + freeAgent);
    EXPECT_EQ(buildLinkablePlayerName(12, "", false, false, true, 0, false),
              tag(12, 0, 3) + "Lou Twelve</SPAN>" + retired);
    EXPECT_EQ(buildLinkablePlayerName(12, "", false, false, true, 0, true), tag(12, 0, 3) + "Twelve</SPAN>");
    // The current year by number is the current season.
    EXPECT_EQ(buildLinkablePlayerName(5, "", false, false, true, kYear, false),
              buildLinkablePlayerName(5, "", false, false, true, 0, false));
    // For a past year the team comes from PlayerTeamHistory: the 2004 row gives team 3, in the
    // link as well as in the suffix.
    EXPECT_EQ(buildLinkablePlayerName(5, "", false, false, true, 2004, false),
              tag(5, 3, 3) +
                  "Ed Catcher</SPAN>, <SPAN style='cursor:hand;' TeamLink=1 TeamID=3>Rock &amp; &lt;Roll&gt;</SPAN>");
    // There is no history row for 2003, so the link gets TeamID=0 and the suffix falls back to the
    // Free Agent note, whatever club he has now.
    EXPECT_EQ(buildLinkablePlayerName(5, "", false, false, true, 2003, false),
              tag(5, 0, 3) + "Ed Catcher</SPAN>" + freeAgent);
    // A past year without the suffix still links his team of that year.
    EXPECT_EQ(buildLinkablePlayerName(5, "", false, false, false, 2004, false), tag(5, 3, 3) + "Ed Catcher</SPAN>");
}

TEST_F(LinkableNamesTest, PlainSpansAreCachedStyledOnesRebuilt) {
    const std::string plain = buildLinkablePlayerName(1, "", false, false, false, 0, false);
    // The key lists the arguments in order: id 1, the empty style (hence the double underscore),
    // the three flags, year 0 and lastNameOnly. The title has no place in it, so a titled span
    // kept under this key would be handed to plain calls.
    const std::string key = "buildLinkablePlayerName_1__False_False_False_0_False";
    ASSERT_TRUE(cache().exists(key));
    EXPECT_EQ(cache().getValue(key).toText(), plain);
    EXPECT_TRUE(cache().exists("buildLinkablePlayerName_1__True_False_True_2004_False") == false);

    EXPECT_EQ(buildLinkablePlayerName(1, "", false, false, false, 0, false), plain) << "served from the cache";
    const std::string styled = buildLinkablePlayerName(1, "color:red", false, false, false, 0, false);
    EXPECT_EQ(styled.find(plain), std::string::npos) << "a style always rebuilds";
    EXPECT_NE(buildLinkablePlayerName(1, "", false, false, false, 0, false, "tip").find("Al Ace"), std::string::npos);
    EXPECT_FALSE(cache().exists("buildLinkablePlayerName_1_color:red_False_False_False_0_False"));

    // Team spans are cached per style.
    buildLinkableTeamName(2, "x:y");
    EXPECT_TRUE(cache().exists("buildLinkableTeamName_2_x:y"));
    // A team rename does not drop the team's kept spans. The "x:y" span built above still says
    // Bears, while the empty style, not asked for before in this test, is read from the database
    // and says Bruins.
    exec("UPDATE Team SET TeamName = 'Bruins' WHERE TeamID = 2");
    EXPECT_NE(buildLinkableTeamName(2, "x:y").find("Bears"), std::string::npos);
    EXPECT_NE(buildLinkableTeamName(2, "").find("Bruins"), std::string::npos);
}

TEST_F(LinkableNamesTest, LinkAttributesLookUpTeamAndScout) {
    EXPECT_EQ(corvane::records::playerLinkAttributes(5, 2, 4), " QZMouseOver=1 QZUnderLineOver=1 PlayerLink=1 PlayerID=5 TeamID=2 ScoutID=4");
    // Both 0: the player's team, then the user's scout.
    EXPECT_EQ(corvane::records::playerLinkAttributes(7, 0, 0), " QZMouseOver=1 QZUnderLineOver=1 PlayerLink=1 PlayerID=7 TeamID=2 ScoutID=3");
    EXPECT_TRUE(cache().exists("teamAndScoutLookUp_Team_7_0"));
    // The scout's key ends in 2, the team just found for player 7, so the team has to be resolved
    // before the scout.
    EXPECT_TRUE(cache().exists("teamAndScoutLookUp_Scout_7_2"));
    // Without a user's scout: the team's own (team 2's scout is 2).
    corvane::core::session().userScoutID = 0;
    // Player 9 has nothing kept yet. Player 7 would not do here, as his scout was already looked
    // up and kept while the user's scout was 3.
    std::int32_t team = 0, scout = 0;
    corvane::records::lookUpTeamAndScout(9, team, scout);
    EXPECT_EQ(team, 2);
    EXPECT_EQ(scout, 2);
    // Only one of them 0: nothing is looked up.
    EXPECT_EQ(corvane::records::playerLinkAttributes(9, 0, 6), " QZMouseOver=1 QZUnderLineOver=1 PlayerLink=1 PlayerID=9 TeamID=0 ScoutID=6");
    // A free agent with no scout anywhere stays 0 and is not cached.
    team = 0;
    // Only ids of 0 are replaced, and both variables still hold 2 from player 9, so they must be
    // cleared before the next call.
    scout = 0;
    corvane::records::lookUpTeamAndScout(8, team, scout);
    EXPECT_EQ(team, 0);
    EXPECT_EQ(scout, 0);
    EXPECT_FALSE(cache().exists("teamAndScoutLookUp_Team_8_0"));
    EXPECT_FALSE(cache().exists("teamAndScoutLookUp_Scout_8_0"));
}

// A player's club is kept with his spans until a club row is written: then
// a player who moved links his new club (a trade, a signing), a released
// one none.
TEST_F(LinkableNamesTest, APlayerWhoMovedClubsLinksHisNewClub) {
    const auto plain = [] { return buildLinkablePlayerName(7, "", false, false, false, 0, false); };
    EXPECT_EQ(plain(), tag(7, 2, 3) + "Gus Bench</SPAN>");
    // A write to a column that no span shows comes first, so the rename after it must be noticed
    // even when the row has just been changed for another reason.
    exec("UPDATE Player SET Age = 40 WHERE PlayerID = 7");
    exec("UPDATE Player SET LastName = 'Renamed' WHERE PlayerID = 7");
    EXPECT_EQ(plain(), tag(7, 2, 3) + "Gus Renamed</SPAN>");
    exec("UPDATE TeamPlayer SET TeamID = 3 WHERE PlayerID = 7");
    EXPECT_EQ(plain(), tag(7, 3, 3) + "Gus Renamed</SPAN>");
    // The attributes use the separately cached team look-up, so this shows that the move reaches
    // that entry too and not only the finished span.
    EXPECT_EQ(corvane::records::playerLinkAttributes(7, 0, 0),
              " QZMouseOver=1 QZUnderLineOver=1 PlayerLink=1 PlayerID=7 TeamID=3 ScoutID=3");
    exec("DELETE FROM TeamPlayer WHERE PlayerID = 7");
    EXPECT_EQ(plain(), tag(7, 0, 3) + "Gus Renamed</SPAN>");
}

// Kept spans and names follow a rename and a retirement by any writer; the
// player editor's forget takes that player's alone (1, not 10 or 11).
TEST_F(LinkableNamesTest, KeptNamesFollowARenameAndARetirement) {
    // The two forms differ in showTeam and so have separate cache keys; a rename or retirement has
    // to reach both.
    const auto withTeam = [](int id) { return buildLinkablePlayerName(id, "", false, false, true, 0, false); };
    const auto plain = [](int id) { return buildLinkablePlayerName(id, "", false, false, false, 0, false); };
    // The opening part stays the same before and after the retirement, because he has no team
    // either way. Only the suffix may change.
    const std::string hal = tag(8, 0, 3) + "Hal Free</SPAN>";
    EXPECT_EQ(withTeam(8), hal + "<SPAN style='color:black'>&nbsp;(Free Agent)</SPAN>");
    exec("UPDATE Player SET Retired = -1 WHERE PlayerID = 8");
    EXPECT_EQ(withTeam(8), hal + "<SPAN style='color:black'>&nbsp;(Retired)</SPAN>");

    for (int id : {1, 10, 11}) plain(id);
    // The nickname is written too, but the expected "Jon Tenth" leaves it out, since these calls
    // do not ask for it.
    exec("UPDATE Player SET FirstName = 'Jon', NickName = 'Tens' WHERE PlayerID = 10");
    EXPECT_EQ(plain(10), tag(10, 2, 3) + "Jon Tenth</SPAN>");
    EXPECT_EQ(corvane::records::player_getPlayerNameByID(10), "Jon Tenth");

    const std::string kept11 = "buildLinkablePlayerName_11__False_False_False_0_False";
    const std::string kept10 = "buildLinkablePlayerName_10__False_False_False_0_False";
    // Puts player 11's plain name in the cache, so that the last check has an entry that could be
    // lost. Player 10's span was kept again by the look-up after his rename.
    corvane::records::player_getPlayerNameByID(11);
    // The ids are chosen because "..._1" is also the beginning of the keys for 10 and 11; matching
    // without the underscore after the id would drop their entries as well.
    corvane::records::forgetPlayerNames(1);
    EXPECT_FALSE(cache().exists("buildLinkablePlayerName_1__False_False_False_0_False"));
    EXPECT_TRUE(cache().exists(kept10));
    EXPECT_TRUE(cache().exists(kept11));
    EXPECT_TRUE(cache().exists("player_getPlayerNameByID_11"));
}

TEST_F(LinkableNamesTest, LinkTagsAsWritten) {
    // Stops after "ScoutID=" so that each check can append the scout it expects: 0 where nothing
    // is looked up, 3 from the session, or 5 as passed in.
    const std::string ids = " QZMouseOver=1 QZUnderLineOver=1 PlayerLink=1 PlayerID=7 TeamID=2 ScoutID=";
    // The attributes alone look up only when both ids are 0; the tag also when one is.
    EXPECT_EQ(corvane::records::playerLinkAttributes(7, 2, 0), ids + "0");
    // Empty parts leave their separators behind: the empty extra gives two spaces after SPAN, and
    // the missing underline and empty style give ";;".
    EXPECT_EQ(corvane::records::playerLinkTag(7, 2, 0, "", false, ""), "<SPAN  style='cursor:hand;;'" + ids + "3>");
    EXPECT_EQ(corvane::records::playerLinkTag(7, 0, 0, "id=x", true, "color:red"),
              "<SPAN id=x style='cursor:hand;text-decoration:Underline;color:red'" + ids + "3>");
    EXPECT_EQ(corvane::records::styledPlayerLinkTag(7, "color:red", 0, 0), "<SPAN style='cursor:hand;color:red'" + ids + "3>");
    EXPECT_EQ(corvane::records::styledPlayerLinkTag(7, "", 2, 5), "<SPAN style='cursor:hand;'" + ids + "5>");
}

TEST_F(LinkableNamesTest, TradeSentenceInTheTeamForm) {
    const corvane::core::Date day{2005, 6, 1};
    const std::string source = "<SPAN style='color:green'TeamLink=1 QZMouseOver=1 QZUnderlineOver=1  TeamID=1>Anglers</SPAN>";
    const std::string traded = "<SPAN style='font-weight:normal;color:green'>&nbsp;Traded&nbsp;</SPAN>";
    const std::string target = "<SPAN TeamLink=1 QZMouseOver=1 QZUnderlineOver=1  TeamID=3>Rock &amp; &lt;Roll&gt;</SPAN>";
    // Player 20's link says TeamID=2, his club in TeamPlayer, although the trade names team 3 as
    // the partner. The whole sentence is compared, spacing included.
    const std::string sentence = source + traded + tag(5, 1, 3) + "Ed Catcher</SPAN></SPAN> to " + target + " for " +
                                 tag(20, 2, 3) + "O&#39;Neil &lt;Jr&gt; Smith &amp; Sons</SPAN></SPAN>";
    EXPECT_EQ(corvane::records::buildTradeText(day, 1, 5, 3, 20, 0, nullptr, false, false, "green"), sentence);

    corvane::test::FakeRow row;
    // With dateCell the row gets two cells, the date first and the sentence second; without it the
    // sentence is cell 0, as the second row below shows.
    EXPECT_EQ(corvane::records::buildTradeText(day, 1, 5, 3, 20, -500, &row, false, true, "green"), sentence)
        << "the returned text never carries the cash note";
    // An ASSERT, because the lines after it index the cells and would read past the end if one
    // were missing.
    ASSERT_EQ(row.cells.size(), 2u);
    EXPECT_EQ(row.cells[0]->style["fontWeight"], "bold");
    EXPECT_NE(row.cells[0]->text.find("2005"), std::string::npos);
    EXPECT_EQ(row.cells[1]->style["color"], "green");
    EXPECT_EQ(row.cells[1]->html, sentence + " (Also paid -500 points.");

    // A fresh row is needed because cells are appended; reusing the first one would leave its two
    // cells in front.
    corvane::test::FakeRow received;
    corvane::records::buildTradeText(day, 1, 5, 3, 20, 250, &received, false, false, "green");
    ASSERT_EQ(received.cells.size(), 1u) << "no date cell";
    EXPECT_EQ(received.cells[0]->html, sentence + " (Also received 250 points.");

    // A missing target team is the caller's error; a missing other player an empty name.
    EXPECT_THROW(corvane::records::buildTradeText(day, 1, 5, 99, 20, 0, nullptr, false, false, "green"), corvane::Error);
    // Id 999 matches no player, so nothing stands between " for " and the closing tag, and the
    // call still returns a sentence.
    EXPECT_NE(corvane::records::buildTradeText(day, 1, 5, 3, 999, 0, nullptr, false, false, "green")
                  .find(" for </SPAN>"),
              std::string::npos);
}

TEST_F(LinkableNamesTest, TradeSentenceInThePlayerForm) {
    corvane::test::FakeRow row;
    // The player form delivers its text only through the cell. The traded player 5 is not named in
    // it, and the positive cash of 100 gives the "received" note.
    EXPECT_EQ(corvane::records::buildTradeText({2005, 6, 1}, 1, 5, 3, 20, 100, &row, true, false, "green"), "");
    ASSERT_EQ(row.cells.size(), 1u);
    // The "green" passed in has no effect in this form: the cell and the spans use blue.
    EXPECT_EQ(row.cells[0]->style["color"], "blue");
    EXPECT_EQ(row.cells[0]->html,
              "<SPAN style='font-weight:normal;color:blue'>Traded&nbsp;</SPAN>by <SPAN style='color:blue' TeamID=1>"
              "Anglers</SPAN> to <SPAN  TeamID=3>Rock &amp; &lt;Roll&gt;</SPAN> for " +
                  tag(20, 2, 3) + "O&#39;Neil &lt;Jr&gt; Smith &amp; Sons</SPAN></SPAN> (Also received 100 points.");
    // Without a row the player form would have nowhere to put its text, so it throws, whereas the
    // team form accepts a null row and returns the sentence.
    EXPECT_THROW(corvane::records::buildTradeText({2005, 6, 1}, 1, 5, 3, 20, 0, nullptr, true, false, "green"),
                 corvane::Error);
}

}  // namespace
