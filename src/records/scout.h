// One row of `Scouts`, its columns addressed by field code, read or edited on
// the shared persistent `Scouts` recordset.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/variant.h"

namespace corvane::records {

class CScout {
public:
    // Field codes 1 to 21.
    enum FieldCode : int {
        scAge = 1, scScoutsID, scYrs, scPitcherEval, scHitterEval, scDefenseEval, scPotentialEval,
        scLastName, scFirstName, scGreed, scSalaryRequest1, scSalaryRequest2, scSalaryRequest3,
        scSalaryRequest4, scSalaryRequest5, scSalaryRequest6, scSalaryRequest7, scRank,
        scContractSalary, scContractYears, scContractYearsRemaining,
    };

    // Seeks the scout on the shared recordset; with forEdit starts an edit of
    // that row, which `close` saves or cancels.
    void open(std::int32_t scoutID, bool forEdit);
    // Saves the pending edit when a field was set, else cancels it.
    void close();
    // The column's value on the shared recordset's current row.
    corvane::Variant Field(int code) const;
    // Written into the pending edit; takes effect at `close`.
    void setField(int code, const corvane::Variant& value);
    // The column name of a code; empty for any other code.
    static std::string fieldName(int code);

    std::int32_t ScoutID() const { return scoutID_; }

private:
    std::int32_t scoutID_ = 0;
    bool forEdit_ = false;
    bool changed_ = false;
};

}  // namespace corvane::records
