// The secrets of one run and the checks that use them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::web {

// Hex text of `bytes` bytes from the kernel's random source (getrandom).
std::string randomHex(std::size_t bytes);

// Compares in a time that depends only on the lengths.
bool constantTimeEquals(std::string_view a, std::string_view b);

// The value of the named cookie in a Cookie request header.
std::optional<std::string_view> cookieValue(std::string_view cookieHeader, std::string_view name);

}  // namespace corvane::web
