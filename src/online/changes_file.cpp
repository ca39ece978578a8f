/*
 * Carries one owner's roster moves or free agent goals between copies of an association in a small
 * database file. On the owner's side, Create builds the file, copies rows out of the association,
 * compresses it and uploads it. On the receiving side, import fetches the file, expands and checks
 * it, and writes its rows into the association in one transaction. Both sides share the table
 * layout and column lists below, so a change to either must suit the writer and the reader. The
 * object holds the team, the path and the open file in teamID_, path_ and db_ between steps.
 */
#include "online/changes_file.h"

#include <filesystem>
#include <set>

#include "core/association.h"
#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/kill_points.h"
#include "core/app_title.h"
#include "core/notices.h"
#include "core/world_info.h"
#include "core/world_info_types.h"
#include "money/transactions.h"
#include "online/internet.h"
#include "online/online_archive.h"
#include "platform/base/invariants.h"
#include "platform/base/text.h"
#include "platform/net/transfer.h"
#include "platform/os/files.h"
#include "records/html_escape.h"
#include "records/lookups.h"
#include "records/pictures.h"
#include "season/league_calendar.h"

namespace corvane::online {
namespace fs = std::filesystem;

namespace {

// The changes file's tables; ids of the owner's association are plain
// numbers, except the players' order of a goal, which the file numbers.
// The hints' text column stays empty: the association's hints hold no text.
constexpr const char* kSchema[] = {
    "CREATE TABLE Version (VersionNumber LONG)",
    "CREATE TABLE GeneralInfo (GUID_ID TEXT(36) COLLATE NOCASE, TeamID LONG, KV_VERSION INTEGER, nextGameID DOUBLE)",
    "CREATE TABLE mp_Requests (MessageType LONG, PlayerID LONG, TeamID LONG, RequestProcessed BOOLEAN, MsgDate "
    "DATETIME, NumericValue1 LONG, NumericValue2 LONG, NumericValue3 LONG, TextValue1 TEXT(255) COLLATE NOCASE, "
    "TextValue2 TEXT(255) COLLATE NOCASE)",
    "CREATE TABLE Team (TeamID LONG, RotationType LONG, CurrentPitchingRotationTurn LONG, "
    "CurrentPitchingRotationTurnMinors LONG, mgr_autoRest LONG, mgr_autoInjury LONG, mgr_autoShuffle LONG, "
    "mgr_autoShuffleMinors LONG, mgr_autoRosterMoves LONG, mgr_ignoreTradeProposals BOOLEAN, mgr_autoPinchHit LONG, "
    "mgr_autoPinchRun LONG, mgr_autoHook LONG, mgr_autoSteal LONG, mgr_autoDisable LONG, mgr_autoHitAndRun LONG, "
    "mgr_autoSacrafice LONG, mgr_DefensiveSubs LONG, mgr_autoIBB LONG, mgr_AutoPitchAround LONG, mgr_AutoIFIn LONG, "
    "mgr_AutoPitchOut LONG, Password TEXT(255) COLLATE NOCASE, email TEXT(50) COLLATE NOCASE, OtherInfo TEXT(255) "
    "COLLATE NOCASE, OwnerName TEXT(50) COLLATE NOCASE, WebSite TEXT(255) COLLATE NOCASE, Logo TEXT(255) COLLATE "
    "NOCASE)",
    "CREATE TABLE Lineup (lineupid LONG, TeamID LONG, LineUpName TEXT(50) COLLATE NOCASE, type LONG, PlayLevel LONG)",
    "CREATE TABLE LineupPlayer (lineupid LONG, PlayerID LONG, BattingPos LONG, FieldingPos LONG)",
    "CREATE TABLE PitchingStaffRoles (TeamID LONG, PlayerID LONG, PlayLevel LONG, Role LONG, depth LONG)",
    "CREATE TABLE Players (PlayerID LONG, PlayLevel LONG, Disabled BOOLEAN DEFAULT 0, OriginalDays LONG DEFAULT 0, "
    "DaysRemaining LONG DEFAULT 0, PlayLevelWhenPutOnDL LONG DEFAULT 0)",
    "CREATE TABLE AIHints (PlayerID LONG, HintType LONG, TeamID LONG, HintValueNumeric LONG, HintValueText "
    "TEXT(255) COLLATE NOCASE, HintValueBoolean BOOLEAN)",
    "CREATE TABLE mp_PlayersOnBlock (TeamID LONG, PlayerID LONG, Comment TEXT(50) COLLATE NOCASE)",
    "CREATE TABLE FASigningGoals (goalID TEXT(32) COLLATE NOCASE, id LONG, TeamID LONG, Description TEXT(255) "
    "COLLATE NOCASE)",
    "CREATE TABLE FASigningGoalPlayers (goalID TEXT(32) COLLATE NOCASE, PlayerID LONG, years LONG, PercentIncrease "
    "LONG, Sequence INTEGER PRIMARY KEY AUTOINCREMENT)",
};
// The tables a roster file must have before it is read. A goals import asks for its own two tables
// instead. Both kinds of file are created with the full schema, so a goals file also holds these
// tables, left empty.
constexpr const char* kRosterTables[] = {"GeneralInfo", "mp_Requests", "Team",    "Lineup",           "LineupPlayer",
                                         "PitchingStaffRoles", "Players", "AIHints", "mp_PlayersOnBlock"};
// One list serves three uses: the SELECT on the association, the SELECT on the file and, split at
// its commas, the SET clause of the import. The names must therefore exist in both Team tables,
// and their order decides which value goes to which column.
constexpr const char* kTeamColumns =
    "RotationType, CurrentPitchingRotationTurn, CurrentPitchingRotationTurnMinors, mgr_autoRest, mgr_autoInjury, "
    "mgr_autoShuffle, mgr_autoShuffleMinors, mgr_autoRosterMoves, mgr_ignoreTradeProposals, mgr_autoPinchHit, "
    "mgr_autoPinchRun, mgr_autoHook, mgr_autoSteal, mgr_autoDisable, mgr_autoHitAndRun, mgr_autoSacrafice, "
    "mgr_DefensiveSubs, mgr_autoIBB, mgr_AutoPitchAround, mgr_AutoIFIn, mgr_AutoPitchOut";
// Must equal the number of names in kTeamColumns. It is also the offset of the first owner column
// in the row the import reads, so adding a setting means changing the list, this count and the
// Team table of kSchema together.
constexpr int kTeamColumnCount = 21;
// In the order of the import's SELECT, right after the settings. Logo is left out because it is
// written only when the file brings one.
constexpr const char* kOwnerColumns[] = {"Password", "eMail", "OtherInfo", "OwnerName", "WebSite"};


std::string teamName(std::int32_t teamID) { return records::team_getTeamNameByID(teamID); }

// For 3 it gives "?, ?, ?"; for 0 an empty string.
std::string placeholders(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += i ? ", ?" : "?";
    return s;
}

// Appends every row of the query on `from` to `table` of `into`, the
// query's columns going to `columns` in order.
void copyRows(dao::Recordset& rows, dao::Database& into, const std::string& table, const std::string& columns,
              int count) {
    // Table and column names are joined into the statement, so they must come from constants in
    // the code; the row values are bound as parameters.
    const std::string insert = "INSERT INTO " + table + " (" + columns + ") VALUES (" + placeholders(count) + ")";
    // A query with more columns than count is accepted and its extra columns are ignored. One with
    // fewer would make getValue read past the row, which this stops before the first insert.
    CORVANE_ASSERT(count <= rows.fieldCount(), table + ": " + std::to_string(count) + " values of rows with " +
                                                   std::to_string(rows.fieldCount()) + " columns");
    // Starts at the recordset's current row, so an empty result writes nothing and is no error.
    for (; !rows.IsEOF(); rows.MoveNext()) {
        std::vector<Variant> values(count);
        for (int i = 0; i < count; ++i) values[i] = rows.getValue(i);
        into.Execute(insert, values);
    }
}

// The select list and the column list are matched by position, not by name. Their order and count
// must agree at each call.
void copyFromAssociation(const std::string& select, const std::vector<Variant>& params, dao::Database& into,
                         const std::string& table, const std::string& columns, int count) {
    auto rs = core::openAssocRecordset(select, dao::dbOpenSnapshot, 0, params);
    copyRows(*rs, into, table, columns, count);
}

std::shared_ptr<dao::Recordset> fileRows(dao::Database& file, const std::string& sql,
                                         const std::vector<Variant>& params = {}) {
    return file.OpenRecordset(sql, dao::dbOpenSnapshot, 0, params);
}

// A file from another person: expanded, then opened defensively with its
// tables checked before anything reads it.
dao::DatabasePtr openChangesFile(const std::string& path, std::vector<std::string> tables) {
    // The file is expanded in place, so after this call the bytes at path are no longer those that
    // were sent. Whatever needs the sent bytes, such as the digest of a roster file, must read
    // them before.
    decompressFile(path, path);
    dao::OpenOptions opt;
    opt.exclusive = true;
    opt.outside = true;
    // The exchange's tables are the whole file: a Version table is the
    // writer's addition, not a part of the file.
    opt.versioned = false;
    // The tables differ by kind of file, so the caller names them. The list is taken by value and
    // moved, as it is not needed here afterwards.
    opt.requiredTables = std::move(tables);
    return dao::openDatabase(path, opt);
}

// Gives 0 for a player without a TeamPlayer row, which the signing request reads as a free agent.
// The answer comes from the association and not from the file, so it changes as soon as a release
// or signing has been booked.
std::int32_t teamOfPlayer(std::int32_t playerID) {
    auto rs = core::openAssocRecordset("SELECT TeamID FROM TeamPlayer WHERE PlayerID = ?", dao::dbOpenSnapshot,
                                             0, {playerID});
    return rs->IsEOF() ? 0 : rs->getValue(0).toLong();
}

// With teamID 0 this would be true for a player on no team, because teamOfPlayer gives 0 for him
// as well. Callers mean a real team.
bool playerIsOnTeam(std::int32_t playerID, std::int32_t teamID) { return teamOfPlayer(playerID) == teamID; }

std::string playerName(std::int32_t playerID) { return records::player_getPlayerNameByID(playerID); }

// The file may name only the owner's team and its players: anything else is
// a file that was tampered with or mixed up.
bool fileStaysWithItsTeam(dao::Database& file, std::int32_t teamID) {
    // These tables carry a TeamID, so one row with a different team is enough to refuse the file.
    // LineupPlayer and Players have no such column and are checked through their players below.
    for (const char* table : {"Team", "Lineup", "PitchingStaffRoles", "AIHints", "mp_PlayersOnBlock"}) {
        auto rs = fileRows(file, std::string("SELECT COUNT(*) FROM ") + table + " WHERE TeamID <> ?", {teamID});
        if (rs->getValue(0).toLong() != 0) return false;
    }
    // The set holds each player once, however many tables name him, so his team is looked up a
    // single time.
    std::set<std::int32_t> players;
    for (const char* table : {"LineupPlayer", "PitchingStaffRoles", "AIHints", "mp_PlayersOnBlock", "Players"}) {
        for (auto rs = fileRows(file, std::string("SELECT DISTINCT PlayerID FROM ") + table); !rs->IsEOF();
             rs->MoveNext())
            players.insert(rs->getValue(0).toLong());
    }
    // A free agent the owner signed comes with his signing request.
    for (auto rs = fileRows(file, "SELECT PlayerID FROM mp_Requests WHERE MessageType = 2 AND TeamID = ?", {teamID});
         !rs->IsEOF(); rs->MoveNext())
        players.erase(rs->getValue(0).toLong());
    // The players left after the signing requests were taken out must be on the team in the
    // association as it stands now. This runs before the file's requests are processed, so a
    // player whom the same file asks to release still passes here.
    for (auto p : players)
        if (!playerIsOnTeam(p, teamID)) return false;
    return true;
}

// Works through the waiting requests in the order of their IDs, whichever team they belong to.
// Order matters: a release can make a player free for a signing that follows it. Each request is
// decided against the rosters as the earlier ones left them.
void processOwnerRequests() {
    auto rs = core::openAssocRecordset(
        "SELECT ID, MessageType, TeamID, PlayerID, NumericValue1, NumericValue2 FROM mp_Requests WHERE "
        "RequestProcessed = False ORDER BY ID",
        dao::dbOpenSnapshot, 0);
    struct Request {
        std::int32_t id, type, team, player, value1, value2;
    };
    // The rows are copied out first and the recordset is let go, because the loop below updates
    // mp_Requests itself and calls the ledger, which changes rosters.
    std::vector<Request> requests;
    for (; !rs->IsEOF(); rs->MoveNext())
        requests.push_back({rs->getValue(0).toLong(), rs->getValue(1).toLong(), rs->getValue(2).toLong(),
                            rs->getValue(3).toLong(), rs->getLongOrZero(4), rs->getLongOrZero(5)});
    rs.reset();
    // With nothing waiting there is no closing notice, so no "0 requests processed" appears.
    if (requests.empty()) return;
    const std::int32_t year = season::getCurrentDate().year;
    auto& ledger = money::transactions();
    int approvedCount = 0;
    for (const auto& r : requests) {
        bool approved = false;
        const std::string team = teamName(r.team);
        if (r.type == 1) {
            if (playerIsOnTeam(r.player, r.team)) {
                ledger.releasePlayer(r.team, r.player);
                approved = true;
            } else {
                auto t = core::openAssocRecordset(
                    "SELECT COUNT(*) FROM Transactions WHERE TransactionType = 3 AND SourceTeamID = ? AND YearNumber = ?",
                    dao::dbOpenSnapshot, 0, {r.team, year});
                approved = t->getValue(0).toLong() > 0;
                if (!approved)
                    core::leaveNotice(team + "'s request to release " + playerName(r.player) +
                                      " was rejected.  The player was not on the team roster.");
            }
        } else if (r.type == 2) {
            // A signing has three outcomes. A player on no team is signed, one on another team is
            // rejected with a notice, and one already on the asking team is approved without a
            // second signing.
            const std::int32_t owner = teamOfPlayer(r.player);
            if (owner == 0) {
                // The first value of the request picks the salary column: 3 reads SalaryRequest3.
                // The same value is handed to signPlayer.
                auto p = core::openAssocRecordset("SELECT SalaryRequest" + std::to_string(r.value1) +
                                                            " FROM Player WHERE PlayerID = ?",
                                                        dao::dbOpenSnapshot, 0, {r.player});
                // A missing player row or a Null request counts as a salary of 0.
                const std::int32_t salary = p->IsEOF() ? 0 : p->getLongOrZero(0);
                std::int32_t y = 0, level = 2;
                ledger.signPlayer(r.team, r.player, r.value1, salary, 0, y, level, 4, 0, false,
                                  season::getCurrentDate());
                approved = true;
            } else if (owner != r.team) {
                core::leaveNotice(team + "'s request to sign free agent: " + playerName(r.player) +
                                  " was rejected.  The player has already been signed by another team.");
            } else {
                approved = true;
            }
        } else if (r.type == 3) {
            if (!playerIsOnTeam(r.player, r.team)) {
                core::leaveNotice(team + "'s request to sign " + playerName(r.player) +
                                  " to a contract extension was rejected.  The player was not on the team roster.");
            } else {
                // Looks for a transaction of this year with the same player and the same two
                // values. If one is there, the extension is not booked again, yet the request
                // still counts as approved.
                auto t = core::openAssocRecordset(
                    "SELECT COUNT(*) FROM Transactions WHERE (YearNumber = ?) AND (PlayerID = ?) AND (Variable2 = ?) "
                    "AND (Variable3 = ?)",
                    dao::dbOpenSnapshot, 0, {year, r.player, r.value1, r.value2});
                if (t->getValue(0).toLong() == 0) ledger.extendContract(r.team, r.player, r.value1, r.value2);
                approved = true;
            }
        }
        if (approved) ++approvedCount;
        // Each request is marked as processed whether it was approved or not, so the next run does
        // not pick it up again. A type other than 1, 2 or 3 matches no branch and ends as
        // processed but not approved.
        core::assocExecute("UPDATE mp_Requests SET RequestProcessed = True, Approved = ? WHERE ID = ?",
                                 {Variant(approved), r.id});
    }
    const auto n = requests.size();
    // Three requests of which one was rejected give "3 requests processed.  (2 approved.)"; a
    // single one takes the singular.
    core::leaveNotice(std::to_string(n) + (n == 1 ? " request processed.  (" : " requests processed.  (") +
                      std::to_string(approvedCount) + " approved.)");
}

}  // namespace

// For team 7 this is "7_moves.kvm". The same name is used in the local folder and on the server,
// and the import looks for exactly what Create uploaded, so both sides depend on it staying the
// same.
std::string CMPChangesProc::getRosterMovesFileName(std::int32_t teamID) { return std::to_string(teamID) + "_moves.kvm"; }
std::string CMPChangesProc::getFreeAgentGoalsFileName(std::int32_t teamID) { return std::to_string(teamID) + "_goal.kvg"; }

// Keeps unaccented letters and hyphens and turns every other byte into an underscore, digits and
// spaces included: "Team 2-B" becomes "Team__-B". The length in bytes is unchanged, and different
// texts can end up as the same name.
std::string CMPChangesProc::toFileNameChars(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-')) c = '_';
    return out;
}

// A teamID of 0 means all teams. Any other id is looked up in Team first, so an unknown one
// deletes nothing. This touches the local copies and leaves the server alone.
void CMPChangesProc::deleteLocalRosterMovesFiles(std::int32_t teamID) {
    try {
        auto rs = teamID == 0 ? core::openAssocRecordset("SELECT TeamID FROM Team", dao::dbOpenSnapshot, 0)
                              : core::openAssocRecordset("SELECT TeamID FROM Team WHERE TeamID = ?",
                                                               dao::dbOpenSnapshot, 0, {teamID});
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const std::string path = CInternet::kvaFolder() + "/" + getRosterMovesFileName(rs->getValue(0).toLong());
            if (os::exists(path)) os::deleteFile(path);
        }
    } catch (const Error& e) {
        core::leaveNotice("Error deleting roster move files: " + e.description());
    }
}

// Removes the goals file of each team from the server. The import takes a roster file off the
// server by itself but leaves a goals file there, so goals files need this separate step. An
// exception ends the loop without a notice.
void CMPChangesProc::cleanupAllFreeAgentGoalFiles() {
    showOnlineBusy("Removing files from server.  Please wait...");
    try {
        auto rs = core::openAssocRecordset("SELECT TeamID FROM Team", dao::dbOpenSnapshot, 0);
        for (; !rs->IsEOF(); rs->MoveNext()) internet().deleteFileFTP(getFreeAgentGoalsFileName(rs->getValue(0).toLong()));
    } catch (const std::exception&) {
    }
}

// Works on teamID_, so Create sets that first. A writeType of 1 means roster moves; any other
// value means goals.
bool CMPChangesProc::createChangesDatabase(std::int32_t writeType) {
    const std::string name = writeType == 1 ? getRosterMovesFileName(teamID_) : getFreeAgentGoalsFileName(teamID_);
    return createChangesDatabaseAt(CInternet::kvaFolder() + "/" + name);
}

// Leaves db_ open on a new, empty file for the write methods, which create the file themselves
// when db_ is not set. Failure is reported by the exception and not by a false result.
bool CMPChangesProc::createChangesDatabaseAt(const std::string& path) {
    try {
        path_ = path;
        // An older file of the same name goes first, so rows from an earlier submission cannot mix
        // with the new ones.
        if (os::exists(path_)) os::deleteFile(path_);
        db_ = dao::createDatabase(path_);
        // The tables and the version row are made in one transaction, committed once the whole
        // layout is there.
        dao::Transaction t(*db_);
        for (const char* sql : kSchema) db_->Execute(sql);
        // This row is separate from KV_VERSION in GeneralInfo, which is the one the roster import
        // compares.
        db_->Execute("INSERT INTO Version (VersionNumber) VALUES (?)", {kChangesFileVersion});
        t.commit();
        return true;
    } catch (const std::exception& e) {
        // Letting go of the database here matters to the write methods: they test db_, and a
        // half-built file left in it would pass for a ready one.
        db_.reset();
        throw;
    }
}

// When db_ is already open, as it is when called from Create, the path is not used and the rows go
// to the open file.
void CMPChangesProc::writeRosterMovesFile(std::int32_t teamID, const std::string& path) {
    if (!db_) createChangesDatabaseAt(path);
    auto& db = *db_;
    dao::Transaction t(db);
    // Takes the waiting requests without regard to the team. The import later reads just those of
    // the team the file belongs to.
    copyFromAssociation("SELECT MessageType, PlayerID, TeamID, RequestProcessed, MsgDate, NumericValue1, NumericValue2, "
                        "NumericValue3, Nz(TextValue1, ''), Nz(TextValue2, '') FROM mp_Requests WHERE RequestProcessed "
                        "= False",
                        {}, db, "mp_Requests",
                        "MessageType, PlayerID, TeamID, RequestProcessed, MsgDate, NumericValue1, NumericValue2, "
                        "NumericValue3, TextValue1, TextValue2",
                        10);
    // These four values are what the import tests before it changes anything: the association's
    // identity, the team, the file version and the next game at the time of writing. The game
    // number is stored as a double, as the column asks.
    db.Execute("INSERT INTO GeneralInfo (GUID_ID, TeamID, KV_VERSION, nextGameID) VALUES (?, ?, ?, ?)",
               {core::worldInfo().getText(core::winGUID), teamID, kChangesFileVersion,
                static_cast<double>(localNextGame())});
    // The count is the 21 settings plus seven: TeamID in front, and the five owner columns and
    // Logo behind, 28 in all. The association's eMail goes to the file's email by position.
    copyFromAssociation(std::string("SELECT TeamID, ") + kTeamColumns +
                            ", Password, eMail, OtherInfo, OwnerName, WebSite, Logo FROM Team WHERE TeamID = ?",
                        {teamID}, db, "Team",
                        std::string("TeamID, ") + kTeamColumns + ", Password, email, OtherInfo, OwnerName, WebSite, Logo",
                        kTeamColumnCount + 7);
    // The lineups keep the association's ids in the file. There they serve to tie a lineup to its
    // players, and the import hands out new ones.
    copyFromAssociation("SELECT LineUpID, TeamID, LineUpName, Type, PlayLevel FROM LineUp WHERE TeamID = ?", {teamID},
                        db, "Lineup", "lineupid, TeamID, LineUpName, type, PlayLevel", 5);
    // LineupPlayer has no team of its own, so the join to LineUp picks the rows of this team.
    copyFromAssociation("SELECT LineupPlayer.LineupID, LineupPlayer.PlayerID, BattingPos, FieldingPos FROM LineupPlayer "
                        "INNER JOIN LineUp ON LineUp.LineUpID = LineupPlayer.LineupID WHERE LineUp.TeamID = ?",
                        {teamID}, db, "LineupPlayer", "lineupid, PlayerID, BattingPos, FieldingPos", 4);
    copyFromAssociation("SELECT TeamID, PlayerID, PlayLevel, Role, Depth FROM PitchingStaffRoles WHERE TeamID = ?",
                        {teamID}, db, "PitchingStaffRoles", "TeamID, PlayerID, PlayLevel, Role, depth", 5);
    // Gives a row for each player on the team, on the disabled list or not. The left join leaves
    // Null where there is no list entry, which becomes Disabled = False and zeros. The Disabled
    // flag in the file thus comes from the list and not from the Player table.
    copyFromAssociation(
        "SELECT Player.PlayerID, Player.PlayLevel, IIf(DisabledList.PlayerID IS NULL, False, True), "
        "Nz(DisabledList.OriginalDays, 0), Nz(DisabledList.DaysRemaining, 0), Nz(DisabledList.PlayLevelWhenPutOnDL, 0) "
        "FROM (Player INNER JOIN TeamPlayer ON Player.PlayerID = TeamPlayer.PlayerID) LEFT JOIN DisabledList ON "
        "DisabledList.PlayerID = Player.PlayerID WHERE TeamPlayer.TeamID = ?",
        {teamID}, db, "Players", "PlayerID, PlayLevel, Disabled, OriginalDays, DaysRemaining, PlayLevelWhenPutOnDL", 6);
    copyFromAssociation("SELECT PlayerID, HintType, TeamID, HintValueNumeric, HintValueBoolean FROM AIHints WHERE "
                        "TeamID = ?",
                        {teamID}, db, "AIHints", "PlayerID, HintType, TeamID, HintValueNumeric, HintValueBoolean", 5);
    copyFromAssociation("SELECT TeamID, PlayerID, Comment FROM mp_PlayersOnBlock WHERE TeamID = ?", {teamID}, db,
                        "mp_PlayersOnBlock", "TeamID, PlayerID, Comment", 3);
    t.commit();
}

void CMPChangesProc::writeFreeAgentGoalsFile(std::int32_t teamID, const std::string& path) {
    if (!db_) createChangesDatabaseAt(path);
    auto& db = *db_;
    dao::Transaction t(db);
    copyFromAssociation("SELECT GoalID, ID, TeamID, Description FROM FASigningGoals WHERE TeamID = ?", {teamID}, db,
                        "FASigningGoals", "goalID, id, TeamID, Description", 4);
    // The association's Sequence is not copied; the file numbers its rows as they are inserted.
    // Sorting by it here is therefore what keeps the order: rows with sequences 9, 14 and 20 of
    // one goal go in as 1, 2 and 3 in an otherwise empty table.
    copyFromAssociation("SELECT FASigningGoalPlayers.GoalID, PlayerID, Years, PercentIncrease FROM FASigningGoalPlayers "
                        "INNER JOIN FASigningGoals ON FASigningGoals.GoalID = FASigningGoalPlayers.GoalID WHERE "
                        "FASigningGoals.TeamID = ? ORDER BY FASigningGoals.ID, FASigningGoalPlayers.Sequence",
                        {teamID}, db, "FASigningGoalPlayers", "goalID, PlayerID, years, PercentIncrease", 4);
    t.commit();
}

bool CMPChangesProc::Create(std::int32_t teamID, std::int32_t writeType) {
    // Set before the file is created, because createChangesDatabase takes the file name from it.
    teamID_ = teamID;
    auto& net = internet();
    // Tested before any work is done. Moves made on an older copy would be turned down by the
    // import anyway when the next game differs, so the owner is told now.
    if (!net.associationFileInSync()) {
        core::leaveNotice(
            "The commissioner has uploaded a newer version of the association since the last time you submitted "
            "changes.  You will need to download the latest copy of the association and re-do any changes since your "
            "last download.");
        return false;
    }
    try {
        os::createFolders(CInternet::kvaFolder());
        // The result can be ignored because a failure arrives as an exception, which becomes a
        // notice here. This step also sets path_ and db_, which the steps below rely on.
        createChangesDatabase(writeType);
    } catch (const std::exception& e) {
        core::leaveNotice(std::string("Error creating file: ") + e.what());
        return false;
    }
    const bool roster = writeType == 1;
    showOnlineBusy(roster ? "Creating Roster Moves File.  Please wait..."
                                          : "Creating free agent goal file.  Please wait...");
    if (roster) {
        writeRosterMovesFile(teamID, path_);
    } else {
        writeFreeAgentGoalsFile(teamID, path_);
    }
    // The database must be closed before compressFile reads and replaces the file at the same
    // path. Closing it later would compress a file still in use.
    db_->Close();
    db_.reset();
    compressFile(path_, path_);
    hideOnlineBusy();
    const std::string remote = roster ? getRosterMovesFileName(teamID) : getFreeAgentGoalsFileName(teamID);
    const bool sent = net.uploadTeamRosterMoves(path_, remote);
    if (roster) {
        core::leaveNotice(sent ? "Latest roster moves have been uploaded."
                               : "Error uploading roster moves.  Please check you internet connection and "
                                 "FTP settings.");
    } else {
        core::leaveNotice(sent ? "Free agent goals have been uploaded."
                               : "Error uploading free agent goals.  Please check you internet connection "
                                 "and FTP settings.");
    }
    return sent;
}

// True means the file's moves are in the association, from this run or an earlier one, and tells
// the caller that the server copy can go. False means the file was refused with a notice, and the
// server copy stays. The checks run before the first write, so a refused file changes nothing.
bool CMPChangesProc::importRosterMovesFile(bool showMessages, std::int32_t teamID, const std::string& path) {
    // The file last applied for the team is kept by its digest with what it
    // wrote: a run stopped before it took the file off the server applies it
    // once, and the next import only takes it off.
    const std::string appliedKey = "mdMovesApplied" + std::to_string(teamID);
    // Taken from the file as it was sent, before openChangesFile expands it in place. Read later,
    // the digest would be of other bytes and would not match the stored one.
    const std::string digest = net::sha256Hex(os::readFile(path));
    if (core::assocDatabase()
            .OpenRecordset("SELECT 1 FROM MiscData WHERE UniqueKey = ? AND DataValueMemo = ?", dao::dbOpenSnapshot, 0,
                           {appliedKey, digest})
            ->IsEOF() == false)
        return true;
    db_ = openChangesFile(path, {std::begin(kRosterTables), std::end(kRosterTables)});
    auto& file = *db_;
    const std::string team = teamName(teamID);
    auto info = fileRows(file, "SELECT KV_VERSION, GUID_ID, nextGameID, TeamID FROM GeneralInfo");
    // A GeneralInfo without a row counts as version 0, so the comparison below decides that case
    // as well.
    const std::int32_t version = info->IsEOF() ? 0 : info->getLongOrZero(0);
    if (version != kChangesFileVersion) {
        core::leaveNotice("Roster moves file for " + team + " has an incompatible version.  Roster moves file version = " +
                          std::to_string(version) + ", your version = " + std::to_string(kChangesFileVersion) +
                          ".  Please make sure the commissioner and all owners are using the same version of " +
                          core::appTitle());
        return false;
    }
    if (info->getValue(1).toText() != core::worldInfo().getText(core::winGUID)) {
        core::leaveNotice(team + ": This roster move file is not compatible with the active association.");
        return false;
    }
    // The next game must match exactly. A file made when game 120 was next is refused once the
    // association has moved on to 121, because its rosters may have changed since.
    if (info->getLongOrZero(2) != localNextGame()) {
        core::leaveNotice(team + ":  This roster move file was made on an outdated version of the association and is not "
                          "compatible.  Please notify the owner that he/she must download the latest copy of the "
                          "association and re-do any roster moves.");
        return false;
    }
    // The team named inside the file must be the one the file was fetched for, and its rows must
    // stay with that team.
    if (info->getLongOrZero(3) != teamID || !fileStaysWithItsTeam(file, teamID)) {
        core::leaveNotice(team + ": This roster move file changes another team's rows and was refused.");
        return false;
    }
    info.reset();

    auto& master = core::assocDatabase();
    // All the writes below belong to this transaction, the digest included. The moves and the mark
    // that they were applied are thus kept together, which is what makes a repeated import
    // harmless.
    dao::Transaction write(master);
    // The owner's requests, then every waiting request of the master.
    for (auto rs = fileRows(file,
                            "SELECT MessageType, PlayerID, TeamID, RequestProcessed, MsgDate, NumericValue1, "
                            "NumericValue2, NumericValue3, Nz(TextValue1, ''), Nz(TextValue2, '') FROM mp_Requests "
                            "WHERE RequestProcessed = False AND TeamID = ?",
                            {teamID});
         !rs->IsEOF(); rs->MoveNext()) {
        // The ten columns follow the order of the SELECT above. No ID is passed on, so the request
        // gets its number from the association and not from the file.
        std::vector<Variant> v(10);
        for (int i = 0; i < 10; ++i) v[i] = rs->getValue(i);
        master.Execute("INSERT INTO mp_Requests (MessageType, PlayerID, TeamID, RequestProcessed, MsgDate, "
                       "NumericValue1, NumericValue2, NumericValue3, TextValue1, TextValue2) VALUES (" +
                           placeholders(10) + ")",
                       v);
    }
    // Must come before the lineups, staff and levels. Those steps ask playerIsOnTeam, which has to
    // see the releases and signings made here: a released player's rows are then dropped, and a
    // newly signed one's are accepted.
    processOwnerRequests();
    // The team's settings and owner details.
    bool logoCame = false;
    {
        auto rs = fileRows(file, std::string("SELECT ") + kTeamColumns +
                                     ", Password, email, OtherInfo, OwnerName, WebSite, Logo FROM Team");
        // A file without a Team row leaves the club's settings and owner details as they are.
        if (!rs->IsEOF()) {
            // The settings' count names every one of their columns, the owner's six follow.
            CORVANE_ASSERT(rs->fieldCount() == kTeamColumnCount + 6,
                           "a club's row of " + std::to_string(rs->fieldCount()) + " columns");
            std::string set;
            std::vector<Variant> v;
            std::string columns = kTeamColumns;
            // Cuts the column list at its commas. The first comma is at 12, so the first name is
            // "RotationType" and the next search starts at 13, where the leading blank is
            // stripped. The last name has no comma after it and takes the rest of the text; the
            // start computed after it is not used.
            std::size_t start = 0;
            for (int i = 0; i < kTeamColumnCount; ++i) {
                std::size_t end = columns.find(',', start);
                std::string name = columns.substr(start, end == std::string::npos ? std::string::npos : end - start);
                while (!name.empty() && name.front() == ' ') name.erase(0, 1);
                // Column names come from the constants above, while the file supplies just the
                // bound values. Name and value are added in the same pass, so their order stays
                // equal.
                set += (i ? ", " : "") + name + " = ?";
                v.push_back(rs->getValue(i));
                start = end + 1;
            }
            // The owner's five columns sit at positions 21 to 25 of the row, and the logo at 26.
            for (int i = 0; i < 5; ++i) {
                set += std::string(", ") + kOwnerColumns[i] + " = ?";
                v.push_back(rs->getValue(kTeamColumnCount + i));
            }
            const Variant logo = rs->getValue(kTeamColumnCount + 5);
            // An empty or Null logo is no request to remove one: the club keeps the logo the
            // association already has.
            if (!logo.isNull() && !logo.toText().empty()) {
                set += ", Logo = ?";
                v.push_back(logo);
                logoCame = true;
            }
            // The team is added last because its placeholder stands in the WHERE clause, after
            // those of the SET clause.
            v.push_back(teamID);
            master.Execute("UPDATE Team SET " + set + " WHERE TeamID = ?", v);
        }
    }
    // The lineups, under new ids.
    master.Execute("DELETE FROM LineupPlayer WHERE LineupID IN (SELECT LineUpID FROM LineUp WHERE TeamID = ?)", {teamID});
    // Runs after the delete of the lineup players, whose subquery finds them through these LineUp
    // rows. The other way round, the players would be left without a lineup.
    master.Execute("DELETE FROM LineUp WHERE TeamID = ?", {teamID});
    for (auto rs = fileRows(file, "SELECT lineupid, LineUpName, type, PlayLevel FROM Lineup"); !rs->IsEOF();
         rs->MoveNext()) {
        master.Execute("INSERT INTO LineUp (TeamID, LineUpName, Type, PlayLevel) VALUES (?, ?, ?, ?)",
                       {teamID, rs->getValue(1), rs->getValue(2), rs->getValue(3)});
        // The highest id is taken as that of the lineup just inserted, which relies on new lineups
        // getting rising ids. The players below must be attached to it and not to the id the file
        // uses.
        const Variant newID = master.OpenRecordset("SELECT MAX(LineUpID) FROM LineUp", dao::dbOpenSnapshot)->getValue(0);
        // The file's own lineup id finds the players here, and each is then stored under the new
        // id.
        for (auto p = fileRows(file, "SELECT PlayerID, BattingPos, FieldingPos FROM LineupPlayer WHERE lineupid = ?",
                               {rs->getValue(0)});
             !p->IsEOF(); p->MoveNext()) {
            if (!playerIsOnTeam(p->getValue(0).toLong(), teamID)) continue;  // released in step 2
            master.Execute("INSERT INTO LineupPlayer (LineupID, PlayerID, BattingPos, FieldingPos) VALUES (?, ?, ?, ?)",
                           {newID, p->getValue(0), p->getValue(1), p->getValue(2)});
        }
    }
    // The pitching staff.
    master.Execute("DELETE FROM PitchingStaffRoles WHERE TeamID = ?", {teamID});
    for (auto rs = fileRows(file, "SELECT PlayerID, PlayLevel, Role, depth FROM PitchingStaffRoles"); !rs->IsEOF();
         rs->MoveNext()) {
        // Skips a player who left the team through a request above, or whose signing was rejected.
        if (!playerIsOnTeam(rs->getValue(0).toLong(), teamID)) continue;
        master.Execute("INSERT INTO PitchingStaffRoles (TeamID, PlayerID, PlayLevel, Role, Depth) VALUES (?, ?, ?, ?, ?)",
                       {teamID, rs->getValue(0), rs->getValue(1), rs->getValue(2), rs->getValue(3)});
    }
    // Levels and the disabled list.
    for (auto rs = fileRows(file,
                            "SELECT PlayerID, PlayLevel, Disabled, OriginalDays, DaysRemaining, PlayLevelWhenPutOnDL "
                            "FROM Players");
         !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t player = rs->getValue(0).toLong();
        if (!playerIsOnTeam(player, teamID)) continue;
        const bool disabled = rs->getValue(2).toBool();
        // The level is taken over for each player still on the team, whatever his place on the
        // disabled list.
        master.Execute("UPDATE Player SET PlayLevel = ? WHERE PlayerID = ?", {rs->getValue(1), player});
        // Asks the association and not the file, since the two can differ: the owner may have put
        // a player on the list or taken him off.
        const bool listed =
            master.OpenRecordset("SELECT COUNT(*) FROM DisabledList WHERE PlayerID = ?", dao::dbOpenSnapshot, 0, {player})
                ->getValue(0)
                .toLong() > 0;
        // A player disabled in both keeps the days the association holds; one new to the list gets
        // the file's values. A player listed here but not disabled in the file is taken off. When
        // neither has him, nothing but his level changes.
        if (disabled) {
            master.Execute("UPDATE Player SET Disabled = True WHERE PlayerID = ?", {player});
            if (!listed)
                master.Execute("INSERT INTO DisabledList (PlayerID, TeamID, OriginalDays, DaysRemaining, "
                               "PlayLevelWhenPutOnDL) VALUES (?, ?, ?, ?, ?)",
                               {player, teamID, rs->getValue(3), rs->getValue(4), rs->getValue(5)});
        } else if (listed) {
            master.Execute("UPDATE Player SET Disabled = False WHERE PlayerID = ?", {player});
            master.Execute("DELETE FROM DisabledList WHERE PlayerID = ?", {player});
        }
    }
    // Hints and the trading block.
    master.Execute("DELETE FROM AIHints WHERE TeamID = ?", {teamID});
    // The rows are stored under the team being imported, in place of those deleted just before, so
    // hints the owner removed disappear here too.
    for (auto rs = fileRows(file, "SELECT PlayerID, HintType, HintValueNumeric, HintValueBoolean FROM AIHints");
         !rs->IsEOF(); rs->MoveNext())
        master.Execute("INSERT INTO AIHints (PlayerID, HintType, TeamID, HintValueNumeric, HintValueBoolean) VALUES (?, "
                       "?, ?, ?, ?)",
                       {rs->getValue(0), rs->getValue(1), teamID, rs->getValue(2), rs->getValue(3)});
    master.Execute("DELETE FROM mp_PlayersOnBlock WHERE TeamID = ?", {teamID});
    // A file written before the block kept comments brings its players without one.
    bool withComments = false;
    for (const auto& field : file.tableDef("mp_PlayersOnBlock").fields)
        withComments = withComments || corvane::equalsNoCase(field.name, "Comment");
    // Selecting Null in place of the missing column keeps the row two columns wide, so the insert
    // below serves both kinds of file.
    for (auto rs = fileRows(file, withComments ? "SELECT PlayerID, Comment FROM mp_PlayersOnBlock"
                                               : "SELECT PlayerID, Null FROM mp_PlayersOnBlock");
         !rs->IsEOF(); rs->MoveNext())
        master.Execute("INSERT INTO mp_PlayersOnBlock (TeamID, PlayerID, Comment) VALUES (?, ?, ?)",
                       {teamID, rs->getValue(0), rs->getValue(1)});
    // One row is kept for each team, under a key such as "mdMovesApplied7", and the new digest
    // replaces the old. A file is therefore recognised as applied until another one for the same
    // team has been imported.
    master.Execute("DELETE FROM MiscData WHERE UniqueKey = ?", {appliedKey});
    master.Execute("INSERT INTO MiscData (UniqueKey, DataValueMemo) VALUES (?, ?)", {appliedKey, digest});
    if (showMessages) core::leaveNotice("Roster moves for " + team + " have been imported.");
    write.commit();
    // Waits for the commit, so no logo is exported for changes that were not kept.
    if (logoCame) records::exportTeamLogo(teamID, "", "");
    return true;
}

void CMPChangesProc::importFreeAgentGoalsFile(bool showMessages, std::int32_t teamID, const std::string& path) {
    db_ = openChangesFile(path, {"FASigningGoals", "FASigningGoalPlayers"});
    auto& file = *db_;
    auto& master = core::assocDatabase();
    dao::Transaction write(master);
    // Holds the goals this run has added. The player rows below are matched against it, so players
    // of a goal that was passed over, or that the file does not list for this team, are left out.
    std::set<std::string> goals;
    for (auto rs = fileRows(file, "SELECT goalID, Description FROM FASigningGoals WHERE TeamID = ?", {teamID});
         !rs->IsEOF(); rs->MoveNext()) {
        // A goal whose identity another club's goal already has would hand
        // this file's players to that club: refused.
        if (master.OpenRecordset("SELECT GoalID FROM FASigningGoals WHERE GoalID = ?", dao::dbOpenSnapshot, 0,
                                 {rs->getValue(0)})
                ->IsEOF() == false)
            continue;
        goals.insert(rs->getValue(0).toText());
        // Reached just for a goal whose id the association does not have yet. Importing the same
        // file a second time therefore adds neither its goals nor their players again.
        master.Execute("INSERT INTO FASigningGoals (TeamID, GoalID, Description) VALUES (?, ?, ?)",
                       {teamID, rs->getValue(0), rs->getValue(1)});
    }
    // The insert passes no Sequence, so reading in the file's order is what carries the owner's
    // order of preference along.
    for (auto rs = fileRows(file, "SELECT goalID, PlayerID, PercentIncrease, years FROM FASigningGoalPlayers ORDER BY "
                                  "Sequence");
         !rs->IsEOF(); rs->MoveNext()) {
        if (!goals.count(rs->getValue(0).toText())) continue;
        master.Execute("INSERT INTO FASigningGoalPlayers (GoalID, PlayerID, PercentIncrease, Years) VALUES (?, ?, ?, ?)",
                       {rs->getValue(0), rs->getValue(1), rs->getValue(2), rs->getValue(3)});
    }
    if (showMessages) core::leaveNotice("Free agent goals for " + teamName(teamID) + " have been imported.");
    write.commit();
}

// The result says whether a file was there to import, not whether it was applied: a refused file
// also gives true, and its notice tells what happened.
bool CMPChangesProc::import(std::int32_t teamID, std::int32_t type, bool showMessages) {
    teamID_ = teamID;
    auto& net = internet();
    const bool roster = type == 1;
    const std::string name = roster ? getRosterMovesFileName(teamID) : getFreeAgentGoalsFileName(teamID);
    path_ = CInternet::kvaFolder() + "/" + name;
    // With a server address, the local copy is deleted before the download, so an old file cannot
    // be taken for a new one when the server has none. Without an address, a file already in the
    // folder is used as it is.
    if (!core::worldInfo().getText(core::winFTPAddress).empty()) {
        if (os::exists(path_)) os::deleteFile(path_);
        os::createFolders(CInternet::kvaFolder());
        if (net.fileExistsOnFTP(name)) net.downLoadTeamRosters(teamID, name, path_, false);
    }
    bool present = os::exists(path_);
    // While the file named by kSimmingFileName is on the server, roster moves are treated as
    // absent and stay there for a later import. Goals are not held back by it.
    if (present && roster && net.fileExistsOnFTP(kSimmingFileName)) present = false;
    if (!present) {
        if (showMessages) core::leaveNotice("No roster moves exist for " + teamName(teamID));
        return false;
    }
    // Clears up on each way out from here on, exceptions included. The database is closed before
    // its file is removed, and the error code keeps a failed removal from throwing out of the
    // destructor. The local copy goes even when the file was refused.
    struct Cleanup {
        CMPChangesProc& self;
        ~Cleanup() {
            if (self.db_) self.db_->Close();
            self.db_.reset();
            std::error_code ec;
            fs::remove(self.path_, ec);
        }
    } cleanup{*this};
    if (roster) {
        // Stays false when the file is refused or cannot be read, and the server copy is then
        // kept.
        bool applied = false;
        try {
            applied = importRosterMovesFile(showMessages, teamID, path_);
        } catch (const corvane::Error& e) {
            // A file this program cannot read as a changes file is refused like an outdated one.
            core::leaveNotice(teamName(teamID) + ": This roster move file is not compatible with the active association.  " +
                              records::escapeHtml(os::fileFault(name, e.description())));
        }
        // This is the gap the stored digest is for. A run that stops here has committed the moves
        // but left the file on the server; the next import recognises the digest, returns true
        // without writing and deletes it.
        if (applied) corvane::core::killPoint("moves applied");
        if (applied) net.deleteFileFTP(name);
    } else {
        try {
            // Nothing is deleted from the server afterwards. A goals file fetched again does no
            // harm, because goals already stored are passed over.
            importFreeAgentGoalsFile(showMessages, teamID, path_);
        } catch (const corvane::Error& e) {
            core::leaveNotice(teamName(teamID) + ": This free agent goal file cannot be read and was refused.  " +
                              records::escapeHtml(os::fileFault(name, e.description())));
        }
    }
    return true;
}

}  // namespace corvane::online
