// The online league as the user meets it: the login and what it catches up,
// the refusals of roster changes, and the wiring of the windows and the
// exchange's busy line into the pages.
#pragma once

#include <string>

namespace corvane::online {

// The login dialog; an owner's login of an online association catches his
// copy up with the server, the commissioner's imports the owners' files.
void loginAndSyncAssociation(bool initialLogin);
// Shows the refusal itself.
bool rosterChangesAllowed();

bool showNotInMultiplayerNotice();

}  // namespace corvane::online

namespace corvane::online {

// Shows what the exchange left to tell, then the text: the user reads them
// in the order they arose.
void tellAfterExchange(const std::string& text, bool force = false);
// The same before a question.
int askAfterExchange(const std::string& question);

// Puts the online windows into the pages' hooks, the exchange's busy line
// into the page's busy message, and the exchange into the lower hooks.
void installOnlineServices();
// The online windows other pages open by their ids: the password, the FTP
// site settings, the draft profiles and the exchange's messages (a part of
// installOnlineServices).
void registerOnlineWindows();

}  // namespace corvane::online
