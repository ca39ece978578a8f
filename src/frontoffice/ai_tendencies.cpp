#include "frontoffice/ai_tendencies.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/random2.h"
#include "core/world_info.h"
#include "frontoffice/frontoffice_support.h"
#include "frontoffice/player_facts.h"
#include "platform/base/invariants.h"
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
    const auto& due = core::session().tendencyReviewDue;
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

const core::KeptTableRows<LineupRow>& keptLineups() {
    return core::keptTableRowsCopy<LineupRow>("fo_tendency_lineups", "LineUp", {"LineUpID", "TeamID", "PlayLevel"},
                                              "SELECT LineUpID, TeamID, PlayLevel FROM LineUp", "",
                                              [](const dao::Recordset& rs) {
                                                  return LineupRow{keyOf(rs.getValue(1)), keyOf(rs.getValue(2)) == 2};
                                              });
}

const core::KeptTableRows<LineupPlayerRow>& keptLineupPlayers() {
    return core::keptTableRowsCopy<LineupPlayerRow>(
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
    // True while the facts' ids rise by at least one a place.
    CORVANE_ASSERT(facts[hi].id >= id, "the player facts out of id order at place " + std::to_string(hi));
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

// The join of a lineup player row: the lineup of its LineupID when that
// lineup has a club; null otherwise.
const LineupRow* clubLineupOf(const LineupPlayerRow& entry, const std::map<std::int64_t, LineupRow>& lineups) {
    if (!entry.lineupID) return nullptr;
    const auto of = lineups.find(*entry.lineupID);
    return of == lineups.end() || !of->second.teamID ? nullptr : &of->second;
}

}  // namespace

namespace {

// The means of the review: [0] the club's side, [1] the rest of the league;
// the lineups' in the order contact, eye, power, speed, the benches' in the
// order contact, power, eye, speed.
struct Sides {
    Mean lineup[2][4];
    Mean bench[2][4];
};

// The ratings as the lineups' means take them.
void ratingsOf(const PlayerFact& f, double (&r)[4]) {
    r[0] = f.contactRating;
    r[1] = f.eyeRating;
    r[2] = f.powerRating;
    r[3] = f.speed;
}

// A rostered major-league batter, as the bench's query takes him.
bool benchBatter(const PlayerFact& f) {
    return sqlEquals(f.playLevel, 2) && !std::isnan(f.primaryPos) && f.primaryPos != 1;
}

void addBench(Mean* to, const double (&r)[4]) {
    to[0].add(r[0]);
    to[1].add(r[2]);
    to[2].add(r[1]);
    to[3].add(r[3]);
}

// The sides from one walk of the lineups and the kept players, not a query
// for each side.
Sides walkSides(std::int32_t teamID, const std::map<std::int64_t, LineupRow>& lineups,
                const std::map<std::int64_t, LineupPlayerRow>& entries, const std::vector<PlayerFact>& facts) {
    Sides s;
    // The players of the lineups of each side; a NULL among them matches no
    // NOT IN.
    std::vector<std::int64_t> inLineups[2];
    bool nullInLineups[2] = {false, false};
    double r[4];
    for (const auto& [row, entry] : entries) {
        const LineupRow* of = clubLineupOf(entry, lineups);
        if (!of) continue;
        const int side = *of->teamID == teamID ? 0 : 1;
        if (!entry.playerID) nullInLineups[side] = true;
        else inLineups[side].push_back(*entry.playerID);
        // The major-league lineups' players with their ratings.
        if (!of->major || !entry.playerID) continue;
        const PlayerFact* f = factById(facts, *entry.playerID);
        if (!f) continue;
        ratingsOf(*f, r);
        for (int i = 0; i < 4; ++i) s.lineup[side][i].add(r[i]);
    }
    for (auto& ids : inLineups) {
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    }
    // The clubs' rostered major-league batters (once for each club row)
    // outside their side's lineups.
    for (const PlayerFact& f : facts) {
        if (!benchBatter(f)) continue;
        ratingsOf(f, r);
        for (const double club : f.clubs) {
            if (std::isnan(club)) continue;
            const int side = club == teamID ? 0 : 1;
            if (nullInLineups[side] || std::binary_search(inLineups[side].begin(), inLineups[side].end(),
                                                          static_cast<std::int64_t>(f.id))) {
                continue;
            }
            addBench(s.bench[side], r);
        }
    }
    return s;
}

// Sums of the four ratings, each with the number of its values (NULLs left
// out), taken back as exactly as added while every value is a small whole
// number.
struct Tally {
    double sum[4] = {};
    std::int64_t count[4] = {};
    void add(const double (&v)[4], double sign) {
        for (int i = 0; i < 4; ++i) {
            if (std::isnan(v[i])) continue;
            sum[i] += sign * v[i];
            count[i] += static_cast<std::int64_t>(sign);
        }
    }
};

// The league's lineups and benches summed by club and kept between reviews,
// followed by the rows and players changed since: a review follows every
// rebuild of a club's lineups, and each walked every club's. Club T's sides
// come out of the sums, exactly what the walk adds up while every rating is
// a whole number well below 2^53 (the walk serves otherwise):
//   lineups: mine = lineupOf[T], the others' = lineupAll - lineupOf[T];
//   bench:   mine = benchMine[T] (T's rows of batters outside T's lineups),
//            the others' = benchFree - benchFreeOf[T] (batters in no lineup,
//            less T's rows of them) + benchOnlyIn[T] (batters in T's lineups
//            alone, their rows of other clubs);
//   a NULL player in a lineup of a side leaves that side's bench empty.
struct LeagueTally : corvane::Object {
    struct Term {
        Tally* to;
        double r[4];
    };
    // What a player adds to the sums, as last added.
    struct Share {
        std::vector<Term> terms;
        bool exact = true;
    };

    bool valid = false;
    std::uint64_t lineupsVersion = 0, entriesVersion = 0;
    PlayerFacts::EditMark factsMark;
    // The lineups' entries as last followed, and by player and by lineup.
    std::unordered_map<std::int64_t, LineupPlayerRow> entries;
    std::unordered_map<std::int64_t, std::vector<std::int64_t>> entriesOfPlayer, entriesOfLineup;
    std::vector<std::int64_t> nullEntries;
    std::unordered_map<std::int64_t, Share> shares;
    std::int64_t inexact = 0;  // players with a rating not a small whole number

    std::unordered_map<std::int64_t, Tally> lineupOf, benchMine, benchFreeOf, benchOnlyIn;
    Tally lineupAll, benchFree;
    std::unordered_map<std::int64_t, std::int64_t> nullsOf;
    std::int64_t nullsAll = 0;

    void clear() {
        entries.clear();
        entriesOfPlayer.clear();
        entriesOfLineup.clear();
        nullEntries.clear();
        shares.clear();
        inexact = 0;
        lineupOf.clear();
        benchMine.clear();
        benchFreeOf.clear();
        benchOnlyIn.clear();
        lineupAll = benchFree = Tally{};
    }

    static void unlist(std::vector<std::int64_t>& list, std::int64_t row) {
        list.erase(std::find(list.begin(), list.end(), row));
    }
    void addEntry(std::int64_t row, const LineupPlayerRow& e, std::vector<std::int64_t>& dirty) {
        entries[row] = e;
        if (e.lineupID) entriesOfLineup[*e.lineupID].push_back(row);
        if (e.playerID) {
            entriesOfPlayer[*e.playerID].push_back(row);
            dirty.push_back(*e.playerID);
        } else {
            nullEntries.push_back(row);
        }
    }
    void removeEntry(std::int64_t row, std::vector<std::int64_t>& dirty) {
        const auto at = entries.find(row);
        if (at == entries.end()) return;
        const LineupPlayerRow& e = at->second;
        if (e.lineupID) unlist(entriesOfLineup[*e.lineupID], row);
        if (e.playerID) {
            unlist(entriesOfPlayer[*e.playerID], row);
            dirty.push_back(*e.playerID);
        } else {
            unlist(nullEntries, row);
        }
        entries.erase(at);
    }

    // The player's share: his major-league lineup entries by their club,
    // and his rows as a bench batter.
    Share shareOf(std::int64_t player, const std::map<std::int64_t, LineupRow>& lineups,
                  const std::vector<PlayerFact>& facts) {
        Share s;
        const PlayerFact* f = factById(facts, player);
        double r[4] = {};
        if (f) ratingsOf(*f, r);
        std::vector<std::int64_t> clubs;  // of the lineups he is in
        if (const auto at = entriesOfPlayer.find(player); at != entriesOfPlayer.end()) {
            for (const std::int64_t row : at->second) {
                const LineupRow* of = clubLineupOf(entries.at(row), lineups);
                if (!of) continue;
                const std::int64_t club = *of->teamID;
                clubs.push_back(club);
                if (!of->major || !f) continue;
                s.terms.push_back({&lineupOf[club], {r[0], r[1], r[2], r[3]}});
                s.terms.push_back({&lineupAll, {r[0], r[1], r[2], r[3]}});
            }
        }
        std::sort(clubs.begin(), clubs.end());
        clubs.erase(std::unique(clubs.begin(), clubs.end()), clubs.end());
        if (f && benchBatter(*f)) {
            for (const double club : f->clubs) {
                if (std::isnan(club)) continue;
                // The club T of `club == T`: a whole number in range.
                std::optional<std::int64_t> own;
                if (club >= std::numeric_limits<std::int32_t>::min() &&
                    club <= std::numeric_limits<std::int32_t>::max() && std::trunc(club) == club) {
                    own = static_cast<std::int64_t>(club);
                }
                if (own && !std::binary_search(clubs.begin(), clubs.end(), *own))
                    s.terms.push_back({&benchMine[*own], {r[0], r[1], r[2], r[3]}});
                if (clubs.empty()) {
                    s.terms.push_back({&benchFree, {r[0], r[1], r[2], r[3]}});
                    if (own) s.terms.push_back({&benchFreeOf[*own], {r[0], r[1], r[2], r[3]}});
                } else if (clubs.size() == 1 && own != clubs.front()) {
                    s.terms.push_back({&benchOnlyIn[clubs.front()], {r[0], r[1], r[2], r[3]}});
                }
            }
        }
        if (!s.terms.empty()) {
            for (const double v : r) s.exact = s.exact && (std::isnan(v) || (std::trunc(v) == v && std::fabs(v) <= 1e9));
        }
        return s;
    }

    void follow(std::int64_t player, const std::map<std::int64_t, LineupRow>& lineups,
                const std::vector<PlayerFact>& facts) {
        Share& kept = shares[player];
        for (const Term& t : kept.terms) t.to->add(t.r, -1);
        if (!kept.exact) --inexact;
        kept = shareOf(player, lineups, facts);
        for (const Term& t : kept.terms) t.to->add(t.r, 1);
        if (!kept.exact) ++inexact;
        if (kept.terms.empty()) shares.erase(player);
    }

    void refresh(const core::KeptTableRows<LineupRow>& lineups, const core::KeptTableRows<LineupPlayerRow>& kept,
                 const std::vector<PlayerFact>& facts) {
        std::vector<std::int32_t> edited;
        std::vector<std::int64_t> dirty;
        const bool followed = PlayerFacts::editedSince(factsMark, edited);
        if (valid && followed && lineups.version == lineupsVersion && kept.version == entriesVersion &&
            edited.empty()) {
            return;
        }
        const std::vector<std::int64_t>* changedLineups = lineups.changesSince(lineupsVersion);
        const std::vector<std::int64_t>* changedEntries = kept.changesSince(entriesVersion);
        const bool byRows = valid && followed && changedLineups && changedEntries;
        valid = false;
        if (byRows) {
            for (const std::int64_t row : *changedEntries) {
                removeEntry(row, dirty);
                if (const auto at = kept.rows.find(row); at != kept.rows.end()) addEntry(row, at->second, dirty);
            }
            for (const std::int64_t lineup : *changedLineups) {
                if (const auto at = entriesOfLineup.find(lineup); at != entriesOfLineup.end()) {
                    for (const std::int64_t row : at->second) {
                        if (const auto& p = entries.at(row).playerID) dirty.push_back(*p);
                    }
                }
            }
            dirty.insert(dirty.end(), edited.begin(), edited.end());
        } else {
            clear();
            for (const auto& [row, e] : kept.rows) addEntry(row, e, dirty);
            for (const PlayerFact& f : facts)
                if (benchBatter(f)) dirty.push_back(f.id);
        }
        std::sort(dirty.begin(), dirty.end());
        dirty.erase(std::unique(dirty.begin(), dirty.end()), dirty.end());
        for (const std::int64_t player : dirty) follow(player, lineups.rows, facts);
        nullsOf.clear();
        nullsAll = 0;
        for (const std::int64_t row : nullEntries) {
            const LineupRow* of = clubLineupOf(entries.at(row), lineups.rows);
            if (!of) continue;
            ++nullsOf[*of->teamID];
            ++nullsAll;
        }
        lineupsVersion = lineups.version;
        entriesVersion = kept.version;
        valid = true;
    }

    Sides sidesOf(std::int32_t teamID) const {
        const auto of = [&](const std::unordered_map<std::int64_t, Tally>& by) {
            const auto at = by.find(teamID);
            return at == by.end() ? Tally{} : at->second;
        };
        const auto nulls = [&] {
            const auto at = nullsOf.find(teamID);
            return at == nullsOf.end() ? std::int64_t{0} : at->second;
        }();
        const Tally mine = of(lineupOf), bench = of(benchMine), freeOf = of(benchFreeOf), onlyIn = of(benchOnlyIn);
        Sides s;
        constexpr int kBenchOrder[4] = {0, 2, 1, 3};
        for (int i = 0; i < 4; ++i) {
            s.lineup[0][i] = {mine.sum[i], mine.count[i]};
            s.lineup[1][i] = {lineupAll.sum[i] - mine.sum[i], lineupAll.count[i] - mine.count[i]};
            const int k = kBenchOrder[i];
            if (nulls == 0) s.bench[0][i] = {bench.sum[k], bench.count[k]};
            if (nullsAll - nulls == 0) {
                s.bench[1][i] = {benchFree.sum[k] - freeOf.sum[k] + onlyIn.sum[k],
                                 benchFree.count[k] - freeOf.count[k] + onlyIn.count[k]};
            }
        }
        return s;
    }
};

}  // namespace

std::optional<TendencyFigures> CAITendencies::figuresOf(std::int32_t teamID) {
    const std::vector<PlayerFact>& facts = PlayerFacts::current();
    const auto& lineups = keptLineups();
    const auto& entries = keptLineupPlayers();
    LeagueTally& tally = keptObject<LeagueTally>("fo_tendency_tally");
    tally.refresh(lineups, entries, facts);
    const Sides sides = tally.inexact == 0 ? tally.sidesOf(teamID) : walkSides(teamID, lineups.rows, entries.rows, facts);
    double m[4], o[4];
    for (int i = 0; i < 4; ++i) {
        m[i] = round(orZero(sides.lineup[0][i].value()));
        o[i] = round(orZero(sides.lineup[1][i].value()));
    }
    if (m[0] == 0 || o[0] == 0) return std::nullopt;
    const auto& bench = sides.bench;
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
    if (roster::isHumanOwned(teamID) || worldLong(corvane::core::winState) != kRegularSeason ||
        !isTendencyReviewDue(teamID)) {
        return;
    }
    core::session().tendencyReviewDue[static_cast<std::size_t>(teamID)] = false;
    const core::StepBusyText busy(records::team_getTeamNameByID(teamID) +
                                  " - Evaluating GM/Managerial tendencies...");
    const std::optional<TendencyFigures> figures = figuresOf(teamID);
    if (!figures) return busy.end();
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
    if (row->IsEOF()) return busy.end();
    for (std::size_t i = 0; i < tdCount; ++i) levels[i] = static_cast<std::int32_t>(real(row->getValue(static_cast<int>(i))));
    applyBands(f, levels, [] { return corvane::core::randomSource().randomInt(1, 100); });
    std::vector<Variant> params(levels.begin(), levels.end());
    params.emplace_back(teamID);
    exec(update, params);
    busy.end();
}

}  // namespace corvane::frontoffice
