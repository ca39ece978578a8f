// The debug panel headless: what it shows where, and that "Done" sets the
// switches while the close box leaves them.
#include <gtest/gtest.h>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/speech_news.h"
#include "core/unattended_session.h"
#include "ui/debug/debug_panel.h"
#include "ui/framework/tests/ui_test_support.h"

namespace corvane::ui {
namespace {

using test::post;
using test::pumpUntil;
using test::topWindow;

// Each test drives a real panel: open() queues the user's actions, shows the panel and hands back
// what was visible at that moment. A test then reads the Seen record for the page and the core
// switches for the effect.
class DebugPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The switches live in program-wide state that outlasts a panel, so one left on by a test
        // would change the boxes the next test starts with; the unattended session's switches are
        // set back beside the globals.
        core::resetGlobals();
        core::unattendedSession() = {};
        core::process().programFolder = CORVANE_TEST_APP_DIR;
    }
    // Opens the panel, lets the user act on it, and returns what it showed.
    struct Seen {
        bool teamFrame = false;
        bool devFrame = false;
        bool newsSwitch = false;
        int routines = 0;
    };
    Seen open(const std::function<void(const dom::Document&)>& act) {
        Seen seen;
        // The actions are queued before the panel is shown because show() returns only once the
        // panel has closed; queued afterwards, they would not run while it is open. That is also
        // why the lambda may hold seen and act by reference.
        core::appLoop().post([&] {
            ASSERT_TRUE(pumpUntil([] { return topWindow() != nullptr; }));
            auto doc = topWindow();
            // An element counts as shown unless its own display is "none", so an empty display is
            // shown too.
            const auto shown = [&](const char* id) { return doc->getElementById(id)->style().get("display") != "none"; };
            seen.teamFrame = shown("Frame2");
            seen.devFrame = shown("Frame1");
            seen.newsSwitch = shown("KVSNRow");
            seen.routines = static_cast<int>(doc->getElementById("Combo1")->options().length());
            act(*doc);
        });
        frmDebug panel;
        panel.show();
        return seen;
    }
};

TEST_F(DebugPanelTest, DoneAppliesTheSwitchesAndTheCloseBoxDiscardsThem) {
    const auto check = [](const dom::Document& doc, const char* id) { doc.getElementById(id)->setChecked(true); };
    Seen seen = open([&](const dom::Document& doc) {
        check(doc, "chkFastSim");
        check(doc, "chkAvgPark");
        check(doc, "chkRosterMoves");
        post(doc, "CloseBox");
    });
    auto& G = core::simulation();
    EXPECT_FALSE(G.fastSimulationMode);
    EXPECT_FALSE(G.averageParkMode);
    EXPECT_FALSE(core::unattendedSession().disableRosterMoves);
    // Outside the team page and the development mode: the switches alone.
    EXPECT_FALSE(seen.teamFrame);
    EXPECT_FALSE(seen.devFrame);
    EXPECT_FALSE(seen.newsSwitch) << "no news network publishes issues";

    open([&](const dom::Document& doc) {
        check(doc, "chkFastSim");
        check(doc, "chkAvgPark");
        check(doc, "chkRosterMoves");
        post(doc, "Command1");
    });
    EXPECT_TRUE(G.fastSimulationMode);
    EXPECT_TRUE(G.averageParkMode);
    EXPECT_TRUE(core::unattendedSession().disableRosterMoves);

    // The boxes show the switches as they stand; unchecked and Done turns them off.
    bool shownChecked = false;
    // Only the fast simulation box is changed before Done, so averageParkMode staying true shows
    // that the other boxes were filled from the switches; a box that opened empty would have
    // turned its switch off.
    open([&](const dom::Document& doc) {
        shownChecked = doc.getElementById("chkFastSim")->checked() && doc.getElementById("chkRosterMoves")->checked();
        doc.getElementById("chkFastSim")->setChecked(false);
        post(doc, "Command1");
    });
    EXPECT_TRUE(shownChecked);
    EXPECT_FALSE(G.fastSimulationMode);
    EXPECT_TRUE(G.averageParkMode);
}

TEST_F(DebugPanelTest, RoutinesOnlyInDevelopmentMode) {
    core::process().forcedDevelopmentMode = true;
    Seen seen = open([](const dom::Document& doc) { post(doc, "CloseBox"); });
    EXPECT_TRUE(seen.devFrame);
    EXPECT_EQ(seen.routines, 3);
    CAdvancedDebug debug;
    // The name has the form of a routine's name but belongs to none of the three, so invoke
    // answers false instead of running something.
    EXPECT_FALSE(debug.invoke("invoke_NormalizeData"));
}

// A news network that publishes: the panel offers its switch.
class PublishingNews : public core::IKVSNGenerator {
public:
    core::Date publishIssue(core::Date& issueDate) override { return issueDate; }
    bool IssueBuilt() const override { return true; }
    core::Date latestIssueDate() override { return {}; }
    bool SpecialReport() const override { return false; }
    void setSpecialReport(bool) override {}
    std::string SpecialReportTitle() const override { return {}; }
    void setSpecialReportTitle(const std::string&) override {}
};

TEST_F(DebugPanelTest, TheNewsSwitchOnceANetworkPublishes) {
    core::session().newsGenerator = std::make_shared<PublishingNews>();
    Seen seen = open([](const dom::Document& doc) {
        doc.getElementById("chkKVSN")->setChecked(true);
        post(doc, "Command1");
    });
    EXPECT_TRUE(seen.newsSwitch);
    EXPECT_TRUE(core::process().skipNewsIssues);
    // The session outlives the test, so the stub network is taken out again here and not left for
    // whatever runs next.
    core::session().newsGenerator.reset();
}

}  // namespace
}  // namespace corvane::ui
