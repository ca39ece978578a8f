/*
 * Runs the program as a child process, once per start, and reads its progress lines from a pipe to
 * work out phase times, line counts, kills and peak memory. The public runs of DynastyRun differ
 * in the arguments, kill moment and stop condition they give to start, which does the fork, the
 * reading loop and the wait. State carried between starts decides what comes next: created_ makes
 * playThrough and runUntil resume, while season_, phase_ and since_ tell credit where elapsed time
 * belongs. The free functions work on what a run leaves: they copy a home folder, compare two
 * databases, or query one for a season's figures and failures.
 */
#include "dynasty_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>

#include "platform/dao/dao.h"

namespace corvane::bench {
namespace {

namespace fs = std::filesystem;

// The order matters: credit uses the value as an index into its four slots.
enum Phase { kOffseason, kRegularSeason, kPlayoffs, kRollover };

// States without a case of their own count as off-season, so 0 and 9 both give kOffseason.
Phase phaseOf(std::int32_t state) {
    if (state == 8) return kRegularSeason;
    if (state >= 10 && state <= 12) return kPlayoffs;
    if (state == 99 || state == 100) return kRollover;
    return kOffseason;
}

// State 0 is left out although phaseOf puts it in the off-season, so a line with state 0 does not
// end rollOverLastSeason.
bool offseasonState(std::int32_t state) { return phaseOf(state) == kOffseason && state != 0; }

// First column of the first row. No row and a NULL both give 0, so a caller cannot tell them from
// a real zero.
std::int64_t cell(dao::Database& db, const std::string& sql, std::vector<corvane::Variant> params = {}) {
    auto rs = db.OpenRecordset(sql, dao::dbOpenSnapshot, dao::dbReadOnly, params);
    return rs->IsEOF() || rs->getValue(0).isNull() ? 0 : rs->getValue(0).toLong();
}

// Splits what arrived on a pipe into whole lines.
class LineReader {
public:
    // The descriptor is borrowed: start opens it and closes it after the loop.
    explicit LineReader(int fd) : fd_(fd) {}
    // False at the end of the stream.
    bool read(std::vector<std::string>& lines) {
        char buffer[4096];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        // An interrupted read returns true so that the caller tries again; end of stream and other
        // errors return false.
        if (n <= 0) return n < 0 && errno == EINTR;
        pending_.append(buffer, static_cast<std::size_t>(n));
        // Only text ended by a newline is handed out. After "ab\ncd" the line "ab" goes out and
        // "cd" waits in pending_ for the next read.
        for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
            lines.push_back(pending_.substr(0, end));
            pending_.erase(0, end + 1);
        }
        return true;
    }
    int fd() const { return fd_; }

private:
    int fd_;
    std::string pending_;
};

// Times in this code are seconds since this point, on a clock that changes to the system time
// don't move.
const auto kRunStart = std::chrono::steady_clock::now();
double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now() - kRunStart).count(); }

}  // namespace

DynastyRun::DynastyRun(DynastyOptions options) : o_(std::move(options)) {
    // With an association already in the home, even the first playThrough or runUntil resumes.
    created_ = o_.resumes;
    // Time before the first progress line with a year is credited to the start year's off-season.
    season_ = o_.year;
    phase_ = kOffseason;
    since_ = now();
}

// Adds the time since since_ to the current season and phase, then moves since_ up. It has to run
// before season_ or phase_ changes, or the time just spent would go to the phase being entered.
// With since_ 10 and at 12.5, the old phase gains 2.5 s.
void DynastyRun::credit(double at) {
    PhaseSeconds& p = phases_[season_];
    double* slot[] = {&p.offseason, &p.regularSeason, &p.playoffs, &p.rollover};
    *slot[phase_] += at - since_;
    since_ = at;
}

ProgramRun DynastyRun::start(const std::vector<std::string>& args, const Kill& kill,
                             const std::function<bool(std::int32_t, std::int32_t)>& stopWhen) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("no pipe");
    std::vector<std::string> all = {o_.program};
    all.insert(all.end(), args.begin(), args.end());
    // The phases count the program's time alone: what this side read of
    // the file between two starts goes to none.
    since_ = now();
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("no fork");
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        // Set after the fork, so the variables reach this child alone and neither this process nor
        // later starts.
        if (o_.checkRosters) setenv("CORVANE_CHECK_ROSTERS", "1", 1);
        if (!killAt_.empty()) setenv("CORVANE_KILL_AT", killAt_.c_str(), 1);
        std::vector<char*> argv;
        // The pointers lead into the strings of `all`, which must stay unchanged until execv.
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(o_.program.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers inherited
        // from the parent; the parent sees status 127.
        _exit(127);
    }
    ++starts_;
    // The parent must give up its write ends: while it held one, that pipe would never report its
    // end and the loop below would not finish.
    close(out[1]);
    close(err[1]);
    const double started = now();
    ProgramRun run;
    LineReader stdoutLines(out[0]), stderrLines(err[0]);
    bool outOpen = true, errOpen = true, stopped = false;
    // The moment of the kill, once known (seconds of the run).
    double killAt = kill.seconds > 0 ? started + kill.seconds : 0;
    // The lines of the work: a resumed start's own lines until "resumed" are not.
    const bool resumed = std::find(args.begin(), args.end(), "--autoresume") != args.end();
    bool working = !resumed;
    double workFrom = started;
    std::int32_t worked = 0;  // lines of the work
    while (outOpen || errOpen) {
        const short none = 0;
        pollfd fds[2] = {{out[0], outOpen ? short(POLLIN) : none, 0}, {err[0], errOpen ? short(POLLIN) : none, 0}};
        // The 50 ms limit lets the kill moment below be checked even while the program writes
        // nothing.
        poll(fds, 2, 50);
        std::vector<std::string> lines, errors;
        // POLLHUP counts too: once the writer is gone and the pipe is empty it may come alone, and
        // the read then finds the end.
        if (outOpen && (fds[0].revents & (POLLIN | POLLHUP))) outOpen = stdoutLines.read(lines);
        if (errOpen && (fds[1].revents & (POLLIN | POLLHUP))) errOpen = stderrLines.read(errors);
        for (const std::string& e : errors) run.errors.push_back(e);
        for (const std::string& line : lines) {
            double seconds = 0;
            std::int32_t year = 0, state = 0;
            // Lines of any other form are dropped here and reach neither the counts, the phases
            // nor stopWhen.
            if (std::sscanf(line.c_str(), "AUTO %lf s season %d state %d", &seconds, &year, &state) != 3) continue;
            if (o_.echo) std::cout << line << "\n" << std::flush;
            if (line.find("invalid roster:") != std::string::npos) run.invalidRosters.push_back(line);
            if (!working) {
                working = line.find(" resumed") != std::string::npos;
                workFrom = now();
            } else if (line.find(" done: ") == std::string::npos) {
                // The last line of a run is followed by its end at once.
                ++worked;
                if (year > 0) ++lines_[year];
                if (kill.afterLines > 0 && worked == kill.afterLines) {
                    // With afterLines 10, ofPace 0.5, work begun at 2 s and the tenth line read at
                    // 7 s, the mean is 0.5 s a line and the kill falls at 7.25 s.
                    killAt = now() + kill.ofPace * (now() - workFrom) / worked;
                }
            }
            if (year > 0) {
                // Credited first, while season_ and phase_ still name what the program was doing
                // up to this line.
                credit(now());
                season_ = year;
                // The text outranks the state number: a line announcing the rollover counts as
                // rollover whatever state it carries.
                phase_ = line.find("rollover started") != std::string::npos ? kRollover : phaseOf(state);
            }
            if (!stopped && stopWhen && stopWhen(year, state)) {
                ::kill(pid, SIGTERM);
                // Ends both the questions to stopWhen and any kill still due; reading goes on
                // until the program closes its streams.
                stopped = true;
            }
        }
        if (!run.killed && !stopped && killAt > 0 && now() >= killAt) {
            ::kill(pid, SIGKILL);
            run.killed = true;
            if (o_.echo) std::cout << "KILLED " << now() - started << " s after the start\n" << std::flush;
        }
    }
    close(out[0]);
    close(err[0]);
    int status = 0;
    rusage usage{};
    // wait4 rather than waitpid, because it also returns the resource usage of this one child.
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    // The time from the last progress line to the program's end goes to the phase it was last in.
    credit(now());
    // Linux gives ru_maxrss in kilobytes, so 2097152 becomes 2048 MB.
    peakRssMb_ = std::max(peakRssMb_, usage.ru_maxrss / 1024.0);
    // A SIGKILL gives 128 + 9 = 137. When the program kills itself, as in runUntil, the status is
    // the same but run.killed stays false and kills_ does not grow.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (run.killed) ++kills_;
    created_ = true;
    return run;
}

std::vector<std::string> DynastyRun::programArgs(std::int32_t seasons, bool withYear) const {
    std::vector<std::string> args = {"--home", o_.home, "--app",  o_.app, "--seed", std::to_string(o_.seed),
                                     "--no-browser", "--fast", "--auto=8"};
    if (withYear) args.push_back("--year=" + std::to_string(o_.year));
    args.push_back("--seasons=" + std::to_string(seasons));
    if (o_.numGames > 0) args.push_back("--numgames=" + std::to_string(o_.numGames));
    return args;
}

// Makes one start per kill until a start ends unkilled, so two kills mean at most three starts. If
// the program ends before a kill's moment, the remaining kills go unused. `seasons` is a total
// from the start year, not a number to add. Roster lines and errors are gathered over all the
// starts, the status is the last one's.
ProgramRun DynastyRun::playThrough(std::int32_t seasons, std::vector<Kill> kills) {
    const std::vector<std::string> args = programArgs(seasons, true);
    ProgramRun total;
    for (std::size_t next = 0;; ++next) {
        std::vector<std::string> a = args;
        // Looked at anew on each turn, since start sets created_: a first start that builds the
        // association is followed by resuming ones.
        if (created_) a.push_back("--autoresume");
        const ProgramRun r = start(a, next < kills.size() ? kills[next] : Kill{});
        total.invalidRosters.insert(total.invalidRosters.end(), r.invalidRosters.begin(), r.invalidRosters.end());
        total.errors.insert(total.errors.end(), r.errors.begin(), r.errors.end());
        if (!r.killed) {
            total.status = r.status;
            return total;
        }
    }
}

ProgramRun DynastyRun::runUntil(std::int32_t seasons, const std::string& point) {
    std::vector<std::string> args = programArgs(seasons, true);
    if (created_) args.push_back("--autoresume");
    killAt_ = point;
    // Empties killAt_ on every way out, a throw from start included, so that the point holds for
    // one start only.
    struct Clear {
        std::string& s;
        ~Clear() { s.clear(); }
    } clear{killAt_};
    return start(args, Kill{});
}

ProgramRun DynastyRun::create() {
    // Stops at the first line whose year and state are both above 0.
    return start(programArgs(1, true), Kill{}, [](std::int32_t year, std::int32_t state) { return year > 0 && state > 0; });
}

ProgramRun DynastyRun::rollOverLastSeason(std::int32_t seasonsPlayed) {
    std::vector<std::string> args = programArgs(seasonsPlayed + 1, false);
    args.push_back("--autoresume");
    // From 2019 with three seasons played, the program is asked for four and stopped at the first
    // off-season line of 2022 or later.
    const std::int32_t next = o_.year + seasonsPlayed;
    return start(args, Kill{}, [next](std::int32_t year, std::int32_t state) {
        return year >= next && offseasonState(state);
    });
}

std::string DynastyRun::associationFile() const {
    std::error_code ec;
    // With the error code a missing folder gives no entries instead of a throw, and the result is
    // an empty string. Directory order is unspecified, so the folder should hold one such file.
    for (const auto& entry : fs::directory_iterator(fs::path(o_.home) / "kva", ec)) {
        if (entry.path().extension() == ".kva") return entry.path().string();
    }
    return {};
}

void copyHome(const std::string& from, const std::string& to) {
    // Whatever `to` held is deleted before the copy, so `from` must not be the same folder or lie
    // inside it.
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
    fs::remove(fs::path(to) / "corvane.lock");
    const fs::path settings = fs::path(to) / "user.xml";
    std::string text;
    {
        std::ifstream in(settings, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string old = (fs::path(from) / "kva").string(), now = (fs::path(to) / "kva").string();
    // Stepping past the inserted path keeps the loop finite when the new path contains the old:
    // from /h to /b/h, "/h/kva" occurs again within "/b/h/kva".
    for (std::size_t at = 0; (at = text.find(old, at)) != std::string::npos; at += now.size()) {
        text.replace(at, old.size(), now);
    }
    std::ofstream(settings, std::ios::binary | std::ios::trunc) << text;
}

namespace {

// One text per row, each field followed by a separator and NULL written as \N, so that NULL and
// empty text stay different. Sorting makes the order of storage irrelevant and is what
// set_difference needs.
std::vector<std::string> rowsOf(dao::Database& db, const std::string& table) {
    std::vector<std::string> rows;
    auto rs = db.OpenRecordset("SELECT * FROM [" + table + "]", dao::dbOpenSnapshot, dao::dbReadOnly);
    const int fields = rs->fieldCount();
    for (; !rs->IsEOF(); rs->MoveNext()) {
        std::string row;
        for (int i = 0; i < fields; ++i) {
            const corvane::Variant v = rs->getValue(i);
            row += v.isNull() ? std::string("\\N") : v.toText();
            row += '\x1f';
        }
        rows.push_back(std::move(row));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

}  // namespace

std::vector<std::string> differingTables(dao::Database& a, dao::Database& b) {
    std::vector<std::string> names = a.tableNames();
    for (const std::string& n : b.tableNames()) {
        if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> differing;
    for (const std::string& table : names) {
        const bool inA = a.tableExists(table), inB = b.tableExists(table);
        if (!inA || !inB) {
            differing.push_back(table + " (only in the " + (inA ? "first" : "second") + ")");
            continue;
        }
        const std::vector<std::string> ra = rowsOf(a, table), rb = rowsOf(b, table);
        if (ra == rb) continue;
        std::vector<std::string> onlyA, onlyB;
        // Repeated rows are counted: one found three times in the first and once in the second
        // appears twice in onlyA.
        std::set_difference(ra.begin(), ra.end(), rb.begin(), rb.end(), std::back_inserter(onlyA));
        std::set_difference(rb.begin(), rb.end(), ra.begin(), ra.end(), std::back_inserter(onlyB));
        // One sample row, the first in sorted order, cut to 240 characters to keep the message
        // readable.
        auto shown = [](const std::vector<std::string>& rows) {
            std::string row = rows.empty() ? std::string("none") : rows.front();
            std::replace(row.begin(), row.end(), '\x1f', '|');
            return row.size() > 240 ? row.substr(0, 240) + "..." : row;
        };
        differing.push_back(table + " (" + std::to_string(ra.size()) + " rows against " + std::to_string(rb.size()) +
                            "; " + std::to_string(onlyA.size()) + " only in the first, as " + shown(onlyA) + "; " +
                            std::to_string(onlyB.size()) + " only in the second, as " + shown(onlyB) + ")");
    }
    return differing;
}

SeasonTransactions seasonTransactions(dao::Database& db, std::int32_t year) {
    auto type = [&](int t) {
        return cell(db, "SELECT COUNT(*) FROM Transactions WHERE YearNumber = ? AND TransactionType = ?", {year, t});
    };
    SeasonTransactions t;
    // Fourteen rows make seven trades.
    t.trades = type(1) / 2;  // a row for each direction
    t.signings = type(4);
    t.releases = type(3);
    t.callups = type(8);
    t.retirements = type(2);
    return t;
}

double majorsMeanAge(dao::Database& db) {
    auto rs = db.OpenRecordset("SELECT AVG(Age) FROM Player INNER JOIN TeamPlayer ON Player.PlayerID = "
                               "TeamPlayer.PlayerID WHERE PlayLevel = 2",
                               dao::dbOpenSnapshot, dao::dbReadOnly);
    // AVG over no players is NULL, which becomes 0 here.
    return rs->IsEOF() || rs->getValue(0).isNull() ? 0 : rs->getValue(0).toDouble();
}

std::int64_t hallOfFameInductees(dao::Database& db, std::int32_t year) {
    return cell(db, "SELECT COUNT(*) FROM HallOfFame WHERE YearElected = ?", {year});
}

std::int64_t allStars(dao::Database& db, std::int32_t year) {
    return cell(db, "SELECT COUNT(*) FROM AllStarHistory WHERE YearNumber = ?", {year});
}

std::string integrityCheck(dao::Database& db) {
    auto rs = db.OpenRecordset("PRAGMA integrity_check", dao::dbOpenSnapshot, dao::dbReadOnly);
    std::string answer;
    // Several rows are joined with "; ", so an answer of exactly "ok" means that was the only row.
    for (; !rs->IsEOF(); rs->MoveNext()) answer += (answer.empty() ? "" : "; ") + rs->getValue(0).toText();
    return answer;
}

std::vector<std::string> seasonResultsFailures(dao::Database& db, std::int32_t gamesPerClub) {
    std::vector<std::string> failures;
    auto rs = db.OpenRecordset("SELECT YearNumber, COUNT(*), SUM(Wins), SUM(Losses), MIN(Wins + Losses), "
                               "MAX(Wins + Losses) FROM SeasonResults GROUP BY YearNumber ORDER BY YearNumber",
                               dao::dbOpenSnapshot, dao::dbReadOnly);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const auto v = [&](int i) { return rs->getValue(i).toLong(); };
        const std::string year = std::to_string(v(0)) + ": ";
        if (v(1) != 30) failures.push_back(year + std::to_string(v(1)) + " clubs");
        // A game gives one club a win and another a loss, so the league's sums must agree.
        if (v(2) != v(3)) failures.push_back(year + "wins " + std::to_string(v(2)) + ", losses " + std::to_string(v(3)));
        // Without a given number the season's own maximum is the measure, so clubs need only agree
        // with each other: a range of 15 to 16 fails, 16 to 16 passes.
        const std::int32_t want = gamesPerClub > 0 ? gamesPerClub : v(5);
        if (v(4) != want || v(5) != want) {
            failures.push_back(year + "games of a club from " + std::to_string(v(4)) + " to " + std::to_string(v(5)));
        }
    }
    return failures;
}

}  // namespace corvane::bench
