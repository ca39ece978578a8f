// Regular-season pitching lines per player, team and year.
#include "sim/results/team_pitching_lines.h"

#include <iterator>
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

void savePitchingStatsByTeam(CTeamGameState& team) {
    const std::int32_t year = modGlobals::worldInfo().getLong(corvane::core::winCurrentYear);
    const auto rsPtr = modGlobals::persistentRecordset(kRsCareerTotalsByTeam);
    if (!rsPtr) throw dao::Error(dao::errnum::kObjectNotFound, "The CareerTotalsByTeam recordset is not open.");
    dao::Recordset& rs = *rsPtr;

    for (CPlayerState* p : team.Players()) {
        if (!pitchedInGame(*p)) continue;
        if (detail::seekOrAddRow(rs, {"PlayerID", "TeamID", "YearNumber"}, {p->playerID(), team.TeamID(), year})) {
            rs.set("PlayLevel", kResultsPlayLevel);
        }
        addPitchingLineByTeam(rs, *p);
        rs.Update();
    }
}

namespace {
// The columns a by-team line sets, then those a career line adds.
constexpr std::string_view kPitchingLineColumns[] = {
    "GS",   "P_QualityStarts", "P_Appearances", "G",    "P_NumPitches", "OutsPitched",  "P_R",  "ER",
    "P_HR", "Holds",           "P_RunSupport",  "P_K",  "P_Hits",       "P_BB",         "P_ERA", "P_AB_Against",
    "P_BF", "P_Avg_Against",   "P_WP",          "P_DP"};
constexpr std::size_t kByTeamLineColumns = std::size(kPitchingLineColumns) - 2;
}  // namespace

std::span<const std::string_view> pitchingLineByTeamColumns() {
    return std::span(kPitchingLineColumns).first(kByTeamLineColumns);
}

std::span<const std::string_view> pitchingLineColumns() { return kPitchingLineColumns; }

void addPitchingLineByTeam(dao::Recordset& row, const CPlayerState& pitcher) {
    if (startedAsPitcher(pitcher)) {
        detail::addTo(row, "GS", 1);
        if (detail::isQualityStart(pitcher)) detail::addTo(row, "P_QualityStarts", 1);
    }
    detail::addTo(row, "P_Appearances", 1);
    detail::addTo(row, "G", 1);
    detail::addPitchingCounts(row, pitcher);
    detail::addRatesAndOpponents(row, pitcher);
}

}  // namespace corvane::sim
