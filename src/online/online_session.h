// What the login of a multiplayer association and the rest of the program
// ask of the online exchange: whether the user may change rosters now, the
// owners' request queue, the import of every team's changes, and the
// wiring of these into the subsystems below.
#pragma once

#include <cstdint>
#include <string>

namespace corvane::online {

inline constexpr const char* kNoFtpConnection =
    "Unable to connect to the FTP server.  Please check your Internet connection and FTP settings.";

void setLoggedInTeam(std::int32_t teamID);
// Why the user may not change rosters now; empty when he may.
std::string rosterChangesRefusal();
void importAllRosterMoves(std::int32_t teamID, bool showMessages);

void queueReleaseRequest(std::int32_t playerID, std::int32_t teamID);
void queueFreeAgentSigningRequest(std::int32_t playerID, std::int32_t teamID, std::int32_t years);
void queueContractExtensionRequest(std::int32_t playerID, std::int32_t teamID, std::int32_t years,
                                   std::int32_t salary);

}  // namespace corvane::online

namespace corvane::online {

// Whether the typed password opens the stored one: a blank stored password
// takes an empty box; anything else is a salted hash.
bool passwordMatches(const std::string& typed, const std::string& stored);
// The stored password of a team, or the commissioner's: empty when blank.
std::string storedPassword(bool commissioner, std::int32_t teamID);
// What is stored for a typed password: a salted hash, or the empty text
// for a blank one.
std::string passwordToStore(const std::string& typed);
void storePassword(bool commissioner, std::int32_t teamID, const std::string& stored);

// Puts the online exchange into the hooks the lower subsystems call.
void installExchangeServices();

}  // namespace corvane::online
