#include "core/db_files.h"

#include "platform/os/files.h"

namespace modGlobals {
namespace {

constexpr const char* kJournalSuffixes[] = {"-wal", "-shm", "-journal"};

void dropJournals(const std::string& path) {
    for (const char* suffix : kJournalSuffixes) corvane::os::deleteFile(path + suffix);
}

}  // namespace

void copyDatabaseFile(const std::string& from, const std::string& to) {
    corvane::os::copyFile(from, to);
    dropJournals(to);
}

void moveDatabaseFile(const std::string& from, const std::string& to) {
    dropJournals(to);
    corvane::os::renameFile(from, to);
    dropJournals(from);
}

bool deleteDatabaseFile(const std::string& path) {
    const bool deleted = corvane::os::deleteFile(path);
    dropJournals(path);
    return deleted;
}

}  // namespace modGlobals
