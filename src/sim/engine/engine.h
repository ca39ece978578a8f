// The match engine: one CGameSimulator plays one scheduled game, one plate
// appearance per call of playNextAtBat, and reports every event to its host
// (ISimHost) and, for a watched game, to the owner's event receiver. The
// members are grouped by the source file that implements them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/assoc_data.h"
#include "platform/base/invariants.h"
#include "sim/types/game_types.h"
#include "sim/types/rated_player.h"

namespace dao {
class Recordset;
}
namespace corvane::core {
class CRandom2;
class CSimulator;
class CXMLRangeTable;
}

namespace corvane::sim {

class CBallPark;
class CGameLog;
class CManagerAI;
class CPlayOutcomeSim;
class CPlayerState;
class CTeamGameState;
class CGameSimulator;

// Side indexes of the two teams.
enum idxTeams : std::int32_t { idxHome = 1, idxvis = 2 };

// Outcome of a sacrifice-bunt attempt.
enum sacBuntAttemptCodes : std::int32_t {
    sac_None = -1,
    sac_Unable_To_LayDown = 1,
    sac_Put_Down_And_Failed = 2,
    sac_Success = 3,
};

// What the batting side asked for before the pitches; the pitch playback
// reads it and clears the steal once the attempt is made.
struct tyStealRequest {
    std::int32_t stealCode = 0;        // stealCodes
    bool sacBunt = false;              // the computer's sacrifice bunt
    std::int32_t chance = 0;           // steal success chance, percent
    std::int32_t sacBuntSideValue = 0; // the manager's bunt success chance
};

// Who was where when the pitches of a plate appearance began, for the
// outcome row. runners[1..3]; runners[0] unused.
struct tyRunnerSnapshot {
    CPlayerState* batter = nullptr;
    CPlayerState* pitcher = nullptr;
    std::int32_t batterRBIBefore = 0;
    std::array<CPlayerState*, 4> runners{};
};

// The player hurt on a play and his team (both null when nobody was hurt).
struct tyInjuryOnPlay {
    CPlayerState* player = nullptr;
    CTeamGameState* team = nullptr;
};

// The engine's own events, received by the owner of a watched game. Every
// method does nothing by default; the engine raises updateMatchupData,
// attemptSteal and WaitForNextPitch in every game.
class IGameSimulatorEvents {
public:
    virtual ~IGameSimulatorEvents() = default;
    virtual void Pitch(const std::string& /*sPitch*/, const std::string& /*sAdditionalInfo*/,
                       std::int32_t /*lBalls*/, std::int32_t /*lStrikes*/, bool /*bResPitch*/,
                       std::int32_t /*lThisPitch*/, std::int32_t /*lTotPitches*/) {}
    virtual void attemptSteal(std::int32_t /*lStealCode*/, bool /*bSuccess*/) {}
    virtual void WaitForNextPitch(bool& /*bContinue*/) {}
    virtual void updateMatchupData(bool& /*bPitchingChange*/, bool /*bPinchHitter*/) {}
    virtual void pitchingChange() {}
    virtual void UpdateLineScore() {}
    // The answers replace the computer's choice; they start false. The
    // questions are HTML, asked through the message service.
    virtual void GetTagupDecision(bool& /*bTagup*/, const std::string& /*sMsg*/) {}
    virtual void GetTagupThrowDecision(bool& /*bMakeThrow*/, const std::string& /*sMsg*/) {}
    virtual void ParkInformationLoaded() {}
    virtual void BatterUp() {}
};

// Everything a finished game leaves behind, written by the game results:
// the game end calls these in the order they are declared, after the
// plate-appearance rows an unwatched game kept. Unset, the game ends without
// writing anything.
class IGameResultWriters {
public:
    virtual ~IGameResultWriters() = default;
    // Per team, home then visitor.
    virtual void savePitchingStats(CTeamGameState& team, bool postSeason) = 0;
    virtual void saveHittingStats(CTeamGameState& team, bool postSeason) = 0;
    virtual void updatePlayerCondition(CTeamGameState& team) = 0;
    virtual void processGameInjuries(CTeamGameState& team) = 0;
    // Regular season only, home then visitor.
    virtual void saveHittingStatsByTeam(CTeamGameState& team) = 0;
    virtual void savePitchingStatsByTeam(CTeamGameState& team) = 0;
    // The Games row, decisions, complete games and team records; returns
    // the player id of the pitcher of a no-hitter, 0 when none.
    virtual std::int32_t updateGameInformation(CGameSimulator& game, bool postSeason) = 0;
    // Returns the box-score id.
    virtual std::int32_t makeBoxScore(CGameSimulator& game) = 0;
    // Regular-season no-hitter: the news bite, then the milestone.
    virtual void postNoHitter(std::int32_t pitcherID, std::int32_t gameID) = 0;
    virtual void recordNoHitterMilestone(std::int32_t pitcherID, std::int32_t gameID) = 0;
    // Post-season games.
    virtual void savePostSeasonHistory(CGameSimulator& game, std::int32_t boxScoreID) = 0;
};

// What the engine calls of higher subsystems (the live page's lineup card,
// add-ins, news). Each is set when its subsystem lands; an empty hook does
// nothing.
struct EngineServices {
    std::shared_ptr<IGameResultWriters> resultWriters;
    // The in-game lineup card: a forced pitching change (player id 0) or the
    // replacement of an injured player.
    std::function<void(CGameSimulator& game, bool forcePitchingChange, std::int32_t playerID)> openLineupCard;
    // The add-ins' per-plate-appearance hook.
    std::function<void(std::int32_t gameID, std::int32_t batterID, std::int32_t pitcherID)> notifyPlateAppearance;
    // A walk-off home run's news item.
    std::function<void(std::int32_t batterID, std::int32_t gameID, std::int32_t runs, const std::string& score)>
        postWalkOffHomer;
    // The add-ins that ask for game events: whether any does, and the
    // GameEventID of each new Outcomes2 row for them.
    std::function<bool()> wantsGameEvents;
    std::function<void(std::int32_t gameEventID)> notifyGameEvent;
};

// The program-wide hooks (made on first use).
EngineServices& engineServices();

// The commentary's word draws start again from the game's own seed: the
// same game gives the same words, and drawing them never moves the game's draws.
void seedCommentaryWords(std::int32_t gameID);

class CGameSimulator : public IGameSimulator {
public:
    // Indexed by base 1..3 (0 unused).
    using Bases = std::array<CPlayerState*, 4>;
    // Tables indexed from 1 on each axis (0 unused); outs from 0.
    using SpeedArmDice = std::array<std::array<std::string, 6>, 6>;
    using ChanceByFielderOuts = std::array<std::array<std::int32_t, 3>, 10>;
    using ChanceBySpeedArm = std::array<std::array<std::int32_t, 6>, 6>;
    using ChanceByFielder = std::array<std::int32_t, 7>;

    // ===== game_setup.cpp: object and game set-up =====

    CGameSimulator();
    ~CGameSimulator() override;
    CGameSimulator(const CGameSimulator&) = delete;
    CGameSimulator& operator=(const CGameSimulator&) = delete;

    // Sets up the game; false (after a warning) when there is no such game.
    bool Init(std::int32_t lGameID, bool& bHumanGame, bool& bPostSeason, ISimHost* oHost, bool bRaiseEvents);
    bool GameStarted() const { return mbGameStarted; }
    bool ResumingAtBat() const { return mbResumingAtBat; }
    void AutoPlayingLiveGame(bool on) { mbAutoPlayingLiveGame = on; }
    // The receiver of the engine's events (null: none).
    void setEventReceiver(IGameSimulatorEvents* receiver) { moEvents = receiver; }
    // Puts the player on base 1..3, or empties it (null).
    void setRunner(CPlayerState* runner, std::int32_t base);
    bool anyRunnerOn() const { return moBases[1] || moBases[2] || moBases[3]; }
    // The lowest fielder whose bit is set (simResult_To1..To9); 0 when none.
    static std::int32_t fielderFromResult(std::int32_t result) { return fielderOfResult(result); }

    // ===== plate_appearance.cpp: the plate-appearance step =====

    // Plays one step; true when the game is over and written away. Where
    // invariants are checked, each step that leaves the game on checks it.
    bool playNextAtBat();
    std::int32_t resolveMatchup(CPlayerState& pitcher, CPlayerState& batter, std::string& pitchText,
                                tyAtBatOrders& pa, std::int32_t sacBuntCode, std::int32_t stealCode);
    void applyPitcherFatigue(CPlayerState& pitcher);
    void snapshotRunners(tyRunnerSnapshot& snapshot, CPlayerState* batter, CPlayerState* pitcher) const;
    static void resetHumanOrders();
    void showOnDeck();

    // ===== innings.cpp: half-innings, innings and game end =====

    // The heading of half-inning n; inning gets its inning number and
    // bottom is set for an even n.
    static std::string halfInningTitle(std::int32_t n, bool& bottom, std::int32_t& inning);
    static std::string ordinalText(std::int32_t n);
    bool isTeamLeading(std::int32_t side) const;
    bool isGameOver(std::int32_t halfInning) const;
    void updateSuddenDeath();
    void clearReachedOnError();

    // ===== pre_pitch.cpp: pre-pitch plays, substitutions, injuries =====

    std::int32_t attemptSacBunt();
    bool checkWildPitch(CPlayerState& pitcher, CPlayerState& catcher);
    bool checkPassedBall(CPlayerState& pitcher, CPlayerState& catcher);
    // The pitch name views a constant text: only a host that is told reads it.
    void choosePitchTypeAndSpeed(std::int32_t countCode, std::int32_t& speed, std::string_view& pitchName);
    void notifyAddInsOfPlateAppearance(CPlayerState& batter, CPlayerState& pitcher);
    void openLineupCardForPitchingChange();
    void openLineupCardForInjury(std::int32_t playerID);
    // A due pitching change or the closer's call for the fielding team;
    // true when a new pitcher came in (changePitcher made, two-out-error
    // flag cleared). A user-managed team gets the lineup card instead.
    bool changePitcherIfDue(const tyGameState& situation);
    // The bunted ball of a sacrifice put down: result bits, pitch text,
    // fielder and location code.
    std::int32_t playBuntedBall(std::string& pitchText, tyAtBatOrders& pa);
    // A pre-pitch wild pitch or passed ball: the pitches of pitchText, the
    // pending pitches, the charge and every runner up one base; leaves the
    // plate appearance interrupted.
    void playWildPitchOrPassedBall(bool passedBall, const std::string& pitchText, CPlayerState& pitcher,
                                   tyAtBatOrders& pa);
    // The fielder's and the batter's injury rolls of a hit or a ball in play
    // (result bits); the first player hurt goes into injury.
    void rollPlayInjuries(std::int32_t result, CPlayerState& batter, tyInjuryOnPlay& injury);
    // The pitcher's roll, made only while nobody is hurt yet.
    void rollPitcherInjury(CPlayerState& pitcher, tyInjuryOnPlay& injury);
    // Marks, records and replaces the hurt player.
    void applyInjuryConsequences(const tyInjuryOnPlay& injury);

    // ===== host_events.cpp: host link and events =====

    // The host while it is linked; null otherwise.
    ISimHost* linkedHost() const { return mbHostLinked ? moHost : nullptr; }
    ISimHost* simHost() const override { return linkedHost(); }
    bool hostLinked() const { return mbHostLinked; }
    bool raiseEvents() const { return mbRaiseEvents; }
    void raisePitch(const std::string& sPitch, const std::string& sAdditionalInfo, std::int32_t lBalls,
                    std::int32_t lStrikes, bool bResPitch, std::int32_t lThisPitch, std::int32_t lTotPitches);
    void raiseAttemptSteal(std::int32_t stealCode, bool success);
    // Inline: every pitch raises it. The flag is not read back: the receiver
    // only paces the display.
    void raiseWaitForNextPitch() {
        bool proceed = false;
        if (moEvents) moEvents->WaitForNextPitch(proceed);
    }
    void raiseParkInformationLoaded();
    // The user's answers; false when nobody answers.
    bool raiseGetTagupDecision(const std::string& message);
    bool raiseGetTagupThrowDecision(const std::string& message);

    // ===== game_state.cpp: situation record and queries =====

    // Fills every field but lCurPitchingTeam.
    void getGameState(tyGameState& state) const override;
    CTeamGameState* getTeamState(std::int32_t side) const;
    CTeamGameState* getBattingTeam() const { return moBatTeam; }
    CTeamGameState* getFieldingTeam() const { return moPitTeam; }
    std::int32_t Outs() const { return mlOuts; }
    // A fourth out would show only when the half-inning ends.
    void Outs(std::int32_t outs) {
        CORVANE_ASSERT(outs >= 0 && outs <= 3, std::to_string(outs) + " outs");
        mlOuts = outs;
    }
    const CBallPark* getBallPark() const { return moPark.get(); }
    // n toast points to the player, or to the fielding team's pitcher.
    void addToastPoints(std::int32_t n, CPlayerState* player = nullptr);
    void forceRunnersAndPlaceBatter();
    void showStatusMessage(const std::string& text) override;
    void raisePitchingChange(CPlayerState* oldPitcher, CPlayerState* newPitcher) override;
    void releaseTeamStates();
    std::int32_t gameID() const { return mlGameID; }
    bool postSeason() const { return mbPostSeason; }
    std::int32_t halfInning() const { return mlHalfInning; }
    std::int32_t temperature() const { return mlTemperature; }
    std::int32_t windDirection() const { return mlWindDir; }
    std::int32_t windSpeed() const { return mlWindSpeed; }
    CGameLog* gameLog() const { return moLog.get(); }
    CManagerAI* manager(std::int32_t side) const;
    CPlayerState* runnerOn(std::int32_t base) const;
    // Ends the program (invariants.h) unless the game can go on from here:
    // up to three outs, distinct runners of the batting side on the bases,
    // each side's runs those of its line score and of the half-inning, nine
    // distinct batters of the side's own and one pitcher on each mound.
    void checkInvariants() const;

    // ===== park_weather.cpp: ball park and weather =====

    void loadBallParkAndWeather();
    static void setDefaultParkDimensions(CBallPark& park);

    // ===== engine_tables.cpp: dice and probability tables =====

    void buildDiceTables();
    // The commentary's words of a ball and of a called strike (their own
    // draws). A word nobody is told of still takes its draws, unpicked.
    std::string_view ballLocationWord(bool told) const;
    std::string_view calledStrikeWord(bool told) const;

    // ===== matchup.cpp: matchup ratings at game start =====

    void applyParkSizeToRatings();
    void applyConditionToRatings();
    void applyHomeFieldAdvantage();

    // ===== outcome_record.cpp: the Outcomes2 row =====

    void writeOutcomeRow(std::int32_t result, const std::string& pitchText, const tyGameState& before,
                         const tyRunnerSnapshot& snapshot, std::int32_t outsOnPlay, std::int32_t balls,
                         std::int32_t strikes);
    void setRunnerDestination(core::COutcomesWriter::Row& row, std::int32_t runnerID, std::int32_t fromBase);
    // Writes the rows an unwatched game has kept so far, in their order.
    void writePendingOutcomes();
    std::size_t pendingOutcomes() const { return mPendingOutcomes.size(); }

    // ===== game_texts.cpp: game texts and special plays =====

    static std::string getTodaysHitsForAB(const CPlayerState& player);
    static std::string getPitcherLineText(const CPlayerState& pitcher);
    void reportSpecialPlay(std::int32_t result);

    // ===== ball_in_play.cpp: ball in play, errors and out codes =====

    void resolveBallInPlay(std::int32_t& result, CPlayerState& batter, CPlayerState& pitcher, tyAtBatOrders& pa,
                           std::int32_t sacBuntCode);
    void creditAssistsAndPutOuts(const std::string& code, bool doublePlay);
    static void parseFielderChain(std::int32_t start, const std::string& code, std::vector<std::string>& fielders);
    static bool isDeepFlyLocation(const std::string& location);
    static bool isShallowLocation(const std::string& location);
    void markRunnersReachedOnError() override;
    std::int32_t countRunnersOnBase() const;
    bool basesLoaded() const;
    std::int32_t leadRunnerBase() const;
    void raiseLineOut(std::int32_t fielder);
    void raiseInfieldFlyOut(std::int32_t fielder);
    void raisePopOut(std::int32_t fielder);
    void raiseOutfieldFlyOut(std::int32_t fielder, std::int32_t distance, const std::string& depthWord);

    // ===== ground_balls.cpp: ground balls, forces and double plays =====

    // The out code; the runners are moved and a double play's extra out counted.
    std::string resolveGroundBall(std::int32_t fielder, std::string& runnerMessage, std::int32_t& sacBuntCode,
                                  std::int32_t& result, tyAtBatOrders& pa, bool& noOut);
    // runner: 1 the batter, 2..4 the runners on first..third.
    std::int32_t adjustForSpeedAndArm(std::int32_t runner, std::int32_t fielder, std::int32_t chance) const;
    std::int32_t pickSecondBaseCover(std::int32_t fielder);
    std::string outAtFirstCode(std::int32_t fielder);
    std::string forceAtSecondCode(std::int32_t fielder);
    std::string forceAtThirdCode(std::int32_t fielder);
    std::string pickForceOutCode(std::int32_t fielder);
    bool runnerScoresFromThirdOnGrounder(std::int32_t fielder, bool secondOccupied);
    bool runnerTakesThirdOnGrounder(std::int32_t fielder);
    bool rollRunnerBeatsThrowHome(std::int32_t baseCode, std::int32_t runnerSpeed, std::int32_t fielderArm);
    void creditSacrificeBunt(std::int32_t& result);

    // ===== fly_balls.cpp: fly balls, line drives and tag-ups =====

    void resolveTagUps(std::int32_t fielder, std::int32_t& result, tyAtBatOrders& pa);
    void creditSacrificeFly(std::int32_t& result);
    std::string fielderArmText() const;

    // ===== runners.cpp: base runners and scoring =====

    void scoreRunner(CPlayerState& runner, bool bNoRbi, bool bHomeRun);
    std::int32_t baseOccupancyCode() const;
    void advanceAllRunners(std::int32_t bases);
    void advanceForcedRunners(std::int32_t bases);
    void advanceRunnersOneBase(tyAtBatOrders& pa, bool bPassedBall);
    void advanceOnError(tyAtBatOrders& pa);
    void scoreThirdMoveUpAll();
    void scoreThirdBatterSafeAtFirst();
    void scoreThirdFirstToSecond();
    void addScoredRunner(CPlayerState& runner);
    static CPlayerState* findPlayerInCollection(std::int32_t playerID, const std::vector<CPlayerState*>& players);
    bool gameDecidedInLastHalf() const;
    bool checkInjuryOnPlay(CPlayerState& player);
    // The batting team's current batter onto base 1..3, charged to the
    // fielding team's current pitcher.
    void placeBatterOnBase(std::int32_t base);
    const std::vector<CPlayerState*>& scoredRunners() const { return mlScoredRunners; }

    // ===== hits.cpp: hits and extra-base advancement =====

    void recordHit(std::int32_t result, CPlayerState& batter, CPlayerState& pitcher, tyAtBatOrders& pa);
    void advanceRunnersOnHit(std::int32_t kind, tyAtBatOrders& pa);
    std::int32_t sendRunnerFirstToThird(std::int32_t armClass, tyAtBatOrders& pa);
    std::int32_t sendRunnerSecondToHome(std::int32_t armClass, tyAtBatOrders& pa);
    std::int32_t sendRunnerFirstToHome(std::int32_t armClass);
    std::int32_t adjustSendChance(std::int32_t chance, std::int32_t armClass, std::int32_t speedClass);
    std::int32_t adjustThrowChance(std::int32_t chance);
    bool defenseThrows(std::int32_t safeChance);
    bool batterTakesExtraBase(std::int32_t extraBaseResult);
    static std::string extraBaseResultText(std::int32_t extraBaseResult);

    // ===== pitch_playback.cpp: pitch sequences and situation texts =====

    // Plays the pitches of sSequence (a steal pitch may change a letter).
    void playPitchSequence(std::string& sSequence, tyStealRequest& request, std::string& sPitchesSoFar,
                           bool& bStealSafe, bool bPlainBalls, bool bFromStart, const std::string& sPendingPitches);
    std::string situationText() const;
    std::string baseRunnersText(const Bases& bases) const;
    static std::string baseStateText(const Bases& bases);
    static std::string runnerLabel(const CPlayerState& runner);
    static std::string scoreLineText(const CTeamGameState& home, const CTeamGameState& visitor);

    // ===== steals.cpp: steals and hit and run =====

    void resolveStealAttempt(std::int32_t stealCode, bool bSafe, std::string& sText, const std::string& sPitchesSoFar,
                             bool bAfterStrikeout);
    bool askHitAndRunDecision(tyGameState& state, tyAtBatOrders& pa);
    // The pitch (1-based) on which the runner goes; 0 with the steal called
    // off (the request's code cleared).
    std::int32_t chooseStealPitch(const std::string& sequence, tyStealRequest& request);

protected:
    // The step itself (playNextAtBat).
    bool playStep();

    // ===== The engine's data (game_setup.cpp unless noted) =====

    std::array<std::string, 4> masOutWords;
    std::int32_t mlNoHitterPitcherID = 0;
    bool mbRaiseEvents = false;
    bool mbSuddenDeath = false;
    std::shared_ptr<core::CXMLRangeTable> moTagupLocationModifier;
    bool mbPinchHitPending = false;
    std::string msSequenceCarry;
    bool mbHumanGame = false;
    std::array<std::unique_ptr<CManagerAI>, 3> moManagers;  // 1 home, 2 visitor
    std::int32_t mlGameID = 0;
    bool mbGameStarted = false;
    std::int32_t mlConsecutiveHits = 0;
    std::unique_ptr<CPlayOutcomeSim> moOutcomeSim;
    std::shared_ptr<CBallPark> moPark;
    ISimHost* moHost = nullptr;
    bool mbPostSeason = false;
    std::int32_t mlFielder = 0;
    std::array<std::unique_ptr<CTeamGameState>, 3> moTeams;  // 1 home, 2 visitor
    CTeamGameState* moBatTeam = nullptr;
    CTeamGameState* moPitTeam = nullptr;
    std::int32_t mlHomeTeamID = 0;
    std::int32_t mlVisTeamID = 0;
    std::int32_t mlGameType = 0;
    std::int32_t mlBaseCode = 0;
    std::int32_t mlTemperature = 0;
    std::int32_t mlWindDir = 0;
    std::int32_t mlWindSpeed = 0;
    std::int32_t mlAltitude = 0;
    Bases moBases{};
    std::vector<CPlayerState*> mlScoredRunners;
    std::array<bool, 4> mabRunnersInMotion{};  // 1..3
    std::int32_t mlOuts = 0;
    std::int32_t mlHalfInning = 1;

    // engine_tables.cpp
    SpeedArmDice masSendDice{};                      // speed 2..5, arm 1..5
    ChanceByFielderOuts malSendFirstToThirdOnSingle{};  // fielder 7..9
    ChanceByFielderOuts malSendSecondToHomeOnSingle{};  // fielder 5..9
    ChanceByFielderOuts malSendFirstToHomeOnDouble{};   // fielder 7..9
    std::array<ChanceBySpeedArm, 10> malSafeAtThirdOnSingle{};  // fielder 7..9
    ChanceBySpeedArm malSafeAtHomeOnSingle{};
    ChanceBySpeedArm malSafeAtHomeOnDouble{};
    ChanceByFielder malTwoOutPlayAtFirst{};
    std::array<std::array<std::int32_t, 3>, 7> malDoublePlay{};  // fielder 1..6, column 1..2
    ChanceByFielder malGrounderScoresFromThird{};
    ChanceByFielder malGrounderScoresFromThirdWithSecond{};
    ChanceByFielder malGrounderSecondToThird{};
    std::array<std::array<std::int32_t, 5>, 7> malBasesLoadedGrounder{};  // fielder 1..6, outcome 1..4
    std::array<double, 6> madSpeedShare{};
    std::array<double, 6> madArmShare{};
    ChanceBySpeedArm malTagFirstToSecond{};
    ChanceBySpeedArm malTagSecondToThird{};
    ChanceBySpeedArm malTagThirdToHome{};
    ChanceBySpeedArm malTagThrowBeaten{};
    std::shared_ptr<core::CSimulator> moSimBallLocation;
    std::shared_ptr<core::CSimulator> moPitcherRed;
    std::shared_ptr<core::CSimulator> moSimLookingDesc;
    // The source the kind of the last pitch draws from, taken at the first.
    std::shared_ptr<core::CRandom2> moPitchKindRandom;

    std::int32_t mlRunsThisHalf = 0;
    std::int32_t mlHitsThisHalf = 0;
    std::int32_t mlErrorsThisHalf = 0;
    bool mbTwoOutError = false;
    std::shared_ptr<CGameLog> moLog;
    bool mbHostLinked = false;
    bool mbInningEndedInPA = false;
    bool mbUseDH = false;
    std::string msPendingPitches;
    bool mbResumingAtBat = false;
    // Who holds the plate appearance under way (a resumed one may change hands).
    CPlayerState* mpPlateAppearanceOf = nullptr;
    bool mbAutoPlayingLiveGame = false;

    // The owner's event receiver (null: none).
    IGameSimulatorEvents* moEvents = nullptr;
    // Games.GameMonth and GameDay, for the outcome rows.
    std::int32_t mlGameMonth = 0;
    std::int32_t mlGameDay = 0;
    // outcome_record.cpp: the rows not yet written.
    std::vector<core::COutcomesWriter::Row> mPendingOutcomes;

    // ===== plate_appearance.cpp =====
    // The computer's pinch runner onto his base, and his status line.
    void bringInPinchRunner(CPlayerState& runner, std::int32_t base);
    // The computer's pinch hitter: batter becomes him; true when the step
    // must stop for the user to answer (mbPinchHitPending set).
    bool bringInPinchHitter(CPlayerState& pinchHitter, const std::string& replacedName, CPlayerState*& batter);
    // The runner sent on a hit and run is thrown at after strike three.
    void throwAtRunnerAfterStrikeout(const tyAtBatOrders& pa);
    // The detailMessage lines of the orders in force.
    void announceOrders(const tyAtBatOrders& pa, bool userSacBunt, CPlayerState& batter);

    // ===== innings.cpp =====
    // The end of a half-inning; true when it ended the game.
    bool endHalfInning(bool walkOff);
    // Everything a finished game writes, then EndGame.
    void finishGame();
};

// The Outcomes2 rows of the game: a game broken off (the program killed)
// left those of its plate appearances, and is played again from the start.
void clearGameOutcomes(std::int32_t gameID);

}  // namespace corvane::sim
