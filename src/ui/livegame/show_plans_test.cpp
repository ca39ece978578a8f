// The live page's show as the server plans it, with seeded draws: the line
// paths, the location codes and the park's points, the landing scatter and
// home-run depth, the bat crack's rate, the flights, the rally-chant
// weights, the fireworks, and the audio service's obedience to the options.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "platform/dom/document.h"
#include "ui/framework/ui_session.h"
#include "ui/livegame/audio.h"
#include "ui/livegame/show_plans.h"

namespace corvane::ui::livegame {
namespace {

// The scatter test needs both ends of each range to come up. Its widest range has 40 values, so
// with even draws one end is missing from 400 with a chance of about 0.00004.
constexpr int kDraws = 400;

// From (0,0) to (4,2) the error term starts at 2*2-4 = 0, so y moves on the very first step and
// the path opens with (1,1), not (1,0).
TEST(ShowPlans, ComputeLinePathStepsAlongTheLongerAxisToTheEndPoint) {
    EXPECT_EQ(computeLinePath(0, 0, 4, 2), (std::vector<Point>{{1, 1}, {2, 1}, {3, 2}, {4, 2}}));
    EXPECT_EQ(computeLinePath(5, 5, 5, 2), (std::vector<Point>{{5, 4}, {5, 3}, {5, 2}}));
    EXPECT_TRUE(computeLinePath(7, 7, 7, 7).empty());
    struct Case {
        Point a, b;
    };
    // One vertical line, then steep and shallow ones to the left and to the right, so the swapped
    // axes and both signs of a step are used.
    for (const Case c : {Case{{512, 633}, {512, 690}}, Case{{512, 690}, {378, 438}}, Case{{512, 690}, {646, 381}},
                         Case{{512, 690}, {700, 650}}, Case{{10, 10}, {-30, 25}}}) {
        const auto path = computeLinePath(c.a.x, c.a.y, c.b.x, c.b.y);
        // (512,690) to (378,438) is 134 across and 252 up, so it must give 252 points.
        ASSERT_EQ(path.size(), static_cast<std::size_t>(std::max(std::abs(c.b.x - c.a.x), std::abs(c.b.y - c.a.y))));
        EXPECT_EQ(path.back(), c.b);
        // The path leaves its start point out, so the walk begins there to check the first step as
        // well.
        Point prev = c.a;
        for (const Point& p : path) {
            EXPECT_LE(std::abs(p.x - prev.x), 1);
            EXPECT_LE(std::abs(p.y - prev.y), 1);
            EXPECT_FALSE(p == prev);
            prev = p;
        }
    }
}

TEST(ShowPlans, LocationCodesAreRewrittenAndTheWallIsTakenOut) {
    struct Case {
        const char* code;
        bool hit;
        const char* landing;
        bool offWall;
    };
    // 3sf is found only because upper-casing comes before the rewriting. 9dw is an out: its W
    // goes, but offWall stays false.
    for (const Case c : {Case{"46", true, "4", false}, Case{"3sf", false, "3F", false}, Case{"5SF", false, "5F", false},
                         Case{"7LSD", true, "7LS", false}, Case{"78XDW", true, "78XD", true},
                         Case{"9dw", false, "9D", false}, Case{"8", true, "8", false}}) {
        const LandingCode l = landingCode(c.code, c.hit);
        EXPECT_EQ(l.code, c.landing) << c.code;
        EXPECT_EQ(l.offWall, c.offWall) << c.code;
    }
    EXPECT_EQ(fielderDigit("78XD"), 7);
    EXPECT_EQ(fielderDigit("X"), 0);
}

// Every location the hit and out tables give, once rewritten, has its point
// in the template's park, so that every ball in play flies somewhere.
TEST(ShowPlans, EveryTableLocationHasAPointOfTheTemplatePark) {
    const std::string root = CORVANE_TEST_SOURCE_DIR;
    std::set<std::string> points;
    std::ifstream locs(root + "/app/db/data/GraphicalLocs.csv");
    ASSERT_TRUE(locs.good());
    for (std::string line; std::getline(locs, line);) {
        std::stringstream row(line);
        std::string stadium, code;
        std::getline(row, stadium, ',');
        std::getline(row, code, ',');
        // Only the rows of stadium 1 count as the template's park.
        if (stadium == "1") points.insert(code);
    }
    ASSERT_TRUE(points.count("Origin"));
    int codes = 0;
    for (const char* table : {"LeftyHits", "LeftyOuts", "RightyHits", "RightyOuts"}) {
        std::ifstream in(root + "/app/db/tables/" + table + ".csv");
        ASSERT_TRUE(in.good()) << table;
        std::string header;
        std::getline(in, header);
        for (std::string line; std::getline(in, line);) {
            // The location is the last column. Without a comma rfind gives npos, and npos + 1
            // wraps to 0, so the whole line is the code.
            const std::string code = line.substr(line.rfind(',') + 1);
            for (const bool hit : {true, false}) {
                EXPECT_TRUE(points.count(landingCode(code, hit).code)) << table << " " << code;
            }
            ++codes;
        }
    }
    // Tables with nothing below their header would otherwise pass without one code checked.
    EXPECT_GT(codes, 40);
}

TEST(ShowPlans, LandingScatterAndHomeRunDepthStayWithinTheirBounds) {
    struct Scatter {
        const char* code;
        int lo, hi;
    };
    core::CRandom2 random(31);
    // The bounds are the draw less its offset: 4 draws 1 to 14 less 7, 7LS 1 to 6 less 3, 8S 1 to
    // 25 less 20, 78XD 1 to 40 less 20. An F replaces what the digit chose, so 3F and 5DF share 1
    // to 10 less 5.
    for (const Scatter c : {Scatter{"4", -6, 7}, Scatter{"6M", -6, 7}, Scatter{"7LS", -2, 3}, Scatter{"9L", -2, 3},
                            Scatter{"8S", -19, 5}, Scatter{"78XD", -19, 20}, Scatter{"3F", -4, 5},
                            Scatter{"5DF", -4, 5}}) {
        int lo = 1000, hi = -1000;
        for (int i = 0; i < kDraws; ++i) {
            const int dx = landingScatter(c.code, random);
            lo = std::min(lo, dx);
            hi = std::max(hi, dx);
        }
        EXPECT_EQ(lo, c.lo) << c.code;
        EXPECT_EQ(hi, c.hi) << c.code;
    }
    // A foul ball's first number is drawn all the same.
    core::CRandom2 a(5), b(5);
    landingScatter("3F", a);
    b.randomInt(1, 14);
    // The inner parentheses make the comma an operator: b's draw from 1 to 10 is made first and
    // dropped. Both generators have then used two draws, so their next numbers must agree.
    EXPECT_EQ(a.randomInt(1, 1000), (b.randomInt(1, 10), b.randomInt(1, 1000)));

    struct Depth {
        int feet;
        const char* code;
        int lo, hi;
    };
    // The limits are exclusive, so 390 feet falls to the last band. Letters add up: 78XD at 441
    // feet gives 30 to 40, plus 5 to 10 for D, plus 7 to 15 for X, so 42 to 65.
    for (const Depth c : {Depth{441, "8", 30, 40}, Depth{430, "8", 15, 20}, Depth{405, "9", 10, 15},
                          Depth{395, "7", 8, 12}, Depth{390, "7", 4, 6}, Depth{441, "78XD", 42, 65},
                          Depth{380, "9D", 9, 16}}) {
        int lo = 1000, hi = -1000;
        for (int i = 0; i < kDraws; ++i) {
            const int d = homeRunDepth(c.feet, c.code, random);
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
        // Bounds only, unlike the scatter: a sum reaches its end only when all its parts do at
        // once, which 400 tries may not bring.
        EXPECT_GE(lo, c.lo) << c.feet << c.code;
        EXPECT_LE(hi, c.hi) << c.feet << c.code;
        EXPECT_LT(lo, hi);
    }
}

TEST(ShowPlans, TheBatCrackSoundsAtTheRateOfItsBattedBall) {
    struct Case {
        char kind;
        bool hit;
        int lo, hi;
    };
    core::CRandom2 random(8);
    // The bounds come from the base rate of 22050: a fly-ball hit takes off 950 to 2000, which
    // leaves 20050 to 21100.
    for (const Case c : {Case{'G', false, 22300, 23050}, Case{'F', true, 20050, 21100}, Case{'F', false, 20550, 21400},
                         Case{'L', true, 20550, 21400}, Case{'P', false, 23000, 24050}, Case{'X', false, 0, 0}}) {
        BattedBall ball;
        ball.kind = c.kind;
        ball.hit = c.hit;
        for (int i = 0; i < 50; ++i) {
            const int rate = batCrackRate(ball, random);
            EXPECT_GE(rate, c.lo) << c.kind;
            EXPECT_LE(rate, c.hi) << c.kind;
        }
    }
}

TEST(ShowPlans, FlightsEndOnTheLandingPointAndGroundBallsHopLow) {
    const Point plate{512, 690};
    struct Case {
        char kind;
        bool hit;
        int hitType;
        int fielder;
        bool bunt;
        Point end;
        int minMs, maxMs;  // the step's sleep
    };
    core::CRandom2 random(77);
    // The two long fly balls are repeated three times per point and share their sleep: the out
    // draws 8 to 10, so about 2.7 to 3.3, and the home run 4 to 6, so about 1.3 to 2. The pop-ups
    // have at most 50 points and keep the whole sleep.
    for (const Case c : {Case{'G', true, 2, 6, false, {470, 560}, 4, 6}, Case{'F', false, 0, 8, false, {512, 300}, 2, 4},
                         Case{'F', true, 5, 8, false, {520, 280}, 1, 2}, Case{'L', true, 2, 9, false, {640, 470}, 3, 6},
                         Case{'P', false, 0, 2, false, {505, 660}, 8, 10}, Case{'P', false, 0, 1, true, {512, 640}, 12, 15}}) {
        BattedBall ball;
        ball.kind = c.kind;
        ball.hit = c.hit;
        ball.hitType = c.hitType;
        ball.fielder = c.fielder;
        ball.bunt = c.bunt;
        for (int run = 0; run < 20; ++run) {
            const FlightPlan plan = planBallFlight(plate, c.end, ball, random);
            ASSERT_FALSE(plan.steps.empty()) << c.kind;
            EXPECT_GE(plan.stepMs, c.minMs) << c.kind;
            EXPECT_LE(plan.stepMs, c.maxMs) << c.kind;
            // The shadow stands still while the height is below -8, so its reaching the last point
            // also shows that the arc has not sunk past that limit there.
            EXPECT_EQ(plan.steps.back().shadow, (Point{c.end.x - 4, c.end.y})) << c.kind;
            for (const FlightStep& s : plan.steps) {
                if (c.kind == 'G') {
                    EXPECT_LE(s.shadow.y - s.ball.y, 8);
                    EXPECT_GE(s.shadow.y - s.ball.y, 0);
                }
                // The climb per step stays 0 for a bunt, even for one of kind P.
                if (c.bunt) {
                    EXPECT_EQ(s.ball.y, s.shadow.y) << "a bunt has no arc";
                }
            }
        }
    }
    // A fly ball rises above its shadow; a one-point path flies nowhere.
    BattedBall fly{'F', false, 0, false, 8};
    // The climb factor is 0.8 to 1.2 here and each of the 390 points is repeated three times. Over
    // the first half this adds up to about 291 times the factor, at least 232, so the check for 50
    // holds for any draw.
    const FlightPlan high = planBallFlight(plate, {512, 300}, fly, random);
    int highest = 0;
    for (const FlightStep& s : high.steps) highest = std::max(highest, s.shadow.y - s.ball.y);
    EXPECT_GT(highest, 50);
    // One point gives half = 1 / 2 = 0, by which the arc would divide, so the plan comes back
    // empty.
    EXPECT_TRUE(planBallFlight(plate, {513, 690}, fly, random).steps.empty());
    EXPECT_TRUE(planBallFlight(plate, plate, BattedBall{'G', true, 2, false, 1}, random).steps.empty());
    // The same seed plans the same flight.
    core::CRandom2 a(9), b(9);
    const BattedBall grounder{'G', true, 2, false, 6};
    const FlightPlan pa = planBallFlight(plate, {450, 520}, grounder, a);
    const FlightPlan pb = planBallFlight(plate, {450, 520}, grounder, b);
    // This must stop the test on a mismatch, since the loop indexes both plans by the length of
    // the first.
    ASSERT_EQ(pa.steps.size(), pb.steps.size());
    for (std::size_t i = 0; i < pa.steps.size(); ++i) EXPECT_EQ(pa.steps[i].ball, pb.steps[i].ball);
}

TEST(ShowPlans, TheRallyChantsWeightFollowsTheInningTheMarginAndTheRunners) {
    struct Case {
        int inning, margin, runners;
        int lo, hi;
    };
    core::CRandom2 random(12);
    // With the bases empty, innings 1 to 4 draw 1 to 50 whatever the margin, and innings 5 and 6
    // halve the table's draw: inning 6 with margin 3 has 155 to 300, so 78 to 150. From inning 7
    // on empty bases change nothing.
    for (const Case c : {Case{1, 0, 1, 100, 350}, Case{4, 2, 2, 75, 250}, Case{3, 5, 1, 25, 100}, Case{2, 0, 0, 1, 50},
                         Case{5, 0, 3, 200, 450}, Case{6, 3, 0, 78, 150}, Case{8, 1, 1, 275, 450},
                         Case{7, 9, 0, 225, 300}, Case{9, -1, 2, 400, 750}, Case{12, 4, 1, 355, 500},
                         Case{10, 6, 0, 325, 400}}) {
        int lo = 10000, hi = -1;
        for (int i = 0; i < kDraws; ++i) {
            const int w = rallyWeight(c.inning, c.margin, c.runners, random);
            lo = std::min(lo, w);
            hi = std::max(hi, w);
        }
        EXPECT_GE(lo, c.lo) << c.inning << "/" << c.margin << "/" << c.runners;
        EXPECT_LE(hi, c.hi) << c.inning << "/" << c.margin << "/" << c.runners;
        // The draws must also come within a fifth of the range of each end, for 100 to 350 at most
        // 150 and at least 300, so a range that is too narrow fails as well.
        EXPECT_LE(lo, c.lo + (c.hi - c.lo) / 5) << c.inning << "/" << c.margin << "/" << c.runners;
        EXPECT_GE(hi, c.hi - (c.hi - c.lo) / 5) << c.inning << "/" << c.margin << "/" << c.runners;
    }
}

TEST(ShowPlans, FireworksLaunchBurstsEveryFewHundredMillisecondsOfTheirShow) {
    core::CRandom2 random(3);
    for (int run = 0; run < 30; ++run) {
        // A length of 0 asks for a drawn one; any other is kept, as the last check of this test
        // shows.
        const FireworksPlan plan = planFireworks(0, random);
        EXPECT_GE(plan.durationMs, 3500);
        EXPECT_LE(plan.durationMs, 6000);
        ASSERT_FALSE(plan.bursts.empty());
        EXPECT_EQ(plan.bursts.front().atMs, 0);
        for (std::size_t i = 0; i < plan.bursts.size(); ++i) {
            const Burst& b = plan.bursts[i];
            EXPECT_LT(b.atMs, plan.durationMs);
            if (i) {
                EXPECT_GE(b.atMs - plan.bursts[i - 1].atMs, 100);
                EXPECT_LE(b.atMs - plan.bursts[i - 1].atMs, 400);
            }
            // Strengths 85 to 87 draw every colour from 1 to 255, so -1 can only mean that no
            // colour was drawn.
            EXPECT_EQ(b.red == -1, b.strength >= 88);
            EXPECT_TRUE(b.at.x >= 100 && b.at.x <= 900 && b.at.y >= 0 && b.at.y <= 250);
            EXPECT_TRUE(b.sound == 1005 || b.sound == 1006);
        }
    }
    EXPECT_EQ(planFireworks(1000, random).durationMs, 1000);
}

// The audio service's commands: what sounds under which options.
TEST(ShowPlans, TheAudioServiceObeysTheSoundOptions) {
    auto doc = dom::Document::parse("<html><body></body></html>", uiSession().newDocumentId("audio"));
    uiSession().showMain(doc);
    auto& options = core::settings().userOptions;
    // options refers to the shared settings, which the test changes in place; this copy puts them
    // back at the end.
    const auto saved = options;
    const auto sent = [] { return uiSession().commandsSent(); };
    const auto count = [&] { return sent().size(); };
    CAudio& a = audio();

    options.SoundFX = false;
    std::size_t before = count();
    a.playSound(kEffectBatCrack, 22500);
    a.playSound(kMusicIntro, 0);
    a.playCrowdClap();
    EXPECT_EQ(count(), before) << "nothing sounds, music included";

    options.SoundFX = true;
    options.disableAmbientSound = true;
    a.playSound(kEffectCheer, 21000);
    a.playCrowdLoop();
    EXPECT_EQ(a.slotRate(8), 21000) << "the rate is set though the effect is silent";
    a.playSound(kEffectBatCrack, 22600);
    ASSERT_FALSE(sent().empty());
    // The command is compared as whole text, so the order of its fields counts too.
    EXPECT_EQ(sent().back(), R"({"op":"lg-sound","slot":3,"rate":22600})");
    a.playSound(kMusicIntro, 0);
    EXPECT_NE(sent().back().find("\"lg-music\",\"tune\":3"), std::string::npos) << "music is no ambient sound";

    options.disableAmbientSound = false;
    a.playSound(kEffectBatCrack, 0);
    EXPECT_EQ(sent().back(), R"({"op":"lg-sound","slot":3,"rate":0})") << "back to its own rate";
    before = count();
    a.playSound(1, 0);
    a.playSound(5, 0);
    EXPECT_EQ(count(), before) << "music ids 1 and 5 play nothing";
    std::set<int> claps;
    // One call sends one of four slots, so it is repeated until the whole set has had time to come
    // up.
    for (int i = 0; i < 60; ++i) {
        a.playCrowdClap();
        const std::string op = sent().back();
        // 7 is the length of the slot key with its quotes and colon; stoi then stops at the first
        // character that is no digit.
        claps.insert(std::stoi(op.substr(op.find("\"slot\":") + 7)));
    }
    EXPECT_EQ(claps, (std::set<int>{19, 20, 21, 22}));
    a.playCrowdLoop();
    EXPECT_NE(sent().back().find("\"loop\":true"), std::string::npos);
    options = saved;
}

}  // namespace
}  // namespace corvane::ui::livegame
