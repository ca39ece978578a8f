/*
 * Checks the browser-facing layer in two halves: the event queue, JSON parser, path check, secrets
 * and patch stream are called directly, then a real server is driven over loopback sockets. In the
 * second half a Request is rendered to text, sent by exchange and split into an Answer by
 * parseAnswer, while StreamReader holds a connection to /events open and decodes it as it grows.
 * The WebServerTest fixture builds a temporary file tree, starts a server and trades its token for
 * the session cookie that the later requests carry. Restarting the server changes the port and the
 * cookie, so a test that wants other options must restart before it builds any header. Log lines
 * and the exchange count come back through callbacks and are kept under a mutex and in an atomic.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <httplib.h>
#include <gtest/gtest.h>

#include "platform/base/error.h"
#include "platform/os/tests/os_test_support.h"
#include "platform/os/unique_fd.h"
#include "platform/web/event_json.h"
#include "platform/web/event_queue.h"
#include "platform/web/patch_stream.h"
#include "platform/web/server.h"
#include "platform/web/session.h"
#include "platform/web/static_files.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using corvane::os::UniqueFd;
using corvane::os::testsupport::TempDir;
using corvane::web::BrowserEvent;
using corvane::web::EventQueue;
using corvane::web::InboundMessage;
using ::testing::AnyOf;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The node number serves as a label: the queue tests read the order of delivery off it. The kind
// is left at its default, which the filter test below relies on being Event.
InboundMessage eventOf(std::string type, std::int64_t node = 0) {
    InboundMessage m;
    m.event.type = std::move(type);
    m.event.node = node;
    return m;
}

// Carries no event data; the queue tells it apart by its kind alone.
InboundMessage connected() {
    InboundMessage m;
    m.kind = InboundMessage::Kind::Connected;
    return m;
}

// ------------------------------------------------------------ event queue

TEST(EventQueue, KeepsOrderAndDropsWhenFullDroppableKindsFirst) {
    // With room for three, nodes 1, 2 and 3 fill the queue, and the pushes after that show who has
    // to go.
    EventQueue q(3);
    q.setDroppableTypes({"mouseover"});
    EXPECT_TRUE(q.push(eventOf("click", 1)));
    EXPECT_TRUE(q.push(eventOf("mouseover", 2)));
    EXPECT_TRUE(q.push(eventOf("click", 3)));
    // Full: an incoming droppable event goes, a click evicts the queued hover.
    EXPECT_FALSE(q.push(eventOf("mouseover", 4)));
    // True, because the queued hover (node 2) makes room. The return value speaks of the newcomer,
    // not of what was evicted for it.
    EXPECT_TRUE(q.push(eventOf("click", 5)));
    // Full of clicks: nothing can make room, the newcomer goes.
    EXPECT_FALSE(q.push(eventOf("click", 6)));
    // Nodes 4 and 6 were turned away on arrival and node 2 was evicted after its push had returned
    // true. All three count as dropped.
    EXPECT_EQ(q.dropped(), 3u);

    std::vector<std::int64_t> order;
    while (auto m = q.tryPop()) order.push_back(m->event.node);
    EXPECT_EQ(order, (std::vector<std::int64_t>{1, 3, 5}));
}

TEST(EventQueue, ConnectedIsKeptOnceAndAlwaysFits) {
    // Capacity one is already used up by the click, so a Connected message that gets in must be
    // going past the limit.
    EventQueue q(1);
    q.push(eventOf("click", 1));
    EXPECT_TRUE(q.push(connected()));
    // True although nothing is added: the one already waiting stands for both, which is why the
    // size below is 2 and not 3.
    EXPECT_TRUE(q.push(connected()));
    EXPECT_EQ(q.size(), 2u);
    // The extra place taken by Connected gives events no more room; the queue is still full for a
    // click.
    EXPECT_FALSE(q.push(eventOf("click", 2)));
    EXPECT_EQ(q.tryPop()->event.node, 1);
    EXPECT_EQ(q.tryPop()->kind, InboundMessage::Kind::Connected);
    // Taken: the next connection queues again.
    EXPECT_TRUE(q.push(connected()));
    EXPECT_EQ(q.size(), 1u);
}

// What the bridge takes past a held event: the first message the filter
// wants, the others keeping their places and order; it waits for one.
TEST(EventQueue, AFilteredPopTakesTheFirstWantedAndLeavesTheRestInOrder) {
    EventQueue q(8);
    // True means the pop may take the message. Everything but a click passes, whatever its kind.
    const auto notClick = [](const InboundMessage& m) {
        return m.kind != InboundMessage::Kind::Event || m.event.type != "click";
    };
    q.push(eventOf("click", 1));
    q.push(connected());
    q.push(eventOf("click", 2));
    q.push(eventOf("measure", 3));
    // Click 1 is at the head and is passed over; the Connected message behind it is the first one
    // wanted.
    auto first = q.pop(1s, notClick);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->kind, InboundMessage::Kind::Connected);
    // Taking Connected through a filter has to clear the note that one is waiting, just as a plain
    // pop does. Otherwise this push would be folded into a message that is gone and the pop two
    // lines down would find nothing.
    EXPECT_TRUE(q.push(connected())) << "taken: the next connection queues again";
    // Node 3 was queued before the second Connected, so it comes first.
    EXPECT_EQ(q.pop(1s, notClick)->event.node, 3);
    EXPECT_EQ(q.pop(1s, notClick)->kind, InboundMessage::Kind::Connected);
    const auto t0 = std::chrono::steady_clock::now();
    // The queue is not empty here. The wait must depend on a wanted message being present, not on
    // any message, or the pop would return at once or hand out a click.
    EXPECT_FALSE(q.pop(30ms, notClick)) << "only clicks are left";
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 30ms);
    std::thread producer([&] {
        std::this_thread::sleep_for(20ms);
        q.push(eventOf("measure", 4));
    });
    // Five seconds is only an upper bound. The push after about 20 ms should end the wait, and the
    // two clicks still ahead of node 4 must not hide it.
    auto late = q.pop(5s, notClick);
    // Joined before the ASSERT, because a failed ASSERT returns from the test and destroying a
    // thread that is still joinable terminates the process.
    producer.join();
    ASSERT_TRUE(late);
    EXPECT_EQ(late->event.node, 4);
    std::vector<std::int64_t> order;
    while (auto m = q.tryPop()) order.push_back(m->event.node);
    // The clicks passed over by every filtered pop are still there, in their first order.
    EXPECT_EQ(order, (std::vector<std::int64_t>{1, 2}));
}

TEST(EventQueue, PopWaitsForAPushOrAWakeUpAndTimesOut) {
    EventQueue q(4);
    auto t0 = std::chrono::steady_clock::now();
    // The elapsed time is checked from below: an empty queue must use up the whole timeout and not
    // return early.
    EXPECT_FALSE(q.pop(30ms));
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 30ms);

    std::thread producer([&] {
        std::this_thread::sleep_for(20ms);
        q.push(eventOf("click", 9));
    });
    auto m = q.pop(5s);
    producer.join();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->event.node, 9);

    // A wake-up before the wait is not lost, and ends it without a message.
    q.wake();
    t0 = std::chrono::steady_clock::now();
    // Nothing is pushed, so the pop returns empty either way. The time tells the cases apart:
    // under a second means the earlier wake-up was remembered, five seconds would mean it was
    // lost.
    EXPECT_FALSE(q.pop(5s));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 1s);
    std::thread waker([&] {
        std::this_thread::sleep_for(20ms);
        q.wake();
    });
    EXPECT_FALSE(q.pop(5s));
    waker.join();
    // The clock still runs from before the previous pop, so two seconds cover both waits together.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 2s);
}

// ------------------------------------------------------------ event JSON

TEST(EventJson, ReadsEveryField) {
    auto ev = corvane::web::parseBrowserEvent(
        R"({"doc":"main","node":42,"type":"keydown","button":2,"keyCode":13,"shift":true,"ctrl":false,)"
        R"("alt":true,"x":10.6,"y":-3,"related":null,"values":{"7":"a\"b\u00e9\ud83d\ude00","12":""},)"
        R"("seq":9007199254740991,"extra":[1,{}]})");
    ASSERT_TRUE(ev);
    // The fields not set here are part of the check: ctrl was sent as false and related as null,
    // and both must equal the defaults. The unknown member "extra" must be skipped without an
    // error, nested object and all.
    BrowserEvent want;
    want.doc = "main";
    want.node = 42;
    want.type = "keydown";
    want.button = 2;
    want.keyCode = 13;
    want.shift = true;
    want.alt = true;
    // 10.6 is rounded to the nearest whole number; cutting it off would give 10.
    want.x = 11;
    want.y = -3;
    // The keys arrive as strings and become numbers. The escape for U+00E9 turns into two UTF-8
    // bytes, and the surrogate pair into one four-byte character, not two of three bytes.
    want.values = {{7, "a\"b\xC3\xA9\xF0\x9F\x98\x80"}, {12, ""}};
    // This is 2^53 - 1, the largest value allowed; the next one is among the refused bodies below.
    want.seq = 9007199254740991;
    // Compares the whole struct, so a value that landed in the wrong field fails as well.
    EXPECT_EQ(*ev, want);

    auto hover = corvane::web::parseBrowserEvent(R"({"type":"mouseout","node":3,"related":4})");
    ASSERT_TRUE(hover);
    EXPECT_EQ(hover->related, 4);
    EXPECT_EQ(hover->doc, "");
    // Zero stands for an absent number, so a sender that numbers its events has to start above it.
    EXPECT_EQ(hover->seq, 0u) << "not numbered";
}

TEST(EventJson, RefusesMalformedBodies) {
    // Many entries are the valid body {"type":"click"} with one thing changed, so a failure points
    // at one rule. The button value 99999999999 is a proper integer that would fit into node, so
    // the range is checked per member. The raw string for the control character is split in two so
    // that \x01 becomes a real byte, while "\x" further down stays a backslash and a letter, which
    // JSON does not know as an escape.
    const char* bodies[] = {
        "",
        "null",
        "[]",
        R"({"doc":"main"})",                       // no type
        R"({"type":""})",
        R"({"type":"Click"})",                     // not our vocabulary
        R"({"type":"click<script>"})",
        R"({"type":"click",})",                    // trailing comma
        R"({"type":"click"} x)",                   // trailing text
        R"({"type":"click")",                      // unterminated
        R"({'type':'click'})",
        R"({"type":"click","node":"5"})",          // wrong member types
        R"({"type":"click","node":1.5})",
        R"({"type":"click","node":1e300})",
        R"({"type":"click","button":99999999999})",
        R"({"type":"click","node":9223372036854775808})",  // one past the largest
        R"({"type":"click","seq":-1})",
        R"({"type":"click","seq":2.5})",
        R"({"type":"click","seq":"3"})",
        R"({"type":"click","seq":9007199254740992})",   // past what the browser counts exactly
        R"({"type":"click","seq":18446744073709551616})",
        R"({"type":"click","shift":1})",
        R"({"type":"click","x":"1"})",
        R"({"type":"click","values":{"a":"1"}})",  // key is no node id
        R"({"type":"click","values":{"1":2}})",
        R"({"type":"click","values":[]})",
        R"({"type":"click","doc":"a)" "\x01" R"("})",  // control character in a string
        R"({"type":"click","doc":"\x"})",
        R"({"type":"click","doc":"\ud800"})",      // lone surrogate
        R"({"type":"click","x":01})",
        R"({"type":"click","x":1.})",
        R"({"type":"click","x":-})",
        R"({"type":"click","x":tru})",
        "{\"type\":\"click\",\"v\":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}",  // too deep
    };
    for (const char* body : bodies) EXPECT_FALSE(corvane::web::parseBrowserEvent(body)) << body;
}

// ------------------------------------------------------------ request paths

TEST(StaticFiles, RequestPathsThatCouldLeaveATreeAreRefused) {
    struct Case {
        const char* target;
        const char* want;  // nullptr: refused
    };
    // The first four targets are accepted. They show that the query is cut off, that escapes are
    // decoded once, and that the leading slash is removed. The rest are refused outright, not
    // repaired: "/a/./b" and "/a//b" are turned down even though they could be reduced to a
    // harmless path.
    const Case cases[] = {
        {"/", ""},
        {"/index.html", "index.html"},
        {"/images/a%20b.png?x=..", "images/a b.png"},
        {"/caf%C3%A9.css", "caf\xC3\xA9.css"},
        {"/..", nullptr},
        {"/../x", nullptr},
        {"/a/../b", nullptr},
        {"/a/./b", nullptr},
        {"/%2e%2e/x", nullptr},
        {"/%2E%2E/x", nullptr},
        {"/.%2e/x", nullptr},
        {"/a%2f..%2fb", nullptr},
        {"/a%2Fb", nullptr},
        {"/..\\x", nullptr},
        {"/a%5cb", nullptr},
        {"/a%00.png", nullptr},
        {"/a%0a", nullptr},
        {"/%252e%252e/x", nullptr},  // would turn into %2e on a second decoding
        {"/a%2", nullptr},
        {"/a%zz", nullptr},
        {"//etc/passwd", nullptr},
        {"/a//b", nullptr},
        {"/dir/", nullptr},
        {"/.hidden", nullptr},
        {"http://127.0.0.1/x", nullptr},
        {"*", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        auto got = corvane::web::checkedRequestPath(c.target);
        // Tests the pointer, not the text: "/" expects an empty string, which is an accepted path
        // and differs from a refusal.
        if (c.want) {
            // An ASSERT, since the next line dereferences the result.
            ASSERT_TRUE(got) << c.target;
            EXPECT_EQ(*got, c.want) << c.target;
        } else {
            EXPECT_FALSE(got) << c.target << " gave " << got.value_or("");
        }
    }
}

// ------------------------------------------------------------ session secrets

TEST(Session, SecretsAreFreshHexAndComparedWhole) {
    std::string a = corvane::web::randomHex(32), b = corvane::web::randomHex(32);
    // Two hex digits per byte, so 32 random bytes give 64 characters.
    EXPECT_EQ(a.size(), 64u);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_TRUE(corvane::web::constantTimeEquals(a, a));
    EXPECT_FALSE(corvane::web::constantTimeEquals(a, b));
    // A prefix of 63 of the 64 characters must not pass, so the lengths have to agree too.
    EXPECT_FALSE(corvane::web::constantTimeEquals(a, a.substr(0, 63)));
    EXPECT_FALSE(corvane::web::constantTimeEquals("", a));
    EXPECT_EQ(corvane::web::cookieValue("x=1; corvane_80=abc; y=2", "corvane_80"), "abc");
    // The name has to match from its first character; a cookie whose name merely ends in the
    // wanted one is another cookie.
    EXPECT_EQ(corvane::web::cookieValue("xcorvane_80=abc", "corvane_80"), std::nullopt);
    EXPECT_EQ(corvane::web::cookieValue("", "a"), std::nullopt);
}

TEST(PatchStream, RecordsSplitLinesAsTheFormatRequires) {
    // The blank line at the end is what makes a browser deliver the record.
    EXPECT_EQ(corvane::web::sseRecord("{\"a\":1}"), "data: {\"a\":1}\n\n");
    // A bare line break inside the data would end the field, so each line gets a prefix of its
    // own. "\n", "\r\n" and "\r" each count as one break: four lines come out of "a\nb\r\nc\rd",
    // with no empty one between b and c.
    EXPECT_EQ(corvane::web::sseRecord("a\nb\r\nc\rd", "x"), "event: x\ndata: a\ndata: b\ndata: c\ndata: d\n\n");
}

TEST(PatchStream, TheBrowserVersionIsTheCurrentWindows) {
    corvane::web::PatchStream stream(1024);
    // Zero covers both no open window and a window that did not tell its version.
    EXPECT_EQ(stream.currentBrowserMajor(), 0);
    auto first = stream.open(120);
    EXPECT_EQ(stream.currentBrowserMajor(), 120);
    // The newest stream decides, even when it knows less: the 120 of the first window is not kept
    // as a fallback.
    auto second = stream.open(0);  // a window that told none takes over
    EXPECT_EQ(stream.currentBrowserMajor(), 0);
    stream.close(first);  // the old one ending changes nothing
    EXPECT_EQ(stream.currentBrowserMajor(), 0);
    auto third = stream.open(131);
    stream.close(third);
    // Closing the current stream clears the version; an earlier window does not become current
    // again.
    EXPECT_EQ(stream.currentBrowserMajor(), 0);
}

// ------------------------------------------------------------ a real server

// One HTTP exchange over a raw socket, so that targets and headers go out
// exactly as written.
struct Answer {
    // Stays 0 when no complete header arrived, so a lost answer fails every status check instead
    // of looking like a real one.
    int status = 0;
    std::multimap<std::string, std::string> headers;  // names in lower case
    std::string body;

    // The name must be given in lower case, because parseAnswer stores it so. A missing header
    // gives an empty string, which is how the tests state that a header such as set-cookie is
    // absent.
    std::string header(const std::string& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

UniqueFd connectTo(int port) {
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Records the failure and goes on: ASSERT macros cannot be used in a function that returns a
    // value. The requests sent on this descriptor then simply get no answer.
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ADD_FAILURE() << "connect";
    return fd;
}

void sendAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // send may take only part of the text, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed connection into an error return; without it SIGPIPE would end the whole test
        // program.
        ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        // Giving up quietly is intended to leave room for a server that answers before it has read
        // everything, as with a body that is too large. The caller still reads what came back.
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// Reads what arrives within the time; false once the peer closed.
bool readSome(int fd, std::string& into, std::chrono::milliseconds wait) {
    pollfd p{fd, POLLIN, 0};
    // Silence counts as still open: the result is true and nothing is appended. A caller that
    // loops on this function therefore needs a deadline of its own.
    if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) return true;
    char buf[65536];
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    // Zero is an orderly close and a negative value an error such as a reset; both mean that
    // nothing more will come.
    if (n <= 0) return false;
    into.append(buf, static_cast<std::size_t>(n));
    return true;
}

// That many connections, each sent `first`.
std::vector<UniqueFd> connections(int port, int count, const std::string& first) {
    // Opened one after the other and returned together, so the caller holds them all open at the
    // same time.
    std::vector<UniqueFd> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(connectTo(port));
        sendAll(out.back().get(), first);
    }
    return out;
}

struct Ending {
    bool closed = false;  // by the peer, within the time
    std::string raw;  // what came before
};

// What each connection receives until the peer closes it or the time is up.
std::vector<Ending> endings(const std::vector<UniqueFd>& fds, std::chrono::milliseconds within) {
    std::vector<Ending> out;
    // One deadline for the whole set, not one per connection. The connections are read in turn,
    // which loses nothing, since what arrives on the later ones waits in the kernel. Those not
    // reached before the deadline are reported as not closed and with no text.
    const auto deadline = std::chrono::steady_clock::now() + within;
    for (const auto& fd : fds) {
        Ending e;
        while (std::chrono::steady_clock::now() < deadline && !e.closed) e.closed = !readSome(fd.get(), e.raw, 50ms);
        out.push_back(std::move(e));
    }
    return out;
}

// Forty connections at once trickle what they send.
constexpr int kSlow = 40;

// Decodes a chunked body that may still be growing: a chunk that has not arrived whole is left
// out, so calling it again with more data gives a longer result. For example
// "3\r\nabc\r\n0\r\n\r\n" gives "abc": the size line ends at 1, the data runs from 3 to 6, and the
// next size line, at 8, is the zero that sets complete.
std::string dechunk(const std::string& raw, bool* complete = nullptr) {
    std::string out;
    std::size_t pos = 0;
    // Cleared first, so that each early exit below leaves it false.
    if (complete) *complete = false;
    for (;;) {
        std::size_t eol = raw.find("\r\n", pos);
        if (eol == std::string::npos) break;
        // Chunk sizes are hexadecimal: "1a" means 26 bytes.
        std::size_t len = std::stoul(raw.substr(pos, eol - pos), nullptr, 16);
        if (len == 0) {
            if (complete) *complete = true;
            break;
        }
        // Two bytes for the line end after the size, the data, and two more for the line end after
        // the data. Fewer than that means the chunk is still on its way.
        if (raw.size() < eol + 2 + len + 2) break;
        out += raw.substr(eol + 2, len);
        pos = eol + 2 + len + 2;
    }
    return out;
}

// Splits a raw response into status, headers and body. Called on an unfinished response it returns
// status 0 until the blank line after the headers has arrived, which lets a caller call it
// repeatedly while reading.
Answer parseAnswer(const std::string& raw) {
    Answer a;
    std::size_t headEnd = raw.find("\r\n\r\n");
    if (headEnd == std::string::npos) return a;
    std::string head = raw.substr(0, headEnd);
    // "HTTP/1.1 " takes nine characters, and the three after it are the status code.
    a.status = std::stoi(head.substr(9, 3));
    std::size_t pos = head.find("\r\n");
    // pos stands on the line break before a header line. The head was cut before the blank line,
    // so its last header has no break after it; next is then npos, which takes the rest as the
    // line and ends the loop.
    while (pos != std::string::npos) {
        std::size_t next = head.find("\r\n", pos + 2);
        std::string line = head.substr(pos + 2, next == std::string::npos ? std::string::npos : next - pos - 2);
        std::size_t colon = line.find(':');
        std::string name = line.substr(0, colon);
        // Goes through unsigned char because tolower is undefined for negative values.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Skips the colon and one space, so it expects headers written as "Name: value".
        a.headers.emplace(name, line.substr(colon + 2));
        pos = next;
    }
    a.body = raw.substr(headEnd + 4);
    // Done once the headers are in, since they decide how the body is to be read. Otherwise the
    // body is whatever followed the header.
    if (a.header("transfer-encoding") == "chunked") a.body = dechunk(a.body);
    return a;
}

// Holds exactly what will be sent. Nothing is added for the caller, not even a Host header, so a
// test can leave one out to see the refusal.
struct Request {
    std::string method = "GET";
    std::string target = "/";
    std::vector<std::string> headers;  // "Name: value"
    std::string body;

    std::string text() const {
        std::string t = method + " " + target + " HTTP/1.1\r\n";
        for (const auto& h : headers) t += h + "\r\n";
        // A POST states its length even when it is 0, as for a capture that reports an error and
        // has no picture.
        if (!body.empty() || method == "POST") t += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        return t + "\r\n" + body;
    }
};

// Sends one request on a connection of its own and reads until the server closes it. The request
// is taken by value, so the added header does not change the caller's copy.
Answer exchange(int port, Request r) {
    // Asks the server to close after the answer. The end of the connection then marks the end of
    // the response, and no length has to be worked out.
    r.headers.push_back("Connection: close");
    UniqueFd fd = connectTo(port);
    sendAll(fd.get(), r.text());
    std::string raw;
    auto deadline = std::chrono::steady_clock::now() + 10s;
    // A quiet 100 ms keeps the loop going; only a close or the ten-second deadline ends it. After
    // the deadline, whatever has arrived is parsed.
    while (readSome(fd.get(), raw, 100ms) && std::chrono::steady_clock::now() < deadline) {
    }
    return parseAnswer(raw);
}

// A patch stream read as a browser would: records as they arrive.
class StreamReader {
public:
    // Sends the request and returns without reading; the answer is collected by the waiting
    // methods. It does not ask for the connection to be closed, as the stream is meant to stay
    // open.
    StreamReader(int port, const std::vector<std::string>& headers) : fd_(connectTo(port)) {
        Request r;
        r.target = "/events";
        r.headers = headers;
        sendAll(fd_.get(), r.text());
    }
    // Waits until the body holds `text` (or the stream ends); true when it does.
    bool waitFor(const std::string& text, std::chrono::milliseconds wait = 5s) {
        auto deadline = std::chrono::steady_clock::now() + wait;
        // Searches everything received since the start, so text that came earlier is found at
        // once. After the connection closes, the body is searched once more before the method
        // gives up, so the last bytes are not missed.
        while (body().find(text) == std::string::npos) {
            if (!open_ || std::chrono::steady_clock::now() > deadline) return false;
            open_ = readSome(fd_.get(), raw_, 20ms);
        }
        return true;
    }
    // Waits until the server ends the stream (last chunk) or closes the connection.
    bool waitForEnd(std::chrono::milliseconds wait = 5s) {
        auto deadline = std::chrono::steady_clock::now() + wait;
        for (;;) {
            bool complete = false;
            std::size_t headEnd = raw_.find("\r\n\r\n");
            // The server can finish the response while leaving the connection open, so the zero
            // chunk is looked for as well as a close.
            if (headEnd != std::string::npos) dechunk(raw_.substr(headEnd + 4), &complete);
            if (complete || !open_) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            open_ = readSome(fd_.get(), raw_, 20ms);
        }
    }
    // Gives everything received so far while the header is still incomplete.
    std::string head() const { return raw_.substr(0, raw_.find("\r\n\r\n")); }
    std::string body() const {
        std::size_t headEnd = raw_.find("\r\n\r\n");
        return headEnd == std::string::npos ? std::string() : dechunk(raw_.substr(headEnd + 4));
    }
    // The data of every unnamed record so far, in order.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        std::string b = body();
        std::size_t pos = 0, end;
        // A record counts once its blank line is there; a half-received one waits for the next
        // call.
        while ((end = b.find("\n\n", pos)) != std::string::npos) {
            std::string record = b.substr(pos, end - pos);
            pos = end + 2;
            // A starts-with test. Records that begin with "event: " and comments such as ": open"
            // or ": keep-alive" fail it and are left out. The rest of the record is returned as it
            // stands, which fits data of a single line.
            if (record.rfind("data: ", 0) == 0) out.push_back(record.substr(6));
        }
        return out;
    }

private:
    UniqueFd fd_;
    std::string raw_;
    bool open_ = true;
};

// Creates missing folders and replaces an existing file, which the revalidation test uses to
// change a style sheet.
void writeFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and a request made next sees the full content.
    std::ofstream(p, std::ios::binary) << text;
}

// A server on a free port over two static roots and a folder beside them
// that must stay unreachable, with the session cookie already exchanged.
class WebServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        makeTrees();
        startServer({});
    }

    void makeTrees() {
        // The static roots lie two levels below the temporary folder and the outside folder one
        // level below it, so "/../../outside/secret.txt" is a path that would really reach the
        // file if it were followed.
        program_ = tmp_.path() / "program" / "html";
        home_ = tmp_.path() / "home" / "html";
        outside_ = tmp_.path() / "outside";
        writeFile(program_ / "index.html", "<!doctype html><title>stage</title>");
        writeFile(program_ / "client.js", "'use strict';");
        writeFile(program_ / "css" / "main.css", "body{}");
        writeFile(home_ / "images" / "face.png", "PNG");
        writeFile(outside_ / "secret.txt", "SECRET");
        // Three links with different fates: this one and the folder link lead out of the root and
        // must be refused, while link-in.css points to a file within it and is served.
        fs::create_symlink(outside_ / "secret.txt", program_ / "link-out.txt");
        fs::create_directory_symlink(outside_, program_ / "linkdir");
        fs::create_symlink(program_ / "css" / "main.css", program_ / "link-in.css");
        writeFile(program_ / ".hidden", "HIDDEN");
    }

    // The server again with these limits on a request's header and body.
    void restartWithLimits(std::chrono::milliseconds header, std::chrono::milliseconds body) {
        // The old server is stopped before the new one takes its place. Port, token and cookie are
        // new afterwards.
        server_->stop();
        corvane::web::ServerOptions o;
        o.headerTimeout = header;
        o.bodyTimeout = body;
        startServer(o);
    }
    // Starts a server over the same trees and, unless told otherwise, spends its token at once to
    // obtain the cookie. Without the exchange, cookie_ still holds the value of the earlier
    // server. The roots and callbacks are set here, so a caller fills in only the options it wants
    // to vary.
    void startServer(corvane::web::ServerOptions o, bool exchangeToken = true) {

        o.staticRoots = {program_, home_};
        o.log = [this](std::string_view line) {
            // Lines can arrive while a test is reading the log, so both sides take this lock.
            std::lock_guard lock(logMutex_);
            log_.emplace_back(line);
        };
        o.onTokenExchanged = [this] { ++exchanged_; };
        // The new server is built before the assignment destroys the old one. The tests that
        // restart stop or reset the old one first, so that two never run side by side.
        server_ = std::make_unique<corvane::web::Server>(std::move(o));
        server_->addResourceProvider("pictures", [](std::string_view path) -> std::optional<corvane::web::Resource> {
            // The provider receives what follows its prefix: "/pictures/7.jpg" arrives as "7.jpg".
            // Returning nothing leads to a 404.
            if (path != "7.jpg") return std::nullopt;
            return corvane::web::Resource{"image/jpeg", "JPEG7"};
        });
        server_->start();
        // Read after start, because host(), origin() and each new connection depend on the port in
        // use.
        port_ = server_->port();
        if (!exchangeToken) return;

        Answer a = exchange(port_, {"GET", "/?t=" + server_->token(), {host()}, ""});
        // A failed ASSERT leaves only this function, not the test that called it.
        ASSERT_EQ(a.status, 303);
        setCookie_ = a.header("set-cookie");
        // Cuts the attributes off at the first semicolon and keeps name=value as a ready header
        // line. Two tests remove the "Cookie: " in front again when they need the pair alone.
        cookie_ = "Cookie: " + setCookie_.substr(0, setCookie_.find(';'));
    }

    // Built from port_ on each call, so a header made before a restart names the wrong port and is
    // refused.
    std::string host() const { return "Host: 127.0.0.1:" + std::to_string(port_); }
    std::string origin() const { return "Origin: http://127.0.0.1:" + std::to_string(port_); }
    // Enough for a GET. A POST needs the Origin as well, as the case "no Origin on POST" shows.
    std::vector<std::string> good() const { return {host(), cookie_}; }
    Request post(std::string body) const { return {"POST", "/event", {host(), cookie_, origin()}, std::move(body)}; }

    std::size_t logSize() {
        std::lock_guard lock(logMutex_);
        return log_.size();
    }
    std::string lastLog() {
        std::lock_guard lock(logMutex_);
        return log_.empty() ? std::string() : log_.back();
    }

    TempDir tmp_{"corvane-web"};
    fs::path program_, home_, outside_;
    std::unique_ptr<corvane::web::Server> server_;
    int port_ = 0;
    std::string setCookie_;
    std::string cookie_;
    std::atomic<int> exchanged_{0};
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

TEST_F(WebServerTest, BadRequestsAreRefusedLoggedOnceAndQueueNothing) {
    const std::string p = std::to_string(port_);
    // Well formed on purpose, so that a refusal comes from the method, cookie, Host or Origin and
    // not from the body.
    const std::string event = R"({"doc":"main","node":1,"type":"click"})";
    const std::string zeros(64, '0');
    struct Case {
        const char* name;
        Request request;
        // A set, because some requests may be turned down at more than one stage and either answer
        // will do.
        std::set<int> status;
    };
    // The sizes at the edges belong together: 2 MiB is too much for an event, yet a picture of 3
    // MiB is accepted in the capture test further down, and one of 5 MiB is not. The two paths
    // therefore have separate limits.
    const std::vector<Case> cases = {
        {"no cookie, no token", {"GET", "/", {host()}, ""}, {403}},
        {"no cookie for a file", {"GET", "/index.html", {host()}, ""}, {403}},
        {"no cookie for the stream", {"GET", "/events", {host()}, ""}, {403}},
        {"no cookie for an event", {"POST", "/event", {host(), origin()}, event}, {403}},
        {"wrong token", {"GET", "/?t=nope", {host()}, ""}, {403}},
        {"wrong token of the right length", {"GET", "/?t=" + zeros, {host()}, ""}, {403}},
        {"wrong token despite the cookie", {"GET", "/?t=" + zeros, good(), ""}, {403}},
        {"wrong cookie", {"GET", "/index.html", {host(), "Cookie: corvane_" + p + "=" + zeros}, ""}, {403}},
        {"cookie of another port", {"GET", "/index.html", {host(), "Cookie: corvane_1=" + zeros}, ""}, {403}},
        {"foreign Host", {"GET", "/index.html", {"Host: evil.example:" + p, cookie_}, ""}, {403}},
        {"foreign Host with the token", {"GET", "/?t=" + server_->token(), {"Host: evil.example"}, ""}, {403}},
        {"Host without port", {"GET", "/index.html", {"Host: 127.0.0.1", cookie_}, ""}, {403}},
        {"Host of another port", {"GET", "/index.html", {"Host: localhost:1", cookie_}, ""}, {403}},
        {"no Host", {"GET", "/index.html", {cookie_}, ""}, {403}},
        {"foreign Origin on POST", {"POST", "/event", {host(), cookie_, "Origin: http://evil.example"}, event}, {403}},
        {"Origin of another port", {"POST", "/event", {host(), cookie_, "Origin: http://127.0.0.1:1"}, event}, {403}},
        {"Origin of the other name", {"POST", "/event", {host(), cookie_, "Origin: http://localhost:" + p}, event}, {403}},
        {"no Origin on POST", {"POST", "/event", good(), event}, {403}},
        {"null Origin on POST", {"POST", "/event", {host(), cookie_, "Origin: null"}, event}, {403}},
        {"foreign Origin on the stream", {"GET", "/events", {host(), cookie_, "Origin: http://evil.example"}, ""}, {403}},
        {"event by GET", {"GET", "/event?type=click", good(), ""}, {403, 405}},
        {"stream by HEAD", {"HEAD", "/events", good(), ""}, {403, 405}},
        {"POST to a file", {"POST", "/index.html", {host(), cookie_, origin()}, event}, {403, 405}},
        {"PUT", {"PUT", "/event", {host(), cookie_, origin()}, event}, {403, 405}},
        {"DELETE", {"DELETE", "/index.html", {host(), cookie_, origin()}, ""}, {403, 405}},
        {"malformed event", post("{\"type\":\"click\""), {400}},
        {"event without a type", post("{\"node\":1}"), {400}},
        {"event too large", post("{\"type\":\"click\",\"doc\":\"" + std::string(2 << 20, 'x') + "\"}"), {413}},
        {"capture by GET", {"GET", "/capture?id=1", good(), ""}, {405}},
        {"capture from a foreign Origin", {"POST", "/capture?id=1", {host(), cookie_, "Origin: http://evil.example"}, "BM"}, {403}},
        {"capture without a number", {"POST", "/capture", {host(), cookie_, origin()}, "BM"}, {400}},
        {"capture of number 0", {"POST", "/capture?id=0", {host(), cookie_, origin()}, "BM"}, {400}},
        {"capture of a bad number", {"POST", "/capture?id=1x", {host(), cookie_, origin()}, "BM"}, {400}},
        {"capture that is no bitmap", {"POST", "/capture?id=1", {host(), cookie_, origin()}, "<svg/>"}, {400}},
        {"capture too large", {"POST", "/capture?id=1", {host(), cookie_, origin()}, "BM" + std::string(5 << 20, 'x')}, {413}},
        {"..", {"GET", "/../outside/secret.txt", good(), ""}, {403, 404}},
        {".. inside the tree", {"GET", "/css/../index.html", good(), ""}, {403, 404}},
        {"%2e%2e", {"GET", "/%2e%2e/outside/secret.txt", good(), ""}, {403, 404}},
        {"%2E%2E", {"GET", "/%2E%2E/%2E%2E/outside/secret.txt", good(), ""}, {403, 404}},
        {"%2f", {"GET", "/..%2foutside%2fsecret.txt", good(), ""}, {403, 404}},
        {"double encoding", {"GET", "/%252e%252e/outside/secret.txt", good(), ""}, {403, 404}},
        {"backslash", {"GET", "/..\\outside\\secret.txt", good(), ""}, {403, 404}},
        {"%5c", {"GET", "/..%5coutside%5csecret.txt", good(), ""}, {403, 404}},
        {"NUL", {"GET", "/index.html%00.png", good(), ""}, {403, 404}},
        {"absolute path", {"GET", "//" + outside_.relative_path().string() + "/secret.txt", good(), ""}, {403, 404}},
        {"absolute path inside a root", {"GET", outside_.string() + "/secret.txt", good(), ""}, {403, 404}},
        {"absolute-form target", {"GET", "http://127.0.0.1:" + p + "/index.html", good(), ""}, {400, 403, 404}},
        {"symbolic link out", {"GET", "/link-out.txt", good(), ""}, {403, 404}},
        {"folder linked out", {"GET", "/linkdir/secret.txt", good(), ""}, {403, 404}},
        {"hidden file", {"GET", "/.hidden", good(), ""}, {403, 404}},
        {"missing file", {"GET", "/missing.html", good(), ""}, {404}},
        {"folder", {"GET", "/css", good(), ""}, {404}},
        {"missing picture", {"GET", "/pictures/8.jpg", good(), ""}, {404}},
        {"picture path leaving its folder", {"GET", "/pictures/../secret.txt", good(), ""}, {403, 404}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counts are taken anew for each case and compared as differences, because the log and
        // the counter grow over the whole loop.
        const std::size_t logBefore = logSize();
        const std::uint64_t refusedBefore = server_->refusedCount();
        Answer a = exchange(port_, c.request);
        EXPECT_TRUE(c.status.count(a.status)) << "status " << a.status;
        EXPECT_THAT(a.body, Not(HasSubstr("SECRET")));
        EXPECT_THAT(a.body, Not(HasSubstr("HIDDEN")));
        // No refusal may hand out a session, not even the one where the right token came with a
        // foreign Host.
        EXPECT_EQ(a.header("set-cookie"), "");
        EXPECT_THAT(a.header("content-security-policy"), HasSubstr("default-src 'self'"));
        EXPECT_EQ(a.header("x-content-type-options"), "nosniff");
        // Checked as soon as the answer is complete, so the server has to write its line before it
        // closes the connection. Exactly one line is expected, neither none nor one per check that
        // failed.
        EXPECT_EQ(logSize(), logBefore + 1);
        EXPECT_EQ(server_->refusedCount(), refusedBefore + 1);
        // Matters for the case that sends the real token: a log that quoted the target would give
        // it away.
        EXPECT_THAT(lastLog(), Not(HasSubstr(server_->token())));
        EXPECT_EQ(server_->events().size(), 0u);
        // A refused request for the stream must not count as a window either.
        EXPECT_FALSE(server_->hasClient());
    }
}

// The fixture's exchange was the first; the token goes for one session only.
TEST_F(WebServerTest, TheTokenGoesOnceForASessionCookieAndARedirect) {
    // Browsers do not keep cookies apart by port, so the port is part of the name. Two servers on
    // one machine would otherwise overwrite each other's session.
    EXPECT_THAT(setCookie_, HasSubstr("corvane_" + std::to_string(port_) + "="));
    EXPECT_THAT(setCookie_, HasSubstr("; HttpOnly"));
    EXPECT_THAT(setCookie_, HasSubstr("; SameSite=Strict"));
    EXPECT_THAT(setCookie_, HasSubstr("; Path=/"));
    // The cookie has a value of its own, so knowing the token from the address does not give the
    // session.
    EXPECT_THAT(setCookie_, Not(HasSubstr(server_->token())));
    EXPECT_EQ(exchanged_.load(), 1);
    EXPECT_THAT(server_->url(), HasSubstr("http://127.0.0.1:" + std::to_string(port_) + "/?t=" + server_->token()));

    // Read from a command line or a history by anyone else, it opens nothing.
    for (const std::string name : {"127.0.0.1", "localhost"}) {
        // Both host names are accepted as such; what is refused here is the spent token. The log
        // line checked below tells that reason from a wrong Host.
        Answer again = exchange(port_, {"GET", "/?t=" + server_->token(), {"Host: " + name + ":" + std::to_string(port_)}, ""});
        EXPECT_EQ(again.status, 403) << name;
        EXPECT_EQ(again.header("set-cookie"), "");
        EXPECT_THAT(again.body, HasSubstr("start the program again"));
        EXPECT_THAT(lastLog(), HasSubstr("token already exchanged"));
    }
    // The window that holds the session comes back to its first address: sent on, nothing new set.
    Answer back = exchange(port_, {"GET", "/?t=" + server_->token(), good(), ""});
    // The same spent token leads to 303 here because the session cookie comes with it. A token
    // that was never issued is refused even with the cookie, as in the table of bad requests.
    EXPECT_EQ(back.status, 303);
    EXPECT_EQ(back.header("location"), "/");
    EXPECT_EQ(back.header("set-cookie"), "");
    // A reload works by the cookie.
    EXPECT_EQ(exchange(port_, {"GET", "/", good(), ""}).status, 200);
    // Neither the refused attempts nor the redirect of the known window ran the callback again.
    EXPECT_EQ(exchanged_.load(), 1);
}

// A user who closed the browser lost the cookie: a new token opens one more
// session, and every older one stays spent for anyone but the session.
TEST_F(WebServerTest, ARenewedTokenOpensOneMoreSessionAndRetiresTheOldOne) {
    // Three tokens are in play: the first was spent by the fixture, the second is replaced before
    // use, and the third is the current one.
    const std::string first = server_->token();
    const std::string url = server_->renewToken();
    const std::string second = server_->token();
    EXPECT_NE(second, first);
    EXPECT_EQ(url, "http://127.0.0.1:" + std::to_string(port_) + "/?t=" + second);
    // Made and replaced before anyone used it: spent all the same.
    server_->renewToken();
    const std::string third = server_->token();
    for (const std::string& old : {first, second}) {
        Answer refused = exchange(port_, {"GET", "/?t=" + old, {host()}, ""});
        EXPECT_EQ(refused.status, 403);
        EXPECT_THAT(refused.body, HasSubstr("start the program again"));
        // Retired tokens are still recognised: with the cookie each leads to a redirect, without
        // it to the page saying to start again.
        EXPECT_EQ(exchange(port_, {"GET", "/?t=" + old, good(), ""}).status, 303) << "the session's own window";
    }
    Answer fresh = exchange(port_, {"GET", "/?t=" + third, {host()}, ""});
    EXPECT_EQ(fresh.status, 303);
    // substr(8) drops "Cookie: " from the stored header. The renewed token hands out the same name
    // and value as before, so a window that still has the cookie keeps working.
    EXPECT_EQ(fresh.header("set-cookie").substr(0, fresh.header("set-cookie").find(';')), cookie_.substr(8));
    // Once in the fixture and once with the third token; the attempt that follows must not raise
    // it.
    EXPECT_EQ(exchanged_.load(), 2);
    EXPECT_EQ(exchange(port_, {"GET", "/?t=" + third, {host()}, ""}).status, 403);
    EXPECT_EQ(exchanged_.load(), 2);
}

// A browser sent by another site (the launch page is a file) would not send
// a cookie set along a redirect: it gets a page that moves on by itself.
TEST_F(WebServerTest, ABrowserFromAnotherSiteIsSentOnByAPageOfOurOwn) {
    server_->stop();
    // The fixture has already spent the first server's token and counted it, so the count starts
    // over and the new server's token is left unused.
    exchanged_ = 0;
    startServer({}, false);
    Answer a = exchange(port_, {"GET", "/?t=" + server_->token(), {host(), "Sec-Fetch-Site: cross-site"}, ""});
    // A 200 in place of the usual 303. A SameSite=Strict cookie is withheld while the browser is
    // still following a navigation begun elsewhere; a refresh from our own page starts a new one.
    EXPECT_EQ(a.status, 200);
    EXPECT_THAT(a.header("set-cookie"), HasSubstr("corvane_" + std::to_string(port_) + "="));
    EXPECT_THAT(a.header("content-type"), HasSubstr("text/html"));
    EXPECT_THAT(a.body, HasSubstr("http-equiv=\"refresh\" content=\"0;url=/\""));
    EXPECT_EQ(exchanged_.load(), 1);
}

// Forty connections that trickle their headers in byte by byte: the page
// still answers at once, and they are answered 408 and closed when their
// time is up.
TEST_F(WebServerTest, SlowHeadersTakeNoThreadAndAreClosedWhenTheirTimeIsUp) {
    // The body limit is kept long, so a timeout seen here comes from the header limit.
    restartWithLimits(1500ms, 10s);
    // Catches a failed ASSERT inside startServer, which returned from that function but not from
    // this one.
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<UniqueFd> slow = connections(port_, kSlow, "G");
    std::atomic<bool> dripping{true};
    std::thread drip([&] {
        // Continues the "G" already sent. It ends after one line break without the blank line, so
        // the header stays incomplete even if every byte were delivered. At one byte per 200 ms,
        // about seven arrive before the limit of 1500 ms.
        const std::string rest = "ET /index.html HTTP/1.1\r\n" + host() + "\r\n" + cookie_ + "\r\n";
        for (std::size_t k = 0; dripping && k < rest.size(); ++k) {
            std::this_thread::sleep_for(200ms);
            for (const auto& fd : slow) ::send(fd.get(), &rest[k], 1, MSG_NOSIGNAL);
        }
    });
    // Gives the server time to pick up the forty connections, so the requests below meet them
    // already waiting.
    std::this_thread::sleep_for(300ms);
    for (int i = 0; i < 3; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(exchange(port_, {"GET", "/index.html", good(), ""}).status, 200);
        // Well below the 1500 ms limit, so the answer cannot have come from waiting until the slow
        // connections were thrown out.
        EXPECT_LT(std::chrono::steady_clock::now() - t0, 500ms);
    }
    // A request without the session is answered too, if only to be refused.
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(exchange(port_, {"GET", "/index.html", {host()}, ""}).status, 403);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 500ms);

    int closedWith408 = 0;
    for (const Ending& e : endings(slow, 3s))
        if (e.raw.rfind("HTTP/1.1 408", 0) == 0) ++closedWith408;
    // Cleared before the join; the loop would otherwise run on through the rest of its text.
    dripping = false;
    drip.join();
    EXPECT_EQ(closedWith408, kSlow);
    EXPECT_THAT(lastLog(), HasSubstr("refused 408"));
}

// Forty connections of the session that send their header whole and then
// trickle their bodies in byte by byte hold the session's threads only for
// the body's time: the page answers again once they have had it (they come
// first, sixteen at a time), and they are answered 408 and closed.
TEST_F(WebServerTest, SlowBodiesHoldTheSessionsThreadsOnlyForTheirTime) {
    restartWithLimits(5s, 1500ms);
    ASSERT_FALSE(HasFatalFailure());
    // The server's new port is in the header.
    std::string head = "POST /event HTTP/1.1\r\n";
    // Only the headers of this request are used. The length is written by hand below because it
    // must promise more than is sent.
    for (const auto& h : post("").headers) head += h + "\r\n";
    // Promises 4000 bytes. At one byte every 200 ms only about seven arrive within 1500 ms, so the
    // time limit is reached long before the body is complete.
    head += "Content-Type: application/json\r\nContent-Length: 4000\r\n\r\n";
    const std::vector<UniqueFd> slow = connections(port_, kSlow, head);
    std::atomic<bool> dripping{true};
    std::thread drip([&] {
        while (dripping) {
            std::this_thread::sleep_for(200ms);
            for (const auto& fd : slow) ::send(fd.get(), "{", 1, MSG_NOSIGNAL);
        }
    });
    std::this_thread::sleep_for(300ms);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(exchange(port_, {"GET", "/index.html", good(), ""}).status, 200);
    // Forty connections, sixteen at a time, take three rounds of 1500 ms, or 4.5 s, before the
    // page's turn comes. Six seconds leave some slack on top.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 6s);
    int closedWith408 = 0;
    for (const Ending& e : endings(slow, 6s))
        if (e.closed && e.raw.rfind("HTTP/1.1 408", 0) == 0) ++closedWith408;
    dripping = false;
    drip.join();
    // Each of them must get an answer and be closed, including those that waited for a thread
    // first.
    EXPECT_EQ(closedWith408, kSlow);
    EXPECT_THAT(lastLog(), HasSubstr("refused 408: a request's body was not complete within 1500 ms"));
}

TEST_F(WebServerTest, StaticFilesComeFromTheRootsWithTheirTypesAndThePolicy) {
    struct Case {
        const char* target;
        const char* body;
        const char* type;
    };
    // "/" stands for index.html, and the query of main.css plays no part in finding the file.
    // face.png exists in the second root alone, so a miss in the first must lead on to the next.
    const Case cases[] = {
        {"/", "<!doctype html><title>stage</title>", "text/html; charset=utf-8"},
        {"/index.html", "<!doctype html><title>stage</title>", "text/html; charset=utf-8"},
        {"/client.js", "'use strict';", "text/javascript; charset=utf-8"},
        {"/css/main.css?v=2", "body{}", "text/css; charset=utf-8"},
        {"/images/face.png", "PNG", "image/png"},  // from the second root
        {"/link-in.css", "body{}", "text/css; charset=utf-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        Answer a = exchange(port_, {"GET", c.target, good(), ""});
        EXPECT_EQ(a.status, 200);
        EXPECT_EQ(a.body, c.body);
        EXPECT_EQ(a.header("content-type"), c.type);
        const std::string csp = a.header("content-security-policy");
        // The semicolon after script-src 'self' is part of the check: it shows that no further
        // source, such as inline script, follows it.
        for (const char* part : {"default-src 'self'", "script-src 'self';", "frame-ancestors 'self'",
                                 "img-src 'self' data:", "object-src 'none'"})
            EXPECT_THAT(csp, HasSubstr(part));
        EXPECT_THAT(csp, Not(HasSubstr("unsafe-eval")));
        EXPECT_EQ(a.header("x-content-type-options"), "nosniff");
        EXPECT_EQ(a.header("referrer-policy"), "no-referrer");
    }
    // Only refusals are logged; files that are served leave no line.
    EXPECT_EQ(logSize(), 0u);
}

// A page switch asks for its style sheets again: unchanged, they come back
// as 304 without a body; changed, in full with a new tag.
TEST_F(WebServerTest, UnchangedStaticFilesAreRevalidatedWithoutABody) {
    Answer first = exchange(port_, {"GET", "/css/main.css", good(), ""});
    ASSERT_EQ(first.status, 200);
    const std::string tag = first.header("etag");
    ASSERT_FALSE(tag.empty());
    // no-cache lets the browser keep a copy but makes it ask before each use, which is what brings
    // the tag back.
    EXPECT_EQ(first.header("cache-control"), "no-cache");

    auto ask = [&](const std::string& ifNoneMatch) {
        auto headers = good();
        headers.push_back("If-None-Match: " + ifNoneMatch);
        return exchange(port_, {"GET", "/css/main.css", headers, ""});
    };
    // The tag alone, within a list, and marked as weak. If-None-Match ignores the weak mark when
    // comparing, so each of them means that the copy is still good.
    for (const std::string& header : {tag, "\"x\", " + tag, "W/" + tag}) {
        SCOPED_TRACE(header);
        Answer again = ask(header);
        EXPECT_EQ(again.status, 304);
        EXPECT_EQ(again.body, "");
        EXPECT_EQ(again.header("etag"), tag);
    }
    EXPECT_EQ(ask("\"other\"").status, 200);

    // The new text is longer as well as different (15 characters instead of 6), so the change does
    // not hang on the file's time stamp alone.
    writeFile(program_ / "css" / "main.css", "body{color:red}");
    Answer changed = ask(tag);
    EXPECT_EQ(changed.status, 200);
    EXPECT_EQ(changed.body, "body{color:red}");
    EXPECT_NE(changed.header("etag"), tag);
    // A missing file is refused whatever the tag.
    auto headers = good();
    // The star matches whatever exists, so it must not turn a missing file into a 304.
    headers.push_back("If-None-Match: *");
    EXPECT_EQ(exchange(port_, {"GET", "/none.css", headers, ""}).status, 404);
}

// Text goes out compressed once, in the coding the browser takes.
TEST_F(WebServerTest, TextIsSentCompressedOnceInACodingTheBrowserTakes) {
    std::string script;
    for (int i = 0; i < 2000; ++i) script += "const row" + std::to_string(i) + " = document.getElementById('r');\n";
    writeFile(program_ / "big.js", script);
    // This client undoes the compression itself, unlike exchange. A body compressed twice would
    // come out still packed and differ from the script.
    httplib::Client client("127.0.0.1", port_);
    const std::string cookie = cookie_.substr(std::string("Cookie: ").size());
    struct Case {
        const char* accepted;
        const char* coding;
    };
    // Brotli is chosen over gzip although it is named last, and an empty coding means that the
    // header is absent.
    for (const Case& c : {Case{"gzip, deflate, br", "br"}, Case{"br", "br"}, Case{"gzip", "gzip"}, Case{"identity", ""}}) {
        SCOPED_TRACE(c.accepted);
        auto answer = client.Get("/big.js", {{"Host", "127.0.0.1:" + std::to_string(port_)}, {"Cookie", cookie},
                                             {"Accept-Encoding", c.accepted}});
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        EXPECT_EQ(answer->body, script);
        EXPECT_EQ(answer->get_header_value("Content-Encoding"), c.coding);
        EXPECT_LE(answer->get_header_value_count("Content-Encoding"), 1u);
    }
}

TEST_F(WebServerTest, ProvidedResourcesAreNeverCached) {
    Answer a = exchange(port_, {"GET", "/pictures/7.jpg", good(), ""});
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.body, "JPEG7");
    EXPECT_EQ(a.header("content-type"), "image/jpeg");
    // In contrast to the no-cache of the static files, the browser may not even keep a copy, so
    // there is nothing to revalidate.
    EXPECT_EQ(a.header("cache-control"), "no-store");
    EXPECT_THAT(a.header("content-security-policy"), HasSubstr("default-src 'self'"));
}

TEST_F(WebServerTest, EventsAreQueuedInTheOrderTheyCame) {
    constexpr int kEvents = 50;
    for (int i = 1; i <= kEvents; ++i) {
        // For i = 1 the body ends in "node":1,"values":{"3":"v1"}}, so number and text can both be
        // checked against the position in the queue.
        std::string body = R"({"doc":"main","type":"click","button":1,"node":)" + std::to_string(i) +
                           R"(,"values":{"3":"v)" + std::to_string(i) + "\"}}";
        // Each request waits for its answer before the next is sent, so the order is certain even
        // though every one uses its own connection.
        ASSERT_EQ(exchange(port_, post(body)).status, 204);
    }
    for (int i = 1; i <= kEvents; ++i) {
        auto m = server_->events().tryPop();
        ASSERT_TRUE(m);
        EXPECT_EQ(m->kind, InboundMessage::Kind::Event);
        EXPECT_EQ(m->event.node, i);
        EXPECT_EQ(m->event.button, 1);
        ASSERT_EQ(m->event.values.size(), 1u);
        EXPECT_EQ(m->event.values[0].second, "v" + std::to_string(i));
    }
    EXPECT_FALSE(server_->events().tryPop());
}

TEST_F(WebServerTest, APictureOfTheStageOrWhyThereIsNoneIsQueuedWhole) {
    std::string bitmap = "BM";
    bitmap += std::string(3 << 20, '\x7f');  // larger than any event may be
    ASSERT_EQ(exchange(port_, {"POST", "/capture?id=7", {host(), cookie_, origin()}, bitmap}).status, 204);
    // An empty body is accepted here because the error explains it; without one, a body that does
    // not start as a bitmap gets a 400. The %0a decodes to a line break, which must reach the
    // queue as a question mark.
    ASSERT_EQ(exchange(port_, {"POST", "/capture?id=8&error=tainted%0a", {host(), cookie_, origin()}, ""}).status, 204);
    auto picture = server_->events().tryPop();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->kind, InboundMessage::Kind::Capture);
    EXPECT_EQ(picture->capture, 7u);
    EXPECT_EQ(picture->picture, bitmap);
    auto failed = server_->events().tryPop();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->capture, 8u);
    EXPECT_EQ(failed->picture, "");
    EXPECT_EQ(failed->captureError, "tainted?") << "no control characters from the browser";
}

TEST_F(WebServerTest, StreamDeliversPostedMessagesInOrder) {
    StreamReader s(port_, good());
    // A comment in the stream, not a message. Seeing it shows that the stream is open before
    // anything is posted.
    ASSERT_TRUE(s.waitFor(": open"));
    EXPECT_THAT(s.head(), HasSubstr("text/event-stream"));
    EXPECT_THAT(s.head(), HasSubstr("Content-Security-Policy"));
    // The application thread hears of the window and answers it.
    auto m = server_->events().pop(5s);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->kind, InboundMessage::Kind::Connected);
    EXPECT_TRUE(server_->hasClient());

    std::vector<std::string> sent;
    for (int i = 0; i < 100; ++i) {
        sent.push_back(R"({"doc":"main","ops":[{"op":"text","id":)" + std::to_string(i) + "}]}");
        server_->post(sent.back());
    }
    // Waits for the last message and then compares the full list, which catches any that were
    // lost, doubled or out of order.
    ASSERT_TRUE(s.waitFor(sent.back()));
    EXPECT_EQ(s.messages(), sent);
}

TEST_F(WebServerTest, StreamIsNotCompressedAndKeepsAlive) {
    server_.reset();
    corvane::web::ServerOptions o;
    // Short enough for a keep-alive to appear within the waiting time of the reader.
    o.keepAliveInterval = 50ms;
    startServer(o);
    auto headers = good();
    // The same offer that gets a script compressed above; the stream must ignore it.
    headers.push_back("Accept-Encoding: gzip, deflate, br");
    StreamReader s(port_, headers);
    ASSERT_TRUE(s.waitFor(": keep-alive"));
    server_->post("{\"x\":1}");
    ASSERT_TRUE(s.waitFor("data: {\"x\":1}"));
    EXPECT_THAT(s.head(), Not(HasSubstr("Content-Encoding")));
}

TEST_F(WebServerTest, SecondWindowTakesOverTheStream) {
    StreamReader first(port_, good());
    ASSERT_TRUE(first.waitFor(": open"));
    server_->post("\"one\"");
    ASSERT_TRUE(first.waitFor("\"one\""));

    StreamReader second(port_, good());
    ASSERT_TRUE(second.waitFor(": open"));
    // The old window is told why before its stream ends, so that it can tell a takeover from a
    // lost connection.
    ASSERT_TRUE(first.waitFor("event: takeover"));
    EXPECT_TRUE(first.waitForEnd());
    server_->post("\"two\"");
    ASSERT_TRUE(second.waitFor("\"two\""));
    // The first message is not replayed to the new window. It gets its state from the application,
    // which is asked through the Connected message.
    EXPECT_EQ(second.messages(), std::vector<std::string>{"\"two\""});
    EXPECT_EQ(first.messages(), std::vector<std::string>{"\"one\""});
    // One full state answers both connections.
    EXPECT_EQ(server_->events().size(), 1u);
}

TEST_F(WebServerTest, WindowThatStopsReadingLosesItsStreamNotTheProgram) {
    server_.reset();
    corvane::web::ServerOptions o;
    // 200 messages of 100 bytes make 20000, twenty times the bound, without counting what the
    // record format adds.
    o.maxPendingPatchBytes = 1000;
    startServer(o);
    StreamReader s(port_, good());
    ASSERT_TRUE(s.waitFor(": open"));
    // Posted faster than anything can be written, far past the bound.
    for (int i = 0; i < 200; ++i) server_->post(std::string(100, 'x'));
    EXPECT_TRUE(s.waitForEnd());
    // The stream is ended and its window forgotten, while the posts themselves returned without
    // waiting for the reader.
    EXPECT_FALSE(server_->hasClient());
}

// A flood nobody drains: every sender is answered at once, the hovers go
// first, and a click the full queue cannot take is refused with a time to
// come back, never dropped in silence: the clicks answered 204 are the
// clicks the queue holds.
TEST_F(WebServerTest, FloodOfEventsIsThinnedAndRefusedWithoutBlocking) {
    server_.reset();
    corvane::web::ServerOptions o;
    o.eventQueueCapacity = 8;
    startServer(o);
    server_->events().setDroppableTypes({"mouseover"});
    // Four senders of 50 events each; every second one is a click, which makes 100 clicks and 100
    // hovers.
    constexpr int kEvents = 200;
    auto t0 = std::chrono::steady_clock::now();
    std::vector<std::thread> senders;
    std::atomic<int> clicksTaken{0};
    std::atomic<int> clicksRefused{0};
    std::atomic<int> other{0};
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because it changes and goes out of scope while the threads run.
        senders.emplace_back([&, t] {
            for (int i = 0; i < kEvents / 4; ++i) {
                const bool click = i % 2 == 0;
                std::string body = std::string(R"({"type":")") + (click ? "click" : "mouseover") + R"(","node":)" +
                                   std::to_string(t) + "}";
                const Answer a = exchange(port_, post(body));
                // A refusal counts as proper only with the time to come back; a bare 503 would end
                // up in other and fail the test.
                if (a.status == 503 && a.header("retry-after") == "1") {
                    if (click) ++clicksRefused;
                } else if (a.status == 204) {
                    if (click) ++clicksTaken;
                } else {
                    ++other;
                }
            }
        });
    }
    // The counters and the queue are read after the last sender is done, so the numbers below are
    // final.
    for (auto& t : senders) t.join();
    EXPECT_EQ(other.load(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 20s);
    EXPECT_EQ(server_->events().size(), 8u);
    // Each event is either still queued or counted as dropped, so 200 sent and 8 kept leave 192.
    EXPECT_EQ(server_->events().dropped(), static_cast<std::uint64_t>(kEvents - 8));
    EXPECT_EQ(clicksTaken.load(), 8);
    // 92 of the 100 clicks. Together with the eight taken they account for every click, so none
    // was accepted and then evicted.
    EXPECT_EQ(clicksRefused.load(), kEvents / 2 - 8);
    // The hovers went first: what is left are clicks.
    while (auto m = server_->events().tryPop()) EXPECT_EQ(m->event.type, "click");
    EXPECT_THAT(lastLog(), HasSubstr("refused 503 POST /event: the event queue is full"));
}

// The window is told the program has ended, so that it stops reconnecting.
// The page's connections stay open for its next requests (a click is no
// new connection); others serve one request. A stop ends the kept ones at
// once, though they wait for their next request.
TEST_F(WebServerTest, TheSessionsConnectionsServeRequestAfterRequestAndAStopEndsThemAtOnce) {
    // The answer on the connection, read to the end of its body.
    auto answerOn = [](int fd) {
        std::string raw;
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        for (;;) {
            const Answer a = parseAnswer(raw);
            const std::string length = a.header("content-length");
            // Complete once the header is in and the body has its stated length. A missing length
            // counts as 0, as for the 204 to an event. The connection stays open, so waiting for a
            // close would run into the deadline.
            if (a.status && a.body.size() >= (length.empty() ? 0 : std::stoul(length))) return a;
            if (!readSome(fd, raw, 100ms) || std::chrono::steady_clock::now() > deadline) return parseAnswer(raw);
        }
    };
    // One connection for three requests in turn; each answer is read to its end before the next
    // request goes out.
    UniqueFd page = connectTo(port_);
    for (const Request& r : {Request{"GET", "/client.js", good(), ""}, Request{"GET", "/css/main.css", good(), ""},
                             post(R"({"doc":"page-1","node":3,"type":"click"})")}) {
        SCOPED_TRACE(r.target);
        sendAll(page.get(), r.text());
        const Answer a = answerOn(page.get());
        EXPECT_LT(a.status, 300);
        EXPECT_NE(a.header("connection"), "close");
    }
    // A second connection is served while the first one is kept open and idle.
    EXPECT_EQ(exchange(port_, {"GET", "/client.js", good(), ""}).body, "'use strict';");

    UniqueFd stranger = connectTo(port_);
    // Without the cookie the request is refused, and the connection is not kept for another.
    sendAll(stranger.get(), Request{"GET", "/client.js", {host()}, ""}.text());
    EXPECT_EQ(answerOn(stranger.get()).header("connection"), "close");
    std::string rest;
    // readSome returns true on mere silence, so false shows that the server really closed the
    // connection.
    EXPECT_FALSE(readSome(stranger.get(), rest, 2s));

    const auto t0 = std::chrono::steady_clock::now();
    server_->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 500ms);
    // The page's connection was idle, waiting for a next request, and is closed by the stop all
    // the same.
    EXPECT_FALSE(readSome(page.get(), rest, 1s));
    EXPECT_EQ(logSize(), 1u) << lastLog();  // the stranger's refusal
}

TEST_F(WebServerTest, StoppingTellsOpenStreamsTheProgramEndedAndEndsThemAtOnce) {
    StreamReader s(port_, good());
    ASSERT_TRUE(s.waitFor(": open"));
    auto t0 = std::chrono::steady_clock::now();
    server_->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 2s);  // the keep-alive wait is 15 s
    // Read after the server has stopped: the record was sent before the stream was closed and is
    // still there to be received.
    EXPECT_TRUE(s.waitFor("event: ended"));
    EXPECT_TRUE(s.waitForEnd(1s));
}

TEST(WebServer, ListensOnTheGivenPortOnlyOnLoopbackAndSaysWhenItCannot) {
    corvane::web::Server first(corvane::web::ServerOptions{});
    first.start();
    const int port = first.port();
    EXPECT_GT(port, 0);

    corvane::web::ServerOptions o;
    o.port = port;
    o.log = [](std::string_view) {};
    corvane::web::Server busy(o);
    // A port already in use is reported by start, not by the constructor, and the server does not
    // move to another port by itself.
    EXPECT_THROW(busy.start(), corvane::Error);

    first.stop();
    // The same options are used again, now that the stop has freed the port; it must be available
    // at once.
    corvane::web::Server again(o);
    again.start();
    EXPECT_EQ(again.port(), port);

    // Loopback only: the listening socket's own address, as the kernel lists it.
    std::ifstream tcp("/proc/net/tcp");
    std::string line;
    // Room for the colon, four hex digits and the closing zero. Port 8080 gives ":1F90", the way
    // the kernel's table writes it.
    char portHex[8];
    std::snprintf(portHex, sizeof portHex, ":%04X", port);
    std::vector<std::string> listening;
    while (std::getline(tcp, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        // The first four columns are enough. The title line passes through here too and drops out,
        // as its fourth word is not the state looked for.
        fields >> slot >> local >> remote >> state;
        // 0A is the listening state. The local address has eight hex digits followed by the port,
        // as in "0100007F:1F90", so the two halves are split at 8.
        if (state == "0A" && local.size() > 8 && local.substr(8) == portHex) listening.push_back(local.substr(0, 8));
    }
    EXPECT_EQ(listening, std::vector<std::string>{"0100007F"});
}

}  // namespace
