/*
 * Converts a control record to and from its fixed layout: next game at byte 0, state at 4, token
 * at 8 to 39, then year, month and day at 40, 44 and 48. Both directions share the offsets and the
 * two integer helpers, so a layout change must reach both.
 */
#include "online/control_file.h"

#include <cctype>

namespace corvane::online {
namespace {

// Lowest byte first, whatever the host's own order: 258 is stored as 02 01 00 00.
void putLong(Bytes& out, std::size_t at, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
}

std::int32_t getLong(const Bytes& in, std::size_t at) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(in[at + i]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

constexpr std::size_t kTokenAt = 8;
constexpr std::size_t kYearAt = 40;

}  // namespace

Bytes encodeControlRecord(const ControlRecord& r) {
    Bytes out(kControlFileBytes, 0);
    putLong(out, 0, r.nextGame);
    putLong(out, 4, r.state);
    // A short token is padded with spaces and a long one cut; decoding refuses the padding, since
    // a space is no hexadecimal digit.
    for (std::size_t i = 0; i < kUploadTokenChars; ++i)
        out[kTokenAt + i] = static_cast<std::uint8_t>(i < r.token.size() ? r.token[i] : ' ');
    putLong(out, kYearAt, r.date.year);
    putLong(out, kYearAt + 4, r.date.month);
    putLong(out, kYearAt + 8, r.date.day);
    return out;
}

std::optional<ControlRecord> decodeControlRecord(const Bytes& in) {
    if (in.size() != kControlFileBytes) return std::nullopt;
    ControlRecord r;
    r.nextGame = getLong(in, 0);
    r.state = getLong(in, 4);
    for (std::size_t i = 0; i < kUploadTokenChars; ++i) {
        const char c = static_cast<char>(in[kTokenAt + i]);
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        r.token += c;
    }
    r.date.year = getLong(in, kYearAt);
    r.date.month = getLong(in, kYearAt + 4);
    r.date.day = getLong(in, kYearAt + 8);
    if (r.date.month < 1 || r.date.month > 12 || r.date.day < 1 || r.date.day > 31) return std::nullopt;
    return r;
}

}  // namespace corvane::online
