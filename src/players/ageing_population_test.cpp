// Twenty seasons of a generated league: every season each active player is
// aged, the old ones retire and new amateurs fill their places. The pool's
// rating means and spreads must hold: the ageing model has to turn young
// generated players into what the generator makes of grown ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "core/random2.h"
#include "core/world_info.h"
#include "core/world_info_types.h"
#include "players/tests/ager_test_support.h"
#include "players/player_ager.h"
#include "players/player_gen.h"
#include "records/player.h"

namespace corvane::players {
namespace {

using records::CPlayer;

constexpr int kPoolSize = 1200;
constexpr int kSeasons = 20;
constexpr int kFirstID = 1000;
// The ages of new players: grown players for the first pool, amateurs after.
constexpr const char* kStandardAges = "3d8+15";
constexpr const char* kAmateurAges = "2d4+16";

// Retirement by age, as the season-end pass draws it before the career and
// performance terms: percent chance per age from 25 on.
int retirementChance(int age) {
    static constexpr const char* kDice[] = {"1d1",    "1d2",    "1d3",    "1d5",    "1d5",    "1d5+2",
                                            "1d5+2",  "1d6+3",  "1d6+3",  "1d7+4",  "2d6+5",  "3d6+10",
                                            "4d6+15", "5d6+20", "6d6+40", "7d6+50", "8d6+52", "8d6+62",
                                            "8d6+67", "8d6+74", "8d6+74", "8d6+80"};
    if (age < 25) return 0;
    const int i = std::min<int>(age - 25, std::size(kDice) - 1);
    return std::min(100, core::rollDice(kDice[i]));
}

// What is measured: per group (hitters' own lines, the lines pitchers
// allow), the six outcome ratings per 600 (both splits), the five physical
// ratings and the potential.
constexpr int kMeasures = 12;
constexpr const char* kNames[kMeasures] = {"1B", "2B", "3B", "HR", "BB", "K", "speed", "arm", "range", "hands",
                                           "durability", "potential"};
struct Stats {
    std::array<double, kMeasures> mean{}, sd{};
    int n = 0;
};

class AgeingPopulationTest : public testing::AgerTest {
protected:
    void SetUp() override {
        AgerTest::SetUp();
        if (HasFatalFailure()) return;
        setWorld(core::winCloser, true);
        exec("DELETE FROM SplitControlStats");
        exec("DELETE FROM TeamPlayer");
        exec("DELETE FROM Player");
        ager_.loadAgingRangeTables();
        gen_ = std::make_unique<CPlayerGen>();
    }

    // A new player saved with his split lines and career ages; the three
    // rolls are put in order as the generators keep them.
    void addPlayer(const char* ages) {
        const CPlayer p = gen_->generatePlayer(services, ages, 0, 0);
        std::array<int, 3> career{ager_.rollPeakAge(), ager_.rollDeclineAge(), ager_.rollCliffAge()};
        std::sort(career.begin(), career.end());
        if (career[1] <= career[0]) career[1] = career[0] + 1;
        if (career[2] <= career[1]) career[2] = career[1] + 1;
        const bool pitcher = p.PrimaryPos() == 1;
        const int id = nextID_++;
        exec("INSERT INTO Player (PlayerID, FirstName, LastName, Age, PrimaryPos, SecondaryPos, Category, "
             "PitcherClass, PlayLevel, Bats, Throws, speed, arm, range, Hands, Durability, Greed, ImprovementSeed, "
             "Pitches, AvailPitches, PeakAge, DeclineAge, CliffAge) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {id, p.FirstName(), p.LastName(), p.Age(), p.PrimaryPos(), p.SecondaryPos(), pitcher ? 2 : 1,
              p.PitcherClass(), p.Age() <= 23 ? 1 : 2, p.Bats(), p.Throws(), p.Speed(), p.Arm(), p.Range(),
              p.Hands(), p.Durability(), p.Greed(), p.ImprovementSeed(), p.Pitches(), p.Pitches(), career[0],
              career[1], career[2]});
        for (int i = 1; i <= (pitcher ? 4 : 2); ++i) {
            exec("INSERT INTO SplitControlStats (PlayerID, Type, Split, PA, Hits, Doubles, Triples, hr, BB, K, SH, "
                 "SF) VALUES (?, ?, ?, 600, ?, ?, ?, ?, ?, ?, ?, ?)",
                 {id, i <= 2 ? 1 : 2, i % 2 == 1 ? 1 : 2, p.Hits(i), p.Doubles(i), p.Triples(i), p.HR(i), p.BB(i),
                  p.K(i), p.SH(i), p.SF(i)});
        }
    }

    // Old players leave; as many amateurs come in.
    int retireAndReplace() {
        std::vector<int> leaving;
        {
            auto rs = db().OpenRecordset("SELECT PlayerID, Age FROM Player WHERE Retired = False", dao::dbOpenSnapshot);
            for (; !rs->IsEOF(); rs->MoveNext()) {
                if (core::randomSource().randomInt(1, 100) < retirementChance(rs->get("Age").toLong())) {
                    leaving.push_back(rs->get("PlayerID").toLong());
                }
            }
            rs->Close();
        }
        for (int id : leaving) exec("UPDATE Player SET Retired = True WHERE PlayerID = ?", {id});
        for (std::size_t i = 0; i < leaving.size(); ++i) addPlayer(kAmateurAges);
        playMinorSeason();
        return static_cast<int>(leaving.size());
    }

    // Where each player played last season: an organisation that develops
    // its prospects by the book keeps each one at the level he grows best
    // at (the optimal level of his years before the peak), and everybody
    // else in the majors.
    void playMinorSeason() {
        exec("DELETE FROM MinorStats");
        const std::int32_t lastYear = core::worldInfo().getLong(core::winCurrentYear) - 1;
        std::vector<std::pair<int, int>> levels;
        auto rs = db().OpenRecordset("SELECT PlayerID, Age, PeakAge FROM Player WHERE Retired = False",
                                     dao::dbOpenSnapshot);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const int level = ager_.lookupOptimalLevel(rs->get("PeakAge").toLong() - rs->get("Age").toLong());
            levels.emplace_back(rs->get("PlayerID").toLong(), level == 0 ? 2 : level);
        }
        rs->Close();
        for (const auto& [id, level] : levels) {
            exec("UPDATE Player SET PlayLevel = ? WHERE PlayerID = ?", {level == 2 ? 2 : 1, id});
            if (level != 2) {
                exec("INSERT INTO MinorStats (PlayerID, YearNumber, Level, B_PA, P_OutsPitched) "
                     "VALUES (?, ?, ?, 400, 400)",
                     {id, lastYear, level});
            }
        }
    }

    Stats measure(bool pitchers, int minAge) {
        const std::string lines = pitchers ? "Type = 2" : "Type = 1";
        const std::string who = std::string("p.Retired = False AND p.Age >= ") + std::to_string(minAge) +
                                (pitchers ? " AND p.PrimaryPos = 1" : " AND p.PrimaryPos <> 1");
        const std::string sql =
            "SELECT Sum(s.Hits), Sum(s.Doubles), Sum(s.Triples), Sum(s.hr), Sum(s.BB), Sum(s.K), p.speed, p.arm, "
            "p.range, p.Hands, p.Durability, p.ImprovementSeed FROM Player p INNER JOIN SplitControlStats s ON "
            "s.PlayerID = p.PlayerID WHERE s." + lines + " AND " + who + " GROUP BY p.PlayerID";
        Stats st;
        std::array<double, kMeasures> sum{}, squares{};
        auto rs = db().OpenRecordset(sql, dao::dbOpenSnapshot);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            for (int m = 0; m < kMeasures; ++m) {
                // The two splits' counts per 600 are averaged.
                const double v = rs->getValue(m).toDouble() / (m < 6 ? 2 : 1);
                sum[m] += v;
                squares[m] += v * v;
            }
            ++st.n;
        }
        rs->Close();
        for (int m = 0; m < kMeasures; ++m) {
            st.mean[m] = sum[m] / st.n;
            st.sd[m] = std::sqrt(std::max(0.0, squares[m] / st.n - st.mean[m] * st.mean[m]));
        }
        return st;
    }

    int countAtPosition(int pos) {
        return static_cast<int>(scalar("SELECT Count(*) FROM Player WHERE Retired = False AND PrimaryPos = ?", {pos})
                                    .toLong());
    }

    // Made once the settings are there: it reads them when it is made.
    std::unique_ptr<CPlayerGen> gen_;
    CPlayerAger ager_;
    int nextID_ = kFirstID;
};

TEST_F(AgeingPopulationTest, TwentySeasonsKeepTheLeaguesRatings) {
    db().BeginTrans();
    // The first pool: two thirds grown players, a third amateurs.
    for (int i = 0; i < kPoolSize; ++i) addPlayer(i % 3 != 0 ? kStandardAges : kAmateurAges);
    playMinorSeason();
    // Grown players (24 and over) are where the league's strength lies.
    constexpr int kGrown = 24;
    const Stats hitters0 = measure(false, kGrown), pitchers0 = measure(true, kGrown);
    std::array<int, 10> positions0{};
    for (int pos = 1; pos <= 9; ++pos) positions0[pos] = countAtPosition(pos);
    const double meanAge0 = scalar("SELECT Avg(Age) FROM Player WHERE Retired = False").toDouble();

    std::vector<Stats> hitters{hitters0}, pitchers{pitchers0};
    int retired = 0;
    for (int season = 1; season <= kSeasons; ++season) {
        ager_.ageAllPlayers(1, false, 0);
        retired += retireAndReplace();
        hitters.push_back(measure(false, kGrown));
        pitchers.push_back(measure(true, kGrown));
    }
    db().CommitTrans();
    const double meanAge = scalar("SELECT Avg(Age) FROM Player WHERE Retired = False").toDouble();
    const double past40 = scalar("SELECT 100.0 * Sum(IIf(Age > 40, 1, 0)) / Count(*) FROM Player "
                                 "WHERE Retired = False").toDouble();

    // The figures, for the record.
    auto report = [&](const char* group, const std::vector<Stats>& s) {
        std::printf("%s (age %d and over): n %d -> %d\n", group, kGrown, s.front().n, s.back().n);
        for (int m = 0; m < kMeasures; ++m) {
            std::printf("  %-10s", kNames[m]);
            for (int season = 0; season <= kSeasons; season += 5) {
                std::printf("  s%-2d %6.1f (%5.1f)", season, s[season].mean[m], s[season].sd[m]);
            }
            std::printf("\n");
        }
    };
    report("hitters", hitters);
    report("pitchers allow", pitchers);
    std::printf("mean age %.1f -> %.1f, past 40 %.1f%%, retired %d\n", meanAge0, meanAge, past40, retired);

    // No drift of the outcome ratings of more than a few points in any
    // season, no spread that collapses or explodes, no position that dies
    // out. The physical ratings and the potential settle a few points lower
    // than the generator makes them: it gives older players the arm and range
    // of young ones, which ageing wears from 28 on.
    for (const auto* group : {&hitters, &pitchers}) {
        const Stats& first = group->front();
        for (int season = 1; season <= kSeasons; ++season) {
            const Stats& now = (*group)[season];
            for (int m = 0; m < kMeasures; ++m) {
                const double tolerance = m < 6 ? std::max(3.0, 0.1 * first.mean[m]) : 8.0;
                EXPECT_NEAR(now.mean[m], first.mean[m], tolerance) << kNames[m] << " season " << season;
                // Ageing is a walk up and down: the generator's narrow lines of
                // what pitchers allow widen, to about twice, and then hold.
                EXPECT_GT(now.sd[m], 0.6 * first.sd[m]) << kNames[m] << " season " << season;
                EXPECT_LT(now.sd[m], 2.5 * first.sd[m] + 1) << kNames[m] << " season " << season;
            }
        }
    }
    for (int pos = 1; pos <= 9; ++pos) EXPECT_GT(countAtPosition(pos), 0.7 * positions0[pos]) << "position " << pos;
    EXPECT_NEAR(meanAge, meanAge0, 3);
    EXPECT_LT(past40, 3);
}

}  // namespace
}  // namespace corvane::players
