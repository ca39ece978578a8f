// A generated pool of 2,100 players against the major-league players of
// 2000-2009, the seasons fictional players are made at: ages, positions,
// hands, size and the rating lines as the batch writer stores them. The
// real figures come from the public baseball archive's tables, found under
// $CORVANE_DATA_DIR (default: ../shared/data beside the source tree); the
// test skips when they are absent.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/range_table.h"
#include "core/world_info_types.h"
#include "core/xml_attr.h"
#include "platform/xml/document.h"
#include "players/player_gen.h"
#include "players/tests/players_test_support.h"

namespace corvane::players {
namespace {

namespace fs = std::filesystem;
using records::CPlayer;

constexpr int kFirstSeason = 2000;
constexpr int kLastSeason = 2009;
// The pool splits evenly at kPoolSize / 2: players 0 to 1049 are rolled at the standard ages and
// 1050 to 2099 at the young ones.
constexpr int kPoolSize = 2100;
// Rating lines are compared for players past the youth reduction.
constexpr int kGrownAge = 26;

// An empty CORVANE_DATA_DIR counts as unset, so the path beside the source tree is used then as
// well.
fs::path dataFolder() {
    if (const char* env = std::getenv("CORVANE_DATA_DIR"); env && *env) return fs::path(env);
    return fs::path(CORVANE_TEST_SOURCE_DIR) / ".." / "shared" / "data";
}

// A CSV table with a header line; fields may be quoted.
class CsvTable {
public:
    // The file is read in binary mode, so the carriage return of a Windows line ending stays in
    // the line on every platform and is taken off by hand. Blank lines make no row, which keeps
    // size() equal to the number of records.
    explicit CsvTable(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::string line;
        std::getline(in, line);
        const auto names = split(line);
        for (size_t i = 0; i < names.size(); ++i) column_[names[i]] = i;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty()) rows_.push_back(split(line));
        }
    }
    size_t size() const { return rows_.size(); }
    // A row shorter than the header gives an empty text for its missing last fields. The static
    // kNone is there because the result is a reference and must outlive the call. A column name
    // that is not in the header throws std::out_of_range from at().
    const std::string& text(size_t row, const std::string& name) const {
        static const std::string kNone;
        const auto& r = rows_[row];
        const size_t c = column_.at(name);
        return c < r.size() ? r[c] : kNone;
    }
    // A blank cell reads as 0, so a caller can't tell it from a recorded zero; readReference
    // therefore takes a birth year, height or weight of 0 as unknown. Text that doesn't start with
    // a number makes std::stod throw.
    double number(size_t row, const std::string& name) const {
        const auto& t = text(row, name);
        return t.empty() ? 0 : std::stod(t);
    }

private:
    // Starts with one empty field and opens another at each comma outside quotes, so a trailing
    // comma yields a last empty field: x,"a,b", gives the three fields x, then a,b and then an
    // empty one.
    static std::vector<std::string> split(const std::string& line) {
        std::vector<std::string> out(1);
        bool quoted = false;
        for (size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (quoted) {
                // A doubled quote inside a quoted field is one literal quote. It has to be tested
                // before the closing quote, and the extra step of i keeps its second half from
                // ending the field.
                if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                    out.back() += '"';
                    ++i;
                } else if (c == '"') {
                    quoted = false;
                } else {
                    out.back() += c;
                }
            } else if (c == '"') {
                quoted = true;
            } else if (c == ',') {
                out.emplace_back();
            } else {
                out.back() += c;
            }
        }
        return out;
    }
    std::unordered_map<std::string, size_t> column_;
    std::vector<std::vector<std::string>> rows_;
};

// Events of a line per 600 plate appearances (batters faced).
struct Line {
    double singles = 0, doubles = 0, triples = 0, hr = 0, bb = 0, k = 0, pa = 0;
    void add(const Line& o) {
        singles += o.singles, doubles += o.doubles, triples += o.triples, hr += o.hr, bb += o.bb, k += o.k;
        pa += o.pa;
    }
    // Scales the summed counts, so a player weighs in by his plate appearances. pa must be above
    // zero: 30 home runs in 1,200 appearances become 15.
    Line per600() const {
        const double f = 600 / pa;
        return {singles * f, doubles * f, triples * f, hr * f, bb * f, k * f, 600};
    }
};

// What the comparison looks at, for the real players and the pool alike.
struct Population {
    // Keyed 1 to 9 from pitcher to right field. For the real players it holds counts until
    // readReference divides them by the number of player-seasons.
    std::map<int, double> positions;  // share
    // Shares from 0 to 1, as are ageUpTo24 and age35On below. The test fills only the positions
    // and hands of its own pool here and keeps that pool's ages, sizes and lines in separate Mean
    // objects.
    double batsLeft = 0, batsRight = 0, batsBoth = 0, throwsLeft = 0;
    double age = 0, ageSpread = 0, ageUpTo24 = 0, age35On = 0;
    double height = 0, weight = 0;
    Line hitters, pitchers;  // per 600
    int count = 0;
};

// Keeps only the sum, the sum of squares and the count, from which spread() takes the standard
// deviation over n, not n - 1. The values 20 and 30 give a mean of 25 and a spread of sqrt(650 -
// 625) = 5. With nothing added both are 0.
struct Mean {
    double sum = 0, squares = 0;
    int n = 0;
    void add(double v) { sum += v, squares += v * v, ++n; }
    double mean() const { return n ? sum / n : 0; }
    double spread() const { return n ? std::sqrt(squares / n - mean() * mean()) : 0; }
};

struct Reference {
    Population real;
    // These two shares are the weights storedLine puts on a player's split against left-handers:
    // the first for hitters, the second for pitchers.
    double vsLeftPitchers = 0;  // share of plate appearances
    double leftSideBatters = 0;  // share of batters a pitcher faces
};

// The tables are read in a fixed order because each step leans on the one before: people gives the
// hands, Appearances gives each player-season its one position, and that position decides whether
// a batting or pitching row counts.
Reference readReference(const fs::path& folder) {
    Reference ref;
    struct Person {
        int birthYear = 0, birthMonth = 0;
        std::string bats, throws;
        double height = 0, weight = 0;
    };
    std::unordered_map<std::string, Person> people;
    {
        CsvTable t(folder / "People.csv");
        for (size_t i = 0; i < t.size(); ++i) {
            Person p;
            p.birthYear = static_cast<int>(t.number(i, "birthYear"));
            p.birthMonth = static_cast<int>(t.number(i, "birthMonth"));
            p.bats = t.text(i, "bats");
            p.throws = t.text(i, "throws");
            p.height = t.number(i, "height");
            p.weight = t.number(i, "weight");
            people[t.text(i, "playerID")] = p;
        }
    }
    // The order fixes the position numbers: index 0 is position 1, the pitcher, and index 8 is
    // position 9, right field.
    const char* kGames[] = {"G_p", "G_c", "G_1b", "G_2b", "G_3b", "G_ss", "G_lf", "G_cf", "G_rf"};
    std::map<std::pair<std::string, int>, std::array<double, 9>> games;
    {
        CsvTable t(folder / "Appearances.csv");
        for (size_t i = 0; i < t.size(); ++i) {
            const int year = static_cast<int>(t.number(i, "yearID"));
            if (year < kFirstSeason || year > kLastSeason) continue;
            // A player can have several rows in a year, one for each team, so games are added up
            // under player and year. A new entry starts with nine zeros.
            auto& g = games[{t.text(i, "playerID"), year}];
            for (int p = 0; p < 9; ++p) g[p] += t.number(i, kGames[p]);
        }
    }
    std::map<std::pair<std::string, int>, int> position;
    // The position with the most games wins, and a tie goes to the lower number because the
    // comparison is strict: 40 games each at second and short make a second baseman. A
    // player-season without a game at any of the nine, or with an unknown player, is left out of
    // the whole comparison.
    for (const auto& [key, g] : games) {
        int best = 0;
        for (int p = 1; p < 9; ++p) {
            if (g[p] > g[best]) best = p;
        }
        if (g[best] > 0 && people.count(key.first)) position[key] = best + 1;
    }

    Population& real = ref.real;
    Mean age, height, weight;
    int ageUpTo24 = 0, age35On = 0, hands = 0;
    for (const auto& [key, pos] : position) {
        // position holds only ids found in people, so this lookup never adds an empty person.
        const Person& p = people[key.first];
        real.positions[pos] += 1;
        if (p.birthYear) {
            // Age as of the middle of the season: a birthday in July or later has not been reached
            // yet. For 2005, someone born in March 1975 is 30 and someone born in August 1975 is
            // 29. A blank month reads as 0 and takes nothing off.
            const int a = key.second - p.birthYear - (p.birthMonth >= 7 ? 1 : 0);
            age.add(a);
            ageUpTo24 += a <= 24;
            age35On += a >= 35;
        }
        if (p.height > 0) height.add(p.height);
        if (p.weight > 0) weight.add(p.weight);
        if (!p.bats.empty() && !p.throws.empty()) {
            // Only players with both hands recorded are counted, and the four hand shares are
            // divided by this number, not by real.count.
            ++hands;
            real.batsLeft += p.bats == "L";
            real.batsRight += p.bats == "R";
            real.batsBoth += p.bats == "B";
            real.throwsLeft += p.throws == "L";
        }
    }
    real.count = static_cast<int>(position.size());
    for (auto& [pos, n] : real.positions) n /= real.count;
    real.batsLeft /= hands, real.batsRight /= hands, real.batsBoth /= hands, real.throwsLeft /= hands;
    real.age = age.mean(), real.ageSpread = age.spread();
    real.ageUpTo24 = double(ageUpTo24) / age.n, real.age35On = double(age35On) / age.n;
    real.height = height.mean(), real.weight = weight.mean();

    // Position players' batting; who bats from which side.
    double leftSidePA = 0, switchPA = 0;
    {
        CsvTable t(folder / "Batting.csv");
        double all = 0, leftSide = 0, both = 0;
        for (size_t i = 0; i < t.size(); ++i) {
            const int year = static_cast<int>(t.number(i, "yearID"));
            if (year < kFirstSeason || year > kLastSeason) continue;
            const std::string id = t.text(i, "playerID");
            const double pa = t.number(i, "AB") + t.number(i, "BB") + t.number(i, "HBP") + t.number(i, "SH") +
                              t.number(i, "SF");
            const auto bats = people.count(id) ? people[id].bats : std::string();
            // The side totals are taken before the position filter, so pitchers' own plate
            // appearances count too: they are part of what a pitcher faces.
            all += pa;
            leftSide += bats == "L" ? pa : 0;
            both += bats == "B" ? pa : 0;
            const auto it = position.find({id, year});
            // Position 1 is a pitcher, whose batting stays out of the hitters' line. The lookup is
            // by season, so every row of a traded player follows his one position.
            if (it == position.end() || it->second == 1) continue;
            Line l;
            l.doubles = t.number(i, "2B"), l.triples = t.number(i, "3B"), l.hr = t.number(i, "HR");
            // The table gives total hits, so singles are what remains after the extra-base hits.
            l.singles = t.number(i, "H") - l.doubles - l.triples - l.hr;
            l.bb = t.number(i, "BB"), l.k = t.number(i, "SO"), l.pa = pa;
            real.hitters.add(l);
        }
        leftSidePA = leftSide / all;
        switchPA = both / all;
        real.hitters = real.hitters.per600();
    }
    // Pitchers' lines allowed: hits in play split as the league's did.
    {
        // The pitching line built below takes only hits and home runs from its table, so the
        // league's doubles and triples are spread over each pitcher's other hits. With league
        // totals of 1,000 hits, 100 homers, 180 doubles and 18 triples, a pitcher with 180 hits
        // and 20 homers has 160 in play: 32 doubles, 3.2 triples and 124.8 singles.
        CsvTable teams(folder / "Teams.csv");
        double h = 0, d = 0, tr = 0, hr = 0;
        for (size_t i = 0; i < teams.size(); ++i) {
            const int year = static_cast<int>(teams.number(i, "yearID"));
            if (year < kFirstSeason || year > kLastSeason) continue;
            h += teams.number(i, "H"), d += teams.number(i, "2B"), tr += teams.number(i, "3B");
            hr += teams.number(i, "HR");
        }
        CsvTable t(folder / "Pitching.csv");
        double left = 0, all = 0;
        for (size_t i = 0; i < t.size(); ++i) {
            const int year = static_cast<int>(t.number(i, "yearID"));
            if (year < kFirstSeason || year > kLastSeason) continue;
            const std::string id = t.text(i, "playerID");
            const double bf = t.number(i, "BFP");
            // Counted for every pitching row of the years, whatever the player's main position,
            // since the share is of all batters faced.
            all += bf;
            left += people.count(id) && people[id].throws == "L" ? bf : 0;
            const auto it = position.find({id, year});
            if (it == position.end() || it->second != 1) continue;
            const double inPlay = t.number(i, "H") - t.number(i, "HR");
            Line l;
            l.doubles = inPlay * d / (h - hr), l.triples = inPlay * tr / (h - hr);
            l.singles = inPlay - l.doubles - l.triples;
            l.hr = t.number(i, "HR"), l.bb = t.number(i, "BB"), l.k = t.number(i, "SO"), l.pa = bf;
            real.pitchers.add(l);
        }
        ref.vsLeftPitchers = left / all;
        // Switch hitters bat left against right-handers.
        ref.leftSideBatters = leftSidePA + switchPA * (1 - ref.vsLeftPitchers);
        real.pitchers = real.pitchers.per600();
    }
    return ref;
}

// The line of splits a and b as stored by the batch writer and weighed by
// how often the player meets each kind of opponent (a: left-handers).
Line storedLine(const CPlayer& p, int a, double leftShare, bool pitching) {
    // The batch writer's fixed factors on a hitter's line and on what a
    // pitcher allows (a pitcher's own batting is stored as rolled).
    const bool hitter = !pitching && p.PrimaryPos() != 1;
    const double fs = hitter ? 0.88 : 1, fd = hitter ? 0.82 : 1, ft = hitter ? 0.9 : 1, fh = hitter ? 0.7 : 1;
    const double fb = hitter ? 0.93 : pitching ? 0.87 : 1, fk = hitter || pitching ? 0.8 : 1;
    // Weighs the two splits before the factor is applied: 20 home runs against left-handers and 30
    // against right-handers at a left share of 0.25 mix to 27.5, and a hitter's factor of 0.7
    // makes that 19.25.
    auto mix = [&](std::int32_t x, std::int32_t y) { return leftShare * x + (1 - leftShare) * y; };
    const int b = a + 1;
    return {fs * mix(p.Hits(a), p.Hits(b)), fd * mix(p.Doubles(a), p.Doubles(b)), ft * mix(p.Triples(a), p.Triples(b)),
            fh * mix(p.HR(a), p.HR(b)),     fb * mix(p.BB(a), p.BB(b)),           fk * mix(p.K(a), p.K(b)),
            600};
}

std::string ageRoll(const std::string& node) {
    const auto n =
        core::settings().engineSettings->selectSingleNode("//PLAYER_GENERATION/DISTRIBUTION_FICTIONAL/" + node);
    return core::getXMLAttribute(n, "age_roll", core::xmlText).toText();
}

class PopulationTest : public testing::PlayerGenTest {};

TEST_F(PopulationTest, GeneratedPoolLooksLikeTheMajorLeagues) {
    const fs::path folder = dataFolder() / "lahman";
    // People.csv stands for the whole set; the Appearances, Batting, Teams and Pitching tables are
    // expected beside it.
    if (!fs::exists(folder / "People.csv")) {
        GTEST_SKIP() << "The public baseball archive's tables are not at " << folder
                     << " (set CORVANE_DATA_DIR to the folder holding lahman/): the comparison is skipped.";
    }
    const Reference ref = readReference(folder);
    const Population& real = ref.real;

    // The pool of a new association of modern closer usage: half standard
    // players, half young ones, at the shipped ages.
    setWorld(corvane::core::winCloser, true);
    const std::string standardAges = ageRoll("STANDARD_PLAYERS"), youngAges = ageRoll("YOUNG_PLAYERS");
    ASSERT_FALSE(standardAges.empty());
    ASSERT_FALSE(youngAges.empty());
    CPlayerGen gen;
    Population pool;
    Mean age, standardAge, youngAge, height, weight;
    Mean hitterLine[6], pitcherLine[6];
    int grownHitters = 0, grownPitchers = 0, ageUpTo24 = 0, age35On = 0;
    for (int i = 0; i < kPoolSize; ++i) {
        const bool isStandard = i < kPoolSize / 2;
        const CPlayer p = gen.generatePlayer(services, isStandard ? standardAges : youngAges, 0, 0);
        // Every player adds one part in kPoolSize, so the pool's values are shares from the start
        // and need no division afterwards.
        pool.positions[p.PrimaryPos()] += 1.0 / kPoolSize;
        pool.batsLeft += (p.Bats() == 1) / double(kPoolSize);
        pool.batsRight += (p.Bats() == 2) / double(kPoolSize);
        pool.batsBoth += (p.Bats() == 5) / double(kPoolSize);
        pool.throwsLeft += (p.Throws() == 1) / double(kPoolSize);
        (isStandard ? standardAge : youngAge).add(p.Age());
        // Only the standard half is held against the real ages; positions, hands and size are
        // compared over both halves.
        if (isStandard) {
            ageUpTo24 += p.Age() <= 24;
            age35On += p.Age() >= 35;
        }
        const auto apostrophe = p.Height().find('\'');
        // Height is text with feet before the apostrophe and inches after it. std::stoi stops at
        // the first character that isn't a digit, so a closing inch mark does no harm: 6'2" is 12
        // x 6 + 2 = 74.
        height.add(12 * std::stoi(p.Height().substr(0, apostrophe)) + std::stoi(p.Height().substr(apostrophe + 1)));
        weight.add(p.Weight());
        // Must stay below the counts above, which take in every player; only the rating lines are
        // limited to grown standard ones.
        if (!isStandard || p.Age() < kGrownAge) continue;
        const bool pitcher = p.PrimaryPos() == 1;
        // A pitcher's allowed splits start at index 3 and a hitter's own at index 1, the
        // left-handed opponent first in both cases.
        const Line l = pitcher ? storedLine(p, 3, ref.leftSideBatters, true) : storedLine(p, 1, ref.vsLeftPitchers, false);
        Mean* m = pitcher ? pitcherLine : hitterLine;
        ++(pitcher ? grownPitchers : grownHitters);
        // Slots 0 to 5 follow the order of kStats, realHit and realPitch below. Each generated
        // player counts once here, while the real lines are weighted by plate appearances.
        m[0].add(l.singles), m[1].add(l.doubles), m[2].add(l.triples), m[3].add(l.hr), m[4].add(l.bb), m[5].add(l.k);
    }

    // The comparison table.
    std::ostringstream out;
    out << std::fixed << std::setprecision(1);
    out << "\n" << std::setw(34) << std::left << "" << std::right << std::setw(10) << "real" << std::setw(11)
        << "generated" << "\n";
    auto row = [&](const std::string& name, double r, double g) {
        // setw holds for one output only and is repeated for each cell, while left and right stay
        // in force until changed.
        out << std::setw(34) << std::left << name << std::right << std::setw(10) << r << std::setw(11) << g << "\n";
    };
    out << "player-seasons " << kFirstSeason << "-" << kLastSeason << ": " << real.count << "; pool: " << kPoolSize
        << " (standard " << standardAges << ", young " << youngAges << ")\n";
    row("age, standard players: mean", real.age, standardAge.mean());
    row("  spread", real.ageSpread, standardAge.spread());
    row("  percent 24 or younger", 100 * real.ageUpTo24, 100.0 * ageUpTo24 / standardAge.n);
    row("  percent 35 or older", 100 * real.age35On, 100.0 * age35On / standardAge.n);
    out << "age, young players (prospects, no major-league counterpart): mean " << youngAge.mean() << "\n";
    const char* kNames[] = {"", "P", "C", "1B", "2B", "3B", "SS", "LF", "CF", "RF"};
    for (int p = 1; p <= 9; ++p) {
        // at() is needed on the real side because real is const. On the pool side [] gives 0 for a
        // position that was never generated.
        row(std::string("percent at ") + kNames[p], 100 * real.positions.at(p), 100 * pool.positions[p]);
    }
    row("percent batting left", 100 * real.batsLeft, 100 * pool.batsLeft);
    row("percent batting right", 100 * real.batsRight, 100 * pool.batsRight);
    row("percent switch hitting", 100 * real.batsBoth, 100 * pool.batsBoth);
    row("percent throwing left", 100 * real.throwsLeft, 100 * pool.throwsLeft);
    row("height, inches", real.height, height.mean());
    row("weight, pounds", real.weight, weight.mean());
    const char* kStats[] = {"singles", "doubles", "triples", "home runs", "walks", "strikeouts"};
    const double realHit[] = {real.hitters.singles, real.hitters.doubles, real.hitters.triples,
                              real.hitters.hr,      real.hitters.bb,      real.hitters.k};
    const double realPitch[] = {real.pitchers.singles, real.pitchers.doubles, real.pitchers.triples,
                                real.pitchers.hr,      real.pitchers.bb,      real.pitchers.k};
    out << "lines per 600 PA, standard players " << kGrownAge << " and older (" << grownHitters << " hitters, "
        << grownPitchers << " pitchers), as stored:\n";
    for (int s = 0; s < 6; ++s) row(std::string("  hitters' ") + kStats[s], realHit[s], hitterLine[s].mean());
    for (int s = 0; s < 6; ++s) row(std::string("  allowed ") + kStats[s], realPitch[s], pitcherLine[s].mean());
    std::cout << out.str();

    // How close is close: a few standard errors of a pool this size.
    EXPECT_NEAR(standardAge.mean(), real.age, 1.0);
    EXPECT_NEAR(standardAge.spread(), real.ageSpread, 1.0);
    // Fixed bounds, as there is no real figure to hold the young players against.
    EXPECT_GE(youngAge.mean(), 19);
    EXPECT_LE(youngAge.mean(), 23);
    // The standard error of a share grows toward one half: in 2,100 players it is about 0.011 at
    // 0.5 but 0.005 at 0.06, hence the wider margin for pitchers.
    for (int p = 1; p <= 9; ++p) EXPECT_NEAR(pool.positions[p], real.positions.at(p), p == 1 ? 0.03 : 0.02) << p;
    EXPECT_NEAR(pool.batsLeft, real.batsLeft, 0.03);
    EXPECT_NEAR(pool.batsBoth, real.batsBoth, 0.03);
    EXPECT_NEAR(pool.throwsLeft, real.throwsLeft, 0.03);
    EXPECT_NEAR(height.mean(), real.height, 0.5);
    EXPECT_NEAR(weight.mean(), real.weight, 4);
    for (int s = 0; s < 6; ++s) {
        // Six percent of the real figure, but at least half an event. The floor takes over below
        // about 8.3 per 600: a real 3 allows 0.5 instead of 0.18, while a real 100 allows 6.
        EXPECT_NEAR(hitterLine[s].mean(), realHit[s], std::max(0.5, 0.06 * realHit[s])) << "hitters' " << kStats[s];
        EXPECT_NEAR(pitcherLine[s].mean(), realPitch[s], std::max(0.5, 0.06 * realPitch[s])) << "allowed " << kStats[s];
    }
}

}  // namespace
}  // namespace corvane::players
