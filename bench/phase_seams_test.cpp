// The seams between the phases of unattended play: the program is killed
// (SIGKILL) right after a phase's last commit and resumed, and the file it
// has once the next phase begins is the one an uninterrupted run from the
// same file and seed has there, table by table: the phase is neither run
// again nor left half-done (the rollover, which keeps its draws with its
// marker, is killed after each of its steps). Each seam branches off the
// timeline of a season and the next one's off-season (copies of its home
// folder); the program kills itself at the points named by CORVANE_KILL_AT.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dynasty_run.h"
#include "platform/dao/dao.h"
#include "platform/dao/dao_test_support.h"

namespace corvane::bench {
namespace {

constexpr int kGames = 16;  // games of each club's schedule
constexpr int kKilled = 128 + 9;

struct Seam {
    const char* phase;
    int seasons;  // the run's --seasons
    // Where the program is killed: the phase's last commit ("rollover step"
    // stands for each of the rollover's steps, which resumes from any).
    const char* point;
    int next;  // the state the next phase begins in
};

constexpr int kRolloverSteps = 15;

std::vector<std::string> pointsOf(const Seam& seam) {
    if (std::string(seam.point) != "rollover step") return {seam.point};
    std::vector<std::string> steps;
    for (int step = 1; step <= kRolloverSteps; ++step) steps.push_back("rollover step " + std::to_string(step));
    return steps;
}

// In the order a season passes them; the next seam goes on from the state
// the last one reached.
const Seam kSeams[] = {
    {"initial draft", 1, "initial draft end", 2},
    {"roster pass", 1, "roster pass end", 6},
    {"spring training", 1, "spring training end", 8},
    {"regular season", 1, "state 10", 10},
    {"division round", 1, "state 11", 11},
    {"league round", 1, "state 12", 12},
    {"final series", 1, "state 99", 99},
    {"rollover", 2, "rollover step", 4},
    {"amateur draft", 2, "amateur draft end", 5},
    {"free agency", 2, "free agency end", 7},
    {"pre-season moves", 2, "state 2", 2},
    {"second roster pass", 2, "roster pass end", 6},
    {"second spring training", 2, "spring training end", 8},
};

class PhaseSeams : public ::testing::Test {
protected:
    DynastyOptions options(const std::string& name, bool resumes) const {
        DynastyOptions d;
        d.program = CORVANE_TEST_PROGRAM;
        d.app = CORVANE_TEST_APP_DIR;
        d.home = dir_.file(name);
        d.year = 2019;
        d.seed = 5;
        d.numGames = kGames;
        d.echo = false;
        d.resumes = resumes;
        return d;
    }
    static std::string state(int s) { return "state " + std::to_string(s); }
    // The run from the timeline's file killed at the point; the program must
    // have got there.
    static void runTo(DynastyRun& run, int seasons, const std::string& point) {
        const ProgramRun r = run.runUntil(seasons, point);
        ASSERT_EQ(r.status, kKilled) << "never reached \"" << point << "\""
                                     << (r.errors.empty() ? std::string() : ": " + r.errors.front());
    }
    static std::vector<std::string> differing(DynastyRun& a, DynastyRun& b) {
        auto one = dao::openDatabase(a.associationFile());
        auto other = dao::openDatabase(b.associationFile());
        std::vector<std::string> tables = differingTables(*one, *other);
        one->Close();
        other->Close();
        return tables;
    }

    dao::testing::TempDir dir_;
};

TEST_F(PhaseSeams, AKillRightAfterAPhasesLastCommitLeavesWhatAnUninterruptedRunHasWhenTheNextPhaseBegins) {
    // The timeline: killed as soon as its association is built.
    DynastyRun timeline(options("timeline", false));
    runTo(timeline, 1, "association built");
    if (HasFatalFailure()) return;
    int n = 0;
    for (const Seam& seam : kSeams) {
        const std::vector<std::string> points = pointsOf(seam);
        std::vector<std::string> branches;
        for (std::size_t i = 0; i < points.size(); ++i) {
            branches.push_back("branch" + std::to_string(++n));
            copyHome(options("timeline", true).home, options(branches.back(), true).home);
        }
        // Uninterrupted: on to the next phase's beginning.
        runTo(timeline, seam.seasons, state(seam.next));
        if (HasFatalFailure()) return;
        for (std::size_t i = 0; i < points.size(); ++i) {
            SCOPED_TRACE(std::string(seam.phase) + ", killed at \"" + points[i] + "\"");
            // Killed at the seam, then resumed to the same moment (at once
            // when the file is there already).
            DynastyRun killed(options(branches[i], true));
            runTo(killed, seam.seasons, points[i]);
            if (HasFatalFailure()) return;
            runTo(killed, seam.seasons, state(seam.next));
            if (HasFatalFailure()) return;
            for (const std::string& table : differing(timeline, killed)) ADD_FAILURE() << "differs: " << table;
        }
    }
}

}  // namespace
}  // namespace corvane::bench
