// Copying and deleting closed database files with their journal companions
// ("-wal", "-shm"), so that a copy holds every committed change and a file
// put in place never meets a stale journal of the file it replaced.
#pragma once

#include <string>

namespace modGlobals {

// Copies a closed database file over `to` (atomically) and drops the
// journal files left beside `to`.
void copyDatabaseFile(const std::string& from, const std::string& to);
// Moves a database file over `to` in one atomic step.
void moveDatabaseFile(const std::string& from, const std::string& to);
// Deletes a database file and its journal files; false when none existed.
bool deleteDatabaseFile(const std::string& path);

}  // namespace modGlobals
