// The page contract and the modal loops, headless: documents exist, events
// are injected as the browser would send them, and the application loop
// runs the messages.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/app_loop.h"
#include "core/assoc_data.h"
#include "core/exits.h"
#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "ui/framework/main_window.h"
#include "season/simulate_minors.h"
#include "ui/framework/message_service.h"
#include "ui/framework/msgbox.h"
#include "core/notices.h"
#include "core/tests/test_association.h"
#include "platform/base/error.h"
#include "platform/dao/dao.h"
#include "platform/web/server.h"
#include "platform/xml/document.h"
#include "ui/framework/window_helpers.h"
#include "records/html_escape.h"
#include "records/view_targets.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/generic_window.h"
#include "ui/framework/main_window_paint.h"
#include "ui/framework/message_view.h"
#include "ui/framework/page_host.h"
#include "ui/framework/title_menu.h"
#include "ui/framework/ui_session.h"
#include "ui/framework/tests/ui_test_support.h"
#include "ui/framework/ui_timer.h"
#include "ui/framework/web_bridge.h"

namespace corvane::ui {
namespace {

namespace fs = std::filesystem;

using test::eventFor;
using test::pumpUntil;

// A page that writes down what the main window asks of it.
class FakePage : public IGenericHTMLHandler {
public:
    // The log is taken by reference and outlives the page, so a test can still read the entries of
    // a page that has been destroyed. Each entry begins with the page's name, such as "p7#1",
    // which tells two pages of the same index apart.
    FakePage(std::string name, std::vector<std::string>& log, std::string path)
        : name_(std::move(name)), log_(log), path_(std::move(path)) {}
    // A test copies the shared flag while the page lives and reads false from its copy afterwards,
    // so it learns of the destruction without touching a destroyed object.
    ~FakePage() override { *alive = false; }

    std::string GetHTMLDocument() override {
        log_.push_back(name_ + ".GetHTMLDocument");
        return path_;
    }
    // Keeps the document and starts listening before the optional throw, so a page whose loading
    // failed is in the same state as one that loaded: logged, with a document, and taking clicks.
    void DocumentComplete(const std::shared_ptr<dom::Document>& doc) override {
        log_.push_back(name_ + ".DocumentComplete");
        doc_ = doc;
        // The listener holds a plain this, so it is valid only as long as the page lives. unload()
        // ends it through stopListening before the host lets the page go.
        uiSession().listen(*doc, [this](dom::Event& e) {
            if (e.type == "click" && onClick) onClick(*this);
        });
        // The number 91 comes back in the text of the error box, "Unexpected Error: 91", which is
        // how a test recognises this very error.
        if (failInDocumentComplete) throw corvane::Error(91, "Object variable not set");
    }
    bool unload() override {
        log_.push_back(name_ + ".unload");
        // doc_ is null if the page is released before its document completed; then there is no
        // listener to end. doc_ itself stays set, which the test of a switch from a page's own
        // click relies on.
        if (doc_) uiSession().stopListening(*doc_);
        return true;
    }
    void setArgs(const corvane::Variant& args) override {
        log_.push_back(name_ + ".args=" + args.toText());
    }
    void QueryUnload(bool& bCancel) override {
        log_.push_back(name_ + ".QueryUnload");
        // Assigned in both cases, so a page without a veto also overwrites whatever bCancel held
        // before the call.
        bCancel = veto;
    }

    std::string name_;
    std::vector<std::string>& log_;
    std::string path_;
    std::shared_ptr<dom::Document> doc_;
    // Shared rather than a plain bool, because its reader outlives the page.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    // The host's factory sets this and the next two members when it creates the page. Changing the
    // fixture's flags later does not reach a page already made.
    bool veto = false;
    bool failInDocumentComplete = false;
    // Gets the page as an argument, so that the function need not capture a shared_ptr to it,
    // which would keep the page alive for ever through its own member.
    std::function<void(FakePage&)> onClick;
};

// The audio object of the windows' cues, as a test hears them.
struct HeardCues : records::IAudio {
    std::vector<std::int32_t> heard;
    // Records the cues in the order they were played; every cue is expected to ask for frequency
    // 0.
    void playSound(std::int32_t soundID, std::int32_t frequency) override {
        EXPECT_EQ(frequency, 0);
        heard.push_back(soundID);
    }
};
// Installed for one test.
struct ScopedCues {
    std::shared_ptr<HeardCues> cues = std::make_shared<HeardCues>();
    ScopedCues() { records::viewTargets().audio = cues; }
    // Leaves no audio object at all rather than the one installed before, so two of these must not
    // be nested.
    ~ScopedCues() { records::viewTargets().audio.reset(); }
};

// Runs a real CPageHost over pages that only log. The host makes a new page through a factory on
// each switch, and the factory copies vetoNext_, failNext_ and clickNext_ into it, so a test sets
// these before the switch that should feel them. The UI session and the framework state outlive a
// test, which is why TearDown has to empty both.
class PageHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test processes that run side by side out of each other's
        // folder. Tests within one process use the same name again, so TearDown removes the
        // folder.
        folder_ = fs::temp_directory_path() / ("corvane-ui-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        page_ = (folder_ / "page.html").string();
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before a page can load it.
        std::ofstream(page_) << "<html><body><div id=Go>Go</div><p id=Text>text</p></body></html>";
        core::process().programFolder = CORVANE_TEST_APP_DIR;
        corvane::ui::framework().messageService = messages_;
        host_ = std::make_shared<CPageHost>(uiSession());
        // Only these two indexes get a factory. Any other index stands for a page that cannot be
        // shown, which the test of pages not built relies on.
        for (int index : {7, 8}) {
            // Runs once for each page made, not once for each index: created_ counts over both
            // indexes, so showing 7 and then 7 again gives "p7#1" and "p7#2".
            host_->registerPage(index, [this, index] {
                auto page = std::make_shared<FakePage>("p" + std::to_string(index) + "#" +
                                                           std::to_string(++created_), log_, page_);
                page->veto = vetoNext_;
                page->failInDocumentComplete = failNext_;
                page->onClick = clickNext_;
                // Kept weak, so that the fixture does not prolong the page's life and a test can
                // see when the host releases it.
                last_ = page;
                return page;
            });
        }
        // A page made by ProgID has a fixed name, is not counted in created_ and takes none of the
        // fixture's flags, so it never vetoes or fails.
        host_->registerProgID("Corvane.TestPage", [this] {
            auto page = std::make_shared<FakePage>("addin", log_, page_);
            last_ = page;
            return page;
        });
    }
    void TearDown() override {
        // The pages go first: they refer to log_, which is declared after host_ and is therefore
        // destroyed before it. Left to the host's own destruction they would outlive their log.
        host_->releasePages();
        // The session is shared with the tests that follow, so it must not go on showing this
        // test's document.
        uiSession().showMain(nullptr);
        corvane::ui::framework().messageService.reset();
        fs::remove_all(folder_);
    }
    // Switches and runs the loop until the page has loaded, then returns the page made last. The
    // result is a strong reference that keeps the page alive while the caller holds it. After a
    // switch that was refused, pageLoaded() is already true and the page returned is the one made
    // before. A timeout fails the test but does not end it.
    std::shared_ptr<FakePage> show(int index, const corvane::Variant& args = {}) {
        host_->SetActiveHandlerByIndex(index, args);
        EXPECT_TRUE(pumpUntil([&] { return host_->pageLoaded(); }));
        return last_.lock();
    }
    // Hands over the entries and empties the log in one step, so the next comparison sees only
    // what happened since.
    std::vector<std::string> takeLog() { return std::exchange(log_, {}); }

    fs::path folder_;
    std::string page_;
    std::shared_ptr<ui::CHeadlessCommon> messages_ = std::make_shared<ui::CHeadlessCommon>();
    std::shared_ptr<CPageHost> host_;
    std::vector<std::string> log_;
    std::weak_ptr<FakePage> last_;
    // Numbers the pages of indexes 7 and 8 in the order they are made.
    int created_ = 0;
    bool vetoNext_ = false;
    bool failNext_ = false;
    std::function<void(FakePage&)> clickNext_;
};

TEST_F(PageHostTest, AVetoKeepsThePageForASwitchByIndexButNotByProgID) {
    vetoNext_ = true;
    auto vetoing = show(7);
    const auto doc = host_->currentDocument();
    // Drops the entries of the first load, so that the next comparison starts with the switch.
    takeLog();

    host_->SetActiveHandlerByIndex(8, {});
    // The question to the old page is the only step taken. The document of page 8 is not even
    // asked for, so a veto leaves nothing to undo.
    EXPECT_EQ(takeLog(), std::vector<std::string>{"p7#1.QueryUnload"});
    EXPECT_EQ(host_->currentHandler(), vetoing);
    EXPECT_EQ(host_->currentDocument(), doc);
    EXPECT_EQ(host_->currentPageIndex(), 7);
    EXPECT_TRUE(host_->pageLoaded()) << "the page kept is still the loaded one";

    host_->SetActiveHandlerByProgID("Corvane.TestPage");
    EXPECT_FALSE(host_->pageLoaded()) << "a new page shows before it has loaded";
    ASSERT_TRUE(pumpUntil([&] { return host_->pageLoaded(); }));
    // No QueryUnload here: the veto is still set but nobody asks. The new page's document is
    // fetched before the old page is unloaded, so a document that cannot be had leaves the old
    // page in place.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"addin.GetHTMLDocument", "p7#1.unload", "addin.DocumentComplete"}));
    EXPECT_EQ(host_->currentPageIndex(), 7) << "a ProgID leaves the index";
    // A name without a factory is an exception to the caller, not a message to the user, and the
    // add-in page stays current.
    EXPECT_THROW(host_->SetActiveHandlerByProgID("No.Such"), corvane::Error);
    EXPECT_EQ(host_->currentHandler(), last_.lock());
}

TEST_F(PageHostTest, TheSameIndexAgainIsAFreshHandlerAndArgsOnlyWhenGiven) {
    auto first = show(7);
    const auto firstDoc = host_->currentDocument();
    auto second = show(7, corvane::Variant(42));
    // Both pages are still held here, so the second cannot have been given the first one's address
    // and the comparison proves two objects.
    EXPECT_NE(first, second);
    EXPECT_NE(host_->currentDocument(), firstDoc);
    // The arguments arrive before the document is asked for, so a page may choose its document by
    // them. The first page has no args entry because show(7) passes an empty Variant, while
    // Variant(42) is logged as "args=42".
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"p7#1.GetHTMLDocument", "p7#1.DocumentComplete",
                                                   "p7#1.QueryUnload", "p7#2.args=42", "p7#2.GetHTMLDocument",
                                                   "p7#1.unload", "p7#2.DocumentComplete"}));
    EXPECT_FALSE(uiSession().mainVisible()) << "nobody said DocVisible";
}

TEST_F(PageHostTest, AnErrorInDocumentCompleteIsShownAndTheProgramGoesOn) {
    std::vector<std::string> boxes;
    // Takes the place of the real box for this scope and answers at once. The style is written
    // behind the text, so one comparison covers both.
    ui::ScopedMsgBoxHandler box([&](const std::string& text, int style, const std::string&) {
        boxes.push_back(text + "|" + std::to_string(style));
        return vbOK;
    });
    failNext_ = true;
    show(7);
    EXPECT_EQ(boxes, std::vector<std::string>{"Unexpected Error: 91|48"});
    // The page whose loading failed still counts as loaded. Otherwise show() above would have
    // waited until its timeout.
    EXPECT_TRUE(host_->pageLoaded());
    // Must be cleared before page 8 is made, as the factory copies it into the new page.
    failNext_ = false;
    auto next = show(8);
    EXPECT_EQ(host_->currentHandler(), next);
}

// In an unattended run of the command line nothing goes on after such an
// error: the run ends as a failure.
TEST_F(PageHostTest, AnErrorInAnUnattendedRunEndsItAsAFailure) {
    ui::ScopedMsgBoxHandler box([](const std::string&, int, const std::string&) { return vbOK; });
    // Both flags are set: unattended play, and play started by a command line switch. The error is
    // expected to end the first of them.
    core::simulation().unattendedAutoPlay = true;
    core::simulation().autoPlayFromSwitch = true;
    failNext_ = true;
    show(7);
    EXPECT_FALSE(core::simulation().unattendedAutoPlay);
    // The status is set as soon as the error is handled, before the loop gets to the quit. The
    // exception below then carries the same code.
    EXPECT_EQ(core::process().exitStatus, core::kExitFatal);
    // The quit it asked for: without a main window the program ends at once.
    int ended = -1;
    // The loop ends the program by throwing ImmediateEnd through doEvents(). Without an exception,
    // ended keeps its -1 and the comparison fails.
    try {
        core::appLoop().doEvents();
    } catch (const core::ImmediateEnd& e) {
        ended = e.exitCode();
    }
    EXPECT_EQ(ended, core::kExitFatal);
    // These belong to the whole process and would make the following tests quit or run as if
    // started by the switch. unattendedAutoPlay needs no reset, as the error has cleared it.
    core::process().exitStatus = 0;
    core::process().quitting = false;
    core::simulation().autoPlayFromSwitch = false;
}

TEST_F(PageHostTest, PagesNotBuiltMissingFilesAndIndexesWithoutAPage) {
    auto current = show(7);
    const auto doc = host_->currentDocument();
    host_->SetActiveHandlerByIndex(3, {});  // a page of the table not built here
    // An assertion that stops the test, because the next line reads the first message.
    ASSERT_EQ(messages_->shown().size(), 1u);
    EXPECT_TRUE(messages_->shown()[0].forced);
    for (int noPage : {5, 17, 0, 21}) host_->SetActiveHandlerByIndex(noPage, {});
    EXPECT_EQ(messages_->shown().size(), 1u) << "indexes without a page say nothing";

    // With the file gone, page 8 can still be created but its document cannot be loaded. The
    // factory works, so this is the failure that comes after it.
    fs::remove(page_);
    host_->SetActiveHandlerByIndex(8, {});
    ASSERT_EQ(messages_->shown().size(), 2u);
    EXPECT_NE(messages_->shown()[1].prompt.find("page.html"), std::string::npos);
    // The page, the document and the index are all compared, since a switch given up halfway could
    // leave one of them on the new page.
    EXPECT_EQ(host_->currentHandler(), current);
    EXPECT_EQ(host_->currentDocument(), doc);
    EXPECT_EQ(host_->currentPageIndex(), 7);
}

TEST_F(PageHostTest, TheBusyBoxShowsDuringASwitchAndGoesOnceThePageHasLoaded) {
    show(7);
    const auto first = host_->currentDocument();
    // The page file has no such element, so the busy box was put into the document as it was
    // loaded.
    ASSERT_NE(first->getElementById("CorvaneBusy"), nullptr);
    EXPECT_EQ(first->getElementById("CorvaneBusy")->style().get("display"), "none");
    EXPECT_FALSE(core::uiState().uiBusy);

    host_->SetActiveHandlerByIndex(8, {});
    // Looked at before the loop runs: the new document is not there yet, so the box appears on the
    // old page. An empty display value means shown, "none" means hidden.
    EXPECT_EQ(first->getElementById("CorvaneBusy")->style().get("display"), "");
    EXPECT_EQ(first->getElementById("KVBusyMsg")->innerText(), kLoadingText);
    EXPECT_TRUE(core::uiState().uiBusy);
    ASSERT_TRUE(pumpUntil([&] { return host_->pageLoaded(); }));
    EXPECT_FALSE(core::uiState().uiBusy);
    // Each document has a busy box of its own. The new page's box is checked because the old one
    // went with its document.
    EXPECT_EQ(host_->currentDocument()->getElementById("CorvaneBusy")->style().get("display"), "none");
}

TEST_F(PageHostTest, TheMainWindowShowsProgressInTheBusyBoxAndKeepsAScratchDocument) {
    show(7);
    auto window = std::make_shared<ui::frmMain>();
    window->setPageHost(host_);
    std::string text = "Saving the association...";
    window->statusMessage(text);
    // The host's document and not one of the window's: the window has no page of its own and
    // writes its progress into the busy box of the page now shown.
    const auto doc = host_->currentDocument();
    EXPECT_EQ(doc->getElementById("CorvaneBusy")->style().get("display"), "");
    EXPECT_EQ(doc->getElementById("KVBusyMsg")->innerText(), text);
    window->Clear();
    EXPECT_EQ(doc->getElementById("CorvaneBusy")->style().get("display"), "none");

    // HTML built off screen, in a document no browser shows.
    const auto scratch = window->scratchDocument();
    ASSERT_TRUE(scratch && scratch->body());
    scratch->body()->insertAdjacentHTML("afterbegin", "<div id=Standings>x</div>");
    // Asking again gives the same document, so markup built in several steps collects in one place
    // until it is cleared.
    EXPECT_EQ(window->scratchDocument(), scratch);
    core::uiState().homePageShown = true;
    // Clearing also takes back homePageShown, so that flag does not outlive the markup that was in
    // the scratch document.
    window->ClearScratchDoc();
    EXPECT_FALSE(core::uiState().homePageShown);
    // The old document is still held by this test, so a different address means a new document and
    // not the old one reused.
    EXPECT_NE(window->scratchDocument(), scratch);
    EXPECT_EQ(window->scratchDocument()->getElementById("Standings"), nullptr);
    window->setPageHost(nullptr);
}

TEST_F(PageHostTest, APageThatSwitchesFromItsOwnClickLivesUntilTheClickReturns) {
    bool aliveAfterSwitch = false;
    // The page calls this from its own click listener, so the switch replaces the very page whose
    // code is running. Reading self after the switch is the point of the test: the host has to
    // keep the page until the event has been handled.
    clickNext_ = [&](FakePage& self) {
        host_->SetActiveHandlerByIndex(8, {});
        aliveAfterSwitch = *self.alive && self.doc_ != nullptr;
    };
    auto page = show(7);
    std::weak_ptr<FakePage> weak = page;
    const auto oldDoc = host_->currentDocument();
    // A copy of the flag, to be read after the page is destroyed.
    const auto alive = page->alive;
    // The test's own reference would keep the page alive and hide whether the host released it.
    page.reset();
    // Cleared before the click, because page 8 is made during it and would otherwise get the same
    // function.
    clickNext_ = nullptr;

    uiSession().receive(eventFor(*oldDoc, "Go"));
    EXPECT_TRUE(aliveAfterSwitch);
    EXPECT_FALSE(*alive) << "released once the click had returned";
    ASSERT_TRUE(pumpUntil([&] { return host_->pageLoaded(); }));
    // The old page's document is gone from the browser: its events are dropped.
    EXPECT_FALSE(uiSession().dispatch(eventFor(*oldDoc, "Go").event));
    // So is an event for an element removed meanwhile.
    const auto doc = host_->currentDocument();
    // The event is built while the element exists and so carries its node number. Removing the
    // element afterwards gives an event for a node that is no longer there.
    const auto go = eventFor(*doc, "Go");
    doc->getElementById("Go")->remove();
    EXPECT_FALSE(uiSession().dispatch(go.event));
}

TEST_F(PageHostTest, EveryPageSwitchCracksTheBat) {
    ScopedCues audio;
    show(7);
    show(8);
    show(7);
    // The first page counts as a switch too: three calls, three cues. Pages 7 and 8 alternate, but
    // the cue does not depend on which page is shown.
    EXPECT_EQ(audio.cues->heard, (std::vector<std::int32_t>(3, records::kSoundPageSwitch)));
}

// Drives the browser's message windows. inform() and confirm() do not return before they are
// answered, so each test starts a timer whose ticks run inside that modal loop and play the user.
class MessageTest : public ::testing::Test {
protected:
    void SetUp() override { core::process().programFolder = CORVANE_TEST_APP_DIR; }
    void TearDown() override { core::simulation().unattendedAutoPlay = false; }

    // The message window on screen, answered by the event.
    void answerWith(const char* elementId, const char* type = "click", int keyCode = 0) {
        // Null when no message window is open. The assertion leaves only this helper, not the test
        // that called it.
        const auto* view = common_.messageView();
        ASSERT_NE(view, nullptr);
        // Key events pass a null element: they go to the document and not to a button. For a click
        // keyCode stays 0.
        uiSession().receive(eventFor(*view->document(), elementId, type, keyCode));
    }

    CWebCommon common_{uiSession()};
};

TEST_F(MessageTest, AConfirmationIsAModalLoopWhileATimerTicksAndASecondMessageGoesToThePlainBox) {
    std::vector<std::string> boxes;
    ui::ScopedMsgBoxHandler box([&](const std::string& text, int style, const std::string&) {
        boxes.push_back(text + "|" + std::to_string(style));
        return vbYes;
    });
    int ticksWhileOpen = 0;
    int secondAnswer = 0;
    CTimer timer([&] {
        // Ticks before the window opens and after it closes are not counted, so the numbers below
        // are ticks with the window up.
        if (!common_.messageView()) return;
        ++ticksWhileOpen;
        // Called from within the first question's loop. No second window is opened: the plain
        // box's handler answers vbYes at once, and confirm() turns that into kAnswerYes.
        if (ticksWhileOpen == 2) secondAnswer = common_.confirm("Second?");
        // The first question has stayed open past the second one and is answered only now, which
        // lets the call that began the test return.
        if (ticksWhileOpen == 3) answerWith("YesSelect");
    });
    timer.setInterval(5);
    EXPECT_EQ(common_.confirm("First?"), kAnswerYes);
    // An interval of 0 stops the timer, so no tick runs while the results are compared.
    timer.setInterval(0);
    EXPECT_GE(ticksWhileOpen, 3);
    EXPECT_EQ(secondAnswer, kAnswerYes);
    // Only the second question is here. The first went to the message window and never reached the
    // box handler.
    EXPECT_EQ(boxes, std::vector<std::string>{"Second?|36"});
    EXPECT_EQ(uiSession().openWindowCount(), 0u);
    EXPECT_EQ(common_.messageView(), nullptr);
}

TEST_F(MessageTest, TheMessageWindowChimesAsItAppears) {
    ScopedCues audio;
    CTimer timer([&] {
        // Answers on the first tick that finds the window, or inform() would not return.
        if (common_.messageView()) answerWith("OKSelect");
    });
    timer.setInterval(5);
    common_.inform("Hello.");
    timer.setInterval(0);
    EXPECT_EQ(audio.cues->heard, std::vector<std::int32_t>{records::kSoundMessage});
}

TEST_F(MessageTest, TheWindowShowsItsStyleAndAnswersOnlyItsOwnKeys) {
    struct Case {
        bool question;
        // When set, the key is pressed on the document and element is left null.
        int keyCode;  // 0: a click on the element
        const char* element;
        int answer;
    };
    const Case cases[] = {
        {false, kKeyEnter, nullptr, kAnswerOK},
        {true, kKeyY, nullptr, kAnswerYes},
        {true, kKeyN, nullptr, kAnswerNo},
        {true, 0, "NoSelect", kAnswerNo},
    };
    for (const auto& c : cases) {
        std::string shownButtons;
        bool ignoredWrongKey = false;
        CTimer timer([&] {
            const auto* view = common_.messageView();
            if (!view) return;
            const auto& doc = view->document();
            for (const char* id : {"OKSelect", "YesSelect", "NoSelect"}) {
                // A button whose display value is empty is shown. The right answer at the end of
                // this tick closes the window, so the ids are collected once for each case.
                if (doc->getElementById(id)->style().get("display").empty()) shownButtons += id;
            }
            // The other style's key, and Escape, do nothing.
            answerWith(nullptr, "keydown", c.question ? kKeyEnter : kKeyY);
            answerWith(nullptr, "keydown", 27);
            // Noted after the two wrong keys and before the right one. If either had closed the
            // window, this would stay false.
            ignoredWrongKey = common_.messageView() != nullptr;
            if (c.keyCode) answerWith(nullptr, "keydown", c.keyCode);
            else answerWith(c.element);
        });
        timer.setInterval(5);
        // inform() returns -1 once OK is pressed and 0 when nothing was answered. The -1 is turned
        // into 1 to be compared with kAnswerOK, so that one column of the table serves both kinds
        // of window.
        const int answer = c.question ? common_.confirm("Sure?") : (common_.inform("Done.", false) == -1 ? 1 : 0);
        timer.setInterval(0);
        EXPECT_EQ(answer, c.answer) << c.keyCode;
        EXPECT_TRUE(ignoredWrongKey);
        EXPECT_EQ(shownButtons, c.question ? "YesSelectNoSelect" : "OKSelect");
    }
}

// A message during work that keeps the program busy (a run of games shows
// an injury) is answered at once: whether the run was busy when it opened or
// turned busy again behind it, the click closes it, and the run is as busy
// afterwards as it was.
TEST_F(MessageTest, AMessageDuringBusyWorkIsAnsweredAtOnceAndTheWorkStaysBusy) {
    auto& G = core::uiState();
    for (const bool busyBefore : {true, false}) {
        SCOPED_TRACE(busyBefore ? "busy when it opened" : "busy behind it");
        G.uiBusy = busyBefore;
        int ticks = 0;
        bool busyWhileOpen = false;
        bool refused = false;
        CTimer user([&] {
            if (!common_.messageView()) return;
            if (++ticks == 1) {
                // Read before the flag is set below, so it shows the state the window itself left
                // behind.
                busyWhileOpen = G.uiBusy;
                G.uiBusy = true;  // the run's busy box up again
                // The window has to take this click although the program now counts as busy.
                answerWith("OKSelect");
            } else if (ticks == 5) {
                // Still open: let it go, so that the test ends.
                refused = true;
                G.uiBusy = false;
                answerWith("OKSelect");
            }
        });
        user.setInterval(5);
        // -1 means that the user answered, not that the message was skipped.
        EXPECT_EQ(common_.inform("Smith sustained a torn hamstring injury."), -1);
        user.setInterval(0);
        EXPECT_FALSE(refused) << "the message window refused its answer while the program was busy";
        EXPECT_EQ(busyWhileOpen, busyBefore) << "the window's own filling left the flag as the run had it";
        EXPECT_EQ(uiSession().openWindowCount(), 0u);
        // The tick set the flag and nothing else clears it. The next round and the following tests
        // need it off.
        G.uiBusy = false;
    }
}

// A name from the association reaches the window escaped once (as every
// caller hands it in) beside the message's own markup: the window shows it
// as it was typed, and the markup as markup.
TEST_F(MessageTest, ANameWithMarkupCharactersShowsAsTyped) {
    const std::string name = "<b>\"Bulls\" & 'Bears'</b>";
    std::string shown, bold;
    CTimer timer([&] {
        const auto* view = common_.messageView();
        if (!view) return;
        const auto message = view->document()->getElementById("Message");
        // innerText gives the text after the markup has been parsed, so the escaped name comes
        // back with its real characters. Escaped twice, it would show "&lt;" here instead.
        shown = message ? message->innerText() : "";
        const auto b = view->document()->getElementById("Own");
        bold = b ? b->innerText() : "";
        answerWith("OKSelect");
    });
    timer.setInterval(5);
    // Only the name is escaped. The B element around it belongs to the message and has to stay
    // markup.
    EXPECT_EQ(common_.inform("The <B id=Own>" + records::escapeHtml(name) + "</B> are the champions!", false), -1);
    timer.setInterval(0);
    EXPECT_EQ(shown, "The " + name + " are the champions!");
    // Shows both halves at once: the element with the id Own was parsed as markup, and the tags
    // inside the name were not, or the text would lack them.
    EXPECT_EQ(bold, name);
}

// An unattended run of the command line waits for nobody: what must be said
// goes to stderr and the debug log, a question takes its default, and no
// window opens.
TEST_F(MessageTest, UnattendedPlayWaitsForNobodyAndWritesWhatMustBeSaid) {
    const fs::path home = fs::temp_directory_path() / ("corvane-messages-" + std::to_string(::getpid()));
    fs::create_directories(home);
    core::process().homeFolder = home.string();
    // Puts msgBox() on the browser's windows too, so that its two calls below also prove that no
    // window opens in an unattended run.
    installBrowserMessageBox(uiSession());
    core::simulation().unattendedAutoPlay = true;
    core::simulation().autoPlayFromSwitch = true;
    // Everything on stderr from here on is kept in memory until it is fetched below, so the
    // messages have to fall between the two calls.
    testing::internal::CaptureStderr();
    // 0 and not the -1 of a pressed OK, as nobody answered. Without force the text is dropped
    // altogether.
    EXPECT_EQ(common_.inform("Nobody reads this."), 0);
    EXPECT_EQ(common_.inform("The file is damaged.", true), 0);
    // The default passed by the caller is the answer. The next question passes none and gets No,
    // so by default nothing is replaced unasked.
    EXPECT_EQ(common_.confirm("Go on?", kAnswerYes), kAnswerYes);
    EXPECT_EQ(common_.confirm("Replace it?"), kAnswerNo);
    EXPECT_EQ(ui::msgBox("A newer version made it.", vbExclamation, "Incompatible"), vbOK);
    EXPECT_EQ(ui::msgBox("Delete it?", vbYesNo), vbNo);
    const std::string err = testing::internal::GetCapturedStderr();
    // Takes the handler out again, so that later tests do not get the browser's box.
    setMsgBoxHandler(nullptr);
    core::simulation().autoPlayFromSwitch = false;
    EXPECT_EQ(uiSession().openWindowCount(), 0u);
    std::ifstream in(home / "debug.txt");
    const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Each text is looked for in both outputs. A question is written with the answer it was given,
    // and a box with a title has the title in front of its text.
    for (const char* said : {"The file is damaged.", "Go on? (answered Yes)", "Replace it? (answered No)",
                             "Incompatible: A newer version made it.", "Delete it?"}) {
        EXPECT_NE(err.find(said), std::string::npos) << said << "\n" << err;
        EXPECT_NE(log.find(said), std::string::npos) << said << "\n" << log;
    }
    EXPECT_EQ(err.find("Nobody reads this."), std::string::npos) << "an unforced notice is skipped";
    fs::remove_all(home);
}

TEST(UiSessionTest, AConnectingBrowserGetsTheWholeStateInOrder) {
    // A session of the test's own, not the shared uiSession(), so no page or window of another
    // test is in its state.
    CUiSession session;
    std::vector<std::string> sent;
    session.setSender([&](std::string m) { sent.push_back(std::move(m)); });
    auto page = dom::Document::parse("<body><p id=a>page</p></body>", "page-1");
    auto window = dom::Document::parse("<body><p id=b>message</p></body>", "message-1");
    session.showMain(page);
    session.setMainVisible(true);
    session.openWindow(window, {10, 20, 300, 200, "Title", true});
    page->getElementById("a")->setInnerText("changed");
    session.flush();
    // Forgets what was sent while the state was built. What follows is only the answer to the
    // connecting browser.
    sent.clear();

    web::InboundMessage connected;
    connected.kind = web::InboundMessage::Kind::Connected;
    session.receive(connected);
    // One load for the page and one for the window, the page first, so that the window comes up
    // over it.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[0].find("\"op\":\"load\",\"doc\":\"page-1\""), std::string::npos);
    // The load carries the document as it is now, with the change made after parsing, so the
    // browser needs none of the earlier patches.
    EXPECT_NE(sent[0].find("changed"), std::string::npos);
    EXPECT_NE(sent[0].find("\"window\":null"), std::string::npos);
    // The window's load carries its place, title and kind as they were given to openWindow, and z
    // 1, its height in the stack.
    EXPECT_NE(sent[1].find("\"window\":{\"x\":10,\"y\":20,\"w\":300,\"h\":200,\"title\":\"Title\",\"modal\":true,\"z\":1}"),
              std::string::npos);
}

// The pages belong to the application thread: another thread that changes
// or sends them ends the program; reading the state is no change.
TEST(UiSessionTest, ThePagesAreTheApplicationThreadsAlone) {
    // In this style the child process starts the test program afresh instead of only forking,
    // which is the form meant for tests in which threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CUiSession session;
    session.setSender([](std::string) {});
    auto page = dom::Document::parse("<body><p id=a>page</p></body>", "page-1");
    auto window = dom::Document::parse("<body><p id=b>message</p></body>", "message-1");
    session.showMain(page);
    struct Case {
        const char* name;
        std::function<void()> fromAnotherThread;
    };
    web::InboundMessage connected;
    connected.kind = web::InboundMessage::Kind::Connected;
    const Case cases[] = {
        {"a page shown", [&] { session.showMain(page); }},
        {"a window opened", [&] { session.openWindow(window, {10, 20, 300, 200, "Title", true}); }},
        {"a change sent", [&] { session.flush(); }},
        {"a browser's message taken", [&] { session.receive(connected); }},
        {"a step run", [&] { session.runStep([] {}); }},
        {"a listener added", [&] { session.listen(*page, [](dom::Event&) {}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The thread has to end the program before join() returns. If a call were let through, the
        // child would live on and the case would fail under its name.
        EXPECT_DEATH(std::thread(c.fromAnotherThread).join(), "the pages called from another thread");
    }
    // The comparison runs in the other thread, but the join keeps page and session alive until it
    // is done.
    std::thread([&] { EXPECT_EQ(session.mainDocument(), page); }).join();
}

// The title theme's moment: the first browser that shows the program, not
// a reload or a second window.
TEST(UiSessionTest, TheFirstShowingRunsOnceOnTheFirstConnection) {
    CUiSession session;
    session.setSender([](std::string) {});
    int shown = 0;
    session.setFirstShown([&] { ++shown; });
    web::InboundMessage connected;
    connected.kind = web::InboundMessage::Kind::Connected;
    // The same session connects three times, as after two reloads, and the function still runs
    // only for the first.
    for (int i = 0; i < 3; ++i) session.receive(connected);
    EXPECT_EQ(shown, 1);
}

TEST(UiSessionTest, SizesAHandlerReadsComeFromTheBrowserAndAReloadGoesOnMeasuring) {
    CUiSession session;
    std::vector<std::string> sent;
    session.setSender([&](std::string m) { sent.push_back(std::move(m)); });
    auto page = dom::Document::parse("<body><div id=flow>text</div><div id=fixed style='width:30px'>x</div></body>",
                                     "page-1");
    session.showMain(page);
    const auto flow = page->getElementById("flow");
    // Reading a size not yet known gives 0 and also notes the element, so that the next flush asks
    // the browser for it.
    EXPECT_EQ(flow->offsetWidth(), 0) << "not measured yet";
    // Taken from the element's style without asking the browser, which is why this element is
    // missing from the request below.
    EXPECT_EQ(page->getElementById("fixed")->offsetWidth(), 30);
    sent.clear();
    session.flush();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "{\"doc\":\"page-1\",\"ops\":[{\"op\":\"measure\",\"ids\":[" +
                           std::to_string(flow->nid()) + "]}]}")
        << "only the element without a style size";

    web::InboundMessage m;
    m.event.doc = "page-1";
    m.event.type = "measure";
    // The six numbers belong to one element. As read below, the first is its offsetWidth (300),
    // the fourth its clientHeight (16) and the sixth its offsetTop (40). The second entry names a
    // node that the page does not have and has to be passed over.
    m.event.values = {{flow->nid(), "300,18,298,16,8,40"}, {flow->nid() + 100, "1,1,1,1,1,1"}};
    session.receive(m);
    EXPECT_EQ(flow->offsetWidth(), 300);
    EXPECT_EQ(flow->clientHeight(), 16);
    EXPECT_EQ(flow->offsetTop(), 40);
    m.event.values = {{flow->nid(), "12,x"}};  // not sizes: the last ones stay
    session.receive(m);
    // The 12 at the start of the malformed text is not taken either: a set of sizes counts as a
    // whole or not at all.
    EXPECT_EQ(flow->offsetWidth(), 300);

    sent.clear();
    web::InboundMessage connected;
    connected.kind = web::InboundMessage::Kind::Connected;
    session.receive(connected);
    ASSERT_FALSE(sent.empty());
    // A reloaded browser has forgotten which elements it was measuring, so the load itself is
    // followed by the request for them.
    EXPECT_NE(sent[0].find("{\"op\":\"measure\",\"ids\":[" + std::to_string(flow->nid()) + "]}]}"),
              std::string::npos)
        << sent[0];
}

// Each patch says which of the browser's numbered events had been taken when
// it was made: the browser skips a value in it for a box whose newer text
// went with a later event. The number is the last one taken, so a reloaded
// page counting from 1 again is answered with its own numbers.
TEST(UiSessionTest, APatchSaysWhichEventItHadTakenLast) {
    CUiSession session;
    std::vector<std::string> sent;
    session.setSender([&](std::string m) { sent.push_back(std::move(m)); });
    auto page = dom::Document::parse("<body><input id=Amount><p id=Note>x</p></body>", "page-1");
    session.showMain(page);
    session.setMainVisible(true);
    const auto amount = page->getElementById("Amount");
    // The box drops letters as they are typed.
    session.listen(*page, [&](dom::Event&) {
        std::string digits;
        // Keeps the digits only, so a typed "5x0" becomes "50". Setting the value on the server's
        // side makes a patch that corrects the box in the browser.
        for (char c : amount->value())
            if (c >= '0' && c <= '9') digits += c;
        amount->setValue(digits);
    });
    // Sends one numbered key event with the box's text and returns only what the session sent
    // because of it. The text is put into the element before the listener runs, since the listener
    // reads it through value().
    const auto keyUp = [&](std::uint64_t seq, const char* doc, const char* typed) {
        sent.clear();
        web::InboundMessage m = eventFor(*page, "Amount", "keyup");
        m.event.doc = doc;
        m.event.seq = seq;
        m.event.values = {{amount->nid(), typed}};
        session.receive(m);
        return sent;
    };
    // Builds the whole message expected, so extra operations would fail the test as well. The head
    // is "{" for an event without a number and "{\"seq\":6," for event 6.
    const auto patch = [&](const std::string& head, const char* value) {
        return std::vector<std::string>{head + "\"doc\":\"page-1\",\"ops\":[{\"op\":\"value\",\"id\":" +
                                        std::to_string(amount->nid()) + ",\"value\":\"" + value + "\"}]}"};
    };
    EXPECT_EQ(keyUp(0, "page-1", "5x"), patch("{", "5")) << "an old client's event has no number";
    EXPECT_EQ(keyUp(6, "page-1", "5x"), patch("{\"seq\":6,", "5"));
    EXPECT_EQ(keyUp(9, "page-1", "5x0"), patch("{\"seq\":9,", "50"));
    EXPECT_EQ(keyUp(12, "page-0", "5"), std::vector<std::string>{}) << "its document is gone";
    // Taken all the same: the program's own change after it says so.
    page->getElementById("Note")->setInnerText("y");
    session.flush();
    ASSERT_EQ(sent.size(), 1u);
    // Searching backwards from position 0 matches only at the very start, so this compares the
    // beginning of the message. 12 is the number of the event whose document was gone.
    EXPECT_EQ(sent[0].rfind("{\"seq\":12,\"doc\":\"page-1\",", 0), 0u) << sent[0];
    EXPECT_EQ(keyUp(1, "page-1", "7y"), patch("{\"seq\":1,", "7")) << "a reloaded page";
}

// A click sent before the browser covered the page with a modal window's
// backdrop (a message that came up as the user clicked Stop) lands on a
// disabled page: nothing below the modal window takes input, the window and
// what opens above it do, and the page does again once the window closes.
// The page's note of a click below the window hears the click only, so a
// run can stop once the message is answered.
TEST(UiSessionTest, BelowAModalWindowNothingTakesInput) {
    CUiSession session;
    session.setSender([](std::string) {});
    auto page = dom::Document::parse("<body><div id=Stop>Stop</div></body>", "page-1");
    session.showMain(page);
    std::vector<std::string> got;
    // Makes a listener that writes its window's name and the event's type into one common list, so
    // the order across the windows shows as well.
    const auto record = [&](const char* who) {
        return [&got, who](dom::Event& e) { got.push_back(std::string(who) + " " + e.type); };
    };
    std::vector<std::string> noted;
    // The last argument hears the clicks that a modal window keeps from this page, and gets the
    // element that was clicked.
    session.listen(*page, record("page"), [&noted](const dom::NodePtr& clicked) { noted.push_back(clicked->id()); });
    auto modeless = dom::Document::parse("<body><div id=Pane>x</div></body>", "pane-1");
    // The false at the end makes the window modeless. It lies below the message opened next and so
    // is blocked together with the page.
    session.openWindow(modeless, WindowPlace{0, 0, 100, 100, "", false});
    session.listen(*modeless, record("pane"));
    auto message = dom::Document::parse("<body><div id=OKSelect>OK</div></body>", "msg-1");
    // The default place is modal, and this window is what blocks everything opened before it.
    session.openWindow(message, WindowPlace{});
    session.listen(*message, record("message"));
    auto above = dom::Document::parse("<body><div id=Tip>?</div></body>", "tip-1");
    session.openWindow(above, WindowPlace{0, 0, 50, 50, "", false});
    session.listen(*above, record("above"));

    session.receive(eventFor(*page, "Stop"));
    session.receive(eventFor(*page, "Stop", "keydown", 13));
    session.receive(eventFor(*modeless, "Pane"));
    session.receive(eventFor(*page, "Stop", "mouseover"));
    session.receive(eventFor(*message, "OKSelect"));
    session.receive(eventFor(*above, "Tip"));
    // Of six events three arrive. The click and the key on the page and the click on the modeless
    // pane are dropped. The mouseover passes, since moving the pointer triggers nothing, and the
    // modal window and the one above it get their clicks.
    EXPECT_EQ(got, (std::vector<std::string>{"page mouseover", "message click", "above click"}));
    // The refused key is not noted, so a key press on the covered page does not count as a click
    // on Stop.
    EXPECT_EQ(noted, std::vector<std::string>{"Stop"});

    got.clear();
    session.closeWindow(*above);
    // With the modal window closed, the pane and the page take input at once, without being shown
    // again.
    session.closeWindow(*message);
    session.receive(eventFor(*modeless, "Pane"));
    session.receive(eventFor(*page, "Stop"));
    EXPECT_EQ(got, (std::vector<std::string>{"pane click", "page click"}));
    EXPECT_EQ(noted.size(), 1u) << "a click the page takes is not noted as well";
}

// A window that waits for the user shows first what the work said before
// it opened: a notice never comes up over it, in the middle of its wait.
// One that waits for nobody leaves them for the message's end.
TEST(UiSessionTest, AModalWindowShowsTheNoticesLeftBeforeItFirst) {
    CUiSession session;
    std::vector<std::string> seen;
    session.setSender([&](const std::string& m) {
        // Counts the message that shows the records window and leaves out the one that closes it,
        // so the list says when the window came up.
        if (m.find("records-1") != std::string::npos && m.find("\"close\"") == std::string::npos)
            seen.push_back("records");
    });
    const auto previous = core::setNoticeShower([&](const core::Notice& n) { seen.push_back(n.text); });
    core::leaveNotice("finances adjusted");
    auto tip = dom::Document::parse("<body>?</body>", "tip-1");
    session.openWindow(tip, WindowPlace{0, 0, 50, 50, "", false});
    // The modeless window has opened and the notice is still waiting.
    EXPECT_EQ(core::noticesPending(), 1u);
    auto records = dom::Document::parse("<body><div id=OKSelect>OK</div></body>", "records-1");
    session.openWindow(records, WindowPlace{});
    // Restored before the comparisons, because the function set above refers to this test's local
    // list.
    core::setNoticeShower(previous);
    EXPECT_EQ(seen, (std::vector<std::string>{"finances adjusted", "records"}));
    EXPECT_EQ(core::noticesPending(), 0u);
}

// The web bridge while a write of the association holds a click (a long
// write that shows its progress): a reloaded window gets the page, sizes and
// a picture's answer come in, the clicks behind the held one wait in the
// server's bounded queue in their order, and all run, in order, once the
// write has ended.
class WebBridgeTest : public corvane::test::AssociationTest {};

TEST_F(WebBridgeTest, WhileAWriteHoldsAClickWhatLeavesTheAssociationAlonePassesAndClicksKeepTheirOrder) {
    web::Server server{web::ServerOptions{}};  // its queue and stream; nothing served
    CUiSession session;
    auto page = dom::Document::parse("<body><div id=Go>Go</div><div id=flow>text</div></body>", "page-1");
    session.showMain(page);
    std::vector<std::string> clicks;
    session.listen(*page, [&](dom::Event& e) {
        if (e.type != "click") return;
        // Notes whether a write was open when the click ran. A click let through too early would
        // read "inside".
        clicks.push_back(std::to_string(e.clientX) + (core::associationWriteOpen() ? " inside" : " outside"));
    });
    CWebBridge bridge(server, session);
    bridge.start();
    std::vector<std::string> sent;
    session.setSender([&](std::string m) { sent.push_back(std::move(m)); });
    const auto click = [&](int n) {
        web::InboundMessage m = eventFor(*page, "Go");
        // The click's number travels as its x coordinate and is read back in the listener, so the
        // order of otherwise equal clicks can be told.
        m.event.x = n;
        return m;
    };
    const auto flow = page->getElementById("flow");
    const auto reloaded = [&] {
        return std::any_of(sent.begin(), sent.end(), [](const std::string& m) {
            return m.find("\"op\":\"load\",\"doc\":\"page-1\"") != std::string::npos;
        });
    };
    {
        // The write lasts for this block. What is pushed below arrives while it is open.
        dao::Transaction write(db());
        server.events().push(click(1));
        // The write's progress runs the loop: the click is taken and held.
        ASSERT_TRUE(test::pumpUntil([&] { return server.events().size() == 0; }));
        // The reload and the sizes are pushed around clicks 2 and 3, so to be handled now they
        // have to pass clicks that came before them.
        server.events().push(click(2));
        web::InboundMessage connected;
        connected.kind = web::InboundMessage::Kind::Connected;
        server.events().push(connected);
        server.events().push(click(3));
        web::InboundMessage sizes;
        sizes.event.doc = "page-1";
        sizes.event.type = "measure";
        sizes.event.values = {{flow->nid(), "300,18,298,16,8,40"}};
        server.events().push(sizes);
        EXPECT_TRUE(test::pumpUntil([&] { return reloaded() && flow->offsetWidth() == 300; }))
            << "the window that connected got nothing while the write held a click";
        EXPECT_TRUE(clicks.empty());
        // Clicks 2 and 3. Click 1 is no longer in the queue, because the bridge took it and holds
        // it until the write has ended.
        EXPECT_EQ(server.events().size(), 2u) << "the clicks behind wait in the bounded queue";
        write.commit();
    }
    EXPECT_TRUE(test::pumpUntil([&] { return clicks.size() == 3; }));
    // All three ran after the write and in the order they were sent, although other messages
    // overtook them.
    EXPECT_EQ(clicks, (std::vector<std::string>{"1 outside", "2 outside", "3 outside"}));
    bridge.stop();
}

// Between two games a run yields once: every click the browser has already
// sent runs in that yield, not one a game, so a Stop behind a few clicks is
// answered at once.
TEST_F(WebBridgeTest, OneYieldRunsEveryClickAlreadySent) {
    web::Server server{web::ServerOptions{}};
    CUiSession session;
    auto page = dom::Document::parse("<body><div id=Go>Go</div></body>", "page-1");
    session.showMain(page);
    int clicks = 0;
    session.listen(*page, [&](dom::Event& e) {
        if (e.type == "click") ++clicks;
    });
    CWebBridge bridge(server, session);
    bridge.start();
    session.setSender([](std::string) {});
    // The listener counts but nothing has run yet: the events only wait until the loop is given a
    // turn.
    for (int i = 0; i < 4; ++i) server.events().push(eventFor(*page, "Go"));
    // The first is on its way; the rest wait in the server's queue.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!core::appLoop().hasRunnable() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    // The wait above only looks at the loop and runs nothing, so clicks is still 0 here. If no
    // message arrived within five seconds, there is nothing to yield to and the test stops.
    ASSERT_TRUE(core::appLoop().hasRunnable());
    // Called exactly once. If a yield ran one message only, the count would stop at 1.
    core::yieldToMessages();
    EXPECT_EQ(clicks, 4);
    bridge.stop();
}

// A pop-up view whose answers a test sets.
class TestView : public IGenericHostCallBack {
public:
    explicit TestView(std::string page) : page_(std::move(page)) {}
    // Drops the view's reference to the window. As the window may be the caller, somebody else has
    // to hold it until the call returns, which open() does while init runs.
    void closeDown() override {
        log.push_back("closeDown");
        window.reset();
    }
    std::string DocName() override { return page_; }
    void DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) override {
        // The busy flag is written down as it is while the page is being filled, before anything a
        // test hooks in can change it.
        log.push_back(std::string("DocumentComplete busy=") + (core::uiState().uiBusy ? "1" : "0"));
        doc = oDoc;
        uiSession().listen(*oDoc, [this](dom::Event& e) {
            if (e.type == "click" && onClick) onClick();
        });
        if (whileFilling) whileFilling();
        // Uses window from within init(), so open() has to store the window before it calls
        // init().
        if (closeInDocumentComplete) window->closeWindow();
    }
    std::int32_t InitialHeight() override { return height; }
    std::int32_t InitialWidth() override { return width; }
    void GetInitialXY(std::int32_t& x, std::int32_t& y) override {
        x = xy.first;
        y = xy.second;
    }
    bool Modal() override { return modal; }
    bool ForceUnloadNow() override { return forceUnload; }
    // Asked when the key arrives, so a test can change the answer while the window is open.
    bool AllowESC() override { return allowEsc; }

    // Opens the window the way views do: created, kept, init with itself.
    void open() {
        window = std::make_shared<CGenericHTMLWindow>(uiSession());
        // A second reference for the length of init(). A modal window, or one that unloads at
        // once, closes within init(), and closeDown() then clears the member. Without this copy
        // the window would be destroyed while its own method runs.
        auto keep = window;
        keep->init(*this);
    }

    std::string page_;
    std::shared_ptr<CGenericHTMLWindow> window;
    std::shared_ptr<dom::Document> doc;
    std::vector<std::string> log;
    std::function<void()> onClick;
    std::function<void()> whileFilling;  // input that arrives while the page fills
    // A view that gives 0 for both leaves the size to the window, which then takes 778 by 596.
    std::int32_t height = 0, width = 0;
    std::pair<std::int32_t, std::int32_t> xy{0, 0};
    bool modal = false;
    bool forceUnload = false;
    bool allowEsc = false;
    bool closeInDocumentComplete = false;
};

class PopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::process().programFolder = CORVANE_TEST_APP_DIR;
        folder_ = fs::temp_directory_path() / ("corvane-popup-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        page_ = (folder_ / "popup.html").string();
        std::ofstream(page_) << "<html><body><span id=Ask>Ask</span><span id=Close>Close</span></body></html>";
        // Collects whatever the shared session sends. The function holds this fixture, so TearDown
        // has to take it out before the fixture goes.
        uiSession().setSender([this](std::string m) { sent_.push_back(std::move(m)); });
    }
    void TearDown() override {
        uiSession().setSender(nullptr);
        fs::remove_all(folder_);
    }
    fs::path folder_;
    std::string page_;
    std::vector<std::string> sent_;
};

// What the user sends a window while it fills (its busy message lets the
// browser's input in) runs once it is filled, in order: no input is lost.
TEST_F(PopupTest, InputWhileTheWindowFillsRunsOnceFilled) {
    TestView view(page_);
    view.allowEsc = true;
    view.onClick = [&] { view.log.push_back(std::string("click busy=") + (core::uiState().uiBusy ? "1" : "0")); };
    // Called from DocumentComplete, so both events arrive while the window is being filled and
    // counts as busy.
    view.whileFilling = [&] {
        uiSession().receive(eventFor(*view.doc, "Ask"));
        uiSession().receive(eventFor(*view.doc, nullptr, "keyup", kKeyEscape));
        view.log.push_back("filled");
    };
    view.open();
    // Both inputs were kept back: "filled" comes before the click, the click runs with the busy
    // flag off again, and the Escape sent after it closes the window last.
    EXPECT_EQ(view.log, (std::vector<std::string>{"DocumentComplete busy=1", "filled", "click busy=0", "closeDown"}));
    EXPECT_EQ(uiSession().openWindowCount(), 0u);
}

TEST_F(PopupTest, SizePlaceBusyForcedUnloadAndEscape) {
    {
        TestView view(page_);
        view.xy = {100, -100};  // the sum is 0: centred
        view.closeInDocumentComplete = true;  // refused while busy
        view.open();
        // The attempt to close from DocumentComplete had no effect, because the window was still
        // filling.
        ASSERT_TRUE(view.window && view.window->isOpen());
        EXPECT_EQ(view.window->hostForm(), CGenericHTMLWindow::HostForm::FixedNoX);
        EXPECT_EQ(view.log, std::vector<std::string>{"DocumentComplete busy=1"});
        // The place follows from the size on an area of 1024 by 768: (1024 - 778) / 2 = 123 and
        // (768 - 596) / 2 = 86. Taken literally, the view's 100 and -100 would have put it partly
        // above the edge.
        EXPECT_NE(sent_.back().find("\"window\":{\"x\":123,\"y\":86,\"w\":778,\"h\":596"), std::string::npos)
            << sent_.back();
        EXPECT_FALSE(core::uiState().uiBusy);

        // Esc closes only where the view allows it.
        const auto doc = view.doc;
        uiSession().receive(eventFor(*doc, nullptr, "keyup", kKeyEscape));
        EXPECT_TRUE(view.window && view.window->isOpen());
        view.allowEsc = true;
        uiSession().receive(eventFor(*doc, nullptr, "keyup", kKeyEscape));
        // Esc now reaches closeDown(), which clears the member. The document copied above is still
        // held, so the event could name it.
        EXPECT_EQ(view.window, nullptr) << "closeDown dropped it";
        EXPECT_EQ(view.log.back(), "closeDown");
        EXPECT_EQ(uiSession().openWindowCount(), 0u);
    }
    {
        TestView view(page_);
        view.modal = true;
        view.forceUnload = true;
        view.xy = {0, 5};
        view.open();  // returns: the window closed right after DocumentComplete
        // Although modal, the window waits for no input: open() returns with the view filled once
        // and closed once.
        EXPECT_EQ(view.log, (std::vector<std::string>{"DocumentComplete busy=1", "closeDown"}));
        EXPECT_EQ(uiSession().openWindowCount(), 0u);
    }
}

// Only the resizable host takes the view's fade or opacity, and the
// reduced-effects setting keeps every window opaque and at once.
TEST(WindowEffectTest, FadeAndOpacityByHostAndSetting) {
    struct Case {
        bool resizable, fadeFX;
        std::int32_t opacity;
        bool skipFX;
        int alpha;
        bool fadeIn;
    };
    // Read from the strongest rule down: a fixed host or reduced effects give 255 and no fade,
    // whatever the view wants. Then a fade ends at 255. Only without a fade does the opacity
    // count, so 200 gives alpha 200 and 0 gives 255.
    const Case cases[] = {
        {true, true, 0, false, 255, true},      // fades in to opaque
        {true, true, 200, false, 255, true},    // a fade ends opaque whatever the opacity
        {true, false, 200, false, 200, false},  // translucent, no fade
        {true, false, 0, false, 255, false},    // 0 means none
        {true, true, 200, true, 255, false},    // reduced effects: opaque at once
        {true, false, 200, true, 255, false},
        {false, true, 200, false, 255, false},  // the fixed hosts: never
        {false, false, 128, false, 255, false},
    };
    for (const Case& c : cases) {
        const WindowEffect e = windowEffect(c.resizable, c.fadeFX, c.opacity, c.skipFX);
        EXPECT_EQ(e.alpha, c.alpha) << c.resizable << c.fadeFX << c.opacity << c.skipFX;
        EXPECT_EQ(e.fadeIn, c.fadeIn) << c.resizable << c.fadeFX << c.opacity << c.skipFX;
    }
}

// A window over the main page hides the page's busy box while it is up (it
// stood empty around the window) and gives it back unless the work ended.
TEST_F(PageHostTest, AWindowCoversTheMainPagesBusyBoxWhileItIsUp) {
    show(7);
    const auto doc = host_->currentDocument();
    // Asks for the element each time, so it reads the state at the moment of the call: "" is
    // shown, "none" is hidden.
    auto box = [&] { return doc->getElementById("CorvaneBusy")->style().get("display"); };
    const fs::path page = fs::temp_directory_path() / ("corvane-cover-" + std::to_string(::getpid()) + ".html");
    std::ofstream(page) << "<html><body><span id=Close>Close</span></body></html>";
    for (const bool endedMeanwhile : {false, true}) {
        SCOPED_TRACE(endedMeanwhile ? "the work ended under the window" : "the work goes on");
        ui::showBusyMessage(true, "Hall of Fame Voting...");
        ASSERT_EQ(box(), "");
        TestView view(page.string());
        view.open();
        ASSERT_TRUE(view.window && view.window->isOpen());
        EXPECT_EQ(box(), "none");
        ui::showBusyMessage(true, "Still voting...");
        EXPECT_EQ(box(), "none") << "progress under a window stays covered";
        // The box is already hidden by the window, so this changes nothing to be seen. It has to
        // be remembered, or closing the window would bring back the box of work that is over.
        if (endedMeanwhile) ui::hideBusyMessage();
        view.window->closeWindow();
        EXPECT_EQ(box(), endedMeanwhile ? "none" : "");
        // Ends the work of the round in which it went on, so that the next round starts with the
        // box down.
        ui::hideBusyMessage();
    }
    fs::remove(page);
}

// The work below the pages says what it is doing through its busy texts:
// each shows on the main page's busy box, busy, and goes with the work.
TEST_F(PageHostTest, TheWorksBusyTextsShowOnThePageAndGo) {
    show(7);
    const auto doc = host_->currentDocument();
    auto& hooks = core::lifecycleHooks();
    // The hooks belong to the whole process. These two are kept and put back at the end, while the
    // other hooks this test uses are simply emptied.
    const auto keptShow = hooks.showBusyMessage;
    const auto keptHide = hooks.hideBusyMessage;
    installBusyText();
    for (const char* text : {"Teams are making roster and lineup assignments...",
                             "Running Expansion Draft, please wait...", "Building Association, Please Wait..."}) {
        SCOPED_TRACE(text);
        core::showBusyText(text);
        EXPECT_EQ(doc->getElementById("CorvaneBusy")->style().get("display"), "");
        EXPECT_EQ(doc->getElementById("KVBusyMsg")->innerText(), text);
        EXPECT_TRUE(core::uiState().uiBusy);
        core::hideBusyText();
        EXPECT_EQ(doc->getElementById("CorvaneBusy")->style().get("display"), "none");
        EXPECT_FALSE(core::uiState().uiBusy);
    }
    // The hourglass over the page, and back.
    for (const bool hourglass : {true, false}) {
        core::setWaitCursor(hourglass);
        EXPECT_EQ(doc->body()->style().get("cursor"), hourglass ? "wait" : "default");
    }
    // The minor leagues' progress replaces the line of the box already up.
    core::showBusyText("Updating statistics. 0% Complete...");
    // Changes only the line. The box stays up, as no second showBusyText() is needed for progress.
    corvane::season::minorsHooks().setBusyText("Updating statistics. 40% Complete...");
    EXPECT_EQ(doc->getElementById("KVBusyMsg")->innerText(), "Updating statistics. 40% Complete...");
    EXPECT_EQ(doc->getElementById("CorvaneBusy")->style().get("display"), "");
    core::hideBusyText();
    hooks.showBusyMessage = keptShow;
    hooks.hideBusyMessage = keptHide;
    hooks.setWaitCursor = nullptr;
    corvane::season::minorsHooks() = {};
}

// Markup a view puts into its page as it fills it, and later changes to
// that markup, all reach the browser.
TEST_F(PopupTest, ChangesToMarkupPutInWhileThePageFillsReachTheBrowser) {
    struct FillingView : TestView {
        using TestView::TestView;
        void DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) override {
            // The base class keeps the document first. The markup is then added while the page
            // still counts as filling, and that is the moment under test.
            TestView::DocumentComplete(oDoc);
            oDoc->getElementById("Ask")->setInnerHTML("<div id=Marker style='display:none'>m</div>");
        }
    };
    FillingView view(page_);
    view.open();
    ASSERT_TRUE(view.window && view.window->isOpen());
    uiSession().flush();
    std::string all;
    for (const auto& m : sent_) all += m + "\n";
    // The markup travels inside a JSON string, so its quotes arrive with a backslash before each
    // one.
    EXPECT_NE(all.find("id=\\\"Marker\\\""), std::string::npos) << all;
    sent_.clear();
    auto marker = view.doc->getElementById("Marker");
    marker->style().set("display", "block");
    uiSession().flush();
    ASSERT_FALSE(sent_.empty());
    // The change is addressed by node number, so it can work in the browser only if the markup
    // sent before gave the marker that same number.
    EXPECT_NE(sent_.back().find("{\"op\":\"style\",\"id\":" + std::to_string(marker->nid()) +
                                ",\"prop\":\"display\",\"value\":\"block\"}"),
              std::string::npos)
        << sent_.back();
    // The window works with a reference to the view, so it has to close before the view goes out
    // of scope.
    view.window->closeWindow();
}

TEST_F(PopupTest, AResizableWindowsEffectReachesTheBrowser) {
    struct ResizableView : TestView {
        using TestView::TestView;
        bool AllowReSize() override { return true; }
        bool FadeFX() override { return fade; }
        // The same opacity in both rounds: with a fade it must not appear in the load message, and
        // without one it must.
        std::int32_t Opacity() override { return 180; }
        bool fade = true;
    };
    for (const bool fade : {true, false}) {
        ResizableView view(page_);
        view.fade = fade;
        view.modal = false;
        view.open();
        ASSERT_TRUE(view.window && view.window->isOpen());
        const std::string load = sent_.back();
        EXPECT_EQ(load.find("\"fade\":true") != std::string::npos, fade) << load;
        EXPECT_EQ(load.find("\"alpha\":180") != std::string::npos, !fade) << load;
        view.window->closeWindow();
    }
}

// Busy work begun after a window opened (work of its own) holds it open;
// busy work that was already going when it opened does not.
TEST_F(PopupTest, OnlyBusyWorkBegunSinceAWindowOpenedHoldsIt) {
    auto& G = core::uiState();
    for (const bool busyAtOpen : {false, true}) {
        SCOPED_TRACE(busyAtOpen ? "opened while busy" : "opened idle");
        G.uiBusy = busyAtOpen;
        TestView view(page_);
        view.allowEsc = true;
        view.open();
        ASSERT_TRUE(view.window && view.window->isOpen());
        EXPECT_EQ(G.uiBusy, busyAtOpen) << "filling the window left the flag as it was";
        // Opened idle, this is work begun since, and it holds the window. Opened busy, it changes
        // nothing, because the flag was already set.
        G.uiBusy = true;
        uiSession().receive(eventFor(*view.doc, nullptr, "keyup", kKeyEscape));
        // So the first Esc closes the window only in the round that opened busy.
        EXPECT_EQ(view.window == nullptr, busyAtOpen);
        G.uiBusy = false;
        // In the idle round the window is still up. With the work ended the same key closes it, so
        // it was only held and not left deaf.
        if (view.window) uiSession().receive(eventFor(*view.doc, nullptr, "keyup", kKeyEscape));
        EXPECT_EQ(view.window, nullptr);
    }
}

TEST_F(PopupTest, AConfirmationInsideAPopUpInsideAPageIsAnsweredInOrderWhileATimerTicks) {
    CWebCommon common(uiSession());
    TestView popup(page_);
    popup.modal = true;
    std::vector<std::string> order;
    // Runs inside the pop-up's modal loop and starts another one for the question. The pop-up is
    // closed only after the inner loop has returned its answer.
    popup.onClick = [&] {
        order.push_back("asked");
        order.push_back("answer " + std::to_string(common.confirm("Really?")));
        popup.window->closeWindow();
        order.push_back("pop-up closed");
    };
    int ticksWithBoth = 0;
    bool asked = false;
    // The person at the browser: events posted as the browser would.
    CTimer user([&] {
        // Posted instead of delivered directly, so that the event runs from whichever modal loop
        // is innermost and not from within the timer's tick.
        auto post = [](web::InboundMessage m) { core::appLoop().post([m] { uiSession().receive(m); }); };
        if (const auto* view = common.messageView()) {
            ++ticksWithBoth;
            // Two ticks pass with both windows open before the answer, which shows that timers go
            // on under two loops, one inside the other.
            if (ticksWithBoth == 3) post(eventFor(*view->document(), "YesSelect"));
        } else if (popup.doc && !asked) {
            // Set when the click is posted. The message window may not be up by the next tick, and
            // a second click would ask the question twice.
            asked = true;
            post(eventFor(*popup.doc, "Ask"));
        }
    });
    user.setInterval(5);
    popup.open();
    user.setInterval(0);
    // 4 is the answer a click on YesSelect gives. The order shows that confirm() returned before
    // the pop-up began to close.
    EXPECT_EQ(order, (std::vector<std::string>{"asked", "answer 4", "pop-up closed"}));
    EXPECT_GE(ticksWithBoth, 3);
    EXPECT_EQ(popup.log.back(), "closeDown");
    EXPECT_EQ(uiSession().openWindowCount(), 0u);
}

TEST_F(PopupTest, TheFirstWindowDimsTheMainPageAndTheLastOneClosedUndims) {
    auto dims = [this] {
        std::vector<std::string> out;
        for (const auto& m : sent_) {
            // Reduces the messages to the dimming alone, as "on" or "off", so the loads and
            // patches among them do not matter.
            if (m.find("\"op\":\"dim\"") != std::string::npos) out.push_back(m.find("true") != std::string::npos ? "on" : "off");
        }
        return out;
    };
    TestView first(page_);
    TestView second(page_);
    first.open();
    second.open();  // a window above a window: dims nothing more
    EXPECT_EQ(dims(), std::vector<std::string>{"on"});
    EXPECT_TRUE(uiSession().dimmed());

    // A reloaded browser gets the dimming back with the windows.
    sent_.clear();
    web::InboundMessage connected;
    connected.kind = web::InboundMessage::Kind::Connected;
    uiSession().receive(connected);
    EXPECT_EQ(dims(), std::vector<std::string>{"on"});

    sent_.clear();
    second.window->closeWindow();
    // The second window was not the one that dimmed the page, and closing it sends nothing while
    // the first is still up.
    EXPECT_TRUE(dims().empty()) << "one window is still open";
    first.window->closeWindow();
    EXPECT_EQ(dims(), std::vector<std::string>{"off"});
    EXPECT_FALSE(uiSession().dimmed());

    // Windows opened while dimming is suppressed leave the page as it is.
    sent_.clear();
    // Stays set until the window has closed, so neither the opening nor the closing touches the
    // page. It has to be put back, as it is not tied to this test.
    suppressDimming() = true;
    TestView hidden(page_);
    hidden.open();
    hidden.window->closeWindow();
    suppressDimming() = false;
    EXPECT_TRUE(dims().empty());
}

TEST_F(PopupTest, TheUpdateLockHoldsTheMainPageAndPumpingShowsChangesFirst) {
    auto page = dom::Document::parse("<body><p id=a>page</p></body>", uiSession().newDocumentId("page"));
    uiSession().showMain(page);
    TestView view(page_);
    view.open();
    // Looks for the document's id and the text in the same message, so a text sent for another
    // document is not mistaken for this one's.
    auto sentFor = [this](const dom::Document& doc, const char* text) {
        for (const auto& m : sent_) {
            if (m.find("\"doc\":\"" + doc.id() + "\"") != std::string::npos && m.find(text) != std::string::npos) return true;
        }
        return false;
    };
    sent_.clear();
    lockWindowUpdates(false);
    page->getElementById("a")->setInnerText("held");
    view.doc->getElementById("Ask")->setInnerText("shown");
    uiSession().flush();
    EXPECT_FALSE(sentFor(*page, "held"));
    EXPECT_TRUE(sentFor(*view.doc, "shown")) << "a window above the page still shows";
    // No flush follows: unlocking sends the held changes itself.
    unlockWindowUpdates(false);
    EXPECT_TRUE(sentFor(*page, "held")) << "releasing the lock shows what waited";

    // A long operation's keep-alive shows its progress before anything else runs.
    sent_.clear();
    page->getElementById("a")->setInnerText("progress");
    bool shownFirst = false;
    // Notes, at the moment it runs, whether the change had already been sent. A look after
    // pumpMessages() could not tell which of the two came first.
    core::appLoop().post([&] { shownFirst = sentFor(*page, "progress"); });
    // No flush before this call either, so the change must have been sent by the pump itself,
    // ahead of the posted function.
    core::pumpMessages();
    EXPECT_TRUE(shownFirst);

    view.window->closeWindow();
    uiSession().showMain(nullptr);
}

// The browser's side of a screenshot: each capture request is answered
// the way the page's script answers it.
class ScreenShotTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::resetGlobals();
        home_ = fs::temp_directory_path() / ("corvane-shots-" + std::to_string(::getpid()));
        fs::create_directories(home_);
        core::process().homeFolder = home_.string();
        corvane::ui::framework().messageService = messages_;
        // Plays the browser: it looks for a capture request in each message sent and leaves every
        // other message alone.
        uiSession().setSender([this](std::string m) {
            const std::string request = "\"op\":\"capture\",\"id\":";
            const auto at = m.find(request);
            if (at == std::string::npos || !answer_) return;
            web::InboundMessage reply;
            reply.kind = web::InboundMessage::Kind::Capture;
            // Reads the digits after "id": and stops at the comma. The reply has to carry this
            // number so that it can be matched with its request.
            reply.capture = std::stoull(m.substr(at + request.size()));
            // Keeps the message from the width on, which leaves out the changing request number
            // and makes the sizes comparable.
            requests_.push_back(m.substr(m.find("\"w\"")));
            if (answer_ == 1) reply.picture = "BM picture";
            if (answer_ == 2) reply.captureError = "the picture is tainted";
            // Sent back through the loop rather than at once, because this function is called
            // while the session is still sending. The answer thus arrives later, as from a real
            // browser.
            core::appLoop().post([reply] { uiSession().receive(reply); });
        });
    }
    void TearDown() override {
        // The sender holds this fixture and must not be called after it is gone.
        uiSession().setSender(nullptr);
        core::resetGlobals();
        fs::remove_all(home_);
    }
    std::string lastMessage() const { return messages_->shown().empty() ? "" : messages_->shown().back().prompt; }

    fs::path home_;
    std::shared_ptr<ui::CHeadlessCommon> messages_ = std::make_shared<ui::CHeadlessCommon>();
    int answer_ = 1;  // 1 a picture, 2 the browser's error, 0 no answer
    std::vector<std::string> requests_;
};

TEST_F(ScreenShotTest, UserShotsTakeTheFirstFreeNumberOrTheGivenPathAndSayWhere) {
    const fs::path shots = home_ / "screen_shots";
    saveScreenShot("", true);
    EXPECT_EQ(lastMessage(), "Screen shot saved to file: " + (shots / "screen_shot_1.bmp").string());
    // With 1 saved and 2 and 4 taken here, the next shot has to fill the gap at 3 and not go on
    // with 5.
    for (const char* n : {"2", "4"}) std::ofstream(shots / (std::string("screen_shot_") + n + ".bmp")) << "x";
    saveScreenShot("", true);
    EXPECT_EQ(lastMessage(), "Screen shot saved to file: " + (shots / "screen_shot_3.bmp").string());
    std::ifstream in(shots / "screen_shot_3.bmp");
    // The bytes go to the file as the browser sent them.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "BM picture");

    fs::remove_all(shots);
    const std::string given = (home_ / "mine.bmp").string();
    saveScreenShot(given, true);
    EXPECT_TRUE(fs::exists(given));
    EXPECT_TRUE(fs::is_directory(shots)) << "the folder is made all the same";

    // A capture for an effect: the taller picture, no word to the user.
    const auto told = messages_->shown().size();
    saveScreenShot("", false);
    // Without a path, a shot that is not the user's goes to this fixed file instead of taking a
    // number in the folder of screen shots.
    EXPECT_TRUE(fs::exists(home_ / "html" / "images" / "screen_buffer.bmp"));
    EXPECT_EQ(messages_->shown().size(), told);
    // The last request was the effect's and asks for a height of 1024. The first was a user's
    // shot, with 768.
    EXPECT_EQ(requests_.back(), "\"w\":1024,\"h\":1024}]}");
    EXPECT_EQ(requests_.front(), "\"w\":1024,\"h\":768}]}");
}

TEST_F(ScreenShotTest, EveryFailureIsReportedAndWritesNothing) {
    struct Case {
        const char* name;
        int answer;
        bool browser;
        const char* error;
    };
    const Case cases[] = {
        {"the browser could not draw it", 2, true, "the picture is tainted"},
        {"no browser", 1, false, "no browser window shows the program"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answer_ = c.answer;
        // Without a sender the session has no browser. It is not put back, so this case has to
        // stay the last in the table.
        if (!c.browser) uiSession().setSender(nullptr);
        // A shot for an effect says nothing when it succeeds, but its failure is told just like
        // that of a user's shot.
        for (bool userShot : {true, false}) {
            saveScreenShot((home_ / "shot.bmp").string(), userShot);
            EXPECT_EQ(lastMessage(), std::string("Unable to save screen shot.  Error: ") + c.error);
            EXPECT_FALSE(fs::exists(home_ / "shot.bmp"));
        }
    }
}

class TitleMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::resetGlobals();
        core::process().programFolder = CORVANE_TEST_APP_DIR;
        corvane::ui::framework().messageService = messages_;
        folder_ = fs::temp_directory_path() / ("corvane-title-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        // The last association lies in the home folder, as the program keeps it.
        core::process().homeFolder = folder_.string();
        last_ = (folder_ / "last.kva").string();
        // Works on a copy, so that the row inserted here, and the table dropped by a test, leave
        // the program's own data file as it is.
        fs::copy_file(fs::path(CORVANE_TEST_APP_DIR) / "data.dat", last_);
        {
            auto db = dao::openDatabase(last_);
            db->Execute("INSERT INTO World (WorldName, State, CurrentYear, CurrentMonth, CurrentDay) VALUES "
                        "('Lakeshore League', 8, 2007, 5, 14)");
            // Closed before the menu is built, which opens the same file to read the name.
            db->Close();
        }
        core::settings().userSettings = std::make_shared<xml::Document>();
        core::settings().userSettings->loadString("<USER_SETTINGS><LAST_ASSOCIATION>" + last_ +
                                   "</LAST_ASSOCIATION></USER_SETTINGS>");
        // Comes last: the menu takes its welcome line from the settings and the file, so both have
        // to be ready.
        shown_.emplace();
        doc_ = shown_->doc;
    }
    void TearDown() override {
        // The menu goes first, while the settings, the message service and the folder it was built
        // on still exist.
        shown_.reset();
        core::resetGlobals();
        fs::remove_all(folder_);
    }
    void pointer(const char* type, const char* cardId) {
        // The browser reports the innermost element: the card's picture.
        web::InboundMessage m = eventFor(*doc_, nullptr, type);
        // The picture is expected as the card's second child. If that node is no picture, the
        // event goes to the card itself.
        m.event.node = doc_->getElementById(cardId)->firstChild()->nextSibling()->nid();
        if (!doc_->nodeById(static_cast<int>(m.event.node))->is("img")) {
            m.event.node = doc_->getElementById(cardId)->nid();
        }
        uiSession().receive(m);
    }
    bool welcomeShown() const { return doc_->getElementById("Welcome")->runtimeStyle().get("display").empty(); }
    std::string text(const char* id) const { return doc_->getElementById(id)->innerText(); }

    std::shared_ptr<ui::CHeadlessCommon> messages_ = std::make_shared<ui::CHeadlessCommon>();
    fs::path folder_;
    std::string last_;
    // Optional, so that it is built at the end of SetUp and taken down at the start of TearDown,
    // not with the fixture's other members.
    std::optional<test::ShownTitleMenu> shown_;
    std::shared_ptr<dom::Document> doc_;
};

TEST_F(TitleMenuTest, TheWelcomeLineNamesTheLastAssociationOfTheUserSettings) {
    // The name comes from the World row that SetUp inserted into the file, not from the settings,
    // which hold only the path.
    EXPECT_NE(doc_->getElementById("Welcome")->innerHTML().find("Your Quick Load Association is <B>Lakeshore League</B>"),
              std::string::npos)
        << doc_->getElementById("Welcome")->innerHTML();
    EXPECT_EQ(text("BuildText"), "v1.20 Official Release");

    // One that cannot be opened is named with its reason, and no error comes up.
    {
        auto db = dao::openDatabase(last_);
        // The file is still a database that can be opened, so the reason comes from its contents
        // and not from the opening.
        db->Execute("DROP TABLE World");
        db->Close();
    }
    {
        test::ShownTitleMenu damaged;
        EXPECT_NE(damaged.doc->getElementById("Welcome")->innerHTML().find(
                      "Your last association, " + last_ + ", cannot be opened: damaged: its World table is missing."),
                  std::string::npos)
            << damaged.doc->getElementById("Welcome")->innerHTML();
        // The damage is told in the welcome line alone. Building the menu opens no message.
        EXPECT_TRUE(messages_->shown().empty());
    }

    // The settings still name the path. With no file there, the menu speaks as to a new player and
    // does not report an error.
    fs::remove(last_);
    test::ShownTitleMenu fresh;
    const auto& doc = fresh.doc;
    EXPECT_NE(doc->getElementById("Welcome")->innerHTML().find("Click 'New Game' to begin"), std::string::npos);
    uiSession().receive(eventFor(*doc, "quick"));
    ASSERT_FALSE(messages_->shown().empty());
    EXPECT_EQ(messages_->shown().back().prompt, "No Quick-Load Association exists.");
}

TEST_F(TitleMenuTest, HoverTextsAndTheWelcomeLineBackOnlyWhenNothingElseIsUp) {
    pointer("mouseover", "load");
    EXPECT_EQ(text("MenuTitle"), "Load Game");
    EXPECT_FALSE(welcomeShown());
    EXPECT_TRUE(shown_->menu.hovering());
    // From one card to the next within the delay: no welcome line between.
    pointer("mouseout", "load");
    EXPECT_EQ(shown_->menu.timer()->interval(), kWelcomeDelayMs);
    pointer("mouseover", "exit");
    // An interval of 0 is a stopped timer: entering the next card takes back the delay that
    // leaving the last one began.
    EXPECT_EQ(shown_->menu.timer()->interval(), 0);
    EXPECT_EQ(text("MenuTitle"), "Exit");
    EXPECT_FALSE(welcomeShown());

    // Left while a window is up: the timer waits for it to close.
    auto window = dom::Document::parse("<body>a dialog</body>", uiSession().newDocumentId("dialog"));
    uiSession().openWindow(window, {});
    pointer("mouseout", "exit");
    EXPECT_EQ(text("MenuTitle"), "");
    const auto ticksBefore = shown_->menu.timer()->ticks();
    // Two further ticks prove that the timer went on and saw the open window. The welcome line
    // staying away is therefore a decision and not a tick that has yet to come.
    ASSERT_TRUE(pumpUntil([&] { return shown_->menu.timer()->ticks() >= ticksBefore + 2; }));
    EXPECT_FALSE(welcomeShown());
    uiSession().closeWindow(*window);
    ASSERT_TRUE(pumpUntil([&] { return welcomeShown(); }));
    EXPECT_EQ(shown_->menu.timer()->interval(), 0) << "stopped once the line is back";
}

}  // namespace
}  // namespace corvane::ui
