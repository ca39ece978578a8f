// Hitting and fielding lines after a game: the line added to one totals row,
// the rows each kind of game touches, the hitting streak and its record, and
// the lines of a game played by the engine between the fixture's clubs.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/dao/dao.h"
#include "sim/engine/tests/engine_test_support.h"
#include "sim/results/game_line.h"
#include "sim/results/game_writers.h"
#include "sim/results/hitting_lines.h"
#include "sim/results/hitting_streaks.h"
#include "sim/results/milestones.h"
#include "sim/results/pitching_lines.h"
#include "sim/results/team_pitching_lines.h"
#include "sim/results/player_row_edits.h"
#include "sim/teamstate/tests/teamstate_test_support.h"

namespace corvane::sim {
namespace {

using corvane::Variant;

// One call of the milestone hook as the fixture records it. The hook fills it by position, so the
// order of the fields is part of the contract. The defaulted comparison lets whole vectors be
// compared, which checks the number and the order of the calls as well as their values.
struct MilestoneCall {
    std::int32_t playerID;
    Milestones kind;
    std::int32_t value;
    std::int32_t gameID;
    bool operator==(const MilestoneCall&) const = default;
};
// One news call about an ended streak. The player's id and the streak are both plain integers and
// are filled by position, so swapping them would compile without a word. The tie flag is true when
// the streak equalled the record and false when it set a new one.
struct NewsCall {
    std::int32_t playerID, streak;
    bool tie;
    std::int32_t gameID;
    bool operator==(const NewsCall&) const = default;
};

class HittingLinesTest : public corvane::test::TeamStateFixture {
protected:
    static constexpr std::int32_t kHome = 1;
    // A year other than the fixture's kYear. Rows seeded with it stand for earlier seasons and
    // earlier record holders, so a test can tell them from the rows the writers add.
    static constexpr std::int32_t kOtherYear = 1999;

    void SetUp() override {
        TeamStateFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function. Without this check
        // the statements below would run on a fixture that was not fully set up.
        if (HasFatalFailure()) return;
        // The clubs start the season without a line.
        exec("UPDATE Player SET G = 0, B_PA = 0, B_AB = 0, B_Hits = 0, B_2b = 0, B_3B = 0, B_HR = 0, B_TB = 0, "
             "B_BB = 0, B_K = 0, SAC = 0, R = 0, RBI = 0, SB = 0, CS = 0, E = 0, PO = 0, Assists = 0, "
             "B_Avg = 0, B_OBP = 0, B_Slug = 0, B_OPS = 0, FPCT = 0, GasP_Starter = 0, HittingStreak = 0");
        team = std::make_unique<CTeamGameState>();
        TeamStateBuilder(*team).team(kHomeTeam, "Drakes", kHome, true).game(kGameID, false);
        // The hook captures this fixture and is put into services that outlive it, so TearDown has
        // to take it out again. With it in place a milestone ends up in the vector, where the
        // tests can compare it.
        milestoneServices().recordMilestone = [this](std::int32_t id, Milestones kind, std::int32_t v,
                                                     std::int32_t game) { milestones.push_back({id, kind, v, game}); };
        hittingStreakServices().postHittingStreakEnded = [this](std::int32_t id, std::int32_t streak, bool tie,
                                                                std::int32_t game) {
            news.push_back({id, streak, tie, game});
        };
    }
    // The team state goes first, while the base fixture is still up, and the base teardown runs
    // last.
    void TearDown() override {
        team.reset();
        // Googletest makes a new fixture object for each test. Default-constructed services drop
        // the lambdas that hold this one; left in place, they would be called with a pointer to a
        // destroyed object.
        milestoneServices() = MilestoneServices{};
        hittingStreakServices() = HittingStreakServices{};
        TeamStateFixture::TearDown();
    }

    static std::int32_t id(std::int32_t slot) { return playerID(kHomeTeam, slot); }
    // A record of the home club's player in that slot (1-13 fielders, 14-25 pitchers).
    CPlayerState& player(std::int32_t slot, CellValues cells) {
        // The slot alone decides between 1 and 3 here: slot 13 passes 3 and slot 14 passes 1. What
        // the player did in the game comes only from the cells, so a test about a position or a
        // pitching appearance has to set those cells itself.
        return TeamStateBuilder(*team).player(id(slot), slot > kPositionPlayers ? 1 : 3, 0, cells);
    }
    Variant value(const std::string& table, const std::string& column, std::int32_t playerID,
                  const std::string& more = "") {
        // Table and column are pasted into the statement because SQL binds values, not names; only
        // the player's id is bound. The extra condition follows the WHERE clause directly, so it
        // must begin with " AND". It is needed where a player can have several rows, such as one
        // post-season row per year.
        return scalar("SELECT " + column + " FROM " + table + " WHERE PlayerID = ?" + more, {playerID});
    }
    std::int32_t rows(const std::string& table, std::int32_t playerID) {
        return value(table, "COUNT(*)", playerID).toLong();
    }
    // The Records rows of the streak record: (value, year, player), in order.
    std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>> streakRecords() {
        std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>> out;
        // Rowid order is the order in which the rows were added, so a holder who was there before
        // comes ahead of the player who ties him. The columns are read by number below and must
        // stay in the order of this SELECT.
        auto rs = db().OpenRecordset(
            "SELECT RecordValue, YearNumber, PlayerID FROM Records WHERE RecordType = 26 ORDER BY rowid",
            dao::dbOpenSnapshot);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            out.emplace_back(rs->getValue(0).toLong(), rs->getValue(1).toLong(), rs->getValue(2).toLong());
        }
        return out;
    }

    // Adds the game to the player's row of the table, preset with the columns
    // given (the row is made when missing), as the writers do.
    void addLine(const std::string& table, const std::map<std::string, Variant>& preset, const CPlayerState& p,
                 bool postSeason) {
        const std::int32_t pid = p.playerID();
        // Other tables get a fresh row with nothing in it but the keys set here, so nothing is
        // left from an earlier case. The Player row belongs to the fixture and is only updated,
        // never deleted.
        if (table != "Player") {
            exec("DELETE FROM " + table + " WHERE PlayerID = ?", {pid});
            exec("INSERT INTO " + table + " (PlayerID, PlayLevel) VALUES (?, 2)", {pid});
        }
        // The preset goes in before the recordset is opened, so the line is added to these values
        // as stored ones. A preset of 100 hits and a game with 50 must end at 150.
        for (const auto& [column, v] : preset) {
            exec("UPDATE " + table + " SET " + column + " = ? WHERE PlayerID = ?", {v, pid});
        }
        auto rs = db().OpenRecordset(table, dao::dbOpenTable);
        rs->setIndex("PrimaryKey");
        // Only the player's id is given as the key. That is enough to land on the right row
        // because the delete and insert above leave him just one in the table.
        rs->Seek("=", Variant(pid));
        // A fatal assertion ends only this helper, not the test that called it, and it compiles
        // only in a function returning void. The caller's own expectations still run afterwards.
        ASSERT_FALSE(rs->NoMatch());
        rs->Edit();
        // The line is added straight to the row, without saveHittingStats around it. Whatever that
        // function does itself, such as counting the game in G, does not happen here, so a case
        // that needs a game count has to preset it.
        addHittingLine(*team, *rs, HittingLineFields(*rs), table, p, postSeason);
        rs->Update();
    }

    // A hitter, a starter who batted, a reliever who batted with a hold and
    // one who pitched without taking part otherwise (slots 1, 14, 15, 16).
    void addPlayersOfBothLines() {
        // A hitter without any pitching cells: he should get a hitting line and a counted game,
        // and the pitching writers should pass him by.
        player(1, {{psd_AppearedInGame, true}, {psd_PositionToChargeFatigueOn, 7}, {psd_Batter_PA, 4},
                   {psd_Batter_AB, 3}, {psd_Batter_H_Total, 1}, {psd_PutOuts, 2}});
        // The starter has numbers on both sides, 18 outs and 7 strikeouts as well as 1 hit in 2
        // at-bats, so a row that lost either line would differ from the expected one.
        player(14, {{psd_AppearedInGame, true}, {psd_AppearanceType, appStartingPitcher_YES_BAT},
                    {psd_StartedGame, true}, {psd_PositionToChargeFatigueOn, 1}, {psd_NumBattersFaced, 25},
                    {psd_NumOutsCompleted, 18}, {psd_NumInningsCompleted, 6}, {psd_EarnedRuns, 2},
                    {psd_PitcherRuns, 2}, {psd_Pitcher_HitsAllowed, 5}, {psd_Pitcher_NumK, 7}, {psd_pitcher_NumPitchesThrown, 96},
                    {psd_Batter_PA, 2}, {psd_Batter_AB, 2}, {psd_Batter_H_Total, 1}});
        player(15, {{psd_AppearedInGame, true}, {psd_AppearanceType, appReliefPitcher_YES_BAT},
                    {psd_NumBattersFaced, 4}, {psd_NumOutsCompleted, 3}, {psd_PitcherHold, true}});
        // He has neither the appeared flag nor a plate appearance, so the hitting loop skips him.
        // When both lines are written together his by-team row comes from the second loop of
        // saveByTeam, after the rows of the others.
        player(16, {{psd_AppearanceType, appReliefPitcher_NO_BAT}, {psd_NumBattersFaced, 1}, {psd_NumOutsCompleted, 1}});
    }

    // Every row of the table in rowid order, each value with its type.
    std::vector<std::string> tableRows(const std::string& table) {
        std::vector<std::string> all;
        auto rs = db().OpenRecordset("SELECT rowid, * FROM " + table + " ORDER BY rowid", dao::dbOpenSnapshot);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            std::string row;
            for (int f = 0; f < rs->fieldCount(); ++f) {
                const Variant v = rs->getValue(f);
                // The type number in front of each value keeps apart what would otherwise read the
                // same: a null and an empty text both print nothing after the colon, and a text
                // "0" differs from a number 0. The rowid is the first column, so the order of
                // adding is compared too.
                row += std::to_string(static_cast<int>(v.type())) + ":" + (v.isNull() ? "" : v.toText()) + "|";
            }
            all.push_back(row);
        }
        return all;
    }

    std::unique_ptr<CTeamGameState> team;
    // Filled by the hooks during a test. Tests that run several cases clear these vectors between
    // them, as the calls would otherwise pile up.
    std::vector<MilestoneCall> milestones;
    std::vector<NewsCall> news;
};

// ---------- one game added to one totals row ----------

TEST_F(HittingLinesTest, EveryCounterGoesToItsOwnColumn) {
    // Each cell has a number of its own, so a counter sent to the wrong column shows. Bunts and
    // flies share one column, 8 + 9 = 17, and the presets show that the line adds to the row: 100
    // + 1 errors, 100 + 50 hits. G stays at 5 because the caller counts the game.
    const CPlayerState& p = player(1, {{psd_ErrorsCommitted, 1}, {psd_Assists, 2}, {psd_PutOuts, 3},
                                       {psd_Batter_DPsFielded, 4}, {psd_Batter_DPsHit, 5}, {psd_PB, 6},
                                       {psd_Batter_SB, 7}, {psd_Batter_SAC_BUNTS, 8}, {psd_Batter_SAC_FLIES, 9},
                                       {psd_Batter_RBI, 10}, {psd_Batter_Runs, 11}, {psd_Batter_CS, 12},
                                       {psd_Batter_AB, 70}, {psd_Batter_PA, 102}, {psd_Batter_K, 13},
                                       {psd_Batter_BB, 14}, {psd_Batter_H_Total, 50}, {psd_Batter_2B, 15},
                                       {psd_Batter_3B, 16}, {psd_Batter_HR, 17}});
    addLine("CareerTotals", {{"E", 100}, {"B_Hits", 100}, {"G", 5}}, p, false);
    const std::map<std::string, std::int32_t> expected{
        {"E", 101},  {"Assists", 2}, {"PO", 3},     {"B_DP", 4},  {"B_DP_Hit", 5}, {"PB", 6},    {"SB", 7},
        {"SAC", 17}, {"RBI", 10},    {"R", 11},     {"CS", 12},   {"B_AB", 70},    {"B_PA", 102}, {"B_K", 13},
        {"B_BB", 14}, {"B_Hits", 150}, {"B_2b", 15}, {"B_3B", 16}, {"B_HR", 17},   {"G", 5}};
    for (const auto& [column, n] : expected) EXPECT_EQ(value("CareerTotals", column, p.playerID()).toLong(), n) << column;
}

// On a totals row the rates are worked out again only when the row holds at least one hit after
// the game. The season row of Player follows another rule, which SeasonRatesHaveTheirOwnRule
// covers.
TEST_F(HittingLinesTest, RatesFollowTheRowsTotalsOnceItHasAHit) {
    // Values that no case could arrive at by calculation. Finding one of them after the game
    // proves that the rate was left alone, not that it was worked out to the same number.
    const std::map<std::string, Variant> earlierRates{{"B_Avg", 0.111}, {"B_OBP", 0.222}, {"B_TB", 9},
                                                     {"B_Slug", 0.333}, {"B_OPS", 0.555}, {"FPCT", 0.9}};
    struct Case {
        const char* name;
        std::map<std::string, Variant> preset;
        CellValues cells;
        double avg, obp;
        std::int32_t tb;
        double slug, fpct;
    };
    // For "on earlier totals" the row ends with 30 hits in 100 at-bats, 8 walks and 3 sacrifices.
    // That gives an average of 0.3, on-base (30 + 8) / (100 + 8 + 3) = 38/111, total bases 30 + 2
    // * 2 = 34 and slugging 0.34. Fielding is (95 + 5) putouts over those plus 4 errors, 100/104.
    const Case cases[] = {
        // No hit on the row yet: walks and at-bats leave every rate alone.
        {"no hit yet", {{"B_AB", 3}},
         {{psd_Batter_PA, 3}, {psd_Batter_AB, 1}, {psd_Batter_BB, 2}, {psd_ErrorsCommitted, 1}}, 0.111, 0.222, 9, 0.333, 0.9},
        {"first hits", {}, {{psd_Batter_PA, 13}, {psd_Batter_AB, 10}, {psd_Batter_H_Total, 3}, {psd_Batter_2B, 1},
                            {psd_Batter_HR, 1}, {psd_Batter_BB, 2}, {psd_Batter_SAC_BUNTS, 1}, {psd_PutOuts, 4}, {psd_Assists, 1},
                            {psd_ErrorsCommitted, 1}},
         0.3, 5.0 / 13.0, 7, 0.7, 5.0 / 6.0},
        // Totals, not the game, make the rates.
        {"on earlier totals", {{"B_AB", 90}, {"B_Hits", 27}, {"B_3B", 2}, {"B_BB", 8}, {"SAC", 2}, {"PO", 95}, {"E", 4}},
         {{psd_Batter_PA, 11}, {psd_Batter_AB, 10}, {psd_Batter_H_Total, 3}, {psd_Batter_SAC_FLIES, 1},
          {psd_PutOuts, 5}},
         0.3, 38.0 / 111.0, 34, 0.34, 100.0 / 104.0},
        // A hitless game on a row with hits: its stored extra-base hits count.
        {"hitless on earlier totals",
         {{"B_AB", 90}, {"B_Hits", 27}, {"B_2b", 5}, {"B_3B", 2}, {"B_HR", 3}, {"B_BB", 8}, {"SAC", 2}},
         {{psd_Batter_PA, 5}, {psd_Batter_AB, 4}, {psd_Batter_BB, 1}}, 27.0 / 94.0, 36.0 / 105.0, 45, 45.0 / 94.0, 0.9},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        std::map<std::string, Variant> preset = earlierRates;
        for (const auto& kv : c.preset) preset[kv.first] = kv.second;
        // Each case has its own slot, so the cells and the row of one case cannot leak into the
        // next.
        const CPlayerState& p = player(static_cast<std::int32_t>(i) + 1, c.cells);
        addLine("CareerTotals", preset, p, false);
        EXPECT_DOUBLE_EQ(value("CareerTotals", "B_Avg", p.playerID()).toDouble(), c.avg);
        EXPECT_DOUBLE_EQ(value("CareerTotals", "B_OBP", p.playerID()).toDouble(), c.obp);
        EXPECT_EQ(value("CareerTotals", "B_TB", p.playerID()).toLong(), c.tb);
        EXPECT_DOUBLE_EQ(value("CareerTotals", "B_Slug", p.playerID()).toDouble(), c.slug);
        const double ops = value("CareerTotals", "B_OPS", p.playerID()).toDouble();
        // An average of 0.111 marks the case whose rates stay as preset; the comparison is exact
        // because both sides are the same literal. In the other cases on-base plus slugging is
        // made from the new rates.
        EXPECT_DOUBLE_EQ(ops, c.avg == 0.111 ? 0.555 : c.obp + c.slug);
        EXPECT_DOUBLE_EQ(value("CareerTotals", "FPCT", p.playerID()).toDouble(), c.fpct);
    }
}

// A milestone is reported when the total after the game is exactly the mark, not when the game
// carries the total past it: 998 + 2 hits gives 1000 and a call, 999 + 2 gives 1001 and none.
TEST_F(HittingLinesTest, MilestonesOnlyOnTheRegularSeasonCareerRowAndOnlyWhenLandedOn) {
    struct Case {
        const char* name;
        const char* table;
        bool postSeason;
        std::int32_t games, hits, homeRuns;  // on the row, this game counted in games
        std::int32_t gameHits, gameHomeRuns;
        std::vector<std::pair<Milestones, std::int32_t>> expected;
    };
    // The games preset on the row already include this game, while hits and home runs are those
    // before it. In "both with the same hit" the row goes from 1499 to 1500 hits and from 149 to
    // 150 home runs, and the hits must be reported before the home runs.
    const Case cases[] = {
        {"1000th game", "CareerTotals", false, 1000, 0, 0, 0, 0, {{Milestones::msb_1000Games, 1000}}},
        {"1001st game", "CareerTotals", false, 1001, 0, 0, 0, 0, {}},
        {"1500th game", "CareerTotals", false, 1500, 0, 0, 0, 0, {{Milestones::msb_1000Games, 1500}}},
        // A row whose games were not counted for this game (a fielder who
        // pitched) has no 0th-game milestone.
        {"no game on the row", "CareerTotals", false, 0, 0, 0, 0, 0, {}},
        {"1000th hit", "CareerTotals", false, 7, 998, 0, 2, 0, {{Milestones::msb_1000Hits, 1000}}},
        {"past 1000 hits", "CareerTotals", false, 7, 999, 0, 2, 0, {}},
        {"100th homer", "CareerTotals", false, 7, 50, 99, 1, 1, {{Milestones::msb_100HR, 100}}},
        {"homers only when he homers", "CareerTotals", false, 7, 50, 100, 1, 0, {}},
        {"both with the same hit", "CareerTotals", false, 7, 1499, 149, 1, 1,
         {{Milestones::msb_1000Hits, 1500}, {Milestones::msb_100HR, 150}}},
        {"season row", "Player", false, 1000, 998, 99, 2, 1, {}},
        {"by-team row", "CareerTotalsByTeam", false, 1000, 998, 99, 2, 1, {}},
        {"post-season row", "PostSeasonTotals", true, 1000, 998, 99, 2, 1, {}},
        {"career row in a post-season call", "CareerTotals", true, 1000, 998, 99, 2, 1, {}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        milestones.clear();
        // The thirteen cases take slots 1 to 13, which are the fielders. One more case would land
        // on a pitcher's slot.
        const CPlayerState& p =
            player(static_cast<std::int32_t>(i) + 1,
                   {{psd_Batter_PA, 4}, {psd_Batter_AB, 4}, {psd_Batter_H_Total, c.gameHits},
                    {psd_Batter_HR, c.gameHomeRuns}});
        // The last four cases carry totals that would reach marks on a regular-season career row.
        // They differ only in the table or the post-season flag, so an empty list shows that both
        // are checked.
        addLine(c.table, {{"G", c.games}, {"B_Hits", c.hits}, {"B_HR", c.homeRuns}}, p, c.postSeason);
        std::vector<MilestoneCall> expected;
        // The player and the game are the same for each call of a case, so the table lists only
        // the kind and the value.
        for (const auto& [kind, v] : c.expected) expected.push_back({p.playerID(), kind, v, kGameID});
        EXPECT_EQ(milestones, expected);
    }
}

TEST_F(HittingLinesTest, AGameStartedCountsAtThePositionHeIsChargedWith) {
    const std::vector<std::string> columns{"GasC",  "Gas1B", "Gas2B", "Gas3B", "GasSS",
                                           "GasLF", "GasCF", "GasRF", "GasDH"};
    // Positions 2 to 10 match the columns in order: 2 is GasC at index 0 and 10 is GasDH at index
    // 8. Each position also serves as the slot, so a player's row takes a single start.
    for (std::int32_t position = 2; position <= 10; ++position) {
        SCOPED_TRACE(position);
        const CPlayerState& p = player(position, {{psd_PositionToChargeFatigueOn, position}});
        auto rs = db().OpenRecordset("Player", dao::dbOpenTable);
        rs->setIndex("PrimaryKey");
        rs->Seek("=", Variant(p.playerID()));
        rs->Edit();
        addGameAtPosition(p, *rs);
        rs->Update();
        for (std::size_t k = 0; k < columns.size(); ++k) {
            // The comparison yields true for one column only, so that column must read 1 and the
            // other eight 0. A start counted in two columns fails as well as one counted in none.
            EXPECT_EQ(value("Player", columns[k], p.playerID()).toLong(), k + 2 == static_cast<std::size_t>(position))
                << columns[k];
        }
    }
}

// ---------- the rows of a game ----------

TEST_F(HittingLinesTest, RegularSeasonLinesOfEachKindOfParticipant) {
    struct Case {
        const char* name;
        std::int32_t slot;
        CellValues cells;
        std::int32_t streakBefore;
        // Expected: games on the season and career rows, GasP_Starter, the
        // games-at-position column raised ("" none), the streak after.
        std::int32_t seasonGames, careerGames, pitcherStarts;
        const char* positionColumn;
        std::int32_t streakAfter;
    };
    // In the pitchers' cases the games are 0 because only the hitting writer runs here, and it
    // leaves a pitcher's game to his pitching line. Both starting pitchers still get GasP_Starter:
    // one is charged at position 1, the other at none, and either way the code falls through to
    // the check for a starting pitcher.
    const Case cases[] = {
        {"pinch runner who scored", 10, {{psd_AppearedInGame, true}, {psd_Batter_Runs, 1}}, 40, 1, 1, 0, "", 0},
        {"starting shortstop with a hit", 6,
         {{psd_AppearedInGame, true}, {psd_StartedGame, true}, {psd_PositionToChargeFatigueOn, 6},
          {psd_Batter_PA, 4}, {psd_Batter_AB, 4}, {psd_Batter_H_Total, 1}},
         3, 1, 1, 0, "GasSS", 4},
        {"starting designated hitter hitless", 9,
         {{psd_AppearedInGame, true}, {psd_StartedGame, true}, {psd_PositionToChargeFatigueOn, 10},
          {psd_Batter_PA, 4}, {psd_Batter_AB, 4}},
         2, 1, 1, 0, "GasDH", 0},
        {"starting pitcher who batted", 14,
         {{psd_AppearedInGame, true}, {psd_StartedGame, true}, {psd_AppearanceType, appStartingPitcher_YES_BAT},
          {psd_PositionToChargeFatigueOn, 1}, {psd_NumBattersFaced, 27}, {psd_Batter_PA, 3}, {psd_Batter_AB, 3},
          {psd_Batter_H_Total, 1}},
         0, 0, 0, 1, "", 1},
        {"starting pitcher charged at no position", 15,
         {{psd_AppearedInGame, true}, {psd_StartedGame, true}, {psd_AppearanceType, appStartingPitcher_NO_BAT},
          {psd_NumBattersFaced, 20}},
         6, 0, 0, 1, "", 0},
        // His game is his pitching line's, also without a batter faced.
        {"reliever who faced no batter", 19,
         {{psd_AppearedInGame, true}, {psd_AppearanceType, appReliefPitcher_NO_BAT}}, 0, 0, 0, 0, "", 0},
        // A fielder who ended the game on the mound made no start as a pitcher.
        {"starting third baseman who finished on the mound", 4,
         {{psd_AppearedInGame, true}, {psd_StartedGame, true}, {psd_AppearanceType, appStartingFielder},
          {psd_AppearedAsPitcher, appReliefPitcher_YES_BAT}, {psd_PositionToChargeFatigueOn, 1},
          {psd_NumBattersFaced, 5}, {psd_Batter_PA, 3}, {psd_Batter_AB, 3}},
         0, 0, 0, 0, "", 0},
        // Starts are counted only for starters.
        {"defensive replacement", 11,
         {{psd_AppearedInGame, true}, {psd_PositionToChargeFatigueOn, 8}, {psd_PutOuts, 2}}, 0, 1, 1, 0, "", 0},
    };
    const std::vector<std::string> positionColumns{"GasC",  "Gas1B", "Gas2B", "Gas3B", "GasSS",
                                                   "GasLF", "GasCF", "GasRF", "GasDH"};
    // All players are set up first and written by one call, so each case needs a slot of its own,
    // and slot 12 has to stay free for the player who never appears.
    for (const Case& c : cases) {
        player(c.slot, c.cells);
        setPlayer(id(c.slot), "HittingStreak", c.streakBefore);
    }
    player(12, {});  // on the roster, never in the game
    setPlayer(id(12), "HittingStreak", 7);

    saveHittingStats(*team, false);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int32_t pid = id(c.slot);
        EXPECT_EQ(value("Player", "G", pid).toLong(), c.seasonGames);
        ASSERT_EQ(rows("CareerTotals", pid), 1);
        EXPECT_EQ(value("CareerTotals", "PlayLevel", pid).toLong(), 2);
        EXPECT_EQ(value("CareerTotals", "G", pid).toLong(), c.careerGames);
        EXPECT_EQ(value("Player", "GasP_Starter", pid).toLong(), c.pitcherStarts);
        for (const std::string& column : positionColumns) {
            EXPECT_EQ(value("Player", column, pid).toLong(), column == c.positionColumn) << column;
        }
        EXPECT_EQ(value("Player", "HittingStreak", pid).toLong(), c.streakAfter);
        // Both rows started from zero, so after one game the season row and the career row must
        // agree. A difference means that the line reached only one of them.
        EXPECT_EQ(value("Player", "B_PA", pid).toLong(), value("CareerTotals", "B_PA", pid).toLong());
        EXPECT_EQ(value("Player", "PO", pid).toLong(), value("CareerTotals", "PO", pid).toLong());
    }
    EXPECT_EQ(value("Player", "R", id(10)).toLong(), 1);
    EXPECT_EQ(rows("CareerTotals", id(12)), 0);
    EXPECT_EQ(value("Player", "HittingStreak", id(12)).toLong(), 7);
    // The 40-game streak ended without a plate appearance: no record check.
    EXPECT_TRUE(streakRecords().empty());
    EXPECT_TRUE(news.empty());
    // The by-team rows have their own writer, and post-season rows are written only when the flag
    // is set. A regular-season call must leave both tables empty for a player it has just written.
    EXPECT_EQ(rows("CareerTotalsByTeam", id(6)), 0);
    EXPECT_EQ(rows("PostSeasonTotals", id(6)), 0);
}

// The season row works out its rates when there is a plate appearance, even without a hit.
// Average, slugging and their sum with on-base also need an at-bat; on-base is satisfied with a
// walk.
TEST_F(HittingLinesTest, SeasonRatesHaveTheirOwnRule) {
    // Walks only, no at-bat ever: on-base and total bases, the rest kept.
    player(1, {{psd_AppearedInGame, true}, {psd_Batter_PA, 3}, {psd_Batter_BB, 2}, {psd_Batter_SAC_FLIES, 1}});
    // At-bats without a hit: the season row shows 0, the career row keeps its rates.
    player(2, {{psd_AppearedInGame, true}, {psd_Batter_PA, 3}, {psd_Batter_AB, 3}});
    // Old rates are put on both rows so that a kept value can be told from one worked out as 0.
    for (const std::int32_t slot : {1, 2}) {
        exec("UPDATE Player SET B_Avg = 0.25, B_OBP = 0.3, B_TB = 5, B_Slug = 0.5, B_OPS = 0.8 WHERE PlayerID = ?",
             {id(slot)});
    }
    exec("INSERT INTO CareerTotals (PlayerID, PlayLevel, B_AB, B_Avg, B_OBP, B_Slug) VALUES (?, 2, 5, 0.25, 0.3, 0.5)",
         {id(2)});

    saveHittingStats(*team, false);

    // Slot 1 has 2 walks and a sacrifice fly: on-base is (0 + 2) / (0 + 2 + 1) = 2/3 and total
    // bases fall from 5 to 0, while average, slugging and OPS keep 0.25, 0.5 and 0.8 for want of
    // an at-bat. Slot 2 has 3 at-bats and no hit, so everything becomes 0.
    const struct {
        std::int32_t slot;
        double avg, obp;
        std::int32_t tb;
        double slug, ops;
    } expected[] = {{1, 0.25, 2.0 / 3.0, 0, 0.5, 0.8}, {2, 0, 0, 0, 0, 0}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.slot);
        EXPECT_DOUBLE_EQ(value("Player", "B_Avg", id(e.slot)).toDouble(), e.avg);
        EXPECT_DOUBLE_EQ(value("Player", "B_OBP", id(e.slot)).toDouble(), e.obp);
        EXPECT_EQ(value("Player", "B_TB", id(e.slot)).toLong(), e.tb);
        EXPECT_DOUBLE_EQ(value("Player", "B_Slug", id(e.slot)).toDouble(), e.slug);
        EXPECT_DOUBLE_EQ(value("Player", "B_OPS", id(e.slot)).toDouble(), e.ops);
    }
    // The career row now has 8 at-bats but still no hit, so the totals rule keeps the rates it was
    // seeded with, although the same game set the season row to 0.
    EXPECT_DOUBLE_EQ(value("CareerTotals", "B_Avg", id(2)).toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(value("CareerTotals", "B_Slug", id(2)).toDouble(), 0.5);
}

TEST_F(HittingLinesTest, APostSeasonGameWritesOnlyThePostSeasonRowOfTheYear) {
    // This marks the game in the team state. saveHittingStats takes the post-season flag as a
    // separate argument, so the tests give both.
    TeamStateBuilder(*team).game(kGameID, true);
    player(1, {{psd_AppearedInGame, true}, {psd_StartedGame, true}, {psd_PositionToChargeFatigueOn, 2},
               {psd_Batter_PA, 4}, {psd_Batter_AB, 4}, {psd_Batter_H_Total, 2}, {psd_Batter_HR, 1}});
    player(2, {{psd_AppearedInGame, true}, {psd_Batter_PA, 4}, {psd_Batter_AB, 4}});
    setPlayer(id(1), "HittingStreak", 3);
    // A streak of 30 with a hitless game would set a record in the regular season. Here it must
    // stay at 30, and the Records table must stay empty.
    setPlayer(id(2), "HittingStreak", 30);
    // Last year's row stays as it is.
    exec("INSERT INTO PostSeasonTotals (PlayerID, PlayLevel, YearNumber, G, B_Hits) VALUES (?, 2, ?, 5, 6)",
         {id(1), kOtherYear});

    // The first call has to add the row of the year and the second has to find it again. One row
    // with 2 games and 8 at-bats shows that the lookup uses player, level and year together.
    saveHittingStats(*team, true);
    saveHittingStats(*team, true);

    for (const std::int32_t slot : {1, 2}) {
        SCOPED_TRACE(slot);
        const std::string thisYear = " AND PlayLevel = 2 AND YearNumber = " + std::to_string(kYear);
        EXPECT_EQ(value("PostSeasonTotals", "COUNT(*)", id(slot), thisYear).toLong(), 1);
        EXPECT_EQ(value("PostSeasonTotals", "G", id(slot), thisYear).toLong(), 2);
        EXPECT_EQ(value("PostSeasonTotals", "B_AB", id(slot), thisYear).toLong(), 8);
        EXPECT_EQ(rows("CareerTotals", id(slot)), 0);
        EXPECT_EQ(value("Player", "G", id(slot)).toLong(), 0);
        EXPECT_EQ(value("Player", "B_AB", id(slot)).toLong(), 0);
        EXPECT_EQ(value("Player", "GasC", id(slot)).toLong(), 0);
    }
    EXPECT_EQ(value("PostSeasonTotals", "B_Hits", id(1), " AND YearNumber = " + std::to_string(kYear)).toLong(), 4);
    // Still 6: the row of the other year has the same player and level, so this would fail if the
    // year dropped out of the key.
    EXPECT_EQ(value("PostSeasonTotals", "B_Hits", id(1), " AND YearNumber = " + std::to_string(kOtherYear)).toLong(), 6);
    EXPECT_EQ(value("Player", "HittingStreak", id(1)).toLong(), 3);
    EXPECT_EQ(value("Player", "HittingStreak", id(2)).toLong(), 30);
    EXPECT_TRUE(streakRecords().empty());
    EXPECT_TRUE(milestones.empty());
}

TEST_F(HittingLinesTest, ByTeamLinesCountEveryoneButThePitcherAndKeepOneRowPerTeamAndYear) {
    player(1, {{psd_AppearedInGame, true}, {psd_PositionToChargeFatigueOn, 7}, {psd_Batter_PA, 4},
               {psd_Batter_AB, 3}, {psd_Batter_H_Total, 1}});
    player(14, {{psd_AppearedInGame, true}, {psd_AppearanceType, appStartingPitcher_YES_BAT},
                {psd_PositionToChargeFatigueOn, 1}, {psd_NumBattersFaced, 25}, {psd_Batter_PA, 2}, {psd_Batter_AB, 2}});
    // With the designated hitter a pitcher is charged at no position.
    player(15, {{psd_AppearedInGame, true}, {psd_AppearanceType, appReliefPitcher_NO_BAT}, {psd_NumBattersFaced, 4}});
    player(2, {});
    // A player whose roster row is gone still builds one row for the club.
    exec("DELETE FROM TeamPlayer WHERE PlayerID = ?", {id(1)});

    // Two games with the same cells: slot 1 must end with 3 + 3 at-bats on one row. A second row
    // would mean that the key of player, team and year did not find the first.
    for (int game = 0; game < 2; ++game) saveHittingStatsByTeam(*team);

    // The pitchers have 0 games because their by-team pitching line counts them, and that writer
    // does not run here. Slot 14 still collects his 2 + 2 at-bats, since only the game count is
    // left out.
    const struct {
        std::int32_t slot, games, atBats;
    } expected[] = {{1, 2, 6}, {14, 0, 4}, {15, 0, 0}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.slot);
        ASSERT_EQ(rows("CareerTotalsByTeam", id(e.slot)), 1);
        EXPECT_EQ(value("CareerTotalsByTeam", "TeamID", id(e.slot)).toLong(), kHomeTeam);
        EXPECT_EQ(value("CareerTotalsByTeam", "YearNumber", id(e.slot)).toLong(), kYear);
        EXPECT_EQ(value("CareerTotalsByTeam", "PlayLevel", id(e.slot)).toLong(), 2);
        EXPECT_EQ(value("CareerTotalsByTeam", "G", id(e.slot)).toLong(), e.games);
        EXPECT_EQ(value("CareerTotalsByTeam", "B_AB", id(e.slot)).toLong(), e.atBats);
    }
    EXPECT_EQ(rows("CareerTotalsByTeam", id(2)), 0);
    EXPECT_DOUBLE_EQ(value("CareerTotalsByTeam", "B_Avg", id(1)).toDouble(), 2.0 / 6.0);
}

// ---------- hitting streaks and the record ----------

TEST_F(HittingLinesTest, AnEndedStreakIsMeasuredAgainstTheRecord) {
    using Records = std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>>;
    // The id is used only as the value in seeded Records rows, and holder + 1 serves as a second,
    // different holder. Neither plays in the game.
    const std::int32_t holder = id(5);
    struct Case {
        const char* name;
        std::int32_t streak;
        Records before;
        CellValues game;
        Records after;
        std::vector<NewsCall> news;
        std::int32_t streakAfter;
    };
    const CellValues hitless{{psd_AppearedInGame, true}, {psd_Batter_PA, 4}, {psd_Batter_AB, 4}};
    const std::int32_t me = id(1);
    // With no record on file a streak of 14 leaves nothing and 15 becomes the record. Equalling 20
    // adds a second row and reports a tie; 25 replaces both rows that held 20 with one. A streak
    // that goes on is not measured yet: 30 becomes 31 and the record of 20 stands.
    const Case cases[] = {
        {"14 games, no record yet", 14, {}, hitless, {}, {}, 0},
        {"15 games, no record yet", 15, {}, hitless, {{15, kYear, me}}, {{me, 15, false, kGameID}}, 0},
        {"ties the record", 20, {{20, kOtherYear, holder}}, hitless, {{20, kOtherYear, holder}, {20, kYear, me}},
         {{me, 20, true, kGameID}}, 0},
        {"beats tied holders", 25, {{20, kOtherYear, holder}, {20, kOtherYear, holder + 1}}, hitless,
         {{25, kYear, me}}, {{me, 25, false, kGameID}}, 0},
        {"short of the record", 18, {{20, kOtherYear, holder}}, hitless, {{20, kOtherYear, holder}}, {}, 0},
        {"pinch-runs only", 40, {}, {{psd_AppearedInGame, true}}, {}, {}, 0},
        {"still running past the record", 30, {{20, kOtherYear, holder}},
         {{psd_AppearedInGame, true}, {psd_Batter_PA, 4}, {psd_Batter_AB, 4}, {psd_Batter_H_Total, 1}},
         {{20, kOtherYear, holder}}, {}, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        news.clear();
        // The cases share one player and one database, so records and career rows are emptied
        // before each. A record left from one case would be the mark to beat in the next.
        exec("DELETE FROM Records");
        exec("DELETE FROM CareerTotals");
        for (const auto& [v, year, pid] : c.before) {
            exec("INSERT INTO Records (RecordType, RecordValue, YearNumber, PlayerID) VALUES (26, ?, ?, ?)",
                 {v, year, pid});
        }
        TeamStateBuilder(*team).team(kHomeTeam, "Drakes", kHome, true);
        // Without this the player of the case before would still be in the team state and could be
        // written again.
        team->clearPlayers();
        player(1, c.game);
        setPlayer(me, "HittingStreak", c.streak);

        // The streak is read from the Player row set above, not from the team state, so setting
        // the row is what gives the case its streak.
        saveHittingStats(*team, false);

        EXPECT_EQ(streakRecords(), c.after);
        EXPECT_EQ(news, c.news);
        EXPECT_EQ(value("Player", "HittingStreak", me).toLong(), c.streakAfter);
    }
}

// Among a game's held Player edits: the ended streak is read from the row
// as it stood (an earlier edit of his row pending), and the news of a
// record finds every held edit written; a streak short of the record
// writes nothing early.
TEST_F(HittingLinesTest, AnEndedStreakAmongHeldEditsWritesThemOnlyForTheNews) {
    const std::int32_t me = id(1);
    const std::int32_t other = id(2);
    const CellValues hitless{{psd_AppearedInGame, true}, {psd_Batter_PA, 4}, {psd_Batter_AB, 4}};
    struct Case {
        const char* name;
        std::int32_t streak;
        std::vector<NewsCall> news;
        bool writtenForNews;
    };
    // Records is empty in both cases. A streak of 9 is too short to become the first record, so
    // nothing is posted; 22 becomes it and must be posted.
    const Case cases[] = {
        {"short of the record", 9, {}, false},
        {"a new record", 22, {{me, 22, false, kGameID}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        news.clear();
        exec("DELETE FROM Records");
        exec("DELETE FROM CareerTotals");
        setPlayer(me, "HittingStreak", c.streak);
        setPlayer(me, "Rest", 50);
        setPlayer(other, "Rest", 50);
        TeamStateBuilder(*team).team(kHomeTeam, "Drakes", kHome, true);
        team->clearPlayers();
        player(1, hitless);

        db().BeginTrans();
        beginPlayerRowEdits();
        std::vector<std::int32_t> restSeenByNews;
        // This replaces the fixture's hook for the case. It reads Rest through a query of its own,
        // so it sees what has been written to the database and not what the edits still hold.
        hittingStreakServices().postHittingStreakEnded = [&](std::int32_t id, std::int32_t streak, bool tie,
                                                             std::int32_t game) {
            news.push_back({id, streak, tie, game});
            restSeenByNews = {value("Player", "Rest", me).toLong(), value("Player", "Rest", other).toLong()};
        };
        auto edits = activePlayerRowEdits();
        // Both rows now have an edit pending. The other player does not play, so his row can reach
        // the database early only if all held edits are written, not just the row whose streak
        // ended.
        for (std::int32_t pid : {other, me}) {
            edits->Seek("=", Variant(pid));
            edits->Edit();
            edits->set("Rest", 40);
            edits->Update();
        }
        saveHittingStats(*team, false);
        EXPECT_EQ(news, c.news);
        if (c.writtenForNews) {
            // Both rows read 40 while the news is being posted, so the held edits were written
            // before the hook was called.
            EXPECT_EQ(restSeenByNews, (std::vector<std::int32_t>{40, 40}));
        } else {
            // No news was due, so the held value of 40 must not have been written yet and the
            // stored 50 is still there.
            EXPECT_EQ(value("Player", "Rest", other).toLong(), 50);
        }
        // Ending the edits writes what is still held. Only after this do the stored rows carry the
        // streak of 0 and the Rest of 40.
        endPlayerRowEdits();
        db().CommitTrans();
        EXPECT_EQ(value("Player", "HittingStreak", me).toLong(), 0);
        EXPECT_EQ(value("Player", "Rest", other).toLong(), 40);
    }
}

// The game writers' by-team calls write both lines in one pass: the rows are
// those the two passes leave, row for row in rowid order, for a pitcher who
// batted (his row new, then kept), one whose row holds a value a cursor
// would not write back, and one who pitched without taking part otherwise
// (added after the others).
TEST_F(HittingLinesTest, ByTeamRowsOfBothLinesAreTheRowsOfTheTwoPasses) {
    addPlayersOfBothLines();
    auto games = [&](bool together) {
        // Each way of writing runs in a transaction that is rolled back, so both start from the
        // same table. The rowids are part of the comparison, and rows left over would shift them.
        db().BeginTrans();
        for (int game = 0; game < 2; ++game) {
            if (together) {
                // The two calls have to go to the same object: the hitting call writes both lines
                // and notes the game and the team, and the pitching call sees that note and writes
                // nothing. With separate objects the pitching lines would be added twice.
                CGameResultWriters writers;
                writers.saveHittingStatsByTeam(*team);
                writers.savePitchingStatsByTeam(*team);
            } else {
                saveHittingStatsByTeam(*team);
                savePitchingStatsByTeam(*team);
            }
            // Put in between the two games, so the second one meets an existing row with a text in
            // a number column. Both ways have to leave the same row behind.
            if (game == 0) exec("UPDATE CareerTotalsByTeam SET P_HR = 'x' WHERE PlayerID = ?", {id(15)});
        }
        auto all = tableRows("CareerTotalsByTeam");
        db().Rollback();
        return all;
    };
    const auto twoPasses = games(false);
    // Slots 1, 14, 15 and 16 have a row each. The check comes first because two empty lists would
    // also compare equal.
    ASSERT_EQ(twoPasses.size(), 4u);
    EXPECT_EQ(games(true), twoPasses);
}

// The game writers write a pitcher's career row once with his pitching and
// hitting lines: the rows and the milestones, in order, are those of the two
// passes, for a starter who batted (his row new, then kept), a reliever
// whose row holds a value a cursor would not write back, one who pitched
// without taking part otherwise, and one whose strikeouts and then games
// reach a milestone (the games' after a hitter's).
TEST_F(HittingLinesTest, CareerRowsOfBothLinesAreTheRowsOfTheTwoPasses) {
    addPlayersOfBothLines();
    // His 3 strikeouts bring the seeded 997 to 1000 in the first game. His games go from 998 to
    // 999 and reach 1000 only in the second, so his two milestones fall in different games.
    player(17, {{psd_AppearedInGame, true}, {psd_AppearanceType, appReliefPitcher_NO_BAT}, {psd_NumBattersFaced, 6},
                {psd_NumOutsCompleted, 3}, {psd_Pitcher_NumK, 3}, {psd_Pitcher_WP, 1}});
    auto games = [&](bool together) {
        milestones.clear();
        db().BeginTrans();
        // The hitter's 1000th hit and the reliever's 1000th game come in the
        // second game, after the reliever's 1000th strikeout in the first.
        exec("INSERT INTO CareerTotals (PlayerID, PlayLevel, B_Hits) VALUES (?, 2, 998)", {id(1)});
        for (const std::int32_t slot : {15, 16}) exec("INSERT INTO CareerTotals (PlayerID, PlayLevel) VALUES (?, 2)", {id(slot)});
        exec("INSERT INTO CareerTotals (PlayerID, PlayLevel, P_K, G) VALUES (?, 2, 997, 998)", {id(17)});
        // One object serves both games. Its list of career rows already written is emptied at the
        // end of each hitting call; if it were not, the second game could take a row for written.
        CGameResultWriters writers;
        for (int game = 0; game < 2; ++game) {
            if (together) {
                writers.savePitchingStats(*team, false);
                writers.saveHittingStats(*team, false);
            } else {
                // The free functions do not open the held Player edits, whereas the writers'
                // pitching call does so itself. Both ways need them open so that they differ only
                // in how the career row is written.
                beginPlayerRowEdits();
                savePitchingStats(*team, false);
                saveHittingStats(*team, false);
            }
            // In a full game the condition writer ends the edits. It does not run here, so the
            // test ends them for both ways before the next game opens them again.
            endPlayerRowEdits();
            if (game == 0) exec("UPDATE CareerTotals SET P_HR = 'x' WHERE PlayerID = ?", {id(15)});
        }
        auto all = tableRows("CareerTotals");
        db().Rollback();
        // The milestones are copied into the result here, because the next run of the lambda
        // clears the vector.
        return std::make_pair(all, milestones);
    };
    const auto twoPasses = games(false);
    ASSERT_EQ(twoPasses.first.size(), 5u);
    // The three are the strikeouts in the first game, then the hitter's 1000th hit (998 + 1 + 1)
    // and the reliever's 1000th game in the second. Comparing the vectors also compares this
    // order, which writing the career row early must not change.
    ASSERT_EQ(twoPasses.second.size(), 3u);
    EXPECT_EQ(games(true), twoPasses);
}

// A pitcher's row held with his pitching line's edits is not written by his
// hitting line: it is written once, with both, when the edits end.
TEST_F(HittingLinesTest, APitchersHeldRowIsWrittenOnceWithBothLines) {
    const std::int32_t pitcher = id(14);
    TeamStateBuilder(*team).team(kHomeTeam, "Drakes", kHome, true);
    team->clearPlayers();
    player(14, {{psd_AppearedInGame, true}, {psd_AppearanceType, kFirstPitchingAppearance},
                {psd_Batter_PA, 2}, {psd_Batter_AB, 2}});
    db().BeginTrans();
    beginPlayerRowEdits();
    auto edits = activePlayerRowEdits();
    // This edit stands in for the pitching line: it counts the pitcher's game and leaves his row
    // held when the hitting writer comes to it.
    edits->Seek("=", Variant(pitcher));
    edits->Edit();
    edits->set("G", 1);
    edits->Update();
    saveHittingStats(*team, false);
    // Both columns still read 0 in the database, so the hitting line joined the held row and did
    // not write it.
    EXPECT_EQ(value("Player", "G", pitcher).toLong(), 0);
    EXPECT_EQ(value("Player", "B_PA", pitcher).toLong(), 0);
    endPlayerRowEdits();
    db().CommitTrans();
    // G is 1 from the edit above and not 2, as the hitting line does not count a pitcher's game.
    // The plate appearances arrive in the same write.
    EXPECT_EQ(value("Player", "G", pitcher).toLong(), 1);
    EXPECT_EQ(value("Player", "B_PA", pitcher).toLong(), 2);
    EXPECT_EQ(value("CareerTotals", "B_PA", pitcher).toLong(), 2);
}

// ---------- a game played by the engine ----------

// The hitting writers of a game, with every player's counters kept as the
// writers saw them.
class HittingWriters : public IGameResultWriters {
public:
    // What one player did in the game, copied from the team state before anything is written. The
    // counts are keyed by column name, so the test can use each key directly in its queries.
    struct Line {
        std::int32_t teamID;
        bool takesPart;
        std::map<std::string, std::int32_t> counts;
    };
    std::map<std::int32_t, Line> lines;
    std::map<std::int32_t, std::int32_t> runsByTeam;

    // The writers that do nothing keep other lines off the rows, so whatever the test finds there
    // comes from the two hitting writers.
    void savePitchingStats(CTeamGameState&, bool) override {}
    void saveHittingStats(CTeamGameState& team, bool postSeason) override {
        runsByTeam[team.TeamID()] = team.Runs();
        for (const CPlayerState* p : team.Players()) {
            Line& line = lines[p->playerID()];
            line.teamID = team.TeamID();
            // The rule is written out here and not taken from the code under test, so the
            // expectation does not change along with it.
            line.takesPart = p->getBool(psd_AppearedInGame) || p->getLong(psd_Batter_PA) > 0;
            line.counts = {{"B_PA", p->getLong(psd_Batter_PA)},    {"B_AB", p->getLong(psd_Batter_AB)},
                           {"B_Hits", p->getLong(psd_Batter_H_Total)}, {"B_HR", p->getLong(psd_Batter_HR)},
                           {"R", p->getLong(psd_Batter_Runs)},       {"RBI", p->getLong(psd_Batter_RBI)},
                           {"B_BB", p->getLong(psd_Batter_BB)},      {"B_K", p->getLong(psd_Batter_K)},
                           {"PO", p->getLong(psd_PutOuts)},          {"Assists", p->getLong(psd_Assists)},
                           {"E", p->getLong(psd_ErrorsCommitted)},
                           {"G", pitchedInGame(*p) ? 0 : 1}};
        }
        // The qualified name is needed: inside the class the plain name finds this member and not
        // the free function. No list of written career rows is passed, so the hitting writer
        // writes every participant's career row itself.
        corvane::sim::saveHittingStats(team, postSeason);
    }
    void updatePlayerCondition(CTeamGameState&) override {}
    void processGameInjuries(CTeamGameState&) override {}
    void saveHittingStatsByTeam(CTeamGameState& team) override { corvane::sim::saveHittingStatsByTeam(team); }
    void savePitchingStatsByTeam(CTeamGameState&) override {}
    std::int32_t updateGameInformation(CGameSimulator&, bool) override { return 0; }
    std::int32_t makeBoxScore(CGameSimulator&) override { return 0; }
    void postNoHitter(std::int32_t, std::int32_t) override {}
    void recordNoHitterMilestone(std::int32_t, std::int32_t) override {}
    void savePostSeasonHistory(CGameSimulator&, std::int32_t) override {}
};

class HittingLinesGameTest : public testing::EngineGameTest {
protected:
    Variant value(const std::string& table, const std::string& column, std::int32_t playerID) {
        return scalar("SELECT " + column + " FROM " + table + " WHERE PlayerID = ?", {playerID});
    }
};

TEST_F(HittingLinesGameTest, EveryRowOfAPlayedGameHoldsThePlayersLine) {
    // Both kinds of game run in one test on the same database, which is why the tables are emptied
    // and the season columns reset at the start of each round.
    for (const bool postSeason : {false, true}) {
        SCOPED_TRACE(postSeason ? "post-season" : "regular season");
        exec("DELETE FROM CareerTotals");
        exec("DELETE FROM CareerTotalsByTeam");
        exec("DELETE FROM PostSeasonTotals");
        exec("UPDATE Player SET G = 0, B_PA = 0, B_AB = 0, B_Hits = 0, B_HR = 0, R = 0, RBI = 0, B_BB = 0, "
             "B_K = 0, PO = 0, Assists = 0, E = 0, HittingStreak = 2");
        // The game's own row tells the two rounds apart, and it has to be set before the game is
        // started.
        exec("UPDATE Games SET GameType = ? WHERE GamesID = ?", {postSeason ? 3 : 0, kGameID});
        auto writers = std::make_shared<HittingWriters>();
        // The test keeps its own pointer to the writers, since it reads the recorded lines after
        // the game is over.
        engineServices().resultWriters = writers;
        auto game = startGame();
        playOut(*game);
        // Both teams must have reached the writer. If it had not been called, the loop below would
        // have nothing to check and would pass without testing anything.
        ASSERT_EQ(writers->runsByTeam.size(), 2u);

        std::map<std::int32_t, std::int32_t> runs;
        std::int32_t takingPart = 0;
        for (const auto& [pid, line] : writers->lines) {
            SCOPED_TRACE(pid);
            // Players who never got into the game must have no totals row, and their streak stays
            // at the 2 it was set to.
            if (!line.takesPart) {
                EXPECT_EQ(value("CareerTotals", "COUNT(*)", pid).toLong(), 0);
                EXPECT_EQ(value("PostSeasonTotals", "COUNT(*)", pid).toLong(), 0);
                EXPECT_EQ(value("Player", "HittingStreak", pid).toLong(), 2);
                continue;
            }
            ++takingPart;
            runs[line.teamID] += line.counts.at("R");
            const std::string totals = postSeason ? "PostSeasonTotals" : "CareerTotals";
            for (const auto& [column, n] : line.counts) {
                EXPECT_EQ(value(totals, column, pid).toLong(), n) << totals << "." << column;
                // In the post-season the season row must stay at 0 while the same number goes to
                // the post-season totals.
                EXPECT_EQ(value("Player", column, pid).toLong(), postSeason ? 0 : n) << "Player." << column;
                if (!postSeason && column != "G") {
                    EXPECT_EQ(value("CareerTotalsByTeam", column, pid).toLong(), n) << "by team." << column;
                }
            }
            // The starting streak of 2 keeps the three outcomes apart: 3 after a hit, 0 after a
            // regular-season game without one, and still 2 after a post-season game.
            const std::int32_t streak = postSeason ? 2 : (line.counts.at("B_Hits") > 0 ? 3 : 0);
            EXPECT_EQ(value("Player", "HittingStreak", pid).toLong(), streak);
        }
        EXPECT_GE(takingPart, 2 * 9);
        // The runs of the players who took part must add up to the team's score. This catches a
        // player who scored but was wrongly counted as not taking part.
        EXPECT_EQ(runs, writers->runsByTeam);
        // One by-team row for each participant of a regular-season game, none after a post-season
        // game.
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM CareerTotalsByTeam").toLong(), postSeason ? 0 : takingPart);
        // The engine's services hold on to the writers, so they are let go before the next round
        // installs its own.
        engineServices().resultWriters.reset();
    }
}

}  // namespace
}  // namespace corvane::sim
