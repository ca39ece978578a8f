// The dimensions and conditions of the park a game is played in.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace corvane::sim {

// Quadrants from the left-field line (1) to the right-field line (9).
enum parkQuadrants : std::int32_t {
    quad_LF1 = 1, quad_LF2, quad_LF3, quad_CF1, quad_CF2, quad_CF3, quad_RF1, quad_RF2, quad_RF3,
};

enum parkTurfTypes : std::int32_t { turf_RealGrass = 1, turf_Artifical = 2 };

class CBallPark {
public:
    static constexpr std::int32_t kQuadrants = 9;

    // A quadrant outside 1 to 9 raises corvane::Error.
    std::int32_t FenceDistance(std::int32_t quadrant) const;
    void FenceDistance(std::int32_t quadrant, std::int32_t feet);
    std::int32_t FenceHeight(std::int32_t quadrant) const;
    void FenceHeight(std::int32_t quadrant, std::int32_t feet);

    std::int32_t Surface = 0;
    std::int32_t Altitude = 0;
    std::int32_t RoofType = 0;  // 0 open air, 1 dome, 2 retractable
    std::string StadiumName;
    std::int32_t StadiumID = 0;

    // The average park: used when the home park is unknown and in neutral play.
    static CBallPark defaultPark();

private:
    std::array<std::int32_t, kQuadrants> distance_{};
    std::array<std::int32_t, kQuadrants> height_{};
};

}  // namespace corvane::sim
