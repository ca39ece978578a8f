/*
 * Fills a pop-up page with one club's players, a row for each man under the table of his primary
 * position, as rated by the club's own scout. showRoster opens the window and, once init returns,
 * reports whether a player link clicked inside it led to a change. In between, DocumentComplete
 * stores the page, starts listening and calls fillRoster; events from the two lists or a player
 * link change the state and call fillRoster again. The level, the ratings choice and the page
 * pointer are the shared state, and the page pointer is null again after closeDown.
 */
#include "ui/draft/draft_roster_view.h"

#include <string>
#include <utility>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "platform/base/error.h"
#include "platform/base/variant.h"
#include "platform/dao/dao.h"
#include "ui/framework/click_routing.h"
#include "records/code_texts.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "records/stat_lines.h"
#include "ui/framework/ui_session.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {

using corvane::Variant;

namespace {

constexpr std::int32_t kPositions = 9;
constexpr std::int32_t kPitcher = 1;
constexpr std::int32_t kMajors = 2;

// A Null database field counts as 0, so a man without a primary position looks for table 0 and is
// not listed.
std::int32_t wholeOf(const Variant& v) { return v.isNull() || v.isEmpty() ? 0 : v.toLong(); }

// A list's value as a number; empty or not a number is 0.
std::int32_t numberOf(const std::string& text) {
    try {
        return Variant(text).toLongOrZero();
    } catch (const corvane::Error&) {
        return 0;
    }
}

std::string total(const char* label, std::int32_t n) {
    return std::string(label) + "<span style='font-size:8pt;font-weight:normal'>" + std::to_string(n) + "</span>";
}

}  // namespace

// Both this and closeDown stop the listener. The exchange sets listening_ to 0 first, so whichever
// runs second does nothing.
CDraftRosterView::~CDraftRosterView() {
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
}

std::string CDraftRosterView::DocName() { return core::process().programFolder + "/html/draftRoster.html"; }

// The level goes back to all levels on opening. The result must be read after init, because
// changed_ is set by clicks made while the window is open.
std::int32_t CDraftRosterView::showRoster(std::int32_t lTeamID) {
    teamID_ = lTeamID;
    level_ = kAllLevels;
    window_ = std::make_shared<CGenericHTMLWindow>(uiSession());
    window_->init(*this);
    return changed_ ? kLinkShownChanged : kLinkShownUnchanged;
}

// moDoc_ has to be set before the rest: onEvent and fillRoster both return at once while it is
// null.
void CDraftRosterView::DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) {
    moDoc_ = oDoc;
    listening_ = uiSession().listen(*moDoc_, [this](dom::Event& e) { onEvent(e); });
    if (auto title = pageElement(moDoc_, "RosterTeam")) {
        title->setInnerText(records::team_getTeamNameByID(teamID_) + " " + records::getTeamNickname(teamID_));
    }
    fillRoster();
}

void CDraftRosterView::closeDown() {
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    moDoc_.reset();
    window_.reset();
}

void CDraftRosterView::onEvent(dom::Event& e) {
    if (!moDoc_ || !e.srcElement) return;
    const std::string id = e.srcElement->id();
    if (e.type == "change" && id == "majMin") {
        level_ = numberOf(e.srcElement->value());
        fillRoster();
    } else if (e.type == "change" && id == "ratStats") {
        // Value 1 in the list shows the single ratings; any other value, including unreadable
        // text, shows the summary cell.
        ratings_ = numberOf(e.srcElement->value()) == 1;
        fillRoster();
    } else if (e.type == "click") {
        onClick(e.srcElement);
    }
}

void CDraftRosterView::onClick(const dom::NodePtr& el) {
    // The click may land on an element inside the link, so the search climbs through the parents
    // and stops at the first player link.
    for (auto node = el; node; node = node->parentElement()) {
        if (node->attributeLong("PlayerLink") == 1 && node->attributeLong("PlayerID") > 0) {
            if (handlePlayerLinkClick(nullptr, false, false, node->attributeLong("PlayerID")) ==
                kLinkShownChanged) {
                changed_ = true;
                // The page may have gone while the player was open; closeDown clears moDoc_, and
                // the refill is then skipped.
                if (moDoc_) fillRoster();
            }
            break;
        }
    }
    // Letter case counts here, unlike the other pages' commands.
    if (el->id() == "CloseRoster" && window_) window_->closeWindow();
}

void CDraftRosterView::fillRoster() {
    if (!moDoc_) return;
    // The club's men with its own scout's ratings, at the levels asked for.
    if (auto box = pageElement(moDoc_, "DraftRoster")) box->style().set("display", "");
    // A player can have an evaluation from several scouts; fixing the scout keeps him to this
    // one's. The inner join leaves out a man this scout has not evaluated, and the totals then
    // miss him too.
    const std::int32_t scout = records::getScoutIDByTeam(teamID_);
    // All levels adds no condition. Any value other than the two named ones means below the
    // majors. A Null PlayLevel meets neither condition, so such a man shows only under all levels.
    std::string levelCondition;
    if (level_ == kMajorsOnly) levelCondition = " AND PlayLevel = 2";
    else if (level_ != kAllLevels) levelCondition = " AND PlayLevel <> 2";
    // Player and ScoutEvals share the names of three ratings: the scout's are named apart.
    auto rs = core::openAssocRecordset(
        "SELECT Player.PlayerID, Player.LastName, Player.Throws, Player.PrimaryPos, Player.PlayLevel, "
        "TeamPlayer.TeamID, ScoutEvals.Velocity, ScoutEvals.Stuff, ScoutEvals.Control, ScoutEvals.Endurance, "
        "ScoutEvals.Contact, ScoutEvals.Power, ScoutEvals.Speed AS ScoutSpeed, ScoutEvals.Range AS ScoutRange, "
        "ScoutEvals.Arm AS ScoutArm, ScoutEvals.ScoutID FROM (Player INNER JOIN TeamPlayer On Player.PlayerID = "
        "TeamPlayer.PlayerID) INNER JOIN ScoutEvals ON Player.PlayerID = ScoutEvals.PlayerID WHERE TeamID = ? And "
        "ScoutEvals.ScoutID = ?" +
            levelCondition + " ORDER BY PlayLevel DESC",
        dao::dbOpenDynaset, 0, {Variant(teamID_), Variant(scout)});
    // The position tables start empty; the ratings option picks which set of them shows.
    for (std::int32_t pos = 1; pos <= kPositions; ++pos) {
        // Both sets are emptied, since the option may just have switched. Row 0 stays: with four
        // rows, row 1 is deleted three times.
        for (const char* prefix : {"TB", "TBS"}) {
            auto table = moDoc_->getElementById(prefix + std::to_string(pos));
            if (!table) continue;
            while (table->rows().length() > 1) table->deleteRow(1);
        }
    }
    // With ratings on, a pitcher goes to TB1 and TBS1 is hidden; with ratings off it is the
    // reverse.
    const std::string shown = ratings_ ? "TB" : "TBS";
    const std::string hidden = ratings_ ? "TBS" : "TB";
    std::int32_t pitchers = 0;
    std::int32_t positionPlayers = 0;
    // Each man under his primary position's table.
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t pos = wholeOf(rs->get("PrimaryPos"));
        auto table = moDoc_->getElementById(shown + std::to_string(pos));
        // A position outside 1 to 9 has no table: such a man is not listed.
        if (!table) continue;
        table->style().set("display", "block");
        if (auto other = moDoc_->getElementById(hidden + std::to_string(pos))) other->style().set("display", "none");
        // Appending keeps the query's order, so higher play levels come first in each table.
        auto row = table->insertRow(-1);
        row->style().set("color", wholeOf(rs->get("PlayLevel")) == kMajors ? "aqua" : "white");
        const std::int32_t playerID = wholeOf(rs->get("PlayerID"));
        // The name is escaped because the cell takes HTML; the closing tag ends the span opened by
        // the link tag.
        row->insertCell(-1)->setInnerHTML(
            records::playerLinkTag(playerID, teamID_, scout, "QZOverColor=White", true, "font-size:7pt") +
            records::escapeHtml(rs->get("LastName").isNull() ? std::string() : rs->get("LastName").toText()) +
            "</SPAN>");
        const auto rating = [&](const char* column) {
            row->insertCell(-1)->setInnerText(std::to_string(records::toRatingsScale(rs->get(column))));
        };
        const auto summary = [&] {
            auto cell = row->insertCell(-1);
            cell->setAttribute("align", "right");
            cell->setInnerHTML(records::buildPlayerSummaryHTML(playerID, false));
        };
        if (pos == kPitcher) {
            row->insertCell(-1)->setInnerText(records::getThrowsLetter(wholeOf(rs->get("Throws"))));
            if (ratings_) {
                // Cells are appended in the order of these names, so the order here fixes the
                // columns.
                for (const char* c : {"Velocity", "Stuff", "Control", "Endurance"}) rating(c);
            } else {
                summary();
            }
            // Counted only after a table was found, so the totals cover the men listed at the
            // chosen level, not the whole club.
            ++pitchers;
        } else {
            if (ratings_) {
                for (const char* c : {"Contact", "Power", "ScoutSpeed", "ScoutRange", "ScoutArm"}) rating(c);
            } else {
                summary();
            }
            ++positionPlayers;
        }
    }
    rs->Close();
    if (auto el = pageElement(moDoc_, "TotPosPlayers")) {
        el->setInnerHTML(total("Total Position Players:&nbsp;", positionPlayers));
    }
    if (auto el = pageElement(moDoc_, "TotPitchers")) el->setInnerHTML(total("Total Pitchers:&nbsp;", pitchers));
    if (auto el = pageElement(moDoc_, "TotPlayers")) {
        el->setInnerHTML(total("Total Players:&nbsp;", pitchers + positionPlayers));
    }
}

void registerDraftRosterView() {
    // Every request gets a new view, so no choice or change flag carries over from an earlier
    // pop-up.
    records::viewTargets().newDraftRosterView = [] { return std::make_shared<CDraftRosterView>(); };
}

}  // namespace corvane::ui
