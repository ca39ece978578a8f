// The pitches of a plate appearance: written after its outcome is decided,
// so that the sequence ends on a count that fits the outcome.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/simulator.h"
#include "sim/model/count_tables.h"
#include "sim/model/fixed_point.h"
#include "sim/model/play_outcome_sim.h"
#include "sim/types/game_types.h"

namespace corvane::sim {

namespace {

using corvane::core::CSimulator;

constexpr std::int32_t kMaxBalls = 4;
constexpr std::int32_t kMaxStrikes = 3;
// A foul counts as a strike only below two strikes.
constexpr std::int32_t kFoulStrikeLimit = 2;

// Count weights when the pitcher works around the batter, by count code.
constexpr std::array<double, kCountCount + 1> kPitchAroundFactors = {
    0, 0.85, 0.75, 0.65, 1.02, 1, 0.95, 1.06, 3.06, 5, 7.18, 8.2, 9.2,
};

// Two-strike counts end with extra fouls this often (percent), 1 to 10 of them.
constexpr std::int32_t kExtraFoulsPercent = 25;
constexpr std::int32_t kMaxExtraFouls = 10;
// A strikeout gets 1 to 4 more fouls with two strikes this often (percent).
constexpr std::int32_t kStrikeoutFoulsPercent = 25;
constexpr std::int32_t kMaxStrikeoutFouls = 4;
// With a runner going, a 0-0 ball in play is kept only from this roll of 1..100.
constexpr std::int32_t kStealFirstPitchFrom = 85;

// Pitch letters by what they count; any other character counts nothing.
enum PitchKind : std::uint8_t { kBallPitch = 1, kStrikePitch = 2, kFoulPitch = 4 };
constexpr std::array<std::uint8_t, 256> kPitchKinds = [] {
    std::array<std::uint8_t, 256> kinds{};
    for (unsigned char c : {'B', 'W', 'P'}) kinds[c] = kBallPitch;
    for (unsigned char c : {'S', 'L', '2', '3'}) kinds[c] = kStrikePitch;
    kinds[static_cast<unsigned char>('F')] = kFoulPitch;
    return kinds;
}();
std::uint8_t kindOf(char c) { return kPitchKinds[static_cast<unsigned char>(c)]; }

bool isBall(char c) { return kindOf(c) == kBallPitch; }
bool isCountedStrike(char c) { return kindOf(c) == kStrikePitch; }
// The letters the trims treat as strikes.
bool isStrikeLetter(char c) { return c == 'S' || c == 'L' || c == 'F'; }

// Strikes after one more pitch, as the count reads them.
std::int32_t strikesAfter(char c, std::int32_t strikes) {
    if (isCountedStrike(c) || (c == 'F' && strikes < kFoulStrikeLimit)) return strikes + 1;
    return strikes;
}

bool twoStrikeCount(std::int32_t c) {
    return c == count_0and2 || c == count_1and2 || c == count_2and2 || c == count_3and2;
}
bool threeBallCount(std::int32_t c) { return c >= count_3and0; }

bool countAllowed(std::int32_t c, bool avoidTwoStrikes, bool avoidThreeBalls) {
    if (avoidTwoStrikes && avoidThreeBalls) {
        return c == count_0and0 || c == count_0and1 || c == count_1and0 || c == count_1and1 || c == count_2and0 ||
               c == count_2and1;
    }
    if (avoidTwoStrikes) return !twoStrikeCount(c);
    if (avoidThreeBalls) return !threeBallCount(c);
    return true;
}

// The pitches of a count that has no path lottery.
std::optional<std::string_view> directPrefix(std::int32_t c) {
    switch (c) {
        case count_0and0: return "";
        case count_0and1: return "S";
        case count_0and2: return "SS";
        case count_1and0: return "B";
        case count_2and0: return "BB";
        case count_3and0: return "BBB";
        default: return std::nullopt;
    }
}

// Drops, from the end, the pitches of one kind that would take the count
// past `limit`; every other pitch after the last one kept stays.
template <typename IsKind, typename CountAfter>
std::string trimPast(const std::string& text, std::int32_t limit, IsKind isKind, CountAfter countAfter) {
    // Count up to and including each position once.
    std::string kept;
    std::int32_t n = 0;
    std::int32_t lastWithin = -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        n = countAfter(text[i], n);
        if (isKind(text[i]) && n <= limit) lastWithin = static_cast<std::int32_t>(i);
    }
    if (lastWithin < 0) return text;
    std::string out = text.substr(0, static_cast<std::size_t>(lastWithin) + 1);
    for (std::size_t i = static_cast<std::size_t>(lastWithin) + 1; i < text.size(); ++i) {
        if (!isKind(text[i])) out += text[i];
    }
    return out;
}

// The text up to and including the pitch that makes `target`; npos when
// the count never gets there.
template <typename CountAfter>
std::size_t positionReaching(const std::string& text, std::int32_t target, CountAfter countAfter) {
    std::int32_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        n = countAfter(text[i], n);
        if (n >= target) return i;
    }
    return std::string::npos;
}

std::int32_t ballsAfter(char c, std::int32_t balls) { return isBall(c) ? balls + 1 : balls; }

}  // namespace

std::string CPlayOutcomeSim::buildPitchSequence(const std::int32_t& outcome, const tyAtBatOrders& orders,
                                                bool avoidTwoStrikes, bool avoidThreeBalls, std::int32_t stealCode) {
    // Strikeouts and walks are whole sequences.
    if (outcome == rollK) return drawStrikeoutSequence();
    if (outcome == rollBB) return drawWalkSequence();

    // The counts a ball in play of this outcome ends on.
    const CountTables& tables = sim::countTables();
    auto& slot = tables.inPlayCountLotteries.at(static_cast<std::size_t>(outcome)).at(orders.PitchAround ? 1 : 0);
    if (!slot) {
        auto fresh = std::make_shared<CSimulator>();
        fresh->setMode(CSimulator::kWeightedItems);
        for (std::int32_t c = count_0and0; c <= count_3and2; ++c) {
            const double chance = tables.countChance(outcome, c);
            if (chance > 0) fresh->addWeightedItem(orders.PitchAround ? chance * kPitchAroundFactors[c] : chance, c);
        }
        slot = std::move(fresh);
    }
    CSimulator& counts = *slot;

    // Draw until the flags and a running steal accept the count.
    std::int32_t count = 0;
    for (;;) {
        count = counts.drawLong(*random_);
        if (!countAllowed(count, avoidTwoStrikes, avoidThreeBalls)) continue;
        if (stealCode != 0 && count == count_0and0 && roll(1, 100) < kStealFirstPitchFrom) continue;
        break;
    }

    // The pitches that lead to it.
    balls_ = (count - 1) / 3;
    strikes_ = (count - 1) % 3;
    // Made with its text: an assignment to an empty string took a general
    // replace for the few letters of every ball in play.
    const std::optional<std::string_view> direct = directPrefix(count);
    std::string text(direct ? *direct : tables.drawCountPrefix(count));

    // Fouls with two strikes.
    if (twoStrikeCount(count) && roll(1, 100) <= kExtraFoulsPercent) addFouls(text);
    return text;
}

std::string CPlayOutcomeSim::drawStrikeoutSequence() {
    std::string text(sim::countTables().drawStrikeout());
    if (roll(1, 100) <= kStrikeoutFoulsPercent) {
        const std::size_t last = text.rfind('F');
        // Fouls after one with two strikes keep the count where it is.
        if (last != std::string::npos && last >= 1) {
            bool strikeBefore = false;
            for (std::size_t i = 0; i < last; ++i) strikeBefore = strikeBefore || isStrikeLetter(text[i]);
            if (strikeBefore) text.insert(last + 1, static_cast<std::size_t>(roll(1, kMaxStrikeoutFouls)), 'F');
        }
    }
    return text;
}

std::string CPlayOutcomeSim::drawWalkSequence() { return std::string(sim::countTables().drawWalk()); }

void CPlayOutcomeSim::addFouls(std::string& text) {
    text.append(static_cast<std::size_t>(roll(1, kMaxExtraFouls)), 'F');
}

bool CPlayOutcomeSim::hasStrike(const std::string& text) {
    for (char c : text) {
        if (isStrikeLetter(c)) return true;
    }
    return false;
}

std::string CPlayOutcomeSim::trimToThirdStrike(const std::string& text) {
    const std::size_t at = positionReaching(text, kMaxStrikes, strikesAfter);
    return at == std::string::npos ? text : text.substr(0, at + 1);
}

std::string CPlayOutcomeSim::trimExtraStrikes(const std::string& text) {
    return trimPast(text, kMaxStrikes - 1, isStrikeLetter, strikesAfter);
}

std::string CPlayOutcomeSim::trimToFourthBall(const std::string& text) {
    const std::size_t at = positionReaching(text, kMaxBalls, ballsAfter);
    if (at != std::string::npos) return text.substr(0, at + 1);
    bool anyBall = false;
    for (char c : text) anyBall = anyBall || isBall(c);
    return anyBall ? text : text + "BBBB";
}

std::string CPlayOutcomeSim::trimExtraBalls(const std::string& text) {
    return trimPast(text, kMaxBalls - 1, isBall, ballsAfter);
}

}  // namespace corvane::sim

namespace corvane::sim {

std::int32_t parsePitchCount(const std::string& text, bool store, std::int32_t& balls, std::int32_t& strikes,
                             std::int32_t& strikePitches) {
    using namespace corvane::sim;
    // Balls in the low half and pitches that count as strikes in the high
    // half of one sum; the counted strike (bit 0) and the foul (bit 1) apart,
    // as a foul counts only below two strikes.
    static constexpr auto kTallies = [] {
        std::array<std::uint64_t, 256> tallies{};
        for (std::size_t c = 0; c < tallies.size(); ++c) {
            const std::uint8_t kind = kPitchKinds[c];
            tallies[c] =
                (kind == kBallPitch ? 1U : 0U) | std::uint64_t{kind == kStrikePitch || kind == kFoulPitch} << 32;
        }
        return tallies;
    }();
    static constexpr auto kStrikeBits = [] {
        std::array<std::uint8_t, 256> bits{};
        for (std::size_t c = 0; c < bits.size(); ++c) {
            bits[c] = static_cast<std::uint8_t>((kPitchKinds[c] == kStrikePitch ? 1 : 0) |
                                                (kPitchKinds[c] == kFoulPitch ? 2 : 0));
        }
        return bits;
    }();
    std::uint64_t tally = 0;
    std::int32_t s = 0;
    // Without branches: the engine and the model read a count for nearly
    // every plate appearance, and the letters do not predict.
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        tally += kTallies[u];
        const std::int32_t bits = kStrikeBits[u];
        s += (bits & 1) | ((bits >> 1) & static_cast<std::int32_t>(s < kFoulStrikeLimit));
    }
    const auto b = static_cast<std::int32_t>(static_cast<std::uint32_t>(tally));
    strikePitches += static_cast<std::int32_t>(tally >> 32);
    if (store) {
        balls = b;
        strikes = s;
    }
    if (b > kMaxBalls || s > kMaxStrikes) return 0;
    // A finished walk reads as three balls, a finished strikeout as two strikes.
    return corvane::sim::countNumber(b < kMaxBalls ? b : kMaxBalls - 1, s < kMaxStrikes ? s : kMaxStrikes - 1);
}

bool isThreeAndNothing(const std::string& text) {
    using namespace corvane::sim;
    // A count of 3-0 has no strike and no foul: most texts show one within a
    // pitch or two, and the model asks for every plate appearance.
    std::int32_t b = 0;
    for (char c : text) {
        const std::uint8_t kind = kindOf(c);
        if (kind == kStrikePitch || kind == kFoulPitch) return false;
        b += kind == kBallPitch;
    }
    // A finished walk reads as 3-0; more balls read as no count.
    return b == kMaxBalls - 1 || b == kMaxBalls;
}

std::int32_t getStrikes(const std::string& text) {
    std::int32_t balls = 0;
    std::int32_t strikes = 0;
    std::int32_t pitches = 0;
    parsePitchCount(text, true, balls, strikes, pitches);
    return strikes;
}

}  // namespace corvane::sim
