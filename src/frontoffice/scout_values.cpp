#include "frontoffice/scout_values.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/assoc_cache.h"
#include "core/globals.h"
#include "frontoffice/frontoffice_support.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "roster/roster_internal.h"

namespace corvane::frontoffice {

using corvane::Variant;

namespace {

constexpr const char* kHeldKey = "fo_scout_values";

// Any write to the table moves its version; in the season only the front
// office's own writes come, and those are kept in the copy.
std::uint64_t versionOf(dao::Database& db) { return db.tableVersion("ScoutEvals"); }

std::uint64_t key(std::int32_t scoutID, std::int32_t playerID) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(scoutID)) << 32) |
           static_cast<std::uint32_t>(playerID);
}

double stored(const Variant& v) { return v.isNull() || v.isEmpty() ? std::nan("") : v.toDouble(); }

std::int64_t& loadCount() {
    static std::int64_t n = 0;
    return n;
}

}  // namespace

struct ScoutValues::Held : corvane::Object {
    // The database read, and whether it still lives: another one may come
    // to the same address.
    const dao::Database* db = nullptr;
    std::weak_ptr<dao::Database> alive;
    std::uint64_t version = 0;
    bool loaded = false;
    std::unordered_map<std::uint64_t, ScoutValue> byKey;
    std::unordered_map<std::int64_t, ScoutValue*> byRow;

    bool isCurrent(dao::Database& now) const {
        return loaded && db == &now && !alive.expired() && version == versionOf(now);
    }
    void load(dao::Database& now) {
        ++loadCount();
        byKey.clear();
        byRow.clear();
        db = &now;
        alive = modGlobals::g().assocDb;
        version = versionOf(now);
        auto rs = now.OpenRecordset(
            "SELECT rowid, PlayerID, ScoutID, FuturePotential, Contact, Power, Speed, Arm, Range, Hands, Stuff, "
            "Control, Endurance, PercentRank, CurrentTradeValue, OriginalTradeValue, InSeasonStuff, "
            "InSeasonContact, InSeasonPower FROM ScoutEvals",
            dao::dbOpenSnapshot, dao::dbReadOnly | dao::dbForwardOnly);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const Variant player = rs->getValue(1), scout = rs->getValue(2);
            // A row without both keys matches no join.
            if (player.isNull() || player.isEmpty() || scout.isNull() || scout.isEmpty()) continue;
            ScoutValue v;
            v.row = rs->getValue(0).toInt64();
            double* fields[] = {&v.potential, &v.contact, &v.power,       &v.speed,   &v.arm,
                                &v.range,     &v.hands,   &v.stuff,       &v.control, &v.endurance,
                                &v.percentRank, &v.current, &v.original, &v.inSeasonStuff, &v.inSeasonContact,
                                &v.inSeasonPower};
            int i = 3;
            for (double* f : fields) *f = stored(rs->getValue(i++));
            auto [at, added] = byKey.emplace(key(scout.toLong(), player.toLong()), v);
            if (added) byRow.emplace(v.row, &at->second);
        }
        loaded = true;
    }
};

namespace {

ScoutValues::Held& held() { return keptObject<ScoutValues::Held>(kHeldKey); }

// The write, then the copy: kept only when nothing else wrote the columns
// since it was read, and the write touched exactly the row.
void writeThrough(std::int64_t row, const std::string& sql, const std::vector<Variant>& params,
                  const std::function<void(ScoutValue&)>& apply) {
    dao::Database& now = roster::detail::db();
    ScoutValues::Held& h = held();
    const bool current = h.isCurrent(now);
    roster::detail::exec(sql, params);
    if (!current) return;
    const auto at = h.byRow.find(row);
    if (at == h.byRow.end() || now.RecordsAffected() != 1) {
        h.loaded = false;
        return;
    }
    apply(*at->second);
    h.version = versionOf(now);
}

}  // namespace

ScoutValues ScoutValues::current() {
    dao::Database& now = roster::detail::db();
    Held& h = held();
    if (!h.isCurrent(now)) h.load(now);
    return ScoutValues(h);
}

const ScoutValue* ScoutValues::find(std::int32_t scoutID, std::int32_t playerID) const {
    const auto at = held_->byKey.find(key(scoutID, playerID));
    return at == held_->byKey.end() ? nullptr : &at->second;
}

std::int32_t ScoutValues::tradeValue(std::int32_t scoutID, std::int32_t playerID) {
    const ScoutValue* v = current().find(scoutID, playerID);
    return !v || std::isnan(v->current) ? 0 : corvane::whole(v->current);
}

void ScoutValues::setTradeValue(std::int64_t row, std::int32_t value) {
    writeThrough(row, "UPDATE ScoutEvals SET CurrentTradeValue = ? WHERE rowid = ?", {value, Variant(row)},
                 [&](ScoutValue& v) { v.current = value; });
}

void ScoutValues::setPitcherValue(std::int64_t row, std::int32_t value, std::int32_t stuff) {
    writeThrough(row, "UPDATE ScoutEvals SET CurrentTradeValue = ?, InSeasonStuff = ? WHERE rowid = ?",
                 {value, stuff, Variant(row)}, [&](ScoutValue& v) {
                     v.current = value;
                     v.inSeasonStuff = stuff;
                 });
}

void ScoutValues::setHitterValue(std::int64_t row, std::int32_t value, std::int32_t contact, std::int32_t power) {
    writeThrough(row,
                 "UPDATE ScoutEvals SET CurrentTradeValue = ?, InSeasonContact = ?, InSeasonPower = ? WHERE rowid = ?",
                 {value, contact, power, Variant(row)}, [&](ScoutValue& v) {
                     v.current = value;
                     v.inSeasonContact = contact;
                     v.inSeasonPower = power;
                 });
}

std::int64_t ScoutValues::loads() { return loadCount(); }

}  // namespace corvane::frontoffice
