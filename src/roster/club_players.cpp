#include "roster/club_players.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/kept_table_rows.h"
#include "platform/base/invariants.h"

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

const corvane::core::KeptTableRows<ClubPlayer>& keptPlayers() {
    return corvane::core::keptTableRowsCopy<ClubPlayer>(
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

// A club row: the player it names and the club whose "TeamID = n" it meets
// (none: no whole number, which joins no player or meets no club).
struct ClubRow {
    std::optional<std::int64_t> player, team;
};

// Every club's rows by rowid in one copy: a write to the table is read
// again once, not once for each club.
const corvane::core::KeptTableRows<ClubRow>& keptClubRows() {
    return corvane::core::keptTableRowsCopy<ClubRow>(
        "roster_club_rows", "TeamPlayer", {"PlayerID", "TeamID"}, "SELECT rowid, PlayerID, TeamID FROM TeamPlayer",
        "", [](const dao::Recordset& rs) { return ClubRow{wholeNumber(rs.getValue(1)), wholeNumber(rs.getValue(2))}; });
}

// The clubs' players as joined: the clubs' rows follow the copy's changes
// row by row, and a club's players are joined again once its rows or one
// of its players changed.
struct JoinedClubs : corvane::Object {
    std::uint64_t rowsVersion = 0, playersVersion = 0;
    std::unordered_map<std::int64_t, std::int64_t> clubOfRow;
    std::unordered_map<std::int64_t, std::map<std::int64_t, std::int64_t>> playersByClub;  // by rowid
    std::unordered_map<std::int64_t, std::vector<std::int64_t>> clubsOfPlayer;  // once for each row
    std::unordered_map<std::int64_t, std::vector<const ClubPlayer*>> joined;

    void add(std::int64_t row, const ClubRow& r) {
        if (!r.team || !r.player) return;
        clubOfRow[row] = *r.team;
        playersByClub[*r.team][row] = *r.player;
        clubsOfPlayer[*r.player].push_back(*r.team);
        joined.erase(*r.team);
    }
    void remove(std::int64_t row) {
        const auto at = clubOfRow.find(row);
        if (at == clubOfRow.end()) return;
        auto& rows = playersByClub[at->second];
        const auto entry = rows.find(row);
        // The three maps are made and unmade together, row by row.
        CORVANE_ASSERT(entry != rows.end(), "club row " + std::to_string(row) + " not among its club's players");
        auto& clubs = clubsOfPlayer[entry->second];
        const auto club = std::find(clubs.begin(), clubs.end(), at->second);
        CORVANE_ASSERT(club != clubs.end(), "club row " + std::to_string(row) + " not among its player's clubs");
        clubs.erase(club);
        rows.erase(entry);
        joined.erase(at->second);
        clubOfRow.erase(at);
    }
    void follow(const corvane::core::KeptTableRows<ClubRow>& rows) {
        if (rows.version == rowsVersion) return;
        if (const std::vector<std::int64_t>* changed = rows.changesSince(rowsVersion); !changed) {
            clubOfRow.clear();
            playersByClub.clear();
            clubsOfPlayer.clear();
            joined.clear();
            for (const auto& [row, r] : rows.rows) add(row, r);
        } else {
            for (const std::int64_t row : *changed) {
                remove(row);
                if (const auto now = rows.rows.find(row); now != rows.rows.end()) add(row, now->second);
            }
        }
        rowsVersion = rows.version;
    }
    // A player's row read again is kept anew: the clubs that hold him join again.
    void follow(const corvane::core::KeptTableRows<ClubPlayer>& players) {
        if (players.version == playersVersion) return;
        if (const std::vector<std::int64_t>* changed = players.changesSince(playersVersion); !changed) {
            joined.clear();
        } else {
            for (const std::int64_t player : *changed) {
                if (const auto at = clubsOfPlayer.find(player); at != clubsOfPlayer.end()) {
                    for (const std::int64_t club : at->second) joined.erase(club);
                }
            }
        }
        playersVersion = players.version;
    }
};

}  // namespace

std::vector<const ClubPlayer*> clubPlayers(std::int32_t teamID) {
    const auto& players = keptPlayers();
    const auto& rows = keptClubRows();
    auto clubs = corvane::core::cachedObject<JoinedClubs>(core::assocCache(), "roster_joined_clubs");
    clubs->follow(rows);
    clubs->follow(players);
    const auto [at, added] = clubs->joined.try_emplace(teamID);
    if (added) {
        if (const auto own = clubs->playersByClub.find(teamID); own != clubs->playersByClub.end()) {
            for (const auto& [row, player] : own->second) {
                if (const auto p = players.rows.find(player); p != players.rows.end()) at->second.push_back(&p->second);
            }
        }
    }
    return at->second;
}

}  // namespace corvane::roster
