/*
 * Sorts a player's plate appearances into splits (opposing hand, park, recent days, runners in
 * scoring position, month) and writes them as an HTML table. init starts loadSplits, which takes
 * one of two paths: it queries the player's own rows and feeds them through countRows, or, for
 * career figures with a shared HistoryFiles, copies the player's entry from a table that careersOf
 * fills for all players at once. Both paths end in countPlay, so the counting rules live in one
 * place. buildSplitsTable only reads the result, and returns nothing when hasData_ is false. A
 * HistoryFiles keeps its open files, the answer on archiving and the last career table for the
 * players that follow.
 */
#include "stats/splits.h"

#include <map>
#include <unordered_map>
#include <vector>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/history_files.h"
#include "core/world_info.h"
#include "platform/dao/dao.h"
#include "platform/base/invariants.h"
#include "records/formatting.h"
#include "stats/season_plays.h"
#include "stats/stats_db.h"

namespace corvane::stats {
namespace {

namespace wi = corvane::core;

constexpr int kLastSevenDays = 7;
constexpr std::size_t kTableCapacity = 65536;

// Each value is both an index into the counts and the row order of the table, starting at 1. The
// months take consecutive places from kMarch on, so March is 7 and October 14.
enum Position { kVsLeft = 1, kVsRight, kHome, kAway, kLast7, kScoringPos, kMarch };
constexpr int kFirstMonth = 3;
constexpr int kLastMonth = 10;

// Indexed by Position, hence the null at 0. Each text finishes a td tag that buildSplitsTable has
// already opened, so it starts with an attribute and brings its own closing bracket.
constexpr const char* kLabels[] = {nullptr,
                                   "  align=left>vs. Left</td>",
                                   "  align=left>vs. Right</td>",
                                   " align=left>Home</td>",
                                   "  align=left>Away</td>",
                                   "  align=left>Last 7 Days</td>",
                                   "  align=left>Runners in scoring position</td>"};
constexpr const char* kMonthNames[] = {"March", "April", "May", "June", "July", "August", "September", "October"};

// Day number of a civil date; a day past the month's end runs on into the
// next month, so an impossible stored date still compares sensibly.
long dayNumber(long y, long m, long d) {
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe + d - 1;
}

std::int32_t wholeOrZero(const corvane::Variant& v) { return db::wholeOrZero(v); }

std::string rate(double v) { return records::formatFixed(v, 3, false); }

// The columns of a play the splits read, in this order.
enum Column {
    kGamesID, kRunner2nd, kRunner3rd, kGameMonth, kHomeTeamPlayer, kBatterHand, kPitcherHand,
    kEventType, kSac, kHitType, kRbis, kOutType, kBatterID, kPitcherID, kColumns
};
// Must stay in step with Column. The career query selects in this order and uses the enum value
// itself as the ordinal, so two swapped names would read the wrong columns without an error.
constexpr const char* kColumnNames[kColumns] = {"GamesID",     "Runner2ndID", "Runner3rdID", "GameMonth",
                                                "HomeTeamPlayerID", "BatterHand", "PitcherHand", "EventType",
                                                "SAC",         "HitType",     "RBIsOnPlay",  "OutType",
                                                "BatterID",    "PitcherID"};

std::string columnList() {
    std::string list;
    for (const char* c : kColumnNames) list += (list.empty() ? "" : ", ") + std::string(c);
    return list;
}

}  // namespace

struct CSplits::Play {
    std::int32_t game = 0, month = 0, homeID = 0, batterHand = 0, pitcherHand = 0, event = 0, hitType = 0, rbi = 0,
                 outType = 0, batter = 0, pitcher = 0;
    // scoring needs a runner ID above 0 on second or third; a runner on first alone does not set
    // it, and both bases taken still make one play of it.
    bool scoring = false, sac = false;

    // The current row's columns above, at these ordinals; an empty one reads
    // as 0, an empty flag as false.
    Play(const dao::Recordset& rows, const int* at)
        : game(rows.getLongOrZero(at[kGamesID])),
          month(rows.getLongOrZero(at[kGameMonth])),
          homeID(rows.getLongOrZero(at[kHomeTeamPlayer])),
          batterHand(rows.getLongOrZero(at[kBatterHand])),
          pitcherHand(rows.getLongOrZero(at[kPitcherHand])),
          event(rows.getLongOrZero(at[kEventType])),
          hitType(rows.getLongOrZero(at[kHitType])),
          rbi(rows.getLongOrZero(at[kRbis])),
          outType(rows.getLongOrZero(at[kOutType])),
          batter(rows.getLongOrZero(at[kBatterID])),
          pitcher(rows.getLongOrZero(at[kPitcherID])),
          scoring(rows.getLongOrZero(at[kRunner2nd]) > 0 || rows.getLongOrZero(at[kRunner3rd]) > 0),
          sac(rows.getLongOrZero(at[kSac]) != 0) {}
};

// Every player's career counts as a batter and as a pitcher, for one state
// of the season.
struct CSplits::HistoryFiles::Careers {
    struct Career {
        Counts counts{};
        // Set by any row, even one whose event adds to no counter, as countRows does with
        // hasData_.
        bool played = false;
    };
    // The conditions the table was counted under; careersOf reuses it only when both match.
    bool archived = false, readHistory = false;
    bool failed = false;  // a source could not be read: no career table
    std::unordered_map<std::int32_t, Career> batters, pitchers;

    // Rows of the columns above in their order.
    void count(dao::Recordset& rows) {
        int at[kColumns];
        // The query names its columns in Column order, so each ordinal equals its enum value and
        // no lookup by name is needed.
        for (int c = 0; c < kColumns; ++c) at[c] = c;
        for (; !rows.IsEOF(); rows.MoveNext()) {
            const Play play(rows, at);
            auto& b = batters[play.batter];
            b.played = true;
            // Every play is counted twice, once for each side, with that side's own ID deciding
            // home or away. The last seven days are passed as false because career figures do not
            // fill that split.
            countPlay(b.counts, play, play.batter, false, false);
            auto& p = pitchers[play.pitcher];
            p.played = true;
            countPlay(p.counts, play, play.pitcher, true, false);
        }
    }
};

void CSplits::init(std::int32_t lPlayerID, std::int32_t aggType, const HistoryFiles* history) {
    playerID_ = lPlayerID;
    aggType_ = aggType;
    hasData_ = false;
    pitcher_ = false;
    loadSplits(history);
}

// Keeps two ways of ending early apart. A missing file sets gap_, and the plays of the files
// before it still count; an error sets failed_, which later costs the player's table wherever
// history is read. Files opened before either event stay in files_ for the destructor to close.
CSplits::HistoryFiles::HistoryFiles() {
    try {
        const std::int32_t last = core::lastHistoryFileIndex();
        for (std::int32_t j = 0; j <= last; ++j) {
            auto hist = openHistoryFile(j);
            if (!hist) {
                gap_ = true;
                break;
            }
            files_.push_back(hist);
        }
    } catch (const dao::Error&) {
        // Read as an unreadable file is when each player opens it: no splits.
        failed_ = true;
    }
}

CSplits::HistoryFiles::~HistoryFiles() {
    for (auto& f : files_) {
        // Caught file by file, so one failing Close does not keep the rest from being closed, and
        // no dao::Error leaves the destructor, which would end the program.
        try {
            f->Close();
        } catch (const dao::Error&) {
        }
    }
}

// Reads whole tables once instead of querying per player, and holds a single result in history. A
// call with other flags replaces it, while the shared pointer keeps the earlier table alive for
// whoever still uses it. Plays added later under the same flags are not picked up, so a
// HistoryFiles suits one run over unchanged data.
std::shared_ptr<const CSplits::HistoryFiles::Careers> CSplits::careersOf(const HistoryFiles& history, bool archived,
                                                                          bool readHistory) {
    if (history.careers_ && history.careers_->archived == archived && history.careers_->readHistory == readHistory)
        return history.careers_;
    auto careers = std::make_shared<HistoryFiles::Careers>();
    careers->archived = archived;
    careers->readHistory = readHistory;
    const std::string columns = "SELECT " + columnList() + " FROM ";
    try {
        bool stopped = false;
        if (readHistory) {
            for (const auto& hist : history.files_) {
                auto rows = hist->OpenRecordset(columns + "Outcomes_History", dao::dbOpenSnapshot, dao::dbForwardOnly);
                careers->count(*rows);
                rows->Close();
            }
            if (history.failed_) careers->failed = true;
            // A gap in the run of files ends the count; what was counted stays.
            stopped = history.gap_;
        }
        // Outcomes2 is added under the same conditions as in loadSplits: not after a gap, and not
        // once the season's plays are archived.
        if (!careers->failed && !stopped && !archived) {
            db::ScopedClose rows(db::open(columns + "Outcomes2", dao::dbOpenSnapshot, dao::dbForwardOnly));
            careers->count(*rows);
        }
    } catch (const dao::Error&) {
        careers->failed = true;
    }
    // A failed table is kept too, so the next player with the same flags is refused at once
    // without reading the files again.
    history.careers_ = careers;
    return careers;
}

void CSplits::loadSplits(const HistoryFiles* history) {
    try {
        auto& world = core::worldInfo();
        {
            db::ScopedClose p(db::open("SELECT PrimaryPos FROM Player WHERE PlayerID = ?", dao::dbOpenSnapshot,
                                       dao::dbForwardOnly, {playerID_}));
            // Thrown to reach the handler below, so an unknown player ends up without a table.
            if (p->IsEOF()) throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record.");
            pitcher_ = wholeOrZero(p->get("PrimaryPos")) == 1;
        }
        // Past the regular season its plays count from the history files once
        // they are there, from Outcomes2 until then; the play-offs' never.
        const std::int32_t year = world.getLong(wi::winCurrentYear);
        // Packs the state into the upper 32 bits and the year into the lower: state 5 and year
        // 2031 give 5 * 4294967296 + 2031 = 21474838511. The unsigned cast keeps a negative year
        // from spreading its sign into the state's half.
        const std::int64_t asked = (static_cast<std::int64_t>(world.getLong(wi::winState)) << 32) |
                                   static_cast<std::uint32_t>(year);
        // seasonPlaysArchived looks at the history files on disk at each call past the regular
        // season; with a shared history it is asked again only when the state or year differs.
        if (history && history->archivedAsked_ != asked) {
            history->archived_ = seasonPlaysArchived();
            history->archivedAsked_ = asked;
        }
        const bool archived = history ? history->archived_ : seasonPlaysArchived();
        const std::string where = pitcher_ ? " WHERE PitcherID = ?" : " WHERE BatterID = ?";

        const bool season = aggType_ == kSeason;
        // A season table needs the history files only once its plays are archived; a career table
        // also needs them as soon as one season has been completed.
        const bool readHistory = archived || (!season && world.getLong(wi::winNumSeasonsCompleted) > 0);
        // Season tables cannot use the shared counts, which carry neither a year nor the last
        // seven days.
        if (history && !season) {
            const auto careers = careersOf(*history, archived, readHistory);
            if (careers->failed) throw dao::Error(dao::errnum::kNoCurrentRecord, "A history file cannot be read.");
            const auto& side = pitcher_ ? careers->pitchers : careers->batters;
            const auto at = side.find(playerID_);
            // A player without an entry keeps hasData_ false and so gets no table.
            if (at != side.end()) {
                counts_ = at->second.counts;
                hasData_ = at->second.played;
            }
            return;
        }
        if (readHistory) {
            std::string sql = "SELECT * FROM Outcomes_History" + where;
            std::vector<corvane::Variant> params{playerID_};
            if (season) {
                // The year is the second placeholder, so it has to follow the player ID in params.
                sql += " AND (YearNumber = ?)";
                params.emplace_back(year);
            }
            auto count = [&](dao::Database& hist) {
                auto rows = hist.OpenRecordset(sql, dao::dbOpenDynaset, 0, params);
                countRows(*rows);
                rows->Close();
            };
            if (history) {
                for (const auto& hist : history->files_) count(*hist);
                // Comes after the counting, but the handler below clears hasData_, so the partial
                // counts are not shown.
                if (history->failed_) throw dao::Error(dao::errnum::kNoCurrentRecord, "A history file cannot be read.");
                // A gap in the run of files ends the count; what was counted stays.
                if (history->gap_) return;
            } else {
                const std::int32_t last = core::lastHistoryFileIndex();
                for (std::int32_t j = 0; j <= last; ++j) {
                    auto hist = openHistoryFile(j);
                    // Leaves out Outcomes2 as well, just as a gap in a shared history does, so
                    // both ways give the same figures.
                    if (!hist) return;
                    count(*hist);
                    hist->Close();
                }
            }
        }
        if (!archived) {
            db::ScopedClose rows(db::open("SELECT * FROM Outcomes2" + where, dao::dbOpenDynaset, 0, {playerID_}));
            countRows(*rows);
        }
    } catch (const dao::Error&) {
        // A missing row or an unreadable history file: the table is simply
        // left out. Other errors are faults that reach the caller.
        hasData_ = false;
    }
}

void CSplits::countRows(dao::Recordset& rows) {
    auto& world = core::worldInfo();
    const bool season = aggType_ == kSeason;
    const long today = dayNumber(world.getLong(wi::winCurrentYear), world.getLong(wi::winCurrentMonth),
                                 world.getLong(wi::winCurrentDay));
    // Remembers each game's day for this recordset, so Games is queried once per game and not once
    // per play.
    std::map<std::int32_t, long> gameDays;
    int at[kColumns];
    bool named = false;
    for (; !rows.IsEOF(); rows.MoveNext()) {
        hasData_ = true;
        // The query selects all columns, so their places are looked up by name, once per recordset
        // and only when there is a row.
        if (!named) {
            for (int c = 0; c < kColumns; ++c) at[c] = rows.ordinalOf(kColumnNames[c]);
            named = true;
        }
        const Play play(rows, at);
        bool lastSevenDays = false;
        if (season) {
            auto it = gameDays.find(play.game);
            if (it == gameDays.end()) {
                db::ScopedClose g(db::open("SELECT GameMonth, GameDay FROM Games WHERE GamesID = ?", dao::dbOpenSnapshot,
                                           dao::dbForwardOnly, {play.game}));
                // One play whose game is missing drops the whole season table, since the error
                // ends up in loadSplits.
                if (g->IsEOF()) throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record.");
                // The query gives only month and day, so the current year completes the date; the
                // season query on the history files is limited to that same year.
                const long day = dayNumber(world.getLong(wi::winCurrentYear), wholeOrZero(g->get("GameMonth")),
                                           wholeOrZero(g->get("GameDay")));
                it = gameDays.emplace(play.game, day).first;
            }
            // Negative for a game before today: with today 3 June, a game on 29 May gives -5 and
            // falls inside the window, one on 20 May gives -14 and does not. Both bounds are
            // inclusive.
            const long apart = it->second - today;
            lastSevenDays = apart >= -kLastSevenDays && apart <= kLastSevenDays;
        }
        countPlay(counts_, play, playerID_, pitcher_, lastSevenDays);
    }
}

// Adds one play to every split it belongs to, so the rows of the table overlap and their sums mean
// nothing. It works on the counts passed in and touches no member, which lets the career table use
// it for all players.
void CSplits::countPlay(Counts& counts, const Play& play, std::int32_t playerID, bool pitcher, bool lastSevenDays) {
    int in[5];
    int n = 0;
    if (lastSevenDays) in[n++] = kLast7;
    if (play.scoring) in[n++] = kScoringPos;
    // Month 3 goes to place 7 and month 10 to 14; a play from another month, or with an empty one,
    // still counts in its other splits.
    if (play.month >= kFirstMonth && play.month <= kLastMonth) in[n++] = kMarch + play.month - kFirstMonth;
    // Each play lands in exactly one of these two: home when the home player's ID is the counted
    // player's, away otherwise.
    in[n++] = play.homeID == playerID ? kHome : kAway;
    // The split is by the opponent's hand, so a pitcher is split by the batter's and a batter by
    // the pitcher's. Values other than 1 and 2 go to neither.
    const std::int32_t hand = pitcher ? play.batterHand : play.pitcherHand;
    if (hand == 1) in[n++] = kVsLeft;
    if (hand == 2) in[n++] = kVsRight;
    const std::int32_t rbi = pitcher ? 0 : play.rbi;
    // At most one split of each kind: the days, the bases, the month, the park, the hand.
    CORVANE_ASSERT(n <= 5, std::to_string(n) + " splits of one play");
    for (int k = 0; k < n; ++k) {
        CORVANE_ASSERT(in[k] >= 1 && static_cast<std::size_t>(in[k]) < counts.size(), "split " + std::to_string(in[k]));
        auto& c = counts[static_cast<std::size_t>(in[k])];
        // Doubles, triples and home runs are counted within H, not beside it, and the slugging
        // formula relies on that. A sacrifice adds to SAC but not to AB, whether the event is a
        // hit or an out. Events other than 1 to 3 add at most RBI and SAC.
        if (play.event == 1) {
            ++c[H];
            if (!play.sac) ++c[AB];
            if (play.hitType == 2) ++c[D2];
            if (play.hitType == 3) ++c[D3];
            if (play.hitType == 4) ++c[HR];
        } else if (play.event == 2) {
            if (!play.sac) ++c[AB];
            if (play.outType == 3) ++c[SO];
        } else if (play.event == 3) {
            ++c[BB];
        }
        c[RBI] += rbi;
        if (play.sac) ++c[SAC];
    }
}

void CSplits::writeHeader(std::string& out) const {
    out += "<thead>\r\n<tr valign=right style='font-weight:bold'>";
    const char* cells[] = {"Split", "AB", "H", "2B", "3B", "HR", "RBI", "BB", "SO", pitcher_ ? "BAA" : "AVG", "OBP", "SLG"};
    for (const char* c : cells) {
        // The row loop in buildSplitsTable leaves out RBI for pitchers too; both must agree, or
        // the headings shift against the figures.
        if (pitcher_ && std::string_view(c) == "RBI") continue;
        out += std::string("<td align=center>") + c + "</td>";
    }
    out += "</tr></thead>\r\n";
}

std::string CSplits::buildSplitsTable(const std::string& tableStyle, const std::string& rowStyle, const std::string&,
                                      const std::string& caption, const std::string& captionStyle,
                                      const std::string& cellAttributes, const std::string& oddRowClass,
                                      const std::string& evenRowClass, bool repeatHeader) const {
    if (!hasData_) return {};
    std::string out;
    out.reserve(kTableCapacity);
    if (!caption.empty()) out += "<BR><SPAN style='" + captionStyle + "'>" + caption + "</span><BR>";
    out += "<table cellpadding=4 style='" + tableStyle + "'>";
    writeHeader(out);
    const bool classes = !(oddRowClass + evenRowClass).empty();
    for (int p = 1; p <= kSplitCount; ++p) {
        // Written before the check for an empty split, so the repeated header appears even if the
        // split at this place has no row.
        if (repeatHeader && (p == kMarch || p == kSplitCount)) writeHeader(out);
        const auto& c = counts_[p];
        // This sum is also the on-base divisor below, so passing the check rules out a division by
        // zero there.
        if (c[AB] + c[BB] + c[SAC] <= 0) continue;
        if (classes)
            out += "<tr  class=" + (p % 2 == 1 ? oddRowClass : evenRowClass) + " style='" + rowStyle + "'>\r\n";
        else
            out += "<tr style='" + rowStyle + "'>";
        out += "<td " + cellAttributes;
        out += p < kMarch ? std::string(kLabels[p])
                          : "  align=left>" + std::string(kMonthNames[p - kMarch]) + "</td>";
        auto cell = [&](const std::string& v) { out += "<td " + cellAttributes + "  align=right>" + v + "</td>"; };
        for (Counter k : {AB, H, D2, D3, HR, RBI, BB, SO}) {
            if (k == RBI && pitcher_) continue;
            cell(std::to_string(c[k]));
        }
        // A hit marked as a sacrifice raises H without AB, hence the check on both. With AB 20, H
        // 6, two doubles, no triple, one home run, BB 4 and SAC 1, the average is 6 / 20 = 0.300,
        // on-base (6 + 4) / 25 = 0.400, and slugging 11 / 20 = 0.550 from 3 + 4 + 0 + 4 total
        // bases.
        const double avg = c[H] >= 1 && c[AB] >= 1 ? static_cast<double>(c[H]) / c[AB] : 0.0;
        const std::int32_t obpDen = c[AB] + c[BB] + c[SAC];
        const double obp = c[H] + c[BB] > 0 ? static_cast<double>(c[H] + c[BB]) / obpDen : 0.0;
        const std::int32_t tb = (c[H] - c[D2] - c[D3] - c[HR]) + 2 * c[D2] + 3 * c[D3] + 4 * c[HR];
        const double slg = tb >= 1 && c[AB] > 0 ? static_cast<double>(tb) / c[AB] : 0.0;
        cell(rate(avg));
        cell(rate(obp));
        cell(rate(slg));
        out += "</tr>";
    }
    out += "</table>";
    return out;
}

}  // namespace corvane::stats
