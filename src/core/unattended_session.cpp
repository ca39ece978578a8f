/*
 * Reports the progress of an unattended run on the console and in the debug log, and tells whether
 * such a run has nobody to answer or has played its seasons. State changes and day ends come in
 * through two note functions that share one record of the last state and the days since the last
 * line. Both end in the same report function, which reads season and date from the world info.
 * Outside unattended play these three do nothing.
 */
#include "core/app_context.h"
#include "core/unattended_session.h"

#include <chrono>
#include <cstdio>

#include "core/debug_log.h"
#include "core/world_info.h"

namespace corvane::core {
namespace {

// The process's start: the progress lines give the program's own time.
const auto kProgramStart = std::chrono::steady_clock::now();

// The last phase reported, and the days played since the last day's line.
struct ProgressReported {
    // No state has been reported yet; the day-end check leaves this value alone, so the first day
    // of a run is not taken for a missed change.
    std::int32_t state = -1;
    std::int32_t days = 0;
};
ProgressReported& reported() { return corvane::core::perContext<ProgressReported>(); }

// A state not listed shows as "none"; the progress line prints its number as well, so it can still
// be told.
const char* stateName(std::int32_t state) {
    namespace st = corvane::core::assnState;
    switch (state) {
    case st::kInitialDraft: return "initial draft";
    case st::kFinalizeRosters: return "roster pass";
    case st::kExpansionDraft: return "expansion draft";
    case st::kAmateurDraft: return "amateur draft";
    case st::kFreeAgency: return "free agency";
    case st::kSpringTraining: return "spring training";
    case st::kPreseasonMoves: return "pre-season moves";
    case st::kRegularSeason: return "regular season";
    case st::kDivisionRound: return "division round";
    case st::kLeagueRound: return "league round";
    case st::kFinalSeries: return "final series";
    case st::kSeasonOver: return "season over";
    case st::kRolloverWritten: return "rollover";
    default: return "none";
    }
}

}  // namespace

UnattendedSession& unattendedSession() { return corvane::core::perContext<UnattendedSession>(); }

bool nobodyAtThePages() {
    return corvane::core::simulation().unattendedAutoPlay && corvane::core::simulation().autoPlayFromSwitch;
}

void reportUnattendedProgress(const std::string& event) {
    if (!corvane::core::simulation().unattendedAutoPlay) return;
    std::int32_t year = 0, month = 0, day = 0, state = 0;
    // With no association open the figures stay 0 and the date reads 0000-00-00. If one reading
    // throws, those read before it are kept.
    if (corvane::core::session().assocDb) {
        try {
            auto& world = worldInfo();
            year = world.getLong(corvane::core::winCurrentYear);
            month = world.getLong(corvane::core::winCurrentMonth);
            day = world.getLong(corvane::core::winCurrentDay);
            state = world.getLong(corvane::core::winState);
        } catch (...) {
            // A line without the season still says what happened.
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - kProgramStart).count();
    char head[160];
    // Only the head is bound by the buffer; the event is appended to a string afterwards, so a
    // long one is not cut.
    std::snprintf(head, sizeof head, "AUTO %9.1f s  season %d  state %d (%s)  date %04d-%02d-%02d  ", seconds, year,
                  state, stateName(state), year, month, day);
    const std::string line = head + event;
    std::printf("%s\n", line.c_str());
    // Output to a pipe or file is buffered, so without the flush a watcher would see the lines
    // late.
    std::fflush(stdout);
    writeDebugLog(line, true, false);
}

void noteUnattendedState(std::int32_t state) {
    auto& r = reported();
    if (!corvane::core::simulation().unattendedAutoPlay || state == r.state) return;
    r.state = state;
    // The week starts again with the new state: its first "week" line comes at the seventh day end
    // after this.
    r.days = 0;
    reportUnattendedProgress("entered");
}

void noteUnattendedDayEnd() {
    if (!corvane::core::simulation().unattendedAutoPlay) return;
    // The play-off check writes the next state without a change notice (a
    // season that opens with the league round): its first day end tells it.
    if (corvane::core::session().assocDb) {
        const std::int32_t state = worldInfo().getLong(corvane::core::winState);
        const std::int32_t last = reported().state;
        // If the last report was the regular season and the world now says league round, the
        // change is reported here and this day is not counted.
        if (last != -1 && state != last) {
            noteUnattendedState(state);
            return;
        }
    }
    auto& r = reported();
    // Day ends one to six return here; the seventh starts the count again and reports.
    if (++r.days < 7) return;
    r.days = 0;
    reportUnattendedProgress("week");
}

std::uint64_t millisecondsSinceProgramStart() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - kProgramStart).count());
}

// Unlike the progress lines this does not ask for unattended play; 1500 gives "Total Time:1500".
void writeTotalTime(std::uint64_t milliseconds, bool onConsole) {
    const std::string line = "Total Time:" + std::to_string(milliseconds);
    writeDebugLog(line, true, false);
    if (!onConsole) return;
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

bool unattendedSeasonsDone() {
    // A count of 0 or less means the run has no target, so it is never done by this test.
    if (corvane::core::simulation().autoPlaySeasons <= 0 || !corvane::core::session().assocDb) return false;
    auto& world = worldInfo();
    const std::int32_t year = world.getLong(corvane::core::winCurrentYear);
    // The first season counts too: a start in 2000 with 3 seasons gives 2002, not 2003.
    const std::int32_t last =
        world.getLong(corvane::core::winStartYear) + corvane::core::simulation().autoPlaySeasons - 1;
    // A later year counts as done whatever its state, so a run that has already passed the
    // rollover stops as well.
    return year > last || (year == last && world.getLong(corvane::core::winState) == corvane::core::assnState::kSeasonOver);
}

}  // namespace corvane::core
