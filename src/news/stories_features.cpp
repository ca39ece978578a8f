// Feature stories (nicknames, colleges, moonshots, projections, a past
// season's best), the transaction tracker, the standings special and the
// hitting streaks.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "core/app_context.h"
#include "core/app_title.h"
#include "core/assoc_data.h"
#include "core/random2.h"
#include "core/world_info.h"
#include "news/kvsn_generator.h"
#include "news/stories17.h"
#include "news/story_support.h"
#include "platform/dao/dao.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "season/league_calendar.h"
#include "season/schedule_lookups.h"

namespace corvane::news {

using corvane::Variant;
using core::Date;

namespace {

bool skipped() { return core::process().skipNewsPublication; }

std::string linkName(std::int32_t playerID) {
    return records::buildLinkablePlayerName(playerID, "", false, false, false, 0, false);
}
std::string teamLink(std::int32_t teamID) { return records::buildLinkableTeamName(teamID, ""); }

bool exists(const std::string& sql, const std::vector<Variant>& params = {}) {
    auto rs = core::openAssocRecordset(sql, dao::dbOpenSnapshot, dao::dbForwardOnly, params);
    const bool found = !rs->IsEOF();
    rs->Close();
    return found;
}

// A story of that tag (or that season) among the last issues' stories.
bool recentlyRun(const char* column, std::int32_t value, std::int32_t window) {
    // With a newest KVSNID of 100 and a window of 8, ids 92 to 100 are searched. With no stories
    // stored, MAX gives null, the comparison holds for no row and the result is false. The column
    // is joined into the SQL as text because a name cannot be a bound parameter, so pass fixed
    // column names only.
    return exists(std::string("SELECT KVSNID FROM KVSNStories WHERE ") + column +
                      " = ? AND KVSNID >= (SELECT (MAX(KVSNID) - ?) FROM KVSNStories)",
                  {Variant(value), Variant(window)});
}

// The common frame of the table stories. The lead and the rows go in as they are, so callers
// escape names first. An empty picture name stays an empty URL and does not go through pictureURL.
std::string storyBody(const std::string& lead, const std::string& picture, const std::string& position,
                      const std::string& headerRow, const std::string& rows) {
    return CKVSNGenerator::newsBiteDiv(lead) + "<BR>" +
           CKVSNGenerator::storyTableStart(picture.empty() ? std::string() : CKVSNGenerator::pictureURL(picture),
                                           position, "99%") +
           headerRow + rows + "</TABLE>";
}

void coolNames(CKVSNGenerator& generator) {
    if (skipped() || !core::session().gFictionalPlayers) return;
    // Tag 1 in MiscData2 marks this story and tag 2 marks colleges. The setMisc call below stores
    // the tag that this test looks for in later issues, so the two numbers have to agree.
    if (recentlyRun("MiscData2", 1, 8)) return;
    StoryRow row(generator, "The Lighter Side - Cool Nicknames!");
    row.setMisc(2, 1);
    const std::int32_t n = core::randomSource().randomInt(4, 10);
    auto rs = core::openAssocRecordset(
        "SELECT PlayerID, NickName FROM Player WHERE PlayLevel <> 0 AND (LENGTH(NickName) > 0) LIMIT ?",
        dao::dbOpenSnapshot, dao::dbForwardOnly, {Variant(n)});
    std::string rows;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t id = rs->getValue(0).toLongOrZero();
        rows += "<TR><TD style='color:black;font-weight:bold'>" + records::escapeHtml(rs->getValue(1).toText()) + "</TD><TD>" +
                linkName(id) + "&nbsp;&nbsp; (" + teamLink(records::getTeamIDOfPlayer(id)) + ")</TD></TR>";
    }
    rs->Close();
    // Leaving before save keeps a table with nothing but a heading out of the news.
    if (rows.empty()) return;
    row.save(storyBody("Ever wonder how some of these guys got these crazy nicknames?  So do we. Check out a few of "
                       "these...",
                       "nicks.svg", "top left",
                       "<TR style='background-color:maroon;color:white'><TD>The Nickname</TD><TD>The Player</TD></TR>",
                       rows));
}

void colleges(CKVSNGenerator& generator) {
    if (skipped()) return;
    if (recentlyRun("MiscData2", 2, 4)) return;
    StoryRow row(generator, "Top College Representations");
    row.setMisc(2, 2);
    // Draws a round list length: 5, 10, 15, 20 or 25.
    const std::int32_t k = core::randomSource().randomInt(1, 5) * 5;
    auto rs = core::openAssocRecordset(
        "SELECT COUNT(*), College FROM Player WHERE PlayLevel <> 0 AND LENGTH(College) > 0 AND College <> 'None' "
        "GROUP BY College ORDER BY 1 DESC LIMIT ?",
        dao::dbOpenSnapshot, dao::dbForwardOnly, {Variant(k)});
    std::string rows;
    // Ranks are counted off row by row, so two colleges with 12 players each still get different
    // ranks.
    for (std::int32_t rank = 1; !rs->IsEOF(); rs->MoveNext(), ++rank) {
        rows += "<TR><TD>" + std::to_string(rank) + " </TD><TD style='color:black;font-weight:bold'>" +
                records::escapeHtml(rs->getValue(1).toText()) + "</TD><TD align=right>" + fieldText(rs->getValue(0)) +
                "</TD></TR>";
    }
    rs->Close();
    if (rows.empty()) return;
    row.save(storyBody("Let's have a look at the top " + std::to_string(k) +
                           " colleges producing the most players in the association...",
                       "", "bottom left",
                       "<TR style='background-color:dodgerblue;color:white'><TD>Rank</TD><TD align=center>School</TD>"
                       "<TD align=center># of Players</TD></TR>",
                       rows));
}

// Has to be at least the largest n that longestHR can draw, 15, since the kept list is cut to this
// length and a longer request would come back short.
constexpr std::size_t kMostMoonshots = 15;

// Brings the kept longest home runs up to the plays stored now: a scan of the
// plays since the last one read, or of all of them when a kept play is gone
// (a reset or a new season). Gives the ids of the first n.
std::vector<std::int64_t> longestHomers(LongestHomersSeen& seen, std::size_t n) {
    // The kept plays are counted again by their ids. If one of 15 is missing the count is 14, the
    // stored plays are no longer those the list was built from, and clearing the state makes the
    // query below start over.
    if (!seen.longest.empty()) {
        std::string ids;
        for (const auto& h : seen.longest) ids += (ids.empty() ? "" : ",") + std::to_string(h.playID);
        auto rs = core::openAssocRecordset("SELECT Count(*) FROM Outcomes2 WHERE GameEventID IN (" + ids + ")",
                                                 dao::dbOpenSnapshot, dao::dbForwardOnly);
        const bool kept = rs->getValue(0).toLongOrZero() == static_cast<std::int32_t>(seen.longest.size());
        rs->Close();
        if (!kept) seen = {};
    }
    // Fifteen new plays are enough, because a homer outside the 15 longest new ones cannot be
    // among the 15 longest overall. The sort by falling distance is what the merge below relies
    // on.
    auto rs = core::openAssocRecordset(
        "SELECT GameEventID, HRDistance FROM Outcomes2 WHERE (GameEventID > ?) AND (PlayLevel = 2) AND "
        "(HRDistance > 0) ORDER BY HRDistance DESC, GameEventID LIMIT ?",
        dao::dbOpenSnapshot, dao::dbForwardOnly, {Variant(static_cast<long long>(seen.lastPlayID)),
                                                  Variant(static_cast<std::int32_t>(kMostMoonshots))});
    std::vector<LongestHomersSeen::Homer> added;
    for (; !rs->IsEOF(); rs->MoveNext())
        added.push_back({rs->getValue(1).toLongOrZero(), static_cast<std::int64_t>(rs->getValue(0).toDouble())});
    rs->Close();
    // The mark moves to the newest play of any kind, not to the newest homer, so the next call
    // skips plays without a homer too. On an empty table Max is null and the mark stays.
    auto last = core::openAssocRecordset("SELECT Max(GameEventID) FROM Outcomes2", dao::dbOpenSnapshot,
                                               dao::dbForwardOnly);
    if (!last->getValue(0).isNull()) seen.lastPlayID = static_cast<std::int64_t>(last->getValue(0).toDouble());
    last->Close();
    // Every added play is newer than every kept one: on equal distances the
    // kept ones stay in front.
    std::vector<LongestHomersSeen::Homer> merged;
    // Both lists must already be sorted by falling distance, and on a tie merge takes from the
    // first list. Kept 480 and 470 with added 480 and 465 give kept 480, added 480, 470, 465; the
    // resize then drops whatever lies past 15.
    std::merge(seen.longest.begin(), seen.longest.end(), added.begin(), added.end(), std::back_inserter(merged),
               [](const auto& a, const auto& b) { return a.distance > b.distance; });
    if (merged.size() > kMostMoonshots) merged.resize(kMostMoonshots);
    seen.longest = std::move(merged);
    std::vector<std::int64_t> ids;
    for (std::size_t i = 0; i < seen.longest.size() && i < n; ++i) ids.push_back(seen.longest[i].playID);
    return ids;
}

void longestHR(CKVSNGenerator& generator) {
    StoryRow row(generator, "Moonshots - The longest <B>Home Runs</B> in the majors this season");
    const std::int32_t n = core::randomSource().randomInt(5, 15);
    const auto ids = longestHomers(generator.longestHomersSeen(), static_cast<std::size_t>(n));
    std::string list;
    for (const auto id : ids) list += (list.empty() ? "" : ",") + std::to_string(id);
    if (list.empty()) return;
    // IN does not keep the order of its list, so the query sorts again by the same two keys as
    // longestHomers.
    auto rs = core::openAssocRecordset(
        "SELECT o.HRDistance, o.BatterID, g.GameMonth, g.GameDay FROM Outcomes2 o LEFT JOIN Games g ON "
        "g.GamesID = o.GamesID WHERE o.GameEventID IN (" + list + ") ORDER BY o.HRDistance DESC, o.GameEventID",
        dao::dbOpenSnapshot, dao::dbForwardOnly);
    const std::int32_t year = core::worldInfo().getLong(core::winCurrentYear);
    std::string rows;
    std::int32_t count = 0;
    for (; !rs->IsEOF(); rs->MoveNext(), ++count) {
        const std::int32_t batter = rs->getValue(1).toLongOrZero();
        const Date when{year, static_cast<int>(rs->getValue(2).toLongOrZero()),
                        static_cast<int>(rs->getValue(3).toLongOrZero())};
        rows += "<TR><TD style='color:black;font-weight:bold'>" + fieldText(rs->getValue(0)) + "'</TD><TD>" +
                linkName(batter) + "&nbsp;&nbsp; (" + teamLink(records::getTeamIDOfPlayer(batter)) + ")</TD><TD>" +
                records::formatShortDate(when) + "</TD></TR>";
    }
    rs->Close();
    if (count == 0) return;
    // The lead states count, the rows really listed, and not n, which can be larger early in a
    // season.
    row.save(storyBody("Thanks to our '" + core::appTitle() + " Tale of the Tape' Technology we bring you the "
                           "season's " + std::to_string(count) + " longest homers:",
                       "longhr.svg", "top left",
                       "<TR style='background-color:lime;color:black'><TD>Distance</TD><TD>Player</TD><TD>Date</TD></TR>",
                       rows));
}

void expectedWP(CKVSNGenerator& generator) {
    StoryRow row(generator, "In Season Prognostication: Projected Winning Percentages");
    struct Club {
        std::int32_t id;
        double p;
    };
    std::vector<Club> clubs;
    auto rs = core::openAssocRecordset("SELECT TeamID, RunsFrom, RunsAgainst FROM Team ORDER BY TeamID",
                                             dao::dbOpenSnapshot, dao::dbForwardOnly);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        // The floor of 1 keeps the quotient defined for a club with no runs either way: 1 against
        // 1 gives 0.5 instead of 0 divided by 0.
        const double r = std::max(1.0, fieldDouble(rs->getValue(1)));
        const double a = std::max(1.0, fieldDouble(rs->getValue(2)));
        // The share of wins is estimated from runs alone, by the formula known in baseball as the
        // Pythagorean expectation, here with exponent 1.83. A club with 500 runs scored and 400
        // allowed gets about 0.601, and equal runs give 0.5. Games already won or lost play no
        // part.
        clubs.push_back(Club{rs->getValue(0).toLongOrZero(), std::pow(r, 1.83) / (std::pow(r, 1.83) + std::pow(a, 1.83))});
    }
    rs->Close();
    // The sort is stable, so clubs with equal values keep the TeamID order of the query.
    std::stable_sort(clubs.begin(), clubs.end(), [](const Club& x, const Club& y) { return x.p > y.p; });
    std::string rows;
    for (const Club& c : clubs) {
        rows += "<TR><TD style='color:blue;'>" + storyTeamName(c.id) + "</TD><TD align=right>" +
                records::formatFixed(c.p, 3, false) + "</TD></TR>";
    }
    row.save(storyBody("The KVSN staff has crunched the numbers and looked at the association.  Here are our "
                       "projections for team winning percentages:",
                       "", "bottom left",
                       "<TR style='background-color:lime;color:black'><TD>Team</TD><TD align=center>Projected Winning "
                       "PCT</TD></TR>",
                       rows));
}

void pastHeroes(CKVSNGenerator& generator) {
    auto& world = core::worldInfo();
    auto& random = core::randomSource();
    const std::int32_t league = random.randomInt(1, std::max<std::int32_t>(1, world.getLong(core::winNumLeagues)));
    const std::int32_t current = world.getLong(core::winCurrentYear);
    const std::int32_t start = world.getLong(core::winStartYear);
    // In the first season there is no past year, and the draw below would have its upper end under
    // its lower end. With a start of 2001 and a current year of 2004 it picks from 2001 to 2003.
    if (current <= start) return;
    const std::int32_t year = random.randomInt(start, current - 1);
    // The drawn year itself is the tag, so just a repeat of the same year is held back, while
    // another year may run at once.
    if (recentlyRun("MiscData1", year, 4)) return;
    StoryRow row(generator, "Time Machine - The Year: <B>" + std::to_string(year) + "</B> (" +
                                records::getLeagueName(league) + ")");
    row.setMisc(1, year);
    // Ids 4 to 52 take in the categories of the leaders story, the two rookie awards and both
    // position lists. Ids 1 and 2, which singleWinner uses for its first two kinds, lie outside.
    row.save(storyBody("How about a little dose of nostalgia from the staff at KVSN?  Here's the best of " +
                           std::to_string(year),
                       "kvsnstats.svg", "top center",
                       storyHeaderRow("<TD>Category</TD><TD>Player(s)</TD>"), awardCategoryRows(year, league, 4, 52)));
}

void doTransactions(CKVSNGenerator& generator) {
    const auto& table = newsPageServices().transactionTableHTML;
    // Calling an empty std::function throws, so the story ends here before anything is queried or
    // begun.
    if (!table) return;
    const Date first = season::getFirstGameDate();
    const Date today = season::getCurrentDate(true);
    Date start = core::addDays(today, -13);
    // Early in a season 13 days back would reach before the first game, so the start moves up to
    // it. With a first game on 1 April, an issue of 5 April starts at 1 April rather than at 23
    // March.
    if (start < first) start = first;
    // A window holding nothing but type 16 rows counts as empty, as does one whose moves are all
    // dated on or before the first game day. The test runs before the StoryRow, so neither case
    // begins a story.
    if (!exists("SELECT Sequence FROM Transactions WHERE (VariableDate >= ?) AND (VariableDate > ?) AND "
                "(TransactionType <> 16)",
                {Variant(start.toIso()), Variant(first.toIso())}))
        return;
    StoryRow row(generator, "KVSN Transaction Tracker");
    row.save(CKVSNGenerator::newsBiteDiv("We don't miss a move.  Here's a list of all the player moves made for the "
                                         "two week period ending " +
                                         records::formatShortDate(today) + ":") +
             "<BR>" + CKVSNGenerator::pictureBackgroundDiv(CKVSNGenerator::pictureURL("longhr.svg"), "bottom left") +
             table("WHERE VariableDate > '" + start.toIso() + "'", "Blue") + "</DIV>");
}

void writeMonthlyStandingsSpecial(CKVSNGenerator& generator) {
    const auto& standings = newsPageServices().compactStandingsHTML;
    if (!standings) return;
    const std::string date = core::longDateText(season::getCurrentDate(true));
    // Cuts the month out of the long date. In a text such as Sunday, June 1, 2025 it starts at
    // position 8, after the first comma and space, and the next space is at 12, which leaves June.
    // A date text without a weekday in front would break this.
    const auto from = date.find(", ") + 2;
    StoryRow row(generator, "Monthly Special for " + date.substr(from, date.find(' ', from) - from) +
                                " - Current Standings");
    row.save("<DIV style='background-image:url(" + CKVSNGenerator::pictureURL("kvsn_standingsbg.svg") +
             ");overflow:auto;font-family:arial;font-size:8pt'><DIV style='position:relative;left:37px'>" +
             standings() + "</DIV></DIV>");
    // The issue is marked after its story is saved. An issue that already has another SpecialCode
    // keeps it, since the update touches just a row still at 0.
    core::assocDatabase().Execute("UPDATE KVSN SET SpecialCode = 4 WHERE KVSNID = ? AND SpecialCode = 0",
                                        {Variant(generator.currentIssueID())});
}

void writeHittingStreaks(CKVSNGenerator& generator) {
    auto rec = core::openAssocRecordset("SELECT RecordValue FROM Records WHERE RecordType = 26",
                                              dao::dbOpenSnapshot, dao::dbForwardOnly);
    std::int32_t record = 0;
    // The value is read as a double, so it is rounded: a cast alone would turn 55.9999 into 55.
    // With no stored record the 0 stays.
    if (!rec->IsEOF()) record = static_cast<std::int32_t>(std::lround(fieldDouble(rec->getValue(0))));
    rec->Close();
    // The falling order matters, because the loop lists the first eight players it accepts and
    // these have to be the longest streaks.
    auto rs = core::openAssocRecordset(
        "SELECT PlayerID, HittingStreak FROM Player WHERE HittingStreak >= 10 ORDER BY HittingStreak DESC",
        dao::dbOpenSnapshot, dao::dbForwardOnly);
    if (rs->IsEOF()) {
        rs->Close();
        return;
    }
    StoryRow row(generator, "Streaking - Notable active <B>Hitting Streaks</B>");
    std::string html =
        CKVSNGenerator::newsBiteDiv("We're tracking these players with active hitting streaks of 10 games or better.  "
                                    "(The current all-time game hitting streak record is " +
                                    std::to_string(record) + "):") +
        "<BR>" + CKVSNGenerator::storyTableStart(CKVSNGenerator::pictureURL("longhr.svg"), "top left", "99%") +
        "<TR style='background-color:purple;color:white'><TD>Player</TD><TD align=right># Games</TD></TR>";
    std::int32_t listed = 0, others = 0, lastStreak = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t id = rs->getValue(0).toLongOrZero();
        const std::int32_t team = records::getTeamIDOfPlayer(id);
        // A player without a club is passed over before the counting, so he takes none of the
        // eight places.
        if (team == 0) continue;
        const std::int32_t streak = static_cast<std::int32_t>(fieldDouble(rs->getValue(1)));
        if (listed < 8) {
            ++listed;
            // Equalling the record is enough for bold type: with a record of 40, streaks of 40 and
            // 41 are bold and 39 is not.
            html += std::string("<TR><TD ") +
                    (streak >= record ? "style='font-weight:bold'" : "style='font-weight:normal'") + " >" +
                    linkName(id) + "&nbsp;&nbsp; (" + teamLink(team) + ")</TD><TD align=right>" +
                    std::to_string(streak) + "</TD></TR>";
        } else {
            ++others;
            lastStreak = streak;
        }
    }
    rs->Close();
    if (others > 0)
        html += "<TR><TD colspan=2>" + std::to_string(others) + " others tied at " + std::to_string(lastStreak) +
                "</TD></TR>";
    row.save(html + "</TABLE>");
}

}  // namespace

// Hands out a reference to the object kept for the context, so the functions that the pages assign
// through it are the ones the stories later test and call.
NewsPageServices& newsPageServices() {
    return corvane::core::perContext<NewsPageServices>();
}

// None of these stories uses its argument. What they need comes from the world data, the database,
// the random source and the page services.
void registerFeatureStories() {
    CKVSNGenerator::registerStory("CoolNames", [](CKVSNGenerator& g, const Variant&) { coolNames(g); });
    CKVSNGenerator::registerStory("colleges", [](CKVSNGenerator& g, const Variant&) { colleges(g); });
    CKVSNGenerator::registerStory("LongestHR", [](CKVSNGenerator& g, const Variant&) { longestHR(g); });
    CKVSNGenerator::registerStory("expectedWP", [](CKVSNGenerator& g, const Variant&) { expectedWP(g); });
    CKVSNGenerator::registerStory("PastHeroes", [](CKVSNGenerator& g, const Variant&) { pastHeroes(g); });
    CKVSNGenerator::registerStory("doTransactions", [](CKVSNGenerator& g, const Variant&) { doTransactions(g); });
    CKVSNGenerator::registerStory("writeMonthlyStandingsSpecial",
                                  [](CKVSNGenerator& g, const Variant&) { writeMonthlyStandingsSpecial(g); });
    CKVSNGenerator::registerStory("writeHittingStreaks",
                                  [](CKVSNGenerator& g, const Variant&) { writeHittingStreaks(g); });
}

}  // namespace corvane::news
