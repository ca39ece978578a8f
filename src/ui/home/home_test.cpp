// The home page's status panel over season states and owner kinds, the
// leader ticker, and the standings generator, headless on the records
// fixture (one league of two divisions, widened here to two leagues).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/assoc_cache.h"
#include "core/exits.h"
#include "core/app_context.h"
#include "core/league_caches.h"
#include "core/lifecycle_hooks.h"
#include "core/login_state.h"
#include "core/main_pages.h"
#include "ui/framework/main_window.h"
#include "core/engine_settings.h"
#include "ui/framework/msgbox.h"
#include "core/paths.h"
#include "platform/xml/document.h"
#include "platform/dao/dao.h"
#include "core/random2.h"
#include "ui/framework/message_service.h"
#include "core/work_db.h"
#include "core/world_info.h"
#include "platform/dom/document.h"
#include "records/tests/records_fixture.h"
#include "records/view_targets.h"
#include "ui/framework/page_host.h"
#include "ui/framework/ui_session.h"
#include "ui/home/home_page.h"
#include "ui/widgets/home_values.h"
#include "ui/home/spring_training.h"
#include "ui/widgets/standings_gen.h"
#include "ui/home/assoc_checks.h"
#include "ui/home/standings_page.h"
#include "ui/widgets/dl_prompt.h"
#include "ui/framework/tests/ui_test_support.h"
#include "ui/framework/ui_timer.h"
#include "core/app_loop.h"
#include "ui/widgets/ticker.h"
#include "ui/framework/standard_menu.h"

namespace corvane::ui {
namespace {

using corvane::Variant;

// Fixture of the home page tests. SetUp puts a headless message service, a work database, a date
// hook, the list of offered actions and a main window on top of the records database, and TearDown
// takes them down again. Much of this is process-wide state, so a test that changes a service or
// the commissioner mode puts it back itself. The usual path is setWorld, loadHome, StateChange or
// a click, then unload and showMain(nullptr).
class HomeTest : public corvane::test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the lines below would run on a fixture that was not set up.
        if (HasFatalFailure()) return;
        corvane::ui::framework().messageService = std::make_shared<ui::CHeadlessCommon>();
        ASSERT_TRUE(core::buildWorkDatabase());
        // The hook reads today_ at the time of the call, so a test moves the date by assigning the
        // member. It captures the fixture, which is why TearDown has to clear it.
        core::lifecycleHooks().getCurrentDate = [this] { return today_; };
        // Process-wide values such as assocInSync and quickStartPending start from their defaults,
        // whatever an earlier test left in them.
        homeValues() = HomeValues{};
        // Starts with all the built actions available. Tests about left-out actions clear or
        // replace this set after SetUp.
        availableHomeActions() = builtHomeActions();
        corvane::ui::mainWindow() = std::make_shared<ui::frmMain>();
    }
    // The main window's pages, registered as their subsystems do.
    void withPages(const std::vector<int>& registered) {
        // A new host replaces the one before, so after withPages({kPageDraft}) the pages of an
        // earlier call are no longer registered. The factories return an empty handler, which is
        // enough where the question is whether a page is registered and not what it shows.
        pages_ = std::make_shared<CPageHost>(uiSession());
        for (int p : registered) pages_->registerPage(p, [] { return HandlerPtr(); });
        corvane::ui::mainWindow()->setPageHost(pages_);
    }
    void TearDown() override {
        // The window goes first because withPages gave it the page host that is released next.
        corvane::ui::mainWindow().reset();
        pages_.reset();
        availableHomeActions().clear();
        // Drops the date hook while the fixture it points to still exists.
        core::lifecycleHooks() = {};
        core::closeWorkDatabase();
        // The base fixture comes last, since the work database and the hooks were set up on top of
        // it.
        RecordsTest::TearDown();
    }

    void setWorld(const std::string& assignments) {
        // The text goes into the statement as it is, so string values need their own quotes, as in
        // FTPAddress = 'ftp.example.org'. Columns that are not named keep the value an earlier
        // call gave them.
        exec("UPDATE World SET " + assignments);
        // The UPDATE goes past core::worldInfo(), so the settings are loaded again. Otherwise the
        // page would go on reading the values from before the change.
        core::worldInfo().loadAssociationSettings(nullptr, false, core::session().humanTeamID);
    }

    // A completed game: the winner first.
    void game(std::int32_t id, std::int32_t home, std::int32_t visitor, std::int32_t hs, std::int32_t vs,
              std::int32_t type = 0) {
        // The id is also the day in May, so ids must be unique and small enough to be a day. Home
        // comes before visitor in both pairs: game(4, 10, 8, 6, 1) is club 10 at home beating club
        // 8 by 6 to 1 on 4 May.
        exec("INSERT INTO Games (GamesID, GameMonth, GameDay, GameType, Completed, HomeTeamID, VisTeamID, HomeScore, "
             "VisScore) VALUES (?, 5, ?, ?, True, ?, ?, ?, ?)",
             {id, id, type, home, visitor, hs, vs});
    }

    // The day the date hook reports until a test assigns another one.
    core::Date today_{2005, 6, 14};
    std::shared_ptr<CPageHost> pages_;

    // Collects the action ids inside StatusDiv in document order, so a comparison with a vector
    // also checks the order of the links. Elements whose id is not in statusPanelActionIds() are
    // passed over, and so are action links elsewhere on the page. The document must be a loaded
    // home page.
    std::vector<std::string> panelIds(const dom::Document& doc) {
        std::vector<std::string> ids;
        auto panel = doc.getElementById("StatusDiv");
        for (const auto& node : panel->getElementsByTagName("*")) {
            if (statusPanelActionIds().count(node->id())) ids.push_back(node->id());
        }
        return ids;
    }

    // Brings the page up in the order it relies on: load the template, make it the session's main
    // document, then DocumentComplete. The load already writes the panel for the stored state,
    // which is why many tests empty StatusDiv before they call StateChange. The caller unloads the
    // page and then clears the main document.
    std::shared_ptr<dom::Document> loadHome(CMainMenuHTMLHandler& page) {
        auto doc = dom::Document::loadFile(page.GetHTMLDocument(), uiSession().newDocumentId("page"));
        uiSession().showMain(doc);
        page.DocumentComplete(doc);
        return doc;
    }
};

// Runs nine season states against four kinds of user and compares the exact list of actions in the
// panel.
TEST_F(HomeTest, StatusPanelOffersTheActionsOfEachStateAndOwnerKind) {
    // The pages some of the actions lead to. An action whose page is not registered is left out of
    // the panel, which would make the expected lists wrong.
    withPages({kPageDraft, kPageFreeAgents, kPageTodaysGames, kPageTeamView, kPageSeasonRecap});
    // Installs an import window, without which the sandbox row of state 1 would lack
    // ActionImportPlayers.
    records::viewTargets().showImportRealPlayer = [] { return true; };
    game(1, 1, 2, 5, 3);
    struct Kind {
        const char* name;
        const char* world;
        bool commissioner;
        std::int32_t human;
    };
    // The kind is made of three parts: the World columns, the commissioner mode and the user's
    // club. The commissioner runs no club and so has 0, while both multiplayer kinds share the
    // same World row and differ only in the session.
    const Kind kinds[] = {
        {"single", "MultiPlayer = False, SandBox = False", false, 1},
        {"sandbox", "MultiPlayer = False, SandBox = True", false, 1},
        {"commissioner", "MultiPlayer = True, SandBox = False", true, 0},
        {"owner offline", "MultiPlayer = True, SandBox = False", false, 1},
    };
    struct Case {
        std::int32_t state;
        // Indexed by the same k as kinds, so a new kind needs a new column in each row below as
        // well as a larger bound here and in the loop.
        std::vector<std::string> ids[4];  // by kind, in the order above
    };
    // To read a row, take state 7: the first three kinds get ActionFinalize, but an owner gets
    // SubmitMP2. In states 8 and 99 the single owner alone also has ActionAutoTest, and in 4, 5
    // and 99 an owner has no action at all.
    const Case cases[] = {
        {1, {{"ActionDraft"}, {"ActionDraft", "ActionImportPlayers"}, {"ActionDraft"}, {"INITIAL_PROFILE"}}},
        {4, {{"ActionDraft"}, {"ActionDraft"}, {"ActionDraft"}, {}}},
        {5, {{"ActionFree"}, {"ActionFree"}, {"ActionFree"}, {}}},
        {6, {{"ActionSpring"}, {"ActionSpring"}, {"ActionSpring"}, {"ActionSpring"}}},
        {7, {{"ActionFinalize"}, {"ActionFinalize"}, {"ActionFinalize"}, {"SubmitMP2"}}},
        {8,
         {{"ActionTodaysGames", "ActionAutoTest"}, {"ActionTodaysGames"}, {"ActionTodaysGames"}, {"ActionTodaysGames"}}},
        {10, {{"Playoffs"}, {"Playoffs"}, {"Playoffs"}, {"Playoffs"}}},
        {12, {{"WorldSeries"}, {"WorldSeries"}, {"WorldSeries"}, {"WorldSeries"}}},
        {99, {{"EndSeason", "ActionAutoTest"}, {"EndSeason"}, {"EndSeason"}, {}}},
    };
    for (int k = 0; k < 4; ++k) {
        const Kind& kind = kinds[k];
        setWorld(kind.world);
        auto& G = core::session();
        // The club and the commissioner mode are set before the page loads, because loading writes
        // a panel for whoever the session says is there.
        G.humanTeamID = kind.human;
        core::setCommissionerMode(kind.commissioner);
        // One page object takes all nine states in turn, so the test also covers moving from one
        // state to the next on a document that stays open.
        CMainMenuHTMLHandler page;
        auto doc = loadHome(page);
        for (const Case& c : cases) {
            // States 4 and 7 of an owner append to what the panel shows.
            doc->getElementById("StatusDiv")->setInnerHTML("");
            page.StateChange(c.state);
            EXPECT_EQ(panelIds(*doc), c.ids[k]) << kind.name << ", state " << c.state;
        }
        page.unload();
        uiSession().showMain(nullptr);
        // The mode belongs to the process, so it is switched off before the next kind and the next
        // test.
        core::setCommissionerMode(false);
    }
    records::viewTargets().showImportRealPlayer = nullptr;
}

// A sandbox ready for its first draft offers the real players' import: the
// link is there while the import window is installed, and its click opens
// the window.
TEST_F(HomeTest, TheSandboxOffersTheImportWhileItsWindowIsInstalled) {
    withPages({kPageDraft});
    setWorld("MultiPlayer = False, SandBox = True");
    core::session().humanTeamID = 1;
    int opened = 0;
    for (const bool installed : {false, true}) {
        // The window counts its openings in a local variable captured by reference, so the target
        // is set back to nullptr at the end of the test.
        records::viewTargets().showImportRealPlayer = installed ? std::function<bool()>([&] {
            ++opened;
            return true;
        })
                                                               : nullptr;
        CMainMenuHTMLHandler page;
        auto doc = loadHome(page);
        doc->getElementById("StatusDiv")->setInnerHTML("");
        page.StateChange(1);
        const auto ids = panelIds(*doc);
        // Counting, where a search would do, also catches a link that is written twice.
        EXPECT_EQ(std::count(ids.begin(), ids.end(), "ActionImportPlayers"), installed ? 1 : 0) << installed;
        // Without the window the lookup gives null and nothing is clicked. Only the second pass
        // can therefore raise the counter, which is why it must end at 1.
        if (auto link = doc->getElementById("ActionImportPlayers")) page.moDoc_onclick(link);
        page.unload();
        uiSession().showMain(nullptr);
    }
    EXPECT_EQ(opened, 1);
    records::viewTargets().showImportRealPlayer = nullptr;
}

// An online commissioner whose file on the server is current sees how many
// clubs still have rosters to finalize.
TEST_F(HomeTest, TheOnlineCommissionerSeesTheRostersLeftToFinalize) {
    // The server address together with MultiPlayer makes this an online league, which the matrix
    // test above does not cover.
    setWorld("State = 7, MultiPlayer = True, SandBox = False, FTPAddress = 'ftp.example.org'");
    core::setCommissionerMode(true);
    CMainMenuHTMLHandler page;
    auto doc = loadHome(page);
    // As after his upload.
    homeValues().assocInSync = true;
    doc->getElementById("StatusDiv")->setInnerHTML("");
    page.StateChange(7);
    const std::string panel = doc->getElementById("StatusDiv")->innerText();
    EXPECT_NE(panel.find("Association file on server is up to date."), std::string::npos) << panel;
    // The expected number comes from countTeamsNotReady() itself, so this checks that the panel
    // shows that count, not what the count is for the fixture's clubs.
    EXPECT_NE(panel.find(std::to_string(countTeamsNotReady()) + " rosters need to be finalized."), std::string::npos)
        << panel;
    EXPECT_EQ(panelIds(*doc), std::vector<std::string>{"ActionFinalize"});
    page.unload();
    uiSession().showMain(nullptr);
    // Put back by hand along with the commissioner mode, so that no later code in this process
    // takes the file for current.
    homeValues().assocInSync = false;
    core::setCommissionerMode(false);
}

// Ready for the free-agent period online: a logged-in owner gets the link
// to his goals window and its click opens it; the observer and the
// commissioner do not.
TEST_F(HomeTest, TheOnlineOwnerIsOfferedHisFreeAgentGoals) {
    withPages({kPageFreeAgents});
    game(1, 1, 2, 5, 3);
    setWorld("MultiPlayer = True, SandBox = False, FTPAddress = '127.0.0.1:21'");
    auto& online = homeOnlineServices();
    // A copy of the installed services, put back at the end because showFreeAgentGoals captures a
    // local of this test.
    const HomeOnlineServices kept = online;
    int opened = 0;
    online.associationFileInSync = [] { return true; };
    online.countFilesByExtension = [](const std::string&) { return 0; };
    online.showFreeAgentGoals = [&] { ++opened; };
    struct Case {
        const char* who;
        bool commissioner;
        std::int32_t human;
        // The observer and the commissioner both have club 0, and only the commissioner mode tells
        // them apart. Neither is offered the goals window.
        bool offered;
    } cases[] = {{"owner", false, 1, true}, {"observer", false, 0, false}, {"commissioner", true, 0, false}};
    for (const Case& c : cases) {
        core::session().humanTeamID = c.human;
        core::setCommissionerMode(c.commissioner);
        CMainMenuHTMLHandler page;
        auto doc = loadHome(page);
        doc->getElementById("StatusDiv")->setInnerHTML("");
        page.StateChange(5);
        const auto ids = panelIds(*doc);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), "FA_PROFILE"), c.offered ? 1 : 0) << c.who;
        // The link exists for the owner alone, so three passes make one click and opened ends at
        // 1.
        if (auto link = doc->getElementById("FA_PROFILE")) page.moDoc_onclick(link);
        page.unload();
        uiSession().showMain(nullptr);
    }
    EXPECT_EQ(opened, 1);
    core::setCommissionerMode(false);
    online = kept;
}

// A download that moves the owner's copy on a state while the page shows:
// the panel holds the new state's text only, not the old one's as well.
TEST_F(HomeTest, AStateChangeWhileThePageShowsReplacesThePanel) {
    setWorld("MultiPlayer = True, SandBox = False, FTPAddress = '127.0.0.1:21'");
    auto& online = homeOnlineServices();
    const HomeOnlineServices kept = online;
    online.associationFileInSync = [] { return true; };
    online.countFilesByExtension = [](const std::string&) { return 0; };
    online.showFreeAgentGoals = [] {};
    core::session().humanTeamID = 1;
    CMainMenuHTMLHandler page;
    auto doc = loadHome(page);
    doc->getElementById("StatusDiv")->setInnerHTML("");
    page.StateChange(5);
    // Proves that the link was there in state 5. Without this the check for its absence below
    // would pass on a panel that had never offered it.
    ASSERT_NE(doc->getElementById("FA_PROFILE"), nullptr);
    // StatusDiv is deliberately not emptied between the two calls, unlike in the tests that clear
    // it by hand, since the replacement is what is being tested.
    page.StateChange(7);
    const std::string panel = doc->getElementById("StatusDiv")->innerText();
    EXPECT_EQ(doc->getElementById("FA_PROFILE"), nullptr) << panel;
    EXPECT_NE(panel.find("Please finalize your roster and lineups."), std::string::npos) << panel;
    // The link and its sentence are checked separately, as text could stay behind after its link
    // was removed.
    EXPECT_EQ(panel.find("free agent draft strategy"), std::string::npos) << panel;
    page.unload();
    uiSession().showMain(nullptr);
    online = kept;
}

TEST_F(HomeTest, UnbuiltActionsAreLeftOutAndTheSeasonOverStoresItsState) {
    // With no action available the panel still tells the state, but has neither a link nor the
    // words that invite a click.
    availableHomeActions().clear();
    game(1, 1, 2, 5, 3);
    game(2, 2, 1, 4, 4);
    core::session().humanTeamID = 1;
    CMainMenuHTMLHandler page;
    auto doc = loadHome(page);
    page.StateChange(1);
    auto panel = doc->getElementById("StatusDiv");
    EXPECT_TRUE(panelIds(*doc).empty());
    EXPECT_NE(panel->innerText().find("This association is ready for the draft."), std::string::npos);
    EXPECT_EQ(panel->innerText().find("Click here"), std::string::npos);

    // The World row keeps 99.
    page.StateChange(99);
    EXPECT_NE(panel->innerText().find("The Season is over."), std::string::npos);
    EXPECT_TRUE(panelIds(*doc).empty());
    // StateChange(99) is expected to write the state to the World settings too, not just to change
    // the panel. The test never sets it there itself.
    EXPECT_EQ(core::worldInfo().getLong(core::winState), 99);

    // Values no state names leave the panel alone.
    const std::string before = panel->innerHTML();
    // Takes in a value below zero, one above 99 and two gaps between known states. The whole HTML
    // is compared, so even an empty element added to the panel would fail.
    for (std::int32_t s : {0, 9, 100, -3}) page.StateChange(s);
    EXPECT_EQ(panel->innerHTML(), before);
    page.unload();
    uiSession().showMain(nullptr);
}

// Checks whom the season-over panel names as champion: a decided final gives one although games
// remain on the schedule, and a format without a post-season gives none.
TEST_F(HomeTest, TheSeasonOverPanelLeadsOnToTheRecapAndNamesTheChampionOfADecidedFinal) {
    withPages({kPageSeasonRecap});
    core::session().humanTeamID = 1;
    // The final between the division leaders (format 2), won 4-0 by the
    // Eagles: its last three games were cancelled unplayed.
    for (std::int32_t n = 1; n <= 4; ++n) game(n, n % 2 ? 2 : 5, n % 2 ? 5 : 2, n % 2 ? 1 : 6, n % 2 ? 3 : 2, 5);
    // Games 5 to 7 stay in the table as type -1 and not completed, so a champion has to be found
    // from the wins and not from every game having been played.
    for (std::int32_t n = 5; n <= 7; ++n) {
        exec("INSERT INTO Games (GamesID, GameMonth, GameDay, GameType, Completed, HomeTeamID, VisTeamID) "
             "VALUES (?, 10, ?, -1, False, 2, 5)",
             {n, n});
    }
    struct Case {
        const char* name;
        const char* world;
        bool champion;
    };
    // The order matters: the last case deletes the post-season games, and the two before it need
    // them.
    const Case cases[] = {
        {"a final decided with games left unplayed", "Configuration = 18, HumanPlayerFired = False", true},
        {"the same for a user who was fired", "Configuration = 18, HumanPlayerFired = True", true},
        {"a format without a post-season", "Configuration = 0, HumanPlayerFired = False", false},
    };
    for (const Case& c : cases) {
        // Removes the four games of type 5 and the three of type -1, leaving just regular season
        // games, if there are any.
        if (!c.champion) exec("DELETE FROM Games WHERE GameType <> 0");
        setWorld(c.world);
        CMainMenuHTMLHandler page;
        auto doc = loadHome(page);
        page.StateChange(99);
        auto panel = doc->getElementById("StatusDiv");
        EXPECT_NE(panel->innerText().find("The Season is over."), std::string::npos) << c.name;
        // The champion is looked for twice, as a team id in the markup and as a name in the text.
        // Both must be missing when there is no champion.
        EXPECT_EQ(panel->innerHTML().find("TeamID=\"5\"") != std::string::npos, c.champion) << c.name;
        EXPECT_EQ(panel->innerText().find("The Eagles Eagles Nine") != std::string::npos, c.champion)
            << c.name << ": " << panel->innerText();
        const auto ids = panelIds(*doc);
        // The way on to the next season is offered in all three cases, with or without a champion.
        EXPECT_NE(std::find(ids.begin(), ids.end(), "EndSeason"), ids.end()) << c.name;
        page.unload();
        uiSession().showMain(nullptr);
    }
}

// Spring training opens the regular season: the menu bar's season items
// are there at once, not at the next page.
TEST_F(HomeTest, TheMenuBarFollowsTheSeasonStateAtOnceWhenSpringTrainingEnds) {
    withPages({kPageTodaysGames, kPageStandings, kPageInjuries});
    // The season is about to begin: state 6, no records in the table and one game still to play.
    setWorld("State = 6, SpringTraining = False, YearsPlayed = 0");
    exec("UPDATE Team SET Wins = 0, Losses = 0");
    exec("INSERT INTO Games (GamesID, GameMonth, GameDay, GameType, Completed, HomeTeamID, VisTeamID) "
         "VALUES (1, 4, 2, 0, False, 1, 2)");
    core::session().humanTeamID = 1;
    CMainMenuHTMLHandler page;
    auto doc = loadHome(page);
    const char* items[] = {"Schedule", "Standings", "Injuries"};
    // The starting point: the season items are disabled while the league is in spring training.
    for (const char* id : items) EXPECT_EQ(doc->getElementById(id)->attribute("disabled"), "1") << id;
    // Sends the click through the session, as one from the browser arrives, and not straight to
    // moDoc_onclick.
    uiSession().receive(test::eventFor(*doc, "ActionSpring"));
    EXPECT_EQ(core::worldInfo().getLong(core::winState), 8);
    // The same document is read again without a load, so the change of state itself must have
    // enabled the items.
    for (const char* id : items) EXPECT_EQ(doc->getElementById(id)->attribute("disabled"), "0") << id;
    page.unload();
    uiSession().showMain(nullptr);
}

// A replay's real schedule is offered as the user's spring training ends,
// once the move into the season is kept: never inside that write, where no
// question can be answered; and once a season.
TEST_F(HomeTest, TheRealScheduleIsOfferedAfterTheMoveIntoTheSeasonIsKept) {
    setWorld("State = 6, SpringTraining = False, YearsPlayed = 0, RealPlayers = True, GameStyle = 2, "
             "ScheduleFile = ''");
    exec("INSERT INTO Games (GamesID, GameMonth, GameDay, GameType, Completed, HomeTeamID, VisTeamID) "
         "VALUES (1, 4, 2, 0, False, 1, 2)");
    core::session().humanTeamID = 1;
    std::vector<bool> offeredInsideAWrite;
    auto& services = assocCheckServices();
    const auto saved = services.offerRealSchedule;
    // Notes at each offer whether an association write was open. The length of the vector thus
    // gives the number of offers and its values show when they were made.
    services.offerRealSchedule = [&] { offeredInsideAWrite.push_back(core::associationWriteOpen()); };
    CMainMenuHTMLHandler page;
    loadHome(page);
    {
        // As the end of spring training tells the home page: inside its write.
        dao::Transaction spring(*core::session().assocDb);
        setWorld("State = 8");
        // Told of state 8 while the transaction is open, the page has to hold the offer back until
        // later.
        page.StateChange(8);
        EXPECT_TRUE(offeredInsideAWrite.empty()) << "asked inside the write";
        spring.commit();
    }
    // Nothing but the commit has happened since the empty check, so the commit is what lets the
    // offer out. The single false means it was made once and outside a write.
    EXPECT_EQ(offeredInsideAWrite, std::vector<bool>{false});
    // The same state told again in the same season must not bring a second offer.
    page.StateChange(8);
    EXPECT_EQ(offeredInsideAWrite.size(), 1u) << "offered twice in one season";
    services.offerRealSchedule = saved;
    page.unload();
    uiSession().showMain(nullptr);
}

// Finalized rosters move on by themselves: the panel of state 2 runs the
// computer clubs' roster pass and opens spring training.
TEST_F(HomeTest, ThePanelOfFinalizedRostersMovesOnToSpringTraining) {
    core::session().humanTeamID = 1;
    core::cacheLeagueDH();
    core::cacheTeamLeagues();
    // As the finalize action leaves it: state 2, told to the shown page.
    setWorld("State = 2, SpringTraining = True");
    // The page is never loaded and has no document, so the step to spring training must work
    // without one.
    CMainMenuHTMLHandler page;
    page.StateChange(2);
    // State 6 was not written by the test. It shows that StateChange(2) did the work of state 2
    // and moved the association on.
    EXPECT_EQ(core::worldInfo().getLong(core::winState), 6);
}

// The ratings changes open by themselves before a season that follows a
// played one, for the user's club, once a season; not in a replay or in
// unattended play.
TEST_F(HomeTest, PreseasonShowsTheUsersRatingsChangesOnceAfterAPlayedSeason) {
    // Loads the home page twice under each of five conditions and notes the clubs for which a
    // ratings report was opened.
    struct Report : records::IReportView {
        // Points to the test's own list, because the factory makes a new report for each opening
        // and the ids must outlive it.
        std::vector<std::int32_t>* shown;
        void showReport(std::int32_t teamID) override { shown->push_back(teamID); }
        void releaseDocument() override {}
    };
    std::vector<std::int32_t> shown;
    records::viewTargets().newRatingsChangesReport = [&] {
        auto r = std::make_shared<Report>();
        r->shown = &shown;
        return r;
    };
    core::session().humanTeamID = 1;
    // A season ahead: a game not yet played.
    exec("INSERT INTO Games (GamesID, GameMonth, GameDay, GameType, Completed, HomeTeamID, VisTeamID) VALUES "
         "(900, 4, 1, 0, False, 1, 2)");
    const struct {
        const char* world;
        bool unattended;
        std::vector<std::int32_t> expected;
    } cases[] = {
        {"State = 7, YearsPlayed = 1, ReplayMode = False", false, {1}},
        {"State = 7, YearsPlayed = 0, ReplayMode = False", false, {}},
        {"State = 7, YearsPlayed = 1, ReplayMode = True", false, {}},
        {"State = 7, YearsPlayed = 1, ReplayMode = False", true, {}},
        {"State = 8, YearsPlayed = 1, ReplayMode = False", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.world + std::string(c.unattended ? ", unattended" : ""));
        shown.clear();
        // The mark that the report was shown is kept in the association's cache. Left in place,
        // the mark of the first case would keep the later ones empty whatever their own condition
        // did.
        core::assocCache().removeByPrefix("ratings_changes_", false);
        setWorld(c.world);
        core::simulation().unattendedAutoPlay = c.unattended;
        // Two visits with a new page object each, so the once-a-season rule cannot rest on a
        // member of the page. The first case must give {1} and not {1, 1}.
        for (int visit = 0; visit < 2; ++visit) {
            CMainMenuHTMLHandler page;
            loadHome(page);
            // Runs what the load has queued on the application loop before the page goes away.
            core::appLoop().doEvents();
            page.unload();
        }
        // Switched off before the check, so that a failing case does not leave the process in
        // unattended play.
        core::simulation().unattendedAutoPlay = false;
        EXPECT_EQ(shown, c.expected);
    }
    uiSession().showMain(nullptr);
    records::viewTargets().newRatingsChangesReport = nullptr;
}

TEST_F(HomeTest, AnActionLeadingToAPageIsThereOnlyWhileThePageIsRegistered) {
    // Two lines only: ActionDraft, which leads to a page, and ActionSpring, which leads to none.
    availableHomeActions() = {"ActionDraft", "ActionSpring"};
    core::session().humanTeamID = 1;
    CMainMenuHTMLHandler page;
    auto doc = loadHome(page);
    // Registers a page other than the draft's, so the line for ActionDraft is there but its target
    // is not.
    withPages({kPageTodaysGames});
    page.StateChange(1);
    EXPECT_TRUE(panelIds(*doc).empty());
    EXPECT_FALSE(homeActionAvailable("ActionDraft"));
    // The new host has the draft page, and writing the panel for the same state again is enough to
    // bring the link back.
    withPages({kPageDraft});
    page.StateChange(1);
    EXPECT_EQ(panelIds(*doc), std::vector<std::string>{"ActionDraft"});
    // An action that leads to no page needs only its line.
    EXPECT_TRUE(homeActionAvailable("ActionSpring"));
    // ActionFinalize is missing from the set above, and without its line it is not available.
    EXPECT_FALSE(homeActionAvailable("ActionFinalize"));
    page.unload();
    uiSession().showMain(nullptr);
}

// Draws many values for averages at the edges of each band and compares the smallest and largest
// with the band's limits. It uses no database and therefore does without the fixture.
TEST(SpringTraining, ThePitchersEraBandFollowsTheOpponentsAverageWithTheBoundInTheLowerBand) {
    // A fixed seed makes the draws the same on each run. The checks below need both ends of every
    // band to turn up, which an unseeded run could miss.
    core::randomSource().seed(11);
    struct Band {
        std::int32_t average, low, high;
    };
    // The averages are chosen as neighbours across each bound: 150 still gives 51 to 150, while
    // 151 gives 151 to 250. From 201 on the result ranges overlap, so 201 to 325 is followed by
    // 226 to 350.
    const Band bands[] = {{0, 51, 150},    {150, 51, 150},   {151, 151, 250}, {200, 151, 250}, {201, 201, 325},
                          {230, 201, 325}, {231, 226, 350},  {255, 226, 350}, {256, 276, 425}, {275, 276, 425},
                          {276, 326, 500}, {290, 326, 500},  {291, 351, 575}, {310, 351, 575}, {311, 401, 675},
                          {330, 401, 675}, {331, 501, 875},  {1000, 501, 875}};
    for (const Band& b : bands) {
        // Both start outside the possible results, so the first draw replaces them.
        std::int32_t lo = 100000, hi = 0;
        // The widest band, 501 to 875, has 375 values, so 3000 draws come to about eight for each.
        // With far fewer draws an end could be missed and the equality would fail.
        for (int i = 0; i < 3000; ++i) {
            const std::int32_t era = springERAForAverage(b.average);
            lo = std::min(lo, era);
            hi = std::max(hi, era);
        }
        EXPECT_EQ(lo, b.low) << b.average;
        EXPECT_EQ(hi, b.high) << b.average;
    }
}

TEST_F(HomeTest, RegularSeasonDeadlineLinesAndLeaderPanes) {
    core::session().humanTeamID = 1;
    // Gives the pitchers, and below them the other players, enough of a record to qualify as
    // leaders. With all statistics at zero the leader tables are empty and the panes would have no
    // header to look for.
    exec("UPDATE Player SET OutsPitched = 300, G = 10, Wins = 7, CG = 1, SHO = 1, P_ERA = 0, Saves = 2, P_K = 40, "
         "P_BB = 9, P_Avg_Against = 0.21 WHERE PrimaryPos = 1");
    exec("UPDATE Player SET G = 30, B_PA = 320, B_AB = 100, B_Avg = 0.3127, B_HR = 5, RBI = 20, SB = 3, R = 15, "
         "B_Hits = 31, B_BB = 12, B_Slug = 0.45, B_OPS = 0.8, B_OBP = 0.37, B_2b = 6, B_3b = 1 WHERE PrimaryPos <> 1");
    struct Deadline {
        const char* date;
        const char* line;  // empty: none
    };
    // A season of 81 games has its deadline on 31 May.
    for (std::int32_t id = 1; id <= 81; ++id) {
        exec("INSERT INTO Games (GamesID, GameMonth, GameDay, GameType, Completed, HomeTeamID, VisTeamID) VALUES (?, 5, "
             "1, 0, False, 1, 2)",
             {id});
    }
    setWorld("State = 8");
    // The countdown runs for the last seven days. With the deadline on 31 May, the 23rd is eight
    // days off and has no line, the 24th has 7 days, the 30th has the singular "1 day", the 31st
    // its own text, and 1 June nothing.
    for (const Deadline& d : {Deadline{"2005-05-23", ""}, Deadline{"2005-05-24", "Only 7 days until the trading deadline!"},
                              Deadline{"2005-05-30", "Only 1 day until the trading deadline!"},
                              Deadline{"2005-05-31", "Trading Deadline is today!"}, Deadline{"2005-06-01", ""}}) {
        // The date hook reads this member when the page loads, so it has to be set before the page
        // is brought up.
        today_ = *core::Date::fromIso(d.date);
        CMainMenuHTMLHandler page;
        auto doc = loadHome(page);
        const std::string text = doc->getElementById("StatusDiv")->innerText();
        if (*d.line) {
            EXPECT_NE(text.find(d.line), std::string::npos) << d.date << ": " << text;
        } else {
            // Both spellings are searched, because the countdown writes the word in small letters
            // and the line of the last day with a capital.
            EXPECT_EQ(text.find("deadline"), std::string::npos) << d.date << ": " << text;
            EXPECT_EQ(text.find("Deadline"), std::string::npos) << d.date << ": " << text;
        }
        // State 8 fills the league leader panes and the news pane at once, and has its timers.
        EXPECT_NE(doc->getElementById("BatLeaders_Content")->innerHTML().find("StatLeaderHeader"), std::string::npos);
        EXPECT_NE(doc->getElementById("PitLeaders_Content")->innerHTML().find("StatLeaderHeader"), std::string::npos);
        // The pane's text when there is no issue to show, which proves that the news was filled in
        // as well.
        EXPECT_EQ(doc->getElementById("KVSN_Content")->innerText(), "No issues available.");
        ASSERT_NE(page.batTimer(), nullptr);
        // The interval is drawn at random, so it can only be held against its two limits.
        EXPECT_GE(page.batTimer()->interval(), kTickerMinMs);
        EXPECT_LE(page.batTimer()->interval(), kTickerMaxMs);
        page.unload();
        // Unloading destroys the timer and does not merely stop it, so no tick can reach a page
        // that is gone.
        EXPECT_EQ(page.batTimer(), nullptr);
        uiSession().showMain(nullptr);
    }
}

// The season's end of an online league takes in the owners' last roster
// moves first, once the commissioner has said Yes; offline there are none.
TEST_F(HomeTest, AnOnlineSeasonEndImportsTheOwnersMovesFirst) {
    withPages({kPageSeasonRecap});
    std::vector<std::int32_t> imports;
    auto& menu = standardMenuServices();
    const auto kept = menu.importAllRosterMoves;
    menu.importAllRosterMoves = [&](std::int32_t team, bool) { imports.push_back(team); };
    // The fixture installed a CHeadlessCommon. With another service the cast to a reference would
    // throw here, and no question would be left waiting for a person.
    auto& common = dynamic_cast<ui::CHeadlessCommon&>(installedMessageService());
    struct Case {
        const char* what;
        const char* world;
        bool commissioner;
        int answer;
        std::vector<std::int32_t> imported;
    } cases[] = {
        {"online, Yes", "MultiPlayer = True, FTPAddress = 'ftp.example.org'", true, core::kConfirmYes, {0}},
        {"online, No", "MultiPlayer = True, FTPAddress = 'ftp.example.org'", true, core::kConfirmNo, {}},
        {"offline multi-owner", "MultiPlayer = True, FTPAddress = ''", true, core::kConfirmYes, {}},
        {"single owner", "MultiPlayer = False, FTPAddress = ''", false, core::kConfirmYes, {}},
    };
    for (const Case& c : cases) {
        imports.clear();
        // State 99 is written anew for every case, since a confirmed click in the one before may
        // have moved the season on.
        setWorld(std::string("State = 99, ") + c.world);
        core::setCommissionerMode(c.commissioner);
        CMainMenuHTMLHandler page;
        auto doc = loadHome(page);
        ASSERT_NE(doc->getElementById("EndSeason"), nullptr) << c.what;
        // The answer must be in place before the click, because the question is asked while
        // moDoc_onclick is running.
        common.scriptAnswer(c.answer);
        page.moDoc_onclick(doc->getElementById("EndSeason"));
        EXPECT_EQ(imports, c.imported) << c.what;
        page.unload();
        uiSession().showMain(nullptr);
    }
    core::setCommissionerMode(false);
    menu.importAllRosterMoves = kept;
}

// Unattended play asked for and declined: the home page's panes go on.
TEST_F(HomeTest, DecliningUnattendedPlayKeepsTheTickers) {
    setWorld("State = 8");
    CMainMenuHTMLHandler page;
    auto doc = loadHome(page);
    ASSERT_NE(doc->getElementById("ActionAutoTest"), nullptr);
    auto& common = dynamic_cast<ui::CHeadlessCommon&>(installedMessageService());
    common.scriptAnswer(core::kConfirmNo);
    page.moDoc_onclick(doc->getElementById("ActionAutoTest"));
    // Makes sure that something was shown before back() is called, which needs a list that is not
    // empty.
    ASSERT_FALSE(common.shown().empty());
    EXPECT_TRUE(common.shown().back().question);
    // The timers must outlive the question, because a page that has dropped them would stand still
    // after a No.
    EXPECT_NE(page.batTimer(), nullptr);
    EXPECT_NE(page.pitTimer(), nullptr);
    EXPECT_FALSE(core::simulation().unattendedAutoPlay);
    page.unload();
    uiSession().showMain(nullptr);
}

// A draft broken off before the home page of states 1 and 4: kept on Yes
// and when nobody answers (the question's default); on No the program ends
// at once with the file on disk and no longer the last association.
TEST_F(HomeTest, ABrokenOffDraftIsResumedOrForgottenBeforeThePanelIsWritten) {
    // Walks five cases through the load of the home page: no broken-off draft, a Yes, no answer,
    // and a No in each of the states 1 and 4. A No ends the program, which reaches the test as an
    // exception.
    withPages({kPageDraft});
    exec("INSERT INTO Games (GamesID, GameMonth, GameDay, GameType, Completed, HomeTeamID, VisTeamID) "
         "VALUES (1, 4, 1, 0, False, 1, 2)");
    const struct {
        int state;
        int round;
        // Empty means that no answer is scripted, so the default of the question applies. In the
        // case of state 4 and round 2 this keeps the draft.
        std::optional<int> answer;  // none: nobody answers
        bool asked, ended;
    } cases[] = {
        {1, 0, std::nullopt, false, false}, {1, 3, core::kConfirmYes, true, false},
        {4, 2, std::nullopt, true, false},  {1, 3, core::kConfirmNo, true, true},
        {4, 1, core::kConfirmNo, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + "/" + std::to_string(c.round));
        // A case that ended the program has closed the association, so the next one opens the file
        // again and makes a new main window and page host. This happens before the fifth case,
        // after the No of the fourth.
        if (!core::session().assocDb) {
            core::session().assocDb = dao::openDatabase(assocPath_.string());
            corvane::ui::mainWindow() = std::make_shared<ui::frmMain>();
            withPages({kPageDraft});
        }
        setWorld("State = " + std::to_string(c.state) + ", DraftRound = " + std::to_string(c.round));
        // The settings name this association as the last one opened, so that a later empty entry
        // shows it was really forgotten.
        core::settings().userSettings = std::make_shared<xml::Document>();
        core::settings().userSettings->loadString("<USER_SETTINGS><LAST_ASSOCIATION>" + assocPath_.string() +
                                   "</LAST_ASSOCIATION></USER_SETTINGS>");
        // A new service for each case, so front() is the question of this case and no answer is
        // left over from an earlier one.
        corvane::ui::framework().messageService = std::make_shared<ui::CHeadlessCommon>();
        auto& common = dynamic_cast<ui::CHeadlessCommon&>(installedMessageService());
        if (c.answer) common.scriptAnswer(*c.answer);
        CMainMenuHTMLHandler page;
        std::shared_ptr<dom::Document> doc;
        bool ended = false;
        // The load can end the program, and doc is then never assigned. The checks below therefore
        // go by the flag and by currentDocument().
        try {
            doc = loadHome(page);
        } catch (const core::ImmediateEnd& end) {
            ended = true;
            EXPECT_EQ(end.exitCode(), core::kExitOk);
        }
        EXPECT_EQ(ended, c.ended);
        const bool asked = !common.shown().empty() && common.shown().front().question;
        EXPECT_EQ(asked, c.asked);
        if (asked) {
            // A result of 0 means that the prompt begins with the program's title, not just that
            // it contains it.
            EXPECT_EQ(common.shown().front().prompt.find(core::appTitle() +
                                                         " has detected that this association did not properly"),
                      0u);
            EXPECT_NE(common.shown().front().prompt.find("then " + core::appTitle() + "  will remove"),
                      std::string::npos);
        }
        if (ended) {
            // The association is closed but its file stays on disk: forgetting it does not delete
            // it.
            EXPECT_EQ(core::session().assocDb, nullptr);
            EXPECT_TRUE(std::filesystem::exists(assocPath_));
            auto saved = std::make_shared<xml::Document>();
            // Read back from disk and not from the settings in memory, to prove that the change
            // was saved before the program ended.
            ASSERT_TRUE(saved->loadFile(core::homePath("\\user.xml")));
            EXPECT_EQ(core::getXMLValue("//LAST_ASSOCIATION", saved).toText(), "");
        } else {
            ASSERT_NE(core::session().assocDb, nullptr);
            auto panel = page.currentDocument()->getElementById("ActionDraft");
            EXPECT_NE(panel, nullptr) << "the panel offers the draft";
            page.unload();
        }
        uiSession().showMain(nullptr);
    }
}

// A state no step goes on from ends the unattended run, saying which,
// where it would wait for ever.
TEST_F(HomeTest, AnUnattendedRunEndsAtAStateWithoutAStep) {
    // Without a main window the quit the run asks for ends the program at once.
    corvane::ui::mainWindow().reset();
    // Negative, zero, a gap between known states and two values past the post-season: no step
    // leads on from any of them.
    for (const int state : {-1, 0, 9, 13, 50}) {
        SCOPED_TRACE(state);
        core::simulation().unattendedAutoPlay = true;
        CMainMenuHTMLHandler page;
        testing::internal::CaptureStderr();
        // No document is loaded and the step is called directly, with the output captured because
        // the message goes to stderr.
        page.continueUnattended(state);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(core::simulation().unattendedAutoPlay);
        EXPECT_EQ(core::process().exitStatus, core::kExitStartupRefused);
        // The message has to name the state, since nobody is at the screen to see where the run
        // stopped.
        EXPECT_NE(err.find("season state " + std::to_string(state)), std::string::npos) << err;
        bool ended = false;
        try {
            // The run only asks for the end. The exception comes when the loop handles the
            // request, not out of continueUnattended itself.
            core::appLoop().doEvents();
        } catch (const core::ImmediateEnd&) {
            ended = true;
        }
        EXPECT_TRUE(ended) << "the program is asked to end";
        // These are process-wide, and a quitting flag or exit status left behind would carry over
        // into the next state and the following tests.
        core::simulation().unattendedAutoPlay = false;
        core::process().exitStatus = 0;
        core::process().quitting = false;
    }
}

// A quick start's hand-over belongs to its own unattended run: a home page
// loaded with somebody at it (that run ended) drops one still pending, so no
// later unattended run hands out team 1.
TEST_F(HomeTest, AnAttendedLoadDropsAPendingQuickStartHandOver) {
    // Set by hand in place of a real quick start, with nobody's unattended run going on.
    homeValues().quickStartPending = true;
    core::simulation().unattendedAutoPlay = false;
    CMainMenuHTMLHandler page;
    loadHome(page);
    EXPECT_FALSE(homeValues().quickStartPending);
    page.unload();
}

// Follows one open page through a single owner, an online owner, an observer and a commissioner.
// The title, login panel and rumor corner are rebuilt by direct calls, without loading the page
// again.
TEST_F(HomeTest, TitleLoginPanelAndRumorCornerFollowTheLogin) {
    CMainMenuHTMLHandler page;
    core::session().humanTeamID = 1;
    auto doc = loadHome(page);
    // In a league with one owner the title carries no name in brackets, and the login panel is
    // hidden.
    EXPECT_EQ(page.buildPageTitle(), "Fixture League - Association Menu ");
    page.buildLoginPanel();
    EXPECT_EQ(doc->getElementById("LoginAs")->style().get("display"), "none");

    setWorld("MultiPlayer = True, State = 1");
    EXPECT_EQ(page.buildPageTitle(),
              "Fixture League - Association Menu <SPAN style='font-size:12pt'>( Anglers )</SPAN>");
    // An owner in state 1 below the menu bar's own login link: only the profile link.
    page.buildLoginPanel();
    auto panel = doc->getElementById("LoginAs");
    EXPECT_EQ(panel->style().get("display"), "");
    EXPECT_NE(panel->innerHTML().find("INITIAL_PROFILE"), std::string::npos);
    // Club 0 without the commissioner mode is an observer. With the mode on, the same club 0 gives
    // the commissioner's title below.
    core::session().humanTeamID = 0;
    page.buildLoginPanel();
    EXPECT_NE(panel->innerText().find("Logged in as: Observer."), std::string::npos);
    EXPECT_NE(panel->innerHTML().find("12pt"), std::string::npos);
    core::setCommissionerMode(true);
    EXPECT_EQ(page.buildPageTitle(),
              "Fixture League - Association Menu <SPAN style='font-size:12pt'>( Commissioner )</SPAN>");
    core::setCommissionerMode(false);

    // No trading block before the deadline (31 May in a season of 81 games); nothing to chase after it.
    for (std::int32_t id = 1; id <= 81; ++id) {
        exec("INSERT INTO Games (GamesID, GameMonth, GameDay, GameType, Completed, HomeTeamID, VisTeamID) VALUES (?, 5, "
             "1, 0, False, 1, 2)",
             {id});
    }
    setWorld("State = 8");
    // The league's date is that of the next game.
    EXPECT_NE(page.buildRumorCorner().find("no players are currenly on the trading block"), std::string::npos);
    // Moves all the games, and with them the league's date, to 2 June, two days past the deadline.
    exec("UPDATE Games SET GameMonth = 6, GameDay = 2");
    // The UPDATE does not touch the cached values, so the slots are emptied. Otherwise the rumor
    // corner could still work with the date of 1 May.
    if (auto& cache = core::session().assocCache) cache->clearAllSlots();
    EXPECT_NE(page.buildRumorCorner().find("The trading deadline has passed"), std::string::npos);
    page.unload();
    uiSession().showMain(nullptr);
}

TEST_F(HomeTest, LeaderTablesRankFormatAndCutAtTheRowCount) {
    // Every statistic zero: nothing qualifies.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(buildBattingLeaders(0, 10), "");
        EXPECT_EQ(buildPitchingLeaders(0, 10), "");
    }
    // Club 1 without a game: every pitcher with an out qualifies.
    exec("UPDATE Team SET Wins = 0, Losses = 0 WHERE TeamID = 1");
    // All pitchers get the same values, so any category that is drawn has ties right across the
    // third place.
    exec("UPDATE Player SET OutsPitched = 200, Wins = 7, CG = 7, SHO = 7, P_ERA = 0, Saves = 7, P_K = 7, P_BB = 7, "
         "P_Avg_Against = 0.2 WHERE PrimaryPos = 1");
    // Ties across the cut: five pitchers share every value, three rows shown. Seeded: the box draws
    // its category at random, and an unseeded run may miss a category in any number of draws.
    corvane::core::randomSource().seed(20050610);
    bool innings = false;
    for (int i = 0; i < 60; ++i) {
        const std::string html = buildPitchingLeaders(0, 3);
        ASSERT_FALSE(html.empty());
        // Exactly three rows although more players are level: the cut goes by the row count and
        // does not stretch to take in ties.
        EXPECT_NE(html.find(">3.</TD>"), std::string::npos);
        EXPECT_EQ(html.find(">4.</TD>"), std::string::npos);
        if (html.find("Innings Pitched") != std::string::npos) {
            innings = true;
            // 200 outs are 66 full innings and 2 outs, written as 66.2. The digit after the point
            // counts outs and is not a decimal fraction.
            EXPECT_NE(html.find(">66.2</TD>"), std::string::npos) << html;
        }
        if (html.find("<B>ERA</B>") != std::string::npos) {
            // An ERA of zero is a real value here and shows as 0.00, not as a blank.
            EXPECT_NE(html.find(">0.00</TD>"), std::string::npos);
        }
    }
    // Makes sure that the innings check inside the loop ran at least once.
    EXPECT_TRUE(innings);
    // Two issues, of which the one of 12 June is the latest. Its number is also the higher, and
    // its stories are stored on both sides of the old one.
    exec("INSERT INTO KVSN (KVSNID, PublishDate) VALUES (4, '2005-06-10'), (5, '2005-06-12')");
    exec("INSERT INTO KVSNStories (KVSNID, HeaderText) VALUES (5, 'Bears win <again>'), (4, 'Old news'), "
         "(5, 'Streaking - Notable active <B>Hitting Streaks</B>')");
    const std::string news = buildLatestIssueHeadlines();
    EXPECT_NE(news.find("June 12, 2005"), std::string::npos) << news;
    // Markup in a headline shows as text, but the bold of the streak headline below is kept. The
    // story of the older issue must not appear.
    EXPECT_NE(news.find(" * Bears win &lt;again&gt;"), std::string::npos);
    EXPECT_NE(news.find(" * Streaking - Notable active <B>Hitting Streaks</B>"), std::string::npos) << "bold kept";
    EXPECT_EQ(news.find("Old news"), std::string::npos);
}

// Adds a second league of four clubs with fixed records and a few games between them. Wins and
// losses are written straight into Team and do not follow from the games: the Hawks stand at 10-0
// although they lose one below. Percentages thus come from Team, and streaks and division records
// from Games.
class StandingsTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        // Repeats the check because a failed ASSERT_TRUE in HomeTest::SetUp returns from that
        // function alone.
        if (HasFatalFailure()) return;
        // A second league of two divisions; configuration 8 seeds a wild card.
        exec("INSERT INTO League (LeagueID, LeagueName, DH) VALUES (2, 'Prairie League', 0)");
        exec("INSERT INTO Division (LeagueID, DivisionID, DivisionName) VALUES (2, 3, 'East'), (2, 4, 'West')");
        const struct {
            std::int32_t id, division, wins, losses;
            const char* name;
        } teams[] = {{8, 3, 10, 0, "Hawks"}, {9, 3, 9, 1, "Ibis"}, {10, 4, 3, 7, "Jays"}, {11, 4, 2, 8, "Kites"}};
        for (const auto& t : teams) {
            exec("INSERT INTO Team (TeamID, TeamName, NickName, LeagueID, DivisionID, Wins, Losses, RunsFrom, "
                 "RunsAgainst) VALUES (?, ?, 'Nine', 2, ?, ?, ?, 40, 30)",
                 {t.id, t.name, t.division, t.wins, t.losses});
        }
        setWorld("NumLeagues = 2, NumDivisions = 2, NumTeams = 11, Configuration = 8");
        core::session().humanTeamID = 1;
        // Hawks (8) beat Ibis (9), then the two tie. Hawks beat Jays (10) and lose to them in the
        // last game, which crosses the divisions.
        game(1, 8, 9, 5, 3);
        game(2, 9, 8, 2, 2);
        game(3, 8, 10, 1, 0);
        game(4, 10, 8, 6, 1);
    }

    // Returns the cells' text by row. Row 0 is the heading, so the leader of a division is row 1.
    std::vector<std::vector<std::string>> rows(const dom::Document& doc, const char* table) {
        std::vector<std::vector<std::string>> out;
        for (const auto& row : doc.getElementById(table)->rows()) {
            std::vector<std::string> cells;
            for (const auto& cell : row->cells()) cells.push_back(cell->innerText());
            out.push_back(cells);
        }
        return out;
    }
};

TEST_F(StandingsTest, DivisionTablesGivePercentagesGamesBehindStreaksAndTheWildCard) {
    auto doc = dom::Document::parse("<html><body><div id=C></div></body></html>");
    auto container = doc->getElementById("C");
    CStandingsHTMLGen gen;
    gen.writeStandings(doc, container, "20pt", 0, false);

    using Row = std::vector<std::string>;
    const auto d1 = rows(*doc, "League1Div1");
    // The heading and three clubs. The test stops here if a row is missing, because the lines
    // below index into the table.
    ASSERT_EQ(d1.size(), 4u);
    EXPECT_EQ(d1[0], (Row{"Team", "W", "L", "PCT", "GB", "RS", "RA", "In Division", "Last 10", "Streak"}));
    EXPECT_EQ(d1[1][0], "Bears");
    EXPECT_EQ((Row{d1[1][3], d1[1][4]}), (Row{".600", "-"}));
    // The leader shows "-" for games behind and the second club ".5", without a zero before the
    // point.
    EXPECT_EQ((Row{d1[2][0], d1[2][3], d1[2][4]}), (Row{"Anglers", ".598", ".5"}));
    EXPECT_EQ((Row{d1[3][0], d1[3][3], d1[3][4], d1[3][8], d1[3][9]}), (Row{"Comets", ".000", "10.0", "0-0", "(L0)"}));
    // Level with the leader, and a better difference at a lower percentage: "-".
    const auto d2 = rows(*doc, "League1Div2");
    // Drakes, second to the Eagles, have the league's best record outside the winners.
    EXPECT_EQ((Row{d2[1][0], d2[2][0], d2[2][4], d2[3][0], d2[3][4]}),
              (Row{"Eagles", "Drakes(*Wild Card)", "-", "Foxes", "-"}));

    // League 2: an unbeaten team shows 1.000; the runner-up of the East is the wild card.
    const auto e = rows(*doc, "League2Div1");
    // The full 1.000 keeps its leading digit, while lower percentages such as .598 drop the zero.
    EXPECT_EQ((Row{e[1][0], e[1][3]}), (Row{"Hawks", "1.000"}));
    EXPECT_EQ(e[2][0], "Ibis(*Wild Card)");
    // Streaks and records within the division; a tie counts as a loss.
    EXPECT_EQ((Row{e[1][7], e[1][9]}), (Row{"1-1", "(L1)"}));
    // Ibis lost to the Hawks 3 to 5 and then tied them, which makes 0-2 and a losing streak of
    // two.
    EXPECT_EQ((Row{e[2][7], e[2][9]}), (Row{"0-2", "(L2)"}));
    // The Jays' streak comes from game 4, against a club of the other division, so streaks count
    // all games. The division record does not: the Hawks' two games with the Jays are missing from
    // their 1-1.
    EXPECT_EQ(rows(*doc, "League2Div2")[1][9], "(W1)");

    // The user's club is bold; the team cells are links only once the team page exists.
    auto bears = doc->getElementById("League1Div1")->rows().item(2)->cells().item(0);
    // The cell checked is that of the user's club 1, the Anglers, who stand second: row 0 is the
    // heading and row 1 the leader.
    EXPECT_EQ(bears->style().get("font-weight"), "bold");
    // This test registers no pages, so there is no team page to link to.
    EXPECT_FALSE(bears->hasAttribute("TeamLink"));
    // Up to 12 teams a league: 9pt rows; the font given changes nothing.
    EXPECT_EQ(doc->getElementById("League1Div1")->rows().item(1)->style().get("font-size"), "9pt");

    // The structure: league captions, then a caption and a table per division.
    std::vector<std::string> tree;
    // Class and id are joined to give one word per child: the captions are recognised by their
    // class and the tables by their id.
    for (const auto& child : container->children()) tree.push_back(child->className() + child->id());
    EXPECT_EQ(tree, (std::vector<std::string>{"oLeagueNameDIV", "oDivisionDIV", "League1Div1", "oDivisionDIV",
                                              "League1Div2", "oLeagueNameDIV", "oDivisionDIV", "League2Div1",
                                              "oDivisionDIV", "League2Div2"}));
}

// Names typed on the new-association pages show as written, in this season's
// standings and in a past season's, where the champion carries a note.
TEST_F(StandingsTest, LeagueDivisionAndTeamNamesWithMarkupShowAsText) {
    // Each name carries an element with its own id. If a name were written as markup, that element
    // would turn up in the document, which the lookups of x, y and z would show.
    const std::string league = "<b id=x>Lg</b> & Co";
    const std::string division = "<i id=y>East</i>";
    const std::string team = "<b id=z>Hawks</b>";
    exec("UPDATE League SET LeagueName = ? WHERE LeagueID = 2", {league});
    exec("UPDATE Division SET DivisionName = ? WHERE DivisionID = 3", {division});
    exec("UPDATE Team SET TeamName = ? WHERE TeamID = 8", {team});
    exec("INSERT INTO SeasonResults (YearNumber, TeamID, Wins, Losses, Place, WorldChamp) VALUES "
         "(2004, 8, 90, 72, 1, True), (2004, 9, 80, 82, 2, False)");
    // League names are kept in core::worldInfo(), so they have to be loaded again after the
    // UPDATE.
    core::worldInfo().loadLeagueNames();
    // Year 0 is the running season, and 2004 is read from the results stored above, with club 8 as
    // champion.
    for (const std::int32_t year : {0, 2004}) {
        SCOPED_TRACE(year);
        auto doc = dom::Document::parse("<html><body><div id=C></div></body></html>");
        CStandingsHTMLGen gen;
        gen.writeStandings(doc, doc->getElementById("C"), "9pt", year, false);
        for (const char* id : {"x", "y", "z"}) EXPECT_EQ(doc->getElementById(id), nullptr) << id;
        const std::string text = doc->getElementById("C")->innerText();
        // innerText gives the names back with their brackets and ampersand, so they must match
        // what was typed to the letter.
        for (const auto& name : {league, division, team}) EXPECT_NE(text.find(name), std::string::npos) << text;
    }
}

TEST_F(StandingsTest, CompactModeKeepsFiveColumnsAndAnotherFormatHasNoWildCard) {
    // The one change from the fixture's setting, so the missing wild card notes below are due to
    // the format.
    setWorld("Configuration = 12");
    auto doc = dom::Document::parse("<html><body><div id=C></div></body></html>");
    CStandingsHTMLGen gen;
    gen.writeStandings(doc, doc->getElementById("C"), "8pt", 0, true);
    for (const char* table : {"League1Div1", "League1Div2", "League2Div1", "League2Div2"}) {
        // Checks the heading rows as well as the clubs, so the columns cannot drift apart.
        for (const auto& row : rows(*doc, table)) EXPECT_EQ(row.size(), 5u) << table;
    }
    EXPECT_EQ(rows(*doc, "League2Div1")[2][0], "Ibis");
    EXPECT_EQ(rows(*doc, "League1Div2")[2][0], "Drakes");
    // The percentage comes in thousandths: 667 gives .667, and 1000 is the case with a digit
    // before the point.
    EXPECT_EQ(standingsPctText(1000), "1.000");
    EXPECT_EQ(standingsPctText(0), ".000");
    EXPECT_EQ(standingsPctText(667), ".667");
    // Level or ahead both show "-". The value is a text, and one with a decimal comma such as ",5"
    // comes through as it is.
    EXPECT_EQ(standingsGbText("-1.5"), "-");
    EXPECT_EQ(standingsGbText("0"), "-");
    EXPECT_EQ(standingsGbText(",5"), ",5");
}

// The season's archive: league and division names once each, and every
// club's name cell with its id, by which the history page marks the
// champion, with or without a team page to link to.
TEST_F(StandingsTest, TheCompactStandingsNameEveryLeagueAndCarryEveryClubsID) {
    const std::string html = compactStandingsHTML();
    for (const char* name : {"Prairie League", "East", "West"}) {
        const auto at = html.find(name);
        EXPECT_NE(at, std::string::npos) << name;
        // Searches on from just past the first find, so a repeated name fails here.
        EXPECT_EQ(html.find(name, at + 1), std::string::npos) << name << " twice";
    }
    for (const int team : {8, 9, 10, 11})
        EXPECT_NE(html.find("TeamID=\"" + std::to_string(team) + "\""), std::string::npos) << team;
}

TEST_F(StandingsTest, TheBackgroundIsShuffledAtEachLoadOnlyWhileTheUserAsksForIt) {
    withPages({kPageStandings});
    auto& options = core::settings().userOptions;
    for (const bool shuffle : {false, true}) {
        // A process-wide option, switched off again at the end of the test.
        options.ShufflePix = shuffle;
        auto page = std::make_shared<CStandingsHTMLHandler>();
        auto doc = dom::Document::loadFile(page->GetHTMLDocument(), uiSession().newDocumentId("page"));
        uiSession().showMain(doc);
        // Read before DocumentComplete, while the page still has the picture of its template.
        const std::string template_ = doc->getElementById("BGImage")->attribute("src");
        page->DocumentComplete(doc);
        const std::string shown = doc->getElementById("BGImage")->attribute("src");
        if (!shuffle) {
            EXPECT_EQ(shown, template_);
            continue;
        }
        std::set<std::string> allowed;
        // The picture is drawn at random, so the test accepts any of the sixteen names and then
        // checks that the file exists.
        for (int n = 1; n <= 16; ++n) allowed.insert("images/kvbg_" + std::to_string(n) + ".svg");
        EXPECT_TRUE(allowed.count(shown)) << shown;
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(core::process().programFolder) / "html" / shown))
            << shown;
        page->unload();
    }
    options.ShufflePix = false;
}

TEST_F(HomeTest, DisabledListPromptStaysOpenUntilAChoiceAndReportsIt) {
    struct Choice {
        const char* id;
        std::int32_t answer;
    };
    for (const Choice& c : {Choice{"Days15", 15}, Choice{"Days60", 60}, Choice{"Cancel", -1}}) {
        // The prompt runs its own loop inside init and returns after a choice, so the clicks have
        // to come from a timer that ticks meanwhile.
        CDLTimeSelectPrompt prompt;
        std::vector<std::int32_t> reported;
        prompt.CloseWindow = [&](std::int32_t answer) { reported.push_back(answer); };
        int step = 0;
        std::string name;
        // The person at the browser: a click beside the buttons first, then the choice.
        CTimer user([&] {
            const auto& doc = prompt.document();
            // No document means the prompt is not open yet. The step is not advanced, and the next
            // tick tries again.
            if (!doc) return;
            // Queued on the loop, so that the click is handled after the timer's function has
            // returned and not inside it. The message is copied into the queued call.
            auto post = [](web::InboundMessage m) { core::appLoop().post([m] { uiSession().receive(m); }); };
            if (step == 0) {
                name = doc->getElementById("Player")->innerText();
                post(test::eventFor(*doc, "Player"));
            } else if (step == 3) {
                EXPECT_EQ(uiSession().openWindowCount(), 1u) << "a click elsewhere leaves it open";
                post(test::eventFor(*doc, c.id));
            }
            ++step;
        });
        user.setInterval(5);
        prompt.init(1);
        // Stops the ticks now that the prompt is closed.
        user.setInterval(0);
        EXPECT_EQ(name, "Al Ace");
        // One report and no more: the click on the name gives none, and Cancel reports -1.
        EXPECT_EQ(reported, std::vector<std::int32_t>{c.answer}) << c.id;
        EXPECT_EQ(uiSession().openWindowCount(), 0u);
    }
}

}  // namespace
}  // namespace corvane::ui
