// The user settings document "user.xml" of the home folder: display, sound,
// play-by-play, backup and auto-play options, the last association, the
// read-me flag and the live view's window layout.
#pragma once

namespace corvane::core {

// Saves a previously loaded document first, then loads the home folder's
// user.xml (on the first run, the shipped default of the program folder);
// false, with a message, when it is missing or malformed, and the options
// then take their missing values.
bool loadUserSettings();

// Reads every option of the document into corvane::core::settings().userOptions.
void applyUserOptions();

// Writes the whole document to the home folder's user.xml; false when it
// cannot. A document that holds nothing (its load failed) is not written,
// so a malformed file is not replaced by an empty one.
bool saveUserSettings();

}  // namespace corvane::core

namespace corvane::core {

// The SkipFX option of the document (True: screen effects off).
bool skipFXSetting();

}  // namespace corvane::core
