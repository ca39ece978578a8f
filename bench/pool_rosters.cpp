#include "pool_rosters.h"

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/association_state.h"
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

constexpr std::int32_t kMajors = 2;
constexpr std::int32_t kAAA = 1, kAA = -2, kA = -3;
constexpr std::int32_t kStarterClass = 1, kCloserClass = 3;
constexpr std::int32_t kRotation = 5;

// What a roster place takes: a position (2-9), any infielder, any
// outfielder, any batter, a starter, a reliever or a closer.
enum Slot : std::int32_t { sInfield = 11, sOutfield, sBat, sStarter, sReliever, sCloser, sPitcher };

// 13 position players (a backup catcher, a utility infielder, a fourth
// outfielder, two more bats) and 12 pitchers: the 25 men of the era.
const std::vector<std::int32_t> kMajorSlots{
    2, 2, 3, 4, 5, 6, 7, 8, 9, sInfield, sOutfield, sBat, sBat,
    sStarter, sStarter, sStarter, sStarter, sStarter, sCloser,
    sReliever, sReliever, sReliever, sReliever, sReliever, sReliever};
// The rest of an organisation of 50.
const std::vector<std::int32_t> kMinorSlots{
    2, 2, sInfield, sInfield, sInfield, sInfield, sOutfield, sOutfield, sOutfield, sBat, sBat, sBat,
    sStarter, sStarter, sStarter, sStarter, sStarter, sReliever, sReliever, sReliever, sReliever, sReliever,
    sPitcher, sPitcher, sPitcher};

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

bool fits(const Man& m, std::int32_t slot) {
    const bool pitcher = m.pos == 1;
    switch (slot) {
        case sInfield: return !pitcher && m.pos >= 4 && m.pos <= 6;
        case sOutfield: return !pitcher && m.pos >= 7;
        case sBat: return !pitcher && m.pos != 2;
        case sStarter: return pitcher && m.pitcherClass == kStarterClass;
        case sReliever: return pitcher && m.pitcherClass != kStarterClass;
        case sCloser: return pitcher && m.pitcherClass == kCloserClass;
        case sPitcher: return pitcher;
        default: return !pitcher && m.pos == slot;
    }
}

struct Club {
    std::int32_t teamID = 0;
    std::vector<std::int32_t> open;
    std::vector<const Man*> men;
};

// One draft over the clubs' open slots: each pick is the man left whom the
// club rates best among those who fill one of its open slots (a closer slot
// also takes any reliever when no closer is left, and so on down to any
// pitcher or bat). A club rates a man at his worth plus its own scouting
// error, so that clubs with worse judgement end up weaker.
void draft(std::vector<Club>& clubs, std::vector<Man>& pool, const std::vector<std::int32_t>& slots,
           std::int32_t straightRounds, double judgementSpread) {
    for (Club& c : clubs) c.open = slots;
    const auto fallback = [](std::int32_t slot) {
        switch (slot) {
            case sCloser: return static_cast<std::int32_t>(sReliever);
            case sReliever: case sStarter: return static_cast<std::int32_t>(sPitcher);
            case sInfield: case sOutfield: return static_cast<std::int32_t>(sBat);
            default: return slot >= 3 && slot <= 9 ? static_cast<std::int32_t>(sBat) : 0;
        }
    };
    // The clubs' errors: from none to the spread, dealt to the clubs in a
    // fixed shuffled order so that team ids say nothing of strength.
    std::mt19937 random(20190328);
    std::vector<double> sigma(clubs.size());
    for (std::size_t i = 0; i < sigma.size(); ++i) {
        const double share = sigma.size() > 1 ? static_cast<double>(i) / static_cast<double>(sigma.size() - 1) : 0;
        sigma[i] = judgementSpread * share;
    }
    std::shuffle(sigma.begin(), sigma.end(), random);
    std::vector<std::vector<double>> seen(clubs.size(), std::vector<double>(pool.size()));
    for (std::size_t c = 0; c < clubs.size(); ++c) {
        std::normal_distribution<double> error(0, std::max(sigma[c], 1e-9));
        for (std::size_t m = 0; m < pool.size(); ++m) seen[c][m] = worth(pool[m]) + error(random);
    }
    for (std::size_t round = 0; round < slots.size(); ++round) {
        std::vector<std::size_t> order(clubs.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        const bool snake = static_cast<std::int32_t>(round) >= straightRounds && round % 2 == 1;
        if (snake) std::reverse(order.begin(), order.end());
        for (const std::size_t ci : order) {
            Club& c = clubs[ci];
            std::ptrdiff_t best = -1;
            std::size_t bestSlot = 0;
            for (std::int32_t relax = 0; relax < 3 && best < 0; ++relax) {
                for (std::size_t m = 0; m < pool.size(); ++m) {
                    if (pool[m].taken) continue;
                    if (best >= 0 && seen[ci][m] <= seen[ci][static_cast<std::size_t>(best)]) continue;
                    for (std::size_t s = 0; s < c.open.size(); ++s) {
                        std::int32_t want = c.open[s];
                        for (std::int32_t k = 0; k < relax && want; ++k) want = fallback(want);
                        if (want && fits(pool[m], want)) {
                            best = static_cast<std::ptrdiff_t>(m);
                            bestSlot = s;
                            break;
                        }
                    }
                }
            }
            if (best < 0) continue;
            Man& man = pool[static_cast<std::size_t>(best)];
            man.taken = true;
            c.men.push_back(&man);
            c.open.erase(c.open.begin() + static_cast<std::ptrdiff_t>(bestSlot));
        }
    }
}

}  // namespace

PoolDealResult dealPoolToTeams(const PoolDealOptions& options) {
    PoolDealResult result;
    core::perAssociation<CachedLineRuns>() = {};
    std::vector<Club> clubs;
    {
        auto rs = db().OpenRecordset("SELECT TeamID FROM Team ORDER BY TeamID", dao::dbOpenSnapshot, dao::dbReadOnly);
        for (; !rs->IsEOF(); rs->MoveNext()) clubs.push_back(Club{rs->get("TeamID").toLong(), {}, {}});
    }
    std::vector<Man> pool = loadMen("PlayLevel = 0 AND Retired = 0", {});
    // The pool in order of worth, so that ties go the same way every run.
    std::stable_sort(pool.begin(), pool.end(), [](const Man& a, const Man& b) { return worth(a) > worth(b); });
    draft(clubs, pool, kMajorSlots, options.straightRounds, options.judgementSpread);
    std::vector<std::size_t> majors;
    for (const Club& c : clubs) majors.push_back(c.men.size());
    auto minorClubs = clubs;
    for (Club& c : minorClubs) c.men.clear();
    draft(minorClubs, pool, kMinorSlots, 0, options.judgementSpread);

    {
        dao::Transaction tx(db());
        for (std::size_t i = 0; i < clubs.size(); ++i) {
            const std::int32_t teamID = clubs[i].teamID;
            std::int32_t round = 0;
            const auto sign = [&](const Man* m, std::int32_t level) {
                db().Execute("INSERT INTO TeamPlayer (PlayerID, TeamID, RoundDrafted) VALUES (?, ?, ?)",
                             {m->id, teamID, ++round});
                db().Execute("UPDATE Player SET PlayLevel = ? WHERE PlayerID = ?", {level, m->id});
            };
            for (const Man* m : clubs[i].men) sign(m, kMajors);
            // The minor leaguers by worth: the best eight at the top level.
            auto minors = minorClubs[i].men;
            std::stable_sort(minors.begin(), minors.end(),
                             [](const Man* a, const Man* b) { return worth(*a) > worth(*b); });
            for (std::size_t k = 0; k < minors.size(); ++k) sign(minors[k], k < 8 ? kAAA : k < 16 ? kAA : kA);
            result.majorLeaguers += static_cast<std::int32_t>(clubs[i].men.size());
            result.minorLeaguers += static_cast<std::int32_t>(minors.size());
            db().Execute("UPDATE Team SET RotationType = ?, CurrentPitchingRotationTurn = 1 WHERE TeamID = ?",
                         {kRotation, teamID});
        }
        tx.commit();
    }
    result.teams = static_cast<std::int32_t>(clubs.size());
    for (const Man& m : pool) result.leftFree += m.taken ? 0 : 1;

    modGlobals::cacheLeagueDH();
    modGlobals::cacheTeamLeagues();
    for (const Club& c : clubs) {
        modGlobals::buildTeamLineupsAndStaff(c.teamID, modGlobals::getScoutIDByTeam(c.teamID), false, true);
    }
    // As roster finalisation ends without spring training: the season opens.
    modGlobals::worldInfo().setAssociationState(core::assnState::kRegularSeason, nullptr);
    return result;
}

}  // namespace corvane::bench
