// Private to the tunable loaders: the steps of the load sequence that live
// in their own files.
#pragma once

#include <string>
#include <vector>

#include "sim/model/engine_tunables.h"
#include "sim/model/settings_reader.h"

namespace corvane::sim::detail {

// A new range table over every element of the tag in the engine settings.
RangeTablePtr newRangeTable(const char* tag);

// Fatigue threshold and reduction (first group: an error keeps the value).
void loadFatigueFirstGroup(EngineTunables& t, FirstGroupReport& report);
// Injury frequencies, then the position recovery, start and appearance costs.
void loadInjuriesAndPositionCosts(EngineTunables& t);
void loadPitcherRecovery(EngineTunables& t);
void loadReliefHook(EngineTunables& t);
void loadFatigueColours(EngineTunables& t);

void loadStealCountAdjust(EngineTunables& t);

// The six year tables; a missing table or season row raises corvane::Error.
void loadYearTables(EngineTunables& t);

}  // namespace corvane::sim::detail
