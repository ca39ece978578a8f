// JSON string literals for the patch messages.
#pragma once

#include <string>
#include <string_view>

namespace corvane::dom {

// Appends text as a quoted JSON string. Control characters, quotes and the
// backslash are escaped, as are U+2028/U+2029 (line ends to JavaScript) and
// "</" (so that a message can never close a script element); invalid UTF-8
// becomes U+FFFD, so that the browser's parser always accepts the message.
void appendJsonString(std::string& out, std::string_view text);

std::string jsonString(std::string_view text);

}  // namespace corvane::dom
