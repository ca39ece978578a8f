// A team's hitting and fielding lines after a game: added to each player's
// career or post-season totals and season row, and again to his totals for
// the team and year.
#pragma once

namespace corvane::sim {

class CTeamGameState;
class CareerRowsWritten;

// Once per team at the end of every game. Regular season: the season row
// on Player (games, games started, hitting streak, season rates) and the
// CareerTotals row; post-season: the PostSeasonTotals row of the year only.
// The career rows in written already took the line with the pitching line.
void saveHittingStats(CTeamGameState& team, bool isPostSeason, const CareerRowsWritten* written = nullptr);

// Once per team after a regular-season game: the CareerTotalsByTeam row of
// the team and year.
void saveHittingStatsByTeam(CTeamGameState& team);

// saveHittingStatsByTeam and then savePitchingStatsByTeam, with a row that
// takes both lines written once: the rows are added in the same order.
void saveLinesByTeam(CTeamGameState& team);

}  // namespace corvane::sim
