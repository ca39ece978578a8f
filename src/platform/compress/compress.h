// Byte-array compression as the program calls it: zlib streams, level 9,
// the uncompressed length kept by the caller. Failures raise corvane::Error:
// err::kOutOfMemory for a destination too small, kInvalidFileFormat for
// corrupt or truncated input, kInvalidProcedureCall for a bad argument.
#pragma once

#include <cstdint>

#include "platform/base/variant.h"

namespace corvane::compress {

inline constexpr int kLevel = 9;  // every caller compresses at the highest level

// The destination capacity every caller gives: len * 1.1 + 12 in double
// precision, rounded to the nearest whole number, halves to even.
std::int64_t compressCapacity(std::int64_t sourceLen);

// Writes the compressed form of source[0, sourceLen) at the start of dest
// and returns its length.
std::int64_t compress(const std::uint8_t* source, std::int64_t sourceLen, std::uint8_t* dest, std::int64_t destCapacity,
                      int level);

// Expands source[0, sourceLen) into dest, which must come out exactly
// destLen bytes long; returns destLen.
std::int64_t expand(const std::uint8_t* source, std::int64_t sourceLen, std::uint8_t* dest, std::int64_t destLen);

// The same on whole buffers: compress into a buffer of compressCapacity and
// cut it to the result; expand into a buffer of the uncompressed length.
Bytes compressBytes(const Bytes& source, int level = kLevel);
Bytes expandBytes(const Bytes& source, std::int64_t uncompressedLen);
// The same on source[0, sourceLen). The result grows with what the stream
// yields: a stated length the data never reach takes no memory.
Bytes expandBytes(const std::uint8_t* source, std::int64_t sourceLen, std::int64_t uncompressedLen);

}  // namespace corvane::compress
