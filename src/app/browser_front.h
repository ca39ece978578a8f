// The program's face in the browser: the web server over the html trees,
// the pages of the main window, the message service and the plain message
// box of the browser, and the browser window opened on the program's URL.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace corvane::app {

struct BrowserOptions {
    int port = 0;  // 0: a free one
    bool openBrowser = true;
};

class CBrowserFront {
public:
    explicit CBrowserFront(BrowserOptions options);
    ~CBrowserFront();
    CBrowserFront(const CBrowserFront&) = delete;
    CBrowserFront& operator=(const CBrowserFront&) = delete;

    // Once the program has started: serves, prints "URL <address>", shows
    // the title menu and opens the browser window. Raises corvane::Error
    // when the port cannot be had.
    void start();
    // Stops taking events, the timers and the server.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// How the URL is opened: Chromium in app mode where it is installed and a
// display exists, else the desktop's opener; nothing without a display.
// The program and its arguments; empty for nothing.
std::vector<std::string> browserCommand(const std::string& url, bool chromiumInstalled, bool hasDisplay);

}  // namespace corvane::app
