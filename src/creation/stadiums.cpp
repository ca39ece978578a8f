/*
 * Builds one park per call from values of two databases. createStadium chooses the era, loads that
 * era's templates from tables.dat, works out which of them may be used, draws one at random and
 * writes a Stadium row and its GraphicalLocs rows into the association. The two column lists shape
 * both the SELECTs and the INSERT, so values must be gathered in exactly their order. tables.dat
 * is only read here and must be open before the call.
 */
#include "creation/stadiums.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "core/app_context.h"
#include "core/random2.h"
#include "core/world_info.h"
#include "league/pool_internal.h"
#include "platform/dao/dao.h"

namespace corvane::creation {

namespace {

namespace pool = corvane::league::pool;
using corvane::Variant;

// The first season played with the modern parks.
constexpr std::int32_t kFirstModernYear = 1927;
// The association's own park whose picture every new park shares.
constexpr std::int32_t kPictureParkID = 1;
// An id in tables.dat, not in the association; it only happens to equal kPictureParkID.
constexpr std::int32_t kDebugParkID = 1;
// Template parks that are never given to a team.
constexpr std::string_view kNeverPicked[] = {"Homer Heaven", "Q.T. Yards"};

// Copied from the template, in this order.
constexpr const char* kDimensionColumns[] = {
    "Altitude", "LF1_Dist", "LF2_Dist", "LF3_Dist", "CF1_Dist", "CF2_Dist", "CF3_Dist", "RF1_Dist", "RF2_Dist",
    "RF3_Dist", "LF1_Ht",   "LF2_Ht",   "LF3_Ht",   "CF1_Ht",   "CF2_Ht",   "CF3_Ht",   "RF1_Ht",   "RF2_Ht",
    "RF3_Ht",   "Surface",  "FoulTeritory", "Roof"};
// Copied from park 1, in this order.
constexpr const char* kPictureColumns[] = {
    "Pic", "X1", "Y1", "X2", "Y2", "X3", "Y3", "X4", "Y4", "X5", "Y5", "X6", "Y6", "X7", "Y7", "X8", "Y8", "X9",
    "Y9", "XRunner1", "YRunner1", "XRunner2", "YRunner2", "XRunner3", "YRunner3", "BackgroundOffset"};
// Both counts come from the lists, so a column added to a list reaches the SELECT, the
// placeholders and the value loop together.
constexpr std::size_t kDimensionCount = std::size(kDimensionColumns);
constexpr std::size_t kPictureCount = std::size(kPictureColumns);

// dimensions[i] holds the value of kDimensionColumns[i].
struct TemplatePark {
    std::string name;
    std::array<Variant, kDimensionCount> dimensions;
};

dao::Database& tables() {
    auto& db = corvane::core::session().tablesDb;
    if (!db) throw dao::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set: tables.dat is not open.");
    return *db;
}

std::string columnList(const char* const* columns, std::size_t n) {
    std::string list;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) list += ", ";
        list += columns[i];
    }
    return list;
}

// ModernPark is a DAO Yes/No column, where true is stored as -1, hence -1 and not 1. The fixed
// order by id means the same random number picks the same template each time.
std::vector<TemplatePark> loadTemplates(bool modern) {
    auto rs = tables().OpenRecordset(
        "SELECT StadiumName, " + columnList(kDimensionColumns, kDimensionCount) +
            " FROM Stadium WHERE ModernPark = ? ORDER BY StadiumID",
        dao::dbOpenSnapshot, dao::dbForwardOnly, {modern ? -1 : 0});
    std::vector<TemplatePark> parks;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        TemplatePark p;
        p.name = rs->getValue(0).isNull() ? std::string() : rs->getValue(0).toText();
        // Column 0 is the name, so dimension i is read from column i + 1.
        for (std::size_t i = 0; i < kDimensionCount; ++i) p.dimensions[i] = rs->getValue(static_cast<int>(i + 1));
        parks.push_back(std::move(p));
    }
    return parks;
}

bool neverPicked(const std::string& name) {
    for (auto excluded : kNeverPicked) {
        if (name == excluded) return true;  // case counts here
    }
    return false;
}

// The association has a park of that name (ignoring case, as its column does).
bool nameTaken(const std::string& name) {
    return pool::scalar("SELECT COUNT(*) FROM Stadium WHERE StadiumName = ?", {name}).toLongOrZero() > 0;
}

// For a roll of 1 to 100 the shares are 30, 30, 30 and 10 percent: 30 gives Park, 31 Field, 90
// Stadium and 91 Yards.
const char* parkSuffix(std::int32_t roll) {
    if (roll <= 30) return " Park";
    if (roll <= 60) return " Field";
    if (roll <= 90) return " Stadium";
    return " Yards";
}

}  // namespace

std::int32_t createStadium(const std::string& nickname) {
    // The debug option always gives the same park.
    if (corvane::core::settings().userOptions.debug_1) {
        auto rs = tables().OpenRecordset("SELECT StadiumID FROM Stadium WHERE StadiumID = ?",
                                                   dao::dbOpenSnapshot, dao::dbForwardOnly, {kDebugParkID});
        if (rs->IsEOF()) throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record.");
        return rs->getValue(0).toLong();
    }
    // The templates of the association's era.
    const bool modern = core::worldInfo().getLong(corvane::core::winStartYear) >= kFirstModernYear ||
                        corvane::core::session().gFictionalPlayers;
    const std::vector<TemplatePark> parks = loadTemplates(modern);
    // The draw repeats until a park is accepted; when none can be, it
    // would never end.
    std::vector<bool> acceptable;
    acceptable.reserve(parks.size());
    // The template's own name is compared with the association's parks. New parks are named after
    // the nickname, so drawing a template does not use it up and several teams can share its
    // dimensions.
    for (const auto& p : parks) acceptable.push_back(!neverPicked(p.name) && !nameTaken(p.name));
    // An empty template list ends here too, so the draw below never gets an upper bound of -1.
    if (std::find(acceptable.begin(), acceptable.end(), true) == acceptable.end()) {
        throw corvane::Error(corvane::err::kInvalidProcedureCall,
                             std::string("No ") + (modern ? "modern" : "classic") +
                                 " template park is left to give the new park its dimensions.");
    }
    auto& random = corvane::core::randomSource();
    const TemplatePark* chosen = nullptr;
    // Rejected indexes are simply drawn again, which gives every acceptable template the same
    // chance. chosen points into parks, which stays unchanged until the function returns.
    while (!chosen) {
        const auto k = static_cast<std::size_t>(random.randomInt(0, static_cast<std::int32_t>(parks.size()) - 1));
        if (acceptable[k]) chosen = &parks[k];
    }
    // The park's name from the team's nickname, its dimensions and pictures from the template.
    const std::string name = nickname + parkSuffix(random.randomInt(1, 100));
    std::vector<Variant> values;
    values.reserve(2 + kDimensionCount + kPictureCount);
    auto& db = pool::database();
    // MAX is null for an empty table and counts as 0; with a highest id of 30 the new park becomes
    // 31.
    const std::int32_t stadiumID = pool::scalar("SELECT MAX(StadiumID) FROM Stadium").toLongOrZero() + 1;
    values.emplace_back(stadiumID);
    values.emplace_back(name);
    for (const auto& v : chosen->dimensions) values.push_back(v);
    {
        auto picture = db.OpenRecordset(
            "SELECT " + columnList(kPictureColumns, kPictureCount) + " FROM Stadium WHERE StadiumID = ?",
            dao::dbOpenSnapshot, dao::dbForwardOnly, {kPictureParkID});
        // Checked before the first INSERT, so a missing park 1 stops the call with nothing added.
        if (picture->IsEOF()) throw dao::Error(dao::errnum::kNoCurrentRecord, "The association has no park 1.");
        for (std::size_t i = 0; i < kPictureCount; ++i) values.push_back(picture->getValue(static_cast<int>(i)));
    }
    // Two marks for id and name, then one per copied column: 2 + 22 + 26 = 50, matching the number
    // of values.
    std::string marks = "?, ?";
    for (std::size_t i = 0; i < kDimensionCount + kPictureCount; ++i) marks += ", ?";
    db.Execute("INSERT INTO Stadium (StadiumID, StadiumName, " + columnList(kDimensionColumns, kDimensionCount) + ", " +
                   columnList(kPictureColumns, kPictureCount) + ") VALUES (" + marks + ")",
               values);
    // The new park's picture locations are the picture park's.
    db.Execute("INSERT INTO GraphicalLocs (StadiumID, Code, Pic, x, y) SELECT ?, Code, Pic, x, y FROM GraphicalLocs "
               "WHERE StadiumID = ?",
               {stadiumID, kPictureParkID});
    return stadiumID;
}

}  // namespace corvane::creation
