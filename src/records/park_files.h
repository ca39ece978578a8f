// Park definition files (.prk): one ball park carried from one association
// to another, its Stadium row (name, altitude, roof, surface, fence, photo,
// GameCast positions) and its GameCast location rows, in a database file of
// the program's own kind with the tables Stadium and GraphicalLocs.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "records/park_picture.h"

namespace corvane::records {

inline constexpr const char* kParkFileExt = ".prk";
// The last version earlier builds wrote into a park file; a newer one is refused.
inline constexpr std::int32_t kParkFileVersion = 374;

// The lowest and highest distance of fence points 1 to 9 (feet), the
// walls' lowest and highest height and the highest altitude a park has.
inline constexpr std::array<std::int32_t, kParkFencePoints> kLowestDistance = {250, 280, 310, 310, 310, 310, 310, 280, 250};
inline constexpr std::array<std::int32_t, kParkFencePoints> kHighestDistance = {400, 450, 475, 475, 475, 475, 475, 450, 400};
inline constexpr std::int32_t kLowestHeight = 5;
inline constexpr std::int32_t kHighestHeight = 50;
inline constexpr std::int32_t kHighestAltitude = 9999;

// Writes the park into a new file at path (replacing one there only once the
// new one is complete); the reason when it fails, else empty.
std::string exportParkFile(std::int32_t stadiumID, const std::string& path);

// Reads the file into the park: every column of the file's first Stadium row
// but the park's id and backdrop id, and the file's location rows in place
// of the park's, in one transaction. A file that cannot be read, is damaged,
// comes from a newer version or holds values no park can have is refused
// before anything is written: the reason, else empty.
std::string importParkFile(std::int32_t stadiumID, const std::string& path);

}  // namespace corvane::records
