// The home page's actions: the click dispatch on the clicked element's id,
// and the season steps the page load and the panel start.
#include <filesystem>
#include <functional>
#include <string>

#include "core/app_context.h"
#include "core/app_loop.h"
#include "core/assoc_cache.h"
#include "core/association.h"
#include "core/exits.h"
#include "core/kill_points.h"
#include "core/login_state.h"
#include "core/main_pages.h"
#include "ui/framework/message_service.h"
#include "ui/framework/msgbox.h"
#include "core/notices.h"
#include "core/paths.h"
#include "core/startup.h"
#include "core/unattended_session.h"
#include "core/world_info.h"
#include "platform/dao/dao.h"
#include "platform/os/files.h"
#include "records/html_escape.h"
#include "records/lookups.h"
#include "ui/framework/html_helpers.h"
#include "ui/framework/player_menu.h"
#include "ui/framework/view_openers.h"
#include "creation/league_generator.h"
#include "records/view_targets.h"
#include "maintenance/expansion/expansion_apply.h"
#include "roster/club_edits.h"
#include "roster/lineup_rebuild.h"
#include "roster/roster_rules.h"
#include "roster/status_text.h"
#include "ui/framework/busy_message.h"
#include "money/draft_manager.h"
#include "ui/framework/main_helpers.h"
#include "ui/framework/page_answers.h"
#include "ui/framework/main_window_paint.h"
#include "core/user_settings.h"
#include "core/assoc_data.h"
#include "core/engine_settings.h"
#include "ui/framework/page_host.h"
#include "ui/home/assoc_checks.h"
#include "ui/home/home_page.h"
#include "online/internet.h"
#include "ui/widgets/home_values.h"
#include "ui/home/save_template.h"
#include "ui/home/spring_training.h"
#include "ui/widgets/help_view.h"

namespace corvane::ui {
namespace {

using corvane::Variant;
namespace fs = std::filesystem;

core::CWorldInfo& world() { return core::worldInfo(); }
bool multiOwner() { return world().getBool(core::winMultiPlayer); }
bool sandbox() { return world().getBool(core::winSandBox); }

// Returns a reference, so the pointer has to live in an object that outlasts the call: the empty
// static when there is no main window, otherwise a slot kept per context. The slot is assigned
// again on each call and so follows the current window. It shares ownership of that window until
// it is next assigned or destroyed.
const std::shared_ptr<core::IStateChangeNotify>& listener() {
    static const std::shared_ptr<core::IStateChangeNotify> none;
    auto& window = corvane::ui::mainWindow();
    if (!window) return none;
    struct Held {
        std::shared_ptr<core::IStateChangeNotify> listener;
    };
    auto& asListener = corvane::core::perContext<Held>().listener;
    asListener = window;
    return asListener;
}

void setState(std::int32_t state) { world().setAssociationState(state, listener()); }

// Pages are shown only once the page that asked has finished its event.
void showPage(int page, Variant args = {}) {
    // An unknown page is dropped silently. The page set is looked up again inside the posted call,
    // because it may be gone by the time the loop gets there; args is captured by value, since the
    // caller's copy has ended by then.
    if (!pageExists(page)) return;
    core::appLoop().post([page, args] {
        if (auto* pages = mainPages()) pages->SetActiveHandlerByIndex(page, args);
    });
}

// In a multi-owner association only the commissioner may.
bool commissionerAllowed() {
    // Passes at once in a single-owner association, so callers can use it without testing for
    // multi-owner play themselves. Otherwise the notice is shown and its result is the answer.
    if (!multiOwner() || core::isCommissionerMode()) return true;
    return showCommissionerOnlyNotice();
}

// A report of 0 is left out of the list. teamView(human, 2) therefore passes two items and
// teamView(human, 7, 3) passes three.
Variant teamView(std::int32_t team, std::int32_t view, std::int32_t report = 0) {
    std::vector<Variant> items{Variant(team), Variant(view)};
    if (report) items.emplace_back(report);
    return pageArgs(std::move(items));
}

int confirm(const std::string& prompt) { return ui::common().confirm(prompt); }
void inform(const std::string& text) { ui::common().inform(text, false); }

constexpr const char* kUnableToConnect =
    "Unable to connect to the FTP server.  Please check your Internet connection and FTP settings.";

}  // namespace

// Runs the one branch whose id matches; an id that matches none does nothing. A branch that
// refuses returns early, before it changes the season state or the page. Page changes go through
// showPage and happen after this handler has returned, so code after showPage still runs with the
// old page in place.
void CMainMenuHTMLHandler::moDoc_onclick(const dom::NodePtr& e) {
    if (!moDoc_ || !e) return;
    auto& G = core::session();
    const std::string id = e->id();
    if (id.empty()) return;
    // A headline of the news pane opens the newest issue.
    if (id == "KVSNLaunch") {
        if (records::viewTargets().newNewsIssueView) ui::showNewsPage();
        return;
    }
    const int page = homeActionPage(id);
    // An action of the panel whose work is not built does nothing (the panel leaves it out).
    if (statusPanelActionIds().count(id) && !panelActionOffered(id)) return;
    auto whiten = [&] { e->style().set("color", "white"); };
    // 0 means the user has no team, which the team branches below test for. It is read before any
    // branch can close or reopen the association.
    const std::int32_t human = core::getHumanTeamID();

    if (id == "UploadAssn" || id == "COMMISH_UPLOAD") {
        stopTickers();
        if (!commissionerAllowed()) return;
        if (ui::common().confirm("Are you sure you want to upload the association file?") != core::kConfirmYes)
            return;
        // The connection is tested only after the user has agreed, so a No costs no network
        // access.
        auto& net = online::internet();
        if (!net.connectedToInternet()) {
            openWindow(windows::kExchangeMessage, kUnableToConnect);
            return;
        }
        // A failed upload leaves the page as it is; only a successful one goes on to the home
        // page.
        if (net.uploadAssn(true)) {
            // The upload's own message comes before the home page and what it opens.
            core::showNotices();
            showPage(kPageHome);
        }
    } else if (id == "ActionInitialUpload") {
        stopTickers();
        if (!commissionerAllowed()) return;
        auto& net = online::internet();
        if (!net.connectedToInternet()) return;
        // Passes false where the ordinary upload passes true, and asks no question first. The
        // message window is opened before the home page is posted.
        if (net.uploadAssn(false)) {
            openWindow(windows::kExchangeMessage,
                       "Upload of file <B>" + net.getZIPName() +
                           "</B> complete.<BR><BR>Note: This file should be downloaded by owners and unzipped into "
                           "their<BR><B>corvane/kva</B> folder.  The file can be uncompressed with most common ZIP "
                           "utilities such as WinZip(tm).");
            showPage(kPageHome);
        }
    } else if (id == "DownloadAssn") {
        if (!roster::isOnlineAssociation()) return;
        if (ui::common().confirm("Are you sure you want to download the latest association file?") !=
            core::kConfirmYes)
            return;
        stopTickers();
        auto& net = online::internet();
        if (!net.connectedToInternet()) {
            openWindow(windows::kExchangeMessage, kUnableToConnect);
            return;
        }
        // The path is copied before the download, so the same file is reopened afterwards whatever
        // happens to the session's own copy in the meantime.
        const std::string file = G.currentAssociationFile;
        if (net.downloadLatestAssociationFile()) {
            core::openAssociation(file, false, human, false, corvane::ui::pageAnswers());
            openWindow(windows::kExchangeMessage, "Download complete.");
            showPage(kPageHome);
        }
    } else if (id == "INITIAL_PROFILE" || id == "AMMY_PROFILE") {
        // Both ids open the same window; the draft type passed to it tells the initial draft from
        // the other one.
        openWindow(windows::kDraftProfile, id == "INITIAL_PROFILE" ? money::pdt_Initial : money::pdt_Ammy);
    } else if (id == "FA_PROFILE") {
        if (const auto& show = homeOnlineServices().showFreeAgentGoals) show();
    } else if (id == "SubmitMP" || id == "SubmitMP2") {
        if (!rosterChangesAllowed()) return;
        if (ui::common().confirm("Are you sure you want to upload your latest roster moves?") !=
            core::kConfirmYes)
            return;
        online::internet().submitRosterMoves(human);
    } else if (id == "ActionSaveTemplate") {
        // Only sandbox associations are held to valid computer lineups here; others go straight on
        // to saving.
        if (sandbox() && !roster::checkComputerTeamsLineups()) {
            inform("Please make sure all team rosters are valid before saving a template.");
            return;
        }
        stopTickers();
        saveAsTemplate();
    } else if (id == "ActionSpring") {
        if (sandbox() && !areComputerRostersValid()) {
            inform("All team rosters must have exactly " + std::to_string(world().getLong(core::winRosterSize)) +
                   " players before continuing.  Please check team rosters and make the appropriate signings or "
                   "releases.");
            return;
        }
        if (!commissionerAllowed()) return;
        whiten();
        ui::showBusyMessage(true, "Starting Spring Training...", false, false);
        springIntoSeason();
        ui::hideBusyMessage(true);
    } else if (id == "ActionFinalize") {
        // An online association has its invalid teams repaired and goes straight to state 2. Any
        // other goes through finalizeRosterMoves, which checks the human rosters first and may
        // offer an expansion.
        if (roster::isOnlineAssociation()) {
            finalizeRosters();
            setState(2);
            // finalizeRosters leaves its busy message up, so it is hidden here once the state is
            // set.
            ui::hideBusyMessage(true);
        } else {
            finalizeRosterMoves();
        }
    } else if (id == "ActionAutoTest") {
        if (multiOwner()) {
            inform("This option is not available in multiplayer associations.");
            return;
        }
        // The panes go on while the question is up: a No leaves the page as it was.
        confirmUnattendedAutoPlay(false, true);
    } else if (id == "ActionDraft") {
        if (multiOwner()) {
            if (!commissionerAllowed()) return;
            // Applies to online associations only: the draft waits until the local copy counts as
            // in step with the uploaded one.
            if (roster::isOnlineAssociation() && !homeValues().assocInSync) {
                inform("You must upload the latest copy of the association before starting the draft.  This will "
                       "give owners the opportunity to submit their draft profiles.");
                return;
            }
        }
        whiten();
        const std::int32_t state = world().getLong(core::winState);
        if (sandbox()) {
            if (confirm("The draft is optional in sandbox mode.  Would you like to run the draft?") !=
                core::kConfirmYes) {
                // Declining moves the season on without a draft. A state other than 1 goes to 5,
                // the state from which continueUnattended opens the free agents page; from state 1
                // the move is to 6, its spring training step.
                if (state != 1) {
                    setState(5);
                } else if (areComputerRostersValid()) {
                    setState(6);
                } else {
                    inform("All team rosters must be completely filled out and valid before continuing.");
                }
                return;
            }
            // Only the initial draft, state 1, needs the pool checked. If the user refuses to have
            // it filled, the draft page is not opened and the state stays as it was.
            if (state == 1 && !ensurePlayerPool()) return;
            showPage(kPageDraft);
            return;
        }
        // Concerns a template in which no season has been completed. It reaches the draft page
        // only if it is marked as needing new players, and then the new pool is generated before
        // the page is posted.
        if (isTemplateDatabase() && world().getLong(core::winNumSeasonsCompleted) == 0) {
            if (!needsNewPlayers()) {
                showPage(kPageHome);
                return;
            }
            inform("You have decided to generate a new pool of players.  Please press OK to generate the new player "
                   "pool.");
            ui::showBusyMessage(true, "Generating a new player pool...", false, false);
            creation::CLeagueGenerator generator;
            generator.setDatabase(G.assocDb);
            generator.generateNewPlayerPool();
        }
        showPage(kPageDraft);
    } else if (id == "ActionFree") {
        // A single-owner sandbox may skip the free agent period, and a No moves the season to
        // state 6. In the other branch commissionerAllowed is true at once for a single owner, so
        // a single-owner association outside sandbox mode goes straight to the page.
        if (!multiOwner() && sandbox()) {
            if (confirm("The free agent bidding and signing period is optional in sandbox mode.  Would you like to "
                        "run the free agent period?") != core::kConfirmYes) {
                setState(6);
                return;
            }
        } else if (!commissionerAllowed()) {
            return;
        }
        whiten();
        showPage(kPageFreeAgents);
    } else if (id == "EndSeason") {
        // The first case that fits decides how the user is asked. Multi-owner play needs the
        // commissioner before the question. With finances on, the question comes only if some team
        // is human owned, and the note on contract extensions is dropped when winFired is set;
        // with no human-owned team the season ends without a question.
        if (multiOwner()) {
            if (!commissionerAllowed()) return;
            if (confirm("Are you sure you want to end the season?") != core::kConfirmYes) return;
        } else if (world().getBool(core::winReplayMode)) {
            if (confirm("Are you sure you want to end the season?") != core::kConfirmYes) return;
        } else if (world().getBool(core::winFinances)) {
            if (roster::countHumanOwnedTeams() != 0) {
                const std::string note = world().getBool(core::winFired)
                                             ? std::string()
                                             : "Note: Make sure you have offered all contract extensions before "
                                               "moving to the next season -- once you move to the next step you can "
                                               "no longer offer extensions.";
                if (confirm("Are you sure you want to end the season?  " + note) != core::kConfirmYes) return;
            }
        } else if (confirm("Are you sure you want to end the season?.") != core::kConfirmYes) {
            return;
        }
        // The owners' last roster moves count in the season that ends.
        if (multiOwner() && roster::isOnlineAssociation()) {
            if (const auto& importMoves = standardMenuServices().importAllRosterMoves) importMoves(0, false);
        }
        showPage(kPageSeasonRecap);
    } else if (id == "ActionImportPlayers") {
        if (const auto& importWindow = records::viewTargets().showImportRealPlayer) importWindow();
    } else if (id == "ActionTodaysGames" || id == "WorldSeries" || id == "Playoffs") {
        showPage(kPageTodaysGames);
    } else if (id == "MyTeam" || id == "MyRotation" || id == "MyLineups" || id == "MyMiscReports") {
        // All four ids need a human team, so nothing happens without one.
        if (human == 0) return;
        if (id == "MyTeam") showPage(kPageTeamView, Variant(human));
        else if (id == "MyRotation") showPage(kPageTeamView, teamView(human, 2));
        else if (id == "MyLineups") showPage(kPageTeamView, teamView(human, 1));
        else showPage(kPageTeamView, teamView(human, 7, 3));
    } else if (id == "ActionExpansionFinalize") {
        // Both flags are set before the page is posted, so they are in place by the time the team
        // page is opened.
        homeValues().rosterRepairMode = true;
        homeValues().expansionProtectMode = true;
        showPage(kPageTeamView, Variant(human));
    } else if (id == "AssnMgmtMenu_0" || id == "ActionLink1") {
        whiten();
        // The association is closed and the cached settings are dropped before the page is posted,
        // so the new association page does not open on values of the old one.
        core::closeAssociation();
        roster::resetCachedSettings();
        showPage(kPageNewAssociation);
    } else if (id == "AssnMgmtMenu_1" || id == "ActionLink2") {
        openChosenAssociation(false);
    } else if (id == "AssnMgmtMenu_2") {
        openChosenAssociation(true);
    } else if (id == "Main400") {
        showPage(kPageTitle);
    } else if (id == "Help") {
        showHelp("help_Main.html", "Navigating " + core::appTitle());
    } else if (id == "HelpK") {
        showHelp("help_keys.html", core::appTitle() + " Hot Keys");
    } else if (id == "HelpMenu_1") {
        openWindow(windows::kAbout);
    } else if (id == "TeamAlmanacLaunch" || id == "AlmanacLaunch") {
        if (!records::viewTargets().newWebBrowserWindow) return;
        stopTickers();
        // The association's own almanac is asked for with team 0; a team link carries its team id
        // in an attribute of the clicked element.
        browseAlmanac(id == "AlmanacLaunch" ? 0 : e->attributeLong("TeamAlmanacID"), 0);
    }
    (void)page;
}

// One dialog serves both opening and deleting; forDelete changes its title and what is done with
// the chosen file. Without a dialog callback nothing happens, and an empty result ends the action
// with no message.
void CMainMenuHTMLHandler::openChosenAssociation(bool forDelete) {
    const auto& choose = records::viewTargets().showOpenFileDialog;
    if (!choose) return;
    records::FileDialogRequest request;
    request.title = forDelete ? "Select Association File to Delete" : "Select Association File";
    request.filter = core::appTitle() + " Association Files (*.KVA)|*.KVA";
    request.defaultExt = "KVA";
    request.initialFolder = core::homePath("\\kva");
    request.checkExtension = true;
    const std::string file = choose(request);
    // The link that opened the dialog lost the pointer to it.
    if (moDoc_) clearHoverUnderlines(*moDoc_);
    if (file.empty()) return;
    if (forDelete) {
        if (confirm("Are you sure you want to delete this association (note this will also remove any backup files "
                    "if they exist)?") != core::kConfirmYes) {
            return;
        }
        deleteAssociation(file);
        return;
    }
    // The home page follows only if the file was really opened.
    if (openChosenAssociationFile(file)) showPage(kPageHome);
}

void CMainMenuHTMLHandler::deleteAssociation(const std::string& file) {
    auto& G = core::session();
    bool wasOpen = false;
    // Both paths are normalized as text and compared without regard to case, so that another
    // spelling of the open file is still recognized: "kva/./A.KVA" and "kva/a.kva" count as the
    // same. An open association is closed before its file is deleted.
    if (G.assocDb && os::equalsIgnoreCase(fs::path(G.currentAssociationFile).lexically_normal().string(),
                                          fs::path(file).lexically_normal().string())) {
        stopTickers();
        core::closeAssociation();
        wasOpen = true;
    }
    bool failed = false;
    try {
        // Deleting can fail by returning false or by throwing, and both end in the same message.
        if (!os::deleteFile(file)) failed = true;
        // The database's own journal files belong to it: left behind, they
        // would be read into a later file of the same name.
        for (const char* part : {"-wal", "-shm", ".backup"}) {
            // The companion files go only after the main file has gone, so a failed delete does
            // not strip a database that is still there. For "A.KVA" they are "A.KVA-wal",
            // "A.KVA-shm" and "A.KVA.backup".
            if (!failed && os::exists(file + part)) os::deleteFile(file + part);
        }
    } catch (const std::exception&) {
        failed = true;
    }
    inform(failed ? "Unable to delete Association (file may be read-only or in use)." : "Association has been deleted.");
    // The page needs a change only if the association it was showing has been closed.
    if (wasOpen) showPage(kPageHome);
}

// Returns true when the caller may go on, either because no draft was under way or because it is
// to be resumed. The other outcome is not false but an exception that ends the program, so a
// caller must let core::ImmediateEnd pass.
bool CMainMenuHTMLHandler::confirmDraftResume() {
    auto rs = core::openAssocRecordset("SELECT DraftRound FROM World", dao::dbOpenSnapshot, 0);
    const Variant round = rs->IsEOF() ? Variant() : rs->getValue(0);
    // No row, a null, an empty value or round 0 all mean that no draft was interrupted, and then
    // nothing is asked.
    if (round.isNull() || round.isEmpty() || round.toLong() == 0) {
        rs->Close();
        return true;
    }
    const std::string title = core::appTitle();
    // Nobody to ask keeps the draft: the draft page resumes it.
    const int answer = ui::common().confirm(
        title +
            " has detected that this association did not properly complete its draft. Would you like to resume the "
            "draft that was in progress prior to the abnormal termination?  NOTE: If you answer NO here, then " +
            title + "  will remove the corrupted association and exit.",
        core::kConfirmYes);
    // The recordset belongs to the association's database, so it is closed before closeAssociation
    // below.
    rs->Close();
    // Only an explicit No leaves the draft; any other answer resumes it.
    if (answer != core::kConfirmNo) return true;
    // The file stays on disk; only the next start no longer opens it.
    core::closeAssociation();
    auto& G = core::settings();
    // Without loaded user settings there is nothing to change, and the program still ends below.
    if (G.userSettings) {
        core::setXMLValue("//LAST_ASSOCIATION", Variant(std::string()), G.userSettings);
        core::saveUserSettings();
    }
    ui::refreshBrowser(false);
    throw core::ImmediateEnd(core::kExitOk);
}

// Leads from finished rosters to state 2, or to state 3 when an expansion is applied. If the check
// of the human rosters fails, or the expansion dialog is cancelled, the state stays as it was and
// the user can start the step again. The busy message is hidden on each of these paths.
void CMainMenuHTMLHandler::finalizeRosterMoves() {
    ui::showBusyMessage(true, "Loading, Please Wait...", false, false);
    core::session().expansionDraftRunning = false;
    if (roster::checkHumanRostersBeforePlay(0, true)) {
        const auto& expansion = assocCheckServices().showExpansionOptions;
        // Without the expansion subsystem no expansion is offered.
        if (expansion && offerExpansion() && !isExpansionYear()) {
            // Hidden before the dialog opens, so that the message does not stand over it.
            ui::hideBusyMessage(true);
            // The year and the move to the expansion draft are written with
            // the expansion itself; the new state is told once it is kept.
            const bool expanded = expansion(maintenance::enterExpansionDraft);
            if (!expanded) return;
            // setState is not used here, because the state was already stored together with the
            // expansion. Only the listener still has to hear of it, and without a main window
            // there is none.
            if (const auto& notify = listener()) {
                std::int32_t state = 3;
                notify->AssnStateChange(state);
            }
            return;
        } else {
            setState(2);
        }
    }
    ui::hideBusyMessage(true);
}

void CMainMenuHTMLHandler::advanceToSpringTraining() {
    roster::advanceToSpringTraining(corvane::ui::mainWindow().get());
    ui::hideBusyMessage(true);
}

bool CMainMenuHTMLHandler::springIntoSeason() {
    // Progress texts go to this page's status line, and the listener is passed along for state
    // changes. continueUnattended takes a false result to mean that there are no major league
    // players.
    return ui::springIntoSeason(corvane::ui::mainWindow().get(), [this](const std::string& text) { statusMessage(text); },
                                listener());
}

// Takes one step of an unattended run, chosen by the association's season state. Most steps only
// post the next page. Those that do work first hide the busy message before they go on, and a step
// that cannot be done ends the unattended session, so that the run does not hang.
void CMainMenuHTMLHandler::continueUnattended(std::int32_t state) {
    auto& values = homeValues();
    // Each step goes to the next page; a page not built ends the run there (the page host says so).
    auto next = [](int page) {
        // There is no pageExists test as in showPage, which would drop a page that is not built
        // and leave the run standing still without a word.
        core::appLoop().post([page] {
            if (auto* pages = mainPages()) pages->SetActiveHandlerByIndex(page, Variant());
        });
    };
    // Tested before the state, since after the last season the state would otherwise start another
    // one.
    if (core::unattendedSeasonsDone()) {
        // The seasons asked for are played and rolled over: the program ends.
        core::reportUnattendedProgress("done: " + std::to_string(core::simulation().autoPlaySeasons) +
                                             " seasons played");
        core::writeTotalTime(core::millisecondsSinceProgramStart(), true);
        endUnattendedSession();
        // Posted, so the program quits only after this call has returned and with the unattended
        // session already ended.
        core::appLoop().post([] { quitApplication(); });
        return;
    }
    switch (state) {
    case 1:
        // The initial draft, once the pool is large enough.
        if (ensurePlayerPool()) {
            ui::hideBusyMessage(true);
            next(kPageDraft);
        } else {
            endUnattendedSession();
        }
        return;
    case 2:
        // State 2 first advances to spring training and then falls through, so both steps run in
        // this one call. State 6 starts at the second step.
        core::session().expansionDraftRunning = false;
        ui::showBusyMessage(true, "Loading, Please Wait...", false, false);
        roster::advanceToSpringTraining(corvane::ui::mainWindow().get());
        [[fallthrough]];
    case 6:
        // Without a season to start the run cannot go on: the session is ended first, then the
        // busy message is hidden and the user is told why.
        if (!springIntoSeason()) {
            endUnattendedSession();
            ui::hideBusyMessage(true);
            ui::common().inform(kNoMajorLeaguePlayers, true);
            return;
        }
        ui::hideBusyMessage(true);
        // A quick start uses unattended play only to get this far. The flag is cleared so that
        // this happens once, unattended play is switched off, and the user lands on the home page
        // instead of the day's games.
        if (values.quickStartPending) {
            values.quickStartPending = false;
            core::simulation().unattendedAutoPlay = false;
            // In single-owner play the user is given club 1: it is made human owned, then set as
            // his team, and the scout is taken from the same club. A multi-owner association
            // assigns nobody.
            if (!multiOwner()) {
                roster::makeClubHumanOwned(1);
                ui::common().inform(core::appTitle() + " has assigned you " +
                                                records::escapeHtml(records::team_getTeamNameByID(1)),
                                            true);
                core::setHumanTeamID(1);
                core::session().userScoutID = records::getScoutIDByTeam(1);
            }
            next(kPageHome);
            return;
        }
        next(kPageTodaysGames);
        return;
    case 3:
        // Its move to free agency leads on to the next page.
        ui::hideBusyMessage(true);
        money::runExpansionDraft(pageAnswers());
        return;
    case 4:
        next(kPageDraft);
        return;
    case 5:
        next(kPageFreeAgents);
        return;
    case 7:
        // Replays skip the roster step. Otherwise, with unattended play on, offerExpansion
        // declines without asking, so rosters that pass the check lead to state 2. The home page
        // is posted either way.
        if (!world().getBool(core::winReplayMode)) finalizeRosterMoves();
        next(kPageHome);
        return;
    // These four states all go on with the day's games.
    case 8:
    case 10:
    case 11:
    case 12:
        next(kPageTodaysGames);
        return;
    case 99:
        next(kPageSeasonRecap);
        return;
    // State 9, for example, has no case above and ends up here; the message names the state that
    // stopped the run.
    default:
        // Nobody is there to mend it: waiting would be for ever.
        endUnattendedRun("unattended auto play cannot go on: no step goes on from the association's season state " +
                             std::to_string(state) + "; the file is left as it is",
                         core::kExitStartupRefused);
        return;
    }
}

}  // namespace corvane::ui
