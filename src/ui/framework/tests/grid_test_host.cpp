// The grid's browser test host: the real framework (session, page host,
// web bridge, work database) showing one test page with a grid of players
// whose names link, and a log of the events the grid's owner heard.
//
//   grid_test_host --app DIR --home DIR --page FILE [--rows N] [--cols N] [--row-height PX] [--port N]
//
// --row-height gives the rows the Height a page's grid may set (Row.Height),
// which the first sort takes off the rows it moves.
//
// Prints "URL <address with the token>" once it serves; stops on SIGTERM or
// SIGINT. Tests only: the program itself has no such page.
#include <deque>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/app_loop.h"
#include "core/app_context.h"
#include "core/work_db.h"
#include "platform/web/server.h"
#include "records/html_escape.h"
#include "ui/framework/html_grid.h"
#include "ui/framework/page_host.h"
#include "ui/framework/tests/test_page_host.h"
#include "ui/framework/ui_session.h"
#include "ui/framework/web_bridge.h"

namespace {

namespace fs = std::filesystem;
using namespace corvane;


// The log shows the latest eight events; a ninth drops the oldest.
constexpr std::size_t kLogLines = 8;
// The columns declaration() writes out by hand and fill() gives values for. Both count on from
// this number when --cols asks for more, so a new fixed column needs its Col text, its pair of
// cells and this number changed together.
constexpr int kFixedColumns = 6;

struct Options {
    std::string page;
    int rows = 12;
    int cols = kFixedColumns;
    std::string rowHeight;
};

// A name with markup characters, shown as written.
const char* const kNames[] = {"Abel Ortiz", "Ben O'Neil <Jr>", "Carl Dunn", "Dan Ruiz", "Eli Moss", "Finn Shaw",
                              "Gus Park", "Hal Reyes", "Ike Lowe", "Jon Wade", "Kip Hale", "Lou Baird"};
const char* const kTeams[] = {"Harbor Cats", "Mill City", "Bay Kings", "Ridge & Co"};

// Page handler and event receiver in one object, so the events of the grid it builds come back to
// it as log lines.
class GridTestPage : public ui::IGenericHTMLHandler, public ui::IHTMLGridEvents {
public:
    explicit GridTestPage(Options o) : o_(std::move(o)) {}

    std::string GetHTMLDocument() override { return o_.page; }
    void DocumentComplete(const std::shared_ptr<dom::Document>& doc) override {
        doc_ = doc;
        // The declaration has to be in the document first: the element "Stats" that init is given
        // exists only once this markup is parsed.
        doc_->getElementById("GridHost")->setInnerHTML(declaration());
        grid_ = std::make_shared<ui::CHTMLGrid>();
        grid_->setEvents(this);
        grid_->init(doc_, doc_->getElementById("Stats"), true);
        fill();
        if (auto* pages = ui::mainPages()) pages->DocVisible(true);
        ui::uiSession().setMainVisible(true);
    }
    bool unload() override {
        // The grid was handed this page as a plain pointer and is itself shared, so the pointer is
        // taken back before the page lets go; a grid kept alive elsewhere then has no page left to
        // call.
        if (grid_) grid_->setEvents(nullptr);
        grid_.reset();
        return true;
    }
    void setArgs(const Variant&) override {}
    void QueryUnload(bool&) override {}

    void CellClick(std::int32_t row, std::int32_t col, const dom::NodePtr&) override {
        log("CellClick " + std::to_string(row) + "," + std::to_string(col));
    }
    // Logs the row, its ItemData and the cancel flag as it arrived, leaving the flag alone. The
    // ItemData tells which player it is even after a sort, when the row number no longer does.
    void RowSelect(std::int32_t row, dom::NodePtr& el, bool& cancel) override {
        log("RowSelect " + std::to_string(row) + " " + el->attribute("ItemData") + (cancel ? " true" : " false"));
    }
    void HeaderClick(dom::NodePtr& el, std::int32_t dir, bool&) override {
        log("HeaderClick " + el->attribute("ColIndex") + " " + std::to_string(dir));
    }
    void SortComplete() override { log("SortComplete"); }

private:
    std::string declaration() const {
        std::string d = "<DIV ID=Stats cols=" + std::to_string(o_.cols) +
                        " DIVHeader=StatsHead DIVBody=StatsBody GridHeight=420 AllowSelect=true AllowEdit=true"
                        " AlternateColors=true BGColorEven=#ffffff BGColorOdd=#eef1f6"
                        " Header.BackColor=#17306a Header.ForeColor=#ffffff Sort.OverBackColor=#2c4f9a"
                        " Sort.OverForeColor=#ffffff Row.OverBackColor=#fff6cc Row.OverForeColor=#1d2433"
                        " HighLightBGColor=#cfe0ff HighLightFGColor=#12244d SortCol.BackColor=#dfe7f7"
                        " SortCol.ForeColor=#12244d GridFont=Arial GridFontSize=9pt BorderColor=#c9cdd6"
                        " Col1='Name,300,0,1,1,,Left,String' Col2='Team,220,0,1,1,,Left,String'"
                        " Col3='AVG,100,0,1,1,,Right,Double' Col4='HR,90,1,1,1,,Right,Long'"
                        " Col5='RBI,90,1,1,1,,Right,Long' Col6='ERA,100,0,1,1,,Right,Double'";
        // With --cols 8 this adds Col7='S7,...' and Col8='S8,...'; with six columns the loop does
        // not run. Each added column has to be matched by a pair of cells in fill().
        for (int n = kFixedColumns + 1; n <= o_.cols; ++n)
            d += " Col" + std::to_string(n) + "='S" + std::to_string(n) + ",44,0,1,1,,Right,Long'";
        if (!o_.rowHeight.empty()) d += " Row.Height=" + o_.rowHeight;
        return d + "></DIV>";
    }

    void fill() {
        grid_->clear();
        for (int i = 0; i < o_.rows; ++i) {
            const std::int32_t id = i + 1;
            // Twelve names serve any number of rows: row 12 starts over as "Abel Ortiz 12", so the
            // names stay different. The name is escaped below because it becomes part of markup.
            const std::string name = kNames[i % std::size(kNames)] + (i < 12 ? std::string() : " " + std::to_string(i));
            // Team indexes run 0, 3, 2, 1 and repeat, so neighbouring rows differ and a sort by
            // team has rows to move.
            const int team = (i * 7) % 4;
            // Two entries for each column, its text and a second one left empty, so six columns
            // take twelve. The numbers come from remainders, so they are the same in every run yet
            // out of order: HR begins 0, 13, 26, 39, 11, AVG stays within .200 to .349, and ERA
            // keeps two decimals, as in 5.27 for the second row.
            std::vector<Variant> cells = {
                "<SPAN PlayerLink=1 PlayerID=" + std::to_string(id) + " TeamID=" + std::to_string(team + 1) + ">" +
                    corvane::records::escapeHtml(name) + "</SPAN>",
                "",
                "<SPAN TeamLink=1 TeamID=" + std::to_string(team + 1) + ">" + corvane::records::escapeHtml(kTeams[team]) +
                    "</SPAN>",
                "",
                "." + std::to_string(200 + (i * 37) % 150),
                "",
                std::to_string((i * 13) % 41),
                "",
                std::to_string((i * 29) % 97),
                "",
                std::to_string(2 + (i * 11) % 4) + "." + std::to_string(10 + (i * 17) % 90),
                ""};
            for (int n = kFixedColumns + 1; n <= o_.cols; ++n) {
                cells.emplace_back(std::to_string((i * n * 31) % 200));
                cells.emplace_back("");
            }
            std::string extra;
            grid_->addRow("", id, extra, cells);
        }
        // The league totals, pinned under the players.
        std::vector<Variant> totals = {"<b>League totals</b>", "", "", "", ".271", "", "250", "", "700", "",
                                       "4.05", ""};
        std::string extra;
        // The totals carry the pinned marker where a player row carries its ID from 1 up, which is
        // what sets this row apart from the players.
        grid_->addRow("", ui::kPinnedRowItemData, extra, totals);
        grid_->refreshDisplay();
    }

    void log(const std::string& line) {
        // The line is kept even when the page has no "GridLog" element. The whole text is written
        // anew each time, as plain text, so markup in a line would show as written.
        lines_.push_back(line);
        if (lines_.size() > kLogLines) lines_.pop_front();
        std::string text;
        for (const auto& l : lines_) text += (text.empty() ? "" : "\n") + l;
        if (auto el = doc_->getElementById("GridLog")) el->setInnerText(text);
    }

    Options o_;
    std::shared_ptr<dom::Document> doc_;
    std::shared_ptr<ui::CHTMLGrid> grid_;
    std::deque<std::string> lines_;
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    int port = 0;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
        const std::string& v = args[i + 1];
        if (args[i] == "--app") corvane::core::process().programFolder = v;
        else if (args[i] == "--home") corvane::core::process().homeFolder = v;
        else if (args[i] == "--page") o.page = v;
        else if (args[i] == "--rows") o.rows = std::stoi(v);
        else if (args[i] == "--cols") o.cols = std::max(kFixedColumns, std::stoi(v));
        else if (args[i] == "--row-height") o.rowHeight = v;
        else if (args[i] == "--port") port = std::stoi(v);
        else {
            std::cerr << "unknown option " << args[i] << '\n';
            return 2;
        }
    }
    if (corvane::core::process().programFolder.empty() || corvane::core::process().homeFolder.empty() ||
        o.page.empty()) {
        std::cerr << "grid_test_host needs --app, --home and --page\n";
        return 2;
    }
    corvane::core::buildWorkDatabase();
    ui::test::PageHostOptions options{corvane::core::process().programFolder, port};
    options.messages = false;
    options.quiet = true;
    const int rc = ui::test::servePages(
        options, [&](ui::CPageHost& pages) { pages.activatePageHandler(std::make_shared<GridTestPage>(o), nullptr); });
    // Any record navigator still current is let go before the work database closes, so that none
    // outlives it.
    corvane::core::windows().currentRecordNavigator.reset();
    corvane::core::closeWorkDatabase();
    return rc;
}
