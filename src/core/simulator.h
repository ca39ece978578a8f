// Weighted lotteries and dice pools: draws a random result from a prepared
// set of possibilities in one of five modes.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/base/variant.h"

namespace corvane::core {

class CRandom2;

class CSimulator {
public:
    enum Mode : std::int32_t {
        kWeightedItems = 1,
        kPercentItems = 2,
        kEqualDice = 3,
        kListedDice = 4,
        kUnitTable = 5,
    };
    // Ranges lie on the scale 1..kScale (hundredths of a percent).
    static constexpr std::int32_t kScale = 10000;
    // A 100 % item is laid as 99.99 % (the draw stretches it to the end).
    static constexpr double kFullPercentAsGiven = 99.99;

    // Draws from the program-wide random source, or from the one given.
    CSimulator();
    explicit CSimulator(std::shared_ptr<CRandom2> random);

    void setMode(std::int32_t mode) { mode_ = mode; }
    std::int32_t mode() const { return mode_; }

    // One draw in the current mode, clamped.
    corvane::Variant draw();
    // The same draw as a whole number (an Empty result is 0); no Variant for
    // dice and whole-number items.
    std::int32_t drawLong();
    // The item the same draw picks (0-based, in the order added), or -1 when
    // nothing is drawn; lotteries only, no clamps. Callers that keep the
    // items' values themselves read them without copying a Variant.
    std::int32_t drawIndex();
    // The same draws from the source given instead of the lottery's own: a
    // lottery of constant items is laid once and drawn by each game from
    // the source that game would have given it.
    std::int32_t drawLong(CRandom2& random);
    std::int32_t drawIndex(CRandom2& random);
    // Takes the random numbers drawIndex would, without finding the item: a
    // draw nobody reads that must still move the source on.
    void skipDrawIndex();

    void addDice(std::int32_t sides, std::int32_t count);
    // The draw of the equal-dice mode with these dice and bonus (clamped),
    // without setting the mode up: the lottery stays as it is.
    std::int32_t rollEqualDice(std::int32_t count, std::int32_t sides, std::int32_t bonus);
    void addItem(double weightOrPercentage, corvane::Variant value);
    void addPercentItem(double percentage, corvane::Variant value);
    void addWeightedItem(double weight, corvane::Variant value);
    // The same for a whole-number value, without a Variant. A 64-bit number
    // keeps its width only as a Variant: it is refused here.
    void addPercentItem(double percentage, std::int32_t value);
    void addWeightedItem(double weight, std::int32_t value);
    void addPercentItem(double, std::int64_t) = delete;
    void addWeightedItem(double, std::int64_t) = delete;
    // reset() and then addWeightedItem of each pair in order, in one pass
    // that also lays the ranges in mode 1: for the lotteries rebuilt at every
    // plate appearance.
    struct WholeItem {
        double weight;
        std::int32_t value;
    };
    void resetWeightedItems(std::initializer_list<WholeItem> items);
    void buildRanges();
    void buildIndexTable();

    void setNumDice(std::int32_t n) { numDice_ = n; }
    std::int32_t NumDice() const { return numDice_; }
    void setDieSides(std::int32_t n) { dieSides_ = n; }
    std::int32_t DieSides() const { return dieSides_; }
    void setBonus(std::int32_t n) { bonus_ = n; }
    std::int32_t Bonus() const { return bonus_; }
    // Clamps of every draw; 0 means none.
    void setMinResult(std::int32_t n) { minResult_ = n; }
    void setMaxResult(std::int32_t n) { maxResult_ = n; }
    void setUseIndexTable(bool on) { useUnitTable_ = on; }

    // Empties items, listed dice, bonus and tables; mode, dice count, sides,
    // clamps and the unit-table choice stay.
    void reset();

    std::int32_t LastRangeEnd() const { return items_.empty() ? 0 : items_.back().rangeEnd; }
    std::int32_t itemCount() const { return static_cast<std::int32_t>(items_.size()); }
    // Range of item n (1-based), for inspection.
    std::int32_t rangeStart(std::int32_t n) const { return items_.at(n - 1).rangeStart; }
    std::int32_t rangeEnd(std::int32_t n) const { return items_.at(n - 1).rangeEnd; }

private:
    // Whole-number values (nearly every lottery) live in the item itself, so
    // items stay trivially copyable and a lottery rebuilt per plate
    // appearance costs no Variant work; other values sit in values_.
    struct Item {
        std::int32_t rangeStart = 0;
        std::int32_t rangeEnd = 0;
        double percentage = 0;
        std::int32_t weight = 0;
        std::int32_t whole = 0;
        std::int32_t valueIndex = -1;  // into values_; -1: the value is `whole`
    };
    static constexpr std::size_t kFirstItemsReserve = 16;

public:
    // The ranges of a laid lottery of whole-number items, kept aside by its
    // owner and drawn from as the lottery would be: the same draws without
    // the weights' arithmetic, for a lottery whose weights come back often.
    static constexpr std::size_t kLaidItems = 4;
    struct Laid {
        std::array<Item, kLaidItems> items{};
        std::int32_t count = 0;
        std::int32_t lastLive = -1;
        bool orderedEnds = true;
    };
    // False (and nothing kept) for a lottery not laid as ranges, with
    // clamps, of other values or of more items than a Laid holds.
    bool keepLaid(Laid& into) const;
    // What drawLong would draw from the lottery kept.
    static std::int32_t drawLong(const Laid& laid, CRandom2& random);

private:
    void reserveItems();
    void resetAllButItems();
    Item& appendPercentItem(double percentage);
    Item& appendWeightedItem(double weight);
    void addItemValue(Item& item, corvane::Variant&& value);
    corvane::Variant itemValue(const Item& item) const;
    std::int64_t totalWeight() const;
    void layWeightedRanges(std::int64_t total);
    void fillUnitTable(std::vector<std::int64_t>& table) const;
    // The roll of a draw from running totals; 0 when nothing can be drawn.
    static std::int64_t unitTableRoll(const std::vector<std::int64_t>& table, CRandom2& random);
    std::int32_t drawFromUnitTable(const std::vector<std::int64_t>& table, CRandom2& random);
    // Index (0-based) of the drawn item; -1 when nothing is drawn.
    std::int32_t drawItem(CRandom2& random);
    // The same from laid ranges (the last live one ending the scale).
    static std::int32_t drawFromRanges(const Item* items, std::size_t count, std::int32_t lastLive, bool ordered,
                                       CRandom2& random);
    std::int32_t rollDice(CRandom2& random);
    std::int32_t clamp(std::int32_t v) const;
    bool hasClamps() const { return minResult_ != 0 || maxResult_ != 0; }

    std::shared_ptr<CRandom2> random_;
    std::int32_t mode_ = kWeightedItems;
    std::vector<Item> items_;
    std::vector<corvane::Variant> values_;
    std::int32_t runningEnd_ = 0;
    // The last item with a non-empty range: it takes the end of the scale.
    std::int32_t lastLive_ = -1;
    // Every range starts right after the one before (draws search them).
    bool orderedEnds_ = true;
    bool built_ = false;
    std::int32_t numDice_ = 0;
    std::int32_t dieSides_ = 0;
    std::int32_t bonus_ = 0;
    std::int32_t minResult_ = 0;
    std::int32_t maxResult_ = 0;
    std::vector<std::int32_t> listedDice_;
    bool useUnitTable_ = false;
    std::vector<std::int64_t> unitTable_;   // mode 1 with the unit table (running totals)
    std::vector<std::int64_t> mode5Table_;  // mode 5 (running totals)
};

}  // namespace corvane::core
