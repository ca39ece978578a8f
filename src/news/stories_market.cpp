// The player market around the season's turn: the expiring contracts, the
// payrolls and the off-season signings.
#include <algorithm>
#include <vector>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/world_info.h"
#include "money/team_finances.h"
#include "news/kvsn_generator.h"
#include "news/stories17.h"
#include "news/story_support.h"
#include "platform/dao/dao.h"
#include "records/code_texts.h"
#include "records/formatting.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "roster/roster_rules.h"

namespace corvane::news {

using corvane::Variant;

namespace {

// Each story writer here asks this first, before opening a recordset, so a process that skips news
// publication runs none of their queries.
bool skipped() { return core::process().skipNewsPublication; }

// The player's initial and last name, linked.
std::string initialLink(std::int32_t playerID) {
    return records::buildLinkablePlayerName(playerID, "", true, false, false, 0, false);
}

// Grouped by thousands, no decimals; nothing for zero.
std::string groupedWhole(double value) {
    return value == 0.0 ? std::string() : records::formatFixed(value, 0, false, true);
}

std::string rowOpening(bool bold) { return bold ? "<TR style='font-weight:bold'>" : "<TR>"; }

// A pitcher's "(12-5)&nbsp;&nbsp3.45", anyone else's ".287&nbsp;&nbsp;14&nbsp;&nbsp;60", from one row.
std::string seasonCell(dao::Recordset& rs, bool pitcher) {
    // The two kinds of player read different columns, so rs must stand on a row that has them:
    // doNotableFA passes its Player row, writeOffSeasonSignings a PlayerAccum row. The cursor is
    // neither moved nor closed here.
    if (pitcher) {
        return "<TD align=right>(" + fieldText(rs.get("Wins")) + "-" + fieldText(rs.get("Losses")) + ")&nbsp;&nbsp" +
               records::formatFixed(fieldDouble(rs.get("P_ERA")), 2) + "</TD>";
    }
    return "<TD align=right>" + records::formatFixed(fieldDouble(rs.get("B_AVG")), 3, false) + "&nbsp;&nbsp;" +
           fieldText(rs.get("B_HR")) + "&nbsp;&nbsp;" + fieldText(rs.get("rbi")) + "</TD>";
}

// Decides whether a player matters enough for the free agent list: a pitcher by his staff role or
// depth, anyone else by a place in a lineup. Each call runs a query of its own, so doNotableFA
// makes one more for each expiring contract.
bool notableRegular(std::int32_t playerID, bool pitcher) {
    if (pitcher) {
        auto rs = core::openAssocRecordset("SELECT Role, depth FROM PitchingStaffRoles WHERE PlayerID = ?",
                                                 dao::dbOpenSnapshot, dao::dbForwardOnly, {Variant(playerID)});
        bool notable = false;
        // Just the first row counts. Role 1 or 3 qualifies at any depth, another role at depth 3
        // or less: role 2 at depth 3 is in, at depth 4 out. A pitcher without a row is not
        // notable.
        if (!rs->IsEOF()) {
            const std::int32_t role = rs->getValue(0).toLongOrZero();
            notable = role == 1 || role == 3 || rs->getValue(1).toLongOrZero() <= 3;
        }
        rs->Close();
        return notable;
    }
    auto rs = core::openAssocRecordset(
        "SELECT LineupPlayer.PlayerID FROM LineupPlayer INNER JOIN Lineup ON LineupPlayer.LineupID = Lineup.LineupID "
        "WHERE PlayerID = ?",
        dao::dbOpenSnapshot, dao::dbForwardOnly, {Variant(playerID)});
    const bool inLineup = !rs->IsEOF();
    rs->Close();
    return inLineup;
}

// Lists the regulars at PlayLevel 2 with one contract year remaining. The rows are gathered before
// the story is opened, so when no player passes notableRegular nothing is saved.
void doNotableFA(CKVSNGenerator& generator) {
    if (skipped()) return;
    const std::int32_t year = core::worldInfo().getLong(core::winCurrentYear);
    auto rs = core::openAssocRecordset("SELECT * FROM Player WHERE (PlayLevel = 2) AND ContractYearsRemaining = 1",
                                             dao::dbOpenSnapshot, dao::dbForwardOnly);
    std::string rows;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t id = rs->get("PlayerID").toLongOrZero();
        const std::int32_t pos = rs->get("PrimaryPos").toLongOrZero();
        // This one flag picks both the test of notability and the columns of the season cell,
        // which keeps the two in step.
        const bool pitcher = pos == 1;
        if (!notableRegular(id, pitcher)) continue;
        const std::int32_t team = records::getTeamIDOfPlayer(id);
        rows += rowOpening(roster::isHumanOwned(team)) + "<TD>" + initialLink(id) + " (" +
                records::getPositionAbbrev(pos, false, id) + ")</TD><TD>" + storyTeamName(team) +
                "</TD><TD align=right>" + records::formatMoney(rs->get("ContractSalary")) + "</TD>" +
                seasonCell(*rs, pitcher) + "</TR>";
    }
    rs->Close();
    if (rows.empty()) return;
    StoryRow row(generator, "Where are they going?");
    row.save(CKVSNGenerator::newsBiteDiv(
                 "Here's KVSN's list of notable players that are eligible for free agency this off season.") +
             "<BR>" + CKVSNGenerator::storyTableStart(CKVSNGenerator::pictureURL("kvsnstats.svg"), "top center", "99%") +
             storyHeaderRow("<TD>Player</TD><TD>Team</TD><TD>Current Salary</TD><TD>" + std::to_string(year) +
                            " Season</TD>") +
             rows + "</TABLE>");
}

// Ranks the teams by payroll, highest first. Totals are gathered, then sorted, then turned into
// rows, since the order isn't known until the last team has been added up. With finances turned
// off in the world settings there is no report.
void writePayrollReport(CKVSNGenerator& generator) {
    if (skipped()) return;
    auto& world = core::worldInfo();
    if (!world.getBool(core::winFinances)) return;
    struct Payroll {
        std::int32_t teamID;
        double total;
    };
    std::vector<Payroll> payrolls;
    auto teams = core::openAssocRecordset("SELECT TeamID FROM Team ORDER BY TeamID", dao::dbOpenSnapshot,
                                                dao::dbForwardOnly);
    for (; !teams->IsEOF(); teams->MoveNext()) {
        const std::int32_t id = teams->getValue(0).toLongOrZero();
        // A new state object for each team; init comes before Payroll because it is what tells the
        // object which team to total.
        money::CTeamFinancialState money;
        money.init(id, 0);
        payrolls.push_back({id, money.Payroll()});
    }
    teams->Close();
    // The stable sort leaves teams with equal payrolls in the TeamID order of the query, so ties
    // come out the same way on each run.
    std::stable_sort(payrolls.begin(), payrolls.end(),
                     [](const Payroll& a, const Payroll& b) { return a.total > b.total; });
    std::string rows;
    for (const Payroll& p : payrolls) {
        rows += std::string("<TR ") + (roster::isHumanOwned(p.teamID) ? "style='font-weight:bold'" : "") +
                "><TD style='color:black'>" + storyTeamName(p.teamID) +
                "</TD><TD style='color:black'>" + groupedWhole(p.total) + "</TD></TR>";
    }
    StoryRow row(generator, "Frugal or Fancy Free - KVSN's Pre-Season Payroll Report");
    row.save(CKVSNGenerator::newsBiteDiv("Here's a look at each team's payroll coming into the " +
                                         std::to_string(world.getLong(core::winCurrentYear)) + " season.") +
             "<BR>" + CKVSNGenerator::storyTableStart(CKVSNGenerator::pictureURL("payroll.svg"), "top right", "99%") +
             storyHeaderRow("<TD>Team</TD><TD>Payroll</TD>") + rows + "</TABLE>");
}

// Sets this year's signings beside what each player did the season before. One query finds the
// signings and another per signing fetches last season's line; a signing without such a line is
// dropped.
void writeOffSeasonSignings(CKVSNGenerator& generator) {
    if (skipped()) return;
    auto& world = core::worldInfo();
    if (world.getLong(core::winNumSeasonsCompleted) <= 0) return;
    const std::int32_t year = world.getLong(core::winCurrentYear);
    // PlayerAccum numbers its seasons from 1, while Transactions is queried by calendar year. With
    // a start year of 2001 and a current year of 2004, lastSeason is 3, the season of 2003, which
    // is also the year in the heading of the former team's column.
    const std::int32_t lastSeason = year - world.getLong(core::winStartYear);
    auto signings = core::openAssocRecordset(
        "SELECT Player.PlayerID, Player.PrimaryPos, Transactions.SourceTeamID, Transactions.variable, "
        "Transactions.variable2 FROM Player INNER JOIN Transactions ON Player.PlayerID = Transactions.PlayerID WHERE "
        "Transactions.TransactionType = 4 AND Player.PlayLevel = 2 AND Transactions.YearNumber = ?",
        dao::dbOpenSnapshot, dao::dbForwardOnly, {Variant(year)});
    std::string rows;
    for (; !signings->IsEOF(); signings->MoveNext()) {
        const std::int32_t id = signings->getValue(0).toLongOrZero();
        const bool pitcher = signings->getValue(1).toLongOrZero() == 1;
        const std::int32_t signedBy = signings->getValue(2).toLongOrZero();
        auto last = core::openAssocRecordset(
            "SELECT * FROM PlayerAccum WHERE PlayerID = ? AND (YearNumber = ?) AND (PlayLevel = 2)",
            dao::dbOpenSnapshot, dao::dbForwardOnly, {Variant(id), Variant(lastSeason)});
        // Closed here as well, because continue passes over the Close at the end of the loop.
        if (last->IsEOF()) {
            last->Close();
            continue;
        }
        const std::int32_t lastTeam = last->get("TeamID").toLongOrZero();
        // Bold if a human-owned team gained, lost or kept the player, hence the test of both
        // teams. A player who stayed shows (same) in place of a team name.
        rows += rowOpening(roster::isHumanOwned(signedBy) || roster::isHumanOwned(lastTeam)) + "<TD>" +
                initialLink(id) + "</TD><TD>" + storyTeamName(signedBy) + "</TD><TD>" +
                (signedBy == lastTeam ? std::string("(same)") : storyTeamName(lastTeam)) +
                "</TD><TD align=right>" + fieldText(signings->getValue(3)) + " year(s) / " +
                groupedWhole(fieldDouble(signings->getValue(4))) + "." + "</TD>" + seasonCell(*last, pitcher) +
                "</TR>";
        // This recordset has to stay open until the row is built, as seasonCell reads from it.
        last->Close();
    }
    signings->Close();
    if (rows.empty()) return;
    StoryRow row(generator, "Hope Springs Eternal");
    row.save(CKVSNGenerator::newsBiteDiv("It's spring and everyone's in first...  Here's our look at some free agent "
                                         "signings (and re-signings) that could prove to be important.") +
             "<BR>" +
             CKVSNGenerator::storyTableStart(CKVSNGenerator::pictureURL("hopeSpring.svg"), "top left", "99%") +
             storyHeaderRow("<TD>Player</TD><TD>Signed by</TD><TD>" + std::to_string(year - 1) +
                            " Team</TD><TD>Terms</TD><TD align=center>Last Season</TD>") +
             rows + "</TABLE></DIV>");
}

}  // namespace

// Ties each story name to its writer. The stories are asked for by these strings, so a name
// changed here must change there too. The argument is ignored by all three.
void registerMarketStories() {
    CKVSNGenerator::registerStory("doNotableFA", [](CKVSNGenerator& g, const Variant&) { doNotableFA(g); });
    CKVSNGenerator::registerStory("writePayrollReport", [](CKVSNGenerator& g, const Variant&) { writePayrollReport(g); });
    CKVSNGenerator::registerStory("writeOffSeasonSignings",
                                  [](CKVSNGenerator& g, const Variant&) { writeOffSeasonSignings(g); });
}

}  // namespace corvane::news
