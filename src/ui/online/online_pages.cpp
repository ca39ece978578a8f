/*
 * Connects the online league to the rest of the user interface and runs the login with the
 * catch-up that follows it. installOnlineServices() fills the hooks of the menus, the player menu
 * and the window registry, and their callbacks lead back to the functions here. Messages tied to
 * an exchange go through tellAfterExchange() or askAfterExchange(), which show the waiting notices
 * first. The login splits into an owner's path, which may download and reopen the association, and
 * the commissioner's, which may import roster moves.
 */
#include "ui/online/online_pages.h"

#include "core/association.h"
#include "core/app_context.h"
#include "core/login_state.h"
#include "core/progress_info.h"
#include "ui/framework/message_service.h"
#include "core/notices.h"
#include "online/internet.h"
#include "online/online_session.h"
#include "records/lookups.h"
#include "roster/roster_rules.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/player_menu.h"
#include "ui/framework/standard_menu.h"
#include "ui/framework/view_openers.h"
#include "ui/online/draft_profile.h"
#include "ui/online/online_dialogs.h"

namespace corvane::online {
namespace {

// The exchange's busy line in the main window's busy message.
class BusyLine : public core::IProgessInfo {
public:
    void statusMessage(std::string& text) override { ui::showBusyMessage(true, text); }
    void Clear() override { ui::hideBusyMessage(); }
};

}  // namespace

void tellAfterExchange(const std::string& text, bool force) {
    core::showNotices();
    ui::common().inform(text, force);
}

int askAfterExchange(const std::string& question) {
    core::showNotices();
    return ui::common().confirm(question);
}

void installOnlineServices() {
    // Stateless: it hands on to the current context's busy message.
    static BusyLine busyLine;
    // Receives a bare pointer, so the object behind it has to outlive this call; being static, it
    // does.
    setOnlineProgress(&busyLine);
    installExchangeServices();
    records::setOnlineLoginHandler([](bool initial) { online::loginAndSyncAssociation(initial); });
    ui::playerMenuServices().rosterChangesAllowed = [] { return online::rosterChangesAllowed(); };
    auto& menu = ui::standardMenuServices();
    menu.loginAndSyncAssociation = [](bool initial) { online::loginAndSyncAssociation(initial); };
    menu.changeCommissionerPassword = [] {
        frmPassword dialog;
        dialog.init(-1);
        dialog.show();
    };
    menu.importAllRosterMoves = [](std::int32_t team, bool showMessages) {
        online::importAllRosterMoves(team, showMessages);
    };
    // The home page serves the bar's upload link with the upload of this library.
    menu.uploadAvailable = true;
    registerOnlineWindows();
}

void registerOnlineWindows() {
    // The dialog is a local object and its result is read after show() returns, so this relies on
    // show() lasting until the window has closed. With writeToDB true the returned text is empty,
    // because the dialog fills it only when handing a password back.
    ui::registerWindow(ui::windows::kPassword, [](std::int32_t teamID, bool writeToDB) {
        frmPassword dialog;
        dialog.init(teamID, writeToDB);
        dialog.show();
        return dialog.NewPassword();
    });
    ui::registerWindow(ui::windows::kFtpSettings, [] { frmCommishInfo().show(); });
    ui::registerWindow(ui::windows::kDraftProfile, [](std::int32_t kind) {
        frmDProfile profile;
        profile.init(kind);
        profile.show();
    });
    ui::registerWindow(ui::windows::kExchangeMessage, [](const std::string& text) { tellAfterExchange(text); });
}

}  // namespace corvane::online

namespace corvane::online {
using corvane::online::internet;
using corvane::online::tellAfterExchange;

namespace {

// Has several early returns, and its caller shows the waiting notices after whichever one is
// taken.
void logInAndCatchUp(bool initialLogin) {
    // Unattended play has nobody to answer the login: the opening is cancelled.
    if (core::simulation().unattendedAutoPlay) {
        if (initialLogin) core::login().loginCancelled = true;
        return;
    }
    corvane::online::frmLogin login;
    login.InitialLogin = initialLogin;
    login.show();
    // Checked before SelectedTeamID is used: after a cancel that field may still hold a
    // preselected team or one whose password was refused.
    if (login.cancel) {
        if (initialLogin) ui::showMainMenu();
        return;
    }
    const std::int32_t team = login.SelectedTeamID;
    if (team != 0) {
        setLoggedInTeam(team);
        // An association that is not online needs no more than the team; everything below talks to
        // the server.
        if (!roster::isOnlineAssociation()) return;
        // Copied before the download, so the same file can be opened again afterwards.
        const std::string path = corvane::core::session().currentAssociationFile;
        auto& net = internet();
        if (!net.connectedToInternet()) {
            tellAfterExchange(kNoFtpConnection);
            return;
        }
        if (net.newerAssocFileExists()) {
            tellAfterExchange("The commissioner has uploaded a newer version of the association.  Please wait while "
                              "the updated data is downloaded.");
            // Only a successful download reopens the file and sets associationReopened. After a
            // failure the association already open stays in use, with the team logged in.
            if (net.downloadLatestAssociationFile()) {
                core::openAssociation(path, false, team, false);
                corvane::core::login().associationReopened = true;
            }
        }
        ui::hideBusyMessage();
        return;
    }
    // Reached only with team 0, the commissioner entry. The mode is set even when no import
    // follows; the import is skipped while kSimmingFileName is on the server.
    core::setCommissionerMode(true);
    if (roster::isOnlineAssociation() && !internet().fileExistsOnFTP(corvane::online::kSimmingFileName))
        importAllRosterMoves(0, false);
}

}  // namespace

void loginAndSyncAssociation(bool initialLogin) {
    logInAndCatchUp(initialLogin);
    // What the catch-up left is read before the page the login leads to.
    corvane::core::showNotices();
}

// An empty refusal text means that changes are allowed. Either way the waiting notices are shown:
// directly on success, through tellAfterExchange() on refusal.
bool rosterChangesAllowed() {
    const std::string refusal = rosterChangesRefusal();
    if (refusal.empty()) {
        // The checks' own notices come before whatever the page asks next.
        corvane::core::showNotices();
        return true;
    }
    tellAfterExchange(refusal);
    return false;
}

// Always returns false, so a caller can show the notice and refuse in a single return statement.
bool showNotInMultiplayerNotice() {
    ui::common().inform("This feature is not available in multiplayer associations.");
    return false;
}

}  // namespace corvane::online
