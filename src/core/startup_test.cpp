// Start-up in its order, the global objects and the table-keeper registry,
// the locale, the fatal exit's copy, the notices and the application loop.
// The main window is the ui framework's (ui/framework/main_window_test.cpp):
// here a stand-in that builds its work database is asked for it.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/app_loop.h"
#include "core/exits.h"
#include "core/bad_copy.h"
#include "core/write_scope.h"
#include "core/assoc_data.h"
#include "core/engine_settings.h"
#include "core/fatal.h"
#include "core/app_context.h"
#include "core/tests/lifecycle_test_support.h"
#include "core/main_pages.h"
#include "core/notices.h"
#include "core/tests/scripted_user_test_support.h"
#include "core/tests/shown_test_support.h"
#include "core/screen_info.h"
#include "core/startup.h"
#include "core/tests/startup_test_support.h"
#include "core/table_keepers.h"
#include "core/tests/test_association.h"
#include "core/work_db.h"
#include "platform/base/error.h"
#include "platform/dao/dao.h"
#include "platform/os/settings_store.h"
#include "platform/os/system_info.h"

namespace {

namespace fs = std::filesystem;
using corvane::core::testing::ScriptedUser;
using corvane::core::IKeepsTablesOpen;
using corvane::core::StartupResult;
using namespace std::chrono_literals;

// Reads in binary, so two files compare byte for byte. A file that cannot be opened gives an empty
// text and raises no error, so a caller that compares two files has to check first that they
// exist.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Paths of everything below the folder, sorted because the iterator gives no fixed order. Contents
// are not read, so comparing two listings shows entries that came or went, not edits.
std::vector<std::string> listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder)) names.push_back(e.path().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A table keeper of a later subsystem, known by its registry key.
class NamedKeeper : public IKeepsTablesOpen {
public:
    explicit NamedKeeper(std::string key) : key_(std::move(key)) {}
    // registryKeys() reads this back as text, which is how a test tells one registered keeper from
    // another.
    corvane::Variant UniqueID() const override { return key_; }

private:
    std::string key_;
};

// Runs start-up in this process with recorders around it: created_ takes the factories' names in
// call order, windowsOpened_ counts the requests for a window, and messages_ keeps what the user
// would have been shown. The hooks are global to the process, so whatever a test puts there has to
// be taken out again in TearDown.
class StartupTest : public corvane::test::StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        // The window stands for its work database, which its load builds.
        auto& window = corvane::core::mainWindowHooks();
        // Saved before it is emptied: the assignment below drops every window hook, not only the
        // one replaced here.
        savedWindowHooks_ = window;
        window = {};
        // The result goes back to Main, which takes false as a window that was not made. The
        // lambda holds this fixture, so it must not stay in the global hooks after the test.
        window.open = [this] {
            ++windowsOpened_;
            return corvane::core::buildWorkDatabase();
        };
    }
    void TearDown() override {
        corvane::core::mainWindowHooks() = savedWindowHooks_;
        corvane::core::closeWorkDatabase();
        StartupFixture::TearDown();
    }

    // Every later subsystem's object, recording the order of creation.
    void installObjectFactories() {
        auto& hooks = corvane::core::startupHooks();
        // Makes a factory for one key. The key is recorded when the factory is called, not when it
        // is installed, so created_ shows the order start-up used and not the order of the
        // assignments below.
        auto keeper = [this](std::string key) {
            return [this, key]() -> std::shared_ptr<IKeepsTablesOpen> {
                created_.push_back(key);
                return std::make_shared<NamedKeeper>(key);
            };
        };
        hooks.injuryCatalogue = [this] {
            created_.push_back("CInjury");
            return std::make_shared<NamedKeeper>("CInjury");
        };
        hooks.weatherGen = keeper("CWeatherGen");
        // Returns nothing, so this object is in created_ but never in the registry. The world
        // information is the reverse case: its hook stays empty, so the core's own object is
        // registered without passing through created_.
        hooks.dayCompleteHelper = [this]() -> std::shared_ptr<IKeepsTablesOpen> {
            created_.push_back("CDayCompleteHelper");
            return nullptr;
        };
        hooks.transactions = keeper("CTransactions");
        hooks.kvsnGenerator = keeper("CKVSNGenerator");
        hooks.mileStones = keeper("CMilestones");
        hooks.miscDataManager = keeper("CMiscDataManager");
    }

    static std::vector<std::string> registryKeys() {
        std::vector<std::string> keys;
        // Counts from 1, so slot 0 is left out and keys[0] belongs to slot 1. An empty slot gives
        // an empty text instead of being skipped, which keeps a gap visible in the comparison. A
        // registry with no slots, or with slot 0 alone, gives an empty list.
        for (std::size_t n = 1; n < corvane::core::session().tableKeepers.size(); ++n) {
            const auto& k = corvane::core::session().tableKeepers[n];
            keys.push_back(k ? k->UniqueID().toText() : "");
        }
        return keys;
    }

    corvane::core::MainWindowHooks savedWindowHooks_;
    int windowsOpened_ = 0;
    std::vector<std::string> created_;
    corvane::core::testing::ShownRecorder messages_;
};

}  // namespace

TEST_F(StartupTest, StartsInOrderAndSeedsTheHomeFolder) {
    installObjectFactories();
    ASSERT_EQ(corvane::core::Main(options_), StartupResult::Started);
    const fs::path home = options_.homeOption;

    // Home folder of a first run.
    EXPECT_TRUE(fs::is_regular_file(home / "user.xml"));
    EXPECT_TRUE(fs::is_directory(home / "kva"));
    // Byte equality: the seeded file is the shipped default, unchanged.
    EXPECT_EQ(readText(home / "user.xml"), readText(fs::path(CORVANE_TEST_APP_DIR) / "user.xml"));

    // The add-in folder in the settings store: the home folder's, where add-ins are installed.
    corvane::os::SettingsStore store(options_.settingsStoreFile);
    // Read through a store of the test's own on the same settings file, not through an object that
    // start-up left behind.
    EXPECT_EQ(store.get("Corvane", "Data", "AddinPath"), (home / "mods" / "addins").string());

    // Objects and databases of start-up.
    EXPECT_TRUE(corvane::core::simulation().random && corvane::core::session().assocCache &&
                corvane::core::settings().engineSettings && corvane::core::settings().userSettings &&
                corvane::core::windows().screenInfo);
    // Checked with ASSERT, because the next line dereferences both pointers.
    ASSERT_TRUE(corvane::core::session().tablesDb && corvane::core::session().customDb);
    EXPECT_TRUE(corvane::core::session().tablesDb->isOpen() && corvane::core::session().customDb->isOpen());
    EXPECT_TRUE(corvane::core::session().worldInfo);
    EXPECT_EQ(windowsOpened_, 1);
    EXPECT_TRUE(corvane::core::session().workDb);
    EXPECT_TRUE(fs::is_regular_file(corvane::core::session().workDbPath));
    EXPECT_FALSE(corvane::core::settings().europeanNumberMode);  // the test runs in the C locale

    // Creation order and the registry.
    EXPECT_EQ(created_, (std::vector<std::string>{"CInjury", "CWeatherGen", "CDayCompleteHelper", "CTransactions",
                                                  "CKVSNGenerator", "CMilestones", "CMiscDataManager"}));
    // Seven names here and seven above, but not the same seven: CWorldInfo takes its place after
    // the weather object, and CDayCompleteHelper is absent because its factory returned nothing.
    EXPECT_EQ(registryKeys(), (std::vector<std::string>{"CInjury", "CWeatherGen", "CWorldInfo", "CTransactions",
                                                        "CKVSNGenerator", "CMilestones", "CMiscDataManager"}));
    EXPECT_TRUE(messages_().empty());
}

TEST_F(StartupTest, AStartRemovesTheAlmanacWorkCopiesOfKilledRuns) {
    const fs::path home = options_.homeOption;
    // The home folder exists before Main runs, as it would after an earlier run, so the leftovers
    // can be placed in it.
    fs::create_directories(home);
    const std::string copy = "atemp_0123456789ABCDEF0123456789ABCDEF.mdb";
    // The -wal and -shm names are the side files SQLite keeps next to a database. They have to go
    // along with the copy they belong to. The text file shares the folder but not the name
    // pattern.
    for (const std::string name : {copy, copy + "-wal", copy + "-shm", std::string("almanac.txt")})
        std::ofstream(home / name) << "a killed run's";
    ASSERT_EQ(corvane::core::Main(options_), StartupResult::Started);
    for (const std::string name : {copy, copy + "-wal", copy + "-shm"}) EXPECT_FALSE(fs::exists(home / name)) << name;
    EXPECT_TRUE(fs::exists(home / "almanac.txt")) << "only the work copies go";
}

TEST_F(StartupTest, ASecondStartOnTheSameHomeIsRefusedWithoutTouchingAFile) {
    ASSERT_EQ(corvane::core::Main(options_), StartupResult::Started);
    // Taken after the first start, so it already holds the seeded files and the work database.
    const auto before = listing(options_.homeOption);

    // The first start still holds the single-instance lock, and this second call in the same
    // process meets it. It is refused with a message of its own, as nothing reports that a running
    // window was asked to show itself.
    EXPECT_EQ(corvane::core::Main(options_), StartupResult::AlreadyRunning);
    ASSERT_EQ(messages_().size(), 1u);
    EXPECT_EQ(messages_()[0].text, "Corvane is already running.");
    EXPECT_EQ(messages_()[0].title, "Corvane");
    EXPECT_TRUE(messages_()[0].last);
    EXPECT_EQ(listing(options_.homeOption), before);
    EXPECT_EQ(windowsOpened_, 1) << "the first start's window is the only one";
}

TEST_F(StartupTest, ARefusedEngineSettingsFileEndsStartUpWithoutAWindow) {
    // A program folder whose engine settings carry another version.
    const fs::path program = home_.path() / "program";
    fs::create_directories(program / "xml");
    // The shipped files are copied so that the engine settings are the only thing wrong with this
    // folder, and the result can be blamed on them.
    for (const char* f : {"tables.dat", "custom.dat", "user.xml"}) {
        fs::copy_file(fs::path(CORVANE_TEST_APP_DIR) / f, program / f);
    }
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before Main reads it.
    std::ofstream(program / "xml" / "corvane.xml") << "<SETTINGS><VERSION>300</VERSION></SETTINGS>";
    options_.programFolder = program.string();

    EXPECT_EQ(corvane::core::Main(options_), StartupResult::EngineSettingsRefused);
    EXPECT_EQ(windowsOpened_, 0);
    // No world information means that start-up ended before the global objects were created.
    EXPECT_FALSE(corvane::core::session().worldInfo);
    ASSERT_EQ(messages_().size(), 1u);
    EXPECT_NE(messages_()[0].text.find("incompatible"), std::string::npos);
}

TEST_F(StartupTest, ARefusedDisplayModeEndsStartUpBeforeTheGlobalObjects) {
    // Keeps the fixed stage in everything except the answer to the display mode request. The
    // override may be private, since it is called through the base class.
    class NoDisplay : public corvane::core::CFixedStageScreenInfo {
        bool ensureDisplayMode() override { return false; }
    };
    options_.screenInfo = std::make_shared<NoDisplay>();
    // Needed for the check on created_ below: without factories the list would be empty however
    // far start-up went.
    installObjectFactories();
    EXPECT_EQ(corvane::core::Main(options_), StartupResult::DisplayRefused);
    EXPECT_TRUE(created_.empty());
    EXPECT_EQ(windowsOpened_, 0);
}

TEST_F(StartupTest, TheWindowIsAskedForLastAndOneNotMadeFailsTheStart) {
    installObjectFactories();
    std::size_t objectsAtOpen = 0;
    corvane::core::mainWindowHooks().open = [&] {
        objectsAtOpen = created_.size();
        return false;
    };
    // A window hook that returns false is reported as a failed work database. It does not raise an
    // error, unlike the missing hook further down.
    EXPECT_EQ(corvane::core::Main(options_), StartupResult::WorkDatabaseFailed);
    EXPECT_EQ(objectsAtOpen, 7u) << "every global object is made before the window";

    // A start that nothing makes a window for stops, saying so.
    corvane::core::releaseSingleInstance();
    // The lock of the first attempt was given back just above; with it still held, this second
    // attempt would end as already running and never reach the missing window.
    corvane::core::mainWindowHooks().open = nullptr;
    try {
        corvane::core::Main(options_);
        // FAIL returns from the test and throws nothing, so the handler below cannot take it for
        // the expected error.
        FAIL() << "the start went on without a window";
    } catch (const corvane::Error& e) {
        EXPECT_EQ(e.description(), "Nothing makes the main window.");
    }
}

TEST_F(StartupTest, AComponentThatCannotBeCreatedEndsTheProgramNamingItsStep) {
    installObjectFactories();
    corvane::core::startupHooks().transactions = []() -> std::shared_ptr<IKeepsTablesOpen> {
        // The error number decides the outcome. This one ends the program, while the next test
        // throws the same class with another number and start-up goes on.
        throw corvane::Error(corvane::core::kCannotCreateObject, "ActiveX component can't create object");
    };
    try {
        corvane::core::createGlobalObjects();
        FAIL() << "the program goes on";
    } catch (const corvane::core::ImmediateEnd&) {
    }
    ASSERT_EQ(messages_().size(), 1u);
    const std::string& text = messages_()[0].text;
    // rfind with position 0 can match only at the very start, so a result of 0 means that the
    // message begins with this text.
    EXPECT_EQ(text.rfind("Corvane has detected that not all components are properly installed.  This is is typically",
                         0),
              0u);
    EXPECT_NE(text.find("\n\nPlease re-boot and re-install Corvane  to correct this problem.\n\n"), std::string::npos);
    // The number closing the message is that of the failing step: 11 for the transactions object.
    // The next test sees 13 for the news generator, which comes later in the order.
    EXPECT_TRUE(text.ends_with("Error Details: Assertion failed on line 11"));
    EXPECT_TRUE(messages_()[0].last);
}

TEST_F(StartupTest, AnyOtherErrorStopsTheCreationAtItsStepAndIsLogged) {
    // Main does not run in this test, so the home folder is set by hand; the debug log read below
    // is written there.
    corvane::core::process().homeFolder = home_.path().string();
    installObjectFactories();
    corvane::core::startupHooks().kvsnGenerator = []() -> std::shared_ptr<IKeepsTablesOpen> {
        throw corvane::Error(corvane::err::kFileNotFound, "news tables missing");
    };
    corvane::core::createGlobalObjects();
    // What was registered before the failing step stays registered, and nothing after it is
    // created: neither the milestones nor the data manager appears.
    EXPECT_EQ(registryKeys(), (std::vector<std::string>{"CInjury", "CWeatherGen", "CWorldInfo", "CTransactions"}));
    // The throwing factory replaced the recording one and adds no name, so the last name is that
    // of the step before it.
    EXPECT_EQ(created_.back(), "CTransactions");
    EXPECT_TRUE(messages_().empty());
    // Searched for inside the file, not compared with the whole of it. The entry carries the step
    // number and the error's own text.
    EXPECT_NE(readText(home_.path() / "debug.txt").find(" Creating the global objects stopped at step 13: news tables "
                                                        "missing\n"),
              std::string::npos);
}

TEST_F(StartupTest, WithoutLaterSubsystemsOnlyTheCoreObjectsAreRegistered) {
    corvane::core::createGlobalObjects();
    EXPECT_EQ(registryKeys(), std::vector<std::string>{"CWorldInfo"});
    // The dice roller is created by the same call but is not a table keeper, so it has to be
    // looked for outside the registry.
    EXPECT_TRUE(corvane::core::simulation().diceRoller);
}

TEST(SessionTest, ResetSessionGlobalsClearsTheChoicesAndFlags) {
    corvane::core::resetGlobals();
    corvane::core::clearStartupHooks();
    int moneyReads = 0;
    // Counts the calls, because the reset must also have the money settings read again, exactly
    // once.
    corvane::core::startupHooks().loadMoneyFormatSettings = [&] { ++moneyReads; };
    corvane::core::newAssociation().gStartYear = 1975;
    corvane::core::session().gMultiplayer = true;
    corvane::core::login().gOnlinePassword = "secret";
    corvane::core::newAssociation().gReplaySeasonYear = 1961;
    corvane::core::newAssociation().gSandbox = corvane::core::newAssociation().gRealPlayersChosen = true;
    corvane::core::process().fatalExitFlag = corvane::core::session().rosterFixPending =
        corvane::core::session().gbRestrictPlayerWindow = corvane::core::session().releasedFreeAgentPending = true;
    corvane::core::session().releasedFreeAgentID = 12;
    // The one choice here whose reset value is true, so it starts from false. The others start
    // from a set value and must come back as false, zero or empty.
    corvane::core::session().gFictionalPlayers = false;
    corvane::core::process().quitting = true;

    corvane::core::resetSessionGlobals();
    EXPECT_EQ(moneyReads, 1);
    EXPECT_EQ(corvane::core::newAssociation().gStartYear, 0);
    EXPECT_FALSE(corvane::core::session().gMultiplayer);
    EXPECT_EQ(corvane::core::login().gOnlinePassword, "");
    EXPECT_EQ(corvane::core::newAssociation().gReplaySeasonYear, 0);
    EXPECT_FALSE(corvane::core::newAssociation().gSandbox || corvane::core::newAssociation().gRealPlayersChosen);
    EXPECT_FALSE(corvane::core::process().fatalExitFlag || corvane::core::session().rosterFixPending ||
                 corvane::core::session().gbRestrictPlayerWindow || corvane::core::session().releasedFreeAgentPending);
    EXPECT_TRUE(corvane::core::session().gFictionalPlayers);
    EXPECT_TRUE(corvane::core::process().quitting) << "the quitting flag is never cleared";
    // The hook refers to the local counter, so it has to be dropped before the test returns.
    corvane::core::clearStartupHooks();
    // The quitting flag is still set at this point and would be seen by later tests, so the
    // globals are reset as a whole.
    corvane::core::resetGlobals();
}

// ---------------------------------------------------------------- locale

TEST(LocaleTest, DecimalSeparatorCases) {
    struct Case {
        const char* formatted;
        bool european;
        char separator;
    };
    // The separator is the character between the 1 and the 92. The point leaves European mode off,
    // while the comma turns it on, and so does the apostrophe, which is stored as the separator
    // just as it was found.
    const Case cases[] = {
        {"1.92", false, '.'},
        {"1,92", true, ','},
        {"1'92", true, '\''},
    };
    for (const auto& c : cases) {
        // Every case starts from fresh globals, so a mode set by the case before cannot pass for
        // this one's result.
        corvane::core::resetGlobals();
        corvane::core::applyDecimalSeparatorText(c.formatted);
        EXPECT_EQ(corvane::core::settings().europeanNumberMode, c.european) << c.formatted;
        EXPECT_EQ(corvane::core::settings().decimalSeparator, c.separator) << c.formatted;
    }
    corvane::core::resetGlobals();
    // Starts from the wrong value on purpose: detection has to switch the mode off as well as on.
    // The C locale writes a point.
    corvane::core::settings().europeanNumberMode = true;
    corvane::core::detectDecimalSeparator("C");
    EXPECT_FALSE(corvane::core::settings().europeanNumberMode);
    corvane::core::resetGlobals();
}

// ----------------------------------------------------------------- exits

class ExitTest : public corvane::test::LifecycleTest {
protected:
    void SetUp() override {
        LifecycleTest::SetUp();
        savedWindowHooks_ = corvane::core::mainWindowHooks();
        // Only the release hook is replaced, and it counts its calls; the other window hooks stay
        // as they were.
        corvane::core::mainWindowHooks().release = [this] { ++windowsReleased_; };
    }
    void TearDown() override {
        corvane::core::mainWindowHooks() = savedWindowHooks_;
        corvane::core::clearStartupHooks();
        LifecycleTest::TearDown();
    }
    corvane::core::MainWindowHooks savedWindowHooks_;
    int windowsReleased_ = 0;
};

TEST_F(ExitTest, FatalExitGivesTeamOneBackClosesAndKeepsACopy) {
    ASSERT_TRUE(open());
    // Leaves no team with a human owner, so an owner found in the copy can only have been put
    // there by the exit.
    db().Execute("UPDATE Team SET HumanOwned = False");
    corvane::core::simulation().unattendedAutoPlay = true;

    // The exit leaves by an exception, so the test can catch it and look at what was done before
    // the throw.
    EXPECT_THROW(corvane::core::saveBadCopyAndExit(), corvane::core::FatalExit);
    EXPECT_FALSE(corvane::core::session().assocDb);
    EXPECT_EQ(windowsReleased_, 1) << "the main window is let go";
    EXPECT_TRUE(corvane::core::process().fatalExitFlag);
    const std::string copy = file_ + ".backup.bad";
    ASSERT_TRUE(fs::is_regular_file(copy));
    // True is stored as -1 and False as 0, so team 1 has its owner back and team 2 does not. The
    // copy is read because the association itself is closed by now.
    EXPECT_EQ(scalarOnFile(copy, "SELECT HumanOwned FROM Team WHERE TeamID = 1").toLong(), -1);
    EXPECT_EQ(scalarOnFile(copy, "SELECT HumanOwned FROM Team WHERE TeamID = 2").toLong(), 0);

    // Done once: a later fatal path does not copy again.
    fs::remove(copy);
    // The first copy was deleted just before, so a file under that name would prove a second copy.
    corvane::core::saveBadCopy();
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_EQ(windowsReleased_, 1);
}

// --------------------------------------------------------- message loop

TEST(AppLoopTest, DoEventsRunsWhatWasQueuedNotWhatItPosts) {
    corvane::core::CAppLoop loop;
    std::vector<int> ran;
    loop.post([&] {
        ran.push_back(1);
        // Posted while a pass is running, so it belongs to the next one. The first doEvents gives
        // 1 and 2, the second gives 3. A message that keeps posting itself therefore cannot hold a
        // single call for ever.
        loop.post([&] { ran.push_back(3); });
    });
    loop.post([&] { ran.push_back(2); });
    loop.doEvents();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    loop.doEvents();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    // A pass over an empty queue returns at once and adds nothing to the count, which stays at 3.
    loop.doEvents();
    EXPECT_EQ(loop.messagesRun(), 3u);
}

TEST(AppLoopTest, ALoopInsideAMessageRunsTheMessagesQueuedBehindIt) {
    // A modal window opened by one message may wait for a click queued
    // behind it: its own loop must run that click.
    corvane::core::CAppLoop loop;
    std::vector<int> ran;
    loop.post([&] {
        ran.push_back(1);
        // The first inner pass runs the message that adds 2, and the condition then ends the loop.
        // The limit of 3 makes a loop that cannot reach that message fail the test instead of
        // hanging it. The outer pass must not run the message again afterwards.
        for (int i = 0; i < 3 && ran.back() != 2; ++i) loop.doEvents();
        ran.push_back(3);
    });
    loop.post([&] { ran.push_back(2); });
    loop.doEvents();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(AppLoopTest, AFailedMessageIsReportedAndTheRestOfItsPassRuns) {
    corvane::core::resetGlobals();
    auto service = std::make_shared<ScriptedUser>();
    corvane::core::CAppLoop loop;
    std::vector<int> ran;
    loop.post([&] { ran.push_back(1); });
    loop.post([&] {
        ran.push_back(2);
        // An error of the program's own class is shown with its number, here 5. The standard
        // exception in the next message has none, so its prompt is only the word Error and the
        // text.
        throw corvane::Error(corvane::err::kInvalidProcedureCall, "No team is selected.");
    });
    loop.post([&] {
        ran.push_back(3);
        throw std::runtime_error("The disk is full.");
    });
    loop.post([&] { ran.push_back(4); });
    EXPECT_NO_THROW(loop.doEvents());
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
    ASSERT_EQ(service->shown().size(), 2u);
    EXPECT_EQ(service->shown()[0].prompt, "Error 5: No team is selected.");
    EXPECT_EQ(service->shown()[1].prompt, "Error: The disk is full.");
    // Shown even during unattended play.
    EXPECT_TRUE(service->shown()[0].forced);

    // The program's exits are no message's error: they leave the pass, and
    // what did not run stays queued, ahead of what came later.
    loop.post([&] {
        ran.push_back(5);
        throw corvane::core::FatalExit("Assertion Failed");
    });
    loop.post([&] { ran.push_back(6); });
    // This exception passes through doEvents, unlike the two before it. Message 5 has already been
    // taken from the queue and is not repeated. Message 6 is still waiting, so the next pass gives
    // 6 and then 7.
    EXPECT_THROW(loop.doEvents(), corvane::core::FatalExit);
    loop.post([&] { ran.push_back(7); });
    loop.doEvents();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(service->shown().size(), 2u);
    corvane::core::resetGlobals();
}

class AppLoopTransactionTest : public corvane::test::AssociationTest {};

TEST_F(AppLoopTransactionTest, InsideAWriteTransactionOnlyMessagesThatLeaveTheAssociationAloneRun) {
    using corvane::core::MessageKind;
    corvane::core::CAppLoop loop;
    std::vector<std::string> ran;
    // The text is held by value because the message runs later. Whether a write is open is asked
    // when the message runs, not when it is posted.
    const auto note = [&ran](std::string what) {
        return [&ran, what] { ran.push_back(what + (corvane::core::associationWriteOpen() ? " inside" : " outside")); };
    };
    {
        dao::Transaction game(db());
        loop.post(note("click 1"));
        // The only one of the three posted with this kind. The two clicks use the default kind,
        // which is held back while a write is open, so the repaint overtakes click 1.
        loop.post(note("repaint"), MessageKind::LeavesAssociationAlone);
        loop.post(note("click 2"));
        loop.doEvents();
        EXPECT_EQ(ran, (std::vector<std::string>{"repaint inside"}));
        {
            // A savepoint inside is still the same write.
            dao::Transaction step(db());
            // Neither this pass nor the one after the inner commit may run the clicks: committing
            // the savepoint does not end the outer write.
            loop.doEvents();
            step.commit();
        }
        loop.doEvents();
        EXPECT_EQ(ran.size(), 1u);
        game.commit();
    }
    // Posted after the write has ended but before any pass, so it has to queue up behind the two
    // clicks held earlier.
    loop.post(note("click 3"));
    loop.doEvents();
    // The held ones first, in the order they came.
    EXPECT_EQ(ran, (std::vector<std::string>{"repaint inside", "click 1 outside", "click 2 outside",
                                             "click 3 outside"}));
    // Each message counts once, when it runs. The passes that held the clicks back add nothing.
    EXPECT_EQ(loop.messagesRun(), 4u);
}

// An operation's notices are values: left inside a write they are shown at
// its end, left outside one when the loop's message that left them returns;
// never in the middle of the work.
TEST_F(AppLoopTransactionTest, NoticesWaitForTheWriteOrTheMessageThatLeftThem) {
    std::vector<std::string> seen;
    // The previous shower is kept so that it can be put back for the last part. The marks added to
    // the text show whether a notice was forced and whether a write was open when it was shown.
    const auto previous = corvane::core::setNoticeShower([&](const corvane::core::Notice& n) {
        seen.push_back(n.text + (n.force ? "!" : "") + (corvane::core::associationWriteOpen() ? " inside" : ""));
    });
    {
        dao::Transaction game(db());
        corvane::core::leaveNotice("injured");
        {
            dao::Transaction step(db());
            corvane::core::leaveNotice("released", true);
            step.commit();
        }
        // Asking outright shows nothing either while the outer write is open; the notices stay
        // queued.
        corvane::core::showNotices();
        EXPECT_TRUE(seen.empty());
        game.commit();
    }
    // Nobody asked for these after the commit: the end of the outer write showed them, in the
    // order they were left and with no write open.
    EXPECT_EQ(seen, (std::vector<std::string>{"injured", "released!"}));
    seen.clear();
    {
        // Never committed, so leaving the block rolls it back. The notice is shown all the same;
        // it is not undone with the data.
        dao::Transaction undone(db());
        corvane::core::leaveNotice("rolled back");
    }
    EXPECT_EQ(seen, std::vector<std::string>{"rolled back"});
    seen.clear();

    corvane::core::CAppLoop loop;
    loop.post([&] {
        corvane::core::leaveNotice("short list");
        EXPECT_TRUE(seen.empty()) << "the work goes on";
        corvane::core::leaveNotice("trade");
    });
    loop.doEvents();
    EXPECT_EQ(seen, (std::vector<std::string>{"short list", "trade"}));
    EXPECT_EQ(corvane::core::noticesPending(), 0u);

    // A notice's window runs the loop while it waits: the next notice comes
    // once it is closed, never on top of it.
    corvane::core::setNoticeShower([&](const corvane::core::Notice& n) {
        seen.push_back("open " + n.text);
        // Gives the inner pass a message that returns while the second notice is still waiting.
        // That return is the moment when notices are normally shown, so it would open the second
        // on top of the first.
        loop.post([] {});
        loop.doEvents();
        seen.push_back("closed " + n.text);
    });
    seen.clear();
    loop.post([&] {
        corvane::core::leaveNotice("champions");
        corvane::core::leaveNotice("season over");
    });
    loop.doEvents();
    EXPECT_EQ(seen, (std::vector<std::string>{"open champions", "closed champions", "open season over",
                                               "closed season over"}));

    // Without a shower of their own, and without the pages (which show them
    // where they are linked), a forced one is written to the debug log and
    // stderr, an unforced one is nobody's.
    corvane::core::setNoticeShower(previous);
    ::testing::internal::CaptureStderr();
    // Not forced, and with no shower to take it, it is dropped: neither stderr nor the end of the
    // log shows it.
    corvane::core::leaveNotice("not read");
    corvane::core::leaveNotice("the file was repaired", true);
    corvane::core::showNotices();
    // Only stderr carries the program's name in front. The log is checked by its ending, so the
    // entry has to be the last one written.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Corvane: the file was repaired\n");
    EXPECT_TRUE(readText(folder_.path() / "debug.txt").ends_with(" the file was repaired\n"));
    corvane::core::resetGlobals();
}

// A notice waits for the user (its window runs the loop): the next one comes
// once it is dismissed, never on top of it from a message run meanwhile.
TEST(NoticesTest, OneIsShownAtATime) {
    corvane::core::CAppLoop loop;
    std::vector<std::string> seen;
    int open = 0;
    const auto previous = corvane::core::setNoticeShower([&](const corvane::core::Notice& n) {
        // The count of open notices marks any notice that is shown before the one below it has
        // closed.
        seen.push_back(n.text + (open > 0 ? " over another" : ""));
        ++open;
        // The window's own loop: a message runs and returns meanwhile.
        loop.post([] {});
        loop.doEvents();
        --open;
    });
    corvane::core::leaveNotice("needs an upgrade");
    corvane::core::leaveNotice("upgraded");
    corvane::core::showNotices();
    EXPECT_EQ(seen, (std::vector<std::string>{"needs an upgrade", "upgraded"}));
    EXPECT_EQ(corvane::core::noticesPending(), 0u);
    // The shower refers to this test's locals, so it is taken out before they are gone.
    corvane::core::setNoticeShower(previous);
}

TEST(AppLoopTest, AnotherThreadWakesTheLoopAndAMessageEndsIt) {
    corvane::core::CAppLoop loop;
    std::thread::id ranOn;
    // The post may come before or after run() starts waiting, and both must work: an early message
    // is not lost, and a late one wakes the loop.
    std::thread poster([&] {
        loop.post([&] {
            ranOn = std::this_thread::get_id();
            loop.quit();
        });
    });
    loop.run();
    poster.join();
    // Posting only queues. The message runs on the thread that called run(), not on the one that
    // posted it.
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(loop.quitRequested());
}

TEST(AppLoopTest, ASignalIsActedOnByTheApplicationThreadOnceItsLoopHasEnded) {
    corvane::core::resetGlobals();
    corvane::core::CAppLoop loop;
    std::vector<int> signals;
    loop.setSignalAction([&](int sig) {
        signals.push_back(sig);
        loop.quit();
    });
    loop.installSignalHandlers();
    // raise returns only after the handler has run in this thread, so the checks that follow see
    // exactly what the handler did.
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_TRUE(signals.empty()) << "the handler only wakes the loop";
    EXPECT_FALSE(corvane::core::process().quitting);
    // The signal noted earlier is picked up here. The action comes after the loop has ended, and
    // the quitting flag is set by then.
    loop.run();
    EXPECT_EQ(signals, std::vector<int>{SIGTERM});
    EXPECT_TRUE(loop.quitRequested());
    EXPECT_TRUE(corvane::core::process().quitting);
    // Signals of a loop that has ended go nowhere.
    corvane::core::resetGlobals();
}

// SIGTERM in the middle of a run of games, one write each with its progress
// pumped inside and a notice after each that waits for a click: the game it
// came in is written whole, the notice's wait ends at once, the run sees the
// quit request and ends, the clicks that come later never run, and the
// action that closes the program runs once the stack has unwound, outside
// every write.
TEST_F(AppLoopTransactionTest, ASignalEndsARunAndItsModalWaitAndActsOnceTheStackHasUnwound) {
    corvane::core::CAppLoop loop;
    std::vector<std::string> log;
    // Raised while the run of games is on the stack. The action logs it, and 0 shows that the run
    // had returned before the action was called.
    int depth = 0;
    loop.setSignalAction([&](int sig) {
        log.push_back("action " + std::to_string(sig) + " at depth " + std::to_string(depth) +
                      (corvane::core::associationWriteOpen() ? " inside a write" : ""));
        loop.quit();
    });
    loop.installSignalHandlers();
    db().Execute("CREATE TABLE RunGames (Game INTEGER)");
    std::chrono::steady_clock::duration longestWait{};
    loop.post([&] {
        ++depth;
        int games = 0;
        while (!corvane::core::process().quitting && games < 10) {
            {
                dao::Transaction game(db());
                db().Execute("INSERT INTO RunGames (Game) VALUES (?)", {corvane::Variant(games)});
                // Comes between the two inserts of the third game, so a run that broke off here
                // would leave that game half written.
                if (games == 2) ::raise(SIGTERM);
                // This pass notices the signal inside the write. It raises the quit request, but
                // the action has to wait, and the second insert and the commit still follow.
                loop.doEvents();
                db().Execute("INSERT INTO RunGames (Game) VALUES (?)", {corvane::Variant(games)});
                game.commit();
            }
            ++games;
            bool answered = false;
            // The number is copied because it goes on changing, while the flag is held by
            // reference and lives for one round of the loop. That works because a round ends only
            // when the notice is answered or the wait is given up, and a click left behind by the
            // quit request is never run.
            loop.post([&, games] {
                answered = true;
                log.push_back("notice " + std::to_string(games) + " answered");
            });
            const auto start = std::chrono::steady_clock::now();
            // Ends on the answer, on the quit request or after two seconds. The limit keeps a
            // missed quit request from hanging the test, and the check below for under one second
            // tells a wait ended by the request from one that ran out.
            while (!answered && !loop.quitRequested() && std::chrono::steady_clock::now() - start < 2s) {
                loop.waitAndRun(50);
            }
            longestWait = std::max(longestWait, std::chrono::steady_clock::now() - start);
        }
        log.push_back("run ended after game " + std::to_string(games));
        --depth;
    });
    loop.run();
    // Games 0 and 1 log notices 1 and 2, since the count is raised before the notice is posted.
    // The signal comes in game 2, so notice 3 is never answered and the run ends with a count of
    // 3. SIGTERM is signal 15.
    EXPECT_EQ(log, (std::vector<std::string>{"notice 1 answered", "notice 2 answered", "run ended after game 3",
                                             "action 15 at depth 0"}));
    EXPECT_LT(longestWait, 1s);
    auto rs = db().OpenRecordset("SELECT COUNT(*) FROM RunGames", dao::dbOpenSnapshot);
    // Two rows for each game, 3 x 2 = 6. An odd number would mean a game cut in half.
    EXPECT_EQ(rs->getValue(0).toLong(), 6) << "three games, each written whole";
}

// SIGUSR1 asks for the window again: it is done in the next pass, even in
// the middle of a write (it leaves the association alone), and nothing quits.
// Without an action it is ignored, and never ends the program.
TEST_F(AppLoopTransactionTest, SigusrOneRunsItsActionInTheNextPassAndQuitsNothing) {
    corvane::core::CAppLoop loop;
    int shown = 0;
    loop.installSignalHandlers();
    // The default effect of SIGUSR1 is to end the process, so the handlers have to be installed
    // before this line.
    ASSERT_EQ(::raise(SIGUSR1), 0);
    // Uses up the request while there is no action for it. Otherwise it would still be pending
    // below, and the count could no longer be put down to the second signal alone.
    loop.doEvents();
    loop.setShowAgainAction([&] {
        ++shown;
        // Checked inside the action itself, to show that it runs while the write is open and is
        // not put off until the commit.
        EXPECT_TRUE(corvane::core::associationWriteOpen());
    });
    {
        dao::Transaction write(db());
        ASSERT_EQ(::raise(SIGUSR1), 0);
        EXPECT_EQ(shown, 0) << "the handler only notes it";
        loop.doEvents();
        EXPECT_EQ(shown, 1);
        write.commit();
    }
    EXPECT_FALSE(loop.quitRequested());
    EXPECT_FALSE(corvane::core::process().quitting);
    // The counter was declared after the loop and is destroyed before it, so the action that
    // refers to it is removed first.
    loop.setShowAgainAction(nullptr);
}
