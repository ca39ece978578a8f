// Pitching lines (season, career, post-season, by team), the workload and
// rotation rules, player condition and the injuries of a game: on hand-made
// team states and on a game played by the engine between the fixture's clubs.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/assoc_cache.h"
#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/tests/scripted_user_test_support.h"
#include "core/notices.h"
#include "core/random2.h"
#include "core/write_scope.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "records/html_escape.h"
#include "records/lookups.h"
#include "sim/engine/tests/engine_test_support.h"
#include "sim/results/complete_games.h"
#include "sim/results/game_injuries.h"
#include "sim/results/milestones.h"
#include "sim/results/pitching_lines.h"
#include "sim/results/player_condition.h"
#include "sim/results/team_pitching_lines.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/year_tables.h"
#include "sim/teamstate/tests/teamstate_test_support.h"

namespace corvane::sim {
namespace {

using corvane::Variant;

constexpr std::int32_t kSeed = 20240611;

using Cells = std::vector<std::pair<playerStateData, Variant>>;

// A record of the fixture's kind with the cells given on top.
CPlayerState& addRecord(CTeamGameState& team, std::int32_t pid, std::int32_t primary, const Cells& cells) {
    CPlayerState& r = TeamStateBuilder(team).player(pid, primary, 0, {});
    for (const auto& [n, v] : cells) r.setValue(n, v);
    return r;
}

class PitchingResultsTest : public corvane::test::TeamStateFixture {
protected:
    static constexpr std::int32_t kHome = 1;

    void SetUp() override {
        TeamStateFixture::SetUp();
        if (HasFatalFailure()) return;
        corvane::core::randomSource().seed(kSeed);
        team = std::make_unique<CTeamGameState>();
        TeamStateBuilder(*team).team(kHomeTeam, "Drakes", kHome, true).game(kGameID, false).rotation(5, 5);
        milestoneServices().recordMilestone = [this](std::int32_t id, Milestones kind, std::int32_t v, std::int32_t) {
            milestones.push_back({id, static_cast<std::int32_t>(kind), v});
        };
    }
    void TearDown() override {
        team.reset();
        milestoneServices() = MilestoneServices{};
        gameInjuryServices() = GameInjuryServices{};
        teamStateServices() = TeamStateServices{};
        core::simulation().unattendedAutoPlay = core::simulation().autoPlayDaysRemain =
            core::simulation().stopAutoPlay = false;
        core::settings().userOptions.stopInjury = false;
        TeamStateFixture::TearDown();
    }

    static std::int32_t id(std::int32_t slot) { return playerID(kHomeTeam, slot); }
    CPlayerState& player(std::int32_t slot, const Cells& cells) {
        return addRecord(*team, id(slot), slot > kPositionPlayers ? 1 : 3, cells);
    }
    // A pitcher's cells for a game in which he pitched.
    static Cells pitched(bool started, Cells more = {}) {
        Cells cells{{psd_AppearanceType, started ? appStartingPitcher_NO_BAT : appReliefPitcher_NO_BAT},
                         {psd_StartedGame, started},
                         {psd_AppearedInGame, true}};
        cells.insert(cells.end(), more.begin(), more.end());
        return cells;
    }
    Variant value(const std::string& table, const std::string& column, std::int32_t pid,
                  const std::string& more = "") {
        return scalar("SELECT " + column + " FROM " + table + " WHERE PlayerID = ?" + more, {pid});
    }
    std::int32_t count(const std::string& table, std::int32_t pid) {
        return value(table, "COUNT(*)", pid).toLong();
    }
    void setPlayer(std::int32_t pid, const std::string& column, const Variant& v) {
        exec("UPDATE Player SET " + column + " = ? WHERE PlayerID = ?", {v, pid});
    }
    std::shared_ptr<corvane::core::testing::ScriptedUser> installMessages() {
        user_ = std::make_shared<corvane::core::testing::ScriptedUser>();
        return user_;
    }
    // The user's answers: the user installed last, else every default.
    corvane::core::Answerer& owner() { return user_ ? *user_ : headless_; }
    std::shared_ptr<corvane::core::testing::ScriptedUser> user_;
    corvane::core::HeadlessAnswers headless_;

    struct MilestoneCall {
        std::int32_t playerID, kind, value;
        bool operator==(const MilestoneCall&) const = default;
    };
    std::unique_ptr<CTeamGameState> team;
    std::vector<MilestoneCall> milestones;
};

// ---------- pitching lines after the game ----------

TEST_F(PitchingResultsTest, RowsTouchedByRegularAndPostSeasonLines) {
    const Cells qualityStart{{psd_NumInningsCompleted, 6}, {psd_NumOutsCompleted, 18}, {psd_EarnedRuns, 3},
                                  {psd_PitcherRuns, 4},         {psd_pitcher_NumPitchesThrown, 95},
                                  {psd_NumBattersFaced, 26},    {psd_Pitcher_NumBB, 2},
                                  {psd_Pitcher_HitsAllowed, 6}, {psd_Pitcher_NumK, 5}};
    struct Case {
        const char* name;
        bool postSeason;
        std::map<std::string, std::int32_t> player;  // Player columns after the game
        std::map<std::string, std::int32_t> totals;  // totals row columns after the game
    };
    const Case cases[] = {
        {"regular", false,
         {{"GS", 1}, {"P_QualityStarts", 1}, {"G", 1}, {"P_Appearances", 1}, {"OutsPitched", 18}, {"ER", 3},
          {"P_R", 4}, {"P_AB_Against", 24}, {"P_BF", 26}, {"ConsecutiveAppearances", 1}},
         {{"GS", 1}, {"P_QualityStarts", 1}, {"G", 1}, {"OutsPitched", 18}, {"P_K", 5}, {"P_NumPitches", 95}}},
        {"post-season", true,
         {{"GS", 0}, {"P_QualityStarts", 0}, {"G", 0}, {"OutsPitched", 0}, {"ER", 0}, {"ConsecutiveAppearances", 1}},
         {{"GS", 1}, {"P_QualityStarts", 0}, {"G", 1}, {"OutsPitched", 18}, {"ER", 3}, {"P_K", 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("UPDATE Player SET GS = 0, P_QualityStarts = 0, G = 0, P_Appearances = 0, OutsPitched = 0, ER = 0, "
             "P_R = 0, P_AB_Against = 0, P_BF = 0, ConsecutiveAppearances = 0, Pitches = 100");
        exec("DELETE FROM CareerTotals");
        exec("DELETE FROM PostSeasonTotals");
        team = std::make_unique<CTeamGameState>();
        TeamStateBuilder(*team).team(kHomeTeam, "Drakes", kHome, true).game(kGameID, c.postSeason).rotation(1, 5);
        const std::int32_t pid = player(14, pitched(true, qualityStart)).playerID();
        savePitchingStats(*team, c.postSeason);
        for (const auto& [column, n] : c.player) EXPECT_EQ(value("Player", column, pid).toLong(), n) << column;
        const std::string table = c.postSeason ? "PostSeasonTotals" : "CareerTotals";
        ASSERT_EQ(count(table, pid), 1);
        EXPECT_EQ(value(table, "PlayLevel", pid).toLong(), kResultsPlayLevel);
        if (c.postSeason) {
            EXPECT_EQ(value(table, "YearNumber", pid).toLong(), kYear);
        }
        for (const auto& [column, n] : c.totals) EXPECT_EQ(value(table, column, pid).toLong(), n) << column;
        EXPECT_NEAR(value(table, "P_ERA", pid).toDouble(), 4.5, 1e-9);
        EXPECT_NEAR(value(table, "P_Avg_Against", pid).toDouble(), 6.0 / 24, 1e-12);
        EXPECT_EQ(count(c.postSeason ? "CareerTotals" : "PostSeasonTotals", pid), 0);
        EXPECT_EQ(scalar("SELECT CurrentPitchingRotationTurn FROM Team WHERE TeamID = ?", {kHomeTeam}).toLong(), 2);
    }
}

TEST_F(PitchingResultsTest, LineDetailsOfSingleOutings) {
    struct Case {
        const char* name;
        bool postSeason;
        Cells cells;
        std::map<std::string, Variant> preset;    // Player columns before
        std::map<std::string, double> expected;  // Player columns after
    };
    const Case cases[] = {
        // An unearned home run is still a home run allowed.
        {"home run, no earned run", false,
         pitched(false, {{psd_NumOutsCompleted, 3}, {psd_NumBattersFaced, 4}, {psd_Pitcher_HitsAllowed, 1},
                         {psd_Pitcher_HR, 1}, {psd_PitcherRuns, 1}}),
         {{"P_HR", 4}},
         {{"P_HR", 5}, {"P_R", 1}, {"ER", 0}}},
        {"closer, regular season", false, pitched(false, {{psd_PitchingRole, 3}, {psd_NumOutsCompleted, 3}}),
         {{"GasP_Closer", 2}, {"GasP_Reliever", 7}},
         {{"GasP_Closer", 3}, {"GasP_Reliever", 7}}},
        {"middle reliever", false, pitched(false, {{psd_NumOutsCompleted, 1}}),
         {{"GasP_Closer", 2}, {"GasP_Reliever", 7}},
         {{"GasP_Closer", 2}, {"GasP_Reliever", 8}}},
        {"closer, post-season", true, pitched(false, {{psd_PitchingRole, 3}, {psd_NumOutsCompleted, 3}}),
         {{"GasP_Closer", 2}, {"GasP_Reliever", 7}},
         {{"GasP_Closer", 2}, {"GasP_Reliever", 7}}},
        // No out: the ERA of a row without outs is left alone.
        {"no out, no outs before", false, pitched(false, {{psd_EarnedRuns, 2}, {psd_PitcherRuns, 2}}),
         {{"OutsPitched", 0}, {"ER", 0}, {"P_ERA", 9.99}},
         {{"OutsPitched", 0}, {"ER", 2}, {"P_ERA", 9.99}}},
        {"no out, outs before", false, pitched(false, {{psd_EarnedRuns, 2}, {psd_PitcherRuns, 2}}),
         {{"OutsPitched", 27}, {"ER", 1}, {"P_ERA", 1.0}},
         {{"OutsPitched", 27}, {"ER", 3}, {"P_ERA", 3.0}}},
        // No hit yet: the average against keeps its value.
        {"no hits yet", false, pitched(false, {{psd_NumOutsCompleted, 3}, {psd_NumBattersFaced, 3}}),
         {{"P_Hits", 0}, {"P_AB_Against", 0}, {"P_Avg_Against", 0.25}},
         {{"P_AB_Against", 3}, {"P_Avg_Against", 0.25}}},
        // A position player who came in to pitch gets a pitching line, but
        // his start in the field is no start as a pitcher.
        {"position player pitching", false,
         {{psd_AppearanceType, appStartingFielder}, {psd_StartedGame, true},
          {psd_AppearedAsPitcher, appReliefPitcher_NO_BAT}, {psd_NumOutsCompleted, 2}, {psd_NumBattersFaced, 4},
          {psd_Pitcher_HitsAllowed, 2}},
         {{"OutsPitched", 0}, {"P_Appearances", 0}, {"P_Hits", 0}, {"P_AB_Against", 0}, {"GS", 0}},
         {{"OutsPitched", 2}, {"P_Appearances", 1}, {"P_Hits", 2}, {"P_Avg_Against", 0.5}, {"GS", 0},
          {"GasP_Reliever", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        team = std::make_unique<CTeamGameState>();
        TeamStateBuilder(*team).team(kHomeTeam, "Drakes", kHome, true).game(kGameID, c.postSeason).rotation(1, 5);
        const bool fielder = std::string(c.name) == "position player pitching";
        const std::int32_t pid = player(fielder ? 2 : 20, c.cells).playerID();
        exec("DELETE FROM CareerTotals WHERE PlayerID = ?", {pid});
        for (const auto& [column, v] : c.preset) setPlayer(pid, column, v);
        savePitchingStats(*team, c.postSeason);
        for (const auto& [column, n] : c.expected) {
            EXPECT_NEAR(value("Player", column, pid).toDouble(), n, 1e-9) << column;
        }
        if (!c.postSeason) {
            const bool homer = std::string(c.name) == "home run, no earned run";
            EXPECT_EQ(value("CareerTotals", "P_HR", pid).toLong(), homer ? 1 : 0);
        }
    }
}

TEST_F(PitchingResultsTest, PitchersWhoSatEndTheirRunAndFieldersAreUntouched) {
    player(1, {{psd_AppearanceType, appStartingFielder}, {psd_AppearedInGame, true}});
    player(15, {});
    player(16, pitched(false, {{psd_NumOutsCompleted, 3}}));
    for (std::int32_t slot : {1, 15, 16}) setPlayer(id(slot), "ConsecutiveAppearances", 3);
    savePitchingStats(*team, false);
    EXPECT_EQ(value("Player", "ConsecutiveAppearances", id(1)).toLong(), 3);
    EXPECT_EQ(value("Player", "ConsecutiveAppearances", id(15)).toLong(), 0);
    EXPECT_EQ(value("Player", "ConsecutiveAppearances", id(16)).toLong(), 4);
    EXPECT_EQ(count("CareerTotals", id(15)), 0);
}

TEST_F(PitchingResultsTest, StrikeoutMilestoneOnlyWhenTheTotalLandsOnAStep) {
    struct Case {
        std::int32_t before, added;
        bool milestone;
    };
    const Case cases[] = {{995, 5, true}, {1000, 2, false}, {1498, 4, false}, {1495, 5, true}, {0, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        milestones.clear();
        team = std::make_unique<CTeamGameState>();
        TeamStateBuilder(*team).team(kHomeTeam, "Drakes", kHome, true).game(kGameID, false).rotation(1, 5);
        const std::int32_t pid = player(21, pitched(false, {{psd_NumBattersFaced, c.added}, {psd_Pitcher_NumK, c.added}})).playerID();
        exec("DELETE FROM CareerTotals WHERE PlayerID = ?", {pid});
        exec("INSERT INTO CareerTotals (PlayerID, PlayLevel, P_K) VALUES (?, 2, ?)", {pid, c.before});
        savePitchingStats(*team, false);
        const std::vector<MilestoneCall> expected =
            c.milestone ? std::vector<MilestoneCall>{{pid, static_cast<std::int32_t>(Milestones::msp_1000K),
                                                      c.before + c.added}}
                        : std::vector<MilestoneCall>{};
        EXPECT_EQ(milestones, expected);
    }
}

TEST_F(PitchingResultsTest, WorkloadRule) {
    struct Case {
        std::int32_t availableNow, thrown;
        bool started;
        std::int32_t role, consecutive, pitches;
        double expected;
    };
    const Case cases[] = {
        {90, 0, true, 1, 1, 100, 10},   {5, 0, true, 1, 1, 100, 5},      {40, 60, false, 2, 1, 100, 0},
        {40, 0, false, 2, 3, 100, 26},  {40, 0, false, 3, 3, 100, 36},   {40, 0, false, 2, 2, 100, 30},
        {40, 0, false, 2, 4, 100, 14},  {40, 0, false, 2, 1, 30, 40},    {90, 0, false, 3, 2, 50, 50},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(availablePitchesAfterGame(c.availableNow, c.thrown, c.started, c.role, c.consecutive, c.pitches),
                    c.expected, 1e-9)
            << c.availableNow << " " << c.consecutive << " " << c.role;
    }
}

TEST_F(PitchingResultsTest, RotationTurn) {
    struct Case {
        std::int32_t turn, size;
        bool postSeason;
        std::int32_t next;
    };
    const Case cases[] = {{5, 5, false, 1}, {4, 5, false, 5}, {4, 5, true, 1}, {3, 5, true, 4}, {1, 1, false, 1}};
    for (const Case& c : cases) EXPECT_EQ(nextRotationTurn(c.turn, c.size, c.postSeason), c.next) << c.turn;
}

// ---------- pitching lines by team ----------

TEST_F(PitchingResultsTest, ByTeamRowsFollowTheClubHePitchedFor) {
    const std::int32_t pid = id(22);
    exec("INSERT INTO CareerTotalsByTeam (PlayerID, TeamID, YearNumber, PlayLevel, P_HR, G) VALUES (?, 3, ?, 2, 7, 9)",
         {pid, kYear});
    player(22, pitched(false, {{psd_NumOutsCompleted, 4}, {psd_Pitcher_HitsAllowed, 1}, {psd_Pitcher_HR, 1},
                               {psd_PitcherRuns, 1}, {psd_NumBattersFaced, 5}, {psd_Pitcher_WP, 2}}));
    savePitchingStatsByTeam(*team);
    savePitchingStatsByTeam(*team);
    EXPECT_EQ(count("CareerTotalsByTeam", pid), 2);
    const std::string own = " AND TeamID = " + std::to_string(kHomeTeam);
    EXPECT_EQ(value("CareerTotalsByTeam", "YearNumber", pid, own).toLong(), kYear);
    EXPECT_EQ(value("CareerTotalsByTeam", "PlayLevel", pid, own).toLong(), kResultsPlayLevel);
    EXPECT_EQ(value("CareerTotalsByTeam", "G", pid, own).toLong(), 2);
    EXPECT_EQ(value("CareerTotalsByTeam", "OutsPitched", pid, own).toLong(), 8);
    EXPECT_EQ(value("CareerTotalsByTeam", "P_HR", pid, own).toLong(), 2);
    EXPECT_EQ(value("CareerTotalsByTeam", "P_WP", pid, own).toLong(), 0);
    EXPECT_EQ(value("CareerTotalsByTeam", "P_HR", pid, " AND TeamID = 3").toLong(), 7);
    EXPECT_EQ(value("CareerTotalsByTeam", "G", pid, " AND TeamID = 3").toLong(), 9);
}

// ---------- player condition ----------

TEST_F(PitchingResultsTest, RestByPositionAndRole) {
    // Rest 20, Durability 60 before the game; the Rest column holds whole
    // numbers, so a fractional result is rounded half to even.
    struct Case {
        const char* name;
        std::int32_t primary;
        Cells cells;
        std::int32_t rest, durability;
        double expected;
    };
    const auto start = [](std::int32_t charged) {
        return Cells{{psd_AppearedInGame, true}, {psd_StartedGame, true}, {psd_PositionToChargeFatigueOn, charged}};
    };
    const auto sub = [](std::int32_t charged) {
        return Cells{{psd_AppearedInGame, true}, {psd_StartedGame, false}, {psd_PositionToChargeFatigueOn, charged}};
    };
    const Case cases[] = {
        {"starting catcher", 2, start(2), 20, 60, 15},
        {"substitute catcher", 2, sub(2), 20, 60, 17.5},
        {"starting shortstop", 6, start(6), 20, 60, 17},
        {"substitute shortstop", 6, sub(6), 20, 60, 18.5},
        {"starter charged nowhere pays his primary", 2, start(0), 20, 60, 15},
        {"substitute charged at 1 pays his primary", 2, sub(1), 20, 60, 17.5},
        {"never below 0", 2, start(2), 1, 60, 0},
        {"sat at first base", 3, {}, 40, 60, 48},
        {"sat at his durability", 3, {}, 60, 60, 60},
        {"pitcher who pitched", 1, pitched(true), 20, 60, 20},
        {"pitcher who sat", 1, {}, 20, 60, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        team = std::make_unique<CTeamGameState>();
        TeamStateBuilder(*team).team(kHomeTeam, "Drakes", kHome, true).game(kGameID, false);
        const std::int32_t pid = id(c.primary == 1 ? 14 : 1);
        exec("UPDATE Player SET PrimaryPos = ?, Rest = ?, Durability = ?, InjurySeverity = 0 WHERE PlayerID = ?",
             {c.primary, c.rest, c.durability, pid});
        addRecord(*team, pid, c.primary, c.cells);
        updatePlayerCondition(*team);
        EXPECT_EQ(value("Player", "Rest", pid).toLong(), corvane::roundHalfEven(c.expected));
    }
}

// A start costs what the season's regulars paid: the clubs of 2024 rested
// their regulars more than those of 1987, and real players, rated less
// durable, pay less than created ones of their season.
TEST_F(PitchingResultsTest, AStartCostsTheRestOfItsSeason) {
    struct Case {
        const char* name;
        std::int32_t season;
        bool realPlayers;
        std::int32_t rest;  // after a start at shortstop from 20
    };
    const Case cases[] = {
        {"1987", 1987, false, 16},
        {"2024", 2024, false, 15},
        {"a replay of 2019", 2019, true, 17},
    };
    const EngineTunables kept = simModel().tunables;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EraInputs in;
        in.currentYear = in.startYear = c.season;
        in.realPlayers = in.replayMode = c.realPlayers;
        computeEraMultipliers(simModel().tunables, in);
        team = std::make_unique<CTeamGameState>();
        TeamStateBuilder(*team).team(kHomeTeam, "Drakes", kHome, true).game(kGameID, false);
        const std::int32_t pid = id(6);
        exec("UPDATE Player SET PrimaryPos = 6, Rest = 20, Durability = 60, InjurySeverity = 0 WHERE PlayerID = ?",
             {pid});
        addRecord(*team, pid, 6,
                  {{psd_AppearedInGame, true}, {psd_StartedGame, true}, {psd_PositionToChargeFatigueOn, 6}});
        updatePlayerCondition(*team);
        EXPECT_EQ(value("Player", "Rest", pid).toLong(), c.rest);
    }
    simModel().tunables = kept;
}

TEST_F(PitchingResultsTest, PendingRetirementPutOffOnlyForPositionPlayersWhoPlayed) {
    const std::int32_t fielder = id(1), benched = id(2), pitcher = id(14);
    for (std::int32_t pid : {fielder, benched, pitcher}) {
        exec("INSERT INTO PendingRetirements (PlayerID, DaysUntilRetirement) VALUES (?, 10)", {pid});
    }
    player(1, {{psd_AppearedInGame, true}, {psd_StartedGame, true}, {psd_PositionToChargeFatigueOn, 3}});
    player(2, {});
    player(14, pitched(true));
    updatePlayerCondition(*team);
    const auto days = [&](std::int32_t pid) {
        return scalar("SELECT DaysUntilRetirement FROM PendingRetirements WHERE PlayerID = ?", {pid}).toLong();
    };
    EXPECT_GE(days(fielder), 11);
    EXPECT_LE(days(fielder), 15);
    EXPECT_EQ(days(benched), 10);
    EXPECT_EQ(days(pitcher), 10);
}

TEST_F(PitchingResultsTest, PlayingHurtMakesTheRecoveryRollRarer) {
    // Over many games a player who plays with severity 20 heals far more
    // slowly than one who sits; one with severity 5 who plays is not slowed.
    constexpr std::int32_t kGames = 60;
    struct Case {
        const char* name;
        std::int32_t severity;
        bool appeared;
    };
    const Case cases[] = {{"played hurt", 20, true}, {"sat hurt", 20, false}, {"played, minor", 5, true}};
    std::map<std::string, std::int32_t> healed;
    for (const Case& c : cases) {
        const std::int32_t pid = id(1);
        setPlayer(pid, "InjurySeverity", 60);
        for (std::int32_t game = 0; game < kGames; ++game) {
            team = std::make_unique<CTeamGameState>();
            TeamStateBuilder(*team).team(kHomeTeam, "Drakes", kHome, true).game(kGameID, false);
            Cells cells{{psd_InjurySeverity, c.severity}, {psd_AppearedInGame, c.appeared}};
            if (c.appeared) cells.emplace_back(psd_StartedGame, true);
            addRecord(*team, pid, 3, cells);
            updatePlayerCondition(*team);
        }
        healed[c.name] = 60 - value("Player", "InjurySeverity", pid).toLong();
    }
    EXPECT_LT(healed["played hurt"] * 2, healed["played, minor"]);
    EXPECT_LT(healed["played hurt"] * 2, healed["sat hurt"]);
    EXPECT_GT(healed["played, minor"], 0);
}

TEST_F(PitchingResultsTest, HealedPlayerRebuildsOnlyAComputerTeamsLineups) {
    for (bool human : {false, true}) {
        SCOPED_TRACE(human);
        std::vector<std::int32_t> rebuilt;
        std::int32_t severityAtRebuild = -5;
        setTeam(kHomeTeam, "HumanOwned", human);
        teamStateServices().rebuildTeamLineups = [&](std::int32_t teamID, std::int32_t scout, bool pitching,
                                                     bool force) {
            EXPECT_EQ(scout, 0);
            EXPECT_FALSE(pitching);
            EXPECT_TRUE(force);
            rebuilt.push_back(teamID);
            severityAtRebuild = value("Player", "InjurySeverity", id(2)).toLong();
        };
        exec("UPDATE Player SET InjurySeverity = 1, InjuryID = 4 WHERE PlayerID = ?", {id(2)});
        for (std::int32_t game = 0; game < 200 && value("Player", "InjurySeverity", id(2)).toLong() > 0; ++game) {
            team = std::make_unique<CTeamGameState>();
            TeamStateBuilder(*team).team(kHomeTeam, "Drakes", kHome, true).game(kGameID, false);
            player(2, {{psd_InjurySeverity, 1}});
            updatePlayerCondition(*team);
        }
        EXPECT_EQ(value("Player", "InjurySeverity", id(2)).toLong(), 0);
        EXPECT_EQ(value("Player", "InjuryID", id(2)).toLong(), 0);
        if (human) {
            EXPECT_TRUE(rebuilt.empty());
        } else {
            EXPECT_EQ(rebuilt, std::vector<std::int32_t>{kHomeTeam});
            EXPECT_EQ(severityAtRebuild, 0);
        }
    }
}

// ---------- injuries sustained in the game ----------

TEST_F(PitchingResultsTest, InjuriesAreStoredLoggedAndReported) {
    struct Logged {
        std::int32_t playerID, teamID, severity, injuryID;
        bool operator==(const Logged&) const = default;
    };
    struct Case {
        const char* name;
        std::int32_t severity;
        bool human, unattended, daysRemain, multiPlayer;
        bool retired, gm, stops;
        std::vector<std::string> shownStart;  // the start of each message, in order
    };
    const std::string name = records::player_getPlayerNameByID(id(3));
    const Case cases[] = {
        {"computer team", 30, false, false, false, false, false, true, false, {}},
        {"career ending, user's team", -1, true, false, false, false, true, false, false, {"<SPAN"}},
        {"severity 100, user's team, days follow", 100, true, false, true, false, false, false, true,
         {name + " sustained a "}},
        {"severity 100, user's team, last day", 100, true, false, false, false, false, false, true,
         {name + " sustained a "}},
        {"unattended user's team", 30, true, true, false, false, false, true, false, {}},
        {"multiplayer notice", 30, true, false, false, true, false, false, false, {"Drakes's <SPAN"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto messages = installMessages();
        auto& G = core::simulation();
        G.unattendedAutoPlay = c.unattended;
        G.autoPlayDaysRemain = c.daysRemain;
        G.stopAutoPlay = false;
        exec("UPDATE World SET MultiPlayer = ?", {c.multiPlayer ? -1 : 0});
        core::worldInfo().loadAssociationSettings(nullptr, false, 0);
        setTeam(kHomeTeam, "HumanOwned", c.human);
        std::vector<Logged> logged;
        std::vector<std::int32_t> retired, handled;
        gameInjuryServices().recordInjury = [&](std::int32_t p, std::int32_t t, std::int32_t s, std::int32_t i) {
            logged.push_back({p, t, s, i});
        };
        gameInjuryServices().retirePlayer = [&](std::int32_t p) { retired.push_back(p); };
        gameInjuryServices().handleInjuredPlayer = [&](std::int32_t t, std::int32_t p, std::int32_t) {
            EXPECT_EQ(t, kHomeTeam);
            handled.push_back(p);
        };
        team = std::make_unique<CTeamGameState>();
        TeamStateBuilder(*team).team(kHomeTeam, "Drakes", kHome, true).game(kGameID, false);
        player(3, {});
        team->addInjury(id(3), c.severity, 2);
        processGameInjuries(*team, owner());

        EXPECT_EQ(value("Player", "InjurySeverity", id(3)).toLong(), c.severity);
        EXPECT_EQ(value("Player", "InjuryID", id(3)).toLong(), 2);
        EXPECT_EQ(logged, (std::vector<Logged>{{id(3), kHomeTeam, c.severity, 2}}));
        EXPECT_EQ(retired.size(), c.retired ? 1U : 0U);
        EXPECT_EQ(handled.size(), c.gm ? 1U : 0U);
        EXPECT_EQ(G.stopAutoPlay, c.stops);
        // As the loop does once the message that played the game returns.
        corvane::core::showNotices();
        ASSERT_EQ(messages->shown().size(), c.shownStart.size());
        for (std::size_t n = 0; n < c.shownStart.size(); ++n) {
            EXPECT_EQ(messages->shown()[n].prompt.rfind(c.shownStart[n], 0), 0U) << messages->shown()[n].prompt;
            EXPECT_FALSE(messages->shown()[n].question);
        }
    }
}

TEST_F(PitchingResultsTest, StopQuestionOnlyWhenDaysRemainAndTheOptionIsOn) {
    struct Case {
        bool option;
        int answer;
        bool asked, stops;
    };
    const Case cases[] = {{true, corvane::core::kConfirmYes, true, true},
                          {true, corvane::core::kConfirmNo, true, false},
                          {false, corvane::core::kConfirmYes, false, false}};
    for (const Case& c : cases) {
        auto messages = installMessages();
        messages->scriptAnswer(c.answer);
        core::simulation().autoPlayDaysRemain = true;
        core::simulation().stopAutoPlay = false;
        core::settings().userOptions.stopInjury = c.option;
        setTeam(kHomeTeam, "HumanOwned", true);
        team = std::make_unique<CTeamGameState>();
        TeamStateBuilder(*team).team(kHomeTeam, "Drakes", kHome, true).game(kGameID, false);
        player(3, {});
        team->addInjury(id(3), 60, 2);
        processGameInjuries(*team, owner());
        ASSERT_EQ(messages->shown().size(), c.asked ? 1U : 0U);
        if (c.asked) {  // the one message is the question
            EXPECT_TRUE(messages->shown()[0].question);
            EXPECT_NE(messages->shown()[0].prompt.find(
                          "\n\nWould you like to stop the simulation after today's games have been completed?"),
                      std::string::npos);
        }
        EXPECT_EQ(core::simulation().stopAutoPlay, c.stops);
    }
}

// Inside the game's write nobody could answer: the user hears of the game's
// injuries once it is written, in their order, and a Yes to the game's first
// question stands for those after it.
TEST_F(PitchingResultsTest, TheUserHearsOfTheGamesInjuriesOnceItIsWritten) {
    std::vector<std::string> refused;
    const auto previous =
        corvane::core::setWriteScopeViolationHandler([&](const std::string& what) { refused.push_back(what); });
    core::settings().userOptions.stopInjury = true;
    setTeam(kHomeTeam, "HumanOwned", true);
    struct Case {
        bool daysRemain;
        std::vector<bool> questions;  // what the user is shown, in order
        bool stops;
    };
    const Case cases[] = {{true, {true}, true}, {false, {false, false}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.daysRemain ? "days remain" : "the run's last day");
        auto messages = installMessages();
        messages->scriptAnswer(corvane::core::kConfirmYes);
        core::simulation().autoPlayDaysRemain = c.daysRemain;
        core::simulation().stopAutoPlay = false;
        team = std::make_unique<CTeamGameState>();
        TeamStateBuilder(*team).team(kHomeTeam, "Drakes", kHome, true).game(kGameID, false);
        player(3, {});
        player(4, {});
        team->addInjury(id(3), 60, 2);
        team->addInjury(id(4), 60, 2);
        {
            dao::Transaction game(core::session().assocDb);
            processGameInjuries(*team, owner());
            EXPECT_TRUE(messages->shown().empty());
            EXPECT_FALSE(core::simulation().stopAutoPlay);
            game.commit();
        }
        ASSERT_EQ(messages->shown().size(), c.questions.size());
        for (std::size_t n = 0; n < c.questions.size(); ++n) {
            EXPECT_EQ(messages->shown()[n].question, c.questions[n]);
            EXPECT_NE(messages->shown()[n].prompt.find("PlayerID=" + std::to_string(id(n == 0 ? 3 : 4))),
                      std::string::npos);
        }
        EXPECT_EQ(core::simulation().stopAutoPlay, c.stops);
    }
    EXPECT_TRUE(refused.empty()) << refused.front();
    corvane::core::setWriteScopeViolationHandler(previous);
}

// The user's messages of a game's injuries and of a no-hitter are HTML: the
// names and the club from data show escaped.
TEST_F(PitchingResultsTest, MessagesToTheUserShowNamesAndClubEscaped) {
    const std::string first = "<b>Bo</b>", last = "\"O'Neil\" & Co", club = "<i>Drakes</i> & 'Sons'";
    setPlayer(id(3), "FirstName", first);
    setPlayer(id(3), "LastName", last);
    exec("UPDATE Team SET TeamName = ? WHERE TeamID = ?", {club, kHomeTeam});
    if (auto& cache = core::session().assocCache) cache->clearAll();
    const std::string name = records::escapeHtml(first + " " + last);
    const std::string clubShown = records::escapeHtml(club);
    auto messages = installMessages();
    setTeam(kHomeTeam, "HumanOwned", true);
    const auto injure = [&](std::int32_t severity, bool multiPlayer) {
        exec("UPDATE World SET MultiPlayer = ?", {multiPlayer ? -1 : 0});
        core::worldInfo().loadAssociationSettings(nullptr, false, 0);
        team = std::make_unique<CTeamGameState>();
        TeamStateBuilder(*team).team(kHomeTeam, club, kHome, true).game(kGameID, false);
        player(3, {});
        team->addInjury(id(3), severity, 2);
        processGameInjuries(*team, owner());
    };
    injure(100, false);
    injure(30, true);
    core::settings().userOptions.stopNoHitter = true;
    recordPitcherGameEvent(kGameID, id(3), pitcherEvent_NoHitter);
    core::settings().userOptions.stopNoHitter = false;

    const std::vector<std::string> starts = {name + " sustained a ", clubShown + "'s <SPAN",
                                             name + " of " + clubShown + " just threw a No-Hitter"};
    corvane::core::showNotices();
    ASSERT_EQ(messages->shown().size(), starts.size());
    for (std::size_t n = 0; n < starts.size(); ++n) {
        const std::string& prompt = messages->shown()[n].prompt;
        EXPECT_EQ(prompt.rfind(starts[n], 0), 0U) << prompt;
        EXPECT_NE(prompt.find(name), std::string::npos) << prompt;
        for (const std::string& raw : {first, last, club, std::string("<b>"), std::string("<i>"), std::string("& ")}) {
            EXPECT_EQ(prompt.find(raw), std::string::npos) << raw << " in " << prompt;
        }
        EXPECT_EQ(prompt.find("&amp;amp;"), std::string::npos) << prompt;
    }
}

TEST_F(PitchingResultsTest, LastingDamageCutsAYoungPlayersSeedAndAgesAnOlderOne) {
    std::vector<std::int32_t> aged;
    core::lifecycleHooks().ageAllPlayers = [&](std::int32_t inc, std::int32_t, std::int32_t pid) {
        EXPECT_EQ(inc, 0);
        aged.push_back(pid);
    };
    struct Case {
        const char* name;
        std::int32_t severity, age, seed;
        std::int32_t lowest;  // lowest seed possible afterwards
        bool mayAge;
    };
    const Case cases[] = {{"79 never", 79, 25, 60, 60, false},
                          {"90, young", 90, 25, 60, 51, false},
                          {"90, seed 1", 90, 25, 1, 1, false},
                          {"90, older", 90, 31, 60, 60, true}};
    constexpr std::int32_t kTrials = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        aged.clear();
        std::int32_t changed = 0;
        for (std::int32_t n = 0; n < kTrials; ++n) {
            exec("UPDATE Player SET Age = ?, ImprovementSeed = ? WHERE PlayerID = ?", {c.age, c.seed, id(3)});
            team = std::make_unique<CTeamGameState>();
            TeamStateBuilder(*team).team(kHomeTeam, "Drakes", kHome, true).game(kGameID, false);
            player(3, {});
            team->addInjury(id(3), c.severity, 1);
            processGameInjuries(*team, owner());
            const std::int32_t seed = value("Player", "ImprovementSeed", id(3)).toLong();
            EXPECT_GE(seed, c.lowest);
            EXPECT_LE(seed, c.seed);
            if (seed != c.seed) ++changed;
        }
        // The chance is 35 percent: some trials and not all of them.
        const bool damages = c.lowest < c.seed;
        if (damages) {
            EXPECT_GT(changed, 0);
            EXPECT_LT(changed, kTrials);
        } else {
            EXPECT_EQ(changed, 0);
        }
        if (c.mayAge) {
            EXPECT_GT(aged.size(), 0U);
            EXPECT_LT(aged.size(), static_cast<std::size_t>(kTrials));
        } else {
            EXPECT_TRUE(aged.empty());
        }
    }
    core::lifecycleHooks().ageAllPlayers = nullptr;
}

// ---------- a game played by the engine ----------

// Only this folder's writers, so the game's lines can be checked alone.
class PitchingWriters : public IGameResultWriters {
public:
    std::vector<std::int32_t> outsByTeam, runsAgainst;
    void savePitchingStats(CTeamGameState& team, bool postSeason) override {
        sim::savePitchingStats(team, postSeason);
        std::int32_t outs = 0;
        for (const CPlayerState* p : team.Players()) outs += pitchedInGame(*p) ? p->getLong(psd_NumOutsCompleted) : 0;
        outsByTeam.push_back(outs);
    }
    void saveHittingStats(CTeamGameState&, bool) override {}
    void updatePlayerCondition(CTeamGameState& team) override { sim::updatePlayerCondition(team); }
    void processGameInjuries(CTeamGameState& team) override { sim::processGameInjuries(team, user); }
    corvane::core::HeadlessAnswers user;
    void saveHittingStatsByTeam(CTeamGameState&) override {}
    void savePitchingStatsByTeam(CTeamGameState& team) override { sim::savePitchingStatsByTeam(team); }
    std::int32_t updateGameInformation(CGameSimulator&, bool) override { return 0; }
    std::int32_t makeBoxScore(CGameSimulator&) override { return 0; }
    void postNoHitter(std::int32_t, std::int32_t) override {}
    void recordNoHitterMilestone(std::int32_t, std::int32_t) override {}
    void savePostSeasonHistory(CGameSimulator&, std::int32_t) override {}
};

class PitchingGameTest : public testing::EngineGameTest {};

TEST_F(PitchingGameTest, PlayedGamesLeaveConsistentPitchingLines) {
    constexpr std::int32_t kGames = 3;
    for (std::int32_t game = 0; game < kGames; ++game) {
        SCOPED_TRACE(game);
        corvane::core::randomSource().seed(kSeed + game);
        const auto sum = [&](const std::string& table, const std::string& column, std::int32_t teamID) {
            return scalar("SELECT COALESCE(SUM(" + column + "), 0) FROM " + table +
                              " WHERE PlayerID BETWEEN ? AND ?" + (table == "CareerTotalsByTeam" ? " AND TeamID = ?" : ""),
                          {playerID(teamID, 1), playerID(teamID, kPlayersPerTeam), teamID})
                .toLong();
        };
        const std::int32_t turnBefore =
            scalar("SELECT CurrentPitchingRotationTurn FROM Team WHERE TeamID = ?", {kHomeTeam}).toLong();
        std::map<std::string, std::int32_t> before;
        for (std::int32_t t : {kHomeTeam, kVisTeam}) {
            for (const char* table : {"Player", "CareerTotals", "CareerTotalsByTeam"}) {
                for (const char* column : {"OutsPitched", "P_R", "P_Appearances"}) {
                    before[std::to_string(t) + table + column] = sum(table, column, t);
                }
            }
        }
        auto writers = std::make_shared<PitchingWriters>();
        engineServices().resultWriters = writers;
        auto sim = startGame();
        playOut(*sim);
        ASSERT_EQ(writers->outsByTeam.size(), 2U);
        const std::int32_t homeRuns = sim->getTeamState(idxHome)->Runs();
        const std::int32_t visRuns = sim->getTeamState(idxvis)->Runs();
        const std::map<std::int32_t, std::int32_t> runsAllowed{{kHomeTeam, visRuns}, {kVisTeam, homeRuns}};
        const std::map<std::int32_t, std::int32_t> outs{{kHomeTeam, writers->outsByTeam[0]},
                                                        {kVisTeam, writers->outsByTeam[1]}};
        for (std::int32_t t : {kHomeTeam, kVisTeam}) {
            SCOPED_TRACE(t);
            // Each team's defence records at least 24 outs in a finished game.
            EXPECT_GE(outs.at(t), 24);
            for (const char* table : {"Player", "CareerTotals", "CareerTotalsByTeam"}) {
                SCOPED_TRACE(table);
                const std::string k = std::to_string(t) + table;
                EXPECT_EQ(sum(table, "OutsPitched", t) - before[k + "OutsPitched"], outs.at(t));
                EXPECT_EQ(sum(table, "P_R", t) - before[k + "P_R"], runsAllowed.at(t));
                EXPECT_GE(sum(table, "P_Appearances", t) - before[k + "P_Appearances"], 1);
            }
        }
        EXPECT_EQ(scalar("SELECT CurrentPitchingRotationTurn FROM Team WHERE TeamID = ?", {kHomeTeam}).toLong(),
                  nextRotationTurn(turnBefore == 0 ? 1 : turnBefore, 5, false));
        engineServices().resultWriters.reset();
    }
}

// A club without a pitcher: the position player on the mound gets the
// pitching line of the game.
TEST_F(PitchingGameTest, APositionPlayerOnTheMoundGetsThePitchingLine) {
    exec("DELETE FROM PitchingStaffRoles WHERE TeamID = ?", {kVisTeam});
    exec("DELETE FROM TeamPlayer WHERE TeamID = ? AND PlayerID IN (SELECT PlayerID FROM Player WHERE PrimaryPos = 1)",
         {kVisTeam});
    auto writers = std::make_shared<PitchingWriters>();
    engineServices().resultWriters = writers;
    auto sim = startGame();
    const std::int32_t mound = sim->getTeamState(idxvis)->CurrentPitcher()->playerID();
    playOut(*sim);
    ASSERT_EQ(writers->outsByTeam.size(), 2U);
    EXPECT_GE(writers->outsByTeam[1], 24);
    EXPECT_GT(scalar("SELECT OutsPitched FROM Player WHERE PlayerID = ?", {mound}).toLong(), 0);
    EXPECT_EQ(scalar("SELECT COALESCE(SUM(P_R), 0) FROM Player WHERE PlayerID IN (SELECT PlayerID FROM TeamPlayer "
                     "WHERE TeamID = ?)", {kVisTeam}).toLong(),
              sim->getTeamState(idxHome)->Runs());
    engineServices().resultWriters.reset();
}
}  // namespace
}  // namespace corvane::sim
