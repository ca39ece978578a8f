// Rating the pool: the statistics work tables, the ratings from analysed
// statistics, defence, the arbitrator rank and, with finances, the salary
// requests.
#include <string>

#include "core/app_context.h"
#include "core/progress_info.h"
#include "core/world_info.h"
#include "league/player_pool.h"
#include "league/pool_internal.h"
#include "platform/dao/dao.h"

namespace corvane::league {

namespace {

// A work table, the stored query that makes it and its indexed columns in
// the order of their indexes I1, I2, ...
struct WorkTable {
    const char* table;
    const char* query;
    const char* columns[11];
};
constexpr WorkTable kPitcherDraft{"PitcherDraft",
                                  "MakePitcherDraft2",
                                  {"PlayerID", "Age", "Improvementseed", "CompSeed", "BAVG", "SLG", "PitcherClass",
                                   "totHR", "totWalks", "totK", "Pitches"}};
constexpr WorkTable kFielderDraft{"FielderDraft",
                                  "MakeFielderDraft2",
                                  {"PlayerID", "Age", "Improvementseed", "CompSeed", "totHR", "totDoubles",
                                   "PrimaryPos", "SecondaryPos", "BAVG", "SLG", "totWalks"}};

void dropIfThere(dao::Database& db, const WorkTable& t) {
    db.refreshTableDefs();
    if (db.tableExists(t.table)) db.Execute(std::string("DROP TABLE ") + t.table);
}

void makeAndIndex(dao::Database& db, const WorkTable& t) {
    auto query = db.queryDef(t.query);
    query->Execute();
    query->Close();
    int n = 0;
    for (const char* column : t.columns) {
        db.Execute("CREATE INDEX I" + std::to_string(++n) + " ON " + t.table + " (" + column + ")");
    }
}

}  // namespace

void CPlayerPool::ratePlayers(core::IProgessInfo* oMsg, std::int32_t lOnlyThisPlayerID) {
    dao::Database& db = pool::database();
    dao::Transaction transaction(db);
    // The work tables, always of the whole pool.
    dropIfThere(db, kPitcherDraft);
    makeAndIndex(db, kPitcherDraft);
    dropIfThere(db, kFielderDraft);
    postStatus(oMsg, "Rating Players...", false);
    makeAndIndex(db, kFielderDraft);
    // Ratings from the analysed statistics.
    rateFromAnalysedStats(oMsg, lOnlyThisPlayerID);
    // The fielders' defence.
    postStatus(oMsg, "Rating Defense...", false);
    rateDefense();
    // The rank is a percentile over everybody.
    rankForArbitration();
    // Salary requests only when the association has finances.
    if (core::worldInfo().getBool(core::winFinances)) {
        postStatus(oMsg, "Calculating Base Salary Requests...", false);
        calcSalaryRequests(lOnlyThisPlayerID, false);
    }
    transaction.commit();
}

void CPlayerPool::rateDefense() {
    // Real division, rounded as the whole-number column rounds.
    pool::database().Execute(
        "UPDATE Player SET DefenseRating = CLng(((ARM * 1) + (HANDS * 3) + (RANGE * 2)) / 6.0) WHERE Retired = FALSE");
}

}  // namespace corvane::league
