// The end of a hitting streak against the all-time streak record.
#include "sim/results/hitting_streaks.h"

#include "core/app_context.h"
#include <string>

#include "core/assoc_data.h"
#include "core/world_info.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "records/text_codes.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/player_state.h"

namespace corvane::sim {

namespace {

using records::rec_HittingStreak;

}  // namespace

HittingStreakServices& hittingStreakServices() {
    return corvane::core::perContext<HittingStreakServices>();
}

std::int32_t storedStreak(const corvane::Variant& value) {
    return value.isNull() ? 0 : static_cast<std::int32_t>(corvane::roundHalfEvenInt(value.toDouble()));
}

void endHittingStreak(const CTeamGameState& team, const CPlayerState& player, const corvane::Variant& storedValue,
                      const std::function<void()>& beforeNews) {
    // A player who never came to bat loses the streak without a check.
    if (player.getLong(psd_Batter_PA) < 1) return;

    // A streak too short for the record ends quietly.
    const std::int32_t playerID = player.playerID();
    const std::int32_t streak = storedStreak(storedValue);
    if (streak < kRecordStreakMinimum) return;

    // Below the standing record it ends quietly too; equal to it, it ties.
    bool tie = false;
    {
        auto record = core::openAssocRecordset("SELECT * FROM Records WHERE RecordType = ?", dao::dbOpenSnapshot, 0,
                                                     {rec_HittingStreak});
        if (!record->IsEOF()) {
            const double held = record->get("RecordValue").toDouble();
            if (streak < held) {
                record->Close();
                return;
            }
            tie = streak == held;
        }
        record->Close();
    }

    // A new record replaces every holder of the old one.
    if (!tie) core::session().assocDb->Execute("DELETE FROM Records WHERE RecordType = ?", {rec_HittingStreak});

    auto records = core::openAssocRecordset("Records", dao::dbOpenTable, 0);
    records->AddNew();
    records->set("RecordType", rec_HittingStreak);
    records->set("YearNumber", core::worldInfo().getLong(corvane::core::winCurrentYear));
    records->set("RecordValue", streak);
    records->set("PlayerID", playerID);
    records->Update();
    records->Close();

    // The news tells of the record.
    if (auto& post = hittingStreakServices().postHittingStreakEnded) {
        if (beforeNews) beforeNews();
        post(playerID, streak, tie, team.gameID());
    }
}

}  // namespace corvane::sim
