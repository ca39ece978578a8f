/*
 * Shows the draft room and the windows in which an owner picks and signs players.
 * CDraftHTMLHandler starts the draft or signing phase and waits between rounds; for an owner's
 * pick it opens a CDraftPlayerView, whose CloseWindow callback brings the choice back. That view
 * fills two grids through the shared pool functions, records a player and contract from clicks,
 * and lets sign() check them before the window closes. CAutoDraftParams collects the settings
 * under which the computer takes over the picks. Clicks can arrive while the draft is still on the
 * stack, which is why flags and the document are checked again.
 */
#include "ui/draft/draft_room.h"
#include "ui/draft/free_agent_period.h"
#include "ui/draft/pool_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numeric>
#include <utility>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/kill_points.h"
#include "core/login_state.h"
#include "core/main_pages.h"
#include "core/progress_info.h"
#include "ui/framework/message_service.h"
#include "core/notices.h"
#include "core/app_loop.h"
#include "core/world_info.h"
#include "core/world_info_types.h"
#include "freeagency/other_drafts.h"
#include "money/economy.h"
#include "money/team_finances.h"
#include "online/internet.h"
#include "online/online_session.h"
#include "orchestration/free_agency.h"
#include "platform/base/rounding.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "records/view_targets.h"
#include "ui/framework/click_routing.h"
#include "records/code_texts.h"
#include "records/db_access.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "records/roster_targets.h"
#include "records/stat_lines.h"
#include "records/team_info.h"
#include "roster/lineup_rebuild.h"
#include "roster/roster_rules.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/html_helpers.h"
#include "ui/framework/page_answers.h"
#include "ui/framework/page_host.h"
#include "ui/framework/ui_session.h"
#include "ui/framework/view_openers.h"

namespace corvane::ui {

using corvane::Variant;

namespace {

constexpr int kPageDraft = 3;
constexpr int kPageFreeAgents = 4;
constexpr int kPageHome = 1;
constexpr std::int32_t kMaxTeams = 40;
constexpr std::int32_t kGameStyleHistorical = 2;

core::CWorldInfo& world() { return core::worldInfo(); }
bool financesOn() { return world().getLong(core::winFinances) != 0; }

// An empty or null column gives "", and wholeOf gives 0 for it, so the row code can read optional
// columns without testing each one.
std::string textOf(const Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : v.toText(); }
std::int32_t wholeOf(const Variant& v) { return v.isNull() || v.isEmpty() ? 0 : v.toLong(); }

// A snapshot is a fixed copy of the rows, so a result does not follow changes made after it was
// opened; sign() therefore asks again whether a player is still free.
std::shared_ptr<dao::Recordset> query(const std::string& sql, const std::vector<Variant>& params = {}) {
    return core::openAssocRecordset(sql, dao::dbOpenSnapshot, 0, params);
}

bool firstRealPlayersSeason() {
    return world().getLong(core::winNumSeasonsCompleted) == 0 &&
           world().getLong(core::winGameStyle) == kGameStyleHistorical;
}

std::string lowerId(const dom::NodePtr& el) { return el ? corvane::lowerAscii(el->id()) : std::string(); }

// Club numbers index the per-club arrays directly, so this check comes before such a use: 1 and 40
// pass, 0 and 41 do not.
bool validTeam(std::int32_t teamID) { return teamID >= 1 && teamID <= kMaxTeams; }

}  // namespace

bool openPlayerLink(const dom::NodePtr& el) {
    // The link may sit on a parent of the element clicked, such as a span around its text, so the
    // search climbs until it finds both attributes on one node or runs out of parents. True tells
    // the caller that a player window was opened.
    for (auto node = el; node; node = node->parentElement()) {
        if (node->attributeLong("PlayerLink") == 1 && node->attributeLong("PlayerID") > 0) {
            handlePlayerLinkClick(nullptr, false, false, node->attributeLong("PlayerID"));
            return true;
        }
    }
    return false;
}

// ================================================= computer-picks settings ==

std::string CAutoDraftParams::DocName() { return core::process().programFolder + "/html/autodraft.html"; }

void CAutoDraftParams::init(std::int32_t teamID, std::int32_t round) {
    teamID_ = teamID;
    round_ = round;
    // Cancelled until OK says otherwise, so closing the window in another way leaves the picks
    // with the owner. The numbers are set before the window is made because DocumentComplete reads
    // them.
    cancelled_ = true;
    window_ = std::make_shared<CGenericHTMLWindow>(uiSession());
    window_->init(*this);
}

void CAutoDraftParams::DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) {
    moDoc_ = oDoc;
    listening_ = uiSession().listen(*moDoc_, [this](dom::Event& e) { onEvent(e); });
    if (auto el = pageElement(moDoc_, "TeamName")) el->setInnerText(records::team_getTeamNameByID(teamID_));
    // The next round first: the user takes the picks back from there.
    std::string rounds;
    const std::int32_t last = roster::getRosterSize();
    // In round 3 with a roster of 25 the choices run from 4 to 25, with 4 selected. In the last
    // round the loop adds nothing and only the rest of the draft remains to choose.
    for (std::int32_t r = round_ + 1; r <= last; ++r) {
        rounds += std::string("<OPTION ") + (r == round_ + 1 ? "selected" : "") + " value=" + std::to_string(r) +
                  ">Until Round " + std::to_string(r) + "</OPTION>";
    }
    rounds += "<OPTION value=" + std::to_string(kRestOfTheDraft) + ">For the rest of the draft</OPTION>";
    if (auto el = pageElement(moDoc_, "StopRound")) el->setInnerHTML(rounds);
    // -1 stands for the neutral strategy.
    std::string strategies = "<OPTION selected value=-1>" +
                             records::escapeHtml(money::getDraftStrategyText(money::dp_Neutral)) + "</OPTION>";
    for (std::int32_t s = money::dp_Neutral + 1; s <= money::dp_Last; ++s) {
        // The option values are the strategy codes themselves, not positions in the list, so
        // leaving this one out does not shift the codes that OK reads back.
        if (s == money::dp_ConservePoints && !financesOn()) continue;
        strategies += "<OPTION value=" + std::to_string(s) + ">" +
                      records::escapeHtml(money::getDraftStrategyText(s)) + "</OPTION>";
    }
    if (auto el = pageElement(moDoc_, "Philosophy")) el->setInnerHTML(strategies);
}

void CAutoDraftParams::onEvent(dom::Event& e) {
    if (e.type != "click" || !e.srcElement) return;
    const std::string id = lowerId(e.srcElement);
    if (id == "autook") {
        cancelled_ = false;
        const auto stop = moDoc_->getElementById("StopRound");
        const auto phil = moDoc_->getElementById("Philosophy");
        // The choices must be copied now: closing the window leads to closeDown, which lets go of
        // the document. A value that is not a number becomes 0, and a strategy outside the known
        // range becomes neutral.
        stopRound_ = stop ? Variant(stop->value()).toLongOrZero() : 0;
        philosophy_ = phil ? Variant(phil->value()).toLongOrZero() : money::dp_Neutral;
        if (philosophy_ < money::dp_First || philosophy_ > money::dp_Last) philosophy_ = money::dp_Neutral;
    } else if (id != "autocancel") {
        // Anything but the two buttons leaves here; OK and Cancel both go on to close the window
        // and differ in cancelled_.
        return;
    }
    if (window_) window_->closeWindow();
}

void CAutoDraftParams::closeDown() {
    // The exchange clears the handle as it is passed on, so the listener is taken off once even if
    // closing is run twice.
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    moDoc_.reset();
    window_.reset();
}

// ===================================================== pick-and-sign view ==

CDraftPlayerView::~CDraftPlayerView() { releaseObjects(); }

std::string CDraftPlayerView::DocName() { return core::process().programFolder + "/html/HumanDraft.html"; }

bool CDraftPlayerView::finances() const { return financesOn(); }

void showElement(const std::shared_ptr<dom::Document>& doc, const char* id, bool shown) {
    if (!doc) return;
    // An empty display gives the element back to the page's style sheet instead of forcing one
    // kind of layout. An id the page lacks is passed over, which lets pages with different
    // elements share these helpers.
    if (auto el = doc->getElementById(id)) el->style().set("display", shown ? "" : "none");
}

void setElementText(const std::shared_ptr<dom::Document>& doc, const char* id, const std::string& text) {
    if (!doc) return;
    if (auto el = doc->getElementById(id)) el->setInnerText(text);
}

std::shared_ptr<CHTMLGrid> newPoolGrid(const std::shared_ptr<dom::Document>& doc, const char* tableID,
                                       IHTMLGridEvents* events, const std::vector<std::int32_t>* hidden) {
    auto grid = std::make_shared<CHTMLGrid>();
    grid->setEvents(events);
    grid->init(doc, doc->getElementById(tableID), true, hidden);
    return grid;
}

void dropPoolGrid(std::shared_ptr<CHTMLGrid>& grid) {
    // The grid is shared, so another holder may keep it alive after this reset; without its events
    // pointer it cannot call a view that is already gone.
    if (grid) grid->setEvents(nullptr);
    grid.reset();
}

void showPoolTab(const std::shared_ptr<dom::Document>& doc, bool pitchers) {
    if (!doc) return;
    showElement(doc, "BatterGridContainer", !pitchers);
    showElement(doc, "PitcherGridContainer", pitchers);
    if (auto el = pageElement(doc, "PosPlayers")) el->setClassName(pitchers ? "pick-tab" : "pick-tab pick-tab-on");
    if (auto el = pageElement(doc, "Pitchers")) el->setClassName(pitchers ? "pick-tab pick-tab-on" : "pick-tab");
}

FrontOfficeFigures showFrontOffice(const std::shared_ptr<dom::Document>& doc, std::int32_t teamID, bool finances,
                                   bool counts) {
    money::CTeamFinancialState money;
    money.init(teamID, 0);
    FrontOfficeFigures figures;
    // Kept as a whole number, since sign() compares it with a yearly salary that is whole as well;
    // it is filled even when finances are off and the page shows "n/a".
    figures.freeMoney = corvane::whole(money.FreeMoney());
    setElementText(doc, "TotSalaries", finances ? records::formatMoney(Variant(money.Payroll())) : "n/a");
    setElementText(doc, "AvailPoints", finances ? records::formatMoney(Variant(money.FreeMoney())) : "n/a");
    if (counts) showRosterCounts(doc, teamID, figures);
    return figures;
}

void showRosterCounts(const std::shared_ptr<dom::Document>& doc, std::int32_t teamID, FrontOfficeFigures& figures) {
    records::CTeamInfo team;
    team.init(teamID);
    figures.pitchers = team.PitcherCount();
    figures.positionPlayers = team.PositionPlayerCount();
    setElementText(doc, "TotPitchers", records::formatFixed(figures.pitchers, 0, true, true));
    setElementText(doc, "TotPlayers", records::formatFixed(figures.positionPlayers, 0, true, true));
}

std::optional<bool> sortPoolGridByHeader(const dom::NodePtr& header, std::int32_t dir, PoolGridState& batters,
                                         PoolGridState& pitchers) {
    if (!header) return std::nullopt;
    const std::string field = header->attribute("DBField");
    // No header or no sort field means nothing changed, and the empty result tells the caller not
    // to refill a grid.
    if (field.empty()) return std::nullopt;
    // Only the template's own sort fields reach the query.
    const bool pitcherGrid = header->attribute("ParentGrid") == "PitcherGrid";
    PoolGridState& state = pitcherGrid ? pitchers : batters;
    state.sortDir = dir == 1 ? "ASC" : "DESC";
    state.sortField = field;
    state.sortCaption = header->innerText();
    return pitcherGrid;
}

void sortPoolGridByFilter(PoolGridState& state, const std::string& sortField) {
    if (sortField.empty()) return;
    state.sortField = sortField;
    state.sortDir = "DESC";
    // "ScoutEvals.Contact" gives the caption "Contact". Without a point find returns npos, npos +
    // 1 wraps to 0 and the whole text is used.
    state.sortCaption = sortField.substr(sortField.find('.') + 1);
}

std::vector<std::size_t> listedPoolRows(const std::vector<double>& tradeValues, std::int32_t percent) {
    // With 25 percent, 1000 players give 250; 300 give 75, which is raised to 100; and a pool of
    // 80 is listed whole, since the limit is not below its size.
    const std::int32_t n = corvane::whole(static_cast<double>(tradeValues.size()) * percent / 100.0);
    const std::size_t limit = static_cast<std::size_t>(std::clamp(n, 100, 1000000));
    std::vector<std::size_t> rows(tradeValues.size());
    std::iota(rows.begin(), rows.end(), std::size_t{0});
    if (limit >= rows.size()) return rows;
    // Ranks by trade value without touching the caller's rows: only their indexes are sorted.
    // Being stable, the sort lets the earlier row of the query win a tie at the cut.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](std::size_t a, std::size_t b) { return tradeValues[a] > tradeValues[b]; });
    rows.resize(limit);
    // Back to index order, which is the order of the query, so the chosen sort column still rules
    // the list and trade value decides only who is on it.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Titles: the pool and the share listed, then the sort and the filter mark.
void writePoolGridTitles(dom::Document& doc, const PoolGridState& state, bool pitchers, const char* mark) {
    if (auto el = doc.getElementById(pitchers ? "PitcherCap" : "BatterCap")) {
        el->setInnerHTML(std::string(pitchers ? "Pitchers" : "Position Players") + " - Top " +
                         std::to_string(state.viewPercent) + "% by:");
    }
    if (auto el = doc.getElementById(pitchers ? "PitActiveFld" : "BatActiveFld")) {
        el->setInnerHTML(records::escapeHtml(state.sortCaption) + mark);
    }
}

// Reads the pool once, keeps the rows in memory, picks the share to list by trade value and only
// then replaces the grid's rows. A periodTeamID other than 0 selects the free-agent period's
// columns and that club's scout; 0 gives the draft columns and the user's scout, or scout 1 when
// he has none. The condition is appended inside the where clause, so it has to begin with AND or
// be empty.
void fillPoolGrid(dom::Document& doc, CHTMLGrid& grid, const PoolGridState& state, bool pitchers,
                  std::int32_t periodTeamID, const std::string& condition) {
    showBusyMessageIn(doc, "");
    const bool period = periodTeamID != 0;
    const std::int32_t scout = period                               ? records::getScoutIDByTeam(periodTeamID)
                               : core::session().userScoutID != 0 ? core::session().userScoutID
                                                                  : 1;
    const std::string ending = " ORDER BY " + state.sortField + " " + state.sortDir;
    const std::string sql =
        pitchers ? "SELECT  Player.LastName, Player.FirstName, Player.NickName, Player.PrimaryPos, Player.SecondaryPos, "
                   "Player.Age, Player.SalaryRequest1,Player.SalaryRequest4,Player.SalaryRequest7, Player.PlayerID, "
                   "Player.Throws, Player.PitcherClass, Player.CurrentFavoriteFATeam, ScoutEvals.* FROM Player INNER JOIN "
                   "ScoutEvals ON "
                   "Player.PlayerID = ScoutEvals.PlayerID WHERE ScoutEvals.ScoutID = ? AND (Player.PrimaryPos = 1) "
                   "AND (Player.PlayerID NOT IN (SELECT PlayerID FROM TeamPlayer where PlayerID = Player.PlayerID)) " +
                       condition + ending
                 : "SELECT  LastName, FirstName, NickName, Retired, Player.PrimaryPos, Player.SecondaryPos, Player.Age, "
                   "Player.SalaryRequest1,Player.SalaryRequest4,Player.SalaryRequest7, Player.PlayerID,Player.Bats,"
                   "Player.Throws, Player.CurrentFavoriteFATeam, ScoutEvals.* FROM Player INNER JOIN ScoutEvals ON "
                   "Player.PlayerID = ScoutEvals.PlayerID WHERE (Player.PrimaryPos <> 1) AND (ScoutEvals.ScoutID = ?) AND  "
                   "(Player.PlayerID NOT IN (SELECT PlayerID FROM TeamPlayer where PlayerID = Player.PlayerID))" +
                       condition + ending;
    auto rs = query(sql, {scout});
    std::vector<std::vector<Variant>> rows;
    // ids and values run parallel to rows: index i names the same player in all three, which is
    // what lets listedPoolRows work on the values alone. Each pass of the loop must therefore add
    // one entry to each.
    std::vector<std::int32_t> ids;
    std::vector<double> values;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const auto rating = [&](const char* column) { return Variant(records::toRatingsScale(rs->get(column))); };
        const std::int32_t id = wholeOf(rs->get("PlayerID"));
        const std::string magnifier =
            "<IMG PlayerLink=1 PlayerID=" + std::to_string(id) + " src='images/mag.svg' style='cursor:hand' >";
        const std::string name = records::escapeHtml(textOf(rs->get("FirstName")) + " " + textOf(rs->get("LastName")));
        const std::string salary = records::formatMoney(rs->get("SalaryRequest1"));
        std::vector<Variant> cells;
        // Each value is followed by an empty entry, so the eleven pitcher columns of the draft
        // make 22 entries. A value pushed without its partner would shift the columns after it.
        const auto add = [&cells](Variant v) {
            cells.push_back(std::move(v));
            cells.emplace_back("");
        };
        if (period) {
            // The period page: the initial and last name, the club he leans
            // towards and his summary.
            const std::string first = textOf(rs->get("FirstName"));
            const std::int32_t favourite = wholeOf(rs->get("CurrentFavoriteFATeam"));
            add("<IMG src='images/mag.svg' style='position:relative;top:0;left:" + std::string(pitchers ? "6" : "9") +
                ";cursor:hand' " + records::playerLinkAttributes(id, 0, 0) + ">");
            add(records::escapeHtml(corvane::firstCharacter(first) + "." + textOf(rs->get("LastName"))));
            if (pitchers) add(records::getThrowsLetter(wholeOf(rs->get("Throws"))));
            add(favourite > 0 ? "<B>" + records::escapeHtml(records::team_getTeamNameByID(favourite)) + "</B>"
                              : std::string("*None*"));
            add(rs->get("Age"));
            if (!pitchers) add(records::getPositionAbbrev(wholeOf(rs->get("PrimaryPos")), false, 0));
            for (const char* c : pitchers ? std::vector<const char*>{"Stuff", "Velocity", "Control", "FuturePotential",
                                                                      "Endurance", "Hands"}
                                          : std::vector<const char*>{"Contact", "Power", "FuturePotential", "Eye",
                                                                      "Hands", "Speed", "Arm", "Range"})
                add(rating(c));
            add(salary);
            add(records::buildPlayerSummaryHTML(id, true));
        } else if (pitchers) {
            const std::int32_t cls = wholeOf(rs->get("PitcherClass"));
            const char* role = cls == 1 ? "(SP)" : cls == 2 ? "(RP)" : cls == 3 ? "(CL)" : "";
            add(magnifier);
            add(name + "&nbsp;<SPAN style='font-size:8pt'>" + role + "</SPAN>");
            add(records::getThrowsLetter(wholeOf(rs->get("Throws"))));
            add(rs->get("Age"));
            for (const char* c : {"Stuff", "Velocity", "Control", "FuturePotential", "Endurance", "Hands"}) add(rating(c));
            add(salary);
        } else {
            std::string pos = records::getPositionAbbrev(wholeOf(rs->get("PrimaryPos")), false, 0);
            const std::int32_t secondary = wholeOf(rs->get("SecondaryPos"));
            if (secondary != 0) pos += "/" + records::getPositionAbbrev(secondary, false, 0);
            add(magnifier);
            add(name);
            add(rs->get("Age"));
            add(records::getThrowsLetter(wholeOf(rs->get("Bats"))) + "/" +
                records::getThrowsLetter(wholeOf(rs->get("Throws"))));
            add(pos);
            for (const char* c : {"Contact", "Power", "FuturePotential", "Eye", "Hands", "Speed", "Arm", "Range"}) {
                add(rating(c));
            }
            add(salary);
        }
        rows.push_back(std::move(cells));
        ids.push_back(id);
        const Variant value = rs->get("CurrentTradeValue");
        // A player without a trade value counts as 0 and so stands at the low end when the list is
        // cut.
        values.push_back(value.isNull() || value.isEmpty() ? 0.0 : value.toDouble());
    }
    rs->Close();
    // The old rows go only after the query has been read to its end, so a query that throws leaves
    // the grid's rows as they were.
    grid.resetRows();
    grid.deleteAllRows();
    if (rows.empty()) {
        ui::common().inform(pitchers ? "No Pitchers met search criteria."
                                             : "No Position Players met search criteria.");
    } else {
        for (const std::size_t i : listedPoolRows(values, state.viewPercent)) {
            std::string extra = "PlayerID=" + std::to_string(ids[i]);
            // The PlayerID attribute put on the row is what showContractChoices reads back when
            // the row is selected; i is an index into the query's rows, not a position in the
            // grid.
            grid.addRow("", ids[i], extra, rows[i]);
        }
    }
    // Written without a mark, as this function knows nothing of the view's filters;
    // CDraftPlayerView::fillGrid writes the titles again with its own mark.
    writePoolGridTitles(doc, state, pitchers, "");
    grid.refreshDisplay();
    hideBusyMessageIn(&doc);
}

void CDraftPlayerView::init(std::int32_t lTeamID, std::int32_t lRound, std::int32_t lDraftType) {
    // These are set before the window is made, since the window's callbacks Caption and
    // DocumentComplete use the club, round and mode. Callers read the result right after init, so
    // they count on its returning only when the window has closed.
    cancelled_ = false;
    teamID_ = lTeamID;
    draftRound_ = lRound;
    mode_ = lDraftType;
    hostWindow_ = std::make_shared<CGenericHTMLWindow>(uiSession());
    hostWindow_->init(*this);
}

std::int32_t CDraftPlayerView::StopRound(std::int32_t teamID) const {
    return validTeam(teamID) ? autoStopRound_[static_cast<std::size_t>(teamID)] : 0;
}
std::int32_t CDraftPlayerView::DraftPhilosophy(std::int32_t teamID) const {
    return validTeam(teamID) ? autoDraftPhilosophy_[static_cast<std::size_t>(teamID)] : 0;
}

std::string CDraftPlayerView::Caption() {
    auto rs = query("SELECT TeamName, NickName FROM Team WHERE TeamID = ?", {teamID_});
    const std::string name = rs->IsEOF() ? std::string() : textOf(rs->get("TeamName")) + " " + textOf(rs->get("NickName"));
    if (mode_ == money::dmAmmyDraft) {
        return name + " - Amateur Draft - Sign Player (Round " + std::to_string(draftRound_) + " of " +
               (finances() ? "5" : "10") + ")";
    }
    return name + " - Sign Player";
}

void CDraftPlayerView::show(const char* id, bool shown) {
    showElement(moDoc_, id, shown);
}

void CDraftPlayerView::setText(const char* id, const std::string& text) {
    setElementText(moDoc_, id, text);
}

void CDraftPlayerView::DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) {
    moDoc_ = oDoc;
    listening_ = uiSession().listen(*moDoc_, [this](dom::Event& e) { onEvent(e); });
    // The class serves two pages: with pageRole_ set it is the players page, which has a setup of
    // its own, otherwise the pick-and-sign window.
    if (pageRole_) {
        setUpPlayersPage();
        return;
    }
    buildPage();
}

void CDraftPlayerView::buildPage() {
    // No players are made before the first draft.
    if (world().getLong(core::winState) == 1 && moDoc_->getElementById("createhitter")) {
        for (const char* id : {"createhitter", "createpitcher", "GeneratePlayers"}) show(id, false);
    }
    // The buttons each use of the room offers; an owner in a multi-player association creates no players.
    selectedPlayerID_ = 0;
    if (mode_ == money::dmGenericPlayerList && world().getBool(core::winMultiPlayer) &&
        !core::isCommissionerMode() && moDoc_->getElementById("createhitter")) {
        for (const char* id : {"ImportReal", "createhitter", "createpitcher"}) show(id, false);
    }
    if (mode_ == money::dmInitialDraft) {
        show("CancelSelect", false);
    } else if (mode_ == money::dmInseasonFreeAgentSearch || mode_ == money::dmAmmyDraft) {
        show("CompPick", false);
        show("Suggest", false);
        show("CancelSelect", mode_ == money::dmInseasonFreeAgentSearch);
        // The amateur draft swaps the plain sign button for one of its own and adds the button
        // that skips the remaining rounds; both sign buttons end in sign().
        if (mode_ == money::dmAmmyDraft) {
            show("OKSelect", false);
            show("SkipAll", true);
            show("SignAmmy", true);
        }
        roster::RosterCount count;
        setText("TotPlayers1", std::to_string(roster::countRoster(teamID_, count)) + "/" +
                                   std::to_string(world().getLong(core::winRosterSize)));
    }
    // The salary columns go when there is no money in the game.
    const std::vector<std::int32_t> noBatterSalary{14}, noPitcherSalary{11};
    // The hidden column numbers count from 1 in the order fillPoolGrid adds the values: batters
    // have 13 columns before the salary, which makes it 14, and pitchers have 10, which makes it
    // 11. A column added there moves these numbers.
    moBatterGrid_ = newPoolGrid(moDoc_, "BatterGrid", this, finances() ? nullptr : &noBatterSalary);
    moPitcherGrid_ = newPoolGrid(moDoc_, "PitcherGrid", this, finances() ? nullptr : &noPitcherSalary);
    if (mode_ == money::dmAmmyDraft) batters_.viewPercent = pitchers_.viewPercent = 100;
    showDefaultGrids();
    // The plain players list has no front office panel.
    if (mode_ == money::dmGenericPlayerList) return;
    // The front office panel: the club's money and, in the first draft, the round and its limits.
    const bool initialDraft = mode_ == money::dmInitialDraft;
    setText("FrontCaption", "Front Office Data " + (initialDraft ? "(Round:" + std::to_string(draftRound_) + ")"
                                                                 : std::string()));
    const FrontOfficeFigures office = showFrontOffice(moDoc_, teamID_, finances(), initialDraft);
    // sign() later compares the contract with this figure, so what counts is the money the club
    // had when the page was built.
    freeMoney_ = office.freeMoney;
    if (initialDraft) {
        setText("TotPlayers1", records::formatFixed(office.pitchers + office.positionPlayers, 0, true, true));
        // Only the first child's text is replaced, so whatever else the element holds stays in
        // place. A missing element or one without children gives null and is passed over.
        const auto firstChild = [this](const char* id) {
            auto el = moDoc_->getElementById(id);
            return el ? el->firstChild() : nullptr;
        };
        // Shown as the whole numbers a roster is held to (halves to even).
        if (auto c = firstChild("NumPitDraft")) {
            c->setInnerText("# Pitchers Drafted (" + std::to_string(corvane::whole(records::getMaxPitchersDrafted())) +
                            " Pitcher Maximum):");
        }
        if (auto c = firstChild("NumPosDraft")) {
            c->setInnerText("# Position Players Drafted (" +
                            std::to_string(corvane::whole(records::getTargetPositionPlayers())) + " Player Maximum):");
        }
    } else {
        show("NumPitDraft", false);
        show("NumPosDraft", false);
    }
    show("ContractContainer", finances());
}

void CDraftPlayerView::showDefaultGrids() {
    const std::int32_t percent = mode_ == money::dmAmmyDraft ? 100 : 25;
    // A fresh state drops the earlier sort and share, so the share has to be set after this, and
    // the pitchers' own sort column too. Both grids are filled at once; changing tabs then only
    // shows or hides them.
    batters_ = GridState{};
    pitchers_ = GridState{};
    pitchers_.sortField = "Player.LastName";
    batters_.viewPercent = pitchers_.viewPercent = percent;
    fillGrid(false);
    fillGrid(true);
}

void CDraftPlayerView::fillGrid(bool pitchers) {
    if (!moDoc_) return;
    if (mode_ == money::dmGenericPlayerList) {
        fillListGrid(pitchers);
        return;
    }
    GridState& state = pitchers ? pitchers_ : batters_;
    CHTMLGrid& grid = pitchers ? *moPitcherGrid_ : *moBatterGrid_;
    // Only the batters' fill takes the panels away and puts them back after the query;
    // ContractContainer returns only when finances are on.
    if (!pitchers) {
        show("ContractContainer", false);
        show("FinancialStatus", false);
    }
    // The last condition separates the pools: the amateur draft lists amateurs, the other uses
    // that come here list players who are not retired. The 0 for the club selects the draft
    // columns.
    fillPoolGrid(*moDoc_, grid, state, pitchers, 0,
                 filterClause() +
                     (mode_ == money::dmAmmyDraft ? " AND (Player.Amateur)" : " AND (Player.Retired = False)"));
    writeTitles(pitchers);
    hideBusyMessageIn(moDoc_.get());
    if (!pitchers) {
        show("StdFilters", true);
        show("FinancialStatus", true);
        show("ContractContainer", finances());
    }
}

void CDraftPlayerView::writeTitles(bool pitchers) {
    if (moDoc_) {
        writePoolGridTitles(*moDoc_, pitchers ? pitchers_ : batters_, pitchers,
                            customFiltersApplied_ ? kCustomFiltersMark : "");
    }
}

void CDraftPlayerView::HeaderClick(dom::NodePtr& oEl, std::int32_t lDir, bool& bCustomSort) {
    // Tells the grid that the sort is handled here: the new order comes from a new query.
    bCustomSort = true;
    // The condition asks whether a result came back at all, not for its value: false inside it
    // stands for the batters and still refills their grid.
    if (const auto pitchers = sortPoolGridByHeader(oEl, lDir, batters_, pitchers_)) fillGrid(*pitchers);
}

void CDraftPlayerView::RowSelect(std::int32_t, dom::NodePtr& oEl, bool& bCancelSelectRow) {
    if (bCancelSelectRow) {
        selectedPlayerID_ = 0;
        return;
    }
    showContractChoices(oEl);
}

void CDraftPlayerView::showContractChoices(const dom::NodePtr& row) {
    if (mode_ == money::dmGenericPlayerList || !row) return;
    selectedPlayerID_ = row->attributeLong("PlayerID");
    // A new row cancels the terms chosen for the one before; otherwise its salary and years could
    // be signed for this player.
    contractYears_ = 0;
    contractSalary_ = 0;
    auto controls = moDoc_->getElementById("SignControls");
    if (!controls) return;
    controls->setInnerHTML("");
    auto rs = query("SELECT * FROM Player WHERE PlayerID = ?", {selectedPlayerID_});
    if (rs->IsEOF()) return;
    // The number of years offered is held between 1 and 7: a setting of 0 gives 1, a setting of 10
    // gives 7. Replay mode allows one year only.
    const std::int32_t n =
        world().getLong(core::winReplayMode) != 0 ? 1 : std::min(std::max(core::settings().maxYearDeal, 1), 7);
    const std::string name = records::escapeHtml(records::player_getPlayerNameByID(selectedPlayerID_));
    std::string html;
    for (std::int32_t i = 1; i <= n; ++i) {
        if (finances()) {
            const Variant request = rs->get("SalaryRequest" + std::to_string(i));
            // The line carries its own terms: chooseContract reads Points and Years from the
            // element clicked, so nothing has to be looked up or worked out again.
            html += "<SPAN ID=SignYears Points=" + std::to_string(wholeOf(request)) + " Years=" + std::to_string(i) +
                    ">Sign " + name + " to a " + std::to_string(i) + " year deal. At " +
                    records::formatMoney(request) + " " + records::escapeHtml(core::settings().moneyUnitWord) +
                    " per year.</SPAN><BR>";
        } else {
            html += "<SPAN ID=SignYears Points=0 Years=1>Sign " + name + "</SPAN><BR>";
        }
    }
    controls->insertAdjacentHTML("beforeend", html);
}

void CDraftPlayerView::chooseContract(const dom::NodePtr& line) {
    // The lines share one ID, so the lookup has to be the one that returns a list. The old
    // highlight is removed from each before the new line is coloured.
    for (const auto& el : moDoc_->getElementsById("SignYears")) {
        el->style().set("color", "");
        el->style().set("background-color", "");
    }
    contractSalary_ = line->attributeLong("Points");
    contractYears_ = line->attributeLong("Years");
    line->style().set("background-color", "navy");
    line->style().set("color", "white");
}

void CDraftPlayerView::showGrid(bool pitchers) {
    pitchersShown_ = pitchers;
    showPoolTab(moDoc_, pitchers);
}

void CDraftPlayerView::closeHost() {
    if (hostWindow_) hostWindow_->closeWindow();
}

void CDraftPlayerView::onEvent(dom::Event& e) {
    if (!moDoc_ || !e.srcElement) return;
    if (e.type == "click") {
        // sign() raises this flag while it talks to the server; a click that arrives then is
        // dropped, not kept for later.
        if (core::uiState().uiBusy) return;
        onClick(e.srcElement);
    } else if ((e.type == "mouseover" || e.type == "mouseout") && lowerId(e.srcElement) == "signyears") {
        const bool over = e.type == "mouseover";
        e.srcElement->style().set("text-decoration", over ? "underline" : "");
        e.srcElement->style().set("cursor", over ? "pointer" : "");
    }
}

void CDraftPlayerView::onClick(const dom::NodePtr& el) {
    // The player window may have edited the man (its editor raises the flag).
    if (openPlayerLink(el)) refreshGridsAfterPlayerEdit();
    // A club's name opens its page.
    if (el->attributeLong("TeamLink") == 1 && el->attributeLong("TeamID") > 0) {
        // Leaving for the club's page needs the main pages; without them, or without that page
        // registered, the click goes on to the commands below.
        if (auto* pages = mainPages(); pages && pages->hasPage(core::kPageTeam)) {
            pages->SetActiveHandlerByIndex(core::kPageTeam, Variant(el->attributeLong("TeamID")));
            return;
        }
    }
    const std::string id = lowerId(el);
    if (runListCommand(id)) return;
    if (id == "suggest") {
        // The flag lets the room close without a player; closeDown passes it to the callback,
        // which tells the draft that a suggestion is wanted.
        suggestRequested_ = true;
        closeHost();
    } else if (id == "posplayers" || id == "pitchers") {
        showGrid(id == "pitchers");
    } else if (id == "comppick" && mode_ == money::dmInitialDraft) {
        CAutoDraftParams params;
        params.init(teamID_, draftRound_);
        // params lives only for this dialog, so its answers are copied to the club's places before
        // it goes. Closing with computerPicksTheRest_ set is what reports the hand-over; a
        // cancelled dialog leaves the room open.
        if (!params.Cancelled() && validTeam(teamID_)) {
            const auto t = static_cast<std::size_t>(teamID_);
            computerPicksTheRest_[t] = true;
            autoStopRound_[t] = params.StopRound();
            autoDraftPhilosophy_[t] = params.Philosophy();
            closeHost();
        }
    } else if (id == "cancelselect") {
        // Set before closing, since closeDown then skips the callback and the caller is left with
        // no signing.
        cancelled_ = true;
        closeHost();
    } else if (id == "okselect" || id == "signammy") {
        sign();
    } else if (id == "skipall") {
        const std::string q = world().getLong(core::winMultiPlayer) != 0
                                  ? "Are you sure you want " + records::escapeHtml(records::team_getTeamNameByID(teamID_)) +
                                        " to skip the rest of the amateur draft?"
                                  : "Are you sure you would like to skip to the end of the Amateur draft?";
        if (ui::common().confirm(q) == core::kConfirmYes) {
            // -1 is no player number but the mark for skipping; OKToUnload answers it by calling
            // SkipToEnd instead of asking for contract terms.
            selectedPlayerID_ = -1;
            closeHost();
        }
    } else if (id == "signyears") {
        chooseContract(el);
    } else if (id == "customfilters") {
        runCustomFilters();
    } else if (!el->attribute("ViewNum").empty()) {
        showViewPercent(el->attributeLong("ViewNum"));
    }
}

namespace {
constexpr const char* kSignedElsewhere =
    "This player has been signed by another team since you last downloaded the association (or there was a problem "
    "verifying his availability).<BR><BR>You may not sign this player at the present time.  Please try signing "
    "another player.";
constexpr const char* kSignedMeanwhile =
    "This player has been signed by another team since the list was shown.<BR><BR>Please try signing another "
    "player.";
}  // namespace

// Checks the choice in steps and then closes the window; the signing itself is left to the
// callback that closeDown calls. A check that turns the player down shows its message and returns
// with the window still open, so the owner can choose again. Only an online owner's signing does
// more here: it is claimed and queued before the window closes.
void CDraftPlayerView::sign() {
    // A variable with the namespace's name does not hide it in money::dmAmmyDraft: what stands
    // before :: is looked up among namespaces, types and templates only. The same pair of names
    // occurs in OKToUnload.
    const bool money = finances();
    if (!OKToUnload()) {
        if (mode_ == money::dmAmmyDraft) {
            ui::common().inform(money ? "Please select a player and contract terms.<BR>If you have completed "
                                                "your amateur picks, click \"Skip to End\""
                                              : "Please select a player.<BR>If you have completed your amateur "
                                                "picks, click \"Skip to End\"");
        } else {
            ui::common().inform(money ? "Please select a player and contract terms."
                                              : "Please select a player from the grid.");
        }
        return;
    }
    // Without a complete choice the room closes, unless the computer is to pick or a suggestion was asked for.
    const bool complete = money ? completeChoice() : selectedPlayerID_ != 0;
    const bool handedOver = validTeam(teamID_) && computerPicksTheRest_[static_cast<std::size_t>(teamID_)];
    if (!complete && !handedOver && !suggestRequested_) {
        closeHost();
        return;
    }
    // A stale row: the man was signed (or left the pool) since the list was drawn.
    if (selectedPlayerID_ > 0) {
        auto rs = query("SELECT COUNT(*) FROM Player WHERE PlayerID = ? AND Retired = False AND PlayerID NOT IN "
                        "(SELECT PlayerID FROM TeamPlayer)",
                        {selectedPlayerID_});
        if (wholeOf(rs->getValue(0)) == 0) {
            // The choice is wiped together with its terms, so a second click on the sign button
            // cannot act on a player who has just been refused; the grid is then read anew from
            // the database.
            selectedPlayerID_ = contractYears_ = contractSalary_ = 0;
            ui::common().inform(roster::isOnlineAssociation() ? kSignedElsewhere : kSignedMeanwhile);
            fillGrid(pitchersShown_);
            return;
        }
    }
    // In the first draft a full set of pitcher or position player slots takes no more.
    if (mode_ == money::dmInitialDraft) {
        records::CTeamInfo team;
        team.init(teamID_);
        // The question is asked for this very player because the limits differ by kind: a club may
        // be full of pitchers and still take a position player.
        if (team.isRosterFullFor(selectedPlayerID_)) {
            auto rs = query("SELECT PrimaryPos FROM Player WHERE PlayerID = ?", {selectedPlayerID_});
            const bool pitcher = !rs->IsEOF() && wholeOf(rs->getValue(0)) == 1;
            ui::common().inform(std::string("All ") + (pitcher ? "Pitcher" : "Position Player") +
                                        " slots are full, you must select a " +
                                        (pitcher ? "Position Player" : "Pitcher"));
            return;
        }
    }
    if (money::wasReleasedThisSeason(teamID_, selectedPlayerID_)) {
        selectedPlayerID_ = contractYears_ = contractSalary_ = 0;
        ui::common().inform("Association Rules prohibit re-signing a player you released in the current season.");
        return;
    }
    // The salary of one year is what counts, whatever the length: 5 years at 100 need 100 free,
    // not 500.
    if (money && contractSalary_ > freeMoney_) {
        selectedPlayerID_ = contractYears_ = contractSalary_ = 0;
        ui::common().inform("You don't have enough financial resources available to sign this player.");
        return;
    }
    const std::string name = records::escapeHtml(records::player_getPlayerNameByID(selectedPlayerID_));
    const std::string q = money ? "Are you sure you want to sign " + name + " to a " + std::to_string(contractYears_) +
                                      " year deal worth " + records::formatMoney(Variant(contractSalary_)) +
                                      " a year?"
                                : "Are you sure you want to sign " + name + "?";
    // An owner's signing is claimed on the server first, so that no two
    // owners sign one man, and queued for the commissioner.
    if (roster::isOnlineAssociation() && !core::isCommissionerMode()) {
        auto& net = online::internet();
        // What the exchange left to tell comes before the room's own messages.
        auto tell = [](const std::string& text) {
            core::showNotices();
            ui::common().inform(text);
        };
        bool yes = false;
        if (net.connectedToInternet()) {
            yes = ui::common().confirm(q) == core::kConfirmYes;
        } else {
            tell("Unable to sign free agent at this time.  Unable to communicate with association server.");
        }
        // Without a connection, or when the owner says no, the window stays open and the choice is
        // kept.
        if (!yes) return;
        // The view takes no click while the server is asked (its busy box
        // lets the loop run): a second Sign would claim the man again, a
        // Cancel would drop a man already claimed.
        const char* refused = nullptr;
        {
            // The destructor puts the former value back on each way out of the block, an exception
            // included. The block ends before the result is told, so the flag is already restored
            // when the message appears.
            struct Busy {
                bool was = std::exchange(core::uiState().uiBusy, true);
                ~Busy() { core::uiState().uiBusy = was; }
            } busy;
            // The order matters: look for a claim, place one, and queue the request only when the
            // upload worked. A failed upload thus leaves no request for a player who was not
            // claimed for this club.
            if (isPlayerClaimedOnline(selectedPlayerID_)) {
                refused = kSignedElsewhere;
            } else if (!uploadClaimFile(selectedPlayerID_)) {
                refused = "Unable to sign player.  Error communicating with the server.";
            } else {
                online::queueFreeAgentSigningRequest(selectedPlayerID_, teamID_, contractYears_);
            }
        }
        if (refused) {
            tell(refused);
            return;
        }
        tell("Congratulations!  This player is available and has been signed to your team.");
        closeHost();
        return;
    }
    if (ui::common().confirm(q) == core::kConfirmYes) closeHost();
}

bool CDraftPlayerView::isPlayerClaimedOnline(std::int32_t playerID) {
    if (moDoc_) showBusyMessageIn(*moDoc_, "Checking player availability...");
    // Claimed is the starting answer, and only a clear reply from the server changes it. A failed
    // exchange therefore ends in a refusal and not in a second signing of one player.
    bool claimed = true;
    try {
        // Without a server nobody can vouch for the man: taken as claimed.
        if (!core::worldInfo().getText(core::winFTPAddress).empty())
            claimed = online::internet().fileExistsOnFTP("fa_" + std::to_string(playerID), false);
    } catch (const std::exception&) {
        claimed = true;
    }
    hideBusyMessageIn(moDoc_.get());
    return claimed;
}

bool CDraftPlayerView::uploadClaimFile(std::int32_t playerID) {
    const std::string name = "fa_" + std::to_string(playerID);
    const std::string local = online::CInternet::kvaFolder() + "/" + name;
    {
        std::ofstream out(local, std::ios::binary | std::ios::trunc);
        // The file holds the player number as four bytes, the lowest first, whatever the machine's
        // own byte order: 1000 is written as E8 03 00 00. Going through an unsigned type keeps the
        // shifts free of the sign.
        const auto u = static_cast<std::uint32_t>(playerID);
        const char b[4] = {static_cast<char>(u & 0xff), static_cast<char>((u >> 8) & 0xff),
                           static_cast<char>((u >> 16) & 0xff), static_cast<char>((u >> 24) & 0xff)};
        if (!out || !out.write(b, 4)) return false;
        // Closed before the upload so that the buffered bytes are in the file; a write error may
        // show only now, hence the second test.
        out.close();
        if (out.fail()) return false;
    }
    return online::internet().uploadFile(local, name);
}

// Decides whether the choice is enough to leave with, and has effects of its own: it sets
// contractYears_ to 1 in the cases where no term has to be chosen, and runs SkipToEnd for the skip
// mark. A call is therefore not a mere question.
bool CDraftPlayerView::OKToUnload() {
    const bool money = finances();
    const bool handedOver = validTeam(teamID_) && computerPicksTheRest_[static_cast<std::size_t>(teamID_)];
    switch (mode_) {
    case money::dmInitialDraft:
        if (money) return handedOver || completeChoice() || suggestRequested_;
        if (handedOver || selectedPlayerID_ != 0 || suggestRequested_) {
            contractYears_ = 1;
            return true;
        }
        return false;
    case money::dmInseasonFreeAgentSearch:
        if (selectedPlayerID_ != 0 && contractYears_ == 0) contractYears_ = 1;
        return selectedPlayerID_ != 0 || cancelled_;
    case money::dmAmmyDraft:
        // Tested before the finances, since the skip mark comes with no contract to look at.
        if (selectedPlayerID_ == -1) {
            if (SkipToEnd) SkipToEnd(teamID_);
            return true;
        }
        if (money) return completeChoice();
        contractYears_ = 1;
        return selectedPlayerID_ != 0;
    default:
        return true;
    }
}

void CDraftPlayerView::closeDown() {
    if (!cancelled_) {
        const bool handedOver = validTeam(teamID_) && computerPicksTheRest_[static_cast<std::size_t>(teamID_)];
        const bool money = finances();
        const bool chosen = money ? completeChoice() : selectedPlayerID_ != 0;
        if ((handedOver || chosen || suggestRequested_) && CloseWindow) {
            // The callback runs before releaseObjects, while the view still has its state. Without
            // finances a term of 1 year and a salary of 0 are reported, whatever the fields hold.
            CloseWindow(teamID_, selectedPlayerID_, money ? contractYears_ : 1, money ? contractSalary_ : 0, handedOver,
                        pauseOnComputerPick_, suggestRequested_, signingRound_);
        }
    }
    releaseObjects();
}

void CDraftPlayerView::releaseObjects() {
    // This runs from closeDown and again from the destructor, so each step has to bear a second
    // call: the handle is zeroed, and the pointers are empty by then.
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    dropPoolGrid(moBatterGrid_);
    dropPoolGrid(moPitcherGrid_);
    if (standardMenu_) standardMenu_->closeDown();
    standardMenu_.reset();
    moDoc_.reset();
    hostWindow_.reset();
}

// ============================================================ draft room ==

CDraftHTMLHandler::~CDraftHTMLHandler() {
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
}

std::string CDraftHTMLHandler::GetHTMLDocument() { return core::process().programFolder + "/html/draft.html"; }

// In these cases nobody has to press the buttons: DocumentComplete starts the draft itself, and
// onClick passes over the buttons for pausing and leaving.
bool CDraftHTMLHandler::automaticDraft() const {
    return firstRealPlayersSeason() || core::simulation().unattendedAutoPlay;
}

namespace {
// The owners' screens of a signing phase: the pick-and-sign view in the
// amateur rounds, the free-agent period page each week and the offer sheet
// of a counter offer.
class DraftRoomScreens : public freeagency::ISigningScreens {
public:
    void busy(const std::string& text) override { ui::showBusyMessage(true, text); }
    void hideBusy() override { ui::hideBusyMessage(true); }
    void pickAmateur(std::int32_t teamID, std::int32_t round,
                     const std::function<void(std::int32_t, std::int32_t, std::int32_t)>& signAmateur,
                     const std::function<void()>& skipToEnd) override {
        CDraftPlayerView view;
        view.SigningRound(round);
        // The callbacks may hold local variables and parameters by reference, because init does
        // not return before the window has closed; view itself lives only until this function
        // ends.
        view.CloseWindow = [&](std::int32_t, std::int32_t player, std::int32_t years, std::int32_t salary, bool, bool,
                               bool, std::int32_t) { signAmateur(player, years, salary); };
        view.SkipToEnd = [&](std::int32_t) { skipToEnd(); };
        view.init(teamID, round, money::dmAmmyDraft);
    }
    bool freeAgentWeek(std::int32_t teamID, std::int32_t week) override {
        // Stays false when the page closes without calling back, so that silence does not count as
        // skipping the remaining weeks.
        bool skip = false;
        CFreeAgentPeriodHTML page;
        page.CloseWindow = [&](std::int32_t, bool skipRest) { skip = skipRest; };
        page.init(teamID, week);
        return skip;
    }
    std::optional<Counter> counterOffer(std::int32_t teamID, std::int32_t playerID, std::int32_t minYears,
                                        std::int32_t minPct, std::int32_t minSalary, std::int32_t otherTeamID,
                                        std::int32_t otherSalary) override {
        std::optional<Counter> counter;
        CFreeAgentOfferSheet sheet;
        sheet.CloseWindow = [&](std::int32_t player, std::int32_t years, std::int32_t pct) {
            // A counter needs a player, a term and a percentage; a zero in one of them leaves the
            // result empty, which stands for no counter offer.
            if (player != 0 && years != 0 && pct != 0) counter = Counter{years, pct};
        };
        sheet.init(teamID, playerID, minYears, minPct, minSalary, otherTeamID, otherSalary);
        return counter;
    }
};

class PageProgress : public core::IProgessInfo {
public:
    explicit PageProgress(CDraftHTMLHandler& page) : page_(page) {}
    void statusMessage(std::string& text) override { page_.statusMessage(text); }

private:
    CDraftHTMLHandler& page_;
};
}  // namespace

void CDraftHTMLHandler::runSigningPhase() {
    auto* pages = mainPages();
    ui::showBusyMessage(true, "Loading, Please Wait...");
    if (auto s = pageElement(moDoc_, "DraftPickSummary")) s->setInnerText("");
    // Replay mode goes through without the phase; the busy box and the return to the home page are
    // the same either way.
    if (!world().getBool(core::winReplayMode)) {
        DraftRoomScreens screens;
        PageProgress progress(*this);
        orchestration::runSigningPhaseOfTheState(pageAnswers(), &screens, &progress, corvane::ui::mainWindow());
    }
    ui::hideBusyMessage(true);
    if (pages) pages->SetActiveHandlerByIndex(kPageHome);
}

void CDraftHTMLHandler::show(const char* id, bool shown) {
    showElement(moDoc_, id, shown);
}

void CDraftHTMLHandler::DocumentComplete(const std::shared_ptr<dom::Document>& doc) {
    moDoc_ = doc;
    listening_ = uiSession().listen(*moDoc_, [this](dom::Event& e) { onEvent(e); });
    if (auto* pages = mainPages()) pages->DocVisible(true);
    std::string text;
    if (world().getLong(core::winNumSeasonsCompleted) == 0) {
        auto rs = query("SELECT DraftRound FROM World");
        // A saved round of 4, say, announces a draft to be resumed; 0, an empty column or a
        // missing row announces a new one.
        const std::int32_t saved = rs->IsEOF() ? 0 : wholeOf(rs->getValue(0));
        rs->Close();
        text = saved > 0 ? "The association is ready to RESUME the draft in progress.  Click the \"Start Draft\" "
                           "button to continue."
                         : "The association is ready to start the Initial draft.  Click the \"Start Draft\" button "
                           "to continue.";
    } else if (world().getLong(core::winState) == 5) {
        text = std::string("The association is ready to start the ") +
               (core::session().expansionDraftRunning ? "Post-Expansion " : "") +
               "Free Agent Bidding and Signing Phase.  Click the \"Start Draft\" button to continue.";
    } else {
        text = "The association is ready to start the " + std::to_string(world().getLong(core::winCurrentYear)) +
               " Amateur Draft.  Click the \"Start Draft\" button to continue.";
    }
    if (auto el = pageElement(moDoc_, "DraftPickSummary")) el->setInnerHTML(text);
    // Goes through the same path as a click on the button, so draftStarted_ guards both ways of
    // starting.
    if (automaticDraft()) onClick(moDoc_->getElementById("StartDraft"));
}

bool CDraftHTMLHandler::unload() {
    moPickPlayerView_.reset();
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    // An empty document is also the signal to a draft still running: RoundCompleted stops waiting
    // and PlayerPicked writes nothing once moDoc_ is gone.
    moDoc_.reset();
    return true;
}

void CDraftHTMLHandler::statusMessage(const std::string& text) {
    // In the page's busy box: it goes with the box whenever an owner's
    // screen or a message comes up.
    try {
        ui::showBusyMessage(true, text);
    } catch (...) {
        // A page without the element is no failure.
    }
}

void CDraftHTMLHandler::onEvent(dom::Event& e) {
    if (e.type != "click" || !e.srcElement) return;
    onClick(e.srcElement);
}

void CDraftHTMLHandler::onClick(const dom::NodePtr& el) {
    if (!el) return;
    const std::string id = lowerId(el);
    if (!automaticDraft()) {
        // While the user drafts: a player's name, the next round, the quick draft and leaving the room.
        if (!nextRound_ && openPlayerLink(el)) return;
        if (id == "nextround") {
            // The click only raises the flag; the loop in RoundCompleted, which is still waiting
            // on the stack, sees it and lets the next round begin.
            nextRound_ = true;
            return;
        }
        if (id == "nopause") {
            if (ui::common().confirm(
                    "Are you sure you want to quick draft (Quick Draft Will Not Pause Between Rounds)?") ==
                core::kConfirmYes) {
                // Both flags are needed: nextRound_ ends the present pause, quickDraft_ keeps
                // later rounds from pausing.
                nextRound_ = true;
                quickDraft_ = true;
                return;
            }
        }
        if (id == "canceldraft") {
            if (auto* pages = mainPages()) pages->SetActiveHandlerByIndex(kPageHome);
            return;
        }
    }
    // The draft starts once; after the first season it is a signing phase.
    if (draftStarted_ || id != "startdraft") return;
    // Raised before anything that pumps messages, so a second click handled in the meantime cannot
    // start the draft again.
    draftStarted_ = true;
    show("StartDraft", false);
    show("CancelDraft", false);
    if (world().getLong(core::winNumSeasonsCompleted) > 0) {
        runSigningPhase();
        return;
    }
    if (auto s = pageElement(moDoc_, "DraftPickSummary")) s->setInnerText("");
    core::pumpMessages();
    // The page may have gone while the messages ran.
    if (!moDoc_) return;
    runDraftEngine();
    ui::hideBusyMessage(true);
}

void CDraftHTMLHandler::runDraftEngine() {
    // Holds the page while the draft runs: a switch away retires it only afterwards.
    auto* pages = mainPages();
    // The whole draft runs inside this call: the engine comes back to this object for the owners'
    // picks, the pick lines and the end of a round. When the result is false, the step into spring
    // training is left out.
    const bool finished = money::runInitialDraft(this, pageAnswers(), [this](std::int32_t r) { RoundCompleted(r); });
    if (finished) {
        // Until the home page takes it over: the roster pass into spring training.
        ui::showBusyMessage(true, "Loading, Please Wait...");
        roster::advanceToSpringTraining(nullptr);
    }
    if (pages) pages->SetActiveHandlerByIndex(kPageHome);
}

// Opens the room for one pick and turns its answer into the engine's reference parameters. A
// suggestion has priority; otherwise either the owner's own pick or the hand-over to the computer
// is reported. Parameters that do not belong to the case are not touched.
void CDraftHTMLHandler::getHumanPick(std::int32_t lTeamID, std::int32_t& lPlayerID, std::int32_t& lNumYears, bool&,
                                     bool& bComputerPicksTheRest, bool& bSuggest, std::int32_t lRound,
                                     std::int32_t lDraftType, std::int32_t& lStopRound, std::int32_t& lPhil) {
    moPickPlayerView_ = std::make_unique<CDraftPlayerView>();
    moPickPlayerView_->CloseWindow = [this](std::int32_t, std::int32_t player, std::int32_t years, std::int32_t salary,
                                            bool computer, bool, bool suggest, std::int32_t) {
        last_ = PickAnswer{player, years, salary, computer, suggest};
    };
    moPickPlayerView_->init(lTeamID, lRound, lDraftType);
    if (last_.suggest) {
        bSuggest = true;
    } else if (!last_.computerPicksTheRest) {
        lPlayerID = last_.playerID;
        lNumYears = last_.years;
    } else {
        // Asked of the view before it is dropped, because the stop round and strategy are kept in
        // it and do not come with the callback.
        lStopRound = moPickPlayerView_->StopRound(lTeamID);
        lPhil = moPickPlayerView_->DraftPhilosophy(lTeamID);
        bComputerPicksTheRest = true;
    }
    // The next pick starts from a clean answer.
    last_ = PickAnswer{};
    moPickPlayerView_.reset();
}

void CDraftHTMLHandler::PlayerPicked(const std::string& sPlayerName, const std::string& sTeam, std::int32_t lTeam,
                                     std::int32_t lRound, std::int32_t lPlayerID, std::int32_t lYears,
                                     std::int32_t lSalary) {
    // The page may already be gone, and in the first season of the historical game style no pick
    // lines are written.
    if (!moDoc_ || firstRealPlayersSeason()) return;
    auto rs = query("SELECT Age, PrimaryPos FROM Player WHERE PlayerID = ?", {lPlayerID});
    if (rs->IsEOF()) return;
    std::string line = "Round: " + std::to_string(lRound) + repeatNbsp(4) + records::escapeHtml(sTeam) +
                       " Selects " +
                       records::playerLinkTag(lPlayerID, lTeam, core::session().userScoutID, "", true, "") +
                       records::escapeHtml(sPlayerName) + "</SPAN> a " + std::to_string(wholeOf(rs->get("Age"))) +
                       " Year old " +
                       // Without the blank that pads "P " and "C " to two letters.
                       corvane::trimWhitespace(records::getPositionAbbrev(wholeOf(rs->get("PrimaryPos")), false, 0));
    if (financesOn()) {
        line += ". " + std::to_string(lYears) + " Year Deal worth " + records::formatMoney(Variant(lSalary)) +
                " Per Season.";
    } else {
        line += ".";
    }
    const bool human = roster::isHumanOwned(lTeam);
    const std::string html = std::string("<SPAN style='") + (human ? ";font-weight:bold;color:cyan" : "") +
                             "' class=PickLine" + (human ? " HumanPick=1" : "") + ">" + line + "</SPAN><BR>";
    // New lines go on top, so the latest pick is visible without scrolling.
    if (auto s = pageElement(moDoc_, "DraftPickSummary")) s->insertAdjacentHTML("afterbegin", html);
}

void CDraftHTMLHandler::RoundCompleted(std::int32_t) {
    if (quickDraft_ || core::simulation().unattendedAutoPlay) {
        nextRound_ = false;
        return;
    }
    if (firstRealPlayersSeason()) {
        core::pumpMessages();
        show("DraftControls", false);
        core::pumpMessages();
        nextRound_ = false;
        return;
    }
    show("DraftControls", true);
    uiSession().flush();
    // The pause: the page's clicks run meanwhile ("NextRound", "NoPause", player names).
    while (!nextRound_ && moDoc_ && !core::process().quitting) core::pumpMessages();
    // The wait may have ended because the page went away; show() accepts an empty document, so
    // this call then does nothing.
    show("DraftControls", false);
    core::pumpMessages();
    // Lowered again for the next round; left up, it would let the next pause pass at once, and
    // onClick would go on ignoring player names.
    nextRound_ = false;
}

void registerDraftPages(CPageHost& host) {
    // Both page numbers get the same handler: it decides from the state of the association whether
    // it runs the first draft or a signing phase.
    host.registerPage(kPageDraft, [] { return std::make_shared<CDraftHTMLHandler>(); });
    host.registerPage(kPageFreeAgents, [] { return std::make_shared<CDraftHTMLHandler>(); });
    registerWindow(windows::kFreeAgentPool, [](std::int32_t teamID) {
        // Stays as it was made when the window is cancelled, as the callback is then not called.
        // The callback may hold it by reference because init ends only after the window has
        // closed.
        PoolSigning chosen;
        auto view = std::make_shared<CDraftPlayerView>();
        view->CloseWindow = [&](std::int32_t, std::int32_t player, std::int32_t years, std::int32_t salary, bool, bool,
                                bool, std::int32_t) { chosen = {player, years, salary}; };
        view->init(teamID, 0, money::dmInseasonFreeAgentSearch);
        return chosen;
    });
}

}  // namespace corvane::ui
