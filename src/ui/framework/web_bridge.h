// Carries the web server's messages to the application thread, taking each
// from the server's bounded queue only when the application thread is about
// to run it, so that the queue (not the application loop) is where a flood
// waits and is thinned. At most one message of each kind is on its way:
// one that may touch the association (an event) and one that leaves it
// alone (a window that connects, sizes, a picture). An event held until a
// write of the association ends never holds up the others: while it waits,
// the next message that leaves the association alone is taken past the
// events behind it, whose order is kept. A message counts as delivered once
// it starts to run, not when it finishes: one that opens a modal loop lets
// the ones after it in. An event that starts hands the next event on itself,
// so that a loop that runs what is ready (between two games of a run) finds
// it there and runs every click already sent, not one.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

namespace corvane::web {
class Server;
struct InboundMessage;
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

    // A message that may run in the middle of a write of the association.
    static bool leavesAssociationAlone(const web::InboundMessage& message);

private:
    void run();
    // Puts the message on its way to the application thread.
    void forward(web::InboundMessage message);

    web::Server& server_;
    CUiSession& session_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    bool touchingOnItsWay_ = false;
};

}  // namespace corvane::ui
