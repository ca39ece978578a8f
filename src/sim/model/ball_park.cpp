/*
 * Holds a park's fence distances and heights by quadrant and builds the stock park; the accessors
 * all index through one range check, so a bad quadrant throws before either array is touched.
 */
#include "sim/model/ball_park.h"

#include "platform/base/error.h"

namespace corvane::sim {
namespace {

constexpr std::array<std::int32_t, CBallPark::kQuadrants> kDefaultDistances = {330, 350, 375, 390, 410,
                                                                              390, 375, 350, 330};
constexpr std::int32_t kDefaultWallHeight = 8;

// Maps quadrant 1 to index 0 and 9 to index 8; checking before the cast keeps 0 from wrapping to a
// huge index.
std::size_t slot(std::int32_t quadrant) {
    if (quadrant < quad_LF1 || quadrant > quad_RF3) {
        throw corvane::Error(corvane::err::kSubscriptOutOfRange,
                             "Park quadrant " + std::to_string(quadrant) + " is not 1 to 9");
    }
    return static_cast<std::size_t>(quadrant - 1);
}

}  // namespace

std::int32_t CBallPark::FenceDistance(std::int32_t q) const { return distance_[slot(q)]; }
void CBallPark::FenceDistance(std::int32_t q, std::int32_t feet) { distance_[slot(q)] = feet; }
std::int32_t CBallPark::FenceHeight(std::int32_t q) const { return height_[slot(q)]; }
void CBallPark::FenceHeight(std::int32_t q, std::int32_t feet) { height_[slot(q)] = feet; }

// Roof, name and ID keep their member defaults: open air, empty and 0.
CBallPark CBallPark::defaultPark() {
    CBallPark p;
    p.distance_ = kDefaultDistances;
    p.height_.fill(kDefaultWallHeight);
    p.Altitude = 0;
    p.Surface = turf_RealGrass;
    return p;
}

}  // namespace corvane::sim
