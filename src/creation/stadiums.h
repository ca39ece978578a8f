// A new team's ball park: the playing dimensions of a template park of the
// reference database, the team's nickname as its name, and the picture and
// picture positions of the association's park 1.
#pragma once

#include <cstdint>
#include <string>

namespace corvane::creation {

// Adds the park and its picture points to the open association and returns
// its StadiumID. Modern templates serve associations from 1927 on and those
// of fictional players, classic ones the earlier years. With the debug_1
// option it adds nothing and returns the reference park 1's id.
std::int32_t createStadium(const std::string& nickname);

}  // namespace corvane::creation
