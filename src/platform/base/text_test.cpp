#include "platform/base/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

TEST(TerminalSafe, KeepsTextAndLineBreaksAndShowsEverythingElseAsEscapes) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"plain text, line 2\n\tindented", "plain text, line 2\n\tindented"},
        {"Zürich \xe2\x80\x94 \xf0\x9f\x98\x80", "Zürich \xe2\x80\x94 \xf0\x9f\x98\x80"},
        // Escape sequences that would set the title or clear the screen.
        {"a\x1b]0;owned\x07" "b\x1b[2J", "a\\x1b]0;owned\\x07b\\x1b[2J"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"cr\rdel\x7f", "cr\\x0ddel\\x7f"},
        // Bytes that are no UTF-8: stray, truncated, overlong, surrogate.
        {"\xff\xfe", "\\xff\\xfe"},
        {"cut \xe2\x80", "cut \\xe2\\x80"},
        {"\xc0\xaf", "\\xc0\\xaf"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
        // C1 controls (the one-byte CSI among them).
        {"\xc2\x9b" "2J", "\\xc2\\x9b2J"},
    };
    for (const auto& c : cases) EXPECT_EQ(corvane::terminalSafe(c.in), c.out) << c.out;
}

TEST(JsonNumberList, WritesEachNumberOnceBetweenCommas) {
    const std::pair<std::vector<std::int64_t>, std::string> cases[] = {
        {{}, "[]"},
        {{7}, "[7]"},
        {{-12, 0, 3, 3}, "[-12,0,3,3]"},
        {{INT64_MIN, INT64_MAX}, "[-9223372036854775808,9223372036854775807]"},
    };
    for (const auto& [numbers, text] : cases) EXPECT_EQ(corvane::jsonNumberList(numbers), text);
}

// A text cut to a number of characters keeps every character whole.
TEST(FirstCharacters, CutsBetweenCharactersNeverInsideOne) {
    const struct {
        std::string text;
        std::size_t n;
        std::string kept;
    } cases[] = {
        {"", 3, ""},
        {"abc", 5, "abc"},
        {"abc", 2, "ab"},
        {"\xC3\xA9\xC3\xA9\xC3\xA9", 2, "\xC3\xA9\xC3\xA9"},         // é: two bytes each
        {"a\xE2\x82\xAC" "b", 2, "a\xE2\x82\xAC"},                    // €: three bytes
        {"\xF0\x9F\x8F\x86x", 1, "\xF0\x9F\x8F\x86"},                 // a trophy: four bytes
        {"x\xF0\x9F\x8F\x86", 1, "x"},
    };
    for (const auto& c : cases) EXPECT_EQ(corvane::firstCharacters(c.text, c.n), c.kept) << c.text << " " << c.n;
    EXPECT_EQ(corvane::firstCharacter("\xC3\x85str\xC3\xB6m"), "\xC3\x85");
    EXPECT_EQ(corvane::firstCharacters(std::string(300, 'x') , 255).size(), 255u);
}
