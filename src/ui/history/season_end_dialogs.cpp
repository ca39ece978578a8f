/*
 * Builds and shows the season end's pop-ups for broken records, retirements and Hall of Fame
 * elections. registerSeasonEndDialogs installs callbacks in the season end services, and each
 * callback opens a temporary CSeasonEndDialog of the matching kind. That kind selects the page,
 * caption, size and content. The records' lines are made before the dialog opens, while the other
 * two lists are built from the database once the page has loaded.
 */
#include "ui/history/season_end_dialogs.h"

#include <utility>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/login_state.h"
#include "core/paths.h"
#include "core/world_info.h"
#include "platform/base/string_builder.h"
#include "platform/base/variant.h"
#include "platform/dao/dao.h"
#include "records/code_texts.h"
#include "records/html_escape.h"
#include "records/lookups.h"
#include "records/linkable_names.h"
#include "season_end/season_end_services.h"
#include "ui/framework/html_helpers.h"
#include "ui/history/box_score_view.h"

#include "ui/history/history_support.h"

namespace corvane::ui {

using namespace history;

using corvane::Variant;

namespace {


// "(Team)" of the player's row of the season just completed; empty without one.
std::string lastTeamText(std::int32_t playerID) {
    auto rs = core::openAssocRecordset("SELECT TeamID FROM PlayerAccum WHERE PlayerID = ? AND YearNumber = ?",
                                             dao::dbOpenSnapshot, dao::dbForwardOnly,
                                             {playerID, core::worldInfo().getLong(core::winNumSeasonsCompleted)});
    // A stored team of 0 is treated like a missing row, so no empty brackets reach the page.
    const std::int32_t team = rs->IsEOF() ? 0 : whole(rs->getValue(0));
    rs->Close();
    return team ? "(" + records::escapeHtml(records::team_getTeamNameByID(team)) + ")" : std::string();
}

// Both values stay 0 when the player has no row, and the lists then show an age of 0.
struct PlayerFacts {
    std::int32_t age = 0, position = 0;
};

PlayerFacts playerFacts(std::int32_t playerID) {
    auto rs = core::openAssocRecordset("SELECT Age, PrimaryPos FROM Player WHERE PlayerID = ?",
                                             dao::dbOpenSnapshot, 0, {playerID});
    PlayerFacts f;
    if (!rs->IsEOF()) f = {whole(rs->getValue(0)), whole(rs->getValue(1))};
    rs->Close();
    return f;
}

}  // namespace

std::string retirementsListHTML(const std::vector<std::int32_t>& players) {
    corvane::CString sb;
    sb.init(32766);
    // Built with the same brackets and escaping as lastTeamText, because the loop compares the two
    // strings to find the human team's players and set them in bold. A change to one format must
    // be made to the other as well.
    const std::string human =
        "(" + records::escapeHtml(records::team_getTeamNameByID(core::getHumanTeamID())) + ")";
    for (const std::int32_t id : players) {
        const std::string team = lastTeamText(id);
        const bool bold = team == human;
        sb.append(std::string("<DIV>") + (bold ? "<B>" : "") +
                  records::buildLinkablePlayerName(id, "", false, false, false, 0, false) +
                  "&nbsp;<SPAN style='color:black'>(Age: " + std::to_string(playerFacts(id).age) +
                  ")</SPAN>&nbsp;&nbsp;<SPAN>" + team + "</SPAN>" + (bold ? "</B>" : "") + "</DIV>");
    }
    return sb.length() ? sb.text() : std::string();
}

std::string brokenRecordsHTML(const std::vector<season::BrokenRecord>& broken) {
    using Kind = season::BrokenRecord::Kind;
    std::string html;
    for (const auto& r : broken) {
        // The first closing SPAN ends the player's link; the SPAN opened after it holds the rest
        // of the sentence and is closed when the line is added to html.
        std::string line = records::playerLinkTag(r.playerID, 0, 0, "", true, "") + records::escapeHtml(r.player) +
                           "&nbsp;(" + r.position + ")</SPAN><SPAN>";
        if (!r.team.empty()) line += " of " + records::escapeHtml(r.team);
        // firstSeason is tested before the kind decides, so in a first season even a tie is worded
        // as setting the initial record.
        if (r.firstSeason || r.kind == Kind::New) {
            line += std::string(" has set ") + (r.firstSeason ? "the initial" : "a new") + " single season <B>" +
                    r.category + "</B> record (" + r.value + ")";
        } else {
            line += " has tied the  single season <B>" + r.category + "</B> record (" + r.value + ")";
        }
        html += line + "</SPAN><BR>";
        // An initial record has no earlier holders to name. For the other kinds the holders are
        // joined by commas, as in "Smith (40), Jones (40)", and the kind decides whether they
        // share the record or have lost it.
        if (r.kind != Kind::Initial) {
            std::string list;
            for (const auto& [name, value] : r.holders) {
                if (!list.empty()) list += ", ";
                list += records::escapeHtml(name) + " (" + value + ")";
            }
            html += std::string("&nbsp;&nbsp;&nbsp;&nbsp;<SPAN>") +
                    (r.kind == Kind::Tie ? "Record also held by " : "Record Previously held by ") + list + "</SPAN><BR>";
        }
    }
    return html;
}

std::string hallOfFameListHTML(std::int32_t year) {
    auto rs = core::openAssocRecordset("SELECT PlayerID FROM HallOfFame WHERE YearElected = ?",
                                             dao::dbOpenSnapshot, 0, {year});
    // The empty case is settled before the loop, so the text returned at the end has at least one
    // entry.
    if (rs->IsEOF()) {
        rs->Close();
        return "<DIV style='color:black'>No players were elected this year.</DIV>";
    }
    corvane::CString sb;
    sb.init(32766);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t id = whole(rs->getValue(0));
        // Age and position come from the Player row as it stands now, not from the year of
        // election, so a list for an earlier year shows present values.
        const PlayerFacts f = playerFacts(id);
        sb.append("<DIV>" + records::buildLinkablePlayerName(id, "color:black", false, false, false, 0, false) +
                  "&nbsp;<SPAN style='font-size:9pt;color:black'>(" + records::getPositionAbbrev(f.position, false, 0) +
                  ")</SPAN><SPAN style='color:black'>(Age: " + std::to_string(f.age) + ")</SPAN>&nbsp;&nbsp;<SPAN>" +
                  lastTeamText(id) + "</SPAN></DIV>");
    }
    rs->Close();
    return sb.text();
}

// The fields must be filled before openWindow, because DocName, Caption, the sizes and
// DocumentComplete depend on them. A caller passes just what its kind uses: detail for records,
// players for retirements, year for the Hall of Fame.
void CSeasonEndDialog::show(Kind kind, std::string detail, std::vector<std::int32_t> players, std::int32_t year) {
    kind_ = kind;
    detail_ = std::move(detail);
    players_ = std::move(players);
    year_ = year;
    openWindow();
}

std::string CSeasonEndDialog::DocName() {
    // The default branch serves HallOfFame here and in Caption, so a new kind would get the Hall
    // of Fame page and caption until it has its own case.
    switch (kind_) {
        case Kind::BrokenRecords: return core::programPath("\\html\\records.html");
        case Kind::Retirements: return core::programPath("\\html\\retirements.html");
        default: return core::programPath("\\html\\hof.html");
    }
}

std::string CSeasonEndDialog::Caption() {
    switch (kind_) {
        case Kind::BrokenRecords: return "Records";
        case Kind::Retirements: return "Retirements";
        default: return "Hall of Fame Elections";
    }
}

std::int32_t CSeasonEndDialog::InitialHeight() { return pixelsToTwipsY(kind_ == Kind::HallOfFame ? 420 : 400); }
std::int32_t CSeasonEndDialog::InitialWidth() {
    return kind_ == Kind::HallOfFame ? pixelsToTwipsY(623) : pixelsToTwipsX(623);
}

void CSeasonEndDialog::DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) {
    attach(oDoc);
    // An element the page lacks is skipped, so a page without a title still gets its list.
    auto put = [&](const char* id, const std::string& html) {
        if (auto el = moDoc_->getElementById(id)) el->setInnerHTML(html);
    };
    switch (kind_) {
        case Kind::BrokenRecords:
            put("RecordsTitle", "The Single Season Record(s) Broken This Year Are Listed Below:");
            // detail_ is inserted as markup, so its text must already be escaped where needed;
            // brokenRecordsHTML escapes the player, team and holder names.
            put("RecordsDetail", detail_);
            break;
        case Kind::Retirements:
            put("Title", "The following players have decided to call it quits:");
            put("RetirementsDetail", retirementsListHTML(players_));
            break;
        case Kind::HallOfFame:
            put("Title", "The following players have been elected to the hall of fame:");
            put("HOFDetail", hallOfFameListHTML(year_));
            break;
    }
}

void CSeasonEndDialog::onEvent(dom::Event& e) {
    if (e.type != "click" || !e.srcElement) return;
    // Stops the browser's own handling of the click, leaving player links to openClickedPlayer.
    e.returnValue = false;
    openClickedPlayer(e.srcElement);
    // This comparison is case-sensitive, unlike the upper-cased one in the post-season views, so
    // the page's ID must be spelled exactly so.
    if (e.srcElement->id() == "OKSelect") closeWindow();
}

// Has to run before the season end calls these services. The temporary dialog in each callback
// lives until show returns, and as show is modal, that covers the whole time the window is open.
void registerSeasonEndDialogs() {
    auto& s = season::seasonEndServices();
    s.showBrokenRecords = [](const std::vector<season::BrokenRecord>& records) {
        CSeasonEndDialog().show(CSeasonEndDialog::Kind::BrokenRecords, brokenRecordsHTML(records));
    };
    s.showRetirements = [](const std::vector<std::int32_t>& players) {
        CSeasonEndDialog().show(CSeasonEndDialog::Kind::Retirements, {}, players);
    };
    s.showHallOfFame = [](std::int32_t year) { CSeasonEndDialog().show(CSeasonEndDialog::Kind::HallOfFame, {}, {}, year); };
}

}  // namespace corvane::ui
