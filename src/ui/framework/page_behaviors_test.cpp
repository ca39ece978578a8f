// The page behaviours and the print request, headless: a page is shown,
// events are injected as the browser sends them, and the server's copy of
// the page is read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/app_loop.h"
#include "core/app_context.h"
#include "core/login_state.h"
#include "ui/framework/framework_state.h"
#include "ui/framework/message_service.h"
#include "records/tests/records_fixture.h"
#include "ui/framework/generic_window.h"
#include "ui/framework/page_behaviors.h"
#include "ui/framework/page_host.h"
#include "ui/framework/print_support.h"
#include "ui/framework/ui_session.h"

namespace corvane::ui {
namespace {

namespace fs = std::filesystem;

// The three grp images share one id, so a lookup by id gives the whole radio group. The number 4
// belongs to a span, which leaves a gap in the tab order of the DIVs. LinkA and LinkB name each
// other, and attribute names vary in case on purpose of nothing but lookup by name.
constexpr const char* kPage = R"html(<html><body>
<span id=Hover QZMouseOver=1 QZOverColor=red QZUnderLineOver=1>name</span>
<span id=HoverTrue QZMouseOver=1 QZOverColor=blue QZUnderlineOver=True>name</span>
<span id=Outer QZMouseOver=1 QZOverColor=red><b id=Inner>inside</b></span>
<img id=Button QZMouseOver=1 QZOverColor=red QZOverImage=over.svg QZOutImage=out.svg src=out.svg>
<span id=LinkA QZMouseOver=1 QZoverColor=green QZLinkEl=LinkB>a</span>
<span id=LinkB QZMouseOver=1 QZoverColor=green QZLinkEl=LinkA>b</span>
<span id=Plain>plain</span>
<span id=Player PlayerLink=1 PlayerID=7 QZMouseOver=1>Player Seven</span>
<span id=Titled PlayerLink=1 PlayerID=8 QZMouseOver=1 title="Shortstop">Player Eight</span>
<div id=Fade QZImageFade=1 style="filter:alpha(opacity=40)">fade</div>
<div id=Outline QZOutline=1>outline</div>
<div id=SwapA QZSwap=1>swap a</div><div id=SwapB QZSwap=1>swap b</div>
<img id=grp name=grp KVRadio=1 bool=1 src=x><img id=grp name=grp KVRadio=1 bool=0 src=x><img id=grp name=grp KVRadio=1 bool=0 src=x>
<img id=Check KVCheck=1 bool=0 src=x>
<div id=F1 editfield=1 QZTabIndex=1>one</div>
<div id=F2 editfield=1 QZTabIndex=2>two</div>
<div id=F3 editfield=1 QZTabIndex=3>three</div>
<div id=F5 editfield=1 QZTabIndex=5>five</div>
<span id=SpanField editfield=1 QZTabIndex=4>span</span>
<div id=Drag QZDrag=1 style="position:absolute;left:10px;top:20px;width:50px;height:30px">drag</div>
<div id=Note QZDrag=1 class=note>note</div>
<a id=Pass QZPassClickThrough=1 href=x>pass</a>
</body></html>)html";

// Runs the behaviours against a parsed document and the real session, with no browser. Events go
// in through send, and what the session would send out gathers in sent_.
class BehaviorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvane::ui::framework().messageService = messages_;
        uiSession().setSender([this](std::string m) { sent_.push_back(std::move(m)); });
        show(kPage);
    }
    // The behaviours let go of the document before the session does. The sender captures the
    // fixture, so it is removed before the fixture goes.
    void TearDown() override {
        behaviors_.closeDown();
        uiSession().showMain(nullptr);
        uiSession().setSender(nullptr);
        core::resetGlobals();
    }
    // Attaching already produces messages. They are flushed and dropped, so sent_ holds just what
    // the test itself causes.
    void show(const char* html) {
        behaviors_.closeDown();
        doc_ = dom::Document::parse(html, uiSession().newDocumentId("page"));
        uiSession().showMain(doc_);
        behaviors_.init(doc_, host_);
        uiSession().flush();
        sent_.clear();
    }
    dom::NodePtr el(const char* id) { return doc_->getElementById(id); }
    // The browser's report of an event on the element, with the edit box's
    // text when given.
    void send(const char* type, const dom::NodePtr& target, int keyCode = 0, bool shift = false,
              const std::string* boxText = nullptr, int x = 0, int y = 0) {
        web::InboundMessage m;
        m.event.doc = doc_->id();
        m.event.type = type;
        m.event.node = target ? target->nid() : 0;
        m.event.keyCode = keyCode;
        m.event.shift = shift;
        // Each event carries the left button, which is why plain mousemove events continue a drag.
        // A right button is reached through "contextmenu", where onEvent sets the button itself.
        m.event.button = 1;
        m.event.x = x;
        m.event.y = y;
        // The typed text travels with the event and is in the box's copy by the time the handler
        // reads it. Without it the box keeps the text that beginFieldEdit gave it.
        if (boxText) m.event.values.emplace_back(behaviors_.editBox()->nid(), *boxText);
        uiSession().receive(m);
    }
    void click(const char* id) { send("click", el(id)); }
    void key(int code, bool shift = false, const std::string* text = nullptr) {
        send("keydown", behaviors_.editBox(), code, shift, text);
    }
    // Gives an empty text when no edit is open, so one comparison checks both the state and the
    // field.
    std::string editing() { return behaviors_.editing() ? behaviors_.editTarget()->id() : std::string(); }

    std::shared_ptr<ui::CHeadlessCommon> messages_ = std::make_shared<ui::CHeadlessCommon>();
    std::shared_ptr<dom::Document> doc_;
    // Empty unless a test sets it, so pages are attached as pop-ups are: without window buttons or
    // caption.
    HandlerPtr host_;
    CPageBehaviors2 behaviors_;
    std::vector<std::string> sent_;
};

TEST_F(BehaviorsTest, HoverFollowsTheAttributesOfTheInnermostElementOnly) {
    struct Case {
        const char* id;
        const char* colour;
        const char* decoration;
    };
    // HoverTrue writes True where the underline needs the text "1", so it gets its colour but no
    // line. Inner and Plain carry no behaviour attributes and must stay untouched.
    for (const Case& c : {Case{"Hover", "red", "underline"}, Case{"HoverTrue", "blue", ""},
                          Case{"Inner", "", ""}, Case{"Plain", "", ""}}) {
        SCOPED_TRACE(c.id);
        send("mouseover", el(c.id));
        EXPECT_EQ(el(c.id)->runtimeStyle().get("color"), c.colour);
        EXPECT_EQ(el(c.id)->runtimeStyle().get("text-decoration"), c.decoration);
        send("mouseout", el(c.id));
        EXPECT_EQ(el(c.id)->runtimeStyle().get("color"), "");
        EXPECT_EQ(el(c.id)->runtimeStyle().get("text-decoration"), "");
    }
    // The child under the pointer is examined, not the span around it.
    send("mouseover", el("Inner"));
    EXPECT_EQ(el("Outer")->runtimeStyle().get("color"), "");

    // An image swaps its picture and keeps its text colour.
    send("mouseover", el("Button"));
    EXPECT_EQ(el("Button")->src(), "over.svg");
    // The button has an over colour as well, but on an img QZMouseOver selects the picture swap
    // alone.
    EXPECT_EQ(el("Button")->runtimeStyle().get("color"), "");
    send("mouseout", el("Button"));
    EXPECT_EQ(el("Button")->src(), "out.svg");

    // A fading element shows whole while hovered, then as it was.
    send("mouseover", el("Fade"));
    EXPECT_EQ(el("Fade")->filters().at(0).param("opacity"), "255");
    // The old opacity has to be parked in the attribute, since the filter itself now says 255.
    EXPECT_EQ(el("Fade")->attribute("QZOpacityOut"), "40");
    send("mouseout", el("Fade"));
    EXPECT_EQ(el("Fade")->filters().at(0).param("opacity"), "40");

    // An outline highlights while hovered; a click takes the colours off.
    send("mouseover", el("Outline"));
    EXPECT_EQ(el("Outline")->runtimeStyle().get("background-color"), "navy");
    EXPECT_EQ(el("Outline")->runtimeStyle().get("color"), "white");
    // The pointer is still over the element here, so the colours go because of the click and not
    // because of a mouseout.
    click("Outline");
    EXPECT_EQ(el("Outline")->runtimeStyle().get("background-color"), "");
    // A click's changes are not marked as the browser's own, so they may have been sent. Dropping
    // them leaves the check below to judge the linked hover alone.
    sent_.clear();

    // Elements that name each other are each treated once.
    send("mouseover", el("LinkA"));
    // LinkA passes itself on as the origin, so LinkB is coloured but does not lead back to LinkA.
    EXPECT_EQ(el("LinkA")->runtimeStyle().get("color"), "green");
    EXPECT_EQ(el("LinkB")->runtimeStyle().get("color"), "green");
    send("mouseout", el("LinkA"));
    EXPECT_EQ(el("LinkB")->runtimeStyle().get("color"), "");

    // The browser has shown the hover itself: nothing of it is sent back.
    EXPECT_TRUE(sent_.empty()) << sent_.front();

    // While the interface is busy, the pointer changes nothing.
    core::uiState().uiBusy = true;
    send("mouseover", el("Hover"));
    EXPECT_EQ(el("Hover")->runtimeStyle().get("color"), "");
    core::uiState().uiBusy = false;
}

TEST_F(BehaviorsTest, PlayerNamesGetTheRightClickHintOnceAndItReachesTheBrowser) {
    // The second round meets titles that already hold the hint and must not add it again.
    for (int i = 0; i < 2; ++i) {
        send("mouseover", el("Player"));
        send("mouseover", el("Titled"));
    }
    EXPECT_EQ(el("Player")->title(), "Right-Click for more options...");
    EXPECT_EQ(el("Titled")->title(), "Shortstop - Right-Click for more options...");
    // The messages are joined because the title may be in whichever of them.
    std::string all;
    for (const auto& m : sent_) all += m;
    EXPECT_NE(all.find("Shortstop - Right-Click"), std::string::npos) << all;
}

TEST_F(BehaviorsTest, RadioAndCheckImagesTellThePageAndKeepTheirValues) {
    std::vector<std::string> told;
    behaviors_.radioClick = [&](const dom::NodePtr& e) { told.push_back("radio " + e->attribute("bool")); };
    behaviors_.checkClick = [&](const dom::NodePtr& e) { told.push_back("check " + e->attribute("bool")); };
    // Looked up as a list, because the images share their id and a single lookup could not tell
    // them apart.
    const auto radios = doc_->getElementsById("grp");
    send("click", radios.item(1));
    EXPECT_EQ(radios.item(1)->src(), kRadioSelectedImage);
    EXPECT_EQ(radios.item(1)->attribute("bool"), "1");
    for (std::size_t i : {0u, 2u}) EXPECT_EQ(radios.item(i)->src(), kRadioUnselectedImage);
    // The others show the unselected picture but keep their value.
    EXPECT_EQ(radios.item(0)->attribute("bool"), "1");

    click("Check");
    EXPECT_EQ(el("Check")->src(), kCheckedImage);
    click("Check");
    EXPECT_EQ(el("Check")->src(), kUncheckedImage);
    EXPECT_EQ(el("Check")->attribute("bool"), "0");
    // The listeners note the value they read, so "radio 1" and "check 1" also prove that the
    // attribute is written before the listener is called.
    EXPECT_EQ(told, (std::vector<std::string>{"radio 1", "check 1", "check 0"}));
}

TEST_F(BehaviorsTest, TheInlineEditFollowsTheTabOrderAndEscapeKeepsTheText) {
    std::vector<std::string> completed;
    // Notes each completed field with its text, in order; the list is compared as a whole at the
    // end.
    behaviors_.EditComplete = [&](dom::NodePtr& target, std::string& text) {
        completed.push_back(target->id() + "=" + text);
    };
    click("F1");
    EXPECT_EQ(editing(), "F1");
    EXPECT_EQ(behaviors_.editBox()->value(), "one");
    EXPECT_EQ(behaviors_.editBox()->runtimeStyle().get("display"), "block");

    const std::string typed = "uno";
    key(9, false, &typed);
    EXPECT_EQ(el("F1")->innerText(), "uno");
    EXPECT_EQ(editing(), "F2");
    // No text is sent along, so the field's own text is completed unchanged, as "F2=two".
    key(9);
    EXPECT_EQ(editing(), "F3");
    key(9);  // there is no 4 among the DIVs (the span is never reached)
    EXPECT_EQ(editing(), "F1");
    // Going back from 1 looks for 0, which no DIV has, and takes the highest index, 5.
    key(9, true);  // back from 1 wraps to the highest
    EXPECT_EQ(editing(), "F5");
    key(9, true);  // 4 is a span
    EXPECT_EQ(editing(), "F5") << "no field 4 among the DIVs: wraps to the highest, itself";

    const std::string escaped = "cinq";
    key(27, false, &escaped);
    EXPECT_FALSE(behaviors_.editing());
    EXPECT_EQ(el("F5")->innerText(), "cinq");
    EXPECT_EQ(behaviors_.editBox()->runtimeStyle().get("display"), "none");

    // An empty box leaves the text but still tells the page.
    click("F2");
    const std::string empty;
    // Enter with an empty box: endEdit skips writing the field but still calls the listener.
    key(13, false, &empty);
    EXPECT_EQ(el("F2")->innerText(), "two");
    // A span is edited by a click; a click in the open box ends the edit.
    click("SpanField");
    EXPECT_EQ(editing(), "SpanField");
    // The edit box is not an edit field itself, so onClick takes the branch that ends the open
    // edit.
    send("click", behaviors_.editBox());
    EXPECT_FALSE(behaviors_.editing());
    // F1 appears twice with "uno" because the wrap opened it again with the text written before.
    // F5 first completes as "five", when Shift+Tab led back to itself, and then as "cinq" through
    // Escape.
    EXPECT_EQ(completed, (std::vector<std::string>{"F1=uno", "F2=two", "F3=three", "F1=uno", "F5=five", "F5=cinq",
                                                   "F2=", "SpanField=span"}));
    // The page changed, the box did not reach the browser (it opened it itself).
    ASSERT_FALSE(sent_.empty());
    for (const auto& m : sent_) EXPECT_EQ(m.find("\"op\":\"value\""), std::string::npos) << m;

    // A page commits a pending edit itself: that goes to the browser.
    click("F3");
    sent_.clear();
    // endFieldEdit works with shown false, so hiding the box is a change the browser must be told
    // about, unlike the clicks and keys above.
    behaviors_.endFieldEdit(kEditNoMove);
    uiSession().flush();
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_NE(sent_[0].find("\"prop\":\"display\",\"value\":\"none\""), std::string::npos) << sent_[0];
}

TEST_F(BehaviorsTest, ADivWithoutATabIndexCountsAsZero) {
    show("<body><div id=Z editfield=1>zero</div><div id=A editfield=1 QZTabIndex=1>a</div>"
         "<div id=B editfield=1 QZTabIndex=2>b</div></body>");
    // From 2 there is no 3, so the search wraps to the lowest index, Z's 0. Back from 1, Z is the
    // direct neighbour. Back from 0 there is no -1, and the wrap takes B with the highest, 2.
    EXPECT_EQ(behaviors_.findNextEditField(2)->id(), "Z");
    EXPECT_EQ(behaviors_.findPreviousEditField(1)->id(), "Z");
    EXPECT_EQ(behaviors_.findPreviousEditField(0)->id(), "B");
}

TEST_F(BehaviorsTest, ClicksSwapsDragsAndTheirAnswerToTheBrowser) {
    // Empty until a click has been heard, so an answer of false cannot be confused with no answer
    // at all.
    std::optional<bool> answer;
    // Registered after the behaviours' own listener, and the test relies on hearing the event once
    // that listener has set the answer.
    uiSession().listen(*doc_, [&](dom::Event& e) {
        if (e.type == "click") answer = e.returnValue;
    });
    click("Plain");
    EXPECT_EQ(answer, false);
    click("Pass");
    EXPECT_EQ(answer, true);

    // The first swap click keeps its highlight; the next clears both.
    send("mouseover", el("SwapA"));
    click("SwapA");
    send("mouseout", el("SwapA"));
    // The pointer has left, but toggle state 1 makes removeHover keep the colours.
    EXPECT_EQ(el("SwapA")->runtimeStyle().get("background-color"), "navy");
    EXPECT_EQ(el("SwapA")->attribute("QZToggleState"), "1");
    send("mouseover", el("SwapB"));
    // SwapB is the second click, so it never becomes an anchor itself: both highlights go and the
    // pair is finished.
    click("SwapB");
    EXPECT_EQ(el("SwapA")->runtimeStyle().get("background-color"), "");
    EXPECT_EQ(el("SwapB")->runtimeStyle().get("background-color"), "");
    EXPECT_EQ(el("SwapA")->attribute("QZToggleState"), "0");
    EXPECT_FALSE(behaviors_.swapAnchor());

    // The left button drags: the pointer's way is added to the place.
    sent_.clear();
    // A note placed by the page's style sheet moves the same way.
    for (const char* id : {"Drag", "Note"}) {
        SCOPED_TRACE(id);
        // The element first jumps to the pointer, 15 and 25, whatever its place was before.
        send("mousedown", el(id), 0, false, nullptr, 15, 25);
        ASSERT_TRUE(behaviors_.dragElement());
        // The moves are reported on another element, as happens when the pointer outruns the
        // dragged one. The drag follows the element remembered at mousedown.
        send("mousemove", el("Plain"), 0, false, nullptr, 45, 35);
        send("mousemove", el("Plain"), 0, false, nullptr, 55, 65);
        send("mouseup", el("Plain"));
        EXPECT_FALSE(behaviors_.dragElement());
        // Left goes 15, 45, 55 and top goes 25, 35, 65: each move adds its distance from the one
        // before.
        EXPECT_EQ(el(id)->style().get("left"), "55px");
        EXPECT_EQ(el(id)->style().get("top"), "65px");
    }
    // The browser moved it itself.
    for (const auto& m : sent_) EXPECT_EQ(m.find("\"left\""), std::string::npos) << m;
}

// The smallest page handler these tests need. It asks for the window buttons and notes the ids of
// clicked menu items.
class IconPage : public IGenericHTMLHandler {
public:
    std::string GetHTMLDocument() override { return {}; }
    void DocumentComplete(const std::shared_ptr<dom::Document>&) override {}
    bool unload() override { return true; }
    void setArgs(const corvane::Variant&) override {}
    void QueryUnload(bool& bCancel) override { bCancel = false; }
    bool ShowWindowIcons() override { return true; }
    void ItemClick(const dom::NodePtr& oel) override { items.push_back(oel->id()); }
    std::vector<std::string> items;
};

TEST_F(BehaviorsTest, WindowButtonsMenuItemsAndQuittingRefusedWhileBusy) {
    auto page = std::make_shared<IconPage>();
    host_ = page;
    show("<body><p id=First>x</p><span id=Item KVMenuItem=1>item</span>"
         "<input id=InputControl></body>");
    const auto children = doc_->body()->children();
    // The close button was inserted first and then pushed back by the minimize button, since both
    // go to the start of the body.
    EXPECT_EQ(children.item(0)->id(), "MinimizeWindow");
    EXPECT_EQ(children.item(1)->id(), "CloseWindow");
    // The page's own edit box is used, not a second one.
    EXPECT_EQ(doc_->getElementsById("InputControl").length(), 1u);

    click("Item");
    EXPECT_EQ(page->items, std::vector<std::string>{"Item"});

    core::uiState().uiBusy = true;
    click("CloseWindow");
    core::uiState().uiBusy = false;
    // While busy, the click beeps and no question is put, which the empty list of shown messages
    // confirms.
    EXPECT_EQ(behaviors_.beeps(), 1);
    EXPECT_TRUE(messages_->shown().empty());
    // The answer is scripted before the click, because the question is asked and answered within
    // it.
    messages_->scriptAnswer(core::kConfirmNo);
    click("CloseWindow");
    ASSERT_EQ(messages_->shown().size(), 1u);
    EXPECT_EQ(messages_->shown()[0].prompt, "Are you sure you want to quit Corvane?");
    EXPECT_FALSE(core::process().quitting);
}

// The hooks outlive a single behaviours object, and here they capture a local list. They are
// therefore emptied at the end of the test.
TEST_F(BehaviorsTest, ShortcutsAndPlayerMenusJoinThroughTheHooks) {
    std::vector<std::string> heard;
    pageBehaviorHooks().keyDown = [&](CPageBehaviors2&, dom::Event& e) { heard.push_back("key " + std::to_string(e.keyCode)); };
    pageBehaviorHooks().rightButtonUp = [&](CPageBehaviors2&, dom::Event& e) { heard.push_back("menu " + e.srcElement->id()); };
    send("keydown", el("Plain"), 72);
    // The open edit box takes Tab first; the shortcuts never hear it.
    click("F1");
    key(9);
    // Tab has moved the edit on to F2, so this letter is typed into an open box and must not count
    // as a shortcut.
    send("keydown", behaviors_.editBox(), 65);
    EXPECT_EQ(heard, std::vector<std::string>{"key 72"});
    // The right button: only with an association open (none here).
    send("contextmenu", el("Player"));
    EXPECT_EQ(heard.size(), 1u);
    pageBehaviorHooks() = {};
}

// A page that keeps its own behaviours or not.
class OwnBehaviorsPage : public IconPage {
public:
    // The second argument becomes the answer to LocalPageBehaviorObject, which decides whether the
    // host attaches the shared behaviours.
    explicit OwnBehaviorsPage(std::string path, bool local) : path_(std::move(path)), local_(local) {}
    std::string GetHTMLDocument() override { return path_; }
    bool LocalPageBehaviorObject() override { return local_; }
    std::string path_;
    bool local_;
};

// A pop-up's view that also owns its window; closeDown drops that reference.
class PopupView : public IGenericHostCallBack {
public:
    PopupView(std::string page, bool override) : page_(std::move(page)), override_(override) {}
    void closeDown() override { window.reset(); }
    std::string DocName() override { return page_; }
    void DocumentComplete(const std::shared_ptr<dom::Document>&) override {}
    bool OverridePageBehaviors() override { return override_; }
    bool Modal() override { return false; }
    std::string page_;
    bool override_;
    std::shared_ptr<CGenericHTMLWindow> window;
};

TEST(BehaviorsAttachTest, PagesAndPopUpsGetThemUnlessTheyKeepTheirOwnOrOverrideThem) {
    // The process id in the name keeps test processes that run at the same time from sharing the
    // file.
    const fs::path page = fs::temp_directory_path() / ("corvane-behave-" + std::to_string(::getpid()) + ".html");
    // The temporary stream is destroyed at the end of the statement, so the file is complete
    // before a page loads it.
    std::ofstream(page) << "<html><body><span id=Name QZMouseOver=1 QZOverColor=red>n</span></body></html>";
    auto messages = std::make_shared<ui::CHeadlessCommon>();
    corvane::ui::framework().messageService = messages;
    auto host = std::make_shared<CPageHost>(uiSession());
    bool localNext = false;
    // The factory reads localNext by reference, so changing the variable decides how the next page
    // is made.
    host->registerPage(7, [&] { return std::make_shared<OwnBehaviorsPage>(page.string(), localNext); });
    // Loading finishes in the application loop, which is turned at most 500 times before the test
    // gives up. A failing ASSERT in here leaves just the lambda, not the test.
    const auto load = [&] {
        host->SetActiveHandlerByIndex(7);
        for (int i = 0; i < 500 && !host->pageLoaded(); ++i) core::appLoop().waitAndRun(10);
        ASSERT_TRUE(host->pageLoaded());
    };
    load();
    CPageBehaviors2* shared = host->pageBehaviors();
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->document(), host->currentDocument());
    EXPECT_EQ(shared->host(), host->currentHandler());
    // The page shows its window buttons (its host says so) and the mark for the browser.
    EXPECT_TRUE(host->currentDocument()->getElementById("CloseWindow"));
    EXPECT_EQ(host->currentDocument()->body()->attribute("data-behaviours"), "1");
    localNext = true;
    load();
    // This page keeps its own behaviours, so the shared object is gone and no edit box was added
    // to the document.
    EXPECT_FALSE(host->pageBehaviors());
    EXPECT_FALSE(host->currentDocument()->getElementById("InputControl"));
    host->releasePages();

    for (bool override : {false, true}) {
        PopupView view(page.string(), override);
        view.window = std::make_shared<CGenericHTMLWindow>(uiSession());
        // A second reference, because closing the window can make the view drop its own while the
        // test still reads from it.
        auto keep = view.window;
        keep->init(view);
        ASSERT_TRUE(keep->isOpen());
        EXPECT_EQ(keep->pageBehaviors() != nullptr, !override);
        EXPECT_EQ(keep->document()->getElementById("InputControl") != nullptr, !override);
        if (!override) {
            // A pop-up has no page handler, so its behaviours are attached without a host.
            EXPECT_FALSE(keep->pageBehaviors()->host());
        }
        keep->closeWindow();
        EXPECT_FALSE(keep->pageBehaviors());
    }
    uiSession().showMain(nullptr);
    core::resetGlobals();
    fs::remove(page);
}

// A page with the team caption, on the fixture association.
class CaptionPage : public IconPage {
public:
    bool ShowWindowIcons() override { return false; }
    bool ShowPlayerTeamNameCaption() override { return true; }
};

// Works on the records fixture's association, so that teams and players can really be looked up.
class OwnPlayerTest : public corvane::test::RecordsTest {
protected:
    void TearDown() override {
        behaviors_.closeDown();
        uiSession().showMain(nullptr);
        RecordsTest::TearDown();
    }
    // Needs no closeDown of its own when called again, because init detaches from the former page.
    void show(HandlerPtr host) {
        doc_ = dom::Document::parse("<body><span id=P PlayerLink=1 PlayerID=1 QZMouseOver=1>Al Ace</span></body>",
                                    uiSession().newDocumentId("page"));
        uiSession().showMain(doc_);
        behaviors_.init(doc_, std::move(host));
    }
    // The span is never put into the page: isOwnPlayer reads nothing but its attributes.
    static dom::NodePtr link(dom::Document& doc, std::int32_t playerID) {
        auto el = doc.createElement("span");
        el->setAttribute("PlayerLink", "1");
        el->setAttribute("PlayerID", std::to_string(playerID));
        return el;
    }
    std::shared_ptr<dom::Document> doc_;
    CPageBehaviors2 behaviors_;
};

TEST_F(OwnPlayerTest, TheUsersPlayersFollowTheTeamTheObserverAndTheCommissioner) {
    auto doc = dom::Document::parse("<body></body>");
    // Player 1 plays for team 1, player 7 for team 2, player 8 for none.
    struct Case {
        std::int32_t humanTeam;
        bool multiplayer;
        bool commissioner;
        std::vector<std::int32_t> own;
    };
    const Case cases[] = {
        {1, false, false, {1}},
        {0, false, false, {8}},  // an observer: the players without a team
        {0, false, true, {8}},   // the commissioner counts only in multiplayer associations
        {2, true, false, {7}},
        {2, true, true, {1, 7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.humanTeam) + (c.multiplayer ? " multiplayer" : "") +
                     (c.commissioner ? " commissioner" : ""));
        exec("UPDATE World SET MultiPlayer = ?", {c.multiplayer ? -1 : 0});
        // The changed row takes effect for isOwnPlayer once the settings are loaded again, so this
        // follows the update in each case.
        core::worldInfo().loadAssociationSettings(nullptr, false, 0);
        core::setHumanTeamID(c.humanTeam);
        core::setCommissionerMode(c.commissioner);
        std::vector<std::int32_t> own;
        for (std::int32_t player : {1, 7, 8}) {
            if (CPageBehaviors2::isOwnPlayer(link(*doc, player))) own.push_back(player);
        }
        // For team 2 in a multiplayer association the list is 7 alone; with commissioner mode on,
        // the team no longer counts and 1, 7 and 8 are all the user's.
        EXPECT_EQ(own, c.own);
    }
    core::setCommissionerMode(false);
    // Player 1 plays for this team, so the hover below must give the longer hint for the user's
    // own players.
    core::setHumanTeamID(1);
    show(nullptr);
    web::InboundMessage m;
    m.event.doc = doc_->id();
    m.event.type = "mouseover";
    m.event.node = doc_->getElementById("P")->nid();
    uiSession().receive(m);
    EXPECT_EQ(doc_->getElementById("P")->title(), "Right-Click for more options for your player...");
}

TEST_F(OwnPlayerTest, TheCaptionNamesTheUsersTeamAndItsRecordTwice) {
    core::setHumanTeamID(2);
    show(std::make_shared<CaptionPage>());
    for (const char* id : {"TeamName", "TeamNameBlack"}) {
        ASSERT_TRUE(doc_->getElementById(id)) << id;
        // Team name, nickname, wins and losses come from the fixture's row for team 2, and both
        // spans must show the same text or the shadow would not match.
        EXPECT_EQ(doc_->getElementById(id)->innerText(), "Bears Bears Nine (60 - 40)");
    }
    EXPECT_EQ(doc_->body()->children().item(0)->id(), "TeamName");
    // A user without a team gets the caption's place but no text.
    core::setHumanTeamID(0);
    show(std::make_shared<CaptionPage>());
    // No team has the number 0, so the seek fails and fillTeamCaption leaves before writing.
    EXPECT_EQ(doc_->getElementById("TeamName")->innerText(), "");
}

TEST(PrintTest, OnlyPanelsWithTwoFiltersLoseThemWithWhatIsInside) {
    auto doc = dom::Document::parse(
        "<body><div id=One style='filter:alpha(opacity=50)'>one</div>"
        "<div id=Two style='filter:alpha(opacity=50) progid:DXImageTransform.Microsoft.Shadow(color=#000)'>"
        "<div id=Inner style='filter:alpha(opacity=40) blur(strength=2)'>inner</div></div>"
        "<div id=Later style='filter:alpha(opacity=50) blur(strength=2)'>later</div></body>");
    const auto nid = [&](const char* id) { return std::to_string(doc->getElementById(id)->nid()); };
    // One has a single filter and is left out. Two and Later have two each and are listed. Inner
    // also has two but lies inside Two, so it needs no entry of its own.
    EXPECT_EQ(CPrintSupport::printRequest(*doc, true),
              "{\"op\":\"print\",\"hideImages\":true,\"nofilter\":[" + nid("Two") + "," + nid("Later") + "]}");
    auto plain = dom::Document::parse("<body>text</body>");
    // With no panel to list, the array is still written, but empty.
    EXPECT_EQ(CPrintSupport::printRequest(*plain, false), "{\"op\":\"print\",\"hideImages\":false,\"nofilter\":[]}");
}

}  // namespace
}  // namespace corvane::ui
