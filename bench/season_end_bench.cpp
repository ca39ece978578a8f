// A season's end, headless: creates a 30-team association (as season_bench
// does), plays its regular season and post-season, and times the rollover
// to the next season. Prints the season's retirements, Hall of Fame
// inductees, award and all-star counts beside the real figures of the
// databank (People, HallOfFame, AwardsPlayers, AllstarFull) when it is
// there; the last line is one JSON object.
//
//   season_end_bench --year Y --seed S --home DIR [--data DIR] [--app DIR]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/questions.h"
#include "core/app_context.h"
#include "core/world_info.h"
#include "headless_season.h"
#include "platform/base/error.h"
#include "platform/dao/dao.h"
#include "season_rosters.h"
#include "season/league_calendar.h"
#include "season_end/end_of_season.h"
#include "season_end/playoff_helper.h"

namespace {

using Clock = std::chrono::steady_clock;

// The clock is steady, so a change of the system time during a long run does not distort the
// result.
double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

long long count(const std::string& sql) { return corvane::bench::countOf(sql); }

// Gives the cells of one line, with one enclosing pair of quotes removed. Empty cells are kept so
// that positions stay in step with the header.
std::vector<std::string> splitCsv(const std::string& line) {
    std::vector<std::string> out;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, ',')) {
        if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') cell = cell.substr(1, cell.size() - 2);
        out.push_back(cell);
    }
    // std::getline yields no cell after a final comma, so the empty last one is added here: "a,b,"
    // gives three cells.
    if (!line.empty() && line.back() == ',') out.emplace_back();
    return out;
}

// Rows of a databank table whose column `yearColumn` is the year and whose
// `column` (when given) equals `value`; -1 when the file is not there.
long long realCount(const std::string& file, const std::string& yearColumn, int year, const std::string& column = {},
                    const std::string& value = {}) {
    std::ifstream in(file);
    if (!in) return -1;
    std::string line;
    std::getline(in, line);
    // Columns are found by their header names, so their order in the file does not matter.
    const auto header = splitCsv(line);
    // With no filter column asked for, c stays -1 and the rows are counted by year alone.
    int y = -1, c = -1;
    for (int i = 0; i < static_cast<int>(header.size()); ++i) {
        if (header[i] == yearColumn) y = i;
        if (!column.empty() && header[i] == column) c = i;
    }
    // A file without the year column gives -1 as well, which keeps "cannot tell" apart from a true
    // count of 0.
    if (y < 0) return -1;
    long long n = 0;
    while (std::getline(in, line)) {
        const auto cells = splitCsv(line);
        // Rows too short to reach the year column are passed over.
        if (y >= static_cast<int>(cells.size())) continue;
        // finalGame holds a whole date, so only its beginning is compared: 2019 matches
        // 2019-09-29. Other year columns must equal the year exactly.
        const bool yearMatch =
            yearColumn == "finalGame" ? cells[y].rfind(std::to_string(year), 0) == 0 : cells[y] == std::to_string(year);
        if (yearMatch && (c < 0 || (c < static_cast<int>(cells.size()) && cells[c] == value))) ++n;
    }
    return n;
}

// The latest year of a databank table (its year column), 0 when absent.
int latestYear(const std::string& file, const std::string& yearColumn) {
    std::ifstream in(file);
    if (!in) return 0;
    std::string line;
    std::getline(in, line);
    const auto header = splitCsv(line);
    int y = -1;
    for (int i = 0; i < static_cast<int>(header.size()); ++i)
        if (header[i] == yearColumn) y = i;
    int latest = 0;
    while (std::getline(in, line)) {
        const auto cells = splitCsv(line);
        // The largest year is kept, so the rows need no order. A cell that is not a number reads
        // as 0 and changes nothing.
        if (y >= 0 && y < static_cast<int>(cells.size())) latest = std::max(latest, std::atoi(cells[y].c_str()));
    }
    return latest;
}

}  // namespace

// Returns 0 after printing the figures, 1 when the program does not start or an exception ends the
// run, and 2 when --home is not given. The order of the stages matters: some counts are taken
// before the rollover and others after it.
int main(int argc, char** argv) {
    int year = 2019, seed = 1;
    std::string home, app = CORVANE_BENCH_APP_DIR,
                      data = std::string(CORVANE_BENCH_SOURCE_DIR) + "/../shared/data/lahman";
    // Arguments are read in pairs of name and value. An unknown name is skipped with its value,
    // and a last argument without a partner is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--year")
            year = std::atoi(argv[i + 1]);
        else if (a == "--seed")
            seed = std::atoi(argv[i + 1]);
        else if (a == "--home")
            home = argv[i + 1];
        else if (a == "--data")
            data = argv[i + 1];
        else if (a == "--app")
            app = argv[i + 1];
    }
    if (home.empty()) {
        std::cerr << "Usage: season_end_bench --year Y --seed S --home DIR [--data DIR] [--app DIR]\n";
        return 2;
    }
    try {
        if (!corvane::bench::startHeadlessProgram(app, home, seed)) return 1;
        corvane::bench::buildSeasonAssociation(year, seed);
        corvane::bench::dealPoolToTeams({});
        // The clock starts after the association and its rosters are made, so the season's seconds
        // cover play only, post-season included.
        const auto t0 = Clock::now();
        auto season = corvane::bench::playRegularSeason();
        // The post-season: the auto-player goes on while games are left.
        for (int round = 0; round < 6 && !corvane::season::CPlayoffHelper().isPostseasonComplete(); ++round) {
            const auto more = corvane::bench::playRegularSeason();
            // Only the game count is carried over from the later rounds; the season's printed time
            // comes from t0 instead.
            season.gamesPlayed += more.gamesPlayed;
            // A round that played nothing moves on to the next game date before the loop tries
            // again.
            if (more.gamesPlayed == 0) corvane::season::getNextGameDate();
        }
        corvane::season::getNextGameDate();  // the season is over: the champion and the vote
        const double played = secondsSince(t0);
        auto& world = corvane::core::worldInfo();
        // Read before the rollover, so it names the season just played. The same value is read
        // again for the printed line on the new state.
        const int closed = world.getLong(corvane::core::winCurrentYear);
        const auto champion = corvane::season::CPlayoffHelper().getChampionTeamID();
        // Counted before completeSeason(), because the rollover replaces the schedule these games
        // stand in.
        const long long playoffGames = count("SELECT COUNT(*) FROM Games WHERE GameType >= 3 AND Completed = -1");
        const long long allStars = count("SELECT COUNT(*) FROM AllStarHistory");
        const long long awards = count("SELECT COUNT(*) FROM Awards WHERE AwardID < 30");

        // Only completeSeason() lies between this and the next reading; the counting queries on
        // both sides stay out of the rollover time.
        const auto t1 = Clock::now();
        corvane::season::completeSeason(nullptr, corvane::core::defaultAnswers());
        const double rollover = secondsSince(t1);

        const long long retired = count("SELECT COUNT(*) FROM Transactions WHERE TransactionType = 2");
        // Those who played in the major leagues this season, as the databank counts.
        const long long retiredMajors = count(
            "SELECT COUNT(*) FROM Transactions WHERE TransactionType = 2 AND PlayerID IN (SELECT PlayerID FROM "
            "PlayerAccum WHERE YearNumber = 1 AND G > 0)");
        const long long hall = count("SELECT COUNT(*) FROM HallOfFame");
        // SpareField2 divides the amateurs into two groups that do not overlap: 0 for the new
        // ones, any other number for the fillers counted next.
        const long long amateurs = count("SELECT COUNT(*) FROM Player WHERE Amateur = -1 AND SpareField2 = 0");
        const long long fillers = count("SELECT COUNT(*) FROM Player WHERE Amateur = -1 AND SpareField2 <> 0");
        const int hofYear = latestYear(data + "/HallOfFame.csv", "yearID");
        // A season later than the databank falls back to its latest year: year 2030 with awards up
        // to 2019 is compared with 2019. An absent file gives year 0 here and then a count of -1.
        const int awardYear = std::min(year, latestYear(data + "/AwardsPlayers.csv", "yearID"));
        // Retirements and all-stars use the asked year as it is, without that fallback, so a year
        // past the databank's end counts 0.
        const long long realRetired = realCount(data + "/People.csv", "finalGame", year);
        const long long realHall =
            realCount(data + "/HallOfFame.csv", "yearID", std::min(year, hofYear), "inducted", "Y");
        const long long realAllStars = realCount(data + "/AllstarFull.csv", "yearID", year);
        const long long realAwards = realCount(data + "/AwardsPlayers.csv", "yearID", awardYear);
        // People.csv alone decides whether this note is printed. The lines below are printed
        // either way, with -1 for each figure whose file is absent.
        if (realRetired < 0) std::cout << "(the databank is not at " << data << ": no real figures)\n";
        std::printf("season %d: %d games (%lld post-season), champion team %d; seconds: season %.1f, rollover %.2f\n",
                    closed, season.gamesPlayed, playoffGames, champion, played, rollover);
        std::printf(
            "retirements %lld, %lld of them with major-league games this season (real: %lld players whose last "
            "game was in %d)\n",
            retired, retiredMajors, realRetired, year);
        // The year printed is the one realHall was counted for, which can be earlier than the year
        // asked for.
        std::printf("Hall of Fame inductees %lld (real: %lld inducted in %d, the databank's latest year)\n", hall,
                    realHall, std::min(year, hofYear));
        std::printf("all-stars %lld (real: %lld in %d)\n", allStars, realAllStars, year);
        std::printf("season awards %lld (real: %lld award rows in %d)\n", awards, realAwards, awardYear);
        // State and year are read after the rollover here, so they describe the association as it
        // stands for the next season.
        std::printf("new amateurs %lld and %lld filler players; state %d, year %d\n", amateurs, fillers,
                    world.getLong(corvane::core::winState), world.getLong(corvane::core::winCurrentYear));
        // Kept as the last output so that a script can take the final line alone. Its "year" is
        // the season closed in the association, and -1 still marks a missing real figure.
        std::printf(
            "{\"year\":%d,\"games\":%d,\"playoff_games\":%lld,\"rollover_seconds\":%.3f,\"retirements\":%lld,"
            "\"retirements_majors\":%lld,\"real_retirements\":%lld,\"hall_of_fame\":%lld,"
            "\"real_hall_of_fame\":%lld,\"all_stars\":%lld,"
            "\"real_all_stars\":%lld,\"awards\":%lld,\"real_awards\":%lld}\n",
            closed, season.gamesPlayed, playoffGames, rollover, retired, retiredMajors, realRetired, hall, realHall,
            allStars, realAllStars, awards, realAwards);
        return 0;
    } catch (const corvane::Error& e) {
        // The program's own errors carry a number as well as a text. Both handlers fall through to
        // the return of 1 below.
        std::cerr << "season_end_bench: " << e.description() << " (error " << e.number() << ")\n";
    } catch (const std::exception& e) {
        std::cerr << "season_end_bench: " << e.what() << "\n";
    }
    return 1;
}
