// Minor-league statistics without minor-league games: every healthy minor
// leaguer of every team and level gets a block of plate appearances drawn
// against his level's league-average line, added to his MinorStats row.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/variant.h"
#include "sim/types/rated_player.h"

namespace corvane::core {
class CSimulator;
}

namespace corvane::season {

// The main window's side of a run: the busy box's text replaced while the
// box is up, and the repaint without yielding. Empty: nothing shown.
struct MinorsHooks {
    std::function<void(const std::string& text)> setBusyText;
};

MinorsHooks& minorsHooks();

// Codes of Player.PlayLevel and MinorStats.Level.
enum minorLevels : std::int32_t {
    minorLevel_AAA = 1,
    minorLevel_AA = -2,
    minorLevel_A = -3,
};
inline constexpr std::int32_t kMinorLevels = 3;

// A hitter of one pass, from his Player row.
struct MinorHitter {
    std::int32_t playerID = 0;
    std::int32_t plateAppearances = 0;
    bool hasSecondaryPos = false;
    std::int32_t primaryPos = 0;
    std::int32_t bats = 0;
    std::int32_t powerRating = 0;
    double durability = 0;  // Null reads 0
};

class CSimulateMinors {
public:
    CSimulateMinors();
    ~CSimulateMinors();
    CSimulateMinors(const CSimulateMinors&) = delete;
    CSimulateMinors& operator=(const CSimulateMinors&) = delete;

    // The whole run over every team and level.
    void simulateMinorsStats();

    // The run's steps, usable one by one once the lotteries exist (the
    // constructor makes them).
    void loadLeagueAverages();
    void simulatePitchers(std::int32_t teamID, std::int32_t level);
    void simulateHitters(std::int32_t teamID, std::int32_t level);
    // lines: index 1 against left-handed pitching, 2 against right-handed.
    void simulateHitterLine(std::int32_t levelIndex, const std::array<corvane::sim::CRatedPlayer, 3>& lines,
                            const MinorHitter& hitter, std::int32_t teamID);
    // One plate appearance, the pitching side first: a SimResults code.
    std::int32_t drawPlateAppearance(const corvane::sim::CRatedPlayer& pitcherLine,
                                     const corvane::sim::CRatedPlayer& batterLine);

    // Pitchers' helpers.
    void simulatePitcherLine(std::int32_t playerID, std::int32_t pitcherClass, std::int32_t batters,
                             std::int32_t level);
    std::string decideStarter(std::int32_t innings, std::int32_t earnedRuns, std::int32_t pitcherClass);
    std::string decideReliever(double outingERA);
    bool rollCloserSave(std::int32_t baserunnersPer1000);
    // By the starter's EnduranceRating as stored.
    std::int32_t rollStarterBatters(const corvane::Variant& enduranceRating);
    static bool isNotListed(std::int32_t playerID, const std::vector<std::int32_t>& list);

    // 1 AAA, 2 AA, 3 A; 0 for anything else (and back).
    static std::int32_t levelIndex(std::int32_t level);
    static std::int32_t levelCode(std::int32_t index);

    // The league-average lines by level index (slot 0 unused).
    const corvane::sim::CRatedPlayer& averageBatter(std::int32_t index) const { return averageBatter_.at(index); }
    const corvane::sim::CRatedPlayer& averagePitcher(std::int32_t index) const { return averagePitcher_.at(index); }

private:
    // What every plate appearance of one season's run reads: the season's
    // throttles and the kind of players, looked up once per run.
    struct SeasonFacts {
        std::int32_t singleCap = 0, doubleCap = 0, hrCap = 0;
        bool realPlayers = false;
    };
    static SeasonFacts currentSeasonFacts();
    std::optional<SeasonFacts> runFacts_;

    // A healthy player of a club's level, as stored. The run reads every
    // club's at its start (it writes none of these columns).
    struct RosterRow {
        corvane::Variant id, secondaryPos, primaryPos, bats, powerRating, pitcherClass, durability, pitches, endurance;
    };
    using Rosters = std::map<std::pair<std::int32_t, std::int32_t>, std::vector<RosterRow>>;  // by club, level
    static Rosters readRosters(const std::string& condition, const std::vector<corvane::Variant>& params);
    std::vector<RosterRow> rosterOf(std::int32_t teamID, std::int32_t level) const;
    std::optional<Rosters> runRosters_;
    // A minor leaguer's split line (SplitControlStats) as stored: Hits,
    // Doubles, Triples, HR, BB and K, a Null kept apart (the averages leave
    // it out, a line reads it 0).
    struct SplitRow {
        std::int64_t playerID = 0, type = 0, split = 0;
        std::int32_t levelIndex = 0;  // of the player's PlayLevel
        std::array<double, 6> values{};
        std::uint8_t nulls = 0;  // bit c: values[c] is Null
    };
    // Every minor leaguer's lines (those of each Player row of a minor
    // level), in player, type and split order; none when a key is not a
    // plain whole number or a value not a number, which only the tables
    // compare as stored. The run reads them once, for the averages and its
    // lines: it writes none.
    static std::shared_ptr<const std::vector<SplitRow>> readSplitRows();
    struct KeptSplits;
    std::shared_ptr<const std::vector<SplitRow>> runSplits_;
    void loadLeagueAveragesByQuery();
    // A level's average line from its group's averages (Hits, Doubles,
    // Triples, HR, BB, K): its first group is its batters', the second its
    // pitchers'.
    void setLevelAverage(std::int32_t index, std::int32_t group, const std::array<double, 6>& avg);
    // Hits, Doubles, Triples, HR, BB and K of a player's line, Null read 0.
    std::array<double, 6> splitLine(std::int32_t playerID, std::int32_t type, std::int32_t split) const;
    // The players' rests and pitch counts, row after row (the player and
    // his value), written at once at the end of the run or of a step taken
    // alone: nothing in the run reads them again.
    std::vector<corvane::Variant> rests_, availPitches_;
    void writePlayers();

    std::array<corvane::sim::CRatedPlayer, kMinorLevels + 1> averageBatter_{};
    std::array<corvane::sim::CRatedPlayer, kMinorLevels + 1> averagePitcher_{};
    // A plate appearance's lotteries (its outcome, then the kind of hit),
    // each filled at its first draw and drawn again while the two lines stay
    // the same: a line's appearances against one hand have the same odds.
    struct Lotteries {
        Lotteries();
        ~Lotteries();
        std::unique_ptr<corvane::core::CSimulator> outcome, hitType;
        bool outcomeFilled = false, hitTypeFilled = false;
        double single = 0, dbl = 0, triple = 0, homer = 0;  // the hit odds of the filled outcome
        void refill() { outcomeFilled = hitTypeFilled = false; }
    };
    std::int32_t drawPlateAppearance(const corvane::sim::CRatedPlayer& pitcherLine,
                                     const corvane::sim::CRatedPlayer& batterLine, Lotteries& lotteries);
    void fillLotteries(const corvane::sim::CRatedPlayer& pitcherLine, const corvane::sim::CRatedPlayer& batterLine,
                       Lotteries& lotteries);
    // 0: each appearance alone; 1 and 2: a line's against left- and
    // right-handed opponents.
    std::array<Lotteries, 3> lotteries_;
    struct FixedLotteries;
    std::unique_ptr<FixedLotteries> fixed_;
};

}  // namespace corvane::season
