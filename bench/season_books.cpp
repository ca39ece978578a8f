/*
 * Compares the stored tallies of a season with the rows they come from and returns the differences
 * as text. check() lists the completed regular-season games once, then passes that list through a
 * check per game, a check per team and a check per player, all adding to one Failures collector.
 * The career check works on differences: totals now, less a snapshot held in the object, against
 * the box lines of games completed since. The snapshot therefore has to be taken before those
 * games are played.
 */
#include "season_books.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <sstream>

#include "platform/dao/dao.h"
#include "sim/results/books_support.h"

namespace corvane::bench {

namespace {

namespace books = corvane::sim::books;

constexpr int kRegularSeason = 0;
constexpr int kMajors = 2;  // CareerTotals.PlayLevel of the major leagues
constexpr int kHome = 1;    // box rows' HomeVisIndex; 2 is the visitors

using books::boxLines;
using books::columnNames;
using books::Row;
using books::rows;
using Line = std::map<std::string, std::int64_t>;

// The ascending order is more than tidy: check() feeds this list to std::set_difference, which
// needs sorted input.
std::vector<std::int32_t> completedGames(dao::Database& db) {
    std::vector<std::int32_t> ids;
    for (const Row& r :
         rows(db, "SELECT GamesID FROM Games WHERE Completed <> 0 AND GameType = ? ORDER BY GamesID", {kRegularSeason})) {
        ids.push_back(static_cast<std::int32_t>(r[0]));
    }
    return ids;
}

// Player -> totals of one table (the career table: the major-league rows).
books::PlayerLines totals(dao::Database& db, const std::string& table) {
    if (table == "CareerTotals") return books::totals(db, table, "PlayLevel = ?", {kMajors});
    return books::totals(db, table);
}

class Failures {
public:
    explicit Failures(std::size_t max) : max_(max) {}
    template <typename... Parts>
    void add(const Parts&... parts) {
        // Past the limit a failure is only counted, and its text is never built.
        if (texts_.size() < max_) {
            std::ostringstream s;
            (s << ... << parts);
            texts_.push_back(s.str());
        } else {
            ++more_;
        }
    }
    // Call it once, at the end, since the texts are moved out. With a limit of 25 and 30 failures
    // it gives 25 texts and "... and 5 more", so the list can be one longer than the limit. Even a
    // limit of 0 leaves the list non-empty when something failed.
    std::vector<std::string> take() {
        if (more_ > 0) texts_.push_back("... and " + std::to_string(more_) + " more");
        return std::move(texts_);
    }

private:
    std::size_t max_;
    std::size_t more_ = 0;
    std::vector<std::string> texts_;
};

// A missing player or column reads as 0, so a player found on one side only still matches if his
// numbers there are all zero.
std::int64_t at(const std::map<std::int32_t, Line>& m, std::int32_t player, const std::string& column) {
    const auto p = m.find(player);
    if (p == m.end()) return 0;
    const auto c = p->second.find(column);
    return c == p->second.end() ? 0 : c->second;
}

void checkGames(dao::Database& db, const std::vector<std::int32_t>& games, Failures& fail) {
    for (const std::int32_t id : games) {
        // Taking row [0] relies on the id coming from completedGames() on the same database.
        const Row g = rows(db, "SELECT HomeScore, VisScore, InningsPlayed, WinningPitcher, LosingPitcher FROM Games "
                               "WHERE GamesID = ?", {id})[0];
        const std::int64_t home = g[0], vis = g[1], innings = g[2];
        const std::string game = "game " + std::to_string(id) + ": ";
        if (home == vis) fail.add(game, "tied ", home, "-", vis);
        if (innings < 9) fail.add(game, innings, " innings");
        const auto box = rows(db, books::kBoxScore, {id});
        // Without exactly one box score there is no single BoxID to look up, so the rest of this
        // game's checks are skipped and the next game goes on.
        if (box.size() != 1) {
            fail.add(game, box.size(), " box scores");
            continue;
        }
        const Row& b = box[0];
        if (b[1] != home || b[2] != vis) fail.add(game, "box total runs ", b[1], "-", b[2], ", score ", home, "-", vis);
        if (b[5] != home || b[6] != vis) fail.add(game, "line score ", b[5], "-", b[6], ", score ", home, "-", vis);
        const std::int64_t boxID = b[0];
        // 3 - side turns one side into the other: 3 - 1 = 2 and 3 - 2 = 1.
        for (const int side : {kHome, 3 - kHome}) {
            const bool isHome = side == kHome;
            const char* who = isHome ? "home" : "visitors";
            const Row h = rows(db, "SELECT SUM(Runs), SUM(Hits) FROM BoxHittingDetail WHERE BoxID = ? AND "
                                   "HomeVisIndex = ?", {boxID, side})[0];
            if (h[0] != (isHome ? home : vis)) fail.add(game, who, " hitting lines' runs ", h[0]);
            if (h[1] != (isHome ? b[3] : b[4])) fail.add(game, who, " hitting lines' hits ", h[1]);
            // Outs are three for each whole inning plus the fraction: iP 6 with IP_Fraction 2 is
            // 20 outs. The first sum counts the lines with sequence 1, the starters, of which each
            // side must have one.
            const Row p = rows(db, "SELECT SUM(IIf(sequence = 1, 1, 0)), SUM(3 * Int(iP) + IP_Fraction) FROM "
                                   "BoxPitchingDetail WHERE BoxID = ? AND HomeVisIndex = ?", {boxID, side})[0];
            if (p[0] != 1) fail.add(game, who, " starters ", p[0]);
            // The home pitchers get every out of the top halves; the
            // visitors' last half-inning is short or missing when the home
            // team won.
            const std::int64_t outs = p[1];
            // In nine innings the home pitchers need exactly 27 outs, and so do the visitors' when
            // the visitors won. After a home win the visitors' pitchers may have 24 to 27, 24
            // being a bottom of the ninth that was not played.
            const bool whole = isHome || vis > home;
            if (whole ? outs != 3 * innings : (outs < 3 * (innings - 1) || outs > 3 * innings)) {
                fail.add(game, who, " pitchers' outs ", outs, " in ", innings, " innings");
            }
        }
        const int winningSide = home > vis ? kHome : 3 - kHome;
        for (const auto& [decision, pitcher, side] :
             {std::tuple{"W", g[3], winningSide}, std::tuple{"L", g[4], 3 - winningSide}}) {
            if (pitcher == 0) fail.add(game, "no ", decision, " pitcher");
            // Decision, side and player must all match, so a winner listed among the losing side's
            // pitchers counts as 0 here.
            const auto n = rows(db, "SELECT COUNT(*) FROM BoxPitchingDetail WHERE BoxID = ? AND Decision = ? AND "
                                    "HomeVisIndex = ? AND PlayerID = ?", {boxID, decision, side, pitcher})[0][0];
            if (n != 1) fail.add(game, decision, " pitcher ", pitcher, " has ", n, " such lines on his side");
        }
        // The two lookups above see only the pitchers named in Games. This total also catches a
        // further W or L given to somebody else.
        const auto decisions =
            rows(db, "SELECT COUNT(*) FROM BoxPitchingDetail WHERE BoxID = ? AND Decision IN ('W', 'L')", {boxID})[0][0];
        if (decisions != 2) fail.add(game, decisions, " wins and losses in the box score");
    }
}

void checkTeams(dao::Database& db, const std::vector<std::int32_t>& games, Failures& fail) {
    // Team -> wins, losses, runs for, runs against.
    std::map<std::int32_t, Row> expected = books::teamResults(db, games);
    std::int64_t wins = 0, losses = 0;
    for (const Row& r : rows(db, "SELECT TeamID, Wins, Losses, RunsFrom, RunsAgainst FROM Team")) {
        wins += r[1];
        losses += r[2];
        const auto e = expected.find(r[0]);
        // A team with no completed game is expected to stand at four zeros.
        const Row want = e == expected.end() ? Row(4, 0) : e->second;
        const Row have(r.begin() + 1, r.end());
        if (have != want) {
            fail.add("team ", r[0], ": W-L ", have[0], "-", have[1], " runs ", have[2], "-", have[3], ", games give ",
                     want[0], "-", want[1], " runs ", want[2], "-", want[3]);
        }
        // Matched teams are struck off, so what is left after the loop played games but has no
        // Team row.
        if (e != expected.end()) expected.erase(e);
    }
    for (const auto& [team, _] : expected) fail.add("team ", team, " played but has no Team row");
    // Each completed game gives one win and one loss, so both league sums must equal the number of
    // games.
    const auto n = static_cast<std::int64_t>(games.size());
    if (wins != n || losses != n) fail.add("total wins ", wins, ", losses ", losses, ", completed games ", n);
}

void checkPlayers(const std::string& table, const std::map<std::int32_t, Line>& moved,
                  const std::map<std::int32_t, Line>& lines, Failures& fail) {
    // Players from both sides are joined, so one who has totals but no box lines is compared too,
    // and the other way round.
    std::set<std::int32_t> players;
    for (const auto& [p, _] : moved) players.insert(p);
    for (const auto& [p, _] : lines) players.insert(p);
    for (const std::int32_t p : players) {
        for (const std::string& column : columnNames()) {
            const std::int64_t have = at(moved, p, column), want = at(lines, p, column);
            if (have != want) fail.add(table, " player ", p, ": ", column, " ", have, ", box lines ", want);
        }
    }
}

}  // namespace

// Totals and game list belong to the same moment: a game finished between the two reads would be
// in neither the movement nor the skipped games correctly.
SeasonBooks::SeasonBooks(dao::Database& db) : careerBefore_(totals(db, "CareerTotals")), gamesBefore_(completedGames(db)) {}

SeasonBooks SeasonBooks::beforeNextSeason(dao::Database& db) {
    SeasonBooks books;
    // gamesBefore_ stays empty, so check() treats every completed game it finds as played since
    // the snapshot.
    books.careerBefore_ = totals(db, "CareerTotals");
    return books;
}

SeasonBooks SeasonBooks::withoutCareers() {
    SeasonBooks books;
    books.careers_ = false;
    return books;
}

std::vector<std::string> SeasonBooks::check(dao::Database& db, std::size_t maxFailures) const {
    Failures fail(maxFailures);
    const std::vector<std::int32_t> games = completedGames(db);
    checkGames(db, games, fail);
    checkTeams(db, games, fail);
    // The season's totals hold this season alone: every game played.
    checkPlayers("Player", totals(db, "Player"), boxLines(db, games), fail);
    if (!careers_) return fail.take();
    // The career totals moved by the games since the snapshot.
    std::vector<std::int32_t> since;
    // Games 1 to 4 completed now, with 1 and 2 in the snapshot, leave 3 and 4.
    std::set_difference(games.begin(), games.end(), gamesBefore_.begin(), gamesBefore_.end(),
                        std::back_inserter(since));
    std::map<std::int32_t, Line> moved = totals(db, "CareerTotals");
    for (auto& [player, line] : moved) {
        // A player with 120 hits in the snapshot and 150 now has moved by 30. One new since then
        // has nothing to subtract.
        for (auto& [column, value] : line) value -= at(careerBefore_, player, column);
    }
    // A player whose career row has vanished is entered with his old totals negated, 120 hits as
    // -120, so the loss shows up as a failure instead of passing unseen.
    for (const auto& [player, line] : careerBefore_) {
        if (!moved.count(player)) {
            for (const auto& [column, value] : line) moved[player][column] = -value;
        }
    }
    checkPlayers("CareerTotals", moved, boxLines(db, since), fail);
    return fail.take();
}

}  // namespace corvane::bench
