// "Player usage hints": the user's standing instructions for one player
// (playing time, platoon, strategies, pitcher usage, trades), each kept as
// one of the player's AIHints rows and written only on OK.
#pragma once

#include <cstdint>
#include <string>

#include "sim/teamstate/ai_hints.h"
#include "ui/livegame/live_dialog.h"

namespace corvane::ui {

class frmSpecialPlayer : public livegame::CLiveDialog {
public:
    void init(std::int32_t playerID);
    // Whether OK wrote the hints.
    bool saved() const { return saved_; }

protected:
    std::string pageFile() const override { return "usage_hints.html"; }
    int width() const override { return 900; }
    int height() const override { return 640; }
    void load() override;
    void onEvent(dom::Event& e) override;

private:
    void fillLists();
    void showHints();
    void setEnabledStates();
    void benchPitcherClicked();
    void saveHints();
    void selectComboItemByData(const char* list, std::int32_t value);
    std::int32_t comboValue(const char* list) const;
    bool enabledControl(const char* id) const;

    std::int32_t playerID_ = 0;
    corvane::sim::CPlayerAIHints hints_;
    bool saved_ = false;
};

// Opens the dialog for the player, modally.
void showUsageHints(std::int32_t playerID);

}  // namespace corvane::ui
