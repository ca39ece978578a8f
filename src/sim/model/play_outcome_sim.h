// One plate appearance between a batter and a pitcher: the outcome, the
// pitches that lead to it, and where a ball in play goes. The match engine
// owns one model per game; it plays runners and outs from the result bits
// and the last-play properties left behind here.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/random2.h"
#include "sim/types/rated_player.h"

namespace corvane::core {
class CSimulator;
}

namespace corvane::sim {

class CBallPark;
class CPlayerState;
class IGameTeam;
class IGameSimulator;
class ISimHost;
struct tyAtBatOrders;

// Result bits of a plate appearance (combined by OR).
enum SimResults : std::int32_t {
    simResult_GB = 1,
    simResult_FB = 2,
    simResult_K = 4,
    simResult_1B = 8,
    simResult_2B = 16,
    simResult_3B = 32,
    simResult_HR = 64,
    simResult_BB = 128,
    simResult_HBP = 256,
    simResult_WP = 512,
    simResult_PB = 1024,
    simResult_Error = 2048,
    // simResult_Hit, simResult_To1 and simResult_To9 live in rated_player.h.
    simResult_PossibleOut = 8192,
    simResult_To2 = 1 << 15,
    simResult_To3 = 1 << 16,
    simResult_To4 = 1 << 17,
    simResult_To5 = 1 << 18,
    simResult_To6 = 1 << 19,
    simResult_To7 = 1 << 20,
    simResult_To8 = 1 << 21,
    simResult_InfieldHit = 8388608,
    simResult_SpecialResult = 16777216,
    simResult_SAC = 33554432,
    simResult_Wall_Ball = 67108864,
    simResult_PopUp = 134217728,
    simResult_LineDrive = 268435456,
};

enum specialPlays : std::int32_t {
    speNone = 0,
    speGreatDefCatch = 1,
    speBallFlyTurnsIntoHR = 2,
    speHRTurnsIntoFly = 3,
    speOutTurnsToHitDueToBadRange = 4,
    speHitDrawnInInfield = 5,
};

enum hitDepths : std::int32_t { hitShallow = 1, hitMed = 2, hitDeep = 3 };

// The four weights of the outcome lottery of the last plate appearance and
// the hit weights they come from.
struct OutcomeWeights {
    double walk = 0;
    double strikeout = 0;
    double single = 0;
    double dbl = 0;
    double triple = 0;
    double homeRun = 0;
    double hit = 0;  // the four hit weights (and the hit-and-run factor)
    double out = 0;
    double averaging = 0;  // sum of the pitcher's and the batter's averaging weights
};

class CPlayOutcomeSim {
public:
    CPlayOutcomeSim();
    ~CPlayOutcomeSim();
    CPlayOutcomeSim(const CPlayOutcomeSim&) = delete;
    CPlayOutcomeSim& operator=(const CPlayOutcomeSim&) = delete;

    // ---- The outcome (play_outcome_sim.cpp) ----

    // The host to report to (null: none); a live game page is told where
    // each ball in play went.
    void setSimHost(ISimHost* host);
    void releaseSimHost();

    // Decides one plate appearance and returns its result bits. pitchText
    // comes in with the pitches already thrown and goes out with the whole
    // sequence. engine and the teams may be null (neutral play); unusedOne
    // is passed as 1 by every caller. A look-up that fails (a code without
    // fielders, an attribute that is not a number) raises corvane::Error.
    std::int32_t resolvePlateAppearance(IGameSimulator* engine, std::string& pitchText,
                                        IGameTeam* battingTeam, IGameTeam* fieldingTeam,
                                        tyAtBatOrders& orders, std::int32_t batterSide,
                                        std::int32_t sacBuntCode, std::int32_t unusedOne,
                                        std::int32_t stealCode);

    // The batter's line against the pitcher's hand; the pitcher's against
    // the batter's side.
    void setBatterRatings(const CRatedPlayer& line) { batter_ = line; }
    void setPitcherRatings(const CRatedPlayer& line) { pitcher_ = line; }

    // The lowest fielding position whose bit is set; 0 when none is.
    static std::int32_t fielderFromResult(const std::int32_t& resultBits) { return fielderOfResult(resultBits); }

    void BallPark(std::shared_ptr<CBallPark> park);
    const CBallPark* BallPark() const { return park_.get(); }
    // True: a new neutral park replaces the park and neutral mode is on.
    // False: neutral mode is off, the park stays.
    void NeutralPark(bool on);
    bool NeutralPark() const { return neutral_; }

    // Wind direction (windDir) and speed in miles per hour.
    void setWind(std::int32_t direction, std::int32_t speedMph);
    void Temperature(std::int32_t degrees) { temperature_ = degrees; }
    void Altitude(std::int32_t feet);

    std::int32_t HitDepth() const { return hitDepth_; }
    std::int32_t SpecialPlay() const { return specialPlay_; }
    std::int32_t HitDistance() const { return hitDistance_; }
    bool ErrorOnPlay() const { return errorOnPlay_; }
    std::int32_t ErrorBases() const { return errorBases_; }
    std::int32_t FieldedBy() const { return fieldedBy_; }
    void FieldedBy(std::int32_t position) { fieldedBy_ = position; }
    std::int32_t Balls() const { return balls_; }
    std::int32_t Strikes() const { return strikes_; }
    std::int32_t FenceQuadrant() const { return fenceQuadrant_; }
    const std::string& LocationCode() const { return locationCode_; }
    void LocationCode(std::string code) { locationCode_ = std::move(code); }
    const std::string& BattedBallType() const { return battedBallType_; }
    bool InningExtendedByError() const { return inningExtendedByError_; }
    void InningExtendedByError(bool on) { inningExtendedByError_ = on; }

    // What the last plate appearance drew (roll1B .. rollBB) before the
    // ball in play was played, and the weights it drew from.
    std::int32_t LastOutcome() const { return outcome_; }
    const OutcomeWeights& LastWeights() const { return weights_; }

    // Re-reads the season's throttles and the real-players setting, which
    // the model takes when it is made (a plate appearance reads no database).
    void refreshSeasonLimits();

    // ---- Pitch sequences (pitch_sequence.cpp) ----

    // The pitches before the ball in play of the outcome, or the whole
    // strikeout or walk. Sets Balls and Strikes for a ball in play.
    std::string buildPitchSequence(const std::int32_t& outcome, const tyAtBatOrders& orders,
                                   bool avoidTwoStrikes, bool avoidThreeBalls, std::int32_t stealCode);
    std::string drawStrikeoutSequence();
    std::string drawWalkSequence();
    // Appends 1 to 10 fouls.
    void addFouls(std::string& text);

    static bool hasStrike(const std::string& text);
    static std::string trimExtraStrikes(const std::string& text);
    static std::string trimToThirdStrike(const std::string& text);
    static std::string trimExtraBalls(const std::string& text);
    static std::string trimToFourthBall(const std::string& text);

private:
    // Outcome steps (play_outcome_sim.cpp).
    // The draw of the outcome lottery of the two lines at the count (its
    // code, 0 for none) under the orders; sets the weights it drew from.
    std::int32_t drawOutcome(std::int32_t count, const tyAtBatOrders& orders, bool pitcherBatting);
    void buildOutcomeLottery(double countFactor, const tyAtBatOrders& orders, bool twoStrikes,
                             bool hittersCount, bool pitcherBatting, core::CSimulator& lottery);
    std::int32_t drawHitType();
    // The 3-0 swing rule for a sequence built from an empty count.
    void applyThreeNothingRule(std::string& pitchText, const tyAtBatOrders& orders, bool noThreeBalls);
    // Marks the runners and extends the inning after an error with two outs.
    void handleTwoOutError(IGameSimulator& engine);
    // Tells a live page where the ball went (nothing for any other host).
    void notifyLivePage(bool hit, std::int32_t hitType, const std::string& location,
                        const std::string& resultCode, std::int32_t distance);
    // A uniform whole number in lowest..highest from the model's random
    // source; inline, as every step of a plate appearance rolls.
    std::int32_t roll(std::int32_t lowest, std::int32_t highest) { return random_->randomInt(lowest, highest); }

    // ---- Batted balls (batted_balls.cpp) ----

    // A hit of the kind (roll1B .. rollHr): location, fielder, catches, the
    // fence; adds its bits.
    void resolveHit(std::int32_t kind, std::int32_t& resultBits, tyAtBatOrders& orders,
                    std::int32_t batterSide);
    // An out in play: code, fielder, drawn-in infield, flies over the fence,
    // misplays and errors; adds its bits.
    void resolveOutInPlay(std::int32_t& resultBits, tyAtBatOrders& orders, std::int32_t batterSide,
                          IGameSimulator* engine);

    void drawHitLocation(std::int32_t kind, std::int32_t& resultBits, std::int32_t& fielder,
                         std::int32_t batterSide);
    std::string randomBuntLocation();
    std::int32_t drawOutFielder(const std::string& code);
    void setBattedBallFlags(std::int32_t& resultBits);
    std::int32_t drawMisplayedHitType();
    void resolveParkLocation(const std::string& location, std::int32_t& quadrant, std::int32_t& depth,
                             bool homeRun);
    std::int32_t depthFromLocation();
    std::int32_t computeDistance(std::int32_t fielder, std::int32_t& quadrant, bool homeRun,
                                 std::int32_t& depth);
    bool rollFieldingError(std::int32_t position);
    // The same with the fielding team's player at the position already looked up.
    bool rollFieldingError(std::int32_t position, const CPlayerState* player);
    static std::int32_t minFieldingThreshold(std::int32_t position);
    static std::int32_t maxFieldingThreshold(std::int32_t position);
    bool rollThrowingError(std::int32_t position);
    std::int32_t rollThrowingErrorBases();
    // The fielding team's player at the position; null in neutral mode or
    // when nobody plays there.
    CPlayerState* fielderAt(std::int32_t position) const;
    // The batted-ball tests drive these steps one at a time.
    friend class BattedBallProbe;

    // ---- State ----

    CRatedPlayer batter_;
    CRatedPlayer pitcher_;
    std::shared_ptr<CBallPark> park_;
    bool neutral_ = false;
    ISimHost* host_ = nullptr;
    bool hostIsLivePage_ = false;
    std::int32_t windDirection_ = 0;
    std::int32_t windEffect_ = 0;
    std::int32_t temperature_ = 0;
    std::int32_t altitudeEffect_ = 0;
    IGameTeam* battingTeam_ = nullptr;
    IGameTeam* fieldingTeam_ = nullptr;

    OutcomeWeights weights_;

    // Season limits read when the model is made.
    std::int32_t singleThrottle_ = 0;
    std::int32_t doubleThrottle_ = 0;
    std::int32_t hrThrottle_ = 0;
    std::int64_t hrThrottleMaxPctRaw_ = 0;  // four decimals
    bool realPlayers_ = false;

    // The program-wide source, which every lottery of the model draws on too.
    std::shared_ptr<core::CRandom2> random_;
    std::unique_ptr<core::CSimulator> outcomeLottery_;
    // The outcome lotteries laid in the game, by their inputs.
    struct OutcomeLotteries;
    std::unique_ptr<OutcomeLotteries> outcomeLotteries_;
    std::unique_ptr<core::CSimulator> hitKindLottery_;

    // Last-play results.
    std::int32_t outcome_ = 0;
    std::string locationCode_;
    std::string battedBallType_;
    std::int32_t fieldedBy_ = 0;
    std::int32_t hitDepth_ = 0;
    std::int32_t hitDistance_ = 0;
    std::int32_t specialPlay_ = 0;
    bool errorOnPlay_ = false;
    std::int32_t errorBases_ = 0;
    std::int32_t balls_ = 0;
    std::int32_t strikes_ = 0;
    std::int32_t fenceQuadrant_ = 0;
    bool inningExtendedByError_ = false;
};

}  // namespace corvane::sim

namespace corvane::sim {

// The count code (1 + 3 * balls + strikes, 1..12) of a pitch text, or 0 when
// it holds more than four balls or more than three strikes. balls and
// strikes are written only when store is true; strikePitches is added to.
std::int32_t parsePitchCount(const std::string& text, bool store, std::int32_t& balls, std::int32_t& strikes,
                             std::int32_t& strikePitches);
// Whether parsePitchCount reads the text as 3-0 (count_3and0).
bool isThreeAndNothing(const std::string& text);
// The strikes of the text.
std::int32_t getStrikes(const std::string& text);

}  // namespace corvane::sim
