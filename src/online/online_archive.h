// The packed files of the online exchange: an owner's changes file is
// compressed in place into a container (a 4-byte little-endian length, then
// zlib's level-9 stream); the association travels as a zip of the
// association file and its history companion. Files from the server are
// checked before anything local is replaced.
#pragma once

#include <cstdint>
#include <string>

namespace corvane::online {

// The largest file either side unpacks; anything claiming more is refused.
inline constexpr std::int64_t kMaxUnpackedBytes = std::int64_t(4) << 30;

void compressFile(const std::string& srcPath, const std::string& dstPath);
// Raises error 321 for a damaged container or one claiming more than
// kMaxUnpackedBytes; dstPath is then left as it was.
void decompressFile(const std::string& srcPath, const std::string& dstPath);

// A new archive at zipPath: the association file, then its history companion.
void zipAssociation(const std::string& associationPath, const std::string& zipPath);
// Unpacks the archive's two entries, by position, over the (closed)
// association and its history companion: both are unpacked into a
// temporary folder beside them and checked first, so a damaged, tampered
// or oversized archive replaces nothing. False, with everything as it was,
// when the archive is refused.
bool unzipAssociation(const std::string& zipPath, const std::string& associationPath);

}  // namespace corvane::online
