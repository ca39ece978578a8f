// The browser test's host: the web server over the given html roots, with
// an application loop that answers every browser event with a patch.
//
//   web_echo_host --root DIR [--root DIR ...] [--port N] [--queue N]
//
// Prints "URL <address with the token>" once it serves; stops on SIGTERM
// or SIGINT. The main page has an echo line (#echo) that shows the last
// event, a log of the events (#log), the number of full states sent
// (#loads, with the browser version the stream reported), a button that
// opens a modal window and, in that window, a button that closes it, a
// button that asks for a picture of the stage and describes the bitmap that
// comes back (#picture), a button that draws a VML line in the box, and a
// button that stops taking events for a few seconds (#stall), which with a
// small event queue (--queue) makes the server refuse some.
#include <chrono>
#include <csignal>
#include <deque>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/web/server.h"

namespace {

// The host process's own: set by its signal handler.
volatile std::sig_atomic_t gStop = 0;
void onSignal(int) { gStop = 1; }

constexpr int kEchoNid = 3;
constexpr int kOpenNid = 5;
constexpr int kWindowEchoNid = 102;
constexpr int kCloseNid = 103;
constexpr int kLogNid = 8;
constexpr int kCaptureNid = 10;
constexpr int kPictureNid = 11;
constexpr int kLoadsNid = 9;
constexpr int kLineNid = 12;
constexpr int kMeasureNid = 14;
constexpr int kStallNid = 15;
// Long enough for a client's refused event to be refused a few times more.
constexpr auto kStall = std::chrono::seconds(4);
constexpr int kFirstLineNid = 1000;
constexpr std::size_t kLogLines = 24;

constexpr std::string_view kMainPage =
    "<!DOCTYPE html><html><head><title>Echo</title></head>"
    "<body data-nid=\"1\" class=\"echo-page\">"
    "<h1 data-nid=\"2\" style=\"position:absolute;left:40px;top:20px;margin:0\">Echo host</h1>"
    "<p data-nid=\"3\" id=\"echo\" style=\"position:absolute;left:40px;top:80px;width:240px;overflow-wrap:anywhere\">waiting</p>"
    "<button data-nid=\"4\" id=\"target\" style=\"position:absolute;left:40px;top:140px\">Click me</button>"
    "<button data-nid=\"5\" id=\"open\" style=\"position:absolute;left:160px;top:140px\">Open a window</button>"
    "<input data-nid=\"6\" id=\"field\" style=\"position:absolute;left:40px;top:200px\" value=\"\">"
    "<div data-nid=\"7\" id=\"box\" style=\"position:absolute;left:40px;top:260px;width:200px;height:100px;"
    "background:#c8d8e8\">a box</div>"
    "<div data-nid=\"8\" id=\"log\" style=\"position:absolute;left:300px;top:80px;width:680px;height:600px;"
    "overflow:hidden;font-family:monospace\"></div>"
    "<p data-nid=\"9\" id=\"loads\" style=\"position:absolute;left:40px;top:400px\"></p>"
    "<button data-nid=\"10\" id=\"capture\" style=\"position:absolute;left:40px;top:460px\">Picture</button>"
    "<p data-nid=\"11\" id=\"picture\" style=\"position:absolute;left:40px;top:500px\"></p>"
    "<button data-nid=\"12\" id=\"line\" style=\"position:absolute;left:160px;top:460px\">Draw a line</button>"
    "<button data-nid=\"14\" id=\"measure\" style=\"position:absolute;left:300px;top:700px\">Measure the box</button>"
    "<button data-nid=\"15\" id=\"stall\" style=\"position:absolute;left:40px;top:700px\">Stall</button>"
    "</body></html>";

constexpr std::string_view kWindowPage =
    "<div data-nid=\"101\" style=\"padding:12px\">"
    "<p data-nid=\"102\" id=\"wecho\">window waiting</p>"
    "<button data-nid=\"103\" id=\"close\">Close</button>"
    "</div>";

std::string quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", u);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// What the echo line shows for an event.
std::string describe(const corvane::web::BrowserEvent& e) {
    std::string text = e.type + " node=" + std::to_string(e.node) + " button=" + std::to_string(e.button) +
                       " key=" + std::to_string(e.keyCode);
    if (e.shift) text += " shift";
    if (e.ctrl) text += " ctrl";
    if (e.alt) text += " alt";
    for (const auto& [nid, value] : e.values) text += " value[" + std::to_string(nid) + "]=" + value;
    return text;
}

void openWindow(corvane::web::Server& server) {
    server.post("{\"doc\":\"dlg\",\"ops\":[{\"op\":\"load\",\"doc\":\"dlg\",\"html\":" + quote(kWindowPage) +
                ",\"window\":{\"x\":312,\"y\":234,\"w\":400,\"h\":300,\"title\":\"Echo window\","
                "\"modal\":true,\"z\":1}}]}");
}

// The main page's log: one line an event, the oldest going.
class EventLog {
public:
    std::string append(std::string_view doc, const std::string& text) {
        // The line's text comes from the browser: set as text, never as markup.
        const std::string nid = std::to_string(next_);
        std::string ops = "{\"op\":\"insert\",\"parent\":" + std::to_string(kLogNid) +
                          ",\"before\":null,\"html\":\"<div data-nid=\\\"" + nid + "\\\"></div>\"}," +
                          "{\"op\":\"text\",\"id\":" + nid + ",\"text\":" + quote(std::string(doc) + ": " + text) + "}";
        lines_.push_back(next_++);
        if (lines_.size() > kLogLines) {
            ops += ",{\"op\":\"remove\",\"id\":" + std::to_string(lines_.front()) + "}";
            lines_.pop_front();
        }
        return ops;
    }
    void clear() { lines_.clear(); }

private:
    int next_ = kFirstLineNid;
    std::deque<int> lines_;
};

// What the picture line shows: the file's size, its pixels and the colour
// of one point inside the box, read from the bitmap's own header.
std::string describePicture(const std::string& bmp) {
    auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bmp[at + static_cast<std::size_t>(i)]);
        return v;
    };
    if (bmp.size() < 54) return "picture too short";
    const std::uint32_t w = u32(18), h = u32(22), offset = u32(10);
    const std::uint32_t row = (w * 3 + 3) & ~3u;
    const std::uint32_t x = 100, y = 300;  // inside the box
    const std::size_t at = offset + static_cast<std::size_t>(h - 1 - y) * row + x * 3;
    if (y >= h || at + 3 > bmp.size()) return "picture too small";
    char colour[8];
    std::snprintf(colour, sizeof colour, "%02x%02x%02x", static_cast<unsigned char>(bmp[at + 2]),
                  static_cast<unsigned char>(bmp[at + 1]), static_cast<unsigned char>(bmp[at]));
    return "picture " + std::to_string(bmp.size()) + " bytes " + std::to_string(w) + "x" + std::to_string(h) +
           " box " + colour;
}

void answer(corvane::web::Server& server, EventLog& log, const corvane::web::BrowserEvent& e) {
    const bool inWindow = e.doc == "dlg";
    const std::string text = describe(e);
    server.post("{\"doc\":" + quote(e.doc) + ",\"ops\":[{\"op\":\"text\",\"id\":" +
                std::to_string(inWindow ? kWindowEchoNid : kEchoNid) + ",\"text\":" + quote(text) + "}]}");
    server.post("{\"doc\":\"main\",\"ops\":[" + log.append(e.doc, text) + "]}");
    if (e.type != "click") return;
    if (!inWindow && e.node == kOpenNid) {
        openWindow(server);
    } else if (!inWindow && e.node == kCaptureNid) {
        server.post(R"({"doc":"","ops":[{"op":"capture","id":1,"w":1024,"h":768}]})");
    } else if (!inWindow && e.node == kMeasureNid) {
        server.post(R"({"doc":"main","ops":[{"op":"measure","ids":[7]}]})");
    } else if (!inWindow && e.node == kLineNid) {
        server.post(R"({"doc":"main","ops":[{"op":"insert","parent":7,"before":null,"html":)"
                    R"("<v:line data-nid=\"13\" style='position:absolute' from='10px,20px' to='110px,70px' )"
                    R"(strokeweight='2px' strokecolor='red'></v:line>"}]})");
    } else if (inWindow && e.node == kCloseNid) {
        server.post(R"({"doc":"dlg","ops":[{"op":"close","doc":"dlg"}]})");
    }
}

}  // namespace

int main(int argc, char** argv) {
    corvane::web::ServerOptions options;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == "--root") {
            options.staticRoots.emplace_back(args[i + 1]);
        } else if (args[i] == "--port") {
            options.port = std::stoi(args[i + 1]);
        } else if (args[i] == "--queue") {
            options.eventQueueCapacity = static_cast<std::size_t>(std::stoul(args[i + 1]));
        } else {
            std::cerr << "unknown option " << args[i] << '\n';
            return 2;
        }
    }
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);

    corvane::web::Server server(options);
    server.start();
    std::cout << "URL " << server.url() << std::endl;

    bool windowOpen = false;
    int loads = 0;
    EventLog log;
    while (!gStop) {
        auto m = server.events().pop(std::chrono::milliseconds(100));
        if (!m) continue;
        if (m->kind == corvane::web::InboundMessage::Kind::Connected) {
            server.post("{\"doc\":\"main\",\"ops\":[{\"op\":\"load\",\"doc\":\"main\",\"window\":null,\"html\":" +
                        quote(kMainPage) + "},{\"op\":\"text\",\"id\":" + std::to_string(kLoadsNid) +
                        ",\"text\":\"full state " + std::to_string(++loads) + " browser " +
                        std::to_string(server.clientBrowserMajor()) + "\"}]}");
            log.clear();
            // A reload shows the window as it stands.
            if (windowOpen) openWindow(server);
            continue;
        }
        if (m->kind == corvane::web::InboundMessage::Kind::Capture) {
            const std::string text = m->picture.empty() ? "no picture: " + m->captureError : describePicture(m->picture);
            server.post("{\"doc\":\"main\",\"ops\":[{\"op\":\"text\",\"id\":" + std::to_string(kPictureNid) +
                        ",\"text\":" + quote(text) + "}]}");
            continue;
        }
        const auto& e = m->event;
        answer(server, log, e);
        if (e.type == "click" && e.doc == "main" && e.node == kOpenNid) windowOpen = true;
        if (e.type == "click" && e.doc == "dlg" && e.node == kCloseNid) windowOpen = false;
        if (e.type == "click" && e.doc == "main" && e.node == kStallNid) std::this_thread::sleep_for(kStall);
    }
    server.stop();
    return 0;
}
