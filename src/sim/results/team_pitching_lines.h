// Regular-season pitching lines kept per player, team and year.
#pragma once

#include <span>
#include <string_view>

namespace dao {
class Recordset;
}

namespace corvane::sim {

class CPlayerState;
class CTeamGameState;

// CTeamGameState.savePitchingStatsByTeam: regular-season games only.
void savePitchingStatsByTeam(CTeamGameState& team);

// One pitcher's line added to his by-team row, which stands on him in edit
// or add-new mode; the caller saves it.
void addPitchingLineByTeam(dao::Recordset& row, const CPlayerState& pitcher);
// The columns addPitchingLineByTeam may set (what a row of two lines is
// written with; one left out only varies the statements).
std::span<const std::string_view> pitchingLineByTeamColumns();
// Every column savePitchingStats may set on a career or post-season row: the
// by-team ones and the wild pitches and double plays.
std::span<const std::string_view> pitchingLineColumns();

}  // namespace corvane::sim
