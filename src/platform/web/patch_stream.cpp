/*
 * Keeps one current connection, queues posted messages on it, and lets each stream's thread wait
 * in next for its own connection to change. A handle is shared, so a stream that is no longer
 * current can still read from its flags why it must end. One mutex guards all connections, and one
 * condition variable serves both the streams and shutdown, hence notify_all throughout.
 */
#include "platform/web/patch_stream.h"

#include <utility>

#include "platform/base/invariants.h"

namespace corvane::web {

struct PatchStream::Connection {
    std::deque<std::string> pending;
    std::size_t pendingBytes = 0;
    bool takenOver = false;
    bool ended = false;
    bool toldFinished = false;
    int browserMajor = 0;
};

PatchStream::PatchStream(std::size_t maxPendingBytes) : maxPendingBytes_(maxPendingBytes) {}

PatchStream::Handle PatchStream::open(int browserMajor) {
    auto connection = std::make_shared<Connection>();
    connection->browserMajor = browserMajor;
    {
        std::lock_guard lock(mutex_);
        // Messages still pending on the old connection are not moved over, and next reports the
        // takeover before it would deliver them.
        if (current_) current_->takenOver = true;
        current_ = connection;
    }
    changed_.notify_all();
    return connection;
}

void PatchStream::post(std::string message) {
    {
        std::lock_guard lock(mutex_);
        if (!current_) return;
        current_->pendingBytes += message.size();
        // The new message counts too: with a limit of 100 and 90 bytes waiting, 10 more fit, while
        // 11 end the stream and discard the backlog.
        if (current_->pendingBytes > maxPendingBytes_) {
            current_->ended = true;
            current_->pending.clear();
            current_.reset();
        } else {
            current_->pending.push_back(std::move(message));
        }
    }
    changed_.notify_all();
}

PatchStream::Next PatchStream::next(const Handle& c, std::string& out, std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    auto ready = [&] { return shutdown_ || c->ended || c->takenOver || !c->pending.empty(); };
    if (!changed_.wait_for(lock, wait, ready)) return Next::Idle;
    // The order sets the priority: an ended connection first, then shutdown, then a takeover, and
    // a message only when none of these holds. So pending must be non-empty by the time front is
    // called.
    if (c->ended) return Next::Ended;
    if (shutdown_) {
        // Lets a waiting shutdown return; it is set when Finished is handed out, before the caller
        // has written anything.
        c->toldFinished = true;
        changed_.notify_all();
        return Next::Finished;
    }
    if (c->takenOver) return Next::TakenOver;
    out = std::move(c->pending.front());
    c->pending.pop_front();
    // The count is the sum of the messages waiting: it never goes below the one taken.
    CORVANE_ASSERT(c->pendingBytes >= out.size(), std::to_string(c->pendingBytes) + " bytes counted, a message of " +
                                                      std::to_string(out.size()) + " taken");
    c->pendingBytes -= out.size();
    return Next::Message;
}

void PatchStream::close(const Handle& c) {
    std::lock_guard lock(mutex_);
    c->ended = true;
    c->pending.clear();
    // A stream replaced by a newer window may close late, and must not disconnect that window.
    if (current_ == c) current_.reset();
}

void PatchStream::shutdown(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    shutdown_ = true;
    changed_.notify_all();
    // Only the current connection is waited for; the wait releases the mutex, so next can run
    // meanwhile.
    changed_.wait_for(lock, wait, [this] { return !current_ || current_->ended || current_->toldFinished; });
}

bool PatchStream::hasCurrent() const {
    std::lock_guard lock(mutex_);
    return current_ != nullptr;
}

int PatchStream::currentBrowserMajor() const {
    std::lock_guard lock(mutex_);
    return current_ ? current_->browserMajor : 0;
}

std::string sseRecord(std::string_view data, std::string_view event) {
    std::string out;
    out.reserve(data.size() + 16);
    if (!event.empty()) {
        out += "event: ";
        out += event;
        out += '\n';
    }
    // A line ends at CR, LF or CRLF; each line is its own data field.
    std::size_t start = 0;
    // Runs one step past the end so that the last line, or empty data, still gets its field.
    // "a\r\nb" gives "data: a\ndata: b\n\n": the cut at index 1 skips the LF and the next line
    // starts at 3.
    for (std::size_t i = 0; i <= data.size(); ++i) {
        if (i < data.size() && data[i] != '\n' && data[i] != '\r') continue;
        out += "data: ";
        out.append(data.substr(start, i - start));
        out += '\n';
        if (i + 1 < data.size() && data[i] == '\r' && data[i + 1] == '\n') ++i;
        start = i + 1;
    }
    out += '\n';
    return out;
}

}  // namespace corvane::web
