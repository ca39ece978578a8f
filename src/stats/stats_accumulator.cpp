#include "stats/stats_accumulator.h"

#include "core/app_context.h"
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/assoc_data.h"
#include "core/history_files.h"
#include "core/notices.h"
#include "core/season_start.h"
#include "core/world_info.h"
#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "records/lookups.h"
#include "stats/stats_db.h"

namespace corvane::stats {
namespace {

namespace fs = std::filesystem;
using corvane::Variant;

using corvane::core::kRsScoutEvals;

// The scout's view replaces the player's own ratings in the snapshot.
struct RatingColumn {
    const char* accum;
    const char* eval;
};
constexpr RatingColumn kRatingSnapshot[] = {
    {"ContactRating", "Contact"}, {"EyeRating", "eye"},         {"PowerRating", "power"},
    {"speed", "speed"},           {"arm", "arm"},               {"Hands", "Hands"},
    {"range", "range"},           {"VelocityRating", "velocity"}, {"ControlRating", "Control"},
    {"StuffRating", "Stuff"},     {"HoldRating", "HoldRunner"}, {"EnduranceRating", "Endurance"},
    {"ImprovementSeed", "FuturePotential"},
};

constexpr std::int32_t kFirstPostSeasonGameType = 3;

bool hasPostseason() {
    const auto& hook = statsHooks().hasPostseason;
    return hook ? hook() : true;
}

// Copies every column of the source's current row into the column of the
// same name of the row being added; a column the target lacks raises.
void copyRow(dao::Recordset& from, dao::Recordset& to) {
    for (int i = 0; i < from.fieldCount(); ++i) to.set(from.fieldName(i), from.getValue(i));
}

// Plays of games before the post-season still in the association.
bool regularSeasonPlaysLeft() {
    CORVANE_ASSERT(core::session().assocDb != nullptr, "the season's plays looked for with no association open");
    auto rs = core::session().assocDb->OpenRecordset(
        "SELECT 1 FROM Outcomes2 INNER JOIN Games ON Games.GamesID = Outcomes2.GamesID WHERE Games.GameType < ?",
        dao::dbOpenSnapshot, dao::dbForwardOnly, {Variant(kFirstPostSeasonGameType)});
    return !rs->IsEOF();
}

void closeQuietly(const std::shared_ptr<dao::Recordset>& rs) {
    try {
        if (rs && rs->isOpen()) rs->Close();
    } catch (...) {
        // Releasing only.
    }
}

}  // namespace

StatsHooks& statsHooks() {
    return corvane::core::perContext<StatsHooks>();
}

void CStatsAccumulator::buildPlayerAccum(std::int32_t yearNumber) {
    {
        db::ScopedClose accum(core::openAssocRecordset("PlayerAccum", dao::dbOpenTable, 0));
        db::ScopedClose players(core::openAssocRecordset(
            "SELECT * FROM Player WHERE (Retired = False) OR (G > 0) OR (PlayLevel = 2)", dao::dbOpenDynaset, 0));
        db::ScopedClose teamPlayer(core::openAssocRecordset("TeamPlayer", dao::dbOpenTable, 0));
        teamPlayer->setIndex("PlayerID");
        core::session().assocDb->Execute("DELETE FROM PlayerAccum WHERE YearNumber = 0");

        std::int32_t scoutID = core::session().userScoutID;
        if (scoutID == 0) scoutID = records::getScoutIDByTeam(1);
        auto evals = core::persistentRecordset(kRsScoutEvals);
        if (!evals) throw dao::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set.");

        for (; !players->IsEOF(); players->MoveNext()) {
            const Variant playerID = players->get("PlayerID");
            accum->AddNew();
            copyRow(*players, *accum);
            teamPlayer->Seek("=", playerID);
            accum->set("TeamID", teamPlayer->NoMatch() ? Variant(0) : teamPlayer->get("TeamID"));
            accum->set("YearNumber", yearNumber);
            const Variant keys[] = {playerID, Variant(scoutID)};
            evals->SeekKeys("=", keys, 2);
            if (!evals->NoMatch()) {
                for (const auto& c : kRatingSnapshot) accum->set(c.accum, evals->get(c.eval));
            }
            accum->Update();
        }
    }

    // The plays stay in the association until they are archived: the season
    // reset below deletes them. With a post-season the regular season's
    // went before the play-offs, unless that archive failed; the
    // post-season's are never archived.
    bool archive = !hasPostseason();
    if (!archive && regularSeasonPlaysLeft()) {
        core::session().assocDb->Execute("DELETE FROM Outcomes2 WHERE GamesID IN (SELECT GamesID FROM Games WHERE "
                                         "GameType >= ?)",
                                         {Variant(kFirstPostSeasonGameType)});
        archive = true;
    }
    if (archive && !archiveSeasonPlays()) throw corvane::Error(dao::errnum::kGeneric, failureText());
    core::resetStatistics();
}

bool CStatsAccumulator::archiveBeforePlayoffs() {
    if (!archiveSeasonPlays()) {
        corvane::core::leaveNotice(failureText(), true);
        return false;
    }
    CORVANE_ASSERT(core::session().assocDb != nullptr, "the season's plays archived with no association open");
    core::session().assocDb->Execute("DELETE FROM Outcomes2");
    return true;
}

std::string CStatsAccumulator::failureText() const {
    std::string file;
    try {
        file = " " + core::currentHistoryFilePath();
    } catch (const std::exception&) {
        // No association open: the file goes unnamed.
    }
    return "The season's plays could not be archived in the history file" + file + ": " + lastError_ +
           "\n\nThey stay in the association and are archived at the end of the season.";
}

bool CStatsAccumulator::archiveSeasonPlays() {
    lastError_.clear();
    dao::DatabasePtr hist;
    std::shared_ptr<dao::Recordset> from, to;
    try {
        core::rollOverHistoryFile();
        dao::OpenOptions options;
        options.exclusive = true;
        options.connect = dao::sharedConnect();
        hist = dao::openDatabase(core::currentHistoryFilePath(), options);
        // The archive only appends: a small page cache writes the season's
        // pages out as they fill instead of holding them all until the commit,
        // and a rollback journal puts them in the file once, where the log
        // would hold them and copy them again at the close. The change of
        // journal writes the file's header: a file without the archive's
        // tables is refused before it, and stays as it was.
        hist->Execute("PRAGMA cache_size = -2048");
        for (const char* table : {"Outcomes_History", "Games_History"}) {
            hist->OpenRecordset(std::string("SELECT 1 FROM ") + table + " LIMIT 0", dao::dbOpenSnapshot,
                                dao::dbReadOnly | dao::dbForwardOnly)
                ->Close();
        }
        hist->Execute("PRAGMA journal_mode = DELETE");
        auto& world = core::worldInfo();
        const std::int32_t year = world.getLong(corvane::core::winCurrentYear);

        // All of one archive or nothing: a failed archive leaves no half
        // season behind for the retry.
        hist->BeginTrans();
        if (world.getLong(corvane::core::winNumSeasonsCompleted) == 0) {
            hist->Execute("DELETE FROM Outcomes_History");
            hist->Execute("DELETE FROM Games_History");
        }
        // A replayed archive (its game rolled back after the history committed)
        // replaces the year's plays instead of adding them twice. A year's
        // plays and games are archived together, so a year without games
        // there has no plays there: the plays, millions of rows with no key
        // by year, are searched only for a replay.
        if (!hist->OpenRecordset("SELECT 1 FROM Games_History WHERE YearNumber = ? LIMIT 1", dao::dbOpenSnapshot,
                                 dao::dbReadOnly | dao::dbForwardOnly, {Variant(year)})
                 ->IsEOF()) {
            hist->Execute("DELETE FROM Outcomes_History WHERE YearNumber = ?", {Variant(year)});
        }
        // The season's plays, its largest table, go across as stored, in
        // their order, with the year.
        dao::Database& assoc = core::assocDatabase();
        std::vector<std::string> columns;
        for (const auto& f : assoc.tableDef("Outcomes2").fields) {
            if (corvane::lowerAscii(f.name) != "yearnumber") columns.push_back(f.name);
        }
        hist->appendRowsFrom("Outcomes_History", assoc, "Outcomes2", columns,
                             {{"YearNumber", Variant(year)}});

        to = hist->OpenRecordset("Games_History", dao::dbOpenTable);
        to->setIndex("PrimaryKey");
        from = core::openAssocRecordset("Games", dao::dbOpenTable, 0);
        for (; !from->IsEOF(); from->MoveNext()) {
            const Variant keys[] = {from->get("GamesID"), Variant(year)};
            to->SeekKeys("=", keys, 2);
            if (!to->NoMatch()) continue;
            to->AddNew();
            copyRow(*from, *to);
            to->set("YearNumber", year);
            to->Update();
        }
        from->Close();
        to->Close();
        // The season's plays and games are one archive: nothing in between may have ended it.
        CORVANE_ASSERT(hist->transactionDepth() == 1,
                       std::to_string(hist->transactionDepth()) + " transactions open on the history file at the archive's end");
        hist->CommitTrans();
        // The file goes back to the log every other open of it keeps.
        hist->Execute("PRAGMA journal_mode = WAL");
        hist->Close();
        return true;
    } catch (const std::exception& e) {
        lastError_ = e.what();
        closeQuietly(from);
        closeQuietly(to);
        if (hist) {
            try {
                if (hist->transactionDepth() > 0) hist->Rollback();
                hist->Close();
            } catch (...) {
                // The file is released either way.
            }
        }
        return false;
    }
}

}  // namespace corvane::stats
