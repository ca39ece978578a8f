// The World settings the records read, in one place (private to the records
// library).
#pragma once

#include <cstdint>

namespace corvane::records::world {

std::int32_t currentYear();
std::int32_t state();
std::int32_t numTeams();
bool multiPlayer();
// The organisation roster size; 50 when the association has no World row.
std::int32_t rosterSize();

}  // namespace corvane::records::world
