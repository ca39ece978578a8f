/*
 * Drives the view openers and the window registry against fakes: the fake views and reports write
 * each call as a line into one shared log, and the tests compare those lines in order. The fixture
 * puts the fakes into the global view targets before a test and resets the targets afterwards, so
 * the openers reach the fakes through the factories held there. Questions and messages go to a
 * headless message service, whose answers a test scripts before the call that asks. The registry
 * test at the end uses none of this; it works on the registered openers and clears them before and
 * after.
 */
#include "ui/framework/view_openers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "core/app_context.h"
#include "core/history_files.h"
#include "core/lifecycle_hooks.h"
#include "core/login_state.h"
#include "core/main_pages.h"
#include "ui/framework/main_window.h"
#include "ui/framework/message_service.h"
#include "core/world_info.h"
#include "platform/os/files.h"
#include "records/tests/records_fixture.h"
#include "records/tests/text_test_support.h"
#include "records/view_targets.h"

namespace {

namespace fs = std::filesystem;
using corvane::test::ViewLog;
using namespace corvane::records;

// One object stands in for all six kinds of view, so that a single log keeps the order of calls
// across them, such as a browser's init followed by its modal run.
class LoggingViews : public IGameLogView,
                     public IBoxScoreView,
                     public IDraftRosterView,
                     public INewsIssueView,
                     public IModalWindow,
                     public IWebBrowserWindow {
public:
    explicit LoggingViews(ViewLog& log) : log_(log) {}
    void showGameLog(std::int32_t id) override { log_.add("game log " + std::to_string(id)); }
    // The world is logged as present or not, since the pointer itself has no value a test could
    // compare.
    void showBoxScore(std::int32_t id, corvane::core::CWorldInfo* world, bool captureOnly) override {
        log_.add("box score " + std::to_string(id) + (world ? " world" : " no world") + (captureOnly ? " capture" : ""));
    }
    // The test expects this -1 back from showDraftRosterView, which shows that the opener passes
    // the view's answer on.
    std::int32_t showRoster(std::int32_t teamID) override {
        log_.add("roster " + std::to_string(teamID));
        return -1;
    }
    // The three flags are written as digits without a gap, in the order latest, htmlOnly, hide, so
    // "000" means that all are off.
    void init(const corvane::core::Date& d, bool latest, bool htmlOnly, bool hide) override {
        log_.add("news " + d.toIso() + " " + std::to_string(latest) + std::to_string(htmlOnly) + std::to_string(hide));
    }
    const std::string& IssueHTML() const override { return noIssue_; }
    void showModal() override { log_.add("modal"); }
    void init(const std::string& file, std::int32_t type, bool generateNow) override {
        log_.add("browser " + file + " type " + std::to_string(type) + (generateNow ? " generate" : ""));
    }

private:
    // Backs the reference that IssueHTML returns, which could not refer to a temporary.
    const std::string noIssue_;
    ViewLog& log_;
};

// The name tells the two reports apart in the shared log, and the release is logged too, so that a
// test sees both that it happened and that it came after the showing.
class LoggingReport : public IReportView {
public:
    LoggingReport(ViewLog& log, std::string name) : log_(log), name_(std::move(name)) {}
    void showReport(std::int32_t teamID) override { log_.add(name_ + " " + std::to_string(teamID)); }
    void releaseDocument() override { log_.add(name_ + " released"); }

private:
    ViewLog& log_;
    std::string name_;
};

class ViewOpenersTest : public corvane::test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // A fatal failure in the base set-up returns from that function alone, so without this
        // check the rest would run on a half-made fixture.
        if (HasFatalFailure()) return;
        corvane::ui::mainWindow() = std::make_shared<corvane::ui::frmMain>();
        messages = std::make_shared<corvane::ui::CHeadlessCommon>();
        corvane::ui::framework().messageService = messages;
        corvane::records::resetViewTargets();
        auto& t = corvane::records::viewTargets();
        // Every factory below that returns views hands out this same object; the copies of the
        // pointer in the lambdas keep it alive until the targets are reset.
        auto views = std::make_shared<LoggingViews>(log);
        t.newGameLogView = [views] { return views; };
        t.newBoxScoreView = [views] { return views; };
        t.newDraftRosterView = [views] { return views; };
        t.newNewsIssueView = [views] { return views; };
        t.newUnattendedOptionsWindow = [views] { return views; };
        t.newWebBrowserWindow = [views] { return views; };
        t.newRatingsChangesReport = [this] { return std::make_shared<LoggingReport>(log, "ratings"); };
        t.newAmateurDraftHistoryReport = [this] { return std::make_shared<LoggingReport>(log, "draft history"); };
        t.latestIssueDate = [] { return corvane::core::Date{2005, 5, 30}; };
    }
    void TearDown() override {
        // The factories refer to this fixture and its log, so they are dropped before either goes
        // away.
        corvane::records::resetViewTargets();
        RecordsTest::TearDown();
    }
    corvane::ui::frmMain& mainWindow() { return *corvane::ui::mainWindow(); }

    ViewLog log;
    std::shared_ptr<corvane::ui::CHeadlessCommon> messages;
};

TEST_F(ViewOpenersTest, EachOpenerCallsItsView) {
    corvane::ui::showGameLog(11);
    corvane::ui::showBoxScore(12);
    EXPECT_EQ(corvane::ui::showDraftRosterView(3), -1);
    corvane::ui::showNewsPage();
    corvane::ui::showAmateurDraftHistoryReport(0);
    // With team 4 as the user's own, a request for team 0 is logged as "ratings 4", while the 6
    // that follows goes through unchanged.
    corvane::core::setHumanTeamID(4);
    corvane::ui::showRatingsChangesReport(0);
    corvane::ui::showRatingsChangesReport(6);
    const std::vector<std::string> expected = {
        "game log 11",   "box score 12 no world", "roster 3",          "news 2005-05-30 000", "draft history 0",
        "draft history released", "ratings 4", "ratings released", "ratings 6", "ratings released"};
    EXPECT_EQ(log.calls, expected);

    corvane::ui::showMainMenu();
    EXPECT_EQ(mainWindow().currentPageIndex(), corvane::core::kPageAssociationHome);

    // An empty factory has to end in a corvane::Error; the std::bad_function_call of an empty
    // std::function would fail this check.
    corvane::records::viewTargets().newGameLogView = nullptr;
    EXPECT_THROW(corvane::ui::showGameLog(1), corvane::Error) << "a view whose subsystem is not there";
}

// The life cycle shows the newest issue through the hook the openers
// install; without the issue viewer (headless runs) it shows nothing.
TEST_F(ViewOpenersTest, TheNewsPageHookShowsTheNewestIssueWhereTheViewerIs) {
    auto& hooks = corvane::core::lifecycleHooks();
    // The hooks are global and outlive the test, so the earlier one is kept here and put back
    // below.
    const auto kept = hooks.showNewsPage;
    corvane::ui::installViewOpeners();
    ASSERT_TRUE(hooks.showNewsPage);
    hooks.showNewsPage();
    // The viewer goes after the hook was installed, so the hook must look for it at each call; the
    // single log entry expected below shows that the second call added none.
    corvane::records::viewTargets().newNewsIssueView = nullptr;
    hooks.showNewsPage();
    hooks.showNewsPage = kept;
    EXPECT_EQ(log.calls, std::vector<std::string>{"news 2005-05-30 000"});
}

// In commissioner mode team 0 is passed on as it is, not replaced by a managed team. The first
// entry is checked because the report's release follows it.
TEST_F(ViewOpenersTest, RatingsReportForTheObserverKeepsTeamZero) {
    corvane::core::setCommissionerMode(true);
    corvane::ui::showRatingsChangesReport(0);
    EXPECT_EQ(log.calls.front(), "ratings 0");
}

TEST_F(ViewOpenersTest, UnattendedAutoPlay) {
    auto& G = corvane::core::simulation();
    // Asked and refused.
    messages->scriptAnswer(corvane::core::kConfirmNo);
    EXPECT_FALSE(corvane::ui::confirmUnattendedAutoPlay(false, true));
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->shown()[0].prompt,
              "Are you sure you want to run Corvane in unattended auto play mode?  <B>WARNING!</B> During unattended "
              "auto play mode the computer takes over the GM duties for ALL teams including those that are human "
              "owned.  If you want to simulate a large number of games, but still retain control of human owned "
              "teams, use the \"Sim through ..., Sim one Week, Sim one Month, or Sim Season opitons.");
    EXPECT_FALSE(G.unattendedAutoPlay);
    // The options window was asked for, yet it must not open once the user has refused.
    EXPECT_TRUE(log.calls.empty());

    // Asked and accepted, with the options window.
    G.autoPlayFromSwitch = true;
    messages->scriptAnswer(corvane::core::kConfirmYes);
    EXPECT_TRUE(corvane::ui::confirmUnattendedAutoPlay(false, true));
    EXPECT_EQ(log.calls, std::vector<std::string>{"modal"});
    EXPECT_TRUE(G.unattendedAutoPlay);
    // The flag was true before the call, so this shows that the start clears it.
    EXPECT_FALSE(G.autoPlayFromSwitch);
    EXPECT_EQ(mainWindow().currentPageIndex(), corvane::ui::kPageSchedule);

    // No prompt, no options: started at once.
    log.calls.clear();
    // Cleared again, or the check at the end would pass on the value left by the step before.
    G.unattendedAutoPlay = false;
    // The shown messages add up over the test, so the count is compared with the one before the
    // call.
    const auto asked = messages->shown().size();
    EXPECT_TRUE(corvane::ui::confirmUnattendedAutoPlay(true, false));
    EXPECT_EQ(messages->shown().size(), asked);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_TRUE(G.unattendedAutoPlay);
}

TEST_F(ViewOpenersTest, UnattendedAutoPlayInAnOnlineLeagueIsForTheCommissioner) {
    corvane::core::worldInfo().WorldInfoData(corvane::core::winMultiPlayer, true);
    corvane::core::setHumanTeamID(2);
    // Skipping the prompt does not skip the commissioner check: noPrompt is on here and the
    // refusal is still shown.
    EXPECT_FALSE(corvane::ui::confirmUnattendedAutoPlay(true, false));
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->shown()[0].prompt,
              "This feature is only available to the commissioner in multiplayer associations.");
    EXPECT_TRUE(log.calls.empty());
    EXPECT_FALSE(corvane::core::simulation().unattendedAutoPlay);
    corvane::core::setCommissionerMode(true);
    EXPECT_TRUE(corvane::ui::confirmUnattendedAutoPlay(true, false));
}

TEST_F(ViewOpenersTest, BrowsingTheAlmanac) {
    const fs::path folder = corvane::core::almanacFolder();
    fs::create_directories(folder);
    corvane::os::writeTextFile(folder / "team_3.html", "t");
    corvane::os::writeTextFile(folder / "player_5.html", "p");

    // Both pages exist, so the first call shows that the team goes before the player; team 0 in
    // the second lets the player's page open.
    corvane::ui::browseAlmanac(3, 5);
    corvane::ui::browseAlmanac(0, 5);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"browser " + (folder / "team_3.html").string() + " type 1", "modal",
                                                   "browser " + (folder / "player_5.html").string() + " type 1",
                                                   "modal"}));
    // Both ids: only the team page counts.
    log.calls.clear();
    // Player 5 has a page and team 4 has none, so the team's message shows that there is no
    // falling back to the player.
    corvane::ui::browseAlmanac(4, 5);
    corvane::ui::browseAlmanac(0, 6);
    EXPECT_TRUE(log.calls.empty());
    ASSERT_EQ(messages->shown().size(), 2u);
    EXPECT_EQ(messages->shown()[0].prompt, "No browsable almanac exists for this team.");
    EXPECT_EQ(messages->shown()[1].prompt, "No browsable almanac pages exist for this player.");

    // No index page: offered to generate; No opens nothing, Yes generates now.
    messages->scriptAnswer(corvane::core::kConfirmNo);
    corvane::ui::browseAlmanac(0, 0);
    EXPECT_TRUE(log.calls.empty());
    messages->scriptAnswer(corvane::core::kConfirmYes);
    corvane::ui::browseAlmanac(0, 0);
    // The browser gets the index path although the file is not there yet, together with the flag
    // to generate it.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"browser " + (folder / "index.html").string() + " type 1 generate",
                                                   "modal"}));
    EXPECT_EQ(messages->shown().back().prompt,
              "No browsable almanac exists for this association.  The Almanac is generated/updated at the end of each "
              "season.  Would you like to generate an almanac now?");
    log.calls.clear();
    // With the index in place the same call opens it without a question and without the generate
    // flag.
    corvane::os::writeTextFile(folder / "index.html", "i");
    corvane::ui::browseAlmanac(0, 0);
    EXPECT_EQ(log.calls.front(), "browser " + (folder / "index.html").string() + " type 1");
}

}  // namespace

// A page opens another's window by its id: the arguments reach the opener the
// owning page registered and its answer comes back; an id no page registered
// stops with its name, never a command that silently does nothing.
TEST(WindowRegistryTest, OpensTheRegisteredWindowAndNamesAMissingOne) {
    using namespace corvane::ui;
    // The registry is global, so openers left by other tests are cleared first.
    resetWindows();
    EXPECT_FALSE(windowRegistered(windows::kPassword));
    try {
        openWindow(windows::kPassword, 7, true);
        ADD_FAILURE() << "an unregistered window opened";
    } catch (const corvane::Error& e) {
        EXPECT_EQ(e.number(), corvane::records::kViewNotAvailable);
        EXPECT_NE(e.description().find("password window"), std::string::npos) << e.description();
    }
    // The signature is deduced from the id alone, so the lambda converts to
    // std::function<std::string(std::int32_t, bool)>, the exact type that openWindow casts the
    // stored std::any back to.
    registerWindow(windows::kPassword, [](std::int32_t teamID, bool writeToDB) {
        return "team " + std::to_string(teamID) + (writeToDB ? " written" : " typed");
    });
    EXPECT_TRUE(windowRegistered(windows::kPassword));
    EXPECT_EQ(openWindow(windows::kPassword, 7, false), "team 7 typed");
    EXPECT_FALSE(windowRegistered(windows::kParkWindow)) << "one window's opener stands for no other";
    // The start's check names every window still missing, and not the one there.
    const std::vector<std::string> missing = unregisteredWindows();
    // Fatal on failure, because the next lines index the first two entries; their order is that of
    // windows::kAll.
    ASSERT_GE(missing.size(), 2u);
    EXPECT_EQ(missing[0], "player editor");
    EXPECT_EQ(missing[1], "usage hints window");
    EXPECT_EQ(std::count(missing.begin(), missing.end(), "password window"), 0);
    resetWindows();
    EXPECT_FALSE(windowRegistered(windows::kPassword));
}
