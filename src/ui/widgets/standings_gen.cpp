/*
 * Writes the standings into a page as one table per division, grouped under league captions.
 * writeStandings walks leagues and divisions, lets addDivisionTable create the caption, table and
 * heading row, then adds a row per team from the loaded standings. Three forms share this path:
 * the full current one, a compact one, and a past season, the last two stopping after the
 * games-behind column. Rows and headings decide separately which columns to write, so the two sets
 * of conditions have to agree. doc_, container_, fontSize_ and compact_ are set at the start of
 * writeStandings and used by the helpers.
 */
#include "ui/widgets/standings_gen.h"

#include <string>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/locale_number.h"
#include "core/login_state.h"
#include "ui/framework/window_helpers.h"
#include "core/world_info.h"
#include "league/league_structure.h"
#include "platform/dao/dao.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/team_record_info.h"
#include "season/schedule_lookups.h"
#include "stats/div_standings.h"
#include "ui/framework/main_helpers.h"
#include "ui/widgets/home_values.h"
#include "ui/widgets/playoff_queries.h"

namespace corvane::ui {
namespace {

using corvane::Variant;

std::string num(std::int64_t v) { return std::to_string(v); }

// The divisionID is the number that runs on across leagues, not the position within the league. A
// missing row or a null name gives an empty text.
std::string divisionName(std::int32_t leagueID, std::int32_t divisionID) {
    auto rs = core::openAssocRecordset(
        "SELECT DivisionName FROM Division WHERE LeagueID = ? AND DivisionID = ?", dao::dbOpenSnapshot, 0,
        {leagueID, divisionID});
    std::string name = rs->IsEOF() || rs->getValue(0).isNull() ? std::string() : rs->getValue(0).toText();
    rs->Close();
    return name;
}

std::string teamName(std::int32_t teamID) {
    auto rs = core::openAssocRecordset("SELECT TeamName FROM Team WHERE TeamID = ?", dao::dbOpenSnapshot, 0,
                                             {teamID});
    std::string name = rs->IsEOF() || rs->getValue(0).isNull() ? std::string() : rs->getValue(0).toText();
    rs->Close();
    return name;
}

// A team without a results row for that year counts as not champion; the row test comes first so
// that no value is read past the end.
bool worldChampion(std::int32_t year, std::int32_t teamID) {
    auto rs = core::openAssocRecordset("SELECT WorldChamp FROM SeasonResults WHERE YearNumber = ? AND TeamID = ?",
                                             dao::dbOpenSnapshot, 0, {year, teamID});
    const bool champ = !rs->IsEOF() && rs->getValue(0).toBool();
    rs->Close();
    return champ;
}

}  // namespace

// winPct counts thousandths: 583 is formatted from 0.583 with three decimals. The flag passed for
// 1000 and above treats a perfect record differently from the fractions below one.
std::string standingsPctText(std::int32_t winPct) {
    if (winPct <= 0) return ".000";
    return records::formatFixed(winPct / 1000.0, 3, winPct >= 1000);
}

// The comma is replaced in a copy, just to read the number where decimals are written with a
// comma. "1,5" is tested as 1.5 but returned as "1,5"; a value not above zero, such as the
// leader's, becomes a dash.
std::string standingsGbText(const std::string& gamesBehind) {
    std::string text = gamesBehind;
    for (char& c : text) {
        if (c == ',') c = '.';
    }
    return core::leadingNumber(text) > 0 ? gamesBehind : "-";
}

// Builds the table in a throwaway document and returns the markup inside its box, so no open page
// is needed.
std::string compactStandingsHTML() {
    auto doc = dom::Document::parse("<html><body><div id=Standings style='overflow:auto'></div></body></html>");
    auto box = doc->getElementById("Standings");
    CStandingsHTMLGen().writeStandings(doc, box, "8pt", 0, true);
    return box->innerHTML();
}

void CStandingsHTMLGen::writeStandings(const std::shared_ptr<dom::Document>& doc, const dom::NodePtr& container,
                                       const std::string& fontSize, std::int32_t seasonYear, bool compact) {
    doc_ = doc;
    container_ = container;
    fontSize_ = fontSize;
    compact_ = compact;
    auto& world = core::worldInfo();
    // Unattended play has no team to highlight, and 0 stands for that.
    const std::int32_t boldTeam = core::simulation().unattendedAutoPlay ? 0 : core::getHumanTeamID();
    const std::int32_t leagues = world.getLong(core::winNumLeagues);
    const std::int32_t divisions = world.getLong(core::winNumDivisions);
    const std::int32_t teamsInLeague = world.getLong(core::winNumTeamsInLeague);
    const bool wildCardFormat =
        league::getPlayoffFormat(world.getLong(core::winAssnConfig)) == league::ply_3FirstPlaceTeamsWildCard;
    const bool teamLinks = pageExists(kPageTeamView);
    // Marks the form with runs, division record, last ten and streak. Those come from current
    // data, so a past season leaves them out.
    const bool full = seasonYear == 0 && !compact;
    // Counts divisions across all leagues: with two divisions per league, the first of league 2 is
    // number 3. Names, standings and division records are looked up by this number, while the
    // table's id uses the position within the league.
    std::int32_t n = 0;
    for (std::int32_t league = 1; league <= leagues; ++league) {
        // Twelve teams in a league still get 9pt; from thirteen on the text shrinks to fit.
        fontSize_ = teamsInLeague > 12 ? "8pt" : "9pt";
        auto caption = doc_->createElement("DIV");
        caption->style().set("font-size", fontSize_);
        caption->setClassName("oLeagueNameDIV");
        caption->setInnerHTML("<BR>" + records::escapeHtml(world.leagueName(league)));
        container_->appendChild(caption);
        // Asked once per league; 0 means that there is no wild card to mark.
        const std::int32_t wildCard = wildCardFormat ? getWildCardTeam(league) : 0;
        for (std::int32_t d = 1; d <= divisions; ++d) {
            ++n;
            auto table = addDivisionTable(container_, "League" + num(league) + "Div" + num(d), divisionName(league, n),
                                          seasonYear != 0);
            // Tightens the spacing of 2 that addDivisionTable has set: 1 from 13 teams, 0 from 21.
            // Smaller leagues keep the 2.
            if (teamsInLeague > 20) {
                table->setAttribute("cellspacing", "0");
                table->setAttribute("cellpadding", "0");
            } else if (teamsInLeague > 12) {
                table->setAttribute("cellspacing", "1");
                table->setAttribute("cellpadding", "1");
            }
            lockWindowUpdates(true);
            stats::CDivStandings standings;
            standings.load(league, n, 0, seasonYear);
            // The place is the position in the order the standings are iterated, so it relies on
            // them being sorted.
            std::int32_t place = 0;
            for (const auto& rec : standings) {
                ++place;
                const std::int32_t team = rec->TeamID();
                auto row = addTableRow(*table, fontSize_);
                row->style().set("color", "white");
                // Sets the content as plain text, so values need no escaping, and returns the cell
                // for further attributes.
                auto cell = [&](const std::string& text, const char* align) {
                    auto c = addTableCell(*row, "", fontSize_, "");
                    c->setAttribute("align", align);
                    c->setInnerText(text);
                    return c;
                };
                auto name = addTableCell(*row, "", fontSize_, "");
                const std::string teamText = teamName(team);
                // The year test comes first, so the champion query is skipped for the current
                // season. This branch writes markup and must escape the name; the other writes
                // plain text.
                if (seasonYear != 0 && worldChampion(seasonYear, team)) {
                    name->setInnerHTML(records::escapeHtml(teamText) +
                                       " <SPAN style='color:white'>&nbsp;&nbsp;(World Series Champion)</SPAN>");
                } else {
                    // The wild card team is marked just when it stands second in its division, so
                    // a match on the id alone is not enough.
                    name->setInnerText(teamText + (wildCard != 0 && place == 2 && team == wildCard ? "(*Wild Card)" : ""));
                }
                name->style().set("color", "white");
                if (team == boldTeam) name->style().set("font-weight", "bold");
                if (teamLinks) {
                    name->style().set("cursor", "hand");
                    name->setAttribute("TeamLink", "1");
                }
                // Last, with or without a link: the season's archive marks its
                // champion by the text ending in this id.
                name->setAttribute("TeamID", num(team));
                cell(num(rec->Wins()), "right");
                cell(num(rec->Losses()), "right");
                cell(standingsPctText(rec->WinPct()), "right");
                cell(standingsGbText(rec->GamesBehind().isEmpty() ? std::string() : rec->GamesBehind().toText()),
                     "right");
                // Has to stop at the same column as the heading loop in addDivisionTable, which
                // breaks off at RS under the opposite condition.
                if (!full) continue;
                cell(num(rec->RunsFrom()), "center");
                cell(num(rec->RunsAgainst()), "center");
                // Same condition as the "In Division" heading; if one changed without the other,
                // the later cells would slide under the wrong headings.
                if (divisions > 1) {
                    std::int32_t w = 0, l = 0;
                    getRecordWithinDivision(team, w, l, n);
                    auto c = cell(num(w) + "-" + num(l), "center");
                    c->setAttribute("width", "60px");
                }
                cell(season::getLastTenRecord(team), "center");
                auto streak = addTableCell(*row, "", fontSize_, "");
                streak->setAttribute("align", "center");
                streak->setInnerHTML(getStreakHTML(team, fontSize_));
            }
        }
    }
    unlockWindowUpdates(true);
}

// Appends the caption before the table so that they appear in that order, and returns the table
// with its heading row for the caller to fill. Leagues of 20 teams or more get the smaller fonts.
dom::NodePtr CStandingsHTMLGen::addDivisionTable(const dom::NodePtr& container, const std::string& tableID,
                                                 const std::string& division, bool pastSeason) {
    const bool big = core::worldInfo().getLong(core::winNumTeamsInLeague) >= 20;
    auto caption = doc_->createElement("DIV");
    caption->style().set("font-size", big ? "7pt" : "8pt");
    caption->setClassName("oDivisionDIV");
    caption->setInnerText(division);
    container->appendChild(caption);

    auto table = doc_->createElement("TABLE");
    table->style().set("color", "white");
    container->appendChild(table);
    table->setAttribute("cellspacing", "2");
    table->setAttribute("cellpadding", "2");
    table->setAttribute("border", "0");
    table->setId(tableID);
    // A past season has fewer columns, so its table is narrower.
    table->setAttribute("width", pastSeason ? "60%" : "90%");
    table->style().set("font-size", big ? "8pt" : "9pt");

    auto header = addTableRow(*table, big ? "8pt" : "10pt");
    header->setClassName("HeaderSt");
    const std::string cellFont = big ? "8pt" : "9pt";
    struct Head {
        const char* text;
        const char* width;
        const char* title;
    };
    const bool divisions = core::worldInfo().getLong(core::winNumDivisions) > 1;
    const Head heads[] = {{"Team", "10px", ""},        {"W", "30px", ""},       {"L", "30px", ""},
                          {"PCT", "40px", ""},         {"GB", "40px", ""},      {"RS", "40px", "Runs Scored"},
                          {"RA", "40px", "Runs Against"}, {"In Division", "60px", ""}, {"Last 10", "60px", ""},
                          {"Streak", "50px", ""}};
    for (const Head& h : heads) {
        const std::string text = h.text;
        // Leaves the loop rather than skipping one heading, because RS and everything after it
        // belong to the full form. The order of the list above therefore matters.
        if ((pastSeason || compact_) && text == "RS") break;
        if (text == "In Division" && !divisions) continue;
        auto c = addTableCell(*header, "", cellFont, "");
        c->setAttribute("width", h.width);
        if (text == "Team") {
            c->setClassName("Detail");
            c->style().set("width", "10px");
            c->style().set("color", "black");
        } else {
            c->setAttribute("align", "Center");
        }
        if (*h.title) c->setTitle(h.title);
        c->setInnerText(text);
    }
    return table;
}

// Reads the team's completed games from the highest GamesID down and counts until the outcome
// changes. Results of win, win, win, loss give "(W3)". A team without completed games gets "(L0)",
// as winning starts false and the count at 0.
std::string CStandingsHTMLGen::getStreakHTML(std::int32_t teamID, const std::string& fontSize) {
    auto rs = core::openAssocRecordset(
        "SELECT GamesID,HomeTeamID, VisTeamID, HomeScore AS HScore,VisScore AS VScore FROM Games WHERE (HomeTeamID = ? "
        "OR VisTeamID = ?) AND Completed ORDER BY GamesID DESC",
        dao::dbOpenSnapshot, 0, {teamID, teamID});
    bool first = true;
    bool winning = false;
    std::int32_t count = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const bool home = rs->get("HomeTeamID").toLongOrZero() == teamID;
        const std::int32_t h = rs->get("HScore").toLongOrZero();
        const std::int32_t v = rs->get("VScore").toLongOrZero();
        // The scores are compared from this team's side; an equal score does not count as a win.
        const bool win = home ? h > v : v > h;
        // The first game read sets the kind of streak, and later ones are compared with it.
        if (first) {
            winning = win;
            first = false;
        } else if (win != winning) {
            break;
        }
        ++count;
    }
    rs->Close();
    const std::string open = "<SPAN style='color:white;font-size:" + fontSize + "'>";
    return winning ? open + "(W" + num(count) + ")</SPAN>" : open + "(L" + num(count) + ")</span>";
}

}  // namespace corvane::ui
