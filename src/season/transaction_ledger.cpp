/*
 * Serves ledger rows of one transaction type from a kept copy of the Transactions table, with row
 * tests that compare columns as SQL would.
 */
#include "season/transaction_ledger.h"

#include <string>

#include "core/kept_table_rows.h"
#include "platform/dao/dao.h"
#include "season/daily_internal.h"

namespace corvane::season {

using namespace detail;

bool LedgerRow::inYear(std::int32_t y) const { return sqlEquals(year, y); }

bool LedgerRow::from(std::int32_t team) const { return sqlEquals(source, team); }

bool LedgerRow::involves(std::int32_t team) const { return from(team) || sqlEquals(target, team); }

// The type goes into both the kept set's name and its filter, so trades and releases are held as
// separate sets.
const std::map<std::int64_t, LedgerRow>& ledgerRows(std::int32_t type) {
    const std::string t = std::to_string(type);
    return core::keptTableRows<LedgerRow>(
        "season_transaction_ledger_" + t, "Transactions",
        {"Sequence", "TransactionType", "YearNumber", "SourceTeamID", "TargetTeamID", "PlayerID", "VariableDate",
         "RoundDrafted"},
        "SELECT Sequence, YearNumber, SourceTeamID, TargetTeamID, PlayerID, VariableDate, RoundDrafted FROM "
        "Transactions",
        "TransactionType = " + t, [](const dao::Recordset& rs) {
            // Column 0 is Sequence, the map's key, so the fields start at 1, in LedgerRow's
            // declared order.
            return LedgerRow{rs.getValue(1), rs.getValue(2), rs.getValue(3),
                             rs.getValue(4), rs.getValue(5), rs.getValue(6)};
        });
}

}  // namespace corvane::season
