/*
 * Asks for a stay of 15 or 60 days and reports it through CloseWindow. init() stores the player
 * and opens the window, DocumentComplete() starts listening and writes the player's name as a
 * link, and onEvent() turns a click into answer_ and closes the window, which leads to
 * closeDown().
 */
#include "ui/widgets/dl_prompt.h"

#include <utility>

#include "core/app_context.h"
#include "platform/base/text.h"
#include "records/html_escape.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "ui/framework/click_routing.h"
#include "ui/framework/html_helpers.h"
#include "ui/framework/ui_session.h"

namespace corvane::ui {

std::string CDLTimeSelectPrompt::DocName() { return core::process().programFolder + "/html/DLPrompt.html"; }

void CDLTimeSelectPrompt::init(std::int32_t lPlayerID) {
    mlPlayerID_ = lPlayerID;
    answer_ = 0;
    window_ = std::make_shared<CGenericHTMLWindow>(uiSession());
    window_->init(*this);
}

void CDLTimeSelectPrompt::DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) {
    moDoc_ = oDoc;
    listening_ = uiSession().listen(*moDoc_, [this](dom::Event& e) { onEvent(e); });
    const std::string name = records::player_getPlayerNameByID(mlPlayerID_);
    if (name.empty()) return;
    if (auto el = pageElement(moDoc_, "Player"))
        el->setInnerHTML(records::styledPlayerLinkTag(mlPlayerID_, "", 0, 0) + records::escapeHtml(name) + "</SPAN>");
}

void CDLTimeSelectPrompt::onEvent(dom::Event& e) {
    if (e.type != "click" || !e.srcElement) return;
    // Walks up from the clicked element, so a click on something nested inside the player link
    // still counts as a click on the link. The buttons below are matched on the clicked element
    // alone.
    for (auto node = e.srcElement; node; node = node->parentElement()) {
        if (node->attributeLong("PlayerLink") == 1) {
            handlePlayerLinkClick(nullptr, false, false, node->attributeLong("PlayerID"));
            return;
        }
    }
    const std::string id = corvane::lowerAscii(e.srcElement->id());
    if (id == "days15") answer_ = 15;
    else if (id == "days60") answer_ = 60;
    else if (id == "cancel") answer_ = -1;
    else return;
    if (window_) window_->closeWindow();
}

void CDLTimeSelectPrompt::closeDown() {
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    // The callback runs before the document is released, so document() still returns the page
    // inside it.
    if (CloseWindow) CloseWindow(answer_);
    moDoc_.reset();
    window_.reset();
}

}  // namespace corvane::ui
