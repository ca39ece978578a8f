// Builds an association for the home page's browser tests and timing: a new
// association of 16 clubs (two leagues of two divisions) or 30, its rosters
// drafted and finalized by the product, played through a date or the whole
// regular season, then set to a season state with a user's club, a news
// issue and two players on the disabled list. --undrafted leaves it as
// built, before its initial draft, with club 1 the user's.
//
//   home_fixture --home DIR --out FILE --state S [--teams 16|30] [--undrafted]
//                [--through MONTH/DAY | --season | --rollover] [--owner single|sandbox|commissioner|owner]
//                [--app DIR] [--seed N] [--time-rest] [--news] [--champion] [--games N]
//
// --rollover plays the whole season with its post-season, rolls it over into
// the next and runs that season's amateur draft (the state is then the
// draft's, not --state).
//
// --news publishes the news network's issues as the user's play does (club 1
// the user's); --champion (with --season) plays the post-season through the
// champion's issue; --games N gives the schedule N games a club.
//
// --time-rest then plays the rest of the regular season of the same
// association headless (its own copy, no club the user's) and prints the seconds of the games
// and of the end-of-day passes as a last line of JSON.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "core/association.h"
#include "core/app_context.h"
#include "core/questions.h"
#include "core/world_info.h"
#include "creation/build_sequence.h"
#include "freeagency/other_drafts.h"
#include "orchestration/free_agency.h"
#include "headless_season.h"
#include "platform/dao/dao.h"
#include "season/league_calendar.h"
#include "season_end/end_of_season.h"
#include "season_end/playoff_helper.h"
#include "season_rosters.h"

namespace {

struct Options {
    std::string home, out, app = CORVANE_BENCH_APP_DIR, owner = "single";
    int state = 8, teams = 16, seed = 7, throughMonth = 4, throughDay = 20, games = 0;
    bool season = false, timeRest = false, news = false, champion = false;
    bool undrafted = false;
    bool rollover = false;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (arg == "--home") o.home = next();
        else if (arg == "--out") o.out = next();
        else if (arg == "--app") o.app = next();
        else if (arg == "--owner") o.owner = next();
        else if (arg == "--state") o.state = std::atoi(next().c_str());
        else if (arg == "--teams") o.teams = std::atoi(next().c_str());
        else if (arg == "--seed") o.seed = std::atoi(next().c_str());
        else if (arg == "--season") o.season = true;
        else if (arg == "--undrafted") o.undrafted = true;
        else if (arg == "--rollover") o.rollover = o.season = true;
        else if (arg == "--time-rest") o.timeRest = true;
        else if (arg == "--news") o.news = true;
        else if (arg == "--champion") o.champion = o.season = true;
        else if (arg == "--games") o.games = std::atoi(next().c_str());
        else if (arg == "--through") {
            if (std::sscanf(next().c_str(), "%d/%d", &o.throughMonth, &o.throughDay) != 2) return false;
        } else return false;
    }
    return !o.home.empty() && !o.out.empty() && (o.teams == 16 || o.teams == 30);
}

void exec(const std::string& sql) { corvane::core::session().assocDb->Execute(sql); }

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::cerr << "usage: home_fixture --home DIR --out FILE --state S [--teams 16|30] [--undrafted] [--through M/D | --season]"
                     " [--owner single|sandbox|commissioner|owner] [--app DIR] [--seed N]\n";
        return 2;
    }
    try {
        if (!corvane::bench::startHeadlessProgram(o.app, o.home, o.seed)) {
            std::cerr << "home_fixture: the program did not start\n";
            return 1;
        }
        corvane::creation::NewAssociationChoices choices;
        choices.seed = o.seed;
        choices.replaceExisting = true;
        choices.name = o.teams == 30 ? "Thirty Club Association" : "Harbor and Prairie Association";
        choices.configuration = o.teams == 30 ? corvane::league::ac_30Teams_2Leagues_3Div_5PerDiv
                                              : corvane::league::ac_16Teams_2Leagues_2Div_4PerDiv;
        choices.startYear = 2019;
        choices.rosterSize = 50;
        choices.dhChoice = corvane::creation::dh_League_1;
        choices.leagueNames[0] = "Harbor League";
        choices.leagueNames[1] = "Prairie League";
        const char* divisions[] = {"East", "West", "Central"};
        for (int l = 0; l < 2; ++l) {
            for (int d = 0; d < 3; ++d) choices.divisionNames[l][d] = divisions[d];
        }
        if (o.games > 0) {
            choices.numGames = o.games;
            choices.customSchedule = true;
        }
        choices.sandbox = o.owner == "sandbox";
        choices.multiplayer = o.owner == "commissioner" || o.owner == "owner";
        const std::string file = corvane::creation::buildAssociation(choices);
        if (o.undrafted) {
            exec("UPDATE Team SET HumanOwned = False");
            exec("UPDATE Team SET HumanOwned = True WHERE TeamID = 1");
            corvane::core::closeAssociation();
            std::filesystem::copy_file(file, o.out, std::filesystem::copy_options::overwrite_existing);
            std::cout << o.out << "\n";
            return 0;
        }
        corvane::bench::dealPoolToTeams();
        if (o.news) {
            // The end-of-day pass publishes as it does for the user's club.
            exec("UPDATE Team SET HumanOwned = True WHERE TeamID = 1");
            corvane::core::process().commandLine.clear();
            corvane::core::simulation().fastSimulationMode = false;
            corvane::core::simulation().unattendedAutoPlay = false;
            corvane::core::settings().userOptions.KVSNFreqDays = 7;
        }
        if (o.state >= 8) {
            if (o.season) corvane::bench::playRegularSeason();
            else {
                // A run stops where the user's does (a man due back from the
                // disabled list, a man hurt): the fixture runs on to its date as
                // he would, unless his club waits for him to mend it.
                for (int run = 0; run < 50 && !corvane::core::session().rosterFixPending; ++run) {
                    if (corvane::bench::playRegularSeason(o.throughMonth, o.throughDay).gamesPlayed == 0) break;
                }
            }
        }
        if (o.rollover || o.champion) {
            // The post-season: the auto-player goes on while games are left.
            for (int round = 0; round < 6 && !corvane::season::CPlayoffHelper().isPostseasonComplete(); ++round) {
                if (corvane::bench::playRegularSeason().gamesPlayed == 0) corvane::season::getNextGameDate();
            }
            corvane::season::getNextGameDate();  // the champion and the vote
        }
        corvane::core::simulation().unattendedAutoPlay = true;
        if (o.rollover) {
            corvane::season::completeSeason(nullptr, corvane::core::defaultAnswers());
            // The next season's amateur draft, as unattended play runs it.
            corvane::core::simulation().unattendedAutoPlay = true;
            corvane::freeagency::COtherDrafts amateur(corvane::core::defaultAnswers(),
                                                        corvane::orchestration::freeAgencyCalls());
            amateur.runSigningPhase(4, nullptr);
            corvane::core::simulation().unattendedAutoPlay = false;
        }

        auto& db = *corvane::core::session().assocDb;
        db.BeginTrans();
        exec("UPDATE Team SET HumanOwned = False");
        if (o.owner != "commissioner") exec("UPDATE Team SET HumanOwned = True WHERE TeamID = 1");
        // The season is over once no game is left: what was not played is dropped.
        if (o.state == 99 && !o.rollover) exec("DELETE FROM Games WHERE Completed = False");
        if (!o.rollover) exec("UPDATE World SET State = " + std::to_string(o.state));
        if (!o.news) {
            exec("INSERT INTO KVSN (PublishDate, SpecialCode) VALUES ('2019-04-15', 0)");
            exec("INSERT INTO KVSNStories (KVSNID, HeaderText) SELECT MAX(KVSNID), 'Harbor sluggers power past the "
                 "Prairie in a four-game sweep' FROM KVSN");
            exec("INSERT INTO KVSNStories (KVSNID, HeaderText) SELECT MAX(KVSNID), 'Rookie right-hander fans twelve "
                 "in his first start' FROM KVSN");
        }
        // Two minor leaguers of club 1 on the disabled list (nobody is called
        // up for the user's club, so its majors stay whole), one more only
        // hurt. The season's own disabled players elsewhere stay as they are.
        exec("CREATE TEMP TABLE FixtureHurt AS SELECT TeamPlayer.PlayerID FROM TeamPlayer INNER JOIN Player ON "
             "Player.PlayerID = TeamPlayer.PlayerID WHERE TeamPlayer.TeamID = 1 AND Player.PlayLevel <> 2 AND "
             "TeamPlayer.PlayerID NOT IN (SELECT PlayerID FROM DisabledList) ORDER BY TeamPlayer.PlayerID LIMIT 2");
        exec("UPDATE Player SET Disabled = True, InjurySeverity = 12 WHERE PlayerID IN (SELECT PlayerID FROM FixtureHurt)");
        exec("INSERT INTO DisabledList (PlayerID, TeamID, OriginalDays, DaysRemaining, PlayLevelWhenPutOnDL) SELECT "
             "PlayerID, 1, 15, 9, 1 FROM FixtureHurt");
        exec("DROP TABLE FixtureHurt");
        exec("UPDATE Player SET InjurySeverity = 3 WHERE PlayerID IN (SELECT TOP 1 PlayerID FROM TeamPlayer WHERE "
             "TeamID = 2 ORDER BY PlayerID)");
        db.CommitTrans();
        corvane::core::closeAssociation();
        std::filesystem::copy_file(file, o.out, std::filesystem::copy_options::overwrite_existing);
        std::cout << o.out << "\n";
        if (o.timeRest) {
            if (!corvane::core::openAssociation(file, false, 0, false)) {
                std::cerr << "home_fixture: the association did not open again\n";
                return 1;
            }
            // As the page's run is timed: no club of the user, whose events would stop the run.
            exec("UPDATE Team SET HumanOwned = False");
            const auto times = corvane::bench::playRegularSeason();
            std::cout << "{\"games\":" << times.games << ",\"endOfDay\":" << times.endOfDay
                      << ",\"gamesPlayed\":" << times.gamesPlayed << ",\"days\":" << times.days << "}\n";
            corvane::core::closeAssociation();
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "home_fixture: " << e.what() << "\n";
        return 1;
    }
}
