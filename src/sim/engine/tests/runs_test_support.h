// Test support of the base-running and hit tests: a game between two ready
// teams without a database, the last batted ball of the outcome model set
// by hand, and a host that records what it is told. Header-only.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/assoc_cache.h"
#include "core/app_context.h"
#include "core/random2.h"
#include "sim/engine/engine.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/play_outcome_sim.h"
#include "sim/teamstate/tests/teamstate_test_support.h"

namespace corvane::sim {

// Friend of CPlayOutcomeSim: what the last ball in play left behind.
class BattedBallProbe {
public:
    explicit BattedBallProbe(CPlayOutcomeSim& model) : m_(model) {}
    BattedBallProbe& ball(const std::string& type, std::int32_t depth, std::int32_t fielder) {
        m_.battedBallType_ = type;
        m_.hitDepth_ = depth;
        m_.fieldedBy_ = fielder;
        return *this;
    }
    BattedBallProbe& location(const std::string& code) {
        m_.locationCode_ = code;
        return *this;
    }
    BattedBallProbe& distance(std::int32_t feet) {
        m_.hitDistance_ = feet;
        return *this;
    }
    BattedBallProbe& errorBases(std::int32_t bases) {
        m_.errorBases_ = bases;
        return *this;
    }

private:
    CPlayOutcomeSim& m_;
};

namespace testing {

struct HitCall {
    std::int32_t kind = 0;
    std::string type;
    std::string where;
    std::string location;
    std::int32_t fielder = 0;
};

class RecordingHost : public ISimHost {
public:
    std::vector<std::pair<std::string, std::int32_t>> status;
    std::vector<std::string> scores;
    std::vector<HitCall> hits;
    std::vector<std::pair<std::string, std::int32_t>> homeRuns;

    void statusMessage(const std::string& s, std::int32_t delay) override { status.emplace_back(s, delay); }
    void updateScore(const std::string& s) override { scores.push_back(s); }
    void baseHit(std::int32_t kind, const std::string& type, const std::string& where, const std::string& location,
                 std::int32_t fielder) override {
        hits.push_back({kind, type, where, location, fielder});
    }
    void homeRun(const std::string& where, std::int32_t distance) override { homeRuns.emplace_back(where, distance); }
    // The result lines, kept apart from the status lines.
    std::vector<tyLineResult> lines;
    void showLineResult(const tyLineResult& line) override { lines.push_back(line); }

    // Status lines containing the text.
    std::int32_t count(const std::string& text) const {
        std::int32_t n = 0;
        for (const auto& [s, delay] : status) n += s.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
};

// A game whose situation the test sets directly: the home team (4) and the
// visitors (5) are ready teams with the designated hitter, their starters on
// the mound; the batter is the batting team's ninth man.
class TestGame : public CGameSimulator {
public:
    using CGameSimulator::mabRunnersInMotion;
    using CGameSimulator::madArmShare;
    using CGameSimulator::madSpeedShare;
    using CGameSimulator::malBasesLoadedGrounder;
    using CGameSimulator::malDoublePlay;
    using CGameSimulator::malGrounderScoresFromThird;
    using CGameSimulator::malGrounderScoresFromThirdWithSecond;
    using CGameSimulator::malGrounderSecondToThird;
    using CGameSimulator::malSafeAtHomeOnDouble;
    using CGameSimulator::malSafeAtHomeOnSingle;
    using CGameSimulator::malSafeAtThirdOnSingle;
    using CGameSimulator::malSendFirstToHomeOnDouble;
    using CGameSimulator::malSendFirstToThirdOnSingle;
    using CGameSimulator::malSendSecondToHomeOnSingle;
    using CGameSimulator::malTagFirstToSecond;
    using CGameSimulator::malTagSecondToThird;
    using CGameSimulator::malTagThirdToHome;
    using CGameSimulator::malTagThrowBeaten;
    using CGameSimulator::malTwoOutPlayAtFirst;
    using CGameSimulator::masSendDice;
    using CGameSimulator::mbSuddenDeath;
    using CGameSimulator::mbTwoOutError;
    using CGameSimulator::mlBaseCode;
    using CGameSimulator::mlFielder;
    using CGameSimulator::mlGameID;
    using CGameSimulator::mlOuts;
    using CGameSimulator::mlRunsThisHalf;
    using CGameSimulator::moBases;
    using CGameSimulator::moPitcherRed;
    using CGameSimulator::moSimBallLocation;
    using CGameSimulator::moSimLookingDesc;
    using CGameSimulator::moTagupLocationModifier;

    static constexpr std::int32_t kHomeTeamID = 4;
    static constexpr std::int32_t kVisTeamID = 5;
    static constexpr std::int32_t kBatterSlot = 9;

    TestGame() {
        moTeams[idxHome] = makeTestTeam(kHomeTeamID, idxHome, true);
        moTeams[idxvis] = makeTestTeam(kVisTeamID, idxvis, true);
        bat(1);
    }

    CTeamGameState& home() { return *moTeams[idxHome]; }
    CTeamGameState& visitors() { return *moTeams[idxvis]; }
    CTeamGameState& batting() { return *moBatTeam; }
    CTeamGameState& fielding() { return *moPitTeam; }

    // Half-inning n (odd: the visitors bat) with the outs given.
    void bat(std::int32_t half, std::int32_t outs = 0) {
        mlHalfInning = half;
        mlOuts = outs;
        moBatTeam = moTeams[half % 2 == 1 ? idxvis : idxHome].get();
        moPitTeam = moTeams[half % 2 == 1 ? idxHome : idxvis].get();
        moBatTeam->setBattingOrderPos(kBatterSlot);
    }
    void score(std::int32_t homeRuns, std::int32_t visitorRuns) {
        home().setRuns(homeRuns);
        visitors().setRuns(visitorRuns);
    }

    CPlayerState& batter() { return *moBatTeam->currentBatter(); }
    // The batting team's player of lineup slot n (1..3 stand for the runners).
    CPlayerState& slot(std::int32_t n) { return *moBatTeam->batterInSlot(n); }
    // Team player n (testPlayerId numbering).
    static CPlayerState& player(CTeamGameState& team, std::int32_t n) {
        return *team.playerByID(testPlayerId(team.TeamID(), n));
    }
    static void onMound(CTeamGameState& team, CPlayerState& pitcher) { TeamStateBuilder(team).currentPitcher(&pitcher); }

    // Runners by layout: base n is taken when character n is not '-'; the
    // runner on base n is the man of slot n, on base as against the pitcher
    // now on the mound. The base code is stored as the play's step does.
    void runners(const std::string& layout) {
        const CPlayerState* pitcher = moPitTeam->CurrentPitcher();
        for (std::int32_t b = 1; b <= 3; ++b) {
            const bool taken = static_cast<std::size_t>(b) <= layout.size() && layout[static_cast<std::size_t>(b - 1)] != '-';
            CPlayerState* r = taken ? &slot(b) : nullptr;
            moBases[static_cast<std::size_t>(b)] = r;
            if (!r) continue;
            r->setValue(psd_LinkablePlayerName, "Runner" + std::to_string(b));
            r->setValue(psd_PitcherFacedWhenHeGotOn, pitcher->playerID());
            r->setValue(psd_ResponsiblePitcher, pitcher->playerID());
            r->setValue(psd_SpeedClass, 3);
        }
        mlBaseCode = baseOccupancyCode();
    }
    // The bases as a layout: '-' empty, 'B' the batter, '1'..'3' the runner
    // who started on that base.
    std::string layout() {
        std::string s;
        for (std::int32_t b = 1; b <= 3; ++b) {
            const CPlayerState* p = moBases[static_cast<std::size_t>(b)];
            char c = '-';
            if (p == &batter()) c = 'B';
            for (std::int32_t n = 1; n <= 3 && p && c == '-'; ++n) {
                if (p == &slot(n)) c = static_cast<char>('0' + n);
            }
            s += p && c == '-' ? '?' : c;
        }
        return s;
    }

    void link(ISimHost& host) {
        moHost = &host;
        mbHostLinked = true;
    }
    BattedBallProbe ball() { return BattedBallProbe(*moOutcomeSim); }
    CPlayerState& fielderAt(std::int32_t position) { return *moPitTeam->playerAtPosition(position); }
};

class EngineRunsTest : public ::testing::Test {
protected:
    static constexpr std::int32_t kSeed = 20250615;

    void SetUp() override {
        core::resetGlobals();
        resetSimModel();
        core::createAssocCache();
        core::randomSource().seed(kSeed);
        auto& t = simModel().tunables;
        t.firstToThirdOnSingle = t.firstToThirdSpeedMult = 1;
        t.secondScoresOnSingle = t.secondScoresSpeedMult = 1;
        t.firstScoresOnDouble = t.firstScoresSpeedMult = 1;
        game = std::make_unique<TestGame>();
    }
    void TearDown() override {
        game.reset();
        engineServices().postWalkOffHomer = nullptr;
        core::resetGlobals();
        resetSimModel();
    }

    std::unique_ptr<TestGame> game;
};

}  // namespace testing
}  // namespace corvane::sim
