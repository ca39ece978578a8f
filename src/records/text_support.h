// Helpers shared by the text builders (private to the records library).
#pragma once

#include <cstdint>
#include <string>

namespace corvane::core {
class CAssocCache;
}

namespace dao {
class Recordset;
}

namespace corvane::records::text {

// The association cache, made when there is none yet.
corvane::core::CAssocCache& cache();

// Persistent recordset no. n sought "=" on the id; an id without a row is
// the database's no-current-record error.
dao::Recordset& seekRow(int recordsetNumber, std::int32_t id);

// "True" or "False", as flags are written into cache keys.
inline const char* boolWord(bool b) { return b ? "True" : "False"; }

// The decimal text of a number.
inline std::string num(std::int64_t v) { return std::to_string(v); }

}  // namespace corvane::records::text
