/*
 * Decides which fielder may cover a position, names bases, packs a play's hit kind and fielder
 * into result bits, and turns base occupancy into a situation and that into a runner count. The
 * functions keep no state; the two flag setters work on the caller's integer. countRunners reads
 * the values getBaseRunnerSituation returns, so a new situation has to be added to both.
 */
#include "sim/model/rated_player.h"

#include <array>

namespace modSim {

using corvane::sim::baseRunnerSituation;

namespace {
constexpr std::int32_t kCatcher = 2;
constexpr std::int32_t kFirstBase = 3;
constexpr std::int32_t kSecondBase = 4;
constexpr std::int32_t kShortstop = 6;
constexpr std::int32_t kLeftField = 7;
constexpr std::int32_t kRightField = 9;

bool isInfield(std::int32_t p) { return p >= kSecondBase && p <= kShortstop; }
bool isOutfield(std::int32_t p) { return p >= kLeftField && p <= kRightField; }
}  // namespace

// The rule is one-way: player 2 may fill 3, but 3 may not fill 2. A fill outside 2 to 9 gives
// false, even 1 by 1.
bool isCompatiblePosition(std::int32_t fill, std::int32_t player) {
    if (fill == kCatcher) return player == kCatcher;
    // Left and right field are named singly, so 8 is refused here although 3 may fill 8.
    if (fill == kFirstBase) return player == kFirstBase || player == kCatcher || player == kLeftField || player == kRightField;
    if (isInfield(fill)) return isInfield(player);
    if (isOutfield(fill)) return isOutfield(player) || player == kFirstBase;
    return false;
}

std::string getBaseName(std::int32_t base) {
    static constexpr std::array<const char*, 4> kNames = {"First Base", "Second Base", "Third Base", "Home Platee"};
    if (base < 1 || base > 4) return {};
    return kNames[static_cast<std::size_t>(base - 1)];
}

void setHitFlags(std::int32_t kindOfHit, std::int32_t& resultBits) {
    resultBits += corvane::sim::simResult_Hit + (1 << (kindOfHit + 1));
}

// Position 1 maps to bit 14 and position 8 to bit 21 (2097152).
void setFielderFlag(std::int32_t position, std::int32_t& resultBits) { resultBits += 1 << (position + 13); }

baseRunnerSituation getBaseRunnerSituation(bool first, bool second, bool third) {
    if (first && second && third) return baseRunnerSituation::sit_Bases_Loaded;
    if (first && second) return baseRunnerSituation::sit_Runner_1st_and_2nd;
    if (first && third) return baseRunnerSituation::sit_Runner_1st_and_3rd;
    // The cases with first base and another have returned by now, so this means first alone;
    // placed higher it would hide them.
    if (first) return baseRunnerSituation::sit_Runner_1st;
    if (second && third) return baseRunnerSituation::sit_Runner_2nd_and_3rd;
    if (second) return baseRunnerSituation::sit_Runner_2nd;
    if (third) return baseRunnerSituation::sit_Runner_3rd;
    return baseRunnerSituation::sit_Empty;
}

std::int32_t countRunners(std::int32_t s) {
    switch (static_cast<baseRunnerSituation>(s)) {
        case baseRunnerSituation::sit_Runner_1st:
        case baseRunnerSituation::sit_Runner_2nd:
        case baseRunnerSituation::sit_Runner_3rd: return 1;
        case baseRunnerSituation::sit_Runner_1st_and_2nd:
        case baseRunnerSituation::sit_Runner_1st_and_3rd:
        case baseRunnerSituation::sit_Runner_2nd_and_3rd: return 2;
        case baseRunnerSituation::sit_Bases_Loaded: return 3;
        default: return 0;
    }
}

std::int32_t countRunners(baseRunnerSituation s) { return countRunners(static_cast<std::int32_t>(s)); }

}  // namespace modSim
