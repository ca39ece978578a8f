#include "platform/base/text.h"

namespace corvane {

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAsciiChar(a[i]) != lowerAsciiChar(b[i])) return false;
    return true;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && equalsNoCase(s.substr(0, prefix.size()), prefix);
}

std::string lowerAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = lowerAsciiChar(c);
    return r;
}

std::string upperAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = upperAsciiChar(c);
    return r;
}

}  // namespace corvane
