#include "fixture_league.h"

#include <filesystem>
#include <random>
#include <string>

#include "core/association.h"
#include "core/date.h"
#include "core/engine_settings.h"
#include "core/app_context.h"
#include "core/random2.h"
#include "core/startup.h"
#include "core/user_settings.h"
#include "core/world_info_types.h"
#include "platform/dao/dao.h"
#include "season/daily_services.h"
#include "season/league_calendar.h"
#include "season/schedule.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/table_hooks.h"
#include "sim/results/auto_player.h"
#include "sim/results/game_writers.h"
#include "sim/teamstate/tests/fixture_clubs.h"

namespace corvane::bench {

namespace {

namespace fs = std::filesystem;
namespace sim = corvane::sim;
using corvane::core::Date;
using corvane::test::FixtureClubs;

constexpr std::int32_t kYear = 2005;
constexpr std::int32_t kSeed = 20050405;
constexpr Date kOpeningDay{kYear, 4, 4};
// Games each club has played before the first scheduled one (Wins + Losses).
constexpr std::int32_t kGamesBefore = 20;
// The fixture's modern era (the historical database is not part of it).
constexpr double kToastModifier = 0.10;
// Two leagues of three divisions, as the 30-club configuration has them.
constexpr std::int32_t kDivisionsPerLeague = 3;
// The shipped climates (tables.dat), 1 to 15; the clubs take them in turn.
constexpr std::int32_t kClimates = 15;

// The first games of the shipped schedule of that many clubs (the tables
// database's Games<n> table; Games30_MLB for thirty), in their order.
void writeSchedule(dao::Database& db, std::int32_t clubs, std::int32_t games) {
    dao::OpenOptions readOnly;
    readOnly.readOnly = true;
    readOnly.unchanging = true;  // the program folder is read as it lies
    auto tables = dao::openDatabase((fs::path(CORVANE_BENCH_APP_DIR) / "tables.dat").string(), readOnly);
    const std::string table = clubs == 30 ? "Games30_MLB" : "Games" + std::to_string(clubs);
    auto rs = tables->OpenRecordset("SELECT HomeTeamID, VisTeamID, GameMonth, GameDay FROM " + table +
                                        " ORDER BY GameNumber",
                                    dao::dbOpenSnapshot);
    for (std::int32_t id = 1; id <= games && !rs->IsEOF(); ++id, rs->MoveNext()) {
        db.Execute("INSERT INTO Games (GamesID, HomeTeamID, VisTeamID, GameMonth, GameDay, GameType) "
                   "VALUES (?, ?, ?, ?, ?, 0)",
                   {id, rs->getValue(0), rs->getValue(1), rs->getValue(2), rs->getValue(3)});
    }
    rs->Close();
    tables->Close();
}

// A regular season under way: two leagues of three divisions (one league
// of one division for a few clubs), each club complete with its farm
// squads, and the schedule.
void seedLeague(dao::Database& db, std::int32_t clubs, std::int32_t games) {
    const bool twoLeagues = clubs >= 2 * kDivisionsPerLeague;
    const std::int32_t divisions = twoLeagues ? 2 * kDivisionsPerLeague : 1;
    db.BeginTrans();
    db.Execute("INSERT INTO World (WorldName, State, NumLeagues, NumGames, NumDivisions, NumTeams, YearsPlayed, "
               "CurrentYear, CurrentMonth, CurrentDay, RosterSize, StartYear, RealPlayers, MultiPlayer, SimMinors, "
               "SpringTraining, XMLFile) VALUES ('Bench League', ?, ?, 162, ?, ?, 1, ?, ?, ?, 25, ?, 0, 0, 0, 0, '')",
               {corvane::core::assnState::kRegularSeason, twoLeagues ? 2 : 1, divisions, clubs, kYear,
                kOpeningDay.month, kOpeningDay.day, kYear});
    db.Execute("INSERT INTO League (LeagueID, LeagueName, DH) VALUES (1, 'Coastal League', -1)");
    if (twoLeagues) db.Execute("INSERT INTO League (LeagueID, LeagueName, DH) VALUES (2, 'Prairie League', -1)");
    for (std::int32_t d = 1; d <= divisions; ++d) {
        db.Execute("INSERT INTO Division (LeagueID, DivisionID, DivisionName) VALUES (?, ?, ?)",
                   {twoLeagues && d > kDivisionsPerLeague ? 2 : 1, d, "Division " + std::to_string(d)});
    }
    // Every club plays in a park of its own; the template's park 1 is not one.
    db.Execute("DELETE FROM Stadium");
    for (std::int32_t t = 1; t <= clubs; ++t) {
        const std::int32_t division = 1 + (t - 1) * divisions / clubs;
        const std::int32_t league = twoLeagues && division > kDivisionsPerLeague ? 2 : 1;
        const std::string name = "Club " + std::to_string(t);
        db.Execute("INSERT INTO Regions (RegionsID, RegionDesc, ClimatesID) VALUES (?, ?, ?)",
                   {t, "Region " + std::to_string(t), 1 + (t - 1) % kClimates});
        // The park of the column defaults: 330 feet down the lines, 410 to center.
        db.Execute("INSERT INTO Stadium (StadiumID, StadiumName) VALUES (?, ?)", {t, name + " Park"});
        db.Execute("INSERT INTO Team (TeamID, TeamName, NickName, regionID, HomeStadium, LeagueID, DivisionID, "
                   "ScoutID, HumanOwned) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)",
                   {t, name, "Nine " + std::to_string(t), t, t, league, division, t});
        db.Execute("INSERT INTO Scouts (ScoutsID, FirstName, LastName, Age, PitcherEval, ContractSalary) "
                   "VALUES (?, 'Scout', ?, 50, 60, 1000)",
                   {t, "No" + std::to_string(t)});
        FixtureClubs::addClub(db, t, kGamesBefore);
        FixtureClubs::addFarm(db, t);
    }
    writeSchedule(db, clubs, games);
    db.CommitTrans();
}

}  // namespace

TempFolder::TempFolder() {
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("corvane_game_bench_" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path_ / "kva");
}

TempFolder::~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

BenchAssociation::BenchAssociation(std::int32_t clubs, std::int32_t games) {
    core::resetGlobals();
    sim::resetSimModel();
    core::process().homeFolder = folder_.path().string();
    core::process().programFolder = CORVANE_BENCH_APP_DIR;
    const std::string file = (folder_.path() / "kva" / "Bench League.kva").string();
    fs::copy_file(fs::path(CORVANE_BENCH_APP_DIR) / "data.dat", file);
    {
        auto db = dao::openDatabase(file);
        seedLeague(*db, clubs, games);
        db->Close();
    }
    // An unattended run with the fast switch, as a season played from
    // the command line.
    core::process().commandLine = "/FAST";
    core::simulation().fastSimulationMode = true;
    core::simulation().unattendedAutoPlay = true;
    core::loadUserSettings();
    sim::installEngineSettingsHooks();
    sim::installTableHooks();
    corvane::season::installDailyCycleHooks();
    season::installScheduleLifecycleHooks();
    core::openReferenceDatabases();
    core::createGlobalObjects();
    ok_ = core::openAssociation(file, false, 0, false);
    sim::simModel().tunables.toastModifiers.set(kYear, sim::Fixed4::fromReal(kToastModifier));
    sim::installGameResultWriters();
    sim::autoPlayServices() = sim::AutoPlayServices{};
    corvane::season::installAutoPlayHooks();
    core::settings().userOptions.save_all_logs = sim::lm_SaveALL;
    corvane::core::randomSource().seed(kSeed);
}

BenchAssociation::~BenchAssociation() {
    sim::autoPlayServices() = sim::AutoPlayServices{};
    sim::gameWriterServices() = sim::GameWriterServices{};
    corvane::season::dailyCycleServices() = corvane::season::DailyCycleServices{};
    try {
        core::closeAssociation();
    } catch (const std::exception&) {
    }
    auto& G = core::session();
    if (G.assocDb) G.assocDb->Close();
    core::closeReferenceDatabases();
    core::clearEngineSettingsSteps();
    core::resetGlobals();
    sim::resetSimModel();
}

}  // namespace corvane::bench
