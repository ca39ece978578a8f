// The windows' helpers, headless: hot keys, moving windows out of sight,
// the frame on small screens, the update lock, fades, centring a window,
// closing the pop-ups and the graphics start-up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/framework/forms.h"
#include "core/app_context.h"
#include "core/notices.h"
#include "core/screen_info.h"
#include "platform/base/error.h"
#include "ui/framework/framework_state.h"
#include "ui/framework/graphics.h"
#include "ui/framework/hot_keys.h"
#include "ui/framework/message_service.h"
#include "ui/framework/window_helpers.h"
#include "ui/framework/page_state.h"

namespace {

// Resets the globals on both sides of a test, so that key flags, the last frame style, the lock
// and the fake screen of one test do not reach the next. The fixtures below are aliases of this
// class or derive from it.
class CleanGlobals : public ::testing::Test {
protected:
    void SetUp() override { corvane::core::resetGlobals(); }
    void TearDown() override { corvane::core::resetGlobals(); }
};

}  // namespace

// -------------------------------------------------------------- hot keys

using HotKeysTest = CleanGlobals;

TEST_F(HotKeysTest, EachKeyHasItsFlagAndMinusOneCoversAll) {
    constexpr int kK = 75, kM = 77, kF9 = 120, kQ = 81, kPageUp = 33;
    corvane::ui::setHotKeyDisabled(kK, true);
    EXPECT_TRUE(corvane::ui::isHotKeyDisabled(kK));
    for (int other : {kM, 65, 71, 82, 76, 84, 72, kF9, 121, 107, 122, 123, 88}) {
        EXPECT_FALSE(corvane::ui::isHotKeyDisabled(other)) << other;
    }

    corvane::ui::setHotKeyDisabled(corvane::ui::kAllHotKeys, true);
    // Keys 81 and 0 have no flag of their own, yet they read as disabled while the switch for all
    // keys is on.
    for (int key : {kK, kM, kQ, kPageUp, 0}) EXPECT_TRUE(corvane::ui::isHotKeyDisabled(key)) << key;
    // Lifting the switch for all keys does not touch the single flags: 75 was disabled by itself
    // above and stays so, while 77 becomes free again.
    corvane::ui::setHotKeyDisabled(corvane::ui::kAllHotKeys, false);
    EXPECT_TRUE(corvane::ui::isHotKeyDisabled(kK)) << "each key keeps its own flag";
    EXPECT_FALSE(corvane::ui::isHotKeyDisabled(kM));

    // A key not in the table changes nothing and reads as enabled.
    corvane::ui::setHotKeyDisabled(kQ, true);
    EXPECT_FALSE(corvane::ui::isHotKeyDisabled(kQ));
}

TEST_F(HotKeysTest, PageUpIsAKeyOnlyWhileDeveloping) {
    constexpr int kPageUp = 33;
    // Marks the development check as already done, so that the answer set by the test is the one
    // that counts.
    corvane::core::process().inIdeChecked = true;
    corvane::core::process().inIdeAnswer = false;
    corvane::ui::setHotKeyDisabled(kPageUp, true);
    EXPECT_FALSE(corvane::ui::isHotKeyDisabled(kPageUp));
    // isHotKeyDisabled could answer false for a key it does not accept even if a flag had been
    // stored, so the table itself is looked at as well.
    EXPECT_FALSE(corvane::ui::pageState().hotKeyDisabled[16]);

    corvane::core::process().inIdeAnswer = true;
    corvane::ui::setHotKeyDisabled(kPageUp, true);
    EXPECT_TRUE(corvane::ui::isHotKeyDisabled(kPageUp));
}

TEST_F(HotKeysTest, LineupEditorFlags) {
    EXPECT_FALSE(corvane::ui::isLineupEditorOpen());
    corvane::ui::setLineupEditorOpen(true);
    EXPECT_TRUE(corvane::ui::isLineupEditorOpen());
}

// ----------------------------------------------------- window helpers

namespace {

// A form that records what is done to its frame.
class FakeForm : public corvane::ui::IForm {
public:
    // The list of unloads belongs to the test and must outlive the form; without one, Unload
    // records nothing.
    explicit FakeForm(std::string tag = {}, std::vector<std::string>* unloads = nullptr)
        : tag_(std::move(tag)), unloads_(unloads) {}
    std::string Tag() const override { return tag_; }
    void Unload() override {
        if (unloads_) unloads_->push_back(tag_);
    }
    bool ControlBox() const override { return controlBox; }
    bool MaxButton() const override { return maxButton; }
    bool MinButton() const override { return minButton; }
    // applySmallScreenFormStyle calls this once per restyle, so the count tells an applied style
    // from a skipped one.
    void frameChanged() override { ++restyles; }
    void ZOrder(int position) override { zOrders.push_back(position); }
    void setSize(int w, int h) {
        width_ = w;
        height_ = h;
    }

    // These defaults decide the captioned frame the tests expect: a system menu and a minimize
    // box, but no maximize box.
    bool controlBox = true, maxButton = false, minButton = true;
    int restyles = 0;
    std::vector<int> zOrders;

private:
    std::string tag_;
    std::vector<std::string>* unloads_;
};

// Gives applySmallScreenFormStyle the two display facts it asks for, the height and whether the
// display is windowed, without a real display.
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
    corvane::ui::setOnScreen(form, false);
    EXPECT_EQ(form.TopTwips(), corvane::ui::kOffScreenTop);
    // Hiding moves the form away and leaves its stacking order alone; only showing it brings it to
    // the front.
    EXPECT_TRUE(form.zOrders.empty());
    corvane::ui::setOnScreen(form, true);
    EXPECT_EQ(form.TopTwips(), 0);
    EXPECT_EQ(form.zOrders, std::vector<int>{0});
}

TEST_F(WindowHelpersTest, SmallScreenStyleCases) {
    namespace ws = corvane::ui::windowStyle;
    struct Case {
        const char* name;
        int height;
        bool windowed;
        bool force1024;
        bool restyled;
    };
    // The last column is the expected outcome. The third case differs from the second only in
    // force1024, which lets a screen higher than the stage be restyled.
    const Case cases[] = {
        {"768 high", 768, false, false, true},
        {"1024 high", 1024, false, false, false},
        {"1024 high, force1024", 1024, false, true, true},
        {"windowed", 768, true, false, false},
    };
    for (const auto& c : cases) {
        // Needed in every turn: the first case records a captioned style as applied, and without
        // the reset the third, asking for the same style, would be skipped as already done.
        corvane::core::resetGlobals();
        corvane::core::windows().screenInfo = std::make_shared<FakeScreen>(c.height, c.windowed);
        corvane::core::settings().userOptions.force1024 = c.force1024;
        FakeForm form;
        corvane::ui::applySmallScreenFormStyle(form, true, false);
        EXPECT_EQ(form.restyles, c.restyled ? 1 : 0) << c.name;
        // A case that returns early must not record a style either, or a later form would wrongly
        // count as styled.
        EXPECT_EQ(corvane::ui::pageState().lastStyleApplied, c.restyled) << c.name;
        if (c.restyled) {
            EXPECT_EQ(form.Caption(), "Corvane") << c.name;
            // The fake form starts with no style bits of its own that matter here, so the result
            // is just what its buttons and the non-empty title add.
            EXPECT_EQ(form.windowStyleBits(), ws::WS_SYSMENU | ws::WS_MINIMIZEBOX | ws::WS_CAPTION) << c.name;
        }
    }
}

TEST_F(WindowHelpersTest, SmallScreenStyleIsAppliedOnceUnlessForcedOrChanged) {
    namespace ws = corvane::ui::windowStyle;
    corvane::core::windows().screenInfo = std::make_shared<FakeScreen>(768, false);
    FakeForm form;
    // The bit 0x1 lies outside the frame bits and stands for any other style that must survive
    // when the frame is taken away.
    form.setWindowStyleBits(ws::WS_CAPTION | ws::WS_SYSMENU | 0x1);
    corvane::ui::applySmallScreenFormStyle(form, false, false);
    EXPECT_EQ(form.windowStyleBits(), 0x1) << "the frame bits go, the others stay";
    // The same request again is skipped, so the count stays at 1; force then raises it to 2 and
    // the change to a captioned frame to 3.
    corvane::ui::applySmallScreenFormStyle(form, false, false);
    EXPECT_EQ(form.restyles, 1);
    corvane::ui::applySmallScreenFormStyle(form, false, true);
    EXPECT_EQ(form.restyles, 2);
    corvane::ui::applySmallScreenFormStyle(form, true, false);
    EXPECT_EQ(form.restyles, 3);
    EXPECT_TRUE(corvane::ui::pageState().lastStyleCaptioned);
}

TEST_F(WindowHelpersTest, UpdateLockRules) {
    // Unlocking without a lock is allowed and changes nothing.
    corvane::ui::unlockWindowUpdates(false);
    EXPECT_FALSE(corvane::ui::pageState().updateLockHeld);
    corvane::ui::lockWindowUpdates(false);
    EXPECT_TRUE(corvane::ui::pageState().updateLockHeld);
    corvane::ui::unlockWindowUpdates(false);
    // The lock is a flag and not a count, so an unlock too many does no harm.
    corvane::ui::unlockWindowUpdates(false);
    EXPECT_FALSE(corvane::ui::pageState().updateLockHeld);

    corvane::core::simulation().unattendedAutoPlay = true;
    corvane::ui::lockWindowUpdates(false);
    EXPECT_FALSE(corvane::ui::pageState().updateLockHeld) << "no lock during unattended play";
    // Force passes the check for unattended play; the plain unlock that follows is then ignored
    // for the same reason the plain lock was.
    corvane::ui::lockWindowUpdates(true);
    EXPECT_TRUE(corvane::ui::pageState().updateLockHeld);
    corvane::ui::unlockWindowUpdates(false);
    EXPECT_TRUE(corvane::ui::pageState().updateLockHeld) << "a forced lock needs a forced unlock";
    corvane::ui::unlockWindowUpdates(true);
    EXPECT_FALSE(corvane::ui::pageState().updateLockHeld);
}

TEST_F(WindowHelpersTest, FadeLevels) {
    using V = std::vector<std::int32_t>;
    // Skipping effects gives one opaque level whatever the direction and the alpha.
    EXPECT_EQ(corvane::ui::fadeLevels(true, false, 200), V{255});
    EXPECT_EQ(corvane::ui::fadeLevels(true, true, 200), V{255});
    // The floor of 50 is itself a step: 110, 90, 70, 50, and the next value, 30, ends the loop.
    EXPECT_EQ(corvane::ui::fadeLevels(false, true, 110), (V{110, 90, 70, 50}));
    // Alpha 40 starts below the floor, so a fade out takes no step at all.
    EXPECT_EQ(corvane::ui::fadeLevels(false, true, 40), V{});
    EXPECT_EQ(corvane::ui::fadeLevels(false, false, 60), (V{0, 20, 40, 60, 255}));
    // After 40 the next step would be 60, past alpha 50, so the closing 255 follows directly.
    EXPECT_EQ(corvane::ui::fadeLevels(false, false, 50), (V{0, 20, 40, 255}));
}

TEST_F(WindowHelpersTest, CenterForm) {
    struct SizedForm : corvane::ui::IForm {
        void Unload() override {}
        void setSize(int w, int h) {
            width_ = w;
            height_ = h;
        }
    } form;
    form.setSize(9000, 6000);
    // Left is (15360 - 9000) / 2 = 3180. The plain middle for the top would be (11520 - 6000) / 2
    // = 2760; the expected 2585 lies 175 twips above it.
    corvane::ui::centerForm(form, 15360, 11520);
    EXPECT_EQ(form.Left(), 3180);
    EXPECT_EQ(form.TopTwips(), 2585);
    // Moved away first, so that the second check cannot pass on the position left by the first.
    form.Move(0, 0);
    corvane::ui::centerForm(form);  // the stage is that screen
    EXPECT_EQ(form.Left(), 3180);
    EXPECT_EQ(form.TopTwips(), 2585);
}

TEST_F(WindowHelpersTest, UnloadAllFormsKeepsTheMainWindowAndTaggedForms) {
    std::vector<std::string> unloads;
    auto build = [&] {
        // The first pass leaves two forms open, so the list is emptied before the four are loaded
        // again; the loading order makes "main" the first entry, which unloadAllForms spares.
        corvane::ui::openForms().clear();
        for (const char* tag : {"main", "a", corvane::ui::kAlwaysOpenTag, "b"}) {
            corvane::ui::loadForm(std::make_shared<FakeForm>(tag, &unloads));
        }
    };
    build();
    corvane::ui::unloadAllForms(false);
    // From the back: "b" goes, the tagged form is passed over, "a" goes, and the loop ends before
    // "main".
    EXPECT_EQ(unloads, (std::vector<std::string>{"b", "a"}));
    ASSERT_EQ(corvane::ui::openForms().size(), 2u);
    EXPECT_EQ(corvane::ui::openForms()[0]->Tag(), "main");
    EXPECT_EQ(corvane::ui::openForms()[1]->Tag(), corvane::ui::kAlwaysOpenTag);

    unloads.clear();
    build();
    corvane::ui::unloadAllForms(true);
    // With the all flag the tag no longer protects a form; "main" stays because of its place in
    // the list and not because of its tag.
    EXPECT_EQ(unloads, (std::vector<std::string>{"b", corvane::ui::kAlwaysOpenTag, "a"}));
    ASSERT_EQ(corvane::ui::openForms().size(), 1u);
    EXPECT_EQ(corvane::ui::openForms()[0]->Tag(), "main");
}

// -------------------------------------------------------------- graphics

namespace {

// Writes moves, visibility and stacking into one list, so that their order can be checked. The
// handle 77 turns up again in the display settings expected below, which shows that the engine is
// given this box to draw in.
class FakeRenderBox : public corvane::ui::IRenderBox {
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

// An engine without a device. The switches failInit, starts, splashMissing and escapeAfter choose
// how it behaves; the other fields record what it was told.
class FakeEngine : public corvane::ui::IGraphicsEngine {
public:
    void setMediaFolder(const std::string& f) override { folder = f; }
    void initialise() override {
        if (failInit) throw corvane::Error(corvane::err::kFileNotFound, "device lost");
    }
    void setDisplaySettings(const corvane::ui::GraphicsDisplaySettings& s) override { settings = s; }
    bool start() override { return starts; }
    bool loadTexture(int id, const std::string& file) override {
        textures.push_back(std::to_string(id) + ":" + file);
        // Just the splash texture can be reported missing; every other load succeeds, and each
        // attempt is recorded either way.
        return !(id == corvane::ui::kSplashTexture && splashMissing);
    }
    void applyStartSettings() override { ++startSettings; }
    void setRendererSetting(int v) override { renderer = v; }
    // Escape reads as pressed once escapeAfter frames have been presented. The default of 1000
    // lies far beyond the four frames of a full splash, so it does not end one early.
    bool isKeyDown(int key) override { return key == corvane::ui::kEscapeKey && frames >= escapeAfter; }
    void clear() override {}
    // A fixed frame time makes the splash's opacities the same on every run.
    double frameElapsedMs() override { return 400; }
    void drawTexture(int, std::int32_t, std::int32_t, std::int32_t w, std::int32_t h, double opacity,
                     std::uint32_t tint) override {
        opacities.push_back(opacity);
        size = std::to_string(w) + "x" + std::to_string(h);
        lastTint = tint;
    }
    void present() override { ++frames; }

    bool failInit = false, starts = true, splashMissing = false;
    int escapeAfter = 1000, frames = 0, startSettings = 0, renderer = 0;
    std::string folder, size;
    std::uint32_t lastTint = 0;
    corvane::ui::GraphicsDisplaySettings settings{};
    std::vector<std::string> textures;
    std::vector<double> opacities;
};

class GraphicsTest : public CleanGlobals {
protected:
    void SetUp() override {
        // Comes first, because the reset would wipe the folder, the screen and the message service
        // set below.
        CleanGlobals::SetUp();
        corvane::core::process().programFolder = "/opt/corvane";
        corvane::core::windows().mainWindowHandle = 1;
        corvane::core::windows().screenInfo = std::make_shared<FakeScreen>(768, true);
        common_ = std::make_shared<corvane::ui::CHeadlessCommon>();
        corvane::ui::framework().messageService = common_;
        // Connects the notices with the message service, so that the error test can find its
        // notice among the shown messages.
        corvane::ui::installNoticesOnThePages();
        engine_ = std::make_shared<FakeEngine>();
        box_ = std::make_shared<FakeRenderBox>();
        host_.engine = engine_;
        host_.renderBox = box_;
        host_.loadSounds = [this] { ++soundLoads_; };
    }
    std::shared_ptr<FakeEngine> engine_;
    std::shared_ptr<FakeRenderBox> box_;
    std::shared_ptr<corvane::ui::CHeadlessCommon> common_;
    corvane::ui::GraphicsHost host_;
    int soundLoads_ = 0;
};

}  // namespace

TEST_F(GraphicsTest, AStartedEngineGetsItsSurfaceSoundsTexturesAndTheSplash) {
    corvane::ui::initDirectXGraphics(host_);
    EXPECT_TRUE(corvane::core::windows().graphicsReady);
    // The update lock must be free again after the start, and the tests of a refused start and of
    // an error check the same.
    EXPECT_FALSE(corvane::ui::pageState().updateLockHeld);
    EXPECT_EQ(engine_->folder, "/opt/corvane/html/images");
    EXPECT_EQ(engine_->settings, (corvane::ui::GraphicsDisplaySettings{16, 80, 1, 0, 0, 2, 0, 1024, 768, 0, 0, 1,
                                                                         1, 77, 0}));
    EXPECT_EQ(box_->log, (std::vector<std::string>{"move 0,0,1024,768", "show", "z0"}));
    EXPECT_EQ(soundLoads_, 1);
    EXPECT_EQ(engine_->startSettings, 1);
    EXPECT_EQ(engine_->textures, (std::vector<std::string>{"2:dxgres1.png", "1:kvtexture2.png"}));
    EXPECT_EQ(engine_->renderer, corvane::ui::kSplashRendererSetting);
    // 400 ms a frame at 0.2 per ms: 80, 160, 240, then capped at 255.
    EXPECT_EQ(engine_->opacities, (std::vector<double>{80, 160, 240, 255}));
    EXPECT_EQ(engine_->size, "1024x768");
    EXPECT_EQ(engine_->lastTint, corvane::ui::kWhite);
    EXPECT_TRUE(common_->shown().empty());
}

TEST_F(GraphicsTest, AnEngineThatRefusesToStartLeavesTheBoxBehindQuietly) {
    engine_->starts = false;
    corvane::ui::initDirectXGraphics(host_);
    EXPECT_FALSE(corvane::core::windows().graphicsReady);
    EXPECT_FALSE(corvane::ui::pageState().updateLockHeld);
    // On a refused start the box ends at stacking position 1, where a successful one ends at 0.
    EXPECT_EQ(box_->log.back(), "z1");
    // A start that returns false is not treated as an error, so no message appears; an exception
    // from initialise does lead to one.
    EXPECT_TRUE(common_->shown().empty());
    EXPECT_EQ(soundLoads_, 0);
    EXPECT_TRUE(engine_->opacities.empty());
}

TEST_F(GraphicsTest, WithoutAnEngineNothingStartsAndNothingIsSaid) {
    // A host without an engine ends like one whose engine refuses: not ready, the box behind and
    // no message.
    host_.engine = nullptr;
    corvane::ui::initDirectXGraphics(host_);
    EXPECT_FALSE(corvane::core::windows().graphicsReady);
    EXPECT_EQ(box_->log.back(), "z1");
    EXPECT_TRUE(common_->shown().empty());
}

TEST_F(GraphicsTest, AnErrorIsToldWithItsDescriptionAndUnlocks) {
    engine_->failInit = true;
    corvane::ui::initDirectXGraphics(host_);
    EXPECT_FALSE(corvane::core::windows().graphicsReady);
    EXPECT_FALSE(corvane::ui::pageState().updateLockHeld);
    // The error is kept as a notice, so the test has the notices shown before it looks for the
    // message.
    corvane::core::showNotices();
    ASSERT_EQ(common_->shown().size(), 1u);
    EXPECT_EQ(common_->shown()[0].prompt,
              "Error. - The DirectX interface could not be initialized.  Error: device lost<BR><BR>Please make sure "
              "you have DirectX 8.0 or higher installed.");
    EXPECT_FALSE(common_->shown()[0].forced);
}

TEST_F(GraphicsTest, SplashEndsOnEscapeOrWithoutItsPicture) {
    // Escape counts as pressed after the first presented frame, so a single opacity is drawn: 400
    // ms at 0.2 per ms is 80.
    engine_->escapeAfter = 1;
    corvane::ui::initDirectXGraphics(host_);
    EXPECT_EQ(engine_->opacities, std::vector<double>{80});

    engine_ = std::make_shared<FakeEngine>();
    engine_->splashMissing = true;
    corvane::ui::initDirectXGraphics(host_);
    EXPECT_TRUE(corvane::core::windows().graphicsReady);
    EXPECT_TRUE(engine_->opacities.empty());
}
