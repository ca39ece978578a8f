/*
 * Checks the code texts at three depths. Plain tests call the table lookups with codes inside and
 * just outside their ranges. ConditionTest works on the global settings, which it resets around
 * each test, and compares the fixed bands, the loaded range table and the default colours.
 * CodeTextsDbTest adds the fixture database and a fake injury object, for the functions that read
 * player rows or build injury sentences.
 */
#include "records/code_texts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/assoc_cache.h"
#include "core/app_context.h"
#include "core/range_table.h"
#include "platform/xml/document.h"
#include "records/tests/records_fixture.h"
#include "records/text_codes.h"
#include "records/tests/text_test_support.h"
#include "records/view_targets.h"

namespace {

using namespace corvane::records;

// A round trip through both position tables: the padded "P " has to parse back to 1, which fails
// if the tables differ in order or the blanks are not trimmed.
TEST(CodeTextsTest, PositionsParseBackToTheirCodes) {
    const char* abbrevs[] = {"", "P ", "C ", "1B", "2B", "3B", "SS", "LF", "CF", "RF", "DH"};
    for (int code = 1; code <= 10; ++code) {
        EXPECT_EQ(getPositionAbbrev(code, false, 0), abbrevs[code]) << code;
        EXPECT_EQ(getPositionAbbrev(code, false, 0).size(), 2u) << code;
        EXPECT_EQ(parsePositionAbbrev(getPositionAbbrev(code, false, 0)), code) << code;
    }
    EXPECT_EQ(getPositionAbbrev(0, false, 0), "");
    EXPECT_EQ(getPositionAbbrev(11, false, 0), "");
    // The class flag is set although no database is open here: the call must return before it
    // reaches the Player recordset.
    EXPECT_EQ(getPositionAbbrev(-1, true, 0), "");
    EXPECT_EQ(parsePositionAbbrev("  cf "), 8);
    EXPECT_EQ(parsePositionAbbrev("dh"), 10);
    EXPECT_EQ(parsePositionAbbrev("p"), 1);
    EXPECT_EQ(parsePositionAbbrev(""), 0);
    // "SP" is a pitcher role and not a position, so it has no code.
    EXPECT_EQ(parsePositionAbbrev("SP"), 0);
    // Blanks are trimmed at the ends only; one in the middle spoils the match.
    EXPECT_EQ(parsePositionAbbrev("1 B"), 0);
    EXPECT_EQ(getPositionNeedIndex(1), 10);
    EXPECT_EQ(getPositionNeedIndex(2), 2);
    EXPECT_EQ(getPositionNeedIndex(9), 9);
    // Code 10 is the designated hitter, who must not be given the pitcher's slot 10.
    EXPECT_EQ(getPositionNeedIndex(10), 0);
    EXPECT_EQ(getPositionNeedIndex(0), 0);
}

TEST(CodeTextsTest, HandsRolesWindAndStrategies) {
    // The last two rows hold codes that stand for no hand, where the letters differ: empty for
    // batting and "S" for throwing.
    struct Hand {
        int code;
        const char *hand, *throws;
    } hands[] = {{1, "L", "L"}, {2, "R", "R"}, {5, "S", "S"}, {0, "", "S"}, {3, "", "S"}};
    for (const auto& h : hands) {
        EXPECT_EQ(getHandLetter(h.code), h.hand) << h.code;
        EXPECT_EQ(getBatsLetter(h.code), h.hand) << h.code;
        EXPECT_EQ(getThrowsLetter(h.code), h.throws) << h.code;
    }
    EXPECT_EQ(getPitcherRoleAbbrev(1), "SP");
    EXPECT_EQ(getPitcherRoleAbbrev(2), "RP");
    EXPECT_EQ(getPitcherRoleAbbrev(3), "RP");
    EXPECT_EQ(getPitcherRoleAbbrev(0), "");
    EXPECT_EQ(getPitcherRoleText(1, false), "Starter");
    EXPECT_EQ(getPitcherRoleText(2, false), "Spot Starter / Middle Relief");
    EXPECT_EQ(getPitcherRoleText(3, false), "Closer");
    EXPECT_EQ(getPitcherRoleText(1, true), "(SP)");
    EXPECT_EQ(getPitcherRoleText(2, true), "(RP)");
    EXPECT_EQ(getPitcherRoleText(3, true), "(CL)");
    EXPECT_EQ(getPitcherRoleText(4, true), "");
    EXPECT_EQ(getWindDirectionText(1), " In From LF");
    EXPECT_EQ(getWindDirectionText(6), " Out to RF");
    EXPECT_EQ(getWindDirectionText(7), "Swirling");
    EXPECT_EQ(getWindDirectionText(8), "Calm");
    // The first code past the end of the table.
    EXPECT_EQ(getWindDirectionText(9), "");
    EXPECT_EQ(getGMStrategyText(1), "Not actively looking for deals.");
    EXPECT_EQ(getGMStrategyText(5), "Looking to improve in any way possible for the pennant drive.");
    EXPECT_EQ(getGMStrategyText(6), "Looking to dump salary.");
    EXPECT_EQ(getGMStrategyText(0), "");
}

TEST(CodeTextsTest, CategoriesStructuresRanksAndOrder) {
    EXPECT_EQ(getStatCategoryName(rec_Batter_HR), "Home Run");
    EXPECT_EQ(getStatCategoryName(rec_Pitcher_K), "Strikeouts");
    // Batter and pitcher categories share these texts, so the checks show that both codes are
    // named, not which entry was used.
    EXPECT_EQ(getStatCategoryName(rec_Batter_K), "Strikeouts");
    EXPECT_EQ(getStatCategoryName(rec_Pitcher_BB), "Walks");
    EXPECT_EQ(getStatCategoryName(rec_Batter_BB), "Walks");
    EXPECT_EQ(getStatCategoryName(rec_Pitcher_OutsPitched), "Innings Pitched");
    EXPECT_EQ(getStatCategoryName(rec_HittingStreak), "Hitting Streak");
    EXPECT_EQ(getStatCategoryName(27), "");

    int named = 0;
    // Counts the codes that have a name. Since the search stops at the first match, a code entered
    // twice in the table would hide a row and bring the count below 26.
    for (int code = 0; code <= 40; ++code) named += getLeagueStructureName(code).empty() ? 0 : 1;
    EXPECT_EQ(named, 26);
    EXPECT_EQ(getLeagueStructureName(9), "2 Leagues, 30 Teams, 6 Divisions (Like MLB)");
    EXPECT_EQ(getLeagueStructureName(28), "2 Leagues, 18 Teams, 1 10 Team Division, 1 8 Team Division");
    EXPECT_EQ(getLeagueStructureName(8), "");

    EXPECT_EQ(getDepthRankText(12), "#12");
    EXPECT_EQ(getDepthRankText(1), "#1");
    EXPECT_EQ(getDepthRankText(99), "#99");
    EXPECT_EQ(getDepthRankText(100), "");
    EXPECT_EQ(getDepthRankText(0), "");
    EXPECT_EQ(getDepthRankText(-3), "");
    // The blanks at both ends stand for places 0 and 10, just outside the order.
    const char* order[] = {"", "Leadoff", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th", "9th", ""};
    for (int i = 0; i <= 10; ++i) EXPECT_EQ(getBattingOrderText(i), order[i]) << i;
}

// The settings are global to the process, so they are cleared on both sides: no earlier test's
// colours leak in, and none of these leak out.
class ConditionTest : public ::testing::Test {
protected:
    void SetUp() override { corvane::core::resetGlobals(); }
    void TearDown() override { corvane::core::resetGlobals(); }
};

TEST_F(ConditionTest, LevelsByBandsAndByTheFatigueTable) {
    // Conditions come in pairs around a bound, such as 10 and 11 for levels 1 and 2. In the last
    // two rows the injury decides: 50 would be level 5 and -5 level 0, but both give 8.
    struct Case {
        int condition, severity, level;
    } bands[] = {{0, 0, 1},  {10, 0, 1}, {11, 0, 2}, {20, 0, 2}, {30, 0, 3}, {31, 0, 4}, {45, 0, 4},
                 {46, 0, 5}, {55, 0, 5}, {56, 0, 6}, {65, 0, 6}, {66, 0, 7}, {100, 0, 7}, {-1, 0, 0},
                 {50, 1, 8}, {-5, 30, 8}};
    for (const auto& c : bands) EXPECT_EQ(getConditionLevel(c.condition, c.severity, false), c.level) << c.condition;

    auto doc = std::make_shared<corvane::xml::Document>();
    // Two of the eight colours are given, so the others must fall back to defaults. The third
    // range holds a text that is no number, for the throwing case below.
    ASSERT_TRUE(doc->loadString("<SIM><FATIGUE_COLORING pc_OK=\"yellow\" pc_Injured=\"red\"/>"
                                "<PITCHER_FATIGUE_DESC RangeMin=\"0\" RangeMax=\"49\">2</PITCHER_FATIGUE_DESC>"
                                "<PITCHER_FATIGUE_DESC RangeMin=\"50\" RangeMax=\"100\">6</PITCHER_FATIGUE_DESC>"
                                "<PITCHER_FATIGUE_DESC RangeMin=\"101\" RangeMax=\"110\">x</PITCHER_FATIGUE_DESC>"
                                "</SIM>"));
    // Has to be set before loadConditionTables, which reads the colours and ranges from this
    // document.
    corvane::core::settings().engineSettings = doc;
    loadConditionTables();
    // The fixed bands would give 3 for 30, so a 2 proves that the loaded table was used.
    EXPECT_EQ(getConditionLevel(30, 0, true), 2);
    EXPECT_EQ(getConditionLevel(75, 0, true), 6);
    EXPECT_EQ(getConditionLevel(200, 0, true), 0);  // no range holds it
    // The table alone gives 6 for 75, as shown above; the severity overrides it.
    EXPECT_EQ(getConditionLevel(75, 3, true), 8);
    EXPECT_THROW(getConditionLevel(105, 0, true), corvane::Error);  // not a number

    std::string colour;
    EXPECT_EQ(getConditionText(5, 0, colour, false), "Fair");
    EXPECT_EQ(colour, "yellow");
    EXPECT_EQ(getConditionText(1, 0, colour, true), "Completely Exhausted");
    EXPECT_EQ(colour, "RGB(0,0,0)");  // missing attribute: the default
    EXPECT_EQ(getConditionText(4, 0, colour, false), "A Little Tired");
    EXPECT_EQ(colour, "RGB(255,37,1)");
    // A marker value: levels 0 and 9 must return the empty text without writing to the colour.
    colour = "unchanged";
    EXPECT_EQ(getConditionText(0, 0, colour, false), "");
    EXPECT_EQ(getConditionText(9, 0, colour, false), "");
    EXPECT_EQ(colour, "unchanged");
}

TEST_F(ConditionTest, DefaultColoursBeforeTheSettingsAreRead) {
    const char* defaults[] = {"",
                              "RGB(0,0,0)",
                              "RGB(128,128,128)",
                              "RGB(0,128,0)",
                              "RGB(255,37,1)",
                              "RGB(255,1,180)",
                              "RGB(168,1,255)",
                              "RGB(0,0,255)"};
    // loadConditionTables is not called here, so the colours come from the fallback in
    // levelColour. Level 8 is left out because its text needs the injury object.
    for (int level = 1; level <= 7; ++level) {
        std::string colour;
        getConditionText(level, 0, colour, false);
        EXPECT_EQ(colour, defaults[level]) << level;
    }
}

// On the fixture association.
class CodeTextsDbTest : public corvane::test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        if (HasFatalFailure()) return;
        // Clears targets left by other tests before the fake goes in; the other way round, the
        // reset would drop the fake again.
        corvane::records::resetViewTargets();
        injury = std::make_shared<corvane::test::FakeInjury>();
        corvane::records::viewTargets().injury = injury;
    }
    // Undoes the set-up in reverse, so the fake is released before the database fixture goes away.
    void TearDown() override {
        corvane::records::resetViewTargets();
        RecordsTest::TearDown();
    }
    dao::Recordset& players() { return *corvane::core::persistentRecordset(corvane::core::kRsPlayer); }

    // Shared with viewTargets, so a field changed here in a test is seen by the next call of the
    // code under test.
    std::shared_ptr<corvane::test::FakeInjury> injury;
};

TEST_F(CodeTextsDbTest, PitcherClassAbbreviationKeepsThePlayerCursor) {
    // Parks the cursor on a player whom none of the lookups below ask for, so that a cursor left
    // behind would show.
    players().Seek("=", 7);
    ASSERT_FALSE(players().NoMatch());
    EXPECT_EQ(getPositionAbbrev(1, true, 1), "SP");
    EXPECT_EQ(getPositionAbbrev(1, true, 2), "RP");
    EXPECT_EQ(getPositionAbbrev(1, true, 3), "RP");
    EXPECT_EQ(getPositionAbbrev(1, true, 5), "");  // a batter has no pitcher class
    EXPECT_EQ(players().get("PlayerID").toLong(), 7) << "the cursor is back on the row it stood on";
    EXPECT_EQ(getPositionAbbrev(6, true, 1), "SS") << "only the pitcher is looked up";
    // Caught by hand because the error number is checked too, which EXPECT_THROW cannot do.
    try {
        getPositionAbbrev(1, true, 999);
        ADD_FAILURE() << "an unknown player";
    } catch (const corvane::Error& e) {
        EXPECT_EQ(e.number(), dao::errnum::kNoCurrentRecord);
    }
    // The failed seek has thrown by now, so this shows that the guard restores the row during
    // unwinding as well.
    EXPECT_EQ(players().get("PlayerID").toLong(), 7);
}

TEST_F(CodeTextsDbTest, GasValuesByPosition) {
    // The four players get the same values, and each column a different one, so a result tells
    // which column was read.
    exec("UPDATE Player SET GasP_Starter = 61, GasP_Reliever = 62, GasP_Closer = 63, GasC = 12, GasCF = 44, "
         "GasDH = 9 WHERE PlayerID IN (1, 2, 3, 5)");
    EXPECT_EQ(getPlayerGasValue(1, 1), 61);
    EXPECT_EQ(getPlayerGasValue(2, 1), 62);
    EXPECT_EQ(getPlayerGasValue(3, 1), 63);
    EXPECT_EQ(getPlayerGasValue(5, 1), 0);  // no pitcher class
    EXPECT_EQ(getPlayerGasValue(5, 2), 12);
    EXPECT_EQ(getPlayerGasValue(5, 8), 44);
    EXPECT_EQ(getPlayerGasValue(5, 10), 9);
    // Position 3 reads Gas1B, which the update leaves alone.
    EXPECT_EQ(getPlayerGasValue(5, 3), 0);
    EXPECT_THROW(getPlayerGasValue(999, 2), corvane::Error);
}

TEST_F(CodeTextsDbTest, InjuryTexts) {
    // The names hold markup characters and a quote, so the expected texts below show whether the
    // player's data is escaped.
    exec("UPDATE Player SET FirstName = 'Jo<e>', LastName = 'O''Dell & Co' WHERE PlayerID = 5");
    injury->severity = 30;
    injury->injuryText = "Severe <knee> injury.";
    // The word "in" is cut from the sentence but the blank behind it is not, hence the blank
    // before "4 1/2" in the expected texts.
    injury->recovery = "in 4 1/2 weeks.";
    std::string colour;
    EXPECT_EQ(getConditionText(8, 5, colour, true),
              "Jo&lt;e&gt; has a <SPAN style='font-weight:bold;color:red'>Severe &lt;knee&gt; injury.</SPAN>.  "
              "Estimated recovery time: <SPAN style='font-weight:bold'> 4 1/2 weeks.</SPAN>"
              "<br>He will be <B>UNABLE</B> to play with this injury.");
    EXPECT_EQ(colour, "darkorange");
    EXPECT_EQ(injury->loadedPlayer, 5);
    EXPECT_EQ(getConditionText(8, 5, colour, false),
              "<SPAN style='font-weight:bold'>Severe &lt;knee&gt; injury.</SPAN>.  Estimated recovery time: "
              "<SPAN style='font-weight:bold'> 4 1/2 weeks.</SPAN>");

    // On the disabled list, or able to play: no warning.
    injury->severity = 5;
    injury->recovery = "in 5 days.";
    EXPECT_EQ(getConditionText(8, 5, colour, true),
              "Jo&lt;e&gt; has a <SPAN style='font-weight:bold;color:red'>Severe &lt;knee&gt; injury.</SPAN>.  "
              "Estimated recovery time: <SPAN style='font-weight:bold'> 5 days.</SPAN>");
    injury->severity = 30;
    // -1 is how the database stores True. The severity is back at 30, so the flag alone has to
    // suppress the warning.
    exec("UPDATE Player SET Disabled = -1 WHERE PlayerID = 5");
    EXPECT_EQ(getConditionText(8, 5, colour, true).find("UNABLE"), std::string::npos);

    // Healed: his last name, the injury without its periods.
    injury->severity = 0;
    // One period in the middle and one at the end: both must go, not just the last.
    injury->injuryText = "Mild ankle sprain. injury.";
    EXPECT_EQ(getConditionText(8, 5, colour, true),
              "O&#39;Dell &amp; Co's <SPAN style='font-weight:bold'>Mild ankle sprain injury</SPAN> Is fully healed.");
    // For a healed injury the red belongs to the short form, the reverse of the injured sentences
    // above.
    EXPECT_EQ(getConditionText(8, 5, colour, false),
              "O&#39;Dell &amp; Co's <SPAN style='font-weight:bold;color:red'>Mild ankle sprain injury</SPAN> Is fully "
              "healed.");
    EXPECT_THROW(getConditionText(8, 999, colour, true), corvane::Error);
}

}  // namespace
