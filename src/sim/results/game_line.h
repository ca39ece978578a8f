// One game's hitting and fielding counters added to a totals row (season,
// career, post-season or by team), with the derived rates and the career
// milestones for games, hits and home runs.
#pragma once

#include <string_view>

namespace dao {
class Recordset;
}

namespace corvane::sim {

class CPlayerState;
class CTeamGameState;

// totals stands on the row to change, already in edit or add-new mode; the
// caller saves it. tableName is the table the recordset is on: milestones
// are looked for only on CareerTotals in a regular-season game.
void addHittingLine(const CTeamGameState& team, dao::Recordset& totals, std::string_view tableName,
                    const CPlayerState& player, bool isPostSeason);

// One game started at the fielding position the player is charged with (2
// to 10) on his season row, which stands on him in edit mode.
void addGameAtPosition(const CPlayerState& player, dao::Recordset& playerRow);

}  // namespace corvane::sim
