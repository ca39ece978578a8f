// A player's roster situation as display text.
#pragma once

#include <cstdint>
#include <string>

namespace corvane::records {

// The player's role in his organisation as plain text: the long form for
// the player window, the short form for the lineup card; empty when none.
std::string buildRosterStatusText(std::int32_t playerID, bool shortForm);

}  // namespace corvane::records
