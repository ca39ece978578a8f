// The HTTP server with a gate in front of its threads. A new connection
// waits for its request's header on the gate's one thread, not on a server
// thread: a header not complete within the time is answered 408 and closed.
// A complete header goes to the threads kept for the session's requests when
// it carries the session, else to a few threads for everything else (the
// token exchange, refusals), where its body must come within its time (else
// it is answered 408 and closed too). So
// connections that trickle their header, or many without the session, never
// take the threads the page needs, and those that trickle a body hold one
// only for that time.
#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace corvane::web {

struct GateOptions {
    std::chrono::milliseconds headerTimeout{5000};
    // From the thread's start on the request: its body is read within it.
    std::chrono::milliseconds bodyTimeout{10000};
    std::size_t sessionThreads = 16;
    std::size_t otherThreads = 4;
    // Connections waiting for their header; beyond, the longest waiting goes.
    std::size_t maxWaiting = 256;
    // Whether a complete header (its text up to the blank line) carries the session.
    std::function<bool(std::string_view header)> isSession;
    // Called on the gate's thread for each connection closed for a slow header.
    std::function<void()> onHeaderTimeout;
    // Called on a server thread for each connection closed for a slow body.
    std::function<void()> onBodyTimeout;
};

class GatedServer : public httplib::Server {
public:
    GatedServer();
    ~GatedServer() override;
    // Before listening. The gate and its threads end when listening ends.
    void openGate(GateOptions options);

    struct Gate;

private:
    // Called on the accepting thread: the connection goes to the gate.
    bool process_and_close_socket(socket_t sock) override;
    // One request on a server thread, the bytes the gate read first
    // included; a session's connection then goes back to the gate.
    void serve(socket_t sock, std::string head, bool session);

    std::shared_ptr<Gate> gate_;
};

}  // namespace corvane::web
