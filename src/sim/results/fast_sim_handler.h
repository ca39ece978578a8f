// The host of a game nobody watches: the engine's callbacks become one
// compact HTML play-by-play, one line per event.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/types/game_types.h"

namespace corvane::sim {

// Overrides the callbacks that leave a trace in the log; others of ISimHost, such as OnDeck and
// changeSides, are inherited and write nothing. One object serves one game, as its text is never
// cleared and the opening is written by the constructor.
class CFastSimHandler : public ISimHost {
public:
    CFastSimHandler();

    // The whole document so far; the writer goes on accepting callbacks.
    std::string getLogText() const { return moText; }

    // Starts a plate appearance: discards waiting remarks and sets the name used by the out
    // callbacks.
    void announceAB(const std::string& sPitcher, std::int32_t lPitcherID, const std::string& sBatter,
                    std::int32_t lBatterID, bool bIncludeBatterSummary, bool bIncludePitcherSummary) override;
    void Pitch(const std::string& sPitch, const std::string& sAdditionalInfo, std::int32_t lBalls,
               std::int32_t lStrikes, bool bResPitch, std::int32_t lThisPitch, std::int32_t lTotPitches,
               const std::string& sSeq) override;
    void baseHit(std::int32_t lHit, const std::string& sHitType, const std::string& sWhere,
                 const std::string& sLocationCode, std::int32_t lWhere) override;
    void homeRun(const std::string& sWhere, std::int32_t lDistance) override;
    void Walk(const std::string& s) override;
    void StrikeOut(const std::string& s) override;
    void groundOut(std::int32_t lAssistPos, std::int32_t lPOPos, const std::string& sScoreIt,
                   const std::string& sLocationCode) override;
    void groundIntoDP(std::int32_t lAssistPos, std::int32_t lPOPos, const std::string& sScoreIt,
                      const std::string& sLocationCode) override;
    void LineOut(std::int32_t lPos, const std::string& sLocationCode) override;
    // With lDistanceHit at 0 or less no distance is shown, and lWhere chooses between fly out and
    // pop out.
    void FlyOut(std::int32_t lWhere, std::int32_t lDistanceHit, const std::string& sDepth,
                const std::string& sLocationCode) override;
    // lInningValue counts half-innings from 1, so 17 and 18 are the two halves of the ninth.
    void newHalfInning(const std::string& sInningTrans, std::int32_t lInningValue) override;
    void InningSummary(std::int32_t lInning, std::int32_t lRuns, std::int32_t lHits, std::int32_t lErrors,
                       std::int32_t lLeftOn) override;
    void scoreSummary(const std::string& sHomeTeam, std::int32_t lHomeScore, const std::string& sVisTeam,
                      std::int32_t lVisScore) override;
    void updateScore(const std::string& sScoreTrans) override;
    void updateGameSituation(const std::string& s, bool bSkipLog, bool bEndOfPlay) override;
    void TodaysStats(const std::string& s) override;
    void statusMessage(const std::string& s, std::int32_t lDelay) override;
    void detailMessage(const std::string& s) override;
    void pinchHitter(const std::string& sOldBatter, const std::string& sNewBatter) override;
    void DefReplacement(const std::string& sNewPlayer, const std::string& sPos) override;
    void RadarAndPitch(std::int32_t lRadar, const std::string& sPitch) override;
    void finalScore(const std::string& sMsg) override;
    void EndGame() override;
    // lQueCode is ignored; remarks keep the order in which they came.
    void queMessage(const std::string& s, std::int32_t lQueCode) override;

private:
    void appendLine(const std::string& text);
    // A callback that writes a plate appearance's result must call this after its own line, or the
    // waiting remarks are dropped by the next announceAB.
    void flushQueuedMessages();

    std::string moText;
    // Empty until the first announceAB; kept after a result, so it names the latest announced
    // batter.
    std::string msBatter;
    bool mbAssnInPostSeason = false;
    // Remarks still waiting for a result, oldest first.
    std::vector<std::string> masQueued;
};

}  // namespace corvane::sim
