/*
 * Deals the clubs' rosters, checks them, and sums up a season's moves, both simulated and real.
 * The simulated figures come from the Transactions table of the open association, so they are read
 * after the games and need a session with a database. The real ones come from two CSV files alone
 * and need no association. Dealing and checking are handed on to the shared roster code.
 */
#include "gm_season.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "core/app_context.h"
#include "season_rosters.h"
#include "platform/dao/dao.h"
#include "roster/roster_audit.h"

namespace corvane::bench {

namespace {

dao::Database& db() { return *core::session().assocDb; }

// An empty result and a null both give 0; MAX over no rows returns such a null.
std::int32_t count(const std::string& sql) {
    auto rs = db().OpenRecordset(sql, dao::dbOpenSnapshot, dao::dbReadOnly);
    return rs->IsEOF() || rs->getValue(0).isNull() ? 0 : rs->getValue(0).toLong();
}

// The carriage return goes first, since a closing quote behind it would not be the last character
// and the quotes would stay on. An empty last cell is not returned: "a,b," gives two cells, so
// callers must check the length before they index.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream s(line);
    std::string cell;
    while (std::getline(s, cell, ',')) {
        if (!cell.empty() && cell.back() == '\r') cell.pop_back();
        if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') cell = cell.substr(1, cell.size() - 2);
        cells.push_back(cell);
    }
    return cells;
}

}  // namespace

void dealRosters() { dealPoolToTeams(); }

std::vector<std::string> invalidClubs() { return roster::invalidClubRosters(); }

SeasonMoves countSeasonMoves() {
    SeasonMoves m;
    auto type = [](int t) { return count("SELECT COUNT(*) FROM Transactions WHERE TransactionType = " + std::to_string(t)); };
    m.trades = type(1) / 2;  // one row for each direction
    m.calledUp = type(8);
    m.sentDown = type(7);
    m.released = type(3);
    m.signed_ = type(4);
    m.placedOnDL = type(12);
    m.activated = type(13);
    m.retired = type(2);
    // Both rows of a trade name the club, once as source and once as target, hence the halving:
    // three trades leave six rows and count as 3.
    m.mostTradesOfAClub = count(
        "SELECT MAX(n) FROM (SELECT Team.TeamID, (SELECT COUNT(*) FROM Transactions WHERE TransactionType = 1 AND "
        "(SourceTeamID = Team.TeamID OR TargetTeamID = Team.TeamID)) / 2 AS n FROM Team)");
    return m;
}

std::string movesTable(const SeasonMoves& m) {
    std::ostringstream out;
    out << "trades " << m.trades << " (most of one club " << m.mostTradesOfAClub << "), called up " << m.calledUp
        << ", sent down " << m.sentDown << ", released " << m.released << ", signed " << m.signed_
        << ", placed on the disabled list " << m.placedOnDL << ", activated " << m.activated << ", retired "
        << m.retired << "\n";
    return out.str();
}

// The sets count a player once per club, however many stints he has and even when he is in both
// files. A file that can't be read, or lacks the player, year or team column, is passed over.
RealSeasonMoves realSeasonMoves(const std::string& folder, std::int32_t year) {
    RealSeasonMoves r;
    std::map<std::string, std::set<std::string>> clubsOf;
    std::map<std::string, std::set<std::string>> playersOf;
    for (const char* file : {"Batting.csv", "Pitching.csv"}) {
        std::ifstream in(folder + "/" + file);
        std::string line;
        if (!std::getline(in, line)) continue;
        const auto head = split(line);
        int player = -1, yearID = -1, team = -1, league = -1;
        for (int i = 0; i < static_cast<int>(head.size()); ++i) {
            if (head[i] == "playerID") player = i;
            if (head[i] == "yearID") yearID = i;
            if (head[i] == "teamID") team = i;
            if (head[i] == "lgID") league = i;
        }
        if (player < 0 || yearID < 0 || team < 0) continue;
        while (std::getline(in, line)) {
            const auto cells = split(line);
            // The highest index needed must exist: with the league in column 4 a line needs at
            // least five cells. A missing league column stays at -1 and asks for nothing.
            if (static_cast<int>(cells.size()) <= std::max({player, yearID, team, league})) continue;
            if (cells[yearID] != std::to_string(year)) continue;
            if (league >= 0 && cells[league] != "AL" && cells[league] != "NL") continue;
            clubsOf[cells[player]].insert(cells[team]);
            playersOf[cells[team]].insert(cells[player]);
            r.found = true;
        }
    }
    // Counts players, not moves: one who went to a second club and came back still adds 1.
    for (const auto& [p, clubs] : clubsOf) r.movedBetweenClubs += clubs.size() > 1 ? 1 : 0;
    std::size_t used = 0;
    // A player of two clubs is counted at both. Clubs with 40, 45 and 50 players give 135 / 3 =
    // 45.
    for (const auto& [t, players] : playersOf) used += players.size();
    r.playersPerClub = playersOf.empty() ? 0 : static_cast<double>(used) / playersOf.size();
    return r;
}

}  // namespace corvane::bench
