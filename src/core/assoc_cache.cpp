/*
 * Stores values under text keys in three containers kept in step, and other values in numbered
 * slots with set flags. An add goes into a list in order of arrival, a set sorted without regard
 * to case and a hash map from exact key to list node. Lookups use the map; prefix removal finds
 * its range in the set, restores the order of arrival and hands each key to the step that closes,
 * counts and erases. The session owns the program-wide instance.
 */
#include "core/assoc_cache.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "core/app_context.h"
#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "platform/base/rounding.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"

namespace corvane::core {

using corvane::Variant;

namespace {

using corvane::lowerAsciiChar;
using corvane::startsWithNoCase;

// Negative, zero or positive as a sorts before, with or after b, ignoring case.
int compareFolded(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(lowerAsciiChar(a[i]));
        const auto y = static_cast<unsigned char>(lowerAsciiChar(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    // Equal up to the shorter length, the shorter sorts first: "tea" comes before a probe "team",
    // "team_rs" after it.
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace

// Keys that differ only in case are kept apart by their exact text.
bool CAssocCache::FoldedLess::operator()(const std::string& a, const std::string& b) const {
    // Without the tie-break the set would take "x_1" and "X_1" for one key while the map holds
    // both, and the size check in add would fail.
    const int c = compareFolded(a, b);
    return c != 0 ? c < 0 : a < b;
}
bool CAssocCache::FoldedLess::operator()(const std::string& a, const Folded& b) const {
    // No tie-break here: the probe "x_1" has to land before "X_1" too, which exact bytes would
    // sort ahead of it.
    return compareFolded(a, b.prefix) < 0;
}
bool CAssocCache::FoldedLess::operator()(const Folded& a, const std::string& b) const {
    return compareFolded(a.prefix, b) < 0;
}

CAssocCache::~CAssocCache() {
    // Dropping the references alone would leave a recordset open while someone else still holds
    // it.
    clearAll();
}

int CAssocCache::checked(int slot, int last) {
    if (slot < 1 || slot > last) {
        throw Error(err::kSubscriptOutOfRange, "Cache slot " + std::to_string(slot) + " is out of range 1 to " +
                                                   std::to_string(last));
    }
    return slot - 1;
}

bool CAssocCache::exists(std::string_view key) const { return index_.find(key) != index_.end(); }

void CAssocCache::add(std::string_view key, Variant value) {
    std::string k(key);
    // Checked before anything is stored, so a refused key leaves the old value and all three
    // containers as they were.
    if (index_.count(k)) throw Error(corvane::err::kDuplicateKey, "This key is already associated with an element of this collection: " + k);
    // List nodes stay where they are as others come and go, so the map can keep iterators to them.
    entries_.push_back(Entry{k, std::move(value), ++adds_});
    ordered_.insert(k);
    index_.emplace(std::move(k), std::prev(entries_.end()));
    // The list keeps the order of adding, the set the order of keys, the map finds them: one entry each.
    CORVANE_ASSERT(index_.size() == entries_.size() && ordered_.size() == entries_.size(),
                   std::to_string(entries_.size()) + " entries, " + std::to_string(ordered_.size()) + " ordered, " +
                       std::to_string(index_.size()) + " indexed");
}

void CAssocCache::addValue(std::string_view key, Variant value) { add(key, std::move(value)); }

void CAssocCache::addObject(std::string_view key, std::shared_ptr<Object> object) {
    add(key, Variant(std::move(object)));
}

std::shared_ptr<Object> CAssocCache::getObject(std::string_view key) const {
    auto it = index_.find(key);
    if (it == index_.end() || !it->second->value.isObject()) return nullptr;
    return it->second->value.object();
}

Variant CAssocCache::getValue(std::string_view key) const {
    const Variant* v = findValue(key);
    return v ? *v : Variant();
}

const Variant* CAssocCache::findValue(std::string_view key) const {
    auto it = index_.find(key);
    // Points into the list node, so it holds through later adds but not past the removal of this
    // key.
    return it == index_.end() ? nullptr : &it->second->value;
}

void CAssocCache::setLong(int slot, std::int32_t value) {
    longs_[checked(slot, kLongSlots)] = value;
    // Reached only once the range check has passed, and no kind has more slots than there are
    // flags. Long 4 and date 4 raise the same flag.
    set_[slot - 1] = true;
}
std::int32_t CAssocCache::getLong(int slot) const { return longs_[checked(slot, kLongSlots)]; }

void CAssocCache::setText(int slot, std::string value) {
    texts_[checked(slot, kTextSlots)] = std::move(value);
    set_[slot - 1] = true;
}
const std::string& CAssocCache::getText(int slot) const { return texts_[checked(slot, kTextSlots)]; }

void CAssocCache::setDouble(int slot, std::int32_t value) {
    doubles_[checked(slot, kDoubleSlots)] = value;
    set_[slot - 1] = true;
}
std::int32_t CAssocCache::getDouble(int slot) const {
    return static_cast<std::int32_t>(roundHalfEven(doubles_[checked(slot, kDoubleSlots)]));
}

void CAssocCache::setDate(int slot, Date value) {
    dates_[checked(slot, kDateSlots)] = value;
    set_[slot - 1] = true;
}
Date CAssocCache::getDate(int slot) const { return dates_[checked(slot, kDateSlots)]; }

bool CAssocCache::isSlotSet(int slot) const { return set_[checked(slot, kFlagSlots)]; }
void CAssocCache::clearSlot(int slot) { set_[checked(slot, kFlagSlots)] = false; }
void CAssocCache::clearAllSlots() { set_.fill(false); }

void CAssocCache::removeByPrefix(std::string_view prefix, bool stopAfterFirst) {
    // Walk a copy of the matching keys: closing a recordset may run code that
    // touches the cache.
    std::vector<std::string> keys;
    if (prefix.empty()) {
        for (const auto& e : entries_) keys.push_back(e.key);
    } else {
        std::vector<std::pair<std::uint64_t, std::string>> found;
        for (auto it = ordered_.lower_bound(Folded{prefix}); it != ordered_.end() && startsWithNoCase(*it, prefix);
             ++it) {
            const auto at = index_.find(*it);
            CORVANE_ASSERT(at != index_.end(), "the ordered key " + *it + " has no entry");
            found.emplace_back(at->second->added, *it);
        }
        // The set yields x_1 before x_2 even if x_2 was added first. Add numbers are unique, so
        // the sort never falls back on the text.
        std::sort(found.begin(), found.end());
        for (auto& f : found) keys.push_back(std::move(f.second));
    }

    for (const auto& key : keys) {
        // A key that went while an earlier one was closing is passed over and does not count as
        // the first.
        if (index_.find(key) == index_.end()) continue;
        removeEntry(key);
        if (stopAfterFirst) break;
    }
}

void CAssocCache::removeKey(std::string_view key) {
    if (index_.find(key) != index_.end()) removeEntry(std::string(key));
}

void CAssocCache::removeEntry(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return;
    try {
        Variant& v = it->second->value;
        if (v.isObject()) {
            if (auto rs = std::dynamic_pointer_cast<dao::Recordset>(v.object()); rs && rs->isOpen()) rs->Close();
            v = Variant(std::shared_ptr<Object>());
        }
    } catch (const std::exception&) {
        // A recordset that fails to close is dropped all the same.
    }
    // Closing may have touched the cache.
    it = index_.find(key);
    if (it == index_.end()) return;
    noteRemoval(key);
    // The map's iterator names the list node, so the map entry goes last. The key has to be a copy
    // outside the cache, as it is still read after the node is gone.
    entries_.erase(it->second);
    ordered_.erase(key);
    index_.erase(it);
    CORVANE_ASSERT(index_.size() == entries_.size() && ordered_.size() == entries_.size(),
                   "after removing " + key + ": " + std::to_string(entries_.size()) + " entries, " +
                       std::to_string(ordered_.size()) + " ordered, " + std::to_string(index_.size()) + " indexed");
}

void CAssocCache::removeAllKeys() {
    // Each watched count moves by one whatever keys go, so values read earlier count as out of
    // date; emptying an empty cache moves none.
    if (!entries_.empty()) {
        for (WatchedPrefix& w : watched_) ++w.removals;
    }
    index_.clear();
    ordered_.clear();
    entries_.clear();
}

std::uint64_t CAssocCache::removalsUnder(std::string_view prefix) {
    for (const WatchedPrefix& w : watched_) {
        if (w.prefix == prefix) return w.removals;
    }
    // Counting starts with the first ask, so a reader asks when it takes a value and compares
    // later. Prefixes that differ in case get separate counts.
    watched_.push_back(WatchedPrefix{std::string(prefix), 0});
    return 0;
}

void CAssocCache::noteRemoval(std::string_view key) {
    for (WatchedPrefix& w : watched_) {
        if (startsWithNoCase(key, w.prefix)) ++w.removals;
    }
}

}  // namespace corvane::core

namespace corvane::core {

std::shared_ptr<corvane::core::CAssocCache> createAssocCache() {
    auto fresh = std::make_shared<corvane::core::CAssocCache>();
    auto old = std::move(corvane::core::session().assocCache);
    // In place before the old cache closes its recordsets, so code run by a close that asks for
    // the program-wide cache gets the new one.
    corvane::core::session().assocCache = fresh;
    if (old) old->clearAll();
    return fresh;
}

corvane::core::CAssocCache& assocCache() {
    if (!corvane::core::session().assocCache) createAssocCache();
    // The reference is good until the next renewal; a caller that needs the cache longer has to
    // hold the shared pointer.
    return *corvane::core::session().assocCache;
}

}  // namespace corvane::core
