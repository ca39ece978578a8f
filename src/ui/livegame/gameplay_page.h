// The live game page (page 10): the user watches, or manages, one scheduled
// game plate appearance by plate appearance. The whole game runs inside the
// page's DocumentComplete on the application thread; every wait pumps the
// messages, so the page's clicks, keys and timers are handled while the
// engine waits, and they only set flags or open modal windows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orchestration/live_game.h"
#include "platform/dao/dao.h"
#include "sim/engine/engine.h"
#include "sim/results/fast_sim_handler.h"
#include "ui/widgets/home_values.h"
#include "ui/framework/page_handler.h"
#include "ui/framework/ui_timer.h"
#include "ui/livegame/live_texts.h"
#include "ui/livegame/show_plans.h"

namespace corvane::ui {

class CPageHost;

inline constexpr const char* kParkPhotoSize =
    "This ball park photo is saved in a non-standard size for use with Corvane.  This causes extremely poor performance "
    "when rendering the animated ball flight.  Please be sure to use park photos that have dimensions of 1024x768.";
inline constexpr const char* kCompleteGameFirst = "Please complete the game before exiting.";
inline constexpr const char* kAutoPlayBusy = "Auto playing game.  Press ESC to resume normal play.";
inline constexpr const char* kWatchPrompt =
    "----- <SPAN style='cursor:hand;' ID=Continue QZOverColor=White QZMouseOver=1 QZUnderlineOver=1>PRESS ENTER, "
    "OR CLICK HERE TO CONTINUE</SPAN> -----";
inline constexpr const char* kContinuousNotice = "----- Continuous play mode, please wait... -----";
// The notice of continuous play shows this long into a wait.
inline constexpr int kContinuousNoticeMs = 350;
inline constexpr std::int32_t kAutoPlayToEnd = -99;

class CGamePlayHTMLHandler : public IGenericHTMLHandler,
                             public corvane::sim::ISimHost,
                             public corvane::sim::IGameSimulatorEvents,
                             public std::enable_shared_from_this<CGamePlayHTMLHandler> {
public:
    CGamePlayHTMLHandler();
    ~CGamePlayHTMLHandler() override;

    // IGenericHTMLHandler
    std::string GetHTMLDocument() override;
    void DocumentComplete(const std::shared_ptr<dom::Document>& doc) override;
    bool unload() override;
    // The schedule page's four values: game id, 2, its date, Manage.
    void setArgs(const corvane::Variant& args) override;
    void QueryUnload(bool& bCancel) override;

    // ISimHost (the callbacks the page shows)
    bool isLivePage() const override { return true; }
    void OnDeck(const std::string& sPlayer, std::int32_t lPlayerID) override;
    void newHalfInning(const std::string& sInningTrans, std::int32_t lInningValue) override;
    void finalScore(const std::string& sMsg) override;
    void homeRun(const std::string& sWhere, std::int32_t lDistance) override;
    void baseHit(std::int32_t lHit, const std::string& sHitType, const std::string& sWhere,
                 const std::string& sLocationCode, std::int32_t lWhere) override;
    void startGame(const std::string& sMsg) override;
    void FlyOut(std::int32_t lWhere, std::int32_t lDistanceHit, const std::string& sDepth,
                const std::string& sLocationCode) override;
    void LineOut(std::int32_t lPos, const std::string& sLocationCode) override;
    void moveRunner(const std::string& sMsg) override;
    void groundOut(std::int32_t lAssistPos, std::int32_t lPOPos, const std::string& sScoreIt,
                   const std::string& sLocationCode) override;
    void groundIntoDP(std::int32_t lAssistPos, std::int32_t lPOPos, const std::string& sScoreIt,
                      const std::string& sLocationCode) override;
    void Pitch(const std::string& sPitch, const std::string& sAdditionalInfo, std::int32_t lBalls,
               std::int32_t lStrikes, bool bResPitch, std::int32_t lThisPitch, std::int32_t lTotPitches,
               const std::string& sSeq) override;
    void announceAB(const std::string& sPitcher, std::int32_t lPitcherID, const std::string& sBatter,
                    std::int32_t lBatterID, bool bIncludeBatterSummary, bool bIncludePitcherSummary) override;
    void detailMessage(const std::string& s) override;
    void summaryMessage(const std::string& s) override;
    void statusMessage(const std::string& s, std::int32_t lDelay) override;
    void changeSides() override;
    void InningSummary(std::int32_t lInning, std::int32_t lRuns, std::int32_t lHits, std::int32_t lErrors,
                       std::int32_t lLeftOn) override;
    void UpdateBases() override;
    void updateScore(const std::string& sScoreTrans) override;
    void pitcherGetsUpInPen(const std::string& sPither) override;
    void pinchHitter(const std::string& sOldBatter, const std::string& sNewBatter) override;
    void playerScores(const std::string& sPlayer) override;
    void PitchByPitchDetailHTML(const std::string& sHTML) override;
    void TodaysStats(const std::string& s) override;
    void EndGame() override;
    void updateGameSituation(const std::string& s, bool bSkipLog, bool bEndOfPlay) override;
    void StrikeOut(const std::string& s) override;
    void Walk(const std::string& s) override;
    void scoreSummary(const std::string& sHomeTeam, std::int32_t lHomeScore, const std::string& sVisTeam,
                      std::int32_t lVisScore) override;
    void updateLineup() override;
    void setHitOrOutLocation(bool bHit, std::int32_t lHitType, const std::string& sLoc,
                             const std::string& sResultCode, std::int32_t lDistance) override;
    void DefReplacement(const std::string& sNewPlayer, const std::string& sPos) override;
    void RadarAndPitch(std::int32_t lRadar, const std::string& sPitch) override;
    void prePitchRadar(std::int32_t lRadar) override;
    void queMessage(const std::string& s, std::int32_t lQueCode) override;
    void showLineResult(const corvane::sim::tyLineResult& line) override;

    // The engine's events
    void WaitForNextPitch(bool& bContinue) override;
    void updateMatchupData(bool& bPitchingChange, bool bPinchHitter) override;
    void pitchingChange() override;
    void GetTagupDecision(bool& bTagup, const std::string& sMsg) override;
    void GetTagupThrowDecision(bool& bMakeThrow, const std::string& sMsg) override;
    void ParkInformationLoaded() override;

    // The game loop and its pacing.
    void playGame();
    void waitForContinue(bool bTimedPause);
    void resetScoreboard();
    void refreshHitsAndErrors();

    // The play-by-play pane and the result box.
    void writePlayByPlay(const std::string& text, bool bWait);
    void showOnFieldResult(const std::string& text);
    void writePlayAndResult(const std::string& text, bool bWait);
    void showStrikeoutOrWalkMark(const std::string& text);
    void flushQueuedMessages();

    // Commands.
    void onEvent(dom::Event& e);
    void moDoc_onclick(dom::Event& e);
    void moDoc_onkeyup(dom::Event& e);
    void openLineupCard();
    void openStrategyDialog();
    void resumeNormalPlay();
    void syncHumanManaged();
    void autoComplete();
    // The auto-complete dialog's answer: 0 none, -99 the end, n the top of inning n, -n its bottom.
    void startAutoPlayTo(std::int32_t target);
    void openOptions();
    bool isUserBatting() const;
    void showStrategyBar();

    // Window layout.
    void applyTeamWindowsOption();
    void applyTextDirectionLayout();
    void hideWindowsForPlay();
    void showWindowsAfterPlay();

    // Timers.
    void moTimer_ThatTime();
    void moContinuousTimer_ThatTime();

    // The panes around the play (gameplay_panes.cpp): lineups, bench and
    // bullpen, matchups, pictures, the batter label, fielders and runners.
    void refreshLineups(bool bPinchHitter);
    std::string battingAverageText(const corvane::sim::CPlayerState& player);
    void refreshBenchSummary();
    void refreshMatchup(bool bNextBatter);
    std::string buildBatterSeasonLine(const corvane::sim::CPlayerState& batter);
    std::string buildPitcherSeasonLine(const corvane::sim::CPlayerState& pitcher);
    void showPlayerPictures(std::int32_t lPitcherID, std::int32_t lBatterID, bool bNextBatter);
    std::string extractPlayerPic(std::int32_t lPicID);
    bool isPicExtracted(std::int32_t picID) const;
    void rememberExtractedPic(std::int32_t picID);
    std::string buildPitcherCaption(std::int32_t pitcherID);
    std::string buildBatterCaption(std::int32_t batterID, bool bNextBatter);
    void showBatterLabel(const corvane::sim::CPlayerState& batter);
    void positionFieldMarkers();
    // Warns about a park photo that is not 1024 by 768.
    void checkParkPhotoSize();
    void showFielders();
    void showRunners();

    // The show (gameplay_show.cpp): the pitch, the ball in play, the crowd
    // and the fireworks, each played by the browser from one command.
    void showPlayOnField();
    void animatePitch();
    void animateBallFlight(std::int32_t startX, std::int32_t startY, std::int32_t endX, std::int32_t endY);
    void playBatCrack();
    void showFireworks(std::int32_t durationMs);
    bool isHomeTeamPitching() const;
    void clapForOut();
    void clapForHit();
    void crowdOhh();
    bool playRallySound();
    void playEndOfCountSounds(bool strikeThree);
    void startCrowdAmbience(bool bCheer);
    bool isHomeOpener();
    // The browser's report of a show command: done or skipped.
    void onShowReport(const dom::Event& e);

    // State the tests read.
    bool autoPlaying() const { return mbAutoPlaying; }
    bool gameComplete() const { return mbGameComplete; }
    bool waitingForKey() const { return mbWaitingForKey; }
    std::int32_t gameID() const { return mlGameID; }
    corvane::sim::CGameSimulator* simulator() const { return moSim.get(); }
    const std::shared_ptr<dom::Document>& document() const { return moDoc; }

private:
    dom::NodePtr el(const char* id) const;
    void setDisplay(const char* id, const char* display);
    void postContinue();
    void withdrawContinue();
    void setScoreCell(const std::string& id, std::int32_t value);
    void applyKeyLetter(char key);
    void setStrategyBarHtml();
    bool onlyMainWindowOpen() const;
    void endOfGame();
    void leaveForSchedule();
    void pumpMessages();
    // The log writer's callback, when there is one.
    corvane::sim::ISimHost* log() const { return mbStoreLog ? moLogWriter.get() : nullptr; }

    std::shared_ptr<dom::Document> moDoc;
    std::unique_ptr<corvane::sim::CGameSimulator> moSim;
    std::unique_ptr<CTimer> moTimer;
    // While a game plays: its writes.
    std::unique_ptr<corvane::orchestration::CLiveGameWrites> moWrites;
    std::unique_ptr<CTimer> moContinuousTimer;
    int listening_ = 0;

    std::int32_t mlGameID = 0;
    bool mbManageGame = false;
    std::int32_t mlHomeTeamID = 0;
    std::int32_t mlVisTeamID = 0;
    std::int32_t mlStadiumID = 0;
    std::string msStadiumName;
    std::int32_t mlOriginX = 0;
    std::int32_t mlOriginY = 0;
    bool mbStoreLog = false;
    std::unique_ptr<corvane::sim::CFastSimHandler> moLogWriter;
    bool mbIsPostSeason = false;
    std::int32_t mlFirstPlayoffGameID = 0;
    bool mbAutoPlaying = false;
    std::int32_t mlPitchDelay = 0;
    bool mbGameComplete = false;
    bool mbLogosWritten = false;
    std::string msPlayLocation;
    bool mbPlayWasHit = false;
    std::int32_t mlStatusCount = 0;

    // Pacing.
    bool mbWaitingForKey = false;
    std::int32_t mlPitchMode = 0;

    // The host callbacks.
    std::string msBatterName;
    std::string msPitcherName;
    std::vector<std::string> msQueuedMessages;
    std::int32_t mlPlayHitType = 0;
    std::int32_t mlPlayDistance = 0;
    std::string msPlayKind;
    bool mbHomeBatting = false;
    std::int32_t mlInning = 0;
    std::int32_t mlHalfInningRuns = 0;
    std::int32_t mlHalfInningsDone = 0;
    std::string msLastStatusMessage;
    std::int32_t mlRadar = 0;

    // Commands.
    std::int32_t mlAutoPlayInning = 0;
    bool mbAutoPlayBottom = false;
    std::vector<livegame::HotKey> mHotKeys;

    // The panes and the show.
    std::vector<std::int32_t> mExtractedPics;
    std::int32_t mlStadiumMarkers[2][10] = {};  // x and y of positions 1 to 9
    std::int32_t mlRunnerMarkers[2][4] = {};    // x and y of bases 1 to 3
    bool mbMarkersLoaded = false;
    bool mbBallInFlight = false;
    bool mbSkipFlight = false;
    std::vector<livegame::Point> mPitchPath;
    livegame::Point mPitchStart;
    std::int32_t mlShowNumber = 0;
    std::int32_t mlShowDone = 0;
    std::int32_t mlLastRallySound = 0;
    std::int32_t mlRallyIntervalMs = 0;
    std::int64_t mlLastRallyTick = 0;
    // The show's own draws, so that watching never moves the game's sequence.
    core::CRandom2 moShowRandom;
    // Runs one show command in the browser and waits for its report.
    void runShow(const std::string& opJson, std::int64_t plannedMs);
    void loadStadiumMarkers();
};

// Registers page 10 and the usage hints window. The lineup card, the
// pre-game lineups and the park window are the windows of other pages,
// opened by their ids (ui/framework/view_openers.h); a window that is not
// registered leaves its command out of the page.
void registerLiveGamePage(CPageHost& host);

}  // namespace corvane::ui
