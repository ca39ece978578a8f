// The behaviours every page and pop-up shares, driven by attributes of the
// page templates: hover colours and underlines, image swaps and fades,
// outlines, two-click swaps, radio and check images, free dragging, the
// inline edit box with its tab order, player-name tooltips, the window
// buttons and the team caption of main-window pages.
//
// The browser answers the pointer and the keys at once from the same
// attributes (html/behaviours.js) and reports what happened; this object
// keeps the server's copy in step and tells the page the meaning (an edit
// completed with its text, a radio or check click). Changes the browser has
// already made itself are kept without being sent back.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/dom/document.h"
#include "ui/framework/page_handler.h"

namespace corvane::ui {

class CPageBehaviors2;

// Behaviour flags of an element.
inline constexpr int kBehaviourHoverText = 1;
inline constexpr int kBehaviourImageSwap = 2;
inline constexpr int kBehaviourFade = 4;
inline constexpr int kBehaviourDrag = 8;
inline constexpr int kBehaviourOutline = 16;
inline constexpr int kBehaviourOutlineToggle = 32;
inline constexpr int kBehaviourSwap = 64;

// Directions of endFieldEdit.
inline constexpr int kEditNoMove = 0;
inline constexpr int kEditNextField = 1;
inline constexpr int kEditPreviousField = 2;

// The pictures of radio and check images.
inline constexpr const char* kRadioSelectedImage = "images/radiosel.svg";
inline constexpr const char* kRadioUnselectedImage = "images/radiounsel.svg";
inline constexpr const char* kCheckedImage = "images/checked.svg";
inline constexpr const char* kUncheckedImage = "images/unchecked.svg";

// Where the player menus and the keyboard shortcuts join in: they are code
// of their own and fill these once at start; an empty hook does nothing.
struct PageBehaviorHooks {
    // init has attached the object (not called in unattended play): build
    // the player menus and keep them in CPageBehaviors2::menus.
    std::function<void(CPageBehaviors2&)> buildMenus;
    // The right button was released over the page while an association is
    // open and the interface is not busy: offer the player menus.
    std::function<void(CPageBehaviors2&, dom::Event&)> rightButtonUp;
    // A key-down while no inline edit is open: the page shortcuts.
    std::function<void(CPageBehaviors2&, dom::Event&)> keyDown;
};
PageBehaviorHooks& pageBehaviorHooks();

class CPageBehaviors2 {
public:
    CPageBehaviors2() = default;
    ~CPageBehaviors2();
    CPageBehaviors2(const CPageBehaviors2&) = delete;
    CPageBehaviors2& operator=(const CPageBehaviors2&) = delete;

    // Attaches to the loaded document; the host is the page handler of a
    // main-window page, none for pop-ups.
    void init(std::shared_ptr<dom::Document> oDoc, HandlerPtr oHost);
    // Detaches: the host, the document, the edit box, the dragged element
    // and the edit target are forgotten; the menus and a pending swap stay.
    void closeDown();
    // Ends an open inline edit (kEditNoMove, kEditNextField,
    // kEditPreviousField); nothing when none is open.
    void endFieldEdit(int direction) { endEdit(direction, false); }

    // Events, raised in this order of declaration when several apply.
    // The edited element and the edit box text, both by reference: the
    // object goes on with the element the listener leaves.
    std::function<void(dom::NodePtr& oParentEl, std::string& sTxt)> EditComplete;
    // Multiplayer: the right button was released over no player link.
    std::function<void(const dom::NodePtr& el, std::int32_t x, std::int32_t y)> ShowContextMenu;
    // A player menu is about to be shown; true in cancel stops it.
    std::function<void(bool& cancel)> ShowStandardPlayerContextMenu;
    std::function<void(const dom::NodePtr& oel)> radioClick;
    std::function<void(const dom::NodePtr& oel)> checkClick;

    // The element vocabulary.
    static int behaviourFlags(const dom::NodePtr& el);
    static bool isEditField(const dom::NodePtr& el);
    static bool isRadio(const dom::NodePtr& el);
    static bool isCheck(const dom::NodePtr& el);
    static bool isPlayerLink(const dom::NodePtr& el);
    // A player link to one of the user's players.
    static bool isOwnPlayer(const dom::NodePtr& el);
    // The tab order of edit fields (DIVs only); none when no field qualifies.
    dom::NodePtr findNextEditField(std::int32_t tabIndex) const;
    dom::NodePtr findPreviousEditField(std::int32_t tabIndex) const;

    // What the menus, the shortcuts and tests read.
    const std::shared_ptr<dom::Document>& document() const { return moDoc_; }
    const HandlerPtr& host() const { return moHost_; }
    bool editing() const { return mbEditing_; }
    const dom::NodePtr& editBox() const { return moEditBox_; }
    const dom::NodePtr& editTarget() const { return moEditTarget_; }
    const dom::NodePtr& dragElement() const { return moDragEl_; }
    const dom::NodePtr& swapAnchor() const { return moSwapAnchor_; }
    int beeps() const { return beeps_; }
    // The player menus' own state (kept there by the menus' code) for as
    // long as the object lives, and the player of the menu shown last.
    std::shared_ptr<void> menus;
    std::int32_t mlMenuPlayerID = 0;

private:
    void onEvent(dom::Event& e);
    bool onClick(dom::Event& e);
    void onKeyDown(dom::Event& e);
    void onMouseDown(dom::Event& e);
    void onMouseMove(dom::Event& e);
    void onMouseUp(dom::Event& e);
    void applyHover(dom::NodePtr el, const dom::NodePtr& from);
    void removeHover(dom::NodePtr el, const dom::NodePtr& from);
    void addTooltip(const dom::NodePtr& el);
    dom::NodePtr linkedElement(const dom::NodePtr& el, const dom::NodePtr& from) const;
    void createEditBox();
    void addWindowButtons();
    void fillTeamCaption(dom::Document& doc);
    // shown: the browser has already made the edit box's changes itself.
    void beginFieldEdit(const dom::NodePtr& el, bool shown);
    void endEdit(int direction, bool shown);
    bool askToQuit();
    void beep();

    std::shared_ptr<dom::Document> moDoc_;
    HandlerPtr moHost_;
    int listening_ = 0;
    dom::NodePtr moSwapAnchor_;
    dom::NodePtr moEditBox_;
    dom::NodePtr moEditTarget_;
    bool mbEditing_ = false;
    dom::NodePtr moDragEl_;
    std::int32_t mlLastX_ = 0;
    std::int32_t mlLastY_ = 0;
    int beeps_ = 0;
};

}  // namespace corvane::ui
