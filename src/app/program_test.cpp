// The built program run as a child process: its help text, the refusal of
// a second instance on the same home folder, and the orderly close on
// SIGTERM.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/os_test_support.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using corvane::os::testsupport::TempDir;

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A started program with its output in files; killed if still running at the end.
class Program {
public:
    Program(const std::vector<std::string>& args, const fs::path& out, const fs::path& err) {
        std::vector<std::string> all{CORVANE_PROGRAM};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid_, CORVANE_PROGRAM, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            wait();
        }
    }
    bool started() const { return pid_ > 0; }
    void signal(int sig) const { ::kill(pid_, sig); }
    // The exit code, or 128 + the signal that ended it.
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // True when the program has ended by now.
    bool ended() {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
        pid_ = -1;
        return true;
    }

private:
    pid_t pid_ = -1;
};

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The per-user settings store of the children goes to the test's folder.
        ::setenv("XDG_CONFIG_HOME", (dir_.path() / "config").c_str(), 1);
        fs::create_directories(home());
    }
    fs::path home() const { return dir_.path() / "home"; }
    fs::path file(const char* name) const { return dir_.path() / name; }
    std::vector<std::string> withHome(std::vector<std::string> args) const {
        // Never a browser window from a test, whatever the display.
        std::vector<std::string> all{"--home", home().string(), "--app", CORVANE_TEST_APP_DIR, "--no-browser"};
        all.insert(all.end(), args.begin(), args.end());
        return all;
    }
    // The work databases in the home folder.
    std::vector<fs::path> workDatabases() const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(home())) {
            const auto ext = e.path().extension();
            if (ext == ".tm~" || ext == ".ldb") found.push_back(e.path());
        }
        return found;
    }
    // Up: the main window has built its work database.
    bool waitUntilUp(Program& p) {
        for (int i = 0; i < 400; ++i) {
            if (!workDatabases().empty()) return true;
            if (p.ended()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }

    TempDir dir_{"corvane-program"};
};

}  // namespace

TEST_F(ProgramTest, HelpListsEverySwitch) {
    Program p(withHome({"--help"}), file("out"), file("err"));
    ASSERT_TRUE(p.started());
    EXPECT_EQ(p.wait(), 0);
    const std::string out = readText(file("out"));
    for (const char* s : {"--home DIR", "--app DIR", "--seed N", "--auto=N", "/AUTO_N", "--fast", "/FAST", "--avgpark",
                          "/AVGPARK", "--autoresume", "/AUTORESUME", "--logtime", "/LOGTIME", "--numgames=N",
                          "/NUMGAMES=N", "--port N", "--no-browser", "--help"}) {
        EXPECT_NE(out.find(s), std::string::npos) << s;
    }
    EXPECT_TRUE(fs::is_empty(home())) << "help starts nothing";
}

TEST_F(ProgramTest, AWrongSwitchIsAUsageError) {
    for (const char* bad : {"--numgames=many", "/AUTO_x", "--colour", "--seed", "--port", "--port=70000"}) {
        Program p(withHome({bad}), file("out"), file("err"));
        ASSERT_TRUE(p.started());
        EXPECT_EQ(p.wait(), 2) << bad;
        EXPECT_NE(readText(file("err")).find("Usage: corvane"), std::string::npos) << bad;
    }
}

TEST_F(ProgramTest, ASecondInstanceIsRefusedAndSigtermClosesTheFirstInOrder) {
    Program first(withHome({"--seed", "7", "/FAST", "--auto=8"}), file("out1"), file("err1"));
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(waitUntilUp(first)) << readText(file("err1"));
    ASSERT_TRUE(fs::is_regular_file(home() / "user.xml"));
    EXPECT_TRUE(fs::is_directory(home() / "kva"));

    {
        Program second(withHome({}), file("out2"), file("err2"));
        ASSERT_TRUE(second.started());
        EXPECT_EQ(second.wait(), 1);
        EXPECT_NE(readText(file("err2")).find("Corvane is already running."), std::string::npos)
            << readText(file("err2"));
    }
    EXPECT_FALSE(first.ended()) << "the first instance runs on";

    // Written back on the way out.
    fs::remove(home() / "user.xml");
    first.signal(SIGTERM);
    EXPECT_EQ(first.wait(), 0) << readText(file("err1"));
    EXPECT_TRUE(workDatabases().empty()) << "work database removed";
    EXPECT_TRUE(fs::is_regular_file(home() / "user.xml")) << "settings written back";
    EXPECT_NE(readText(home() / "user.xml").find("CONFIGURATION"), std::string::npos);
}

TEST_F(ProgramTest, SigintClosesTheProgramToo) {
    Program p(withHome({}), file("out"), file("err"));
    ASSERT_TRUE(p.started());
    ASSERT_TRUE(waitUntilUp(p)) << readText(file("err"));
    p.signal(SIGINT);
    EXPECT_EQ(p.wait(), 0) << readText(file("err"));
    EXPECT_TRUE(workDatabases().empty());
}
