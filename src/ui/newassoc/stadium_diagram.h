// The outline of a ball park drawn into an element of a page as SVG: the
// foul lines, the infield and the fence through its nine points, each
// labelled with its distance and wall height.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dom/document.h"

namespace corvane::ui {

inline constexpr int kFencePoints = 9;

class CRenderStadium {
public:
    // Draws on top of what the element holds; offsets shift the drawing.
    void init(dom::NodePtr element, std::int32_t xOffset, std::int32_t yOffset);
    // Index 1 (left-field line) to 9 (right-field line), in feet.
    void FenceDistance(int index, std::int32_t feet);
    void FenceHeight(int index, std::int32_t feet);
    void renderPark(std::int32_t homeX, std::int32_t homeY, double scale, bool forceTextAbove,
                    const std::string& lineColour);

private:
    dom::NodePtr element_;
    std::int32_t xOffset_ = 0;
    std::int32_t yOffset_ = 0;
    std::int32_t distance_[kFencePoints] = {};
    std::int32_t height_[kFencePoints] = {};
};

}  // namespace corvane::ui

namespace modGlobals {

// Draws the park of that StadiumID, read from tables.dat (fromReference)
// or from the open association, with home plate at (homeX, homeY) of the
// element. An id without a row raises before anything is drawn.
void renderStadiumDiagram(bool fromReference, std::int32_t stadiumID, std::int32_t homeX, std::int32_t homeY,
                          const corvane::dom::NodePtr& element, double scale, bool forceTextAbove);

}  // namespace modGlobals
