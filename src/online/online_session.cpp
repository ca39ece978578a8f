#include "online/online_session.h"

#include "core/assoc_data.h"
#include "core/association.h"
#include "core/globals.h"
#include "core/lifecycle_hooks.h"
#include "core/main_window.h"
#include "core/message_service.h"
#include "core/startup.h"
#include "core/world_info.h"
#include "core/world_info_types.h"
#include "freeagency/other_drafts.h"
#include "online/changes_file.h"
#include "money/draft_strategies.h"
#include "online/internet.h"
#include "online/online_dialogs.h"
#include "platform/dao/dao.h"
#include "platform/os/clock.h"
#include "records/lookups.h"
#include "ui/framework/view_openers.h"
#include "roster/roster_rules.h"
#include "roster/roster_services.h"
#include "sim/results/auto_player.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/player_menu.h"
#include "ui/framework/standard_menu.h"

namespace modGlobals {
using corvane::online::CInternet;
using corvane::online::CMPChangesProc;
using corvane::online::internet;

namespace {

constexpr const char* kNoConnection =
    "Unable to connect to the FTP server.  Please check your Internet connection and FTP settings.";

void inform(const std::string& text) { common().inform(text); }

void queueRequest(std::int32_t type, std::int32_t playerID, std::int32_t teamID, std::int32_t value1,
                  std::int32_t value2) {
    assocExecute("INSERT INTO mp_Requests (MessageType, PlayerID, TeamID, RequestProcessed, MsgDate, NumericValue1, "
                 "NumericValue2) VALUES (?, ?, ?, False, ?, ?, ?)",
                 {type, playerID, teamID, corvane::os::localNow().isoText(), value1, value2});
}

}  // namespace

void setLoggedInTeam(std::int32_t teamID) {
    auto rs = openAssocRecordset("SELECT ScoutID FROM Team WHERE TeamID = ?", dao::dbOpenSnapshot, 0, {teamID});
    const std::int32_t scout = rs->getValue(0).toLong();
    setCommissionerMode(false);
    g().humanTeamID = teamID;
    g().userScoutID = scout;
}

void loginAndSyncAssociation(bool initialLogin) {
    corvane::online::frmLogin login;
    login.InitialLogin = initialLogin;
    login.show();
    if (login.cancel) {
        if (initialLogin) showMainMenu();
        return;
    }
    const std::int32_t team = login.SelectedTeamID;
    if (team != 0) {
        setLoggedInTeam(team);
        if (!isOnlineAssociation()) return;
        const std::string path = g().currentAssociationFile;
        auto& net = internet();
        if (!net.connectedToInternet()) {
            inform(kNoConnection);
            return;
        }
        if (net.newerAssocFileExists()) {
            inform("The commissioner has uploaded a newer version of the association.  Please wait while the updated "
                   "data is downloaded.");
            if (net.downloadLatestAssociationFile()) {
                openAssociation(path, false, team, false);
                g().associationReopened = true;
            }
        }
        modHTML::hideBusyMessage();
        return;
    }
    setCommissionerMode(true);
    if (isOnlineAssociation() && !internet().fileExistsOnFTP(corvane::online::kSimmingFileName))
        importAllRosterMoves(0, false);
}

bool rosterChangesAllowed() {
    const bool online = isOnlineAssociation();
    if (online && !isCommissionerMode()) {
        auto& net = internet();
        const bool accepts = net.serverAcceptsChanges();
        const bool newer = net.newerAssocFileExists();
        if (!accepts || newer) {
            modHTML::hideBusyMessage(true);
            inform("Roster moves and other changes are not allowed at this time.  Either the commissioner is currently "
                   "simulating games or a newer copy of the association has been uploaded.  You may make moves and "
                   "changes once you download the latest copy of the association.");
            return false;
        }
    }
    if (online) modHTML::hideBusyMessage(true);
    if (!online || isCommissionerMode()) return true;
    const std::int32_t state = worldInfo().getLong(corvane::core::winState);
    if (state == 3 || state == 4 || state == 5) {
        inform("Roster moves and other changes are not allowed at this stage in the season.");
        modHTML::hideBusyMessage(true);
        return false;
    }
    return true;
}

void importAllRosterMoves(std::int32_t teamID, bool showMessages) {
    modHTML::showBusyMessage(true, "Checking for roster moves...");
    try {
        auto& net = internet();
        if (net.connectedToInternet()) net.initRosterMovesExistFlags();
        if (!worldInfo().getText(corvane::core::winFTPAddress).empty() && !net.connectedToInternet()) {
            inform(kNoConnection);
        } else {
            std::vector<std::int32_t> teams;
            auto rs = teamID != 0 ? openAssocRecordset("SELECT TeamID FROM Team WHERE TeamID = ?", dao::dbOpenSnapshot,
                                                       0, {teamID})
                                  : openAssocRecordset("SELECT TeamID FROM Team", dao::dbOpenSnapshot, 0);
            for (; !rs->IsEOF(); rs->MoveNext()) teams.push_back(rs->getValue(0).toLong());
            rs.reset();
            for (auto t : teams)
                if (net.rosterMoveExistsFlag(t)) CMPChangesProc().import(t, 1, showMessages);
            modHTML::showBusyMessage(true, "Finalizing roster moves, please wait...");
            CMPChangesProc::deleteLocalRosterMovesFiles(teamID);
        }
    } catch (const corvane::Error&) {
    }
    modHTML::hideBusyMessage();
}

void queueReleaseRequest(std::int32_t playerID, std::int32_t teamID) { queueRequest(1, playerID, teamID, 0, 0); }
void queueFreeAgentSigningRequest(std::int32_t playerID, std::int32_t teamID, std::int32_t years) {
    queueRequest(2, playerID, teamID, years, 0);
}
void queueContractExtensionRequest(std::int32_t playerID, std::int32_t teamID, std::int32_t years,
                                   std::int32_t salary) {
    queueRequest(3, playerID, teamID, years, salary);
}

bool showCommissionerOnlyNotice() {
    inform("This feature is only available to the commissioner in multiplayer associations.");
    return false;
}

bool showNotInMultiplayerNotice() {
    inform("This feature is not available in multiplayer associations.");
    return false;
}

}  // namespace modGlobals

namespace corvane::online {

void installOnlineServices() {
    auto& hooks = modGlobals::lifecycleHooks();
    hooks.renewOnlineLeagueObject = [] { renewInternet(); };
    hooks.markOnlineConnectionUnchecked = [] { internet().connectionChecked = false; };
    modGlobals::setOnlineLoginHandler([](bool initial) { modGlobals::loginAndSyncAssociation(initial); });
    auto& roster = roster::rosterServices();
    roster.queueReleaseRequest = [](std::int32_t player, std::int32_t team) {
        modGlobals::queueReleaseRequest(player, team);
    };
    ui::playerMenuServices().rosterChangesAllowed = [] { return modGlobals::rosterChangesAllowed(); };
    sim::autoPlayServices().isOnlineAssociation = [] { return modGlobals::isOnlineAssociation(); };
    sim::autoPlayServices().dropSimmingBreadCrumb = [] {
        if (modGlobals::isCommissionerMode()) internet().dropSimmingBreadCrumb();
    };
    auto& profiles = money::draftProfileServer();
    profiles.fileExists = [](const std::string& name) { return internet().fileExistsOnFTP(name); };
    profiles.download = [](const std::string& name, const std::string& local) {
        return internet().downloadFile(name, local);
    };
    profiles.remove = [](const std::string& name) { internet().deleteFileFTP(name); };
    auto& phase = freeagency::onlinePhaseServices();
    phase.importGoalsFile = [](std::int32_t team) {
        CMPChangesProc().import(team, static_cast<std::int32_t>(mpSubmitTypes::mpFreeAgentGoals), false);
    };
    phase.deleteServerFile = [](const std::string& name) {
        if (internet().fileExistsOnFTP(name)) internet().deleteFileFTP(name);
    };
    auto& menu = ui::standardMenuServices();
    menu.loginAndSyncAssociation = [](bool initial) { modGlobals::loginAndSyncAssociation(initial); };
    menu.changeCommissionerPassword = [] {
        frmPassword dialog;
        dialog.init(-1);
        dialog.show();
    };
    menu.importAllRosterMoves = [](std::int32_t team, bool showMessages) {
        modGlobals::importAllRosterMoves(team, showMessages);
    };
}

}  // namespace corvane::online
