/*
 * Turns a park's nine fence distances and wall heights into one SVG string and appends it to a
 * page element. The database side reads the Stadium row, closes the recordset and hands the
 * numbers to a renderer, whose init and fence setters must run before renderPark because drawing
 * uses only what they stored. Positions are worked out from home plate, an angle and a distance in
 * feet times the scale. The page is touched in the last drawing statement alone, so an error on
 * the way leaves the element as it was.
 */
#include "ui/newassoc/stadium_diagram.h"

#include <cmath>
#include <numbers>
#include <sstream>

#include "core/globals.h"
#include "platform/base/error.h"
#include "platform/dao/dao.h"

namespace corvane::ui {
namespace {

// The fence points run from the left-field line to the right-field line,
// 90 degrees in all.
constexpr double kFirstAngle = -45.0;
// Nine points leave eight gaps, so the step is 90 / 8 = 11.25 degrees: point 1 sits at -45, point
// 5 at 0 (straight out) and point 9 at 45.
constexpr double kAngleStep = 90.0 / (kFencePoints - 1);
constexpr double kBaseFeet = 90.0;

struct Point {
    double x, y;
};

std::string num(double v) {
    std::ostringstream s;
    s.precision(1);
    s << std::fixed << v;
    return s.str();
}

}  // namespace

// A null element is accepted here and makes renderPark return without drawing. Fence values stored
// earlier are not reset.
void CRenderStadium::init(dom::NodePtr element, std::int32_t xOffset, std::int32_t yOffset) {
    element_ = std::move(element);
    xOffset_ = xOffset;
    yOffset_ = yOffset;
}

// The index counts from 1 and the array from 0, so point 9 lands in distance_[8]. A bad index
// throws before anything is stored. A point that was not set stays at 0 feet and is drawn on home
// plate.
void CRenderStadium::FenceDistance(int index, std::int32_t feet) {
    if (index < 1 || index > kFencePoints) throw corvane::Error(corvane::err::kSubscriptOutOfRange, "No fence point " + std::to_string(index));
    distance_[index - 1] = feet;
}

void CRenderStadium::FenceHeight(int index, std::int32_t feet) {
    if (index < 1 || index > kFencePoints) throw corvane::Error(corvane::err::kSubscriptOutOfRange, "No fence point " + std::to_string(index));
    height_[index - 1] = feet;
}

void CRenderStadium::renderPark(std::int32_t homeX, std::int32_t homeY, double scale, bool forceTextAbove,
                                const std::string& lineColour) {
    if (!element_) return;
    const double hx = homeX + xOffset_;
    const double hy = homeY + yOffset_;
    // Angle 0 points up the page and positive angles lean right. Page y grows downwards, hence the
    // minus before the cosine: with home at (200, 300) and scale 0.5, 400 feet at angle 0 gives
    // (200, 100).
    auto at = [&](double feet, double degrees) {
        const double a = degrees * std::numbers::pi / 180.0;
        return Point{hx + feet * scale * std::sin(a), hy - feet * scale * std::cos(a)};
    };
    Point fence[kFencePoints];
    for (int i = 0; i < kFencePoints; ++i) fence[i] = at(distance_[i], kFirstAngle + i * kAngleStep);
    // The scale is streamed below without num(), since one decimal would lose too much of a small
    // factor such as 0.125.
    std::ostringstream svg;
    // Home plate and the scale ride along, so that a page may let its fence
    // points be dragged along their lines.
    svg << "<svg class=\"stadium-diagram\" xmlns=\"http://www.w3.org/2000/svg\" style=\"position:absolute;left:0;top:0;"
           "overflow:visible\" width=\"1\" height=\"1\" data-home-x=\""
        << num(hx) << "\" data-home-y=\"" << num(hy) << "\" data-scale=\"" << scale << "\">";
    // The field: grass inside the fence, the outline in the line colour.
    svg << "<path class=\"field\" fill=\"#cfe8c4\" stroke=\"" << lineColour << "\" stroke-width=\"2\" d=\"M" << num(hx)
        << ' ' << num(hy);
    // The path began at home plate and Z returns there, so its first and last edges are the foul
    // lines.
    for (const Point& p : fence) svg << " L" << num(p.x) << ' ' << num(p.y);
    svg << " Z\"/>";
    // The infield diamond.
    const Point first = at(kBaseFeet, 45), second = at(kBaseFeet * std::numbers::sqrt2, 0), third = at(kBaseFeet, -45);
    // Second base is the far corner of a 90-foot square, so it lies 90 * sqrt(2), about 127.3
    // feet, straight out; first and third lie 90 feet along the foul lines.
    svg << "<path fill=\"#e3c79a\" stroke=\"" << lineColour << "\" stroke-width=\"1\" d=\"M" << num(hx) << ' ' << num(hy)
        << " L" << num(first.x) << ' ' << num(first.y) << " L" << num(second.x) << ' ' << num(second.y) << " L"
        << num(third.x) << ' ' << num(third.y) << " Z\"/>";
    // Each fence point with its distance and wall height.
    for (int i = 0; i < kFencePoints; ++i) {
        const Point& p = fence[i];
        // A smaller y is higher on the page. A point level with home plate, as with a distance of
        // 0, is labelled below unless the caller forces the text above.
        const bool above = forceTextAbove || p.y < hy;
        const double ty = above ? p.y - 16 : p.y + 14;
        svg << "<circle class=\"fence-point\" data-fence=\"" << i + 1 << "\" data-angle=\"" << num(kFirstAngle + i * kAngleStep)
            << "\" cx=\"" << num(p.x) << "\" cy=\"" << num(p.y) << "\" r=\"4\" fill=\"" << lineColour << "\"/>";
        svg << "<text class=\"fence-label\" x=\"" << num(p.x) << "\" y=\"" << num(ty)
            << "\" text-anchor=\"middle\" font-family=\"Liberation Sans, Arial, sans-serif\" font-size=\"11\" fill=\""
            << lineColour << "\"><tspan x=\"" << num(p.x) << "\">" << distance_[i] << "'</tspan><tspan x=\""
            << num(p.x) << "\" dy=\"12\" fill=\"#1e3a78\">" << height_[i] << "' wall</tspan></text>";
    }
    svg << "<text x=\"" << num(hx) << "\" y=\"" << num(hy + 16)
        << "\" text-anchor=\"middle\" font-family=\"Liberation Sans, Arial, sans-serif\" font-size=\"10\" fill=\""
        << lineColour << "\">" << "home" << "</text>";
    svg << "</svg>";
    // Appending keeps the element's content, so a second call adds a second drawing instead of
    // replacing the first.
    element_->insertAdjacentHTML("beforeend", svg.str());
}

}  // namespace corvane::ui

namespace modGlobals {
namespace {

// The renderer's fence points 1 to 9 in their columns' order.
constexpr const char* kFenceColumns[corvane::ui::kFencePoints] = {"LF1", "LF2", "LF3", "CF1", "CF2",
                                                                  "CF3", "RF1", "RF2", "RF3"};

}  // namespace

void renderStadiumDiagram(bool fromReference, std::int32_t stadiumID, std::int32_t homeX, std::int32_t homeY,
                          const corvane::dom::NodePtr& element, double scale, bool forceTextAbove) {
    auto& G = g();
    const auto& db = fromReference ? G.tablesDb : G.assocDb;
    if (!db) throw dao::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set: no database holds the park.");
    auto rs = db->OpenRecordset("SELECT * FROM Stadium WHERE StadiumID = ?", dao::dbOpenSnapshot, 0, {stadiumID});
    if (rs->IsEOF()) {
        // The recordset is closed by hand on this path too, before the throw leaves the function.
        rs->Close();
        throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record: there is no park " + std::to_string(stadiumID) + ".");
    }
    // Both sets are read into local arrays first, so the recordset can be closed before any
    // drawing starts.
    std::int32_t distance[corvane::ui::kFencePoints];
    std::int32_t height[corvane::ui::kFencePoints];
    for (int i = 0; i < corvane::ui::kFencePoints; ++i) {
        // The column name is built from the table above: i = 3 reads CF1_Dist and CF1_Ht, which
        // become fence point 4.
        distance[i] = rs->get(std::string(kFenceColumns[i]) + "_Dist").toLong();
        height[i] = rs->get(std::string(kFenceColumns[i]) + "_Ht").toLong();
    }
    rs->Close();
    corvane::ui::CRenderStadium renderer;
    renderer.init(element, 0, 0);
    for (int i = 0; i < corvane::ui::kFencePoints; ++i) renderer.FenceDistance(i + 1, distance[i]);
    for (int i = 0; i < corvane::ui::kFencePoints; ++i) renderer.FenceHeight(i + 1, height[i]);
    renderer.renderPark(homeX, homeY, scale, forceTextAbove, "black");
}

}  // namespace modGlobals
