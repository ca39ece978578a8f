/*
 * Copies, moves and deletes database files together with their journal companions, and names
 * working files after the process that owns them. The process id in a name is what later lets a
 * cleanup tell leftovers of an ended run from files in use.
 */
#include "core/db_files.h"

#include <unistd.h>

#include <charconv>
#include <filesystem>

#include "platform/os/files.h"
#include "platform/os/process.h"

namespace corvane::core {
namespace {

constexpr const char* kJournalSuffixes[] = {"-wal", "-shm", "-journal"};
constexpr std::string_view kNewAssociationPrefix = ".new-association-";
constexpr std::string_view kNewAssociationSuffix = ".tmp";

void dropJournals(const std::string& path) {
    for (const char* suffix : kJournalSuffixes) corvane::os::deleteFile(path + suffix);
}

}  // namespace

void copyDatabaseFile(const std::string& from, const std::string& to) {
    corvane::os::copyFile(from, to);
    dropJournals(to);
}

void moveDatabaseFile(const std::string& from, const std::string& to) {
    // Journals beside the target belong to the file being replaced, so they go before the rename;
    // those of the source go once its file has moved.
    dropJournals(to);
    corvane::os::renameFile(from, to);
    dropJournals(from);
}

bool deleteDatabaseFile(const std::string& path) {
    // The result speaks for the main file alone; journals are dropped either way.
    const bool deleted = corvane::os::deleteFile(path);
    dropJournals(path);
    return deleted;
}

std::string newAssociationFileName(long pid) {
    return std::string(kNewAssociationPrefix) + std::to_string(pid) + std::string(kNewAssociationSuffix);
}

std::optional<long> newAssociationFileOwner(std::string_view name) {
    // The prefix ends in a dash and the suffix starts with a dot, so they cannot overlap and the
    // length taken below never goes under zero.
    if (!name.starts_with(kNewAssociationPrefix) || !name.ends_with(kNewAssociationSuffix)) return std::nullopt;
    const std::string_view digits =
        name.substr(kNewAssociationPrefix.size(), name.size() - kNewAssociationPrefix.size() - kNewAssociationSuffix.size());
    long pid = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    // The whole middle must be a positive number: ".new-association-42.tmp" gives 42, while "42x",
    // "0" or an empty middle give nothing.
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty() || pid <= 0) return std::nullopt;
    return pid;
}

std::string processOwnedName(std::string_view prefix, long pid, std::string_view rest) {
    return std::string(prefix) + std::to_string(pid) + "-" + std::string(rest);
}

void removeWhatEndedProcessesLeft(const std::string& folder, std::string_view prefix) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A folder that cannot be opened, or an error while stepping on, ends the walk quietly.
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix)) continue;
        long pid = 0;
        const char* digits = name.data() + prefix.size();
        const auto [end, bad] = std::from_chars(digits, name.data() + name.size(), pid);
        // With the prefix ".unpack-", the name ".unpack-812-x" belongs to process 812. Names
        // without a number and a dash are left alone, as are those of this process and of running
        // ones. The end check comes before the character is read.
        if (bad != std::errc() || end == name.data() + name.size() || *end != '-' || pid <= 0 || pid == ::getpid() ||
            corvane::os::processIsRunning(static_cast<pid_t>(pid)))
            continue;
        std::error_code removed;
        fs::remove_all(it->path(), removed);
    }
}

}  // namespace corvane::core
