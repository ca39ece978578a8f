// The post-season: the season-end check and the playoff formats, seeding and
// the standings tie-breaks, the best-of-seven series as schedule rows, the
// champion and its announcement. Keeps no state: every call reads the
// association database, so any instance serves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "league/league_structure.h"

namespace corvane::season {

// Playoff formats: the league structure's.
using playoffTypes = league::playoffTypes;
using enum league::playoffTypes;

// Games.GameType of the post-season; -1 is a cancelled playoff game.
enum gameTypes : std::int32_t {
    gt_Standard = 0,
    gt_PlayoffRound1 = 3,
    gt_PlayoffRound2 = 4,
    gt_WorldSeries = 5,
    gt_Exhimbition = 99,
};
inline constexpr std::int32_t kCancelledGame = -1;

struct SeriesStatus {
    std::string text;
    bool decided = false;
    bool final = false;
    std::int32_t winner = 0;
};

class CPlayoffHelper {
public:
    // The state to store after the regular season or the first round; builds
    // the next round's games before it returns.
    std::int32_t endOfSeasonCheck();
    bool playoffsComplete();
    void seedTwoFirstPlaceTeams();
    void seedFourFirstPlaceTeams();
    void seedSecondRound();

    // Standings: 0 when no team of the division has won a game.
    std::int32_t divisionStandingsLeader(std::int32_t divisionID);
    void getRecordWithinDivision(std::int32_t teamID, std::int32_t& wins, std::int32_t& losses,
                                 std::int32_t divisionID);
    std::int32_t countHomeWinsAgainst(std::int32_t teamID, const std::vector<std::int32_t>& opponents);
    std::int32_t countVisitorWinsAgainst(std::int32_t teamID, const std::vector<std::int32_t>& opponents);
    std::int32_t countHomeLossesAgainst(std::int32_t teamID, const std::vector<std::int32_t>& opponents);
    std::int32_t countVisitorLossesAgainst(std::int32_t teamID, const std::vector<std::int32_t>& opponents);
    // The team with home-field advantage first.
    void orderForHomeField(std::int32_t teamA, std::int32_t teamB, std::int32_t& first, std::int32_t& second);
    std::int32_t seedDivisionWildCardPlayoffs(std::int32_t gameType, bool dryRun, std::int32_t leagueID);
    std::int32_t getWildCardTeam(std::int32_t leagueID);

    // Series: seven games, the first team at home in games 1, 2, 6 and 7.
    // Anchor 0: five days after the latest date that is not cancelled.
    std::int32_t createPlayoffSeries(std::int32_t gameType, std::int32_t firstTeam, std::int32_t secondTeam,
                                     std::int32_t anchorGameID);
    SeriesStatus seriesStatusText(std::int32_t gameID);
    std::string seriesTextForGame(std::int32_t gameID);
    bool isSeriesDecided(std::int32_t gameID);
    bool isPostseasonComplete();
    std::int32_t getChampionTeamID();
    void playoffGameCompleted(std::int32_t gameID, bool cancelAll);
    void restBeforeRound();
    std::int32_t getFirstPlayoffGameID();
    std::int32_t getNextPlayoffGameID();
    std::int32_t getLastPlayoffGameID();
    std::string getPlayoffSeriesRecord(std::int32_t teamID);

    // Once per season: the award vote, the message, the flag, the issue.
    void announceChampion();

private:
    void addPlayoffGame(std::int32_t gameType, std::int32_t home, std::int32_t visitor, std::int32_t month,
                        std::int32_t day);
    std::int32_t playoffFormat();
};

// CEndOfSeasonNews.init: the daily cycle's entry to the announcement.
void announceSeasonChampions();

}  // namespace corvane::season
