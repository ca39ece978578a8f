// Rating lines and the small helpers that the match engine, the outcome
// model and the computer manager share.
#pragma once

#include <bit>
#include <cstdint>
#include <string>

namespace corvane::sim {

enum class PlayerTypes : std::int32_t { typBatter = 1, typPitcher = 2 };

// Batting side for a batter line, throwing hand for a pitcher line.
enum class handedNess : std::int32_t { handLeft = 1, handRight = 2 };

enum class baseRunnerSituation : std::int32_t {
    sit_Empty = 1,
    sit_Runner_1st = 2,
    sit_Runner_1st_and_2nd = 3,
    sit_Runner_1st_and_3rd = 4,
    sit_Runner_2nd = 5,
    sit_Runner_2nd_and_3rd = 6,
    sit_Runner_3rd = 7,
    sit_Bases_Loaded = 8,
};

// Outcomes of a plate appearance; rollWP and rollLast are never drawn.
enum ABRolls : std::int32_t {
    rollHit = 1, roll1B = 2, roll2B = 3, roll3B = 4, rollHr = 5,
    rollOutInPlay = 6, rollK = 7, rollBB = 8, rollWP = 9, rollLast = 10,
};

// Result bits of a plate appearance used by the helpers below.
inline constexpr std::int32_t simResult_Hit = 4096;
inline constexpr std::int32_t simResult_To1 = 1 << 14;
inline constexpr std::int32_t simResult_To9 = 1 << 22;

// What one player does in 600 plate appearances against one kind of
// opponent: counts of singles, doubles, triples, home runs, walks, strikeouts.
class CRatedPlayer {
public:
    std::int32_t PA = 0;
    std::int32_t Hits = 0;  // singles only
    std::int32_t Doubles = 0;
    std::int32_t Triples = 0;
    std::int32_t HR = 0;
    std::int32_t BB = 0;
    std::int32_t K = 0;
    std::int32_t PlayerKey = 0;

    PlayerTypes PlayerType = PlayerTypes::typBatter;
    handedNess Hand = handedNess::handRight;
};

}  // namespace corvane::sim

namespace corvane::sim {

// Whether a player of the position may fill the position (both 1 to 9).
bool isCompatiblePosition(std::int32_t positionToFill, std::int32_t playerPosition);

// "First Base" .. "Home Platee" for bases 1 to 4; empty otherwise.
std::string getBaseName(std::int32_t base);

// Adds the hit bit and the bit of the kind (roll1B .. rollHr).
void setHitFlags(std::int32_t kindOfHit, std::int32_t& resultBits);

// Adds the bit of the fielder at the position (1 to 9).
void setFielderFlag(std::int32_t position, std::int32_t& resultBits);

// The situation of the occupied bases. Inline, as the managers ask at
// every plate appearance.
inline corvane::sim::baseRunnerSituation getBaseRunnerSituation(bool first, bool second, bool third) {
    using corvane::sim::baseRunnerSituation;
    if (first && second && third) return baseRunnerSituation::sit_Bases_Loaded;
    if (first && second) return baseRunnerSituation::sit_Runner_1st_and_2nd;
    if (first && third) return baseRunnerSituation::sit_Runner_1st_and_3rd;
    if (first) return baseRunnerSituation::sit_Runner_1st;
    if (second && third) return baseRunnerSituation::sit_Runner_2nd_and_3rd;
    if (second) return baseRunnerSituation::sit_Runner_2nd;
    if (third) return baseRunnerSituation::sit_Runner_3rd;
    return baseRunnerSituation::sit_Empty;
}

// The fielder (1 to 9) of the result's fielder bits, the lowest set one; 0
// for none. The nine bits lie in a row from simResult_To1: found without a
// loop, and inline, as every ball in play asks.
inline std::int32_t fielderOfResult(std::int32_t resultBits) {
    using namespace corvane::sim;
    static_assert(simResult_To9 == simResult_To1 << 8);
    const std::uint32_t fielders =
        (static_cast<std::uint32_t>(resultBits) / static_cast<std::uint32_t>(simResult_To1)) & 0x1FFU;
    return fielders == 0 ? 0 : std::countr_zero(fielders) + 1;
}

// Runners on base in the situation, 0 to 3.
std::int32_t countRunners(corvane::sim::baseRunnerSituation situation);
std::int32_t countRunners(std::int32_t situation);

}  // namespace corvane::sim
