// ASCII letter-case helpers: names, keys and SQL words compare ignoring the
// case of A-Z only (no locale), as the program's files expect; and text made
// safe to write to a terminal.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

inline char lowerAsciiChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
inline char upperAsciiChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
// The first place of c in the text (npos when none), by a plain loop: for
// codes of a few letters, which a library search takes longer to set up for.
inline std::size_t findChar(std::string_view text, char c) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == c) return i;
    }
    return std::string_view::npos;
}

bool equalsNoCase(std::string_view a, std::string_view b);
bool startsWithNoCase(std::string_view s, std::string_view prefix);
std::string lowerAscii(std::string_view s);
std::string upperAscii(std::string_view s);
// The text without the blanks, tabs and line breaks around it.
std::string trimWhitespace(std::string_view s);
// The byte offset where the UTF-8 character after the first n begins (the
// text's size when it has n or fewer); `count` receives its character count.
std::size_t utf8Offset(std::string_view s, std::size_t n, std::size_t& count);
// The first n characters of a UTF-8 text, never a character cut in two.
inline std::string firstCharacters(std::string_view s, std::size_t n) {
    std::size_t count = 0;
    return std::string(s.substr(0, utf8Offset(s, n, count)));
}
// The first character of a UTF-8 text, all its bytes ("" for "").
inline std::string firstCharacter(std::string_view s) { return firstCharacters(s, 1); }

// The text as it may be written to a terminal, whatever file it came from:
// valid UTF-8, line breaks and tabs stay; control characters (C0, DEL, C1)
// and bytes that are not UTF-8 are shown as "\xNN".
std::string terminalSafe(std::string_view s);

// The numbers as one JSON array ("[1,2,3]"): a list that a statement takes
// as one parameter and reads with json_each.
std::string jsonNumberList(const std::vector<std::int64_t>& numbers);

// A hash of std::string keys that also takes a std::string_view: with
// std::equal_to<> a map keyed by text is searched without a copy of the key.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace corvane
