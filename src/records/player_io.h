// Moving a player between the association database and a CPlayer record.
#pragma once

#include <cstdint>

namespace corvane::records {
class CPlayer;
}

namespace corvane::records {

// A fresh record from the player's `Player` row and split lines; with
// bLoadMinorTime also last season's minor-league summary. Leaves the shared
// `Player` recordset on the player's row. A missing player raises the
// database's no-current-record error; Null in a number or a name raises
// invalid use of Null.
corvane::records::CPlayer loadPlayer(std::int32_t lPlayerID, bool bLoadMinorTime);

// Writes back what the ageing pass changes: age, ratings, stamina, potential
// and, unless bSkipSplits, the split lines. The `Player` row is written
// first, so a failure among the split rows leaves it written.
void savePlayerRatings(const corvane::records::CPlayer& oPlayer, std::int32_t lPlayerID, bool bSkipSplits);

}  // namespace corvane::records
