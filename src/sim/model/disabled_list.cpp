// The disabled-list decisions of the injury model and the look-ups they need.
#include "sim/model/disabled_list.h"

#include "core/assoc_data.h"
#include "core/dice.h"
#include "core/range_table.h"
#include "platform/dao/dao.h"
#include "sim/model/injury.h"

namespace corvane::sim {

namespace {

using corvane::Variant;

// Persistent recordset of DisabledList, indexed by PlayerID.
using corvane::core::kRsDisabledList;

// mgr_autoInjury: 0 plays anything playable; 1 only minor injuries; 2 up to
// moderate ones; 3 or more anything playable. The override plays any
// playable injury.
constexpr std::int32_t kMinorUpTo = 8;
constexpr std::int32_t kModerateUpTo = 15;
constexpr std::int32_t kSettingModerate = 2;
constexpr std::int32_t kSettingPlayable = 3;

// The table gives dice text for the severity, and one roll of it decides: 50 passes, 49 does not.
bool rollPasses(const corvane::core::CXMLRangeTable& table, double severity) {
    return core::rollDice(table.LookupValue(severity).toText()) >= kDLRollPasses;
}

}  // namespace

namespace detail {

// The reference is to the persistent recordset itself, not a copy of the row. Another seek on the
// same recordset moves it, so read the columns needed before seeking again.
dao::Recordset& seekRow(int recordsetNumber, std::int32_t key) {
    dao::Recordset& rs = core::requirePersistentRecordset(recordsetNumber);
    rs.Seek("=", Variant(key));
    if (rs.NoMatch()) throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record.");
    return rs;
}

std::int32_t wholeOrZero(const Variant& v) { return v.toLongOrZero(); }

}  // namespace detail

std::int32_t disabledListDaysRemaining(std::int32_t playerID) {
    dao::Recordset& rs = core::requirePersistentRecordset(kRsDisabledList);
    rs.Seek("=", Variant(playerID));
    if (rs.NoMatch()) return 0;
    return detail::wholeOrZero(rs.get("DaysRemaining"));
}

bool CInjury::putPlayerOnDL(std::int32_t /*lTeamID*/, double dSeverity, std::int32_t /*lDur*/,
                            std::int32_t /*lAge*/) {
    // The limit itself is still rolled for: 15 goes to the dice, 16 goes straight on the list.
    // Team, duration and age play no part.
    if (dSeverity > kDLRollUpTo) return true;
    if (dSeverity <= 0) return false;
    return rollPasses(*dlRoll_, dSeverity);
}

std::int32_t CInjury::getDaysOut(std::int32_t severity, std::int32_t /*durability*/, std::int32_t /*age*/,
                                 bool /*flag*/) const {
    return severity;
}

std::int32_t CInjury::getDLLevel(std::int32_t lSeverity, std::int32_t lDurability, std::int32_t lAge) const {
    const std::int32_t days = getDaysOut(lSeverity, lDurability, lAge, false);
    // Days equal severity here, so 0 or less needs no stint, 40 gives the 15-day stint and 41 the
    // 60-day one.
    if (days <= 0) return 0;
    return days <= kShortStintUpTo ? kDLStintShort : kDLStintLong;
}

bool CInjury::takePlayerOffDL(double dSeverity) {
    // Nothing left to heal means he comes off without a roll.
    if (dSeverity <= 0) return true;
    return rollPasses(*dlRollOff_, dSeverity);
}

bool CInjury::mayPlayInjured(std::int32_t severity, std::int32_t teamID, bool overrideSetting) {
    // Tested before the override and before the team is looked up, so the override cannot get past
    // this limit.
    if (severity >= kPlayInjuredBelow) return false;
    const std::int32_t m = detail::wholeOrZero(detail::seekRow(corvane::core::kRsTeam, teamID).get("mgr_autoInjury"));
    // Example: severity 12 is refused under setting 1, allowed under setting 2, and allowed under
    // setting 1 with the override.
    if (m == 0 || severity <= kMinorUpTo) return true;
    if (severity <= kModerateUpTo) return overrideSetting || m >= kSettingModerate;
    return overrideSetting || m >= kSettingPlayable;
}

}  // namespace corvane::sim
