/*
 * Puts messages and yes/no questions to the user in a modal page window, with a plain box as
 * fallback. CWebCommon creates a view for each prompt, and the view's init returns only when the
 * window has closed. Clicks and keys arrive in onEvent, which sets the answer before closing;
 * closeDown then passes it back through CloseWindow. The plain box, built as a small document,
 * serves when the window is already up or cannot load. Where nobody is at the pages, prompts are
 * answered at once.
 */
#include "ui/framework/message_view.h"

#include <algorithm>
#include <filesystem>

#include "core/fatal.h"
#include "core/app_context.h"
#include "platform/base/text.h"
#include "ui/framework/msgbox.h"
#include "core/unattended_session.h"
#include "records/html_escape.h"
#include "records/view_targets.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/ui_session.h"

namespace corvane::ui {
namespace {

// Centres on a stage of 1024 by 768: a box of 460 by 220 lands at 282, 274.
WindowPlace centred(int w, int h) { return {(1024 - w) / 2, (768 - h) / 2, w, h, {}, true}; }


// Emptying the inline display value lets the stylesheet decide again. An id the page lacks is
// passed over.
void show(const std::shared_ptr<dom::Document>& doc, const char* id) {
    if (auto el = doc->getElementById(id)) el->style().set("display", "");
}

}  // namespace

void CCorvaneMessageView::init(const std::string& message, int style) {
    // Style and text are stored before the window starts, because DocumentComplete reads them
    // while init is still running.
    style_ = style;
    message_ = message;
    window_ = std::make_shared<CGenericHTMLWindow>(session_);
    const auto window = window_;  // closeDown drops the field
    window->init(*this);
}

std::string CCorvaneMessageView::DocName() {
    return (std::filesystem::path(core::process().programFolder) / "html" / "message.html").string();
}

std::string CCorvaneMessageView::Caption() { return core::appTitle() + " Information"; }

void CCorvaneMessageView::DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) {
    moDoc_ = oDoc;
    listening_ = session_.listen(*moDoc_, [this](dom::Event& e) { onEvent(e); });
    // The text goes in as markup, so breaks and links in a prompt work; the plain box below
    // escapes its text instead.
    if (auto el = moDoc_->getElementById("Message")) el->setInnerHTML(message_);
    if (const auto& sound = records::viewTargets().audio) sound->playSound(records::kSoundMessage, 0);
    // Closing the window without a choice leaves this value as the answer.
    answer_ = kAnswerDismissed;
    if (style_ == kStyleInformation) {
        show(moDoc_, "OKSelect");
        show(moDoc_, "IconInfo");
    } else if (style_ == kStyleQuestion) {
        show(moDoc_, "YesSelect");
        show(moDoc_, "NoSelect");
        show(moDoc_, "IconYesNo");
    }
}

void CCorvaneMessageView::closeDown() {
    if (CloseWindow) CloseWindow(answer_);
    // The exchange sets the number to zero, so a second call does not remove the listener again.
    if (listening_) session_.stopListening(std::exchange(listening_, 0));
    moDoc_.reset();
    window_.reset();
}

void CCorvaneMessageView::onEvent(dom::Event& e) {
    // closeDown empties window_, so an event arriving later is dropped.
    if (!window_) return;
    if (e.type == "keydown") {
        // Enter answers information messages only; a question needs Y or N, and other keys leave
        // the window up.
        if ((e.keyCode == kKeyEnter && style_ == kStyleInformation)) {
            answer_ = kAnswerOK;
        } else if (e.keyCode == kKeyY && style_ == kStyleQuestion) {
            answer_ = kAnswerYes;
        } else if (e.keyCode == kKeyN && style_ == kStyleQuestion) {
            answer_ = kAnswerNo;
        } else {
            return;
        }
        window_->closeWindow();
        return;
    }
    if (e.type != "click" || !e.srcElement) return;
    const auto& el = e.srcElement;
    // A link inside the prompt's own text can end a question with a third answer, neither Yes nor
    // No.
    if (el->attributeBool("NoTradeLink")) {
        answer_ = kAnswerNoTrade;
        window_->closeWindow();
        return;
    }
    // Closes without touching answer_, which is still the dismissed value.
    if (el->attributeBool("QZDismiss")) {
        window_->closeWindow();
        return;
    }
    // The table below is in lower case, so the page's "OKSelect" matches "okselect".
    const std::string id = corvane::lowerAscii(el->id());
    static const std::pair<const char*, int> kButtons[] = {
        {"cancelselect", kAnswerCancel}, {"okselect", kAnswerOK}, {"yesselect", kAnswerYes}, {"noselect", kAnswerNo}};
    for (const auto& [name, code] : kButtons) {
        if (id == name) {
            answer_ = code;
            window_->closeWindow();
            return;
        }
    }
}

std::optional<int> CWebCommon::showInWindow(const std::string& prompt, int style) {
    // While moMsg_ is set, inform and confirm send further prompts to the plain box. Both ways out
    // must clear it, or later prompts would never get the window again.
    moMsg_ = std::make_shared<CCorvaneMessageView>(session_);
    const auto view = moMsg_;
    // Unanswered (the program quits meanwhile) counts as dismissed.
    answer_ = kAnswerDismissed;
    view->CloseWindow = [this](int answer) { answer_ = answer; };
    try {
        view->init(prompt, style);
    } catch (const std::exception&) {
        // No message page: the plain box shows it.
        moMsg_.reset();
        return std::nullopt;
    }
    moMsg_.reset();
    return answer_;
}

int CWebCommon::inform(const std::string& prompt, bool force) {
    // Comes first, so unforced messages in auto-play leave neither a window nor a log entry.
    if (core::simulation().unattendedAutoPlay && !force) return 0;
    if (core::nobodyAtThePages()) {
        answerUnattended(prompt, vbInformation, {});
        return 0;
    }
    // A message waits for the user: the busy box must not cover it.
    const bool busy = core::uiState().uiBusy;
    ui::hideBusyMessage(true);
    // Hiding the busy box must not change whether the run counts as busy, so the flag is put back.
    core::uiState().uiBusy = busy;
    // Tests whether an answer exists, not its value: a dismissed window gives 0 and still counts
    // as shown.
    if (!moMsg_ && showInWindow(prompt, kStyleInformation)) return -1;
    ui::msgBox(prompt, vbInformation);
    return 0;
}

int CWebCommon::confirm(const std::string& prompt, int defaultAnswer) {
    if (core::nobodyAtThePages()) {
        answerUnattended(prompt + (defaultAnswer == kAnswerYes ? " (answered Yes)" : " (answered No)"),
                                vbQuestion, {});
        return defaultAnswer;
    }
    if (!moMsg_) {
        // The window's answer is returned as it is, so callers can also get 0 (dismissed) or 16
        // (no trade).
        if (auto answer = showInWindow(prompt, kStyleQuestion)) return *answer;
    }
    // The box has its own codes: vbYes, 6, becomes kAnswerYes, 4, and any other answer becomes
    // kAnswerNo, 8.
    answer_ = ui::msgBox(prompt, vbYesNo | vbQuestion) == vbYes ? kAnswerYes : kAnswerNo;
    return answer_;
}

void installBrowserMessageBox(CUiSession& session) {
    // The handler keeps a reference to the session, which must outlive it.
    setMsgBoxHandler([&session](const std::string& text, int style, const std::string& title) {
        if (core::nobodyAtThePages()) return answerUnattended(text, style, title);
        // The low three bits hold the buttons: vbYesNo with vbQuestion is 36, and 36 & 7 is 4.
        const bool yesNo = (style & 0x7) == vbYesNo;
        std::string html =
            "<!DOCTYPE html><html><head><link rel=\"stylesheet\" href=\"corvane.css\"></head>"
            "<body class=\"message-page\"><div class=\"message-frame\"><div class=\"message message-text "
            "msgbox-text\">" +
            records::escapeHtml(text) + "</div></div><div class=\"message-buttons\">";
        html += yesNo ? "<span id=\"yes\" class=\"button\">Yes</span><span id=\"no\" class=\"button\">No</span>"
                      : "<span id=\"ok\" class=\"button\">OK</span>";
        html += "</div></body></html>";
        auto doc = dom::Document::parse(html, session.newDocumentId("msgbox"));
        // Zero means unanswered, as the box's answer codes are 1, 6 and 7. The listener writes
        // here by reference while runModal keeps this call alive.
        int answer = 0;
        session.listen(*doc, [&](dom::Event& e) {
            if (e.type != "click" || !e.srcElement) return;
            const std::string id = e.srcElement->id();
            if (id == "ok") answer = vbOK;
            if (id == "yes") answer = vbYes;
            if (id == "no") answer = vbNo;
        });
        WindowPlace place = centred(460, 220);
        place.title = title;
        session.openWindow(doc, place);
        session.runModal([&] { return answer != 0; });
        session.closeWindow(*doc);
        // Quitting meanwhile: the box counts as closed with its last button.
        return answer != 0 ? answer : (yesNo ? vbNo : vbOK);
    });
    // The message the program ends with, in the same box.
    core::setLastMessageShower([](const std::string& text, const std::string& title) {
        ui::msgBox(text, vbExclamation, title);
    });
}

}  // namespace corvane::ui
