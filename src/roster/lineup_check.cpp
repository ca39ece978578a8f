#include "roster/lineup_check.h"

#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/assoc_cache.h"
#include "core/app_context.h"
#include "core/login_state.h"
#include "core/world_info.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "records/lookups.h"
#include "roster/roster_internal.h"
#include "roster/roster_rules.h"

namespace corvane::roster {

namespace {

constexpr const char* kKeptChecksKey = "roster::keptLineupChecks";

// The columns the checks read, table by table, and for each table the rows
// of a club (by rowid, what a watch names; with their players where a
// player's own changes drop his club too) and the clubs some rows are now
// of (their rowids one JSON array, so that a watch's rows take one statement).
struct Read {
    const char* table;
    std::vector<std::string> columns;
    const char* clubRows;     // ? the club
    const char* clubsOfRows;  // ? the rowids
    bool players = false;     // clubRows gives each row's PlayerID second
};
const std::array<Read, 4> kRead = {{
    {"TeamPlayer", {"PlayerID", "TeamID"}, "SELECT rowid, PlayerID FROM TeamPlayer WHERE TeamID = ?",
     "SELECT TeamPlayer.TeamID FROM json_each(?) AS j CROSS JOIN TeamPlayer ON TeamPlayer.rowid = j.value", true},
    {"DisabledList", {"PlayerID", "TeamID"}, "SELECT rowid, PlayerID FROM DisabledList WHERE TeamID = ?",
     "SELECT DisabledList.TeamID FROM json_each(?) AS j CROSS JOIN DisabledList ON DisabledList.rowid = j.value",
     true},
    {"Lineup", {"LineupID", "PlayLevel", "TeamID"}, "SELECT rowid FROM Lineup WHERE TeamID = ?",
     "SELECT Lineup.TeamID FROM json_each(?) AS j CROSS JOIN Lineup ON Lineup.rowid = j.value"},
    {"LineupPlayer", {"LineupID"},
     "SELECT LineupPlayer.rowid FROM LineupPlayer INNER JOIN Lineup ON Lineup.LineupID = LineupPlayer.LineupID "
     "WHERE Lineup.TeamID = ?",
     "SELECT Lineup.TeamID FROM json_each(?) AS j CROSS JOIN LineupPlayer ON LineupPlayer.rowid = j.value INNER "
     "JOIN Lineup ON Lineup.LineupID = LineupPlayer.LineupID"},
}};

// The world fields and settings the answers were read under.
struct Inputs {
    std::int32_t rosterSize = 0;
    std::int32_t state = 0;
    bool usesDH = false;
    bool operator==(const Inputs&) const = default;
};

struct Answers {
    Inputs inputs;
    std::optional<bool> valid, complete;
};

// The answers by club, with the rows each club's were read from: a write to
// a read column of a row drops the club that had the row and the one it is
// of now; a player's position, level or disabled flag drops his club.
struct KeptChecks : corvane::Object {
    const void* db = nullptr;
    std::array<std::shared_ptr<dao::RowWatch>, kRead.size()> watches;
    std::shared_ptr<dao::RowWatch> players;
    std::unordered_map<std::int32_t, Answers> clubs;
    // Rowid to club, table by table; PlayerID to club.
    std::array<std::unordered_map<std::int64_t, std::int32_t>, kRead.size()> rowClub;
    std::unordered_map<std::int64_t, std::int32_t> playerClub;
    // What each club noted, so that forgetting one club does not walk every
    // club's rows.
    struct Noted {
        std::vector<std::pair<std::size_t, std::int64_t>> rows;
        std::vector<std::int64_t> players;
    };
    std::unordered_map<std::int32_t, Noted> noted;
};

void forget(KeptChecks& kept, std::int32_t club) {
    if (kept.clubs.erase(club) == 0) return;
    const auto noted = kept.noted.find(club);
    if (noted == kept.noted.end()) return;
    auto drop = [club](auto& map, std::int64_t key) {
        if (const auto it = map.find(key); it != map.end() && it->second == club) map.erase(it);
    };
    for (const auto& [table, row] : noted->second.rows) drop(kept.rowClub[table], row);
    for (const std::int64_t player : noted->second.players) drop(kept.playerClub, player);
    kept.noted.erase(noted);
}

void forgetAll(KeptChecks& kept) {
    kept.clubs.clear();
    for (auto& rows : kept.rowClub) rows.clear();
    kept.playerClub.clear();
    kept.noted.clear();
}

// Takes the watches' news and drops the clubs it may have changed.
void dropChanged(KeptChecks& kept) {
    std::array<dao::RowWatch::Changes, kRead.size()> changes;
    bool all = false;
    for (std::size_t i = 0; i < kRead.size(); ++i) {
        changes[i] = kept.watches[i]->take();
        all = all || changes[i].all;
    }
    const dao::RowWatch::Changes players = kept.players->take();
    if (all || players.all) return forgetAll(kept);
    std::unordered_set<std::int32_t> gone;
    for (std::size_t i = 0; i < kRead.size(); ++i) {
        if (changes[i].rows.empty()) continue;
        for (const std::int64_t row : changes[i].rows) {
            if (const auto it = kept.rowClub[i].find(row); it != kept.rowClub[i].end()) gone.insert(it->second);
        }
        for (auto rs = detail::query(kRead[i].clubsOfRows, {corvane::jsonNumberList(changes[i].rows)}); !rs->IsEOF();
             rs->MoveNext()) {
            const corvane::Variant now = rs->getValue(0);
            if (!now.isNull() && !now.isEmpty()) gone.insert(now.toLong());
        }
    }
    for (const std::int64_t player : players.rows) {
        if (const auto it = kept.playerClub.find(player); it != kept.playerClub.end()) gone.insert(it->second);
    }
    for (const std::int32_t club : gone) forget(kept, club);
}

// Notes the rows the club's answers are read from, and the players of its
// membership and disabled rows.
void noteRows(KeptChecks& kept, std::int32_t club) {
    auto& noted = kept.noted[club];
    for (std::size_t i = 0; i < kRead.size(); ++i) {
        for (auto rs = detail::query(kRead[i].clubRows, {club}); !rs->IsEOF(); rs->MoveNext()) {
            const std::int64_t row = rs->getValue(0).toInt64();
            kept.rowClub[i][row] = club;
            noted.rows.emplace_back(i, row);
            if (!kRead[i].players) continue;
            const std::int64_t player = rs->getValue(1).toInt64();
            kept.playerClub[player] = club;
            noted.players.push_back(player);
        }
    }
}

// The club's answers as far as they still hold; nullptr when the checks
// cannot be kept (the multi-player commissioner's human clubs are judged by
// their staff and Team row too).
Answers* answersOf(std::int32_t teamID) {
    if (core::isCommissionerMode() && detail::worldBool(corvane::core::winMultiPlayer)) return nullptr;
    dao::Database& db = detail::db();
    auto kept = corvane::core::cachedObject<KeptChecks>(core::assocCache(), kKeptChecksKey);
    if (kept->db != &db || !kept->players) {
        kept->db = &db;
        for (std::size_t i = 0; i < kRead.size(); ++i)
            kept->watches[i] = db.watchRows(kRead[i].table, kRead[i].columns);
        kept->players = db.watchRows("Player", {"PrimaryPos", "PlayLevel", "Disabled"});
        forgetAll(*kept);
    } else {
        dropChanged(*kept);
    }
    const Inputs now{detail::worldLong(corvane::core::winRosterSize), detail::worldLong(corvane::core::winState),
                     records::teamUsesDH(teamID)};
    auto it = kept->clubs.find(teamID);
    if (it != kept->clubs.end() && it->second.inputs == now) return &it->second;
    forget(*kept, teamID);
    noteRows(*kept, teamID);
    return &kept->clubs.emplace(teamID, Answers{now, std::nullopt, std::nullopt}).first->second;
}

}  // namespace

bool keptTeamLineupsValid(std::int32_t teamID, bool report) {
    Answers* answers = report ? nullptr : answersOf(teamID);
    if (!answers) return roster::areTeamLineupsValid(teamID, report);
    if (!answers->valid) answers->valid = roster::areTeamLineupsValid(teamID, false);
    return *answers->valid;
}

bool keptLineupsComplete(std::int32_t teamID) {
    Answers* answers = answersOf(teamID);
    if (!answers) return roster::areLineupsComplete(teamID);
    if (!answers->complete) answers->complete = roster::areLineupsComplete(teamID);
    return *answers->complete;
}

}  // namespace corvane::roster
