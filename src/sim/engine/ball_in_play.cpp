// A ball in play for a possible out takes one of three roads: a fielding
// error (the batter reaches), a ground ball (forces and double plays) or a
// catch in the air (tag-ups). The scorer's out code of a ground ball is shown
// to the host and read back for the fielders' assists and putouts.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_context.h"
#include "platform/base/text.h"
#include "records/code_texts.h"
#include "records/record_types.h"
#include "sim/engine/engine.h"
#include "sim/engine/fielding_support.h"
#include "sim/model/play_outcome_sim.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/manager_orders.h"
#include "sim/types/player_state.h"

namespace corvane::sim {

using fielding::kStatusDelay;
using fielding::splitAt;

namespace {

constexpr std::string_view kDoublePlayTag = "GDP.";

// Where the upper-case tag stands in the text upper-cased, without the copy:
// every ground ball asks.
std::size_t findUpperCased(std::string_view text, std::string_view tag) {
    if (tag.size() > text.size()) return std::string_view::npos;
    for (std::size_t at = 0; at + tag.size() <= text.size(); ++at) {
        std::size_t n = 0;
        while (n < tag.size() && corvane::upperAsciiChar(text[at + n]) == tag[n]) ++n;
        if (n == tag.size()) return at;
    }
    return std::string_view::npos;
}

// The leading digits of a chain piece as a fielder ("6(3)" is 6); 0 when
// there are none.
std::int32_t leadingFielder(std::string_view piece) {
    std::int32_t n = 0;
    for (char c : piece) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        n = n * 10 + (c - '0');
        if (n > records::posRF) return 0;
    }
    return n;
}

}  // namespace

void CGameSimulator::resolveBallInPlay(std::int32_t& result, CPlayerState& batter, CPlayerState& pitcher,
                                       tyAtBatOrders& pa, std::int32_t sacBuntCode) {
    // The batter is charged with an at bat and the fielder comes from the result.
    batter.increment(psd_Batter_AB);
    addToastPoints(1);
    mlFielder = fielderFromResult(result);
    const std::int32_t f = mlFielder;
    const std::string& location = moOutcomeSim->LocationCode();
    bool noOut = false;

    if (result & simResult_Error) {
        // An error: announce it and let the runners advance on it.
        if (ISimHost* host = linkedHost()) {
            const CPlayerState* fielder = moPitTeam->playerAtPosition(f);
            const std::string tail = "(" + records::getPositionAbbrev(f, false, 0) +
                                     (moOutcomeSim->ErrorOnPlay() ? ") makes a two base throwing ERROR On the Play!"
                                                                  : ") makes an ERROR On the Play!");
            if (mbRaiseEvents && !core::settings().userOptions.hideOnFieldMsg) {
                tyLineResult line;
                line.borderColor = "green";
                line.color = "green";
                line.backgroundColor = "white";
                line.borderStyle = "solid";
                line.hasText = true;
                line.text = fielding::plainName(fielder) + tail;
                host->showLineResult(line);
            }
            host->statusMessage(fielding::linkName(fielder) + tail, kStatusDelay);
        }
        ++mlErrorsThisHalf;
        // From now on no run of this half-inning is earned.
        if (mlOuts == 2) mbTwoOutError = true;
        advanceOnError(pa);
        return;
    }

    if (result & simResult_GB) {
        // A ground ball: play the runners, then credit the assists and put-outs.
        std::string runnerMessage;
        const std::string code = resolveGroundBall(f, runnerMessage, sacBuntCode, result, pa, noOut);
        const auto tag = findUpperCased(code, kDoublePlayTag);
        const bool doublePlay = tag != std::string::npos;
        if (!noOut) creditAssistsAndPutOuts(code, doublePlay);
        ISimHost* host = linkedHost();
        if (doublePlay) {
            std::vector<std::string> chain;
            parseFielderChain(static_cast<std::int32_t>(tag) + 1, code, chain);
            moPitTeam->addDoublePlay(chain);
            batter.increment(psd_Batter_DPsHit);
            pitcher.increment(psd_Pitcher_DPsInduced);
            if (host) host->groundIntoDP(0, 0, code.substr(tag + kDoublePlayTag.size()), location);
        } else if (host) {
            host->groundOut(0, 0, code.size() > 2 ? code.substr(2) : std::string(), location);
        }
        if (host && sacBuntCode != sac_None) {
            if (sacBuntCode == sac_Success) {
                host->statusMessage("SAC bunt for " + fielding::escapedName(&batter), kStatusDelay);
            } else if (sacBuntCode == sac_Unable_To_LayDown) {
                host->statusMessage("He was unable to lay the SAC bunt down...", kStatusDelay);
                // The live page animates a bunt that was not put down.
                gameOrders().BuntNotDown = true;
            } else if (sacBuntCode == sac_Put_Down_And_Failed) {
                host->statusMessage("He failed on the SAC bunt attempt...", kStatusDelay);
            }
        }
        if (host && !runnerMessage.empty()) host->statusMessage(runnerMessage, kStatusDelay);
    } else if (result & simResult_FB) {
        // A fly ball or a line drive caught.
        if (f >= records::posLF) {
            const std::string depth = fielding::hasLetter(location, 'D')   ? "Deep"
                                      : fielding::hasLetter(location, 'S') ? "Shallow"
                                                                           : "";
            raiseOutfieldFlyOut(f, pa.FlyDistance, depth);
        } else {
            const std::string& type = moOutcomeSim->BattedBallType();
            if (fielding::hasLetter(type, 'L')) {
                raiseLineOut(f);
            } else if (fielding::hasLetter(type, 'P')) {
                raisePopOut(f);
            } else if (fielding::hasLetter(type, 'F')) {
                raiseInfieldFlyOut(f);
            }
        }
        // A catch for the third out ends the half-inning: nobody runs.
        if (mlOuts + 1 < 3 && anyRunnerOn()) resolveTagUps(f, result, pa);
        if (CPlayerState* catcher = moPitTeam->playerAtPosition(f)) catcher->increment(psd_PutOuts);
    }

    // The batter's out, or the forced runner's on a fielder's choice.
    if (!noOut) ++mlOuts;
}

void CGameSimulator::creditAssistsAndPutOuts(const std::string& code, bool doublePlay) {
    // The chain is the second '.' part of the code, its fielders split at '-'.
    // Read in place: this runs on every ball in play, and only the first
    // three fielders and their count matter.
    const auto dot = corvane::findChar(code, '.');
    if (dot == std::string::npos) return;
    std::string_view rest = std::string_view(code).substr(dot + 1);
    rest = rest.substr(0, corvane::findChar(rest, '.'));
    std::array<std::string_view, 3> chain;
    std::size_t links = 0;
    while (true) {
        const auto dash = corvane::findChar(rest, '-');
        if (links < chain.size()) chain[links] = rest.substr(0, dash);
        ++links;
        if (dash == std::string_view::npos) break;
        rest.remove_prefix(dash + 1);
    }
    auto credit = [&](std::size_t n, playerStateData what) {
        const std::int32_t position = leadingFielder(chain[n]);
        if (position < 1) return;
        if (CPlayerState* p = moPitTeam->playerAtPosition(position)) p->increment(what);
    };
    if (links == 1) {
        credit(0, psd_PutOuts);
    } else if (!doublePlay) {
        credit(0, psd_Assists);
        credit(1, psd_PutOuts);
    } else if (links >= 3) {
        credit(0, psd_Assists);
        credit(1, psd_PutOuts);
        credit(1, psd_Assists);
        credit(2, psd_PutOuts);
    } else {
        // "GDP.6-3": the first fielder steps on the bag and throws.
        credit(0, psd_Assists);
        credit(0, psd_PutOuts);
        credit(1, psd_PutOuts);
    }
}

void CGameSimulator::parseFielderChain(std::int32_t start, const std::string& code, std::vector<std::string>& fielders) {
    // start is the 1-based place of "GDP."; the chain follows it.
    const auto from = static_cast<std::size_t>(std::max(0, start - 1)) + kDoublePlayTag.size();
    std::string chain = from < code.size() ? code.substr(from) : std::string();
    if (const auto cut = chain.find('~'); cut != std::string::npos) chain.erase(cut);
    fielders = splitAt(chain, '-');
}

bool CGameSimulator::isDeepFlyLocation(const std::string& location) {
    return isDeepFlyPlace(location);
}

bool CGameSimulator::isShallowLocation(const std::string& location) { return sim::isShallowLocation(location); }

void CGameSimulator::markRunnersReachedOnError() {
    for (std::size_t base = 1; base <= 3; ++base) {
        if (moBases[base]) moBases[base]->setValue(psd_ReachedOnError, true);
    }
}

std::int32_t CGameSimulator::countRunnersOnBase() const {
    return static_cast<std::int32_t>(std::count_if(moBases.begin() + 1, moBases.end(), [](const CPlayerState* r) {
        return r != nullptr;
    }));
}

bool CGameSimulator::basesLoaded() const { return countRunnersOnBase() == 3; }

std::int32_t CGameSimulator::leadRunnerBase() const {
    for (std::int32_t base = 3; base >= 1; --base) {
        if (moBases[static_cast<std::size_t>(base)]) return base;
    }
    return 0;
}

void CGameSimulator::raiseLineOut(std::int32_t fielder) {
    if (ISimHost* host = linkedHost()) host->LineOut(fielder, moOutcomeSim->LocationCode());
}

void CGameSimulator::raiseInfieldFlyOut(std::int32_t fielder) {
    if (ISimHost* host = linkedHost()) host->FlyOut(fielder, 0, "0", moOutcomeSim->LocationCode());
}

void CGameSimulator::raisePopOut(std::int32_t fielder) {
    if (ISimHost* host = linkedHost()) host->FlyOut(fielder, 0, "0", moOutcomeSim->LocationCode());
}

void CGameSimulator::raiseOutfieldFlyOut(std::int32_t fielder, std::int32_t distance, const std::string& depthWord) {
    if (ISimHost* host = linkedHost()) host->FlyOut(fielder, distance, depthWord, moOutcomeSim->LocationCode());
}

}  // namespace corvane::sim
