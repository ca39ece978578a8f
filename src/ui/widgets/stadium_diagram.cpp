/*
 * Draws a ball park's outline into a page element from nine fence distances and heights.
 * renderStadiumDiagram reads them from the chosen database and hands them to a CRenderStadium,
 * which needs init, then the distances and heights, then renderPark. renderPark turns the
 * distances into pixel lengths, places the points in columns around home plate, and writes lines,
 * labels and point markers in one go. Lengths are worked out in whole numbers, with the scale held
 * in ten-thousandths, so the rounding does not depend on floating-point error.
 */
#include "ui/widgets/stadium_diagram.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/base/invariants.h"
#include "core/app_context.h"
#include "platform/base/error.h"
#include "platform/dao/dao.h"
#include "core/user_settings.h"

namespace corvane::ui {
namespace {

// What each point's distance is divided by, in thousandths: the foul-line
// points sit a little nearer home plate, centre field a little farther.
constexpr std::int64_t kDivisors[kFencePoints] = {1020, 972, 947, 925, 910, 925, 947, 972, 1020};

// n / d (d > 0) to the nearest whole number, halves to the even one.
std::int32_t halfEven(std::int64_t n, std::int64_t d) {
    // Division in C++ truncates toward zero, so a negative remainder is moved up by d to get the
    // floor first. For -7 / 2 that turns q = -3, r = -1 into q = -4, r = 1, a tie that stays at
    // the even -4; 7 / 2 is a tie at the odd 3 and goes up to 4.
    std::int64_t q = n / d, r = n % d;
    if (r < 0) {
        r += d;
        --q;
    }
    if (2 * r > d || (2 * r == d && q % 2 != 0)) ++q;
    return static_cast<std::int32_t>(q);
}

}  // namespace

// The markup is saved here once, so a second init on an element that already holds a drawing would
// keep that drawing as its background. A null element is accepted and makes renderPark do nothing.
void CRenderStadium::init(dom::NodePtr element, std::int32_t xOffset, std::int32_t yOffset) {
    element_ = std::move(element);
    savedMarkup_ = element_ ? element_->innerHTML() : std::string();
    xOffset_ = xOffset;
    yOffset_ = yOffset;
}

// Points are numbered from 1 outside and stored from 0; an index outside 1 to 9 throws before
// anything is stored.
void CRenderStadium::FenceDistance(int index, std::int32_t feet) {
    if (index < 1 || index > kFencePoints) throw corvane::Error(corvane::err::kSubscriptOutOfRange, "No fence point " + std::to_string(index));
    distance_[index - 1] = feet;
}

void CRenderStadium::FenceHeight(int index, std::int32_t feet) {
    if (index < 1 || index > kFencePoints) throw corvane::Error(corvane::err::kSubscriptOutOfRange, "No fence point " + std::to_string(index));
    height_[index - 1] = feet;
}

// Divides by the point's divisor, rounding up, then applies the scale. At scale 0.5, 330 feet at
// point 1 give 330000 / 1020, rounded up to 324, and 162 pixels; 400 feet at point 5 give 400000 /
// 910, rounded up to 440, and 220 pixels. Zero or negative feet count as a length of 1 before
// scaling.
std::int32_t CRenderStadium::scaleDistance(int index, std::int32_t feet) const {
    CORVANE_ASSERT(index >= 1 && index <= kFencePoints, "fence point " + std::to_string(index));
    const std::int64_t m = kDivisors[index - 1];
    // The least k of at least 1 with k * m >= 1000 * feet.
    const std::int64_t k = feet <= 0 ? 1 : std::max<std::int64_t>(1, (1000 * static_cast<std::int64_t>(feet) + m - 1) / m);
    return halfEven(k * scale4_, 10000);
}

// The box is 40 pixels wide and placed 22 left of and 25 above the point, so a point near an edge
// is shifted first. A y of 20 becomes 45, which puts the box just below the point at top 20; an x
// of 10 becomes 25, which puts its left side at 3. forceTextAbove_ skips these shifts.
std::string CRenderStadium::addDistanceLabel(std::int32_t x, std::int32_t y, std::int32_t feet, std::int32_t height) const {
    if (!forceTextAbove_) {
        if (y <= 25) y += 25;
        if (xOffset_ == 0) {
            if (x - 22 < 1) x = 25;
            // A page whose width is not known yet keeps the label where it is.
            const dom::Document* doc = element_->ownerDocument();
            const dom::NodePtr body = doc ? doc->body() : nullptr;
            const int width = body ? body->offsetWidth() : 0;
            // On a page 600 wide, an x of 570 would end too far right and becomes 575, so the box
            // runs from 553 to 593. This side is checked when there is no x offset.
            if (width > 0 && x + 40 > width) x = width - 25;
        } else if (x + xOffset_ - 22 < 1) {
            x = 25 - xOffset_;
        }
    }
    const std::string effect = core::skipFXSetting() ? "" : "filter:alpha(opacity=65)";
    return "<DIV class=fence-label style='z-index:999;text-align:center;width:40px;height:12px;" + effect +
           ";background-color:white;color:blue;position:absolute;left:" + std::to_string(x + xOffset_ - 22) +
           "px;top:" + std::to_string(y + yOffset_ - 25) + "px;font-size:10px'>" + std::to_string(feet) +
           "'&nbsp;/&nbsp;" + std::to_string(height) + "'</DIV>";
}

void CRenderStadium::renderPark(std::int32_t homeX, std::int32_t homeY, double scale, bool forceTextAbove,
                                const std::string& lineColour) {
    if (!element_) return;
    // Must be set before the loop below, since scaleDistance reads it. A scale of 0.45 is held as
    // 4500; further decimals are rounded away.
    scale4_ = std::llround(scale * 10000.0);
    forceTextAbove_ = forceTextAbove;
    std::int32_t s[kFencePoints], x[kFencePoints], y[kFencePoints];
    for (int i = 0; i < kFencePoints; ++i) {
        s[i] = scaleDistance(i + 1, distance_[i]);
        // Page coordinates grow downward, so a point lies above home plate by its full length,
        // whatever its column.
        y[i] = homeY - s[i];
    }
    // Across: the foul-line poles, the points between evenly spaced. A right
    // field line shorter than the left is drawn as wide as the left.
    x[0] = homeX - s[0];
    x[8] = homeX + (s[8] > s[0] ? s[8] : s[0]);
    // With homeX 200 and a left length of 162, x[0] is 38 and the step is 40.5, rounded to 40,
    // which puts the points at 78, 118 and 158. Centre field is set to homeX directly, so rounding
    // does not move it.
    const std::int32_t stepL = halfEven(homeX - x[0], 4);
    const std::int32_t stepR = halfEven(x[8] - homeX, 4);
    for (int i = 1; i <= 3; ++i) {
        x[i] = x[0] + i * stepL;
        x[4 + i] = homeX + i * stepR;
    }
    x[4] = homeX;
    std::ostringstream svg;
    // Home plate, the scale and each point's line ride along, so that a page
    // may let its fence points be dragged.
    svg << "<svg class=\"stadium-diagram\" xmlns=\"http://www.w3.org/2000/svg\" style=\"position:absolute;left:0;top:0;"
           "overflow:visible\" width=\"1\" height=\"1\" data-home-x=\""
        << homeX << "\" data-home-y=\"" << homeY << "\" data-scale=\"" << scale << "\">";
    const auto line = [&](std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
        svg << "<line x1=\"" << x1 << "\" y1=\"" << y1 << "\" x2=\"" << x2 << "\" y2=\"" << y2 << "\" stroke=\""
            << lineColour << "\" stroke-width=\"1px\"/>";
    };
    // Labels are HTML boxes rather than SVG shapes, so they are collected apart and appended after
    // the closing svg tag.
    std::string labels;
    const auto label = [&](int i) { labels += addDistanceLabel(x[i], y[i], distance_[i], height_[i]); };
    line(homeX, homeY, x[0], y[0]);
    label(0);
    line(homeX, homeY, x[8], y[8]);
    label(8);
    // Joins each point to the one before it, from the left pole on; the line after the loop closes
    // the fence at the right pole.
    for (int i = 1; i <= 7; ++i) {
        line(x[i - 1], y[i - 1], x[i], y[i]);
        label(i);
    }
    line(x[7], y[7], x[8], y[8]);
    // A point moves up its own column, a foul-line pole along its line.
    for (int i = 0; i < kFencePoints; ++i) {
        // A pole drawn at its own length sits at homeX plus or minus that length, so its marker
        // starts from homeX with a direction of -1 or 1. A right pole widened to match the left
        // keeps its column and gets 0, as the inner points do.
        const int across = i == 0 ? -1 : (i == 8 && s[8] > s[0] ? 1 : 0);
        svg << "<circle class=\"fence-point\" data-fence=\"" << i + 1 << "\" data-x0=\"" << (across != 0 ? homeX : x[i])
            << "\" data-across=\"" << across << "\" data-divisor=\"" << kDivisors[i] << "\" cx=\"" << x[i] << "\" cy=\""
            << y[i] << "\" r=\"4\" fill=\"" << lineColour << "\"/>";
    }
    svg << "</svg>";
    // Starting from the saved markup replaces the previous drawing instead of stacking a new one
    // on it.
    element_->setInnerHTML(savedMarkup_ + svg.str() + labels);
}

}  // namespace corvane::ui

namespace corvane::ui {
namespace {

// The renderer's fence points 1 to 9 in their columns' order.
constexpr const char* kFenceColumns[corvane::ui::kFencePoints] = {"LF1", "LF2", "LF3", "CF1", "CF2",
                                                                  "CF3", "RF1", "RF2", "RF3"};

}  // namespace

// Both checks throw before the element is touched, so a failed call leaves the page as it was.
void renderStadiumDiagram(bool fromReference, std::int32_t stadiumID, std::int32_t homeX, std::int32_t homeY,
                          const corvane::dom::NodePtr& element, double scale, bool forceTextAbove) {
    auto& G = corvane::core::session();
    const auto& db = fromReference ? G.tablesDb : G.assocDb;
    if (!db) throw dao::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set: no database holds the park.");
    auto rs = db->OpenRecordset("SELECT * FROM Stadium WHERE StadiumID = ?", dao::dbOpenSnapshot, 0, {stadiumID});
    if (rs->IsEOF()) {
        rs->Close();
        throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record: there is no park " + std::to_string(stadiumID) + ".");
    }
    // The values are copied out so that the recordset is closed before drawing begins. Column
    // names are built from the prefix, such as LF1_Dist and LF1_Ht.
    std::int32_t distance[corvane::ui::kFencePoints];
    std::int32_t height[corvane::ui::kFencePoints];
    for (int i = 0; i < corvane::ui::kFencePoints; ++i) {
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

}  // namespace corvane::ui
