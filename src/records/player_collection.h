// An ordered collection of player records keyed by the player id as text,
// the shape the team record hands out for rosters, lineups and staffs.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace corvane::records {

class CPlayer;

class CPlayerCollection {
public:
    void Add(std::shared_ptr<CPlayer> player, std::string key);
    std::size_t Count() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    // Item i, 1-based as the classic collection counts.
    const std::shared_ptr<CPlayer>& Item(std::size_t i) const;
    // The item under the key; empty when there is none.
    std::shared_ptr<CPlayer> find(std::string_view key) const;
    bool exists(std::string_view key) const { return find(key) != nullptr; }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<std::shared_ptr<CPlayer>> items_;
    std::unordered_map<std::string, std::size_t> keys_;
};

}  // namespace corvane::records
