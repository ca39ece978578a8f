// Objects that keep recordsets of their own open register here, so that the
// association code can close all of them before the file is closed, compacted
// or upgraded, and open them again afterwards.
#pragma once

#include <memory>

#include "platform/base/variant.h"

namespace corvane::core {

class IKeepsTablesOpen {
public:
    virtual ~IKeepsTablesOpen() = default;
    virtual void closeTables() {}
    virtual void openTables() {}
    // The registry key; a new instance with the same key replaces the old
    // registration.
    virtual corvane::Variant UniqueID() const { return {}; }
};

}  // namespace corvane::core

namespace corvane::core {

// Adds the object, or replaces the entry whose key equals its key (the
// replaced object's tables are not closed).
void registerTableKeeper(const std::shared_ptr<corvane::core::IKeepsTablesOpen>& object);
// Makes the entry registered under the object's key close its tables, then
// empties that entry; an emptied entry is never reused.
void unregisterTableKeeper(const corvane::core::IKeepsTablesOpen& object);
void closeAllKeptTables();
void reopenAllKeptTables();
// Number (from 1) of the first entry whose key equals the object's key; 0 when none.
int findTableKeeper(const corvane::core::IKeepsTablesOpen& object);
// The entry registered under the key; empty when none is.
std::shared_ptr<corvane::core::IKeepsTablesOpen> tableKeeper(const corvane::Variant& key);
// Entries so far, emptied ones included.
int tableKeeperCount();

}  // namespace corvane::core
