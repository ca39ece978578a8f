// A whole regular season of 30 computer-run clubs under their general
// managers: every club checked after every day, the season's moves beside
// the databank's year, and the end-of-day passes' time beside the games'.
//   gm_season_bench --year Y --seed S --home DIR [--data DIR]
#include <cstdlib>
#include <iostream>
#include <string>

#include "gm_season.h"
#include "headless_season.h"

// Exits with 0 when every club was valid after every day, 3 when some day had an invalid club, 1
// when the program did not start and 2 without --home.
int main(int argc, char** argv) {
    std::int32_t year = 2019, seed = 5;
    std::string home, data = CORVANE_BENCH_SOURCE_DIR "/../shared/data/lahman";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--year") year = std::atoi(argv[i + 1]);
        else if (a == "--seed") seed = std::atoi(argv[i + 1]);
        else if (a == "--home") home = argv[i + 1];
        else if (a == "--data") data = argv[i + 1];
    }
    if (home.empty()) {
        std::cerr << "usage: gm_season_bench --year Y --seed S --home DIR [--data DIR]\n";
        return 2;
    }
    using namespace corvane::bench;
    if (!startHeadlessProgram(CORVANE_BENCH_APP_DIR, home, seed)) return 1;
    buildSeasonAssociation(year, seed);
    dealRosters();
    std::int32_t days = 0, invalidDays = 0;
    std::string firstInvalid;
    // Runs after each day. The day is counted before the early return, so the number in the
    // message is the day of the season and not that of the invalid days. Only the first finding is
    // kept, as "day 12 " and the first club's text, while invalidDays goes up once a day however
    // many clubs are wrong.
    const SeasonTimes season = playRegularSeason(0, 0, [&] {
        ++days;
        const auto wrong = invalidClubs();
        if (wrong.empty()) return;
        ++invalidDays;
        if (firstInvalid.empty()) firstInvalid = "day " + std::to_string(days) + " " + wrong.front();
    });
    const SeasonMoves moves = countSeasonMoves();
    std::cout << "games " << season.gamesPlayed << ", days " << days << ", days with an invalid club " << invalidDays
              << (firstInvalid.empty() ? "" : " (first: " + firstInvalid + ")") << "\n";
    std::cout << "simulated: " << movesTable(moves);
    const RealSeasonMoves real = realSeasonMoves(data, year);
    // Without a databank row for the year the comparison is left out, and the exit code does not
    // change.
    if (real.found) {
        std::cout << "databank " << year << ": players with more than one major-league club " << real.movedBetweenClubs
                  << ", players used per club " << real.playersPerClub << "\n";
    }
    // Here games is the time spent on them in seconds; their number is gamesPlayed, printed above.
    std::cout << "games " << season.games << " s, end-of-day passes " << season.endOfDay << " s, ratio "
              << season.endOfDay / season.games << "\n";
    // The processor time may be too small to register, so a zero for the games prints the ratio as
    // 0.
    std::cout << "CPU seconds: games " << season.gamesCpu << ", end-of-day passes " << season.endOfDayCpu << ", ratio "
              << (season.gamesCpu > 0 ? season.endOfDayCpu / season.gamesCpu : 0.0) << "\n";
    return invalidDays == 0 ? 0 : 3;
}
