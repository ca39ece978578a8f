// The options of the running unattended auto-play session besides its
// duration (which the program-wide values hold): switched on by the
// session's options dialog, off again when the session ends.
#pragma once

#include <cstdint>
#include <string>

namespace corvane::core {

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

// An unattended run of the command line ("/AUTO_<n>", "/AUTORESUME"):
// nobody is at the pages to answer a message. (One started from the program
// has its user at hand.)
bool nobodyAtThePages();

// One line of an unattended run's progress, on the console and in the debug
// log: the seconds since the program started, the season, its state and
// date, then the event. Nothing outside unattended play.
void reportUnattendedProgress(const std::string& event);

// Reports a change of the season state (a repeat of the last one is none)
// and every seventh day's end.
void noteUnattendedState(std::int32_t state);
void noteUnattendedDayEnd();

// The "Total Time:" debug line of an auto-play run that has reached its
// target, with the milliseconds it took; on the console as well when asked.
void writeTotalTime(std::uint64_t milliseconds, bool onConsole);
// Milliseconds since the program started: the clock of the progress lines,
// and of a run of seasons, which the program starts and ends.
std::uint64_t millisecondsSinceProgramStart();

// The run asked for a number of seasons and the last of them is over (its
// play-offs played; the rollover is left to the next run, so that the
// season's games and figures can still be seen).
bool unattendedSeasonsDone();

}  // namespace corvane::core
