// Paths written the classic way ("\xml\corvane.xml") resolved under the
// program folder (shipped, read-only files) or the home folder (written files).
#pragma once

#include <string>
#include <string_view>

namespace corvane::core {

// "\a\b" -> programFolder + "/a/b".
std::string programPath(std::string_view specPath);
// "\a\b" -> homeFolder + "/a/b".
std::string homePath(std::string_view specPath);

// A file in the home folder as the settings keep it: relative to the home,
// so that a home copied elsewhere names its own files; any other path as it is.
std::string homeRelativePath(const std::string& path);
// A path kept by homeRelativePath back as a full path (a relative one under
// the home folder).
std::string fromHomeRelativePath(const std::string& kept);

// True when a regular file stands at the path.
bool isRegularFile(const std::string& path);

// The home folder's settings: the user settings ("\user.xml") and the
// per-user settings store of a run with a home folder of its own.
inline constexpr std::string_view kUserSettingsFile = "\\user.xml";
inline constexpr std::string_view kHomeSettingsStoreFile = "settings.conf";
// True when path names one of them, whether it exists yet or not.
bool isHomeSettingsFile(const std::string& path);

}  // namespace corvane::core
