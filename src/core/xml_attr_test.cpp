/*
 * Checks how getXMLAttribute converts an attribute's text by kind, when it answers with the
 * converted default, and how its answers are held in the session's association cache. The fixture
 * gives each test reset globals, a fresh cache and a one-element document, and the tests then
 * edit, reload or replace what they need. The cache tests watch the entry count as well as the
 * values, since a right value alone does not show where it came from.
 */
#include "core/xml_attr.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/assoc_cache.h"
#include "core/app_context.h"
#include "platform/base/error.h"
#include "platform/xml/document.h"

using corvane::Variant;
using corvane::VarType;
using corvane::xml::Document;
using corvane::xml::Node;
using namespace corvane::core;

namespace {

// The cache is created after the globals are reset, because getXMLAttribute looks it up in the
// session at each call. The element handle is taken from the loaded document, so a test that loads
// another document selects its nodes again.
class XmlAttrTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvane::core::resetGlobals();
        corvane::core::createAssocCache();
        ASSERT_TRUE(doc.loadString(R"(<R><E s="abc" n="2.5" z="0" b="true" m="-1" f="FALSE" e=""/></R>)"));
        e = doc.selectSingleNode("//E");
    }
    void TearDown() override { corvane::core::resetGlobals(); }
    Document doc;
    Node e;
};

}  // namespace

TEST_F(XmlAttrTest, ConvertsByKindWithDefaults) {
    struct Case {
        bool withElement;
        const char* name;
        int kind;
        const char* def;
        Variant want;
        VarType type;
    };
    // Each row names the attribute, kind and default, then the value and type wanted. A default
    // must not replace a present value: z="0" with the default "5" reads 0, and f="FALSE" with the
    // default "true" reads False.
    const Case cases[] = {
        // present attributes
        {true, "s", xmlText, "", Variant("abc"), VarType::Text},
        {true, "n", xmlDouble, "", Variant(2.5), VarType::Double},
        {true, "b", xmlBoolean, "", Variant(true), VarType::Boolean},
        {true, "m", xmlBoolean, "", Variant(true), VarType::Boolean},
        {true, "f", xmlBoolean, "true", Variant(false), VarType::Boolean},
        {true, "z", xmlDouble, "5", Variant(0.0), VarType::Double},
        // present but empty: the converted default
        {true, "e", xmlDouble, "7", Variant(7.0), VarType::Double},
        {true, "e", xmlDouble, "", Variant(0.0), VarType::Double},
        {true, "e", xmlBoolean, "-1", Variant(true), VarType::Boolean},
        {true, "e", xmlBoolean, "", Variant(false), VarType::Boolean},
        {true, "e", xmlText, "dflt", Variant("dflt"), VarType::Text},
        // absent, or another case: read as empty, the converted default
        {true, "missing", xmlDouble, "-1", Variant(-1.0), VarType::Double},
        {true, "missing", xmlDouble, "", Variant(0.0), VarType::Double},
        {true, "missing", xmlDouble, "0.5", Variant(0.5), VarType::Double},
        {true, "S", xmlText, "x", Variant("x"), VarType::Text},
        {true, "missing", xmlBoolean, "", Variant(false), VarType::Boolean},
        {true, "missing", xmlBoolean, "True", Variant(true), VarType::Boolean},
        // no element: the converted default
        {false, "s", xmlText, "t", Variant("t"), VarType::Text},
        {false, "s", xmlDouble, "12.5", Variant(12.5), VarType::Double},
        {false, "s", xmlDouble, "abc", Variant(0.0), VarType::Double},
        {false, "s", xmlBoolean, "", Variant(false), VarType::Boolean},
        {false, "s", xmlBoolean, "true", Variant(true), VarType::Boolean},
    };
    for (const auto& c : cases) {
        // An empty Node stands for the missing element, which takes the early return before the
        // cache is looked up.
        Variant got = getXMLAttribute(c.withElement ? e : Node(), c.name, c.kind, c.def);
        EXPECT_EQ(got, c.want) << c.name << " kind " << c.kind << " default " << c.def;
        EXPECT_EQ(got.type(), c.type) << c.name << " kind " << c.kind << " default " << c.def;
    }
    // Text that is no number raises when it is the attribute's own, while the same "abc" as a
    // default reads 0 in the table above.
    EXPECT_THROW(getXMLAttribute(e, "s", xmlDouble, ""), corvane::Error);
}

TEST_F(XmlAttrTest, AnswersAreCachedUntilTheMarkupChanges) {
    auto& cache = *corvane::core::session().assocCache;
    EXPECT_EQ(getXMLAttribute(e, "n", xmlDouble, ""), Variant(2.5));
    const int afterFirst = cache.Count();
    EXPECT_EQ(afterFirst, 1);
    EXPECT_EQ(getXMLAttribute(e, "n", xmlDouble, ""), Variant(2.5));
    EXPECT_EQ(cache.Count(), afterFirst);  // served from the cache

    // The node stays the same but the text in the key goes from 2.5 to 4, so the entry held for
    // 2.5 no longer matches.
    setXMLAttribute(e, "n", "4");
    EXPECT_EQ(getXMLAttribute(e, "n", xmlDouble, ""), Variant(4.0));
    setXMLAttribute(e, "added", "yes");
    EXPECT_EQ(getXMLAttribute(e, "added", xmlText, ""), Variant("yes"));

    // The default is part of the answer for an absent attribute.
    EXPECT_EQ(getXMLAttribute(e, "absent", xmlDouble, "3"), Variant(3.0));
    // Were the default left out of the key, this read would find the 3 stored just before.
    EXPECT_EQ(getXMLAttribute(e, "absent", xmlDouble, "9"), Variant(9.0));

    // Works without a cache too.
    corvane::core::session().assocCache.reset();
    // The local cache reference is not to be used from here on, since the reset destroys what it
    // refers to.
    EXPECT_EQ(getXMLAttribute(e, "n", xmlDouble, ""), Variant(4.0));
}

TEST_F(XmlAttrTest, EuropeanModeReadsDecimalCommas) {
    // Set in the test body because SetUp resets the globals first.
    corvane::core::settings().decimalSeparator = ',';
    ASSERT_TRUE(doc.loadString(R"(<R><E n="1,25"/></R>)"));
    EXPECT_EQ(getXMLAttribute(doc.selectSingleNode("//E"), "n", xmlDouble, ""), Variant(1.25));
    EXPECT_EQ(getXMLAttribute(Node(), "n", xmlDouble, "0,5"), Variant(0.5));
    // With a comma as separator, a default written with a point still reads 0.5, through its
    // leading number.
    EXPECT_EQ(getXMLAttribute(Node(), "n", xmlDouble, "0.5"), Variant(0.5));
}

TEST_F(XmlAttrTest, TheCacheKeysAnswersByNodeNotByMarkup) {
    // An element with a large attribute beside small ones: reading a small
    // one must not copy the element's markup each time.
    ASSERT_TRUE(doc.loadString("<R><E big=\"" + std::string(8u << 20, 'x') + "\" n=\"2.5\"/><F n=\"2.5\"/></R>"));
    const Node big = doc.selectSingleNode("//E");
    const auto start = std::chrono::steady_clock::now();
    // The large attribute holds 8,388,608 characters, so copying the markup at each read would
    // move over 1.6 billion characters in 200 rounds.
    for (int i = 0; i < 200; ++i) EXPECT_EQ(getXMLAttribute(big, "n", xmlDouble, ""), Variant(2.5));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(corvane::core::session().assocCache->Count(), 1);

    // Elements of the same markup are separate nodes; a reload makes new ones.
    const Node f = doc.selectSingleNode("//F");
    EXPECT_EQ(getXMLAttribute(f, "n", xmlDouble, ""), Variant(2.5));
    // Name, kind, default and text are the same as for E; only the node's identity makes this a
    // second entry.
    EXPECT_EQ(corvane::core::session().assocCache->Count(), 2);
    ASSERT_TRUE(doc.loadString(R"(<R><F n="7"/></R>)"));
    EXPECT_EQ(getXMLAttribute(doc.selectSingleNode("//F"), "n", xmlDouble, ""), Variant(7.0));
}
