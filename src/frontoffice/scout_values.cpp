#include "frontoffice/scout_values.h"

#include <cmath>
#include <memory>
#include <stdexcept>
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

    // The deferred writes: the columns written and what the table holds.
    enum Columns : unsigned { kTrade = 1, kStuff = 2, kHitting = 4 };
    struct Waiting {
        ScoutValue* value;
        unsigned columns;
        double current, inSeasonStuff, inSeasonContact, inSeasonPower;
    };
    bool deferring = false;
    std::unordered_map<std::int64_t, std::size_t> waitingAt;
    std::vector<Waiting> waiting;

    bool isCurrent(dao::Database& now) const {
        return loaded && db == &now && !alive.expired() && version == versionOf(now);
    }
    void drop() {
        loaded = false;
        waiting.clear();
        waitingAt.clear();
    }
    void load(dao::Database& now) {
        ++loadCount();
        waiting.clear();
        waitingAt.clear();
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

// Something else wrote the table while writes waited in the copy.
[[noreturn]] void lost(ScoutValues::Held& h) {
    h.drop();
    throw std::logic_error("the scouts' values were written under deferred writes");
}

bool differs(double a, double b) { return !(a == b || (std::isnan(a) && std::isnan(b))); }

// The columns of a write and their values.
struct Written {
    unsigned columns;
    double current, inSeasonStuff, inSeasonContact, inSeasonPower;
    void applyTo(ScoutValue& v) const {
        v.current = current;
        if (columns & ScoutValues::Held::kStuff) v.inSeasonStuff = inSeasonStuff;
        if (columns & ScoutValues::Held::kHitting) {
            v.inSeasonContact = inSeasonContact;
            v.inSeasonPower = inSeasonPower;
        }
    }
};

void applyTo(const Written& w, ScoutValues::Held::Waiting& table) {
    ScoutValue v;
    v.current = table.current;
    v.inSeasonStuff = table.inSeasonStuff;
    v.inSeasonContact = table.inSeasonContact;
    v.inSeasonPower = table.inSeasonPower;
    w.applyTo(v);
    table.current = v.current;
    table.inSeasonStuff = v.inSeasonStuff;
    table.inSeasonContact = v.inSeasonContact;
    table.inSeasonPower = v.inSeasonPower;
}

// The columns' update by rowid (the trade value is in every write; every
// value written is a whole number).
void update(std::int64_t row, const Written& w) {
    using H = ScoutValues::Held;
    static const std::string trade = "UPDATE ScoutEvals SET CurrentTradeValue = ? WHERE rowid = ?";
    static const std::string pitcher =
        "UPDATE ScoutEvals SET CurrentTradeValue = ?, InSeasonStuff = ? WHERE rowid = ?";
    static const std::string hitter =
        "UPDATE ScoutEvals SET CurrentTradeValue = ?, InSeasonContact = ?, InSeasonPower = ? WHERE rowid = ?";
    static const std::string all =
        "UPDATE ScoutEvals SET CurrentTradeValue = ?, InSeasonStuff = ?, InSeasonContact = ?, InSeasonPower = ? "
        "WHERE rowid = ?";
    std::vector<Variant> params{Variant(corvane::whole(w.current))};
    if (w.columns & H::kStuff) params.emplace_back(corvane::whole(w.inSeasonStuff));
    if (w.columns & H::kHitting) {
        params.emplace_back(corvane::whole(w.inSeasonContact));
        params.emplace_back(corvane::whole(w.inSeasonPower));
    }
    params.emplace_back(Variant(row));
    const bool stuff = (w.columns & H::kStuff) != 0, hitting = (w.columns & H::kHitting) != 0;
    roster::detail::exec(stuff && hitting ? all : stuff ? pitcher : hitting ? hitter : trade, params);
}

// The write, then the copy: kept only when nothing else wrote the columns
// since it was read, and the write touched exactly the row.
void writeNow(ScoutValues::Held& h, std::int64_t row, const Written& w) {
    dao::Database& now = roster::detail::db();
    const bool current = h.isCurrent(now);
    update(row, w);
    if (!current) {
        if (!h.waiting.empty()) lost(h);
        h.drop();
        return;
    }
    const auto at = h.byRow.find(row);
    if (at == h.byRow.end() || now.RecordsAffected() != 1) {
        h.drop();
        return;
    }
    w.applyTo(*at->second);
    // A row that also waits holds the written columns in the table now.
    if (const auto x = h.waitingAt.find(row); x != h.waitingAt.end()) applyTo(w, h.waiting[x->second]);
    h.version = versionOf(now);
}

void write(std::int64_t row, const Written& w, ScoutValues::Write how) {
    ScoutValues::Held& h = held();
    if (how == ScoutValues::Write::Deferrable && h.deferring) {
        ScoutValues::current();
        if (const auto at = h.byRow.find(row); at != h.byRow.end()) {
            ScoutValue& v = *at->second;
            const auto [x, added] = h.waitingAt.emplace(row, h.waiting.size());
            if (added) h.waiting.push_back({&v, 0, v.current, v.inSeasonStuff, v.inSeasonContact, v.inSeasonPower});
            h.waiting[x->second].columns |= w.columns;
            w.applyTo(v);
            return;
        }
    }
    writeNow(h, row, w);
}

void flushWaiting(ScoutValues::Held& h) {
    using H = ScoutValues::Held;
    std::vector<H::Waiting> rows;
    rows.swap(h.waiting);
    h.waitingAt.clear();
    dao::Database& now = roster::detail::db();
    if (rows.empty()) return;
    // The copy no longer matches the table: it holds no truth to write.
    if (!h.isCurrent(now)) lost(h);
    dao::Transaction tx(now);
    bool exact = true;
    for (const H::Waiting& w : rows) {
        const ScoutValue& v = *w.value;
        const bool moved = differs(v.current, w.current) || differs(v.inSeasonStuff, w.inSeasonStuff) ||
                           differs(v.inSeasonContact, w.inSeasonContact) ||
                           differs(v.inSeasonPower, w.inSeasonPower);
        if (!moved) continue;
        // The columns written, as the writes at once would have left them.
        update(v.row, {w.columns, v.current, v.inSeasonStuff, v.inSeasonContact, v.inSeasonPower});
        exact = exact && now.RecordsAffected() == 1;
    }
    tx.commit();
    if (!exact) {
        h.drop();
        return;
    }
    h.version = versionOf(now);
}

}  // namespace

ScoutValues ScoutValues::current() {
    dao::Database& now = roster::detail::db();
    Held& h = held();
    if (!h.isCurrent(now)) {
        if (!h.waiting.empty()) lost(h);
        h.load(now);
    }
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

void ScoutValues::setTradeValue(std::int64_t row, std::int32_t value, Write how) {
    write(row, {Held::kTrade, static_cast<double>(value), 0, 0, 0}, how);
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

void ScoutValues::flushDeferred() {
    Held& h = held();
    if (!h.waiting.empty()) flushWaiting(h);
}

std::int64_t ScoutValues::loads() { return loadCount(); }

}  // namespace corvane::frontoffice
