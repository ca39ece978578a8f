/*
 * Checks the number, money, date, text, file-name and rating helpers, along with the core's parser
 * for leading numbers. The fixture resets the shared settings around each test and pins the money
 * locale, so that the expected money texts hold on any machine. Several tests switch to European
 * numbers partway through; the checks after that point see the changed settings, so the order of
 * statements matters. Many cases sit exactly on a half, because display patterns round halves away
 * from zero and whole-number results round them to even.
 */
#include "records/formatting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/app_context.h"
#include "core/locale_number.h"
#include "platform/base/error.h"
#include "platform/xml/document.h"

namespace {

using corvane::Variant;

class FormattingTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvane::core::resetGlobals();
        // A locale set here keeps moneyLocale from reading the environment.
        corvane::records::setMoneyLocale(corvane::records::MoneyLocale{",", "$", false});
    }
    void TearDown() override {
        // Setting nothing makes the next use read the environment again, so the pinned locale does
        // not outlive the test.
        corvane::records::setMoneyLocale(std::nullopt);
        corvane::core::resetGlobals();
    }
    // Both settings are needed: formatFixed looks at the separator alone, but the innings text in
    // formatStatValue takes it only in European mode.
    static void european() {
        corvane::core::settings().europeanNumberMode = true;
        corvane::core::settings().decimalSeparator = ',';
    }
};

TEST_F(FormattingTest, EarnedRunAverageRoundsHalvesAwayFromZero) {
    // The rows with 0 and -3 outs go through the guard ahead of the division; 5 runs in 10 outs
    // are 45 / 3.333 = 13.50.
    struct Case {
        std::int32_t er, outs;
        const char* text;
    } cases[] = {
        {3, 27, "3.00"}, {0, 27, "0.00"}, {3, 0, "0.00"}, {3, -3, "0.00"}, {5, 10, "13.50"},
        // 25 * 9 / 72 innings = 3.125: a pattern rounds the half up, not to the even 3.12.
        {25, 216, "3.13"},
    };
    for (const auto& c : cases) EXPECT_EQ(corvane::records::formatERA(c.er, c.outs), c.text) << c.er << "/" << c.outs;
    european();
    EXPECT_EQ(corvane::records::formatERA(25, 216), "3,13");
}

TEST_F(FormattingTest, InningsFromOuts) {
    // The digit after the point counts outs: 20 outs are 6 innings and 2 outs, so 6.2, and 602 are
    // 200 innings and 2 outs.
    struct Case {
        std::int32_t outs;
        double innings;
    } cases[] = {{0, 0}, {1, 0.1}, {7, 2.1}, {9, 3}, {20, 6.2}, {602, 200.2}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(corvane::records::outsToInnings(c.outs), c.innings) << c.outs;
    // The European separator changes the text, not the number.
    european();
    EXPECT_DOUBLE_EQ(corvane::records::outsToInnings(7), 2.1);
}

TEST_F(FormattingTest, StatValuesByRecordType) {
    using namespace corvane::core;
    using namespace corvane::records;
    EXPECT_EQ(formatStatValue(rec_Batter_AVG, 0.3124), ".312");
    // 0.3125 is exact in binary and therefore a true half, which goes up to .313 and not to the
    // even .312.
    EXPECT_EQ(formatStatValue(rec_Batter_SLG, 0.3125), ".313");
    // Only an integer part of 0 is dropped; the 1 stays.
    EXPECT_EQ(formatStatValue(rec_Batter_OPS, 1.0124), "1.012");
    // A text value is converted to a number first and gets its three decimals like any other.
    EXPECT_EQ(formatStatValue(rec_Batter_OBP, Variant("0.4")), ".400");
    EXPECT_EQ(formatStatValue(rec_Pitcher_OutsPitched, 602), "200.2");
    EXPECT_EQ(formatStatValue(rec_Pitcher_ERA, 3.456), "3.456");  // the stored text, unformatted
    EXPECT_EQ(formatStatValue(rec_Batter_HR, 61), "61");
    european();
    EXPECT_EQ(formatStatValue(rec_Pitcher_OutsPitched, 602), "200,2");
    EXPECT_EQ(formatStatValue(rec_Batter_AVG, 0.3124), ",312");
}

TEST_F(FormattingTest, MoneyUsesTheLocaleAndTheCurrencySetting) {
    using corvane::records::formatMoney;
    // The currency setting is still off, so the fixture's "$" must not show.
    EXPECT_EQ(formatMoney(1234567.4), "1,234,567");
    // Halves go away from zero: 2.5 shows as 3, where rounding to even would give 2.
    EXPECT_EQ(formatMoney(2.5), "3");
    EXPECT_EQ(formatMoney(-1500), "-1,500");
    EXPECT_EQ(formatMoney(999), "999");
    corvane::core::settings().formatCurrency = true;
    EXPECT_EQ(formatMoney(1234567), "$1,234,567");
    EXPECT_EQ(formatMoney(-1500), "-$1,500");
    // A symbol after the amount is set off by a space; one before it is not.
    corvane::records::setMoneyLocale(corvane::records::MoneyLocale{".", "EUR", true});
    EXPECT_EQ(formatMoney(1234567), "1.234.567 EUR");
    // A locale without a currency symbol shows the plain number.
    corvane::records::setMoneyLocale(corvane::records::MoneyLocale{",", "", false});
    EXPECT_EQ(formatMoney(1234), "1,234");
    // A Null amount raises an error instead of showing as 0 or as an empty text.
    EXPECT_THROW(formatMoney(corvane::Null), corvane::Error);
}

TEST_F(FormattingTest, MoneySettingsComeFromTheEngineSettings) {
    auto& G = corvane::core::settings();
    auto doc = std::make_shared<corvane::xml::Document>();
    ASSERT_TRUE(doc->loadString("<SIM><FRANCHISE_POINT_MULT formatCurrency=\"True\" desc=\"dollars\">1000.5"
                                "</FRANCHISE_POINT_MULT><PLAYER_SALARY_MAX>20</PLAYER_SALARY_MAX></SIM>"));
    G.engineSettings = doc;
    corvane::records::loadMoneyFormatSettings();
    EXPECT_DOUBLE_EQ(G.pointsMultiplier, 1000.5);
    EXPECT_TRUE(G.formatCurrency);
    EXPECT_EQ(G.moneyUnitWord, "dollars");
    // The document's maximum times the multiplier: 20 * 1000.5 = 20010.
    EXPECT_DOUBLE_EQ(G.maxSalary, 20010);

    // While the new-association options are open their multiplier stays.
    G.newAssociationOptionsOpen = true;
    // The document still says 1000.5, so a 3 after the call shows that the node was passed over.
    // The salary maximum is worked out again all the same: 3 * 20 = 60.
    G.pointsMultiplier = 3;
    corvane::records::loadMoneyFormatSettings();
    EXPECT_DOUBLE_EQ(G.pointsMultiplier, 3);
    EXPECT_DOUBLE_EQ(G.maxSalary, 60);

    // Missing nodes and attributes: multiplier 0, no currency, "points".
    G.newAssociationOptionsOpen = false;
    // The settings hold this same document object, so loading new text into it changes what the
    // next call reads.
    ASSERT_TRUE(doc->loadString("<SIM/>"));
    corvane::records::loadMoneyFormatSettings();
    EXPECT_DOUBLE_EQ(G.pointsMultiplier, 0);
    EXPECT_FALSE(G.formatCurrency);
    EXPECT_EQ(G.moneyUnitWord, "points");

    // The European settings file writes its amounts with a decimal comma.
    european();
    ASSERT_TRUE(doc->loadString("<SIM><FRANCHISE_POINT_MULT>2,5</FRANCHISE_POINT_MULT>"
                                "<PLAYER_SALARY_MAX>4</PLAYER_SALARY_MAX></SIM>"));
    corvane::records::loadMoneyFormatSettings();
    // "2,5" has to be read as 2.5, and 2.5 * 4 = 10.
    EXPECT_DOUBLE_EQ(G.maxSalary, 10);
}

TEST_F(FormattingTest, DatesAsTexts) {
    EXPECT_EQ(corvane::records::toSqlDateLiteral({2006, 4, 7}), "#04/07/2006#");
    EXPECT_EQ(corvane::records::toSqlDateLiteral({1901, 12, 31}), "#12/31/1901#");
    // The C locale's short date with the whole year.
    const char* saved = std::getenv("LC_ALL");
    // Copied at once, because the setenv below may invalidate the pointer from getenv.
    const std::string previous = saved ? saved : "";
    // LC_ALL outranks LC_TIME and LANG. It is also part of the key of the remembered date pattern,
    // so the change takes effect even if a pattern was read earlier on this thread.
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(corvane::records::formatShortDate({2006, 4, 7}), "04/07/2006");
    // A variable that was not set is removed again rather than left empty, so later tests find the
    // environment as it was.
    if (saved) setenv("LC_ALL", previous.c_str(), 1);
    else unsetenv("LC_ALL");
}

TEST_F(FormattingTest, TruncatedTextsCountCharacters) {
    using corvane::records::truncateText;
    EXPECT_EQ(truncateText("abcdefghijklmno"), "abcdefghijklmno");  // 15
    EXPECT_EQ(truncateText("abcdefghijklmnop"), "abcdefghijkl...");  // 16
    EXPECT_EQ(truncateText(""), "");
    // Accented letters are one character each, never cut in half.
    EXPECT_EQ(truncateText("Ñúñez Ortíz Gómez"), "Ñúñez Ortíz ...");
    // This text has 15 characters but 20 bytes in UTF-8; counting bytes would have shortened it.
    EXPECT_EQ(truncateText("Ñúñez Ortíz Góm"), "Ñúñez Ortíz Góm");
}

TEST_F(FormattingTest, FileNames) {
    using corvane::records::getFileBaseName;
    EXPECT_EQ(getFileBaseName("\\kva\\My League.kva"), "My League");
    EXPECT_EQ(getFileBaseName("/home/u/kva/My League.kva"), "My League");
    // Only the last extension is cut off.
    EXPECT_EQ(getFileBaseName("League.v2.kva"), "League.v2");
    EXPECT_EQ(getFileBaseName("/kva/NoExtension"), "NoExtension");

    // splitFileName changes its argument, so each case checks both the returned name and what is
    // left of the path.
    std::string path = "C:\\a\\b.txt";
    EXPECT_EQ(corvane::records::splitFileName(path), "b.txt");
    EXPECT_EQ(path, "C:\\a\\");
    path = "/home/u/kva/x.kva";
    EXPECT_EQ(corvane::records::splitFileName(path), "x.kva");
    EXPECT_EQ(path, "/home/u/kva/");
    path = "alone.txt";
    EXPECT_EQ(corvane::records::splitFileName(path), "");
    EXPECT_EQ(path, "alone.txt");
}

TEST_F(FormattingTest, ClampsAndRatios) {
    using namespace corvane::core;
    using namespace corvane::records;
    EXPECT_EQ(clampLong(0, 1, 100), 1);
    EXPECT_EQ(clampLong(101, 1, 100), 100);
    EXPECT_EQ(clampLong(50, 1, 100), 50);
    EXPECT_EQ(clampLong(5, 10, 1), 1);  // the maximum is tested first
    EXPECT_DOUBLE_EQ(clampDouble(-0.5, 0, 1), 0);
    EXPECT_DOUBLE_EQ(clampDouble(5, 10, 1), 1);

    // 6 / 10 just reaches the ratio, which is enough, and the order of the two numbers makes no
    // difference.
    EXPECT_TRUE(isWithinRatio(0.6, 6, 10));
    EXPECT_TRUE(isWithinRatio(0.6, 10, 6));
    EXPECT_FALSE(isWithinRatio(0.6, 5, 10));
    EXPECT_TRUE(isWithinRatio(0.6, 0, 0));
    // The smaller number is 0, so the quotient is 0 and stays below the ratio.
    EXPECT_FALSE(isWithinRatio(0.51, 0, 10));

    EXPECT_EQ(applyStatAdjustment(100, 0.5, 1.2), 60);
    EXPECT_EQ(applyStatAdjustment(100, -0.25, 0.8), 210);  // (100 + 75) * 1.2
    EXPECT_EQ(applyStatAdjustment(5, 0.5, 1), 2);           // 2.5 to the even 2
    EXPECT_EQ(applyStatAdjustment(7, 0.5, 1), 4);           // 3.5 to the even 4
}

TEST_F(FormattingTest, RatingsScales) {
    using namespace corvane::core;
    using namespace corvane::records;
    // Apart from the 1-100 scale, which keeps the rating, and the 1-50 scale, which halves it, 5
    // is added before dividing: 46 on the 1-5 scale is 51 / 20 = 2.55, shown as 3. The last row
    // has a number that is no scale and expects 0.
    struct Case {
        std::int32_t scale;
        // A double, so that a fractional rating can be given: 2.5 becomes the even 2 before the
        // limits apply.
        double rating;
        std::int32_t shown;
    } cases[] = {
        {scale_1to5, 5, 1},    // 0.5 rounds to 0, clamped to 1
        {scale_1to5, 45, 2},   // 2.5 to the even 2
        {scale_1to5, 46, 3},   {scale_1to5, 100, 5},
        {scale_1to50, 1, 1},   // 0.5 rounds to 0, clamped
        {scale_1to50, 3, 2},   // 1.5 to 2
        {scale_1to50, 100, 50},
        {scale_1to8, 50, 4},   // 4.4
        {scale_1to8, 100, 8},  // 8.4 clamped
        {scale_1to10, 45, 5},  {scale_1to10, 100, 10},
        {scale_1to20, 50, 11}, {scale_1to20, 100, 20},
        {scale_1to100, 2.5, 2}, {scale_1to100, 150, 100}, {scale_1to100, -4, 1},
        {9, 50, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toRatingsScale(c.rating, c.scale), c.shown) << "scale " << c.scale << " rating " << c.rating;
    }
}

TEST_F(FormattingTest, LeadingNumbers) {
    using corvane::core::leadingNumber;
    EXPECT_DOUBLE_EQ(leadingNumber(".5"), 0.5);
    EXPECT_DOUBLE_EQ(leadingNumber("-2.0"), -2);
    EXPECT_DOUBLE_EQ(leadingNumber("1.5"), 1.5);
    EXPECT_DOUBLE_EQ(leadingNumber("12abc"), 12);
    // Leading blanks are skipped, an exponent counts, and what follows the number is ignored.
    EXPECT_DOUBLE_EQ(leadingNumber("  3e2x"), 300);
    // An "e" without digits after it is not an exponent, so the number ends at 4.
    EXPECT_DOUBLE_EQ(leadingNumber("4e"), 4);
    // Text that does not start with a number reads as 0, as do a lone minus and the empty text.
    EXPECT_DOUBLE_EQ(leadingNumber("abc"), 0);
    EXPECT_DOUBLE_EQ(leadingNumber("-"), 0);
    EXPECT_DOUBLE_EQ(leadingNumber(""), 0);
}

}  // namespace
