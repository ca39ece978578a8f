// "Defensive Details": one player's range, hands and arm at each position
// that applies to him (the pitcher's alone for a pitcher, else catcher to
// right field) as the user's scout rates them, range and hands reduced by
// his handicap there, with his games there and a colour for his fielding.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "ui/framework/generic_window.h"

namespace corvane::ui {

class CDefDetailHTMLHandler : public IGenericHostCallBack {
public:
    ~CDefDetailHTMLHandler() override;
    // Returns once the window has closed.
    void showDefenseDetail(std::int32_t playerID);

    std::string Caption() override { return "Defensive Details"; }
    std::string DocName() override;
    std::int32_t InitialHeight() override { return 464 * kTwipsPerPixel; }
    std::int32_t InitialWidth() override { return 802 * kTwipsPerPixel; }
    bool ShowTitleBar() override { return true; }
    bool showX() override { return true; }
    bool AllowESC() override { return true; }
    void DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) override;
    void closeDown() override;

private:
    void onEvent(dom::Event& e);

    std::int32_t playerID_ = 0;
    std::array<std::int32_t, 11> appearances_{};
    std::shared_ptr<CGenericHTMLWindow> window_;
    std::shared_ptr<dom::Document> moDoc_;
    int listening_ = 0;
};

}  // namespace corvane::ui
