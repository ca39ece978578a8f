#include "season/rest_day.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/day_end_pending.h"
#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/kept_table_rows.h"
#include "core/lifecycle_hooks.h"
#include "core/notices.h"
#include "core/speech_news.h"
#include "core/world_info.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "records/html_escape.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "records/record_types.h"
#include "season/daily_internal.h"
#include "season/daily_services.h"
#include "season/league_calendar.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/injury.h"
#include "sim/teamstate/team_game_state.h"

namespace corvane::season {

using corvane::Variant;
using corvane::core::Date;
using namespace detail;

namespace {

constexpr std::int32_t kRoleStarter = 1;
constexpr std::int32_t kRoleReliever = 2;
constexpr std::int32_t kRoleCloser = 3;
constexpr std::int32_t kMajorLeague = 2;
constexpr std::int32_t kTransactionPlacedOnDL = 12;

DailyCycleServices& services() { return dailyCycleServices(); }

corvane::sim::CInjury& injury() {
    auto model = sim::injuryModel();
    if (!model) missingService("CInjury");
    return *model;
}

// Today of the disabled-list countdown, from the World's current date.
Date worldToday() {
    using namespace corvane::core;
    return core::makeLeagueDate(worldLong(winCurrentYear), worldLong(winCurrentMonth),
                                      worldLong(winCurrentDay));
}

void rebuildLineups(std::int32_t teamID, std::int32_t scoutID, bool pitchingOnly, bool force) {
    if (const auto& hook = services().rebuildTeamLineups) hook(teamID, scoutID, pitchingOnly, force);
}

// False while the transactions subsystem is not there: the player then
// stays on the list.
bool activate(std::int32_t teamID, std::int32_t playerID) {
    const auto& hook = core::lifecycleHooks().activateFromDisabledList;
    if (!hook) return false;
    hook(teamID, playerID);
    return true;
}

// Whether the player's stint allows him back today.
bool mayComeBack(std::int32_t playerID, std::int32_t daysRemaining) {
    Rs rs(query("SELECT VariableDate, Variable2 FROM Transactions WHERE TransactionType = ? AND PlayerID = ? ORDER BY "
                "Sequence DESC",
                {kTransactionPlacedOnDL, playerID}));
    if (rs->IsEOF()) return true;
    const Date today = worldToday();
    const Variant placed = rs->get("VariableDate");
    const auto placedOn =
        placed.isNull() || placed.isEmpty() ? std::nullopt : Date::fromIso(placed.toText().substr(0, 10));
    if (placedOn && *placedOn > today) return false;
    if (daysRemaining == 0) return true;
    if (!placedOn) return false;
    const std::int32_t stint = wholeOrZero(rs->get("Variable2"));
    return core::toDaySerial(today) - core::toDaySerial(*placedOn) >= stint;
}

// A human owner's player may come back: told, or activated in unattended play.
void humanOwnerReturn(std::int32_t teamID, std::int32_t playerID, bool bothPasses) {
    const bool online = worldLong(corvane::core::winMultiPlayer) != 0;
    if (online || (!core::simulation().unattendedAutoPlay && core::settings().userOptions.stopDLEligible)) {
        if (!online && !bothPasses) {
            corvane::core::leaveNotice(
                core::longDateText(season::getCurrentDate(true)) + " - " +
                    records::escapeHtml(records::team_getTeamNameByID(teamID)) + "'s " +
                    records::buildLinkablePlayerName(playerID, "font-size:12pt", false, false, false, 0, false) +
                    " is available to return from the disabled list.",
                false);
            core::simulation().stopAutoPlay = true;
        }
    } else if (core::simulation().unattendedAutoPlay) {
        if (!activate(teamID, playerID)) return;
        if (const auto& maintain = core::lifecycleHooks().maintainTeamRoster) maintain(teamID, 0, true);
        rebuildLineups(teamID, 0, false, true);
    }
}

void computerTeamReturn(std::int32_t teamID, std::int32_t playerID, std::int32_t severity) {
    if (injury().takePlayerOffDL(severity)) {
        if (!activate(teamID, playerID)) return;
        seek(corvane::core::kRsPlayer, playerID);
        const auto& p = persistent(corvane::core::kRsPlayer);
        if (wholeOrZero(p.get("PlayLevel")) == kMajorLeague) {
            const std::int32_t primary = wholeOrZero(p.get("PrimaryPos"));
            const std::int32_t secondary = wholeOrZero(p.get("SecondaryPos"));
            if (const auto& demote = services().demoteLowestAtPosition) demote(teamID, playerID, primary, secondary);
        } else {
            rebuildLineups(teamID, 0, false, true);
        }
        return;
    }
    const auto& p = persistent(corvane::core::kRsPlayer);
    const std::int32_t days =
        injury().getDLLevel(severity, wholeOrZero(p.get("Durability")), wholeOrZero(p.get("Age")));
    if (const auto& place = services().placeOnDisabledList) place(teamID, playerID, days);
}

// One player of an injury pass: the recovery roll and, on the disabled-list
// pass, the countdown and the return.
void advancePlayer(std::int32_t playerID, bool disabledListPass, bool bothPasses) {
    using corvane::core::kRsPlayer;
    const std::int32_t teamID =
        seek(corvane::core::kRsTeamPlayerByPlayer, playerID) ? wholeOrZero(persistent(corvane::core::kRsTeamPlayerByPlayer).get("TeamID")) : 0;
    auto& inj = injury();
    inj.initWithPlayer(playerID);
    seek(kRsPlayer, playerID);
    auto& p = persistent(kRsPlayer);
    const double severity = inj.rollDailyRecovery(playerID, true, false);
    p.Edit();
    p.set("InjurySeverity", Variant(severity));
    const std::int32_t s = whole(severity);
    if (s == 0) p.set("InjuryID", Variant(0));
    p.Update();
    seek(kRsPlayer, playerID);
    if (!disabledListPass) return;

    const Variant left = scalar("SELECT DaysRemaining FROM DisabledList WHERE PlayerID = ?", {playerID});
    if (left.isEmpty()) return;  // taken off the list meanwhile
    const std::int32_t daysRemaining = std::max(0, wholeOrZero(left) - 1);
    execute("UPDATE DisabledList SET DaysRemaining = ? WHERE PlayerID = ?", {Variant(daysRemaining), Variant(playerID)});
    if (!mayComeBack(playerID, daysRemaining)) return;

    if (teamID == 0) {
        execute("DELETE FROM DisabledList WHERE PlayerID = ?", {playerID});
        execute("UPDATE Player SET Disabled = FALSE WHERE PlayerID = ?", {playerID});
    } else if (corvane::sim::teamIsHumanOwned(teamID)) {
        humanOwnerReturn(teamID, playerID, bothPasses);
    } else {
        seek(kRsPlayer, playerID);
        computerTeamReturn(teamID, playerID, s);
    }
}

std::vector<std::int32_t> playerIDs(std::string_view sql, const std::vector<Variant>& params = {}) {
    std::vector<std::int32_t> ids;
    Rs rs(query(sql, params));
    for (; !rs->IsEOF(); rs->MoveNext()) ids.push_back(wholeOrZero(rs->getValue(0)));
    return ids;
}

}  // namespace

std::int32_t restAfterDayOff(std::int32_t rest, std::int32_t durability, std::int32_t primaryPos) {
    const auto& table = corvane::sim::tunables().positionRecovery;
    const double factor = primaryPos >= 0 && primaryPos < static_cast<int>(table.size())
                              ? table[static_cast<std::size_t>(primaryPos)]
                              : 0;
    return std::min(whole(rest + (durability - rest) * factor), durability);
}

namespace {

// The daily passes' columns of every player, kept between days: each pass
// would otherwise read the whole wide player table every day for the few
// pitchers short of their pitches and the few players hurt. The passes'
// tests are made once as a row is read, not on every pass over the rows.
struct DailyPlayerRow {
    Variant pitches;  // for the test again once the count is patched
    std::int32_t avail = 0, wholePitches = 0, pitcherClass = 0;
    bool pitcher = false;         // PrimaryPos = 1
    bool shortOfPitches = false;  // AvailPitches < Pitches
    bool hurt = false;            // InjurySeverity > 0
    bool minorHurt = false;       // PlayLevel neither 0 nor 2, and InjurySeverity <> 0
};

constexpr const char* kDailyPlayerRowsKey = "season_daily_player_rows";

const std::map<std::int64_t, DailyPlayerRow>& dailyPlayerRows() {
    return core::keptTableRows<DailyPlayerRow>(
        kDailyPlayerRowsKey, "Player",
        {"PlayerID", "PrimaryPos", "AvailPitches", "Pitches", "PitcherClass", "PlayLevel", "InjurySeverity"},
        "SELECT PlayerID,PrimaryPos,AvailPitches,Pitches,PitcherClass,PlayLevel,InjurySeverity FROM Player", "",
        [](const dao::Recordset& rs) {
            const Variant avail = rs.getValue(2), level = rs.getValue(5), severity = rs.getValue(6);
            DailyPlayerRow row;
            row.pitches = rs.getValue(3);
            row.avail = wholeOrZero(avail);
            row.wholePitches = wholeOrZero(row.pitches);
            row.pitcherClass = wholeOrZero(rs.getValue(4));
            row.pitcher = sqlEquals(rs.getValue(1), 1);
            row.shortOfPitches = sqlLess(avail, row.pitches);
            row.hurt = sqlLess(Variant(0), severity);
            row.minorHurt = sqlDiffers(level, 0) && sqlDiffers(level, 2) && sqlDiffers(severity, 0);
            return row;
        });
}

// The players whose kept row passes the test, in PlayerID order.
template <class Test>
std::vector<std::int32_t> dailyPlayersWhere(Test test) {
    std::vector<std::int32_t> ids;
    for (const auto& [id, r] : dailyPlayerRows()) {
        if (test(r)) ids.push_back(static_cast<std::int32_t>(id));
    }
    return ids;
}

// Each player's first staff role by rowid (a staff row without a role reads
// 0), kept while the staff table is unwritten.
const std::unordered_map<std::int64_t, std::int32_t>& firstStaffRoles() {
    dao::Database& db = assocDb();
    auto& kept = corvane::core::keptRows<std::optional<std::unordered_map<std::int64_t, std::int32_t>>>(
        core::assocCache(), "season_first_staff_roles", &db, db.tableVersion("PitchingStaffRoles"));
    if (kept) return *kept;
    kept.emplace();
    Rs rs(query("SELECT PlayerID, IFNULL(Role, 0) FROM PitchingStaffRoles ORDER BY rowid"));
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const Variant player = rs->getValue(0);
        if (!player.isNumeric()) continue;
        kept->emplace(player.toInt64(), wholeOrZero(rs->getValue(1)));
    }
    return *kept;
}

}  // namespace

void CRestDay::recoverPitchers(std::int32_t) {
    const auto& t = corvane::sim::tunables();
    struct Row {
        std::int32_t id, avail, pitches, role;
    };
    // The staff role comes with the row (the first by rowid, as a seek on the
    // index finds it; a staff row without a role reads 0, no row Null); a
    // pitcher without one recovers by his class.
    std::vector<Row> rows;
    const auto& roles = firstStaffRoles();
    for (const auto& [id, r] : dailyPlayerRows()) {
        if (!r.pitcher || !r.shortOfPitches) continue;
        const auto role = roles.find(id);
        rows.push_back({static_cast<std::int32_t>(id), r.avail, r.wholePitches,
                        role != roles.end() ? role->second : r.pitcherClass});
    }
    std::unordered_map<std::int32_t, std::int32_t> written;
    std::vector<Variant> changes;  // the player (his row) and his new count, row after row
    dao::Transaction change(assocDb());
    for (const auto& r : rows) {
        double gained = 0;
        switch (r.role) {
            case kRoleStarter: gained = t.starterRecovery * (kStarterRecoveryShare * r.pitches); break;
            case kRoleReliever: gained = t.relieverRecovery * (kRelieverRecoveryShare * r.pitches); break;
            case kRoleCloser: gained = kCloserRecoveryShare * r.pitches; break;
            default: continue;  // no recovery rule: unchanged
        }
        std::int32_t value = whole(r.avail + gained);
        if (value > r.pitches) {
            value = r.pitches;
        } else if (value < 1) {
            value = 1;
        }
        // A wide row rewritten to the same value costs the same as a change.
        if (value == r.avail) continue;
        changes.emplace_back(r.id);
        changes.emplace_back(value);
        written.emplace(r.id, value);
    }
    assocDb().updateRows("Player", {"AvailPitches"}, changes);
    // Only these updates ran since the rows were read: the kept copy takes
    // the values written rather than reading the rows again.
    core::patchKeptTableRows<DailyPlayerRow>(kDailyPlayerRowsKey, [&](std::int64_t id, DailyPlayerRow& row) {
        const auto at = written.find(static_cast<std::int32_t>(id));
        if (at == written.end()) return false;
        row.avail = at->second;
        row.shortOfPitches = sqlLess(Variant(at->second), row.pitches);
        return true;
    });
    change.commit();
}

void CRestDay::restPositionPlayers(std::int32_t lTeamID) { restPositionPlayers(lTeamID, true); }

void CRestDay::restPositionPlayers(std::int32_t lTeamID, bool withInjuries) {
    // The rows read at once and only the changed ones written: a day off of
    // every roster rewrote thousands of wide rows, most to the same rest.
    struct Body {
        std::int32_t pos, rest, durability;
        bool changed;
    };
    std::unordered_map<std::int32_t, Body> bodies;
    std::vector<std::int32_t> order;
    {
        const std::string players =
            "SELECT PlayerID, PrimaryPos, Rest, Durability FROM Player WHERE PlayerID IN (SELECT PlayerID FROM "
            "TeamPlayer";
        Rs rs(lTeamID != 0 ? query(players + " WHERE TeamID = ?)", {lTeamID}) : query(players + ")"));
        for (; !rs->IsEOF(); rs->MoveNext())
            bodies.emplace(wholeOrZero(rs->getValue(0)), Body{wholeOrZero(rs->getValue(1)), wholeOrZero(rs->getValue(2)),
                                                              wholeOrZero(rs->getValue(3)), false});
    }
    // A man on two roster rows rests twice, as row by row.
    for (const std::int32_t id : lTeamID != 0 ? playerIDs("SELECT PlayerID FROM TeamPlayer WHERE TeamID = ?", {lTeamID})
                                              : playerIDs("SELECT PlayerID FROM TeamPlayer")) {
        const auto it = bodies.find(id);
        if (it == bodies.end() || it->second.pos == records::posP) continue;
        Body& b = it->second;
        const std::int32_t rest = restAfterDayOff(b.rest, b.durability, b.pos);
        if (rest == b.rest) continue;
        b.rest = rest;
        if (!b.changed) order.push_back(id);
        b.changed = true;
    }
    std::vector<Variant> changes;  // the player (his row) and his new rest, row after row
    for (const std::int32_t id : order) {
        changes.emplace_back(id);
        changes.emplace_back(bodies.at(id).rest);
    }
    dao::Transaction change(assocDb());
    assocDb().updateRows("Player", {"Rest"}, changes);
    if (withInjuries && lTeamID == 0 && worldLong(corvane::core::winState) == corvane::core::assnState::kRegularSeason) {
        advanceInjuries(false);
    }
    change.commit();
}

void CRestDay::advanceInjuries(bool bBothPasses) {
    dao::Transaction change(assocDb());
    // Only the rows present when the pass began: a new stint replaces a row.
    for (const std::int32_t id : playerIDs("SELECT PlayerID FROM DisabledList")) advancePlayer(id, true, bBothPasses);
    if (bBothPasses) {
        const auto hurt = dailyPlayersWhere([](const DailyPlayerRow& r) { return r.hurt; });
        for (const std::int32_t id : hurt) {
            advancePlayer(id, false, bBothPasses);
        }
    }
    change.commit();
}

void CRestDay::advanceMinorLeagueInjuries() {
    using corvane::core::kRsPlayer;
    const auto ids = dailyPlayersWhere([](const DailyPlayerRow& r) { return r.minorHurt; });
    dao::Transaction change(assocDb());
    for (const std::int32_t id : ids) {
        auto& inj = injury();
        inj.initWithPlayer(id);
        seek(kRsPlayer, id);
        auto& p = persistent(kRsPlayer);
        const double severity = inj.rollDailyRecovery(id, false, false);
        p.Edit();
        if (severity <= 0) {
            p.set("InjurySeverity", Variant(0));
            p.set("InjuryID", Variant(0));
        } else {
            p.set("InjurySeverity", Variant(severity));
        }
        p.Update();
    }
    change.commit();
}

}  // namespace corvane::season

namespace corvane::season {

void applyOffDayRest(const corvane::core::Date& last, const corvane::core::Date& next) {
    using namespace corvane::season::detail;
    const std::int32_t gap = core::toDaySerial(next) - core::toDaySerial(last) - 1;
    dao::Transaction change(assocDb());
    if (gap < 1) {
        const std::int32_t teams = worldLong(corvane::core::winNumTeamsInLeague);
        for (std::int32_t id = 1; id <= teams; ++id) {
            const corvane::Variant game = scalar(
                "SELECT GamesID FROM Games WHERE (HomeTeamID = ? OR VisTeamID = ?) AND (GameMonth = ? AND GameDay = ?)",
                {id, id, last.month, last.day});
            if (game.isEmpty()) corvane::season::CRestDay().restPositionPlayers(id);
        }
        core::strikeDayEndStep(core::DayEndStep::Rest);
        change.commit();
        return;
    }
    for (std::int32_t day = 0; day < gap; ++day) {
        corvane::season::CRestDay rest;
        rest.recoverPitchers(1);
        // The disabled-list pass runs once per day: in advanceInjuries below.
        rest.restPositionPlayers(0, false);
        rest.advanceInjuries(true);
    }
    core::strikeDayEndStep(core::DayEndStep::Rest);
    change.commit();
}

}  // namespace corvane::season
