// Regular-season pitching lines kept per player, team and year.
#pragma once

namespace dao {
class Recordset;
}

namespace corvane::sim {

namespace detail {
struct PitchingLineFields;
}

class CPlayerState;
class CTeamGameState;

// CTeamGameState.savePitchingStatsByTeam: regular-season games only.
void savePitchingStatsByTeam(CTeamGameState& team);

// One pitcher's line added to his by-team row, which stands on him in edit
// or add-new mode; the caller saves it. `fields` are those of row.
void addPitchingLineByTeam(dao::Recordset& row, const detail::PitchingLineFields& fields, const CPlayerState& pitcher);

}  // namespace corvane::sim
