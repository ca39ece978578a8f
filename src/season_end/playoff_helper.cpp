/*
 * Turns the final standings into play-off series, reads the state of a series back from its games
 * and opens the next round. A series has no record of its own: it is the games of one GameType
 * that involve a given club, and cancelled games are set to type -1. endOfSeasonCheck seeds the
 * opening rounds and returns the state to move to, while playoffGameCompleted creates the final
 * and sets the state itself. Each round is rested for and seeded from standings or winners, then
 * dated from the latest game still standing. The champion is announced once, guarded by a stored
 * flag.
 */
#include "season_end/playoff_helper.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/date.h"
#include "core/app_context.h"
#include "core/notices.h"
#include "core/speech_news.h"
#include "core/random2.h"
#include "core/world_info.h"
#include "league/league_structure.h"
#include "platform/base/invariants.h"
#include "platform/dao/dao.h"
#include "records/html_escape.h"
#include "records/lookups.h"
#include "records/team_info.h"
#include "season/daily_internal.h"
#include "season/league_calendar.h"
#include "season/rest_day.h"
#include "season/schedule.h"
#include "season_end/awards.h"

namespace corvane::season {

using namespace corvane::season::detail;
using corvane::Variant;
namespace st = corvane::core::assnState;

namespace {

// The test on wins also covers a club that has not played, where the division would be 0 by 0.
double winPct(std::int32_t wins, std::int32_t losses) {
    return wins > 0 ? static_cast<double>(wins) / (wins + losses) : 0.0;
}

struct StandingRow {
    std::int32_t teamID = 0;
    std::int32_t wins = 0;
    std::int32_t losses = 0;
    std::int32_t runsFrom = 0;
    std::int32_t runsAgainst = 0;
    double pct = 0;
    // Stays 0 until divisionStandingsLeader has a tie to break in a league of several divisions.
    std::int32_t winsInDiv = 0;
};

// Team rows of a division or league (one clause, one id).
std::vector<StandingRow> teamRows(const char* column, std::int32_t id) {
    std::vector<StandingRow> rows;
    // The column name goes into the SQL text, so it must be a fixed name from the code; the id is
    // bound. Ordering by TeamID settles full ties, because the sorts made on these rows are
    // stable.
    Rs rs(query(std::string("SELECT TeamID, Wins, Losses, RunsFrom, RunsAgainst FROM Team WHERE ") + column +
                    " = ? ORDER BY TeamID",
                {id}));
    for (; !rs->IsEOF(); rs->MoveNext()) {
        StandingRow r;
        r.teamID = wholeOrZero(rs->getValue(0));
        r.wins = wholeOrZero(rs->getValue(1));
        r.losses = wholeOrZero(rs->getValue(2));
        r.runsFrom = wholeOrZero(rs->getValue(3));
        r.runsAgainst = wholeOrZero(rs->getValue(4));
        r.pct = winPct(r.wins, r.losses);
        rows.push_back(r);
    }
    return rows;
}

std::int32_t countAgainst(std::int32_t teamID, const std::vector<std::int32_t>& opponents, const char* teamColumn,
                          const char* opponentColumn, const char* result) {
    // An empty list would produce "IN ()". Otherwise one placeholder is made per opponent, three
    // giving "?, ?, ?", and the parameters must keep this order: the team first, then the
    // opponents.
    if (opponents.empty()) return 0;
    std::string list;
    std::vector<Variant> params{teamID};
    for (const auto id : opponents) {
        list += list.empty() ? "?" : ", ?";
        params.emplace_back(id);
    }
    return wholeOrZero(scalar(std::string("SELECT COUNT(*) FROM Games WHERE Completed = True AND GameType = 0 AND ") +
                                  teamColumn + " = ? AND " + opponentColumn + " IN (" + list + ") AND " + result,
                              params));
}

std::int32_t gameInt(std::int32_t gameID, const char* column) {
    return wholeOrZero(scalar(std::string("SELECT ") + column + " FROM Games WHERE GamesID = ?", {gameID}));
}

std::int32_t firstGameID(const char* where, const char* order) {
    // The post-season's games come last: from the front, a pass over the
    // table finds the first of them sooner than the key's order, which reads
    // every earlier game through the index; from the back the key stops at once.
    const bool fromFront = std::string_view(order) == "ASC";
    // The unary plus makes the sort key an expression, so the key's index is not used for the
    // order. A result of 0 means that no game matches.
    return wholeOrZero(scalar(std::string("SELECT GamesID FROM Games WHERE ") + where + " ORDER BY " +
                              (fromFront ? "+GamesID " : "GamesID ") + order + " LIMIT 1"));
}

std::int32_t numLeagues() { return worldLong(corvane::core::winNumLeagues); }
std::int32_t divisionsPerLeague() { return worldLong(corvane::core::winNumDivisions); }

}  // namespace

std::int32_t CPlayoffHelper::playoffFormat() {
    return league::getPlayoffFormat(worldLong(corvane::core::winAssnConfig));
}

// --- the season-end check ---

std::int32_t CPlayoffHelper::endOfSeasonCheck() {
    // Returns 0 when there is nothing to start, the stored state when later-round games already
    // exist, and otherwise the state the caller has to move to.
    const std::int32_t stored = worldLong(corvane::core::winState);
    const std::int32_t format = playoffFormat();
    if (stored == st::kSeasonOver) return 0;
    // Expects the first round to be over: seedSecondRound needs a decided winner from each of its
    // series.
    if (stored == st::kDivisionRound) {
        if (format != ply_3FirstPlaceTeamsWildCard) return 0;
        restBeforeRound();
        seedSecondRound();
        return st::kLeagueRound;
    }
    // Makes a repeated call harmless: once games of type 4 or higher stand, nothing is seeded a
    // second time.
    if (wholeOrZero(scalar("SELECT COUNT(*) FROM Games WHERE GameType >= 4")) > 0) return stored;
    std::int32_t result = st::kSeasonOver;
    switch (format) {
        case ply_2FirstPlaceTeams:
            restBeforeRound();
            seedTwoFirstPlaceTeams();
            result = st::kFinalSeries;
            break;
        case ply_3FirstPlaceTeamsWildCard: {
            // With a single league its four clubs already form the league round, so the division
            // round is skipped and the two winners go straight to the final.
            const bool oneLeague = numLeagues() == 1;
            restBeforeRound();
            seedDivisionWildCardPlayoffs(oneLeague ? gt_PlayoffRound2 : gt_PlayoffRound1, false, 0);
            result = oneLeague ? st::kLeagueRound : st::kDivisionRound;
            break;
        }
        case ply_4FirstPlaceTeams:
            restBeforeRound();
            seedFourFirstPlaceTeams();
            result = st::kLeagueRound;
            break;
        default:
            return st::kSeasonOver;
    }
    // Rosters are prepared on the way out of the regular season, not between rounds. The default
    // format has already returned above and does not get here.
    if (worldLong(corvane::core::winState) == st::kRegularSeason) preparePostseasonRosters();
    return result;
}

bool CPlayoffHelper::playoffsComplete() {
    // Cancelled games have type -1 and no longer count, so a series decided in four games is
    // complete. It is also true when no league round exists, which is why playoffGameCompleted
    // tests the state first.
    return wholeOrZero(scalar("SELECT COUNT(*) FROM Games WHERE GameType = 4 AND Completed = False")) == 0;
}

void CPlayoffHelper::seedTwoFirstPlaceTeams() {
    std::int32_t first = 0, second = 0;
    orderForHomeField(divisionStandingsLeader(1), divisionStandingsLeader(2), first, second);
    createPlayoffSeries(gt_WorldSeries, first, second, 0);
}

void CPlayoffHelper::seedFourFirstPlaceTeams() {
    const std::int32_t d = divisionsPerLeague();
    std::int32_t anchor = 0;
    for (std::int32_t league = 1; league <= numLeagues(); ++league) {
        std::int32_t first = 0, second = 0;
        // Division ids run through the leagues in turn: with two divisions each, league 2 has 3
        // and 4. The first and the last division of the league supply the two clubs.
        orderForHomeField(divisionStandingsLeader((league - 1) * d + 1), divisionStandingsLeader((league - 1) * d + d),
                          first, second);
        const std::int32_t id = createPlayoffSeries(gt_PlayoffRound2, first, second, anchor);
        // The first call returns the game its dates were counted from, and passing that on starts
        // the other series on the same day. With 0 again, the second series would begin five days
        // after the first one's last game.
        if (anchor == 0) anchor = id;
    }
}

void CPlayoffHelper::seedSecondRound() {
    const std::int32_t firstGame = getFirstPlayoffGameID();
    const std::int32_t month = gameInt(firstGame, "GameMonth");
    const std::int32_t day = gameInt(firstGame, "GameDay");
    // The winners of the first round by league, in series order.
    std::vector<std::pair<std::int32_t, std::int32_t>> winners;  // team, league
    {
        // The series of the round share their opening day, so the games on the date of the first
        // play-off game are one per series. Any game of a series is enough to ask for its winner.
        std::vector<std::int32_t> openers;
        Rs rs(query("SELECT GamesID FROM Games WHERE GameMonth = ? AND GameDay = ? AND GameType >= 3 ORDER BY GamesID",
                    {month, day}));
        for (; !rs->IsEOF(); rs->MoveNext()) openers.push_back(wholeOrZero(rs->getValue(0)));
        rs.close();
        for (const auto game : openers) {
            const std::int32_t winner = seriesStatusText(game).winner;
            winners.emplace_back(winner, wholeOrZero(scalar("SELECT LeagueID FROM Team WHERE TeamID = ?", {winner})));
        }
    }
    std::int32_t anchor = 0;
    for (std::int32_t league = 1; league <= numLeagues(); ++league) {
        std::vector<std::int32_t> pair;
        for (const auto& [team, lg] : winners)
            if (lg == league) pair.push_back(team);
        // The first round pairs a league's four clubs: a third winner would be dropped here.
        CORVANE_ASSERT(pair.size() == 2, std::to_string(pair.size()) + " first-round winners in league " +
                                             std::to_string(league));
        // Keeps the two reads below within bounds for any count; a missing winner becomes club 0,
        // which addPlayoffGame asserts against.
        pair.resize(2, 0);
        std::int32_t first = 0, second = 0;
        orderForHomeField(pair[0], pair[1], first, second);
        const std::int32_t id = createPlayoffSeries(gt_PlayoffRound2, first, second, anchor);
        if (anchor == 0) anchor = id;
    }
}

// --- standings and seeding ---

std::int32_t CPlayoffHelper::divisionStandingsLeader(std::int32_t divisionID) {
    auto rows = teamRows("DivisionID", divisionID);
    // This first order serves to find out whether the top percentage is shared. It still matters
    // later: the second sort is stable, so clubs level on all its keys stay in this order, more
    // runs scored first.
    std::stable_sort(rows.begin(), rows.end(), [](const StandingRow& a, const StandingRow& b) {
        if (a.pct != b.pct) return a.pct > b.pct;
        if (a.runsFrom != b.runsFrom) return a.runsFrom > b.runsFrom;
        return a.runsAgainst < b.runsAgainst;
    });
    // A result of 0 means no leader: the division is empty or its best club has not won yet.
    if (rows.empty() || rows[0].wins <= 0) return 0;
    // A clear leader returns here and saves the queries for the records within the division.
    if (rows.size() < 2 || rows[1].pct != rows[0].pct) return rows[0].teamID;
    const bool severalDivisions = divisionsPerLeague() > 1;
    if (severalDivisions) {
        for (auto& r : rows) {
            std::int32_t w = 0, l = 0;
            getRecordWithinDivision(r.teamID, w, l, divisionID);
            r.winsInDiv = w;
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [severalDivisions](const StandingRow& a, const StandingRow& b) {
        if (a.pct != b.pct) return a.pct > b.pct;
        // Equal percentages can hide different totals: 81-81 and 80-80 are both .500, and the club
        // with 81 wins goes ahead. Run difference comes next, then wins inside the division.
        if (a.wins != b.wins) return a.wins > b.wins;
        const auto da = a.runsFrom - a.runsAgainst, db = b.runsFrom - b.runsAgainst;
        if (da != db) return da > db;
        return severalDivisions && a.winsInDiv > b.winsInDiv;
    });
    return rows[0].teamID;
}

void CPlayoffHelper::getRecordWithinDivision(std::int32_t teamID, std::int32_t& wins, std::int32_t& losses,
                                             std::int32_t divisionID) {
    wins = 0;
    losses = 0;
    std::vector<std::int32_t> opponents;
    {
        // The club itself is left out of its opponents. In a division of one the list is empty and
        // both totals stay 0.
        Rs rs(query("SELECT TeamID FROM Team WHERE DivisionID = ? AND TeamID <> ?", {divisionID, teamID}));
        for (; !rs->IsEOF(); rs->MoveNext()) opponents.push_back(wholeOrZero(rs->getValue(0)));
    }
    // Home and away games need separate counts because the club's score is in a different column
    // in each. Completed games of type 0 count, so play-off results do not change the record.
    wins = countHomeWinsAgainst(teamID, opponents) + countVisitorWinsAgainst(teamID, opponents);
    losses = countHomeLossesAgainst(teamID, opponents) + countVisitorLossesAgainst(teamID, opponents);
}

std::int32_t CPlayoffHelper::countHomeWinsAgainst(std::int32_t teamID, const std::vector<std::int32_t>& opponents) {
    return countAgainst(teamID, opponents, "HomeTeamID", "VisTeamID", "HomeScore > VisScore");
}
std::int32_t CPlayoffHelper::countVisitorWinsAgainst(std::int32_t teamID, const std::vector<std::int32_t>& opponents) {
    return countAgainst(teamID, opponents, "VisTeamID", "HomeTeamID", "VisScore > HomeScore");
}
std::int32_t CPlayoffHelper::countHomeLossesAgainst(std::int32_t teamID, const std::vector<std::int32_t>& opponents) {
    return countAgainst(teamID, opponents, "HomeTeamID", "VisTeamID", "HomeScore < VisScore");
}
std::int32_t CPlayoffHelper::countVisitorLossesAgainst(std::int32_t teamID,
                                                       const std::vector<std::int32_t>& opponents) {
    return countAgainst(teamID, opponents, "VisTeamID", "HomeTeamID", "VisScore < HomeScore");
}

void CPlayoffHelper::orderForHomeField(std::int32_t teamA, std::int32_t teamB, std::int32_t& first,
                                       std::int32_t& second) {
    // The club put first opens at home and gets four of the seven possible home games. More wins
    // decide, then more runs scored, then fewer allowed.
    corvane::records::CTeamInfo a, b;
    a.init(teamA);
    b.init(teamB);
    bool aFirst;
    if (a.Wins(2) != b.Wins(2)) {
        aFirst = a.Wins(2) > b.Wins(2);
    } else if (a.RunsScored(2) != b.RunsScored(2)) {
        aFirst = a.RunsScored(2) > b.RunsScored(2);
    } else if (a.RunsAllowed(2) != b.RunsAllowed(2)) {
        aFirst = a.RunsAllowed(2) < b.RunsAllowed(2);
    } else {
        // Clubs level on everything are drawn by lot, so a second call for the same pair may
        // answer differently; use one result for the whole series.
        aFirst = corvane::core::randomSource().randomInt(1, 100) <= 50;
    }
    first = aFirst ? teamA : teamB;
    second = aFirst ? teamB : teamA;
}

std::int32_t CPlayoffHelper::seedDivisionWildCardPlayoffs(std::int32_t gameType, bool dryRun, std::int32_t leagueID) {
    // Serves two purposes. With dryRun it returns the wild card of the league asked for and writes
    // nothing; otherwise it creates two series per league and returns 0. A leagueID of 0 stands
    // for all leagues.
    const std::int32_t d = divisionsPerLeague();
    const std::int32_t n = numLeagues();
    struct Winner {
        std::int32_t id, wins, division;
    };
    std::int32_t anchor = 0;
    for (std::int32_t league = 1; league <= n; ++league) {
        if (leagueID != 0 && league != leagueID) continue;
        std::vector<Winner> winners;
        for (std::int32_t k = 1; k <= d; ++k) {
            const std::int32_t division = (league - 1) * d + k;
            const std::int32_t leader = divisionStandingsLeader(division);
            // While a division still has no leader the wild card cannot be told from a division
            // winner, so the query form answers 0.
            if (dryRun && leader == 0) return 0;
            winners.push_back(
                {leader, wholeOrZero(scalar("SELECT Wins FROM Team WHERE TeamID = ?", {leader})), division});
        }
        // The wild card: the best record of the league outside the winners.
        auto rows = teamRows("LeagueID", league);
        std::stable_sort(rows.begin(), rows.end(), [](const StandingRow& a, const StandingRow& b) {
            // Percentages are compared as shown in standings, to three places: .5493 and .5488
            // both read 549, and games above even then decide, followed by run difference.
            const double pa = std::nearbyint(a.pct * 1000), pb = std::nearbyint(b.pct * 1000);
            if (pa != pb) return pa > pb;
            if (a.wins - a.losses != b.wins - b.losses) return a.wins - a.losses > b.wins - b.losses;
            return a.runsFrom - a.runsAgainst > b.runsFrom - b.runsAgainst;
        });
        std::int32_t wildCard = 0;
        for (const auto& r : rows) {
            const bool isWinner =
                std::any_of(winners.begin(), winners.end(), [&](const Winner& w) { return w.id == r.teamID; });
            if (!isWinner) {
                wildCard = r.teamID;
                break;
            }
        }
        if (dryRun) return wildCard;
        const std::int32_t wildDivision =
            wholeOrZero(scalar("SELECT DivisionID FROM Team WHERE TeamID = ?", {wildCard}));
        // The wild card meets the winningest division winner from outside its own division. With
        // winners of 98, 95 and 90 wins and a wild card from the first one's division, the 95-win
        // club gets it, and the other two meet.
        std::vector<Winner> byWins = winners;
        std::stable_sort(byWins.begin(), byWins.end(),
                         [](const Winner& a, const Winner& b) { return a.wins > b.wins; });
        std::int32_t opponent = 0;
        for (const auto& w : byWins) {
            if (w.division != wildDivision) {
                opponent = w.id;
                break;
            }
        }
        // The division winner is passed first and so has home field, without a call to
        // orderForHomeField.
        const std::int32_t id = createPlayoffSeries(gameType, opponent, wildCard, anchor);
        if (anchor == 0) anchor = id;
        std::vector<std::int32_t> others;
        for (const auto& w : winners)
            if (w.id != opponent) others.push_back(w.id);
        // Three division winners and the wild card: the two left meet.
        CORVANE_ASSERT(others.size() == 2, std::to_string(others.size()) + " division winners left in league " +
                                               std::to_string(league));
        others.resize(2, 0);
        std::int32_t first = 0, second = 0;
        orderForHomeField(others[0], others[1], first, second);
        // Given the same anchor, this series opens on the day of the wild card's series, as do
        // those of the next league.
        createPlayoffSeries(gameType, first, second, anchor);
    }
    return 0;
}

std::int32_t CPlayoffHelper::getWildCardTeam(std::int32_t leagueID) {
    // The game type is not used in a dry run, since no series is created.
    return seedDivisionWildCardPlayoffs(gt_Standard, true, leagueID);
}

// --- series ---

std::int32_t CPlayoffHelper::createPlayoffSeries(std::int32_t gameType, std::int32_t firstTeam, std::int32_t secondTeam,
                                                 std::int32_t anchorGameID) {
    std::int32_t anchor = anchorGameID;
    std::int32_t month = 0, day = 0;
    {
        // Without an anchor the dates count from the latest game that has not been cancelled.
        // Leaving out type -1 matters: the unplayed games of a short series would otherwise push
        // the next round back.
        Rs rs(anchorGameID == 0
                  ? query("SELECT GamesID, GameMonth, GameDay FROM Games WHERE GameType <> -1 "
                          "ORDER BY GameMonth DESC, GameDay DESC LIMIT 1")
                  : query("SELECT GamesID, GameMonth, GameDay FROM Games WHERE GamesID = ?", {anchorGameID}));
        if (rs->IsEOF()) throw corvane::Error(dao::errnum::kNoCurrentRecord, "No current record.");
        anchor = wholeOrZero(rs->getValue(0));
        month = wholeOrZero(rs->getValue(1));
        day = wholeOrZero(rs->getValue(2));
    }
    const auto year = worldLong(corvane::core::winCurrentYear);
    const auto game1 = core::addDays(core::makeLeagueDate(year, month, day), 5);
    // Moves the association's calendar to the opening day as well. Further series of the round set
    // the same date again, as they count from the same anchor.
    season::setCurrentDate(game1.month, game1.day, false);
    core::worldInfo().WorldInfoData(corvane::core::winCurrentDay, Variant(game1.day));
    struct Slot {
        int offset;
        bool firstAtHome;
    };
    // Two games at the first club, three at the second, two at the first, with a free day at each
    // change. From a last game on September 30, the series falls on October 5, 6, 8, 9, 10, 12 and
    // 13. All seven are created now; those not needed are cancelled later.
    static constexpr Slot kSlots[] = {{0, true}, {1, true}, {3, false}, {4, false}, {5, false}, {7, true}, {8, true}};
    for (const auto& s : kSlots) {
        const auto date = core::addDays(game1, s.offset);
        addPlayoffGame(gameType, s.firstAtHome ? firstTeam : secondTeam, s.firstAtHome ? secondTeam : firstTeam,
                       date.month, date.day);
    }
    // This is the game the dates were counted from, not a game of the new series.
    return anchor;
}

void CPlayoffHelper::addPlayoffGame(std::int32_t gameType, std::int32_t home, std::int32_t visitor, std::int32_t month,
                                    std::int32_t day) {
    // A seed not found reads 0: its series would be played by nobody.
    CORVANE_ASSERT(home > 0 && visitor > 0 && home != visitor,
                   "a play-off game of club " + std::to_string(home) + " against club " + std::to_string(visitor));
    const auto stadium = wholeOrZero(scalar("SELECT HomeStadium FROM Team WHERE TeamID = ?", {home}));
    // Above every id of the table: the play-off games follow the regular season.
    const auto id = wholeOrZero(scalar("SELECT MAX(GamesID) FROM Games")) + 1;
    execute(
        "INSERT INTO Games (GamesID, HomeTeamID, VisTeamID, GameMonth, GameDay, GameType, Completed, StadiumID) "
        "VALUES (?, ?, ?, ?, ?, ?, False, ?)",
        {id, home, visitor, month, day, gameType, stadium});
}

SeriesStatus CPlayoffHelper::seriesStatusText(std::int32_t gameID) {
    SeriesStatus s;
    std::int32_t type = 0, home = 0, visitor = 0;
    {
        Rs rs(query("SELECT GameType, HomeTeamID, VisTeamID FROM Games WHERE GamesID = ?", {gameID}));
        if (rs->IsEOF()) throw corvane::Error(dao::errnum::kNoCurrentRecord, "No current record.");
        type = wholeOrZero(rs->getValue(0));
        home = wholeOrZero(rs->getValue(1));
        visitor = wholeOrZero(rs->getValue(2));
    }
    // Marks a series of the last round, whether or not it is decided yet.
    s.final = type == gt_WorldSeries;
    std::int32_t h = 0, v = 0;
    {
        // The type and one club identify the series, since a club plays a single series per round.
        // Any of its games therefore leads to the same winner.
        Rs rs(
            query("SELECT HomeTeamID, VisTeamID, HomeScore, VisScore FROM Games WHERE GameType = ? AND "
                  "Completed = True AND (HomeTeamID = ? OR VisTeamID = ?)",
                  {type, home, home}));
        for (; !rs->IsEOF(); rs->MoveNext()) {
            // The winner is taken as a club id, because home and visitor change places during the
            // series while h and v stay with the clubs of the game asked about.
            const auto winner = wholeOrZero(rs->getValue(2)) > wholeOrZero(rs->getValue(3))
                                    ? wholeOrZero(rs->getValue(0))
                                    : wholeOrZero(rs->getValue(1));
            (winner == home ? h : v)++;
        }
    }
    // A decided series cancels its other games.
    CORVANE_ASSERT(h <= 4 && v <= 4, "a series of game " + std::to_string(gameID) + " at " + std::to_string(h) + "-" +
                                         std::to_string(v));
    // Plain text: the page that shows it makes its markup.
    const auto name = [](std::int32_t id) { return records::team_getTeamNameByID(id); };
    const auto score = [](std::int32_t a, std::int32_t b) { return std::to_string(a) + "-" + std::to_string(b); };
    if (h > v) {
        // The leading space lets the text be appended to a game's description. The winner stays 0
        // until one side has four wins: 3-2 reads as a lead, 4-2 as the series won.
        s.text = " (" + name(home) + (h == 4 ? " wins the series " : " leads the series ") + score(h, v) + ")";
        if (h == 4) s.winner = home;
    } else if (v > h) {
        s.text = " (" + name(visitor) + (v == 4 ? " wins the series " : " leads the series ") + score(v, h) + ")";
        if (v == 4) s.winner = visitor;
    } else {
        s.text = " (Series tied " + score(h, v) + ")";
    }
    s.decided = h == 4 || v == 4;
    return s;
}

std::string CPlayoffHelper::seriesTextForGame(std::int32_t gameID) { return seriesStatusText(gameID).text; }

bool CPlayoffHelper::isSeriesDecided(std::int32_t gameID) { return seriesStatusText(gameID).decided; }

bool CPlayoffHelper::isPostseasonComplete() {
    // This format has no series to wait for, so the answer is true at any time, and
    // getChampionTeamID then names the present leader of division 1.
    if (playoffFormat() == ply_1FirstPlaceTeamsIsChamp) return true;
    const auto final = firstGameID("GameType = 5", "ASC");
    if (final == 0) return false;
    const auto s = seriesStatusText(final);
    return s.decided && s.final;
}

std::int32_t CPlayoffHelper::getChampionTeamID() {
    if (!isPostseasonComplete()) return 0;
    if (playoffFormat() == ply_1FirstPlaceTeamsIsChamp) return divisionStandingsLeader(1);
    return seriesStatusText(firstGameID("GameType = 5", "ASC")).winner;
}

void CPlayoffHelper::playoffGameCompleted(std::int32_t gameID, bool cancelAll) {
    if (cancelAll) {
        // Cancels all unplayed games of whatever type, regular season included, and not just those
        // of one series.
        execute("UPDATE Games SET GameType = -1 WHERE Completed = False");
    } else {
        const auto type = gameInt(gameID, "GameType");
        const auto home = gameInt(gameID, "HomeTeamID");
        // Call this when the series is decided: it cancels the remaining games without testing
        // that itself. Played games keep their type and still count for seriesStatusText.
        execute(
            "UPDATE Games SET GameType = -1 WHERE GameType = ? AND Completed = False AND "
            "(HomeTeamID = ? OR VisTeamID = ?)",
            {type, home, home});
    }
    // The final is created once, when the last league-round series is over. The state set at the
    // end keeps a later call from passing this test again.
    if (worldLong(corvane::core::winState) != st::kLeagueRound || !playoffsComplete()) return;
    std::int32_t a = 0, b = 0;
    {
        std::vector<std::int32_t> rows;
        Rs rs(query("SELECT GamesID FROM Games WHERE GameType = 4 ORDER BY GamesID ASC"));
        for (; !rs->IsEOF(); rs->MoveNext()) rows.push_back(wholeOrZero(rs->getValue(0)));
        rs.close();
        // A series has several games here, all naming the same winner. Winners read as 12, 12, 12,
        // 12, 7 give a = 12, and b takes the first different club, 7.
        for (const auto id : rows) {
            const auto w = seriesStatusText(id).winner;
            if (a == 0) {
                a = w;
            } else if (w != 0 && w != a) {
                b = w;
                break;
            }
        }
    }
    // A league round of one series has one finalist: it is the champion's
    // round, so nothing follows.
    if (a == 0 || b == 0) return;
    restBeforeRound();
    std::int32_t first = 0, second = 0;
    orderForHomeField(a, b, first, second);
    // Dated from the latest game played: if one league series ends on October 10 and the other on
    // October 13, the final opens on October 18.
    createPlayoffSeries(gt_WorldSeries, first, second, 0);
    core::worldInfo().setAssociationState(st::kFinalSeries, nullptr);
}

void CPlayoffHelper::restBeforeRound() {
    // Five passes match the five days createPlayoffSeries leaves before game 1; change the two
    // together. It has to run before the new round's first game.
    for (int i = 0; i < 5; ++i) {
        CRestDay rest;
        rest.recoverPitchers(1);
        rest.restPositionPlayers(0);
        rest.advanceInjuries(true);
    }
    // Sets all clubs back to the first turn of the rotation, so that each round opens with the top
    // of it.
    execute("UPDATE Team Set CurrentPitchingRotationTurn = 1");
}

std::int32_t CPlayoffHelper::getFirstPlayoffGameID() { return firstGameID("GameType >= 3", "ASC"); }

std::int32_t CPlayoffHelper::getNextPlayoffGameID() {
    // Cancelled games have lost their play-off type, so 0 comes back once no more are to be
    // played.
    return firstGameID("GameType >= 3 AND Completed = False", "ASC");
}

std::int32_t CPlayoffHelper::getLastPlayoffGameID() { return firstGameID("GameType >= 3", "DESC"); }

std::string CPlayoffHelper::getPlayoffSeriesRecord(std::int32_t teamID) {
    std::int32_t wins = 0, losses = 0;
    // Reads the history table, where GameSequence is matched with the current year, so the record
    // covers the club's play-off games of that year in all rounds.
    Rs rs(
        query("SELECT HomeTeamID, HomeScore, VisScore FROM PlayoffGameHistory WHERE (HomeTeamID = ? OR "
              "VisTeamID = ?) AND GameSequence = ?",
              {teamID, teamID, worldLong(corvane::core::winCurrentYear)}));
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const bool homeWon = wholeOrZero(rs->getValue(1)) > wholeOrZero(rs->getValue(2));
        // A win is a home game the home side won or an away game it lost: for a visitor whose host
        // lost, both flags are false and equal, which counts as a win.
        const bool atHome = wholeOrZero(rs->getValue(0)) == teamID;
        (atHome == homeWon ? wins : losses)++;
    }
    return std::to_string(wins) + "-" + std::to_string(losses);
}

void CPlayoffHelper::announceChampion() {
    auto& world = core::worldInfo();
    // The stored flag makes repeated calls do nothing, so awards are worked out and the notice
    // left once per season's flag.
    if (world.getBool(corvane::core::winAnnouncedChamps)) return;
    CAwardsCalc awards;
    awards.init();
    // The post-season must be complete: before that the id is 0, and the lookup below throws when
    // it finds no club.
    const auto champion = getChampionTeamID();
    std::string name, nick;
    {
        Rs rs(query("SELECT TeamName, NickName FROM Team WHERE TeamID = ?", {champion}));
        if (rs->IsEOF()) throw corvane::Error(dao::errnum::kNoCurrentRecord, "No current record.");
        name = rs->getValue(0).toText();
        nick = rs->getValue(1).toText();
    }
    corvane::core::leaveNotice("The " + records::escapeHtml(name) + " " + records::escapeHtml(nick) + " are the " +
                                   std::to_string(world.getLong(corvane::core::winCurrentYear)) + " World Champions!",
                               false);
    // Set after the notice has been left. An error further up leaves the flag unset, and the next
    // call starts over, the awards included.
    world.WorldInfoData(corvane::core::winAnnouncedChamps, Variant(true));
    // Fast simulation publishes no issue; unattended play does, unseen.
    if (core::simulation().fastSimulationMode || core::process().skipNewsIssues) return;
    if (auto news = core::session().newsGenerator) {
        news->setSpecialReport(true);
        auto today = season::getCurrentDate(true);
        news->publishIssue(today);
    }
}

void announceSeasonChampions() {
    CPlayoffHelper helper;
    helper.announceChampion();
}

}  // namespace corvane::season
