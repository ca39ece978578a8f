// The workload played on both builds and what they wrote compared.
#pragma once

#include <cstdint>
#include <string>

namespace corvane::sqlitework {

// Plays `steps` steps of seed `seed` on this build and on the stock one (a
// process of its own) in two new files in `dir`, and compares their logs,
// their rows, their bytes and each library's integrity_check of both.
// Returns "" when all agree, else what differs first.
std::string differ(const std::string& dir, std::uint64_t seed, int steps);

}  // namespace corvane::sqlitework
