// The box score of hand-made games between the fixture's two clubs: the
// line score, the batting order with its substitutes, the pitching rows and
// their decisions, the stolen bases and double plays, and the experience a
// starter gains out of position.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/tests/scripted_user_test_support.h"
#include "core/notices.h"
#include "core/random2.h"
#include "sim/engine/engine.h"
#include "sim/results/box_score.h"
#include "sim/teamstate/game_log.h"
#include "sim/teamstate/tests/teamstate_fixture.h"
#include "sim/teamstate/tests/teamstate_test_support.h"

namespace corvane::sim {
namespace {

using corvane::Variant;

// Each test builds two clubs in memory on top of the fixture's database, runs the box score maker
// through make(), and reads the written rows back by the BoxID it returns. Tests reach the clubs
// through home and vis, which newTeams() replaces, so a test that loops over cases calls it again
// to start with empty line scores and rosters. Players enter through add(), which also marks them
// as having taken part. Database rows outlive such a replacement, so queries filter by BoxID and
// player columns are set afresh where a run changes them.
class BoxScoreTest : public corvane::test::TeamStateFixture {
protected:
    // The weather goes in as three numbers, but wind comes back as one text: speed 7 and direction
    // 3 are expected as "7 mph Dir = 3".
    static constexpr std::int32_t kTemperature = 68;
    static constexpr std::int32_t kWindDirection = 3;
    static constexpr std::int32_t kWindSpeed = 7;

    void SetUp() override {
        TeamStateFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the clubs would be built on a half-prepared fixture.
        if (HasFatalFailure()) return;
        newTeams();
    }
    // Both clubs without a player in the game.
    void newTeams() {
        // Assigning a new state destroys the old one, so pointers from add() to players of the
        // former club must not be used after this.
        home = std::make_unique<CTeamGameState>();
        vis = std::make_unique<CTeamGameState>();
        TeamStateBuilder(*home).team(kHomeTeam, "Drakes", idxHome, false).game(kGameID, false);
        TeamStateBuilder(*vis).team(kVisTeam, "Eagles", idxvis, false).game(kGameID, false);
    }
    void TearDown() override {
        // The members would otherwise live until the test object is destroyed, which is after the
        // base TearDown has run.
        home.reset();
        vis.reset();
        TeamStateFixture::TearDown();
    }

    // A player of the club's slot (1-13 fielders, 14-25 pitchers) who took part.
    CPlayerState& add(CTeamGameState& team, std::int32_t slot, std::int32_t primary, std::int32_t secondary,
                      CellValues cells) {
        // The player's ID is derived from club and slot, so a test can name the same player later
        // through playerID() without keeping the reference.
        CPlayerState& p = TeamStateBuilder(team).player(playerID(team.TeamID(), slot), primary, secondary, cells);
        // The roster-only reliever of the batting order test is built without this flag, and no
        // row is expected for him.
        p.setValue(psd_AppearedInGame, true);
        return p;
    }
    std::int32_t make() {
        // The maker holds a pointer to the log, so the log is a named local that outlives the
        // temporary maker.
        CGameLog log;
        return CBoxScoreMaker().makeBoxScore(kGameID, kTemperature, kWindDirection, kWindSpeed, *vis, *home, &log);
    }

    // Equality lets a whole batting order be compared at once, and the stream operator makes a
    // mismatch readable in the test output.
    struct Row {
        std::int32_t player, sequence;
        bool sub;
        std::string appear, position;
        bool operator==(const Row&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const Row& r) {
            return out << "{" << r.player << " #" << r.sequence << (r.sub ? " sub " : " ") << r.appear << " "
                       << r.position << "}";
        }
    };
    struct Event {
        std::int32_t player, type, team;
        std::string description;
        bool operator==(const Event&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const Event& e) {
            return out << "{" << e.player << " type " << e.type << " team " << e.team << " " << e.description << "}";
        }
    };
    // A NULL text is read as "-" so that it stays distinct from a stored empty text: starters have
    // NULL in AppearDesc, while a defensive replacement has "".
    std::vector<Row> hittingRows(std::int32_t boxID, std::int32_t side) {
        std::vector<Row> out;
        auto rs = db().OpenRecordset(
            "SELECT PlayerID, sequence, Sub, IIf(AppearDesc IS NULL, '-', AppearDesc), IIf(PosDesc IS NULL, '-', "
            "PosDesc) FROM BoxHittingDetail WHERE BoxID = ? AND HomeVisIndex = ? ORDER BY sequence",
            dao::dbOpenSnapshot, 0, {boxID, side});
        for (; !rs->IsEOF(); rs->MoveNext()) {
            out.push_back({rs->getValue(0).toLong(), rs->getValue(1).toLong(), rs->getValue(2).toBool(),
                           rs->getValue(3).toText(), rs->getValue(4).toText()});
        }
        return out;
    }
    // Sorting by rowid returns the rows as they were inserted, so this checks the order of writing
    // and not the sequence column.
    std::vector<std::int32_t> pitchingOrder(std::int32_t boxID, std::int32_t side) {
        std::vector<std::int32_t> out;
        auto rs = db().OpenRecordset(
            "SELECT PlayerID FROM BoxPitchingDetail WHERE BoxID = ? AND HomeVisIndex = ? ORDER BY rowid",
            dao::dbOpenSnapshot, 0, {boxID, side});
        for (; !rs->IsEOF(); rs->MoveNext()) out.push_back(rs->getValue(0).toLong());
        return out;
    }

    // Held by pointer so that newTeams() can swap in fresh states in the middle of a test.
    std::unique_ptr<CTeamGameState> home;
    std::unique_ptr<CTeamGameState> vis;
};

// Columns 1 to 9 hold one inning each and column 10 the sum of the rest. In the twelve-inning case
// the visitors score 0, 1 and 1 after the ninth, so VisLine10 is 2; the home club's 0, 0 and 1
// give 1. An inning that was not played reads as 0, as in HomeLine9 of the first case.
TEST_F(BoxScoreTest, LineScoreKeepsNineInningsAndGathersTheExtraOnes) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> homeRuns, visRuns;
        std::vector<std::int32_t> homeLine, visLine;  // columns 1-10
    };
    const Case cases[] = {
        // The home team led after the top of the ninth and did not bat.
        {"nine innings", {1, 0, 0, 3, 0, 0, 0, 1}, {0, 1, 0, 0, 2, 0, 0, 0, 1},
         {1, 0, 0, 3, 0, 0, 0, 1, 0, 0}, {0, 1, 0, 0, 2, 0, 0, 0, 1, 0}},
        {"twelve innings", {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1},
         {0, 0, 0, 1, 0, 0, 0, 1, 0, 1}, {1, 0, 0, 0, 0, 0, 0, 0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without new clubs the innings of the second case would be appended to those of the
        // first.
        newTeams();
        std::int32_t homeTotal = 0, visTotal = 0;
        // Each home inning gets one hit more than its runs and one man left on. The first case
        // therefore has 5 runs, 5 + 8 = 13 hits and 8 left on. The comma keeps both steps inside
        // the loop body.
        for (const std::int32_t r : c.homeRuns) home->addInningLine(r, r + 1, 1), homeTotal += r;
        // Visitors get twice as many hits as runs, so a mix-up of the two clubs or of runs and
        // hits shows in the totals.
        for (const std::int32_t r : c.visRuns) vis->addInningLine(r, 2 * r, 0), visTotal += r;
        home->setRuns(homeTotal);
        vis->setRuns(visTotal);
        home->setTotalErrors(2);
        const std::int32_t boxID = make();
        auto rs = db().OpenRecordset("SELECT * FROM BoxMaster WHERE BoxID = ?", dao::dbOpenSnapshot, 0, {boxID});
        ASSERT_FALSE(rs->IsEOF());
        for (std::int32_t n = 1; n <= 10; ++n) {
            EXPECT_EQ(rs->get("HomeLine" + std::to_string(n)).toLong(), c.homeLine[static_cast<std::size_t>(n - 1)])
                << n;
            EXPECT_EQ(rs->get("VisLine" + std::to_string(n)).toLong(), c.visLine[static_cast<std::size_t>(n - 1)])
                << n;
        }
        EXPECT_EQ(rs->get("GameID").toLong(), kGameID);
        EXPECT_EQ(rs->get("HomeTeam").toLong(), kHomeTeam);
        EXPECT_EQ(rs->get("VisTeam").toLong(), kVisTeam);
        EXPECT_EQ(rs->get("HomeTotRuns").toLong(), homeTotal);
        EXPECT_EQ(rs->get("VisTotRuns").toLong(), visTotal);
        // The extra hit per inning adds the number of innings batted: 3 + 12 = 15 in the
        // twelve-inning case.
        EXPECT_EQ(rs->get("HomeTotHits").toLong(), homeTotal + static_cast<std::int32_t>(c.homeRuns.size()));
        EXPECT_EQ(rs->get("VisTotHits").toLong(), 2 * visTotal);
        EXPECT_EQ(rs->get("HomeTotErrors").toLong(), 2);
        EXPECT_EQ(rs->get("HomeTotLeftOn").toLong(), static_cast<std::int32_t>(c.homeRuns.size()));
        EXPECT_EQ(rs->get("GameTimeTemp").toLong(), kTemperature);
        EXPECT_EQ(rs->get("GameTimeWind").toText(), "7 mph Dir = 3");
        EXPECT_EQ(rs->get("PlayLevel").toLong(), 2);
        rs->Close();
    }
}

// Without the designated hitter: starters by slot, each followed by those
// who came in there; every pitcher in order of appearance.
TEST_F(BoxScoreTest, BattingOrderWithItsSubstitutesAndPitchersInOrderOfAppearance) {
    CTeamGameState& t = *home;
    const auto id = [](std::int32_t slot) { return playerID(kHomeTeam, slot); };
    // Makes a starter whose fatigue position is also his current one. The cells in more are
    // written last and override these defaults, which is how the third baseman ends up with
    // current position 1.
    const auto fielder = [&](std::int32_t slot, std::int32_t battingSlot, std::int32_t position, CellValues more) {
        CPlayerState& p = add(t, slot, position, 0,
                              {{psd_AppearanceType, appStartingFielder}, {psd_StartedGame, true},
                               {psd_BattingOrderSlot, battingSlot}, {psd_CurPosition, position},
                               {psd_PositionToChargeFatigueOn, position}});
        for (const auto& [n, v] : more) p.setValue(n, v);
        return &p;
    };
    // Roster slot and batting slot are equal and the position is one higher, so slot 1 is the
    // catcher (2) and slot 8 the right fielder (9).
    for (std::int32_t s = 1; s <= 8; ++s) {
        if (s == 4 || s == 7) continue;  // 4 below; 7: his starter was taken out of the records
        fielder(s, s, s + 1, {});
    }
    // The third baseman took the mound late (the third pitching change).
    fielder(4, 4, 5, {{psd_AppearedAsPitcher, appReliefPitcher_YES_BAT}, {psd_AppearSequence, 3},
                      {psd_CurPosition, 1}, {psd_NumOutsCompleted, 1}});
    // The box score shows the position he held afterwards, so this runner is listed as PR at 1B,
    // right behind the starter of batting slot 2.
    add(t, 10, 2, 0, {{psd_AppearanceType, appPinchRunner}, {psd_BattingOrderSlot, 2}, {psd_CurPosition, 3}});
    add(t, 11, 4, 0, {{psd_AppearanceType, appPinchHitter}, {psd_BattingOrderSlot, 3}, {psd_CurPosition, 4}});
    add(t, 12, 5, 0, {{psd_AppearanceType, appDefensiveReplacement}, {psd_BattingOrderSlot, 7}, {psd_CurPosition, 8}});
    // The pitcher's pinch hitter, taken out for the next pitcher before he
    // took the mound's place: still waiting (-1), he held no position.
    add(t, 13, 8, 0, {{psd_AppearanceType, appPinchHitter}, {psd_BattingOrderSlot, 9}, {psd_CurPosition, -1}});
    // The starter bats ninth and gets 17 outs, a count not divisible by three, so the innings
    // fraction is exercised as well.
    add(t, 14, 1, 0,
        {{psd_AppearanceType, appStartingPitcher_YES_BAT}, {psd_StartedGame, true}, {psd_BattingOrderSlot, 9},
         {psd_CurPosition, 1}, {psd_NumOutsCompleted, 17}});
    // Relievers: the second did not bat, the first and the closer did.
    add(t, 19, 1, 0, {{psd_AppearanceType, appReliefPitcher_YES_BAT}, {psd_AppearSequence, 1},
                      {psd_BattingOrderSlot, 9}, {psd_CurPosition, 1}, {psd_NumOutsCompleted, 4}});
    // He has no batting slot and a NO_BAT appearance, so he is expected among the pitchers but not
    // among the hitters.
    add(t, 20, 1, 0, {{psd_AppearanceType, appReliefPitcher_NO_BAT}, {psd_AppearSequence, 2},
                      {psd_NumOutsCompleted, 2}});
    // He bats in the slot of the third baseman turned pitcher, so he follows him in both the
    // batting and the pitching order.
    add(t, 25, 1, 0, {{psd_AppearanceType, appReliefPitcher_YES_BAT}, {psd_AppearSequence, 4},
                      {psd_BattingOrderSlot, 4}, {psd_CurPosition, 1}, {psd_NumOutsCompleted, 3}});
    // On the roster, never in the game.
    TeamStateBuilder(t).player(id(21), 1, 0, {{psd_AppearanceType, appReliefPitcher_NO_BAT}});
    // The count leaves out the starter: it equals the highest appearance sequence, 4, while five
    // pitching rows are expected.
    TeamStateBuilder(t).pitchersUsed(4);

    const std::int32_t boxID = make();
    // Sequence 10 is skipped. It belongs to the starter of batting slot 7, who is not in the
    // records, and his replacement still gets 11. Positions are two characters wide, hence "C "
    // and "P ".
    const std::vector<Row> expected{
        {id(1), 1, false, "-", "C "},  {id(2), 2, false, "-", "1B"}, {id(10), 3, true, "PR", "1B"},
        {id(3), 4, false, "-", "2B"},  {id(11), 5, true, "PH", "2B"}, {id(4), 6, false, "-", "P "},
        {id(25), 7, true, "-", "P "},  {id(5), 8, false, "-", "SS"}, {id(6), 9, false, "-", "LF"},
        {id(12), 11, true, "", "CF"},  {id(8), 12, false, "-", "RF"}, {id(14), 13, false, "-", "P "},
        {id(13), 14, true, "PH", "-"}, {id(19), 15, true, "-", "P "},
    };
    EXPECT_EQ(hittingRows(boxID, idxHome), expected);
    // The third baseman's appearance sequence of 3 puts him between the second reliever and the
    // closer, although he started the game as a fielder.
    EXPECT_EQ(pitchingOrder(boxID, idxHome), (std::vector<std::int32_t>{id(14), id(19), id(20), id(4), id(25)}));
    auto rs = db().OpenRecordset("SELECT PlayerID, sequence, iP, IP_Fraction FROM BoxPitchingDetail WHERE BoxID = ?",
                                 dao::dbOpenSnapshot, 0, {boxID});
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const CPlayerState& p = *t.playerByID(rs->getValue(0).toLong());
        SCOPED_TRACE(p.playerID());
        // The stored sequence counts from 1, whereas the appearance sequence is 0 for the starter.
        EXPECT_EQ(rs->getValue(1).toLong(), p.getLong(psd_AppearSequence) + 1);
        // Innings and leftover outs must add up to the outs recorded: the starter's 17 outs are
        // met by 5 innings and 2 outs.
        EXPECT_EQ(3 * rs->getValue(2).toDouble() + rs->getValue(3).toLong(), p.getLong(psd_NumOutsCompleted));
    }
    // The visitors had no players, so their side must yield no hitting rows instead of blank ones.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM BoxHittingDetail WHERE BoxID = ? AND HomeVisIndex = ?", {boxID, idxvis})
                  .toLong(),
              0);
}

// Wins, losses and blown saves show the season's won-lost record, a save the saves and a hold the
// holds. A hold gives "H" with no decision and also when the pitcher is on the hook; without it
// neither gets a letter, nor does a blown hold.
TEST_F(BoxScoreTest, DecisionLettersWithTheSeasonFiguresAndEveryPitchersEra) {
    struct Case {
        std::int32_t decision;
        bool hold;
        const char* letter;   // "" none
        const char* figures;  // PitcherStats, "" none
    };
    const Case cases[] = {
        {pitcher_Win, false, "W", "(W, 6-2)"},        {pitcher_Loss, false, "L", "(L, 6-2)"},
        {pitcher_save, false, "S", "(S, 7)"},          {pitcher_BlownSave, false, "BS", "(BS, 6-2)"},
        {pitcher_NoDecision, true, "H", "(H, 4)"},     {pitcher_BlownHold, false, "", ""},
        {pitcher_OnTheHook, false, "", ""},            {pitcher_OnTheHook, true, "H", "(H, 4)"},
        {pitcher_NoDecision, false, "", ""},
    };
    // One counter drives the roster slot, the appearance sequence and the earned runs, so row n
    // read back can be matched to case n.
    std::int32_t sequence = 0;
    for (const Case& c : cases) {
        const std::int32_t slot = 14 + sequence;
        add(*vis, slot, 1, 0,
            {{psd_AppearanceType, sequence == 0 ? appStartingPitcher_NO_BAT : appReliefPitcher_NO_BAT},
             {psd_AppearSequence, sequence}, {psd_PitcherOfRecordDecision, c.decision}, {psd_PitcherHold, c.hold},
             {psd_NumOutsCompleted, 3}, {psd_CG, sequence == 0}, {psd_SHO, sequence == 0}});
        // The figures in brackets and the ERA are taken from the season columns of Player, so
        // these are set before the box score is made. Sixty outs are twenty innings.
        exec("UPDATE Player SET Wins = 6, Losses = 2, Saves = 7, Holds = 4, ER = ?, OutsPitched = 60 WHERE PlayerID = ?",
             {10 + sequence, playerID(kVisTeam, slot)});
        ++sequence;
    }
    // Nine pitchers appear, but the starter is not counted, so this is 8.
    TeamStateBuilder(*vis).pitchersUsed(sequence - 1);
    const std::int32_t boxID = make();
    auto rs = db().OpenRecordset(
        "SELECT PlayerID, IIf(Decision IS NULL, '', Decision), IIf(PitcherStats IS NULL, '', PitcherStats), era, "
        "CG, SHO, NoHitter FROM BoxPitchingDetail WHERE BoxID = ? ORDER BY sequence",
        dao::dbOpenSnapshot, 0, {boxID});
    std::size_t n = 0;
    for (; !rs->IsEOF(); rs->MoveNext(), ++n) {
        // Stops before the array is read past its end if too many rows were written; the count
        // after the loop catches too few.
        ASSERT_LT(n, std::size(cases));
        SCOPED_TRACE(n);
        EXPECT_EQ(rs->getValue(0).toLong(), playerID(kVisTeam, 14 + static_cast<std::int32_t>(n)));
        EXPECT_EQ(rs->getValue(1).toText(), cases[n].letter);
        EXPECT_EQ(rs->getValue(2).toText(), cases[n].figures);
        // 10 + n earned runs in twenty innings: 0.45 a run, in hundredths.
        const std::int32_t hundredths = (10 + static_cast<std::int32_t>(n)) * 45;
        // The digits are built from whole numbers to avoid floating-point rounding and to keep
        // trailing zeros. Ten earned runs give 450 and "4.50", thirteen give 585 and "5.85".
        const std::string era = std::to_string(hundredths / 100) + "." + std::to_string(hundredths % 100 / 10) +
                                std::to_string(hundredths % 10);
        EXPECT_EQ(rs->getValue(3).toText(), era);
        EXPECT_EQ(rs->getValue(4).toBool(), n == 0);
        EXPECT_EQ(rs->getValue(5).toBool(), n == 0);
        EXPECT_FALSE(rs->getValue(6).toBool());
    }
    EXPECT_EQ(n, std::size(cases));
}

// Steals and times caught get a row each, so two steals make two rows. A batter's double plays
// collapse into one row, while the fielding club gets a row for each one it turned.
TEST_F(BoxScoreTest, StolenBasesCaughtStealingAndDoublePlays) {
    add(*vis, 7, 8, 0, {{psd_AppearanceType, appStartingFielder}, {psd_BattingOrderSlot, 1}, {psd_Batter_SB, 2},
                        {psd_Batter_CS, 1}, {psd_Batter_DPsHit, 2}});
    add(*vis, 2, 3, 0, {{psd_AppearanceType, appStartingFielder}, {psd_BattingOrderSlot, 2}, {psd_Batter_DPsHit, 1}});
    // The home infield turns two double plays, 6-4-3 and 4-3.
    add(*home, 5, 6, 0, {{psd_AppearanceType, appStartingFielder}, {psd_Batter_SB, 1}});
    add(*home, 3, 4, 0, {{psd_AppearanceType, appStartingFielder}});
    add(*home, 2, 3, 0, {{psd_AppearanceType, appStartingFielder}});
    // Puts the three infielders at positions 6, 4 and 3, the numbers the double plays below are
    // given in.
    TeamStateBuilder(*home).slot(1, playerID(kHomeTeam, 5), 6).slot(2, playerID(kHomeTeam, 3), 4).slot(
        3, playerID(kHomeTeam, 2), 3);
    home->addDoublePlay({"6", "4", "3"});
    home->addDoublePlay({"4", "3"});
    const std::int32_t boxID = make();
    std::vector<Event> events;
    // Rows come back in the order written, and a NULL player reads as 0, which is what a double
    // play turned by the whole club has.
    auto rs = db().OpenRecordset(
        "SELECT IIf(PlayerID IS NULL, 0, PlayerID), InfoType, TeamID, IIf(Description IS NULL, '', Description), "
        "GameID, PlayLevel FROM BoxMiscEvents WHERE BoxID = ? ORDER BY rowid",
        dao::dbOpenSnapshot, 0, {boxID});
    for (; !rs->IsEOF(); rs->MoveNext()) {
        events.push_back({rs->getValue(0).toLong(), rs->getValue(1).toLong(), rs->getValue(2).toLong(),
                          rs->getValue(3).toText()});
        EXPECT_EQ(rs->getValue(4).toLong(), kGameID);
        EXPECT_EQ(rs->getValue(5).toLong(), 2);
    }
    const std::int32_t v7 = playerID(kVisTeam, 7), v2 = playerID(kVisTeam, 2), h5 = playerID(kHomeTeam, 5);
    // Visitors first; one double-play row however many he hit into.
    const std::vector<Event> expected{
        {v7, event_SB, kVisTeam, ""},
        {v7, event_SB, kVisTeam, ""},
        {v7, event_CS, kVisTeam, ""},
        {v7, event_GIDP, kVisTeam, ""},
        {v2, event_GIDP, kVisTeam, ""},
        {h5, event_SB, kHomeTeam, ""},
        {0, event_DPTurned, kHomeTeam, home->doublePlayText(1)},
        {0, event_DPTurned, kHomeTeam, home->doublePlayText(2)},
    };
    EXPECT_EQ(events, expected);
    // The expected descriptions come from the same function as the stored ones, so the comparison
    // alone would pass on a useless text. This looks at the content itself.
    EXPECT_NE(home->doublePlayText(1).find("(SS)"), std::string::npos) << home->doublePlayText(1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM BoxMiscEvents WHERE InfoType = 2 AND BoxID = ?", {boxID}).toLong(), 2);
}

// A starter at a position he is not qualified at: the roll of the
// experience gain is the next draw of the program's random source.
TEST_F(BoxScoreTest, PlayingOutOfPositionGainsExperienceAndMayQualify) {
    struct Case {
        const char* name;
        std::int32_t experience, games;
        bool humanTeam;
        std::int32_t secondary;  // before the game
    };
    // Gains stop above 95. The 94 and 95 cases have chances above 100, so any roll raises them and
    // the player qualifies; 96 gains nothing and keeps his old secondary position.
    const Case cases[] = {
        {"forty per cent, ten games", 40, 10, false, 0}, {"below forty", 30, 60, false, 0},
        {"ninety-four, computer team", 94, 30, false, 6}, {"ninety-five, user's team", 95, 30, true, 0},
        {"ninety-six", 96, 30, true, 6},
    };
    constexpr std::int32_t kAt = 9;  // right field
    const std::int32_t me = playerID(kVisTeam, 4);
    std::int32_t raised = 0, kept = 0;
    // The notice about a new position depends on this option, and the user's-team case expects
    // exactly one.
    core::settings().userOptions.stopNewPos = true;
    for (const Case& c : cases) {
        for (std::int32_t seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
            newTeams();
            setTeam(kVisTeam, "HumanOwned", c.humanTeam ? -1 : 0);
            // The previous seed may have changed experience and secondary position, so the
            // player's columns are written again for every run.
            setPlayer(me, "SecondaryPos", c.secondary);
            setPlayer(me, "GasRF", c.games);
            setPlayer(me, "Pos9Reduction", c.experience);
            if (c.secondary != 0) setPlayer(me, "Pos" + std::to_string(c.secondary) + "Reduction", 90);
            add(*vis, 4, 4, c.secondary,
                {{psd_AppearanceType, appStartingFielder}, {psd_StartedGame, true}, {psd_BattingOrderSlot, 3},
                 {psd_PositionToChargeFatigueOn, kAt}, {psd_CurPosition, kAt},
                 {psd_PosReductionRating9, c.experience / 100.0}});
            core::randomSource().seed(seed * 7919);
            // Drawing from a copy reveals the coming roll without advancing the program's own
            // source. It holds only while the experience roll is the first draw made by make().
            core::CRandom2 next = core::randomSource();
            const std::int32_t roll = next.randomInt(1, 100);
            auto messages = std::make_shared<corvane::core::testing::ScriptedUser>();
            make();
            // With 40 per cent and 10 games the chance is 40 + 0.35 * 11 = 43.85, so rolls 1 to 43
            // gain. With 30 and 60 games the deduction leaves 30 + 21.35 - 25 = 26.35.
            const double chance = c.experience + 0.35 * (c.games + 1) - (c.experience < 40 ? 25 : 0);
            const bool gains = c.experience <= 95 && roll <= chance;
            const bool qualifies = c.experience == 94 || c.experience == 95;
            const std::int32_t after = scalar("SELECT Pos9Reduction FROM Player WHERE PlayerID = ?", {me}).toLong();
            // As the loop does once the message that played the game returns.
            core::showNotices();
            // On the user's team qualifying lifts the experience straight to 100 and leaves a
            // notice. On the computer's team it rises by one, 94 to 95, and nothing is shown.
            if (qualifies && c.humanTeam) {
                EXPECT_EQ(after, 100);
                ASSERT_EQ(messages->shown().size(), 1U);
                EXPECT_NE(messages->shown()[0].prompt.find(" now qualified at RF for his secondary position."),
                          std::string::npos)
                    << messages->shown()[0].prompt;
            } else {
                EXPECT_EQ(after, gains ? c.experience + 1 : c.experience) << "roll " << roll;
                EXPECT_TRUE(messages->shown().empty());
            }
            EXPECT_EQ(scalar("SELECT SecondaryPos FROM Player WHERE PlayerID = ?", {me}).toLong(),
                      qualifies ? kAt : c.secondary);
            // The former secondary position started at 90 and may lose up to 15 points when the
            // new one replaces it, but never gains.
            if (qualifies && c.secondary != 0) {
                const std::int32_t old =
                    scalar("SELECT Pos" + std::to_string(c.secondary) + "Reduction FROM Player WHERE PlayerID = ?",
                           {me})
                        .toLong();
                EXPECT_GE(old, 75);
                EXPECT_LE(old, 90);
            }
            (gains ? raised : kept) += c.experience == 40 ? 1 : 0;
        }
    }
    // Both outcomes of the forty per cent case were met.
    EXPECT_GT(raised, 0);
    EXPECT_GT(kept, 0);
}

}  // namespace
}  // namespace corvane::sim
