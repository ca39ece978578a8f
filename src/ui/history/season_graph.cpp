/*
 * Draws a player's season as a line chart, ERA for a pitcher and batting average for anyone else.
 * buildSeasonGraph collects the games as points and computes a value for each, seasonGraphSvg
 * turns the points into SVG text, and CSeasonGraphView puts that into its page. The number of
 * points steers all three: below two, no values are computed and the view shows no chart.
 */
#include "ui/history/season_graph.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

#include "core/assoc_data.h"
#include "core/date.h"
#include "core/app_context.h"
#include "core/paths.h"
#include "core/speech_news.h"
#include "platform/base/variant.h"
#include "platform/dao/dao.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "season/league_calendar.h"
#include "stats/player_accum_stats.h"
#include "stats/season_plays.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/ui_session.h"

#include "ui/history/history_support.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {

using namespace history;

using corvane::Variant;

namespace {


// Pads to two digits, so that 4 becomes "04" and the date labels have equal width.
std::string two(std::int32_t n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// Formats SVG coordinates with one decimal, which keeps the path text short.
std::string fmt(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

}  // namespace

// An unknown player gives an empty graph without a title. A lastGameID below 1 sets no upper
// limit; otherwise games with a higher ID are left out.
SeasonGraph buildSeasonGraph(std::int32_t playerID, std::int32_t lastGameID) {
    SeasonGraph graph;
    auto player = core::openAssocRecordset(
        "SELECT FirstName, LastName, PrimaryPos, PlayLevel FROM Player WHERE PlayerID = ?", dao::dbOpenSnapshot, 0,
        {playerID});
    if (player->IsEOF()) {
        player->Close();
        return graph;
    }
    // Position 1 marks a pitcher, and this flag then selects the games, the statistic, the title
    // and the axis.
    graph.pitcher = whole(player->get("PrimaryPos")) == 1;
    const std::int32_t level = whole(player->get("PlayLevel"));
    const std::string name = text(player->get("FirstName")) + " " + text(player->get("LastName"));
    player->Close();
    // The title's date is the league's, as no last game bounds the graph.
    const corvane::core::Date through = season::getCurrentDate();
    // The season's games at his level, from its plays wherever they are kept.
    struct GameDate {
        std::int32_t month, day;
        bool postseason;
    };
    // Game dates are read once into a map, so the loop over the player's games needs no query per
    // game.
    std::map<std::int32_t, GameDate> dates;
    for (auto g = core::openAssocRecordset("SELECT GamesID, GameMonth, GameDay, GameType FROM Games",
                                           dao::dbOpenSnapshot, dao::dbForwardOnly);
         !g->IsEOF(); g->MoveNext()) {
        dates[whole(g->getValue(0))] = {whole(g->getValue(1)), whole(g->getValue(2)), whole(g->getValue(3)) != 0};
    }
    for (const auto& [gameID, gameLevel] : stats::seasonGamesOf(playerID, graph.pitcher)) {
        // Games played at a level other than the player's present one are dropped, so a promoted
        // player's graph starts with his games at the new level.
        if (gameLevel != level || (lastGameID >= 1 && gameID > lastGameID)) continue;
        const auto date = dates.find(gameID);
        // A game without a row in Games has no date to label it with and is left out.
        if (date == dates.end()) continue;
        SeasonGraphPoint p;
        p.gameID = gameID;
        p.label = two(date->second.month) + "/" + two(date->second.day);
        p.postseason = date->second.postseason;
        graph.points.push_back(p);
    }
    graph.title = name + (graph.pitcher ? " ERA through " : " Batting Avg. through ") + core::longDateText(through);
    // A line needs two points. Stopping here saves the statistics loads, and the points keep their
    // count, by which the view tells one game from none.
    if (graph.points.size() < 2) return graph;
    // Statistics are loaded afresh for each point, so the time taken grows with the number of
    // games; the view shows a busy message meanwhile.
    for (auto& p : graph.points) {
        stats::CPlayerAccumStats line;
        line.setFromBoxScores(true);
        const std::int32_t last = p.gameID;
        line.loadRange(playerID, last, 0, false, false, true);
        const double v = std::strtod(line.stat(graph.pitcher ? 2 : 62).c_str(), nullptr);
        // An average is scaled to whole thousandths to fit the axis of 200 to 450: ".287" becomes
        // 287. An ERA is used as it is.
        p.value = graph.pitcher ? v : v * 1000;
    }
    return graph;
}

std::string seasonGraphSvg(const SeasonGraph& graph) {
    // The chart's frame and axis: 0 to 10 for an ERA, 200 to 450 for an average.
    const double lo = graph.pitcher ? 0 : 200, hi = graph.pitcher ? 10 : 450;
    // Gives grid steps of 0.5 for an ERA (10 / 20) and of 10 points for an average (250 / 25).
    const int divisions = graph.pitcher ? 20 : 25;
    const double left = 60, top = 40, width = 880, height = 400;
    const std::size_t n = graph.points.size();
    // Points are spaced evenly by index, not by date. With 5 points, index 2 lies at 60 + 880 * 2
    // / 4 = 500. A single point sits at the left edge, which avoids dividing by zero.
    auto x = [&](std::size_t i) { return left + (n > 1 ? width * static_cast<double>(i) / static_cast<double>(n - 1) : 0); };
    // SVG's y grows downwards, hence the 1 minus. An average of 325 is halfway up the range and
    // gives 40 + 400 * 0.5 = 240. Values outside the axis are held at its edge, so an ERA of 12 is
    // drawn at 10, though its tooltip still says 12.0.
    auto y = [&](double v) { return top + height * (1 - (std::clamp(v, lo, hi) - lo) / (hi - lo)); };
    auto line = [](double x1, double y1, double x2, double y2, const char* colour) {
        return "<line x1=\"" + fmt(x1) + "\" y1=\"" + fmt(y1) + "\" x2=\"" + fmt(x2) + "\" y2=\"" + fmt(y2) +
               "\" stroke=\"" + colour + "\" stroke-width=\"1\"/>";
    };
    auto label = [](double lx, double ly, const char* anchor, int size, const std::string& what) {
        return "<text x=\"" + fmt(lx) + "\" y=\"" + fmt(ly) + "\" text-anchor=\"" + anchor + "\" font-size=\"" +
               std::to_string(size) + "\" fill=\"#333\">" + records::escapeHtml(what) + "</text>";
    };
    // Adding 0.5 before the cut rounds to the nearest whole number, so 286.7 reads 287.
    auto valueText = [&](double v) {
        return graph.pitcher ? records::formatFixed(v, 1) : std::to_string(static_cast<int>(v + 0.5));
    };
    std::string svg = "<svg id=\"GraphChart\" xmlns=\"http://www.w3.org/2000/svg\" width=\"980\" height=\"500\" "
                      "viewBox=\"0 0 980 500\"><rect x=\"0\" y=\"0\" width=\"980\" height=\"500\" fill=\"#ffffff\"/>";
    svg += "<text x=\"490\" y=\"24\" text-anchor=\"middle\" font-size=\"15\" font-weight=\"bold\" fill=\"#13264f\">" +
           records::escapeHtml(graph.title) + "</text>";
    for (int d = 0; d <= divisions; ++d) {
        const double v = lo + (hi - lo) * d / divisions;
        svg += line(left, y(v), left + width, y(v), "#dde3ee");
        // Labelling every second grid line keeps the numbers apart; the 4 added to y centres the
        // text on its line.
        if (d % 2 == 0) svg += label(left - 6, y(v) + 4, "end", 11, valueText(v));
    }
    svg += line(left, top, left, top + height, "#333333") + line(left, top + height, left + width, top + height, "#333333");
    // One line per game type: the play-offs start their line afresh.
    struct Series {
        bool postseason;
        const char* name;
        const char* colour;
    };
    constexpr Series kSeries[] = {{false, "Regular Season", "#1f4fb8"}, {true, "Post Season", "#d35400"}};
    const bool both = std::any_of(graph.points.begin(), graph.points.end(), [](const auto& p) { return p.postseason; }) &&
                      std::any_of(graph.points.begin(), graph.points.end(), [](const auto& p) { return !p.postseason; });
    // Spaces the date labels. With 98 games every is 6, so indexes 0, 6, 12 and so on are
    // candidates; index 96 is dropped because (97 - 96) * 2 is less than 6, and the last game, 97,
    // is written instead.
    const std::size_t every = std::max<std::size_t>(1, n / 16);
    for (std::size_t i = 0; i < n; ++i) {
        // The last game's date is always written; a periodic one too close
        // before it would run into it.
        if ((i % every == 0 && (n - 1 - i) * 2 >= every) || i + 1 == n) svg += label(x(i), top + height + 16, "middle", 10, graph.points[i].label);
    }
    // Leaves room for two entries of 120 units, which start at x 700 and 820.
    double legendX = left + width - 2 * 120;
    for (const Series& series : kSeries) {
        std::string path;
        for (std::size_t i = 0; i < n; ++i) {
            if (graph.points[i].postseason != series.postseason) continue;
            // The first matching point starts the path with M and later ones add L. The index runs
            // over both game types, so the post-season line continues along the same axis, with a
            // gap after the regular season.
            path += (path.empty() ? "M" : " L") + fmt(x(i)) + " " + fmt(y(graph.points[i].value));
        }
        if (path.empty()) continue;
        svg += "<path d=\"" + path + "\" fill=\"none\" stroke=\"" + series.colour + "\" stroke-width=\"2\"/>";
        // With one game type the line needs no legend.
        if (!both) continue;
        // The legend, right-aligned under the dates.
        const double legendY = top + height + 40;
        svg += "<rect x=\"" + fmt(legendX) + "\" y=\"" + fmt(legendY - 6) + "\" width=\"14\" height=\"4\" fill=\"" +
               series.colour + "\"/>" + label(legendX + 18, legendY, "start", 11, series.name);
        legendX += 120;
    }
    // The circles come last so that they lie on top of the lines. Their title element gives a
    // tooltip such as "04/12: 287".
    for (std::size_t i = 0; i < n; ++i)
        svg += "<circle class=\"GraphPoint\" GameID=\"" + std::to_string(graph.points[i].gameID) + "\" cx=\"" +
               fmt(x(i)) + "\" cy=\"" + fmt(y(graph.points[i].value)) + "\" r=\"4\" fill=\"" +
               (graph.points[i].postseason ? "#d35400" : "#c0392b") + "\"><title>" + graph.points[i].label + ": " +
               valueText(graph.points[i].value) + "</title></circle>";
    return svg + "</svg>";
}

void CSeasonGraphView::showPlayer(std::int32_t playerID) {
    playerID_ = playerID;
    openWindow();
}

std::string CSeasonGraphView::DocName() { return core::programPath("\\html\\seasongraph.html"); }

void CSeasonGraphView::DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) {
    attach(oDoc);
    showBusyMessageIn(*moDoc_, "Loading....");
    SeasonGraph graph;
    try {
        graph = buildSeasonGraph(playerID_, 0);
    } catch (...) {
        // The busy message must go on failure too, or it would stay on the page while the
        // exception travels on.
        hideBusyMessageIn(moDoc_.get());
        throw;
    }
    hideBusyMessageIn(moDoc_.get());
    auto chart = moDoc_->getElementById("Chart");
    auto notice = moDoc_->getElementById("Insufficient");
    if (graph.points.size() >= 2) {
        if (chart) {
            chart->setInnerHTML(seasonGraphSvg(graph));
            chart->style().set("display", "");
        }
        caption_ = "Season Performance Analysis";
    } else if (graph.points.size() == 1) {
        // The notice is for exactly one game; with none, the page gets just its ordinary caption.
        if (notice) notice->style().set("display", "");
        caption_ = "Season Graph - Insufficient Data";
    } else {
        caption_ = "Season Performance Analysis";
    }
    if (auto el = pageElement(moDoc_, "GraphCaption")) el->setInnerText(caption_);
}

void CSeasonGraphView::onEvent(dom::Event& e) {
    if (e.type == "click" && e.srcElement && e.srcElement->id() == "Command1") closeWindow();
}

void showSeasonGraph(std::int32_t playerID) {
    CSeasonGraphView view;
    view.showPlayer(playerID);
}

}  // namespace corvane::ui
