// The Outcomes2 row every completed plate appearance leaves: who faced
// whom, what the ball did, where each runner ended, the count and the game.
// Splits, game logs, news and the season archive read these codes.
#include <array>
#include <cstdint>
#include <string>

#include "core/assoc_data.h"
#include "core/globals.h"
#include "platform/dao/dao.h"
#include "records/record_types.h"
#include "sim/engine/engine.h"
#include "sim/model/play_outcome_sim.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/player_state.h"

namespace corvane::sim {

namespace {

using Field = core::COutcomesWriter::Field;

// outcomeEventTypes
constexpr std::int32_t event_Hit = 1;
constexpr std::int32_t event_Out = 2;
constexpr std::int32_t event_BB = 3;
// OutType
constexpr std::int32_t kOutFly = 1;
constexpr std::int32_t kOutGround = 2;
constexpr std::int32_t kOutStrikeout = 3;
// Destination of a runner who scored, and of one put out or gone.
constexpr std::int32_t kScored = 4;
constexpr std::int32_t kOffTheBases = -1;
constexpr std::size_t kPitchSequenceLength = 25;

constexpr std::array<Field, 4> kRunnerFields = {Field::Runner1stID, Field::Runner1stID, Field::Runner2ndID,
                                                Field::Runner3rdID};
constexpr std::array<const char*, 4> kDestinationColumns = {"", "FirstDest", "SecondDest", "ThirdDest"};

// HitType of the first kind of hit set: 1 single .. 4 home run.
std::int32_t hitType(std::int32_t result) {
    std::int32_t type = 1;
    for (const std::int32_t bit : {simResult_1B, simResult_2B, simResult_3B, simResult_HR}) {
        if (result & bit) return type;
        ++type;
    }
    return 0;
}

// A switch hitter bats from the side opposite the pitcher's hand.
std::int32_t batterHand(const CPlayerState& batter, std::int32_t pitcherThrows) {
    const std::int32_t bats = batter.getLong(psd_Bats);
    if (bats != records::handBoth) return bats;
    return pitcherThrows == records::handLeft ? records::handRight : records::handLeft;
}

}  // namespace

void CGameSimulator::writeOutcomeRow(std::int32_t result, const std::string& pitchText, const tyGameState& before,
                                     const tyRunnerSnapshot& snapshot, std::int32_t outsOnPlay, std::int32_t balls,
                                     std::int32_t strikes) {
    const auto& writer = modGlobals::g().outcomesWriter;
    if (!writer || !writer->recordset) throw dao::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set.");
    dao::Recordset& rs = *writer->recordset;
    const CPlayerState& batter = *snapshot.batter;
    const CPlayerState& pitcher = *snapshot.pitcher;
    const std::int32_t throws = pitcher.getLong(psd_Throws);

    // 1.
    rs.AddNew();
    writer->set(Field::PitcherID, pitcher.playerID());
    writer->set(Field::BatterID, batter.playerID());
    writer->set(Field::HomeTeamPlayerID,
                batter.getLong(psd_TeamIndex) == idxHome ? batter.playerID() : pitcher.playerID());
    writer->set(Field::PitcherHand, throws);
    writer->set(Field::NumOutsOnPlay, outsOnPlay);

    // 2.
    if (result != 0) {
        const std::string& location = moOutcomeSim->LocationCode();
        if (!location.empty()) writer->set(Field::LocationCode, location);
        const std::int32_t rbis = batter.getLong(psd_Batter_RBI) - snapshot.batterRBIBefore;
        if (rbis > 0) writer->set(Field::RBIsOnPlay, rbis);
        writer->set(Field::BatterHand, batterHand(batter, throws));
        writer->set(Field::PlayLevel, records::levelMajors);
        if (result & simResult_Hit) {
            writer->set(Field::EventType, event_Hit);
            const std::int32_t type = hitType(result);
            writer->set(Field::HitType, type);
            if (result & simResult_HR) writer->set(Field::HRDistance, moOutcomeSim->HitDistance());
        } else if (result & simResult_PossibleOut) {
            writer->set(Field::EventType, event_Out);
            if (result & simResult_SAC) writer->set(Field::SAC, true);
            writer->set(Field::HitToWhere, fielderFromResult(result));
            if (result & simResult_FB) {
                writer->set(Field::OutType, kOutFly);
                writer->set(Field::HitDepth, moOutcomeSim->HitDepth());
            } else if (result & simResult_GB) {
                writer->set(Field::OutType, kOutGround);
            }
        } else if (result & simResult_BB) {
            writer->set(Field::EventType, event_BB);
        } else if (result & simResult_K) {
            writer->set(Field::EventType, event_Out);
            writer->set(Field::OutType, kOutStrikeout);
        }
    }

    // 3.
    for (std::int32_t base = 1; base <= 3; ++base) {
        const CPlayerState* runner = snapshot.runners[static_cast<std::size_t>(base)];
        if (!runner) continue;
        writer->set(kRunnerFields[static_cast<std::size_t>(base)], runner->playerID());
        setRunnerDestination(rs, runner->playerID(), base);
    }

    // 4.
    writer->set(Field::Outs, before.lOuts);
    writer->set(Field::Inning, before.Inning);
    writer->set(Field::BattingOrderSlot, moBatTeam ? moBatTeam->BattingOrderPos() : 0);
    writer->set(Field::PitchSequence, pitchText.substr(0, kPitchSequenceLength));
    writer->set(Field::balls, balls);
    writer->set(Field::strikes, strikes);
    writer->set(Field::GameMonth, mlGameMonth);
    writer->set(Field::GameDay, mlGameDay);
    writer->set(Field::GameTemp, mlTemperature);
    writer->set(Field::GamesID, mlGameID);

    // 5.
    rs.Update();

    // 6.
    const EngineServices& services = engineServices();
    if (services.wantsGameEvents && services.notifyGameEvent && services.wantsGameEvents()) {
        rs.setBookmark(rs.LastModified());
        services.notifyGameEvent(rs.get("GameEventID").toLong());
    }
}

void CGameSimulator::setRunnerDestination(dao::Recordset& outcomes, std::int32_t runnerID, std::int32_t fromBase) {
    if (fromBase < 1 || fromBase > 3) return;
    std::int32_t destination = kOffTheBases;
    for (const CPlayerState* scored : mlScoredRunners) {
        if (scored && scored->playerID() == runnerID) destination = kScored;
    }
    for (std::int32_t base = 1; base <= 3 && destination == kOffTheBases; ++base) {
        const CPlayerState* on = moBases[static_cast<std::size_t>(base)];
        if (on && on->playerID() == runnerID) destination = base;
    }
    outcomes.set(kDestinationColumns[static_cast<std::size_t>(fromBase)], destination);
}

}  // namespace corvane::sim
