// Test support below the team states: the players of a ready team of 25
// (13 position players, 5 starters, 6 middle relievers, a closer) with the
// cells a team load fills, its batting order, the team as the outcome model
// sees it (batter and fielders, no team state), and a fake engine that hands
// out a game situation and records what it is told. Header-only; no test
// framework needed.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/variant.h"
#include "sim/types/game_types.h"
#include "sim/types/player_state.h"

namespace corvane::sim {

using CellValues = std::initializer_list<std::pair<playerStateData, corvane::Variant>>;

namespace testing {

// Singles, doubles, triples, home runs, walks and strikeouts of an average
// player per 600 plate appearances.
inline CRatedPlayer averageLine(std::int32_t id, std::int32_t slot, const CPlayerState& r) {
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

// A record of the side with the cells the team load always fills (names,
// id, positions, hands, availability, side, ratings of 50, a full arm of 100
// pitches for pitchers) and league-average rating lines; then the cells
// given, which override those.
inline std::unique_ptr<CPlayerState> makeTestPlayer(std::int32_t id, std::int32_t side, std::int32_t primaryPos,
                                                    std::int32_t secondaryPos = 0, CellValues cells = {}) {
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
    r->setValue(psd_TeamIndex, side);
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
    return r;
}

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

// The ready team's players in their order, each handed to add with its id,
// positions and the cells that set it apart.
inline void addTestTeamPlayers(
    std::int32_t teamID,
    const std::function<void(std::int32_t id, std::int32_t primaryPos, std::int32_t secondaryPos, CellValues cells)>&
        add) {
    const auto id = [teamID](std::int32_t n) { return testPlayerId(teamID, n); };
    // Secondary positions: each regular can cover a neighbour.
    constexpr std::array<std::int32_t, 10> kSecondary = {0, 0, records::pos1B, records::posLF, records::posSS,
                                                         records::pos1B, records::pos2B, records::posRF,
                                                         records::posLF, records::posCF};
    for (std::int32_t pos = records::posC; pos <= records::posRF; ++pos) {
        add(id(pos), pos, kSecondary[static_cast<std::size_t>(pos)], {});
    }
    add(id(TestTeamIds::kDesignatedHitter), records::pos1B, 0, {{psd_Power_REAL, 80}, {psd_Contact_REAL, 70}});
    add(id(TestTeamIds::kBackupCatcher), records::posC, 0, {{psd_Power_REAL, 30}, {psd_Contact_REAL, 35}});
    add(id(TestTeamIds::kUtilityInfielder), records::posSS, records::pos2B,
        {{psd_Power_REAL, 25}, {psd_Contact_REAL, 45}});
    add(id(TestTeamIds::kFourthOutfielder), records::posCF, records::posRF,
        {{psd_Power_REAL, 40}, {psd_Contact_REAL, 40}});
    add(id(TestTeamIds::kCornerInfielder), records::pos3B, records::pos1B,
        {{psd_Power_REAL, 45}, {psd_Contact_REAL, 30}});
    for (std::int32_t d = 0; d < 5; ++d) {
        add(id(TestTeamIds::kFirstStarter + d), records::posP, 0,
            {{psd_PitchingRole, records::pitRoleStarter}, {psd_TotalPitches, 105}, {psd_NumPitchesAvailableNow, 105}});
    }
    for (std::int32_t d = 0; d < 6; ++d) {
        add(id(TestTeamIds::kFirstReliever + d), records::posP, 0,
            {{psd_PitchingRole, records::pitRoleMiddleReleif}, {psd_TotalPitches, 40},
             {psd_NumPitchesAvailableNow, 40}});
    }
    add(id(TestTeamIds::kCloser), records::posP, 0,
        {{psd_PitchingRole, records::pitRoleCloser}, {psd_TotalPitches, 30}, {psd_NumPitchesAvailableNow, 30}});
}

// A slot of the ready team's batting order.
struct TestLineupSlot {
    std::int32_t slot, playerID, position;
};

// The regulars bat in position order 2..9 in slots 1..8; slot 9 is the
// designated hitter (position 10) with the DH, else the starting pitcher
// (first starter) at position 1.
inline std::array<TestLineupSlot, 9> testTeamLineup(std::int32_t teamID, bool useDH) {
    std::array<TestLineupSlot, 9> lineup{};
    for (std::int32_t pos = records::posC; pos <= records::posRF; ++pos) {
        lineup[static_cast<std::size_t>(pos - 2)] = {pos - 1, testPlayerId(teamID, pos), pos};
    }
    lineup[8] = useDH ? TestLineupSlot{9, testPlayerId(teamID, TestTeamIds::kDesignatedHitter), 10}
                      : TestLineupSlot{9, testPlayerId(teamID, TestTeamIds::kFirstStarter), records::posP};
    return lineup;
}

// The ready team as the outcome model sees it: the batter of its batting
// order and the fielders of its lineup by psd_CurPosition (with the DH,
// position 1 is the starting pitcher). Made without a team: nobody plays.
class TestGameTeam : public IGameTeam {
public:
    TestGameTeam() = default;
    TestGameTeam(std::int32_t teamID, std::int32_t side, bool useDH) : useDH_(useDH) {
        addTestTeamPlayers(teamID, [this, side](std::int32_t id, std::int32_t primary, std::int32_t secondary,
                                                CellValues cells) {
            owned_.push_back(makeTestPlayer(id, side, primary, secondary, cells));
            players_.push_back(owned_.back().get());
        });
        starter_ = byID(testPlayerId(teamID, TestTeamIds::kFirstStarter));
        for (const TestLineupSlot& s : testTeamLineup(teamID, useDH)) {
            CPlayerState* r = byID(s.playerID);
            r->setValue(psd_CurPosition, s.position);
            slots_[static_cast<std::size_t>(s.slot)] = r;
        }
    }

    // Slot 1 before the first batter.
    CPlayerState* currentBatter() override {
        return slots_[static_cast<std::size_t>(battingSlot_ < 1 ? 1 : battingSlot_)];
    }
    CPlayerState* nextBatter() {
        battingSlot_ = battingSlot_ < 1 || battingSlot_ >= kSlots ? 1 : battingSlot_ + 1;
        return currentBatter();
    }
    void setBattingOrderPos(std::int32_t slot) { battingSlot_ = slot; }

    CPlayerState* playerAtPosition(std::int32_t position) const override {
        if (useDH_ && position == records::posP) return starter_;
        for (CPlayerState* r : slots_) {
            if (r && std::abs(r->getLong(psd_CurPosition)) == position) return r;
        }
        return nullptr;
    }

    const std::vector<CPlayerState*>& Players() const { return players_; }

private:
    static constexpr std::int32_t kSlots = 9;

    CPlayerState* byID(std::int32_t id) const {
        for (CPlayerState* r : players_) {
            if (r->playerID() == id) return r;
        }
        return nullptr;
    }

    bool useDH_ = false;
    std::vector<std::unique_ptr<CPlayerState>> owned_;
    std::vector<CPlayerState*> players_;
    std::array<CPlayerState*, kSlots + 1> slots_{};  // 1..9
    CPlayerState* starter_ = nullptr;
    std::int32_t battingSlot_ = 0;
};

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
