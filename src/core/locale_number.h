// Numbers in the settings files are written with the locale's decimal
// separator (a comma in European number mode).
#pragma once

#include <optional>
#include <string_view>

namespace corvane::core {

// The text as a number read with the program's decimal separator; nothing
// when it is not a number.
std::optional<double> parseLocaleNumber(std::string_view text);

// The value of the text's leading number (blanks skipped, sign, digits,
// point, exponent): ".5" is 0.5, "12abc" 12, and a text without one 0.
double leadingNumber(std::string_view text);

}  // namespace corvane::core
