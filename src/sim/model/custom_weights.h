// The association's custom play-outcome weights: nine rows of CustomSettings
// (the switch row "UseCustomSettings" and eight weights from 1 to 100, 50
// neutral), written together and read by the engine settings load.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace corvane::sim {

inline constexpr const char* kUseCustomSettings = "UseCustomSettings";
inline constexpr int kCustomWeightCount = 8;
// In the order the rows are written: the four play results, then the four hits.
inline constexpr std::array<const char*, kCustomWeightCount> kCustomWeightNames = {
    "resultOut", "resultHit", "resultWalk", "resultStrikeout", "hitSingle", "hitDouble", "hitTriple", "hitHomeRun"};
inline constexpr std::int32_t kCustomWeightMin = 1;
inline constexpr std::int32_t kCustomWeightMax = 100;
inline constexpr std::int32_t kCustomWeightNeutral = 50;

using CustomWeights = std::array<std::int32_t, kCustomWeightCount>;

// True while the switch row exists (its value is not looked at).
bool customWeightsInForce();
// The stored weight of that name when it is a whole number from 1 to 100.
std::optional<std::int32_t> storedCustomWeight(const char* name);
// Deletes the nine rows (rows that are not there are no error).
void deleteCustomSettings();
// Replaces the nine rows by the switch row and these weights, in one
// transaction of the open association.
void writeCustomWeights(const CustomWeights& weights);
// What keeps these weights from use with the engine settings loaded: each
// outcome setting they would take out of its range, with the value and the
// range; empty when there is none.
std::string customWeightsRefusal(const CustomWeights& weights);

}  // namespace corvane::sim
