// Test support for the computer manager: the two clubs of the team-state
// fixture loaded into team states for their game, a fake engine for the
// reliever look-ups, the injury model, and small helpers to set the game
// situation and the manager's tuning. Header-only.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/world_info.h"
#include "platform/xml/document.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/injury.h"
#include "sim/teamstate/manager_ai.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/teamstate/tests/teamstate_fixture.h"
#include "sim/teamstate/tests/teamstate_test_support.h"
#include "sim/types/manager_orders.h"

namespace corvane::test {

class ManagerTest : public TeamStateFixture {
protected:
    using CManagerAI = corvane::sim::CManagerAI;
    using CPlayerState = corvane::sim::CPlayerState;
    using CTeamGameState = corvane::sim::CTeamGameState;
    using tyGameState = corvane::sim::tyGameState;

    void SetUp() override {
        TeamStateFixture::SetUp();
        if (HasFatalFailure()) return;
        auto injury = std::make_shared<corvane::sim::CInjury>();
        injury->init();
        corvane::sim::simModel().injury = injury;
        corvane::sim::gameOrders().blank();
    }
    void TearDown() override {
        home.reset();
        vis.reset();
        corvane::sim::teamStateServices() = {};
        corvane::sim::gameOrders().blank();
        TeamStateFixture::TearDown();
    }

    // Both clubs loaded for their game, batting orders against the other
    // starter and the starting lineups marked, as the engine sets a game up.
    void loadGame(bool useDH) {
        home = loadSide(kHomeTeam, 1, useDH);
        vis = loadSide(kVisTeam, 2, useDH);
        home->loadLineup(vis->CurrentPitcher()->getLong(corvane::sim::psd_Throws));
        vis->loadLineup(home->CurrentPitcher()->getLong(corvane::sim::psd_Throws));
        home->markStartingLineup();
        vis->markStartingLineup();
    }

    std::unique_ptr<CManagerAI> manager(std::int32_t teamID, bool useDH = true,
                                        std::shared_ptr<corvane::sim::CGameLog> log = nullptr) {
        auto m = std::make_unique<CManagerAI>();
        m->init(teamID, std::move(log), useDH);
        return m;
    }

    // The situation of the half-inning (odd: the visitors bat) with the score.
    tyGameState at(std::int32_t inning, std::int32_t homeRuns, std::int32_t visRuns, std::int32_t outs = 0) {
        home->setRuns(homeRuns);
        vis->setRuns(visRuns);
        tyGameState s;
        s.oHomeTeam = home.get();
        s.oVisTeam = vis.get();
        const bool top = inning % 2 == 1;
        s.oBatTeam = top ? vis.get() : home.get();
        s.oPitTeam = top ? home.get() : vis.get();
        s.HomeScore = homeRuns;
        s.VisScore = visRuns;
        s.Inning = inning;
        s.lOuts = outs;
        engine.situation = s;
        return s;
    }

    // An attribute of a manager element of the loaded engine settings.
    static void tune(const std::string& xpath, const std::string& attribute, const std::string& value) {
        auto node = core::settings().engineSettings->selectSingleNode(xpath);
        ASSERT_TRUE(node) << xpath;
        node.setAttribute(attribute, value);
    }

    static std::vector<std::int32_t> slotIds(const CTeamGameState& team) {
        std::vector<std::int32_t> ids;
        for (std::int32_t j = 1; j <= CTeamGameState::kLineupSlots; ++j) {
            const CPlayerState* p = team.LineupSlot(j);
            ids.push_back(p != nullptr ? p->playerID() : 0);
        }
        return ids;
    }

    std::unique_ptr<CTeamGameState> home;
    std::unique_ptr<CTeamGameState> vis;
    corvane::sim::testing::FakeGameSimulator engine;

private:
    std::unique_ptr<CTeamGameState> loadSide(std::int32_t teamID, std::int32_t side, bool useDH) {
        auto s = std::make_unique<CTeamGameState>();
        s->setSideIndex(side);
        std::int32_t game = kGameID;
        s->loadTeam(teamID, game, false, useDH);
        s->setRuns(0);
        s->setSimulator(&engine);
        return s;
    }
};

}  // namespace corvane::test
