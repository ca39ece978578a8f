/*
 * Picks the season's award winners for each league from the totals in Player, stores them in
 * Awards, and reads them back as names, winner lists and vote texts. CAwardsCalc::init drives the
 * voting: it sets mlLeagueID, which the votes and rate titles read, then runs the votes, titles,
 * stat leaders and position awards in turn. All of them store through addAwardRow, which skips an
 * award the player already has for that year. The value stored there is what getAwardWinners
 * compares for ties and getVoteText formats, so a change to a score's scale also changes the text
 * shown.
 */
#include "season_end/awards.h"

#include <cmath>
#include <cstdio>

#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/range_table.h"
#include "core/world_info.h"
#include "league/league_structure.h"
#include "platform/base/invariants.h"
#include "platform/dao/dao.h"
#include "records/formatting.h"
#include "records/lookups.h"
#include "season/daily_internal.h"
#include "season_end/playoff_helper.h"

namespace corvane::season {

using namespace corvane::season::detail;
using corvane::Variant;
using namespace corvane::core;

namespace {

// Exact halves go to the even neighbour under the default rounding mode: 0.3125 to three decimals
// becomes 312.5, then 312, then 0.312.
double roundTo(double v, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::nearbyint(v * scale) / scale;
}

// Players on a team of the league, with the columns asked for.
std::string candidatesOf(const std::string& columns) {
    // Ends inside the WHERE clause, so callers append further conditions starting with AND, then
    // the ORDER BY. The league is the first bound parameter, and PlayerID is column 0, ahead of
    // the columns asked for.
    return "SELECT Player.PlayerID, " + columns +
           " FROM (Player INNER JOIN TeamPlayer ON Player.PlayerID = TeamPlayer.PlayerID) INNER JOIN Team ON "
           "TeamPlayer.TeamID = Team.TeamID WHERE Team.LeagueID = ? ";
}

// Every row whose value equals the first row's gets the award.
void awardLeaders(const std::string& sql, const std::vector<Variant>& params, std::int32_t awardID, std::int32_t league,
                  bool needPositive, int decimals, bool innings = false) {
    // The query must return the player in column 0 and the value in column 1, best first, because
    // the loop stops at the first row that differs from the leader.
    Rs rs(query(sql, params));
    if (rs->IsEOF()) return;
    const double leader = realOrZero(rs->getValue(1));
    // With needPositive, a league where nobody has, say, a save gives no award instead of one to
    // each player at zero. The rate titles pass false, so an ERA of 0.00 can win.
    if (needPositive && leader <= 0) return;
    const auto year = worldLong(winCurrentYear);
    // Ties are judged on the raw value, before rounding. Averages of 0.3121 and 0.3124 are both
    // stored as 0.312 when they lead, yet only the higher one wins.
    for (; !rs->IsEOF() && realOrZero(rs->getValue(1)) == leader; rs->MoveNext()) {
        double value = leader;
        if (innings) value = records::outsToInnings(static_cast<std::int32_t>(leader));
        // A negative decimals leaves the value as it is, which is how the counting stats are
        // stored.
        if (decimals >= 0) value = roundTo(value, decimals);
        addAwardRow(wholeOrZero(rs->getValue(0)), awardID, year, value, league);
    }
}

// A player's games at each position, as mostPlayed reads them.
constexpr const char* kPositionGames =
    "Player.GasP_Reliever, Player.GasP_Closer, Player.GasP_Starter, Player.GasC, Player.Gas1B, Player.Gas2B, "
    "Player.Gas3B, Player.GasSS, Player.GasLF, Player.GasCF, Player.GasRF, Player.GasDH";

// Games at the position the row's player played most (ties: the lower one),
// his games at each position read from column `first` on. The glove and bat
// awards read them with their candidates: a query for each candidate took
// more time than the rest of those awards.
std::int32_t mostPlayed(dao::Recordset& rs, int first, std::int32_t& position) {
    // Stays 0 when the player has no games at any position, and the callers rely on that to pass
    // him over.
    position = 0;
    std::int32_t most = 0;
    for (std::int32_t pos = 1; pos <= 10; ++pos) {
        // Pitching takes three columns (reliever, closer, starter), so later positions sit one
        // column further on than their number. With first = 3, position 1 sums columns 3 to 5,
        // position 2 reads column 6 and position 10 reads column 14. The order of kPositionGames
        // must match this.
        const std::int32_t games = pos == 1 ? wholeOrZero(rs.getValue(first)) + wholeOrZero(rs.getValue(first + 1)) +
                                                  wholeOrZero(rs.getValue(first + 2))
                                            : wholeOrZero(rs.getValue(first + pos + 1));
        // The strict comparison is what gives a tie to the lower position.
        if (games > most) {
            most = games;
            position = pos;
        }
    }
    return most;
}

std::int32_t teamLeague(std::int32_t teamID) {
    return wholeOrZero(scalar("SELECT LeagueID FROM Team WHERE TeamID = ?", {teamID}));
}

}  // namespace

// Stores one award. The league is not part of the duplicate check, so a player can hold a given
// award once a year, whatever the league, and the first stored value stays. Running the voting
// again in the same year therefore adds no second row for the same winner.
void addAwardRow(std::int32_t playerID, std::int32_t awardID, std::int32_t year, double value, std::int32_t league) {
    CORVANE_ASSERT(playerID > 0, "award " + std::to_string(awardID) + " given to player " + std::to_string(playerID));
    if (wholeOrZero(scalar("SELECT COUNT(*) FROM Awards WHERE PlayerID = ? AND AwardID = ? AND YearNumber = ?",
                           {playerID, awardID, year})) > 0)
        return;
    execute("INSERT INTO Awards (PlayerID, AwardID, YearNumber, fValue, LeagueID) VALUES (?, ?, ?, ?, ?)",
            {playerID, awardID, year, value, league});
}

// Runs the whole vote for leagues numbered 1 up to the league count. The current year is read when
// each award is stored, so this has to run before the year moves on.
void CAwardsCalc::init() {
    core::showBusyText("Voting on end of season awards. Please wait...");
    const auto leagues = worldLong(winNumLeagues);
    for (std::int32_t league = 1; league <= leagues; ++league) {
        // Must come before the votes and rate titles, which take no league argument and filter by
        // this member.
        mlLeagueID = league;
        voteBestHitter(false);
        voteBestPitcher(false);
        voteBestHitter(true);
        voteBestPitcher(true);
        rateTitle(kv_BattingTitle, "B_AVG");
        rateTitle(kv_OBP, "B_OBP");
        rateTitle(kv_SLG, "B_SLUG");
        rateTitle(kv_OPS, "B_OPS");
        rateTitle(kv_ERA, "P_ERA");
        static const std::pair<std::int32_t, const char*> kBatting[] = {
            {kv_HomeRunKing, "B_HR"}, {kv_SB, "SB"},   {kv_Hits, "B_Hits"}, {kv_RunsScored, "R"},
            {kv_2B, "B_2B"},          {kv_3B, "B_3B"}, {kv_BB, "B_BB"},     {kv_RBI, "RBI"}};
        static const std::pair<std::int32_t, const char*> kPitching[] = {{kv_Wins, "Wins"},
                                                                         {kv_Saves, "Saves"},
                                                                         {kv_K, "P_K"},
                                                                         {kv_CG, "CG"},
                                                                         {kv_SHO, "SHO"},
                                                                         {kv_IP, "OutsPitched"},
                                                                         {kv_Appearances, "P_Appearances"},
                                                                         {kv_GamesStarted, "GS"}};
        // The flag chooses who can lead: false leaves out players whose primary position is 1,
        // true admits only them. A pitcher's home runs thus never count toward the batting
        // leaders.
        for (const auto& [id, column] : kBatting) awardStatLeaders(false, column, id, league);
        for (const auto& [id, column] : kPitching) awardStatLeaders(true, column, id, league);
        fieldingAwards(league);
        sluggingAwards(league);
    }
    core::hideBusyText();
}

// Gives a rate title to the qualified leader, or to several on an exact tie. The column name is
// joined into the SQL text, since a name can't be bound as a parameter, so it must be a real
// Player column.
void CAwardsCalc::rateTitle(std::int32_t awardID, const std::string& column) {
    if (awardID == kv_ERA) {
        // ERA is the one title where the lowest value wins. A pitcher needs one inning per game:
        // with winNumGames at 162, that is 486 outs.
        awardLeaders(candidatesOf("Player.P_ERA") +
                         "AND Player.PrimaryPos = 1 AND Player.OutsPitched > 0 AND (Player.OutsPitched / 3.0) >= ? "
                         "ORDER BY Player.P_ERA ASC",
                     {mlLeagueID, worldLong(winNumGames)}, awardID, mlLeagueID, false, 2);
        return;
    }
    // Batters need 3.1 plate appearances per scheduled game. For 162 games the limit is 502.2, so
    // 503 qualifies and 502 does not.
    awardLeaders(candidatesOf("Player." + column) + "AND Player.PrimaryPos <> 1 AND Player.B_PA >= ? ORDER BY Player." +
                     column + " DESC",
                 {mlLeagueID, 3.1 * worldLong(winNumGamesPerSeason)}, awardID, mlLeagueID, false, 3);
}

void CAwardsCalc::awardStatLeaders(bool bPitchers, const std::string& sStatColumn, std::int32_t lAwardID,
                                   std::int32_t lLeagueID) {
    // Innings are ranked by outs, which are whole numbers and compare exactly. The last argument
    // has the leader's outs turned into innings only when the award is stored.
    awardLeaders(candidatesOf("Player." + sStatColumn) +
                     (bPitchers ? "AND Player.PrimaryPos = 1 " : "AND Player.PrimaryPos <> 1 ") + "ORDER BY Player." +
                     sStatColumn + " DESC",
                 {lLeagueID}, lAwardID, lLeagueID, true, -1, sStatColumn == "OutsPitched");
}

// Scores hitters and gives the award to one of them, the best rookie if bRookies is set. The query
// covers all leagues, and players outside mlLeagueID are dropped row by row.
void CAwardsCalc::voteBestHitter(bool bRookies) {
    const double games = worldLong(winNumGamesPerSeason);
    // Kept at 1 or more because the score divides 162 by it.
    const double n = std::max<std::int32_t>(1, worldLong(winNumGames));
    // The lower limit of 1.1 plate appearances per game is tried only when no player in any league
    // met 3.1.
    for (const double factor : {3.1, 1.1}) {
        std::vector<std::pair<std::int32_t, double>> scored;
        bool anyRow = false;
        {
            Rs rs(query(std::string("SELECT PlayerID, B_OPS, RBI, SB FROM Player WHERE B_PA >= ? AND PrimaryPos <> 1") +
                            (bRookies ? " AND mlYears = 0" : "") + " ORDER BY B_OPS DESC",
                        {factor * games}));
            for (; !rs->IsEOF(); rs->MoveNext()) {
                anyRow = true;
                const auto id = wholeOrZero(rs->getValue(0));
                // A rookie may have earlier rows as long as none reaches 50 plate appearances. The
                // rows are tested one by one, not summed, so two with 40 each still leave him
                // eligible.
                if (bRookies &&
                    wholeOrZero(scalar("SELECT COUNT(*) FROM PlayerAccum WHERE PlayerID = ? AND B_PA >= 50", {id})) > 0)
                    continue;
                const auto team = records::getTeamIDOfPlayer(id);
                if (team == 0 || teamLeague(team) != mlLeagueID) continue;
                const double teamWins = wholeOrZero(scalar("SELECT Wins FROM Team WHERE TeamID = ?", {team}));
                // Steals and team wins are scaled to a 162-game season. With n = 81 the factor is
                // 2, so 10 steals add 20 and 45 wins add 5 * 90 = 450.
                const double score = 2.25 * (1000 * realOrZero(rs->getValue(1))) + 500 * realOrZero(rs->getValue(2)) +
                                     realOrZero(rs->getValue(3)) * (162 / n) + 5 * (teamWins * (162 / n));
                scored.emplace_back(id, score);
            }
        }
        if (anyRow) {
            // The first of the highest scores wins.
            const std::pair<std::int32_t, double>* best = nullptr;
            // Rows come in order of OPS, so on equal scores the hitter with the higher OPS wins.
            for (const auto& s : scored)
                if (!best || s.second > best->second) best = &s;
            // Stays null when rows were found but none passed the league and rookie checks. The
            // vote then ends without an award.
            if (best)
                addAwardRow(best->first, bRookies ? kv_BestRookieBatter : kv_MVP, worldLong(winCurrentYear),
                            best->second, mlLeagueID);
            return;
        }
    }
}

// Scores pitchers and gives the award to one of them. Unlike the hitters' vote, the lower limit of
// 0.9 innings per game is tried whenever this league has no scored pitcher, even if other leagues
// have some.
void CAwardsCalc::voteBestPitcher(bool bRookies) {
    const double n = worldLong(winNumGames);
    const auto fixed = [](double v) { return roundTo(v, 4); };
    const auto format = league::getPlayoffFormat(worldLong(winAssnConfig));
    const auto topRound = wholeOrZero(scalar("SELECT MAX(PlayoffRound) FROM PlayoffGameHistory"));
    for (const double share : {1.0, 0.9}) {
        std::vector<std::pair<std::int32_t, double>> scored;
        {
            Rs rs(query(std::string("SELECT PlayerID, OutsPitched, ER, P_K, Saves, SHO, Wins, Losses FROM Player WHERE "
                                    "PrimaryPos = 1 AND OutsPitched > 0 AND (OutsPitched / 3.0) >= ?") +
                            (bRookies ? " AND mlYears = 0" : ""),
                        {share * n}));
            for (; !rs->IsEOF(); rs->MoveNext()) {
                const auto id = wholeOrZero(rs->getValue(0));
                // One earlier row with more than 30 outs, that is over ten innings, ends rookie
                // standing; exactly 30 does not.
                if (bRookies &&
                    wholeOrZero(
                        scalar("SELECT COUNT(*) FROM PlayerAccum WHERE PlayerID = ? AND OutsPitched > 30", {id})) > 0)
                    continue;
                const auto team = records::getTeamIDOfPlayer(id);
                if (team == 0 || teamLeague(team) != mlLeagueID) continue;
                const double ip = fixed(realOrZero(rs->getValue(1)) / 3);
                double bonus = 0;
                if (format != ply_None && format != ply_1FirstPlaceTeamsIsChamp) {
                    // The bonus goes to pitchers whose team reached the highest round on record,
                    // home or away. Both teams of a final get it, not just the winner.
                    const auto teamTop = wholeOrZero(
                        scalar("SELECT MAX(PlayoffRound) FROM PlayoffGameHistory WHERE HomeTeamID = ? OR VisTeamID = ?",
                               {team, team}));
                    if (teamTop == topRound) bonus = 12;
                }
                // For example 600 outs, 60 earned runs, 240 strikeouts, 2 shutouts and an 18-8
                // record without saves or bonus: 111.1111 - 60 + 20 + 2 + 108 - 16 = 165.1111.
                const double score = fixed(5 * ip / 9) - realOrZero(rs->getValue(2)) +
                                     fixed(realOrZero(rs->getValue(3)) / 12) + 2.5 * realOrZero(rs->getValue(4)) +
                                     realOrZero(rs->getValue(5)) + 6 * realOrZero(rs->getValue(6)) -
                                     2 * realOrZero(rs->getValue(7)) + bonus;
                scored.emplace_back(id, fixed(score));
            }
        }
        const std::pair<std::int32_t, double>* best = nullptr;
        for (const auto& s : scored)
            if (!best || s.second > best->second) best = &s;
        if (best) {
            // The factor of 475 is applied after the comparison, so it affects only the stored
            // value. getVoteText later divides that by ten to show votes.
            addAwardRow(best->first, bRookies ? kv_BestRookiePitcher : kv_Vorn, worldLong(winCurrentYear),
                        best->second * 475, mlLeagueID);
            return;
        }
    }
}

// Returns the games and sets lPosition. An unknown player and one without games look the same:
// both give 0 games at position 0.
std::int32_t CAwardsCalc::getMostPlayedPosition(std::int32_t lPlayerID, std::int32_t& lPosition) {
    Rs rs(query(std::string("SELECT ") + kPositionGames + " FROM Player WHERE PlayerID = ?", {lPlayerID}));
    lPosition = 0;
    if (rs->IsEOF()) return 0;
    return mostPlayed(*rs, 0, lPosition);
}

// Walks the players from the best fielding percentage down, and the first to qualify at a position
// takes its award. Ties are not shared here.
void CAwardsCalc::fieldingAwards(std::int32_t league) {
    const double games = worldLong(winNumGamesPerSeason);
    // Indexed by position number, so entry 0 stays unused.
    bool taken[10] = {};
    int given = 0;
    // The player, his fielding percentage, primary position, most played
    // position and his games there.
    std::vector<std::tuple<std::int32_t, double, std::int32_t, std::int32_t, std::int32_t>> rows;
    {
        Rs rs(query(candidatesOf(std::string("Player.FPCT, Player.PrimaryPos, ") + kPositionGames) +
                        "ORDER BY Player.FPCT DESC",
                    {league}));
        for (; !rs->IsEOF(); rs->MoveNext()) {
            std::int32_t pos = 0;
            const std::int32_t g = mostPlayed(*rs, 3, pos);
            rows.emplace_back(wholeOrZero(rs->getValue(0)), realOrZero(rs->getValue(1)), wholeOrZero(rs->getValue(2)),
                              pos, g);
        }
    }
    for (const auto& [id, fpct, primary, pos, g] : rows) {
        // Leaves out players without games and those used mostly as designated hitter, position
        // 10.
        if (pos < 1 || pos > 9) continue;
        // For 162 games a fielder needs 122 at his position (0.75 gives 121.5) and a pitcher 25
        // (0.15 gives 24.3).
        if (g < (pos == 1 ? 0.15 : 0.75) * games) continue;
        if (pos == 1 && primary != 1) continue;
        if (taken[pos]) continue;
        taken[pos] = true;
        addAwardRow(id, kv_Gold_Glove_Base + pos, worldLong(winCurrentYear), roundTo(fpct, 3), league);
        if (++given == 9) break;
    }
}

// Works like fieldingAwards but includes the designated hitter, so up to ten awards are given.
// Players are ranked by the sum in the ORDER BY, while the value stored is slugging alone.
void CAwardsCalc::sluggingAwards(std::int32_t league) {
    const double games = worldLong(winNumGamesPerSeason);
    bool taken[11] = {};
    int given = 0;
    // The player, his slugging, plate appearances, primary position and
    // most played position.
    std::vector<std::tuple<std::int32_t, double, double, std::int32_t, std::int32_t>> rows;
    {
        Rs rs(query(candidatesOf(std::string("Player.B_SLUG, Player.B_PA, Player.PrimaryPos, ") + kPositionGames) +
                        "ORDER BY (Player.B_SLUG + Player.RBI + Player.B_AVG) DESC",
                    {league}));
        for (; !rs->IsEOF(); rs->MoveNext()) {
            std::int32_t pos = 0;
            mostPlayed(*rs, 4, pos);
            rows.emplace_back(wholeOrZero(rs->getValue(0)), realOrZero(rs->getValue(1)), realOrZero(rs->getValue(2)),
                              wholeOrZero(rs->getValue(3)), pos);
        }
    }
    for (const auto& [id, slug, pa, primary, pos] : rows) {
        if (pos == 0) continue;
        // The limit counts plate appearances, not games: for 162 games, 162 for pitchers and 503
        // for the others.
        if (pa < (pos == 1 ? 1.0 : 3.1) * games) continue;
        if (pos == 1 && primary != 1) continue;
        if (taken[pos]) continue;
        taken[pos] = true;
        addAwardRow(id, kv_SilverSlugger_Base + pos, worldLong(winCurrentYear), roundTo(slug, 3), league);
        if (++given == 10) break;
    }
}

// --- look-ups ---

std::string CAwardsCalc::getAwardName(std::int32_t lAwardID) {
    // Entry 0 belongs to award 4, so the order must follow the award numbers: 4 is Batting Title
    // and 24, the last, is Games Started.
    static const char* kFixed[] = {"Batting Title",
                                   "On Base Pct.",
                                   "Slugging Pct.",
                                   "OPS",
                                   "Home Runs",
                                   "Stolen Bases",
                                   "Hits",
                                   "Runs Scored",
                                   "Doubles",
                                   "Triples",
                                   "Walks",
                                   "RBI",
                                   "Earned Run Average",
                                   "Wins",
                                   "Saves",
                                   "Strikeouts",
                                   "Complete Games",
                                   "Shutouts",
                                   "Innings Pitched",
                                   "Appearances",
                                   "Games Started"};
    static const char* kSuffix[] = {" (P)",  " (C)",  " (1B)", " (2B)", " (3B)",
                                    " (SS)", " (LF)", " (CF)", " (RF)", " (DH)"};
    if (lAwardID >= 4 && lAwardID <= 24) return kFixed[lAwardID - 4];
    if (lAwardID == kv_AllStarTeam) return "All Star Selection (Reserve)";
    if (lAwardID == kv_AllStarTeamStarter) return "All Star Selection (Starter)";
    const bool named = lAwardID == 1 || lAwardID == 2 || lAwardID == 25 || lAwardID == 26;
    const bool fielding = lAwardID >= 33 && lAwardID <= 41;
    const bool slugging = lAwardID >= 43 && lAwardID <= 52;
    // Unknown awards return an empty name before the range table is loaded.
    if (!named && !fielding && !slugging) return {};
    corvane::core::CXMLRangeTable table;
    table.init("AWARDS_TABLE");
    const auto v = table.LookupValue(lAwardID);
    std::string name = v.isEmpty() || v.isNull() ? std::string() : v.toText();
    // Both groups share the suffix list from its start: 33 and 43 give (P), 41 gives (RF) and 52
    // gives (DH).
    if (fielding) name += kSuffix[lAwardID - 33];
    if (slugging) name += kSuffix[lAwardID - 43];
    return name;
}

bool CAwardsCalc::hasAwardWinner(std::int32_t lAwardID, std::int32_t lYearNumber, std::int32_t lLeagueID) {
    return wholeOrZero(scalar("SELECT COUNT(*) FROM Awards WHERE LeagueID = ? AND AwardID = ? AND YearNumber = ?",
                              {lLeagueID, lAwardID, lYearNumber})) > 0;
}

// Returns a flat list: a leading 0, then player and year for each winner. Players 17 and 23 tied
// in year 5 give {0, 17, 5, 23, 5}, and no winner gives just {0}, so readers start at index 1.
std::vector<std::int32_t> CAwardsCalc::getAwardWinners(std::int32_t lAwardID, std::int32_t lYearNumber,
                                                       std::int32_t lLeagueID) {
    std::vector<std::int32_t> out{0};
    Rs rs(query("SELECT PlayerID, YearNumber, fValue FROM Awards WHERE LeagueID = ? AND AwardID = ? AND YearNumber = ?",
                {lLeagueID, lAwardID, lYearNumber}));
    if (rs->IsEOF()) return out;
    const double first = realOrZero(rs->getValue(2));
    for (; !rs->IsEOF() && realOrZero(rs->getValue(2)) == first; rs->MoveNext()) {
        out.push_back(wholeOrZero(rs->getValue(0)));
        out.push_back(wholeOrZero(rs->getValue(1)));
    }
    return out;
}

// Formats the stored value to suit the award. A player of 0 or a league of -1 drops that
// condition, and the value then comes from whichever matching award the query yields.
Variant CAwardsCalc::getVoteText(std::int32_t lAwardID, std::int32_t lYearNumber, std::int32_t lLeagueID,
                                 std::int32_t lPlayerID) {
    std::string sql = "SELECT fValue FROM Awards WHERE AwardID = ? AND YearNumber = ?";
    std::vector<Variant> params{lAwardID, lYearNumber};
    if (lPlayerID != 0) {
        sql += " AND PlayerID = ?";
        params.emplace_back(lPlayerID);
    }
    if (lLeagueID != -1) {
        sql += " AND LeagueID = ?";
        params.emplace_back(lLeagueID);
    }
    const double v = realOrZero(scalar(sql, params));
    switch (lAwardID) {
        case kv_Vorn:
        case kv_MVP: {
            // The sign is dropped because a pitcher's score can fall below zero. The division is
            // whole: 1234.6 rounds to 1235 and gives 123 votes, while results under 50 are shown
            // as 50.
            const auto n = static_cast<std::int64_t>(std::nearbyint(std::fabs(v))) / 10;
            return Variant(n < 50 ? std::string("50 first place votes.") : std::to_string(n) + " first place votes.");
        }
        case kv_BattingTitle:
        case kv_OBP:
        case kv_SLG:
            return Variant(records::formatFixed(v, 3, false));
        case kv_ERA:
            return Variant(records::formatFixed(v, 2));
        case kv_AllStarTeam:
        case kv_AllStarTeamStarter:
            return Variant(records::formatFixed(v, 0, true, true) + " votes.");
        default:
            // Rookie and position awards have no vote text. The remaining awards return the number
            // itself, not a string, so callers must accept both kinds of Variant.
            if (lAwardID == kv_BestRookieBatter || lAwardID == kv_BestRookiePitcher ||
                (lAwardID >= 33 && lAwardID <= 52))
                return Variant(std::string());
            return Variant(v);
    }
}

}  // namespace corvane::season
