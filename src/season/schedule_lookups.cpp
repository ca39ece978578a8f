/*
 * Answers questions about games, box scores and teams with queries on the association, and writes
 * nothing to it. A look-up for one given game or team goes through requiredValue, which raises an
 * error when the row is missing, while the searches take a null as "nothing found" and go on or
 * return 0. getRecentGameRange builds on getFirstGameDate, which needs at least one row in Games.
 */
#include "season/schedule_lookups.h"

#include <string>
#include <vector>

#include "core/world_info.h"
#include "platform/dao/dao.h"
#include "season/daily_internal.h"
#include "season/league_calendar.h"

namespace corvane::season {

using corvane::Variant;
using corvane::core::Date;
using namespace corvane::season::detail;

namespace {

// The last day of March before which the search for completed games stops.
constexpr int kSearchStopMonth = 3;
constexpr int kSearchStopDay = 31;

// The first column of the first row; the no-current-record error without one.
Variant requiredValue(std::string_view sql, const std::vector<Variant>& params = {}) {
    Rs rs(query(sql, params));
    rs->MoveFirst();
    return rs->getValue(0);
}

// Its parameters: the month and the day.
constexpr const char* kDayCondition = "GameMonth = ? AND GameDay = ?";

}  // namespace

// Tells whether the type is above 0 rather than returning it. An unknown game raises an error
// instead of giving false.
bool getGameType(std::int32_t gameID) {
    return wholeOrZero(requiredValue("SELECT GameType FROM Games WHERE GamesID = ?", {gameID})) > 0;
}

std::int32_t getLastRegularSeasonGameID() {
    // MAX over no rows is null, which becomes 0.
    return wholeOrZero(scalar("SELECT MAX(GamesID) FROM Games WHERE Completed = TRUE AND GameType = 0"));
}

std::int32_t getRotationTurn(std::int32_t teamID) {
    return wholeOrZero(
        requiredValue("SELECT CurrentPitchingRotationTurn FROM Team WHERE TeamID = ?", {teamID}));
}

// Takes id order as playing order. With fewer than ten completed games it counts those there are,
// down to "0-0".
std::string getLastTenRecord(std::int32_t teamID) {
    Rs rs(query("SELECT GamesID, HomeTeamID, VisTeamID, HomeScore AS HScore, VisScore AS VScore FROM Games WHERE "
                "(HomeTeamID = ? OR VisTeamID = ?) AND Completed ORDER BY GamesID DESC LIMIT 10",
                {teamID, teamID}));
    int wins = 0;
    int losses = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const double home = realOrZero(rs->get("HScore"));
        const double vis = realOrZero(rs->get("VScore"));
        const bool isHome = wholeOrZero(rs->get("HomeTeamID")) == teamID;
        const bool isVis = wholeOrZero(rs->get("VisTeamID")) == teamID;
        if ((isHome && home > vis) || (isVis && vis > home)) {
            ++wins;
        } else {
            ++losses;
        }
    }
    return std::to_string(wins) + "-" + std::to_string(losses);
}

Date getFirstGameDate() {
    Rs rs(query("SELECT * FROM Games ORDER BY GamesID ASC"));
    rs->MoveFirst();
    // Games holds only month and day, so the year comes from World.
    return core::makeLeagueDate(worldLong(corvane::core::winCurrentYear), wholeOrZero(rs->get("GameMonth")),
                          wholeOrZero(rs->get("GameDay")));
}

void getRecentGameRange(std::int32_t days, std::int32_t& firstGameID, std::int32_t& lastGameID,
                        std::int32_t& firstBoxID, std::int32_t& lastBoxID) {
    const Date today = getCurrentDate(true);
    const Date start = core::addDays(today, -days);
    const Date firstDate = getFirstGameDate();
    if (start < firstDate) {
        firstGameID = wholeOrZero(requiredValue("SELECT MIN(GamesID) FROM Games"));
    } else {
        // Walks back from the start day until a day with games turns up: if 13 April has none, 12
        // April is tried next, so the range may cover more than the days asked for.
        for (Date d = start;; d = core::addDays(d, -1)) {
            const Variant v = scalar(std::string("SELECT MIN(GamesID) FROM Games WHERE ") + kDayCondition, {d.month, d.day});
            if (!v.isNull() && !v.isEmpty()) {
                firstGameID = wholeOrZero(v);
                break;
            }
            if (d <= firstDate) break;
        }
    }
    // Without this bound the walk below would never end while no game is completed.
    const Date stop{today.year, kSearchStopMonth, kSearchStopDay};
    for (Date d = today;;) {
        const Variant v = scalar(std::string("SELECT MAX(GamesID) FROM Games WHERE ") + kDayCondition + " AND Completed = True",
                                 {d.month, d.day});
        if (!v.isNull() && !v.isEmpty()) {
            lastGameID = wholeOrZero(v);
            break;
        }
        d = core::addDays(d, -1);
        // Tested after the step back, so 31 March itself is still searched. Returning here leaves
        // lastGameID and both box ids untouched.
        if (d < stop) return;
    }
    firstBoxID = wholeOrZero(scalar("SELECT MIN(BoxID) FROM BoxMaster WHERE GameID = ?", {firstGameID}));
    lastBoxID = wholeOrZero(scalar("SELECT MAX(BoxID) FROM BoxMaster WHERE GameID = ?", {lastGameID}));
}

}  // namespace corvane::season
