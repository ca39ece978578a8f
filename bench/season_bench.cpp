// A whole season, headless: creates an association of 30 teams (162 games,
// fixed seed, the start year of the option), plays its regular season through
// the auto-player and the end-of-day pass in fast mode, and prints the
// league's rates beside the real major leagues of that year, whether the
// season's books balance, the time of each phase and the peak memory; the
// last line is the same as one JSON object.
//
//   season_bench --year Y --seed S --home DIR [--teams-csv FILE]
//                [--app DIR]
//                [--through MONTH/DAY] [--closers 0|1]
//                [--rotation 4|5] [--roster N] [--dh 0-3]
//                [--replay] [--databank DIR] [--clubs]
//                [--weights NAME=V[,NAME=V...]]
//
// --rotation, --roster and --dh replace the benchmark's creation choices
// (a 5-man rotation, organisations of 50, the designated hitter as the real
// leagues had it) with others, such as the unattended program's.
// --replay plays the historical season of the year with its real clubs,
// leagues and players (the historical database is made in the home folder
// from the databank's CSV release when it is missing) and adds
// wpct_correlation: the clubs' simulated against their real winning
// percentages. --clubs adds a line per club: its franchise points, the
// opening-day value of its major leaguers (by a league-wide scout's trade
// values: the mean of its best 13 hitters and of its best 12 pitchers; and
// by the lines the plate-appearance model reads, valued per plate appearance
// by linear weights: the mean of its best 9 hitters and of the 12 pitchers
// who allow least), its record and its runs for and against, then how those
// lines go with the runs, and how much of a regular's line reaches his
// season. --weights puts the association's
// custom play-outcome weights in force (as the advanced simulation options
// store them: the names resultOut, resultHit, resultWalk, resultStrikeout,
// hitSingle, hitDouble, hitTriple, hitHomeRun, each 1 to 100, 50 for the
// ones not named) before the season is played; the same seed without it is
// the run to set beside.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/association.h"
#include "core/engine_settings.h"
#include "core/app_context.h"
#include "core/world_info.h"
#include "headless_season.h"
#include "league_rates.h"
#include "season_rosters.h"
#include "season_books.h"
#include "platform/base/error.h"
#include "platform/dao/dao.h"
#include "sim/model/custom_weights.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int year = 2019;
    int seed = 1;
    std::string home;
    std::string teamsCsv;
    std::string app = CORVANE_BENCH_APP_DIR;
    int closers = -1;  // -1: as the real leagues of the year
    corvane::bench::SeasonVariant variant;
    int throughMonth = 0;
    int throughDay = 0;
    corvane::bench::PoolDealOptions deal;
    bool replay = false;
    bool clubs = false;
    std::optional<corvane::sim::CustomWeights> weights;
    std::string databank = std::string(CORVANE_BENCH_SOURCE_DIR) + "/../shared/data/lahman";
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--year" && next(v)) {
            o.year = std::atoi(v.c_str());
        } else if (arg == "--seed" && next(v)) {
            o.seed = std::atoi(v.c_str());
        } else if (arg == "--home" && next(v)) {
            o.home = v;
        } else if (arg == "--teams-csv" && next(v)) {
            o.teamsCsv = v;
        } else if (arg == "--app" && next(v)) {
            o.app = v;
        } else if (arg == "--closers" && next(v)) {
            o.closers = std::atoi(v.c_str()) != 0 ? 1 : 0;
        } else if (arg == "--rotation" && next(v)) {
            o.variant.rotationSize = std::atoi(v.c_str());
        } else if (arg == "--roster" && next(v)) {
            o.variant.rosterSize = std::atoi(v.c_str());
        } else if (arg == "--dh" && next(v)) {
            o.variant.dhChoice = std::atoi(v.c_str());
        } else if (arg == "--replay") {
            o.replay = true;
        } else if (arg == "--clubs") {
            o.clubs = true;
        } else if (arg == "--databank" && next(v)) {
            o.databank = v;
        } else if (arg == "--weights" && next(v)) {
            corvane::sim::CustomWeights w;
            w.fill(corvane::sim::kCustomWeightNeutral);
            std::size_t at = 0;
            while (at < v.size()) {
                const std::size_t end = std::min(v.find(',', at), v.size());
                const std::string pair = v.substr(at, end - at);
                const std::size_t eq = pair.find('=');
                if (eq == std::string::npos) return false;
                int found = -1;
                for (int k = 0; k < corvane::sim::kCustomWeightCount; ++k) {
                    if (pair.compare(0, eq, corvane::sim::kCustomWeightNames[k]) == 0) found = k;
                }
                const int value = std::atoi(pair.c_str() + eq + 1);
                if (found < 0 || value < corvane::sim::kCustomWeightMin || value > corvane::sim::kCustomWeightMax)
                    return false;
                w[found] = value;
                at = end + 1;
            }
            o.weights = w;
        } else if (arg == "--through" && next(v)) {
            // A shorter probe: the season stops after MONTH/DAY.
            if (std::sscanf(v.c_str(), "%d/%d", &o.throughMonth, &o.throughDay) != 2) return false;
        } else {
            return false;
        }
    }
    return !o.home.empty() && o.year >= 1871;
}

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

double peakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

struct ClubLine {
    std::int32_t teamID = 0;
    double points = 0, payroll = 0, hitters = 0, pitchers = 0;
    double lineup = 0, staff = 0;  // by the lines the plate-appearance model reads
};

// The run value of a walk and of each kind of hit on the scale of on-base
// average, the usual linear weights.
constexpr double kWalkValue = 0.69, kSingleValue = 0.89, kDoubleValue = 1.27, kTripleValue = 1.62,
                 kHomeRunValue = 2.10;
// The kind of a hit is drawn on the batter's line alone: a pitcher's hits
// count at about the mean value of a hit.
constexpr double kHitAllowedValue = 1.1;
// The share of plate appearances against left-handed pitchers or batters.
constexpr double kLeftShare = 0.3;

// The value per plate appearance of the lines the plate-appearance model
// reads for every player of one kind (1 batting, 2 pitching: what he
// allows), per 600 and with Hits the singles; the split against left-handers
// weighs kLeftShare.
std::unordered_map<std::int32_t, double> lineValues(std::int32_t type) {
    std::unordered_map<std::int32_t, double> values;
    auto rs = corvane::core::session().assocDb->OpenRecordset(
        "SELECT PlayerID, Split, PA, Hits, Doubles, Triples, hr, BB FROM SplitControlStats WHERE Type = ?",
        dao::dbOpenSnapshot, dao::dbReadOnly, {type});
    for (; !rs->IsEOF(); rs->MoveNext()) {
        auto v = [&](int i) { return rs->getValue(i).toDouble(); };
        if (v(2) <= 0) continue;
        const double hits = type == 1 ? kSingleValue * v(3) + kDoubleValue * v(4) + kTripleValue * v(5) +
                                            kHomeRunValue * v(6)
                                      : kHitAllowedValue * (v(3) + v(4) + v(5) + v(6));
        const double value = (kWalkValue * v(7) + hits) / v(2);
        values[rs->getValue(0).toLong()] += (rs->getValue(1).toLong() == 1 ? kLeftShare : 1 - kLeftShare) * value;
    }
    return values;
}

// A season line's value per plate appearance on the same weights (hit by
// pitch counted as a walk).
double seasonValue(double pa, double hits, double doubles, double triples, double homeRuns, double walks) {
    const double singles = hits - doubles - triples - homeRuns;
    return pa > 0 ? (kWalkValue * walks + kSingleValue * singles + kDoubleValue * doubles + kTripleValue * triples +
                     kHomeRunValue * homeRuns) /
                        pa
                  : 0;
}

// The mean of the n best of values (highest, or lowest when low is set).
double meanOfBest(std::vector<double> values, std::size_t n, bool low) {
    if (low) std::sort(values.begin(), values.end());
    else std::sort(values.rbegin(), values.rend());
    values.resize(std::min(n, values.size()));
    double sum = 0;
    for (double x : values) sum += x;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

// The slope of ys on xs by least squares; 0 when xs do not vary.
double slopeOf(const std::vector<double>& xs, const std::vector<double>& ys) {
    const double sx = corvane::bench::standardDeviation(xs);
    return sx > 0 ? corvane::bench::correlation(xs, ys) * corvane::bench::standardDeviation(ys) / sx : 0;
}

// The mean trade value of a club's best n major leaguers of one kind, by the
// first club's scout (one judge for every club).
std::vector<ClubLine> openingDayClubs() {
    auto& db = *corvane::core::session().assocDb;
    std::vector<ClubLine> clubs;
    const auto battingLines = lineValues(1), pitchingLines = lineValues(2);
    auto scoutRs = db.OpenRecordset("SELECT ScoutID FROM Team ORDER BY TeamID", dao::dbOpenSnapshot, dao::dbReadOnly);
    const std::int32_t scout = scoutRs->IsEOF() ? 0 : scoutRs->getValue(0).toLong();
    auto rs = db.OpenRecordset("SELECT TeamID, FranchisePoints FROM Team ORDER BY TeamID", dao::dbOpenSnapshot,
                               dao::dbReadOnly);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        ClubLine c;
        c.teamID = rs->getValue(0).toLong();
        c.points = rs->getValue(1).toDouble();
        auto pay = db.OpenRecordset("SELECT SUM(ContractSalary) FROM Player INNER JOIN TeamPlayer ON Player.PlayerID = "
                                    "TeamPlayer.PlayerID WHERE TeamPlayer.TeamID = ?",
                                    dao::dbOpenSnapshot, dao::dbReadOnly, {c.teamID});
        c.payroll = pay->IsEOF() || pay->getValue(0).isNull() ? 0 : pay->getValue(0).toDouble();
        auto best = [&](bool pitchers, int n) {
            auto v = db.OpenRecordset(
                std::string("SELECT ScoutEvals.CurrentTradeValue FROM (Player INNER JOIN TeamPlayer ON "
                            "Player.PlayerID = TeamPlayer.PlayerID) INNER JOIN ScoutEvals ON ScoutEvals.PlayerID = "
                            "Player.PlayerID WHERE TeamPlayer.TeamID = ? AND Player.PlayLevel = 2 AND "
                            "ScoutEvals.ScoutID = ? AND Player.PrimaryPos ") +
                    (pitchers ? "= 1" : "<> 1") + " ORDER BY ScoutEvals.CurrentTradeValue DESC",
                dao::dbOpenSnapshot, dao::dbReadOnly, {c.teamID, scout});
            double sum = 0;
            int k = 0;
            for (; !v->IsEOF() && k < n; v->MoveNext(), ++k) sum += v->getValue(0).toDouble();
            return k > 0 ? sum / k : 0.0;
        };
        c.hitters = best(false, 13);
        c.pitchers = best(true, 12);
        // The lineup: the best 9 hitters by their lines; the staff: the 12
        // pitchers who allow least.
        std::vector<double> batting, pitching;
        auto players = db.OpenRecordset(
            "SELECT Player.PlayerID, Player.PrimaryPos FROM Player INNER JOIN TeamPlayer ON Player.PlayerID = "
            "TeamPlayer.PlayerID WHERE TeamPlayer.TeamID = ? AND Player.PlayLevel = 2",
            dao::dbOpenSnapshot, dao::dbReadOnly, {c.teamID});
        for (; !players->IsEOF(); players->MoveNext()) {
            const std::int32_t id = players->getValue(0).toLong();
            const bool pitcher = players->getValue(1).toLong() == 1;
            const auto& values = pitcher ? pitchingLines : battingLines;
            const auto it = values.find(id);
            if (it != values.end()) (pitcher ? pitching : batting).push_back(it->second);
        }
        c.lineup = meanOfBest(batting, 9, false);
        c.staff = meanOfBest(pitching, 12, true);
        clubs.push_back(c);
    }
    return clubs;
}

int run(const Options& o) {
    if (!corvane::bench::startHeadlessProgram(o.app, o.home, o.seed)) {
        std::cerr << "season_bench: the program did not start\n";
        return 1;
    }

    const auto t0 = Clock::now();
    if (o.replay) {
        corvane::bench::buildReplayAssociation(o.year, o.seed, o.databank);
    } else {
        corvane::bench::buildSeasonAssociation(o.year, o.seed,
                                               o.closers < 0 ? std::nullopt : std::optional<bool>(o.closers == 1), 0, 0,
                                               o.variant);
    }
    const double create = secondsSince(t0);

    const auto t1 = Clock::now();
    const corvane::bench::PoolDealResult dealt = corvane::bench::dealPoolToTeams(o.deal);
    const double deal = secondsSince(t1);
    std::cout << "Rosters from the initial draft (" << dealt.draftSeconds << " s) and the roster pass ("
              << dealt.rosterPassSeconds << " s): " << dealt.teams << " teams, " << dealt.majorLeaguers
              << " major and " << dealt.minorLeaguers << " minor leaguers, " << dealt.leftFree << " left free.\n";

    if (o.weights) {
        corvane::sim::writeCustomWeights(*o.weights);
        corvane::core::loadEngineSettings(corvane::core::associationEngineSettingsPath(
            corvane::core::worldInfo().getText(corvane::core::winXML), corvane::core::session().currentAssociationFile));
        std::cout << "custom play-outcome weights in force:";
        for (int k = 0; k < corvane::sim::kCustomWeightCount; ++k)
            std::cout << " " << corvane::sim::kCustomWeightNames[k] << "=" << (*o.weights)[k];
        std::cout << "\n";
    }
    const std::vector<ClubLine> opening = o.clubs ? openingDayClubs() : std::vector<ClubLine>{};
    const corvane::bench::SeasonBooks books(*corvane::core::session().assocDb);
    const corvane::bench::SeasonTimes season = corvane::bench::playRegularSeason(o.throughMonth, o.throughDay);
    const double total = secondsSince(t0);
    const std::vector<std::string> failures = books.check(*corvane::core::session().assocDb);

    std::string csv = o.teamsCsv;
    if (csv.empty()) csv = o.databank + "/Teams.csv";
    const auto tables = corvane::bench::seasonTables(*corvane::core::session().assocDb, csv, o.databank, o.year);
    const auto& sim = tables.sim;
    const auto& real = tables.real;
    std::cout << tables.text;
    if (o.clubs) {
        // The spread between regulars (400 plate appearances or more).
        auto rs = corvane::core::session().assocDb->OpenRecordset(
            "SELECT B_PA, B_AB, B_Hits, B_2b, B_3B, B_HR, B_BB, B_K, B_HBP FROM Player WHERE B_PA >= 400",
            dao::dbOpenSnapshot, dao::dbReadOnly);
        std::vector<double> obp, slg, hr, k;
        for (; !rs->IsEOF(); rs->MoveNext()) {
            auto v = [&](int i) { return rs->getValue(i).toDouble(); };
            obp.push_back((v(2) + v(6) + v(8)) / (v(1) + v(6) + v(8)));
            slg.push_back((v(2) + v(3) + 2 * v(4) + 3 * v(5)) / v(1));
            hr.push_back(v(5) / v(0));
            k.push_back(v(7) / v(0));
        }
        const auto sd = [](const std::vector<double>& x) { return corvane::bench::standardDeviation(x); };
        if (!obp.empty())
            std::printf("regulars %zu: SD OBP %.4f SLG %.4f HR/PA %.4f SO/PA %.4f\n", obp.size(), sd(obp), sd(slg),
                        sd(hr), sd(k));
        // How much of a hitter's line reaches his season: the slope of the
        // season's value on the line's (1 when the model passes it whole;
        // the luck of a season adds spread but no slope).
        const auto lines = lineValues(1);
        auto seasons = corvane::core::session().assocDb->OpenRecordset(
            "SELECT PlayerID, B_PA, B_Hits, B_2b, B_3B, B_HR, B_BB + B_HBP FROM Player WHERE B_PA >= 400 AND "
            "PrimaryPos <> 1",
            dao::dbOpenSnapshot, dao::dbReadOnly);
        std::vector<double> lineValue, season;
        for (; !seasons->IsEOF(); seasons->MoveNext()) {
            auto v = [&](int i) { return seasons->getValue(i).toDouble(); };
            const auto it = lines.find(seasons->getValue(0).toLong());
            if (it == lines.end()) continue;
            lineValue.push_back(it->second);
            season.push_back(seasonValue(v(1), v(2), v(3), v(4), v(5), v(6)));
        }
        std::printf("regulars' value a plate appearance: lines SD %.4f, seasons SD %.4f, slope of season on line %.2f\n",
                    sd(lineValue), sd(season), slopeOf(lineValue, season));
    }
    std::vector<double> lineups, staffs, scored, allowed, wpct, differential;
    for (const ClubLine& c : opening) {
        auto rs = corvane::core::session().assocDb->OpenRecordset(
            "SELECT Wins, Losses, RunsFrom, RunsAgainst FROM Team WHERE TeamID = ?", dao::dbOpenSnapshot,
            dao::dbReadOnly, {c.teamID});
        const std::int32_t w = rs->getValue(0).toLong(), l = rs->getValue(1).toLong();
        const std::int32_t rf = rs->getValue(2).toLong(), ra = rs->getValue(3).toLong();
        char line[240];
        std::snprintf(line, sizeof line,
                      "club %3d points %9.0f payroll %9.0f hitters %6.1f pitchers %6.1f lineup %.4f staff %.4f W %3d L "
                      "%3d RF %4d RA %4d\n",
                      c.teamID, c.points, c.payroll, c.hitters, c.pitchers, c.lineup, c.staff, w, l, rf, ra);
        std::cout << line;
        if (w + l == 0) continue;
        lineups.push_back(c.lineup);
        staffs.push_back(c.staff);
        scored.push_back(static_cast<double>(rf) / (w + l));
        allowed.push_back(static_cast<double>(ra) / (w + l));
        wpct.push_back(static_cast<double>(w) / (w + l));
        differential.push_back(static_cast<double>(rf - ra) / (w + l));
    }
    if (lineups.size() >= 3) {
        using corvane::bench::correlation;
        using corvane::bench::standardDeviation;
        std::vector<double> talent;
        for (std::size_t i = 0; i < lineups.size(); ++i) talent.push_back(lineups[i] - staffs[i]);
        std::printf("clubs' opening-day lines: SD lineup %.4f, staff %.4f; correlation lineup with runs scored a game "
                    "%.2f, staff with runs allowed %.2f, lineup less staff with run differential %.2f and winning "
                    "percentage %.2f\n",
                    standardDeviation(lineups), standardDeviation(staffs), correlation(lineups, scored),
                    correlation(staffs, allowed), correlation(talent, differential), correlation(talent, wpct));
        std::printf("runs a game for one SD: lineup %.3f scored, staff %.3f allowed\n",
                    slopeOf(lineups, scored) * standardDeviation(lineups),
                    slopeOf(staffs, allowed) * standardDeviation(staffs));
    }
    const double correlation =
        o.replay ? corvane::bench::winningPercentageCorrelation(*corvane::core::session().assocDb, csv, o.year) : 0;
    if (o.replay) std::cout << "clubs' simulated against real winning percentages: correlation " << correlation << "\n";
    char times[384];
    std::snprintf(times, sizeof times,
                  "games %d, days %d; seconds: create %.2f, rosters %.2f, games %.2f, end of day %.2f, "
                  "total %.2f; peak RSS %.0f MB\n",
                  season.gamesPlayed, season.days, create, deal, season.games, season.endOfDay, total, peakRssMb());
    std::cout << times;
    std::snprintf(times, sizeof times, "CPU seconds: games %.2f, end of day %.2f (ratio %.3f)\n", season.gamesCpu,
                  season.endOfDayCpu, season.gamesCpu > 0 ? season.endOfDayCpu / season.gamesCpu : 0.0);
    std::cout << times;
    const auto ledgerCount = [](std::int32_t type) {
        auto rs = corvane::core::session().assocDb->OpenRecordset(
            "SELECT COUNT(*) FROM Transactions WHERE TransactionType = ?", dao::dbOpenSnapshot, dao::dbReadOnly,
            {type});
        return rs->IsEOF() ? 0 : rs->getValue(0).toLong();
    };
    const std::int32_t placed = ledgerCount(12);
    const std::int32_t activated = ledgerCount(13);
    std::cout << "disabled list: " << placed << " placements, " << activated << " activations, "
              << ledgerCount(16) << " injuries recorded (placements wait for the general manager's answer to an injury; the databank holds no disabled-list stints to compare)\n";
    if (failures.empty()) std::cout << "consistency: ok\n";
    for (const std::string& f : failures) std::cout << "consistency: " << f << "\n";
    std::snprintf(times, sizeof times,
                  "\"seconds\":{\"create\":%.3f,\"rosters\":%.3f,\"games\":%.3f,\"end_of_day\":%.3f,"
                  "\"total\":%.3f},\"cpu_seconds\":{\"games\":%.3f,\"end_of_day\":%.3f},\"peak_rss_mb\":%.1f}",
                  create, deal, season.games, season.endOfDay, total, season.gamesCpu, season.endOfDayCpu, peakRssMb());
    const int teams = corvane::core::worldInfo().getLong(corvane::core::winNumTeamsInLeague);
    std::cout << "{\"year\":" << o.year << ",\"teams\":" << teams << ",\"games\":" << season.gamesPlayed
              << ",\"sim\":" << corvane::bench::ratesJson(sim);
    if (real) std::cout << ",\"real\":" << corvane::bench::ratesJson(*real);
    if (o.replay) std::cout << ",\"wpct_correlation\":" << correlation;
    std::cout << ",\"consistent\":" << (failures.empty() ? "true" : "false");
    std::cout << ",\"disabled_list\":{\"placed\":" << placed << ",\"activated\":" << activated << "}";
    std::cout << "," << times << std::endl;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::cerr << "Usage: season_bench --year Y --seed S --home DIR [--teams-csv FILE] [--app DIR] "
                     "[--through MONTH/DAY] [--closers 0|1] [--rotation 4|5] [--roster N] [--dh 0-3] "
                     "[--replay] [--databank DIR] [--clubs] [--weights NAME=V,...]\n";
        return 2;
    }
    try {
        return run(o);
    } catch (const corvane::Error& e) {
        std::cerr << "season_bench: " << e.description() << " (error " << e.number() << ")\n";
    } catch (const std::exception& e) {
        std::cerr << "season_bench: " << e.what() << "\n";
    }
    return 1;
}
