// The player window's page, headless, on a small association: the
// year-by-year tables and their totals, the clubs of a season, a link whose
// player is gone, and the trade commands that wait for the trade window.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "ui/framework/framework_state.h"
#include "ui/framework/message_service.h"
#include "ui/framework/msgbox.h"
#include "core/world_info.h"
#include "platform/dao/dao.h"
#include "platform/dao/tests/dao_test_support.h"
#include "ui/player/player_actions_asked.h"
#include "ui/player/player_history.h"
#include "platform/dom/document.h"
#include "records/formatting.h"
#include "season_end/awards.h"
#include "ui/framework/trade_openers.h"
#include "ui/player/player_views.h"
#include "ui/player/player_window.h"

namespace {

namespace fs = std::filesystem;
using namespace corvane;

// Fills the player window's page without a browser and checks the text that lands in its cells.
// Each test starts from an association file built in SetUp, changes rows by SQL where it needs to,
// then takes a page from show() and reads it by element id. Some tests leave the window aside and
// call the history views, the real-life table builder or the asked roster actions directly. The
// session, the world info, the trade openers and the message service are shared by the whole
// process, so what one test sets must be put back before the next.
class PlayerWindowTest : public ::testing::Test {
protected:
    // The order matters: the database is opened and its rows inserted before the world info, the
    // persistent recordsets and the settings are set up over it. Flags are stored as -1 for true
    // and 0 for false, as in HumanOwned and Retired.
    void SetUp() override {
        // The process id keeps test processes running at the same time in separate folders. Tests
        // within one process share the path, which works because they run one after another and
        // TearDown removes the folder.
        home_ = fs::temp_directory_path() / ("corvane-player-" + std::to_string(::getpid()));
        fs::create_directories(home_ / "html" / "images");
        corvane::core::process().programFolder = CORVANE_TEST_APP_DIR;
        corvane::core::process().homeFolder = home_.string();
        const fs::path file = home_ / "player.kva";
        // Each test works on a fresh copy of the program's template database, so its inserts never
        // reach data.dat. Overwriting also replaces a file left behind by a run that ended before
        // its TearDown.
        fs::copy_file(fs::path(corvane::core::process().programFolder) / "data.dat", file,
                      fs::copy_options::overwrite_existing);
        corvane::core::session().assocDb = dao::openDatabase(file.string());
        auto& db = *corvane::core::session().assocDb;
        db.Execute("INSERT INTO World (WorldName, State, NumLeagues, NumGames, NumDivisions, NumTeams, CurrentYear, "
                   "StartYear, RosterSize, MultiPlayer, Photos, Finances, Trades) VALUES ('Test League', 8, 1, 162, 1, "
                   "2, 2007, 2005, 50, 0, 0, 0, -1)");
        // Club 1 is the user's, matching humanTeamID below, and club 2 is not. TeamName and
        // NickName differ on purpose: the tables and sentences are expected to print "Bears", so a
        // mix-up with "Bears Nine" would show.
        db.Execute("INSERT INTO Team (TeamID, TeamName, NickName, HumanOwned, ScoutID) VALUES "
                   "(1, 'Anglers', 'Anglers Nine', -1, 1), (2, 'Bears', 'Bears Nine', 0, 2)");
        db.Execute("INSERT INTO Player (PlayerID, FirstName, LastName, PlayLevel, PrimaryPos, Age) VALUES "
                   "(1, 'Al', 'Hitter', 2, 6, 29), (2, 'Bo', 'Thrower', 2, 1, 30), (3, 'Cy', 'Other', 2, 4, 25)");
        db.Execute("INSERT INTO TeamPlayer (PlayerID, TeamID) VALUES (1, 1), (2, 1), (3, 2)");
        // Season 1 with both clubs (traded in June), season 2 with one.
        db.Execute("INSERT INTO PlayerAccum (PlayerID, YearNumber, PlayLevel, G, B_AB, R, B_Hits, B_2b, B_3B, B_HR, "
                   "RBI, B_BB, B_K, SB, CS, SAC, Assists, PO, E, B_OBP, B_Slug, B_Avg) VALUES "
                   "(1, 1, 2, 100, 400, 50, 120, 20, 3, 10, 60, 40, 80, 5, 2, 4, 300, 150, 10, 0.36, 0.45, 0.3), "
                   "(1, 2, 2, 90, 300, 40, 80, 15, 1, 8, 45, 30, 70, 3, 1, 2, 250, 120, 8, 0.33, 0.40, 0.267)");
        // YearNumber is a calendar year here, as it is in Transactions, Awards and
        // PostSeasonTotals, while in PlayerAccum it counts seasons from 1. With StartYear 2005,
        // PlayerAccum season 2 is 2005 + 2 - 1 = 2006, and the club names of a row are found by
        // matching the two.
        db.Execute("INSERT INTO PlayerTeamHistory (PlayerID, TeamID, YearNumber, MonthNumber, DayNumber) VALUES "
                   "(1, 2, 2005, 4, 1), (1, 1, 2005, 6, 15), (1, 1, 2006, 4, 1)");
        // None of the three counts of outs is a multiple of three, so each season ends in a part
        // inning. Adding the printed innings as decimals (10.2 + 20.2 + 5.1) would give 35.5,
        // which tells a wrong sum from the right one.
        db.Execute("INSERT INTO PlayerAccum (PlayerID, YearNumber, PlayLevel, G, P_Appearances, OutsPitched, P_Hits, "
                   "P_BB, ER, Wins, Losses) VALUES (2, 1, 2, 10, 10, 32, 10, 4, 5, 1, 1), "
                   "(2, 2, 2, 20, 20, 62, 20, 8, 9, 2, 2), (2, 3, 2, 5, 5, 16, 6, 2, 3, 0, 1)");
        corvane::core::createWorldInfo();
        corvane::core::openPersistentRecordsets();
        corvane::core::session().humanTeamID = 1;
        corvane::core::worldInfo().loadAssociationSettings(nullptr, false, 1);
    }
    // Undoes SetUp from the inside out: stored queries, kept queries and persistent recordsets are
    // let go before the database they were opened on, and the folder goes last, once the file is
    // closed. The trade openers are emptied too, because a test may have set one.
    void TearDown() override {
        ui::tradeOpeners() = {};
        corvane::core::closeStoredQueries();
        corvane::core::session().keptQueries.clear();
        corvane::core::session().keptQueriesFilled = false;
        corvane::core::closePersistentRecordsets();
        corvane::core::session().assocDb.reset();
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        fs::remove_all(home_, ec);
    }

    // The window's page for the player, filled as the browser would get it.
    std::shared_ptr<dom::Document> show(ui::frmPlayerData& w, std::int32_t playerID) {
        // showPlayer comes first because DocumentComplete fills the page for the player chosen
        // there. showModal is not called, so nothing waits for a user. Both hide flags are passed
        // as false, so a command found hidden was hidden by the window's own conditions. The
        // returned document is the one the window holds, and later calls such as showTab change it
        // in place.
        auto doc = dom::Document::loadFile(fs::path(corvane::core::process().programFolder) / "html" / "player.html");
        std::int32_t unused = 0;
        bool reuse = false;
        w.showPlayer(playerID, unused, 1, false, false, reuse);
        w.DocumentComplete(doc);
        return doc;
    }
    // Gives a row's visible text cell by cell, without markup, so that a whole row can be compared
    // with a list and a missing or extra cell fails as well.
    static std::vector<std::string> cells(const dom::NodePtr& row) {
        std::vector<std::string> out;
        for (const auto& c : row->cells()) out.push_back(c->innerText());
        return out;
    }

    fs::path home_;
};

TEST_F(PlayerWindowTest, YearByYearRowsTotalsAndClubsOfASeason) {
    ui::frmPlayerData w;
    auto doc = show(w, 1);
    const auto rows = doc->getElementById("HistoticalBatter")->rows();
    // Player 1 has three club history rows but only two seasons. The two rows of 2005 must fold
    // into one line, with the clubs in order of date: Bears from April, Anglers from June.
    ASSERT_EQ(rows.length(), 4u) << "header, two seasons, totals";
    EXPECT_EQ(cells(rows.item(1))[0], "2005 Bears,Anglers (Majors)") << "both clubs of the traded season";
    EXPECT_EQ(cells(rows.item(2))[0], "2006 Anglers (Majors)");
    // Rates are worked out again from the summed counts, not averaged over the seasons. Fielding
    // is (550 + 270) / (550 + 270 + 18) = .979. The 297 total bases are 200 hits + 35 doubles + 2
    // x 4 triples + 3 x 18 home runs, and the 6 in the on-base divisor is the SAC column, 4 + 2.
    const std::vector<std::string> totals = {"Major League Totals:", "190", "700", "90", "200", "35", "4", "18",
                                             "105", "70", "150", "8", "3", "550", "270", "18", ".979",
                                             // (200 + 70) / (700 + 70 + 6), 297 / 700, 200 / 700
                                             ".348", ".424", ".286"};
    EXPECT_EQ(cells(rows.item(3)), totals);
}

TEST_F(PlayerWindowTest, CurrentSeasonFieldingAndSeasonsWithoutGames) {
    auto& db = *corvane::core::session().assocDb;
    // Both players get the same figures, so the only thing that can make their passed-ball cells
    // differ is the position.
    db.Execute("UPDATE Player SET G = 120, Assists = 1312, PO = 210, B_DP = 95, E = 12, PB = 3, FPCT = 0.975, "
               "B_DP_Hit = 7 WHERE PlayerID IN (1, 3)");
    // Player 3 keeps his primary position 4 and gets catcher as his secondary one, which is enough
    // for the cell to show 3. Player 1 has position 6 and no catching, so the same stored 3
    // appears as dashes.
    db.Execute("UPDATE Player SET SecondaryPos = 2 WHERE PlayerID = 3");
    db.Execute("INSERT INTO PlayerAccum (PlayerID, YearNumber, PlayLevel, G) VALUES (3, 1, 2, 0)");
    struct Case {
        std::int32_t player;
        const char* passedBalls;
    };
    for (const Case& k : {Case{1, "---"}, Case{3, "3"}}) {
        ui::frmPlayerData w;
        auto doc = show(w, k.player);
        // A missing id comes back as a marker text, so the comparison fails with a readable
        // message where a null node would crash the test.
        auto text = [&](const char* id) {
            auto e = doc->getElementById(id);
            return e ? e->innerText() : std::string("(no cell)");
        };
        EXPECT_EQ(text("B_GIDP2"), "7") << k.player;
        EXPECT_EQ(text("B_AS2"), "1,312") << k.player;
        EXPECT_EQ(text("B_E2"), "12") << k.player;
        EXPECT_EQ(text("B_FPCT2"), ".975") << k.player;
        EXPECT_EQ(text("B_PB2"), k.passedBalls) << "passed balls are a catcher's, by either position";
    }
    // A season on the books without a game: the table stands with its header alone.
    ui::frmPlayerData w;
    auto doc = show(w, 3);
    EXPECT_EQ(doc->getElementById("HistBatDIV")->style().get("display"), "block");
    // The season with G = 0 adds neither a row of its own nor a totals row. Totals appear only
    // when at least one season was listed.
    EXPECT_EQ(doc->getElementById("HistoticalBatter")->rows().length(), 1u);
}

TEST_F(PlayerWindowTest, PitchingTotalsCountInningsFromOuts) {
    ui::frmPlayerData w;
    auto doc = show(w, 2);
    const auto rows = doc->getElementById("HistoticalPitcher")->rows();
    // The header, three seasons and the totals make five rows, so the totals are at index 4.
    ASSERT_EQ(rows.length(), 5u);
    const auto totals = cells(rows.item(4));
    // The digit after the point is a count of outs, not a decimal: 110 outs are 36 full innings
    // and 2 outs, hence 36.2.
    EXPECT_EQ(totals[5], "36.2") << "32 + 62 + 16 outs";
    // The earned run average uses the exact outs, 17 x 27 / 110 = 4.17, while the next figure
    // first rounds 110 / 3 = 36.67 to 37 innings: (36 + 14) / 37 = 1.35. Dividing by the exact
    // innings would give 1.36, so the two rates must not share one innings value.
    EXPECT_EQ(totals[15], "4.17") << "17 earned runs over 110 outs";
    EXPECT_EQ(totals[16], "1.35") << "50 hits and walks over 37 whole innings";
    EXPECT_EQ(cells(rows.item(1))[5], "10.2");
}

// A first season after its play-offs: the post-season is on the books, the
// regular season's line joins the year by year only at the rollover. The
// season played shows in its table from the end of the regular season on,
// and the window never says there are no seasons under a table.
TEST_F(PlayerWindowTest, TheSeasonPlayedShowsInTheYearByYearAfterTheRegularSeason) {
    auto& db = *corvane::core::session().assocDb;
    db.Execute("UPDATE Player SET G = 30, B_AB = 100, R = 12, B_Hits = 25, B_HR = 3, RBI = 14, B_BB = 9, B_Avg = 0.25, "
               "B_OBP = 0.31, B_Slug = 0.4, P_Appearances = 30, GS = 0, OutsPitched = 45, P_Hits = 12, P_BB = 5, "
               "ER = 6, Wins = 2, Losses = 1, P_Era = 3.6 WHERE PlayerID IN (3, 4)");
    db.Execute("INSERT INTO Player (PlayerID, FirstName, LastName, PlayLevel, PrimaryPos, Age, G, P_Appearances, "
               "OutsPitched, P_Hits, P_BB, ER, Wins, Losses, P_Era) VALUES (4, 'Di', 'Rookie', 2, 1, 22, 30, 30, 45, "
               "12, 5, 6, 2, 1, 3.6)");
    db.Execute("INSERT INTO TeamPlayer (PlayerID, TeamID) VALUES (4, 2)");
    // The club of the season played is looked up for 2007, the current year, so these rows are
    // what puts "Bears" into the expected line.
    db.Execute("INSERT INTO PlayerTeamHistory (PlayerID, TeamID, YearNumber, MonthNumber, DayNumber) VALUES "
               "(3, 2, 2007, 4, 1), (4, 2, 2007, 4, 1)");
    // Each player gets a post-season row and no PlayerAccum row. That separates the two sources:
    // the post-season table is there in each state, while a regular-season line can only come from
    // the Player row itself.
    db.Execute("INSERT INTO PostSeasonTotals (PlayerID, PlayLevel, YearNumber, G, B_AB, B_Hits, B_Avg, P_Appearances, "
               "OutsPitched, ER) VALUES (3, 2, 2007, 3, 10, 2, 0.2, 0, 0, 0), (4, 2, 2007, 2, 0, 0, 0, 2, 6, 1)");
    struct Case {
        std::int32_t state;
        bool seasonRow;
    };
    // State 8 stands for the season still being played, 10 and 99 for the time after its regular
    // part. The same data is shown in each state, so any difference in the page comes from the
    // state alone.
    for (const Case& k : {Case{8, false}, Case{10, true}, Case{99, true}}) {
        SCOPED_TRACE("state " + std::to_string(k.state));
        db.Execute("UPDATE World SET State = ?", {k.state});
        // The UPDATE goes straight to the table, past the world info set up in SetUp. Reopening it
        // makes the window see this round's state.
        corvane::core::worldInfo().reopen();
        ui::frmPlayerData hitter;
        auto doc = show(hitter, 3);
        const auto rows = doc->getElementById("HistoticalBatter")->rows();
        if (k.seasonRow) {
            ASSERT_EQ(rows.length(), 3u) << "header, the season played, totals";
            EXPECT_EQ(cells(rows.item(1))[0], "2007 Bears (Majors)");
            EXPECT_EQ(cells(rows.item(1))[1], "30");
            // Column 19 is the last one, the batting average: 25 hits in 100 at-bats give .250. It
            // proves that the totals include a season taken from the Player row.
            EXPECT_EQ(cells(rows.item(2))[19], ".250") << "the totals count it";
        } else {
            // At most one row, so a table with its header alone and a table with no rows both
            // pass. What must not appear is a season line.
            EXPECT_LE(rows.length(), 1u) << "during the season its line is on the season's tab";
        }
        EXPECT_EQ(doc->getElementById("HistBatDIVPost")->style().get("display"), "block");
        EXPECT_EQ(doc->getElementById("NoHistoryNote")->style().get("display"), "none");

        ui::frmPlayerData pitcher;
        doc = show(pitcher, 4);
        const auto pitching = doc->getElementById("HistoticalPitcher")->rows();
        if (k.seasonRow) {
            ASSERT_EQ(pitching.length(), 3u);
            // 45 outs are exactly 15 innings, and a full count is printed without a ".0".
            EXPECT_EQ(cells(pitching.item(1))[5], "15");
        } else {
            EXPECT_LE(pitching.length(), 1u);
        }
        EXPECT_EQ(doc->getElementById("HistPitchDIVPost")->style().get("display"), "");
        EXPECT_EQ(doc->getElementById("NoHistoryNote")->style().get("display"), "none");
    }
}

TEST_F(PlayerWindowTest, MilestonesShowTheShortDate) {
    // The date is stored as ISO text, and the expectation goes through formatShortDate, so the
    // test does not depend on how a short date looks.
    corvane::core::session().assocDb->Execute(
        "INSERT INTO Milestones (PlayerID, MilestoneID, DateAchieved, MilestoneValue) VALUES (1, 1, '2006-05-04', 100)");
    ui::frmPlayerData w;
    auto doc = show(w, 1);
    const auto rows = doc->getElementById("Milestones")->getElementsByTagName("TR");
    ASSERT_EQ(rows.length(), 1u);
    EXPECT_EQ(cells(rows.item(0))[0], corvane::records::formatShortDate(core::Date{2006, 5, 4}));
}

TEST_F(PlayerWindowTest, RetirementSentenceCountsTheSeasonsPlayedActive) {
    auto& db = *corvane::core::session().assocDb;
    // Player 4 has no TeamPlayer row. The club and the year in the sentence come from his type 2
    // transaction, through SourceTeamID 2 and YearNumber 2007.
    db.Execute("INSERT INTO Player (PlayerID, FirstName, LastName, PlayLevel, PrimaryPos, Age, Retired) VALUES "
               "(4, 'Dee', 'Veteran', 0, 6, 38, -1)");
    // Two seasons played, the third archived after he retired.
    db.Execute("INSERT INTO PlayerAccum (PlayerID, YearNumber, PlayLevel, G, Retired) VALUES (4, 1, 2, 100, 0), "
               "(4, 2, 2, 90, 0), (4, 3, 2, 0, -1)");
    db.Execute("INSERT INTO Transactions (Sequence, YearNumber, TransactionType, SourceTeamID, PlayerID) VALUES "
               "(1, 2007, 2, 2, 4)");
    ui::frmPlayerData w;
    auto doc = show(w, 4);
    // Three seasons are stored, but the third has Retired set and is not counted, which leaves "2
    // year".
    EXPECT_EQ(doc->getElementById("PlayerTeamName")->innerText(), "RETIRED From Bears in 2007 after a 2 year career.");
}

TEST_F(PlayerWindowTest, NoHistoryMessagesAndTheirTitles) {
    corvane::core::session().assocDb->Execute(
        "INSERT INTO Player (PlayerID, FirstName, LastName, PlayLevel, PrimaryPos, Age, Retired) VALUES "
        "(5, 'Ed', 'Gone', 0, 6, 40, -1), (6, 'Fy', 'Gone', 0, 1, 40, -1)");
    std::vector<std::pair<std::string, std::string>> shown;
    // Takes the place of the message box while it is in scope, so no dialog waits for an answer.
    // It writes into the list by reference, so the list is declared first and outlives it.
    corvane::ui::ScopedMsgBoxHandler record([&](const std::string& text, int, const std::string& title) {
        shown.emplace_back(text, title);
        return corvane::ui::vbOK;
    });
    ui::showStatsHistory(5);
    ui::showStatsHistory(6);
    ui::showRatingsHistory(5);
    const std::string stats = "No statistical history available for this player.";
    // Both retired players get the same text, but the title depends on the position: the position
    // player's box is titled "Baseball", the pitcher's carries the application title. The exact
    // pairs keep that difference from being lost.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {stats, "Baseball"},
        {stats, corvane::core::appTitle()},
        {"No ratings history available for this player -- he never made it to pro ball.", corvane::core::appTitle()}};
    EXPECT_EQ(shown, expected);
}

TEST_F(PlayerWindowTest, TransactionHistorySentences) {
    auto& db = *corvane::core::session().assocDb;
    // The retirement sentence counts only seasons with Retired at 0, as in the retirement test
    // above. Setting it on both rows gives the "2 Year Career" expected below.
    db.Execute("UPDATE PlayerAccum SET Retired = 0 WHERE PlayerID = 1");
    // For the trade, variable holds the id of the player who went the other way (3, Cy Other) and
    // variable2 the points added (5). For the expansion draft the round comes from RoundDrafted.
    db.Execute("INSERT INTO Transactions (Sequence, YearNumber, TransactionType, SourceTeamID, TargetTeamID, PlayerID, "
               "VariableDate, variable, variable2, RoundDrafted, AmmyRound) VALUES "
               "(1, 2006, 1, 2, 1, 1, '2006-05-04', 3, 5, 0, 0), (2, 2005, 11, 1, 0, 1, '2005-06-10', 3, 0, 0, -1), "
               "(3, 2006, 18, 1, 0, 1, '2006-03-01', 0, 0, 2, 0), (4, 2007, 2, 1, 0, 1, '2007-10-01', 0, 0, 0, 0)");
    ui::frmPlayerData w;
    auto doc = show(w, 1);
    // The transactions are read only after their tab has been opened. The window keeps a separate
    // built flag for them, apart from the filling of the page.
    w.showTab(5);
    const auto rows = doc->getElementById("TransactionHistory")->getElementsByTagName("TR");
    std::vector<std::vector<std::string>> got;
    for (std::size_t i = 0; i < rows.length(); ++i) {
        auto texts = cells(rows.item(i));
        for (auto& t : texts)
            for (std::size_t at; (at = t.find("\xc2\xa0")) != std::string::npos;) t.replace(at, 2, " ");
        // The sentences may hold no-break spaces, two bytes each in UTF-8. They become plain
        // spaces so that the expected texts stay readable. The search ends because each
        // replacement removes one match and adds none.
        got.push_back(texts);
    }
    // Rows run from the highest Sequence down to the lowest, not by date: the trade of May 2006
    // has Sequence 1 and so stands last, below the row of June 2005.
    const std::vector<std::vector<std::string>> expected = {
        {corvane::records::formatShortDate(core::Date{2007, 10, 1}), "Retired at the age of 29 after a 2 Year Career"},
        {corvane::records::formatShortDate(core::Date{2006, 3, 1}), "Signed in round 2 of the 2006 expansion draft."},
        {corvane::records::formatShortDate(core::Date{2005, 6, 10}), ""},
        {corvane::records::formatShortDate(core::Date{2006, 5, 4}), "Traded by Bears to Anglers for Cy Other (Also received 5 points."}};
    EXPECT_EQ(got, expected);
}

// A player without transactions gets the history's table, empty: no note.
TEST_F(PlayerWindowTest, NoTransactionsLeavesAnEmptyTable) {
    ui::frmPlayerData w;
    auto doc = show(w, 3);
    w.showTab(5);
    const auto history = doc->getElementById("TransactionHistory");
    // Stops the test on a missing node, since the checks below go through this pointer.
    ASSERT_TRUE(history);
    EXPECT_TRUE(doc->getElementById("TransactionTable"));
    EXPECT_EQ(history->getElementsByTagName("TR").length(), 0u);
    EXPECT_EQ(history->innerText(), "");
}

TEST_F(PlayerWindowTest, AwardsListLines) {
    // Inserted out of order on purpose. The list is expected with the later year first and, within
    // a year, by rising AwardID: 2, 8, 31, then 4 of 2005.
    corvane::core::session().assocDb->Execute(
        "INSERT INTO Awards (PlayerID, AwardID, YearNumber, fValue) VALUES (1, 8, 2006, 45), (1, 31, 2006, 1234567), "
        "(1, 2, 2006, 900), (1, 4, 2005, 0.3333)");
    ui::frmPlayerData w;
    auto doc = show(w, 1);
    const auto rows = doc->getElementById("Notables")->getElementsByTagName("TR");
    std::vector<std::vector<std::string>> got;
    for (std::size_t i = 0; i < rows.length(); ++i) {
        got.emplace_back();
        for (const auto& c : rows.item(i)->cells()) got.back().push_back(c->innerHTML());
    }
    season::CAwardsCalc names;
    // The award decides how its value is shown. Award 2 leaves out its 900, award 8 gives "(45)",
    // award 4 cuts 0.3333 to "(.333)" without the leading zero, and award 31 works its votes into
    // the sentence and has a single cell.
    const std::vector<std::vector<std::string>> expected = {
        {"2006 - Won the " + names.getAwardName(2), " "},
        {"2006 - Led the league - " + names.getAwardName(8), "(45)"},
        {"2006 - Elected to the All Star Team (Starter).  Received 1,234,567 votes."},
        {"2005 - Won the " + names.getAwardName(4), "(.333)"}};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(rows.item(0)->style().get("color"), "red");
    EXPECT_EQ(rows.item(2)->style().get("color"), "purple");
}

TEST_F(PlayerWindowTest, RealLifeTablesWithCareerTotals) {
    // Declared before the database, so the folder is removed only after the handle to the file
    // inside it has been released.
    dao::testing::TempDir dir;
    auto hist = dao::createDatabase(dir.file("hist.db"));
    hist->Execute("CREATE TABLE Teams (yearID LONG, teamID TEXT, name TEXT)");
    hist->Execute("INSERT INTO Teams VALUES (1987, 'BOS', 'Boston Red Sox'), (1988, 'BOS', 'Boston Red Sox')");
    hist->Execute("CREATE TABLE Pitching (playerID TEXT, yearID LONG, stint LONG, teamID TEXT, W LONG, L LONG, G LONG, "
                  "GS LONG, CG LONG, SHO LONG, SV LONG, IPouts LONG, H LONG, ER LONG, HR LONG, BB LONG, SO LONG, "
                  "ERA DOUBLE, R LONG)");
    // The 1989 stint's club has no season in the databank.
    hist->Execute("INSERT INTO Pitching VALUES ('arm01', 1987, 1, 'BOS', 10, 5, 30, 30, 4, 1, 0, 600, 180, 70, 15, 50, "
                  "150, 3.15, 80), ('arm01', 1988, 1, 'BOS', 2, 1, 10, 0, 0, 0, 3, 7, 4, 2, 0, 1, 3, 7.71, NULL), "
                  "('arm01', 1989, 1, 'XXX', 1, 1, 1, 1, 0, 0, 0, 3, 1, 1, 0, 0, 0, 9.0, 1)");
    hist->Execute("CREATE TABLE Batting (playerID TEXT, yearID LONG, stint LONG, teamID TEXT, G LONG, AB LONG, R LONG, "
                  "H LONG, [2B] LONG, [3B] LONG, HR LONG, RBI LONG, BB LONG, SO LONG, SB LONG, CS LONG, SH LONG)");
    hist->Execute("INSERT INTO Batting VALUES ('bat01', 1987, 1, 'BOS', 2, 4, 1, 1, 1, 0, 0, 1, 0, 1, 0, 0, 0), "
                  "('bat01', 1988, 1, 'BOS', 1, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 1)");
    // Builds the table for one player and wraps it in a div, so the returned markup can be parsed
    // and found by id. No window is involved, as the builder takes the databank directly.
    auto table = [&](const char* id, bool pitcher) {
        auto doc = dom::Document::parse("<div id=T>" + ui::buildHistoricalStatsTable(*hist, id, pitcher) + "</div>");
        std::vector<std::vector<std::string>> rows;
        for (const auto& tr : doc->getElementById("T")->getElementsByTagName("TR")) rows.push_back(cells(tr));
        return rows;
    };
    const auto pitching = table("arm01", true);
    // The 1989 stint is left out of the rows and of the career line too: games come to 30 + 10 =
    // 40, not 41.
    ASSERT_EQ(pitching.size(), 4u) << "header, two seasons, career";
    EXPECT_EQ(pitching[0].size(), 18u);
    // The last rate uses the exact innings here, unlike the association's own table: (4 + 1) x 3 /
    // 7 = 2.14, where 2 whole innings would give 2.50.
    EXPECT_EQ(pitching[2], (std::vector<std::string>{"1988", "Boston Red Sox", "10", "0", "0", "0", "2.1", "4", "0",
                                                      "2", "0", "1", "3", "2", "1", "3", "7.71", "2.14"}));
    // One cell shorter than the header, because the label stands in place of both year and club.
    // 607 outs print as 202.1, and 72 x 27 / 607 gives 3.20.
    EXPECT_EQ(pitching[3], (std::vector<std::string>{"Career Totals:", "40", "30", "4", "1", "202.1", "184", "80", "72",
                                                      "15", "51", "153", "12", "6", "3", "3.20", "1.16"}));
    const auto batting = table("bat01", false);
    ASSERT_EQ(batting.size(), 4u);
    EXPECT_EQ(batting[1], (std::vector<std::string>{"1987", "Boston Red Sox", "2", "4", "1", "1", "1", "0", "0", "1",
                                                     "0", "1", "0", "0", ".250", ".500", ".250"}));
    EXPECT_EQ(batting[2].back(), "1.000");
    EXPECT_EQ(batting[2][batting[2].size() - 2], "4.000") << "one home run in one at-bat";
    // Again computed from sums: on base (2 + 1) / (5 + 1 + 1) = .429 with the sacrifice hit in the
    // divisor, slugging 6 bases / 5 = 1.200, average 2 / 5 = .400.
    EXPECT_EQ(batting[3], (std::vector<std::string>{"Career Totals:", "3", "5", "2", "2", "1", "0", "1", "2", "1", "1",
                                                     "0", "0", ".429", "1.200", ".400"}));
}

TEST_F(PlayerWindowTest, MinorLeagueHistoryUpToThisSeason) {
    // 2008 lies ahead of the league's 2007.
    for (const char* season : {"(2, 2006, 2, 1, 45, 0.5)", "(2, 2008, 2, -2, 7, 1)"})
        corvane::core::session().assocDb->Execute(
            std::string("INSERT INTO MinorStats (PlayerID, YearNumber, TeamID, Level, P_OutsPitched, P_ERA) VALUES ") +
            season);
    ui::frmPlayerData w;
    const auto doc = show(w, 2);
    EXPECT_NE(doc->getElementById("MinorHistory")->innerText().find("Historical Minor League Pitching Stats"),
              std::string::npos);
    const auto rows = doc->getElementById("MinorHistoryTable")->rows();
    ASSERT_EQ(rows.length(), 2u) << "the header and 2006";
    const auto row = cells(rows.item(1));
    EXPECT_EQ(row[0], "2006");
    // 45 outs give 15 innings. The earned run average below keeps its leading zero, "0.50", unlike
    // the batting rates.
    EXPECT_EQ(row[3], "15");
    EXPECT_EQ(row.back(), "0.50");
}

TEST_F(PlayerWindowTest, AlmanacAndPrintCommands) {
    auto messages = std::make_shared<ui::CHeadlessCommon>();
    const auto before = corvane::ui::framework().messageService;
    // The service is process-wide and TearDown does not reset it, so the test keeps the old one
    // and puts it back itself.
    corvane::ui::framework().messageService = messages;
    ui::frmPlayerData w;
    auto doc = show(w, 1);
    for (const char* id : {"PrintCard", "ViewAlmanac"}) {
        dom::Event click;
        click.type = "click";
        click.srcElement = doc->getElementById(id);
        ASSERT_TRUE(click.srcElement) << id;
        w.onClick(click);
    }
    corvane::ui::framework().messageService = before;
    // Printing must not leave the picture command hidden on the page the user returns to.
    EXPECT_EQ(doc->getElementById("ChangePic")->style().get("display"), "") << "back after the print";
    // Two clicks but one message: it comes from the almanac, and printing the card shows none.
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->shown()[0].prompt, "No browsable almanac pages exist for this player.");
}

TEST_F(PlayerWindowTest, ALinkWhosePlayerIsGoneSaysSoAndOffersNothing) {
    ui::frmPlayerData w;
    std::shared_ptr<dom::Document> doc;
    ASSERT_NO_THROW(doc = show(w, 999));
    ASSERT_TRUE(doc->getElementById("MissingPlayer"));
    EXPECT_EQ(doc->getElementById("MissingPlayer")->innerText(), "This player is no longer part of the association.");
    // The notice replaces the player's page, commands included, so there is no button left that
    // could act on an id without a player.
    EXPECT_FALSE(doc->getElementById("demote"));
    EXPECT_FALSE(doc->getElementById("HistoticalBatter"));
}

TEST_F(PlayerWindowTest, TradeCommandsOnlyWhileTheTradeWindowIsThere) {
    {
        ui::frmPlayerData w;
        auto doc = show(w, 3);
        EXPECT_EQ(doc->getElementById("tradeForPlayer")->style().get("display"), "none");
    }
    // The opener only has to be set for the command to appear. Its result plays no part in that,
    // so a stub returning false will do.
    ui::tradeOpeners().openTradeWindow = [](long, long) { return false; };
    ui::frmPlayerData w;
    auto doc = show(w, 3);
    EXPECT_EQ(doc->getElementById("tradeForPlayer")->style().get("display"), "") << "another club's player";
    ui::frmPlayerData mine;
    auto own = show(mine, 1);
    EXPECT_EQ(own->getElementById("tradeForPlayer")->style().get("display"), "none");
    EXPECT_EQ(own->getElementById("demote")->style().get("display"), "") << "the user's major leaguer";
}

// The page asks before a roster action and the action runs only on the
// user's Yes; a refusal is shown and nothing is asked.
TEST_F(PlayerWindowTest, ARosterActionIsAskedFirstAndARefusalAsksNothing) {
    auto messages = std::make_shared<ui::CHeadlessCommon>();
    const auto before = corvane::ui::framework().messageService;
    corvane::ui::framework().messageService = messages;
    // Reads the level from the database itself, so the check sees what was stored and not a value
    // held by some object.
    const auto level = [] {
        auto rs = corvane::core::assocDatabase().OpenRecordset("SELECT PlayLevel FROM Player WHERE PlayerID = 1");
        return rs->getValue(0).toLong();
    };
    // One answer is scripted for each question expected. The last call gets none, because a
    // refusal is a plain notice.
    messages->scriptAnswer(core::kConfirmNo);
    EXPECT_FALSE(ui::sendDownToMinorsAsked(1, 1));
    EXPECT_EQ(level(), 2) << "declined: nothing changes";
    messages->scriptAnswer(core::kConfirmNo);
    EXPECT_FALSE(ui::addToShortListAsked(1, 1));
    // The declined question added nothing, so the player is put on the short list directly to
    // bring about the refusal. Both calls return false, and only the recorded question flag tells
    // a "No" from a refusal.
    corvane::core::assocDatabase().Execute("INSERT INTO ShortList (PlayerID, TeamID) VALUES (1, 1)");
    EXPECT_FALSE(ui::addToShortListAsked(1, 1));
    corvane::ui::framework().messageService = before;
    ASSERT_EQ(messages->shown().size(), 3u);
    EXPECT_EQ(messages->shown()[0].prompt, "Are you sure you want to send Al Hitter down to the Triple A level?");
    EXPECT_TRUE(messages->shown()[1].question);
    EXPECT_FALSE(messages->shown()[2].question);
    EXPECT_EQ(messages->shown()[2].prompt, "This player is already on your short list.");
}

}  // namespace
