// The disabled list as the injury model sees it: the stint lengths, the
// severities that are rolled for, and a disabled player's days left.
#pragma once

#include <cstdint>

namespace corvane {
class Variant;
}
namespace dao {
class Recordset;
}

namespace corvane::sim {

// A severity above this goes on the list without a roll.
inline constexpr std::int32_t kDLRollUpTo = 15;
// A roll of this or more decides for the list (on or off).
inline constexpr std::int32_t kDLRollPasses = 50;
// Stints in days: the short one for up to kShortStintUpTo days out.
inline constexpr std::int32_t kDLStintShort = 15;
inline constexpr std::int32_t kDLStintLong = 60;
inline constexpr std::int32_t kShortStintUpTo = 40;

// DisabledList.DaysRemaining of the player; 0 when he has no row there (his
// stint is taken as over).
std::int32_t disabledListDaysRemaining(std::int32_t playerID);

namespace detail {
// Persistent recordset no. n moved to the row of the key on its index; a
// missing row raises the no-current-record error.
dao::Recordset& seekRow(int recordsetNumber, std::int32_t key);
// A whole-number column: Null and Empty read as 0.
std::int32_t wholeOrZero(const corvane::Variant& v);
}  // namespace detail

}  // namespace corvane::sim
