#include "league/club_region.h"

#include "core/assoc_data.h"
#include "platform/dao/dao.h"

namespace corvane::league {
namespace {

using corvane::Variant;

void writeRegion(const ClubRegionChange& change) {
    auto& db = core::assocDatabase();
    auto rs = core::openAssocRecordset("SELECT RegionID, FranchisePoints FROM Team WHERE TeamID = ?",
                                       dao::dbOpenSnapshot, dao::dbForwardOnly, {change.teamID});
    const std::int32_t region = rs->IsEOF() ? 0 : rs->getValue(0).toLongOrZero();
    const Variant oldPoints = rs->IsEOF() ? Variant() : rs->getValue(1);
    rs->Close();
    auto count = core::openAssocRecordset("SELECT COUNT(*) FROM Team WHERE RegionID = ?", dao::dbOpenSnapshot,
                                          dao::dbForwardOnly, {region});
    const bool shared = count->getValue(0).toLongOrZero() > 1;
    count->Close();
    const std::string& name = change.regionName;
    const std::int32_t climate = change.climate;
    const std::int32_t finances = change.finances;
    std::int32_t target = region;
    if (shared || region <= 0) {
        db.Execute("INSERT INTO Regions (RegionDesc, ClimatesID) VALUES (?, ?)", {name, climate});
        auto last = core::openAssocRecordset("SELECT MAX(RegionsID) FROM Regions", dao::dbOpenSnapshot,
                                             dao::dbForwardOnly);
        target = last->getValue(0).toLongOrZero();
        last->Close();
    } else {
        db.Execute("UPDATE Regions SET RegionDesc = ?, ClimatesID = ? WHERE RegionsID = ?", {name, climate, region});
    }
    if (change.withFinances) db.Execute("UPDATE Regions SET FranchisePoints = ? WHERE RegionsID = ?", {finances, target});
    db.Execute("UPDATE Team SET RegionID = ?, FranchisePoints = ? WHERE TeamID = ?",
               {target, change.withFinances ? Variant(finances) : oldPoints, change.teamID});
}

void writeAffiliates(const ClubRegionChange& change) {
    const auto& names = change.affiliateNames;
    core::assocDatabase().Execute("UPDATE Team SET TripleA = ?, DoubleA = ?, SingleA = ? WHERE TeamID = ?",
                                  {names[0], names[1], names[2], change.teamID});
}

}  // namespace

void changeClubRegion(const ClubRegionChange& change) {
    dao::Transaction write(core::assocDatabase());
    if (change.region) writeRegion(change);
    if (change.affiliates) writeAffiliates(change);
    write.commit();
}

}  // namespace corvane::league
