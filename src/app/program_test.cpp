// The built program run as a child process: its help text, the refusal of
// a second instance on the same home folder, the orderly close on SIGTERM,
// and what it does with damaged or hostile files of its own.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include "platform/dao/dao.h"
#include "platform/os/tests/os_test_support.h"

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

void writeText(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// The text with one snippet replaced; the snippet must be there.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The addresses a program printed ("URL <address>" lines), in order.
std::vector<std::string> urlLines(const fs::path& out) {
    std::istringstream lines(readText(out));
    std::vector<std::string> urls;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("URL ", 0) == 0) urls.push_back(line.substr(4));
    }
    return urls;
}

// The status of a refused start, as --help documents it.
constexpr int kRefused = 1;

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
    pid_t pid() const { return pid_; }
    void signal(int sig) const { ::kill(pid_, sig); }
    // The exit code, or 128 + the signal that ended it; -1 (the program
    // killed) when it has not ended within the limit.
    int wait(std::chrono::seconds limit = std::chrono::seconds(60)) {
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (::waitpid(pid_, &status, WNOHANG) != pid_) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                pid_ = -1;
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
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
    // A copy of the program folder of the build, to damage.
    fs::path copiedApp() const {
        const fs::path app = dir_.path() / "app";
        if (!fs::exists(app)) fs::copy(CORVANE_TEST_APP_DIR, app, fs::copy_options::recursive);
        return app;
    }
    std::vector<std::string> withApp(const fs::path& app, std::vector<std::string> args = {}) const {
        std::vector<std::string> all{"--home", home().string(), "--app", app.string()};
        all.insert(all.end(), args.begin(), args.end());
        return all;
    }
    // Up: the main window has built its work database (one other than those given).
    bool waitUntilUp(Program& p, const std::vector<fs::path>& others = {}) {
        for (int i = 0; i < 400; ++i) {
            for (const auto& w : workDatabases()) {
                if (std::find(others.begin(), others.end(), w) == others.end()) return true;
            }
            if (p.ended()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }

    // An unattended run of one season of two games, to its end.
    void playAShortSeason() {
        Program season(withHome({"--seed", "3", "--auto=1", "--numgames=2", "--seasons=1", "--fast"}), file("out1"),
                       file("err1"));
        ASSERT_TRUE(season.started());
        ASSERT_EQ(season.wait(), 0) << readText(file("err1"));
    }

    TempDir dir_{"corvane-program"};
};

// "/AUTORESUME" in a home without an association: said on stderr, and the
// program ends instead of waiting for nobody.
TEST_F(ProgramTest, AResumeWithNothingToResumeEnds) {
    Program p(withHome({"--autoresume", "--no-browser"}), file("out"), file("err"));
    ASSERT_TRUE(p.started());
    for (int i = 0; i < 2400 && !p.ended(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_TRUE(p.ended());
    EXPECT_EQ(p.wait(), 0);
    EXPECT_NE(readText(file("err")).find("there is no association to resume"), std::string::npos)
        << readText(file("err"));
}

}  // namespace

TEST_F(ProgramTest, HelpListsEverySwitch) {
    Program p(withHome({"--help"}), file("out"), file("err"));
    ASSERT_TRUE(p.started());
    EXPECT_EQ(p.wait(), 0);
    const std::string out = readText(file("out"));
    for (const char* s : {"--home DIR", "--app DIR", "--seed N", "--auto=N", "/AUTO_N", "--fast", "/FAST", "--avgpark",
                          "/AVGPARK", "--autoresume", "/AUTORESUME", "--logtime", "/LOGTIME", "--numgames=N",
                          "/NUMGAMES=N", "--seasons=N", "/SEASONS=N", "--year=Y", "/YEAR=Y", "--port N", "--no-browser", "--databank DIR", "--help"}) {
        EXPECT_NE(out.find(s), std::string::npos) << s;
    }
    EXPECT_TRUE(fs::is_empty(home())) << "help starts nothing";
    EXPECT_NE(out.find("Exit status"), std::string::npos);
    EXPECT_NE(out.find("1  the start was refused"), std::string::npos) << out;
}

TEST_F(ProgramTest, AWrongSwitchIsAUsageError) {
    for (const char* bad : {"--numgames=many", "/AUTO_x", "--seasons=two", "/YEAR=", "--colour", "--seed", "--port", "--port=70000", "--databank"}) {
        Program p(withHome({bad}), file("out"), file("err"));
        ASSERT_TRUE(p.started());
        EXPECT_EQ(p.wait(), 2) << bad;
        EXPECT_NE(readText(file("err")).find("Usage: corvane"), std::string::npos) << bad;
    }
}

TEST_F(ProgramTest, AFolderThatIsNotTheDatabankMakesNoHistoricalDatabase) {
    fs::create_directories(file("bank"));
    std::ofstream(file("bank") / "People.csv") << "playerID,birthYear\n";
    Program p(withHome({"--databank", file("bank").string()}), file("out"), file("err"));
    ASSERT_TRUE(p.started());
    EXPECT_EQ(p.wait(), 1);
    EXPECT_NE(readText(file("err")).find("lacks the file Batting.csv"), std::string::npos) << readText(file("err"));
    EXPECT_TRUE(fs::is_empty(home()));
}

TEST_F(ProgramTest, ASecondStartAsksTheFirstForItsWindowAndSigtermClosesTheFirstInOrder) {
    Program first(withHome({"--seed", "7", "/FAST", "--auto=8"}), file("out1"), file("err1"));
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(waitUntilUp(first)) << readText(file("err1"));
    ASSERT_TRUE(fs::is_regular_file(home() / "user.xml"));
    EXPECT_TRUE(fs::is_directory(home() / "kva"));

    {
        // The first prints its address once it serves, and a new one when asked.
        for (int i = 0; i < 400 && urlLines(file("out1")).empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        ASSERT_EQ(urlLines(file("out1")).size(), 1u) << readText(file("err1"));
        Program second(withHome({}), file("out2"), file("err2"));
        ASSERT_TRUE(second.started());
        EXPECT_EQ(second.wait(std::chrono::seconds(10)), 0) << readText(file("err2"));
        EXPECT_NE(readText(file("out2")).find("Corvane is already running; it prints a new address"), std::string::npos)
            << readText(file("out2")) << readText(file("err2"));
        for (int i = 0; i < 400 && urlLines(file("out1")).size() < 2; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        EXPECT_EQ(urlLines(file("out1")).size(), 2u) << "a new address from the first, in the middle of its run";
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

TEST_F(ProgramTest, AnEngineSettingThatCannotBeReadRefusesTheStartByItsPath) {
    const fs::path app = copiedApp();
    const std::string shipped = readText(fs::path(CORVANE_TEST_APP_DIR) / "xml" / "corvane.xml");
    struct Case {
        const char* from;
        const char* to;
        const char* path;
    };
    const Case cases[] = {
        {"<HOME_FIELD_ADVANTAGE Value=\"", "<HOME_FIELD_ADVANTAGE Value=\"abc", "//HOME_FIELD_ADVANTAGE@Value"},
        {"<MAX_YEAR_DEAL>7<", "<MAX_YEAR_DEAL>ten<", "//MAX_YEAR_DEAL"},
        // A value that would make a game endless, with what it may be.
        {"<HOME_FIELD_ADVANTAGE Value=\"0.09\"", "<HOME_FIELD_ADVANTAGE Value=\"1e20\"",
         "//HOME_FIELD_ADVANTAGE@Value is out of range: 1e20 (it must be from -0.5 to 0.5)"},
        {"<HOME_FIELD_ADVANTAGE Value=\"0.09\"", "<HOME_FIELD_ADVANTAGE Value=\"1e308\"",
         "//HOME_FIELD_ADVANTAGE@Value is out of range: 1e308 (it must be from -0.5 to 0.5)"},
    };
    for (const auto& c : cases) {
        writeText(app / "xml" / "corvane.xml", replaced(shipped, c.from, c.to));
        Program p(withApp(app, {"--fast"}), file("out"), file("err"));
        ASSERT_TRUE(p.started());
        EXPECT_EQ(p.wait(std::chrono::seconds(10)), kRefused) << c.path;
        EXPECT_NE(readText(file("err")).find(c.path), std::string::npos) << readText(file("err"));
        EXPECT_TRUE(workDatabases().empty()) << c.path;
    }
}

TEST_F(ProgramTest, UnreadableUserSettingsAreNamedAndTheDefaultsUsed) {
    const std::string shipped = readText(fs::path(CORVANE_TEST_APP_DIR) / "user.xml");
    std::string bad = replaced(shipped, "KVSNFreqDays=\"7\"", "KVSNFreqDays=\"2147483648\"");
    bad = replaced(bad, "SkipFX=\"false\"", "SkipFX=\"maybe\"");
    bad = replaced(bad, "pbpSpeed=\"0\"", "pbpSpeed=\"NaN\"");
    bad = replaced(bad, "autoBackupInterval=\"0\"", "autoBackupInterval=\"often\"");
    writeText(home() / "user.xml", bad);

    Program p(withHome({}), file("out"), file("err"));
    ASSERT_TRUE(p.started());
    ASSERT_TRUE(waitUntilUp(p)) << readText(file("err"));
    p.signal(SIGTERM);
    EXPECT_EQ(p.wait(), 0) << readText(file("err"));
    const std::string err = readText(file("err"));
    EXPECT_NE(err.find("user.xml"), std::string::npos) << err;
    for (const char* attr : {"KVSNFreqDays", "SkipFX", "pbpSpeed", "autoBackupInterval"}) {
        EXPECT_NE(err.find(attr), std::string::npos) << attr << ": " << err;
    }
    EXPECT_EQ(err.find("error 6"), std::string::npos) << err;
    EXPECT_EQ(err.find("error 13"), std::string::npos) << err;
}

TEST_F(ProgramTest, AHostileUserXmlIsRefusedQuicklyAndNeitherRewrittenNorLeftHalfWritten) {
    const std::string deep = [] {
        std::string s = "<?xml version=\"1.0\"?>\n<USER_SETTINGS>";
        constexpr int kLevels = 200000;
        for (int i = 0; i < kLevels; ++i) s += "<a>";
        for (int i = 0; i < kLevels; ++i) s += "</a>";
        return s + "</USER_SETTINGS>\n";
    }();
    const std::string huge = "<?xml version=\"1.0\"?>\n<USER_SETTINGS><CONFIGURATION debug_0=\"" +
                             std::string(50u << 20, 'x') + "\"/></USER_SETTINGS>\n";
    for (const std::string* text : {&deep, &huge}) {
        writeText(home() / "user.xml", *text);
        const auto before = std::chrono::steady_clock::now();
        Program p(withHome({}), file("out"), file("err"));
        ASSERT_TRUE(p.started());
        ASSERT_TRUE(waitUntilUp(p)) << readText(file("err"));
        p.signal(SIGTERM);
        EXPECT_EQ(p.wait(std::chrono::seconds(10)), 0) << readText(file("err"));
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(8));
        EXPECT_NE(readText(file("err")).find("Unable to Load user.xml"), std::string::npos) << readText(file("err"));
        EXPECT_LT(fs::file_size(file("err")), 4096u) << "the file is not echoed";
        EXPECT_EQ(fs::file_size(home() / "user.xml"), text->size()) << "left as it was";
        EXPECT_FALSE(fs::exists(home() / "user.xml.tmp"));
    }
}

TEST_F(ProgramTest, DamagedReferenceDatabaseRefusesTheStart) {
    const fs::path app = copiedApp();
    const fs::path tables = app / "tables.dat";
    const auto size = fs::file_size(tables);
    {
        // Pages past the schema overwritten: the header and the schema still read.
        std::fstream f(tables, std::ios::binary | std::ios::in | std::ios::out);
        constexpr std::streamoff kPage = 4096;
        const std::string junk(static_cast<std::size_t>(kPage) * 8, '\x5a');
        f.seekp(static_cast<std::streamoff>(size) / 2 / kPage * kPage);
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    Program p(withApp(app), file("out"), file("err"));
    ASSERT_TRUE(p.started());
    EXPECT_EQ(p.wait(std::chrono::seconds(10)), kRefused) << readText(file("err"));
    EXPECT_NE(readText(file("err")).find("tables.dat"), std::string::npos) << readText(file("err"));
    EXPECT_TRUE(workDatabases().empty());
}

TEST_F(ProgramTest, MessagesFromADamagedFileShowNoRawBytes) {
    // A malformed user.xml whose failing line holds terminal escapes and bytes that are no UTF-8.
    writeText(home() / "user.xml", std::string("<?xml version=\"1.0\"?>\n<USER_SETTINGS \x1b]0;owned\x07\x1b[2J") +
                                       "\xff\xfe\x01<</USER_SETTINGS>\n");
    Program p(withHome({}), file("out"), file("err"));
    ASSERT_TRUE(p.started());
    ASSERT_TRUE(waitUntilUp(p)) << readText(file("err"));
    p.signal(SIGTERM);
    EXPECT_EQ(p.wait(), 0);
    const std::string err = readText(file("err"));
    EXPECT_NE(err.find("Unable to Load user.xml"), std::string::npos) << err;
    for (const unsigned char c : err) {
        EXPECT_TRUE(c == '\n' || c == '\t' || (c >= 0x20 && c != 0x7f)) << "byte " << static_cast<int>(c);
        EXPECT_NE(c, 0xff);
    }
}

TEST_F(ProgramTest, WithAHomeFolderNothingIsWrittenOutsideIt) {
    Program p(withHome({}), file("out"), file("err"));
    ASSERT_TRUE(p.started());
    ASSERT_TRUE(waitUntilUp(p)) << readText(file("err"));
    p.signal(SIGTERM);
    EXPECT_EQ(p.wait(), 0);
    EXPECT_FALSE(fs::exists(dir_.path() / "config")) << "the per-user settings store stays in the home folder";
    bool storeInHome = false;
    for (const auto& e : fs::recursive_directory_iterator(home())) {
        storeInHome = storeInHome || e.path().filename() == "settings.conf";
    }
    EXPECT_TRUE(storeInHome);
}

// The answer to one GET on 127.0.0.1, as it came.
std::string httpGet(int port, const std::string& target, const std::string& cookie = {}) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                    (cookie.empty() ? "" : "\r\nCookie: " + cookie) + "\r\nConnection: close\r\n\r\n";
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
            char buf[4096];
            for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) answer.append(buf, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return answer;
}

// The browser is started on a page only this user can read, never on the
// address with the token; the page goes once the token is exchanged, and
// the token opens no second session.
TEST_F(ProgramTest, TheTokenIsOnNoCommandLineAndOpensOneSessionOnly) {
    const fs::path bin = dir_.path() / "bin";
    fs::create_directories(bin);
    const fs::path args = file("browser-args");
    const fs::path page = file("browser-page");
    const fs::path mode = file("browser-mode");
    // A browser that notes what it was given.
    writeText(bin / "chromium",
              "#!/bin/sh\nfor a in \"$@\"; do case \"$a\" in --app=file://*) f=\"${a#--app=file://}\"; "
              "stat -c %a \"$f\" \"$(dirname \"$f\")\" > '" + mode.string() + "'; cat \"$f\" > '" + page.string() +
                  "';; esac; done\nprintf '%s\\n' \"$@\" > '" + args.string() + ".part'\nmv '" + args.string() + ".part' '" +
                  args.string() + "'\n");
    fs::permissions(bin / "chromium", fs::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    const char* display = std::getenv("DISPLAY");
    const std::string oldDisplay = display ? display : "";
    ::setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
    ::setenv("DISPLAY", ":0", 1);
    Program p(withApp(CORVANE_TEST_APP_DIR), file("out"), file("err"));
    ::setenv("PATH", path.c_str(), 1);
    if (display) ::setenv("DISPLAY", oldDisplay.c_str(), 1);
    else ::unsetenv("DISPLAY");
    ASSERT_TRUE(p.started());
    for (int i = 0; i < 1200 && !fs::exists(args) && !p.ended(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_TRUE(fs::exists(args)) << readText(file("err"));

    const std::string out = readText(file("out"));
    const auto at = out.find("URL http://127.0.0.1:");
    ASSERT_NE(at, std::string::npos) << out;
    const std::string url = out.substr(at + 4, out.find('\n', at) - at - 4);
    const int port = std::atoi(url.c_str() + std::string("http://127.0.0.1:").size());
    const std::string token = url.substr(url.find("?t=") + 3);
    ASSERT_EQ(token.size(), 64u) << url;
    EXPECT_EQ(readText(args).find(token), std::string::npos) << readText(args);
    EXPECT_NE(readText(args).find("--app=file://" + home().string() + "/.launch-"), std::string::npos) << readText(args);
    EXPECT_EQ(readText(mode), "600\n700\n");
    EXPECT_NE(readText(page).find("url=" + url + "\""), std::string::npos) << readText(page);

    const fs::path launch = readText(args).substr(readText(args).find("file://") + 7);
    const fs::path launchFile = launch.string().substr(0, launch.string().find('\n'));
    EXPECT_TRUE(fs::exists(launchFile));
    EXPECT_EQ(httpGet(port, "/?t=" + token).rfind("HTTP/1.1 303", 0), 0u);
    for (int i = 0; i < 200 && fs::exists(launchFile.parent_path()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(fs::exists(launchFile.parent_path())) << "the launch page goes with the token";
    EXPECT_EQ(httpGet(port, "/?t=" + token).rfind("HTTP/1.1 403", 0), 0u) << "the token opens one session";

    // Asked for the window again: a new page and a new window, on a new token.
    fs::remove(args);
    p.signal(SIGUSR1);
    for (int i = 0; i < 400 && !fs::exists(args); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_TRUE(fs::exists(args)) << readText(file("err"));
    ASSERT_EQ(urlLines(file("out")).size(), 2u);
    const std::string fresh = urlLines(file("out"))[1];
    EXPECT_NE(fresh, url);
    EXPECT_EQ(readText(args).find(fresh.substr(fresh.find("?t=") + 3)), std::string::npos) << readText(args);
    EXPECT_EQ(readText(mode), "600\n700\n");
    EXPECT_NE(readText(page).find("url=" + fresh + "\""), std::string::npos) << readText(page);
    EXPECT_EQ(httpGet(port, fresh.substr(fresh.find("/?t="))).rfind("HTTP/1.1 303", 0), 0u);
    p.signal(SIGTERM);
    EXPECT_EQ(p.wait(), 0);
}

// The session is in a cookie the browser drops when it closes: the running
// program gives a new address for one more exchange when asked by SIGUSR1
// or by a second start, and the spent ones stay refused. An instance file a
// killed run left names nobody and stops nothing.
TEST_F(ProgramTest, AClosedWindowComesBackByANewAddressFromTheRunningProgram) {
    pid_t dead = 0;
    {
        Program gone({"--help"}, file("gone-out"), file("gone-err"));
        dead = gone.pid();
        gone.wait();
    }
    writeText(home() / ".instance", "pid " + std::to_string(dead) + "\nstarted 1\nport 1\nopens address\n");

    Program first(withHome({}), file("out1"), file("err1"));
    ASSERT_TRUE(first.started());
    // The stale file is there from the start: wait for the one that names it.
    const std::string named = "pid " + std::to_string(first.pid()) + "\n";
    for (int i = 0; i < 400 && (urlLines(file("out1")).empty() || readText(home() / ".instance").rfind(named, 0) != 0) &&
                    !first.ended();
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_EQ(urlLines(file("out1")).size(), 1u) << readText(file("err1"));
    EXPECT_EQ(readText(home() / ".instance").rfind("pid " + std::to_string(first.pid()) + "\n", 0), 0u)
        << readText(home() / ".instance");
    EXPECT_EQ(fs::status(home() / ".instance").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    const std::string url = urlLines(file("out1"))[0];
    const int port = std::atoi(url.c_str() + std::string("http://127.0.0.1:").size());
    const auto target = [](const std::string& u) { return u.substr(u.find("/?t=")); };

    // The first window, then the browser closed: its cookie is gone.
    const std::string exchanged = httpGet(port, target(url));
    ASSERT_EQ(exchanged.rfind("HTTP/1.1 303", 0), 0u) << exchanged;
    const auto at = exchanged.find("Set-Cookie: ");
    ASSERT_NE(at, std::string::npos) << exchanged;
    const std::string cookie = exchanged.substr(at + 12, exchanged.find(';', at) - at - 12);
    EXPECT_EQ(httpGet(port, "/", cookie).rfind("HTTP/1.1 200", 0), 0u);
    EXPECT_EQ(httpGet(port, "/").rfind("HTTP/1.1 403", 0), 0u);

    // A new address by each way of asking; each opens one session, the older ones none.
    std::vector<std::string> spent{url};
    for (const bool bySecondStart : {false, true}) {
        SCOPED_TRACE(bySecondStart ? "a second start" : "SIGUSR1");
        if (bySecondStart) {
            Program second(withHome({}), file("out2"), file("err2"));
            ASSERT_TRUE(second.started());
            EXPECT_EQ(second.wait(std::chrono::seconds(10)), 0) << readText(file("err2"));
            EXPECT_NE(readText(file("out2")).find("Corvane is already running;"), std::string::npos)
                << readText(file("out2")) << readText(file("err2"));
        } else {
            first.signal(SIGUSR1);
        }
        for (int i = 0; i < 400 && urlLines(file("out1")).size() <= spent.size(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        ASSERT_EQ(urlLines(file("out1")).size(), spent.size() + 1) << readText(file("err1"));
        const std::string fresh = urlLines(file("out1")).back();
        EXPECT_EQ(fresh.rfind("http://127.0.0.1:" + std::to_string(port) + "/?t=", 0), 0u) << fresh;
        const std::string again = httpGet(port, target(fresh));
        ASSERT_EQ(again.rfind("HTTP/1.1 303", 0), 0u) << again;
        EXPECT_NE(again.find("Set-Cookie: " + cookie + ";"), std::string::npos) << again;
        const std::string page = httpGet(port, "/", cookie);
        EXPECT_EQ(page.rfind("HTTP/1.1 200", 0), 0u) << page;
        EXPECT_NE(page.find("<html"), std::string::npos);
        spent.push_back(fresh);
        for (const auto& old : spent) {
            const std::string refused = httpGet(port, target(old));
            EXPECT_EQ(refused.rfind("HTTP/1.1 403", 0), 0u) << old << "\n" << refused;
            EXPECT_NE(refused.find("start the program again"), std::string::npos) << refused;
        }
    }
    EXPECT_FALSE(first.ended()) << "the first instance runs on";
    first.signal(SIGTERM);
    EXPECT_EQ(first.wait(), 0) << readText(file("err1"));
    EXPECT_FALSE(fs::exists(home() / ".instance")) << "removed at the end";
}

TEST_F(ProgramTest, LeftoversOfEndedRunsAreRemovedAtStartUp) {
    // The pid of a process that has ended.
    pid_t dead = 0;
    {
        Program gone(withHome({"--help"}), file("out0"), file("err0"));
        ASSERT_TRUE(gone.started());
        dead = gone.pid();
        gone.wait();
    }
    ASSERT_NE(::kill(dead, 0), 0);
    fs::remove_all(home());
    fs::create_directories(home());
    const fs::path kva = home() / "kva";
    fs::create_directories(kva);
    const std::string deadNew = ".new-association-" + std::to_string(dead) + ".tmp";
    const std::string liveNew = ".new-association-" + std::to_string(::getpid()) + ".tmp";
    for (const std::string& name : {deadNew, deadNew + "-wal", deadNew + "-shm", liveNew}) writeText(kva / name, "x");
    // Folders of unpacking a killed run and a living one were doing.
    const std::string deadUnpack = ".unpack-" + std::to_string(dead) + "-0";
    const std::string liveUnpack = ".unpack-" + std::to_string(::getpid()) + "-0";
    for (const std::string& name : {deadUnpack, liveUnpack}) {
        fs::create_directories(kva / name);
        writeText(kva / name / "a", "x");
    }
    // A work database whose lock nobody holds.
    writeText(home() / "{0A1B2C3D}.tm~", "x");
    writeText(home() / "{0A1B2C3D}.ldb", "");
    writeText(home() / "{0A1B2C3D}.tm~-wal", "x");
    // Files a killed run was writing, and names that only look alike.
    writeText(home() / ".user.xml.tmp0badf00d", "<USER_SETTINGS");
    writeText(kva / ".Pacific.kva.tmp12345678", "x");
    writeText(home() / ".notes.tmpXYZ", "mine");

    Program p(withHome({}), file("out"), file("err"));
    ASSERT_TRUE(p.started());
    ASSERT_TRUE(waitUntilUp(p, {home() / "{0A1B2C3D}.tm~", home() / "{0A1B2C3D}.ldb"})) << readText(file("err"));
    // Up means serving: its work database and the lock are both made by then.
    for (int i = 0; i < 400 && readText(file("out")).find("URL ") == std::string::npos && !p.ended(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ASSERT_NE(readText(file("out")).find("URL "), std::string::npos) << readText(file("err"));
    for (const std::string& name : {deadNew, deadNew + "-wal", deadNew + "-shm"}) {
        EXPECT_FALSE(fs::exists(kva / name)) << name;
    }
    EXPECT_TRUE(fs::exists(kva / liveNew)) << "a living run's file stays";
    EXPECT_FALSE(fs::exists(kva / deadUnpack));
    EXPECT_TRUE(fs::exists(kva / liveUnpack)) << "a living run's folder stays";
    EXPECT_FALSE(fs::exists(home() / ".user.xml.tmp0badf00d"));
    EXPECT_FALSE(fs::exists(kva / ".Pacific.kva.tmp12345678"));
    EXPECT_TRUE(fs::exists(home() / ".notes.tmpXYZ"));
    for (const char* name : {"{0A1B2C3D}.tm~", "{0A1B2C3D}.ldb", "{0A1B2C3D}.tm~-wal"}) {
        EXPECT_FALSE(fs::exists(home() / name)) << name;
    }
    EXPECT_EQ(workDatabases().size(), 2u) << "its own work database and lock";
    p.signal(SIGTERM);
    EXPECT_EQ(p.wait(), 0);
}

namespace {

// "/AUTO_<n>": the association of configuration n is built unattended,
// under its final name only once it is complete, and stays open.
TEST_F(ProgramTest, AnUnattendedRunBuildsItsAssociationFirst) {
    Program p(withHome({"--seed", "3", "--auto=1"}), file("out"), file("err"));
    ASSERT_TRUE(p.started());
    const fs::path built = home() / "kva" / "Auto Association.kva";
    for (int i = 0; i < 2400 && !fs::exists(built) && !p.ended(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_TRUE(fs::exists(built)) << readText(file("err"));
    EXPECT_EQ(readText(built).substr(0, 15), "SQLite format 3");
    p.signal(SIGTERM);
    EXPECT_EQ(p.wait(), 0) << readText(file("err"));
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(home() / "kva")) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Auto Association.kva", "Auto Association.kvx"}));
}

// An unattended run never builds an association over one it cannot open,
// nor over the one an earlier run built: nobody is there to answer, so the
// reason goes to stderr and the debug log, the run ends as refused, and the
// file is left byte for byte.
TEST_F(ProgramTest, AnUnattendedRunRefusesAnAssociationItCannotOpenAndReplacesNone) {
    ASSERT_NO_FATAL_FAILURE(playAShortSeason());
    const fs::path kva = home() / "kva" / "Auto Association.kva";
    const fs::path played = file("played.kva");
    fs::copy_file(kva, played);
    const auto sql = [](const char* statement) {
        return [statement](const fs::path& f) {
            auto db = dao::openDatabase(f.string());
            db->Execute(statement);
            db->Close();
        };
    };
    struct Damage {
        const char* name;
        std::function<void(const fs::path&)> apply;
        const char* said;
    };
    const Damage damages[] = {
        {"a newer version", sql("UPDATE Version SET VersionNumber = 999"), "made by a newer version"},
        {"an older version", sql("UPDATE Version SET VersionNumber = 100"),
         "does not support upgrading existing associations"},
        {"no World table", sql("DROP TABLE World"), "its World table is missing"},
        {"cut short", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }, "cut short"},
    };
    const fs::path log = home() / "debug.txt";
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        fs::copy_file(played, kva, fs::copy_options::overwrite_existing);
        damage.apply(kva);
        const std::string damaged = readText(kva);
        fs::remove(log);
        Program resume(withHome({"--seed", "3", "--auto=1", "--autoresume", "--seasons=2", "--fast"}), file("out2"),
                       file("err2"));
        ASSERT_TRUE(resume.started());
        EXPECT_EQ(resume.wait(std::chrono::seconds(30)), kRefused) << readText(file("err2"));
        const std::string err = readText(file("err2"));
        EXPECT_NE(err.find(damage.said), std::string::npos) << err;
        EXPECT_NE(err.find("cannot resume: the association " + kva.string() + " cannot be opened"), std::string::npos)
            << err;
        EXPECT_NE(readText(log).find(damage.said), std::string::npos) << readText(log);
        EXPECT_TRUE(readText(kva) == damaged) << "the file is left as it was";
        EXPECT_EQ(readText(file("out2")).find("AUTO "), std::string::npos) << "nothing was built or played";
    }

    // Without --autoresume the file of the name is there: refused as well, damaged or not.
    for (const bool intact : {true, false}) {
        SCOPED_TRACE(intact ? "intact" : "damaged");
        fs::copy_file(played, kva, fs::copy_options::overwrite_existing);
        if (!intact) sql("DROP TABLE World")(kva);
        const std::string before = readText(kva);
        Program again(withHome({"--seed", "3", "--auto=1", "--numgames=2", "--fast"}), file("out3"), file("err3"));
        ASSERT_TRUE(again.started());
        EXPECT_EQ(again.wait(std::chrono::seconds(30)), kRefused) << readText(file("err3"));
        EXPECT_NE(readText(file("err3")).find("builds no association over " + kva.string()), std::string::npos)
            << readText(file("err3"));
        EXPECT_TRUE(readText(kva) == before) << "the file is left as it was";
    }
}

// An online association asks whoever opens it to log in; an unattended resume
// has nobody to ask: it is refused at once, and the file is left as it was.
TEST_F(ProgramTest, AnUnattendedResumeOfAnOnlineAssociationIsRefusedAtOnce) {
    ASSERT_NO_FATAL_FAILURE(playAShortSeason());
    const fs::path kva = home() / "kva" / "Auto Association.kva";
    {
        auto db = dao::openDatabase(kva.string());
        db->Execute("UPDATE World SET MultiPlayer = -1, FTPAddress = 'ftp.example.org'");
        db->Execute("UPDATE Team SET HumanOwned = -1 WHERE TeamID = 1");
        db->Close();
    }
    const std::string before = readText(kva);
    Program resume(withHome({"--seed", "3", "--autoresume", "--seasons=2", "--fast"}), file("out2"), file("err2"));
    ASSERT_TRUE(resume.started());
    EXPECT_EQ(resume.wait(std::chrono::seconds(30)), kRefused) << readText(file("err2"));
    const std::string err = readText(file("err2"));
    EXPECT_NE(err.find("cannot resume: the association " + kva.string() + " is played online"), std::string::npos)
        << err;
    EXPECT_TRUE(readText(kva) == before) << "the file is left as it was";
    EXPECT_EQ(readText(file("out2")).find("AUTO "), std::string::npos) << "nothing was played";
}

// An unattended run whose rollover fails says so on the console and ends
// with the status of a failure, the association left at the step that
// failed (a later resume starts there), where it went on as if the season
// had rolled over.
TEST_F(ProgramTest, AnUnattendedRolloverThatFailsEndsTheRunAsAFailure) {
    ASSERT_NO_FATAL_FAILURE(playAShortSeason());
    const fs::path kva = home() / "kva" / "Auto Association.kva";
    {
        auto db = dao::openDatabase(kva.string());
        db->Execute("DROP TABLE WorldHistory");
        db->Close();
    }
    Program rollover(withHome({"--seed", "3", "--autoresume", "--seasons=2", "--fast"}), file("out2"), file("err2"));
    ASSERT_TRUE(rollover.started());
    EXPECT_EQ(rollover.wait(), 3) << readText(file("err2"));
    EXPECT_NE(readText(file("err2")).find("Debug Message: Error processing end of season:no such table: WorldHistory"),
              std::string::npos)
        << readText(file("err2"));
    EXPECT_NE(readText(file("out2")).find("rollover failed"), std::string::npos) << readText(file("out2"));
    auto db = dao::openDatabase(kva.string());
    auto marker = db->OpenRecordset("SELECT Step FROM SeasonRollover", dao::dbOpenSnapshot);
    ASSERT_FALSE(marker->IsEOF());
    EXPECT_EQ(marker->getValue(0).toLong(), 2);
}

// The history file replaced by a text file (an export written over it): the
// archive before the play-offs says so on the console and the season plays
// on with its plays kept; the rollover cannot archive them either and fails;
// with a history file that can be written, the resumed rollover archives them.
TEST_F(ProgramTest, AHistoryFileThatCannotBeWrittenIsSaidAndLosesNoPlays) {
    const fs::path kva = home() / "kva" / "Auto Association.kva";
    const fs::path kvx = home() / "kva" / "Auto Association.kvx";
    auto run = [&](std::vector<std::string> args, int status) {
        for (const char* a : {"--seed", "3", "--auto=2", "--fast"}) args.push_back(a);
        Program p(withHome(args), file("out"), file("err"));
        EXPECT_TRUE(p.started());
        EXPECT_EQ(p.wait(std::chrono::seconds(120)), status) << readText(file("err"));
        return readText(file("err"));
    };
    auto scalarOf = [](const fs::path& f, const std::string& sql) {
        auto db = dao::openDatabase(f.string());
        auto rs = db->OpenRecordset(sql, dao::dbOpenSnapshot);
        const long v = rs->IsEOF() ? -1 : rs->getValue(0).toLong();
        rs->Close();
        db->Close();
        return v;
    };
    const std::string regularPlays =
        "SELECT COUNT(*) FROM Outcomes2 o JOIN Games g ON g.GamesID = o.GamesID WHERE g.GameType < 3";
    run({"--numgames=4", "--seasons=1"}, 0);
    const std::string csv = "GamesID,HomeTeamID,VisTeamID\n1,2,3\n";
    writeText(kvx, csv);
    const std::string said = "could not be archived in the history file " + kvx.string();
    std::string err = run({"--autoresume", "--seasons=2"}, 0);
    EXPECT_NE(err.find(said), std::string::npos) << err;
    const long plays = scalarOf(kva, regularPlays);
    EXPECT_GT(plays, 0) << "the regular season's plays are kept";
    const long year = scalarOf(kva, "SELECT CurrentYear FROM World");
    err = run({"--autoresume", "--seasons=3"}, 3);
    EXPECT_NE(err.find(said), std::string::npos) << err;
    EXPECT_EQ(scalarOf(kva, regularPlays), plays);
    EXPECT_EQ(readText(kvx), csv) << "the file is left as it was";
    fs::remove(kvx);
    run({"--autoresume", "--seasons=3"}, 0);
    EXPECT_EQ(scalarOf(kvx, "SELECT COUNT(*) FROM Outcomes_History WHERE YearNumber = " + std::to_string(year)), plays);
}

// Every file and folder under a folder: its kind and permissions, and a
// file's bytes.
std::map<std::string, std::string> treeOf(const fs::path& root) {
    std::map<std::string, std::string> out;
    if (!fs::exists(root)) return out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const auto perms = std::to_string(static_cast<int>(e.symlink_status().permissions()));
        out[fs::relative(e.path(), root).string()] =
            e.is_directory() ? "folder " + perms : "file " + perms + " " + readText(e.path());
    }
    return out;
}

// A season and the rollover into the next one, played unattended from an
// install folder nobody may write: nothing is written into it, and the home
// folder holds the association's files and the program's own, each of them
// the user's to write (a copy of a read-only shipped file is no read-only
// association).
TEST_F(ProgramTest, AnUnattendedSeasonWritesNothingButTheHomeFoldersOwnFiles) {
    const fs::path app = copiedApp();
    auto setWritable = [&](bool on) {
        const auto how = on ? fs::perm_options::add : fs::perm_options::remove;
        const auto write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
        for (const auto& e : fs::recursive_directory_iterator(app)) fs::permissions(e.path(), write, how);
        fs::permissions(app, write, how);
    };
    setWritable(false);
    const auto shipped = treeOf(app);
    for (const char* seasons : {"--seasons=1", "--seasons=2"}) {
        SCOPED_TRACE(seasons);
        std::vector<std::string> args{"--no-browser", "--seed", "3", "--auto=2", seasons, "--fast"};
        if (std::string(seasons) == "--seasons=1") args.push_back("--numgames=4");
        else args.push_back("--autoresume");
        Program p(withApp(app, args), file("out"), file("err"));
        ASSERT_TRUE(p.started());
        ASSERT_EQ(p.wait(std::chrono::seconds(120)), 0) << readText(file("err"));
    }
    const auto after = treeOf(app);
    setWritable(true);
    for (const auto& [name, what] : after)
        if (!shipped.count(name)) ADD_FAILURE() << "written into the install folder: " << name;
    for (const auto& [name, what] : shipped)
        EXPECT_TRUE(after.count(name) && after.at(name) == what) << "changed in the install folder: " << name;
    // The association's own files, then the program's: its settings, lock,
    // log, add-in register and the logos of the open association's clubs.
    const std::vector<std::string> owned{"kva", "kva/Auto Association.kva", "kva/Auto Association.kvx"};
    const std::vector<std::string> program{"settings.conf", "user.xml", "corvane.lock", "debug.txt", "html",
                                           "html/images", "mods", "mods/addins", "mods/addins/registered.txt",
                                           "mods/addins/hold", "mods/addins/hold/hold.txt"};
    for (const auto& [name, what] : treeOf(home())) {
        const bool known = std::find(owned.begin(), owned.end(), name) != owned.end() ||
                           std::find(program.begin(), program.end(), name) != program.end() ||
                           (name.rfind("html/images/teamlogo", 0) == 0 && name.size() > 24 &&
                            name.substr(name.size() - 4) == ".svg");
        EXPECT_TRUE(known) << "left in the home folder: " << name;
        const auto perms = fs::status(home() / name).permissions();
        EXPECT_NE(perms & fs::perms::owner_write, fs::perms::none) << "not the user's to write: " << name;
    }
    for (const auto& name : owned) EXPECT_TRUE(fs::exists(home() / name)) << name;
    EXPECT_TRUE(treeOf(file("config")).empty()) << "nothing is written outside the home folder";
}

}  // namespace

namespace {

// A replay association of 2019 whose clubs stand for the real ones, built
// by an unattended run over the databank. Skipped without the public data
// beside the project.
class RealReplayTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        const char* env = std::getenv("CORVANE_DATA_DIR");
        const fs::path data = env && *env ? fs::path(env) : fs::path(CORVANE_TEST_SOURCE_DIR) / ".." / "shared" / "data";
        schedule = data / "retrosheet" / "2019SKED.TXT";
        if (!fs::exists(schedule) || !fs::exists(data / "lahman" / "People.csv")) {
            GTEST_SKIP() << "The databank and Retrosheet's 2019 schedule are not under " << data
                         << " (set CORVANE_DATA_DIR): the real season is not played.";
        }
        {
            Program bank(withHome({"--databank", (data / "lahman").string()}), file("bank.out"), file("bank.err"));
            ASSERT_EQ(bank.wait(), 0) << readText(file("bank.err"));
        }
        {
            Program build(withHome({"--seed", "3", "--auto=8", "--year=2019"}), file("out"), file("err"));
            for (int i = 0; i < 2400 && !fs::exists(kva()) && !build.ended(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
            ASSERT_TRUE(fs::exists(kva())) << readText(file("err"));
            build.signal(SIGTERM);
            ASSERT_EQ(build.wait(), 0) << readText(file("err"));
        }
        // The clubs become the real ones of 2019, in the order of their ids.
        auto hist = dao::openDatabase((home() / "lahmankv.mdb").string());
        std::string edit = "UPDATE World SET GameStyle = 2, RealPlayers = -1;";
        auto clubs = hist->OpenRecordset("SELECT TeamID FROM Teams WHERE yearID = 2019 ORDER BY TeamID", dao::dbOpenSnapshot);
        for (std::int32_t team = 1; !clubs->IsEOF(); clubs->MoveNext(), ++team) {
            edit += "UPDATE Team SET ForceLahman = '" + clubs->getValue(0).toText() + "' WHERE TeamID = " +
                    std::to_string(team) + ";";
        }
        // The file as another program would change it, behind the association's back.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(kva().c_str(), &raw), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(raw, edit.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
        sqlite3_close(raw);
        fs::create_directories(home() / "mods" / "retrosheet");
    }
    fs::path kva() const { return home() / "kva" / "Auto Association.kva"; }
    fs::path realFile() const { return home() / "mods" / "retrosheet" / "2019SKED.TXT"; }
    corvane::Variant value(const std::string& sql) const {
        auto db = dao::openDatabase(kva().string());
        auto rs = db->OpenRecordset(sql, dao::dbOpenSnapshot);
        return rs->IsEOF() ? corvane::Variant() : rs->getValue(0);
    }

    fs::path schedule;
};

// At the start of its regular season the unattended run finds Retrosheet's
// 2019 file in the home folder's mods/retrosheet, imports it, and plays
// every game of it on its real date, post-season included.
TEST_F(RealReplayTest, AnUnattendedReplayPlaysItsSeasonOnTheRealSchedule) {
    fs::copy_file(schedule, realFile());

    Program season(withHome({"--seed", "3", "--autoresume", "--seasons=1"}), file("out2"), file("err2"));
    ASSERT_EQ(season.wait(std::chrono::seconds(240)), 0) << readText(file("err2"));

    // Our own count of the file's games per date, against the games played.
    std::map<std::string, int> perDate;
    std::ifstream in(schedule);
    for (std::string line; std::getline(in, line);) {
        if (line.size() > 9 && line[0] == '"') ++perDate[line.substr(5, 2) + "/" + line.substr(7, 2)];
    }
    EXPECT_NE(value("SELECT ScheduleFile FROM World").toText().find("2019SKED.TXT"), std::string::npos);
    EXPECT_EQ(value("SELECT COUNT(*) FROM Games WHERE GameType = 0").toLong(), 2428);
    EXPECT_EQ(value("SELECT COUNT(*) FROM Games WHERE GameType = 0 AND Completed = 0").toLong(), 0);
    std::map<std::string, int> played;
    auto db = dao::openDatabase(kva().string());
    auto rs = db->OpenRecordset("SELECT GameMonth, GameDay FROM Games WHERE GameType = 0 AND Completed <> 0",
                                dao::dbOpenSnapshot);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        char date[8];
        std::snprintf(date, sizeof date, "%02d/%02d", rs->getValue(0).toLong(), rs->getValue(1).toLong());
        ++played[date];
    }
    EXPECT_EQ(played, perDate);
    EXPECT_EQ(value("SELECT State FROM World").toLong(), 99);
}

// The year's file with one damaged line: nobody is there to read a message,
// so the run says on its console and in the debug log which file it refused
// and why, and plays the association's own schedule.
TEST_F(RealReplayTest, AnUnattendedReplaySaysWhichRealScheduleItRefusedAndWhy) {
    std::string text = readText(schedule);
    const std::size_t first = text.find("\"2019");
    ASSERT_NE(first, std::string::npos);
    std::string damaged = text.substr(first, text.find('\n', first) - first + 1);
    damaged.replace(1, 8, "20190231");
    text += damaged;
    std::ofstream(realFile(), std::ios::binary) << text;

    Program season(withHome({"--seed", "3", "--autoresume", "--seasons=1"}), file("out2"), file("err2"));
    ASSERT_EQ(season.wait(std::chrono::seconds(240)), 0) << readText(file("err2"));

    const std::string said = "The file " + realFile().string() + " was refused: A game's date is no day of the calendar: 20190231";
    EXPECT_NE(readText(file("out2")).find(said), std::string::npos) << readText(file("out2")).substr(0, 3000);
    EXPECT_NE(readText(home() / "debug.txt").find(said), std::string::npos);
    EXPECT_EQ(value("SELECT COALESCE(ScheduleFile, '') FROM World").toText().find("2019SKED"), std::string::npos);
    EXPECT_GT(value("SELECT COUNT(*) FROM Games WHERE GameType = 0").toLong(), 0) << "its own schedule";
    EXPECT_EQ(value("SELECT COUNT(*) FROM Games WHERE GameType = 0 AND Completed = 0").toLong(), 0);
    EXPECT_EQ(value("SELECT State FROM World").toLong(), 99);
}

}  // namespace
