/*
 * Exercises the XML document wrapper through its public interface: loading from strings and files,
 * XPath selection, edits through node handles, saving, load limits and encodings. Each test builds
 * its own Document, mostly from one shared sample, so no tree carries over between tests. Edits
 * are checked by selecting again or by comparing markup, and saved output by loading it back.
 * ASSERT is used where later lines depend on the result, such as indexing into a selection, and
 * EXPECT elsewhere.
 */
#include "platform/xml/document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/base/error.h"

using corvane::xml::Document;
using corvane::xml::Node;
namespace fs = std::filesystem;

namespace {

// The declaration follows the opening parenthesis directly because XML allows it only at the very
// start of the text. The contents serve particular checks: padded text for trimming, a comment
// that must stay out of the text, and two T elements, one with plain text and one with child
// elements.
const char* kSample = R"(<?xml version="1.0"?>
<!-- settings -->
<ROOT>
  <VERSION>374</VERSION>
  <DESCRIPTION> Standard </DESCRIPTION>
  <T RangeMin="0" RangeMax="24">1.5</T>
  <T RangeMin="25" RangeMax="29"><A>x</A><B>y</B></T>
</ROOT>
)";

// A scratch directory that lives as long as the object. The random number in its name keeps runs
// at the same time from sharing files.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("corvane_xml_" + std::to_string(std::random_device{}()));
        fs::create_directories(path);
    }
    ~TempDir() {
        // The error_code overload reports a failed removal without throwing; an exception leaving
        // a destructor would end the whole test run.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

}  // namespace

TEST(XmlDocument, SelectsElementsAttributesAndText) {
    Document d;
    ASSERT_TRUE(d.loadString(kSample));
    EXPECT_EQ(d.selectSingleNode("//VERSION").text(), "374");
    EXPECT_EQ(d.selectSingleNode("//DESCRIPTION").text(), "Standard");
    EXPECT_FALSE(d.selectSingleNode("//MISSING"));

    auto ts = d.selectNodes("//T");
    ASSERT_EQ(ts.size(), 2u);
    EXPECT_EQ(ts[0].attribute("RangeMax").value_or(""), "24");
    EXPECT_FALSE(ts[0].attribute("rangemax"));  // names are exact
    // The text of A and B is joined without a separator, and the children stay in document order.
    EXPECT_EQ(ts[1].text(), "xy");
    ASSERT_EQ(ts[1].children().size(), 2u);
    EXPECT_EQ(ts[1].children()[1].name(), "B");

    // Both T elements have this attribute; the single selection gives the first in document order,
    // hence "0".
    Node attr = d.selectSingleNode("//T/@RangeMin");
    ASSERT_TRUE(attr.isAttribute());
    EXPECT_EQ(attr.text(), "0");
    // A relative path starts at the node it is called on, so A is looked up among the children of
    // the second T.
    EXPECT_EQ(ts[1].selectSingleNode("A").text(), "x");

    EXPECT_THROW(d.selectSingleNode("//["), corvane::Error);
    // This expression is valid XPath but yields a number, not nodes, and it raises the same error
    // as a malformed one.
    EXPECT_THROW(d.selectSingleNode("count(//T)"), corvane::Error);
}

TEST(XmlDocument, EditsChangeMarkupAndTextContent) {
    Document d;
    ASSERT_TRUE(d.loadString(kSample));
    const std::string before = d.textContent();
    EXPECT_NE(before.find("374"), std::string::npos);
    EXPECT_EQ(before.find("settings"), std::string::npos);  // comments are not text

    Node t = d.selectNodes("//T")[0];
    const std::string markup = t.outerXml();
    EXPECT_EQ(markup, R"(<T RangeMin="0" RangeMax="24">1.5</T>)");
    // An added attribute goes after the existing ones, while changing RangeMin keeps its place, so
    // the expected markup depends on both.
    t.setAttribute("Extra", "1");
    t.setAttribute("RangeMin", "2");
    EXPECT_EQ(t.outerXml(), R"(<T RangeMin="2" RangeMax="24" Extra="1">1.5</T>)");

    Node second = d.selectNodes("//T")[1];
    second.setText("9");
    EXPECT_EQ(second.outerXml(), R"(<T RangeMin="25" RangeMax="29">9</T>)");

    // A new child is found by the next selection.
    EXPECT_FALSE(d.selectSingleNode("//ADDED"));
    d.documentElement().appendChild("ADDED").setText("new");
    EXPECT_EQ(d.selectSingleNode("//ADDED").text(), "new");
    // An attribute cannot hold child elements, so appending to one throws.
    EXPECT_THROW(d.selectSingleNode("//T/@RangeMin").appendChild("X"), corvane::Error);
    EXPECT_NE(d.textContent(), before);
}

// A selection repeated after an edit sees the edit: the text and
// attributes its predicate reads, the children a new text replaced, a reload.
TEST(XmlDocument, RepeatedSelectionsFollowEdits) {
    Document d;
    ASSERT_TRUE(d.loadString(kSample));
    // The match moves with the edits: first the second T (RangeMax 29), then none once its
    // RangeMin is 26, then the first T (24) when it gets 25, and the second again after the
    // reload. A result remembered from before an edit would fail one of these steps.
    const std::string byRange = "//T[@RangeMin='25']";
    EXPECT_EQ(d.selectSingleNode(byRange).attribute("RangeMax"), "29");
    EXPECT_EQ(d.selectSingleNode("//T[. = '1.5']").attribute("RangeMin"), "0");
    EXPECT_EQ(d.selectSingleNode("//A").text(), "x");
    d.selectNodes("//T")[1].setAttribute("RangeMin", "26");
    EXPECT_FALSE(d.selectSingleNode(byRange));
    d.selectNodes("//T")[0].setAttribute("RangeMin", "25");
    EXPECT_EQ(d.selectSingleNode(byRange).attribute("RangeMax"), "24");
    d.selectNodes("//T")[0].setText("2.5");
    EXPECT_FALSE(d.selectSingleNode("//T[. = '1.5']"));
    d.selectNodes("//T")[1].setText("z");
    EXPECT_FALSE(d.selectSingleNode("//A"));
    ASSERT_TRUE(d.loadString(kSample));
    EXPECT_EQ(d.selectSingleNode("//A").text(), "x");
    EXPECT_EQ(d.selectSingleNode(byRange).attribute("RangeMax"), "29");
}

TEST(XmlDocument, ParseErrorsGiveReasonPositionAndSourceLine) {
    Document d;
    // The closing tag on the third line does not match B, so the error lies past that line's first
    // column.
    auto r = d.loadString("<ROOT>\n  <A>1</A>\n  <B>2</C>\n</ROOT>");
    ASSERT_FALSE(r);
    EXPECT_FALSE(r.reason.empty());
    EXPECT_EQ(r.line, 3);
    EXPECT_GT(r.column, 1);
    EXPECT_EQ(r.sourceLine, "  <B>2</C>");
    EXPECT_FALSE(d.hasRoot());

    auto empty = d.loadString("");
    EXPECT_FALSE(empty);
    EXPECT_FALSE(empty.reason.empty());

    auto missing = d.loadFile("/nonexistent/dir/x.xml");
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.line, 0);
}

TEST(XmlDocument, SaveAndReloadRoundTrip) {
    TempDir tmp;
    const std::string file = (tmp.path / "a.xml").string();
    Document d;
    ASSERT_TRUE(d.loadString(kSample));
    d.selectSingleNode("//VERSION").setText("375");
    ASSERT_TRUE(d.saveFile(file));
    // The temporary file was renamed to the target, so none may remain beside it.
    EXPECT_FALSE(fs::exists(file + ".tmp"));

    Document e;
    ASSERT_TRUE(e.loadFile(file));
    EXPECT_EQ(e.selectSingleNode("//VERSION").text(), "375");
    EXPECT_EQ(e.textContent(), d.textContent());
    EXPECT_NE(e.toString().find("<!-- settings -->"), std::string::npos);

    // Saving does not create missing parent directories; it returns false.
    EXPECT_FALSE(d.saveFile((tmp.path / "no" / "such" / "dir.xml").string()));
}

TEST(XmlDocument, NodesOutliveAReload) {
    Document d;
    ASSERT_TRUE(d.loadString(kSample));
    Node v = d.selectSingleNode("//VERSION");
    ASSERT_TRUE(d.loadString("<X><VERSION>1</VERSION></X>"));
    EXPECT_EQ(v.text(), "374");  // still the old tree
    EXPECT_EQ(d.selectSingleNode("//VERSION").text(), "1");
}

TEST(XmlDocument, DocumentsTooDeepOrTooLargeAreRefusedWithTheReason) {
    auto nested = [](std::size_t levels) {
        std::string s;
        for (std::size_t i = 0; i < levels; ++i) s += "<a>";
        for (std::size_t i = 0; i < levels; ++i) s += "</a>";
        return s;
    };
    Document d;
    // The limit itself is accepted: 256 nested elements load, 257 do not.
    EXPECT_TRUE(d.loadString(nested(corvane::xml::kMaxDepth)));
    for (std::size_t levels : {corvane::xml::kMaxDepth + 1, std::size_t{200000}}) {
        const auto r = d.loadString(nested(levels));
        EXPECT_FALSE(r) << levels;
        EXPECT_NE(r.reason.find("nests elements deeper than"), std::string::npos) << r.reason;
        // The first load left a tree in this document, so this also shows that a refused load does
        // not keep the earlier one.
        EXPECT_FALSE(d.hasRoot());
    }

    TempDir tmp;
    const std::string file = (tmp.path / "big.xml").string();
    // The markup around the value adds 9 bytes, so the text is just over the limit while nesting a
    // single element: size alone can refuse it.
    const std::string big = "<R a=\"" + std::string(corvane::xml::kMaxBytes, 'x') + "\"/>";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(file, std::ios::binary) << big;
    for (const auto& r : {d.loadString(big), d.loadFile(file)}) {
        EXPECT_FALSE(r);
        EXPECT_NE(r.reason.find("larger than"), std::string::npos) << r.reason;
        EXPECT_EQ(r.line, 0);
        EXPECT_TRUE(r.sourceLine.empty());
    }
}

// A document read within the limit whose write-back would pass it (its
// markup characters written escaped) is not written: the file there stays.
TEST(XmlDocument, AWriteBackThatALoadWouldRefuseIsNotWritten) {
    TempDir tmp;
    const std::string file = (tmp.path / "user.xml").string();
    // Single quotes around the value let it hold raw double quotes. Each is one byte here but six
    // when written as &quot;, so 4 MiB of them load within the 16 MiB limit and would be written
    // as about 24 MiB.
    const std::string text = "<R a='" + std::string(corvane::xml::kMaxBytes / 4, '"') + "'/>";
    std::ofstream(file, std::ios::binary) << text;
    Document d;
    ASSERT_TRUE(d.loadFile(file));
    ASSERT_GT(d.toString().size(), corvane::xml::kMaxBytes);
    EXPECT_FALSE(d.saveFile(file));
    EXPECT_EQ(fs::file_size(file), text.size());
    EXPECT_FALSE(fs::exists(file + ".tmp"));
    EXPECT_TRUE(Document().loadFile(file));
}

TEST(XmlDocument, TheSourceLineOfAnErrorIsCutAroundTheError) {
    Document d;
    // The mismatch sits about 100000 characters into a single line, so an excerpt taken from the
    // start of the line would show nothing but x.
    const std::string line = "<R>" + std::string(100000, 'x') + "<B>2</C>" + std::string(100000, 'y') + "</R>";
    const auto r = d.loadString(line);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.line, 1);
    EXPECT_LE(r.sourceLine.size(), 200u);
    EXPECT_NE(r.sourceLine.find("<B>2</C>"), std::string::npos) << r.sourceLine;
}

TEST(XmlDocument, NodesHaveAnIdentityOfTheirOwn) {
    Document d;
    ASSERT_TRUE(d.loadString(kSample));
    const auto ts = d.selectNodes("//T");
    ASSERT_EQ(ts.size(), 2u);
    // Two separate selections of one element must agree, so identity belongs to the node and not
    // to the handle.
    EXPECT_EQ(ts[0].identity(), d.selectSingleNode("//T").identity());
    EXPECT_NE(ts[0].identity(), ts[1].identity());
    EXPECT_NE(ts[0].identity(), d.selectSingleNode("//T/@RangeMin").identity());
    // A reload of the same text makes new nodes.
    ASSERT_TRUE(d.loadString(kSample));
    // The handles in ts still keep the old tree alive, so old and new nodes exist side by side
    // when they are compared.
    EXPECT_NE(ts[0].identity(), d.selectSingleNode("//T").identity());
    EXPECT_EQ(Node().identity(), Node().identity());
}

// A document made on another system declares the single-byte encoding it is
// written in: its text reads as the characters it means, and written back
// it is UTF-8 and says so.
TEST(XmlDocument, ASingleByteEncodingDeclaredIsRead) {
    // The windows-1252 row uses bytes 0x80, 0x93 and 0x94, which are control codes in ISO-8859-1,
    // so the two encodings cannot be treated alike. Its literals are split before "Caf" because a
    // hex escape takes in all hex digits that follow, and C, a and f are such digits.
    const struct {
        const char* declared;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"ISO-8859-1", "Caf\xE9 \xBD", "Caf\xC3\xA9 \xC2\xBD"},
        {"iso-8859-1", "\xFC", "\xC3\xBC"},
        {"windows-1252", "\x93" "Caf\xE9\x94 \x80", "\xE2\x80\x9C" "Caf\xC3\xA9\xE2\x80\x9D \xE2\x82\xAC"},
        {"UTF-8", "Caf\xC3\xA9", "Caf\xC3\xA9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.declared);
        Document d;
        ASSERT_TRUE(d.loadString(std::string("<?xml version=\"1.0\" encoding=\"") + c.declared +
                                 "\"?>\n<PATCH><DESCRIPTION>" + c.bytes + "</DESCRIPTION></PATCH>"));
        EXPECT_EQ(d.selectSingleNode("//DESCRIPTION").text(), c.text);
        Document again;
        // Had the output kept the old declaration over UTF-8 bytes, this second load would turn
        // each accented letter into two characters.
        ASSERT_TRUE(again.loadString(d.toString()));
        EXPECT_EQ(again.selectSingleNode("//DESCRIPTION").text(), c.text);
    }
}
