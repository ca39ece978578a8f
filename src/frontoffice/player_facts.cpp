#include "frontoffice/player_facts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/app_context.h"
#include "core/assoc_cache.h"
#include "frontoffice/frontoffice_support.h"
#include "platform/base/invariants.h"
#include "platform/dao/dao.h"
#include "roster/roster_internal.h"
#include "core/key_chunks.h"

namespace corvane::frontoffice {

using corvane::Variant;

namespace {

constexpr const char* kHeldKey = "fo_player_facts";

// The Player columns kept, after PlayerID, each with the field it fills.
// `stat`: one of the season's statistics, which a day of games writes for
// some 400 players and nothing else of theirs, so those rows are read again
// by these columns alone.
struct KeptColumn {
    const char* name;
    double PlayerFact::*field;
    bool stat;
};
constexpr KeptColumn kKept[] = {
    {"PlayLevel", &PlayerFact::playLevel, false},
    {"Retired", &PlayerFact::retired, false},
    {"InjuryLevel", &PlayerFact::injuryLevel, false},
    {"InjurySeverity", &PlayerFact::injurySeverity, false},
    {"PrimaryPos", &PlayerFact::primaryPos, false},
    {"PitcherClass", &PlayerFact::pitcherClass, false},
    {"ContractSalary", &PlayerFact::contractSalary, false},
    {"ContractYears", &PlayerFact::contractYears, false},
    {"SalaryRequest1", &PlayerFact::salaryRequest, false},
    {"Age", &PlayerFact::age, false},
    {"SalaryPercentRank", &PlayerFact::salaryRank, false},
    {"SpareField2", &PlayerFact::spare, false},
    {"OutsPitched", &PlayerFact::outsPitched, true},
    {"B_PA", &PlayerFact::plateAppearances, true},
    {"B_HR", &PlayerFact::homeRuns, true},
    {"B_AVG", &PlayerFact::average, true},
    {"P_Avg_Against", &PlayerFact::averageAgainst, true},
    {"ContactRating", &PlayerFact::contactRating, false},
    {"EyeRating", &PlayerFact::eyeRating, false},
    {"PowerRating", &PlayerFact::powerRating, false},
    {"Speed", &PlayerFact::speed, false},
    {"Disabled", &PlayerFact::disabled, false},
    {"SecondaryPos", &PlayerFact::secondaryPos, false},
    {"ContractYearsRemaining", &PlayerFact::contractYearsLeft, false},
};

// How many of the kept columns are statistics.
constexpr std::size_t kStats = [] {
    std::size_t n = 0;
    for (const KeptColumn& c : kKept) n += c.stat ? 1 : 0;
    return n;
}();

// PlayerID and the kept columns that are statistics (`stats`) or not.
std::vector<std::string> columnsOf(bool stats) {
    std::vector<std::string> out{"PlayerID"};
    for (const KeptColumn& c : kKept)
        if (c.stat == stats) out.emplace_back(c.name);
    return out;
}

std::int64_t& loadCount() {
    struct Loads {
        std::int64_t n = 0;
    };
    return corvane::core::perContext<Loads>().n;
}

const std::string& playerSelect() {
    static const std::string sql = [] {
        std::vector<std::string> columns{"PlayerID"};
        for (const KeptColumn& c : kKept) columns.emplace_back(c.name);
        return selectOf(columns, "Player");
    }();
    return sql;
}

PlayerFact factOf(const dao::Recordset& rs) {
    // The row's numbers in one call: a whole read takes every player.
    std::array<Variant, std::size(kKept) + 1> r;
    rs.getValues(0, static_cast<int>(r.size()), r.data());
    PlayerFact f;
    f.id = r[0].toLong();
    std::size_t i = 1;
    for (const KeptColumn& c : kKept) f.*c.field = storedReal(r[i++]);
    settleWholes(f);
    return f;
}

// The rows of `sql` followed by an IN list of the keys (and `tail`), in the
// keys' order chunk by chunk.
template <class Row>
void byKeys(dao::Database& now, const std::string& sql, const std::vector<std::int64_t>& keys, Row row,
            const std::string& tail = "") {
    core::forEachKeyChunk(keys, [&](const std::string& placeholders, const std::vector<Variant>& params) {
        for (auto rs = now.OpenRecordset(sql + placeholders + tail, dao::dbOpenSnapshot,
                                         dao::dbReadOnly | dao::dbForwardOnly, params);
             !rs->IsEOF(); rs->MoveNext()) {
            row(*rs);
        }
    });
}

struct Held : corvane::Object {
    // The database read, and whether it still lives: another one may come
    // to the same address.
    const dao::Database* db = nullptr;
    std::weak_ptr<dao::Database> alive;
    std::shared_ptr<dao::RowWatch> players, stats, clubRows;
    bool loaded = false;
    std::vector<PlayerFact> facts;
    // The player of each club row, as last read.
    std::unordered_map<std::int64_t, std::int32_t> playerOfClubRow;
    // The facts' places by club, in id order, made again after a player is
    // added or deleted and followed through a change of clubs: the passes
    // over a club's players ask many times a day.
    std::uint64_t changes = 0, indexed = ~std::uint64_t{0};
    std::unordered_map<std::int32_t, std::vector<std::size_t>> byClub;
    // The places of the players with any club row, made with the above.
    std::vector<std::size_t> clubbed;
    // The players read again by row since the last whole read, in order,
    // for the passes that follow the facts by their edits; a new epoch
    // (unique over all copies) when the log starts again.
    std::uint64_t editEpoch = 0;
    std::vector<std::int32_t> edited;

    void startEdits() {
        // The process's own: no two copies' edit logs share an epoch, in any context.
        static std::uint64_t last = 0;
        editEpoch = ++last;
        edited.clear();
    }
    void noteEdited(const std::vector<std::int64_t>& ids) {
        // A log longer than a few reads of every player is started again.
        if (edited.size() + ids.size() > 4 * facts.size() + 4096) return startEdits();
        for (const std::int64_t id : ids) edited.push_back(static_cast<std::int32_t>(id));
    }

    void index() {
        if (indexed != changes) {
            byClub.clear();
            clubbed.clear();
            for (std::size_t i = 0; i < facts.size(); ++i) setIndexed(i, true);
            indexed = changes;
        }
    }

    // SQL's TeamID = a club's id: a whole number in range.
    static bool isClubID(double club) {
        return club >= std::numeric_limits<std::int32_t>::min() && club <= std::numeric_limits<std::int32_t>::max() &&
               std::trunc(club) == club;
    }
    // The place's entries in the index, put in or taken out by its clubs.
    void setIndexed(std::size_t i, bool in) {
        const auto mark = [&](std::vector<std::size_t>& list) {
            const auto at = std::lower_bound(list.begin(), list.end(), i);
            const bool there = at != list.end() && *at == i;
            if (in && !there) list.insert(at, i);
            if (!in && there) list.erase(at);
        };
        const std::vector<double>& clubs = facts[i].clubs;
        if (!clubs.empty()) mark(clubbed);
        for (const double club : clubs) {
            if (isClubID(club)) mark(byClub[static_cast<std::int32_t>(club)]);
        }
    }

    const std::vector<std::size_t>& placesOf(std::int32_t teamID) {
        index();
        static const std::vector<std::size_t> none;
        const auto at = byClub.find(teamID);
        return at == byClub.end() ? none : at->second;
    }

    PlayerFact* find(std::int32_t id) {
        const auto at = std::lower_bound(facts.begin(), facts.end(), id,
                                         [](const PlayerFact& f, std::int32_t x) { return f.id < x; });
        return at != facts.end() && at->id == id ? &*at : nullptr;
    }

    // Brings the copy to what the tables hold: the rows written since the
    // last look read again by row, or everything when that cannot be told.
    void refresh(dao::Database& now) {
        if (!loaded || db != &now || alive.expired()) return load(now);
        dao::RowWatch::Changes changedPlayers = players->take();
        dao::RowWatch::Changes changedStats = stats->take();
        dao::RowWatch::Changes changedClubs = clubRows->take();
        // Past half the rows, one read of the tables costs less than reads
        // by row (a day of games writes the lines of some 400 players).
        if (changedPlayers.all || changedStats.all || changedClubs.all ||
            changedPlayers.rows.size() + changedStats.rows.size() + changedClubs.rows.size() > facts.size() / 2) {
            return load(now);
        }
        if (!changedStats.rows.empty()) {
            // A row read whole anyway needs no reading by its statistics.
            std::sort(changedPlayers.rows.begin(), changedPlayers.rows.end());
            std::vector<std::int64_t> only;
            for (const std::int64_t id : changedStats.rows) {
                if (!std::binary_search(changedPlayers.rows.begin(), changedPlayers.rows.end(), id)) only.push_back(id);
            }
            readStats(now, std::move(only), changedPlayers.rows);
        }
        if (!changedPlayers.rows.empty()) readPlayers(now, changedPlayers.rows);
        if (!changedClubs.rows.empty()) readClubs(now, changedClubs.rows);
    }

    // The statistics of kept players read again; a player not kept, or no
    // longer there, goes to `whole` to be read as a new or deleted one.
    void readStats(dao::Database& now, std::vector<std::int64_t> ids, std::vector<std::int64_t>& whole) {
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        std::vector<std::int64_t> found;
        static const std::string sql = selectOf(columnsOf(true), "Player") + " WHERE PlayerID IN ";
        // The row's numbers in one call, as a whole read takes them.
        std::array<Variant, kStats + 1> r;
        byKeys(now, sql, ids, [&](const dao::Recordset& rs) {
            rs.getValues(0, static_cast<int>(r.size()), r.data());
            const std::int32_t id = r[0].toLong();
            PlayerFact* f = find(id);
            if (!f) return;
            std::size_t i = 1;
            for (const KeptColumn& c : kKept)
                if (c.stat) f->*c.field = storedReal(r[i++]);
            settleWholes(*f);
            found.push_back(id);
        });
        std::sort(found.begin(), found.end());
        std::set_difference(ids.begin(), ids.end(), found.begin(), found.end(), std::back_inserter(whole));
    }

    // A player read again keeps his place and his clubs: the places by club
    // change only when a player is added or deleted.
    void readPlayers(dao::Database& now, std::vector<std::int64_t> ids) {
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        noteEdited(ids);
        std::unordered_map<std::int32_t, PlayerFact> read;
        byKeys(now, playerSelect() + " WHERE PlayerID IN ", ids, [&](const dao::Recordset& rs) {
            PlayerFact f = factOf(rs);
            read.emplace(f.id, std::move(f));
        });
        bool added = false;
        for (const std::int64_t id : ids) {
            PlayerFact* kept = find(static_cast<std::int32_t>(id));
            const auto at = read.find(static_cast<std::int32_t>(id));
            if (at == read.end()) {
                // A player deleted: his club rows (if any) went or go by
                // their own watch.
                if (kept) {
                    facts.erase(facts.begin() + (kept - facts.data()));
                    ++changes;
                }
                continue;
            }
            if (kept) {
                at->second.clubs = std::move(kept->clubs);
                *kept = std::move(at->second);
            } else {
                facts.push_back(std::move(at->second));
                added = true;
            }
        }
        if (!added) return;
        std::sort(facts.begin(), facts.end(), [](const PlayerFact& a, const PlayerFact& b) { return a.id < b.id; });
        // A new player's club rows may have come before him.
        readClubsOf(now, ids, false);
    }

    // The club rows written: the players they were and are of, read again.
    void readClubs(dao::Database& now, const std::vector<std::int64_t>& rowids) {
        std::vector<std::int64_t> affected;
        for (const std::int64_t row : rowids) {
            if (const auto at = playerOfClubRow.find(row); at != playerOfClubRow.end()) {
                affected.push_back(at->second);
                playerOfClubRow.erase(at);
            }
        }
        std::vector<std::int64_t> rows(rowids);
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        byKeys(now, "SELECT PlayerID FROM TeamPlayer WHERE rowid IN ", rows, [&](const dao::Recordset& rs) {
            const Variant player = rs.getValue(0);
            if (!player.isNull() && !player.isEmpty()) affected.push_back(player.toLong());
        });
        readClubsOf(now, affected, true);
    }

    // The players' club rows, in the order a join by player meets them; an
    // index still of the facts' places (`placesKept`) follows them.
    void readClubsOf(dao::Database& now, std::vector<std::int64_t> ids, bool placesKept) {
        const bool follow = placesKept && indexed == changes;
        ++changes;
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        if (ids.empty()) {
            if (follow) indexed = changes;
            return;
        }
        noteEdited(ids);
        std::vector<std::size_t> places;
        for (const std::int64_t id : ids) {
            if (PlayerFact* f = find(static_cast<std::int32_t>(id))) {
                places.push_back(static_cast<std::size_t>(f - facts.data()));
                if (follow) setIndexed(places.back(), false);
                f->clubs.clear();
            }
        }
        for (auto it = playerOfClubRow.begin(); it != playerOfClubRow.end();) {
            it = std::binary_search(ids.begin(), ids.end(), it->second) ? playerOfClubRow.erase(it) : std::next(it);
        }
        // The chunks follow the sorted ids, so their rows come in the join's order.
        byKeys(now, "SELECT PlayerID, TeamID, rowid FROM TeamPlayer WHERE PlayerID IN ", ids,
               [&](const dao::Recordset& rs) {
                   addClubRow(rs.getValue(0).toLong(), storedReal(rs.getValue(1)), rs.getValue(2).toInt64());
               },
               " ORDER BY PlayerID, rowid");
        if (!follow) return;
        for (const std::size_t i : places) setIndexed(i, true);
        indexed = changes;
    }

    void addClubRow(std::int32_t player, double team, std::int64_t row) {
        playerOfClubRow[row] = player;
        if (PlayerFact* f = find(player)) f->clubs.push_back(team);
    }

    void load(dao::Database& now) {
        ++loadCount();
        ++changes;
        startEdits();
        db = &now;
        alive = core::session().assocDb;
        players = now.watchRows("Player", columnsOf(false));
        stats = now.watchRows("Player", columnsOf(true));
        clubRows = now.watchRows("TeamPlayer", {"PlayerID", "TeamID"});
        facts.clear();
        playerOfClubRow.clear();
        for (auto rs = now.OpenRecordset(playerSelect() + " ORDER BY PlayerID", dao::dbOpenSnapshot,
                                         dao::dbReadOnly | dao::dbForwardOnly);
             !rs->IsEOF(); rs->MoveNext()) {
            facts.push_back(factOf(*rs));
        }
        // A join by player meets a player's club rows in the index's order:
        // by player, then rowid.
        for (auto rs = now.OpenRecordset("SELECT PlayerID, TeamID, rowid FROM TeamPlayer ORDER BY PlayerID, rowid",
                                         dao::dbOpenSnapshot, dao::dbReadOnly | dao::dbForwardOnly);
             !rs->IsEOF(); rs->MoveNext()) {
            const Variant player = rs->getValue(0);
            if (player.isNull() || player.isEmpty()) continue;
            addClubRow(player.toLong(), storedReal(rs->getValue(1)), rs->getValue(2).toInt64());
        }
        // find() searches by halves.
        CORVANE_ASSERT(std::adjacent_find(facts.begin(), facts.end(),
                                          [](const PlayerFact& a, const PlayerFact& b) { return a.id >= b.id; }) ==
                           facts.end(),
                       "the players read out of id order");
        loaded = true;
    }
};

Held& held() { return keptObject<Held>(kHeldKey); }

}  // namespace

const std::vector<PlayerFact>& PlayerFacts::current() {
    dao::Database& now = roster::detail::db();
    Held& h = held();
    h.refresh(now);
    return h.facts;
}

std::vector<const PlayerFact*> PlayerFacts::ofClub(std::int32_t teamID, bool fitOnly) {
    const std::vector<PlayerFact>& facts = current();
    std::vector<const PlayerFact*> club;
    for (const std::size_t i : held().placesOf(teamID)) {
        // An index left behind by an added or deleted player points at somebody else.
        CORVANE_ASSERT(i < facts.size() && std::find(facts[i].clubs.begin(), facts[i].clubs.end(),
                                                     static_cast<double>(teamID)) != facts[i].clubs.end(),
                       "the club index of club " + std::to_string(teamID) + " is stale at place " + std::to_string(i));
        if (!fitOnly || sqlEquals(facts[i].disabled, 0)) club.push_back(&facts[i]);
    }
    return club;
}

const std::vector<std::size_t>& PlayerFacts::withClubRows() {
    current();
    Held& h = held();
    h.index();
    return h.clubbed;
}

std::int64_t PlayerFacts::loads() { return loadCount(); }

bool PlayerFacts::editedSince(EditMark& mark, std::vector<std::int32_t>& ids) {
    const Held& h = held();
    const bool followed = h.editEpoch != 0 && mark.epoch == h.editEpoch && mark.at <= h.edited.size();
    if (followed) ids.insert(ids.end(), h.edited.begin() + static_cast<std::ptrdiff_t>(mark.at), h.edited.end());
    mark = {h.editEpoch, h.edited.size()};
    return followed;
}

}  // namespace corvane::frontoffice
