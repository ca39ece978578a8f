#include "core/dice.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>

#include "core/app_context.h"
#include "core/simulator.h"
#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "platform/base/text.h"

namespace corvane::core {
namespace {

using corvane::core::CSimulator;

[[noreturn]] void malformed(std::string_view text, std::string_view why) {
    throw corvane::Error(corvane::err::kTypeMismatch,
                         "Invalid dice text \"" + std::string(text) + "\": " + std::string(why));
}


bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The digits right after `clause` (0 when there are none), and the clause
// with its digits cut out of `s`.
std::int32_t takeClause(std::string& s, std::string_view clause, std::string_view original) {
    const size_t at = s.find(clause);
    if (at == std::string::npos) return 0;
    size_t end = at + clause.size();
    while (end < s.size() && isDigit(s[end])) ++end;
    std::int32_t v = 0;
    const char* first = s.data() + at + clause.size();
    if (first != s.data() + end) {
        if (std::from_chars(first, s.data() + end, v).ec != std::errc()) malformed(original, "clause out of range");
    }
    s.erase(at, end - at);
    return v;
}

// A whole number with optional spaces around it and an optional sign.
std::int32_t wholeNumber(std::string_view part, std::string_view original, std::string_view what) {
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    if (!part.empty() && part.front() == '+') part.remove_prefix(1);
    std::int32_t v = 0;
    auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    if (part.empty() || ec != std::errc() || ptr != part.data() + part.size()) {
        malformed(original, std::string(what) + " \"" + std::string(part) + "\" is not a whole number");
    }
    return v;
}

constexpr std::size_t kMaxParsedTexts = 256;

CSimulator& roller() {
    auto& g = corvane::core::simulation();
    if (!g.diceRoller) createDiceSimulators();
    return *g.diceRoller;
}

// The managers roll a few texts of the settings at every plate appearance:
// each is parsed once (a text that does not parse is not kept). A parse
// depends on the text alone, so one memo serves every context.
const ParsedDice& parsedOnce(std::string_view text) {
    static std::unordered_map<std::string, ParsedDice, corvane::TextHash, std::equal_to<>> parsed;
    if (auto it = parsed.find(text); it != parsed.end()) return it->second;
    ParsedDice d = parseDice(text);
    if (parsed.size() >= kMaxParsedTexts) parsed.clear();
    return parsed.emplace(std::string(text), d).first->second;
}

// A short text with its length, packed into two words that compare at once.
struct ShortText {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    bool operator==(const ShortText&) const = default;
};
constexpr std::size_t kShortTextLength = 15;

ShortText packed(std::string_view text) {
    CORVANE_ASSERT(text.size() <= kShortTextLength, "a dice text of " + std::to_string(text.size()) + " characters packed");
    std::array<char, 16> bytes{};
    std::memcpy(bytes.data(), text.data(), text.size());
    bytes[kShortTextLength] = static_cast<char>(text.size());
    ShortText key;
    std::memcpy(&key.low, bytes.data(), sizeof key.low);
    std::memcpy(&key.high, bytes.data() + sizeof key.low, sizeof key.high);
    return key;
}

// The parts of a text, from a small table of short texts in front of the
// parsed ones: a roll costs a few instructions of look-up instead of hashing
// and comparing the text in the map.
const ParsedDice& parsedQuickly(std::string_view text) {
    if (text.size() > kShortTextLength) return parsedOnce(text);
    struct Slot {
        ShortText key;
        bool filled = false;
        ParsedDice dice;
    };
    // A memo of the parse, as parsedOnce's: one serves every context.
    static std::array<Slot, 64> slots;
    const ShortText key = packed(text);
    constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ULL;
    Slot& slot = slots[static_cast<std::size_t>(((key.low ^ key.high) * kMix) >> 58)];
    if (slot.filled && slot.key == key) return slot.dice;
    const ParsedDice& dice = parsedOnce(text);
    slot = Slot{key, true, dice};
    return slot.dice;
}

}  // namespace

void createDiceSimulators() {
    auto& g = corvane::core::simulation();
    g.diceRoller = std::make_shared<CSimulator>();
    g.sharedSimulator = std::make_shared<CSimulator>();
}

ParsedDice parseDice(std::string_view text) {
    ParsedDice d;
    if (text.empty()) return d;
    std::string s = corvane::upperAscii(text);
    // The clauses may stand anywhere: cut them out before the other parts are
    // converted.
    d.maximum = takeClause(s, "/MAX=", text);
    d.minimum = takeClause(s, "/MIN=", text);

    const size_t dPos = s.find('D');
    if (dPos == std::string::npos) malformed(text, "no \"d\"");
    d.count = wholeNumber(std::string_view(s).substr(0, dPos), text, "count");

    const std::string_view rest = std::string_view(s).substr(dPos + 1);
    const size_t plus = rest.find('+');
    const size_t minus = rest.find('-');
    if (plus != std::string_view::npos) {
        d.sides = wholeNumber(rest.substr(0, plus), text, "sides");
        d.bonus = wholeNumber(rest.substr(plus + 1), text, "bonus");
    } else if (minus != std::string_view::npos) {
        d.sides = wholeNumber(rest.substr(0, minus), text, "sides");
        d.bonus = -wholeNumber(rest.substr(minus + 1), text, "bonus");
    } else {
        d.sides = wholeNumber(rest, text, "sides");
    }
    return d;
}

std::int32_t rollDice(const ParsedDice& dice) { return roller().rollEqualDice(dice.count, dice.sides, dice.bonus); }

std::int32_t rollDice(std::string_view text) {
    if (text.empty()) return 0;
    std::int32_t sign = 1;
    if (text.front() == '-') {
        text.remove_prefix(1);
        sign = -1;
    }
    const ParsedDice& d = parsedQuickly(text);
    return roller().rollEqualDice(d.count, d.sides, d.bonus) * sign;
}

}  // namespace corvane::core
