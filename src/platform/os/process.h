// Starting other programs: always with an argument list, never through a shell.
#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

namespace corvane::os {

// A started program. Ending the object without wait() leaves the program
// running; it is reaped in the background when it ends.
class ChildProcess {
public:
    // Starts program (searched on PATH when it has no '/') with args as its
    // arguments. Raises error 53 when it cannot be started.
    static ChildProcess start(const std::string& program, const std::vector<std::string>& args);

    ChildProcess(ChildProcess&& o) noexcept;
    ChildProcess& operator=(ChildProcess&& o) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    pid_t pid() const { return pid_; }
    // Waits for the end; the exit code, or 128 + the signal that ended it.
    int wait();

private:
    explicit ChildProcess(pid_t pid) : pid_(pid) {}
    void detach();
    pid_t pid_ = -1;
};

// Whether a process of that id exists (of any user; a zombie counts until
// it is reaped).
bool processIsRunning(pid_t pid);

// Runs a program to its end and returns its exit code.
int runProgram(const std::string& program, const std::vector<std::string>& args);

// A desktop session is there to open documents in (an X or Wayland display).
bool hasDesktop();

// Hands a document path or a link to the desktop's handler (xdg-open, or
// opener when given). False when the handler cannot be started or the
// target could be taken for an option of it.
bool openDocument(const std::string& target, const std::string& opener = "xdg-open");

}  // namespace corvane::os
