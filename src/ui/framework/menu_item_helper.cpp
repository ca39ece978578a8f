/*
 * Listens to one document through the UI session and acts on events whose element is a menu item.
 * Starting on a wrapper first ends any earlier listening; closing drops the document and the
 * wrapper. The wrapper is held as a plain pointer, so its owner has to close or destroy the helper
 * before the wrapper goes.
 */
#include "ui/framework/menu_item_helper.h"

#include <utility>

#include "platform/base/error.h"
#include "ui/framework/html_helpers.h"
#include "ui/framework/ui_session.h"

namespace corvane::ui {

namespace {

bool isMenuItem(const dom::NodePtr& element) {
    if (!element) return false;
    try {
        // A value that cannot be read as a number throws, and the element then counts as no menu
        // item.
        return getElementAttribute(element, "KVMenuItem", ui::attrLong).toLong() == 1;
    } catch (const corvane::Error&) {
        return false;
    }
}

}  // namespace

CMenuItemHelper::~CMenuItemHelper() { closeDown(); }

void CMenuItemHelper::init(IMenuItemWrapper* wrapper) {
    closeDown();
    wrapper_ = wrapper;
    moDoc_ = wrapper ? wrapper->document() : nullptr;
    // A null wrapper, or one without a document, leaves the helper idle.
    if (!moDoc_) return;
    listening_ = uiSession().listen(*moDoc_, [this](dom::Event& e) {
        if (e.type == "click") moDoc_onclick(e);
        else if (e.type == "mouseover") moDoc_onmouseover(e.srcElement);
        else if (e.type == "mouseout") moDoc_onmouseout(e.srcElement);
    });
}

void CMenuItemHelper::closeDown() {
    // The id is zeroed before the call, so closing twice stops the listening once.
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    wrapper_ = nullptr;
    moDoc_.reset();
}

void CMenuItemHelper::moDoc_onclick(dom::Event& e) {
    if (!wrapper_ || !isMenuItem(e.srcElement)) return;
    e.returnValue = false;
    wrapper_->ItemClick(e.srcElement);
}

void CMenuItemHelper::moDoc_onmouseover(const dom::NodePtr& element) {
    if (!moDoc_ || !isMenuItem(element)) return;
    element->style().set("cursor", "hand");
    if (const std::string over = element->attribute("OverColor"); !over.empty()) element->style().set("color", over);
    element->style().set("text-decoration", "underline");
}

void CMenuItemHelper::moDoc_onmouseout(const dom::NodePtr& element) {
    if (!moDoc_ || !isMenuItem(element)) return;
    // Without an OutColor the hover colour stays, while cursor and underline are put back.
    if (const std::string out = element->attribute("OutColor"); !out.empty()) element->style().set("color", out);
    element->style().set("cursor", "default");
    element->style().set("text-decoration", "");
}

}  // namespace corvane::ui
