/*
 * Plays scheduled games and closes their days without showing them, keeping the association's date
 * in step. A single game is played first, and only when its day has no open game left does the
 * day's end run through the sink, followed by the rest up to the next game date. completeGameDay
 * is the day's end itself: the program's pass, then the move of the date.
 */
#include "orchestration/schedule_play.h"

#include "core/app_context.h"
#include "core/assoc_data.h"
#include "core/day_end_pending.h"
#include "core/lifecycle_hooks.h"
#include "core/shell_helpers.h"
#include "core/world_info.h"
#include "orchestration/day_end.h"
#include "platform/dao/dao.h"
#include "season/league_calendar.h"
#include "season/rest_day.h"

namespace corvane::orchestration {

using corvane::core::Date;

bool noGameLeft() {
    // Rows of GameType -1 are left out here and in the search for the last day played, so both
    // look at the same games. An empty schedule counts as finished.
    auto rs = core::openAssocRecordset("SELECT COUNT(*) FROM Games WHERE Completed = False AND GameType <> -1",
                                       dao::dbOpenSnapshot, 0);
    const bool none = rs->getValue(0).toLong() == 0;
    rs->Close();
    return none;
}

Date nextScheduleDate() {
    // Asked before the count, because this call can move the season on and the count must reflect
    // the schedule after that.
    const Date next = season::getNextGameDate();
    if (!noGameLeft()) return next;
    // The league's date then stands past every game (the schedule's last
    // month with its largest day): the schedule stays where play ended.
    auto last = core::openAssocRecordset(
        "SELECT GameMonth, GameDay FROM Games WHERE Completed = True AND GameType <> -1 ORDER BY GameMonth DESC, "
        "GameDay DESC LIMIT 1",
        dao::dbOpenSnapshot, 0);
    // Month sorts before day, so with games completed on 9/28 and 10/2 the result is 10/2. The
    // rows are read without a year, which is taken from the league's date; with nothing completed
    // that date is returned whole.
    const Date played = last->IsEOF() ? next
                                      : Date{next.year, static_cast<int>(last->get("GameMonth").toLong()),
                                             static_cast<int>(last->get("GameDay").toLong())};
    last->Close();
    return played;
}

DayMove completeGameDay(corvane::core::IProgessInfo* progress, const Date& moveTo, corvane::core::Answerer& answers) {
    auto& world = core::worldInfo();
    bool newsIssue = false;
    processDayComplete(progress, world, core::lifecycleHooks().mainWindow, newsIssue, answers);
    DayMove move{moveTo.month, moveTo.day};
    // Tested after the pass, which may itself have changed the state. From 10 up the world's own
    // month and day replace moveTo, so moveDateAfterDayEnd keeps the date the pass left.
    if (world.getLong(core::winState) >= 10)
        move = {world.getLong(core::winCurrentMonth), world.getLong(core::winCurrentDay)};
    core::moveDateAfterDayEnd(move.month, move.day);
    return move;
}

std::optional<Date> playOneScheduledGame(std::int32_t gameID, const Date& shownDay, const Date& today,
                                         const std::shared_ptr<sim::IAutoPlaySink>& sink,
                                         const std::shared_ptr<core::IProgessInfo>& progress, std::int32_t assnConfig) {
    {
        // The inner block drops this reference to the player before the season check and the day's
        // end begin.
        auto player = std::make_shared<sim::CAutoPlayer>();
        player->init(sink, assnConfig);
        std::int32_t id = gameID;
        player->autoPlay(progress, sim::auto_PlayOneGame, 0, 0, id);
    }
    core::worldInfo().checkSeasonComplete(gameID);
    // Other games open on the shown day keep it from ending: no date is returned and no rest is
    // applied.
    if (core::hasOpenGamesOnDate(shownDay.month, shownDay.day)) return std::nullopt;
    // Calendar arithmetic carries over a month's end, so June 30 gives July 1.
    const Date next = core::addDays(today, 1);
    bool stop = false;
    sink->DayComplete(true, next.month, next.day, stop);
    // Looked up only after the sink has ended the day, so that the rest spans from today to the
    // date valid afterwards.
    const Date nextGame = nextScheduleDate();
    {
        // Written whole or not at all.
        dao::Transaction transaction(core::session().assocDb);
        season::applyOffDayRest(today, nextGame);
        transaction.commit();
    }
    return nextGame;
}

}  // namespace corvane::orchestration
