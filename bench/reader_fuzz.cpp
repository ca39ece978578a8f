// Fuzz runs of the readers of files from outside. For each reader a few
// seeds are written by the program's own writers (or in the form its tests
// use), then damaged at random; every case runs in a child process of its
// own, on its own copy of a small association, under a time and memory
// bound. A case counts as a crash when the child dies of a signal (or of an
// exception no caller catches), a hang when it outlives its bound; a refusal
// must leave the association's rows as they were, write nothing outside
// the home folder and tell the user the file and the fault.
//
// Built with the tree, run by hand (not by CI):
//   CORVANE_FUZZ_SECONDS=180 build/bench/reader_fuzz --gtest_filter='*Ball*'
// The table of each reader goes to stdout (and CORVANE_FUZZ_TABLE, appended).
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>

#include "addins/downloads.h"
#include "core/tests/bad_files_test_support.h"
#include "core/engine_settings.h"
#include "core/app_context.h"
#include "ui/framework/tests/page_lifecycle_test_support.h"
#include "ui/framework/msgbox.h"
#include "core/notices.h"
#include "core/startup.h"
#include "historical/historical_db.h"
#include "historical/import/schedule_files.h"
#include "historical/import/tests/schedule_test_support.h"
#include "ui/import/schedule_windows.h"
#include "maintenance/maintenance_hooks.h"
#include "maintenance/patch_files.h"
#include "money/draft_strategies.h"
#include "online/changes_file.h"
#include "online/internet.h"
#include "online/online_archive.h"
#include "platform/compress/zip_archive.h"
#include "platform/net/transfer.h"
#include "ui/online/draft_profile.h"
#include "platform/os/files.h"
#include "records/pictures.h"
#include "sim/model/engine_tunables.h"
#include "records/park_files.h"
#include "ui/editors/ballpark/stadium_editor.h"

namespace corvane::fuzz {
namespace {

namespace fs = std::filesystem;
using corvane::Variant;

// What the reader made of a case, and what it told.
struct Outcome {
    // Sent to the parent as the letter A or R. Only an R makes the parent compare the
    // association's rows and judge the message.
    bool accepted = false;
    std::string message;
};
using Reader = std::function<Outcome(const std::string& path)>;

struct Tally {
    // A case adds to at most one of crashes, hangs, accepted and refused. clear and assocWrites
    // are counted among the refused alone, while outsideWrites is judged apart, so one case can be
    // refused and an outside write too.
    int cases = 0, crashes = 0, hangs = 0, accepted = 0, refused = 0, clear = 0, assocWrites = 0, outsideWrites = 0;
    // Only the first example of a kind is held, so the table stays short however often the kind
    // comes up.
    std::map<std::string, std::string> examples;  // kind of fault -> one message or signal
};

// Bounds the random damage of one reader, not the seeds or the listed bad cases before it. Unset
// gives 20; text that atoi reads as 0, or a negative number, is raised to 1.
int seconds() {
    const char* s = std::getenv("CORVANE_FUZZ_SECONDS");
    return s ? std::max(1, std::atoi(s)) : 20;
}
// 3 GiB of address space, set in the child alone, so that a length field read from a damaged file
// makes the allocation fail there and does not eat the machine's memory.
constexpr rlim_t kCaseMemory = 3ull << 30;

// A file that cannot be opened gives an empty string, not an error.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The rows of every table of a database file, as one text digest.
std::string rowsDigest(const std::string& path) {
    // SQLite can hand back a handle even when opening fails, so it is closed on that path too. The
    // word returned there can never equal a digest, which is all digits.
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "unreadable";
    }
    std::uint64_t h = 1469598103934665603ull;
    // Each byte is xored in and then multiplied through, so order counts as well as content. A
    // NULL column arrives as a null pointer with length 0 and the loop never touches it.
    const auto mix = [&](const void* p, int n) {
        for (int i = 0; i < n; ++i) h = (h ^ static_cast<const unsigned char*>(p)[i]) * 1099511628211ull;
    };
    std::vector<std::string> tables;
    sqlite3_stmt* st = nullptr;
    // Sorted by name, so the digest does not depend on the order the tables were created in. The
    // names are all collected first because the same statement pointer then serves the table
    // queries.
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name", -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW) tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    for (const auto& t : tables) {
        mix(t.data(), static_cast<int>(t.size()));
        const std::string sql = "SELECT * FROM \"" + t + "\" ORDER BY rowid";
        // A table on which this query cannot be prepared adds just its name to the digest.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) continue;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 0, n = sqlite3_column_count(st); i < n; ++i) {
                // The type is read before the value, since fetching a number as a blob converts
                // it. It is mixed in as well, so that the integer 1 and the text '1', whose bytes
                // are then alike, still give different digests, as do NULL and an empty text.
                const int type = sqlite3_column_type(st, i);
                mix(&type, sizeof type);
                mix(sqlite3_column_blob(st, i), sqlite3_column_bytes(st, i));
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return std::to_string(h);
}

// Every file under the folder with its size and time: what a case wrote.
std::string folderDigest(const fs::path& folder) {
    std::string out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // The link itself is examined, not what it points to: a new link shows as an entry of its
        // own type and its target is never measured. Contents are not read, so a rewrite of equal
        // length shows by its time alone.
        const auto st = it->symlink_status(ec);
        out += it->path().string() + ":" + std::to_string(static_cast<int>(st.type()));
        if (fs::is_regular_file(st)) {
            out += ":" + std::to_string(fs::file_size(it->path(), ec)) + ":" +
                   std::to_string(fs::last_write_time(it->path(), ec).time_since_epoch().count());
        }
        out += "\n";
    }
    return out;
}

// The association of the life-cycle tests with the maintenance hooks, a
// historical database of its clubs in the home folder, and folders beside
// the home folder that nothing may write into.
class ReaderFuzz : public corvane::test::PageLifecycleTest {
protected:
    void SetUp() override {
        PageLifecycleTest::SetUp();
        core::openReferenceDatabases();
        maintenance::installMaintenanceHooks();
        sim::installEngineSettingsHooks();
        ASSERT_TRUE(core::loadEngineSettings(""));
        corvane::test::installLeagueCalendar();
        {
            auto db = dao::openDatabase(file_);
            // Ties the teams to the historical clubs made below: team 3 gets 'T3', the id of the
            // club listed as NL, T3, R3. The schedule seeds name the same club R3.
            db->Execute("UPDATE Team SET ForceLahman = 'T' || TeamID");
            db->Execute("UPDATE World SET GUID_ID = 'ASSOC-1'");
            db->Close();
        }
        std::vector<historical::test::HistoricalClub> clubs;
        for (int t = 1; t <= 4; ++t)
            clubs.push_back({t <= 2 ? "AL" : "NL", "T" + std::to_string(t), "R" + std::to_string(t)});
        historical::test::makeHomeHistoricalDatabase(folder_.path(), 2006, clubs);
        fs::create_directories(inputs_);
        fs::create_directories(beside_);
        // Taken after the updates above and with their connection closed, so that it describes the
        // file each child will copy.
        pristine_ = rowsDigest(file_);
    }
    void TearDown() override {
        PageLifecycleTest::TearDown();
        core::closeReferenceDatabases();
        corvane::core::clearStartupHooks();
    }

    // The association as the child's reader finds it: a copy of the
    // pristine file, open.
    std::string openCopy() {
        // Runs in the child, and each case uses the same path. The old copy must go first because
        // copy_file throws when its target exists, and the -wal and -shm files with it, or SQLite
        // could apply the last case's log to the fresh copy. An empty result means the association
        // did not open.
        const std::string copy = (folder_.path() / "kva" / "Fuzz Case.kva").string();
        std::error_code ec;
        for (const char* tail : {"", "-wal", "-shm"}) fs::remove(copy + tail, ec);
        fs::copy_file(file_, copy);
        if (!core::openAssociation(copy, false, 0, false)) return {};
        return copy;
    }

    // Runs the reader on the case in a child; the tally counts what came of it.
    void runCase(const std::string& path, const Reader& reader, Tally& tally) {
        // The watched places are the inputs, the folder beside the home folder and the
        // application's html folder. The case file lies in the first, so a reader that alters or
        // deletes its own input is counted as writing outside.
        const std::string before = folderDigest(inputs_) + folderDigest(beside_) + folderDigest(fs::path(CORVANE_TEST_APP_DIR) / "html");
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        // Fork copies the unwritten stdio buffers too; emptied here, they cannot come out a second
        // time from the child.
        std::fflush(nullptr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(out[0]);
            const rlimit mem{kCaseMemory, kCaseMemory};
            setrlimit(RLIMIT_AS, &mem);
            // A reader that writes to a relative path then lands in a watched folder. Exit codes
            // 90 and 91 mark a failed preparation, and like every code but 0 they are counted as
            // crashes.
            if (chdir(beside_.c_str()) != 0) _exit(90);
            std::string report;
            const std::string copy = openCopy();
            if (copy.empty()) _exit(91);
            std::vector<std::string> boxes;
            // Answers each box at once so that no case waits for a user: yes to a question
            // containing "Are you sure", OK to everything else. The texts are kept as part of what
            // the user was told.
            ui::ScopedMsgBoxHandler h([&](const std::string& text, int, const std::string&) {
                boxes.push_back(text);
                return text.find("Are you sure") != std::string::npos ? ui::vbYes : ui::vbOK;
            });
            // The child inherits the messages shown before the fork; only those from this index on
            // belong to the reader.
            const std::size_t shownBefore = common_->shown().size();
            Outcome o;
            try {
                o = reader(path);
            } catch (const std::exception& e) {
                // No caller of the entry point catches for it: the program stops.
                report = "E" + std::string(e.what());
                (void)!write(out[1], report.data(), report.size());
                // The exception's text is already in the pipe, so the parent can put it beside the
                // exit code in the crash example.
                _exit(3);
            }
            // The reader's message ends: what it left for the user is shown.
            corvane::core::showNotices();
            std::string told = o.message;
            for (std::size_t i = shownBefore; i < common_->shown().size(); ++i) told += "\n" + common_->shown()[i].prompt;
            for (const auto& b : boxes) told += "\n" + b;
            try {
                // Closed before the digest so that the rows are read back from the file with the
                // reader's association no longer open. An exception here is swallowed, since the
                // outcome still has to be reported.
                core::closeAssociation();
            } catch (const std::exception&) {
            }
            // One letter, the digest, the separator, then all that was told. The digest never
            // contains the separator, so the first one found ends it even if a message holds
            // another.
            report = std::string(o.accepted ? "A" : "R") + rowsDigest(copy) + "\x1F" + told;
            (void)!write(out[1], report.data(), report.size());
            // Leaves without the exit handlers and static destructors inherited from the test
            // program, which belong to the parent.
            _exit(0);
        }
        // As long as the parent holds a write end of its own, the draining read below would never
        // see the end of the pipe and would block for good.
        close(out[1]);
        std::string report;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(caseSeconds_);
        int status = 0;
        bool hung = false;
        // Reading goes on while the child runs, because a report larger than the pipe's buffer
        // would otherwise block the child's write and pass for a hang. The poll waits at most 100
        // ms, so the child's end and the deadline are looked at about ten times a second.
        for (;;) {
            pollfd p{out[0], POLLIN, 0};
            if (poll(&p, 1, 100) > 0) {
                char buf[65536];
                const ssize_t n = read(out[0], buf, sizeof buf);
                if (n > 0) report.append(buf, static_cast<std::size_t>(n));
            }
            // Asked before the deadline is, so a child that has just finished in time is not
            // counted as hung.
            if (waitpid(pid, &status, WNOHANG) == pid) break;
            if (std::chrono::steady_clock::now() > deadline) {
                // The second wait blocks, but only until the kill takes effect, and leaves no
                // zombie behind. The status now shows a signal, which is why the hang is
                // remembered in a flag of its own.
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                hung = true;
                break;
            }
        }
        // The child may have written its report and ended between the last poll and the wait, so
        // what is left in the pipe is fetched here.
        for (char buf[65536];;) {
            const ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            report.append(buf, static_cast<std::size_t>(n));
        }
        close(out[0]);
        ++tally.cases;
        const std::string name = fs::path(path).filename().string();
        // The text passed in is built before the kind is looked up, so keep() copies the file of
        // each hang, crash or written association, also when the example itself is dropped.
        const auto note = [&](const std::string& kind, const std::string& what) {
            if (!tally.examples.count(kind)) tally.examples[kind] = what.substr(0, 300);
        };
        // Tested before the signal, as a child killed at its deadline would otherwise be counted
        // as a crash.
        if (hung) {
            ++tally.hangs;
            note("hang", "case kept as " + keep(path, "hang"));
        } else if (WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0)) {
            ++tally.crashes;
            note("crash", (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                                : "exit " + std::to_string(WEXITSTATUS(status))) +
                              " " + report + "; case kept as " + keep(path, "crash"));
        } else if (!report.empty() && report[0] == 'A') {
            // An accepted file may change the association, so its rows are not compared.
            ++tally.accepted;
        } else if (!report.empty()) {
            ++tally.refused;
            // For "R123", the separator and "text", the cut is at 4: three characters from index 1
            // give the digest 123, and the message starts at 5.
            const auto cut = report.find('\x1F');
            const std::string digest = report.substr(1, cut - 1), told = report.substr(cut + 1);
            lastTold_ = told;
            // A refusal must have undone or never begun its changes: one differing row, or one
            // more or less, changes the digest.
            if (digest != pristine_) {
                ++tally.assocWrites;
                note("association written", told + "; case kept as " + keep(path, "written"));
            }
            // Clear: it names the file and is short enough to read.
            if (told.find(name) != std::string::npos && told.size() < 2000) {
                ++tally.clear;
            } else {
                note("unclear", told.empty() ? "(nothing told)" : told);
            }
        }
        const std::string after = folderDigest(inputs_) + folderDigest(beside_) + folderDigest(fs::path(CORVANE_TEST_APP_DIR) / "html");
        // Each case takes its own listing beforehand, so a file left in the html folder is charged
        // to the case that wrote it and not to the ones after.
        if (after != before) {
            ++tally.outsideWrites;
            note("outside write", after);
        }
        // What a case wrote beside the input is gone before the next.
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(beside_, ec)) fs::remove_all(e.path(), ec);
    }

    // The next case is written under the same name, so a case worth looking at has to be copied
    // away at once. The running number keeps several of one kind apart.
    std::string keep(const std::string& path, const std::string& kind) {
        const fs::path dir = fs::path(CORVANE_FUZZ_KEEP_DIR);
        std::error_code ec;
        fs::create_directories(dir, ec);
        const fs::path kept = dir / (readerName_ + "-" + kind + "-" + std::to_string(++kept_) + fs::path(path).extension().string());
        // A case that is a symbolic link is kept as a link, not as a copy of whatever it points
        // to.
        fs::copy_file(path, kept, fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks, ec);
        return kept.string();
    }

    // The fixed bad cases first, then random damage of the seeds until the time is up.
    // With wrap (the compression a file travels in), half the cases are
    // damaged before it, half after.
    void fuzz(const std::string& readerName, const std::vector<std::string>& seeds, const std::string& fileName,
              const Reader& reader, bool text, const std::function<std::string(const std::string&)>& wrap = {}) {
        readerName_ = readerName;
        // Taken again because a test may have changed the association since SetUp, as those do
        // that insert or update rows before they write their seeds. With the older digest each
        // refusal would look like a write.
        pristine_ = rowsDigest(file_);
        const fs::path target = inputs_ / fileName;
        // Every seed is a file the reader takes.
        for (const auto& seed : seeds) {
            // A tally of its own keeps the undamaged seeds out of the table. A seed that is not
            // taken fails the test without stopping it, but the damage that follows then tells
            // little about the reader.
            Tally good;
            test::writeBadFile(inputs_, fileName, {"seed", wrap ? wrap(seed) : seed, ""});
            runCase(target.string(), reader, good);
            EXPECT_EQ(good.accepted, 1) << readerName << ": " << lastTold_
                                        << (good.examples.empty() ? "" : good.examples.begin()->second);
        }
        Tally tally;
        for (const auto& seed : seeds) {
            for (const auto& c : text ? test::badTextFiles(seed) : test::badBinaryFiles(seed)) {
                test::writeBadFile(inputs_, fileName, c);
                runCase(target.string(), reader, tally);
                // A wrapped reader gets each listed case twice, first as it is and then
                // compressed, so that both the unpacking and the parsing behind it are reached. A
                // link has a target and no bytes to compress, so it runs once.
                if (!wrap || !c.linkTarget.empty()) continue;
                test::writeBadFile(inputs_, fileName, {c.name, wrap(c.bytes), ""});
                runCase(target.string(), reader, tally);
            }
        }
        // Seeded from the reader's name, so a build draws the same damage in the same order on
        // each run; how far it gets depends on the time allowed.
        std::mt19937_64 rng(std::hash<std::string>{}(readerName));
        // Checked only between cases: the last one may run on until its own bound.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds());
        while (std::chrono::steady_clock::now() < end) {
            std::error_code ec;
            // The last listed case may have left a link here, and writing through it would
            // overwrite its target instead of making a new file.
            fs::remove(target, ec);
            const std::string& seed = seeds[rng() % seeds.size()];
            // The stream is a temporary and closes at the end of the statement, so the whole file
            // is on disk before the child starts.
            std::ofstream(target, std::ios::binary)
                << (!wrap ? test::mutate(seed, rng) : rng() % 2 ? wrap(test::mutate(seed, rng)) : test::mutate(wrap(seed), rng));
            runCase(target.string(), reader, tally);
        }
        std::ostringstream row;
        row << "| " << readerName << " | " << tally.cases << " | " << tally.crashes << " | " << tally.hangs << " | "
            << tally.clear << " of " << tally.refused << " refused | " << tally.accepted << " | " << tally.assocWrites
            << " | " << tally.outsideWrites << " |\n";
        for (const auto& [kind, what] : tally.examples) row << "    " << kind << ": " << what << "\n";
        std::cout << row.str();
        if (const char* table = std::getenv("CORVANE_FUZZ_TABLE")) std::ofstream(table, std::ios::app) << row.str();
        // These four fail the test. Unclear refusals and damaged files that were accepted are only
        // reported in the table.
        EXPECT_EQ(tally.crashes, 0);
        EXPECT_EQ(tally.hangs, 0);
        EXPECT_EQ(tally.assocWrites, 0);
        EXPECT_EQ(tally.outsideWrites, 0);
    }

    // For readers that speak through the shown messages or boxes: runCase gathers those itself, so
    // no text is needed here.
    static Outcome told(bool accepted) { return {accepted, {}}; }

    // Named after the home folder and placed next to it: a home folder x gives x-inputs and
    // x-beside, neither of them inside x.
    fs::path inputs_ = folder_.path().parent_path() / (folder_.path().filename().string() + "-inputs");
    fs::path beside_ = folder_.path().parent_path() / (folder_.path().filename().string() + "-beside");
    std::string pristine_, readerName_, lastTold_;
    int kept_ = 0;
    // Seconds one child may take. A test whose reader has a longer bound of its own raises it
    // before calling fuzz.
    int caseSeconds_ = 10;
};

// Clubs 1 and 2 are AL and clubs 3 and 4 NL, as in the historical database of SetUp. Visitor 1 at
// home club 3 on 20060404 gives "20060404","0","Mon","R1","AL",1,"R3","NL",1,"d","","". The
// weekday is the same whatever the date.
std::string retroLine(const std::string& date, int vis, int home, int number = 0) {
    return "\"" + date + "\",\"" + std::to_string(number) + "\",\"Mon\",\"R" + std::to_string(vis) + "\",\"" +
           (vis <= 2 ? "AL" : "NL") + "\",1,\"R" + std::to_string(home) + "\",\"" + (home <= 2 ? "AL" : "NL") +
           "\",1,\"d\",\"\",\"\"\r\n";
}

// Every pair of clubs twice, a day apart.
std::string retroSeed() {
    std::string s;
    int day = 3;
    // Twelve lines in all: each of the four clubs visits each of the other three once.
    for (int a = 1; a <= 4; ++a)
        for (int b = 1; b <= 4; ++b)
            if (a != b) s += retroLine("200604" + std::string(day < 10 ? "0" : "") + std::to_string(day++ % 28 + 1), a, b);
    return s;
}

TEST_F(ReaderFuzz, RetrosheetScheduleInAReplay) {
    fuzz("Retrosheet schedule (replay)", {retroSeed()}, "2006SKED.TXT", [&](const std::string& path) {
        const fs::path folder = folder_.path() / "mods" / "retrosheet";
        fs::create_directories(folder);
        std::error_code ec;
        // The home folder outlives the child, and fs::copy does not overwrite: without the removal
        // the reader would be given the file of an earlier case.
        fs::remove(folder / "2006SKED.TXT", ec);
        fs::copy(path, folder / "2006SKED.TXT", fs::copy_options::copy_symlinks, ec);
        // Queued before the offer is made, because the question is asked inside that call.
        common_->scriptAnswer(corvane::core::kConfirmYes);
        historical::offerRealSchedule();
        // The replay's import tells nothing when it is done: the file is recorded.
        return told(core::worldInfo().getText(corvane::core::winScheduleFile).ends_with("2006SKED.TXT"));
    }, true);
}

TEST_F(ReaderFuzz, RetrosheetScheduleChosenInTheOptions) {
    fuzz("Retrosheet schedule (options)", {retroSeed()}, "2006SKED.TXT", [&](const std::string& path) {
        common_->scriptAnswer(corvane::core::kConfirmYes);
        historical::frmRetrosheet window;
        window.prepare();
        window.checkAndImport(path);
        // The window returns no result, so success is read from the last message shown.
        return told(!common_->shown().empty() && common_->shown().back().prompt.find("Complete") != std::string::npos);
    }, true);
}

TEST_F(ReaderFuzz, OtherGamesSchedule) {
    std::string seed = "# day,away,home\r\n";
    // Two games a day, 1 at 2 and 3 at 4, so each club plays once on each of the six days.
    for (int d = 1; d <= 6; ++d) seed += std::to_string(d) + ",1,2,1\r\n" + std::to_string(d) + ",3,4,1\r\n";
    fuzz("Other game's schedule", {seed}, "sched.csv", [&](const std::string& path) {
        historical::frmImportOOTP window;
        window.prepare();
        window.chooseFile(path);
        // A file can already be refused when it is chosen; the import is then not started.
        if (window.chosenFile().empty()) return told(false);
        window.importSchedule();
        return told(common_->shown().back().prompt == "Schedule Import Complete.");
    }, true);
}

TEST_F(ReaderFuzz, ScheduleDefinitionFile) {
    // The fixture's schedule with every club playing as often.
    {
        ASSERT_TRUE(open());
        // Moves the later games two clubs up, so that one between clubs 1 and 2 becomes one
        // between 3 and 4.
        core::assocExecute("UPDATE Games SET HomeTeamID = HomeTeamID + 2, VisTeamID = VisTeamID + 2 WHERE GamesID > 6");
        historical::exportScheduleDefinition((inputs_ / "seed.kvc").string());
        // Closed before any case runs: the file is copied for each child, and an SQLite connection
        // must not be carried across a fork.
        core::closeAssociation();
    }
    fuzz(".kvc schedule definition", {readAll(inputs_ / "seed.kvc")}, "league.kvc", [&](const std::string& path) {
        historical::importScheduleDefinitionFrom(path);
        // Matches the start of the message only, as more text may follow it.
        return told(common_->shown().back().prompt.rfind("Schedule Import Complete", 0) == 0);
    }, true);
}

TEST_F(ReaderFuzz, DraftProfile) {
    const std::string seed = (inputs_ / "seed.pi").string();
    ASSERT_TRUE(money::writeDraftProfileFile(seed, money::pdt_Initial, {{1, 2, 1}, {3, 10, 12}, {11, 25, 4}}));
    const std::string amateur = (inputs_ / "seed.pa").string();
    ASSERT_TRUE(money::writeDraftProfileFile(amateur, money::pdt_Ammy, {{1, 5, 2}}));
    // Both seeds are run under the .pi name, so a window prepared for the initial draft has to
    // load the amateur profile as well.
    fuzz("Draft profile", {readAll(seed), readAll(amateur)}, "profile.pi", [&](const std::string& path) {
        online::frmDProfile d;
        d.init(money::pdt_Initial);
        d.prepare();
        const bool loaded = d.loadFile(path);
        money::DraftStrategies s;
        // A second reader of the same file. Its result does not enter the outcome, but a crash,
        // hang or exception in it ends the case just the same.
        money::loadDraftProfileFile(path, 1, s);
        return told(loaded);
    }, false);
}

// The owner's changes files, made by the owner's writer, compressed as they travel.
class ChangesFuzz : public ReaderFuzz {
protected:
    std::string seedFile(std::int32_t type) {
        EXPECT_TRUE(open());
        // Gives club 1 a lineup, a request and a signing goal with one player, so that the writers
        // have rows to put in the file. They stay in the association, and each child's copy starts
        // with them.
        core::assocExecute("INSERT INTO LineUp (TeamID, LineUpName, Type, PlayLevel) VALUES (1, 'Mine', 1, 2)");
        core::assocExecute("INSERT INTO LineupPlayer (LineupID, PlayerID, BattingPos, FieldingPos) SELECT MAX(LineUpID), 1, 3, 7 FROM LineUp");
        core::assocExecute("INSERT INTO mp_Requests (RequestProcessed, TeamID, MessageType, PlayerID) VALUES (False, 1, 1, 2)");
        core::assocExecute("INSERT INTO FASigningGoals (GoalID, ID, TeamID, Description) VALUES ('G1', 1, 1, 'Bats')");
        core::assocExecute("INSERT INTO FASigningGoalPlayers (GoalID, PlayerID, Years, PercentIncrease) VALUES ('G1', 5, 2, 10)");
        const std::string path = (inputs_ / (type == 1 ? "seed.kvm" : "seed.kvg")).string();
        {
            // The writer's block ends before the association is closed, so the writer never
            // outlives the database it reads from.
            online::CMPChangesProc writer;
            if (type == 1) writer.writeRosterMovesFile(1, path);
            else writer.writeFreeAgentGoalsFile(1, path);
        }
        core::closeAssociation();
        return readAll(path);
    }
    // As the file travels.
    std::string compressed(const std::string& plain) {
        const std::string path = (inputs_ / "packing.tmp").string();
        // The compression works on files, so the text takes a detour through one. The temporary
        // stream has closed by the next line, where the file is packed onto itself.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << plain;
        online::compressFile(path, path);
        std::string out = readAll(path);
        fs::remove(path);
        return out;
    }
    // The type is captured by value because the returned reader is called long after this function
    // has ended.
    Reader importer(std::int32_t type) {
        return [this, type](const std::string& path) {
            const std::string name = type == 1 ? online::CMPChangesProc::getRosterMovesFileName(1)
                                               : online::CMPChangesProc::getFreeAgentGoalsFileName(1);
            std::error_code ec;
            fs::copy(path, fs::path(online::CInternet::kvaFolder()) / name, fs::copy_options::copy_symlinks, ec);
            const std::size_t before = common_->shown().size();
            online::CMPChangesProc().import(1, type, true);
            bool imported = false;
            // Every message since the import began is searched, not just the last, so a later
            // notice cannot hide the success.
            for (std::size_t i = before; i < common_->shown().size(); ++i)
                imported = imported || common_->shown()[i].prompt.find("have been imported") != std::string::npos;
            return told(imported);
        };
    }
};

TEST_F(ChangesFuzz, RosterMovesFile) {
    const std::string seed = seedFile(1);
    // The message of a refusal is searched for this file name, so it decides whether the refusal
    // counts as clear.
    fuzz("Changes file (roster moves)", {seed}, "1_moves.kvm", importer(1), false,
         [this](const std::string& plain) { return compressed(plain); });
}

TEST_F(ChangesFuzz, FreeAgentGoalsFile) {
    const std::string seed = seedFile(2);
    fuzz("Changes file (free-agent goals)", {seed}, "1_goal.kvg", importer(2), false,
         [this](const std::string& plain) { return compressed(plain); });
}

// A photo as the photo folders hold them, and as the player editor takes one.
std::string jpegSeed() {
    std::string s = "\xFF\xD8\xFF\xE0";
    // The lengths 16 and 19 are given because these pieces contain zero bytes; built from the bare
    // literal, the string would end at the first of them.
    s += std::string("\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 16);
    s += std::string("\xFF\xC0\x00\x11\x08\x00\x60\x00\x40\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 19);
    s += std::string(200, '\x55') + "\xFF\xD9";
    return s;
}

TEST_F(ReaderFuzz, PlayerPhoto) {
    fuzz("Player photo", {jpegSeed()}, "FIRST1_LAST1.jpg", [&](const std::string& path) {
        std::string problem;
        const bool chosen = !records::readChosenPicture(path, problem).empty();
        // Runs even when the first reader took the photo, so both ways in see each case. One of
        // them accepting is enough, but the message comes from the first alone.
        const std::int32_t id = records::importPlayerPicture(1, path);
        return Outcome{chosen || id > 0, problem};
    }, false);
}

TEST_F(ReaderFuzz, AddInCatalogue) {
    const std::string seed =
        "<?xml version=\"1.0\"?><CATALOGUE><ADDIN><NAME>Hello</NAME><DESCRIPTION>Says hello</DESCRIPTION><AUTHOR "
        "website=\"http://example.org\">Pat</AUTHOR><SCREENSHOT_URL>http://example.org/s.png</SCREENSHOT_URL>"
        "<DOWNLOAD_FILES><FILE sha256=\"" + std::string(64, 'a') + "\">http://example.org/hello.so</FILE>"
        "</DOWNLOAD_FILES></ADDIN></CATALOGUE>";
    fuzz("Add-in catalogue", {seed}, "catalogue.xml", [&](const std::string& path) {
        std::vector<addins::CatalogueEntry> entries;
        std::string problem;
        // As the download gives it: at most its limit of bytes.
        std::ifstream in(path, std::ios::binary);
        std::string text;
        // The last, short read puts the stream into a failed state, yet gcount still gives the
        // bytes it brought, so the tail is appended before the loop ends.
        for (char buf[65536]; in && text.size() < net::TransferOptions{}.maxBytes;) {
            in.read(buf, sizeof buf);
            text.append(buf, static_cast<std::size_t>(in.gcount()));
        }
        const bool ok = addins::parseCatalogue(text, path, entries, problem);
        return Outcome{ok, problem};
    }, true);
}

// An add-in pack's zip as the installation checks and unpacks it, into the
// home folder's add-in folder.
TEST_F(ReaderFuzz, AddInPackZip) {
    const fs::path a = inputs_ / "xxx_evil.txt", b = inputs_ / "pack.so";
    std::ofstream(a) << "hello";
    std::ofstream(b) << std::string(3000, 'b');
    compress::packZip(inputs_ / "seed.zip", {a, b});
    const std::string seed = readAll(inputs_ / "seed.zip");
    // The same archive with a name that climbs out of the folder.
    std::string climbing = seed;
    // The three letters give way to three others, so no length or offset in the archive changes. A
    // zip holds each name twice, before the data and in the directory at its end, hence the loop;
    // it stops because the new name no longer matches.
    for (std::size_t at; (at = climbing.find("xxx_evil.txt")) != std::string::npos;) climbing.replace(at, 3, "../");
    fs::remove(a);
    fs::remove(b);
    fs::remove(inputs_ / "seed.zip");
    fuzz("Add-in pack zip", {seed}, "pack.zip", [&](const std::string& path) {
        const fs::path folder = folder_.path() / "addins";
        try {
            compress::ZipReader zip(path);
            // Each entry is checked before the first one is unpacked. A refusal comes as an
            // exception from any of these calls, and the file's name is put in front of it for the
            // user.
            for (std::size_t k = 0; k < zip.entryCount(); ++k) zip.checkEntry(k);
            compress::unpackZip(path, folder, addins::kMaxUnpackedBytes);
        } catch (const std::exception& e) {
            return Outcome{false, fs::path(path).filename().string() + " is refused: " + e.what()};
        }
        return told(true);
    }, false);
    Tally climb;
    test::writeBadFile(inputs_, "pack.zip", {"climbing", climbing, ""});
    // Here unpackZip is called without the entry check before it, so the unpacking has to refuse
    // the climbing name by itself.
    runCase((inputs_ / "pack.zip").string(), [&](const std::string& path) {
        try {
            compress::unpackZip(path, folder_.path() / "addins", addins::kMaxUnpackedBytes);
        } catch (const std::exception& e) {
            return Outcome{false, "pack.zip is refused: " + std::string(e.what())};
        }
        return told(true);
    }, climb);
    EXPECT_EQ(climb.refused, 1) << "a name out of the folder";
    EXPECT_EQ(climb.outsideWrites, 0);
}

TEST_F(ReaderFuzz, BallParkFile) {
    ASSERT_TRUE(open());
    ASSERT_EQ(records::exportParkFile(1, (inputs_ / "seed.prk").string()), "");
    core::closeAssociation();
    fuzz("Ball-park file", {readAll(inputs_ / "seed.prk")}, "park.prk", [&](const std::string& path) {
        // An empty text means the park was taken. Park 1 was exported and goes into park 2, so the
        // import has something to change.
        const std::string why = records::importParkFile(2, path);
        return Outcome{why.empty(), why.empty() ? std::string() : ui::kImportFailed + why};
    }, false);
}

TEST_F(ReaderFuzz, PatchFile) {
    // Holds one statement inside an S element and one directly under PATCH, so both places are
    // read and damaged.
    const std::string seed = "<PATCH><DESCRIPTION>Renames team 2.</DESCRIPTION><S><STATEMENTS>UPDATE Team SET TeamName = "
                             "'Fixed' WHERE TeamID = 2</STATEMENTS></S><STATEMENTS>UPDATE Team SET Nickname = 'Patched' "
                             "WHERE TeamID = 2</STATEMENTS></PATCH>";
    caseSeconds_ = 40;  // beyond the patch's own bound
    fuzz("Patch file", {seed}, "fix.PAT", [&](const std::string& path) {
        return told(maintenance::applyPatchFile(nullptr, path, core::defaultAnswers()).applied());
    }, true);
}

}  // namespace
}  // namespace corvane::fuzz
