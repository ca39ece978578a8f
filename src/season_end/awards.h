// The season's award vote (best players, rate and counting titles, the
// fielding and slugging awards by position) and the look-ups of the Awards
// table that the rest of the program shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/variant.h"

namespace corvane::season {

// Award ids (Awards.AwardID).
enum Awards : std::int32_t {
    kv_Vorn = 1,
    kv_MVP = 2,
    kv_ROY_NOT_USED = 3,
    kv_BattingTitle = 4,
    kv_OBP = 5,
    kv_SLG = 6,
    kv_OPS = 7,
    kv_HomeRunKing = 8,
    kv_SB = 9,
    kv_Hits = 10,
    kv_RunsScored = 11,
    kv_2B = 12,
    kv_3B = 13,
    kv_BB = 14,
    kv_RBI = 15,
    kv_ERA = 16,
    kv_Wins = 17,
    kv_Saves = 18,
    kv_K = 19,
    kv_CG = 20,
    kv_SHO = 21,
    kv_IP = 22,
    kv_Appearances = 23,
    kv_GamesStarted = 24,
    kv_BestRookieBatter = 25,
    kv_BestRookiePitcher = 26,
    kv_AllStarTeam = 30,
    kv_AllStarTeamStarter = 31,
    kv_Gold_Glove_Base = 32,
    kv_SilverSlugger_Base = 42,
    kv_Awards_Last = 53,
};

class CAwardsCalc {
public:
    // The whole vote, league by league.
    void init();
    void awardStatLeaders(bool bPitchers, const std::string& sStatColumn, std::int32_t lAwardID,
                          std::int32_t lLeagueID);
    void voteBestHitter(bool bRookies);
    void voteBestPitcher(bool bRookies);
    // Games at the position the player played most (ties: the lower one).
    std::int32_t getMostPlayedPosition(std::int32_t lPlayerID, std::int32_t& lPosition);

    std::string getAwardName(std::int32_t lAwardID);
    bool hasAwardWinner(std::int32_t lAwardID, std::int32_t lYearNumber, std::int32_t lLeagueID);
    // Element 0 is 0, then PlayerID and YearNumber of each winner.
    std::vector<std::int32_t> getAwardWinners(std::int32_t lAwardID, std::int32_t lYearNumber, std::int32_t lLeagueID);
    // A text, or the stored number for the awards shown as a plain number.
    corvane::Variant getVoteText(std::int32_t lAwardID, std::int32_t lYearNumber, std::int32_t lLeagueID,
                                 std::int32_t lPlayerID);

    std::int32_t mlLeagueID = 0;

private:
    void rateTitle(std::int32_t awardID, const std::string& column);
    void fieldingAwards(std::int32_t league);
    void sluggingAwards(std::int32_t league);
};

// One Awards row; a row already stored under the same key is skipped.
void addAwardRow(std::int32_t playerID, std::int32_t awardID, std::int32_t year, double value, std::int32_t league);

}  // namespace corvane::season
