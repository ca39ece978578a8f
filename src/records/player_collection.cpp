/*
 * Keeps players in the order they were added, beside a hash map from each key to its player's
 * zero-based index, so access by position and by key share one list.
 */
#include "records/player_collection.h"

#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "records/player.h"

namespace corvane::records {

void CPlayerCollection::Add(std::shared_ptr<CPlayer> player, std::string key) {
    if (keys_.contains(key)) {
        throw corvane::Error(corvane::err::kDuplicateKey, "This key is already associated with an element of this collection: " + key);
    }
    // The size before the push is the index this player will take, 2 for the third one, so the map
    // entry has to come first.
    keys_.emplace(std::move(key), items_.size());
    items_.push_back(std::move(player));
    // One key for each player, naming his place.
    CORVANE_ASSERT(keys_.size() == items_.size(), std::to_string(keys_.size()) + " keys for " +
                                                      std::to_string(items_.size()) + " players");
}

const std::shared_ptr<CPlayer>& CPlayerCollection::Item(std::size_t i) const {
    if (i < 1 || i > items_.size()) {
        throw corvane::Error(corvane::err::kSubscriptOutOfRange, "Subscript out of range: item " + std::to_string(i));
    }
    // Item 1 is index 0; the check above keeps this subtraction from wrapping below zero.
    return items_[i - 1];
}

std::shared_ptr<CPlayer> CPlayerCollection::find(std::string_view key) const {
    auto it = keys_.find(std::string(key));
    if (it == keys_.end()) return nullptr;
    CORVANE_ASSERT(it->second < items_.size(), "key " + it->first + " names place " + std::to_string(it->second));
    return items_[it->second];
}

}  // namespace corvane::records
