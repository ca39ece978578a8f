/*
 * Starts programs with posix_spawnp and sees that they are reaped. A ChildProcess with a positive
 * pid_ owes that child one waitForExit, made either by wait() or by the thread that detach()
 * starts. Moving, waiting and detaching set pid_ to -1, so the duty passes on and is not carried
 * out twice.
 */
#include "platform/os/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/base/error.h"
#include "platform/os/os_error.h"

extern char** environ;

namespace corvane::os {

namespace {

constexpr int kSignalExitBase = 128;  // the shell's convention for a signalled end

int waitForExit(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        // A signal handler can interrupt the wait, which is then repeated; other failures, such as
        // no such child, give -1.
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A program ended by SIGKILL (9) gives 137.
    if (WIFSIGNALED(status)) return kSignalExitBase + WTERMSIG(status);
    return -1;
}

}  // namespace

ChildProcess ChildProcess::start(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // Room for the program name in front and the null that ends the list. The pointers borrow from
    // program and args, which outlive the spawn call.
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (rc != 0) throw Error(corvane::err::kFileNotFound, "Cannot start " + program + ": " + std::strerror(rc));
    return ChildProcess(pid);
}

ChildProcess::ChildProcess(ChildProcess&& o) noexcept : pid_(std::exchange(o.pid_, -1)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& o) noexcept {
    if (this != &o) {
        // The child held so far is handed to a background reaper before its id is overwritten.
        detach();
        pid_ = std::exchange(o.pid_, -1);
    }
    return *this;
}

ChildProcess::~ChildProcess() { detach(); }

void ChildProcess::detach() {
    if (pid_ <= 0) return;
    // The thread copies the id, as this object may be gone before the program ends. Without the
    // wait an ended child would stay a zombie.
    std::thread([pid = pid_] { waitForExit(pid); }).detach();
    pid_ = -1;
}

int ChildProcess::wait() {
    if (pid_ <= 0) throw Error(err::kPathFileAccess, "No program to wait for");
    // Clears pid_ before waiting, so the destructor does not wait again for an id the system may
    // have reused.
    return waitForExit(std::exchange(pid_, -1));
}

bool processIsRunning(pid_t pid) {
    // kill treats zero and negative ids as process groups, not as one process.
    if (pid <= 0) return false;
    // Signal 0 delivers nothing and only tests the id; EPERM means that the process exists but may
    // not be signalled.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

int runProgram(const std::string& program, const std::vector<std::string>& args) {
    return ChildProcess::start(program, args).wait();
}

bool hasDesktop() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

bool openDocument(const std::string& target, const std::string& opener) {
    if (target.empty() || target.front() == '-') return false;
    try {
        ChildProcess::start(opener, {target});  // reaped in the background
        // True says that the opener started, not that it managed to open the target.
        return true;
    } catch (const Error&) {
        return false;
    }
}

}  // namespace corvane::os
