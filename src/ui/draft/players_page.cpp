// The players page (page 9) and the list commands the pick-and-sign view
// shares with it: the whole pool with every man's club, the current
// roster, created players and the listed share.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/login_state.h"
#include "ui/framework/message_service.h"
#include "core/random2.h"
#include "core/app_loop.h"
#include "core/world_info.h"
#include "league/pool_services.h"
#include "money/economy.h"
#include "platform/base/rounding.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "players/create_player.h"
#include "records/view_targets.h"
#include "records/code_texts.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "ui/framework/view_openers.h"
#include "ui/draft/custom_filters.h"
#include "ui/draft/draft_room.h"
#include "ui/draft/draft_roster_view.h"
#include "ui/draft/pool_grid.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/page_host.h"
#include "ui/framework/player_menu.h"
#include "ui/framework/ui_session.h"
#include "ui/framework/page_state.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {

using corvane::Variant;

namespace {

// Fills the two pool grids of CDraftPlayerView, pitchers and batters, and handles the commands
// that change what they list. Both grids come from one routine, fillListGrid, which reads the pool
// through the user's scout, narrows it by the custom filter and keeps the share held in that
// grid's GridState. Commands change the state first (viewPercent, the sort field,
// customFilterSQL_) and then fill again, so a fill must come after the change it is to show. The
// global uiBusy flag is raised around that work.
constexpr int kPagePlayers = 9;
constexpr std::int32_t kRegularSeason = 8;
// Upper bound of the number put into the backdrop's file name; the numbering starts at 1.
constexpr std::int32_t kBackgrounds = 16;

core::CWorldInfo& world() { return core::worldInfo(); }
// Null and empty both become 0, which is how a man without a TeamPlayer row ends up with club 0.
std::int32_t wholeOf(const Variant& v) { return v.isNull() || v.isEmpty() ? 0 : v.toLong(); }

// Online owners may not add players; the commissioner and every offline user may.
bool commissionerRule() {
    // Passes at once offline or in commissioner mode. Otherwise the notice is shown here, so
    // callers only have to stop and must not tell the user again.
    if (!world().getBool(core::winMultiPlayer) || core::isCommissionerMode()) return true;
    showCommissionerOnlyNotice();
    return false;
}

// Create-a-player on the association builder, the new man opened in the
// player editor.
class CreatePlayerServices : public players::ICreateAPlayerServices {
public:
    std::unique_ptr<players::IPlayerBatchGenerator> makeLeagueGenerator(dao::Database& db) override {
        return league::makePlayerBatchGenerator(db);
    }
    bool editPlayer(std::int32_t playerID, std::int32_t) override {
        return !openWindow(windows::kPlayerEditor, playerID, true);
    }
};

// The name is escaped because it goes into markup as text. For a free agent the span is still
// written, with TeamID 0 and nothing between its tags.
std::string teamSpan(std::int32_t teamID, const std::string& name) {
    return "<SPAN TeamLink=1 QZMouseOver=1 QZOverColor=gold QZUnderlineOver=1 TeamID=" + std::to_string(teamID) + ">" +
           records::escapeHtml(name) + "</SPAN>";
}

// Reads the element's own style and ignores case. A missing element gives false and so counts as
// shown.
bool hidden(const dom::NodePtr& el) { return el && corvane::equalsNoCase(el->style().get("display"), "none"); }

}  // namespace

// A plainly constructed view serves the pick-and-sign pop-up. pageRole_ makes it the page and
// later picks the in-season filter mode, while mode_ decides what a share of 0 means in
// showViewPercent.
std::shared_ptr<CDraftPlayerView> CDraftPlayerView::newPlayersPage() {
    auto view = std::make_shared<CDraftPlayerView>();
    view->pageRole_ = true;
    view->mode_ = money::dmGenericPlayerList;
    return view;
}

std::string CDraftPlayerView::GetHTMLDocument() { return core::process().programFolder + "/html/players.html"; }

bool CDraftPlayerView::unload() {
    releaseObjects();
    return true;
}

// True in state 8 alone; in state 7, for example, moves are refused.
bool CDraftPlayerView::AllowRosterMoves() { return world().getLong(core::winState) == kRegularSeason; }

// Null until a document is loaded, so the caller has to allow for a view without a menu node.
dom::NodePtr CDraftPlayerView::NodeForMenu() { return moDoc_ ? moDoc_->getElementById("InsertMenu") : nullptr; }

void CDraftPlayerView::setUpPlayersPage() {
    // A fresh backdrop on every load when the user asks for it.
    if (core::settings().userOptions.ShufflePix) {
        if (auto bg = pageElement(moDoc_, "BGImage")) {
            // A drawn 7, for example, gives images/kvbg_7.svg.
            bg->setAttribute("src", "images/kvbg_" + std::to_string(core::randomSource().randomInt(1, kBackgrounds)) +
                                        ".svg");
        }
    }
    standardMenu_ = std::make_unique<CStandardMenu>();
    standardMenu_->init(this);
    if (auto* pages = mainPages()) pages->DocVisible(true);
    // Raised before the grids are built and lowered only once the import button is settled, so the
    // page counts as busy until it is complete.
    core::uiState().uiBusy = true;
    mode_ = money::dmGenericPlayerList;
    buildPage();
    // The rule is worked out here rather than by calling the function of the same name, which
    // would show an online owner the notice merely for opening the page.
    const bool commissionerRule = !world().getBool(core::winMultiPlayer) || core::isCommissionerMode();
    // The button needs both the right to import and a registered import window; without the window
    // even the commissioner does not see it.
    show("ImportReal", commissionerRule && records::viewTargets().showImportRealPlayer != nullptr);
    core::uiState().uiBusy = false;
}

// The whole pool with each man's club; a free agent's club is 0.
void CDraftPlayerView::fillListGrid(bool pitchers) {
    GridState& state = pitchers ? pitchers_ : batters_;
    CHTMLGrid& grid = pitchers ? *moPitcherGrid_ : *moBatterGrid_;
    if (!pitchers) ui::showBusyMessage(true, "Loading, Please Wait...");
    // A user without a scout of his own sees the pool through scout 1.
    const std::int32_t scout = core::session().userScoutID != 0 ? core::session().userScoutID : 1;
    // The inner join on ScoutEvals drops a man this scout has not rated, and ScoutID = ? keeps one
    // rating row for each man and scout. The left joins keep free agents, whose TeamID and
    // TeamName come back null. A column added to a grid must go into the SELECT and into the
    // matching column list below.
    const std::string sql =
        pitchers ? "SELECT Player.PlayerID, Player.LastName, TeamPlayer.TeamID, Team.TeamName, Player.Throws, Player.Age, "
                   "Player.SalaryRequest1, Player.PitcherClass, ScoutEvals.CurrentTradeValue, ScoutEvals.Stuff, ScoutEvals.Velocity, "
                   "ScoutEvals.Control, ScoutEvals.FuturePotential, ScoutEvals.Endurance, ScoutEvals.Hands, "
                   "ScoutEvals.ScoutID FROM ((Player INNER JOIN ScoutEvals ON Player.PlayerID = ScoutEvals.PlayerID) "
                   "LEFT JOIN TeamPlayer ON TeamPlayer.PlayerID = Player.PlayerID) LEFT JOIN Team ON Team.TeamID = "
                   "TeamPlayer.TeamID WHERE (Player.PrimaryPos = 1) AND ScoutEvals.ScoutID = ?"
                 : "SELECT Player.PlayerID, Player.LastName, TeamPlayer.TeamID, Player.Age, Player.Bats, Player.Throws, "
                   "Player.PrimaryPos, Player.SalaryRequest1, ScoutEvals.CurrentTradeValue, ScoutEvals.Contact, "
                   "ScoutEvals.Power, "
                   "ScoutEvals.FuturePotential, ScoutEvals.Eye, ScoutEvals.Hands, ScoutEvals.Speed, ScoutEvals.Arm, "
                   "ScoutEvals.Range, ScoutEvals.ScoutID, Team.TeamName FROM ((Player INNER JOIN ScoutEvals ON "
                   "Player.PlayerID = ScoutEvals.PlayerID) LEFT JOIN TeamPlayer ON TeamPlayer.PlayerID = "
                   "Player.PlayerID) LEFT JOIN Team ON Team.TeamID = TeamPlayer.TeamID WHERE (Player.PrimaryPos <> 1) "
                   "AND ScoutEvals.ScoutID = ?";
    // The clause begins with AND, so it extends the WHERE that ends both queries and has to stand
    // before ORDER BY.
    const std::string filter = filterClause().empty() ? std::string() : " " + filterClause();
    // The scout is bound as a parameter. Sort field and direction are joined in as text, since SQL
    // takes no parameter for a column name or a direction.
    auto rs = core::openAssocRecordset(sql + filter + " ORDER BY " + state.sortField + " " + state.sortDir,
                                             dao::dbOpenSnapshot, 0, {Variant(scout)});
    // The pool is counted first; cells are built for the listed share only.
    std::vector<std::vector<Variant>> records;
    // Runs in step with records: values[i] is the trade value of records[i], and the share is
    // chosen by these indexes.
    std::vector<double> values;
    const std::vector<std::string> batterColumns = {"PlayerID", "TeamID", "Age",  "Bats",  "Throws", "PrimaryPos",
                                                    "Contact",  "Power",  "FuturePotential", "Eye", "Hands", "Speed",
                                                    "Arm",      "Range",  "SalaryRequest1", "TeamName"};
    const std::vector<std::string> pitcherColumns = {"PlayerID", "TeamID",  "TeamName", "Throws",  "Age",
                                                     "PitcherClass", "Stuff", "Velocity", "Control", "FuturePotential",
                                                     "Endurance", "Hands", "SalaryRequest1"};
    const auto& columns = pitchers ? pitcherColumns : batterColumns;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        std::vector<Variant> row;
        row.reserve(columns.size());
        for (const auto& c : columns) row.push_back(rs->get(c));
        records.push_back(std::move(row));
        const Variant value = rs->get("CurrentTradeValue");
        // A man without a trade value counts as 0 and so ranks with the least valued.
        values.push_back(value.isNull() || value.isEmpty() ? 0.0 : value.toDouble());
    }
    rs->Close();
    // The whole pool is never empty; a filter's list may be.
    if (records.empty() && !filter.empty()) {
        ui::common().inform(pitchers ? "No Pitchers met search criteria."
                                             : "No Position Players met search criteria.");
    }
    grid.resetRows();
    grid.deleteAllRows();
    // The indexes chosen are the scout's most valued men, still in the query's sort order. Of 307
    // batters, 50% lists 154 (153.5 rounded); 25% would be 77, but at least 100 are listed, or the
    // whole pool if it is smaller.
    for (const std::size_t i : listedPoolRows(values, state.viewPercent)) {
        const auto& r = records[i];
        // Finds a cell by column name. The name must be in the column list, because an unknown one
        // would give an index past the end of the row.
        const auto at = [&](const char* name) -> const Variant& {
            return r[static_cast<std::size_t>(std::find(columns.begin(), columns.end(), name) - columns.begin())];
        };
        const std::int32_t id = wholeOf(at("PlayerID"));
        const std::int32_t team = wholeOf(at("TeamID"));
        std::vector<Variant> cells;
        // Each value is followed by an empty cell, so a grid column takes two cells: 11 values
        // make 22 cells for a pitcher, 14 make 28 for a batter. Values must be added in the order
        // of the grid's columns, and that order differs between the two grids.
        const auto add = [&cells](Variant v) {
            cells.push_back(std::move(v));
            cells.emplace_back("");
        };
        // Ratings are converted to the association's scale; on the 1-20 scale a stored 100 shows
        // as 20.
        const auto rating = [&](const char* column) { add(Variant(records::toRatingsScale(at(column)))); };
        const std::string name = records::buildLinkablePlayerName(id, "", true, false, false, 0, false);
        if (pitchers) {
            const std::int32_t cls = wholeOf(at("PitcherClass"));
            // Classes other than 1, 2 and 3 get no label, but the small span is still written.
            const char* role = cls == 1 ? "(SP)" : cls == 2 ? "(RP)" : cls == 3 ? "(CL)" : "";
            add(name + "&nbsp;<SPAN style='font-size:8pt'>" + role + "</SPAN>");
            add(teamSpan(team, at("TeamName").isNull() ? std::string() : at("TeamName").toText()));
            add(records::getThrowsLetter(wholeOf(at("Throws"))));
            add(at("Age"));
            for (const char* c : {"Stuff", "Velocity", "Control", "FuturePotential", "Endurance", "Hands"}) rating(c);
        } else {
            add(name);
            add(teamSpan(team, at("TeamName").isNull() ? std::string() : at("TeamName").toText()));
            add(at("Age"));
            add(records::getThrowsLetter(wholeOf(at("Bats"))) + "/" +
                records::getThrowsLetter(wholeOf(at("Throws"))));
            add(records::getPositionAbbrev(wholeOf(at("PrimaryPos")), false, 0));
            for (const char* c : {"Contact", "Power", "FuturePotential", "Eye", "Hands", "Speed", "Arm", "Range"}) {
                rating(c);
            }
        }
        add(records::formatMoney(at("SalaryRequest1")));
        // The PlayerID attribute marks the table row as a player's and tells which man it holds.
        std::string attributes = "PlayerID=" + std::to_string(id);
        grid.addRow("", id, attributes, cells);
    }
    writeTitles(pitchers);
    grid.refreshDisplay();
    // The busy message belongs to the batters' fill: it is raised and taken down only there, and
    // the standard filters appear once that fill is done.
    if (!pitchers) ui::hideBusyMessage(true);
    hideBusyMessageIn(moDoc_.get());
    if (!pitchers) show("StdFilters", true);
}

// The comparisons are exact, so the id has to arrive in lower case, although the page's own button
// is called ImportReal.
bool CDraftPlayerView::runListCommand(const std::string& id) {
    if (id == "curroster") {
        // The answer is not needed: nothing on this view shows the club's roster.
        showDraftRosterView(teamID_);
        return false;
    }
    if (id == "importreal") {
        // The button is hidden from an online owner, but a page may still offer it.
        if (!commissionerRule()) return true;
        if (const auto& importWindow = records::viewTargets().showImportRealPlayer) {
            // Both grids are filled again only when the import window answers true. The busy flag
            // is lowered after either answer.
            if (importWindow()) refreshGridsForFilters(true);
            core::uiState().uiBusy = false;
        }
        return true;
    }
    if (id == "createhitter" || id == "createpitcher") {
        if (!commissionerRule()) return true;
        createPlayer(id == "createpitcher");
        return false;
    }
    return false;
}

// The editor opens within createPlayer, so the evaluations run after it and rate the man as he was
// left there. The grids are not filled again: he is scouted, but the lists stay as drawn.
void CDraftPlayerView::createPlayer(bool pitcher) {
    CreatePlayerServices services;
    const std::int32_t playerID = players::CCreateAPlayer(services).createPlayer(pitcher);
    // Every scout looks at him (a man dropped in the editor is not found).
    if (auto& db = core::session().assocDb) {
        league::makePlayerBatchGenerator(*db)->runScoutEvaluations(nullptr, nullptr, false, playerID);
    }
}

void CDraftPlayerView::refreshGridsAfterPlayerEdit() {
    auto& G = ui::pageState();
    if (world().getBool(core::winMultiPlayer) && !core::isCommissionerMode()) return;
    // The flag is lowered only after both grids were filled, so one edit causes one refill and
    // later calls return here.
    if (!G.playerEditedFlag) return;
    refreshBothGrids();
    G.playerEditedFlag = false;
}

void CDraftPlayerView::refreshBothGrids() {
    auto& G = core::uiState();
    G.uiBusy = true;
    fillGrid(true);
    fillGrid(false);
    G.uiBusy = false;
}

// Sets the share of whichever grid is shown and fills it; the hidden grid keeps its own. With
// pitchers shown at 50, a 0 on the page becomes 50 and they are listed again from the database.
// Other values are held to 1 to 100, so 150 becomes 100.
void CDraftPlayerView::showViewPercent(std::int32_t n) {
    const auto pitcherBox = moDoc_->getElementById("PitcherGridContainer");
    const auto batterBox = moDoc_->getElementById("BatterGridContainer");
    // 0 on the page lists the shown grid again at its share; in the pop-up it does nothing.
    if (n == 0 && mode_ == money::dmGenericPlayerList) {
        if (!hidden(pitcherBox)) n = pitchers_.viewPercent;
        else if (!hidden(batterBox)) n = batters_.viewPercent;
    }
    if (n == 0) return;
    n = std::clamp(n, 1, 100);
    auto& G = core::uiState();
    G.uiBusy = true;
    if (!hidden(pitcherBox)) {
        pitchers_.viewPercent = n;
        fillGrid(true);
    }
    if (!hidden(batterBox)) {
        batters_.viewPercent = n;
        fillGrid(false);
    }
    G.uiBusy = false;
}

std::string CDraftPlayerView::filterClause() const {
    // The stored text brings its own parentheses: "(SELECT ...)" becomes "AND (Player.PlayerID IN
    // (SELECT ...))". Without a filter the result is empty, which fillListGrid also uses to tell
    // whether an empty list needs a message.
    return customFilterSQL_.empty() ? std::string() : "AND (Player.PlayerID IN " + customFilterSQL_ + ")";
}

void CDraftPlayerView::runCustomFilters() {
    auto& G = core::uiState();
    // The page shows busy before the dialog opens.
    G.uiBusy = true;
    core::pumpMessages();
    // Pumping messages can run other handlers, which may unload the view; the document is checked
    // here and again after the dialog.
    if (!moDoc_) return;
    // The players page lists the organisations' men at both levels.
    const CustomFilterOutcome outcome =
        runSharedCustomFilters(pitchersShown_, pageRole_ ? CFilters::fmInSeason : CFilters::fmInitialDraft);
    if (!moDoc_) return;
    // All filters removed.
    if (outcome.removed) {
        // Cleared before the default grids are drawn, since any fill reads the filter through
        // filterClause. The batters are then the grid shown.
        customFilterSQL_.clear();
        customFiltersApplied_ = false;
        showDefaultGrids();
        showGrid(false);
    } else {
        // The filtered grid takes the whole page.
        customFiltersApplied_ = true;
        // The share is raised before the fill that uses it, so every match is listed and not just
        // the top part.
        if (outcome.pitchersOnly) pitchers_.viewPercent = 100;
        else batters_.viewPercent = 100;
        // The grid is switched first because refreshGridsForFilters(false) picks the one to fill
        // by pitchersShown_.
        showGrid(outcome.pitchersOnly);
        if (outcome.changed) refreshGridsForFilters(false);
    }
    G.uiBusy = false;
}

void CDraftPlayerView::refreshGridsForFilters(bool refreshBoth) {
    const auto& filters = customFilters();
    // Taken over before any fill, because the query is built from this copy and not from the
    // filter object.
    if (filters) customFilterSQL_ = filters->FilterSQL();
    const std::string sortField = filters ? filters->SortField() : std::string();
    const auto sortBy = [&](GridState& state) { sortPoolGridByFilter(state, sortField); };
    // The grid shown, or both, sorted by the filters' field and filled again.
    if (pitchersShown_ || refreshBoth) {
        sortBy(pitchers_);
        fillGrid(true);
        // With refreshBoth the pitchers come first and the batters follow; otherwise only the
        // shown grid is sorted and filled.
        if (!refreshBoth) return;
    }
    sortBy(batters_);
    fillGrid(false);
}

void registerPlayersPage(CPageHost& host) {
    // The host receives a function that makes the view, so none is built at registration.
    host.registerPage(kPagePlayers, [] { return CDraftPlayerView::newPlayersPage(); });
    registerDraftRosterView();
}

}  // namespace corvane::ui
