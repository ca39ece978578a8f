// Hands the front office's valuation, roster assigner and player cutter to
// the subsystems below that call them through hooks: the rosters, the
// end-of-day pass and the season start.
#pragma once

namespace corvane::frontoffice {

void installFrontOfficeHooks();

}  // namespace corvane::frontoffice
