#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "core/app_title.h"
#include "core/assoc_data.h"
#include "core/association.h"
#include "core/fatal.h"
#include "core/app_context.h"
#include "core/kill_points.h"
#include "core/lifecycle_hooks.h"
#include "core/main_pages.h"
#include "core/notices.h"
#include "core/photo_cache.h"
#include "core/app_loop.h"
#include "maintenance/db_convert.h"
#include "maintenance/step_work.h"
#include "maintenance/upgrade_steps.h"
#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"

namespace corvane::maintenance {
namespace {

using corvane::Variant;

dao::OpenOptions connection(bool exclusive) {
    dao::OpenOptions o;
    o.exclusive = exclusive;
    o.connect = corvane::core::sharedConnectString();
    return o;
}

// Closes the global connection and opens the same file again.
void reopen(bool exclusive) {
    auto& G = corvane::core::session();
    // A close with a version's transaction open would drop its writes.
    CORVANE_ASSERT(G.assocDb && G.assocDb->transactionDepth() == 0, "the association reopened inside a write");
    const std::string file = G.assocDb->Name();
    G.assocDb->Close();
    G.assocDb.reset();
    G.assocDb = dao::openDatabase(file, connection(exclusive));
}

// Changes this program's template made after the version numbers stopped
// counting (keys of Outcomes2 and BoxPitchingDetail, the news tables'
// bodies and tags, the trading block's comments, the season a real
// player was converted from, the declined offers' columns, the key of a
// club's lines by year): a file
// without them is given them, in one change.
void applyTemplateChanges(dao::Database& db) {
    using corvane::lowerAscii;
    std::vector<std::string> changes;
    if (corvane::core::tableExists("Outcomes2", db)) {
        bool byGame = false;
        for (const auto& index : db.tableDef("Outcomes2").indexes) {
            const std::string name = lowerAscii(index.name);
            if (name == "pitchergames" || name == "battergames" || name == "gamesid")
                changes.push_back("DROP INDEX " + index.name + " ON Outcomes2");
            byGame = byGame || name == "gameplayers";
        }
        if (!byGame) changes.push_back("CREATE INDEX GamePlayers ON Outcomes2 (GamesID, PitcherID, BatterID, PlayLevel)");
    }
    if (corvane::core::tableExists("BoxPitchingDetail", db)) {
        for (const auto& index : db.tableDef("BoxPitchingDetail").indexes) {
            if (lowerAscii(index.name) == "playerid") changes.push_back("DROP INDEX " + index.name + " ON BoxPitchingDetail");
        }
    }
    // Keys the template gained later, by table, name and columns.
    struct Key {
        const char* table;
        const char* name;
        const char* columns;
    };
    static constexpr Key kLaterKeys[] = {{"CareerTotalsByTeam", "TeamYear", "TeamID, YearNumber"}};
    for (const auto& k : kLaterKeys) {
        if (!corvane::core::tableExists(k.table, db)) continue;
        bool present = false;
        for (const auto& index : db.tableDef(k.table).indexes) present = present || lowerAscii(index.name) == lowerAscii(k.name);
        if (!present) changes.push_back(std::string("CREATE INDEX ") + k.name + " ON " + k.table + " (" + k.columns + ")");
    }
    struct Column {
        const char* table;
        const char* name;
        const char* type;
    };
    static constexpr Column kLaterColumns[] = {
        {"KVSNStories", "StoryDetail", "LONGTEXT"},  {"KVSNStories", "MiscData1", "LONG"},
        {"KVSNStories", "MiscData2", "LONG"},        {"KVSNStories", "MiscData3", "LONG"},
        {"KVSNNotables", "HeaderText", "TEXT(255)"}, {"KVSNNotables", "StoryDetail", "LONGTEXT"},
        {"KVSNNotables", "SpecialCode", "LONG DEFAULT 0"}, {"mp_PlayersOnBlock", "Comment", "TEXT(50)"},
        {"Player", "LahmanYear", "LONG DEFAULT 0"},  {"PlayerAccum", "LahmanYear", "LONG DEFAULT 0"},
    };
    for (const auto& c : kLaterColumns) {
        if (!corvane::core::tableExists(c.table, db)) continue;
        bool present = false;
        for (const auto& field : db.tableDef(c.table).fields) present = present || lowerAscii(field.name) == lowerAscii(c.name);
        if (!present) changes.push_back(std::string("ALTER TABLE ") + c.table + " ADD COLUMN " + c.name + " " + c.type);
    }
    // DeclinedOffers came with the asking club's human counterpart and the
    // date: it keeps the player asked about and the club that asked.
    if (corvane::core::tableExists("DeclinedOffers", db)) {
        std::vector<std::string> names;
        for (const auto& field : db.tableDef("DeclinedOffers").fields) names.push_back(lowerAscii(field.name));
        const auto has = [&](const char* n) { return std::find(names.begin(), names.end(), n) != names.end(); };
        if (has("playerid") && !has("humanplayerid"))
            changes.push_back("ALTER TABLE DeclinedOffers RENAME COLUMN PlayerID TO HumanPlayerID");
        for (const char* gone : {"HumanTeamID", "OfferDate"}) {
            if (has(lowerAscii(gone).c_str())) changes.push_back(std::string("ALTER TABLE DeclinedOffers DROP COLUMN ") + gone);
        }
    }
    if (changes.empty()) return;
    dao::Transaction change(db);
    for (const auto& sql : changes) db.Execute(sql);
    change.commit();
}

// The error mode of a run: abort-on-failure until the step of 363 begins.
struct Run {
    bool skipFailures = false;
    // Runs one piece of work; in skip-on-failure a failure is passed over.
    template <class F>
    void guard(F&& work) {
        if (!skipFailures) {
            work();
            return;
        }
        try {
            work();
        } catch (const corvane::core::FatalExit&) {
            throw;
        } catch (const std::exception&) {
            // Passed over: the run goes on with the next statement.
        }
    }
};

void runStep(const UpgradeStep& step, Run& run) {
    auto& db = corvane::core::assocDatabase();
    // The version's statements are one change: its transaction is open and the outermost.
    CORVANE_ASSERT(db.transactionDepth() == 1, "a step begun with " + std::to_string(db.transactionDepth()) +
                                                   " transactions open");
    if (step.movesMinorStats) run.skipFailures = true;
    for (const auto& op : step.ops) {
        run.guard([&] {
            if (op.kind == StepOpKind::Call) {
                op.work();
            } else {
                db.Execute(op.statement());
            }
        });
    }
}

std::string describe(const std::exception& e) { return e.what(); }

}  // namespace

bool upgradeLeagueFile(corvane::core::Answerer& owner) {
    auto& G = corvane::core::session();
    const std::string app = core::appTitle();
    std::int32_t storedVersion = 0;
    bool transactionOpen = false;
    Run run;
    work::run() = {};
    try {
        // The file's version.
        {
            auto rs = corvane::core::assocDatabase().OpenRecordset("SELECT VersionNumber FROM Version", dao::dbOpenSnapshot,
                                                                dao::dbForwardOnly);
            if (rs->IsEOF()) throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record.");
            const Variant v = rs->getValue(0);
            rs->Close();
            if (v.isNull()) throw dao::Error(dao::errnum::kTypeMismatch, "The file's version is empty.");
            storedVersion = v.toLong();
        }
        // A current file is opened as it is; one too old is refused.
        if (storedVersion >= kCurrentVersion) return true;
        if (storedVersion < kOldestVersion) {
            corvane::core::leaveNotice(corvane::core::olderFileRefusalText(), true);
            return false;
        }
        // The user is told, and the file reopened for the upgrade.
        owner.tellFirst(app + " needs to upgrade this association to be compatible with the latest version of the "
                              "software.  WARNING! This may take a moment, so please be patient.");
        if (auto& busy = corvane::core::lifecycleHooks().showBusyMessage) {
            busy(true, "Upgrading association file, please wait...", false, false);
        }
        reopen(true);
        // One version at a time, each in its own transaction.
        for (std::int32_t target = storedVersion + 1; target <= kCurrentVersion; ++target) {
            // Questions come before the version's transaction.
            work::askBeforeStep(target, owner);
            auto& db = corvane::core::assocDatabase();
            db.BeginTrans();
            transactionOpen = true;
            runStep(upgradeStep(target), run);
            corvane::core::killPoint("upgrade to " + std::to_string(target));
            run.guard([&] { db.Execute("UPDATE Version SET VersionNumber = " + std::to_string(target)); });
            run.guard([&] {
                db.CommitTrans();
                transactionOpen = false;
            });
            if (transactionOpen) {
                // A commit refused in skip-on-failure: nothing of it stays.
                db.Rollback();
                transactionOpen = false;
            }
            // Notices wait for the commit.
            for (const auto& notice : work::run().notices) corvane::core::leaveNotice(notice);
            work::run().notices.clear();
        }
        // The photo cache is rebuilt if a step deleted it, the file reopened and the template's changes applied.
        if (work::run().photoCacheDeleted) {
            run.guard([] { corvane::core::refreshPhotoCache("The upgrade needs to rebuild some cache files.  This may take a moment."); });
        }
        run.guard([] { reopen(false); });
        run.guard([] { applyTemplateChanges(corvane::core::assocDatabase()); });
        corvane::core::leaveNotice("The association file has been upgraded successfully.");
        return true;
    } catch (const corvane::core::FatalExit&) {
        throw;
    } catch (const std::exception& e) {
        // A failure rolls the version's transaction back and ends the program.
        if (transactionOpen && G.assocDb) {
            try {
                G.assocDb->Rollback();
            } catch (const std::exception&) {
                // The connection is gone: nothing of the version was kept.
            }
        }
        // The program ends: what the upgrade said so far is read first.
        corvane::core::showNotices();
        corvane::core::showLastMessage(app + " was unable to upgrade the association from version " +
                                           std::to_string(storedVersion) + " to version " +
                                           std::to_string(kCurrentVersion) + " Detailed Error Desc:" + describe(e),
                                       "Upgrade Error");
        endAfterFailedUpgrade();
    }
}

void endAfterFailedUpgrade() {
    corvane::core::pumpMessages();
    if (const auto& release = corvane::core::mainWindowHooks().release) release();
    corvane::core::process().fatalExitFlag = true;
    // Nothing more is written: the file stays at its last committed version.
    try {
        if (corvane::core::session().assocDb) corvane::core::session().assocDb->Close();
    } catch (const std::exception&) {
    }
    corvane::core::session().assocDb.reset();
    throw corvane::core::FatalExit("The association could not be upgraded.");
}

}  // namespace corvane::maintenance
