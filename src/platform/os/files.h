// Files and folders: existence, size, copy, rename, delete, search by
// pattern, whole-file reads and writes. Failures that end an action raise
// corvane::Error (numbers in os_error.h); a missing file where that is an
// ordinary answer is a return value.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/variant.h"

namespace corvane::os {

namespace fs = std::filesystem;

// True when something (file, folder, other) exists at exactly this path.
bool exists(const fs::path& path);
bool isFolder(const fs::path& path);

// Size in bytes of a file; raises error 53 when it is missing.
std::uintmax_t fileSize(const fs::path& path);

// Copies a file, replacing the target. The target is written under a
// temporary name and renamed into place, so a failed copy leaves the old
// target as it was. The copy keeps the source's permissions, and its owner
// may read and write it.
void copyFile(const fs::path& from, const fs::path& to);

// Renames, replacing the target; atomic within one file system. Across file
// systems the file is copied (atomically at the target) and the source removed.
void renameFile(const fs::path& from, const fs::path& to);

// Deletes a file or an empty folder. A missing one is no error: returns
// whether something was deleted.
bool deleteFile(const fs::path& path);

// Creates a folder and every missing parent.
void createFolders(const fs::path& path);

// Compares ignoring the case of ASCII letters, as file names are compared.
bool equalsIgnoreCase(std::string_view a, std::string_view b);

// Wildcard match of a file name: '*' any run, '?' one character, letters
// compared ignoring case. As in the classic file search, a trailing ".*"
// also matches a name without extension, so "*.*" matches every name.
bool matchesPattern(std::string_view pattern, std::string_view name);

// Names of the regular files (folders not included) in folder that match
// pattern, sorted. A missing folder gives none.
std::vector<std::string> listFiles(const fs::path& folder, std::string_view pattern);
int countFiles(const fs::path& folder, std::string_view pattern);

// The classic file search: the last part of pathOrPattern may hold
// wildcards and is matched ignoring case (also without wildcards); files and
// folders both count. Returns the first match by name, or nothing.
std::optional<fs::path> findFirstMatch(const fs::path& pathOrPattern);

// What the user is told of a file refused: its name and what is wrong, the
// reason cut to a readable length and to plain characters (it may quote
// the file's own bytes). A reason that names the file already is kept.
std::string fileFault(const std::string& path, const std::string& why);

Bytes readFile(const fs::path& path);
std::string readTextFile(const fs::path& path);

// Replaces the whole file in place.
void writeFile(const fs::path& path, const Bytes& data);
void writeTextFile(const fs::path& path, std::string_view text);

// Replaces the whole file so that a reader or a crash sees either the old
// or the new content: temporary file, flush to disk, rename.
void writeFileAtomic(const fs::path& path, const Bytes& data);
void writeTextFileAtomic(const fs::path& path, std::string_view text);

}  // namespace corvane::os
