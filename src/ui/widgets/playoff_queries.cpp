/*
 * Answers two standings questions with read-only snapshot queries on the association's data. The
 * wild card combines the division standings, which name the winners, with a ranking of the whole
 * league. The division record is built purely from counts over the Games table.
 */
#include "ui/widgets/playoff_queries.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/assoc_data.h"
#include "platform/dao/dao.h"
#include "records/team_record_info.h"
#include "stats/div_standings.h"

namespace corvane::ui {
namespace {

using corvane::Variant;

std::shared_ptr<dao::Recordset> open(const std::string& sql, const std::vector<Variant>& params = {}) {
    return core::openAssocRecordset(sql, dao::dbOpenSnapshot, 0, params);
}

// Reads the first column of the first row; no row or a null value counts as 0.
std::int32_t count(const std::string& sql, const std::vector<Variant>& params) {
    auto rs = open(sql, params);
    const std::int32_t n = rs->IsEOF() ? 0 : rs->getValue(0).toLongOrZero();
    rs->Close();
    return n;
}

}  // namespace

std::int32_t getWildCardTeam(std::int32_t leagueID) {
    // Holds the first team of each division, so that the ranking below can pass over them.
    std::set<std::int32_t> winners;
    {
        auto divisions = open("SELECT DISTINCT DivisionID FROM Team WHERE LeagueID = ?", {leagueID});
        for (; !divisions->IsEOF(); divisions->MoveNext()) {
            stats::CDivStandings standings;
            standings.load(leagueID, divisions->get("DivisionID").toLongOrZero(), 0, 0);
            // A division without standings has no winner to exclude and does not block the result.
            if (standings.Count() == 0) continue;
            const auto& first = standings.Item(1);
            // One division whose leader has no win yet settles the answer for the whole league.
            if (first->Wins() <= 0) return 0;
            winners.insert(first->TeamID());
        }
    }
    // The percentage is compared as text rounded to three places, so near-equal teams fall through
    // to the next keys: 5-4 and 10-8 both give .556, and 10-8 ranks first with a difference of 2
    // against 1. The IIf gives winless teams .000, which also avoids dividing by zero before a
    // team's first game.
    auto teams = open(
        "SELECT TeamID FROM Team WHERE LeagueID = ? ORDER BY IIf(Wins > 0, Format(1.0 * Wins / (Wins + Losses), "
        "'.000'), '.000') DESC, Wins - Losses DESC, RunsFrom - RunsAgainst DESC",
        {leagueID});
    for (; !teams->IsEOF(); teams->MoveNext()) {
        const std::int32_t id = teams->get("TeamID").toLongOrZero();
        // Teams come best first, so the first one that leads no division is the wild card.
        if (!winners.count(id)) return id;
    }
    return 0;
}

void getRecordWithinDivision(std::int32_t teamID, std::int32_t& wins, std::int32_t& losses, std::int32_t divisionID) {
    wins = 0;
    losses = 0;
    // With no other team in the division the game counts are skipped and both results stay 0.
    if (count("SELECT count(*) FROM Team WHERE DivisionID = ? AND TeamID <> ?", {divisionID, teamID}) == 0) return;
    const std::string others = "(SELECT TeamID FROM Team WHERE DivisionID = ? AND TeamID <> ?)";
    const std::string base = " AND (Completed = True) AND (GameType = 0)";
    // Wins are counted once as home team and once as visitor. The parameters follow the question
    // marks in the text: the team, then the division and the team again for the subquery.
    wins = count("SELECT count(*) FROM Games WHERE (HomeScore > VisScore) AND (HomeTeamID = ?) AND (VisTeamID IN" +
                     others + ")" + base,
                 {teamID, divisionID, teamID}) +
           count("SELECT count(*) FROM Games WHERE (VisScore > HomeScore) AND (VisTeamID = ?) AND (HomeTeamID IN" +
                     others + ")" + base,
                 {teamID, divisionID, teamID});
    losses = count("SELECT count(*) FROM Games WHERE (HomeScore <= VisScore) AND (HomeTeamID = ?) AND (VisTeamID IN" +
                       others + ")" + base,
                   {teamID, divisionID, teamID}) +
             count("SELECT count(*) FROM Games WHERE (VisScore <= HomeScore) AND (VisTeamID = ?) AND (HomeTeamID IN" +
                       others + ")" + base,
                   {teamID, divisionID, teamID});
}

}  // namespace corvane::ui
