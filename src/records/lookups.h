// Ids turned into the names and small facts every page, report and AI
// routine needs. The team-name, player-name and scout look-ups keep their
// answers in the association cache; single rows are found by Seek on the
// persistent recordsets, which moves their current rows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/date.h"
#include "platform/base/variant.h"

namespace dao {
class Recordset;
}

namespace corvane::records {

// Association cache keys: the prefix followed by the id in decimal digits.
inline constexpr std::string_view kTeamNameKeyPrefix = "team_getTeamNameByID_";
inline constexpr std::string_view kPlayerNameKeyPrefix = "player_getPlayerNameByID_";
inline constexpr std::string_view kScoutIDKeyPrefix = "getScoutIDByTeam_";

// The team's name; empty (and nothing cached) for an id without a row.
std::string team_getTeamNameByID(std::int32_t teamID);
std::string getTeamNickname(std::int32_t teamID);
// First name, a blank, last name; every error ignored: empty text when the
// player has no row or no association is open.
std::string player_getPlayerNameByID(std::int32_t playerID);
// Writers that rename remove the cached names: one team, every team (the
// real-player import), one player. Ids that begin with the same digits go
// with them and are simply read again.
void forgetTeamName(std::int32_t teamID);
void forgetAllTeamNames();
void forgetPlayerName(std::int32_t playerID);

// The calendar date of a game in the current season's year.
corvane::core::Date getGameDate(std::int32_t gameID);
// 0 for a player on no team.
std::int32_t getTeamIDOfPlayer(std::int32_t playerID);
std::string getLeagueName(std::int32_t leagueID);
std::string getDivisionName(std::int32_t divisionID);
// 0 (not cached) for a team without a row.
std::int32_t getScoutIDByTeam(std::int32_t teamID);
// The average salary of the players on a level; 0 when nobody qualifies.
std::int32_t getAverageContractSalary();
std::int32_t getTeamGamesPlayed(std::int32_t teamID);
// From the league caches filled at the open; raises subscript out of range
// for an id they do not hold.
bool teamUsesDH(std::int32_t teamID);
// The user's scout, else the scout of the team (team 0: of team 1); every
// error ignored.
std::int32_t getUserScoutID(std::int32_t teamID);

// Sets the login state of the open association from its human-owned team,
// or as commissioner, or by offering the online login.
void refreshHumanTeamGlobals(const corvane::Variant& ignored, bool commissionerIfNoLogin);
// The online league's login dialog, installed by the online-league
// subsystem; without one the login is not offered.
using OnlineLoginHandler = std::function<void(bool initialLogin)>;
OnlineLoginHandler setOnlineLoginHandler(OnlineLoginHandler handler);

// Whether the association's first player (lowest id) is a historical one;
// the persistent `Player` recordset returns to the row it stood on.
bool hasRealPlayers();

// The team's players at every level who are not disabled, with PlayerID,
// PrimaryPos, PlayLevel and PitcherClass; forward-only and read-only. The
// caller closes it. extraCondition is program text ("(PrimaryPos = 1)").
std::shared_ptr<dao::Recordset> openTeamPlayersRecordset(std::int32_t teamID, std::string_view extraCondition);
// Its statement; the team id is its parameter.
std::string teamPlayersSql(std::string_view extraCondition);

}  // namespace corvane::records
