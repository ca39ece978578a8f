// A small window that asks for one choice from a list: the region of a
// team, the least franchise points of the random teams.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ui/newassoc/dialog_base.h"

namespace corvane::ui {

class CChoiceWindow : public CNewAssnDialog {
public:
    CChoiceWindow(std::string caption, std::string prompt, std::vector<std::pair<std::string, std::int32_t>> choices)
        : caption_(std::move(caption)), prompt_(std::move(prompt)), choices_(std::move(choices)) {}

    // The value chosen with OK; 0 when cancelled.
    std::int32_t chosen() const { return chosen_; }
    const std::string& chosenText() const { return chosenText_; }

    // IGenericHostCallBack
    std::string DocName() override;
    std::int32_t InitialHeight() override { return 2700; }
    std::int32_t InitialWidth() override { return 7200; }
    bool showX() override { return true; }
    bool AllowESC() override { return true; }

protected:
    void load() override;
    void onEvent(dom::Event& e) override;

private:
    std::string caption_;
    std::string prompt_;
    std::vector<std::pair<std::string, std::int32_t>> choices_;
    std::int32_t chosen_ = 0;
    std::string chosenText_;
};

}  // namespace corvane::ui
