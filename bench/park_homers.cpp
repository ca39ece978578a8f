// Plays the rest of an association's regular season headless (its own copy,
// no club the user's) and counts the home runs hit in one club's park: the
// ball-park editor's test measures a park drawn with short fences beside a
// deep one, on the same association and seed.
//
//   park_homers --home DIR --kva FILE [--team T] [--seed N] [--through M/D] [--app DIR]
//
// Last line: {"team":T,"stadium":S,"games":G,"home_runs":H,"per_game":X,"league_per_game":Y}
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "core/association.h"
#include "core/app_context.h"
#include "headless_season.h"
#include "platform/dao/dao.h"

int main(int argc, char** argv) {
    std::string home, kva, app = CORVANE_BENCH_APP_DIR;
    int team = 1, seed = 7, month = 0, day = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (arg == "--home") home = next();
        else if (arg == "--kva") kva = next();
        else if (arg == "--app") app = next();
        else if (arg == "--team") team = std::atoi(next().c_str());
        else if (arg == "--seed") seed = std::atoi(next().c_str());
        else if (arg == "--through") std::sscanf(next().c_str(), "%d/%d", &month, &day);
    }
    if (home.empty() || kva.empty()) {
        std::cerr << "usage: park_homers --home DIR --kva FILE [--team T] [--seed N] [--through M/D] [--app DIR]\n";
        return 2;
    }
    try {
        if (!corvane::bench::startHeadlessProgram(app, home, seed)) {
            std::cerr << "park_homers: the program did not start\n";
            return 1;
        }
        const std::filesystem::path copy = std::filesystem::path(home) / "kva" / "Park.kva";
        std::filesystem::create_directories(copy.parent_path());
        std::filesystem::copy_file(kva, copy, std::filesystem::copy_options::overwrite_existing);
        if (!corvane::core::openAssociation(copy.string(), false, 0, false)) {
            std::cerr << "park_homers: the association did not open\n";
            return 1;
        }
        auto& db = *corvane::core::session().assocDb;
        db.Execute("UPDATE Team SET HumanOwned = False");
        // The games still to play (the copy is this run's own).
        db.Execute("CREATE TABLE ParkOpenGames (GamesID LONG)");
        db.Execute("INSERT INTO ParkOpenGames SELECT GamesID FROM Games WHERE Completed = 0 AND GameType = 0");
        corvane::bench::playRegularSeason(month, day);
        const std::string played = " FROM BoxHittingDetail d JOIN BoxMaster b ON b.BoxID = d.BoxID JOIN Games g ON "
                                   "g.GamesID = b.GameID WHERE g.GamesID IN (SELECT GamesID FROM ParkOpenGames)";
        const long long stadium =
            corvane::bench::countOf("SELECT HomeStadium FROM Team WHERE TeamID = " + std::to_string(team));
        const long long games = corvane::bench::countOf(
            "SELECT COUNT(*) FROM Games WHERE Completed <> 0 AND GamesID IN (SELECT GamesID FROM ParkOpenGames) AND "
            "HomeTeamID = " + std::to_string(team));
        const long long homers =
            corvane::bench::countOf("SELECT COALESCE(SUM(d.Hrs), 0)" + played + " AND g.HomeTeamID = " + std::to_string(team));
        const long long allHomers = corvane::bench::countOf("SELECT COALESCE(SUM(d.Hrs), 0)" + played);
        const long long allGames = corvane::bench::countOf(
            "SELECT COUNT(*) FROM Games WHERE Completed <> 0 AND GamesID IN (SELECT GamesID FROM ParkOpenGames)");
        corvane::core::closeAssociation();
        std::printf("{\"team\":%d,\"stadium\":%lld,\"games\":%lld,\"home_runs\":%lld,\"per_game\":%.3f,"
                    "\"league_per_game\":%.3f}\n",
                    team, stadium, games, homers, games ? double(homers) / games : 0.0,
                    allGames ? double(allHomers) / allGames : 0.0);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "park_homers: " << e.what() << "\n";
        return 1;
    }
}
