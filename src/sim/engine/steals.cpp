// Steals and the hit and run: on which pitch a runner breaks, the stolen
// base or caught stealing with its commentary, the runner thrown at after a
// strikeout on a hit and run, and the manager's hit-and-run call.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/text.h"
#include "platform/base/invariants.h"
#include "sim/engine/engine.h"
#include "sim/engine/fielding_support.h"
#include "sim/model/play_outcome_sim.h"
#include "sim/teamstate/manager_ai.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/manager_orders.h"
#include "sim/types/player_state.h"

namespace corvane::sim {

using fielding::kStatusDelay;

namespace {

constexpr const char* kPitchOutPrefix = " (They're pitching out!) ";
// The scan for the steal pitch starts over until the manager says go; this
// many scans without a go call the steal off.
constexpr std::int32_t kMaxStealPitchScans = 50;

}  // namespace

std::int32_t CGameSimulator::chooseStealPitch(const std::string& sequence, tyStealRequest& request) {
    const auto n = static_cast<std::int32_t>(sequence.size());
    const std::string letters = upperAscii(sequence);
    CManagerAI* manager = moBatTeam ? this->manager(moBatTeam->SideIndex()) : nullptr;
    for (std::int32_t scan = 0; manager && scan < kMaxStealPitchScans; ++scan) {
        for (std::int32_t i = 1; i <= n; ++i) {
            if (letters[static_cast<std::size_t>(i - 1)] == '*') continue;
            std::int32_t balls = 0, strikes = 0, strikePitches = 0;
            const std::int32_t count = parsePitchCount(letters.substr(0, static_cast<std::size_t>(i)), false,
                                                               balls, strikes, strikePitches);
            if (manager->runnerGoesOnPitch(count, i, n)) return i;
        }
        // A single pitch gets one chance only.
        if (n <= 1) break;
    }
    request.stealCode = scd_No_Steal;
    return 0;
}

void CGameSimulator::resolveStealAttempt(std::int32_t stealCode, bool bSafe, std::string& sText,
                                         const std::string& sPitchesSoFar, bool bAfterStrikeout) {
    // Only a steal of second, third or home with a runner there; the text names him and a pitch-out.
    if (stealCode < scd_StealSecond || stealCode > scd_Steal_Home) return;
    const auto from = static_cast<std::size_t>(stealCode);
    CPlayerState* runner = moBases[from];
    if (!runner) return;
    if (!bAfterStrikeout) {
        const tyManagerOrders& orders = gameOrders();
        // Appended in place: a sum made a new string at every step.
        sText.clear();
        if (stealCode != scd_Steal_Home && orders.PitchOut && orders.PitchOutOnPitch) sText.append(kPitchOutPrefix);
        sText.append(runner->getText(psd_LinkablePlayerName));
        switch (stealCode) {
            case scd_StealSecond: sText.append(" Attempted to steal Second"); break;
            case scd_StealThird: sText.append(" Attempted to steal Third"); break;
            default: sText.append(" Attempted to steal Home!!!!"); break;
        }
    }

    // The runner leaves his base: safe, he takes the next one or scores; out, he is gone.
    moBases[from] = nullptr;
    if (bSafe) {
        runner->increment(psd_Batter_SB);
        if (stealCode == scd_Steal_Home) {
            scoreRunner(*runner, true, false);
            // The run ends a sudden-death half-inning: nothing more is told.
            if (mbSuddenDeath) return;
        } else {
            CORVANE_ASSERT(!moBases[from + 1], "a steal into an occupied base " + std::to_string(from + 1));
            moBases[from + 1] = runner;
        }
    } else {
        runner->increment(psd_Batter_CS);
        ++mlOuts;
    }

    // The play's text in its own colour.
    constexpr std::string_view kOpen = "<SPAN style='color:orange'>(";
    sText.insert(0, kOpen);
    sText.append(bSafe ? " ...<B>Runner Safe!</B>" : " ...<B>Runner Out!</B>");
    if (bAfterStrikeout) sText.append(" on the hit and run play...");
    sText.append(")</SPAN>");

    // After the first pitch the count is told with it.
    if (sPitchesSoFar.size() == 1 && mlOuts != 3) {
        sText += getStrikes(sPitchesSoFar) == 1 ? " (Strike 1)" : " (Ball 1)";
    }

    // Tell the host and redraw the bases.
    if (ISimHost* host = linkedHost()) {
        if ((!sText.empty() && mlOuts != 3) || mbRaiseEvents) host->statusMessage(sText, kStatusDelay);
        host->UpdateBases();
    }

    // The batter at the plate leads off the next inning.
    if (mlOuts == 3) {
        mbInningEndedInPA = true;
        if (!bAfterStrikeout) moBatTeam->stepBackBattingOrder();
    }
}

bool CGameSimulator::askHitAndRunDecision(tyGameState& state, tyAtBatOrders& pa) {
    if (state.lOuts >= 2 || !anyRunnerOn()) return false;
    CManagerAI* batting = moBatTeam ? manager(moBatTeam->SideIndex()) : nullptr;
    if (!batting) return false;
    std::int32_t kind = 0;
    if (!batting->checkForHitAndRun(state, kind)) return false;
    pa.HitAndRunKind = kind;
    return true;
}

}  // namespace corvane::sim
