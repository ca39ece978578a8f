// Salary requests: a base request from the position's highest base salary,
// the player's arbitration rank and the factors of the engine settings,
// held to the league's lowest and highest salary and spread over the
// contract lengths by the scale his potential names.
#include "league/salary_requests.h"

#include <array>
#include <string>

#include "core/engine_settings.h"
#include "core/app_context.h"
#include "league/pool_internal.h"
#include "platform/base/error.h"
#include "platform/base/rounding.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "platform/xml/document.h"
#include "records/formatting.h"
#include "records/record_types.h"

namespace corvane::league {

namespace {

using corvane::Variant;

constexpr const char* kMaxBaseNode = "//MAX_BASE_SAL_BY_POS";
constexpr const char* kMinNode = "//PLAYER_SALARY_MIN";
constexpr const char* kMaxNode = "//PLAYER_SALARY_MAX";
constexpr const char* kAdjustNode = "//BASE_SAL_ADJUST";
constexpr const char* kAgeAdjustTag = "AGE_ADJUST";
// Without minor leagues every highest base salary is this much larger.
constexpr double kNoMinorsFactor = 1.83;
constexpr double kRandomBonus = 25;
// A veteran never asks less than this share of his current one-year request.
constexpr double kVeteranFloor = 0.85;
// The free veterans' discount: one draw of 85 to 99 percent per call, for
// requests above this amount.
constexpr std::int32_t kDiscountLowest = 85;
constexpr std::int32_t kDiscountHighest = 99;
constexpr std::int32_t kDiscountAbove = 1000;

// The factor tables of one call, keyed by the column named.
enum Factor : int { facAbility, facGreed, facYears, facAge, facPotential, kFactors };
constexpr const char* kFactorTags[kFactors] = {"ABILITY_ROLL", "GREED_ADJUST", "YEARS_ADJUST", "BASE_AGE_ADJUST",
                                               "BASE_POTENTIAL_ADJUST"};

double factorOf(const core::CXMLRangeTable& t, double key) {
    return pool::settingsNumber(t.LookupValue(key), t.Tag());
}

double nodeNumber(const char* xpath) { return pool::settingsNumber(core::getXMLValue(xpath), xpath); }

// The league's lowest or highest salary in money: the setting times the
// points multiplier.
std::int32_t leagueSalary(const char* xpath) {
    return corvane::whole(corvane::whole(nodeNumber(xpath)) * core::settings().pointsMultiplier);
}

std::int32_t contractYears() {
    const std::int32_t y = core::settings().maxYearDeal;
    return y < CPlayerPool::SalaryRequests::kMostYears ? y : CPlayerPool::SalaryRequests::kMostYears;
}

}  // namespace

void CPlayerPool::loadSalaryScale(std::int32_t baseRequest, std::int32_t improvementSeed,
                                       SalaryRequests& requests) {
    PoolState& st = pool();
    if (!st.ageAdjust) st.ageAdjust = pool::rangeTable(kAgeAdjustTag);
    const std::string name = corvane::upperAscii(st.ageAdjust->LookupValue(improvementSeed).toText());
    if (name.empty()) {
        throw corvane::Error(corvane::err::kInvalidProcedureCall,
                             "The engine settings name no salary scale (//AGE_ADJUST) for the improvement seed " +
                                 std::to_string(improvementSeed) + ".");
    }
    auto& scale = st.salaryScales[name];
    if (!scale) scale = pool::rangeTable(name);
    requests.years = contractYears();
    for (std::int32_t j = 1; j <= requests.years; ++j) requests.amount[j] = corvane::whole(factorOf(*scale, j) * baseRequest);
}

void CPlayerPool::calcSalaryRequests(std::int32_t playerID, bool onlyMissing) {
    const double pm = core::settings().pointsMultiplier;

    // Every setting the requests are made of.
    PoolState& st = pool();
    if (!st.ageAdjust) st.ageAdjust = pool::rangeTable(kAgeAdjustTag);
    std::array<std::unique_ptr<core::CXMLRangeTable>, kFactors> factor;
    pool::RequiredSettings required;
    for (int f = 0; f < kFactors; ++f) {
        factor[f] = pool::rangeTable(kFactorTags[f]);
        required.table(*factor[f]);
    }
    required.table(*st.ageAdjust);
    const auto& doc = core::settings().engineSettings;
    if (doc) {
        // Each scale an AGE_ADJUST node names must be there.
        for (const auto& node : doc->selectNodes(std::string("//") + kAgeAdjustTag)) {
            const std::string name = corvane::upperAscii(node.text());
            if (name.empty() || !doc->selectSingleNode("//" + name)) required.missing("//" + name);
        }
    }
    for (const char* node : {kMinNode, kMaxNode, kAdjustNode}) required.node(node);
    for (int a = 0; a <= 9; ++a) required.attribute(kMaxBaseNode, "p" + std::to_string(a));
    required.check();

    // The highest base salary of each position, lower without minor leagues, and the league's limits.
    // The column itself: the World record reads minor leagues as always on.
    const corvane::Variant simMinors = pool::scalar("SELECT SimMinors FROM World");
    const double m = !simMinors.isEmpty() && !simMinors.isNull() && simMinors.toBool() ? 1 : kNoMinorsFactor;
    std::array<std::int32_t, 10> maxBase{};
    corvane::xml::Node maxNode;
    if (doc) maxNode = doc->selectSingleNode(kMaxBaseNode);
    for (int a = 0; a <= 9; ++a) {
        const std::string attr = "p" + std::to_string(a);
        const double v = pool::settingsNumber(Variant(maxNode.attribute(attr).value_or("")),
                                              std::string(kMaxBaseNode) + "@" + attr);
        maxBase[a] = corvane::whole(corvane::whole(v) * pm * m);
    }
    const std::int32_t minSal = leagueSalary(kMinNode);
    const std::int32_t maxSal = leagueSalary(kMaxNode);
    const double adj = nodeNumber(kAdjustNode);
    const std::int32_t bonusTop = corvane::whole(kRandomBonus * pm);

    dao::Transaction transaction(pool::database());
    SalaryRequests requests;
    // Position by position, the best ranked first.
    for (std::int32_t pos = records::posP; pos <= records::posRF; ++pos) {
        // The columns read and written alone: every row is sorted and read
        // again by the recordset, and the player's row is wide.
        std::string sql =
            "SELECT PlayerID, ArbitratorRank, PitcherClass, Greed, YRS, Age, ImprovementSeed, SpareField2, "
            "SalaryRequest1, SalaryRequest2, SalaryRequest3, SalaryRequest4, SalaryRequest5, SalaryRequest6, "
            "SalaryRequest7 FROM Player WHERE ";
        std::vector<Variant> params;
        if (playerID != 0) {
            sql += "PlayerID = ? AND ";
            params.emplace_back(playerID);
        } else if (onlyMissing) {
            sql += "(SalaryRequest1 = 0) AND ";
        }
        sql += "Retired = False AND PrimaryPos = ? ORDER BY ArbitratorRank DESC";
        params.emplace_back(pos);
        auto rs = pool::database().OpenRecordset(sql, dao::dbOpenDynaset, 0, params);
        const int oRank = rs->ordinalOf("ArbitratorRank"), oClass = rs->ordinalOf("PitcherClass"),
                  oGreed = rs->ordinalOf("Greed"), oYrs = rs->ordinalOf("YRS"), oAge = rs->ordinalOf("Age"),
                  oSeed = rs->ordinalOf("ImprovementSeed"), oScrub = rs->ordinalOf("SpareField2"),
                  oRequest1 = rs->ordinalOf("SalaryRequest1");
        std::array<int, SalaryRequests::kMostYears + 1> oRequest{};
        for (int j = 1; j <= SalaryRequests::kMostYears; ++j) {
            oRequest[j] = rs->ordinalOf("SalaryRequest" + std::to_string(j));
        }
        // Each player's request by his rank, class, greed and years.
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const std::int32_t rank = rs->getValue(oRank).toLongOrZero();
            std::int32_t v = minSal;
            if (rank != 0) {
                const std::int32_t pitcherClass = rs->getValue(oClass).toLongOrZero();
                const std::int32_t base = pos == records::posP ? maxBase[pitcherClass == 1 ? 0 : 1] : maxBase[pos];
                v = corvane::whole(corvane::whole(base * adj) * factorOf(*factor[facAbility], rank));
            }
            v = corvane::whole(v * factorOf(*factor[facGreed], rs->getValue(oGreed).toLongOrZero()));
            const std::int32_t yrs = rs->getValue(oYrs).toLongOrZero();
            v = corvane::whole(v * factorOf(*factor[facYears], yrs));
            v = corvane::whole(v * factorOf(*factor[facAge], rs->getValue(oAge).toLongOrZero()));
            const std::int32_t seed = rs->getValue(oSeed).toLongOrZero();
            v = corvane::whole(v * factorOf(*factor[facPotential], seed));
            if (rs->getValue(oScrub).toLongOrZero() == pool::kRegular) {
                v += pool::randomInt(1, bonusTop);
            } else {
                v = minSal;
            }
            const double current = rs->getValue(oRequest1).isNull() ? 0 : rs->getValue(oRequest1).toDouble();
            if (yrs > 0 && current * kVeteranFloor > v) v = corvane::whole(current * kVeteranFloor);
            v = records::clampLong(v, minSal, maxSal);
            loadSalaryScale(v, seed, requests);
            rs->Edit();
            for (std::int32_t j = 1; j <= requests.years; ++j) rs->setValue(oRequest[j], Variant(requests.amount[j]));
            rs->Update();
        }
        rs->Close();
    }
    // Free agents ask for a little less.
    discountFreeAgentRequests();
    transaction.commit();
}

void CPlayerPool::discountFreeAgentRequests() {
    const double f = pool::randomInt(kDiscountLowest, kDiscountHighest) / 100.0;
    // Never below the league's minimum (nor raised to it).
    const std::int32_t minSal = leagueSalary(kMinNode);
    std::string set;
    std::vector<Variant> params;
    for (int j = 1; j <= SalaryRequests::kMostYears; ++j) {
        const std::string column = "SalaryRequest" + std::to_string(j);
        set += (j == 1 ? "" : ", ") + column + " = CLng(Max(Min(" + column + ", ?), " + column + " * ?))";
        params.emplace_back(minSal);
        params.emplace_back(f);
    }
    params.emplace_back(kDiscountAbove);
    pool::database().Execute("UPDATE Player SET " + set +
                                 " WHERE PlayLevel = 0 AND SalaryRequest1 > ? AND Retired = False AND YRS > 0",
                             params);
}

}  // namespace corvane::league
