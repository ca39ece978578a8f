#include "ui/framework/browser_voice.h"

#include <memory>
#include <string>

#include "core/speech_news.h"
#include "platform/dom/json.h"
#include "ui/framework/ui_session.h"

namespace corvane::ui {

namespace {

// Speaks in the main window; with no window shown the line is not said.
class BrowserVoice final : public core::ISpeechVoice {
public:
    void Speak(const std::string& text, int /*flags: the browser never waits*/) override {
        const auto& doc = uiSession().mainDocument();
        if (doc) uiSession().command(*doc, "{\"op\":\"lg-speak\",\"text\":" + dom::jsonString(text) + "}");
    }
};

}  // namespace

void installBrowserVoice() {
    core::setSpeechVoiceFactory([] { return std::make_shared<BrowserVoice>(); });
}

}  // namespace corvane::ui
