// The ids every subsystem needs to read association settings and the season
// state, without the World record's class: the field indexes of
// CWorldInfo::WorldInfoData, the season states and the state listener.
#pragma once

#include <cstdint>

namespace corvane::core {

// Indexes of CWorldInfo::WorldInfoData; the numbers are stored by callers.
enum EWorlInfoFields : int {
    winWorldName = 0,
    winState = 1,
    winSalaryCap = 2,
    winSalaryCapAmount = 3,
    winNumLeagues = 4,
    winNumGames = 5,
    winNumDivisions = 6,
    winFinancialModel = 7,
    winNumTeamsInLeague = 8,
    winNumSeasonsCompleted = 9,
    winCurrentYear = 10,
    winCurrentMonth = 11,
    winCurrentDay = 12,
    winAssnConfig = 13,
    winUseEqualPoints = 14,
    winFired = 15,
    winStartYear = 16,
    winVersion = 17,
    winNumGamesPlayedNorm162 = 18,
    winNumGamesPerSeason = 19,
    winRealPlayers = 20,
    winPlayerAffinity = 21,
    winRealPlayersAvgDiff = 22,
    winRealYearBAVG = 23,
    winTradeDeadlineDate = 24,
    winAnnouncedChamps = 25,
    winRevealRatings = 26,
    winInjuriesCanHappen = 27,
    winAllowTrades = 28,
    winSpringTraining = 29,
    winSimMinors = 30,
    winGameStyle = 31,
    winAppendYearToRealPlayerNames = 32,
    winRosterSize = 33,
    winInflation = 34,
    winCreateVersion = 35,
    winRotationSize = 36,
    winExpansionPossible = 37,
    winScheduleFile = 38,
    winReplayMode = 39,
    winMultiPlayer = 40,
    winPassword = 41,
    winGUID = 42,
    winFTPAddress = 43,
    winFTPFolder = 44,
    winFTPUserName = 45,
    winFTPPassword = 46,
    winFTPNonPASV = 47,
    winVetYears = 48,
    winXML = 49,
    winFinances = 50,
    winRatingsScale = 51,
    winPhotos = 52,
    winGUID_UPLOAD_TOKEN = 53,
    winSandBox = 54,
    winURL = 55,
    winA = 56,
    winAA = 57,
    winAAA = 58,
    winCloser = 59,
};
inline constexpr int kWorldFieldCount = 60;

// Season states (World.State). There is no state 9; the playoff check may
// answer 0, which is stored like any other value.
namespace assnState {
inline constexpr std::int32_t kNone = 0;
inline constexpr std::int32_t kInitialDraft = 1;
inline constexpr std::int32_t kFinalizeRosters = 2;
inline constexpr std::int32_t kExpansionDraft = 3;
inline constexpr std::int32_t kAmateurDraft = 4;
inline constexpr std::int32_t kFreeAgency = 5;
inline constexpr std::int32_t kSpringTraining = 6;
inline constexpr std::int32_t kPreseasonMoves = 7;
inline constexpr std::int32_t kRegularSeason = 8;
inline constexpr std::int32_t kDivisionRound = 10;
inline constexpr std::int32_t kLeagueRound = 11;
inline constexpr std::int32_t kFinalSeries = 12;
inline constexpr std::int32_t kSeasonOver = 99;
inline constexpr std::int32_t kRolloverWritten = 100;

// The states some step of the program goes on from.
constexpr bool isKnown(std::int32_t state) {
    return (state >= kInitialDraft && state <= kRegularSeason) || (state >= kDivisionRound && state <= kFinalSeries) ||
           state == kSeasonOver || state == kRolloverWritten;
}
}  // namespace assnState

// Told of the season state after every state change and after every load of
// the World record that names it (the main window implements it).
class IStateChangeNotify {
public:
    virtual ~IStateChangeNotify() = default;
    // lNewState is passed by reference; implementations only read it.
    virtual void AssnStateChange(std::int32_t& lNewState) = 0;
};

}  // namespace corvane::core
