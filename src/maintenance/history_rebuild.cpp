#include <string>
#include <vector>

#include "core/assoc_data.h"
#include "core/history_files.h"
#include "maintenance/db_convert.h"
#include "platform/base/variant.h"
#include "platform/dao/dao.h"

namespace corvane::maintenance {
namespace {

using corvane::Variant;

dao::Database& db() { return corvane::core::assocDatabase(); }

bool expansionRecorded() {
    auto rs = db().OpenRecordset("SELECT COUNT(*) FROM ExpansionYears", dao::dbOpenSnapshot, dao::dbForwardOnly);
    const bool any = rs->getValue(0).toLong() != 0;
    rs->Close();
    return any;
}

// The first calendar year, the configuration and the latest year with
// season results; false when no season has finished.
bool finishedSeasons(std::int32_t& startYear, Variant& configuration, std::int32_t& lastYear) {
    auto world = db().OpenRecordset("SELECT * FROM World", dao::dbOpenSnapshot, dao::dbForwardOnly);
    if (world->IsEOF()) throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record.");
    startYear = world->get("startYear").toLong();
    configuration = world->get("Configuration");
    world->Close();
    auto last = db().OpenRecordset("SELECT MAX(YearNumber) FROM SeasonResults", dao::dbOpenSnapshot, dao::dbForwardOnly);
    const Variant year = last->getValue(0);
    last->Close();
    if (year.isNull() || year.toLong() <= 0) return false;
    lastYear = year.toLong();
    return true;
}

// Today's rows of `from` once more for the year, the year first, in the
// table's order.
void copyForYear(const std::string& into, const std::string& columns, const std::string& from, std::int32_t year) {
    db().Execute("INSERT INTO " + into + " (YearNumber, " + columns + ") SELECT ?, " + columns + " FROM " + from +
                     " ORDER BY rowid",
                 {Variant(year)});
}

// The years from the first to the latest finished season; none when no
// season has finished (or the latest lies before the first).
std::vector<std::int32_t> finishedYears(Variant& configuration) {
    std::int32_t first = 0, last = 0;
    if (!finishedSeasons(first, configuration, last)) return {};
    std::vector<std::int32_t> years;
    for (std::int32_t y = first; y <= last; ++y) years.push_back(y);
    return years;
}

}  // namespace

void rebuildLeagueDivisionHistory() {
    if (expansionRecorded()) return;
    db().Execute("DELETE FROM LeagueHistory");
    db().Execute("DELETE FROM DivisionHistory");
    db().Execute("DELETE FROM WorldHistory");
    Variant configuration;
    for (const std::int32_t y : finishedYears(configuration)) {
        copyForYear("LeagueHistory", "LeagueID, LeagueName, DH", "League", y);
        copyForYear("DivisionHistory", "LeagueID, DivisionID, DivisionName", "Division", y);
    }
}

void rebuildTeamWorldHistory() {
    if (expansionRecorded()) return;
    db().Execute("DELETE FROM WorldHistory");
    db().Execute("DELETE FROM TeamHistory");
    Variant configuration;
    for (const std::int32_t y : finishedYears(configuration)) {
        copyForYear("TeamHistory", "TeamID, LeagueID, DivisionID", "Team", y);
        db().Execute("INSERT INTO WorldHistory (YearNumber, Configuration) VALUES (?, ?)", {Variant(y), configuration});
    }
}

void rollOverHistoryFile() { corvane::core::rollOverHistoryFile(); }

}  // namespace corvane::maintenance
