/*
 * Draws the page of one club and runs its commands. When the document is ready, DocumentComplete
 * reads the club's rows into the header and sections, then shows the section asked for or the one
 * remembered in homeValues. Clicks come back through onEvent, which lets the page act first and
 * then passes them to the roster editor if that was already open. Menu clicks and page clicks meet
 * in runOwnCommand. The editor lives in the shared rosterEditor() slot and works inside this
 * page's document, so unload drops both together. After a change the sections are read again from
 * the database rather than patched.
 */
#include "ui/team/team_page.h"

#include <algorithm>
#include <utility>

#include "core/app_context.h"
#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/association.h"
#include "core/login_state.h"
#include "ui/framework/hot_keys.h"
#include "ui/framework/message_service.h"
#include "core/world_info.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "ui/framework/click_routing.h"
#include "records/code_texts.h"
#include "records/html_escape.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "records/place_texts.h"
#include "records/stat_lines.h"
#include "ui/framework/view_openers.h"
#include "roster/club_edits.h"
#include "roster/player_actions.h"
#include "roster/roster_rules.h"
#include "season/league_calendar.h"
#include "ui/team/region_info.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/html_grid.h"
#include "ui/framework/list_navigator.h"
#include "ui/framework/page_host.h"
#include "ui/framework/player_menu.h"
#include "ui/framework/trade_openers.h"
#include "ui/framework/ui_session.h"
#include "ui/widgets/team_logo.h"
#include "ui/widgets/owner_windows.h"
#include "ui/widgets/stats_grids.h"
#include "ui/widgets/home_values.h"
#include "ui/team/roster_page.h"
#include "ui/widgets/help_view.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {
namespace {

using corvane::Variant;

std::string num(std::int32_t v) { return std::to_string(v); }
// A null or empty column becomes an empty string here, and 0 in whole() below, so the code that
// builds rows can use optional columns without testing each one.
std::string text(const Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : v.toText(); }
std::int32_t whole(const Variant& v) { return v.isNull() || v.isEmpty() ? 0 : v.toLong(); }

// Sections a reopened page does not return to: their pages are elsewhere.
bool reopensSection(const std::string& s) {
    for (const char* other : {"Trades", "Schedule", "MainMenu", "TeamReps", "TeamAlmanac"})
        if (s == other) return false;
    // An empty name also answers false, so a first visit with nothing remembered falls back to the
    // information section.
    return !s.empty();
}

struct MenuItem {
    const char* id;
    const char* caption;
};
constexpr MenuItem kMenu[] = {{"TeamInfo", "Team Info"},
                              {"TeamLineups", "Lineups"},
                              {"TeamStaff", "Pitching Staff"},
                              {"TeamManager", "Manager"},
                              {"TeamStats", "Statistics"},
                              {"TeamShortList", "Short List"},
                              {"ModRoster", "Roster Moves"},
                              {"ModBatLin", "Edit Lineups"},
                              {"showRatingsChangeReport", "Ratings Changes"},
                              {"TeamAmmyRep", "Draft History"},
                              {"Help", "Help"}};

// The manager's tendencies a club's page shows, each a level of 0 to 5 (the
// computer sets its own clubs'; the user his).
// Each named by its column of Team.
constexpr MenuItem kTendencies[] = {{"mgr_autoRest", "Rests his regulars"},
                                    {"mgr_autoShuffle", "Reshuffles the lineups"},
                                    {"mgr_autoPinchHit", "Pinch-hits"},
                                    {"mgr_autoPinchRun", "Pinch-runs"},
                                    {"mgr_autoSteal", "Steals"},
                                    {"mgr_autoHitAndRun", "Calls the hit and run"},
                                    {"mgr_autoSacrafice", "Sacrifices"},
                                    {"mgr_autoHook", "Patience with his starting pitcher"},
                                    {"mgr_AutoPitchAround", "Pitches around hitters"},
                                    {"mgr_autoIBB", "Walks hitters intentionally"}};
// Both the drop-down lists and the clamps use this bound. The loop that draws the options runs up
// to and including it, giving six choices, 0 to 5.
constexpr std::int32_t kTendencyTop = 5;

// Returns an entry of the constant table, so the pointer stays valid for the whole run, or null
// for an id that is not a tendency. onEvent uses that null to ignore other change events, and
// setTendency takes the column name from the entry found.
const MenuItem* tendencyOf(const std::string& column) {
    for (const auto& t : kTendencies)
        if (column == t.id) return &t;
    return nullptr;
}

// The trade window's item, shown while the window is built in.
constexpr MenuItem kTradesItem = {"TeamTrades", "Trades"};
bool tradesBuilt() { return static_cast<bool>(tradeOpeners().openTradeWindow); }

// The user's short list belongs on his own club's page.
bool ownShortList() {
    // The club is read from teamPageTeamID(), not from a handler, so DocumentComplete must set it
    // before the menu is built. The test for a positive id matters because unload sets the page's
    // club to 0: with no human club, 0 would otherwise equal 0.
    const std::int32_t human = core::getHumanTeamID();
    return human > 0 && teamPageTeamID() == human;
}

std::string playerLink(std::int32_t playerID, const std::string& name) {
    return records::styledPlayerLinkTag(playerID, "", 0, 0) + records::escapeHtml(name) + "</SPAN>";
}

}  // namespace

CTeamHTMLHandler::~CTeamHTMLHandler() {
    // After a normal unload the number is already 0 and nothing happens here. This covers a
    // handler destroyed without unload, whose callback would otherwise still hold a dangling this.
    if (listening_) uiSession().stopListening(listening_);
}

std::string CTeamHTMLHandler::GetHTMLDocument() { return core::process().programFolder + "/html/team.html"; }

// Accepts either a list, club first and view second, or a bare club id. The view goes back to 0 on
// every call, while the club is kept if none is given. A club of 0 or less is replaced by the
// user's own in DocumentComplete.
void CTeamHTMLHandler::setArgs(const Variant& args) {
    view_ = 0;
    if (auto list = std::dynamic_pointer_cast<CPageArgs>(args.isObject() ? args.object() : nullptr)) {
        if (!list->values.empty()) teamID_ = whole(list->values[0]);
        if (list->values.size() > 1) view_ = whole(list->values[1]);
    } else if (!args.isEmpty() && !args.isNull()) {
        teamID_ = whole(args);
    }
}

// Null both before the document arrives and after unload, as well as for an id the page lacks, so
// callers test the result before using it.
dom::NodePtr CTeamHTMLHandler::el(std::string_view id) const { return moDoc_ ? moDoc_->getElementById(id) : nullptr; }
dom::NodePtr CTeamHTMLHandler::NodeForMenu() { return el("InsertMenu"); }

// Eleven fixed items, or twelve when the trade window is available. getCustomItemAttributes relies
// on the same count to place the extra item last.
int CTeamHTMLHandler::NumCustomItems() { return static_cast<int>(std::size(kMenu)) + (tradesBuilt() ? 1 : 0); }

void CTeamHTMLHandler::getCustomItemAttributes(int lIndex, std::string& sCaption, std::string& sAttribs) {
    if (lIndex < 1 || lIndex > NumCustomItems()) return;
    // Indexes start at 1. Index 1 gives kMenu[0], 11 gives kMenu[10], and 12, which passes the
    // bounds check only when trades are built in, gives the trade item. On the early returns above
    // and below, caption and attributes are left as the caller passed them.
    const MenuItem& item = lIndex > static_cast<int>(std::size(kMenu)) ? kTradesItem : kMenu[lIndex - 1];
    // The short list is the user's own: only his club's page shows it.
    if (std::string_view(item.id) == "TeamShortList" && !ownShortList()) return;
    sCaption = item.caption;
    sAttribs = std::string("ID=") + item.id;
}

void CTeamHTMLHandler::customItemClick(const dom::NodePtr& element) {
    if (!element) return;
    // The page's own click handler hears the items too: each window opens
    // from the menu alone, once.
    const std::string id = element->id();
    // The four ids handled in these branches are deliberately unknown to runOwnCommand. Adding one
    // there too would let a single click open its window twice, once from the menu and once from
    // the page.
    if (id == kTradesItem.id) {
        openTrades();
    } else if (id == "showRatingsChangeReport") {
        showRatingsChangesReport(teamID_);
    } else if (id == "TeamAmmyRep") {
        showAmateurDraftHistoryReport(teamID_);
    } else if (id == "Help") {
        showHelp("help_team.html", "");
    } else {
        runOwnCommand(id);
    }
}

// Outside a multiplayer association the user may manage any club, not just his own. In a
// multiplayer one it takes commissioner mode or ownership of this club.
bool CTeamHTMLHandler::mayManage() const {
    if (!core::worldInfo().getBool(core::winMultiPlayer)) return true;
    return core::isCommissionerMode() || core::getHumanTeamID() == teamID_;
}

std::string CTeamHTMLHandler::runBy() const {
    if (teamID_ == core::getHumanTeamID()) return "you";
    if (!roster::isHumanOwned(teamID_)) return "the computer";
    auto rs = core::openAssocRecordset("SELECT OwnerName FROM Team WHERE TeamID = ?", dao::dbOpenSnapshot,
                                             dao::dbForwardOnly, {teamID_});
    const std::string owner = rs->IsEOF() ? std::string() : text(rs->get("OwnerName"));
    rs->Close();
    return owner.empty() ? "its owner" : "its owner, " + owner;
}

void CTeamHTMLHandler::DocumentComplete(const std::shared_ptr<dom::Document>& doc) {
    moDoc_ = doc;
    // moDoc_ has to be set before this line and before any fill, since el() and the listener both
    // work on it. The number returned is what unload and the destructor use to stop listening.
    listening_ = uiSession().listen(*moDoc_, [this](dom::Event& e) { onEvent(e); });
    if (teamID_ <= 0) teamID_ = core::getHumanTeamID();
    core::uiState().teamPageShowing = true;
    // Must come before the menu is initialised: ownShortList() compares this value with the user's
    // club to decide whether the short list item gets a caption.
    teamPageTeamID() = teamID_;
    menu_ = std::make_unique<CStandardMenu>();
    menu_->init(this);
    fillHeader();
    fillInfo();
    fillLineups();
    fillStaff();
    fillManager();
    auto grid = [&](const char* host) {
        auto g = std::make_shared<CHTMLGrid>();
        g->init(moDoc_, el(host), true);
        return g;
    };
    batGrid_ = grid("TeamBatterGrid");
    pitGrid_ = grid("TeamPitcherGrid");
    // The grids are created empty and filled when the statistics or short list section is first
    // shown, so opening the page on another section does not pay for them.
    gridsReady_ = false;
    // A view asked for by the caller wins over the remembered section. The injuries and trades
    // views have no branch here: they show the remembered section or the information one, and
    // their windows open on top of it below.
    std::string section = kSectionInfo;
    if (view_ == kTeamViewLineups) section = kSectionLineups;
    else if (view_ == kTeamViewStaff) section = kSectionStaff;
    else if (view_ == kTeamViewRoster) section = kSectionRoster;
    else if (view_ == kTeamViewManager) section = kSectionManager;
    else if (reopensSection(homeValues().lastTeamPageView)) section = homeValues().lastTeamPageView;
    if (auto* pages = mainPages()) pages->DocVisible(true);
    const bool ownTeam = teamID_ == core::getHumanTeamID() || core::isCommissionerMode();
    // A pending roster repair overrides the requested view on the user's own club, or on any club
    // in commissioner mode. The editor opens at once, and the injuries and trades windows are not
    // opened on that path.
    if (core::session().rosterFixPending && ownTeam) {
        openRosterEditor(0);
    } else {
        showSection(section);
        // The club's injuries are its disabled list's report.
        if (view_ == kTeamViewInjuries) openWindow(windows::kDisabledListReport, teamID_);
        if (view_ == kTeamViewTrades) openTrades();
    }
}

// The trade window, with the club shown as the partner when it is not the
// user's; a trade made shows the club as it now stands.
void CTeamHTMLHandler::openTrades() {
    const auto& open = tradeOpeners().openTradeWindow;
    if (!open) return;
    if (season::isPastTradingDeadline()) {
        ui::common().inform(roster::kTradeDeadlineText);
        return;
    }
    if (!mayManage()) {
        showCommissionerOnlyNotice();
        return;
    }
    // Partner 0 means no partner is preset. If the user runs club 7, the page of club 7 passes 0
    // and the page of club 12 passes 12.
    const std::int32_t partner = teamID_ == core::getHumanTeamID() ? 0 : teamID_;
    // The document is tested after the window returns, because unload clears it: a page that went
    // away in the meantime must not be refilled.
    if (open(partner, 0) && moDoc_) refillSections();
}

// After a roster move: every section shows the club as it stands now.
void CTeamHTMLHandler::refillSections() {
    fillHeader();
    fillInfo();
    fillLineups();
    fillStaff();
    fillManager();
    // Marks the grids stale instead of filling them. They are refilled at once only if their
    // section is on view, and section_ holds kSectionStats for the short list as well, so both
    // cases are covered.
    gridsReady_ = false;
    if (section_ == kSectionStats) fillStatsGrids();
}

void CTeamHTMLHandler::QueryUnload(bool& bCancel) {
    // The editor is not left with an invalid roster the user must repair.
    if (isLineupEditorOpen() && rosterEditor() && rosterEditor()->hasDocument() &&
        !rosterEditorMayClose(teamID_))
        bCancel = true;
}

bool CTeamHTMLHandler::unload() {
    // The exchange leaves 0 behind, so the destructor does not stop the same listener a second
    // time.
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    // The same ownership test as in DocumentComplete. Leaving another club's page keeps the flag,
    // so the editor is still forced open when the user next comes to his own.
    if (teamID_ == core::getHumanTeamID() || core::isCommissionerMode())
        core::session().rosterFixPending = false;
    // The editor goes with the page that holds its document.
    rosterEditor().reset();
    batGrid_.reset();
    pitGrid_.reset();
    if (menu_) menu_->closeDown();
    menu_.reset();
    moDoc_.reset();
    core::uiState().teamPageShowing = false;
    teamPageTeamID() = 0;
    return true;
}

void CTeamHTMLHandler::onEvent(dom::Event& e) {
    if (!e.srcElement) return;
    // A copy of the shared pointer, not a reference: onClick may unload the page, which resets the
    // shared slot, and the copy keeps the editor alive until this event is finished.
    auto editor = rosterEditor();
    // Worked out before onClick runs. The click that opens the editor therefore finds this false
    // and is not also handed to the editor as an edit.
    const bool editing = editor && editor->hasDocument() && isLineupEditorOpen();
    if (e.type == "click") {
        onClick(e.srcElement);
        // onClick may have closed the page, in which case moDoc_ is null and the editor must not
        // act on the click.
        if (editing && moDoc_) editor->moDoc_onclick(e.srcElement);
    } else if (e.type == "change" && tendencyOf(e.srcElement->id())) {
        setTendency(e.srcElement);
    } else if (e.type == "mouseover" && editing) {
        editor->moDoc_onmouseover(e.srcElement);
    } else if (e.type == "mouseout" && editing) {
        editor->moDoc_onmouseout(e.srcElement);
    }
}

// Player links first: the player window opens, and a change made in it
// refreshes the editor.
void CTeamHTMLHandler::onClick(const dom::NodePtr& src) {
    if (core::uiState().uiBusy) return;
    // Climbs from the clicked element through its parents, so a click on something nested inside a
    // player link still counts as the link. Both the link mark and a positive player id are
    // required.
    for (auto node = src; node; node = node->parentElement()) {
        if (node->attributeLong("PlayerLink") == 1 && node->attributeLong("PlayerID") > 0) {
            // A name of the roster table: the player window walks the table's rows.
            if (const auto roster = el("TeamRoster"); roster && roster->contains(node.get()))
                navigateList(rosterIDs_, node->attributeLong("PlayerID"), "TeamRoster");
            // A name in a grid: the window walks that grid's rows (the grid
            // hears the click only after the page).
            for (auto* grid : {&batGrid_, &pitGrid_}) {
                if (*grid && (*grid)->navigateFrom(node)) break;
            }
            const std::int32_t answer =
                handlePlayerLinkClick(nullptr, false, false, node->attributeLong("PlayerID"));
            if (answer == kLinkShownChanged && moDoc_) {
                // The editor is redrawn first, then the page's own sections. Both read the club
                // again, so neither keeps showing a player who has just left it.
                if (isLineupEditorOpen() && rosterEditor()) rosterEditor()->refreshPage();
                // A released or moved player leaves the roster table too.
                refillSections();
            }
            // A click on a player link ends here and is never also taken as a page command.
            return;
        }
    }
    // Commands go by the id of the clicked element itself, with no climb to its parents as there
    // is for links.
    runOwnCommand(src->id());
}

// The result says whether the id is one of the page's commands, not whether anything was done: a
// command refused for lack of permission still answers true.
bool CTeamHTMLHandler::runOwnCommand(const std::string& id) {
    if (id == "TeamInfo") showSection(kSectionInfo);
    else if (id == "TeamLineups") showSection(kSectionLineups);
    else if (id == "TeamStaff") showSection(kSectionStaff);
    else if (id == "TeamManager") showSection(kSectionManager);
    else if (id == "TeamStats") showSection(kSectionStats);
    else if (id == "TeamShortList") showSection(kSectionShortList);
    else if (id == "ModRoster") showSection(kSectionRoster);

    else if (id == "EditBallPark") {
        // The information section is read again only if the editor window reports success, since
        // the park's name shown there may have changed.
        if (mayManage() && openWindow(windows::kParkEditor, teamID_)) {
            ui::showBusyMessage(true, "Loading, Please Wait...");
            fillInfo();
            ui::hideBusyMessage();
        }
    } else if (id == "EditRegion") {
        if (mayManage()) editRegion();
    } else if (id == "EnterContactInfoMP" || id == "ChangePasswordMP") {
        // Changing the owner's details or password needs the right to manage the club and also
        // rosterChangesAllowed(); viewing the contact details below needs neither.
        if (mayManage() && rosterChangesAllowed()) {
            if (id == "EnterContactInfoMP") {
                frmOwnerInfo dialog;
                dialog.init(teamID_);
                dialog.show();
            } else {
                openWindow(windows::kPassword, teamID_, true);
            }
        }
    } else if (id == "ViewContactInfoMP") {
        frmViewContactInfo dialog;
        dialog.init(teamID_);
        dialog.show();
    } else if (id == "ModBatLin") {
        // Mode 1 is passed from here, while the roster command and a reopened roster section pass
        // 0. The editor receives it as its return mode.
        if (mayManage()) openRosterEditor(1);
        else ui::common().inform("Only the owner of this team may change its lineups.");
    } else {
        return false;
    }
    return true;
}

void CTeamHTMLHandler::editRegion() {
    frmChangeCity dialog;
    dialog.setTeamID(teamID_);
    dialog.setNickname(records::getTeamNickname(teamID_));
    dialog.setCityName(records::team_getTeamNameByID(teamID_));
    dialog.show();
    // An empty city after the dialog means there is nothing to save, so the club keeps its name
    // and no section is redrawn.
    if (dialog.CityName().empty()) return;
    roster::renameClub(teamID_, dialog.CityName(), dialog.Nickname());
    fillHeader();
    fillInfo();
}

void CTeamHTMLHandler::openRosterEditor(std::int32_t returnMode) {
    auto& editor = rosterEditor();
    if (!editor) editor = std::make_shared<CLinRosMod>();
    // Holds the editor for the length of the call. If opening it leads to the page being unloaded,
    // the shared slot is reset, and without this copy the object could be destroyed while its own
    // method is still running.
    auto keep = editor;
    keep->openEditor(this, moDoc_, teamID_, records::getScoutIDByTeam(teamID_), returnMode);
    section_ = kSectionRoster;
    homeValues().lastTeamPageView = kSectionRoster;
}

void CTeamHTMLHandler::showSection(const std::string& name) {
    if (name == kSectionRoster) {
        openRosterEditor(0);
        return;
    }
    // One section holds the grids: of the club, or of the short list.
    const bool shortList = name == kSectionShortList && ownShortList();
    const bool stats = name == kSectionStats || shortList;
    // Every name that is not a section of its own falls back to the information section. That
    // includes the short list on a club other than the user's: a remembered short list opens that
    // club on its information, and the remembered name changes with it.
    const std::string shown =
        stats ? std::string(kSectionStats)
              : name == kSectionLineups || name == kSectionStaff || name == kSectionManager ? name
                                                                                            : std::string(kSectionInfo);
    for (const char* s : {kSectionInfo, kSectionLineups, kSectionStaff, kSectionManager, kSectionStats}) {
        if (auto e = el(std::string("Section") + s)) e->style().set("display", shown == s ? "" : "none");
    }
    // The menu needs a separate name because two items share one section: with the short list on
    // view, shown is kSectionStats but the item marked is TeamShortList. The loop below rewrites
    // the mark on each item, which clears the previous one.
    const std::string current = shortList                  ? "TeamShortList"
                                : stats                    ? "TeamStats"
                                : shown == kSectionLineups ? "TeamLineups"
                                : shown == kSectionStaff   ? "TeamStaff"
                                : shown == kSectionManager ? "TeamManager"
                                                           : "TeamInfo";
    for (const auto& item : kMenu) {
        if (auto e = el(item.id)) e->setAttribute("data-current", current == item.id ? "1" : "");
    }
    section_ = shown;
    homeValues().lastTeamPageView = shortList ? std::string(kSectionShortList) : shown;
    if (stats) {
        // Both lists use the same two grids, so switching between them makes the contents stale.
        // Going from statistics to lineups and back reuses the filled grids; going from statistics
        // to the short list fills them again.
        if (shortList != shortList_) gridsReady_ = false;
        shortList_ = shortList;
        if (!gridsReady_) fillStatsGrids();
    }
}

// Called when the editor is done. Its edits are saved as they are made, so the information,
// lineups and staff are read again before they come back into view, and the grids are left stale
// until next shown.
void CTeamHTMLHandler::editorClosed() {
    homeValues().lastTeamPageView = kSectionInfo;
    fillInfo();
    fillLineups();
    fillStaff();
    gridsReady_ = false;
    showSection(kSectionInfo);
}

// ------------------------------------------------------------------ sections

void CTeamHTMLHandler::fillHeader() {
    const std::string name = records::team_getTeamNameByID(teamID_) + " " + records::getTeamNickname(teamID_);
    if (auto e = pageElement(moDoc_, "TeamTitle")) e->setInnerText(name);
    if (auto e = pageElement(moDoc_, "TeamLogo")) {
        const std::string logo = teamLogoUrl(teamID_);
        // An empty address clears the background, so a club without a logo does not keep the one
        // drawn before it.
        e->style().set("background-image", logo.empty() ? "" : "url('" + logo + "')");
    }
    std::string division, place, record;
    records::getDivisionPlaceText(teamID_, division, place, record);
    // Set as HTML because of the middle dots, so the division name has to be escaped. The title
    // above is set as plain text and needs no escaping.
    if (auto e = pageElement(moDoc_, "TeamRecord"))
        e->setInnerHTML(record + " &middot; " + place + " place &middot; " + records::escapeHtml(division));
}

// The club's information: its park and owner, and its major leaguers.
void CTeamHTMLHandler::fillInfo() {
    auto info = el("TeamInfoText");
    if (info) {
        // The left join keeps a club whose stadium has no row: the name then comes back null,
        // text() makes it empty, and line() leaves the entry out.
        auto rs = core::openAssocRecordset(
            "SELECT Team.RotationType, Team.TripleA, Team.DoubleA, Team.SingleA, Stadium.StadiumName FROM Team LEFT "
            "JOIN Stadium ON Team.HomeStadium = Stadium.StadiumID WHERE Team.TeamID = ?",
            dao::dbOpenSnapshot, dao::dbForwardOnly, {teamID_});
        std::string html;
        if (!rs->IsEOF()) {
            // Skips an entry with an empty value. Values are escaped but labels go in as they are,
            // so labels must stay fixed text. The rotation entry is always written, because a null
            // count becomes "0-man" rather than an empty string.
            auto line = [&](const char* label, const std::string& value) {
                if (!value.empty())
                    html += std::string("<div><b>") + label + "</b> " + records::escapeHtml(value) + "</div>";
            };
            line("Ball park:", text(rs->get("StadiumName")));
            // The park's editor, for a club the user may run.
            if (mayManage())
                html += "<div><span id=\"EditBallPark\" class=\"ed-report-link\">Modify Ball Park...</span></div>"
                        "<div><span id=\"EditRegion\" class=\"ed-report-link\">Edit Region Information...</span></div>";
            line("Run by:", runBy());
            // A multiplayer association's owners: how to reach them, and the
            // club's own password and details for the one who runs it.
            if (core::worldInfo().getBool(core::winMultiPlayer)) {
                html += "<div><span id=\"ViewContactInfoMP\" class=\"ed-report-link\">View Owner Contact "
                        "Information...</span></div>";
                if (mayManage())
                    html += "<div><span id=\"EnterContactInfoMP\" class=\"ed-report-link\">Enter Owner Contact "
                            "Information...</span></div><div><span id=\"ChangePasswordMP\" "
                            "class=\"ed-report-link\">Change Team Password...</span></div>";
            }
            line("Rotation:", num(whole(rs->get("RotationType"))) + "-man");
            line("AAA:", text(rs->get("TripleA")));
            line("AA:", text(rs->get("DoubleA")));
            line("A:", text(rs->get("SingleA")));
        }
        rs->Close();
        info->setInnerHTML(html);
    }
    auto list = el("TeamRoster");
    if (!list) return;
    // The comparison in ORDER BY is 0 for other players and 1 for those whose primary position is
    // 1, so pitchers come last, by surname within each group. The same value picks the pitching or
    // batting line for the last column.
    auto rs = core::openAssocRecordset(
        "SELECT Player.PlayerID, FirstName, LastName, PrimaryPos, SecondaryPos, Age, Bats, Throws, Disabled FROM "
        "Player INNER JOIN TeamPlayer ON Player.PlayerID = TeamPlayer.PlayerID WHERE TeamPlayer.TeamID = ? AND "
        "Player.PlayLevel = 2 ORDER BY (PrimaryPos = 1), LastName COLLATE NAMES",
        dao::dbOpenSnapshot, dao::dbForwardOnly, {teamID_});
    std::string html = "<table class='team-table'><tr><th>Player</th><th>Pos</th><th>Age</th><th>B/T</th><th>"
                       "Season</th></tr>";
    // Rebuilt together with the table and in the same row order. onClick hands this list to the
    // player window for stepping through the roster, so a row added without its id would put the
    // two out of step.
    rosterIDs_.clear();
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t id = whole(rs->get("PlayerID"));
        rosterIDs_.push_back(id);
        const std::int32_t primary = whole(rs->get("PrimaryPos"));
        std::string pos = records::getPositionAbbrev(primary, false, 0);
        if (const std::int32_t second = whole(rs->get("SecondaryPos")); second != 0)
            pos += "/" + records::getPositionAbbrev(second, false, 0);
        const bool disabled = whole(rs->get("Disabled")) != 0;
        html += "<tr><td>" + playerLink(id, text(rs->get("FirstName")) + " " + text(rs->get("LastName"))) +
                (disabled ? " <span class=dl-mark>DL</span>" : "") + "</td><td>" + pos + "</td><td>" +
                num(whole(rs->get("Age"))) + "</td><td>" + records::getBatsLetter(whole(rs->get("Bats"))) + "/" +
                records::getBatsLetter(whole(rs->get("Throws"))) + "</td><td>" +
                (primary == 1 ? records::buildPitcherRecordText(id, false)
                              : records::buildBatterStatLine(id, 0, false, false)) +
                "</td></tr>";
    }
    rs->Close();
    list->setInnerHTML(html + "</table>");
}

void CTeamHTMLHandler::fillLineups() {
    // Type 1 is the lineup against left-handers and type 2 the one against right-handers. The
    // batting hand shown comes from the lineup row, not from the player's own record.
    for (std::int32_t type = 1; type <= 2; ++type) {
        auto box = el("TeamLineup" + num(type));
        if (!box) continue;
        auto rs = core::openAssocRecordset(
            "SELECT LineupByTeam2.PlayerID, BattingPos, FieldingPos, LineupByTeam2.Bats, Player.FirstName, "
            "Player.LastName FROM "
            "LineupByTeam2 INNER JOIN Player ON LineupByTeam2.PlayerID = Player.PlayerID WHERE LineupByTeam2.TeamID "
            "= ? AND LineupByTeam2.Type = ? ORDER BY BattingPos",
            dao::dbOpenSnapshot, dao::dbForwardOnly, {teamID_, type});
        std::string html = std::string("<table class='team-table'><tr><th colspan=4>") +
                           (type == 1 ? "Against left-handed pitching" : "Against right-handed pitching") +
                           "</th></tr>";
        // The recordset is at its end after the loop whether or not it had rows, so this flag is
        // what tells an unset lineup from a drawn one.
        bool any = false;
        for (; !rs->IsEOF(); rs->MoveNext()) {
            any = true;
            const std::int32_t id = whole(rs->get("PlayerID"));
            html += "<tr><td class=order>" + num(whole(rs->get("BattingPos"))) + ".</td><td>" +
                    records::getPositionAbbrev(whole(rs->get("FieldingPos")), false, 0) + "</td><td>" +
                    playerLink(id, text(rs->get("FirstName")) + " " + text(rs->get("LastName"))) + " (" +
                    records::getBatsLetter(whole(rs->get("Bats"))) + ")</td><td>" +
                    records::buildBatterStatLine(id, 0, false, false) + "</td></tr>";
        }
        rs->Close();
        if (!any) html += "<tr><td colspan=4>No lineup has been set.</td></tr>";
        box->setInnerHTML(html + "</table>");
    }
}

void CTeamHTMLHandler::fillManager() {
    auto box = el("TeamManagerList");
    if (!box) return;
    std::string columns;
    // Column names cannot be bound as parameters, so they are joined into the statement. They come
    // from the constant table alone, and the separator is left out before the first.
    for (const auto& t : kTendencies) columns += std::string(columns.empty() ? "" : ", ") + t.id;
    auto rs = core::openAssocRecordset("SELECT " + columns + " FROM Team WHERE TeamID = ?", dao::dbOpenSnapshot,
                                       dao::dbForwardOnly, {teamID_});
    // In a single-player association mayManage() is true for every club, so the second test is
    // what keeps a computer-run club's levels as plain numbers.
    const bool editable = mayManage() && roster::isHumanOwned(teamID_);
    std::string html = std::string("<div class=team-manager-note>") +
                       (editable ? "How readily your manager does each on his own, from 0 to 5."
                                 : "How readily this club's manager does each on his own, from 0 to 5.") +
                       "</div><table class='team-table'>";
    for (const auto& t : kTendencies) {
        // A missing club row or a null level reads as 0, and values outside the range are pulled
        // in: 7 becomes 5 and -2 becomes 0. Without that, a list could be drawn with no option
        // selected.
        const std::int32_t level = rs->IsEOF() ? 0 : std::clamp(whole(rs->get(t.id)), 0, kTendencyTop);
        html += std::string("<tr><td>") + t.caption + "</td><td>";
        if (editable) {
            // The list's id is the column name itself. onEvent and setTendency find the tendency
            // by that id, so it must match the table exactly.
            html += std::string("<select id=") + t.id + ">";
            for (std::int32_t v = 0; v <= kTendencyTop; ++v)
                html += "<option value=" + num(v) + (v == level ? " selected" : "") + ">" + num(v) + "</option>";
            html += "</select>";
        } else {
            html += num(level);
        }
        html += "</td></tr>";
    }
    rs->Close();
    box->setInnerHTML(html + "</table>");
}

// Permission is checked again at the moment of the change, not just when the lists were drawn. The
// one level is stored at once, with no separate save step and no redraw.
void CTeamHTMLHandler::setTendency(const dom::NodePtr& list) {
    const MenuItem* t = tendencyOf(list->id());
    if (!t || !mayManage() || !roster::isHumanOwned(teamID_)) return;
    const std::int32_t level = std::clamp(Variant(list->value()).toLongOrZero(), 0, kTendencyTop);
    roster::setClubTendency(teamID_, t->id, level);
}

void CTeamHTMLHandler::fillStaff() {
    auto box = el("TeamStaffList");
    if (!box) return;
    // The lambda runs on the spot so that the recordset is closed before the value is used. A club
    // without a row gives an empty value, which whole() turns into 0.
    const std::int32_t turn = whole([&] {
        auto rs = core::openAssocRecordset("SELECT CurrentPitchingRotationTurn FROM Team WHERE TeamID = ?",
                                                 dao::dbOpenSnapshot, dao::dbForwardOnly, {teamID_});
        Variant v = rs->IsEOF() ? Variant() : rs->getValue(0);
        rs->Close();
        return v;
    }());
    std::string html;
    // The empty first entry lets the role, 1 to 3, index the titles directly. A role with no
    // pitchers still gets its heading.
    const char* titles[] = {"", "Rotation", "Bullpen", "Closer"};
    for (std::int32_t role = 1; role <= 3; ++role) {
        auto rs = core::openAssocRecordset(
            "SELECT PitchingStaffByTeamInternal.PlayerID, Depth, Player.FirstName, Player.LastName, Player.Throws FROM "
            "PitchingStaffByTeamInternal INNER JOIN Player ON PitchingStaffByTeamInternal.PlayerID = Player.PlayerID "
            "WHERE PitchingStaffByTeamInternal.TeamID = ? AND Role = ? AND PitchingStaffByTeamInternal.PlayLevel = 2 "
            "ORDER BY Depth",
            dao::dbOpenSnapshot, dao::dbForwardOnly, {teamID_, role});
        html += std::string("<table class='team-table staff'><tr><th colspan=3>") + titles[role] + "</th></tr>";
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const std::int32_t id = whole(rs->get("PlayerID"));
            const std::int32_t depth = whole(rs->get("Depth"));
            // The next mark needs role 1 as well as a matching depth: with the turn at 3, the
            // third man of the rotation is marked and the third man of the bullpen is not.
            html += "<tr><td class=order>" + num(depth) + ".</td><td>" +
                    playerLink(id, text(rs->get("FirstName")) + " " + text(rs->get("LastName"))) + " (" +
                    records::getBatsLetter(whole(rs->get("Throws"))) + ")" +
                    (role == 1 && depth == turn ? " <span class=next-mark>next</span>" : "") + "</td><td>" +
                    records::buildPitcherRecordText(id, false) + "</td></tr>";
        }
        rs->Close();
        html += "</table>";
    }
    box->setInnerHTML(html);
}

void CTeamHTMLHandler::fillStatsGrids() {
    if (!batGrid_ || !pitGrid_) return;
    if (auto e = pageElement(moDoc_, "StatsCaption"))
        e->setInnerText(shortList_ ? "Short List" : records::team_getTeamNameByID(teamID_) + " Statistics");
    const std::int32_t year = core::worldInfo().getLong(core::winCurrentYear);
    // Starts false and is handed to both fills; what they leave in it becomes gridsReady_. If it
    // is still false, the next showing of the section fills the grids again.
    bool ready = false;
    // Both grids are cleared before filling because they are reused, and may still hold the other
    // list's rows.
    batGrid_->clearDisplay();
    fillBattingStatsGrid(year, *batGrid_, ready, teamID_, shortList_);
    pitGrid_->clearDisplay();
    fillPitchingStatsGrid(year, *pitGrid_, ready, teamID_, shortList_);
    gridsReady_ = ready;
}

// ------------------------------------------------------------------ registration

void registerTeamPages(CPageHost& host) {
    host.registerPage(kPageTeamView, [] { return std::make_shared<CTeamHTMLHandler>(); });
    // The editor is looked up at each call instead of being captured, since unload drops it and a
    // later page makes a new one. With no editor, or one without a document, the call does
    // nothing.
    playerMenuServices().refreshLineupEditor = [] {
        if (auto editor = rosterEditor(); editor && editor->hasDocument()) editor->refreshPage();
    };
}

}  // namespace corvane::ui
