// The game's own copies of the batting lines, adjusted before the first
// pitch for the size of the park, each player's injury and tiredness, and
// the home team's advantage. Nothing is written back.
#include <cstdint>

#include "platform/base/error.h"
#include "platform/base/rounding.h"
#include "sim/engine/engine.h"
#include "sim/model/ball_park.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/fixed_point.h"
#include "sim/model/injury.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/player_state.h"
#include "sim/types/rated_player.h"

namespace corvane::sim {

namespace {

// Fences of a standard park, summed over the nine quadrants.
constexpr std::int32_t kStandardFenceTotal = 3300;
// Each full step of fence beyond (or short of) the standard moves the lines
// by half a hit and half a double.
constexpr std::int32_t kFeetPerStep = 15;
constexpr double kShiftPerStep = 0.5;
constexpr double kPercent = 100.0;

using corvane::whole;
// Whole number of a four-decimal value, halves to even (exact: the raw
// count is an integer, so a half is a half).
std::int32_t whole(Fixed4 x) { return whole(static_cast<double>(x.raw()) / Fixed4::kScale); }

Fixed4 fixed(std::int32_t count) { return Fixed4::fromRaw(static_cast<std::int64_t>(count) * Fixed4::kScale); }

std::int32_t atLeastOne(std::int32_t x) { return x < 1 ? 1 : x; }

template <class F>
void forBattingLines(CPlayerState& player, F&& adjust) {
    for (const std::int32_t slot : {kLineBatVsLeft, kLineBatVsRight}) adjust(player.RatedPlayer(slot));
}

// The rating reduction of the player's own injury.
double injuryReduction(const CPlayerState& player) {
    const auto injury = sim::injuryModel();
    if (!injury) throw corvane::Error(corvane::err::kInvalidProcedureCall, "The injury model is not loaded");
    injury->initWithPlayer(player.playerID());
    return injury->getRatingReductionLevel();
}

}  // namespace

void CGameSimulator::applyParkSizeToRatings() {
    // A park larger or smaller than the standard shifts every hitter's lines by a step per so many feet of fence.
    if (!moPark) return;
    std::int32_t total = 0;
    for (std::int32_t q = quad_LF1; q <= quad_RF3; ++q) total += moPark->FenceDistance(q);
    const std::int32_t difference = total - kStandardFenceTotal;
    const std::int32_t steps = (difference < 0 ? -difference : difference) / kFeetPerStep;
    if (steps == 0) return;
    const double shift = steps * (difference > 0 ? 1 : -1) * kShiftPerStep;
    // The shift applies to both clubs' hitters.
    for (const std::int32_t side : {idxHome, idxvis}) {
        CTeamGameState* team = moTeams[static_cast<std::size_t>(side)].get();
        if (!team) continue;
        for (CPlayerState* player : team->PositionPlayers()) {
            forBattingLines(*player, [shift](CRatedPlayer& line) {
                line.Hits = atLeastOne(whole(line.Hits + shift));
                line.Doubles = atLeastOne(whole(line.Doubles + shift));
            });
        }
    }
}

void CGameSimulator::applyConditionToRatings() {
    const EngineTunables& t = tunables();
    for (const std::int32_t side : {idxHome, idxvis}) {
        CTeamGameState* team = moTeams[static_cast<std::size_t>(side)].get();
        if (!team) continue;
        for (CPlayerState* player : team->Players()) {
            // An injured or tired player is weakened by the injury's share or by how far his rest has fallen.
            const std::int32_t severity = player->getLong(psd_InjurySeverity);
            const bool injured = severity > 0;
            const double dInj = injured ? 1 - injuryReduction(*player) * severity / kPercent : 1;
            const std::int32_t rest = player->getLong(psd_Rest);
            if (!(injured && dInj > 0) && rest > t.fatigueThreshHold) continue;
            // The worse of the two counts when both apply.
            const double dFat = 1 - t.fatigueReduction * (player->getLong(psd_Dur) - rest) / kPercent;
            double d = 1;
            if (injured) {
                d = dFat <= dInj && dFat != 1 ? dFat : dInj;
            } else if (dFat < 1) {
                d = dFat;
            }
            // His batting lines are weakened by that share; his strikeouts rise by it.
            forBattingLines(*player, [d](CRatedPlayer& line) {
                line.Hits = atLeastOne(whole(line.Hits * d));
                line.Doubles = atLeastOne(whole(line.Doubles * d));
                line.Triples = atLeastOne(whole(line.Triples * d));
                line.HR = atLeastOne(whole(line.HR * d));
                line.BB = atLeastOne(whole(line.BB * d));
                line.K = whole(line.K + line.K * (1 - d));
            });
        }
    }
}

void CGameSimulator::applyHomeFieldAdvantage() {
    CTeamGameState* home = moTeams[idxHome].get();
    if (!home) return;
    // The home club's hitters gain the home-field share.
    const Fixed4 f = tunables().homeFieldAdvantage;
    for (CPlayerState* player : home->PositionPlayers()) {
        forBattingLines(*player, [f](CRatedPlayer& line) {
            const auto raised = [f](std::int32_t count) { return whole(fixed(count) + fixed(count) * f); };
            line.Hits = raised(line.Hits);
            line.Doubles = raised(line.Doubles);
            line.HR = raised(line.HR);
            line.BB = raised(line.BB);
            line.K = whole(fixed(line.K) - fixed(line.K) * f);
        });
    }
}

}  // namespace corvane::sim
