// The user's standing orders for the next plate appearance. They last for
// one plate appearance: the engine clears them after it.
#pragma once

#include <cstdint>

#include "core/association_state.h"

namespace corvane::sim {

struct tyManagerOrders {
    bool Steal2nd = false;
    bool Steal3rd = false;
    bool StealHome = false;
    bool SacBunt = false;
    bool BuntForHit = false;
    bool BuntNotDown = false;
    bool IntentionalWalk = false;
    bool PitchAround = false;
    bool HitAndRun = false;
    std::int32_t HitAndRunKind = 0;  // 1 second base was empty, 2 occupied
    std::int32_t InfieldDepth = 1;   // infield_Depths
    std::int32_t OutfieldDepth = 1;  // outfield_Depths
    bool PitchOut = false;
    bool PitchOutOnPitch = false;

    // What the engine does after every plate appearance.
    void clearAfterPlateAppearance();
    // What the live page does after each step: every order blank, depths normal.
    void blank();
    // A depth of 0 reads as normal.
    std::int32_t infieldDepth() const { return InfieldDepth == 0 ? 1 : InfieldDepth; }
    std::int32_t outfieldDepth() const { return OutfieldDepth == 0 ? 1 : OutfieldDepth; }
};

// The one record of the game being played (user-interface thread only); the
// open association's, so that the next one starts blank. Inline: the engine
// and the managers read it over a hundred times a game.
inline tyManagerOrders& gameOrders() { return core::perAssociation<tyManagerOrders>(); }

}  // namespace corvane::sim
