// Short texts about the game in progress: a batter's and a pitcher's line of
// the day, and the remark after a special play of the outcome model.
#include <cstdint>
#include <string>

#include "core/app_context.h"
#include "records/record_types.h"
#include "sim/engine/engine.h"
#include "sim/engine/fielding_support.h"
#include "sim/model/play_outcome_sim.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/player_state.h"

namespace corvane::sim {

namespace {

// From this wind speed (mph) on, the wind rather than the park made the play.
constexpr std::int32_t kStrongWind = 15;
constexpr std::int32_t kOutsPerInning = 3;

// The batting side's view of a special play.
constexpr const char* kHelpedBatter = "green";
constexpr const char* kHurtBatter = "red";

// A null color means there is nothing to say. The defaults matter, since an unknown code returns
// an empty Remark and reportSpecialPlay tests only the color.
struct Remark {
    std::string text;
    std::int32_t queCode = 0;
    const char* color = nullptr;
};

// Turns outs into innings: 2 gives "2/3", 9 gives "3" and 10 gives "3 1/3".
std::string inningsText(std::int32_t outs) {
    // Zero must be caught here, because it also divides evenly by three and would otherwise read
    // "0" instead of "0/3".
    if (outs <= 2) return std::to_string(outs) + "/3";
    if (outs % kOutsPerInning == 0) return std::to_string(outs / kOutsPerInning);
    return std::to_string(outs / kOutsPerInning) + " " + std::to_string(outs % kOutsPerInning) + "/3";
}

// The fielder's name may be empty, and each remark that uses it has a wording without it. Wind
// matters only for the two home run codes: at 14 the park gets the credit, at 15 the wind.
Remark remarkFor(std::int32_t code, const std::string& fielder, std::int32_t windSpeed) {
    const bool windy = windSpeed >= kStrongWind;
    switch (code) {
        case speGreatDefCatch:
            return {fielder.empty() ? "Great defensive play!" : "Great defensive play by " + fielder + "!",
                    queMsg_DefenseMod, kHurtBatter};
        case speBallFlyTurnsIntoHR:
            return {windy ? "The wind really carried that ball out of here." : "That would be a fly out in most parks.",
                    queMsg_HomeRunMod, kHelpedBatter};
        case speHRTurnsIntoFly:
            return {windy ? "The wind kept that one in the park." : "That would be a homerun in most parks.",
                    queMsg_HomeRunMod, kHurtBatter};
        case speOutTurnsToHitDueToBadRange:
            return {"Poor defensive play.  " + (fielder.empty() ? std::string("He") : fielder) +
                        " should have gotten to that ball!",
                    queMsg_DefenseMod, kHelpedBatter};
        case speHitDrawnInInfield:
            return {"That ball got through the drawn in infield.", queMsg_DefenseMod, kHelpedBatter};
        default:
            return {};
    }
}

}  // namespace

std::string CGameSimulator::getTodaysHitsForAB(const CPlayerState& player) {
    return std::to_string(player.getLong(psd_Batter_H_Total)) + " for " + std::to_string(player.getLong(psd_Batter_AB));
}

std::string CGameSimulator::getPitcherLineText(const CPlayerState& pitcher) {
    // Batters faced decide this, not outs: a pitcher who faced three and retired none still gets a
    // line, starting " 0/3 IP".
    if (pitcher.getLong(psd_NumBattersFaced) == 0) return std::string();
    return " " + inningsText(pitcher.getLong(psd_NumOutsCompleted)) + " IP, " +
           std::to_string(pitcher.getLong(psd_PitcherRuns)) + " R, " +
           std::to_string(pitcher.getLong(psd_EarnedRuns)) + " ER, " +
           std::to_string(pitcher.getLong(psd_Pitcher_HitsAllowed)) + " H";
}

// Speaks only when a host is linked and the result carries the special-play flag. The message goes
// out whether or not the game is watched; the colored line needs raised events and a user setting
// that does not hide it.
void CGameSimulator::reportSpecialPlay(std::int32_t result) {
    ISimHost* host = linkedHost();
    if (!host || (result & simResult_SpecialResult) == 0) return;
    // A fielder number outside 1 to posRF leaves this null, and the remark then uses its nameless
    // wording.
    const CPlayerState* fielder =
        moPitTeam && mlFielder >= 1 && mlFielder <= records::posRF ? moPitTeam->playerAtPosition(mlFielder) : nullptr;
    const Remark remark = remarkFor(moOutcomeSim->SpecialPlay(), fielding::escapedName(fielder), mlWindSpeed);
    // The flag can be set while the model's code has no remark, so this is a second way to stay
    // silent.
    if (!remark.color) return;
    host->queMessage(remark.text, remark.queCode);
    if (mbRaiseEvents && !core::settings().userOptions.hideOnFieldMsg) {
        // Only the colors are filled in; the line carries no text of its own.
        tyLineResult line;
        line.borderColor = remark.color;
        line.color = remark.color;
        host->showLineResult(line);
    }
}

}  // namespace corvane::sim
