// The manager's style of a computer-run club: ten of its manager settings
// (resting, shuffling, pinch-hitting and running, stealing, hit-and-run,
// sacrifice, the starter's hook, pitching around and intentional walks) set
// from how its lineup, bench and staff compare with the rest of the league.
// Runs in the regular season for a club whose review flag a roster change
// set, and clears the flag.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace corvane::frontoffice {

// The ten levels written, in this order.
enum TendencyColumn : std::size_t {
    tdRest,
    tdShuffle,
    tdPinchHit,
    tdPinchRun,
    tdSteal,
    tdHitAndRun,
    tdSacrifice,
    tdHook,
    tdPitchAround,
    tdIBB,
    tdCount,
};
// The Team columns of the levels, in TendencyColumn order.
extern const std::array<const char*, tdCount> kTendencyColumns;

struct TendencyFigures {
    std::int32_t contactDiff = 0, eyeDiff = 0, powerDiff = 0, speedDiff = 0;
    std::int32_t benchOffenseDiff = 0, benchSpeedDiff = 0, offenseIndex = 0;
    std::int32_t starterRating = 0, relieverRating = 0, staffDiff = 0, staffRating = 0;
};

class CAITendencies {
public:
    void init(std::int32_t lTeamID);
    // How the club's lineup, bench and staff compare with the rest of the
    // league; none when its lineup or bench rates nothing.
    static std::optional<TendencyFigures> figuresOf(std::int32_t teamID);

    // The bands: levels holds the club's current values (kept where a band
    // leaves them unchanged); draw gives a uniform 1..100.
    static void applyBands(const TendencyFigures& f, std::array<std::int32_t, tdCount>& levels,
                           const std::function<std::int32_t()>& draw);
    static std::int32_t commonBand(std::int32_t selector, const std::function<std::int32_t()>& draw);
};

// The club's review flag (set by roster moves, read and cleared here).
bool isTendencyReviewDue(std::int32_t teamID);

}  // namespace corvane::frontoffice
