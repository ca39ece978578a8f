// The program's wiring: after installProgramHooks every hook that a built
// subsystem serves for another is set, and the start refuses to go on,
// naming the hook, when one is not.
#include "app/program_hooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "app/wiring_check.h"

#include "core/app_context.h"
#include "core/fatal.h"
#include "core/lifecycle_hooks.h"
#include "core/main_pages.h"
#include "core/notices.h"
#include "core/startup.h"
#include "league/pool_services.h"
#include "money/transactions.h"
#include "orchestration/day_end.h"
#include "platform/dao/dao.h"
#include "roster/tests/roster_fixture.h"
#include "roster/roster_services.h"
#include "season/daily_services.h"
#include "season/schedule.h"
#include "season/simulate_minors.h"
#include "season_end/season_end_services.h"
#include "sim/results/auto_player.h"
#include "sim/results/game_injuries.h"
#include "sim/results/milestones.h"
#include "sim/teamstate/team_game_state.h"
#include "ui/framework/main_window.h"
#include "ui/framework/msgbox.h"
#include "ui/framework/view_openers.h"

namespace {

TEST(ProgramHooks, EveryBuiltSubsystemIsWired) {
    corvane::app::installProgramHooks();
    struct Case {
        const char* hook;
        bool set;
    };
    const Case cases[] = {
        {"league structure for the schedule", static_cast<bool>(corvane::season::scheduleHooks().teamsInDivision)},
        {"playoff format for the daily cycle",
         static_cast<bool>(corvane::season::dailyCycleServices().getPlayoffFormat)},
        {"pool rating for the season start", static_cast<bool>(corvane::core::lifecycleHooks().ratePlayers)},
        {"scout evaluations for the season start",
         static_cast<bool>(corvane::core::lifecycleHooks().runScoutEvaluations)},
        {"region draw for player generation", static_cast<bool>(corvane::league::poolServices().randomRegionID)},
        {"milestones of a game", static_cast<bool>(corvane::sim::milestoneServices().recordMilestone)},
        {"off-day rest for the auto-player", static_cast<bool>(corvane::sim::autoPlayServices().applyOffDayRest)},
        {"post-season results for the auto-player",
         static_cast<bool>(corvane::sim::autoPlayServices().processPlayoffGameResult)},
        {"season archive for the auto-player",
         static_cast<bool>(corvane::sim::autoPlayServices().archiveSeasonPlays)},
        {"lineup rebuild for the team state", static_cast<bool>(corvane::sim::teamStateServices().rebuildTeamLineups)},
        {"lineup check for the team state", static_cast<bool>(corvane::sim::teamStateServices().areLineupsComplete)},
        {"roster check for the team state", static_cast<bool>(corvane::sim::teamStateServices().areTeamLineupsValid)},
        {"lineup rebuild for the daily cycle",
         static_cast<bool>(corvane::season::dailyCycleServices().rebuildTeamLineups)},
        {"status text for long operations", static_cast<bool>(corvane::core::lifecycleHooks().setStatusText)},
        {"roster assigner for the rosters", static_cast<bool>(corvane::roster::rosterServices().assignRoster)},
        {"full evaluation for the season start", static_cast<bool>(corvane::core::lifecycleHooks().evaluateAllTeams)},
        {"trade values for the schema upgrade",
         static_cast<bool>(corvane::core::lifecycleHooks().rebuildScoutTradeValues)},
        {"ledger level moves for the rosters", static_cast<bool>(corvane::roster::rosterServices().changePlayLevel)},
        {"ledger call-ups for the rosters", static_cast<bool>(corvane::roster::rosterServices().promoteToMajors)},
        {"ledger trades for the rosters", static_cast<bool>(corvane::roster::rosterServices().tradePlayer)},
        {"ledger releases for the rosters", static_cast<bool>(corvane::roster::rosterServices().releasePlayer)},
        {"free money for the rosters", static_cast<bool>(corvane::roster::rosterServices().freeMoney)},
        {"cheapest free agent for the rosters",
         static_cast<bool>(corvane::roster::rosterServices().cheapestFreeAgentSalary)},
        {"real clubs next season for the player cutter",
         static_cast<bool>(corvane::roster::rosterServices().isWithRealTeamNextYear)},
        {"disabled list for the daily cycle",
         static_cast<bool>(corvane::season::dailyCycleServices().placeOnDisabledList)},
        {"activation for the season state", static_cast<bool>(corvane::core::lifecycleHooks().activateFromDisabledList)},
        {"injury rows for the injury pass", static_cast<bool>(corvane::sim::gameInjuryServices().recordInjury)},
        {"the ledger as a global object", static_cast<bool>(corvane::core::startupHooks().transactions)},
                {"contract extensions for the season end",
         static_cast<bool>(corvane::season::seasonEndServices().considerExtensions)},
    };
    for (const auto& c : cases) EXPECT_TRUE(c.set) << c.hook;
}

// The start as the program makes it: the wiring, then the start-up's own hook.
void installAsTheStartDoes() {
    corvane::app::installProgramHooks();
    corvane::ui::installMainWindowHooks();
    corvane::core::startupHooks().showRunningInstance = [](const std::filesystem::path&) { return false; };
}

TEST(WiringCheck, TheTableListsEachHookOnceAndTheProgramsStageIsComplete) {
    std::set<std::string> seen;
    for (const auto& hook : corvane::app::programWiring()) {
        const std::string id = std::string(hook.bundle) + "." + hook.slot;
        EXPECT_TRUE(seen.insert(id).second) << id << " is listed twice";
        EXPECT_NE(std::string(hook.name), "") << id;
    }
    installAsTheStartDoes();
    for (const auto& missing : corvane::app::missingHooks(corvane::app::WiringStage::Program))
        ADD_FAILURE() << "not installed: " << missing;
    EXPECT_NO_THROW(corvane::app::checkWiring(corvane::app::WiringStage::Program));
}

// Whichever hook of a bundle is left out, the start stops with its bundle,
// slot and name, and with it back the start goes on.
TEST(WiringCheck, AHookLeftUnsetStopsTheStartNamingIt) {
    installAsTheStartDoes();
    struct Case {
        const char* named;
        std::function<void()> unset;
    };
    auto& daily = corvane::season::dailyCycleServices();
    auto& seasonEnd = corvane::season::seasonEndServices();
    auto& life = corvane::core::lifecycleHooks();
    auto& autoPlay = corvane::sim::autoPlayServices();
    const Case cases[] = {
        {"DailyCycleServices.placeOnDisabledList (disabled list for the daily cycle)",
         [&] { daily.placeOnDisabledList = nullptr; }},
        {"SeasonEndServices.considerExtensions (contract extensions for the season end)",
         [&] { seasonEnd.considerExtensions = nullptr; }},
        {"LifecycleHooks.getCurrentDate (the league calendar's today)", [&] { life.getCurrentDate = nullptr; }},
        {"AutoPlayServices.applyOffDayRest (off-day rest for the auto-player)",
         [&] { autoPlay.applyOffDayRest = nullptr; }},
        {"StartupHooks.showRunningInstance (the window of a program already running)",
         [] { corvane::core::startupHooks().showRunningInstance = nullptr; }},
        {"MainWindowHooks.open (the main window of the start-up)",
         [] { corvane::core::mainWindowHooks().open = nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        c.unset();
        try {
            corvane::app::checkWiring(corvane::app::WiringStage::Program);
            ADD_FAILURE() << "the start went on";
        } catch (const corvane::app::WiringRefused& e) {
            EXPECT_EQ(std::string(e.what()), std::string("nothing installed the hook ") + c.named);
        }
        installAsTheStartDoes();
        EXPECT_NO_THROW(corvane::app::checkWiring(corvane::app::WiringStage::Program));
    }
}

// The hooks are the context's own: a context made after the wiring finds
// every hook the wiring installed unset, the showers of the messages too,
// and what it shows goes to the defaults, not to the wired context's
// showers; the wired one has them back after it.
TEST(WiringCheck, EachContextStartsWithItsOwnUnsetHooks) {
    installAsTheStartDoes();
    // The showers of the notices, the boxes and the last message, as the
    // pages (or a test) install them.
    int reached = 0;
    corvane::core::setNoticeShower([&reached](const corvane::core::Notice&) { ++reached; });
    corvane::core::setLastMessageShower([&reached](const std::string&, const std::string&) { ++reached; });
    corvane::ui::setMsgBoxHandler([&reached](const std::string&, int, const std::string&) {
        ++reached;
        return corvane::ui::vbOK;
    });
    const auto showEach = [] {
        corvane::core::leaveNotice("a notice");
        corvane::core::showNotices();
        corvane::core::showLastMessage("the last message");
        corvane::ui::msgBox("a box");
    };
    std::size_t programRows = 0;
    std::vector<const corvane::app::WiringHook*> wired;
    for (const auto& hook : corvane::app::programWiring()) {
        programRows += hook.stage == corvane::app::WiringStage::Program;
        if (hook.installed()) wired.push_back(&hook);
    }
    // The program's stage and the two showers of the pages' stage.
    EXPECT_EQ(wired.size(), programRows + 2);
    {
        corvane::core::OwnContext fresh;
        for (const auto* hook : wired) EXPECT_FALSE(hook->installed()) << hook->bundle << "." << hook->slot;
        showEach();
        EXPECT_EQ(reached, 0);
    }
    for (const auto* hook : wired) EXPECT_TRUE(hook->installed()) << hook->bundle << "." << hook->slot;
    showEach();
    EXPECT_EQ(reached, 3);
    corvane::core::setNoticeShower(nullptr);
    corvane::core::setLastMessageShower(nullptr);
    corvane::ui::setMsgBoxHandler(nullptr);
}

// A hook the pages install: with it, the pages' stage does not name it;
// without it, it names it with its bundle, slot and what it does.
template <class R, class... A>
void stub(std::function<R(A...)>& hook) {
    hook = [](A...) {
        if constexpr (!std::is_void_v<R>) return R{};
    };
}

TEST(WiringCheck, AHookOfThePagesLeftUnsetIsNamedByThePagesStage) {
    auto& life = corvane::core::lifecycleHooks();
    auto& minors = corvane::season::minorsHooks();
    auto& ledger = corvane::money::transactionServices();
    struct Case {
        const char* named;
        std::function<void(bool set)> set;
    };
    const auto toggle = [](auto& hook) {
        return [&hook](bool set) {
            if (set) {
                stub(hook);
            } else {
                hook = nullptr;
            }
        };
    };
    const Case cases[] = {
        {"LifecycleHooks.setWaitCursor (the wait cursor on the page)", toggle(life.setWaitCursor)},
        {"LifecycleHooks.regularSeasonEntered (the regular season's items enabled on the page)",
         toggle(life.regularSeasonEntered)},
        {"LifecycleHooks.firstGamesPlayed (the first games' items enabled on the page)", toggle(life.firstGamesPlayed)},
        {"MinorsHooks.setBusyText (the minor leagues' progress on the page)", toggle(minors.setBusyText)},
        {"TransactionServices.queueContractExtensionRequest (an online owner's contract extension request)",
         toggle(ledger.queueContractExtensionRequest)},
        {"MsgBoxHooks.show (the message boxes on the page)", toggle(corvane::ui::msgBoxHooks().show)},
        {"LastMessageHooks.show (the message the program ends with, in the page's box)",
         toggle(corvane::core::lastMessageHooks().show)},
        {"NoticeHooks.showOnThePages (the notices on the page)",
         toggle(corvane::core::noticeHooks().showOnThePages)},
    };
    const auto named = [](const char* hook) {
        const auto missing = corvane::app::missingHooks(corvane::app::WiringStage::Pages);
        return std::count(missing.begin(), missing.end(), std::string(hook)) == 1;
    };
    for (const auto& c : cases) c.set(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        EXPECT_FALSE(named(c.named));
        c.set(false);
        EXPECT_TRUE(named(c.named));
        c.set(true);
    }
    for (const auto& c : cases) c.set(false);
}

// Every club the computer runs ends every day with a legal roster: the
// check after the day's end ends the program where invariants are checked.
// A club the user mends waits for him until its next game.
class DayEndRosters : public corvane::test::RosterTest {};

TEST_F(DayEndRosters, AClubTheComputerRunsEndsTheDayWholeOrTheProgramEnds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto dayEnd = [] { corvane::orchestration::dayEndSteps().afterDayComplete(); };
    // The fixture's clubs have no players yet.
    EXPECT_DEATH(dayEnd(), "at the day's end: .*organisation 0");
    exec("UPDATE Team SET HumanOwned = True");
    dayEnd();
    // An unattended run mends the user's clubs too.
    corvane::core::simulation().unattendedAutoPlay = true;
    EXPECT_DEATH(dayEnd(), "at the day's end: .*organisation 0");
    corvane::core::simulation().unattendedAutoPlay = false;
}

// The pages' stage also stops on a window that a page opens by its id and
// whose own page did not register it, naming the window.
TEST(WiringCheck, AWindowNoPageRegisteredStopsThePagesStageNamingIt) {
    corvane::ui::resetWindows();
    const auto named = [](const char* window) {
        const auto missing = corvane::app::missingHooks(corvane::app::WiringStage::Pages);
        return std::count(missing.begin(), missing.end(), std::string("the window registry (") + window + ")") == 1;
    };
    EXPECT_TRUE(named("player editor"));
    EXPECT_TRUE(named("lineup card"));
    corvane::ui::registerWindow(corvane::ui::windows::kPlayerEditor, [](std::int32_t, bool) { return false; });
    EXPECT_FALSE(named("player editor"));
    EXPECT_TRUE(named("lineup card"));
    for (const auto& missing : corvane::app::missingHooks(corvane::app::WiringStage::Program))
        EXPECT_EQ(missing.find("the window registry"), std::string::npos) << "the windows are the pages' stage's";
    corvane::ui::resetWindows();
}

}  // namespace
