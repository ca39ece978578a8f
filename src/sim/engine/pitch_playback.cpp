// The pitches of a decided plate appearance played back one letter at a
// time: the count, a commentary line per pitch, the host's pitch calls, the
// runners who break on a full count with two outs and the pitch on which a
// runner steals, which may interrupt the plate appearance. Also the short
// texts that describe the situation and the score to the host.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/simulator.h"
#include "platform/base/text.h"
#include "records/html_escape.h"
#include "sim/engine/engine.h"
#include "sim/engine/fielding_support.h"
#include "sim/model/play_outcome_sim.h"
#include "sim/teamstate/manager_ai.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/player_state.h"

namespace corvane::sim {

using fielding::kStatusDelay;

namespace {

constexpr std::int32_t kFullCountBalls = 3;
constexpr std::int32_t kFullCountStrikes = 2;
constexpr std::int32_t kTwoOuts = 2;
constexpr const char* kRunningOnFullCount = " will be running on the 3-2 pitch...";

// 1-based position of the first wild pitch (W) in the text, else of the
// first passed ball (P), in either case; 0 when there is neither. One pass:
// every plate appearance asks, and most have neither.
std::size_t resumeLetter(const std::string& text) {
    std::size_t passedBall = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Setting the case bit folds only the letter itself onto 'w' or 'p'.
        const char folded = static_cast<char>(text[i] | 0x20);
        if (folded == 'w') return i + 1;
        if (folded == 'p' && passedBall == 0) passedBall = i + 1;
    }
    return passedBall;
}

void countOf(const std::string& pitches, std::int32_t& balls, std::int32_t& strikes) {
    std::int32_t strikePitches = 0;
    parsePitchCount(upperAscii(pitches), true, balls, strikes, strikePitches);
}

}  // namespace

void CGameSimulator::playPitchSequence(std::string& sSequence, tyStealRequest& request, std::string& sPitchesSoFar,
                                       bool& bStealSafe, bool bPlainBalls, bool bFromStart,
                                       const std::string& sPendingPitches) {
    // No runner is moving before the first pitch.
    mabRunnersInMotion = {};

    // A resumed plate appearance skips the pitches up to its wild pitch
    // or passed ball.
    std::size_t start = 1;
    const std::size_t k = resumeLetter(sSequence);
    if (k > 0 && !bFromStart) start = std::min(k + 1, sSequence.size());

    // Pick the pitch the runner goes on.
    const std::size_t n = sSequence.size();
    std::int32_t stealPitch = 0;
    if (request.stealCode != scd_No_Steal) stealPitch = chooseStealPitch(sSequence, request);

    // An empty sequence still tells the host there is no pitch.
    if (n == 0) {
        raisePitch("", "", 0, 0, true, 0, 0);
        return;
    }

    // After a steal the pitches already shown are skipped: the new
    // sequence repeats them at its start.
    std::int32_t balls = 0;
    std::int32_t strikes = 0;
    if (!sPendingPitches.empty() && k > 0) countOf(sPendingPitches, balls, strikes);
    if (!msSequenceCarry.empty()) {
        countOf(sPendingPitches, balls, strikes);
        msSequenceCarry.clear();
        start = std::min(std::max(start, sPendingPitches.size() + 1), n);
    }

    const CPlayerState* pitcher = moPitTeam ? moPitTeam->CurrentPitcher() : nullptr;
    const std::int32_t thrownBefore = pitcher ? pitcher->getLong(psd_pitcher_NumPitchesThrown) : 0;

    // The texts live across the pitches: most pitches make none, and
    // a string made and dropped at every pitch cost more than its test.
    std::string stealText;
    std::string commentary;
    for (std::size_t i = start; i <= n; ++i) {
        // The pitch the runner goes on: a foul becomes a swing and miss or a called strike, and the steal is settled.
        if (static_cast<std::int32_t>(i) == stealPitch) {
            if (sSequence[i - 1] == 'F' || sSequence[i - 1] == 'f') {
                sSequence[i - 1] = fielding::roll(1, 100) > 30 ? 'L' : 'S';
            }
            const std::int32_t code = request.stealCode;
            const bool safe = fielding::roll(1, 100) < request.chance;
            bStealSafe = safe;
            sPitchesSoFar = sSequence.substr(0, i);
            resolveStealAttempt(code, safe, stealText, sPitchesSoFar, false);
            mbResumingAtBat = mlOuts != 3;
            raiseAttemptSteal(code, safe);
            request.stealCode = scd_No_Steal;
            if (mbResumingAtBat) {
                msSequenceCarry = mbRaiseEvents ? std::string() : sSequence;
                CPlayerState* fieldingPitcher = moPitTeam ? moPitTeam->CurrentPitcher() : nullptr;
                if (!safe && fieldingPitcher) fieldingPitcher->increment(psd_NumOutsCompleted);
                msPendingPitches = sPitchesSoFar;
                return;
            }
        }

        // The words are drawn for every pitch (their own draws); the line
        // is made only for a host that is told of the pitch.
        const bool last = i == n;
        ISimHost* host = linkedHost();
        const bool told = host && (!mbRaiseEvents || last);
        const char letter = upperAsciiChar(sSequence[i - 1]);
        const auto line = [&](std::string_view words, std::int32_t number) {
            if (!told) return;
            commentary = words;
            if (number > 0) commentary += std::to_string(number);
        };
        switch (letter) {
            case 'B':
            case 'W':
            case 'P':
                ++balls;
                if (bPlainBalls) {
                    line("Ball ", balls);
                } else {
                    const std::string_view where = ballLocationWord(told);
                    if (told) line(std::string(where) + ", Ball ", balls);
                }
                break;
            case 'L': {
                ++strikes;
                const std::string_view called = calledStrikeWord(told);
                if (told) line(std::string(called) + " Strike ", strikes);
                break;
            }
            case 'S':
                ++strikes;
                line("Swing and Miss, Strike ", strikes);
                break;
            case 'F':
                if (strikes < kFullCountStrikes) {
                    ++strikes;
                    line("Foul Ball, Strike ", strikes);
                } else {
                    line("Foul Ball.", 0);
                }
                break;
            default: line(" (In Play)", 0); break;
        }

        // Tell the host of the pitch with its commentary.
        if (told) {
            const auto at = static_cast<std::int32_t>(i);
            host->Pitch(std::string(1, sSequence[i - 1]), commentary + " " + stealText, balls, strikes, last, at,
                        thrownBefore + at, sSequence);
        }
        // Only the pitch of the steal has its text.
        if (!stealText.empty()) stealText.clear();

        // On a full count with two outs the runners forced go with the pitch.
        if (strikes == kFullCountStrikes && balls == kFullCountBalls && mlOuts == kTwoOuts && moBases[1]) {
            std::string message;
            if (!moBases[2]) {
                mabRunnersInMotion[1] = true;
                message = fielding::escapedName(moBases[1]) + kRunningOnFullCount;
            } else if (!moBases[3]) {
                mabRunnersInMotion[1] = mabRunnersInMotion[2] = true;
                message = records::escapeHtml(moBases[1]->getText(psd_LastName)) + " and " +
                          records::escapeHtml(moBases[2]->getText(psd_LastName)) +
                          kRunningOnFullCount;
            } else {
                mabRunnersInMotion[1] = mabRunnersInMotion[2] = mabRunnersInMotion[3] = true;
                message = "All the runners will be set in motion on the 3-2 pitch...";
            }
            if (ISimHost* host = linkedHost()) host->statusMessage(message, kStatusDelay);
        }

        // Wait for the next pitch; an inning ended by a steal ends the sequence.
        raiseWaitForNextPitch();
        if (mbInningEndedInPA) return;
    }
}

std::string CGameSimulator::situationText() const {
    const std::string runners = baseRunnersText(moBases);
    const std::size_t outs = static_cast<std::size_t>(std::clamp(mlOuts, 0, 3));
    if (outs == 0) return masOutWords[0] + ", " + runners;
    return std::to_string(mlOuts) + " " + masOutWords[outs] + ", " + runners;
}

std::string CGameSimulator::baseRunnersText(const Bases& bases) const {
    if (mbRaiseEvents) return baseStateText(bases);
    const auto label = [&](std::size_t b) { return runnerLabel(*bases[b]); };
    const bool first = bases[1] != nullptr;
    const bool second = bases[2] != nullptr;
    const bool third = bases[3] != nullptr;
    if (first && second && third) {
        return "Bases Loaded, On First: " + label(1) + ", On Second: " + label(2) + ", On Third: " + label(3);
    }
    if (first && second) return "Runners on First " + label(1) + " and Second " + label(2);
    if (first && third) return "Runners on First " + label(1) + " and Third " + label(3);
    if (second && third) return "Runners on Second " + label(2) + " and Third " + label(3);
    if (first) return "Runner on First " + label(1);
    if (second) return "Runner on Second " + label(2);
    if (third) return "Runner on Third " + label(3);
    return "Bases Empty";
}

std::string CGameSimulator::baseStateText(const Bases& bases) {
    const bool first = bases[1] != nullptr;
    const bool second = bases[2] != nullptr;
    const bool third = bases[3] != nullptr;
    if (first && second && third) return "Bases Loaded";
    if (first && second) return "Runners on First and Second ";
    if (first && third) return "Runners on First and Third ";
    if (second && third) return "Runners on Second and Third";
    if (first) return "Runner on First";
    if (second) return "Runner on Second";
    if (third) return "Runner on Third";
    return "Bases Empty";
}

std::string CGameSimulator::runnerLabel(const CPlayerState& runner) {
    return "(" + runner.getText(psd_LinkablePlayerName) + " SP:" + runner.getText(psd_Speed_REAL) + ")";
}

std::string CGameSimulator::scoreLineText(const CTeamGameState& home, const CTeamGameState& visitor) {
    const bool homeFirst = home.Runs() > visitor.Runs();
    const CTeamGameState& a = homeFirst ? home : visitor;
    const CTeamGameState& b = homeFirst ? visitor : home;
    return records::escapeHtml(a.TeamName()) + " " + std::to_string(a.Runs()) + " - " +
           records::escapeHtml(b.TeamName()) + " " + std::to_string(b.Runs()) + "</SPAN>";
}

}  // namespace corvane::sim
