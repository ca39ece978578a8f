/*
 * Searches the historical database for player-seasons and imports the chosen ones into the
 * association. The filters feed cmdFind_Click, which runs one pass over the batters and one over
 * the pitchers to fill rows_; drawGrid shows them, and clicks on the grid come back through
 * onEvent as 1-based row and column numbers. selected_ holds such row numbers, so whatever
 * reorders or replaces rows_ must clear it. An import goes row by row through importRows or, when
 * a year is the only filter, through importWholeSeason. Both disable the commands first, because
 * progress texts run the message loop in between.
 */
#include "ui/import/import_real_player.h"

#include <algorithm>
#include <cstdio>

#include "core/assoc_data.h"
#include "core/association.h"
#include "core/app_context.h"
#include "core/locale_number.h"
#include "core/login_state.h"
#include "ui/framework/message_service.h"
#include "core/paths.h"
#include "core/app_loop.h"
#include "core/world_info.h"
#include "frontoffice/roster_assigner.h"
#include "historical/conversion/lahman_replay.h"
#include "historical/import/real_players.h"
#include "league/pool_services.h"
#include "platform/dao/dao.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/lookups.h"
#include "records/player_faces.h"
#include "records/view_targets.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/page_answers.h"
#include "ui/framework/player_menu.h"
#include "ui/framework/html_helpers.h"

namespace corvane::historical {
namespace {

using corvane::Variant;

// The association state in which target teams are listed and a team can be renamed after a
// historical club.
constexpr std::int32_t kStateNewAssociation = 1;

// One grid column; kind picks the comparison headerClick sorts with.
struct Column {
    const char* header;
    int width;
    int kind;  // 0 numeric, 1 text, 2 text ignoring case
};
// Entry 0 is a blank, so that indexes equal the column numbers in the GridHeader attributes and in
// Row::cells. The order must match the col constants. The last column is one pixel wide and
// carries the id that importRows needs.
constexpr Column kColumns[kRealPlayerColumns + 1] = {
    {"", 0, 0},      {"Name", 120, 2}, {"Age", 40, 0}, {"Year", 40, 0}, {"G", 40, 0},  {"Pos", 45, 1}, {"AVG", 40, 0},
    {"HR", 40, 0},   {"IP", 50, 0},    {"ERA", 40, 0}, {"W", 40, 0},    {"L", 40, 0},  {"SV", 40, 0},  {"LAHMANID", 1, 0}};

corvane::core::CWorldInfo& world() { return core::worldInfo(); }
void inform(const std::string& text) { ui::common().inform(text, false); }
std::string num(std::int64_t n) { return std::to_string(n); }

// A LIKE pattern of the text's beginning, its own wildcards taken literally.
std::string likePrefix(const std::string& text) {
    // "O_B" becomes "O\_B%", which matches names starting with exactly O_B. The backslash works
    // only because runPass adds an ESCAPE clause to each LIKE.
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '%' || c == '_') out += '\\';
        out += c;
    }
    return out + "%";
}

std::string lower(std::string s) {
    // The cast matters: tolower is undefined for negative values, which a plain char can hold for
    // accented letters.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

frmImportRealPlayer::frmImportRealPlayer() = default;

std::string frmImportRealPlayer::DocName() { return core::programPath("\\html\\importreal.html"); }

std::string frmImportRealPlayer::text(const char* id) const {
    auto node = el(id);
    return node ? node->value() : std::string();
}

// Rows count from 1, as in the grid; a number outside the list throws from at().
const std::string& frmImportRealPlayer::cell(std::int32_t row, int column) const {
    return rows_.at(static_cast<std::size_t>(row - 1)).cells[column];
}

void frmImportRealPlayer::load() {
    // While this is set, rerunSearch does nothing, so filling the lists cannot start a search.
    isLoading_ = true;
    hist_ = openHomeHistoricalDatabase(corvane::ui::pageAnswers());
    // Without the historical database there is nothing to search, so the window explains and
    // closes before any list is filled.
    if (!hist_) {
        inform("The historical database is not there: start the program once with --databank and the folder of the "
               "public baseball databank to make it.");
        isLoading_ = false;
        close();
        return;
    }
    if (world().getLong(core::winState) == kStateNewAssociation) fillTargetTeams();
    fillHistoricalTeams();
    fillYears();
    fillPlayerTypes();
    hideAssignControls();
    showElement("picWait", false);
    enable("cmdImport", false);
    enable("cmdImportAll", false);
    drawGrid();
    isLoading_ = false;
}

// A club-season is identified by year and team id together, which one option value cannot hold.
// The value is therefore the 1-based place in historicalTeams_, with 0 for all teams; runPass
// turns value 3 back into element 2.
void frmImportRealPlayer::fillHistoricalTeams() {
    auto rs = hist_->OpenRecordset("SELECT YearID, TeamID, [Name] As TeamName FROM Teams ORDER BY YearID DESC, [Name] ASC",
                                   dao::dbOpenSnapshot, dao::dbReadOnly);
    addOption("cboTeam", "(All Teams)", 0);
    std::string html;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        // Added before the option is written, so that size() is already this entry's number.
        historicalTeams_.emplace_back(rs->getValue(0).toLong(), rs->getValue(1).toText());
        html += "<option value=\"" + num(static_cast<std::int64_t>(historicalTeams_.size())) + "\">" +
                records::escapeHtml(num(rs->getValue(0).toLong()) + " " + rs->getValue(2).toText()) + "</option>";
    }
    // One insertion: thousands of club-seasons.
    if (auto list = ui::pageElement(doc_, "cboTeam")) list->insertAdjacentHTML("beforeend", html);
    selectValue("cboTeam", 0);
}

void frmImportRealPlayer::fillYears() {
    auto rs = hist_->OpenRecordset("SELECT MIN(YearID), MAX(YearID) FROM tbCorvaneBatters", dao::dbOpenSnapshot,
                                   dao::dbReadOnly);
    addOption("cboYear", "(All Years)", 0);
    if (!rs->IsEOF()) {
        // An empty table gives null for both ends, which read as 0, and the loop does not start.
        for (std::int32_t y = rs->getValue(0).toLongOrZero(); y > 0 && y <= rs->getValue(1).toLongOrZero(); ++y) {
            addOption("cboYear", num(y), y);
        }
    }
    selectValue("cboYear", 0);
}

// cmdFind_Click tests these values: 1 leaves out the pitchers' pass and 2 the hitters'.
void frmImportRealPlayer::fillPlayerTypes() {
    addOption("cboPos1", "(All)", 0);
    addOption("cboPos1", "Hitters", 1);
    addOption("cboPos1", "Pitchers", 2);
    selectValue("cboPos1", 0);
}

void frmImportRealPlayer::fillTargetTeams() {
    // The list is filled again after a rename, so the old entries have to go first.
    if (auto list = ui::pageElement(doc_, "cboCorvaneTeam")) list->setInnerHTML("");
    addOption("cboCorvaneTeam", "( Free Agent Pool )", 0);
    auto rs = core::openAssocRecordset("SELECT TeamID, TeamName FROM Team ORDER BY TeamName ASC", dao::dbOpenSnapshot,
                                             dao::dbReadOnly);
    for (; !rs->IsEOF(); rs->MoveNext()) addOption("cboCorvaneTeam", rs->getValue(1).toText(), rs->getValue(0).toLong());
    selectValue("cboCorvaneTeam", 0);
}

void frmImportRealPlayer::updateRenameOption() {
    if (world().getLong(core::winState) != kStateNewAssociation) return;
    auto team = el("cboTeam");
    // Renaming needs both sides: an association team to rename and a historical club to take the
    // name from. Index 0 of the club list is "(All Teams)" and offers none.
    if (selectedValue("cboCorvaneTeam") > 0 && team && team->selectedIndex() > 0) {
        setText("lblRename", "Rename this team to " + team->options().item(team->selectedIndex())->innerText());
        showElement("lblRenameBox", true);
    } else {
        showElement("lblRenameBox", false);
    }
}

void frmImportRealPlayer::hideAssignControls() {
    // The choice goes back to the free agent pool before the list is hidden, so a team picked
    // earlier does not silently receive the next import.
    selectValue("cboCorvaneTeam", 0);
    for (const char* id : {"cboCorvaneTeam", "lblAssignTo", "lblRenameBox"}) showElement(id, false);
}

// The player type does not count as a filter, since alone it would list a whole table.
bool frmImportRealPlayer::checkFilters(bool showMessage) {
    if (!text("txtFirst").empty() || !text("txtLast").empty() || selectedValue("cboTeam") > 0 ||
        selectedValue("cboYear") > 0) {
        return true;
    }
    if (showMessage) inform("Please select at least one of the following filters: Year, Team, Player Name.");
    return false;
}

void frmImportRealPlayer::rerunSearch() {
    // The silent check keeps a changed list from raising the message about missing filters; that
    // is left to a search the user asks for.
    if (!isLoading_ && checkFilters(false)) cmdFind_Click();
}

void frmImportRealPlayer::cboYear_Click() {
    // Year and club exclude each other, as a club-season already has its year. Choosing one resets
    // the other, here and in cboTeam_Click.
    if (selectedValue("cboYear") > 0) {
        selectValue("cboTeam", 0);
        hideAssignControls();
    }
    rerunSearch();
}

void frmImportRealPlayer::cboTeam_Click() {
    if (selectedValue("cboTeam") == 0) {
        hideAssignControls();
        return;
    }
    // A club is searched as a whole, so names, year and player type are reset before the search
    // reads them.
    if (auto box = ui::pageElement(doc_, "txtLast")) box->setValue("");
    if (auto box = ui::pageElement(doc_, "txtFirst")) box->setValue("");
    lastNameEdited_ = firstNameEdited_ = false;
    rows_.clear();
    selectValue("cboYear", 0);
    selectValue("cboPos1", 0);
    rerunSearch();
    showElement("cboCorvaneTeam", true);
    showElement("lblAssignTo", true);
    updateRenameOption();
}

void frmImportRealPlayer::cboCorvaneTeam_Click() {
    if (selectedValue("cboCorvaneTeam") <= 0) showElement("lblRenameBox", false);
    else updateRenameOption();
}

// Runs the filters over one of the two tables and appends what it finds to rows_. keys is shared
// by both passes, so a player-season listed by the first is not listed again by the second.
void frmImportRealPlayer::runPass(bool pitchers, std::set<std::string>& keys) {
    const std::string table = pitchers ? "tbCorvanePitchers" : "tbCorvaneBatters";
    // The Master columns come first because they are read by position below: 0 is the id, 1 the
    // last name, 2 the first name. The condition 1 = 1 lets each filter start with AND.
    std::string sql = "SELECT Master.PlayerID, Master.nameLast, Master.nameFirst, Master.BirthYear AS BornIn, " +
                      table + ".* FROM " + table +
                      " LEFT JOIN Master ON " + table + ".PlayerID = Master.PlayerID WHERE 1 = 1";
    // Values are bound in the order of the question marks, so each filter must add its text and
    // its value together.
    std::vector<Variant> params;
    if (const std::int32_t year = selectedValue("cboYear"); year > 0) {
        sql += " AND " + table + ".YearID = ?";
        params.emplace_back(year);
    }
    // The typed text is a bound value: quotes and apostrophes match as typed.
    if (const std::string last = text("txtLast"); !last.empty()) {
        sql += " AND Master.nameLast LIKE ? ESCAPE '\\'";
        params.emplace_back(likePrefix(last));
    }
    if (const std::string first = text("txtFirst"); !first.empty()) {
        sql += " AND Master.nameFirst LIKE ? ESCAPE '\\'";
        params.emplace_back(likePrefix(first));
    }
    if (const std::int32_t team = selectedValue("cboTeam"); team > 0) {
        const auto& pair = historicalTeams_.at(static_cast<std::size_t>(team - 1));
        sql += " AND " + table + ".TeamID = ? AND " + table + ".YearID = ?";
        // The query names the team before the year while the pair holds the year first, hence
        // second before first.
        params.emplace_back(pair.second);
        params.emplace_back(pair.first);
    }
    // Within a last name the seasons with the most outs or at-bats come first. Where a player has
    // several rows for one year, the key test below keeps the first and so the largest.
    sql += " ORDER BY Master.nameLast ASC, " + std::string(pitchers ? "srcIPOuts" : "srcAB") + " DESC, " + table +
           ".YearID DESC";
    auto rs = hist_->OpenRecordset(sql, dao::dbOpenSnapshot, dao::dbReadOnly, params);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::string id = rs->get("PlayerID").toText();
        // A derived row without its Master row has no name to list.
        if (id.empty() || rs->getValue(0).isNull()) continue;
        const std::int32_t year = rs->get("YearID").toLong();
        const std::string key = id + "_" + num(year);
        if (keys.count(key)) continue;
        std::string positions;
        auto fielding = hist_->OpenRecordset("SELECT Pos FROM Fielding WHERE PlayerID = ? AND YearID = ? ORDER BY G DESC",
                                             dao::dbOpenSnapshot, dao::dbReadOnly, {Variant(id), Variant(year)});
        int appended = 0;
        // Hitters show up to two different positions, most games first, and pitchers one. Rows OF,
        // OF, 1B give "OF,1B," and the last comma is cut afterwards.
        for (; !fielding->IsEOF() && appended < (pitchers ? 1 : 2); fielding->MoveNext()) {
            const std::string pos = fielding->getValue(0).toText();
            if (positions.find(pos) == std::string::npos) {
                positions += pos + ",";
                ++appended;
            }
        }
        if (!positions.empty()) positions.pop_back();
        // A player who fielded most as a pitcher is listed by the pitchers' pass.
        if (!pitchers && positions.rfind("P", 0) == 0) continue;
        // The key is entered only now, so a man passed over just above stays free for the
        // pitchers' pass.
        keys.insert(key);
        Row row;
        row.cells[colName] = rs->getValue(1).toText() + ", " + rs->getValue(2).toText();
        // An unknown birth year reads as 0 and gives age 0 rather than the year itself. Born in
        // 1895, a man is 25 in the 1920 season.
        const auto born = static_cast<std::int32_t>(core::leadingNumber(rs->get("BornIn").toText()));
        row.cells[colAge] = num(born != 0 ? year - born : 0);
        row.cells[colYear] = num(year);
        row.cells[colG] = num(rs->get("srcG").toLongOrZero());
        row.cells[colPos] = positions;
        // Both kinds share one grid, so the figures start as "-" and each pass fills in its own;
        // headerClick sorts the dash below every number.
        for (int c = colAVG; c <= colSV; ++c) row.cells[c] = "-";
        if (pitchers) {
            // Innings are kept as outs, and the digit after the point counts single outs: 200 outs
            // give 66.2, while 201 divide evenly and show as 67.
            const std::int32_t outs = rs->get("srcIPOuts").toLongOrZero();
            char ip[32];
            std::snprintf(ip, sizeof ip, "%d.%d", outs / 3, outs % 3);
            row.cells[colIP] = outs % 3 ? ip : num(outs / 3);
            row.cells[colERA] = records::formatERA(rs->get("srcER").toLongOrZero(), outs);
            row.cells[colW] = num(rs->get("srcW").toLongOrZero());
            row.cells[colL] = num(rs->get("srcL").toLongOrZero());
            row.cells[colSV] = num(rs->get("srcSV").toLongOrZero());
        } else {
            const double ab = rs->get("srcAB").toDouble(), h = rs->get("srcH").toDouble();
            // The test on at-bats avoids a division by zero; no hits also gives 0.
            row.cells[colAVG] = records::formatFixed(ab > 0 && h > 0 ? h / ab : 0, 3, false);
            row.cells[colHR] = num(rs->get("srcHR").toLongOrZero());
        }
        row.cells[colLahmanID] = id;
        rows_.push_back(std::move(row));
    }
}

void frmImportRealPlayer::cmdFind_Click() {
    std::set<std::string> keys;
    if (auto pic = ui::pageElement(doc_, "picPhoto")) pic->setAttribute("src", "images/nophoto.svg");
    // The old selection is dropped before the filters are checked, so even a refused search leaves
    // nothing selected to import.
    enable("cmdImport", false);
    selected_.clear();
    selectedPlayerID_.clear();
    selectedYear_ = 0;
    if (!checkFilters(true)) return;
    const std::int32_t kind = selectedValue("cboPos1");
    showWaitPicture("Loading players, please wait...");
    rows_.clear();
    // New rows come in the order of the queries, so no header may keep its sort mark.
    std::fill(std::begin(order_), std::end(order_), SortOrder::None);
    drawGrid();
    // Lets the emptied grid and the wait picture appear before the queries hold up the thread.
    core::pumpMessages();
    if (kind != 2) runPass(false, keys);
    if (kind != 1) runPass(true, keys);
    // Importing the whole list needs a year or a club; after a search by name alone, rows have to
    // be picked.
    enable("cmdImportAll", (selectedValue("cboYear") > 0 || selectedValue("cboTeam") > 0) && !rows_.empty());
    enable("cmdImport", false);
    drawGrid();
    hideWaitPicture();
}

// Writes the whole table anew from rows_, order_ and selected_, so it has to be called after a
// change to any of them.
void frmImportRealPlayer::drawGrid() {
    auto grid = el("grdPlayers");
    if (!grid) return;
    std::string html = "<table class=\"ri-grid\"><thead><tr>";
    for (int c = 1; c <= kRealPlayerColumns; ++c) {
        const char* mark = order_[c] == SortOrder::Ascending ? " ri-up" : order_[c] == SortOrder::Descending ? " ri-down" : "";
        html += "<th GridHeader=\"" + num(c) + "\" class=\"ri-h" + mark + "\" style=\"width:" + num(kColumns[c].width) +
                "px\">" + kColumns[c].header + "</th>";
    }
    html += "</tr></thead><tbody>";
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const bool on = selected_.count(static_cast<std::int32_t>(r + 1)) > 0;
        html += "<tr GridRow=\"" + num(static_cast<std::int64_t>(r + 1)) + "\"" + (on ? " class=\"ri-sel\"" : "") + ">";
        for (int c = 1; c <= kRealPlayerColumns; ++c) {
            // The cell repeats the row number because a click reports the innermost element, which
            // is the cell and not its row.
            html += std::string("<td GridRow=\"") + num(static_cast<std::int64_t>(r + 1)) + "\">" +
                    records::escapeHtml(rows_[r].cells[c]) + "</td>";
        }
        html += "</tr>";
    }
    grid->setInnerHTML(html + "</tbody></table>");
}

void frmImportRealPlayer::selectRow(std::int32_t row, bool ctrl) {
    if (row < 1 || row > rowCount()) return;
    if (!ctrl) selected_.clear();
    // With Ctrl a click toggles the row and leaves the others; without it the set was emptied
    // above, so the row becomes the only one.
    if (ctrl && selected_.count(row)) selected_.erase(row);
    else selected_.insert(row);
    drawGrid();
    // The name and photo follow the row last clicked, even when Ctrl has just taken it out of the
    // selection.
    selectedPlayerID_ = cell(row, colLahmanID);
    selectedYear_ = static_cast<std::int32_t>(core::leadingNumber(cell(row, colYear)));
    setText("lblPlayerName", cell(row, colName));
    // The photo cache's photo of the name for the season, else a face drawn
    // for the man: no photo of a real person ships.
    if (auto pic = ui::pageElement(doc_, "picPhoto")) {
        std::string photo;
        const std::string name = cell(row, colName);  // "Last, First"
        const auto comma = name.find(", ");
        // The service may be unset, and a name without a comma cannot be split; photo then stays
        // empty. "Doe, John" is passed as John and Doe.
        if (const auto& face = league::poolServices().facePicture; face && comma != std::string::npos)
            photo = face(name.substr(comma + 2), name.substr(0, comma), selectedYear_, false, true);
        const auto age = static_cast<std::int32_t>(core::leadingNumber(cell(row, colAge)));
        pic->setAttribute("src", records::previewPictureSource(photo, selectedPlayerID_, age));
    }
    // Taking out the last selected row with Ctrl turns the button off again.
    enable("cmdImport", !selected_.empty());
    showElement("cboCorvaneTeam", true);
    showElement("lblAssignTo", true);
    updateRenameOption();
}

void frmImportRealPlayer::headerClick(int column) {
    if (column < 1 || column > kRealPlayerColumns) return;
    // A first click sorts upward and the next on the same header downward. The other marks are
    // cleared, so a column left and clicked again starts upward.
    const SortOrder next = order_[column] == SortOrder::Ascending ? SortOrder::Descending : SortOrder::Ascending;
    std::fill(std::begin(order_), std::end(order_), SortOrder::None);
    order_[column] = next;
    const int kind = kColumns[column].kind;
    // Stable sorting keeps equal rows in their earlier order: sorting by name and then by year
    // leaves the names in order within each year.
    std::stable_sort(rows_.begin(), rows_.end(), [&](const Row& a, const Row& b) {
        const std::string &x = a.cells[column], &y = b.cells[column];
        bool less;
        if (kind == 0) {
            // "-" sorts below every number.
            const double u = x == "-" ? -1e18 : core::leadingNumber(x), v = y == "-" ? -1e18 : core::leadingNumber(y);
            // Equal values must answer false in both directions. Without this, the reversed
            // comparison would put each of two equal rows before the other, which std::stable_sort
            // does not allow.
            if (u == v) return false;
            less = u < v;
        } else if (kind == 2) {
            const std::string u = lower(x), v = lower(y);
            if (u == v) return false;
            less = u < v;
        } else {
            if (x == y) return false;
            less = x < y;
        }
        return next == SortOrder::Ascending ? less : !less;
    });
    // The set holds row numbers, which point to other players after sorting.
    selected_.clear();
    enable("cmdImport", false);
    drawGrid();
}

void frmImportRealPlayer::showWaitPicture(const std::string& waitText) {
    setText("lblWait", waitText);
    showElement("picWait", true);
    // An import keeps the thread to itself, so the text shows only if the message loop gets a turn
    // here.
    core::pumpMessages();
}

void frmImportRealPlayer::setWaitText(const std::string& waitText) {
    setText("lblWait", waitText);
    core::pumpMessages();
}

void frmImportRealPlayer::hideWaitPicture() { showElement("picWait", false); }

// importAllPlayersOfSeason gets this window as its progress receiver, which brings its messages to
// the wait text.
void frmImportRealPlayer::statusMessage(std::string& message) { setWaitText(message); }

void frmImportRealPlayer::Clear() { setWaitText(""); }

// The wait texts run the message loop during an import, and a click let in there could start a
// second one or close the window. The callers enable closing and searching again when they are
// done.
void frmImportRealPlayer::disableCommands() {
    for (const char* id : {"cmdClose", "cmdImport", "cmdImportAll", "fSearch"}) enable(id, false);
}

void frmImportRealPlayer::resetSearch() {
    setText("lblPlayerName", "");
    if (auto box = ui::pageElement(doc_, "txtLast")) box->setValue("");
    if (auto box = ui::pageElement(doc_, "txtFirst")) box->setValue("");
    selectValue("cboTeam", 0);
    selectValue("cboYear", 0);
    selectValue("cboPos1", 0);
    if (auto box = ui::pageElement(doc_, "chkRename")) box->setChecked(false);
    showElement("lblRenameBox", false);
    enable("cmdImport", false);
    enable("cmdImportAll", false);
    rows_.clear();
    selected_.clear();
    drawGrid();
    if (auto pic = ui::pageElement(doc_, "picPhoto")) pic->setAttribute("src", "images/nophoto.svg");
}

// Decides in cmdImportAll_Click whether the season is imported as a whole instead of by listed
// rows; a name, club or player type rules that out.
bool frmImportRealPlayer::onlyYearChosen() {
    return text("txtLast").empty() && text("txtFirst").empty() && selectedValue("cboPos1") == 0 &&
           selectedValue("cboTeam") == 0 && selectedValue("cboYear") > 0;
}

void frmImportRealPlayer::renameTeam(std::int32_t teamID) {
    auto team = el("cboTeam");
    // Entry 0 is "(All Teams)", which is no name for a team.
    if (!team || team->selectedIndex() <= 0) return;
    historical::renameTeam(teamID, team->options().item(team->selectedIndex())->innerText());
    // Shows the new name in the list. This also sets the choice back to the pool, which is why
    // importRows works from the target it was given.
    fillTargetTeams();
}

// Imports the selected or all rows, then signs the players to target if it is above 0. Later steps
// depend on the order: signing needs the new ids, and renaming needs the club still chosen, so
// resetSearch comes near the end.
void frmImportRealPlayer::importRows(bool importAll, std::int32_t target) {
    disableCommands();
    std::vector<std::int32_t> chosen;
    for (std::int32_t r = 1; r <= rowCount(); ++r) {
        if (importAll || selected_.count(r)) chosen.push_back(r);
    }
    // With two or more rows, importOnePlayer is told so and finishImport runs once for the whole
    // group after the loop; a single player goes without that step.
    const bool batch = chosen.size() >= 2;
    importedIDs_.clear();
    std::int32_t imports = 0, exceptions = 0, lastID = 0;
    std::size_t done = 0;
    for (std::int32_t r : chosen) {
        ++done;
        const std::string& who = cell(r, colName);
        // Adding 0.5 before the cut rounds to the nearest percent: the third of 7 gives 42.86,
        // then 43.36, and shows 43.
        showWaitPicture(batch ? "Importing " + who + ". (" + num(static_cast<std::int64_t>(done * 100.0 / chosen.size() + 0.5)) +
                                    "% Complete).  Please wait..."
                              : "Importing " + who + ".  Please wait...");
        const std::int32_t id = importOnePlayer(*hist_, cell(r, colLahmanID),
                                                static_cast<std::int32_t>(core::leadingNumber(cell(r, colYear))), batch);
        // An id of 0 means the player was not imported; he is counted as an exception and the loop
        // goes on. importedCount_ adds up over imports, while imports counts this one.
        if (id != 0) {
            ++importedCount_;
            if (batch) importedIDs_.push_back(id);
            else ui::hideBusyMessage(true);
            setWaitText("Imported " + records::player_getPlayerNameByID(id) + "...");
            ++imports;
            lastID = id;
        } else {
            setWaitText("Unable to import " + who);
            ++exceptions;
        }
    }
    if (batch) {
        if (!importedIDs_.empty()) {
            finishImport("", true);
            ui::hideBusyMessage(true);
        }
        if (target > 0) {
            for (std::int32_t id : importedIDs_) {
                auto onTeam = core::openAssocRecordset("SELECT TeamID FROM TeamPlayer WHERE PlayerID = ?",
                                                             dao::dbOpenSnapshot, dao::dbReadOnly, {Variant(id)});
                // A player who already stands on a roster by now stays there; the others are
                // signed to the target.
                if (onTeam->IsEOF()) signToTeam(id, target);
            }
        }
    } else if (target > 0 && lastID != 0) {
        signToTeam(lastID, target);
    }
    if (target > 0) {
        if (isChecked("chkRename")) renameTeam(target);
        // The roster is assigned only after a full list was imported; a hand-picked import leaves
        // that to the user.
        if (importAll) frontoffice::CRosterAssigner(core::defaultAnswers()).assignRoster(target, 0);
    }
    hideWaitPicture();
    inform("Import complete.  " + num(imports) + " players imported, " + num(exceptions) + " exceptions.");
    resetSearch();
    enable("cmdClose", true);
    enable("fSearch", true);
}

void frmImportRealPlayer::importWholeSeason(std::int32_t season) {
    const std::string y = num(season);
    // Asked before anything is disabled, so a refusal can simply return.
    if (ui::common().confirm("Are you sure you want to import all players from " + y +
                                     " into the free agent pool?") != core::kConfirmYes) {
        return;
    }
    disableCommands();
    showWaitPicture("Importing all players from " + y);
    const std::int32_t n = importAllPlayersOfSeason(*hist_, this, season);
    importedCount_ += n;
    hideWaitPicture();
    enable("cmdClose", true);
    enable("fSearch", true);
    inform("Import complete.  " + num(n) + " year " + y + " players were imported.");
    rows_.clear();
    selected_.clear();
    drawGrid();
    selectValue("cboYear", 0);
    enable("cmdImport", false);
    enable("cmdImportAll", false);
}

void frmImportRealPlayer::cmdImport_Click() { importRows(false, selectedValue("cboCorvaneTeam")); }

void frmImportRealPlayer::cmdImportAll_Click() {
    std::int32_t target = 0;
    auto targets = el("cboCorvaneTeam");
    // Index 0 is the free agent pool. A chosen team is named in the question, and a refusal ends
    // here with nothing changed.
    if (targets && targets->selectedIndex() > 0) {
        const std::string entry = targets->options().item(targets->selectedIndex())->innerText();
        if (ui::common().confirm("Are you sure you want to import all listed players to " + entry + "?") !=
            core::kConfirmYes) {
            return;
        }
        target = selectedValue("cboCorvaneTeam");
    }
    auto team = el("cboTeam");
    // Covers a club import without a target team. The question is asked only if the target list
    // has entries, which load provides just for a new association; otherwise the players go to the
    // pool without it.
    if (team && team->selectedIndex() > 0 && (!targets || targets->selectedIndex() <= 0)) {
        if (targets && targets->options().length() > 0 &&
            ui::common().confirm("Are you sure you want to import all of the " +
                                         team->options().item(team->selectedIndex())->innerText() +
                                         " players to the free agent pool?") != core::kConfirmYes) {
            return;
        }
    }
    if (!onlyYearChosen()) importRows(true, target);
    else importWholeSeason(selectedValue("cboYear"));
}

// Grid headers and cells have no ids and are known by their attributes. These are tested after the
// buttons, and a click elsewhere matches nothing.
void frmImportRealPlayer::onEvent(dom::Event& e) {
    if (!e.srcElement) return;
    const std::string id = e.srcElement->id();
    if (e.type == "click") {
        if (id == "cmdClose" || id == "CloseBox") {
            close();
        } else if (id == "cmdImport") {
            cmdImport_Click();
        } else if (id == "cmdImportAll") {
            cmdImportAll_Click();
        } else if (const std::string h = e.srcElement->attribute("GridHeader"); !h.empty()) {
            headerClick(std::atoi(h.c_str()));
        } else if (const std::string r = e.srcElement->attribute("GridRow"); !r.empty()) {
            selectRow(std::atoi(r.c_str()), e.ctrlKey);
        }
        return;
    }
    if (e.type == "change") {
        if (id == "cboYear") cboYear_Click();
        else if (id == "cboTeam") cboTeam_Click();
        else if (id == "cboPos1") rerunSearch();
        else if (id == "cboCorvaneTeam") cboCorvaneTeam_Click();
        else if (id == "txtLast" || id == "txtFirst") {
            (id == "txtLast" ? lastNameEdited_ : firstNameEdited_) = true;
            // Clearing a name box leaves the present list standing; only a box with text searches
            // again.
            if (!text(id.c_str()).empty()) rerunSearch();
        }
    }
}

bool showImportRealPlayer() {
    // In a multiplayer association only the commissioner may import; others get the notice, and
    // its result is returned.
    if (world().getBool(core::winMultiPlayer) && !core::isCommissionerMode()) {
        return corvane::ui::showCommissionerOnlyNotice();
    }
    frmImportRealPlayer window;
    window.show();
    core::uiState().uiBusy = false;
    // Read after show() has returned, so it covers what was imported while the window was open.
    return window.playersImported();
}

}  // namespace corvane::historical
