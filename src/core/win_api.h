// Small operating-system helpers: counting and testing files, reading a
// value of the per-user settings store (the registry of the classic
// program), and exporting a page for inspection.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/variant.h"

namespace corvane::os {
class SettingsStore;
}

namespace corvane::core {

// Status codes of the registry helpers.
inline constexpr std::int32_t kStatusOk = 0;
inline constexpr std::int32_t kStatusNotFound = 2;  // no such value
inline constexpr std::int32_t kStatusUnsupportedType = -1;

// Files (not folders) matching folder + pattern, letters compared ignoring
// case; a trailing separator on the folder makes no difference.
std::int32_t countFiles(const std::string& folder, const std::string& pattern);

// True when a search for the path finds anything: a file, a folder, or a
// match of a wildcard pattern.
bool fileExists(const std::string& path);
// True when the file is missing or another holder has it locked.
bool isFileLocked(const std::string& path);

// An open key of the settings store: the first part of a sub-key path
// names the application, the rest the section ("Corvane\Data").
struct RegistryKey {
    const corvane::os::SettingsStore* store = nullptr;
    std::string application;
    std::string section;
};
// The store keeps text values only, so every value reads as text.
std::int32_t readRegistryValue(const RegistryKey& key, const std::string& valueName, corvane::Variant& value);
// Empty when the key or the value cannot be read.
corvane::Variant getRegistryValue(const corvane::os::SettingsStore& root, const std::string& subKeyPath,
                                  const std::string& valueName);

// The screen is the browser's; there is nothing to copy here, so no bitmap
// (handle 0) is ever made.
std::int64_t copyScreenToBitmap(std::int64_t sourceDC, std::int32_t width, std::int32_t height);

}  // namespace corvane::core

namespace corvane::core {

// Writes the page body into the home folder's html/debugexport.html and
// opens it in the user's web browser; `opener` replaces the desktop's
// handler (tests).
void exportDebugHTML(const std::string& bodyOuterHtml, const std::string& opener = "xdg-open");

}  // namespace corvane::core
