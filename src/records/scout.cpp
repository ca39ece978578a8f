/*
 * Translates field codes into column names and uses them to read or edit one scout on the shared
 * persistent recordset. open seeks the row and may begin an edit, setField writes into that edit,
 * and close ends it. The object holds no column values, so Field and setField act on whatever row
 * the recordset is on at that moment.
 */
#include "records/scout.h"

#include <array>
#include <string_view>

#include "core/assoc_data.h"
#include "platform/dao/dao.h"
#include "records/db_access.h"

namespace corvane::records {

namespace {

// The order must match FieldCode in the header, since a code is its position plus one: scLastName
// is 8 and finds element 7.
constexpr std::array<std::string_view, 21> kColumns = {
    "Age", "ScoutsID", "Yrs", "PitcherEval", "HitterEval", "DefenseEval", "PotentialEval",
    "LastName", "FirstName", "Greed", "SalaryRequest1", "SalaryRequest2", "SalaryRequest3",
    "SalaryRequest4", "SalaryRequest5", "SalaryRequest6", "SalaryRequest7", "Rank",
    "ContractSalary", "ContractYears", "ContractYearsRemaining",
};

dao::Recordset& scouts() { return db::persistent(corvane::core::kRsScouts); }

}  // namespace

std::string CScout::fieldName(int code) {
    if (code < 1 || code > static_cast<int>(kColumns.size())) return {};
    return std::string(kColumns[code - 1]);
}

void CScout::open(std::int32_t scoutID, bool forEdit) {
    scoutID_ = scoutID;
    dao::Recordset& rs = scouts();
    rs.Seek("=", scoutID);
    forEdit_ = forEdit;
    if (forEdit_) {
        // Only an edit demands the row here; a read of a missing scout fails later, in Field.
        if (rs.NoMatch()) throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record.");
        rs.Edit();
    }
}

void CScout::close() {
    if (!forEdit_) return;
    dao::Recordset& rs = scouts();
    if (changed_) {
        rs.Update();
    } else {
        rs.CancelUpdate();
    }
}

corvane::Variant CScout::Field(int code) const { return scouts().get(fieldName(code)); }

void CScout::setField(int code, const corvane::Variant& value) {
    changed_ = true;
    dao::Recordset& rs = scouts();
    const int ordinal = rs.ordinalOf(fieldName(code));
    if (!forEdit_) throw dao::Error(dao::errnum::kUpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit.");
    rs.setValue(ordinal, value);
}

}  // namespace corvane::records
