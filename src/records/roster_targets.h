// How many pitchers and position players an organisation roster aims at,
// from the era's roster shape and the association's roster size. Both are
// fixed-point currency values (four decimals); callers convert them.
#pragma once

namespace modGlobals {

// (the era's position players per 25-man roster / 14, to four decimals) x
// (the roster size x 0.58, to a whole number): 31.0706 for a roster of 50
// from 1941 on.
double getTargetPositionPlayers();
// The roster size less the position players' target.
double getMaxPitchersDrafted();

}  // namespace modGlobals
