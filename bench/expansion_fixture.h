// A league of 18 clubs, drafted and a season behind it, grown by two clubs
// through the expansion dialog's own commands (one club in a region of its
// own): the association waits at the expansion draft. Made by the headless
// program in this process, in the given home folder, and closed.
#pragma once

#include <cstdint>
#include <string>

namespace corvane::bench {

inline constexpr std::int32_t kExpansionFixtureClubs = 18;

// False (with a failure of the running test) when it could not be made.
bool buildLeagueAtTheExpansionDraft(const std::string& app, const std::string& home, std::int32_t year,
                                    std::int32_t seed, std::int32_t games);

}  // namespace corvane::bench
