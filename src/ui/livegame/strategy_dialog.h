// The in-game "Strategy" dialog: the user's orders for the next plate
// appearance (steals, hit and run, sacrifice bunt at bat; walks, pitching
// around, the infield and outfield depth and a pitch out in the field),
// written into the game's orders as each control is clicked.
#pragma once

#include <string>

#include "sim/types/game_types.h"
#include "ui/livegame/live_dialog.h"

namespace corvane::sim {
class IGameSimulator;
}

namespace corvane::ui {

class frmStrategy : public livegame::CLiveDialog {
public:
    // The situation is taken once, here.
    void init(const corvane::sim::IGameSimulator& game);
    bool offense() const { return bOffense; }

protected:
    std::string pageFile() const override { return "strategy.html"; }
    int width() const override { return 470; }
    int height() const override { return 700; }
    void load() override;
    void onEvent(dom::Event& e) override;

private:
    void setSideOptions();
    void setStealOptions();
    void clickRule(const std::string& id);

    corvane::sim::tyGameState situation_;
    bool bOffense = false;
};

}  // namespace corvane::ui
