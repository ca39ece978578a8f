// ASCII letter-case helpers: names, keys and SQL words compare ignoring the
// case of A-Z only (no locale), as the program's files expect.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

inline char lowerAsciiChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
inline char upperAsciiChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool equalsNoCase(std::string_view a, std::string_view b);
bool startsWithNoCase(std::string_view s, std::string_view prefix);
std::string lowerAscii(std::string_view s);
std::string upperAscii(std::string_view s);

}  // namespace corvane
