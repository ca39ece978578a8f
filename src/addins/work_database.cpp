/*
 * Builds a temporary SQLite file holding a copy of the league data an add-in asks for, and removes
 * such files again. buildAddInWorkDatabase exports the players into a new file, attaches the
 * session's association database to it and copies further tables chosen by the flags. It returns
 * the path on success; on failure it deletes the file, sets the problem and returns an empty
 * string. Files of ended processes are cleared before each build and by
 * removeWorkDatabasesOfEndedRuns.
 */
#include "addins/work_database.h"

#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "addins/addin_library.h"
#include "addins/corvane_addin.h"
#include "core/app_context.h"
#include "core/db_files.h"
#include "core/kill_points.h"
#include "core/work_db.h"
#include "export/export_data.h"
#include "platform/base/error.h"
#include "platform/dao/dao.h"
#include "platform/os/files.h"

namespace corvane::addins {

namespace fs = std::filesystem;

namespace {

// The work databases of runs, in the add-in folder: "work-<pid>-<GUID>.db".
constexpr std::string_view kWorkPrefix = "work-";

}  // namespace

// Swallows a corvane::Error, so a failed delete during cleanup does not hide the problem that led
// to it.
void removeWorkDatabase(const std::string& path) {
    try {
        core::deleteDatabaseFile(path);
    } catch (const corvane::Error&) {
        // Left for the next run to remove.
    }
}

void removeWorkDatabasesOfEndedRuns() { core::removeWhatEndedProcessesLeft(addInFolder(), kWorkPrefix); }

std::string buildAddInWorkDatabase(std::int32_t flags, std::string& problem,
                                   const std::function<void(const std::string&)>& say) {
    auto& G = core::session();
    if (!G.assocDb) {
        problem = "no association is open";
        return {};
    }
    // The GUID keeps apart two files built by the same process, which share its pid.
    const std::string folder = addInFolder();
    // Named after this process: the next run removes what killed runs left.
    const std::string path =
        (fs::path(folder) /
         core::processOwnedName(kWorkPrefix, ::getpid(), corvane::core::CGUIDGen::CreateGUID("{}-") + ".db"))
            .string();
    try {
        // The folder has to exist before the export can create its file there.
        corvane::os::createFolders(folder);
        core::removeWhatEndedProcessesLeft(folder, kWorkPrefix);
        // The history flag acts here, in the choice of player data, and has no row in the table of
        // parts below.
        const std::string written = exports::writeExport(
            exports::buildPlayerExportTable(exports::ExportTableKind::AddIn, (flags & CORVANE_DATA_HISTORY) != 0, say),
            exports::ExportFormat::Sqlite, path, "Players");
        // writeExport reports failure as text; throwing it sends this case through the same
        // cleanup as a database error.
        if (!written.empty()) throw std::runtime_error(written);
        corvane::core::killPoint("add-in players written");
        auto db = dao::openDatabase(path);
        db->Execute("ALTER TABLE CorvaneData RENAME TO Players");
        // The copies read from assoc and create their tables in the new file, whose unqualified
        // names resolve to it. The path is bound as a parameter, so a quote in it cannot break the
        // statement.
        db->Execute("ATTACH DATABASE ? AS assoc", {corvane::Variant(G.assocDb->Name())});
        // A flag of 0 marks a part that is copied on every build. Parts may share a flag, and then
        // only the first needs a message.
        struct Part {
            std::int32_t flag;
            const char* message;  // "" for none of its own
            const char* sql;
        };
        // CREATE TABLE AS SELECT copies columns and rows but no keys or indexes. Constants such as
        // NULL AS CityName and 0 AS ManagerID keep a column present without a source value, and
        // GameResults takes completed games only.
        static const Part parts[] = {
            {0, "Processing Minor League Data, Please Wait...", "CREATE TABLE MinorStats AS SELECT * FROM assoc.MinorStats"},
            {CORVANE_DATA_OUTCOMES, "Processing Play Outcome Data, Please Wait...",
             "CREATE TABLE PlayOutcomes AS SELECT GamesID, GameEventID, PitcherID, PitcherHand, BatterHand, BatterID, "
             "EventType, HitType, HRDistance, OutType, HitToWhere, HitDepth, Runner1stID, Runner2ndID, Runner3rdID, "
             "Outs, NumOutsOnPlay, Inning, balls AS Balls, strikes AS Strikes, PitchSequence, FirstDest, SecondDest, "
             "ThirdDest, PlayLevel, RBIsOnPlay, LocationCode, SAC FROM assoc.Outcomes2"},
            {CORVANE_DATA_TEAMS, "Processing Team Data, Please Wait...",
             "CREATE TABLE TeamInfo AS SELECT TeamID, DivisionID, LeagueID, TeamName, NickName, Wins, Losses, "
             "WinsMinors, LossesMinors, NULL AS CityName, ScoutID, 0 AS ManagerID, RunsFrom, RunsAgainst, RunsFromMinor, "
             "RunsAgainstMinor FROM assoc.Team"},
            {CORVANE_DATA_SEASONS, "Processing past Season Results Data, Please Wait...",
             "CREATE TABLE SeasonResults AS SELECT * FROM assoc.SeasonResults"},
            {CORVANE_DATA_SCOUTS, "Processing Scout Data, Please Wait...",
             "CREATE TABLE Scouts AS SELECT ScoutsID, Age, Yrs, PitcherEval, HitterEval, DefenseEval, PotentialEval, "
             "LastName, FirstName, ContractSalary, ContractYears, ContractYearsRemaining, 0 AS Retired, 0 AS "
             "RetiredYearNumber FROM assoc.Scouts"},
            {CORVANE_DATA_LINEUPS, "Processing Lineup Data, Please Wait...",
             "CREATE TABLE Lineups AS SELECT * FROM assoc.Lineup"},
            {CORVANE_DATA_LINEUPS, "", "CREATE TABLE LineupPlayers AS SELECT * FROM assoc.LineupPlayer"},
            {CORVANE_DATA_LINEUPS, "", "CREATE TABLE PitchingStaffRoles AS SELECT * FROM assoc.PitchingStaffRoles"},
            {CORVANE_DATA_GAMES, "",
             "CREATE TABLE GameResults AS SELECT GamesID, HomeTeamID, VisTeamID, HomeScore, VisScore, InningsPlayed, "
             "GameMonth, GameDay, GameType, WinningPitcher, LosingPitcher, SavePitcher, GameTimeTemp, "
             "GameTimeWeather, RunsVis, HitsVis, ErrVis, RunsHome, HitsHome, ErrHome, HomeStarter, VisStarter FROM "
             "assoc.Games WHERE Completed <> 0"},
        };
        for (const auto& p : parts) {
            // With the teams and lineups flags set, this makes MinorStats, TeamInfo, Lineups,
            // LineupPlayers and PitchingStaffRoles, five tables beside Players.
            if (p.flag != 0 && !(flags & p.flag)) continue;
            if (*p.message && say) say(p.message);
            db->Execute(p.sql);
        }
        corvane::core::killPoint("add-in data copied");
        db->Execute("DETACH DATABASE assoc");
        db->Close();
    } catch (const std::exception& e) {
        // db was local to the try block, so this function's handle is already released when the
        // file is deleted.
        removeWorkDatabase(path);
        problem = e.what();
        return {};
    }
    return path;
}

}  // namespace corvane::addins
