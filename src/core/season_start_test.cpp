/*
 * Plays a season reset against a seeded 2006 season and reads the tables back to see what was
 * cleared, kept or moved. The fixture seeds the rows before the association is opened, and each
 * test then calls the reset, the rollover or the statistics reset by itself and checks its effects
 * through SQL. Season lines kept apart from the player rows go only in resetStatistics, so the
 * full reset test calls that first. The last test needs no database: it hooks the preparation
 * steps and compares the order of their calls.
 */
#include "core/season_start.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/tests/lifecycle_test_support.h"
#include "core/login_state.h"
#include "core/progress_info.h"
#include "platform/dao/dao.h"

namespace {

using corvane::Variant;

// The seed holds for each kind of data a row that must go, and for several also one that must
// stay, so a delete that is too wide fails as surely as one that is too narrow.
class SeasonResetTest : public corvane::test::LifecycleTest {
protected:
    // The base rows come first because the updates here address games, players and teams by ids
    // that the base seed has already inserted.
    void seed(dao::Database& db) override {
        LifecycleTest::seed(db);
        db.Execute("UPDATE World SET AnnouncedChamps = True");
        // The season: first game 1 April, partly played, ending with a
        // play-off game on 28 October.
        db.Execute("UPDATE Games SET GameDay = 1 WHERE GamesID = 1");
        // Game 14 carries the highest id, so the injury healing takes its date as the end of last
        // season. It is also the one game whose type is not 0, so the reset deletes it, but only
        // after healing has read it. Deleted earlier, game 13 on 20 October would count as the
        // last one and the off-season would be 163 days instead of 155.
        db.Execute("INSERT INTO Games (GamesID, HomeTeamID, VisTeamID, GameMonth, GameDay, GameType) VALUES "
                   "(13, 3, 4, 10, 20, 0), (14, 1, 3, 10, 28, 4)");
        db.Execute("UPDATE Games SET Completed = True, HomeScore = 5, VisScore = 3, InningsPlayed = 9, "
                   "WinningPitcher = 1, RunsHome = 5, HomeStarter = 2 WHERE GamesID <= 6 OR GamesID = 14");
        // The rotation turn is reset to 1, not to 0 like the other figures, so it starts from a
        // value that is neither.
        db.Execute("UPDATE Team SET Wins = 3, Losses = 3, RunsFrom = 20, CurrentPitchingRotationTurn = 4");
        // Sets these figures for every player, so that one row missed by the clearing statements
        // shows up in the counts.
        db.Execute("UPDATE Player SET Wins = 2, B_HR = 7, B_AB = 40, G = 6, Disabled = True");
        // Injuries: 200 and 100 days left.
        db.Execute("UPDATE Player SET InjurySeverity = 200, InjuryID = 7 WHERE PlayerID = 1");
        // 100 days is less than the off-season of 155, so the subtraction goes below zero and
        // tests the clamp; the 200 of player 1 leaves a remainder.
        db.Execute("UPDATE Player SET InjurySeverity = 100, InjuryID = 8 WHERE PlayerID = 2");
        // The disabled lists: player 3 of team 2, and a stray row.
        db.Execute("INSERT INTO DisabledList (TeamID, PlayerID) VALUES (2, 3), (0, 5)");
        // The user's (team 1) lineup holds his own player 1, player 3 of team
        // 2 and the free agent 5; team 2's lineup holds its player 3.
        db.Execute("INSERT INTO LineUp (TeamID, LineUpName) VALUES (1, 'Mine'), (2, 'Theirs')");
        // Lineups 1 and 2 are the two just inserted, in that order. Player 3 stands in both, which
        // shows whether a removal is limited to the user's lineup.
        db.Execute("INSERT INTO LineupPlayer (LineupID, PlayerID, BattingPos) VALUES (1, 1, 1), (1, 3, 2), (1, 5, 3), "
                   "(2, 3, 1)");
        // News: an ordinary issue with two stories, a special one with one.
        db.Execute("INSERT INTO KVSN (PublishDate, SpecialCode) VALUES ('2006-04-10', 0), ('2006-04-11', 5)");
        // Stories 'a' and 'b' hang on the ordinary issue, number 1, and 'special' on issue 2, by
        // the order of the insert above.
        db.Execute("INSERT INTO KVSNStories (KVSNID, HeaderText) VALUES (1, 'a'), (1, 'b'), (2, 'special')");
        db.Execute("INSERT INTO KVSNNotables (PlayerID) VALUES (1)");
        // The dates lie before, on and after the cut-off of 30 March. The reset deletes with a
        // strict comparison, so the row of the day itself stays.
        db.Execute("INSERT INTO Transactions (YearNumber, TransactionType, PlayerID, VariableDate) VALUES "
                   "(2006, 4, 5, '2006-03-15'), (2006, 3, 6, '2006-03-30'), (2006, 3, 6, '2006-05-01')");
        db.Execute("INSERT INTO Outcomes2 (PitcherID, BatterID, GamesID) VALUES (1, 3, 1), (2, 4, 2)");
        // YearNumber 0 marks the running season's line, which resetStatistics deletes; the line
        // with 1 is an archived season.
        db.Execute("INSERT INTO PlayerAccum (PlayerID, YearNumber) VALUES (1, 0), (1, 1)");
        db.Execute("INSERT INTO BoxMaster (GameID) VALUES (1)");
        db.Execute("INSERT INTO PlayByPlay (GamesID, PlayLevel) VALUES (1, 2)");
        db.Execute("INSERT INTO PitcherGameEvents (PitcherID, EventType, GameID) VALUES (1, 2, 1)");
    }

    void SetUp() override {
        LifecycleTest::SetUp();
        corvane::test::installLeagueCalendar();
        // Deletes the row it is called for, as the ledger does. The reset must therefore have read
        // its list before the first call; a loop over the open recordset would lose rows under its
        // feet.
        corvane::core::lifecycleHooks().activateFromDisabledList = [this](std::int32_t team, std::int32_t player) {
            activated_.emplace_back(team, player);
            corvane::core::assocExecute("DELETE FROM DisabledList WHERE PlayerID = ?", {player});
        };
        ASSERT_TRUE(corvane::core::openAssociation(file_, false, 1, false));
        // The lineup tests rest on this: tidying takes the user's team from getHumanTeamID, and
        // the seed gives lineup 1 to team 1.
        ASSERT_EQ(corvane::core::getHumanTeamID(), 1);
    }

    // Returns the query's single value as a number, so it also serves for plain columns such as
    // SpecialCode, not just for COUNT(*).
    std::int32_t count(const std::string& sql) { return scalar(sql).toLong(); }

    // Team and player of each activation, in the order of the calls.
    std::vector<std::pair<std::int32_t, std::int32_t>> activated_;
};

// Runs both steps of the reset command. Outcomes2 and the current PlayerAccum lines are cleared by
// resetStatistics alone, so the second call without the first would leave them.
TEST_F(SeasonResetTest, TheResetCommandClearsThePlayedSeasonOfTheSameYear) {
    corvane::core::resetStatistics();
    corvane::core::resetAssociationToSeasonStart(true);

    // The schedule: every regular-season game unplayed, nothing else left.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Games"), 13);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Games WHERE GameType <> 0"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Games WHERE Completed <> False OR HomeScore <> 0 OR VisScore <> 0 OR "
                    "InningsPlayed <> 0 OR WinningPitcher <> 0 OR RunsHome <> 0 OR HomeStarter <> 0"),
              0);
    // The date is the first game's day of the same year.
    EXPECT_EQ(scalar("SELECT CurrentYear FROM World"), 2006);
    EXPECT_EQ(scalar("SELECT CurrentMonth FROM World"), 4);
    EXPECT_EQ(scalar("SELECT CurrentDay FROM World"), 1);
    // The database stores True as -1 and False as 0.
    EXPECT_EQ(scalar("SELECT AnnouncedChamps FROM World"), 0);
    // Records and statistics.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Team WHERE Wins <> 0 OR Losses <> 0 OR RunsFrom <> 0 OR "
                    "CurrentPitchingRotationTurn <> 1"),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Player WHERE Wins <> 0 OR B_HR <> 0 OR B_AB <> 0 OR G <> 0 OR Disabled <> "
                    "False"),
              0);
    for (const char* table : {"Outcomes2", "BoxMaster", "PlayByPlay", "PitcherGameEvents", "KVSNNotables",
                              "DisabledList"}) {
        EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM PlayerAccum"), 1);  // only the archived season
    // Transactions after 30 March are the thrown-away season's.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions"), 2);
    // Together with the count of 2 this proves that the right row went: 15 and 30 March remain, 1
    // May is gone.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions WHERE VariableDate > '2006-03-30'"), 0);
    // Free agents have no level.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Player WHERE PlayLevel = 0"), 2);
}

// With false the date hook is told to move the year on, and the cut-off delete is skipped, so even
// the transaction of 1 May survives.
TEST_F(SeasonResetTest, TheRolloverMovesToTheNextYearAndKeepsTheTransactions) {
    corvane::core::resetAssociationToSeasonStart(false);
    EXPECT_EQ(scalar("SELECT CurrentYear FROM World"), 2007);
    EXPECT_EQ(scalar("SELECT CurrentMonth FROM World"), 4);
    EXPECT_EQ(scalar("SELECT CurrentDay FROM World"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Games WHERE Completed <> False"), 0);
}

TEST_F(SeasonResetTest, DisabledPlayersOfATeamAreActivatedThroughTheLedger) {
    corvane::core::resetAssociationToSeasonStart(true);
    // The stray row with team 0 is filtered out of the activation list and disappears with the
    // closing delete of the whole table.
    EXPECT_EQ(activated_, (std::vector<std::pair<std::int32_t, std::int32_t>>{{2, 3}}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM DisabledList"), 0);
}

// Players 3 and 5 leave for different reasons: 3 has a roster row with another team, 5 has no
// roster row to be found.
TEST_F(SeasonResetTest, TheUsersLineupsKeepOnlyHisOwnPlayers) {
    corvane::core::resetAssociationToSeasonStart(true);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LineupPlayer WHERE LineupID = 1"), 1);
    // This is the id of the player who is left, not a number of rows: player 1.
    EXPECT_EQ(count("SELECT PlayerID FROM LineupPlayer WHERE LineupID = 1"), 1);
    // The other team's lineup is not the user's to tidy.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LineupPlayer WHERE LineupID = 2 AND PlayerID = 3"), 1);
}

// resetStatistics is left out on purpose here, since it sets every injury to 0 and nothing would
// remain to heal.
TEST_F(SeasonResetTest, InjuriesHealByTheLengthOfTheOffSeason) {
    // 28 October to 1 April: 155 days.
    EXPECT_EQ(corvane::core::daysBetween(2005, 10, 28, 2006, 4, 1), 155);
    EXPECT_EQ(corvane::core::daysBetween(2006, 4, 1, 2005, 10, 28), -155);
    // 29 February 2008 adds the extra day to the 155 of an ordinary winter.
    EXPECT_EQ(corvane::core::daysBetween(2007, 10, 28, 2008, 4, 1), 156);  // a leap year between
    corvane::core::resetAssociationToSeasonStart(true);
    // 200 - 155 = 45 days left. The injury's id stays, because it is cleared only where the
    // severity has reached 0.
    EXPECT_EQ(scalar("SELECT InjurySeverity FROM Player WHERE PlayerID = 1"), 45);
    EXPECT_EQ(scalar("SELECT InjuryID FROM Player WHERE PlayerID = 1"), 7);
    // 100 - 155 = -55, raised to 0 by the second update; the third then clears the id.
    EXPECT_EQ(scalar("SELECT InjurySeverity FROM Player WHERE PlayerID = 2"), 0);
    EXPECT_EQ(scalar("SELECT InjuryID FROM Player WHERE PlayerID = 2"), 0);
}

// The stories are found through their issues, so they must be deleted first. With the issues gone,
// the subquery would be empty and 'a' and 'b' would stay behind as orphans.
TEST_F(SeasonResetTest, OrdinaryNewsIssuesGoSpecialOnesStay) {
    corvane::core::resetAssociationToSeasonStart(true);
    EXPECT_EQ(count("SELECT COUNT(*) FROM KVSN"), 1);
    EXPECT_EQ(count("SELECT SpecialCode FROM KVSN"), 5);
    EXPECT_EQ(scalar("SELECT HeaderText FROM KVSNStories"), "special");
    EXPECT_EQ(count("SELECT COUNT(*) FROM KVSNStories"), 1);
}

TEST_F(SeasonResetTest, TheResetStatisticsClearTheSeasonLines) {
    corvane::core::resetStatistics();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Outcomes2"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PlayerAccum WHERE YearNumber = 0"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PlayerAccum WHERE YearNumber = 1"), 1);
    // Here the 200 days of player 1 drop to 0 at once, without regard to the length of the winter.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Player WHERE Wins <> 0 OR B_HR <> 0 OR InjurySeverity <> 0 OR "
                    "InjuryID <> 0"),
              0);
}

// Reading the first game's day from an empty result throws, and that read comes before the date,
// the World row or any other table is touched.
TEST_F(SeasonResetTest, AnEmptyScheduleFailsBeforeAnyChange) {
    db().Execute("DELETE FROM Games");
    EXPECT_THROW(corvane::core::resetAssociationToSeasonStart(true), corvane::Error);
    // Still -1, the stored True of the seed.
    EXPECT_EQ(scalar("SELECT AnnouncedChamps FROM World"), -1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM KVSN"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DisabledList"), 2);
}

// The page that offers the reset asks; the reset itself puts no question.
TEST_F(SeasonResetTest, TheResetAsksNothingItsPageAsksFirst) {
    // Had the reset put a question, this No would have been its answer; the cleared games below
    // show that it went ahead regardless.
    common_->scriptAnswer(corvane::core::kConfirmNo);
    corvane::core::resetAssociationToSeasonStart(true);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Games WHERE Completed <> False"), 0);
    EXPECT_TRUE(said().empty());
}

// Records what the preparation asks of the subsystems, in order.
class RecordingProgress : public corvane::core::IProgessInfo {
public:
    // Keeps a reference, so the log must outlive the receiver; sharing it with the hooks puts all
    // entries into one sequence.
    explicit RecordingProgress(std::vector<std::string>& log) : log_(log) {}
    void statusMessage(std::string& text) override { log_.push_back("progress:" + text); }

private:
    std::vector<std::string>& log_;
};

// The hooks capture this test's locals by reference and must not be called after it ends, hence
// the reset of the globals on the way out as well as on the way in.
TEST(NewSeasonPreparation, AgesRanksAndEvaluatesInOrder) {
    corvane::core::resetGlobals();
    std::vector<std::string> log;
    RecordingProgress progress(log);
    auto& h = corvane::core::lifecycleHooks();
    h.showBusyMessage = [&](bool, const std::string& text, bool, bool) { log.push_back("busy:" + text); };
    h.ageAllPlayers = [&](std::int32_t a, std::int32_t b, std::int32_t c) {
        log.push_back("age:" + std::to_string(a) + std::to_string(b) + std::to_string(c));
    };
    h.ratePlayers = [&](corvane::core::IProgessInfo* p, std::int32_t player) {
        // Logs whether a receiver was passed: the ranking gets a null one even when the caller
        // supplied one, so the expected entry is "rate:none0".
        log.push_back(std::string("rate:") + (p ? "receiver" : "none") + std::to_string(player));
    };
    // Compares addresses, so that the very receiver given to prepareForNewSeason has to arrive
    // here.
    h.runScoutEvaluations = [&](corvane::core::IProgessInfo* p) {
        log.push_back(std::string("scouts:") + (p == &progress ? "receiver" : "other"));
    };
    corvane::core::prepareForNewSeason(&progress);
    EXPECT_EQ(log, (std::vector<std::string>{"busy:Preparing for new season, Please Wait....", "age:000",
                                             "progress:Ranking Players...", "rate:none0", "scouts:receiver"}));
    h.ageAllPlayers = nullptr;  // a step that is not there is an error, not a silent skip
    EXPECT_THROW(corvane::core::prepareForNewSeason(&progress), corvane::Error);
    corvane::core::resetGlobals();
}

}  // namespace
