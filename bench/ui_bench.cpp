// The server-side document model on a page's hot paths: a grid of a few
// thousand rows parsed, filled, serialized and patched.
#include <benchmark/benchmark.h>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/app_loop.h"
#include "platform/dom/document.h"
#include "platform/web/server.h"
#include "ui/framework/ui_session.h"
#include "ui/framework/web_bridge.h"

namespace {

using corvane::dom::Document;
using corvane::dom::UpdateLock;

constexpr int kRows = 2000;

// One grid row as the pages build them: linked player and team names.
std::string gridRow(int i) {
    std::string n = std::to_string(i);
    return "<TR id=row" + n + " ItemData=" + n + "><TD id=name" + n +
           "><SPAN style='cursor:hand;' QZMouseOver=1 QZUnderLineOver=1 PlayerLink=1 PlayerID=" + n +
           " TeamID=3 ScoutID=5>Player " + n + "</SPAN></TD><TD align=right>.3" + std::to_string(i % 100) +
           "</TD><TD align=right>" + std::to_string(i % 50) + "</TD><TD><SPAN TeamLink=1 TeamID=" +
           std::to_string(i % 30) + ">Club " + std::to_string(i % 30) + "</SPAN>&nbsp;</TD></TR>";
}

std::string gridRows(int rows) {
    std::string html;
    html.reserve(static_cast<std::size_t>(rows) * 260);
    for (int i = 0; i < rows; ++i) html += gridRow(i);
    return html;
}

std::string gridPage(int rows) {
    return "<!DOCTYPE html><html><head><title>Grid</title></head><body><div id=ReportData>"
           "<table id=Grid cellpadding=2><tbody id=GridBody>" +
           gridRows(rows) + "</tbody></table></div></body></html>";
}

std::size_t countOps(const std::string& message) {
    std::size_t n = 0;
    for (std::size_t p = 0; (p = message.find("{\"op\":", p)) != std::string::npos; ++p) ++n;
    return n;
}

void BM_ParsePage(benchmark::State& state) {
    std::string html = gridPage(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Document::parse(html, "page"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * html.size()));
}
BENCHMARK(BM_ParsePage)->Arg(500)->Arg(kRows)->Arg(8000)->Unit(benchmark::kMillisecond);

void BM_SerializePage(benchmark::State& state) {
    auto doc = Document::parse(gridPage(static_cast<int>(state.range(0))), "page");
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string s = doc->serialize(true);
        bytes = s.size();
        benchmark::DoNotOptimize(s);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_SerializePage)->Arg(500)->Arg(kRows)->Arg(8000)->Unit(benchmark::kMillisecond);

// A page fill: the grid's rows set as one text, then one flush.
void BM_FillGridAsMarkup(benchmark::State& state) {
    std::string rows = gridRows(kRows);
    auto doc = Document::parse(gridPage(0), "page");
    doc->snapshot();
    std::size_t bytes = 0, ops = 0;
    for (auto _ : state) {
        doc->getElementById("GridBody")->setInnerHTML(rows);
        auto m = doc->flush();
        bytes = m->size();
        ops = countOps(*m);
    }
    state.counters["patch_kB"] = static_cast<double>(bytes) / 1024;
    state.counters["ops"] = static_cast<double>(ops);
}
BENCHMARK(BM_FillGridAsMarkup)->Unit(benchmark::kMillisecond);

// A page fill through the element calls: insertRow, insertCell, innerHTML.
void BM_FillGridByRows(benchmark::State& state) {
    auto doc = Document::parse(gridPage(0), "page");
    doc->snapshot();
    std::size_t bytes = 0, ops = 0;
    for (auto _ : state) {
        auto body = doc->getElementById("GridBody");
        {
            UpdateLock lock(*doc);
            body->setInnerHTML("");
            for (int i = 0; i < kRows; ++i) {
                auto row = body->insertRow();
                row->setId("row" + std::to_string(i));
                row->insertCell()->setInnerHTML("<SPAN PlayerLink=1 PlayerID=" + std::to_string(i) + ">Player</SPAN>");
                row->insertCell()->setInnerText(std::to_string(i % 50));
                row->insertCell()->style().set("textAlign", "right");
            }
        }
        auto m = doc->flush();
        bytes = m->size();
        ops = countOps(*m);
    }
    state.counters["patch_kB"] = static_cast<double>(bytes) / 1024;
    state.counters["ops"] = static_cast<double>(ops);
}
BENCHMARK(BM_FillGridByRows)->Unit(benchmark::kMillisecond);

// One cell of a large grid changed and flushed: the patch names that cell only.
void BM_ChangeOneCell(benchmark::State& state) {
    auto doc = Document::parse(gridPage(kRows), "page");
    doc->snapshot();
    std::mt19937 rng(7);
    std::size_t bytes = 0, maxBytes = 0;
    for (auto _ : state) {
        auto cell = doc->getElementById("name" + std::to_string(rng() % kRows));
        cell->setInnerHTML("<SPAN PlayerLink=1 PlayerID=1>Changed</SPAN>");
        auto m = doc->flush();
        bytes = m->size();
        maxBytes = std::max(maxBytes, bytes);
    }
    state.counters["patch_bytes"] = static_cast<double>(bytes);
    state.counters["max_patch_bytes"] = static_cast<double>(maxBytes);
}
BENCHMARK(BM_ChangeOneCell)->Unit(benchmark::kMicrosecond);

// 1,000 changes under one update lock: the flushes inside send nothing,
// the one after sends everything as one message.
void BM_ThousandChangesInOneLock(benchmark::State& state) {
    auto doc = Document::parse(gridPage(kRows), "page");
    doc->snapshot();
    std::size_t messages = 0, bytes = 0, ops = 0;
    int round = 0;
    for (auto _ : state) {
        messages = 0;
        ++round;
        {
            UpdateLock lock(*doc);
            for (int i = 0; i < 1000; ++i) {
                auto row = doc->getElementById("row" + std::to_string((i * 2) % kRows));
                row->runtimeStyle().set("backgroundColor", round % 2 ? "rgb(72,144,194)" : "");
                if (doc->flush()) ++messages;
            }
        }
        if (auto m = doc->flush()) {
            ++messages;
            bytes = m->size();
            ops = countOps(*m);
        }
    }
    state.counters["messages"] = static_cast<double>(messages);
    state.counters["ops"] = static_cast<double>(ops);
    state.counters["patch_kB"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_ThousandChangesInOneLock)->Unit(benchmark::kMillisecond);

// Ids are indexed: a look-up costs the same on a large page.
void BM_GetElementById(benchmark::State& state) {
    auto doc = Document::parse(gridPage(static_cast<int>(state.range(0))), "page");
    std::vector<std::string> ids;
    for (int i = 0; i < 256; ++i) ids.push_back("NAME" + std::to_string(i * 7 % state.range(0)));
    std::size_t k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(doc->getElementById(ids[k++ & 255]));
}
BENCHMARK(BM_GetElementById)->Arg(500)->Arg(8000);

// A click from a browser on loopback to its handler and back as a patch:
// the event's POST, the server's queue, the application thread, the
// handler's change and the patch on the event stream, as a browser sees it.
void BM_ClickRoundTrip(benchmark::State& state) {
    using namespace std::chrono;
    corvane::web::ServerOptions options;
    options.log = [](std::string_view) {};
    corvane::web::Server server(options);
    server.start();
    corvane::ui::CUiSession session;
    corvane::ui::CWebBridge bridge(server, session);

    auto page = Document::parse(gridPage(kRows), "page-1");
    const int button = page->getElementById("name7")->nid();
    int clicks = 0;
    session.listen(*page, [&](corvane::dom::Event& e) {
        if (e.type == "click") page->getElementById("name3")->setInnerText("click " + std::to_string(++clicks));
    });
    std::thread app([] { corvane::core::appLoop().run(); });
    corvane::core::appLoop().post([&] {
        session.showMain(page);
        session.setMainVisible(true);
    });
    bridge.start();

    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    httplib::Client login("127.0.0.1", server.port());
    auto first = login.Get("/?t=" + server.token(), {{"Host", host}});
    std::string cookie = first ? first->get_header_value("Set-Cookie") : "";
    cookie = cookie.substr(0, cookie.find(';'));

    // The browser's event stream.
    std::mutex m;
    std::condition_variable cv;
    std::string received;
    bool stop = false;
    httplib::Client streamClient("127.0.0.1", server.port());
    streamClient.set_read_timeout(5, 0);
    std::thread stream([&] {
        streamClient.Get("/events", {{"Host", host}, {"Cookie", cookie}}, [&](const char* data, size_t len) {
            std::lock_guard lock(m);
            received.append(data, len);
            cv.notify_all();
            return !stop;
        });
    });
    auto waitFor = [&](const std::string& text) {
        std::unique_lock lock(m);
        return cv.wait_for(lock, seconds(5), [&] { return received.find(text) != std::string::npos; });
    };
    if (!waitFor("\"op\":\"load\"")) state.SkipWithError("no full state on the stream");

    httplib::Client events("127.0.0.1", server.port());
    events.set_keep_alive(true);
    events.set_tcp_nodelay(true);  // as browsers do
    const httplib::Headers headers{{"Host", host}, {"Cookie", cookie}, {"Origin", "http://" + host}};
    const std::string body = "{\"doc\":\"page-1\",\"node\":" + std::to_string(button) +
                             ",\"type\":\"click\",\"button\":1,\"keyCode\":0,\"shift\":false,\"ctrl\":false,"
                             "\"alt\":false,\"x\":10,\"y\":10,\"values\":{}}";
    std::vector<double> ms;
    int n = 0;
    for (auto _ : state) {
        const auto start = steady_clock::now();
        auto answer = events.Post("/event", headers, body, "application/json");
        if (!answer || answer->status >= 300) {
            state.SkipWithError("the event was refused");
            break;
        }
        if (!waitFor("click " + std::to_string(++n) + "\"")) {
            state.SkipWithError("no patch came back");
            break;
        }
        const auto took = duration<double, std::milli>(steady_clock::now() - start).count();
        ms.push_back(took);
        state.SetIterationTime(took / 1000);
    }
    if (!ms.empty()) {
        std::sort(ms.begin(), ms.end());
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
    }
    {
        std::lock_guard lock(m);
        stop = true;
    }
    bridge.stop();
    server.stop();
    streamClient.stop();
    stream.join();
    corvane::core::appLoop().post([] { corvane::core::appLoop().quit(); });
    app.join();
}
BENCHMARK(BM_ClickRoundTrip)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
