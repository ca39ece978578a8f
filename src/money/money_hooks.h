// Hands the ledger, the contract offer and the money rules to the
// subsystems below that wait for them through hooks: the rosters, the
// end-of-day pass and the rest days, the injury pass, the season start and
// the records' money state of a team; and makes the ledger a global object
// that follows the open association.
#pragma once

namespace corvane::money {

void installMoneyHooks();

}  // namespace corvane::money
