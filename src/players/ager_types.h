// The stat codes of the yearly ageing pass: outcome ratings and a pitcher's
// stamina (ageStats), and the physical ratings and potential (ageSubjStats).
#pragma once

#include <cstdint>

namespace corvane::players {

enum ageStats : std::int32_t {
    age1B = 1,
    age2B = 2,
    age3B = 3,
    agehR = 4,
    ageBB = 5,
    ageK = 6,
    agePitches = 7,
};

enum ageSubjStats : std::int32_t {
    age_SPEED = 0,
    age_RANGE = 1,
    age_HANDS = 2,
    age_ARM = 3,
    age_DURABILITY = 4,
    age_POTENTIAL = 5,
};

// What an ageing step does with the improvement chance of a fictional player
// (see CPlayerAger::phaseCode).
enum agePhases : std::int32_t {
    phaseNeutral = 0,      // off the optimal level, from peak to decline
    phasePastDecline = 1,  // off the optimal level, past the decline age
    phaseEarlyOff = 2,     // off the optimal level, before the peak
    phaseOptimalLate = 3,  // at the optimal level, at or past the peak
    phaseOptimalEarly = 4, // at the optimal level, before the peak
};

}  // namespace corvane::players
