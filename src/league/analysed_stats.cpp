// Seven ratings from the players' analysed statistics: each places a
// player's value within the spread of that statistic over the ordinary
// players of his kind, the best at 100, the mean at 50 and the worst at 0,
// with a straight scale on each side of the mean.
#include <array>
#include <string>

#include "core/assoc_data.h"
#include "core/progress_info.h"
#include "league/player_pool.h"
#include "league/pool_internal.h"
#include "platform/base/invariants.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "records/formatting.h"
#include "records/record_types.h"

namespace corvane::league {

namespace {

using corvane::Variant;

constexpr double kMiddle = 50;
constexpr int kRatings = 7;

struct Rating {
    const char* column;     // written
    const char* statistic;  // read from the source
    const char* source;
    const char* filter;     // the rows that form the distribution
    bool pitching;
    bool higherIsBetter;
    std::int32_t lowest;
};
// Ratings 1 to 7 (slot 0 unused).
constexpr Rating kRatingsTable[kRatings + 1] = {
    {},
    {"ContactRating", "Avg", "AnalyzeHitters", "primarypos <> 1 AND sparefield2 = 0", false, true, 5},
    {"PowerRating", "HR", "AnalyzeHitters", "primarypos <> 1 AND sparefield2 = 0", false, true, 5},
    {"EyeRating", "BB", "AnalyzeHitters", "primarypos <> 1 AND sparefield2 = 0", false, true, 5},
    {"StuffRating", "Avg", "AnalyzePitchers", "primarypos = 1 AND sparefield2 = 0", true, false, 5},
    {"ControlRating", "BB", "AnalyzePitchers", "primarypos = 1 AND sparefield2 = 0", true, false, 5},
    {"VelocityRating", "K", "AnalyzePitchers", "primarypos = 1 AND sparefield2 = 0", true, true, 5},
    {"EnduranceRating", "Pitches", "AnalyzePitchers", "primarypos = 1", true, true, 1},
};
constexpr std::int32_t kHighest = 100;
// A scrub's ratings are all drawn from this range, a player of the other
// kind's from the next.
constexpr std::int32_t kScrubTop = 3;
constexpr std::int32_t kOtherKindTop = 5;

struct StatDistribution {
    bool loaded = false;
    double mean = 0;
    double stdDev = 0;
    double minZ = 0;
    double maxZ = 0;
};

double aggregate(const std::string& sql, const std::vector<Variant>& params = {}) {
    const Variant v = pool::scalar(sql, params);
    return v.isNull() || v.isEmpty() ? 0 : v.toDouble();
}

// Four places throughout, as the ratings arithmetic is done.
void loadStatDistribution(StatDistribution& d, const std::string& column, const std::string& source,
                          const std::string& filter) {
    const std::string from = " FROM " + source + " WHERE " + filter;
    const std::string c = "[" + column + "]";
    d.mean = pool::fourPlaces(aggregate("SELECT AVG(" + c + ")" + from));
    d.stdDev = pool::fourPlaces(aggregate("SELECT StDev(" + c + ")" + from));
    d.minZ = d.maxZ = 0;
    if (d.stdDev != 0) {
        const std::vector<Variant> params{Variant(d.mean), Variant(d.stdDev)};
        d.minZ = pool::fourPlaces(aggregate("SELECT Min((" + c + " - ?) / ?)" + from, params));
        d.maxZ = pool::fourPlaces(aggregate("SELECT Max((" + c + " - ?) / ?)" + from, params));
    }
}

// The rating of value v; 50 when the spread gives no scale (every value
// equal, or a deviation that rounds to nothing).
std::int32_t rate(const Rating& r, const StatDistribution& d, double v) {
    const double diff = pool::fourPlaces(v - d.mean);
    double rating = kMiddle;
    if (diff != 0 && d.stdDev != 0) {
        const double z = pool::fourPlaces(diff / d.stdDev);
        const double end = diff > 0 ? d.maxZ : d.minZ;
        if (end != 0) {
            // z and the end of its side share a sign: the share is never negative.
            const double share = pool::fourPlaces(pool::fourPlaces(kMiddle * z) / end);
            CORVANE_ASSERT(share >= 0, std::string(r.column) + ": z " + std::to_string(z) + " beside the end " +
                                           std::to_string(end));
            const bool better = (diff > 0) == r.higherIsBetter;
            rating = pool::fourPlaces(better ? kMiddle + share : kMiddle - share);
        }
    }
    return records::clampLong(corvane::whole(rating), r.lowest, kHighest);
}

}  // namespace

void CPlayerPool::rateFromAnalysedStats(core::IProgessInfo* oMsg, std::int32_t lOnlyThisPlayerID) {
    struct Pass {
        const char* source;
        int first, last;
        const char* piece;
        bool pitching;
    };
    static constexpr Pass kPasses[] = {{"AnalyzePitchers", 4, 7, "Pitchers...", true},
                                       {"AnalyzeHitters", 1, 3, "Hitters...", false}};
    std::array<StatDistribution, kRatings + 1> distributions{};
    dao::Database& db = pool::database();
    dao::Recordset& player = core::requirePersistentRecordset(core::kRsPlayer);
    std::array<int, kRatings + 1> columns{};
    for (int n = 1; n <= kRatings; ++n) columns[n] = player.ordinalOf(kRatingsTable[n].column);
    const int oScrub = player.ordinalOf("SpareField2");

    for (const Pass& pass : kPasses) {
        CORVANE_ASSERT(pass.first >= 1 && pass.first <= pass.last && pass.last <= kRatings,
                       std::string(pass.source) + " rates " + std::to_string(pass.first) + " to " +
                           std::to_string(pass.last));
        // Each pass reads its source table, for one player or for all.
        std::string sql = std::string("SELECT * FROM ") + pass.source;
        std::vector<Variant> params;
        if (lOnlyThisPlayerID != 0) {
            sql += " WHERE PlayerID = ?";
            params.emplace_back(lOnlyThisPlayerID);
        }
        auto rows = db.OpenRecordset(sql, dao::dbOpenForwardOnly, dao::dbReadOnly, params);
        if (oMsg) {
            std::string text = std::string("Rating ") + pass.piece;
            oMsg->statusMessage(text);
        }
        const int oID = rows->ordinalOf("PlayerID"), oPos = rows->ordinalOf("PrimaryPos");
        std::array<int, kRatings + 1> stats{};
        for (int n = pass.first; n <= pass.last; ++n) stats[n] = rows->ordinalOf(kRatingsTable[n].statistic);

        // Every player's ratings of the pass from his statistics.
        for (; !rows->IsEOF(); rows->MoveNext()) {
            player.Seek("=", rows->getValue(oID));
            if (player.NoMatch()) throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record.");
            player.Edit();
            const bool pitcherRow = rows->getValue(oPos).toLongOrZero() == records::posP;
            for (int n = pass.first; n <= pass.last; ++n) {
                const Rating& r = kRatingsTable[n];
                if (player.getValue(oScrub).toLongOrZero() != pool::kRegular) {
                    // Drawn afresh at every rating of the pass; the last draws stand.
                    for (int all = 1; all <= kRatings; ++all) {
                        player.setValue(columns[all], Variant(pool::randomInt(1, kScrubTop)));
                    }
                    continue;
                }
                if (!distributions[n].loaded) {
                    loadStatDistribution(distributions[n], r.statistic, r.source, r.filter);
                    distributions[n].loaded = true;
                }
                if (pitcherRow != r.pitching) {
                    player.setValue(columns[n], Variant(pool::randomInt(1, kOtherKindTop)));
                    continue;
                }
                const Variant v = rows->getValue(stats[n]);
                // A missing statistic places him at the mean.
                const double value = v.isNull() || v.isEmpty() ? distributions[n].mean : v.toDouble();
                player.setValue(columns[n], Variant(rate(r, distributions[n], value)));
            }
            player.Update();
        }
        rows->Close();
    }
}

}  // namespace corvane::league
