/*
 * Lets the user build a trade between the own club and a partner club, shows how the partner
 * judges it, and records it once confirmed. An opener calls init, then Show, and reads TradeMade
 * when Show returns. DocumentComplete builds one work table for each deal side and the four player
 * grids. Page events enter through onEvent and change the side tables, after which
 * showProposedDeal redraws the offer and evaluateDeal answers it. The partner's scout prices the
 * players of both sides, so the partner must be settled before anyone is added.
 */
#include "ui/trade/trade_window.h"

#include <utility>

#include "core/app_context.h"
#include "core/assoc_data.h"
#include "core/login_state.h"
#include "ui/framework/hot_keys.h"
#include "ui/framework/message_service.h"
#include "ui/framework/msgbox.h"
#include "core/app_loop.h"
#include "core/world_info.h"
#include "money/team_finances.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "ui/framework/click_routing.h"
#include "records/code_texts.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "ui/framework/view_openers.h"
#include "records/view_targets.h"
#include "roster/roster_rules.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/player_menu.h"
#include "ui/framework/ui_session.h"
#include "ui/trade/contract_extension.h"
#include "ui/trade/shop_window.h"
#include "ui/framework/trade_openers.h"
#include "roster/player_actions.h"
#include "roster/roster_services.h"
#include "platform/base/invariants.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {
namespace {

using corvane::Variant;
namespace tr = corvane::ui::trades;

constexpr std::int32_t kWindowWidthTwips = 15000;
constexpr std::int32_t kWindowHeightTwips = 10830;
constexpr std::int32_t kPitcher = 1;
constexpr int kKeyF9 = 120;

std::string num(std::int32_t v) { return std::to_string(v); }
std::string text(const Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : v.toText(); }
// Null and empty both read as 0, which the rest of the window treats as no player, no club or no
// value. An ID of 0 therefore never needs a separate null test.
std::int32_t whole(const Variant& v) { return v.isNull() || v.isEmpty() ? 0 : v.toLong(); }

// Both arrays are indexed by GridIndex, and the order carries meaning: the first two entries are
// the user's grids and the last two the partner's, with pitchers at the odd places.
// DocumentComplete tests i % 2 and showProposedDeal tests g < 2, so a reordering here must be
// followed there.
const char* const kGridNames[] = {"grdBatterHuman", "grdPitcherHuman", "grdBatterComputer", "grdPitcherComputer"};
// The third id, BatterComputer, is a button of the page although it lacks the prefix of the
// others; onClick compares against the same spelling.
const char* const kAddButtons[] = {"cmdAddBatter", "cmdAddPitcher", "BatterComputer", "cmdAddPitcherComputer"};

std::string levelText(std::int32_t level) {
    switch (level) {
        case 2: return "ML";
        case 1: return "AAA";
        case -2: return "AA";
        case -3: return "A";
        default: return "-";
    }
}

// The grid's host: a player grid of the trade window's look.
std::string gridHost(const std::string& id, bool pitchers) {
    // The id given here is the one DocumentComplete looks up again to start the grid. Each column
    // goes into a single-quoted attribute, so a column text must not contain an apostrophe.
    std::string d = "<DIV ID=" + id + " DIVHeader=" + id + "Head DIVBody=" + id + "Body GridHeight=118" +
                    " AllowSelect=true GridLines=true AlternateColors=true BGColorEven=#ffffff BGColorOdd=#e6ebf5"
                    " Header.BackColor=#17306a Header.ForeColor=#ffffff Sort.OverBackColor=#2c4f9a"
                    " Sort.OverForeColor=#ffffff Row.BackColor=#ffffff Row.ForeColor=#1d2433"
                    " Row.OverBackColor=#fff6cc Row.OverForeColor=#1d2433 HighLightBGColor=#cfe0ff"
                    " HighLightFGColor=#12244d SortCol.BackColor=#dfe7f7 SortCol.ForeColor=#12244d Flat=true"
                    " GridFont=Arial GridFontSize=8pt BorderColor=#9aa3b5";
    const char* batters[] = {"Name,150,0,1,1,,Left,String", "Pos,44,0,1,1,,Left,String", "Age,30,0,1,1,,Right,Long",
                             "Lvl,32,0,1,1,,Left,String",   "CH,30,0,1,1,,Right,Long",  "PH,30,0,1,1,,Right,Long",
                             "EY,30,0,1,1,,Right,Long",     "SP,30,0,1,1,,Right,Long",  "Salary,70,0,1,1,,Right,Long"};
    const char* pitchers_[] = {"Name,150,0,1,1,,Left,String", "P,44,0,1,1,,Left,String", "Age,30,0,1,1,,Right,Long",
                               "Lvl,32,0,1,1,,Left,String",   "ST,30,0,1,1,,Right,Long", "CO,30,0,1,1,,Right,Long",
                               "VE,30,0,1,1,,Right,Long",     "EN,30,0,1,1,,Right,Long", "Salary,70,0,1,1,,Right,Long"};
    int n = 0;
    // The conditional yields an array that can be looped over because both lists have the same
    // length, nine. Adding a column to one list alone stops this from compiling. The order must
    // also match the order in which fillGrid adds its cells.
    for (const char* c : pitchers ? pitchers_ : batters) d += " Col" + num(++n) + "='" + c + "'";
    return d + " Cols=" + num(n) + "></DIV>";
}

// The trade window open on the context's pages.
frmTrades*& openWindow() {
    struct Open {
        frmTrades* window = nullptr;
    };
    return core::perContext<Open>().window;
}

}  // namespace

// Ties one grid's events to its place in grids_, so that the window knows which list was touched.
// It holds a plain reference to the window, which is why the grids are detached from their sinks
// before the window goes away.
struct frmTrades::Sink : IHTMLGridEvents {
    Sink(frmTrades& w, GridIndex g) : window(w), grid(g) {}
    void RowSelect(std::int32_t, dom::NodePtr& oEl, bool& bCancelSelectRow) override {
        window.rowSelected(grid, oEl, bCancelSelectRow);
    }
    void SortComplete() override {
        if (grid == PitcherHuman) window.enable("cmdAddPitcher", false);
        // Judging the deal again also sets the bold rows anew when one player stands against an
        // empty side, since showComputerInterests marks the straight up candidates as it lists
        // them.
        window.evaluateDeal();
    }
    frmTrades& window;
    GridIndex grid;
};

frmTrades::frmTrades() = default;

frmTrades::~frmTrades() {
    // The grids are shared and could outlive this object, while the sinks belong to it. Without
    // the detaching, a late grid event would reach a destroyed sink.
    for (auto& g : grids_)
        if (g) g->setEvents(nullptr);
    // closeDown sets listening_ to 0 when it has already stopped, so the listener is not stopped a
    // second time here.
    if (listening_) uiSession().stopListening(listening_);
    if (openWindow() == this) openWindow() = nullptr;
}

// A 0 for the partner or for either player leaves the member as it was, while scout and human team
// are overwritten even by 0. A 0 there is resolved later: humanTeam falls back to the session's
// club, and DocumentComplete looks up the user's scout.
void frmTrades::init(std::int32_t computerTeamID, std::int32_t humanPlayerID, std::int32_t requestedPlayerID,
                     std::int32_t scoutID, std::int32_t humanTeamID) {
    mlHumanTeamID = humanTeamID;
    mlScoutID = scoutID;
    if (computerTeamID != 0) mlComputerTeamID = computerTeamID;
    if (humanPlayerID != 0) mlHumanPlayerID = humanPlayerID;
    if (requestedPlayerID != 0) mlRequestedPlayerID = requestedPlayerID;
}

void frmTrades::Show() {
    window_ = std::make_shared<CGenericHTMLWindow>(uiSession());
    // closeDown resets window_ while init is still on the stack. This second reference keeps the
    // window object alive until Show is finished with it.
    auto keep = window_;
    openWindow() = this;
    auto& G = core::session();
    // The player window hides its trade commands while this one is open.
    const bool restricted = G.gbRestrictPlayerWindow;
    // The earlier value is put back at the end instead of plain false, so a restriction that was
    // already in force survives this window. The shortcut state is handled the same way.
    G.gbRestrictPlayerWindow = true;
    // The pages' shortcuts stay off: the window is left by its own buttons,
    // and Ctrl+F9 is its own key.
    const bool keysOff = isHotKeyDisabled(kAllHotKeys);
    setHotKeyDisabled(kAllHotKeys, true);
    // Everything below undoes the set-up above, and the openers read TradeMade right after Show,
    // so both count on this call returning only when the window is done.
    keep->init(*this);
    setHotKeyDisabled(kAllHotKeys, keysOff);
    G.gbRestrictPlayerWindow = restricted;
    openWindow() = nullptr;
}

std::int32_t frmTrades::humanTeam() const { return mlHumanTeamID != 0 ? mlHumanTeamID : core::getHumanTeamID(); }
std::string frmTrades::DocName() { return core::process().programFolder + "/html/trades.html"; }
std::int32_t frmTrades::InitialHeight() { return kWindowHeightTwips; }
std::int32_t frmTrades::InitialWidth() { return kWindowWidthTwips; }
// Gives null before DocumentComplete has run, after closeDown, and for an id the page lacks.
// Callers test the result, so a page without one of the optional elements still works.
dom::NodePtr frmTrades::el(const char* id) const { return moDoc_ ? moDoc_->getElementById(id) : nullptr; }

void frmTrades::enable(const char* id, bool on) {
    if (auto e = el(id)) e->setDisabled(!on);
}

// Load and first activation in one: the tables, the partner list, the
// grids, the players the opener named and the first answer.
void frmTrades::DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) {
    moDoc_ = oDoc;
    listening_ = uiSession().listen(*moDoc_, [this](dom::Event& e) { onEvent(e); });
    moStraightUpDeals = std::make_unique<core::CWorkTableWrapper>();
    // The order of the columns is a contract: showComputerInterests adds its rows by position, as
    // player, adjusted value, current value and club.
    for (const char* c : {"PlayerID", "AdjustedTradeValue", "CurrentTradeValue", "TeamID"})
        moStraightUpDeals->addColumn(c, "long", true);
    moStraightUpDeals->createTable();
    for (auto& s : moDealSide) {
        s = std::make_unique<core::CWorkTableWrapper>();
        s->addColumn("PlayerID", "long", true);
        s->addColumn("TradeValue", "long", true);
        s->createTable();
    }
    if (mlScoutID == 0) mlScoutID = records::getUserScoutID(humanTeam());
    // While this is set, onPartnerChange takes the partner from the list but neither clears the
    // offer nor refills grids. The grids do not exist yet and are filled one by one in the loop
    // below.
    activating_ = true;
    showWait("");
    fillPartnerList();
    if (mlComputerTeamID != 0) selectPartnerTeam(mlComputerTeamID);
    // Called even when no partner was named. fillPartnerList has selected the first club, and this
    // call turns that selection into mlComputerTeamID, which the grid queries and the scout
    // lookups need.
    onPartnerChange();
    for (std::size_t i = 0; i < grids_.size(); ++i) {
        const std::string id = kGridNames[i];
        auto box = el((id + "Box").c_str());
        if (!box) continue;
        box->setInnerHTML(gridHost(id, i % 2 == 1));
        grids_[i] = std::make_shared<CHTMLGrid>();
        // Each sink is held by its own pointer, so its address stays valid when the vector grows;
        // the grid keeps that address through setEvents.
        sinks_.push_back(std::make_unique<Sink>(*this, static_cast<GridIndex>(i)));
        grids_[i]->setEvents(sinks_.back().get());
        // The grid's element comes into being with the inner HTML set above, so the lookup by id
        // has to follow that step.
        grids_[i]->init(moDoc_, moDoc_->getElementById(id), false);
        fillGrid(static_cast<GridIndex>(i));
    }
    if (auto e = pageElement(moDoc_, "FrameHuman")) e->setInnerText(getSideTeamName(1));
    // The roster view is another window's: its button only while it is built in.
    if (auto e = el("cmdRoster"); e && !records::viewTargets().newDraftRosterView) e->style().set("display", "none");
    // Runs after the partner is settled, because the price comes from the partner's scout. IDs of
    // 0 are ignored by addPlayerToDeal, so an opener that named nobody simply starts with empty
    // sides.
    addPlayerToDeal(1, mlHumanPlayerID);
    addPlayerToDeal(2, mlRequestedPlayerID);
    // With no player named, both calls above return early and nothing has been judged yet. This
    // call makes sure that the first answer and the button states appear in that case too.
    showProposedDeal();
    activating_ = false;
    hideWait();
}

void frmTrades::fillPartnerList() {
    auto list = el("Combo1");
    if (!list) return;
    // In a multiplayer association the list offers just the other human owned clubs; otherwise it
    // offers every club but the user's own.
    const bool online = core::worldInfo().getBool(core::winMultiPlayer);
    const std::int32_t own = online ? humanTeam() : core::getHumanTeamID();
    auto rs = core::openAssocRecordset(
        std::string("SELECT TeamID, TeamName FROM Team WHERE TeamID <> ?") + (online ? " AND HumanOwned = True" : "") +
            " ORDER BY TeamName COLLATE NAMES ASC",
        dao::dbOpenSnapshot, dao::dbForwardOnly, {own});
    std::string html;
    for (; !rs->IsEOF(); rs->MoveNext())
        html += "<option value=\"" + num(whole(rs->get("TeamID"))) + "\">" +
                records::escapeHtml(text(rs->get("TeamName"))) + "</option>";
    rs->Close();
    list->setInnerHTML(html);
    // Selecting the first club gives onPartnerChange a partner to read. With an empty list it
    // returns early and mlComputerTeamID keeps the value from init.
    if (list->options().length() > 0) list->setSelectedIndex(0);
}

// Only moves the selection. Both callers run onPartnerChange next to make it take effect. A club
// missing from the list leaves the selection where it was, and that club then becomes the partner.
void frmTrades::selectPartnerTeam(std::int32_t teamID) {
    auto list = el("Combo1");
    if (!list) return;
    const auto options = list->options();
    for (std::size_t i = 0; i < options.length(); ++i) {
        if (options.item(i)->attributeLong("value") == teamID) {
            list->setSelectedIndex(static_cast<int>(i));
            return;
        }
    }
}

void frmTrades::captionPartnerFrames() {
    const std::string name = getSideTeamName(2);
    if (auto e = pageElement(moDoc_, "FrameComputer")) e->setInnerText(name);
    if (auto e = pageElement(moDoc_, "FrameInterests")) e->setInnerText(name + "'s Interests / Satisfaction with deal");
}

// The partner list's click: the chosen club becomes the partner.
void frmTrades::onPartnerChange() {
    auto list = el("Combo1");
    if (!list || list->selectedIndex() < 0) return;
    auto option = list->options().item(static_cast<std::size_t>(list->selectedIndex()));
    if (!option) return;
    // The list has the last word on the partner: whatever init or the shop stored in this member
    // is replaced by the selected option's value.
    mlComputerTeamID = option->attributeLong("value");
    mbBothHuman = roster::isHumanOwned(mlComputerTeamID);
    captionPartnerFrames();
    if (!activating_) {
        // The new partner ID is already stored, so the kept players are priced by the new scout.
        // The partner's side is emptied because its men belong to the former club.
        clearOffer(true);
        showWait("");
        fillGrid(BatterComputer);
        fillGrid(PitcherComputer);
        evaluateDeal();
        hideWait();
    }
    showTeamStatus(mlComputerTeamID);
}

// Rebuilds one list from the database. The old selection is forgotten and the add button switched
// off first, since the selected row no longer exists. A grid that has not been created is skipped.
void frmTrades::fillGrid(GridIndex g) {
    auto& grid = grids_[static_cast<std::size_t>(g)];
    if (!grid) return;
    const bool pitchers = g == PitcherHuman || g == PitcherComputer;
    const std::int32_t team = g == BatterHuman || g == PitcherHuman ? humanTeam() : mlComputerTeamID;
    grid->deleteAllRows();
    grid->resetRows();
    selected_[static_cast<std::size_t>(g)] = 0;
    enable(kAddButtons[g], false);
    // The left join keeps players for whom the scout has no evaluation; with an inner join they
    // would vanish from the list and could not be traded. Below the majors the level number sorts
    // downwards, so 1, -2, -3 come out as AAA, AA, A.
    auto rs = core::openAssocRecordset(
        std::string("SELECT Player.PlayerID, FirstName, LastName, PrimaryPos, SecondaryPos, PitcherClass, Age, "
                    "PlayLevel, ContractSalary, Disabled, s.Contact, s.Power, s.Eye, s.Speed, s.Stuff, s.Control, "
                    "s.Velocity, s.Endurance FROM (Player INNER JOIN TeamPlayer ON Player.PlayerID = "
                    "TeamPlayer.PlayerID) LEFT JOIN ScoutEvals AS s ON s.PlayerID = Player.PlayerID AND s.ScoutID = ? "
                    "WHERE TeamPlayer.TeamID = ? AND PrimaryPos ") +
            (pitchers ? "= 1" : "<> 1") + " ORDER BY (PlayLevel = 2) DESC, PlayLevel DESC, LastName COLLATE NAMES",
        dao::dbOpenSnapshot, dao::dbForwardOnly, {mlScoutID, team});
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t id = whole(rs->get("PlayerID"));
        std::vector<Variant> cells;
        // Each column takes two entries in the row, the content and an empty companion, so nine
        // columns make 18 entries. Pushing a single one would shift all the columns after it.
        auto add = [&](const std::string& content) {
            cells.emplace_back(content);
            cells.emplace_back(std::string());
        };
        const bool disabled = whole(rs->get("Disabled")) != 0;
        add(records::escapeHtml(text(rs->get("FirstName")) + " " + text(rs->get("LastName"))) +
            (disabled ? " <span class=dl-mark>DL</span>" : ""));
        std::string pos = records::getPositionAbbrev(whole(rs->get("PrimaryPos")), pitchers, id);
        // The second position is shown for batters only, behind a slash, and a 0 means there is
        // none.
        if (!pitchers && whole(rs->get("SecondaryPos")) != 0)
            pos += "/" + records::getPositionAbbrev(whole(rs->get("SecondaryPos")), false, 0);
        add(pos);
        add(num(whole(rs->get("Age"))));
        add(levelText(whole(rs->get("PlayLevel"))));
        const char* const hitting[] = {"Contact", "Power", "Eye", "Speed"};
        const char* const pitching[] = {"Stuff", "Control", "Velocity", "Endurance"};
        // As with the column lists, both arrays need the same length. Their order follows the
        // headings, CH PH EY SP for batters and ST CO VE EN for pitchers.
        for (const char* c : pitchers ? pitching : hitting) add(num(records::toRatingsScale(rs->get(c))));
        add(records::formatMoney(rs->get("ContractSalary")));
        // This attribute ties the row to its player: rowSelected, the double click in onEvent and
        // highlightPlayerRow all read it.
        std::string attributes = "PlayerID=" + num(id);
        grid->addRow("", id, attributes, cells);
    }
    rs->Close();
    grid->refreshDisplay();
}

// Remembers the player even if he is already in the deal and just keeps the add button off. When
// he is taken out later, showProposedDeal can switch the button on again without a new selection.
// A cancelled selection is stored as 0.
void frmTrades::rowSelected(GridIndex g, const dom::NodePtr& row, bool cancelled) {
    const std::int32_t side = g == BatterHuman || g == PitcherHuman ? 1 : 2;
    const std::int32_t player = row ? row->attributeLong("PlayerID") : 0;
    selected_[static_cast<std::size_t>(g)] = cancelled ? 0 : player;
    enable(kAddButtons[g], !cancelled && player > 0 && !isPlayerInDeal(side, player));
}

// ------------------------------------------------------------------ the deal

bool frmTrades::isPlayerInDeal(std::int32_t s, std::int32_t playerID) {
    return side(s).rowExists("PlayerID", Variant(playerID));
}

bool frmTrades::isSideFull(std::int32_t s) const {
    // Filled one player at a time up to the most: a side past it would never read as full.
    CORVANE_ASSERT(side(s).RowCount() <= tr::kMaxPlayersPerSide,
                   "trade side " + num(s) + " holds " + num(side(s).RowCount()) + " players");
    return side(s).RowCount() == tr::kMaxPlayersPerSide;
}

// The partner's name is read from the selected list option, not from mlComputerTeamID, so the list
// must be set before captions are drawn. The name is plain text; callers that build HTML escape
// it.
std::string frmTrades::getSideTeamName(std::int32_t s) const {
    if (s == 1) return records::team_getTeamNameByID(humanTeam());
    auto list = el("Combo1");
    if (!list || list->selectedIndex() < 0) return {};
    auto option = list->options().item(static_cast<std::size_t>(list->selectedIndex()));
    return option ? option->innerText() : std::string();
}

void frmTrades::addDealRow(std::int32_t s, std::int32_t playerID, std::int32_t tradeValue) {
    side(s).addRow({Variant(playerID), Variant(tradeValue)});
}

// Puts a player on a side with the value fixed at this moment; the value is not looked up again
// until the row is removed and added anew. Zero and a player already on that side are ignored, so
// repeated clicks do no harm.
void frmTrades::addPlayerToDeal(std::int32_t s, std::int32_t playerID) {
    if (playerID == 0 || isPlayerInDeal(s, playerID)) return;
    // A missing evaluation of the partner's scout counts as 0.
    auto rs = core::openAssocRecordset(
        "SELECT CurrentTradeValue FROM ScoutEvals WHERE PlayerID = ? AND ScoutID = ?", dao::dbOpenSnapshot,
        dao::dbForwardOnly, {playerID, records::getScoutIDByTeam(mlComputerTeamID)});
    std::int32_t value = rs->IsEOF() ? 0 : whole(rs->getValue(0));
    rs->Close();
    if (isSideFull(s)) {
        ui::common().inform(records::escapeHtml(getSideTeamName(s)) + " already has " +
                                    num(tr::kMaxPlayersPerSide) + " players in the deal.");
    } else {
        // The player's club decides here, not the side number. A man of the partner's club gets
        // the adjusted value, while the user's own man is stored at the scout's plain figure.
        if (records::getTeamIDOfPlayer(playerID) == mlComputerTeamID)
            value = tr::adjustTradeValue(playerID, value, humanTeam());
        addDealRow(s, playerID, value);
    }
    showProposedDeal();
}

void frmTrades::removePlayerFromDeal(std::int32_t s, std::int32_t playerID) {
    side(s).deleteWhere("PlayerID", Variant(playerID));
    showProposedDeal();
    evaluateDeal();
}

// Returns a copy of the IDs, so callers can go through it while rows are being removed and added,
// as clearOffer does.
std::vector<std::int32_t> frmTrades::sidePlayers(std::int32_t s) {
    std::vector<std::int32_t> ids;
    auto rs = side(s).selectRows("", "", "");
    for (; !rs->IsEOF(); rs->MoveNext()) ids.push_back(whole(rs->get("PlayerID")));
    return ids;
}

// With bKeepHumanSide only the partner's half goes, which serves a change of partner; without it
// the whole deal is dropped. The texts are blanked here because showProposedDeal leaves them alone
// when both sides are empty.
void frmTrades::clearOffer(bool bKeepHumanSide) {
    for (const char* id : {"ProposedText", "InterestsText"})
        if (auto e = el(id)) e->setInnerHTML("");
    clearDealHighlights(2);
    side(2).deleteAllRows();
    if (!bKeepHumanSide) {
        side(1).deleteAllRows();
        clearDealHighlights(1);
    }
    if (bKeepHumanSide && !core::worldInfo().getBool(core::winMultiPlayer)) {
        // Each kept player is valued again by the new partner's scout.
        for (const std::int32_t p : sidePlayers(1)) {
            // Removal has to come first, since addPlayerToDeal ignores a player who is already in
            // the deal and the old price would stay.
            removePlayerFromDeal(1, p);
            addPlayerToDeal(1, p);
        }
    }
    showProposedDeal();
}

// Redraws the offer, sets the add buttons and ends with evaluateDeal, so a change to a side needs
// just this call to bring the page in line. With both sides empty the old text is not touched;
// emptying a deal has to go through clearOffer.
void frmTrades::showProposedDeal() {
    if (side(1).RowCount() > 0 || side(2).RowCount() > 0) {
        std::string html;
        for (std::int32_t s = 1; s <= 2; ++s) {
            html += "<SPAN style='color:black;font-weight:bold'>" + records::escapeHtml(getSideTeamName(s)) +
                    "</SPAN> offer:<BR>";
            for (const std::int32_t p : sidePlayers(s)) {
                auto rs = core::openAssocRecordset("SELECT PrimaryPos FROM Player WHERE PlayerID = ?",
                                                         dao::dbOpenSnapshot, dao::dbForwardOnly, {p});
                const std::int32_t pos = rs->IsEOF() ? 0 : whole(rs->getValue(0));
                rs->Close();
                // TeamIndex, Action and PlayerID are the message to onClick. A click on the mark
                // beside player 57 of the partner's side arrives as side 2, DEL, 57 and ends in
                // removePlayerFromDeal(2, 57).
                html += "<SPAN Title='Click to remove " + records::escapeHtml(records::player_getPlayerNameByID(p)) +
                        " from deal' TeamIndex=" + num(s) + " Action=DEL PlayerID=" + num(p) +
                        " style='cursor:hand;color:red;font-weight:bold'>&nbsp;[-]&nbsp;</SPAN>" +
                        records::buildLinkablePlayerName(p, "", false, false, false, 0, false) +
                        "&nbsp;<SPAN style='font-size:9pt'>" + records::getPositionAbbrev(pos, true, p) +
                        "</SPAN>&nbsp;";
            }
            if (s == 1) html += "<HR>";
        }
        if (auto e = pageElement(moDoc_, "ProposedText")) e->setInnerHTML(html);
    }
    // The add buttons follow the deal: a selected man not in it may be added.
    for (std::size_t g = 0; g < grids_.size(); ++g) {
        const std::int32_t s = g < 2 ? 1 : 2;
        enable(kAddButtons[g], selected_[g] > 0 && !isPlayerInDeal(s, selected_[g]));
    }
    evaluateDeal();
}

// Combines the stored prices with each man's current injury and position data and leaves the sum
// to sideValue. Side 1 is also told whether anything is asked in return and the highest single
// price among it: prices of 300 and 750 on side 2 give a best of 750. For side 2 that figure stays
// 0.
std::int32_t frmTrades::getDealValue(std::int32_t s) {
    auto load = [this](std::int32_t which) {
        std::vector<tr::DealPlayer> players;
        auto rs = side(which).selectRows("", "", "");
        for (; !rs->IsEOF(); rs->MoveNext()) {
            tr::DealPlayer p;
            p.playerID = whole(rs->get("PlayerID"));
            p.tradeValue = whole(rs->get("TradeValue"));
            players.push_back(p);
        }
        for (auto& p : players) {
            auto pr = core::openAssocRecordset(
                "SELECT InjurySeverity, PrimaryPos, PitcherClass FROM Player WHERE PlayerID = ?", dao::dbOpenSnapshot,
                dao::dbForwardOnly, {p.playerID});
            // A player without a record still counts with his stored trade value; the other fields
            // just keep their initial values.
            if (!pr->IsEOF()) {
                p.injurySeverity = whole(pr->get("InjurySeverity"));
                p.primaryPos = whole(pr->get("PrimaryPos"));
                p.pitcherClass = whole(pr->get("PitcherClass"));
            }
            pr->Close();
        }
        return players;
    };
    const auto players = load(s);
    std::int32_t best = 0;
    if (s == 1)
        for (const auto& p : load(2)) best = std::max(best, p.tradeValue);
    return tr::sideValue(players, s == 1 && side(2).RowCount() > 0, best);
}

// Chooses the answer by who owns the partner and by how full the sides are. Human owned partners
// are not judged by value, a deal with an empty side gets a list of suggestions, and a deal with
// men on both sides is compared by value. It also decides whether the offer and shop buttons are
// usable.
void frmTrades::evaluateDeal() {
    auto deal = el("InterestsText");
    if (!deal) return;
    const std::int32_t n1 = side(1).RowCount(), n2 = side(2).RowCount();
    if (mbBothHuman) {
        // The online branch: both owners agree off the window.
        deal->setInnerHTML("<SPAN style='color:green'>Both teams are human owned.  All trades are valid.</SPAN><BR>");
        enable("cmdMakeOffer", n1 > 0 && n2 > 0);
    } else if (n1 == 0 || n2 == 0) {
        // Straight up suggestions are made for exactly one player against nobody. One man offered
        // asks what the partner would give for him, one man requested asks whom the partner would
        // take. Two against none gives neither list, just the general interests.
        const bool offer = n1 == 1 && n2 == 0, request = n1 == 0 && n2 == 1;
        if (!offer && !request) {
            clearDealHighlights(2);
            clearDealHighlights(1);
        }
        showComputerInterests(false, tr::kInterestThreshold, offer, request, false);
        enable("cmdMakeOffer", false);
    } else {
        const std::int32_t v1 = getDealValue(1), v2 = getDealValue(2);
        clearDealHighlights(2);
        clearDealHighlights(1);
        tr::DealAnswer answer{true, "We're in SandBox mode, so all trades go through!"};
        // The difference is what the user gives minus what the user gets. With 900 offered for
        // 1000 the answer is sought for -100, so a negative number means the partner would lose
        // value.
        if (!mbSandBox) answer = tr::answerForDifference(v1 - v2);
        deal->setInnerHTML(std::string("<SPAN style='color:") + (answer.accepted ? "green" : "red") + "'>" +
                           answer.sentence + "</SPAN><BR>");
        // Appending keeps the sentence of refusal just written above the list of players who might
        // improve the offer.
        if (!answer.accepted) showComputerInterests(true, tr::kInterestThreshold, false, false, false);
        enable("cmdMakeOffer", answer.accepted);
    }
    // Shopping deals with one man: shopPlayerToAllTeams takes the first player of the side, so
    // more than one would leave the rest unconsidered.
    enable("cmdShop", n1 == 1);
}

// ------------------------------------------------------------------ interests

std::string frmTrades::getSidePlayerLink(std::int32_t s) {
    const auto players = sidePlayers(s);
    return players.empty() ? std::string()
                           : records::buildLinkablePlayerName(players.front(), "", false, false, false, 0, false);
}

// The counterpart of the removal mark in showProposedDeal, using the same three attributes with
// Action=ADD. The player need not be selected in a grid; the click adds him to side s directly.
std::string frmTrades::addLink(std::int32_t s, std::int32_t playerID, bool offerList) {
    auto rs = core::openAssocRecordset("SELECT PrimaryPos FROM Player WHERE PlayerID = ?", dao::dbOpenSnapshot,
                                             dao::dbForwardOnly, {playerID});
    const std::int32_t pos = rs->IsEOF() ? 0 : whole(rs->getValue(0));
    rs->Close();
    return "<SPAN Title='Click to add " + records::escapeHtml(records::player_getPlayerNameByID(playerID)) +
           " to the deal' TeamIndex=" + num(s) + " Action=ADD PlayerID=" + num(playerID) +
           " style='cursor:hand;color:green;font-weight:bold'>&nbsp;[+]&nbsp;</SPAN>" +
           records::buildLinkablePlayerName(playerID, "", false, false, false, 0, false) +
           (offerList ? "<SPAN style='font-size:9pt'>&nbsp;" : "&nbsp;<SPAN style='font-size:9pt'>") +
           records::getPositionAbbrev(pos, true, playerID) + "</SPAN><BR>";
}

// Builds up to three lists: partner players obtainable for the one offered, user players accepted
// for the one requested, and user players the partner values above the threshold. With allTeams it
// fills the straight up table for the whole league and hands over to the shop window, returning
// before any text is written, so append and threshold have no effect there.
void frmTrades::showComputerInterests(bool append, std::int32_t threshold, bool offerList, bool requestList,
                                      bool allTeams) {
    core::CWorkTableWrapper interests;
    interests.addColumn("PlayerID", "long", true);
    interests.addColumn("TradeValue", "long", true);
    interests.createTable();
    moStraightUpDeals->deleteAllRows();
    const std::int32_t user = core::getHumanTeamID();
    std::vector<std::int32_t> teams;
    std::int32_t margin = tr::kStraightUpMargin;
    if (allTeams) {
        margin = tr::kShopMargin;
        showWait("");
        const std::int32_t count = core::worldInfo().getLong(core::winNumTeamsInLeague);
        for (std::int32_t t = 1; t <= count; ++t) teams.push_back(t);
    } else {
        teams.push_back(mlComputerTeamID);
    }
    std::string sectionA, sectionB;
    if (offerList) {
        const std::int32_t offered = getDealValue(1);
        for (const std::int32_t t : teams) {
            // The clubs are counted from 1 to the league's size, so the user's own club and
            // numbers without a team name have to be skipped.
            if (t == user || records::team_getTeamNameByID(t).empty()) continue;
            if (allTeams) showWait("Contacting " + records::team_getTeamNameByID(t));
            auto rs = core::openAssocRecordset(
                "SELECT Player.PlayerID, CurrentTradeValue, TeamPlayer.TeamID FROM (Player INNER JOIN TeamPlayer ON "
                "Player.PlayerID = TeamPlayer.PlayerID) INNER JOIN ScoutEvals ON Player.PlayerID = "
                "ScoutEvals.PlayerID WHERE ScoutEvals.ScoutID = ? AND (TeamPlayer.TeamID = ?) ORDER By "
                "CurrentTradeValue DESC",
                dao::dbOpenSnapshot, dao::dbForwardOnly, {records::getScoutIDByTeam(t), t});
            // The four places match the columns of moStraightUpDeals. The second starts at 0 and
            // receives the adjusted value below, after the query has been closed.
            std::vector<std::array<std::int32_t, 4>> rows;
            for (; !rs->IsEOF(); rs->MoveNext())
                rows.push_back({whole(rs->getValue(0)), 0, whole(rs->getValue(1)), whole(rs->getValue(2))});
            rs->Close();
            for (auto& r : rows) {
                r[1] = tr::adjustTradeValue(r[0], r[2], humanTeam());
                // The comparison uses the adjusted value and includes the limit. If the margin
                // were 50, an offer worth 500 would bring in a player at 450 but not one at 451.
                if (offered - r[1] >= margin)
                    moStraightUpDeals->addRow({Variant(r[0]), Variant(r[1]), Variant(r[2]), Variant(r[3])});
            }
        }
        if (allTeams) {
            // The shop may change the partner, and the evaluation that follows empties
            // moStraightUpDeals and writes its own text. The return below keeps this call from
            // going on with a table that has been refilled meanwhile.
            shopPlayerToAllTeams(moStraightUpDeals->TableName());
            hideWait();
            return;
        }
        auto rs = moStraightUpDeals->selectRows("CurrentTradeValue", "DESC", "");
        std::string rows;
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const std::int32_t p = whole(rs->get("PlayerID"));
            rows += addLink(2, p, true);
            highlightPlayerRow(2, p);
        }
        sectionA = rows.empty() ? "We have no player we would give straight up for " + getSidePlayerLink(1) + ":<HR>"
                                : "Here are the straight up deals we'd do for " + getSidePlayerLink(1) + ":<HR>" +
                                      rows + "<BR>";
    }
    const std::int32_t partnerScout = records::getScoutIDByTeam(mlComputerTeamID);
    const char* const kUserPlayers =
        "SELECT Player.PlayerID, CurrentTradeValue FROM (Player INNER JOIN TeamPlayer ON Player.PlayerID = "
        "TeamPlayer.PlayerID) INNER JOIN ScoutEvals ON Player.PlayerID = ScoutEvals.PlayerID WHERE "
        "ScoutEvals.ScoutID = ? AND (TeamPlayer.TeamID = ?) AND (CurrentTradeValue > ?) ORDER By CurrentTradeValue "
        "DESC";
    if (requestList) {
        // Here the user's man must be worth more than the wanted value plus the margin, with the
        // limit itself excluded. If the margin were 50, a request worth 400 would be met by
        // players from 451 upwards.
        const std::int32_t wanted = getDealValue(2);
        auto rs = core::openAssocRecordset(kUserPlayers, dao::dbOpenSnapshot, dao::dbForwardOnly,
                                                 {partnerScout, user, wanted + tr::kStraightUpMargin});
        // The plain value goes into both value columns, as no adjustment is made for this list,
        // and the club column stays null. The sort below reads the current value.
        for (; !rs->IsEOF(); rs->MoveNext())
            moStraightUpDeals->addRow(
                {rs->getValue(0), rs->getValue(1), rs->getValue(1), Variant()});
        rs->Close();
        auto list = moStraightUpDeals->selectRows("CurrentTradeValue", "DESC", "");
        std::string rows;
        for (; !list->IsEOF(); list->MoveNext()) {
            const std::int32_t p = whole(list->get("PlayerID"));
            rows += addLink(1, p, false);
            highlightPlayerRow(1, p);
        }
        sectionB = rows.empty() ? "You don't have any players that we would accept straight up for " +
                                      getSidePlayerLink(2) + ":<HR>"
                                : "Here are the players we would accept straight up for " + getSidePlayerLink(2) +
                                      ":<HR>" + rows + "<BR>";
    }
    auto rs = core::openAssocRecordset(kUserPlayers, dao::dbOpenSnapshot, dao::dbForwardOnly,
                                             {partnerScout, user, threshold});
    std::vector<std::pair<std::int32_t, std::int32_t>> wantedPlayers;
    for (; !rs->IsEOF(); rs->MoveNext()) wantedPlayers.emplace_back(whole(rs->getValue(0)), whole(rs->getValue(1)));
    rs->Close();
    auto deal = el("InterestsText");
    if (!deal) return;
    std::string html;
    if (wantedPlayers.empty()) {
        html = "<B>There's really not much hope here.</B>  You'll have to offer a few players...";
    } else {
        // The threshold was applied to the scout's plain value in the query, whereas this list is
        // sorted by the adjusted one. Men already offered are left out, since adding them again
        // would have no effect.
        for (const auto& [p, value] : wantedPlayers)
            if (!isPlayerInDeal(1, p)) interests.addRow({Variant(p), Variant(tr::adjustTradeValue(p, value, humanTeam()))});
        html = sectionA + sectionB + "<B>Here's who we're most interested in</B>:<HR>";
        auto list = interests.selectRows("TradeValue", "DESC", "");
        for (; !list->IsEOF(); list->MoveNext()) html += addLink(1, whole(list->get("PlayerID")), false);
    }
    deal->setInnerHTML(append ? deal->innerHTML() + html : html);
}

// A player stands in one of the club's two grids, so the search ends at the first hit. A man found
// in neither is passed over without a message.
void frmTrades::highlightPlayerRow(std::int32_t s, std::int32_t playerID) {
    for (GridIndex g : s == 2 ? std::array{BatterComputer, PitcherComputer} : std::array{BatterHuman, PitcherHuman}) {
        auto& grid = grids_[static_cast<std::size_t>(g)];
        if (!grid) continue;
        if (auto row = grid->findRowByAttribute("PlayerID", Variant(playerID))) {
            row->runtimeStyle().set("font-weight", "bold");
            return;
        }
    }
}

void frmTrades::clearDealHighlights(std::int32_t s) {
    for (GridIndex g : s == 2 ? std::array{PitcherComputer, BatterComputer} : std::array{PitcherHuman, BatterHuman})
        if (auto& grid = grids_[static_cast<std::size_t>(g)]) grid->clearRowBold();
}

void frmTrades::shopPlayer() {
    if (core::worldInfo().getBool(core::winMultiPlayer)) {
        ui::common().inform("This feature is not available in multiplayer associations.");
        return;
    }
    showComputerInterests(true, tr::kInterestThreshold, true, false, true);
}

// Opens the shop on the candidates gathered for the first player of side 1 and, if a trade was
// picked there, turns this window to the chosen man's club. Leaving the shop without a choice
// changes nothing in the deal.
void frmTrades::shopPlayerToAllTeams(const std::string& tableName) {
    const auto players = sidePlayers(1);
    if (players.empty()) return;
    CShopTradeHTMLHandler shop;
    shop.init(players.front(), tableName);
    if (auto e = pageElement(moDoc_, "lblWait")) e->setInnerText("");
    if (!shop.TradeChosen()) return;
    const std::int32_t chosen = shop.SelectedPlayerID();
    CORVANE_ASSERT(chosen > 0, "a shop's trade chosen without its player");
    mlComputerTeamID = records::getTeamIDOfPlayer(chosen);
    selectPartnerTeam(mlComputerTeamID);
    // Must run before the chosen player is added, because it empties side 2 and prices the offered
    // man by the new partner's scout. Added earlier, the chosen man would be wiped out again.
    onPartnerChange();
    addPlayerToDeal(2, chosen);
    // The additions above have run evaluateDeal, which switches this button on for a single
    // offered player, so switching it off has to come last. The next evaluation decides anew.
    enable("cmdShop", false);
}

void frmTrades::showTeamStatus(std::int32_t teamID) {
    auto rs = core::openAssocRecordset("SELECT GMState, SpareTextField3 FROM Team WHERE TeamID = ?",
                                             dao::dbOpenSnapshot, dao::dbForwardOnly, {teamID});
    if (rs->IsEOF()) return;
    const std::int32_t state = whole(rs->get("GMState"));
    std::string status = records::getGMStrategyText(state);
    // For these four states the club's extra text is added in brackets; for others the strategy
    // text stands alone.
    if (state >= 2 && state <= 5) status += " (" + text(rs->get("SpareTextField3")) + ")";
    rs->Close();
    if (auto e = pageElement(moDoc_, "lblDisp")) e->setInnerText(status);
    auto money = el("lblFinances");
    if (!money) return;
    if (core::worldInfo().getBool(core::winFinances)) {
        money::CTeamFinancialState state2;
        state2.init(teamID, 0);
        money->setInnerText(records::formatMoney(Variant(state2.FreeMoney())) + " available.");
    } else {
        money->style().set("display", "none");
    }
}

// ------------------------------------------------------------------ commands

void frmTrades::showWait(const std::string& text) {
    for (const char* id : {"cmdRoster", "Command12", "cmdClose", "Command9"}) enable(id, false);
    if (!text.empty())
        if (auto e = pageElement(moDoc_, "lblWait")) e->setInnerText(text);
    if (auto e = pageElement(moDoc_, "picWait")) e->style().set("display", "");
    core::pumpMessages();
}

void frmTrades::hideWait() {
    if (auto e = pageElement(moDoc_, "picWait")) e->style().set("display", "none");
    if (auto e = pageElement(moDoc_, "lblWait")) e->setInnerText("");
    // Waiting messages are handled while the four buttons are still off, so a click on one of them
    // made during the work meets the disabled test in onClick. Enabling them first would let it
    // through.
    core::pumpMessages();
    for (const char* id : {"Command12", "cmdClose", "Command9", "cmdRoster"}) enable(id, true);
}

// Confirms, checks and records the deal, then closes the window. The player lists are copied once,
// so the checks and the recording see the same men. A refusal by roster rules or finances is shown
// and leaves the window open with the deal intact.
void frmTrades::makeTrade() {
    if (ui::common().confirm("Are you sure you want to make this trade?") != core::kConfirmYes) return;
    const auto given = sidePlayers(1), received = sidePlayers(2);
    // The window may have stood open while the league moved on.
    if (const std::string why = tr::dealRulesRefusal(humanTeam(), mlComputerTeamID, mbBothHuman, given, received);
        !why.empty()) {
        ui::common().inform(records::escapeHtml(why));
        return;
    }
    if (const std::string why = tr::dealFinancesRefusal(humanTeam(), mlComputerTeamID, given, received); !why.empty()) {
        ui::common().inform(records::escapeHtml(why));
        return;
    }
    showWait("");
    // Read before the trade is recorded. If a busy state was already in force then, its message is
    // left standing here.
    const bool busy = core::uiState().uiBusy;
    tr::recordTrade(humanTeam(), given, mlComputerTeamID, received);
    // The computer club fills its roster after the trade and says so in the
    // busy message; the trade is done once it has.
    if (!busy) ui::hideBusyMessage(true);
    hideWait();
    // Has to be set before the window closes, as the openers read it through TradeMade once Show
    // returns.
    mbTradeMade = true;
    if (window_) window_->closeWindow();
}

// Walks from the clicked element outwards, and the first element with a known action or a player
// link settles the click. If there is none, the click is taken as meant for a button.
void frmTrades::onClick(const dom::NodePtr& src) {
    for (auto node = src; node; node = node->parentElement()) {
        const std::string action = corvane::upperAscii(node->getAttribute("Action").value_or(""));
        if (action == "DEL" || action == "ADD") {
            const std::int32_t s = node->attributeLong("TeamIndex"), p = node->attributeLong("PlayerID");
            // The numbers come from page attributes. A side other than 1 or 2 has no table behind
            // it, so the click is dropped before anything is looked up.
            if (s < 1 || s > 2) return;
            showWait("");
            if (action == "DEL") {
                removePlayerFromDeal(s, p);
                // Taking out the last player leaves his line on the page, because showProposedDeal
                // does not draw an empty deal. clearOffer blanks the text.
                if (side(1).RowCount() == 0 && side(2).RowCount() == 0) clearOffer(false);
                evaluateDeal();
            } else {
                addPlayerToDeal(s, p);
            }
            hideWait();
            return;
        }
        if (node->attributeLong("PlayerLink") == 1 && node->attributeLong("PlayerID") > 0) {
            handlePlayerLinkClick(nullptr, true, true, node->attributeLong("PlayerID"));
            return;
        }
    }
    // A button's caption holds its underlined key: the click may land on it.
    dom::NodePtr target = src;
    for (auto node = src; node; node = node->parentElement())
        if (node->is("button")) target = node;
    // A click that lands on the caption inside a disabled button has been traced to the button
    // above, so it is ignored like a click on the button itself.
    if (target->disabled()) return;
    const std::string id = target->id();
    auto addSelected = [&](GridIndex g, std::int32_t s) {
        if (const std::int32_t p = selected_[static_cast<std::size_t>(g)]; p > 0) addPlayerToDeal(s, p);
    };
    if (id == "cmdAddBatter") addSelected(BatterHuman, 1);
    else if (id == "cmdAddPitcher") addSelected(PitcherHuman, 1);
    else if (id == "BatterComputer") addSelected(BatterComputer, 2);
    else if (id == "cmdAddPitcherComputer") addSelected(PitcherComputer, 2);
    else if (id == "Command9") clearOffer(false);
    else if (id == "cmdMakeOffer") makeTrade();
    else if (id == "cmdShop") shopPlayer();
    else if (id == "cmdRoster") showDraftRosterView(mlComputerTeamID);
    else if (id == "cmdClose" && window_) window_->closeWindow();
}

void frmTrades::onEvent(dom::Event& e) {
    if (!e.srcElement || !moDoc_) return;
    if (e.type == "change" && corvane::equalsNoCase(e.srcElement->id(), "Combo1")) {
        onPartnerChange();
    } else if (e.type == "click") {
        onClick(e.srcElement);
    } else if (e.type == "dblclick") {
        for (auto node = e.srcElement; node; node = node->parentElement()) {
            if (node->is("tr") && node->attributeLong("PlayerID") > 0) {
                handlePlayerLinkClick(nullptr, true, true, node->attributeLong("PlayerID"));
                return;
            }
        }
    } else if (e.type == "keyup" && e.ctrlKey && e.keyCode == kKeyF9) {
        // Sandbox mode replaces just the partner's judgement of value in evaluateDeal. makeTrade
        // still asks for refusals by roster rules and finances, so an accepted answer can yet be
        // turned down there.
        mbSandBox = !mbSandBox;
        ui::msgBox(mbSandBox ? "Sandbox Mode: All trades go through!" : "Sandbox Mode off!", vbInformation,
                           core::appTitle() + " Secret Hack");
        evaluateDeal();
    }
}

// Lets go of the page when the window closes. Once moDoc_ is reset, el finds nothing and enable
// does nothing, so later calls cannot touch the old page. The window object itself lives on
// through the reference held in Show.
void frmTrades::closeDown() {
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    for (auto& g : grids_)
        if (g) g->setEvents(nullptr);
    moDoc_.reset();
    window_.reset();
}

// ------------------------------------------------------------------ openers

bool openTradeWindow(long teamId, long playerId) {
    const auto player = static_cast<std::int32_t>(playerId);
    const std::int32_t own = core::getHumanTeamID();
    const bool ours = player != 0 && records::getTeamIDOfPlayer(player) == own;
    // A man of no club (a free agent) is nobody's to trade.
    const std::int32_t club = player != 0 ? records::getTeamIDOfPlayer(player) : 0;
    std::int32_t partner = static_cast<std::int32_t>(teamId);
    if (partner == 0 && !ours) partner = club;
    frmTrades window;
    // The two zeros at the end leave scout and human team to their defaults.
    window.init(partner, ours ? player : 0, ours || club == 0 ? 0 : player, 0, 0);
    window.Show();
    return window.TradeMade();
}

bool openExtensionOffer(long playerId) {
    CContractExtHTMLView view;
    view.init(static_cast<std::int32_t>(playerId));
    // The result is read directly after init, so the whole dialogue has to take place within that
    // call.
    return view.Extended();
}

// Fills the hooks through which other windows and menus reach trading, so that they need no
// knowledge of frmTrades. It has to run before one of those commands is used.
void registerTradeWindows() {
    auto& hooks = tradeOpeners();
    hooks.openTradeWindow = openTradeWindow;
    hooks.openExtensionOffer = openExtensionOffer;
    // The player menus' "Shop Player..." and "Trade Offer" lead here now.
    auto& menu = playerMenuServices();
    menu.offerPlayerInTrade = roster::offerPlayerInTrade;
    menu.tradeForPlayer = roster::tradeForPlayer;
    // The rosters' trade commands and a computer club's offer open the window too.
    corvane::roster::rosterServices().showTradeWindow = [](std::int32_t partner, std::int32_t offered,
                                                           std::int32_t requested) {
        frmTrades window;
        window.init(partner, offered, requested, 0, 0);
        window.Show();
        return window.TradeMade();
    };
}

}  // namespace corvane::ui
