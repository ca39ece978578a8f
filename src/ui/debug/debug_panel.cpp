/*
 * Runs the Advanced Control Panel, a dialog for simulation switches, player ageing tests,
 * franchise point grants and a few maintenance routines. load copies the current settings into the
 * check boxes, and they are written back only by applySwitches, so leaving through CloseBox
 * discards the changes. onEvent sends each click to its action by element id. Routines are chosen
 * by name from a list and carried out by CAdvancedDebug, which is created on first use.
 */
#include "ui/debug/debug_panel.h"

#include <cctype>
#include <string>

#include "core/app_context.h"
#include "core/assoc_data.h"
#include "ui/framework/message_service.h"
#include "core/unattended_session.h"
#include "core/world_info.h"
#include "money/team_finances.h"
#include "platform/base/text.h"
#include "orchestration/debug_routines.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/lookups.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/page_shortcuts.h"
#include "ui/widgets/home_values.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {
namespace {

constexpr const char* kTitle = "Advanced Control Panel";

std::int32_t wholeOrZero(const std::string& digits) {
    // Nine digits at most, since 999999999 still fits in 32 bits while ten digits might not. Empty
    // or longer text gives 0, which the grant refuses. The text must already be digits only, as
    // filterAmount leaves it.
    if (digits.empty() || digits.size() > 9) return 0;
    return static_cast<std::int32_t>(std::stol(digits));
}

}  // namespace

// --- The development mode's routines ---

const std::vector<std::string>& debugRoutineNames() {
    // These names fill the list, and the chosen text comes back to CAdvancedDebug::invoke. A new
    // routine needs an entry here and a branch there.
    static const std::vector<std::string> names = {"invoke_balanceRosters", "invoke_rankandscoutplayers",
                                                   "invoke_ageplayers1year"};
    return names;
}

void CAdvancedDebug::invoke_BalanceRosters() { orchestration::balanceAllRosters(); }

void CAdvancedDebug::invoke_RankAndScoutPlayers() {
    ui::showBusyMessage(true, "Rating and scouting every player...", false, false);
    orchestration::rateAndScoutAllPlayers();
    ui::hideBusyMessage(true);
}

void CAdvancedDebug::invoke_ageplayers1year() { orchestration::agePlayers(1); }

// Case does not matter: invoke_balanceRosters from the list is compared as invoke_balancerosters.
// An unknown name runs nothing and returns false.
bool CAdvancedDebug::invoke(const std::string& name) {
    const std::string key = corvane::lowerAscii(name);
    if (key == "invoke_balancerosters") invoke_BalanceRosters();
    else if (key == "invoke_rankandscoutplayers") invoke_RankAndScoutPlayers();
    else if (key == "invoke_ageplayers1year") invoke_ageplayers1year();
    else return false;
    return true;
}

// --- The panel ---

std::string frmDebug::DocName() { return core::process().programFolder + "/html/debug.html"; }

void frmDebug::load() {
    setText("Caption", kTitle);
    // A box the page lacks is passed over.
    const auto check = [this](const char* id, bool on) {
        if (auto box = el(id)) box->setChecked(on);
    };
    check("chkFastSim", core::simulation().fastSimulationMode);
    check("chkAvgPark", core::simulation().averageParkMode);
    check("chkKVSN", core::process().skipNewsIssues);
    check("chkRosterMoves", core::unattendedSession().disableRosterMoves);
    // The news switch is there once a news network publishes issues.
    showElement("KVSNRow", static_cast<bool>(core::session().newsGenerator));
    for (const std::string& name : debugRoutineNames()) addOption("Combo1", name, 0);
    // Selecting the first entry has to wait until the options above have been added.
    if (auto list = pageElement(doc_, "Combo1")) list->setSelectedIndex(0);
    // The team section needs both the team page on show and a real team ID, because the grant goes
    // to whichever team that page holds.
    const bool team = core::uiState().teamPageShowing && teamPageTeamID() > 0;
    showElement("Frame2", team);
    if (team) setText("Frame2Caption", "Team 'cheats' for " + records::team_getTeamNameByID(teamPageTeamID()));
    showElement("Frame1", core::InIDE());
}

void frmDebug::applySwitches() {
    core::simulation().fastSimulationMode = isChecked("chkFastSim");
    core::simulation().averageParkMode = isChecked("chkAvgPark");
    // Without a news generator the row is hidden, so its box is not read and the setting keeps its
    // value.
    if (core::session().newsGenerator) core::process().skipNewsIssues = isChecked("chkKVSN");
    core::unattendedSession().disableRosterMoves = isChecked("chkRosterMoves");
}

void frmDebug::ageingTest() {
    // Read once, before any pass, so the label counts up from a fixed year. Starting at 2024, pass
    // 2 is shown as the pass of 2026 and as number 3.
    const std::int32_t year = core::worldInfo().getLong(core::winCurrentYear);
    orchestration::agePlayers(kAgeingTestPasses, [year](std::int32_t pass) {
        ui::showBusyMessage(true, "Age Players Test: the pass of " + std::to_string(year + pass) + " (" +
                                           std::to_string(pass + 1) + " of " + std::to_string(kAgeingTestPasses) +
                                           ")...",
                                 false, false);
    });
    ui::hideBusyMessage(true);
}

void frmDebug::grantFranchisePoints() {
    const std::int32_t team = teamPageTeamID();
    const std::string name = records::team_getTeamNameByID(team);
    auto box = el("Text1");
    std::string digits = box ? box->value() : std::string();
    const std::int32_t amount = wholeOrZero(digits);
    auto& common = ui::common();
    // Covers an empty box, a plain 0 and text too long for wholeOrZero.
    if (amount <= 0) {
        common.inform("Please enter the amount you'd like to add to " + records::escapeHtml(name) + "'s total");
        return;
    }
    const std::string shown = records::formatFixed(amount, 2, true, true);
    if (common.confirm("Are you sure you want to add " + shown + " to " + records::escapeHtml(name) + "?") !=
        core::kConfirmYes) {
        return;
    }
    // The finances are loaded after the grant, so the amount reported as available already
    // includes it.
    money::grantFranchisePoints(team, amount);
    money::CTeamFinancialState finances;
    finances.init(team, 0);
    common.inform("Added " + records::formatMoney(corvane::Variant(amount)) + ".  " + records::escapeHtml(name) +
                  " now has " + records::formatMoney(corvane::Variant(finances.FreeMoney())) + " available.");
}

void frmDebug::filterAmount(const dom::NodePtr& box) const {
    // Digits only, at most the largest grant.
    std::string digits;
    // Keeps the first six digits and drops everything else: 12a34567 becomes 123456. The largest
    // grant is therefore 999999.
    for (const char c : box->value()) {
        if (std::isdigit(static_cast<unsigned char>(c)) && digits.size() < 6) digits += c;
    }
    // Written back only when something was dropped, so ordinary typing does not disturb the box.
    if (digits != box->value()) box->setValue(digits);
}

void frmDebug::onEvent(dom::Event& e) {
    if (!e.srcElement) return;
    const std::string id = e.srcElement->id();
    if (id == "Text1") {
        if (e.type == "keyup" || e.type == "change" || e.type == "input") filterAmount(e.srcElement);
        else if (e.type == "click" || e.type == "focus") e.srcElement->select();
        // Enter grants the points, after the line above has filtered the text on the same keyup.
        // The return keeps the box's own events away from the button ids below.
        if (e.type == "keyup" && e.keyCode == 13) grantFranchisePoints();
        return;
    }
    if (e.type != "click") return;
    if (id == "Command1") {
        applySwitches();
        close();
    } else if (id == "CloseBox") {
        close();
    } else if (id == "cmdAge") {
        ageingTest();
    } else if (id == "Command3") {
        grantFranchisePoints();
    } else if (id == "cmdCallRoutine") {
        if (!debug_) debug_ = std::make_unique<CAdvancedDebug>();
        const auto list = el("Combo1");
        // With nothing selected the index is negative and is raised to 0, the first routine.
        // Without a list or an option nothing runs.
        const auto option = list ? list->options().item(static_cast<std::size_t>(std::max(list->selectedIndex(), 0)))
                                 : nullptr;
        if (option) debug_->invoke(option->innerText());
    }
}

void registerDebugPanel() {
    shortcutServices().showDebugPanel = [] {
        // The panel is a local object and lives only until show() returns, so each opening starts
        // with a fresh one that reads the settings anew.
        frmDebug panel;
        panel.show();
    };
}

}  // namespace corvane::ui
