/*
 * Builds a menu's markup from its item list, puts it into a document and turns the browser's pick
 * into a call of the click handler. show() inserts the element and starts listening, onEvent()
 * filters what comes back, and close() undoes both, so element_, doc_ and listening_ are set and
 * cleared together. Item numbers run from 1 throughout, which leaves 0 free to mean no item. The
 * beep functions at the end keep their count per context.
 */
#include "ui/framework/popup_menu.h"

#include <utility>

#include "core/app_context.h"
#include "platform/base/invariants.h"
#include "platform/base/text.h"
#include "records/html_escape.h"
#include "ui/framework/ui_session.h"

namespace corvane::ui {

namespace {
// The beeps the pages have given (tests count them).
struct Beeps {
    int n = 0;
};
}  // namespace

// Works byte by byte: "&File" gives "<U>F</U>ile" and "A&&B" gives "A&amp;B". An "&" at the very
// end has no letter to mark, so it falls through to the plain escape and shows as itself.
std::string menuCaptionHtml(std::string_view caption) {
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) {
            ++i;
            if (caption[i] == '&') {
                out += "&amp;";
                continue;
            }
            out += "<U>" + records::escapeHtml(std::string(1, caption[i])) + "</U>";
            continue;
        }
        out += records::escapeHtml(std::string(1, caption[i]));
    }
    return out;
}

CPopupMenu::~CPopupMenu() { close(); }

int CPopupMenu::addItem(const std::string& caption, const std::string& key) {
    items_.push_back({caption, key, true});
    return itemCount();
}

// Items without a key are passed over, so an empty key finds nothing, not even a separator. With
// duplicate keys the first item added wins.
int CPopupMenu::itemNumberOfKey(std::string_view key) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (!items_[i].key.empty() && corvane::equalsNoCase(items_[i].key, key)) return static_cast<int>(i + 1);
    }
    return 0;
}

std::string CPopupMenu::keyOfItem(int itemNumber) const {
    if (itemNumber < 1 || itemNumber > itemCount()) return {};
    return items_[itemNumber - 1].key;
}

void CPopupMenu::enableItem(int itemNumber, bool enabled) {
    if (itemNumber >= 1 && itemNumber <= itemCount()) items_[itemNumber - 1].enabled = enabled;
}

bool CPopupMenu::itemEnabled(int itemNumber) const {
    return itemNumber >= 1 && itemNumber <= itemCount() && items_[itemNumber - 1].enabled;
}

std::string CPopupMenu::markup(int x, int y) const {
    std::string html = "<DIV id=" + std::string(kPopupMenuId) + " class=PopupMenu data-popup-menu=1 style='left:" +
                       std::to_string(x) + "px;top:" + std::to_string(y) + "px'>";
    if (!sidePicture_.empty()) {
        html += "<DIV class=PopupMenuSide><IMG src='" + records::escapeHtml(sidePicture_) + "' alt=''></DIV>";
    }
    html += "<DIV class=PopupMenuItems>";
    for (int n = 1; n <= itemCount(); ++n) {
        const Item& item = items_[n - 1];
        if (item.caption == "-" && item.key.empty()) {
            html += "<DIV class=PopupMenuSeparator></DIV>";
            continue;
        }
        html += "<DIV class=PopupMenuItem data-menu-item=" + std::to_string(n);
        if (!item.enabled) html += " data-menu-disabled=1";
        const auto amp = item.caption.find('&');
        // The attribute carries the key in lower case: "&Trade" gives data-access-key='t'. An "&&"
        // or a closing "&" at this place gives none.
        if (amp != std::string::npos && amp + 1 < item.caption.size() && item.caption[amp + 1] != '&') {
            html += " data-access-key='" + records::escapeHtml(corvane::lowerAscii(item.caption.substr(amp + 1, 1))) + "'";
        }
        html += ">" + menuCaptionHtml(item.caption) + "</DIV>";
    }
    html += "</DIV></DIV>";
    return html;
}

void CPopupMenu::show(const std::shared_ptr<dom::Document>& doc, int x, int y) {
    close();
    if (!doc || !doc->body()) return;
    // Another CPopupMenu's element may hold the id. Removing it leaves that object listening until
    // its next menu event, when its onEvent() finds showing() false and closes it.
    if (auto other = doc->getElementById(kPopupMenuId)) other->remove();
    doc->body()->insertAdjacentHTML("beforeEnd", markup(x, y));
    element_ = doc->getElementById(kPopupMenuId);
    CORVANE_ASSERT(element_, "the pop-up menu's markup did not make its element");
    doc_ = doc;
    listening_ = uiSession().listen(*doc, [this](dom::Event& e) { onEvent(e); });
}

bool CPopupMenu::showing() const { return element_ && element_->connected(); }

void CPopupMenu::close() {
    // listening_ is zeroed before the call, so a second close(), such as the destructor's after a
    // pick, does not stop the same listener twice.
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    if (element_ && element_->connected()) element_->remove();
    element_.reset();
    doc_.reset();
}

void CPopupMenu::onEvent(const dom::Event& e) {
    if (e.type != "menupick" && e.type != "menuclose") return;
    if (!showing()) {
        close();
        return;
    }
    // The listener hears the whole document, so events from outside this menu's element are
    // dropped.
    if (!e.srcElement || !element_->contains(e.srcElement.get())) return;
    int picked = 0;
    if (e.type == "menupick") {
        // The event may come from inside an item, such as the underlined letter; the walk up finds
        // the item's number and stops at the menu's own element.
        for (auto el = e.srcElement; el && el != element_; el = el->parentElement()) {
            if (el->hasAttribute("data-menu-item")) {
                picked = el->attributeLong("data-menu-item");
                break;
            }
        }
    }
    // Closed before the handler runs, so the handler can show a menu again without this close()
    // taking it away. A dismissal leaves picked at 0, and a disabled item is refused here whatever
    // the browser sent.
    close();
    if (picked && itemEnabled(picked) && onClick_) onClick_(picked);
}

}  // namespace corvane::ui

namespace corvane::ui {

void beep(const corvane::dom::Document& doc) {
    ++corvane::core::perContext<corvane::ui::Beeps>().n;
    corvane::ui::uiSession().command(doc, "{\"op\":\"beep\"}");
}

int beepCount() { return corvane::core::perContext<corvane::ui::Beeps>().n; }

}  // namespace corvane::ui
