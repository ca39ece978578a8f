// Catches in the air over every base state: tag-ups and the throw, runners
// doubled off on the hit and run, sacrifice flies, the infield fly, and the
// user's tag-up questions in a watched game. The tables' chances and the
// throw's factors are set so that each decision is sure unless a case lists
// more than one outcome; then every outcome must occur.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/assoc_cache.h"
#include "core/app_context.h"
#include "core/world_info.h"
#include "sim/engine/tests/field_test_support.h"

namespace corvane::sim::testing {
namespace {

using FlyBallTest = FieldTest;

// Each case is replayed this often because some outcomes hang on a roll the tables cannot fix. The
// rarest with a plain share is the tag-up that survives a shallow outfield, 15 rolls in 100;
// missing it 200 times running has a chance of about 0.85 to the power 200, so a required outcome
// that stays unseen points to the rules and not to bad luck.
constexpr std::int32_t kTrials = 200;
// Chances past every roll (also after a shallow ball takes 30 % off), or none.
constexpr std::int32_t kSure = 2000;
// The tag-up test is rollChance() < chance with rolls of 1..1000. 2000 becomes 2000 - 0.3 * 2000 =
// 1400 on a shallow ball and still beats every roll, while no roll is below 0.
constexpr std::int32_t kNone = 0;
// A throw-beaten chance that makes the fielder throw with others on base,
// and one that keeps him from throwing.
constexpr std::int32_t kThrows = 100;
// With others on base the fielder throws when the roll is at most 1.2 * (1000 - s). With an arm
// multiplier of 1 and a shallow ball, s = 100 gives 1080, so every roll throws, and s = 1000 gives
// 0, so none does.
constexpr std::int32_t kNoThrow = 1000;
// Lies outside the range of real chances, so it cannot be mistaken for kNone, which does overwrite
// the table.
constexpr std::int32_t kKeep = -1;

// Every cell of the tag-up tables: first to second, second to third, third
// to home and the throw beaten (kKeep leaves a table as it is).
auto tagTables(std::int32_t first, std::int32_t second, std::int32_t third, std::int32_t beaten) {
    // Captures by value because the function is stored in a Case and runs long after tagTables has
    // returned. It changes only the game it is given, so it has to be applied again after each
    // fresh().
    return [=](FieldGame& g) {
        auto fill = [](CGameSimulator::ChanceBySpeedArm& table, std::int32_t v) {
            if (v == kKeep) return;
            // A uniform table takes the runner's speed class and the fielder's arm class out of
            // the decision, so the cases need not set up either.
            for (auto& row : table) row.fill(v);
        };
        fill(g.malTagFirstToSecond, first);
        fill(g.malTagSecondToThird, second);
        fill(g.malTagThirdToHome, third);
        fill(g.malTagThrowBeaten, beaten);
    };
}

// One permitted end of a play. A trial has to agree with all of the values of a single Outcome; a
// mix of two outcomes counts as a failure.
struct Outcome {
    // The defaults describe a play without a run, a sacrifice fly or any line worth checking, so
    // the short form {"12-", 1} still pins the bases and the outs.
    Outcome(std::string bases_, std::int32_t outs_, std::int32_t runs_ = 0, bool sacrificeFly_ = false,
            std::vector<std::string> lines_ = {})
        : bases(std::move(bases_)), outs(outs_), runs(runs_), sacrificeFly(sacrificeFly_), lines(std::move(lines_)) {}

    // The place in the text is the base and the digit is the runner who stands there: "-12" is
    // runner 1 on second and runner 2 on third, "---" is empty bases.
    std::string bases;  // afterwards
    std::int32_t outs;  // afterwards, the catch included
    // Runs scored on this play alone, not the team's total.
    std::int32_t runs;
    bool sacrificeFly;
    std::vector<std::string> lines;  // status lines containing these, in this order
    // While this is true, at least one trial must end this way; the check comes after all trials
    // of the case.
    bool required = true;
};

// One situation with everything the play depends on and the full list of ends it may have. An end
// that is not listed fails the case, so a new random branch in the engine needs an Outcome of its
// own here.
struct Case {
    Case(const char* name_, std::string bases_, std::int32_t outs_, std::int32_t fielder_, std::string type_,
         std::string location_, bool hitAndRun_, std::function<void(FieldGame&)> tune_, std::string factors_,
         std::vector<Outcome> outcomes_, std::vector<std::string> absent_ = {})
        : name(name_), bases(std::move(bases_)), outs(outs_), fielder(fielder_), type(std::move(type_)),
          location(std::move(location_)), hitAndRun(hitAndRun_), tune(std::move(tune_)), factors(std::move(factors_)),
          outcomes(std::move(outcomes_)), absent(std::move(absent_)) {}

    const char* name;
    std::string bases;
    // Outs before the catch. With 2 here the catch ends the inning, and the tag-up must not be
    // played at all.
    std::int32_t outs;
    std::int32_t fielder;
    std::string type;  // batted-ball type letter
    // Separate from the ball's depth, which the test holds at shallow: a 'D' in this text spares
    // the tag-up from being called off by a shallow outfield, but it does not raise the chance.
    std::string location;
    bool hitAndRun;
    // Last changes to the game before the play; may be empty, in which case the tables stay as the
    // fresh game has them.
    std::function<void(FieldGame&)> tune;
    // The engine splits this at '/' and takes the piece for the base the runner leaves, so "1/1/0"
    // touches only a runner from third. With the other multiplier at 1, a chance of 100 times 10
    // is 1000 and every roll is safe; times 0 it is 0 and every roll is out. It is applied only
    // when a throw is made.
    std::string factors;  // throw factors from first/second/third
    std::vector<Outcome> outcomes;
    std::vector<std::string> absent;  // no status line contains these ("": no status line at all)
};

// These texts repeat the engine's status lines word for word and are searched for as parts of a
// line, since the engine puts the fielder's name in front of some of them. A change of wording
// there has to be made here too.
const char* const kTries = "is trying to throw out the runner tagging up...";
const char* const kCutOff = "throws it in to the cut off man (he's not trying for runner tagging up...)";
const char* const kSafe = "SAFE On The Tag Up!";
const char* const kThrownOut = "He's OUT! (Thrown OUT Trying to Tag Up)";
const char* const kHold = "Other Runners Hold";

// Cases that list two ends mostly do so because the other runners move up on a throw in 800 of
// 1000 rolls and hold in the rest. Without a throw they hold for certain, which is why the cut-off
// cases list one end.
std::vector<Case> cases() {
    // Fixes the throw table at kThrows, so the fielder throws in these cases and the factors alone
    // settle safe or out.
    const auto sureThrow = [](std::int32_t first, std::int32_t second, std::int32_t third) {
        return tagTables(first, second, third, kThrows);
    };
    // The table by itself would never make the fielder throw here, so a throw can only come from
    // the late-game rule: half inning 15 or later, a gap of at least 2 runs and a runner coming
    // from third. A lead of 2 meets it and a lead of 1 does not.
    const auto late = [](std::int32_t visitorLead) {
        return [=](FieldGame& g) {
            tagTables(kKeep, kKeep, kSure, kNoThrow)(g);
            g.mlHalfInning = 15;
            g.score(0, visitorLead);
        };
    };
    return {
        {"empty bases", "---", 0, 8, "F", "8S", false, nullptr, "1/1/1", {{"---", 1}}, {""}},
        // Runner on first.
        {"first, holds", "1--", 0, 8, "F", "8S", false, sureThrow(kNone, kKeep, kKeep), "1/1/1",
         {{"1--", 1, 0, false, {"Runner1 Holds at First..."}}}},
        {"first, tags and is safe", "1--", 0, 8, "F", "8S", false, sureThrow(kSure, kKeep, kKeep), "10/10/10",
         {{"-1-", 1, 0, false, {"Runner1 Is Attempting to tag up...", kTries, kSafe}}}},
        {"first, tags and is thrown out", "1--", 0, 8, "F", "8S", false, sureThrow(kSure, kKeep, kKeep), "0/0/0",
         {{"---", 2, 0, false, {"Runner1 Is Attempting to tag up...", kTries, kThrownOut}}}},
        {"first, hit and run, line drive", "1--", 0, 8, "L", "8S", true, sureThrow(kSure, kKeep, kKeep), "1/1/1",
         {{"---", 2, 0, false, {"Runner1 Is Doubled off first!"}}}},
        {"first, hit and run, deep line drive", "1--", 0, 8, "L", "8XD", true, nullptr, "1/1/1",
         {{"1--", 1, 0, false, {"Runner1 Gets Back to First Safely..."}}}},
        {"first, hit and run, fly ball", "1--", 0, 8, "F", "8S", true, nullptr, "1/1/1",
         {{"---", 2, 0, false, {"Runner1 Is Doubled off first!"}},
          {"1--", 1, 0, false, {"Runner1 Gets Back to First Safely..."}}}},
        {"first, one out, doubled off", "1--", 1, 8, "L", "8S", true, nullptr, "1/1/1",
         {{"---", 3, 0, false, {"Runner1 Is Doubled off first!"}}}},
        // Runner on second.
        {"second, tags to third", "-2-", 0, 9, "F", "9S", false, sureThrow(kKeep, kSure, kKeep), "10/10/10",
         {{"--2", 1, 0, false, {"Runner2 Is Attempting to tag up and head to third...", kTries, kSafe}}}},
        {"second, holds", "-2-", 0, 9, "F", "9S", false, sureThrow(kKeep, kNone, kKeep), "1/1/1",
         {{"-2-", 1, 0, false, {"Runner2 holds at second..."}}}},
        {"second, hit and run, line drive", "-2-", 0, 9, "L", "9S", true, sureThrow(kKeep, kSure, kKeep), "1/1/1",
         {{"---", 2, 0, false, {"Runner2 Is Doubled off second!"}}}},
        // Runners on first and second: the runner on second is the one who tags.
        {"first and second, hit and run, deep line drive", "12-", 0, 9, "L", "9D", true, nullptr, "1/1/1",
         {{"1--", 2, 0, false, {"Runner2 Is Doubled off second!"}},
          {"12-", 1, 0, false, {"Runner2 Gets Back to Second Safely..."}}}},
        {"first and second, runner on second tags", "12-", 0, 9, "F", "9S", false, sureThrow(kKeep, kSure, kKeep),
         "10/10/10",
         {{"-12", 1, 0, false, {kTries, kSafe, "Runner moves up on the tag attempt and throw..."}},
          {"1-2", 1, 0, false, {kTries, kSafe, kHold}}}},
        // Runner on third.
        {"third, sacrifice fly", "--3", 1, 7, "F", "7S", false, sureThrow(kKeep, kKeep, kSure), "10/10/10",
         {{"---", 2, 1, true, {"Runner3 Is attempting to tag up and score", kTries, kSafe, "SAC Fly for Batter9"}}}},
        {"third, thrown out at the plate", "--3", 0, 7, "F", "7S", false, sureThrow(kKeep, kKeep, kSure), "1/1/0",
         {{"---", 2, 0, false, {"Runner3 Is attempting to tag up and score", kThrownOut}}}},
        {"third, holds", "--3", 0, 7, "F", "7S", false, sureThrow(kKeep, kKeep, kNone), "1/1/1",
         {{"--3", 1, 0, false, {"Runner3 holds..."}}}},
        {"third, the catch is the third out", "--3", 2, 7, "F", "7S", false, sureThrow(kKeep, kKeep, kSure),
         "10/10/10", {{"--3", 3}}, {""}},
        // Runners on first and third.
        {"first and third, hit and run, runner on first doubled off", "1-3", 0, 8, "L", "8S", true,
         sureThrow(kKeep, kKeep, kNone), "1/1/1",
         {{"--3", 2, 0, false, {"Runner3 holds...", "Runner1 Is Doubled off first!"}}}},
        {"first and third, run scores", "1-3", 0, 8, "F", "8S", false, sureThrow(kKeep, kKeep, kSure), "10/10/10",
         {{"-1-", 1, 1, true, {kSafe, "Runners move up on the tag attempt and throw..."}},
          {"1--", 1, 1, true, {kSafe, kHold}}}},
        // Runners on second and third.
        {"second and third, run scores", "-23", 0, 9, "F", "9S", false, sureThrow(kKeep, kKeep, kSure), "10/10/10",
         {{"--2", 1, 1, true, {kSafe, "Runners move up on the tag attempt and throw..."}},
          {"-2-", 1, 1, true, {kSafe, kHold}}}},
        // Bases loaded.
        {"loaded, runner on third thrown out", "123", 0, 8, "F", "8S", false, sureThrow(kKeep, kKeep, kSure), "1/1/0",
         {{"-12", 2, 0, false, {kTries, kThrownOut, "Other runners advanced on the tag attempt and throw..."}},
          {"12-", 2, 0, false, {kTries, kThrownOut, kHold}}}},
        {"loaded, no throw", "123", 0, 8, "F", "8S", false, tagTables(kKeep, kKeep, kSure, kNoThrow), "0/0/0",
         {{"12-", 1, 1, true, {kCutOff, kSafe, kHold}}}},
        {"loaded, late and apart by two: the fielder throws", "123", 0, 8, "F", "8S", false, late(2), "10/10/10",
         {{"12-", 1, 1, true, {kTries, kSafe, kHold}},
          {"-12", 1, 1, true, {kTries, kSafe, "Other runners advanced on the tag attempt and throw..."}}}},
        {"loaded, late but close: no throw", "123", 0, 8, "F", "8S", false, late(1), "10/10/10",
         {{"12-", 1, 1, true, {kCutOff, kSafe, kHold}}}},
        {"loaded, sudden death: the winning run ends the play", "123", 0, 8, "F", "8S", false,
         [](FieldGame& g) {
             tagTables(kKeep, kKeep, kSure, kThrows)(g);
             // The engine returns right after the sacrifice fly is credited, before the other
             // runners are dealt with. They therefore stay on first and second in every trial, and
             // neither the line for moving up nor the one for holding may appear.
             g.mbSuddenDeath = true;
         },
         "10/10/10", {{"12-", 1, 1, true, {kSafe, "SAC Fly for Batter9"}}}, {"Other", "move"}},
        // The outfield playing shallow calls off 85 % of tag-ups on a ball that is not deep.
        {"outfield shallow, ball not deep", "--3", 0, 7, "F", "7S", false,
         [](FieldGame& g) {
             tagTables(kKeep, kKeep, kSure, kThrows)(g);
             // The orders are shared and not part of the game, so this setting would last into
             // later trials if the test did not blank them first. The attempt is announced before
             // it is called off, so that line appears in both outcomes.
             gameOrders().OutfieldDepth = of_Shallow;
         },
         "10/10/10",
         {{"--3", 1, 0, false, {"Runner3 Is attempting to tag up and score"}},
          {"---", 1, 1, true, {"Runner3 Is attempting to tag up and score", kSafe}}}},
        {"outfield shallow, deep ball", "--3", 0, 7, "F", "7D", false,
         [](FieldGame& g) {
             tagTables(kKeep, kKeep, kSure, kThrows)(g);
             // The 'D' in the location skips the roll that calls the runner back, so only the
             // scoring outcome is left.
             gameOrders().OutfieldDepth = of_Shallow;
         },
         "10/10/10", {{"---", 1, 1, true, {kSafe}}}},
        // Infield catches: only the infield fly is called; nobody moves.
        {"infield fly", "12-", 0, 6, "P", "6", false, sureThrow(kSure, kSure, kSure), "10/10/10",
         {{"12-", 1, 0, false, {"INFIELD FLY - Batter is Out."}}}},
        {"infield fly, hit and run", "12-", 0, 6, "P", "6", true, nullptr, "1/1/1",
         {{"12-", 1, 0, false, {"INFIELD FLY - Batter is Out.", "Runner2 gets back to the bag safely."}}}},
        {"infield line drive", "12-", 0, 4, "L", "4", false, nullptr, "1/1/1", {{"12-", 1}}, {"INFIELD FLY"}},
        {"pop-up in foul ground", "12-", 0, 3, "P", "3F", false, nullptr, "1/1/1", {{"12-", 1}}, {"INFIELD FLY"}},
        {"infield pop-up, first only", "1--", 0, 6, "P", "6", false, nullptr, "1/1/1", {{"1--", 1}}, {""}},
    };
}

// Walks the lines once and moves on to the next wanted text at each hit. Other lines may stand
// between the hits, one line can satisfy only one wanted text, and an empty wanted list is met by
// any play.
bool inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
    std::size_t at = 0;
    for (const std::string& line : lines) {
        if (at < wanted.size() && line.find(wanted[at]) != std::string::npos) ++at;
    }
    return at == wanted.size();
}

// Plays each case through resolveBallInPlay, not through the tag-up step directly, so the catch's
// own out, put-out and at-bat are checked together with what the runners do.
TEST_F(FlyBallTest, EveryBaseStateMatchesItsOutcomes) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        std::map<std::size_t, std::int32_t> seen;
        for (std::int32_t trial = 0; trial < kTrials; ++trial) {
            // Clears the orders an earlier case may have left, such as a shallow outfield. This
            // must come before the case's own tuning, which sets them.
            gameOrders().blank();
            FieldGame& g = fresh();
            FieldHost host;
            g.link(host);
            g.bat(1, c.outs);
            g.runners(c.bases);
            g.ball().ball(c.type, hitShallow, c.fielder).location(c.location).distance(250);
            tagupFactors(c.factors);
            // Runs after the general set-up so that the case's own values are the ones that hold
            // during the play.
            if (c.tune) c.tune(g);
            // Read after the tuning, because the late-game cases give a team runs beforehand; read
            // earlier, those runs would count as scored on the play.
            const std::int32_t runsBefore = g.batting().Runs();
            tyAtBatOrders pa;
            pa.HitAndRun = c.hitAndRun;
            pa.FlyDistance = 250;
            // Goes in as the fielder and the fly-ball flag; the play adds simResult_SAC to the
            // same value when a run scores on the catch.
            std::int32_t result = fieldedBy(c.fielder) | simResult_FB;

            g.resolveBallInPlay(result, g.batter(), *g.fielding().CurrentPitcher(), pa, sac_None);

            const std::vector<std::string> lines = host.statusLines();
            const bool sac = (result & simResult_SAC) != 0;
            bool matched = false;
            // Stops at the first match, so a trial counts for one outcome only. If two outcomes of
            // a case could fit the same play, the later one would never be counted and the case
            // would fail.
            for (std::size_t n = 0; n < c.outcomes.size() && !matched; ++n) {
                const Outcome& e = c.outcomes[n];
                matched = e.bases == g.layout() && e.outs == g.mlOuts && e.runs == g.batting().Runs() - runsBefore &&
                          e.sacrificeFly == sac && inOrder(lines, e.lines);
                if (matched) ++seen[n];
            }
            if (!matched) {
                std::string said;
                for (const std::string& l : lines) said += "\n  " + l;
                ADD_FAILURE() << "unexpected play: bases " << g.layout() << " outs " << g.mlOuts << " runs "
                              << g.batting().Runs() - runsBefore << (sac ? " SAC" : "") << said;
                // One report is enough for a case; going on could repeat the same failure up to
                // 200 times.
                break;
            }
            for (const std::string& text : c.absent) {
                for (const std::string& l : lines) {
                    EXPECT_TRUE(!text.empty() && l.find(text) == std::string::npos) << "said: " << l;
                }
            }
            // A sacrifice fly takes back the at-bat charged for the catch.
            EXPECT_EQ(g.batter().getLong(psd_Batter_SAC_FLIES), sac ? 1 : 0);
            EXPECT_EQ(g.batter().getLong(psd_Batter_AB), sac ? 0 : 1);
            // Stays at 1 even when a runner is also put out, since the fielder gets an assist and
            // not a second put-out for him.
            EXPECT_EQ(g.fielderAt(c.fielder).getLong(psd_PutOuts), 1);
            // A runner put out on the play is the catcher's assist.
            const std::int32_t runnersOut = g.mlOuts - c.outs - 1;
            // For a runner doubled off with one out before the play, 3 outs afterwards less 1
            // before and 1 for the catch leaves 1 assist.
            EXPECT_EQ(g.fielderAt(c.fielder).getLong(psd_Assists), runnersOut);
        }
        for (std::size_t n = 0; n < c.outcomes.size(); ++n) {
            if (c.outcomes[n].required) {
                // Looking up an outcome that never occurred adds it with a count of 0, so the
                // check fails cleanly for it.
                EXPECT_GT(seen[n], 0) << "never seen: outcome " << n;
            }
        }
    }
}

// A watched game whose user manages one of the teams.
class WatchedFlyBallTest : public FlyBallTest {
protected:
    // Makes the user the manager of the given team. The engine asks only if events are raised, the
    // team is human managed and its ID is the session's human team, so all three are set. They
    // belong partly to the game, so call this again after fresh().
    void watch(CTeamGameState& usersTeam) {
        if (!core::session().worldInfo) core::createWorldInfo();
        field->mbRaiseEvents = true;
        // The game gets the address of the fixture's member. Assigning a new TagupAnswers to it
        // clears the recorded questions without changing that address.
        field->setEventReceiver(&answers);
        usersTeam.setHumanManaged(true);
        core::session().humanTeamID = usersTeam.TeamID();
        field->link(host);
    }
    // Plays a shallow fly to left with the given runners. Tables, factors and answers must be set
    // before the call, as the play is resolved inside it.
    void catchFly(const std::string& bases, bool hitAndRun = false) {
        field->runners(bases);
        rate();
        field->ball().ball("F", hitShallow, 7).location("7S");
        tyAtBatOrders pa;
        pa.HitAndRun = hitAndRun;
        std::int32_t result = fieldedBy(7) | simResult_FB;
        field->resolveBallInPlay(result, field->batter(), *field->fielding().CurrentPitcher(), pa, sac_None);
    }
    // The left fielder's arm and the lead runner's speed, told in the questions.
    static constexpr std::int32_t kArm = 64;
    // The expected questions spell this value and the arm's 64 out as digits, so a change here has
    // to be made in those texts as well.
    static constexpr std::int32_t kSpeed = 72;
    // Begins with a space because the engine's text does; in the throw question this follows two
    // more spaces after the full stop.
    std::string armText() { return " (LF " + field->fielderAt(7).getText(psd_name) + " Arm: 64)"; }
    void rate() {
        field->fielderAt(7).setValue(psd_Arm_REAL, kArm);
        field->slot(3).setValue(psd_Speed_REAL, kSpeed);
    }

    TagupAnswers answers;
    FieldHost host;
};

// The chance in each row is set against the answer or the hit and run, so a play decided by the
// table would end on other bases than the row expects.
TEST_F(WatchedFlyBallTest, BattingUserDecidesTheTagUpWhateverTheChance) {
    struct AskCase {
        std::string bases;
        bool hitAndRun;
        std::string type;
        std::string location;
        std::int32_t chance;
        bool answer;
        bool asked;
        std::string after;
    };
    // The hit and run suppresses the question for a runner on first or second, who is already
    // moving and whose chance is set to 0. A runner on third is still asked about.
    const AskCase cases[] = {
        {"--3", false, "F", "7S", kSure, false, true, "--3"},  // the user keeps him
        {"--3", true, "F", "7S", kNone, true, true, "---"},    // asked whatever the hit and run
        {"1--", false, "F", "7S", kNone, true, true, "-1-"},   // a slow runner the table never sends
        {"1--", true, "F", "7D", kSure, true, false, "1--"},   // running on the hit and run: no question
        {"-2-", true, "L", "7S", kSure, true, false, "---"},   // ... and doubled off on a line drive
    };
    for (const AskCase& c : cases) {
        SCOPED_TRACE(c.bases + (c.hitAndRun ? " H&R" : ""));
        fresh();
        answers = TagupAnswers{};
        answers.tagUp = c.answer;
        watch(field->visitors());
        tagTables(c.chance, c.chance, c.chance, kThrows)(*field);
        tagupFactors("10/10/10");
        field->runners(c.bases);
        field->slot(1).setValue(psd_SpeedClass, 1);
        rate();
        // The name the look-up would read from the Player row.
        const std::string nameKey = "player_getPlayerNameByID_" + std::to_string(field->slot(3).playerID());
        // The cache belongs to the session and outlives the game of one row, so the name may
        // already be there from an earlier row.
        if (!core::session().assocCache->exists(nameKey)) {
            core::session().assocCache->addValue(nameKey, corvane::Variant(std::string("Ann Runner")));
        }
        field->ball().ball(c.type, hitShallow, 7).location(c.location);
        tyAtBatOrders pa;
        pa.HitAndRun = c.hitAndRun;
        std::int32_t result = fieldedBy(7) | simResult_FB;

        field->resolveBallInPlay(result, field->batter(), *field->fielding().CurrentPitcher(), pa, sac_None);

        // Has to stop the test on a mismatch, because the next check reads the first question.
        ASSERT_EQ(answers.tagQuestions.size(), c.asked ? 1u : 0u);
        if (c.asked && c.bases == "--3") {
            EXPECT_EQ(answers.tagQuestions[0], "Should Ann Runner (Speed:72) attempt to tag up and head home?" + armText());
        }
        EXPECT_EQ(field->layout(), c.after);
        // The batting side never answers whether to throw.
        EXPECT_TRUE(answers.throwQuestions.empty());
    }
}

// Both halves set the table against the expected result: first a table that would not throw and a
// lone runner who is thrown at, then a table that would always throw and a user who declines.
TEST_F(WatchedFlyBallTest, FieldingUserIsAskedToThrowOnlyWithOtherRunnersOn) {
    tagTables(kKeep, kKeep, kSure, kNoThrow)(*field);
    tagupFactors("1/1/0");
    watch(field->home());
    answers.makeThrow = true;
    catchFly("--3");
    // A lone runner is always thrown at, without a question.
    EXPECT_TRUE(answers.throwQuestions.empty());
    EXPECT_EQ(host.count(kTries), 1);
    EXPECT_EQ(field->layout(), "---");
    EXPECT_EQ(field->batting().Runs(), 0);

    // The new game loses the tables and the user's team, so both are set again. The host is kept
    // along with its lines, which does no harm to the later count, as the first play had a throw
    // and no cut-off line.
    fresh();
    tagTables(kKeep, kKeep, kSure, kThrows)(*field);
    tagupFactors("1/1/0");
    answers = TagupAnswers{};
    watch(field->home());
    // Without a throw the runner is safe with no roll at all, so the factor of 0 for third base,
    // which put the first runner out, has no effect here.
    answers.makeThrow = false;
    catchFly("1-3");
    ASSERT_EQ(answers.throwQuestions.size(), 1u);
    EXPECT_EQ(answers.throwQuestions[0],
              "Runner is attempting to tag up. (Speed: 72).  " + armText() + "  Attempt to throw him out?");
    // No throw: the runner scores and the others hold.
    EXPECT_EQ(host.count(kCutOff), 1);
    EXPECT_EQ(field->layout(), "1--");
    EXPECT_EQ(field->batting().Runs(), 1);
    // The fielding side never answers whether to tag up.
    EXPECT_TRUE(answers.tagQuestions.empty());
}

TEST_F(WatchedFlyBallTest, NobodyIsAskedOutsideAWatchedGame) {
    watch(field->visitors());
    // Switched off after watch() has turned it on, so the user's team is still in the game and
    // only the missing events can silence the questions. The table then decides, and with a chance
    // of 0 the runner on third holds.
    field->mbRaiseEvents = false;
    tagTables(kKeep, kKeep, kNone, kThrows)(*field);
    catchFly("1-3");
    EXPECT_TRUE(answers.tagQuestions.empty());
    EXPECT_TRUE(answers.throwQuestions.empty());
    EXPECT_EQ(field->layout(), "1-3");
}

}  // namespace
}  // namespace corvane::sim::testing
