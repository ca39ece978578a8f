/*
 * Answers small questions about positions, bases and runners, and packs a play's result into the
 * bits of one integer. setHitFlags and setFielderFlag OR into the caller's value, so their order
 * does not matter. The header's fielderOfResult reads the fielder bits back.
 */
#include "sim/types/rated_player.h"

#include <array>

#include "platform/base/invariants.h"
#include "records/record_types.h"

namespace corvane::sim {

using corvane::sim::baseRunnerSituation;

namespace {
using namespace corvane::records;

bool isInfield(std::int32_t p) { return p >= pos2B && p <= posSS; }
bool isOutfield(std::int32_t p) { return p >= posLF && p <= posRF; }
}  // namespace

// Not symmetric: a first baseman may fill the outfield, but a centre fielder may not fill first
// base. Filling pitcher matches no branch and gives false, even for a pitcher.
bool isCompatiblePosition(std::int32_t fill, std::int32_t player) {
    if (fill == posC) return player == posC;
    if (fill == pos1B) return player == pos1B || player == posC || player == posLF || player == posRF;
    if (isInfield(fill)) return isInfield(player);
    if (isOutfield(fill)) return isOutfield(player) || player == pos1B;
    return false;
}

std::string getBaseName(std::int32_t base) {
    static constexpr std::array<const char*, 4> kNames = {"First Base", "Second Base", "Third Base", "Home Platee"};
    if (base < 1 || base > 4) return {};
    return kNames[static_cast<std::size_t>(base - 1)];
}

// Kind k sets bit k + 1: from 0, roll2B (3) gives 4096 + 16 = 4112.
void setHitFlags(std::int32_t kindOfHit, std::int32_t& resultBits) {
    // Any other kind would set a bit of the fielders or of the outs.
    CORVANE_ASSERT(kindOfHit >= corvane::sim::roll1B && kindOfHit <= corvane::sim::rollHr,
                   "hit kind " + std::to_string(kindOfHit));
    // OR, not add: a bit set twice must not carry into its neighbour.
    resultBits |= corvane::sim::simResult_Hit | (1 << (kindOfHit + 1));
}

void setFielderFlag(std::int32_t position, std::int32_t& resultBits) {
    CORVANE_ASSERT(position >= posP && position <= posRF, "fielder at position " + std::to_string(position));
    // Position 1 sets bit 14 (simResult_To1), position 9 bit 22 (simResult_To9).
    resultBits |= 1 << (position + 13);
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

// The cast selects the integer overload; without it this would call itself forever.
std::int32_t countRunners(baseRunnerSituation s) { return countRunners(static_cast<std::int32_t>(s)); }

}  // namespace corvane::sim
