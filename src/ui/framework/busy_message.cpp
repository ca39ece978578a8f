/*
 * Puts a busy box into a page's body and shows, fills or hides it, together with the wait cursor
 * and the uiBusy flag. Two groups of calls work on the same markup. One finds the main page itself
 * and keeps per-context state, so that hidden selects and a box covered by windows can be put
 * back; the other takes a pop-up's document and leaves that state and the flag alone.
 * insertBusyBox has to run on a document first, since the box is looked up by its element id.
 * installBusyText points the hooks of the lower layers at the main page's calls.
 */
#include "ui/framework/busy_message.h"

#include <cmath>
#include <utility>

#include "core/app_context.h"
#include "core/app_loop.h"
#include "core/lifecycle_hooks.h"
#include "season/simulate_minors.h"
#include "ui/framework/main_helpers.h"
#include "ui/framework/main_window_paint.h"
#include "ui/framework/ui_session.h"

namespace corvane::ui {
namespace {

using corvane::dom::Document;

// The picture is ours, drawn as SVG.
constexpr const char* kBusyBox =
    "<DIV ID=CorvaneBusy style='display:none;font-size:12px;font-family:arial;position:absolute;padding:0px;"
    "z-index:9999999;cursor:default;border-style:outset;border-width:0px;width:750px;height:80px;overflow:hidden;"
    "filter:alpha(opacity=23)'><IMG style='z-index:-2;position:absolute;top:0;left:0' src='images/busybg.svg'><BR>"
    "<span ID=KVBusyMsg style='font-family:arial;font-size:11pt;color:black;font-weight:bold;position:absolute;"
    "top:122px;left:142px;'>Please wait...</span><span ID=KVBusyMsgMinor style='font-family:arial;font-size:8pt;"
    "color:black;font-weight:normal;position:absolute;top:138px;left:152px;'>Please wait...</span></DIV>";

constexpr int kBoxWidth = 730;
constexpr int kBoxHeight = 158;
constexpr int kStageWidth = 1024;
constexpr int kStageHeight = 768;

struct BusyBox {
    bool selectsHidden = false;
    // Windows cover the main page's box; it was showing when they came.
    bool covered = false;
    // True when the box should come back once the windows are gone: it was visible as they came,
    // or a message was shown beneath them. hideBusyMessage clears it.
    bool shownUnderWindows = false;
};
BusyBox& busyBox() { return corvane::core::perContext<BusyBox>(); }

Document* mainDocument() { return corvane::ui::mainPageDocument(); }

void setBodyCursor(Document* doc, const char* cursor) {
    if (doc && doc->body()) doc->body()->style().set("cursor", cursor);
}

}  // namespace

// A second call finds the id and adds nothing, so lookups by id keep meeting one box.
void insertBusyBox(Document& doc) {
    if (doc.getElementById("CorvaneBusy") || !doc.body()) return;
    doc.body()->insertAdjacentHTML("beforeend", kBusyBox);
}

void showBusyMessage(bool show, const std::string& text, bool /*minor*/, bool hideSelectBoxes) {
    corvane::ui::uiSession().requireAppThread();
    auto& G = corvane::core::uiState();
    auto& busy = busyBox();
    // Raised before the page is looked up, so the program counts as busy even when there is no
    // page to draw on.
    G.uiBusy = true;
    Document* doc = mainDocument();
    if (!show) {
        setBodyCursor(doc, "wait");
        return;
    }
    // A later message that hides nothing keeps the selects an earlier one
    // hid, so that the end of the busy state shows them again.
    if (hideSelectBoxes) {
        busy.selectsHidden = true;
        if (doc) showSelectElements(true, *doc);
    }
    // A page without the box keeps this wait cursor; where the box is found, the cursor goes back
    // to the default.
    setBodyCursor(doc, "wait");
    if (!doc) return;
    auto line = doc->getElementById("KVBusyMsg");
    if (!line) return;
    line->setInnerText(text);
    auto box = doc->getElementById("CorvaneBusy");
    if (!box) return;
    setBodyCursor(doc, "default");
    auto& style = box->style();
    style.set("z-index", "99999");
    style.setPixel("width", kBoxWidth);
    style.setPixel("height", kBoxHeight);
    // Centred; the small corner box of multi-day auto-play comes with that mode's flag.
    style.set("zoom", "1");
    // (1024 - 730) / 2 = 147 from the left and (768 - 158) / 2 = 305 from the top, reckoned on a
    // fixed stage and not on the body's real size.
    style.setPixel("left", (kStageWidth - kBoxWidth) / 2);
    style.setPixel("top", (kStageHeight - kBoxHeight) / 2);
    // Under windows the box is prepared but left hidden; coverBusyBox(false) reveals it.
    busy.shownUnderWindows = busy.covered;
    style.set("display", busy.covered ? "none" : "");
    ui::refreshBrowser(true);
}

void hideBusyMessage(bool /*full*/) {
    corvane::ui::uiSession().requireAppThread();
    auto& busy = busyBox();
    Document* doc = mainDocument();
    // Selects return only if a message hid them. The mark is dropped even with no page left, so it
    // does not carry over to the next message.
    if (busy.selectsHidden) {
        if (doc) showSelectElements(false, *doc);
        busy.selectsHidden = false;
    }
    setBodyCursor(doc, "default");
    // Without this the last window to close would bring back the box of finished work.
    busy.shownUnderWindows = false;
    if (doc) {
        if (auto box = doc->getElementById("CorvaneBusy")) box->style().set("display", "none");
        if (auto minor = doc->getElementById("KVBusyMsgMinor")) minor->setInnerText("");
    }
    corvane::core::uiState().uiBusy = false;
}

void coverBusyBox(bool covered) {
    auto& busy = busyBox();
    // A repeated call must stop here: a second run with true would find the box already hidden and
    // forget that it had been showing.
    if (covered == busy.covered) return;
    busy.covered = covered;
    Document* doc = mainDocument();
    auto box = doc ? doc->getElementById("CorvaneBusy") : nullptr;
    if (covered) {
        busy.shownUnderWindows = box && box->style().get("display") != "none";
        if (busy.shownUnderWindows) box->style().set("display", "none");
    } else if (std::exchange(busy.shownUnderWindows, false) && box) {
        box->style().set("display", "");
    }
}

// Neither uiBusy nor the kept state changes here. The result is null although the box is shown
// when the document has a box but no main line; an empty text leaves the line's former words.
corvane::dom::NodePtr showBusyMessageIn(Document& doc, const std::string& text) {
    auto& session = corvane::ui::uiSession();
    if (session.openWindowCount() == 0 || !doc.body()) return nullptr;
    doc.body()->runtimeStyle().set("cursor", "wait");
    auto line = doc.getElementById("KVBusyMsg");
    if (!text.empty() && line) {
        line->setInnerText(text);
        ui::refreshBrowser(true);
    }
    // 365 is half the box's width: a body 1024 wide gives 512 - 365 = 147. Halves go to the even
    // neighbour in the default rounding mode, so 1025 gives 147.5 and then 148.
    const int left = static_cast<int>(std::nearbyint(0.5 * doc.body()->clientWidth() - 365));
    const int top = static_cast<int>(std::nearbyint(0.5 * doc.body()->clientHeight() - 120));
    if (auto box = doc.getElementById("CorvaneBusy")) {
        auto& style = box->style();
        style.setPixel("left", left);
        style.setPixel("top", top + 30);
        style.setPixel("height", kBoxHeight);
        style.setPixel("width", kBoxWidth);
        style.set("display", "block");
        style.set("z-index", "9999");
    }
    ui::refreshBrowser(true);
    return line;
}

void hideBusyMessageIn(Document* doc) {
    if (!doc || !doc->body()) return;
    doc->body()->runtimeStyle().set("cursor", "");
    if (auto box = doc->getElementById("CorvaneBusy")) box->style().set("display", "none");
}

// Despite the name, true hides. During unattended play the repaint is skipped.
void showSelectElements(bool hide, Document& doc) {
    for (const auto& select : doc.getElementsByTagName("SELECT")) select->runtimeStyle().set("display", hide ? "none" : "");
    if (!corvane::core::simulation().unattendedAutoPlay) ui::refreshBrowser(false);
}

// The main page is looked up when a hook runs, not now, so the hooks may be installed before it
// exists.
void installBusyText() {
    auto& hooks = corvane::core::lifecycleHooks();
    hooks.showBusyMessage = [](bool show, const std::string& text, bool minor, bool hideSelectBoxes) {
        showBusyMessage(show, text, minor, hideSelectBoxes);
    };
    hooks.hideBusyMessage = [](bool full) { hideBusyMessage(full); };
    hooks.setWaitCursor = [](bool hourglass) { setBodyCursor(mainDocument(), hourglass ? "wait" : "default"); };
    corvane::season::minorsHooks().setBusyText = replaceBusyText;
}

// Changes the words only: a hidden box stays hidden, and the flag and cursor keep their state.
void replaceBusyText(const std::string& text) {
    Document* doc = mainDocument();
    if (auto line = doc ? doc->getElementById("KVBusyMsg") : nullptr) line->setInnerText(text);
    ui::refreshBrowser(false);
}

}  // namespace corvane::ui
