// The page helpers on documents parsed from small fixtures, and the injury
// report on the fixture association; no browser.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "ui/framework/main_window.h"
#include "ui/framework/message_service.h"
#include "platform/base/error.h"
#include "platform/dom/document.h"
#include "platform/xml/document.h"
#include "records/tests/records_fixture.h"
#include "records/tests/text_test_support.h"
#include "records/view_targets.h"
#include "ui/framework/generic_window.h"
#include "ui/framework/html_helpers.h"
#include "ui/framework/main_helpers.h"
#include "ui/framework/ui_session.h"

namespace {

using corvane::Variant;
using corvane::dom::Document;
using corvane::dom::NodePtr;

// Throws with the id in the message, so a mistake in a fixture shows up by name and not as a null
// pointer.
NodePtr byId(Document& doc, const char* id) {
    NodePtr n = doc.getElementById(id);
    if (!n) throw std::runtime_error(std::string("no element ") + id);
    return n;
}

// A value with its kind, or what it raised.
std::string shown(const std::function<Variant()>& read) {
    // Turning errors into text lets one table hold values and failures side by side. Exceptions
    // other than corvane::Error pass through and fail the test.
    try {
        const Variant v = read();
        switch (v.type()) {
            case corvane::VarType::Empty: return "empty";
            case corvane::VarType::Boolean: return v.toBool() ? "bool:true" : "bool:false";
            case corvane::VarType::Long: return "long:" + v.toText();
            case corvane::VarType::Text: return "text:" + v.toText();
            default: return "other:" + v.toText();
        }
    } catch (const corvane::Error& e) {
        return "error " + std::to_string(e.number());
    }
}

TEST(HtmlHelpers, ElementAttributesReadByKind) {
    // Half and Odd together pin down the rounding: rounding halves up would turn 2.5 into 3, and
    // cutting the fraction off would turn 3.5 into 3.
    auto doc = Document::parse(
        "<body><span id=s QZMouseOver=1 Half=2.5 Odd=3.5 Empty='' Word=abc T=True F=false Neg=-1 Zero=0 Yes=yes "
        "QZDismiss=1></span><i id=plain></i></body>");
    const NodePtr s = byId(*doc, "s");
    struct Case {
        const char* name;
        int kind;
        std::string expected;
    } cases[] = {
        {"qzmouseover", 2, "long:1"},  // names ignore case
        {"Half", 2, "long:2"},         // halves to even
        {"Odd", 2, "long:4"},
        {"Empty", 2, "long:0"},
        {"Missing", 2, "long:0"},
        {"Missing", 1, "text:"},
        {"word", 1, "text:abc"},
        {"Word", 2, "error 13"},
        {"T", 3, "bool:true"},
        {"F", 3, "bool:false"},
        {"Neg", 3, "bool:true"},
        {"Zero", 3, "bool:false"},
        {"Missing", 3, "bool:false"},
        {"Yes", 3, "error 13"},
        {"Word", 4, "empty"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown([&] { return corvane::ui::getElementAttribute(s, c.name, c.kind); }), c.expected)
            << c.name << " kind " << c.kind;
    // Without an element the result is an empty value even for the text kind, unlike a missing
    // attribute, which gives empty text.
    EXPECT_EQ(shown([] { return corvane::ui::getElementAttribute(nullptr, "Word", 1); }), "empty");
    // QZDismiss=1 shows that a number serves as a truth value here.
    EXPECT_TRUE(corvane::ui::isDismissElement(s));
    EXPECT_FALSE(corvane::ui::isDismissElement(byId(*doc, "plain")));
    EXPECT_FALSE(corvane::ui::isDismissElement(nullptr));
}

TEST(HtmlHelpers, AncestorWalksStopBelowTheBody) {
    // From leaf the walk passes Inner, MODALCANCEL and Outer and stops at BODY. Other hangs beside
    // Outer, so it is not on that path.
    auto doc = Document::parse(
        "<body id=Main><div id=Outer><MODALCANCEL><span id=Inner><b id=leaf>x</b></span></MODALCANCEL></div>"
        "<p id=Other>y</p></body>");
    const NodePtr leaf = byId(*doc, "leaf");
    const NodePtr other = byId(*doc, "Other");
    // Created but never inserted, so it has no parent and the walk runs out without meeting a
    // BODY.
    NodePtr loose = doc->createElement("span");
    // The calls run while the table is being filled; the loop below only compares their results.
    struct Case {
        const char* what;
        bool got;
        bool expected;
    } cases[] = {
        {"an ancestor's id, in another case", corvane::ui::hasAncestorWithId("outer", leaf), true},
        {"the element's own id", corvane::ui::hasAncestorWithId("LEAF", leaf), true},
        {"BODY's id is not tested", corvane::ui::hasAncestorWithId("Main", leaf), false},
        {"a sibling's id", corvane::ui::hasAncestorWithId("Other", leaf), false},
        {"a tag above", corvane::ui::hasAncestorWithTag("div", leaf), true},
        {"the element's own tag", corvane::ui::hasAncestorWithTag("B", leaf), true},
        {"BODY is never found", corvane::ui::hasAncestorWithTag("BODY", leaf), false},
        {"BODY itself", corvane::ui::hasAncestorWithTag("BODY", doc->body()), false},
        {"no parent ends the walk", corvane::ui::hasAncestorWithTag("div", loose), false},
        {"no element", corvane::ui::hasAncestorWithId("x", nullptr), false},
        {"inside a cancel element", corvane::ui::isModalCancelClick(leaf), true},
        {"outside it", corvane::ui::isModalCancelClick(other), false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(HtmlHelpers, SmallUtilities) {
    // Set before templatePath is asked, since the expected paths begin with this folder.
    corvane::core::process().programFolder = "/opt/corvane";
    EXPECT_EQ(corvane::ui::templatePath(2), "/opt/corvane/html/box prototype.html");
    EXPECT_EQ(corvane::ui::templatePath(5), "/opt/corvane/html/rep_container.html");
    EXPECT_EQ(corvane::ui::templatePath(4), "");
    EXPECT_EQ(corvane::ui::repeatNbsp(3), "&nbsp;&nbsp;&nbsp;");
    EXPECT_EQ(corvane::ui::repeatNbsp(0), "");
    // A negative count never enters the loop and behaves like 0.
    EXPECT_EQ(corvane::ui::repeatNbsp(-2), "");
    EXPECT_EQ(corvane::ui::pixelsToTwipsX(525), 7875);
    EXPECT_EQ(corvane::ui::pixelsToTwipsY(-3), -45);
    // MulDiv to twips (rounding half away from 0), then 15 twips a pixel.
    const std::pair<int, int> himetric[] = {{2540, 96}, {0, 0}, {1270, 48}, {26, 1}, {-2540, -96}, {10, 0}};
    for (const auto& [n, px] : himetric) EXPECT_EQ(corvane::ui::himetricToPixels(n), px) << n;
}

TEST(HtmlHelpers, HoverUnderlinesComeOffMarkedElementsOnly) {
    // Four marks: the one that counts, another number, a text, and a fraction on a nested element
    // whose attribute name is in lower case.
    auto doc = Document::parse(
        "<body><span id=a QZMouseOver=1 style='text-decoration:underline;color:red'>a</span>"
        "<span id=b QZMouseOver=2 style='text-decoration:underline'>b</span>"
        "<span id=c QZMouseOver=abc style='text-decoration:underline'>c</span>"
        "<div><b id=d qzmouseover=1.4 style='text-decoration:underline'>d</b></div></body>");
    corvane::ui::clearHoverUnderlines(*doc);
    // The colour survives, so the underline alone was taken out and not the whole style.
    EXPECT_EQ(byId(*doc, "a")->style().cssText(), "COLOR: red");
    EXPECT_EQ(byId(*doc, "b")->style().get("text-decoration"), "underline");
    EXPECT_EQ(byId(*doc, "c")->style().get("text-decoration"), "underline") << "no number: passed by";
    // Being inside a DIV, this element also shows that the search goes below the body's direct
    // children.
    EXPECT_EQ(byId(*doc, "d")->style().get("text-decoration"), "") << "1.4 reads as 1";
}

TEST(HtmlHelpers, VmlLinesGoInAsWrittenOneAfterTheOther) {
    auto doc = Document::parse("<body><div id=box style='position:absolute'></div></body>");
    auto box = byId(*doc, "box");
    corvane::ui::insertVMLLine(*box, 1, 2, 30, 40, "red", "2px");
    // The colour is a number this time; it is written as its decimal text, 255.
    corvane::ui::insertVMLLine(*box, 5, 6, 7, 8, Variant(255), "1px");
    ASSERT_EQ(box->children().length(), 2u) << "siblings, not nested";
    // The comparison is with the document's own way of writing markup: upper-case tag, double
    // quotes, and the style after the other attributes.
    EXPECT_EQ(box->innerHTML(),
              "<V:LINE from=\"1px,2px\" to=\"30px,40px\" strokeweight=\"2px\" strokecolor=\"red\" "
              "style=\"POSITION: absolute\"></V:LINE>"
              "<V:LINE from=\"5px,6px\" to=\"7px,8px\" strokeweight=\"1px\" strokecolor=\"255\" "
              "style=\"POSITION: absolute\"></V:LINE>");
    // A value cannot leave its attribute.
    corvane::ui::insertVMLLine(*box, 0, 0, 1, 1, "red' onclick='x", "1px");
    // Written raw, the quote after "red" would close strokecolor and make onclick an attribute of
    // its own. Item 2 is the third line, the one just added.
    EXPECT_FALSE(box->children().item(2)->hasAttribute("onclick"));
}

TEST(HtmlHelpers, SavedDocumentIsItsMarkupAsItStands) {
    corvane::test::TempFolder folder;
    auto doc = Document::parse("<html><head><title>T</title></head><body><p id=p>before</p></body></html>");
    // Changed after parsing, so the file can only match if the current state of the document is
    // written and not the text it was parsed from.
    byId(*doc, "p")->setInnerText("after");
    const std::string path = (folder.path() / "page.html").string();
    corvane::ui::saveDocumentToFile(*doc, path);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), doc->serialize());
    EXPECT_NE(text.str().find("after"), std::string::npos);
    // The folder "no" does not exist, so the write has to raise an error; it is not expected to
    // create the folder.
    EXPECT_THROW(corvane::ui::saveDocumentToFile(*doc, (folder.path() / "no" / "page.html").string()), corvane::Error);
}

TEST(HtmlHelpers, BrowserVersionIsTheConnectedOnes) {
    // Holds only while no source has been set in this context, so it has to come before the
    // setter.
    EXPECT_EQ(corvane::ui::browserMajorVersion(), 0);
    corvane::ui::setBrowserVersionSource([] { return 131; });
    EXPECT_EQ(corvane::ui::browserMajorVersion(), 131);
    // Clears the source again, which tests the way back to 0 and leaves no version behind for
    // later tests.
    corvane::ui::setBrowserVersionSource(nullptr);
    EXPECT_EQ(corvane::ui::browserMajorVersion(), 0);
}

TEST(MainHelpers, TableRowsAndCells) {
    auto doc = Document::parse("<body><table id=t><tr><td>old</td></tr></table></body>");
    // The table starts with one row, so the new one is expected at index 1, after the old one.
    auto row = corvane::ui::addTableRow(*byId(*doc, "t"), "9pt");
    auto cell = corvane::ui::addTableCell(*row, "statCell", "8pt", "60px");
    // An empty class and an empty width leave those attributes out altogether, as the markup
    // expected below shows.
    auto bare = corvane::ui::addTableCell(*row, "", "8pt", "");
    EXPECT_EQ(byId(*doc, "t")->rows().length(), 2u);
    EXPECT_EQ(byId(*doc, "t")->rows().item(1), row);
    EXPECT_EQ(row->style().get("font-size"), "9pt");
    EXPECT_EQ(cell->outerHTML(), "<TD nowrap width=\"60px\" class=\"statCell\" style=\"FONT-SIZE: 8pt\"></TD>");
    EXPECT_EQ(bare->outerHTML(), "<TD nowrap style=\"FONT-SIZE: 8pt\"></TD>");
}

TEST(MainHelpers, AbsolutePositionAddsTheOffsetsUpTheChain) {
    auto doc = Document::parse(
        "<body><div id=outer style='position:absolute;left:100px;top:50px'>"
        "<div id=inner style='position:absolute;left:10px;top:6px'><span id=leaf>x</span></div></div>"
        "<div id=fixed style='position:fixed;left:7px;top:9px'></div></body>");
    // The last two numbers are the leaf's own offsets, 3 and 4. Adding those of inner and outer
    // gives 3 + 10 + 100 = 113 across and 4 + 6 + 50 = 60 down.
    byId(*doc, "leaf")->setMeasuredSize({20, 10, 20, 10, 3, 4});
    struct Case {
        const char* id;
        int x;
        int y;
    } cases[] = {{"leaf", 113, 60}, {"inner", 110, 56}, {"outer", 100, 50}, {"fixed", 7, 9}};
    for (const auto& c : cases) {
        // Starting from -1, a value no case expects, reveals an output that was never written.
        std::int32_t x = -1, y = -1;
        const NodePtr el = byId(*doc, c.id);
        corvane::ui::absolutePosition(el, x, y);
        EXPECT_EQ(x, c.x) << c.id;
        EXPECT_EQ(y, c.y) << c.id;
    }
}

class MainPageTest : public ::testing::Test {
protected:
    // The session outlives a single test, so the shown page is taken out of it again.
    void TearDown() override { corvane::ui::uiSession().showMain(nullptr); }
    // The menu functions take no document: they work on the session's main page. The returned
    // pointer is that same page, so a test can look at the effect.
    std::shared_ptr<Document> show(const char* html) {
        auto doc = Document::parse(html, corvane::ui::uiSession().newDocumentId("page"));
        corvane::ui::uiSession().showMain(doc);
        return doc;
    }
};

TEST_F(MainPageTest, StandardMenuHidesAndShowsAgain) {
    // teamsCombo has a display value of its own that differs from the default of a SELECT, so
    // showing it again must bring back inline-block. The select "other" is not part of the menu.
    auto doc = show(
        "<body><div id=StdMenuInject>menu</div><select id=teamsCombo style='display:inline-block'></select>"
        "<select id=other></select></body>");
    corvane::ui::hideStandardMenu();
    EXPECT_EQ(byId(*doc, "StdMenuInject")->currentStyle("display"), "none");
    EXPECT_EQ(byId(*doc, "teamsCombo")->currentStyle("display"), "none");
    EXPECT_EQ(byId(*doc, "other")->currentStyle("display"), "inline");
    corvane::ui::showStandardMenu();
    EXPECT_EQ(byId(*doc, "StdMenuInject")->currentStyle("display"), "block");
    EXPECT_EQ(byId(*doc, "teamsCombo")->currentStyle("display"), "inline-block") << "back to its own style";

    // Takes the place of the first page and has neither menu element. Comparing the whole markup
    // before and after shows that hiding leaves such a page untouched.
    auto bare = show("<body><p id=x>nothing to hide</p></body>");
    const std::string before = bare->serialize();
    corvane::ui::hideStandardMenu();
    EXPECT_EQ(bare->serialize(), before);
}

class GameCastLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& G = corvane::core::settings();
        // Settings and main window are shared by the program, so each test builds its own here and
        // TearDown drops them.
        G.userSettings = std::make_shared<corvane::xml::Document>();
        ASSERT_TRUE(G.userSettings->loadString(std::string("<USER_SETTINGS><GAMECAST ") + kLayout + "/></USER_SETTINGS>"));
        corvane::ui::mainWindow() = std::make_shared<corvane::ui::frmMain>();
        // An arbitrary height that the layout has no reason to produce, so that a test can tell
        // whether it was overwritten.
        corvane::ui::mainWindow()->scoreBoardPlace().height = 777;
    }
    void TearDown() override {
        corvane::core::settings().userSettings.reset();
        corvane::ui::mainWindow().reset();
    }
    // Builds the eight windows of the layout; the scoreboard elements differ between live view and
    // editor, so the test passes them in as extra markup.
    static std::shared_ptr<Document> page(const char* extra) {
        std::string html = "<body>";
        for (const char* id : {"PBPWindow", "WindowMatchupVis", "WindowMatchupHome", "WindowLineupVis",
                               "WindowLineupHome", "WindowTeamVis", "WindowTeamHome", "WindowButtons"})
            html += std::string("<div id=") + id + " style='position:absolute'></div>";
        return Document::parse(html + extra + "</body>");
    }
    // Most settings are named after the element's id plus X or Y. PBPWindow is the exception: its
    // place comes from InfoWindowPBPX and InfoWindowPBPY.
    static constexpr const char* kLayout =
        "InfoWindowPBPX=\"262\" InfoWindowPBPY=\"560\" WindowMatchupVisX=\"8\" WindowMatchupVisY=\"200\" "
        "WindowMatchupHomeX=\"816\" WindowMatchupHomeY=\"200\" WindowLineupVisX=\"8\" WindowLineupVisY=\"392\" "
        "WindowLineupHomeX=\"816\" WindowLineupHomeY=\"392\" WindowTeamVisX=\"8\" WindowTeamVisY=\"8\" "
        "WindowTeamHomeX=\"816\" WindowTeamHomeY=\"8\" WindowButtonsX=\"312\" WindowButtonsY=\"720\" "
        "ScoreBoardX=\"312\" ScoreBoardY=\"8\"";
};

TEST_F(GameCastLayoutTest, LiveViewPlacesWindowsScoreboardsAndLabels) {
    auto doc = page("<div id=SB1></div><div id=SB2></div><div id=SB3></div>");
    corvane::ui::applyGameCastLayout(*doc, true);
    auto at = [&](const char* id) {
        auto& s = byId(*doc, id)->style();
        return s.get("left") + "," + s.get("top");
    };
    EXPECT_EQ(at("PBPWindow"), "262px,560px");
    EXPECT_EQ(at("WindowMatchupHome"), "816px,200px");
    EXPECT_EQ(at("WindowButtons"), "312px,720px");
    EXPECT_EQ(at("SB1"), "312px,8px");
    EXPECT_EQ(at("SB2"), "312px,8px");
    // The third scoreboard shares the left edge but sits 92 pixels lower than the other two: 8 +
    // 92 = 100.
    EXPECT_EQ(at("SB3"), "312px,100px");
    const auto& labels = corvane::ui::mainWindow()->scoreBoardPlace();
    // The labels are placed in twips while the page uses pixels: 312 pixels are 4680 twips. The
    // top lies 22 pixels below the scoreboard's, so (8 + 22) * 15 = 450.
    EXPECT_EQ(labels.left, 312 * 15);
    EXPECT_EQ(labels.top, (8 + 22) * 15);
    EXPECT_EQ(labels.width, 525 * 15);
    EXPECT_EQ(labels.height, 777) << "height unchanged";
}

TEST_F(GameCastLayoutTest, TheEditorPlacesItsMockUpOnly) {
    auto doc = page("<div id=SBMockup></div><div id=SB1></div>");
    corvane::ui::applyGameCastLayout(*doc, false);
    EXPECT_EQ(byId(*doc, "SBMockup")->style().get("left"), "312px");
    // SB1 is on the page but gets no position, as the scoreboards are placed in the live view and
    // not in the editor.
    EXPECT_EQ(byId(*doc, "SB1")->style().get("left"), "");
    // SetUp gave the place a height and nothing else, so a left of 0 means the labels were not
    // moved.
    EXPECT_EQ(corvane::ui::mainWindow()->scoreBoardPlace().left, 0);
}

TEST_F(GameCastLayoutTest, AMissingSettingOrElementStopsTheLayout) {
    auto doc = page("<div id=SB1></div><div id=SB2></div>");  // no SB3
    EXPECT_THROW(corvane::ui::applyGameCastLayout(*doc, true), corvane::Error);
    // Loads over the earlier settings and leaves a single attribute. The page built next has all
    // the elements the editor needs, so the error must come from the settings.
    corvane::core::settings().userSettings->loadString(
        "<USER_SETTINGS><GAMECAST InfoWindowPBPX=\"1\"/></USER_SETTINGS>");
    auto full = page("<div id=SBMockup></div>");
    EXPECT_THROW(corvane::ui::applyGameCastLayout(*full, false), corvane::Error);
}

// The report on the fixture association: team 1 has the disabled starter 4;
// the injury object answers for every injured player alike.
class InjuryReportTest : public corvane::test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so without this check
        // the set-up would go on with a broken fixture.
        if (HasFatalFailure()) return;
        corvane::records::resetViewTargets();
        injury_ = std::make_shared<corvane::test::FakeInjury>();
        injury_->severity = 10;
        // The angle brackets are there so that a test can see them escaped in the report.
        injury_->injuryText = "Sore <Arm>";
        injury_->recovery = "in 2 weeks";
        corvane::records::viewTargets().injury = injury_;
        // 3 of 15 days remain, which leads to the sentence that says when the player may return.
        exec("INSERT INTO DisabledList (PlayerID, TeamID, OriginalDays, DaysRemaining) VALUES (4, 1, 15, 3)");
    }
    void TearDown() override {
        // The targets are reset before the base class takes down what it set up, the reverse of
        // SetUp.
        corvane::records::resetViewTargets();
        RecordsTest::TearDown();
    }
    // Gives std::string::npos when the part is missing. That is the largest value there is, so a
    // comparison of positions needs a check for it first.
    static std::size_t at(const std::string& text, const std::string& part) { return text.find(part); }

    std::shared_ptr<corvane::test::FakeInjury> injury_;
};

TEST_F(InjuryReportTest, NoInjuredAndNoDisabledGivesAnEmptyText) {
    EXPECT_EQ(corvane::ui::buildInjuryReport(3), "");
    EXPECT_EQ(corvane::ui::buildInjuryReport(7), "");
    // The busy message must be gone after a report without rows too.
    EXPECT_FALSE(corvane::core::uiState().uiBusy);
}

TEST_F(InjuryReportTest, AFirstRowOnTheDisabledListClosesATableNotOpened) {
    const std::string report = corvane::ui::buildInjuryReport(1);
    // rfind with position 0 can match only at the very start, so this is a test for a prefix.
    EXPECT_EQ(report.rfind("</TABLE><BR><SPAN class=screenTitle>Players on Disabled List</span><br>"
                           "<TABLE ID=DisabledInjured cellpadding=2 cellspacing=1 style='font-size:9pt'>"
                           "<TR><TD valign=top width=20%><SPAN class=PlayerLink",
                           0),
              0u)
        << report;
    EXPECT_NE(at(report, ">Di Hurt</SPAN> (P )</TD><TD><SPAN style='color:white'>"), std::string::npos) << report;
    EXPECT_NE(at(report, "</SPAN> -- Currently On the 15 day DL (Eligible to return in 3 days.)</TD></TR></TABLE>"),
              std::string::npos)
        << report;
    // The closing tag has 8 characters, so the last one found must be the end of the report.
    EXPECT_EQ(report.size() - report.rfind("</TABLE>"), 8u) << "ends with the table";
}

TEST_F(InjuryReportTest, ActiveInjuredComeFirstThenTheDisabledList) {
    // Player 5 belongs to team 1 and player 9 to another club, so the team report may show only
    // the first of them.
    exec("UPDATE Player SET InjurySeverity = 10 WHERE PlayerID IN (5, 9)");
    // -1 is how the database stores True. Player 7 then needs the DisabledList row below to get a
    // sentence about the list.
    exec("UPDATE Player SET Disabled = -1 WHERE PlayerID = 7");
    // No days remaining selects the other wording, "Eligible to return now."
    exec("INSERT INTO DisabledList (PlayerID, TeamID, OriginalDays, DaysRemaining) VALUES (7, 2, 60, 0)");
    const std::string team = corvane::ui::buildInjuryReport(1);
    EXPECT_EQ(team.rfind("<SPAN class=screenTitle>Active Injured Players</span><br><TABLE ID=ActiveInjured", 0), 0u);
    const std::size_t catcher = at(team, ">Ed Catcher</SPAN> (C )</TD><TD><SPAN style='color:white'>"
                                         "<SPAN style='font-weight:bold'>Sore &lt;Arm&gt;</SPAN>");
    const std::size_t disabled = at(team, "</TABLE><BR><SPAN class=screenTitle>Players on Disabled List");
    // Both must be found before they are compared: a missing disabled heading would give npos and
    // make the order look right.
    ASSERT_NE(catcher, std::string::npos) << team;
    ASSERT_NE(disabled, std::string::npos) << team;
    EXPECT_LT(catcher, disabled);
    EXPECT_EQ(at(team, "Ike Ninth"), std::string::npos) << "another team's player";
    EXPECT_NE(at(team, "style='cursor:hand;color:white;'"), std::string::npos) << "active names are white";

    const std::string all = corvane::ui::buildInjuryReport(0);
    EXPECT_NE(at(all, "<TD valign=top width=30%>"), std::string::npos);
    // Active players by club name: Anglers (5) before Bears (9); then the disabled.
    const std::size_t ed = at(all, ">Ed Catcher</SPAN>");
    const std::size_t ike = at(all, ">Ike Ninth</SPAN>");
    const std::size_t di = at(all, ">Di Hurt</SPAN>");
    const std::size_t gus = at(all, ">Gus Bench</SPAN>");
    // The club order holds within the disabled group as well: Di Hurt of the Anglers comes before
    // Gus Bench of the Bears.
    EXPECT_TRUE(ed < ike && ike < di && di < gus) << all;
    EXPECT_NE(at(all, "TeamLink=1 TeamID=2>Bears</SPAN></TD>"), std::string::npos) << "the club's link";
    EXPECT_NE(at(all, "</SPAN> -- Currently On the 60 day DL  Eligible to return now.</TD></TR>"), std::string::npos)
        << all;
}

TEST_F(InjuryReportTest, AFailureEndsTheBusyMessage) {
    // The recordsets that stay open are closed before the database they read from. With the
    // database gone, the report's first query must fail.
    corvane::core::closePersistentRecordsets();
    corvane::core::session().assocDb->Close();
    corvane::core::session().assocDb.reset();
    EXPECT_ANY_THROW(corvane::ui::buildInjuryReport(1));
    // The report was left by an exception, so only the destructor of its busy scope can have
    // cleared this flag.
    EXPECT_FALSE(corvane::core::uiState().uiBusy);
}

}  // namespace
