#include "frontoffice/scout_values.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/app_context.h"
#include "frontoffice/frontoffice_support.h"
#include "frontoffice/player_facts.h"
#include "platform/base/invariants.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "roster/roster_internal.h"

namespace corvane::frontoffice {

using corvane::Variant;

namespace {

// The columns kept; the rows others write in them are read again by row.
constexpr std::array<const char*, 18> kKeptColumns{
    "PlayerID", "ScoutID",     "FuturePotential", "Contact",           "Power",
    "Speed",    "Arm",         "Range",           "Hands",             "Stuff",
    "Control",  "Endurance",   "PercentRank",     "CurrentTradeValue", "OriginalTradeValue",
    "InSeasonStuff", "InSeasonContact", "InSeasonPower"};
const std::vector<std::string>& keptColumns() {
    static const std::vector<std::string> columns(kKeptColumns.begin(), kKeptColumns.end());
    return columns;
}

// The row id first, then the kept columns in their order.
constexpr std::size_t kSelected = kKeptColumns.size() + 1;
const std::string& selectAll() {
    static const std::string sql = [] {
        std::vector<std::string> columns{"rowid"};
        columns.insert(columns.end(), keptColumns().begin(), keptColumns().end());
        return selectOf(columns, "ScoutEvals");
    }();
    return sql;
}

std::uint64_t key(std::int32_t scoutID, std::int32_t playerID) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(scoutID)) << 32) |
           static_cast<std::uint32_t>(playerID);
}

std::int64_t& loadCount() {
    struct Loads {
        std::int64_t n = 0;
    };
    return corvane::core::perContext<Loads>().n;
}

}  // namespace

struct ScoutValues::Held : corvane::Object {
    // The database read, and whether it still lives: another one may come
    // to the same address.
    const dao::Database* db = nullptr;
    std::weak_ptr<dao::Database> alive;
    std::shared_ptr<dao::RowWatch> watch;
    bool loaded = false;
    static constexpr std::size_t kNotWaiting = static_cast<std::size_t>(-1);
    // A row with its deferred write's place.
    struct Kept {
        ScoutValue value;
        std::size_t waiting = kNotWaiting;
    };
    std::unordered_map<std::uint64_t, Kept> byKey;
    // The same rows by scout, then player: the passes over the players ask
    // for them in player order, which a hash of the key scatters.
    // Bounded so that a stray large ID costs at most a megabyte a scout.
    static constexpr std::int32_t kDenseScouts = 1 << 10, kDensePlayers = 1 << 17;
    // The rows' values, which begin their kept rows: find() reads them inline.
    std::vector<std::vector<ScoutValue*>> dense;
    static bool inDense(std::int32_t scoutID, std::int32_t playerID) {
        return scoutID >= 0 && scoutID < kDenseScouts && playerID >= 0 && playerID < kDensePlayers;
    }
    Kept* denseFind(std::int32_t scoutID, std::int32_t playerID) const {
        const auto s = static_cast<std::size_t>(scoutID), p = static_cast<std::size_t>(playerID);
        return s < dense.size() && p < dense[s].size() ? keptOfValue(dense[s][p]) : nullptr;
    }
    static Kept* keptOfValue(ScoutValue* v) {
        static_assert(std::is_standard_layout_v<Kept> && offsetof(Kept, value) == 0);
        return reinterpret_cast<Kept*>(v);
    }
    void denseSet(std::uint64_t k, Kept* v) {
        const auto scoutID = static_cast<std::int32_t>(k >> 32), playerID = static_cast<std::int32_t>(k & 0xffffffffu);
        if (!inDense(scoutID, playerID)) return;
        const auto s = static_cast<std::size_t>(scoutID), p = static_cast<std::size_t>(playerID);
        if (dense.size() <= s) dense.resize(s + 1);
        if (dense[s].size() <= p) {
            if (!v) return;
            dense[s].resize(p + 1, nullptr);
        }
        dense[s][p] = v ? &v->value : nullptr;
    }
    struct Found {
        Kept* kept;
        std::uint64_t key;
    };
    std::unordered_map<std::int64_t, Found> byRow;
    // The row, by its scout and player when the writer knows them (the
    // list by scout then player, not a search by rowid), else by rowid;
    // null for a row the copy leaves out.
    Kept* keptOf(std::int64_t row, std::int32_t scoutID = 0, std::int32_t playerID = 0) {
        if (scoutID != 0 && inDense(scoutID, playerID)) {
            if (Kept* k = denseFind(scoutID, playerID); k && k->value.row == row) return k;
        }
        const auto at = byRow.find(row);
        return at == byRow.end() ? nullptr : at->second.kept;
    }

    // The deferred writes: the columns written and what the table holds.
    enum Columns : unsigned { kTrade = 1, kStuff = 2, kHitting = 4, kOriginal = 8 };
    struct Waiting {
        Kept* kept;
        unsigned columns;
        double current, inSeasonStuff, inSeasonContact, inSeasonPower, original;
    };
    bool deferring = false;
    std::vector<Waiting> waiting;

    void drop() {
        loaded = false;
        waiting.clear();
    }
    bool waits(std::int64_t row) const {
        const auto at = byRow.find(row);
        return at != byRow.end() && at->second.kept->waiting != kNotWaiting;
    }
    // The waiting writes, taken out of the copy's rows; the next club's
    // writes wait in the room of these, which giveBack returns.
    std::vector<Waiting> takeWaiting() {
        for (const Waiting& w : waiting) w.kept->waiting = kNotWaiting;
        std::vector<Waiting> rows;
        rows.swap(waiting);
        return rows;
    }
    void giveBack(std::vector<Waiting>&& rows) {
        if (!waiting.empty() || rows.capacity() <= waiting.capacity()) return;
        rows.clear();
        waiting.swap(rows);
    }

    // Brings the copy to what the table holds: the rows written since the
    // last look (but those the front office wrote itself, in own in the
    // order written) read again by row, or everything when that cannot be
    // told. A write by someone else to a row whose writes wait leaves
    // nothing to trust.
    void sync(dao::Database& now, const std::vector<std::int64_t>& own = {}) {
        if (!loaded || db != &now || alive.expired()) {
            if (!waiting.empty()) lostWrites();
            return load(now);
        }
        dao::RowWatch::Changes changed = watch->take();
        if (changed.all) {
            if (!waiting.empty()) lostWrites();
            return load(now);
        }
        // The watch lists the rows in the order written, so the own rows
        // come as own has them: a walk along own finds them without a
        // search, a search by halves left for rows out of that order.
        std::size_t next = 0;
        std::vector<std::int64_t> sorted;
        const auto isOwn = [&](std::int64_t row) {
            if (next < own.size() && own[next] == row) {
                ++next;
                return true;
            }
            if (sorted.empty() && !own.empty()) {
                sorted = own;
                std::sort(sorted.begin(), sorted.end());
            }
            return std::binary_search(sorted.begin(), sorted.end(), row);
        };
        std::vector<std::int64_t> others;
        for (const std::int64_t row : changed.rows) {
            if (isOwn(row)) continue;
            if (!waiting.empty() && waits(row)) lostWrites();
            others.push_back(row);
        }
        // Past half the rows, one read of the table costs less.
        if (others.size() > byRow.size() / 2 && waiting.empty()) return load(now);
        if (!others.empty()) readAgain(now, std::move(others));
    }

    // The rows this connection's last statement wrote, changed in the copy
    // by `same`; those it cannot tell read again.
    void follow(dao::Database& now, bool (*same)(ScoutValue&)) {
        dao::RowWatch::Changes changed = watch->take();
        if (changed.all) return load(now);
        std::vector<std::int64_t>& rows = changed.rows;
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        std::vector<std::int64_t> again;
        for (const std::int64_t row : rows) {
            const auto at = byRow.find(row);
            if (at == byRow.end() || !same(at->second.kept->value)) again.push_back(row);
        }
        if (!again.empty()) readAgain(now, std::move(again));
    }

    // The copy of scout 1's rows to the other scouts, the copy up to the
    // table before it: the rows it replaced take the new rowids and scout
    // 1's values, the other new rows come in. The watch must have been told
    // of exactly those rows, the replaced ones first, then the new ones in
    // order; else the table is read again.
    void followCopy(const std::function<void()>& copy, const std::vector<std::int64_t>& firstRows,
                    std::int64_t firstNew, std::int32_t lastScout) {
        constexpr std::int32_t kFirst = 1;
        const std::size_t n = firstRows.size();
        const std::size_t others = lastScout > kFirst ? static_cast<std::size_t>(lastScout - kFirst) : 0;
        std::vector<const ScoutValue*> from(n, nullptr);
        std::vector<std::int32_t> players(n, 0);
        // By player, then scout: the row each copy replaces, or null.
        std::vector<Kept*> old(n * others, nullptr);
        std::vector<std::int64_t> replaced;
        for (std::size_t i = 0; i < n; ++i) {
            const auto at = byRow.find(firstRows[i]);
            if (at == byRow.end()) continue;  // a row without both keys: its copies have none either
            if (static_cast<std::int32_t>(at->second.key >> 32) != kFirst) {
                drop();
                return copy();
            }
            from[i] = &at->second.kept->value;
            players[i] = static_cast<std::int32_t>(at->second.key & 0xffffffffu);
            for (std::size_t s = 0; s < others; ++s) {
                const auto was = byKey.find(key(kFirst + 1 + static_cast<std::int32_t>(s), players[i]));
                if (was == byKey.end()) continue;
                old[i * others + s] = &was->second;
                replaced.push_back(was->second.value.row);
            }
        }
        copy();
        const dao::RowWatch::Changes told = watch->take();
        const std::size_t added = n * others;
        bool exact = !told.all && told.rows.size() == replaced.size() + added;
        if (exact) {
            // The delete walks the key by player and scout, as the list was made.
            const auto deleted = told.rows.begin() + static_cast<std::ptrdiff_t>(replaced.size());
            if (!std::equal(told.rows.begin(), deleted, replaced.begin())) {
                std::vector<std::int64_t> gone(told.rows.begin(), deleted);
                std::sort(gone.begin(), gone.end());
                std::sort(replaced.begin(), replaced.end());
                exact = gone == replaced;
            }
            for (std::size_t j = 0; exact && j < added; ++j)
                exact = *(deleted + static_cast<std::ptrdiff_t>(j)) == firstNew + static_cast<std::int64_t>(j);
        }
        if (!exact) return drop();
        for (std::size_t s = 0; s < others; ++s) {
            for (std::size_t i = 0; i < n; ++i) {
                if (!from[i]) continue;
                const std::int64_t row = firstNew + static_cast<std::int64_t>(s * n + i);
                if (Kept* v = old[i * others + s]) {
                    // The replaced row's entries take the new row.
                    auto entry = byRow.extract(v->value.row);
                    v->value = *from[i];
                    v->value.row = row;
                    entry.key() = row;
                    byRow.insert(std::move(entry));
                    continue;
                }
                const std::uint64_t k = key(kFirst + 1 + static_cast<std::int32_t>(s), players[i]);
                const auto at = byKey.emplace(k, Kept{*from[i]}).first;
                at->second.value.row = row;
                byRow.emplace(row, Found{&at->second, k});
                denseSet(k, &at->second);
            }
        }
        checkIndexes();
    }

    [[noreturn]] void lostWrites() {
        drop();
        throw std::logic_error("the scouts' values were written under deferred writes");
    }

    void add(const dao::Recordset& rs) {
        // The row's numbers in one call: a whole read takes every row.
        std::array<Variant, kSelected> r;
        rs.getValues(0, static_cast<int>(kSelected), r.data());
        const Variant &player = r[1], &scout = r[2];
        // A row without both keys matches no join.
        if (player.isNull() || player.isEmpty() || scout.isNull() || scout.isEmpty()) return;
        ScoutValue v;
        v.row = r[0].toInt64();
        double* fields[] = {&v.potential, &v.contact, &v.power,       &v.speed,   &v.arm,
                            &v.range,     &v.hands,   &v.stuff,       &v.control, &v.endurance,
                            &v.percentRank, &v.current, &v.original, &v.inSeasonStuff, &v.inSeasonContact,
                            &v.inSeasonPower};
        static_assert(std::size(fields) + 3 == kSelected);
        std::size_t i = 3;
        for (double* f : fields) *f = storedReal(r[i++]);
        v.wholes = {wholeOrZero(v.potential), wholeOrZero(v.contact), wholeOrZero(v.power),   wholeOrZero(v.speed),
                    wholeOrZero(v.arm),       wholeOrZero(v.range),   wholeOrZero(v.hands),   wholeOrZero(v.stuff),
                    wholeOrZero(v.control),   wholeOrZero(v.endurance)};
        const std::uint64_t k = key(scout.toLong(), player.toLong());
        auto [at, added] = byKey.emplace(k, Kept{v});
        if (added) {
            byRow.emplace(v.row, Found{&at->second, k});
            denseSet(k, &at->second);
        }
    }

    void readAgain(dao::Database& now, std::vector<std::int64_t> rows) {
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        for (const std::int64_t row : rows) {
            if (const auto at = byRow.find(row); at != byRow.end()) {
                denseSet(at->second.key, nullptr);
                byKey.erase(at->second.key);
                byRow.erase(at);
            }
        }
        for (auto rs = now.OpenRecordset(selectAll() + " WHERE rowid IN (" + idList(rows) + ") ORDER BY rowid",
                                         dao::dbOpenSnapshot, dao::dbReadOnly | dao::dbForwardOnly);
             !rs->IsEOF(); rs->MoveNext()) {
            add(*rs);
        }
        checkIndexes();
    }

    void load(dao::Database& now) {
        ++loadCount();
        waiting.clear();
        byKey.clear();
        dense.clear();
        byRow.clear();
        db = &now;
        alive = core::session().assocDb;
        watch = now.watchRows("ScoutEvals", keptColumns());
        for (auto rs = now.OpenRecordset(selectAll(), dao::dbOpenSnapshot, dao::dbReadOnly | dao::dbForwardOnly);
             !rs->IsEOF(); rs->MoveNext()) {
            add(*rs);
        }
        loaded = true;
        checkIndexes();
    }
    // Every kept row is found both by its keys and by its rowid.
    void checkIndexes() const {
        CORVANE_ASSERT(byRow.size() == byKey.size(), "the scouts' values kept by row (" + std::to_string(byRow.size()) +
                                                         ") and by key (" + std::to_string(byKey.size()) + ") differ");
    }
};

namespace {

// One copy for the context, not one in each of the association's caches:
// the cache is made again after every rollover step, while the copy follows
// the table by its own watch and reads it again for another database. It
// ends with the context, before the program's own exit: its watch holds its
// connection until then.
ScoutValues::Held& held() { return corvane::core::perContext<ScoutValues::Held>(); }

bool differs(double a, double b) { return !(a == b || (std::isnan(a) && std::isnan(b))); }

// The columns of a write and their values.
struct Written {
    unsigned columns;
    double current, inSeasonStuff, inSeasonContact, inSeasonPower, original = 0;
    void applyTo(ScoutValue& v) const {
        v.current = current;
        if (columns & ScoutValues::Held::kStuff) v.inSeasonStuff = inSeasonStuff;
        if (columns & ScoutValues::Held::kHitting) {
            v.inSeasonContact = inSeasonContact;
            v.inSeasonPower = inSeasonPower;
        }
        if (columns & ScoutValues::Held::kOriginal) v.original = original;
    }
};

void applyTo(const Written& w, ScoutValues::Held::Waiting& table) {
    ScoutValue v;
    v.current = table.current;
    v.inSeasonStuff = table.inSeasonStuff;
    v.inSeasonContact = table.inSeasonContact;
    v.inSeasonPower = table.inSeasonPower;
    v.original = table.original;
    w.applyTo(v);
    table.current = v.current;
    table.inSeasonStuff = v.inSeasonStuff;
    table.inSeasonContact = v.inSeasonContact;
    table.inSeasonPower = v.inSeasonPower;
    table.original = v.original;
}

// A write's values in the order of its columns (the trade value is in
// every write; every value written is a whole number).
void appendValues(std::vector<Variant>& out, const Written& w) {
    using H = ScoutValues::Held;
    out.emplace_back(corvane::whole(w.current));
    if (w.columns & H::kStuff) out.emplace_back(corvane::whole(w.inSeasonStuff));
    if (w.columns & H::kHitting) {
        out.emplace_back(corvane::whole(w.inSeasonContact));
        out.emplace_back(corvane::whole(w.inSeasonPower));
    }
    if (w.columns & H::kOriginal) out.emplace_back(corvane::whole(w.original));
}

// The columns of a set of a write's columns, in that order.
const std::vector<std::string>& columnNames(unsigned set) {
    using H = ScoutValues::Held;
    static const std::array<std::vector<std::string>, 16> names = [] {
        std::array<std::vector<std::string>, 16> n;
        for (unsigned c = 0; c < n.size(); ++c) {
            n[c] = {"CurrentTradeValue"};
            if (c & H::kStuff) n[c].push_back("InSeasonStuff");
            if (c & H::kHitting) {
                n[c].push_back("InSeasonContact");
                n[c].push_back("InSeasonPower");
            }
            if (c & H::kOriginal) n[c].push_back("OriginalTradeValue");
        }
        return n;
    }();
    return names[set & (H::kStuff | H::kHitting | H::kOriginal)];
}

// The write, then the copy: the copy brought up to the table first, the
// written columns kept as written (the row read again when the write did
// not touch exactly it).
void writeNow(ScoutValues::Held& h, std::int64_t row, const Written& w) {
    dao::Database& now = roster::detail::db();
    h.sync(now);
    std::vector<Variant> values{Variant(row)};
    appendValues(values, w);
    if (now.updateRows("ScoutEvals", columnNames(w.columns), values) != 1) return h.sync(now);
    h.sync(now, {row});
    ScoutValues::Held::Kept* k = h.keptOf(row);
    if (!k) return;  // a row the copy leaves out
    w.applyTo(k->value);
    // A row that also waits holds the written columns in the table now.
    if (k->waiting != ScoutValues::Held::kNotWaiting) {
        CORVANE_ASSERT(k->waiting < h.waiting.size() && h.waiting[k->waiting].kept == k,
                       "row " + std::to_string(row) + " waits in another row's place");
        applyTo(w, h.waiting[k->waiting]);
    }
}

// The write into the copy's row alone, the copy up to the table already;
// false for a row the copy leaves out (null).
bool defer(ScoutValues::Held& h, ScoutValues::Held::Kept* k, const Written& w) {
    if (!k) return false;
    ScoutValue& v = k->value;
    if (k->waiting == ScoutValues::Held::kNotWaiting) {
        k->waiting = h.waiting.size();
        h.waiting.push_back({k, 0, v.current, v.inSeasonStuff, v.inSeasonContact, v.inSeasonPower, v.original});
    }
    CORVANE_ASSERT(k->waiting < h.waiting.size() && h.waiting[k->waiting].kept == k,
                   "row " + std::to_string(v.row) + " waits in another row's place");
    h.waiting[k->waiting].columns |= w.columns;
    w.applyTo(v);
    return true;
}

void write(std::int64_t row, const Written& w, ScoutValues::Write how) {
    ScoutValues::Held& h = held();
    if (how == ScoutValues::Write::Deferrable && h.deferring) {
        h.sync(roster::detail::db());
        if (defer(h, h.keptOf(row), w)) return;
    }
    writeNow(h, row, w);
}

void flushWaiting(ScoutValues::Held& h) {
    using H = ScoutValues::Held;
    if (h.waiting.empty()) return;
    dao::Database& now = roster::detail::db();
    // Someone else wrote a waiting row: the copy holds no truth to write.
    h.sync(now);
    std::vector<H::Waiting> rows = h.takeWaiting();
    // The rows by the columns they write, each set in one call: the rows
    // are one change, and no row is written twice, so the order between the
    // sets, and within one, leaves the table as the writes one by one would.
    // In rowid order the table finds most rows on the leaf of the last one
    // rather than by a search from the root (the needs' raises come slot
    // after slot, each over all the scout's rows).
    struct ToWrite {
        std::int64_t row;
        std::uint32_t at;
        unsigned columns;
    };
    std::vector<ToWrite> toWrite;
    toWrite.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const H::Waiting& w = rows[i];
        const ScoutValue& v = w.kept->value;
        const bool trade = differs(v.current, w.current);
        const bool stuff = differs(v.inSeasonStuff, w.inSeasonStuff);
        const bool hitting = differs(v.inSeasonContact, w.inSeasonContact) || differs(v.inSeasonPower, w.inSeasonPower);
        const bool original = differs(v.original, w.original);
        if (!trade && !stuff && !hitting && !original) continue;
        // The columns written, as the writes at once would have left them;
        // a column that holds its value already is left out.
        const unsigned columns = w.columns & (H::kTrade | (stuff ? H::kStuff : 0u) | (hitting ? H::kHitting : 0u) |
                                              (original ? H::kOriginal : 0u));
        toWrite.push_back({v.row, static_cast<std::uint32_t>(i), columns});
    }
    // The rows come as a few rising runs (the evaluation's, then each
    // slot's raises): merged run by run, not sorted afresh.
    const auto byRow = [](const ToWrite& a, const ToWrite& b) { return a.row < b.row; };
    std::vector<std::size_t> runs{0};
    for (std::size_t i = 1; i < toWrite.size(); ++i)
        if (toWrite[i].row < toWrite[i - 1].row) runs.push_back(i);
    runs.push_back(toWrite.size());
    while (runs.size() > 2) {
        std::vector<std::size_t> merged{0};
        for (std::size_t r = 2; r < runs.size(); r += 2) {
            std::inplace_merge(toWrite.begin() + static_cast<std::ptrdiff_t>(runs[r - 2]),
                               toWrite.begin() + static_cast<std::ptrdiff_t>(runs[r - 1]),
                               toWrite.begin() + static_cast<std::ptrdiff_t>(runs[r]), byRow);
            merged.push_back(runs[r]);
        }
        if (runs.size() % 2 == 0) merged.push_back(runs.back());
        runs.swap(merged);
    }
    // In rowid order, each row once: the sets' writes rely on it.
    CORVANE_ASSERT(std::adjacent_find(toWrite.begin(), toWrite.end(),
                                      [](const ToWrite& a, const ToWrite& b) { return a.row >= b.row; }) ==
                       toWrite.end(),
                   "the waiting writes out of rowid order");
    constexpr unsigned kSets = H::kStuff | H::kHitting | H::kOriginal;
    std::array<std::vector<Variant>, kSets + 1> bySet;
    std::array<std::vector<std::int64_t>, kSets + 1> writtenBySet;
    // Each set's lists made to size at once: a club's flush writes
    // thousands of rows.
    std::array<std::size_t, kSets + 1> counts{};
    for (const ToWrite& t : toWrite) ++counts[t.columns & kSets];
    for (unsigned set = 0; set <= kSets; ++set) {
        bySet[set].reserve(counts[set] * (columnNames(set).size() + 1));
        writtenBySet[set].reserve(counts[set]);
    }
    for (const ToWrite& t : toWrite) {
        const ScoutValue& v = rows[t.at].kept->value;
        std::vector<Variant>& out = bySet[t.columns & kSets];
        out.emplace_back(v.row);
        appendValues(out, {t.columns, v.current, v.inSeasonStuff, v.inSeasonContact, v.inSeasonPower, v.original});
        writtenBySet[t.columns & kSets].push_back(v.row);
    }
    h.giveBack(std::move(rows));
    bool exact = true;
    std::vector<std::int64_t> written;  // in the order written
    // The sets are one change, undone with the caller's transaction (the
    // day's) where there is one: a savepoint of the flush's own, and one of
    // each set's, kept a copy of every page a set's rows touch.
    std::optional<dao::Transaction> tx;
    if (now.transactionDepth() == 0) tx.emplace(now);
    for (unsigned set = 0; set <= kSets; ++set) {
        if (bySet[set].empty()) continue;
        const std::vector<std::string>& names = columnNames(set);
        const auto rowCount = static_cast<std::int64_t>(bySet[set].size() / (names.size() + 1));
        exact = now.updateRows("ScoutEvals", names, bySet[set], dao::Database::Undo::WithTransaction) == rowCount &&
                exact;
        written.insert(written.end(), writtenBySet[set].begin(), writtenBySet[set].end());
    }
    if (tx) tx->commit();
    if (!exact) {
        h.drop();
        return;
    }
    h.sync(now, written);
}

}  // namespace

ScoutValues ScoutValues::current() {
    Held& h = held();
    h.sync(roster::detail::db());
    return ScoutValues(h);
}

ScoutValues::ScoutValues(const Held& held) : held_(&held), dense_(&held.dense) {}

const ScoutValue* ScoutValues::findBeyond(std::int32_t scoutID, std::int32_t playerID) const {
    if (Held::inDense(scoutID, playerID)) return nullptr;
    const auto at = held_->byKey.find(key(scoutID, playerID));
    return at == held_->byKey.end() ? nullptr : &at->second.value;
}

std::int32_t ScoutValues::tradeValue(std::int32_t scoutID, std::int32_t playerID) {
    const ScoutValue* v = current().find(scoutID, playerID);
    return !v || std::isnan(v->current) ? 0 : corvane::whole(v->current);
}

void ScoutValues::setTradeValue(std::int64_t row, std::int32_t value, Write how) {
    write(row, {Held::kTrade, static_cast<double>(value), 0, 0, 0}, how);
}

void ScoutValues::setValues(const std::vector<Change>& changes, Write how) {
    Held& h = held();
    const bool deferring = how == Write::Deferrable && h.deferring;
    // One look at the table for all: a write at once brings the copy up to
    // the table itself.
    if (deferring) h.sync(roster::detail::db());
    for (const Change& c : changes) {
        const auto value = static_cast<double>(c.value);
        const Written w = c.kind == Change::Kind::Pitcher ? Written{Held::kTrade | Held::kStuff, value,
                                                                    static_cast<double>(c.stuff), 0, 0}
                          : c.kind == Change::Kind::Hitter
                              ? Written{Held::kTrade | Held::kHitting, value, 0, static_cast<double>(c.contact),
                                        static_cast<double>(c.power)}
                              : Written{Held::kTrade, value, 0, 0, 0};
        if (!deferring || !defer(h, h.keptOf(c.row, c.scoutID, c.playerID), w)) writeNow(h, c.row, w);
    }
}

void ScoutValues::setPitcherValue(std::int64_t row, std::int32_t value, std::int32_t stuff, Write how) {
    write(row, {Held::kTrade | Held::kStuff, static_cast<double>(value), static_cast<double>(stuff), 0, 0}, how);
}

void ScoutValues::setHitterValue(std::int64_t row, std::int32_t value, std::int32_t contact, std::int32_t power,
                                 Write how) {
    write(row,
          {Held::kTrade | Held::kHitting, static_cast<double>(value), 0, static_cast<double>(contact),
           static_cast<double>(power)},
          how);
}

ScoutValues::Deferral::Deferral() {
    Held& h = held();
    if (h.deferring) throw std::logic_error("deferred writes of the scouts' values do not nest");
    h.deferring = true;
}

ScoutValues::Deferral::~Deferral() {
    Held& h = held();
    h.deferring = false;
    if (!h.waiting.empty()) h.drop();
}

void ScoutValues::Deferral::flush() {
    Held& h = held();
    h.deferring = false;
    flushWaiting(h);
}

void ScoutValues::Deferral::flushAsBaseline() {
    Held& h = held();
    h.deferring = false;
    for (Held::Waiting& w : h.waiting) {
        ScoutValue& v = w.kept->value;
        CORVANE_ASSERT(!std::isnan(v.current), "a waiting row without a trade value: row " + std::to_string(v.row));
        if (v.current == 0) v.current = 1;
        v.original = v.current;
        w.columns |= Held::kOriginal;
    }
    flushWaiting(h);
}

void ScoutValues::flushDeferred() {
    Held& h = held();
    if (!h.waiting.empty()) flushWaiting(h);
}

void ScoutValues::executeAndFollow(const std::string& sql, bool (*same)(ScoutValue&)) {
    Held& h = held();
    if (!h.waiting.empty()) flushWaiting(h);
    dao::Database& now = roster::detail::db();
    h.sync(now);
    roster::detail::exec(sql);
    h.follow(now, same);
}

void ScoutValues::followCopy(const std::function<void()>& copy, const std::vector<std::int64_t>& firstRows,
                             std::int64_t firstNew, std::int32_t lastScout) {
    Held& h = held();
    dao::Database& now = roster::detail::db();
    // Deferred writes reach the table at their flush, not before the copy
    // reads it; a copy not read yet is read when asked for.
    if (!h.loaded || h.db != &now || h.alive.expired() || !h.waiting.empty()) return copy();
    h.sync(now);
    h.followCopy(copy, firstRows, firstNew, lastScout);
}

std::int64_t ScoutValues::loads() { return loadCount(); }

}  // namespace corvane::frontoffice
