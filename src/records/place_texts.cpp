/*
 * Works out a team's place in its division in two separate ways. The numeric form ranks by winning
 * percentage and then runs, from lists kept per division between writes to the Team columns they
 * depend on. The text form runs its own query on each call and ranks by wins alone, so the two can
 * disagree: a 10-9 club is ahead of a 9-0 club in the text and behind it in the numbers. Both walk
 * the ordered rows until they meet the team and leave the place untouched if they do not.
 */
#include "records/place_texts.h"

#include <array>
#include <map>
#include <vector>

#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/locale_number.h"
#include "platform/base/error.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "records/db_access.h"
#include "records/formatting.h"
#include "records/team_record_info.h"
#include "records/text_support.h"

namespace corvane::records {
namespace {

namespace db = corvane::records::db;
using corvane::records::text::num;

// For places in a division: 1st, 2nd, 3rd, and "th" from 4 on.
std::string ordinalSuffix(std::int32_t n) {
    switch (n) {
        case 1: return "st";
        case 2: return "nd";
        case 3: return "rd";
        default: return "th";
    }
}

// A division's clubs (TeamID, Wins, Losses) in the order of its standings,
// kept while no write touches what orders them: the front office asks for
// a club's place many times a day between the day's games.
using Standings = std::map<std::int32_t, std::vector<std::array<corvane::Variant, 3>>>;

// Returns a reference into the kept map. Adding another division does not move it, but a write to
// the Team columns named below can end the kept lists, so use it before writing.
const std::vector<std::array<corvane::Variant, 3>>& divisionStandings(std::int32_t divisionID) {
    auto& open = corvane::core::session().assocDb;
    if (!open) throw corvane::Error(corvane::err::kObjectNotSet, "Object variable or With block variable not set");
    // The columns are those the query below selects, filters and sorts by. A column added to the
    // query must be added here too, or a change to it would leave an old order in use.
    Standings& kept = corvane::core::keptRows<Standings>(
        core::assocCache(), "records_division_standings", *open, "Team",
        {"TeamID", "DivisionID", "Wins", "Losses", "RunsFrom", "RunsAgainst"}, corvane::core::KeptBy::Whole);
    const auto at = kept.find(divisionID);
    if (at != kept.end()) return at->second;
    std::vector<std::array<corvane::Variant, 3>> rows;
    // The test on Wins keeps a 0-0 club from a division by zero; 0-0 and 0-5 both rank as 0 and
    // are then ordered by runs.
    db::ScopedClose standings(db::open(
        "SELECT TeamID, Wins, Losses FROM Team WHERE DivisionID = ? "
        "ORDER BY iif(Wins > 0, 1.0 * Wins / (Wins + Losses), Wins) DESC, RunsFrom DESC, RunsAgainst ASC",
        dao::dbOpenSnapshot, dao::dbReadOnly | dao::dbForwardOnly, {divisionID}));
    for (; !standings->IsEOF(); standings->MoveNext())
        rows.push_back({standings->get("TeamID"), standings->get("Wins"), standings->get("Losses")});
    // Stored after the loop, so a read that fails halfway leaves no partial list behind.
    return kept.emplace(divisionID, std::move(rows)).first->second;
}

}  // namespace

void getDivisionStanding(std::int32_t teamID, std::int32_t& place, double& gamesBehind, std::int32_t& winPct1000) {
    dao::Recordset& team = corvane::records::text::seekRow(corvane::core::kRsTeam, teamID);
    const std::int32_t wins = team.get("Wins").toLong();
    const std::int32_t losses = team.get("Losses").toLong();
    // An 85-77 club gives 1000 * 85 / 162 = 524.69, stored as 525. Without a win the result is 0,
    // which also avoids 0 / 0.
    winPct1000 = wins > 0 ? static_cast<std::int32_t>(
                                corvane::roundHalfEven(1000.0 * (static_cast<double>(wins) / (wins + losses))))
                          : 0;

    // The current season's standings of the division.
    std::int32_t count = 0;
    std::int32_t leaderDiff = 0;
    for (const auto& [id, w, l] : divisionStandings(team.get("DivisionID").toLong())) {
        ++count;
        const std::int32_t diff = w.toLong() - l.toLong();
        // The first row is the leader, whose wins less losses the others are measured against:
        // 90-72 gives 18.
        if (count == 1) leaderDiff = diff;
        if (id.toLong() != teamID) continue;
        place = count;
        if (count > 1) gamesBehind = core::leadingNumber(corvane::records::gamesBehindText(leaderDiff, diff));
        return;
    }
}

void getDivisionPlaceText(std::int32_t teamID, std::string& divisionName, std::string& placeText,
                          std::string& recordText) {
    std::int32_t divisionID = 0;
    {
        // The block closes this recordset before the division query opens.
        db::ScopedClose own(db::open("SELECT DivisionID from Team WHERE TeamID = ?", dao::dbOpenDynaset, 0, {teamID}));
        db::requireRow(*own);
        divisionID = own->get("DivisionID").toLong();
    }
    // Clubs level on wins get successive places, not a shared one. The inner join yields no rows
    // when the Division row is missing, and the outputs then stay as they were.
    db::ScopedClose rows(db::open(
        "SELECT TeamID,Wins, Losses, DivisionName FROM Team INNER JOIN Division ON Team.DivisionID = "
        "Division.DivisionID WHERE Team.DivisionID = ? ORDER BY Team.Wins DESC",
        dao::dbOpenForwardOnly, dao::dbReadOnly, {divisionID}));
    // The count advances in the loop header, so rows skipped by continue are counted as well.
    for (std::int32_t count = 1; !rows->IsEOF(); rows->MoveNext(), ++count) {
        if (rows->get("TeamID").toLong() != teamID) continue;
        placeText = num(count) + ordinalSuffix(count);
        divisionName = db::textOrEmpty(rows->get("DivisionName"));
        recordText = "(" + num(rows->get("Wins").toLong()) + "-" + num(rows->get("Losses").toLong()) + ")";
        return;
    }
}

}  // namespace corvane::records
