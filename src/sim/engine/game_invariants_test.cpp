// Plays a thousand seeded games between the fixture's clubs and checks the
// books of every step and every game.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>

#include "core/random2.h"
#include "records/record_types.h"
#include "sim/engine/engine.h"
#include "sim/engine/tests/engine_test_support.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/player_state.h"

namespace corvane::sim::testing {
namespace {

constexpr std::int32_t kGames = 1000;
// The seed loop stops at the twelfth broken game, so a fault that breaks every game is reported
// twelve times, not a thousand.
constexpr std::int32_t kReportedFailures = 12;
// Bounds the steps of one game, so that a game which never finishes turns into a test failure
// instead of a hang.
constexpr std::int32_t kStepLimit = 3000;

// Taken before and after a step, the difference of two sums is what the step added to the club,
// whichever player it was credited to.
std::int32_t sumOf(const CTeamGameState& team, playerStateData cell) {
    std::int32_t total = 0;
    for (const CPlayerState* p : team.Players()) total += p->getLong(cell);
    return total;
}

std::int32_t runnersOn(const TestSimulator& sim) {
    return (sim.moBases[1] ? 1 : 0) + (sim.moBases[2] ? 1 : 0) + (sim.moBases[3] ? 1 : 0);
}

// What one game broke first, or empty.
class GameAudit {
public:
    // A failure quotes what the host was told in the step.
    GameAudit(TestSimulator& sim, const RecordingSimHost& host) : sim_(sim), host_(host) {}

    // Plays the game to its end and returns the first broken rule as text, or an empty string when
    // the books hold. Each pass takes the counts, plays one step and compares what the two clubs,
    // the bases and the inning line say about it.
    std::string play() {
        std::int32_t halfRuns = 0;
        std::int32_t halfHits = 0;
        for (std::int32_t step = 1; step <= kStepLimit; ++step) {
            // Both clubs are bound before the step, because a step that ends the half-inning swaps
            // moBatTeam and moPitTeam; the counts after it must come from the same clubs as those
            // before.
            CTeamGameState& bat = *sim_.moBatTeam;
            CTeamGameState& fld = *sim_.moPitTeam;
            const std::int32_t half = sim_.mlHalfInning;
            const std::int32_t outsBefore = sim_.mlOuts;
            const std::int32_t onBefore = runnersOn(sim_);
            const std::int32_t runsBefore = bat.Runs();
            const std::int32_t hitsBefore = sumOf(bat, psd_Batter_H_Total);
            const std::int32_t linesBefore = bat.InningCount();
            const std::int32_t pitcherOutsBefore = sumOf(fld, psd_NumOutsCompleted);
            const std::int32_t battersBefore = sumOf(fld, psd_NumBattersFaced);

            // The host's list grows over the whole game; its length here marks where this step's
            // calls begin.
            const std::size_t told = host_.calls.size();
            const bool over = sim_.playNextAtBat();

            const std::int32_t outsMade = sumOf(fld, psd_NumOutsCompleted) - pitcherOutsBefore;
            const std::int32_t battersDone = sumOf(fld, psd_NumBattersFaced) - battersBefore;
            const std::int32_t runs = bat.Runs() - runsBefore;
            halfRuns += runs;
            halfHits += sumOf(bat, psd_Batter_H_Total) - hitsBefore;
            // A new inning line marks the end of the half. The outs can't show it, since mlOuts is
            // back at 0 by then when another half follows.
            const bool halfEnded = bat.InningCount() > linesBefore;
            // An ordinary third out hands the bat to the other club, even when it ends the game. A
            // half that closed with the same club still at bat was therefore cut short by the
            // winning run.
            const bool walkOff = halfEnded && sim_.moBatTeam == &bat;
            std::int32_t lineHits = 0, leftOn = 0;
            const std::int32_t lineRuns = halfEnded ? bat.inningLine(linesBefore + 1, lineHits, leftOn) : 0;
            // After an ordinary end the bases are already cleared for the next half, so the men
            // left come from the inning line. After a walk-off they still stand on the bases.
            const std::int32_t onAfter = halfEnded && !walkOff ? leftOn : runnersOn(sim_);

            std::ostringstream where;
            where << "step " << step << ", half-inning " << half << ", " << outsBefore << " out(s) before";
            for (std::size_t i = told; i < host_.calls.size(); ++i) {
                const HostCall& c = host_.calls[i];
                if (c.name == "statusMessage" || c.name == "groundOut" || c.name == "groundIntoDP" ||
                    c.name == "baseHit" || c.name == "FlyOut" || c.name == "LineOut") {
                    where << " [" << c.name << " " << (c.args.size() > 2 ? c.args[2] : c.args[0]) << "]";
                }
            }
            where << ": ";
            // Every man on base or at the plate scores, stays on, or is put out.
            // Once the home team has won in its last half, further runners may
            // leave without scoring.
            const std::int32_t had = onBefore + battersDone;
            // A double play with one man on: 1 on + 1 batter = 0 runs + 0 on + 2 outs. A home run
            // with two on: 2 + 1 = 3 + 0 + 0.
            const std::int32_t accounted = runs + onAfter + outsMade;
            const bool lenient = over && half % 2 == 0;
            // Even the lenient form fails when more men are accounted for than there were, as no
            // runner can come from nowhere.
            if (lenient ? had < accounted : had != accounted) {
                return where.str() + std::to_string(onBefore) + " on + " + std::to_string(battersDone) +
                       " batter(s) became " + std::to_string(runs) + " run(s), " + std::to_string(onAfter) +
                       " on and " + std::to_string(outsMade) + " out(s)";
            }
            // A step may finish no batter at all, as when a runner is put out for the third out
            // while the batter is still up.
            if (runs < 0 || outsMade < 0 || battersDone < 0 || battersDone > 1) {
                return where.str() + "a count moved backwards or a step finished two batters";
            }
            if (!halfEnded) {
                // The simulator's outs and the outs credited to the fielding club's players are
                // kept apart, and must move together. A third out has to close the half, so 3 is
                // already too many here.
                if (sim_.mlOuts != outsBefore + outsMade || sim_.mlOuts >= 3) {
                    return where.str() + std::to_string(sim_.mlOuts) + " outs after " + std::to_string(outsMade) +
                           " made";
                }
                continue;
            }
            // One out and a double play make 3 and pass; two outs and a double play would make 4
            // and fail.
            if (!walkOff && outsBefore + outsMade != 3) {
                return where.str() + "the half-inning ended after " + std::to_string(outsBefore + outsMade) + " outs";
            }
            // Half-inning 18 is the bottom of the ninth, the earliest half a walk-off can end;
            // bottom halves have even numbers. Fewer than three outs, a finished game and a home
            // lead must all hold as well.
            if (walkOff && (outsBefore + outsMade >= 3 || !over || half % 2 != 0 || half < 18 ||
                            !sim_.isTeamLeading(idxHome))) {
                return where.str() + "a walk-off that is not one";
            }
            // The totals gathered step by step must equal the line written when the half closed.
            if (lineRuns != halfRuns || lineHits != halfHits) {
                return where.str() + "the inning line shows " + std::to_string(lineRuns) + " runs and " +
                       std::to_string(lineHits) + " hits, the half had " + std::to_string(halfRuns) + " and " +
                       std::to_string(halfHits);
            }
            halfRuns = halfHits = 0;
            if (over) return finalBooks();
            // Checked only when the game goes on, since no half follows the last one.
            if (sim_.mlHalfInning != half + 1 || sim_.mlOuts != 0 || runnersOn(sim_) != 0) {
                return where.str() + "the next half-inning did not start clean";
            }
        }
        return "the game did not end";
    }

private:
    // Runs once, after the last half has closed, and compares totals that a single step can't
    // show.
    std::string finalBooks() {
        const CTeamGameState& home = *sim_.getTeamState(idxHome);
        const CTeamGameState& vis = *sim_.getTeamState(idxvis);
        const std::int32_t halves = sim_.mlHalfInning;
        if (home.Runs() == vis.Runs()) return "the game ended tied";
        // 17 halves is the shortest full game: a home team leading after the top of the ninth
        // doesn't bat again.
        if (halves < 17) return "the game ended after " + std::to_string(halves) + " half-innings";
        // After 17 halves the visitors need (17 + 1) / 2 = 9 lines and the home team 17 / 2 = 8;
        // after 18 both need 9.
        if (vis.InningCount() != (halves + 1) / 2 || home.InningCount() != halves / 2) return "inning lines missing";
        for (const CTeamGameState* team : {&home, &vis}) {
            const CTeamGameState& other = team == &home ? vis : home;
            const std::string name = team == &home ? "home: " : "visitors: ";
            std::int32_t lineRuns = 0;
            for (std::int32_t n = 1; n <= team->InningCount(); ++n) {
                std::int32_t hits = 0, leftOn = 0;
                lineRuns += team->inningLine(n, hits, leftOn);
            }
            // The same runs are recorded three times: by inning, as the club's total and on the
            // players who scored. All three must agree.
            if (lineRuns != team->Runs() || sumOf(*team, psd_Batter_Runs) != team->Runs()) {
                return name + "line score " + std::to_string(lineRuns) + ", runs " + std::to_string(team->Runs()) +
                       ", runners who scored " + std::to_string(sumOf(*team, psd_Batter_Runs));
            }
            // A club's pitchers are charged with the runs of the other club, so this check crosses
            // the two sides.
            if (sumOf(*team, psd_PitcherRuns) != other.Runs()) {
                return name + "pitchers charged with " + std::to_string(sumOf(*team, psd_PitcherRuns)) +
                       " of the opponents' " + std::to_string(other.Runs()) + " runs";
            }
            for (const CPlayerState* p : team->Players()) {
                if (p->getLong(psd_EarnedRuns) > p->getLong(psd_PitcherRuns)) {
                    return name + "player " + std::to_string(p->playerID()) + " has more earned runs than runs";
                }
                for (std::int32_t cell = psd_PitcherRuns; cell <= psd_PutOuts; ++cell) {
                    const auto n = static_cast<playerStateData>(cell);
                    // Cells of other kinds share the range, so the kind is tested before the cell
                    // is read as an integer.
                    if (cellKind(n) == psdValueKind::Integer && p->getLong(n) < 0) {
                        return name + "player " + std::to_string(p->playerID()) + " has a negative count in cell " +
                               std::to_string(cell);
                    }
                }
            }
        }
        return {};
    }

    // Neither reference is owned; the simulator and the host must outlive the audit.
    TestSimulator& sim_;
    const RecordingSimHost& host_;
};

// Every game tells a recording host all it does.
class GameInvariantsTest : public EngineGameTest {
protected:
    void SetUp() override {
        EngineGameTest::SetUp();
        // With all logs kept, set-up links the host even to an unwatched game between computer
        // clubs. Without the link, failures would have no host calls to quote.
        core::settings().userOptions.save_all_logs = kSaveAll;
    }
};

TEST_F(GameInvariantsTest, AThousandSeededGamesKeepTheirBooks) {
    std::int32_t failures = 0;
    std::int32_t extraInningGames = 0;
    std::int32_t walkOffs = 0;
    for (std::int32_t seed = 1; seed <= kGames && failures < kReportedFailures; ++seed) {
        // Seeding comes before set-up, so any draw made there belongs to the seed too, and a
        // reported seed is enough to replay its game.
        core::randomSource().seed(seed);
        db().BeginTrans();
        // Declared before the simulator and so destroyed after it: the simulator holds a bare
        // pointer to the host until its own destructor lets go.
        RecordingSimHost host;
        auto sim = startGame(&host);
        const std::string broken = GameAudit(*sim, host).play();
        // Committed before the result is looked at, so a broken game doesn't leave its transaction
        // open for the next seed.
        db().CommitTrans();
        if (!broken.empty()) {
            ++failures;
            ADD_FAILURE() << "game with seed " << seed << ": " << broken;
            continue;
        }
        // The ninth inning ends with half 18, so a last half of 19 or more means extra innings.
        extraInningGames += sim->mlHalfInning > 18 ? 1 : 0;
        // Only a walk-off leaves the home team at bat in a bottom half.
        walkOffs += sim->mlHalfInning % 2 == 0 && sim->getBattingTeam() == sim->getTeamState(idxHome) ? 1 : 0;
    }
    // The thousand games are a league's worth of ordinary baseball.
    EXPECT_GT(extraInningGames, 0);
    // A zero here would mean that no game that passed had gone through the walk-off rules of the
    // audit.
    EXPECT_GT(walkOffs, 0);
}

// A user who orders the hit and run before every plate appearance: strike
// three for the third out ends the half-inning, and the runner is no longer
// thrown at.
TEST_F(GameInvariantsTest, UserHitAndRunOrdersNeverMakeAFourthOut) {
    constexpr std::int32_t kUserGames = 40;
    for (std::int32_t seed = 1; seed <= kUserGames; ++seed) {
        core::randomSource().seed(seed);
        auto sim = startGame();
        CTeamGameState& user = *sim->getTeamState(idxvis);
        user.setHumanManaged(true);
        std::int32_t outsThisHalf = 0;
        bool over = false;
        for (std::int32_t step = 1; step <= kStepLimit && !over; ++step) {
            // Given again before each step, so the order stands whatever the step before did with
            // it.
            gameOrders().HitAndRun = true;
            CTeamGameState& fielding = *sim->moPitTeam;
            const std::int32_t half = sim->mlHalfInning;
            const std::int32_t outsBefore = sumOf(fielding, psd_NumOutsCompleted);
            over = sim->playNextAtBat();
            outsThisHalf += sumOf(fielding, psd_NumOutsCompleted) - outsBefore;
            ASSERT_LE(outsThisHalf, 3) << "seed " << seed << ", half-inning " << half;
            // The count starts again when the half-inning number moves on, and also at the end of
            // the game, where it may not.
            if (sim->mlHalfInning != half || over) outsThisHalf = 0;
        }
        ASSERT_TRUE(over) << "seed " << seed;
    }
}

// The engine's own check after every step ends the program on a state no
// play can leave; each case breaks one thing of a game under way.
TEST_F(GameInvariantsTest, TheStepsCheckEndsTheProgramOnAStateNoPlayLeaves) {
    // In this style the child process runs the test again from its start up to the death
    // statement. The fixed seed below brings it to the same state as the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    core::randomSource().seed(7);
    auto sim = startGame();
    // Into the third inning with nobody out and the bases empty.
    while (sim->mlHalfInning < 5) ASSERT_FALSE(sim->playNextAtBat());
    ASSERT_EQ(sim->mlOuts, 0);
    sim->runners("1--");
    // The unbroken state must pass first; otherwise the deaths below would prove nothing about the
    // thing each case breaks.
    sim->checkInvariants();

    struct Case {
        const char* name;
        std::function<void(TestSimulator&)> breakIt;
        // A regular expression looked for in what the dying process writes to its error output.
        const char* message;
    };
    auto slot = [](TestSimulator& s, std::int32_t n) { return s.moBatTeam->batterInSlot(n); };
    const Case cases[] = {
        {"a fourth out", [](TestSimulator& s) { s.mlOuts = 4; }, "outs 4"},
        {"one runner on two bases", [&](TestSimulator& s) { s.moBases[2] = s.moBases[1]; }, "bases 1 and 2"},
        {"a fielder on base", [](TestSimulator& s) { s.moBases[3] = s.moPitTeam->CurrentPitcher(); }, "base 3"},
        {"a run the line score lacks",
         [](TestSimulator& s) { s.moPitTeam->setRuns(s.moPitTeam->Runs() + 1); }, "runs, .* by inning"},
        {"a run of the half-inning not on the board", [](TestSimulator& s) { ++s.mlRunsThisHalf; },
         "1 this half-inning"},
        {"an empty batting slot", [](TestSimulator& s) { s.moBatTeam->setLineupSlot(6, nullptr); },
         "nobody batting 6"},
        {"one batter in two slots", [&](TestSimulator& s) { s.moBatTeam->setLineupSlot(8, slot(s, 2)); },
         "batting 2 and 8"},
        {"a second pitcher on the mound",
         [&](TestSimulator& s) { slot(s, 4)->setValue(psd_CurPosition, records::posP); }, "on the mound beside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The statement runs in a child process, so the damage never reaches the parent's
        // simulator and each case starts from the same good state.
        EXPECT_DEATH(
            {
                c.breakIt(*sim);
                sim->checkInvariants();
            },
            c.message);
    }
    // The step checks what it leaves.
    EXPECT_DEATH(
        {
            sim->moBatTeam->setRuns(sim->moBatTeam->Runs() + 2);
            sim->playNextAtBat();
        },
        "invariant broken at .*game_state.cpp");
}

}  // namespace
}  // namespace corvane::sim::testing
