// One player's plate appearances broken down into fourteen splits over the
// current season or his career, written as one HTML table: batting splits
// for a position player, splits against for a pitcher.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dao {
class Database;
class Recordset;
}

namespace corvane::stats {

class CSplits {
public:
    static constexpr std::int32_t kSeason = 1;
    static constexpr std::int32_t kCareer = 2;
    static constexpr int kSplitCount = 14;

    // The association's run of history files held open for many players'
    // splits one after another (the almanac). The first career asked for
    // counts every player's career in one pass over each file and the
    // season's plays; the later ones take their counts from it.
    class HistoryFiles {
    public:
        HistoryFiles();
        ~HistoryFiles();
        HistoryFiles(const HistoryFiles&) = delete;
        HistoryFiles& operator=(const HistoryFiles&) = delete;

    private:
        friend class CSplits;
        struct Careers;
        std::vector<std::shared_ptr<dao::Database>> files_;
        bool gap_ = false;     // the run of files on disk breaks off
        bool failed_ = false;  // a file of the run could not be opened
        mutable std::shared_ptr<const Careers> careers_;
        // Whether the season's plays were archived, as asked in one state
        // of one year: the question stats the files, the held files do not
        // take the plays while the state stands.
        mutable std::int64_t archivedAsked_ = -1;
        mutable bool archived_ = false;
    };

    // Records the player and the aggregation and counts at once; with
    // `history`, from those open files instead of opening each again.
    void init(std::int32_t lPlayerID, std::int32_t aggType, const HistoryFiles* history = nullptr);
    // Empty when nothing was counted (or counting failed). The third
    // argument is not used.
    std::string buildSplitsTable(const std::string& tableStyle, const std::string& rowStyle, const std::string& unused,
                                 const std::string& caption, const std::string& captionStyle,
                                 const std::string& cellAttributes, const std::string& oddRowClass,
                                 const std::string& evenRowClass, bool repeatHeader) const;

private:
    enum Counter { AB, H, D2, D3, HR, RBI, BB, SO, SAC, kCounters };
    using Counts = std::array<std::array<std::int32_t, kCounters>, kSplitCount + 1>;
    struct Play;

    void loadSplits(const HistoryFiles* history);
    void countRows(dao::Recordset& rows);
    static void countPlay(Counts& counts, const Play& play, std::int32_t playerID, bool pitcher, bool lastSevenDays);
    static std::shared_ptr<const HistoryFiles::Careers> careersOf(const HistoryFiles& history, bool archived,
                                                                  bool readHistory);
    void writeHeader(std::string& out) const;

    std::int32_t playerID_ = 0;
    std::int32_t aggType_ = 0;
    bool pitcher_ = false;
    bool hasData_ = false;
    Counts counts_{};
};

}  // namespace corvane::stats
