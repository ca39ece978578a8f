// What the user does to his club's money and roster on its pages through the
// ledger: points the owner adds, a man called up from the minors.
#pragma once

#include <cstdint>

namespace corvane::money {

// The owner adds `amount` to the club's franchise points.
void addFranchisePoints(std::int32_t teamID, double amount);
// The man called up to the majors, written whole: a pitcher joins the
// bullpen behind its last reliever.
void promoteFromMinors(std::int32_t teamID, std::int32_t playerID);

}  // namespace corvane::money
