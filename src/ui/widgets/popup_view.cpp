/*
 * Manages the window, document and event listener of a history pop-up, and offers two helpers for
 * the content shown in it. openWindow creates the window, attach starts listening once a document
 * is there, and closeDown releases everything.
 */
#include "ui/widgets/popup_view.h"

#include <utility>

#include "ui/framework/click_routing.h"
#include "ui/framework/ui_session.h"

namespace corvane::ui {

CHistoryPopup::~CHistoryPopup() {
    // Covers a pop-up destroyed without closeDown: the listener holds a pointer to this object and
    // must not outlive it.
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
}

void CHistoryPopup::openWindow() {
    // window_ is set before init because init runs until the window closes, and closeWindow needs
    // the pointer in the meantime.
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

namespace {

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement is never searched again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

std::string neutraliseIssueIds(std::string html) {
    // The match is case-sensitive and the new ids are written with "ID=", so renamed ones are not
    // matched a second time.
    replaceAll(html, "id=BlueDiv", "ID=BlueDivKVSN");
    replaceAll(html, "id=CorvaneBusy", "ID=xx");
    // The minor id first: it begins with the other.
    replaceAll(html, "id=KVBusyMsgMinor", "ID=xx");
    replaceAll(html, "id=KVBusyMsg", "ID=xx");
    return html;
}

std::int32_t openClickedPlayer(const dom::NodePtr& el) {
    // The click may land on an element inside the link, so the parents are tried too; the nearest
    // one with a valid player id wins.
    for (auto node = el; node; node = node->parentElement()) {
        if (node->attributeLong("PlayerLink") == 1 && node->attributeLong("PlayerID") > 0)
            return handlePlayerLinkClick(nullptr, false, false, node->attributeLong("PlayerID"));
    }
    return kLinkNotHandled;
}

}  // namespace corvane::ui
