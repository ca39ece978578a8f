// Creating an association: the file from the template, its World, League,
// Division and Team rows with their parks, scouts and owners, the player
// pool; then the file takes the association's name.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/assoc_data.h"
#include "core/association.h"
#include "core/db_files.h"
#include "core/app_context.h"
#include "core/history_files.h"
#include "core/kill_points.h"
#include "core/lifecycle_hooks.h"
#include "core/login_state.h"
#include "core/paths.h"
#include "core/progress_info.h"
#include "core/random2.h"
#include "core/work_db.h"
#include "core/world_info.h"
#include "creation/league_generator.h"
#include "creation/replay_season.h"
#include "creation/stadiums.h"
#include "league/league_structure.h"
#include "league/pool_internal.h"
#include "league/regions.h"
#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "platform/os/clock.h"
#include "platform/os/files.h"
#include "platform/os/os_error.h"
#include "platform/os/password.h"
#include "records/schedule_facts.h"
#include "stats/stats_accumulator.h"

namespace corvane::creation {

namespace {

namespace fs = std::filesystem;
using corvane::Variant;

// Builds a new association in a working file in the kva folder and gives it its final name only
// once it is complete. Create copies and opens the template, then fills it in a fixed order:
// regions, the World row, leagues with their teams, scouts, players, evaluations and approval
// ratings. Later steps read rows and settings that earlier ones wrote, so the order matters. The
// member newFile_ names the working file and is empty when there is none. An error during the
// build deletes that file, which leaves an existing association of the same name as it was.
constexpr std::int32_t kStateInitialDraft = 1;
// The limit applies to the World row alone; the file keeps the whole name.
constexpr std::size_t kMaxWorldName = 50;
// The budget of every team when finances are off: no money worries.
constexpr std::int32_t kNoFinancesPoints = 2000000000;
constexpr std::int32_t kGMStateNotLooking = 1;
// Each team draws its own first count of days from 10 to 40, so the teams do not all come due
// together.
constexpr std::int32_t kFirstStateRecalcDay = 10;
constexpr std::int32_t kLastStateRecalcDay = 40;
constexpr const char* kTemplateFile = "\\data.dat";
constexpr const char* kAssociationFolder = "\\kva";
// What SQLite keeps beside a database file.
constexpr const char* kDatabaseSideFiles[] = {"-wal", "-shm", "-journal"};

// The year follows the machine's local time, so it can differ between time zones around New Year.
std::int32_t clockYear() { return os::localNow().year; }

// Errors go to ec and are ignored, since a file that is not there is the usual case. The side
// files must go as well, because SQLite would take a leftover journal for that of the next
// database with this name.
void removeDatabaseFile(const std::string& file) {
    std::error_code ec;
    fs::remove(file, ec);
    for (const char* suffix : kDatabaseSideFiles) fs::remove(file + suffix, ec);
}

// The regions of the reference database become the association's own, with
// their ids, so that every region the page offered is found in the file.
void copyReferenceRegions() {
    auto& custom = core::session().customDb;
    if (!custom) throw dao::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set: custom.dat is not open.");
    // One transaction covers the whole copy, so the regions arrive together or not at all.
    dao::Transaction tx(league::pool::database());
    auto& assoc = league::pool::database();
    auto rs = custom->OpenRecordset(
        "SELECT RegionsID, RegionDesc, Population, Mult, FranchisePoints, StateProvince, ClimatesID FROM Regions "
        "ORDER BY RegionsID",
        dao::dbOpenSnapshot, dao::dbForwardOnly);
    // The row is reused, and its seven values are overwritten on each pass. They are copied by
    // position, so the SELECT and the INSERT must list their columns in the same order.
    std::vector<Variant> row(7);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        for (int i = 0; i < 7; ++i) row[static_cast<std::size_t>(i)] = rs->getValue(i);
        assoc.Execute(
            "INSERT INTO Regions (RegionsID, RegionDesc, Population, Mult, FranchisePoints, StateProvince, ClimatesID) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            row);
    }
    tx.commit();
}

// The files an association of that name left: its backup copy, its history
// companions and its almanac site. An almanac folder that another
// association's name maps to as well is left alone.
void removeCompanions(const std::string& file) {
    auto& G = core::session();
    // A companion that cannot be deleted does not stop the publication, as these removals report
    // through ec and do not throw.
    std::error_code ec;
    fs::remove(file + ".backup", ec);
    const std::string history = core::historyBasePath(file);
    fs::remove(history, ec);
    // The numbered files are removed by exact name and not by pattern, so replacing "Alpha" does
    // not touch "Alpha2.kvx" or "Alpha_1.kvx".
    for (std::int32_t n = 1; n <= core::kMaxHistoryFiles; ++n) fs::remove(history + "_" + std::to_string(n), ec);

    // The almanac folder is worked out from the session's current file. That field is therefore
    // swapped for each file asked about and must be put back before the function ends.
    const std::string kept = G.currentAssociationFile;
    auto almanacOf = [&G](const std::string& associationFile) {
        G.currentAssociationFile = associationFile;
        return core::almanacFolder();
    };
    const std::string almanac = almanacOf(file);
    bool shared = false;
    const fs::path folder = fs::path(file).parent_path();
    // Different association names can map to one folder: "alpha league" and "Alpha_League" both
    // give "alpha_league". One match in this folder is enough to keep it.
    for (const auto& name : os::listFiles(folder, "*.kva")) {
        const std::string other = (folder / name).string();
        if (other != file && almanacOf(other) == almanac) shared = true;
    }
    G.currentAssociationFile = kept;
    // When there is no folder above the almanac, there is nothing to remove.
    if (!shared && fs::is_directory(fs::path(almanac).parent_path(), ec)) fs::remove_all(almanac, ec);
}

// Manager levels of a new team, human-owned or computer-run.
struct ManagerLevels {
    // The two constants below fill these fields by position, so a change of order here must be
    // made there too.
    std::int32_t autoRosterMoves, autoRest, autoShuffle, autoShuffleMinors, autoInjury;
};
constexpr ManagerLevels kHumanManager{0, 3, 0, 3, 1};
constexpr ManagerLevels kComputerManager{-1, 4, 3, 5, 2};
// Every team starts with these at 3 and mgr_autoHook at 2.
constexpr const char* kLevel3Columns[] = {"mgr_autoPinchHit",  "mgr_autoPinchRun",    "mgr_autoSteal",
                                          "mgr_autoDisable",   "mgr_autoHitAndRun",   "mgr_autoSacrafice",
                                          "mgr_DefensiveSubs", "mgr_autoIBB",         "mgr_AutoPitchAround",
                                          "mgr_AutoIFIn",      "mgr_AutoPitchOut"};
constexpr std::int32_t kManagerLevel3 = 3;
constexpr std::int32_t kHookLevel = 2;

// Builds the INSERT with 32 columns: 11 leading ones, the 11 of kLevel3Columns and 10 trailing
// ones. writeLeagues fills its row in the same order, so a column added here needs its value at
// the same place there and a change to the count of marks.
std::string teamInsertSql() {
    std::string columns =
        "TeamID, DivisionID, LeagueID, DivisionSequence, regionID, HumanOwned, mgr_autoRosterMoves, mgr_autoRest, "
        "mgr_autoShuffle, mgr_autoShuffleMinors, mgr_autoInjury";
    for (const char* c : kLevel3Columns) columns += std::string(", ") + c;
    columns +=
        ", mgr_autoHook, FranchisePoints, AdjustedFranchisePoints, TeamName, NickName, ForceLahman, LahmanYear, "
        "GMState, DaysTillStateReCalc, HomeStadium";
    std::string marks = "?";
    // The first mark is already in the string, so the loop starts at 1 and adds the other 31.
    for (std::size_t i = 1, n = 11 + std::size(kLevel3Columns) + 10; i < n; ++i) marks += ", ?";
    return "INSERT INTO Team (" + columns + ") VALUES (" + marks + ")";
}

}  // namespace

// Refuses what it can before a file is made, then builds inside one try block. On return the
// association is either published and open under its own name, or held in the working file for the
// caller. On an error the working file is gone and the exception reaches the caller unchanged.
void CLeagueGenerator::Create(core::IProgessInfo* oMsg, std::int32_t lEqualFPoints, bool bUseFictionalPlayers,
                              std::int32_t lRealPlayersYear, bool bRevealRatings, bool bInj, bool bTrades,
                              std::int32_t lNumGames, bool bAppendRealYear, bool bSimMinors, std::int32_t lRosterSize,
                              bool bPhotos, bool bCloser) {
    // The target is empty when the chosen name cannot be a file name.
    if (targetFile_.empty()) {
        throw corvane::Error(corvane::err::kBadFileName,
                             "\"" + associationName_ + "\" cannot be the name of an association file.");
    }
    // A replay needs the historical seasons; refused before anything is made.
    if (core::session().gGameStyle == league::kv_game_Historical) replaySeason();
    // Fictional players, or real ones of a year.
    setPlayerSource(bUseFictionalPlayers, lRealPlayersYear);
    // The busy message is taken down.
    if (auto& busy = core::lifecycleHooks().showBusyMessage) busy(false, std::string(), false, false);
    // Any open association is closed when the new file is opened.
    if (core::simulation().unattendedAutoPlay) core::closeAssociation();
    // The template is copied to a file of its own in the kva folder;
    // the association's name is given at publication.
    discardNewFile();
    const fs::path folder = core::homePath(kAssociationFolder);
    os::createFolders(folder);
    // The process id goes into the name, so two running programs do not build in the same file.
    // The member is set before the copy, which lets the error path find a half-written file.
    newFile_ = (folder / core::newAssociationFileName(::getpid())).string();
    // A process that ended early may have left a file under the same id.
    removeDatabaseFile(newFile_);
    try {
        os::copyFile(core::programPath(kTemplateFile), newFile_);
        // The template's World table is empty until writeWorld fills it.
        core::session().buildingNewAssociation = true;
        const bool opened = core::openAssociation(newFile_, false, 0, false);
        // The flag is lowered before the result is looked at, so that it is down on the failure
        // path as well.
        core::session().buildingNewAssociation = false;
        if (!opened) throw corvane::Error(dao::errnum::kCannotOpen, "The association template could not be opened.");
        // This has to come before writeLeagues, which looks up the teams' regions by id and
        // appends custom regions after the highest one.
        copyReferenceRegions();
        // The world row of the choices.
        writeWorld(lEqualFPoints, bRevealRatings, bInj, bTrades, lNumGames, bSimMinors, lRosterSize, bPhotos, bCloser);
        // The leagues, divisions and teams.
        writeLeagues(lEqualFPoints);
        // One scout per team.
        createScouts(countTeams(), oMsg, false);
        // A sandbox association starts without players.
        if (needsInitialPlayerPool()) {
            // The player pool gets no progress sink; the scouts and the final evaluation report to
            // the caller's.
            initialGeneratePlayers(nullptr, bAppendRealYear, bSimMinors, lRosterSize, bPhotos, false);
        }
        // Scout numbers, evaluations and trade values.
        finalizeAssociation(oMsg);
        // Each owner's approval of his club.
        rollApprovalRatings();
    } catch (...) {
        // An exception from the opening itself skips the earlier reset, so the flag is lowered
        // here too.
        core::session().buildingNewAssociation = false;
        // The clean-up cannot throw, so the error passed on is the one that stopped the build.
        discardNewFile();
        throw;
    }
    // A held file waits for its caller; otherwise it is published, and the human team stays the one chosen.
    core::hideBusyText();
    // A held file stays open with newFile_ set. The caller then ends the build with publishNewFile
    // or discardNewFile.
    if (holdNewFile_) return;
    // Create leaves the human team it chose, whatever the reopen's login says.
    const std::int32_t humanTeam = core::session().humanTeamID;
    // Publishing closes and reopens the association, which may change the human team, so the
    // number is read before this call and restored after it. In commissioner mode the result of
    // the reopening stands.
    publishNewFile();
    if (!core::session().commissionerMode) core::setHumanTeamID(humanTeam);
}

// Writes the single World row from the arguments, the session and the generator's own settings,
// and then reloads the settings that the later steps work with.
void CLeagueGenerator::writeWorld(std::int32_t lEqualFPoints, bool bRevealRatings, bool bInj, bool bTrades,
                                  std::int32_t lNumGames, bool bSimMinors, std::int32_t lRosterSize, bool bPhotos,
                                  bool bCloser) {
    const bool realPlayers =
        core::session().gGameStyle == league::kv_game_Historical || core::newAssociation().gRealPlayersChosen;
    std::int32_t seasonYear = 0;
    if (realPlayers) {
        // A replay fixes its player year here, with -1 standing for the current year. This must
        // precede the call of realPlayersYear below, and writeLeagues uses the same year again.
        if (core::session().gGameStyle == league::kv_game_Historical) {
            setPlayerSource(false, core::newAssociation().gReplaySeasonYear == -1
                                       ? clockYear()
                                       : core::newAssociation().gReplaySeasonYear);
        }
        seasonYear = realPlayersYear();
    } else {
        // A start year of 0 means that none was chosen.
        seasonYear = core::newAssociation().gStartYear != 0 ? core::newAssociation().gStartYear : clockYear();
    }
    // A password that is only checked is kept as a salted hash.
    const Variant password = core::session().gMultiplayer ? Variant(os::hashPassword(core::login().gOnlinePassword))
                                                          : Variant(corvane::Null);
    const std::string name = associationName_.substr(0, kMaxWorldName);
    dao::Transaction tx(league::pool::database());
    // The 32 values below are bound by position and must keep the order of the column list.
    league::pool::database().Execute(
        "INSERT INTO World (Closer, WorldName, CreateVersion, MultiPlayer, SandBox, GUID_ID, Password, State, "
        "SalaryCap, SalaryCapAmount, Configuration, NumLeagues, NumDivisions, NumGames, PointsMult, FormatCurrency, "
        "FinancialModel, NumTeams, RealPlayers, Photos, RevealRatings, Injuries, Trades, GameStyle, StartYear, "
        "CurrentYear, XMLFile, Finances, RatingsScale, UseEqualPoints, SimMinors, RosterSize) VALUES (?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {bCloser,
         name,
         core::kSchemaVersion,
         core::session().gMultiplayer,
         core::newAssociation().gSandbox,
         core::CGUIDGen::CreateGUID("{}-"),
         password,
         kStateInitialDraft,
         false,
         0,
         configuration_,
         league::getNumLeagues(configuration_),
         league::getNumDivisions(configuration_),
         lNumGames,
         core::settings().pointsMultiplier,
         core::settings().formatCurrency,
         financialModel_,
         countTeams(),
         realPlayers,
         bPhotos,
         bRevealRatings,
         bInj,
         bTrades,
         core::session().gGameStyle,
         seasonYear,
         seasonYear,
         core::newAssociation().gEngineFile,
         core::newAssociation().gUseFinances,
         core::newAssociation().gRatingsScale,
         lEqualFPoints,
         bSimMinors,
         lRosterSize});
    tx.commit();
    // The settings held in memory do not follow the table by themselves, so they are read again
    // after the commit.
    core::worldInfo().loadAssociationSettings(nullptr, false, 0);
}

// Walks leagues, divisions and teams in order and writes a row for each, together with the custom
// regions and the stadiums. An error part way leaves the transaction uncommitted, and Create then
// deletes the file.
void CLeagueGenerator::writeLeagues(std::int32_t lEqualFPoints) {
    auto& assoc = league::pool::database();
    const bool historical = core::session().gGameStyle == league::kv_game_Historical;
    std::int32_t configuration = configuration_;
    // A replay takes the league structure of its historical year.
    IReplaySeason* replay = nullptr;
    if (historical) {
        replay = &replaySeason();
        replay->init(realPlayersYear());
        configuration = replay->getConfigurationForYear(realPlayersYear());
    }
    // This is only a starting value: a team marked as human-owned in the loop below replaces it.
    if (core::session().gGameStyle == league::kv_game_QuickStart) core::setHumanTeamID(1);

    const std::int32_t leagueYear = historical ? realPlayersYear() : clockYear();
    // A custom region is inserted shortly before its points are looked up, so this recordset has
    // to find rows added during the loop.
    auto& regions = core::requirePersistentRecordset(corvane::core::kRsRegions);
    const std::string teamSql = teamInsertSql();
    dao::Transaction tx(league::pool::database());
    // Division ids run on through the leagues. With three divisions in each, the first division of
    // league 2 is number 4.
    std::int32_t divisionID = 0;
    // An empty Team table gives null and so 0, which makes the first team number 1.
    std::int32_t teamID = league::pool::scalar("SELECT MAX(TeamID) FROM Team").toLongOrZero();
    // For a replay these counts come from the structure of the historical year.
    const std::int32_t leagues = league::getNumLeagues(configuration);
    const std::int32_t divisions = league::getNumDivisions(configuration);
    // The names are read from the generator's grid by index.
    CORVANE_ASSERT(leagues <= kGridLeagues && divisions <= kGridDivisions,
                   "configuration " + std::to_string(configuration) + " of " + std::to_string(leagues) + " leagues and " +
                       std::to_string(divisions) + " divisions");
    // The League, Division and Team rows.
    for (std::int32_t n = 1; n <= leagues; ++n) {
        // The loop counts from 1 and the stored names from 0.
        const std::string& leagueName = leagueNames_[n - 1];
        assoc.Execute("INSERT INTO League (LeagueID, LeagueName, LeagueYear, DH) VALUES (?, ?, ?, ?)",
                      {n, leagueName.empty() ? "League " + std::to_string(n) : leagueName, leagueYear,
                       leagueDH_[n - 1]});
        for (std::int32_t d = 1; d <= divisions; ++d) {
            ++divisionID;
            const std::int32_t teams = league::getTeamsInDivision(configuration, n, d);
            const std::string& divisionName = divisionNames_[n - 1][d - 1];
            assoc.Execute("INSERT INTO Division (DivisionID, LeagueID, DivisionName, NumTeams) VALUES (?, ?, ?, ?)",
                          {divisionID, n, divisionName.empty() ? "Division " + std::to_string(d) : divisionName,
                           teams});
            for (std::int32_t t = 1; t <= teams; ++t) {
                const TeamSlot& team = slot(n, d, t);
                std::int32_t regionID = team.regionID;
                // This region id is a marker for a region typed in by the user, not the id of a
                // row.
                const bool custom = regionID == kCustomRegion;
                if (custom) {
                    // The id is left out so that the database assigns it. The MAX below then finds
                    // it, as nothing else is inserted in between. No multiplier is stored for such
                    // a region.
                    assoc.Execute("INSERT INTO Regions (RegionDesc, FranchisePoints, ClimatesID) VALUES (?, ?, ?)",
                                  {team.regionDesc, team.franchisePoints, team.climateID});
                    regionID = league::pool::scalar("SELECT MAX(RegionsID) FROM Regions").toLongOrZero();
                }
                // The budget is the fixed amount without finances, the scaled equal points if
                // given, or else the scaled points of the region. Of 900,000 region points a
                // 50-man organisation gets 749,970, and a multiplier of 96 makes that 71,997,120.
                // A custom region outside a replay skips the multiplier, so 600,000 points stay at
                // 499,980.
                double points = kNoFinancesPoints;
                if (core::newAssociation().gUseFinances) {
                    if (lEqualFPoints != 0) {
                        points = league::scaleByRosterSize(lEqualFPoints);
                    } else {
                        regions.Seek("=", Variant(regionID));
                        // A region id without a row ends the whole build here.
                        if (regions.NoMatch()) throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record.");
                        const Variant regionPoints = regions.get("FranchisePoints");
                        const double r = league::scaleByRosterSize(
                            regionPoints.isNull() || regionPoints.isEmpty() ? 0.0 : regionPoints.toDouble());
                        // The product is rounded to four decimals, with halves going to the even
                        // digit.
                        points = custom && !historical
                                     ? r
                                     : corvane::roundHalfEven(r * core::settings().pointsMultiplier * 10000) / 10000;
                    }
                }
                // Outside a replay this stays as constructed, and its fields are read only when
                // historical is set.
                ReplayTeam replayTeam;
                if (replay) replay->getReplayTeam(n, d, t, replayTeam);
                std::string teamName;
                if (historical) {
                    teamName = replayTeam.city;
                } else {
                    teamName = custom ? team.regionDesc : records::getRegionName(regionID);
                }
                const ManagerLevels& m = team.humanOwned ? kHumanManager : kComputerManager;
                // The team id is advanced here, once for each team. These are the 11 leading
                // values of the statement from teamInsertSql.
                std::vector<Variant> row = {++teamID, divisionID, n, t, regionID, team.humanOwned, m.autoRosterMoves,
                                            m.autoRest, m.autoShuffle, m.autoShuffleMinors, m.autoInjury};
                for (std::size_t i = 0; i < std::size(kLevel3Columns); ++i) row.emplace_back(kManagerLevel3);
                // The order of the random draws shapes the result: moving this one relative to
                // others would change what a given seed builds.
                const std::int32_t daysTillRecalc =
                    core::randomSource().randomInt(kFirstStateRecalcDay, kLastStateRecalcDay);
                // The stadium comes first because the team's row stores its id.
                const std::int32_t stadium = createStadium(team.nickname);
                row.insert(row.end(), {kHookLevel, points, 0, teamName, team.nickname,
                                       historical ? Variant(replayTeam.teamCode) : Variant(corvane::Null),
                                       historical && replayTeam.year != 0 ? replayTeam.year : 0, kGMStateNotLooking,
                                       daysTillRecalc, stadium});
                assoc.Execute(teamSql, row);
                // With several human-owned teams the last one wins: if teams 2 and 5 are marked,
                // the user gets 5.
                if (team.humanOwned) core::setHumanTeamID(teamID);
            }
        }
    }
    tx.commit();
    // The settings are read back from the new rows.
    core::worldInfo().loadAssociationSettings(nullptr, false, 0);
}

// Collects the ids first and lets the recordset go out of scope, so no read is open on Team while
// its rows are updated. It needs the teams with their regions in place, since the roll depends on
// the market.
void CLeagueGenerator::rollApprovalRatings() {
    std::vector<std::int32_t> teams;
    {
        auto rs = league::pool::database().OpenRecordset("SELECT TeamID FROM Team", dao::dbOpenSnapshot, dao::dbForwardOnly);
        for (; !rs->IsEOF(); rs->MoveNext()) teams.push_back(rs->getValue(0).toLong());
    }
    dao::Transaction tx(league::pool::database());
    for (std::int32_t id : teams) {
        league::pool::database().Execute("UPDATE Team SET ApprovalRating = ? WHERE TeamID = ?",
                            {league::rollInitialApprovalRating(id), id});
    }
    tx.commit();
}

// Moves the finished working file to the association's name and opens it there. The old
// association is replaced at the rename, after which its backup, history and almanac are cleared.
void CLeagueGenerator::publishNewFile() {
    auto& G = core::session();
    if (newFile_.empty()) {
        throw corvane::Error(corvane::err::kInvalidProcedureCall, "There is no new association file to publish.");
    }
    // Only the main file is renamed, so the database must be closed first for its journal's
    // content to be in it.
    core::closeAssociation();
    // Journal files of an earlier file of the name must not be applied to
    // the new one.
    for (const char* suffix : kDatabaseSideFiles) os::deleteFile(targetFile_ + suffix);
    os::renameFile(newFile_, targetFile_);
    // From here on the file is the association itself. Clearing the name keeps a later
    // discardNewFile from looking for it, even if a step below fails.
    newFile_.clear();
    removeCompanions(targetFile_);
    // This is set after removeCompanions, which swaps the same field and restores the value it
    // found.
    G.currentAssociationFile = targetFile_;
    // The old history files must already be gone, or the new association would take over the
    // history of the one it replaced.
    core::rollOverHistoryFile();
    if (!core::openAssociation(targetFile_, false, 0, false)) {
        throw corvane::Error(dao::errnum::kCannotOpen, "The new association " + targetFile_ + " could not be opened.");
    }
    core::killPoint("association built");
}

// Can be called at any time and more than once: without a working file it does nothing. Create
// calls it before a build, for a file still held, and after a failed one.
void CLeagueGenerator::discardNewFile() noexcept {
    if (newFile_.empty()) return;
    auto& G = core::session();
    try {
        // The open association is closed only if it is the working file, so another one stays
        // open.
        if (G.assocDb && G.currentAssociationFile == newFile_) core::closeAssociation();
    } catch (...) {
        // If closing fails, the handle is dropped instead, so the file can still be deleted.
        G.assocDb.reset();
    }
    removeDatabaseFile(newFile_);
    newFile_.clear();
}

}  // namespace corvane::creation
