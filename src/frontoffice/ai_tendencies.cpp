#include "frontoffice/ai_tendencies.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/lifecycle_hooks.h"
#include "core/random2.h"
#include "core/world_info.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "records/lookups.h"
#include "roster/roster_internal.h"
#include "roster/roster_rules.h"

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
    void add(const Variant& v) {
        if (v.isNull() || v.isEmpty()) return;
        sum += v.toDouble();
        ++count;
    }
    std::optional<double> value() const {
        if (count == 0) return std::nullopt;
        return sum / static_cast<double>(count);
    }
};

double orZero(const std::optional<double>& v) { return v.value_or(0.0); }

// SQL's equality with a whole number: NULL equals nothing, nor differs.
std::optional<bool> sameTeam(const Variant& team, std::int32_t teamID) {
    if (team.isNull() || team.isEmpty()) return std::nullopt;
    return team.toInt64() == teamID;
}

}  // namespace

std::optional<TendencyFigures> CAITendencies::figuresOf(std::int32_t teamID) {
    // The club's side and the rest of the league from one read of the
    // lineups and one of the rostered major-league batters, not a query for
    // each side.
    struct LineupRow {
        Variant team, player;
        bool majors;  // a level-2 lineup of a player in the player table
        Variant contact, eye, power, speed;
    };
    std::vector<LineupRow> lineups;
    for (auto rs = query("SELECT LineUp.TeamID, LineUp.PlayLevel, LineupPlayer.PlayerID, Player.PlayerID, "
                         "Player.ContactRating, Player.EyeRating, Player.PowerRating, Player.Speed FROM (LineUp INNER "
                         "JOIN LineupPlayer ON LineUp.LineUpID = LineupPlayer.LineupID) LEFT JOIN Player ON "
                         "LineupPlayer.PlayerID = Player.PlayerID");
         !rs->IsEOF(); rs->MoveNext()) {
        const Variant level = rs->getValue(1), found = rs->getValue(3);
        const bool majors = !level.isNull() && !level.isEmpty() && level.toInt64() == 2 && !found.isNull() &&
                            !found.isEmpty();
        lineups.push_back(
            {rs->getValue(0), rs->getValue(2), majors, rs->getValue(4), rs->getValue(5), rs->getValue(6), rs->getValue(7)});
    }
    Mean lineup[2][4];  // [0] the club's, [1] the others'
    // The players of the lineups of each side; a NULL among them matches no
    // NOT IN.
    std::set<std::int64_t> inLineups[2];
    bool nullInLineups[2] = {false, false};
    for (const LineupRow& r : lineups) {
        const std::optional<bool> mine = sameTeam(r.team, teamID);
        if (!mine) continue;
        const int side = *mine ? 0 : 1;
        if (r.player.isNull() || r.player.isEmpty()) nullInLineups[side] = true;
        else inLineups[side].insert(r.player.toInt64());
        if (!r.majors) continue;
        lineup[side][0].add(r.contact);
        lineup[side][1].add(r.eye);
        lineup[side][2].add(r.power);
        lineup[side][3].add(r.speed);
    }
    double m[4], o[4];
    for (int i = 0; i < 4; ++i) {
        m[i] = round(orZero(lineup[0][i].value()));
        o[i] = round(orZero(lineup[1][i].value()));
    }
    if (m[0] == 0 || o[0] == 0) return std::nullopt;
    // The clubs' rostered batters outside their side's lineups.
    Mean bench[2][4];  // contact, power, eye, speed
    for (auto rs = query("SELECT TeamPlayer.TeamID, Player.PlayerID, Player.ContactRating, Player.PowerRating, "
                         "Player.EyeRating, Player.Speed FROM TeamPlayer INNER JOIN Player ON TeamPlayer.PlayerID = "
                         "Player.PlayerID WHERE Player.PlayLevel = 2 AND Player.PrimaryPos <> 1");
         !rs->IsEOF(); rs->MoveNext()) {
        const std::optional<bool> mine = sameTeam(rs->getValue(0), teamID);
        if (!mine) continue;
        const int side = *mine ? 0 : 1;
        if (nullInLineups[side] || inLineups[side].contains(rs->getValue(1).toInt64())) continue;
        for (int i = 0; i < 4; ++i) bench[side][i].add(rs->getValue(2 + i));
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
    std::string columns;
    for (std::size_t i = 0; i < tdCount; ++i) columns += std::string(i ? "," : "") + kTendencyColumns[i];
    auto row = query("SELECT " + columns + " FROM Team WHERE TeamID = ?", {teamID});
    if (row->IsEOF()) return finish();
    for (std::size_t i = 0; i < tdCount; ++i) levels[i] = static_cast<std::int32_t>(real(row->getValue(static_cast<int>(i))));
    applyBands(f, levels, [] { return corvane::core::randomSource().randomInt(1, 100); });
    std::string set;
    std::vector<Variant> params;
    for (std::size_t i = 0; i < tdCount; ++i) {
        set += std::string(i ? ", " : "") + kTendencyColumns[i] + " = ?";
        params.emplace_back(levels[i]);
    }
    params.emplace_back(teamID);
    exec("UPDATE Team SET " + set + " WHERE TeamID = ?", params);
    finish();
}

}  // namespace corvane::frontoffice
