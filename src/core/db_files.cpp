#include "core/db_files.h"

#include <unistd.h>

#include <charconv>
#include <filesystem>

#include "platform/os/files.h"
#include "platform/os/process.h"

namespace modGlobals {
namespace {

constexpr const char* kJournalSuffixes[] = {"-wal", "-shm", "-journal"};
constexpr std::string_view kNewAssociationPrefix = ".new-association-";
constexpr std::string_view kNewAssociationSuffix = ".tmp";
constexpr std::string_view kUnpackPrefix = ".unpack-";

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

std::string newAssociationFileName(long pid) {
    return std::string(kNewAssociationPrefix) + std::to_string(pid) + std::string(kNewAssociationSuffix);
}

std::optional<long> newAssociationFileOwner(std::string_view name) {
    if (!name.starts_with(kNewAssociationPrefix) || !name.ends_with(kNewAssociationSuffix)) return std::nullopt;
    const std::string_view digits =
        name.substr(kNewAssociationPrefix.size(), name.size() - kNewAssociationPrefix.size() - kNewAssociationSuffix.size());
    long pid = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty() || pid <= 0) return std::nullopt;
    return pid;
}

std::string unpackFolderName(long pid, int n) {
    return std::string(kUnpackPrefix) + std::to_string(pid) + "-" + std::to_string(n);
}

void removeEndedUnpackFolders(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(kUnpackPrefix)) continue;
        long pid = 0;
        const char* digits = name.data() + kUnpackPrefix.size();
        const auto [end, bad] = std::from_chars(digits, name.data() + name.size(), pid);
        if (bad != std::errc() || *end != '-' || pid <= 0 || pid == ::getpid() ||
            corvane::os::processIsRunning(static_cast<pid_t>(pid)))
            continue;
        std::error_code removed;
        fs::remove_all(it->path(), removed);
    }
}

}  // namespace modGlobals
