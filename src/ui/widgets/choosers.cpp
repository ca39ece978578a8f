/*
 * Runs pop-up pages that turn one click into a number. open() builds the window,
 * DocumentComplete() attaches the click listener and lets fill() prepare the page, and a derived
 * onClick() sets answer_ before it calls closeWindow(). closeDown() then passes answer_ to the
 * CloseWindow callback, so an answer set after closing would come too late.
 */
#include "ui/widgets/choosers.h"

#include <utility>

#include "core/app_context.h"
#include "core/locale_number.h"
#include "core/paths.h"
#include "platform/base/rounding.h"
#include "platform/base/text.h"
#include "ui/framework/click_routing.h"
#include "records/formatting.h"
#include "ui/framework/html_helpers.h"
#include "ui/framework/ui_session.h"

namespace corvane::ui {

void CChooserView::open() {
    answer_ = 0;
    window_ = std::make_shared<CGenericHTMLWindow>(uiSession());
    window_->init(*this);
}

void CChooserView::DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) {
    moDoc_ = oDoc;
    answer_ = 0;
    listening_ = uiSession().listen(*moDoc_, [this](dom::Event& e) {
        if (e.type == "click" && moDoc_ && e.srcElement) onClick(e.srcElement);
    });
    fill();
}

void CChooserView::closeDown() {
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    // The local pointer keeps the window object alive until this function ends, while window_ is
    // already empty, so a closeWindow() call from inside the callback does nothing.
    const auto keep = std::move(window_);
    if (CloseWindow) CloseWindow(answer_);
    moDoc_.reset();
}

void CChooserView::closeWindow() {
    if (window_) window_->closeWindow();
}

// --- Select Rotation Size ---

std::string CRotSize::DocName() { return core::programPath("\\html\\rotsize.html"); }
std::int32_t CRotSize::InitialHeight() { return pixelsToTwipsY(170); }
std::int32_t CRotSize::InitialWidth() { return pixelsToTwipsX(471); }

void CRotSize::onClick(const dom::NodePtr& el) {
    // A player's name opens his window and leaves the choice open.
    if (el->attributeLong("PlayerLink") == 1 && el->attributeLong("PlayerID") > 0) {
        handlePlayerLinkClick(nullptr, false, false, el->attributeLong("PlayerID"));
        return;
    }
    const std::string id = corvane::lowerAscii(el->id());
    if (id == "five") answer_ = 5;
    else if (id == "four") answer_ = 4;
    else if (id == "cancel") answer_ = 0;
    else return;
    closeWindow();
}

// --- Select Minimum Finances ---

std::string CMinFranchisePointsView::DocName() { return core::programPath("\\html\\minPoints.html"); }

void CMinFranchisePointsView::fill() {
    // The template's base points in money: the multiplier, rounded half to even.
    const double multiplier = core::settings().pointsMultiplier;
    for (const auto& choice : moDoc_->getElementsById("MinFPs")) {
        const double base = core::leadingNumber(choice->attribute("MINFP"));
        // With a multiplier of 2.5, a base of 350000 gives 875000, and 350001 gives 875002.5,
        // which rounds to the even 875002. The result overwrites the attribute, because onClick()
        // later reads the answer from there; running fill() twice on one document would multiply
        // twice.
        const auto money = static_cast<std::int32_t>(corvane::roundHalfEven(base * multiplier));
        choice->setAttribute("MINFP", std::to_string(money));
        choice->setInnerText("At Least " + records::formatMoney(corvane::Variant(money)));
    }
}

void CMinFranchisePointsView::onClick(const dom::NodePtr& el) {
    if (corvane::lowerAscii(el->id()) == "cancelselect") {
        answer_ = 0;
        closeWindow();
        return;
    }
    const auto amount = static_cast<std::int32_t>(core::leadingNumber(el->attribute("MINFP")));
    // A click on an element without a usable amount reads as 0, so it leaves the window open; 0 is
    // reported only by cancelling.
    if (amount == 0) return;
    answer_ = amount;
    closeWindow();
}

}  // namespace corvane::ui
