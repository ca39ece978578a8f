/*
 * Runs two dialogs over the signing-goal tables: one names a goal, the other fills goals with free
 * agents and sends them off. load() builds three grids inside the page, fills hitters and pitchers
 * once, then lists the club's goals; picking a goal leads through selectGoalAt() and showGrid() to
 * loadGoalPlayers(). A row click travels from the grid through Sink to clickRow(), which stores
 * the player that addPlayer() and removePlayer() read later. Queries run here directly, while
 * writes go through the freeagency functions. The goal list holds numeric IDs, which
 * getGoalIDByID() turns into the GoalID that the player table is keyed by.
 */
#include "ui/draft/fa_profile.h"

#include <algorithm>
#include <utility>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/login_state.h"
#include "core/paths.h"
#include "core/shell_helpers.h"
#include "ui/framework/message_service.h"
#include "ui/framework/msgbox.h"
#include "core/work_db.h"
#include "freeagency/user_signings.h"
#include "online/changes_file.h"
#include "platform/base/rounding.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "ui/framework/click_routing.h"
#include "records/code_texts.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/lookups.h"
#include "ui/framework/view_openers.h"
#include "ui/draft/free_agent_period.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/main_window_paint.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {
namespace {

using corvane::Variant;

// Sort kinds of the grid's columns: numbers, positions, texts.
constexpr std::int32_t kSortNumber = 100;
constexpr std::int32_t kSortPosition = 102;
constexpr std::int32_t kSortText = 103;
// Equals the number of SalaryRequest columns loadGoalPlayers() reads, so a larger value would
// index past the end of its query.
constexpr std::int32_t kMaxContractYears = 7;

struct Column {
    // Decides the alignment of a column; the header text is what the page shows and may differ, as
    // with SAL and "1 Yr Salary".
    const char* key;
    const char* header;
    std::int32_t width;
};
// The order must match the order in which loadAvailablePlayers() appends cells: three for
// identity, four statistics, eight ratings, then salary, 16 in all. A column added here without
// its cell shifts the rest of the row.
constexpr Column kHitterColumns[] = {
    {"Name", "Name", 120}, {"Age", "Age", 40}, {"Pos", "Pos", 45}, {"AVG", "AVG", 50}, {"OPS", "OPS", 50},
    {"HR", "HR", 40},      {"RBI", "RBI", 45}, {"CH", "CH", 40},   {"PH", "PH", 40},   {"EY", "EY", 40},
    {"SP", "SP", 40},      {"HA", "HA", 40},   {"RG", "RG", 40},   {"AR", "AR", 40},   {"POT", "POT", 40},
    {"SAL", "1 Yr Salary", 80},
};
// Same rule for pitchers: three for identity, five statistics, five ratings and the salary make 14
// cells.
constexpr Column kPitcherColumns[] = {
    {"Name", "Name", 120}, {"Age", "Age", 40}, {"Pos", "Pos", 45}, {"IP", "IP", 55},   {"ERA", "ERA", 50},
    {"W", "W", 50},        {"L", "L", 40},     {"SV", "SV", 45},   {"ST", "ST", 40},   {"VE", "VE", 40},
    {"CO", "CO", 40},      {"EN", "EN", 40},   {"POT", "POT", 40}, {"SAL", "1 Yr Salary", 80},
};
// Matches the five cells that loadGoalPlayers() builds for each row.
constexpr Column kGoalColumns[] = {
    {"Name", "Name", 140}, {"Age", "Age", 40}, {"Pos", "Pos", 45}, {"Yrs", "Years", 50}, {"Sal", "Salary", 100},
};
// Indexed by kHitters, kPitchers and kGoal. The page supplies an element named id plus "Box", and
// the grid's own element with the plain id is written into it.
constexpr const char* kGridIds[] = {"grdPlayers0", "grdPlayers1", "grdPlayers2"};

template <std::size_t N>
constexpr std::int32_t sortKindOf(const Column (&cols)[N], std::size_t c) {
    const std::string_view key = cols[c].key;
    return key == "Name" ? kSortText : key == "Pos" ? kSortPosition : kSortNumber;
}

std::string num(std::int32_t v) { return std::to_string(v); }
// These helpers read null and empty alike as blank or zero, so columns of an unmatched LEFT JOIN
// row can be read without a test at each place.
std::string text(const Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : v.toText(); }
std::int32_t whole(const Variant& v) { return v.isNull() || v.isEmpty() ? 0 : v.toLong(); }
double number(const Variant& v) { return v.isNull() || v.isEmpty() ? 0.0 : v.toDouble(); }


// The recordset is forward-only: read each row's columns before MoveNext() and do not go back.
// Values belong in params, bound to the question marks, so that quotes in a typed name stay data.
std::shared_ptr<dao::Recordset> rows(const std::string& sql, const std::vector<Variant>& params = {}) {
    return core::openAssocRecordset(sql, dao::dbOpenSnapshot, dao::dbForwardOnly, params);
}

// ".300": three decimals without the digit before the point.
std::string rate3(double v) { return records::formatFixed(v, 3, false); }

// Builds the element whose attributes configure the grid, columns included. The age column of the
// hitters becomes Col2='Age,40,0,1,1,,Right,String'.
template <std::size_t N>
std::string gridHost(const char* id, const Column (&cols)[N]) {
    std::string d = std::string("<DIV ID=") + id + " DIVHeader=" + id + "Head DIVBody=" + id +
                    "Body GridHeight=214 AllowSelect=true GridLines=true AlternateColors=true BGColorEven=#ffffff "
                    "BGColorOdd=#e8ecf4 Header.BackColor=#17306a Header.ForeColor=#ffffff Sort.OverBackColor=#2c4f9a "
                    "Sort.OverForeColor=#ffffff Row.BackColor=#ffffff Row.ForeColor=#1d2433 "
                    "Row.OverBackColor=#fff6cc Row.OverForeColor=#1d2433 HighLightBGColor=#cfe0ff "
                    "HighLightFGColor=#12244d SortCol.BackColor=#dfe7f7 SortCol.ForeColor=#12244d Flat=true "
                    "GridFont=Arial GridFontSize=8pt BorderColor=#9aa3b5";
    int n = 0;
    for (const auto& c : cols) {
        const bool left = std::string_view(c.key) == "Name" || std::string_view(c.key) == "Pos";
        // The counter rises before use, so columns are numbered from 1; headerClick() subtracts
        // that 1 again.
        d += " Col" + num(++n) + "='" + c.header + "," + num(c.width) + ",0,1,1,," + (left ? "Left" : "Right") +
             ",String'";
    }
    return d + " Cols=" + num(n) + "></DIV>";
}

// Returns -1, 0 or 1. One text operand is enough to compare both as text, in lower case, so
// "adams" comes before "Baker", although a plain byte comparison would put the capital first.
int compareKeys(const Variant& a, const Variant& b) {
    if (a.type() == VarType::Text || b.type() == VarType::Text) {
        const std::string x = corvane::lowerAscii(text(a)), y = corvane::lowerAscii(text(b));
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const double x = number(a), y = number(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

bool yes(const std::string& question) { return ui::common().confirm(question) == core::kConfirmYes; }
void inform(const std::string& text) { ui::common().inform(text); }

}  // namespace

// ------------------------------------------------------------ frmNameGoal

std::string frmNameGoal::DocName() { return core::programPath("\\html\\namegoal.html"); }

void frmNameGoal::load() {
    if (auto box = pageElement(doc_, "txtGoalName")) {
        box->focus();
        core::selectAllText(*box);
    }
}

// An empty name is refused, but one of spaces passes. The count has no club filter, so a name used
// by another club is refused too. GoalName is set only after both checks, which lets OKToUnload()
// take a filled GoalName as proof of acceptance.
bool frmNameGoal::validate() {
    const auto box = el("txtGoalName");
    const std::string name = box ? box->value() : std::string();
    if (name.empty()) {
        inform("Invalid goal name");
        if (box) box->focus();
        return false;
    }
    // Compared as the database compares text: without regard to case.
    if (whole(rows("SELECT COUNT(*) FROM FASigningGoals WHERE Description = ?", {name})->getValue(0)) > 0) {
        inform("Goal name must be unique.");
        return false;
    }
    GoalName = name;
    return true;
}

// A cancelled window goes without a name, and an accepted name is not checked again. Otherwise the
// result of validate() decides, and a refusal keeps the window open with its message shown.
bool frmNameGoal::OKToUnload() {
    if (Cancelled || !GoalName.empty()) return true;
    return validate();
}

// Enter (key code 13), the first button and the close box only call close() and leave the checking
// to OKToUnload(). The cancelling branches must set Cancelled before close(), or the empty name
// would be validated and refused.
void frmNameGoal::onEvent(dom::Event& e) {
    if (!e.srcElement) return;
    const std::string id = e.srcElement->id();
    if (e.type == "keyup" && e.keyCode == 13) {
        close();
    } else if (e.type == "keyup" && e.keyCode == kKeyEscape) {
        Cancelled = true;
        close();
    } else if (e.type == "click" && (id == "Command1_0" || id == "CloseBox")) {
        close();
    } else if (e.type == "click" && id == "Command1_1") {
        Cancelled = true;
        close();
    }
}

// ----------------------------------------------------------- frmFAProfile

struct frmFAProfile::Sink : IHTMLGridEvents {
    // Carries one grid's events to the window together with the grid's index, since the handlers
    // themselves do not say which grid was used. It holds a plain reference to the window that
    // owns it.
    Sink(frmFAProfile& w, int i) : window(w), index(i) {}
    void RowSelect(std::int32_t, dom::NodePtr& oEl, bool& bCancelSelectRow) override {
        // A cancelled selection or a missing row is passed on as player 0, which the window treats
        // as nothing selected.
        window.clickRow(index, bCancelSelectRow || !oEl ? 0 : oEl->attributeLong("PlayerID"));
    }
    void HeaderClick(dom::NodePtr& oEl, std::int32_t, bool& bCustomSort) override {
        window.headerClick(window.grids_[static_cast<std::size_t>(index)], oEl, bCustomSort);
    }
    frmFAProfile& window;
    int index;
};

// Installs the real dialogs and the real upload as replaceable functions, so the commands below
// can run without opening a window or sending anything.
frmFAProfile::frmFAProfile() {
    askGoalName = []() -> std::optional<std::string> {
        frmNameGoal name;
        name.show();
        if (name.Cancelled) return std::nullopt;
        return name.GoalName;
    };
    askTerms = [](std::int32_t team, std::int32_t player) -> std::optional<std::pair<std::int32_t, std::int32_t>> {
        std::optional<std::pair<std::int32_t, std::int32_t>> terms;
        CFreeAgentOfferSheet sheet;
        // Writes into the local terms by reference, so the sheet has to report before init()
        // returns. Zero years means no offer, and terms then stays empty.
        sheet.CloseWindow = [&](std::int32_t, std::int32_t years, std::int32_t pct) {
            if (years != 0) terms.emplace(years, pct);
        };
        sheet.init(team, player, 0, 0, 0, 0, 0);
        return terms;
    };
    submitFile = [](std::int32_t team) {
        return online::CMPChangesProc().Create(team, static_cast<std::int32_t>(online::mpSubmitTypes::mpFreeAgentGoals));
    };
}

// The grids hold raw pointers to the sinks and are shared, so one may outlive this window. sinks_
// is declared after grids_ and is destroyed first; unhooking here covers a window that goes away
// without closeDown().
frmFAProfile::~frmFAProfile() {
    for (auto& g : grids_)
        if (g.grid) g.grid->setEvents(nullptr);
}

std::string frmFAProfile::DocName() { return core::programPath("\\html\\faprofile.html"); }

// Stops grid events before the base class takes the window down, and undoes the dimming that
// load() applied.
void frmFAProfile::closeDown() {
    for (auto& g : grids_)
        if (g.grid) g.grid->setEvents(nullptr);
    dimMainWindow(false, 1);
    CHtmlDialog::closeDown();
}

// The order matters: the club selects both the scout and the goals, and the grids must exist
// before rows are shown in them. With no goals the later steps stay off until addGoal() selects
// the first one.
void frmFAProfile::load() {
    teamID_ = core::getHumanTeamID();
    dimMainWindow(true, 2);
    addGridHosts();
    loadAvailablePlayers();
    auto goals = rows("SELECT ID, Description FROM FASigningGoals WHERE TeamID = ? ORDER BY ID", {teamID_});
    // The option's value is the numeric ID, which selectedGoalID() returns; it is not the GoalID
    // text.
    for (; !goals->IsEOF(); goals->MoveNext()) addOption("cboGoals", text(goals->getValue(1)), whole(goals->getValue(0)));
    goals->Close();
    if (auto list = el("cboGoals"); list && list->options().length() > 0) {
        selectGoalAt(0);
    } else {
        enableGoalControls(false);
    }
}

// The arrays here are ordered like the grid indexes. A page without one of the boxes leaves that
// grid null with an empty sortOrder, and showRows() and headerClick() then return early for it.
void frmFAProfile::addGridHosts() {
    const std::string hosts[] = {gridHost(kGridIds[0], kHitterColumns), gridHost(kGridIds[1], kPitcherColumns),
                                 gridHost(kGridIds[2], kGoalColumns)};
    const std::size_t counts[] = {std::size(kHitterColumns), std::size(kPitcherColumns), std::size(kGoalColumns)};
    for (int i = 0; i < 3; ++i) {
        auto box = el((std::string(kGridIds[i]) + "Box").c_str());
        if (!box) continue;
        // Must come before init(), because this markup creates the element that init() is given.
        box->setInnerHTML(hosts[i]);
        Grid& g = grids_[static_cast<std::size_t>(i)];
        g.grid = std::make_shared<CHTMLGrid>();
        // Held by pointer because the grid keeps the sink's address: growing the vector moves the
        // pointers, not the sinks.
        sinks_.push_back(std::make_unique<Sink>(*this, i));
        g.grid->setEvents(sinks_.back().get());
        g.grid->init(doc_, doc_->getElementById(kGridIds[i]), false);
        g.sortOrder.assign(counts[i], 0);
    }
}

// Free agents are the players without a TeamPlayer row. The inner join drops those the scout has
// not rated, while the left join keeps players who have no season at all. Columns are read by
// number below, so a change to the SELECT list means renumbering them.
void frmFAProfile::loadAvailablePlayers() {
    for (int i : {kHitters, kPitchers}) grids_[static_cast<std::size_t>(i)].rows.clear();
    // The free agents the owner's scout has evaluated, with their latest season.
    auto rs = rows(
        "SELECT Player.PlayerID, Player.FirstName, Player.LastName, Player.Age, Player.PrimaryPos, Player.PitcherClass, "
        "Player.SalaryRequest1, "
        "ScoutEvals.Contact, ScoutEvals.Power, ScoutEvals.Eye, ScoutEvals.Speed, ScoutEvals.Hands, ScoutEvals.Range, "
        "ScoutEvals.Arm, ScoutEvals.Stuff, ScoutEvals.Velocity, ScoutEvals.Control, ScoutEvals.Endurance, "
        "ScoutEvals.FuturePotential, A.B_AVG, A.B_OPS, A.B_HR, A.RBI, A.OutsPitched, A.P_ERA, A.Wins, A.Losses, "
        "A.Saves, A.PlayerID FROM (Player INNER JOIN ScoutEvals ON Player.PlayerID = ScoutEvals.PlayerID) LEFT JOIN "
        "PlayerAccum AS A ON A.PlayerID = Player.PlayerID AND A.YearNumber = (SELECT MAX(YearNumber) FROM "
        "PlayerAccum WHERE PlayerAccum.PlayerID = Player.PlayerID) WHERE ScoutEvals.ScoutID = ? AND Player.PlayerID "
        "NOT IN (SELECT PlayerID FROM TeamPlayer)",
        {records::getScoutIDByTeam(teamID_)});
    std::vector<std::int32_t> seen;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t id = whole(rs->getValue(0));
        // One line a player, should his latest season have several rows.
        if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
        seen.push_back(id);
        // Position 1 is the pitcher; this flag chooses the cell layout here and the grid further
        // down.
        const bool pitcher = whole(rs->getValue(4)) == 1;
        // Column 28 is the season's own PlayerID, null only when no season was joined. Testing it
        // tells a missing season from one whose figures are zero.
        const bool stats = !rs->getValue(28).isNull();
        Row r;
        r.playerID = id;
        // Appends the shown text and its sort key together, keeping both vectors parallel;
        // headerClick() picks a key by column number alone.
        auto cell = [&](std::string shown, Variant key) {
            r.cells.push_back(std::move(shown));
            r.keys.push_back(std::move(key));
        };
        auto rating = [&](int col) {
            const std::int32_t v = records::toRatingsScale(rs->getValue(col));
            cell(num(v), Variant(v));
        };
        // Without a season the cell is blank and its key is -1, so in ascending order those
        // players come before one with a real 0 home runs.
        auto stat = [&](int col, std::string shown) {
            if (stats) cell(std::move(shown), Variant(number(rs->getValue(col))));
            else cell("", Variant(-1.0));
        };
        // Shows first and last name but sorts by last name only.
        cell(text(rs->getValue(1)) + " " + text(rs->getValue(2)), rs->getValue(2));
        cell(num(whole(rs->getValue(3))), Variant(whole(rs->getValue(3))));
        if (pitcher) {
            const std::string role = records::getPitcherRoleAbbrev(whole(rs->getValue(5)));
            // Pitchers sort by the text of their role, whereas hitters sort by position number,
            // which puts a catcher (2) before a shortstop (6) whatever the abbreviations are.
            cell(role, Variant(role));
            const double ip = records::outsToInnings(whole(rs->getValue(23)));
            // Shows innings but sorts by the outs in column 23, which gives the same order without
            // depending on how innings are written.
            stat(23, records::formatFixed(ip, 1));
            stat(24, records::formatFixed(number(rs->getValue(24)), 2));
            stat(25, num(whole(rs->getValue(25))));
            stat(26, num(whole(rs->getValue(26))));
            stat(27, num(whole(rs->getValue(27))));
            // Columns 14 to 18 run from Stuff to FuturePotential, so one loop covers the last
            // rating as well.
            for (int c = 14; c <= 18; ++c) rating(c);
        } else {
            const std::string pos = records::getPositionAbbrev(whole(rs->getValue(4)), false, 0);
            cell(pos, Variant(whole(rs->getValue(4))));
            stat(19, rate3(number(rs->getValue(19))));
            stat(20, rate3(number(rs->getValue(20))));
            stat(21, num(whole(rs->getValue(21))));
            stat(22, num(whole(rs->getValue(22))));
            // Columns 7 to 13 are the hitting and fielding ratings. The potential is fetched
            // separately because the pitching ratings lie between.
            for (int c = 7; c <= 13; ++c) rating(c);
            rating(18);
        }
        cell(records::formatMoney(rs->getValue(6)), Variant(whole(rs->getValue(6))));
        grids_[static_cast<std::size_t>(pitcher ? kPitchers : kHitters)].rows.push_back(std::move(r));
    }
    rs->Close();
    showRows(grids_[kHitters]);
    showRows(grids_[kPitchers]);
}

// Rereads the selected goal from the database in Sequence order, so each display reflects what was
// just added or removed. The left join keeps an entry whose Player row is gone, with blank and
// zero cells.
void frmFAProfile::loadGoalPlayers() {
    Grid& g = grids_[kGoal];
    g.rows.clear();
    const std::string goal = getGoalIDByID(selectedGoalID());
    auto rs = rows("SELECT FASigningGoalPlayers.PlayerID, Years, PercentIncrease, Player.FirstName, Player.LastName, Player.Age, "
                   "Player.PrimaryPos, "
                   "SalaryRequest1, SalaryRequest2, SalaryRequest3, SalaryRequest4, SalaryRequest5, SalaryRequest6, "
                   "SalaryRequest7 FROM FASigningGoalPlayers LEFT JOIN Player ON Player.PlayerID = "
                   "FASigningGoalPlayers.PlayerID WHERE GoalID = ? ORDER BY Sequence ASC",
                   {goal});
    for (; !rs->IsEOF(); rs->MoveNext()) {
        Row r;
        r.playerID = whole(rs->getValue(0));
        const std::int32_t years = whole(rs->getValue(1));
        // Request columns start at 7, so 3 years reads column 9, SalaryRequest3. The clamp keeps 0
        // years on the first request and 8 or more on the seventh.
        const std::int32_t request = whole(rs->getValue(6 + std::clamp(years, 1, kMaxContractYears)));
        // A request of 400000 with 10 percent gives 440000. The cast matters: 30000000 times 100
        // does not fit in 32 bits. The qualified name is needed too, as plain whole() would find
        // the Variant helper above.
        const std::int32_t salary = corvane::whole(request + static_cast<double>(request) * whole(rs->getValue(2)) / 100.0);
        const std::int32_t pos = whole(rs->getValue(6));
        const std::vector<std::pair<std::string, Variant>> cells = {
            {text(rs->getValue(3)) + " " + text(rs->getValue(4)), rs->getValue(4)},
            {num(whole(rs->getValue(5))), Variant(whole(rs->getValue(5)))},
            {records::getPositionAbbrev(pos, false, 0), Variant(pos)},
            {num(years), Variant(years)},
            {records::formatMoney(Variant(salary)), Variant(salary)},
        };
        for (const auto& [shown, key] : cells) {
            r.cells.push_back(shown);
            r.keys.push_back(key);
        }
        g.rows.push_back(std::move(r));
    }
    rs->Close();
    // The rows are back in stored order, so old sort directions no longer hold; the next click on
    // a header starts ascending.
    std::fill(g.sortOrder.begin(), g.sortOrder.end(), 0);
    showRows(g);
}

// Rebuilds the grid from g.rows, which stays the master copy that sorting rearranges. The
// selection is dropped first, even when there is no grid, because the row it stood for is removed.
void frmFAProfile::showRows(Grid& g) {
    g.selected = 0;
    if (!g.grid) return;
    g.grid->deleteAllRows();
    g.grid->resetRows();
    for (const Row& r : g.rows) {
        std::vector<Variant> cells;
        for (const auto& c : r.cells) {
            cells.emplace_back(c);
            // Each shown text is followed by an empty entry, so the five columns of a goal row
            // become ten entries.
            cells.emplace_back(std::string());
        }
        // Sink::RowSelect() and the double-click handler read this attribute to learn which player
        // a row stands for.
        std::string attributes = "PlayerID=" + num(r.playerID);
        g.grid->addRow("", r.playerID, attributes, cells);
    }
    g.grid->refreshDisplay();
}

// Gives the players in their present order, so after a header click it follows the sorting.
std::vector<std::int32_t> frmFAProfile::rowsOf(int grid) const {
    std::vector<std::int32_t> ids;
    for (const Row& r : grids_[static_cast<std::size_t>(grid)].rows) ids.push_back(r.playerID);
    return ids;
}

std::int32_t frmFAProfile::selectedGoalID() const { return selectedValue("cboGoals"); }

// Fades, disables and hides the later steps together when there is no goal to work on.
void frmFAProfile::enableGoalControls(bool on) {
    for (const char* id : {"optShow_0", "optShow_1", "optShow_2", "ovsDeleteGoal", "cboGoals", "cmdAdd"}) enable(id, on);
    for (const char* id : {"lblStep2Header", "lblStep2Verbiage", "lblStep3Header", "lblStep3Verbiage"})
        if (auto e = el(id)) e->style().set("opacity", on ? "" : "0.45");
    for (const char* id : {"optShow_0", "optShow_1", "optShow_2", "lblDblClickMsg", "cmdAdd", "cmdRemove",
                           "optShowLabels", "gridArea"})
        showElement(id, on);
    // Has to come last: the first loop has just enabled cmdAdd, and showGrid() disables it again
    // until a player is chosen. It also loads the goal's players.
    if (on) showGrid(kGoal);
}

// An index outside the list is ignored. The list is set before the controls are enabled, because
// enabling them loads players for whichever goal the list then shows.
void frmFAProfile::selectGoalAt(int index) {
    auto list = el("cboGoals");
    if (!list || index < 0 || index >= static_cast<int>(list->options().length())) return;
    list->setSelectedIndex(index);
    enableGoalControls(true);
    enable("ovsDeleteGoal", true);
    if (auto opt = pageElement(doc_, "optShow_2")) opt->setChecked(true);
}

// Clears the stored player as well as the grid's highlight; clearing the highlight alone would
// leave a player that addPlayer() could still use.
void frmFAProfile::clearSelections() {
    for (auto& g : grids_) {
        g.selected = 0;
        if (g.grid) g.grid->clearSelection();
    }
}

// Forgets the selections of all three grids, so a player picked in one cannot be added or removed
// from another. Only the goal's grid is read again; the two lists of free agents keep their rows
// and sorting.
void frmFAProfile::showGrid(int grid) {
    clearSelections();
    enable("cmdAdd", false);
    enable("cmdRemove", false);
    for (int i = 0; i < 3; ++i) showElement((std::string(kGridIds[i]) + "Box").c_str(), i == grid);
    shown_ = grid;
    if (auto opt = el(("optShow_" + num(grid)).c_str())) opt->setChecked(true);
    if (grid == kGoal) loadGoalPlayers();
}

// Remembers the player for the button pressed next. Adding needs both a player and a selected
// goal, while the goal's own grid never offers it.
void frmFAProfile::clickRow(int grid, std::int32_t playerID) {
    grids_[static_cast<std::size_t>(grid)].selected = playerID;
    if (grid == kGoal) {
        enable("cmdAdd", false);
        enable("cmdRemove", true);
    } else {
        enable("cmdAdd", playerID != 0 && selectedGoalID() != 0);
        enable("cmdRemove", false);
    }
}

// Sorts our rows instead of leaving it to the grid, whose columns are all declared String and
// would not use the keys. The flag is set before the checks, so it holds even for a click that
// sorts nothing.
void frmFAProfile::headerClick(Grid& g, const dom::NodePtr& header, bool& custom) {
    custom = true;
    // A missing header gives 0, which the range check rejects before header is used. Column
    // numbers start at 1.
    const std::int32_t c = header ? header->attributeLong("ColIndex") : 0;
    if (c < 1 || c > static_cast<std::int32_t>(g.sortOrder.size())) return;
    const auto col = static_cast<std::size_t>(c - 1);
    // 1 is ascending and 2 descending: a column goes 0, 1, 2, 1 on repeated clicks, and sorting by
    // another column sets it back to 0.
    const std::int32_t order = g.sortOrder[col] == 1 ? 2 : 1;
    std::fill(g.sortOrder.begin(), g.sortOrder.end(), 0);
    g.sortOrder[col] = order;
    header->setAttribute("SortDir", order == 1 ? "ASC" : "DESC");
    // Stable, so equal keys keep their earlier order: sorting by name and then by position leaves
    // names in order within each position. Descending uses its own strict comparison, since merely
    // negating the ascending one would call equal rows "before" each other, which the sort does
    // not allow.
    std::stable_sort(g.rows.begin(), g.rows.end(), [&](const Row& a, const Row& b) {
        const int cmp = compareKeys(a.keys[col], b.keys[col]);
        return order == 1 ? cmp < 0 : cmp > 0;
    });
    showRows(g);
}

// An unset function counts as cancelled, like an empty answer.
void frmFAProfile::newGoal() {
    const auto name = askGoalName ? askGoalName() : std::nullopt;
    if (name) addGoal(*name);
}

// The goal is stored first because its new ID becomes the option's value. The option goes to the
// end of the list, so the last index selects it.
void frmFAProfile::addGoal(const std::string& description) {
    const std::int32_t id = freeagency::addSigningGoal(teamID_, description);
    addOption("cboGoals", description, id);
    if (auto list = pageElement(doc_, "cboGoals")) selectGoalAt(static_cast<int>(list->options().length()) - 1);
}

// Returns an empty string when the ID has no goal.
std::string frmFAProfile::getGoalIDByID(std::int32_t id) const {
    auto rs = rows("SELECT GoalID FROM FASigningGoals WHERE ID = ?", {id});
    return rs->IsEOF() ? std::string() : text(rs->getValue(0));
}

// Does nothing without a selected option. After the deletion the first remaining goal is selected,
// or the later steps are switched off when none is left.
void frmFAProfile::deleteGoal() {
    auto list = el("cboGoals");
    if (!list || list->selectedIndex() < 0) return;
    const auto option = list->options().item(static_cast<std::size_t>(list->selectedIndex()));
    if (!option) return;
    // The message shows markup: the typed name goes in as text.
    if (!yes("Are you sure you want to delete goal '" + records::escapeHtml(option->innerText()) + "'")) return;
    deleteCurrentGoal();
    if (list->options().length() == 0) {
        enableGoalControls(false);
    } else {
        selectGoalAt(0);
    }
}

// Relies on deleteGoal() having checked the list and its selection. Both keys are read before the
// option is removed, since removing it changes what selectedGoalID() returns.
void frmFAProfile::deleteCurrentGoal() {
    auto list = el("cboGoals");
    const std::int32_t id = selectedGoalID();
    const std::string goal = getGoalIDByID(id);
    if (auto option = list->options().item(static_cast<std::size_t>(list->selectedIndex()))) option->remove();
    freeagency::deleteSigningGoal(id, goal);
}

// Looks at this club's goals only, so a player in another club's goal remains available. The
// condition on PlayerID drops goals that have no players.
bool frmFAProfile::isPlayerInAnyGoal(std::int32_t playerID) const {
    return !rows("SELECT FASigningGoals.ID FROM FASigningGoals LEFT JOIN FASigningGoalPlayers ON FASigningGoals.GoalID = "
                 "FASigningGoalPlayers.GoalID WHERE TeamID = ? AND PlayerID = ?",
                 {teamID_, playerID})
                ->IsEOF();
}

// While the goal's grid is shown no player counts as selected, because its rows are already in the
// goal. The terms are asked only after the checks, so a refused player never opens the offer
// sheet.
void frmFAProfile::addPlayer() {
    const std::int32_t player = shown_ == kGoal ? 0 : grids_[static_cast<std::size_t>(shown_)].selected;
    if (player == 0) {
        inform("Please select a player.");
        return;
    }
    dirty_ = true;
    if (isPlayerInAnyGoal(player)) {
        inform("This player is already assigned to a goal.  Players may only be in 1 signing goal.");
        return;
    }
    const std::string goal = getGoalIDByID(selectedGoalID());
    if (!rows("SELECT PlayerID FROM FASigningGoalPlayers WHERE GoalID = ? AND PlayerID = ?", {goal, player})->IsEOF()) {
        inform("This player has already been assigned to the current goal.");
    } else if (const auto terms = askTerms ? askTerms(teamID_, player) : std::nullopt; terms && terms->first != 0) {
        freeagency::addGoalPlayer(goal, player, terms->first, terms->second);
    }
    // Reached whether or not an offer was made, so adding again takes a fresh click on a row.
    clearSelections();
    enable("cmdAdd", false);
}

// Acts only on a row of the goal's grid while that grid is shown. The rows are read again after
// the removal, so they show the database's state.
void frmFAProfile::removePlayer() {
    const std::int32_t player = grids_[kGoal].selected;
    if (shown_ != kGoal || player == 0) return;
    if (!yes("Are you sure you want to remove this player from the current goal?")) return;
    freeagency::removeGoalPlayer(getGoalIDByID(selectedGoalID()), player);
    loadGoalPlayers();
    clearSelections();
    enable("cmdRemove", false);
}

// The inner join yields a row per goal and player, so goals without players add nothing to the
// count.
bool frmFAProfile::hasGoalWithPlayers() const {
    return whole(rows("SELECT COUNT(*) FROM FASigningGoals INNER JOIN FASigningGoalPlayers ON FASigningGoals.GoalID = "
                      "FASigningGoalPlayers.GoalID WHERE TeamID = ?",
                      {teamID_})
                     ->getValue(0)) > 0;
}

void frmFAProfile::removeEmptyGoals() {
    freeagency::removeEmptySigningGoals(teamID_);
}

// The check comes before the clean-up, so a refused submission leaves empty goals in place. They
// are deleted before the file is made, and a failed send does not bring them back. dirty_ is
// cleared only after a successful send.
bool frmFAProfile::submitGoals() {
    if (!hasGoalWithPlayers()) {
        inform("Please create at least one goal with at least one player assigned to it.");
        return false;
    }
    removeEmptyGoals();
    if (!(submitFile && submitFile(teamID_))) return false;
    dirty_ = false;
    close();
    return true;
}

void frmFAProfile::closeWithQuestion() {
    if (dirty_ && yes("Would you like to submit your free agent goals to the commissioner at this time?"))
        submitGoals();
    close();
}

void frmFAProfile::openCard(std::int32_t playerID) {
    if (playerID > 0) handlePlayerLinkClick(nullptr, false, false, playerID);
}

// Input is ignored while the program is busy or when the event has no source element.
void frmFAProfile::onEvent(dom::Event& e) {
    if (!e.srcElement || core::uiState().uiBusy) return;
    if (e.type == "dblclick") {
        // The double-click lands on a cell or something inside it, so this climbs to the table row
        // that carries the player; outside a player's row it reaches the top and does nothing.
        for (auto node = e.srcElement; node; node = node->parentElement()) {
            if (node->is("tr") && node->attributeLong("PlayerID") > 0) {
                openCard(node->attributeLong("PlayerID"));
                return;
            }
        }
        return;
    }
    const std::string id = e.srcElement->id();
    if (e.type == "change" && id == "cboGoals") {
        selectGoalAt(el("cboGoals")->selectedIndex());
        return;
    }
    if (e.type != "click") return;
    if (id == "ovsNewGoal") newGoal();
    else if (id == "ovsDeleteGoal") deleteGoal();
    else if (id == "optShow_0") showGrid(kHitters);
    else if (id == "optShow_1") showGrid(kPitchers);
    else if (id == "optShow_2") showGrid(kGoal);
    else if (id == "cmdAdd") addPlayer();
    else if (id == "cmdRemove") removePlayer();
    else if (id == "cmdViewRoster") showDraftRosterView(teamID_);
    else if (id == "cmdDone") submitGoals();
    else if (id == "cmdCancel") closeWithQuestion();
    else if (id == "CloseBox") close();
}

void showFreeAgentGoals() {
    // The window's own opening marks the program busy while it fills.
    frmFAProfile dialog;
    dialog.show();
}

}  // namespace corvane::ui
