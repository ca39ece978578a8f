/*
 * Writes ball-park changes to the association open in the session. The functions here reach it
 * through parksDatabase, which throws when none is open. Copying a park, saving its fields and
 * saving its layout each bundle several steps in one transaction, while the photo is a single
 * statement. Saving fields or a layout then drops the cached park, after the commit. Column lists
 * are built as text while the values are bound by position, so the two must stay in the same
 * order.
 */
#include "records/park_edits.h"

#include "core/app_context.h"
#include "core/assoc_cache.h"
#include "platform/dao/dao.h"

namespace corvane::records {
namespace {

using corvane::Variant;

// The eighteen dimension columns, distances first.
std::vector<std::string> dimensionColumns() {
    // Distances come before heights because saveParkFields binds its values in that order.
    std::vector<std::string> columns;
    for (const char* p : kParkFencePrefixes) columns.push_back(std::string(p) + "_Dist");
    for (const char* p : kParkFencePrefixes) columns.push_back(std::string(p) + "_Ht");
    return columns;
}

// With the suffix " = ?" this gives the SET list of an UPDATE; without one it gives a plain column
// list for INSERT and SELECT.
std::string joined(const std::vector<std::string>& columns, const std::string& suffix = "") {
    std::string s;
    for (const auto& c : columns) s += (s.empty() ? "" : ", ") + c + suffix;
    return s;
}

// The session may hold no cache, and then there is nothing to drop. importParkRows builds the same
// key prefix, so the two must change together.
void forgetPark(std::int32_t stadiumID) {
    if (auto& cache = core::session().assocCache) cache->removeByPrefix("parkCache_" + std::to_string(stadiumID), false);
}

}  // namespace

dao::Database& parksDatabase() {
    auto& db = core::session().assocDb;
    if (!db) throw dao::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set: no association is open.");
    return *db;
}

std::int32_t copyParkForTeam(std::int32_t teamID, std::int32_t fromStadiumID) {
    auto& db = parksDatabase();
    dao::Transaction t(db);
    // The next id is one above the highest in use: 43 when the highest is 42, and 1 when the table
    // is empty, where MAX gives null. It is picked inside the transaction that also inserts the
    // row.
    const std::int32_t id =
        db.OpenRecordset("SELECT COALESCE(MAX(StadiumID), 0) + 1 FROM Stadium", dao::dbOpenSnapshot)->getValue(0).toLong();
    std::vector<std::string> columns = {"StadiumName", "Altitude"};
    for (const auto& c : dimensionColumns()) columns.push_back(c);
    for (int n = 1; n <= 9; ++n) {
        columns.push_back("X" + std::to_string(n));
        columns.push_back("Y" + std::to_string(n));
    }
    for (int n = 1; n <= 3; ++n) {
        columns.push_back("XRunner" + std::to_string(n));
        columns.push_back("YRunner" + std::to_string(n));
    }
    columns.push_back("BackgroundOffset");
    const std::string list = joined(columns);
    // The same list stands on both sides of the INSERT, so each column is copied onto itself. Only
    // the id differs, bound as the first selected value.
    db.Execute("INSERT INTO Stadium (StadiumID, " + list + ") SELECT ?, " + list + " FROM Stadium WHERE StadiumID = ?",
               {Variant(id), Variant(fromStadiumID)});
    db.Execute("INSERT INTO GraphicalLocs (StadiumID, Code, Pic, x, y) SELECT ?, Code, Pic, x, y FROM GraphicalLocs "
               "WHERE StadiumID = ?",
               {Variant(id), Variant(fromStadiumID)});
    db.Execute("UPDATE Team SET HomeStadium = ? WHERE TeamID = ?", {Variant(id), Variant(teamID)});
    t.commit();
    return id;
}

void saveParkFields(std::int32_t stadiumID, const ParkFields& fields, bool fitLayout) {
    auto& db = parksDatabase();
    // The old fence has to be read before the UPDATE. Read afterwards it would equal the new one,
    // and fitParkLayoutToFence would return without moving anything.
    const ParkFence before = readParkFence(stadiumID);
    // The order follows the SET list below: these four, nine distances, nine heights, and the id
    // last for the WHERE clause, 23 values in all.
    std::vector<Variant> values = {Variant(fields.name), Variant(fields.altitude), Variant(fields.roof),
                                   Variant(fields.surface)};
    for (const std::int32_t d : fields.distances) values.emplace_back(d);
    for (const std::int32_t h : fields.heights) values.emplace_back(h);
    values.emplace_back(stadiumID);
    dao::Transaction t(db);
    db.Execute("UPDATE Stadium SET StadiumName = ?, Altitude = ?, Roof = ?, Surface = ?, " +
                   joined(dimensionColumns(), " = ?") + " WHERE StadiumID = ?",
               values);
    // Runs before the commit, so the moved places and the new fence are committed together.
    if (fitLayout) fitParkLayoutToFence(stadiumID, before, fields.distances);
    t.commit();
    // An exception above skips this line, so a failed save leaves the cached park as it was.
    forgetPark(stadiumID);
}

void saveParkPhoto(std::int32_t stadiumID, const corvane::Bytes& jpeg) {
    parksDatabase().Execute("UPDATE Stadium SET Pic = ? WHERE StadiumID = ?", {Variant(jpeg), Variant(stadiumID)});
}

void saveParkLayout(std::int32_t stadiumID, const ParkLayout& layout) {
    auto& db = parksDatabase();
    dao::Transaction t(db);
    std::string sets = "BackgroundOffset = ?";
    std::vector<Variant> values = {Variant(layout.backgroundOffset)};
    // Columns are numbered from 1 and the arrays from 0, so fielders[6] goes to X7 and Y7. Text
    // and values must grow together, x before y.
    for (int i = 1; i <= 9; ++i) {
        const std::string n = std::to_string(i);
        sets += ", X" + n + " = ?, Y" + n + " = ?";
        values.emplace_back(layout.fielders[i - 1].first);
        values.emplace_back(layout.fielders[i - 1].second);
    }
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        sets += ", XRunner" + n + " = ?, YRunner" + n + " = ?";
        values.emplace_back(layout.runners[i - 1].first);
        values.emplace_back(layout.runners[i - 1].second);
    }
    values.emplace_back(stadiumID);
    db.Execute("UPDATE Stadium SET " + sets + " WHERE StadiumID = ?", values);
    // Each marker's code names its row, as a bound value.
    for (const auto& l : layout.locations) {
        // A code without a row in this park changes nothing; no location is added here.
        db.Execute("UPDATE GraphicalLocs SET x = ?, y = ? WHERE StadiumID = ? AND Code = ?",
                   {Variant(l.x), Variant(l.y), Variant(stadiumID), Variant(l.code)});
    }
    // Written after the list, so originX and originY win if the list also carries a location named
    // Origin.
    db.Execute("UPDATE GraphicalLocs SET x = ?, y = ? WHERE StadiumID = ? AND Code = 'Origin'",
               {Variant(layout.originX), Variant(layout.originY), Variant(stadiumID)});
    t.commit();
    forgetPark(stadiumID);
}

}  // namespace corvane::records
