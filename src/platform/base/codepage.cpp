/*
 * Converts text between UTF-8 and code page 1252. Encoding reads one character at a time with
 * decodeUtf8 and finds its byte through byteFor; decoding maps each byte to a code point and
 * writes it with appendUtf8. Both directions share one table for the bytes 0x80 to 0x9F, read by
 * index one way and searched the other way, so they cannot disagree. Input that cannot be
 * converted is replaced, never reported.
 */
#include "platform/base/codepage.h"

#include <array>
#include <cstdint>
#include "platform/base/invariants.h"

namespace corvane {

namespace {

constexpr std::uint8_t kReplacement = '?';
constexpr std::uint32_t kHighBlockStart = 0x80;
constexpr std::uint32_t kHighBlockEnd = 0xA0;  // from here bytes equal their code points

// Code points of the bytes 0x80 to 0x9F.
constexpr std::array<std::uint16_t, 32> kHighBlock = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// Finds the byte by searching the table backwards: U+20AC sits at index 0 and gives 0x80, U+2014
// at index 23 gives 0x97. U+0085 lies below kHighBlockEnd and is not in the table, so it becomes
// '?', as does U+0100.
std::uint8_t byteFor(std::uint32_t cp) {
    if (cp < kHighBlockStart || (cp >= kHighBlockEnd && cp <= 0xFF)) return static_cast<std::uint8_t>(cp);
    for (std::size_t i = 0; i < kHighBlock.size(); ++i) {
        if (kHighBlock[i] == cp) return static_cast<std::uint8_t>(kHighBlockStart + i);
    }
    return kReplacement;
}

// Decodes one UTF-8 character at text[i]; returns its length, 0 when malformed.
std::size_t decodeUtf8(std::string_view text, std::size_t i, std::uint32_t& cp) {
    auto b = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    CORVANE_ASSERT(i < text.size(), "a character at byte " + std::to_string(i) + " of " + std::to_string(text.size()));
    std::uint8_t lead = b(i);
    std::size_t len;
    // The smallest code point that really needs len bytes; anything below it was written in more
    // bytes than necessary.
    std::uint32_t min;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        len = 2, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        len = 3, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        len = 4, cp = lead & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A character cut off by the end of the text is malformed; the check also keeps the loop from
    // reading past the end.
    if (i + len > text.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC starts with 0x02, grows to 0x82 and ends
        // as 0x20AC.
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // Refuses overlong forms (C0 AF would decode to 0x2F), values above the Unicode range and
    // surrogates.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

}  // namespace

Bytes utf8ToCp1252(std::string_view text) {
    Bytes out;
    // Enough for any input: each step consumes at least one byte and writes exactly one.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t cp = 0;
        std::size_t len = decodeUtf8(text, i, cp);
        if (len == 0) {
            out.push_back(kReplacement);
            // Skips only the offending byte, so a good character right after it survives: E2 41
            // becomes "?A".
            ++i;
        } else {
            out.push_back(byteFor(cp));
            i += len;
        }
    }
    return out;
}

std::string cp1252ToUtf8(const Bytes& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::uint8_t byte : bytes) {
        bool high = byte >= kHighBlockStart && byte < kHighBlockEnd;
        appendUtf8(out, high ? kHighBlock[byte - kHighBlockStart] : byte);
    }
    return out;
}

void appendUtf8(std::string& out, std::uint32_t cp) {
    CORVANE_ASSERT(cp <= 0x10FFFF, "code point " + std::to_string(cp));
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // U+00E9 becomes C3 A9: the upper bits 3 go into the lead byte, the lower six bits 0x29
        // into the continuation byte.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace corvane
