// What the code under a test had shown the user: the message the program
// ended with and the notices it left, shown or not (those not shown are
// taken as they are read), in order.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/fatal.h"
#include "core/notices.h"

namespace corvane::core::testing {

struct ShownMessage {
    std::string text;
    std::string title;
    // Left as a notice (forced: shown during unattended play too).
    bool notice = false;
    bool forced = false;
    // The message the program ended with.
    bool last = false;
};

class ShownRecorder {
public:
    ShownRecorder() {
        previousLast_ = setLastMessageShower([this](const std::string& text, const std::string& title) {
            shown_.push_back({text, title, false, false, true});
        });
        previousNotices_ =
            setNoticeShower([this](const Notice& n) { shown_.push_back({plainWords(n), {}, true, n.force}); });
    }
    ~ShownRecorder() {
        setNoticeShower(std::move(previousNotices_));
        setLastMessageShower(std::move(previousLast_));
    }
    ShownRecorder(const ShownRecorder&) = delete;
    ShownRecorder& operator=(const ShownRecorder&) = delete;

    const std::vector<ShownMessage>& operator()() {
        for (auto& n : takeNotices()) shown_.push_back({std::move(n.text), {}, true, n.force});
        return shown_;
    }
    void clear() {
        (*this)();
        shown_.clear();
    }

private:
    std::vector<ShownMessage> shown_;
    LastMessageShower previousLast_;
    NoticeShower previousNotices_;
};

}  // namespace corvane::core::testing
