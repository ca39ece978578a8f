/*
 * Runs look-ups against a small settings document that holds overlapping, nested and incomplete
 * ranges. The fixture installs it as the engine settings and loads one table from it; other tests
 * load further tables, or pass a document of their own. Expected answers cover a match, a gap
 * between ranges and an element that cannot be read.
 */
#include "core/range_table.h"

#include <gtest/gtest.h>

#include "core/assoc_cache.h"
#include "core/app_context.h"
#include "core/xml_attr.h"
#include "platform/base/error.h"

using corvane::Variant;
using corvane::core::CXMLRangeTable;
using corvane::xml::Document;

namespace {

// The second AGE_ADJUST sits inside a group, to show that depth does not matter, and the third
// overlaps it at 28 and 29. The second ODD has no RangeMin, so reaching it raises.
const char* kTables = R"(<CORVANE>
  <AGE_ADJUST RangeMin="0" RangeMax="24" Factor="0.5">1.5</AGE_ADJUST>
  <GROUP>
    <AGE_ADJUST RangeMin="25" RangeMax="29" Factor="1">2</AGE_ADJUST>
  </GROUP>
  <AGE_ADJUST RangeMin="28" RangeMax="40" Flag="true"><A>x</A><B>y</B></AGE_ADJUST>
  <ODD RangeMin="1" RangeMax="5">a</ODD>
  <ODD RangeMax="9">b</ODD>
</CORVANE>)";

class RangeTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvane::core::resetGlobals();
        corvane::core::createAssocCache();
        // The document has to be in the settings before init(), which is called without one and
        // falls back to it.
        corvane::core::settings().engineSettings = std::make_shared<Document>();
        ASSERT_TRUE(corvane::core::settings().engineSettings->loadString(kTables));
        table.init("AGE_ADJUST");
    }
    void TearDown() override { corvane::core::resetGlobals(); }
    CXMLRangeTable table;
};

}  // namespace

TEST_F(RangeTableTest, ClosedRangesFirstMatchWins) {
    EXPECT_EQ(table.Count(), 3);
    EXPECT_EQ(table.Tag(), "//AGE_ADJUST");
    struct Case {
        double v;
        Variant want;
    };
    // Both ends of each range are tried, along with values below, above and between them. The
    // answer for 30 is xy, the joined texts of the children A and B.
    const Case cases[] = {
        {0, Variant("1.5")},  {24, Variant("1.5")}, {25, Variant("2")}, {29, Variant("2")},
        {28, Variant("2")},   // overlap: the earlier element wins
        {30, Variant("xy")},  {40, Variant("xy")},  {24.5, Variant()}, {-1, Variant()}, {40.01, Variant()},
    };
    for (const auto& c : cases) {
        Variant got = table.LookupValue(c.v);
        EXPECT_EQ(got, c.want) << c.v;
        // Emptiness is compared separately, so that no match cannot pass for a value that merely
        // compares equal to Empty.
        EXPECT_EQ(got.isEmpty(), c.want.isEmpty()) << c.v;
    }
}

// The number read at load answers as the text would: rounded half to even,
// 0 for no match, and a text that is no number raising at the look-up.
TEST_F(RangeTableTest, WholeNumbersAnswerAsTheirTexts) {
    for (double v : {0.0, 25.0, 24.5, -1.0}) EXPECT_EQ(table.LookupLong(v), table.LookupValue(v).toLong()) << v;
    // The text 1.5 lies halfway and goes to the even 2.
    EXPECT_EQ(table.LookupLong(0), 2);
    EXPECT_EQ(table.LookupLong(24.5), 0);
    // 30 falls in the third range, whose text xy is no number; the load accepted it, and the error
    // comes here.
    EXPECT_THROW(table.LookupLong(30), corvane::Error);
}

TEST_F(RangeTableTest, ElementLookups) {
    EXPECT_EQ(table.LookupAttribute(10, "Factor", corvane::core::xmlDouble), Variant(0.5));
    EXPECT_EQ(table.LookupAttribute(35, "Flag", corvane::core::xmlBoolean), Variant(true));
    EXPECT_TRUE(table.LookupAttribute(24.5, "Factor", corvane::core::xmlDouble).isEmpty());
    // 26 matches the element nested in the group; its attribute is read raw, as text.
    EXPECT_EQ(table.LookupRawIXMLDOMNode(26).attribute("Factor").value_or(""), "1");
    // Without a match the node is a null one, which tests false.
    EXPECT_FALSE(table.LookupRawIXMLDOMNode(24.5));
    auto kids = table.LookupChildNodeCollection(33);
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(kids[0].name(), "A");
    EXPECT_TRUE(table.LookupChildNodeCollection(50).empty());
}

TEST_F(RangeTableTest, EmptyTagAndBadBounds) {
    CXMLRangeTable none;
    none.init("NO_SUCH_TABLE");
    EXPECT_EQ(none.Count(), 0);
    EXPECT_TRUE(none.LookupValue(1).isEmpty());
    EXPECT_FALSE(none.LookupRawIXMLDOMNode(1));

    CXMLRangeTable odd;
    odd.init("ODD");
    EXPECT_EQ(odd.LookupValue(3), Variant("a"));  // found before the bad element
    // 7 lies beyond the first range, so the scan goes on to the element without RangeMin and
    // raises, although 7 is below its RangeMax of 9.
    EXPECT_THROW(odd.LookupValue(7), corvane::Error);
}

TEST_F(RangeTableTest, EuropeanBoundsAndAnotherDocument) {
    // Must be set before init(), which reads the bounds as numbers; look-ups do not parse them
    // again.
    corvane::core::settings().decimalSeparator = ',';
    Document eu;
    ASSERT_TRUE(eu.loadString(R"(<X><T RangeMin="0" RangeMax="0,5">low</T><T RangeMin="0,51" RangeMax="1">high</T></X>)"));
    CXMLRangeTable t;
    t.init("T", &eu);
    EXPECT_EQ(t.LookupValue(0.5), Variant("low"));
    EXPECT_EQ(t.LookupValue(0.75), Variant("high"));
    // 0.505 lies between the upper bound 0,5 and the next lower bound 0,51, which shows that the
    // decimals were read and not cut off.
    EXPECT_TRUE(t.LookupValue(0.505).isEmpty());
}
