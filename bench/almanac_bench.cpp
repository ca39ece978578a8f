// The almanac's two runs on a grown association: a ten-season, 30-club
// association played by the program (unattended, fast mode), its whole
// almanac built (rebuild all), then one more season played and the
// only-what-changed run. Prints the seconds of both runs (wall clock and
// this process's CPU time, the steadier on a busy machine) and the site's
// page count as one line of JSON.
//
//   almanac_bench [--seasons N] [--games N] [--home DIR] [--no-play]
//                 [--snapshot DIR] [--only-changed | --whole]
//
// --games shortens the schedule (0: the full one); --home keeps the played
// association there, and a later start on the same home plays on from it;
// --no-play builds both runs on the association kept there as it stands, so
// that two builds of the almanac can be timed on one association.
// --snapshot copies the home as it stands before the only-what-changed run
// (the season played, the site of the seasons before it), so that run can be
// timed again on a copy of it: --no-play --only-changed --home COPY, and
// against a whole build of the same copy: --no-play --whole --home COPY.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "almanac/almanac_generator.h"
#include "core/association.h"
#include "core/app_context.h"
#include "core/startup.h"
#include "cpu_time.h"
#include "dynasty_run.h"
#include "headless_season.h"
#include "platform/dao/tests/dao_test_support.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// One almanac run on the association as it stands, in this process.
double almanacRun(const std::string& home, const std::string& file, bool rebuildAll, std::size_t& pages,
                  double& cpuSeconds) {
    if (!corvane::bench::startHeadlessProgram(CORVANE_BENCH_APP_DIR, home, 1) ||
        !corvane::core::openAssociation(file, false, 0, false)) {
        std::cerr << "almanac_bench: the association did not open\n";
        std::exit(1);
    }
    corvane::almanac::CAlmanacGenerator generator;
    // The seconds of each step, by the first words of its progress texts.
    std::map<std::string, double> steps;
    std::string step;
    auto at = Clock::now();
    generator.statusMsg = [&](const std::string& text) {
        if (!step.empty()) steps[step] += secondsSince(at);
        at = Clock::now();
        step = text.substr(0, text.find(' ', text.find(' ') + 1));
    };
    const auto started = Clock::now();
    const double cpuStarted = corvane::bench::processCpuSeconds();
    generator.init(rebuildAll);
    const double seconds = secondsSince(started);
    cpuSeconds = corvane::bench::processCpuSeconds() - cpuStarted;
    steps[step] += secondsSince(at);
    for (const auto& [name, secs] : steps)
        if (secs > 0.2) std::cerr << "  " << name << ": " << secs << " s\n";
    pages = 0;
    for (const auto& entry : fs::directory_iterator(generator.folder()))
        if (entry.path().extension() == ".html") ++pages;
    corvane::core::closeAssociation();
    auto& G = corvane::core::session();
    if (G.assocDb) G.assocDb->Close();
    corvane::core::resetGlobals();
    corvane::core::releaseSingleInstance();
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    int seasons = 10, games = 0;
    std::string home;
    bool play = true, onlyChanged = false, wholeOnly = false;
    std::string snapshot;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--no-play") play = false;
        else if (a == "--only-changed") onlyChanged = true;
        else if (a == "--whole") wholeOnly = true;
        else if (i + 1 == argc) break;
        else if (a == "--seasons") seasons = std::atoi(argv[++i]);
        else if (a == "--games") games = std::atoi(argv[++i]);
        else if (a == "--home") home = argv[++i];
        else if (a == "--snapshot") snapshot = argv[++i];
    }
    if (!play && home.empty()) {
        std::cerr << "almanac_bench: --no-play needs the --home of a played association\n";
        return 2;
    }
    if (wholeOnly && (play || onlyChanged)) {
        std::cerr << "almanac_bench: --whole goes with --no-play alone\n";
        return 2;
    }
    dao::testing::TempDir temp;
    if (home.empty()) home = temp.file("home");
    corvane::bench::DynastyOptions d;
    d.program = CORVANE_BENCH_PROGRAM;
    d.app = CORVANE_BENCH_APP_DIR;
    d.home = home;
    d.numGames = games;
    d.echo = false;
    d.checkRosters = false;
    d.resumes = fs::exists(fs::path(home) / "kva");
    corvane::bench::DynastyRun run(d);
    const auto played = Clock::now();
    const auto failed = [](const char* what, const corvane::bench::ProgramRun& r) {
        std::cerr << "almanac_bench: " << what << " ended with " << r.status
                  << (r.errors.empty() ? std::string() : ": " + r.errors.front()) << "\n";
        return 1;
    };
    if (play)
        if (const auto r = run.playThrough(seasons); r.status != 0) return failed("the seasons", r);
    const double playSeconds = secondsSince(played);
    std::size_t pages = 0, pagesAfter = 0;
    double fullCpu = 0, changedCpu = 0;
    double full = 0;
    if (!(onlyChanged && !play)) {
        full = almanacRun(home, run.associationFile(), true, pages, fullCpu);
        std::cout << "full run: " << full << " s, " << pages << " pages" << std::endl;
    }
    if (wholeOnly) {
        std::cout << "{\"fullSeconds\": " << full << ", \"fullCpuSeconds\": " << fullCpu << ", \"pages\": " << pages
                  << "}\n";
        return 0;
    }
    if (play)
        if (const auto r = run.playThrough(seasons + 1); r.status != 0) return failed("one more season", r);
    if (!snapshot.empty()) {
        fs::remove_all(snapshot);
        fs::copy(home, snapshot, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }
    const double changed = almanacRun(home, run.associationFile(), false, pagesAfter, changedCpu);
    std::cout << "{\"seasons\": " << seasons << ", \"games\": " << games << ", \"playSeconds\": " << playSeconds
              << ", \"fullSeconds\": " << full << ", \"fullCpuSeconds\": " << fullCpu << ", \"pages\": " << pages
              << ", \"onlyChangedSeconds\": " << changed << ", \"onlyChangedCpuSeconds\": " << changedCpu
              << ", \"pagesAfter\": " << pagesAfter << "}\n";
    return 0;
}
