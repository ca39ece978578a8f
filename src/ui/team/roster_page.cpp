/*
 * Runs the roster and lineup editor on a club's page: two grids of major leaguers, two batting
 * cards and the pitching staff. openEditor ties it to a club and a document, and reloadPage draws
 * it from the database. Edits take two clicks: the first picks a grid row or slot as
 * mSelectedElement, the second changes the slots, whose attributes (PlayerID, DefPos) are the
 * model that saveLineupsAndStaff reads and writes out. Grid events come in through GridSink, and
 * buttons go by element id to runCommand, whose larger jobs change the database and then reload
 * the page.
 */
#include "ui/team/roster_page.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/app_context.h"
#include "core/assoc_data.h"
#include "core/login_state.h"
#include "ui/framework/hot_keys.h"
#include "ui/framework/message_service.h"
#include "ui/framework/window_helpers.h"
#include "core/world_info.h"
#include "frontoffice/auto_roster_filler.h"
#include "frontoffice/roster_assigner.h"
#include "money/team_finances.h"
#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "records/linkable_names.h"
#include "ui/framework/click_routing.h"
#include "records/code_texts.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "records/player.h"
#include "records/stat_lines.h"
#include "ui/framework/view_openers.h"
#include "records/view_targets.h"
#include "money/club_edits.h"
#include "roster/club_edits.h"
#include "roster/lineup_generator.h"
#include "roster/lineup_rebuild.h"
#include "roster/roster_rules.h"
#include "stats/accum_summary_stats.h"
#include "stats/player_accum_stats.h"
#include "stats/scout_evals_by_team.h"
#include "frontoffice/player_cutter.h"
#include "money/draft_manager.h"
#include "money/economy.h"
#include "money/team_finances.h"
#include "money/transactions.h"
#include "ui/widgets/choosers.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/main_helpers.h"
#include "ui/framework/page_answers.h"
#include "ui/framework/page_host.h"
#include "ui/framework/player_menu.h"
#include "ui/framework/popup_menu.h"
#include "ui/widgets/home_values.h"
#include "ui/team/lineup_prompt.h"
#include "ui/team/minor_roster.h"
#include "ui/team/team_page.h"
#include "ui/widgets/help_view.h"

namespace corvane::ui {
namespace {

using corvane::Variant;

constexpr const char* kLoading = "Loading, Please Wait...";
constexpr const char* kLoadingData = "Loading Data, Please Wait...";
constexpr const char* kNoMoneyForTheScout = "Sorry, not enough financial resources to sign a player.";
constexpr const char* kUpdating = "Updating Lineup Data...";
// An empty batting slot holds -1 as player and as position, while an empty staff slot holds player
// 0, so code that serves both kinds has to test for <= 0.
constexpr std::int32_t kEmptyLineupSlot = -1;
constexpr std::int32_t kStateSeasonOver = 99;
constexpr std::int32_t kStatePreseasonMoves = 7;
constexpr std::int32_t kMinPitchersForRotation = 7;
// Follows the nine field positions, of which 1 is the pitcher.
constexpr std::int32_t kDHPosition = 10;
// Batter and pitcher grids: the salary, contract-years and following column.
const std::vector<std::int32_t> kBatterMoneyColumns = {26, 27, 28};
// Columns are counted from 1 in the order fillGrid adds its cells: the salary is the 26th batter
// cell and the 20th pitcher cell, with the contract years right after it. A cell added before them
// moves both, and these lists must move along.
const std::vector<std::int32_t> kPitcherMoneyColumns = {20, 21, 22};
// Narrow, the grids end at whole columns beside their scrollbars (as the page's style has them).
constexpr std::int32_t kExpandedHitters = 1000, kNarrowHitters = 239;
constexpr std::int32_t kExpandedPitchers = 840, kNarrowPitchers = 251;

std::string num(std::int32_t v) { return std::to_string(v); }

auto& world() { return core::worldInfo(); }
// First column of the first row, or an empty Variant when the query finds nothing; callers wrap it
// in wholeValue to get 0 then.
Variant scalar(const std::string& sql, const std::vector<Variant>& params = {}) {
    auto rs = core::openAssocRecordset(sql, dao::dbOpenSnapshot, dao::dbForwardOnly, params);
    Variant v = rs->IsEOF() ? Variant() : rs->getValue(0);
    rs->Close();
    return v;
}

// Attributes of the page vocabulary: a missing or unreadable number is 0.
std::int32_t whole(const dom::NodePtr& e, std::string_view name) {
    // Null counts as a missing attribute, which lets callers pass the result of el() or an empty
    // selection without a check. clearLineupOutlines, for one, relies on a null row giving player
    // 0.
    if (!e) return 0;
    try {
        return e->attributeLong(name);
    } catch (const corvane::Error&) {
        return 0;
    }
}
bool flag(const dom::NodePtr& e, std::string_view name) { return whole(e, name) != 0; }
void setWhole(const dom::NodePtr& e, std::string_view name, std::int32_t v) {
    if (e) e->setAttribute(name, num(v));
}

// Attributes tell the kinds of element apart: batting slots carry Card, staff slots Role, and grid
// rows BatterGrid or PitcherGrid. A grid row therefore has card 0 and role 0, which the placing
// methods use to see where a player comes from.
bool isLineupSlot(const dom::NodePtr& e) { return whole(e, "Card") != 0; }
std::int32_t getLineupCard(const dom::NodePtr& e) { return whole(e, "Card"); }
bool isBatterGridRow(const dom::NodePtr& e) { return flag(e, "BatterGrid"); }
bool isPitcherElement(const dom::NodePtr& e) { return whole(e, "Role") != 0 || flag(e, "PitcherGrid"); }

// Card 1 is VsL and any other value VsR, so card 2 with batting place 3 gives VsR3.
// clearLineupSlot reads the number back from the fourth character on.
std::string lineupSlotId(std::int32_t card, std::int32_t n) { return (card == 1 ? "VsL" : "VsR") + num(n); }

double number(const Variant& v) { return v.isNull() || v.isEmpty() ? 0.0 : v.toDouble(); }
std::int32_t wholeValue(const Variant& v) { return v.isNull() || v.isEmpty() ? 0 : v.toLong(); }
std::string text(const Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : v.toText(); }

// A rate written without its leading zero (.300).
std::string rateText(const std::string& s) {
    // An empty rate shows as .000, 0.2857 as .286, and text that is no number is shown as it is.
    if (s.empty()) return ".000";
    try {
        return records::formatFixed(Variant(s).toDouble(), 3, false);
    } catch (const corvane::Error&) {
        return s;
    }
}

// What a slot shows of its player, read once per drawing.
struct SlotPlayer {
    std::string firstName, lastName;
    std::int32_t primaryPos = 0, secondaryPos = 0, bats = 0, throws = 0, rest = 0, availPitches = 0, pitches = 0,
                 injury = 0;
};

SlotPlayer readSlotPlayer(std::int32_t playerID) {
    auto rs = core::openAssocRecordset(
        "SELECT FirstName, LastName, PrimaryPos, SecondaryPos, Bats, Throws, Rest, AvailPitches, Pitches, "
        "injurySeverity FROM Player WHERE PlayerID = ?",
        dao::dbOpenSnapshot, dao::dbForwardOnly, {playerID});
    // A slot that names a player without a row is an error, raised here rather than drawn as an
    // empty slot.
    if (rs->IsEOF()) throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record.");
    SlotPlayer p;
    p.firstName = text(rs->get("FirstName"));
    p.lastName = text(rs->get("LastName"));
    p.primaryPos = wholeValue(rs->get("PrimaryPos"));
    p.secondaryPos = wholeValue(rs->get("SecondaryPos"));
    p.bats = wholeValue(rs->get("Bats"));
    p.throws = wholeValue(rs->get("Throws"));
    p.rest = wholeValue(rs->get("Rest"));
    p.availPitches = wholeValue(rs->get("AvailPitches"));
    p.pitches = wholeValue(rs->get("Pitches"));
    p.injury = wholeValue(rs->get("injurySeverity"));
    rs->Close();
    return p;
}

// The condition colour of a player: pitchers by the share of pitches left
// (halves to even), batters by their rest.
std::string conditionColour(std::int32_t playerID, const SlotPlayer& p) {
    std::int32_t level;
    if (p.primaryPos == 1) {
        // A pitcher with 20 of 80 pitches left gets 25. With halves going to even, 12.5 becomes 12
        // and 13.5 becomes 14. When either number is zero or less the share is 0, which also
        // avoids a division by zero.
        const std::int32_t condition =
            p.availPitches > 0 && p.pitches > 0
                ? static_cast<std::int32_t>(std::nearbyint(100.0 * p.availPitches / p.pitches))
                : 0;
        level = records::getConditionLevel(condition, p.injury, true);
    } else {
        level = records::getConditionLevel(p.rest, p.injury, false);
    }
    std::string colour;
    records::getConditionText(level, playerID, colour, true);
    return colour;
}

std::string playerCardIconHTML(std::int32_t playerID) {
    return "<IMG title='Click here to view player card' src='images/mag2.svg' class=card-icon style='cursor:pointer' " +
           records::playerLinkAttributes(playerID, 0, 0) + ">&nbsp;";
}

std::string playerStatText(std::int32_t playerID, const SlotPlayer& p) {
    if (p.primaryPos == 1) return records::buildPitcherRecordText(playerID, false);
    return "&nbsp;" + records::buildBatterStatLine(playerID, 0, false, false);
}

std::string positionsText(std::int32_t primary, std::int32_t secondary) {
    std::string s = records::getPositionAbbrev(primary, false, 0);
    if (secondary != 0) s += "/" + records::getPositionAbbrev(secondary, false, 0);
    return s;
}

struct EditorFlags {
    bool rosterChangesAllowed() const { return ui::rosterChangesAllowed(); }
};

}  // namespace

// The grids' events reach the page through one sink per grid.
struct CLinRosMod::GridSink : IHTMLGridEvents {
    // Keeps a reference to the page, so the sink must not outlive it; the page owns its sinks and
    // its destructor detaches them from the grids.
    GridSink(CLinRosMod& page, bool pitchers) : page(page), pitchers(pitchers) {}
    void RowSelect(std::int32_t, dom::NodePtr& oEl, bool& bCancelSelectRow) override {
        if (pitchers) page.selectPitcherRow(oEl, bCancelSelectRow);
        else page.selectBatterRow(oEl, bCancelSelectRow);
    }
    // The batter rows get their Lineup_1 and Lineup_2 attributes again after a sort. Pitcher rows
    // carry no such marks, so that grid has nothing to do.
    void SortComplete() override {
        if (pitchers) return;
        for (std::int32_t type = 1; type <= 2; ++type) {
            auto rs = page.openLineupRecordset(type);
            page.markLineupRows(*rs, type);
            rs->Close();
        }
    }
    CLinRosMod& page;
    bool pitchers;
};

// Returned by reference, so that the held editor can be set or reset through it.
std::shared_ptr<CLinRosMod>& rosterEditor() {
    struct Held {
        std::shared_ptr<CLinRosMod> editor;
    };
    return corvane::core::perContext<Held>().editor;
}

CLinRosMod::CLinRosMod()
    : batterSink_(std::make_unique<GridSink>(*this, false)), pitcherSink_(std::make_unique<GridSink>(*this, true)) {}

// The release: editor flags off, hot keys back, the close command hidden,
// the document let go, the menu shown again; errors are ignored.
CLinRosMod::~CLinRosMod() {
    try {
        // The grids are shared and may live on, while the sinks die with this object, so the sinks
        // are detached first.
        if (moMajorBatterGrid) moMajorBatterGrid->setEvents(nullptr);
        if (moMajorPitcherGrid) moMajorPitcherGrid->setEvents(nullptr);
        setLineupEditorOpen(false);
        setHotKeyDisabled(kAllHotKeys, false);
        if (moDoc) {
            show("mod_Close", false);
            moDoc.reset();
        }
        showStandardMenu();
    } catch (...) {
        // Releasing only.
    }
}

dom::NodePtr CLinRosMod::el(std::string_view id) const { return moDoc ? moDoc->getElementById(id) : nullptr; }

// Showing clears the inline display value instead of naming one, so the element falls back to what
// its style sheet gives it.
void CLinRosMod::show(std::string_view id, bool shown) {
    if (auto e = el(id)) e->style().set("display", shown ? "" : "none");
}

void CLinRosMod::beep() {
    if (moDoc) ui::beep(*moDoc);
}

// Outside a multi-player association anyone may edit. Inside one it takes commissioner mode or the
// club being the user's own; everyone else can look but not change.
bool CLinRosMod::editingPermitted() const {
    if (!world().getBool(core::winMultiPlayer)) return true;
    return core::isCommissionerMode() || core::getHumanTeamID() == mlTeamID;
}

// ------------------------------------------------------------------ opening

void CLinRosMod::openEditor(CTeamHTMLHandler* teamPage, const std::shared_ptr<dom::Document>& doc,
                            std::int32_t teamID, std::int32_t scoutID, std::int32_t returnMode) {
    // Window updates stay locked until the page is built, so that it does not appear half drawn.
    // mlTeamID and moDoc must be set before reloadPage, which queries by the one and draws on the
    // other.
    mTeamPage = teamPage;
    ui::showBusyMessage(true, kLoading, false, false);
    lockWindowUpdates(false);
    if (mTeamPage) mTeamPage->showSection(kSectionInfo);
    hideStandardMenu();
    mlTeamID = teamID;
    mbUsesDH = records::teamUsesDH(teamID);
    setLineupEditorOpen(true);
    mlReturnMode = returnMode;
    mlScoutID = scoutID;
    // A document from an earlier opening is kept; doc is taken only when there is none.
    if (!moDoc) moDoc = doc;
    if (world().getBool(core::winMultiPlayer)) {
        const bool own = core::getHumanTeamID() == mlTeamID;
        // Signing is for the user's own club alone, even in commissioner mode, while the scout
        // button stays for a commissioner at any club. Other users lose the scout button at their
        // own club too, and at another club the editing buttons as well.
        show("mod_SignFreeAgent", own);
        if (!core::isCommissionerMode()) {
            show("mod_AskScout", false);
            if (!own) {
                for (const char* id : {"mod_SignFreeAgent", "mod_AskScout", "NextStarter1", "NextStarter2",
                                       "NextStarter3", "NextStarter4", "NextStarter5", "mod_AutoRosters", "auto_fill",
                                       "mod_AutoLineup", "mod_AutoRotation", "mod_RotSize", "clear_locked"})
                    show(id, false);
                if (auto e = el("show_dl")) e->style().set("left", "150px");
                if (auto e = el("mod_button_container")) e->style().set("left", "-60px");
            }
        }
    } else {
        show("mod_SignFreeAgent", true);
        show("mod_AskScout", true);
    }
    // Hidden in their run-time style, which showing the standard menu again clears.
    for (const char* id : {"TeamsCombo", "AddinCombo"}) {
        if (auto e = el(id)) e->runtimeStyle().set("display", "none");
    }
    if (auto e = el("ModAll")) e->style().set("visibility", "visible");
    show("mod_Close", true);
    show("mod_GraphView", static_cast<bool>(records::viewTargets().newDraftRosterView));
    reloadPage(true, true);
    showPositionCells(false);
    unlockWindowUpdates(false);
    ui::hideBusyMessage(true);
}

// ------------------------------------------------------------------ reload

void CLinRosMod::reloadPage(bool reloadStaff, bool reloadLineups) {
    if (!moDoc) return;
    ui::showBusyMessage(true, kLoadingData, false, false);
    // The grids come first, because loadLineupTables marks the rows of players in a lineup and
    // needs them to be there. Selection and outlines are cleared afterwards, as the selected
    // element may be a row that was just deleted.
    loadRosterGrids();
    if (reloadLineups) loadLineupTables();
    if (reloadStaff) showMajorStaff();
    clearGridSelections();
    if (mSelectedElement) dropSelection();
    clearLineupOutlines();
    clearStaffOutlines();
    showRotationSize();
    ui::hideBusyMessage(true);
}

// ------------------------------------------------------------------ grids

void CLinRosMod::loadRosterGrids() {
    if (msSortDirection.empty()) msSortDirection = "ASC";
    if (msSortColumn.empty()) msSortColumn = "LastName";
    const bool finances = world().getBool(core::winFinances);
    // The grids are created once and afterwards only emptied, so whether the money columns are
    // hidden is settled by the finance setting at the first load.
    if (!gridsCreated_) {
        moMajorBatterGrid = std::make_shared<CHTMLGrid>();
        moMajorBatterGrid->setEvents(batterSink_.get());
        moMajorBatterGrid->init(moDoc, el("MajorBatterGridMod"), true, finances ? nullptr : &kBatterMoneyColumns);
        moMajorPitcherGrid = std::make_shared<CHTMLGrid>();
        moMajorPitcherGrid->setEvents(pitcherSink_.get());
        moMajorPitcherGrid->init(moDoc, el("MajorPitcherGridMod"), true, finances ? nullptr : &kPitcherMoneyColumns);
        gridsCreated_ = true;
    } else {
        moMajorBatterGrid->deleteAllRows();
        moMajorPitcherGrid->deleteAllRows();
    }
    moMajorBatterGrid->resetRows();
    moMajorPitcherGrid->resetRows();
    // The highest game id, or 0 before the first game, read once for both fillGrid calls although
    // only the batter rows use it.
    const std::int32_t lastGameID = wholeValue(scalar("SELECT MAX(GamesID) FROM Games"));
    fillGrid(false, lastGameID);
    fillGrid(true, lastGameID);
    writeCounters();
}

// Walks the club's evaluations, loaded with the page's sort column and direction, and adds one row
// for each man of the wanted kind. The evaluation gives the ratings, the shared Player recordset
// the personal and contract data, and the summary stats the season figures. Batters and pitchers
// come in one list, so each call skips the other kind.
void CLinRosMod::fillGrid(bool pitchers, std::int32_t lastGameID) {
    CHTMLGrid& grid = pitchers ? *moMajorPitcherGrid : *moMajorBatterGrid;
    stats::CScoutEvalsByTeam evals;
    evals.load(mlTeamID, records::getUserScoutID(mlTeamID), stats::CScoutEvalsByTeam::kMajorLevel, msSortColumn,
               msSortDirection, 0);
    auto& players = core::requirePersistentRecordset(core::kRsPlayer);
    const bool over = world().getLong(core::winState) == kStateSeasonOver;
    for (; !evals.isAtEnd(); evals.moveNext()) {
        // The entry's player object comes wrapped; one that is empty or of another type is
        // skipped, as is a man whom the Player recordset does not have.
        auto holder = std::dynamic_pointer_cast<stats::FieldObject<records::CPlayer>>(evals.Fields(25).object());
        if (!holder || !holder->value) continue;
        const records::CPlayer& player = *holder->value;
        const std::int32_t id = player.PlayerID();
        // The seek leaves the shared recordset on this man's row, and the later players.get calls
        // in the loop read from there. Code added below must not move it.
        players.Seek("=", {Variant(id)});
        if (players.NoMatch()) continue;
        if (player.Disabled()) continue;
        if ((player.PrimaryPos() == 1) != pitchers) continue;
        stats::CAccumSummaryStats totals;
        totals.load(id, 0);
        // Once the season is over the current year no longer counts: 3 stored years show as 2.
        const std::int32_t years = wholeValue(players.get("ContractYearsRemaining")) - (over ? 1 : 0);
        // Only the fields conditionColour reads are filled, from the row already at hand, which
        // saves readSlotPlayer's query for each player.
        SlotPlayer condition;
        condition.primaryPos = player.PrimaryPos();
        condition.rest = wholeValue(players.get("Rest"));
        condition.availPitches = wholeValue(players.get("AvailPitches"));
        condition.pitches = wholeValue(players.get("Pitches"));
        condition.injury = wholeValue(players.get("injurySeverity"));
        const std::string colour = conditionColour(id, condition);
        const std::string fullName =
            records::escapeHtml(text(players.get("FirstName")) + " " + text(players.get("LastName")));
        auto rating = [&](int field) { return Variant(records::toRatingsScale(evals.Fields(field))); };
        auto stat = [&](int field) { return Variant(text(totals.Fields(field))); };
        std::vector<Variant> cells;
        // Each column is two entries in cells: its content and a word that may be empty. Pushing
        // them together keeps the pairs in step with the padding below, which counts two per
        // column.
        auto cell = [&](Variant content, const char* word = "") {
            cells.push_back(std::move(content));
            cells.emplace_back(std::string(word));
        };
        cell("<IMG src='images/mag.svg' class=card-icon style='cursor:pointer' " +
             records::playerLinkAttributes(id, 0, 0) + ">");
        std::string attributes;
        if (pitchers) {
            // The order of these calls is the column order, on which kPitcherMoneyColumns relies;
            // the batters' calls below do the same for kBatterMoneyColumns.
            cell(records::escapeHtml(player.LastName()), "FullName");
            cell(Variant(wholeValue(players.get("Age"))));
            cell(records::getThrowsLetter(wholeValue(players.get("Throws"))), "Throws");
            cell(records::formatFixed(number(totals.Fields(19)), 1));
            for (int f : {9, 11, 12}) cell(stat(f));
            cell(records::formatFixed(number(totals.Fields(13)), 2));
            for (int f : {14, 15, 16, 17, 18}) cell(stat(f));
            cell(rating(16), "Stuff");
            cell(rating(18), "Velocity");
            cell(rating(17), "Control");
            cell(rating(23), "Endurance");
            cell(rating(9), "Pot");
            cell(records::formatMoney(players.get("ContractSalary")), "Sal");
            cell(Variant(years), "Yrs");
            attributes = "title=\"" + fullName + "\" PlayerID=" + num(id) + " PitcherGrid=1";
        } else {
            stats::CPlayerAccumStats splits;
            splits.loadRange(id, lastGameID, 0, false, false, true);
            cell(records::escapeHtml(player.LastName()), "LastName");
            cell(Variant(wholeValue(players.get("Age"))));
            cell(positionsText(player.PrimaryPos(), wholeValue(players.get("SecondaryPos"))), "PrimaryPos");
            cell(records::getThrowsLetter(wholeValue(players.get("Bats"))), "Bats");
            for (int f : {1, 35, 34}) cell(records::formatFixed(number(totals.Fields(f)), 3, false));
            cell(Variant(text(Variant(splits.stat(41)))));
            cell(rateText(splits.stat(63)));
            cell(rateText(splits.stat(64)));
            for (int f : {3, 4, 5, 6, 7, 8}) cell(stat(f));
            cell(rating(13), "Contact");
            cell(rating(14), "Power");
            cell(rating(15), "Eye");
            cell(rating(22), "Speed");
            cell(rating(19), "Hands");
            cell(rating(20), "Range");
            cell(rating(21), "Arm");
            cell(rating(9), "Pot");
            cell(records::formatMoney(players.get("ContractSalary")), "Sal");
            cell(Variant(years), "Yrs");
            attributes = "title=\"" + fullName + "\" Pitcher=0 Level=" + num(wholeValue(evals.Fields(4))) +
                         " PlayerID=" + num(id) + " BatterGrid=1";
        }
        // Columns the template declares beyond these stay empty.
        while (static_cast<std::int32_t>(cells.size()) < 2 * grid.numCols()) cells.emplace_back(std::string());
        grid.addRow("color:" + colour, id, attributes, cells);
    }
    grid.refreshDisplay();
}

void CLinRosMod::writeCounters() {
    roster::RosterCount c;
    roster::countRoster(mlTeamID, c);
    const std::int32_t total = c.organisation();
    if (auto e = el("totRosterPlayers")) {
        // Blue means the organisation has exactly the roster size; one man more or fewer turns the
        // number red.
        e->style().set("color", total == roster::getRosterSize() ? "blue" : "red");
        e->setInnerText(num(total));
    }
    auto put = [&](const char* id, std::int32_t v) {
        if (auto e = el(id)) e->setInnerText(num(v));
    };
    put("RosCountMajorBat", c.majorPositionPlayers);
    put("RosCountMajorPit", c.majorPitchers);
    put("totMajPlayers", c.majorPositionPlayers + c.majorPitchers);
    put("RosCountMinorBat", c.minorPositionPlayers);
    put("RosCountMinorPit", c.minorPitchers);
    put("DLCount", c.disabledTotal);
    put("totMinPlayers", c.minorPositionPlayers + c.minorPitchers);
    if (auto e = el("totFinances")) {
        if (world().getBool(core::winFinances)) {
            money::CTeamFinancialState money;
            money.init(mlTeamID, 0);
            e->setInnerText(records::formatMoney(Variant(money.FreeMoney())));
        } else {
            e->setInnerText("n/a");
        }
    }
}

// ------------------------------------------------------------------ lineups

std::shared_ptr<dao::Recordset> CLinRosMod::openLineupRecordset(std::int32_t lineupType) {
    // The rows come in no set order, and none is needed, since fillLineupTable finds each slot by
    // BattingPos. The caller closes the recordset.
    return core::openAssocRecordset("SELECT * FROM LineupByTeam2 WHERE TeamID = ? AND Type = ?",
                                          dao::dbOpenDynaset, 0, {mlTeamID, lineupType});
}

void CLinRosMod::loadLineupTables() {
    // Slots are emptied first, because fillLineupTable touches only places that have a row, and a
    // place that lost its player would otherwise keep the old one.
    clearLineupSlots();
    for (std::int32_t type = 1; type <= 2; ++type) {
        auto rs = openLineupRecordset(type);
        // Both steps walk the same recordset: marking goes to its end and then back to the first
        // row, where filling begins.
        markLineupRows(*rs, type);
        fillLineupTable(*rs, type);
        rs->Close();
    }
}

void CLinRosMod::fillLineupTable(dao::Recordset& rs, std::int32_t lineupType) {
    for (; !rs.IsEOF(); rs.MoveNext()) {
        auto slot = el(lineupSlotId(lineupType, wholeValue(rs.get("BattingPos"))));
        if (!slot) continue;
        setWhole(slot, "BatSeq", wholeValue(rs.get("BattingPos")));
        showBatterInSlot(slot, wholeValue(rs.get("PlayerID")), wholeValue(rs.get("FieldingPos")), true);
    }
}

void CLinRosMod::markLineupRows(dao::Recordset& rs, std::int32_t lineupType) {
    // An empty recordset has no first row, and MoveFirst on one is an error in DAO.
    if (rs.IsEOF() && rs.IsBOF()) return;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        if (!moMajorBatterGrid) break;
        if (auto row = moMajorBatterGrid->findRowByAttribute("PlayerID", rs.get("PlayerID")))
            row->setAttribute("Lineup_" + num(lineupType), "1");
    }
    rs.MoveFirst();
}

// ------------------------------------------------------------------ staff

void CLinRosMod::showMajorStaff() {
    clearStaffSlots();
    const std::int32_t turn = wholeValue(scalar("SELECT CurrentPitchingRotationTurn FROM Team WHERE TeamID = ?", {mlTeamID}));
    for (std::int32_t role = 1; role <= 3; ++role) {
        auto rs = core::openAssocRecordset(
            "SELECT * FROM PitchingStaffByTeamInternal WHERE TeamID = ? AND Role = ? AND PlayLevel = 2",
            dao::dbOpenDynaset, 0, {mlTeamID, role});
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const std::int32_t depth = wholeValue(rs->get("Depth"));
            // Role 1 at depth 3 is starter_3, role 2 at depth 4 is mid_4, and role 3 is the closer
            // whatever its depth.
            const std::string id = role == 3 ? "closer" : (role == 1 ? "starter_" : "mid_") + num(depth);
            auto slot = el(id);
            // A depth beyond the page's slots has no cell.
            if (!slot || (role == 1 && depth > kRotationSlots) || (role == 2 && depth > kReliefSlots)) continue;
            showPitcherInSlot(slot, wholeValue(rs->get("PlayerID")), role == 1 && depth == turn);
        }
        rs->Close();
    }
    showNextStarterLinks();
}

void CLinRosMod::showRotationSize() {
    const std::int32_t size = wholeValue(scalar("SELECT RotationType FROM Team WHERE TeamID = ?", {mlTeamID}));
    if (auto e = el("starters")) e->setInnerText("Starters (" + num(size) + " - man)");
    showNextStarterLinks();
}

void CLinRosMod::hideNextStarterLinks() {
    for (std::int32_t n = 1; n <= kRotationSlots; ++n) show("NextStarter" + num(n), false);
}

// Offers each turn of the rotation except the current one, up to the smaller of rotation size and
// kRotationSlots. With a four-man rotation at turn 2, links 1, 3 and 4 appear. All links are
// hidden first, so those of a larger rotation or an older turn do not stay, and a user who may not
// edit gets none.
void CLinRosMod::showNextStarterLinks() {
    auto rs = core::openAssocRecordset("SELECT RotationType, CurrentPitchingRotationTurn FROM Team WHERE TeamID = ?",
                                             dao::dbOpenSnapshot, dao::dbForwardOnly, {mlTeamID});
    const std::int32_t size = rs->IsEOF() ? 0 : wholeValue(rs->get("RotationType"));
    const std::int32_t turn = rs->IsEOF() ? 0 : wholeValue(rs->get("CurrentPitchingRotationTurn"));
    rs->Close();
    hideNextStarterLinks();
    if (!editingPermitted()) return;
    for (std::int32_t n = 1; n <= std::min(size, kRotationSlots); ++n) {
        if (n == turn) continue;
        if (auto e = el("NextStarter" + num(n))) {
            e->style().set("display", "block");
            e->setInnerText("Set as Next Starter");
        }
    }
}

std::int32_t CLinRosMod::countPitchers(std::int32_t level) {
    roster::RosterCount c;
    roster::countRoster(mlTeamID, c);
    return level == 2 ? c.majorPitchers : c.minorPitchers;
}

// ------------------------------------------------------------------ slots

std::string CLinRosMod::slotName(std::int32_t playerID, std::string& colour, bool gap) {
    // Gives the initial, a dot and the last name, such as J.Smith, followed by the stat line, and
    // hands the condition colour back through colour. Only the name is escaped, as the rest is
    // markup already. A player without a row makes readSlotPlayer throw.
    const SlotPlayer p = readSlotPlayer(playerID);
    colour = conditionColour(playerID, p);
    const std::string initial = p.firstName.empty() ? std::string() : p.firstName.substr(0, 1);
    return records::escapeHtml(initial + "." + p.lastName) + (gap ? "&nbsp;&nbsp;" : "") +
           playerStatText(playerID, p);
}

void CLinRosMod::showBatterInSlot(const dom::NodePtr& slot, std::int32_t playerID, std::int32_t position,
                                  bool fromTable) {
    if (!slot) return;
    // Both 0 and -1 mean no player, so a stored row without one empties the slot.
    if (playerID < 1) {
        clearLineupSlot(slot);
        return;
    }
    std::string colour;
    const std::string name = slotName(playerID, colour, !fromTable);
    const SlotPlayer p = readSlotPlayer(playerID);
    slot->style().set("color", colour);
    // These attributes, not the text, are what later clicks and the save read. BatterSwap sends a
    // click on the slot to the batter branch of moDoc_onclick.
    setWhole(slot, "BatterSwap", 1);
    setWhole(slot, "PlayerID", playerID);
    setWhole(slot, "PlayLevel", 2);
    setWhole(slot, "DefPos", position);
    const std::string hand = records::getBatsLetter(p.bats);
    slot->setInnerHTML(playerCardIconHTML(playerID) + "<SPAN class=slot-pos>" +
                       records::getPositionAbbrev(position, false, 0) + "</SPAN>&nbsp;(" + hand + ")" + name);
    slot->style().set("font-size", "8pt");
}

// Unlike showBatterInSlot this has no case for an empty slot: a caller without a player must use
// clearStaffSlot.
void CLinRosMod::showPitcherInSlot(const dom::NodePtr& slot, std::int32_t playerID, bool nextStarter) {
    if (!slot) return;
    std::string colour;
    const std::string name = slotName(playerID, colour);
    const SlotPlayer p = readSlotPlayer(playerID);
    slot->style().set("color", colour);
    setWhole(slot, "PlayerID", playerID);
    slot->setInnerHTML(playerCardIconHTML(playerID) + "(" + records::getBatsLetter(p.throws) + ")" + name +
                       (nextStarter ? "<IMG title='Next scheduled starter' class=next-starter "
                                      "src='images/ballBullet_small.svg'>"
                                    : ""));
    slot->style().set("font-size", "8pt");
}

// The slot's position changes in its model; only its abbreviation is
// written again, the rest of the line stays as it was drawn.
void CLinRosMod::setSlotPosition(const dom::NodePtr& slot, std::int32_t position) {
    if (!slot) return;
    setWhole(slot, "DefPos", position);
    for (const auto& span : slot->getElementsByTagName("span")) {
        if (span->className() != "slot-pos") continue;
        span->setInnerText(records::getPositionAbbrev(position, false, 0));
        return;
    }
    // Without the abbreviation's span there is nothing to rewrite, so the whole slot is drawn
    // again.
    showBatterInSlot(slot, whole(slot, "PlayerID"), position);
}

void CLinRosMod::clearLineupSlot(const dom::NodePtr& slot) {
    if (!slot) return;
    slot->setInnerHTML("");
    setWhole(slot, "BatterSwap", 1);
    const std::string id = slot->id();
    // The batting place is taken from the id, so VsL7 gives 7 and VsR10 gives 10.
    setWhole(slot, "BatSeq", id.size() > 3 ? std::atoi(id.c_str() + 3) : 0);
    setWhole(slot, "PlayerID", kEmptyLineupSlot);
    setWhole(slot, "PlayLevel", 2);
    setWhole(slot, "DefPos", kEmptyLineupSlot);
}

void CLinRosMod::clearLineupSlots() {
    for (std::int32_t n = 1; n <= kLineupSlots; ++n) {
        clearLineupSlot(el("VsL" + num(n)));
        clearLineupSlot(el("VsR" + num(n)));
    }
}

void CLinRosMod::clearStaffSlot(const dom::NodePtr& slot) {
    if (!slot) return;
    setWhole(slot, "PlayerID", 0);
    slot->setInnerHTML("");
}

void CLinRosMod::clearStaffSlots() {
    // Starter slots are cleared inside the loop over the relief slots, so kReliefSlots must not be
    // smaller than kRotationSlots.
    for (std::int32_t n = 1; n <= kReliefSlots; ++n) {
        if (n <= kRotationSlots) clearStaffSlot(el("starter_" + num(n)));
        clearStaffSlot(el("mid_" + num(n)));
    }
    clearStaffSlot(el("closer"));
}

// Two slots show the same when their models are equal: both empty, or
// the same player at the same position.
bool CLinRosMod::sameSlotContent(const dom::NodePtr& a, const dom::NodePtr& b) const {
    if (!a || !b) return false;
    const std::int32_t pa = whole(a, "PlayerID"), pb = whole(b, "PlayerID");
    if (pa <= 0 && pb <= 0) return true;
    return pa == pb && whole(a, "DefPos") == whole(b, "DefPos");
}

// ------------------------------------------------------------------ looks

void CLinRosMod::setHighlight(const dom::NodePtr& e, bool on) {
    if (!e) return;
    // runtimeStyle lies over the element's own style, so clearing these values brings back the
    // condition colour that was drawn there.
    e->runtimeStyle().set("background-color", on ? "navy" : "");
    e->runtimeStyle().set("color", on ? "white" : "");
}

void CLinRosMod::outlineIfPlayer(const dom::NodePtr& e, std::int32_t playerID) {
    if (!e) return;
    // An id of 0 matches nobody, and a slot that does not match loses its outline. So the call
    // that outlines one player's slots also removes older outlines from the others, and a null row
    // clears them all.
    const bool on = playerID > 0 && whole(e, "PlayerID") == playerID;
    e->runtimeStyle().set("border-width", on ? "2px" : "");
    e->runtimeStyle().set("border-color", on ? "red" : "");
    e->runtimeStyle().set("border-style", on ? "solid" : "");
}

void CLinRosMod::outlineLineupSlotsOf(const dom::NodePtr& row) {
    const std::int32_t id = whole(row, "PlayerID");
    for (std::int32_t n = 1; n <= kLineupSlots; ++n) {
        outlineIfPlayer(el("VsL" + num(n)), id);
        outlineIfPlayer(el("VsR" + num(n)), id);
    }
}

void CLinRosMod::outlineStaffSlotsOf(const dom::NodePtr& row) {
    const std::int32_t id = whole(row, "PlayerID");
    for (std::int32_t n = 1; n <= kRotationSlots; ++n) outlineIfPlayer(el("starter_" + num(n)), id);
    for (std::int32_t n = 1; n <= kReliefSlots; ++n) outlineIfPlayer(el("mid_" + num(n)), id);
    outlineIfPlayer(el("closer"), id);
}

void CLinRosMod::clearLineupOutlines() { outlineLineupSlotsOf(nullptr); }
void CLinRosMod::clearStaffOutlines() { outlineStaffSlotsOf(nullptr); }

void CLinRosMod::clearGridSelections() {
    if (moMajorBatterGrid) moMajorBatterGrid->clearSelection();
    if (moMajorPitcherGrid) moMajorPitcherGrid->clearSelection();
}

// ------------------------------------------------------------------ selection

void CLinRosMod::selectElement(const dom::NodePtr& e) {
    setHighlight(e, true);
    // SelectState keeps the highlight on when the mouse leaves the element; moDoc_onmouseout
    // checks it.
    setWhole(e, "SelectState", 1);
    mSelectedElement = e;
}

// May be called with nothing selected. The position cells go too, since they only serve a selected
// batting slot.
void CLinRosMod::dropSelection() {
    setHighlight(mSelectedElement, false);
    if (mSelectedElement) {
        setWhole(mSelectedElement, "SelectState", 0);
        mSelectedElement.reset();
    }
    showPositionCells(false);
}

void CLinRosMod::toggleSelection(const dom::NodePtr& e) {
    // A click on a selected element takes the selection back. Position cells appear only for a
    // batting slot, as staff slots have no position to choose.
    if (whole(e, "SelectState") == 0) {
        selectElement(e);
        showPositionCells(isLineupSlot(e));
    } else {
        showPositionCells(false);
        setWhole(e, "SelectState", 0);
        setHighlight(e, false);
        mSelectedElement.reset();
    }
}

void CLinRosMod::showPositionCells(bool shown) {
    // The cells def_2 to def_9 are the field positions after the pitcher; def_10, the DH, appears
    // only for a club that uses it.
    for (std::int32_t pos = 2; pos <= kDHPosition; ++pos) {
        auto cell = el("def_" + num(pos));
        if (!cell) continue;
        const bool on = shown && (pos < kDHPosition || mbUsesDH);
        cell->style().set("display", on ? "" : "none");
    }
}

dom::NodePtr CLinRosMod::findLineupSlotByPlayer(std::int32_t lineup, std::int32_t playerID) {
    if (lineup != 1 && lineup != 2) return nullptr;
    for (std::int32_t n = 1; n <= kLineupSlots; ++n) {
        auto slot = el(lineupSlotId(lineup, n));
        if (slot && whole(slot, "PlayerID") == playerID) return slot;
    }
    return nullptr;
}

dom::NodePtr CLinRosMod::findLineupSlotByPosition(std::int32_t lineup, std::int32_t position) {
    for (std::int32_t n = 1; n <= kLineupSlots; ++n) {
        auto slot = el(lineupSlotId(lineup == 1 ? 1 : 2, n));
        if (slot && whole(slot, "DefPos") == position) return slot;
    }
    return nullptr;
}

dom::NodePtr CLinRosMod::findStaffSlotByPlayer(std::int32_t playerID) {
    // Starters are searched first, then relievers, then the closer. slotsProblem(0) asserts after
    // a move that nobody stands on the staff twice, so the first match is enough.
    for (std::int32_t n = 1; n <= kRotationSlots; ++n)
        if (auto s = el("starter_" + num(n)); s && whole(s, "PlayerID") == playerID) return s;
    for (std::int32_t n = 1; n <= kReliefSlots; ++n)
        if (auto s = el("mid_" + num(n)); s && whole(s, "PlayerID") == playerID) return s;
    if (auto s = el("closer"); s && whole(s, "PlayerID") == playerID) return s;
    return nullptr;
}

std::int32_t CLinRosMod::firstFreePosition(std::int32_t lineup) {
    // With the DH ten places and positions up to 10 are looked at, without it nine. If positions
    // 2, 3 and 5 are taken the answer is 4; 0 means that none from 2 up is free. The pitcher's
    // position 1 is never handed out.
    const std::int32_t m = mbUsesDH ? kDHPosition : 9;
    bool used[kDHPosition + 1] = {};
    for (std::int32_t n = 1; n <= m; ++n) {
        auto slot = el(lineupSlotId(lineup == 1 ? 1 : 2, n));
        const std::int32_t pos = whole(slot, "DefPos");
        if (slot && pos >= 2 && pos <= kDHPosition) used[pos] = true;
    }
    for (std::int32_t pos = 2; pos <= m; ++pos)
        if (!used[pos]) return pos;
    return 0;
}

// Checks what the slots hold before a save and returns an empty string when nothing comes twice.
// Card 0 stands for the staff, where only players are compared; on a batting card neither a player
// nor a position above 0 may repeat. Player 41 in both starter_1 and mid_2 gives "player 41 twice
// on card 0".
std::string CLinRosMod::slotsProblem(std::int32_t card) {
    std::vector<dom::NodePtr> slots;
    if (card == 0) {
        for (std::int32_t n = 1; n <= kRotationSlots; ++n) slots.push_back(el("starter_" + num(n)));
        for (std::int32_t n = 1; n <= kReliefSlots; ++n) slots.push_back(el("mid_" + num(n)));
        slots.push_back(el("closer"));
    } else {
        for (std::int32_t n = 1; n <= kLineupSlots; ++n) slots.push_back(el(lineupSlotId(card, n)));
    }
    std::vector<std::int32_t> players, positions;
    for (const auto& slot : slots) {
        const std::int32_t player = whole(slot, "PlayerID");
        if (player <= 0) continue;
        if (std::find(players.begin(), players.end(), player) != players.end())
            return "player " + num(player) + " twice on card " + num(card);
        players.push_back(player);
        if (card == 0) continue;
        const std::int32_t position = whole(slot, "DefPos");
        if (position > 0 && std::find(positions.begin(), positions.end(), position) != positions.end())
            return "position " + num(position) + " twice on card " + num(card);
        positions.push_back(position);
    }
    return {};
}

// ------------------------------------------------------------------ editing

bool CLinRosMod::canExchange(const dom::NodePtr& clicked, const dom::NodePtr& selected) {
    // A batter moves only within his own card: a VsL slot and a VsR slot cannot trade. With a grid
    // row selected, a batter may go in and a pitcher may not. A refusal also drops the selection,
    // so the next click starts afresh.
    const bool ok = isLineupSlot(selected) ? getLineupCard(clicked) == getLineupCard(selected)
                                           : !isPitcherElement(selected);
    if (!ok) {
        beep();
        dropSelection();
    }
    return ok;
}

// A man already on the card trades batting places, and both keep their fielding positions: with
// player 20 at position 6 in slot 2 and player 30 at position 5 in slot 5, moving 20 onto slot 5
// leaves 20 at 6 in slot 5 and 30 at 5 in slot 2. A man from the grid who is not on the card takes
// over the target's position, and its former player drops out.
void CLinRosMod::placeBatter(const dom::NodePtr& target, const dom::NodePtr& source) {
    const std::int32_t targetPlayer = whole(target, "PlayerID");
    const std::int32_t sourcePlayer = whole(source, "PlayerID");
    // An empty slot can be selected, but there is no one in it to move.
    if (sourcePlayer == kEmptyLineupSlot) {
        beep();
        return;
    }
    const std::int32_t card = getLineupCard(target);
    std::int32_t position = whole(target, "DefPos");
    // An empty target has no position to pass on, so a newcomer gets the first free one.
    if (position == kEmptyLineupSlot) position = firstFreePosition(card);
    // The man's slot on this card is looked up even when he was picked in the grid, or he would
    // stand on the card twice.
    dom::NodePtr holder = findLineupSlotByPlayer(card, sourcePlayer);
    if (!holder && getLineupCard(source) == card) holder = source;
    bool changed = false;
    if (holder) {
        const std::int32_t holderPosition = whole(holder, "DefPos");
        showBatterInSlot(target, sourcePlayer, holderPosition);
        if (holder != target) {
            if (targetPlayer > 0) showBatterInSlot(holder, targetPlayer, position);
            else clearLineupSlot(holder);
        }
        changed = true;
    } else if (getLineupCard(source) == 0) {
        showBatterInSlot(target, sourcePlayer, position);
        changed = true;
    }
    clearLineupOutlines();
    clearStaffOutlines();
    clearGridSelections();
    CORVANE_ASSERT(slotsProblem(card).empty(), slotsProblem(card));
    if (changed) saveLineupsAndStaff(kSaveLineups);
}

void CLinRosMod::setFieldingPosition(const dom::NodePtr& cell) {
    const dom::NodePtr lineupSlot = mSelectedElement;
    if (!isLineupSlot(lineupSlot)) {
        beep();
        return;
    }
    const std::int32_t wanted = whole(cell, "pos");
    const std::int32_t card = getLineupCard(lineupSlot);
    const std::int32_t old = whole(lineupSlot, "DefPos");
    // Positions are traded so that none comes twice: when the man at 6 is sent to 4, the man who
    // was at 4 gets 6. The other slot has to be looked up before the selected one takes the
    // position, or the search could find the selected slot itself.
    if (auto other = findLineupSlotByPosition(card, wanted); other && other != lineupSlot) setSlotPosition(other, old);
    setSlotPosition(lineupSlot, wanted);
    CORVANE_ASSERT(slotsProblem(card).empty(), slotsProblem(card));
    saveLineupsAndStaff(kSaveLineups);
    dropSelection();
}

void CLinRosMod::placePitcher(const dom::NodePtr& target, const dom::NodePtr& source) {
    // A grid row has role 0 and stands for the staff slot its pitcher fills now; a staff slot is
    // used directly.
    const dom::NodePtr from = whole(source, "Role") == 0 ? findStaffSlotByPlayer(whole(source, "PlayerID")) : source;
    if (!from) {
        ui::common().inform("Please place this pitcher in an empty rotation slot.");
        beep();
        return;
    }
    const std::int32_t moving = whole(from, "PlayerID");
    const std::int32_t there = whole(target, "PlayerID");
    // An empty target takes the pitcher and his old slot is emptied; otherwise the two trade, so
    // moving starter_2 onto a filled mid_1 puts that reliever in starter_2. The next-starter mark
    // is passed as false, since the reload after the save draws it again from the stored turn.
    if (there == 0) {
        showPitcherInSlot(target, moving, false);
        clearStaffSlot(from);
    } else if (there == moving) {
        dropSelection();
        return;
    } else {
        showPitcherInSlot(from, there, false);
        showPitcherInSlot(target, moving, false);
    }
    if (moMajorPitcherGrid) moMajorPitcherGrid->clearSelection();
    CORVANE_ASSERT(slotsProblem(0).empty(), slotsProblem(0));
    saveLineupsAndStaff(kSaveStaff);
    dropSelection();
    clearStaffOutlines();
}

void CLinRosMod::selectBatterRow(const dom::NodePtr& row, bool unselected) {
    if (unselected) {
        clearLineupOutlines();
        dropSelection();
        return;
    }
    // Only one thing is selected at a time, so the old selection, the pitcher grid's and the staff
    // outlines are cleared first. mSelectedElement is set last, since dropSelection would reset
    // it.
    dropSelection();
    clearStaffOutlines();
    if (moMajorPitcherGrid) moMajorPitcherGrid->clearSelection();
    outlineLineupSlotsOf(row);
    mSelectedElement = row;
}

void CLinRosMod::selectPitcherRow(const dom::NodePtr& row, bool unselected) {
    if (unselected) {
        clearStaffOutlines();
        dropSelection();
        return;
    }
    dropSelection();
    if (moMajorBatterGrid) moMajorBatterGrid->clearSelection();
    clearLineupOutlines();
    outlineStaffSlotsOf(row);
    mSelectedElement = row;
}

// ------------------------------------------------------------------ saving

// The whole save is one transaction: a refused save writes nothing, and the
// page is drawn again from what the database still holds.
void CLinRosMod::saveLineupsAndStaff(int flags) {
    // flags is a set of bits: placing batters passes kSaveLineups and placing pitchers kSaveStaff,
    // and the part not named is not filled in. What is saved comes from the slots' attributes, not
    // from anything kept in the page object.
    ui::showBusyMessage(true, kUpdating, false, false);
    const std::int32_t t = mlTeamID;
    try {
        roster::PlacedLineupsAndStaff placed;
        placed.lineups = (flags & kSaveLineups) != 0;
        if (placed.lineups) {
            for (std::int32_t k = 1; k <= 2; ++k) {
                auto& places = k == 1 ? placed.versusLeft : placed.versusRight;
                for (std::int32_t n = 1; n <= kLineupSlots; ++n) {
                    auto slot = el(lineupSlotId(k, n));
                    // Empty places go in as well, with -1, so that the index in the list stays the
                    // batting order.
                    places.push_back({whole(slot, "PlayerID"), whole(slot, "DefPos")});
                }
            }
        }
        placed.staff = (flags & kSaveStaff) != 0;
        if (placed.staff) {
            for (std::int32_t n = 1; n <= kRotationSlots; ++n)
                placed.starters.push_back(whole(el("starter_" + num(n)), "PlayerID"));
            for (std::int32_t n = 1; n <= kReliefSlots; ++n)
                placed.relievers.push_back(whole(el("mid_" + num(n)), "PlayerID"));
            placed.closer = whole(el("closer"), "PlayerID");
        }
        roster::savePlacedLineupsAndStaff(t, placed);
    } catch (const corvane::Error& e) {
        // The slots already show the refused change, so they are drawn again before the user is
        // told.
        reloadPage(true, true);
        ui::hideBusyMessage(true);
        ui::common().inform("The changes could not be saved: " + e.description());
        return;
    }
    // After a lineup save the slots already show the new state; a staff save reloads, which also
    // redraws the next-starter mark and links.
    if (flags & kSaveStaff) reloadPage(true, true);
    ui::hideBusyMessage(true);
}

// Lets the user choose in the pool window and signs that man on the terms chosen there. Returns
// his id, or 0 when nobody was chosen and nothing was signed. level goes in as the wanted level,
// and signFreeAgent reads it afterwards to say where he was placed.
std::int32_t signFreeAgentFromPool(std::int32_t teamID, std::int32_t round, std::int32_t& level) {
    const PoolSigning chosen = openWindow(windows::kFreeAgentPool, teamID);
    if (chosen.playerID <= 0) return 0;
    std::int32_t year = 0;
    money::transactions().signPlayer(teamID, chosen.playerID, chosen.years, chosen.salary, round, year, level,
                                     money::tran_SignedPlayer, 0, false, money::kNoDate);
    return chosen.playerID;
}

void CLinRosMod::signFreeAgent() {
    // The man goes where a staff or roster slot takes him, the majors first.
    std::int32_t level = 2;
    const std::int32_t player = signFreeAgentFromPool(mlTeamID, -1, level);
    if (player == 0) return;
    ui::showBusyMessage(true, kLoading, false, false);
    ui::common().inform(records::escapeHtml(records::player_getPlayerNameByID(player)) +
                                " Has been placed on the " + (level == 1 ? "minor" : "major") +
                                " league roster.");
    reloadPage(true, true);
    ui::hideBusyMessage(true);
}

namespace {

// The scout's signing: the computer picks the man, the page shows him.
struct ScoutSigning : money::IDraftEngineCallback {
    explicit ScoutSigning(CLinRosMod& page) : page_(page) {}
    void PlayerPicked(const std::string&, const std::string&, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                      std::int32_t) override {
        page_.refreshPage();
    }
    void getHumanPick(std::int32_t, std::int32_t& lPlayerID, std::int32_t&, bool&, bool& bComputerPicksTheRest,
                      bool&, std::int32_t, std::int32_t, std::int32_t&, std::int32_t&) override {
        // Leaves the pick to the engine: no player is named, and it is told to choose the rest as
        // well.
        lPlayerID = 0;
        bComputerPicksTheRest = true;
    }
    CLinRosMod& page_;
};

// The page's answers, noting whether the scout put a man to the user.
struct ScoutQuestions final : core::Answerer {
    explicit ScoutQuestions(core::Answerer& page) : page_(page) {}
    int ask(const std::string& question, int defaultAnswer) override {
        asked = true;
        return page_.ask(question, defaultAnswer);
    }
    int put(const core::Question& question, int defaultAnswer) override {
        asked = true;
        return page_.put(question, defaultAnswer);
    }
    // This tells and does not ask, so asked stays as it is and the notice at the end of
    // askTheScout can still follow.
    void tellFirst(const std::string& text, bool force) override { page_.tellFirst(text, force); }
    core::Answerer& page_;
    bool asked = false;
};

}  // namespace

// Has the computer look for a free agent for the club, after a chain of checks that end with a
// message when they fail. With a roster size of 40, a club of 41 is told to release someone, one
// of 40 hears that it is full, and one of 39 goes on to the money check and the draft engine.
void CLinRosMod::askTheScout() {
    money::CTeamFinancialState money;
    money.init(mlTeamID, 0);
    if (!roster::isFreeAgentSigningAllowed()) {
        ui::common().inform("You may not sign players at this time.");
        return;
    }
    // The whole organisation's count against the roster size.
    roster::RosterCount count;
    roster::countRoster(mlTeamID, count);
    const std::int32_t total = count.majorPitchers + count.majorPositionPlayers + count.minorPositionPlayers +
                               count.minorPitchers + count.disabledTotal;
    const std::int32_t size = roster::getRosterSize();
    if (total > size) {
        // A suggestion only: nobody is released.
        frontoffice::CPlayerCutter cutter;
        // Gives the id of a player to suggest, or 0 when there is none, and then only the general
        // message is shown.
        const std::int32_t id =
            cutter.releaseSurplusPlayers(world().getLong(core::winCurrentYear), nullptr, mlTeamID, true, 0, 0);
        if (id != 0) {
            ui::common().inform(" Suggestion: Release " +
                                        records::buildLinkablePlayerName(id, "text-decoration:underline;font-size:12pt",
                                                                            false, false, false, 0, false));
            refreshPage();
        } else {
            ui::common().inform("Please release some players -- there are more than " + num(size) +
                                        " on the roster.");
        }
        return;
    }
    if (total == size) {
        ui::common().inform("No suggestions.  The roster is fully stocked.");
        return;
    }
    // The club gets the price of the cheapest man when it cannot pay him.
    double free = money.FreeMoney();
    double cheapest = money::getCheapestFreeAgentSalary(mlTeamID, false);
    if (free < cheapest) {
        money::addFranchisePoints(mlTeamID, cheapest);
        money.init(mlTeamID, 0);
    }
    free = money.FreeMoney();
    cheapest = money::getCheapestFreeAgentSalary(mlTeamID, false);
    if (free <= cheapest) {
        ui::common().inform(kNoMoneyForTheScout);
        return;
    }
    // Both must live until runDraft returns, as the engine reports through the first and asks
    // through the second.
    ScoutSigning callback(*this);
    ScoutQuestions owner(pageAnswers());
    money::CDraftManager engine;
    engine.init(&callback, true, false, mlTeamID, false);
    // The search may make new men first: the page says it is at work.
    ui::showBusyMessage(true, kLoading, false, false);
    try {
        engine.runDraft(1, mlTeamID, owner);
    } catch (...) {
        // The busy message has to go on the error path too; the exception then travels on to
        // moDoc_onclick, which ends the click.
        ui::hideBusyMessage(true);
        throw;
    }
    ui::hideBusyMessage(true);
    // Nobody to put to the user: none of the men the club may sign asks
    // what it can pay.
    if (!owner.asked) ui::common().inform(kNoMoneyForTheScout);
}

void CLinRosMod::moRotSize_CloseWindow(std::int32_t lAnswer) {
    // Cancelled.
    if (lAnswer == 0) return;
    // A four-man rotation has no fifth turn: it starts over at the first.
    roster::setRotationSize(mlTeamID, lAnswer);
    showRotationSize();
}

void CLinRosMod::moWhichLin_CloseWindow(std::int32_t lAnswer) {
    if (lAnswer == 0) return;
    ui::showBusyMessage(true, kLoading, false, false);
    const std::int32_t scout = records::getUserScoutID(mlTeamID);
    const bool dh = records::teamUsesDH(mlTeamID);
    auto build = [&](std::int32_t type) {
        roster::CLineupGenerator generator;
        generator.init(mlTeamID, scout, true, true);
        generator.buildBattingLineup(type, dh);
    };
    // Answers 1 and 2 rebuild one card, and any other answer but 0 rebuilds both.
    if (lAnswer == 1 || lAnswer == 2) {
        build(lAnswer);
    } else {
        build(1);
        build(2);
    }
    reloadPage(false, true);
    ui::hideBusyMessage(true);
}

// ------------------------------------------------------------------ events

void CLinRosMod::moDoc_onclick(const dom::NodePtr& src) {
    // Clicks are ignored while the interface is busy, since a job may still be changing what the
    // slots show.
    if (core::uiState().uiBusy || !src || !moDoc) return;
    try {
        // Only the editing part depends on this. The command at the end is tried for every user,
        // so one who may just look can still close the page or open the help.
        if (editingPermitted()) {
            if (const std::int32_t index = whole(src, "RotationIndex"); index > 0) {
                ui::showBusyMessage(true, kLoading, false, false);
                roster::setRotationTurn(mlTeamID, index);
                showMajorStaff();
                ui::hideBusyMessage(true);
            }
            // Batting slots and position cells both carry BatterSwap and return before runCommand.
            // The first click selects, the second acts; a position cell is told apart by its pos
            // attribute.
            if (flag(src, "BatterSwap")) {
                if (!mSelectedElement) {
                    toggleSelection(src);
                } else {
                    showPositionCells(false);
                    if (whole(src, "pos") != 0) {
                        // An empty batting slot can be selected but has nobody to give a position
                        // to.
                        if (whole(mSelectedElement, "PlayerID") > 0) {
                            setFieldingPosition(src);
                        } else {
                            beep();
                            dropSelection();
                        }
                    } else if (sameSlotContent(src, mSelectedElement)) {
                        // Clicking the selected slot again, or an empty slot while another empty
                        // one is selected, only ends the selection.
                        dropSelection();
                    } else if (canExchange(src, mSelectedElement)) {
                        placeBatter(src, mSelectedElement);
                        setHighlight(src, false);
                        dropSelection();
                    }
                }
                return;
            }
            if (whole(src, "Role") > 0) {
                if (!mSelectedElement) {
                    // An empty staff slot cannot be picked up, only used as a target.
                    if (whole(src, "PlayerID") != 0) toggleSelection(src);
                } else if (isLineupSlot(mSelectedElement) || isBatterGridRow(mSelectedElement)) {
                    beep();
                    dropSelection();
                } else {
                    placePitcher(src, mSelectedElement);
                }
            }
        }
        runCommand(src->id());
    } catch (...) {
        // A failing click ends without a message.
        ui::hideBusyMessage(true);
    }
}

// The hand and the highlight depend on the selection: position cells get them only with a batting
// slot selected, batting slots unless a pitcher is selected, and staff slots when nothing or a
// pitcher is selected.
void CLinRosMod::moDoc_onmouseover(const dom::NodePtr& src) {
    if (!src) return;
    auto hand = [&] {
        src->runtimeStyle().set("cursor", "pointer");
        setHighlight(src, true);
    };
    if (flag(src, "BatterSwap")) {
        if (whole(src, "pos") != 0) {
            src->runtimeStyle().set("cursor", "default");
            if (mSelectedElement && isLineupSlot(mSelectedElement)) hand();
        } else if (!mSelectedElement || !isPitcherElement(mSelectedElement)) {
            hand();
        }
    }
    if (whole(src, "Role") > 0) {
        if (mSelectedElement) {
            src->runtimeStyle().set("cursor", "default");
            if (isPitcherElement(mSelectedElement)) hand();
        } else {
            hand();
        }
    }
}

void CLinRosMod::moDoc_onmouseout(const dom::NodePtr& src) {
    if (!src) return;
    if (flag(src, "BatterSwap") || whole(src, "Role") > 0) {
        src->runtimeStyle().set("cursor", "");
        if (whole(src, "SelectState") == 0) setHighlight(src, false);
    }
}

// ------------------------------------------------------------------ commands

void CLinRosMod::runCommand(const std::string& id) {
    // An id that belongs to no command, such as that of a staff slot, falls through without
    // effect; moDoc_onclick counts on that.
    const EditorFlags allowed;
    if (id == "mod_Close") {
        closeEditor();
    } else if (id == "mod_Help") {
        showHelp("help_modRoster.html", "Modifying Rosters and Lineups");
    } else if (id == "expandHitters") {
        expandHitters();
    } else if (id == "expandPitchers") {
        expandPitchers();
    } else if (id == "mod_AutoRosters") {
        if (allowed.rosterChangesAllowed()) autoRosters();
    } else if (id == "auto_fill") {
        if (allowed.rosterChangesAllowed())
            autoFill();
        else
            ui::common().inform("Roster moves are not allowed at this time.");
    } else if (id == "clear_locked") {
        if (allowed.rosterChangesAllowed()) clearLocked();
    } else if (id == "mod_AutoLineup") {
        if (!allowed.rosterChangesAllowed()) return;
        moWhichLin = std::make_shared<CAutoLineupPrompt>();
        // A second owner, so the prompt lives through init even if moWhichLin is replaced
        // meanwhile. Its callback holds this, so it must not be called after the editor is gone.
        // The rotation prompt below works the same way.
        auto keep = moWhichLin;
        keep->CloseWindow = [this](std::int32_t answer) { moWhichLin_CloseWindow(answer); };
        keep->init();
    } else if (id == "mod_AutoRotation") {
        if (allowed.rosterChangesAllowed()) autoRotation();
    } else if (id == "mod_SignFreeAgent") {
        // Only a multi-player association also needs roster changes to be allowed; elsewhere just
        // the signing rule below holds the user back.
        if (world().getBool(core::winMultiPlayer) && !allowed.rosterChangesAllowed()) return;
        if (!roster::isFreeAgentSigningAllowed()) {
            ui::common().inform("You may not sign players at this time.");
            return;
        }
        signFreeAgent();
    } else if (id == "mod_AskScout") {
        if (allowed.rosterChangesAllowed()) askTheScout();
    } else if (id == "mod_RotSize") {
        if (!allowed.rosterChangesAllowed()) return;
        moRotSize = std::make_shared<CRotSize>();
        auto keep = moRotSize;
        keep->CloseWindow = [this](std::int32_t answer) { moRotSize_CloseWindow(answer); };
        keep->init();
    } else if (id == "mod_GraphView") {
        // What the pop-up's player windows changed shows here.
        if (showDraftRosterView(mlTeamID) == kLinkShownChanged) reloadPage(true, true);
    } else if (id == "show_dl" || id == "mod_DLReport") {
        openWindow(windows::kDisabledListReport, mlTeamID);
    } else if (id == "ShowMajors2") {
        showMajors();
    } else if (id == "ShowMinors2") {
        showMinors();
    }
}

// Closing is refused only while a roster fix is pending. Then lineups and staff must all pass,
// except that in the preseason moves state valid team lineups are enough.
bool rosterEditorMayClose(std::int32_t teamID) {
    const bool c = roster::areLineupsComplete(teamID);
    std::int32_t level = 0;
    const bool s = roster::isPitchingStaffValid(teamID, level);
    const bool v = roster::areTeamLineupsValid(teamID, false);
    const bool p = world().getLong(core::winState) == kStatePreseasonMoves && v;
    if ((c && s && v) || !core::session().rosterFixPending || p) return true;
    // When the team lineups are valid, getting here means that the lineups are incomplete or the
    // staff is invalid, so complete lineups leave the staff as the cause.
    if (!v) roster::showInvalidRosterMessage();
    else if (c) roster::showRotationInvalidMessage();
    else roster::showLineupsInvalidMessage();
    return false;
}

void CLinRosMod::closeEditor() {
    if (!rosterEditorMayClose(mlTeamID)) return;
    // There are three ways out: with a fix pending to the home page, with return mode 1 to the
    // club's lineup view, and otherwise back to the team page that opened the editor. In expansion
    // protect mode the first one needs a confirmation.
    if (core::session().rosterFixPending) {
        if (homeValues().expansionProtectMode &&
            ui::common().confirm("Are you sure you have assigned all players you'd like to protect to the "
                                         "major league roster?") != core::kConfirmYes)
            return;
        if (auto* pages = mainPages()) pages->SetActiveHandlerByIndex(kPageHome);
    } else if (mlReturnMode == 1) {
        if (auto* pages = mainPages())
            pages->SetActiveHandlerByIndex(kPageTeamView, pageArgs({Variant(mlTeamID), Variant(kTeamViewLineups)}));
    } else if (mTeamPage) {
        // The pointer is taken out of the member first, so a second close finds no team page to
        // return to. editorClosed comes last and no member is read after it, which leaves the page
        // free to let this editor go.
        CTeamHTMLHandler* page = std::exchange(mTeamPage, nullptr);
        setLineupEditorOpen(false);
        if (auto e = el("ModAll")) e->style().set("visibility", "hidden");
        showStandardMenu();
        page->editorClosed();
    }
}

void CLinRosMod::autoRosters() {
    if (ui::common().confirm("Are you sure you want to automatically rebuild all rosters and lineups?") !=
        core::kConfirmYes)
        return;
    // The assigner works on the roster as this call leaves it, so inactive players are moved down
    // first. Lineups are rebuilt here only when assignRoster returns false.
    roster::moveInactivePlayersToMinors(mlTeamID);
    ui::showBusyMessage(true, "Working, Please Wait...", false, false);
    frontoffice::CRosterAssigner assigner(pageAnswers(), frontoffice::AssignedFrom::TeamPage);
    if (!assigner.assignRoster(mlTeamID, 0))
        roster::rebuildTeamLineups(mlTeamID, records::getScoutIDByTeam(mlTeamID), false, true);
    reloadPage(true, true);
    clearGridSelections();
    dropSelection();
    ui::hideBusyMessage(true);
}

void CLinRosMod::autoFill() {
    if (ui::common().confirm(
            "Are you sure you want the computer to automatically sign players until the roster is filled?") !=
        core::kConfirmYes)
        return;
    ui::showBusyMessage(true, "The computer is signing players, Please Wait...", false, false);
    frontoffice::CAutoRosterFiller filler;
    filler.init(mlTeamID);
    filler.autoFillRoster(pageAnswers(), frontoffice::AssignedFrom::TeamPage);
    reloadPage(true, true);
    clearGridSelections();
    dropSelection();
    ui::hideBusyMessage(true);
}

void CLinRosMod::autoRotation() {
    if (ui::common().confirm("Are you sure you want to automatically rebuild the pitching rotation?") !=
        core::kConfirmYes)
        return;
    // With six major-league pitchers nothing is built and the staff stays as it is; seven are
    // enough.
    if (countPitchers(2) < kMinPitchersForRotation) {
        ui::common().inform("Not enough pitchers available to build a rotation.");
        return;
    }
    ui::showBusyMessage(true, kLoading, false, false);
    roster::CLineupGenerator generator;
    // Uses the scout openEditor was given, unlike the automatic lineups, which look up the user's
    // scout for the club.
    generator.init(mlTeamID, mlScoutID, true, true);
    generator.buildPitchingStaff(mlTeamID);
    reloadPage(true, false);
    ui::hideBusyMessage(true);
}

void CLinRosMod::clearLocked() {
    if (ui::common().confirm(
            "Are you sure you want to clear all custom player usage and locked role settings?") != core::kConfirmYes)
        return;
    roster::clearPlayerUsage(mlTeamID);
    ui::common().inform("Player usage settings have been cleared.");
}

void CLinRosMod::expandHitters() {
    auto major = el("modAll_RosterBatMajor"), minor = el("modAll_RosterBatMinor");
    // The flag still has its old value in this loop: false means the panels are narrow and go to
    // 1000 pixels, true brings them back to 239. It is turned over only after both have been
    // sized.
    for (const auto& e : {major, minor}) {
        if (!e) continue;
        e->runtimeStyle().set("width", num(mbHittersExpanded ? kNarrowHitters : kExpandedHitters) + "px");
        e->runtimeStyle().set("background-color", mbHittersExpanded ? "" : "white");
        if (!mbHittersExpanded) e->runtimeStyle().set("z-index", "999");
    }
    if (mbHittersExpanded) {
        if (minor) minor->runtimeStyle().set("z-index", "");
        mbHittersExpanded = false;
    } else {
        if (moMajorBatterGrid) moMajorBatterGrid->resetScroll();
        mbHittersExpanded = true;
    }
}

// Works like expandHitters with 840 and 251 pixels. The scroll is reset only on widening, which is
// tested after the flag has been turned over.
void CLinRosMod::expandPitchers() {
    for (const auto& e : {el("modAll_RosterPitMajor"), el("modAll_RosterPitMinor")}) {
        if (!e) continue;
        e->runtimeStyle().set("width", num(mbPitchersExpanded ? kNarrowPitchers : kExpandedPitchers) + "px");
        e->runtimeStyle().set("background-color", mbPitchersExpanded ? "" : "white");
    }
    mbPitchersExpanded = !mbPitchersExpanded;
    if (mbPitchersExpanded && moMajorPitcherGrid) moMajorPitcherGrid->resetScroll();
}

void CLinRosMod::showMajors() {
    show("modAll_RosterBatMinor", false);
    show("modAll_RosterPitMinor", false);
    show("modAll_RosterBatMajor", true);
    show("modAll_RosterPitMajor", true);
    reloadPage(true, true);
    show("showMajors2", false);
    show("showMinors2", true);
    dropSelection();
    clearLineupOutlines();
    clearStaffOutlines();
}

void CLinRosMod::showMinors() {
    // The window is modal, so Show returns once it is closed, and only then can RosterChanged tell
    // whether the page must be read again.
    auto window = std::make_shared<frmMinorRoster>();
    window->init(mlTeamID);
    window->Show();
    if (window->RosterChanged()) reloadPage(true, true);
}

}  // namespace corvane::ui
