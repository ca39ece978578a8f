/*
 * Decides when a team's lineups and pitching staff are built again, and runs the generator that
 * builds them. A single team goes through rebuildTeamLineups, which builds for computer-run teams
 * and leaves human-run ones to force or a random draw. The association-wide pass saves the staffs,
 * clears them, assigns the rosters and then builds team by team, putting a saved staff back where
 * the new one fails. advanceToSpringTraining wraps that pass and the change of state in one
 * transaction. Work on the rosters themselves is reached through hooks in rosterServices(), which
 * are tested before they are called.
 */
#include "roster/lineup_rebuild.h"

#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/kill_points.h"
#include "core/lifecycle_hooks.h"
#include "core/login_state.h"
#include "core/progress_info.h"
#include "core/random2.h"
#include "core/world_info.h"
#include "platform/dao/dao.h"
#include "records/lookups.h"
#include "roster/lineup_generator.h"
#include "roster/roster_internal.h"
#include "roster/roster_rules.h"
#include "roster/roster_services.h"

namespace corvane::roster {

using namespace corvane::roster::detail;
using corvane::roster::CLineupGenerator;
using corvane::roster::rosterServices;

namespace {

// The ids are copied out first, so the callers' loops run over a list that their own writes do not
// change.
std::vector<std::int32_t> teamsOf(const char* sql) {
    std::vector<std::int32_t> ids;
    auto rs = query(sql);
    for (; !rs->IsEOF(); rs->MoveNext()) ids.push_back(rs->getValue(0).toLong());
    return ids;
}

// False means either that no hook is set or that the hook reported failure; callers cannot tell
// the two apart.
bool assign(std::int32_t teamID) {
    const auto& hook = rosterServices().assignRoster;
    return hook && hook(teamID);
}

struct StaffRow {
    std::int32_t team, player, level, role, depth;
};

std::vector<StaffRow> staffOf(std::int32_t teamID) {
    std::vector<StaffRow> rows;
    auto rs =
        query("SELECT TeamID, PlayerID, PlayLevel, Role, Depth FROM PitchingStaffRoles WHERE TeamID = ?", {teamID});
    for (; !rs->IsEOF(); rs->MoveNext()) {
        rows.push_back({rs->getValue(0).toLong(), rs->getValue(1).toLong(), rs->getValue(2).toLong(),
                        rs->getValue(3).toLong(), rs->getValue(4).toLong()});
    }
    return rows;
}

}  // namespace

std::int32_t autoShuffleThreshold(std::int32_t setting) {
    switch (setting) {
        case 1:
            return 20;
        case 2:
            return 30;
        case 3:
            return 45;
        case 4:
            return 60;
        case 5:
            return 90;
        default:
            return 0;
    }
}

bool rollManagerAutoShuffle(std::int32_t level, std::int32_t teamID) {
    // Unattended play and team 0 leave before the draw, as does a threshold of 0 below, so none of
    // them uses up a random number.
    if (corvane::core::simulation().unattendedAutoPlay || teamID == 0) return false;
    const std::int32_t setting = teamLong(teamID, level == 2 ? "mgr_autoShuffle" : "mgr_autoShuffleMinors");
    const std::int32_t threshold = autoShuffleThreshold(setting);
    if (threshold == 0) return false;
    // The comparison is strict: a threshold of 20 fires on draws 1 to 19, and 90 on 1 to 89.
    return corvane::core::randomSource().randomInt(1, 100) < threshold;
}

bool isScoutTradeAIEmpty(std::int32_t scoutID) {
    // The table may be absent, and the count would then have nothing to read, so a missing table
    // is reported as empty.
    if (!db().tableExists("ScoutTradeAI")) return true;
    return scalar("SELECT Count(*) FROM ScoutTradeAI WHERE ScoutID = ?", {scoutID}).toLong() == 0;
}

// One generator serves both steps, with init first and the staff after the lineups. The build
// results are not passed on, so a caller gets no sign of a failure.
void buildTeamLineupsAndStaff(std::int32_t teamID, std::int32_t scoutID, bool inSeason, bool lineups) {
    CLineupGenerator generator;
    generator.init(teamID, scoutID, inSeason, true);
    if (lineups) {
        generator.buildBattingLineups(generator.usesDH());
    }
    generator.buildPitchingStaff(teamID);
}

void rebuildTeamLineups(std::int32_t teamID, std::int32_t scoutID, bool pitchingOnly, bool force) {
    const std::int32_t state = worldLong(corvane::core::winState);
    const bool inSeason = state >= 8 && state <= 12;
    if (scoutID == 0) scoutID = teamLong(teamID, "ScoutID");
    const bool human = isHumanOwned(teamID);
    // The order of the conditions matters: the draw is made just for a human-run team that is not
    // forced.
    const bool fired = human && !force && rollManagerAutoShuffle(2, teamID);
    if (!human || force || fired) buildTeamLineupsAndStaff(teamID, scoutID, inSeason, !pitchingOnly);
    if (!human) {
        if (const auto& tendencies = rosterServices().initTendencies) tendencies(teamID);
        // Written after the hook has run, so the zero stands whatever the hook stored there. It is
        // also written when no hook is set.
        exec("UPDATE Team SET Tendency19 = 0 WHERE TeamID = ?", {teamID});
    }
}

void advanceToSpringTraining(corvane::core::IProgessInfo* progress) {
    {
        dao::Transaction pass(db());
        assignComputerTeamRosters(progress);
        core::worldInfo().setAssociationState(corvane::core::assnState::kSpringTraining, core::lifecycleHooks().mainWindow);
        pass.commit();
    }
    corvane::core::killPoint("roster pass end");
    core::hideBusyText();
}

void assignComputerTeamRosters(corvane::core::IProgessInfo*) {
    auto& G = corvane::core::simulation();
    core::showBusyText("Teams are making roster and lineup assignments...");
    const bool everyTeam = G.unattendedAutoPlay || worldLong(corvane::core::winNumSeasonsCompleted) == 0;
    const char* const chosenSql = everyTeam ? "SELECT TeamID FROM Team ORDER BY TeamID"
                                            : "SELECT TeamID FROM Team WHERE HumanOwned = 0 ORDER BY TeamID";
    // The staffs as they were, so that a team whose new staff cannot be
    // built keeps its old one.
    std::vector<StaffRow> before;
    // Has to run before the deletes below, which would leave nothing to save. It covers all teams,
    // so the restore further down picks rows by team.
    for (const std::int32_t team : teamsOf("SELECT TeamID FROM Team ORDER BY TeamID")) {
        for (const StaffRow& r : staffOf(team)) before.push_back(r);
    }
    {
        dao::Transaction tx(db());
        if (G.unattendedAutoPlay) {
            exec("DELETE FROM PitchingStaffRoles WHERE TeamID <> ?", {core::getHumanTeamID()});
        } else {
            for (const std::int32_t team : teamsOf("SELECT TeamID FROM Team WHERE HumanOwned = 0 ORDER BY TeamID")) {
                exec("DELETE FROM PitchingStaffRoles WHERE TeamID = ?", {team});
            }
        }
        tx.commit();
    }
    // A failed assignment gets one more try after roster maintenance. This loop finishes for all
    // chosen teams before the first lineup is built.
    for (const std::int32_t team : teamsOf(chosenSql)) {
        if (!assign(team)) {
            if (const auto& maintain = rosterServices().maintainRoster) maintain(team, false);
            assign(team);
        }
    }
    for (const std::int32_t team : teamsOf(chosenSql)) {
        core::showBusyText(records::team_getTeamNameByID(team) + " Building Lineups and Rotations...");
        assign(team);
        const std::int32_t scout = teamLong(team, "ScoutID");
        CLineupGenerator vsLeft;
        vsLeft.init(team, scout, false, true);
        vsLeft.buildBattingLineup(1, vsLeft.usesDH());
        CLineupGenerator vsRight;
        vsRight.init(team, scout, false, true);
        vsRight.buildBattingLineup(2, vsRight.usesDH());
        // Delete, build and restore share one transaction, so the team is not committed with its
        // staff deleted and nothing in its place. When the build fails, the saved rows go back
        // with their old level, role and depth.
        dao::Transaction tx(db());
        exec("DELETE FROM PitchingStaffRoles WHERE TeamID = ?", {team});
        if (!vsRight.buildPitchingStaff(team)) {
            for (const StaffRow& r : before) {
                if (r.team != team) continue;
                exec("INSERT INTO PitchingStaffRoles (TeamID, PlayerID, PlayLevel, Role, Depth) VALUES (?, ?, ?, ?, ?)",
                     {r.team, r.player, r.level, r.role, r.depth});
            }
        }
        tx.commit();
        core::hideBusyText();
    }
}

}  // namespace corvane::roster
