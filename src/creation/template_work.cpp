/*
 * Prepares the work copy of a template and then turns it into a new association's database.
 * openTemplateWork comes first and clears HumanOwned for every club; finishTemplateWork relies on
 * that when it marks at most one club as the user's. The finishing step stores the pool choice
 * through writeMiscData, empties the player tables if a new pool is wanted, and derives the
 * starting state from that choice and from whether any roster row exists.
 */
#include "creation/template_work.h"

namespace corvane::creation {
namespace {

// Emptied, in this order, when the template starts with a new player pool.
constexpr const char* kPoolTables[] = {"SpringTrainingResults", "FielderDraft", "Lineup", "LineupPlayer",
                                       "PitcherDraft", "PitchingStaffRoles", "PlayerPics", "KVSNStories",
                                       "KVSN", "ScoutEvals", "SplitControlStats", "TeamPlayer",
                                       "Transactions", "Player"};

constexpr std::int32_t kStateInitialDraft = 1;
constexpr std::int32_t kStateRegularSeason = 8;

bool anyTeamPlayer(dao::Database& db) {
    auto rs = db.OpenRecordset("SELECT * FROM TeamPlayer", dao::dbOpenSnapshot);
    const bool any = !rs->IsEOF();
    rs->Close();
    return any;
}

}  // namespace

void writeMiscData(dao::Database& db, const std::string& key, std::int32_t longValue, const std::string& memo) {
    // Deleting first leaves one row per key however often a key is written, so callers need not
    // know whether it exists.
    db.Execute("DELETE FROM MiscData WHERE UniqueKey = ?", {corvane::Variant(key)});
    db.Execute("INSERT INTO MiscData (UniqueKey, DataValueLong, DataValueMemo) VALUES (?, ?, ?)",
               {corvane::Variant(key), corvane::Variant(longValue),
                memo.empty() ? corvane::Variant(corvane::Null) : corvane::Variant(memo)});
}

dao::DatabasePtr openTemplateWork(const std::string& path) {
    dao::OpenOptions options;
    options.outside = true;
    options.requiredTables = {"MiscData", "World", "Team"};
    options.connect = dao::sharedConnect();
    auto work = dao::openDatabase(path, options);
    work->Execute("UPDATE Team SET HumanOwned = False");
    return work;
}

void finishTemplateWork(dao::Database& work, const std::string& name, std::int32_t teamID, bool newPool) {
    dao::Transaction t(work);
    writeMiscData(work, "mdNeedPlayers", newPool ? 1 : 0);
    // A template with roster rows and no new pool starts in state 8; a new pool, or an empty
    // TeamPlayer table, gives state 1.
    std::int32_t state = kStateRegularSeason;
    if (newPool) {
        // The draft tables exist only while a draft runs.
        for (const char* table : kPoolTables) {
            if (work.tableExists(table)) work.Execute(std::string("DELETE FROM ") + table);
        }
        state = kStateInitialDraft;
    } else if (!anyTeamPlayer(work)) {
        // A template saved before its initial draft keeps its pool for that
        // draft: a season of empty rosters cannot be played.
        state = kStateInitialDraft;
    }
    work.Execute("UPDATE World SET State = ?, WorldName = ?", {corvane::Variant(state), corvane::Variant(name)});
    // A teamID of 0 leaves every club as openTemplateWork set it.
    if (teamID != 0) work.Execute("UPDATE Team SET HumanOwned = True WHERE TeamID = ?", {corvane::Variant(teamID)});
    t.commit();
}

}  // namespace corvane::creation
