// The real-player import's work on the association: one player-season, or a
// whole season, of the historical database made players of the association,
// rated, scouted and valued; the signing of imported players to a team and
// the renaming of a team after the real club they came from.
#pragma once

#include <cstdint>
#include <string>

namespace corvane::core {
class IProgessInfo;
}

namespace dao {
class Database;
}

namespace corvane::historical {

// Makes the player-season of the historical id a player of the association
// (an amateur during the amateur draft). Unless deferred, he is finished at
// once (finishImport); a deferred batch is finished as a whole. The new
// PlayerID; 0 when the season gave no new player.
std::int32_t importOnePlayer(dao::Database& hist, const std::string& historicalID, std::int32_t season, bool deferred);
// Rates and scouts the imported player of the historical id (wholeBatch:
// every player), asks the salaries and values the trades. His PlayerID, 0
// for a whole batch.
std::int32_t finishImport(const std::string& historicalID, bool wholeBatch);
// Every player of the season into the free-agent pool, rated, scouted and
// asked his salary; the number imported.
std::int32_t importAllPlayersOfSeason(dao::Database& hist, core::IProgessInfo* progress, std::int32_t season);
// Signs the imported player from the pool to the team's major-league roster.
void signToTeam(std::int32_t playerID, std::int32_t teamID);
// Names the team after the real club and forgets the cached team names.
void renameTeam(std::int32_t teamID, const std::string& name);

}  // namespace corvane::historical
