// The server-side document model on a page's hot paths: a grid of a few
// thousand rows parsed, filled, serialized and patched; a click's and a
// header sort's round trip from loopback; the title menu's files served; and
// the statistics, injuries and box score pages on an association file
// (CORVANE_STATS_BENCH_FILE, e.g. home_fixture --teams 30 --season --state 99):
// their fill to the patch that carries it. bench/stats_timing.mjs and
// bench/pages_timing.mjs time the same pages in a browser.
#include <benchmark/benchmark.h>

#include <httplib.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/app_loop.h"
#include "core/assoc_data.h"
#include "platform/dao/dao.h"
#include "core/association.h"
#include "core/app_context.h"
#include "core/work_db.h"
#include "platform/dom/document.h"
#include "platform/web/server.h"
#include "ui/framework/html_grid.h"
#include "ui/framework/html_helpers.h"
#include "ui/history/box_score_view.h"
#include "ui/framework/ui_session.h"
#include "ui/framework/web_bridge.h"
#include "ui/stats/stats_page.h"
#include "headless_season.h"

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

// A browser on loopback as the benchmarks see it: the web server and the
// bridge over a session, the application loop on its own thread, a logged-in
// event stream collecting what comes back, and a client posting events.
class LoopbackBrowser {
public:
    explicit LoopbackBrowser(corvane::ui::CUiSession& session) : bridge_(server(), session) {
        // Not run() and quit(): a quit stays asked for, and the next
        // benchmark's loop would end at once.
        app_ = std::thread([this] {
            while (!loopDone_) corvane::core::appLoop().waitAndRun(20);
        });
    }
    ~LoopbackBrowser() {
        {
            std::lock_guard lock(m_);
            stop_ = true;
        }
        bridge_.stop();
        server_->stop();
        if (streamClient_) streamClient_->stop();
        if (stream_.joinable()) stream_.join();
        loopDone_ = true;
        app_.join();
    }
    // Starts the bridge and the stream; false when no full state came.
    bool connect() {
        bridge_.start();
        host_ = "127.0.0.1:" + std::to_string(server_->port());
        httplib::Client login("127.0.0.1", server_->port());
        auto first = login.Get("/?t=" + server_->token(), {{"Host", host_}});
        cookie_ = first ? first->get_header_value("Set-Cookie") : "";
        cookie_ = cookie_.substr(0, cookie_.find(';'));
        streamClient_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
        streamClient_->set_read_timeout(30, 0);
        stream_ = std::thread([this] {
            streamClient_->Get("/events", {{"Host", host_}, {"Cookie", cookie_}}, [this](const char* data, size_t len) {
                std::lock_guard lock(m_);
                received_.append(data, len);
                cv_.notify_all();
                return !stop_;
            });
        });
        events_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
        events_->set_keep_alive(true);
        events_->set_tcp_nodelay(true);  // as browsers do
        // The whole of the full state: a click sent before its end waits behind the rest of it.
        return waitForMessageWith("\"op\":\"load\"");
    }
    // Posts a click on the node of the document; false when refused.
    bool click(const std::string& doc, int node) {
        const httplib::Headers headers{{"Host", host_}, {"Cookie", cookie_}, {"Origin", "http://" + host_}};
        const std::string body = "{\"doc\":\"" + doc + "\",\"node\":" + std::to_string(node) +
                                 ",\"type\":\"click\",\"button\":1,\"keyCode\":0,\"shift\":false,"
                                 "\"ctrl\":false,\"alt\":false,\"x\":10,\"y\":10,\"values\":{}}";
        auto answer = events_->Post("/event", headers, body, "application/json");
        return answer && answer->status < 300;
    }
    bool waitFor(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(30)) {
        return waitUntilFound(text, false, limit);
    }
    // The text and the end of the stream message that holds it.
    bool waitForMessageWith(const std::string& text) { return waitUntilFound(text, true, std::chrono::seconds(30)); }
    void forget() {
        std::lock_guard lock(m_);
        received_.clear();
    }

private:
    // Each wake-up searches only what came since the last one (and the
    // text's length before it): a page's full state of megabytes searched
    // whole on every chunk of it was what the slowest sorts measured.
    bool waitUntilFound(const std::string& text, bool toMessageEnd, std::chrono::seconds limit) {
        std::unique_lock lock(m_);
        std::size_t from = 0, at = std::string::npos;
        return cv_.wait_for(lock, limit, [&] {
            if (at == std::string::npos) {
                at = received_.find(text, from);
                from = received_.size() < text.size() ? 0 : received_.size() - text.size() + 1;
                if (at == std::string::npos) return false;
                from = at + text.size();
            }
            if (!toMessageEnd) return true;
            const auto end = received_.find("\n\n", from);
            from = received_.size() < 2 ? 0 : std::max(from, received_.size() - 1);
            return end != std::string::npos;
        });
    }

    corvane::web::Server& server() {
        corvane::web::ServerOptions options;
        options.log = [](std::string_view) {};
        server_ = std::make_unique<corvane::web::Server>(options);
        server_->start();
        return *server_;
    }

    std::unique_ptr<corvane::web::Server> server_;
    corvane::ui::CWebBridge bridge_;
    std::atomic<bool> loopDone_{false};
    std::thread app_;
    std::string host_, cookie_;
    std::unique_ptr<httplib::Client> streamClient_, events_;
    std::thread stream_;
    std::mutex m_;
    std::condition_variable cv_;
    std::string received_;
    bool stop_ = false;
};

void reportTimes(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
    state.counters["max_ms"] = ms.back();
}

// Each round's fill of a page (it returns the page) to the patch that
// carries it, flushed; the last patch's size beside the times.
template <class Fill>
void timeFillToPatch(benchmark::State& state, Fill fill) {
    using namespace std::chrono;
    std::vector<double> ms;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto start = steady_clock::now();
        auto m = fill(start).flush();
        const auto took = duration<double, std::milli>(steady_clock::now() - start).count();
        bytes = m ? m->size() : 0;
        ms.push_back(took);
        state.SetIterationTime(took / 1000);
    }
    state.counters["patch_kB"] = static_cast<double>(bytes) / 1024;
    reportTimes(state, ms);
}

// A click from a browser on loopback to its handler and back as a patch:
// the event's POST, the server's queue, the application thread, the
// handler's change and the patch on the event stream, as a browser sees it.
void BM_ClickRoundTrip(benchmark::State& state) {
    using namespace std::chrono;
    corvane::ui::CUiSession session;
    LoopbackBrowser browser(session);
    auto page = Document::parse(gridPage(kRows), "page-1");
    const int button = page->getElementById("name7")->nid();
    int clicks = 0;
    session.listen(*page, [&](corvane::dom::Event& e) {
        if (e.type == "click") page->getElementById("name3")->setInnerText("click " + std::to_string(++clicks));
    });
    corvane::core::appLoop().post([&] {
        session.showMain(page);
        session.setMainVisible(true);
    });
    if (!browser.connect()) state.SkipWithError("no full state on the stream");
    std::vector<double> ms;
    int n = 0;
    for (auto _ : state) {
        // Only what comes back for this click is searched: the page's full
        // state before it is half a megabyte, and a search through it on
        // every wake-up was a third of the figure.
        browser.forget();
        const auto start = steady_clock::now();
        if (!browser.click("page-1", button)) {
            state.SkipWithError("the event was refused");
            break;
        }
        if (!browser.waitFor("click " + std::to_string(++n) + "\"", seconds(5))) {
            state.SkipWithError("no patch came back");
            break;
        }
        const auto took = duration<double, std::milli>(steady_clock::now() - start).count();
        ms.push_back(took);
        state.SetIterationTime(took / 1000);
    }
    reportTimes(state, ms);
}
BENCHMARK(BM_ClickRoundTrip)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

// The title menu's start as the server sees it: the page and the scripts
// and style sheets it names, asked for at once on six connections as a
// browser does, and taken compressed as a browser takes them.
void BM_TitlePageFiles(benchmark::State& state) {
    using namespace std::chrono;
    const std::filesystem::path html = std::filesystem::path(CORVANE_BENCH_APP_DIR) / "html";
    std::vector<std::string> files{"/"};
    {
        std::ifstream in(html / "index.html");
        const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::regex named(R"re((?:src|href)="([^"/][^"]*\.(?:js|css))")re");
        for (std::sregex_iterator it(page.begin(), page.end(), named), end; it != end; ++it)
            files.push_back("/" + (*it)[1].str());
    }
    corvane::web::ServerOptions options;
    options.log = [](std::string_view) {};
    options.staticRoots = {html};
    corvane::web::Server server(options);
    server.start();
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    httplib::Client login("127.0.0.1", server.port());
    auto first = login.Get("/?t=" + server.token(), {{"Host", host}});
    std::string cookie = first ? first->get_header_value("Set-Cookie") : "";
    cookie = cookie.substr(0, cookie.find(';'));
    const httplib::Headers headers{{"Host", host}, {"Cookie", cookie}, {"Accept-Encoding", "gzip, deflate, br"}};
    std::vector<double> ms;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto start = steady_clock::now();
        std::vector<std::thread> askers;
        std::atomic<std::size_t> got{0}, failed{0}, next{0};
        // Six connections to a server at a time, as browsers open.
        for (int c = 0; c < 6; ++c)
            askers.emplace_back([&] {
                httplib::Client client("127.0.0.1", server.port());
                client.set_keep_alive(true);
                client.set_decompress(false);
                for (std::size_t i; (i = next++) < files.size();) {
                    auto answer = client.Get(files[i], headers);
                    if (answer && answer->status == 200) got += answer->body.size();
                    else ++failed;
                }
            });
        for (auto& t : askers) t.join();
        const auto took = duration<double, std::milli>(steady_clock::now() - start).count();
        if (failed) {
            state.SkipWithError("a file was refused");
            break;
        }
        bytes = got;
        ms.push_back(took);
        state.SetIterationTime(took / 1000);
    }
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["sent_kB"] = static_cast<double>(bytes) / 1024;
    reportTimes(state, ms);
    server.stop();
}
BENCHMARK(BM_TitlePageFiles)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// The pages' grid of 2,000 rows and 25 columns: filled (rows into the work
// database and one body text), then sorted by header clicks posted from
// loopback, timed to the patch that moves and recolours the rows. The browser's
// parse and paint of that patch come on top (tests/browser/grid.test.mjs
// prints the whole figure from a real browser).
void BM_GridHeaderSort(benchmark::State& state) {
    using namespace std::chrono;
    constexpr int kCols = 25;
    const auto home = std::filesystem::temp_directory_path() / ("corvane-ui-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    corvane::core::process().homeFolder = home.string();
    corvane::core::buildWorkDatabase();
    auto& session = corvane::ui::uiSession();
    std::shared_ptr<Document> page;
    std::shared_ptr<corvane::ui::CHTMLGrid> grid;
    double fillMs = 0;
    {
        LoopbackBrowser browser(session);
        std::mutex m;
        std::condition_variable cv;
        bool ready = false;
        corvane::core::appLoop().post([&] {
            std::string declaration = "<div id=G cols=" + std::to_string(kCols) +
                                      " DIVHeader=GH DIVBody=GB AllowSelect=1 AlternateColors=1";
            for (int c = 1; c <= kCols; ++c)
                declaration += " Col" + std::to_string(c) + "='C" + std::to_string(c) + ",40,0,1,1,,Right," +
                               (c == 1 ? "String" : "Long") + "'";
            page = Document::parse("<html><body>" + declaration + "></div></body></html>", "page-grid");
            const auto start = steady_clock::now();
            grid = std::make_shared<corvane::ui::CHTMLGrid>();
            grid->init(page, page->getElementById("G"), true);
            for (int r = 0; r < kRows; ++r) {
                std::vector<corvane::Variant> cells;
                cells.emplace_back("<SPAN PlayerLink=1 PlayerID=" + std::to_string(r + 1) + ">Player " +
                                   std::to_string(r) + "</SPAN>");
                cells.emplace_back("");
                for (int c = 2; c <= kCols; ++c) {
                    cells.emplace_back(std::to_string((r * c * 7919) % 1000));
                    cells.emplace_back("");
                }
                std::string extra;
                grid->addRow("", r + 1, extra, cells);
            }
            grid->refreshDisplay();
            fillMs = duration<double, std::milli>(steady_clock::now() - start).count();
            session.showMain(page);
            session.setMainVisible(true);
            std::lock_guard lock(m);
            ready = true;
            cv.notify_all();
        });
        {
            std::unique_lock lock(m);
            cv.wait(lock, [&] { return ready; });
        }
        if (!browser.connect()) state.SkipWithError("no full state on the stream");
        std::vector<double> ms;
        int column = 2;
        for (auto _ : state) {
            const int header = page->getElementById("COL_GH_" + std::to_string(column))->nid();
            column = column % kCols + 1;
            browser.forget();
            const auto start = steady_clock::now();
            if (!browser.click("page-grid", header)) {
                state.SkipWithError("the event was refused");
                break;
            }
            // The rows' new order, to the end of its message.
            if (!browser.waitForMessageWith("\"op\":\"order\"")) {
                state.SkipWithError("no sorted rows came back");
                break;
            }
            const auto took = duration<double, std::milli>(steady_clock::now() - start).count();
            ms.push_back(took);
            state.SetIterationTime(took / 1000);
        }
        reportTimes(state, ms);
        state.counters["fill_ms"] = fillMs;
        corvane::core::appLoop().post([&] {
            grid.reset();
            session.showMain(nullptr);
        });
    }
    corvane::core::closeWorkDatabase();
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_GridHeaderSort)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// The statistics page of an association file: the program started
// headless, the page's document as the page host loads it.
struct StatsPage {
    std::shared_ptr<corvane::ui::CStatsHTMLHandler> handler;
    std::shared_ptr<Document> doc;
    std::string skip;
    std::vector<std::pair<std::shared_ptr<corvane::ui::CStatsHTMLHandler>, std::shared_ptr<Document>>> kept;
};
StatsPage& statsPage() {
    // Never destroyed: it holds pages of the program, which ends first.
    static StatsPage& page = *new StatsPage([] {
        StatsPage p;
        const char* file = std::getenv("CORVANE_STATS_BENCH_FILE");
        if (!file || !*file) {
            p.skip = "set CORVANE_STATS_BENCH_FILE to an association file (home_fixture --teams 30 --season --state 99)";
            return p;
        }
        const auto home = std::filesystem::temp_directory_path() / ("corvane-stats-bench-" + std::to_string(::getpid()));
        if (!corvane::bench::startHeadlessProgram(CORVANE_BENCH_APP_DIR, home.string(), 1) ||
            !corvane::core::openAssociation(file, false, 0, false)) {
            p.skip = std::string("the association did not open: ") + file;
            return p;
        }
        p.handler = std::make_shared<corvane::ui::CStatsHTMLHandler>();
        return p;
    }());
    return page;
}

// False, the benchmark skipped with the reason, where the file did not open.
bool fileOpened(benchmark::State& state) {
    if (statsPage().skip.empty()) return true;
    state.SkipWithError(statsPage().skip.c_str());
    return false;
}

// The page's document loaded and filled (DocumentComplete), then flushed
// as the patch the browser gets.
void BM_StatsPageOpen(benchmark::State& state) {
    using namespace std::chrono;
    if (!fileOpened(state)) return;
    auto& p = statsPage();
    std::vector<double> fill;
    timeFillToPatch(state, [&](steady_clock::time_point start) -> Document& {
        // The pages of earlier rounds stay: a page host releases them later too.
        if (p.doc) p.kept.push_back({p.handler, p.doc});
        p.handler = std::make_shared<corvane::ui::CStatsHTMLHandler>();
        p.doc = Document::loadFile(p.handler->GetHTMLDocument(), "page-stats");
        p.doc->snapshot();
        p.handler->DocumentComplete(p.doc);
        fill.push_back(duration<double, std::milli>(steady_clock::now() - start).count());
        return *p.doc;
    });
    std::sort(fill.begin(), fill.end());
    state.counters["fill_median_ms"] = fill[fill.size() / 2];
}
BENCHMARK(BM_StatsPageOpen)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// The league's injuries page on the same file: the report built and set
// into the page, then flushed as the patch the browser gets. The page's
// second of busy message before it is not timed.
void BM_InjuriesPageFill(benchmark::State& state) {
    using namespace std::chrono;
    if (!fileOpened(state)) return;
    auto doc = Document::loadFile(corvane::core::process().programFolder + "/html/ainj.html", "page-injuries");
    doc->snapshot();
    timeFillToPatch(state, [&](steady_clock::time_point) -> Document& {
        auto list = doc->getElementById("tranData");
        list->setInnerHTML("");
        list->insertAdjacentHTML("beforeEnd", corvane::ui::buildInjuryReport(0));
        return *doc;
    });
}
BENCHMARK(BM_InjuriesPageFill)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// The box score window's page on the same file: games of the season in turn
// (the first of each tenth of them), the template loaded and filled, then
// flushed as the patch the browser gets.
void BM_BoxScoreFill(benchmark::State& state) {
    using namespace std::chrono;
    if (!fileOpened(state)) return;
    std::vector<std::int32_t> games;
    {
        auto rs = corvane::core::openAssocRecordset("SELECT GameID FROM BoxMaster ORDER BY GameID", dao::dbOpenSnapshot, 0);
        for (; !rs->IsEOF(); rs->MoveNext()) games.push_back(rs->get("GameID").toLongOrZero());
        rs->Close();
    }
    if (games.empty()) {
        state.SkipWithError("the file has no box scores");
        return;
    }
    std::size_t k = 0;
    std::shared_ptr<Document> doc;
    timeFillToPatch(state, [&](steady_clock::time_point) -> Document& {
        const std::int32_t game = games[(k++ % 10) * games.size() / 10];
        doc = Document::loadFile(corvane::ui::templatePath(2), "page-box");
        doc->snapshot();
        corvane::ui::fillBoxScorePage(*doc, game);
        return *doc;
    });
}
BENCHMARK(BM_BoxScoreFill)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);


}  // namespace

BENCHMARK_MAIN();
