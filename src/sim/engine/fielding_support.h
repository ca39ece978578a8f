// Small helpers shared by the fielding plays (balls in play, ground balls,
// fly balls and tag-ups). Private to the engine's sources.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/random2.h"
#include "platform/base/rounding.h"
#include "platform/base/text.h"
#include "records/html_escape.h"
#include "sim/types/player_state.h"

namespace corvane::sim::fielding {

// Delay of every status line of these plays.
inline constexpr std::int32_t kStatusDelay = 500;
// Engine chances are per mille.
inline constexpr std::int32_t kChanceScale = 1000;

inline std::int32_t roll(std::int32_t lowest, std::int32_t highest) {
    return core::randomSource().randomInt(lowest, highest);
}
inline std::int32_t rollChance() { return roll(1, kChanceScale); }

// Letter case is ignored; the text is not copied.
inline bool hasLetter(std::string_view text, char letter) {
    const char wanted = corvane::upperAsciiChar(letter);
    for (const char c : text) {
        if (corvane::upperAsciiChar(c) == wanted) return true;
    }
    return false;
}

// The pieces of the text between the separators (one piece for a text without any).
inline std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    // Room for every piece at once: a play's codes are split on every ball in play.
    pieces.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), separator)) + 1);
    std::string::size_type start = 0;
    while (true) {
        const auto at = text.find(separator, start);
        pieces.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return pieces;
        start = at + 1;
    }
}

inline std::string plainName(const CPlayerState* p) { return p ? p->getText(psd_name) : std::string(); }
// The plain name as it goes into a host's HTML text.
inline std::string escapedName(const CPlayerState* p) { return records::escapeHtml(plainName(p)); }
inline std::string linkName(const CPlayerState* p) { return p ? p->getText(psd_LinkablePlayerName) : std::string(); }

}  // namespace corvane::sim::fielding
