// The Jet expression functions the program's SQL uses, as SQLite functions.
#pragma once

struct sqlite3;

namespace dao::detail {

// Registers IIf's companions (CLng, CInt, CDbl, Int, Fix, Len, LCase, UCase,
// Left$, Right$, Mid, InStr, Val, Nz, Format, DateSerial, StDev) and the
// layer's own jet_int/jet_bool on a connection. A function raising a Jet
// error reports "error N: description" (see errorNumberOf).
// It also registers the collation kNameCollation: names in a reader's
// order, accented letters beside their plain ones ("ORDER BY LastName
// COLLATE NAMES").
void registerJetFunctions(sqlite3* db);
inline constexpr const char* kNameCollation = "NAMES";

// The Jet error number a function error message carries, or 0.
int errorNumberOf(const char* message);

}  // namespace dao::detail
