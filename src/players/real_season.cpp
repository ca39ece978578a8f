#include "players/real_season.h"

#include <algorithm>

#include "platform/base/rounding.h"
#include "players/ager_math.h"
#include "records/record_types.h"
#include "sim/model/fixed_point.h"

namespace corvane::players {

namespace {

using corvane::sim::Fixed4;
namespace rec = corvane::records;

constexpr double kPerLine = 600;
// A count is held within these, so that a season without an event still
// counts one (a rating is never 0 events).
constexpr std::int64_t kMinEvents = 1;
constexpr std::int64_t kMaxEvents = 9999;
// Pitching lines carry no doubles or triples allowed: shares of the
// non-homer hits stand in for them.
constexpr double kDoublesShare = 0.21;
constexpr double kTriplesShare = 0.02;

using detail::wholeOf;

std::int64_t events(double count) { return std::clamp<std::int64_t>(whole(count), kMinEvents, kMaxEvents); }

// count / pa x 600 rounded half to even, exactly on whole numbers.
std::int32_t perLine(std::int64_t count, std::int64_t pa) {
    const std::int64_t num = count * static_cast<std::int64_t>(kPerLine);
    std::int64_t q = num / pa;
    const std::int64_t twice = (num % pa) * 2;
    if (twice > pa || (twice == pa && q % 2 != 0)) ++q;
    return static_cast<std::int32_t>(q);
}

Fixed4 perBattersFaced(std::int64_t count, double bf) { return Fixed4::fromReal(count / bf * kPerLine); }

// share x hits, worked in fixed point so that a product of exactly one half
// rounds to even, then held as an event count.
std::int64_t shareOf(double share, double hits) {
    const std::int64_t n = wholeOf(Fixed4::fromReal(share) * Fixed4::fromReal(hits));
    return std::clamp(n, kMinEvents, kMaxEvents);
}

}  // namespace

std::int32_t realBattingRating(const RealBattingLine& line, std::int32_t stat) {
    if (line.ab < kRealMinAtBats) return 0;
    double count = 0;
    switch (stat) {
        case age1B: count = line.h - line.doubles - line.triples - line.hr; break;
        case age2B: count = line.doubles; break;
        case age3B: count = line.triples; break;
        case agehR: count = line.hr; break;
        case ageBB: count = line.bb; break;
        case ageK: count = line.so; break;
        default: return 0;
    }
    const std::int64_t pa = std::int64_t{whole(line.ab)} + whole(line.bb) + whole(line.sh) + whole(line.sf);
    return perLine(events(count), pa);
}

std::int32_t realPitchingRating(const RealPitchingLine& line, std::int32_t pitcherClass, std::int32_t stat) {
    switch (pitcherClass) {
        case rec::pitStarter:
            if (line.gs < kRealMinStarts) return 0;
            break;
        case rec::pitSpotStarter:
        case rec::pitReliever:
            if (line.g < kRealMinGames) return 0;
            break;
        default: return 0;
    }
    if (stat < age1B || stat > ageK) return 0;
    const double bf = line.ipOuts + line.bb + line.h;
    // A qualified line always has batters faced; an empty one has no rate.
    if (bf <= 0) return 0;
    const double nonHomerHits = line.h - line.hr;
    switch (stat) {
        case age2B: return wholeOf(perBattersFaced(shareOf(kDoublesShare, nonHomerHits), bf));
        case age3B: return wholeOf(perBattersFaced(shareOf(kTriplesShare, nonHomerHits), bf));
        case agehR: return wholeOf(perBattersFaced(events(line.hr), bf));
        case ageBB: return wholeOf(perBattersFaced(events(line.bb), bf));
        case ageK: return wholeOf(perBattersFaced(events(line.so), bf));
        default: break;
    }
    const Fixed4 singles = perBattersFaced(events(nonHomerHits), bf) -
                           perBattersFaced(shareOf(kDoublesShare, nonHomerHits), bf) -
                           perBattersFaced(shareOf(kTriplesShare, nonHomerHits), bf);
    return wholeOf(singles);
}

}  // namespace corvane::players
