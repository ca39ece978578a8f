/*
 * Builds the standard menu bar of a page, keeps its items enabled or disabled to match the open
 * association, and carries out what the user clicks or selects on it. init() ties a bar to a
 * page's document: it listens for events, builds the table, adds the menu fragment and sets the
 * item states; closeDown() releases all of that. Events enter through onEvent(), which sends
 * clicks on to runItem() or to the page's and extensions' own handlers, and list changes to the
 * team and add-in lists. Features from elsewhere are reached through the per-context
 * StandardMenuServices, whose members are tested before use because they may be empty. liveMenus()
 * lets refreshStandardMenus() reach the bars that are set up.
 */
#include "ui/framework/standard_menu.h"
#include "ui/framework/choice_markup.h"

#include "core/app_context.h"
#include <cstdlib>
#include <fstream>
#include <set>
#include <utility>

#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/login_state.h"
#include "core/main_pages.h"
#include "core/lifecycle_hooks.h"
#include "ui/framework/main_window.h"
#include "ui/framework/message_service.h"
#include "core/win_api.h"
#include "core/app_loop.h"
#include "ui/framework/window_helpers.h"
#include "core/world_info.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "records/html_escape.h"
#include "records/lookups.h"
#include "records/schedule_facts.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/html_helpers.h"
#include "ui/framework/main_helpers.h"
#include "ui/framework/page_host.h"
#include "ui/framework/player_menu.h"
#include "ui/framework/popup_menu.h"
#include "ui/framework/ui_session.h"

namespace corvane::ui {

namespace {

// Page indexes of the bar's items.
struct ItemPage {
    const char* id;
    int page;
};
constexpr ItemPage kItemPages[] = {
    {"MainMenu", 1},      {"Schedule", 6},  {"Standings", 7}, {"Stats", 12},   {"Players", 9},
    {"Transactions", 11}, {"Injuries", 16}, {"KVSN", 20},     {"Highlights", 14}, {"Almanac", 15},
    {"AddIns", 18},       {"Opening", 19},
};
// Kept out of kItemPages because it is opened from the team list, with the team's ID as argument,
// and not by an item's id.
constexpr int kPageTeam = 8;

constexpr const char* kMenuImage = "src='images\\menuimage.png'";
constexpr const char* kMainImage = "src='images\\menumain.png'";

// The bars set up and not yet closed down.
std::set<CStandardMenu*>& liveMenus() {
    // A type local to this function, so no other code can ask perContext for the same set.
    struct Live {
        std::set<CStandardMenu*> menus;
    };
    return core::perContext<Live>().menus;
}

bool stateIn(std::int32_t state, std::initializer_list<std::int32_t> states) {
    for (auto s : states)
        if (s == state) return true;
    return false;
}

// WorldEOF() is tested first, so the fields are read only when there is a world record. A
// multiplayer association without an FTP address does not count as online.
bool isOnlineAssociation() {
    auto& world = core::worldInfo();
    return !world.WorldEOF() && world.getBool(core::winMultiPlayer) && !world.getText(core::winFTPAddress).empty();
}

// The path of the page file the document was loaded from, where the main
// window's page host knows it.
std::string documentUrl(const dom::Document& doc) {
    // Any document other than the main window's current one gets an empty path, and init() then
    // takes it as not being the home page.
    auto* pages = mainPages();
    if (pages && pages->currentDocument().get() == &doc && pages->currentHandler()) {
        return pages->currentHandler()->GetHTMLDocument();
    }
    return {};
}

std::string panelLink(const char* id, const std::string& caption, const char* title, const char* top,
                      bool clickable = true) {
    std::string html = "<SPAN id=" + std::string(id);
    // Without the StandardMenu attribute moDoc_onclick() and the hover handlers pass the element
    // by, so a link that is not clickable is plain text to them, though it keeps its underline.
    if (clickable) html += " StandardMenu=1 QZMouseOver=1 QZOverColor=yellow title='" + std::string(title) + "'";
    html += " class=StdMenuPanelLink style='position:relative;top:" + std::string(top) +
            ";text-decoration:underline;cursor:hand;color:white;font-weight:bold;font-size:10pt'>" +
            records::escapeHtml(caption) + "</SPAN>";
    return html;
}

// Gives each piece a row of its own, so the bar grows downwards in one column. The html goes in as
// it is; escaping is the caller's work.
void appendCell(dom::Node& table, const std::string& html) {
    auto row = table.insertRow(-1);
    auto cell = row->insertCell(-1);
    cell->setInnerHTML(html);
}

}  // namespace

StandardMenuServices& standardMenuServices() {
    return corvane::core::perContext<StandardMenuServices>();
}

void resetStandardMenuServices() { standardMenuServices() = StandardMenuServices{}; }

// The event listener and liveMenus() both hold this object's bare address, so both must be let go
// before it is destroyed.
CStandardMenu::~CStandardMenu() { closeDown(); }

// Gives null when there is no document as well as when nothing has the id, so callers test just
// the result. Of several elements with the id it takes the first.
dom::NodePtr CStandardMenu::byId(std::string_view id) const {
    return moDoc_ ? moDoc_->all(id).item(0) : nullptr;
}

// The page must not be null and must outlive the bar or closeDown() be called first, as page_ is a
// plain pointer. The order matters: the lookups need moDoc_, injectStdMenu() reads
// homePageDocument_, and the states can be set only on items already built.
void CStandardMenu::init(IStandardMenu* page) {
    page_ = page;
    moDoc_ = page->HTMLDocument();
    if (moDoc_ && !listening_) listening_ = uiSession().listen(*moDoc_, [this](dom::Event& e) { onEvent(e); });
    homePageDocument_ = moDoc_ && corvane::lowerAscii(documentUrl(*moDoc_)).find("/main.html") != std::string::npos;
    menuNode_ = page->NodeForMenu();
    if (menuNode_) buildMenuBar(menuNode_);
    liveMenus().insert(this);
    updateMenuItemStates();
    core::pumpMessages();
}

// Can run more than once: erasing an absent bar does nothing, and listening_ is zeroed as it is
// handed over. Afterwards onEvent() returns at its first test because moDoc_ is empty.
void CStandardMenu::closeDown() {
    liveMenus().erase(this);
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    moDoc_.reset();
    moTeamList_.reset();
    moAddInsList_.reset();
    menuNode_.reset();
    page_ = nullptr;
}

// Goes by a marker element in the page, whereas homePageDocument_ goes by the path of the page's
// file.
bool CStandardMenu::UserOnHomePage() const { return static_cast<bool>(byId("UNIQUE_HOME_PAGE_TAG")); }

void CStandardMenu::buildMenuBar(const dom::NodePtr& node) {
    if (!moDoc_ || byId("teamCombo")) return;
    const bool homeStyle = getElementAttribute(node, "MainMenu", attrBoolean).toBool();
    auto table = moDoc_->createElement("TABLE");
    if (page_->UseFilter()) table->style().set("padding-left", "0px");
    table->setAttribute("cellPadding", "0");
    const int spacing = page_->CellSpacing();
    // A page that answers 0 gets the default spacing of 2; any other number is used as given, so
    // no page can ask for 0.
    table->setAttribute("cellSpacing", std::to_string(spacing == 0 ? 2 : spacing));
    table->style().set("font-size", "2pt");
    table->setClassName("MenuBar");
    for (int i = 1; i <= page_->NumCustomItems(); ++i) {
        std::string caption;
        std::string attributes;
        page_->getCustomItemAttributes(i, caption, attributes);
        // An empty caption leaves the item out without renumbering the rest: with item 2 empty,
        // items 1 and 3 are still asked for by those numbers.
        if (caption.empty()) continue;
        appendCell(*table, "<SPAN " + attributes +
                               " style='cursor:hand;font-weight:bold;font-family:arial;color:white;font-size:10pt;' "
                               "StandardMenu=1 QZMouseOver=1 QZUnderlineOver=1 QZOverColor=white CustomItem=1 "
                               "class=MenuItem KVMenuItem=1>" +
                               caption + "</SPAN>");
    }
    bool extensionItems = false;
    if (const auto& items = standardMenuServices().extensionMenuItems) {
        // The service is told the first number after the page's own items: a page with 3 passes 4.
        // The number returned with a caption goes into the id, "custom_4", and
        // extensionItemClick() reads it back from there.
        for (const auto& [number, caption] : items(page_->NumCustomItems() + 1)) {
            extensionItems = true;
            appendCell(*table, "<SPAN ID=custom_" + std::to_string(number) +
                                   " style='cursor:hand;font-weight:bold;font-family:arial;color:white;font-size:10pt;' "
                                   "StandardMenu=1 QZMouseOver=1 QZUnderlineOver=1 QZOverColor=white ExtensionItem=1 "
                                   "class=MenuItem KVMenuItem=1>" +
                                   records::escapeHtml(caption) + "</SPAN>");
        }
    }
    if (page_->NumCustomItems() > 0 || extensionItems) appendCell(*table, "&nbsp;");
    // The colours are read as the page gives them; the items' own QZ
    // attributes colour them.
    (void)page_->getItemNormalColor();
    (void)page_->getItemColor();
    if (!byId("TeamsCombo")) {
        appendCell(*table, ui::buildTeamsComboHTML(homeStyle, false));
        // The row just added is the last one. The id on its cell lets refreshTeamCombo() replace
        // the team list without rebuilding the bar.
        table->rows().item(table->rows().length() - 1)->cells().item(0)->setId("teamComboCell");
        appendCell(*table, "&nbsp;");
        node->appendChild(table);
        auto& services = standardMenuServices();
        // The handler is kept in the services, so bars built later in the same context reuse it
        // and loadAddIns() runs once for each handler made. If the factory gives none, the next
        // bar built tries again.
        if (!services.addInHandler && services.newAddInHandler) {
            services.addInHandler = services.newAddInHandler();
            if (services.addInHandler) services.addInHandler->loadAddIns();
        }
        const bool open = static_cast<bool>(core::session().assocDb);
        // Both rows are added even when their text is empty, so the add-ins stay above the login
        // panel.
        appendCell(*table, open && services.addInHandler ? services.addInHandler->addInsComboHTML(homeStyle) : "");
        appendCell(*table, !core::worldInfo().WorldEOF() ? buildLoginPanelHTML() : "");
    }
    if (auto list = byId("AddinCombo")) moAddInsList_ = list;
    if (UserOnHomePage()) {
        // An empty string clears the display setting and so shows the item, "none" hides it, and a
        // null team leaves MyTeam as the page has it. A commissioner loses all three items; in an
        // online association an owner loses MyRotation and MyLineups while MyTeam is untouched.
        const char* team = "";
        const char* others = "";
        if (core::isCommissionerMode()) {
            team = others = "none";
        } else if (isOnlineAssociation()) {
            team = nullptr;
            others = "none";
        }
        if (auto el = byId("MyTeam"); el && team) el->style().set("display", team);
        for (const char* id : {"MyRotation", "MyLineups"}) {
            if (auto el = byId(id)) el->style().set("display", others);
        }
    }
}

// Gives nothing for an association that is not multiplayer. A commissioner gets a column of links,
// each present only if its service or state allows it; anyone else gets the single login line. The
// caller checks that there is a world record before calling.
std::string CStandardMenu::buildLoginPanelHTML() {
    auto& world = core::worldInfo();
    if (!world.getBool(core::winMultiPlayer)) return {};
    const auto& services = standardMenuServices();
    const bool canLogIn = static_cast<bool>(services.loginAndSyncAssociation);
    std::string html;
    if (core::isCommissionerMode()) {
        if (core::uiState().homePageShown && !world.getText(core::winFTPAddress).empty() && services.uploadAvailable) {
            html += panelLink("UploadAssn", "Upload Association File",
                              "Click here to compress and upload the latest copy of the association.  After upload "
                              "the latest copy will automatically be downloaded when owners log in to their copy of "
                              "the association.",
                              "7px") +
                    "<BR><BR><BR><BR>";
        }
        // The page may bring its own LOGIN element; a second one with that id would make lookups
        // by id ambiguous.
        if (!byId("LOGIN")) {
            html += panelLink("LOGIN", "Logged in as: Commissioner.", "Click here to switch login.", "5px", canLogIn) +
                    "<BR><BR><BR>";
            if (services.changeCommissionerPassword) {
                html += panelLink("CommishPass", "Change Password", "Click here to edit the Commissioner password.",
                                  "5px");
            }
        }
        const std::int32_t state = world.getLong(core::winState);
        if (isOnlineAssociation() && !stateIn(state, {1, 3, 4, 5}) && services.importAllRosterMoves) {
            html += "<BR><BR><BR>" + panelLink("ProcessRosterMoves", "Process all Roster Moves",
                                               "Click here to process all roster moves submitted by owners.", "5px");
        }
        return html;
    }
    if (byId("LOGIN")) return {};
    // Team 0 means the user runs no team and is shown as "Observer".
    const std::int32_t team = core::getHumanTeamID();
    const std::string who = team != 0 ? records::team_getTeamNameByID(team) : std::string("Observer");
    return panelLink("LOGIN", "Logged in as: " + who + ".", "Click here to switch login.", "5px", canLogIn);
}

// A document passed in replaces moDoc_ for all later lookups; null keeps the present one. The
// StdMenuInject element marks the fragment as present, so the repeated calls from
// updateMenuItemStates() do not insert it again.
void CStandardMenu::injectStdMenu(const std::shared_ptr<dom::Document>& doc) {
    if (doc) moDoc_ = doc;
    if (!moDoc_ || byId("StdMenuInject")) return;
    const std::string path = core::process().programFolder + kStdMenuFile;
    std::ifstream in(path);
    // Leaves as an Error: refreshStandardMenus() catches it for each bar, but init() lets it
    // through to its caller.
    if (!in) throw corvane::Error(53, "File not found: " + path);
    std::string text;
    std::string line;
    while (std::getline(in, line)) {
        // A file with CRLF line ends leaves a "\r" on each line after getline. The lines are then
        // joined with nothing between them, so words or attributes split over two lines of the
        // fragment need a space of their own.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (homePageDocument_ && corvane::lowerAscii(line).find(corvane::lowerAscii(kMenuImage)) != std::string::npos) {
            for (std::size_t at = line.find(kMenuImage); at != std::string::npos; at = line.find(kMenuImage, at)) {
                line.replace(at, std::string_view(kMenuImage).size(), kMainImage);
                // Moves past the text just written, so the search goes on behind it and the loop
                // ends after the last match.
                at += std::string_view(kMainImage).size();
            }
        }
        text += line;
    }
    moDoc_->body()->insertAdjacentHTML("afterBegin", text);
}

// Brings the bar in line with the association as it is now and may be called repeatedly. Items are
// removed from the document when their page or dialog does not exist, but merely disabled when the
// association's state rules them out. With no association open it stops after Schedule and
// Standings.
void CStandardMenu::updateMenuItemStates() {
    injectStdMenu(nullptr);
    // The bar offers only the pages there are.
    for (const auto& item : kItemPages) {
        if (mainWindowHasPage(item.page)) continue;
        if (auto el = byId(item.id)) el->remove();
    }
    // setItemDisabled() throws for an element that is not there, and this wrapper turns that into
    // skipping one step. Work put outside a step would end the whole update on a page lacking the
    // item.
    auto step = [](auto&& work) {
        try {
            work();
        } catch (const corvane::Error&) {
            // Each step on its own: a page without some items gets the rest.
        }
    };
    auto& world = core::worldInfo();
    const bool open = static_cast<bool>(core::session().assocDb) && !world.WorldEOF();
    // The options of an open association, where the dialog is there.
    if (!open || !standardMenuServices().showOptions) {
        if (auto el = byId("MNUOptions")) el->remove();
    }
    step([&] {
        moTeamList_ = byId("TeamsCombo");
        if (moTeamList_) {
            moTeamList_->style().set("display", "block");
            if (auto almanac = byId("Almanac")) almanac->style().set("display", "");
        }
    });
    // These stay 0 without an open association, when the world record must not be read.
    std::int32_t state = 0;
    std::int32_t played = 0;
    std::int32_t seasons = 0;
    if (open) {
        state = world.getLong(core::winState);
        played = world.getLong(core::winNumGamesPlayedNorm162);
        seasons = world.getLong(core::winNumSeasonsCompleted);
    }
    step([&] {
        // Off needs all three conditions: state 7 with no games played disables both items, while
        // state 8, or state 7 with 12 games played, enables them.
        const bool off = open && !stateIn(state, {8, 9, 10, 11, 12}) && played == 0;
        for (const char* id : {"Schedule", "Standings"}) setItemDisabled(off, byId(id));
    });
    if (!open) return;
    step([&] { setItemDisabled(played == 0, byId("Highlights")); });
    step([&] { setItemDisabled(false, byId("Stats")); });
    // One sign of play is enough to enable it: state 1 with no games but 2 completed seasons
    // leaves the item on.
    step([&] { setItemDisabled(state == 1 && played == 0 && seasons == 0, byId("KVSN")); });
    step([&] { setItemDisabled(!stateIn(state, {8, 9, 10, 11, 12, 99}), byId("Injuries")); });
    step([&] {
        auto rs = core::openAssocRecordset("SELECT COUNT(*) FROM Transactions", dao::dbOpenSnapshot, 0);
        const bool none = rs->getValue(0).toLong() == 0;
        // Closed before the item is touched, because setItemDisabled() throws when the page has no
        // Transactions item.
        rs->Close();
        setItemDisabled(none, byId("Transactions"));
    });
    step([&] { setItemDisabled(state == 1, byId("AddIns")); });
    step([&] { setItemDisabled(false, byId("Players")); });
    step([&] { setItemDisabled(played == 0 && seasons == 0, byId("Almanac")); });
}

// Gives the core two callbacks, so that it can enable items without knowing the pages. The
// document is looked up when a hook runs, not now, so the hooks work on whatever page is showing
// by then. Calling this again just replaces them.
void installGamePlayedItems() {
    auto& hooks = core::lifecycleHooks();
    const auto enable = [](dom::Document& doc, std::string_view id) {
        // setItemDisabled() uses nothing of the bar, so a temporary one that was never set up will
        // do. The element is tested first because a null one would throw.
        if (auto el = doc.getElementById(id)) CStandardMenu().setItemDisabled(false, el);
    };
    // Only a page with the schedule's item: the recap page's Standings is no item.
    hooks.regularSeasonEntered = [enable] {
        auto* doc = mainPageDocument();
        if (!doc || !doc->getElementById("Schedule")) return;
        enable(*doc, "Schedule");
        enable(*doc, "Standings");
    };
    // Without a page nothing is marked: the next game tries again.
    hooks.firstGamesPlayed = [enable] {
        auto* doc = mainPageDocument();
        auto& cache = core::session().assocCache;
        if (!doc || !cache) return;
        for (const char* id : {"Stats", "Almanac", "Highlights"}) enable(*doc, id);
        // Set after the items are enabled, so the mark is not left behind if enabling one of them
        // throws.
        cache->addValue(core::kFirstGamesItemsKey, true);
    };
}

void refreshStandardMenus() {
    // A copy: a refresh never sets a bar up or closes one, but stays safe if it did.
    const auto menus = liveMenus();
    for (auto* menu : menus) {
        // The copy holds bare pointers, so each is looked up again in the live set before it is
        // followed; one closed by an earlier refresh would otherwise be used after its end.
        if (!liveMenus().count(menu)) continue;
        try {
            menu->updateMenuItemStates();
        } catch (const corvane::Error&) {
            // A page without the bar's fragment keeps what it shows.
        }
    }
}

// Writes "1" or "0" and never takes the attribute away; the click and hover handlers read it as a
// truth value. The look goes into the runtime style, apart from the element's own style. A null
// element throws, which updateMenuItemStates() relies on to skip a missing item.
void CStandardMenu::setItemDisabled(bool bDisabled, const dom::NodePtr& element) {
    if (!element) throw corvane::Error(91, "Object variable or With block variable not set");
    auto& rt = element->runtimeStyle();
    if (bDisabled) {
        element->setAttribute("disabled", "1");
        rt.set("filter", "gray");
        rt.set("border-color", "gray");
        rt.set("cursor", "default");
    } else {
        element->setAttribute("disabled", "0");
        rt.set("filter", "");
        rt.set("border-color", "white");
        rt.set("cursor", "hand");
    }
}

void CStandardMenu::refreshTeamCombo() {
    if (auto cell = byId("teamComboCell")) cell->setInnerHTML(ui::buildTeamsComboHTML(false, false));
    // The new markup makes a new list element. Without this lookup moTeamList_ would still hold
    // the old one, and onEvent() would not recognise changes of the list on the page.
    moTeamList_ = byId("TeamsCombo");
}

// The page is asked first and can refuse by setting cancel, which leaves everything as it is.
void CStandardMenu::goToMainMenu() {
    bool cancel = false;
    if (page_) page_->QueryUnload(cancel);
    if (!cancel) corvane::ui::mainWindow()->SetActiveHandlerByIndex(1, corvane::Variant());
}

void CStandardMenu::onEvent(dom::Event& e) {
    if (!moDoc_) return;
    if (e.type == "click") {
        moDoc_onclick(e.srcElement);
    } else if (e.type == "mouseover") {
        moDoc_onmouseover(e.srcElement);
    } else if (e.type == "mouseout") {
        moDoc_onmouseout(e.srcElement);
    } else if (e.type == "change" && e.srcElement) {
        // Change events are matched by element, not by id, so lists belonging to the page itself
        // are ignored here.
        if (moTeamList_ && e.srcElement == moTeamList_) moTeamList_onchange();
        else if (moAddInsList_ && e.srcElement == moAddInsList_) moAddInsList_onchange(e);
    }
}

// The switch can end this bar, so nothing after the call may use its members.
void CStandardMenu::switchTo(int page) {
    bool cancel = false;
    if (page_) page_->QueryUnload(cancel);
    if (!cancel) corvane::ui::mainWindow()->SetActiveHandlerByIndex(page, corvane::Variant());
}

// The tests run in a fixed order: a disabled element beeps even while the program is busy, then a
// busy program or a running autoplay swallows the click, and only then must the element be a menu
// item. Custom and extension items are told apart before the id is looked at.
void CStandardMenu::moDoc_onclick(const dom::NodePtr& element) {
    if (!element) return;
    try {
        if (getElementAttribute(element, "Disabled", attrBoolean).toBool()) {
            if (moDoc_) ui::beep(*moDoc_);
            return;
        }
    } catch (const corvane::Error&) {
        // A disabled attribute that is no truth value disables nothing.
    }
    if (core::uiState().uiBusy || core::simulation().autoPlayRunning) return;
    if (element->attribute("StandardMenu") != "1") return;
    try {
        if (element->attribute("CustomItem") == "1") {
            if (page_) page_->customItemClick(element);
            return;
        }
        if (element->attribute("ExtensionItem") == "1") {
            extensionItemClick(element);
            return;
        }
        runItem(element->id());
    } catch (const corvane::Error&) {
        // The page stays as it is, and answers: clicks wait while the busy
        // message a failed item put up is showing.
        ui::hideBusyMessage(true);
    }
}

// Catches every std::exception itself, so a failing extension is reported and the user taken to
// page 1 instead of the click just ending. The id is lowered first, so "Custom_4" and "custom_4"
// both pass 4 to the service.
void CStandardMenu::extensionItemClick(const dom::NodePtr& element) {
    const auto& click = standardMenuServices().extensionMenuItemClick;
    const std::string id = corvane::lowerAscii(element->id());
    constexpr std::string_view prefix = "custom_";
    if (!click || id.compare(0, prefix.size(), prefix) != 0) return;
    try {
        click(std::atoi(id.c_str() + prefix.size()));
    } catch (const std::exception& e) {
        ui::hideBusyMessage(true);
        ui::common().inform("Error loading expansion pack.  Error code: " + records::escapeHtml(e.what()));
        corvane::ui::mainWindow()->SetActiveHandlerByIndex(1, corvane::Variant());
    }
}

void CStandardMenu::runItem(const std::string& id) {
    // Page items are matched first, ignoring case; the ids tested below them are actions that open
    // no page from the table.
    for (const auto& item : kItemPages) {
        if (corvane::equalsNoCase(id, item.id)) {
            switchTo(item.page);
            return;
        }
    }
    const auto& services = standardMenuServices();
    if (corvane::equalsNoCase(id, "PrintPage")) {
        if (auto* doc = mainPageDocument(); doc && doc->body()) core::exportDebugHTML(doc->body()->outerHTML());
    } else if (corvane::equalsNoCase(id, "CloseChildren")) {
        unloadAllForms(false);
    } else if (corvane::equalsNoCase(id, "MNUOptions")) {
        if (services.showOptions) services.showOptions();
    } else if (corvane::equalsNoCase(id, "LOGIN")) {
        if (!services.loginAndSyncAssociation) return;
        services.loginAndSyncAssociation(false);
        // When the login reopened the association, the rebuild and the switch to page 1 are left
        // out.
        if (core::login().associationReopened) return;
        if (menuNode_) {
            // Emptied first because buildMenuBar() and buildLoginPanelHTML() skip what the
            // document already has; with the old LOGIN line still there the new login would not be
            // shown.
            menuNode_->setInnerHTML("");
            buildMenuBar(menuNode_);
        }
        corvane::ui::mainWindow()->SetActiveHandlerByIndex(1, corvane::Variant());
    } else if (corvane::equalsNoCase(id, "CommishPass")) {
        if (services.changeCommissionerPassword) services.changeCommissionerPassword();
    } else if (corvane::equalsNoCase(id, "ProcessRosterMoves")) {
        // The condition is tested again at the click, as the link was drawn earlier and the
        // association may have changed since.
        if (isOnlineAssociation() && services.importAllRosterMoves) services.importAllRosterMoves(0, false);
    }
}

// An attribute that cannot be read as a truth value makes the element count as no menu item here,
// unlike in the click handler, where an unreadable disabled value is taken as not disabled.
void CStandardMenu::moDoc_onmouseover(const dom::NodePtr& element) {
    if (!element) return;
    try {
        if (!getElementAttribute(element, "StandardMenu", attrBoolean).toBool() ||
            getElementAttribute(element, "disabled", attrBoolean).toBool())
            return;
    } catch (const corvane::Error&) {
        return;
    }
    element->runtimeStyle().set("border-color", "lime");
    element->runtimeStyle().set("filter", "alpha(opacity=100)");
}

void CStandardMenu::moDoc_onmouseout(const dom::NodePtr& element) {
    if (!element) return;
    try {
        if (!getElementAttribute(element, "StandardMenu", attrBoolean).toBool() ||
            getElementAttribute(element, "disabled", attrBoolean).toBool())
            return;
    } catch (const corvane::Error&) {
        return;
    }
    element->runtimeStyle().set("filter", "");
    element->runtimeStyle().set("border-color", "");
    // An item rests at 95 percent opacity after the pointer leaves and goes to 100 while it is
    // over it.
    element->runtimeStyle().set("filter", "alpha(opacity=95)");
}

void CStandardMenu::moTeamList_onchange() {
    if (core::uiState().uiBusy || core::simulation().autoPlayRunning || !moTeamList_) return;
    const int index = moTeamList_->selectedIndex();
    const auto option = moTeamList_->options().item(index < 0 ? 0 : static_cast<std::size_t>(index));
    const std::int32_t team = option ? static_cast<std::int32_t>(std::atol(option->value().c_str())) : 0;
    // Options whose value is no positive number, such as a heading, read as 0 through atol and do
    // nothing. With nothing selected the index is negative and the first option is used.
    if (team <= 0) return;
    bool cancel = false;
    if (page_) page_->unload(cancel);
    if (cancel) {
        // The page refused to go, so the list returns to its first entry and does not show a team
        // that was not opened.
        moTeamList_->setSelectedIndex(0);
        return;
    }
    corvane::ui::mainWindow()->SetActiveHandlerByIndex(kPageTeam, corvane::Variant(team));
}

void CStandardMenu::moAddInsList_onchange(dom::Event& e) {
    if (!moAddInsList_) return;
    if (core::uiState().uiBusy || core::simulation().autoPlayRunning) {
        // The list has already changed in the browser by now, so besides cancelling the event the
        // selection is put back.
        e.returnValue = false;
        e.cancelBubble = true;
        moAddInsList_->setSelectedIndex(0);
        return;
    }
    // The add-in may switch the main page (a team link in its window), which
    // ends this bar: from its start on only the list itself is used.
    const dom::NodePtr list = moAddInsList_;
    const int index = list->selectedIndex();
    const auto option = list->options().item(index < 0 ? 0 : static_cast<std::size_t>(index));
    const int number = option ? std::atoi(option->value().c_str()) : 0;
    if (number <= 0) return;
    if (const auto handler = standardMenuServices().addInHandler) {
        try {
            // The add-in is prepared first; the question whether it is modal, which decides how it
            // starts, comes after.
            handler->prepareAddIn(number);
            if (handler->isModalAddIn()) handler->showModalAddIn(number);
            else handler->startAddIn();
        } catch (const corvane::Error& err) {
            ui::common().inform("The add-in could not be started: " + err.description());
        }
    }
    // Back to the first entry after success and failure alike. A list reports only changes, so
    // without this the same add-in could not be picked twice running.
    list->setSelectedIndex(0);
}

}  // namespace corvane::ui
