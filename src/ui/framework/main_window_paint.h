// Painting the main window: repaints on request and the dimming of the
// main page while windows are open above it (a translucent layer the
// browser draws; nothing is captured).
#pragma once

#include <string>

namespace corvane::ui {

// Shows what the pages changed (held while the update lock holds the main
// page); with yield, then sleeps 1 ms and runs the pending messages once.
void refreshBrowser(bool yield);

// Dims (or undims) the main page when exactly baseFormCount windows are
// open, the main window included (baseFormCount + 1 when undimming): the
// first window above the main page dims it, the last one closed undims it.
void dimMainWindow(bool dim, int baseFormCount);

// Saves a Windows bitmap of the stage as the browser shows it: a user's
// screenshot (1024 by 768, into screen_shots/ of the home folder, the
// first free screen_shot_<n>.bmp unless a path is given; the user is told
// where) or a capture for a full-window effect (1024 by 1024, into
// html/images/screen_buffer.bmp unless a path is given). Failures are
// reported to the user either way. The device context is the classic
// source argument: 0 (the main page) is the only source here.
void saveScreenShot(const std::string& path, bool userShot, long long sourceDC = 0);

// Set around work that opens windows nobody sees (building news pages):
// no window dims the main page meanwhile.
bool& suppressDimming();

}  // namespace corvane::ui
