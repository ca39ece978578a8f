/*
 * Builds the right-click menus for player names, picks the one that fits the clicked element and
 * runs the item chosen from it. Items are decided once, when a page's menus are built, from the
 * service table, the registered windows and the host's leave for roster moves; each opening then
 * only switches them on or off for the player. Showing a menu stores the player's ID in the
 * object, and the later click acts on that ID, so a show has to come before a click. Both click
 * handlers try the shared actions first and then their own keys. An action that reports a change
 * ends in a reload of what the main window shows.
 */
#include "ui/framework/player_menu.h"

#include "core/app_context.h"
#include <string>

#include "core/assoc_data.h"
#include "core/login_state.h"
#include "ui/framework/hot_keys.h"
#include "core/main_pages.h"
#include "ui/framework/message_service.h"
#include "ui/framework/msgbox.h"
#include "core/world_info.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "ui/framework/click_routing.h"
#include "records/lookups.h"
#include "records/pictures.h"
#include "records/view_targets.h"
#include "season/league_calendar.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/html_helpers.h"
#include "ui/framework/page_behaviors.h"
#include "ui/framework/page_host.h"
#include "ui/framework/page_shortcuts.h"
#include "ui/framework/trade_openers.h"
#include "ui/framework/view_openers.h"

namespace corvane::ui {

namespace {

constexpr const char* kSidePicture = "images/menu_side.svg";
constexpr const char* kCommissionerOnly =
    "This feature is only available to the commissioner in multiplayer associations.";

std::int32_t playerIdOf(const dom::NodePtr& element) {
    return getElementAttribute(element, "PlayerID", ui::attrLong).toLong();
}

// Moves the shared Player cursor to the player; false when there is none.
bool seekPlayer(std::int32_t playerID) {
    dao::Recordset& rs = core::requirePersistentRecordset(core::kRsPlayer);
    // The cursor is shared by everything that uses this recordset, so a caller has to read the row
    // before another lookup can move it.
    rs.Seek("=", {corvane::Variant(playerID)});
    return !rs.NoMatch();
}

// Holds the wanted player only right after seekPlayer returned true.
dao::Recordset& playerRow() { return core::requirePersistentRecordset(core::kRsPlayer); }

// The item's service is there: only then is the item added.
int addIf(CPopupMenu& menu, bool present, const char* caption, const char* key) {
    // The result 0 means not added; build keeps some of these numbers, and the show methods test
    // them for 0 before use.
    return present ? menu.addItem(caption, key) : 0;
}

// A key whose item was not added is passed over, so callers need not know which items this menu
// got.
void enable(CPopupMenu& menu, const char* key, bool enabled) {
    if (const int n = menu.itemNumberOfKey(key)) menu.enableItem(n, enabled);
}

bool playerWindowPresent() { return static_cast<bool>(records::viewTargets().newPlayerDataWindow); }

}  // namespace

PlayerMenuServices& playerMenuServices() {
    return corvane::core::perContext<PlayerMenuServices>();
}

// Empties every entry. A menu tests the entries when it is built and calls them on a click without
// a new test, so they have to stay set while such a menu is in use.
void resetPlayerMenuServices() { playerMenuServices() = PlayerMenuServices{}; }

bool isMultiplayerAssociation() {
    const auto& world = core::session().worldInfo;
    // The order matters: the flag is read only once there is a World row to read it from.
    return world && !world->WorldEOF() && world->getBool(core::winMultiPlayer);
}

bool rosterChangesAllowed() {
    const auto& allowed = playerMenuServices().rosterChangesAllowed;
    // With no check installed the answer is yes; testing for that first also keeps an empty
    // std::function from being called, which would throw.
    return !allowed || allowed();
}

bool showCommissionerOnlyNotice() {
    ui::common().inform(kCommissionerOnly);
    return false;
}

bool isOnShortList(std::int32_t playerID, std::int32_t teamID) {
    dao::Recordset& rs = core::requirePersistentRecordset(core::kRsShortList);
    // The key is the pair of player and team, so a player on one team's list does not count as
    // being on another's.
    rs.Seek("=", {corvane::Variant(playerID), corvane::Variant(teamID)});
    return !rs.NoMatch();
}

// Does nothing without a main window. Any page but the team page is activated again with an empty
// argument; the team page needs its old argument back to show the same team.
void refreshAfterPlayerChange() {
    auto* pages = mainPages();
    auto& window = corvane::ui::mainWindow();
    if (!window) return;
    const int current = pages ? pages->currentPageIndex() : window->currentPageIndex();
    if (current != core::kPageTeam) {
        window->SetActiveHandlerByIndex(current, corvane::Variant());
        return;
    }
    const auto& refreshEditor = playerMenuServices().refreshLineupEditor;
    // Both conditions are needed: an open editor without a refresh service falls through to the
    // reload of the whole team page.
    if (isLineupEditorOpen() && refreshEditor) {
        refreshEditor();
        return;
    }
    // The team page again, for the team it showed.
    window->SetActiveHandlerByIndex(core::kPageTeam, window->currentPageArgument());
}

void CPlayerMenus::addCommonMenuItems(CPopupMenu& menu, bool rosterMoves) {
    using namespace windows;
    const bool gameLog = windowRegistered(kPlayerGameLog), graph = windowRegistered(kSeasonGraph),
               chart = windowRegistered(kDefenseChart), ratings = windowRegistered(kRatingsHistory),
               stats = windowRegistered(kStatsHistory), edit = rosterMoves && windowRegistered(kPlayerEdit);
    const bool views = gameLog || graph || chart || ratings || stats || edit;
    // The separator needs something on both sides. With the card item above and only the game log
    // registered, the menu reads card, separator, game log; an empty menu starts with the game log
    // itself.
    if (views && menu.itemCount() > 0) menu.addItem(kSeparator, "");
    addIf(menu, gameLog, "Game Log...", "game_log");
    addIf(menu, graph, "Season Graph...", "season_graph");
    addIf(menu, chart, "Defense Chart...", "defense_chart");
    addIf(menu, ratings, "Ratings History...", "ratings_history");
    addIf(menu, stats, "Stats History...", "stats_history");
    addIf(menu, edit, "Edit Player...", "edit_bio");
}

void CPlayerMenus::build(const std::shared_ptr<dom::Document>& doc, IGenericHTMLHandler* host) {
    moDoc_ = doc;
    // On a new object this leaves both menu pointers null, which the show methods and click
    // handlers test for.
    if (core::simulation().unattendedAutoPlay) return;
    const auto& s = playerMenuServices();
    try {
        const bool rosterMoves = host && host->AllowRosterMoves();
        moMenu_ = std::make_unique<CPopupMenu>();
        CPopupMenu& user = *moMenu_;
        addIf(user, playerWindowPresent(), "&Open Player Card...", "open_card");
        addIf(user, rosterMoves && windowRegistered(windows::kUsageHints), "&Player Usage Settings...", "usage");
        addIf(user, rosterMoves && s.sendDownToMinors, "&Demote Player", "demote");
        addIf(user, rosterMoves && s.callUpToMajors, "Pro&mote Player", "promote");
        addIf(user, rosterMoves && s.releasePlayerWithConfirm, "&Release Player", "release");
        // The number is kept because this item's state depends on the player and the trading
        // deadline, and so is set anew at each opening.
        mlShopItem_ = addIf(user, rosterMoves && s.offerPlayerInTrade && tradeWindowAvailable(), "&Shop Player...", "shop");
        addCommonMenuItems(user, rosterMoves);
        // Set on the object, not on a player: the handler reads whichever ID the last opening
        // stored.
        user.setClickHandler([this](int n) { moMenu_Click(n); });

        moMenuNonUser_ = std::make_unique<CPopupMenu>();
        CPopupMenu& other = *moMenuNonUser_;
        other.setSidePicture(kSidePicture);
        addIf(other, playerWindowPresent(), "&Open Player Card", "open_card");
        mlShortListItem_ =
            addIf(other, core::getHumanTeamID() != 0 && s.addToShortList, "&Add to short list", "short_list");
        // Settled at build time, so a change of commissioner mode reaches only the menus built
        // after it.
        const bool trades = rosterMoves && (!isMultiplayerAssociation() || core::isCommissionerMode());
        mlTradeOfferItem_ =
            addIf(other, trades && s.tradeForPlayer && tradeWindowAvailable(), "&Trade Offer", "trade_offer");
        addCommonMenuItems(other, rosterMoves);
        other.setClickHandler([this](int n) { moMenuNonUser_Click(n); });
    } catch (const corvane::Error&) {
        // A menu built this far stays as it is.
    }
}

void CPlayerMenus::rightButtonUp(const dom::Event& e) {
    try {
        chooseMenu(e.srcElement, e.clientX, e.clientY);
    } catch (const corvane::Error&) {
        // A name whose player is gone shows no menu.
    }
}

void installPageMenus() {
    auto& hooks = pageBehaviorHooks();
    hooks.buildMenus = [](CPageBehaviors2& behaviours) {
        auto menus = std::make_shared<CPlayerMenus>();
        menus->build(behaviours.document(), behaviours.host().get());
        // A plain pointer, because the behaviours object itself holds these menus; it has to
        // outlive them. The lambdas below look up its listener at the moment of the call, so one
        // assigned after the menus were built is still heard.
        CPageBehaviors2* owner = &behaviours;
        menus->ShowStandardPlayerContextMenu = [owner](bool& cancel) {
            if (owner->ShowStandardPlayerContextMenu) owner->ShowStandardPlayerContextMenu(cancel);
        };
        menus->ShowContextMenu = [owner](const dom::NodePtr& el, int x, int y) {
            if (owner->ShowContextMenu) owner->ShowContextMenu(el, x, y);
        };
        behaviours.menus = menus;
    };
    hooks.rightButtonUp = [](CPageBehaviors2& behaviours, dom::Event& e) {
        // This cast checks nothing at run time: it relies on buildMenus above having stored a
        // CPlayerMenus here.
        auto menus = std::static_pointer_cast<CPlayerMenus>(behaviours.menus);
        if (!menus) return;
        menus->rightButtonUp(e);
        // The ID changes only when a show method runs. After a click that led to neither of them,
        // this copies the earlier player's ID again.
        behaviours.mlMenuPlayerID = menus->menuPlayerID();
    };
    hooks.keyDown = [](CPageBehaviors2& behaviours, dom::Event& e) {
        handlePageKeyDown(e, behaviours.document().get());
    };
}

// Outside a multiplayer association every element takes the first branch, so the listener is asked
// before it is known whether a player was hit, and ShowContextMenu is never raised. In a
// multiplayer one, an own player gets the user menu, another player link the non-user menu, and
// anything else goes to ShowContextMenu.
void CPlayerMenus::chooseMenu(const dom::NodePtr& element, int x, int y) {
    if (!element) return;
    const bool multiplayer = isMultiplayerAssociation();
    if (!multiplayer || CPageBehaviors2::isOwnPlayer(element)) {
        bool cancel = false;
        if (ShowStandardPlayerContextMenu) ShowStandardPlayerContextMenu(cancel);
        if (!cancel) showUserMenu(element, x, y);
    } else if (CPageBehaviors2::isPlayerLink(element)) {
        bool cancel = false;
        if (ShowStandardPlayerContextMenu) ShowStandardPlayerContextMenu(cancel);
        if (!cancel) showNonUserMenu(element, x, y);
    } else if (ShowContextMenu) {
        ShowContextMenu(element, x, y);
    }
}

void CPlayerMenus::enableViewItems(CPopupMenu& menu, bool retired) {
    // Both states are set each time because the same menu serves one player after another: a
    // retired player's disabled items must come back for the next active one.
    for (const char* key : {"game_log", "season_graph", "defense_chart"}) enable(menu, key, !retired);
}

void CPlayerMenus::showUserMenu(const dom::NodePtr& element, int x, int y) {
    mlMenuPlayerID_ = playerIdOf(element);
    // The tests run in this order so that ID 0 is never sought, and the seek comes last because
    // the lines below read the row it found.
    if (mlMenuPlayerID_ == 0 || !moMenu_ || !seekPlayer(mlMenuPlayerID_)) return;
    CPopupMenu& menu = *moMenu_;
    const bool retired = playerRow().get("Retired").toBool();
    // Level 2 enables demotion and disables promotion; any other level does the reverse.
    const bool majors = playerRow().get("PlayLevel").toLong() == 2;
    enable(menu, "demote", majors);
    enable(menu, "promote", !majors);
    enableViewItems(menu, retired);
    // Ownership is tested here too, since in a single-player association this menu also opens on
    // other teams' players.
    if (mlShopItem_) menu.enableItem(mlShopItem_, CPageBehaviors2::isOwnPlayer(element) && !season::isPastTradingDeadline());
    if (menu.itemCount() > 0) menu.show(moDoc_, x, y);
}

void CPlayerMenus::showNonUserMenu(const dom::NodePtr& element, int x, int y) {
    mlMenuPlayerID_ = playerIdOf(element);
    if (!moMenuNonUser_ || !seekPlayer(mlMenuPlayerID_)) return;
    CPopupMenu& menu = *moMenuNonUser_;
    const bool retired = playerRow().get("Retired").toBool();
    const std::int32_t team = records::getTeamIDOfPlayer(mlMenuPlayerID_);
    // Team 0 leaves nobody to trade with. The deadline test further down skips team 0, so it
    // cannot switch the item on again.
    if (team == 0) enable(menu, "trade_offer", false);
    if (mlShortListItem_) {
        menu.enableItem(mlShortListItem_,
                        !retired && !isOnShortList(mlMenuPlayerID_, core::getHumanTeamID()));
    }
    enableViewItems(menu, retired);
    if (mlTradeOfferItem_ && team != 0) menu.enableItem(mlTradeOfferItem_, !season::isPastTradingDeadline());
    if (menu.itemCount() > 0) menu.show(moDoc_, x, y);
}

// The result tells whether the key was one of the shared ones, not whether anything changed: a
// refused or cancelled action still gives true, and the click handler then stops.
bool CPlayerMenus::runPlayerMenuAction(CPopupMenu& menu, int itemNumber) {
    const std::string key = corvane::lowerAscii(menu.keyOfItem(itemNumber));
    // Copied so that the whole action stays with one player, even if the member changes while a
    // window is open.
    const std::int32_t player = mlMenuPlayerID_;
    const auto& s = playerMenuServices();
    auto refreshWhen = [](bool changed) {
        if (changed) refreshAfterPlayerChange();
    };
    if (key == "game_log") {
        if (moDoc_) showBusyMessageIn(*moDoc_, "");
        try {
            openWindow(windows::kPlayerGameLog, player);
        } catch (...) {
            // The busy message has to go on failure as well, so it is hidden here before the error
            // travels on.
            hideBusyMessageIn(moDoc_.get());
            throw;
        }
        hideBusyMessageIn(moDoc_.get());
    } else if (key == "season_graph") {
        openWindow(windows::kSeasonGraph, player);
    } else if (key == "defense_chart") {
        openWindow(windows::kDefenseChart, player);
    } else if (key == "ratings_history") {
        openWindow(windows::kRatingsHistory, player);
    } else if (key == "stats_history") {
        openWindow(windows::kStatsHistory, player);
    } else if (key == "edit_bio") {
        // Tested on the click because the item is added without regard to commissioner mode.
        if (isMultiplayerAssociation() && !core::isCommissionerMode()) {
            showCommissionerOnlyNotice();
        } else {
            refreshWhen(openWindow(windows::kPlayerEdit, player));
        }
    } else if (key == "demote") {
        // Permission is asked at the time of the click, before the service runs, and the page
        // reloads only if the service reports a change.
        if (rosterChangesAllowed()) refreshWhen(s.sendDownToMinors(player, records::getTeamIDOfPlayer(player)));
    } else if (key == "promote") {
        if (rosterChangesAllowed()) refreshWhen(s.callUpToMajors(player));
    } else if (key == "release") {
        if (rosterChangesAllowed()) refreshWhen(s.releasePlayerWithConfirm(player));
    } else if (key == "usage") {
        openWindow(windows::kUsageHints, player);
    } else if (key == "shop") {
        refreshWhen(s.offerPlayerInTrade(player));
    } else {
        return false;
    }
    return true;
}

void CPlayerMenus::openCard(bool refreshOnChange) {
    const std::int32_t answer = handlePlayerLinkClick(nullptr, false, false, mlMenuPlayerID_);
    // Only the answer for a changed player causes a reload, and only if the caller asked for it:
    // the user menu does, the non-user menu does not.
    if (refreshOnChange && answer == kLinkShownChanged) refreshAfterPlayerChange();
}

void CPlayerMenus::moMenu_Click(int itemNumber) {
    if (!moMenu_ || runPlayerMenuAction(*moMenu_, itemNumber)) return;
    if (corvane::equalsNoCase(moMenu_->keyOfItem(itemNumber), "open_card")) openCard(true);
}

void CPlayerMenus::moMenuNonUser_Click(int itemNumber) {
    if (!moMenuNonUser_ || runPlayerMenuAction(*moMenuNonUser_, itemNumber)) return;
    const std::string key = corvane::lowerAscii(moMenuNonUser_->keyOfItem(itemNumber));
    const auto& s = playerMenuServices();
    if (key == "open_card") {
        openCard(false);
    } else if (key == "short_list") {
        s.addToShortList(mlMenuPlayerID_, core::getHumanTeamID());
    } else if (key == "trade_offer") {
        if (s.tradeForPlayer(mlMenuPlayerID_)) refreshAfterPlayerChange();
    }
}

bool changePlayerPicture(std::int32_t playerID) {
    std::string refusal;
    if (records::choosePlayerPicture(playerID, refusal)) return true;
    // No picture set and no refusal text means there is nothing to tell, so the function returns
    // false without a box.
    if (!refusal.empty()) ui::msgBox(refusal, vbExclamation);
    return false;
}

}  // namespace corvane::ui
