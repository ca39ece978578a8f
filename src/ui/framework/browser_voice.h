// The program's speech voice: the browser's, through the shown window.
#pragma once

namespace corvane::ui {

// Makes the browser the voice of core::speak.
void installBrowserVoice();

}  // namespace corvane::ui
