/*
 * Two script-driven HTML pages let a team bid on free agents: a weekly page with player grids,
 * offers and signings, and a sheet that sets the terms of one bid. Each page's init stores its
 * arguments and opens a window, DocumentComplete fills the markup and starts listening, and later
 * clicks change members that closeDown reports through CloseWindow. The weekly page opens the
 * sheet and, when it reports a confirmed offer, stores that offer and rebuilds its lists from the
 * database. Elements are found by id and carry their data in attributes, so the markup written
 * here and the handlers that read it must change together.
 */
#include "ui/draft/free_agent_period.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "ui/framework/message_service.h"
#include "core/world_info.h"
#include "freeagency/user_signings.h"
#include "money/team_finances.h"
#include "platform/base/rounding.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "ui/framework/click_routing.h"
#include "ui/framework/view_openers.h"
#include "records/code_texts.h"
#include "records/db_access.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "records/stat_lines.h"
#include "roster/roster_rules.h"
#include "ui/draft/custom_filters.h"
#include "ui/draft/pool_grid.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/html_helpers.h"
#include "ui/framework/ui_session.h"

namespace corvane::ui {

using corvane::Variant;

namespace {

// A Transactions row must match both values, and the current year, to be listed as a signing in
// listOffersAndSignings.
constexpr std::int32_t kFreeAgentSigning = 4;
constexpr std::int32_t kFreeAgentRound = -2;

core::CWorldInfo& world() { return core::worldInfo(); }
// This and the two readers below turn a null or empty column into "", 0 or 0.0, so callers can use
// database values without testing each one.
std::string textOf(const Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : v.toText(); }
std::int32_t wholeOf(const Variant& v) { return v.isNull() || v.isEmpty() ? 0 : v.toLong(); }
double numberOf(const Variant& v) { return v.isNull() || v.isEmpty() ? 0.0 : v.toDouble(); }
std::shared_ptr<dao::Recordset> query(const std::string& sql, const std::vector<Variant>& params = {}) {
    return core::openAssocRecordset(sql, dao::dbOpenSnapshot, 0, params);
}
// Ids are lowered here, so the handlers must compare them with lower-case literals. A null node
// gives an empty id, which matches none of them.
std::string lowerId(const dom::NodePtr& el) { return el ? corvane::lowerAscii(el->id()) : std::string(); }
std::string moneyText(double amount) { return records::formatMoney(Variant(amount)); }
std::string unitWord() { return records::escapeHtml(core::settings().moneyUnitWord); }
// The range 1 to 7 matches the columns that request() can read. A setting of 0 still gives one
// choice, and a setting of 10 gives seven.
std::int32_t longestDeal() { return std::clamp(core::settings().maxYearDeal, 1, 7); }

// The yearly salary a player asks for depends on the contract length, with one column per length.
// A column name cannot be bound as a parameter, so it is built into the SQL; the clamp keeps it
// within SalaryRequest1 to SalaryRequest7. Thus 3 years reads SalaryRequest3, and 0 reads
// SalaryRequest1.
std::int32_t request(std::int32_t playerID, std::int32_t years) {
    return wholeOf(query("SELECT SalaryRequest" + std::to_string(std::clamp(years, 1, 7)) +
                             " FROM Player WHERE PlayerID = ?",
                         {playerID})
                       ->getValue(0));
}

// The financial state is built anew on each call, so the sheet tests an offer against figures
// worked out when OK is clicked, not when the sheet was opened.
std::int32_t freeMoneyOf(std::int32_t teamID) {
    money::CTeamFinancialState f;
    f.init(teamID, 0);
    return corvane::whole(f.FreeMoney());
}

}  // namespace

// =========================================================== offer sheet ==

CFreeAgentOfferSheet::~CFreeAgentOfferSheet() { release(); }

std::string CFreeAgentOfferSheet::DocName() { return core::process().programFolder + "/html/offerSheet.html"; }

// All terms are stored before the window is started, because DocumentComplete reads them while
// this call is still running. A nonzero lMinYrs makes the sheet a counter to another team's offer;
// zero makes it an ordinary bid.
void CFreeAgentOfferSheet::init(std::int32_t lTeamID, std::int32_t lPlayerID, std::int32_t lMinYrs,
                                std::int32_t lMinSalPctInc, std::int32_t, std::int32_t lOtherTeamID,
                                std::int32_t lOtherTeamSalary) {
    teamID_ = lTeamID;
    playerID_ = lPlayerID;
    minYears_ = lMinYrs;
    minPct_ = lMinSalPctInc;
    otherTeamID_ = lOtherTeamID;
    otherSalary_ = lOtherTeamSalary;
    confirmed_ = false;
    window_ = std::make_shared<CGenericHTMLWindow>(uiSession());
    window_->init(*this);
}

// The percent is added on top of the request for the chosen length: a request of 400 with 15
// percent gives 400 + 60 = 460. Before a length is chosen the base is 0, and so is the result.
std::int32_t CFreeAgentOfferSheet::offeredSalary() const {
    return corvane::whole(baseSalary_ + baseSalary_ * percent_ / 100.0);
}

// Fills the sheet in one of two ways. A counter starts from the rival's terms, an ordinary bid
// from the team's own stored offer if there is one. Both then share the list of lengths and the
// total.
void CFreeAgentOfferSheet::DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) {
    moDoc_ = oDoc;
    // The callback holds a bare this, so release() must stop the listening before the object goes
    // away. Listening starts before the player is looked up, so Cancel still works if no row is
    // found.
    listening_ = uiSession().listen(*moDoc_, [this](dom::Event& e) { onEvent(e); });
    auto rs = query("SELECT FirstName, LastName, PrimaryPos FROM Player WHERE PlayerID = ?", {playerID_});
    if (rs->IsEOF()) return;
    const std::string first = textOf(rs->get("FirstName")), last = textOf(rs->get("LastName"));
    const std::int32_t pos = wholeOf(rs->get("PrimaryPos"));
    rs->Close();
    if (auto el = pageElement(moDoc_, "Player")) {
        // playerLinkTag leaves its SPAN open; the closing tag after the position ends it. The name
        // comes from the database and is escaped because it goes in as HTML.
        el->setInnerHTML(records::playerLinkTag(playerID_, teamID_, core::session().userScoutID, "QZOverColor=gold",
                                                true, "") +
                         records::escapeHtml(first + " " + last) + " (" + records::getPositionAbbrev(pos, false, 0) +
                         ")</SPAN>");
    }
    auto points = moDoc_->getElementById("AddPoints");
    if (minYears_ != 0) {
        if (points) points->setValue(std::to_string(minPct_));
        // Only a counter sets salaryToBeat_. It stays 0 for an ordinary bid, which is how onEvent
        // can apply the same check to both.
        years_ = minYears_;
        salaryToBeat_ = otherSalary_;
        if (auto info = pageElement(moDoc_, "CounterInfo")) {
            info->setInnerText(records::player_getPlayerNameByID(playerID_) + " will sign a " +
                               std::to_string(years_) + " year, " + moneyText(salaryToBeat_) + " offer with " +
                               records::team_getTeamNameByID(otherTeamID_) +
                               " if you do not make a more attractive counter offer.");
            info->style().set("display", "");
        }
        if (auto ok = pageElement(moDoc_, "OKOffer")) ok->style().set("display", "");
    } else {
        auto mine = query("SELECT YearOffer, SalaryOffer FROM FreeAgentAI WHERE HumanOffer = True AND PlayerID = ? AND "
                          "TeamID = ?",
                          {playerID_, teamID_});
        if (!mine->IsEOF()) {
            years_ = wholeOf(mine->get("YearOffer"));
            // SalaryOffer holds the percent over the request, not an amount of money, so it goes
            // straight into the points field.
            percent_ = corvane::whole(numberOf(mine->get("SalaryOffer")));
            if (points) points->setValue(std::to_string(percent_));
            if (auto ok = pageElement(moDoc_, "OKOffer")) ok->style().set("display", "");
        }
    }
    std::string html;
    // Each choice stores its request in Points and its length in Years, which the loop below and
    // the click handler read back. The choices share one id on purpose: getElementsById then
    // returns the whole set.
    for (std::int32_t i = 1; i <= longestDeal(); ++i) {
        const std::int32_t asked = request(playerID_, i);
        html += "<SPAN QZMouseOver=1 QZUnderlineOver=1 class=offer-choice style='font-size:9pt' ID=SignYears Points=" +
                std::to_string(asked) + " Years=" + std::to_string(i) + ">Offer " +
                records::escapeHtml(first + " " + last) + " a " + std::to_string(i) + " year deal. At " +
                moneyText(asked) + " " + unitWord() + " per year.</SPAN>";
    }
    if (auto controls = pageElement(moDoc_, "SignControls")) controls->setInnerHTML(html);
    // Choices come in rising length, so in a counter the shorter ones are hidden before the match
    // ends the loop. With a minimum of 3, lengths 1 and 2 disappear, 3 is highlighted and its
    // Points become the base salary; longer ones remain on offer.
    if (years_ != 0) {
        for (const auto& option : moDoc_->getElementsById("SignYears")) {
            const std::int32_t y = option->attributeLong("Years");
            if (minYears_ != 0 && y < minYears_) option->style().set("display", "none");
            if (y == years_) {
                option->style().set("background-color", "lightblue");
                baseSalary_ = option->attributeLong("Points");
                break;
            }
        }
    }
    // This reads the percent back from the points field, so it has to follow the code that presets
    // that field.
    updateOfferTotal();
}

// Brings percent_ and the displayed total in line with the points field and the chosen length. The
// field is the source of the percent; whatever percent_ held before is overwritten.
void CFreeAgentOfferSheet::updateOfferTotal() {
    if (!moDoc_) return;
    if (years_ > 0) {
        if (auto ok = pageElement(moDoc_, "OKOffer")) ok->style().set("display", "");
    }
    const auto points = moDoc_->getElementById("AddPoints");
    // Negative input counts as 0, so an entry of -5 shows +0% and the offer cannot fall below the
    // player's request. A page without the field also gives 0.
    percent_ = points ? std::max(Variant(points->value()).toLongOrZero(), 0) : 0;
    if (auto el = pageElement(moDoc_, "pctInc")) el->setInnerText("+" + std::to_string(percent_) + "%");
    if (auto el = pageElement(moDoc_, "TotValue")) {
        // This is set as text, not HTML, so the unit word is used as it stands instead of through
        // unitWord(), whose escapes would show up literally.
        el->setInnerText(std::to_string(years_) + (years_ > 1 ? " years " : " year ") + "at " +
                         moneyText(offeredSalary()) + " " + core::settings().moneyUnitWord + " per year");
    }
}

void CFreeAgentOfferSheet::onEvent(dom::Event& e) {
    if (!moDoc_ || !e.srcElement) return;
    // The percent can change by typing or by mouse, so each of these events recalculates the
    // total; clicks go on to the handling below.
    if (e.type == "mouseup" || e.type == "change" || e.type == "keyup") {
        updateOfferTotal();
        return;
    }
    if (e.type != "click") return;
    const auto el = e.srcElement;
    if (openPlayerLink(el)) return;
    const std::string id = lowerId(el);
    if (id == "canceloffer") {
        // Cancelling an ordinary bid also withdraws the offer, rather than only closing the sheet.
        // In a counter, where another team is named, nothing is withdrawn.
        if (otherTeamID_ == 0)
            freeagency::withdrawUserOffer(teamID_, playerID_);
        confirmed_ = false;
        if (window_) window_->closeWindow();
    } else if (id == "okoffer") {
        // The points field is read once more before any check, so the salary tested is the one now
        // on the page. With no length chosen the click does nothing.
        updateOfferTotal();
        if (years_ == 0) return;
        const std::int32_t salary = offeredSalary();
        // Only a lower salary is refused, whatever the length: against 500 to beat, 499 is turned
        // down and 500 goes on to the money check.
        if (salary < salaryToBeat_) {
            ui::common().inform(
                "You must offer this player more money if you want him to consider your offer, regardless of how "
                "many years you are offering.  He currently has an offer for " +
                moneyText(salaryToBeat_) + " on the table from another team.");
        } else if (salary < freeMoneyOf(teamID_)) {
            // Reached only when the salary is strictly below the free money; an offer equal to it
            // gets the refusal further down.
            const std::string q =
                "Are you sure you want to offer " +
                records::buildLinkablePlayerName(playerID_, "font-size:11pt;text-decoration:underline", false,
                                                    false, false, 0, false) +
                " a " + std::to_string(years_) + " year deal worth " + moneyText(salary) + " a year?";
            if (ui::common().confirm(q) == core::kConfirmYes) {
                // Must be set before the window closes, because closeDown reports the offer only
                // when this is true.
                confirmed_ = true;
                if (window_) window_->closeWindow();
            }
        } else {
            ui::common().inform("You do not have enough available finances to make this offer.");
        }
    } else if (id == "signyears") {
        // All highlights are cleared first so that just the clicked length stays marked. The
        // choices contain plain text without inner tags, so the clicked node is itself the one
        // that carries Points and Years.
        for (const auto& option : moDoc_->getElementsById("SignYears")) {
            option->style().set("color", "");
            option->style().set("background-color", "");
        }
        baseSalary_ = el->attributeLong("Points");
        years_ = el->attributeLong("Years");
        el->style().set("background-color", "lightblue");
        updateOfferTotal();
    }
}

// Reports the length and the percent, not the salary, which can be worked out again from the
// request. This comes before release(). A sheet closed without a confirmed offer reports nothing.
void CFreeAgentOfferSheet::closeDown() {
    if (confirmed_ && CloseWindow) CloseWindow(playerID_, years_, percent_);
    release();
}

// Runs from both closeDown and the destructor. The exchange sets the listening number to 0, so a
// second call does not stop it twice.
void CFreeAgentOfferSheet::release() {
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    moDoc_.reset();
    window_.reset();
}

// ==================================================== free-agent period ==

CFreeAgentPeriodHTML::~CFreeAgentPeriodHTML() { release(); }

std::string CFreeAgentPeriodHTML::DocName() { return core::process().programFolder + "/html/FreeAgentPeriod.html"; }

std::string CFreeAgentPeriodHTML::Caption() {
    auto rs = query("SELECT TeamName, NickName FROM Team WHERE TeamID = ?", {teamID_});
    const std::string name =
        rs->IsEOF() ? std::string() : textOf(rs->get("TeamName")) + " " + textOf(rs->get("NickName"));
    return name + " - Free Agent Period (Week " + std::to_string(week_) + ")";
}

// Stores the week and team first, since Caption() and DocumentComplete use them once the window
// starts. skipRest_ is cleared so that a choice from an earlier week does not carry over.
void CFreeAgentPeriodHTML::init(std::int32_t lTeam, std::int32_t lWeek) {
    week_ = lWeek;
    teamID_ = lTeam;
    skipRest_ = false;
    hostWindow_ = std::make_shared<CGenericHTMLWindow>(uiSession());
    hostWindow_->init(*this);
}

void CFreeAgentPeriodHTML::show(const char* id, bool shown) {
    showElement(moDoc_, id, shown);
}

void CFreeAgentPeriodHTML::setText(const char* id, const std::string& text) {
    setElementText(moDoc_, id, text);
}

void CFreeAgentPeriodHTML::DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) {
    moDoc_ = oDoc;
    listening_ = uiSession().listen(*moDoc_, [this](dom::Event& e) { onEvent(e); });
    fillPage();
}

// Order matters: fillGrid dereferences the grids, so both must be created first. They receive this
// object as their listener, which is how row and header clicks reach RowSelect and HeaderClick.
void CFreeAgentPeriodHTML::fillPage() {
    selectedPlayerID_ = 0;
    moBatterGrid_ = newPoolGrid(moDoc_, "BatterGrid", this);
    moPitcherGrid_ = newPoolGrid(moDoc_, "PitcherGrid", this);
    batters_ = PoolGridState{};
    pitchers_ = PoolGridState{};
    // Pitchers start sorted by last name, while batters keep the default of PoolGridState.
    // Removing a custom filter in runCustomFilters restores the same start, so the two places must
    // agree.
    pitchers_.sortField = "Player.LastName";
    fillGrid(false);
    fillGrid(true);
    show("SubmitOffer", false);
    const std::string caption = "Free Agent Bidding and Signing Period Week " + std::to_string(week_) + " of 16";
    setText("WeekCap", caption);
    setText("WeekCap2", caption);
    freeMoney_ = showFrontOffice(moDoc_, teamID_, true, true).freeMoney;
    listOffersAndSignings();
}

// Reads the rows of one grid again, using its own sort and view state. Both grids share
// customFilterSQL_, and retired players are left out with or without a filter.
void CFreeAgentPeriodHTML::fillGrid(bool pitchers) {
    if (!moDoc_) return;
    show("StdFilters", false);
    show("FinancialStatus", false);
    // The filter text is placed directly after IN, so it must bring its own parentheses. An empty
    // one adds no condition.
    const std::string filter = customFilterSQL_.empty() ? std::string()
                                                        : " AND (Player.PlayerID IN " + customFilterSQL_ + ")";
    fillPoolGrid(*moDoc_, pitchers ? *moPitcherGrid_ : *moBatterGrid_, pitchers ? pitchers_ : batters_, pitchers, teamID_,
                 filter + " AND (Player.Retired = False)");
    if (customFiltersApplied_) {
        writePoolGridTitles(*moDoc_, pitchers ? pitchers_ : batters_, pitchers, kFreeAgentFiltersMark);
    }
    show("FinancialStatus", true);
}

// Switches the visible tab without reading rows. pitchersShown_ also decides which grid a view
// click or a custom filter refills.
void CFreeAgentPeriodHTML::showGrid(bool pitchers) {
    pitchersShown_ = pitchers;
    showPoolTab(moDoc_, pitchers);
}

// Rebuilds three lists from the database: this team's open offers, its own signings this year and
// those of other teams. Nothing is patched in place, so it can be called after any change.
void CFreeAgentPeriodHTML::listOffersAndSignings() {
    if (!moDoc_) return;
    const std::int32_t rosterSize = world().getLong(core::winRosterSize);
    std::string offers;
    auto rs = query("SELECT PlayerID, YearOffer, SalaryOffer FROM FreeAgentAI WHERE (TeamID = ?) AND (SIGNED = FALSE)",
                    {teamID_});
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t player = wholeOf(rs->get("PlayerID"));
        const std::int32_t stored = wholeOf(rs->get("YearOffer"));
        // A stored length of 0 is priced as one year, so the request and the link below work with
        // a valid length.
        const std::int32_t y = stored == 0 ? 1 : stored;
        const double pct = numberOf(rs->get("SalaryOffer"));
        const std::int32_t base = request(player, y);
        // The same sum as on the offer sheet: a request of 800 with 25 percent shows 1000.
        const std::int32_t amount = corvane::whole(base + base * pct / 100.0);
        const std::int32_t fav =
            wholeOf(query("SELECT CurrentFavoriteFATeam FROM Player WHERE PlayerID = ?", {player})->getValue(0));
        std::string colour = "blue", note = "Currently leaning towards your offer.";
        roster::RosterCount count;
        // A rival is named only if the player favours another team that still has roster room.
        // With a roster size of 40, a favourite counting 40 players is passed over and the line
        // stays blue, as it does when there is no favourite.
        if (fav != 0 && fav != teamID_ && roster::countRoster(fav, count) < rosterSize) {
            auto theirs = query("SELECT YearOffer, SalaryOffer FROM FreeAgentAI WHERE PlayerID = ? AND TeamID = ?",
                                {player, fav});
            // Blanked before the rival's offer is read, so a favourite without a FreeAgentAI row
            // yields neither the blue claim nor a red one.
            colour.clear();
            note.clear();
            if (!theirs->IsEOF()) {
                const std::int32_t y2 = std::max(wholeOf(theirs->get("YearOffer")), 1);
                const double base2 = request(player, y2);
                colour = "red";
                note = "Currently leaning towards: " + records::escapeHtml(records::team_getTeamNameByID(fav)) +
                       "'s possible " + std::to_string(y2) + " Year, " +
                       moneyText(base2 + 0.01 * numberOf(theirs->get("SalaryOffer")) * base2) + " offer.";
            }
        }
        // onClick looks for OfferLink and takes PlayerID from the same element. The sheet then
        // reads the stored terms from the database itself.
        offers += "<DIV class=offer-line><SPAN style='font-size:9pt;color:" + colour +
                  "' OfferLink=1 PlayerID=" + std::to_string(player) + " Years=" + std::to_string(y) +
                  " PCT=" + Variant(pct).toText() + " QZMouseOver=1 QZUnderlineOver=1>" +
                  records::escapeHtml(records::player_getPlayerNameByID(player)) + " " + std::to_string(stored) +
                  (stored == 1 ? " year" : " years") + " at " + moneyText(amount) +
                  ".  (Click to change/cancel this offer)</SPAN><BR><SPAN class=offer-note style='color:black;"
                  "font-size:8pt'>(" + note + ")</SPAN><BR></DIV>";
    }
    rs->Close();
    if (auto el = pageElement(moDoc_, "SubmittedOffers")) el->setInnerHTML(offers);
    std::string mine, others;
    const std::int32_t scout = records::getScoutIDByTeam(teamID_);
    auto signings = query("SELECT PlayerID, SourceTeamID, variable, variable2 FROM Transactions WHERE TransactionType "
                          "= ? AND RoundDrafted = ? AND YearNumber = ? ORDER BY Sequence",
                          {kFreeAgentSigning, kFreeAgentRound, world().getLong(core::winCurrentYear)});
    for (; !signings->IsEOF(); signings->MoveNext()) {
        const std::int32_t player = wholeOf(signings->get("PlayerID"));
        const std::int32_t club = wholeOf(signings->get("SourceTeamID"));
        // As on the sheet, the link tag stays open until the SPAN closes at the end of the line.
        // In these rows variable holds the years and variable2 the salary per season.
        const std::string line = records::playerLinkTag(player, club, scout, "", true, "") + " Signed " +
                                 records::escapeHtml(records::player_getPlayerNameByID(player) +
                                                    records::getPositionAgeText(player)) +
                                 " to a " +
                                 std::to_string(wholeOf(signings->get("variable"))) + " Year deal worth " +
                                 moneyText(numberOf(signings->get("variable2"))) + " " + unitWord() +
                                 " per season.</SPAN><BR><BR>";
        if (club == teamID_) mine += line;
        else others += "<B>" + records::escapeHtml(records::team_getTeamNameByID(club)) + "</B>" + line;
    }
    if (auto el = pageElement(moDoc_, "AcceptedOffers")) el->setInnerHTML(mine);
    if (auto el = pageElement(moDoc_, "OtherSignings")) el->setInnerHTML(others);
}

// An id of 0 or less opens nothing, which covers a click on the offer button with no row selected.
// Replacing moSheet_ destroys the sheet used before.
void CFreeAgentPeriodHTML::openSheet(std::int32_t playerID) {
    if (playerID <= 0) return;
    moSheet_ = std::make_unique<CFreeAgentOfferSheet>();
    // Must be set before init, which returns only after the sheet has closed.
    moSheet_->CloseWindow = [this](std::int32_t player, std::int32_t years, std::int32_t pct) {
        freeagency::placeUserOffer(teamID_, player, years, pct);
        listOffersAndSignings();
    };
    // The zeros mean no minimum and no rival, so the sheet opens as an ordinary bid and its Cancel
    // withdraws the offer.
    moSheet_->init(teamID_, playerID, 0, 0, 0, 0, 0);
    // Listed again here because a withdrawn offer does not pass through CloseWindow; without this
    // it would stay on the page.
    listOffersAndSignings();
}

void CFreeAgentPeriodHTML::onEvent(dom::Event& e) {
    if (!moDoc_ || !e.srcElement) return;
    if (e.type == "click") {
        // Clicks are dropped while the interface is marked busy, so none of them can open a second
        // dialog or refill a grid in the meantime.
        if (core::uiState().uiBusy) return;
        onClick(e.srcElement);
    }
}

void CFreeAgentPeriodHTML::onClick(const dom::NodePtr& el) {
    if (openPlayerLink(el)) return;
    const std::string id = lowerId(el);
    if (id == "skiprest") {
        if (ui::common().confirm(
                "Are you sure you want to retract all your bids and skip the rest of the free agent period?") ==
            core::kConfirmYes) {
            // The bids are not retracted here. The flag is only stored, and closeDown hands it to
            // the owner of the page.
            skipRest_ = true;
            if (hostWindow_) hostWindow_->closeWindow();
        }
        return;
    }
    if (id == "nextweek") {
        skipRest_ = false;
        if (hostWindow_) hostWindow_->closeWindow();
        return;
    }
    // The click may land on a node inside an offer line, so the search climbs through the parents
    // until it finds the mark or runs out of nodes.
    for (auto node = el; node; node = node->parentElement()) {
        if (node->attributeLong("OfferLink") == 1) {
            openSheet(node->attributeLong("PlayerID"));
            return;
        }
    }
    if (id == "curroster") showCurrentRoster();
    if (id == "submitoffer") {
        openSheet(selectedPlayerID_);
    } else if (id == "customfilters") {
        runCustomFilters();
    } else if (id == "posplayers" || id == "pitchers") {
        showGrid(id == "pitchers");
    } else if (!el->attribute("ViewNum").empty()) {
        // ViewNum is a percent of the page height or list as kept in viewPercent: 0 or less is
        // ignored, and 250 is cut to 100. Only the visible grid is refilled.
        const std::int32_t n = el->attributeLong("ViewNum");
        if (n <= 0) return;
        PoolGridState& state = pitchersShown_ ? pitchers_ : batters_;
        state.viewPercent = std::clamp(n, 1, 100);
        fillGrid(pitchersShown_);
    }
}

void CFreeAgentPeriodHTML::showCurrentRoster() {
    // What a player window of the roster changed shows in the counts; the
    // money stays as the week began.
    if (showDraftRosterView(teamID_) != kLinkShownChanged || !moDoc_) return;
    FrontOfficeFigures figures;
    showRosterCounts(moDoc_, teamID_, figures);
}

// Handles three outcomes: filters removed, filters applied but unchanged, and a new filter. The
// document is tested after the call returns because release() clears it and every path below needs
// it.
void CFreeAgentPeriodHTML::runCustomFilters() {
    const CustomFilterOutcome outcome = runSharedCustomFilters(pitchersShown_);
    if (!moDoc_) return;
    // Removed: both grids as they first were.
    if (outcome.removed) {
        // Cleared before the refill, since fillGrid builds its query from this text.
        customFilterSQL_.clear();
        customFiltersApplied_ = false;
        batters_ = PoolGridState{};
        pitchers_ = PoolGridState{};
        pitchers_.sortField = "Player.LastName";
        showGrid(false);
        fillGrid(false);
        fillGrid(true);
        return;
    }
    // The filtered grid takes the whole page.
    customFiltersApplied_ = true;
    (outcome.pitchersOnly ? pitchers_ : batters_).viewPercent = 100;
    // Sets pitchersShown_, which the lines below use to pick the grid. An unchanged filter stops
    // after this, keeping the rows already loaded.
    showGrid(outcome.pitchersOnly);
    if (!outcome.changed) return;
    customFilterSQL_ = outcome.filterSQL;
    PoolGridState& state = pitchersShown_ ? pitchers_ : batters_;
    // The sort field has to be in the state before fillGrid reads it.
    sortPoolGridByFilter(state, outcome.sortField);
    fillGrid(pitchersShown_);
}

// A cancelled selection or a missing row resets the player to 0, which also hides the offer
// button.
void CFreeAgentPeriodHTML::RowSelect(std::int32_t, dom::NodePtr& oEl, bool& bCancelSelectRow) {
    selectedPlayerID_ = bCancelSelectRow || !oEl ? 0 : oEl->attributeLong("PlayerID");
    show("SubmitOffer", selectedPlayerID_ != 0);
}

void CFreeAgentPeriodHTML::HeaderClick(dom::NodePtr& oEl, std::int32_t lDir, bool& bCustomSort) {
    // A column without a field of the query is sorted by the grid itself.
    const auto pitchers = sortPoolGridByHeader(oEl, lDir, batters_, pitchers_);
    // The optional is empty when the column has no query field. Otherwise its value names the
    // grid, and false for batters still counts as present, so the test is for presence and not for
    // truth.
    bCustomSort = pitchers.has_value();
    if (pitchers) fillGrid(*pitchers);
}

// CloseWindow is called only when the rest of the period is skipped; moving on to the next week
// closes without a report. The call comes before release().
void CFreeAgentPeriodHTML::closeDown() {
    if (skipRest_ && CloseWindow) CloseWindow(teamID_, skipRest_);
    release();
}

// Called by closeDown and again by the destructor. The listening number is zeroed as it is used,
// and the grids are dropped while the document is still held.
void CFreeAgentPeriodHTML::release() {
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    dropPoolGrid(moBatterGrid_);
    dropPoolGrid(moPitcherGrid_);
    moDoc_.reset();
    hostWindow_.reset();
}

}  // namespace corvane::ui
