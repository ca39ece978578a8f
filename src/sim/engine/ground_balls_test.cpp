// Ground balls over every base state: forces, double plays, fielder's
// choices, sacrifice bunts, plays at the plate and the out codes they leave.
// Each case is played many times from a fixed seed; every play must match one
// of the case's outcomes and every outcome marked required must occur.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "sim/engine/tests/field_test_support.h"

namespace corvane::sim::testing {
namespace {

using GroundBallTest = FieldTest;

// A required outcome with a 5 % share is missed by all 200 trials with a probability of 0.95^200,
// about 0.004 %. Rarer endings belong in optional().
constexpr std::int32_t kTrials = 200;
// Stands for "the bunt argument comes back as it went in". The comparison replaces it with the
// case's own bunt value, so it must differ from every bunt value a row expects explicitly.
constexpr std::int32_t kSame = -99;

// One accepted ending of a play. The constructor's defaults let a table row stop after the last
// field that differs from a plain out: {"G.6-3", "---"} means no extra out, no run, no message and
// an unchanged bunt. Arguments are positional and several share a type, so a skipped one shifts
// its neighbours without a compile error.
struct Outcome {
    Outcome(std::string code_, std::string bases_, std::int32_t extraOuts_ = 0, std::int32_t runs_ = 0,
            std::int32_t rbi_ = 0, bool noOut_ = false, bool fieldersChoice_ = false, std::string message_ = {},
            bool sacrifice_ = false, std::int32_t buntAfter_ = kSame)
        : code(std::move(code_)), bases(std::move(bases_)), extraOuts(extraOuts_), runs(runs_), rbi(rbi_),
          noOut(noOut_), fieldersChoice(fieldersChoice_), message(std::move(message_)), sacrifice(sacrifice_),
          buntAfter(buntAfter_) {}

    // Compared as a whole string, including any kUnable text in front of the play code.
    std::string code;
    std::string bases;       // afterwards: 'B' the batter, '1'..'3' who started there
    // Measured as mlOuts after the call minus the case's outs. The ordinary out is not in that
    // count, so a G.6-3 expects 0 and a double play 1.
    std::int32_t extraOuts;  // the double play's second out
    std::int32_t runs;
    // Kept apart from runs because they can differ: the run that scores on a GDP.6-4-3 from first
    // and third counts as a run but brings no RBI.
    std::int32_t rbi;
    // The call's last argument on return. It is true in the rows where the runner beats the throw
    // home, where nobody is put out and the batter reaches first.
    bool noOut;
    // Detected by the text "Fielder's Choice" reaching the host, not from the play code. The same
    // G.4-3 is listed both with and without it in the hit and run from first and third.
    bool fieldersChoice;
    std::string message;  // {1}..{3}: the runners' names
    // The simResult_SAC bit of the result argument after the call.
    bool sacrifice;
    // The bunt argument is passed by reference and may be rewritten: a sac_Success whose runner is
    // thrown out at the plate comes back as sac_Put_Down_And_Failed.
    std::int32_t buntAfter;
    // Not a constructor parameter, so a row can clear it only through optional().
    bool required = true;
};

// One starting situation with every ending it may have. Rows fill it by position, so a new field
// in the middle would shift all of them.
struct Case {
    const char* name;
    // One character per base, first to third, with '-' for an empty one: "1-3" is runners on first
    // and third. The outcomes use the same notation.
    std::string bases;
    // Outs before the play. With two outs the expected layouts keep the runners where they stood
    // and leave the batter off.
    std::int32_t outs;
    // The scorer's position number, 1 for the pitcher to 9 for the right fielder. It is also the
    // row index in the tables that the tune functions set.
    std::int32_t fielder;
    std::int32_t bunt = sac_None;
    bool hitAndRun = false;
    bool infieldIn = false;
    // Changes the chance tables of the game about to be played. nullptr leaves the function empty,
    // and the tables stay as fresh() provides them.
    std::function<void(FieldGame&)> tune;
    // The first match takes the credit, so an exact duplicate further down would never be counted
    // and would fail as never seen.
    std::vector<Outcome> outcomes;
};

// Table settings that take the chance out of a decision.
constexpr std::int32_t kAlways = 1000;
// Chances are in thousandths. Some are scaled before the roll, which is why the failed-bunt row
// sets 1540 instead of kAlways: 1540 x 0.65 = 1001, while 1000 x 0.65 = 650 would still leave room
// for failure.
constexpr std::int32_t kNever = 0;

// Column 1 decides whether two outs are tried for, column 2 whether the relay succeeds.
// doublePlay(4, kAlways, kNever) therefore forces the try and makes it fail. The closure runs long
// after this call has returned, once per trial, so it must capture its arguments by value.
auto doublePlay(std::int32_t f, std::int32_t tried, std::int32_t turned) {
    return [=](FieldGame& g) {
        g.malDoublePlay[static_cast<std::size_t>(f)][1] = tried;
        g.malDoublePlay[static_cast<std::size_t>(f)][2] = turned;
    };
}
// With a runner on first and two outs, kAlways forces the throw to first (G.6-3) and kNever the
// force at second (G.6 or G.6-4).
auto twoOutAtFirst(std::int32_t f, std::int32_t chance) {
    return [=](FieldGame& g) { g.malTwoOutPlayAtFirst[static_cast<std::size_t>(f)] = chance; };
}
// Writes the same chance to both tables for the runner on third, the one for him alone and the one
// with a runner on second, so one helper serves the "--3" and "-23" rows alike.
auto runsOnGrounder(std::int32_t f, std::int32_t scores, std::int32_t takesThird) {
    return [=](FieldGame& g) {
        g.malGrounderScoresFromThird[static_cast<std::size_t>(f)] = scores;
        g.malGrounderScoresFromThirdWithSecond[static_cast<std::size_t>(f)] = scores;
        g.malGrounderSecondToThird[static_cast<std::size_t>(f)] = takesThird;
    };
}
// Weights in the order first, second, third, home, as the rows use them: {0, 0, 100, 0} sends
// every play to third. Each row's weights add up to 100.
auto loaded(std::int32_t f, std::array<std::int32_t, 4> weights) {
    return [=](FieldGame& g) {
        // The table's columns for the four plays start at 1 while the array starts at 0, hence n +
        // 1. Column 0 is left alone.
        for (std::size_t n = 0; n < 4; ++n) g.malBasesLoadedGrounder[static_cast<std::size_t>(f)][n + 1] = weights[n];
    };
}

// For endings too rare to be demanded of 200 trials. They are still accepted when they occur;
// without the entry such a play would fail the case as unexpected.
Outcome optional(Outcome o) {
    o.required = false;
    return o;
}

// Goes in front of the play code, not into the message. The three leading spaces and the trailing
// comma and space are part of the exact match.
const std::string kUnable = "   Unable to turn DP, ";

// Reading a row: "first, double play" starts with "1--" and no outs, sends the ball to fielder 6
// and forces both the try and the relay. Its one ending is GDP.6-4-3 with empty bases and mlOuts
// up from 0 to 1. The out count matters too: from first and third the same play scores the run
// with none out, but with one out it ends the inning, scores nobody and leaves "--3".
std::vector<Case> cases() {
    // The {3} stays in the text until withNames() fills it in at the comparison. Rows for second
    // and third append the other runner's move to this sentence.
    const std::string beats = "{3} Beats the throw home and scores on the grounder!!!";
    const std::string outAtPlate = "{3} is OUT at the plate!!!";
    // A row must list every ending its settings allow, since a single unlisted one fails the case.
    // Rows without a tune function tend to need more entries because their chances are not pinned.
    return {
        // Bases empty.
        {"empty, shortstop", "---", 0, 6, sac_None, false, false, nullptr, {{"G.6-3", "---"}}},
        {"empty, first baseman", "---", 0, 3, sac_None, false, false, nullptr, {{"G.3", "---"}, {"G.3-1", "---"}}},
        {"empty, outfielder", "---", 0, 7, sac_None, false, false, nullptr, {{"G.7-3", "---"}}},
        // Runner on first.
        {"first, two outs, play at first", "1--", 2, 6, sac_None, false, false, twoOutAtFirst(6, kAlways),
         {{"G.6-3", "1--"}}},
        {"first, two outs, force at second", "1--", 2, 6, sac_None, false, false, twoOutAtFirst(6, kNever),
         {{"G.6", "1--"}, {"G.6-4", "1--"}}},
        {"first, double play", "1--", 0, 6, sac_None, false, false, doublePlay(6, kAlways, kAlways),
         {{"GDP.6-4-3", "---", 1}}},
        {"first, second conceded", "1--", 0, 6, sac_None, false, false, doublePlay(6, kNever, kAlways),
         {{"G.6-3", "-1-", 0, 0, 0, false, false, "{1} moved up to second."}}},
        {"first, sacrifice bunt", "1--", 0, 1, sac_Success, false, false, doublePlay(1, kAlways, kAlways),
         {{"G.1-3", "-1-", 0, 0, 0, false, false, "{1} moved up to second.", true}}},
        // A failed bunt always brings the try for two; 1540 x 0.65 is past every roll.
        {"first, failed bunt turned into two", "1--", 0, 1, sac_Put_Down_And_Failed, false, false,
         doublePlay(1, kNever, 1540),
         {{"GDP.1-6-3.BUNT_FAILED", "---", 1}, {"GDP.1-4-3.BUNT_FAILED", "---", 1}}},
        {"first, hit and run, relay fails", "1--", 0, 6, sac_None, true, false, doublePlay(6, kAlways, kNever),
         {{"G.6-3", "-1-"}}},
        {"first, relay fails", "1--", 0, 4, sac_None, false, false, doublePlay(4, kAlways, kNever),
         {{"G.4", "B--", 0, 0, 0, false, true},
          {"G.4-6", "B--", 0, 0, 0, false, true},
          {kUnable + "G.4-6", "B--", 0, 0, 0, false, true}}},
        {"first, outfielder", "1--", 0, 8, sac_None, false, false, nullptr, {{"", "1--"}}},
        // Runner on second.
        {"second, two outs", "-2-", 2, 6, sac_None, false, false, runsOnGrounder(6, kAlways, kAlways),
         {{"G.6-3", "-2-"}}},
        {"second, hit and run", "-2-", 0, 6, sac_None, true, false, runsOnGrounder(6, kNever, kNever),
         {{"G.6-3", "--2", 0, 0, 0, false, false, "{2} Moves to 3rd."}}},
        {"second, failed bunt", "-2-", 0, 1, sac_Put_Down_And_Failed, false, false, nullptr,
         {{"G.1-5", "B--", 0, 0, 0, false, false, "{2} is out at 3rd."}}},
        {"second, sacrifice bunt", "-2-", 0, 5, sac_Success, false, false, runsOnGrounder(5, kNever, kNever),
         {{"G.5-3", "--2", 0, 0, 0, false, false, "{2} Moves to 3rd.", true}}},
        {"second, runner takes third", "-2-", 0, 6, sac_None, false, false, runsOnGrounder(6, kNever, kAlways),
         {{"G.6-3", "--2", 0, 0, 0, false, false, "{2} Moves to 3rd."}}},
        {"second, runner holds", "-2-", 0, 6, sac_None, false, false, runsOnGrounder(6, kNever, kNever),
         {{"G.6-3", "-2-", 0, 0, 0, false, false, "{2} Holds at 2nd."}}},
        // Runner on third.
        {"third, two outs", "--3", 2, 6, sac_None, false, false, runsOnGrounder(6, kAlways, kAlways),
         {{"G.6-3", "--3"}}},
        {"third, runner scores", "--3", 0, 6, sac_None, false, false, runsOnGrounder(6, kAlways, kNever),
         {{"G.6-3", "---", 0, 1, 1, false, false, "{3} scores on the grounder."}}},
        {"third, infield in", "--3", 0, 6, sac_None, false, true, runsOnGrounder(6, kAlways, kNever),
         {{"G.FAIL.6-2", "B--", 0, 1, 1, true, false, beats}, {"G.6-2", "B--", 0, 0, 0, false, false, outAtPlate}}},
        {"third, runner holds", "--3", 0, 6, sac_None, false, true, runsOnGrounder(6, kNever, kNever),
         {{"G.6-3", "--3", 0, 0, 0, false, false, "{3} Holds at 3rd."}}},
        // Runners on first and second.
        {"first and second, two outs", "12-", 2, 6, sac_None, false, false, nullptr,
         {{"G.6-3", "12-"}, {"G.6", "12-"}, {"G.6-4", "12-"}, {"G.6-5", "12-"}}},
        {"first and second, failed bunt, play at third", "12-", 0, 5, sac_Put_Down_And_Failed, false, false,
         nullptr,
         {{"GDP.5-4", "B--", 1},
          {"GDP.5-3", "-1-", 1},
          {"G.5", "B1-", 0, 0, 0, false, true},
          {kUnable + "G.5", "B1-", 0, 0, 0, false, true}}},
        {"first and second, catcher", "12-", 0, 2, sac_None, false, false, nullptr,
         {{"G.2-3", "-12", 0, 0, 0, false, false, "Batter out at First, runners move up"},
          {"G.2-5", "B1-", 0, 0, 0, false, true},
          {kUnable + "G.2-5", "B1-", 0, 0, 0, false, true},
          optional({"G.2-6", "B-2", 0, 0, 0, false, true}),
          optional({"G.2-4", "B-2", 0, 0, 0, false, true}),
          optional({kUnable + "G.2-6", "B-2", 0, 0, 0, false, true}),
          optional({kUnable + "G.2-4", "B-2", 0, 0, 0, false, true})}},
        // The doubled weight of the out at first (102 %) leaves nothing to the others.
        {"first and second, hit and run, first baseman", "12-", 0, 3, sac_None, true, false, nullptr,
         {{"G.3", "-12", 0, 0, 0, false, false, "Batter out at First, runners move up"},
          {"G.3-1", "-12", 0, 0, 0, false, false, "Batter out at First, runners move up"}}},
        // Runners on first and third.
        {"first and third, two outs", "1-3", 2, 6, sac_None, false, false, twoOutAtFirst(6, kAlways),
         {{"G.6-3", "1-3"}}},
        {"first and third, double play ends the inning", "1-3", 1, 6, sac_None, false, false,
         doublePlay(6, kAlways, kAlways), {{"GDP.6-4-3", "--3", 1}}},
        {"first and third, run scores on the double play", "1-3", 0, 6, sac_None, false, false,
         doublePlay(6, kAlways, kAlways), {{"GDP.6-4-3", "---", 1, 1, 0, false, false, "{3} Scored On The DP"}}},
        {"first and third, no double play tried", "1-3", 0, 6, sac_None, false, false,
         doublePlay(6, kNever, kNever),
         {{"G.6-3", "-1-", 0, 1, 1, false, false, "{1} moved up to second.  {3} Scored on the play."}}},
        {"first and third, infield in", "1-3", 0, 6, sac_None, false, true, doublePlay(6, kNever, kNever),
         {{"G.FAIL.6-2", "B1-", 0, 1, 1, true, false, beats}, {"G.6-2", "B1-", 0, 0, 0, false, false, outAtPlate}}},
        {"first and third, infield in, no double play", "1-3", 0, 6, sac_None, false, true,
         doublePlay(6, kAlways, kAlways),
         {{"G.FAIL.6-2", "B1-", 0, 1, 1, true, false, beats}, {"G.6-2", "B1-", 0, 0, 0, false, false, outAtPlate}}},
        {"first and third, relay fails", "1-3", 0, 4, sac_None, false, false, doublePlay(4, kAlways, kNever),
         {{"G.4-3", "-13", 0, 0, 0, false, false, "{3} Has to hold at 3rd."},
          {kUnable + "G.4-6", "B--", 0, 1, 1, false, true, "{3} Scored on the failed DP attempt"}}},
        {"first and third, hit and run, relay fails", "1-3", 0, 4, sac_None, true, false,
         doublePlay(4, kAlways, kNever),
         {{"G.4-3", "-13", 0, 0, 0, false, false, "{3} Has to hold at 3rd."},
          {"G.4-3", "-1-", 0, 1, 1, false, true, "{3} Scored."}}},
        {"first and third, bunt, infield in", "1-3", 0, 1, sac_Success, false, true,
         doublePlay(1, kNever, kNever),
         {{"G.FAIL.1-2", "B1-", 0, 1, 1, true, false, beats},
          {"G.1-2", "B1-", 0, 0, 0, false, false, outAtPlate, false, sac_Put_Down_And_Failed}}},
        // Runners on second and third.
        {"second and third, two outs", "-23", 2, 6, sac_None, false, false, runsOnGrounder(6, kAlways, kAlways),
         {{"G.6-3", "-23"}}},
        {"second and third, both move up", "-23", 0, 6, sac_None, false, false, runsOnGrounder(6, kAlways, kAlways),
         {{"G.6-3", "--2", 0, 1, 1, false, false, "{2} moved to third."}}},
        {"second and third, second holds", "-23", 0, 6, sac_None, false, false, runsOnGrounder(6, kAlways, kNever),
         {{"G.6-3", "-2-", 0, 1, 1, false, false, "{2} holds at 2nd."}}},
        {"second and third, infield in", "-23", 0, 6, sac_None, false, true, runsOnGrounder(6, kAlways, kNever),
         {{"G.INFIN_FAIL.6-2", "B-2", 0, 1, 1, true, false, beats + "  {2} moved to third."},
          {"G.6-2", "B-2", 0, 0, 0, false, false, outAtPlate + "  {2} moved to third."}}},
        {"second and third, nobody runs", "-23", 0, 6, sac_None, false, false, runsOnGrounder(6, kNever, kAlways),
         {{"G.6-3", "-23"}}},
        // Bases loaded.
        {"loaded, two outs", "123", 2, 4, sac_None, false, false, nullptr,
         {{"G.4-3", "123"}, {"G.4", "123"}, {"G.4-6", "123"}, {"G.4-5", "123"}}},
        {"loaded, out at first", "123", 0, 6, sac_None, false, false, loaded(6, {100, 0, 0, 0}),
         {{"G.6-3", "-12", 0, 1, 1}}},
        {"loaded, pitcher to first", "123", 0, 1, sac_None, false, false, loaded(1, {100, 0, 0, 0}),
         {{"G.1-3", "-12", 0, 1, 1}, {"G.3", "-12", 0, 1, 1}}},
        {"loaded, first baseman", "123", 0, 3, sac_None, false, false, loaded(3, {100, 0, 0, 0}),
         {{"G.3-1", "-12", 0, 1, 1}, {"G.3", "-12", 0, 1, 1}, {"GDP.3-2", "-12", 1}}},
        {"loaded, double play through second", "123", 0, 6, sac_None, false, false, loaded(6, {0, 100, 0, 0}),
         {{"GDP.6-3", "--2", 1, 1, 0},
          {"GDP.6-4-3", "--2", 1, 1, 0},
          {kUnable + "G.6-4(3)", "B-2", 0, 1, 1},
          {"G.6-4", "B-2", 0, 1, 1},
          optional({kUnable + "G.6-3(3)", "B-2", 0, 1, 1})}},
        // A double play for the third out scores nobody and leaves the others on.
        {"loaded, double play ends the inning", "123", 1, 6, sac_None, false, false, loaded(6, {0, 100, 0, 0}),
         {{"GDP.6-3", "-23", 1},
          {"GDP.6-4-3", "-23", 1},
          {kUnable + "G.6-4(3)", "B-2", 0, 1, 1},
          {"G.6-4", "B-2", 0, 1, 1},
          optional({kUnable + "G.6-3(3)", "B-2", 0, 1, 1})}},
        {"loaded, catcher at second", "123", 0, 2, sac_None, false, false, loaded(2, {0, 100, 0, 0}),
         {{"G.2-6", "B-2", 0, 1, 1}}},
        {"loaded, force at third", "123", 0, 4, sac_None, false, false, loaded(4, {0, 0, 100, 0}),
         {{"G.4-5", "B1-", 0, 1, 1}}},
        {"loaded, third baseman at third", "123", 0, 5, sac_None, false, false, loaded(5, {0, 0, 100, 0}),
         {{"GDP.5-3", "-1-", 1, 1, 0},
          {"GDP.5-2", "B1-", 1},
          {kUnable + "G.5-2", "B1-", 0, 1, 1},
          {kUnable + "G.5-3", "B1-", 0, 1, 1},
          {"G.5-3", "B1-", 0, 1, 1}}},
        {"loaded, third baseman at third, one out", "123", 1, 5, sac_None, false, false, loaded(5, {0, 0, 100, 0}),
         {{"GDP.5-3", "-13", 1},
          {"GDP.5-2", "B1-", 1},
          {kUnable + "G.5-2", "B1-", 0, 1, 1},
          {kUnable + "G.5-3", "B1-", 0, 1, 1},
          {"G.5-3", "B1-", 0, 1, 1}}},
        {"loaded, catcher at the plate", "123", 0, 2, sac_None, false, false, loaded(2, {0, 0, 0, 100}),
         {{"G.2", "B12"}}},
        // With the infield in every play is at the plate.
        {"loaded, infield in", "123", 0, 2, sac_None, false, true, loaded(2, {100, 0, 0, 0}), {{"G.2", "B12"}}},
        {"loaded, shortstop home", "123", 0, 6, sac_None, false, false, loaded(6, {0, 0, 0, 100}),
         {{"G.6-2", "B12"}}},
        {"loaded, home to first", "123", 0, 4, sac_None, false, false, loaded(4, {0, 0, 0, 100}),
         {{"GDP.4-2-3", "-12", 1}, {"G.4-2", "B12"}, {kUnable + "G.4-2", "B12"}}},
        {"loaded, infield in, first baseman home", "123", 0, 3, sac_None, false, true, loaded(3, {100, 0, 0, 0}),
         {{"GDP.3-2-4", "-12", 1}, {"G.3-2", "B12"}, {kUnable + "G.3-2", "B12"}}},
    };
}

// What one play really did, in the field order of Outcome but with final values: names are already
// in the message and the bunt is the actual value, not kSame. It is filled by position, so keep
// the order in step with the initialiser in the test.
struct Observed {
    std::string code;
    std::string bases;
    std::int32_t extraOuts;
    std::int32_t runs;
    std::int32_t rbi;
    bool noOut;
    bool fieldersChoice;
    std::string message;
    bool sacrifice;
    std::int32_t buntAfter;

    // The flags appear only when set. Code and message are quoted so that an empty text or leading
    // spaces show up in the failure.
    std::string describe() const {
        return "code '" + code + "' bases " + bases + " outs+" + std::to_string(extraOuts) + " runs " +
               std::to_string(runs) + " rbi " + std::to_string(rbi) + (noOut ? " no-out" : "") +
               (fieldersChoice ? " FC" : "") + " message '" + message + "'" + (sacrifice ? " SAC" : "") + " bunt " +
               std::to_string(buntAfter);
    }
};

// Plays each case kTrials times, matches every play against the case's list and then checks that
// each required ending came up. Together the two checks catch both a play that should not occur
// and one that has become unreachable.
TEST_F(GroundBallTest, EveryBaseStateMatchesItsOutcomes) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // Counts matches by index in the case's outcome list. An index without an entry reads as 0
        // in the final check.
        std::map<std::size_t, std::int32_t> seen;
        for (std::int32_t trial = 0; trial < kTrials; ++trial) {
            // Each trial asks for a fresh game, because the runs and RBI are read as totals and
            // must come from this play alone.
            FieldGame& g = fresh();
            // One host per trial, so a fielder's choice reported in an earlier play cannot be
            // counted again.
            FieldHost host;
            g.link(host);
            g.bat(1, c.outs);
            g.runners(c.bases);
            // Has to come before the play, which reads the tables. Calling an empty std::function
            // would throw, hence the test.
            if (c.tune) c.tune(g);
            tyAtBatOrders pa;
            pa.HitAndRun = c.hitAndRun;
            pa.InfieldDepth = c.infieldIn ? if_In : if_Normal;
            std::string message;
            // A copy, since the call may change it and the case's value is needed again for the
            // next trial and for kSame.
            std::int32_t bunt = c.bunt;
            // Goes in holding the fielder and the ground-ball kind; the call can add the sacrifice
            // bit, which is read back below.
            std::int32_t result = fieldedBy(c.fielder) | simResult_GB;
            bool noOut = false;

            // Must run before Observed is built: message, bunt, result and noOut are all outputs
            // of this call.
            const std::string code = g.resolveGroundBall(c.fielder, message, bunt, result, pa, noOut);

            const Observed o{code,
                             g.layout(),
                             g.mlOuts - c.outs,
                             g.batting().Runs(),
                             g.batter().getLong(psd_Batter_RBI),
                             noOut,
                             host.count("Fielder's Choice") > 0,
                             message,
                             (result & simResult_SAC) != 0,
                             bunt};
            bool matched = false;
            for (std::size_t n = 0; n < c.outcomes.size() && !matched; ++n) {
                const Outcome& e = c.outcomes[n];
                // Every field has to agree in the same outcome. The right code with a wrong RBI is
                // an unexpected play, not a partial match.
                matched = e.code == o.code && e.bases == o.bases && e.extraOuts == o.extraOuts && e.runs == o.runs &&
                          e.rbi == o.rbi && e.noOut == o.noOut && e.fieldersChoice == o.fieldersChoice &&
                          withNames(e.message) == o.message && e.sacrifice == o.sacrifice &&
                          (e.buntAfter == kSame ? c.bunt : e.buntAfter) == o.buntAfter;
                if (matched) ++seen[n];
            }
            // One unexpected play ends the case, so a broken rule is reported once and not up to
            // 200 times. The check for required outcomes still runs afterwards and may add "never
            // seen" failures merely because the trials were cut short.
            if (!matched) {
                ADD_FAILURE() << "unexpected play: " << o.describe();
                break;
            }
            // A credited sacrifice takes the at-bat back.
            EXPECT_EQ(g.batter().getLong(psd_Batter_SAC_BUNTS), o.sacrifice ? 1 : 0);
        }
        for (std::size_t n = 0; n < c.outcomes.size(); ++n) {
            if (c.outcomes[n].required) {
                // Names only the code. Where a case lists one code twice, such as G.4-3, the trace
                // and the row itself must tell which ending is missing.
                EXPECT_GT(seen[n], 0) << "never seen: " << c.outcomes[n].code;
            }
        }
    }
}

// The kind of a force-out code of fielder f: 1 out at first, 2 force at
// second, 3 force at third.
std::int32_t forceKind(const std::string& code, std::int32_t f) {
    // Drops the leading "G.", so "G.6-4" becomes "6-4". The code must have at least one character
    // after that prefix, because back() needs a non-empty string.
    const std::string chain = code.substr(2);
    // "3-1" is the pitcher covering first. By its last digit it would fall through to 0, so the
    // first baseman's own codes are settled here.
    if (f == 3 && (chain == "3" || chain == "3-1")) return 1;
    const char last = chain.back();
    if (last == '3') return 1;
    // Either the second baseman or the shortstop may take the force at second. A lone "6" or "4"
    // is the fielder stepping on the bag himself.
    if (last == '4' || last == '6') return 2;
    // 0 marks a code that fits none of the three bases; the test below demands that it never
    // occurs.
    return last == '5' ? 3 : 0;
}

// Draws codes directly from pickForceOutCode, without playing a ball, and compares how often each
// base is chosen. The three shares of each fielder add up to 1.
TEST_F(GroundBallTest, TwoOutForceGoesToTheBaseOfTheFieldersShares) {
    struct Shares {
        std::int32_t fielder;
        double first, second, third;
    };
    // At 4000 draws the standard deviation of a share is at most about 0.008, so the tolerance of
    // 0.025 is roughly three of them. Fewer draws would need a wider tolerance.
    constexpr std::int32_t kDraws = 4000;
    constexpr double kTolerance = 0.025;
    for (const Shares& s : {Shares{1, 0.80, 0.15, 0.05}, Shares{2, 0.80, 0.05, 0.15}, Shares{3, 0.85, 0.15, 0.0},
                            Shares{4, 0.75, 0.20, 0.05}, Shares{5, 0.55, 0.30, 0.15}, Shares{6, 0.55, 0.40, 0.05}}) {
        SCOPED_TRACE(s.fielder);
        // Indexed by forceKind(), with slot 0 collecting the codes it cannot place.
        std::array<std::int32_t, 4> kinds{};
        for (std::int32_t n = 0; n < kDraws; ++n) {
            const std::string code = field->pickForceOutCode(s.fielder);
            ++kinds[static_cast<std::size_t>(forceKind(code, s.fielder))];
        }
        EXPECT_EQ(kinds[0], 0);
        EXPECT_NEAR(kinds[1] / double(kDraws), s.first, kTolerance);
        EXPECT_NEAR(kinds[2] / double(kDraws), s.second, kTolerance);
        EXPECT_NEAR(kinds[3] / double(kDraws), s.third, kTolerance);
    }
}

// Counts G.3 against every other ending, which by the table above is G.3-1. A share of 0.75 with
// this tolerance accepts 2900 to 3100 of the 4000 draws.
TEST_F(GroundBallTest, FirstBasemanTakesMostBasesEmptyGroundersHimself) {
    constexpr std::int32_t kDraws = 4000;
    std::int32_t unassisted = 0;
    for (std::int32_t n = 0; n < kDraws; ++n) {
        FieldGame& g = fresh();
        g.runners("---");
        std::string message;
        std::int32_t bunt = sac_None;
        std::int32_t result = fieldedBy(3) | simResult_GB;
        bool noOut = false;
        tyAtBatOrders pa;
        // The comparison binds before the conditional, so this adds 1 for an exact "G.3" and 0
        // otherwise.
        unassisted += g.resolveGroundBall(3, message, bunt, result, pa, noOut) == "G.3" ? 1 : 0;
    }
    EXPECT_NEAR(unassisted / double(kDraws), 0.75, 0.025);
}

// Slow runners and strong arms raise the chance, fast runners and weak arms lower it. The shifts
// are shares of the chance itself: the rows fit 25 % for the outer classes 1 and 5, 10 % for 2 and
// 4, and nothing for 3.
TEST_F(GroundBallTest, SpeedAndArmSharesShiftAChance) {
    struct ShareCase {
        std::int32_t runner;  // 1 the batter, 2..4 the runners on first..third
        std::int32_t speedClass;
        std::int32_t armClass;
        std::int32_t chance;
        std::int32_t expected;
    };
    // Each share is rounded on its own before it is added. For 333 both are 33.3 and become 33,
    // giving 399; rounding their sum of 66.6 would give 400. The rows with 5 and 25 pin the
    // rounding of exact halves to the even number.
    const ShareCase cases[] = {
        {2, 3, 3, 520, 520},  // both shares 0
        {2, 1, 5, 520, 780},  // slow runner, strong arm
        {2, 5, 1, 520, 260},  // fast runner, weak arm
        {3, 2, 4, 333, 399},  // 333 + 33 + 33
        {4, 2, 3, 5, 5},      // 0.5 rounds to the even 0
        {4, 2, 3, 25, 27},    // 2.5 rounds to 2
        {1, 4, 2, 150, 120},  // the batter: 150 - 15 - 15
    };
    // Fills every base so that runners 2 to 4 all exist when the rows look them up.
    field->runners("123");
    for (const ShareCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.runner) + "/" + std::to_string(c.speedClass) + "/" + std::to_string(c.armClass));
        // Runner 2 stands on first, which is moBases[1], hence the minus 1. The batter is not on a
        // base and is fetched separately.
        CPlayerState& runner = c.runner == 1 ? field->batter() : *field->moBases[static_cast<std::size_t>(c.runner - 1)];
        runner.setValue(psd_SpeedClass, c.speedClass);
        field->fielderAt(6).setValue(psd_ArmClass, c.armClass);
        EXPECT_EQ(field->adjustForSpeedAndArm(c.runner, 6, c.chance), c.expected);
    }
}

// Here the speed class moves the chance by fixed thousandths, not by a share of it. Each row lands
// exactly on 0 or 1000, such as 250 - 250 or 750 + 250, so the result is certain and needs no
// tolerance.
TEST_F(GroundBallTest, RunnerFromThirdBySpeedClass) {
    struct SpeedCase {
        std::int32_t speedClass;
        std::int32_t chance;  // in the table
        bool always;          // else never
    };
    // Class 1 takes 250 off, 2 takes 100, 4 adds 100, 5 adds 250.
    for (const SpeedCase& c : {SpeedCase{1, 250, false}, SpeedCase{2, 100, false}, SpeedCase{4, 900, true},
                               SpeedCase{5, 750, true}, SpeedCase{3, 0, false}, SpeedCase{3, 1000, true}}) {
        SCOPED_TRACE(std::to_string(c.speedClass) + " " + std::to_string(c.chance));
        field->runners("-23");
        field->malGrounderScoresFromThird[6] = c.chance;
        // Holds the opposite chance to show which table is read. If this one were used for class 1
        // with 250, the chance would be 750 - 250 = 500 and the repeated checks would soon see a
        // runner go.
        field->malGrounderScoresFromThirdWithSecond[6] = 1000 - c.chance;
        field->malGrounderSecondToThird[6] = c.chance;
        // Both runners get the same class because both rolls below are checked against the same
        // expectation.
        field->slot(3).setValue(psd_SpeedClass, c.speedClass);
        field->slot(2).setValue(psd_SpeedClass, c.speedClass);
        // One roll could agree by luck, so each is repeated. ASSERT leaves the whole test at the
        // first wrong roll, and the remaining rows are then not run.
        for (std::int32_t n = 0; n < 50; ++n) {
            ASSERT_EQ(field->runnerScoresFromThirdOnGrounder(6, false), c.always);
            ASSERT_EQ(field->runnerTakesThirdOnGrounder(6), c.always);
        }
    }
}

// The share is 25 % plus a bonus for the runner's speed band minus a deduction for the arm band,
// and does not fall below 0. The ratings sit at band edges: speed 80 adds 40 but 81 adds 60, and
// an arm of 81 takes off 30. The last row works out as 25 + 60 - 5 = 80.
TEST_F(GroundBallTest, RunnerBeatsTheThrowHomeByRatingBands) {
    struct BandCase {
        std::int32_t speed;
        std::int32_t arm;
        double share;
    };
    // With 3000 draws the standard deviation is at most about 0.009, so the 0.03 allowed below is
    // a little over three of them.
    constexpr std::int32_t kDraws = 3000;
    const BandCase cases[] = {
        {20, 90, 0.0},   // 25 - 30 is held at 0
        {26, 25, 0.35},  // + 10
        {45, 46, 0.25},  // + 10 - 10
        {65, 66, 0.30},  // + 25 - 20
        {80, 81, 0.35},  // + 40 - 30
        {81, 0, 0.85},   // + 60
        {100, 45, 0.80},
    };
    for (const BandCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.speed) + " vs " + std::to_string(c.arm));
        std::int32_t beaten = 0;
        for (std::int32_t n = 0; n < kDraws; ++n) beaten += field->rollRunnerBeatsThrowHome(3, c.speed, c.arm) ? 1 : 0;
        EXPECT_NEAR(beaten / double(kDraws), c.share, 0.03);
        // The tolerance alone would accept up to 90 successes in 3000 draws, so a share of 0 is
        // also checked exactly.
        if (c.share == 0) {
            EXPECT_EQ(beaten, 0);
        }
    }
}

}  // namespace
}  // namespace corvane::sim::testing
