// The application's title, as messages and the captions of message boxes
// name it.
#pragma once

#include <string>

namespace corvane::core {

inline std::string appTitle() { return "Corvane"; }

}  // namespace corvane::core
