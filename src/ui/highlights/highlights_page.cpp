/*
 * Fills the two panes of the highlights page from box score rows and answers clicks on the page.
 * Once the document has loaded, each build method reads its thresholds, runs one query with them
 * and turns the rows into lines through appendHighlightRow. The builders find their panes through
 * moDoc_, so the document has to be attached before they run. The lines carry Action and GameID
 * attributes, which onClick reads back to open a box score, so the markup and the click handler
 * must change together.
 */
#include "ui/highlights/highlights_page.h"

#include <cmath>

#include "core/assoc_data.h"
#include "core/date.h"
#include "core/app_context.h"
#include "core/random2.h"
#include "core/speech_news.h"
#include "core/world_info.h"
#include "core/xml_attr.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "platform/xml/document.h"
#include "ui/framework/click_routing.h"
#include "records/html_escape.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "ui/framework/view_openers.h"
#include "records/view_targets.h"
#include "roster/roster_rules.h"
#include "ui/framework/page_host.h"
#include "ui/widgets/home_values.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {

using corvane::Variant;

namespace {

// Compared with BoxMaster.PlayLevel in both queries; box scores of another level give no lines.
constexpr std::int32_t kMajorLeagueGames = 2;
constexpr std::int32_t kListCapacity = 65536;
// Upper bound of the draw that completes the name images/kvbg_N.svg, so raising it calls for more
// picture files.
constexpr std::int32_t kBackgroundPictures = 16;

// A threshold: a number, rounded half to even; absent or empty, the default.
std::int32_t threshold(const corvane::xml::Node& element, const char* name, std::int32_t defaultValue) {
    // The node is null when no settings are loaded or the path matches nothing; both cases give
    // the default.
    if (!element) return defaultValue;
    const auto text = element.attribute(name);
    if (!text || text->empty()) return defaultValue;
    const double value = core::getXMLAttribute(element, name, core::xmlDouble, *text).toDouble();
    // nearbyint follows the current rounding mode, by default halves to even: 4.5 gives 4 and 5.5
    // gives 6. The cast alone would cut 5.5 down to 5.
    return static_cast<std::int32_t>(std::nearbyint(value));
}

// Without a settings document this gives an empty node, which threshold() turns into the default,
// so callers need no check of their own.
corvane::xml::Node userNode(const char* xpath) {
    const auto& doc = core::settings().userSettings;
    return doc ? doc->selectSingleNode(xpath) : corvane::xml::Node();
}

// A null number fails its test.
bool reaches(const Variant& v, std::int32_t limit) { return !v.isNull() && !v.isEmpty() && v.toLong() >= limit; }
// For display only: a missing count prints as 0, so the text around it still reads.
std::string num(const Variant& v) { return v.isNull() || v.isEmpty() ? std::string("0") : v.toText(); }
// Any nonzero number counts as set, including -1 for true; null and empty count as not set.
bool flag(const Variant& v) { return !v.isNull() && !v.isEmpty() && v.toLong() != 0; }

// The game as seen from the player's side: his own club, the club he faced, his club's scout and
// the date.
struct RowTeams {
    std::int32_t team = 0, opponent = 0, scout = 0;
    corvane::core::Date date;
};

// HomeVisIndex 1 puts the player on the home team, any other value on the visitors. With HomeTeam
// 1, VisTeam 2 and index 2, team is 2 and opponent is 1. Both queries must select the columns read
// here.
RowTeams rowTeams(dao::Recordset& rs) {
    RowTeams r;
    const std::int32_t home = rs.get("HomeTeam").toLong();
    const std::int32_t vis = rs.get("VisTeam").toLong();
    const bool atHome = rs.get("HomeVisIndex").toLong() == 1;
    r.team = atHome ? home : vis;
    r.opponent = atHome ? vis : home;
    r.scout = records::getScoutIDByTeam(r.team);
    // Every row is dated in the association's current year.
    r.date = corvane::core::Date{core::worldInfo().getLong(core::winCurrentYear), rs.get("GameMonth").toLong(),
                                 rs.get("GameDay").toLong()};
    return r;
}

}  // namespace

// Each field is passed as its own default, so a missing attribute leaves the struct's initial
// value in place.
BatterThresholds readBatterThresholds() {
    const auto e = userNode("//HIGHLIGHTS/BATTER");
    BatterThresholds t;
    t.hits = threshold(e, "Hits", t.hits);
    t.hr = threshold(e, "HR", t.hr);
    t.rbi = threshold(e, "RBI", t.rbi);
    t.sb = threshold(e, "SB", t.sb);
    t.doubles = threshold(e, "Doubles", t.doubles);
    t.triples = threshold(e, "Triples", t.triples);
    t.runs = threshold(e, "Runs", t.runs);
    return t;
}

// Hits is an upper limit here, while K is a minimum like the batters' limits.
PitcherThresholds readPitcherThresholds() {
    const auto e = userNode("//HIGHLIGHTS/PITCHER");
    PitcherThresholds t;
    t.hits = threshold(e, "Hits", t.hits);
    t.k = threshold(e, "K", t.k);
    return t;
}

std::string CHighlightsHTMLHandler::GetHTMLDocument() {
    return core::process().programFolder + "/html/highlights.html";
}

// attach comes before the steps that look up elements through moDoc_, and the page is made visible
// last, when both panes hold their text.
void CHighlightsHTMLHandler::DocumentComplete(const std::shared_ptr<dom::Document>& doc) {
    // The team page opens at its default section next time.
    homeValues().lastTeamPageView.clear();
    attach(doc);
    if (core::settings().userOptions.ShufflePix) {
        const std::int32_t n = corvane::core::randomSource().randomInt(1, kBackgroundPictures);
        if (auto bg = pageElement(moDoc_, "BGImage")) bg->setAttribute("src", "images/kvbg_" + std::to_string(n) + ".svg");
    }
    buildBatterHighlights();
    buildPitcherHighlights();
    if (auto* pages = mainPages()) pages->DocVisible(true);
}

// Only index 1 gets an ID and a caption. The hover attributes are appended for whatever index is
// asked, so for another index they follow what the caller passed in.
void CHighlightsHTMLHandler::getCustomItemAttributes(int lIndex, std::string& sCaption, std::string& sAttribs) {
    if (lIndex == 1) {
        sAttribs = "ID=TopStories";
        sCaption = "Notable Performances";
    }
    sAttribs += " QZMouseOver=1 QZUnderlineOver=1 QZOverColor=White";
}

void CHighlightsHTMLHandler::customItemClick(const dom::NodePtr& /*element*/) {
    // The page's own item: its panes again, as they were built.
    if (!moDoc_) return;
    // An id that is not in the document is skipped.
    const auto show = [&](const char* id, const char* display) {
        if (auto e = moDoc_->getElementById(id)) e->style().set("display", display);
    };
    for (const char* id : {"OPerformances", "OPerformancesMatte", "PPerformances", "PPerformancesMatte", "MajorMinor"})
        show(id, "");
    show("PremiumScreen", "none");
    show("OPerformancesTitle", "");
    show("PPerformancesTitle", "");
}

// The base handler sees each click, also one that has just opened a player window, and the box
// score test comes after it.
void CHighlightsHTMLHandler::onClick(const dom::NodePtr& el) {
    // A player link opens his window, a team link the team page (each
    // once its window or page is part of the program).
    const auto& views = records::viewTargets();
    if (el->attributeLong("PlayerLink") == 1 && el->attributeLong("PlayerID") > 0 && views.newPlayerDataWindow)
        handlePlayerLinkClick(nullptr, false, false, el->attributeLong("PlayerID"));
    CMenuPageHandler::onClick(el);
    // The feat opens the game's box score.
    if (el->attribute("Action") == "BOX" && views.newBoxScoreView) ui::showBoxScore(el->attributeLong("GameID"));
}

// The query picks a row when at least one statistic reaches its limit; the loop then tests each
// statistic again and writes a line for each that does. With the defaults, 4 hits and 3 home runs
// in one game give two lines.
void CHighlightsHTMLHandler::buildBatterHighlights() {
    const BatterThresholds t = readBatterThresholds();
    corvane::CString sb;
    sb.init(kListCapacity);
    // The values bind to the question marks by position, so their order must follow the WHERE
    // clause, which differs from the order of the tests array below. Sorting is by game number,
    // not by date.
    auto rs = core::openAssocRecordset(
        "SELECT BoxHittingDetail.*, BoxMaster.GameID, BoxMaster.HomeTeam, BoxMaster.VisTeam, Games.GamesID, "
        "Games.GameMonth, Games.GameDay FROM (BoxHittingDetail INNER JOIN BoxMaster ON BoxHittingDetail.BoxID = "
        "BoxMaster.BoxID) INNER JOIN Games ON BoxMaster.GameID = Games.GamesID WHERE (BoxHittingDetail.Hits >= ? OR "
        "BoxHittingDetail.SB >= ? OR BoxHittingDetail.Runs >= ? OR BoxHittingDetail.rbi >= ? OR "
        "BoxHittingDetail.Doubles >= ? OR BoxHittingDetail.Triples >= ? OR BoxHittingDetail.Hrs >= ?) AND "
        "BoxMaster.PlayLevel = ? ORDER BY Games.GamesID DESC",
        dao::dbOpenDynaset, dao::dbForwardOnly,
        {t.hits, t.sb, t.runs, t.rbi, t.doubles, t.triples, t.hr, kMajorLeagueGames});
    // The words begin with a space because they are joined directly to the number, as in "4" and "
    // Hits".
    struct Test {
        const char* column;
        std::int32_t limit;
        const char* words;
    };
    // The order here is the order of one batter's lines within a game.
    const Test tests[] = {{"Hits", t.hits, " Hits"},       {"Hrs", t.hr, " HRs"},
                          {"rbi", t.rbi, " RBI"},          {"SB", t.sb, " Stolen Bases"},
                          {"Doubles", t.doubles, " Doubles"}, {"Triples", t.triples, " Triples"},
                          {"Runs", t.runs, " Runs Scored"}};
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const RowTeams r = rowTeams(*rs);
        const std::int32_t player = rs->get("PlayerID").toLong();
        // A null position becomes an empty text, and the line then shows empty parentheses.
        const std::string position = rs->get("PosDesc").isNull() ? std::string() : rs->get("PosDesc").toText();
        const std::int32_t game = rs->get("GamesID").toLong();
        for (const Test& test : tests) {
            // A null statistic fails its test, so a row selected for another column gets no line
            // for this one.
            const Variant v = rs->get(test.column);
            if (reaches(v, test.limit))
                appendHighlightRow(sb, r.date, player, position, r.team, r.scout, r.opponent, game, num(v) + test.words);
        }
    }
    rs->Close();
    // An empty builder means no feat was found, and the pane then shows the message instead of
    // staying blank.
    if (auto pane = moDoc_ ? moDoc_->getElementById("OPerformances") : nullptr)
        pane->setInnerHTML(sb.length() == 0 ? std::string(kNoNews) : sb.text());
}

// Unlike a batter, a pitcher gets exactly one line for each selected row, however many feats it
// holds.
void CHighlightsHTMLHandler::buildPitcherHighlights() {
    const PitcherThresholds t = readPitcherThresholds();
    corvane::CString sb;
    sb.init(kListCapacity);
    // The hits limit applies only to complete games; a shutout, a no-hitter or enough strikeouts
    // selects the row whatever its hits.
    auto rs = core::openAssocRecordset(
        "SELECT BoxPitchingDetail.*, BoxMaster.GameID, BoxMaster.HomeTeam, BoxMaster.VisTeam, Games.GamesID, "
        "Games.GameMonth, Games.GameDay FROM (BoxPitchingDetail INNER JOIN BoxMaster ON BoxPitchingDetail.BoxID = "
        "BoxMaster.BoxID) INNER JOIN Games ON BoxMaster.GameID = Games.GamesID WHERE ((BoxPitchingDetail.Hits <= ? "
        "AND BoxPitchingDetail.CG <> 0) OR BoxPitchingDetail.SHO <> 0 OR BoxPitchingDetail.NoHitter <> 0 OR "
        "BoxPitchingDetail.K >= ?) AND BoxMaster.PlayLevel = ? ORDER BY Games.GamesID DESC",
        dao::dbOpenDynaset, dao::dbForwardOnly, {t.hits, t.k, kMajorLeagueGames});
    bool any = false;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        any = true;
        const RowTeams r = rowTeams(*rs);
        const std::string k = num(rs->get("K")), bb = num(rs->get("BB")), hits = num(rs->get("Hits"));
        // Shared by the first three feats, for example " (12K, 2BB)"; the strikeout feat names its
        // count itself.
        const std::string line = " (" + k + "K, " + bb + "BB)";
        // The tests run from the rarest feat down, because a no-hitter may also be flagged as a
        // shutout and a complete game. With the defaults, a complete game of 6 hits and 11
        // strikeouts is selected by K but reads " Complete Game 6 hitter".
        std::string feat;
        // The first that applies; a complete game shows as one even when its
        // strikeouts selected it.
        if (flag(rs->get("NoHitter"))) feat = " No Hitter!" + line;
        else if (flag(rs->get("SHO"))) feat = hits + " hit Shutout" + line;
        else if (flag(rs->get("CG"))) feat = " Complete Game " + hits + " hitter" + line;
        else feat = k + " Strikeouts";
        // The position is the fixed text "P", not a column of the row.
        appendHighlightRow(sb, r.date, rs->get("PlayerID").toLong(), "P", r.team, r.scout, r.opponent,
                           rs->get("GamesID").toLong(), feat);
    }
    rs->Close();
    if (auto pane = moDoc_ ? moDoc_->getElementById("PPerformances") : nullptr)
        pane->setInnerHTML(any ? sb.text() : std::string(kNoNews));
}

// Appends one line ending in a line break: date, player, club, then the feat with the opponent.
// Names and feat text are escaped because the result is set as HTML.
void CHighlightsHTMLHandler::appendHighlightRow(corvane::CString& sb, const corvane::core::Date& gameDate,
                                                std::int32_t playerID, const std::string& position,
                                                std::int32_t teamID, std::int32_t scoutID, std::int32_t opponentID,
                                                std::int32_t gameID, const std::string& feat) {
    // Only the player's own club counts; a human-owned opponent does not make the line bold.
    const bool bold = roster::isHumanOwned(teamID);
    // The user's clubs' feats are bold.
    sb.append(bold ? "<B>" : "");
    sb.append("<SPAN style='color:white'>" + records::escapeHtml(core::longDateText(gameDate)) +
              "</SPAN>&nbsp;");
    // This supplies the opening tag only; the SPAN is closed after the position below.
    sb.append(records::styledPlayerLinkTag(playerID, "color:white;text-decoration:underline;", teamID, scoutID));
    sb.append(records::escapeHtml(records::player_getPlayerNameByID(playerID)) + "&nbsp;(" +
              records::escapeHtml(position) +
              ")</SPAN>&nbsp;<SPAN style='color:white;cursor:hand;' QZUnderlineOver=1 TeamLink=1 TeamID=" +
              std::to_string(teamID) + ">(" + records::escapeHtml(records::team_getTeamNameByID(teamID)) +
              ")</SPAN>&nbsp;");
    // A link to the box score once there is one.
    const bool boxScore = static_cast<bool>(records::viewTargets().newBoxScoreView);
    // Action and GameID are written in both cases and only the styling differs, so onClick checks
    // for the box score view again.
    sb.append(std::string(boxScore ? "<SPAN style='cursor:hand;text-decoration:underline;font-weight:bold;color:white' "
                                     "QZUnderlineOver=1 "
                                   : "<SPAN style='font-weight:bold;color:white' ") +
              "Action=BOX GameID=" + std::to_string(gameID) + ">" + records::escapeHtml(feat) + " vs. " +
              records::escapeHtml(records::team_getTeamNameByID(opponentID)) + "</SPAN><BR>");
    // Must depend on the same flag as the opening tag, or the bold would run on into the following
    // lines.
    sb.append(bold ? "</B>" : "");
}

// The host receives a factory, and each call of it makes a new handler.
void registerHighlightsPage(CPageHost& host) {
    host.registerPage(kPageHighlights, [] { return std::make_shared<CHighlightsHTMLHandler>(); });
}

}  // namespace corvane::ui
