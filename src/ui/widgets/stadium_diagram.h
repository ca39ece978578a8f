// The outline of a ball park drawn into an element of a page: the foul
// lines and the fence through its nine points (SVG lines), each point
// labelled with its distance and wall height.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dom/document.h"

namespace corvane::ui {

inline constexpr int kFencePoints = 9;

class CRenderStadium {
public:
    // Keeps what the element holds: every drawing starts again from it.
    // The offsets move the labels only.
    void init(dom::NodePtr element, std::int32_t xOffset, std::int32_t yOffset);
    // Index 1 (left-field line) to 9 (right-field line), in feet.
    void FenceDistance(int index, std::int32_t feet);
    void FenceHeight(int index, std::int32_t feet);
    void renderPark(std::int32_t homeX, std::int32_t homeY, double scale, bool forceTextAbove,
                    const std::string& lineColour);

private:
    // The point's distance as a pixel length from home plate.
    std::int32_t scaleDistance(int index, std::int32_t feet) const;
    std::string addDistanceLabel(std::int32_t x, std::int32_t y, std::int32_t feet, std::int32_t height) const;

    dom::NodePtr element_;
    std::string savedMarkup_;
    std::int64_t scale4_ = 0;  // the scale factor in ten-thousandths
    bool forceTextAbove_ = false;
    std::int32_t xOffset_ = 0;
    std::int32_t yOffset_ = 0;
    std::int32_t distance_[kFencePoints] = {};
    std::int32_t height_[kFencePoints] = {};
};

}  // namespace corvane::ui

namespace corvane::ui {

// Draws the park of that StadiumID, read from tables.dat (fromReference)
// or from the open association, with home plate at (homeX, homeY) of the
// element. An id without a row raises before anything is drawn.
void renderStadiumDiagram(bool fromReference, std::int32_t stadiumID, std::int32_t homeX, std::int32_t homeY,
                          const corvane::dom::NodePtr& element, double scale, bool forceTextAbove);

}  // namespace corvane::ui
