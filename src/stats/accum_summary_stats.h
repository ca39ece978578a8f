// One player's season line, current or archived, as numbered fields. Field
// numbers are read by number elsewhere: never renumber them.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/base/variant.h"

namespace dao {
class Recordset;
}

namespace corvane::stats {

class CAccumSummaryStats {
public:
    CAccumSummaryStats() = default;
    ~CAccumSummaryStats();
    CAccumSummaryStats(const CAccumSummaryStats&) = delete;
    CAccumSummaryStats& operator=(const CAccumSummaryStats&) = delete;

    // yearNumber 0: the current season's running totals; otherwise the
    // archived season with that number.
    void load(std::int32_t playerID, std::int32_t yearNumber);
    // Empty for a field number outside 1 to 43; raises the database's error
    // when the player has no row for the year.
    corvane::Variant Fields(std::int32_t lFld) const;

private:
    std::shared_ptr<dao::Recordset> row_;
    std::int32_t playerID_ = 0;
};

}  // namespace corvane::stats
