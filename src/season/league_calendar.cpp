/*
 * Works out today's date and the next game's from the open rows of Games, and moves the
 * association on when the games run out. Today's date is kept in a slot of the association cache
 * once it has been worked out, except during the initial draft. getNextGameDate is more than a
 * lookup: it can leave notices and write the association's state, as checkSeasonOver and
 * processPlayoffGameResult also can. The play-off steps go through DailyCycleServices and
 * LifecycleHooks, whose functions are tested before they are called; an unset one means no action,
 * false or 0.
 */
#include "season/league_calendar.h"

#include <cctype>
#include <cstdlib>
#include <unordered_map>

#include "core/assoc_cache.h"
#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/notices.h"
#include "core/world_info.h"
#include "platform/base/invariants.h"
#include "platform/dao/dao.h"
#include "records/lookups.h"
#include "season/daily_internal.h"
#include "season/daily_services.h"

namespace corvane::season {

using corvane::Variant;
using corvane::core::Date;
namespace st = corvane::core::assnState;
using namespace corvane::season::detail;

namespace {

std::int32_t currentYear() { return worldLong(corvane::core::winCurrentYear); }

// The date of a Games row in the current year.
Date gameRowDate(const dao::Recordset& rs) {
    return core::makeLeagueDate(currentYear(), wholeOrZero(rs.get("GameMonth")), wholeOrZero(rs.get("GameDay")));
}

// Month and day taken as the first two columns of a one-row aggregate.
Date aggregateDate(std::string_view sql) {
    // The two minima are independent, so the day need not belong to the month: games on April 5
    // and May 1 give April 1. An aggregate without GROUP BY yields one row even when Games is
    // empty, with Null in both columns.
    Rs rs(query(sql));
    rs->MoveFirst();
    return core::makeLeagueDate(currentYear(), wholeOrZero(rs->getValue(0)), wholeOrZero(rs->getValue(1)));
}

// The first game's date, which the initial draft asks for at every signing:
// kept by year while the schedule is unwritten.
Date firstGameDate() {
    const auto cache = corvane::core::session().assocCache;
    if (!cache || !corvane::core::session().assocDb)
        return aggregateDate("SELECT MIN(GameMonth), MIN(GameDay) FROM Games");
    dao::Database& db = *corvane::core::session().assocDb;
    // Keyed by year because the stored date carries the year, while the table version says nothing
    // about which year is current.
    auto& byYear = corvane::core::keptRows<std::unordered_map<std::int32_t, Date>>(*cache, "first_game_date", &db,
                                                                                   db.tableVersion("Games"));
    const std::int32_t year = currentYear();
    if (const auto it = byYear.find(year); it != byYear.end()) return it->second;
    return byYear[year] = aggregateDate("SELECT MIN(GameMonth), MIN(GameDay) FROM Games");
}

corvane::core::LifecycleHooks& hooks() { return core::lifecycleHooks(); }
corvane::season::DailyCycleServices& services() { return corvane::season::dailyCycleServices(); }

// An unset hook reads as not complete, so the callers below stay out of their season-finished
// branches.
bool postseasonComplete() {
    const auto& f = hooks().isPostseasonComplete;
    return f ? f() : false;
}

}  // namespace

bool allGamesCompleted() {
    const auto& db = corvane::core::session().assocDb;
    if (!db || !db->isOpen()) return false;
    // There is no filter on GameType, so a cancelled game (-1) that is still marked open keeps the
    // answer false. An empty schedule counts as completed.
    return wholeOrZero(scalar("SELECT Count(*) FROM Games WHERE Completed = FALSE")) == 0;
}

std::int32_t toLongVariant(const Variant& value) {
    if (value.isNull() || value.isEmpty()) return 0;
    const std::string text = value.toText();
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    // Takes only a sign, digits and one point, so strtod never sees what follows: "12.5abc" leaves
    // 12.5, "1e3" leaves 1 and "1.2.3" leaves 1.2. A lone "-" or "." has no digit and ends as 0.
    std::string number;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) number += text[i++];
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            number += c;
            digits = true;
        } else if (c == '.' && !point) {
            number += c;
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return 0;
    return Variant(std::strtod(number.c_str(), nullptr)).toLong();
}

Date getCurrentDate(bool) {
    using corvane::core::winState;
    // Answered before the cache is looked at and not stored in the slot, so the draft's date
    // cannot linger there once play begins.
    if (worldLong(winState) == st::kInitialDraft) return firstGameDate();
    const auto cache = corvane::core::session().assocCache;
    // Completing a game in the table does not empty this slot. The date moves on only after the
    // slot is cleared, for instance by writing winCurrentDay, or the cache is created anew.
    if (cache && cache->isSlotSet(kCurrentDateSlot)) return cache->getDate(kCurrentDateSlot);
    Date today;
    {
        Rs next(query("SELECT GameMonth, GameDay FROM Games WHERE (Completed = False) AND (GameType <> - 1) "
                      "ORDER BY GameMonth, GameDay ASC"));
        if (!next->IsEOF()) {
            today = gameRowDate(*next);
        } else {
            // Everything played: the last game's day. The largest month with
            // the largest day of any month is a day no game was on (October
            // 31 after a season that ended on the 12th).
            Rs last(query("SELECT GameMonth, GameDay FROM Games WHERE GameType <> -1 "
                          "ORDER BY GameMonth DESC, GameDay DESC"));
            today = last->IsEOF() ? core::makeLeagueDate(currentYear(), 0, 0) : gameRowDate(*last);
        }
    }
    if (cache) cache->setDate(kCurrentDateSlot, today);
    return today;
}

bool isPastTradingDeadline() {
    const auto deadline = Date::fromIso(core::worldInfo().getText(corvane::core::winTradeDeadlineDate));
    // Strictly later: with a deadline of July 31, that day itself is not past and August 1 is. If
    // the stored text yields no date, the answer is false and no deadline applies.
    return deadline && getCurrentDate(true) > *deadline;
}

void checkSeasonOver() {
    // Asked every day: looked for from the last rows, the season's latest
    // games, an open game is found at once instead of after a count of all.
    const bool open = !scalar("SELECT 1 FROM Games WHERE (Completed = False) ORDER BY rowid DESC LIMIT 1").isEmpty();
    // The query above does not look at GameType, so an open cancelled game also holds the season
    // open. The state test keeps a season already marked over from being closed again.
    if (!open && worldLong(corvane::core::winState) < st::kSeasonOver) core::worldInfo().closeRegularSeason();
}

SeasonYears seasonYears() {
    return {currentYear(), wholeOrZero(scalar("SELECT MIN(YearNumber) FROM SeasonResults")),
            wholeOrZero(scalar("SELECT MAX(YearNumber) FROM SeasonResults"))};
}

bool showOwnerOnlyMessage() {
    corvane::core::leaveNotice(kOwnerOnlyText, false);
    return false;
}

Date getNextGameDate() {
    using namespace corvane::core;
    const std::int32_t state = worldLong(winState);
    {
        Rs games(dynaset("SELECT * FROM Games WHERE Completed = FALSE And GameType <> - 1 "
                         "ORDER BY GameMonth ASC, GameDay ASC"));
        const bool empty = games->IsEOF();
        const bool complete = postseasonComplete();
        // An open game is the next one unless the state is past the regular season and the
        // post-season is complete; open rows left over by then no longer hold the calendar back.
        if (!empty && !(state > st::kRegularSeason && complete)) return gameRowDate(*games);
    }
    if (postseasonComplete()) {
        // Only the notice depends on winAnnouncedChamps; announceChampions is called on every pass
        // through this branch.
        if (!core::worldInfo().getBool(winAnnouncedChamps)) {
            corvane::core::leaveNotice("The " + std::to_string(currentYear()) + " season is over.", false);
        }
        if (services().announceChampions) services().announceChampions();
        return getCurrentDate(true);
    }
    if (state == st::kDivisionRound) {
        core::worldInfo().setAssociationState(st::kDivisionRound, nullptr);
        const std::int32_t next = services().getNextPlayoffGameID ? services().getNextPlayoffGameID() : 0;
        // Without an open play-off game there is no row to read: today stands,
        // as in the other branches.
        if (next == 0) return getCurrentDate(true);
        Rs game(query("SELECT * FROM Games WHERE GamesID = ?", {next}));
        return gameRowDate(*game);
    }
    const std::int32_t format =
        services().getPlayoffFormat ? services().getPlayoffFormat(worldLong(winAssnConfig)) : 0;
    // A format of 0, which an unset service also gives, is handled like a season already over: a
    // notice is left and the state stays as it is.
    if (state == st::kSeasonOver || format == 0) {
        corvane::core::leaveNotice("The regular season is over.", false);
    } else if (hooks().endOfSeasonCheck) {
        const std::int32_t next = hooks().endOfSeasonCheck();
        // The hook returns the state to move to. It is checked ahead of the write, so that an
        // unknown number is caught before it is stored.
        CORVANE_ASSERT(st::isKnown(next), "the season's end check moves state " + std::to_string(state) + " to " +
                                              std::to_string(next));
        core::worldInfo().WorldInfoData(winState, Variant(next));
    }
    return getCurrentDate(true);
}

void processPlayoffGameResult(std::int32_t gameID) {
    auto& s = services();
    if (!s.isSeriesDecided || !s.isSeriesDecided(gameID)) return;
    // A series ends only inside a play-off round; the season's end follows the last.
    CORVANE_ASSERT(worldLong(corvane::core::winState) >= st::kDivisionRound &&
                       worldLong(corvane::core::winState) <= st::kFinalSeries,
                   "play-off game " + std::to_string(gameID) + " decided in state " +
                       std::to_string(worldLong(corvane::core::winState)));
    if (postseasonComplete()) {
        // The callback gets true for the game that ends the post-season, and it runs while the
        // state is still a play-off round, since kSeasonOver is set last.
        if (s.playoffGameCompleted) s.playoffGameCompleted(gameID, true);
        // Gives the teams back the rotation they had set aside: RotationType 4 with
        // PrevRotationSize 5 becomes 5, while 0 or Null means nothing was kept. The reset below
        // has to come second, as it wipes the value copied here.
        execute("UPDATE Team SET RotationType = PrevRotationSize WHERE PrevRotationSize <> 0 and NOT "
                "PrevRotationSize IS NULL");
        execute("UPDATE Team SET PrevRotationSize = 0");
        core::worldInfo().setAssociationState(st::kSeasonOver, nullptr);
    } else if (s.playoffGameCompleted) {
        s.playoffGameCompleted(gameID, false);
    }
}

bool wasDatabaseReopened() { return corvane::core::session().databaseReopened; }

void setDatabaseReopened(bool value) { corvane::core::session().databaseReopened = value; }

void preparePostseasonRosters() {
    // The ids are gathered first so that the recordset over Team is gone before
    // prepareForPostseason runs for the first team.
    std::vector<std::int32_t> teams;
    {
        Rs rs(query("SELECT * FROM Team WHERE HumanOwned = False"));
        for (; !rs->IsEOF(); rs->MoveNext()) teams.push_back(wholeOrZero(rs->get("TeamID")));
    }
    for (const std::int32_t id : teams) {
        const auto games =
            wholeOrZero(scalar("SELECT COUNT(*) FROM Games WHERE (HomeTeamID = ? or VisTeamID = ?) AND (GameType <> 0)",
                               {id, id}));
        if (games <= 0) continue;
        core::showBusyText(records::team_getTeamNameByID(id) + " preparing for post season...");
        if (services().prepareForPostseason) services().prepareForPostseason(id);
    }
    core::hideBusyText();
}

}  // namespace corvane::season
