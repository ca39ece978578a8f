// The off-season markets, headless: creates a 30-team association (as
// season_bench does), plays its season and post-season, rolls it over, and
// runs the amateur draft and the free-agent period as the draft room runs
// them unattended. Prints the rounds and the clubs' order, the signings of
// each free-agent week with its time, the share of free agents signed and
// the contract lengths; the last line is one JSON object.
//
//   free_agency_bench --year Y --seed S --home DIR [--app DIR]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/questions.h"
#include "core/world_info.h"
#include "freeagency/other_drafts.h"
#include "orchestration/free_agency.h"
#include "headless_season.h"
#include "platform/dao/dao.h"
#include "season/league_calendar.h"
#include "season_end/end_of_season.h"
#include "season_end/playoff_helper.h"
#include "season_rosters.h"

namespace {

using Clock = std::chrono::steady_clock;
// Measured on the steady clock, which a change of the system's time does not move, so a span can't
// come out negative.
double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

long long count(const std::string& sql) { return corvane::bench::countOf(sql); }

}  // namespace

// Exits with 0 when every step ran, 1 when the headless program did not start, 2 without --home
// and 3 when a step threw. The figures are printed and not judged: a market that signs few players
// still exits with 0.
int main(int argc, char** argv) {
    int year = 2019, seed = 1;
    std::string home, app = CORVANE_BENCH_APP_DIR;
    // Options are read as pairs of name and value. An unknown name is skipped together with its
    // value, and a last name without a value is not read. A year or seed that is not a number
    // becomes 0, since atoi reports no error.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--year") year = std::atoi(argv[i + 1]);
        else if (a == "--seed") seed = std::atoi(argv[i + 1]);
        else if (a == "--home") home = argv[i + 1];
        else if (a == "--app") app = argv[i + 1];
    }
    if (home.empty()) {
        std::cerr << "Usage: free_agency_bench --year Y --seed S --home DIR [--app DIR]\n";
        return 2;
    }
    try {
        if (!corvane::bench::startHeadlessProgram(app, home, seed)) return 1;
        // The order matters: the association must exist before its pool is dealt, and the clubs
        // need their players before the first game.
        corvane::bench::buildSeasonAssociation(year, seed);
        corvane::bench::dealPoolToTeams({});
        corvane::bench::playRegularSeason();
        // The post-season is played by the same call as the season, once for each pass. A pass
        // that played no game asks for the next game date before the loop tries again. Six passes
        // are the limit, so the loop ends even when the post-season never reports itself complete.
        for (int round = 0; round < 6 && !corvane::season::CPlayoffHelper().isPostseasonComplete(); ++round) {
            const auto more = corvane::bench::playRegularSeason();
            if (more.gamesPlayed == 0) corvane::season::getNextGameDate();
        }
        corvane::season::getNextGameDate();
        corvane::season::completeSeason(nullptr, corvane::core::defaultAnswers());
        auto& world = corvane::core::worldInfo();
        std::printf("after the rollover: state %d, year %d, finances %d, roster size %d\n",
                    world.getLong(corvane::core::winState), world.getLong(corvane::core::winCurrentYear),
                    world.getLong(corvane::core::winFinances), world.getLong(corvane::core::winRosterSize));
        // Set before either market is created, so that both signing phases below run with it.
        corvane::core::simulation().unattendedAutoPlay = true;

        // The amateur draft.
        const long long before4 = count("SELECT COUNT(*) FROM Transactions WHERE TransactionType = 11");
        // The clock starts after the first count and is read before the second, so the queries are
        // not part of the draft's time.
        auto t4 = Clock::now();
        corvane::freeagency::COtherDrafts amateur(corvane::core::defaultAnswers(),
                                                    corvane::orchestration::freeAgencyCalls());
        // The number picks the market: 4 is the amateur draft, 5 further down the free-agent
        // period. Each has an object of its own, so this one's summary still holds the draft's
        // rounds when the JSON line is printed.
        amateur.runSigningPhase(4, nullptr);
        const double amateurSeconds = secondsSince(t4);
        // Only the increase counts: 40 rows of type 11 before and 190 after make 150 signings.
        const long long amateurs = count("SELECT COUNT(*) FROM Transactions WHERE TransactionType = 11") - before4;
        // The largest group of draft rows that share a club and a round; 1 means that no club
        // signed twice in one round.
        const long long maxPerRound = count(
            "SELECT MAX(n) FROM (SELECT COUNT(*) AS n FROM Transactions WHERE TransactionType = 11 GROUP BY "
            "SourceTeamID, RoundDrafted)");
        std::printf("amateur draft: %d rounds, %lld signings (%lld clubs x rounds at most one each: max %lld), "
                    "%.2f s\n",
                    amateur.summary().roundsOrWeeks, amateurs, static_cast<long long>(30), maxPerRound,
                    amateurSeconds);
        std::printf("  round 1 order (fewest wins first):");
        {
            // The order is that of the season just closed, so the wins come from the year before
            // the current one: with 2020 as the current year the join reads the results of 2019. A
            // club without a result row for that year is missing from the list.
            auto rs = corvane::core::session().assocDb->OpenRecordset(
                "SELECT t.SourceTeamID, s.Wins FROM Transactions t INNER JOIN SeasonResults s ON s.TeamID = "
                "t.SourceTeamID AND s.YearNumber = " +
                    std::to_string(world.getLong(corvane::core::winCurrentYear) - 1) +
                    " WHERE t.TransactionType = 11 AND t.RoundDrafted = 1 ORDER BY t.Sequence",
                dao::dbOpenSnapshot);
            for (; !rs->IsEOF(); rs->MoveNext()) std::printf(" %ld(%ld)", static_cast<long>(rs->getValue(0).toLong()), static_cast<long>(rs->getValue(1).toLong()));
        }
        std::printf("\n");

        // The free-agent period.
        const long long pool = count(
            "SELECT COUNT(*) FROM Player WHERE Retired = False AND SpareField2 = 0 AND Amateur = False AND PlayerID "
            "NOT IN (SELECT PlayerID FROM TeamPlayer)");
        // A mark in the transaction list. The queries after the period take only rows with a
        // higher Sequence, which keeps signings made during the season out of the figures.
        const long long before5 = count("SELECT MAX(Sequence) FROM Transactions");
        corvane::freeagency::COtherDrafts period(corvane::core::defaultAnswers(),
                                                   corvane::orchestration::freeAgencyCalls());
        std::vector<double> weekSeconds;
        auto tw = Clock::now();
        // Has to be installed before the phase starts. Each call stores the time since the one
        // before and starts the clock anew, so the entries follow the order of the weeks; the
        // first also holds the short setup before the phase.
        period.weekCommitted = [&](std::int32_t) {
            weekSeconds.push_back(secondsSince(tw));
            tw = Clock::now();
        };
        auto t5 = Clock::now();
        period.runSigningPhase(5, nullptr);
        const double periodSeconds = secondsSince(t5);
        const auto& s = period.summary();
        std::printf("free-agent period: %d weeks, %.2f s\n", s.roundsOrWeeks, periodSeconds);
        double slowest = 0;
        // The summary decides how many weeks are listed; a week without a measured time shows 0
        // and can't become the slowest.
        for (std::size_t w = 0; w < s.signingsPerWeek.size(); ++w) {
            const double sec = w < weekSeconds.size() ? weekSeconds[w] : 0;
            slowest = std::max(slowest, sec);
            std::printf("  week %2zu: %3d signings, %.2f s\n", w + 1, s.signingsPerWeek[w], sec);
        }
        const std::string since = " AND Sequence > " + std::to_string(before5);
        // SpareField2 = 0 keeps to the regular free agents, the same condition as in the pool, so
        // that the share compares like with like. The count after it drops the condition and takes
        // in the fillers.
        const long long signedFA = count(
            "SELECT COUNT(*) FROM Transactions WHERE TransactionType = 4 AND PlayerID IN (SELECT PlayerID FROM Player "
            "WHERE SpareField2 = 0)" + since);
        const long long allFA = count("SELECT COUNT(*) FROM Transactions WHERE TransactionType = 4" + since);
        // With 180 signed of a pool of 240 this prints 75.0 %; an empty pool prints 0.0 instead of
        // dividing by zero.
        std::printf("  signed %lld of %lld regular free agents (%.1f %%), %lld signings with fillers; rescued %d, "
                    "moved %d\n",
                    signedFA, pool, pool ? 100.0 * signedFA / pool : 0.0, allFA, s.rescued, s.moved);
        std::map<long, long long> lengths;
        {
            // The Sequence condition has to stand before GROUP BY, as part of the WHERE clause.
            // Each row gives one contract length and how many regular free agents signed for it.
            auto rs = corvane::core::session().assocDb->OpenRecordset(
                "SELECT variable, COUNT(*) FROM Transactions WHERE TransactionType = 4 AND PlayerID IN (SELECT "
                "PlayerID FROM Player WHERE SpareField2 = 0)" + since + " GROUP BY variable ORDER BY variable",
                dao::dbOpenSnapshot);
            for (; !rs->IsEOF(); rs->MoveNext()) lengths[rs->getValue(0).toLong()] = rs->getValue(1).toLong();
        }
        std::printf("  contract lengths:");
        // Shares are of the regular signings, not of the pool: 45 two-year contracts among 180
        // signings print as 25 %.
        for (const auto& [y, n] : lengths)
            std::printf(" %ld yr %lld (%.0f %%)", y, n, signedFA ? 100.0 * n / signedFA : 0.0);
        std::printf("\n");
        const long long shortClubs = count(
            "SELECT COUNT(*) FROM Team WHERE (SELECT COUNT(*) FROM TeamPlayer WHERE TeamPlayer.TeamID = Team.TeamID) "
            "< (SELECT RosterSize FROM World)");
        std::printf("  clubs short of the roster size: %lld\n", shortClubs);
        // Has to stay the last output and on one line, for a reader that takes the final line as
        // JSON. The slowest week is 0 when no week was listed.
        std::printf("{\"amateur_rounds\":%d,\"amateurs\":%lld,\"max_per_club_round\":%lld,\"fa_weeks\":%d,"
                    "\"fa_signed\":%lld,\"fa_pool\":%lld,\"slowest_week_seconds\":%.3f,\"short_clubs\":%lld}\n",
                    amateur.summary().roundsOrWeeks, amateurs, maxPerRound, s.roundsOrWeeks, signedFA, pool, slowest,
                    shortClubs);
    } catch (const std::exception& e) {
        std::cerr << "free_agency_bench: " << e.what() << "\n";
        return 3;
    }
    return 0;
}
