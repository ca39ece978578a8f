// A club's home changed by the commissioner: its region (name, climate,
// finances) and its minor-league affiliates' names.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace corvane::league {

struct ClubRegionChange {
    std::int32_t teamID = 0;
    // The region's name, climate (ClimatesID) and, with finances on, the
    // club's franchise points.
    bool region = false;
    std::string regionName;
    std::int32_t climate = 0;
    bool withFinances = false;
    std::int32_t finances = 0;
    // The AAA, AA and A affiliates' names.
    bool affiliates = false;
    std::array<std::string, 3> affiliateNames;
};

// One write for the region and the affiliates. A club alone in its region
// edits the region; one that shares it (or has none) gets a region of its
// own, and the others keep theirs.
void changeClubRegion(const ClubRegionChange& change);

}  // namespace corvane::league
