// The small helpers: the waits of the application loop, file and
// settings-store helpers, speech and the news notice, league caches.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/app_loop.h"
#include "core/exits.h"
#include "core/app_context.h"
#include "core/league_caches.h"
#include "core/lifecycle_hooks.h"
#include "core/tests/lifecycle_test_support.h"
#include "core/tests/scripted_user_test_support.h"
#include "core/speech_news.h"
#include "core/tests/test_association.h"
#include "core/win_api.h"
#include "core/write_scope.h"
#include "platform/base/error.h"
#include "platform/os/file_lock.h"
#include "platform/os/settings_store.h"

namespace {

namespace fs = std::filesystem;
using corvane::core::Date;
using corvane::test::TempFolder;

// Resets the globals on both sides of a test, so that a flag, setting or hook left by one test
// does not reach the next.
class CleanGlobals : public ::testing::Test {
protected:
    void SetUp() override { corvane::core::resetGlobals(); }
    void TearDown() override { corvane::core::resetGlobals(); }
};

void touch(const fs::path& p) {
    fs::create_directories(p.parent_path());
    // The stream is a temporary, closed at the end of the statement, so the one-byte file is
    // complete and free when the function returns.
    std::ofstream(p) << "x";
}

std::string readText(const fs::path& p) {
    // Binary mode keeps line ends as they are on disk, so the text can be compared byte for byte.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// ----------------------------------------------------------------- waits

using WindowHelpersTest = CleanGlobals;

TEST_F(WindowHelpersTest, WaitServicesTheQueueAtLeastOnceWithTheBusyFlagSet) {
    bool busyInside = false;
    int runs = 0;
    corvane::core::appLoop().post([&] {
        busyInside = corvane::core::uiState().uiBusy;
        ++runs;
    });
    // Even a wait of zero makes one pass over the queue. The job notes the flag from inside,
    // because it is down again once the wait returns.
    corvane::core::waitMilliseconds(0);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(busyInside);
    EXPECT_FALSE(corvane::core::uiState().uiBusy);

    const auto start = corvane::core::markTime();
    corvane::core::waitMilliseconds(20);
    // A wait may run over its time but not under it, so there is just a lower bound.
    EXPECT_GE(corvane::core::markTime() - start, 20u);

    // Quitting (SIGTERM during a live game's pauses): one pass, no longer.
    corvane::core::process().quitting = true;
    const auto quitting = corvane::core::markTime();
    corvane::core::waitMilliseconds(5000);
    // The limit lies far below the 5000 asked for and far above one pass, which tells the two
    // apart on a slow machine as well.
    EXPECT_LT(corvane::core::markTime() - quitting, 1000u);
    corvane::core::process().quitting = false;
}

TEST_F(WindowHelpersTest, UnattendedPumpsServeTheQueueWithoutWaitingAndAWaitStillWaits) {
    auto& G = corvane::core::simulation();
    G.unattendedAutoPlay = true;
    int runs = 0;
    corvane::core::appLoop().post([&] { ++runs; });
    // A thousand pumps that each paused a millisecond took a second.
    const auto start = corvane::core::markTime();
    for (int i = 0; i < 1000; ++i) corvane::core::pumpMessages();
    // The job ran once in a thousand pumps: it leaves the queue when it is served.
    EXPECT_EQ(runs, 1);
    EXPECT_LT(corvane::core::markTime() - start, 500u);
    const auto waited = corvane::core::markTime();
    corvane::core::waitMilliseconds(20);
    EXPECT_GE(corvane::core::markTime() - waited, 20u);
    G.unattendedAutoPlay = false;
}

// A step's busy text inside work that has its own leaves that one up; on
// its own it takes the busy message down at its end.
TEST_F(WindowHelpersTest, AStepsBusyTextEndsTheBusyMessageOnlyWhereItPutItUp) {
    auto& hooks = corvane::core::lifecycleHooks();
    std::vector<std::string> shown;
    // Both hooks write to the same list, so the order of showing and hiding is checked along with
    // the texts.
    hooks.showBusyMessage = [&](bool, const std::string& text, bool, bool) { shown.push_back(text); };
    hooks.hideBusyMessage = [&](bool) { shown.push_back("(hidden)"); };
    for (const bool busyBefore : {false, true}) {
        SCOPED_TRACE(busyBefore);
        shown.clear();
        // The flag is set before the step is made, because the step goes by the state it finds at
        // its start. It is turned round below to show that a later change has no effect.
        corvane::core::uiState().uiBusy = busyBefore;
        const corvane::core::StepBusyText step("Evaluating...");
        // What the busy message does meanwhile does not change what it was.
        corvane::core::uiState().uiBusy = !busyBefore;
        step.end();
        const std::vector<std::string> expected = busyBefore
                                                      ? std::vector<std::string>{"Evaluating..."}
                                                      : std::vector<std::string>{"Evaluating...", "(hidden)"};
        // Compared while the step is still in scope, so the hiding must come from end() and not
        // from its destruction.
        EXPECT_EQ(shown, expected);
    }
    // The hooks refer to the local list and would be left pointing at a dead object after the
    // test.
    hooks.showBusyMessage = nullptr;
    hooks.hideBusyMessage = nullptr;
}

// ------------------------------------------------------- file helpers

TEST(WinApiTest, CountFilesWithAndWithoutTrailingSeparator) {
    TempFolder dir;
    touch(dir.path() / "a.jpg");
    touch(dir.path() / "B.JPG");
    touch(dir.path() / "c.gif");
    fs::create_directories(dir.path() / "folder.jpg");
    const std::string folder = dir.path().string();
    // Three names fit the pattern when case is ignored, but the folder called folder.jpg is not
    // counted, which leaves a.jpg and B.JPG.
    EXPECT_EQ(corvane::core::countFiles(folder, "*.jpg"), 2);
    EXPECT_EQ(corvane::core::countFiles(folder + "/", "*.jpg"), 2);
    EXPECT_EQ(corvane::core::countFiles(folder + "\\", "*.jpg"), 2);
    EXPECT_EQ(corvane::core::countFiles(folder, "*.png"), 0);
    // A folder that does not exist counts as having no files; it is no error.
    EXPECT_EQ(corvane::core::countFiles(folder + "/missing", "*.jpg"), 0);
}

TEST(WinApiTest, FileExistsAndLocks) {
    TempFolder dir;
    const fs::path file = dir.path() / "photo.jpg";
    touch(file);
    EXPECT_TRUE(corvane::core::fileExists(file.string()));
    // A folder exists as well as a file does, and a pattern exists when at least one name fits it.
    EXPECT_TRUE(corvane::core::fileExists(dir.path().string()));
    EXPECT_TRUE(corvane::core::fileExists((dir.path() / "*.jpg").string()));
    EXPECT_FALSE(corvane::core::fileExists((dir.path() / "*.png").string()));
    EXPECT_FALSE(corvane::core::fileExists((dir.path() / "none.jpg").string()));

    // A missing file is reported as locked, so a caller cannot take "locked" as proof that the
    // file is there.
    EXPECT_TRUE(corvane::core::isFileLocked((dir.path() / "none.jpg").string()));
    EXPECT_FALSE(corvane::core::isFileLocked(file.string()));
    {
        // The lock lives as long as this variable. It is released at the end of the block, and the
        // check after it must find the file free again.
        auto held = corvane::os::FileLock::tryAcquire(file);
        ASSERT_TRUE(held);
        EXPECT_TRUE(corvane::core::isFileLocked(file.string()));
    }
    EXPECT_FALSE(corvane::core::isFileLocked(file.string()));
}

TEST(WinApiTest, RegistryValuesComeFromTheSettingsStore) {
    TempFolder dir;
    corvane::os::SettingsStore store(dir.path() / "settings.conf");
    store.set("Corvane", "Data", "Version", "8.0");

    // The path is split at the backslash into the first two names the store was given above. An
    // unknown name, an unknown first part and an empty path give an empty value and do not throw.
    const corvane::Variant v = corvane::core::getRegistryValue(store, "Corvane\\Data", "Version");
    ASSERT_TRUE(v.isText());
    EXPECT_EQ(v.toText(), "8.0");
    // A terminating null carried along in the text would make this 4.
    EXPECT_EQ(v.toText().size(), 3u);
    EXPECT_TRUE(corvane::core::getRegistryValue(store, "Corvane\\Data", "Missing").isEmpty());
    EXPECT_TRUE(corvane::core::getRegistryValue(store, "Other\\Data", "Version").isEmpty());
    EXPECT_TRUE(corvane::core::getRegistryValue(store, "", "Version").isEmpty());

    // One variable serves both reads: the failed one must leave the number 5, the good one
    // replaces it with a text.
    corvane::Variant kept = 5;
    const corvane::core::RegistryKey key{&store, "Corvane", "Data"};
    EXPECT_EQ(corvane::core::readRegistryValue(key, "Missing", kept), corvane::core::kStatusNotFound);
    EXPECT_EQ(kept.toLong(), 5) << "a failed read leaves the value";
    EXPECT_EQ(corvane::core::readRegistryValue(key, "Version", kept), corvane::core::kStatusOk);
    EXPECT_EQ(kept.toText(), "8.0");
}

TEST(WinApiTest, ExportDebugHtmlWritesThePageAndOpensIt) {
    corvane::core::resetGlobals();
    TempFolder home;
    // The page's path is built from the home folder, so the export writes into the temporary
    // folder.
    corvane::core::process().homeFolder = home.path().string();
    // Not passed on to the export, yet the notice shown further down arrives here, so it is kept
    // to the end of the test.
    auto common = std::make_shared<corvane::core::testing::ScriptedUser>();
    const fs::path page = home.path() / "html" / "debugexport.html";
    // The page already holds an "x"; the comparison below shows that the export replaces the old
    // text and does not add to it.
    touch(page);

    corvane::core::exportDebugHTML("<BODY>x</BODY>", "true");
    EXPECT_EQ(readText(page),
              "<HTML><head><STYLE>@import URL(\"fonts.css\");@import URL(\"corvane.css\");H1{font-size:150%};H2{font-size:120%};</style>"
              "<title>Corvane Debug Export File</title></head><BODY>x</BODY></HTML>\n");
    EXPECT_TRUE(common->shown().empty());

    // A page that cannot be deleted is reported and left alone.
    fs::remove(page);
    // A folder with something in it takes the page's place. Plain removal fails on it, much as it
    // would for a page in use.
    fs::create_directories(page / "inside");
    corvane::core::exportDebugHTML("<BODY>y</BODY>", "true");
    corvane::core::showNotices();
    ASSERT_EQ(common->shown().size(), 1u);
    EXPECT_EQ(common->shown()[0].prompt, "Unable to export to browser.  File: " + page.string() + " may be in use.");
    EXPECT_TRUE(fs::is_directory(page));
    // This test has no fixture to reset for it, and the home folder set above is deleted when the
    // test ends.
    corvane::core::resetGlobals();
}

// ------------------------------------------------- speech, news, texts

namespace {

// Keeps the texts in the order spoken, but the flags of the last call alone.
class FakeVoice : public corvane::core::ISpeechVoice {
public:
    void Speak(const std::string& text, int flags) override {
        spoken.push_back(text);
        lastFlags = flags;
    }
    std::vector<std::string> spoken;
    int lastFlags = 0;
};

class SpeechTest : public CleanGlobals {
protected:
    void SetUp() override {
        CleanGlobals::SetUp();
        voice_ = std::make_shared<FakeVoice>();
        // The factory hands out the same voice each time, so a test can look at it through voice_;
        // made_ counts how often one was asked for.
        previous_ = corvane::core::setSpeechVoiceFactory([this] {
            ++made_;
            return voice_;
        });
    }
    void TearDown() override {
        // The installed factory holds a pointer to this fixture and must not outlive it.
        corvane::core::setSpeechVoiceFactory(previous_);
        CleanGlobals::TearDown();
    }
    std::shared_ptr<FakeVoice> voice_;
    corvane::core::SpeechVoiceFactory previous_;
    int made_ = 0;
};

}  // namespace

TEST_F(SpeechTest, SpeaksTheTextBeforeItsRemarkAsynchronously) {
    corvane::core::settings().userOptions.speech = true;
    // The text is cut at the opening bracket, and the blank before it stays: the first entry ends
    // in "3 ". A text without a bracket is spoken whole.
    corvane::core::speak("Boston 5, New York 3 (10 innings)", false);
    corvane::core::speak("Final", false);
    EXPECT_EQ(voice_->spoken, (std::vector<std::string>{"Boston 5, New York 3 ", "Final"}));
    EXPECT_EQ(voice_->lastFlags, corvane::core::ISpeechVoice::kSpeakAsync);
    EXPECT_EQ(made_, 1) << "made once, kept";
}

TEST_F(SpeechTest, SilentWhenOffUnlessForcedWhileDeveloping) {
    auto& G = corvane::core::process();
    // Speech is off after the reset, and force alone does not change that: this text is not
    // spoken.
    corvane::core::speak("off", true);
    G.inIdeChecked = true;
    G.inIdeAnswer = true;
    // With both flags set, force decides: this text stays silent and the next one is spoken
    // although the option is still off.
    corvane::core::speak("not forced", false);
    corvane::core::speak("forced", true);
    EXPECT_EQ(voice_->spoken, std::vector<std::string>{"forced"});
}

TEST_F(SpeechTest, AVoiceThatCannotBeMadeSwitchesSpeechOffForGood) {
    corvane::core::settings().userOptions.speech = true;
    // Takes the place of the fixture's factory. The value returned here is ignored on purpose,
    // because the tear-down restores the one kept in previous_ by the set-up.
    corvane::core::setSpeechVoiceFactory([this]() -> std::shared_ptr<corvane::core::ISpeechVoice> {
        ++made_;
        throw corvane::Error(corvane::core::kCannotCreateObject, "no voice");
    });
    corvane::core::speak("one", false);
    corvane::core::speak("two", false);
    EXPECT_TRUE(corvane::core::uiState().speechFailed);
    // The second text made no new attempt; the failure is remembered in speechFailed.
    EXPECT_EQ(made_, 1);
}

namespace {

// Stands in for the news generator: it notes each date it is asked to publish, and the build
// switch decides whether an issue comes of it.
class FakeNews : public corvane::core::IKVSNGenerator {
public:
    Date publishIssue(Date& issueDate) override {
        published.push_back(issueDate);
        // As the generator does: building clears the special-report flag.
        if (build) special = false;
        // An empty date tells the caller that no issue was made.
        return build ? issueDate : Date{};
    }
    bool IssueBuilt() const override { return build; }
    Date latestIssueDate() override { return {2004, 4, 5}; }
    bool SpecialReport() const override { return special; }
    void setSpecialReport(bool on) override { special = on; }
    std::string SpecialReportTitle() const override { return title; }
    void setSpecialReportTitle(const std::string& t) override { title = t; }

    bool build = true;
    bool special = false;
    std::string title;
    std::vector<Date> published;
};

class NewsTest : public CleanGlobals {
protected:
    void SetUp() override {
        CleanGlobals::SetUp();
        news_ = std::make_shared<FakeNews>();
        common_ = std::make_shared<corvane::core::testing::ScriptedUser>();
        corvane::core::session().newsGenerator = news_;
        // With this option on, a new issue is offered. With it off, the issue is still built but
        // no question is asked, as the "option off" case below shows.
        corvane::core::settings().userOptions.stopKVSN = true;
        corvane::core::lifecycleHooks().showNewsPage = [this] { ++shown_; };
    }
    void TearDown() override {
        // The hook counts into this fixture, so it is taken out before the fixture goes.
        corvane::core::lifecycleHooks().showNewsPage = nullptr;
        CleanGlobals::TearDown();
    }
    std::shared_ptr<FakeNews> news_;
    std::shared_ptr<corvane::core::testing::ScriptedUser> common_;
    int shown_ = 0;
    Date day_{2004, 4, 5};
};

}  // namespace

TEST_F(NewsTest, OffersTheNewIssueAndShowsItOnYes) {
    common_->scriptAnswer(corvane::core::kConfirmYes);
    EXPECT_TRUE(corvane::core::checkNewsIssue(day_, *common_));
    ASSERT_EQ(common_->shown().size(), 1u);
    EXPECT_EQ(common_->shown()[0].prompt,
              "KVSN has been updated.  The Monday, April 5, 2004 issue is now online.  Would you like to view it now?");
    EXPECT_EQ(shown_, 1);
    EXPECT_EQ(news_->published, std::vector<Date>{day_});

    // The scripted Yes is used up. The result is still true, since it tells that an issue was made
    // and not that it was viewed.
    EXPECT_TRUE(corvane::core::checkNewsIssue(day_, *common_));  // the default answer is No
    EXPECT_EQ(shown_, 1);
}

// The day's issue is built inside the day's write, where nobody could
// answer: the question comes once the write has ended.
TEST_F(NewsTest, TheIssueOfADayInsideTheAssociationsWriteIsOfferedOnceItEnds) {
    TempFolder dir;
    auto& G = corvane::core::session();
    // A real database is needed here, because the offer is held back by its open transaction.
    G.assocDb = dao::createDatabase((dir.path() / "news.kva").string());
    std::vector<std::string> refused;
    // A question put inside the write would be collected in this list, which must stay empty to
    // the end.
    const auto previous =
        corvane::core::setWriteScopeViolationHandler([&](const std::string& what) { refused.push_back(what); });
    common_->scriptAnswer(corvane::core::kConfirmYes);
    G.assocDb->BeginTrans();
    // The result is there before the question has been asked, so it cannot depend on the answer.
    EXPECT_TRUE(corvane::core::checkNewsIssue(day_, *common_));
    EXPECT_TRUE(common_->shown().empty());
    EXPECT_EQ(shown_, 0);
    G.assocDb->CommitTrans();
    ASSERT_EQ(common_->shown().size(), 1u);
    EXPECT_TRUE(common_->shown()[0].question);
    EXPECT_EQ(shown_, 1);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(refused.empty()) << refused.front();
    // The handler refers to the local list, so the former one is put back before the list goes.
    corvane::core::setWriteScopeViolationHandler(previous);
    // The session would keep the database open past this test, while its file goes with the
    // temporary folder.
    G.assocDb.reset();
}

TEST_F(NewsTest, SpecialReportTextsAndTheirClearing) {
    news_->special = true;
    news_->title = "TRADE DEADLINE!";
    corvane::core::checkNewsIssue(day_, *common_);
    // Publishing cleared the flag, so it is set again, but the title is not. It was emptied after
    // the first offer, and the second one falls back on the general wording.
    news_->special = true;
    corvane::core::checkNewsIssue(day_, *common_);
    ASSERT_EQ(common_->shown().size(), 2u);
    EXPECT_EQ(common_->shown()[0].prompt, "TRADE DEADLINE! Would you like to view it now?");
    EXPECT_EQ(common_->shown()[1].prompt, "A KVSN Special Issue is avaialble. Would you like to view it now?");
    EXPECT_FALSE(news_->special);
    EXPECT_EQ(news_->title, "");
}

TEST_F(NewsTest, WhoIsAskedAndWhen) {
    struct Case {
        const char* name;
        bool build, stopKVSN, unattended, stopRequested;
        const char* commandLine;
        bool result;
        bool asked;
    };
    // Each row differs in one point from the situation in which the question is asked, and that
    // point alone is enough to prevent it.
    const Case cases[] = {
        {"no issue", false, true, false, false, "", false, false},
        {"option off", true, false, false, false, "", true, false},
        {"unattended", true, true, true, false, "", false, false},
        {"stop requested", true, true, false, true, "", true, false},
        {"fast switch", true, true, false, false, "/AUTO_8 /FAST", false, false},
    };
    for (const auto& c : cases) {
        news_->build = c.build;
        // Set anew for each row, because a row that publishes leaves the flag cleared.
        news_->special = true;
        news_->published.clear();
        corvane::core::settings().userOptions.stopKVSN = c.stopKVSN;
        corvane::core::simulation().unattendedAutoPlay = c.unattended;
        corvane::core::simulation().stopAutoPlay = c.stopRequested;
        corvane::core::process().commandLine = c.commandLine;
        // The list of shown questions grows over the whole test, so each row counts from where it
        // began.
        const std::size_t before = common_->shown().size();
        EXPECT_EQ(corvane::core::checkNewsIssue(day_, *common_), c.result) << c.name;
        EXPECT_EQ(common_->shown().size() - before, c.asked ? 1u : 0u) << c.name;
        // Fast simulation and unattended play publish nothing.
        const bool skipped = std::string(c.commandLine).find("/FAST") != std::string::npos || c.unattended;
        EXPECT_EQ(news_->published.empty(), skipped) << c.name;
        // In the "no issue" row the fake leaves the flag alone, so there checkNewsIssue itself has
        // to clear it.
        EXPECT_EQ(news_->special, skipped) << c.name << ": cleared unless nothing ran";
    }
}

TEST(TextsTest, DescribeTimeSpan) {
    // Days are counted below 14, weeks below 90, then months of 30 days. A half is added from the
    // fourth day past full weeks and the sixteenth past full months: 18 is 14 + 4 and gives 2 1/2
    // weeks, 105 is 90 + 15 and stays at 3 months, 106 gives 3 1/2.
    const std::pair<int, const char*> cases[] = {
        {-3, "now"},          {0, "now"},           {1, "in 1 day."},        {2, "in 2 days."},
        {13, "in 13 days."},  {14, "2 weeks."},     {17, "2 weeks."},        {18, "2 1/2 weeks."},
        {28, "4 weeks."},     {89, "12 1/2 weeks."}, {90, "3 months"},       {105, "3 months"},
        {106, "3 1/2 months"}, {359, "11 1/2 months"},
    };
    for (const auto& [days, text] : cases) EXPECT_EQ(corvane::core::describeTimeSpan(days), text) << days;
    // A single month is never reached (90 days are 3 months), so the
    // singular form has no case.
}

TEST(TextsTest, MinorLevelNamesAndLongDates) {
    EXPECT_EQ(corvane::core::minorLevelName(1), "AAA");
    // The sign matters: -2 has a name, while 2 has none and gives an empty text.
    EXPECT_EQ(corvane::core::minorLevelName(-2), "AA");
    EXPECT_EQ(corvane::core::minorLevelName(-3), "A");
    EXPECT_EQ(corvane::core::minorLevelName(0), "");
    EXPECT_EQ(corvane::core::minorLevelName(2), "");
    EXPECT_EQ(corvane::core::longDateText({2004, 4, 5}), "Monday, April 5, 2004");
    // 2000 is a leap year although it ends a century, because 400 divides it.
    EXPECT_EQ(corvane::core::longDateText({2000, 2, 29}), "Tuesday, February 29, 2000");
}

// ---------------------------------------------------------- league caches

using LeagueCachesTest = corvane::test::LifecycleTest;

TEST_F(LeagueCachesTest, FilledFromTheOpenAssociation) {
    ASSERT_TRUE(open());
    // Team 1 is moved before the caches are filled, so the 2 expected for it below can come only
    // from reading the table.
    db().Execute("UPDATE Team SET LeagueID = 2 WHERE TeamID = 1");
    corvane::core::cacheLeagueDH();
    corvane::core::cacheTeamLeagues();
    EXPECT_TRUE(corvane::core::cachedLeagueUsesDH(1));
    EXPECT_FALSE(corvane::core::cachedLeagueUsesDH(2));
    EXPECT_FALSE(corvane::core::cachedLeagueUsesDH(3));
    // A number that cannot be a league answers false instead of reading outside the cache.
    EXPECT_FALSE(corvane::core::cachedLeagueUsesDH(-1));
    EXPECT_EQ(corvane::core::cachedTeamLeague(1), 2);
    EXPECT_EQ(corvane::core::cachedTeamLeague(2), 1);
    EXPECT_EQ(corvane::core::cachedTeamLeague(4), 2);
    EXPECT_EQ(corvane::core::cachedTeamLeague(5), 0);
}

TEST(OverrideTest, SetForAllFortyTeams) {
    corvane::core::resetGlobals();
    corvane::core::setAllTeamFlags(true);
    EXPECT_TRUE(corvane::core::computerControlOverride(1));
    EXPECT_TRUE(corvane::core::computerControlOverride(40));
    // The teams run from 1 to 40. The numbers just outside answer false even while all flags are
    // set.
    EXPECT_FALSE(corvane::core::computerControlOverride(0));
    EXPECT_FALSE(corvane::core::computerControlOverride(41));
    corvane::core::setAllTeamFlags(false);
    EXPECT_FALSE(corvane::core::computerControlOverride(17));
    // Without a fixture the test has to leave clean globals itself.
    corvane::core::resetGlobals();
}

// The debug panel's switch: no issue is built, none offered.
TEST_F(NewsTest, SkippedIssuesAreNeitherPublishedNorOffered) {
    corvane::core::process().skipNewsIssues = true;
    // A Yes stands ready, so a question asked by mistake would be answered and show up in the list
    // checked below.
    common_->scriptAnswer(corvane::core::kConfirmYes);
    EXPECT_FALSE(corvane::core::checkNewsIssue(day_, *common_));
    EXPECT_TRUE(news_->published.empty());
    EXPECT_TRUE(common_->shown().empty());
}
