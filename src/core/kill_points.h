// Runs that test what a kill leaves behind stop the program by SIGKILL at a
// point they choose: CORVANE_KILL_AT names it, "<name>" or "<name>#<n>" for
// its n-th pass. Without the variable nothing happens.
//
// The points passed in the code stand right after a commit: "association
// built", "initial draft end", "roster pass end", "spring training end",
// "amateur draft end", "free agency end", "rollover step <n>", "expansion
// applied", "expansion draft pool", "expansion draft round" (each round of
// the expansion draft) and "expansion draft end"; "upgrade to <version>"
// stands inside the version's change, "almanac <step>" after each page
// family of an almanac run ("logos" to "player pages"), "publish <step>"
// after each step of a publication ("token", "compacted", "packed",
// "archive under way" once its first bytes are out, "archive sent",
// "control sent"), "download <step>" after each of an
// owner's download ("archive received", "history moved", "association
// moved"), "moves applied" once an owner's moves are written, and "add-in
// players written", "add-in data copied" and "add-in started" in an add-in's
// run, "day games end" once a day's last game is written (its day's end
// still to come) and "day end written" once the day's end pass is (its date
// move still to come). Besides them,
// "state <S>" is passed whenever the open association's committed state
// becomes S: once a file in it has been opened, and right after the commit
// that moved it there.
#pragma once

#include <string_view>

namespace corvane::core {

// Passing the named point: the program ends at once when it is the one asked for.
void killPoint(std::string_view name);

// The association's file is open: its writes are heard from now on.
void watchAssociationWrites();
// The association is open and ready to go on (its state passed).
void noteAssociationOpened();
// A write of the association ended (kept or undone).
void noteAssociationWriteEnded();

}  // namespace corvane::core
