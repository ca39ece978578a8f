// The one-line progress text of the main window and the reset of the
// run-time flags when an association is created or opened.
#pragma once

#include <string>

namespace corvane::roster {

// Shows the text as the busy-message text; never fails.
void setStatusText(const std::string& text, bool force);
// Resets the run-time flags and reloads the money display settings.
void resetCachedSettings();

}  // namespace corvane::roster
