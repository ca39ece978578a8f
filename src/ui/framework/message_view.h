// The message service in the browser: information messages and yes/no
// questions in the modal message window (html/message.html), one at a
// time; a message asked for while that window is up goes to the plain
// message box. Both are modal loops on the application thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <string>

#include "ui/framework/message_service.h"
#include "platform/dom/document.h"
#include "ui/framework/generic_window.h"

namespace corvane::ui {

class CUiSession;

// Answers of a message.
inline constexpr int kAnswerDismissed = 0;
inline constexpr int kAnswerOK = 1;
inline constexpr int kAnswerCancel = 2;
inline constexpr int kAnswerYes = 4;
inline constexpr int kAnswerNo = 8;
inline constexpr int kAnswerNoTrade = 16;

// Message styles.
inline constexpr int kStyleInformation = 1;
inline constexpr int kStyleQuestion = 3;

// Keys the message window answers to.
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyN = 78;
inline constexpr int kKeyY = 89;

// The message window's place on the stage: 688 by 330, centred.
inline constexpr int kMessageWidth = 688;
inline constexpr int kMessageHeight = 330;

class CCorvaneMessageView : public IGenericHostCallBack {
public:
    explicit CCorvaneMessageView(CUiSession& session) : session_(session) {}

    // Shows the message as the style says and returns once it has been
    // answered; a page that does not load raises.
    void init(const std::string& message, int style);
    int answer() const { return answer_; }
    // The message window's document while it is up (tests).
    const std::shared_ptr<dom::Document>& document() const { return moDoc_; }
    // Raised with the answer when the window has closed.
    std::function<void(int answer)> CloseWindow;

    // IGenericHostCallBack
    void closeDown() override;
    std::string DocName() override;
    void DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) override;
    std::string Caption() override;
    std::int32_t InitialHeight() override { return kMessageHeight * kTwipsPerPixel; }
    std::int32_t InitialWidth() override { return kMessageWidth * kTwipsPerPixel; }
    std::int32_t Opacity() override { return 200; }
    // A run that shows a message waits for its answer, busy.
    bool AnswerableWhileBusy() override { return true; }

private:
    void onEvent(dom::Event& event);

    CUiSession& session_;
    int style_ = kStyleInformation;
    std::string message_;
    int answer_ = kAnswerDismissed;
    std::shared_ptr<CGenericHTMLWindow> window_;
    std::shared_ptr<dom::Document> moDoc_;
    int listening_ = 0;
};

class CWebCommon : public ui::CCommon {
public:
    explicit CWebCommon(CUiSession& session) : session_(session) {}

    // -1 when the message window showed it, 0 when the plain box did or
    // nothing did (unattended play, not forced). An unattended run of the
    // command line waits for nobody: a forced message goes to stderr and
    // the debug log.
    int inform(const std::string& prompt, bool force = false) override;
    // kAnswerYes, kAnswerNo, kAnswerNoTrade or kAnswerDismissed; in the
    // plain box Yes or No. An unattended run of the command line takes the
    // default, saying so on stderr and in the debug log.
    int confirm(const std::string& prompt, int defaultAnswer = core::kConfirmNo) override;

    // The message window on screen, if any.
    const CCorvaneMessageView* messageView() const { return moMsg_.get(); }

private:
    // The answer, or nothing when the window could not be shown.
    std::optional<int> showInWindow(const std::string& prompt, int style);

    CUiSession& session_;
    std::shared_ptr<CCorvaneMessageView> moMsg_;
    int answer_ = kAnswerDismissed;
};

// The plain message box of the browser: the text as written (markup shows
// as text), OK or Yes and No. Installed for the life of the program.
void installBrowserMessageBox(CUiSession& session);

}  // namespace corvane::ui
