/*
 * Records which process serves a home folder and lets a later start find it, using Linux's /proc
 * to tell a live record from a stale one. writeInstanceFile stores four key and value lines;
 * readInstanceFile parses them and compares the start time and program name with the live process.
 * findRunningInstance polls the lock first and the file second, so a holder must have the lock for
 * its file to be found.
 */
#include "platform/os/instance_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/os/file_lock.h"
#include "platform/os/os_error.h"
#include "platform/os/pending_file.h"
#include "platform/os/process.h"

namespace corvane::os {
namespace {

namespace fs = std::filesystem;

constexpr auto kPollInterval = std::chrono::milliseconds(50);

// Gives an empty string when the file cannot be opened, which startTime turns into 0.
std::string firstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// The process's start time in clock ticks since boot (field 22 of its stat
// line, after the name, which may hold spaces and parentheses); 0 when gone.
unsigned long long startTime(const std::string& proc) {
    const std::string stat = firstLine("/proc/" + proc + "/stat");
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    // state is field 3, start time field 22
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }
    // The loop took 19 words, fields 3 to 21, so this reads field 22. A line that is too short
    // leaves the 0.
    unsigned long long ticks = 0;
    fields >> ticks;
    return ticks;
}

}  // namespace

void writeInstanceFile(const fs::path& homeFolder, int port, bool opensWindow) {
    const fs::path target = homeFolder / kInstanceFile;
    PendingFile file(nullptr, target);
    // The mode is set before commit, so the file already has it when it takes its final name.
    if (::fchmod(file.fd().get(), 0600) != 0) raiseSystemError(errno, "Cannot write", target.string());
    const std::string text = "pid " + std::to_string(::getpid()) + "\nstarted " + std::to_string(startTime("self")) +
                             "\nport " + std::to_string(port) + "\nopens " + (opensWindow ? "window" : "address") + "\n";
    if (::write(file.fd().get(), text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        raiseSystemError(errno, "Cannot write", target.string());
    file.commit();
}

void removeInstanceFile(const fs::path& homeFolder) {
    // A stale or damaged file reads as nothing and is therefore left in place.
    const auto named = readInstanceFile(homeFolder);
    std::error_code ec;
    if (named && named->pid == ::getpid()) fs::remove(homeFolder / kInstanceFile, ec);
}

std::optional<RunningInstance> readInstanceFile(const fs::path& homeFolder) {
    std::ifstream in(homeFolder / kInstanceFile);
    RunningInstance found;
    unsigned long long started = 0;
    std::string opens;
    std::string key;
    for (int field = 0; field < 4; ++field) {
        // The pairs may come in any order; a missing file, fewer than four pairs, an unknown key
        // or an unreadable number gives nothing.
        if (!(in >> key)) return std::nullopt;
        const bool read = key == "pid"       ? static_cast<bool>(in >> found.pid)
                          : key == "started" ? static_cast<bool>(in >> started)
                          : key == "port"    ? static_cast<bool>(in >> found.port)
                          : key == "opens"   ? static_cast<bool>(in >> opens)
                                             : false;
        if (!read) return std::nullopt;
    }
    // A start time of 0 must be refused, because startTime also returns 0 for a process that is
    // gone and the two would compare equal.
    if (found.pid <= 0 || started == 0 || !processIsRunning(found.pid)) return std::nullopt;
    const std::string proc = std::to_string(found.pid);
    // A killed run's id may have gone to another process since.
    if (startTime(proc) != started || firstLine("/proc/" + proc + "/comm") != firstLine("/proc/self/comm"))
        return std::nullopt;
    found.opensWindow = opens == "window";
    return found;
}

std::optional<RunningInstance> findRunningInstance(const fs::path& homeFolder, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // A missing lock file counts as locked for isFileLocked; here nobody holds it.
        const fs::path lock = homeFolder / kInstanceLockFile;
        std::error_code ec;
        if (!fs::exists(lock, ec) || !isFileLocked(lock)) return std::nullopt;
        if (auto found = readInstanceFile(homeFolder); found && found->pid != ::getpid()) return found;
        // Checked after the look at lock and file, so even a limit of 0 gets one look.
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(kPollInterval);
    }
}

}  // namespace corvane::os
