// Develops the players' ratings from one season to the next: fictional
// players by a model of peak, decline and cliff ages, historical players by
// the aging-roll factors pulled toward their real season; the physical
// ratings and the potential of everybody wear with age. Also rolls the three
// career ages of a new player.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/dice.h"
#include "players/ager_types.h"
#include "sim/model/fixed_point.h"

namespace dao {
class Database;
}
namespace corvane::core {
class CSimulator;
class CXMLRangeTable;
}  // namespace corvane::core
namespace corvane::records {
class CPlayer;
}

namespace corvane::players {

// One age's row of the aging-roll table, indexed by ageStats 1 to 6 (slot 0
// unused). Only the factors and the pitch dice take part in a rule.
struct AgingRollRow {
    std::array<core::ParsedDice, ageK + 1> roll{};
    std::array<core::ParsedDice, ageK + 1> adjust{};
    std::array<corvane::sim::Fixed4, ageK + 1> factor{};
    core::ParsedDice pitches{};
};

class CPlayerAger {
public:
    // The table covers these working ages; its sources hold rows up to
    // kLastSourceAge, whose row stands for every age above it.
    static constexpr std::int32_t kFirstAge = 17;
    static constexpr std::int32_t kLastAge = 50;
    static constexpr std::int32_t kLastSourceAge = 43;
    static constexpr std::int32_t kSourceRows = kLastSourceAge - kFirstAge + 1;
    // Pitch stamina never falls below this.
    static constexpr std::int32_t kMinPitches = 15;

    // Takes the historical database that the simulation model's hook
    // provides (none while no historical data is installed).
    CPlayerAger();
    // Uses the given historical database (may be empty).
    explicit CPlayerAger(std::shared_ptr<dao::Database> historical);
    ~CPlayerAger();
    CPlayerAger(const CPlayerAger&) = delete;
    CPlayerAger& operator=(const CPlayerAger&) = delete;

    // Ages every player who is not retired (with skipScrubs only ordinary
    // ones; a non-zero playerID only him) and saves each one at once. With
    // ageIncrement 0 the saved age stays what it was.
    void ageAllPlayers(std::int32_t ageIncrement, bool skipScrubs, std::int32_t playerID);
    // Ages the loaded player in memory by one year; always saves the split
    // lines (skipSplits set False) and returns True.
    bool agePlayer(records::CPlayer& p, bool& skipSplits);
    // One outcome rating of one split of a historical player.
    void ageRealRating(records::CPlayer& p, std::int32_t stat, std::int32_t split);
    // One outcome rating of a fictional player (split 1 or 2), or with
    // agePitches a pitcher's stamina (split 0).
    void ageRating(records::CPlayer& p, std::int32_t stat, std::int32_t chance, std::int32_t split,
                   std::int32_t phase);
    // One physical rating or the potential (ageSubjStats).
    void ageSubjectiveRating(records::CPlayer& p, std::int32_t which);

    void loadAgingRolls();
    void loadAgingRangeTables();
    bool agingRollsLoaded() const { return agingRollsLoaded_; }
    // The row a working age reads (ages outside the table read its ends).
    const AgingRollRow& agingRow(std::int32_t workingAge) const;

    // Career ages of a new player; 0 when the draw finds no range.
    std::int32_t rollPeakAge();
    std::int32_t rollDeclineAge();
    std::int32_t rollCliffAge();
    // The play level a player so many years before his peak develops best
    // at; 0 (no level) when none is set.
    std::int32_t lookupOptimalLevel(std::int32_t yearsToPeak);
    // agePhases for a fictional player aged from storedAge to workingAge.
    std::int32_t phaseCode(std::int32_t lastSeasonLevel, std::int32_t storedAge, std::int32_t workingAge,
                           std::int32_t peakAge, std::int32_t declineAge);

    // The historical player's real season of the association's year as a
    // rating of the stat; 0 when there is none.
    std::int32_t getRealSeasonRating(std::int32_t playerID, std::int32_t stat, std::int32_t primaryPos);

private:
    struct Stored;
    struct RangeTables;
    Stored readStored(std::int32_t playerID) const;
    void ageRatingWith(records::CPlayer& p, std::int32_t stat, std::int32_t chance, std::int32_t split,
                       std::int32_t phase, const Stored& stored);
    void ageStamina(records::CPlayer& p);
    void capHomeRunShare(records::CPlayer& p, int index);
    void ageRealRatingWith(records::CPlayer& p, std::int32_t stat, std::int32_t split, const Stored& stored);
    void agePotential(records::CPlayer& p, const Stored& stored);
    std::int32_t maxHistoricalYear();

    std::array<AgingRollRow, kLastAge - kFirstAge + 1> rows_{};
    bool agingRollsLoaded_ = false;
    std::unique_ptr<RangeTables> ranges_;
    std::shared_ptr<dao::Database> historical_;
    std::unique_ptr<core::CSimulator> pitchDice_;
};

// The latest season of the historical database, 0 without one; kept in the
// association cache until the association closes.
std::int32_t getMaxYearInLahman();

}  // namespace corvane::players
