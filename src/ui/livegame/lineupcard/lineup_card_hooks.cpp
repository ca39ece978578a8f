// The lineup card and the pre-game lineups, for the live page and for the
// match engine, which opens the card itself when the user's club must
// change its pitcher or replace a hurt player: the card's modal loop then
// runs inside the engine's call, and the engine goes on with the changes.
#include "core/app_context.h"
#include "core/world_info.h"
#include "sim/engine/engine.h"
#include "ui/framework/view_openers.h"
#include "ui/livegame/lineupcard/lineup_card.h"
#include "ui/livegame/lineupcard/pregame_lineups.h"

namespace corvane::ui {

void installLineupCardHooks() {
    registerWindow(windows::kLineupCard, [](corvane::sim::CGameSimulator& game) {
        CLineupCardView card;
        card.init(game, false, 0);
    });
    registerWindow(windows::kPreGameLineups, [](corvane::sim::CGameSimulator& game, bool manage) {
        CPreGameLineupsHTML view;
        view.init(game, manage);
    });
    corvane::sim::engineServices().openLineupCard = [](corvane::sim::CGameSimulator& game, bool forcePitchingChange,
                                                       std::int32_t playerID) {
        CLineupCardView card;
        card.init(game, forcePitchingChange, playerID);
    };
}

}  // namespace corvane::ui
