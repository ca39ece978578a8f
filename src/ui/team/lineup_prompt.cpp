/*
 * Shows the lineup prompt in its own window and passes one answer to the opener. A click on a
 * choice stores answer_ and asks the window to close; closeDown then releases the window and calls
 * CloseWindow. Closing without a choice reports the initial answer, none.
 */
#include "ui/team/lineup_prompt.h"

#include <utility>

#include "core/app_context.h"
#include "platform/base/text.h"
#include "ui/framework/click_routing.h"
#include "ui/framework/html_helpers.h"
#include "ui/framework/ui_session.h"

namespace corvane::ui {
namespace {

constexpr std::int32_t kPromptWidth = 641;
// In pixels; the window takes twips, hence the conversions below.
constexpr std::int32_t kPromptHeight = 170;

}  // namespace

CAutoLineupPrompt::~CAutoLineupPrompt() {
    if (listening_) uiSession().stopListening(listening_);
}

void CAutoLineupPrompt::init() {
    window_ = std::make_shared<CGenericHTMLWindow>(uiSession());
    // closeDown resets window_, possibly while init is still running, so this second reference
    // keeps the window alive until init returns.
    auto keep = window_;
    keep->init(*this);
}

std::string CAutoLineupPrompt::DocName() { return core::process().programFolder + "/html/LineupPrompt.html"; }

std::int32_t CAutoLineupPrompt::InitialHeight() { return pixelsToTwipsY(kPromptHeight); }
std::int32_t CAutoLineupPrompt::InitialWidth() { return pixelsToTwipsX(kPromptWidth); }

void CAutoLineupPrompt::DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) {
    moDoc_ = oDoc;
    listening_ = uiSession().listen(*moDoc_, [this](dom::Event& e) { onEvent(e); });
}

void CAutoLineupPrompt::onEvent(dom::Event& e) {
    if (e.type != "click" || !e.srcElement) return;
    // A player link opens the card and leaves the prompt waiting.
    if (e.srcElement->attributeLong("PlayerLink") == 1) {
        handlePlayerLinkClick(nullptr, false, false, e.srcElement->attributeLong("PlayerID"));
        return;
    }
    // Only the clicked element's own id counts.
    const std::string id = corvane::lowerAscii(e.srcElement->id());
    // The answer must be stored before closeWindow, because closeDown reads it.
    if (id == "vsl") answer_ = 1;
    else if (id == "vsr") answer_ = 2;
    else if (id == "both") answer_ = kLineupAnswerBoth;
    else if (id == "cancel") answer_ = kLineupAnswerNone;
    else return;
    if (window_) window_->closeWindow();
}

// The answer goes out once, after the window has left the screen, so that a
// slow build shows no prompt.
void CAutoLineupPrompt::closeDown() {
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    moDoc_.reset();
    window_.reset();
    // A repeated call still releases but never reports twice.
    if (closed_) return;
    closed_ = true;
    if (CloseWindow) CloseWindow(answer_);
}

}  // namespace corvane::ui
