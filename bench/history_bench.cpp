// Times the history views on an association file: the box score fill of
// every post-season game and of regular-season games, and the almanac
// page's fill with its career records. Not part of the program.
//
//   history_bench --app DIR --home DIR --file FILE [--digests]
//
// --digests fills every box score of the file instead and prints each
// one's game id and a digest of its filled page, to set two builds' pages
// side by side.
#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "core/association.h"
#include "core/app_context.h"
#include "headless_season.h"
#include "platform/dao/dao.h"
#include "platform/dom/document.h"
#include "ui/framework/html_helpers.h"
#include "ui/history/almanac_page.h"
#include "ui/history/box_score_view.h"

namespace {

using namespace corvane;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

class TimedAlmanac : public ui::CAlmanacHTMLHandler {
public:
    void setDocument(std::shared_ptr<dom::Document> doc) { moDoc_ = std::move(doc); }
};

}  // namespace

int main(int argc, char** argv) {
    std::string app, home, file;
    bool digests = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--digests") {
            digests = true;
            continue;
        }
        if (i + 1 >= argc) break;
        if (a == "--app") app = argv[++i];
        else if (a == "--home") home = argv[++i];
        else if (a == "--file") file = argv[++i];
    }
    if (app.empty() || home.empty() || file.empty()) {
        std::cerr << "usage: history_bench --app DIR --home DIR --file FILE [--digests]\n";
        return 2;
    }
    if (!bench::startHeadlessProgram(app, home, 1)) return 1;
    if (!corvane::core::openAssociation(file, false, 0, false)) return 1;
    std::vector<std::int32_t> games;
    {
        auto rs = corvane::core::session().assocDb->OpenRecordset(
            std::string("SELECT GameID FROM BoxMaster WHERE PlayLevel = 2 ORDER BY GameID DESC") +
                (digests ? "" : " LIMIT 40"),
            dao::dbOpenSnapshot);
        for (; !rs->IsEOF(); rs->MoveNext()) games.push_back(rs->getValue(0).toLong());
        rs->Close();
    }
    std::vector<double> box;
    for (const auto g : games) {
        auto doc = dom::Document::loadFile(corvane::ui::templatePath(2));
        const auto t = Clock::now();
        ui::fillBoxScorePage(*doc, g);
        box.push_back(msSince(t));
        if (digests) std::printf("%d %zx\n", g, std::hash<std::string>{}(doc->body()->outerHTML()));
    }
    std::sort(box.begin(), box.end());
    TimedAlmanac almanac;
    almanac.setDocument(dom::Document::loadFile(corvane::core::process().programFolder + "/html/almanac.html"));
    auto t = Clock::now();
    almanac.buildPage();
    const double page = msSince(t);
    t = Clock::now();
    almanac.buildCareerRecords(0);
    const double career = msSince(t);
    t = Clock::now();
    almanac.buildSingleSeasonRecords(0);
    const double single = msSince(t);
    std::printf("{\"boxes\":%zu,\"box_median_ms\":%.1f,\"box_max_ms\":%.1f,\"almanac_fill_ms\":%.1f,"
                "\"career_records_ms\":%.1f,\"single_season_ms\":%.1f}\n",
                box.size(), box.empty() ? 0 : box[box.size() / 2], box.empty() ? 0 : box.back(), page, career, single);
    return 0;
}
