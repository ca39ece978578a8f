// Test support: the records fixture's association with clubs whose players
// the tests add one by one, each with his team scout's evaluation.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/league_caches.h"
#include "core/tests/scripted_user_test_support.h"
#include "core/notices.h"
#include "core/world_info.h"
#include "records/tests/records_fixture.h"

namespace corvane::test {

// One player and the team scout's view of him; unset ratings are 50.
struct Man {
    std::int32_t id = 0;
    std::int32_t team = 0;
    std::int32_t pos = 0;  // 1 pitcher
    std::int32_t level = 2;
    std::int32_t pitcherClass = 0;
    std::int32_t secondary = 0;
    std::int32_t bats = 2, throws = 2;
    std::int32_t contact = 50, power = 50, eye = 50, speed = 50, tradeValue = 50;
    std::int32_t stuff = 50, control = 50, endurance = 50, velocity = 50;
    std::int32_t enduranceRating = 60;
    std::int32_t injury = 0;
    bool disabled = false;
};

class RosterTest : public RecordsTest {
protected:
    // Teams 4 to 7 start without players; the scout of team t is t.
    static constexpr std::int32_t kTeam = 5;

    void SetUp() override {
        RecordsTest::SetUp();
        if (HasFatalFailure()) return;
        // Nothing an earlier test left is shown in this one.
        corvane::core::takeNotices();
        messages_ = std::make_shared<corvane::core::testing::ScriptedUser>();
        core::cacheLeagueDH();
        core::cacheTeamLeagues();
    }

    void add(const Man& m) {
        exec(
            "INSERT INTO Player (PlayerID, FirstName, LastName, PrimaryPos, SecondaryPos, PitcherClass, PlayLevel, "
            "Disabled, Bats, Throws, EnduranceRating, InjurySeverity, Durability) VALUES (?, 'P', ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, 80)",
            {m.id, "No" + std::to_string(m.id), m.pos, m.secondary, m.pitcherClass, m.level, m.disabled ? -1 : 0,
             m.bats, m.throws, m.enduranceRating, m.injury});
        if (m.team != 0) exec("INSERT INTO TeamPlayer (PlayerID, TeamID) VALUES (?, ?)", {m.id, m.team});
        exec(
            "INSERT INTO ScoutEvals (PlayerID, ScoutID, Contact, Power, Eye, Speed, CurrentTradeValue, Stuff, "
            "Control, Endurance, Velocity, InSeasonContact, InSeasonPower, InSeasonStuff) VALUES (?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?, ?, ?, ?)",
            {m.id, m.team, m.contact, m.power, m.eye, m.speed, m.tradeValue, m.stuff, m.control, m.endurance,
             m.velocity, m.contact, m.power, m.stuff});
        if (m.disabled) exec("INSERT INTO DisabledList (PlayerID, TeamID) VALUES (?, ?)", {m.id, m.team});
    }

    // A club of position players at 2..9 plus extra bats and n pitchers
    // (five starters first), ids from base + 1.
    void addClub(std::int32_t team, std::int32_t base, std::int32_t batters, std::int32_t pitchers,
                 std::int32_t level = 2) {
        for (std::int32_t i = 0; i < batters; ++i) {
            Man m{.id = base + 1 + i, .team = team, .pos = 2 + i % 8, .level = level};
            m.contact = m.power = m.tradeValue = 80 - i;
            add(m);
        }
        for (std::int32_t i = 0; i < pitchers; ++i) {
            Man m{.id = base + 1 + batters + i, .team = team, .pos = 1, .level = level, .pitcherClass = i < 5 ? 1 : 3};
            m.stuff = 80 - i;
            add(m);
        }
    }

    void setWorld(const std::string& column, const corvane::Variant& value) {
        exec("UPDATE World SET [" + column + "] = ?", {value});
        core::worldInfo().loadAssociationSettings(nullptr, false, 0);
    }

    void staffRow(std::int32_t team, std::int32_t player, std::int32_t role, std::int32_t depth,
                  std::int32_t level = 2) {
        exec("INSERT INTO PitchingStaffRoles (TeamID, PlayerID, PlayLevel, Role, Depth) VALUES (?, ?, ?, ?, ?)",
             {team, player, level, role, depth});
    }

    void hint(std::int32_t player, std::int32_t team, std::int32_t type) {
        exec("INSERT INTO AIHints (PlayerID, TeamID, HintType, HintValueBoolean) VALUES (?, ?, ?, -1)",
             {player, team, type});
    }

    // Everything shown, the notices left so far too.
    const std::vector<corvane::core::HeadlessAnswers::Shown>& shown() const {
        corvane::core::showNotices();
        return messages_->shown();
    }
    std::vector<std::string> informed() const {
        std::vector<std::string> texts;
        for (const auto& s : shown()) texts.push_back(s.prompt);
        return texts;
    }

    // The owner's answers: the scripted ones of messages_.
    corvane::core::Answerer& owner() { return *messages_; }

    std::shared_ptr<corvane::core::testing::ScriptedUser> messages_;
};

}  // namespace corvane::test
