// Stories of the players' recent form: who's hot and who's cold over two
// weeks, and the week's best batting performances.
#include <cmath>
#include <cstdlib>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/random2.h"
#include "core/simulator.h"
#include "core/speech_news.h"
#include "core/world_info.h"
#include "news/kvsn_generator.h"
#include "news/story_support.h"
#include "platform/dao/dao.h"
#include "platform/xml/document.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/lookups.h"
#include "season/league_calendar.h"
#include "season/schedule_lookups.h"

namespace corvane::news {

using corvane::Variant;

namespace {

// Builds three kinds of news story from recent major-league box scores: hot or cold hitters, hot
// or cold pitchers, and the week's big batting games. Each starts by turning a number of days into
// a range of box numbers, queries the batting or pitching lines in that range, and stops without a
// story when nothing qualifies. Otherwise it builds the HTML as it walks the records and hands the
// finished text to StoryRow's save at the end. The helpers in the unnamed namespace supply the
// range, the table rows, the user's thresholds and the random wording. All three return at once
// while news publication is switched off.
constexpr std::int32_t kTwoWeeks = 14;
constexpr std::int32_t kOneWeek = 7;
// Totals over the two weeks, compared with >=, so 30 at bats or 10 innings are just enough. They
// keep a man with one good or bad day out of the lists.
constexpr std::int32_t kFewestAtBats = 30;
constexpr std::int32_t kFewestInnings = 10;
// Both average marks are strict: exactly .280 is not hot and exactly .240 is not cold. Hitters
// between the two appear in neither story.
constexpr double kHotAverage = 0.28;
constexpr double kColdAverage = 0.24;
constexpr double kHotERA = 4.5;
// Serves both the query and the choice of wording in the highlights. The two uses must agree, or a
// game picked for its homers would be told as something else.
constexpr std::int32_t kHomerHighlight = 2;
constexpr std::int32_t kDefaultHitsHighlight = 4;
constexpr std::int32_t kDefaultRBIHighlight = 5;

// Its four columns match the four cells of playerRow; a change to one needs the same change to the
// other.
const char* const kTwoWeekHeader = "<TD>Player</TD><TD>Team</TD><TD>Last 2 Weeks</TD><TD>Overall</TD>";

// Box numbers, both ends included, as the queries compare with >= and <=.
struct BoxRange {
    std::int32_t first = 0;
    std::int32_t last = 0;
};

// The lookup also fills in a range of game numbers, g1 and g2, which is dropped because the
// stories select by box number.
BoxRange recentBoxes(std::int32_t days) {
    std::int32_t g1 = 0, g2 = 0;
    BoxRange r;
    season::getRecentGameRange(days, g1, g2, r.first, r.last);
    return r;
}

std::string todayText() { return records::formatShortDate(season::getCurrentDate(true)); }

// Adds the name and both statistic texts as they are, since callers pass finished HTML such as a
// player link; only the team is looked up here.
std::string playerRow(const std::string& name, std::int32_t teamID, const std::string& twoWeeks,
                      const std::string& season) {
    return "<TR><TD>" + name + "</TD><TD>" + storyTeamName(teamID) + "</TD><TD>" + twoWeeks + "</TD><TD>" + season +
           "</TD></TR>";
}

// A threshold of the highlights settings: a number of the locale, rounded
// half to even; absent or empty, the default.
std::int32_t highlightThreshold(const char* attribute, std::int32_t defaultValue) {
    const auto& doc = core::settings().userSettings;
    if (!doc) return defaultValue;
    const auto node = doc->selectSingleNode("//HIGHLIGHTS/BATTER");
    if (!node) return defaultValue;
    auto text = node.attribute(attribute);
    if (!text || text->empty()) return defaultValue;
    std::string value = *text;
    // The setting is stored with the user's decimal separator, while strtod in the C locale reads
    // a point. With a comma as separator, "4,5" becomes 4.5 and rounds to the even 4, and "5,5"
    // becomes 6.
    const char separator = core::settings().decimalSeparator;
    for (char& c : value) {
        if (c == separator) c = '.';
    }
    return static_cast<std::int32_t>(std::nearbyint(std::strtod(value.c_str(), nullptr)));
}

// Every word goes in with the same weight, 10, so no word is favoured over another.
std::string lottery(std::initializer_list<const char*> words) {
    core::CSimulator simulator;
    simulator.setMode(core::CSimulator::kWeightedItems);
    for (const char* w : words) simulator.addWeightedItem(10, Variant(std::string(w)));
    return simulator.draw().toText();
}

}  // namespace

// The query puts the most extreme averages first, hence the rows past the mark all stand at the
// front and the loop has only to look at the first few.
void CKVSNGenerator::doWhosHotColdBatting(bool cold) {
    if (core::process().skipNewsPublication) return;
    // The two weeks' box scores, the hitters with enough at bats by their average there.
    const BoxRange window = recentBoxes(kTwoWeeks);
    // The factor 1.0 stops an integer division: 9 hits in 30 at bats give 0.3 and not 0. The LEFT
    // JOIN keeps hitters who have no club, with a null team that the loop tests for. The sort
    // direction is the only part of the query that differs between hot and cold.
    auto rs = core::openAssocRecordset(
        // The window's lines summed per player first; names and teams only for those.
        std::string("SELECT a.TwoWeekAvg, a.HRSum, a.RBISum, a.PlayerID, p.FirstName, p.LastName, p.B_Avg, p.B_HR, "
                    "p.RBI, tp.TeamID FROM ((SELECT d.PlayerID, 1.0 * Sum(d.Hits) / Sum(d.ab) AS TwoWeekAvg, "
                    "Sum(d.Hrs) AS HRSum, Sum(d.rbi) AS RBISum FROM BoxHittingDetail AS d INNER JOIN BoxMaster AS m "
                    "ON d.BoxID = m.BoxID WHERE d.BoxID >= ? AND d.BoxID <= ? AND m.PlayLevel = 2 AND d.ab > 0 "
                    "GROUP BY d.PlayerID HAVING Sum(d.ab) >= ?) AS a INNER JOIN Player AS p ON p.PlayerID = "
                    "a.PlayerID) LEFT JOIN TeamPlayer AS tp ON tp.PlayerID = a.PlayerID ORDER BY 1 ") +
            (cold ? "ASC" : "DESC"),
        dao::dbOpenSnapshot, dao::dbForwardOnly, {Variant(window.first), Variant(window.last), Variant(kFewestAtBats)});
    // No qualified hitter, no story.
    if (rs->IsEOF()) {
        rs->Close();
        return;
    }
    // The story's title and table; it shows five to ten hitters.
    StoryRow row(*this, cold ? "Who's Hitting Cold?" : "Who's Hitting Hot?");
    // Sets how many rows are looked at, which is the most the table can show; rows skipped in the
    // loop use up the number too.
    const std::int32_t n = core::randomSource().randomInt(5, 10);
    std::string html =
        newsBiteDiv(std::string("KVSN goes inside the numbers <I>(well kind of)</I> to find the ") +
                    (cold ? "coldest" : "hottest") + " hitters in the association for the two week period ending " +
                    todayText() + ":") +
        "<BR>" + storyTableStart(pictureURL(cold ? "cold.svg" : "hot.svg"), cold ? "center center" : "bottom left", "99%") +
        storyHeaderRow(kTwoWeekHeader);
    // Only averages past the hot or cold mark make the table; a player without a team is counted but not shown.
    std::int32_t qualified = 0;
    for (std::int32_t k = 0; k < n && !rs->IsEOF(); ++k, rs->MoveNext()) {
        const double avg = fieldDouble(rs->getValue(0));
        // With n = 7 and averages .350, .310, .290 and .275, a hot story counts three hitters. The
        // fourth and all after him fail, because the rows come in order of average.
        if (cold ? !(avg < kColdAverage) : !(avg > kHotAverage)) continue;
        ++qualified;
        if (rs->getValue(9).isNull()) continue;
        const std::int32_t playerID = rs->getValue(3).toLongOrZero();
        const std::string name = storyPlayerLink(playerID, fieldText(rs->getValue(4)) + " " + fieldText(rs->getValue(5)));
        const std::string twoWeeks = records::formatFixed(avg, 3, false) + " (" + fieldText(rs->getValue(1)) +
                                     " HR, " + fieldText(rs->getValue(2)) + " RBI)";
        const std::string season = rateText(fieldDouble(rs->getValue(6))) + " (" + fieldText(rs->getValue(7)) +
                                   " HR, " + fieldText(rs->getValue(8)) + " RBI)";
        html += playerRow(name, rs->getValue(9).toLongOrZero(), twoWeeks, season);
    }
    rs->Close();
    // Without one hitter past the mark there is no story.
    if (qualified == 0) return;
    row.save(html + "</TABLE></DIV>");
}

// Works like the batting story, with two differences: only the hot version has a mark to pass, and
// the story is saved whatever the loop found.
void CKVSNGenerator::doWhosHotColdPitching(bool cold) {
    if (core::process().skipNewsPublication) return;
    // The two weeks' box scores, the pitchers with enough innings by their earned run average there.
    const BoxRange window = recentBoxes(kTwoWeeks);
    // Innings are stored as whole ones and a count of thirds. Sums of 12 and 4 give 12 + 4 / 3.0 =
    // 13.33, and dividing by 3.0 keeps the part that an integer division would drop. The text is
    // used for the total, the earned run average and the minimum, so all three rest on the same
    // figure.
    const std::string innings = "(Sum(d.iP) + Sum(d.IP_Fraction) / 3.0)";
    // The earned run average is worked out from the sums and is not a mean of the games' averages:
    // 5 earned runs in 10 innings give 5 * 9.0 / 10 = 4.5. Lower is better, so the sort runs the
    // opposite way to the hitters': ascending for hot, descending for cold.
    auto rs = core::openAssocRecordset(
        "SELECT a.IPTot, a.ERA, a.BBTot, a.KTot, a.WinsTot, a.LossesTot, a.PlayerID, p.FirstName, p.LastName, p.P_Era, "
        "p.Wins, p.Losses, p.P_K, p.P_BB, tp.TeamID FROM ((SELECT d.PlayerID, " +
            innings + " AS IPTot, Sum(d.ER) * 9.0 / " + innings +
            " AS ERA, Sum(d.BB) AS BBTot, Sum(d.K) AS KTot, Sum(IIf(d.Decision = 'W', 1, 0)) AS WinsTot, "
            "Sum(IIf(d.Decision = 'L', 1, 0)) AS LossesTot FROM BoxPitchingDetail AS d INNER JOIN BoxMaster AS m ON "
            "d.BoxID = m.BoxID WHERE d.BoxID >= ? AND d.BoxID <= ? AND m.PlayLevel = 2 GROUP BY d.PlayerID HAVING " +
            innings + " >= ?) AS a INNER JOIN Player AS p ON p.PlayerID = a.PlayerID) LEFT JOIN TeamPlayer AS tp ON "
            "tp.PlayerID = a.PlayerID ORDER BY 2 " + (cold ? "DESC" : "ASC"),
        dao::dbOpenSnapshot, dao::dbForwardOnly, {Variant(window.first), Variant(window.last), Variant(kFewestInnings)});
    // No qualified pitcher, no story.
    if (rs->IsEOF()) {
        rs->Close();
        return;
    }
    // The story's title and table; it shows five to ten pitchers.
    StoryRow row(*this, std::string(cold ? "Coldest" : "Hottest") + " Pitchers In the Association");
    const std::int32_t n = core::randomSource().randomInt(5, 10);
    const std::string intro =
        cold ? "Lately, these pitchers just can't seem to get anybody out.  Here's KVSN's rundown on the association's "
               "most troubled hurlers over the two week period ending " +
                   todayText() + ":"
             : "These pitchers are getting it done.  Here are KVSN's hottest pitchers in the association for the two "
               "week period ending " +
                   todayText() + ":";
    std::string html = newsBiteDiv(intro) + "<BR>" +
                       storyTableStart(pictureURL(cold ? "cold.svg" : "hot.svg"), "bottom left", "99%") +
                       storyHeaderRow(kTwoWeekHeader);
    // A hot pitcher must be under the mark; a pitcher without a team is not shown.
    for (std::int32_t k = 0; k < n && !rs->IsEOF(); ++k, rs->MoveNext()) {
        const double era = fieldDouble(rs->getValue(1));
        // An average of exactly 4.5 still passes. The cold story applies no mark and takes the
        // worst of those who qualified, however good their figures are.
        if (!cold && era > kHotERA) continue;
        if (rs->getValue(14).isNull()) continue;
        const std::string first = fieldText(rs->getValue(7));
        // Pitchers are shown by initial and last name, as in "J. Smith"; without a first name the
        // last name stands alone, with no stray point.
        const std::string name =
            storyPlayerLink(rs->getValue(6).toLongOrZero(),
                            (first.empty() ? std::string() : first.substr(0, 1) + ". ") + fieldText(rs->getValue(8)));
        const std::string twoWeeks = eraText(era) + " (" + fieldText(rs->getValue(4)) + "-" +
                                     fieldText(rs->getValue(5)) + "&nbsp;&nbsp;" + fieldText(rs->getValue(3)) + " K, " +
                                     fieldText(rs->getValue(2)) + " BB)";
        const std::string season = eraText(fieldDouble(rs->getValue(9))) + " (" + fieldText(rs->getValue(10)) + "-" +
                                   fieldText(rs->getValue(11)) + "&nbsp;&nbsp;" + fieldText(rs->getValue(12)) +
                                   " K, " + fieldText(rs->getValue(13)) + " BB)";
        html += playerRow(name, rs->getValue(14).toLongOrZero(), twoWeeks, season);
    }
    rs->Close();
    // Written also when no pitcher made the table.
    row.save(html + "</TABLE></DIV>");
}

std::string CKVSNGenerator::pickHitVerb() { return lottery({"collects", "cracks", "pounds", "gets", "strokes", "rips"}); }

// The nouns are all plural, which fits because a homer headline needs at least kHomerHighlight, 2,
// home runs.
std::string CKVSNGenerator::pickHomerNoun() {
    return lottery({"dingers", "homers", "home runs", "taters", "moon shots", "round trippers"});
}

// Tells a game from the side of teamID, as a score and a win or loss over the opponent, inside a
// clickable span that carries the game's number. A game without a major-league box score is an
// error, not an empty text.
std::string CKVSNGenerator::gameResultLink(std::int32_t gameID, std::int32_t teamID, std::int32_t opponentID) {
    auto rs = core::openAssocRecordset(
        "SELECT VisTeam, VisTotRuns, HomeTotRuns FROM BoxMaster WHERE GameID = ? AND PlayLevel = 2",
        dao::dbOpenSnapshot, dao::dbForwardOnly, {Variant(gameID)});
    if (rs->IsEOF()) {
        rs->Close();
        throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record.");
    }
    const std::int32_t vis = rs->getValue(0).toLongOrZero();
    const std::int32_t visRuns = rs->getValue(1).toLongOrZero();
    const std::int32_t homeRuns = rs->getValue(2).toLongOrZero();
    rs->Close();
    // Equal runs are told as a home win.
    const bool visitorsWon = visRuns > homeRuns;
    // The winner's runs come first whichever club the story is about, so a 2-5 defeat reads "5-2
    // Loss to".
    const std::string score = visitorsWon ? std::to_string(visRuns) + "-" + std::to_string(homeRuns)
                                          : std::to_string(homeRuns) + "-" + std::to_string(visRuns);
    // True when the club's side is the side that won. A home club has teamID == vis false; if the
    // visitors lost, false == false makes it a win, and if they won, false == true makes it a
    // loss.
    const bool won = (teamID == vis) == visitorsWon;
    return "<SPAN style='cursor:hand;text-decoration:underline;font-weight:bold;color:purple' QZUnderlineOver=1 "
           "Action=BOX GameID=" +
           std::to_string(gameID) + ">" + score + " " + (won ? "Win over " : "Loss to ") + storyTeamName(opponentID) +
           "</SPAN>";
}

// One line is written for each big game, the latest game first, and that first one also supplies
// the story's title.
void CKVSNGenerator::doPlayerHighLights() {
    if (core::process().skipNewsPublication) return;
    // The week's big games: hits or runs batted in over the thresholds, or enough homers.
    const std::int32_t h = highlightThreshold("Hits", kDefaultHitsHighlight);
    // Read once and used both in the query and in the choice of wording, so a change to the
    // settings cannot split the two within one story.
    const std::int32_t r = highlightThreshold("RBI", kDefaultRBIHighlight);
    const BoxRange week = recentBoxes(kOneWeek);
    // One of the three conditions is enough, and the minimums are included. A player with two big
    // games in the week gets two lines, as nothing is grouped here.
    auto rs = core::openAssocRecordset(
        "SELECT d.PlayerID, d.HomeVisIndex, d.Hits, d.rbi, d.Hrs, m.GameID, m.HomeTeam, m.VisTeam, g.GameMonth, "
        "g.GameDay, p.FirstName, p.LastName, p.B_Avg, p.B_HR, p.RBI "
        "FROM ((BoxHittingDetail AS d INNER JOIN BoxMaster AS m ON d.BoxID = m.BoxID) "
        "INNER JOIN Games AS g ON m.GameID = g.GamesID) INNER JOIN Player AS p ON p.PlayerID = d.PlayerID "
        "WHERE d.BoxID >= ? AND d.BoxID <= ? AND (d.Hits >= ? OR d.rbi >= ? OR d.Hrs >= ?) AND m.PlayLevel = 2 "
        "ORDER BY g.GamesID DESC",
        dao::dbOpenSnapshot, dao::dbForwardOnly,
        {Variant(week.first), Variant(week.last), Variant(h), Variant(r), Variant(kHomerHighlight)});
    // No big game, no story.
    if (rs->IsEOF()) {
        rs->Close();
        return;
    }
    // Starts without a title because the title depends on the first game, and is filled in by the
    // loop. The records are known not to be empty at this point, so it does get one.
    StoryRow row(*this, "");
    std::string html = newsBiteDiv("KVSN looks at some of the best offensive showings over the past week:") + "<BR>";
    const std::int32_t year = core::worldInfo().getLong(core::winCurrentYear);
    bool first = true;
    // One line per big game.
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t home = rs->getValue(6).toLongOrZero();
        const std::int32_t vis = rs->getValue(7).toLongOrZero();
        // An index of 1 marks the home side's batting line; it decides which of the game's two
        // clubs is the player's and which the opponent.
        const bool atHome = rs->getValue(1).toLongOrZero() == 1;
        const std::int32_t team = atHome ? home : vis;
        const std::int32_t opponent = atHome ? vis : home;
        const std::int32_t hits = rs->getValue(2).toLongOrZero();
        const std::int32_t rbi = rs->getValue(3).toLongOrZero();
        const std::int32_t homers = rs->getValue(4).toLongOrZero();
        const std::string firstName = fieldText(rs->getValue(10));
        const std::string lastName = fieldText(rs->getValue(11));
        // Homers come before hits and hits before runs batted in: 2 homers, 4 hits and 6 RBI are
        // told as 2 home runs. RBI needs no test of its own, since a row that passed the query
        // without enough homers or hits can only have come in by its runs.
        enum class Kind { Homers, Hits, RBI } kind = homers >= kHomerHighlight ? Kind::Homers
                                                     : hits >= h                ? Kind::Hits
                                                                                : Kind::RBI;
        std::string middle;
        if (kind == Kind::Homers) middle = " hit " + std::to_string(homers) + " home runs in a ";
        else if (kind == Kind::Hits) middle = " had " + std::to_string(hits) + " hits in a ";
        else middle = " had " + std::to_string(rbi) + " RBI in a ";
        // The verb and noun are drawn for the title alone; the lines below it use fixed wording.
        if (first) {
            const std::string opponentName = storyTeamName(opponent);
            std::string header = records::escapeHtml(lastName) + " " + pickHitVerb() + " ";
            if (kind == Kind::Homers) header += std::to_string(homers) + " " + pickHomerNoun();
            else if (kind == Kind::Hits) header += std::to_string(hits) + " hits";
            else header += std::to_string(rbi) + " RBI";
            row.setHeader(header + " against " + opponentName);
            first = false;
        }
        // The game's row gives only month and day, so the league's current year completes the
        // date.
        const core::Date date{year, rs->getValue(8).toLongOrZero(), rs->getValue(9).toLongOrZero()};
        const bool rbiLine = kind == Kind::RBI;
        // The result link runs a query of its own for every line while this recordset is still
        // open. Its missing-box error is not expected here, since the game number comes from a
        // BoxMaster row already limited to play level 2.
        html += "<DIV class=newsbite>" + core::monthName(date.month) + std::to_string(date.day) +
                (rbiLine ? " (KVSN News):" : " (KVSN News): ") + storyTeamName(team) + (rbiLine ? " 's " : "'s ") +
                storyPlayerLink(rs->getValue(0).toLongOrZero(), firstName + " " + lastName) + middle +
                gameResultLink(rs->getValue(5).toLongOrZero(), team, opponent) + ".&nbsp;&nbsp;" +
                records::escapeHtml(firstName) + " is hitting " + rateText(fieldDouble(rs->getValue(12))) + " with " +
                fieldText(rs->getValue(13)) + " HRs and " + fieldText(rs->getValue(14)) + " RBI on the season." +
                "</DIV><BR><BR>";
    }
    rs->Close();
    row.save(html);
}

}  // namespace corvane::news
