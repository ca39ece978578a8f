// The right-click menus on player names of every page with page behaviours:
// the user menu for the user's own players (and every player of a
// single-player association), the non-user menu for other teams' players
// of a multiplayer association. Each page-behaviour object keeps one
// CPlayerMenus (installPageMenus joins them to the behaviours' hooks) and
// hands it the right button's release.
//
// Each item runs a service of another subsystem, taken from the program-wide
// table below, or opens its window through the window registry. An item
// whose service or window is not there is not added at all: the menu never
// offers what this version cannot do.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/dom/document.h"
#include "ui/framework/page_handler.h"
#include "ui/framework/popup_menu.h"

namespace corvane::ui {

// The services behind the items; each subsystem sets its entries when it
// lands. The player window behind "Open Player Card" is the click routing's
// (records/view_targets.h: newPlayerDataWindow). Answers: true when the
// operation changed something the page shows.
struct PlayerMenuServices {
    // Roster moves (rosters).
    std::function<bool(std::int32_t playerID, std::int32_t teamID)> sendDownToMinors;
    std::function<bool(std::int32_t playerID)> callUpToMajors;
    std::function<bool(std::int32_t playerID)> releasePlayerWithConfirm;
    std::function<void(std::int32_t playerID, std::int32_t teamID)> addToShortList;
    // Trades.
    std::function<bool(std::int32_t playerID)> offerPlayerInTrade;
    std::function<bool(std::int32_t playerID)> tradeForPlayer;
    // Online leagues: whether roster moves may be made now; none allows them.
    std::function<bool()> rosterChangesAllowed;
    // The lineup editor of the team page refreshes itself (rosters).
    std::function<void()> refreshLineupEditor;
};

PlayerMenuServices& playerMenuServices();
void resetPlayerMenuServices();

// Item captions and keys.
inline constexpr const char* kSeparator = "-";

class CPlayerMenus {
public:
    CPlayerMenus() = default;
    CPlayerMenus(const CPlayerMenus&) = delete;
    CPlayerMenus& operator=(const CPlayerMenus&) = delete;

    // Builds both menus for the document (none in unattended play). The
    // host decides the roster items (AllowRosterMoves); none for a pop-up.
    void build(const std::shared_ptr<dom::Document>& doc, IGenericHTMLHandler* host);
    // The right button was released over the page (the behaviours have
    // refused it while busy or with no association): the menu of the
    // element under the pointer, if it has one.
    void rightButtonUp(const dom::Event& e);

    // Raised before a player menu shows; a listener that sets cancel stops it.
    std::function<void(bool& cancel)> ShowStandardPlayerContextMenu;
    // A right click on what is no player link in a multiplayer association.
    std::function<void(const dom::NodePtr& element, int x, int y)> ShowContextMenu;

    // Set the states for the element's player and show the menu.
    void showUserMenu(const dom::NodePtr& element, int x, int y);
    void showNonUserMenu(const dom::NodePtr& element, int x, int y);
    // The actions both menus share; false when the item is none of them.
    bool runPlayerMenuAction(CPopupMenu& menu, int itemNumber);
    void moMenu_Click(int itemNumber);
    void moMenuNonUser_Click(int itemNumber);

    CPopupMenu* userMenu() const { return moMenu_.get(); }
    CPopupMenu* nonUserMenu() const { return moMenuNonUser_.get(); }
    std::int32_t menuPlayerID() const { return mlMenuPlayerID_; }

private:
    void chooseMenu(const dom::NodePtr& element, int x, int y);
    void addCommonMenuItems(CPopupMenu& menu, bool rosterMoves);
    void enableViewItems(CPopupMenu& menu, bool retired);
    void openCard(bool refreshOnChange);

    std::shared_ptr<dom::Document> moDoc_;
    std::unique_ptr<CPopupMenu> moMenu_;
    std::unique_ptr<CPopupMenu> moMenuNonUser_;
    int mlShopItem_ = 0;
    int mlShortListItem_ = 0;
    int mlTradeOfferItem_ = 0;
    std::int32_t mlMenuPlayerID_ = 0;
};

// Reloads what the main window shows after a player changed: the current
// page, or on the team page its lineup editor when that is open.
void refreshAfterPlayerChange();
bool isOnShortList(std::int32_t playerID, std::int32_t teamID);

// Whether roster moves may be made now (an online league's refusal is shown
// by its check); without an online league they always may.
bool rosterChangesAllowed();
// The commissioner-only notice of multiplayer associations; false.
bool showCommissionerOnlyNotice();
// An association is loaded and it is a multiplayer one.
bool isMultiplayerAssociation();

// Joins the player menus and the page shortcuts to every page-behaviour
// object from now on (the program does it once at start).
void installPageMenus();

// The player's picture changed to a file the user chooses: true when it
// was; a file refused is told in a box.
bool changePlayerPicture(std::int32_t playerID);

}  // namespace corvane::ui
