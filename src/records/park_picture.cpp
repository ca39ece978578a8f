/*
 * Turns a park's nine fence distances into an SVG picture, and moves the stored markers when those
 * distances change. Both jobs rest on fenceFeetAt, which gives the wall's distance at an angle,
 * and on one scale of pixels per foot with home plate as the origin. Angles run from -45 degrees
 * at the left pole through 0 at centre field to 45 at the right pole. exportDrawnParkPicture reads
 * the fence, writes the drawing and returns its address. fitParkLayoutToFence takes the old and
 * the new fence from its caller and needs an open association.
 */
#include "records/park_picture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <sstream>
#include <vector>

#include "core/app_context.h"
#include "core/paths.h"
#include "platform/base/variant.h"
#include "platform/dao/dao.h"
#include "platform/os/files.h"
#include "records/db_access.h"

namespace corvane::records {
namespace {

namespace db = corvane::records::db;
using corvane::Variant;

// A wall at 400 feet is drawn 380 pixels from the plate. fitParkLayoutToFence converts stored
// pixels back to feet with the same figure, so a change here also shifts which markers count as
// infield.
constexpr double kPixelsPerFoot = 0.95;
// Nine fence points across 90 degrees leave eight gaps of 11.25 degrees.
constexpr double kFenceStep = 11.25;
// Points nearer home plate than this are the infield's: they never move.
constexpr double kInfieldFeet = 200.0;
// The order is the geometry: column i stands at -45 + i * 11.25 degrees, so CF2_Dist, at index 4,
// is straightaway centre.
constexpr const char* kFenceColumns[kParkFencePoints] = {"LF1_Dist", "LF2_Dist", "LF3_Dist", "CF1_Dist", "CF2_Dist",
                                                         "CF3_Dist", "RF1_Dist", "RF2_Dist", "RF3_Dist"};

struct Px {
    int x, y;
};

// Sine goes to x and cosine to y because 0 degrees points straight up, and y is subtracted because
// SVG counts downwards. pixel(45, 90) lands 60 pixels right of the plate and 60 above it, rounded
// from 60.46.
Px pixel(double degrees, double feet) {
    const double a = degrees * std::numbers::pi / 180.0;
    return {static_cast<int>(std::lround(kDrawnOriginX + kPixelsPerFoot * feet * std::sin(a))),
            static_cast<int>(std::lround(kDrawnOriginY - kPixelsPerFoot * feet * std::cos(a)))};
}

// Gives 81 points 1.125 degrees apart, so every tenth falls exactly on a fence point and its
// corner is kept. The extra feet shift the line outwards, or inwards when negative.
std::vector<Px> fencePoints(const ParkFence& fence, double extra) {
    std::vector<Px> pts;
    for (int i = 0; i <= 80; ++i) {
        const double angle = -45.0 + i * 90.0 / 80.0;
        pts.push_back(pixel(angle, fenceFeetAt(fence, angle) + extra));
    }
    return pts;
}

// Starts a new line: the points (1,2) and (3,4) give "M1 2 L3 4".
std::string path(const std::vector<Px>& pts) {
    std::string s;
    for (std::size_t i = 0; i < pts.size(); ++i)
        s += (i == 0 ? "M" : " L") + std::to_string(pts[i].x) + ' ' + std::to_string(pts[i].y);
    return s;
}

// Has no starting M, so the result continues a path already begun.
std::string lineTo(const std::vector<Px>& pts) {
    std::string s;
    for (const auto& p : pts) s += " L" + std::to_string(p.x) + ' ' + std::to_string(p.y);
    return s;
}

}  // namespace

double fenceFeetAt(const ParkFence& fence, double degrees) {
    // The clamp gives angles beyond a foul line the distance at that pole.
    const double k = std::clamp((degrees + 45.0) / kFenceStep, 0.0, 8.0);
    // Capped at 7 so that j + 1 stays within the nine points. At 45 degrees k is 8, j is 7 and t
    // is 1, which gives exactly the last point. Halfway between points of 330 and 370 feet the
    // result is 350.
    const int j = std::min(static_cast<int>(k), 7);
    const double t = k - j;
    return fence[j] * (1 - t) + fence[j + 1] * t;
}

// SVG paints in document order, so the order of the pieces matters: stands, foul ground, fair
// grass, track, wall, then the infield and its lines. A piece moved forward would be covered by
// those after it.
std::string drawParkPicture(const ParkFence& fence) {
    const Px o{kDrawnOriginX, kDrawnOriginY};
    const std::vector<Px> wall = fencePoints(fence, 0);
    // The track's inner edge runs 14 feet inside the wall.
    const std::vector<Px> track = fencePoints(fence, -14);
    const Px lpole = wall.front(), rpole = wall.back();
    const Px mound = pixel(0, 60.5);
    std::vector<Px> dirt;
    // The edge of the dirt is an arc of 95 feet around the mound, not around the plate, so pixel
    // cannot be used for it.
    for (int i = 0; i <= 40; ++i) {
        const double a = (-45.0 + i * 90.0 / 40.0) * std::numbers::pi / 180.0;
        const double r = 95 * kPixelsPerFoot;
        dirt.push_back({static_cast<int>(std::lround(mound.x + r * std::sin(a))),
                        static_cast<int>(std::lround(mound.y - r * std::cos(a)))});
    }
    // First, second and third base; second lies 127.3 feet out, the diagonal of a 90-foot square.
    const Px bases[] = {pixel(45, 90), pixel(0, 127.3), pixel(-45, 90)};
    const std::vector<Px> infieldGrass = {pixel(45, 78), pixel(0, 111), pixel(-45, 78), pixel(0, 8)};
    std::ostringstream s;
    s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1024\" height=\"768\" viewBox=\"0 0 1024 768\">\n"
         "<defs>\n"
         "  <linearGradient id=\"sky\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"#0f2547\"/>"
         "<stop offset=\"1\" stop-color=\"#2d5688\"/></linearGradient>\n"
         "  <linearGradient id=\"stand\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"#434856\"/>"
         "<stop offset=\"1\" stop-color=\"#262a33\"/></linearGradient>\n"
         "  <linearGradient id=\"grass\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"#2e7437\"/>"
         "<stop offset=\"1\" stop-color=\"#3f9948\"/></linearGradient>\n"
         "  <pattern id=\"mow\" width=\"48\" height=\"48\" patternUnits=\"userSpaceOnUse\" patternTransform=\"rotate(45 512 "
         "540)\"><rect width=\"24\" height=\"48\" fill=\"#ffffff\" opacity=\"0.05\"/></pattern>\n"
         "  <pattern id=\"seats\" width=\"12\" height=\"10\" patternUnits=\"userSpaceOnUse\"><rect width=\"12\" "
         "height=\"10\" fill=\"url(#stand)\"/><circle cx=\"3\" cy=\"4\" r=\"1.6\" fill=\"#8a92a6\" opacity=\"0.55\"/>"
         "<circle cx=\"9\" cy=\"7\" r=\"1.6\" fill=\"#b0746a\" opacity=\"0.45\"/></pattern>\n"
         "</defs>\n"
         "<rect width=\"1024\" height=\"768\" fill=\"url(#sky)\"/>\n"
         "<path d=\"M0 40 Q512 -10 1024 40 L1024 768 L0 768 Z\" fill=\"url(#seats)\"/>\n";
    // Foul ground: the grass inside the stands' rail.
    std::vector<Px> foul = {{40, 760}, {40, 330}, lpole};
    // The outline runs up the left side, along the wall from pole to pole and down the right side.
    // The fair grass painted next covers its middle.
    foul.insert(foul.end(), wall.begin(), wall.end());
    foul.insert(foul.end(), {rpole, {984, 330}, {984, 760}});
    s << "<path d=\"" << path(foul) << " Z\" fill=\"#2a6a33\"/>\n";
    std::vector<Px> fair = {o};
    fair.insert(fair.end(), wall.begin(), wall.end());
    s << "<path class=\"fair\" d=\"" << path(fair) << " Z\" fill=\"url(#grass)\"/>\n";
    s << "<path d=\"" << path(fair) << " Z\" fill=\"url(#mow)\"/>\n";
    // The warning track, and the wall with its yellow top.
    std::vector<Px> back(track.rbegin(), track.rend());
    // Follows the wall from left to right and comes back along the track's inner edge reversed.
    // Without the reversal the strip would cross itself.
    s << "<path d=\"" << path(wall) << lineTo(back) << " Z\" fill=\"#a9825a\"/>\n";
    // The face is a 9-pixel stroke centred 4 pixels above the wall line, so in centre field it
    // reaches about 8.5 pixels up, where the yellow line at 9 sits on its edge.
    std::vector<Px> wallFace, wallTop;
    for (const auto& p : wall) {
        wallFace.push_back({p.x, p.y - 4});
        wallTop.push_back({p.x, p.y - 9});
    }
    s << "<path class=\"wall\" d=\"" << path(wallFace) << "\" fill=\"none\" stroke=\"#163d22\" stroke-width=\"9\"/>\n";
    s << "<path d=\"" << path(wallTop) << "\" fill=\"none\" stroke=\"#e8d36a\" stroke-width=\"2\"/>\n";
    for (const Px& pole : {lpole, rpole})
        s << "<rect x=\"" << pole.x - 1 << "\" y=\"" << pole.y - 42 << "\" width=\"3\" height=\"34\" fill=\"#f2d43a\"/>\n";
    // The infield dirt and grass, the plate's circle, the mound.
    s << "<path d=\"M" << o.x << ' ' << o.y << lineTo(dirt) << " L" << o.x << ' ' << o.y << " Z\" fill=\"#b98b59\"/>\n";
    s << "<path d=\"" << path(infieldGrass) << " Z\" fill=\"#3c9645\"/>\n";
    s << "<circle cx=\"" << o.x << "\" cy=\"" << o.y << "\" r=\"13\" fill=\"#b98b59\"/>\n";
    s << "<ellipse cx=\"" << mound.x << "\" cy=\"" << mound.y << "\" rx=\"9\" ry=\"9\" fill=\"#c49766\"/>\n";
    s << "<rect x=\"" << mound.x - 4 << "\" y=\"" << mound.y - 1 << "\" width=\"8\" height=\"2\" fill=\"#fff\"/>\n";
    // The foul lines, the bases, the plate and the batter's boxes.
    s << "<path d=\"M" << o.x << ' ' << o.y << " L" << lpole.x << ' ' << lpole.y << " M" << o.x << ' ' << o.y << " L"
      << rpole.x << ' ' << rpole.y << "\" stroke=\"#fff\" stroke-width=\"2\" opacity=\"0.9\"/>\n";
    for (const Px& b : bases) {
        s << "<rect x=\"" << b.x - 3 << "\" y=\"" << b.y - 3 << "\" width=\"7\" height=\"7\" fill=\"#fff\" transform=\"rotate(45 "
          << b.x << ' ' << b.y << ")\"/>\n";
    }
    // The path starts at the plate's lower tip, 3 pixels below the origin, and goes on in relative
    // steps; Z closes the five-sided shape.
    s << "<path d=\"M" << o.x << ' ' << o.y + 3 << " l-4 -3 l0 -3 l8 0 l0 3 Z\" fill=\"#fff\"/>\n";
    s << "<g fill=\"none\" stroke=\"#fff\" stroke-width=\"1\" opacity=\"0.8\"><rect x=\"" << o.x - 12 << "\" y=\"" << o.y - 6
      << "\" width=\"6\" height=\"10\"/><rect x=\"" << o.x + 6 << "\" y=\"" << o.y - 6
      << "\" width=\"6\" height=\"10\"/></g>\n";
    s << "</svg>\n";
    return s.str();
}

ParkFence readParkFence(std::int32_t stadiumID) {
    std::string columns;
    for (const char* c : kFenceColumns) columns += std::string(columns.empty() ? "" : ", ") + c;
    db::ScopedClose rs(db::open("SELECT " + columns + " FROM Stadium WHERE StadiumID = ?", dao::dbOpenSnapshot,
                                dao::dbForwardOnly, {stadiumID}));
    // Checked before any value is read, since an id without a Stadium row leaves nothing to read.
    db::requireRow(*rs);
    ParkFence fence{};
    // Position i in the result is fence point i, because the SELECT was built from kFenceColumns
    // in order.
    for (int i = 0; i < kParkFencePoints; ++i) fence[i] = rs->getValue(i).toLongOrZero();
    return fence;
}

std::string exportDrawnParkPicture(std::int32_t stadiumID) {
    // The process's own: each drawing's address differs from every earlier one's.
    static std::atomic<int> drawing{0};
    const std::string svg = drawParkPicture(readParkFence(stadiumID));
    // One file serves all parks, so each drawing overwrites the last. The changing number in the
    // returned address makes a browser fetch it again instead of showing its cached copy.
    corvane::os::writeFile(core::homePath("\\html\\images\\park_drawn.svg"), corvane::Bytes(svg.begin(), svg.end()));
    return "images/park_drawn.svg?d=" + std::to_string(++drawing);
}

void fitParkLayoutToFence(std::int32_t stadiumID, const ParkFence& from, const ParkFence& to) {
    if (from == to) return;
    // Dereferenced without a check, so the caller must have an association open; saveParkFields
    // has already gone through parksDatabase.
    auto& database = *corvane::core::session().assocDb;
    // The drawn picture's plate stands in when the park has no Origin row.
    double ox = kDrawnOriginX, oy = kDrawnOriginY;
    {
        db::ScopedClose rs(db::open("SELECT x, y FROM GraphicalLocs WHERE StadiumID = ? AND Code = 'Origin'",
                                    dao::dbOpenSnapshot, dao::dbForwardOnly, {stadiumID}));
        if (!rs->IsEOF()) {
            ox = rs->getValue(0).toDouble();
            oy = rs->getValue(1).toDouble();
        }
    }
    // The point moved as its wall moved; points of the infield stay.
    auto fit = [&](double x, double y, double& nx, double& ny) {
        // dy is turned round so that up is positive, as in the angles used by pixel.
        const double dx = x - ox, dy = oy - y;
        const double feet = std::hypot(dx, dy) / kPixelsPerFoot;
        nx = x;
        ny = y;
        // False tells the caller to write nothing for this point. The limit of 200 feet is 190
        // pixels from the plate.
        if (feet < kInfieldFeet) return false;
        // The arguments are dx first, unlike the usual order, so that 0 degrees is straight up and
        // right is positive, as fenceFeetAt expects.
        const double degrees = std::atan2(dx, dy) * 180.0 / std::numbers::pi;
        const double old = fenceFeetAt(from, degrees);
        // Guards the division below against a fence whose distances are zero.
        if (old <= 0) return false;
        // The point keeps its angle and its share of the way to the wall. If centre field goes
        // from 400 to 420 feet the ratio is 1.05, and a marker 380 pixels above the plate moves to
        // 399.
        const double ratio = fenceFeetAt(to, degrees) / old;
        nx = ox + dx * ratio;
        ny = oy - dy * ratio;
        return true;
    };
    struct Move {
        std::string code;
        double x, y;
    };
    // New places are collected first and written after the query is closed, so the updates do not
    // touch rows still being read. Origin is left out because the other points are measured from
    // it.
    std::vector<Move> moves;
    {
        db::ScopedClose rs(db::open("SELECT Code, x, y FROM GraphicalLocs WHERE StadiumID = ? AND Code <> 'Origin'",
                                    dao::dbOpenSnapshot, dao::dbForwardOnly, {stadiumID}));
        for (; !rs->IsEOF(); rs->MoveNext()) {
            double nx, ny;
            if (fit(rs->getValue(1).toDouble(), rs->getValue(2).toDouble(), nx, ny))
                moves.push_back({rs->getValue(0).toText(), std::round(nx), std::round(ny)});
        }
    }
    for (const auto& m : moves) {
        database.Execute("UPDATE GraphicalLocs SET x = ?, y = ? WHERE StadiumID = ? AND Code = ?",
                         {Variant(m.x), Variant(m.y), Variant(stadiumID), Variant(m.code)});
    }
    // The outfielders' markers.
    for (int n = 7; n <= 9; ++n) {
        const std::string x = "X" + std::to_string(n), y = "Y" + std::to_string(n);
        db::ScopedClose rs(db::open("SELECT " + x + ", " + y + " FROM Stadium WHERE StadiumID = ?", dao::dbOpenSnapshot,
                                    dao::dbForwardOnly, {stadiumID}));
        if (rs->IsEOF()) return;
        double nx, ny;
        if (!fit(rs->getValue(0).toDouble(), rs->getValue(1).toDouble(), nx, ny)) continue;
        database.Execute("UPDATE Stadium SET " + x + " = ?, " + y + " = ? WHERE StadiumID = ?",
                         {Variant(std::lround(nx)), Variant(std::lround(ny)), Variant(stadiumID)});
    }
}

}  // namespace corvane::records
