#include "core/simulator.h"

#include "core/globals.h"
#include "core/random2.h"
#include "platform/base/rounding.h"

namespace corvane::core {

using corvane::Variant;

namespace {

std::shared_ptr<CRandom2> programRandom() {
    randomSource();  // creates it when start-up has not
    return modGlobals::g().random;
}

}  // namespace

CSimulator::CSimulator() : random_(programRandom()) {}
CSimulator::CSimulator(std::shared_ptr<CRandom2> random) : random_(random ? std::move(random) : programRandom()) {}

// Lays the item's percentage on the scale after the items before it.
void CSimulator::layRange(Item& item) {
    item.rangeStart = runningEnd_ + 1;
    runningEnd_ = static_cast<std::int32_t>(roundHalfEven(runningEnd_ + item.percentage * 100));
    item.rangeEnd = runningEnd_;
    if (item.rangeEnd >= item.rangeStart) lastLive_ = static_cast<std::int32_t>(&item - items_.data());
}

void CSimulator::addItem(double weightOrPercentage, Variant value) {
    if (mode_ == kPercentItems) {
        addPercentItem(weightOrPercentage, std::move(value));
    } else {
        addWeightedItem(weightOrPercentage, std::move(value));
    }
}

void CSimulator::addPercentItem(double percentage, Variant value) {
    if (percentage == 100) percentage = kFullPercentAsGiven;
    built_ = true;
    Item& item = items_.emplace_back();
    item.percentage = percentage;
    item.value = std::move(value);
    layRange(item);
}

void CSimulator::addWeightedItem(double weight, Variant value) {
    if (weight < 0) weight = 1;
    built_ = false;
    Item& item = items_.emplace_back();
    item.weight = static_cast<std::int32_t>(roundHalfEven(weight));
    item.value = std::move(value);
}

std::int64_t CSimulator::totalWeight() const {
    std::int64_t total = 0;
    for (const auto& item : items_) total += item.weight;
    return total;
}

void CSimulator::fillUnitTable(std::vector<std::int32_t>& table) const {
    table.clear();
    table.reserve(static_cast<size_t>(totalWeight()));
    for (size_t i = 0; i < items_.size(); ++i) table.insert(table.end(), items_[i].weight, static_cast<std::int32_t>(i));
}

void CSimulator::buildRanges() {
    if (mode_ == kWeightedItems && useUnitTable_) {
        fillUnitTable(unitTable_);
        built_ = true;
        return;
    }
    const std::int64_t total = totalWeight();
    runningEnd_ = 0;
    lastLive_ = -1;
    for (auto& item : items_) {
        item.percentage = total > 0 ? static_cast<double>(item.weight) / static_cast<double>(total) * 100 : 0;
        layRange(item);
    }
    // A zero-weight item keeps its empty range: the end of the scale goes to
    // the last item that can be drawn.
    if (lastLive_ >= 0) items_[lastLive_].rangeEnd = kScale;
    built_ = true;
}

void CSimulator::buildIndexTable() {
    fillUnitTable(mode5Table_);
    built_ = true;
}

std::int32_t CSimulator::drawItem() {
    if (mode_ == kUnitTable) {
        if (!built_) buildIndexTable();
        if (mode5Table_.empty()) return -1;
        return mode5Table_[random_->randomInt(1, static_cast<std::int32_t>(mode5Table_.size())) - 1];
    }
    if (!built_) buildRanges();
    if (mode_ == kWeightedItems && useUnitTable_) {
        if (unitTable_.empty()) return -1;
        return unitTable_[random_->randomInt(1, static_cast<std::int32_t>(unitTable_.size())) - 1];
    }
    if (lastLive_ >= 0) items_[lastLive_].rangeEnd = kScale;
    const std::int32_t r = random_->randomInt(1, kScale);
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].rangeStart <= r && r <= items_[i].rangeEnd) return static_cast<std::int32_t>(i);
    }
    return -1;
}

std::int32_t CSimulator::rollDice() {
    std::int64_t sum = 0;
    if (mode_ == kEqualDice) {
        if (numDice_ < 1) return 0;
        for (std::int32_t i = 0; i < numDice_; ++i) sum += random_->randomInt(1, dieSides_);
    } else {
        if (listedDice_.empty()) return 0;
        for (std::int32_t sides : listedDice_) sum += random_->randomInt(1, sides);
    }
    return static_cast<std::int32_t>(sum + bonus_);
}

std::int32_t CSimulator::clamp(std::int32_t v) const {
    if (minResult_ != 0 && v < minResult_) v = minResult_;
    if (maxResult_ != 0 && v > maxResult_) v = maxResult_;
    return v;
}

Variant CSimulator::draw() {
    static const Variant kNothing;
    if (mode_ == kEqualDice || mode_ == kListedDice) return Variant(clamp(rollDice()));
    const bool lottery = mode_ == kWeightedItems || mode_ == kPercentItems || mode_ == kUnitTable;
    const std::int32_t i = lottery ? drawItem() : -1;
    const Variant& v = i < 0 ? kNothing : items_[i].value;
    // Only numbers (and an empty draw, which reads as 0) can be clamped.
    if (hasClamps() && (v.isNumeric() || v.isEmpty())) {
        const double d = v.toDouble();
        if (minResult_ != 0 && d < minResult_) return Variant(minResult_);
        if (maxResult_ != 0 && d > maxResult_) return Variant(maxResult_);
    }
    return v;
}

std::int32_t CSimulator::drawLong() {
    switch (mode_) {
        case kEqualDice:
        case kListedDice: return clamp(rollDice());
        case kWeightedItems:
        case kPercentItems:
        case kUnitTable: {
            const std::int32_t i = drawItem();
            return clamp(i < 0 ? 0 : items_[i].value.toLong());
        }
        default: return clamp(0);
    }
}

void CSimulator::addDice(std::int32_t sides, std::int32_t count) {
    if (count > 0) listedDice_.insert(listedDice_.end(), count, sides);
}

void CSimulator::reset() {
    items_.clear();
    runningEnd_ = 0;
    lastLive_ = -1;
    listedDice_.clear();
    bonus_ = 0;
    mode5Table_.clear();
    built_ = false;
}

}  // namespace corvane::core
