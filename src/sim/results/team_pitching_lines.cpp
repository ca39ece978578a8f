// Regular-season pitching lines per player, team and year.
#include "sim/results/team_pitching_lines.h"

#include <memory>

#include "core/assoc_data.h"
#include "core/world_info.h"
#include "core/world_info_types.h"
#include "platform/dao/dao.h"
#include "sim/results/pitching_line_rows.h"
#include "sim/results/pitching_lines.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/player_state.h"

namespace corvane::sim {

namespace {
using corvane::core::kRsCareerTotalsByTeam;
}  // namespace

// Each pitcher is handled as a full cycle of seek or add, add counts, then Update, so one row is
// saved before the cursor moves to the next. A recordset that is not open raises before any player
// is looked at.
void savePitchingStatsByTeam(CTeamGameState& team) {
    const std::int32_t year = core::worldInfo().getLong(corvane::core::winCurrentYear);
    const auto rsPtr = core::persistentRecordset(kRsCareerTotalsByTeam);
    if (!rsPtr) throw dao::Error(dao::errnum::kObjectNotFound, "The CareerTotalsByTeam recordset is not open.");
    dao::Recordset& rs = *rsPtr;
    // Built once from rs and used for every pitcher, so it must come from the same recordset the
    // rows are written to.
    const detail::PitchingLineFields fields(rs);

    for (CPlayerState* p : team.Players()) {
        if (!pitchedInGame(*p)) continue;
        // PlayLevel is set only when this returns true; the counts are added in either case.
        if (detail::seekOrAddRow(rs, {"PlayerID", "TeamID", "YearNumber"}, {p->playerID(), team.TeamID(), year})) {
            rs.set("PlayLevel", kResultsPlayLevel);
        }
        addPitchingLineByTeam(rs, fields, *p);
        rs.Update();
    }
}

// A quality start adds 1 to each of four counters: starts, quality starts, appearances and games.
// A relief outing adds 1 to the last two only, as the quality test is not asked for it.
void addPitchingLineByTeam(dao::Recordset& row, const detail::PitchingLineFields& f, const CPlayerState& pitcher) {
    if (startedAsPitcher(pitcher)) {
        detail::addAt(row, f.gamesStarted, 1);
        if (detail::isQualityStart(pitcher)) detail::addAt(row, f.qualityStarts, 1);
    }
    detail::addAt(row, f.appearances, 1);
    detail::addAt(row, f.games, 1);
    detail::addPitchingCounts(row, f, pitcher);
    detail::addRatesAndOpponents(row, f, pitcher);
}

}  // namespace corvane::sim
