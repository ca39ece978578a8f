// The live game page's texts that depend only on their inputs: where a base
// hit went, the strategy bar and its hot keys, the inning summary line and
// the pacing delay of the speed option.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/types/game_types.h"
#include "sim/types/manager_orders.h"

namespace corvane::ui::livegame {

// The phrase of a base hit's location code ("in the hole on the right
// side."), empty when the code has none. lHit: 1 single, 2 double, 3
// triple; playHitType: the HitTypes value of the last ball in play (2 a
// single, whose phrase loses the word "shallow").
std::string describeHitLocation(std::int32_t lHit, const std::string& sLocationCode, std::int32_t playHitType);

// One item of a strategy bar: its key letter and element id (upper case).
struct HotKey {
    char key = 0;
    std::string id;
};

// A bar's markup and the hot keys it registered, in bar order. The lineup
// item is left out when no lineup card can be opened.
struct StrategyBar {
    std::string html;
    std::vector<HotKey> keys;
};

// Runner on base 1..3 of the situation.
bool onBase(const corvane::sim::tyGameState& s, int base);

StrategyBar buildOffenseStrategyMenu(const corvane::sim::tyGameState& s, bool withLineupCard);
StrategyBar buildDefenseStrategyMenu(const corvane::sim::tyGameState& s, const corvane::sim::tyManagerOrders& orders,
                                     bool withLineupCard);

// Applies one key letter (any case) to the orders; true when the defensive
// bar is to be redrawn (the alignment keys P, I, G and O).
bool applyStrategyKey(char key, corvane::sim::tyManagerOrders& orders);
// The alignment keys keep the prompt waiting.
bool isAlignmentKey(char key);

// "Inning Summary: ..." of a half-inning.
std::string inningSummaryLine(std::int32_t runs, std::int32_t hits, std::int32_t errors, std::int32_t leftOn);

// Milliseconds of the speed option: 2500, 2000, 1500, 1000, 1 for the five
// presets, the custom value for 5; an unknown index reads as "Normal".
std::int32_t pitchDelayFor(std::int32_t pbpSpeed, std::int32_t pbpSpeedCustom);

// The half-innings the auto-complete list offers after the current one:
// n for the top of inning n, -n for the bottom, each up to the bottom of
// the ninth ("End of game", -99, comes first and is not listed here).
std::vector<std::int32_t> autoPlayTargets(std::int32_t inning, bool topHalf);

}  // namespace corvane::ui::livegame
