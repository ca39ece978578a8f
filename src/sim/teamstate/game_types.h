// The match engine's game situation and per-plate-appearance orders, and
// what the team states, the computer manager and the outcome model call of
// the engine and its host. The engine implements IGameSimulator; tests use
// their own fakes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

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

// What the engine's host is told by the Parts below the engine. The engine
// issue completes the interface with the rest of its callbacks.
class ISimHost {
public:
    virtual ~ISimHost() = default;
    virtual void Pitch(const std::string& sPitch, const std::string& sAdditionalInfo,
                       std::int32_t lBalls, std::int32_t lStrikes, bool bResPitch,
                       std::int32_t lThisPitch, std::int32_t lTotPitches,
                       const std::string& sSeq) = 0;
    virtual void setHitOrOutLocation(bool bHit, std::int32_t lHitType, const std::string& sLoc,
                                     const std::string& sResultCode, std::int32_t lDistance) = 0;
    virtual void DefReplacement(const std::string& playerName, const std::string& positionAbbrev) = 0;
    virtual void pinchHitter() = 0;
    virtual void statusMessage(const std::string& text, std::int32_t milliseconds) = 0;
    // True for the live game page (the outcome model then reports where the
    // ball went).
    virtual bool isLivePage() const { return false; }
};

// The engine's services used by the team states and the manager.
class IGameSimulator {
public:
    virtual ~IGameSimulator() = default;
    virtual void getGameState(tyGameState& state) const = 0;
    virtual void markRunnersReachedOnError() = 0;
    virtual void showStatusMessage(const std::string& text) = 0;
    virtual void raisePitchingChange(CPlayerState* currentPitcher, CPlayerState* newPitcher) = 0;
    virtual ISimHost* simHost() const = 0;
};

}  // namespace corvane::sim

namespace modSim {

// True when the text, in capitals, contains "S".
bool isShallowLocation(const std::string& location);
// True when the text, in capitals, is one of the deep fly codes.
bool isDeepFlyLocation(const std::string& code);

}  // namespace modSim
