// Dice texts such as "2d10+10" or "3d6-2": parsed into their parts and rolled
// on the shared roller.
#pragma once

#include <cstdint>
#include <string_view>

namespace modDice {

struct ParsedDice {
    std::int32_t count = 0;
    std::int32_t sides = 0;
    std::int32_t bonus = 0;  // negative for a subtracted constant
    // From "/min=" and "/max=" clauses; 0 when absent. Applied only by the
    // callers that parse texts themselves.
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    bool operator==(const ParsedDice&) const = default;
};

// Creates the roller's own simulator and the second shared one.
void createDiceSimulators();

// Letters in any case; an empty text gives zeros. A part that is not a whole
// number raises corvane::Error naming the text.
ParsedDice parseDice(std::string_view text);

// Rolls the text (a leading "-" negates the result); an empty text rolls 0.
// Clauses are never applied here.
std::int32_t rollDice(std::string_view text);

}  // namespace modDice
