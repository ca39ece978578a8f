// The team batting and pitching totals of the statistics page: one row per
// club and a totals row that stays last when the user sorts.
#include <string>
#include <vector>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "ui/framework/message_service.h"
#include "core/world_info.h"
#include "platform/dao/dao.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/lookups.h"
#include "roster/roster_rules.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/html_grid.h"
#include "ui/stats/stats_page.h"

namespace corvane::ui {
namespace {

using corvane::Variant;

// Two grids of club totals are filled here, one for batting and one for pitching, from a pair of
// SQL statements that share the same sums and source. The first statement groups by club and gives
// the ordinary rows; the second has no grouping and gives the totals row. The selected year picks
// the source: the current season reads Player, other seasons read PlayerAccum, 0 takes in every
// accumulated season, and -1, career totals, has no team figures. Null sums count as 0, and the
// grid is redrawn only after its rows are in.
double sum(const dao::Recordset& rs, const char* alias) {
    const Variant v = rs.get(alias);
    return v.isNull() || v.isEmpty() ? 0.0 : v.toDouble();
}
// The cast cuts off any fraction rather than rounding it.
std::string whole(double v) { return std::to_string(static_cast<long long>(v)); }
std::string rate(double v) { return records::formatFixed(v, 3, false); }

// The TeamLink and TeamID attributes carry the club's identity in the markup. The name is escaped
// because the cell content is HTML.
std::string teamCell(std::int32_t teamID) {
    return "<SPAN style='cursor:hand' TeamLink=1 TeamID=" + std::to_string(teamID) + ">" +
           records::escapeHtml(records::team_getTeamNameByID(teamID)) + "</SPAN>";
}
constexpr const char* kTotalsCell = "<SPAN style='font-weight:bold'>Totals:</SPAN>";

// The from clause and filter of both statements for a season selection.
std::string fromClause(std::int32_t year, const std::string& source) {
    auto& world = core::worldInfo();
    // The returned text closes a parenthesis it does not open: both callers write "FROM (" just
    // before it. Current players reach their club through TeamPlayer, whereas accumulated rows
    // carry a TeamID of their own.
    if (year == world.getLong(core::winCurrentYear))
        return source + " INNER JOIN TeamPlayer ON " + source +
               ".PlayerID = TeamPlayer.PlayerID) INNER JOIN Team ON TeamPlayer.TeamID = Team.TeamID ";
    std::string from = "PlayerAccum  INNER JOIN Team ON PlayerAccum.TeamID = Team.TeamID) ";
    // Seasons are stored as numbers counted from 1, not as calendar years: with a start year of
    // 2001, 2005 becomes 2005 - 2001 + 1 = 5. Year 0 adds no condition, so all stored seasons are
    // summed. The WHERE must end the text, as the callers append GROUP BY after it.
    if (year != 0)
        from += " WHERE (PlayerAccum.YearNumber = " +
                std::to_string(year - world.getLong(core::winStartYear) + 1) + ")";
    return from;
}

// The initial values are what the grid shows when a rate has nothing to divide.
struct Rates {
    std::string avg = ".000", slg = ".000", obp = ".000", ops = ".000";
};
// The flags choose the guards: club rows require both hits and at-bats, while the totals row tests
// hits alone for most rates and total bases with at-bats for slugging. With 150 hits, 500 at-bats,
// 250 total bases, 50 walks and 10 sacrifices, the average is .300, slugging .500 and on-base 200
// / 560 = .357.
Rates batting(double hits, double ab, double tb, double bb, double sac, bool guardOnHitsOnly, bool slgOnTb) {
    Rates r;
    const bool some = guardOnHitsOnly ? hits > 0 : hits > 0 && ab > 0;
    if (some) {
        r.avg = rate(hits / ab);
        const double obp = (hits + bb) / (ab + bb + sac);
        r.obp = rate(obp);
        // The sum uses the unrounded parts, so rounding happens once, in the final figure.
        r.ops = rate(tb / ab + obp);
    }
    if (slgOnTb ? tb > 0 && ab > 0 : some) r.slg = rate(tb / ab);
    return r;
}

// The grid row takes two values per column, so every content is followed by an empty string. The
// 18 batting contents therefore become 36 values, and leaving out the filler would shift the
// columns.
void addCells(CHTMLGrid& grid, const std::string& style, std::int32_t itemData, std::string expandos,
              const std::vector<std::string>& contents) {
    std::vector<Variant> cells;
    for (const auto& c : contents) {
        cells.emplace_back(c);
        cells.emplace_back(std::string());
    }
    grid.addRow(style, itemData, expandos, cells);
}

}  // namespace

void CStatsHTMLHandler::showTeamBattingTotals() {
    if (!moBatGridTot_) return;
    if (currentYear_ == -1) {
        // The notice appears only while the batting totals view is the current one, so a call made
        // under another view returns silently. The grid keeps its earlier rows in either case.
        if (currentView_ == 5) ui::common().inform("Team Stats are not available when viewing career totals.", false);
        return;
    }
    auto& grid = *moBatGridTot_;
    grid.clear();
    auto& world = core::worldInfo();
    const bool current = currentYear_ == world.getLong(core::winCurrentYear);
    const std::string source = current ? "Player" : "PlayerAccum";
    // The text runs from the sums through the from clause, so the club statement can put its name
    // columns in front and its grouping behind. Sharing it keeps the two statements on the same
    // rows.
    const std::string select = "SUM(" + source + ".B_Hits) AS tHits, SUM(" + source + ".B_BB) AS tBB,SUM(" + source +
                               ".B_K) AS tK , SUM(B_Hr) AS tHR, SUM(R) AS tR, SUM(B_TB) AS tTB, SUM(RBI) AS tRBI, "
                               "SUM(B_AB) AS tAB, SUM(B_2B) AS t2B, SUM(B_3B) AS t3B, SUM(SB) AS tSB, SUM(CS) AS tCS, "
                               "SUM(SAC) as tSAC FROM (" + fromClause(currentYear_, source);
    auto teams = core::openAssocRecordset("SELECT Team.TeamID AS TeamID, Team.TeamName AS TeamName, " + select +
                                                    " GROUP BY Team.TeamID, Team.TeamName",
                                                dao::dbOpenDynaset, 0);
    auto totals = core::openAssocRecordset("SELECT " + select, dao::dbOpenDynaset, 0);
    // Held as doubles so that the per-game divisions below keep their fractions.
    const double numGames = world.getLong(core::winNumGames);
    const double seasons = world.getLong(core::winNumSeasonsCompleted);
    if (!teams->IsEOF()) {
        double allGames = 0;
        double allSeasonGames = 0;
        for (; !teams->IsEOF(); teams->MoveNext()) {
            const auto& r = *teams;
            const std::int32_t id = r.get("TeamID").toLongOrZero();
            // In the current season clubs may have played different numbers of games, so the count
            // is looked up per club; a finished season uses the full schedule.
            const double games = current ? records::getTeamGamesPlayed(id) : numGames;
            allGames += games;
            // Builds the divisor for the all-seasons totals row: 30 clubs, 162 games and 4
            // completed seasons give 19440.
            allSeasonGames += numGames * seasons;
            const Rates rates = batting(sum(r, "tHits"), sum(r, "tAB"), sum(r, "tTB"), sum(r, "tBB"), sum(r, "tSAC"),
                                        false, false);
            const double runs = sum(r, "tR");
            double perGame = 0;
            // Over all past seasons the divisor is schedule times completed seasons: 2800 runs
            // over 162 * 4 = 648 games is 4.32. Before any season is complete the divisor is 0 and
            // the result stays 0.
            if (currentYear_ == 0) perGame = numGames * seasons > 0 ? runs / (numGames * seasons) : 0;
            else if (runs > 0 && games > 0) perGame = runs / games;
            // Clubs owned by a human are shown in bold. The team ID is stored as the row's item
            // data, and the values must follow the grid's column order.
            addCells(grid, roster::isHumanOwned(id) ? "font-weight:bold" : "", id,
                     "title='" + records::escapeHtml(records::team_getTeamNameByID(id)) + "'",
                     {teamCell(id), whole(games), rates.avg, rates.slg, rates.obp, rates.ops, whole(sum(r, "tHits")),
                      whole(sum(r, "tBB")), whole(sum(r, "tK")), whole(sum(r, "tHR")), whole(runs),
                      records::formatFixed(perGame, 2), whole(sum(r, "tRBI")), whole(sum(r, "tAB")),
                      whole(sum(r, "t2B")), whole(sum(r, "t3B")), whole(sum(r, "tSB")), whole(sum(r, "tCS"))});
        }
        const auto& t = *totals;
        // The rates are worked out again from the league sums. Averaging the clubs' rates would
        // give a club with few at-bats the same weight as one with many.
        const Rates rates =
            batting(sum(t, "tHits"), sum(t, "tAB"), sum(t, "tTB"), sum(t, "tBB"), sum(t, "tSAC"), true, true);
        const double runs = sum(t, "tR");
        double perGame = 0;
        // Dividing by the games of all clubs together gives runs per club per game: 1350 runs by
        // two clubs with 162 games each is 1350 / 324 = 4.17.
        if (currentYear_ == 0) perGame = allSeasonGames > 0 ? runs / allSeasonGames : 0;
        else if (runs > 0 && allGames > 0) perGame = runs / allGames;
        // The special item data takes the place of a team ID and marks the row that sorting must
        // leave at the bottom.
        addCells(grid, "", kPinnedRowItemData, "",
                 {kTotalsCell, whole(allGames), rates.avg, rates.slg, rates.obp, rates.ops, whole(sum(t, "tHits")),
                  whole(sum(t, "tBB")), whole(sum(t, "tK")), whole(sum(t, "tHR")), whole(runs),
                  records::formatFixed(perGame, 2), whole(sum(t, "tRBI")), whole(sum(t, "tAB")), whole(sum(t, "t2B")),
                  whole(sum(t, "t3B")), whole(sum(t, "tSB")), whole(sum(t, "tCS"))});
    }
    teams->Close();
    totals->Close();
    grid.refreshDisplay();
    ui::hideBusyMessage(true);
}

void CStatsHTMLHandler::showTeamPitchingTotals() {
    if (!moPitGridTot_) return;
    if (currentYear_ == -1) {
        // View 6 is the pitching counterpart of the batting view's 5.
        if (currentView_ == 6) ui::common().inform("Team Stats are not available when viewing career totals.", false);
        return;
    }
    auto& grid = *moPitGridTot_;
    grid.clear();
    auto& world = core::worldInfo();
    const bool current = currentYear_ == world.getLong(core::winCurrentYear);
    const std::string source = current ? "Player" : "PlayerAccum";
    // Outs are summed on their own as well as turned into innings: 4000 outs show as 1333 innings,
    // while the earned run average still has the exact outs to work from.
    const std::string select =
        "sum(outspitched) AS tOutsPitched, SUM(" + source + ".Wins) AS tWins, SUM(" + source +
        ".Losses) AS tLosses, SUM(Saves) AS tSaves, " + std::string(kTotalInnings) + " AS tIP, SUM(G) AS tG, SUM(GS) AS tGS, "
        "SUM(CG) AS tCG, SUM(SHO) AS tSHO, SUM(P_K) AS tK, SUM(P_BB) AS tBB, SUM(P_HR) AS tHR, SUM(P_RunSupport) AS "
        "tRunSuppt, SUM(ER) AS tER, SUM(P_R) AS tR, SUM(P_Hits) AS tHits, SUM(P_NumPitches) AS tNumPitches FROM (" +
        fromClause(currentYear_, source);
    auto teams = core::openAssocRecordset("SELECT Team.TeamID AS TeamID, Team.TeamName AS TeamName, " + select +
                                                    " GROUP BY Team.TeamID, Team.TeamName",
                                                dao::dbOpenDynaset, 0);
    auto totals = core::openAssocRecordset("SELECT " + select, dao::dbOpenDynaset, 0);
    // One builder serves club rows and the totals row, so their columns cannot drift apart; only
    // the first cell differs. The earned run average of the totals row thus comes from league-wide
    // earned runs and outs.
    auto cellsOf = [](const dao::Recordset& r, const std::string& first) {
        return std::vector<std::string>{
            first, whole(sum(r, "tWins")), whole(sum(r, "tLosses")), whole(sum(r, "tSaves")),
            records::formatERA(static_cast<std::int32_t>(sum(r, "tER")), static_cast<std::int32_t>(sum(r, "tOutsPitched"))),
            whole(sum(r, "tSHO")), whole(sum(r, "tIP")), whole(sum(r, "tHits")), whole(sum(r, "tR")),
            whole(sum(r, "tER")), whole(sum(r, "tBB")), whole(sum(r, "tK")), whole(sum(r, "tG")), whole(sum(r, "tCG")),
            whole(sum(r, "tHR"))};
    };
    // With no club rows the totals row is left out as well, although its statement still returns a
    // row of nulls.
    if (!teams->IsEOF()) {
        for (; !teams->IsEOF(); teams->MoveNext()) {
            const std::int32_t id = teams->get("TeamID").toLongOrZero();
            addCells(grid, roster::isHumanOwned(id) ? "font-weight:bold" : "", id, "", cellsOf(*teams, teamCell(id)));
        }
        addCells(grid, "", kPinnedRowItemData, "", cellsOf(*totals, kTotalsCell));
    }
    teams->Close();
    totals->Close();
    grid.refreshDisplay();
    ui::hideBusyMessage(true);
}

}  // namespace corvane::ui
