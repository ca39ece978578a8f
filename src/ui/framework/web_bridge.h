// Carries the web server's messages to the application thread: one at a
// time, the next taken from the server's bounded queue only once the
// previous one has started to run, so that the queue (not the application
// loop) is where a flood waits and is thinned. Starting counts, not
// finishing: a message that opens a modal loop lets the ones after it in.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace corvane::web {
class Server;
}

namespace corvane::ui {

class CUiSession;

class CWebBridge {
public:
    CWebBridge(web::Server& server, CUiSession& session);
    ~CWebBridge();
    CWebBridge(const CWebBridge&) = delete;
    CWebBridge& operator=(const CWebBridge&) = delete;

    // Patches go to the server from now on; messages come in.
    void start();
    // No message is taken any more; patches stop going out.
    void stop();

private:
    void run();

    web::Server& server_;
    CUiSession& session_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable started_;
    bool inFlight_ = false;
};

}  // namespace corvane::ui
