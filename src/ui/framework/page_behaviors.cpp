/*
 * Turns browser events on an attached page into changes of the server's copy of that page and into
 * calls to the page's listeners. init stores the document, registers onEvent with the session and
 * inserts the edit box, buttons and caption; closeDown undoes the attachment. onEvent sends each
 * event type to its handler, and the handlers ask behaviourFlags and the is... tests what the
 * element's attributes call for. Inline editing runs through beginFieldEdit and endEdit, which
 * share moEditBox_, moEditTarget_ and mbEditing_. Listeners may close the page while they run, so
 * moDoc_ is tested again after several of the calls.
 */
#include "ui/framework/page_behaviors.h"
#include "ui/framework/main_window.h"
#include "ui/framework/player_menu.h"
#include "ui/framework/popup_menu.h"

#include "core/app_context.h"
#include <optional>
#include <utility>

#include "core/assoc_data.h"
#include "core/login_state.h"
#include "ui/framework/message_service.h"
#include "ui/framework/msgbox.h"
#include "core/startup.h"
#include "core/app_loop.h"
#include "core/world_info.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "records/db_access.h"
#include "records/lookups.h"
#include "ui/framework/html_helpers.h"
#include "ui/framework/main_helpers.h"
#include "ui/framework/ui_session.h"

namespace corvane::ui {
namespace {

using dom::NodePtr;

constexpr int kKeyTab = 9;
constexpr int kKeyEnter = 13;
constexpr int kKeyEscape = 27;
constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
// Tab indexes the wrap looks at: above 0 backwards, below 999 forwards.
constexpr std::int32_t kLastTabIndex = 999;

// The pages' markup, with units on the places: the browser reads the page
// in standards mode.
constexpr const char* kEditBoxHtml = "<INPUT ID=InputControl maxlength=50 type=TEXT class=ActiveEditControl>";
// onClick recognises the button by this id, compared in lower case, so a renamed id would leave
// the picture without an action.
constexpr const char* kCloseButtonHtml =
    "<IMG ID=CloseWindow style='cursor:hand;position:absolute;left:990px;top:7px' src='images/window_x.svg'>";
constexpr const char* kMinimizeButtonHtml =
    "<IMG ID=MinimizeWindow style='cursor:hand;position:absolute;left:970px;top:7px' src='images/window_minimize.svg'>";
// Two spans carry the same text: the black one lies two pixels right and down on the lower z-index
// and so forms the shadow of the white one.
constexpr const char* kTeamCaptionHtml =
    "<span ID=TeamName style='width:750px;text-align:right;position:absolute;top:17px;left:200px;color:white;"
    "font-size:14pt;z-index:1;font-family:Copperplate Gothic Bold'></span><span ID=TeamNameBlack "
    "style='z-index:0;width:750px;text-align:right;position:absolute;top:19px;left:202px;color:black;"
    "font-size:14pt;font-family:Copperplate Gothic Bold'></span>";
// Both hints contain "Right-Click", the words addTooltip looks for to avoid adding a hint twice. A
// hint worded without them would be appended again at each hover.
constexpr const char* kOwnPlayerHint = "Right-Click for more options for your player...";
constexpr const char* kPlayerHint = "Right-Click for more options...";
// Marks the document for the browser's script: its behaviours apply here.
constexpr const char* kBehavioursMark = "data-behaviours";

// An element without the attribute reads as 0, which is how an edit field with no QZTabIndex takes
// part in the tab order as number 0.
std::int32_t longAttribute(const NodePtr& el, const char* name) {
    return getElementAttribute(el, name, attrLong).toLongOrZero();
}
bool boolAttribute(const NodePtr& el, const char* name) {
    return getElementAttribute(el, name, attrBoolean).toBool();
}
std::string textAttribute(const NodePtr& el, const char* name) {
    return getElementAttribute(el, name, attrText).toText();
}

// Just the number 1 sets a flag; other numbers such as 2 or -1 leave it off.
bool flagSet(const NodePtr& el, const char* name) { return longAttribute(el, name) == 1; }

bool interfaceBusy() { return core::uiState().uiBusy; }

bool noAssociation() {
    const auto& world = core::session().worldInfo;
    return !world || world->WorldEOF();
}


// Empty values take the runtime colours away, so the element's own style shows again. The cursor
// set by highlight stays; removeHover clears that itself.
void resetColours(dom::Node& el) {
    el.runtimeStyle().set("background-color", "");
    el.runtimeStyle().set("color", "");
}

void highlight(dom::Node& el) {
    el.runtimeStyle().set("background-color", "navy");
    el.runtimeStyle().set("color", "white");
    el.runtimeStyle().set("cursor", "hand");
}

// The opacity of the element's alpha filter, as its text.
std::string alphaOpacity(const dom::Node& el) {
    // Filter names are compared without regard to case, and the first alpha filter decides. An
    // element with none gives an empty text.
    for (const auto& f : el.filters()) {
        if (corvane::lowerAscii(f.name) == "alpha") return f.param("opacity");
    }
    return {};
}

}  // namespace

// Returns a reference, so the hooks are filled or cleared in place; assigning an empty
// PageBehaviorHooks switches all three off.
PageBehaviorHooks& pageBehaviorHooks() {
    return corvane::core::perContext<PageBehaviorHooks>();
}

// The registered listener captures this object, so it has to be taken off the session before the
// object goes.
CPageBehaviors2::~CPageBehaviors2() { closeDown(); }

// --- the element vocabulary ------------------------------------------------

int CPageBehaviors2::behaviourFlags(const NodePtr& el) {
    if (!el || !el->isElement()) return 0;
    const bool image = el->is("img");
    // QZMouseOver means different things by element: on an img it asks for the picture swap,
    // elsewhere for the text colours. With QZMouseOver=1 alone, a span gives 1 and an img gives 2.
    const bool mouseOver = flagSet(el, "QZMouseOver");
    int flags = 0;
    if (mouseOver && !image) flags |= kBehaviourHoverText;
    if ((mouseOver && image) || flagSet(el, "QZImageSwap")) flags |= kBehaviourImageSwap;
    if (flagSet(el, "QZImageFade")) flags |= kBehaviourFade;
    if (flagSet(el, "QZDrag")) flags |= kBehaviourDrag;
    if (flagSet(el, "QZOutline")) flags |= kBehaviourOutline;
    if (flagSet(el, "QZOutlineToggle")) flags |= kBehaviourOutlineToggle;
    if (flagSet(el, "QZSwap")) flags |= kBehaviourSwap;
    return flags;
}

bool CPageBehaviors2::isEditField(const NodePtr& el) { return el && boolAttribute(el, "editfield"); }
bool CPageBehaviors2::isRadio(const NodePtr& el) { return el && flagSet(el, "KVRadio"); }
bool CPageBehaviors2::isCheck(const NodePtr& el) { return el && flagSet(el, "KVCheck"); }
bool CPageBehaviors2::isPlayerLink(const NodePtr& el) { return el && boolAttribute(el, "PlayerLink"); }

bool CPageBehaviors2::isOwnPlayer(const NodePtr& el) {
    if (!isPlayerLink(el)) return false;
    const std::int32_t team = records::getTeamIDOfPlayer(longAttribute(el, "PlayerID"));
    // In a multiplayer association the commissioner owns every linked player, whatever the team.
    // Otherwise the teams must match, so a user with team 0 owns the players whose team is also 0.
    if (isMultiplayerAssociation() && core::isCommissionerMode()) return true;
    return team == core::getHumanTeamID();
}

dom::NodePtr CPageBehaviors2::findNextEditField(std::int32_t tabIndex) const {
    if (!moDoc_) return nullptr;
    NodePtr wrap;
    std::int32_t lowest = kLastTabIndex;
    for (const auto& div : moDoc_->getElementsByTagName("DIV")) {
        if (!isEditField(div)) continue;
        const std::int32_t t = longAttribute(div, "QZTabIndex");
        // The direct neighbour wins at once, and the lowest index is remembered in case there is
        // none. With fields 1, 2, 3 and 5, a search from 3 looks for 4, finds none and wraps to 1.
        // Among equal indexes the first in the document is taken, and an index of 999 or more is
        // never a wrap target.
        if (t == tabIndex + 1) return div;
        if (t < lowest) {
            lowest = t;
            wrap = div;
        }
    }
    return wrap;
}

dom::NodePtr CPageBehaviors2::findPreviousEditField(std::int32_t tabIndex) const {
    if (!moDoc_) return nullptr;
    NodePtr wrap;
    // Starting at 0 means a field numbered 0 can be reached as the direct neighbour of 1 but not
    // by wrapping. With fields 1, 2, 3 and 5, going back from 1 finds no 0 and wraps to 5.
    std::int32_t highest = 0;
    for (const auto& div : moDoc_->getElementsByTagName("DIV")) {
        if (!isEditField(div)) continue;
        const std::int32_t t = longAttribute(div, "QZTabIndex");
        if (t == tabIndex - 1) return div;
        if (t > highest) {
            highest = t;
            wrap = div;
        }
    }
    return wrap;
}

// --- life cycle --------------------------------------------------------------

void CPageBehaviors2::init(std::shared_ptr<dom::Document> oDoc, HandlerPtr oHost) {
    // Detaching first lets the same object be attached to page after page without leaving a
    // listener on the former one.
    closeDown();
    moDoc_ = std::move(oDoc);
    moHost_ = std::move(oHost);
    if (!moDoc_) return;
    listening_ = uiSession().listen(*moDoc_, [this](dom::Event& e) { onEvent(e); });
    if (auto body = moDoc_->body()) body->setAttribute(kBehavioursMark, "1");
    // The hook runs before createEditBox, so editBox() is still empty while the menus are built.
    if (!core::simulation().unattendedAutoPlay && pageBehaviorHooks().buildMenus) pageBehaviorHooks().buildMenus(*this);
    createEditBox();
    addWindowButtons();
    if (moHost_ && moHost_->ShowPlayerTeamNameCaption()) {
        // Inserted after the window buttons and at the start of the body, the caption ends up in
        // front of them. It must be in the document before fillTeamCaption looks up its spans.
        if (auto body = moDoc_->body()) body->insertAdjacentHTML("afterBegin", kTeamCaptionHtml);
        fillTeamCaption(*moDoc_);
    }
    // The edit fields' places are read when they are edited: the browser
    // measures them from the start.
    for (const auto& el : moDoc_->all()) {
        if (!isEditField(el)) continue;
        std::int32_t x = 0;
        std::int32_t y = 0;
        absolutePosition(el, x, y);
        (void)el->offsetWidth();
        (void)el->offsetHeight();
    }
}

// May be called repeatedly, also on an object that was never attached. An edit still open is
// dropped without EditComplete, so a page that wants the text calls endFieldEdit first.
void CPageBehaviors2::closeDown() {
    // The id is set to 0 as it is handed over, so a second call finds nothing to unregister.
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    if (moDoc_) {
        if (auto body = moDoc_->body()) body->removeAttribute(kBehavioursMark);
    }
    moHost_.reset();
    moDoc_.reset();
    moEditBox_.reset();
    moDragEl_.reset();
    moEditTarget_.reset();
    mbEditing_ = false;
}

void CPageBehaviors2::createEditBox() {
    try {
        if (!moDoc_) return;
        // A page may bring its own InputControl, which is then used; a second element with that id
        // would make the lookup below ambiguous.
        if (!moDoc_->all().namedItem("InputControl")) {
            if (auto body = moDoc_->body()) body->insertAdjacentHTML("beforeEnd", kEditBoxHtml);
        }
        moEditBox_ = moDoc_->getElementById("InputControl");
    } catch (...) {
        // Without an edit box the fields simply cannot be edited.
    }
}

void CPageBehaviors2::addWindowButtons() {
    if (!moHost_ || !moHost_->ShowWindowIcons()) return;
    auto body = moDoc_->body();
    if (!body) return;
    // Each button is put at the very start of the body, so the minimize button, inserted last,
    // comes first in the document.
    body->insertAdjacentHTML("afterBegin", kCloseButtonHtml);
    body->insertAdjacentHTML("afterBegin", kMinimizeButtonHtml);
}

void CPageBehaviors2::fillTeamCaption(dom::Document& doc) {
    if (noAssociation()) return;
    dao::Recordset& teams = records::db::persistent(corvane::core::kRsTeam);
    // The seek places the recordset on the user's team, and the fields below are read from that
    // row. When no row matches, the spans stay empty. A filled caption reads like "Bears Bears
    // Nine (60 - 40)".
    if (!records::db::seekEqual(teams, core::getHumanTeamID())) return;
    const std::string text = teams["TeamName"].toText() + " " + teams["NickName"].toText() + " (" +
                             teams["Wins"].toText() + " - " + teams["Losses"].toText() + ")";
    for (const char* id : {"TeamNameBlack", "TeamName"}) {
        if (auto el = doc.getElementById(id)) el->setInnerText(text);
    }
}

// --- events ------------------------------------------------------------------

void CPageBehaviors2::onEvent(dom::Event& e) {
    // The handlers below use moDoc_ without testing it first, so this check has to stay ahead of
    // them.
    if (!moDoc_) return;
    const std::string& t = e.type;
    if (t == "click") {
        e.returnValue = onClick(e);
    } else if (t == "mouseover") {
        if (!interfaceBusy()) {
            // While this guard lives, changes count as made by the browser and are not sent back
            // to it.
            dom::ShownByClient shown(*moDoc_);
            applyHover(e.srcElement, nullptr);
        }
    } else if (t == "mouseout") {
        if (!interfaceBusy()) {
            dom::ShownByClient shown(*moDoc_);
            removeHover(e.srcElement, nullptr);
        }
    } else if (t == "keydown") {
        onKeyDown(e);
    } else if (t == "mousedown") {
        onMouseDown(e);
    } else if (t == "mousemove") {
        onMouseMove(e);
    } else if (t == "mouseup") {
        onMouseUp(e);
    } else if (t == "contextmenu") {
        // The browser's context menu is never shown; the right button's
        // release arrives as this event.
        e.returnValue = false;
        e.button = kRightButton;
        onMouseUp(e);
    } else if (t == "dragstart") {
        // The browser's own drag is allowed just while one of our elements is being dragged, and
        // text selection just while an edit is open.
        e.returnValue = moDragEl_ != nullptr;
    } else if (t == "selectstart") {
        e.returnValue = mbEditing_;
    }
}

bool CPageBehaviors2::onClick(dom::Event& e) {
    try {
        // The pointer is copied because the host and the listeners called below can change pages
        // while this method still works with the element.
        const NodePtr el = e.srcElement;
        if (!el) return false;
        const std::string id = corvane::lowerAscii(el->id());
        // MinimizeWindow: a page cannot minimize the browser's window, so
        // that button has no action here.
        if (id == "closewindow" && askToQuit()) return false;
        if (flagSet(el, "KVMenuItem")) {
            e.returnValue = false;
            if (moHost_) moHost_->ItemClick(el);
            // ItemClick may have closed this object down; the rest of the method needs the
            // document, so the click ends here.
            if (!moDoc_) return false;  // the host switched pages
        }
        if (isRadio(el)) {
            try {
                // Radio images of one group share an id. The clicked one is among them and gets
                // the unselected picture too, so its selected picture has to be set after this
                // loop. The others' bool attributes are left as they were.
                for (const auto& other : moDoc_->all(el->id())) other->setSrc(kRadioUnselectedImage);
            } catch (...) {
                // A group that cannot be found: the clicked image is still selected.
            }
            el->setSrc(kRadioSelectedImage);
            core::pumpMessages();
            el->setAttribute("bool", "1");
            if (radioClick) radioClick(el);
        }
        if (isCheck(el)) {
            // Read once before messages are pumped, so the picture and the attribute come from the
            // same earlier state. A box with bool 1 gets the unchecked picture and then bool 0.
            const bool wasChecked = longAttribute(el, "bool") == 1;
            el->setSrc(wasChecked ? kUncheckedImage : kCheckedImage);
            core::pumpMessages();
            el->setAttribute("bool", wasChecked ? "0" : "1");
            // Told last, so the listener already reads the new bool value.
            if (checkClick) checkClick(el);
        }
        // A radio or check listener may have closed the page, and the edit code below needs the
        // document.
        if (!moDoc_) return false;
        if (isEditField(el)) {
            beginFieldEdit(el, true);
        } else if (mbEditing_) {
            // A click on anything but an edit field commits the open edit. That includes a click
            // inside the edit box itself.
            endEdit(kEditNoMove, true);
        }
        const int flags = behaviourFlags(el);
        if (flags & kBehaviourOutline) resetColours(*el);
        if (flags & kBehaviourSwap) {
            // The first click makes the element the anchor, and its state 1 tells removeHover to
            // keep the highlight. The next click clears both elements and forgets the anchor;
            // clicking the anchor again has the same effect.
            if (!moSwapAnchor_) {
                moSwapAnchor_ = el;
                el->setAttribute("QZToggleState", "1");
            } else {
                resetColours(*el);
                resetColours(*moSwapAnchor_);
                moSwapAnchor_->setAttribute("QZToggleState", "0");
                moSwapAnchor_.reset();
            }
        }
        // This becomes the event's returnValue: clicks are stopped by default, and an element such
        // as a link must carry QZPassClickThrough to let the browser act on it.
        return boolAttribute(el, "QZPassClickThrough");
    } catch (const std::exception& ex) {
        ui::msgBox(std::string("Unexpected error: ") + ex.what(), vbOKOnly);
        return false;
    }
}

// True when the program is quitting.
bool CPageBehaviors2::askToQuit() {
    if (core::simulation().unattendedAutoPlay || core::simulation().autoPlayRunning || core::uiState().uiBusy) {
        beep();
        return false;
    }
    const int answer = ui::common().confirm("Are you sure you want to quit " + core::appTitle() + "?");
    // Any answer other than yes keeps the program running.
    if (answer != corvane::core::kConfirmYes) return false;
    if (core::uiState().uiBusy) {
        // Work started while the question was open.
        beep();
        return false;
    }
    quitApplication();
    return true;
}

void CPageBehaviors2::beep() {
    // Counted even when no document is attached to sound the beep on.
    ++beeps_;
    if (moDoc_) ui::beep(*moDoc_);
}

void CPageBehaviors2::onKeyDown(dom::Event& e) {
    if (mbEditing_) {
        if (e.keyCode == kKeyTab) {
            endEdit(e.shiftKey ? kEditPreviousField : kEditNextField, true);
        } else if (e.keyCode == kKeyEnter || e.keyCode == kKeyEscape) {
            // Escape keeps the typed text as Enter does: it is no cancel.
            endEdit(kEditNoMove, true);
        } else {
            // Other keys belong to the text being typed. They go to the browser untouched and do
            // not reach the shortcut hook.
            return;
        }
        // Handled keys go no further, so that Tab does not also move the browser's focus after
        // endEdit has chosen the next field.
        e.cancelBubble = true;
        e.returnValue = false;
        return;
    }
    if (pageBehaviorHooks().keyDown) pageBehaviorHooks().keyDown(*this, e);
}

// --- hover -------------------------------------------------------------------

dom::NodePtr CPageBehaviors2::linkedElement(const NodePtr& el, const NodePtr& from) const {
    const std::string linkId = textAttribute(el, "QZLinkEl");
    if (linkId.empty()) return nullptr;
    NodePtr linked = moDoc_->all().namedItem(linkId);
    // A link to an id the page does not have is ignored.
    if (!linked) return nullptr;
    // Two elements that name each other are each treated once.
    const std::string fromId = from ? from->id() : std::string();
    if (corvane::lowerAscii(linked->id()) == corvane::lowerAscii(fromId)) return nullptr;
    return linked;
}

void CPageBehaviors2::applyHover(NodePtr el, const NodePtr& from) {
    if (!moDoc_ || !el) return;
    const int flags = behaviourFlags(el);
    // Without a flag the tooltip and the link are skipped as well, so a player link needs a hover
    // behaviour of its own to get its hint.
    if (!flags) return;
    auto& rs = el->runtimeStyle();
    if (flags & kBehaviourSwap) highlight(*el);
    if (flags & kBehaviourOutline) highlight(*el);
    if (flags & kBehaviourDrag) {
        rs.set("border-width", "1px");
        rs.set("border-color", "red");
        rs.set("border-style", "solid");
        rs.set("cursor", "move");
    }
    if (flags & kBehaviourFade) {
        rs.set("cursor", "hand");
        // The present opacity is parked in an attribute before it is overwritten, and removeHover
        // reads it back. An element at 40 goes to 255 and returns to 40.
        el->setAttribute("QZOpacityOut", alphaOpacity(*el));
        el->setFilterParam("alpha", "opacity", "255");
    }
    if (flags & kBehaviourImageSwap) {
        rs.set("cursor", "hand");
        if (const std::string over = textAttribute(el, "QZOverImage"); !over.empty()) el->setSrc(over);
    }
    if (flags & kBehaviourHoverText) {
        rs.set("color", textAttribute(el, "QZoverColor"));
        rs.set("cursor", "hand");
        // Compared as text: "1" underlines, while "True" does not.
        if (textAttribute(el, "QZUnderlineOver") == "1") rs.set("text-decoration", "underline");
    }
    addTooltip(el);
    if (NodePtr linked = linkedElement(el, from)) applyHover(linked, el);
}

void CPageBehaviors2::removeHover(NodePtr el, const NodePtr& from) {
    if (!moDoc_ || !el) return;
    const int flags = behaviourFlags(el);
    if (!flags) return;
    auto& rs = el->runtimeStyle();
    // An element chosen as swap anchor has QZToggleState 1 and keeps its highlight when the
    // pointer leaves; onClick clears it later.
    if ((flags & kBehaviourSwap) && longAttribute(el, "QZToggleState") == 0) {
        resetColours(*el);
        rs.set("cursor", "");
    }
    if (flags & kBehaviourOutline) {
        resetColours(*el);
        rs.set("cursor", "");
    }
    if (flags & kBehaviourDrag) {
        for (const char* p : {"border-width", "border-color", "border-style", "cursor"}) rs.set(p, "");
    }
    if (flags & kBehaviourFade) el->setFilterParam("alpha", "opacity", std::to_string(longAttribute(el, "QZOpacityOut")));
    if (flags & kBehaviourImageSwap) {
        if (const std::string out = textAttribute(el, "QZOutImage"); !out.empty()) el->setSrc(out);
    }
    if (flags & kBehaviourHoverText) {
        for (const char* p : {"color", "text-decoration", "cursor"}) rs.set(p, "");
    }
    if (NodePtr linked = linkedElement(el, from)) removeHover(linked, el);
}

void CPageBehaviors2::addTooltip(const NodePtr& el) {
    if (!isPlayerLink(el)) return;
    const std::string title = el->title();
    // Hovering again finds the hint already in the title and leaves it. A page's own title that
    // mentions a right-click is left alone too.
    if (corvane::lowerAscii(title).find("right-click") != std::string::npos) return;
    bool own = false;
    try {
        own = isOwnPlayer(el);
    } catch (...) {
        // No association to ask: the plain hint.
    }
    const std::string hint = own ? kOwnPlayerHint : kPlayerHint;
    // The browser shows the title itself: this one must reach it.
    moDoc_->endClientChanges();
    el->setTitle(title.empty() ? hint : title + " - " + hint);
    // Resumes the stretch that onEvent's guard began, so the rest of the hover still counts as the
    // browser's work. This method must therefore be called only under such a guard.
    moDoc_->beginClientChanges();
}

// --- dragging and the right button --------------------------------------------

void CPageBehaviors2::onMouseDown(dom::Event& e) {
    const NodePtr el = e.srcElement;
    if (!el || textAttribute(el, "QZDrag") != "1" || e.button != kLeftButton) return;
    // The browser moves the element as the pointer goes; this is its copy.
    dom::ShownByClient shown(*moDoc_);
    moDragEl_ = el;
    el->style().setPixel("left", e.clientX);
    el->style().setPixel("top", e.clientY);
    // Laid out anew; an element placed by a style sheet of its page (not by
    // its own style) is known here only by the place just written.
    if (!el->currentStyle("position").empty() && el->currentStyle("position") != "static") {
        el->style().setPixel("left", el->offsetLeft());
        el->style().setPixel("top", el->offsetTop());
    }
    const auto body = moDoc_->body();
    // Scrolling is added so that onMouseMove compares places on the page rather than in the
    // window. If the page scrolls during a drag, that distance counts as movement too.
    mlLastX_ = e.clientX + (body ? body->scrollLeft() : 0);
    mlLastY_ = e.clientY + (body ? body->scrollTop() : 0);
}

void CPageBehaviors2::onMouseMove(dom::Event& e) {
    if (!moDragEl_ || e.button != kLeftButton) return;
    dom::ShownByClient shown(*moDoc_);
    const auto body = moDoc_->body();
    const std::int32_t x = e.clientX + (body ? body->scrollLeft() : 0);
    const std::int32_t y = e.clientY + (body ? body->scrollTop() : 0);
    auto& style = moDragEl_->style();
    // Adds the way since the last event rather than setting the pointer's place. A left of 15 with
    // the pointer going from 15 to 45 becomes 45. The last place must be updated afterwards, or
    // the same distance would be added again.
    style.setPixel("left", style.pixel("left") + x - mlLastX_);
    style.setPixel("top", style.pixel("top") + y - mlLastY_);
    mlLastX_ = x;
    mlLastY_ = y;
}

void CPageBehaviors2::onMouseUp(dom::Event& e) {
    // Comes before the tests below, so a drag ends on the release of whichever button and also
    // while the interface is busy.
    moDragEl_.reset();
    if (interfaceBusy() || e.button != kRightButton) return;
    try {
        if (noAssociation()) return;
        if (pageBehaviorHooks().rightButtonUp) pageBehaviorHooks().rightButtonUp(*this, e);
    } catch (...) {
        // A menu that cannot be shown does not appear.
    }
}

// --- the inline edit -------------------------------------------------------------

void CPageBehaviors2::beginFieldEdit(const NodePtr& el, bool shown) {
    // The earlier field is completed first, and its listener may close the page, which is why the
    // document is tested after this. The argument must not refer to moEditTarget_, because endEdit
    // resets that member.
    if (mbEditing_) endEdit(kEditNoMove, shown);
    if (!moEditBox_ || !moDoc_) return;
    moEditTarget_ = el;
    mbEditing_ = true;
    std::int32_t x = 0;
    std::int32_t y = 0;
    absolutePosition(el, x, y);
    std::optional<dom::ShownByClient> byClient;
    // With shown set, the browser opened the box itself and these changes stay on the server.
    // Otherwise no guard exists and they are sent.
    if (shown) byClient.emplace(*moDoc_);
    auto& box = moEditBox_->style();
    box.setPixel("left", x);
    box.setPixel("top", y - 1);
    box.setPixel("height", el->offsetHeight());
    box.setPixel("width", el->offsetWidth());
    // The browser knows the field's font; the server only what the style says.
    if (auto size = el->currentStyle("font-size"); !size.empty()) box.set("font-size", size);
    if (auto family = el->currentStyle("font-family"); !family.empty()) box.set("font-family", family);
    moEditBox_->setValue(el->innerText());
    box.set("display", "");
    // The field takes the box's background while it is edited; endEdit removes it again.
    el->runtimeStyle().set("background-color", moEditBox_->currentStyle("background-color"));
    moEditBox_->runtimeStyle().set("display", "block");
    moEditBox_->focus();
    moEditBox_->select();
}

void CPageBehaviors2::endEdit(int direction, bool shown) {
    if (!mbEditing_ || !moDoc_) return;
    std::string text = moEditBox_ ? moEditBox_->value() : std::string();
    // A copy goes to the listener by reference, so a listener may name another element. The colour
    // reset and the tab order below then follow that element.
    NodePtr target = moEditTarget_;
    // An empty box leaves the field's text alone, yet EditComplete still hears the empty text.
    if (!text.empty() && target) target->setInnerText(text);
    if (EditComplete) EditComplete(target, text);
    // The listener may have closed the page, and closeDown has then already dropped the edit.
    if (!moDoc_) return;
    {
        std::optional<dom::ShownByClient> byClient;
        if (shown) byClient.emplace(*moDoc_);
        if (moEditBox_) moEditBox_->runtimeStyle().set("display", "none");
        // Must be false before the next field is opened below, or beginFieldEdit would end this
        // edit a second time and tell the listener again.
        mbEditing_ = false;
        if (target) target->runtimeStyle().set("background-color", "");
    }
    moEditTarget_.reset();
    if ((direction == kEditNextField || direction == kEditPreviousField) && target) {
        const std::int32_t tabIndex = longAttribute(target, "QZTabIndex");
        NodePtr next = direction == kEditNextField ? findNextEditField(tabIndex) : findPreviousEditField(tabIndex);
        // When the target is the sole field that qualifies, the search wraps to it and the same
        // field opens again.
        if (next) beginFieldEdit(next, shown);
    }
}

}  // namespace corvane::ui
