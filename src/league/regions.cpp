/*
 * Reads region data from the association's database while one is open and from custom.dat
 * otherwise, and turns a region's multiplier into a market class and a starting approval roll. The
 * count is cached in the new-association state, and the random draw uses it as its upper bound.
 * The approval roll finds the team's region, asks for its market class and picks the dice by it.
 * The class lookup and the approval roll work on the association's persistent recordsets and do
 * not turn to custom.dat.
 */
#include "league/regions.h"

#include "core/assoc_data.h"
#include "core/dice.h"
#include "core/app_context.h"
#include "core/random2.h"
#include "core/world_info.h"
#include "platform/dao/dao.h"

namespace corvane::league {

namespace {


// Approval dice by market class 1 to 5: every roll can reach 100, and the
// larger the market, the lower the owner's average starting approval.
constexpr const char* kApprovalDice[] = {"5d9+55", "5d8+60", "5d6+70", "5d4+80", "5d2+90"};
constexpr std::int32_t kEqualPointsClass = 3;
constexpr std::int32_t kSmallestClass = 5;

// The handle can exist while its database is closed, so both are checked.
bool associationOpen() {
    const auto& db = corvane::core::session().assocDb;
    return db && db->isOpen();
}

// The association's persistent Regions recordset, or one over custom.dat's
// Regions on its key while no association is open.
std::shared_ptr<dao::Recordset> regionsRecordset() {
    if (associationOpen()) {
        auto rs = core::persistentRecordset(corvane::core::kRsRegions);
        if (rs) return rs;
        throw dao::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set.");
    }
    auto& custom = corvane::core::session().customDb;
    if (!custom) throw dao::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set: no regions database is open.");
    auto rs = custom->OpenRecordset("Regions", dao::dbOpenTable);
    rs->setIndex("PrimaryKey");
    return rs;
}

}  // namespace

std::int32_t getRegionCount() {
    // Zero also means not counted yet, so an empty table is queried again at each call.
    if (corvane::core::newAssociation().regionCount == 0) {
        dao::Database& db = associationOpen() ? *corvane::core::session().assocDb : *corvane::core::session().customDb;
        auto rs = db.OpenRecordset("SELECT COUNT(*) FROM Regions", dao::dbOpenSnapshot, dao::dbForwardOnly);
        corvane::core::newAssociation().regionCount = rs->getValue(0).toLong();
    }
    return corvane::core::newAssociation().regionCount;
}

std::int32_t getRandomRegionID() {
    const std::int32_t count = getRegionCount();
    auto rs = regionsRecordset();
    rs->MoveFirst();
    // Without a row no draw can ever land on one.
    if (rs->IsEOF()) throw dao::Error(dao::errnum::kNoCurrentRecord, "There are no regions to choose from.");
    auto& random = corvane::core::randomSource();
    for (;;) {
        rs->MoveFirst();
        // k is an offset from the first row: with 30 regions it runs from 0 to 29. If the cached
        // count exceeds the rows present, a long walk ends at EOF and a new draw is made, which
        // keeps the remaining rows equally likely.
        const std::int32_t k = random.randomInt(0, count - 1);
        for (std::int32_t i = 0; i < k && !rs->IsEOF(); ++i) rs->MoveNext();
        if (!rs->IsEOF()) return rs->get("RegionsID").toLong();
    }
}

std::int32_t getMarketClass(std::int32_t regionID) {
    if (core::worldInfo().getLong(corvane::core::winUseEqualPoints) != 0) return kEqualPointsClass;
    auto& rs = core::requirePersistentRecordset(corvane::core::kRsRegions);
    rs.Seek("=", corvane::Variant(regionID));
    if (rs.NoMatch()) return kSmallestClass;
    // Compared in thousandths, as the multiplier is written (0.97 is class 1).
    const corvane::Variant mult = rs.get("Mult");
    const double x = mult.isNull() || mult.isEmpty() ? 0.0 : 1000.0 * mult.toDouble();
    // Binary rounding may leave a product a hair under its threshold; the slack keeps such a value
    // in the higher class.
    constexpr double kSlack = 1e-9;
    // The first match wins, so the thresholds must descend: 0.85 gives 850, fails 970 and 900, and
    // is class 3.
    if (x >= 970 - kSlack) return 1;
    if (x >= 900 - kSlack) return 2;
    if (x >= 800 - kSlack) return 3;
    if (x >= 700 - kSlack) return 4;
    return kSmallestClass;
}

std::int32_t rollInitialApprovalRating(std::int32_t teamID) {
    auto& team = core::requirePersistentRecordset(corvane::core::kRsTeam);
    team.Seek("=", corvane::Variant(teamID));
    if (team.NoMatch()) throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record.");
    const std::int32_t marketClass = getMarketClass(team.get("regionID").toLongOrZero());
    // Classes start at 1 and the array at 0: class 3 takes 5d6+70, a roll of 75 to 100.
    return core::rollDice(kApprovalDice[marketClass - 1]);
}

void clearExpansionTeamChoices() {
    for (auto& choice : corvane::core::session().expansionTeamChoices) choice = corvane::core::ExpansionTeamChoice{};
}

}  // namespace corvane::league
