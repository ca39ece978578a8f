// Text <-> bytes through Windows code page 1252, one byte per character:
// the byte form of the stored game logs, exchange files and documents that
// declare it. Texts in memory are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/variant.h"

namespace corvane {

// Appends the code point (at most U+10FFFF) to the text in UTF-8.
void appendUtf8(std::string& out, std::uint32_t cp);

// A character with no 1252 form, and each byte of malformed UTF-8, becomes '?'.
Bytes utf8ToCp1252(std::string_view text);

// Every byte has a character: the five bytes 1252 leaves unassigned (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same number,
// as Windows maps them, so that every byte string round-trips.
std::string cp1252ToUtf8(const Bytes& bytes);

}  // namespace corvane
