#include "core/simulator.h"

#include <algorithm>
#include <cstdint>

#include "core/app_context.h"
#include "core/random2.h"
#include "platform/base/invariants.h"
#include "platform/base/rounding.h"

namespace corvane::core {

using corvane::Variant;

namespace {

// A negative weight counts as 1; the weight is taken to a whole number.
std::int32_t wholeWeight(double weight) {
    return roundHalfEvenInt32(weight < 0 ? 1 : weight);
}

std::shared_ptr<CRandom2> programRandom() {
    randomSource();  // creates it when start-up has not
    return core::simulation().random;
}

// Lays the item's percentage on the scale after `end` and moves `end` on; a
// negative share or a scale overrun breaks the ordered ends. Answers whether
// the range can be drawn.
// The end is kept as a double (a whole number, so exactly the one an int
// would give back): each range waits on the one before, and converting the
// end to int and back lengthened that chain in the lotteries rebuilt at
// every plate appearance.
template <typename Item>
bool layRange(Item& item, double& end, bool& ordered) {
    item.rangeStart = static_cast<std::int32_t>(end) + 1;
    end = roundHalfEven(end + item.percentage * 100);
    item.rangeEnd = static_cast<std::int32_t>(end);
    if (item.percentage < 0 || item.rangeEnd > CSimulator::kScale) ordered = false;
    return item.rangeEnd >= item.rangeStart;
}

// The first of n ascending ends that reaches r (n when none does), by a
// lower bound without branches: the big tables of batted-ball codes are
// searched on every ball in play, the small lotteries several times in every
// plate appearance, and their comparisons do not predict.
template <typename T, typename End>
std::size_t firstReaching(const T* data, std::size_t n, std::int64_t r, End end) {
    if (n == 0) return 0;
    const T* base = data;
    while (n > 1) {
        const std::size_t half = n / 2;
        base = end(base[half]) < r ? base + half : base;
        n -= half;
    }
    return static_cast<std::size_t>(base - data) + (end(*base) < r ? 1 : 0);
}

}  // namespace

CSimulator::CSimulator() : random_(programRandom()) {}
CSimulator::CSimulator(std::shared_ptr<CRandom2> random) : random_(random ? std::move(random) : programRandom()) {}

void CSimulator::addItem(double weightOrPercentage, Variant value) {
    if (mode_ == kPercentItems) {
        addPercentItem(weightOrPercentage, std::move(value));
    } else {
        addWeightedItem(weightOrPercentage, std::move(value));
    }
}

// Room for a lottery's items at its first: the lotteries a game fills item
// by item would otherwise grow their storage several times over.
void CSimulator::reserveItems() {
    if (items_.capacity() == 0) items_.reserve(kFirstItemsReserve);
}

// A percentage item takes its range after the items before it at once.
CSimulator::Item& CSimulator::appendPercentItem(double percentage) {
    if (percentage == 100) percentage = kFullPercentAsGiven;
    built_ = true;
    reserveItems();
    Item& item = items_.emplace_back();
    item.percentage = percentage;
    double end = runningEnd_;
    if (layRange(item, end, orderedEnds_)) lastLive_ = static_cast<std::int32_t>(items_.size()) - 1;
    runningEnd_ = static_cast<std::int32_t>(end);
    return item;
}

CSimulator::Item& CSimulator::appendWeightedItem(double weight) {
    built_ = false;
    reserveItems();
    Item& item = items_.emplace_back();
    item.weight = wholeWeight(weight);
    return item;
}

void CSimulator::addPercentItem(double percentage, Variant value) {
    addItemValue(appendPercentItem(percentage), std::move(value));
}

void CSimulator::addWeightedItem(double weight, Variant value) {
    addItemValue(appendWeightedItem(weight), std::move(value));
}

void CSimulator::addPercentItem(double percentage, std::int32_t value) { appendPercentItem(percentage).whole = value; }

void CSimulator::addWeightedItem(double weight, std::int32_t value) { appendWeightedItem(weight).whole = value; }

void CSimulator::resetWeightedItems(std::initializer_list<WholeItem> items) {
    // The items of the last fill are written over: a lottery refilled with
    // as many items keeps its storage as it is.
    resetAllButItems();
    items_.resize(items.size());
    Item* item = items_.data();
    std::int64_t total = 0;
    for (const WholeItem& w : items) {
        *item = Item{};
        item->weight = wholeWeight(w.weight);
        item->whole = w.value;
        total += item->weight;
        ++item;
    }
    // The ranges the first draw would lay, laid in the same pass.
    if (mode_ == kWeightedItems && !useUnitTable_) layWeightedRanges(total);
}

bool CSimulator::keepLaid(Laid& into) const {
    const bool ranges = mode_ == kPercentItems || (mode_ == kWeightedItems && !useUnitTable_);
    if (!ranges || !built_ || hasClamps() || !values_.empty() || items_.size() > kLaidItems) return false;
    std::copy(items_.begin(), items_.end(), into.items.begin());
    into.count = static_cast<std::int32_t>(items_.size());
    into.lastLive = lastLive_;
    into.orderedEnds = orderedEnds_;
    if (lastLive_ >= 0) into.items[static_cast<std::size_t>(lastLive_)].rangeEnd = kScale;
    return true;
}

std::int32_t CSimulator::drawLong(const Laid& laid, CRandom2& random) {
    const std::int32_t i =
        drawFromRanges(laid.items.data(), static_cast<std::size_t>(laid.count), laid.lastLive, laid.orderedEnds, random);
    CORVANE_ASSERT(i < laid.count, "item " + std::to_string(i) + " of " + std::to_string(laid.count) + " kept");
    return i < 0 ? 0 : laid.items[static_cast<std::size_t>(i)].whole;
}

void CSimulator::addItemValue(Item& item, Variant&& value) {
    if (value.type() == corvane::VarType::Long) {
        const std::int64_t v = value.toInt64();
        if (v >= INT32_MIN && v <= INT32_MAX) {
            item.whole = static_cast<std::int32_t>(v);
            return;
        }
    }
    item.valueIndex = static_cast<std::int32_t>(values_.size());
    values_.push_back(std::move(value));
}

Variant CSimulator::itemValue(const Item& item) const {
    CORVANE_ASSERT(item.valueIndex < static_cast<std::int32_t>(values_.size()),
                   "value " + std::to_string(item.valueIndex) + " of " + std::to_string(values_.size()));
    return item.valueIndex < 0 ? Variant(item.whole) : values_[static_cast<std::size_t>(item.valueIndex)];
}

std::int64_t CSimulator::totalWeight() const {
    std::int64_t total = 0;
    for (const auto& item : items_) total += item.weight;
    return total;
}

// The unit table as running totals of the weights: slot r of the table (1 to
// the total) belongs to the first item whose running total reaches r. Far
// smaller than one slot per unit, so a draw stays in the cache.
void CSimulator::fillUnitTable(std::vector<std::int64_t>& table) const {
    table.clear();
    table.reserve(items_.size());
    std::int64_t running = 0;
    for (const auto& item : items_) table.push_back(running += item.weight);
}

std::int64_t CSimulator::unitTableRoll(const std::vector<std::int64_t>& table, CRandom2& random) {
    if (table.empty() || table.back() <= 0) return 0;
    // The roll is a 32-bit draw: a larger total would leave its top items never drawn.
    CORVANE_ASSERT(table.back() <= INT32_MAX, "unit table of " + std::to_string(table.back()) + " units");
    return random.randomInt(1, static_cast<std::int32_t>(table.back()));
}

[[gnu::always_inline]] inline std::int32_t CSimulator::drawFromUnitTable(const std::vector<std::int64_t>& table,
                                                                         CRandom2& random) {
    const std::int64_t r = unitTableRoll(table, random);
    if (r == 0) return -1;
    return static_cast<std::int32_t>(firstReaching(table.data(), table.size(), r, [](std::int64_t end) { return end; }));
}

void CSimulator::buildRanges() {
    if (mode_ == kWeightedItems && useUnitTable_) {
        fillUnitTable(unitTable_);
        built_ = true;
        return;
    }
    layWeightedRanges(totalWeight());
}

// The ranges of the weights: their shares of the total, laid in item order.
void CSimulator::layWeightedRanges(std::int64_t total) {
    // On locals: the lotteries of a plate appearance are rebuilt every time.
    double end = 0;
    std::int32_t live = -1;
    bool ordered = true;
    const auto n = static_cast<std::int32_t>(items_.size());
    for (std::int32_t i = 0; i < n; ++i) {
        Item& item = items_[static_cast<std::size_t>(i)];
        item.percentage = total > 0 ? static_cast<double>(item.weight) / static_cast<double>(total) * 100 : 0;
        if (layRange(item, end, ordered)) live = i;
    }
    runningEnd_ = static_cast<std::int32_t>(end);
    lastLive_ = live;
    orderedEnds_ = ordered;
    // A zero-weight item keeps its empty range: the end of the scale goes to
    // the last item that can be drawn.
    if (lastLive_ >= 0) items_[lastLive_].rangeEnd = kScale;
    built_ = true;
}

void CSimulator::buildIndexTable() {
    fillUnitTable(mode5Table_);
    built_ = true;
}

// The draws are inlined into the few draws of the lottery that take them: a
// lottery is drawn several times in every plate appearance, and each level
// of calls cost about as much as the search.
[[gnu::always_inline]] inline std::int32_t CSimulator::drawFromRanges(const Item* items, std::size_t count,
                                                                      std::int32_t lastLive, bool ordered,
                                                                      CRandom2& random) {
    if (lastLive < 0) return -1;
    const std::int32_t r = random.randomInt(1, kScale);
    if (!ordered) {
        for (size_t i = 0; i < count; ++i)
            if (items[i].rangeStart <= r && r <= items[i].rangeEnd) return static_cast<std::int32_t>(i);
        return -1;
    }
    // Range ends never fall up to the last live item, which ends the scale,
    // and each range starts right after the one before: the first item whose
    // end reaches the roll holds it.
    const auto live = static_cast<std::size_t>(lastLive) + 1;
    const std::size_t i = firstReaching(items, live, r, [](const Item& item) { return item.rangeEnd; });
    // Ordered ends: the item found starts at or before the roll.
    CORVANE_ASSERT(i == live || items[i].rangeStart <= r,
                   "roll " + std::to_string(r) + " found item " + std::to_string(i) + " starting at " +
                       std::to_string(items[i].rangeStart));
    return i == live ? -1 : static_cast<std::int32_t>(i);
}

[[gnu::always_inline]] inline std::int32_t CSimulator::drawItem(CRandom2& random) {
    if (mode_ == kUnitTable) {
        if (!built_) buildIndexTable();
        return drawFromUnitTable(mode5Table_, random);
    }
    if (!built_) buildRanges();
    if (mode_ == kWeightedItems && useUnitTable_) {
        return drawFromUnitTable(unitTable_, random);
    }
    if (lastLive_ < 0) return -1;
    CORVANE_ASSERT(static_cast<std::size_t>(lastLive_) < items_.size(),
                   "last live item " + std::to_string(lastLive_) + " of " + std::to_string(items_.size()));
    items_[lastLive_].rangeEnd = kScale;
    return drawFromRanges(items_.data(), items_.size(), lastLive_, orderedEnds_, random);
}

std::int32_t CSimulator::drawIndex() { return drawIndex(*random_); }

std::int32_t CSimulator::drawIndex(CRandom2& random) {
    const bool lottery = mode_ == kWeightedItems || mode_ == kPercentItems || mode_ == kUnitTable;
    return lottery ? drawItem(random) : -1;
}

namespace {

// Count dice of the sides and the bonus; no dice roll 0, without the bonus.
std::int32_t equalDice(CRandom2& random, std::int32_t count, std::int32_t sides, std::int32_t bonus) {
    if (count < 1) return 0;
    std::int64_t sum = 0;
    for (std::int32_t i = 0; i < count; ++i) sum += random.randomInt(1, sides);
    return static_cast<std::int32_t>(sum + bonus);
}

}  // namespace

void CSimulator::skipDrawIndex() {
    // The words of the commentary are unit tables; any other lottery draws.
    if (mode_ != kUnitTable) {
        drawIndex();
        return;
    }
    if (!built_) buildIndexTable();
    unitTableRoll(mode5Table_, *random_);
}

std::int32_t CSimulator::rollEqualDice(std::int32_t count, std::int32_t sides, std::int32_t bonus) {
    return clamp(equalDice(*random_, count, sides, bonus));
}

std::int32_t CSimulator::rollDice(CRandom2& random) {
    if (mode_ == kEqualDice) return equalDice(random, numDice_, dieSides_, bonus_);
    if (listedDice_.empty()) return 0;
    std::int64_t sum = 0;
    for (std::int32_t sides : listedDice_) sum += random.randomInt(1, sides);
    return static_cast<std::int32_t>(sum + bonus_);
}

std::int32_t CSimulator::clamp(std::int32_t v) const {
    if (minResult_ != 0 && v < minResult_) v = minResult_;
    if (maxResult_ != 0 && v > maxResult_) v = maxResult_;
    return v;
}

Variant CSimulator::draw() {
    static const Variant kNothing;
    if (mode_ == kEqualDice || mode_ == kListedDice) return Variant(clamp(rollDice(*random_)));
    const std::int32_t i = drawIndex();
    // A table laid before items were added would name one past them.
    CORVANE_ASSERT(i < itemCount(), "item " + std::to_string(i) + " drawn of " + std::to_string(itemCount()));
    const Variant v = i < 0 ? kNothing : itemValue(items_[static_cast<std::size_t>(i)]);
    // Only numbers (and an empty draw, which reads as 0) can be clamped.
    if (hasClamps() && (v.isNumeric() || v.isEmpty())) {
        const double d = v.toDouble();
        if (minResult_ != 0 && d < minResult_) return Variant(minResult_);
        if (maxResult_ != 0 && d > maxResult_) return Variant(maxResult_);
    }
    return v;
}

std::int32_t CSimulator::drawLong() { return drawLong(*random_); }

std::int32_t CSimulator::drawLong(CRandom2& random) {
    switch (mode_) {
        case kEqualDice:
        case kListedDice: return clamp(rollDice(random));
        case kWeightedItems:
        case kPercentItems:
        case kUnitTable: {
            const std::int32_t i = drawItem(random);
            if (i < 0) return clamp(0);
            CORVANE_ASSERT(i < itemCount(), "item " + std::to_string(i) + " drawn of " + std::to_string(itemCount()));
            const Item& item = items_[static_cast<std::size_t>(i)];
            return clamp(item.valueIndex < 0 ? item.whole : values_[static_cast<std::size_t>(item.valueIndex)].toLong());
        }
        default: return clamp(0);
    }
}

void CSimulator::addDice(std::int32_t sides, std::int32_t count) {
    if (count > 0) listedDice_.insert(listedDice_.end(), count, sides);
}

void CSimulator::reset() {
    items_.clear();
    resetAllButItems();
}

void CSimulator::resetAllButItems() {
    values_.clear();
    runningEnd_ = 0;
    lastLive_ = -1;
    orderedEnds_ = true;
    listedDice_.clear();
    bonus_ = 0;
    mode5Table_.clear();
    built_ = false;
}

}  // namespace corvane::core
