// A short season of a new association (the first few hundred games of a 162
// game schedule, 2019, a fixed seed): its books balance and the league plays
// like the real major leagues of that year, within bands wide enough for the
// noise of the sample and narrow enough to catch a broken engine setting.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "headless_season.h"
#include "league_rates.h"
#include "platform/dao/dao.h"
#include "platform/dao/tests/dao_test_support.h"
#include "season_rosters.h"
#include "season_books.h"

namespace corvane::bench {
namespace {

constexpr std::int32_t kYear = 2019;
constexpr std::int32_t kSeed = 2;
constexpr std::int32_t kGames = 400;  // the first days of the schedule

// A rate's band [low, high] and the real figure it was drawn around (0:
// none in the databank).
struct Band {
    const char* key;
    double low;
    double high;
    double real = 0;
};
Band around(const char* key, double real, double share) {
    return {key, real * (1 - share), real * (1 + share), real};
}
Band between(const char* key, double low, double high, double real) { return {key, real * low, real * high, real}; }

// The real figures are the 2019 American and National Leagues' totals in the
// public databank (Teams.csv; hit by pitch, sacrifices from Batting.csv),
// as season_bench reads them.
const std::vector<Band>& bands() {
    static const std::vector<Band> b = {
        around("R_per_G", 4.8306, 0.15),
        around("AVG", 0.2523, 0.15),
        around("OBP", 0.3227, 0.15),
        around("SLG", 0.4348, 0.15),
        around("HR_per_PA", 0.03634, 0.15),
        around("SO_per_PA", 0.2297, 0.15),
        around("BB_per_PA", 0.08525, 0.15),
        // The running game keeps one rate through the season. Stolen bases
        // come out near the real year; caught stealing about a quarter above
        // it, since one success rate serves 2019 (73 percent) and 1968 (62
        // percent): the band is drawn around that. Both allow the sample's
        // noise and still fail a running game gone wild or gone.
        between("SB_per_G", 0.6, 1.4, 0.4693),
        between("CS_per_G", 0.8, 1.8, 0.1713),
        around("E_per_G", 0.5965, 0.40),
        around("DP_per_G", 0.8252, 0.40),
        // No pitch counts in the databank: a plausible range.
        {"pitches_per_PA", 3.3, 4.2},
        // From Pitching.csv as season_bench reads it (the innings of a start
        // estimated). Teams use a few more pitchers than the real year (1.08
        // of them over whole seasons, 1.11 in this part of one): the band
        // holds today's bullpen and fails one that stays in far longer or
        // changes far more often.
        around("starter_IP_per_GS", 5.337, 0.10),
        between("pitchers_per_team_game", 0.85, 1.25, 4.411),
        // No home records or game lengths in the databank: the real leagues'
        // range over the eras (0.52-0.56 home wins, 7-10 % extra innings),
        // widened for a sample of 400 games.
        {"home_win_share", 0.47, 0.61},
        {"extra_inning_share", 0.03, 0.16},
    };
    return b;
}

// The program starts in this process as it does for a player: one season a
// binary, since the program's state is global.
TEST(ShortSeason, BooksBalanceAndTheLeaguePlaysLikeTheRealYear) {
    const auto start = std::chrono::steady_clock::now();
    dao::testing::TempDir home;
    ASSERT_TRUE(startHeadlessProgram(CORVANE_TEST_APP_DIR, home.file("home"), kSeed));
    buildSeasonAssociation(kYear, kSeed);
    const PoolDealResult dealt = dealPoolToTeams();
    ASSERT_EQ(dealt.teams, 30);

    dao::Database& db = *core::session().assocDb;
    const SeasonBooks books(db);
    const auto [month, day] = dateOfGame(kGames);
    ASSERT_GT(month, 0) << "the schedule has fewer than " << kGames << " games";
    const SeasonTimes season = playRegularSeason(month, day);
    // Through the date of the n-th game: the rest of that day's games too.
    EXPECT_GE(season.gamesPlayed, kGames);
    EXPECT_LT(season.gamesPlayed, kGames + 16);

    for (const std::string& failure : books.check(db)) ADD_FAILURE() << failure;

    const LeagueRates rates = simulatedRates(db);
    LeagueRates real;
    for (const Band& band : bands()) {
        if (band.real > 0) real[band.key] = band.real;
    }
    std::cout << ratesTable(rates, real);
    for (const Band& band : bands()) {
        SCOPED_TRACE(band.key);
        ASSERT_TRUE(rates.count(band.key));
        const double rate = rates.at(band.key);
        EXPECT_GE(rate, band.low);
        EXPECT_LE(rate, band.high);
    }
    // The books see a fault in any of the rows they balance.
    struct Fault {
        const char* change;
        const char* reported;
    };
    const Fault faults[] = {
        {"UPDATE Player SET B_HR = B_HR + 1 WHERE PlayerID = (SELECT PlayerID FROM BoxHittingDetail WHERE Hrs > 0 "
         "LIMIT 1)", "Player player"},
        {"UPDATE CareerTotals SET OutsPitched = OutsPitched - 1 WHERE PlayLevel = 2 AND PlayerID = (SELECT PlayerID "
         "FROM BoxPitchingDetail LIMIT 1)", "CareerTotals player"},
        {"UPDATE Team SET Wins = Wins + 1 WHERE TeamID = (SELECT HomeTeamID FROM Games WHERE Completed <> 0 LIMIT 1)",
         "total wins"},
        {"UPDATE BoxMaster SET HomeLine3 = HomeLine3 + 1 WHERE BoxID = (SELECT MIN(BoxID) FROM BoxMaster)",
         "line score"},
        {"UPDATE Games SET LosingPitcher = 0 WHERE GamesID = (SELECT MIN(GamesID) FROM Games WHERE Completed <> 0)",
         "no L pitcher"},
        {"UPDATE BoxHittingDetail SET Runs = Runs + 1 WHERE BoxID = (SELECT MIN(BoxID) FROM BoxMaster) AND PlayerID = "
         "(SELECT PlayerID FROM BoxHittingDetail WHERE BoxID = (SELECT MIN(BoxID) FROM BoxMaster) LIMIT 1)",
         "hitting lines' runs"},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.change);
        dao::Transaction undo(db);
        db.Execute(fault.change);
        ASSERT_EQ(db.RecordsAffected(), 1);
        const std::vector<std::string> failures = books.check(db);
        bool seen = false;
        for (const std::string& f : failures) seen = seen || f.find(fault.reported) != std::string::npos;
        EXPECT_TRUE(seen) << "expected \"" << fault.reported << "\" among " << failures.size() << " failures";
    }

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << season.gamesPlayed << " games in " << seconds << " s\n";
}

// The databank does not split a pitcher's innings between starts and relief:
// a swingman's relief outings are taken out at a share of his starts, not at
// the one-inning relievers' average, and rows of other years and leagues
// stay out.
TEST(RealYearRates, StarterInningsLeaveOutTheSwingmensReliefAtAShareOfTheirStarts) {
    dao::testing::TempDir dir;
    auto write = [&](const char* name, const char* text) {
        std::ofstream out(dir.file(name));
        out << text;
    };
    write("Teams.csv", "yearID,lgID,G,W,L,R,RA\n2019,AL,20,12,8,100,60\n2019,NL,20,8,12,60,100\n2018,AL,20,10,10,0,90\n");
    write("Pitching.csv",
          "yearID,lgID,G,GS,IPouts\n"
          "2019,AL,10,10,180\n"   // 6 innings a start
          "2019,NL,20,10,195\n"   // 10 starts of 5 innings, 10 reliefs of 1.5
          "2019,NL,50,0,150\n"    // one-inning reliever
          "2019,NA,9,9,999\n"
          "2018,AL,9,9,999\n");
    const auto rates = realRates(dir.file("Teams.csv"), 2019);
    ASSERT_TRUE(rates);
    EXPECT_DOUBLE_EQ(rates->at("starter_IP_per_GS"), 5.5);
    EXPECT_DOUBLE_EQ(rates->at("pitchers_per_team_game"), 2.0);
    EXPECT_DOUBLE_EQ(rates->at("Wpct_SD"), 0.1);
    // Two runs a game better and worse than their opponents.
    EXPECT_DOUBLE_EQ(rates->at("RD_per_G_SD"), 2.0);
}

// Before 1988 there are no pitch counts: the real figure is the estimator's,
// 3.3 a plate appearance with 1.5 more a strikeout and 2.2 more a walk.
TEST(RealYearRates, PitchesPerPlateAppearanceComeFromTheEstimator) {
    dao::testing::TempDir dir;
    std::ofstream(dir.file("Teams.csv")) << "yearID,lgID,G,AB,BB,SO\n1955,AL,10,900,100,200\n";
    const auto rates = realRates(dir.file("Teams.csv"), 1955);
    ASSERT_TRUE(rates);
    EXPECT_NEAR(rates->at("pitches_per_PA"), 3.3 + (1.5 * 200 + 2.2 * 100) / 1000.0, 1e-12);
    EXPECT_DOUBLE_EQ(rates->at("pitches_per_K"), 4.8);
    EXPECT_DOUBLE_EQ(rates->at("pitches_per_BB"), 5.5);
}

// From 1988 on the seasons were counted: their published figures, with a
// straight line between them and the last one after it.
TEST(RealYearRates, CountedSeasonsGiveThePublishedPitchesPerPlateAppearance) {
    dao::testing::TempDir dir;
    {
        std::ofstream teams(dir.file("Teams.csv"));
        teams << "yearID,lgID,G,AB,BB,SO\n";
        for (int year : {1987, 1988, 2000, 2013, 2016, 2019, 2022}) teams << year << ",AL,10,900,100,200\n";
    }
    const struct {
        int year;
        double counted;  // 0: none
    } cases[] = {{1987, 0}, {1988, 3.58}, {2000, 3.58 + 0.25 * 12 / 25}, {2013, 3.83}, {2016, 3.865}, {2019, 3.9},
                 {2022, 3.9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        const auto rates = realRates(dir.file("Teams.csv"), c.year);
        ASSERT_TRUE(rates);
        if (c.counted == 0) {
            EXPECT_FALSE(rates->count("pitches_per_PA_counted"));
        } else {
            EXPECT_NEAR(rates->at("pitches_per_PA_counted"), c.counted, 1e-12);
        }
    }
}

// The databank leaves caught stealing blank for the years and clubs that
// did not record it: the rate comes from the clubs that did, and a year
// without any has none, not a rate of 0.
TEST(RealYearRates, CaughtStealingComesFromTheClubsThatRecordedIt) {
    dao::testing::TempDir dir;
    std::ofstream(dir.file("Teams.csv")) << "yearID,lgID,G,SB,CS\n"
                                            "1950,AL,10,5,2\n1950,NL,30,3,\n"
                                            "1910,AL,10,12,\n1910,NL,10,14,\n";
    const struct {
        int year;
        double sb, cs;  // cs 0: none
    } cases[] = {{1950, 0.2, 0.2}, {1910, 1.3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        const auto rates = realRates(dir.file("Teams.csv"), c.year);
        ASSERT_TRUE(rates);
        EXPECT_DOUBLE_EQ(rates->at("SB_per_G"), c.sb);
        if (c.cs == 0) {
            EXPECT_FALSE(rates->count("CS_per_G"));
        } else {
            EXPECT_DOUBLE_EQ(rates->at("CS_per_G"), c.cs);
        }
    }
}

// A regular's plate appearances add up over his clubs of the year, and the
// count of regulars is also given a club, since a year's league may have
// fewer clubs than the simulated one; a club's count takes the 500 of a
// season of 162 games, as long a share of a shorter season (475 of 154).
TEST(RealYearSpread, RegularsAddUpTheirStintsAndAreCountedAClub) {
    dao::testing::TempDir dir;
    std::ofstream(dir.file("Teams.csv")) << "yearID,lgID,G\n1910,AL,154\n1910,NL,154\n1910,NL,154\n1910,NL,154\n";
    std::ofstream(dir.file("Batting.csv")) << "playerID,yearID,lgID,AB,BB,HBP,SH,SF\n"
                                              "a,1910,AL,250,30,5,15,\n"   // 300
                                              "a,1910,NL,180,20,0,0,\n"    // and 200 more
                                              "b,1910,NL,450,40,4,5,\n"    // 499
                                              "c,1910,NL,560,,,,\n"
                                              "c,1911,NL,560,,,,\n";
    std::ofstream(dir.file("Pitching.csv")) << "playerID,yearID,lgID,IPouts,ER,W\n";
    const auto spread = realSpread(dir.file(""), 1910);
    ASSERT_TRUE(spread);
    EXPECT_DOUBLE_EQ(spread->at("players_500_PA"), 2);
    EXPECT_DOUBLE_EQ(spread->at("players_500_PA_per_club"), 0.75);
}

// Real innings per game halfway between a nine-inning and an extra-inning
// game's read as half the games gone to extra innings; none without extra
// games to measure by.
TEST(RealYearRates, ExtraInningShareIsReadFromTheInningsPerGame) {
    LeagueRates sim{{"innings_per_nine_inning_game", 17.6}, {"innings_per_extra_game", 21.6}};
    LeagueRates real{{"innings_per_game", 17.8}};
    addExtraInningEstimate(sim, real);
    EXPECT_NEAR(real.at("extra_inning_share"), 0.05, 1e-12);
    LeagueRates none{{"innings_per_game", 17.8}};
    addExtraInningEstimate({{"innings_per_nine_inning_game", 17.6}}, none);
    EXPECT_FALSE(none.count("extra_inning_share"));
}

}  // namespace
}  // namespace corvane::bench
