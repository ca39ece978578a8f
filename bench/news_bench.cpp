// The news network's cost: the time of one regular issue built on a 30-club
// association in mid-season, and a regular season played with its issues
// beside the same season (same seed) with the news switched off.
//
//   news_bench --home DIR [--teams 16|30] [--through M/D] [--issues N] [--rounds R] [--seed S] [--app DIR]
//              [--only on|off]
//
// --only plays the season once, with the news on or off, for timing whole
// processes side by side.
// Prints one line per figure and a last line of JSON.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "creation/build_sequence.h"
#include "headless_season.h"
#include "news/kvsn_generator.h"
#include "platform/dao/dao.h"
#include "season/league_calendar.h"
#include "season_rosters.h"
#include "ui/news/ondemand_page.h"
#include "ui/stats/transactions_page.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::string home, app = CORVANE_BENCH_APP_DIR;
    int teams = 30, seed = 5, throughMonth = 0, throughDay = 0, issues = 10, rounds = 2;
    std::string only;
};

// A new association of the seed, its rosters dealt, nobody's club the user's.
void build(const Options& o) {
    corvane::bench::buildSeasonAssociation(
        2019, o.seed, std::nullopt,
        o.teams == 30 ? corvane::league::ac_30Teams_2Leagues_3Div_5PerDiv
                      : corvane::league::ac_16Teams_2Leagues_2Div_4PerDiv);
    corvane::bench::dealPoolToTeams();
}

// The end-of-day pass publishes as it does for a user: the switches of the
// headless start off, the news on or off.
void publishing(bool on) {
    corvane::core::process().commandLine.clear();
    corvane::core::simulation().fastSimulationMode = false;
    corvane::core::simulation().unattendedAutoPlay = false;
    corvane::core::settings().userOptions.KVSNFreqDays = 7;
    corvane::core::process().skipNewsPublication = !on;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

long long issueCount() {
    auto rs = corvane::core::session().assocDb->OpenRecordset("SELECT Count(*) FROM KVSN", dao::dbOpenSnapshot);
    const long long n = rs->getValue(0).toLong();
    rs->Close();
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (arg == "--home") o.home = next();
        else if (arg == "--app") o.app = next();
        else if (arg == "--teams") o.teams = std::atoi(next().c_str());
        else if (arg == "--seed") o.seed = std::atoi(next().c_str());
        else if (arg == "--issues") o.issues = std::atoi(next().c_str());
        else if (arg == "--rounds") o.rounds = std::max(1, std::atoi(next().c_str()));
        else if (arg == "--only") o.only = next();
        else if (arg == "--through") std::sscanf(next().c_str(), "%d/%d", &o.throughMonth, &o.throughDay);
        else {
            std::cerr << "usage: news_bench --home DIR [--teams 16|30] [--through M/D] [--issues N] [--seed S]\n";
            return 2;
        }
    }
    if (o.home.empty()) return 2;
    try {
        if (!corvane::bench::startHeadlessProgram(o.app, o.home, o.seed)) return 1;
        // The stories the program's pages lend the network (the standings,
        // the transaction tracker), as in the program.
        corvane::ui::installNewsPageServices();
        corvane::ui::installTransactionTables();

        // The same season without issues and with them, in turns; the
        // fastest run of each counts (the machine's other work only slows),
        // in the process's CPU seconds, which that work disturbs least.
        double offTotal = 0, onTotal = 0, offWall = 0, onWall = 0;
        long long published = 0, games = 0;
        for (int round = 0; round < o.rounds; ++round) {
            for (const bool on : {false, true}) {
                if (!o.only.empty() && on != (o.only == "on")) continue;
                corvane::core::process().skipNewsPublication = false;  // the new file's tables open
                build(o);
                publishing(on);
                const auto t = corvane::bench::playRegularSeason(o.throughMonth, o.throughDay);
                const double total = t.gamesCpu + t.endOfDayCpu;
                const double wall = t.games + t.endOfDay;
                double& best = on ? onTotal : offTotal;
                if (best == 0 || total < best) best = total;
                double& bestWall = on ? onWall : offWall;
                if (bestWall == 0 || wall < bestWall) bestWall = wall;
                games = t.gamesPlayed;
                if (on) published = issueCount();
                std::cout << "round " << round + 1 << (on ? " with" : " without") << " issues: " << total
                          << " CPU s (games " << t.gamesCpu << ", end of day " << t.endOfDayCpu << "), " << wall
                          << " s\n";
            }
        }
        const double added = offTotal > 0 && onTotal > 0 ? 100.0 * (onTotal - offTotal) / offTotal : 0.0;
        std::cout << "season without issues: " << offTotal << " CPU s, " << offWall << " s (" << games << " games)\n"
                  << "season with issues:    " << onTotal << " CPU s, " << onWall << " s (" << published
                  << " issues)\n"
                  << "added: " << added << " %\n";

        // One regular issue at a time on the season's last date: each a
        // special report, so the date's own issue does not stop it.
        auto generator = corvane::news::newsGenerator();
        std::vector<double> ms;
        for (int i = 0; i < o.issues; ++i) {
            generator->setSpecialReport(true);
            auto today = corvane::season::getCurrentDate(true);
            const auto start = Clock::now();
            generator->publishIssue(today);
            ms.push_back(1000.0 * seconds(Clock::now() - start));
        }
        std::sort(ms.begin(), ms.end());
        double sum = 0;
        for (double m : ms) sum += m;
        std::cout << "regular issue: median " << ms[ms.size() / 2] << " ms, slowest " << ms.back() << " ms of "
                  << ms.size() << "\n";
        std::cout << "{\"season_off_cpu_s\":" << offTotal << ",\"season_on_cpu_s\":" << onTotal
                  << ",\"season_off_s\":" << offWall << ",\"season_on_s\":" << onWall
                  << ",\"added_percent\":" << added << ",\"issues\":" << published
                  << ",\"issue_median_ms\":" << ms[ms.size() / 2] << ",\"issue_max_ms\":" << ms.back()
                  << ",\"issue_mean_ms\":" << sum / ms.size() << "}\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "news_bench: " << e.what() << "\n";
        return 1;
    }
}
