#include "platform/compress/compress.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <string>

#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "platform/base/rounding.h"

namespace corvane::compress {

namespace {

constexpr std::int64_t kLargestRatio = 1032;
// What an expansion's buffer grows by at least.
constexpr std::size_t kExpandStep = std::size_t(64) << 10;
constexpr double kCapacityFactor = 1.1;
constexpr double kCapacityExtra = 12.0;

void requireLength(std::int64_t len, const char* what) {
    if (len < 0) throw Error(err::kInvalidProcedureCall, std::string("Negative ") + what + ": " + std::to_string(len));
}

}  // namespace

std::int64_t compressCapacity(std::int64_t sourceLen) {
    requireLength(sourceLen, "source length");
    return static_cast<std::int64_t>(roundHalfEven(static_cast<double>(sourceLen) * kCapacityFactor + kCapacityExtra));
}

std::int64_t compress(const std::uint8_t* source, std::int64_t sourceLen, std::uint8_t* dest, std::int64_t destCapacity,
                      int level) {
    requireLength(sourceLen, "source length");
    requireLength(destCapacity, "destination capacity");
    if (level < Z_DEFAULT_COMPRESSION || level > Z_BEST_COMPRESSION)
        throw Error(err::kInvalidProcedureCall, "Compression level out of range: " + std::to_string(level));
    std::uint8_t none = 0;  // zlib refuses a null buffer even for no bytes
    uLongf destLen = static_cast<uLongf>(destCapacity);
    int rc = ::compress2(destCapacity > 0 ? dest : &none, &destLen, sourceLen > 0 ? source : &none,
                         static_cast<uLong>(sourceLen), level);
    if (rc == Z_BUF_ERROR)
        throw Error(err::kOutOfMemory, "Compressed data of " + std::to_string(sourceLen) +
                                                 " bytes do not fit a destination of " + std::to_string(destCapacity) +
                                                 " bytes");
    if (rc != Z_OK) throw Error(err::kInvalidProcedureCall, std::string("Compression failed: ") + zError(rc));
    // The caller trims its buffer to this length.
    CORVANE_ASSERT(static_cast<std::int64_t>(destLen) <= destCapacity,
                   std::to_string(destLen) + " bytes written to " + std::to_string(destCapacity));
    return static_cast<std::int64_t>(destLen);
}

std::int64_t expand(const std::uint8_t* source, std::int64_t sourceLen, std::uint8_t* dest, std::int64_t destLen) {
    requireLength(sourceLen, "source length");
    requireLength(destLen, "destination length");
    std::uint8_t none = 0;  // zlib refuses a null buffer even for no bytes
    uLongf produced = static_cast<uLongf>(destLen);
    uLong consumed = static_cast<uLong>(sourceLen);
    int rc = ::uncompress2(destLen > 0 ? dest : &none, &produced, sourceLen > 0 ? source : &none, &consumed);
    if (rc == Z_BUF_ERROR)
        throw Error(err::kOutOfMemory,
                    "Compressed data expand to more than the expected " + std::to_string(destLen) + " bytes");
    if (rc != Z_OK)
        throw Error(err::kInvalidFileFormat,
                    std::string("Compressed data are damaged or incomplete (") + zError(rc) + ")");
    if (static_cast<std::int64_t>(produced) != destLen)
        throw Error(err::kInvalidFileFormat, "Compressed data expand to " + std::to_string(produced) +
                                              " bytes instead of the expected " + std::to_string(destLen));
    return destLen;
}

Bytes compressBytes(const Bytes& source, int level) {
    Bytes dest(static_cast<std::size_t>(compressCapacity(static_cast<std::int64_t>(source.size()))));
    std::int64_t n = compress(source.data(), static_cast<std::int64_t>(source.size()), dest.data(),
                              static_cast<std::int64_t>(dest.size()), level);
    dest.resize(static_cast<std::size_t>(n));
    return dest;
}

Bytes expandBytes(const Bytes& source, std::int64_t uncompressedLen) {
    return expandBytes(source.data(), static_cast<std::int64_t>(source.size()), uncompressedLen);
}

Bytes expandBytes(const std::uint8_t* source, std::int64_t sourceLen, std::int64_t uncompressedLen) {
    requireLength(sourceLen, "source length");
    requireLength(uncompressedLen, "uncompressed length");
    // Deflate packs at most about 1032 to 1: a larger stated length is a
    // damaged header, refused at once.
    if (uncompressedLen > sourceLen * kLargestRatio + kLargestRatio)
        throw Error(err::kInvalidFileFormat, "Compressed data of " + std::to_string(sourceLen) +
                                              " bytes cannot expand to the stated " + std::to_string(uncompressedLen) +
                                              " bytes");
    // The buffer grows with what the stream yields, up to one byte past the
    // stated length: a length the data do not reach takes no memory.
    const auto limit = static_cast<std::size_t>(uncompressedLen) + 1;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) throw Error(err::kOutOfMemory, "No memory to expand compressed data");
    Bytes dest;
    std::int64_t fed = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        if (zs.avail_in == 0 && fed < sourceLen) {
            const std::int64_t piece = std::min<std::int64_t>(sourceLen - fed, std::numeric_limits<uInt>::max());
            zs.next_in = const_cast<Bytef*>(source + fed);
            zs.avail_in = static_cast<uInt>(piece);
            fed += piece;
        }
        const std::size_t have = dest.size();
        const std::size_t grow = std::min({std::max(have, kExpandStep), limit - have,
                                           static_cast<std::size_t>(std::numeric_limits<uInt>::max())});
        if (grow == 0) break;
        dest.resize(have + grow);
        zs.next_out = dest.data() + have;
        zs.avail_out = static_cast<uInt>(grow);
        rc = ::inflate(&zs, Z_NO_FLUSH);
        dest.resize(have + grow - zs.avail_out);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&zs);
            throw Error(err::kInvalidFileFormat,
                        std::string("Compressed data are damaged or incomplete (") +
                            zError(rc == Z_BUF_ERROR ? Z_DATA_ERROR : rc) + ")");
        }
    }
    inflateEnd(&zs);
    if (static_cast<std::int64_t>(dest.size()) > uncompressedLen)
        throw Error(err::kOutOfMemory,
                    "Compressed data expand to more than the expected " + std::to_string(uncompressedLen) + " bytes");
    if (static_cast<std::int64_t>(dest.size()) != uncompressedLen)
        throw Error(err::kInvalidFileFormat, "Compressed data expand to " + std::to_string(dest.size()) +
                                              " bytes instead of the expected " + std::to_string(uncompressedLen));
    return dest;
}

}  // namespace corvane::compress
