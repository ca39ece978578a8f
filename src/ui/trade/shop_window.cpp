/*
 * Builds a page with two selectable grids from a work-database table and turns clicks into a
 * choice the caller reads back. init() stores the player and the table name and then shows the
 * dialog; load() creates the grids with their event sinks and puts each candidate into one of
 * them. Row clicks reach selected_ through Sink, while page clicks go to onEvent(), which
 * confirms, cancels or opens another view. Index 0 for hitters and 1 for pitchers is shared by
 * kGrids, grids_, sinks_ and the row flags in load().
 */
#include "ui/trade/shop_window.h"

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/login_state.h"
#include "ui/framework/message_service.h"
#include "platform/dao/dao.h"
#include "ui/framework/click_routing.h"
#include "records/code_texts.h"
#include "records/html_escape.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "ui/framework/view_openers.h"
#include "records/view_targets.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {
namespace {

using corvane::Variant;

// Twips are 1440 to the inch, so at 96 pixels to the inch the window is 640 pixels wide and 600
// high.
constexpr std::int32_t kWindowWidthTwips = 9600;
constexpr std::int32_t kWindowHeightTwips = 9000;
const char* const kGrids[] = {"grdHitters", "grdPitchers"};

std::string num(std::int32_t v) { return std::to_string(v); }
std::string text(const Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : v.toText(); }
std::int32_t whole(const Variant& v) { return v.isNull() || v.isEmpty() ? 0 : v.toLong(); }

// The column order here (name, team, position, age, value) must match the order in which load()
// adds the cells, and Cols must match the number of ColN entries.
std::string gridHost(const std::string& id) {
    return "<DIV ID=" + id + " DIVHeader=" + id + "Head DIVBody=" + id + "Body GridHeight=160" +
           " AllowSelect=true GridLines=true AlternateColors=true BGColorEven=#ffffff BGColorOdd=#e6ebf5"
           " Header.BackColor=#17306a Header.ForeColor=#ffffff Row.OverBackColor=#fff6cc HighLightBGColor=#cfe0ff"
           " HighLightFGColor=#12244d Flat=true GridFont=Arial GridFontSize=8pt BorderColor=#9aa3b5"
           " Col1='Name,220,0,1,1,,Left,String' Col2='Team,180,0,1,1,,Left,String' Col3='Pos,50,0,1,1,,Left,String'"
           " Col4='Age,50,0,1,1,,Right,Long' Col5='Value,60,0,1,1,,Right,Long' Cols=5></DIV>";
}

}  // namespace

// Knows its grid by index, so that 1 - index is the other one.
struct CShopTradeHTMLHandler::Sink : IHTMLGridEvents {
    Sink(CShopTradeHTMLHandler& w, std::size_t i) : window(w), index(i) {}
    void RowSelect(std::int32_t, dom::NodePtr& oEl, bool& bCancelSelectRow) override {
        // A cancelled selection or a missing row element counts as no choice, which is 0.
        window.selected_ = bCancelSelectRow || !oEl ? 0 : oEl->attributeLong("PlayerID");
        // One choice: a row chosen in one grid clears the other's.
        if (window.selected_ != 0)
            if (auto& other = window.grids_[1 - index]) other->clearSelection();
    }
    CShopTradeHTMLHandler& window;
    std::size_t index;
};

// Defined here and not in the header because the unique_ptr members need the complete Sink type.
CShopTradeHTMLHandler::CShopTradeHTMLHandler() = default;

CShopTradeHTMLHandler::~CShopTradeHTMLHandler() {
    // The grids are shared and may outlive the window, but the sinks die with it, so the grids
    // must let go of them first.
    for (auto& g : grids_)
        if (g) g->setEvents(nullptr);
}

void CShopTradeHTMLHandler::init(std::int32_t playerID, const std::string& tableName) {
    playerID_ = playerID;
    tableName_ = tableName;
    show();
}

std::string CShopTradeHTMLHandler::DocName() { return core::process().programFolder + "/html/humanTradeOffer.html"; }
std::int32_t CShopTradeHTMLHandler::InitialHeight() { return kWindowHeightTwips; }
std::int32_t CShopTradeHTMLHandler::InitialWidth() { return kWindowWidthTwips; }

void CShopTradeHTMLHandler::load() {
    if (auto e = pageElement(doc_, "OfferText"))
        e->setInnerHTML("Based on our conversations with the other GMs these are the players they will offer straight "
                        "up for " +
                        records::buildLinkablePlayerName(playerID_, "", false, false, false, 0, false) + ".");
    for (std::size_t i = 0; i < grids_.size(); ++i) {
        // The host element has to be in the page before init() below looks it up by the same id.
        if (auto box = el((std::string(kGrids[i]) + "Box").c_str())) box->setInnerHTML(gridHost(kGrids[i]));
        grids_[i] = std::make_shared<CHTMLGrid>();
        sinks_[i] = std::make_unique<Sink>(*this, i);
        grids_[i]->setEvents(sinks_[i].get());
        grids_[i]->init(doc_, doc_->getElementById(kGrids[i]), false);
    }
    if (!records::viewTargets().newDraftRosterView) showElement("RosterLink", false);
    auto& work = core::session().workDb;
    // Without a work database the page keeps its sentence and two grids with no rows.
    if (!work) return;
    auto rs = work->OpenRecordset("SELECT * FROM [" + tableName_ + "] ORDER BY CurrentTradeValue DESC",
                                  dao::dbOpenDynaset);
    bool any[2] = {false, false};
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t id = whole(rs->get("PlayerID"));
        // The candidate row supplies only the id, team and value; name, position and age are
        // looked up for each player in the association database.
        auto p = core::openAssocRecordset("SELECT FirstName, LastName, PrimaryPos, Age FROM Player WHERE "
                                                "PlayerID = ?",
                                                dao::dbOpenSnapshot, dao::dbForwardOnly, {id});
        if (p->IsEOF()) continue;
        const std::int32_t pos = whole(p->get("PrimaryPos"));
        // Primary position 1 is the pitcher; every other position, and a null one read as 0, goes
        // to the hitters.
        const std::size_t g = pos == 1 ? 1 : 0;
        std::vector<Variant> cells;
        // Each column takes two entries, the content and an empty string, so the five columns fill
        // ten.
        auto add = [&](const std::string& content) {
            cells.emplace_back(content);
            cells.emplace_back(std::string());
        };
        add(records::escapeHtml(text(p->get("FirstName")) + " " + text(p->get("LastName"))));
        add(records::escapeHtml(records::team_getTeamNameByID(whole(rs->get("TeamID")))));
        add(records::getPositionAbbrev(pos, true, id));
        add(num(whole(p->get("Age"))));
        add(num(whole(rs->get("CurrentTradeValue"))));
        p->Close();
        // RowSelect reads this attribute back to learn which player was chosen.
        std::string attributes = "PlayerID=" + num(id);
        grids_[g]->addRow("", id, attributes, cells);
        any[g] = true;
    }
    rs->Close();
    for (std::size_t g = 0; g < grids_.size(); ++g) {
        grids_[g]->refreshDisplay();
        // An empty display value removes the inline setting, so the notice shows when its grid got
        // no row.
        if (auto e = el(g == 0 ? "NoHitters" : "NoPitchers")) e->style().set("display", any[g] ? "none" : "");
    }
}

void CShopTradeHTMLHandler::onEvent(dom::Event& e) {
    if (e.type != "click" || !e.srcElement) return;
    // The click may land on an element nested in a player link, so the search climbs through the
    // parents. The ids below are compared with the clicked element alone.
    for (auto node = e.srcElement; node; node = node->parentElement()) {
        if (node->attributeLong("PlayerLink") == 1 && node->attributeLong("PlayerID") > 0) {
            handlePlayerLinkClick(nullptr, true, true, node->attributeLong("PlayerID"));
            return;
        }
    }
    const std::string id = e.srcElement->id();
    if (id == "MakeTradeLink") {
        if (selected_ == 0) {
            ui::common().inform("Please Select A Player In 'Hitters' or 'Pitchers' Grid");
            return;
        }
        // Set nowhere else, so this flag marks a confirmed trade; a nonzero SelectedPlayerID() may
        // come from a row click alone.
        tradeChosen_ = true;
        close();
    } else if (id == "CancelLink") {
        selected_ = 0;
        close();
    } else if (id == "RosterLink") {
        // Shows the club of the chosen player, or the user's own club while nothing is chosen.
        showDraftRosterView(selected_ != 0 ? records::getTeamIDOfPlayer(selected_)
                                                       : core::getHumanTeamID());
    }
}

}  // namespace corvane::ui
