/*
 * Carries one park between associations by way of a small database file. Export copies the park's
 * rows into a temporary file and renames it onto the target once it is complete. Import works in
 * two phases: it first reads and checks the whole file into memory, then replaces the park's data
 * in one transaction on the open association. Database errors caught on either path come back as
 * text, and an empty string means success.
 */
#include "records/park_files.h"

#include <exception>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "core/association.h"
#include "core/assoc_cache.h"
#include "core/app_context.h"
#include "platform/base/text.h"
#include "platform/base/variant.h"
#include "platform/dao/dao.h"
#include "platform/os/files.h"
#include "records/park_edits.h"
#include "records/pictures.h"

namespace corvane::records {
namespace {

namespace fs = std::filesystem;
using corvane::Variant;

// Export creates these tables in the file. The copyRows calls and the tables import requires name
// them again, so a further table has to be added there too.
constexpr const char* kTables[] = {"Stadium", "GraphicalLocs"};
// A park's picture has some fifty places; a file with far more is no park.
constexpr std::int64_t kMaxLocations = 1000;

// Takes the CREATE statement from the association's own schema, so the file's tables get the same
// columns without a second definition to maintain. Indexes are separate schema entries and are not
// copied.
std::string createStatement(dao::Database& db, const char* table) {
    auto rs = db.OpenRecordset("SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?", dao::dbOpenSnapshot,
                               dao::dbForwardOnly, {Variant(table)});
    if (rs->IsEOF()) throw dao::Error(dao::errnum::kNoCurrentRecord, std::string("The association has no table ") + table + ".");
    return rs->getValue(0).toText();
}

// Every row the query gives, appended to the table of the file.
void copyRows(dao::Database& from, dao::Database& to, const char* table, const std::string& where, std::int32_t stadiumID) {
    // The table name and the condition become part of the statement, so they must be fixed text
    // from the caller; the park's id is bound.
    auto rs = from.OpenRecordset(std::string("SELECT * FROM ") + table + " WHERE " + where, dao::dbOpenSnapshot,
                                 dao::dbForwardOnly, {Variant(stadiumID)});
    std::vector<std::string> columns;
    for (int i = 0; i < rs->fieldCount(); ++i) columns.push_back(rs->fieldName(i));
    // Rows are laid end to end in one flat list: two rows of three columns make six values, in
    // column order.
    std::vector<Variant> values;
    for (; !rs->IsEOF(); rs->MoveNext())
        for (int i = 0; i < rs->fieldCount(); ++i) values.push_back(rs->getValue(i));
    rs->Close();
    if (!values.empty()) to.insertRows(table, columns, values);
}

// A value of the file's park no park can have: why, else empty.
std::string refusedValue(const std::string& column, const Variant& v) {
    const std::string lower = corvane::lowerAscii(column);
    // Null passes, and both limits are allowed. For the first fence point's distance 250 and 400
    // pass and 249 is refused. A value that does not convert gives a reason here instead of an
    // exception.
    auto range = [&](double low, double high) -> std::string {
        if (v.isNull()) return {};
        double d = 0;
        try {
            d = v.toDouble();
        } catch (const std::exception&) {
            return "the park's " + column + " is no number.";
        }
        if (d < low || d > high) {
            return "the park's " + column + " is " + v.toText() + ", outside " + std::to_string(static_cast<int>(low)) +
                   " to " + std::to_string(static_cast<int>(high)) + ".";
        }
        return {};
    };
    // Distances have limits of their own at each fence point, since the poles may be nearer than
    // centre field; heights share one pair of limits.
    for (int i = 0; i < kParkFencePoints; ++i) {
        if (lower == corvane::lowerAscii(std::string(kParkFencePrefixes[i]) + "_dist")) return range(kLowestDistance[i], kHighestDistance[i]);
        if (lower == corvane::lowerAscii(std::string(kParkFencePrefixes[i]) + "_ht")) return range(kLowestHeight, kHighestHeight);
    }
    if (lower == "altitude") return range(0, kHighestAltitude);
    if (lower == "roof") return range(0, 2);
    if (lower == "surface") return range(1, 2);
    // Has a lower limit but no upper one. A conversion error here is not caught locally;
    // importParkRows turns it into the reason.
    if (lower == "foulteritory") {
        if (!v.isNull() && v.toDouble() < 0) return "the park's foul territory is negative (" + v.toText() + " feet).";
        return {};
    }
    if (lower == "pic" && !v.isNull() && !v.isEmpty()) {
        // A JPEG begins with the bytes FF D8. Just this start and a length of at least four bytes
        // are checked, the picture is not decoded. A value that yields no picture bytes passes.
        const corvane::Bytes bytes = storedPictureBytes(v);
        if (!bytes.empty() && (bytes.size() < 4 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
                               static_cast<unsigned char>(bytes[1]) != 0xD8))
            return "the park's photo is not a JPEG picture.";
    }
    return {};
}

}  // namespace

std::string exportParkFile(std::int32_t stadiumID, const std::string& path) {
    const fs::path target(path);
    // For a target park.prk this is .park.prk.part in the same folder. Staying in one folder keeps
    // the rename within one file system, where it needs no copying.
    const fs::path part = target.parent_path() / ("." + target.filename().string() + ".part");
    std::error_code ec;
    try {
        // Clears what an interrupted export may have left. With the error code passed in, a file
        // that is not there raises nothing.
        fs::remove(part, ec);
        auto& db = parksDatabase();
        {
            // The inner block ends the transaction and releases the file before the rename, which
            // Windows may refuse while a file is open.
            auto file = dao::createDatabase(part.string());
            dao::Transaction t(*file);
            for (const char* table : kTables) file->Execute(createStatement(db, table));
            copyRows(db, *file, "Stadium", "StadiumID = ?", stadiumID);
            copyRows(db, *file, "GraphicalLocs", "StadiumID = ?", stadiumID);
            t.commit();
            file->Close();
        }
        // Replaces an earlier file only now that the new one is whole.
        fs::rename(part, target);
    } catch (const std::exception& e) {
        // An earlier file at the target is still untouched when a step before the rename fails;
        // only the unfinished one is removed.
        fs::remove(part, ec);
        return e.what();
    }
    return {};
}

namespace {
std::string importParkRows(std::int32_t stadiumID, const std::string& path);
}  // namespace

std::string importParkFile(std::int32_t stadiumID, const std::string& path) {
    // The inner function gives the bare reason and the path is added here, once for all its ways
    // out.
    const std::string why = importParkRows(stadiumID, path);
    return why.empty() ? why : corvane::os::fileFault(path, why);
}

namespace {

std::string importParkRows(std::int32_t stadiumID, const std::string& path) {
    struct Location {
        Variant code, pic, x, y;
    };
    // Everything the file supplies is gathered in these two lists, so every check is over and the
    // file is closed before the first write. A return from the reading phase leaves the
    // association unchanged.
    std::vector<std::pair<std::string, Variant>> stadium;
    std::vector<Location> locations;
    try {
        // The file from outside: read only and as it lies, checked whole.
        dao::OpenOptions how;
        how.readOnly = true;
        how.unchanging = true;
        how.outside = true;
        how.requiredTables = {"Stadium", "GraphicalLocs"};
        how.versioned = false;
        auto file = dao::openDatabase(path, how);
        // A park file is its two tables; the files of earlier builds also
        // carry a version, and a newer one is refused.
        if (core::tableExists("Version", *file)) {
            auto rs = file->OpenRecordset("SELECT VersionNumber FROM Version", dao::dbOpenSnapshot, dao::dbForwardOnly);
            // A Version table without rows counts as no version, and the file is accepted.
            const Variant v = rs->IsEOF() ? Variant(corvane::Null) : rs->getValue(0);
            rs->Close();
            // Version 374 still passes; 375 is refused.
            if (!v.isNull() && v.toDouble() > kParkFileVersion)
                return "the park file was made by a newer version of Corvane (file version " + v.toText() +
                       ", this program knows " + std::to_string(kParkFileVersion) + ").";
        }
        // The association's own spelling of each column: no name of the file
        // reaches a statement.
        std::map<std::string, std::string> known;
        {
            // The condition is false for all rows: the query is run for its column names alone.
            auto rs = parksDatabase().OpenRecordset("SELECT * FROM Stadium WHERE 0 = 1", dao::dbOpenSnapshot, dao::dbForwardOnly);
            for (int i = 0; i < rs->fieldCount(); ++i) known[corvane::lowerAscii(rs->fieldName(i))] = rs->fieldName(i);
            rs->Close();
        }
        {
            // One row is read; further Stadium rows in the file are ignored.
            auto rs = file->OpenRecordset("SELECT * FROM Stadium", dao::dbOpenSnapshot, dao::dbForwardOnly);
            if (rs->IsEOF()) return "the park file holds no park.";
            for (int i = 0; i < rs->fieldCount(); ++i) {
                const std::string name = rs->fieldName(i);
                const std::string lower = corvane::lowerAscii(name);
                // The park being overwritten keeps its own id and backdrop id, so the file's
                // values for them are passed over.
                if (lower == "stadiumid" || lower == "backdropid") continue;
                // A column the association lacks refuses the whole file, so no data is dropped
                // silently.
                if (!known.count(lower)) return "the park file has a column " + name + " that this association's parks have not.";
                const Variant v = rs->getValue(i);
                if (const std::string why = refusedValue(name, v); !why.empty()) return why;
                // The lookup above has shown that the key exists, so the brackets add no entry to
                // the map.
                stadium.emplace_back(known[lower], v);
            }
            rs->Close();
        }
        {
            // Counted first, so an oversized table is refused before its rows are loaded. A count
            // of 1000 passes, 1001 does not.
            auto count = file->OpenRecordset("SELECT COUNT(*) FROM GraphicalLocs", dao::dbOpenSnapshot,
                                             dao::dbForwardOnly);
            const std::int64_t rows = count->getValue(0).toDouble();
            count->Close();
            if (rows > kMaxLocations)
                return "the park file " + path + " holds " + std::to_string(rows) + " locations, more than the " +
                       std::to_string(kMaxLocations) + " a park may have.";
            auto rs = file->OpenRecordset("SELECT * FROM GraphicalLocs", dao::dbOpenSnapshot, dao::dbForwardOnly);
            // Looked up by name because the file's columns may stand in another order; a negative
            // position means the column is missing.
            const int code = rs->fieldOrdinal("code"), pic = rs->fieldOrdinal("Pic"), x = rs->fieldOrdinal("x"),
                      y = rs->fieldOrdinal("y");
            if (code < 0 || pic < 0 || x < 0 || y < 0)
                return "the park file's location table lacks one of the columns code, Pic, x and y.";
            std::set<std::string> codes;
            for (; !rs->IsEOF(); rs->MoveNext()) {
                const std::string c = rs->getValue(code).isNull() ? std::string() : rs->getValue(code).toText();
                if (c.empty()) return "the park file has a location without a code.";
                // Compared in lower case, so LF and lf would count as a repeat.
                if (!codes.insert(corvane::lowerAscii(c)).second) return "the park file repeats the location " + c + ".";
                locations.push_back({rs->getValue(code), rs->getValue(pic), rs->getValue(x), rs->getValue(y)});
                // The conversion is only tried out. The value itself is stored as the file held
                // it.
                for (const Variant& v : {locations.back().x, locations.back().y}) {
                    try {
                        (void)v.toDouble();
                    } catch (const std::exception&) {
                        return "the park file's location " + c + " has no place on the picture.";
                    }
                }
            }
            rs->Close();
            // This also catches an empty location table, which passes through the loop without an
            // error. fitParkLayoutToFence measures distances from the Origin row.
            if (!codes.count("origin")) return "the park file has no home plate (its location Origin).";
        }
        file->Close();
    } catch (const std::exception& e) {
        return e.what();
    }
    // The park is written whole or not at all.
    try {
        auto& db = parksDatabase();
        dao::Transaction t(db);
        // The list is empty when the file has no columns beyond the two passed over, and an UPDATE
        // with an empty SET list would be a syntax error.
        if (!stadium.empty()) {
            std::string sets;
            std::vector<Variant> values;
            for (const auto& [name, v] : stadium) {
                // The name is the association's spelling taken from known, not the file's text.
                // Values are added in the same order, with the id after them for the WHERE clause.
                sets += (sets.empty() ? "" : ", ") + name + " = ?";
                values.push_back(v);
            }
            values.emplace_back(stadiumID);
            db.Execute("UPDATE Stadium SET " + sets + " WHERE StadiumID = ?", values);
        }
        // The old places go first, so a location the file does not have disappears from the park
        // and the new rows do not stand beside old ones.
        db.Execute("DELETE FROM GraphicalLocs WHERE StadiumID = ?", {Variant(stadiumID)});
        std::vector<Variant> rows;
        for (const auto& l : locations) {
            // Five values per location, in the order of the columns named in insertRows: three
            // locations make fifteen values.
            rows.insert(rows.end(), {Variant(stadiumID), l.code, l.pic, l.x, l.y});
        }
        if (!rows.empty()) db.insertRows("GraphicalLocs", {"StadiumID", "Code", "Pic", "x", "y"}, rows);
        t.commit();
    } catch (const std::exception& e) {
        return e.what();
    }
    // Reached only after the commit; a failed import has already returned and leaves the cached
    // park in place.
    if (auto& cache = core::session().assocCache)
        cache->removeByPrefix("parkCache_" + std::to_string(stadiumID), false);
    return {};
}

}  // namespace

}  // namespace corvane::records
