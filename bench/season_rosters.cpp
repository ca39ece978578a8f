#include "season_rosters.h"

#include <algorithm>
#include <chrono>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "core/association_state.h"
#include "money/draft_manager.h"
#include "core/globals.h"
#include "core/league_caches.h"
#include "core/lifecycle_hooks.h"
#include "core/world_info.h"
#include "platform/dao/dao.h"
#include "records/lookups.h"
#include "records/record_types.h"
#include "roster/lineup_rebuild.h"

namespace corvane::bench {

namespace {

constexpr std::int32_t kAAA = 1;
constexpr std::int32_t kStarterClass = 1;

struct Man {
    std::int32_t id = 0, pos = 0, secondary = 0, pitcherClass = 0;
    double bat = 0, field = 0, pitch = 0;
    std::array<double, 10> reduction{};
    bool taken = false;
};

dao::Database& db() { return *modGlobals::g().assocDb; }

double num(const dao::Recordset& rs, const char* name) { return rs.get(name).toDouble(); }

// Worth is what the simulation plays from: the runs (linear weights) of a
// man's rating lines per 600 plate appearances, batting for a batter and
// allowed for a pitcher, plus fielding weighted by what the position asks.
double positionWeight(std::int32_t pos) {
    static const std::array<double, 10> w{0, 0, 0.35, 0.10, 0.30, 0.25, 0.35, 0.15, 0.30, 0.20};
    return pos >= 1 && pos <= 9 ? w[static_cast<std::size_t>(pos)] : 0;
}

constexpr double kFieldRuns = 0.3;  // runs per rating point at full weight

double worthAt(const Man& m, std::int32_t pos) {
    if (pos == records::posDH) return m.bat;
    const double r = m.reduction[static_cast<std::size_t>(pos)];
    return m.bat - (1 - r) * 20 + kFieldRuns * positionWeight(pos) * (m.field * r - 50);
}

// A starter faces about two and a half times a reliever's batters.
double worth(const Man& m) {
    if (m.pos != 1) return worthAt(m, m.pos);
    return m.pitch * (m.pitcherClass == kStarterClass ? 1.0 : 0.4);
}

using LineRuns = std::map<std::pair<std::int32_t, std::int32_t>, double>;

// Runs per 600 plate appearances of each man's lines, by line type (1
// batting, 2 pitching), averaged over the splits.
LineRuns readLineRuns() {
    LineRuns runs;
    auto rs = db().OpenRecordset(
        "SELECT PlayerID, Type, AVG(600.0 * (0.47 * Hits + 0.77 * Doubles + 1.04 * Triples + 1.40 * HR + 0.33 * BB "
        "- 0.27 * (PA - Hits - Doubles - Triples - HR - BB)) / PA) AS Runs FROM SplitControlStats WHERE PA > 0 "
        "GROUP BY PlayerID, Type",
        dao::dbOpenSnapshot, dao::dbReadOnly);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        runs[{rs->get("PlayerID").toLong(), rs->get("Type").toLong()}] = rs->get("Runs").toDouble();
    }
    return runs;
}

// The rating lines stay as they are through a season, and the lineups are
// rebuilt after many games: read again only when men were added since, or
// for a newly dealt association. The open association's.
struct CachedLineRuns {
    Variant lastPlayer;
    LineRuns runs;
    bool filled = false;
};

const LineRuns& lineRuns() {
    auto& cached = core::perAssociation<CachedLineRuns>();
    auto last = db().OpenRecordset("SELECT MAX(PlayerID) AS Last FROM Player", dao::dbOpenSnapshot, dao::dbReadOnly);
    const Variant lastPlayer = last->get("Last");
    if (!cached.filled || !(cached.lastPlayer == lastPlayer)) {
        cached.runs = readLineRuns();
        cached.lastPlayer = lastPlayer;
        cached.filled = true;
    }
    return cached.runs;
}

std::vector<Man> loadMen(const std::string& where, const std::vector<Variant>& params) {
    const LineRuns& runs = lineRuns();
    const auto runsOf = [&runs](std::int32_t id, std::int32_t type) {
        const auto it = runs.find({id, type});
        return it == runs.end() ? -30.0 : it->second;
    };
    std::vector<Man> men;
    auto rs = db().OpenRecordset("SELECT * FROM Player WHERE " + where, dao::dbOpenSnapshot, dao::dbReadOnly, params);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        Man m;
        m.id = rs->get("PlayerID").toLong();
        m.pos = rs->get("PrimaryPos").toLong();
        m.secondary = rs->get("SecondaryPos").toLong();
        m.pitcherClass = rs->get("PitcherClass").toLong();
        m.bat = runsOf(m.id, 1) + 0.05 * (num(*rs, "speed") - 50);
        m.field = (num(*rs, "range") + num(*rs, "arm") + num(*rs, "Hands")) / 3;
        m.pitch = -runsOf(m.id, 2);
        for (std::int32_t p = 1; p <= 9; ++p) {
            const std::string column = "Pos" + std::to_string(p) + "Reduction";
            m.reduction[static_cast<std::size_t>(p)] = num(*rs, column.c_str()) / 100;
        }
        men.push_back(m);
    }
    return men;
}

// A disabled major leaguer goes down (he stays with the club) and the best
// healthy minor leaguer of his kind comes up; then the lineups again.
void repairRoster(std::int32_t teamID) {
    const std::vector<Man> hurt = loadMen(
        "PlayLevel = 2 AND Disabled <> 0 AND PlayerID IN (SELECT PlayerID FROM TeamPlayer WHERE TeamID = ?)", {teamID});
    if (!hurt.empty()) {
        std::vector<Man> minors = loadMen(
            "PlayLevel IN (1, -2, -3) AND Disabled = 0 AND PlayerID IN (SELECT PlayerID FROM TeamPlayer WHERE "
            "TeamID = ?)",
            {teamID});
        dao::Transaction tx(db());
        for (const Man& h : hurt) {
            db().Execute("UPDATE Player SET PlayLevel = ? WHERE PlayerID = ?", {kAAA, h.id});
            db().Execute("DELETE FROM LineupPlayer WHERE PlayerID = ?", {h.id});
            db().Execute("DELETE FROM PitchingStaffRoles WHERE PlayerID = ?", {h.id});
            Man* best = nullptr;
            for (Man& m : minors) {
                const bool kind = h.pos == 1 ? m.pos == 1 : h.pos == 2 ? m.pos == 2 : m.pos != 1;
                if (m.taken || !kind) continue;
                if (!best || worth(m) > worth(*best)) best = &m;
            }
            if (!best) continue;
            best->taken = true;
            db().Execute("UPDATE Player SET PlayLevel = 2 WHERE PlayerID = ?", {best->id});
        }
        tx.commit();
    }
    modGlobals::rebuildTeamLineups(teamID, 0, false, true);
}

}  // namespace

PoolDealResult dealPoolToTeams(const PoolDealOptions&) {
    PoolDealResult result;
    core::perAssociation<CachedLineRuns>() = {};
    const auto start = std::chrono::steady_clock::now();
    corvane::money::runInitialDraft(nullptr);
    const auto drafted = std::chrono::steady_clock::now();
    modGlobals::advanceToSpringTraining(nullptr);
    result.draftSeconds = std::chrono::duration<double>(drafted - start).count();
    result.rosterPassSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - drafted).count();
    const auto count = [](const char* sql) {
        auto rs = db().OpenRecordset(sql, dao::dbOpenSnapshot, dao::dbReadOnly);
        return rs->IsEOF() ? 0 : rs->getValue(0).toLong();
    };
    result.teams = count("SELECT COUNT(*) FROM Team");
    result.majorLeaguers = count("SELECT COUNT(*) FROM Player INNER JOIN TeamPlayer ON Player.PlayerID = "
                                 "TeamPlayer.PlayerID WHERE PlayLevel = 2");
    result.minorLeaguers = count("SELECT COUNT(*) FROM Player INNER JOIN TeamPlayer ON Player.PlayerID = "
                                 "TeamPlayer.PlayerID WHERE PlayLevel <> 2");
    result.leftFree = count("SELECT COUNT(*) FROM Player WHERE Retired = 0 AND PlayerID NOT IN "
                            "(SELECT PlayerID FROM TeamPlayer)");
    // Spring training is not played here: the season opens.
    modGlobals::worldInfo().setAssociationState(core::assnState::kRegularSeason, nullptr);
    return result;
}

void installRosterStandIns() {
    modGlobals::lifecycleHooks().maintainTeamRoster = [](std::int32_t teamID, std::int32_t, bool) {
        repairRoster(teamID);
    };
}

}  // namespace corvane::bench
