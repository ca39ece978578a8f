#include "stats/splits.h"

#include <map>
#include <vector>

#include "core/assoc_data.h"
#include "core/globals.h"
#include "core/history_files.h"
#include "core/win_api.h"
#include "core/world_info.h"
#include "platform/dao/dao.h"
#include "records/formatting.h"
#include "stats/stats_db.h"

namespace corvane::stats {
namespace {

namespace wi = corvane::core;

// Seasons whose plays are archived: play-offs under way, over, rolled over.
constexpr std::int32_t kLastUnarchivedState = 8;
constexpr int kLastSevenDays = 7;
constexpr std::size_t kTableCapacity = 65536;

enum Position { kVsLeft = 1, kVsRight, kHome, kAway, kLast7, kScoringPos, kMarch };
constexpr int kFirstMonth = 3;
constexpr int kLastMonth = 10;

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

std::string rate(double v) { return modGlobals::formatFixed(v, 3, false); }

}  // namespace

void CSplits::init(std::int32_t lPlayerID, std::int32_t aggType, const HistoryFiles* history) {
    playerID_ = lPlayerID;
    aggType_ = aggType;
    hasData_ = false;
    pitcher_ = false;
    loadSplits(history);
}

namespace {

// History file n of the run, or none where the run breaks off.
std::shared_ptr<dao::Database> openHistoryFile(std::int32_t n) {
    const std::string path = modGlobals::historyFilePath(n);
    if (!modWinAPI::fileExists(path)) return nullptr;
    dao::OpenOptions opt;
    opt.connect = dao::sharedConnect();
    return dao::openDatabase(path, opt);
}

}  // namespace

CSplits::HistoryFiles::HistoryFiles() {
    try {
        const std::int32_t last = modGlobals::lastHistoryFileIndex();
        for (std::int32_t j = 0; j <= last; ++j) {
            auto hist = openHistoryFile(j);
            if (!hist) {
                gap_ = true;
                break;
            }
            files_.push_back(hist);
            try {
                if (hist->tableExists("Outcomes_History")) {
                    hist->Execute("CREATE INDEX IF NOT EXISTS Outcomes_History_Batter ON Outcomes_History (BatterID)");
                    hist->Execute("CREATE INDEX IF NOT EXISTS Outcomes_History_Pitcher ON Outcomes_History (PitcherID)");
                }
            } catch (const dao::Error&) {
                // A file that cannot take the keys is read as it is, only slower.
            }
        }
    } catch (const dao::Error&) {
        // Read as an unreadable file is when each player opens it: no splits.
        failed_ = true;
    }
}

CSplits::HistoryFiles::~HistoryFiles() {
    for (auto& f : files_) {
        try {
            f->Close();
        } catch (const dao::Error&) {
        }
    }
}

void CSplits::loadSplits(const HistoryFiles* history) {
    try {
        auto& world = modGlobals::worldInfo();
        {
            db::ScopedClose p(db::open("SELECT PrimaryPos FROM Player WHERE PlayerID = ?", dao::dbOpenSnapshot,
                                       dao::dbForwardOnly, {playerID_}));
            if (p->IsEOF()) throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record.");
            pitcher_ = wholeOrZero(p->get("PrimaryPos")) == 1;
        }
        const bool archived = world.getLong(wi::winState) > kLastUnarchivedState;
        const std::int32_t year = world.getLong(wi::winCurrentYear);
        const std::string where = pitcher_ ? " WHERE PitcherID = ?" : " WHERE BatterID = ?";

        const bool season = aggType_ == kSeason;
        const bool readHistory = archived || (!season && world.getLong(wi::winNumSeasonsCompleted) > 0);
        if (readHistory) {
            std::string sql = "SELECT * FROM Outcomes_History" + where;
            std::vector<corvane::Variant> params{playerID_};
            if (season) {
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
                if (history->failed_) throw dao::Error(dao::errnum::kNoCurrentRecord, "A history file cannot be read.");
                // A gap in the run of files ends the count; what was counted stays.
                if (history->gap_) return;
            } else {
                const std::int32_t last = modGlobals::lastHistoryFileIndex();
                for (std::int32_t j = 0; j <= last; ++j) {
                    auto hist = openHistoryFile(j);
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
    auto& world = modGlobals::worldInfo();
    const bool season = aggType_ == kSeason;
    const long today = dayNumber(world.getLong(wi::winCurrentYear), world.getLong(wi::winCurrentMonth),
                                 world.getLong(wi::winCurrentDay));
    std::map<std::int32_t, long> gameDays;
    for (; !rows.IsEOF(); rows.MoveNext()) {
        hasData_ = true;
        std::vector<int> in;
        if (season) {
            const std::int32_t gameID = wholeOrZero(rows.get("GamesID"));
            auto it = gameDays.find(gameID);
            if (it == gameDays.end()) {
                db::ScopedClose g(db::open("SELECT GameMonth, GameDay FROM Games WHERE GamesID = ?", dao::dbOpenSnapshot,
                                           dao::dbForwardOnly, {gameID}));
                if (g->IsEOF()) throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record.");
                const long day = dayNumber(world.getLong(wi::winCurrentYear), wholeOrZero(g->get("GameMonth")),
                                           wholeOrZero(g->get("GameDay")));
                it = gameDays.emplace(gameID, day).first;
            }
            const long apart = it->second - today;
            if (apart >= -kLastSevenDays && apart <= kLastSevenDays) in.push_back(kLast7);
        }
        if (wholeOrZero(rows.get("Runner2ndID")) > 0 || wholeOrZero(rows.get("Runner3rdID")) > 0)
            in.push_back(kScoringPos);
        const std::int32_t month = wholeOrZero(rows.get("GameMonth"));
        if (month >= kFirstMonth && month <= kLastMonth) in.push_back(kMarch + month - kFirstMonth);
        in.push_back(wholeOrZero(rows.get("HomeTeamPlayerID")) == playerID_ ? kHome : kAway);
        const std::int32_t hand = wholeOrZero(rows.get(pitcher_ ? "BatterHand" : "PitcherHand"));
        if (hand == 1) in.push_back(kVsLeft);
        if (hand == 2) in.push_back(kVsRight);

        const std::int32_t event = wholeOrZero(rows.get("EventType"));
        const bool sac = rows.get("SAC").toBool();
        const std::int32_t hitType = wholeOrZero(rows.get("HitType"));
        const std::int32_t rbi = pitcher_ ? 0 : wholeOrZero(rows.get("RBIsOnPlay"));
        for (int s : in) {
            auto& c = counts_[s];
            if (event == 1) {
                ++c[H];
                if (!sac) ++c[AB];
                if (hitType == 2) ++c[D2];
                if (hitType == 3) ++c[D3];
                if (hitType == 4) ++c[HR];
            } else if (event == 2) {
                if (!sac) ++c[AB];
                if (wholeOrZero(rows.get("OutType")) == 3) ++c[SO];
            } else if (event == 3) {
                ++c[BB];
            }
            c[RBI] += rbi;
            if (sac) ++c[SAC];
        }
    }
}

void CSplits::writeHeader(std::string& out) const {
    out += "<thead>\r\n<tr valign=right style='font-weight:bold'>";
    const char* cells[] = {"Split", "AB", "H", "2B", "3B", "HR", "RBI", "BB", "SO", pitcher_ ? "BAA" : "AVG", "OBP", "SLG"};
    for (const char* c : cells) {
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
        if (repeatHeader && (p == kMarch || p == kSplitCount)) writeHeader(out);
        const auto& c = counts_[p];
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
