// Dice texts such as "2d10+10" or "3d6-2": parsed into their parts and rolled
// on the shared roller.
#pragma once

#include <cstdint>
#include <string_view>

namespace corvane::core {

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

// A plain dice text fixed in the code ("2d5+7", "1d10-2"), parsed when
// compiled: the managers roll a few of them for nearly every plate
// appearance, and finding the text's parts cost more than the roll. Any
// other text does not compile.
consteval ParsedDice fixedDice(std::string_view text) {
    std::size_t at = 0;
    const auto number = [&]() {
        if (at >= text.size() || text[at] < '0' || text[at] > '9') throw "a dice part is not a whole number";
        std::int32_t n = 0;
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) n = n * 10 + (text[at] - '0');
        return n;
    };
    ParsedDice d;
    d.count = number();
    if (at >= text.size() || (text[at] != 'd' && text[at] != 'D')) throw "no \"d\"";
    ++at;
    d.sides = number();
    if (at < text.size()) {
        const char sign = text[at++];
        if (sign != '+' && sign != '-') throw "not a plain dice text";
        d.bonus = sign == '+' ? number() : -number();
    }
    if (at != text.size()) throw "not a plain dice text";
    return d;
}

// Rolls the parts as rollDice rolls their text (clauses not applied).
std::int32_t rollDice(const ParsedDice& dice);

}  // namespace corvane::core
