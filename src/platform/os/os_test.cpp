/*
 * Exercises corvane::os against the real system: files in a temporary folder, environment
 * variables, forked children, shell scripts and a SQLite database. The TempFolder fixture serves
 * most suites under alias names. ForkedHolder supplies a second process that holds a lock while
 * the test looks at it from outside, and ScopedEnv keeps changes of the environment within one
 * block. Expected failures are compared by number through errorNumberOf, where the tests take 0 to
 * mean that nothing was raised.
 */
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/base/error.h"
#include "platform/os/clock.h"
#include "platform/os/file_lock.h"
#include "platform/os/files.h"
#include "platform/os/password.h"
#include "platform/os/instance_file.h"
#include "platform/os/os_error.h"
#include "platform/os/tests/os_test_support.h"
#include "platform/os/paths.h"
#include "platform/os/process.h"
#include "platform/os/settings_store.h"
#include "platform/os/system_info.h"

namespace os = corvane::os;
namespace fs = std::filesystem;
using corvane::Error;
using corvane::os::testsupport::errorNumberOf;
using ::testing::ElementsAre;

namespace {

// googletest builds a new fixture object for each test, so each starts in a folder of its own. The
// aliases further down only give the suites their names.
class TempFolder : public ::testing::Test {
protected:
    // Only joins the name to the folder; nothing is created.
    fs::path path(const std::string& name) const { return dir_ / name; }
    // Replaces the content of an existing file. It makes no folders, so a name such as "full/x"
    // needs its folder first.
    void touch(const std::string& name, const std::string& content = "x") const {
        os::writeTextFile(path(name), content);
    }
    // dir_ is bound from temp_, and members are initialised in the order they are declared, so
    // temp_ has to come first.
    os::testsupport::TempDir temp_{"corvane-os"};
    const fs::path& dir_ = temp_.path();
};

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // A null value removes the variable for the scope. The old value is copied into a string,
    // because setenv may invalidate what getenv pointed to.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // A variable that was not set before is removed again rather than left empty, since the two
    // can mean different things to the code that reads it.
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept and it is used again in the destructor, so the name must outlive
    // the object; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

// A forked child that runs `hold` (which takes some lock and returns true
// when it got it), reports, and keeps running until release().
class ForkedHolder {
public:
    // Two pipes link parent and child: the child's answer comes back through ready, and go carries
    // no data, its closing alone being the signal to end. The constructor returns only after the
    // child has answered, so a test can rely on the lock being held or refused by then.
    explicit ForkedHolder(const std::function<bool()>& hold) {
        int ready[2], go[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            // Runs in the child, so what it locks belongs to the child's open file. A hold
            // function that means to keep its lock must store it somewhere that survives its
            // return, which is why the callers below use static optionals.
            char got = hold() ? 'Y' : 'N';
            (void)!::write(ready[1], &got, 1);
            // The child blocks here with its locks held. It leaves through _exit, which runs
            // neither static destructors nor exit handlers, so the copy of the test program it
            // inherited does nothing more.
            char c;
            (void)!::read(go[0], &c, 1);  // returns when the parent closes its end
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(go[0]);
        goFd_ = go[1];
        char got = 'N';
        // A child that dies before answering counts as N: the parent has closed its own copy of
        // the write end, so read returns 0 instead of blocking for good.
        if (::read(ready[0], &got, 1) != 1) got = 'N';
        ::close(ready[0]);
        childGotIt_ = got == 'Y';
    }
    ~ForkedHolder() { release(); }
    bool childGotIt() const { return childGotIt_; }
    pid_t pid() const { return pid_; }
    // Closing the pipe wakes the child, and waitpid returns only once it has ended. Its
    // descriptors are closed by then, so a lock check right after release() cannot still meet the
    // child's lock.
    void release() {
        // Makes a second call harmless: the destructor calls release() again after a test has done
        // so itself, and pid_ is -1 by then.
        if (pid_ <= 0) return;
        ::close(goFd_);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int goFd_ = -1;
    bool childGotIt_ = false;
};

}  // namespace

// ---- patterns and searching ----

TEST(OsPattern, MatchesLikeTheClassicFileSearchIgnoringCase) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    // The rows cover the edges of the matcher. A star may stand for nothing (".jpg"), while '?'
    // needs exactly one character. "photo.jpg.bak" fails because the pattern must reach the end of
    // the name. "a*b*c" needs the star to take more characters after a first mismatch, and
    // "data.*" accepts "data" but not "database".
    const Case cases[] = {
        {"*.jpg", "photo.jpg", true},
        {"*.jpg", "PHOTO.JPG", true},
        {"*.JPG", "photo.Jpg", true},
        {"*.jpg", "photo.jpeg", false},
        {"*.jpg", "photo.jpg.bak", false},
        {"*.jpg", ".jpg", true},
        {"*.tm~", "0A1B.tm~", true},
        {"*.tm~", "0A1B.ldb", false},
        {"p?.txt", "p1.txt", true},
        {"p?.txt", "p.txt", false},
        {"p?.txt", "p12.txt", false},
        {"*", "anything", true},
        {"*.*", "README", true},
        {"*.*", "a.b.c", true},
        {"data.*", "data", true},
        {"data.*", "DATA.kva", true},
        {"data.*", "database", false},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXcYYb", false},
        {"teamlogo*.gif", "TeamLogo12.GIF", true},
        {"", "", true},
        {"", "a", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(os::matchesPattern(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
    }
}

using OsSearch = TempFolder;

TEST_F(OsSearch, CountsFilesNotFoldersWithOrWithoutTrailingSeparator) {
    touch("a.jpg");
    touch("B.JPG");
    touch("c.gif");
    // A folder whose name fits the pattern, with a fitting file inside it: the folder must not be
    // counted, and neither must the inner file, as the search does not descend. Only a.jpg and
    // B.JPG are left, hence 2.
    fs::create_directory(path("folder.jpg"));
    touch("folder.jpg/inner.jpg");
    EXPECT_EQ(os::countFiles(dir_, "*.jpg"), 2);
    EXPECT_EQ(os::countFiles(dir_.string() + "/", "*.jpg"), 2);
    // Names are sorted by byte value, so upper-case B comes before lower-case a.
    EXPECT_THAT(os::listFiles(dir_, "*.JPG"), ElementsAre("B.JPG", "a.jpg"));
    EXPECT_EQ(os::countFiles(dir_, "*.png"), 0);
    // A missing folder counts as empty and raises nothing.
    EXPECT_EQ(os::countFiles(path("missing"), "*"), 0);
}

TEST_F(OsSearch, FindFirstMatchFindsFilesFoldersAndPatternsIgnoringCase) {
    touch("My League.kvx");
    fs::create_directory(path("kva"));
    // Folders are found here as well, unlike in listFiles.
    EXPECT_EQ(os::findFirstMatch(path("kva")), path("kva"));
    EXPECT_EQ(os::findFirstMatch(path("*.KVX")), path("My League.kvx"));
    // A lower-cased name still finds the file, and the answer is its real name.
    EXPECT_EQ(os::findFirstMatch(path("my league.kvx")), path("My League.kvx"));
    EXPECT_FALSE(os::findFirstMatch(path("*.jpg")));
    EXPECT_FALSE(os::findFirstMatch(path("nothing")));
    // A missing parent folder gives no match, the same answer as a missing file.
    EXPECT_FALSE(os::findFirstMatch(path("missing/*.kvx")));
}

// ---- file operations ----

using OsFiles = TempFolder;

TEST_F(OsFiles, ExistsSizeAndWholeFileRoundTrip) {
    corvane::Bytes data;
    // Every byte value once, including zero and both line-end characters, so any conversion of
    // text on the way out or in would show.
    for (int i = 0; i < 256; ++i) data.push_back(static_cast<std::uint8_t>(i));
    os::writeFile(path("bin"), data);
    EXPECT_TRUE(os::exists(path("bin")));
    EXPECT_FALSE(os::isFolder(path("bin")));
    EXPECT_TRUE(os::isFolder(dir_));
    EXPECT_EQ(os::fileSize(path("bin")), 256u);
    EXPECT_EQ(os::readFile(path("bin")), data);
    os::writeTextFile(path("bin"), "short");  // replaced whole, not overwritten in part
    EXPECT_EQ(os::readTextFile(path("bin")), "short");
    // fileSize and readFile raise for a missing file, where exists and findFirstMatch return an
    // answer.
    EXPECT_EQ(errorNumberOf([&] { os::fileSize(path("missing")); }), corvane::err::kFileNotFound);
    EXPECT_EQ(errorNumberOf([&] { os::readFile(path("missing")); }), corvane::err::kFileNotFound);
}

TEST_F(OsFiles, CopyReplacesTargetAndAFailedCopyLeavesItAlone) {
    touch("src", "new content");
    touch("dst", "old");
    ::chmod(path("src").c_str(), 0640);
    os::copyFile(path("src"), path("dst"));
    EXPECT_EQ(os::readTextFile(path("dst")), "new content");
    struct stat st;
    ASSERT_EQ(::stat(path("dst").c_str(), &st), 0);
    // The group's read bit shows that the mode was set from the source. The owner bits that
    // copyFile adds are in 0640 already, so they change nothing here.
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // The source is opened before anything is made for the target, so the failure leaves dst with
    // the content of the first copy.
    EXPECT_EQ(errorNumberOf([&] { os::copyFile(path("missing"), path("dst")); }), corvane::err::kFileNotFound);
    EXPECT_EQ(os::readTextFile(path("dst")), "new content");
    // Here the source is fine and the target's folder is missing, so the error comes from making
    // the new file.
    EXPECT_NE(errorNumberOf([&] { os::copyFile(path("src"), path("no/such/folder/dst")); }), 0);
    // No temporary file is left behind by either copy.
    EXPECT_THAT(os::listFiles(dir_, "*"), ElementsAre("dst", "src"));
}

TEST_F(OsFiles, RenameReplacesAndDeleteIgnoresMissing) {
    touch("a", "A");
    touch("b", "B");
    os::renameFile(path("a"), path("b"));
    EXPECT_FALSE(os::exists(path("a")));
    EXPECT_EQ(os::readTextFile(path("b")), "A");
    // The first rename moved "a" away, so this one has no source; the target "c" plays no part in
    // the failure.
    EXPECT_EQ(errorNumberOf([&] { os::renameFile(path("a"), path("c")); }), corvane::err::kFileNotFound);

    // The same call twice: true when something was removed, then false for a name already gone,
    // with no error.
    EXPECT_TRUE(os::deleteFile(path("b")));
    EXPECT_FALSE(os::deleteFile(path("b")));
    fs::create_directory(path("full"));
    touch("full/x");
    // A folder that holds a file passes from unlink to rmdir and is refused there. The next line
    // checks that its content was not touched.
    EXPECT_NE(errorNumberOf([&] { os::deleteFile(path("full")); }), 0);
    EXPECT_TRUE(os::exists(path("full/x")));
    // Three levels at once, none of which exists yet.
    os::createFolders(path("p/q/r"));
    EXPECT_TRUE(os::isFolder(path("p/q/r")));
}

TEST_F(OsFiles, AtomicWriteReplacesWholeAndLeavesNoTemporaryFile) {
    touch("user.xml", "<old/>");
    // A reader holding the old file keeps seeing the old content: the new one
    // is a different file renamed over it, not a rewrite in place.
    int oldFd = ::open(path("user.xml").c_str(), O_RDONLY);
    ASSERT_GE(oldFd, 0);
    os::writeTextFileAtomic(path("user.xml"), "<new attr=\"1\"/>");
    char buf[16] = {};
    // "<old/>" is 6 bytes long. Reading one byte less than the zero-filled buffer holds leaves a
    // terminator for the string comparison below.
    ASSERT_EQ(::read(oldFd, buf, sizeof buf - 1), 6);
    ::close(oldFd);
    EXPECT_STREQ(buf, "<old/>");
    EXPECT_EQ(os::readTextFile(path("user.xml")), "<new attr=\"1\"/>");
    os::writeFileAtomic(path("fresh.bin"), corvane::Bytes{1, 2, 3});
    EXPECT_EQ(os::readFile(path("fresh.bin")), (corvane::Bytes{1, 2, 3}));
    // The list must be exact: a temporary file left behind would appear in it as a third name.
    EXPECT_THAT(os::listFiles(dir_, "*"), ElementsAre("fresh.bin", "user.xml"));
    EXPECT_EQ(errorNumberOf([&] { os::writeTextFileAtomic(path("no/folder/f"), "x"); }), corvane::err::kFileNotFound);
}

// ---- locks ----

using OsLocks = TempFolder;

TEST_F(OsLocks, FileLockedByAnotherProcessOrMissing) {
    touch("work.ldb");
    // A missing file counts as locked, so callers that care about the difference have to check
    // existence themselves.
    EXPECT_TRUE(os::isFileLocked(path("missing.ldb")));
    EXPECT_FALSE(os::isFileLocked(path("work.ldb")));
    {
        ForkedHolder child([&] {
            // Static, so that the lock outlives this function and lasts until the child process
            // ends.
            static std::optional<os::FileLock> held;
            held = os::FileLock::tryAcquire(path("work.ldb"));
            return held.has_value();
        });
        ASSERT_TRUE(child.childGotIt());
        EXPECT_TRUE(os::isFileLocked(path("work.ldb")));
        // Contention is an ordinary outcome: tryAcquire returns an empty optional and raises
        // nothing.
        EXPECT_FALSE(os::FileLock::tryAcquire(path("work.ldb")));
        child.release();
        // Needs the wait in release(): the lock goes when the child's descriptor is closed, at the
        // latest when the child ends.
        EXPECT_FALSE(os::isFileLocked(path("work.ldb")));
    }
    // The lock belongs to the open file: this process sees its own lock too.
    auto mine = os::FileLock::tryAcquire(path("work.ldb"));
    ASSERT_TRUE(mine);
    EXPECT_TRUE(os::isFileLocked(path("work.ldb")));
    // Destroying the FileLock closes its descriptor, and that alone frees the file; there is no
    // separate unlock call.
    mine.reset();
    EXPECT_FALSE(os::isFileLocked(path("work.ldb")));
}

TEST_F(OsLocks, ALockedDatabaseFileStaysUsableBySqlite) {
    std::string db = path("work.tm~").string();
    // tryAcquire creates the missing file empty, and SQLite accepts an empty file as a new
    // database.
    auto lock = os::FileLock::tryAcquire(db);
    ASSERT_TRUE(lock);
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    char* msg = nullptr;
    // Creating, inserting and selecting make SQLite take its own write and read locks on the file
    // this process has already locked.
    int rc = sqlite3_exec(h, "CREATE TABLE t(a); INSERT INTO t VALUES (1); SELECT * FROM t;", nullptr, nullptr, &msg);
    EXPECT_EQ(rc, SQLITE_OK) << (msg ? msg : "");
    sqlite3_free(msg);
    sqlite3_close(h);
    // Checked after sqlite3_close on purpose. Classic POSIX record locks are dropped when the
    // process closes any descriptor of the file; a lock of the open file description stays until
    // its own descriptor is closed.
    EXPECT_TRUE(os::isFileLocked(db));
}

TEST_F(OsLocks, SecondInstanceOnTheSameHomeIsRefused) {
    {
        ForkedHolder first([&] {
            // Static for the same reason as above: the guard must live until the child ends, not
            // just until the function returns.
            static std::optional<os::SingleInstanceGuard> guard;
            guard.emplace(dir_);
            return !guard->alreadyRunning();
        });
        ASSERT_TRUE(first.childGotIt());
        EXPECT_TRUE(os::SingleInstanceGuard(dir_).alreadyRunning());
        fs::create_directory(path("other"));
        // Each home folder has a lock file of its own, so a program on one folder does not hinder
        // a start on another.
        EXPECT_FALSE(os::SingleInstanceGuard(path("other")).alreadyRunning());
        first.release();
    }
    os::SingleInstanceGuard mine(dir_);
    EXPECT_FALSE(mine.alreadyRunning());
    // The roles are swapped: this process holds the folder and the child tries. The function
    // returns alreadyRunning(), so childGotIt() being true here means the child was refused. The
    // child inherits the parent's descriptor, but its guard opens the file anew and therefore
    // meets the lock.
    ForkedHolder second([&] { return os::SingleInstanceGuard(dir_).alreadyRunning(); });
    EXPECT_TRUE(second.childGotIt());
}

// The file names the program holding the lock; a killed run's file, one
// whose id went to another process, or a damaged one names nobody.
TEST_F(OsLocks, TheInstanceFileNamesTheRunningProgramAndNoStaleOne) {
    // No lock is taken at this point: readInstanceFile judges only the file and the process it
    // names, and leaves the lock to findRunningInstance.
    os::writeInstanceFile(dir_, 4242, true);
    EXPECT_EQ(fs::status(path(os::kInstanceFile)).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    auto self = os::readInstanceFile(dir_);
    ASSERT_TRUE(self);
    EXPECT_EQ(self->pid, ::getpid());
    EXPECT_EQ(self->port, 4242);
    EXPECT_TRUE(self->opensWindow);

    // A child that ends at once and is waited for, which yields an id that belonged to a real
    // process and no longer does.
    pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const std::string me = std::to_string(::getpid());
    // Four ways to be refused: a process that has ended, a live process with the wrong start time
    // (as after reuse of its id), a file with lines missing, and an id that is no number.
    for (const std::string& text : {"pid " + std::to_string(dead) + "\nstarted 1\nport 1\nopens window\n",
                                    "pid " + me + "\nstarted 1\nport 1\nopens window\n",
                                    "pid " + me + "\nport 1\n", std::string("pid x\n")}) {
        os::writeTextFileAtomic(path(os::kInstanceFile), text);
        EXPECT_FALSE(os::readInstanceFile(dir_)) << text;
        os::removeInstanceFile(dir_);
        EXPECT_TRUE(fs::exists(path(os::kInstanceFile))) << "only this program's own file goes";
    }
    // Nobody holds the folder: no wait, whatever the file says.
    os::writeInstanceFile(dir_, 4242, false);
    // The folder has no lock file yet, so the answer comes at the first look. The long limit would
    // make a mistaken wait plain, as the test would hang for 30 seconds.
    EXPECT_FALSE(os::findRunningInstance(dir_, std::chrono::seconds(30)));
    {
        // The child does what a starting program does, lock first and file second, and the file it
        // writes names the child's own id. That id is what the parent must find below.
        ForkedHolder first([&] {
            static std::optional<os::SingleInstanceGuard> guard;
            guard.emplace(dir_);
            os::writeInstanceFile(dir_, 4343, false);
            return !guard->alreadyRunning();
        });
        ASSERT_TRUE(first.childGotIt());
        auto running = os::findRunningInstance(dir_, std::chrono::seconds(5));
        ASSERT_TRUE(running);
        EXPECT_EQ(running->pid, first.pid());
        EXPECT_EQ(running->port, 4343);
        EXPECT_FALSE(running->opensWindow);
    }
    // The holder was destroyed at the end of the block, so its process has been waited for, while
    // its file is still there and must now read as nothing.
    EXPECT_FALSE(os::readInstanceFile(dir_)) << "its program has ended";
    os::removeInstanceFile(dir_);
    EXPECT_TRUE(fs::exists(path(os::kInstanceFile)));
}

// ---- settings store ----

using OsSettings = TempFolder;

TEST_F(OsSettings, RoundTripThroughTheFileIgnoringCaseOfNames) {
    // Neither of the two folders exists yet, so storing a value has to create them.
    fs::path file = path("config/corvane/settings.conf");
    {
        os::SettingsStore store(file);
        EXPECT_FALSE(store.get("Corvane", "Data", "AddinPath"));
        store.set("Corvane", "Data", "AddinPath", "/opt/corvane/mods/addins");
        // An empty value is stored as such; reading it back must give "" and not the empty
        // optional that stands for a missing entry.
        store.set("Corvane", "Online", "Proxy", "");
        // Names and value hold characters that could be taken for syntax in a settings file:
        // slash, brackets, equals sign, semicolon, hash, percent sign and line ends. All must come
        // back unchanged.
        store.set("Other/App", "Sec[1]", "k=v;#", "line1\nline2 100% = done\r");
        store.set("Corvane", "Data", "Second", "2");
    }
    // A second store on the same path, so the values checked below come from the file and not from
    // the memory of the first.
    os::SettingsStore again(file);
    EXPECT_EQ(again.get("Corvane", "Data", "AddinPath"), "/opt/corvane/mods/addins");
    EXPECT_EQ(again.get("corvane", "DATA", "addinpath"), "/opt/corvane/mods/addins");
    EXPECT_EQ(again.get("Corvane", "Online", "Proxy"), "");
    EXPECT_EQ(again.get("Other/App", "Sec[1]", "k=v;#"), "line1\nline2 100% = done\r");
    EXPECT_EQ(again.get("Corvane", "Data", "Second"), "2");
    // The key exists under "Data" only; the section is part of the lookup.
    EXPECT_FALSE(again.get("Corvane", "Online", "AddinPath"));

    again.set("CORVANE", "data", "ADDINPATH", "/new");  // replaces, keeps the first spelling
    EXPECT_EQ(os::SettingsStore(file).get("Corvane", "Data", "AddinPath"), "/new");
    std::string text = os::readTextFile(file);
    EXPECT_NE(text.find("AddinPath=/new"), std::string::npos) << text;
    EXPECT_EQ(text.find("ADDINPATH"), std::string::npos) << text;
    // An empty first name is refused with an error.
    EXPECT_NE(errorNumberOf([&] { again.set("", "Data", "k", "v"); }), 0);
}

TEST_F(OsSettings, UserFileFollowsXdgConfigHome) {
    {
        // The inner block ends this setting before the next one is made, so each half of the test
        // sees only its own value.
        ScopedEnv xdg("XDG_CONFIG_HOME", dir_.c_str());
        EXPECT_EQ(os::SettingsStore::userFile(), dir_ / "corvane" / "settings.conf");
    }
    ScopedEnv home("HOME", dir_.c_str());
    // A relative value of XDG_CONFIG_HOME is passed over, and the path falls back to .config under
    // HOME.
    ScopedEnv relative("XDG_CONFIG_HOME", "relative/is/ignored");
    EXPECT_EQ(os::SettingsStore::userFile(), dir_ / ".config" / "corvane" / "settings.conf");
}

// ---- home folder and path safety ----

using OsPaths = TempFolder;

TEST_F(OsPaths, HomeFolderFromOptionThenXdgThenHome) {
    ScopedEnv home("HOME", dir_.c_str());
    {
        ScopedEnv xdg("XDG_DATA_HOME", path("data").c_str());
        EXPECT_EQ(os::resolveHomeFolder(""), path("data") / "corvane");
        // XDG_DATA_HOME is still set here, which shows that a folder given by the caller comes
        // before it, and is used as it is, without "corvane" added.
        EXPECT_EQ(os::resolveHomeFolder(path("mine").string()), path("mine"));
    }
    {
        // Null unsets the variable, so that the value from the environment of the test run cannot
        // decide the result.
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(os::resolveHomeFolder(""), dir_ / ".local/share/corvane");
        // resolveHomeFolder is asked only for the path; prepareHomeFolder is the call after which
        // the folder must exist.
        fs::path made = os::prepareHomeFolder("");
        EXPECT_TRUE(os::isFolder(made));
    }
    EXPECT_TRUE(os::resolveHomeFolder("relative/home").is_absolute());
}

TEST_F(OsPaths, InsideFolderTable) {
    fs::create_directories(path("kva/sub"));
    fs::create_directories(path("elsewhere"));
    fs::create_symlink(path("elsewhere"), path("kva/out"));
    // The target of a relative link is taken from the folder that holds the link, so this one
    // leads to kva/sub and stays inside.
    fs::create_symlink("sub", path("kva/in"));
    fs::path kva = path("kva");
    struct Case {
        fs::path p;
        bool inside;
    };
    // Relative paths are taken from kva, and the empty one is kva itself. What counts is where a
    // path ends: "sub/../a.kva" comes back to kva, while "sub/../../a.kva" climbs one level above
    // it. Absolute paths are accepted when they lie inside, and links are judged by their targets.
    const Case cases[] = {
        {"a.kva", true},
        {"sub/a.kva", true},
        {"sub/../a.kva", true},
        {"./a.kva", true},
        {"", true},
        {"..", false},
        {"../a.kva", false},
        {"sub/../../a.kva", false},
        {"missing/../../a.kva", false},
        {"/etc/passwd", false},
        {kva / "a.kva", true},
        {path("kvaX/a.kva"), false},  // a sibling whose name starts alike
        {"out/a.kva", false},         // a symlink leading out
        {"out", false},
        {"in/a.kva", true},  // a symlink staying inside
    };
    for (const auto& c : cases) EXPECT_EQ(os::isInsideFolder(kva, c.p), c.inside) << c.p;
    // A trailing separator on the folder must not change the answer.
    EXPECT_TRUE(os::isInsideFolder(kva.string() + "/", kva / "x"));
}

TEST_F(OsPaths, SafeJoinRefusesNamesThatLeaveTheFolder) {
    fs::create_directories(path("kva"));
    fs::create_symlink("/etc", path("kva/link"));
    // The backslash is refused too, although Linux allows it in a file name. "a/b" would stay
    // inside the folder but is no single name.
    const char* unsafe[] = {"", ".", "..", "../x", "a/b", "/etc/passwd", "a\\b", "..\\x"};
    for (const char* name : unsafe) {
        EXPECT_FALSE(os::isSafeName(name)) << name;
        EXPECT_EQ(errorNumberOf([&] { os::safeJoin(path("kva"), name); }), corvane::err::kBadFileName) << name;
    }
    // A plain name that is a symlink leading out is refused by the join.
    EXPECT_TRUE(os::isSafeName("link"));
    EXPECT_EQ(errorNumberOf([&] { os::safeJoin(path("kva"), "link"); }), corvane::err::kBadFileName);
    // The length is given because a plain C string would end at the zero byte and be tested as
    // "a". System calls stop at that byte as well, so such a name would open a different file than
    // the one checked.
    EXPECT_FALSE(os::isSafeName(std::string_view("a\0b", 3)));
    // Dots are refused only when they make up the whole name "." or ".."; as a part of a longer
    // name they are ordinary characters.
    const char* accepted[] = {"My League.kva", "..hidden", "a..b", "fa_12", "x.y.z"};
    for (const char* name : accepted) EXPECT_EQ(os::safeJoin(path("kva"), name), path("kva") / name) << name;
}

// ---- time ----

TEST(OsClock, TicksAreMonotonicMillisecondsAndSleepWaits) {
    std::uint64_t t64 = os::tickCount64();
    std::uint32_t t32 = os::tickCount();
    // Both sides are cut to 32 bits and subtracted as unsigned numbers, so the result stays right
    // across a wrap: a low half of 0xFFFFFFFF followed by a count of 1 gives 2. The 64-bit value
    // must be read first, or the difference would wrap the other way.
    EXPECT_LE(static_cast<std::uint32_t>(t32 - static_cast<std::uint32_t>(t64)), 5u);
    os::sleepMs(30);
    std::uint32_t elapsed = os::ticksSince(t32);
    EXPECT_GE(elapsed, 30u);
    // Wide enough for a busy machine, yet it would catch a wrong unit: 30 ms counted in
    // microseconds would give at least 30000.
    EXPECT_LT(elapsed, 2000u);
    EXPECT_GE(os::tickCount64(), t64 + 30);
}

using OsClockFiles = TempFolder;

TEST_F(OsClockFiles, LocalTimesOfNowAndOfAFile) {
    std::time_t before = std::time(nullptr);
    os::LocalDateTime now = os::localNow();
    struct tm tm {};
    localtime_r(&before, &tm);
    // tm_year counts from 1900.
    EXPECT_EQ(now.year, tm.tm_year + 1900);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);

    touch("f");
    struct tm when {};
    when.tm_year = 2004 - 1900;
    when.tm_mon = 2;  // March
    when.tm_mday = 7;
    when.tm_hour = 21;
    when.tm_min = 5;
    when.tm_sec = 9;
    // A negative value leaves it to mktime to find out whether summer time was in force on that
    // date.
    when.tm_isdst = -1;
    // The first entry is the access time and the second the modification time, the one read back
    // below. mktime takes local time and isoText shows local time, so the expected text does not
    // hang on the machine's time zone.
    struct timespec times[2] = {{mktime(&when), 0}, {mktime(&when), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path("f").c_str(), times, 0), 0);
    EXPECT_EQ(os::fileModifiedTime(path("f")).isoText(), "2004-03-07 21:05:09");
    EXPECT_EQ(errorNumberOf([&] { os::fileModifiedTime(path("missing")); }), corvane::err::kFileNotFound);
}

// ---- processes ----

using OsProcess = TempFolder;

TEST_F(OsProcess, ArgumentsReachTheProgramUnchangedAndExitCodesComeBack) {
    // A script that writes each argument on a line of the file named first.
    touch("args.sh", "#!/bin/sh\nout=$1; shift\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out\"\nexit 7\n");
    ::chmod(path("args.sh").c_str(), 0755);
    // Each argument after the first would be changed by a shell: split at the space or semicolon,
    // run as a command, stripped of its quotes or expanded to file names. The script prints one
    // argument per line, so any such change shows in the output.
    std::vector<std::string> args = {
        path("out.txt").string(), "two words", "$(touch " + path("pwned").string() + ")", "a;b", "'quoted'", "*"};
    EXPECT_EQ(os::runProgram(path("args.sh").string(), args), 7);
    EXPECT_EQ(os::readTextFile(path("out.txt")),
              "two words\n$(touch " + path("pwned").string() + ")\na;b\n'quoted'\n*\n");
    // The file would exist had a shell run the touch command inside the argument.
    EXPECT_FALSE(os::exists(path("pwned")));

    EXPECT_EQ(os::runProgram("sh", {"-c", "exit 0"}), 0);
    // The shell kills itself, so there is no exit code; death by a signal is reported as 128 plus
    // its number, here 137.
    EXPECT_EQ(os::runProgram("sh", {"-c", "kill -9 $$"}), 128 + 9);
    // A program that cannot be found raises an error in the caller and is not reported as an exit
    // code.
    EXPECT_EQ(errorNumberOf([] { os::runProgram("corvane-no-such-program", {}); }), corvane::err::kFileNotFound);

    auto child = os::ChildProcess::start("sh", {"-c", "exit 4"});
    EXPECT_GT(child.pid(), 0);
    EXPECT_TRUE(os::processIsRunning(child.pid()));
    // Copied before wait(), so that the check after it does not depend on what child reports once
    // it is done.
    const pid_t ended = child.pid();
    EXPECT_EQ(child.wait(), 4);
    EXPECT_FALSE(os::processIsRunning(ended));
    EXPECT_TRUE(os::processIsRunning(::getpid()));
    EXPECT_TRUE(os::processIsRunning(1)) << "another user's process counts too";
    EXPECT_FALSE(os::processIsRunning(0));
}

TEST_F(OsProcess, OpenDocumentHandsTheTargetToTheOpenerAsOneArgument) {
    // The script writes its argument count and first argument beside itself, so "1|" and the
    // target prove that the name arrived whole, with its spaces and semicolon.
    touch("opener.sh", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$(dirname \"$0\")/opened.txt\"\n");
    ::chmod(path("opener.sh").c_str(), 0755);
    std::string target = path("debug export; rm -rf x.html").string();
    ASSERT_TRUE(os::openDocument(target, path("opener.sh").string()));
    std::string seen;
    // openDocument does not hand back the opener's result, so the test looks for its output every
    // 10 ms, 200 times at most, which is about 2 seconds.
    for (int i = 0; i < 200 && seen.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (os::exists(path("opened.txt"))) seen = os::readTextFile(path("opened.txt"));
    }
    EXPECT_EQ(seen, "1|" + target);
    // A target that begins with a dash would be read by the opener as an option, so it is refused.
    EXPECT_FALSE(os::openDocument("--help", path("opener.sh").string()));
    // A missing opener gives false, where runProgram raises for a missing program.
    EXPECT_FALSE(os::openDocument(target, path("no-opener").string()));
}

// ---- system ----

TEST(OsSystem, MemoryStatusAndPeakResidentGrowth) {
    os::MemoryStatus before = os::memoryStatus();
    EXPECT_GT(before.totalPhysical, 0u);
    EXPECT_GT(before.availablePhysical, 0u);
    EXPECT_LE(before.availablePhysical, before.totalPhysical);
    EXPECT_GT(before.peakResident, 0u);
    // 64 shifted by 20 is 67108864 bytes, or 64 MiB.
    constexpr std::size_t kTouched = 64u << 20;
    std::vector<char> block(kTouched, 1);  // every page written
    os::MemoryStatus after = os::memoryStatus();
    // Only half of the block is demanded, 32 MiB, because the peak before may already have been
    // above the memory in use at that moment, and part of the block then fits under it. Printing
    // one element keeps the block in use up to here.
    EXPECT_GE(after.peakResident, before.peakResident + kTouched / 2) << static_cast<int>(block[kTouched / 2]);
    EXPECT_THAT(os::systemVersionText(), ::testing::StartsWith("Linux "));
}

TEST(OsPassword, SaltedHashesVerifyOnlyTheirPassword) {
    const std::string a = corvane::os::hashPassword("Fenway");
    const std::string b = corvane::os::hashPassword("Fenway");
    // rfind with position 0 tests only the start of the text, so this checks the prefix.
    EXPECT_EQ(a.rfind("$argon2id$", 0), 0u);
    EXPECT_NE(a, b) << "every hash has its own salt";
    EXPECT_EQ(a.find("Fenway"), std::string::npos);
    // A hash written before the password library, and what must not match.
    const std::string older =
        "pbkdf2-sha256$1000$00112233445566778899aabbccddeeff$"
        "45bd3699af0ab3f2affc1f4b4722e590e49acb1f0e636690102d0b8ea7598f40";
    // Besides wrong passwords, the rows cover stored values that are no hash: one equal to the
    // password, an empty one with an empty password, and one with only the right prefix. Each must
    // give false and raise nothing. The older format has to accept its password and still refuse
    // one that is a letter short.
    const struct {
        const char* password;
        std::string stored;
        bool matches;
    } cases[] = {
        {"Fenway", a, true}, {"fenway", a, false}, {"", a, false},      {"Fenway", older, true},
        {"Fenwa", older, false}, {"Fenway", "Fenway", false}, {"", "", false}, {"x", "$argon2id$broken", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(corvane::os::verifyPassword(c.password, c.stored), c.matches) << c.password << " / " << c.stored;
}
