/*
 * Builds the pop-up pages about one player: a season game log as HTML tables, and chart windows
 * that plot ratings or statistics by year as SVG. A show method first reads what the caption or
 * the early checks need, then opens the window; the page arrives later through DocumentComplete,
 * which attaches to it before filling it. Page events come back to onEvent, which finds its target
 * from attributes the HTML was written with, such as GameID or Zoom. The chart data are gathered
 * as panes of labelled points apart from the drawing, so the same panes serve the small charts and
 * the zoomed one.
 */
#include "ui/player/player_views.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "ui/framework/msgbox.h"
#include "core/locale_number.h"
#include "core/speech_news.h"
#include "core/world_info.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/lookups.h"
#include "ui/framework/view_openers.h"
#include "records/view_targets.h"
#include "season/league_calendar.h"
#include "stats/player_accum_stats.h"
#include "stats/season_plays.h"
#include "ui/framework/generic_window.h"
#include "ui/framework/html_helpers.h"
#include "ui/framework/ui_session.h"
#include "ui/player/player_values.h"

namespace corvane::ui {
namespace {

using corvane::Variant;
using namespace player;

std::string esc(const std::string& s) { return records::escapeHtml(s); }

// Keeps the last two digits behind an apostrophe: 1998 gives '98 and 2003 gives '03. A year of one
// digit is used whole, since substr would otherwise start before the text.
std::string seasonLabel(std::int32_t calendarYear) {
    const std::string y = num(calendarYear);
    return "'" + y.substr(y.size() >= 2 ? y.size() - 2 : 0);
}

// When found is false there was no Player row and the other fields hold their defaults, so callers
// test it first.
struct PlayerHead {
    bool found = false, pitcher = false, retired = false;
    std::string caption;
};
// The text in what ends the caption, as in "Ann Lee(Age 27) - Ratings History". Callers that need
// just the flags pass an empty text. A Null Retired counts as not retired.
PlayerHead headOf(std::int32_t playerID, const char* what) {
    PlayerHead h;
    auto rs = query("SELECT FirstName, LastName, Age, Retired, PrimaryPos FROM Player WHERE PlayerID = ?", {playerID});
    if (rs->IsEOF()) return h;
    h.found = true;
    h.pitcher = whole(rs->get("PrimaryPos")) == 1;
    h.retired = !rs->get("Retired").isNull() && rs->get("Retired").toBool();
    h.caption = text(rs->get("FirstName")) + " " + text(rs->get("LastName")) + "(Age " + num(whole(rs->get("Age"))) +
                ") - " + what;
    return h;
}

// A pop-up view of one player: opens modally, hears its page's events
// and lets go of the page and the window when it closes.
class CPlayerPopup : public IGenericHostCallBack {
protected:
    // The local copy keeps the window alive while init runs. closeDown resets window_, and without
    // keep that could destroy the window inside its own call.
    void open() {
        window_ = std::make_shared<CGenericHTMLWindow>(uiSession());
        auto keep = window_;
        keep->init(*this);
    }
    // Must run before anything touches doc_. The handler captures this, so the object has to
    // outlive the subscription, which closeDown ends.
    void attach(const std::shared_ptr<dom::Document>& doc) {
        doc_ = doc;
        listening_ = uiSession().listen(*doc_, [this](dom::Event& e) { onEvent(e); });
    }
    // Does nothing once closeDown has dropped the window.
    void closeWindow() {
        if (window_) window_->closeWindow();
    }
    virtual void onEvent(dom::Event& e) = 0;

public:
    // Stops the events before letting the document go, so no handler runs against a page already
    // released. The exchange sets listening_ to 0 before the call, so a second closeDown does not
    // unsubscribe again.
    void closeDown() override {
        if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
        doc_.reset();
        window_.reset();
    }

protected:
    std::shared_ptr<CGenericHTMLWindow> window_;
    std::shared_ptr<dom::Document> doc_;
    // The subscription's handle; 0 means not listening.
    int listening_ = 0;
};

// --- Game log ---

std::string gameLogHeader(bool pitcher) {
    // Leaves the TABLE open for the caller to add rows and close. Both variants have 14 columns,
    // which must match the cells written per row and the colspan of the post-season heading.
    return pitcher ? "<TABLE cellpadding=2 class=pl-table><TR style='font-weight:bold'><TD>Date</TD><TD>Opponent</TD>"
                     "<TD>IP</TD><TD>H</TD><TD>R</TD><TD>ER</TD><TD>BB</TD><TD>K</TD><TD>#Pit</TD><TD>BF</TD>"
                     "<TD>DEC</TD><TD>ERA</TD><TD>&nbsp;</TD><TD>&nbsp;</TD></TR>"
                   : "<TABLE cellpadding=2 class=pl-table><TR style='font-weight:bold'><TD>Date</TD><TD>Opponent</TD>"
                     "<TD>AB</TD><TD>R</TD><TD>H</TD><TD>RBI</TD><TD>BB</TD><TD>K</TD><TD>2B</TD><TD>3B</TD>"
                     "<TD>HR</TD><TD>AVG</TD><TD>&nbsp;</TD><TD>&nbsp;</TD></TR>";
}

}  // namespace

// The page needs an element with the id GameLog, while PlayerName may be missing. An unknown
// player leaves the page untouched. Finished tables are added at the end of GameLog, so a second
// call on the same page would append a second log.
void fillPlayerGameLog(dom::Document& doc, std::int32_t playerID) {
    auto p = query("SELECT FirstName, LastName, PrimaryPos FROM Player WHERE PlayerID = ?", {playerID});
    if (p->IsEOF()) return;
    const std::string name = text(p->get("FirstName")) + " " + text(p->get("LastName"));
    const bool pitcher = whole(p->get("PrimaryPos")) == 1;
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (auto n = doc.getElementById("PlayerName")) n->setInnerText(name + " - Major League Game Log");
    auto log = doc.getElementById("GameLog");
    const auto today = season::getCurrentDate();
    std::string buffer = "<SPAN style='color:black;font-size:9pt'>Through " + esc(core::longDateText(today)) +
                         "</SPAN><BR>" + gameLogHeader(pitcher);
    // One row per completed game he took part in, with his box-score line:
    // the season's plays, archived or not, name the games.
    struct Box {
        std::int32_t month, day, boxID, homeTeam, visTeam;
        bool postseason;
    };
    // Keyed by game and play level, so the same game number at two levels stays apart. Loading all
    // completed games once spares a lookup query per game in the loop below.
    std::map<std::pair<std::int32_t, std::int32_t>, Box> boxes;
    for (auto b = query("SELECT g.GamesID, b.PlayLevel, g.GameMonth, g.GameDay, b.BoxID, b.HomeTeam, b.VisTeam, "
                        "g.GameType FROM Games g JOIN BoxMaster b ON b.GameID = g.GamesID WHERE g.Completed <> 0",
                        {});
         !b->IsEOF(); b->MoveNext()) {
        // The values are read by position and depend on the column order of the SELECT: 0 and 1
        // form the key, 2 to 6 fill the numbers in the order Box declares them, and a nonzero
        // GameType in 7 marks a post-season game.
        boxes[std::make_pair(whole(b->getValue(0)), whole(b->getValue(1)))] =
            Box{whole(b->getValue(2)), whole(b->getValue(3)), whole(b->getValue(4)), whole(b->getValue(5)),
                whole(b->getValue(6)), whole(b->getValue(7)) != 0};
    }
    // Counts the rows written, not the games looked at; it drives both the row shading and the
    // splitting into tables.
    int counter = 0;
    // The play-offs count their own running line: their games come under a heading.
    bool postseasonHeaded = false;
    // Without a registered view the link cell becomes a blank one, so the row keeps its 14 cells.
    const bool boxViews = static_cast<bool>(records::viewTargets().newBoxScoreView);
    const bool logs = static_cast<bool>(records::viewTargets().newGameLogView);
    for (const auto& [gameID, level] : stats::seasonGamesOf(playerID, pitcher)) {
        const auto box = boxes.find(std::make_pair(gameID, level));
        // Games without a completed box, and below those without a line for this player, are
        // skipped before the counter moves, so the shading keeps alternating.
        if (box == boxes.end()) continue;
        // The table name is one of two fixed texts; the player and box numbers are bound as
        // parameters.
        auto line = query(std::string("SELECT * FROM ") + (pitcher ? "BoxPitchingDetail" : "BoxHittingDetail") +
                              " WHERE PlayerID = ? AND BoxID = ?",
                          {playerID, box->second.boxID});
        if (line->IsEOF()) continue;
        // Every tenth row starts a new table with its own header. The test comes before the row is
        // added, so the first table holds rows 1 to 9 and the next 10 to 19.
        if (++counter % 10 == 0) {
            log->insertAdjacentHTML("beforeend", buffer + "</TABLE>");
            buffer = gameLogHeader(pitcher);
        }
        // Written once, ahead of the first post-season row in the order seasonGamesOf gives. It
        // follows the table split, so the heading lands in the same table as that row.
        if (box->second.postseason && !postseasonHeaded) {
            buffer += "<TR class=pl-heading><TD colspan=14>Post Season</TD></TR>";
            postseasonHeaded = true;
        }
        // A HomeVisIndex of 1 means the player's side was at home, so the opponent is the visiting
        // team; otherwise it is the home team, shown with an @ in front.
        const bool home = whole(line->get("HomeVisIndex")) == 1;
        const std::int32_t opponent = home ? box->second.visTeam : box->second.homeTeam;
        // Keeps the index into kMonths between 0 and 11: a Null month reads as 0 and is shown as
        // Jan.
        const std::int32_t month = std::clamp(box->second.month, 1, 12);
        // Day 5 of month 4 reads "Apr. 05". Odd rows are white and even ones light cyan, and any
        // level other than 2 is marked as minor.
        std::string row = "<TR style='background-color:" + std::string(counter % 2 ? "white" : "lightcyan") +
                          "'><TD>" + kMonths[month - 1] + ". " + (box->second.day < 10 ? "0" : "") +
                          num(box->second.day) + "</TD><TD>" + (home ? "" : "@") +
                          esc(records::team_getTeamNameByID(opponent)) + (level != 2 ? " (Minor) " : " (Major) ") +
                          "</TD>";
        // A fresh object for each row, loaded for this game, supplies the cell under ERA or AVG;
        // that figure is not added up from the box lines read here.
        stats::CPlayerAccumStats running;
        running.loadRange(playerID, gameID, 0, false, false, true);
        // Appends the value as raw HTML, so text from the database has to be escaped before it is
        // passed, as PitcherStats is.
        auto c = [&](const std::string& v) { row += "<TD>" + v + "</TD>"; };
        if (pitcher) {
            const std::int32_t fraction = whole(line->get("IP_Fraction"));
            // Six innings and a fraction of 2 read "6 2/3"; a fraction of 0 leaves just "6". The
            // pitch count further down is the sum of balls and strikes.
            c(num(whole(line->get("iP"))) + (fraction > 0 ? " " + num(fraction) + "/3" : ""));
            for (const char* col : {"Hits", "Runs", "ER", "BB", "K"}) c(num(whole(line->get(col))));
            c(num(whole(line->get("balls")) + whole(line->get("strikes"))));
            c(num(whole(line->get("BF"))));
            c(esc(text(line->get("PitcherStats"))));
            c(running.stat(2));
        } else {
            for (const char* col : {"ab", "Runs", "Hits", "rbi", "BB", "K", "Doubles", "Triples", "Hrs"})
                c(num(whole(line->get(col))));
            c(running.stat(62));
        }
        // Numbers only, so the attributes need no quotes. CPlayerGameLog::onEvent reads GameID
        // back from the clicked SPAN.
        const std::string ids = " GameID=" + num(gameID) + " Level=" + num(level);
        c(boxViews ? "<IMG src='images/mag.svg'>&nbsp;<SPAN Action=BOX class=link" + ids + ">Box Score...</SPAN>&nbsp;&nbsp;"
                   : "&nbsp;");
        c(logs ? "<IMG src='images/mag.svg'>&nbsp;<SPAN Action=GAMELOG class=link" + ids + ">Detailed Log...</SPAN>"
               : "&nbsp;");
        buffer += row + "</TR>";
    }
    // Writes what has gathered since the last split. With no games at all, the page still gets the
    // date line and a table holding just its header.
    log->insertAdjacentHTML("beforeend", buffer + "</TABLE>");
}

namespace {

// Runs from show to open, then DocumentComplete, which attaches the page and has the log filled
// in.
class CPlayerGameLog : public CPlayerPopup {
public:
    explicit CPlayerGameLog(std::int32_t playerID) : playerID_(playerID) {}
    // Name and position are read before open because Caption is built from them. For an unknown
    // player no window appears.
    void show() {
        auto p = query("SELECT FirstName, LastName, PrimaryPos FROM Player WHERE PlayerID = ?", {playerID_});
        if (p->IsEOF()) return;
        name_ = text(p->get("FirstName")) + " " + text(p->get("LastName"));
        pitcher_ = whole(p->get("PrimaryPos")) == 1;
        open();
    }
    // Refuses to unload while the log is being filled, as build is still writing to the document
    // then.
    bool OKToUnload() override { return !building_; }
    std::string DocName() override { return core::process().programFolder + "/html/playerLog.html"; }
    std::string Caption() override {
        return name_ + " - " + num(core::worldInfo().getLong(core::winCurrentYear)) + " " +
               (pitcher_ ? "Pitching" : "Hitting") + " Log";
    }
    bool ShowTitleBar() override { return true; }
    bool ShowMenu() override { return true; }
    void DocumentComplete(const std::shared_ptr<dom::Document>& doc) override {
        attach(doc);
        build();
    }

private:
    // The flag brackets the fill: it holds back unloading and makes onEvent ignore clicks until
    // the tables are there.
    void build() {
        building_ = true;
        fillPlayerGameLog(*doc_, playerID_);
        building_ = false;
    }
    void onEvent(dom::Event& e) override {
        if (e.type != "click" || building_ || !e.srcElement) return;
        // Upper-cased so that the page may spell its actions in any case. An element without a
        // known action is ignored.
        const std::string action = corvane::upperAscii(e.srcElement->attribute("Action"));
        if (action == "BOX") ui::showBoxScore(e.srcElement->attributeLong("GameID"));
        else if (action == "GAMELOG") ui::showGameLog(e.srcElement->attributeLong("GameID"));
        else if (action == "CLOSE") closeWindow();
    }

    std::int32_t playerID_;
    std::string name_;
    bool pitcher_ = false;
    bool building_ = false;
};

// --- Charts ---

struct PaneSource {
    const char* title;
    // A column of PlayerAccum, one value per past season.
    const char* history;  // "" for none
    // The matching column of ScoutEvals for the season under way; the two tables often name the
    // same rating differently, as with StuffRating and Stuff.
    const char* current;
    double factor = 1;
};

// The order here is the order of the panes on the page, and so also the numbering behind the Zoom
// attributes.
constexpr PaneSource kPitcherRatings[] = {{"Stuff", "StuffRating", "Stuff"},
                                          {"Control", "ControlRating", "Control"},
                                          {"Velocity", "VelocityRating", "Velocity"},
                                          {"Endurance", "EnduranceRating", "Endurance"},
                                          {"Potential", "ImprovementSeed", "FuturePotential"}};
constexpr PaneSource kHitterRatings[] = {{"Contact", "ContactRating", "Contact"}, {"Power", "PowerRating", "Power"},
                                         {"Eye", "EyeRating", "Eye"},             {"Hands", "Hands", "Hands"},
                                         {"Range", "range", "Range"},             {"Potential", "ImprovementSeed", "FuturePotential"}};

std::int32_t currentSeasonYear() { return season::getCurrentDate().year; }

// A chart window: its panes as SVG, a zoomed pane, the OK button.
class CHistoryChart : public CPlayerPopup {
public:
    CHistoryChart(std::int32_t playerID, bool stats) : playerID_(playerID), stats_(stats) {}
    // Gathers the panes before opening, so a retired player without any points gets a message
    // instead of an empty window. Checking the first pane is enough because each season adds a
    // point to every pane. An active player passes, since the current season adds a point as well.
    void show() {
        const PlayerHead head = headOf(playerID_, stats_ ? "Statistical History" : "Ratings History");
        if (!head.found) return;
        caption_ = head.caption;
        panes_ = stats_ ? statsHistoryPanes(playerID_, level_) : ratingsHistoryPanes(playerID_);
        if (head.retired && (panes_.empty() || panes_.front().points.empty())) {
            sayNoHistory(head.pitcher);
            return;
        }
        open();
    }
    std::string DocName() override { return core::process().programFolder + "/html/playerChart.html"; }
    std::string Caption() override { return caption_; }
    // The size is given in twips: 864 pixels wide here and 650 high below.
    std::int32_t InitialWidth() override { return 864 * kTwipsPerPixel; }
    std::int32_t InitialHeight() override { return 650 * kTwipsPerPixel; }
    bool ShowTitleBar() override { return true; }
    bool showX() override { return true; }
    bool AllowESC() override { return true; }
    // The panes were already filled by show; attach must come first because draw looks its
    // elements up through doc_.
    void DocumentComplete(const std::shared_ptr<dom::Document>& doc) override {
        attach(doc);
        if (auto intro = pageElement(doc_, "Intro"))
            intro->setInnerText(stats_ ? "The charts below detail this players statistical performance over time from "
                                         "past seasons."
                                       : "The charts below detail the ratings your scout gave this player each year.  "
                                         "These charts can be useful in spotting trends in a player's skills as they "
                                         "change over time.");
        // Only statistics have a level to choose. Clearing the inline display value lets the box
        // show.
        if (stats_)
            if (auto box = pageElement(doc_, "LevelBox")) box->style().set("display", "");
        draw();
    }

private:
    // The statistics message of a hitter has always carried its own title.
    void sayNoHistory(bool pitcher) const {
        if (stats_)
            ui::msgBox("No statistical history available for this player.", vbInformation,
                          pitcher ? core::appTitle() : "Baseball");
        else
            ui::msgBox("No ratings history available for this player -- he never made it to pro ball.",
                          vbInformation, core::appTitle());
    }
    // Returns the fixed top of the axis. Ratings take it from the chosen scale, so their panes can
    // be compared with one another; for statistics 0 tells chartSvg to find a top from the values.
    double maximum() const {
        if (stats_) return 0;
        switch (core::worldInfo().getLong(core::winRatingsScale)) {
            case 1: return 5;
            case 2: return 8;
            case 3: return 10;
            case 4: return 20;
            case 5: return 50;
            default: return 100;
        }
    }
    // Replaces all the panes at once. Each Zoom button carries the index of its pane in panes_,
    // which onClick uses to find the data again, so page and vector must be renewed together.
    void draw() {
        std::string html;
        for (std::size_t i = 0; i < panes_.size(); ++i)
            html += "<div class=pc-pane><div class=pc-title>" + esc(panes_[i].title) + "</div>" +
                    chartSvg(panes_[i], maximum(), 267, 190) + "<span class='button pc-zoom' id=cmdZoom" + num(i) +
                    " Zoom=" + num(i) + ">Zoom...</span></div>";
        if (auto p = pageElement(doc_, "Panes")) p->setInnerHTML(html);
    }
    void onEvent(dom::Event& e) override {
        if (e.type == "click") onClick(e);
        else if (e.type == "change") onChange(e);
    }
    void onChange(dom::Event& e) {
        if (!e.srcElement || corvane::lowerAscii(e.srcElement->id()) != "cmbminorsmajors") return;
        // The level is the number at the start of the chosen value: 2 reads the majors, another
        // number the minor-league rows of that level.
        level_ = static_cast<std::int32_t>(core::leadingNumber(e.srcElement->value()));
        panes_ = statsHistoryPanes(playerID_, level_);
        const PlayerHead head = headOf(playerID_, "Statistical History");
        // A retired player may have seasons at one level and none at another. Choosing the empty
        // one gives the message and closes the window; the return keeps the drawing below from
        // running on a page that is closing.
        if (head.retired && (panes_.empty() || panes_.front().points.empty())) {
            sayNoHistory(head.pitcher);
            closeWindow();
            return;
        }
        draw();
        // An enlarged chart would still show the previous level, so the view goes back to the
        // small panes.
        zoomOut();
    }
    // Undoes what a Zoom click did: hides the enlarged chart and its button and brings the panes
    // back. Without a page there is nothing to do.
    void zoomOut() {
        if (!doc_) return;
        for (const char* id : {"Zoomed", "cmdZoomOut"})
            if (auto el = doc_->getElementById(id)) el->style().set("display", "none");
        if (auto el = pageElement(doc_, "Panes")) el->style().set("display", "");
    }
    void onClick(dom::Event& e) {
        if (!e.srcElement) return;
        // Lower-cased once, so the ids below are compared in lower case whatever the page's
        // spelling.
        const std::string id = corvane::lowerAscii(e.srcElement->id());
        if (id == "command1") {
            closeWindow();
        } else if (id == "cmdzoomout") {
            zoomOut();
        } else if (e.srcElement->hasAttribute("Zoom")) {
            // A negative number turns into a huge unsigned one, so the single check against the
            // size rejects both ends.
            const auto i = static_cast<std::size_t>(e.srcElement->attributeLong("Zoom"));
            if (i >= panes_.size()) return;
            if (auto z = pageElement(doc_, "Zoomed")) {
                // Drawn anew from the same points at 846 by 467 rather than stretched, which keeps
                // the text and markers at their normal size.
                z->setInnerHTML("<div class=pc-zoom-title>" + esc(panes_[i].title) + "</div>" +
                                chartSvg(panes_[i], maximum(), 846, 467));
                z->style().set("display", "");
            }
            if (auto p = pageElement(doc_, "Panes")) p->style().set("display", "none");
            if (auto b = pageElement(doc_, "cmdZoomOut")) b->style().set("display", "");
        }
    }

    std::int32_t playerID_;
    bool stats_;
    // Starts at 2, the majors, which is also what the first load in show uses.
    std::int32_t level_ = 2;
    std::string caption_;
    std::vector<ChartPane> panes_;
};

}  // namespace

// An unknown player gives no panes; a known one gives all of them, though their points may be
// empty. This difference is why the callers test both cases.
std::vector<ChartPane> ratingsHistoryPanes(std::int32_t playerID) {
    const PlayerHead head = headOf(playerID, "");
    std::vector<ChartPane> panes;
    if (!head.found) return panes;
    // The two tables differ in length, five ratings against six, so they are copied into one
    // vector type.
    const auto sources = head.pitcher ? std::vector<PaneSource>(std::begin(kPitcherRatings), std::end(kPitcherRatings))
                                      : std::vector<PaneSource>(std::begin(kHitterRatings), std::end(kHitterRatings));
    for (const auto& s : sources) panes.push_back({s.title, {}});
    const std::int32_t start = core::worldInfo().getLong(core::winStartYear);
    for (auto rs = query("SELECT * FROM PlayerAccum WHERE PlayerID = ? ORDER BY YearNumber ASC", {playerID});
         !rs->IsEOF(); rs->MoveNext()) {
        // Season numbers count from 1: with a start year of 2000, season 3 is 2002 and is labelled
        // '02.
        const std::string label = seasonLabel(start + whole(rs->get("YearNumber")) - 1);
        for (std::size_t i = 0; i < sources.size(); ++i)
            panes[i].points.push_back({label, true, double(records::toRatingsScale(rs->get(sources[i].history)))});
    }
    if (!head.retired) {
        // Uses the user's own scout, or the scout of team 1 when the session has none. Without an
        // evaluation the season still gets a point, but one without a value, so it keeps its place
        // on the axis.
        auto eval = query("SELECT * FROM ScoutEvals WHERE PlayerID = ? AND ScoutID = ?",
                          {playerID, core::session().userScoutID ? core::session().userScoutID
                                                                  : records::getScoutIDByTeam(1)});
        const std::string label = seasonLabel(currentSeasonYear());
        for (std::size_t i = 0; i < sources.size(); ++i)
            panes[i].points.push_back(eval->IsEOF() ? ChartPoint{label, false, 0}
                                                    : ChartPoint{label, true,
                                                                 double(records::toRatingsScale(
                                                                     eval->get(sources[i].current)))});
    }
    return panes;
}

// Gives panes like ratingsHistoryPanes, but a Null statistic reads as 0 and is plotted as a value,
// not left as a gap.
std::vector<ChartPane> statsHistoryPanes(std::int32_t playerID, std::int32_t level) {
    const PlayerHead head = headOf(playerID, "");
    std::vector<ChartPane> panes;
    if (!head.found) return panes;
    const bool majors = level == 2;
    // Title, majors column, minors column, current column, factor.
    struct Source {
        const char* title;
        const char* majors;
        const char* minors;
        const char* current;
        // Rates are shown in thousandths: an average of 0.275 times 1000 is plotted as 275. Counts
        // and ERA keep a factor of 1.
        double factor;
    };
    // The same statistic goes by different column names in the two history tables, such as Wins
    // and P_Wins, so each source names both.
    const std::vector<Source> sources =
        head.pitcher ? std::vector<Source>{{"ERA", "P_Era", "P_ERA", "P_Era", 1},
                                           {"Wins", "Wins", "P_Wins", "Wins", 1},
                                           {"Losses", "Losses", "P_Losses", "Losses", 1},
                                           {"BB", "P_BB", "P_BB", "P_BB", 1},
                                           {"K", "P_K", "P_K", "P_K", 1}}
                     : std::vector<Source>{{"AVG", "B_Avg", "B_AVG", "B_Avg", 1000},
                                           {"HR", "B_HR", "B_HR", "B_HR", 1},
                                           {"RBI", "RBI", "B_RBI", "RBI", 1},
                                           {"OPS", "B_OPS", "B_OPS", "B_OPS", 1000},
                                           {"SLG", "B_Slug", "B_SLG", "B_Slug", 1000}};
    for (const auto& s : sources) panes.push_back({s.title, {}});
    const std::int32_t start = core::worldInfo().getLong(core::winStartYear);
    auto rs = majors ? query("SELECT * FROM PlayerAccum WHERE PlayerID = ? ORDER BY YearNumber ASC", {playerID})
                     : query("SELECT * FROM MinorStats WHERE PlayerID = ? AND Level = ? ORDER BY YearNumber ASC",
                             {playerID, level});
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t y = whole(rs->get("YearNumber"));
        // PlayerAccum holds a season number, which is turned into a year from the start year; the
        // minor-league rows are labelled with their YearNumber as it stands.
        const std::string label = seasonLabel(majors ? start + y - 1 : y);
        for (std::size_t i = 0; i < sources.size(); ++i)
            panes[i].points.push_back(
                {label, true, number(rs->get(majors ? sources[i].majors : sources[i].minors)) * sources[i].factor});
    }
    if (!head.retired) {
        // Read without a check for an empty result, because headOf has already found this Player
        // row.
        auto p = query("SELECT * FROM Player WHERE PlayerID = ?", {playerID});
        const std::string label = seasonLabel(currentSeasonYear());
        for (std::size_t i = 0; i < sources.size(); ++i)
            panes[i].points.push_back({label, true, number(p->get(sources[i].current)) * sources[i].factor});
    }
    return panes;
}

// A positive maximum fixes the top of the axis; 0 or less has it worked out from the points. The
// axis starts at 0. An empty pane still gives a frame with its grid.
std::string chartSvg(const ChartPane& pane, double maximum, int width, int height) {
    // The left margin holds the axis numbers and the bottom one the season labels. A chart of 267
    // by 190 leaves a plot of 217 by 154.
    const int left = 40, right = 10, top = 10, bottom = 26;
    const int plotW = width - left - right, plotH = height - top - bottom;
    double top_ = maximum;
    if (top_ <= 0) {
        for (const auto& p : pane.points)
            if (p.hasValue) top_ = std::max(top_, p.value);
        // Adds a tenth of headroom over the highest value. With no positive value the top becomes
        // 1, which keeps the logarithm and the later divisions valid.
        top_ = top_ <= 0 ? 1 : top_ * 1.1;
        // A round top: 1, 2 or 5 times a power of ten.
        const double step = std::pow(10.0, std::floor(std::log10(top_ / 5)));
        // The top becomes five equal steps of a round size. A highest value of 42 gives 46.2, so
        // step is 1; tops of 5, 10 and 25 are too low and 50 is taken, with lines at 0, 10, 20 and
        // so on. The factor 10 lets the loop end with a match, as step is more than a tenth of
        // top_ / 5.
        for (double m : {1.0, 2.0, 5.0, 10.0})
            if (step * m * 5 >= top_) {
                top_ = step * m * 5;
                break;
            }
    }
    std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' class='pc-chart' width='" + num(width) + "' height='" +
                      num(height) + "' viewBox='0 0 " + num(width) + " " + num(height) + "'>";
    svg += "<rect x='" + num(left) + "' y='" + num(top) + "' width='" + num(plotW) + "' height='" + num(plotH) +
           "' class='pc-plot'/>";
    // Six lines from 0 at the bottom to the top value, as SVG y grows downwards. A whole number is
    // labelled without decimals, another with two: a top of 8 gives 1.60 for the first line.
    for (int i = 0; i <= 5; ++i) {
        const int y = top + plotH - plotH * i / 5;
        const double v = top_ * i / 5;
        svg += "<line x1='" + num(left) + "' x2='" + num(left + plotW) + "' y1='" + num(y) + "' y2='" + num(y) +
               "' class='pc-grid'/><text x='" + num(left - 4) + "' y='" + num(y + 4) + "' class='pc-axis' text-anchor='end'>" +
               records::formatFixed(v, v == std::floor(v) ? 0 : 2) + "</text>";
    }
    const std::size_t n = pane.points.size();
    // Points spread evenly, 12 pixels in from either edge; in a plot 217 wide, three points fall
    // at x 52, 148 and 245. A lone point sits in the middle, which also avoids dividing by n - 1
    // when that is 0.
    auto xOf = [&](std::size_t i) { return left + (n <= 1 ? plotW / 2 : 12 + int(double(plotW - 24) * i / (n - 1))); };
    // A value above a fixed top is held at the upper edge and a negative one at the base line. In
    // a plot 154 high, 25 of 50 lands at y 87.
    auto yOf = [&](double v) { return top + plotH - int(std::lround(std::clamp(v / top_, 0.0, 1.0) * plotH)); };
    std::string path;
    for (std::size_t i = 0; i < n; ++i) {
        // Seasons without a value are left out of the path, so the line runs straight from the
        // point before to the one after.
        if (!pane.points[i].hasValue) continue;
        path += (path.empty() ? "M" : " L") + num(xOf(i)) + " " + num(yOf(pane.points[i].value));
    }
    if (!path.empty()) svg += "<path d='" + path + "' class='pc-line'/>";
    // The markers are written after the line and so lie on top of it. A season without a value
    // also gets its label and a small mark on the base line.
    for (std::size_t i = 0; i < n; ++i) {
        const auto& p = pane.points[i];
        svg += "<text x='" + num(xOf(i)) + "' y='" + num(height - 8) + "' class='pc-axis' text-anchor='middle'>" +
               esc(p.label) + "</text>";
        // The data attribute has two decimals throughout, while the tooltip drops them for whole
        // numbers: 42.00 against 42.
        if (p.hasValue)
            svg += "<circle class='pc-point' cx='" + num(xOf(i)) + "' cy='" + num(yOf(p.value)) +
                   "' r='4' data-label=\"" + esc(p.label) + "\" data-value='" + records::formatFixed(p.value, 2) +
                   "'><title>" + esc(p.label) + ": " + records::formatFixed(p.value, p.value == std::floor(p.value) ? 0 : 2) +
                   "</title></circle>";
        else
            svg += "<circle class='pc-point pc-empty' cx='" + num(xOf(i)) + "' cy='" + num(top + plotH) +
                   "' r='3' data-label=\"" + esc(p.label) + "\"/>";
    }
    return svg + "</svg>";
}

// The view can live on the stack because opening is modal: show returns after the window has
// closed and its event handler is gone.
void showPlayerGameLog(std::int32_t playerID) {
    CPlayerGameLog log(playerID);
    log.show();
}

// The flag picks the kind of chart: false for ratings here, true for statistics below.
void showRatingsHistory(std::int32_t playerID) {
    CHistoryChart chart(playerID, false);
    chart.show();
}

void showStatsHistory(std::int32_t playerID) {
    CHistoryChart chart(playerID, true);
    chart.show();
}

}  // namespace corvane::ui
