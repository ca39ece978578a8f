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
    // season::hasPostseason (season start; the daily cycle sets it).
    // Empty: the association has a post-season.
    std::function<bool()> hasPostseason;
};
StatsHooks& statsHooks();

class CStatsAccumulator {
public:
    // Writes the season's `PlayerAccum` rows under the season number,
    // archives the plays not archived yet (all of them when there is no
    // post-season; else those the archive before the play-offs did not
    // take) and resets the season statistics. Database errors, and an
    // archive that fails (the plays stay), reach the caller.
    void buildPlayerAccum(std::int32_t yearNumber);
    // Copies `Outcomes2` and the games not yet archived this year into the
    // current history file. False when the archive failed (the rows copied
    // before stay); callers then keep `Outcomes2`.
    bool archiveSeasonPlays();
    // The archive before the first play-off game: archived, the plays leave
    // the association; else they stay and the user is told why (once the
    // association's write has ended). True when archived.
    bool archiveBeforePlayoffs();
    // Why the last archive failed; empty after a success.
    const std::string& lastError() const { return lastError_; }
    // The user's message of the last failed archive.
    std::string failureText() const;

private:
    std::string lastError_;
};

}  // namespace corvane::stats
