// The import of a historical season: every batter and pitcher of the
// season's derived tables who is not yet in the association becomes a rated
// player with his split lines, converted from his real season and the
// seasons around it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/progress_info.h"
#include "league/pool_services.h"

namespace dao {
class Database;
}

namespace corvane::historical {

// The season's fielding and base-stealing averages the conversions measure
// each player against; slots are the game positions 1 to 9.
struct SeasonAverages {
    std::array<std::int32_t, 10> po{};
    std::array<std::int32_t, 10> a{};
    std::array<std::int32_t, 10> e{};
    std::array<std::int32_t, 10> g{};
    double sb = 0;
    bool outfieldOnlyAsOF = false;
};

// Computes the averages of `year` from the historical database.
SeasonAverages loadYearFieldingAverages(dao::Database& hist, std::int32_t year);

struct ImportOptions {
    bool amateur = false;
    bool seasonRollover = false;
    bool appendRealYear = false;
    // Empty: the whole season; otherwise one player's historical id.
    std::string onlyPlayer;
    bool reimportExisting = false;
    bool sandbox = false;
    // The season is the league generator's own (league creation).
    bool generatorSeason = false;
};

// Imports the season into the open association; the number of source rows
// whose player was not yet there (as the callers count new players).
std::int32_t importRealPlayersOfYear(dao::Database& hist, core::IProgessInfo* progress, std::int32_t year,
                                     const ImportOptions& options);

// Whether the association's real player appeared, in the season lYear, for
// the real club the team stands for (Team.ForceLahman against his derived
// row's club of that season); false for a fictional player or when the
// data ends before lYear.
bool isWithRealTeamNextYear(dao::Database& hist, std::int32_t playerID, std::int32_t teamID, std::int32_t lYear);

// The importer league creation calls, on the historical database the
// getter gives (none: the import is refused with a clear message).
class RealPlayerImporter : public league::IRealPlayerImporter {
public:
    explicit RealPlayerImporter(std::function<std::shared_ptr<dao::Database>()> historical)
        : historical_(std::move(historical)) {}
    std::int32_t importRealPlayersOfYear(league::CPlayerPool& generator, core::IProgessInfo* progress,
                                         std::int32_t year, bool appendRealYear) override;

private:
    std::function<std::shared_ptr<dao::Database>()> historical_;
};

// Pieces of the conversions that the tests check directly.
namespace detail {
// A name in proper case: the first letter of each word upper, the others lower.
std::string properCase(const std::string& text);
// The game position of a fielding code; outfield codes are resolved by the
// caller (-1 here).
std::int32_t positionCode(const std::string& code);
struct FieldingRatings {
    std::int32_t arm = 0, range = 0, hands = 0;
};
FieldingRatings rateFielding(const SeasonAverages& avg, std::int32_t pos, std::int32_t games, std::int32_t po,
                             std::int32_t a, std::int32_t e);
// Class 1 starter, 2 reliever, 3 closer, from the season and the averages
// of the seasons five either side.
std::int32_t classifyPitcher(std::int32_t gs, std::int32_t g, std::int32_t sv, double windowGS, double windowSV,
                             bool closers);
// The pitching line per 600 batters faced against one batter's hand.
struct PitcherSeason {
    double outs = 0, h = 0, hr = 0, bb = 0, so = 0;
};
struct SplitLine {
    std::int32_t hits = 0, doubles = 0, triples = 0, hr = 0, bb = 0, k = 0;
    bool present = false;
};
// A batter's season (or neighbouring seasons) totals, to four places.
struct BatTotals {
    double ab = 0, h = 0, d2 = 0, d3 = 0, hr = 0, bb = 0, so = 0, sh = 0, sf = 0;
};
// The hand factor of a batter against a pitcher's hand.
double handednessFactor(std::int32_t bats, std::int32_t throws_, std::int32_t split);
// At-bats, walks, sacrifice hits and flies of the season; at least 1.
double plateAppearances(const BatTotals& season);
// The batting line per 600 plate appearances against one pitcher's hand,
// from the season and the neighbouring seasons; not present when the season
// is too short to stand alone (a line of another batter is copied then).
SplitLine batterSplit(const BatTotals& season, const BatTotals& window, std::int32_t bats, std::int32_t throws_,
                      std::int32_t split);
SplitLine pitchingSplit(const PitcherSeason& season, const PitcherSeason& windowAverage, bool hasWindow,
                        std::int32_t throws_, std::int32_t split, std::int32_t pitcherClass);
}  // namespace detail

}  // namespace corvane::historical
