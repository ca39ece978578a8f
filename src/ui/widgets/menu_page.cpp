/*
 * Connects a page's document to its event listener and its menu bar, and routes the events that
 * arrive. attach starts the listener and the menu, and unload takes both down; between them
 * onEvent passes clicks and changes to the virtual onClick and onChange. The default onClick hands
 * the element to openTeamLink, which can also be called on its own.
 */
#include "ui/widgets/menu_page.h"

#include <utility>

#include "ui/widgets/home_values.h"
#include "ui/framework/html_helpers.h"
#include "ui/framework/page_host.h"
#include "ui/framework/ui_session.h"

namespace corvane::ui {

void CMenuPageHandler::attach(const std::shared_ptr<dom::Document>& doc) {
    // exchange zeroes the handle as it is released, so attaching again or a later unload never
    // stops the same listener twice.
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    moDoc_ = doc;
    listening_ = uiSession().listen(*moDoc_, [this](dom::Event& e) { onEvent(e); });
    if (menu_) menu_->closeDown();
    menu_ = std::make_unique<CStandardMenu>();
    // The menu is started after moDoc_ is set, because NodeForMenu looks the menu's node up in
    // that document.
    menu_->init(this);
}

bool CMenuPageHandler::unload() {
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    if (menu_) menu_->closeDown();
    menu_.reset();
    moDoc_.reset();
    return true;
}

void CMenuPageHandler::onEvent(dom::Event& e) {
    if (!e.srcElement) return;
    if (e.type == "click") {
        onClick(e.srcElement);
    } else if (e.type == "change") {
        onChange(e.srcElement);
    } else if (e.type == "mouseover" || e.type == "mouseout") {
        // The underline is set only while the pointer is over a team link; an empty value clears
        // it again.
        if (e.srcElement->attributeLong("TeamLink") == 1)
            e.srcElement->style().set("text-decoration", e.type == "mouseover" ? "underline" : "");
    }
}

bool openTeamLink(const dom::NodePtr& el) {
    // The link's own attributes are tested before the page list is asked for, so a null element or
    // a plain one ends here.
    if (!el || el->attributeLong("TeamLink") != 1 || el->attributeLong("TeamID") <= 0 || !pageExists(kPageTeamView))
        return false;
    auto* pages = mainPages();
    if (!pages) return false;
    pages->SetActiveHandlerByIndex(kPageTeamView, corvane::Variant(el->attributeLong("TeamID")));
    return true;
}

void CMenuPageHandler::onClick(const dom::NodePtr& el) { openTeamLink(el); }

}  // namespace corvane::ui
