// The main window: start-up's window loaded and shown, the first page's
// switches, the state changes it passes on, the orderly quit through it and
// the hooks through which the work below the pages reaches it.
#include "ui/framework/main_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/bad_copy.h"
#include "core/exits.h"
#include "core/fatal.h"
#include "core/app_context.h"
#include "core/tests/lifecycle_test_support.h"
#include "core/main_pages.h"
#include "core/progress_info.h"
#include "core/startup.h"
#include "core/tests/startup_test_support.h"
#include "core/tests/test_association.h"
#include "core/work_db.h"
#include "ui/framework/framework_state.h"

namespace {

namespace fs = std::filesystem;
using corvane::core::StartupResult;

// The framework's own hooks, installed for the test and put back after it.
class WindowHooksInstalled {
public:
    // The initializer list copies the present hooks before the body replaces them; in the other
    // order the destructor would put the window's own hooks back.
    WindowHooksInstalled() : saved_(corvane::core::mainWindowHooks()) { corvane::ui::installMainWindowHooks(); }
    ~WindowHooksInstalled() { corvane::core::mainWindowHooks() = saved_; }

private:
    corvane::core::MainWindowHooks saved_;
};

// Runs the program's real start-up against a home folder of its own, so the main window comes from
// Main through the installed hooks and not from the test.
class MainWindowStartTest : public corvane::test::StartupFixture {
protected:
    // The hooks are the context's: installed once the fixture has renewed it.
    void SetUp() override {
        StartupFixture::SetUp();
        corvane::ui::installMainWindowHooks();
    }
    void TearDown() override {
        // Unloading comes before the base class cleans up, so the window closes its databases
        // while the fixture's state is still there. After a test that let the window go the
        // pointer is empty and nothing is left to unload.
        if (auto window = corvane::ui::mainWindow()) window->Unload();
        StartupFixture::TearDown();
    }
};

// For tests that make the window themselves and then quit through it.
class ExitTest : public corvane::test::LifecycleTest {
protected:
    void TearDown() override {
        corvane::core::clearStartupHooks();
        LifecycleTest::TearDown();
    }
    // As a member it is built before SetUp and destroyed after TearDown, so the saved hooks come
    // back only when the base class has finished its clean-up.
    WindowHooksInstalled hooks_;
};

}  // namespace

// ------------------------------------------------------------- start-up

TEST_F(MainWindowStartTest, StartUpShowsTheMainWindowWithItsWorkDatabase) {
    ASSERT_EQ(corvane::core::Main(options_), StartupResult::Started);
    // An ASSERT, because the lines below follow the pointer.
    ASSERT_TRUE(corvane::ui::mainWindow());
    EXPECT_TRUE(corvane::ui::mainWindow()->isShown());
    EXPECT_TRUE(corvane::core::session().workDb);
    EXPECT_TRUE(fs::is_regular_file(corvane::core::session().workDbPath));
    // Load records the handle, so this also shows that the window was loaded and not merely made.
    EXPECT_EQ(corvane::core::windows().mainWindowHandle, corvane::ui::frmMain::kWindowHandle);
    ASSERT_FALSE(corvane::ui::openForms().empty());
    EXPECT_EQ(corvane::ui::openForms().front(), corvane::ui::mainWindow()) << "the main window is the first form";
    // The headless message service stands in until the pages install theirs.
    EXPECT_FALSE(corvane::ui::framework().messageService);

    // A second start on the same home folder keeps the first one's window.
    auto first = corvane::ui::mainWindow();
    EXPECT_EQ(corvane::core::Main(options_), StartupResult::AlreadyRunning);
    // Compared by pointer: a second window made in place of the first would fail here even if it
    // looked the same.
    EXPECT_EQ(corvane::ui::mainWindow(), first);
}

// The work below the pages shows a page and the status line on the main
// window while there is one, and nothing once the fatal exit let it go.
TEST_F(MainWindowStartTest, TheWorkBelowThePagesReachesTheWindowUntilTheFatalExitLetsItGo) {
    // With no window the hook answers with a null pointer, so callers have to test it before they
    // report progress.
    EXPECT_EQ(corvane::core::mainWindowProgress(), nullptr);
    corvane::core::showMainPage(corvane::core::kPageTeam, 3);  // no window: nothing happens

    auto window = std::make_shared<corvane::ui::frmMain>();
    // Putting the window here is all the hooks need; it is neither loaded nor shown in this test.
    corvane::ui::mainWindow() = window;
    corvane::core::showMainPage(corvane::core::kPageTeam, 3);
    EXPECT_EQ(window->currentPageIndex(), corvane::core::kPageTeam);
    EXPECT_EQ(window->currentPageArgument().toLong(), 3);
    // The hook returns the window's progress interface. The comparison converts the frmMain
    // pointer to that base, so equality means the same object.
    ASSERT_EQ(corvane::core::mainWindowProgress(), window.get());
    // statusMessage takes a reference that is not const, so the text needs a variable of its own.
    std::string text = "Working...";
    corvane::core::mainWindowProgress()->statusMessage(text);
    EXPECT_EQ(window->progressText(), "Working...");

    EXPECT_THROW(corvane::core::saveBadCopyAndExit(), corvane::core::FatalExit);
    // The exit empties the shared pointer of the framework; the local one keeps the window alive
    // for the last check.
    EXPECT_FALSE(corvane::ui::mainWindow());
    EXPECT_EQ(corvane::core::mainWindowProgress(), nullptr);
    corvane::core::showMainPage(corvane::core::kPageAssociationHome, {});
    // Still the team page: the call for the home page found no window, though this one exists.
    EXPECT_EQ(window->currentPageIndex(), corvane::core::kPageTeam);
}

// ----------------------------------------------------------------- quit

TEST_F(ExitTest, QuitShutsTheMainWindowDownInOrder) {
    ASSERT_TRUE(open());
    auto window = std::make_shared<corvane::ui::frmMain>();
    corvane::ui::mainWindow() = window;
    ASSERT_TRUE(window->Load());
    // Copied before the quit, because the file is looked for once the session has closed its
    // database.
    const std::string workFile = corvane::core::session().workDbPath;
    ASSERT_TRUE(fs::exists(workFile));
    // Removed so that finding it again after the quit proves that the shutdown wrote it.
    fs::remove(folder_.path() / "user.xml");

    corvane::ui::quitApplication();
    EXPECT_TRUE(corvane::core::process().quitting);
    EXPECT_FALSE(corvane::ui::mainWindow());
    // The framework has let go of the window by now; only the local pointer makes it possible to
    // ask.
    EXPECT_TRUE(window->isShutDown());
    EXPECT_FALSE(corvane::core::session().assocDb) << "association closed";
    EXPECT_FALSE(corvane::core::session().workDb);
    EXPECT_FALSE(fs::exists(workFile)) << "work database removed";
    EXPECT_TRUE(fs::is_regular_file(folder_.path() / "user.xml")) << "settings written back";
    // Closing drops the database but leaves the name of the association's file in the session.
    EXPECT_EQ(corvane::core::session().currentAssociationFile, file_);
}

// The two resets keep the quitting flag raised here apart from the tests that run before and
// after.
TEST(QuitTest, WithoutAMainWindowTheProgramEndsAtOnce) {
    corvane::core::resetGlobals();
    EXPECT_THROW(corvane::ui::quitApplication(), corvane::core::ImmediateEnd);
    // The flag is up although the call ended in an exception, so it is set before the throw.
    EXPECT_TRUE(corvane::core::process().quitting);
    corvane::core::resetGlobals();
}


// ------------------------------------------------------------ main window

TEST(MainWindowTest, FirstPageSetUpReadsTheSwitches) {
    struct Case {
        const char* commandLine;
        bool fatal;
        bool unattended, createRun;
        int config;
        bool fast, averagePark;
    };
    // The rows fix the spelling: /auto_8 and /autoresume count in small letters, /fast and
    // /avgpark do not. They also fix how the switches combine: "/AUTO_12 /AUTORESUME" keeps
    // unattended play and the number 12 but creates no association, and "/AUTO_" without a number
    // still creates one, with configuration 0.
    const Case cases[] = {
        {"", false, false, false, 0, false, false},
        {"/AUTO_8 /FAST", false, true, true, 8, true, false},
        {"/fast /auto_8", false, true, true, 8, false, false},  // only /AUTO_ in any case
        {"/AUTO_", false, true, true, 0, false, false},
        {"/AUTO_12 /AUTORESUME", false, true, false, 12, false, false},
        {"/autoresume /logtime /avgpark", false, true, false, 0, false, false},
        {"/AVGPARK /NUMGAMES=40 /FAST", false, false, false, 0, true, true},
        {"/AUTO_8 /FAST", true, false, false, 0, true, false},  // no unattended run after a fatal exit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commandLine);
        // Each row starts from fresh globals, or the switches of one row would still be set in the
        // next.
        corvane::core::resetGlobals();
        corvane::core::process().commandLine = c.commandLine;
        // A fatal exit blocks only the unattended run: the last row, "/AUTO_8 /FAST", gives
        // configuration 0 but fast simulation all the same.
        corvane::core::process().fatalExitFlag = c.fatal;
        corvane::core::simulation().averageParkMode = true;  // cleared without the switch
        corvane::ui::frmMain window;
        window.setUpFirstPage();
        EXPECT_EQ(corvane::core::simulation().unattendedAutoPlay, c.unattended);
        EXPECT_EQ(corvane::core::simulation().autoCreateRun, c.createRun);
        EXPECT_EQ(corvane::core::simulation().gAutoAssnConfig, c.config);
        EXPECT_EQ(corvane::core::simulation().fastSimulationMode, c.fast);
        EXPECT_EQ(corvane::core::simulation().averageParkMode, c.averagePark);
        // Holds for every row, so the two player flags do not depend on a switch.
        EXPECT_TRUE(corvane::core::session().gFictionalPlayers && corvane::core::newAssociation().gRealPlayersChosen);
    }
    corvane::core::resetGlobals();
}

// State 8 is sent three times, first with no listener, and the add-ins get it once: a change that
// nobody heard does not count as passed on. The home page has no such filter and hears state 10
// twice, but neither the 8 sent before it was shown nor the 11 sent after the team page replaced
// it.
TEST(MainWindowTest, StateChangesReachAddInsWhenChangedAndTheHomePageWhenShowing) {
    corvane::ui::frmMain window;
    std::vector<std::int32_t> addIns, home;
    std::int32_t state = 8;
    window.AssnStateChange(state);  // nobody listens yet
    window.setAddInStateListener([&](std::int32_t s) { addIns.push_back(s); });
    window.setHomePageStateListener([&](std::int32_t s) { home.push_back(s); });
    window.AssnStateChange(state);
    window.AssnStateChange(state);
    window.SetActiveHandlerByIndex(corvane::core::kPageAssociationHome, {});
    state = 10;
    window.AssnStateChange(state);
    window.AssnStateChange(state);
    window.SetActiveHandlerByIndex(corvane::core::kPageTeam, 4);
    state = 11;
    window.AssnStateChange(state);
    EXPECT_EQ(addIns, (std::vector<std::int32_t>{8, 10, 11}));
    EXPECT_EQ(home, (std::vector<std::int32_t>{10, 10}));
    EXPECT_EQ(window.currentPageIndex(), corvane::core::kPageTeam);
    EXPECT_EQ(window.currentPageArgument().toLong(), 4);
}

TEST(MainWindowTest, TheHomePageHearsStateChangesWhileItsHostShowsItWhateverSwitchedToIt) {
    // A page host whose pages switch without the window (a page's own link home).
    struct Host : corvane::ui::IPageHost {
        void showPage(int page, const corvane::Variant&) override { shown = page; }
        void releasePages() override {}
        bool hasPage(int) const override { return true; }
        int currentPageIndex() const override { return shown; }
        int shown = 0;
    };
    // The test keeps its own pointer so that it can change the page behind the window's back.
    auto host = std::make_shared<Host>();
    corvane::ui::frmMain window;
    window.setPageHost(host);
    std::vector<std::int32_t> home;
    window.setHomePageStateListener([&](std::int32_t s) { home.push_back(s); });
    window.SetActiveHandlerByIndex(corvane::core::kPageTeam, {});
    // The window itself was last sent to the team page. State 2 can reach the listener only if the
    // window asks the host which page shows.
    host->shown = corvane::core::kPageAssociationHome;
    std::int32_t state = 2;
    window.AssnStateChange(state);
    host->shown = corvane::core::kPageTeam;
    state = 6;
    window.AssnStateChange(state);
    // State 6 came after the host had gone back to the team page, so it is not in the list.
    EXPECT_EQ(home, std::vector<std::int32_t>{2});
}
