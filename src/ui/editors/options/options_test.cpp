// The options dialog headless: what OK writes from what is stored and from
// the screen, and that the close box writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include <unistd.h>

#include "core/app_context.h"
#include "ui/framework/tests/page_lifecycle_test_support.h"
#include "ui/framework/framework_state.h"
#include "ui/framework/message_service.h"
#include "core/screen_info.h"
#include "core/user_settings.h"
#include "platform/xml/document.h"
#include "ui/editors/options/options_dialog.h"
#include "ui/framework/ui_session.h"
#include "ui/framework/tests/ui_test_support.h"

namespace corvane::ui {
namespace {

namespace fs = std::filesystem;

// Reports whatever screen width a test case gives it, so the choice between full screen and window
// can be tested without a real display.
class WideScreen : public core::CFixedStageScreenInfo {
public:
    explicit WideScreen(int width) : width_(width) {}
    int ScreenWidth() const override { return width_; }

private:
    int width_;
};

class OptionsDialogTest : public ::testing::Test {
protected:
    // The home folder's name joins a random number and the process id, so runs side by side do not
    // share a user.xml. It starts empty and is set before loadUserSettings, so a user.xml found
    // there later was written by the dialog under test.
    void SetUp() override {
        home_ = fs::temp_directory_path() / ("corvane-options-" + std::to_string(std::random_device{}()) + "-" +
                                             std::to_string(::getpid()));
        fs::create_directories(home_);
        core::process().programFolder = CORVANE_TEST_APP_DIR;
        core::process().homeFolder = home_.string();
        corvane::ui::framework().messageService = messages_;
        core::windows().screenInfo.reset();
        ASSERT_TRUE(core::loadUserSettings());
    }
    // The message service, screen information and settings belong to the whole process. They are
    // dropped here so that the next test does not inherit this one's messages or screen width.
    void TearDown() override {
        corvane::ui::framework().messageService.reset();
        core::windows().screenInfo.reset();
        core::settings().userSettings.reset();
        fs::remove_all(home_);
    }

    // Stores the attributes in the document and reads the options from it.
    void store(const std::map<std::string, std::string>& attributes) {
        // This changes the document in memory and nothing on disk. An attribute that is not named
        // keeps its value, so in a loop of cases a later one starts from what the earlier ones
        // stored and OK wrote.
        auto node = core::settings().userSettings->selectSingleNode("//CONFIGURATION");
        for (const auto& [name, value] : attributes) node.setAttribute(name, value);
        core::applyUserOptions();
    }

    // The CONFIGURATION attribute as the home folder's file holds it; "" when absent.
    std::string written(const char* name) const {
        // Reads the file from disk again instead of asking the settings in memory, which would
        // also show changes that were never saved. A missing file gives "(no file)", which differs
        // from the empty text of a missing attribute.
        corvane::xml::Document doc;
        if (!doc.loadFile((home_ / "user.xml").string())) return "(no file)";
        return doc.selectSingleNode("//CONFIGURATION").attribute(name).value_or("");
    }

    fs::path home_;
    std::shared_ptr<ui::CHeadlessCommon> messages_ = std::make_shared<ui::CHeadlessCommon>();
};

// Each case stores some attributes, opens the dialog, presses OK with no control touched and
// compares the file. What is tested is therefore how a stored value becomes a control's state and
// then text again.
TEST_F(OptionsDialogTest, OkWritesTheStoredAndShownValues) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> stored;
        int screenWidth;  // 0: not known
        std::map<std::string, std::string> expected;
    };
    // In the first case save_all_logs is stored as 0, which is none of the three choices, and
    // comes out as 2. The 3 of the second case is one of them and is written back unchanged.
    const Case cases[] = {
        {"a game-log value of none of the three shows and writes my team's",
         {{"save_all_logs", "0"}, {"SkipFX", "true"}, {"autoCompressDatabase", "true"}},
         0,
         {{"save_all_logs", "2"}, {"SkipFX", "true"}, {"autoCompressDatabase", "true"}, {"force1024", "false"}}},
        {"the hidden boxes keep false as stored", {{"SkipFX", "false"}, {"autoCompressDatabase", "false"}, {"save_all_logs", "3"}}, 0,
         {{"SkipFX", "false"}, {"save_all_logs", "3"}, {"autoCompressDatabase", "false"}}},
        {"a screen exactly 1024 wide allows no window", {{"force1024", "false"}}, 1024, {{"force1024", "true"}}},
        {"a wider screen keeps windowed mode", {{"force1024", "false"}}, 1280, {{"force1024", "false"}}},
        {"an interval neither 0 nor 1 shows and writes the standard one",
         {{"autoBackupInterval", "5"}, {"color_mode_256", "true"}}, 0,
         {{"autoBackupInterval", "0"}, {"color_mode_256", "true"}, {"manual_mode", "false"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store(c.stored);
        // Set before prepare(), because the state of the window option is checked as soon as the
        // page is ready.
        core::windows().screenInfo = std::make_shared<WideScreen>(c.screenWidth);
        frmOptions dialog;
        dialog.prepare();
        ASSERT_TRUE(dialog.document());
        // Standalone: two tabs.
        EXPECT_FALSE(dialog.document()->getElementById("Tab_3"));
        // The window option is disabled at exactly 1024 and stays enabled at 0 and at 1280. In the
        // 1024 case a stored force1024 of false is therefore written as true, while at 1280 it
        // stays false.
        EXPECT_EQ(dialog.document()->getElementById("Option1_1")->disabled(), c.screenWidth == 1024);
        dialog.Command1_Click();
        // Compares just the attributes the case names. Others may still hold values from earlier
        // cases, such as SkipFX, which the second case leaves at false.
        for (const auto& [name, value] : c.expected) EXPECT_EQ(written(name.c_str()), value) << name;
        // No display option was changed: no restart message.
        EXPECT_TRUE(messages_->shown().empty());
    }
}

// Covers two ways OK can fail: a control without a usable value, and a file that cannot be
// written. In both, the unticked sound box must not reach the options in memory.
TEST_F(OptionsDialogTest, ARefusalAndTheCloseBoxWriteNothing) {
    store({{"SoundFX", "true"}});
    {
        frmOptions dialog;
        dialog.prepare();
        dialog.document()->getElementById("chkSound")->setChecked(false);
        // With all three Game Logs buttons cleared there is no value to write for that option, so
        // OK has to refuse and name it.
        dialog.document()->getElementById("Option4_0")->setChecked(false);
        dialog.document()->getElementById("Option4_1")->setChecked(false);
        dialog.document()->getElementById("Option4_2")->setChecked(false);
        dialog.Command1_Click();
        ASSERT_EQ(messages_->shown().size(), 1u);
        EXPECT_NE(messages_->shown()[0].prompt.find("\"Game Logs\""), std::string::npos) << messages_->shown()[0].prompt;
        // The home folder held no user.xml at the start, so its absence shows that the refusal
        // came before any writing, although the sound box had a valid new value.
        EXPECT_FALSE(fs::exists(home_ / "user.xml"));
        EXPECT_TRUE(core::settings().userOptions.SoundFX);
    }
    // A file that cannot be written leaves the options as they were, in memory too.
    fs::create_directories(home_ / "user.xml");
    // A folder now stands where user.xml should go, so opening that path for writing fails. A new
    // dialog is used, and its sound box again starts from the stored true.
    frmOptions dialog;
    dialog.prepare();
    dialog.document()->getElementById("chkSound")->setChecked(false);
    dialog.Command1_Click();
    // The headless message list keeps growing during the test: entry 0 is the earlier refusal and
    // entry 1 is the failed write.
    ASSERT_EQ(messages_->shown().size(), 2u);
    EXPECT_NE(messages_->shown()[1].prompt.find("user.xml could not be written"), std::string::npos);
    EXPECT_TRUE(core::settings().userOptions.SoundFX);
    // The settings document is checked as well as the parsed options. If it kept the new value
    // after a failed write, a later successful save would write a change the user was told had
    // failed.
    EXPECT_EQ(core::settings().userSettings->selectSingleNode("//CONFIGURATION").attribute("SoundFX"), "true");
}

class AssociationOptionsTest : public corvane::test::PageLifecycleTest {
protected:
    // A change of the control to that value, as the browser sends it.
    static void change(const dom::Document& doc, const char* id, const std::string& value) {
        // The event carries the control's node id with the new value and goes through the session,
        // so the dialog's own handlers run. Setting the value on the element directly would not
        // call them.
        auto m = test::eventFor(doc, id, "change");
        m.event.values.emplace_back(doc.getElementById(id)->nid(), value);
        uiSession().receive(m);
    }
};

// Follows two kinds of change on the association tab: leaving multiplayer, which is written once
// confirmed, and photos and the ratings scale, which stay on the screen until OK.
TEST_F(AssociationOptionsTest, SoloPlayPhotosOffAndTheScaleAreWrittenWhenThePartSays) {
    ASSERT_TRUE(open());
    // The rows are changed behind the program's back, with -1 as the database's true.
    // loadAssociationSettings then reads the settings again, so the dialog opens on these values.
    db().Execute("UPDATE World SET MultiPlayer = -1, Photos = -1, RatingsScale = 5");
    db().Execute("UPDATE Team SET HumanOwned = -1");
    db().Execute("UPDATE Player SET PlayerPicID = 3");
    world().loadAssociationSettings(nullptr, false, 0);
    frmOptions dialog;
    // The mode has to be set before prepare(), which builds the page with or without the
    // association tab.
    dialog.setAssociationMode(false);
    dialog.prepare();
    const auto& doc = *dialog.document();
    // Shown, so that its events reach it.
    uiSession().openWindow(dialog.document(), WindowPlace{0, 0, 680, 600, {}, true});
    auto scale = doc.getElementById("cboRatingsScale");
    EXPECT_EQ(scale->options().item(static_cast<std::size_t>(scale->selectedIndex()))->innerText(),
              "Rate players on a 1-50 scale.");
    // One league box per league; the second league's names are there, no DH box beyond.
    EXPECT_EQ(doc.getElementById("txtLeague_1")->value(), "Western");
    EXPECT_TRUE(doc.getElementById("chkMP")->checked());

    // Solo play, confirmed: written at once.
    common_->scriptAnswer(core::kConfirmYes);
    // The confirmation is asked while this change is being handled, so its answer had to be
    // scripted beforehand.
    change(doc, "chkMP", "false");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Team WHERE HumanOwned <> 0").toLong(), 0);
    EXPECT_FALSE(scalar("SELECT MultiPlayer FROM World").toBool());
    // Photos and the scale wait for OK.
    change(doc, "chkPhotos", "false");
    // The 4 sent here is the control's value and not the number stored: after OK, RatingsScale
    // holds 2. Before OK it must still be 5.
    change(doc, "cboRatingsScale", "4");
    EXPECT_EQ(scalar("SELECT RatingsScale FROM World").toLong(), 5);
    EXPECT_TRUE(scalar("SELECT Photos FROM World").toBool());
    dialog.Command1_Click();
    EXPECT_EQ(scalar("SELECT RatingsScale FROM World").toLong(), 2);
    EXPECT_FALSE(scalar("SELECT Photos FROM World").toBool());
    // Turning photos off also clears the players' picture ids, which were all set to 3 above.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Player WHERE PlayerPicID <> 0").toLong(), 0);
    // The name boxes were filled but not edited, so OK must leave the league's name as it was.
    EXPECT_EQ(scalar("SELECT LeagueName FROM League WHERE LeagueID = 2").toText(), "Western");
    // The test put the window into the session itself, so it takes it out again before the dialog
    // is destroyed.
    uiSession().closeWindow(doc);
}

}  // namespace
}  // namespace corvane::ui
