// Player condition after a game.
#include "sim/results/player_condition.h"

#include <memory>

#include "core/assoc_data.h"
#include "core/random2.h"
#include "platform/base/error.h"
#include "platform/dao/dao.h"
#include "records/record_types.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/fatigue.h"
#include "sim/model/injury.h"
#include "sim/results/pitching_line_rows.h"
#include "sim/results/player_row_edits.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/player_state.h"

namespace corvane::sim {

namespace {

using corvane::core::kRsPendingRetirements;
// A pending retirement is put off by 1 to this many days per game played.
constexpr std::int32_t kMaxRetirementDelay = 5;
// Playing with an injury above this severity makes the recovery roll rarer:
// it happens only on a percentage roll at or below kPlayedHurtRecoveryChance.
constexpr std::int32_t kMinorInjurySeverity = 5;
constexpr std::int32_t kPlayedHurtRecoveryChance = 25;
constexpr std::int32_t kPercentRoll = 100;

dao::Recordset& persistentOrFail(int number, const char* table) {
    const auto rs = core::persistentRecordset(number);
    if (!rs) throw dao::Error(dao::errnum::kObjectNotFound, std::string("The ") + table + " recordset is not open.");
    return *rs;
}

void putOffRetirement(std::int32_t playerID) {
    dao::Recordset& pending = persistentOrFail(kRsPendingRetirements, "PendingRetirements");
    pending.Seek("=", corvane::Variant(playerID));
    if (pending.NoMatch()) return;
    pending.Edit();
    detail::addTo(pending, "DaysUntilRetirement", corvane::core::randomSource().randomInt(1, kMaxRetirementDelay));
    pending.Update();
}

// The fielding position whose fatigue cost applies.
std::int32_t costPosition(const CPlayerState& p) {
    const std::int32_t charged = p.getLong(psd_PositionToChargeFatigueOn);
    if (charged >= defPos_C && charged <= defPos_DH) return charged;
    return p.getLong(psd_PrimaryPosition);
}

}  // namespace

void updatePlayerCondition(CTeamGameState& team) {
    const auto edits = activePlayerRowEdits();
    dao::Recordset& player = edits ? *edits : persistentOrFail(corvane::core::kRsPlayer, "Player");
    const EngineTunables& t = tunables();
    const bool computerTeam = !team.isHumanOwned();
    bool rebuildLineups = false;
    const int primaryPos = player.ordinalOf("PrimaryPos");
    const int restAt = player.ordinalOf("Rest");
    const int durabilityAt = player.ordinalOf("Durability");
    const int severityAt = player.ordinalOf("InjurySeverity");

    for (CPlayerState* p : team.Players()) {
        const std::int32_t id = p->playerID();
        detail::editPlayerRow(player, id);
        const bool appeared = p->getBool(psd_AppearedInGame);
        const bool pitcher = detail::longAt(player, primaryPos) == records::posP;

        if (!pitcher && appeared) {
            putOffRetirement(id);
            const std::int32_t position = costPosition(*p);
            if (position >= defPos_C && position <= defPos_DH) {
                const auto slot = static_cast<std::size_t>(position);
                const double cost = p->getBool(psd_StartedGame) ? t.startFatigueCost[slot] * t.startCostEraShare
                                                                : t.appearFatigueCost[slot];
                double rest = player.getValue(restAt).toDouble() - cost;
                if (rest < 0) rest = 0;
                player.setValue(restAt, rest);
            }
        } else if (!pitcher) {
            const std::int32_t rest = detail::longAt(player, restAt);
            const std::int32_t durability = detail::longAt(player, durabilityAt);
            if (rest < durability) {
                player.setValue(restAt, restAfterDayOff(t, durability, rest, detail::longAt(player, primaryPos)));
            }
        }

        player.Update();

        // Injury recovery: the percentage is drawn for every player. The
        // injury model positions the shared Player cursor itself, so the row
        // is edited again after.
        const std::int32_t r = corvane::core::randomSource().randomInt(1, kPercentRoll);
        const bool rolls =
            p->getLong(psd_InjurySeverity) <= kMinorInjurySeverity || !appeared || r <= kPlayedHurtRecoveryChance;
        if (rolls && detail::longAt(player, severityAt) > 0) {
            const auto injury = sim::injuryModel();
            if (!injury) throw corvane::Error(corvane::err::kInvalidProcedureCall, "The injury model is not loaded.");
            // The model reads these columns of the row itself: held values
            // of them are written first, the rest reads the same as stored.
            if (edits) {
                edits->writeBeforeReading(id, {severityAt, edits->fieldOrdinal("InjuryID"),
                                               edits->fieldOrdinal("Disabled"), edits->fieldOrdinal("SpareField3")});
            }
            injury->initWithPlayer(id);
            const double severity = injury->rollDailyRecovery(id, false, appeared);
            detail::editPlayerRow(player, id);
            if (severity <= 0) {
                player.setValue(severityAt, 0);
                player.set("InjuryID", 0);
                if (computerTeam) rebuildLineups = true;
            } else {
                player.setValue(severityAt, severity);
            }
            player.Update();
            if (edits) edits->writeCurrentAsCombined();
        }

        // After the save, so that the rebuilt lineups see the healed player.
        if (rebuildLineups) {
            rebuildLineups = false;
            if (edits) edits->write();
            if (auto& rebuild = teamStateServices().rebuildTeamLineups) rebuild(team.TeamID(), 0, false, true);
        }
    }
}

}  // namespace corvane::sim
