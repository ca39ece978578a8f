// One player's plate appearances broken down into fourteen splits over the
// current season or his career, written as one HTML table: batting splits
// for a position player, splits against for a pitcher.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace dao {
class Recordset;
}

namespace corvane::stats {

class CSplits {
public:
    static constexpr std::int32_t kSeason = 1;
    static constexpr std::int32_t kCareer = 2;
    static constexpr int kSplitCount = 14;

    // Records the player and the aggregation and counts at once.
    void init(std::int32_t lPlayerID, std::int32_t aggType);
    // Gives history files made before the keys by batter and by pitcher those
    // keys, so that many players' careers can be counted one after another
    // (the almanac) without a scan of every play each.
    static void keyHistoryFiles();
    // Empty when nothing was counted (or counting failed). The third
    // argument is not used.
    std::string buildSplitsTable(const std::string& tableStyle, const std::string& rowStyle, const std::string& unused,
                                 const std::string& caption, const std::string& captionStyle,
                                 const std::string& cellAttributes, const std::string& oddRowClass,
                                 const std::string& evenRowClass, bool repeatHeader) const;

private:
    enum Counter { AB, H, D2, D3, HR, RBI, BB, SO, SAC, kCounters };

    void loadSplits();
    void countRows(dao::Recordset& rows);
    void writeHeader(std::string& out) const;

    std::int32_t playerID_ = 0;
    std::int32_t aggType_ = 0;
    bool pitcher_ = false;
    bool hasData_ = false;
    std::array<std::array<std::int32_t, kCounters>, kSplitCount + 1> counts_{};
};

}  // namespace corvane::stats
