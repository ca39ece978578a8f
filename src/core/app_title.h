// The application's title, as messages and the captions of message boxes
// name it.
#pragma once

#include <string>

namespace modUI {

inline std::string appTitle() { return "Corvane"; }

}  // namespace modUI
