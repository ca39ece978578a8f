// Test support: team states built in memory, without a database. A builder
// for hand-made teams and the ready team of 25 (its players, batting order
// and the fake engine are in sim/types/tests/game_team_test_support.h) as a
// team state with its lineup set and its starter on the mound. Header-only;
// no test framework needed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sim/teamstate/team_game_state.h"
#include "sim/types/tests/game_team_test_support.h"
#include "sim/types/game_types.h"
#include "sim/types/player_state.h"

namespace corvane::sim {

// Friend of CTeamGameState: sets the members a database load would set.
class TeamStateBuilder {
public:
    explicit TeamStateBuilder(CTeamGameState& state) : s_(state) {}

    TeamStateBuilder& team(std::int32_t teamID, std::string name, std::int32_t side, bool useDH) {
        s_.teamID_ = teamID;
        s_.teamName_ = std::move(name);
        s_.sideIndex_ = side;
        s_.useDH_ = useDH;
        return *this;
    }
    TeamStateBuilder& region(std::int32_t regionID) {
        s_.regionID_ = regionID;
        return *this;
    }
    // Team.mgr_autoHook and Team.mgr_autoInjury.
    TeamStateBuilder& styles(std::int32_t hookStyle, std::int32_t injuryStyle) {
        s_.hookStyle_ = hookStyle;
        s_.injuryStyle_ = injuryStyle;
        return *this;
    }
    TeamStateBuilder& game(std::int32_t gameID, bool postSeason) {
        s_.gameID_ = gameID;
        s_.postSeason_ = postSeason;
        return *this;
    }
    TeamStateBuilder& gamesPlayed(std::int32_t games) {
        s_.gamesPlayed_ = games;
        return *this;
    }
    TeamStateBuilder& rotation(std::int32_t turn, std::int32_t size) {
        s_.rotationTurn_ = turn;
        s_.rotationSize_ = size;
        return *this;
    }
    TeamStateBuilder& today(corvane::core::Date d) {
        s_.today_ = d;
        return *this;
    }
    TeamStateBuilder& lineupType(std::int32_t t) {
        s_.lineupType_ = t;
        return *this;
    }
    TeamStateBuilder& hookTable(const std::array<std::int32_t, CTeamGameState::kHookTableEntries>& entries) {
        for (std::size_t n = 0; n < entries.size(); ++n) s_.starterHook_[n + 1] = entries[n];
        return *this;
    }
    TeamStateBuilder& injuryRisk(std::vector<std::int32_t> playerIDs) {
        s_.injuryRisk_ = std::move(playerIDs);
        return *this;
    }

    // The ready team's record (testing::makeTestPlayer) of the team's side,
    // added to the team.
    CPlayerState& player(std::int32_t id, std::int32_t primaryPos, std::int32_t secondaryPos = 0,
                         CellValues cells = {}) {
        return *s_.addPlayer(testing::makeTestPlayer(id, s_.sideIndex_, primaryPos, secondaryPos, cells));
    }

    // Slot j bats j-th at the position, marked as the lineup load marks a starter.
    TeamStateBuilder& slot(std::int32_t j, std::int32_t playerID, std::int32_t position) {
        CPlayerState* r = s_.playerByID(playerID);
        s_.setLineupSlot(j, r);
        r->setValue(psd_Available, false);
        r->setValue(psd_CurPosition, position);
        r->setValue(psd_PositionToChargeFatigueOn, position);
        r->setValue(psd_StartedGame, true);
        r->setValue(psd_AppearedInGame, true);
        return *this;
    }

    // The game's starting pitcher on the mound, marked as a starter is.
    TeamStateBuilder& startingPitcher(std::int32_t playerID) {
        CPlayerState* r = s_.playerByID(playerID);
        s_.currentPitcher_ = r;
        s_.startingPitcherID_ = playerID;
        r->setValue(psd_StartInning, 1);
        r->setValue(psd_Starter, true);
        r->setValue(psd_Available, false);
        r->setValue(psd_NumInningsCompleted, 0);
        r->setValue(psd_pitcher_NumPitchesThrown, 0);
        r->setValue(psd_Pitcher_NumStrikesThrown, 0);
        r->setValue(psd_pitcher_NumBallsThrown, 0);
        r->setValue(psd_AppearanceType, s_.useDH_ ? appStartingPitcher_NO_BAT : appStartingPitcher_YES_BAT);
        r->setValue(psd_StartedGame, true);
        return *this;
    }
    // Only the link, without any marks.
    TeamStateBuilder& currentPitcher(CPlayerState* r) {
        s_.currentPitcher_ = r;
        return *this;
    }
    // Pitchers brought in after the starter.
    TeamStateBuilder& pitchersUsed(std::int32_t n) {
        s_.pitchersUsed_ = n;
        return *this;
    }

    CTeamGameState& state() { return s_; }

private:
    CTeamGameState& s_;
};

namespace testing {

// The ready team as a team state: its players, the batting order of
// testTeamLineup with the starting lineup marked, the first starter on the
// mound.
inline std::unique_ptr<CTeamGameState> makeTestTeam(std::int32_t teamID, std::int32_t side, bool useDH) {
    auto state = std::make_unique<CTeamGameState>();
    TeamStateBuilder b(*state);
    b.team(teamID, "Team " + std::to_string(teamID), side, useDH).styles(2, 2).rotation(1, 5);
    addTestTeamPlayers(teamID, [&b](std::int32_t id, std::int32_t primary, std::int32_t secondary, CellValues cells) {
        b.player(id, primary, secondary, cells);
    });
    b.startingPitcher(testPlayerId(teamID, TestTeamIds::kFirstStarter));
    for (const TestLineupSlot& s : testTeamLineup(teamID, useDH)) b.slot(s.slot, s.playerID, s.position);
    state->markStartingLineup();
    return state;
}

}  // namespace testing
}  // namespace corvane::sim
