/*
 * Gives the history pop-ups a shared life cycle: openWindow makes the window, attach starts
 * listening to its document, and closeDown or the destructor ends that.
 */
#include "ui/history/popup_view.h"

#include <utility>

#include "ui/framework/ui_session.h"

namespace corvane::ui {

CHistoryPopup::~CHistoryPopup() {
    // The handle is zeroed as it is passed on, so destruction after closeDown does not stop the
    // listener twice.
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
}

void CHistoryPopup::openWindow() {
    window_ = std::make_shared<CGenericHTMLWindow>(uiSession());
    window_->init(*this);
}

void CHistoryPopup::attach(const std::shared_ptr<dom::Document>& doc) {
    moDoc_ = doc;
    listening_ = uiSession().listen(*moDoc_, [this](dom::Event& e) { onEvent(e); });
}

void CHistoryPopup::closeDown() {
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    moDoc_.reset();
    window_.reset();
}

}  // namespace corvane::ui
