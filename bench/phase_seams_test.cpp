// The seams between the phases of unattended play: the program is killed
// (SIGKILL) right after a phase's last commit and resumed, and the file it
// has once the next phase begins is the one an uninterrupted run from the
// same file and seed has there, table by table: the phase is neither run
// again nor left half-done (the rollover, which keeps its draws with its
// marker, is killed after each of its steps). Each seam branches off the
// timeline of a season and the next one's off-season (copies of its home
// folder); the program kills itself at the points named by CORVANE_KILL_AT.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dynasty_run.h"
#include "expansion_fixture.h"
#include "platform/dao/dao.h"
#include "platform/dao/tests/dao_test_support.h"
#include "platform/dao/tests/digest_test_support.h"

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

// Every step of an operation, or (in the ordinary run) the first two, one
// from the middle and the last: CORVANE_KILL_EVERY_STEP=1 asks for all.
std::vector<int> stepsToKill(int steps) {
    const char* every = std::getenv("CORVANE_KILL_EVERY_STEP");
    std::vector<int> chosen;
    for (int step = 1; step <= steps; ++step) {
        if ((every && *every == '1') || step <= 2 || step == (steps + 1) / 2 || step == steps) chosen.push_back(step);
    }
    return chosen;
}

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

std::string cell(dao::Database& db, const std::string& sql) {
    auto rs = db.OpenRecordset(sql, dao::dbOpenSnapshot, dao::dbReadOnly);
    return rs->IsEOF() || rs->getValue(0).isNull() ? std::string() : rs->getValue(0).toText();
}

// The books of an expansion draft's file against the file before it, which
// is attached as "before" (one text per failure): the other drafts' rows
// kept, no existing club over the loss limit, every man on one club and
// every new club's man drafted by it.
std::vector<std::string> expansionDraftFailures(dao::Database& db) {
    std::vector<std::string> failures;
    if (integrityCheck(db) != "ok") failures.push_back("integrity: " + integrityCheck(db));
    const std::string newClubs =
        "(SELECT TeamID FROM Team WHERE TeamID > " + std::to_string(kExpansionFixtureClubs) + ")";
    const std::pair<const char*, std::string> checks[] = {
        {"the other drafts' rows changed",
         "SELECT COUNT(*) FROM (SELECT * FROM before.Transactions EXCEPT SELECT * FROM main.Transactions)"},
        {"existing clubs that lost more than 5 men",
         "SELECT COUNT(*) FROM before.Team t WHERE (SELECT COUNT(*) FROM before.TeamPlayer p WHERE p.TeamID = "
         "t.TeamID) - (SELECT COUNT(*) FROM main.TeamPlayer p WHERE p.TeamID = t.TeamID) > 5"},
        {"men on two clubs", "SELECT COUNT(*) - COUNT(DISTINCT PlayerID) FROM main.TeamPlayer"},
        {"new clubs' men without their pick",
         "SELECT COUNT(*) FROM main.TeamPlayer p WHERE p.TeamID IN " + newClubs +
             " AND NOT EXISTS (SELECT 1 FROM main.Transactions x WHERE x.TransactionType = 18 AND x.PlayerID = "
             "p.PlayerID AND x.SourceTeamID = p.TeamID)"},
        {"picks of men not on the club that picked them",
         "SELECT COUNT(*) FROM main.Transactions x WHERE x.TransactionType = 18 AND NOT EXISTS (SELECT 1 FROM "
         "main.TeamPlayer p WHERE p.PlayerID = x.PlayerID AND p.TeamID = x.SourceTeamID)"}};
    for (const auto& [what, sql] : checks) {
        if (cell(db, sql) != "0") failures.push_back(std::string(what) + ": " + cell(db, sql));
    }
    return failures;
}

// The expansion draft commits its pool, each round and its end; a kill
// right after any of them, resumed, keeps what was committed and ends the
// draft whole: each round drafted once, nothing of another draft undone.
// (The draws after a restart are not those of the uninterrupted run, so the
// file is held to its books, not to that run's rows.)
TEST_F(PhaseSeams, AKillAfterAnyCommitOfTheExpansionDraftResumesAndEndsTheDraftWhole) {
    const std::string grown = dir_.file("grown");
    ASSERT_TRUE(buildLeagueAtTheExpansionDraft(CORVANE_TEST_APP_DIR, grown, 2019, 5, kGames));
    constexpr int kRounds = 50;  // the association's roster size
    std::vector<std::string> points = {"expansion draft pool"};
    for (int round : stepsToKill(kRounds)) points.push_back("expansion draft round#" + std::to_string(round));
    points.push_back("expansion draft end");
    copyHome(grown, options("timeline", true).home);
    DynastyRun timeline(options("timeline", true));
    runTo(timeline, 1, state(5));
    if (HasFatalFailure()) return;
    const std::string before = DynastyRun(options("grown", true)).associationFile();
    auto uninterrupted = dao::openDatabase(timeline.associationFile());
    uninterrupted->Execute("ATTACH DATABASE ? AS before", {before});
    for (const std::string& failure : expansionDraftFailures(*uninterrupted)) ADD_FAILURE() << failure;
    const std::string picks = "SELECT COUNT(*) FROM main.Transactions WHERE TransactionType = 18";
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE("killed at \"" + points[i] + "\"");
        const std::string branch = "draft" + std::to_string(i);
        copyHome(grown, options(branch, true).home);
        DynastyRun killed(options(branch, true));
        runTo(killed, 1, points[i]);
        if (HasFatalFailure()) return;
        const std::string kept = dir_.file(branch + ".kva");
        dao::testing::copyAsKilled(killed.associationFile(), kept);
        runTo(killed, 1, state(5));
        if (HasFatalFailure()) return;
        auto resumed = dao::openDatabase(killed.associationFile());
        resumed->Execute("ATTACH DATABASE ? AS before", {before});
        resumed->Execute("ATTACH DATABASE ? AS killed", {kept});
        for (const std::string& failure : expansionDraftFailures(*resumed)) ADD_FAILURE() << failure;
        EXPECT_EQ(cell(*resumed, picks), cell(*uninterrupted, picks));
        // Every pick the kill left is kept as it was: no committed round is drafted again.
        EXPECT_EQ(cell(*resumed, "SELECT COUNT(*) FROM (SELECT * FROM killed.Transactions EXCEPT SELECT * FROM "
                                 "main.Transactions)"),
                  "0");
        resumed->Close();
    }
    uninterrupted->Close();
}

}  // namespace
}  // namespace corvane::bench
