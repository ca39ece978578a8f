// The application's title, in messages and as the caption of windows.
#pragma once

#include <string>

namespace modUI {

inline std::string appTitle() { return "Corvane"; }

}  // namespace modUI
