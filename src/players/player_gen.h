// The fictional-player generator: rolls one complete player (name, age,
// positions, hands, size, split lines, subjective ratings, potential, home
// region) from dice tables of the reference database and the generation
// settings of the engine settings, read once when an instance is made. One
// instance serves a whole batch; the settings in force when it was made are
// the ones it uses.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/dice.h"
#include "records/player.h"

namespace corvane::core {
class CSimulator;
class CXMLRangeTable;
}  // namespace corvane::core

namespace corvane::players {

// Name kinds of the name generator.
enum nameTypes : std::int32_t {
    namePlayer = 0,
    nameScout = 1,
    nameCoach = 2,
};

// Bats and throws drawn together.
enum handedNessCombos : std::int32_t {
    batsRThrowsL = 1,
    batsRThrowsR = 2,
    batsLThrowsL = 3,
    batsLThrowsR = 4,
    batsSThrowsL = 5,
    batsSThrowsR = 6,
};

// What one player needs of league creation, which sits above this library
// and implements it: a name no player of the association bears yet
// (CNameGenerator.generateUniqueName) and a random home region
// (league::getRandomRegionID).
class IPlayerGenServices {
public:
    virtual ~IPlayerGenServices() = default;
    virtual void generateUniqueName(std::int32_t kind, std::string& firstName, std::string& lastName) = 0;
    virtual std::int32_t getRandomRegionID() = 0;
};

// The generation tables as loaded, indexed from 1 as the codes they stand
// for (slot 0 unused): positions 1 P .. 9 RF, hand combinations 1 to 6,
// seed rows 1 to 10 (row 10: how pitchers pitch), seed columns 1 singles,
// 2 doubles, 3 triples, 4 home runs, 5 home-run second chance, 6 walks,
// 7 strikeouts, 8 sacrifice hits, 9 sacrifice flies; speed classes 1 to 3;
// pitcher classes 1 starter, 2 middle reliever, 3 short reliever; height
// slots 1 to 16.
struct GenerationTables {
    static constexpr int kPositions = 9;
    static constexpr int kHandCombos = 6;
    static constexpr int kSeedRows = 10;
    static constexpr int kSeedColumns = 9;
    static constexpr int kSpeedClasses = 3;
    static constexpr int kPitcherClasses = 3;
    static constexpr int kHeightSlots = 16;

    struct HeightSlot {
        std::string height;
        std::int32_t weight = 0;
    };
    template <class T, int N>
    using From1 = std::array<T, N + 1>;

    From1<double, kPositions> positionPercent{};
    From1<From1<double, kHandCombos>, kPositions> handChance{};
    From1<From1<core::ParsedDice, kSeedColumns>, kSeedRows> battingSeeds{};
    From1<From1<core::ParsedDice, kSpeedClasses>, kPositions> speedDice{};
    From1<core::ParsedDice, kPositions> armDice{};
    From1<core::ParsedDice, kPositions> rangeDice{};
    From1<core::ParsedDice, kPositions> durabilityDice{};
    From1<core::ParsedDice, kPositions> handsDice{};
    From1<core::ParsedDice, kPitcherClasses> enduranceDice{};
    core::ParsedDice holdRunnersDice{};
    From1<From1<HeightSlot, kHeightSlots>, kPositions> heightSlots{};
    // Dice texts, rolled as they stand: primary position, then target.
    From1<From1<std::string, kPositions>, kPositions> positionChangeDice{};
    // Primary positions 2 to 9 (1 stays 0): the chance of a secondary
    // position at all, then of each secondary position 2 to 9.
    From1<std::int32_t, kPositions> secondaryBaseChance{};
    From1<From1<std::int32_t, kPositions>, kPositions> secondaryChance{};
};

class CPlayerGen {
public:
    // Ages and limits the steps use.
    static constexpr std::int32_t kMinimumAge = 17;
    static constexpr std::int32_t kSubjectiveMinimum = 30;
    static constexpr std::int32_t kMinimumDurability = 70;
    static constexpr std::int32_t kMaximumRating = 100;

    // Loads every table: an instance is ready from the moment it exists.
    CPlayerGen();
    ~CPlayerGen();
    CPlayerGen(const CPlayerGen&) = delete;
    CPlayerGen& operator=(const CPlayerGen&) = delete;

    // Reads the sources unless this instance has read them already.
    void loadGenerationTables();
    // For the real-player import; construction has loaded everything.
    void ensureTablesLoaded();
    bool isLoaded() const { return loaded_; }
    const GenerationTables& tables() const { return tables_; }

    // One complete player, unsaved. forcedPosition 0 draws the position;
    // scrubLevel 0 standard, 1 scrub, 2 super-scrub.
    records::CPlayer generatePlayer(IPlayerGenServices& services, std::string_view ageDice,
                                    std::int32_t forcedPosition, std::int32_t scrubLevel);

    // Helpers of the real-player import: the rating at another position (100
    // at the primary one, without a roll), a running speed of the speed
    // class (never below 30), and fresh arm, range and hands rolls offset by
    // the values given (50 is the middle) and a fresh durability, all held
    // to 1..100.
    std::int32_t rollPositionChangeRating(std::int32_t primaryPos, std::int32_t pos);
    std::int32_t rollSpeed(std::int32_t speedClass, std::int32_t pos);
    void rerollSubjectiveRatings(std::int32_t pos, std::int32_t& arm, std::int32_t& range, std::int32_t& hands,
                                 std::int32_t& durability);

    // The steps of generatePlayer, in the order it runs them.
    std::int32_t rollAge(std::string_view ageDice);
    // Class 1 to 3 from a roll of 1..100 on the class table; 3 becomes 2
    // when the association uses no closers.
    std::int32_t rollPitcherClass(bool closers);
    void addHandItems(core::CSimulator& lottery, std::int32_t pos) const;
    // Combination to Bats and Throws; any other value leaves both unset.
    static void setHands(records::CPlayer& p, std::int32_t combo);
    void rollSecondaryPosition(records::CPlayer& p);
    void rollHeightAndWeight(records::CPlayer& p);
    void rollRatings(records::CPlayer& p, std::int32_t scrubLevel, std::int32_t pitcherClass,
                     std::int32_t seasonsCompleted);
    // The other split's factor against the main split m (1 or 2).
    static double platoonFactor(std::int32_t mainSplit);
    // 1 - (dice + constant) / 100 for ages 17 to 24; 1 from 25 on.
    static double ageReductionFactor(std::int32_t age, std::int32_t pos);
    // Direction 1 raises v by its share 1 - F, direction 2 scales it by F.
    static std::int32_t applyReduction(std::int32_t direction, std::int32_t v, double factor);
    void rollSubjectiveRatings(records::CPlayer& p, std::int32_t scrubLevel);
    static std::int32_t speedClass(const records::CPlayer& p);
    void rollPositionChangeRatings(records::CPlayer& p);
    static std::int32_t rollImprovementSeed(std::int32_t age, std::int32_t scrubLevel);

private:
    void loadHandChances();
    void loadBattingSeeds();
    void loadSubjectiveRolls();
    void loadHeightSlots();
    void loadPositionChangeDice();
    void loadPositionLottery();
    void loadSecondaryChances();

    GenerationTables tables_;
    std::unique_ptr<core::CSimulator> positionLottery_;
    std::unique_ptr<core::CXMLRangeTable> pitcherClassTable_;
    bool loaded_ = false;
};

}  // namespace corvane::players
