// Copying and deleting closed database files with their journal companions
// ("-wal", "-shm"), so that a copy holds every committed change and a file
// put in place never meets a stale journal of the file it replaced.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace modGlobals {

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

// The folder an archive is unpacked in beside its target, after the process
// that unpacks it (n tells apart the folders of one process).
std::string unpackFolderName(long pid, int n);
// Removes the unpack folders in folder whose process has ended: what a run
// killed while it unpacked left. Errors are ignored.
void removeEndedUnpackFolders(const std::string& folder);

}  // namespace modGlobals
