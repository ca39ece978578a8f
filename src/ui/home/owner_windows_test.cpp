// The owners' windows headless: the trading block's rows and comment, the
// contact details saved and shown, and the team password dialog's refusals.
#include "ui/widgets/owner_windows.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "ui/framework/tests/page_lifecycle_test_support.h"
#include "ui/framework/message_service.h"
#include "ui/online/online_dialogs.h"
#include "online/online_session.h"
#include "online/trading_block.h"
#include "platform/os/password.h"
#include "ui/widgets/help_view.h"

namespace corvane::ui {
namespace {

// The windows' events, as the page sends them.
template <class Dialog>
struct Driven : Dialog {
    using Dialog::el;
    // Boxes are filled before the event goes out, so the handler sees the new values; a box not
    // named in typed keeps what it held. Calling onEvent directly needs no drawn page. The this->
    // is required because the base class is a template parameter.
    void click(const char* id, const std::map<std::string, std::string>& typed = {}) {
        for (const auto& [box, value] : typed) this->el(box.c_str())->setValue(value);
        dom::Event e;
        e.type = "click";
        e.srcElement = this->el(id);
        this->onEvent(e);
    }
    std::string value(const char* id) const { return this->el(id)->value(); }
    std::string shown(const char* id) const { return this->el(id)->innerText(); }
};

// Opens an association for each test and records every address the windows pass to the shell
// handler, so no test starts a real mail program or browser.
class OwnerWindowsTest : public corvane::test::PageLifecycleTest {
protected:
    // The UPDATE runs on the association opened just before it. If opening fails, the ASSERT
    // leaves SetUp and gtest skips the test body.
    void SetUp() override {
        PageLifecycleTest::SetUp();
        ASSERT_TRUE(open());
        core::assocExecute("UPDATE World SET MultiPlayer = -1");
        shellOpenHandler() = [this](const std::string& address) { opened_.push_back(address); };
    }
    // The handler's lambda holds this fixture's pointer, so it is removed before the fixture goes
    // away.
    void TearDown() override {
        shellOpenHandler() = nullptr;
        PageLifecycleTest::TearDown();
    }
    // Null and a Variant without a value become a visible marker, while a zero-length string comes
    // back as "". The check on cleared contact details depends on that difference.
    std::string text(const std::string& sql) {
        const Variant v = scalar(sql);
        return v.isNull() || v.isEmpty() ? std::string("<none>") : v.toText();
    }
    std::vector<std::string> opened_;
};

TEST_F(OwnerWindowsTest, TheBlockKeepsOneRowAPlayerAsAddedAndRemovesOneAtATime) {
    online::addToTradingBlock(5, "Free to a good home");  // a free agent
    EXPECT_EQ(text("SELECT TeamID FROM mp_PlayersOnBlock WHERE PlayerID = 5"), "0");
    // Cut to 50 characters, a two-byte letter counting as one.
    online::addToTradingBlock(2, std::string(49, 'a') + "\xC3\xA9" + "zz");
    // The 49 letters and the two-byte one make 50 characters in 51 bytes. Both z's are dropped; a
    // cut at 50 bytes would have split the last letter.
    EXPECT_EQ(text("SELECT Comment FROM mp_PlayersOnBlock WHERE PlayerID = 2"), std::string(49, 'a') + "\xC3\xA9");
    EXPECT_EQ(text("SELECT TeamID FROM mp_PlayersOnBlock WHERE PlayerID = 2"), "1");
    // Adding the same player again makes a second row instead of replacing the first. Each removal
    // takes one row, so he counts as on the block until the second removal.
    online::addToTradingBlock(2, "Again");
    EXPECT_EQ(text("SELECT COUNT(*) FROM mp_PlayersOnBlock WHERE PlayerID = 2"), "2");
    online::removeFromTradingBlock(2);
    EXPECT_EQ(text("SELECT COUNT(*) FROM mp_PlayersOnBlock WHERE PlayerID = 2"), "1");
    EXPECT_TRUE(online::isOnTradingBlock(2));
    online::removeFromTradingBlock(2);
    EXPECT_FALSE(online::isOnTradingBlock(2));
    // Player 5 was never removed, so this shows that the removals were limited to player 2.
    EXPECT_TRUE(online::isOnTradingBlock(5));
}

TEST_F(OwnerWindowsTest, TheBlockCommentIsThePresetUnlessSomethingIsTyped) {
    const struct {
        const char* typed;  // nullptr: the box left as it opened
        const char* comment;
    } cases[] = {{nullptr, "Make me an offer!"}, {"", "Make me an offer!"}, {"A catcher", "A catcher"}};
    for (const auto& c : cases) {
        Driven<frmBlock> dialog;
        dialog.init(1);
        dialog.prepare();
        EXPECT_EQ(dialog.shown("Caption"), "First1 Last1 - Trading block comments.");
        // With nullptr the box keeps what prepare() put there; with "" it is emptied on purpose.
        // Both must end in the preset, and only real text replaces it.
        if (c.typed) dialog.el("txtComment")->setValue(c.typed);
        dialog.closeDown();  // OK and the close box alike
        EXPECT_EQ(dialog.Comment(), c.comment);
    }
}

TEST_F(OwnerWindowsTest, ContactDetailsAreSavedShownAndRefusedWhenTooLong) {
    {
        // None yet: the viewer's presets, and links that open nothing.
        Driven<frmViewContactInfo> view;
        view.init(2);
        view.prepare();
        EXPECT_EQ(view.shown("Caption"), "Contact Information - Team 2");
        EXPECT_EQ(view.shown("lblName"), "No owner name available");
        EXPECT_EQ(view.shown("lblEmail"), "No email available");
        EXPECT_EQ(view.shown("lblWebSite"), "No team web site available");
        EXPECT_EQ(view.shown("lblAdditionalInfo"), "No additional info available");
        // The labels now hold preset sentences instead of addresses, so a click must not build a
        // link from them.
        view.click("lblEmail");
        view.click("lblWebSite");
        EXPECT_TRUE(opened_.empty());
    }
    Driven<frmOwnerInfo> edit;
    edit.init(2);
    edit.prepare();
    EXPECT_EQ(edit.shown("Caption"), "Enter Owner Contact Information - Team 2");
    edit.click("cmdOK", {{"txtOwnerName", "Sam"}, {"txtEmail", "sam@example.org"}, {"txtWebSite", "Example.org/x"},
                         {"txtAdditionalContact", "Chat: sam2\nEvenings"}});
    EXPECT_EQ(text("SELECT OwnerName || '|' || eMail || '|' || WebSite || '|' || OtherInfo FROM Team WHERE TeamID = 2"),
              "Sam|sam@example.org|Example.org/x|Chat: sam2\nEvenings");
    // Over the column's 255 characters: refused, the row as it was.
    edit.click("cmdOK", {{"txtOwnerName", "Other"}, {"txtAdditionalContact", std::string(256, 'x')}});
    // Calling back() on an empty list is undefined, so the test has to stop here if no prompt
    // came.
    ASSERT_FALSE(prompts().empty());
    // Finding the text at position 0 makes this a starts-with check; what follows the prefix is
    // the error's own wording and is left open.
    EXPECT_EQ(prompts().back().rfind("Unable to save owner information.  Error: ", 0), 0u) << prompts().back();
    // The name "Other" was short enough by itself. That "Sam" is still there shows the whole save
    // was refused and not just the long column.
    EXPECT_EQ(text("SELECT OwnerName FROM Team WHERE TeamID = 2"), "Sam");
    {
        // A new window has to read the row again, so these values come from the database and not
        // from boxes still filled in edit.
        Driven<frmOwnerInfo> again;
        again.init(2);
        again.prepare();
        EXPECT_EQ(again.value("txtEmail"), "sam@example.org");
        EXPECT_EQ(again.value("txtAdditionalContact"), "Chat: sam2\nEvenings");
    }
    {
        Driven<frmViewContactInfo> view;
        view.init(2);
        view.prepare();
        EXPECT_EQ(view.shown("lblName"), "Sam");
        EXPECT_EQ(view.el("lblEmail")->attribute("title"), "Click here to email the Team 2 owner.");
        EXPECT_EQ(view.el("lblWebSite")->attribute("title"), "Click here to visit the Team 2 web site.");
        view.click("lblEmail");
        view.click("lblWebSite");
        EXPECT_EQ(opened_, (std::vector<std::string>{"mailto:sam@example.org", "http://Example.org/x"}));
    }
    // Cleared boxes store empty text, and the viewer shows its presets again.
    edit.click("cmdOK", {{"txtOwnerName", ""}, {"txtEmail", ""}, {"txtWebSite", ""}, {"txtAdditionalContact", ""}});
    // In SQL, joining with a null gives null, which text() would turn into its marker. Getting ""
    // therefore proves that all four columns hold empty strings and none is null.
    EXPECT_EQ(text("SELECT OwnerName || eMail || WebSite || OtherInfo FROM Team WHERE TeamID = 2"), "");
    Driven<frmViewContactInfo> view;
    view.init(2);
    view.prepare();
    EXPECT_EQ(view.shown("lblName"), "No owner name available");
}

TEST(WebSiteAddress, OnlyWebAddressesGoToTheDesktop) {
    const struct {
        const char* typed;
        const char* opened;
    } cases[] = {{"example.org", "http://example.org"},
                 {"HTTP://Example.org", "HTTP://Example.org"},
                 {"https://example.org/a", "https://example.org/a"},
                 {"file:///etc/passwd", "http://file:///etc/passwd"},
                 {"javascript:alert(1)", "http://javascript:alert(1)"}};
    for (const auto& c : cases) EXPECT_EQ(webSiteAddress(c.typed), c.opened) << c.typed;
}

TEST_F(OwnerWindowsTest, AnOwnerMustTypeHisOldTeamPassword) {
    core::session().commissionerMode = false;
    core::assocExecute("UPDATE Team SET Password = ? WHERE TeamID = 1", {os::hashPassword("Tm1")});
    // Reads the row anew on each call, so it can be compared with the copy taken before the dialog
    // acts.
    auto stored = [this] { return text("SELECT Password FROM Team WHERE TeamID = 1"); };
    const std::string before = stored();
    Driven<online::frmPassword> dialog;
    dialog.init(1);
    dialog.prepare();
    const struct {
        const char* oldPass;
        const char* newPass;
        const char* message;
    } refusals[] = {{"tm1", "New1", "Old password invalid."},
                    {"Tm1", "NineChars", "Passwords have a maximum length of 8 characters."},
                    {"Tm1", "a\"b", "Passwords may not contain double quotes."}};
    // "tm1" differs from the real password only in case, and "NineChars" is one character over the
    // limit of 8. The last two rows give the right old password, so it is the new one that gets
    // refused.
    for (const auto& r : refusals) {
        dialog.click("cmdOK", {{"txtOldPass", r.oldPass}, {"txtNewPass", r.newPass}});
        EXPECT_EQ(prompts().back(), r.message);
        EXPECT_EQ(stored(), before);
    }
    // A blank new password asks first; No keeps the old one.
    common_->scriptAnswer(core::kConfirmNo);
    dialog.click("cmdOK", {{"txtOldPass", "Tm1"}, {"txtNewPass", ""}});
    EXPECT_EQ(prompts().back(), "Are you sure you want to use a blank password?");
    EXPECT_EQ(stored(), before);
    // The same dialog still takes input after three refusals and a No. "Exactly8" has 8
    // characters, the longest length allowed.
    dialog.click("cmdOK", {{"txtOldPass", "Tm1"}, {"txtNewPass", "Exactly8"}});
    EXPECT_EQ(prompts().back(), "Team Password changed.");
    // The column holds a hashed password, so the typed text is checked through passwordMatches and
    // not by comparing strings.
    EXPECT_TRUE(online::passwordMatches("Exactly8", stored()));
}

TEST_F(OwnerWindowsTest, HandedBackThePasswordTouchesNoFile) {
    // The World password is read first so the end of the test can show that the dialog left it
    // alone; the new one is handed over through NewPassword() instead.
    const std::string before = text("SELECT Password FROM World");
    Driven<online::frmPassword> dialog;
    dialog.init(-1, false);
    dialog.prepare();
    EXPECT_EQ(dialog.shown("Caption"), "Set Commissioner Password");
    EXPECT_TRUE(dialog.el("cmdCancel")->disabled());
    EXPECT_EQ(dialog.el("txtOldPass")->style().get("display"), "none");
    // click() goes straight to onEvent, so the disabled state does not hold this event back. The
    // OK clicks that follow show that the dialog carries on afterwards.
    dialog.click("cmdCancel");
    dialog.click("cmdOK", {{"txtNewPass", "Pw\""}});
    EXPECT_EQ(prompts().back(), "Passwords may not contain double quotes.");
    dialog.click("cmdOK", {{"txtNewPass", "Pw1"}});
    EXPECT_EQ(dialog.NewPassword(), "Pw1");
    EXPECT_EQ(text("SELECT Password FROM World"), before);
}

}  // namespace
}  // namespace corvane::ui
