// The play-by-play store: one compressed log per game in table `PlayByPlay`.
// Logs are kept as code-page 1252 bytes, one byte per character, compressed
// at level 9; `RealSize` is the number of bytes before compression.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace corvane::core {

// Stores the log of a played game through the persistent `PlayByPlay`
// recordset; nothing is stored in fast simulation mode.
void storeGameLog(std::int32_t gameID, const std::string& text);

// The log stored for the game (the first row with its id), or nothing.
std::optional<std::string> readGameLog(std::int32_t gameID);

}  // namespace corvane::core
