/*
 * Builds a division's standings by letting the database rank the teams and turning its rows, in
 * that order, into numbered team records. The current season is ranked from the teams' running
 * totals, a past one by its archived place. Each load replaces the earlier list, and both Item
 * lookups and iteration read what the last load left.
 */
#include "stats/div_standings.h"

#include <cmath>
#include <memory>
#include <string>

#include "core/app_context.h"
#include "core/locale_number.h"
#include "platform/base/error.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "records/formatting.h"
#include "records/team_record_info.h"
#include "stats/stats_db.h"

namespace corvane::stats {
namespace {

// The winning ratio as the database formats it: ".000" with a win, ".0" without.
constexpr const char* kWinRatioColumn =
    "IIf(Wins > 0, Format(1.0 * Wins / (Wins + Losses), '.000'), '.0') AS WP";
// The factor 1.0 forces a fractional division, and the test on Wins keeps a team without games
// away from a zero divisor. Columns carry their table name because this query joins two tables.
constexpr const char* kPastWinRatioColumn =
    "IIf(SeasonResults.Wins > 0, Format(1.0 * SeasonResults.Wins / (SeasonResults.Wins + SeasonResults.Losses), "
    "'.000'), '.0') AS WP";

// The standings of a division: the current season (year 0) or a past one.
std::shared_ptr<dao::Recordset> openStandings(std::int32_t leagueID, std::int32_t divisionID, std::int32_t yearNumber) {
    // Equal ratios are separated by more runs scored, then by fewer allowed. The past-season query
    // selects no runs columns, which load has to allow for.
    if (yearNumber == 0) {
        // Division ids are unique over the association: the league takes no part.
        return db::open(std::string("SELECT TeamName, RunsFrom, RunsAgainst, Wins, Losses, TeamID, ") +
                            kWinRatioColumn +
                            " FROM Team WHERE DivisionID = ? ORDER BY IIf(Wins > 0, 1.0 * Wins / (Wins + Losses), "
                            "Wins) DESC, RunsFrom DESC, RunsAgainst ASC",
                        dao::dbOpenSnapshot, 0, {divisionID});
    }
    // Membership follows the teams' present division.
    return db::open(std::string("SELECT Team.TeamID, Team.TeamName, SeasonResults.Wins, SeasonResults.Losses, ") +
                        kPastWinRatioColumn +
                        " FROM SeasonResults INNER JOIN Team ON SeasonResults.TeamID = Team.TeamID WHERE "
                        "SeasonResults.YearNumber = ? AND Team.DivisionID = ? AND Team.LeagueID = ? ORDER BY "
                        "SeasonResults.Place ASC",
                    dao::dbOpenSnapshot, 0, {yearNumber, divisionID, leagueID});
}

// The ratio text in thousandths. The database writes the locale's separator
// in European number mode; ".0" is too short to carry one.
std::int32_t winPctOf(const std::string& ratioText) {
    // In European mode ",605" becomes ".605" first, because the number is read with a point; the
    // result is 605.
    std::string text = ratioText;
    const auto& gl = core::settings();
    if (gl.europeanNumberMode && text.size() > 2) {
        for (char& c : text) {
            if (c == gl.decimalSeparator) c = '.';
        }
    }
    // The product can land a hair beside the whole number, so it is rounded rather than cut off.
    return static_cast<std::int32_t>(corvane::roundHalfEvenInt(core::leadingNumber(text) * 1000.0));
}

}  // namespace

void CDivStandings::load(std::int32_t leagueID, std::int32_t divisionID, std::int32_t stopTeamID,
                         std::int32_t yearNumber) {
    // Cleared before the query, so an empty division or a failed query leaves no lines of an
    // earlier load.
    records_.clear();
    const bool currentSeason = yearNumber == 0;
    db::ScopedClose rs(openStandings(leagueID, divisionID, yearNumber));
    // Past this point there is at least one row, which rows.front() below relies on.
    if (rs->IsEOF()) return;

    struct Row {
        std::string name, ratio;
        std::int32_t teamID, wins, losses, runsFrom, runsAgainst;
    };
    std::vector<Row> rows;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        Row r;
        r.name = rs->get("TeamName").isNull() ? std::string() : rs->get("TeamName").toText();
        r.ratio = rs->get("WP").isNull() ? std::string() : rs->get("WP").toText();
        r.teamID = db::wholeOrZero(rs->get("TeamID"));
        r.wins = db::wholeOrZero(rs->get("Wins"));
        r.losses = db::wholeOrZero(rs->get("Losses"));
        // Asked for only in the current season, as the archived query has no such column; past
        // seasons show 0 runs.
        r.runsFrom = currentSeason ? db::wholeOrZero(rs->get("RunsFrom")) : 0;
        r.runsAgainst = currentSeason ? db::wholeOrZero(rs->get("RunsAgainst")) : 0;
        rows.push_back(std::move(r));
    }

    // Games behind the first row; negative when a better percentage comes
    // with a smaller won-lost difference.
    const std::int32_t leaderDiff = rows.front().wins - rows.front().losses;
    // With a leader at 60-40 and a team at 55-45, the differences 20 and 10 go to gamesBehindText.
    // Places simply count rows, so tied teams still get different numbers.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        auto rec = std::make_shared<corvane::records::CTeamRecordInfo>();
        rec->setPlace(static_cast<std::int32_t>(i + 1));
        rec->setTeamName(r.name);
        rec->setWins(r.wins);
        rec->setLosses(r.losses);
        rec->setTeamID(r.teamID);
        rec->setRunsFrom(r.runsFrom);
        rec->setRunsAgainst(r.runsAgainst);
        // A team that has not played keeps the percentage a new record starts with.
        if (r.wins + r.losses > 0) rec->setWinPct(winPctOf(r.ratio));
        rec->setGamesBehind(i == 0 ? std::string("-")
                                   : corvane::records::gamesBehindText(leaderDiff, r.wins - r.losses));
        records_.push_back(std::move(rec));
        // Tested after the push, so the stop team is itself the last record.
        if (r.teamID == stopTeamID) break;
    }
}

// Position 1 is index 0. On an empty list each position throws, since Count() is 0.
const CDivStandings::RecordPtr& CDivStandings::Item(std::int32_t position) const {
    if (position < 1 || position > Count()) {
        throw corvane::Error(corvane::err::kSubscriptOutOfRange, "Subscript out of range");
    }
    return records_[static_cast<std::size_t>(position - 1)];
}

// Compares text, not numbers: "7" finds team 7, "07" does not. The scan follows standings order.
const CDivStandings::RecordPtr& CDivStandings::Item(const std::string& key) const {
    for (const auto& rec : records_) {
        if (std::to_string(rec->TeamID()) == key) return rec;
    }
    throw corvane::Error(corvane::err::kInvalidProcedureCall, "Invalid procedure call or argument");
}

}  // namespace corvane::stats
