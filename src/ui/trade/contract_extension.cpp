/*
 * Checks whether a player may be offered a contract extension, prices and makes the offer, and
 * runs the small window where the user picks its length. Opening starts in init, which shows the
 * window only when extensionRefusal returns an empty string; load then fills it, and onEvent
 * passes the chosen years to offerExtension. The helpers read the Player table afresh on each
 * call, so nothing about the contract is cached between steps. offerExtension does not repeat the
 * refusal checks, so a caller must make them first.
 */
#include "ui/trade/contract_extension.h"

#include <algorithm>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/login_state.h"
#include "ui/framework/message_service.h"
#include "core/world_info.h"
#include "money/economy.h"
#include "money/team_finances.h"
#include "money/transactions.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/lookups.h"
#include "season/league_calendar.h"

namespace corvane::ui {
namespace {

using corvane::Variant;

// Sizes are in twips, 15 to a pixel at 96 dpi, so the window is 440 by 380 pixels.
constexpr std::int32_t kWindowWidthTwips = 6600;
constexpr std::int32_t kWindowHeightTwips = 5700;
constexpr std::int32_t kTypeDeclined = 10;

std::int32_t whole(const Variant& v) { return v.isNull() || v.isEmpty() ? 0 : v.toLong(); }

// The column name is pasted into the SQL text, so it must come from the code and never from input;
// only the player ID is bound as a parameter. Without a matching row the result is a default
// Variant, which whole() is meant to read as 0.
Variant playerField(std::int32_t playerID, const std::string& column) {
    auto rs = core::openAssocRecordset("SELECT " + column + " FROM Player WHERE PlayerID = ?",
                                             dao::dbOpenSnapshot, dao::dbForwardOnly, {playerID});
    Variant v = rs->IsEOF() ? Variant() : rs->getValue(0);
    rs->Close();
    return v;
}

bool finances() { return core::worldInfo().getBool(core::winFinances); }
std::string name(std::int32_t playerID) { return records::player_getPlayerNameByID(playerID); }

}  // namespace

std::int32_t extensionRoom(std::int32_t playerID) {
    // With a limit of 5 years and 3 remaining, 2 can be added; with 6 remaining the difference of
    // -1 becomes 0. The cap of 7 matches the highest SalaryRequest column that extensionSalary
    // reads.
    return std::clamp(core::settings().maxYearDeal - whole(playerField(playerID, "ContractYearsRemaining")), 0, 7);
}

std::int32_t extensionSalary(std::int32_t playerID, std::int32_t years) {
    if (!finances() || years < 1 || years > 7) return 0;
    return whole(playerField(playerID, "SalaryRequest" + std::to_string(years)));
}

// Returns the first reason that applies, or an empty string when an offer may be made. The text is
// plain, with the name unescaped, so the caller escapes it once before display.
std::string extensionRefusal(std::int32_t playerID, std::int32_t teamID) {
    if (playerField(playerID, "PlayerID").isNull()) return "This player is no longer in the association.";
    // Team 0 is refused outright, so it cannot match a player whose team lookup also gives 0.
    if (teamID == 0 || records::getTeamIDOfPlayer(playerID) != teamID)
        return "Only a player of your own team can be offered a contract extension.";
    if (!money::isExtensionEligible(playerID))
        return name(playerID) + " was signed during the season and cannot be offered an extension until it is over.";
    auto rs = core::openAssocRecordset(
        "SELECT COUNT(*) FROM Transactions WHERE PlayerID = ? AND TransactionType = ? AND YearNumber = ?",
        dao::dbOpenSnapshot, dao::dbForwardOnly,
        {playerID, kTypeDeclined, season::getCurrentDate(true).year});
    const bool declined = !rs->IsEOF() && whole(rs->getValue(0)) > 0;
    rs->Close();
    if (declined) return name(playerID) + " has already turned down an extension this year.";
    if (extensionRoom(playerID) < 1)
        return name(playerID) + "'s contract already runs as long as a contract may.";
    return {};
}

bool offerExtension(std::int32_t playerID, std::int32_t teamID, std::int32_t years) {
    const std::int32_t salary = extensionSalary(playerID, years);
    if (finances()) {
        // Only the raise has to be covered, as the present salary is already being paid: asking
        // 500 against 450 now needs 50 free, and with 30 free the message reports 20 short.
        // Returning here leaves the ledger untouched, so this failure is not recorded as a
        // declined offer.
        const std::int32_t rise = salary - whole(playerField(playerID, "ContractSalary"));
        corvane::money::CTeamFinancialState state;
        state.init(teamID, 0);
        if (rise > 0 && state.FreeMoney() < rise) {
            ui::common().inform("Unfortunately, you do not have enough financial resources available to "
                                        "offer this extension.  You are " +
                                        records::formatMoney(Variant(rise - corvane::whole(state.FreeMoney()))) +
                                        " short.");
            return false;
        }
    }
    std::int32_t asked = years;
    const bool accepts = money::getExtensionAcceptanceChance(playerID, salary, asked);
    auto& ledger = corvane::money::transactions();
    const std::string who = records::escapeHtml(name(playerID));
    if (accepts) {
        ledger.extendContract(teamID, playerID, asked, salary);
        ui::common().inform(who + " has accepted your offer of a " + std::to_string(asked) +
                                    "-year extension at " + records::formatMoney(Variant(salary)) + " a season.");
        return true;
    }
    ledger.recordDeclinedExtension(teamID, playerID, asked, salary);
    ui::common().inform(who + " has turned down your offer of a contract extension.");
    return false;
}

void CContractExtHTMLView::init(std::int32_t playerID) {
    playerID_ = playerID;
    teamID_ = core::getHumanTeamID();
    if (const std::string why = extensionRefusal(playerID, teamID_); !why.empty()) {
        ui::common().inform(records::escapeHtml(why));
        return;
    }
    show();
}

std::string CContractExtHTMLView::DocName() { return core::process().programFolder + "/html/contractExt.html"; }
std::int32_t CContractExtHTMLView::InitialHeight() { return kWindowHeightTwips; }
std::int32_t CContractExtHTMLView::InitialWidth() { return kWindowWidthTwips; }

void CContractExtHTMLView::load() {
    setText("PlayerName", name(playerID_));
    const std::int32_t remaining = whole(playerField(playerID_, "ContractYearsRemaining"));
    setText("CurrentContract", records::formatMoney(playerField(playerID_, "ContractSalary")) + " a season, " +
                                   std::to_string(remaining) + (remaining == 1 ? " year" : " years") + " left");
    for (std::int32_t y = 1; y <= extensionRoom(playerID_); ++y)
        addOption("cmbYears", std::to_string(y) + (y == 1 ? " year" : " years"), y);
    // init has already refused players with no room, so the one-year option exists. The salary is
    // then filled in explicitly to match this first choice.
    selectValue("cmbYears", 1);
    showAsking();
}

void CContractExtHTMLView::showAsking() {
    const std::int32_t years = selectedValue("cmbYears");
    setText("AskingSalary", records::formatMoney(Variant(extensionSalary(playerID_, years))) + " a season");
}

void CContractExtHTMLView::onEvent(dom::Event& e) {
    if (!e.srcElement) return;
    const std::string id = e.srcElement->id();
    if (e.type == "change" && id == "cmbYears") {
        showAsking();
    } else if (e.type == "click" && id == "cmdOffer") {
        const std::int32_t years = selectedValue("cmbYears");
        if (years < 1) return;
        // The window closes whatever the outcome, and extended_ is set first so the result is in
        // place by then.
        extended_ = offerExtension(playerID_, teamID_, years);
        close();
    } else if (e.type == "click" && id == "cmdCancel") {
        close();
    }
}

}  // namespace corvane::ui
