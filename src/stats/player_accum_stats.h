// One player's pitching and batting line over a range of games, or from the
// season totals on his row, with hand splits, as 74 numbered entries.
// Entry numbers are read by number elsewhere: never renumber them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/variant.h"

namespace corvane::stats {

class CPlayerAccumStats {
public:
    static constexpr int kEntryCount = 74;

    // Trims a load to the box-score core of the line; kept across loads.
    void setFromBoxScores(bool on) { fromBoxScores_ = on; }
    // Counts post-season games (true) or regular-season ones (false) instead
    // of those of the association's current phase: a stored game's line is
    // that of its own kind of game whenever it is read.
    void setPostseasonGames(bool postseason) { postseasonGames_ = postseason; }

    // Loads the player over the range the object already holds, counting
    // games with hand splits.
    void setPlayer(std::int32_t playerID);
    // lLastGameID 0: up to the last completed regular-season game (unless
    // season totals are asked for); lFirstGameID 0: no lower bound.
    void loadRange(std::int32_t lPlayerID, const std::int32_t& lLastGameID, std::int32_t lFirstGameID,
                   bool bSplitsOnly, bool bSeasonTotals, bool bWithSplits);

    // Entry 1 to 74 as text; empty for an entry never filled or out of range.
    std::string stat(int index) const;

private:
    void computeLines(bool bSplitsOnly, bool bSeasonTotals, bool bWithSplits);

    std::int32_t playerID_ = 0;
    std::int32_t lastGameID_ = 0;
    std::int32_t firstGameID_ = 0;
    std::string gameTypeCondition_;
    bool postseasonRange_ = false;
    bool fromBoxScores_ = false;
    std::optional<bool> postseasonGames_;
    std::array<corvane::Variant, kEntryCount + 1> entries_{};
};

}  // namespace corvane::stats
