#include "roster/club_players.h"

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <utility>

#include "core/kept_table_rows.h"

namespace corvane::roster {

namespace {

// A stored number that is whole; none for any other value.
std::optional<std::int64_t> wholeNumber(const corvane::Variant& v) {
    if (v.type() != corvane::VarType::Long && v.type() != corvane::VarType::Double) return std::nullopt;
    const double d = v.toDouble();
    if (d != std::floor(d) || std::fabs(d) >= 1e15) return std::nullopt;
    return static_cast<std::int64_t>(d);
}

// A stored whole number that toLong reads as itself, without an overflow.
std::optional<std::int32_t> plainLong(const corvane::Variant& v) {
    const std::int64_t* i = v.longPtr();
    if (!i || *i < std::numeric_limits<std::int32_t>::min() || *i > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*i);
}

// The comparisons read are 0, 1 or NULL.
bool isTrue(const corvane::Variant& v) { return !v.isNull() && v.toBool(); }

const std::map<std::int64_t, ClubPlayer>& keptPlayers() {
    return corvane::core::keptTableRows<ClubPlayer>(
        "roster_club_players", "Player",
        {"PlayerID", "PrimaryPos", "PlayLevel", "Disabled", "ContractSalary", "ContractYearsRemaining"},
        "SELECT PlayerID, PrimaryPos, PlayLevel, Disabled = 0, ContractSalary, ContractYearsRemaining > 0, "
        "(ContractYearsRemaining - 1) > 0 FROM Player",
        "", [](const dao::Recordset& rs) {
            ClubPlayer p;
            corvane::Variant pos = rs.getValue(1), level = rs.getValue(2);
            const std::optional<std::int32_t> wholePos = plainLong(pos), wholeLevel = plainLong(level);
            if (wholePos && wholeLevel) {
                p.pitcher = *wholePos == 1;
                p.majors = *wholeLevel == 2;
            } else {
                p.oddLevels = std::make_unique<const std::pair<corvane::Variant, corvane::Variant>>(std::move(pos),
                                                                                                   std::move(level));
            }
            p.active = isTrue(rs.getValue(3));
            const corvane::Variant salary = rs.getValue(4);
            if (!salary.isNull() && !salary.isEmpty()) {
                p.salary = wholeNumber(salary);
                p.wholeSalary = p.salary.has_value();
            }
            p.running = isTrue(rs.getValue(5));
            p.runningNextYear = isTrue(rs.getValue(6));
            return p;
        });
}

// The club's rows by rowid: the player each names (none: no whole number,
// which joins no player).
const std::map<std::int64_t, std::optional<std::int64_t>>& keptClubRows(std::int32_t teamID) {
    const std::string team = std::to_string(teamID);
    return corvane::core::keptTableRows<std::optional<std::int64_t>>(
        "roster_club_rows_" + team, "TeamPlayer", {"PlayerID", "TeamID"}, "SELECT rowid, PlayerID FROM TeamPlayer",
        "TeamID = " + team, [](const dao::Recordset& rs) { return wholeNumber(rs.getValue(1)); });
}

}  // namespace

std::vector<const ClubPlayer*> clubPlayers(std::int32_t teamID) {
    const auto& players = keptPlayers();
    std::vector<const ClubPlayer*> joined;
    for (const auto& [row, player] : keptClubRows(teamID)) {
        if (!player) continue;
        if (const auto at = players.find(*player); at != players.end()) joined.push_back(&at->second);
    }
    return joined;
}

}  // namespace corvane::roster
