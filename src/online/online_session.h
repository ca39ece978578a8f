// The login of a multiplayer association and what the rest of the program
// asks of the online exchange: whether the user may change rosters now, the
// owners' request queue, the import of every team's changes, and the
// wiring of these into the subsystems below.
#pragma once

#include <cstdint>
#include <string>

namespace modGlobals {

// The login dialog; an owner's login of an online association catches his
// copy up with the server, the commissioner's imports the owners' files.
void loginAndSyncAssociation(bool initialLogin);
void setLoggedInTeam(std::int32_t teamID);
// Shows the refusal itself.
bool rosterChangesAllowed();
void importAllRosterMoves(std::int32_t teamID, bool showMessages);

void queueReleaseRequest(std::int32_t playerID, std::int32_t teamID);
void queueFreeAgentSigningRequest(std::int32_t playerID, std::int32_t teamID, std::int32_t years);
void queueContractExtensionRequest(std::int32_t playerID, std::int32_t teamID, std::int32_t years,
                                   std::int32_t salary);

bool showCommissionerOnlyNotice();
bool showNotInMultiplayerNotice();

}  // namespace modGlobals

namespace corvane::online {

// Puts the online exchange into the hooks the lower subsystems call.
void installOnlineServices();

}  // namespace corvane::online
