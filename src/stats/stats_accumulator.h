// The archive of a finished season: the player seasons into `PlayerAccum`,
// the season's plate appearances and games into the history companion.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace corvane::stats {

// What the archive needs of later subsystems; an empty member uses the
// default given with it.
struct StatsHooks {
    // modGlobals.hasPostseason (season start; the daily cycle sets it).
    // Empty: the association has a post-season.
    std::function<bool()> hasPostseason;
    // modDBConvert.rollOverHistoryFile (league file maintenance). Empty: the
    // history template of the program folder starts a missing current file
    // and a new numbered one when the current file is too large.
    std::function<void()> rollOverHistoryFile;
    // The size past which the default rollover starts a new history file.
    std::uintmax_t historyFileMaxBytes = 1500000000;
};
StatsHooks& statsHooks();

// The history template in the program folder.
inline constexpr const char* kHistoryTemplateFile = "history.dat";

// The default rollover of the history series (see StatsHooks).
void rollOverHistoryFileDefault();

class CStatsAccumulator {
public:
    // Writes the season's `PlayerAccum` rows under the season number,
    // archives the plays when there is no post-season and resets the season
    // statistics. Database errors reach the caller.
    void buildPlayerAccum(std::int32_t yearNumber);
    // Copies `Outcomes2` and the games not yet archived this year into the
    // current history file. False when the archive failed (the rows copied
    // before stay); callers then keep `Outcomes2`.
    bool archiveSeasonPlays();
    // Why the last archive failed; empty after a success.
    const std::string& lastError() const { return lastError_; }

private:
    std::string lastError_;
};

}  // namespace corvane::stats
