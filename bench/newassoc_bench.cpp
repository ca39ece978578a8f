// The new-association page's build against the headless build: the same
// configuration (8: 30 teams in two leagues of three divisions) and seed,
// built four times each in one run, alternating which goes first; the page runs headless, with its
// status lines and patches made as for a browser.
//
//   newassoc_bench --home DIR [--seed S]
//
// Its last line is {"headless_seconds":..,"page_seconds":..,"ratio":..}
// (the faster of the two runs of each).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "core/association.h"
#include "core/app_context.h"
#include "core/random2.h"
#include "creation/build_sequence.h"
#include "headless_season.h"
#include "league/league_structure.h"
#include "platform/dom/document.h"
#include "ui/framework/ui_session.h"
#include "ui/newassoc/create_assn_page.h"

namespace {

using namespace corvane;
using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

double headless(std::int32_t seed) {
    creation::NewAssociationChoices c;
    c.name = "Headless Build";
    c.replaceExisting = true;
    c.configuration = league::ac_30Teams_2Leagues_3Div_5PerDiv;
    core::randomSource().seed(seed);
    const auto start = Clock::now();
    creation::buildAssociation(c);
    const double s = seconds(start);
    corvane::core::closeAssociation();
    return s;
}

double throughPage(std::int32_t seed) {
    ui::NewAssociationStart start;
    start.unattended = true;
    start.fromSwitch = true;
    start.choices.name = "Page Build";
    start.choices.configuration = league::ac_30Teams_2Leagues_3Div_5PerDiv;
    core::randomSource().seed(seed);
    const auto from = Clock::now();
    auto page = std::make_shared<ui::CCreateAssnHTMLHandler>(start);
    page->handOverAfterBuild = false;
    auto doc = dom::Document::loadFile(page->GetHTMLDocument(), ui::uiSession().newDocumentId("page"));
    ui::uiSession().showMain(doc);
    page->DocumentComplete(doc);
    const double s = seconds(from);
    if (page->builtFile().empty()) std::cerr << "newassoc_bench: the page's build failed: " << page->failure() << "\n";
    page->unload();
    ui::uiSession().showMain(nullptr);
    corvane::core::closeAssociation();
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    std::string home;
    std::int32_t seed = 8;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--home") home = argv[i + 1];
        else if (arg == "--seed") seed = std::stoi(argv[i + 1]);
    }
    if (home.empty()) {
        std::cerr << "usage: newassoc_bench --home DIR [--seed S]\n";
        return 2;
    }
    if (!bench::startHeadlessProgram(CORVANE_BENCH_APP_DIR, home, seed)) return 1;
    double h = 1e9, p = 1e9;
    for (int round = 0; round < 4; ++round) {
        // Alternating which goes first: neither gains by a warm cache.
        double a = 0, b = 0;
        if (round % 2 == 0) {
            a = headless(seed);
            b = throughPage(seed);
        } else {
            b = throughPage(seed);
            a = headless(seed);
        }
        std::printf("round %d: headless %.2f s, page %.2f s\n", round + 1, a, b);
        h = std::min(h, a);
        p = std::min(p, b);
    }
    std::printf("{\"headless_seconds\":%.3f,\"page_seconds\":%.3f,\"ratio\":%.3f}\n", h, p, p / h);
    return 0;
}
