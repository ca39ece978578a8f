// Values that are costly to compute and stay valid while one association is
// open: looked-up names, settings answers, open recordsets, numbered values.
// Renewed (replaced by an empty one) whenever its contents may be stale.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/date.h"
#include "platform/base/text.h"
#include "platform/base/variant.h"
#include "platform/dao/dao.h"

namespace corvane::core {

class CAssocCache {
public:
    // Slot ranges; the numbers form one namespace across the kinds because
    // they share the set flags.
    static constexpr int kLongSlots = 5;
    static constexpr int kDoubleSlots = 7;
    static constexpr int kDateSlots = 10;
    static constexpr int kTextSlots = 13;
    static constexpr int kFlagSlots = 13;
    CAssocCache() = default;
    // Closes the recordsets and releases the objects it holds.
    ~CAssocCache();
    CAssocCache(const CAssocCache&) = delete;
    CAssocCache& operator=(const CAssocCache&) = delete;

    // Keys are compared exactly.
    bool exists(std::string_view key) const;
    void addValue(std::string_view key, corvane::Variant value);
    void addObject(std::string_view key, std::shared_ptr<corvane::Object> object);
    // The object under the key; empty when there is none.
    std::shared_ptr<corvane::Object> getObject(std::string_view key) const;
    template <class T>
    std::shared_ptr<T> getObjectAs(std::string_view key) const {
        return std::dynamic_pointer_cast<T>(getObject(key));
    }
    // Empty for an absent key.
    corvane::Variant getValue(std::string_view key) const;
    // The value under the key, nullptr when there is none: one look-up and
    // no copy where a hit is the common case.
    const corvane::Variant* findValue(std::string_view key) const;

    void setLong(int slot, std::int32_t value);
    std::int32_t getLong(int slot) const;
    void setText(int slot, std::string value);
    const std::string& getText(int slot) const;
    // Kept as a double, set and read as whole numbers (half to even).
    void setDouble(int slot, std::int32_t value);
    std::int32_t getDouble(int slot) const;
    void setDate(int slot, Date value);
    Date getDate(int slot) const;

    bool isSlotSet(int slot) const;
    // The value stays but counts as absent.
    void clearSlot(int slot);
    void clearAllSlots();

    // Removes the keys that start with the prefix, ignoring case, in the
    // order they were added, closing a stored open recordset first; an empty
    // prefix removes everything. Errors on single keys are skipped.
    void removeByPrefix(std::string_view prefix, bool stopAfterFirst);
    void clearAll() { removeByPrefix({}, false); }
    // Removes the one key, compared exactly, as removeByPrefix removes it.
    void removeKey(std::string_view key);
    // Empties the dictionary without closing or releasing anything first.
    void removeAllKeys();

    std::int32_t Count() const { return static_cast<std::int32_t>(entries_.size()); }

    // How many keys that start with the prefix (ignoring case) have left the
    // cache since the prefix was first asked about. A value, once added,
    // changes only by leaving: while the count stays, a value read under
    // such a key is the one the cache still holds.
    std::uint64_t removalsUnder(std::string_view prefix);

private:
    struct Entry {
        std::string key;
        corvane::Variant value;
        std::uint64_t added = 0;  // the order of the adds
    };
    void add(std::string_view key, corvane::Variant value);
    static int checked(int slot, int last);

    // Insertion order is kept: prefix removal visits keys in that order.
    std::list<Entry> entries_;
    // Looked up by the caller's text without a copy of it.
    std::unordered_map<std::string, std::list<Entry>::iterator, corvane::TextHash, std::equal_to<>> index_;
    // The keys in case-folded order: a prefix's keys are one range (the
    // cache holds thousands, its prefix removals run every game).
    struct Folded {
        std::string_view prefix;  // a probe of the range's start
    };
    struct FoldedLess {
        using is_transparent = void;
        bool operator()(const std::string& a, const std::string& b) const;
        bool operator()(const std::string& a, const Folded& b) const;
        bool operator()(const Folded& a, const std::string& b) const;
    };
    std::set<std::string, FoldedLess> ordered_;
    std::uint64_t adds_ = 0;
    struct WatchedPrefix {
        std::string prefix;
        std::uint64_t removals = 0;
    };
    std::vector<WatchedPrefix> watched_;
    void noteRemoval(std::string_view key);
    void removeEntry(const std::string& key);

    std::array<std::int32_t, kLongSlots> longs_{};
    std::array<double, kDoubleSlots> doubles_{};
    std::array<Date, kDateSlots> dates_{};
    std::array<std::string, kTextSlots> texts_{};
    std::array<bool, kFlagSlots> set_{};
};

// The object kept in the cache under the key, made empty on first use.
template <class Held>
std::shared_ptr<Held> cachedObject(CAssocCache& cache, std::string_view key) {
    auto held = cache.getObjectAs<Held>(key);
    if (!held) {
        held = std::make_shared<Held>();
        cache.addObject(key, held);
    }
    return held;
}

// Rows read from a database, kept while their versions (of the database's
// tableVersion, one for each table they were read from) stay: emptied when
// the database or a version is another.
template <class Rows>
struct KeptRows : corvane::Object {
    const void* db = nullptr;
    std::vector<std::uint64_t> versions;
    Rows rows{};

    template <class Versions>
    bool holds(const void* d, const Versions& v) const {
        return db == d && std::equal(versions.begin(), versions.end(), std::begin(v), std::end(v));
    }
    // Keeps the rows as they are for these versions: a holder that writes
    // the tables itself and mends its rows to match.
    template <class Versions>
    void stamp(const void* d, const Versions& v) {
        db = d;
        versions.assign(std::begin(v), std::end(v));
    }
    template <class Versions>
    Rows& at(const void* d, const Versions& v) {
        if (!holds(d, v)) {
            rows = Rows{};
            stamp(d, v);
        }
        return rows;
    }
};

template <class Rows>
Rows& keptRows(CAssocCache& cache, std::string_view key, const void* db,
               std::initializer_list<std::uint64_t> versions) {
    return cachedObject<KeptRows<Rows>>(cache, key)->at(db, versions);
}

template <class Rows>
Rows& keptRows(CAssocCache& cache, std::string_view key, const void* db, std::uint64_t version) {
    return keptRows<Rows>(cache, key, db, {version});
}

// Rows read from some columns of a table, kept in the cache while the
// database's row watch says no write changed them. Keyed by rowid, only the
// rows written are dropped; otherwise any write drops them all.
template <class Rows>
struct WatchedRows : corvane::Object {
    const void* db = nullptr;
    std::shared_ptr<dao::RowWatch> watch;
    Rows rows{};
};

enum class KeptBy { Rowid, Whole };

template <class Rows>
Rows& keptRows(CAssocCache& cache, std::string_view key, dao::Database& db, std::string_view table,
               const std::vector<std::string>& columns, KeptBy by) {
    auto kept = cachedObject<WatchedRows<Rows>>(cache, key);
    if (kept->db != &db || !kept->watch) {
        kept->db = &db;
        kept->watch = db.watchRows(table, columns);
        kept->rows = Rows{};
        return kept->rows;
    }
    const dao::RowWatch::Changes changed = kept->watch->take();
    if (changed.all || (by == KeptBy::Whole && !changed.rows.empty())) {
        kept->rows = Rows{};
    } else if (by == KeptBy::Rowid) {
        for (const std::int64_t row : changed.rows) kept->rows.erase(static_cast<typename Rows::key_type>(row));
    }
    return kept->rows;
}

}  // namespace corvane::core

namespace corvane::core {

// Makes a new, empty cache the program-wide one and returns it. The one it
// replaces is emptied at once (its recordsets closed), even while something
// still holds it.
std::shared_ptr<corvane::core::CAssocCache> createAssocCache();
// The program-wide cache, made when there is none yet.
corvane::core::CAssocCache& assocCache();

}  // namespace corvane::core
