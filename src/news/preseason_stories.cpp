// The pre-season issue's own stories: the most feared hitters and the power
// rankings.
#include <cmath>
#include <vector>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/random2.h"
#include "core/world_info.h"
#include "news/kvsn_generator.h"
#include "news/story_support.h"
#include "platform/dao/dao.h"
#include "records/formatting.h"
#include "season/league_calendar.h"

namespace corvane::news {

using corvane::Variant;

namespace {

constexpr double kAverageCeiling = 0.4;
constexpr std::int32_t kFewestHomers = 10;
constexpr std::int32_t kFullSeason = 162;
constexpr std::int32_t kBattingLine = 1;
constexpr std::int32_t kAgainstRightHanders = 2;

// Four decimals, halves to the even neighbour.
double fourDecimals(double value) { return std::nearbyint(value * 10000.0) / 10000.0; }

}  // namespace

void CKVSNGenerator::doPreSeasonHittersToWatch() {
    if (core::process().skipNewsPublication) return;
    StoryRow row(*this, "KVSN's Annual \"Most Feared Hitters\" List");
    // The hitters ranked by contact and power; ties come as the database returns them.
    auto ranked = core::openAssocRecordset(
        "SELECT TeamPlayer.TeamID, Player.PlayerID, Player.FirstName, Player.LastName, "
        "Player.ContactRating * 0.6 + Player.PowerRating * 0.4 AS Feared "
        "FROM TeamPlayer INNER JOIN Player ON TeamPlayer.PlayerID = Player.PlayerID "
        "WHERE Player.PrimaryPos <> 1 AND Player.PlayLevel = 2 ORDER BY 5 DESC",
        dao::dbOpenSnapshot, dao::dbForwardOnly);
    // Five to ten hitters, their projections scaled to the season's length.
    auto& random = core::randomSource();
    const std::int32_t n = random.randomInt(5, 10);
    auto& world = core::worldInfo();
    const double f = world.getLong(core::winNumGames) / static_cast<double>(kFullSeason);
    const bool real = world.getBool(core::winRealPlayers);
    // A hitter without his control line cannot be projected and is passed over.
    std::string rows;
    std::int32_t listed = 0;
    for (; !ranked->IsEOF() && listed < n; ranked->MoveNext()) {
        const std::int32_t playerID = ranked->getValue(1).toLongOrZero();
        auto line = core::openAssocRecordset(
            "SELECT PA, Hits, Doubles, Triples, hr, BB FROM SplitControlStats WHERE PlayerID = ? AND Type = ? AND Split = ?",
            dao::dbOpenSnapshot, dao::dbForwardOnly,
            {Variant(playerID), Variant(kBattingLine), Variant(kAgainstRightHanders)});
        if (line->IsEOF()) {
            line->Close();
            continue;
        }
        const double pa = fieldDouble(line->getValue(0));
        const double hits = fieldDouble(line->getValue(1)) + fieldDouble(line->getValue(2)) +
                            fieldDouble(line->getValue(3)) + fieldDouble(line->getValue(4));
        const double hr = fieldDouble(line->getValue(4));
        const double bb = fieldDouble(line->getValue(5));
        line->Close();
        // The projected average from his line against right-handers; real players are damped less.
        const double denominator = real ? pa - bb * 0.99 : pa - bb * 0.9;
        double a = 0.0;
        if (denominator > 0) a = real ? hits * 0.99 / denominator : 0.92 * (hits * 0.92) / denominator;
        a = fourDecimals(a);
        // An average too high to believe is drawn again from a plausible range.
        if (a >= kAverageCeiling) a = random.randomInt(360, 395) / 1000.0;
        // The projected homers, held under a drawn ceiling.
        const std::int32_t u = random.randomInt(55, 73);
        const auto h = static_cast<std::int32_t>(std::nearbyint(hr * f));
        const std::int32_t homers = records::clampLong(h, kFewestHomers, u);
        rows += "<TR><TD>" +
                storyPlayerLink(playerID, fieldText(ranked->getValue(2)) + " " + fieldText(ranked->getValue(3))) +
                "</TD><TD>" + storyTeamName(ranked->getValue(0).toLongOrZero()) + "</TD><TD align=right>" +
                records::formatFixed(a, 3, false) + "</TD><TD align=right>" + std::to_string(homers) +
                "</TD></TR>";
        ++listed;
    }
    ranked->Close();
    if (listed == 0) return;
    // The introduction counts the hitters the table shows.
    const std::string intro = "Wondering who's going to be swinging the lumber this year?  Our staff picks em...Here are "
                              "KVSN's " +
                              std::to_string(listed) + " hitters that should tear up the league in the " +
                              std::to_string(season::getCurrentDate(true).year) + " season:";
    row.save(newsBiteDiv(intro) + "<BR>" + storyTableStart("", "bottom left", "99%") +
             storyHeaderRow("<TD>Player</TD><TD>Team</TD><TD align=center>Projected Avg</TD><TD align=center>Projected "
                            "HR</TD>") +
             rows + "</TABLE>");
}

void CKVSNGenerator::writePreSeasonPowerRankings() {
    if (core::process().skipNewsPublication) return;
    StoryRow row(*this, "KVSN's Pre-Season Power Rankings");
    // Each team's hitting and pitching rating combined. The hitters count once per lineup place; a team without a
    // major-league pitcher has no combined rating and sorts last.
    auto ranking = core::openAssocRecordset(
        "SELECT h.TeamID, 0.4 * h.Rating + 0.6 * p.Rating AS Combined FROM "
        "(SELECT TeamPlayer.TeamID, 0.65 * Avg(Player.ContactRating) + 0.35 * Avg(Player.PowerRating) AS Rating "
        " FROM (TeamPlayer INNER JOIN Player ON TeamPlayer.PlayerID = Player.PlayerID) "
        " INNER JOIN LineupPlayer ON LineupPlayer.PlayerID = Player.PlayerID "
        " WHERE Player.PrimaryPos <> 1 AND Player.PlayLevel = 2 GROUP BY TeamPlayer.TeamID) AS h "
        "LEFT JOIN "
        "(SELECT TeamPlayer.TeamID, 0.6 * Avg(Player.StuffRating) + 0.1 * Avg(Player.VelocityRating) + "
        " 0.3 * Avg(Player.ControlRating) AS Rating "
        " FROM TeamPlayer INNER JOIN Player ON TeamPlayer.PlayerID = Player.PlayerID "
        " WHERE Player.PrimaryPos = 1 AND Player.PlayLevel = 2 GROUP BY TeamPlayer.TeamID) AS p "
        "ON h.TeamID = p.TeamID ORDER BY 2 DESC",
        dao::dbOpenSnapshot, dao::dbForwardOnly);
    // The teams in order of the combined rating.
    std::string html = newsBiteDiv("Here's how the KVSN staff sees the league shaping up for the " +
                                   std::to_string(season::getCurrentDate(true).year) + " season:") +
                       "<BR>" + storyTableStart("", "bottom left", "99%") + storyHeaderRow("<TD>Team</TD>");
    std::int32_t rank = 0;
    for (; !ranking->IsEOF(); ranking->MoveNext()) {
        html += "<TR><TD>" + std::to_string(++rank) + ".&nbsp;" + storyTeamName(ranking->getValue(0).toLongOrZero()) +
                "</TD></TR>";
    }
    ranking->Close();
    row.save(html + "</TABLE>");
}

}  // namespace corvane::news
