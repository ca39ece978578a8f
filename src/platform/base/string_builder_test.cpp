// The string builder's growth rule and its byte-for-byte contents.
#include "platform/base/string_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/base/error.h"

namespace corvane {
namespace {

// Appends until the next append would reach the capacity exactly, then that
// append: each step of the sequence is one growth at equality.
TEST(StringBuilder, GrowsAtEqualityByARisingFactor) {
    // Each growth multiplies by 1 plus the raised factor: 32766 * 1.5 = 49149, * 2 = 98298, * 2.5
    // = 245745, * 3 = 737235.
    CString s;
    s.init(32766);
    const std::vector<std::int32_t> expected = {49149, 98298, 245745, 737235};
    std::string all;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::int32_t before = s.capacity();
        // A different letter in each round, so that bytes lost or moved by a growth show up in the
        // final comparison.
        const std::string fill(static_cast<std::size_t>(before - s.length() - 1), 'a' + static_cast<char>(i));
        s.append(fill);  // leaves one byte free: no growth
        all += fill;
        EXPECT_EQ(s.capacity(), before) << i;
        s.append("x");  // length + 1 == capacity
        all += "x";
        EXPECT_EQ(s.capacity(), expected[i]) << i;
        EXPECT_DOUBLE_EQ(s.growthFactor(), 0.5 * static_cast<double>(i + 1));
        EXPECT_LT(s.length(), s.capacity());
    }
    EXPECT_EQ(s.text(), all);
}

TEST(StringBuilder, OneLargeAppendTakesSeveralPassesOfOneFactor) {
    CString s;
    s.init(32766);
    s.append(std::string(100000, 'z'));
    // 49,149, then 73,724 (73,723.5 to even), then 110,586.
    EXPECT_EQ(s.capacity(), 110586);
    // The three passes together raised the factor by a single step.
    EXPECT_DOUBLE_EQ(s.growthFactor(), 0.5);
    EXPECT_EQ(s.length(), 100000);
}

TEST(StringBuilder, InitAndClearKeepTheFactor) {
    CString s;
    s.init(4);
    s.append("abcd");  // 4 -> 6 (factor 1.5)
    s.append("efgh");  // 8 >= 6 -> 12 (factor 2)
    ASSERT_EQ(s.capacity(), 12);
    s.clear();
    EXPECT_EQ(s.length(), 0);
    EXPECT_EQ(s.capacity(), 12);
    // A new init resets the length and capacity but not the factor, which stands at 1.0 after the
    // two growths above.
    s.init(10);
    // Ten bytes reach the capacity of 10 exactly, so the factor rises to 1.5 and the capacity
    // becomes 10 + 15 = 25.
    s.append(std::string(10, 'q'));  // the third growth multiplies by 2.5
    EXPECT_EQ(s.capacity(), 25);
    EXPECT_EQ(s.text(), std::string(10, 'q'));
}

// Each case builds a text with a few calls and names the exact bytes expected.
TEST(StringBuilder, PiecesAsWritten) {
    struct Case {
        const char* name;
        std::function<void(CString&)> build;
        std::string text;
    } cases[] = {
        {"an empty append is one blank", [](CString& s) { s.append(""); }, " "},
        {"an empty line is the line break alone", [](CString& s) { s.appendLine(""); }, "\r\n"},
        {"lines end in CR LF", [](CString& s) { s.appendLine("<TR>"); s.append("x"); }, "<TR>\r\nx"},
        {"reading the text changes nothing",
         [](CString& s) {
             s.append("ab");
             (void)s.text();
             s.append("cd");
         },
         "abcd"},
        {"bytes are stored as given", [](CString& s) { s.append("\xC3\xA9t\xC3\xA9"); }, "\xC3\xA9t\xC3\xA9"},
    };
    for (const auto& c : cases) {
        CString s;
        // So small a capacity makes every case except the single blank grow while it builds.
        s.init(2);
        c.build(s);
        EXPECT_EQ(s.text(), c.text) << c.name;
        // Read twice, because text() hands out a copy and must leave the builder as it was.
        EXPECT_EQ(s.text(), s.text()) << c.name;
        // The length counts bytes, not characters: the accented case has three characters and a
        // length of 5.
        EXPECT_EQ(s.length(), static_cast<std::int32_t>(c.text.size())) << c.name;
    }
}

// A builder that was never initialised has capacity 0, which put refuses; init refuses 0 itself.
TEST(StringBuilder, RefusesUseWithoutACapacity) {
    CString s;
    EXPECT_THROW(s.append("x"), Error);
    EXPECT_THROW(s.init(0), Error);
}

}  // namespace
}  // namespace corvane
