// The ledger's trades, releases and signings as the general managers ask for
// them many times a day, kept in memory and read again by row where a write
// touched them.
#pragma once

#include <cstdint>
#include <map>

#include "platform/base/variant.h"

namespace corvane::season {

inline constexpr std::int32_t kLedgerTrade = 1;
inline constexpr std::int32_t kLedgerRelease = 3;
inline constexpr std::int32_t kLedgerSigning = 4;

// A ledger row's columns as stored.
struct LedgerRow {
    corvane::Variant year, source, target, player, date, roundDrafted;
    // SQL's YearNumber = year.
    bool inYear(std::int32_t year) const;
    // SQL's SourceTeamID = team.
    bool from(std::int32_t team) const;
    // SQL's SourceTeamID = team OR TargetTeamID = team.
    bool involves(std::int32_t team) const;
};

// The rows of one of the kept types (trades, releases, signings) by
// Sequence, as the table now holds them.
const std::map<std::int64_t, LedgerRow>& ledgerRows(std::int32_t type);

}  // namespace corvane::season
