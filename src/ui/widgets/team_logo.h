// A club's logo as the pages address it.
#pragma once

#include <cstdint>
#include <string>

namespace corvane::ui {

// The logo a page shows for the team: its stored picture, or one the
// program draws from the team's initials (a file under the home folder's
// html/images, as the page addresses it).
std::string teamLogoUrl(std::int32_t teamID);

}  // namespace corvane::ui
