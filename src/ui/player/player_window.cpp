/*
 * Fills one player's HTML page from the association's database and turns clicks on it into roster,
 * trade and view commands. showPlayer stores the player and the caller's restrictions; the first
 * fill waits until the document has loaded, and later calls restore the saved page body and fill
 * it again. The main page is built before the lists, links and opening tab, because it finds out
 * whether the player exists, is retired or never turned professional. One listener receives the
 * clicks and passes the id nearest to the click on as a command key. registerPlayerWindow hooks
 * the window and its views into the program's openers.
 */
#include "ui/player/player_window.h"

#include <cmath>
#include <utility>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/login_state.h"
#include "historical/conversion/lahman_replay.h"
#include "ui/framework/hot_keys.h"
#include "ui/framework/message_service.h"
#include "core/record_navigate.h"
#include "core/speech_news.h"
#include "core/world_info.h"
#include "money/transactions.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "ui/framework/click_routing.h"
#include "records/code_texts.h"
#include "records/formatting.h"
#include "records/player_faces.h"
#include "records/html_escape.h"
#include "records/lookups.h"
#include "records/pictures.h"
#include "stats/career_milestones.h"
#include "records/schedule_facts.h"
#include "records/status_texts.h"
#include "ui/player/contract_status.h"
#include "ui/framework/view_openers.h"
#include "roster/club_edits.h"
#include "roster/player_actions.h"
#include "roster/roster_rules.h"
#include "roster/roster_services.h"
#include "season/league_calendar.h"
#include "season/schedule.h"
#include "season_end/awards.h"
#include "ui/framework/html_helpers.h"
#include "ui/framework/player_menu.h"
#include "ui/framework/print_support.h"
#include "ui/framework/trade_openers.h"
#include "ui/framework/ui_session.h"
#include "online/trading_block.h"
#include "ui/widgets/owner_windows.h"
#include "ui/widgets/team_logo.h"
#include "ui/widgets/dl_prompt.h"
#include "ui/player/player_actions_asked.h"
#include "ui/player/player_history.h"
#include "ui/player/player_values.h"
#include "ui/player/player_views.h"

namespace corvane::ui {
namespace {

using corvane::Variant;
using namespace player;

// A twip is 1/1440 inch, so at 96 dots per inch 15 twips make a pixel: the window is 15045 / 15 =
// 1003 pixels wide and 10290 / 15 = 686 high.
constexpr std::int32_t kWindowWidthTwips = 15045;
constexpr std::int32_t kWindowHeightTwips = 10290;
// The PlayLevel of the majors. The queries on CareerTotals and PlayerAccum below carry the same 2
// inside their SQL text, so a change here has to be made there too.
constexpr std::int32_t kMajors = 2;

// A Null or empty field counts as false and is sorted out before toBool is asked for the value.
bool flag(const Variant& v) { return !(v.isNull() || v.isEmpty()) && v.toBool(); }
std::string avg(const Variant& v) { return records::formatFixed(number(v), 3, false); }
std::string era(const Variant& v) { return records::formatFixed(number(v), 2); }

core::CWorldInfo& world() { return core::worldInfo(); }

// The label is appended straight to the position's abbreviation, hence the blank in front. A role
// outside 1 to 3 adds nothing.
std::string pitcherRoleLabel(std::int32_t role) {
    switch (role) {
        case 1: return " (Starter) ";
        case 2: return " (Middle Relief / Spot Starter) ";
        case 3: return " (Relief Pitcher / Closer) ";
        default: return {};
    }
}

// The card's rating pairs in the order the card takes them.
struct CardRating {
    // Becomes two attributes of the card: rngPower gives data-rngPower with the plain rating and
    // data-rngPowerScaled with the converted one.
    const char* variable;
    // The field read from the scout's evaluation. It need not match the other two names:
    // rngPotential reads FuturePotential and is captioned Potential.
    const char* column;
    // Goes into the SVG without escaping, so it must not contain markup characters.
    const char* caption;
};
// The order here is the order of the bars from top to bottom. A pitcher gets these eight as well,
// with his own five below them.
constexpr CardRating kHitterRatings[] = {
    {"rngContact", "Contact", "Contact"}, {"rngPower", "Power", "Power"}, {"rngSpeed", "Speed", "Speed"},
    {"rngRange", "Range", "Range"},       {"rngArm", "Arm", "Arm"},       {"rngEye", "Eye", "Eye"},
    {"rngHands", "Hands", "Hands"},       {"rngPotential", "FuturePotential", "Potential"},
};
constexpr CardRating kPitcherRatings[] = {
    {"rngStuff", "Stuff", "Stuff"},          {"rngVelocity", "Velocity", "Velocity"},
    {"rngEndurance", "Endurance", "Endurance"}, {"rngControl", "Control", "Control"},
    {"rngHoldRunners", "HoldRunner", "Hold Runners"},
};

// The player card: the ratings as animated bars (the plain rating sets the
// bar, the association's scale the number), the trend mark beside the name.
std::string playerCard(const std::string& name, dao::Recordset& eval, bool pitcher, const std::string& trend) {
    std::string bars;
    std::string variables;
    int row = 0;
    // Appends one rating and moves on to the next row, so the order of the calls is the order on
    // the card.
    auto add = [&](const CardRating& r) {
        const Variant value = eval.get(r.column);
        const std::int32_t plain = whole(value);
        const std::int32_t scaled = records::toRatingsScale(Variant(plain));
        variables += std::string(" data-") + r.variable + "='" + num(plain) + "' data-" + r.variable + "Scaled='" +
                     num(scaled) + "'";
        // Bars start at 40, below the name, and stand 17 apart: the third one (row 2) lies at 40 +
        // 34 = 74.
        const int y = 40 + row * 17;
        // The rating is held between 0 and 100 before it is stretched over the track of 150, so
        // that a value out of range cannot draw past the track. A rating of 55 gives 55 * 150 /
        // 100 = 82 in whole numbers.
        const int width = std::max(0, std::min(100, plain)) * 150 / 100;
        bars += "<text x='8' y='" + num(y + 10) + "' class='cv-card-label'>" + r.caption + "</text>";
        bars += "<rect x='84' y='" + num(y) + "' width='150' height='12' rx='3' class='cv-card-track'/>";
        // The colour classes go by the plain rating and not by the scaled number shown beside the
        // bar: 70 and above is high, below 40 is low. Each bar starts 60 ms after the one above
        // it, so the eighth waits 420 ms.
        bars += "<rect x='84' y='" + num(y) + "' width='" + num(width) + "' height='12' rx='3' class='cv-card-bar" +
                (plain >= 70 ? " cv-card-high" : plain < 40 ? " cv-card-low" : "") + "' style='animation-delay:" +
                num(row * 60) + "ms'/>";
        bars += "<text x='242' y='" + num(y + 10) + "' class='cv-card-value'>" + num(scaled) + "</text>";
        ++row;
    };
    // Without an evaluation no row is added; row stays 0 and the card carries a note in place of
    // the bars.
    if (!eval.IsEOF()) {
        for (const auto& r : kHitterRatings) add(r);
        if (pitcher)
            for (const auto& r : kPitcherRatings) add(r);
    }
    // A hitter's eight bars make 48 + 8 * 17 = 184, a pitcher's thirteen make 269. With no bars
    // the 48 still leave room for the note at 46.
    const int height = 48 + row * 17;
    // An empty trend means that no peak or decline age is known: it draws no arrow, though it
    // shares the flat class with "0".
    const char* arrow = trend == "1" ? "&#9650;" : trend == "-1" ? "&#9660;" : trend == "0" ? "&#9654;" : "";
    const char* trendClass = trend == "1" ? "cv-card-up" : trend == "-1" ? "cv-card-down" : "cv-card-flat";
    return "<div class='cv-card' data-movie='" + std::string(pitcher ? "player_cardp" : "player_cardh") +
           "' data-rngShowPotKPI='1' data-rngPotKPI='" + trend + "'" + variables +
           "><svg xmlns='http://www.w3.org/2000/svg' width='270' height='" + num(height) + "' viewBox='0 0 270 " +
           num(height) + "'><rect x='1' y='1' width='268' height='" + num(height - 2) +
           "' rx='8' class='cv-card-frame'/><text x='10' y='22' class='cv-card-name'>" + records::escapeHtml(name) +
           "</text><text x='252' y='22' class='cv-card-trend " + trendClass + "'>" + arrow + "</text>" +
           (row == 0 ? "<text x='10' y='46' class='cv-card-label'>No scouting report.</text>" : bars) +
           "</svg></div>";
}

}  // namespace

frmPlayerData::frmPlayerData() = default;

frmPlayerData::~frmPlayerData() {
    if (listening_) uiSession().stopListening(listening_);
}

std::string frmPlayerData::DocName() { return core::process().programFolder + "/html/player.html"; }
std::int32_t frmPlayerData::InitialHeight() { return kWindowHeightTwips; }
std::int32_t frmPlayerData::InitialWidth() { return kWindowWidthTwips; }

// Gives null before the document has loaded, after closeDown and for an id the page lacks. The
// three helpers below then do nothing, so callers can name elements that may be absent.
dom::NodePtr frmPlayerData::el(std::string_view id) const { return moDoc_ ? moDoc_->getElementById(id) : nullptr; }
void frmPlayerData::display(std::string_view id, std::string_view value) const {
    if (auto e = el(id)) e->style().set("display", value);
}
// For plain text: names and other data need no escaping on this path.
void frmPlayerData::setText(std::string_view id, const std::string& t) const {
    if (auto e = el(id)) e->setInnerText(t);
}
// The string is taken as markup, so data put into it has to be escaped by the caller, as the
// retirement sentence does with the team's name.
void frmPlayerData::setHTML(std::string_view id, const std::string& html) const {
    if (auto e = el(id)) e->setInnerHTML(html);
}

void frmPlayerData::showPlayer(std::int32_t playerID, std::int32_t& /*unused*/, std::int32_t /*navigationMode*/,
                               bool hideRosterCommands, bool hideTradeCommand, bool& reuseDocument) {
    // These belong to the player shown before. Clearing the two built flags makes showTab write
    // the transactions and the splits again for the new player; the others are set again while the
    // page is built.
    mbSplitsBuilt_ = mbTransactionsBuilt_ = mbRetired_ = mbNeverPro_ = mbHallOfFame_ = false;
    mbLoading_ = true;
    mbNoRosterActions_ = hideRosterCommands;
    mlPlayerID_ = playerID;
    mlScoutID_ = core::session().userScoutID;
    // Multiplayer rules out trade offers whatever the caller asks for, so the stored flag can be
    // stricter than the argument.
    mbNoTradeOffer_ = world().getBool(core::winMultiPlayer) || hideTradeCommand;
    // A session without a scout of its own borrows the scout of team 1, so that the evaluation
    // queries have a scout to ask for.
    if (mlScoutID_ == 0) mlScoutID_ = records::getScoutIDByTeam(1);
    mlTeamID_ = records::getTeamIDOfPlayer(playerID);
    // The title bar is set when the window opens, before the page is filled.
    if (const std::string name = records::player_getPlayerNameByID(playerID); !name.empty()) caption_ = name;
    // On the first opening there is no document yet, and the call ends with the ids and the
    // caption stored; DocumentComplete does the filling. A window already open gets its page at
    // once.
    if (reuseDocument && moDoc_) {
        // Filling hides elements and inserts rows, so a second player cannot be written over the
        // first. The body saved before the first fill brings back the page's own starting state.
        moDoc_->getElementById("PlayerPage")->setInnerHTML(msBodyHTML_);
        fillPage();
        // Previous and Next show another player in the same window.
        if (window_) window_->setCaption(caption_);
    }
}

void frmPlayerData::showModal() {
    window_ = std::make_shared<CGenericHTMLWindow>(uiSession());
    // A second owner for the time init runs. closeDown drops window_, and if the window is closed
    // from inside init, the object would otherwise be destroyed while it is still in use.
    auto keep = window_;
    keep->init(*this);
}

void frmPlayerData::DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) {
    // The order matters here: the body is saved while it is still unfilled, and the listener is in
    // place before fillPage runs.
    moDoc_ = oDoc;
    // The page without its style sheets, which the browser keeps in the body.
    msBodyHTML_ = moDoc_->getElementById("PlayerPage")->innerHTML();
    // The listener sits on the document and not on the page's elements, so it goes on working when
    // the body is replaced for another player.
    listening_ = uiSession().listen(*moDoc_, [this](dom::Event& e) {
        if (e.type == "click") onClick(e);
    });
    fillPage();
}

void frmPlayerData::closeWindow() {
    if (window_) window_->closeWindow();
}

void frmPlayerData::closeDown() {
    // The stored id is set to 0 in the same step, so the destructor does not stop the same
    // listener a second time.
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    // The list the window walked belongs to the window that opened from it.
    core::windows().currentRecordNavigator.reset();
    moDoc_.reset();
    window_.reset();
}

// The steps depend on each other. buildPlayerPage sets mbExists_, mbRetired_ and the play level;
// the lists, the links and the tab are left out when the player is gone, because their elements
// have been replaced by the notice.
void frmPlayerData::fillPage() {
    if (!world().getBool(core::winPhotos)) {
        display("PicDiv", "none");
        if (auto page = pageElement(moDoc_, "PlayerPage")) page->setClassName("pd-nophoto");
    } else if (auto p = pageElement(moDoc_, "PlayerPic")) {
        p->setSrc(records::playerPictureSource(mlPlayerID_));
    }
    buildPlayerPage();
    if (mbExists_) {
        buildAwardsList();
        buildMilestonesList();
        updateCommandVisibility();
        // A retired player has no current season to show, so his page opens on the history, which
        // is tab 2.
        showTab(mbRetired_ ? 2 : 1);
    }
    mbLoading_ = false;
}

// A link that outlived its player (the rollover deletes retired players
// nobody remembers): the window says so and offers nothing else.
void frmPlayerData::showMissingPlayer() {
    caption_ = "Player Data";
    if (auto body = pageElement(moDoc_, "PlayerPage")) {
        // The button's id has to stay pdClose: onClick turns it into PDCLOSE, the key on which
        // runCommand closes the window.
        body->setInnerHTML(
            "<div class='pd-top'><span id=pdClose class=pd-close>Close</span></div>"
            "<div id=MissingPlayer class=pd-missing>This player is no longer part of the association.</div>");
    }
}

// Reads the player's row and writes the page from top to bottom. It also leaves behind what other
// methods rely on: the play level and the team for Previous and Next, and the flags for a retired
// player, a Hall of Fame member and one who never turned professional.
void frmPlayerData::buildPlayerPage() {
    // onClick ignores clicks while this is set. The guard object clears it on every way out,
    // including the early return for a missing player and an exception.
    mbFilling_ = true;
    struct Clear {
        frmPlayerData& w;
        ~Clear() { w.mbFilling_ = false; }
    } clear{*this};
    auto p = core::openAssocRecordset("SELECT * FROM Player WHERE PlayerID = ?", dao::dbOpenSnapshot,
                                            dao::dbForwardOnly, {mlPlayerID_});
    mbExists_ = !p->IsEOF();
    if (!mbExists_) {
        showMissingPlayer();
        return;
    }
    // A reference into the recordset that p owns. The cursor stays on this single row, so p has to
    // live, unmoved, until the end of the method.
    dao::Recordset& player = *p;
    mlPlayLevel_ = whole(player.get("PlayLevel"));
    const bool pitcher = whole(player.get("PrimaryPos")) == 1;
    const bool retired = flag(player.get("Retired"));
    const std::int32_t currentYear = world().getLong(core::winCurrentYear);
    const std::int32_t startYear = world().getLong(core::winStartYear);

    // Hall of Fame banner.
    {
        // A member's flag also decides whom Previous and Next visit: without a list to follow,
        // neighbourByName then stays within the Hall of Fame.
        auto hof = query("SELECT YearElected FROM HallOfFame WHERE PlayerID = ?", {mlPlayerID_});
        if (!hof->IsEOF()) {
            mbHallOfFame_ = true;
            setText("HOF", "HALL OF FAME MEMBER - Elected in " + text(hof->get("YearElected")));
            display("HOF", "");
        }
    }
    // Fills the three summary cells from either kind of figures: wins, losses and earned run
    // average for a pitcher, average, home runs and runs batted in for the others. Calling it
    // again overwrites the cells, so the last source found is the one shown.
    auto summary = [&](const Variant& w, const Variant& l, const Variant& e, const Variant& a, const Variant& hr,
                       const Variant& rbi) {
        setText("sx1cap", pitcher ? "W" : "AVG");
        setText("sx2cap", pitcher ? "L" : "HR");
        setText("sx3cap", pitcher ? "ERA" : "RBI");
        setText("sx1", pitcher ? num(whole(w)) : avg(a));
        setText("sx2", pitcher ? num(whole(l)) : num(whole(hr)));
        setText("sx3", pitcher ? era(e) : num(whole(rbi)));
    };
    if (retired) {
        display("seasonStats", "");
        // A retired player is summed up by his major league career. Without one the summary is
        // hidden by visibility, which keeps its space and so leaves the layout alone.
        auto career = query("SELECT * FROM CareerTotals WHERE PlayerID = ? AND PlayLevel = 2", {mlPlayerID_});
        if (career->IsEOF()) {
            if (auto s = pageElement(moDoc_, "StatsSummary")) s->style().set("visibility", "hidden");
        } else {
            summary(career->get("Wins"), career->get("Losses"), career->get("P_Era"), career->get("B_Avg"),
                    career->get("B_HR"), career->get("RBI"));
            if (auto s = pageElement(moDoc_, "StatsSummary")) {
                auto row = s->insertRow();
                auto cell = s->insertRow()->insertCell();
                cell->setAttribute("colSpan", "4");
                cell->setInnerHTML("<CENTER><SPAN style='color:blue;font-size:8pt'>(Career Totals)</SPAN></CENTER>");
            }
        }
    } else {
        if (mlPlayLevel_ == kMajors)
            summary(player.get("Wins"), player.get("Losses"), player.get("P_Era"), player.get("B_Avg"),
                    player.get("B_HR"), player.get("RBI"));
        // Looked up at the player's present level for the current year. A row found here replaces
        // what the majors branch wrote; if there is none, the cells keep what they had.
        auto minor = query("SELECT * FROM MinorStats WHERE PlayerID = ? AND Level = ? AND YearNumber = ?",
                           {mlPlayerID_, mlPlayLevel_, currentYear});
        if (!minor->IsEOF())
            summary(minor->get("P_Wins"), minor->get("P_Losses"), minor->get("P_ERA"), minor->get("B_AVG"),
                    minor->get("B_HR"), minor->get("B_RBI"));
        setHTML(pitcher ? "MinorLeaguePitchingStats" : "MinorLeagueHittingStats",
                currentMinorTable(mlPlayerID_, pitcher, currentYear));
        // The table is revealed only when it has content. The check for the no-season note further
        // down reads this display value back, so the two have to agree.
        if (auto t = el(pitcher ? "MinorLeaguePitchingStats" : "MinorLeagueHittingStats"); t && !t->innerHTML().empty())
            t->style().set("display", "");
    }

    // Team, logo and the scout's evaluation.
    std::shared_ptr<dao::Recordset> eval;
    if (mlTeamID_ != 0) {
        if (auto logo = pageElement(moDoc_, "Logo")) {
            logo->setSrc(teamLogoUrl(mlTeamID_));
            logo->style().set("display", "");
        }
        // For a player on a team the scout's roster analysis comes first and his general
        // evaluation is the fallback. The fallback may be empty as well, which the card reports.
        // Each branch assigns eval, and the card relies on that when it dereferences it.
        eval = query("SELECT * FROM ScoutRosterAnalysis WHERE PlayerID = ? AND ScoutID = ?", {mlPlayerID_, mlScoutID_});
        if (eval->IsEOF()) {
            eval = query("SELECT * FROM ScoutEvals WHERE PlayerID = ? AND ScoutID = ?", {mlPlayerID_, mlScoutID_});
            mlTeamID_ = 0;
        }
    } else {
        eval = query("SELECT * FROM ScoutEvals WHERE PlayerID = ? AND ScoutID = ?", {mlPlayerID_, mlScoutID_});
    }
    const std::string first = text(player.get("FirstName")), last = text(player.get("LastName"));
    const std::string nick = text(player.get("NickName"));
    const std::string name = first + " " + last + " " + (nick.empty() ? "" : " \"" + nick + "\"");
    setText("PlayerName1", name);
    setText("PlayerName2", name);
    caption_ = first + " " + last;

    if (mlTeamID_ != 0) {
        setText("PlayerTeamName", records::team_getTeamNameByID(mlTeamID_));
        setText("CurrentRole", "(" + records::buildRosterStatusText(mlPlayerID_, false) + ")");
    } else if (retired) {
        // Defence, game log and trend are views of a current season, so their links go for a
        // retired player.
        for (const char* link : {"Def", "GameLog", "Trend"}) display(link, "none");
        mbRetired_ = true;
        auto tr = query("SELECT * FROM Transactions WHERE PlayerID = ? AND TransactionType = 2", {mlPlayerID_});
        if (!tr->IsEOF()) {
            std::string sentence;
            const std::int32_t year = whole(tr->get("YearNumber"));
            const std::int32_t seasons = season::countPlayerSeasons(mlPlayerID_);
            // The reasons are tried from the most specific to the least: a career-ending injury,
            // then the team he left, then a career without a team at the end, and last no career
            // at all. Without a retirement transaction the page's own text stays.
            if (whole(player.get("SpareField3")) != 0) {
                sentence = "RETIRED due to a career-ending injury.";
            } else if (const std::int32_t source = whole(tr->get("SourceTeamID")); source != 0) {
                sentence = "<B>RETIRED</B> From " + records::escapeHtml(records::team_getTeamNameByID(source)) +
                           " in " + num(year) + " after a " + num(seasons) + " year career.";
            } else if (roster::hasCareerStats(mlPlayerID_)) {
                sentence = "<B>RETIRED</B> in " + num(year) + " after a " + num(seasons) + " year career.";
            } else {
                sentence = "<B>RETIRED</B> in " + num(year) + " after never making it to pro ball.";
                // Passed on to transactionHistoryHtml when the transactions tab is first opened.
                mbNeverPro_ = true;
            }
            setHTML("PlayerTeamName", "<SPAN style='color:blue;font-weight:normal'>" + sentence + "</SPAN>");
        }
    } else {
        setText("PlayerTeamName", "Free Agent");
    }

    // Availability and the disabled list.
    if (!retired) {
        std::int32_t level = 1;
        if (pitcher) {
            // A pitcher's condition is the share of his pitches still available, in rounded
            // percent: 60 of 90 is 66.7 and counts as 67. If either number is not above zero, no
            // share is formed, which also rules out a division by zero, and level 1 stands.
            const double availPitches = number(player.get("AvailPitches")), pitches = number(player.get("Pitches"));
            if (availPitches > 0 && pitches > 0)
                level = records::getConditionLevel(
                    static_cast<std::int32_t>(std::nearbyint(availPitches / pitches * 100)),
                    whole(player.get("InjurySeverity")), true);
        } else {
            level = records::getConditionLevel(whole(player.get("Rest")), whole(player.get("InjurySeverity")), false);
        }
        std::string colour;
        // The call also fills in colour, so it has to come before the markup that uses it.
        const std::string condition = records::getConditionText(level, mlPlayerID_, colour, true);
        setHTML("condition", "<SPAN style='color:" + colour + "'>" + condition + "</SPAN>");
    } else {
        display("CondCap", "none");
        display("condition", "none");
    }
    if (flag(player.get("Disabled"))) {
        auto dl = query("SELECT * FROM DisabledList WHERE PlayerID = ?", {mlPlayerID_});
        if (!dl->IsEOF()) {
            // Adds to the condition written just above, so this block must stay behind it; the
            // other way round the disabled list note would be overwritten.
            if (auto c = pageElement(moDoc_, "condition"))
                c->setInnerHTML(c->innerHTML() + "<br>Currently On the " + num(whole(dl->get("OriginalDays"))) +
                                " day DL (Eligible to return " +
                                core::describeTimeSpan(whole(dl->get("DaysRemaining"))) + ")");
        }
    }

    // Biography.
    const std::string historicalID = text(player.get("SpareTextField1"));
    if (historicalID.empty()) setText("Region", records::getRegionText(whole(player.get("HomeRegion")), false));
    else if (const auto place = historical::historicalBirthplace(historicalID)) setText("Region", *place);
    setText("College", text(player.get("College")));
    std::string position = records::getPositionAbbrev(whole(player.get("PrimaryPos")), false, 0);
    if (pitcher) position += pitcherRoleLabel(whole(player.get("PitcherClass")));
    setText("PrimaryPos", position);
    if (player.get("ht").isNull()) {
        setText("DataHeight", "Unknown");
        setText("DataWeight", "Unknown");
    } else {
        setText("DataHeight", text(player.get("ht")));
        setText("DataWeight", text(player.get("Wt")));
    }
    setText("DataBats", records::getThrowsLetter(whole(player.get("Bats"))));
    setText("DataThrows", records::getThrowsLetter(whole(player.get("Throws"))));
    std::string positions = records::getPositionAbbrev(whole(player.get("PrimaryPos")), false, 0);
    if (whole(player.get("SecondaryPos")) > 0)
        positions += " " + records::getPositionAbbrev(whole(player.get("SecondaryPos")), false, 0);
    setText("DataPos", positions);
    std::string debut;
    // The debut is mentioned only for a player with major league games in his career totals.
    if (number(query("SELECT SUM(G) FROM CareerTotals WHERE PlayerID = ? AND PlayLevel = 2", {mlPlayerID_})
                   ->getValue(0)) > 0) {
        auto first = query("SELECT YearNumber, Age FROM PlayerAccum WHERE PlayerID = ? AND G > 0 AND PlayLevel = 2 "
                           "ORDER BY YearNumber ASC",
                           {mlPlayerID_});
        // Used when the totals know of games but no season row does: the debut then falls in the
        // current year at his present age.
        std::int32_t year = currentYear, age = whole(player.get("Age"));
        if (!first->IsEOF() && whole(first->get("YearNumber")) > 0) {
            // Season numbers count from 1, hence the minus one: with a start year of 2019, season
            // 3 is 2019 + 3 - 1 = 2021. The ascending order makes the row read here the earliest
            // season.
            year = startYear + whole(first->get("YearNumber")) - 1;
            age = whole(first->get("Age"));
        }
        debut = "  (Major League Debut: " + num(year) + " at age " + num(age) + ")";
    }
    setText("DataAge", num(whole(player.get("Age"))) + debut);

    // The card and the contract.
    std::string trend;
    if (!retired) {
        setHTML("Contract", buildContractStatusHTML(mlPlayerID_));
        const Variant peak = player.get("PeakAge"), decline = player.get("DeclineAge");
        const std::int32_t age = whole(player.get("Age"));
        // Both ages are needed for a trend. With a peak of 27 and a decline of 32, a player rises
        // up to and including 27, holds from 28 to 32 and falls from 33 on.
        if (!peak.isNull() && !decline.isNull()) {
            if (age <= whole(peak)) trend = "1";
            else if (age > whole(decline)) trend = "-1";
            else trend = "0";
        }
        setHTML("PlayerCard", playerCard(first + " " + last, *eval, pitcher, trend));
    } else {
        display("PlayerCard", "none");
    }

    // The history tables.
    HistoryContext history{*moDoc_, mlPlayerID_};
    buildBattingHistoryTable(history);
    // A pitcher gets both histories, as he may have batted; the others lose the pitching table.
    if (pitcher) buildPitchingHistoryTable(history);
    else display("PitchingStats", "none");
    buildMinorHistory(history, pitcher);
    if (!history.anyMajorSeason && !history.anyMinorSeason) display("NoHistoryNote", "");
    // True for a player below the majors without a game in his own row. A major leaguer keeps his
    // season table even before his first game.
    const bool noSeason = (mlPlayLevel_ != kMajors && whole(player.get("G")) == 0);
    if (noSeason) {
        display("MajorLeagueHittingStats", "none");
        display("MajorLeaguePitchingStats", "none");
    } else {
        writeCurrentSeason(*moDoc_, player, pitcher);
    }
    // Comes after the season has been written, so the table of the other kind stays hidden
    // whichever branch ran above.
    display(pitcher ? "MajorLeagueHittingStats" : "MajorLeaguePitchingStats", "none");
    if (noSeason && el("MinorLeagueHittingStats")->style().get("display") == "none" &&
        el("MinorLeaguePitchingStats")->style().get("display") == "none")
        display("NoSeasonNote", "");

    // Real-life statistics of a historical player.
    if (!historicalID.empty()) {
        const std::string table = buildHistoricalStatsTable(historicalID, pitcher);
        // The tab for real statistics appears only when there is a table to put in it.
        if (!table.empty()) {
            setHTML("Lahman", table);
            display("realStats", "inline");
        }
    }
    // The splits themselves are not read here; showTab builds them when their tab is first opened.
    if (whole(player.get("G")) > 0) display("splitStats", "inline");
}

// Tabs count from 1 and the panel names from 0: tab 3 shows tabNotables and marks the header S3.
// Numbers outside 1 to 7 leave the page as it is.
void frmPlayerData::showTab(int tab) {
    static constexpr const char* kPanels[] = {"tabSeasonStats", "tabHistStats", "tabNotables", "tabMilestones",
                                              "tabTransactionHistory", "tabSplits", "tabLahman"};
    if (tab < 1 || tab > 7) return;
    // Transactions and splits are built on first opening and then kept, which spares their queries
    // while the player is merely looked at. showPlayer clears the flags for the next one.
    if (tab == 5 && !mbTransactionsBuilt_) buildTransactionHistory();
    if (tab == 6 && !mbSplitsBuilt_) buildSplits();
    for (int i = 1; i <= 7; ++i) {
        display(kPanels[i - 1], i == tab ? "block" : "none");
        if (auto h = el("S" + num(i))) h->setClassName(i == tab ? "pd-tab pd-tab-on" : "pd-tab");
    }
}

void frmPlayerData::buildAwardsList() {
    setHTML("Notables", awardsListHtml(mlPlayerID_));
}

void frmPlayerData::buildMilestonesList() {
    auto rs = query("SELECT * FROM Milestones WHERE PlayerID = ? ORDER BY DateAchieved DESC", {mlPlayerID_});
    // With no milestones the page keeps its own NoMilestones text, which is hidden only after a
    // table has been written.
    if (rs->IsEOF()) return;
    std::string html = "<TABLE width=99% class=pd-list>";
    for (; !rs->IsEOF(); rs->MoveNext()) {
        // Stays empty if the milestone service is not there; the row then still shows its date.
        std::string milestone;
        if (const auto& m = stats::mileStones())
            milestone = m->milestoneText(whole(rs->get("MilestoneID")), whole(rs->get("MilestoneValue")));
        const std::string stored = text(rs->get("DateAchieved"));
        // The date is taken from the first ten characters, so 2021-07-04 with a time behind it is
        // still read. Anything that cannot be read as a date is shown as it was stored.
        const auto date = stored.size() >= 10 ? core::Date::fromIso(stored.substr(0, 10)) : std::nullopt;
        html += "<TR><TD width=14%>" + records::escapeHtml(date ? records::formatShortDate(*date) : stored) +
                "</TD><TD align=left>" + records::escapeHtml(milestone) + "</TD></TR>";
    }
    setHTML("Milestones", html + "</TABLE>");
    display("Milestones", "block");
    display("NoMilestones", "none");
}

void frmPlayerData::buildTransactionHistory() {
    setHTML("TransactionHistory", transactionHistoryHtml(mlPlayerID_, mbNeverPro_));
    mbTransactionsBuilt_ = true;
}

void frmPlayerData::buildSplits() {
    setHTML("Splits", splitsHtml(mlPlayerID_));
    mbSplitsBuilt_ = true;
}

// Shows at most one of the two links. A listed player can be removed, even when retired; one not
// listed can be added unless he is retired or belongs to a human owner.
void frmPlayerData::updateShortListLinks() {
    const bool listed =
        query("SELECT COUNT(*) FROM ShortList WHERE PlayerID = ?", {mlPlayerID_})->getValue(0).toLong() > 0;
    if (!listed && mbRetired_) {
        display("shortlist", "none");
        display("removeShort", "none");
    } else if (!listed) {
        display("removeShort", "none");
        display("shortlist", roster::isHumanOwned(mlTeamID_) ? "none" : "");
    } else {
        display("shortlist", "none");
        display("removeShort", "");
    }
}

// Works by turning links on and off in sequence, so a later rule overrides an earlier one and the
// order of the blocks is part of the result.
void frmPlayerData::updateCommandVisibility() {
    auto p = query("SELECT PlayLevel, InjurySeverity, Disabled, G FROM Player WHERE PlayerID = ?", {mlPlayerID_});
    if (p->IsEOF()) return;
    const bool majors = whole(p->get("PlayLevel")) == kMajors;
    const std::int32_t state = world().getLong(core::winState);
    const bool sandbox = world().getBool(core::winSandBox);
    const std::int32_t human = core::getHumanTeamID();
    // Asked for again, because buildPlayerPage may have set mlTeamID_ to 0 when the scout had no
    // roster analysis of the player.
    const std::int32_t team = records::getTeamIDOfPlayer(mlPlayerID_);
    const bool viewOnly = core::session().gbRestrictPlayerWindow;
    const bool running = core::simulation().autoPlayRunning;
    // The commissioner passes as owner of any player, even one without a team. The places below
    // where that would be too much ask for commissioner mode again.
    const bool owner = (team != 0 && team == human) || core::isCommissionerMode();
    auto levelLinks = [&] {
        display("demote", majors ? "" : "none");
        display("promote", majors ? "none" : "");
    };
    // In a multiplayer association only the player's owner sees his hints
    // and his place on the trading block.
    const bool multiPlayer = world().getBool(core::winMultiPlayer);
    display("TradingBlockON", "none");
    display("TradingBlockOFF", "none");
    if (team != 0 && (!multiPlayer || owner)) {
        if (state >= 8 && state <= 12 && majors && !viewOnly && !mbNoRosterActions_) display("UsageHints", "");
        if (multiPlayer) display(online::isOnTradingBlock(mlPlayerID_) ? "TradingBlockOFF" : "TradingBlockON", "");
    }
    updateShortListLinks();
    if (flag(p->get("Disabled")) || whole(p->get("InjurySeverity")) > 0) {
        if (!flag(p->get("Disabled"))) {
            display("disable", "");
            display("Activate", "none");
        } else {
            for (const char* id : {"disable", "shop", "demote", "promote"}) display(id, "none");
            auto dl = query("SELECT DaysRemaining FROM DisabledList WHERE PlayerID = ?", {mlPlayerID_});
            // Activation is offered once his days have been served or when no list entry is found.
            // With 3 days left this line does not show the link.
            if (dl->IsEOF() || whole(dl->get("DaysRemaining")) <= 0) display("Activate", "");
        }
    }
    // Release, extension, trade and level links hang on the state of the association. Sandbox mode
    // opens this block in any state, and nothing here opens while the program plays by itself.
    if (!running && (state == 7 || state == 99 || state == 8 || sandbox)) {
        if (team == 0) return;
        if (!mbNoRosterActions_ && (sandbox || mlTeamID_ == human)) display("releasePlayer", "");
        if (owner) {
            if (!viewOnly && !mbNoRosterActions_) {
                display("releasePlayer", "");
                display("offerExt",
                        world().getBool(core::winFinances) && !world().getBool(core::winReplayMode) ? "" : "none");
                if (!core::isCommissionerMode()) display("shop", world().getBool(core::winAllowTrades) ? "" : "none");
                levelLinks();
            }
        } else if (!viewOnly && !roster::isHumanOwned(team) && !core::isCommissionerMode() &&
                   !mbNoTradeOffer_) {
            display("tradeForPlayer", "");
        }
    } else if (!running && !viewOnly && !mbNoRosterActions_ && team != 0 && state != 1 && owner) {
        display("releasePlayer", "");
        levelLinks();
    }
    // Comes after the rules on state, so it can take back what they granted: a trade link shown
    // above is hidden again below if there is no trade window to open.
    for (const char* link : {"GameLog", "Trend"}) display(link, whole(p->get("G")) > 0 ? "" : "none");
    if (viewOnly) {
        display("EditBio", "none");
        display("ChangePic", "none");
    }
    // The views the player menu opens too; absent until their windows exist.
    if (!windowRegistered(windows::kSeasonGraph)) display("Trend", "none");
    if (!windowRegistered(windows::kDefenseChart)) display("Def", "none");
    // The trade window and the extension offer come with the trade subsystem.
    if (!tradeWindowAvailable()) {
        display("shop", "none");
        display("tradeForPlayer", "none");
    }
    if (!extensionOfferAvailable()) display("offerExt", "none");
}

// Follows the list the window was opened from, if there is one; otherwise a player with a team
// moves through his roster and one without moves by name. An id of 0 means the end is reached: the
// result is false and the page stays.
bool frmPlayerData::navigate(bool next) {
    mbNavigating_ = false;
    std::int32_t id = 0;
    if (const auto& nav = core::windows().currentRecordNavigator)
        id = next ? nav->getNextRecord() : nav->getPrevRecord();
    else id = mlTeamID_ != 0 ? neighbourInRoster(next) : neighbourByName(next);
    if (id == 0) return false;
    mbNavigating_ = true;
    std::int32_t unused = 0;
    bool reuse = true;
    // Lives until the method returns and so spans the whole exchange of the page.
    dom::UpdateLock lock(*moDoc_);
    showPlayer(id, unused, 1, false, false, reuse);
    return true;
}

// Walks the players of the same team and level by last name, remembering the one before. For the
// ids 12, 7, 31 and the player 7, Previous gives 12 and Next 31; at either end, or if he is not in
// the list, the result is 0.
std::int32_t frmPlayerData::neighbourInRoster(bool next) {
    auto rs = query("SELECT Player.PlayerID FROM TeamPlayer INNER JOIN Player ON TeamPlayer.PlayerID = Player.PlayerID "
                    "WHERE PlayLevel = ? AND TeamID = ? ORDER BY LastName COLLATE NAMES ASC",
                    {mlPlayLevel_, mlTeamID_});
    std::int32_t previous = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t id = whole(rs->get("PlayerID"));
        if (id == mlPlayerID_) {
            if (!next) return previous;
            rs->MoveNext();
            return rs->IsEOF() ? 0 : whole(rs->get("PlayerID"));
        }
        previous = id;
    }
    return 0;
}

std::int32_t frmPlayerData::neighbourByName(bool next) {
    auto me = query("SELECT LastName FROM Player WHERE PlayerID = ?", {mlPlayerID_});
    if (me->IsEOF()) return 0;
    // Hall of Fame members are followed by other members, other players by those not retired.
    const std::string pool = mbHallOfFame_ ? "PlayerID IN (SELECT PlayerID FROM HallOfFame)" : "Retired = 0";
    auto rs = query("SELECT PlayerID FROM Player WHERE " + pool +
                        (next ? " AND LastName > ? COLLATE NAMES ORDER BY LastName COLLATE NAMES ASC"
                              : " AND LastName < ? COLLATE NAMES ORDER BY LastName COLLATE NAMES DESC"),
                    {me->get("LastName")});
    return rs->IsEOF() ? 0 : whole(rs->get("PlayerID"));
}

void frmPlayerData::afterRosterMove() {
    setText("CurrentRole", "");
    mbRosterChanged_ = true;
    mlTeamID_ = records::getTeamIDOfPlayer(mlPlayerID_);
    // The page shows the player as he stands now.
    std::int32_t unused = 0;
    bool reuse = true;
    // Hands the stored restrictions back, so that a window opened without roster or trade commands
    // does not gain them by this refill.
    showPlayer(mlPlayerID_, unused, 1, mbNoRosterActions_, mbNoTradeOffer_, reuse);
    if (mbTransactionsBuilt_) buildTransactionHistory();
}

// Keys are in capitals because onClick converts the ids: releasePlayer arrives as RELEASEPLAYER.
// The result false tells onClick to stop, as the window has been closed; true covers a finished,
// declined or unknown command. rosterMove reports a change the window's opener has to show.
bool frmPlayerData::runCommand(const std::string& key, bool& rosterMove) {
    auto& common = ui::common();
    const std::int32_t id = mlPlayerID_;
    if (key == "CHANGEPIC") {
        if (changePlayerPicture(id)) {
            if (auto p = pageElement(moDoc_, "PlayerPic")) p->setSrc(records::playerPictureSource(id));
        }
    } else if (key == "USAGEHINTS") {
        openWindow(windows::kUsageHints, id);
    } else if (key == "GAMELOG") {
        showPlayerGameLog(id);
    } else if (key == "TREND") {
        openWindow(windows::kSeasonGraph, id);
    } else if (key == "DEF") {
        openWindow(windows::kDefenseChart, id);
    } else if (key == "RATHISTORY") {
        showRatingsHistory(id);
    } else if (key == "STATSHISTORY") {
        showStatsHistory(id);
    } else if (key == "SHOP") {
        if (!core::isCommissionerMode() && roster::offerPlayerInTrade(id)) {
            // The result flags are set before closeWindow, here and in the branches below, so
            // whatever runs on closing already finds them.
            mbTradeMade_ = true;
            closeWindow();
            return false;
        }
    } else if (key == "TRADEFORPLAYER") {
        if (roster::tradeForPlayer(id)) {
            mbTradeMade_ = true;
            closeWindow();
            return false;
        }
    } else if (key == "SHORTLIST") {
        if (world().getBool(core::winMultiPlayer)) {
            common.inform("The short list is not available in multiplayer associations.");
        } else if (addToShortListAsked(id, core::getHumanTeamID())) {
            display("shortlist", "none");
            display("removeShort", "");
        }
    } else if (key == "REMOVESHORT") {
        if (core::getHumanTeamID() != 0 && !world().getBool(core::winMultiPlayer)) {
            if (common.confirm("Are you sure you want to remove this player from your short list?") ==
                core::kConfirmYes) {
                roster::removeFromShortList(id);
                common.inform(records::escapeHtml(records::player_getPlayerNameByID(id)) +
                              " has been removed from your short list.");
                display("shortlist", "");
                display("removeShort", "none");
            }
        } else {
            common.inform("This option is only available if you own a franchise.");
        }
    } else if (key == "DEMOTE" || key == "PROMOTE") {
        const bool moved = key == "DEMOTE" ? sendDownToMinorsAsked(id, mlTeamID_) : callUpToMajorsAsked(id);
        // A refused or cancelled move leaves the page untouched. A successful one needs no link
        // changes here, since afterRosterMove builds the whole page again.
        if (moved) {
            rosterMove = true;
            afterRosterMove();
        }
    } else if (key == "DISABLE") {
        if (common.confirm("Are you sure you want to put this player on the Disabled List?") != core::kConfirmYes)
            return true;
        CDLTimeSelectPrompt prompt;
        std::int32_t days = -1;
        // Has to be set before init, and it writes to a local variable by reference, so the answer
        // must come before this block is left. Without an answer days stays -1, and no move is
        // made.
        prompt.CloseWindow = [&days](std::int32_t answer) { days = answer; };
        prompt.init(id);
        if (days > 0 && money::transactions().placeOnDisabledList(mlTeamID_, id, days)) {
            setText("CurrentRole", "");
            mbRosterChanged_ = true;
        }
        // Whatever the answer, the list the window came from is to be shown anew.
        rosterMove = true;
        closeWindow();
        return false;
    } else if (key == "ACTIVATE") {
        if (common.confirm("Are you sure you want to activate this player?") != core::kConfirmYes) return true;
        money::transactions().activateFromDisabledList(mlTeamID_, id);
        setText("CurrentRole", "");
        mbRosterChanged_ = true;
        closeWindow();
        return false;
    } else if (key == "OFFEREXT") {
        // The contract is written again only after an offer window was really opened, since that
        // is where it may have changed.
        if (!world().getBool(core::winReplayMode) && openExtensionOfferIfBuilt(id)) {
            setHTML("Contract", buildContractStatusHTML(id));
            mbRosterChanged_ = true;
        }
    } else if (key == "RELEASEPLAYER") {
        if (releasePlayerWithConfirm(id)) {
            mbRosterChanged_ = mbPlayerChanged_ = true;
            rosterMove = true;
            closeWindow();
            return false;
        }
    } else if (key == "EDITBIO") {
        // Without an editor window the call returns false, and the page is not built again.
        if (openWindow(windows::kPlayerEditor, id, false)) {
            mbPlayerChanged_ = true;
            // The whole page anew, as the editor left him.
            std::int32_t unused = 0;
            bool reuse = true;
            showPlayer(id, unused, 1, false, false, reuse);
        }
    } else if (key == "TRADINGBLOCKON") {
        if (putOnTradingBlockWithConfirm(id)) {
            display("TradingBlockON", "none");
            display("TradingBlockOFF", "");
        }
    } else if (key == "TRADINGBLOCKOFF") {
        if (takeOffTradingBlockWithConfirm(id)) {
            display("TradingBlockOFF", "none");
            display("TradingBlockON", "");
        }
    } else if (key == "PRINTCARD") {
        // The picture link is no part of the printed card.
        display("ChangePic", "none");
        CPrintSupport().printDialog(moDoc_, false);
        display("ChangePic", "");
    } else if (key == "VIEWALMANAC") {
        browseAlmanac(0, id);
    } else if (key == "PDCLOSE") {
        closeWindow();
        return false;
    } else {
        return true;
    }
    return true;
}

// Takes a click from the element hit to the command it stands for. Tabs, record steps and player
// links are handled here; what is left goes to runCommand by its id.
void frmPlayerData::onClick(dom::Event& e) {
    if (mbFilling_ || !e.srcElement) return;
    // Cancels the browser's own action, so that a link in the page does not navigate away from it.
    e.returnValue = false;
    dom::NodePtr src = e.srcElement;
    // The command is the element with an id nearest the click.
    while (src && src->id().empty() && !src->hasAttribute("tab") && !src->hasAttribute("PlayerLink"))
        src = src->parentElement();
    if (!src) return;
    // Does not return, which does no harm: a header such as S3 is no known key, so runCommand
    // passes over it.
    if (const std::int32_t tab = src->attributeLong("tab"); tab > 0) showTab(tab);
    const std::string id = src->id();
    // After a successful step the clicked element belongs to the page just replaced, so the method
    // ends here. At the end of the list the id falls through to runCommand, which does not know
    // it.
    if (id == "PrevRecord" && navigate(false)) return;
    if (id == "NextRecord" && navigate(true)) {
        e.cancelBubble = true;
        return;
    }
    if (src->attributeLong("PlayerLink") == 1) {
        handlePlayerLinkClick(nullptr, false, false, src->attributeLong("PlayerID"));
        return;
    }
    if (src->attributeLong("TeamLink") == 1) return;
    bool rosterMove = false;
    if (!runCommand(corvane::upperAscii(id), rosterMove)) return;
    // In practice this follows a promotion or a demotion, as the other commands that report a
    // roster move have closed the window and returned false. With the lineup editor open the
    // window closes instead of staying on the refilled page.
    if (rosterMove && isLineupEditorOpen()) {
        mbRosterChanged_ = true;
        closeWindow();
    }
}

}  // namespace corvane::ui

namespace corvane::ui {

// Puts the window and its views where the rest of the program looks for them, so it has to run
// before a player is opened by these routes.
void registerPlayerWindow() {
    records::viewTargets().newPlayerDataWindow = [] { return std::make_shared<frmPlayerData>(); };
    registerWindow(windows::kPlayerGameLog, showPlayerGameLog);
    registerWindow(windows::kRatingsHistory, showRatingsHistory);
    registerWindow(windows::kStatsHistory, showStatsHistory);
    auto& menu = playerMenuServices();
    // The trade commands ask the trade window's opener, once it is registered.
    menu.offerPlayerInTrade = roster::offerPlayerInTrade;
    menu.tradeForPlayer = roster::tradeForPlayer;
    auto& roster = roster::rosterServices();
    // An opener registered earlier is kept; this one merely fills the gap.
    if (!roster.showTradeWindow) {
        roster.showTradeWindow = [](std::int32_t partnerTeamID, std::int32_t offeredPlayerID,
                                    std::int32_t requestedPlayerID) {
            // The opener takes a single player, so two ids become one and the offered player comes
            // first: 40 offered passes 40, while 0 offered and 512 requested passes 512.
            return openTradeWindowIfBuilt(partnerTeamID, offeredPlayerID != 0 ? offeredPlayerID : requestedPlayerID);
        };
    }
}

}  // namespace corvane::ui
