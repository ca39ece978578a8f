// A park seen from behind home plate on the live view's page of 1024 by 768
// pixels, drawn by the program from the park's own fence when the park has
// no photo: the picture, and the way its landing spots follow the wall.
//
// A point of the field is its angle from the line to straightaway centre
// field (the foul lines at -45 and +45 degrees) and its distance in feet; it
// stands at 0.95 pixels a foot from home plate at (512, 540). The fence runs
// straight (in feet) between its nine points, 11.25 degrees apart.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace corvane::records {

inline constexpr int kParkFencePoints = 9;
// The points' names, LF1 to RF3, that begin their Stadium columns.
inline constexpr std::array<const char*, kParkFencePoints> kParkFencePrefixes = {"LF1", "LF2", "LF3", "CF1", "CF2",
                                                                                 "CF3", "RF1", "RF2", "RF3"};
using ParkFence = std::array<std::int32_t, kParkFencePoints>;

// The drawn park's home plate on the page.
inline constexpr int kDrawnOriginX = 512;
inline constexpr int kDrawnOriginY = 540;

// The fence in feet at an angle (degrees, -45 to 45; beyond, the pole's).
double fenceFeetAt(const ParkFence& fence, double degrees);

// The SVG picture of the park (1024 by 768).
std::string drawParkPicture(const ParkFence& fence);

// The park's nine distances, LF1 to RF3, from the open association.
ParkFence readParkFence(std::int32_t stadiumID);

// Writes the park's drawn picture to html/images/park_drawn.svg of the home
// folder and returns the address a page gives it (one per drawing, so that
// the browser never shows an older one).
std::string exportDrawnParkPicture(std::int32_t stadiumID);

// Moves the park's outfield points (the fielders' markers beyond the
// infield and every landing spot there) along their line from home plate
// by the ratio of the new fence to the old at their angle, so that a drawn
// park's spots keep their place against its wall. Home plate, the
// infield and the runners stay. Runs on the open association; the caller
// holds the transaction.
void fitParkLayoutToFence(std::int32_t stadiumID, const ParkFence& from, const ParkFence& to);

}  // namespace corvane::records
