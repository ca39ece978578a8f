// The small helpers: hot keys, window and display helpers, file and
// settings-store helpers, speech and the news notice, league caches, the
// graphics start-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/answers_through.h"
#include "core/app_loop.h"
#include "core/forms.h"
#include "core/globals.h"
#include "core/graphics.h"
#include "core/hot_keys.h"
#include "core/league_caches.h"
#include "core/lifecycle_hooks.h"
#include "core/lifecycle_test_support.h"
#include "core/message_service.h"
#include "core/screen_info.h"
#include "core/speech_news.h"
#include "core/test_association.h"
#include "core/win_api.h"
#include "core/window_helpers.h"
#include "core/write_scope.h"
#include "platform/base/error.h"
#include "platform/os/file_lock.h"
#include "platform/os/settings_store.h"

namespace {

namespace fs = std::filesystem;
using corvane::core::Date;
using corvane::test::TempFolder;

class CleanGlobals : public ::testing::Test {
protected:
    void SetUp() override { modGlobals::resetGlobals(); }
    void TearDown() override { modGlobals::resetGlobals(); }
};

void touch(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
}

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// -------------------------------------------------------------- hot keys

using HotKeysTest = CleanGlobals;

TEST_F(HotKeysTest, EachKeyHasItsFlagAndMinusOneCoversAll) {
    constexpr int kK = 75, kM = 77, kF9 = 120, kQ = 81, kPageUp = 33;
    modGlobals::setHotKeyDisabled(kK, true);
    EXPECT_TRUE(modGlobals::isHotKeyDisabled(kK));
    for (int other : {kM, 65, 71, 82, 76, 84, 72, kF9, 121, 107, 122, 123, 88}) {
        EXPECT_FALSE(modGlobals::isHotKeyDisabled(other)) << other;
    }

    modGlobals::setHotKeyDisabled(modGlobals::kAllHotKeys, true);
    for (int key : {kK, kM, kQ, kPageUp, 0}) EXPECT_TRUE(modGlobals::isHotKeyDisabled(key)) << key;
    modGlobals::setHotKeyDisabled(modGlobals::kAllHotKeys, false);
    EXPECT_TRUE(modGlobals::isHotKeyDisabled(kK)) << "each key keeps its own flag";
    EXPECT_FALSE(modGlobals::isHotKeyDisabled(kM));

    // A key not in the table changes nothing and reads as enabled.
    modGlobals::setHotKeyDisabled(kQ, true);
    EXPECT_FALSE(modGlobals::isHotKeyDisabled(kQ));
}

TEST_F(HotKeysTest, PageUpIsAKeyOnlyWhileDeveloping) {
    constexpr int kPageUp = 33;
    auto& G = modGlobals::g();
    G.inIdeChecked = true;
    G.inIdeAnswer = false;
    modGlobals::setHotKeyDisabled(kPageUp, true);
    EXPECT_FALSE(modGlobals::isHotKeyDisabled(kPageUp));
    EXPECT_FALSE(G.hotKeyDisabled[16]);

    G.inIdeAnswer = true;
    modGlobals::setHotKeyDisabled(kPageUp, true);
    EXPECT_TRUE(modGlobals::isHotKeyDisabled(kPageUp));
}

TEST_F(HotKeysTest, LineupEditorFlags) {
    EXPECT_FALSE(modGlobals::isLineupEditorOpen());
    modGlobals::setLineupEditorOpen(true);
    EXPECT_TRUE(modGlobals::isLineupEditorOpen());
    modGlobals::setLineupEditorMark(true);
    EXPECT_TRUE(modGlobals::g().lineupEditorMark);
}

// ----------------------------------------------------- window helpers

namespace {

// A form that records what is done to its frame.
class FakeForm : public corvane::core::IForm {
public:
    explicit FakeForm(std::string tag = {}, std::vector<std::string>* unloads = nullptr)
        : tag_(std::move(tag)), unloads_(unloads) {}
    std::string Tag() const override { return tag_; }
    void Unload() override {
        if (unloads_) unloads_->push_back(tag_);
    }
    bool ControlBox() const override { return controlBox; }
    bool MaxButton() const override { return maxButton; }
    bool MinButton() const override { return minButton; }
    void frameChanged() override { ++restyles; }
    void ZOrder(int position) override { zOrders.push_back(position); }
    void setSize(int w, int h) {
        width_ = w;
        height_ = h;
    }

    bool controlBox = true, maxButton = false, minButton = true;
    int restyles = 0;
    std::vector<int> zOrders;

private:
    std::string tag_;
    std::vector<std::string>* unloads_;
};

class FakeScreen : public corvane::core::CScreenInfo {
public:
    FakeScreen(int height, bool windowed) : height_(height), windowed_(windowed) {}
    bool ensureDisplayMode() override { return true; }
    int ScreenHeight() const override { return height_; }
    int ColorDepth() const override { return 16; }
    bool WindowedMode() const override { return windowed_; }

private:
    int height_;
    bool windowed_;
};

}  // namespace

using WindowHelpersTest = CleanGlobals;

TEST_F(WindowHelpersTest, SetOnScreen) {
    FakeForm form;
    modGlobals::setOnScreen(form, false);
    EXPECT_EQ(form.TopTwips(), modGlobals::kOffScreenTop);
    EXPECT_TRUE(form.zOrders.empty());
    modGlobals::setOnScreen(form, true);
    EXPECT_EQ(form.TopTwips(), 0);
    EXPECT_EQ(form.zOrders, std::vector<int>{0});
}

TEST_F(WindowHelpersTest, SmallScreenStyleCases) {
    namespace ws = corvane::core::windowStyle;
    struct Case {
        const char* name;
        int height;
        bool windowed;
        bool force1024;
        bool restyled;
    };
    const Case cases[] = {
        {"768 high", 768, false, false, true},
        {"1024 high", 1024, false, false, false},
        {"1024 high, force1024", 1024, false, true, true},
        {"windowed", 768, true, false, false},
    };
    for (const auto& c : cases) {
        modGlobals::resetGlobals();
        auto& G = modGlobals::g();
        G.screenInfo = std::make_shared<FakeScreen>(c.height, c.windowed);
        G.userOptions.force1024 = c.force1024;
        FakeForm form;
        modGlobals::applySmallScreenFormStyle(form, true, false);
        EXPECT_EQ(form.restyles, c.restyled ? 1 : 0) << c.name;
        EXPECT_EQ(G.lastStyleApplied, c.restyled) << c.name;
        if (c.restyled) {
            EXPECT_EQ(form.Caption(), "Corvane") << c.name;
            EXPECT_EQ(form.windowStyleBits(), ws::WS_SYSMENU | ws::WS_MINIMIZEBOX | ws::WS_CAPTION) << c.name;
        }
    }
}

TEST_F(WindowHelpersTest, SmallScreenStyleIsAppliedOnceUnlessForcedOrChanged) {
    namespace ws = corvane::core::windowStyle;
    auto& G = modGlobals::g();
    G.screenInfo = std::make_shared<FakeScreen>(768, false);
    FakeForm form;
    form.setWindowStyleBits(ws::WS_CAPTION | ws::WS_SYSMENU | 0x1);
    modGlobals::applySmallScreenFormStyle(form, false, false);
    EXPECT_EQ(form.windowStyleBits(), 0x1) << "the frame bits go, the others stay";
    modGlobals::applySmallScreenFormStyle(form, false, false);
    EXPECT_EQ(form.restyles, 1);
    modGlobals::applySmallScreenFormStyle(form, false, true);
    EXPECT_EQ(form.restyles, 2);
    modGlobals::applySmallScreenFormStyle(form, true, false);
    EXPECT_EQ(form.restyles, 3);
    EXPECT_TRUE(G.lastStyleCaptioned);
}

TEST_F(WindowHelpersTest, WaitServicesTheQueueAtLeastOnceWithTheBusyFlagSet) {
    bool busyInside = false;
    int runs = 0;
    corvane::core::appLoop().post([&] {
        busyInside = modGlobals::g().uiBusy;
        ++runs;
    });
    modGlobals::waitMilliseconds(0);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(busyInside);
    EXPECT_FALSE(modGlobals::g().uiBusy);

    const auto start = modGlobals::markTime();
    modGlobals::waitMilliseconds(20);
    EXPECT_GE(modGlobals::markTime() - start, 20u);

    // Quitting (SIGTERM during a live game's pauses): one pass, no longer.
    modGlobals::g().quitting = true;
    const auto quitting = modGlobals::markTime();
    modGlobals::waitMilliseconds(5000);
    EXPECT_LT(modGlobals::markTime() - quitting, 1000u);
    modGlobals::g().quitting = false;
}

TEST_F(WindowHelpersTest, UnattendedPumpsServeTheQueueWithoutWaitingAndAWaitStillWaits) {
    auto& G = modGlobals::g();
    G.unattendedAutoPlay = true;
    int runs = 0;
    corvane::core::appLoop().post([&] { ++runs; });
    // A thousand pumps that each paused a millisecond took a second.
    const auto start = modGlobals::markTime();
    for (int i = 0; i < 1000; ++i) modGlobals::pumpMessages();
    EXPECT_EQ(runs, 1);
    EXPECT_LT(modGlobals::markTime() - start, 500u);
    const auto waited = modGlobals::markTime();
    modGlobals::waitMilliseconds(20);
    EXPECT_GE(modGlobals::markTime() - waited, 20u);
    G.unattendedAutoPlay = false;
}

TEST_F(WindowHelpersTest, UpdateLockRules) {
    auto& G = modGlobals::g();
    modGlobals::unlockWindowUpdates(false);
    EXPECT_FALSE(G.updateLockHeld);
    modGlobals::lockWindowUpdates(false);
    EXPECT_TRUE(G.updateLockHeld);
    modGlobals::unlockWindowUpdates(false);
    modGlobals::unlockWindowUpdates(false);
    EXPECT_FALSE(G.updateLockHeld);

    G.unattendedAutoPlay = true;
    modGlobals::lockWindowUpdates(false);
    EXPECT_FALSE(G.updateLockHeld) << "no lock during unattended play";
    modGlobals::lockWindowUpdates(true);
    EXPECT_TRUE(G.updateLockHeld);
    modGlobals::unlockWindowUpdates(false);
    EXPECT_TRUE(G.updateLockHeld) << "a forced lock needs a forced unlock";
    modGlobals::unlockWindowUpdates(true);
    EXPECT_FALSE(G.updateLockHeld);

    G.unattendedAutoPlay = false;
    G.galleryWindowOpen = true;
    modGlobals::lockWindowUpdates(false);
    EXPECT_FALSE(G.updateLockHeld);
}

TEST_F(WindowHelpersTest, FadeLevels) {
    using V = std::vector<std::int32_t>;
    EXPECT_EQ(modGlobals::fadeLevels(true, false, 200), V{255});
    EXPECT_EQ(modGlobals::fadeLevels(true, true, 200), V{255});
    EXPECT_EQ(modGlobals::fadeLevels(false, true, 110), (V{110, 90, 70, 50}));
    EXPECT_EQ(modGlobals::fadeLevels(false, true, 40), V{});
    EXPECT_EQ(modGlobals::fadeLevels(false, false, 60), (V{0, 20, 40, 60, 255}));
    EXPECT_EQ(modGlobals::fadeLevels(false, false, 50), (V{0, 20, 40, 255}));
}

TEST_F(WindowHelpersTest, UnloadAllFormsKeepsTheMainWindowAndTaggedForms) {
    std::vector<std::string> unloads;
    auto build = [&] {
        modGlobals::openForms().clear();
        for (const char* tag : {"main", "a", modGlobals::kAlwaysOpenTag, "b"}) {
            modGlobals::loadForm(std::make_shared<FakeForm>(tag, &unloads));
        }
    };
    build();
    modGlobals::unloadAllForms(false);
    EXPECT_EQ(unloads, (std::vector<std::string>{"b", "a"}));
    ASSERT_EQ(modGlobals::openForms().size(), 2u);
    EXPECT_EQ(modGlobals::openForms()[0]->Tag(), "main");
    EXPECT_EQ(modGlobals::openForms()[1]->Tag(), modGlobals::kAlwaysOpenTag);

    unloads.clear();
    build();
    modGlobals::unloadAllForms(true);
    EXPECT_EQ(unloads, (std::vector<std::string>{"b", modGlobals::kAlwaysOpenTag, "a"}));
    ASSERT_EQ(modGlobals::openForms().size(), 1u);
    EXPECT_EQ(modGlobals::openForms()[0]->Tag(), "main");
}

TEST_F(WindowHelpersTest, CenterForm) {
    FakeForm form;
    form.setSize(9000, 6000);
    modGlobals::centerForm(form, 15360, 11520);
    EXPECT_EQ(form.Left(), 3180);
    EXPECT_EQ(form.TopTwips(), 2585);
    form.Move(0, 0);
    modGlobals::centerForm(form);  // the stage is that screen
    EXPECT_EQ(form.Left(), 3180);
    EXPECT_EQ(form.TopTwips(), 2585);
}

// ------------------------------------------------------- file helpers

TEST(WinApiTest, CountFilesWithAndWithoutTrailingSeparator) {
    TempFolder dir;
    touch(dir.path() / "a.jpg");
    touch(dir.path() / "B.JPG");
    touch(dir.path() / "c.gif");
    fs::create_directories(dir.path() / "folder.jpg");
    const std::string folder = dir.path().string();
    EXPECT_EQ(modWinAPI::countFiles(folder, "*.jpg"), 2);
    EXPECT_EQ(modWinAPI::countFiles(folder + "/", "*.jpg"), 2);
    EXPECT_EQ(modWinAPI::countFiles(folder + "\\", "*.jpg"), 2);
    EXPECT_EQ(modWinAPI::countFiles(folder, "*.png"), 0);
    EXPECT_EQ(modWinAPI::countFiles(folder + "/missing", "*.jpg"), 0);
}

TEST(WinApiTest, FileExistsAndLocks) {
    TempFolder dir;
    const fs::path file = dir.path() / "photo.jpg";
    touch(file);
    EXPECT_TRUE(modWinAPI::fileExists(file.string()));
    EXPECT_TRUE(modWinAPI::fileExists(dir.path().string()));
    EXPECT_TRUE(modWinAPI::fileExists((dir.path() / "*.jpg").string()));
    EXPECT_FALSE(modWinAPI::fileExists((dir.path() / "*.png").string()));
    EXPECT_FALSE(modWinAPI::fileExists((dir.path() / "none.jpg").string()));

    EXPECT_TRUE(modWinAPI::isFileLocked((dir.path() / "none.jpg").string()));
    EXPECT_FALSE(modWinAPI::isFileLocked(file.string()));
    {
        auto held = corvane::os::FileLock::tryAcquire(file);
        ASSERT_TRUE(held);
        EXPECT_TRUE(modWinAPI::isFileLocked(file.string()));
    }
    EXPECT_FALSE(modWinAPI::isFileLocked(file.string()));
}

TEST(WinApiTest, RegistryValuesComeFromTheSettingsStore) {
    TempFolder dir;
    corvane::os::SettingsStore store(dir.path() / "settings.conf");
    store.set("Corvane", "Data", "Version", "8.0");

    const corvane::Variant v = modWinAPI::getRegistryValue(store, "Corvane\\Data", "Version");
    ASSERT_TRUE(v.isText());
    EXPECT_EQ(v.toText(), "8.0");
    EXPECT_EQ(v.toText().size(), 3u);
    EXPECT_TRUE(modWinAPI::getRegistryValue(store, "Corvane\\Data", "Missing").isEmpty());
    EXPECT_TRUE(modWinAPI::getRegistryValue(store, "Other\\Data", "Version").isEmpty());
    EXPECT_TRUE(modWinAPI::getRegistryValue(store, "", "Version").isEmpty());

    corvane::Variant kept = 5;
    const modWinAPI::RegistryKey key{&store, "Corvane", "Data"};
    EXPECT_EQ(modWinAPI::readRegistryValue(key, "Missing", kept), modWinAPI::kStatusNotFound);
    EXPECT_EQ(kept.toLong(), 5) << "a failed read leaves the value";
    EXPECT_EQ(modWinAPI::readRegistryValue(key, "Version", kept), modWinAPI::kStatusOk);
    EXPECT_EQ(kept.toText(), "8.0");
}

TEST(WinApiTest, ExportDebugHtmlWritesThePageAndOpensIt) {
    modGlobals::resetGlobals();
    TempFolder home;
    modGlobals::g().homeFolder = home.path().string();
    auto common = std::make_shared<corvane::core::CHeadlessCommon>();
    modGlobals::g().messageService = common;
    const fs::path page = home.path() / "html" / "debugexport.html";
    touch(page);

    modGlobals::exportDebugHTML("<BODY>x</BODY>", "true");
    EXPECT_EQ(readText(page),
              "<HTML><head><STYLE>@import URL(\"fonts.css\");@import URL(\"corvane.css\");H1{font-size:150%};H2{font-size:120%};</style>"
              "<title>Corvane Debug Export File</title></head><BODY>x</BODY></HTML>\n");
    EXPECT_TRUE(common->shown().empty());

    // A page that cannot be deleted is reported and left alone.
    fs::remove(page);
    fs::create_directories(page / "inside");
    modGlobals::exportDebugHTML("<BODY>y</BODY>", "true");
    corvane::core::showNotices();
    ASSERT_EQ(common->shown().size(), 1u);
    EXPECT_EQ(common->shown()[0].prompt, "Unable to export to browser.  File: " + page.string() + " may be in use.");
    EXPECT_TRUE(fs::is_directory(page));
    modGlobals::resetGlobals();
}

// ------------------------------------------------- speech, news, texts

namespace {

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
        previous_ = corvane::core::setSpeechVoiceFactory([this] {
            ++made_;
            return voice_;
        });
    }
    void TearDown() override {
        corvane::core::setSpeechVoiceFactory(previous_);
        CleanGlobals::TearDown();
    }
    std::shared_ptr<FakeVoice> voice_;
    corvane::core::SpeechVoiceFactory previous_;
    int made_ = 0;
};

}  // namespace

TEST_F(SpeechTest, SpeaksTheTextBeforeItsRemarkAsynchronously) {
    modGlobals::g().userOptions.speech = true;
    modGlobals::speak("Boston 5, New York 3 (10 innings)", false);
    modGlobals::speak("Final", false);
    EXPECT_EQ(voice_->spoken, (std::vector<std::string>{"Boston 5, New York 3 ", "Final"}));
    EXPECT_EQ(voice_->lastFlags, corvane::core::ISpeechVoice::kSpeakAsync);
    EXPECT_EQ(made_, 1) << "made once, kept";
}

TEST_F(SpeechTest, SilentWhenOffUnlessForcedWhileDeveloping) {
    auto& G = modGlobals::g();
    modGlobals::speak("off", true);
    G.inIdeChecked = true;
    G.inIdeAnswer = true;
    modGlobals::speak("not forced", false);
    modGlobals::speak("forced", true);
    EXPECT_EQ(voice_->spoken, std::vector<std::string>{"forced"});
}

TEST_F(SpeechTest, AVoiceThatCannotBeMadeSwitchesSpeechOffForGood) {
    modGlobals::g().userOptions.speech = true;
    corvane::core::setSpeechVoiceFactory([this]() -> std::shared_ptr<corvane::core::ISpeechVoice> {
        ++made_;
        throw corvane::Error(corvane::core::kCannotCreateObject, "no voice");
    });
    modGlobals::speak("one", false);
    modGlobals::speak("two", false);
    EXPECT_TRUE(modGlobals::g().speechFailed);
    EXPECT_EQ(made_, 1);
}

namespace {

class FakeNews : public corvane::core::IKVSNGenerator {
public:
    Date publishIssue(Date& issueDate) override {
        published.push_back(issueDate);
        // As the generator does: building clears the special-report flag.
        if (build) special = false;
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
        common_ = std::make_shared<corvane::core::CHeadlessCommon>();
        auto& G = modGlobals::g();
        G.newsGenerator = news_;
        G.messageService = common_;
        G.userOptions.stopKVSN = true;
        modGlobals::lifecycleHooks().showNewsPage = [this] { ++shown_; };
    }
    void TearDown() override {
        modGlobals::lifecycleHooks().showNewsPage = nullptr;
        CleanGlobals::TearDown();
    }
    std::shared_ptr<FakeNews> news_;
    std::shared_ptr<corvane::core::CHeadlessCommon> common_;
    // The user, through the message service.
    corvane::core::AnswersThrough owner_{modGlobals::common()};
    int shown_ = 0;
    Date day_{2004, 4, 5};
};

}  // namespace

TEST_F(NewsTest, OffersTheNewIssueAndShowsItOnYes) {
    common_->scriptAnswer(corvane::core::kConfirmYes);
    EXPECT_TRUE(modGlobals::checkNewsIssue(day_, owner_));
    ASSERT_EQ(common_->shown().size(), 1u);
    EXPECT_EQ(common_->shown()[0].prompt,
              "KVSN has been updated.  The Monday, April 5, 2004 issue is now online.  Would you like to view it now?");
    EXPECT_EQ(shown_, 1);
    EXPECT_EQ(news_->published, std::vector<Date>{day_});

    EXPECT_TRUE(modGlobals::checkNewsIssue(day_, owner_));  // the default answer is No
    EXPECT_EQ(shown_, 1);
}

// The day's issue is built inside the day's write, where nobody could
// answer: the question comes once the write has ended.
TEST_F(NewsTest, TheIssueOfADayInsideTheAssociationsWriteIsOfferedOnceItEnds) {
    TempFolder dir;
    auto& G = modGlobals::g();
    G.assocDb = dao::createDatabase((dir.path() / "news.kva").string());
    std::vector<std::string> refused;
    const auto previous =
        corvane::core::setWriteScopeViolationHandler([&](const std::string& what) { refused.push_back(what); });
    common_->scriptAnswer(corvane::core::kConfirmYes);
    G.assocDb->BeginTrans();
    EXPECT_TRUE(modGlobals::checkNewsIssue(day_, owner_));
    EXPECT_TRUE(common_->shown().empty());
    EXPECT_EQ(shown_, 0);
    G.assocDb->CommitTrans();
    ASSERT_EQ(common_->shown().size(), 1u);
    EXPECT_TRUE(common_->shown()[0].question);
    EXPECT_EQ(shown_, 1);
    EXPECT_TRUE(refused.empty()) << refused.front();
    corvane::core::setWriteScopeViolationHandler(previous);
    G.assocDb.reset();
}

TEST_F(NewsTest, SpecialReportTextsAndTheirClearing) {
    news_->special = true;
    news_->title = "TRADE DEADLINE!";
    modGlobals::checkNewsIssue(day_, owner_);
    news_->special = true;
    modGlobals::checkNewsIssue(day_, owner_);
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
    const Case cases[] = {
        {"no issue", false, true, false, false, "", false, false},
        {"option off", true, false, false, false, "", true, false},
        {"unattended", true, true, true, false, "", false, false},
        {"stop requested", true, true, false, true, "", true, false},
        {"fast switch", true, true, false, false, "/AUTO_8 /FAST", false, false},
    };
    for (const auto& c : cases) {
        auto& G = modGlobals::g();
        news_->build = c.build;
        news_->special = true;
        news_->published.clear();
        G.userOptions.stopKVSN = c.stopKVSN;
        G.unattendedAutoPlay = c.unattended;
        G.stopAutoPlay = c.stopRequested;
        G.commandLine = c.commandLine;
        const std::size_t before = common_->shown().size();
        EXPECT_EQ(modGlobals::checkNewsIssue(day_, owner_), c.result) << c.name;
        EXPECT_EQ(common_->shown().size() - before, c.asked ? 1u : 0u) << c.name;
        // Fast simulation and unattended play publish nothing.
        const bool skipped = std::string(c.commandLine).find("/FAST") != std::string::npos || c.unattended;
        EXPECT_EQ(news_->published.empty(), skipped) << c.name;
        EXPECT_EQ(news_->special, skipped) << c.name << ": cleared unless nothing ran";
    }
}

TEST(TextsTest, DescribeTimeSpan) {
    const std::pair<int, const char*> cases[] = {
        {-3, "now"},          {0, "now"},           {1, "in 1 day."},        {2, "in 2 days."},
        {13, "in 13 days."},  {14, "2 weeks."},     {17, "2 weeks."},        {18, "2 1/2 weeks."},
        {28, "4 weeks."},     {89, "12 1/2 weeks."}, {90, "3 months"},       {105, "3 months"},
        {106, "3 1/2 months"}, {359, "11 1/2 months"},
    };
    for (const auto& [days, text] : cases) EXPECT_EQ(modGlobals::describeTimeSpan(days), text) << days;
    // A single month is never reached (90 days are 3 months), so the
    // singular form has no case.
}

TEST(TextsTest, MinorLevelNamesAndLongDates) {
    EXPECT_EQ(modGlobals::minorLevelName(1), "AAA");
    EXPECT_EQ(modGlobals::minorLevelName(-2), "AA");
    EXPECT_EQ(modGlobals::minorLevelName(-3), "A");
    EXPECT_EQ(modGlobals::minorLevelName(0), "");
    EXPECT_EQ(modGlobals::minorLevelName(2), "");
    EXPECT_EQ(modGlobals::longDateText({2004, 4, 5}), "Monday, April 5, 2004");
    EXPECT_EQ(modGlobals::longDateText({2000, 2, 29}), "Tuesday, February 29, 2000");
}

// ---------------------------------------------------------- league caches

using LeagueCachesTest = corvane::test::LifecycleTest;

TEST_F(LeagueCachesTest, FilledFromTheOpenAssociation) {
    ASSERT_TRUE(open());
    db().Execute("UPDATE Team SET LeagueID = 2 WHERE TeamID = 1");
    modGlobals::cacheLeagueDH();
    modGlobals::cacheTeamLeagues();
    EXPECT_TRUE(modGlobals::cachedLeagueUsesDH(1));
    EXPECT_FALSE(modGlobals::cachedLeagueUsesDH(2));
    EXPECT_FALSE(modGlobals::cachedLeagueUsesDH(3));
    EXPECT_FALSE(modGlobals::cachedLeagueUsesDH(-1));
    EXPECT_EQ(modGlobals::cachedTeamLeague(1), 2);
    EXPECT_EQ(modGlobals::cachedTeamLeague(2), 1);
    EXPECT_EQ(modGlobals::cachedTeamLeague(4), 2);
    EXPECT_EQ(modGlobals::cachedTeamLeague(5), 0);
}

TEST(OverrideTest, SetForAllFortyTeams) {
    modGlobals::resetGlobals();
    modGlobals::setAllTeamFlags(true);
    EXPECT_TRUE(modGlobals::computerControlOverride(1));
    EXPECT_TRUE(modGlobals::computerControlOverride(40));
    EXPECT_FALSE(modGlobals::computerControlOverride(0));
    EXPECT_FALSE(modGlobals::computerControlOverride(41));
    modGlobals::setAllTeamFlags(false);
    EXPECT_FALSE(modGlobals::computerControlOverride(17));
    modGlobals::resetGlobals();
}

// -------------------------------------------------------------- graphics

namespace {

class FakeRenderBox : public corvane::core::IRenderBox {
public:
    void Move(std::int32_t l, std::int32_t t, std::int32_t w, std::int32_t h) override {
        log.push_back("move " + std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(w) + "," +
                      std::to_string(h));
    }
    void setVisible(bool v) override { log.push_back(v ? "show" : "hide"); }
    void ZOrder(int p) override { log.push_back("z" + std::to_string(p)); }
    std::int64_t hWnd() const override { return 77; }
    std::vector<std::string> log;
};

class FakeEngine : public corvane::core::IGraphicsEngine {
public:
    void setMediaFolder(const std::string& f) override { folder = f; }
    void initialise() override {
        if (failInit) throw corvane::Error(corvane::err::kFileNotFound, "device lost");
    }
    void setDisplaySettings(const corvane::core::GraphicsDisplaySettings& s) override { settings = s; }
    bool start() override { return starts; }
    bool loadTexture(int id, const std::string& file) override {
        textures.push_back(std::to_string(id) + ":" + file);
        return !(id == corvane::core::kSplashTexture && splashMissing);
    }
    void applyStartSettings() override { ++startSettings; }
    void setRendererSetting(int v) override { renderer = v; }
    bool isKeyDown(int key) override { return key == corvane::core::kEscapeKey && frames >= escapeAfter; }
    void clear() override {}
    double frameElapsedMs() override { return 400; }
    void drawTexture(int, std::int32_t, std::int32_t, std::int32_t w, std::int32_t h, double opacity,
                     std::uint32_t tint) override {
        opacities.push_back(opacity);
        size = std::to_string(w) + "x" + std::to_string(h);
        lastTint = tint;
    }
    void present() override {
        ++frames;
        splashFlagSeen = modGlobals::g().splashShowing;
    }

    bool failInit = false, starts = true, splashMissing = false, splashFlagSeen = false;
    int escapeAfter = 1000, frames = 0, startSettings = 0, renderer = 0;
    std::string folder, size;
    std::uint32_t lastTint = 0;
    corvane::core::GraphicsDisplaySettings settings{};
    std::vector<std::string> textures;
    std::vector<double> opacities;
};

class GraphicsTest : public CleanGlobals {
protected:
    void SetUp() override {
        CleanGlobals::SetUp();
        auto& G = modGlobals::g();
        G.programFolder = "/opt/corvane";
        G.mainWindowHandle = 1;
        G.screenInfo = std::make_shared<FakeScreen>(768, true);
        common_ = std::make_shared<corvane::core::CHeadlessCommon>();
        G.messageService = common_;
        engine_ = std::make_shared<FakeEngine>();
        box_ = std::make_shared<FakeRenderBox>();
        auto& host = corvane::core::graphicsHost();
        host.createEngine = [this] { return engine_; };
        host.renderBox = box_;
        host.loadSounds = [this] { ++soundLoads_; };
    }
    void TearDown() override {
        corvane::core::graphicsHost() = {};
        CleanGlobals::TearDown();
    }
    std::shared_ptr<FakeEngine> engine_;
    std::shared_ptr<FakeRenderBox> box_;
    std::shared_ptr<corvane::core::CHeadlessCommon> common_;
    int soundLoads_ = 0;
};

}  // namespace

TEST_F(GraphicsTest, AStartedEngineGetsItsSurfaceSoundsTexturesAndTheSplash) {
    modGlobals::initDirectXGraphics();
    const auto& G = modGlobals::g();
    EXPECT_TRUE(G.graphicsReady);
    EXPECT_FALSE(G.updateLockHeld);
    EXPECT_FALSE(G.splashShowing);
    EXPECT_EQ(engine_->folder, "/opt/corvane/html/images");
    EXPECT_EQ(engine_->settings, (corvane::core::GraphicsDisplaySettings{16, 80, 1, 0, 0, 2, 0, 1024, 768, 0, 0, 1,
                                                                         1, 77, 0}));
    EXPECT_EQ(box_->log, (std::vector<std::string>{"move 0,0,1024,768", "show", "z0"}));
    EXPECT_EQ(soundLoads_, 1);
    EXPECT_EQ(engine_->startSettings, 1);
    EXPECT_EQ(engine_->textures, (std::vector<std::string>{"2:dxgres1.png", "1:kvtexture2.png"}));
    EXPECT_EQ(engine_->renderer, corvane::core::kSplashRendererSetting);
    // 400 ms a frame at 0.2 per ms: 80, 160, 240, then capped at 255.
    EXPECT_EQ(engine_->opacities, (std::vector<double>{80, 160, 240, 255}));
    EXPECT_EQ(engine_->size, "1024x768");
    EXPECT_EQ(engine_->lastTint, corvane::core::kWhite);
    EXPECT_TRUE(engine_->splashFlagSeen);
    EXPECT_TRUE(common_->shown().empty());
}

TEST_F(GraphicsTest, AnEngineThatRefusesToStartLeavesTheBoxBehindQuietly) {
    engine_->starts = false;
    modGlobals::initDirectXGraphics();
    EXPECT_FALSE(modGlobals::g().graphicsReady);
    EXPECT_FALSE(modGlobals::g().updateLockHeld);
    EXPECT_EQ(box_->log.back(), "z1");
    EXPECT_TRUE(common_->shown().empty());
    EXPECT_EQ(soundLoads_, 0);
    EXPECT_TRUE(engine_->opacities.empty());
}

TEST_F(GraphicsTest, WithoutAnEngineNothingStartsAndNothingIsSaid) {
    corvane::core::graphicsHost().createEngine = nullptr;
    modGlobals::initDirectXGraphics();
    EXPECT_FALSE(modGlobals::g().graphicsReady);
    EXPECT_EQ(box_->log.back(), "z1");
    EXPECT_TRUE(common_->shown().empty());
}

TEST_F(GraphicsTest, AnErrorIsToldWithItsDescriptionAndUnlocks) {
    engine_->failInit = true;
    modGlobals::initDirectXGraphics();
    EXPECT_FALSE(modGlobals::g().graphicsReady);
    EXPECT_FALSE(modGlobals::g().updateLockHeld);
    corvane::core::showNotices();
    ASSERT_EQ(common_->shown().size(), 1u);
    EXPECT_EQ(common_->shown()[0].prompt,
              "Error. - The DirectX interface could not be initialized.  Error: device lost<BR><BR>Please make sure "
              "you have DirectX 8.0 or higher installed.");
    EXPECT_FALSE(common_->shown()[0].forced);
}

TEST_F(GraphicsTest, SplashEndsOnEscapeOrWithoutItsPicture) {
    engine_->escapeAfter = 1;
    modGlobals::initDirectXGraphics();
    EXPECT_EQ(engine_->opacities, std::vector<double>{80});
    EXPECT_FALSE(modGlobals::g().splashShowing);

    engine_ = std::make_shared<FakeEngine>();
    engine_->splashMissing = true;
    modGlobals::initDirectXGraphics();
    EXPECT_TRUE(modGlobals::g().graphicsReady);
    EXPECT_TRUE(engine_->opacities.empty());
    EXPECT_FALSE(modGlobals::g().splashShowing);
}

// The debug panel's switch: no issue is built, none offered.
TEST_F(NewsTest, SkippedIssuesAreNeitherPublishedNorOffered) {
    modGlobals::g().skipNewsIssues = true;
    common_->scriptAnswer(corvane::core::kConfirmYes);
    EXPECT_FALSE(modGlobals::checkNewsIssue(day_, owner_));
    EXPECT_TRUE(news_->published.empty());
    EXPECT_TRUE(common_->shown().empty());
}
