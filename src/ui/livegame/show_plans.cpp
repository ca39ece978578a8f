#include "ui/livegame/show_plans.h"

#include <cstdlib>

#include "platform/base/rounding.h"
#include "platform/base/text.h"

namespace corvane::ui::livegame {

namespace {

bool has(const std::string& code, char c) { return code.find(c) != std::string::npos; }

// Heights are fixed-point with four decimals, each change rounded so.
double fixed4(double x) { return roundHalfEven(x * 10000.0) / 10000.0; }

constexpr std::int32_t kCrackBaseRate = 22050;
// A ball drawn this far under its shadow stays on the path instead.
constexpr double kLowestHeight = -8;

}  // namespace

std::vector<Point> computeLinePath(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    std::int32_t dx = std::abs(x2 - x1);
    std::int32_t sx = x2 - x1 > 0 ? 1 : -1;
    std::int32_t dy = std::abs(y2 - y1);
    std::int32_t sy = y2 - y1 > 0 ? 1 : -1;
    // A steep line steps along y: the axes are swapped, and swapped back as each point is stored.
    const bool steep = dy > dx;
    if (steep) {
        std::swap(x1, y1);
        std::swap(dx, dy);
        std::swap(sx, sy);
    }
    std::vector<Point> path;
    path.reserve(static_cast<std::size_t>(dx));
    std::int32_t e = 2 * dy - dx;
    // One point per step along the longer axis; the shorter moves when the error term says so.
    for (std::int32_t i = 1; i <= dx; ++i) {
        while (e >= 0) {
            y1 += sy;
            e -= 2 * dx;
        }
        x1 += sx;
        path.push_back(steep ? Point{y1, x1} : Point{x1, y1});
        e += 2 * dy;
    }
    return path;
}

LandingCode landingCode(const std::string& location, bool hit) {
    LandingCode out{upperAscii(location), false};
    // The four codes that share another's point are rewritten.
    if (out.code == "46") out.code = "4";
    else if (out.code == "3SF") out.code = "3F";
    else if (out.code == "5SF") out.code = "5F";
    else if (out.code == "7LSD") out.code = "7LS";
    // A "W" marks the wall: a hit with one came off it.
    if (has(out.code, 'W')) {
        out.offWall = hit;
        std::erase(out.code, 'W');
    }
    return out;
}

std::int32_t fielderDigit(const std::string& code) {
    return !code.empty() && code[0] >= '0' && code[0] <= '9' ? code[0] - '0' : 0;
}

std::int32_t landingScatter(const std::string& code, core::CRandom2& random) {
    const std::int32_t d = fielderDigit(code);
    std::int32_t dx = 0;
    if (d < 7 || has(code, 'L')) {
        dx = has(code, 'L') ? random.randomInt(1, 6) - 3 : random.randomInt(1, 14) - 7;
    } else {
        dx = has(code, 'S') ? random.randomInt(1, 25) - 20 : random.randomInt(1, 40) - 20;
    }
    // A foul ball's first number is drawn all the same.
    if (has(code, 'F')) dx = random.randomInt(1, 10) - 5;
    return dx;
}

std::int32_t homeRunDepth(std::int32_t distanceFeet, const std::string& code, core::CRandom2& random) {
    std::int32_t depth = 0;
    if (distanceFeet > 440) depth = random.randomInt(30, 40);
    else if (distanceFeet > 420) depth = random.randomInt(15, 20);
    else if (distanceFeet > 400) depth = random.randomInt(10, 15);
    else if (distanceFeet > 390) depth = random.randomInt(8, 12);
    else depth = random.randomInt(4, 6);
    if (has(code, 'D')) depth += random.randomInt(5, 10);
    if (has(code, 'X')) depth += random.randomInt(7, 15);
    return depth;
}

std::int32_t batCrackRate(const BattedBall& ball, core::CRandom2& random) {
    switch (ball.kind) {
    case 'G': return kCrackBaseRate + random.randomInt(250, 1000);
    case 'F': return kCrackBaseRate - (ball.hit ? random.randomInt(950, 2000) : random.randomInt(650, 1500));
    case 'L': return kCrackBaseRate - random.randomInt(650, 1500);
    case 'P': return kCrackBaseRate + random.randomInt(950, 2000);
    default: return 0;
    }
}

std::int64_t FlightPlan::durationMs() const {
    return static_cast<std::int64_t>(steps.size()) * roundHalfEvenInt(stepMs);
}

FlightPlan planBallFlight(Point start, Point end, const BattedBall& ball, core::CRandom2& random) {
    FlightPlan plan;
    const std::vector<Point> path = computeLinePath(start.x, start.y, end.x, end.y);
    const auto n = static_cast<std::int32_t>(path.size());
    const std::int32_t half = n / 2;
    const std::int32_t d = ball.fielder;
    const char k = ball.kind;
    // The sleep after each step, by the kind of ball and what came of it.
    double l = 0;
    switch (k) {
    case 'G': l = random.randomInt(4, 6); break;
    case 'F':
        if (!ball.hit) l = random.randomInt(8, 10);
        else if (ball.hitType == kHitHomeRun) l = random.randomInt(4, 6);
        else if (ball.hitType == 3 || ball.hitType == 4) l = random.randomInt(3, 6);
        else l = random.randomInt(8, 10);
        break;
    case 'L': l = random.randomInt(3, 6); break;
    case 'P': l = d > 2 ? random.randomInt(6, 9) : random.randomInt(8, 10); break;
    default: break;
    }
    // How high the ball climbs per step; a bunt only creeps along the ground.
    double m = 0;
    if (ball.bunt) {
        l = random.randomInt(12, 15);
    } else if (k == 'F' && ball.hit) {
        const std::int32_t r = random.randomInt(1, 100);
        m = (r <= 75 && ball.hitType == kHitHomeRun ? random.randomInt(400, 600) : random.randomInt(100, 300)) / 500.0;
    } else if (k == 'F') {
        m = (d >= 7 ? random.randomInt(400, 600) : d >= 3 ? random.randomInt(1200, 1600) : random.randomInt(1600, 2000)) /
            500.0;
    } else if (k == 'P') {
        const std::int32_t r = random.randomInt(1, 100);
        if (r <= 25) m = random.randomInt(600, 1000) / 500.0;
        else if (d >= 7) m = random.randomInt(600, 800) / 500.0;
        else if (d >= 3) m = random.randomInt(800, 1200) / 500.0;
        else m = random.randomInt(1200, 1600) / 500.0;
    } else if (k == 'L') {
        m = (ball.hit ? random.randomInt(200, 350) : random.randomInt(350, 500)) / 500.0;
    }
    // How often each point is repeated: pop-ups and fly balls hang in the air.
    std::int32_t c = 1;
    if (k == 'P') c = d >= 7 ? random.randomInt(3, 5) : d == 2 ? random.randomInt(10, 12) : 2;
    else if (k == 'F') c = d >= 7 ? 3 : d >= 3 ? 2 : d == 2 ? random.randomInt(6, 10) : random.randomInt(4, 5);
    // A path without points, or one point off the ground, has no flight.
    if (n == 0 || (k != 'G' && half == 0)) return plan;
    // A long flight to a fielder away from the plate shares its sleep among the repeats.
    if (c > 1 && n > 150 && d > 2) l /= c;
    plan.stepMs = l;
    // The ball starts over the first point, the shadow at the plate.
    Point shadow{start.x, start.y};
    // The hop timer of a ground ball runs on the time the steps sleep.
    const std::int64_t sleep = roundHalfEvenInt(l);
    std::int64_t now = 0;
    std::int64_t nextHop = 0;
    bool firstStep = true;
    bool up = false;
    double h = 0;
    plan.steps.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(c));
    for (std::int32_t i = 1; i <= n; ++i) {
        const Point p = path[static_cast<std::size_t>(i - 1)];
        for (std::int32_t j = 1; j <= c; ++j) {
            if (k != 'G') {
                if (i < half) h = fixed4(h + fixed4(m * (half - i) / half));
                else h = fixed4(h - fixed4(m * (1.0 - static_cast<double>(n - i) / half)));
            } else {
                if (firstStep || now >= nextHop) {
                    nextHop = now + random.randomInt(50, 250);
                    if (!up) h = random.randomInt(3, 8);
                    else h = 0;
                    up = !up;
                }
            }
            firstStep = false;
            FlightStep step;
            if (h < kLowestHeight) {
                step.ball = {p.x - 4, p.y};
            } else {
                step.ball = {p.x - 4, static_cast<std::int32_t>(roundHalfEvenInt(p.y - h))};
                if (j == 1) shadow = {p.x - 4, p.y};
            }
            step.shadow = shadow;
            plan.steps.push_back(step);
            now += sleep;
        }
    }
    return plan;
}

FlightPlan planPitch(Point start, Point plate) {
    FlightPlan plan;
    plan.stepMs = kPitchStepMs;
    for (const Point& p : computeLinePath(start.x, start.y, plate.x, plate.y)) {
        plan.steps.push_back({{p.x, p.y - 2}, {p.x, p.y + 8}});
    }
    return plan;
}

std::int32_t rallyWeight(std::int32_t inning, std::int32_t margin, std::int32_t runners, core::CRandom2& random) {
    // Rows by inning (1-4, 5-6, 7-8, 9+), columns by margin (<=0, 1-2, 3-4, 5+).
    static constexpr std::int32_t kLow[4][4] = {
        {100, 75, 55, 25}, {200, 175, 155, 125}, {300, 275, 255, 225}, {400, 375, 355, 325}};
    static constexpr std::int32_t kHigh[4][4] = {
        {350, 250, 200, 100}, {450, 350, 300, 200}, {550, 450, 400, 300}, {750, 650, 500, 400}};
    const int row = inning <= 4 ? 0 : inning <= 6 ? 1 : inning <= 8 ? 2 : 3;
    const int col = margin <= 0 ? 0 : margin <= 2 ? 1 : margin <= 4 ? 2 : 3;
    std::int32_t weight = random.randomInt(kLow[row][col], kHigh[row][col]);
    if (runners == 0) {
        if (row == 0) weight = random.randomInt(1, 50);
        else if (row == 1) weight = whole(weight / 2.0);
    }
    return weight;
}

FireworksPlan planFireworks(std::int32_t durationMs, core::CRandom2& random) {
    FireworksPlan plan;
    plan.durationMs = durationMs != 0 ? durationMs : random.randomInt(3500, 6000);
    // The first interval is drawn and not used: the first burst goes at once.
    random.randomInt(400, 800);
    std::int32_t next = 0;
    do {
        Burst b;
        b.atMs = next;
        b.strength = random.randomInt(85, 90);
        if (b.strength < 88) {
            b.red = random.randomInt(1, 255);
            b.green = random.randomInt(1, 255);
            b.blue = random.randomInt(1, 255);
        }
        b.size1 = random.randomInt(145, 400) / 1000.0;
        b.size2 = random.randomInt(1200, 2000) / 1000.0;
        b.at.x = random.randomInt(100, 900);
        b.at.y = random.randomInt(0, 250);
        b.sound = 1005 + random.randomInt(0, 1);
        plan.bursts.push_back(b);
        next += random.randomInt(100, 400);
    } while (next < plan.durationMs);
    return plan;
}

}  // namespace corvane::ui::livegame
