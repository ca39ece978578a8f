/*
 * Carries a dialog from opening to closing around one document. show opens the window, which hands
 * its page to DocumentComplete; that starts the listener and lets the subclass fill the page, and
 * closeDown undoes both. prepare takes the same path from the file, without a window.
 */
#include "ui/framework/html_dialog.h"

#include <utility>

#include "platform/base/text.h"
#include "records/html_escape.h"
#include "ui/framework/ui_session.h"

namespace corvane::ui {

CHtmlDialog::~CHtmlDialog() {
    // The exchange zeroes the token, so closeDown followed by the destructor stops the listener
    // once.
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
}

void CHtmlDialog::show() {
    window_ = std::make_shared<CGenericHTMLWindow>(uiSession());
    window_->init(*this);
    // Relies on init returning after the window has closed, which holds while the view stays
    // modal.
    window_.reset();
}

void CHtmlDialog::prepare() { DocumentComplete(dom::Document::loadFile(DocName(), uiSession().newDocumentId("dialog"))); }

void CHtmlDialog::DocumentComplete(const std::shared_ptr<dom::Document>& doc) {
    doc_ = doc;
    listening_ = uiSession().listen(*doc_, [this](dom::Event& e) {
        // An event that still arrives after closeDown finds no document and is dropped.
        if (doc_) onEvent(e);
    });
    load();
}

void CHtmlDialog::closeDown() {
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    doc_.reset();
}

void CHtmlDialog::close() {
    if (window_) window_->closeWindow();
}

void CHtmlDialog::setText(const char* id, const std::string& text) const {
    if (auto e = el(id)) e->setInnerText(text);
}

void CHtmlDialog::enable(const char* id, bool enabled) const {
    if (auto e = el(id)) e->setDisabled(!enabled);
}

void CHtmlDialog::showElement(const char* id, bool shown) const {
    // An empty value removes the inline display, so the element returns to what the style sheet
    // gives it.
    if (auto e = el(id)) e->style().set("display", shown ? "" : "none");
}

bool CHtmlDialog::isChecked(const char* id) const {
    auto e = el(id);
    return e && e->checked();
}

std::int32_t CHtmlDialog::selectedValue(const char* id) const {
    auto list = el(id);
    if (!list) return 0;
    // With nothing chosen the index is -1, which the cast would turn into a huge number; it is
    // raised to 0 here and answered with 0 below.
    auto option = list->options().item(static_cast<std::size_t>(std::max(list->selectedIndex(), 0)));
    if (!option || list->selectedIndex() < 0) return 0;
    return option->attributeLong("value");
}

bool CHtmlDialog::selectValue(const char* id, std::int32_t value) const {
    auto list = el(id);
    if (!list) return false;
    const auto options = list->options();
    for (std::size_t i = 0; i < options.length(); ++i) {
        if (options.item(i)->attributeLong("value") == value) {
            // Where several options share the value, the first one is chosen.
            list->setSelectedIndex(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

void CHtmlDialog::addOption(const char* id, const std::string& text, std::int32_t value) const {
    if (auto list = el(id)) {
        list->insertAdjacentHTML("beforeend", "<option value=\"" + std::to_string(value) + "\">" +
                                                  records::escapeHtml(text) + "</option>");
    }
}

}  // namespace corvane::ui
