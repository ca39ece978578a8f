#include "platform/web/server.h"

#include <brotli/encode.h>
#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <utility>

#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "platform/web/connection_gate.h"
#include "platform/web/event_json.h"
#include "platform/web/patch_stream.h"
#include "platform/web/session.h"
#include "platform/web/static_files.h"

namespace corvane::web {

namespace {

constexpr std::size_t kSecretBytes = 32;
constexpr std::size_t kMaxEventBytes = 1 << 20;
// A picture of the stage: a bitmap of 1024 by 1024 pixels and its headers.
constexpr std::size_t kMaxCaptureBytes = 4 << 20;
constexpr std::size_t kMaxCaptureErrorBytes = 200;
constexpr std::size_t kMaxLoggedPath = 200;
constexpr std::size_t kKeptRequests = 1000;
constexpr auto kStartTimeout = std::chrono::seconds(10);
constexpr const char* kListenAddress = "127.0.0.1";
// How long a browser waits before it reconnects a dropped stream.
constexpr const char* kStreamPreamble = "retry: 1000\n: open\n\n";
// How long stop() waits for the window's stream to say the program ended.
constexpr auto kFinishedTimeout = std::chrono::milliseconds(500);
// When a refused event may be sent again.
constexpr const char* kRetryAfterSeconds = "1";
// What the token exchange answers a browser that came from another site.
constexpr const char* kOnwardPage =
    "<!doctype html><meta charset=\"utf-8\"><meta http-equiv=\"refresh\" content=\"0;url=/\">"
    "<link rel=\"icon\" href=\"data:,\"><title>Corvane</title><a href=\"/\">Open Corvane</a>\n";
// Threads for requests without the session: the token exchange and refusals.
constexpr std::size_t kOtherThreads = 4;

constexpr const char* kContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; "
    "object-src 'none'; base-uri 'none'; form-action 'self'; frame-ancestors 'self'";

// A request's path as it may go into a log line: no control characters, not too long.
std::string printable(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, kMaxLoggedPath)) {
        auto u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u == 0x7F) ? '?' : c;
    }
    if (text.size() > kMaxLoggedPath) out += "...";
    return out;
}

// A validator of a file's content: its size and modification time.
std::string entityTag(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return {};
    const auto stamp = std::filesystem::last_write_time(file, ec);
    if (ec) return {};
    const auto ticks = stamp.time_since_epoch().count();
    return "\"" + std::to_string(size) + "-" + std::to_string(static_cast<long long>(ticks)) + "\"";
}

// If-None-Match holds the tag (or "*"), among others separated by commas.
bool etagMatches(const std::string& header, const std::string& tag) {
    if (header.empty()) return false;
    std::size_t at = 0;
    while (at < header.size()) {
        std::size_t end = header.find(',', at);
        if (end == std::string::npos) end = header.size();
        std::string_view item(header.data() + at, end - at);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        if (item.substr(0, 2) == "W/") item.remove_prefix(2);
        if (item == "*" || item == tag) return true;
        at = end + 1;
    }
    return false;
}

std::optional<std::string> readWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buf;
    buf << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(buf).str();
}

// The library's own brotli pass runs at the slowest quality: some 90 ms for
// the main script or style sheet, ten of them at a start, which held the
// title menu back by a third of a second. A middle quality compresses them
// in about a millisecond to within a tenth of that size.
constexpr int kBrotliQuality = 5;

bool compressible(std::string_view type) {
    return (type.substr(0, 5) == "text/" && type.substr(0, 17) != "text/event-stream") ||
           type.substr(0, 13) == "image/svg+xml" || type.substr(0, 16) == "application/json" ||
           type.substr(0, 15) == "application/xml";
}

// As the library decides it: any mention of br.
bool acceptsBrotli(const httplib::Request& req) {
    return req.get_header_value("Accept-Encoding").find("br") != std::string::npos;
}

// A body as the library would send it, compressed by us where the browser
// takes brotli. A body of known length given as content is left as it is
// by the library.
void setBody(const httplib::Request& req, httplib::Response& res, std::string body, const std::string& type) {
    if (!body.empty() && compressible(type) && acceptsBrotli(req)) {
        std::string packed(BrotliEncoderMaxCompressedSize(body.size()), '\0');
        std::size_t size = packed.size();
        if (BrotliEncoderCompress(kBrotliQuality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, body.size(),
                                  reinterpret_cast<const std::uint8_t*>(body.data()), &size,
                                  reinterpret_cast<std::uint8_t*>(packed.data())) == BROTLI_TRUE) {
            CORVANE_ASSERT(size <= packed.size(), "compressed to " + std::to_string(size) + " bytes in a buffer of " +
                                                      std::to_string(packed.size()));
            packed.resize(size);
            auto shared = std::make_shared<std::string>(std::move(packed));
            res.set_header("Content-Encoding", "br");
            res.set_header("Vary", "Accept-Encoding");
            res.set_content_provider(shared->size(), type,
                                     [shared](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                         CORVANE_ASSERT(offset <= shared->size() && length <= shared->size() - offset,
                                                        "bytes " + std::to_string(offset) + "+" + std::to_string(length) +
                                                            " of a body of " + std::to_string(shared->size()));
                                         return sink.write(shared->data() + offset, length);
                                     });
            return;
        }
    }
    res.set_content(std::move(body), type);
}

// The browser version the stream's request carries: 1 to 4 digits, else 0.
int browserMajorOf(const httplib::Request& req) {
    const std::string v = req.has_param("v") ? req.get_param_value("v") : std::string();
    if (v.empty() || v.size() > 4) return 0;
    for (char c : v)
        if (c < '0' || c > '9') return 0;
    return std::stoi(v);
}

}  // namespace

struct Server::Impl {
    explicit Impl(ServerOptions o)
        : options(std::move(o)),
          secret(randomHex(kSecretBytes)),
          token(randomHex(kSecretBytes)),
          queue(options.eventQueueCapacity),
          stream(options.maxPendingPatchBytes) {
        if (!options.log) options.log = [](std::string_view line) { std::cerr << line << '\n'; };
    }

    ServerOptions options;
    const std::string secret;
    std::string cookieName;
    // A token opens one session: retired once exchanged, or once a newer
    // one is made. The retired ones still send on the session's own window.
    mutable std::mutex tokenMutex;
    std::string token;
    bool tokenUsed = false;
    std::vector<std::string> retiredTokens;
    GatedServer http;
    std::thread listener;
    EventQueue queue;
    PatchStream stream;
    std::vector<std::pair<std::string, ResourceProvider>> providers;
    std::atomic<std::uint64_t> refused{0};
    int port = 0;
    bool running = false;

    using Verdict = httplib::Server::HandlerResponse;

    // Why this thread's current request was refused, for its log line.
    static inline thread_local std::string refusal;

    Verdict refuse(httplib::Response& res, int status, std::string_view why, std::string_view body = {}) {
        refusal = why;
        res.status = status;
        res.set_content(!body.empty()     ? std::string(body)
                        : status == 403 ? "Forbidden. Open the address the program printed.\n"
                                        : std::string(why) + "\n",
                        "text/plain; charset=utf-8");
        return Verdict::Handled;
    }

    // Called once a response is written: one line for every refused request,
    // including those httplib refuses itself (bad request line, body too large).
    void logResponse(const httplib::Request& req, const httplib::Response& res) {
        std::string why = std::exchange(refusal, std::string());
        if (res.status < 400) return;
        if (why.empty()) why = "refused by the HTTP layer";
        ++refused;
        options.log("web: refused " + std::to_string(res.status) + " " + printable(req.method) + " " +
                    printable(req.target.substr(0, req.target.find('?'))) + ": " + why);
    }

    bool ownHost(const std::string& host) const {
        const std::string p = ":" + std::to_string(port);
        return host == "127.0.0.1" + p || host == "localhost" + p;
    }

    bool isSessionCookie(std::string_view header) const {
        auto value = cookieValue(header, cookieName);
        return value && constantTimeEquals(*value, secret);
    }

    bool hasSession(const httplib::Request& req) const {
        const std::size_t n = req.get_header_value_count("Cookie");
        for (std::size_t i = 0; i < n; ++i) {
            if (isSessionCookie(req.get_header_value("Cookie", i))) return true;
        }
        return false;
    }

    // The same for a request's header as it came, before httplib reads it.
    bool headerHasSession(std::string_view header) const {
        constexpr std::string_view kName = "cookie:";
        std::size_t pos = header.find('\n');
        while (pos != std::string_view::npos) {
            const std::size_t start = pos + 1;
            pos = header.find('\n', start);
            std::string_view line = header.substr(start, pos == std::string_view::npos ? pos : pos - start);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (line.size() < kName.size() ||
                !std::equal(kName.begin(), kName.end(), line.begin(), [](char a, char b) {
                    return a == std::tolower(static_cast<unsigned char>(b));
                }))
                continue;
            line.remove_prefix(kName.size());
            while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
            if (isSessionCookie(line)) return true;
        }
        return false;
    }

    // A token for the session cookie, once: whoever reads it after that (a
    // command line, a history) gets nothing from it.
    Verdict exchangeToken(const httplib::Request& req, httplib::Response& res) {
        const bool session = hasSession(req);
        {
            std::lock_guard lock(tokenMutex);
            const std::string given = req.get_param_value("t");
            const bool current = constantTimeEquals(given, token);
            const bool retired = !current && std::any_of(retiredTokens.begin(), retiredTokens.end(),
                                                         [&](const std::string& t) { return constantTimeEquals(given, t); });
            if (!current && !retired) return refuse(res, 403, "wrong token");
            if ((retired || tokenUsed) && !session)
                return refuse(res, 403, "token already exchanged",
                              "Forbidden. This address opens the program's window once, and it has been used; "
                              "start the program again for a new address.\n");
            if (current && !tokenUsed) {
                res.set_header("Set-Cookie", cookieName + "=" + secret + "; HttpOnly; SameSite=Strict; Path=/");
                tokenUsed = true;
                if (options.onTokenExchanged) options.onTokenExchanged();
            }
        }
        res.set_header("Cache-Control", "no-store");
        // A browser sent here by another site (the program's launch page is a
        // file) withholds the new cookie along a redirect: the page moves on
        // itself, from our own origin.
        if (req.get_header_value("Sec-Fetch-Site") == "cross-site") {
            res.set_content(kOnwardPage, "text/html; charset=utf-8");
            return Verdict::Handled;
        }
        res.set_redirect("/", 303);
        return Verdict::Handled;
    }

    // Every request passes here before any handler: the checks that hold for all.
    Verdict screen(const httplib::Request& req, httplib::Response& res) {
        const std::string host = req.get_header_value("Host");
        if (!ownHost(host)) return refuse(res, 403, "foreign Host");
        const bool get = req.method == "GET" || req.method == "HEAD";
        const bool post = req.method == "POST";
        if (!get && !post) return refuse(res, 405, "method not allowed");
        auto path = checkedRequestPath(req.target);
        if (!path) return refuse(res, 403, "path refused");

        if (get && path->empty() && req.has_param("t")) return exchangeToken(req, res);
        if (!hasSession(req)) return refuse(res, 403, "no session");

        const std::string origin = req.get_header_value("Origin");
        const bool ownOrigin = origin == "http://" + host;
        if (post) {
            if (!ownOrigin) return refuse(res, 403, "foreign Origin");
            if (*path != "event" && *path != "capture") return refuse(res, 405, "POST is for events only");
        } else if (*path == "event" || *path == "capture") {
            return refuse(res, 405, "events come by POST");
        } else if (*path == "events") {
            if (req.method != "GET") return refuse(res, 405, "the stream is for GET");
            if (req.has_header("Origin") && !ownOrigin) return refuse(res, 403, "foreign Origin");
        }
        return Verdict::Unhandled;
    }

    void serveEvent(const httplib::Request& req, httplib::Response& res) {
        // The body's limit is the picture's; an event is far smaller.
        if (req.body.size() > kMaxEventBytes) {
            refuse(res, 413, "event too large");
            return;
        }
        auto event = parseBrowserEvent(req.body);
        if (!event) {
            refuse(res, 400, "malformed event");
            return;
        }
        InboundMessage m;
        m.event = std::move(*event);
        enqueue(std::move(m), res);
    }

    // A full queue refuses, and says when to try again: the client sends the
    // event anew rather than lose it.
    void enqueue(InboundMessage m, httplib::Response& res) {
        if (queue.push(std::move(m))) {
            res.status = 204;
            return;
        }
        res.set_header("Retry-After", kRetryAfterSeconds);
        refuse(res, 503, "the event queue is full");
    }

    // POST /capture?id=N with the bitmap as the body, or ?id=N&error=why.
    void serveCapture(const httplib::Request& req, httplib::Response& res) {
        InboundMessage m;
        m.kind = InboundMessage::Kind::Capture;
        const std::string id = req.get_param_value("id");
        const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), m.capture);
        if (id.empty() || ec != std::errc() || end != id.data() + id.size() || m.capture == 0) {
            refuse(res, 400, "malformed capture");
            return;
        }
        if (req.has_param("error")) {
            m.captureError = printable(req.get_param_value("error").substr(0, kMaxCaptureErrorBytes));
            if (m.captureError.empty()) m.captureError = "the browser could not draw the picture";
        } else if (req.body.size() < 2 || req.body.compare(0, 2, "BM") != 0) {
            refuse(res, 400, "not a bitmap");
            return;
        } else {
            m.picture = req.body;
        }
        enqueue(std::move(m), res);
    }

    void serveStream(const httplib::Request& req, httplib::Response& res) {
        PatchStream::Handle connection = stream.open(browserMajorOf(req));
        InboundMessage connected;
        connected.kind = InboundMessage::Kind::Connected;
        queue.push(std::move(connected));
        res.set_header("Cache-Control", "no-store");
        // A stream that ends (taken over, shutting down) takes its connection with it.
        res.set_header("Connection", "close");
        res.set_chunked_content_provider(
            "text/event-stream",
            [this, connection, opened = false](std::size_t, httplib::DataSink& sink) mutable {
                if (!opened) {
                    opened = true;
                    return sink.write(kStreamPreamble, std::char_traits<char>::length(kStreamPreamble));
                }
                std::string message;
                std::string record;
                const PatchStream::Next next = stream.next(connection, message, options.keepAliveInterval);
                switch (next) {
                    case PatchStream::Next::Message: record = sseRecord(message); break;
                    case PatchStream::Next::Idle: record = ": keep-alive\n\n"; break;
                    case PatchStream::Next::TakenOver:
                    case PatchStream::Next::Finished:
                        // The window says so, and does not come back for more.
                        record = sseRecord("{}", next == PatchStream::Next::TakenOver ? "takeover" : "ended");
                        sink.write(record.data(), record.size());
                        sink.done();
                        return true;
                    case PatchStream::Next::Ended: sink.done(); return true;
                }
                return sink.write(record.data(), record.size());
            },
            [this, connection](bool) { stream.close(connection); });
    }

    void serveGet(const httplib::Request& req, httplib::Response& res) {
        std::string path = checkedRequestPath(req.target).value_or("");
        if (path.empty()) path = "index.html";

        const std::size_t slash = path.find('/');
        if (slash != std::string::npos) {
            for (const auto& [prefix, provider] : providers) {
                if (path.compare(0, slash, prefix) != 0) continue;
                auto resource = provider(std::string_view(path).substr(slash + 1));
                if (!resource) {
                    refuse(res, 404, "not found");
                    return;
                }
                res.set_header("Cache-Control", "no-store");
                setBody(req, res, std::move(resource->body), resource->contentType);
                return;
            }
        }

        StaticLookup found = findStaticFile(options.staticRoots, path);
        if (found.result == StaticLookup::Result::OutsideRoots) {
            refuse(res, 403, "leads out of the static roots");
            return;
        }
        std::optional<std::string> body;
        const std::string tag = found.result == StaticLookup::Result::Found ? entityTag(found.file) : std::string();
        // Every page switch asks again for its style sheets and pictures: an
        // unchanged file is answered without a body, so nothing is read or
        // compressed again (a brotli pass over the main style sheet costs more
        // than the rest of a page switch).
        if (!tag.empty() && etagMatches(req.get_header_value("If-None-Match"), tag)) {
            res.set_header("Cache-Control", "no-cache");
            res.set_header("ETag", tag);
            res.status = 304;
            return;
        }
        if (found.result == StaticLookup::Result::Found) body = readWholeFile(found.file);
        if (!body) {
            refuse(res, 404, "not found");
            return;
        }
        res.set_header("Cache-Control", "no-cache");
        if (!tag.empty()) res.set_header("ETag", tag);
        setBody(req, res, std::move(*body), contentTypeFor(found.file));
    }

    void refuseSlow(const char* part, std::chrono::milliseconds limit) {
        ++refused;
        options.log(std::string("web: refused 408: a request's ") + part + " was not complete within " +
                    std::to_string(limit.count()) + " ms");
    }

    void setUp() {
        // A header that trickles in takes no thread; the session's requests
        // have threads of their own.
        GateOptions gate;
        gate.headerTimeout = options.headerTimeout;
        gate.bodyTimeout = options.bodyTimeout;
        gate.sessionThreads = options.threads;
        gate.otherThreads = kOtherThreads;
        gate.isSession = [this](std::string_view header) { return headerHasSession(header); };
        gate.onHeaderTimeout = [this] { refuseSlow("header", options.headerTimeout); };
        gate.onBodyTimeout = [this] { refuseSlow("body", options.bodyTimeout); };
        http.openGate(std::move(gate));
        http.set_address_family(AF_INET);
        // SO_REUSEADDR only: httplib's default adds SO_REUSEPORT, which would
        // let a second program bind the same port and share our requests.
        http.set_socket_options([](socket_t sock) {
            int yes = 1;
            ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        });
        // Patches and answers are small writes someone waits for: sent at
        // once, not held back to be coalesced.
        http.set_tcp_nodelay(true);
        http.set_payload_max_length(kMaxCaptureBytes);
        // The session's connections are kept: between requests they wait on
        // the gate (no thread held, closed at once by a stop), and after the
        // header's time without a request they are closed. Others serve one
        // request. The figures here are only what the answers tell the browser.
        http.set_keep_alive_max_count(kKeptRequests);
        http.set_keep_alive_timeout(
            std::max<time_t>(1, std::chrono::duration_cast<std::chrono::seconds>(options.headerTimeout).count()));
        http.set_default_headers({
            {"Content-Security-Policy", kContentSecurityPolicy},
            {"X-Content-Type-Options", "nosniff"},
            {"Referrer-Policy", "no-referrer"},
            {"Cross-Origin-Resource-Policy", "same-origin"},
        });
        http.set_logger([this](const httplib::Request& req, const httplib::Response& res) { logResponse(req, res); });
        http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            return screen(req, res);
        });
        http.Post("/event", [this](const httplib::Request& req, httplib::Response& res) { serveEvent(req, res); });
        http.Post("/capture", [this](const httplib::Request& req, httplib::Response& res) { serveCapture(req, res); });
        http.Get("/events", [this](const httplib::Request& req, httplib::Response& res) { serveStream(req, res); });
        http.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { serveGet(req, res); });
    }
};

Server::Server(ServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

Server::~Server() { stop(); }

void Server::start() {
    Impl& s = *impl_;
    if (s.running) return;
    s.setUp();
    if (s.options.port == 0) {
        s.port = s.http.bind_to_any_port(kListenAddress);
    } else if (s.http.bind_to_port(kListenAddress, s.options.port)) {
        s.port = s.options.port;
    } else {
        s.port = -1;
    }
    if (s.port <= 0)
        throw Error(err::kInvalidProcedureCall,
                    "Cannot listen on " + std::string(kListenAddress) + ":" + std::to_string(s.options.port));
    // A cookie belongs to a host, not to a port: two runs side by side keep theirs apart.
    s.cookieName = "corvane_" + std::to_string(s.port);
    s.listener = std::thread([&s] { s.http.listen_after_bind(); });
    s.running = true;
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (!s.http.is_running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            stop();
            throw Error(err::kInvalidProcedureCall, "The web server did not start");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void Server::stop() {
    Impl& s = *impl_;
    if (!s.running) return;
    s.running = false;
    // The window hears that the program has ended before the server stops
    // calling its stream back.
    s.stream.shutdown(kFinishedTimeout);
    // httplib's stop() only acts once the server runs; listen_after_bind may not have got there yet.
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (!s.http.is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    s.http.stop();
    if (s.listener.joinable()) s.listener.join();
}

int Server::port() const { return impl_->port; }

std::string Server::url() const {
    return "http://" + std::string(kListenAddress) + ":" + std::to_string(impl_->port) + "/?t=" + token();
}

std::string Server::token() const {
    std::lock_guard lock(impl_->tokenMutex);
    return impl_->token;
}

std::string Server::renewToken() {
    {
        std::lock_guard lock(impl_->tokenMutex);
        impl_->retiredTokens.push_back(std::exchange(impl_->token, randomHex(kSecretBytes)));
        impl_->tokenUsed = false;
    }
    return url();
}

void Server::addResourceProvider(std::string prefix, ResourceProvider provider) {
    impl_->providers.emplace_back(std::move(prefix), std::move(provider));
}

EventQueue& Server::events() { return impl_->queue; }

void Server::post(std::string message) { impl_->stream.post(std::move(message)); }

bool Server::hasClient() const { return impl_->stream.hasCurrent(); }

int Server::clientBrowserMajor() const { return impl_->stream.currentBrowserMajor(); }

std::uint64_t Server::refusedCount() const { return impl_->refused.load(); }

}  // namespace corvane::web
