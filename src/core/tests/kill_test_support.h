// Test support for kill tests: one test of the running test binary started
// as a program of its own, which a kill point (CORVANE_KILL_AT) ends. The
// point is read once by a program, so each kill needs a new one.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace corvane::test {

// Runs the test (its full name) with the variables set; empty when it ended
// by SIGKILL, else how it ended.
inline std::string runKilledTest(const std::string& test,
                                 const std::vector<std::pair<std::string, std::string>>& variables) {
    const pid_t child = ::fork();
    if (child < 0) return "no fork";
    if (child == 0) {
        for (const auto& [name, value] : variables) ::setenv(name.c_str(), value.c_str(), 1);
        const std::string filter = "--gtest_filter=" + test;
        ::execl("/proc/self/exe", "killed_test", filter.c_str(), "--gtest_also_run_disabled_tests",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return "not waited for";
    if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGKILL ? "" : "signal " + std::to_string(WTERMSIG(status));
    return "exit status " + std::to_string(WEXITSTATUS(status));
}

// What a test hands over to the program it kills, in one variable: the
// fields one a line, and back (empty when the variable is not set).
inline std::string handedOver(const std::vector<std::string>& fields) {
    std::string joined;
    for (const std::string& f : fields) joined += f + "\n";
    return joined;
}
inline std::vector<std::string> handedOverFields(const char* variable) {
    std::vector<std::string> fields;
    const char* value = std::getenv(variable);
    if (!value) return fields;
    std::istringstream in(value);
    for (std::string line; std::getline(in, line);) fields.push_back(line);
    return fields;
}

}  // namespace corvane::test
