// The arbitrator rank: a position-weighted score of every active player's
// ratings turned into his percentile among the active ordinary players,
// pitchers and position players together.
#include <array>
#include <string>

#include "league/player_pool.h"
#include "league/pool_internal.h"
#include "platform/base/invariants.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "records/formatting.h"

namespace corvane::league {

namespace {

using corvane::Variant;

constexpr std::int32_t kLowestRank = 1;
constexpr std::int32_t kHighestRank = 100;

// The weighted score of each position, in the order the updates run; each
// divisor is the sum of its weights. CLng rounds as the column would.
struct Score {
    const char* positions;
    const char* formula;
};
constexpr Score kScores[] = {
    {"= 1", "(StuffRating * 4 + ControlRating * 3 + EnduranceRating * 1 + VelocityRating * 1) / 9.0"},
    {"= 2", "(ContactRating * 3 + PowerRating * 4 + Speed * 0.25 + DefenseRating * 0.5) / 7.75"},
    {"= 3", "(ContactRating * 3 + PowerRating * 4 + Speed * 0.5 + DefenseRating * 0.25) / 7.75"},
    {"= 4", "(ContactRating * 4 + PowerRating * 2 + Speed * 0.5 + DefenseRating * 1) / 7.5"},
    {"= 5", "(ContactRating * 3 + PowerRating * 4 + Speed * 0.5 + DefenseRating * 1) / 8.5"},
    {"= 6", "(ContactRating * 4 + PowerRating * 2 + Speed * 0.5 + DefenseRating * 2) / 8.5"},
    {"IN (7, 8, 9)", "(ContactRating * 4 + PowerRating * 3 + Speed * 1.5 + DefenseRating * 1.5) / 10.0"},
};
constexpr const char* kRanked = "Retired = False AND SpareField2 = 0";

}  // namespace

void CPlayerPool::rankForArbitration() {
    dao::Database& db = pool::database();
    // The score, stored as a whole number; none below 1.
    for (const auto& s : kScores) {
        db.Execute(std::string("UPDATE Player SET ArbitratorRank = CLng(") + s.formula + ")" +
                   " WHERE Retired = False AND PrimaryPos " + s.positions);
    }
    db.Execute("UPDATE Player SET ArbitratorRank = 1 WHERE (ArbitratorRank = 0) AND (Retired = False)");

    // The percentile of each score: the share of ranked players
    // who score no better. Scores are held to 1..100 for the look-up.
    const std::int64_t n = pool::scalar(std::string("SELECT Count(*) FROM Player WHERE ") + kRanked).toInt64();
    if (n > 0) {
        std::array<std::int64_t, kHighestRank + 1> atScore{};
        auto counts = db.OpenRecordset(
            std::string("SELECT ArbitratorRank, Count(*) FROM Player WHERE ") + kRanked + " GROUP BY ArbitratorRank",
            dao::dbOpenForwardOnly, dao::dbReadOnly);
        for (; !counts->IsEOF(); counts->MoveNext()) {
            const std::int32_t s =
                records::clampLong(counts->getValue(0).toLongOrZero(), kLowestRank, kHighestRank);
            atScore[s] += counts->getValue(1).toInt64();
        }
        counts->Close();
        std::array<std::int32_t, kHighestRank + 1> percentile{};
        std::int64_t upTo = 0;
        for (std::int32_t s = kLowestRank; s <= kHighestRank; ++s) {
            upTo += atScore[s];
            percentile[s] = upTo == 0 ? kLowestRank
                                      : records::clampLong(corvane::whole(100.0 * static_cast<double>(upTo) /
                                                                          static_cast<double>(n)),
                                                              kLowestRank, kHighestRank);
        }
        // The scores held to 1..100 count every ranked player once.
        CORVANE_ASSERT(upTo == n, std::to_string(upTo) + " scores of " + std::to_string(n) + " ranked players");
        // Each score becomes its percentile.
        auto rs = db.OpenRecordset(std::string("SELECT ArbitratorRank FROM Player WHERE ") + kRanked,
                                   dao::dbOpenDynaset);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const std::int32_t s = records::clampLong(rs->getValue(0).toLongOrZero(), kLowestRank, kHighestRank);
            rs->Edit();
            rs->setValue(0, Variant(percentile[s]));
            rs->Update();
        }
        rs->Close();
    }
    // Scrubs are never ranked, retired or not.
    db.Execute("UPDATE Player SET ArbitratorRank = 0 WHERE SpareField2 <> 0");
}

}  // namespace corvane::league
