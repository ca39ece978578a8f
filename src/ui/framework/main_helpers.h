// Helpers that act on the main window and its page: table rows and cells,
// an element's place on the page, the standard menu's controls, the live
// view's window layout and picture sizes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/dom/document.h"

namespace corvane::ui {

// The main window's page: the page host's document, else the session's
// main document; none before the first page.
dom::Document* mainPageDocument();

// Opens an association the user chose, under the busy message (hidden
// again when the open fails); true when it is open.
bool openChosenAssociationFile(const std::string& file);

}  // namespace corvane::ui

namespace corvane::ui {

// A row appended to the table, with the font size in its style.
corvane::dom::NodePtr addTableRow(corvane::dom::Node& table, const std::string& fontSize);
// A cell appended to the row: font size, no wrapping, and the width and
// class name when they are not empty.
corvane::dom::NodePtr addTableCell(corvane::dom::Node& row, const std::string& className,
                                   const std::string& fontSize, const std::string& width);

// The element's top-left corner on the page: its offsets summed up the
// chain of offset parents.
void absolutePosition(const corvane::dom::NodePtr& element, std::int32_t& x, std::int32_t& y);

// Hide, or show again, the standard menu's controls of the main page.
void hideStandardMenu();
void showStandardMenu();

// The live view's windows and the settings of their corners (the
// scoreboard's, "ScoreBoardX" and "ScoreBoardY", come apart).
struct WindowCorner {
    const char* id;
    const char* xKey;
    const char* yKey;
};
inline constexpr std::array<WindowCorner, 8> kGameCastWindows = {{
    {"PBPWindow", "InfoWindowPBPX", "InfoWindowPBPY"},
    {"WindowMatchupVis", "WindowMatchupVisX", "WindowMatchupVisY"},
    {"WindowMatchupHome", "WindowMatchupHomeX", "WindowMatchupHomeY"},
    {"WindowLineupVis", "WindowLineupVisX", "WindowLineupVisY"},
    {"WindowLineupHome", "WindowLineupHomeX", "WindowLineupHomeY"},
    {"WindowTeamVis", "WindowTeamVisX", "WindowTeamVisY"},
    {"WindowTeamHome", "WindowTeamHomeX", "WindowTeamHomeY"},
    {"WindowButtons", "WindowButtonsX", "WindowButtonsY"},
}};

// Places the live view's windows of the document from the GAMECAST layout
// of the user settings: the live game's scoreboards (liveView) and the
// scoreboard labels above the page, or the park editor's mock-up. A missing
// setting or element raises corvane::Error.
void applyGameCastLayout(corvane::dom::Document& doc, bool liveView);

// A picture length in hundredths of a millimetre as screen pixels.
std::int32_t himetricToPixels(std::int32_t himetric);

}  // namespace corvane::ui
