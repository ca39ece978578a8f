// Add-ins on the fixture association with the sample libraries: discovery
// and its reports of libraries that are no add-ins, a run that reads the
// work database, and the extension's events around the games auto-play
// simulates, on page loads, state changes and its menu item.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "ui/addins/addin_handler.h"
#include "addins/extensions.h"
#include "addins/work_database.h"
#include "core/db_files.h"
#include "core/app_context.h"
#include "core/tests/kill_test_support.h"
#include "ui/framework/framework_state.h"
#include "ui/framework/message_service.h"
#include "core/world_info.h"
#include "core/write_scope.h"
#include "news/kvsn_generator.h"
#include "platform/dao/dao.h"
#include "platform/dao/tests/digest_test_support.h"
#include "platform/dom/document.h"
#include "platform/web/event_queue.h"
#include "records/pictures.h"
#include "season/tests/auto_play_test_support.h"
#include "ui/framework/page_host.h"
#include "ui/framework/ui_session.h"
#include "ui/widgets/home_values.h"
#include "export/export_data.h"
#include "ui/widgets/help_view.h"

namespace corvane::addins {
namespace {

namespace fs = std::filesystem;

// Gives each test a home folder of its own with an empty mods/addins folder, which the test fills
// by copying libraries in. The home folder, the extension registry, the event hooks and the log's
// environment variable belong to the whole process, so what SetUp changes there must be undone in
// TearDown, or the next test would see this one's extensions and paths.
class AddInsTest : public sim::testing::ScheduleTest {
protected:
    void SetUp() override {
        ScheduleTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so control comes
        // back here. Without this check the steps below would go on with a half-made association.
        if (HasFatalFailure()) return;
        auto& G = core::process();
        savedHome_ = G.homeFolder;
        home_ = fs::temp_directory_path() / ("corvane-addins-" + std::to_string(::getpid()));
        // The name is the same for all tests of one process, and a process id can come round again
        // after a run that ended before its TearDown. Clearing the folder first keeps old
        // libraries and log lines out of the test.
        fs::remove_all(home_);
        G.homeFolder = home_.string();
        folder_ = home_ / "mods" / "addins";
        fs::create_directories(folder_);
        log_ = home_ / "watcher.log";
        ::setenv("CORVANE_WATCHER_LOG", log_.c_str(), 1);
        // Takes no page host, so page loads are not hooked up here; a test that wants one reported
        // calls the registry's pageLoaded itself.
        installExtensionEvents();
    }
    void TearDown() override {
        // Comes first because the watcher writes its last log line when it is terminated, which
        // needs the log variable and the home folder still in place. The rest then runs back
        // through SetUp's steps, the base class last.
        unloadAddIns();
        ::unsetenv("CORVANE_WATCHER_LOG");
        core::process().homeFolder = savedHome_;
        fs::remove_all(home_);
        ScheduleTest::TearDown();
    }
    // overwrite_existing lets a test install the same library twice; without it copy_file throws
    // when the target is there. A missing source still throws, which fails the test.
    void install(const char* dir, const std::string& file) {
        fs::copy_file(fs::path(dir) / file, folder_ / file, fs::copy_options::overwrite_existing);
    }
    // One library of each kind: hello_addin is a plain add-in that any host lists, game_watcher an
    // extension that is listed only by a host that registers extensions.
    void installSamples() {
        install(CORVANE_SAMPLE_ADDINS, "hello_addin.so");
        install(CORVANE_SAMPLE_ADDINS, "game_watcher.so");
    }
    // Reads the whole file anew on each call, so a caller takes a fresh copy after the events it
    // wants to see. When nothing has been logged the file does not open, the first getline fails
    // and the list is empty.
    std::vector<std::string> logLines() {
        std::vector<std::string> lines;
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Stands in for the host the menu bar makes. The flag has to be set before loadAddIns, because
    // it decides what the loading does with the extensions it finds.
    std::shared_ptr<CAddInHandler> programHost() {
        auto host = std::make_shared<CAddInHandler>();
        host->setRegisterExtensions(true);
        host->loadAddIns();
        return host;
    }

    fs::path home_, folder_, log_;
    std::string savedHome_;
};

// Keeps the host's own order, so the comparisons below check the order of the list as well as its
// content: Game Watcher stands before Hello Clubs although it is installed after it.
std::vector<std::string> names(const CAddInHandler& h) {
    std::vector<std::string> out;
    for (const auto& e : h.addIns()) out.push_back(e.name);
    return out;
}

TEST_F(AddInsTest, DiscoveryListsTheSamplesAndReportsEveryLibraryThatIsNoGoodAddIn) {
    installSamples();
    struct Case {
        const char* file;
        const char* problem;  // a part of what the page says
    };
    // Each library is paired with only a part of its message, so the words around that part can
    // change without breaking the test.
    const Case broken[] = {
        {"broken_addin_1.so", "contract 99"},
        {"broken_addin_2.so", "the entry point gave up"},
        {"broken_addin_3.so", "lacks a member"},
        {"broken_addin_4.so", "not an add-in"},
    };
    for (const auto& c : broken) install(CORVANE_BROKEN_ADDINS, c.file);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the scan. Only its name is looked for among the problems, not the wording.
    std::ofstream(folder_ / "notes.so") << "not a library";
    // An interop library is neither loaded nor reported, whatever it holds.
    fs::copy_file(fs::path(CORVANE_SAMPLE_ADDINS) / "hello_addin.so", folder_ / "Interop.Hello.so");

    auto host = programHost();
    // The full list is compared, so a broken library that slipped in would show. So would the
    // Interop copy, as a second "Hello Clubs", since it holds the same add-in.
    EXPECT_EQ(names(*host), (std::vector<std::string>{"Game Watcher", "Hello Clubs"}));
    // File name and wording must match in the same entry; a right message reported against the
    // wrong library does not count.
    for (const auto& c : broken) {
        bool found = false;
        for (const auto& p : host->problems())
            found = found || (p.file == c.file && p.problem.find(c.problem) != std::string::npos);
        EXPECT_TRUE(found) << c.file << " should be reported with " << c.problem;
    }
    bool junk = false;
    for (const auto& p : host->problems()) {
        junk = junk || p.file == "notes.so";
        EXPECT_EQ(p.file.find("Interop."), std::string::npos) << p.file;
    }
    EXPECT_TRUE(junk);
    // The host lists two add-ins but only the watcher is an extension, so the registry holds one.
    EXPECT_EQ(extensionRegistry().extensions().size(), 1u);

    // The page's own host lists the plain add-in only and registers nothing.
    unloadAddIns();
    CAddInHandler page;
    page.scanAddIns();
    EXPECT_EQ(names(page), (std::vector<std::string>{"Hello Clubs"}));
    // This tells something only because unloadAddIns emptied the registry before the page's host
    // scanned; otherwise the watcher registered by the first host would still be there.
    EXPECT_TRUE(extensionRegistry().empty());
    // The selector numbers the add-ins from 1.
    const std::string combo = page.addInsComboHTML(true);
    EXPECT_NE(combo.find("id=AddinCombo"), std::string::npos);
    EXPECT_NE(combo.find("<option value='1'>Hello Clubs"), std::string::npos);
}

TEST_F(AddInsTest, AnEmptyFolderListsNothingAndOffersNoSelector) {
    CAddInHandler page;
    // The clock can move on while the scan runs, so its text is taken on both sides and the marker
    // may carry either one.
    const std::string before = core::generalDateTimeText();
    page.scanAddIns();
    const std::string after = core::generalDateTimeText();
    // The scan makes the hold folder with its marker, dated as the system writes dates.
    std::ifstream marker(folder_ / "hold" / "hold.txt");
    std::string line;
    ASSERT_TRUE(std::getline(marker, line));
    EXPECT_TRUE(line == "Hold folder created: " + before || line == "Hold folder created: " + after) << line;
    EXPECT_TRUE(page.addIns().empty());
    EXPECT_TRUE(page.problems().empty());
    EXPECT_EQ(page.renderAddInList(), "");
    // With nothing to choose the text is empty, not a select without options, although the
    // argument is the same that gives the AddinCombo element when an add-in is listed.
    EXPECT_EQ(page.addInsComboHTML(true), "");
}

// An extension that asks for a box score or a report while a game is being
// written (its afterGame or outcomeRecorded) gets its window once the write
// has ended, not inside it.
TEST_F(AddInsTest, AWindowAnExtensionAsksForInsideAWriteWaitsForItsEnd) {
    std::vector<std::string> refused;
    // While the test runs, a violation is collected here instead of going to the usual handler.
    // The lambda holds a reference to the local list, so the previous handler must be put back
    // before the test returns.
    const auto previous = core::setWriteScopeViolationHandler([&](const std::string& what) { refused.push_back(what); });
    CAddInHandler page;
    const CorvaneHost& api = page.hostInterface();
    {
        // The inner block sets the end of the write: the request is made while the transaction is
        // open, is still waiting before the commit, and must be gone once the block is left.
        dao::Transaction write(core::session().assocDb);
        // The interface is a table of plain functions, so the host pointer goes in as the first
        // argument to lead the call back to this page object.
        api.helperShowBoxScore(api.host, -1);
        EXPECT_EQ(core::afterWriteActionsPending(), 1u);
        write.commit();
    }
    EXPECT_EQ(core::afterWriteActionsPending(), 0u) << "shown once the write ended";
    core::setWriteScopeViolationHandler(previous);
    EXPECT_EQ(refused, std::vector<std::string>{});
}

TEST_F(AddInsTest, ARunReadsTheWorkDatabaseAndItsFileGoesWhenTheAddInIsReleased) {
    installSamples();
    CAddInHandler page;
    page.scanAddIns();
    ASSERT_EQ(names(page), (std::vector<std::string>{"Hello Clubs"}));
    std::string problem;
    // Every data set the flags can ask for is there to copy.
    const std::string all = buildAddInWorkDatabase(0x1f8 | CORVANE_DATA_HISTORY, problem);
    ASSERT_FALSE(all.empty()) << problem;
    fs::remove(all);
    auto doc = dom::Document::parse("<html><body><div id=addInData></div></body></html>", "test");
    // Add-ins are numbered from 1, not 0. Number 1 is Hello Clubs here because the page's host
    // lists nothing else.
    page.prepareAddIn(1);
    ASSERT_TRUE(page.currentAddIn());
    EXPECT_TRUE(page.isModalAddIn());
    const auto target = doc->getElementById("addInData");
    ASSERT_TRUE(page.runAddIn(target));
    // A copy on purpose: the getter returns a reference to the host's member, and the path is
    // needed again after releaseAddIn, when that member may have changed.
    const std::string work = page.workDatabasePath();
    ASSERT_FALSE(work.empty());
    EXPECT_TRUE(fs::exists(work));
    const std::string html = target->innerHTML();
    EXPECT_NE(html.find("HelloTeams"), std::string::npos);
    EXPECT_EQ(html.find("could not be read"), std::string::npos) << html;
    // Its flags ask for the clubs: the table is there beside the players.
    std::vector<std::string> tables;
    // The row function is a plain function pointer, so the lambda can capture nothing and the list
    // travels through the context pointer. It returns 0 for each row to go on to the next; the
    // query's own 0 means success.
    ASSERT_EQ(page.queryWorkDatabase(
                  "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name",
                  [](void* c, int, const char* const*, const char* const* v) {
                      static_cast<std::vector<std::string>*>(c)->push_back(v[0]);
                      return 0;
                  },
                  &tables),
              0);
    // Only TeamInfo is owed to the add-in's flags. The players and the minor league data are
    // copied even when the flags are 0.
    EXPECT_EQ(tables, (std::vector<std::string>{"MinorStats", "Players", "TeamInfo"}));
    // A tag click and a team pick reach the add-in, which renders again.
    page.teamSelected("Rockets");
    EXPECT_NE(target->innerHTML().find("Hello, Rockets!"), std::string::npos);
    // Host services by name, the name's case ignored.
    EXPECT_EQ(page.callExtenderMethod("MODALMODE", ""), "0");
    EXPECT_EQ(page.callExtenderMethod("extender_showParkInfo", "1"), "");
    // An unknown name gives an empty text, just as a known method without a result does on the
    // line before, so an add-in cannot tell the two apart by the answer.
    EXPECT_EQ(page.callExtenderMethod("noSuchMethod", ""), "");
    page.releaseAddIn();
    EXPECT_FALSE(fs::exists(work));
    EXPECT_FALSE(page.currentAddIn());
}

// A run killed while it builds its work database or once the add-in has
// started: the association is as it was, and the next run leaves no work
// database behind, the killed runs' included. The kills happen in programs
// of their own: this test binary, running the add-in on this association
// in this home.
TEST_F(AddInsTest, ARunKilledAtAnyStepLeavesTheAssociationAndNoWorkDatabaseForGood) {
    installSamples();
    auto& db = *core::session().assocDb;
    // Digests of all tables from before the first kill. Every killed run is compared with this
    // same state, so a change left by one run would also show up after the later ones.
    const auto before = dao::testing::tableDigests(db);
    // The points follow a run's course: while the work database is being filled, when it is
    // complete, and when the add-in is already running on it.
    for (const char* point : {"add-in players written", "add-in data copied", "add-in started"}) {
        SCOPED_TRACE(std::string("killed at ") + point);
        const std::string run = corvane::test::handedOver({db.Name(), home_.string()});
        // The child is found by its full test name, so this text must change together with the
        // name of the test below. An empty result means the child ended by the kill as planned;
        // otherwise it says what went wrong.
        ASSERT_EQ(corvane::test::runKilledTest("AddInsTest.DISABLED_RunTheFirstAddInOnTheNamedAssociation",
                                               {{"CORVANE_KILL_AT", point}, {"CORVANE_ADDIN_RUN", run}}),
                  "");
        EXPECT_EQ(dao::testing::differingTables(before, dao::testing::tableDigests(db)), std::vector<std::string>{});
        auto rs = db.OpenRecordset("PRAGMA integrity_check", dao::dbOpenSnapshot);
        EXPECT_EQ(rs->getValue(0).toText(), "ok");
    }
    // A full run that is allowed to finish, from scan to release. Afterwards neither its own work
    // database nor those of the three killed runs may remain.
    CAddInHandler page;
    page.scanAddIns();
    auto doc = dom::Document::parse("<html><body><div id=addInData></div></body></html>", "test");
    page.prepareAddIn(1);
    ASSERT_TRUE(page.runAddIn(doc->getElementById("addInData")));
    page.releaseAddIn();
    std::vector<std::string> left;
    // Looks for .db anywhere in the name, not only at its end, so a side file such as x.db-journal
    // counts as left over too.
    for (const auto& e : fs::directory_iterator(folder_))
        if (e.path().filename().string().find(".db") != std::string::npos) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{});
}

// The program the test above kills.
TEST_F(AddInsTest, DISABLED_RunTheFirstAddInOnTheNamedAssociation) {
    // The fields come in the order the parent packed them: the association's name, then the home
    // folder. SetUp has already made an association and a home for this process, and the lines
    // below swap both for the parent's.
    const auto named = corvane::test::handedOverFields("CORVANE_ADDIN_RUN");
    ASSERT_EQ(named.size(), 2u);
    core::session().assocDb->Close();
    core::session().assocDb = dao::openDatabase(named[0]);
    core::process().homeFolder = named[1];
    CAddInHandler page;
    page.scanAddIns();
    auto doc = dom::Document::parse("<html><body><div id=addInData></div></body></html>", "test");
    page.prepareAddIn(1);
    // The result is not checked because the process is meant to be killed inside this call. The
    // DISABLED_ prefix keeps the test out of ordinary runs.
    page.runAddIn(doc->getElementById("addInData"));
}

// A killed run's work database goes when the next run loads its add-ins,
// before any add-in runs; this run's own and the folder's other files stay.
TEST_F(AddInsTest, AKilledRunsWorkDatabaseGoesWhenTheNextRunLoadsItsAddIns) {
    installSamples();
    // Forking a child that ends at once yields a process id that was really given out and no
    // longer runs. The wait below is needed because a child that has ended but was not waited for
    // still counts as an existing process. _exit leaves without running the copied test program's
    // exit handlers.
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    // The names carry their owner's process id, and that is what decides: the ended child's file
    // must go, the one of this live process must stay. notes.db has the same ending but not the
    // form of a work database's name.
    const fs::path left = folder_ / core::processOwnedName("work-", ended, "0123456789ABCDEF0123456789ABCDEF.db");
    const fs::path mine = folder_ / core::processOwnedName("work-", ::getpid(), "FEDCBA9876543210FEDCBA9876543210.db");
    for (const fs::path& p : {left, mine, folder_ / "notes.db"}) std::ofstream(p) << "a file";
    // The host is dropped at once, since loading alone has to do the clearing.
    programHost();
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(mine));
    EXPECT_TRUE(fs::exists(folder_ / "notes.db"));
    EXPECT_TRUE(fs::exists(folder_ / "hello_addin.so"));
}

// The work database's players: the export table with each row's level and
// club id, the past seasons only when the add-in asks for them; the plays
// with their listed columns; a message before each data set.
TEST_F(AddInsTest, TheWorkDatabaseHoldsWhatTheFlagsAskForAndTellsOfEachStep) {
    auto& assoc = db();
    const std::int32_t year = core::worldInfo().getLong(core::winCurrentYear);
    const std::int32_t start = core::worldInfo().getLong(core::winStartYear);
    // One past season for the man with the lowest number: season 1, level 2, club 1, 7 outs
    // pitched. The history checks below look for exactly these values.
    assoc.Execute("INSERT INTO PlayerAccum (PlayerID, YearNumber, PlayLevel, TeamID, OutsPitched) SELECT PlayerID, 1, "
                  "2, 1, 7 FROM Player WHERE PlayerID = (SELECT MIN(PlayerID) FROM Player)");
    assoc.Execute("UPDATE World SET YearsPlayed = 1");
    // World info is held in memory, so the changed YearsPlayed counts only after this reload. The
    // assertion after it makes sure there is a completed season; without one the history run would
    // have nothing to copy.
    core::worldInfo().loadAssociationSettings(nullptr, false, core::session().humanTeamID);
    ASSERT_GT(core::worldInfo().getLong(core::winNumSeasonsCompleted), 0);
    // The user's scout has seen every man; one has no club.
    const std::int32_t scout = core::session().userScoutID != 0 ? core::session().userScoutID : 1;
    // Old evaluations go first so that the insert leaves exactly one for each man and none twice.
    assoc.Execute("DELETE FROM ScoutEvals WHERE ScoutID = ?", {scout});
    assoc.Execute("INSERT INTO ScoutEvals (PlayerID, ScoutID, Contact) SELECT PlayerID, ?, 50 FROM Player", {scout});
    // The highest number, so as not to touch the man with the past season, who has the lowest.
    // Without a club he must still appear among the players, with no club id and an empty club
    // name.
    const std::int32_t clubless = assoc.OpenRecordset("SELECT MAX(PlayerID) FROM Player")->getValue(0).toLong();
    assoc.Execute("DELETE FROM TeamPlayer WHERE PlayerID = ?", {clubless});
    const std::int32_t players = assoc.OpenRecordset("SELECT COUNT(*) FROM Player")->getValue(0).toLong();

    struct Run {
        std::int32_t flags;
        std::vector<std::string> steps;
        std::string path;
    };
    Run runs[] = {{0, {}, {}}, {0x1f8 | CORVANE_DATA_HISTORY, {}, {}}};
    for (auto& run : runs) {
        std::string problem;
        // run is a reference into the array, so the steps land in the entry that is checked later;
        // with a copy they would be lost.
        run.path = buildAddInWorkDatabase(run.flags, problem, [&](const std::string& t) { run.steps.push_back(t); });
        ASSERT_FALSE(run.path.empty()) << problem;
    }
    EXPECT_EQ(runs[0].steps, std::vector<std::string>{"Processing Minor League Data, Please Wait..."});
    // Compared as a list, so the order of the messages is checked along with their wording.
    EXPECT_EQ(runs[1].steps, (std::vector<std::string>{
                                 "Processing Historical Data, Please Wait...",
                                 "Processing Minor League Data, Please Wait...",
                                 "Processing Play Outcome Data, Please Wait...",
                                 "Processing Team Data, Please Wait...",
                                 "Processing past Season Results Data, Please Wait...",
                                 "Processing Scout Data, Please Wait...",
                                 "Processing Lineup Data, Please Wait...",
                             }));

    auto columnsOf = [](dao::Database& work, const std::string& table) {
        std::vector<std::string> names;
        // LIMIT 0 returns no rows but still gives the column names, so this works on an empty
        // table too.
        auto rs = work.OpenRecordset("SELECT * FROM " + table + " LIMIT 0");
        for (int i = 0; i < rs->fieldCount(); ++i) names.push_back(rs->fieldName(i));
        return names;
    };
    auto count = [](dao::Database& work, const std::string& sql) {
        return work.OpenRecordset(sql)->getValue(0).toLong();
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.flags);
        auto work = dao::openDatabase(run.path);
        const auto columns = columnsOf(*work, "Players");
        // The export dialog's 99 columns, checked further down, plus PlayLevel and TeamID make
        // 101. PlayLevel comes in third and TeamID just before TeamName, which moves the names
        // after them along.
        ASSERT_EQ(columns.size(), 101u);
        EXPECT_EQ(std::vector<std::string>(columns.begin(), columns.begin() + 7),
                  (std::vector<std::string>{"YearNum", "PlayerID", "PlayLevel", "LastName", "FirstName", "TeamID",
                                            "TeamName"}));
        EXPECT_EQ(columns.back(), "IP");
        EXPECT_EQ(count(*work, "SELECT COUNT(*) FROM Players WHERE YearNum = " + std::to_string(year) +
                                   " AND PlayLevel IS NULL"),
                  0);
        EXPECT_EQ(count(*work, "SELECT COUNT(*) FROM Players WHERE PlayerID = " + std::to_string(clubless) +
                                   " AND TeamID IS NULL AND TeamName = ''"),
                  1);
        EXPECT_EQ(count(*work, "SELECT COUNT(*) FROM Players WHERE TeamID > 0 AND TeamName = ''"), 0);
        // The past season's line after the current ones, without what only Player has.
        const bool history = run.flags & CORVANE_DATA_HISTORY;
        EXPECT_EQ(count(*work, "SELECT COUNT(*) FROM Players"), players + (history ? 1 : 0));
        // The current players fill rowids 1 to players, so the past season has the next one. Its
        // season 1 becomes the association's start year, and its 7 outs become 2 innings and 1
        // out, written 2.1 and not 2.33. Without the history flag no such row may exist.
        EXPECT_EQ(count(*work, "SELECT COUNT(*) FROM Players WHERE rowid > " + std::to_string(players) +
                                   " AND YearNum = " + std::to_string(start) +
                                   " AND PlayLevel = 2 AND TeamID = 1 AND IP = 2.1 AND HittingStreak IS NULL"),
                  history ? 1 : 0);
    }
    auto work = dao::openDatabase(runs[1].path);
    EXPECT_EQ(columnsOf(*work, "PlayOutcomes"),
              (std::vector<std::string>{"GamesID",      "GameEventID",   "PitcherID",   "PitcherHand",  "BatterHand",
                                        "BatterID",     "EventType",     "HitType",     "HRDistance",   "OutType",
                                        "HitToWhere",   "HitDepth",      "Runner1stID", "Runner2ndID",  "Runner3rdID",
                                        "Outs",         "NumOutsOnPlay", "Inning",      "Balls",        "Strikes",
                                        "PitchSequence", "FirstDest",    "SecondDest",  "ThirdDest",    "PlayLevel",
                                        "RBIsOnPlay",   "LocationCode",  "SAC"}));
    work->Close();
    // The export dialog's own table keeps its columns: no level, no club id.
    const auto dialog = exports::buildPlayerExportTable();
    ASSERT_EQ(dialog.columns.size(), 99u);
    EXPECT_EQ(std::vector<std::string>(dialog.columns.begin(), dialog.columns.begin() + 5),
              (std::vector<std::string>{"YearNum", "PlayerID", "LastName", "FirstName", "TeamName"}));
    for (const auto& run : runs) fs::remove(run.path);
}

// An export that fails says so in the add-in page's words and runs nothing.
TEST_F(AddInsTest, AFailedExportTellsTheUserAndRunsNothing) {
    installSamples();
    CAddInHandler page;
    page.scanAddIns();
    page.prepareAddIn(1);
    ASSERT_TRUE(page.currentAddIn());
    // Dropped only after prepareAddIn, so the add-in itself loads and just the export fails. This
    // table is copied whatever the flags ask for, so the failure does not depend on them.
    db().Execute("DROP TABLE MinorStats");
    const auto saved = corvane::ui::framework().messageService;
    auto messages = std::make_shared<ui::CHeadlessCommon>();
    corvane::ui::framework().messageService = messages;
    auto doc = dom::Document::parse("<html><body><div id=addInData></div></body></html>", "test");
    EXPECT_FALSE(page.runAddIn(doc->getElementById("addInData")));
    // Put back before the assertions, because a failing ASSERT leaves the test at once and later
    // tests would keep the recording service.
    corvane::ui::framework().messageService = saved;
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->shown()[0].prompt, "Unable to create work data file.");
    EXPECT_EQ(doc->getElementById("addInData")->innerHTML(), "");
}

// The pictures an add-in asks for: a player's photo written for the add-in
// and gone when it is released, none for a man without one; the club's logo
// as the page can show it.
TEST_F(AddInsTest, ThePicturesAnAddInAsksForAreOnThePageAndThePhotosGoWithTheAddIn) {
    auto& assoc = db();
    const std::int32_t withPhoto = assoc.OpenRecordset("SELECT MIN(PlayerID) FROM Player")->getValue(0).toLong();
    const std::int32_t without = assoc.OpenRecordset("SELECT MAX(PlayerID) FROM Player")->getValue(0).toLong();
    const std::int32_t pic = records::storePlayerPicture(corvane::Bytes{0xFF, 0xD8, 0xFF, 0xE0, 'p', 'i', 'c'}, "p");
    ASSERT_GT(pic, 0);
    assoc.Execute("UPDATE Player SET PlayerPicID = ? WHERE PlayerID = ?", {pic, withPhoto});
    assoc.Execute("UPDATE Player SET PlayerPicID = 0 WHERE PlayerID = ?", {without});
    assoc.Execute("UPDATE Team SET Logo = 'GIF89a-logo' WHERE TeamID = 1");
    CAddInHandler page;
    const CorvaneHost& api = page.hostInterface();
    const std::string id = std::to_string(withPhoto);
    // The returned text is valid only until the next call that hands one back, so it is copied
    // into a string at once. The src is relative to the html folder, where the photo's file is
    // looked for next.
    EXPECT_EQ(std::string(api.helperGetPlayerPicHTML(api.host, withPhoto)),
              "<IMG PlayerLink=1 PlayerID=" + id + " style='cursor:hand' src='addinpics/playerPic_" + id + ".jpg'>");
    const fs::path photo = home_ / "html" / "addinpics" / ("playerPic_" + id + ".jpg");
    EXPECT_TRUE(fs::exists(photo));
    EXPECT_EQ(std::string(api.helperGetPlayerPicHTML(api.host, without)), "");
    EXPECT_FALSE(fs::exists(home_ / "html" / "addinpics" / ("playerPic_" + std::to_string(without) + ".jpg")));
    EXPECT_EQ(std::string(api.helperGetTeamLogoPicHTML(api.host, 1)),
              "<IMG style='cursor:hand' TeamLink=1 TeamID=1 src='images/teamlogo1.gif'>");
    EXPECT_TRUE(fs::exists(home_ / "html" / "images" / "teamlogo1.gif"));
    // No add-in was ever prepared here, yet the release must still delete the photo: the host
    // keeps its own list of the files it wrote.
    page.releaseAddIn();
    EXPECT_FALSE(fs::exists(photo));
}

// Like every page but the team page's own, the add-in page makes the team
// page open at its first section next time.
TEST_F(AddInsTest, TheAddInPageForgetsTheTeamPagesLastSection) {
    // Set to a section first, so that the empty value at the end shows the page cleared it.
    ui::homeValues().lastTeamPageView = "Lineups";
    CAddInHandler page;
    auto doc = dom::Document::parse(
        "<html><body><div id=InsertMenu></div><div id=addInData></div><div id=addInProblems></div></body></html>",
        ui::uiSession().newDocumentId("page"));
    page.DocumentComplete(doc);
    page.unload();
    EXPECT_EQ(ui::homeValues().lastTeamPageView, "");
}

// A click on a web address of the add-in page opens it outside, from its
// "www" on; an address without one is not opened.
TEST_F(AddInsTest, AWebAddressOfThePageOpensOutsideFromItsWww) {
    std::vector<std::string> opened;
    // The handler holds a reference to the local list and lives beyond this test, so it has to be
    // reset before the list goes.
    ui::shellOpenHandler() = [&](const std::string& address) { opened.push_back(address); };
    CAddInHandler page;
    auto doc = dom::Document::parse(
        "<html><body><div id=InsertMenu></div><div id=addInData></div><div id=addInProblems></div><div>"
        "<A id=plain website=1 href='http://www.example.org/league'>site</A>"
        "<A id=capitals website=1 href='HTTP://WWW.Example.org/'>site</A>"
        "<A id=nowww website=1 href='http://example.org/'>site</A>"
        "<A id=other href='http://www.example.org/other'>site</A></div></body></html>",
        ui::uiSession().newDocumentId("page"));
    ui::uiSession().showMain(doc);
    page.DocumentComplete(doc);
    // The first two are opened: "www" is found in either case, and the address keeps its own
    // capitals. The third has no "www", and the last has one but lacks the website attribute, so
    // neither is opened.
    for (const char* id : {"plain", "capitals", "nowww", "other"}) {
        web::InboundMessage m;
        m.event.doc = doc->id();
        m.event.type = "click";
        m.event.node = doc->getElementById(id)->nid();
        ui::uiSession().receive(m);
    }
    page.unload();
    ui::uiSession().showMain(nullptr);
    ui::shellOpenHandler() = nullptr;
    EXPECT_EQ(opened, (std::vector<std::string>{"www.example.org/league", "WWW.Example.org/"}));
}

TEST_F(AddInsTest, TheExtensionHearsEveryGameOfARunPageLoadsStatesAndItsMenuItem) {
    installSamples();
    auto host = programHost();
    ASSERT_EQ(extensionRegistry().extensions().size(), 1u);
    auto sink = std::make_shared<sim::testing::RecordingSink>();
    autoPlay(sink, sim::auto_PlayRestOfSeason);

    std::vector<std::string> afters, befores;
    for (const auto& line : logLines()) {
        // "after " has 6 characters and "before " has 7, so what remains is the bare game id:
        // "after 12" gives "12".
        if (line.rfind("after ", 0) == 0) afters.push_back(line.substr(6));
        if (line.rfind("before ", 0) == 0) befores.push_back(line.substr(7));
    }
    std::vector<std::string> expected;
    for (std::int32_t id : dateOrder()) expected.push_back(std::to_string(id));
    // Equal lists mean each game was reported once, in the order of the schedule's dates, with
    // none missing and none twice.
    EXPECT_EQ(afters, expected);
    EXPECT_EQ(befores, expected);

    auto doc = dom::Document::parse("<html><body></body></html>", "test");
    extensionRegistry().pageLoaded(doc, 7);
    extensionRegistry().stateChanged(3);
    // The second argument is the id the first item gets, so the single item comes back as 7. That
    // is why the click on 7 below is taken and the one on 8 is not.
    const auto items = extensionRegistry().menuItems(menuBitOfPage(6), 7);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], (std::pair<int, std::string>{7, "Watcher Report"}));
    // A page without a menu of its own has the bit 0 and is passed over; if page 12 has one, the
    // watcher must not offer its item there.
    EXPECT_TRUE(menuBitOfPage(12) == 0 || extensionRegistry().menuItems(menuBitOfPage(12), 9).empty());
    EXPECT_TRUE(extensionRegistry().menuItemClick(7, 0));
    // Its news story, drawn from the catalogue by its position.
    EXPECT_EQ(extensionRegistry().storyPositions(), (std::vector<std::int32_t>{1}));
    std::string header, lead, body;
    ASSERT_TRUE(news::newsAddInStories().story(1, header, lead, body));
    EXPECT_EQ(header, "Watcher's Corner");
    EXPECT_EQ(lead, "The watcher has seen 6 games.");
    EXPECT_FALSE(news::newsAddInStories().story(2, header, lead, body));
    EXPECT_FALSE(extensionRegistry().menuItemClick(8, 0));
    // Ends the watcher before the log is read for the last time, so that its closing line is in
    // it. TearDown calls this again, so a second call must do no harm.
    unloadAddIns();
    const auto lines = logLines();
    auto has = [&](const std::string& s) { return std::find(lines.begin(), lines.end(), s) != lines.end(); };
    EXPECT_TRUE(has("connect"));
    EXPECT_TRUE(has("page 7"));
    EXPECT_TRUE(has("state 3"));
    EXPECT_TRUE(has("menu 0"));
    EXPECT_EQ(lines.back(), "terminate");
}

}  // namespace
}  // namespace corvane::addins
