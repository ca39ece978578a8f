// Plays scheduled games without showing them: every open game up to a target
// date, or one chosen game. Reports to its owner through the sink and three
// events; between game days the sink runs the end-of-day pass.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/date.h"

namespace corvane::core {
class IProgessInfo;
}

namespace dao {
class Transaction;
}

namespace corvane::sim {

class CFastSimHandler;
class CTeamGameState;

enum autoPlayActions : std::int32_t {
    auto_PlayToday = 0,
    auto_PlayThroughDate = 1,
    auto_PlayRestOfSeason = 2,
    auto_PlayMultipleSeasons = 3,
    auto_PlayOneGame = 4,
};

enum saveLogModes : std::int32_t { lm_SaveALL = 1, lm_SaveUser = 2, lm_SaveNone = 3 };

class IAutoPlaySink {
public:
    virtual ~IAutoPlaySink() = default;
    virtual void StartAutoPlaySequence(std::int32_t lTotalGamesToPlay) = 0;
    // The argument is the running count of games played, not a game id.
    virtual void GameComplete(std::int32_t lGameID) = 0;
    // Runs the end-of-day pass and makes the new date current; bStop ends the run.
    virtual void DayComplete(bool bFromSingleGame, std::int32_t lNewMonth, std::int32_t lNewDay, bool& bStop) = 0;
    virtual void RegularSeasonComplete() = 0;
    virtual void DetailedGameComplete(CTeamGameState& oHomeState, CTeamGameState& oVisState) = 0;
};

// The events of a run, in declaration order; an empty one is not raised.
struct AutoPlayEvents {
    std::function<void(std::int32_t gameMonth, std::int32_t gameDay)> DayStart;
    std::function<void()> AutoPlaySequenceComplete;
    std::function<void()> MultiDayAutoPlayStart;
};

// What the auto-player needs of later subsystems; an empty hook skips its
// step (the options dialog then counts as confirmed, a team as ready).
struct AutoPlayServices {
    std::function<bool(std::int32_t gameID)> gameTeamsReadyToPlay;
    std::function<void(std::int32_t gameID)> repairGameTeams;
    // frmAutoPlayParams shown modally; false when the user cancelled.
    std::function<bool()> showAutoPlayOptions;
    std::function<bool()> isOnlineAssociation;
    std::function<void()> dropSimmingBreadCrumb;
    // The add-ins' game-start and game-end hooks (capability 0x200).
    std::function<void(std::int32_t gameID)> extensionsGameStart;
    std::function<void(std::int32_t gameID)> extensionsGameEnd;
    // The daily cycle's rest of the days between the game day just
    // completed and the next, and its step after a post-season game.
    std::function<void(const corvane::core::Date& last, const corvane::core::Date& next)> applyOffDayRest;
    std::function<void(std::int32_t gameID)> processPlayoffGameResult;
    // The statistics' archive of the season's plays before the first
    // play-off game, which takes them out of the association; one that
    // fails keeps them and tells the user. False when not archived.
    std::function<bool()> archiveSeasonPlays;
};

AutoPlayServices& autoPlayServices();

// The text spoken after a user's game: "U beat O 5 to 3" or "U lost to O 3 to 5".
std::string gameResultSpeech(const CTeamGameState& home, const CTeamGameState& visitor, std::int32_t userTeamID);

class CAutoPlayer {
public:
    CAutoPlayer();
    ~CAutoPlayer();
    CAutoPlayer(const CAutoPlayer&) = delete;
    CAutoPlayer& operator=(const CAutoPlayer&) = delete;

    void init(std::shared_ptr<IAutoPlaySink> oHostUI, std::int32_t lAssnConfig);
    void autoPlay(std::shared_ptr<corvane::core::IProgessInfo> oCallBackProgress, std::int32_t lAction,
                  std::int32_t lMonthTo, std::int32_t lDayTo, std::int32_t& lGameIDToPlay);

    AutoPlayEvents events;
    std::int32_t gamesPlayed() const { return mlGamesPlayed; }

private:
    // False when the game must wait: a club of the user failed its check.
    static bool readyOrMended(std::int32_t gameID);
    void playOneGame(std::int32_t gameID);
    // The end of a day whose games were all written but whose end was not
    // (the program stopped between them), before anything else is played:
    // the steps still due, each once. True when that day's end asks the run
    // to stop.
    bool finishPendingDayEnd(bool singleGame);
    // After the sink's day change: the day's end and its date move are done.
    void dayEndDone();
    // In the game's transaction: the day's end is due when the game was the
    // day's last and a later one is open. True when it was noted.
    bool noteIfDaysLastGame(std::int32_t gameID, bool postSeason, bool singleGame);
    void playRun(std::int32_t lAction, std::int32_t lMonthTo, std::int32_t lDayTo);
    // Simulates the game inside the caller's transaction; an error is fatal.
    // False when a quit request broke the game off between two plays: the
    // transaction is rolled back, and the game stays open to be played whole.
    bool simOneGame(std::int32_t gameID, bool& humanGame, bool& postSeason, dao::Transaction& transaction);
    bool simulate(std::int32_t gameID, bool& humanGame, bool& postSeason);
    void storeLogIfWanted(std::int32_t gameID, bool humanGame);
    static bool isTimingLogOn();

    std::shared_ptr<IAutoPlaySink> sink_;
    std::int32_t assnConfig_ = 0;
    std::int32_t mlGamesPlayed = 0;
    std::string msLogText;
    std::unique_ptr<CFastSimHandler> moFastSim;
    std::shared_ptr<corvane::core::IProgessInfo> progress_;
};

}  // namespace corvane::sim
