/*
 * Runs the dialog that edits one player's usage hints through check boxes and drop-down lists.
 * init loads the stored hints; load then fills the lists, shows the hints in the controls and
 * enables those that suit the player's position and role. The tables in lists() and boxOf() tie
 * stored values and hint numbers to the page's control ids, for showing and saving alike. Clicks
 * change only the page until OK, when saveHints gathers the controls and passes them to hints_ in
 * one call; Cancel, the close box and Escape close without saving.
 */
#include "ui/livegame/usage_hints_dialog.h"

#include <string>
#include <utility>
#include <vector>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/world_info.h"
#include "platform/dao/dao.h"
#include "records/html_escape.h"
#include "records/lookups.h"

namespace corvane::ui {
namespace {

using namespace corvane::sim;

struct Entry {
    const char* text;
    std::int32_t value;
};
struct List {
    const char* id;
    std::vector<Entry> entries;
};

// Built once on first use and shared by all later dialogs. The order of the entries matters:
// fillLists preselects the first one, so the default must stay on top. The stored number is the
// entry's value, not its position.
const std::vector<List>& lists() {
    static const std::vector<List> kLists = {
        {"cmbPlatoon",
         {{"Use Default Setting (Leave it up to the manager)", -1}, {"Sub for this player rarely.", 1},
          {"Sub for this player frequently.", 2}, {"NEVER sub for this player.", 3}}},
        {"cmbStartingRole",
         {{"Use Default Setting (NEVER Skip this player's starting turn.)", -1},
          {"Skip this player's starting turn rarely.", 1}, {"Skip this player's starting turn frequently.", 2}}},
        {"cmbReliefRole",
         {{"Use Default Setting (Leave it up to the manager)", -1}, {"Use primarily in long relief.", 1},
          {"Use primarily in mop up situations.  (Way ahead or way behind).", 2},
          {"Use primarily as a setup man.", 3}}},
        {"cmbSACBuntFreq",
         {{"Use Default Setting (Leave it up to the manager)", -1}, {"SAC Bunt Less Frequently", 1},
          {"SAC Bunt More Frequently", 2}, {"NEVER SAC Bunt", 3}}},
        {"cmbStealFreq",
         {{"Use Default Setting (Leave it up to the manager)", -1}, {"Steal Less Frequently", 1},
          {"Steal More Frequently", 2}, {"NEVER Steal", 3}}},
        // The first entry stores 2, the neutral hook.
        {"cmbPitcherHook",
         {{"Use Default Setting (Leave it up to the manager)", 2}, {"Very Quick Hook", 0}, {"Quick Hook", 1},
          {"Patient", 3}, {"Very Patient", 4}, {"Extremely Patient", 5}}},
    };
    return kLists;
}

// The check box of each boolean hint.
const char* boxOf(std::int32_t hint) {
    switch (hint) {
        case aiHint_LockRoster: return "chkRosterLock";
        case aiHint_KeepInLineup: return "chkLineup";
        case aiHint_NoTrade: return "chkIgnoreTrade";
        case aiHint_KeeponTheBench: return "chkBench";
        case aiHint_KeeponTheBenchPitcher: return "chkBenchPitcher";
        case aiHint_AvoidSpotStarts: return "chkNoSpotStarts";
        case aiHint_PitcherSaveSituationOnly: return "chkSaveOnly";
        case aiHint_FavoritePinchHitter: return "chkFavoritePinchHitter";
        case aiHint_DefensiveSub: return "chkDefensiveSub";
        case aiHint_LockRole: return "chkLockRole";
        case aiHint_LockRotationSlot: return "chkRotationLock";
        // Hints kept in a list, such as aiHint_PitcherHook, have no check box and end here, so
        // they must go through comboValue and selectComboItemByData instead.
        default: return "";
    }
}

// Runs a query whose single parameter is the player's ID and tells whether it has a row. The first
// column goes to *first only when a row exists; otherwise the caller's Variant keeps what it held.
bool hasRow(const std::string& sql, std::int32_t playerID, corvane::Variant* first = nullptr) {
    auto rs = core::openAssocRecordset(sql, dao::dbOpenSnapshot, dao::dbForwardOnly, {corvane::Variant(playerID)});
    const bool found = !rs->IsEOF();
    if (found && first) *first = rs->getValue(0);
    rs->Close();
    return found;
}

constexpr std::int32_t kPitcherPosition = 1;
constexpr std::int32_t kStarterRole = 1;

}  // namespace

// Must run before the dialog is shown, because load reads both the ID and the loaded hints.
void frmSpecialPlayer::init(std::int32_t playerID) {
    playerID_ = playerID;
    hints_.load(playerID);
}

void frmSpecialPlayer::load() {
    saved_ = false;
    // The trading hints show only where trades are allowed.
    if (auto trading = el("Frame1")) {
        trading->style().set("display", core::worldInfo().getBool(core::winAllowTrades) ? "" : "none");
    }
    if (auto caption = el("Caption")) {
        caption->setInnerText("Player usage hints - " + records::player_getPlayerNameByID(playerID_));
    }
    // The order counts: showHints can only select entries that fillLists has written, and
    // setEnabledStates reads the bench box that showHints has set.
    fillLists();
    showHints();
    setEnabledStates();
}

void frmSpecialPlayer::fillLists() {
    for (const List& list : lists()) {
        auto select = el(list.id);
        if (!select) continue;
        std::string html;
        for (const Entry& e : list.entries) {
            html += "<option value=\"" + std::to_string(e.value) + "\">" + records::escapeHtml(e.text) + "</option>";
        }
        select->setInnerHTML(html);
        select->setSelectedIndex(0);
    }
}

void frmSpecialPlayer::showHints() {
    // Hint 7 comes twice, as the dialog always loaded it; its click rule
    // clears the save-only box.
    for (const std::int32_t hint : {16, 10, 9, 7, 1, 3, 6, 7, 13, 14, 15, 17}) {
        const char* box = boxOf(hint);
        setChecked(box, hints_.hintBool(hint));
        // Applies the bench rule to the loaded value just as a click would, so the two usage
        // frames agree with the box.
        if (hint == aiHint_KeeponTheBenchPitcher) benchPitcherClicked();
    }
    const std::pair<const char*, std::int32_t> kLists[] = {
        {"cmbPitcherHook", aiHint_PitcherHook}, {"cmbStealFreq", aiHint_Steal},
        {"cmbSACBuntFreq", aiHint_SACBunt},     {"cmbPlatoon", aiHint_PlatoonSetting},
        {"cmbStartingRole", aiHint_PitcherStartingRole}, {"cmbReliefRole", aiHint_PitcherReliefRole},
    };
    // A stored value that no entry carries leaves the list on its first entry, the default.
    for (const auto& [list, hint] : kLists) selectComboItemByData(list, hints_.hintLong(hint));
}

void frmSpecialPlayer::setEnabledStates() {
    if (auto f = el("frmBatterStrat")) f->setDisabled(false);
    corvane::Variant position;
    hasRow("SELECT PrimaryPos FROM Player WHERE PlayerID = ?", playerID_, &position);
    const bool pitcher = position.toLongOrZero() == kPitcherPosition;
    const auto frame = [&](const char* id, bool on) {
        if (auto f = el(id)) f->setDisabled(!on);
    };
    // A pitcher is a starter (staff role 1), a reliever (any other staff role) or neither, when he
    // has no staff row. One without a row keeps both the starting and the relief controls, unless
    // he is benched, which turns off both frames. A starter can't be benched here, and a reliever
    // can't be given a starting role.
    if (pitcher) {
        corvane::Variant role;
        const bool staffed = hasRow("SELECT Role FROM PitchingStaffRoles WHERE PlayerID = ?", playerID_, &role);
        const bool starter = staffed && role.toLongOrZero() == kStarterRole;
        const bool reliever = staffed && !starter;
        const bool benched = checked("chkBenchPitcher");
        frame("frmPitcherUsage", true);
        setEnabled("chkBenchPitcher", !starter);
        setEnabled("chkRotationLock", true);
        frame("Frame7", !reliever && !benched);
        setEnabled("cmbStartingRole", !reliever);
        setEnabled("cmbPitcherHook", true);
        frame("frmReliefOptions", !starter && !benched);
        setEnabled("chkSaveOnly", !starter);
        setEnabled("chkNoSpotStarts", reliever);
        setEnabled("cmbReliefRole", !starter);
        setEnabled("chkLineup", false);
        setEnabled("chkBench", true);
        for (const char* id : {"cmbPlatoon", "chkLockRole", "chkFavoritePinchHitter", "chkDefensiveSub"}) {
            setEnabled(id, false);
        }
    } else {
        // The two playing-time boxes exclude each other: a player in a lineup can be locked into
        // it, one outside it can be kept on the bench.
        const bool inLineup = hasRow("SELECT PlayerID FROM LineupPlayer WHERE PlayerID = ?", playerID_);
        frame("frmPitcherUsage", false);
        for (const char* id : {"chkBenchPitcher", "chkRotationLock", "cmbStartingRole", "cmbPitcherHook",
                               "chkSaveOnly", "chkNoSpotStarts", "cmbReliefRole"}) {
            setEnabled(id, false);
        }
        frame("Frame7", true);
        frame("frmReliefOptions", false);
        setEnabled("chkLineup", inLineup);
        setEnabled("chkBench", !inLineup);
        for (const char* id : {"cmbPlatoon", "chkLockRole", "chkFavoritePinchHitter", "chkDefensiveSub"}) {
            setEnabled(id, true);
        }
    }
    for (const char* id : {"chkRosterLock", "chkIgnoreTrade", "cmbSACBuntFreq", "cmbStealFreq"}) setEnabled(id, true);
}

// Serves both a click and the loading of the hints. Benching also clears the save-only box, and
// taking the bench mark off again doesn't bring it back. During load setEnabledStates runs
// afterwards and has the last word on both frames.
void frmSpecialPlayer::benchPitcherClicked() {
    const bool benched = checked("chkBenchPitcher");
    if (auto f = el("Frame7")) f->setDisabled(benched);
    if (auto f = el("frmReliefOptions")) f->setDisabled(benched);
    if (benched) setChecked("chkSaveOnly", false);
}

void frmSpecialPlayer::selectComboItemByData(const char* list, std::int32_t value) {
    auto select = el(list);
    if (!select) return;
    const auto options = select->options();
    for (std::size_t i = 0; i < options.length(); ++i) {
        // Entries are matched by value because position and value differ: hook value 0 sits at
        // index 1, below the default, which stores 2.
        if (options.item(i)->attribute("value") == std::to_string(value)) {
            select->setSelectedIndex(static_cast<int>(i));
            return;
        }
    }
}

// Without a list or a selected entry the hint falls back to leaving the choice to the manager.
// std::stoi can rely on a number, since fillLists writes each value from an integer.
std::int32_t frmSpecialPlayer::comboValue(const char* list) const {
    auto select = el(list);
    if (!select) return kHintManagerDecides;
    const int i = select->selectedIndex();
    const auto option = i >= 0 ? select->options().item(static_cast<std::size_t>(i)) : nullptr;
    return option ? std::stoi(option->attribute("value")) : kHintManagerDecides;
}

// A control that isn't on the page counts as not enabled.
bool frmSpecialPlayer::enabledControl(const char* id) const {
    auto e = el(id);
    return e && !e->disabled();
}

void frmSpecialPlayer::saveHints() {
    std::vector<std::pair<std::int32_t, corvane::Variant>> values;
    const auto box = [&](std::int32_t hint) { values.emplace_back(hint, corvane::Variant(checked(boxOf(hint)))); };
    const auto list = [&](std::int32_t hint, const char* id) {
        values.emplace_back(hint, corvane::Variant(comboValue(id)));
    };
    box(aiHint_LockRoster);
    box(aiHint_KeepInLineup);
    box(aiHint_NoTrade);
    box(aiHint_KeeponTheBench);
    list(aiHint_PlatoonSetting, "cmbPlatoon");
    list(aiHint_PitcherStartingRole, "cmbStartingRole");
    list(aiHint_PitcherReliefRole, "cmbReliefRole");
    box(aiHint_KeeponTheBenchPitcher);
    box(aiHint_AvoidSpotStarts);
    box(aiHint_PitcherSaveSituationOnly);
    // The hook is stored only while its list is enabled, which is for pitchers. The other lists
    // are stored as they stand, enabled or not.
    if (enabledControl("cmbPitcherHook")) list(aiHint_PitcherHook, "cmbPitcherHook");
    list(aiHint_Steal, "cmbStealFreq");
    list(aiHint_SACBunt, "cmbSACBuntFreq");
    box(aiHint_FavoritePinchHitter);
    box(aiHint_DefensiveSub);
    box(aiHint_LockRole);
    box(aiHint_LockRotationSlot);
    hints_.setHints(values);
    saved_ = true;
}

void frmSpecialPlayer::onEvent(dom::Event& e) {
    // Key code 27 is Escape.
    if (e.type == "keydown" && e.keyCode == 27) {
        close();
        return;
    }
    if (e.type != "click" || !e.srcElement || e.srcElement->disabled()) return;
    const std::string id = e.srcElement->id();
    if (id == "chkBenchPitcher") {
        benchPitcherClicked();
    } else if (id == "Command1_0") {
        saveHints();
        close();
    } else if (id == "Command1_1" || id == "CloseBox") {
        close();
    }
}

void showUsageHints(std::int32_t playerID) {
    // The dialog lives on the stack, so show has to last until the user closes it.
    frmSpecialPlayer dialog;
    dialog.init(playerID);
    dialog.show();
}

}  // namespace corvane::ui
