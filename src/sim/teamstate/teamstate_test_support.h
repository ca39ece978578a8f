// Test support: team states built in memory, without a database. A builder
// for hand-made teams and a ready team of 25 (13 position players, 5
// starters, 6 middle relievers, a closer) with its lineup set and its
// starter on the mound; a fake engine that hands out a game situation and
// records what it is told. Header-only; no test framework needed.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/variant.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/game_types.h"
#include "sim/types/player_state.h"

namespace corvane::sim {

using CellValues = std::initializer_list<std::pair<playerStateData, corvane::Variant>>;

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

    // A record with the cells the team load always fills (names, id,
    // positions, hands, availability, side, ratings of 50, a full arm of 100
    // pitches for pitchers) and league-average rating lines; then the cells
    // given, which override those.
    CPlayerState& player(std::int32_t id, std::int32_t primaryPos, std::int32_t secondaryPos = 0,
                         CellValues cells = {}) {
        auto r = std::make_unique<CPlayerState>();
        const bool pitcher = primaryPos == records::posP;
        r->setValue(psd_playerid, id);
        r->setValue(psd_FirstName, "First" + std::to_string(id));
        r->setValue(psd_LastName, "Last" + std::to_string(id));
        r->setValue(psd_name, "First" + std::to_string(id) + " Last" + std::to_string(id));
        r->setValue(psd_PrimaryPosition, primaryPos);
        r->setValue(psd_SecondaryPosition, secondaryPos);
        r->setValue(psd_Pitcher, pitcher);
        r->setValue(psd_Bats, records::handRight);
        r->setValue(psd_Throws, records::handRight);
        r->setValue(psd_Available, true);
        r->setValue(psd_TeamIndex, s_.sideIndex_);
        r->setValue(psd_InjurySeverity, 0);
        r->setValue(psd_InjuryFlag, false);
        r->setValue(psd_forceRest, false);
        r->setValue(psd_Dur, 75);
        r->setValue(psd_Rest, 100);
        r->setValue(psd_Age, 27);
        for (playerStateData n : {psd_Speed_REAL, psd_Range_REAL, psd_Arm_REAL, psd_Contact_REAL, psd_Power_REAL,
                                  psd_Eye_REAL, psd_Hands_REAL, psd_Control}) {
            r->setValue(n, 50);
        }
        r->setValue(psd_TotalPitches, pitcher ? 100 : 1);
        r->setValue(psd_NumPitchesAvailableNow, pitcher ? 100 : 1);
        r->setValue(psd_NumConsecAppears, 0);
        r->setValue(psd_SubFrequency, -1);
        if (pitcher) {
            r->setValue(psd_PitchingRole, records::pitRoleMiddleReleif);
            r->setValue(psd_ToastOverride, -1);
            r->setValue(psd_PitcherUsageRole, -1);
            r->setValue(psd_PitcherSaveSituationOnly, false);
            r->setValue(psd_Velocity_REAL, 50);
            r->setValue(psd_Stuff_REAL, 50);
            r->setValue(psd_HoldRunner_REAL, 50);
            r->setValue(psd_ToastPoints, 0);
            r->setValue(psd_EarnedRuns, 0);
        }
        for (std::int32_t slot = kLineBatVsLeft; slot <= kLinePitchVsRight; ++slot) {
            r->setRatedPlayer(slot, averageLine(id, slot, *r));
        }
        for (const auto& [n, v] : cells) r->setValue(n, v);
        CPlayerState* added = s_.addPlayer(std::move(r));
        return *added;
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

    // Singles, doubles, triples, home runs, walks and strikeouts of an
    // average player per 600 plate appearances.
    static CRatedPlayer averageLine(std::int32_t id, std::int32_t slot, const CPlayerState& r) {
        CRatedPlayer line;
        line.PA = 600;
        line.Hits = 95;
        line.Doubles = 29;
        line.Triples = 3;
        line.HR = 17;
        line.BB = 52;
        line.K = 110;
        line.PlayerKey = id;
        const bool batting = slot <= kLineBatVsRight;
        line.PlayerType = batting ? PlayerTypes::typBatter : PlayerTypes::typPitcher;
        line.Hand = static_cast<handedNess>(batting ? (r.getLong(psd_Bats) == records::handLeft ? 1 : 2)
                                                    : r.getLong(psd_Throws));
        return line;
    }

private:
    CTeamGameState& s_;
};

namespace testing {

// Player ids of the ready team: team id x 100 + the number below.
struct TestTeamIds {
    static constexpr std::int32_t kCatcher = 2;  // 2..9: the regular at position n
    static constexpr std::int32_t kDesignatedHitter = 10;
    static constexpr std::int32_t kBackupCatcher = 11;
    static constexpr std::int32_t kUtilityInfielder = 12;  // primary SS, secondary 2B
    static constexpr std::int32_t kFourthOutfielder = 13;  // primary CF, secondary RF
    static constexpr std::int32_t kCornerInfielder = 14;   // primary 3B, secondary 1B
    static constexpr std::int32_t kFirstStarter = 21;      // 21..25: starters, depth 1..5
    static constexpr std::int32_t kFirstReliever = 31;     // 31..36: middle relievers
    static constexpr std::int32_t kCloser = 41;
};

inline std::int32_t testPlayerId(std::int32_t teamID, std::int32_t n) { return teamID * 100 + n; }

// A ready team: the regulars bat in position order 2..9 in slots 1..8; slot
// 9 is the designated hitter (position 10) with the DH, else the starting
// pitcher (first starter) at position 1; the starting lineup is marked.
inline std::unique_ptr<CTeamGameState> makeTestTeam(std::int32_t teamID, std::int32_t side, bool useDH) {
    auto state = std::make_unique<CTeamGameState>();
    TeamStateBuilder b(*state);
    b.team(teamID, "Team " + std::to_string(teamID), side, useDH).styles(2, 2).rotation(1, 5);
    const auto id = [teamID](std::int32_t n) { return testPlayerId(teamID, n); };
    // Secondary positions: each regular can cover a neighbour.
    constexpr std::array<std::int32_t, 10> kSecondary = {0, 0, records::pos1B, records::posLF, records::posSS,
                                                         records::pos1B, records::pos2B, records::posRF,
                                                         records::posLF, records::posCF};
    for (std::int32_t pos = records::posC; pos <= records::posRF; ++pos) {
        b.player(id(pos), pos, kSecondary[static_cast<std::size_t>(pos)]);
    }
    b.player(id(TestTeamIds::kDesignatedHitter), records::pos1B, 0, {{psd_Power_REAL, 80}, {psd_Contact_REAL, 70}});
    b.player(id(TestTeamIds::kBackupCatcher), records::posC, 0, {{psd_Power_REAL, 30}, {psd_Contact_REAL, 35}});
    b.player(id(TestTeamIds::kUtilityInfielder), records::posSS, records::pos2B,
             {{psd_Power_REAL, 25}, {psd_Contact_REAL, 45}});
    b.player(id(TestTeamIds::kFourthOutfielder), records::posCF, records::posRF,
             {{psd_Power_REAL, 40}, {psd_Contact_REAL, 40}});
    b.player(id(TestTeamIds::kCornerInfielder), records::pos3B, records::pos1B,
             {{psd_Power_REAL, 45}, {psd_Contact_REAL, 30}});
    for (std::int32_t d = 0; d < 5; ++d) {
        b.player(id(TestTeamIds::kFirstStarter + d), records::posP, 0,
                 {{psd_PitchingRole, records::pitRoleStarter}, {psd_TotalPitches, 105},
                  {psd_NumPitchesAvailableNow, 105}});
    }
    for (std::int32_t d = 0; d < 6; ++d) {
        b.player(id(TestTeamIds::kFirstReliever + d), records::posP, 0,
                 {{psd_PitchingRole, records::pitRoleMiddleReleif}, {psd_TotalPitches, 40},
                  {psd_NumPitchesAvailableNow, 40}});
    }
    b.player(id(TestTeamIds::kCloser), records::posP, 0,
             {{psd_PitchingRole, records::pitRoleCloser}, {psd_TotalPitches, 30}, {psd_NumPitchesAvailableNow, 30}});

    b.startingPitcher(id(TestTeamIds::kFirstStarter));
    for (std::int32_t pos = records::posC; pos <= records::posRF; ++pos) b.slot(pos - 1, id(pos), pos);
    if (useDH) {
        b.slot(CTeamGameState::kLineupSlots, id(TestTeamIds::kDesignatedHitter), 10);
    } else {
        b.slot(CTeamGameState::kLineupSlots, id(TestTeamIds::kFirstStarter), records::posP);
    }
    state->markStartingLineup();
    return state;
}

// An engine stand-in: hands out the situation the test sets and records
// the status lines and pitching changes it is told about.
class FakeGameSimulator : public IGameSimulator {
public:
    tyGameState situation;
    std::vector<std::string> statusLines;
    std::vector<std::pair<CPlayerState*, CPlayerState*>> pitchingChanges;
    std::int32_t runnersMarkedOnError = 0;
    ISimHost* host = nullptr;

    void getGameState(tyGameState& state) const override { state = situation; }
    void markRunnersReachedOnError() override { ++runnersMarkedOnError; }
    void showStatusMessage(const std::string& text) override { statusLines.push_back(text); }
    void raisePitchingChange(CPlayerState* currentPitcher, CPlayerState* newPitcher) override {
        pitchingChanges.emplace_back(currentPitcher, newPitcher);
    }
    ISimHost* simHost() const override { return host; }
};

}  // namespace testing
}  // namespace corvane::sim
