/*
 * Drives the player and team link handlers with a fake page element, a fake player window and a
 * fake sound, and checks their answers. The fakes write to one shared log, so the order of the
 * sound and the window's calls can be compared as lines of text. The fixture puts the fakes into
 * the shared view targets before a test and sets up a real main window, whose current page shows
 * what a team link did. Tests steer the next player window through the fixture's flags, or put
 * their own window maker in place.
 */
#include "ui/framework/click_routing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/main_pages.h"
#include "ui/framework/main_window.h"
#include "records/tests/text_test_support.h"
#include "records/view_targets.h"
#include "ui/framework/ui_session.h"

namespace {

using corvane::test::FakeElement;
using corvane::test::ViewLog;

// What a fake window reports once it has closed; throws makes the questions fail instead.
struct WindowFlags {
    bool roster = false;
    bool trade = false;
    bool data = false;
    bool throws = false;
};

// Takes a copy of the flags at creation, so a later change to the fixture's flags reaches the next
// window and not this one.
class FakePlayerWindow : public corvane::records::IPlayerDataWindow {
public:
    FakePlayerWindow(ViewLog& log, WindowFlags flags) : log_(log), flags_(flags) {}
    void showPlayer(std::int32_t playerID, std::int32_t&, std::int32_t navigationMode, bool hideRoster, bool hideTrade,
                    bool& reuse) override {
        log_.add("showPlayer " + std::to_string(playerID) + " mode " + std::to_string(navigationMode) + " roster " +
                 std::to_string(hideRoster) + " trade " + std::to_string(hideTrade) + " reuse " +
                 std::to_string(reuse));
    }
    void showModal() override {
        // The shared slot must hold this very window while it is up; the shorter line lands in the
        // log if it does not.
        log_.add(corvane::records::viewTargets().openPlayerWindow.get() == this ? "modal (shared reference held)" : "modal");
        // Logged from inside the modal call, so the line proves that the page is still dimmed
        // while the window is up.
        if (corvane::ui::uiSession().dimmed()) log_.add("main page dimmed");
    }
    bool RosterChanged() const override { return check(flags_.roster); }
    bool PlayerDataChanged() const override { return check(flags_.data); }
    bool TradeActionTaken() const override { return check(flags_.trade); }

private:
    bool check(bool v) const {
        // A plain runtime_error: the handler has to catch more than the program's own error type.
        if (flags_.throws) throw std::runtime_error("window gone");
        return v;
    }
    ViewLog& log_;
    WindowFlags flags_;
};

class FakeAudio : public corvane::records::IAudio {
public:
    explicit FakeAudio(ViewLog& log) : log_(log) {}
    void playSound(std::int32_t id, std::int32_t frequency) override {
        log_.add("sound " + std::to_string(id) + " " + std::to_string(frequency));
    }

private:
    ViewLog& log_;
};

class ClickRoutingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Globals and view targets do not belong to the fixture, so both are cleared before and
        // after a test.
        corvane::core::resetGlobals();
        corvane::records::resetViewTargets();
        auto& t = corvane::records::viewTargets();
        t.audio = std::make_shared<FakeAudio>(log);
        // Runs at the click, not here, so flags set in the test body still count. It holds a
        // pointer to the fixture, so the view targets must be reset before the fixture goes.
        t.newPlayerDataWindow = [this] { return std::make_shared<FakePlayerWindow>(log, flags); };
        // handleTeamLinkClick goes through mainHost, which throws without a main window.
        corvane::ui::mainWindow() = std::make_shared<corvane::ui::frmMain>();
    }
    void TearDown() override {
        corvane::records::resetViewTargets();
        corvane::core::resetGlobals();
    }
    corvane::ui::frmMain& mainWindow() { return *corvane::ui::mainWindow(); }

    ViewLog log;
    WindowFlags flags;
};

// Runs through the ways a player can be named. An element decides alone, so argument 5 beside a
// PlayerID of 7 opens 7, and beside a team link opens nothing. A bad or empty id counts as 0,
// which is refused before the sound.
TEST_F(ClickRoutingTest, PlayerLinkCases) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> attributes;  // none: no element
        bool withElement;
        std::int32_t argument;
        std::int32_t opened;  // 0: not handled
    } cases[] = {
        {"link", {{"PlayerLink", "1"}, {"PlayerID", "7"}}, true, 0, 7},
        {"flag written as a word", {{"PlayerLink", "True"}, {"PlayerID", "7"}}, true, 0, 7},
        {"attribute names in any case", {{"playerlink", "1"}, {"PLAYERID", "9"}}, true, 0, 9},
        {"the element wins over the argument", {{"PlayerLink", "1"}, {"PlayerID", "7"}}, true, 5, 7},
        {"player id 0", {{"PlayerLink", "1"}, {"PlayerID", "0"}}, true, 0, 0},
        {"empty player id", {{"PlayerLink", "1"}, {"PlayerID", ""}}, true, 0, 0},
        {"player id not a number", {{"PlayerLink", "1"}, {"PlayerID", "x"}}, true, 0, 0},
        {"no PlayerLink", {{"PlayerID", "7"}}, true, 0, 0},
        {"PlayerLink 0", {{"PlayerLink", "0"}, {"PlayerID", "7"}}, true, 0, 0},
        {"empty PlayerLink", {{"PlayerLink", ""}, {"PlayerID", "7"}}, true, 0, 0},
        {"not a link: the argument is ignored", {{"TeamLink", "1"}}, true, 5, 0},
        {"no element: the argument", {}, false, 5, 5},
        {"no element, no player", {}, false, 0, 0},
    };
    for (const auto& c : cases) {
        // The cases share the log; without this the count of three below would fail from the
        // second opened window on.
        log.calls.clear();
        FakeElement element(c.attributes);
        const std::int32_t r =
            corvane::ui::handlePlayerLinkClick(c.withElement ? &element : nullptr, false, false, c.argument);
        if (c.opened == 0) {
            EXPECT_EQ(r, corvane::ui::kLinkNotHandled) << c.name;
            EXPECT_TRUE(log.calls.empty()) << c.name << ": no sound, no window";
        } else {
            EXPECT_EQ(r, corvane::ui::kLinkShownUnchanged) << c.name;
            // The sound, showPlayer and the modal line; the main page is not dimmed here, so there
            // is no fourth.
            ASSERT_EQ(log.calls.size(), 3u) << c.name;
            EXPECT_EQ(log.calls[1], "showPlayer " + std::to_string(c.opened) + " mode 1 roster 0 trade 0 reuse 0")
                << c.name;
        }
    }
}


// A link inside a player window opens another over it: the first window
// lives on through the second, reports its own change and gets the shared
// slot back.
class NestingPlayerWindow : public FakePlayerWindow {
public:
    NestingPlayerWindow(ViewLog& log, WindowFlags flags, bool opensAnother)
        : FakePlayerWindow(log, flags), opensAnother_(opensAnother) {}
    void showModal() override {
        // The second window returns at once, which ends the nesting.
        if (!opensAnother_) return;
        // The address is kept for comparison, as the inner call puts another window into the slot.
        const auto held = corvane::records::viewTargets().openPlayerWindow.get();
        // Opens player 2 while player 1's modal call is still running, as a click on a link inside
        // the window would.
        corvane::ui::handlePlayerLinkClick(nullptr, false, false, 2);
        // True when the slot held this window both before and after the inner one.
        heldAfter = held == this && corvane::records::viewTargets().openPlayerWindow.get() == this;
    }
    bool heldAfter = false;

private:
    bool opensAnother_;
};

TEST_F(ClickRoutingTest, ASecondWindowOverTheFirstLeavesTheFirstInItsPlace) {
    // Weak references count the windows without keeping them alive; firstAfter alone holds the
    // first one, so that heldAfter can be read when the call is over.
    std::vector<std::weak_ptr<NestingPlayerWindow>> made;
    std::shared_ptr<NestingPlayerWindow> firstAfter;
    flags.roster = true;
    corvane::records::viewTargets().newPlayerDataWindow = [&] {
        // made is empty for the first window and holds one entry for the second, so the first
        // opens another and the second does not.
        auto w = std::make_shared<NestingPlayerWindow>(log, flags, made.empty());
        made.push_back(w);
        if (made.size() == 1) firstAfter = w;
        return w;
    };
    // The roster change is asked of the first window after the second has come and gone.
    EXPECT_EQ(corvane::ui::handlePlayerLinkClick(nullptr, false, false, 1), corvane::ui::kLinkShownChanged);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_TRUE(firstAfter->heldAfter) << "the first window is the open one again once the second has closed";
    // The slot was empty before the first click and is empty again: both calls put back what they
    // found.
    EXPECT_FALSE(corvane::records::viewTargets().openPlayerWindow);
}

// A link in a pop-up over the dimmed main page: once the player window has
// closed, only the pop-up stands over the main page, which comes out.
TEST_F(ClickRoutingTest, PlayerWindowIsShownModallyBetweenTheSoundAndTheUndimming) {
    auto& session = corvane::ui::uiSession();
    const auto popup = corvane::dom::Document::parse("<body></body>", session.newDocumentId("window"));
    session.openWindow(popup, {});
    // Set by hand: the fake window logs a line for it, and the handler has to take it off again.
    session.setDimmed(true);
    FakeElement element({{"PlayerLink", "1"}, {"PlayerID", "12"}});
    EXPECT_EQ(corvane::ui::handlePlayerLinkClick(&element, true, false, 0), corvane::ui::kLinkShownUnchanged);
    // hideRosterCommands arrives as roster 1. Swapped flags would show here and in the second call
    // below, where trade is the true one.
    const std::vector<std::string> expected = {"sound 1004 0", "showPlayer 12 mode 1 roster 1 trade 0 reuse 0",
                                               "modal (shared reference held)", "main page dimmed"};
    EXPECT_EQ(log.calls, expected);
    // Undimmed although the pop-up is still open.
    EXPECT_FALSE(session.dimmed());
    session.closeWindow(*popup);
    EXPECT_FALSE(corvane::records::viewTargets().openPlayerWindow) << "the shared reference is cleared afterwards";

    log.calls.clear();
    EXPECT_EQ(corvane::ui::handlePlayerLinkClick(nullptr, false, true, 3), corvane::ui::kLinkShownUnchanged);
    EXPECT_EQ(log.calls[1], "showPlayer 3 mode 1 roster 0 trade 1 reuse 0");
}

// One report of the three is enough for -1. In the last case roster is set but the question
// throws, and the answer keeps the 1 it had before the questions.
TEST_F(ClickRoutingTest, AnyChangeInTheWindowAnswersMinusOne) {
    struct Case {
        WindowFlags flags;
        std::int32_t answer;
    } cases[] = {
        {{false, false, false, false}, 1}, {{true, false, false, false}, -1}, {{false, true, false, false}, -1},
        {{false, false, true, false}, -1}, {{true, true, true, false}, -1},
        // A window that fails when asked counts as unchanged.
        {{true, false, false, true}, 1},
    };
    for (const auto& c : cases) {
        flags = c.flags;
        EXPECT_EQ(corvane::ui::handlePlayerLinkClick(nullptr, false, false, 4), c.answer)
            << c.flags.roster << c.flags.trade << c.flags.data << c.flags.throws;
        // The slot is given back after a throwing window too.
        EXPECT_FALSE(corvane::records::viewTargets().openPlayerWindow);
    }
}

TEST_F(ClickRoutingTest, WithoutSoundOrDimmingTheWindowStillOpens) {
    corvane::records::viewTargets().audio.reset();
    EXPECT_EQ(corvane::ui::handlePlayerLinkClick(nullptr, false, false, 4), corvane::ui::kLinkShownUnchanged);
    // showPlayer and the modal line, with no sound before them.
    ASSERT_EQ(log.calls.size(), 2u);
    // A missing window maker raises an error; it is not answered as an unhandled link.
    corvane::records::viewTargets().newPlayerDataWindow = nullptr;
    EXPECT_THROW(corvane::ui::handlePlayerLinkClick(nullptr, false, false, 4), corvane::Error);
}

TEST_F(ClickRoutingTest, TeamLinkCases) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> attributes;
        std::int32_t team;  // 0: refused
    } cases[] = {
        {{{"TeamLink", "1"}, {"TeamID", "5"}}, 5},
        {{{"teamlink", "1"}, {"teamid", "5"}}, 5},
        {{{"TeamLink", "1.0"}, {"TeamID", "5"}}, 5},
        {{{"TeamLink", "1"}, {"TeamID", "4.5"}}, 4},  // rounded to the even neighbour
        {{{"TeamLink", "1"}, {"TeamID", "5.5"}}, 6},
        {{{"TeamLink", "1"}, {"TeamID", "7abc"}}, 7},  // the leading number
        {{{"TeamLink", "1"}, {"TeamID", "0"}}, 0},
        {{{"TeamLink", "1"}, {"TeamID", "0.4"}}, 0},
        {{{"TeamLink", "1"}, {"TeamID", "-3"}}, 0},
        {{{"TeamLink", "1"}, {"TeamID", "abc"}}, 0},
        {{{"TeamLink", "1"}, {"TeamID", ""}}, 0},
        {{{"TeamLink", "1"}}, 0},
        {{{"TeamLink", "2"}, {"TeamID", "5"}}, 0},
        {{{"TeamLink", "yes"}, {"TeamID", "5"}}, 0},
        {{{"TeamID", "5"}}, 0},
        {{{"PlayerLink", "1"}, {"PlayerID", "5"}}, 0},
    };
    for (const auto& c : cases) {
        // Every case starts from page 0, so the page of an earlier link cannot pass for this
        // one's.
        mainWindow().SetActiveHandlerByIndex(0, corvane::Variant());
        FakeElement element(c.attributes);
        const bool opened = corvane::ui::handleTeamLinkClick(element);
        std::string what;
        for (auto& [k, v] : c.attributes) what += k + "=" + v + " ";
        EXPECT_EQ(opened, c.team != 0) << what;
        if (c.team != 0) {
            EXPECT_EQ(mainWindow().currentPageIndex(), corvane::core::kPageTeam) << what;
            // The team id reaches the page as its argument, after rounding.
            EXPECT_EQ(mainWindow().currentPageArgument().toLong(), c.team) << what;
        } else {
            EXPECT_EQ(mainWindow().currentPageIndex(), 0) << what << ": no page change";
        }
    }
}

}  // namespace
