// The patch stream's side of the server: which browser window is the
// current one, and the messages waiting for it. The application thread
// posts; each stream's server thread waits for its next message.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace corvane::web {

class PatchStream {
public:
    // A window whose messages pile up past maxPendingBytes (it stopped
    // reading) loses its stream; it reconnects and gets the full state.
    explicit PatchStream(std::size_t maxPendingBytes);

    struct Connection;
    using Handle = std::shared_ptr<Connection>;

    // The new window becomes the current one; the one before is told it was
    // taken over. browserMajor: the major version its browser reported (0 none).
    Handle open(int browserMajor = 0);
    // To the current window, after everything posted before; dropped while none is connected.
    void post(std::string message);

    enum class Next {
        Message,    // `out` holds the next message
        Idle,       // nothing within the wait: time for a keep-alive
        TakenOver,  // another window took over: say so and end
        Finished,   // the program stops serving: say so and end
        Ended,      // the window fell too far behind, or its response is over
    };
    Next next(const Handle& connection, std::string& out, std::chrono::milliseconds wait);
    // The connection's response is finished.
    void close(const Handle& connection);
    // Every stream is told the program has finished and ends, at once;
    // returns once the current window's stream has been told (or has gone),
    // waiting up to the time for it.
    void shutdown(std::chrono::milliseconds wait = std::chrono::milliseconds(0));

    bool hasCurrent() const;
    // The browser version of the current window; 0 while none is connected.
    int currentBrowserMajor() const;

private:
    const std::size_t maxPendingBytes_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Handle current_;
    bool shutdown_ = false;
};

// One Server-Sent Events record: the optional event name, then the data
// split into lines as the format requires.
std::string sseRecord(std::string_view data, std::string_view event = {});

}  // namespace corvane::web
