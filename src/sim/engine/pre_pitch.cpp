// What happens around the pitches of a plate appearance: the pitching change
// and the closer's call, the sacrifice-bunt attempt and the bunted ball, the
// wild pitch and the passed ball rolled before the pitches, the kind and
// radar speed of the last pitch, the add-ins' hook, and the injuries of a
// play with the substitutions they force. A user-managed team gets the
// in-game lineup card instead of a computer decision.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/app_context.h"
#include "core/random2.h"
#include "core/simulator.h"
#include "core/world_info.h"
#include "platform/base/rounding.h"
#include "records/code_texts.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/record_types.h"
#include "sim/engine/engine.h"
#include "sim/engine/fielding_support.h"
#include "sim/model/count_codes.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/injury.h"
#include "sim/model/play_outcome_sim.h"
#include "sim/teamstate/manager_ai.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/manager_orders.h"
#include "sim/types/player_state.h"

namespace corvane::sim {

using fielding::kStatusDelay;
using fielding::roll;

namespace {


// Sacrifice bunt: the batter's contact gives the chance to get it down and
// an adjustment of the chance that it works.
constexpr double kPoorBunterBelow = 40;
constexpr double kGoodBunterAbove = 85;
constexpr std::int32_t kLayDownPoor = 75, kLayDownAverage = 90, kLayDownGood = 95;
constexpr std::int32_t kBuntAdjustPoor = -10, kBuntAdjustAverage = 0, kBuntAdjustGood = 8;
constexpr std::int32_t kBuntWorksUpTo = 73;

// Wild pitch and passed ball: a roll of 1 to 1000 at or above the threshold.
constexpr double kWildPitchScale = 1000;
struct RatingBand {
    std::int32_t upTo;
    std::int32_t lowerThreshold;
};
constexpr RatingBand kWildPitchBands[] = {{25, 40}, {50, 25}, {75, 15}};
constexpr std::int32_t kWildPitchTopBand = 7;

// The kind and speed of the last pitch by the pitcher's velocity.
struct VelocityRow {
    double from;
    std::int32_t fastball, breaking, offSpeed, baseSpeed, jitterSides;
};
constexpr VelocityRow kVelocityRows[] = {
    {90, 90, 20, 15, 94, 6}, {80, 85, 20, 15, 92, 6}, {70, 80, 20, 15, 89, 3},
    {55, 70, 20, 15, 86, 3}, {40, 60, 30, 20, 84, 4}, {0, 50, 30, 25, 82, 5},
};
// The kinds of pitch in the order of their lottery's items.
constexpr std::string_view kPitchKinds[] = {"Fastball", "Breaking Pitch", "Off Speed"};
constexpr std::int32_t kBreakingPitch = 1;
constexpr std::int32_t kOffSpeed = 2;
constexpr double kTiredSpeedLoss = 0.5;
constexpr std::int32_t kBreakingMultiplierBase = 84;
constexpr std::int32_t kOffSpeedMultiplierBase = 81;
constexpr std::int32_t kMultiplierSides = 7;
constexpr std::int32_t kSlowestReadingBase = 63;
constexpr std::int32_t kSlowestReadingSides = 6;
constexpr std::int32_t kFastestReading = 101;

// The fielder who picks up a bunt, by a roll of 1 to 100.
struct BuntFielder {
    std::int32_t upTo;
    std::int32_t position;
    const char* location;
};
constexpr BuntFielder kBuntFielders[] = {{20, 3, "23"}, {40, 2, "2"}, {80, 1, "1"}, {100, 5, "25"}};

bool worldFlag(std::int32_t index) {
    const auto& world = core::session().worldInfo;
    return world && world->getBool(index);
}

std::string linkName(const CPlayerState& p) { return p.getText(psd_LinkablePlayerName); }

// Pitches thrown beyond what the pitcher had; 0 when he is within them.
double pitchesBeyondAvailable(const CPlayerState& pitcher) {
    const double d = pitcher.getDouble(psd_pitcher_NumPitchesThrown) - pitcher.getDouble(psd_NumPitchesAvailableNow);
    return d > 0 ? d : 0;
}

std::int32_t wildPitchThreshold(const Fixed4& adjustment, std::int32_t rating) {
    const std::int32_t t = whole(kWildPitchScale * adjustment.toReal());
    for (const RatingBand& band : kWildPitchBands) {
        if (rating <= band.upTo) return t - band.lowerThreshold;
    }
    return t - kWildPitchTopBand;
}

std::string injuryLine(const std::string& text) {
    return "<SPAN style='color:red;font-weight:bold'>" + text + "</SPAN>";
}

}  // namespace

// ---- Pitching changes ----

bool CGameSimulator::changePitcherIfDue(const tyGameState& situation) {
    CTeamGameState& fielding = *moPitTeam;
    const bool userManaged = fielding.HumanManaged();
    const bool due = fielding.MustChangePitcher() || (!userManaged && fielding.shouldHookPitcher(situation));
    bool widened = false;
    CPlayerState* arriving = nullptr;
    if (due) {
        if (userManaged) {
            openLineupCardForPitchingChange();
            return false;
        }
        const std::int32_t mode =
            fielding.pitchingSituation(situation) == bpSit_SaveSituation ? newPitcher_Closer : newPitcher_Normal;
        arriving = fielding.GetNewPitcher(mode, widened);
        if (!arriving && fielding.MustChangePitcher()) arriving = fielding.GetNewPitcher(newPitcher_MustChange, widened);
    } else if (!userManaged && !fielding.CloserUsed() &&
               // The setting last: the other tests are cheap and seldom all pass.
               fielding.pitchingSituation(situation) == bpSit_SaveSituation && worldFlag(core::winCloser)) {
        arriving = fielding.GetNewPitcher(newPitcher_Closer, widened);
        if (arriving) fielding.setCloserUsed(true);
    }
    if (!arriving) return false;
    fielding.changePitcher(arriving, 0);
    moOutcomeSim->InningExtendedByError(false);
    return true;
}

void CGameSimulator::openLineupCardForPitchingChange() {
    if (worldFlag(core::winMultiPlayer)) return;
    if (const auto& open = engineServices().openLineupCard) open(*this, true, 0);
}

void CGameSimulator::openLineupCardForInjury(std::int32_t playerID) {
    if (worldFlag(core::winMultiPlayer)) return;
    if (const auto& open = engineServices().openLineupCard) open(*this, false, playerID);
}

// ---- Bunts ----

std::int32_t CGameSimulator::attemptSacBunt() {
    const CPlayerState* batter = moBatTeam->currentBatter();
    const double contact = batter ? batter->getDouble(psd_Contact_REAL) : 0;
    std::int32_t layDown = kLayDownAverage;
    std::int32_t adjust = kBuntAdjustAverage;
    if (contact < kPoorBunterBelow) {
        layDown = kLayDownPoor;
        adjust = kBuntAdjustPoor;
    } else if (contact > kGoodBunterAbove) {
        layDown = kLayDownGood;
        adjust = kBuntAdjustGood;
    }
    if (roll(1, 100) > layDown) {
        gameOrders().BuntNotDown = true;
        if (ISimHost* host = linkedHost()) host->statusMessage("Unable to lay the SAC Bunt down...", kStatusDelay);
        return sac_Unable_To_LayDown;
    }
    return roll(1, 100) > kBuntWorksUpTo + adjust ? sac_Put_Down_And_Failed : sac_Success;
}

std::int32_t CGameSimulator::playBuntedBall(std::string& pitchText, tyAtBatOrders& pa) {
    std::int32_t result = simResult_GB | simResult_PossibleOut;
    pitchText = moOutcomeSim->buildPitchSequence(rollOutInPlay, pa, true, true, 0);
    const std::int32_t r = roll(1, 100);
    for (const BuntFielder& f : kBuntFielders) {
        if (r > f.upTo) continue;
        moOutcomeSim->FieldedBy(f.position);
        moOutcomeSim->LocationCode(f.location);
        setFielderFlag(f.position, result);
        break;
    }
    if (ISimHost* host = linkedHost(); host && mbRaiseEvents) {
        host->setHitOrOutLocation(false, 0, moOutcomeSim->LocationCode(), "G", 0);
    }
    return result;
}

// ---- Wild pitches and passed balls ----

bool CGameSimulator::checkWildPitch(CPlayerState& pitcher, CPlayerState& /*catcher*/) {
    const std::int32_t base = wildPitchThreshold(tunables().adjustWP, pitcher.getLong(psd_Control));
    const std::int32_t t = whole(base - pitchesBeyondAvailable(pitcher));
    return roll(1, static_cast<std::int32_t>(kWildPitchScale)) >= t;
}

bool CGameSimulator::checkPassedBall(CPlayerState& /*pitcher*/, CPlayerState& catcher) {
    const std::int32_t t = wildPitchThreshold(tunables().adjustPB, whole(catcher.getDouble(psd_Hands_REAL)));
    return roll(1, static_cast<std::int32_t>(kWildPitchScale)) >= t;
}

void CGameSimulator::playWildPitchOrPassedBall(bool passedBall, const std::string& pitchText, CPlayerState& pitcher,
                                               tyAtBatOrders& pa) {
    // The pitches before the one that got away are played first; the plate appearance resumes after it.
    mbResumingAtBat = true;
    if (!pitchText.empty()) {
        std::string thrown = pitchText;
        tyStealRequest noSteal;
        std::string soFar;
        bool safe = false;
        playPitchSequence(thrown, noSteal, soFar, safe, false, true, std::string());
    }
    // The wild pitch or passed ball is kept with the pending pitches and charged to the pitcher or the catcher.
    msPendingPitches = pitchText + (passedBall ? "P" : "W");
    ISimHost* host = linkedHost();
    if (passedBall) {
        CPlayerState* catcher = moPitTeam->playerAtPosition(records::posC);
        if (host) {
            const std::string name = catcher ? records::escapeHtml(catcher->getText(psd_LastName)) : std::string();
            host->statusMessage("<SPAN style='color:pink;font-size:28pt'>Passed Ball charged to " + name + "</SPAN>",
                                kStatusDelay);
        }
        if (catcher) catcher->increment(psd_PB);
    } else {
        if (host) {
            host->statusMessage("<SPAN style='color:pink;'>Wild Pitch charged to " +
                                    records::escapeHtml(pitcher.getText(psd_LastName)) + "</SPAN>",
                                kStatusDelay);
        }
        pitcher.increment(psd_Pitcher_WP);
    }
    // Every runner moves up one base.
    advanceRunnersOneBase(pa, passedBall);
}

// ---- The last pitch ----

namespace {

// The kinds' weights follow from the velocity row and the count alone: each
// lottery is laid once for the process and drawn from each game's source.
core::CSimulator& pitchKindLottery(std::size_t rowIndex, std::int32_t countCode, std::int32_t fastball,
                                   std::int32_t breaking, std::int32_t offSpeed) {
    constexpr std::size_t kCountSlots = kCountCount + 2;  // 0..12, and any other code
    static std::array<std::unique_ptr<core::CSimulator>, std::size(kVelocityRows) * kCountSlots> laid;
    const std::size_t countSlot =
        countCode >= 0 && countCode <= kCountCount ? static_cast<std::size_t>(countCode) : kCountSlots - 1;
    std::unique_ptr<core::CSimulator>& lottery = laid[rowIndex * kCountSlots + countSlot];
    if (!lottery) {
        lottery = std::make_unique<core::CSimulator>();
        lottery->setMode(core::CSimulator::kWeightedItems);
        lottery->resetWeightedItems({{static_cast<double>(fastball), 0},
                                     {static_cast<double>(breaking), 1},
                                     {static_cast<double>(offSpeed), 2}});
    }
    return *lottery;
}

}  // namespace

void CGameSimulator::choosePitchTypeAndSpeed(std::int32_t countCode, std::int32_t& speed, std::string_view& pitchName) {
    const CPlayerState* pitcher = moPitTeam ? moPitTeam->CurrentPitcher() : nullptr;
    const double velocity = pitcher ? pitcher->getDouble(psd_Velocity_REAL) : 0;
    const VelocityRow* row = &kVelocityRows[std::size(kVelocityRows) - 1];
    for (const VelocityRow& r : kVelocityRows) {
        if (velocity >= r.from) {
            row = &r;
            break;
        }
    }
    // A random spread on the pitcher's usual speed.
    const std::int32_t jitter = roll(1, row->jitterSides);
    // The count shifts the odds of the fastball, the breaking ball and the off-speed pitch.
    std::int32_t fastball = row->fastball;
    std::int32_t breaking = row->breaking;
    std::int32_t offSpeed = row->offSpeed;
    switch (countCode) {
        case count_0and1:
        case count_1and2: fastball -= 15; break;
        case count_0and2: fastball -= 20; break;
        case count_1and1: fastball -= 5; break;
        case count_2and0:
        case count_2and2: fastball += 5; break;
        case count_3and0:
            fastball += 20;
            breaking = 5;
            offSpeed = 10;
            break;
        case count_3and1:
            fastball += 15;
            breaking = 10;
            offSpeed = 15;
            break;
        case count_3and2:
            fastball += 10;
            breaking = 10;
            offSpeed = 15;
            break;
        default: break;
    }
    // Draw the kind of pitch.
    // Drawn by index: the kinds' names as Variants cost more than the rest.
    if (!moPitchKindRandom) {
        core::randomSource();  // made on first use
        moPitchKindRandom = core::simulation().random;
    }
    const std::int32_t kind =
        pitchKindLottery(static_cast<std::size_t>(row - kVelocityRows), countCode, fastball, breaking, offSpeed)
            .drawIndex(*moPitchKindRandom);
    pitchName = kind < 0 ? std::string_view() : kPitchKinds[kind];
    // The speed before the kind of pitch, slower for a pitcher past his pitches.
    std::int32_t g = row->baseSpeed + jitter;
    if (pitcher) {
        const double excess = pitchesBeyondAvailable(*pitcher);
        if (excess > 0) g = whole(g - kTiredSpeedLoss * excess);
    }
    // A breaking or off-speed pitch is slower by a drawn share.
    double multiplier = 1;
    if (kind == kBreakingPitch) {
        multiplier = (roll(1, kMultiplierSides) + kBreakingMultiplierBase) / 100.0;
    } else if (kind == kOffSpeed) {
        multiplier = (roll(1, kMultiplierSides) + kOffSpeedMultiplierBase) / 100.0;
    }
    // The reading stays between a drawn floor and the fastest the gun shows.
    const std::int32_t slowest = roll(1, kSlowestReadingSides) + kSlowestReadingBase;
    speed = records::clampLong(whole(g * multiplier), slowest, kFastestReading);
}

void CGameSimulator::notifyAddInsOfPlateAppearance(CPlayerState& batter, CPlayerState& pitcher) {
    if (!mbRaiseEvents || mbAutoPlayingLiveGame || !mbHostLinked) return;
    if (const auto& notify = engineServices().notifyPlateAppearance) {
        notify(mlGameID, batter.playerID(), pitcher.playerID());
    }
}

// ---- Injuries ----

void CGameSimulator::rollPlayInjuries(std::int32_t result, CPlayerState& batter, tyInjuryOnPlay& injury) {
    const auto hurt = [&](CPlayerState* player, CTeamGameState* team) {
        if (injury.player || !player || !team->isInjuryCandidate(player->playerID())) return false;
        if (!checkInjuryOnPlay(*player)) return false;
        injury.player = player;
        injury.team = team;
        return true;
    };
    const auto fielderAt = [&](std::int32_t position) {
        return position >= 1 && position <= 9 ? moPitTeam->playerAtPosition(position) : nullptr;
    };
    const std::int32_t fieldedBy = moOutcomeSim->FieldedBy();
    if (result & simResult_Hit) {
        if (hurt(fielderAt(fieldedBy), moPitTeam)) return;
        hurt(&batter, moBatTeam);
    } else if (result & simResult_PossibleOut) {
        if (hurt(&batter, moBatTeam)) return;
        const CPlayerState* marked = fielderAt(fielderFromResult(result));
        if (marked && moPitTeam->isInjuryCandidate(marked->playerID()) && fieldedBy != 0) {
            hurt(fielderAt(fieldedBy), moPitTeam);
        }
    }
}

void CGameSimulator::rollPitcherInjury(CPlayerState& pitcher, tyInjuryOnPlay& injury) {
    if (injury.player || !moPitTeam->isInjuryCandidate(pitcher.playerID())) return;
    if (!checkInjuryOnPlay(pitcher)) return;
    injury.player = &pitcher;
    injury.team = moPitTeam;
}

void CGameSimulator::applyInjuryConsequences(const tyInjuryOnPlay& injury) {
    CPlayerState* hurt = injury.player;
    CTeamGameState* team = injury.team;
    if (!hurt || !team) return;
    // A player is hurt at most once a game.
    if (hurt->getBool(psd_InjuredThisGame)) return;
    hurt->setValue(psd_InjuredThisGame, true);
    const CInjury* held = simModel().injury.get();
    ISimHost* host = linkedHost();
    if (host) {
        const std::string injury = held ? records::escapeHtml(held->InjuryText()) : std::string();
        host->statusMessage("<SPAN style='color:red;font-size:120%'>INJURY! - " +
                                records::getPositionAbbrev(hurt->getLong(psd_CurPosition), false, 0) + " &nbsp;" +
                                linkName(*hurt) + " suffered a " + injury + "</SPAN>",
                            kStatusDelay);
    }
    // The injury goes on the club's list for the end of the game.
    team->addInjury(hurt->playerID(), held ? held->InjurySevertity() : 0, held ? held->InjuryID() : 0);

    const bool overWithThreeOuts = isGameOver(mlHalfInning) && mlOuts >= 3;
    const std::int32_t slot = hurt->getLong(psd_BattingOrderSlot);
    CManagerAI* teamManager = manager(team->SideIndex());
    // A computer team's bench player takes the hurt player's place.
    const auto replace = [&] {
        CPlayerState* sub = teamManager ? teamManager->findInjuryReplacement(*team, hurt) : nullptr;
        // With nobody left on the bench the hurt player stays in.
        if (!sub || !team->replacePlayer(hurt, sub, true, slot)) return static_cast<CPlayerState*>(nullptr);
        if (host) {
            host->statusMessage(injuryLine(linkName(*sub) + " comes in to play " +
                                           records::getPositionAbbrev(sub->getLong(psd_CurPosition), false, 0) +
                                           " for the injured " + linkName(*hurt)),
                                kStatusDelay);
        }
        sub->setValue(psd_AppearanceType, appDefensiveReplacement);
        sub->setValue(psd_BattingOrderSlot, slot);
        return sub;
    };

    // A hurt pitcher leaves the mound: the user picks his successor, the computer brings one in.
    if (team == moPitTeam) {
        if (overWithThreeOuts) return;
        if (hurt == team->CurrentPitcher()) {
            if (team->HumanManaged()) {
                openLineupCardForPitchingChange();
                return;
            }
            bool widened = false;
            CPlayerState* arriving = team->GetNewPitcher(newPitcher_HurtPitcher, widened);
            if (!arriving) return;
            if (host) {
                host->statusMessage(injuryLine(linkName(*arriving) + " comes in for the injured " + linkName(*hurt)),
                                    kStatusDelay);
            }
            team->changePitcher(arriving, slot);
            moOutcomeSim->InningExtendedByError(false);
        } else if (team->HumanManaged()) {
            openLineupCardForInjury(hurt->playerID());
        } else {
            replace();
        }
        return;
    }

    // With fewer than three outs a hurt batter or runner stays in.
    if (team->HumanManaged()) {
        if (!overWithThreeOuts) openLineupCardForInjury(hurt->playerID());
        return;
    }
    if (mlOuts < 3 || isGameOver(mlHalfInning)) return;
    CPlayerState* sub = replace();
    if (!sub) return;
    for (std::int32_t base = 1; base <= 3; ++base) {
        if (moBases[static_cast<std::size_t>(base)] != hurt) continue;
        sub->setValue(psd_ResponsiblePitcher, hurt->getLong(psd_ResponsiblePitcher));
        sub->setValue(psd_PitcherFacedWhenHeGotOn, hurt->getLong(psd_PitcherFacedWhenHeGotOn));
        sub->setValue(psd_ReachedOnError, hurt->getBool(psd_ReachedOnError));
        setRunner(sub, base);
        if (host) host->UpdateBases();
    }
}

}  // namespace corvane::sim
