/*
 * Builds the league history page by running SQL queries and concatenating the rows into HTML that
 * is placed in named elements of the page. buildPage fills most panels when the document arrives.
 * The single-season grid, the award list and the yearly news issues are costly, so they wait for a
 * menu click or a year change. customItemClick then just switches which panel is visible, while
 * onChange rebuilds or filters a grid for the club, award or year picked. The season and game
 * counts read in buildPage are shared state: the career and single-season minimums depend on them,
 * so buildPage must have run before either grid is built.
 */
#include "ui/history/almanac_page.h"

#include <cmath>
#include <cstdlib>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/random2.h"
#include "core/speech_news.h"
#include "core/world_info.h"
#include "platform/base/string_builder.h"
#include "platform/base/variant.h"
#include "platform/dao/dao.h"
#include "ui/framework/click_routing.h"
#include "ui/framework/choice_markup.h"
#include "records/code_texts.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "ui/framework/view_openers.h"
#include "records/view_targets.h"
#include "season/league_calendar.h"
#include "season_end/awards.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/page_host.h"
#include "ui/widgets/home_values.h"
#include "ui/history/post_season_views.h"

#include "ui/history/history_support.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {

using namespace history;

using corvane::Variant;

namespace {

// Upper bound for the random background number. The number goes straight into the file name
// images/kvbg_N.svg, so a picture has to exist for each number that can be drawn.
constexpr std::int32_t kBackgroundPictures = 16;
constexpr const char* kNoData = "No data available.";
constexpr const char* kNoDataSpan = "<SPAN style='font-size:11pt;color:white'>No data available.</SPAN>";
// This style and the two row styles end in a semicolon because callers append further declarations
// directly, such as font-size:8pt. Dropping the semicolon would merge two declarations and lose
// both.
constexpr const char* kHeaderStyle = "background-color:rgb(170,184,161);color:black;";
constexpr const char* kRowWhite = "background-color:white;color:black;";
constexpr const char* kRowGrey = "background-color:rgb(239,239,231);color:black;";

// Element ids of the panels that showSections switches. A panel whose id is not in this list would
// never be hidden when another menu item is chosen.
constexpr const char* kSections[] = {"CareerRecords", "MenuBarO", "SeasonRecords", "TeamRecords", "HallOfFame",
                                     "Awards", "PChamps", "PostHistory", "HistoryStandings", "HistoryKVSN",
                                     "PremiumScreen"};


// Opens a snapshot recordset; params are bound in order to the question marks in the SQL. The
// callers here close the recordset themselves once they have read it.
std::shared_ptr<dao::Recordset> query(const std::string& sql, std::vector<Variant> params = {}) {
    return core::openAssocRecordset(sql, dao::dbOpenSnapshot, 0, std::move(params));
}

std::string fixed(double value, int decimals) { return records::formatFixed(value, decimals); }

// Three decimals, no leading zero below 1: .312, 1.045.
std::string threeDecimals(double value) { return records::formatFixed(value, 3, false); }

// Outs as innings: 1234 outs are 411.1, 1233 are 411.
std::string innings(std::int32_t outs) {
    return outs % 3 ? num(outs / 3) + "." + num(outs % 3) : num(outs / 3);
}

std::string teamName(std::int32_t teamID) { return records::escapeHtml(records::team_getTeamNameByID(teamID)); }

// The value formats of the leader tables.
enum Format { kAsStored, kThreeDecimals, kTwoDecimals, kInnings };

// The format comes from the category tables as a plain int. A number without its own case falls to
// the default and is shown as stored, so a new format needs a case here as well as an enum entry.
std::string valueText(const Variant& v, int format) {
    switch (format) {
        case kThreeDecimals: return threeDecimals(real(v));
        case kTwoDecimals: return fixed(real(v), 2);
        case kInnings: return innings(whole(v));
        default: return text(v);
    }
}

// One leader table of the career grid. The two SQL expressions must yield the same statistic,
// since the same title, minimum and format apply whether all clubs or one club is shown.
struct CareerCategory {
    const char* title;
    const char* all;   // the value over CareerTotals
    const char* team;  // the value over the club totals
    // Besides choosing the minimum, kind 2 also reverses the sort order, because the lowest ERA is
    // the best.
    int kind;          // 0 plain, 1 rate (plate-appearance minimum), 2 ERA (innings minimum)
    int format;
};

// The four rates as the club totals give them.
constexpr const char* kAvg = "CAST(SUM(B_Hits) AS REAL) / SUM(B_AB)";
// The cast comes before the division so that two integer sums do not divide as integers. For
// example, 180 hits and 60 walks over 600 at-bats, 60 walks and no SAC give 240 / 660, or .364,
// instead of 0.
constexpr const char* kObp = "CAST(SUM(B_Hits) + SUM(B_BB) AS REAL) / (SUM(B_AB) + SUM(B_BB) + SUM(SAC))";
constexpr const char* kSlg = "CAST(SUM(B_TB) AS REAL) / SUM(B_AB)";

// The order here is the order on the page, three tables to a row. buildCareerRecords has the
// length of this list, 23, written into its row-break test, so adding or removing an entry means
// changing that too.
const CareerCategory kCareer[] = {
    {"Batters - AVG", "CAST(B_Hits AS REAL) / B_AB", "totB_AVG", 1, kThreeDecimals},
    {"Batters - OBP", "CAST(B_Hits + B_BB AS REAL) / (B_AB + B_BB + SAC)", "totB_OBP", 1, kThreeDecimals},
    {"Batters - SLG", "CAST(B_TB AS REAL) / B_AB", "totB_SLUG", 1, kThreeDecimals},
    {"Batters - OPS", "CAST(B_Hits + B_BB AS REAL) / (B_AB + B_BB + SAC) + CAST(B_TB AS REAL) / B_AB", "totB_OPS", 1,
     kThreeDecimals},
    {"Batters - HR", "B_HR", "totB_HR", 0, kAsStored},
    {"Batters - RBI", "RBI", "totRBI", 0, kAsStored},
    {"Batters - RUNS", "R", "totR", 0, kAsStored},
    {"Batters - HITS", "B_Hits", "totB_Hits", 0, kAsStored},
    {"Batters - DOUBLES", "B_2B", "totB_2B", 0, kAsStored},
    {"Batters - TRIPLES", "B_3B", "totB_3B", 0, kAsStored},
    {"Batters - SB", "SB", "totSB", 0, kAsStored},
    {"Batters - BB", "B_BB", "totB_BB", 0, kAsStored},
    {"Pitchers - ERA", "P_ERA", "totP_ERA", 2, kTwoDecimals},
    {"Pitchers - IP", "OutsPitched", "totOutsPitched", 0, kInnings},
    {"Pitchers - Wins", "Wins", "totWins", 0, kAsStored},
    {"Pitchers - Losses", "Losses", "totLosses", 0, kAsStored},
    {"Pitchers - Saves", "Saves", "totSaves", 0, kAsStored},
    {"Pitchers - K", "P_K", "totP_K", 0, kAsStored},
    {"Pitchers - BB", "P_BB", "totP_BB", 0, kAsStored},
    {"Pitchers - Appearances", "P_Appearances", "totP_Appearances", 0, kAsStored},
    {"Pitchers - Games Started", "GS", "totGS", 0, kAsStored},
    {"Pitchers - Complete Games", "CG", "totCG", 0, kAsStored},
    {"Pitchers - Shutouts", "SHO", "totSHO", 0, kAsStored},
};

// One row per player and club of the major-league totals by club.
std::string careerByTeamSource() {
    // The select is wrapped in parentheses so that callers can use it as a table, add their own
    // WHERE and filter on the aliases. Rates are recomputed from summed counts, because averaging
    // the rates of single rows would weight short and long spells alike. ERA is earned runs times
    // 27 over outs: 40 runs in 360 outs give 3.00. The CASE yields 0 for a player without outs and
    // so avoids dividing by zero.
    return std::string("(SELECT PlayerID, TeamID, SUM(B_PA) AS totb_PA, ") + kAvg + " AS totB_AVG, " + kObp +
           " AS totB_OBP, " + kSlg + " AS totB_SLUG, " + kObp + " + " + kSlg +
           " AS totB_OPS, SUM(B_HR) AS totB_HR, SUM(RBI) AS totRBI, SUM(R) AS totR, SUM(B_Hits) AS totB_Hits, "
           "SUM(B_2b) AS totB_2B, SUM(B_3B) AS totB_3B, SUM(SB) AS totSB, SUM(B_BB) AS totB_BB, "
           "CASE WHEN SUM(OutsPitched) > 0 THEN SUM(ER) * 27.0 / SUM(OutsPitched) ELSE 0 END AS totP_ERA, "
           "SUM(OutsPitched) AS totOutsPitched, SUM(Wins) AS totWins, SUM(Losses) AS totLosses, SUM(Saves) AS "
           "totSaves, SUM(P_K) AS totP_K, SUM(P_BB) AS totP_BB, SUM(P_Appearances) AS totP_Appearances, SUM(GS) AS "
           "totGS, SUM(CG) AS totCG, SUM(SHO) AS totSHO FROM CareerTotalsByTeam WHERE PlayLevel = 2 GROUP BY "
           "PlayerID, TeamID)";
}

// One leader table of the single-season grid. Unlike the career categories it needs just one
// column name, since the club variant is the same name with "tot" in front.
struct SeasonCategory {
    const char* column;
    const char* title;
    // As with the career categories, kind 2 also turns the sort to ascending.
    int kind;  // 0 none, 1 plate appearances, 2 innings
    int format;
};

// The column text is used both as a SQL column of PlayerAccum and of CareerTotalsByTeam, so an
// entry must name a column that exists in both tables.
const SeasonCategory kSeason[] = {
    {"B_Avg", "Avg", 1, kThreeDecimals},      {"B_OBP", "OBP", 1, kThreeDecimals},
    {"B_Slug", "SLG", 1, kThreeDecimals},     {"B_OPS", "OPS", 1, kThreeDecimals},
    {"B_HR", "HR", 0, kAsStored},             {"RBI", "RBI", 0, kAsStored},
    {"R", "Runs", 0, kAsStored},              {"B_Hits", "Hits", 0, kAsStored},
    {"B_2b", "Doubles", 0, kAsStored},        {"B_3B", "Triples", 0, kAsStored},
    {"SB", "Stolen Bases", 0, kAsStored},     {"B_BB", "Walks", 0, kAsStored},
    {"SAC", "Sac", 0, kAsStored},             {"B_K", "SO (Batter)", 0, kAsStored},
    {"E", "Errors", 0, kAsStored},            {"Assists", "Assists", 0, kAsStored},
    {"P_Era", "ERA", 2, kTwoDecimals},        {"OutsPitched", "IP", 0, kInnings},
    {"Wins", "Wins", 0, kAsStored},           {"Losses", "Losses", 0, kAsStored},
    {"Saves", "Saves", 0, kAsStored},         {"P_K", "SO (Pitcher)", 0, kAsStored},
    {"CG", "Complete Games", 0, kAsStored},   {"SHO", "Shutouts", 0, kAsStored},
    {"GS", "Games Started", 0, kAsStored},    {"P_Appearances", "Appearances", 0, kAsStored},
    {"P_QualityStarts", "Quality Starts", 0, kAsStored},
};

// One row per player, club and calendar year, the columns "tot" + column.
std::string seasonByTeamSource() {
    // Each category adds a piece such as ", B_HR AS totB_HR". B_PA is selected separately because
    // it is no category of its own but is needed for the plate-appearance minimum.
    std::string cols;
    for (const auto& c : kSeason) cols += std::string(", ") + c.column + " AS tot" + c.column;
    return "(SELECT PlayerID, TeamID, YearNumber, B_PA AS totB_PA" + cols + " FROM CareerTotalsByTeam WHERE PlayLevel = 2)";
}

// The query's rows, or none after writing the no-data text into the element.
std::shared_ptr<dao::Recordset> rowsOrNoData(const dom::NodePtr& el, const std::string& sql) {
    // A returned recordset is open and still on its first row, and the caller must close it. A
    // null result means the message is already in the element, so the caller can simply return.
    auto rs = query(sql);
    if (!rs->IsEOF()) return rs;
    rs->Close();
    el->setInnerText(kNoData);
    return nullptr;
}

std::string buildTeamSelect(const std::string& id) {
    // Option value 0 stands for all clubs, which is also the teamID that the record builders take
    // as "no club filter". The id given here is what onChange compares to find out which grid to
    // rebuild.
    std::string html = "<select ID=" + id + " style='width:250px;'><option Value=0 selected>-- Show All Teams --</option>";
    auto rs = query("SELECT TeamID, TeamName FROM Team ORDER BY TeamName COLLATE NAMES ASC");
    for (; !rs->IsEOF(); rs->MoveNext())
        html += "<option Value=" + num(whole(rs->getValue(0))) + ">" + records::escapeHtml(text(rs->getValue(1))) +
                "</option>";
    rs->Close();
    return html + "</SELECT><BR><BR>";
}

std::int32_t selectedNumber(const dom::NodePtr& select) {
    // Text that does not start with a number parses as 0, so an empty value acts like the "show
    // all" option.
    return static_cast<std::int32_t>(std::lround(std::strtod(select->value().c_str(), nullptr)));
}

}  // namespace

// Works out the minimum a player needs to appear in the career rate tables. The arguments are
// seasons completed, games played per club and games per season. The minimum grows with the
// league's age, so that a young league still has leaders, and stops growing once more than five
// seasons are complete.
CareerQualifier careerQualifier(std::int32_t s, std::int32_t g, std::int32_t n) {
    std::int32_t games = 0;
    double pa = 0;
    if (s == 0) {
        games = g;
        pa = 3.1 * g;
    } else if (s >= 1 && s <= 5) {
        // With 2 completed seasons of 162 games and 40 games played, games is 2 * 162 + 40 = 364,
        // and the plate appearances are 3.1 * 364 = 1128.4, rounded to 1128 below.
        games = s * n + g;
        pa = 3.1 * s * n + 3.1 * g;
    } else {
        // Past five seasons the minimum is fixed: with 162 games it is 810 innings and 3.1 * 810 =
        // 2511 plate appearances, and the games played no longer count.
        games = 5 * n;
        pa = 3.1 * 5 * n;
    }
    CareerQualifier q;
    // The floor of 1 matters before the first game, when the product is 0: a minimum of 0 would
    // let players without a single plate appearance into the rate tables.
    q.plateAppearances = std::max<std::int32_t>(1, static_cast<std::int32_t>(std::nearbyint(pa)));
    // One inning is asked for each game counted. This can be 0 in a new league, which is why the
    // ERA queries also ask for more than 0 outs.
    q.innings = games;
    return q;
}

std::string CAlmanacHTMLHandler::GetHTMLDocument() { return core::process().programFolder + "/html/almanac.html"; }

// Builds the menu once and keeps it. The optional entries depend on which view openers are set at
// the first call, so an opener registered later does not add its item to this handler.
const std::vector<CAlmanacHTMLHandler::Item>& CAlmanacHTMLHandler::items() {
    if (!items_.empty()) return items_;
    const auto& views = records::viewTargets();
    // Items whose window is not there are left off.
    if (views.newWebBrowserWindow) items_.push_back({"ABrowse", "Open HTML Almanac..."});
    // The ids are matched literally in customItemClick, so changing one here without the other
    // leaves a menu item that does nothing.
    items_.push_back({"CRecs", "Career Records"});
    items_.push_back({"SRecs", "Single Season Records"});
    items_.push_back({"Trecs", "Team Win/Loss"});
    items_.push_back({"HOF", "Hall of Fame"});
    items_.push_back({"AMENU", "Annual Awards"});
    items_.push_back({"PASTCHAMPS", "Past Champions"});
    items_.push_back({"POSTDETAIL", "Post Season Details"});
    items_.push_back({"STANDINGSMNU", "Standings by Year"});
    if (views.newNewsIssueView) items_.push_back({"KVSNY", "The Year in KVSN"});
    return items_;
}

int CAlmanacHTMLHandler::NumCustomItems() { return static_cast<int>(items().size()); }

// The index counts from 1, so index 1 is the first entry of items(). An index outside the list
// leaves the caption untouched, but the hover attributes are still appended to whatever sAttribs
// holds.
void CAlmanacHTMLHandler::getCustomItemAttributes(int lIndex, std::string& sCaption, std::string& sAttribs) {
    const auto& list = items();
    if (lIndex >= 1 && lIndex <= static_cast<int>(list.size())) {
        sCaption = list[static_cast<std::size_t>(lIndex - 1)].caption;
        sAttribs = "ID=" + list[static_cast<std::size_t>(lIndex - 1)].id;
    }
    sAttribs += " QZMouseOver=1 QZUnderlineOver=1 QZOverColor=White";
}

// Sets the display of each known panel, so the ones not named are hidden in the same pass. An
// empty display value removes the inline setting and lets the page's own style apply; ids the page
// lacks are skipped.
void CAlmanacHTMLHandler::showSections(std::initializer_list<const char*> shown) {
    for (const char* id : kSections) {
        bool on = false;
        for (const char* s : shown) on = on || std::string(s) == id;
        if (auto el = moDoc_->getElementById(id)) el->style().set("display", on ? "" : "none");
    }
}

void CAlmanacHTMLHandler::setTitle(const std::string& value) {
    // Written as text, not markup, so a club name in the title needs no escaping.
    if (auto el = pageElement(moDoc_, "AlmanacTitle")) el->setInnerText(value);
}

void CAlmanacHTMLHandler::customItemClick(const dom::NodePtr& element) {
    if (!element || !moDoc_) return;
    const std::string id = element->id();
    // Cleared for each menu click and set again just for the news item. onChange reads this flag
    // to decide what a year change should load.
    kvsnView_ = false;
    if (id == "ABrowse") {
        browseAlmanac(0, 0);
    } else if (id == "CRecs") {
        showSections({"CareerRecords", "MenuBarO"});
        setTitle("Career Records");
    } else if (id == "SRecs") {
        // The grid is built on the first click and not at page load. It runs before the title is
        // set because building it sets a title of its own.
        showSingleSeasonRecords();
        showSections({"SeasonRecords"});
        setTitle("Top 10 Single Season Records");
    } else if (id == "Trecs") {
        showSections({"TeamRecords"});
        setTitle("Team Win/Loss Records");
    } else if (id == "HOF") {
        showSections({"HallOfFame"});
        setTitle("Hall of Fame");
    } else if (id == "AMENU" || id == "AWARDSMENU") {
        // Of the two ids that show the awards panel, just AMENU loads the list; the other displays
        // the panel as it stands.
        if (id == "AMENU") buildAwardsList();
        showSections({"Awards"});
        setTitle(id == "AMENU" ? "Annual Awards" : "Awards");
    } else if (id == "PASTCHAMPS") {
        showSections({"PChamps"});
        setTitle("Past Champions");
    } else if (id == "POSTDETAIL") {
        showSections({"PostHistory"});
        setTitle("Post Season Details");
    } else if (id == "STANDINGSMNU") {
        showSections({"HistoryStandings"});
        setTitle("Standings by Year");
    } else if (id == "KVSNY") {
        // Must be set before showKVSNYear, which writes the year into the title only while this
        // flag is on.
        kvsnView_ = true;
        showSections({"HistoryKVSN"});
        // Before any season is complete no issue is loaded, and the title alone explains the empty
        // panel.
        if (core::worldInfo().getLong(core::winNumSeasonsCompleted) != 0) {
            auto select = moDoc_->getElementById("YearFilterP");
            const std::int32_t year = select ? selectedNumber(select) : 0;
            setTitle("The Year in KVSN - " + num(year));
            showKVSNYear(year);
        } else {
            setTitle("The Year in KVSN - (No Seasons Completed)");
        }
    }
}

// Entry point once the page's document is ready. attach has to come before the rest, since the
// code after it reaches the page through moDoc_, and DocVisible is called only when the panels
// have been filled.
void CAlmanacHTMLHandler::DocumentComplete(const std::shared_ptr<dom::Document>& doc) {
    homeValues().lastTeamPageView.clear();
    attach(doc);
    if (core::settings().userOptions.ShufflePix) {
        const std::int32_t n = corvane::core::randomSource().randomInt(1, kBackgroundPictures);
        if (auto bg = pageElement(moDoc_, "BGImage")) bg->setAttribute("src", "images/kvbg_" + num(n) + ".svg");
    }
    buildPage();
    if (auto* pages = mainPages()) pages->DocVisible(true);
}

// Fills the panels that are ready at load. It also runs again when a player link click reports a
// change, so each step must either replace its old content or check that its element is already
// there.
void CAlmanacHTMLHandler::buildPage() {
    pageLoading_ = true;
    ui::showBusyMessage(true, "Loading, Please Wait...", false, false);
    // The career grid is appended further down, not replaced, so without this emptying a second
    // run would show the grid twice.
    for (const char* id : {"OPerformances", "MenuBarO"})
        if (auto el = moDoc_->getElementById(id)) el->setInnerHTML("");
    auto& world = core::worldInfo();
    // The three counts set from here on feed careerQualifier, also later when onChange rebuilds
    // the career grid for a club. They must be set before buildCareerRecords is called.
    seasonsCompleted_ = world.getLong(core::winNumSeasonsCompleted);
    gamesPerSeason_ = world.getLong(core::winNumGames);
    const std::int32_t teams = world.getLong(core::winNumTeamsInLeague);
    const long long completed = scalar("SELECT COUNT(*) FROM Games WHERE Completed <> 0");
    // Each game involves two clubs, so the games per club are the completed games over half the
    // number of clubs: 600 games among 30 clubs give 600 / 15 = 40. The test for more than one
    // club also keeps the divisor from being 0.
    gamesPlayed_ = teams > 1 ? static_cast<std::int32_t>(std::nearbyint(completed / (teams / 2.0))) : 0;

    // Career records (the team records' first query opens around them).
    if (auto el = pageElement(moDoc_, "CareerRecordsTeamDrop")) el->setInnerHTML(buildTeamSelect("Team_Career"));
    // A rebuild puts the club list and the grid back to all clubs together, so the selected option
    // and the figures agree.
    if (auto el = pageElement(moDoc_, "OPerformances")) el->insertAdjacentHTML("beforeend", buildCareerRecords(0));
    ui::hideBusyMessage(true);
    buildTeamRecords();
    buildHallOfFame();
    buildAwardSelect();
    buildChampions();
    buildPostSeasonList();
    buildYearSelect();
    pageLoading_ = false;
    ui::hideBusyMessage(true);
}

// Renders one top-ten table as a table cell. The SQL must give the value in the first column and
// the PlayerID in the second, already sorted, as the rank is just the row's position. A minPA of 0
// leaves the minimum out of the heading.
std::string CAlmanacHTMLHandler::leaderTable(const std::string& title, const std::string& sql, int format,
                                             std::int32_t minPA) {
    // The counter goes on across calls and is not reset for a rebuild, so each table made by this
    // handler gets its own LinkID number.
    const std::int32_t n = ++leaderTables_;
    std::string html = "<TD valign=top><DIV ID=LinkID_" + num(n) + "><TABLE width=200px style='font-size:8pt;'>";
    html += std::string("<THEAD><TR><TH colspan=3 style='") + kHeaderStyle + "'>" + title +
            (minPA ? " (Min " + num(minPA) + " PA)" : std::string()) + "</TH></TR></THEAD>";
    auto rs = query(sql);
    // The query has no limit of its own; reading stops after ten rows.
    for (int i = 0; !rs->IsEOF() && i < 10; ++i, rs->MoveNext()) {
        const Variant v = rs->getValue(0);
        // In a descending list a zero means that nobody further down has anything to show either.
        // Values of 12, 5, 0, 0 therefore give a table of two rows.
        if (real(v) == 0) break;
        html += std::string("<TR style='") + (i % 2 ? kRowGrey : kRowWhite) + "font-family:arial;font-size:8pt'>";
        html += "<TD style='color:black'>" + num(i + 1) + ".</TD><TD>" +
                records::buildLinkablePlayerName(whole(rs->getValue(1)), "font-size:8pt;font-family:arial", false,
                                                    false, true, 0, false) +
                "</TD><TD style='color:black'>" + valueText(v, format) + "</TD></TR>";
    }
    rs->Close();
    return html + "</TABLE></DIV></TD>";
}

// Returns the whole career grid as HTML without touching the page, so buildPage can append it and
// onChange can replace the old one. A teamID of 0 reads league-wide career totals; any other value
// reads the sums for that club.
std::string CAlmanacHTMLHandler::buildCareerRecords(std::int32_t teamID) {
    const CareerQualifier q = careerQualifier(seasonsCompleted_, gamesPlayed_, gamesPerSeason_);
    corvane::CString sb;
    sb.init(65535);
    sb.append("<TABLE cellpadding=4 cellspacing=4><TR>");
    int index = 0;
    for (const auto& c : kCareer) {
        ++index;
        std::string sql;
        if (teamID == 0) {
            // Rates are rounded in the query, and the sort uses the alias v, so the rounded value
            // decides the order: .31249 and .31151 both count as .312. The counting statistics and
            // ERA are taken as they are.
            const std::string value = c.kind == 1 ? std::string("ROUND(") + c.all + ", 3)" : std::string(c.all);
            sql = "SELECT " + value + " AS v, PlayerID FROM CareerTotals WHERE PlayLevel = 2";
            if (c.kind == 1) sql += " AND B_PA >= " + num(q.plateAppearances);
            // Dividing by 3.0 keeps thirds of an inning, so a minimum of 364 innings takes 1092
            // outs. The test for more than 0 outs still excludes players who never pitched when
            // the minimum is 0.
            if (c.kind == 2) sql += " AND OutsPitched > 0 AND OutsPitched / 3.0 >= " + num(q.innings);
        } else {
            // The filter goes on the outer query, where the "tot" aliases of the sub-select are
            // visible. The minimums are the same as for the whole league, but here they are
            // measured against the player's totals with this one club.
            sql = std::string("SELECT ") + c.team + " AS v, PlayerID FROM " + careerByTeamSource() +
                  " WHERE TeamID = " + num(teamID);
            if (c.kind == 1) sql += " AND totb_PA >= " + num(q.plateAppearances);
            if (c.kind == 2) sql += " AND totOutsPitched > 0 AND totOutsPitched / 3.0 >= " + num(q.innings);
        }
        // ERA is the one category where the smallest value leads.
        sql += c.kind == 2 ? " ORDER BY v ASC" : " ORDER BY v DESC";
        // The minimum is passed on for the plate-appearance rates only, so the ERA heading does
        // not mention its innings minimum.
        sb.append(leaderTable(c.title, sql, c.format, c.kind == 1 ? q.plateAppearances : 0));
        // Starts a new row after every third table. The 23 categories break after 3, 6 and so on
        // up to 21, which leaves two tables for the last row; the cell added after the loop fills
        // its third place.
        if (index % 3 == 0 && index < 23) sb.append("</TR><TR>");
    }
    sb.append("<TD>&nbsp</TD></TR></TABLE>");
    return sb.text();
}

void CAlmanacHTMLHandler::showSingleSeasonRecords() {
    // The flag makes this a one-time build. Without it each click on the menu item would append
    // another grid, since the grid is inserted at the end of the element.
    if (singleSeasonShown_) return;
    if (auto el = pageElement(moDoc_, "SeasonRecordsTeamDrop"))
        el->setInnerHTML(buildTeamSelect("Team_SingleSeason"));
    if (auto el = pageElement(moDoc_, "SPerformances"))
        el->insertAdjacentHTML("beforeend", buildSingleSeasonRecords(0));
    singleSeasonShown_ = true;
    ui::hideBusyMessage(true);
}

// Builds the grid of the ten best seasons per category, for the league when teamID is 0 or else
// for one club. The two cases read different tables whose YearNumber means different things, which
// the loop below evens out. It returns HTML, but it also changes the page title and shows the busy
// message.
std::string CAlmanacHTMLHandler::buildSingleSeasonRecords(std::int32_t teamID) {
    corvane::CString sb;
    sb.init(65535);
    ui::showBusyMessage(true, "Calculating Single Season Records...", false, true);
    auto& world = core::worldInfo();
    const std::int32_t startYear = world.getLong(core::winStartYear);
    int shown = 0;
    if (world.getLong(core::winNumSeasonsCompleted) != 0) {
        sb.append("<TABLE cellpadding=4 cellspacing=4>");
        if (!pageLoading_)
            setTitle(teamID ? "Top 10 Single Season Records - " + records::team_getTeamNameByID(teamID)
                            : std::string("Top 10 Single Season Records"));
        // Kept at one decimal instead of rounded: for 162 games it is 502.2, so a player needs 503
        // plate appearances.
        const std::string threshold = fixed(3.1 * gamesPerSeason_, 1);
        for (const auto& c : kSeason) {
            const std::string col = teamID ? std::string("tot") + c.column : std::string(c.column);
            // Only the ten best and the count of those tied with the tenth
            // are read: sorting every season's whole row would take seconds.
            std::string from;
            if (teamID) {
                from = seasonByTeamSource() + " WHERE TeamID = " + num(teamID);
                if (c.kind == 1) from += " AND totB_PA >= " + threshold;
                if (c.kind == 2) from += " AND (totOutsPitched / 3.0) >= " + num(gamesPerSeason_);
            } else {
                // This source has a WHERE only when the category has a minimum. The tie count
                // below relies on seeing that difference in the text.
                from = "PlayerAccum";
                if (c.kind == 1) from += " WHERE B_PA >= " + threshold;
                if (c.kind == 2) from += " WHERE (OutsPitched / 3.0) >= " + num(gamesPerSeason_);
            }
            auto rs = query("SELECT " + col + " AS Record, PlayerID, YearNumber FROM " + from + " ORDER BY " + col +
                            (c.kind == 2 ? " ASC" : " DESC") + " LIMIT 10");
            // A category without qualifying rows gets no cell and does not raise shown, so the
            // tables that follow still pair up two to a row.
            if (rs->IsEOF()) {
                rs->Close();
                continue;
            }
            sb.append("<TD valign=top>");
            ++shown;
            sb.append("<TABLE style='font-size:8pt;width:260px'>");
            sb.append(std::string("<THEAD><TH colspan=4 style='") + kHeaderStyle + "'>" + c.title + "</TH></TR></THEAD>");
            Variant tenth;
            // tiedInTopTen is the length of the run of equal values that ends at the current row.
            // After the loop it tells how many of the ten listed rows share the tenth value.
            int i = 0, tiedInTopTen = 0;
            for (; !rs->IsEOF() && i < 10; ++i, rs->MoveNext()) {
                const Variant record = rs->getValue(0);
                const std::int32_t player = whole(rs->getValue(1));
                const std::int32_t yearNumber = whole(rs->getValue(2));
                // PlayerAccum numbers seasons from 1, while the club source already holds calendar
                // years. With a start year of 2001, season 3 becomes 2001 + 3 - 1 = 2003.
                const std::int32_t year = teamID ? yearNumber : startYear + yearNumber - 1;
                sb.append(std::string("<TR style='") + (i % 2 ? kRowGrey : kRowWhite) + "'>");
                sb.append("<TD valign=top>" + num(i + 1) + ".</TD>");
                std::string cell = "<TD valign=top>" +
                                   records::buildLinkablePlayerName(player, "font-size:8pt", false, false, false, 0, false);
                // The club names are needed only in the league-wide list. They take one more query
                // per row, looked up by calendar year, and a player with several clubs that year
                // gets all of them in the brackets.
                if (!teamID) {
                    cell += "&nbsp;&nbsp;<SPAN style='font-family:arial;font-size:8pt'>(";
                    auto teams = query("SELECT TeamID FROM PlayerTeamHistory WHERE PlayerID = ? AND YearNumber = ?",
                                       {player, year});
                    for (; !teams->IsEOF(); teams->MoveNext()) cell += " " + teamName(whole(teams->getValue(0)));
                    teams->Close();
                    cell += " )</SPAN>";
                }
                sb.append(cell + "</TD>");
                sb.append("<TD  valign=top style='color:black'>" + valueText(record, c.format) + "</TD><TD>" +
                          num(year) + "</TD></TR>");
                // On the first row tenth is still empty and the run starts at 1. Later rows extend
                // the run when they equal the row before, or else start it again; values 40, 38,
                // 38 give 1, 1, 2.
                tiedInTopTen = !tenth.isEmpty() && real(record) == real(tenth) ? tiedInTopTen + 1 : 1;
                tenth = record;
            }
            rs->Close();
            // With fewer than ten rows nobody was cut off, so there is no tie to report.
            if (i == 10) {
                // The condition is appended to a text that may or may not already have a WHERE.
                // The club source always has one, and the league source has one just for
                // categories with a minimum.
                const std::string where = from.find(" WHERE ") == std::string::npos ? " WHERE " : " AND ";
                // Counts all rows with the tenth value under the same minimum, then takes off
                // those already listed. If places 8 to 10 all have 31 and five seasons reached 31,
                // the result is 5 - 3 = 2 others. The value is bound as it was read, not as
                // formatted, so that the equality finds the stored figures.
                const long long tied =
                    scalar("SELECT COUNT(*) FROM " + from + where + col + " = ?", {tenth}) - tiedInTopTen;
                if (tied > 0)
                    sb.append(std::string("<TR style='") + kRowWhite + "'><TD colspan=4>" + num(tied) +
                              " Other(s) tied with " + valueText(tenth, c.format) + "</TD></TR>");
            }
            sb.append("</TABLE></TD>");
            // Two tables to a row, counted by tables actually written and not by categories.
            if (shown % 2 == 0) sb.append("</TR><TR>");
        }
    }
    // shown is 0 when no season is complete, because the loop is then not entered at all.
    if (shown > 0) sb.append("</TABLE>");
    else
        sb.append("<SPAN>No seasons completed - Single season records will be awarded after the first season of "
                  "play.</SPAN>");
    ui::hideBusyMessage(true);
    return sb.text();
}

// Writes two tables side by side: the best single seasons of a club and the all-time records of
// the clubs. The element's content is replaced, so running it again from buildPage does not pile
// up tables.
void CAlmanacHTMLHandler::buildTeamRecords() {
    corvane::CString sb;
    sb.init(65535);
    sb.append("<TABLE width=75%><TR><TD valign=top><SPAN style='font-size:9pt'>Top 10 Single Season Records</SPAN><BR><BR>");
    sb.append("<TABLE cellpadding=2 cellspacing=2><TR><TD>");
    sb.append(std::string("<THEAD><TR style='") + kHeaderStyle +
              "font-size:8pt'><TH>Team</TH><TH>W</TH><TH>L</TH><TH>PCT</TH><TH>Year</TH></TR></THEAD>");
    // The rows come in order of PCT and the loop stops at ten. A club can appear more than once,
    // as each row is one season.
    auto rs = query("SELECT TeamID, Wins, Losses, PCT, YearNumber FROM SeasonResults ORDER BY PCT DESC");
    for (int i = 0; !rs->IsEOF() && i < 10; ++i, rs->MoveNext()) {
        const std::int32_t team = whole(rs->getValue(0));
        sb.append(std::string("<TR style='") + (i % 2 ? kRowGrey : kRowWhite) + "font-size:8pt'>");
        // PCT is stored in thousandths and so is divided by 1000 before formatting: 617 becomes
        // .617. The all-time table below computes a true fraction in its query and must not be
        // divided.
        sb.append("<TD style='color:black' TeamLink=1 TeamID=" + num(team) + ">" + teamName(team) +
                  "</TD><TD align=right>" + num(whole(rs->getValue(1))) + "</TD><TD align=right>" +
                  num(whole(rs->getValue(2))) + "</TD><TD align=right>" + threeDecimals(real(rs->getValue(3)) / 1000) +
                  "</TD><TD>" + num(whole(rs->getValue(4))) + "</TD>");
    }
    rs->Close();
    sb.append("</TABLE>");
    sb.append("</TD><TD valign=top><SPAN style='font-size:9pt'>All Time Records</SPAN><BR><BR>"
              "<TABLE cellpadding=2 cellspacing=2><TR><TD>");
    sb.append(std::string("<THEAD><TR style='") + kHeaderStyle +
              "font-size:8pt'><TH>Team</TH><TH>W</TH><TH>L</TH><TH>PCT</TH></TR></THEAD>");
    // The HAVING clause leaves out clubs without a win. It also means that each club listed has a
    // win-loss sum above 0 to divide by.
    auto all = query("SELECT SUM(Wins) AS tWins, SUM(Losses) AS tLosses, TeamID, CAST(SUM(Wins) AS REAL) / "
                     "(SUM(Wins) + SUM(Losses)) AS WP FROM SeasonResults GROUP BY TeamID HAVING SUM(Wins) > 0 ORDER BY "
                     "WP DESC");
    for (int i = 0; !all->IsEOF(); ++i, all->MoveNext()) {
        const std::int32_t team = whole(all->getValue(2));
        sb.append(std::string("<TR style='") + (i % 2 ? kRowGrey : "background-color:white;") + "font-size:8pt'>");
        sb.append("<TD style='color:black' TeamLink=1 TeamID=" + num(team) + ">" + teamName(team) +
                  "</TD><TD style='color:black' align=right>" + num(whole(all->getValue(0))) +
                  "</TD><TD style='color:black' align=right>" + num(whole(all->getValue(1))) +
                  "</TD><TD style='color:black' align=right>" + threeDecimals(real(all->getValue(3))) + "</TD>");
    }
    all->Close();
    sb.append("</TABLE></TD></TR></TABLE>");
    if (auto el = pageElement(moDoc_, "TPerformances")) el->setInnerHTML(sb.text());
}

// Gives a one-line career summary for the Hall of Fame table. The values are read by column
// position, so the order of the select list must stay in step with the indexes below. A player
// without a major-league totals row gives "n/a".
std::string careerLineText(std::int32_t playerID) {
    auto rs = query("SELECT P_ERA, Wins, Losses, P_K, B_Avg, B_HR, RBI, B_Hits FROM CareerTotals WHERE PlayerID = ? "
                    "AND PlayLevel = 2",
                    {playerID});
    if (rs->IsEOF()) {
        rs->Close();
        return "n/a";
    }
    std::string line;
    // Primary position 1 gets a pitching line such as "3.12 (210-140) 2450 K". Any other position
    // gets a batting line such as ".298 412 HR 1290 RBI 2301 Hits".
    if (scalar("SELECT PrimaryPos FROM Player WHERE PlayerID = ?", {playerID}) == 1)
        line = fixed(real(rs->getValue(0)), 2) + " (" + num(whole(rs->getValue(1))) + "-" + num(whole(rs->getValue(2))) +
               ") " + num(whole(rs->getValue(3))) + " K";
    else
        line = threeDecimals(real(rs->getValue(4))) + " " + num(whole(rs->getValue(5))) + " HR " +
               num(whole(rs->getValue(6))) + " RBI " + num(whole(rs->getValue(7))) + " Hits";
    rs->Close();
    return line;
}

void CAlmanacHTMLHandler::buildHallOfFame() {
    auto el = moDoc_->getElementById("HallOfFameData");
    if (!el) return;
    // The left join keeps an elected player in the list even when there is no matching Player row.
    auto rs = query("SELECT HallOfFame.PlayerID, YearElected, Player.PrimaryPos FROM HallOfFame LEFT JOIN Player ON "
                    "Player.PlayerID = HallOfFame.PlayerID ORDER BY YearElected ASC");
    if (rs->IsEOF()) {
        rs->Close();
        el->setInnerText("No players have been elected to the Hall of Fame.");
        return;
    }
    corvane::CString sb;
    sb.init(65535);
    sb.append(std::string("<TABLE cellpadding=4 cellspacing=4><TR><TD><THEAD><TR style='") + kHeaderStyle +
              "font-size:8pt'><TH>Player</TH><TH>Year Elected</TH><TH>Career Totals</TH></TR></THEAD>");
    for (int i = 0; !rs->IsEOF(); ++i, rs->MoveNext()) {
        const std::int32_t player = whole(rs->getValue(0));
        // Each row runs the queries of careerLineText for its player, so the cost grows with the
        // number of members.
        sb.append(std::string("<TR style='") + (i % 2 ? kRowGrey : kRowWhite) + "font-size:9pt'><TD style='color:black'>" +
                  records::buildLinkablePlayerName(player, "", false, false, false, 0, false) + "&nbsp;(" +
                  records::getPositionAbbrev(whole(rs->getValue(2)), false, 0) + ")</TD><TD align=right>" +
                  num(whole(rs->getValue(1))) + "</TD><TD>" + careerLineText(player) + "</TD></TR>");
    }
    rs->Close();
    sb.append("</TABLE>");
    el->setInnerHTML(sb.text());
}

void CAlmanacHTMLHandler::buildAwardSelect() {
    // The list of award names is inserted, not replaced, so a rebuild of the page must stop here
    // or a second select with the same id would appear.
    if (moDoc_->getElementById("AwardFilter")) return;
    season::CAwardsCalc awards;
    std::string html = "<select ID=AwardFilter style='width:250px;'><option Value=0 selected>-- Show All Awards --</option>";
    // Ids in this range without a name are skipped. An award with an id above the limit would
    // still be listed in the table but would have no option to filter by.
    for (std::int32_t id = 1; id <= 52; ++id) {
        const std::string name = awards.getAwardName(id);
        if (!name.empty()) html += "<option Value=" + num(id) + ">" + records::escapeHtml(name) + "</option>";
    }
    html += "</SELECT><BR><BR>";
    if (auto el = pageElement(moDoc_, "Awards")) el->insertAdjacentHTML("afterbegin", html);
}

// Loads all awards on the first click on the menu item, as getVoteText is asked for each row and
// the list grows with every season. Later clicks show what is already there, with any filter still
// applied.
void CAlmanacHTMLHandler::buildAwardsList() {
    if (awardsShown_) return;
    ui::showBusyMessage(true, "Loading, Please Wait...", false, true);
    auto target = moDoc_->getElementById("AwardsData");
    auto rs = query("SELECT YearNumber, AwardID, PlayerID, LeagueID FROM Awards ORDER BY YearNumber DESC, AwardID ASC, "
                    "fValue DESC");
    if (rs->IsEOF()) {
        if (target) target->setInnerText(kNoData);
    } else {
        season::CAwardsCalc awards;
        corvane::CString sb;
        sb.init(65536);
        sb.append("<TABLE cellpadding=4 cellspacing=4><TR style='background-color:rgb(170,184,161);color:white'>"
                  "<TD>Year</TD><TD>Achievement</TD><TD>Player</TD><TD>Value</TD></TR>");
        std::int32_t y = 0;
        int seasons = 0;
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const std::int32_t year = whole(rs->getValue(0)), award = whole(rs->getValue(1));
            const std::int32_t player = whole(rs->getValue(2)), league = whole(rs->getValue(3));
            // Rows are sorted by year, so a changed year marks a new season. The row colour
            // follows the season count and not the row number, which gives each season one solid
            // band: the newest grey, the one before it white.
            if (year != y) {
                y = year;
                if (const auto& status = core::lifecycleHooks().setStatusText)
                    status("Loading awards for season " + num(y), true);
                ++seasons;
            }
            // AwardRow and AwardID are what onChange looks for when it hides or shows rows;
            // without them the award filter would pass over the row.
            sb.append("<TR AwardRow=1 AwardID=" + num(award) + " style='" + (seasons % 2 ? kRowGrey : kRowWhite) +
                      "font-size:9pt'><TD style='color:black'>" + num(year) + "</TD><TD style='font-size:9pt'>" +
                      records::escapeHtml(awards.getAwardName(award) + " (" + records::getLeagueName(league) + ")") +
                      "</TD><TD>" + records::buildLinkablePlayerName(player, "", false, false, true, year, false) +
                      "</TD><TD>" + records::escapeHtml(text(awards.getVoteText(award, year, 0, player))) + "</TD></TR>");
        }
        sb.append("</TABLE>");
        if (target) target->setInnerHTML(sb.text());
    }
    rs->Close();
    // Set for an empty result too, so the query is not repeated on the next click.
    awardsShown_ = true;
    ui::hideBusyMessage(true);
}

// Lists the champions, newest first, each with the beaten finalist and the games won by both sides
// when the playoff history has them.
void CAlmanacHTMLHandler::buildChampions() {
    auto el = moDoc_->getElementById("PChampsData");
    if (!el) return;
    auto rs = rowsOrNoData(el, "SELECT TeamID, YearNumber FROM SeasonResults WHERE WorldChamp <> 0 ORDER BY YearNumber DESC");
    if (!rs) return;
    corvane::CString sb;
    sb.init(65535);
    sb.append("<TABLE cellpadding=4 cellspacing=4><TR style='background-color:rgb(170,184,161);color:white'><TD>Year</TD>"
              "<TD>Team</TD></TR>");
    for (int i = 1; !rs->IsEOF(); ++i, rs->MoveNext()) {
        const std::int32_t team = whole(rs->getValue(0)), year = whole(rs->getValue(1));
        sb.append(std::string("<TR style='") + (i % 2 ? kRowGrey : kRowWhite) + "font-size:9pt'>");
        std::string line = "<TD>" + num(year) +
                           "</TD><TD style='color:black;cursor:hand;color:blue;text-decoration:underline' TeamLink=1 "
                           "TeamID=" + num(team) + ">" + teamName(team) + " " +
                           records::escapeHtml(records::getTeamNickname(team));
        // GameSequence holds the year in this table, so the champion's YearNumber is bound to it.
        // Round 5 is the final, the round from which the opponent and the score are taken.
        auto pairs = query("SELECT DISTINCT GameSequence, HomeTeamID, VisTeamID FROM PlayoffGameHistory WHERE "
                           "PlayoffRound = 5 AND GameSequence = ?",
                           {year});
        std::int32_t opponent = 0;
        // Either side of a game may be the champion, so the opponent is whichever club differs
        // from it. The first row that yields one ends the search.
        for (; !pairs->IsEOF() && opponent == 0; pairs->MoveNext()) {
            const std::int32_t home = whole(pairs->getValue(1)), vis = whole(pairs->getValue(2));
            if (home != team) opponent = home;
            else if (vis != team) opponent = vis;
        }
        pairs->Close();
        // Without a final on record the row shows just the champion, with no bracket after it.
        if (opponent) {
            // Counts the final's games won by club t, whether at home or away. It is called once
            // per finalist and gives a text such as "4 - 2".
            auto wins = [&](std::int32_t t) {
                return scalar("SELECT COUNT(*) FROM PlayoffGameHistory WHERE PlayoffRound = 5 AND GameSequence = ? AND "
                              "((HomeTeamID = ? AND HomeScore > VisScore) OR (VisTeamID = ? AND VisScore > HomeScore))",
                              {year, t, t});
            };
            line += "&nbsp;(Defeated " + teamName(opponent) + " " + num(wins(team)) + " - " + num(wins(opponent)) + ")";
        }
        sb.append(line + "</TD></TR>");
    }
    rs->Close();
    sb.append("</TABLE>");
    el->setInnerHTML(sb.text());
}

// Lists the years that have playoff games. Each link carries PostDetails and Year attributes,
// which onClick reads to open that year's results, so nothing but the list itself is loaded here.
void CAlmanacHTMLHandler::buildPostSeasonList() {
    auto el = moDoc_->getElementById("PostHistoryData");
    if (!el) return;
    auto rs = rowsOrNoData(el, "SELECT DISTINCT GameSequence FROM PlayoffGameHistory ORDER BY GameSequence DESC");
    if (!rs) return;
    corvane::CString sb;
    sb.init(65535);
    sb.append("<TABLE width=75%><TR><TD valign=top><SPAN style='font-size:9pt'>Click on a link below to see detailed "
              "post season game results for a given season.</SPAN><BR><BR>");
    sb.append("<TABLE cellpadding=4 cellspacing=4><TR style='background-color:rgb(170,184,161);color:black'><TD>Year</TD></TR>");
    for (int i = 1; !rs->IsEOF(); ++i, rs->MoveNext()) {
        const std::string year = num(whole(rs->getValue(0)));
        sb.append(std::string("<TR style='") + (i % 2 ? kRowGrey : kRowWhite) + "font-size:9pt'>");
        sb.append("<TD><SPAN style='color:black;text-decoration:underline;cursor:pointer' QZMouseOver=1 QZOverColor=red "
                  "QZUnderlineOver=1 PostDetails=1 Year=" + year + ">View " + year + " post season details.</SPAN></TD></TR>");
    }
    rs->Close();
    sb.append("</TABLE>");
    el->setInnerHTML(sb.text());
}

// Handles three cases: the first build inserts the year lists, a rebuild finds them in place and
// just refreshes the standings, and an empty list from buildSeasonSelect puts the no-data text in
// both the standings and the news panel.
void CAlmanacHTMLHandler::buildYearSelect() {
    auto standings = moDoc_->getElementById("HistoryStandings");
    if (!standings) return;
    const bool existed = moDoc_->getElementById("YearFilter") != nullptr;
    const std::string select = existed ? std::string() : ui::buildSeasonSelect(true, false, "YearFilter");
    if (!select.empty() || existed) {
        if (!existed) standings->insertAdjacentHTML("afterbegin", select);
        // Starts with the latest season that has results.
        showStandingsForYear(static_cast<std::int32_t>(scalar("SELECT MAX(YearNumber) FROM SeasonResults")));
        // The news year's select; its issues wait for the menu or a change.
        auto news = moDoc_->getElementById("HistoryKVSN");
        if (news && !moDoc_->getElementById("YearFilterP"))
            news->insertAdjacentHTML("afterbegin", ui::buildSeasonSelect(true, false, "YearFilterP"));
    } else {
        standings->setInnerHTML(kNoDataSpan);
        if (auto info = pageElement(moDoc_, "KVSNInfo")) info->setInnerHTML(kNoDataSpan);
    }
}

// Shows one season's saved standings and marks its champion. Called for the latest season when the
// page is built and again whenever another year is picked.
void CAlmanacHTMLHandler::showStandingsForYear(std::int32_t year) {
    const std::string y = num(year);
    // The link to the post-season details is offered only in a league with more than one division.
    // It uses the same two attributes as the links in buildPostSeasonList.
    std::string header = core::worldInfo().getLong(core::winNumDivisions) > 1
                             ? "<BR><SPAN style='color:white'><B>" + y +
                                   " Final Standings &nbsp;&nbsp;</B></SPAN><SPAN QZMouseOver=1 QZOverColor=gold "
                                   "style='cursor:hand;color:white;text-decoration:underline' PostDetails=1 Year=" +
                                   y + ">View " + y + " post season details.</SPAN>"
                             : "<BR><SPAN style='color:white'><B>" + y + " Final Standings</B></SPAN>";
    header += "<BR><SPAN style='font-size:8pt;color:white;font-family:arial'>(#) - Denotes World Champion</SPAN>";
    if (auto el = pageElement(moDoc_, "PostSeasonInfo")) el->setInnerHTML(header);
    auto data = moDoc_->getElementById("HistoryStandingsData");
    if (!data) return;
    // Emptied before the lookup, so the table of the year shown before cannot remain under the new
    // heading.
    data->setInnerHTML("");
    auto rs = query("SELECT StandingsHTML FROM AssnConfigsByYear WHERE YearID = ?", {year});
    std::string html = rs->IsEOF() ? std::string() : text(rs->getValue(0));
    rs->Close();
    if (html.empty()) {
        // A season whose standings were never kept.
        data->setInnerHTML(kNoDataSpan);
        return;
    }
    const long long champion =
        scalar("SELECT TeamID FROM SeasonResults WHERE WorldChamp <> 0 AND YearNumber = ?", {year});
    // The stored text is finished markup and goes in unescaped. It has to be in the page before
    // the loop below can find the champion's cell.
    data->setInnerHTML(html);
    // The champion's name cell, by its club id wherever the attribute stands.
    if (champion) {
        for (const auto& el : moDoc_->all()) {
            // Other panels, such as the champions list, carry TeamID attributes as well. The
            // contains test limits the marking to the standings table.
            if (el->attributeLong("TeamID") != champion || !data->contains(el.get())) continue;
            el->style().set("font-weight", "bold");
            el->setInnerHTML("(#) " + el->innerHTML());
        }
    }
}

// Puts all news issues of one calendar year into the page, one under the other, each scaled down
// and followed by a link that opens it in full.
void CAlmanacHTMLHandler::showKVSNYear(std::int32_t year) {
    if (kvsnView_) setTitle("The Year in KVSN - " + num(year));
    ui::showBusyMessage(true, "Loading KVSN Highlight Issues for " + num(year) + " season ", false, false);
    // The info element may still hold the no-data text and the data element the issues of another
    // year. Issues are appended one by one, so both must be empty first.
    for (const char* id : {"KVSNInfo", "kvsnData"})
        if (auto el = moDoc_->getElementById(id)) el->setInnerHTML("");
    auto data = moDoc_->getElementById("kvsnData");
    const auto& newView = records::viewTargets().newNewsIssueView;
    if (data && newView) {
        // The range includes 1 January of the year and stops before 1 January of the next: for
        // 2004 it runs from 2004-01-01 to just under 2005-01-01. Dates in ISO form sort correctly
        // as text, and a time of day on 31 December still falls within the range.
        auto rs = query("SELECT KVSNID, PublishDate FROM KVSN WHERE PublishDate >= ? AND PublishDate < ? ORDER BY "
                        "PublishDate ASC",
                        {Variant(core::Date{year, 1, 1}.toIso()), Variant(core::Date{year + 1, 1, 1}.toIso())});
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const std::string published = text(rs->getValue(1));
            const auto date = core::Date::fromIso(published.substr(0, 10));
            // An issue whose first ten characters are no valid date is left out and the rest still
            // load.
            if (!date) continue;
            const std::string id = num(whole(rs->getValue(0)));
            std::string html;
            {
                // The issue's arrows belong to the viewer: rendered hidden.
                auto issue = newView();
                // Only the third argument differs from the call in onClick, which opens the issue
                // in its own view.
                issue->init(*date, false, true, true);
                html = neutraliseIssueIds(issue->IssueHTML());
            }
            data->insertAdjacentHTML("beforeend", "<BR><SPAN style='color:white'><B>" + core::longDateText(*date) +
                                                      " Issue</B></SPAN><BR>");
            data->insertAdjacentHTML("beforeend", "<div id=issue_" + id +
                                                      " style='background-color:white;zoom:.55;width:75;'>" + html +
                                                      "</DIV>");
            // The ids ViewIssue repeat, one per issue, so the click handler takes the date from
            // the clicked element itself. IssueDate is written with toIso so that fromIso can read
            // it back there.
            data->insertAdjacentHTML(
                "beforeend",
                "<SPAN QZMouseOver=1 QZOverColor=Gold style='position:relative;left:200;cursor:hand;text-decoration:"
                "underline;font-size:12pt;font-family:arial;color:white;font-weight:bold;position:relative;top:5px' "
                "ID=ViewIssue IssueDate='" +
                    date->toIso() + "' IssueLink=issue_" + id + ">View this issue</SPAN>");
            data->insertAdjacentHTML("beforeend", "<BR>");
        }
        rs->Close();
    }
    ui::hideBusyMessage(true);
}

// Tries the special cases in a fixed order: add-in menu items, issue links and player links each
// end the handling. Only then does the base class see the click, and the post-season links come
// last.
void CAlmanacHTMLHandler::onClick(const dom::NodePtr& el) {
    if (!moDoc_ || !el) return;
    // An add-in's menu item: the page clears its history for the add-in
    // before the menu runs it; the add-in's own panel stays as it is.
    if (el->attribute("StandardMenu") == "1" && el->attribute("ExtensionItem") == "1" && !core::uiState().uiBusy &&
        !core::simulation().autoPlayRunning) {
        kvsnView_ = false;
        for (const char* id : kSections)
            if (std::string(id) != "PremiumScreen") setDisplay(*moDoc_, id, "none");
        setTitle("");
        return;
    }
    if (el->id() == "ViewIssue") {
        const auto date = core::Date::fromIso(el->getAttribute("IssueDate").value_or(""));
        const auto& newView = records::viewTargets().newNewsIssueView;
        // A date that cannot be read, or an absent viewer, makes the click do nothing; it is still
        // treated as handled.
        if (date && newView) newView()->init(*date, false, false, true);
        return;
    }
    // The click may land on an element inside the link, so the search climbs through the parents
    // until one has both the link mark and a PlayerID above 0.
    for (auto node = el; node; node = node->parentElement()) {
        if (node->attributeLong("PlayerLink") == 1 && node->attributeLong("PlayerID") > 0) {
            // When the handler reports a change the page is built again, because player names
            // stand in several of its tables.
            if (handlePlayerLinkClick(nullptr, false, false, node->attributeLong("PlayerID")) ==
                kLinkShownChanged)
                buildPage();
            return;
        }
    }
    CMenuPageHandler::onClick(el);
    // Looks at the clicked element only and not at its parents, so PostDetails and Year must both
    // be on the element that receives the click.
    if (el->attributeLong("PostDetails") > 0) {
        CPostDetailHTMLHandler details;
        details.showYear(el->attributeLong("Year"));
    }
}

// Tells the select boxes apart by the ids they were given when built. The club boxes lead to new
// queries, the award box only hides rows, and the year boxes load a season.
void CAlmanacHTMLHandler::onChange(const dom::NodePtr& el) {
    if (!moDoc_ || !el) return;
    const std::string id = el->id();
    if (id == "Team_Career") {
        const std::string grid = buildCareerRecords(selectedNumber(el));
        // Replacing the content is possible because the select box stands in a separate element;
        // otherwise the box would be wiped out by its own change.
        if (auto target = pageElement(moDoc_, "OPerformances")) target->setInnerHTML(grid);
    } else if (id == "Team_SingleSeason") {
        const std::string grid = buildSingleSeasonRecords(selectedNumber(el));
        if (auto target = pageElement(moDoc_, "SPerformances")) target->setInnerHTML(grid);
    } else if (id == "AwardFilter") {
        const std::int32_t award = selectedNumber(el);
        // The rows are already in the page, so filtering just changes their display. Award 0 shows
        // them all again, and table rows without the AwardRow mark belong to other tables and are
        // passed over.
        for (const auto& row : moDoc_->getElementsByTagName("TR")) {
            if (!row->attributeBool("AwardRow")) continue;
            row->style().set("display", award == 0 || row->attributeLong("AwardID") == award ? "" : "none");
        }
    } else if (id == "YearFilter" || id == "YearFilterP") {
        ui::showBusyMessage(false, "Loading, Please Wait...", false, false);
        const std::int32_t year = selectedNumber(el);
        // The flag, not the id of the box, decides which panel is loaded, which works because it
        // follows the last menu item chosen. Standings are loaded only for a year above 0.
        if (kvsnView_) showKVSNYear(year);
        else if (year > 0) showStandingsForYear(year);
        ui::hideBusyMessage(true);
    }
}

// The host gets a factory, not a finished page. Each handler it makes starts with its own menu
// cache and its own flags for what has been built.
void registerAlmanacPage(CPageHost& host) {
    host.registerPage(kPageAlmanac, [] { return std::make_shared<CAlmanacHTMLHandler>(); });
}

}  // namespace corvane::ui
