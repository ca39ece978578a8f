// The match engine's game situation and per-plate-appearance orders, its
// display host, what the team states, the computer manager and the outcome
// model call of the engine, and what the outcome model asks of a team. The
// engine implements IGameSimulator and the team state IGameTeam; tests use
// their own fakes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::sim {

class CPlayerState;
class CTeamGameState;

enum infield_Depths : std::int32_t { if_Normal = 1, if_In = 2, if_GuardLines = 3 };
enum outfield_Depths : std::int32_t { of_Normal = 1, of_Shallow = 2, of_Deep = 3 };

// Both sides' orders for one plate appearance, filled by the engine before
// it calls the outcome model.
struct tyAtBatOrders {
    std::int32_t FlyDistance = 0;       // written by the outcome model
    std::int32_t FlyFenceDistance = 0;  // written by the outcome model
    std::int32_t EngineField1 = 0;      // the engine's own
    std::int32_t EngineField2 = 0;      // the engine's own
    bool PitchAround = false;
    bool IntentionalWalk = false;
    bool HitAndRun = false;
    bool BuntForHit = false;
    std::int32_t HitAndRunKind = 0;
    std::int32_t InfieldDepth = if_Normal;
    std::int32_t OutfieldDepth = of_Normal;
    bool PitchOut = false;
};

// The game situation. Inning counts half-innings: 1 is the top of the
// first, 2 its bottom, 17 the top of the ninth. bases[1..3] are the runners
// on first, second and third (null where a base is free); bases[0] is unused.
// The team states own the player records; these are non-owning.
struct tyGameState {
    CTeamGameState* oHomeTeam = nullptr;
    CTeamGameState* oVisTeam = nullptr;
    CTeamGameState* oBatTeam = nullptr;
    CTeamGameState* oPitTeam = nullptr;
    std::int32_t lCurPitchingTeam = 0;  // not filled by getGameState
    std::int32_t HomeScore = 0;
    std::int32_t VisScore = 0;
    std::int32_t Inning = 1;
    std::int32_t lOuts = 0;
    std::array<CPlayerState*, 4> bases{};
};

// Codes of queMessage.
enum queMsgCodes : std::int32_t { queMsg_HomeRunMod = 1, queMsg_DefenseMod = 2 };

// The display host of a game in progress: the silent play-by-play writer or
// the live game page. The engine calls it only while it is linked; every
// text is an HTML fragment whose names and other texts from data are
// already escaped, except the team names of scoreSummary and the player's
// name of DefReplacement: those are plain names, escaped by the host. Every
// method does nothing by default, so a host overrides what it shows.
// What a play writes on the live page's result line: each style that is not
// empty, then the text when there is one, then the line is shown. The text
// is plain (the page sets it as the line's text, never as markup).
struct tyLineResult {
    std::string borderColor;
    std::string color;
    std::string backgroundColor;
    std::string borderStyle;
    bool hasText = false;
    std::string text;
};

class ISimHost {
public:
    virtual ~ISimHost() = default;
    virtual void OnDeck(const std::string& /*sPlayer*/, std::int32_t /*lPlayerID*/) {}
    virtual void newHalfInning(const std::string& /*sInningTrans*/, std::int32_t /*lInningValue*/) {}
    virtual void finalScore(const std::string& /*sMsg*/) {}
    virtual void homeRun(const std::string& /*sWhere*/, std::int32_t /*lDistance*/) {}
    virtual void baseHit(std::int32_t /*lHit*/, const std::string& /*sHitType*/, const std::string& /*sWhere*/,
                         const std::string& /*sLocationCode*/, std::int32_t /*lWhere*/) {}
    virtual void startGame(const std::string& /*sMsg*/) {}
    virtual void FlyOut(std::int32_t /*lWhere*/, std::int32_t /*lDistanceHit*/, const std::string& /*sDepth*/,
                        const std::string& /*sLocationCode*/) {}
    virtual void LineOut(std::int32_t /*lPos*/, const std::string& /*sLocationCode*/) {}
    virtual void moveRunner(const std::string& /*sMsg*/) {}
    virtual void groundOut(std::int32_t /*lAssistPos*/, std::int32_t /*lPOPos*/, const std::string& /*sScoreIt*/,
                           const std::string& /*sLocationCode*/) {}
    virtual void groundIntoDP(std::int32_t /*lAssistPos*/, std::int32_t /*lPOPos*/, const std::string& /*sScoreIt*/,
                              const std::string& /*sLocationCode*/) {}
    virtual void Pitch(const std::string& /*sPitch*/, const std::string& /*sAdditionalInfo*/, std::int32_t /*lBalls*/,
                       std::int32_t /*lStrikes*/, bool /*bResPitch*/, std::int32_t /*lThisPitch*/,
                       std::int32_t /*lTotPitches*/, const std::string& /*sSeq*/) {}
    virtual void announceAB(const std::string& /*sPitcher*/, std::int32_t /*lPitcherID*/,
                            const std::string& /*sBatter*/, std::int32_t /*lBatterID*/,
                            bool /*bIncludeBatterSummary*/, bool /*bIncludePitcherSummary*/) {}
    virtual void detailMessage(const std::string& /*s*/) {}
    virtual void summaryMessage(const std::string& /*s*/) {}
    virtual void statusMessage(const std::string& /*s*/, std::int32_t /*lDelay*/) {}
    virtual void changeSides() {}
    virtual void InningSummary(std::int32_t /*lInning*/, std::int32_t /*lRuns*/, std::int32_t /*lHits*/,
                               std::int32_t /*lErrors*/, std::int32_t /*lLeftOn*/) {}
    virtual void UpdateBases() {}
    virtual void updateScore(const std::string& /*sScoreTrans*/) {}
    virtual void pitcherGetsUpInPen(const std::string& /*sPither*/) {}
    virtual void pinchHitter(const std::string& /*sOldBatter*/, const std::string& /*sNewBatter*/) {}
    virtual void playerScores(const std::string& /*sPlayer*/) {}
    virtual void PitchByPitchDetailHTML(const std::string& /*sHTML*/) {}
    virtual void TodaysStats(const std::string& /*s*/) {}
    virtual void EndGame() {}
    virtual void updateGameSituation(const std::string& /*s*/, bool /*bSkipLog*/, bool /*bEndOfPlay*/) {}
    virtual void StrikeOut(const std::string& /*s*/) {}
    virtual void Walk(const std::string& /*s*/) {}
    virtual void scoreSummary(const std::string& /*sHomeTeam*/, std::int32_t /*lHomeScore*/,
                              const std::string& /*sVisTeam*/, std::int32_t /*lVisScore*/) {}
    virtual void updateLineup() {}
    virtual void setHitOrOutLocation(bool /*bHit*/, std::int32_t /*lHitType*/, const std::string& /*sLoc*/,
                                     const std::string& /*sResultCode*/, std::int32_t /*lDistance*/) {}
    virtual void DefReplacement(const std::string& /*sNewPlayer*/, const std::string& /*sPos*/) {}
    virtual void RadarAndPitch(std::int32_t /*lRadar*/, const std::string& /*sPitch*/) {}
    virtual void prePitchRadar(std::int32_t /*lRadar*/) {}
    virtual void queMessage(const std::string& /*s*/, std::int32_t /*lQueCode*/) {}
    // The on-field result line of a watched game (the live page's).
    virtual void showLineResult(const tyLineResult& /*line*/) {}

    // True for the live game page (the outcome model then reports the count
    // and where the ball went).
    virtual bool isLivePage() const { return false; }
};

// The engine's services used by the team states and the manager.
class IGameSimulator {
public:
    virtual ~IGameSimulator() = default;
    virtual void getGameState(tyGameState& state) const = 0;
    virtual void markRunnersReachedOnError() = 0;
    // An HTML fragment, as ISimHost::statusMessage takes it.
    virtual void showStatusMessage(const std::string& text) = 0;
    virtual void raisePitchingChange(CPlayerState* currentPitcher, CPlayerState* newPitcher) = 0;
    virtual ISimHost* simHost() const = 0;
};

// A team's side of the game as the outcome model sees it.
class IGameTeam {
public:
    virtual ~IGameTeam() = default;
    // The batter at the plate (slot 1 before the first).
    virtual CPlayerState* currentBatter() = 0;
    // With the DH, position 1 is the current pitcher; null when nobody
    // plays the position.
    virtual CPlayerState* playerAtPosition(std::int32_t position) const = 0;
};

}  // namespace corvane::sim

namespace corvane::sim {

// True when the text, in capitals, contains "S".
bool isShallowLocation(std::string_view location);
// True when the text, in capitals, is one of the deep fly codes ("F_" and a
// deep place).
bool isDeepFlyLocation(std::string_view code);
// True when the text, in capitals, is one of the deep places of a fly.
bool isDeepFlyPlace(std::string_view place);

}  // namespace corvane::sim
