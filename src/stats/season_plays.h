// The current season's plate appearances wherever they are kept: Outcomes2
// until the regular season's plays go to the history files before the first
// play-off game, the history files (stamped with the year) after that.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dao {
class Database;
}

namespace corvane::stats {

// Past the regular season (play-offs, season over, rollover): its plays may
// have gone to the history files.
bool pastRegularSeason();

// History file n of the open association's run, opened shared; none where
// the run breaks off.
std::shared_ptr<dao::Database> openHistoryFile(std::int32_t n);

// The history files hold this year's plays: the regular season is over and
// they went there before the first play-off game (Outcomes2 holds none of
// them any more).
bool seasonPlaysArchived();

// One archived plate appearance: the columns a line over a range counts.
struct ArchivedPlay {
    std::int32_t game = 0;
    std::int8_t level = 0, batterHand = 0, pitcherHand = 0, event = 0, hitType = 0, outType = 0;
    bool sac = false;
};

// This year's archived plays of one batter, or of the batters one pitcher
// faced, in the order they were archived. Empty during the regular season
// and before the archive. The history files are read once and the plays
// held while the files stay as they were.
const std::vector<ArchivedPlay>& archivedSeasonPlays(std::int32_t playerID, bool asPitcher);

// The same for many players in turn: the history files are looked at once,
// when it is made, where each call looks at them again.
class ArchivedSeasonPlays {
public:
    ArchivedSeasonPlays();
    const std::vector<ArchivedPlay>& of(std::int32_t playerID, bool asPitcher) const;

private:
    const void* held_;
};

// The games of this season in which the player batted (or, as a pitcher,
// faced a batter), from Outcomes2 and the archive, with their play level,
// in game order.
std::vector<std::pair<std::int32_t, std::int32_t>> seasonGamesOf(std::int32_t playerID, bool asPitcher);

}  // namespace corvane::stats
