// Adding one game's hitting and fielding counters to a totals row.
#include "sim/results/game_line.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/dao/dao.h"
#include "records/record_types.h"
#include "sim/results/milestones.h"
#include "sim/results/pitching_line_rows.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/player_state.h"

namespace corvane::sim {

namespace {

constexpr std::string_view kCareerTotalsUpper = "CAREERTOTALS";

using detail::longOf;

// Adds to a counter of the row and returns its new total.
std::int32_t addTo(dao::Recordset& rs, std::string_view column, std::int32_t by) {
    detail::addTo(rs, column, by);
    return longOf(rs, column);
}

bool isCareerTable(std::string_view tableName) {
    std::string upper(tableName);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper == kCareerTotalsUpper;
}

}  // namespace

void addHittingLine(const CTeamGameState& team, dao::Recordset& totals, std::string_view tableName,
                    const CPlayerState& player, bool isPostSeason) {
    const bool milestones = !isPostSeason && isCareerTable(tableName);
    const std::int32_t playerID = longOf(totals, "PlayerID");
    auto checkMilestone = [&](Milestones kind, std::int32_t total) {
        if (milestones && isMilestone(kind, total)) recordMilestone(playerID, kind, total, team.gameID());
    };

    // 1. The callers have already counted this game in G.
    checkMilestone(Milestones::msb_1000Games, longOf(totals, "G"));

    // 2, 3.
    const std::int32_t errors = addTo(totals, "E", player.getLong(psd_ErrorsCommitted));
    const std::int32_t assists = addTo(totals, "Assists", player.getLong(psd_Assists));
    const std::int32_t putOuts = addTo(totals, "PO", player.getLong(psd_PutOuts));
    addTo(totals, "B_DP", player.getLong(psd_Batter_DPsFielded));
    addTo(totals, "B_DP_Hit", player.getLong(psd_Batter_DPsHit));
    addTo(totals, "PB", player.getLong(psd_PB));
    if (putOuts + assists > 0) {
        totals.set("FPCT", static_cast<double>(assists + putOuts) / static_cast<double>(errors + assists + putOuts));
    }

    // 4. Sacrifices are bunts and flies together.
    addTo(totals, "SB", player.getLong(psd_Batter_SB));
    addTo(totals, "SAC", player.getLong(psd_Batter_SAC_BUNTS) + player.getLong(psd_Batter_SAC_FLIES));
    addTo(totals, "RBI", player.getLong(psd_Batter_RBI));
    addTo(totals, "R", player.getLong(psd_Batter_Runs));
    addTo(totals, "CS", player.getLong(psd_Batter_CS));
    addTo(totals, "B_AB", player.getLong(psd_Batter_AB));
    addTo(totals, "B_PA", player.getLong(psd_Batter_PA));
    addTo(totals, "B_K", player.getLong(psd_Batter_K));
    addTo(totals, "B_BB", player.getLong(psd_Batter_BB));

    // 5.
    const std::int32_t hits = player.getLong(psd_Batter_H_Total);
    if (hits != 0) {
        checkMilestone(Milestones::msb_1000Hits, addTo(totals, "B_Hits", hits));
        addTo(totals, "B_2b", player.getLong(psd_Batter_2B));
        addTo(totals, "B_3B", player.getLong(psd_Batter_3B));
        const std::int32_t homeRuns = player.getLong(psd_Batter_HR);
        const std::int32_t totalHomeRuns = addTo(totals, "B_HR", homeRuns);
        if (homeRuns > 0) checkMilestone(Milestones::msb_100HR, totalHomeRuns);
    }

    // 6. A row without a hit keeps its rates (the season row has its own rule).
    const std::int32_t totalHits = longOf(totals, "B_Hits");
    const std::int32_t atBats = longOf(totals, "B_AB");
    if (totalHits > 0 && atBats > 0) {
        const std::int32_t walks = longOf(totals, "B_BB");
        const std::int32_t totalBases = totalHits + longOf(totals, "B_2b") + 2 * longOf(totals, "B_3B") +
                                        3 * longOf(totals, "B_HR");
        const double obp =
            static_cast<double>(totalHits + walks) / static_cast<double>(atBats + walks + longOf(totals, "SAC"));
        const double slugging = static_cast<double>(totalBases) / static_cast<double>(atBats);
        totals.set("B_Avg", static_cast<double>(totalHits) / static_cast<double>(atBats));
        totals.set("B_OBP", obp);
        totals.set("B_TB", totalBases);
        totals.set("B_Slug", slugging);
        totals.set("B_OPS", obp + slugging);
    }
}

void addGameAtPosition(const CPlayerState& player, dao::Recordset& playerRow) {
    static constexpr std::string_view kColumns[] = {"GasC",  "Gas1B", "Gas2B", "Gas3B", "GasSS",
                                                    "GasLF", "GasCF", "GasRF", "GasDH"};
    const std::int32_t position = player.getLong(psd_PositionToChargeFatigueOn);
    const std::int32_t index = position - records::posC;
    if (index < 0 || index >= static_cast<std::int32_t>(std::size(kColumns))) return;
    addTo(playerRow, kColumns[index], 1);
}

}  // namespace corvane::sim
