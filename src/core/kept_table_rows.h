// Some columns of a table's rows kept in memory between passes (see below).
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/app_context.h"
#include "platform/base/error.h"
#include "platform/base/variant.h"
#include "platform/dao/dao.h"
#include "core/key_chunks.h"

namespace corvane::core {

// A number no kept copy's version has had, in any context of the process.
inline std::uint64_t nextKeptRowsVersion() {
    static std::uint64_t last = 0;
    return ++last;
}

// Some columns of a table's rows, kept in the association's cache by rowid
// between passes and read again by row where a write touched those columns:
// a pass that asks many times a day would otherwise read the table each time.
template <class Row>
struct KeptTableRows : corvane::Object {
    const void* db = nullptr;
    std::shared_ptr<dao::RowWatch> watch;
    std::map<std::int64_t, Row> rows;
    // Changes whenever the rows may have: what is built on them is built
    // again. Unique over all copies, so that a copy made anew never repeats
    // an earlier copy's number.
    std::uint64_t version = 0;
    // The change that made this version of the one before: the rows read
    // again, or all of them.
    std::uint64_t previousVersion = 0;
    bool lastAll = true;
    std::vector<std::int64_t> lastChanged;

    // The rows changed since the version `followed` was, for what is built
    // on them and follows them row by row: none when it is this one, null
    // when that cannot be told (all rows changed, or versions were missed).
    const std::vector<std::int64_t>* changesSince(std::uint64_t followed) const {
        static const std::vector<std::int64_t> kNone;
        if (followed == version) return &kNone;
        return lastAll || previousVersion != followed ? nullptr : &lastChanged;
    }

    void noteChange(const dao::RowWatch::Changes& changed) {
        previousVersion = version;
        version = nextKeptRowsVersion();
        lastAll = changed.all;
        lastChanged = changed.all ? std::vector<std::int64_t>{} : changed.rows;
    }
};

// `select` reads the rowid first and then the watched columns, without a
// WHERE; `where` is the condition of the rows kept; `read` makes a Row of a
// recordset's row.
template <class Row, class Read>
const KeptTableRows<Row>& keptTableRowsCopy(std::string_view key, std::string_view table,
                                            const std::vector<std::string>& columns, const std::string& select,
                                            const std::string& where, Read read) {
    auto& open = core::session().assocDb;
    if (!open) throw corvane::Error(corvane::err::kObjectNotSet, "Object variable or With block variable not set");
    dao::Database& db = *open;
    auto kept = corvane::core::cachedObject<KeptTableRows<Row>>(core::assocCache(), key);
    dao::RowWatch::Changes changed;
    if (kept->db != &db || !kept->watch) {
        kept->db = &db;
        kept->watch = db.watchRows(table, columns);
        changed.all = true;
    } else {
        changed = kept->watch->take();
    }
    // A row read again takes its old node's place: the passes walk the rows
    // in order, and a node made anew for each row read lands far from its
    // neighbours.
    std::vector<std::int64_t> found;
    auto readAll = [&](const std::string& sql, const std::vector<corvane::Variant>& params) {
        corvane::core::ScopedClose rs(
            openAssocRecordset(sql, dao::dbOpenSnapshot, dao::dbReadOnly | dao::dbForwardOnly, params));
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const std::int64_t id = rs->getValue(0).toInt64();
            kept->rows[id] = read(*rs);
            if (!changed.all) found.push_back(id);
        }
    };
    if (changed.all || !changed.rows.empty()) kept->noteChange(changed);
    try {
        if (changed.all) {
            kept->rows.clear();
            readAll(select + (where.empty() ? "" : " WHERE (" + where + ")"), {});
        } else if (!changed.rows.empty()) {
            const std::string byRow = select + " WHERE " + (where.empty() ? "" : "(" + where + ") AND ") + "rowid IN ";
            forEachKeyChunk(changed.rows, [&](const std::string& marks, const std::vector<corvane::Variant>& keys) {
                readAll(byRow + marks, keys);
            });
            // The rows written that are gone, or no longer kept, leave.
            std::sort(found.begin(), found.end());
            for (const std::int64_t id : changed.rows)
                if (!std::binary_search(found.begin(), found.end(), id)) kept->rows.erase(id);
        }
    } catch (...) {
        // Half read: the next look reads everything again.
        kept->watch.reset();
        throw;
    }
    return *kept;
}

template <class Row, class Read>
const std::map<std::int64_t, Row>& keptTableRows(std::string_view key, std::string_view table,
                                                 const std::vector<std::string>& columns, const std::string& select,
                                                 const std::string& where, Read read) {
    return keptTableRowsCopy<Row>(key, table, columns, select, where, read).rows;
}

// After the caller's own writes to kept rows (and no other write since the
// last look): `patch(rowid, row)` brings each row written to what was
// written instead of a read again; a row it did not write (false) leaves
// the copy to be read whole at the next look.
template <class Row, class Patch>
void patchKeptTableRows(std::string_view key, Patch patch) {
    auto kept = corvane::core::cachedObject<KeptTableRows<Row>>(core::assocCache(), key);
    if (!kept->watch) return;
    const dao::RowWatch::Changes changed = kept->watch->take();
    // Patched in place: what is built on the rows is built again whole.
    if (changed.all || !changed.rows.empty()) kept->noteChange({true, {}});
    bool whole = changed.all;
    for (std::size_t i = 0; !whole && i < changed.rows.size(); ++i) {
        const auto at = kept->rows.find(changed.rows[i]);
        whole = at == kept->rows.end() || !patch(at->first, at->second);
    }
    if (whole) kept->watch.reset();
}

}  // namespace corvane::core
