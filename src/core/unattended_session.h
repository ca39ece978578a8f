// The options of the running unattended auto-play session besides its
// duration (which the program-wide values hold): switched on by the
// session's options dialog, off again when the session ends.
#pragma once

namespace modGlobals {

struct UnattendedSession {
    // Computer teams make no roster moves or trades unless an injury forces one.
    bool disableRosterMoves = false;
    // The home page does not offer to expand the association.
    bool disableExpansion = false;
    // One-shot: after a run stopped for the user's attention the main
    // window stays on its page.
    bool stayOnPageAfterAutoPlay = false;
};

UnattendedSession& unattendedSession();

}  // namespace modGlobals
