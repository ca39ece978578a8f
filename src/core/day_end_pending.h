// A day's end that has not been written yet, kept in the association so that
// a program stopped between a day's last game and its end (killed, or its
// disk full) makes it up before anything else is played. The day's last game
// writes it in its own transaction; each of the day's end's steps strikes
// itself off in the transaction that writes it:
//   rest      the off-day rest up to the next game date,
//   end       the day's end pass (rest, injuries, front offices, news),
//   date      the move of the association's date.
// The row goes with the last step. One day at a time: a game is never played
// while a day's end is pending.
#pragma once

#include <cstdint>
#include <optional>

#include "core/date.h"

namespace corvane::core {

struct PendingDayEnd {
    Date played;    // the day whose games are all complete
    Date nextGame;  // the first open game's date after it
    Date moveTo;    // the date the association moves to
    bool restDue = true;
    bool endDue = true;
    bool dateDue = true;
};

enum class DayEndStep { Rest, End, Date };

// In the transaction of a game on `played`: when no game of that day is open
// any more and a later one is, the day's end is noted as pending. The date
// moves to the next game's date, or to the day after for a single game.
// True when it was noted.
bool noteDayEndIfDayComplete(const Date& played, bool singleGame);
// The day's end still to be written, if any.
std::optional<PendingDayEnd> pendingDayEnd();
// The same, when it still stands as the day's games left it: in the same
// season, the regular season, no game after that day played since (a game
// completed another way, a new season). One that does not is dropped.
std::optional<PendingDayEnd> dueDayEnd();
// In the transaction that writes the step: the step is done (nothing when no
// day's end is pending).
void strikeDayEndStep(DayEndStep step);
// The day's end's date move: month and day written whole, in one transaction
// with the step struck off.
void moveDateAfterDayEnd(std::int32_t month, std::int32_t day);

}  // namespace corvane::core
