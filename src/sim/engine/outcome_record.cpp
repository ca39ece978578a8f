// The Outcomes2 row every completed plate appearance leaves: who faced
// whom, what the ball did, where each runner ended, the count and the game.
// Splits, game logs, news and the season archive read these codes.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "platform/base/invariants.h"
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
// A game's plate appearances and a few more.
constexpr std::size_t kPendingOutcomesReserve = 96;
constexpr std::int32_t kOffTheBases = -1;
constexpr std::size_t kPitchSequenceLength = 25;

constexpr std::array<Field, 4> kRunnerFields = {Field::Runner1stID, Field::Runner1stID, Field::Runner2ndID,
                                                Field::Runner3rdID};
constexpr std::array<Field, 4> kDestinationFields = {Field::FirstDest, Field::FirstDest, Field::SecondDest,
                                                    Field::ThirdDest};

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
    const auto& writer = core::session().outcomesWriter;
    if (!writer || !writer->recordset) throw dao::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set.");
    CORVANE_ASSERT(outsOnPlay >= 0 && outsOnPlay <= 3, std::to_string(outsOnPlay) + " outs on a play");
    const CPlayerState& batter = *snapshot.batter;
    const CPlayerState& pitcher = *snapshot.pitcher;
    const std::int32_t throws = pitcher.getLong(psd_Throws);

    // Made in place among the pending rows, and written from there.
    if (mPendingOutcomes.capacity() == 0) mPendingOutcomes.reserve(kPendingOutcomesReserve);
    core::COutcomesWriter::Row& row = mPendingOutcomes.emplace_back();
    try {
        // Who pitched to whom, and the outs the play made.
        row.set(Field::PitcherID, pitcher.playerID());
        row.set(Field::BatterID, batter.playerID());
        row.set(Field::HomeTeamPlayerID, batter.getLong(psd_TeamIndex) == idxHome ? batter.playerID() : pitcher.playerID());
        row.set(Field::PitcherHand, throws);
        row.set(Field::NumOutsOnPlay, outsOnPlay);

        // What the ball in play did: where it went, the runs it drove in, the batter's side.
        if (result != 0) {
            const std::string& location = moOutcomeSim->LocationCode();
            if (!location.empty()) row.setText(Field::LocationCode, location);
            const std::int32_t rbis = batter.getLong(psd_Batter_RBI) - snapshot.batterRBIBefore;
            if (rbis > 0) row.set(Field::RBIsOnPlay, rbis);
            row.set(Field::BatterHand, batterHand(batter, throws));
            // As a whole number: the enum would take a Variant slot of the row.
            row.set(Field::PlayLevel, static_cast<std::int32_t>(records::levelMajors));
            if (result & simResult_Hit) {
                row.set(Field::EventType, event_Hit);
                const std::int32_t type = hitType(result);
                row.set(Field::HitType, type);
                if (result & simResult_HR) row.set(Field::HRDistance, moOutcomeSim->HitDistance());
            } else if (result & simResult_PossibleOut) {
                row.set(Field::EventType, event_Out);
                if (result & simResult_SAC) row.set(Field::SAC, true);
                row.set(Field::HitToWhere, fielderFromResult(result));
                if (result & simResult_FB) {
                    row.set(Field::OutType, kOutFly);
                    row.set(Field::HitDepth, moOutcomeSim->HitDepth());
                } else if (result & simResult_GB) {
                    row.set(Field::OutType, kOutGround);
                }
            } else if (result & simResult_BB) {
                row.set(Field::EventType, event_BB);
            } else if (result & simResult_K) {
                row.set(Field::EventType, event_Out);
                row.set(Field::OutType, kOutStrikeout);
            }
        }

        // The runners on base and where each ended.
        for (std::int32_t base = 1; base <= 3; ++base) {
            const CPlayerState* runner = snapshot.runners[static_cast<std::size_t>(base)];
            if (!runner) continue;
            row.set(kRunnerFields[static_cast<std::size_t>(base)], runner->playerID());
            setRunnerDestination(row, runner->playerID(), base);
        }

        // The situation before the play and the count.
        row.set(Field::Outs, before.lOuts);
        row.set(Field::Inning, before.Inning);
        row.set(Field::BattingOrderSlot, moBatTeam ? moBatTeam->BattingOrderPos() : 0);
        row.setText(Field::PitchSequence, std::string_view(pitchText).substr(0, kPitchSequenceLength));
        row.set(Field::balls, balls);
        row.set(Field::strikes, strikes);
        row.set(Field::GameMonth, mlGameMonth);
        row.set(Field::GameDay, mlGameDay);
        row.set(Field::GameTemp, mlTemperature);
        row.set(Field::GamesID, mlGameID);
    } catch (...) {
        // A row cut short is no row.
        mPendingOutcomes.pop_back();
        throw;
    }

    // An unwatched game keeps its rows until it ends (one insert run at
    // the end instead of one per plate appearance); a watched one, or one
    // whose events an add-in follows, writes each row as it comes.
    const EngineServices& services = engineServices();
    const bool notify = services.wantsGameEvents && services.notifyGameEvent && services.wantsGameEvents();
    if (!mbRaiseEvents && !notify) return;
    // This row through the recordset (its id is the event's), those before
    // it first.
    const std::span<const core::COutcomesWriter::Row> pending(mPendingOutcomes);
    if (pending.size() > 1) writer->appendAll(pending.first(pending.size() - 1));
    try {
        writer->append(pending.back());
    } catch (...) {
        mPendingOutcomes.clear();
        throw;
    }
    mPendingOutcomes.clear();

    // An add-in following the game's events is told of the new row.
    if (notify) {
        dao::Recordset& rs = *writer->recordset;
        rs.setBookmark(rs.LastModified());
        services.notifyGameEvent(rs.get("GameEventID").toLong());
    }
}

void CGameSimulator::writePendingOutcomes() {
    if (mPendingOutcomes.empty()) return;
    const auto& writer = core::session().outcomesWriter;
    if (!writer || !writer->recordset) throw dao::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set.");
    writer->appendAll(mPendingOutcomes);
    mPendingOutcomes.clear();
}

void CGameSimulator::setRunnerDestination(core::COutcomesWriter::Row& row, std::int32_t runnerID,
                                          std::int32_t fromBase) {
    if (fromBase < 1 || fromBase > 3) return;
    std::int32_t destination = kOffTheBases;
    for (const CPlayerState* scored : mlScoredRunners) {
        if (scored && scored->playerID() == runnerID) destination = kScored;
    }
    for (std::int32_t base = 1; base <= 3 && destination == kOffTheBases; ++base) {
        const CPlayerState* on = moBases[static_cast<std::size_t>(base)];
        if (on && on->playerID() == runnerID) destination = base;
    }
    row.set(kDestinationFields[static_cast<std::size_t>(fromBase)], destination);
}

void clearGameOutcomes(std::int32_t gameID) {
    core::session().assocDb->Execute("DELETE FROM Outcomes2 WHERE GamesID = ?", {corvane::Variant(gameID)});
}

}  // namespace corvane::sim
