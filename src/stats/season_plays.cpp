/*
 * Collects the current year's plays from the history files into two maps, by batter and by
 * pitcher, and keeps them in the association cache between calls. Every lookup of archived plays
 * passes through heldPlays, which gives nothing during the regular season and otherwise compares a
 * stamp of the files with the one stored beside the maps, rereading on a difference. seasonGamesOf
 * then joins those plays with the ones still in Outcomes2. The references handed out point into
 * the cached maps, so they must not be kept across a later lookup that may reread.
 */
#include "stats/season_plays.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/history_files.h"
#include "core/win_api.h"
#include "core/world_info.h"
#include "platform/dao/dao.h"
#include "stats/stats_db.h"

namespace corvane::stats {
namespace {

namespace wi = corvane::core;

constexpr std::int32_t kLastRegularSeasonState = corvane::core::assnState::kRegularSeason;
constexpr const char* kHeldKey = "stats.ArchivedSeasonPlays";

// The plays of one year held by player, with the files they were read from.
struct HeldPlays : corvane::Object {
    // The filesStamp result the maps were filled under. A new object's stamp is empty while
    // filesStamp starts with the year, so the first comparison differs and the files are read.
    std::string stamp;
    bool any = false;
    std::unordered_map<std::int32_t, std::vector<ArchivedPlay>> batters, pitchers;
};

// What the held plays depend on: the year and each history file of the run
// as it stands on disk (its write-ahead log included: a commit may not have
// reached the file itself yet).
std::string filesStamp(std::int32_t year) {
    std::string stamp = std::to_string(year);
    const std::int32_t last = core::lastHistoryFileIndex();
    for (std::int32_t j = 0; j <= last; ++j) {
        const std::string path = core::historyFilePath(j);
        if (path.empty()) break;
        stamp += "|" + path;
        // A missing file adds ":-", so a log that appears or vanishes changes the stamp by itself.
        // For 2031 and one file a.db of 4096 bytes without a log, the stamp is "2031|a.db:4096@",
        // the write time's tick count, then ":-".
        for (const std::string& f : {path, path + "-wal"}) {
            std::error_code ec;
            const auto size = std::filesystem::file_size(f, ec);
            const auto when = std::filesystem::last_write_time(f, ec);
            stamp += ec ? std::string(":-") : ":" + std::to_string(size) + "@" +
                                                  std::to_string(when.time_since_epoch().count());
        }
    }
    return stamp;
}

// Appends to the maps in file order, so held must be cleared first or plays would count twice.
// Each row is stored under both its batter and its pitcher.
void readPlays(HeldPlays& held, std::int32_t year) {
    const std::int32_t last = core::lastHistoryFileIndex();
    for (std::int32_t j = 0; j <= last; ++j) {
        auto hist = openHistoryFile(j);
        if (!hist) return;  // the run breaks off
        auto rows = hist->OpenRecordset(
            "SELECT GamesID, PlayLevel, BatterHand, PitcherHand, EventType, HitType, OutType, SAC, BatterID, PitcherID "
            "FROM Outcomes_History WHERE YearNumber = ?",
            dao::dbOpenSnapshot, dao::dbForwardOnly, {year});
        for (; !rows->IsEOF(); rows->MoveNext()) {
            ArchivedPlay p;
            p.game = rows->getLongOrZero(0);
            p.level = static_cast<std::int8_t>(rows->getLongOrZero(1));
            p.batterHand = static_cast<std::int8_t>(rows->getLongOrZero(2));
            p.pitcherHand = static_cast<std::int8_t>(rows->getLongOrZero(3));
            p.event = static_cast<std::int8_t>(rows->getLongOrZero(4));
            p.hitType = static_cast<std::int8_t>(rows->getLongOrZero(5));
            p.outType = static_cast<std::int8_t>(rows->getLongOrZero(6));
            p.sac = rows->getLongOrZero(7) != 0;  // an empty flag reads as false, as an empty number as 0
            held.any = true;
            held.batters[rows->getLongOrZero(8)].push_back(p);
            held.pitchers[rows->getLongOrZero(9)].push_back(p);
        }
        rows->Close();
        hist->Close();
    }
}

}  // namespace

bool pastRegularSeason() { return core::worldInfo().getLong(wi::winState) > kLastRegularSeasonState; }

std::shared_ptr<dao::Database> openHistoryFile(std::int32_t n) {
    const std::string path = core::historyFilePath(n);
    if (!core::fileExists(path)) return nullptr;
    dao::OpenOptions opt;
    opt.connect = dao::sharedConnect();
    return dao::openDatabase(path, opt);
}

namespace {

// The plays of this year in the history files, read again when the files
// changed; none during the regular season.
const HeldPlays* heldPlays() {
    // The cache is left untouched here, so plays held from earlier stay in it unused.
    if (!pastRegularSeason()) return nullptr;
    const std::int32_t year = core::worldInfo().getLong(wi::winCurrentYear);
    auto held = corvane::core::cachedObject<HeldPlays>(core::assocCache(), kHeldKey);
    // Taken before the files are read: a file that changes during the read then differs from this
    // stamp at the next call and is read again.
    const std::string stamp = filesStamp(year);
    if (held->stamp != stamp) {
        held->any = false;
        held->batters.clear();
        held->pitchers.clear();
        try {
            readPlays(*held, year);
        } catch (const dao::Error&) {
            // An unreadable history file: its plays count nowhere, as in the
            // split tables.
        }
        // Stored after a failed read as well, so an unreadable file is tried again when the stamp
        // changes, not on each call.
        held->stamp = stamp;
    }
    return held.get();
}

}  // namespace

bool seasonPlaysArchived() {
    const HeldPlays* held = heldPlays();
    return held && held->any;
}

ArchivedSeasonPlays::ArchivedSeasonPlays() : held_(heldPlays()) {}

const std::vector<ArchivedPlay>& ArchivedSeasonPlays::of(std::int32_t playerID, bool asPitcher) const {
    // Static, so that a player without plays can still be answered with a reference that stays
    // valid.
    static const std::vector<ArchivedPlay> kNone;
    const auto* held = static_cast<const HeldPlays*>(held_);
    if (!held) return kNone;
    const auto& side = asPitcher ? held->pitchers : held->batters;
    const auto found = side.find(playerID);
    return found == side.end() ? kNone : found->second;
}

const std::vector<ArchivedPlay>& archivedSeasonPlays(std::int32_t playerID, bool asPitcher) {
    // The temporary object ends here, but the reference does not point into it: the vector belongs
    // to the cached maps or is the static empty one.
    return ArchivedSeasonPlays().of(playerID, asPitcher);
}

std::vector<std::pair<std::int32_t, std::int32_t>> seasonGamesOf(std::int32_t playerID, bool asPitcher) {
    std::vector<std::pair<std::int32_t, std::int32_t>> games;
    for (const ArchivedPlay& p : archivedSeasonPlays(playerID, asPitcher)) games.emplace_back(p.game, p.level);
    db::ScopedClose rs(db::open(std::string("SELECT DISTINCT GamesID, PlayLevel FROM Outcomes2 WHERE ") +
                                    (asPitcher ? "PitcherID" : "BatterID") + " = ?",
                                dao::dbOpenSnapshot, dao::dbForwardOnly, {playerID}));
    for (; !rs->IsEOF(); rs->MoveNext()) games.emplace_back(rs->getLongOrZero(0), rs->getLongOrZero(1));
    // DISTINCT covers the Outcomes2 rows alone, while the archive gives one pair per play. Sorting
    // first matters because unique drops only neighbouring duplicates: (15,1), (12,1), (12,1)
    // becomes (12,1), (15,1).
    std::sort(games.begin(), games.end());
    games.erase(std::unique(games.begin(), games.end()), games.end());
    return games;
}

}  // namespace corvane::stats
