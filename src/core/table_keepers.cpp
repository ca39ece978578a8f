#include "core/table_keepers.h"

#include "core/app_context.h"

namespace corvane::core {

using corvane::core::IKeepsTablesOpen;

namespace {

// Entries are numbered from 1; slot 0 of the list is never used.
std::vector<std::shared_ptr<IKeepsTablesOpen>>& entries() {
    auto& list = corvane::core::session().tableKeepers;
    if (list.empty()) list.resize(1);
    return list;
}

int findKey(const corvane::Variant& key) {
    auto& list = entries();
    for (size_t n = 1; n < list.size(); ++n) {
        if (list[n] && list[n]->UniqueID() == key) return static_cast<int>(n);
    }
    return 0;
}

}  // namespace

int tableKeeperCount() { return static_cast<int>(entries().size()) - 1; }

int findTableKeeper(const IKeepsTablesOpen& object) { return findKey(object.UniqueID()); }

std::shared_ptr<IKeepsTablesOpen> tableKeeper(const corvane::Variant& key) {
    const int n = findKey(key);
    return n == 0 ? nullptr : entries()[static_cast<size_t>(n)];
}

void registerTableKeeper(const std::shared_ptr<IKeepsTablesOpen>& object) {
    if (!object) return;
    int n = findTableKeeper(*object);
    auto& list = entries();
    if (n == 0) {
        list.push_back(object);
    } else {
        list[static_cast<size_t>(n)] = object;
    }
}

void unregisterTableKeeper(const IKeepsTablesOpen& object) {
    int n = findTableKeeper(object);
    if (n == 0) return;
    auto& list = entries();
    // Keep the registered instance alive while it closes, even when it was
    // the caller's last reference.
    std::shared_ptr<IKeepsTablesOpen> entry = list[static_cast<size_t>(n)];
    entry->closeTables();
    list[static_cast<size_t>(n)].reset();
}

void closeAllKeptTables() {
    auto& list = entries();
    for (size_t n = 1; n < list.size(); ++n) {
        if (auto entry = list[n]) entry->closeTables();
    }
}

void reopenAllKeptTables() {
    auto& list = entries();
    for (size_t n = 1; n < list.size(); ++n) {
        if (auto entry = list[n]) entry->openTables();
    }
}

}  // namespace corvane::core
