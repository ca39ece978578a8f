// The Jet expression functions the program's SQL uses, as SQLite functions.
#pragma once

struct sqlite3;

namespace dao::detail {

// Registers IIf's companions (CLng, CInt, CDbl, Int, Fix, Len, LCase, UCase,
// Left$, Right$, Mid, InStr, Val, Nz, Format, DateSerial, StDev) and the
// layer's own jet_int/jet_bool on a connection. A function raising a Jet
// error reports "error N: description" (see errorNumberOf).
void registerJetFunctions(sqlite3* db);

// The Jet error number a function error message carries, or 0.
int errorNumberOf(const char* message);

}  // namespace dao::detail
