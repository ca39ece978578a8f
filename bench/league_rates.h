// League-wide rates of a simulated season (from an open association) and of
// a real season (from the public databank's team totals), on one set of keys
// so that the two can be printed side by side and compared.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dao {
class Database;
}

namespace corvane::bench {

// The keys in print order.
const std::vector<std::string>& rateKeys();

// key -> value; a key the source cannot give is absent.
using LeagueRates = std::map<std::string, double>;

// The regular-season rates of the open association's major-league games.
LeagueRates simulatedRates(dao::Database& db);

// The rates of the major leagues (AL and NL) of one year, from Teams.csv;
// HBP, SH and SF come from Batting.csv beside it when it is there (Teams.csv
// lacks them for older years); starter innings per start (an estimate: the
// databank does not split a pitcher's innings between starts and relief) and
// pitchers per team-game come from Pitching.csv beside it; pitches per plate
// appearance are the estimator's, the databank having no pitch counts, and
// from 1988 on also the counted seasons' published figure
// (pitches_per_PA_counted); innings per game and runs per inning come from
// the clubs' outs pitched.
// Nothing when the file or the year is missing.
std::optional<LeagueRates> realRates(const std::string& teamsCsv, int year);

// The databank keeps no game lengths: the real share of extra-inning games
// read from the real innings per game, taking the simulated season's
// innings of a nine-inning and of an extra-inning game (walk-offs and
// unplayed home ninths included) as the real ones.
void addExtraInningEstimate(const LeagueRates& sim, LeagueRates& real);

// The keys of the spread around the rates, in print order: the top ten
// home-run and win totals (HR_1 the most), the best and the 90th-percentile
// rates of the men with 500 plate appearances (HR per PA, AVG, OBP) and of
// those with 150 innings (ERA, the 90th percentile counted from the best),
// how many reach 500 plate appearances (also a club, the real year's league
// having had fewer clubs and shorter seasons in some years: a club's count
// takes 500 of 162 games as the same share of a shorter season) and 180
// innings.
const std::vector<std::string>& spreadKeys();

// The spread of the open association's major leaguers this season.
LeagueRates simulatedSpread(dao::Database& db);

// The spread of the real major leaguers of one year, a player's stints
// added up, from Batting.csv and Pitching.csv in the databank folder.
// Nothing when a file or the year is missing.
std::optional<LeagueRates> realSpread(const std::string& databankFolder, int year);

// The table of both, one key a line, and the share sim/real where both exist.
std::string ratesTable(const LeagueRates& sim, const std::optional<LeagueRates>& real,
                       const std::vector<std::string>& keys = rateKeys());

// The open association's season rates and their spread, each beside the
// real year's (Teams.csv, and Batting.csv and Pitching.csv in the databank
// folder), as the season benchmarks print them.
struct SeasonTables {
    LeagueRates sim;
    std::optional<LeagueRates> real;
    std::string text;
};
SeasonTables seasonTables(dao::Database& db, const std::string& teamsCsv, const std::string& databankFolder, int year);

// The correlation of the clubs' winning percentages in the open association
// with those of the real clubs they stand for (Team.ForceLahman, the
// Teams.csv rows of the year); 0 when fewer than three clubs pair up.
double winningPercentageCorrelation(dao::Database& db, const std::string& teamsCsv, int year);

// The population standard deviation; 0 for none.
double standardDeviation(const std::vector<double>& xs);
// Pearson's correlation of the first min(sizes) pairs; 0 below three pairs
// or when either side does not vary.
double correlation(const std::vector<double>& xs, const std::vector<double>& ys);

// {"key":value,...} with the keys in print order.
std::string ratesJson(const LeagueRates& rates);

}  // namespace corvane::bench
