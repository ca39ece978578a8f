/*
 * Works out a player's contract terms and holds them for its callers. computeOffer takes his ages
 * and salary requests from a kept table, settles a length, by weighted draw or as one year from
 * his cliff age on, and stores it with his request for that length. Years and Salary only report
 * that stored pair, so computeOffer has to run first.
 */
#include "money/contract_offer.h"

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/assoc_cache.h"
#include "core/engine_settings.h"
#include "core/app_context.h"
#include "core/simulator.h"
#include "core/world_info.h"
#include "platform/base/error.h"
#include "platform/dao/dao.h"
#include "roster/roster_internal.h"

namespace corvane::money {

using namespace corvane::roster::detail;

namespace {

std::int32_t wholeOrZero(const corvane::Variant& v) { return v.isNull() || v.isEmpty() ? 0 : v.toLong(); }

bool financesOn() { return worldBool(corvane::core::winFinances); }

struct OfferFacts {
    std::int32_t age = 0, cliffAge = 0, declineAge = 0;
    std::array<std::int32_t, 8> request{};  // by years, 1 to 7
};

// The columns an offer reads, kept by player while no write changes them:
// the signing weeks price every player for every club.
const OfferFacts* offerFacts(std::int32_t playerID) {
    // These are the columns the kept rows depend on, so a column added to the SELECT below belongs
    // here too.
    static const std::vector<std::string> kColumns{
        "Age",           "CliffAge",       "DeclineAge",     "SalaryRequest1", "SalaryRequest2",
        "SalaryRequest3", "SalaryRequest4", "SalaryRequest5", "SalaryRequest6", "SalaryRequest7"};
    dao::Database& d = db();
    auto& kept = corvane::core::keptRows<std::unordered_map<std::int32_t, OfferFacts>>(
        core::assocCache(), "offer_facts", d, "Player", kColumns, corvane::core::KeptBy::Rowid);
    // The pointer leads into the kept map: later insertions leave it valid, but dropping the rows
    // does not, so use it before writing to Player.
    if (const auto it = kept.find(playerID); it != kept.end()) return &it->second;
    auto rs = query(
        "SELECT Age, CliffAge, DeclineAge, SalaryRequest1, SalaryRequest2, SalaryRequest3, SalaryRequest4, "
        "SalaryRequest5, SalaryRequest6, SalaryRequest7 FROM Player WHERE PlayerID = ?",
        {playerID});
    if (rs->IsEOF()) return nullptr;
    OfferFacts f;
    f.age = wholeOrZero(rs->getValue(0));
    f.cliffAge = wholeOrZero(rs->getValue(1));
    f.declineAge = wholeOrZero(rs->getValue(2));
    // SalaryRequest1 is column 3, hence y + 2: one year reads column 3, seven years column 9. Slot
    // 0 stays unused.
    for (std::size_t y = 1; y <= 7; ++y) f.request[y] = wholeOrZero(rs->getValue(static_cast<int>(y) + 2));
    return &(kept[playerID] = f);
}

}  // namespace

std::vector<LengthWeight> contractLengthWeights(std::int32_t d, std::int32_t maxYears) {
    if (d <= -3) return {{1, 95}, {2, 5}};
    if (d <= -2) return {{1, 85}, {2, 15}};
    if (d <= -1) return {{1, 70}, {2, 30}};
    switch (d) {
        case 0: return {{1, 60}, {2, 40}};
        case 1: return {{1, 60}, {2, 30}, {3, 10}};
        case 2: return {{1, 40}, {2, 40}, {3, 20}};
        case 3: return {{1, 30}, {2, 30}, {3, 20}, {4, 20}};
        case 4: {
            std::vector<LengthWeight> w{{1, 20}, {2, 20}, {3, 30}, {4, 20}, {5, 10}};
            if (maxYears >= 6) w.push_back({6, 10});
            return w;
        }
        default: break;
    }
    // Reached from d = 5 up, where one year is no longer on offer. The weights are relative and
    // need not total 100: with maxYears 5 they sum to 80, so two years has 20 in 80, a quarter.
    std::vector<LengthWeight> w{{2, 20}, {3, 30}, {4, 20}, {5, 10}};
    if (maxYears >= 6) w.push_back({6, 10});
    if (maxYears >= 7) w.push_back({7, 10});
    return w;
}

void CContractOffer::computeOffer(std::int32_t playerID, std::int32_t, std::int32_t, bool) {
    if (!financesOn()) return;
    const OfferFacts* p = offerFacts(playerID);
    if (!p) throw corvane::Error(3021, "No current record.");
    const corvane::Variant maxNode = core::getXMLValue("//MAX_YEAR_DEAL");
    // A missing setting counts as 0, which only leaves out the six and seven year lengths.
    const std::int32_t maxYears = maxNode.isEmpty() ? 0 : maxNode.toLong();
    const std::int32_t age = p->age;
    if (age >= p->cliffAge) {
        years_ = 1;
        salary_ = p->request[1];
        return;
    }
    corvane::core::CSimulator lottery;
    lottery.setMode(corvane::core::CSimulator::kWeightedItems);
    // At age 30 with a decline age of 32, d is 2: one or two years weigh 40 each, three years 20.
    for (const auto& [y, weight] : contractLengthWeights(p->declineAge - age, maxYears)) {
        lottery.addWeightedItem(weight, y);
    }
    const std::int32_t drawn = lottery.drawLong();
    // A draw of 0 or less becomes one year, so the unused slot 0 is never read as a salary.
    years_ = drawn <= 0 ? 1 : drawn;
    salary_ = p->request.at(static_cast<std::size_t>(years_));
}

std::int32_t CContractOffer::Years() const { return financesOn() ? years_ : 1; }

std::int32_t CContractOffer::Salary() const { return financesOn() ? salary_ : 0; }

}  // namespace corvane::money
