// The debug log, the developers' trace lines and the program's version.
#pragma once

#include <string>

namespace corvane::core {

// Appends "v1.0.374  <date and time> <text>" to the home folder's
// debug.txt when development mode is on or force is set; show also tells
// the user ("DEBUG:" + text). Every error is ignored.
void writeDebugLog(const std::string& text, bool force = false, bool show = false);
// One line of the debug log, without its line break.
std::string debugLogLine(int major, int minor, int revision, const std::string& dateTime, const std::string& text);
// The current date and time in the locale's general format.
std::string generalDateTimeText();

// The program's version numbers.
int versionMajor();
int versionMinor();
int versionRevision();

// Trace lines for developers: written to stderr when the environment names
// CORVANE_TRACE, else dropped. Not the debug log.
void debugTrace(const std::string& text);

}  // namespace corvane::core
