/*
 * Steps through a fixed copy of record ids by moving one index, with 0 as the answer when there is
 * no further record.
 */
#include "ui/framework/list_navigator.h"

#include <algorithm>

#include "core/app_context.h"

namespace corvane::ui {

CListNavigator::CListNavigator(std::vector<std::int32_t> ids, std::int32_t current, std::string key)
    : ids_(std::move(ids)), key_(std::move(key)) {
    const auto it = std::find(ids_.begin(), ids_.end(), current);
    // An id not in the list puts the index at size(), where both directions return 0.
    at_ = it == ids_.end() ? ids_.size() : static_cast<std::size_t>(it - ids_.begin());
}

std::int32_t CListNavigator::getNextRecord() {
    // At either end the index stays put, so stepping back still works.
    if (at_ >= ids_.size() || at_ + 1 >= ids_.size()) return 0;
    return ids_[++at_];
}

std::int32_t CListNavigator::getPrevRecord() {
    if (at_ >= ids_.size() || at_ == 0) return 0;
    return ids_[--at_];
}

void navigateList(std::vector<std::int32_t> ids, std::int32_t current, std::string key) {
    core::windows().currentRecordNavigator = std::make_shared<CListNavigator>(std::move(ids), current, std::move(key));
}

}  // namespace corvane::ui
