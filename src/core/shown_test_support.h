// What the code under a test had shown the user: its message boxes, the
// message the program ended with and the notices it left (taken as they are
// read), in order.
#pragma once

#include <string>
#include <vector>

#include "core/fatal.h"
#include "core/msgbox.h"
#include "core/notices.h"

namespace corvane::core::testing {

struct ShownMessage {
    std::string text;
    int style = 0;
    std::string title;
    // Left as a notice (forced: shown during unattended play too).
    bool notice = false;
    bool forced = false;
};

class ShownRecorder {
public:
    ShownRecorder() {
        previousLast_ = setLastMessageShower([this](const std::string& text, const std::string& title) {
            shown_.push_back({text, modUI::vbExclamation, title});
        });
    }
    ~ShownRecorder() { setLastMessageShower(std::move(previousLast_)); }
    ShownRecorder(const ShownRecorder&) = delete;
    ShownRecorder& operator=(const ShownRecorder&) = delete;

    const std::vector<ShownMessage>& operator()() {
        for (auto& n : takeNotices()) shown_.push_back({std::move(n.text), 0, {}, true, n.force});
        return shown_;
    }
    void clear() {
        (*this)();
        shown_.clear();
    }

private:
    std::vector<ShownMessage> shown_;
    modUI::ScopedMsgBoxHandler box_{[this](const std::string& text, int style, const std::string& title) {
        (*this)();
        shown_.push_back({text, style, title});
        return modUI::vbOK;
    }};
    LastMessageShower previousLast_;
};

}  // namespace corvane::core::testing
