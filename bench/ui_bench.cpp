// The server-side document model on a page's hot paths: a grid of a few
// thousand rows parsed, filled, serialized and patched.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>

#include "platform/dom/document.h"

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

}  // namespace

BENCHMARK_MAIN();
