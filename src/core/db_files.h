// Copying and deleting closed database files with their journal companions
// ("-wal", "-shm"), so that a copy holds every committed change and a file
// put in place never meets a stale journal of the file it replaced.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane::core {

// Copies a closed database file over `to` (atomically) and drops the
// journal files left beside `to`.
void copyDatabaseFile(const std::string& from, const std::string& to);
// Moves a database file over `to` in one atomic step.
void moveDatabaseFile(const std::string& from, const std::string& to);
// Deletes a database file and its journal files; false when none existed.
bool deleteDatabaseFile(const std::string& path);

// The name of the file league creation builds a new association in (in the
// kva folder), after the process that builds it.
std::string newAssociationFileName(long pid);
// The process a name of that form names; nothing for any other name.
std::optional<long> newAssociationFileOwner(std::string_view name);

// A name for what a process works on in a folder, "<prefix><pid>-<rest>", so
// that what a killed run left can be told from what a living one uses.
std::string processOwnedName(std::string_view prefix, long pid, std::string_view rest);
// Removes what ended processes left in folder under such names (files with
// their journals, folders with what they hold). Errors are ignored.
void removeWhatEndedProcessesLeft(const std::string& folder, std::string_view prefix);
// The prefix of the folders archives are unpacked in, beside their target.
inline constexpr std::string_view kUnpackFolderPrefix = ".unpack-";

}  // namespace corvane::core
