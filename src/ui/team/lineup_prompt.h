// The automatic-lineup prompt: which batting lineup the computer should
// build (against left-handers, against right-handers, both, or none). A
// modal pop-up without a close box; its answer goes to the opener once, as
// the window closes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/framework/generic_window.h"

namespace corvane::ui {

// Answers.
inline constexpr std::int32_t kLineupAnswerNone = 0;
inline constexpr std::int32_t kLineupAnswerBoth = 3;

class CAutoLineupPrompt : public IGenericHostCallBack {
public:
    ~CAutoLineupPrompt() override;
    // Shows the prompt; returns once it has closed and CloseWindow ran.
    void init();

    std::function<void(std::int32_t lAnswer)> CloseWindow;

    void closeDown() override;
    std::string DocName() override;
    void DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) override;
    std::string Caption() override { return "Select Lineup to Auto Generate"; }
    std::int32_t InitialHeight() override;
    std::int32_t InitialWidth() override;
    bool ShowTitleBar() override { return true; }

    std::int32_t answer() const { return answer_; }

private:
    void onEvent(dom::Event& e);

    std::int32_t answer_ = kLineupAnswerNone;
    std::shared_ptr<CGenericHTMLWindow> window_;
    std::shared_ptr<dom::Document> moDoc_;
    int listening_ = 0;
    bool closed_ = false;
};

}  // namespace corvane::ui
