/*
 * Compares, converts, trims and measures texts byte by byte, without a locale. terminalSafe relies
 * on printableSequence to decide, at each position, whether a whole character may pass or one byte
 * must be escaped. The functions keep no state between calls.
 */
#include "platform/base/text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace corvane {

bool equalsNoCase(std::string_view a, std::string_view b) {
    // Folding A-Z never changes a length, so texts of different sizes cannot match.
    if (a.size() != b.size()) return false;
    // Most calls compare a name with its own spelling: one block compare.
    if (a == b) return true;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAsciiChar(a[i]) != lowerAsciiChar(b[i])) return false;
    return true;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    // The size test comes first, so the part compared is always as long as the prefix.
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

namespace {

void appendEscaped(std::string& out, unsigned char c) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at s[i] that is no control
// character; 0 when there is none.
std::size_t printableSequence(std::string_view s, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = at(i);
    // A line feed and a tab pass, but a carriage return does not: it could move the cursor back
    // over text already shown.
    if (c < 0x80) return (c >= 0x20 && c != 0x7f) || c == '\n' || c == '\t' ? 1 : 0;
    std::size_t n = 0;
    std::uint32_t cp = 0;
    // C0 and C1 are left out because they could only begin overlong forms; with C2 as the lowest
    // lead byte, two-byte sequences need no check for them below.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if (!isContinuation(at(i + k))) return 0;
        cp = (cp << 6) | (at(i + k) & 0x3F);
    }
    // E0 80 AF, for example, decodes to 0x2F, which fits in one byte.
    const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    const bool c1Control = cp >= 0x80 && cp <= 0x9F;
    if (overlong || surrogate || c1Control || cp > 0x10FFFF) return 0;
    return n;
}

}  // namespace

std::string terminalSafe(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        if (const std::size_t n = printableSequence(s, i)) {
            out.append(s.substr(i, n));
            i += n;
        } else {
            // Escapes one byte and tries again at the next, so the two bytes of a C1 control come
            // out as two escapes: C2 9B gives \xc2\x9b.
            appendEscaped(out, static_cast<unsigned char>(s[i]));
            ++i;
        }
    }
    return out;
}

std::string jsonNumberList(const std::vector<std::int64_t>& numbers) {
    std::string list;
    // Eight bytes a number is only a starting size; longer numbers make the string grow.
    list.reserve(2 + numbers.size() * 8);
    list += '[';
    // The longest value, INT64_MIN, takes 20 characters, so to_chars always has room.
    char digits[24];
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) list += ',';
        list.append(digits, std::to_chars(digits, digits + sizeof digits, numbers[i]).ptr);
    }
    list += ']';
    return list;
}

std::string trimWhitespace(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    // A text of nothing but whitespace gives an empty result, and the subtraction below never sees
    // npos.
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(first, last - first + 1));
}

// Counts the bytes that are not continuation bytes. In "a€b" characters begin at 0, 1 and 4, so n
// = 2 gives offset 4. The loop runs on after finding the offset because count must cover the whole
// text.
std::size_t utf8Offset(std::string_view s, std::size_t n, std::size_t& count) {
    count = 0;
    std::size_t off = s.size();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (count == n) off = std::min(off, i);
            ++count;
        }
    }
    return off;
}

}  // namespace corvane
