// The control file "acookie.dat": a 52-byte little-endian record telling
// owners which copy of the association the server holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/date.h"
#include "platform/base/variant.h"

namespace corvane::online {

inline constexpr std::size_t kControlFileBytes = 52;
inline constexpr std::size_t kUploadTokenChars = 32;

struct ControlRecord {
    std::int32_t nextGame = 0;
    std::int32_t state = 0;
    std::string token;  // 32 upper-case hexadecimal digits
    core::Date date;
};

Bytes encodeControlRecord(const ControlRecord& record);
// Nothing for bytes of another length, a token that is no token or a date
// that is no date.
std::optional<ControlRecord> decodeControlRecord(const Bytes& bytes);

}  // namespace corvane::online
