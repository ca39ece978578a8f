// The three roads of a ball in play: errors (the batter reaches, no out),
// ground balls (out codes read back for the fielders' credits and told to
// the host) and catches in the air; the location tests and base queries.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "sim/engine/tests/field_test_support.h"

namespace corvane::sim::testing {
namespace {

using BallInPlayTest = FieldTest;

// Assists and putouts by position 1..9 of the fielding team.
using Credits = std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>>;

// Positions with neither an assist nor a putout are left out, so an empty map means that nobody
// was credited. Comparing two maps therefore also catches a credit given to a fielder the expected
// map does not name.
Credits creditsOf(FieldGame& g) {
    Credits out;
    for (std::int32_t pos = 1; pos <= 9; ++pos) {
        const CPlayerState& p = g.fielderAt(pos);
        const std::int32_t a = p.getLong(psd_Assists);
        const std::int32_t po = p.getLong(psd_PutOuts);
        if (a || po) out[pos] = {a, po};
    }
    return out;
}

TEST_F(BallInPlayTest, ErrorPutsTheBatterOnWithoutAnOut) {
    struct ErrorCase {
        std::int32_t outs;
        bool twoOutErrorBefore;
        bool twoOutErrorAfter;
    };
    // The error raises the flag only with two outs and leaves one already set alone: 2 outs go
    // from false to true, 1 out with the flag set stays true, and 0 or 1 out without it stays
    // false.
    for (const ErrorCase& c : {ErrorCase{0, false, false}, ErrorCase{1, false, false}, ErrorCase{2, false, true},
                               ErrorCase{1, true, true}}) {
        SCOPED_TRACE(std::to_string(c.outs) + (c.twoOutErrorBefore ? " flag set" : ""));
        FieldGame& g = fresh();
        g.bat(1, c.outs);
        g.runners("---");
        g.mbTwoOutError = c.twoOutErrorBefore;
        g.ball().ball("G", hitShallow, 6).errorBases(1);
        tyAtBatOrders pa;
        // A named variable is needed because resolveBallInPlay takes the result by reference and
        // may change its bits.
        std::int32_t result = fieldedBy(6) | simResult_GB | simResult_Error;

        g.resolveBallInPlay(result, g.batter(), *g.fielding().CurrentPitcher(), pa, sac_None);

        EXPECT_EQ(g.mlOuts, c.outs);
        EXPECT_EQ(g.mbTwoOutError, c.twoOutErrorAfter);
        EXPECT_EQ(g.mlErrorsThisHalf, 1);
        EXPECT_EQ(g.layout(), "B--");
        EXPECT_TRUE(g.batter().getBool(psd_ReachedOnError));
        // Reaching on an error still costs the batter an at bat, although he makes no out and no
        // fielder gets a credit.
        EXPECT_EQ(g.batter().getLong(psd_Batter_AB), 1);
        EXPECT_TRUE(creditsOf(g).empty());
    }
}

TEST_F(BallInPlayTest, ErrorIsToldAndShownOnTheResultLineOfAWatchedGame) {
    struct LineCase {
        bool watched;
        bool hidden;
        bool shown;
    };
    // The status line is expected in all three cases, even the silent one. The coloured result
    // line needs both a watched game and the hide option off.
    for (const LineCase& c : {LineCase{true, false, true}, LineCase{true, true, false}, LineCase{false, false, false}}) {
        SCOPED_TRACE(std::string(c.watched ? "watched" : "silent") + (c.hidden ? ", hidden" : ""));
        FieldGame& g = fresh();
        FieldHost host;
        g.link(host);
        g.mbRaiseEvents = c.watched;
        // The option sits in the shared settings and not in the game, so a fresh game does not
        // reset it and each case has to write it.
        core::settings().userOptions.hideOnFieldMsg = c.hidden;
        const auto& lines = host.lines;
        // The two names differ so that the texts can be told apart: the status line carries the
        // name with its markup, the result line the plain one.
        g.fielderAt(6).setValue(psd_LinkablePlayerName, "<SPAN>Short Stop</SPAN>");
        g.fielderAt(6).setValue(psd_name, "Short Stop");
        g.runners("---");
        g.ball().ball("G", hitShallow, 6).errorBases(1);
        tyAtBatOrders pa;
        std::int32_t result = fieldedBy(6) | simResult_GB | simResult_Error;

        g.resolveBallInPlay(result, g.batter(), *g.fielding().CurrentPitcher(), pa, sac_None);

        EXPECT_EQ(host.statusLines(), std::vector<std::string>{"<SPAN>Short Stop</SPAN>(SS) makes an ERROR On the Play!"});
        // This must stop the test on a wrong count, since lines[0] is read next and an empty list
        // has no such element.
        ASSERT_EQ(lines.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(lines[0].borderColor, "green");
            EXPECT_EQ(lines[0].color, "green");
            EXPECT_EQ(lines[0].backgroundColor, "white");
            EXPECT_EQ(lines[0].borderStyle, "solid");
            EXPECT_TRUE(lines[0].hasText);
            EXPECT_EQ(lines[0].text, "Short Stop(SS) makes an ERROR On the Play!");
        }
    }
    core::settings().userOptions.hideOnFieldMsg = false;
}

TEST_F(BallInPlayTest, OutCodesCreditAssistsAndPutOuts) {
    struct CreditCase {
        std::string code;
        bool doublePlay;
        Credits credits;  // position -> assists, putouts
    };
    // On a single out the first fielder named gets the assist and the second the putout; a lone
    // fielder gets the putout only. On a double play the middle man gets both: 6-4-3 gives 6 an
    // assist, 4 an assist and a putout, and 3 a putout. With just two names, as in 6-3, the first
    // takes both. Words before the code and a bracketed (3) earn nothing.
    const CreditCase cases[] = {
        {"G.6-3", false, {{6, {1, 0}}, {3, {0, 1}}}},
        {"G.3", false, {{3, {0, 1}}}},
        {"G.3-1", false, {{3, {1, 0}}, {1, {0, 1}}}},
        {"G.5-4-3", false, {{5, {1, 0}}, {4, {0, 1}}}},  // past the second: ignored
        {"GDP.6-4-3", true, {{6, {1, 0}}, {4, {1, 1}}, {3, {0, 1}}}},
        {"GDP.6-3", true, {{6, {1, 1}}, {3, {0, 1}}}},
        {"GDP.1-6-3.BUNT_FAILED", true, {{1, {1, 0}}, {6, {1, 1}}, {3, {0, 1}}}},
        {"   Unable to turn DP, G.6-4(3)", false, {{6, {1, 0}}, {4, {0, 1}}}},
        {"   Unable to turn DP, G.5", false, {{5, {0, 1}}}},
        {"", false, {}},
    };
    for (const CreditCase& c : cases) {
        SCOPED_TRACE("'" + c.code + "'");
        FieldGame& g = fresh();
        // No ball is played here, so the credits come from the code text and the flag alone.
        g.creditAssistsAndPutOuts(c.code, c.doublePlay);
        EXPECT_EQ(creditsOf(g), c.credits);
    }
}

TEST_F(BallInPlayTest, GroundBallDoublePlayIsRecordedAndTold) {
    FieldHost host;
    field->link(host);
    field->runners("1--");
    // Both columns for fielder 6 are raised, and the single play below is expected to end in two
    // outs. The failed-relay test sets column 2 to 0 instead and gets one out.
    field->malDoublePlay[6][1] = 1000;
    field->malDoublePlay[6][2] = 1000;
    field->ball().ball("G", hitShallow, 6).location("6");
    tyAtBatOrders pa;
    std::int32_t result = fieldedBy(6) | simResult_GB;
    CPlayerState& pitcher = *field->fielding().CurrentPitcher();

    field->resolveBallInPlay(result, field->batter(), pitcher, pa, sac_None);

    EXPECT_EQ(field->mlOuts, 2);
    EXPECT_EQ(field->layout(), "---");
    // Status lines go into the same list, so this equality also shows that no other call was made.
    // The host gets the bare chain 6-4-3, then the ball's location.
    EXPECT_EQ(host.calls, std::vector<std::string>{"groundIntoDP 0,0,6-4-3,6"});
    // The outer parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    EXPECT_EQ((creditsOf(*field)), (Credits{{6, {1, 0}}, {4, {1, 1}}, {3, {0, 1}}}));
    ASSERT_EQ(field->fielding().DoublePlayCount(), 1);
    // A double play counts once for each man in the chain, so 4 gets one although he has both an
    // assist and a putout.
    for (std::int32_t pos : {6, 4, 3}) EXPECT_EQ(field->fielderAt(pos).getLong(psd_Batter_DPsFielded), 1) << pos;
    EXPECT_EQ(field->fielderAt(5).getLong(psd_Batter_DPsFielded), 0);
    EXPECT_EQ(field->batter().getLong(psd_Batter_DPsHit), 1);
    EXPECT_EQ(pitcher.getLong(psd_Pitcher_DPsInduced), 1);
    EXPECT_EQ(field->batter().getLong(psd_Batter_AB), 1);
}

// The host is a member because playUntil fills it and groundOutCall reads it afterwards. It holds
// the calls of the latest trial only, so what a test reads there belongs to the game it was
// handed.
class GroundOutTextTest : public BallInPlayTest {
protected:
    // Plays the ground ball on fresh games until the scoring text told to the
    // host starts with prefix; the game it happened in, or null.
    FieldGame* playUntil(const std::string& bases, std::int32_t fielder, bool infieldIn, const std::string& prefix,
                         const std::function<void(FieldGame&)>& tune) {
        // The play depends on random draws, so one try may give another text. The limit turns a
        // text that never comes into a null result instead of an endless loop.
        for (std::int32_t trial = 0; trial < 100; ++trial) {
            FieldGame& g = fresh();
            host.calls.clear();
            host.status.clear();
            g.link(host);
            g.runners(bases);
            // The chance tables belong to the game, so they are set again on each new one, before
            // the ball is played.
            tune(g);
            g.ball().ball("G", hitShallow, fielder).location("56");
            tyAtBatOrders pa;
            pa.InfieldDepth = infieldIn ? if_In : if_Normal;
            std::int32_t result = fieldedBy(fielder) | simResult_GB;
            g.resolveBallInPlay(result, g.batter(), *g.fielding().CurrentPitcher(), pa, sac_None);
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test. What follows the prefix, such as the location, is left for the caller
            // to check.
            if (groundOutCall().rfind("groundOut 0,0," + prefix, 0) == 0) return &g;
        }
        return nullptr;
    }
    // Returns the first ground-out call and skips status lines and double plays, whose name begins
    // with groundIntoDP. With none it returns an empty text, which cannot match in playUntil
    // because the text sought there is never empty.
    std::string groundOutCall() const {
        for (const std::string& call : host.calls) {
            if (call.rfind("groundOut ", 0) == 0) return call;
        }
        return {};
    }

    FieldHost host;
};

TEST_F(GroundOutTextTest, FailedRelayKeepsOneLeadingBlankAndIsNoDoublePlay) {
    FieldGame* g = playUntil("1--", 4, false, " Unable to turn DP, G.4-6", [](FieldGame& game) {
        game.malDoublePlay[4][1] = 1000;
        game.malDoublePlay[4][2] = 0;
    });
    ASSERT_NE(g, nullptr);
    // The blank after the second comma is part of the scoring text, not a separator.
    EXPECT_EQ(groundOutCall(), "groundOut 0,0, Unable to turn DP, G.4-6,56");
    // The force at second still stands when the relay fails: 4 throws and gets the assist, 6 takes
    // the throw and gets the putout.
    EXPECT_EQ((creditsOf(*g)), (Credits{{4, {1, 0}}, {6, {0, 1}}}));
    EXPECT_EQ(g->fielding().DoublePlayCount(), 0);
    EXPECT_EQ(g->mlOuts, 1);
    EXPECT_EQ(host.count("Fielder's Choice"), 1);
}

TEST_F(GroundOutTextTest, RunnerWhoBeatsTheThrowHomeLeavesNoOutAndNoCredit) {
    FieldGame* g = playUntil("--3", 6, true, "FAIL.6-2",
                             [](FieldGame& game) { game.malGrounderScoresFromThird[6] = 1000; });
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->mlOuts, 0);
    // The code names the chain 6-2, but under FAIL neither man is credited, as no out was made.
    EXPECT_TRUE(creditsOf(*g).empty());
    EXPECT_EQ(g->batting().Runs(), 1);
    EXPECT_EQ(g->batter().getLong(psd_Batter_RBI), 1);
    EXPECT_EQ(g->layout(), "B--");
    // slot(3) still gives the man who started on third, though he has scored and the layout shows
    // that base empty. His status line has to be the last call told.
    EXPECT_EQ(host.calls.back(), "status " + g->slot(3).getText(psd_name) +
                                     " Beats the throw home and scores on the grounder!!!");
}

TEST_F(BallInPlayTest, SacrificeBuntIsTold) {
    struct BuntCase {
        std::int32_t code;
        std::string bases;
        std::int32_t fielder;
        std::string said;
        bool notDown;
    };
    const BuntCase cases[] = {
        {sac_Success, "1--", 1, "SAC bunt for First509 Last509", false},
        {sac_Unable_To_LayDown, "---", 6, "He was unable to lay the SAC bunt down...", true},
        {sac_Put_Down_And_Failed, "-2-", 1, "He failed on the SAC bunt attempt...", false},
    };
    for (const BuntCase& c : cases) {
        SCOPED_TRACE(c.code);
        // The orders are shared between games. Without this, the BuntNotDown set by the second
        // case could still be there in the third, which expects it false.
        gameOrders().blank();
        FieldGame& g = fresh();
        FieldHost host;
        g.link(host);
        g.runners(c.bases);
        // The double-play chances of fielder 1 are high, yet the successful bunt with a runner on
        // first must still be credited as a sacrifice.
        g.malDoublePlay[1][1] = 1000;
        g.malDoublePlay[1][2] = 1000;
        g.batter().setValue(psd_name, "First509 Last509");
        g.ball().ball("G", hitShallow, c.fielder);
        tyAtBatOrders pa;
        std::int32_t result = fieldedBy(c.fielder) | simResult_GB;

        g.resolveBallInPlay(result, g.batter(), *g.fielding().CurrentPitcher(), pa, c.code);

        EXPECT_EQ(host.count(c.said), 1);
        EXPECT_EQ(gameOrders().BuntNotDown, c.notDown);
        // Only the successful bunt sets the sacrifice bit in the result and spares the batter the
        // at bat; both failures cost him one.
        const bool credited = c.code == sac_Success;
        EXPECT_EQ((result & simResult_SAC) != 0, credited);
        EXPECT_EQ(g.batter().getLong(psd_Batter_AB), credited ? 0 : 1);
    }
}

TEST_F(BallInPlayTest, CatchIsToldByWhereAndHowItWasCaught) {
    struct CatchCase {
        std::int32_t fielder;
        std::string type;
        std::string location;
        std::string told;  // "" no callback
    };
    // Outfielders 7 to 9 report a fly out for F and L alike, with distance, depth word and
    // location; 89 is neither deep nor shallow, so its word is empty. In the infield L becomes a
    // line out, while P and F send zeros in place of distance and depth. Type G is told to nobody
    // but is still an out with a putout.
    const CatchCase cases[] = {
        {7, "F", "78XD", "FlyOut 7,312,Deep,78XD"},
        {8, "L", "8xd", "FlyOut 8,312,Deep,8xd"},
        {9, "F", "9LS", "FlyOut 9,312,Shallow,9LS"},
        {8, "F", "89", "FlyOut 8,312,,89"},
        {4, "L", "4", "LineOut 4,4"},
        {6, "P", "6S", "FlyOut 6,0,0,6S"},
        {3, "F", "3", "FlyOut 3,0,0,3"},
        {5, "G", "5", ""},
    };
    for (const CatchCase& c : cases) {
        SCOPED_TRACE(c.location);
        FieldGame& g = fresh();
        FieldHost host;
        g.link(host);
        g.runners("---");
        g.ball().ball(c.type, hitMed, c.fielder).location(c.location);
        tyAtBatOrders pa;
        pa.FlyDistance = 312;
        // The result bits have the same kind in each case, so the choice between line out, fly out
        // and no call follows the ball's type and the fielder.
        std::int32_t result = fieldedBy(c.fielder) | simResult_FB;

        g.resolveBallInPlay(result, g.batter(), *g.fielding().CurrentPitcher(), pa, sac_None);

        EXPECT_EQ(host.calls, c.told.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.told});
        EXPECT_EQ(creditsOf(g), (Credits{{c.fielder, {0, 1}}}));
        EXPECT_EQ(g.mlOuts, 1);
        EXPECT_EQ(g.batter().getLong(psd_Batter_AB), 1);
    }
}

TEST_F(BallInPlayTest, NoHostNoCallbacksButTheSamePlay) {
    // The same ground ball with and without a host, from the same seed.
    std::array<std::string, 2> bases;
    std::array<std::int32_t, 2> outs{};
    for (std::size_t n = 0; n < 2; ++n) {
        // Seeding before fresh() makes both rounds start from the same draws, those of the set-up
        // included. If linking a host used up a draw, the two plays could drift apart.
        core::randomSource().seed(kSeed);
        FieldGame& g = fresh();
        FieldHost host;
        if (n == 1) g.link(host);
        g.runners("123");
        g.ball().ball("G", hitShallow, 6).location("6");
        tyAtBatOrders pa;
        std::int32_t result = fieldedBy(6) | simResult_GB;
        g.resolveBallInPlay(result, g.batter(), *g.fielding().CurrentPitcher(), pa, sac_None);
        bases[n] = g.layout();
        outs[n] = g.mlOuts;
    }
    // The rounds are compared with each other and not with a fixed result, because the play itself
    // is left to the dice.
    EXPECT_EQ(bases[0], bases[1]);
    EXPECT_EQ(outs[0], outs[1]);
}

TEST_F(BallInPlayTest, DeepAndShallowLocationsIgnoreLetterCase) {
    struct LocationCase {
        std::string location;
        bool deep;
        bool shallow;
    };
    // The D or S need not come last, as 9ldf and 8XDW are deep. Extra characters can still spoil a
    // match: 8D with a trailing blank and F_78D are neither deep nor shallow, and nor is an empty
    // text.
    const LocationCase cases[] = {
        {"78XD", true, false}, {"78xd", true, false}, {"9ldf", true, false}, {"8XDW", true, false},
        {"7D", true, false},   {"78S", false, true},  {"7ls", false, true},  {"78", false, false},
        {"8D ", false, false}, {"", false, false},    {"F_78D", false, false},
    };
    for (const LocationCase& c : cases) {
        SCOPED_TRACE("'" + c.location + "'");
        EXPECT_EQ(CGameSimulator::isDeepFlyLocation(c.location), c.deep);
        EXPECT_EQ(CGameSimulator::isShallowLocation(c.location), c.shallow);
    }
}

TEST_F(BallInPlayTest, BaseQueriesOverEveryBaseState) {
    struct BaseCase {
        std::string bases;
        std::int32_t count;
        bool loaded;
        std::int32_t lead;
    };
    // The lead runner is the one on the highest occupied base, 0 when all are empty: 1-3 gives two
    // runners and lead base 3.
    const BaseCase cases[] = {
        {"---", 0, false, 0}, {"1--", 1, false, 1}, {"-2-", 1, false, 2}, {"--3", 1, false, 3},
        {"12-", 2, false, 2}, {"1-3", 2, false, 3}, {"-23", 2, false, 3}, {"123", 3, true, 3},
    };
    for (const BaseCase& c : cases) {
        SCOPED_TRACE(c.bases);
        FieldGame& g = fresh();
        g.runners(c.bases);
        EXPECT_EQ(g.countRunnersOnBase(), c.count);
        EXPECT_EQ(g.basesLoaded(), c.loaded);
        EXPECT_EQ(g.leadRunnerBase(), c.lead);
        g.markRunnersReachedOnError();
        for (std::int32_t b = 1; b <= 3; ++b) {
            // Base b is character b - 1 of the text, so in 1-3 base 2 reads the dash and its man
            // must stay unmarked.
            EXPECT_EQ(g.slot(b).getBool(psd_ReachedOnError), c.bases[static_cast<std::size_t>(b - 1)] != '-') << b;
        }
        // The batter is not yet a runner, so marking the runners must pass him by.
        EXPECT_FALSE(g.batter().getBool(psd_ReachedOnError));
    }
}

}  // namespace
}  // namespace corvane::sim::testing
