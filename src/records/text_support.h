// Helpers shared by the text builders (private to the records library).
#pragma once

#include <cstdint>
#include <string>

namespace corvane::core {
class CAssocCache;
}

namespace corvane::records::text {

// The association cache, made when there is none yet.
corvane::core::CAssocCache& cache();

// "True" or "False", as flags are written into cache keys.
inline const char* boolWord(bool b) { return b ? "True" : "False"; }

// The decimal text of a number.
inline std::string num(std::int64_t v) { return std::to_string(v); }

}  // namespace corvane::records::text
