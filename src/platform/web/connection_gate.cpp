#include "platform/web/connection_gate.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/invariants.h"

namespace corvane::web {

namespace {

// A header longer than this is no request of ours: httplib refuses it.
constexpr std::size_t kMaxHeadBytes = 64 << 10;
constexpr const char kTimeoutAnswer[] =
    "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";

void closeSocket(socket_t sock) {
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
}

// Where the header ends (after its blank line), or npos while it goes on.
std::size_t headerEnd(std::string_view head) {
    const std::size_t crlf = head.find("\r\n\r\n");
    const std::size_t lf = head.find("\n\n");
    if (crlf == std::string_view::npos && lf == std::string_view::npos) return std::string_view::npos;
    return std::min(crlf == std::string_view::npos ? crlf : crlf + 4, lf == std::string_view::npos ? lf : lf + 2);
}

bool waitFor(socket_t sock, short events, long long ms) {
    pollfd p{sock, events, 0};
    for (;;) {
        const int n = ::poll(&p, 1, static_cast<int>(ms));
        if (n < 0 && errno == EINTR) continue;
        return n > 0 && (p.revents & (events | POLLHUP | POLLERR)) != 0;
    }
}

long long millis(time_t sec, time_t usec) { return static_cast<long long>(sec) * 1000 + usec / 1000; }

// The socket with the bytes the gate read before it; reads and writes wait
// as long as httplib's own stream would, and reads end with the time the
// request's body has: a body that trickles in holds its thread no longer.
class HeadStream : public httplib::Stream {
public:
    HeadStream(socket_t sock, std::string head, long long readMs, long long writeMs,
               std::chrono::steady_clock::time_point readsEnd)
        : sock_(sock), head_(std::move(head)), readMs_(readMs), writeMs_(writeMs), readsEnd_(readsEnd) {}

    bool is_readable() const override { return offset_ < head_.size() || waitFor(sock_, POLLIN, readWait()); }
    // Past the body's time the gate answers, not the request's handling.
    bool is_writable() const override { return !timedOut_ && waitFor(sock_, POLLOUT, writeMs_) && alive(); }
    bool timedOut() const { return timedOut_; }
    // Nothing the gate read is left over (a request sent before the answer).
    bool readAll() const { return offset_ >= head_.size(); }

    ssize_t read(char* ptr, size_t size) override {
        if (offset_ < head_.size()) {
            const std::size_t n = std::min(size, head_.size() - offset_);
            std::memcpy(ptr, head_.data() + offset_, n);
            offset_ += n;
            CORVANE_ASSERT(offset_ <= head_.size(), "read " + std::to_string(offset_) + " of a head of " +
                                                        std::to_string(head_.size()) + " bytes");
            return static_cast<ssize_t>(n);
        }
        if (readWait() <= 0 || !waitFor(sock_, POLLIN, readWait())) {
            timedOut_ = readWait() <= 0;
            return -1;
        }
        for (;;) {
            const ssize_t n = ::recv(sock_, ptr, size, 0);
            if (n < 0 && errno == EINTR) continue;
            return n;
        }
    }
    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        for (;;) {
            const ssize_t n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            return n;
        }
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { address(false, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { address(true, ip, port); }
    socket_t socket() const override { return sock_; }

private:
    long long readWait() const {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(readsEnd_ - std::chrono::steady_clock::now());
        return std::min(readMs_, static_cast<long long>(left.count()));
    }
    // A peer that closed reads as readable with nothing to read.
    bool alive() const {
        pollfd p{sock_, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0) return true;
        char c;
        return ::recv(sock_, &c, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
    }
    void address(bool local, std::string& ip, int& port) const {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        auto* sa = reinterpret_cast<sockaddr*>(&addr);
        if ((local ? ::getsockname(sock_, sa, &len) : ::getpeername(sock_, sa, &len)) != 0 ||
            addr.ss_family != AF_INET)
            return;
        const auto* in = reinterpret_cast<const sockaddr_in*>(&addr);
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
        ip = text;
        port = ntohs(in->sin_port);
    }

    socket_t sock_;
    std::string head_;
    std::size_t offset_ = 0;
    long long readMs_, writeMs_;
    std::chrono::steady_clock::time_point readsEnd_;
    bool timedOut_ = false;
};

}  // namespace

struct GatedServer::Gate {
    struct Waiting {
        socket_t sock;
        std::string head;
        std::chrono::steady_clock::time_point deadline;
        bool kept = false;  // a session's connection back for its next request
    };

    GatedServer& server;
    GateOptions options;
    std::mutex mutex;
    std::vector<Waiting> incoming;
    bool stopping = false;
    int wake[2] = {-1, -1};
    std::thread thread;
    std::unique_ptr<httplib::ThreadPool> sessionPool;
    std::unique_ptr<httplib::ThreadPool> otherPool;

    Gate(GatedServer& s, GateOptions o) : server(s), options(std::move(o)) {
        if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) wake[0] = wake[1] = -1;
        sessionPool = std::make_unique<httplib::ThreadPool>(options.sessionThreads);
        otherPool = std::make_unique<httplib::ThreadPool>(options.otherThreads);
        thread = std::thread([this] { run(); });
    }

    ~Gate() {
        if (thread.joinable()) shutdown();
        for (int fd : wake)
            if (fd >= 0) ::close(fd);
    }

    void admit(socket_t sock) {
        // Answers are small writes someone waits for.
        int yes = 1;
        ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        wait(sock, false);
    }
    // A session's connection kept open waits for its next header here, as a
    // new one does: it holds no thread meanwhile, and a stop closes it at once.
    void keep(socket_t sock) { wait(sock, true); }

    void wait(socket_t sock, bool kept) {
        {
            std::lock_guard lock(mutex);
            if (stopping) {
                closeSocket(sock);
                return;
            }
            incoming.push_back({sock, {}, std::chrono::steady_clock::now() + options.headerTimeout, kept});
        }
        poke();
    }

    void poke() {
        const char c = 0;
        [[maybe_unused]] const ssize_t n = ::write(wake[1], &c, 1);
    }

    // Stops taking connections; the threads finish what they were given.
    void shutdown() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        poke();
        if (thread.joinable()) thread.join();
        sessionPool->shutdown();
        otherPool->shutdown();
    }

    void dispatch(Waiting& w) {
        const std::size_t end = headerEnd(w.head);
        const bool session = end != std::string::npos && options.isSession &&
                             options.isSession(std::string_view(w.head).substr(0, end));
        auto& pool = session ? *sessionPool : *otherPool;
        pool.enqueue([server = &server, sock = w.sock, head = std::move(w.head), session]() mutable {
            server->serve(sock, std::move(head), session);
        });
    }

    // False once the connection is done with here (handed on or closed).
    bool readMore(Waiting& w) {
        char buf[4096];
        const ssize_t n = ::recv(w.sock, buf, sizeof buf, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
        if (n <= 0) {
            closeSocket(w.sock);
            return false;
        }
        w.head.append(buf, static_cast<std::size_t>(n));
        if (headerEnd(w.head) == std::string::npos && w.head.size() < kMaxHeadBytes) return true;
        dispatch(w);
        return false;
    }

    // Answers 408 and closes; then tells whom it concerns.
    static void timeOut(socket_t sock, const std::function<void()>& told) {
        [[maybe_unused]] const ssize_t n =
            ::send(sock, kTimeoutAnswer, sizeof kTimeoutAnswer - 1, MSG_DONTWAIT | MSG_NOSIGNAL);
        closeSocket(sock);
        if (told) told();
    }
    // A kept connection that sent nothing more is closed without a word.
    void timeOut(const Waiting& w) {
        if (w.kept && w.head.empty()) closeSocket(w.sock);
        else timeOut(w.sock, options.onHeaderTimeout);
    }

    void run() {
        std::deque<Waiting> waiting;
        std::vector<pollfd> fds;
        for (;;) {
            {
                std::lock_guard lock(mutex);
                for (auto& w : incoming) waiting.push_back(std::move(w));
                incoming.clear();
                if (stopping) break;
            }
            // Too many at once: the longest waiting make room.
            while (waiting.size() > options.maxWaiting) {
                timeOut(waiting.front());
                waiting.pop_front();
            }
            fds.assign(1, pollfd{wake[0], POLLIN, 0});
            for (const auto& w : waiting) fds.push_back(pollfd{w.sock, POLLIN, 0});
            int timeout = -1;
            const auto now = std::chrono::steady_clock::now();
            for (const auto& w : waiting) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(w.deadline - now).count();
                timeout = timeout < 0 ? static_cast<int>(std::max<long long>(left, 0))
                                      : std::min(timeout, static_cast<int>(std::max<long long>(left, 0)));
            }
            if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) break;
            if (fds[0].revents) {
                char drain[64];
                while (::read(wake[0], drain, sizeof drain) > 0) {
                }
            }
            std::deque<Waiting> still;
            const auto after = std::chrono::steady_clock::now();
            // The wake pipe first, then one entry for each connection waiting, in their order.
            CORVANE_ASSERT(fds.size() == waiting.size() + 1,
                           std::to_string(fds.size()) + " polled for " + std::to_string(waiting.size()) + " waiting");
            for (std::size_t i = 0; i < waiting.size(); ++i) {
                Waiting& w = waiting[i];
                if (fds[i + 1].revents && !readMore(w)) continue;
                if (after >= w.deadline) {
                    timeOut(w);
                    continue;
                }
                still.push_back(std::move(w));
            }
            waiting.swap(still);
        }
        for (const auto& w : waiting) closeSocket(w.sock);
        std::lock_guard lock(mutex);
        for (const auto& w : incoming) closeSocket(w.sock);
        incoming.clear();
    }
};

namespace {

// httplib's queue of accepted connections: each goes to the gate at once.
class GateQueue : public httplib::TaskQueue {
public:
    explicit GateQueue(std::shared_ptr<GatedServer::Gate> gate) : gate_(std::move(gate)) {}
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override { gate_->shutdown(); }

private:
    std::shared_ptr<GatedServer::Gate> gate_;
};

}  // namespace

GatedServer::GatedServer() = default;

GatedServer::~GatedServer() = default;

void GatedServer::openGate(GateOptions options) {
    new_task_queue = [this, options = std::move(options)] {
        gate_ = std::make_shared<Gate>(*this, options);
        return new GateQueue(gate_);
    };
}

bool GatedServer::process_and_close_socket(socket_t sock) {
    CORVANE_ASSERT(gate_ != nullptr, "a connection accepted before the gate was opened");
    gate_->admit(sock);
    return true;
}

void GatedServer::serve(socket_t sock, std::string head, bool session) {
    HeadStream stream(sock, std::move(head), millis(read_timeout_sec_, read_timeout_usec_),
                      millis(write_timeout_sec_, write_timeout_usec_),
                      std::chrono::steady_clock::now() + gate_->options.bodyTimeout);
    // The session's connections stay open: a new connection for every event
    // the page posts cost a connect, an accept and a close on each click.
    bool closed = false;
    const bool served = process_request(stream, !session, closed, nullptr);
    if (stream.timedOut()) gate_->timeOut(sock, gate_->options.onBodyTimeout);
    else if (session && served && !closed && stream.readAll()) gate_->keep(sock);
    else closeSocket(sock);
}

}  // namespace corvane::web
