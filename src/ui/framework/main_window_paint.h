// Painting the main window: repaints on request and the dimming of the
// main page while windows are open above it (a translucent layer the
// browser draws; nothing is captured).
#pragma once

namespace modUI {

// Shows what the pages changed (held while the update lock holds the main
// page); with yield, then sleeps 1 ms and runs the pending messages once.
void refreshBrowser(bool yield);

// Dims (or undims) the main page when exactly baseFormCount windows are
// open, the main window included (baseFormCount + 1 when undimming): the
// first window above the main page dims it, the last one closed undims it.
void dimMainWindow(bool dim, int baseFormCount);

// Set around work that opens windows nobody sees (building news pages):
// no window dims the main page meanwhile.
bool& suppressDimming();

}  // namespace modUI
