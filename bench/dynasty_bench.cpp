// Seasons of the program's unattended play: starts the program binary
// (--auto=8 --seasons=k, then --autoresume), season by season, and prints
// for every season the league's rates beside the real major leagues of its
// year (the last real year after the databank's end), the transactions, the
// majors' mean age and the spread of the clubs' winning percentages, the
// honours, the seconds of each phase and the books; the program checks every
// club's roster after every day. --kills K kills the program K times at
// random moments (SIGKILL) and resumes it each time: moments taken from the
// run's own pace, or 1 to --kill-window seconds after a start. --real-dh 1 gives the
// leagues the designated-hitter rule the real major leagues had in each
// season's year (league 1 as the American League, from 1973; both in 2020
// and from 2022), set between the program's starts as the commissioner's
// league settings set it: the unattended association plays without it. The
// last line is one JSON object.
//
//   build/bench/dynasty_bench --seasons N --year Y --seed S --home DIR
//       [--kills K] [--kill-window SECONDS] [--numgames G] [--teams-csv FILE]
//       [--real-dh 0|1]
//       [--program BINARY] [--app DIR]   (a copy, so a rebuild cannot change a run)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dynasty_run.h"
#include "headless_season.h"
#include "league_rates.h"
#include "platform/dao/dao.h"
#include "season_books.h"

namespace {

using namespace corvane::bench;
namespace fs = std::filesystem;

constexpr int kLastRealYear = 2024;

struct Options {
    int seasons = 10;
    int year = 2019;
    int seed = 1;
    int kills = 0;
    // With a window, a kill comes 1 to this many seconds after a start (a
    // moment later than a start lasts waits for the next one). Without, it
    // is taken from the run: see seasonKills.
    double killWindow = 0;
    int numGames = 0;
    bool realDH = false;
    std::string home;
    std::string program = CORVANE_BENCH_PROGRAM;
    std::string app = CORVANE_BENCH_APP_DIR;
    std::string teamsCsv = std::string(CORVANE_BENCH_SOURCE_DIR) + "/../shared/data/lahman/Teams.csv";
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return false;
        const std::string v = argv[++i];
        if (arg == "--seasons") o.seasons = std::atoi(v.c_str());
        else if (arg == "--year") o.year = std::atoi(v.c_str());
        else if (arg == "--seed") o.seed = std::atoi(v.c_str());
        else if (arg == "--home") o.home = v;
        else if (arg == "--kills") o.kills = std::atoi(v.c_str());
        else if (arg == "--kill-window") o.killWindow = std::atof(v.c_str());
        else if (arg == "--numgames") o.numGames = std::atoi(v.c_str());
        else if (arg == "--teams-csv") o.teamsCsv = v;
        else if (arg == "--real-dh") o.realDH = std::atoi(v.c_str()) != 0;
        else if (arg == "--program") o.program = v;
        else if (arg == "--app") o.app = v;
        else return false;
    }
    return !o.home.empty() && o.seasons > 0;
}

// What the league settings page writes for a league's box, both leagues at
// once. It is set before the start that rolls the last season over, so that
// season's league history shows the new rule.
void setDesignatedHitter(const std::string& file, int year) {
    const auto [first, second] = realDesignatedHitter(year);
    auto db = dao::openDatabase(file);
    {
        dao::Transaction both(*db);
        db->Execute(std::string("UPDATE League SET DH = ") + (first ? "True" : "False") + " WHERE LeagueID = 1");
        db->Execute(std::string("UPDATE League SET DH = ") + (second ? "True" : "False") + " WHERE LeagueID = 2");
        both.commit();
    }
    db->Close();
}

struct Season {
    int year = 0;
    LeagueRates sim;
    std::optional<LeagueRates> real;
    int realYear = 0;
    SeasonTransactions moves;
    double meanAge = 0;
    std::int64_t hallOfFame = 0, allStars = 0;
    std::vector<std::string> books;
};

// A season's kills, by the run's own pace: each start is killed after one
// of its first progress lines, as many as the last season wrote for each
// kill (a few in the first season), and a fraction of the start's mean time
// between lines later, so that the moment falls within the start's work
// however fast the machine is.
std::vector<Kill> seasonKills(std::size_t count, std::int32_t linesLastSeason, std::mt19937& random) {
    constexpr std::int32_t kFirstSeasonLines = 2;
    const std::int32_t span =
        linesLastSeason > 0 ? std::max<std::int32_t>(1, linesLastSeason / static_cast<std::int32_t>(count + 1))
                            : kFirstSeasonLines;
    std::uniform_int_distribution<std::int32_t> line(1, span);
    std::uniform_real_distribution<double> pace(0.0, 1.0);
    std::vector<Kill> kills;
    for (std::size_t i = 0; i < count; ++i) {
        Kill k;
        k.afterLines = line(random);
        k.ofPace = pace(random);
        kills.push_back(k);
    }
    return kills;
}

std::string num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", v);
    return text;
}

std::string seasonJson(const Season& s, const PhaseSeconds& p) {
    std::ostringstream out;
    char seconds[200];
    std::snprintf(seconds, sizeof seconds,
                  "{\"offseason\":%.3f,\"regular_season\":%.3f,\"playoffs\":%.3f,\"rollover\":%.3f}", p.offseason,
                  p.regularSeason, p.playoffs, p.rollover);
    out << "{\"year\":" << s.year << ",\"sim\":" << ratesJson(s.sim) << ",\"real\":"
        << (s.real ? ratesJson(*s.real) : std::string("{}")) << ",\"transactions\":{\"trades\":" << s.moves.trades
        << ",\"signings\":" << s.moves.signings << ",\"releases\":" << s.moves.releases
        << ",\"callups\":" << s.moves.callups << ",\"retirements\":" << s.moves.retirements
        << "},\"mean_age\":" << num(s.meanAge) << ",\"wpct_sd\":"
        << num(s.sim.count("Wpct_SD") ? s.sim.at("Wpct_SD") : 0) << ",\"hall_of_fame\":" << s.hallOfFame
        << ",\"all_stars\":" << s.allStars << ",\"seconds\":" << seconds << "}";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::cerr << "usage: dynasty_bench --seasons N --year Y --seed S --home DIR [--kills K] [--kill-window S] "
                     "[--numgames G] [--teams-csv FILE] [--real-dh 0|1] [--program BINARY] [--app DIR]\n";
        return 2;
    }
    fs::create_directories(o.home);
    const bool haveReal = fs::exists(o.teamsCsv);
    if (!haveReal) std::printf("%s is not there: the real figures are left out\n", o.teamsCsv.c_str());

    DynastyOptions d;
    d.program = o.program;
    d.app = o.app;
    d.home = o.home;
    d.year = o.year;
    d.seed = o.seed;
    d.numGames = o.numGames;
    DynastyRun run(d);

    // The kills left, spread over the seasons.
    std::mt19937 random(static_cast<std::uint32_t>(o.seed));
    std::int32_t killsLeft = o.kills;

    std::vector<Season> seasons;
    std::vector<std::string> invalid;
    SeasonBooks books = SeasonBooks::withoutCareers();
    bool failed = false;
    if (o.realDH) {
        const ProgramRun r = run.create();
        if (run.associationFile().empty()) {
            std::printf("the program built no association (status %d)\n", r.status);
            return 1;
        }
    }
    for (int k = 1; k <= o.seasons && !failed; ++k) {
        if (o.realDH) setDesignatedHitter(run.associationFile(), o.year + k - 1);
        // This season's share of the kills that are left.
        const std::size_t share = static_cast<std::size_t>((killsLeft + (o.seasons - k)) / (o.seasons - k + 1));
        std::vector<Kill> mine;
        if (o.killWindow > 0) {
            std::uniform_real_distribution<double> moment(1.0, o.killWindow);
            for (std::size_t i = 0; i < share; ++i) mine.push_back({moment(random)});
        } else {
            mine = seasonKills(share, run.progressLines(o.year + k - 2), random);
        }
        const int before = run.kills();
        const ProgramRun r = run.playThrough(k, mine);
        killsLeft -= run.kills() - before;
        invalid.insert(invalid.end(), r.invalidRosters.begin(), r.invalidRosters.end());
        if (r.status != 0) {
            std::printf("the program ended with status %d in season %d\n", r.status, k);
            for (const std::string& e : r.errors) std::printf("  %s\n", e.c_str());
            failed = true;
            break;
        }
        auto db = dao::openDatabase(run.associationFile());
        Season s;
        s.year = o.year + k - 1;
        s.sim = simulatedRates(*db);
        s.realYear = std::min(s.year, kLastRealYear);
        if (haveReal) s.real = realRates(o.teamsCsv, s.realYear);
        s.meanAge = majorsMeanAge(*db);
        s.books = books.check(*db);
        books = SeasonBooks::beforeNextSeason(*db);
        db->Close();
        std::printf("\n== season %d (beside %d): %d kills so far\n%s", s.year, s.realYear, run.kills(),
                    ratesTable(s.sim, s.real).c_str());
        std::printf("books: %s\n", s.books.empty() ? "balance" : (std::to_string(s.books.size()) + " failures").c_str());
        for (const std::string& f : s.books) std::printf("  %s\n", f.c_str());
        std::fflush(stdout);
        seasons.push_back(std::move(s));
    }
    if (!failed) {
        // The last season's rollover: its retirements and honours.
        const ProgramRun r = run.rollOverLastSeason(o.seasons);
        invalid.insert(invalid.end(), r.invalidRosters.begin(), r.invalidRosters.end());
        if (r.status != 0) std::printf("the last rollover ended with status %d\n", r.status);
    }
    std::string integrity = "not checked";
    std::vector<std::string> results;
    if (!seasons.empty()) {
        auto db = dao::openDatabase(run.associationFile());
        integrity = integrityCheck(*db);
        results = seasonResultsFailures(*db, o.numGames);
        for (Season& s : seasons) {
            s.moves = seasonTransactions(*db, s.year);
            s.hallOfFame = hallOfFameInductees(*db, s.year);
            s.allStars = allStars(*db, s.year);
        }
        db->Close();
    }

    std::printf("\n%-6s %7s %7s %6s %6s %6s %6s %6s %6s %7s %6s %6s %8s %8s %8s %8s\n", "year", "R/G", "real",
                "trades", "signed", "releas", "callup", "retire", "HoF", "allstar", "age", "wpctSD", "offseas",
                "season", "playoffs", "rollover");
    const auto& phases = run.phaseSeconds();
    for (const Season& s : seasons) {
        const PhaseSeconds p = phases.count(s.year) ? phases.at(s.year) : PhaseSeconds{};
        const double rg = s.sim.count("R_per_G") ? s.sim.at("R_per_G") : 0;
        const double realRg = s.real && s.real->count("R_per_G") ? s.real->at("R_per_G") : 0;
        std::printf("%-6d %7.3f %7.3f %6lld %6lld %6lld %6lld %6lld %6lld %7lld %6.2f %6.3f %8.3f %8.3f %8.3f %8.3f\n",
                    s.year, rg, realRg, static_cast<long long>(s.moves.trades),
                    static_cast<long long>(s.moves.signings), static_cast<long long>(s.moves.releases),
                    static_cast<long long>(s.moves.callups), static_cast<long long>(s.moves.retirements),
                    static_cast<long long>(s.hallOfFame), static_cast<long long>(s.allStars), s.meanAge,
                    s.sim.count("Wpct_SD") ? s.sim.at("Wpct_SD") : 0, p.offseason, p.regularSeason, p.playoffs,
                    p.rollover);
    }
    std::printf("program starts %d, kills %d; integrity_check %s; invalid rosters at a day's end %zu\n",
                run.starts(), run.kills(), integrity.c_str(), invalid.size());
    if (run.kills() < o.kills) {
        std::printf("KILLS MISSING: %d of the %d asked for came after every start had ended\n",
                    o.kills - run.kills(), o.kills);
    }
    for (std::size_t i = 0; i < invalid.size() && i < 20; ++i) std::printf("  %s\n", invalid[i].c_str());
    std::printf("season results: %s\n", results.empty() ? "every club's games, wins = losses" : "FAILURES");
    for (const std::string& f : results) std::printf("  %s\n", f.c_str());
    bool booksBalance = true;
    for (const Season& s : seasons) booksBalance = booksBalance && s.books.empty();

    std::ostringstream json;
    json << "{\"start_year\":" << o.year << ",\"seed\":" << o.seed << ",\"seasons\":[";
    for (std::size_t i = 0; i < seasons.size(); ++i) {
        const PhaseSeconds p = phases.count(seasons[i].year) ? phases.at(seasons[i].year) : PhaseSeconds{};
        json << (i ? "," : "") << seasonJson(seasons[i], p);
    }
    char tail[64];
    std::snprintf(tail, sizeof tail, "],\"peak_rss_mb\":%.1f}", run.peakRssMb());
    json << tail;
    std::printf("%s\n", json.str().c_str());
    const bool ok = !failed && integrity == "ok" && results.empty() && booksBalance && invalid.empty() &&
                    run.kills() == o.kills;
    return ok ? 0 : 1;
}
