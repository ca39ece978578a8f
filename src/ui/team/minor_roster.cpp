/*
 * Runs the window that manages a club's minor league rosters, with one grid of players and one of
 * pitchers for each level. DocumentComplete builds the grids, fillGrids reads the players and
 * files each under a grid, and showRows draws the rows. Selecting a row sets selected_, the player
 * on whom the move buttons then act. Actions that change a roster set rosterChanged_ and call
 * refresh, which drops the selection and the sorting and reads everything again. Sorting works on
 * the rows held in memory, without a new query.
 */
#include "ui/team/minor_roster.h"

#include <algorithm>
#include <utility>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "ui/framework/message_service.h"
#include "core/world_info.h"
#include "frontoffice/roster_assigner.h"
#include "money/transactions.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "ui/framework/click_routing.h"
#include "records/code_texts.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/lookups.h"
#include "money/club_edits.h"
#include "roster/club_edits.h"
#include "roster/roster_rules.h"
#include "ui/framework/view_openers.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/html_helpers.h"
#include "ui/framework/page_answers.h"
#include "ui/framework/ui_session.h"
#include "ui/team/roster_page.h"

namespace corvane::ui {
namespace {

using corvane::Variant;

constexpr std::int32_t kWindowWidthTwips = 14865;
constexpr std::int32_t kWindowHeightTwips = 10170;
// Sort kinds of the columns: numbers, positions, texts.
constexpr std::int32_t kSortNumber = 100;
constexpr std::int32_t kSortPosition = 102;
constexpr std::int32_t kSortText = 103;

// Ties a PlayLevel code to the Team column with that club's name and to the tag shown behind it.
struct LevelInfo {
    std::int32_t playLevel;
    const char* teamColumn;
    const char* tag;
};
// The order fixes the numbers in the element ids and the places in grids_: index 1 is level -2,
// found in Frame3_1, grdPlayers1 and grdPitchers1.
constexpr LevelInfo kLevels[kMinorLevelCount] = {{1, "TripleA", "(AAA)"}, {-2, "DoubleA", "(AA)"}, {-3, "SingleA", "(A)"}};

std::int32_t levelIndexOf(std::int32_t playLevel) {
    for (int i = 0; i < kMinorLevelCount; ++i)
        if (kLevels[i].playLevel == playLevel) return i;
    // A code not in the table counts as the first level, so a player with an unexpected PlayLevel
    // is still listed, under AAA.
    return 0;
}

std::string text(const Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : v.toText(); }
// Null and empty values read as 0, so a player without season figures shows zeros and not blanks.
std::int32_t whole(const Variant& v) { return v.isNull() || v.isEmpty() ? 0 : v.toLong(); }
double number(const Variant& v) { return v.isNull() || v.isEmpty() ? 0.0 : v.toDouble(); }
std::string num(std::int32_t v) { return std::to_string(v); }

// A secondary position of 0 means none, and then no comma is written.
std::string positions(std::int32_t primary, std::int32_t secondary) {
    std::string s = records::getPositionAbbrev(primary, false, 0);
    if (secondary != 0) s += "," + records::getPositionAbbrev(secondary, false, 0);
    return s;
}

// One grid column. The header, width and alignment go into the grid's markup; kind is copied to
// the grid's state.
struct Column {
    const char* header;
    std::int32_t width;
    std::int32_t kind;
    const char* align;
};
// fillGrids adds its cells in this order, so a column added, removed or moved here needs the same
// change there. The same holds for the pitcher columns.
constexpr Column kPlayerColumns[] = {
    {"Name", 68, kSortText, "Left"}, {"Age", 26, kSortNumber, "Right"}, {"Pos", 42, kSortPosition, "Left"},
    {"AVG", 34, kSortNumber, "Right"}, {"HR", 24, kSortNumber, "Right"}, {"RBI", 28, kSortNumber, "Right"},
    {"POT", 28, kSortNumber, "Right"}, {"CH", 22, kSortNumber, "Right"}, {"PH", 22, kSortNumber, "Right"},
    {"EY", 22, kSortNumber, "Right"},
};
constexpr Column kPitcherColumns[] = {
    {"Name", 56, kSortText, "Left"}, {"Age", 26, kSortNumber, "Right"}, {"P", 18, kSortText, "Center"},
    {"IP", 30, kSortNumber, "Right"}, {"ERA", 32, kSortNumber, "Right"}, {"W", 20, kSortNumber, "Right"},
    {"L", 20, kSortNumber, "Right"}, {"SV", 22, kSortNumber, "Right"}, {"POT", 28, kSortNumber, "Right"},
    {"ST", 22, kSortNumber, "Right"}, {"CO", 22, kSortNumber, "Right"}, {"VE", 22, kSortNumber, "Right"},
};

// The grid's host element: the columns as the page grid declares them. The
// grid's own sort is replaced by the window's (see headerClick).
std::string gridHost(const std::string& id, bool pitchers, std::int32_t height) {
    // The header and body ids are derived from the grid's own id, which keeps the grids of the
    // window apart.
    std::string d = "<DIV ID=" + id + " DIVHeader=" + id + "Head DIVBody=" + id + "Body GridHeight=" +
                    num(height) +
                    " AllowSelect=true GridLines=true AlternateColors=true BGColorEven=#ffffff BGColorOdd=#e0e0e0"
                    " Header.BackColor=#17306a Header.ForeColor=#ffffff Sort.OverBackColor=#2c4f9a"
                    " Sort.OverForeColor=#ffffff Row.BackColor=#ffffff Row.ForeColor=#1d2433"
                    " Row.OverBackColor=#fff6cc Row.OverForeColor=#1d2433 HighLightBGColor=#cfe0ff"
                    " HighLightFGColor=#12244d SortCol.BackColor=#dfe7f7 SortCol.ForeColor=#12244d Flat=true"
                    " GridFont=Arial GridFontSize=8pt BorderColor=#9aa3b5";
    int n = 0;
    if (pitchers) {
        // Columns are numbered from 1, and each is declared as one comma-separated text: the first
        // player column becomes Col1='Name,68,0,1,1,,Left,String'.
        for (const auto& c : kPitcherColumns)
            d += " Col" + num(++n) + "='" + c.header + "," + num(c.width) + ",0,1,1,," + c.align + ",String'";
    } else {
        for (const auto& c : kPlayerColumns)
            d += " Col" + num(++n) + "='" + c.header + "," + num(c.width) + ",0,1,1,," + c.align + ",String'";
    }
    d += " Cols=" + num(n) + "></DIV>";
    return d;
}

// Returns -1, 0 or 1. If either key is text, both are compared as lowercase text, so "de Marco"
// and "De Marco" are equal; otherwise both are compared as numbers, with null as 0.
int compareKeys(const Variant& a, const Variant& b) {
    if (a.type() == VarType::Text || b.type() == VarType::Text) {
        const std::string x = corvane::lowerAscii(text(a)), y = corvane::lowerAscii(text(b));
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const double x = number(a), y = number(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace

// Passes the events of one grid to the window together with that grid's state, so the handlers
// know which grid was used. Both are held by reference, so a sink must not be called after the
// window has gone.
struct frmMinorRoster::Sink : IHTMLGridEvents {
    Sink(frmMinorRoster& w, GridState& g) : window(w), grid(g) {}
    void RowSelect(std::int32_t, dom::NodePtr& oEl, bool& bCancelSelectRow) override {
        // A selection already cancelled is left alone.
        if (!bCancelSelectRow) window.selectRow(grid, oEl);
    }
    void HeaderClick(dom::NodePtr& oEl, std::int32_t, bool& bCustomSort) override {
        window.headerClick(grid, oEl, bCustomSort);
    }
    frmMinorRoster& window;
    GridState& grid;
};

frmMinorRoster::frmMinorRoster() = default;

frmMinorRoster::~frmMinorRoster() {
    // The grids are shared objects and could outlive this window; detaching them keeps them from
    // calling sinks that are about to be destroyed.
    for (auto& g : grids_)
        if (g.grid) g.grid->setEvents(nullptr);
    if (listening_) uiSession().stopListening(listening_);
}

// Must run before Show, since the queries and the caption depend on the team set here.
void frmMinorRoster::init(std::int32_t lTeamID) {
    teamID_ = lTeamID;
    caption_ = records::team_getTeamNameByID(lTeamID) + " - Manage Minor League Rosters";
}

void frmMinorRoster::Show() {
    window_ = std::make_shared<CGenericHTMLWindow>(uiSession());
    // closeDown drops window_, possibly while init is still on the stack; this copy keeps the
    // object alive until init returns.
    auto keep = window_;
    keep->init(*this);
}

std::string frmMinorRoster::DocName() { return core::process().programFolder + "/html/MinorRoster.html"; }
std::int32_t frmMinorRoster::InitialHeight() { return kWindowHeightTwips; }
std::int32_t frmMinorRoster::InitialWidth() { return kWindowWidthTwips; }

void frmMinorRoster::DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) {
    moDoc_ = oDoc;
    listening_ = uiSession().listen(*moDoc_, [this](dom::Event& e) { onEvent(e); });
    auto team = core::openAssocRecordset("SELECT TripleA, DoubleA, SingleA FROM Team WHERE TeamID = ?",
                                               dao::dbOpenSnapshot, dao::dbForwardOnly, {teamID_});
    // Each level takes two neighbouring places in grids_, players first and then pitchers. Level
    // index 2 uses places 4 and 5.
    for (int i = 0; i < kMinorLevelCount; ++i) {
        if (auto frame = moDoc_->getElementById("Frame3_" + num(i)))
            frame->setInnerText((team->IsEOF() ? std::string() : text(team->get(kLevels[i].teamColumn))) + " " +
                                kLevels[i].tag);
        for (int p = 0; p < 2; ++p) {
            GridState& g = grids_[static_cast<std::size_t>(i * 2 + p)];
            // Set before the check for the box, because gridOf and selectRow work out element ids
            // from these two fields.
            g.pitchers = p == 1;
            g.level = kLevels[i].playLevel;
            const std::string id = std::string(g.pitchers ? "grdPitchers" : "grdPlayers") + num(i);
            auto box = moDoc_->getElementById(id + "Box");
            // A level whose box isn't on the page gets no grid object; fillGrids still files rows
            // under it, and showRows skips it.
            if (!box) continue;
            // The host element has to be in the document before the grid is initialised, since
            // init is given the element found by this id.
            box->setInnerHTML(gridHost(id, g.pitchers, g.pitchers ? 150 : 210));
            g.grid = std::make_shared<CHTMLGrid>();
            sinks_.push_back(std::make_unique<Sink>(*this, g));
            g.grid->setEvents(sinks_.back().get());
            g.grid->init(moDoc_, moDoc_->getElementById(id), false);
            const std::size_t cols = g.pitchers ? std::size(kPitcherColumns) : std::size(kPlayerColumns);
            // 0 is unsorted, 1 ascending, 2 descending; one entry for each column.
            g.sortOrder.assign(cols, 0);
            g.sortKind.clear();
            for (std::size_t c = 0; c < cols; ++c)
                g.sortKind.push_back(g.pitchers ? kPitcherColumns[c].kind : kPlayerColumns[c].kind);
        }
    }
    team->Close();
    fillGrids();
}

void frmMinorRoster::fillGrids() {
    // The rows are cleared in one go before reading, because the query returns players of
    // different levels and kinds mixed together.
    for (auto& g : grids_) g.rows.clear();
    const std::int32_t year = core::worldInfo().getLong(core::winCurrentYear);
    // PlayLevel 2 is left out; what remains belongs to one of the three minor levels.
    auto players = core::openAssocRecordset(
        "SELECT Player.* FROM Player INNER JOIN TeamPlayer ON Player.PlayerID = TeamPlayer.PlayerID WHERE "
        "TeamPlayer.TeamID = ? AND PlayLevel <> 2 ORDER BY PlayLevel ASC",
        dao::dbOpenSnapshot, dao::dbForwardOnly, {teamID_});
    for (; !players->IsEOF(); players->MoveNext()) {
        const std::int32_t id = whole(players->get("PlayerID"));
        const std::int32_t level = whole(players->get("PlayLevel"));
        const bool pitcher = whole(players->get("PrimaryPos")) == 1;
        // Picks the grid by level and kind: a pitcher at level -3 has level index 2, so 2 * 2 + 1
        // puts him in grid 5.
        GridState& g = grids_[static_cast<std::size_t>(levelIndexOf(level) * 2 + (pitcher ? 1 : 0))];
        // The figures are those of the current year at the player's present level, so after a move
        // he shows what he did at the new level, not a total.
        auto season = core::openAssocRecordset(
            "SELECT * FROM MinorStats WHERE PlayerID = ? AND YearNumber = ? AND Level = ?", dao::dbOpenSnapshot,
            dao::dbForwardOnly, {id, year, level});
        const bool has = !season->IsEOF();
        // Without a season record this yields an empty value, which the helpers above turn into 0.
        auto stat = [&](const char* column) { return has ? season->get(column) : Variant(); };
        auto rating = [&](const char* column) { return records::toRatingsScale(players->get(column)); };
        Row row;
        row.playerID = id;
        // Adds the shown text and its sort key together, so cells and keys stay parallel and one
        // column index serves both.
        auto add = [&](std::string cell, Variant key) {
            row.cells.push_back(std::move(cell));
            row.keys.push_back(std::move(key));
        };
        const std::string last = text(players->get("LastName"));
        // The cell is escaped for the markup, while the key keeps the plain name so that entities
        // don't affect the sorting.
        add(records::escapeHtml(last), Variant(last));
        add(num(whole(players->get("Age"))), Variant(whole(players->get("Age"))));
        if (pitcher) {
            const std::int32_t cls = whole(players->get("PitcherClass"));
            const char* kind = cls == 1 ? "S" : cls == 2 ? "R" : cls == 3 ? "C" : "";
            add(kind, Variant(std::string(kind)));
            const double innings = records::outsToInnings(static_cast<std::int32_t>(number(stat("P_OutsPitched"))));
            // The key keeps the full value, so two pitchers who show the same rounded innings can
            // still be put in order.
            add(records::formatFixed(innings, 1), Variant(innings));
            add(records::formatFixed(number(stat("P_ERA")), 2), Variant(number(stat("P_ERA"))));
            for (const char* c : {"P_Wins", "P_Losses", "P_Saves"}) add(num(whole(stat(c))), Variant(whole(stat(c))));
            for (const char* c : {"ImprovementSeed", "StuffRating", "ControlRating", "VelocityRating"})
                add(num(rating(c)), Variant(rating(c)));
        } else {
            const std::int32_t primary = whole(players->get("PrimaryPos"));
            // Both positions are shown, but the column sorts by the number of the primary one, not
            // by its abbreviation.
            add(positions(primary, whole(players->get("SecondaryPos"))), Variant(primary));
            const double avg = number(stat("B_AVG"));
            add(records::formatFixed(avg, 3, false), Variant(avg));
            for (const char* c : {"B_HR", "B_RBI"}) add(num(whole(stat(c))), Variant(whole(stat(c))));
            for (const char* c : {"ImprovementSeed", "ContactRating", "PowerRating", "EyeRating"})
                add(num(rating(c)), Variant(rating(c)));
        }
        season->Close();
        g.rows.push_back(std::move(row));
    }
    players->Close();
    // Drawn only after all players are read, once for each grid.
    for (auto& g : grids_) showRows(g);
}

// Redraws a grid from g.rows in their present order; both filling and sorting end here.
void frmMinorRoster::showRows(GridState& g) {
    if (!g.grid) return;
    g.grid->deleteAllRows();
    g.grid->resetRows();
    for (const Row& r : g.rows) {
        std::vector<Variant> cells;
        for (const auto& c : r.cells) {
            // The grid is given two values for each column, the text and an empty second one, so
            // ten columns make a list of twenty.
            cells.emplace_back(c);
            cells.emplace_back(std::string());
        }
        // The attribute on the row is what selectRow and the double click read back to learn which
        // player it is.
        std::string attributes = "PlayerID=" + num(r.playerID);
        g.grid->addRow("", r.playerID, attributes, cells);
    }
    g.grid->refreshDisplay();
}

// Everything tied to the old rows is dropped before they are read again: the selection, the
// enabled buttons and the sort marks. The new rows come in the query's order, so a kept sort mark
// would be wrong.
void frmMinorRoster::refresh() {
    selected_ = 0;
    enableMoves(false, 0);
    for (auto& g : grids_) std::fill(g.sortOrder.begin(), g.sortOrder.end(), 0);
    fillGrids();
}

// With on set, a player can go to the majors or to a level other than his own: for ownLevel -2 the
// DoubleA button stays disabled and the other three are enabled. With on false all four are
// disabled.
void frmMinorRoster::enableMoves(bool on, std::int32_t ownLevel) {
    if (!moDoc_) return;
    auto set = [&](const char* id, bool enabled) {
        if (auto b = moDoc_->getElementById(id)) b->setDisabled(!enabled);
    };
    set("cmdMajors", on);
    set("cmdTripleA", on && ownLevel != 1);
    set("cmdDoubleA", on && ownLevel != -2);
    set("cmdSingleA", on && ownLevel != -3);
}

void frmMinorRoster::selectRow(GridState& g, const dom::NodePtr& row) {
    if (!row) return;
    enableMoves(true, g.level);
    // One selection is shared by the grids, so a row chosen in another grid replaces it.
    selected_ = row->attributeLong("PlayerID");
    const std::string box =
        std::string(g.pitchers ? "grdPitchers" : "grdPlayers") + num(levelIndexOf(g.level)) + "Box";
    if (auto e = moDoc_->getElementById(box))
        e->setTitle(g.pitchers ? "Double click to open player card for " + records::player_getPlayerNameByID(selected_)
                               : std::string("Double click to open player card for selected player"));
}

// Ascending when the column was unsorted or descending, else descending;
// the rows are ordered by the column's own kind of value.
void frmMinorRoster::headerClick(GridState& g, const dom::NodePtr& header, bool& custom) {
    // Set before any return, so the grid doesn't run its own sort even when the header gives no
    // usable column.
    custom = true;
    const std::int32_t c = header ? header->attributeLong("ColIndex") : 0;
    // ColIndex counts from 1, and 0 stands for a missing header or attribute; the vectors count
    // from 0, so ColIndex 2 is entry 1.
    if (c < 1 || c > static_cast<std::int32_t>(g.sortOrder.size())) return;
    const std::size_t col = static_cast<std::size_t>(c - 1);
    const std::int32_t order = g.sortOrder[col] == 1 ? 2 : 1;
    // Only one column carries a sort mark. Going to another column and back therefore starts
    // ascending again.
    std::fill(g.sortOrder.begin(), g.sortOrder.end(), 0);
    g.sortOrder[col] = order;
    header->setAttribute("SortDir", order == 1 ? "ASC" : "DESC");
    // A stable sort keeps the earlier order among equal keys: sorting by Age and then by POT
    // leaves players of equal POT in order of age. Descending tests cmp > 0 instead of reversing
    // the rows, so ties keep their order there too.
    std::stable_sort(g.rows.begin(), g.rows.end(), [&](const Row& a, const Row& b) {
        const int cmp = compareKeys(a.keys[col], b.keys[col]);
        return order == 1 ? cmp < 0 : cmp > 0;
    });
    showRows(g);
}

// Finds the grid around an element by climbing to a box whose id belongs to one of the grids. Null
// means the element lies outside them.
frmMinorRoster::GridState* frmMinorRoster::gridOf(const dom::NodePtr& el) {
    for (auto node = el; node; node = node->parentElement()) {
        const std::string id = node->id();
        for (auto& g : grids_) {
            const std::string box =
                std::string(g.pitchers ? "grdPitchers" : "grdPlayers") + num(levelIndexOf(g.level)) + "Box";
            if (corvane::equalsNoCase(id, box)) return &g;
        }
    }
    return nullptr;
}

void frmMinorRoster::onEvent(dom::Event& e) {
    // While the interface is busy, events are dropped, not queued.
    if (!e.srcElement || core::uiState().uiBusy) return;
    if (e.type == "dblclick") {
        // A double click counts only inside a grid; the climb then looks for the table row that
        // carries a player.
        if (!gridOf(e.srcElement)) return;
        for (auto node = e.srcElement; node; node = node->parentElement()) {
            if (node->is("tr") && node->attributeLong("PlayerID") > 0) {
                openCard(node->attributeLong("PlayerID"));
                return;
            }
        }
        return;
    }
    if (e.type != "click") return;
    // Only the clicked element's own id is compared, and case matters here.
    const std::string id = e.srcElement->id();
    if (id == "cmdMajors") promote();
    else if (id == "cmdTripleA") assignLevel(1);
    else if (id == "cmdDoubleA") assignLevel(-2);
    else if (id == "cmdSingleA") assignLevel(-3);
    else if (id == "Command1") autoAssign();
    else if (id == "Command3_1") signFreeAgent();
    else if (id == "Command3_2") graphicalRoster();
    else if (id == "cmdOK" && window_) window_->closeWindow();
}

void frmMinorRoster::signFreeAgent() {
    // To the minors; where he went is not needed.
    std::int32_t level = 1;
    // A result other than 0 is taken as a signing; with 0 the lists and the selection stay as they
    // are.
    if (signFreeAgentFromPool(teamID_, 0, level) != 0) {
        rosterChanged_ = true;
        refresh();
    }
    // Runs on both outcomes, after any refresh.
    ui::hideBusyMessage(true);
}

void frmMinorRoster::graphicalRoster() {
    // The graphical roster may move players: the page then redraws.
    if (showDraftRosterView(teamID_) != kLinkShownChanged) return;
    rosterChanged_ = true;
    refresh();
}

void frmMinorRoster::promote() {
    if (selected_ == 0) return;
    // Copied before the question is put, so the player named in it is the one promoted even if
    // selected_ changes meanwhile.
    const std::int32_t player = selected_;
    if (ui::common().confirm("Are you sure you want to promote " +
                                     records::escapeHtml(records::player_getPlayerNameByID(player)) +
                                     " to the major league roster?") != core::kConfirmYes)
        return;
    rosterChanged_ = true;
    money::promoteFromMinors(teamID_, player);
    refresh();
}

// The level is a PlayLevel code, not an index: 1, -2 or -3. Nothing is written unless the user
// says yes.
void frmMinorRoster::assignLevel(std::int32_t level) {
    if (selected_ == 0) return;
    const char* tag = level == 1 ? " to the (AAA) roster?" : level == -2 ? " to the (AA) roster?" : " to the (A) roster?";
    if (ui::common().confirm("Are you sure you want to assign " +
                                     records::escapeHtml(records::player_getPlayerNameByID(selected_)) + tag) !=
        core::kConfirmYes)
        return;
    roster::setPlayLevel(selected_, level);
    rosterChanged_ = true;
    // Needed after the move, since the player now belongs in another grid and the selection refers
    // to his old row.
    refresh();
}

// Works on the club as a whole, so unlike the other moves it needs no selected player.
void frmMinorRoster::autoAssign() {
    if (ui::common().confirm("Are you sure you want to auto-assign players to minor league levels?") !=
        core::kConfirmYes)
        return;
    frontoffice::CRosterAssigner assigner(pageAnswers());
    assigner.autoAssignAllMinorLevels(teamID_);
    rosterChanged_ = true;
    refresh();
}

void frmMinorRoster::openCard(std::int32_t playerID) {
    // The player whose card is opened becomes the selected one. If the card reports a change,
    // refresh clears that again; otherwise the selection remains.
    selected_ = playerID;
    if (handlePlayerLinkClick(nullptr, false, false, playerID) == kLinkShownChanged) {
        rosterChanged_ = true;
        refresh();
    }
}

void frmMinorRoster::closeDown() {
    // The handle is set to 0 as it is released, so the destructor doesn't stop the same listener a
    // second time.
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    for (auto& g : grids_) {
        // The grids go with the window object: a click of this window may be running.
        if (g.grid) g.grid->setEvents(nullptr);
    }
    // From here on moDoc_ is null, and enableMoves tests for that before it touches a button.
    moDoc_.reset();
    window_.reset();
}

}  // namespace corvane::ui
