/*
 * Runs the options dialog: the user's own options, kept in user.xml, a tab for the open
 * association in association mode, and buttons that start maintenance work or open other windows.
 * load() fills the controls while isLoading_ is set; onEvent then passes clicks and changes to
 * handlers, which either store at once or set a changed flag. Command1_Click checks and saves the
 * user options first, applies the held-back association changes next and ends in closeDialog,
 * which writes the league and division names. After that showAssociationOptions rebuilds lineups
 * if a DH box was changed and refreshes the home page.
 */
#include "ui/editors/options/options_dialog.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "core/app_loop.h"
#include "core/assoc_data.h"
#include "core/association.h"
#include "core/bad_copy.h"
#include "core/file_maintenance.h"
#include "core/lifecycle_hooks.h"
#include "core/photo_cache.h"
#include "core/app_context.h"
#include "ui/framework/main_window.h"
#include "ui/framework/message_service.h"
#include "ui/framework/msgbox.h"
#include "core/paths.h"
#include "core/screen_info.h"
#include "core/startup.h"
#include "core/user_settings.h"
#include "core/world_info.h"
#include "core/xml_attr.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "historical/conversion/lahman_replay.h"
#include "historical/conversion/player_photos.h"
#include "platform/xml/document.h"
#include "records/html_escape.h"
#include "records/schedule_facts.h"
#include "roster/lineup_rebuild.h"
#include "sim/model/custom_weights.h"
#include "ui/editors/options/advanced_sim_options.h"
#include "ui/editors/options/repair_data.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/load_dialog.h"
#include "ui/framework/main_helpers.h"
#include "ui/framework/main_window_paint.h"
#include "ui/framework/page_answers.h"
#include "ui/framework/page_host.h"
#include "ui/framework/standard_menu.h"
#include "ui/framework/title_menu.h"
#include "ui/framework/ui_session.h"
#include "ui/framework/view_openers.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {
namespace {

// An entry's place is the stored autoBackupInterval: load() adds the entries as 0 and 1, and
// collectUserOptions saves the selected index. Another order would change the meaning of settings
// already saved.
constexpr const char* kBackupItems[] = {
    "Standard - (Backup at the end of the season, before off season processing)",
    "Often - (Every 40 games, and at the end of the season.)"};
constexpr int kBackupStandard = 0;
constexpr int kBackupOften = 1;
// The stored values of save_all_logs, each one above the number in its button's id: Option4_0 is 1
// and Option4_2 is 3.
constexpr int kLogsAll = 1;
constexpr int kLogsMine = 2;
constexpr int kLogsNone = 3;
constexpr int kHomePage = 1;
constexpr std::int32_t kHistoricalStyle = 2;

std::string flagText(bool on) { return on ? "true" : "false"; }

void inform(const std::string& text) { ui::common().inform(text, false); }

// The width the dialog judges "Windowed Mode" by: the screen's, when the
// display information knows it (0: the stage is in a browser window of any size).
int screenWidth() {
    const auto& info = core::windows().screenInfo;
    return info ? info->ScreenWidth() : 0;
}

}  // namespace

std::string frmOptions::DocName() { return core::programPath("\\html\\options.html"); }

// Must be called before show(), because load() reads associationMode_ to decide whether the
// association tab is filled or removed. A standalone dialog has its commands ask for an
// association, which closeDialog closes again.
void frmOptions::setAssociationMode(bool standalone) {
    associationMode_ = true;
    standalone_ = standalone;
}

// An open database is not enough: the world record must be there too, since the association's
// settings are read from it and written to it.
bool frmOptions::associationOpen() const {
    return core::session().assocDb && !core::worldInfo().isWorldMissing();
}

// Fills the controls from the stored settings. Lists get their entries before a value is selected
// in them, and controls that depend on a box, such as the backup list, are enabled or disabled
// after that box is set.
void frmOptions::load() {
    dimMainWindow(true, 2);
    // The boxes set while loading count as no change.
    isLoading_ = true;
    auto setChecked = [&](const char* id, bool on) {
        if (auto box = el(id)) box->setChecked(on);
    };
    // The engine and ratings-scale lists, and the photo option, need an association.
    if (core::session().assocDb) {
        fillEngineList();
        fillRatingsScaleList();
        if (associationOpen()) setChecked("chkPhotos", core::worldInfo().getBool(core::winPhotos));
        // Assigning player photos is offered only while the association uses photos.
        if (associationOpen() && !core::worldInfo().getBool(core::winPhotos)) enable("Command3", false);
    }
    // The user's own options, from the settings file.
    const auto& o = core::settings().userOptions;
    // Stored the other way round: SkipFX true shows an unchecked box, and collectUserOptions turns
    // it back when saving.
    setChecked("chkFX", !o.SkipFX);
    for (int i = 0; i < 2; ++i) addOption("cmbBackupFrequency", kBackupItems[i], i);
    setChecked("chkSound", o.SoundFX);
    setChecked("chkSpeech", o.speech);
    setChecked("chkAutoCompress", o.autoCompressDatabase);
    setChecked("chkAutoBackup", o.autoBackupDatabase);
    // A stored interval that is neither shows the standard one.
    selectValue("cmbBackupFrequency", o.autoBackupInterval == kBackupOften ? kBackupOften : kBackupStandard);
    if (associationMode_) fillAssociationTab();
    // Any stored value other than 1 or 3 selects Option4_1, so one button is on even for a value
    // out of range; a stored 7 is then saved as 2.
    setChecked(o.save_all_logs == kLogsAll ? "Option4_0" : o.save_all_logs == kLogsNone ? "Option4_2" : "Option4_1",
               true);
    // The display options; a screen no wider than the stage offers only the full-screen mode.
    const bool ide = core::InIDE();
    // While InIDE() is true, windowed mode is shown whatever force1024 holds.
    setChecked(!ide && o.force1024 ? "Option1_0" : "Option1_1", true);
    setChecked(o.color_mode_256 ? "Option2_0" : "Option2_1", true);
    setChecked("Check1", o.manual_mode);
    const int width = screenWidth();
    // A width of 0 means unknown and restricts nothing. On a narrow screen Option1_0 is selected
    // here, so the next save stores force1024 as true even if it was false.
    if (!ide && width != 0 && width <= core::kStageWidth) {
        enable("Option1_1", false);
        setChecked("Option1_0", true);
    }
    updateBackupControls();
    // The association tab only when an association is being set up; its caption names it.
    if (!associationMode_) {
        for (const char* id : {"Tab_3", "TabFrame_3"}) {
            if (auto e = el(id)) e->remove();
        }
    } else if (auto tab = pageElement(doc_, "Tab_3")) {
        // The name becomes part of the page's markup, so it is escaped; otherwise a name with < or
        // & in it would be read as markup.
        tab->setInnerHTML("<u>A</u>ssociation Settings - " +
                          records::escapeHtml(core::worldInfo().getText(core::winWorldName)));
    }
    // Cleared only after the boxes are set; from here on a change counts as the user's and sets
    // the changed flags.
    isLoading_ = false;
    enableDisplayFrames();
    selectTab(1);
}

// The labels are greyed through their class, and only the list is disabled. Its selection stays,
// so the interval is still checked and saved while automatic backup is off.
void frmOptions::updateBackupControls() {
    const bool on = isChecked("chkAutoBackup");
    for (const char* id : {"lblBackupFreq", "lblBackupNote"}) {
        if (auto e = el(id)) e->setClassName(on ? "op-label" : "op-label op-disabled");
    }
    enable("cmbBackupFrequency", on);
}

// Check1 holds manual_mode. While it is on the two frames are disabled, but the selected mode and
// color depth are still read and saved.
void frmOptions::enableDisplayFrames() {
    const bool on = !isChecked("Check1");
    enable("Frame1_0", on);
    enable("Frame2", on);
}

void frmOptions::selectTab(int tab) {
    // A number out of range, or one whose frame is not on the page, is refused before anything
    // changes, so the current tab stays. That is the case for tab 3 after load() has removed it.
    if (tab < 1 || tab > kOptionsTabs || !el(("TabFrame_" + std::to_string(tab)).c_str())) return;
    selectedTab_ = tab;
    for (int t = 1; t <= kOptionsTabs; ++t) {
        const std::string n = std::to_string(t);
        showElement(("TabFrame_" + n).c_str(), t == tab);
        if (auto head = el(("Tab_" + n).c_str())) head->setClassName(t == tab ? "op-tab op-tab-on" : "op-tab");
    }
    if (tab == 3) {
        if (auto box = pageElement(doc_, "txtLeague_0")) box->focus();
    }
}

// Turns the controls into attribute names and values without storing anything. On false, refusal
// holds the sentence for the user and out is untouched; on true, out has been replaced as a whole.
bool frmOptions::collectUserOptions(std::vector<Attribute>& out, std::string& refusal) const {
    const auto& o = core::settings().userOptions;
    // A list entry or an option button the dialog does not offer is no value of its attribute.
    auto backup = el("cmbBackupFrequency");
    const int interval = backup ? backup->selectedIndex() : -1;
    // An index of -1 stands for a missing list as well as for one with nothing selected, and both
    // are refused.
    if (interval != kBackupStandard && interval != kBackupOften) {
        refusal = "\"Backup frequency:\" holds no frequency of its list; choose \"Standard\" or \"Often\".";
        return false;
    }
    // No log choice is stored as 0, so 0 can mark that no button was selected.
    int logs = 0;
    if (isChecked("Option4_0")) logs = kLogsAll;
    else if (isChecked("Option4_1")) logs = kLogsMine;
    else if (isChecked("Option4_2")) logs = kLogsNone;
    if (logs == 0) {
        refusal = "\"Game Logs\" has none of its three choices selected; choose whose game logs are saved.";
        return false;
    }
    if (!isChecked("Option1_0") && !isChecked("Option1_1")) {
        refusal = "\"Display Mode Options\" has no mode selected; choose full screen or windowed mode.";
        return false;
    }
    if (!isChecked("Option2_0") && !isChecked("Option2_1")) {
        refusal = "\"Color Depth\" has no depth selected; choose 256 colors or high color.";
        return false;
    }
    // The hidden boxes keep what is stored.
    out = {{"SkipFX", flagText(!isChecked("chkFX"))},
           {"SoundFX", flagText(isChecked("chkSound"))},
           {"autoCompressDatabase", flagText(isChecked("chkAutoCompress"))},
           {"autoBackupDatabase", flagText(isChecked("chkAutoBackup"))},
           {"speech", flagText(isChecked("chkSpeech"))},
           {"autoBackupInterval", std::to_string(interval)},
           {"force1024", flagText(isChecked("Option1_0"))},
           {"color_mode_256", flagText(isChecked("Option2_0"))},
           {"manual_mode", flagText(isChecked("Check1"))},
           {"save_all_logs", std::to_string(logs)}};
    (void)o;
    return true;
}

// Sets the attributes in the loaded user.xml document, writes it to disk and returns true only if
// that worked. applyUserOptions runs last, so the program does not take up options that the file
// does not hold.
bool frmOptions::saveUserOptions(const std::vector<Attribute>& attributes) {
    if (!core::settings().userSettings || !core::settings().userSettings->hasRoot()) {
        inform("The options cannot be saved: " + core::appTitle() + " could not read user.xml when it started.");
        return false;
    }
    corvane::xml::Node node = core::settings().userSettings->selectSingleNode("//CONFIGURATION");
    if (!node) {
        inform("The options cannot be saved: user.xml has no CONFIGURATION element.");
        return false;
    }
    // A save that fails leaves the options as they were, in memory too.
    const std::string before = core::settings().userSettings->toString();
    for (const auto& a : attributes) core::setXMLAttribute(node, a.name, a.value);
    if (!core::saveUserSettings()) {
        // Without this, the next save that succeeds would also write the values that failed here.
        core::settings().userSettings->loadString(before);
        inform("The options were not saved: user.xml could not be written in " + core::process().homeFolder +
               ".  Nothing was changed.");
        return false;
    }
    core::applyUserOptions();
    return true;
}

// Saves and closes. A refusal or a failed save returns with the dialog still open and the
// held-back association changes not applied, because the user options come first.
void frmOptions::Command1_Click() {
    // The options are checked before anything is written.
    std::vector<Attribute> attributes;
    std::string refusal;
    if (!collectUserOptions(attributes, refusal)) {
        inform("The options were not saved: " + refusal);
        return;
    }
    // The sound options are read as each sound plays, so saving them is all they need.
    if (!saveUserOptions(attributes)) return;
    if (core::session().assocDb) applyAssociationChanges();
    if (displayChanged_) {
        inform("Display option changes will be applied the next time you start " + core::appTitle());
    }
    closeDialog();
}

// Shared by Command1, CloseBox and Command2, so edited league and division names are stored even
// when the user options are not. The names must be written before closeAssociation, as they need
// the open database.
void frmOptions::closeDialog() {
    if (associationMode_ && (leagueNamesChanged_ || divisionNamesChanged_) && associationOpen()) {
        saveLeagueAndDivisionNames();
    }
    // A dialog opened on its own closes the association it opened.
    if (standalone_ && core::session().assocDb) core::closeAssociation();
    dimMainWindow(false, 1);
    close();
}

// Gives a command an association to work on. A standalone dialog asks for a file at each call, and
// an empty name means that none was chosen; the callers then simply return. Otherwise the
// association is taken to be the one already open.
bool frmOptions::ensureAssociationOpen() {
    if (!standalone_) return true;
    std::string file;
    {
        frmSimpleLoad dialog(uiSession());
        dialog.show();
        file = dialog.selectedFile();
    }
    if (file.empty()) return false;
    return core::openAssociation(file, false, 0, false, corvane::ui::pageAnswers());
}

void frmOptions::cmdCompact_Click() {
    if (!ensureAssociationOpen()) return;
    // Disabled while the question and the compaction run, so that a second click cannot start
    // another one on the same database; either answer leads to the line that enables it again.
    enable("cmdCompact", false);
    if (ui::common().confirm("Are you sure you want to rebuild and compact the database?") ==
        core::kConfirmYes) {
        // The wait cursor and the busy flag, without a busy text.
        ui::showBusyMessage(false, "", false, false);
        const bool reopened = core::compactAssociation(false, false);
        ui::hideBusyMessage(true);
        // A failed compaction has warned already.
        if (reopened) inform("Database Compact Complete");
    }
    enable("cmdCompact", true);
}

// Runs the repair dialog and goes on only if a patch was chosen. closeDialog comes before
// keepAssociationCopy, so edited names are written before the copy is kept.
void frmOptions::Command2_Click() {
    if (!ensureAssociationOpen()) return;
    bool chosen = false;
    {
        frmRepairData repair;
        repair.show();
        chosen = repair.PatchChosen();
    }
    if (!chosen) return;
    // The patched file is kept as it is; the program ends with a copy of
    // it. The end is the orderly one, once this dialog's click has unwound.
    closeDialog();
    core::keepAssociationCopy();
    core::appLoop().post([] { quitApplication(); });
}

void frmOptions::Command3_Click() {
    if (!ensureAssociationOpen()) return;
    std::int32_t count = 0;
    if (ui::common().confirm("Are you sure you want to auto assign player photos?  This will overwrite any "
                                     "current player photo assignments?") == core::kConfirmYes) {
        // Made anew from the photo folders as they are now.
        std::error_code ec;
        // With the error code passed in, a cache file that is missing or cannot be removed throws
        // no exception here.
        std::filesystem::remove(core::photoCachePath(), ec);
        core::refreshPhotoCache("", [](const std::string& text) {
            ui::msgBox(text, vbInformation, core::appTitle());
        });
        core::setWaitCursor(true);
        // The destructor puts the normal cursor back when the block ends, even if
        // assignPlayerPhotos throws.
        struct Pointer {
            ~Pointer() { core::setWaitCursor(false); }
        } pointer;
        count = historical::assignPlayerPhotos(corvane::ui::pageAnswers());
    }
    inform("Process complete.  " + std::to_string(count) + " Players were assigned photos.");
}

// The weights dialog stores or deletes its rows itself, so the box is set afterwards from what is
// in force. If a reset has left no rows, the box is unchecked and the button disabled.
void frmOptions::cmdAdvancedSimOptions_Click() {
    {
        frmAdvancedSimOptions weights;
        weights.show();
    }
    if (auto box = pageElement(doc_, "chkAdvancedSimOptions")) box->setChecked(sim::customWeightsInForce());
    enable("cmdAdvancedSimOptions", isChecked("chkAdvancedSimOptions"));
}

void frmOptions::cmdSked_Click() {
    // A standalone dialog may only now choose its association, so it must be open before
    // canImportSchedule is asked and the game style is read.
    if (!ensureAssociationOpen() || !records::canImportSchedule()) return;
    if (core::worldInfo().getLong(core::winGameStyle) != kHistoricalStyle) {
        inform("Retrosheet schedules may only be used by historical replay associations.");
        return;
    }
    openWindow(windows::kRetrosheetImport);
}

// Takes the same first steps as cmdSked_Click but accepts any game style.
void frmOptions::cmdOOTP_Click() {
    if (!ensureAssociationOpen() || !records::canImportSchedule()) return;
    openWindow(windows::kScheduleFileImport);
}

// The index is the last digit of the button's id: 0 exports the schedule definition and 1 imports
// one. No file is asked for here, so with no association open the click does nothing.
void frmOptions::cmdSchedule_Click(int index) {
    if (!associationOpen()) return;
    if (index == 0) openWindow(windows::kScheduleDefinitionExport);
    else openWindow(windows::kScheduleDefinitionImport);
}

// Sends the page's events to their handlers by element id. Clicks serve the tabs and buttons,
// changes serve the boxes, lists and names; an event of another type or from an unlisted id has no
// effect.
void frmOptions::onEvent(dom::Event& e) {
    if (!e.srcElement) return;
    const std::string id = e.srcElement->id();
    if (e.type == "click") {
        // Skipping the four characters of the prefix turns Tab_2 into 2. Text that is no number
        // gives 0, which selectTab refuses.
        if (id.rfind("Tab_", 0) == 0) selectTab(std::atoi(id.c_str() + 4));
        else if (id == "Command1") Command1_Click();
        else if (id == "CloseBox") closeDialog();
        else if (id == "cmdCompact") cmdCompact_Click();
        else if (id == "Command2") Command2_Click();
        else if (id == "Command3") Command3_Click();
        else if (id == "cmdAdvancedSimOptions") cmdAdvancedSimOptions_Click();
        else if (id == "cmdFTP") openWindow(windows::kFtpSettings);
        else if (id == "cmdSked") cmdSked_Click();
        else if (id == "cmdOOTP_2") cmdOOTP_Click();
        else if (id == "cmdSchedule_0" || id == "cmdSchedule_1") cmdSchedule_Click(id.back() - '0');
        return;
    }
    // A box's or an option button's new state comes with its change, after the click.
    if (e.type != "change") return;
    if (id == "chkAutoBackup") updateBackupControls();
    else if (id == "Option1_0" || id == "Option1_1" || id == "Option2_0" || id == "Option2_1") {
        // The flag only brings up the message in Command1_Click; the value itself is read from the
        // button when the options are saved.
        if (!isLoading_) displayChanged_ = true;
    } else if (id == "Check1") {
        if (!isLoading_) displayChanged_ = true;
        enableDisplayFrames();
    } else if (id == "chkAdvancedSimOptions") enable("cmdAdvancedSimOptions", isChecked("chkAdvancedSimOptions"));
    else if (id == "chkPhotos") chkPhotos_Click();
    else if (id == "chkDH_0" || id == "chkDH_1") chkDH_Click(id.back() - '0');
    else if (id == "chkExpansion") chkExpansion_Click();
    else if (id == "chkMP") chkMP_Click();
    else if (id == "cboEngine") cboEngine_Click();
    else if (id == "cboRatingsScale") {
        // The new scale is written by applyAssociationChanges, so leaving through CloseBox drops
        // it.
        if (!isLoading_) ratingsScaleChanged_ = true;
    } else if (id.rfind("txtLeague_", 0) == 0 || id.rfind("txtDivision", 0) == 0) {
        // The prefix txtDivision covers the boxes of both leagues, txtDivision_0 as well as
        // txtDivisionL2_0.
        nameChanged(e.srcElement);
    }
}

// Shows the dialog for the association already open, then does the work that waits until it has
// closed.
void showAssociationOptions() {
    bool dh = false;
    {
        frmOptions dialog;
        dialog.setAssociationMode(false);
        dialog.show();
        // Copied out because the dialog object is gone at the end of this block.
        dh = dialog.dhChanged();
    }
    if (!core::session().assocDb) return;
    if (dh) {
        inform("DH Options have been changed.  Teams will now redo thier lineups.");
        ui::showBusyMessage(true, "Please Wait...", false, false);
        auto rs = core::openAssocRecordset("SELECT TeamID FROM Team WHERE HumanOwned = False",
                                                 dao::dbOpenSnapshot, dao::dbReadOnly);
        // The IDs are gathered and the recordset closed before the first rebuild, so this read of
        // Team is not left open while rebuildTeamLineups works. Teams owned by a human are not in
        // the list.
        std::vector<std::int32_t> teams;
        for (; !rs->IsEOF(); rs->MoveNext()) teams.push_back(rs->getValue(0).toLong());
        rs->Close();
        for (std::int32_t team : teams) roster::rebuildTeamLineups(team, 0, false, true);
        ui::hideBusyMessage(true);
    }
    // The home page shows the new names and rules.
    if (auto* pages = mainPages(); pages && pages->currentPageIndex() == kHomePage) {
        // Reloaded only if the home page is the one being shown.
        pages->SetActiveHandlerByIndex(kHomePage, corvane::Variant());
    }
}

// Connects the dialog to the two menus. The title menu shows it without association mode, so the
// association tab is removed; the standard menu goes through showAssociationOptions and gets the
// tab.
void registerOptionsDialog() {
    titleMenuServices().showOptions = [] {
        frmOptions dialog;
        dialog.show();
    };
    standardMenuServices().showOptions = showAssociationOptions;
}

}  // namespace corvane::ui
