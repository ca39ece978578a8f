// The disabled-list length prompt: how long a player of the user's team
// goes on the disabled list.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/framework/generic_window.h"

namespace corvane::ui {

// How long a player of the user's team goes on the disabled list: 15, 60,
// or -1 (cancelled). Modal; closes only on a choice.
class CDLTimeSelectPrompt : public IGenericHostCallBack {
public:
    // Returns once the window has closed and CloseWindow has run.
    void init(std::int32_t lPlayerID);
    std::function<void(std::int32_t lAnswer)> CloseWindow;
    std::int32_t answer() const { return answer_; }
    const std::shared_ptr<dom::Document>& document() const { return moDoc_; }

    std::string Caption() override { return "Select Disabled List Duration"; }
    std::string DocName() override;
    std::int32_t InitialWidth() override { return 471 * kTwipsPerPixel; }
    std::int32_t InitialHeight() override { return 170 * kTwipsPerPixel; }
    bool Modal() override { return true; }
    bool ShowTitleBar() override { return true; }
    bool FadeFX() override { return true; }
    bool OKToUnload() override { return answer_ != 0; }
    void DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) override;
    void closeDown() override;

private:
    void onEvent(dom::Event& e);

    std::int32_t mlPlayerID_ = 0;
    std::int32_t answer_ = 0;
    std::shared_ptr<CGenericHTMLWindow> window_;
    std::shared_ptr<dom::Document> moDoc_;
    int listening_ = 0;
};

}  // namespace corvane::ui
