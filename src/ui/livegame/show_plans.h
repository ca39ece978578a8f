// What the live page's show computes on the server: the pitch's and the
// batted ball's paths, where the ball lands, the height of every step of its
// flight, the bat crack's rate, the crowd's rally-chant weight and the
// fireworks' bursts. Every random number is drawn here, in the order the
// show needs it; the browser only plays the result.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/random2.h"

namespace corvane::ui::livegame {

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const Point&) const = default;
};

// Integer line stepping along the longer axis: the points after (x1, y1) up
// to and including (x2, y2); empty when both are the same point.
std::vector<Point> computeLinePath(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

// A batted ball's location code as the park's points are keyed: the four
// codes that share another's point are rewritten, and a "W" (the wall) is
// taken out; offWall tells that a hit came off the wall.
struct LandingCode {
    std::string code;  // upper case
    bool offWall = false;
};
LandingCode landingCode(const std::string& location, bool hit);

// The first character of a code as a fielder's number; 0 when it is no digit.
std::int32_t fielderDigit(const std::string& code);

// The landing point's horizontal scatter from the code's point.
std::int32_t landingScatter(const std::string& code, core::CRandom2& random);
// How far above its point a home run lands, by its distance and code.
std::int32_t homeRunDepth(std::int32_t distanceFeet, const std::string& code, core::CRandom2& random);

// The kind of batted ball ("G", "F", "L", "P") and what came of it.
struct BattedBall {
    char kind = 0;          // upper case; 0 for none
    bool hit = false;
    std::int32_t hitType = 0;  // 2 single .. 5 home run; 0 for an out
    bool bunt = false;
    std::int32_t fielder = 0;  // the code's fielder digit
};
inline constexpr std::int32_t kHitHomeRun = 5;

// The bat crack's playback rate in samples a second; 0 plays nothing.
std::int32_t batCrackRate(const BattedBall& ball, core::CRandom2& random);

// One drawn step of a flight: the ball's and the shadow's top-left corners.
struct FlightStep {
    Point ball;
    Point shadow;
};
struct FlightPlan {
    std::vector<FlightStep> steps;
    double stepMs = 0;  // the sleep after every step, before rounding
    // The whole flight in milliseconds, each step's sleep rounded as slept.
    std::int64_t durationMs() const;
};
// The flight from the start to the end point (the start is home plate).
// No flight (no steps) for a path without points, or of one point for a
// ball that is not on the ground.
FlightPlan planBallFlight(Point start, Point end, const BattedBall& ball, core::CRandom2& random);

// The pitch from the pitcher's marker to the plate: ball and shadow for
// every point of the path.
FlightPlan planPitch(Point start, Point plate);
inline constexpr int kPitchStepMs = 2;

// The rally chant's chance in 1000 for the last inning ended, the margin (as
// the chant counts it) and the runners on base.
std::int32_t rallyWeight(std::int32_t inning, std::int32_t margin, std::int32_t runners, core::CRandom2& random);

// The fireworks: a launch phase of durationMs with bursts at their times.
struct Burst {
    std::int32_t atMs = 0;
    std::int32_t strength = 0;  // 85 to 90
    std::int32_t red = -1, green = -1, blue = -1;  // -1 each: many colours
    double size1 = 0;  // 0.145 to 0.4
    double size2 = 0;  // 1.2 to 2
    Point at;
    std::int32_t sound = 0;  // 1005 or 1006
};
struct FireworksPlan {
    std::int32_t durationMs = 0;
    std::vector<Burst> bursts;
};
inline constexpr int kFireworksPauseMs = 500;
inline constexpr int kFireworksFadeMs = 1500;
FireworksPlan planFireworks(std::int32_t durationMs, core::CRandom2& random);

}  // namespace corvane::ui::livegame
