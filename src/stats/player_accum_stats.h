// One player's pitching and batting line over a range of games, or from the
// season totals on his row, with hand splits, as 74 numbered entries.
// Entry numbers are read by number elsewhere: never renumber them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/variant.h"

namespace corvane::stats {

class CPlayerAccumStats {
public:
    static constexpr int kEntryCount = 74;
    // Plate-appearance counts of one batter or of the batters one pitcher faced.
    struct Counts;

    // Trims a load to the box-score core of the line; kept across loads.
    void setFromBoxScores(bool on) { fromBoxScores_ = on; }

    // Loads the player over the range the object already holds, counting
    // games with hand splits.
    void setPlayer(std::int32_t playerID);
    // lLastGameID 0: up to the last completed regular-season game (unless
    // season totals are asked for); lFirstGameID 0: no lower bound.
    void loadRange(std::int32_t lPlayerID, const std::int32_t& lLastGameID, std::int32_t lFirstGameID,
                   bool bSplitsOnly, bool bSeasonTotals, bool bWithSplits);

    // The lines of many players over one range as loadRange with the flags
    // false, false, true gives them, read with one grouped query a table
    // instead of several a player: the pitching record (entries 2 to 6) and
    // the batting counts and averages (41 to 73), what a box score shows
    // beside its lines. The other entries stay empty. `postseasonGames`:
    // post-season games (true) or regular-season ones (false), so that a
    // stored game's lines are those of its own kind of game whenever it is
    // read; none: those of the association's current phase.
    static std::unordered_map<std::int32_t, CPlayerAccumStats> loadRangeForPlayers(
        const std::vector<std::int32_t>& playerIDs, std::int32_t lLastGameID, std::int32_t lFirstGameID,
        std::optional<bool> postseasonGames = std::nullopt);

    // Entry 1 to 74 as text; empty for an entry never filled or out of range.
    std::string stat(int index) const;

private:
    void computeLines(bool bSplitsOnly, bool bSeasonTotals, bool bWithSplits);
    void setEntry(int index, const corvane::Variant& v);
    // Entries 41 to 73 from the counts of all plays, against left-handers
    // and against right-handers.
    void setBattingLines(const Counts (&rows)[3], bool fullLine, int lastRow);
    void setBattingAverages();

    std::int32_t playerID_ = 0;
    std::int32_t lastGameID_ = 0;
    std::int32_t firstGameID_ = 0;
    std::string gameTypeCondition_;
    bool postseasonRange_ = false;
    bool fromBoxScores_ = false;
    std::array<corvane::Variant, kEntryCount + 1> entries_{};
};

}  // namespace corvane::stats
