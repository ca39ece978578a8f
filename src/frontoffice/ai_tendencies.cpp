#include "frontoffice/ai_tendencies.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/globals.h"
#include "core/lifecycle_hooks.h"
#include "core/random2.h"
#include "core/world_info.h"
#include "frontoffice/player_facts.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "records/lookups.h"
#include "roster/roster_internal.h"
#include "roster/roster_rules.h"
#include "core/kept_table_rows.h"

namespace corvane::frontoffice {

using namespace corvane::roster::detail;
using corvane::Variant;

const std::array<const char*, tdCount> kTendencyColumns = {
    "mgr_autoRest",      "mgr_autoShuffle",   "mgr_autoPinchHit", "mgr_autoPinchRun",    "mgr_autoSteal",
    "mgr_autoHitAndRun", "mgr_autoSacrafice", "mgr_autoHook",     "mgr_AutoPitchAround", "mgr_autoIBB",
};

namespace {

constexpr std::int32_t kRegularSeason = 8;

std::int32_t round(double x) { return corvane::whole(x); }
double real(const Variant& v) { return v.isNull() || v.isEmpty() ? 0.0 : v.toDouble(); }
std::int32_t pct(double mine, double theirs) { return theirs == 0 ? 0 : round((mine / theirs - 1) * 100); }
std::int32_t clamp05(std::int32_t v) { return std::clamp(v, 0, 5); }

}  // namespace

bool isTendencyReviewDue(std::int32_t teamID) {
    const auto& due = modGlobals::g().tendencyReviewDue;
    return teamID >= 0 && static_cast<std::size_t>(teamID) < due.size() && due[static_cast<std::size_t>(teamID)];
}

std::int32_t CAITendencies::commonBand(std::int32_t s, const std::function<std::int32_t()>& draw) {
    if (s <= -20) return draw() <= 75 ? 4 : 5;
    if (s <= -9) return draw() <= 75 ? 3 : 4;
    if (s <= 0) return 3;
    if (s <= 5) return draw() <= 75 ? 3 : 2;
    if (s <= 15) return draw() <= 75 ? 2 : 1;
    return draw() <= 85 ? 1 : 0;
}

void CAITendencies::applyBands(const TendencyFigures& f, std::array<std::int32_t, tdCount>& L,
                               const std::function<std::int32_t()>& draw) {
    const std::int32_t b = f.benchOffenseDiff, oi = f.offenseIndex;
    // Resting regulars: a strong bench rests them more.
    if (b <= -20) L[tdRest] = 1;
    else if (b <= -10) L[tdRest] = 2;
    else if (b <= -5) L[tdRest] = draw() < 50 ? 3 : 4;
    else if (b <= 9) L[tdRest] = 4;
    else L[tdRest] = draw() < 75 ? 4 : 5;

    if (b < -5) {
        L[tdShuffle] = 3;
    } else if (oi <= -20) L[tdShuffle] = 5;
    else if (oi <= -10) L[tdShuffle] = 4;
    else if (oi <= -4) {
    } else if (oi <= 0) L[tdShuffle] = draw() <= 50 ? 4 : 3;
    else if (oi <= 9) L[tdShuffle] = draw() <= 50 ? 2 : 3;
    else if (oi <= 17) L[tdShuffle] = draw() <= 50 ? 1 : 2;
    else L[tdShuffle] = 1;

    std::int32_t step = 0;
    bool corrected = false;
    if (oi <= -20) L[tdPinchHit] = 5, corrected = b <= -10, step = -1;
    else if (oi <= -10) L[tdPinchHit] = 4, corrected = b <= -10, step = -1;
    else if (oi <= -4) {
    } else if (oi <= 0) L[tdPinchHit] = draw() <= 50 ? 4 : 3;
    else if (oi <= 9) L[tdPinchHit] = 3, corrected = b <= -20, step = -1;
    else if (oi <= 17) L[tdPinchHit] = draw() <= 50 ? 2 : 3, corrected = b >= 15, step = 1;
    else if (oi <= 25) L[tdPinchHit] = draw() <= 50 ? 1 : 2, corrected = b >= 20, step = 1;
    else L[tdPinchHit] = draw() <= 85 ? 1 : 0, corrected = b >= 30, step = 1;
    if (corrected && draw() >= 75) L[tdPinchHit] = clamp05(L[tdPinchHit] + step);

    L[tdPinchRun] = commonBand(f.speedDiff - f.benchSpeedDiff, draw);
    L[tdSteal] = commonBand(oi - f.speedDiff, draw);
    L[tdHitAndRun] = commonBand(f.powerDiff - f.contactDiff, draw);
    L[tdSacrifice] = commonBand(2 * f.powerDiff - (f.contactDiff + f.speedDiff), draw);

    const std::int32_t sr = f.staffRating;
    if (f.starterRating > 0 && f.relieverRating > 0) {
        const std::int32_t d = f.staffDiff;
        if (d <= -21) L[tdHook] = 0;
        else if (d == -20) {
        } else if (d <= -10) L[tdHook] = 1;
        else if (d <= -5) L[tdHook] = draw() <= 25 ? 2 : 1;
        else if (d <= 5) L[tdHook] = 2;
        else if (d <= 15) L[tdHook] = draw() <= 75 ? 2 : 3;
        else L[tdHook] = draw() <= 25 ? 5 : 4;

        if (sr < 0) {
        } else if (sr <= 40) L[tdPitchAround] = 0;
        else if (sr <= 60) L[tdPitchAround] = 1;
        else if (sr <= 75) L[tdPitchAround] = draw() <= 25 ? 2 : 3;
        else if (sr <= 85) L[tdPitchAround] = draw() <= 25 ? 4 : 3;
        else L[tdPitchAround] = 4;
    }
    if (sr < 0) {
    } else if (sr <= 40) L[tdIBB] = 1;
    else if (sr <= 50) L[tdIBB] = draw() <= 25 ? 1 : 2;
    else if (sr <= 65) L[tdIBB] = draw() <= 25 ? 2 : 3;
    else if (sr <= 75) L[tdIBB] = draw() <= 25 ? 4 : 3;
    else L[tdIBB] = 4;
    // A level kept from the row may lie outside the scale: every level written is 0 to 5.
    for (auto& v : L) v = clamp05(v);
}

namespace {

// The average of the values, as SQL's avg gives it: NULLs left out, the
// sum a real. The ratings are whole numbers (columns of whole numbers), so
// the sum is exact in any order.
struct Mean {
    double sum = 0;
    std::int64_t count = 0;
    void add(double stored) {
        if (std::isnan(stored)) return;
        sum += stored;
        ++count;
    }
    std::optional<double> value() const {
        if (count == 0) return std::nullopt;
        return sum / static_cast<double>(count);
    }
};

double orZero(const std::optional<double>& v) { return v.value_or(0.0); }

// A stored key as a whole number; none for NULL.
std::optional<std::int64_t> keyOf(const Variant& v) {
    if (v.isNull() || v.isEmpty()) return std::nullopt;
    return v.toInt64();
}

// The lineups' rows and their players' rows, kept between reviews: a review
// follows every rebuild of a club's lineups and reads every club's. The
// values are decoded once, as read, not at every review.
struct LineupRow {
    std::optional<std::int64_t> teamID;  // none: NULL, which equals no club, nor differs
    bool major = false;                  // PlayLevel = 2
};
struct LineupPlayerRow {
    std::optional<std::int64_t> lineupID;  // none: not a whole number, which joins no lineup
    std::optional<std::int64_t> playerID;
};

const std::map<std::int64_t, LineupRow>& keptLineups() {
    return core::keptTableRows<LineupRow>("fo_tendency_lineups", "LineUp", {"LineUpID", "TeamID", "PlayLevel"},
                                            "SELECT LineUpID, TeamID, PlayLevel FROM LineUp", "",
                                            [](const dao::Recordset& rs) {
                                                return LineupRow{keyOf(rs.getValue(1)), keyOf(rs.getValue(2)) == 2};
                                            });
}

const std::map<std::int64_t, LineupPlayerRow>& keptLineupPlayers() {
    return core::keptTableRows<LineupPlayerRow>(
        "fo_tendency_lineup_players", "LineupPlayer", {"LineupID", "PlayerID"},
        "SELECT rowid, LineupID, PlayerID FROM LineupPlayer", "", [](const dao::Recordset& rs) {
            const Variant id = rs.getValue(1);
            const bool whole = id.isNumeric() && id.toDouble() == static_cast<double>(id.toInt64());
            return LineupPlayerRow{whole ? std::optional(id.toInt64()) : std::nullopt, keyOf(rs.getValue(2))};
        });
}

// The fact of the player, null without one. The facts are in id order, one
// a player, so a player's place is at most his id less the first one's, and
// there or just before it where few ids are missing: the search looks there
// first, then back in growing steps, not through every fact by halves (the
// lineups' players are hundreds of lookups a review).
const PlayerFact* factById(const std::vector<PlayerFact>& facts, std::int64_t id) {
    if (facts.empty() || id < facts.front().id || id > facts.back().id) return nullptr;
    // facts[hi].id >= id throughout.
    std::size_t hi = static_cast<std::size_t>(
        std::min<std::uint64_t>(static_cast<std::uint64_t>(id - facts.front().id), facts.size() - 1));
    std::size_t step = 1;
    while (hi >= step && facts[hi - step].id >= id) {
        hi -= step;
        step *= 2;
    }
    const std::size_t lo = hi >= step ? hi - step + 1 : 0;
    const auto at = std::lower_bound(facts.begin() + static_cast<std::ptrdiff_t>(lo),
                                     facts.begin() + static_cast<std::ptrdiff_t>(hi) + 1, id,
                                     [](const PlayerFact& f, std::int64_t x) { return f.id < x; });
    return at->id == id ? &*at : nullptr;
}

}  // namespace

std::optional<TendencyFigures> CAITendencies::figuresOf(std::int32_t teamID) {
    // The club's side and the rest of the league from one read of the
    // lineups and the kept players, not a query for each side.
    const std::vector<PlayerFact>& facts = PlayerFacts::current();
    const auto factOf = [&](std::int64_t id) { return factById(facts, id); };
    Mean lineup[2][4];  // [0] the club's, [1] the others'
    // The players of the lineups of each side; a NULL among them matches no
    // NOT IN.
    std::vector<std::int64_t> inLineups[2];
    bool nullInLineups[2] = {false, false};
    const auto& lineups = keptLineups();
    for (const auto& [row, entry] : keptLineupPlayers()) {
        // The join: the lineup row of the entry's LineupID, if any.
        if (!entry.lineupID) continue;
        const auto of = lineups.find(*entry.lineupID);
        if (of == lineups.end() || !of->second.teamID) continue;
        const int side = *of->second.teamID == teamID ? 0 : 1;
        if (!entry.playerID) nullInLineups[side] = true;
        else inLineups[side].push_back(*entry.playerID);
        // The major-league lineups' players with their ratings.
        if (!of->second.major || !entry.playerID) continue;
        const PlayerFact* f = factOf(*entry.playerID);
        if (!f) continue;
        lineup[side][0].add(f->contactRating);
        lineup[side][1].add(f->eyeRating);
        lineup[side][2].add(f->powerRating);
        lineup[side][3].add(f->speed);
    }
    double m[4], o[4];
    for (int i = 0; i < 4; ++i) {
        m[i] = round(orZero(lineup[0][i].value()));
        o[i] = round(orZero(lineup[1][i].value()));
    }
    if (m[0] == 0 || o[0] == 0) return std::nullopt;
    for (auto& ids : inLineups) {
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    }
    // The clubs' rostered major-league batters (once for each club row)
    // outside their side's lineups.
    Mean bench[2][4];  // contact, power, eye, speed
    for (const PlayerFact& f : facts) {
        if (!sqlEquals(f.playLevel, 2) || std::isnan(f.primaryPos) || f.primaryPos == 1) continue;
        for (const double club : f.clubs) {
            if (std::isnan(club)) continue;
            const int side = club == teamID ? 0 : 1;
            if (nullInLineups[side] || std::binary_search(inLineups[side].begin(), inLineups[side].end(),
                                                          static_cast<std::int64_t>(f.id))) {
                continue;
            }
            bench[side][0].add(f.contactRating);
            bench[side][1].add(f.powerRating);
            bench[side][2].add(f.eyeRating);
            bench[side][3].add(f.speed);
        }
    }
    // (avg(contact) * 3) + (avg(power) * 1.5) + avg(eye), NULL with any of them.
    const auto offense = [](const Mean* b) -> double {
        const auto c = b[0].value(), p = b[1].value(), e = b[2].value();
        return c && p && e ? (*c * 3 + *p * 1.5) + *e : 0.0;
    };
    const double bo = offense(bench[0]), bs = orZero(bench[0][3].value());
    if (bo == 0 || bs == 0) return std::nullopt;
    TendencyFigures f;
    f.contactDiff = pct(m[0], o[0]);
    f.eyeDiff = pct(m[1], o[1]);
    f.powerDiff = pct(m[2], o[2]);
    f.speedDiff = pct(m[3], o[3]);
    f.benchOffenseDiff = pct(bo, offense(bench[1]));
    f.benchSpeedDiff = pct(bs, orZero(bench[1][3].value()));
    f.offenseIndex = round((5.0 * f.contactDiff + f.eyeDiff + 2.0 * f.powerDiff) / 8);
    auto staff = [&](std::int32_t role) {
        return static_cast<std::int32_t>(real(scalar(
            "SELECT (((avg(StuffRating) * 2) + (avg(ControlRating) * 1)) / 3) FROM PitchingStaffRoles INNER JOIN "
            "Player ON PitchingStaffRoles.PlayerID = Player.PlayerID WHERE TeamID = ? AND Player.PlayLevel = 2 AND "
            "Role = ?",
            {teamID, role})));
    };
    f.starterRating = staff(1);
    f.relieverRating = staff(2);
    f.staffDiff = f.relieverRating > 0 ? pct(f.starterRating, f.relieverRating) : 0;
    f.staffRating = round(0.7 * f.starterRating + 0.3 * f.relieverRating);
    return f;
}

void CAITendencies::init(std::int32_t teamID) {
    auto& G = modGlobals::g();
    if (modGlobals::isHumanOwned(teamID) || worldLong(corvane::core::winState) != kRegularSeason ||
        !isTendencyReviewDue(teamID)) {
        return;
    }
    G.tendencyReviewDue[static_cast<std::size_t>(teamID)] = false;
    const bool wasBusy = G.uiBusy;
    modGlobals::showBusyText(modGlobals::team_getTeamNameByID(teamID) + " - Evaluating GM/Managerial tendencies...");
    auto finish = [&] {
        if (!wasBusy) modGlobals::hideBusyText();
    };
    const std::optional<TendencyFigures> figures = figuresOf(teamID);
    if (!figures) return finish();
    const TendencyFigures& f = *figures;

    std::array<std::int32_t, tdCount> levels{};
    // The statements' text, made once.
    static const auto [select, update] = [] {
        std::string columns, set;
        for (std::size_t i = 0; i < tdCount; ++i) {
            columns += std::string(i ? "," : "") + kTendencyColumns[i];
            set += std::string(i ? ", " : "") + kTendencyColumns[i] + " = ?";
        }
        return std::pair{"SELECT " + columns + " FROM Team WHERE TeamID = ?",
                         "UPDATE Team SET " + set + " WHERE TeamID = ?"};
    }();
    auto row = query(select, {teamID});
    if (row->IsEOF()) return finish();
    for (std::size_t i = 0; i < tdCount; ++i) levels[i] = static_cast<std::int32_t>(real(row->getValue(static_cast<int>(i))));
    applyBands(f, levels, [] { return corvane::core::randomSource().randomInt(1, 100); });
    std::vector<Variant> params(levels.begin(), levels.end());
    params.emplace_back(teamID);
    exec(update, params);
    finish();
}

}  // namespace corvane::frontoffice
