// The fatal exit: a failed assertion shows its message, and the association
// file is kept as it was for the one who looks into the failure. Above the
// open and close of the association, which it closes; the message and the
// end it throws are core/fatal.h's.
#pragma once

#include <string>

namespace corvane::core {

// Shows "Assertion Failed: " + text as a warning titled with the application
// title + " Fatal Error", then takes the fatal exit (saveBadCopyAndExit).
[[noreturn]] void assertionFailed(const std::string& text);

// The fatal exit: gives team 1 back to the user after unattended play,
// closes the association, keeps a copy of its file followed by
// ".backup.bad", lets the main window go, then ends the program
// (corvane::core::FatalExit).
[[noreturn]] void saveBadCopyAndExit();
// The same work without the end; done once per run. main runs it for a
// FatalExit that did not come through saveBadCopyAndExit.
void saveBadCopy();
// Closes the association and keeps the copy of its file that saveBadCopy
// keeps, for an end that is orderly otherwise.
void keepAssociationCopy();

}  // namespace corvane::core
