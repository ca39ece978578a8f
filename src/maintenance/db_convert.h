// League file maintenance: the schema upgrade of an association file from an
// older version to the current one, the routines its steps call, and the
// history companion's roll-over.
#pragma once

#include <cstdint>
#include <string>

#include "core/association.h"

namespace corvane::maintenance {

// The schema this program works on, and the oldest one it can upgrade.
inline constexpr std::int32_t kCurrentVersion = corvane::core::kSchemaVersion;
inline constexpr std::int32_t kOldestVersion = corvane::core::kOldestUpgradableVersion;

// Brings the open association (the global connection) to the current
// schema, one target version per transaction. True: the file is at a
// version this program uses; after an upgrade the global connection is a
// new one to the same file. False: older than 302, the user told, the
// caller's connection untouched. A failed step does not return: the
// program ends (endAfterFailedUpgrade).
bool upgradeLeagueFile(corvane::core::Answerer& owner);
// Ends the program after the failure message of an upgrade.
[[noreturn]] void endAfterFailedUpgrade();

// The history companion roll-over (the core's, which every archive uses).
void rollOverHistoryFile();
// Refill the history tables with today's structure for every finished
// season; nothing once an expansion has been recorded.
void rebuildLeagueDivisionHistory();
void rebuildTeamWorldHistory();
// The current hitting streak of every major-league position player on a
// team, from the stored box scores.
void recountHittingStreaks();
// A region name no team's affiliate holds, drawn near the middle of the
// association's Regions table.
std::string pickAffiliateRegionName();

}  // namespace corvane::maintenance
