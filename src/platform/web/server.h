// The program's HTTP server on 127.0.0.1: session, static files, pictures
// from a provider, the event endpoint and the patch stream. Its threads
// never touch program state: events become messages on events(), and the
// application thread sends patches with post().
//
//   GET  /?t=<token>  a token for the session cookie, then 303 to /; once:
//                     after that only the session's own browser is sent on
//   GET  /            index.html of the static roots
//   GET  /<path>      a file of the static roots, or of a registered provider
//   GET  /events      the patch stream (Server-Sent Events); ?v=<n> the
//                     major version of the browser that opens it
//   POST /event       one browser event (JSON, see event_json.h)
//
// Every request needs the Host of this server and, after the token
// exchange, the session cookie; a POST also needs our own Origin.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/web/event_queue.h"

namespace corvane::web {

struct ServerOptions {
    int port = 0;  // 0: a free one
    // Searched in order; nothing outside them is served.
    std::vector<std::filesystem::path> staticRoots;
    std::size_t eventQueueCapacity = 4096;
    std::size_t maxPendingPatchBytes = 64 << 20;
    std::chrono::milliseconds keepAliveInterval{15000};
    // Threads kept for requests that carry the session.
    std::size_t threads = 16;
    // A connection whose request header is not complete by then is closed.
    std::chrono::milliseconds headerTimeout{5000};
    // A request whose body has not come by then (from the start of its
    // thread's work on it) is dropped.
    std::chrono::milliseconds bodyTimeout{10000};
    // Called on a server thread each time a token has gone for the session cookie.
    std::function<void()> onTokenExchanged;
    // One line per refused request; the default writes to stderr.
    std::function<void(std::string_view)> log;
};

// Something served by URL that is not a file of the static roots, such as
// a picture stored in a database. Served with Cache-Control: no-store.
struct Resource {
    std::string contentType;
    std::string body;
};
// Called on a server thread with the path below the provider's prefix
// (already checked like a file path); it keeps itself thread safe.
using ResourceProvider = std::function<std::optional<Resource>(std::string_view path)>;

class Server {
public:
    explicit Server(ServerOptions options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds and starts serving; returns once requests are answered. Raises
    // corvane::Error when the port cannot be had.
    void start();
    // Ends every stream and stops serving; waits for the server's threads.
    void stop();

    int port() const;
    // The address a browser opens first: http://127.0.0.1:<port>/?t=<token>
    std::string url() const;
    std::string token() const;
    // A new token for one more exchange (the window back for a user who
    // closed it); the last one, used or not, opens nothing from now on.
    // Returns the new address.
    std::string renewToken();

    // For paths "/<prefix>/..."; prefix without slashes ("pictures").
    // Register before start().
    void addResourceProvider(std::string prefix, ResourceProvider provider);

    EventQueue& events();
    // A message (JSON text) for the current window, in order; never blocks.
    void post(std::string message);
    bool hasClient() const;
    // The major version the current window's browser reported; 0 while no
    // window is connected or it reported none.
    int clientBrowserMajor() const;

    std::uint64_t refusedCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace corvane::web
