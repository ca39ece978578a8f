// Where the program's files go, and keeping paths that come from data
// inside their folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace corvane::os {

// $HOME, else the account's entry in the user database.
std::filesystem::path userHomeDirectory();

// An XDG base folder: the variable's value when it is an absolute path,
// else the user's home followed by fallbackUnderHome.
std::filesystem::path xdgBaseFolder(const char* variable, const char* fallbackUnderHome);

// The home folder of the program: homeOption (--home DIR) when given, else
// $XDG_DATA_HOME/corvane, else ~/.local/share/corvane; made absolute.
std::filesystem::path resolveHomeFolder(const std::string& homeOption);

// The same, created when missing.
std::filesystem::path prepareHomeFolder(const std::string& homeOption);

// True when path, after resolving ".", "..", and the symlinks that exist,
// is folder itself or lies below it. A relative path counts from folder.
bool isInsideFolder(const std::filesystem::path& folder, const std::filesystem::path& path);

// A file name from data that may be used inside a folder: not empty, not
// "." or "..", no '/', '\\' or NUL.
bool isSafeName(std::string_view name);

// folder / name for a name that comes from data; raises error 52 when the
// name is not safe or the result (through a symlink) would leave folder.
std::filesystem::path safeJoin(const std::filesystem::path& folder, std::string_view untrustedName);

}  // namespace corvane::os
