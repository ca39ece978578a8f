/*
 * Two independent repairs on the open association database: one rewrites players' hitting streaks
 * from stored box scores, the other draws an unused region name for an affiliate. Both read their
 * list into memory and close that recordset before working through it. The first updates Player,
 * while the second only reads and leaves storing the name to its caller. Neither opens a
 * transaction of its own.
 */
#include <cmath>
#include <string>
#include <vector>

#include "core/assoc_data.h"
#include "core/lifecycle_hooks.h"
#include "core/random2.h"
#include "maintenance/db_convert.h"
#include "platform/base/variant.h"
#include "platform/dao/dao.h"

namespace corvane::maintenance {
namespace {

using corvane::Variant;

// Asked for at each use and not kept, because an upgrade replaces the global connection.
dao::Database& db() { return corvane::core::assocDatabase(); }

// Draws that find no free region before this many give up: every region the
// draw reaches is taken or used.
constexpr int kMaxAffiliateDraws = 10000;

}  // namespace

void recountHittingStreaks() {
    std::vector<std::int32_t> players;
    {
        auto rs = db().OpenRecordset(
            "SELECT Player.PlayerID FROM Player INNER JOIN TeamPlayer ON Player.PlayerID = TeamPlayer.PlayerID "
            "WHERE Player.PlayLevel = 2 AND Player.PrimaryPos <> 1",
            dao::dbOpenSnapshot, dao::dbForwardOnly);
        for (; !rs->IsEOF(); rs->MoveNext()) players.push_back(rs->getValue(0).toLong());
        rs->Close();
    }
    corvane::core::showBusyText("Checking for hitting streaks.  Please wait...");
    for (const std::int32_t id : players) {
        // Newest first, with a higher BoxID taken as the later game. Only level 2 games count, so
        // a player's games at other levels neither extend nor end a streak.
        auto lines = db().OpenRecordset(
            "SELECT BoxHittingDetail.Hits FROM BoxHittingDetail INNER JOIN BoxMaster ON BoxHittingDetail.BoxID = "
            "BoxMaster.BoxID WHERE BoxHittingDetail.PlayerID = ? AND BoxMaster.PlayLevel = 2 "
            "ORDER BY BoxHittingDetail.BoxID DESC",
            dao::dbOpenSnapshot, dao::dbForwardOnly, {Variant(id)});
        std::int32_t streak = 0;
        // Stops at the first line without a hit: hits of 2, 1, 3, 0, 4 from the newest back give
        // 3. A player without lines gets 0.
        for (; !lines->IsEOF() && lines->getValue(0).toLong() > 0; lines->MoveNext()) ++streak;
        lines->Close();
        if (streak > 0) db().Execute("UPDATE Player SET HittingStreak = ? WHERE PlayerID = ?", {Variant(streak), Variant(id)});
    }
    corvane::core::hideBusyText();
}

std::string pickAffiliateRegionName() {
    std::vector<std::string> regions;
    {
        auto rs = db().OpenRecordset("SELECT RegionDesc FROM Regions ORDER BY RegionsID", dao::dbOpenSnapshot,
                                     dao::dbForwardOnly);
        // A null name is kept as an empty entry, so that later regions do not move up a place.
        for (; !rs->IsEOF(); rs->MoveNext()) regions.push_back(rs->getValue(0).isNull() ? "" : rs->getValue(0).toText());
        rs->Close();
    }
    const auto n = static_cast<std::int32_t>(regions.size());
    // Without this the draws below would ask for a number between 0 and -1.
    if (n == 0) return {};
    auto& random = corvane::core::randomSource();
    for (int draw = 0; draw < kMaxAffiliateDraws; ++draw) {
        const std::int32_t r1 = random.randomInt(0, n - 1);
        const std::int32_t r2 = random.randomInt(0, n - 1);
        // Rounded to the nearest, halves to the even neighbour.
        const auto b = static_cast<std::int32_t>(std::nearbyint(r1 / 2.0 + r2 / 2.0 - 2));
        // A draw before the first record names no region: draw again.
        if (b < 0) continue;
        if (!db().OpenRecordset("SELECT 1 FROM Team WHERE RegionID = ?", dao::dbOpenSnapshot, dao::dbForwardOnly,
                                {Variant(b)})
                 ->IsEOF()) {
            continue;
        }
        const std::string& desc = regions[static_cast<std::size_t>(b)];
        // Only the part before the first dash is the name: "North-East" gives "North". The
        // affiliate check below must use this cut form, since it is also what is returned.
        const auto dash = desc.find('-');
        const std::string name = dash == std::string::npos ? desc : desc.substr(0, dash);
        if (db().OpenRecordset("SELECT 1 FROM Team WHERE SingleA = ? OR DoubleA = ? OR TripleA = ?", dao::dbOpenSnapshot,
                               dao::dbForwardOnly, {Variant(name), Variant(name), Variant(name)})
                ->IsEOF()) {
            return name;
        }
    }
    return {};
}

}  // namespace corvane::maintenance
