/*
 * Plays one seeded workload through the SQLite linked in here and, as a child process, through the
 * stock program, then compares what the two leave behind. Logs come first, then rows, then the
 * copies taken on the way, then the integrity checks and last the raw bytes. One string carries
 * the result through the stages: empty means agreement so far, and the first text put in it stops
 * the later comparisons. The child processes hand their results back through files, since
 * std::system returns just a status.
 */
#include "differential.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "workload.h"

namespace corvane::sqlitework {
namespace {

// A file that cannot be opened reads as an empty string, so a missing log shows up as a difference
// and not as an error here.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }  // the paths are the test's own

// The first line where a and b differ, each shortened.
std::string firstDifference(const std::string& what, const std::string& a, const std::string& b) {
    std::istringstream ia(a), ib(b);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool ga = static_cast<bool>(std::getline(ia, la)), gb = static_cast<bool>(std::getline(ib, lb));
        if (!ga && !gb) return "";
        if (!ga) la = "(end)";
        if (!gb) lb = "(end)";
        // The flags count beside the text: a real line reading "(end)" against a log that has
        // ended is still a difference.
        if (la != lb || !ga || !gb)
            return what + " differ at line " + std::to_string(line) + ":\n  ours:  " + la.substr(0, 400) +
                   "\n  stock: " + lb.substr(0, 400);
    }
}

// The answer comes back through FILE.check, and the newline printed after it is cut so that the
// caller can compare with a plain "ok".
std::string stockCheck(const std::string& file) {
    const std::string out = file + ".check";
    if (std::system((quoted(CORVANE_SQLITE_STOCK) + " check " + quoted(file) + " > " + quoted(out)).c_str()) != 0)
        return "the stock check did not run";
    std::string s = readAll(out);
    std::remove(out.c_str());
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}

}  // namespace

std::string differ(const std::string& dir, std::uint64_t seed, int steps) {
    const std::string tag = dir + "/s" + std::to_string(seed);
    const std::string ours = tag + "-ours.db", stock = tag + "-stock.db", stockLog = tag + "-stock.log";
    // play creates its tables without IF NOT EXISTS, so files of an earlier run have to go first.
    std::remove(ours.c_str());
    std::remove(stock.c_str());
    const std::string oursLog = play(ours, seed, steps);
    const std::string run = quoted(CORVANE_SQLITE_STOCK) + " play " + quoted(stock) + " " + std::to_string(seed) +
                            " " + std::to_string(steps) + " " + quoted(stockLog);
    if (std::system(run.c_str()) != 0) return "the stock workload did not run";
    std::string d = firstDifference("the logs", oursLog, readAll(stockLog));
    if (d.empty()) d = firstDifference("the rows", dump(ours), dump(stock));
    // Each library recovers its own log and the other's from the copies
    // taken on the way: a frame whose checksum one of them would not accept
    // leaves that one's rows short.
    for (int n = 0; n < kSnapshots && d.empty(); ++n) {
        const std::string mine = snapshotPath(ours, n), theirs = snapshotPath(stock, n);
        // When just one side has this copy, the copying below fails and is reported.
        if (!std::filesystem::exists(mine) && !std::filesystem::exists(theirs)) continue;
        std::string rows[4];  // ours and stock's of ours' copy, then of stock's
        std::vector<std::string> made;
        for (int k = 0; k < 4 && d.empty(); ++k) {
            // k of 0 and 1 take our copy, 2 and 3 the stock one; even k is read by this library,
            // odd k by the stock process. Each k gets a fresh copy, since opening one recovers its
            // log and may checkpoint it, which would change what the next reader finds.
            const std::string from = k < 2 ? mine : theirs, copy = from + "." + std::to_string(k);
            if (!copyFile(from, copy) || !copyFile(from + "-wal", copy + "-wal")) return "copy " + from + " failed";
            made.insert(made.end(), {copy, copy + "-wal", copy + "-shm", copy + ".dump"});
            if (k % 2 == 0) {
                rows[k] = dump(copy);
            } else {
                const std::string cmd = quoted(CORVANE_SQLITE_STOCK) + " dump " + quoted(copy) + " " + quoted(copy + ".dump");
                if (std::system(cmd.c_str()) != 0) return "the stock dump did not run";
                rows[k] = readAll(copy + ".dump");
            }
        }
        static const char* const whose[] = {"ours of ours", "stock of ours", "ours of stock's", "stock of stock's"};
        for (int k = 1; k < 4 && d.empty(); ++k)
            d = firstDifference(std::string("copy ") + std::to_string(n) + " recovered by " + whose[0] + " and by " +
                                    whose[k],
                                rows[0], rows[k]);
        for (const std::string& f : {mine, mine + "-wal", theirs, theirs + "-wal"}) made.push_back(f);
        for (const std::string& f : made) std::remove(f.c_str());
    }
    for (const std::string& f : {ours, stock}) {
        if (!d.empty()) break;
        const std::string mine = integrity(f), theirs = stockCheck(f);
        if (mine != "ok" || theirs != "ok") d = "integrity_check of " + f + ": ours " + mine + ", stock " + theirs;
    }
    if (d.empty() && readAll(ours) != readAll(stock)) d = "the files differ in their bytes";
    // On a difference the two databases and the stock log stay in dir to be looked into.
    if (d.empty()) {
        for (const std::string& f : {ours, stock})
            for (const char* end : {"", "-wal", "-shm"}) std::remove((f + end).c_str());
        std::remove(stockLog.c_str());
    }
    return d;
}

}  // namespace corvane::sqlitework
