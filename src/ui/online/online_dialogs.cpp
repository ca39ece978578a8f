/*
 * Fills and answers three HTML dialogs: the login, the FTP site settings and the setting of a
 * password. In each, load() dims the main window and fills the page, and onEvent() picks an action
 * by the id of the clicked element. A path that closes a dialog lifts the dimming first, so the
 * two calls have to stay paired. Results leave through the dialog's own fields, core::login(), the
 * world record or storePassword(), and refused input keeps the dialog open for another try.
 */
#include "ui/online/online_dialogs.h"

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/login_state.h"
#include "ui/framework/message_service.h"
#include "core/paths.h"
#include "core/world_info.h"
#include "core/world_info_types.h"
#include "online/internet.h"
#include "online/online_session.h"
#include "platform/dao/dao.h"
#include "ui/framework/main_window_paint.h"
#include "ui/online/online_pages.h"
#include "ui/framework/html_helpers.h"

namespace corvane::online {
namespace {

// Runs parallel to kWorldFields and to loaded_ in frmCommishInfo: index 3 is txtFTPFolder here,
// winFTPFolder there and loaded_[3]. The loops count to a fixed 5, so a further setting needs an
// entry in both arrays, a larger loaded_ and new loop bounds.
constexpr const char* kTextBoxes[] = {"txtFTPAddress", "txtFTPUserName", "txtFTPPassword", "txtFTPFolder",
                                      "txtWebAddress"};
constexpr int kWorldFields[] = {core::winFTPAddress, core::winFTPUserName, core::winFTPPassword, core::winFTPFolder,
                                core::winURL};
// Index of the password in both arrays; it has to move if an entry is inserted before it.
constexpr int kPasswordBox = 2;

core::CWorldInfo& world() { return core::worldInfo(); }

}  // namespace

std::string frmLogin::DocName() { return core::programPath("\\html\\login.html"); }

void frmLogin::load() {
    // Cleared as the dialog opens, so that the cancel of an earlier login is not taken for this
    // one's.
    core::login().loginCancelled = false;
    onlineSession().syncCheckedThisLogin = false;
    ui::dimMainWindow(true, 2);
    // Value 0 stands for the commissioner, both in the list and in SelectedTeamID.
    addOption("cboTeam", "[ Commissioner Login ]", 0);
    auto rs = core::openAssocRecordset("SELECT TeamID, TeamName FROM Team WHERE HumanOwned = True ORDER BY "
                                             "TeamName ASC",
                                             dao::dbOpenSnapshot, 0);
    for (; !rs->IsEOF(); rs->MoveNext()) addOption("cboTeam", rs->getValue(1).toText(), rs->getValue(0).toLong());
    const std::int32_t current = core::getHumanTeamID();
    // The current team is preselected only if the list holds it, since the query takes human-owned
    // teams alone. If current is 7 and team 7 is not listed, selectValue() fails and the choice
    // falls back to 0, the commissioner entry.
    SelectedTeamID = current != 0 && selectValue("cboTeam", current) ? current : 0;
    if (SelectedTeamID == 0) selectValue("cboTeam", 0);
    if (auto box = ui::pageElement(doc_, "txtPassword")) box->focus();
}

void frmLogin::onEvent(dom::Event& e) {
    if (e.type != "click" || !e.srcElement) return;
    const std::string id = e.srcElement->id();
    if (id == "Command1") {
        SelectedTeamID = selectedValue("cboTeam");
        const std::string typed = el("txtPassword") ? el("txtPassword")->value() : std::string();
        // Entry 0 turns the lookup to the commissioner's password. After a mismatch SelectedTeamID
        // keeps the refused choice, so a caller has to look at cancel before using it.
        if (!passwordMatches(typed, storedPassword(SelectedTeamID == 0, SelectedTeamID))) {
            if (auto box = ui::pageElement(doc_, "txtPassword")) box->setValue("");
            ui::common().inform("Invalid password.");
            return;
        }
        ui::dimMainWindow(false, 1);
        close();
    } else if (id == "cmdCancel") {
        cancel = true;
        // Only the opening login reports its cancel through the shared login state; a later one
        // shows it in the cancel field alone.
        if (InitialLogin) core::login().loginCancelled = true;
        ui::dimMainWindow(false, 1);
        close();
    }
}

std::string frmCommishInfo::DocName() { return core::programPath("\\html\\commishinfo.html"); }

// A missing element reads as empty text, so callers cannot tell it from an empty box.
std::string frmCommishInfo::text(const char* id) const {
    auto box = el(id);
    return box ? box->value() : std::string();
}

void frmCommishInfo::load() {
    ui::dimMainWindow(true, 2);
    for (int i = 0; i < 5; ++i) {
        loaded_[i] = world().getText(kWorldFields[i]);
        // The stored FTP password never goes to the page: an empty box keeps it.
        if (auto box = el(kTextBoxes[i])) box->setValue(i == kPasswordBox ? std::string() : loaded_[i]);
    }
    // The hint appears only when a password is stored, so an empty box without it means that none
    // is set.
    if (!loaded_[kPasswordBox].empty())
        if (auto box = ui::pageElement(doc_, "txtFTPPassword")) box->setAttribute("placeholder", "(unchanged)");
    // The record holds the opposite of the checkbox: a false winFTPNonPASV loads as a ticked
    // passive box, and ok() inverts it again when storing.
    loadedPassive_ = !world().getBool(core::winFTPNonPASV);
    if (auto box = ui::pageElement(doc_, "chkPassive")) box->setChecked(loadedPassive_);
    updateTestButton();
}

void frmCommishInfo::updateTestButton() {
    enable("cmdCheckConnection", !text("txtFTPAddress").empty() && !text("txtFTPUserName").empty());
}

// The password counts as changed as soon as anything is typed, even the stored one, because its
// box starts empty. The other boxes are compared with what load() or the last ok() left in
// loaded_.
bool frmCommishInfo::isDirty() const {
    for (int i = 0; i < 5; ++i) {
        const std::string now = text(kTextBoxes[i]);
        if (i == kPasswordBox ? !now.empty() : now != loaded_[i]) return true;
    }
    return isChecked("chkPassive") != loadedPassive_;
}

// Tests the values in the boxes without storing them. A first failure offers one more try with the
// passive mode flipped; a second failure ends the test.
void frmCommishInfo::checkConnection() {
    for (int attempt = 1; attempt <= 2; ++attempt) {
        for (const char* id : {"cmdCheckConnection", "cmdOK", "cmdCancel"}) enable(id, false);
        showElement("picWait", true);
        setText("lblStatus", "Testing connection, please wait...");
        // An empty box stands for the stored password, the same reading that ok() gives it.
        const std::string password = text("txtFTPPassword").empty() ? loaded_[kPasswordBox] : text("txtFTPPassword");
        const bool passive = isChecked("chkPassive");
        const bool good = internet().testConnection([this](const std::string& s) { setText("lblStatus", s); },
                                                    text("txtFTPAddress"), text("txtFTPUserName"), password,
                                                    text("txtFTPFolder"), passive);
        showElement("picWait", false);
        for (const char* id : {"cmdOK", "cmdCancel"}) enable(id, true);
        // The test button comes back by its own rule, which asks for an address and a user name,
        // and not unconditionally like the other two.
        updateTestButton();
        if (good) {
            tellAfterExchange("Connection test successful!", true);
            return;
        }
        if (attempt == 2) {
            tellAfterExchange("Connection Failed.  Unable to connect to host or invalid folder.", true);
            return;
        }
        const std::string question =
            std::string("Connection Failed.  Unable to connect to host or invalid folder.  Would you like to try again "
                        "with PASV mode ") +
            (passive ? "disabled?" : "enabled?");
        if (askAfterExchange(question) != core::kConfirmYes) return;
        // The next pass reads the mode from this box. If it was ticked, the question offers
        // "disabled?", a yes unticks it, and attempt 2 runs with passive false. The box stays
        // flipped afterwards, so OK then stores the new mode.
        if (auto box = ui::pageElement(doc_, "chkPassive")) box->setChecked(!passive);
    }
}

// Stores the changed settings, then checks the folder on the server. Returns true when the dialog
// may close; unchanged settings return at once, with no server call.
bool frmCommishInfo::ok() {
    if (!isDirty()) return true;
    auto& net = internet();
    net.connectionChecked = false;
    for (int i = 0; i < 5; ++i) {
        // Skipping the empty password box leaves both the record and loaded_ with the password
        // they had.
        if (i == kPasswordBox && text(kTextBoxes[i]).empty()) continue;
        world().WorldInfoData(kWorldFields[i], Variant(text(kTextBoxes[i])));
        loaded_[i] = text(kTextBoxes[i]);
    }
    world().WorldInfoData(core::winFTPNonPASV, Variant(!isChecked("chkPassive")));
    loadedPassive_ = isChecked("chkPassive");
    // Emptied after loaded_ has taken the typed password; with text still in it, isDirty() would
    // go on reporting a change.
    if (auto box = ui::pageElement(doc_, "txtFTPPassword")) box->setValue("");
    const std::string folder = text("txtFTPFolder");
    const std::string address = text("txtFTPAddress");
    // Runs after the settings are stored, so a failure here keeps the dialog open but does not
    // take them back. With no folder or no address given there is nothing to check.
    if (!folder.empty() && !address.empty() && !net.FolderExists(folder, true, true)) {
        tellAfterExchange("Corvane was unable to access or create the directory '" + folder + "' at address " +
                              address + "<BR><BR>Please verify that your FTP account information is correct.",
                          true);
        return false;
    }
    if (!address.empty() && net.corvaneFilesExistInFTP()) {
        net.connectionChecked = true;
        if (askAfterExchange(
                "There appear to be existing Corvane multiplayer files in this FTP folder.  Only one multiplayer "
                "association may be run from each folder.  Attempting to run multiple associations from the same "
                "folder is not supported and will lead to unpredictable results.<BR><BR>Would you like to remove the "
                "existing Corvane files from the server at this time?") == core::kConfirmYes) {
            // A failed removal is only reported: the settings are already stored, and the dialog
            // still closes.
            try {
                net.wipeCorvaneFiles();
            } catch (const corvane::Error& e) {
                tellAfterExchange("Unable to remove the files: " + e.description());
            }
        }
    }
    return true;
}

// Shared by OK and Cancel, and called before close() because it reads the boxes. It judges what
// the boxes hold at that moment, so after a cancel that may differ from the record.
void frmCommishInfo::unloadNote() {
    if (text("txtFTPAddress").empty() || text("txtFTPUserName").empty())
        tellAfterExchange(
            "Note: In order to properly use multiplayer in Corvane you MUST enter valid FTP connection information.  "
            "While the game will run without this information, it is considered an unsupported scenario.");
    ui::dimMainWindow(false, 1);
}

void frmCommishInfo::onEvent(dom::Event& e) {
    if (!e.srcElement) return;
    const std::string id = e.srcElement->id();
    if (e.type == "keyup" || e.type == "change" || e.type == "input") {
        updateTestButton();
        return;
    }
    if (e.type != "click") return;
    if (id == "cmdCheckConnection") {
        checkConnection();
    } else if (id == "cmdOK") {
        if (!ok()) return;
        unloadNote();
        close();
    } else if (id == "cmdCancel") {
        unloadNote();
        close();
    }
}

std::string frmPassword::DocName() { return core::programPath("\\html\\password.html"); }

std::string frmPassword::box(const char* id) const {
    auto b = el(id);
    return b ? b->value() : std::string();
}

void frmPassword::load() {
    ui::dimMainWindow(true, 2);
    const bool commish = core::isCommissionerMode();
    enable("cmdReset", commish);
    if (commissioner()) {
        setText("Caption", "Set Commissioner Password");
        setText("lblWindowCaption",
                "Please choose a password that will be used for commissioner functions below.  Note, the password is "
                "optional.");
    }
    // The old password is asked for only when an owner changes a team's stored password. ok()
    // repeats this test before comparing, and the two have to agree, or the user would be refused
    // over a box he cannot see.
    showElement("lblOldPass", writeToDB_ && !(commissioner() || commish));
    showElement("txtOldPass", writeToDB_ && !(commissioner() || commish));
    // Handing back, it can only be left by OK, and no file is open to read.
    enable("cmdCancel", writeToDB_);
    if (!writeToDB_) return;
    // Read once here and compared in ok() and reset(); the early return above leaves it empty when
    // the dialog only hands a password back.
    stored_ = storedPassword(commissioner(), teamID_);
}

// Checks length and quotes for both uses, then either hands the text back or stores it. A refusal
// returns before close(), leaving the typed text in place.
void frmPassword::ok() {
    const std::string typed = box("txtNewPass");
    auto& common = ui::common();
    // Counts bytes of the string: 8 pass, 9 are refused.
    if (typed.size() > 8) {
        common.inform("Passwords have a maximum length of 8 characters.");
        return;
    }
    if (typed.find('"') != std::string::npos) {
        common.inform("Passwords may not contain double quotes.");
        return;
    }
    if (!writeToDB_) {
        newPassword_ = typed;
        ui::dimMainWindow(false, 1);
        close();
        return;
    }
    // An empty box alone is no request for a blank password. Without an earlier reset() or typed
    // password changed_ stays false, and OK does nothing; after reset() it is true, and the empty
    // text goes on to be stored.
    if (!changed_ && !typed.empty()) changed_ = true;
    if (!changed_) return;
    if (!core::isCommissionerMode() && !commissioner()) {
        if (!passwordMatches(box("txtOldPass"), stored_)) {
            common.inform("Old password invalid.");
            return;
        }
        if (typed.empty() && common.confirm("Are you sure you want to use a blank password?") != core::kConfirmYes)
            return;
    }
    // The comparison above needs the typed text, while storePassword() is given only the converted
    // form.
    const std::string stored = passwordToStore(typed);
    try {
        storePassword(commissioner(), teamID_, stored);
    } catch (const corvane::Error& e) {
        common.inform("Error setting password: " + e.description() + "  Please try a different password.");
        return;
    }
    common.inform(commissioner() ? "Commissioner Password changed." : "Team Password changed.");
    ui::dimMainWindow(false, 1);
    close();
}

// Writes nothing itself: it sets changed_ and empties the box, and the blank password is stored
// when OK is clicked.
void frmPassword::reset() {
    auto& common = ui::common();
    if (!core::isCommissionerMode() && !passwordMatches(box("txtOldPass"), stored_)) {
        common.inform("Old password is not valid.");
        return;
    }
    if (common.confirm(commissioner() ? "Are you sure you want to reset the Commissioner password to be blank?"
                                      : "Are you sure you want to reset this team's password to be blank?") !=
        core::kConfirmYes)
        return;
    changed_ = true;
    if (auto b = ui::pageElement(doc_, "txtNewPass")) b->setValue("");
}

void frmPassword::onEvent(dom::Event& e) {
    if (!e.srcElement || e.type != "click") return;
    const std::string id = e.srcElement->id();
    if (id == "cmdOK") {
        ok();
    } else if (id == "cmdReset") {
        reset();
    } else if (id == "cmdCancel" && writeToDB_) {
        ui::dimMainWindow(false, 1);
        close();
    }
}

}  // namespace corvane::online
