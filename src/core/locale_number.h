// Numbers in the settings files are written with the locale's decimal
// separator (a comma in European number mode).
#pragma once

#include <optional>
#include <string_view>

namespace modGlobals {

// The text as a number read with the program's decimal separator; nothing
// when it is not a number.
std::optional<double> parseLocaleNumber(std::string_view text);

}  // namespace modGlobals
