// Stories about the clubs' players off the major-league box scores: the
// injury report and the minor-league prospects.
#include <memory>
#include <string>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/random2.h"
#include "core/world_info.h"
#include "news/kvsn_generator.h"
#include "news/story_support.h"
#include "platform/dao/dao.h"
#include "records/code_texts.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/lookups.h"

namespace corvane::news {

using corvane::Variant;

namespace {

constexpr std::int32_t kInjuryTransaction = 16;
// An exclusive limit: a player of 26 is shown, one of 27 is not.
constexpr std::int32_t kProspectAgeLimit = 27;
// Multiplied by the games played to give the least plate appearances: after 45 games that is
// 139.5, so 140 qualify and 139 do not.
constexpr double kProspectPAPerGame = 3.1;
constexpr const char* kRecentBlockHeight = "140px";

std::string playerWithTeam(std::int32_t playerID, const std::string& name) {
    // The team goes inside the link, as the report has always shown it; a
    // man without a club has none to show.
    std::string link = storyPlayerLink(playerID, name);
    const std::string team = storyTeamName(records::getTeamIDOfPlayer(playerID));
    // The 7 is the length of the closing markup the link is taken to end with, so the club lands
    // just before it. If storyPlayerLink changes that ending, this number must follow; a link
    // shorter than seven characters would make insert throw.
    if (!team.empty()) link.insert(link.size() - 7, " (" + team + ")");
    return link;
}

// Shared by both prospect tables, whose rows must keep these three cells in this order.
const char* const kProspectHeader = "<TD>Player</TD><TD>Team</TD><TD align=center>Stats</TD>";

// This season's minor-league lines that pass the playing-time bound, best
// first, with the columns asked for; none when no line passes.
std::shared_ptr<dao::Recordset> prospectLines(const std::string& columns, const std::string& bound, const Variant& least,
                                              const std::string& order) {
    const std::int32_t year = core::worldInfo().getLong(core::winCurrentYear);
    // Values bind by position, so bound must hold exactly one placeholder, filled by least, ahead
    // of the one for the year. The text of columns, bound and order enters the SQL as it stands
    // and relies on the aliases m, tp and p. The inner joins leave out players without a
    // TeamPlayer row.
    auto rs = core::openAssocRecordset(
        "SELECT " + columns +
            " FROM (MinorStats AS m INNER JOIN TeamPlayer AS tp ON m.PlayerID = tp.PlayerID) "
            "INNER JOIN Player AS p ON p.PlayerID = tp.PlayerID WHERE " +
            bound + " AND m.YearNumber = ? ORDER BY " + order,
        dao::dbOpenSnapshot, dao::dbForwardOnly, {least, Variant(year)});
    // The recordset is handed over open on its first row and the caller closes it; an empty one is
    // closed here, so a null result needs no cleaning up.
    if (!rs->IsEOF()) return rs;
    rs->Close();
    return nullptr;
}

}  // namespace

// Saves one story in two parts: dated injuries from Transactions, then the present state of each
// player whose severity is above zero. The two queries are independent, so a player may appear in
// both or in just one. Unlike the prospect stories, it is saved even when there is nothing to
// list.
void CKVSNGenerator::doInjuries() {
    if (core::process().skipNewsPublication) return;
    // The injuries of the last two weeks.
    StoryRow row(*this, "Dr. Otto's Injury Report");
    const core::Date since = twoWeeksAgo();
    auto recent = core::openAssocRecordset(
        "SELECT t.PlayerID, t.VariableDate, t.VariableText1, t.VariableText2, p.FirstName, p.LastName "
        "FROM Transactions AS t INNER JOIN Player AS p ON p.PlayerID = t.PlayerID "
        "WHERE t.TransactionType = ? AND t.VariableDate >= ? ORDER BY t.Sequence",
        dao::dbOpenSnapshot, dao::dbForwardOnly, {Variant(kInjuryTransaction), Variant(since.toIso())});
    std::string html =
        newsBiteDiv("Dr. Otto Renickson looks at the recent injuries from around the association:") +
        "<DIV style='height:" + kRecentBlockHeight + ";overflow:auto;background-image:url(" + pictureURL("crutches.svg") +
        ");background-position:top left;background-repeat:no-repeat;'>" +
        "<BR><DIV style='font-size:125%;color:black;text-decoration:underline'>Recent Injuries</DIV>";
    // One line per injury, or a line saying there were none.
    if (recent->IsEOF()) html += "<BR>Lately, there really haven't been any injuries of note.";
    for (; !recent->IsEOF(); recent->MoveNext()) {
        const std::int32_t playerID = recent->getValue(0).toLongOrZero();
        const std::string when = fieldText(recent->getValue(1));
        // Only the first ten characters, the yyyy-mm-dd part, are parsed, so a time after them
        // does no harm. Text that does not parse as a date is printed as stored.
        const auto date = core::Date::fromIso(when.substr(0, 10));
        html += "<DIV>" + (date ? records::formatShortDate(*date) : when) + "&nbsp;&nbsp;" +
                playerWithTeam(playerID, fieldText(recent->getValue(4)) + " " + fieldText(recent->getValue(5))) +
                " suffered a " + records::escapeHtml(fieldText(recent->getValue(2))) + " " +
                records::escapeHtml(fieldText(recent->getValue(3))) + " injury.</DIV>";
    }
    recent->Close();
    html += "</DIV>";
    // How every player still hurt is feeling.
    auto hurt = core::openAssocRecordset(
        "SELECT PlayerID, FirstName, LastName, InjurySeverity, PrimaryPos FROM Player WHERE InjurySeverity > 0 "
        "ORDER BY PlayerID",
        dao::dbOpenSnapshot, dao::dbForwardOnly);
    // The heading appears only when someone is hurt; otherwise the story ends with the recent
    // block.
    if (!hurt->IsEOF()) html += "<DIV style='font-size:125%;color:black;text-decoration:underline'>How they're feeling</DIV>";
    for (; !hurt->IsEOF(); hurt->MoveNext()) {
        const std::int32_t playerID = hurt->getValue(0).toLongOrZero();
        // The last argument is true for pitchers, whose PrimaryPos is 1.
        const std::int32_t level =
            records::getConditionLevel(0, hurt->getValue(3).toLongOrZero(), hurt->getValue(4).toLongOrZero() == 1);
        std::string colour;
        html += "<DIV>" + playerWithTeam(playerID, fieldText(hurt->getValue(1)) + " " + fieldText(hurt->getValue(2))) +
                "</DIV><DIV style='position:relative;left:10px'>Status:&nbsp;" +
                records::getConditionText(level, playerID, colour, true) + "</DIV>";
    }
    hurt->Close();
    row.save(html);
}

void CKVSNGenerator::doMinorLeaguePhenomsPitcher() {
    if (core::process().skipNewsPublication) return;
    // Minor-league pitchers with enough innings, the best earned run average first.
    const std::int32_t games = records::getTeamGamesPlayed(1);
    // A pitcher needs one inning per game, counted in outs: at 60 games, 180 outs make 60 innings
    // and pass, while 179 make 59.67 and fail. The test for outs above zero still matters when no
    // games have been played and the bound is 0. The column order here sets the getValue indexes
    // below.
    auto rs = prospectLines("m.P_ERA, tp.PlayerID, m.P_Wins, m.P_Losses, m.P_K, p.Age, p.FirstName, p.LastName",
                            "m.P_OutsPitched > 0 AND m.P_OutsPitched / 3.0 >= ?", Variant(games), "m.P_ERA ASC");
    // Leaving before the StoryRow is built means that without a qualifying line there is no story.
    if (!rs) return;
    // The story's table of five to ten prospects.
    StoryRow row(*this, "Young Guns - KVSN's Look At The Hottest Pitching Prospects");
    const std::int32_t n = core::randomSource().randomInt(5, 10);
    std::string html = newsBiteDiv("These guys are likely the 'Pitchers of the future' for their respective teams.  "
                                   "KVSN looks at who's mowing 'em down in the minors this season:") +
                       fixedHeightPictureDiv(pictureURL("baby.svg"), "bottom center", "150px", true) + "<BR>" +
                       storyTableStart("", "bottom left", "99%") + storyHeaderRow(kProspectHeader);
    // A player too old still counts toward n.
    for (std::int32_t k = 0; k < n && !rs->IsEOF(); ++k, rs->MoveNext()) {
        const std::int32_t age = rs->getValue(5).toLongOrZero();
        // The loop's step still runs after continue, so with n at 7 and two of the first seven
        // aged 27 or more, five rows are shown. Later prospects are not brought up to fill the
        // gap.
        if (age >= kProspectAgeLimit) continue;
        const std::int32_t playerID = rs->getValue(1).toLongOrZero();
        html += "<TR><TD>" + storyPlayerLink(playerID, fieldText(rs->getValue(6)) + " " + fieldText(rs->getValue(7))) +
                "&nbsp;" + std::to_string(age) + "yrs old</TD><TD>" +
                storyTeamName(records::getTeamIDOfPlayer(playerID)) + "</TD><TD align=right>" +
                eraText(fieldDouble(rs->getValue(0))) + " (" + fieldText(rs->getValue(2)) + "-" +
                fieldText(rs->getValue(3)) + "&nbsp;&nbsp;" + fieldText(rs->getValue(4)) + " K)</TD></TR>";
    }
    rs->Close();
    row.save(html + "</TABLE></DIV>");
}

void CKVSNGenerator::doMinorLeaguePhenomsHitter() {
    if (core::process().skipNewsPublication) return;
    // The playing-time bound is a bound number, whatever the locale.
    const std::int32_t games = records::getTeamGamesPlayed(1);
    // The bound is passed as a double, without rounding. The query does not filter on position, so
    // PrimaryPos is fetched for the loop to test.
    auto rs = prospectLines("m.B_AVG, m.B_HR, m.B_RBI, tp.PlayerID, p.Age, p.PrimaryPos, p.FirstName, p.LastName",
                            "m.B_PA >= ?", Variant(kProspectPAPerGame * games), "m.B_AVG DESC");
    if (!rs) return;
    // The story's table of five to ten prospects.
    StoryRow row(*this, "Junior Sluggers - KVSN's Look At The Hottest Hitting Prospects");
    const std::int32_t n = core::randomSource().randomInt(5, 10);
    std::string html =
        newsBiteDiv("KVSN looks at the up and coming hitting prospects for " +
                    records::escapeHtml(associationDisplayName())) +
        fixedHeightPictureDiv(pictureURL("baby.svg"), "bottom center", "150px", true) + "<BR>" +
        storyTableStart("", "bottom left", "99%") + storyHeaderRow(kProspectHeader);
    // Only young position players are shown; one passed over still counts.
    for (std::int32_t k = 0; k < n && !rs->IsEOF(); ++k, rs->MoveNext()) {
        const std::int32_t age = rs->getValue(4).toLongOrZero();
        // A pitcher who bats well enough to rank uses up a place too: with n at 6, one pitcher and
        // one man of 28 among the first six leave four rows.
        if (age >= kProspectAgeLimit || rs->getValue(5).toLongOrZero() == 1) continue;
        const std::int32_t playerID = rs->getValue(3).toLongOrZero();
        html += "<TR><TD>" + storyPlayerLink(playerID, fieldText(rs->getValue(6)) + " " + fieldText(rs->getValue(7))) +
                "&nbsp;" + std::to_string(age) + "yrs old</TD><TD>" +
                storyTeamName(records::getTeamIDOfPlayer(playerID)) + "</TD><TD align=right>" +
                rateText(fieldDouble(rs->getValue(0))) + " (" + fieldText(rs->getValue(1)) + " HR, " +
                fieldText(rs->getValue(2)) + " RBI)</TD></TR>";
    }
    rs->Close();
    row.save(html + "</TABLE></DIV>");
}

}  // namespace corvane::news
