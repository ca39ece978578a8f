// Test support: a small association made from the built template: one
// league of two divisions, seven teams with their scouts, a few players with
// their split lines, a World row; the persistent recordsets are open and the
// World row is loaded.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/tests/test_association.h"
#include "core/world_info.h"
#include "platform/dao/dao.h"

namespace corvane::test {

// The player rows the fixture adds; unlisted columns keep their defaults.
struct FixturePlayer {
    std::int32_t id = 0;
    std::int32_t teamID = 0;  // 0: a free agent
    std::string first;
    std::string last;
    std::int32_t primaryPos = 0;
    std::int32_t playLevel = 0;
    std::int32_t pitcherClass = 0;
    bool disabled = false;
    std::int32_t age = 25;
};

// The number of the error a call raises; 0 when it raises none.
template <class F>
int errorOf(F&& f) {
    try {
        f();
    } catch (const corvane::Error& e) {
        return e.number();
    }
    return 0;
}

class RecordsTest : public AssociationTest {
protected:
    static constexpr std::int32_t kYear = 2005;
    static constexpr std::int32_t kTeams = 7;

    void SetUp() override {
        AssociationTest::SetUp();
        if (HasFatalFailure()) return;
        db().BeginTrans();
        exec("INSERT INTO World (WorldName, State, NumLeagues, NumGames, NumDivisions, NumTeams, CurrentYear, "
             "StartYear, RosterSize, MultiPlayer) VALUES ('Fixture League', 8, 1, 162, 2, ?, ?, ?, 50, 0)",
             {kTeams, kYear, kYear});
        exec("INSERT INTO League (LeagueID, LeagueName, DH) VALUES (1, 'Coastal League', -1)");
        exec("INSERT INTO Division (LeagueID, DivisionID, DivisionName) VALUES (1, 1, 'North'), (1, 2, 'South')");
        exec("INSERT INTO Regions (RegionsID, RegionDesc, StateProvince) VALUES (1, 'Springfield', 'IL'), "
             "(2, 'Dallas-Fort Worth', ''), (3, 'Bay City', NULL), (4, 'New Haven ', 'CT')");
        // Standings, in an order that is not the ids': division 1 shows a
        // leader, half a game and a team without a game; division 2 the same
        // difference as the leader and a better difference at a lower
        // percentage.
        struct TeamRow {
            std::int32_t id, division, scout, region, wins, losses;
            const char* name;
        };
        const TeamRow teams[] = {
            {1, 1, 1, 1, 58, 39, "Anglers"}, {2, 1, 2, 2, 60, 40, "Bears"},   {3, 1, 12, 3, 0, 0, "Comets"},
            {4, 2, 4, 4, 14, 9, "Drakes"},   {5, 2, 5, 1, 10, 5, "Eagles"},   {6, 2, 6, 2, 40, 31, "Foxes"},
            {7, 2, 7, 3, 0, 0, "Gulls"},
        };
        for (const auto& t : teams) {
            exec("INSERT INTO Team (TeamID, TeamName, NickName, regionID, LeagueID, DivisionID, ScoutID, Wins, Losses, "
                 "WinsMinors, LossesMinors, RotationType, RunsFrom, RunsAgainst, RunsFromMinor, RunsAgainstMinor) "
                 "VALUES (?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, 5, ?, ?, ?, ?)",
                 {t.id, t.name, std::string(t.name) + " Nine", t.region, t.division, t.scout, t.wins, t.losses,
                  t.wins + 100, t.losses + 100, 10 * t.id, 20 * t.id, 30 * t.id, 40 * t.id});
            exec("INSERT INTO Scouts (ScoutsID, FirstName, LastName, Age, PitcherEval, ContractSalary) "
                 "VALUES (?, 'Scout', ?, 50, 60, 1000)",
                 {t.scout, "No" + std::to_string(t.scout)});
        }
        for (const auto& p : basePlayers()) addPlayer(p);
        db().CommitTrans();
        core::createWorldInfo();
        core::openPersistentRecordsets();
        core::worldInfo().loadAssociationSettings(nullptr, false, 0);
    }

    // Pitchers 1-4 and 8 (team 1: a starter, a spot starter, a closer; a
    // disabled starter; a free-agent pitcher), batters 5-7, 9-12.
    static std::vector<FixturePlayer> basePlayers() {
        return {
            {1, 1, "Al", "Ace", 1, 2, 1, false, 28},      {2, 1, "Bo", "Spot", 1, 2, 2, false, 29},
            {3, 1, "Cy", "Closer", 1, 2, 3, false, 30},   {4, 1, "Di", "Hurt", 1, 2, 1, true, 24},
            {5, 1, "Ed", "Catcher", 2, 2, 0, false, 27},  {6, 1, "Fay", "Short", 6, 1, 0, false, 22},
            {7, 2, "Gus", "Bench", 9, 2, 0, false, 31},   {8, 0, "Hal", "Free", 1, 0, 1, false, 26},
            {9, 2, "Ike", "Ninth", 7, 2, 0, false, 25},   {10, 2, "Jo", "Tenth", 8, 2, 0, false, 25},
            {11, 3, "Ken", "Eleven", 3, 2, 0, false, 25}, {12, 0, "Lou", "Twelve", 4, 0, 0, false, 35},
        };
    }

    // A player row, his club (when he has one) and his split lines: two for
    // a batter, four for a pitcher, with distinct counts per line.
    void addPlayer(const FixturePlayer& p) {
        const bool pitcher = p.primaryPos == 1;
        exec("INSERT INTO Player (PlayerID, FirstName, LastName, Age, PrimaryPos, SecondaryPos, Category, PitcherClass, "
             "PlayLevel, Disabled, Bats, Throws, speed, arm, range, Hands, Durability, Greed, ImprovementSeed, Pitches, "
             "AvailPitches, DaysSinceLastAppearance, g, ContractSalary) "
             "VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, ?, 2, 2, 50, 51, 52, 53, 54, 55, 56, 100, 90, 3, 12, 1000)",
             {p.id, p.first, p.last, p.age, p.primaryPos, pitcher ? 2 : 1, p.pitcherClass, p.playLevel,
              p.disabled ? -1 : 0});
        if (p.teamID != 0) exec("INSERT INTO TeamPlayer (PlayerID, TeamID) VALUES (?, ?)", {p.id, p.teamID});
        const int lines = pitcher ? 4 : 2;
        for (int i = 1; i <= lines; ++i) {
            const int type = i <= 2 ? 1 : 2;
            const int split = i % 2 == 1 ? 1 : 2;
            exec("INSERT INTO SplitControlStats (PlayerID, Type, Split, PA, Hits, Doubles, Triples, hr, BB, K, SH, SF) "
                 "VALUES (?, ?, ?, 600, ?, ?, ?, ?, ?, ?, ?, ?)",
                 {p.id, type, split, 100 + i, 20 + i, 2 + i, 10 + i, 50 + i, 90 + i, 3 + i, 4 + i});
        }
    }

    void exec(const std::string& sql, const std::vector<corvane::Variant>& params = {}) { db().Execute(sql, params); }

    corvane::Variant scalar(const std::string& sql, const std::vector<corvane::Variant>& params = {}) {
        auto rs = db().OpenRecordset(sql, dao::dbOpenSnapshot, 0, params);
        corvane::Variant v = rs->IsEOF() ? corvane::Variant() : rs->getValue(0);
        rs->Close();
        return v;
    }

    // Reopens the association file, as a restart would.
    void reopenAssociation() {
        auto& gl = core::session();
        core::closePersistentRecordsets();
        gl.assocDb->Close();
        gl.assocDb = dao::openDatabase(assocPath_.string());
        core::openPersistentRecordsets();
        core::worldInfo().loadAssociationSettings(nullptr, false, 0);
    }
};

}  // namespace corvane::test
