// Status lines, statistic lines, the news ticker and the division place
// texts on the fixture association.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/assoc_cache.h"
#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/world_info.h"
#include "records/formatting.h"
#include "records/linkable_names.h"
#include "records/news_ticker.h"
#include "records/place_texts.h"
#include "records/tests/records_fixture.h"
#include "records/stat_lines.h"
#include "records/status_texts.h"

namespace {

using namespace corvane::core;
using namespace corvane::records;

// Fixture for these tests: it adds fixed session, settings and locale values on top of
// RecordsTest, and the helpers for world values, standings and the expected player links.
class TextLinesTest : public corvane::test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // A fatal failure in the base set-up only returns from that function, so without this
        // check the lines below would run on a half-built fixture.
        if (HasFatalFailure()) return;
        // The same number appears as ScoutID=3 in tag(); change both together or the link
        // comparisons fail.
        corvane::core::session().userScoutID = 3;
        corvane::core::settings().moneyUnitWord = "points";
        corvane::core::settings().maxYearDeal = 5;
        setMoneyLocale(MoneyLocale{",", "$", false});
        createAssocCache();
    }
    // The locale and the date hook outlive a test object, so they are given back here. The ticker
    // test installs its hook and relies on this to remove it.
    void TearDown() override {
        setMoneyLocale(std::nullopt);
        lifecycleHooks().getCurrentDate = nullptr;
        RecordsTest::TearDown();
    }
    // Writes through the world-info object that world::state() and its neighbours read, so the
    // next text built sees the value.
    static void setWorld(int field, const corvane::Variant& v) { worldInfo().WorldInfoData(field, v); }
    // The standings the division tests read: North 60-40, 58-39, 0-0; South
    // 10-5, 14-9, 40-31, 0-0; runs scored 10 per team id.
    void setStandings() {
        // Each row is team id, wins, losses. The id also yields the division (1 to 3 go to
        // division 1, the rest to 2) and the runs, so the Gulls (7) have 70 and the Drakes (4)
        // have 40.
        const int records[][3] = {{1, 60, 40}, {2, 58, 39}, {3, 0, 0}, {4, 10, 5}, {5, 14, 9}, {6, 40, 31}, {7, 0, 0}};
        for (const auto& r : records) {
            exec("UPDATE Team SET Wins = ?, Losses = ?, RunsFrom = ?, DivisionID = ? WHERE TeamID = ?",
                 {r[1], r[2], 10 * r[0], r[0] <= 3 ? 1 : 2, r[0]});
        }
    }
    // Opening markup of a player link, compared character for character: the repeated attribute
    // and the double space belong to it. Extra style follows the cursor declaration, and the
    // caller adds the name and the closing tag.
    static std::string tag(int player, int team, const std::string& style = "") {
        return "<SPAN class=PlayerLink QZMouseOver=1  style='cursor:hand;" + style +
               "' QZMouseOver=1 QZUnderLineOver=1 PlayerLink=1 PlayerID=" + std::to_string(player) +
               " TeamID=" + std::to_string(team) + " ScoutID=3>";
    }
};

TEST_F(TextLinesTest, RosterStatusOfMajorLeaguePitchers) {
    // Depth supplies the number for starters and relievers, so role 2 at depth 3 reads "#3
    // Reliever" or "R(3)". The closer also has a depth, but his text leaves it out.
    exec("INSERT INTO PitchingStaffRoles (TeamID, PlayerID, PlayLevel, Role, Depth) VALUES "
         "(1, 1, 2, 1, 1), (1, 2, 2, 2, 3), (1, 3, 2, 3, 1), (1, 4, 2, 1, 2)");
    struct Case {
        int player;
        const char *longForm, *shortForm;
    } cases[] = {
        {1, "#1 Starter: Majors", "S(1)"},
        {2, "#3 Reliever: Majors", "R(3)"},
        {3, "Closer: Majors", "Clo"},
        {4, "On Disabled List", "On Disabled List"},  // disabled, although he holds a role
    };
    for (const auto& c : cases) {
        EXPECT_EQ(buildRosterStatusText(c.player, false), c.longForm) << c.player;
        EXPECT_EQ(buildRosterStatusText(c.player, true), c.shortForm) << c.player;
    }
    // Depths 100 and 0 both lose the "#n" in the long form, and the space that followed it stays
    // in front. The short form still prints the depth, hence "S(0)".
    exec("UPDATE PitchingStaffRoles SET Depth = 100 WHERE PlayerID = 1");
    EXPECT_EQ(buildRosterStatusText(1, false), " Starter: Majors");
    exec("UPDATE PitchingStaffRoles SET Depth = 0, Role = 1 WHERE PlayerID = 2");
    EXPECT_EQ(buildRosterStatusText(2, false), " Starter: Majors");
    EXPECT_EQ(buildRosterStatusText(2, true), "S(0)");
    // A role outside the known ones and a missing staff row both end in an empty text, not an
    // error.
    exec("UPDATE PitchingStaffRoles SET Role = 7 WHERE PlayerID = 2");
    EXPECT_EQ(buildRosterStatusText(2, false), "");
    exec("DELETE FROM PitchingStaffRoles WHERE PlayerID = 2");
    EXPECT_EQ(buildRosterStatusText(2, false), "");
}

TEST_F(TextLinesTest, RosterStatusOfPositionPlayersAndMinorLeaguers) {
    // Without a lineup row a position player counts as a utility player. The short form drops only
    // the word "Majors", so the colon and space remain.
    EXPECT_EQ(buildRosterStatusText(7, false), "Utility Player: Majors");
    EXPECT_EQ(buildRosterStatusText(7, true), "Utility Player: ");
    // The flag stays set for the rest of the test; the lineup check on player 7 further down
    // depends on it.
    exec("UPDATE Player SET Disabled = -1 WHERE PlayerID = 7");
    EXPECT_EQ(buildRosterStatusText(7, false), "On Disabled List");

    exec("INSERT INTO LineUp (LineUpID, TeamID, LineUpName, Type, PlayLevel) VALUES (1, 1, 'vs RHP', 2, 2), "
         "(2, 1, 'vs LHP', 1, 2)");
    // Player 5 stands in both lineups, player 7 only in the first. Batting place 1 is worded
    // "Leadoff" and others get an ordinal; fielding position 10 is defPos_DH.
    exec("INSERT INTO LineupPlayer (LineupID, PlayerID, BattingPos, FieldingPos) VALUES (1, 5, 1, 2), (2, 5, 4, 10), "
         "(1, 7, 9, 9)");
    // The two searches accept the lineups in either order, and the length check then rules out any
    // further text. "C " is padded to two characters, which explains the double space before the
    // bar.
    const std::string status = buildRosterStatusText(5, false);
    EXPECT_EQ(status.rfind("Majors: ", 0), 0u) << status;
    EXPECT_NE(status.find("vs RHP Bats Leadoff and plays C  | "), std::string::npos) << status;
    EXPECT_NE(status.find("vs LHP Bats 4th and plays DH | "), std::string::npos) << status;
    EXPECT_EQ(status.size(), std::string("Majors: vs RHP Bats Leadoff and plays C  | vs LHP Bats 4th and plays DH | ").size());
    EXPECT_EQ(buildRosterStatusText(5, true).rfind(": vs ", 0), 0u);
    EXPECT_EQ(buildRosterStatusText(7, false), "Majors: vs RHP Bats 9th and plays RF | ")
        << "a disabled player in a lineup gets the lineup text";

    // Below the majors: the level and the club's affiliate.
    exec("UPDATE Team SET TripleA = 'Anglers <AAA>', SingleA = '' WHERE TeamID = 1");
    EXPECT_EQ(buildRosterStatusText(6, false), "Playing in AAA Anglers <AAA>") << "plain text, not markup";
    EXPECT_EQ(buildRosterStatusText(6, true), "Playing in AAA Anglers <AAA>");
    exec("UPDATE Player SET PlayLevel = -3 WHERE PlayerID = 6");
    EXPECT_EQ(buildRosterStatusText(6, false), "Playing in A");
    // Level 0 has no name, so only the lead-in is left.
    exec("UPDATE Player SET PlayLevel = 0 WHERE PlayerID = 9");
    EXPECT_EQ(buildRosterStatusText(9, false), "Playing in ");
    // A player without a club yields an empty text, while an id without a Player row throws.
    EXPECT_EQ(buildRosterStatusText(8, false), "") << "no club";
    EXPECT_THROW(buildRosterStatusText(999, false), corvane::Error);
}

TEST_F(TextLinesTest, PitcherLines) {
    // ER and OutsPitched are chosen to disagree with P_Era: 40 earned runs over 300 outs make 40 *
    // 27 / 300 = 3.60, whereas the stored 3.456 rounds to 3.46. The two results below thus show
    // which source each function uses.
    exec("UPDATE Player SET Wins = 12, Losses = 5, Saves = 2, Holds = 4, ER = 40, OutsPitched = 300, P_Era = 3.456, "
         "Throws = 1 WHERE PlayerID = 1");
    exec("UPDATE Player SET Wins = 3, Losses = 0, P_Era = 0.95, Throws = 2 WHERE PlayerID = 2");
    std::string era;
    // The returned text has a closing parenthesis but no opening one, and the ERA comes back
    // through the second argument.
    EXPECT_EQ(getPitcherDecisionText(1, era, "W"), "12-5)");
    EXPECT_EQ(era, "3.60");
    EXPECT_EQ(getPitcherDecisionText(1, era, "S"), "2)");
    EXPECT_EQ(getPitcherDecisionText(1, era, "H"), "4)");
    EXPECT_EQ(getPitcherDecisionText(1, era, "s"), "12-5)") << "the code is compared exactly";
    EXPECT_EQ(getPitcherDecisionText(2, era, "L"), "3-0)");
    // Player 2 was given a stored P_Era of 0.95 but no earned runs or outs here, so the calculated
    // ERA is 0.00.
    EXPECT_EQ(era, "0.00");
    EXPECT_THROW(getPitcherDecisionText(999, era, "W"), corvane::Error);

    EXPECT_EQ(buildPitcherRecordText(1, false), "(12-5) 3.46");
    // The asterisk after the link belongs to Throws = 1; player 2, with Throws = 2, has none.
    EXPECT_EQ(buildPitcherRecordText(1, true), tag(1, 1) + "Al Ace</SPAN>* (12-5) 3.46");
    EXPECT_EQ(buildPitcherRecordText(2, true), tag(2, 1) + "Bo Spot</SPAN> (3-0) 0.95");
}

TEST_F(TextLinesTest, BatterLinesAndPositions) {
    // An average below one loses its leading zero (0.3 becomes ".300"), while a full 1 keeps its
    // digit as "1.000".
    exec("UPDATE Player SET B_Avg = 0.3, B_HR = 0, RBI = 2 WHERE PlayerID = 7");
    exec("UPDATE Player SET B_Avg = 1, B_HR = 1, RBI = NULL WHERE PlayerID = 6");
    EXPECT_EQ(buildBatterStatLine(7, 0, true, true), ".300 0 HR 2 RBI (In the Regular Season)");
    EXPECT_EQ(buildBatterStatLine(7, 0, true, false), ".300 0 HR 2 RBI");
    // The compact form drops the words and, although the last flag is set, the season phrase too.
    // Non-breaking spaces separate the figures, two after the average and one after the home runs.
    EXPECT_EQ(buildBatterStatLine(7, 2, false, true), ".300&nbsp;&nbsp;0&nbsp;2");
    EXPECT_EQ(buildBatterStatLine(6, 0, true, false), "1.000 1 HR 0 RBI") << "a minor leaguer's row, empty as 0";

    // Position names fill two characters, so "P " and "C " keep a space that "CF" and "1B" do not
    // need. A secondary position follows after a slash.
    EXPECT_EQ(getPositionAgeText(1), " (28 yr old P )");
    exec("UPDATE Player SET SecondaryPos = 8 WHERE PlayerID = 1");
    EXPECT_EQ(getPositionAgeText(1), " (28 yr old P /CF)");
    EXPECT_EQ(getPositionAgeText(5), " (27 yr old C )");
    EXPECT_EQ(getPositionAgeText(11), " (25 yr old 1B)");
    // An unknown id gives an empty text here, unlike the roster and pitcher texts, which throw.
    EXPECT_EQ(getPositionAgeText(999), "");
}

TEST_F(TextLinesTest, SummaryDuringTheSeason) {
    exec("UPDATE Player SET B_Avg = 0.2857, B_HR = 11, RBI = 40 WHERE PlayerID = 7");
    exec("UPDATE Player SET Wins = 12, Losses = 5, P_Era = 1234.5 WHERE PlayerID = 1");
    // For a major leaguer the flag decides whether the level label is added; 0.2857 rounds to
    // .286.
    EXPECT_EQ(buildPlayerSummaryHTML(7, false), ".286&nbsp;&nbsp;11&nbsp;40");
    EXPECT_EQ(buildPlayerSummaryHTML(7, true), ".286&nbsp;&nbsp;11&nbsp;40 (Majors)");
    EXPECT_EQ(buildPlayerSummaryHTML(1, false), "12-5&nbsp;&nbsp;1,234.50");

    // A minor leaguer: this year's line at his level, always labelled.
    EXPECT_EQ(buildPlayerSummaryHTML(6, false), "") << "no line for the current year yet";
    // The AA row has more plate appearances (300 against 120), but during the season the player's
    // present level decides, so the AAA row is used. The 2004 row must not count either.
    exec("INSERT INTO MinorStats (PlayerID, YearNumber, TeamID, Level, B_PA, B_AVG, B_HR, B_RBI) VALUES "
         "(6, 2005, 1, 1, 120, 0.25, 3, 10), (6, 2005, 1, -2, 300, 0.31, 8, 40), (6, 2004, 1, 1, 500, 0.2, 1, 1)");
    EXPECT_EQ(buildPlayerSummaryHTML(6, false), ".250&nbsp;&nbsp;3&nbsp;10 (AAA)");
    // Primary position 1 selects the pitching line, so this player shows wins, losses and ERA from
    // MinorStats.
    exec("INSERT INTO Player (PlayerID, FirstName, LastName, PrimaryPos, PlayLevel) VALUES (30, 'Mo', 'Minor', 1, -2)");
    exec("INSERT INTO MinorStats (PlayerID, YearNumber, TeamID, Level, P_Wins, P_Losses, P_ERA) VALUES "
         "(30, 2005, 1, -2, 7, 2, 2.5)");
    EXPECT_EQ(buildPlayerSummaryHTML(30, true), "7-2&nbsp;&nbsp;2.50 (AA)");
}

TEST_F(TextLinesTest, SummaryInTheOffSeason) {
    setWorld(corvane::core::winState, 4);
    EXPECT_EQ(buildPlayerSummaryHTML(8, false), "") << "an amateur without a season line";
    // PlayerAccum numbers the seasons 1, 2 and so on, while MinorStats holds calendar years. The
    // label comes from the season line's own level 2, although the player himself is in the
    // minors.
    exec("INSERT INTO PlayerAccum (PlayerID, YearNumber, PlayLevel, PrimaryPos, B_Avg, B_HR, RBI) VALUES "
         "(6, 1, 1, 6, 0.2, 1, 2), (6, 2, 2, 6, 0.275, 9, 33)");
    EXPECT_EQ(buildPlayerSummaryHTML(6, true), ".275&nbsp;&nbsp;9&nbsp;33 (Majors)") << "his latest season line";

    // Free agency: the season just completed is season current year - start year.
    setWorld(corvane::core::winState, 5);
    // With a current year of 2005 the completed season becomes 2005 - 2004 = 1. The update goes
    // straight to the table, so the settings are loaded again before the next text is built.
    exec("UPDATE World SET StartYear = 2004");
    worldInfo().loadAssociationSettings(nullptr, false, 0);
    // In season 1 his PlayerAccum line is at level 1, so the minor-league rows of 2004 are
    // compared: 300 plate appearances at AA beat 120 at AAA. The 900 belong to 2003 and are
    // ignored.
    exec("INSERT INTO MinorStats (PlayerID, YearNumber, TeamID, Level, B_PA, B_AVG, B_HR, B_RBI) VALUES "
         "(6, 2004, 1, 1, 120, 0.25, 3, 10), (6, 2004, 1, -2, 300, 0.31, 8, 40), (6, 2003, 1, -3, 900, 0.1, 0, 0)");
    EXPECT_EQ(buildPlayerSummaryHTML(6, false), ".310&nbsp;&nbsp;8&nbsp;40 (AA)")
        << "no major-league line in season 1: the level where he batted most";
    // Once season 1 counts as a major-league season the minor rows no longer matter. The figures
    // shown are those of season 2, his latest line.
    exec("UPDATE PlayerAccum SET PlayLevel = 2 WHERE PlayerID = 6 AND YearNumber = 1");
    EXPECT_EQ(buildPlayerSummaryHTML(6, false), ".275&nbsp;&nbsp;9&nbsp;33");
    // Pitchers are compared by outs instead of plate appearances: 90 at level -3 beat 30 at level
    // 1.
    exec("INSERT INTO MinorStats (PlayerID, YearNumber, TeamID, Level, P_OutsPitched, P_Wins, P_Losses, P_ERA) VALUES "
         "(2, 2004, 1, 1, 30, 1, 1, 4.5), (2, 2004, 1, -3, 90, 5, 0, 1.2)");
    exec("UPDATE Player SET PlayLevel = 1 WHERE PlayerID = 2");
    EXPECT_EQ(buildPlayerSummaryHTML(2, true), "5-0&nbsp;&nbsp;1.20 (A)") << "the level with more outs pitched";
}

TEST_F(TextLinesTest, NewsTickerOfTheLatestDay) {
    lifecycleHooks().getCurrentDate = [] { return corvane::core::Date{2005, 6, 12}; };
    EXPECT_EQ(buildNewsTicker(), "") << "no completed game";
    // The ticker prints these season totals from the Player rows, so Bo Spot shows (3-4) whether
    // he won or lost the game in question.
    exec("UPDATE Player SET Wins = 12, Losses = 5 WHERE PlayerID = 1");
    exec("UPDATE Player SET Wins = 3, Losses = 4 WHERE PlayerID = 2");
    exec("UPDATE Player SET Saves = 9 WHERE PlayerID = 3");
    // The latest day with a completed game is June 11. Game 1 is a day too early and game 5, on
    // the 12th, is not completed, so games 2 to 4 remain; they are listed with the highest id
    // first.
    exec("INSERT INTO Games (GamesID, HomeTeamID, VisTeamID, GameMonth, GameDay, Completed, HomeScore, VisScore, "
         "WinningPitcher, LosingPitcher, SavePitcher) VALUES "
         "(1, 1, 2, 6, 10, -1, 1, 0, 1, 2, 0), "
         "(2, 6, 5, 6, 11, -1, 2, 6, 2, 1, 0), "
         "(3, 3, 4, 6, 11, -1, 4, 4, 999, 2, 0), "
         "(4, 1, 2, 6, 11, -1, 5, 3, 1, 2, 3), "
         "(5, 1, 2, 6, 12, 0, 0, 0, 0, 0, 0)");
    // A NULL save pitcher must leave out the SV part just as the 0 in game 3 does.
    exec("UPDATE Games SET SavePitcher = NULL WHERE GamesID = 2");
    const std::string bold = "font-size:9pt;text-decoration:none;font-weight:bold";
    const std::string normal = "font-size:9pt;text-decoration:none;font-weight:normal";
    const std::string pitcherStyle = "font-size:9pt;text-decoration:none;";
    const std::string nbsp5 = "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;";
    const auto team = [](int id, const std::string& style) {
        return "<SPAN style='cursor:hand;" + style + "' TeamLink=1 TeamID=" + std::to_string(id) + ">";
    };
    // The winner comes first and in bold, whether at home (game 4) or visiting (game 2). The
    // player links carry the player's own team, hence TeamID 1 even in games the Anglers did not
    // play.
    const std::string game4 = team(1, bold) + "Anglers</SPAN> 5&nbsp;&nbsp;" + team(2, normal) +
                              "Bears</SPAN> 3&nbsp;&nbsp;&nbsp;&nbsp;W - " + tag(1, 1, pitcherStyle) +
                              "Al Ace</SPAN> (12-5)&nbsp;&nbsp;L - " + tag(2, 1, pitcherStyle) +
                              "Bo Spot</SPAN> (3-4)&nbsp;&nbsp;SV - " + tag(3, 1, pitcherStyle) + "Cy Closer</SPAN> (9)" +
                              nbsp5;
    // A tie lists the visitors first, in bold; no winner found, no save.
    const std::string game3 = team(4, bold) + "Drakes</SPAN> 4&nbsp;&nbsp;" + team(3, normal) +
                              "Comets</SPAN> 4&nbsp;&nbsp;&nbsp;&nbsp;L - " + tag(2, 1, pitcherStyle) +
                              "Bo Spot</SPAN> (3-4)" + nbsp5;
    const std::string game2 = team(5, bold) + "Eagles</SPAN> 6&nbsp;&nbsp;" + team(6, normal) +
                              "Foxes</SPAN> 2&nbsp;&nbsp;&nbsp;&nbsp;W - " + tag(2, 1, pitcherStyle) +
                              "Bo Spot</SPAN> (3-4)&nbsp;&nbsp;L - " + tag(1, 1, pitcherStyle) + "Al Ace</SPAN> (12-5)" +
                              nbsp5;
    // The heading carries the current date from the hook, June 12, not the day of the games.
    EXPECT_EQ(buildNewsTicker(), "... KVSN Network ticker...." + formatShortDate({2005, 6, 12}) +
                                     "&nbsp;&nbsp;&nbsp;&nbsp;" + game4 + game3 + game2);
}

TEST_F(TextLinesTest, DivisionStandingNumbers) {
    setStandings();
    struct Case {
        int team, place;
        double gamesBehind;
        // Games behind is half the gap between the leader's and the team's wins minus losses. Team
        // 2 has 19 against 20, giving 0.5. In the South percentage puts the Drakes first with +5,
        // so the Foxes with +9 get (5 - 9) / 2 = -2.
        int winPct;
    } cases[] = {
        {1, 1, 99, 600},  // the leader keeps the caller's games behind
        {2, 2, 0.5, 598}, {3, 3, 10, 0},
        {4, 1, 99, 667},  {5, 2, 0, 609},  // the same difference as the leader: "0"
        {6, 3, -2, 563},                   // a better difference at a lower percentage: "-2.0"
        {7, 4, 2.5, 0},                    // no game played
    };
    for (const auto& c : cases) {
        std::int32_t place = -1, pct = -1;
        // The starting 99 reveals whether the function wrote the value; a leader must leave it
        // alone.
        double behind = 99;
        getDivisionStanding(c.team, place, behind, pct);
        EXPECT_EQ(place, c.place) << c.team;
        EXPECT_DOUBLE_EQ(behind, c.gamesBehind) << c.team;
        EXPECT_EQ(pct, c.winPct) << c.team;
    }
    // Winning percentages round their halves to the even neighbour.
    struct Pct {
        // 1 of 16 is 62.5 thousandths and goes down to 62; 3 of 16 is 187.5 and goes up to 188.
        // Sixteenths are exact in binary, so these are true halves.
        int wins, losses, pct;
    } pcts[] = {{1, 15, 62}, {3, 13, 188}, {0, 5, 0}};
    for (const auto& p : pcts) {
        exec("UPDATE Team SET Wins = ?, Losses = ? WHERE TeamID = 7", {p.wins, p.losses});
        std::int32_t place = 0, pct = -1;
        double behind = 0;
        getDivisionStanding(7, place, behind, pct);
        EXPECT_EQ(pct, p.pct) << p.wins << "-" << p.losses;
    }
    // Equal percentages: more runs scored first (Gulls 70, Drakes 40).
    exec("UPDATE Team SET Wins = 10, Losses = 5 WHERE TeamID = 7");
    std::int32_t place = 0, pct = 0;
    double behind = 0;
    getDivisionStanding(4, place, behind, pct);
    EXPECT_EQ(place, 2);
    EXPECT_DOUBLE_EQ(behind, 0);
    EXPECT_THROW(getDivisionStanding(99, place, behind, pct), corvane::Error);
}

TEST_F(TextLinesTest, DivisionPlaceTexts) {
    setStandings();
    std::string division, place, record;
    getDivisionPlaceText(1, division, place, record);
    EXPECT_EQ(division, "North");
    EXPECT_EQ(place, "1st");
    EXPECT_EQ(record, "(60-40)");
    getDivisionPlaceText(4, division, place, record);
    EXPECT_EQ(division, "South");
    // getDivisionStanding puts the same team first, because it ranks by percentage; the two
    // functions can disagree on one set of standings.
    EXPECT_EQ(place, "3rd") << "by wins alone: Foxes 40, Eagles 14, Drakes 10";
    EXPECT_EQ(record, "(10-5)");
    getDivisionPlaceText(7, division, place, record);
    EXPECT_EQ(place, "4th");
    exec("UPDATE Team SET Wins = 85, Losses = 77 WHERE TeamID = 6");
    getDivisionPlaceText(6, division, place, record);
    EXPECT_EQ(record, "(85-77)");

    // Equal wins: consecutive places in the database's order.
    exec("UPDATE Team SET Wins = 14 WHERE TeamID = 4");
    // A set is used because either team may come first. Two different entries also prove that tied
    // teams do not share a place.
    std::set<std::string> tied;
    for (int t : {4, 5}) {
        getDivisionPlaceText(t, division, place, record);
        tied.insert(place);
    }
    EXPECT_EQ(tied, (std::set<std::string>{"2nd", "3rd"}));

    // Places past ten keep the suffix of their last digit only for 1 to 3.
    exec("INSERT INTO Division (LeagueID, DivisionID, DivisionName) VALUES (1, 3, 'Big & Tall')");
    // Wins fall from 200 by one per team, so there are no ties and team 100 + i must take place i
    // + 1.
    for (int i = 0; i < 23; ++i) {
        exec("INSERT INTO Team (TeamID, TeamName, LeagueID, DivisionID, Wins, Losses) VALUES (?, ?, 1, 3, ?, 0)",
             {100 + i, "T" + std::to_string(i), 200 - i});
    }
    const char* expected[] = {"1st",  "2nd",  "3rd",  "4th",  "5th",  "6th",  "7th",  "8th",
                              "9th",  "10th", "11th", "12th", "13th", "14th", "15th", "16th",
                              "17th", "18th", "19th", "20th", "21th", "22th", "23th"};
    for (int i = 0; i < 23; ++i) {
        getDivisionPlaceText(100 + i, division, place, record);
        EXPECT_EQ(place, expected[i]);
    }
    // The name left by the last call comes back with its ampersand unescaped.
    EXPECT_EQ(division, "Big & Tall");
    EXPECT_THROW(getDivisionPlaceText(999, division, place, record), corvane::Error);
}

}  // namespace
