// What the schedule page draws: the month calendar, the day's games with
// their results or commands, the texts of a played game, the probable
// starters, and the summary pane of a run.
#include <algorithm>
#include <cstdio>
#include <tuple>

#include "core/login_state.h"
#include "platform/base/invariants.h"
#include "core/shell_helpers.h"
#include "core/assoc_data.h"
#include "ui/framework/message_service.h"
#include "records/html_escape.h"
#include "season/schedule_lookups.h"
#include "core/app_context.h"
#include "core/random2.h"
#include "core/speech_news.h"
#include "ui/framework/window_helpers.h"
#include "core/world_info.h"
#include "platform/dao/dao.h"
#include "records/formatting.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "records/stat_lines.h"
#include "orchestration/schedule_play.h"
#include "records/view_targets.h"
#include "roster/roster_rules.h"
#include "season/league_calendar.h"
#include "season_end/playoff_helper.h"
#include "stats/player_accum_stats.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/main_helpers.h"
#include "ui/framework/page_host.h"
#include "ui/widgets/team_logo.h"
#include "ui/widgets/home_values.h"
#include "ui/widgets/ticker.h"
#include "ui/schedule/schedule_page.h"

namespace corvane::ui {

namespace {

using corvane::Variant;
using corvane::core::Date;

// Statistics entries of a range of games.
constexpr int kEra = 2, kWins = 3, kLosses = 4, kSaves = 5, kHomeRuns = 53;
// Upper bound on namedStarters_. Once 60 pitchers are noted, later ones are still shown but no
// longer remembered, so they no longer count as already named.
constexpr std::size_t kStarterSlots = 60;
// A double-header steps past a starter already named at most this often.
constexpr int kStarterQueries = 6;
// Ready markup that showTodaysGames puts above the list when the state is 99 and no game is left.
// It goes in as HTML, so it has to stay well formed. The inner SPAN carries its own ID so that the
// link can be told apart from the note around it.
constexpr const char* kSeasonOverNote =
    "<DIV ID=SeasonOverNote style='font-family:arial;font-size:11pt;color:white;margin-bottom:12px'>The season is "
    "over.  Go on from the <SPAN ID=SeasonOverHome style='color:orange;text-decoration:underline;cursor:pointer'>"
    "main menu</SPAN> to the season's recap and the off season.</DIV>";

core::CWorldInfo& world() { return core::worldInfo(); }
std::int32_t state() { return world().getLong(core::winState); }
// True for the states 10, 11, 12 and 99. State 99 belongs here too, although showTodaysGames
// treats it as the end of play: results looked at then still follow the postseason rules.
bool postseasonState() {
    const std::int32_t s = state();
    return s == 10 || s == 11 || s == 12 || s == 99;
}
bool online() { return world().getBool(core::winMultiPlayer); }
std::string num(std::int64_t v) { return std::to_string(v); }
// Null and empty database values become 0. Callers rely on this: a game without a saving pitcher
// gives ID 0, which their tests for greater than 0 then leave out.
std::int32_t longOf(const Variant& v) { return v.isNull() || v.isEmpty() ? 0 : season::toLongVariant(v); }

// Indexed from 0 while Date counts months from 1, hence the month - 1 at the place of use: month 4
// reads entry 3, April.
const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

// Turns a statistic's text into a number with two decimals. Empty text counts as 0, and so does
// text that std::stod rejects by throwing, so a pitcher without a figure still gets a printable
// one.
std::string era(const std::string& text) {
    double v = 0;
    try {
        v = text.empty() ? 0 : std::stod(text);
    } catch (...) {
        v = 0;
    }
    return records::formatFixed(v, 2);
}

// Left-handers carry a mark after the name.
bool throwsLeft(std::int32_t playerID) {
    // Runs one query for each call. An unknown player is an error and not a right-hander, so
    // callers must pass a real ID. The recordset is closed on both ways out.
    auto rs = core::openAssocRecordset("SELECT Throws FROM Player WHERE PlayerID = ?", dao::dbOpenSnapshot, 0,
                                             {playerID});
    if (rs->IsEOF()) {
        rs->Close();
        throw corvane::Error(0, "No player " + num(playerID));
    }
    const bool left = longOf(rs->get("Throws")) == 1;
    rs->Close();
    return left;
}

// The schedule's own flag of a game played by the computer, where the
// association's schedule carries one.
bool autoPlayFlag(dao::Recordset& games) {
    // A schedule without the column makes the read throw, and that is taken as not flagged. Only
    // corvane::Error is absorbed; other exceptions pass through.
    try {
        return games.get("autoPlay").toBool();
    } catch (const corvane::Error&) {
        return false;
    }
}

}  // namespace

// --- Month calendar ---

void CScheduleHTMLHandler::drawCalendar(const Date& dtShown) {
    // Redraws the date line, the month's 42 cells and the month links for the given day. It does
    // nothing without a page.
    if (!moDoc_) return;
    const Date today = season::getCurrentDate();
    if (auto e = el("DateText")) e->setInnerText(core::longDateText(today));
    // In fast simulation only the date line above keeps up with the run; the grid stays as it was
    // last drawn.
    if (core::simulation().fastSimulationMode) return;
    // The month indexes kMonthNames below, so anything outside 1 to 12 has to stop here.
    CORVANE_ASSERT(dtShown.month >= 1 && dtShown.month <= 12, "calendar of month " + num(dtShown.month));
    if (auto e = el("MonthText")) e->setInnerText(std::string(kMonthNames[dtShown.month - 1]) + " " + num(dtShown.year));
    const auto cells = calendarCells(dtShown.year, dtShown.month);
    // The running date of each cell: days before the first are no date.
    const int first = weekdayOf(Date{dtShown.year, dtShown.month, 1});
    // Six weeks of seven cells, with the IDs A1 to A42. The value first is the number of the cell
    // that holds the 1st: if it is 4, A1 to A3 stay blank, A4 is day 1 and A10 is day 7. The cells
    // vector counts from 0, hence i - 1.
    for (int i = 1; i <= 42; ++i) {
        auto cell = el("A" + num(i));
        // The grid is all or nothing: a missing cell is an error, whereas the optional texts and
        // month links are simply skipped.
        if (!cell) throw corvane::Error(0, "The calendar has no cell " + num(i));
        const int day = cells[static_cast<std::size_t>(i - 1)];
        if (day > 0) {
            cell->setInnerText(num(day));
            cell->setAttribute("Y", num(dtShown.year));
            cell->setAttribute("M", num(dtShown.month));
            cell->setAttribute("D", num(day));
        } else {
            // No day: a date left from the month shown before would be selected by a click.
            cell->setInnerText("");
            for (const char* a : {"Y", "M", "D"}) cell->removeAttribute(a);
        }
        // Styles are set on every pass, also to empty, because the cells are reused and would
        // otherwise keep the bold or white of the month drawn before.
        auto& style = cell->style();
        if (i < first) {
            style.set("color", "");
            style.set("font-weight", "");
            continue;
        }
        // Cells past the month's end run on into the next month: with first at 4 and 30 days, A34
        // works out as the next 1st. It may get a style, but its text is empty, so nothing shows.
        const Date d = core::addDays(Date{dtShown.year, dtShown.month, 1}, i - first);
        // Today is tested first, so when it is also the selected day it gets both bold and white.
        // A selected day other than today is only bold.
        if (d == today) {
            style.set("font-weight", "bold");
            style.set("color", "white");
        } else {
            style.set("color", "");
            style.set("font-weight", d == dtShown ? "bold" : "");
        }
    }
    // The links M3 to M10 stand for March to October. The bold one follows the world's current
    // month and not the month of dtShown.
    const std::int32_t month = world().getLong(core::winCurrentMonth);
    for (int n = 3; n <= 10; ++n) {
        if (auto link = el("M" + num(n))) link->runtimeStyle().set("font-weight", month == n ? "bold" : "");
    }
}

// --- Side parts ---

std::int32_t CScheduleHTMLHandler::countOpenTeamGames(std::int32_t teamID, const Date& from, const Date& to) {
    // Games carry month and day: every game is dated in the year of the range's end.
    auto rs = core::openAssocRecordset(
        "SELECT Count(*) FROM Games WHERE (HomeTeamID = ? OR VisTeamID = ?) AND GameMonth * 100 + GameDay BETWEEN ? "
        "AND ? AND Completed = False AND GameType <> -1",
        dao::dbOpenSnapshot, 0,
        {Variant(teamID), Variant(teamID), Variant(from.year < to.year ? 0 : from.month * 100 + from.day),
         Variant(to.month * 100 + to.day)});
    // Count(*) gives a row even when nothing matches, so no end test is needed. The query compares
    // month * 100 + day, both ends included: April 5 is 405 and September 28 is 928. If the range
    // starts in an earlier year the lower bound becomes 0, since 928 would otherwise exclude a
    // following April.
    const std::int32_t n = longOf(rs->getValue(0));
    rs->Close();
    return n;
}

// Fills the team's name with its record, the font weight and the probable starter's text. The
// starter is found by moving the rotation's current turn on by gamesAhead and looking up who holds
// that slot. When the slot has no pitcher, starterText and starterID keep what the caller put in
// them.
void CScheduleHTMLHandler::getTeamAndProbableStarter(std::int32_t gameID, std::int32_t teamID, std::string& teamText,
                                                     std::string& starterText, std::int32_t gamesAhead,
                                                     std::int32_t& starterID, std::string& weight) {
    if (!teamTable_) openTables();
    teamTable_->Seek("=", Variant(teamID));
    if (teamTable_->NoMatch()) throw corvane::Error(0, "No team " + num(teamID));
    // The weight is returned separately because the caller writes it into the style of the link
    // around the name.
    weight = roster::isHumanOwned(teamID) ? "bold" : "normal";
    // The name is escaped here and mixed with markup, so callers must insert teamText as HTML and
    // must not escape it again.
    teamText = records::escapeHtml(teamTable_->get("TeamName").toText()) +
               " <SPAN style='font-size:12pt;color:white'>(" + num(longOf(teamTable_->get("Wins"))) + "-" +
               num(longOf(teamTable_->get("Losses"))) + ")</SPAN>";
    // A missing turn or rotation size reads as 0 and is raised to 1, so that the slot search
    // starts from a valid depth.
    std::int32_t slot = std::max<std::int32_t>(1, longOf(teamTable_->get("CurrentPitchingRotationTurn")));
    const std::int32_t rotation = std::max<std::int32_t>(1, longOf(teamTable_->get("RotationType")));
    const auto wrapNext = [rotation](std::int32_t s) { return core::wrapNext(s, rotation); };
    // One step for each game the team still plays before this one. A count of 0, or of -1 when the
    // caller found no open game, leaves the slot at the current turn.
    for (std::int32_t i = 0; i < gamesAhead; ++i) slot = wrapNext(slot);
    std::int32_t candidate = 0;
    // Looks for a pitcher not yet named on this page. In the second game of a double-header the
    // first query finds the man named for the first game, the slot moves on and the second query
    // takes the next one. The sixth query accepts its pitcher even if he is named already, so a
    // short staff cannot keep the loop going.
    for (int query = 1; query <= kStarterQueries; ++query) {
        auto rs = core::openAssocRecordset(
            "SELECT Player.PlayerID FROM PitchingStaffRoles INNER JOIN Player ON PitchingStaffRoles.PlayerID = "
            "Player.PlayerID WHERE PitchingStaffRoles.TeamID = ? AND PitchingStaffRoles.Role = 1 AND "
            "PitchingStaffRoles.Depth = ? AND PitchingStaffRoles.PlayLevel = 2",
            dao::dbOpenSnapshot, 0, {Variant(teamID), Variant(slot)});
        candidate = rs->IsEOF() ? 0 : longOf(rs->get("PlayerID"));
        rs->Close();
        // An empty slot ends the search instead of trying the next one, and nothing is added to
        // the named starters.
        if (candidate == 0) return;
        // For a game that is in the list already the first pitcher found is kept, named or not.
        const bool listed = std::find(listedGames_.begin(), listedGames_.end(), gameID) != listedGames_.end();
        const bool named = std::find(namedStarters_.begin(), namedStarters_.end(), candidate) != namedStarters_.end();
        if (listed || !named || query == kStarterQueries) break;
        slot = wrapNext(slot);
    }
    if (namedStarters_.size() < kStarterSlots) namedStarters_.push_back(candidate);
    // Both conditions are needed: the league must be in a postseason state and the game's own type
    // must not be 0. The pitcher's line then runs from the first playoff game to this one instead
    // of over the season. In loadRange the last game comes before the first.
    if (postseasonState() && season::getGameType(gameID)) {
        season::CPlayoffHelper playoffs;
        stats::CPlayerAccumStats line;
        line.setFromBoxScores(true);
        line.loadRange(candidate, gameID, playoffs.getFirstPlayoffGameID(), false, false, true);
        // The result reads as name, a star for a left-hander, wins and losses in brackets, then
        // the earned run average.
        starterText = records::buildLinkablePlayerName(candidate, "", false, false, false, 0, false) +
                      (throwsLeft(candidate) ? "* " : " ") + "(" + line.stat(kWins) + "-" + line.stat(kLosses) + ") " +
                      era(line.stat(kEra));
    } else {
        starterText = records::buildPitcherRecordText(candidate, true);
    }
    starterID = candidate;
}

// The counterpart of showSimSummaryLayout. Both go through the same five IDs, so an element added
// to one list has to be added to the other or it will stay hidden or stay visible.
void CScheduleHTMLHandler::showCalendarLayout() {
    display("SimSummary", "none", true);
    for (const char* id : {"teamsCombo", "AddinCombo", "Calendar", "MoveControls", "InsertMenu"}) display(id, "", true);
}

void CScheduleHTMLHandler::showSimSummaryLayout() {
    if (!moDoc_) return;
    auto calendar = el("Calendar");
    // The runtime style tells which layout is up. With the calendar already hidden, or absent, the
    // swap is skipped and only the contents of the pane are refilled, which makes repeated calls
    // during a run cheap.
    if (calendar && calendar->runtimeStyle().get("display") != "none") {
        display("SimSummary", "block", true);
        for (const char* id : {"teamsCombo", "AddinCombo", "Calendar", "MoveControls", "InsertMenu"})
            display(id, "none", true);
    }
    fillSimSummary();
}

void CScheduleHTMLHandler::fillSimSummary() {
    if (!moDoc_) return;
    // Club 0 stands for the whole league here, with ten leaders; the third story below names one
    // club and lists five.
    if (auto e = el("Story1")) e->setInnerHTML(buildBattingLeaders(0, 10));
    if (auto e = el("Story2")) e->setInnerHTML(buildPitchingLeaders(0, 10));
    std::int32_t club = core::getHumanTeamID();
    auto& random = core::randomSource();
    // Without a club of the user's own, one is drawn for each fill, so the third story can change
    // teams from one call to the next. The inner max keeps the range valid when the number of
    // teams is 0.
    if (club == 0) club = random.randomInt(1, std::max<std::int32_t>(1, world().getLong(core::winNumTeamsInLeague)));
    if (auto e = el("Header3"))
        e->setInnerHTML(records::escapeHtml(records::truncateText(records::team_getTeamNameByID(club))));
    if (auto e = el("Story3")) {
        // 51 to 100 gives pitching and 1 to 50 batting, an even chance. Header3 names only the
        // club, so it fits either choice.
        e->setInnerHTML(random.randomInt(1, 100) > 50 ? buildPitchingLeaders(club, 5)
                                                      : buildBattingLeaders(club, 5));
    }
}

// --- Texts of a played game ---

std::string CScheduleHTMLHandler::pitcherText(std::int32_t pitcherID, bool postSeason, bool save) {
    // Season games take the pitcher's season texts. Postseason games add up his line over the
    // whole range of playoff games, so the figures are not those of the day the game was played.
    if (!postSeason) {
        return save ? buildSavePitcherText(0, pitcherID) : records::buildPitcherRecordText(pitcherID, true);
    }
    season::CPlayoffHelper playoffs;
    const std::int32_t first = playoffs.getFirstPlayoffGameID();
    const std::int32_t last = playoffs.getLastPlayoffGameID();
    stats::CPlayerAccumStats line;
    line.loadRange(pitcherID, last, first, false, save, true);
    const std::string name = records::buildLinkablePlayerName(pitcherID, "", false, false, false, 0, false) +
                             (throwsLeft(pitcherID) ? "* " : " ");
    // A save shows only the number of saves in brackets; a win or a loss shows the record and the
    // earned run average.
    if (save) return name + "(" + line.stat(kSaves) + ")";
    return name + "(" + line.stat(kWins) + "-" + line.stat(kLosses) + ") " + era(line.stat(kEra));
}

std::string CScheduleHTMLHandler::buildSavePitcherText(std::int32_t, std::int32_t playerID) {
    // The table is opened on first need. Unregistering first keeps a registration left from an
    // earlier opening from being doubled. shared_from_this requires the handler to be owned by a
    // shared_ptr.
    if (!playerTable_) {
        core::unregisterTableKeeper(*this);
        core::registerTableKeeper(shared_from_this());
        openTables();
    }
    // The saves come from the player's own row and are his total as it stands now, not as of the
    // game shown.
    playerTable_->Seek("=", Variant(playerID));
    if (playerTable_->NoMatch()) throw corvane::Error(0, "No player " + num(playerID));
    return records::buildLinkablePlayerName(playerID, "", false, false, false, 0, false) +
           (longOf(playerTable_->get("Throws")) == 1 ? "*" : "") + " (" + num(longOf(playerTable_->get("Saves"))) +
           ")";
}

namespace {
// Counts a batter's home runs in games of type 0 at play level 2. Through this game is decided by
// the game's ID and not by its date, so it relies on IDs that rise in playing order. With no rows
// the SUM is null and comes out as 0.
std::int32_t homeRunsThrough(std::int32_t batter, std::int32_t gameID) {
    auto rs = core::openAssocRecordset(
        "SELECT SUM(h.HRs) FROM BoxHittingDetail h INNER JOIN BoxMaster b ON b.BoxID = h.BoxID INNER JOIN Games g ON "
        "g.GamesID = b.GameID WHERE h.PlayerID = ? AND b.PlayLevel = 2 AND g.GameType = 0 AND g.GamesID <= ?",
        dao::dbOpenSnapshot, dao::dbForwardOnly, {Variant(batter), Variant(gameID)});
    const std::int32_t n = rs->IsEOF() ? 0 : longOf(rs->getValue(0));
    rs->Close();
    return n;
}
}  // namespace

// Lists one side's home runs, the visitors under index 2 and the home team under index 1. The box
// score is looked up first because the hitting lines hang on its ID and not on the game's.
std::string CScheduleHTMLHandler::buildHomeRunsText(std::int32_t homeVisIndex, std::int32_t teamID,
                                                    std::int32_t gameID, std::int32_t playLevel) {
    auto box = core::openAssocRecordset("SELECT BoxID FROM BoxMaster WHERE GameID = ? AND PlayLevel = ?",
                                              dao::dbOpenSnapshot, 0, {Variant(gameID), Variant(playLevel)});
    // Only a played game has a box score, so callers must ask for completed games alone. The
    // missing one is reported by game ID.
    if (box->IsEOF()) {
        box->Close();
        throw corvane::Error(0, "No box score of game " + num(gameID));
    }
    const std::int32_t boxID = longOf(box->get("BoxID"));
    box->Close();
    auto rs = core::openAssocRecordset(
        "SELECT PlayerID, HRs FROM BoxHittingDetail WHERE BoxID = ? AND HomeVisIndex = ? AND (HRs > 0)",
        dao::dbOpenSnapshot, 0, {Variant(boxID), Variant(homeVisIndex)});
    const std::string team = records::buildLinkableTeamName(teamID, "color:white;font-size:8pt");
    if (rs->IsEOF()) {
        rs->Close();
        return team + " - none ";
    }
    // Strictly before today: games of the current day pass false to loadRange below.
    const bool past = selectedDate_ < season::getCurrentDate();
    std::string text;
    for (bool firstItem = true; !rs->IsEOF(); rs->MoveNext(), firstItem = false) {
        const std::int32_t batter = longOf(rs->get("PlayerID"));
        const std::int32_t homers = longOf(rs->get("HRs"));
        // A fresh accumulator for each batter, so that no total carries over from the one before.
        stats::CPlayerAccumStats season;
        season.loadRange(batter, gameID, 0, past, true, past);
        text += firstItem ? team + " - " : "&nbsp;&nbsp;";
        text += records::buildLinkablePlayerName(batter, "font-size:8pt", false, false, false, 0, false);
        // The number of this game is written only above one. A batter with two today and fourteen
        // in all ends in 2(14), one with a single home run and five in all just in (5).
        if (homers > 1) text += " " + num(homers);
        std::string total = season.stat(kHomeRuns);
        // A pitcher's lines over past games stop at his pitching: his home
        // runs through this game are counted from the box scores.
        if (total.empty()) total = num(homeRunsThrough(batter, gameID));
        text += "(" + total + ")";
    }
    rs->Close();
    return text;
}

// --- Today's games ---

std::string CScheduleHTMLHandler::logoFor(std::int32_t teamID) {
    // Looks through the logos already found and asks for the address only the first time a team
    // appears. The text is returned by value, so a later addition to the list cannot disturb a
    // caller.
    for (const auto& [id, url] : logos_)
        if (id == teamID) return url;
    logos_.emplace_back(teamID, teamLogoUrl(teamID));
    return logos_.back().second;
}

// Draws the selected day from scratch: empties the list, builds one table for each game, then
// redraws the calendar and lifts the busy message.
void CScheduleHTMLHandler::showTodaysGames() {
    // Both lists belong to a single drawing. Pitchers left from the last one would count as
    // already named, and the search would step past the rightful starters.
    namedStarters_.clear();
    listedGames_.clear();
    if (!moDoc_) return;
    // Keeps the handler alive to the end of the drawing, even if the page lets go of it meanwhile.
    // For the same reason moDoc_ is tested again after the longer steps.
    auto self = shared_from_this();
    ui::showBusyMessage(true, "Loading Schedule...", false, false);
    auto container = el("TodaysGames");
    try {
        // Thrown inside the try so that a page without the list is reported like other errors and
        // the busy message is still taken down.
        if (!container) throw corvane::Error(0, "The page has no list of games");
        container->setInnerHTML("");
        // Games carry no year, so month and day select them. Ordering by ID fixes the order in
        // which starters are handed out in a double-header.
        auto games = core::openAssocRecordset(
            "SELECT * FROM Games WHERE GameMonth = ? AND GameDay = ? AND (GameType <> -1) ORDER BY GamesID",
            dao::dbOpenSnapshot, 0, {Variant(selectedDate_.month), Variant(selectedDate_.day)});
        const Date today = season::getCurrentDate();
        const std::string longDate = core::longDateText(selectedDate_);
        if (games->IsEOF()) {
            container->setInnerText((selectedDate_ < today ? "No games were played on " : "No games are scheduled for ") +
                                    longDate);
        } else {
            // A day whose games are all played has no starters to come.
            bool toBePlayed = false;
            // Stops at the first game still open. The scan moves the cursor, which is why the
            // passes below begin with MoveFirst.
            for (; !games->IsEOF() && !toBePlayed; games->MoveNext()) toBePlayed = !games->get("Completed").toBool();
            auto header = moDoc_->createElement("DIV");
            header->setAttribute("class", "schedHeader");
            // Starters are announced only if the season is not over, the day is not past and a
            // game is still open. Otherwise the date stands alone.
            header->setInnerHTML(state() != 99 && !(selectedDate_ < today) && toBePlayed
                                     ? "Probable starters for " + longDate + "<BR><BR>"
                                     : longDate);
            container->appendChild(header);
            const std::int32_t human = core::getHumanTeamID();
            // Offline with a club, the first pass draws the user's games and the second the rest,
            // so his own stand on top. Otherwise one pass, numbered 0, draws them all and neither
            // filter applies.
            const bool twoPasses = !online() && human != 0;
            for (int pass = twoPasses ? 1 : 0; pass <= (twoPasses ? 2 : 0); ++pass) {
                for (games->MoveFirst(); !games->IsEOF(); games->MoveNext()) {
                    const bool usersGame = longOf(games->get("HomeTeamID")) == human ||
                                           longOf(games->get("VisTeamID")) == human;
                    if (pass == 1 && !usersGame) continue;
                    if (pass == 2 && usersGame) continue;
                    buildGameTable(games, container);
                    // The page can be gone once a table has been built, and with it the
                    // container's use.
                    if (!moDoc_) return;
                    container->insertAdjacentHTML("beforeend", "<BR>");
                }
            }
        }
        games->Close();
        // Once the season is over nothing more is played here: the user is
        // told where the season goes on.
        if (state() == 99 && orchestration::noGameLeft()) container->insertAdjacentHTML("afterbegin", kSeasonOverNote);
    } catch (const corvane::Error& e) {
        // An error ends the list at that game; tables appended before it stay. The steps below
        // still run, so the window does not remain locked under the busy message.
        ui::common().inform("Debug: " + e.description());
    }
    if (!moDoc_) return;
    drawCalendar(selectedDate_);
    unlockWindowUpdates(false);
    ui::hideBusyMessage(true);
    showSimThroughDate();
}

// Builds the table for the game at the recordset's current row and must leave the cursor there, as
// the caller steps it. The table joins the page only when finished, so an error on the way leaves
// no half-built game behind.
void CScheduleHTMLHandler::buildGameTable(const std::shared_ptr<dao::Recordset>& games,
                                          const dom::NodePtr& container) {
    const std::int32_t gameID = longOf(games->get("GamesID"));
    const std::int32_t homeID = longOf(games->get("HomeTeamID"));
    const std::int32_t visID = longOf(games->get("VisTeamID"));
    const std::int32_t gameType = longOf(games->get("GameType"));
    const bool later = currentDate_ < selectedDate_;
    std::string visText, visStarter, visWeight, homeText, homeStarter, homeWeight;
    std::int32_t starter = 0;
    // The count includes this game itself, hence the - 1: with three open games up to the selected
    // day the rotation moves on twice. On the current day or earlier it does not move. Played
    // games come through here too, for the team's text and weight.
    getTeamAndProbableStarter(gameID, visID, visText, visStarter,
                              later ? countOpenTeamGames(visID, currentDate_, selectedDate_) - 1 : 0, starter,
                              visWeight);
    getTeamAndProbableStarter(gameID, homeID, homeText, homeStarter,
                              later ? countOpenTeamGames(homeID, currentDate_, selectedDate_) - 1 : 0, starter,
                              homeWeight);
    // Must follow both calls above. Were the game listed before them, the search would accept the
    // first pitcher found and a double-header would name the same man twice.
    listedGames_.push_back(gameID);
    auto table = moDoc_->createElement("TABLE");
    table->setAttribute("border", "0");
    table->setAttribute("class", "schedGame");
    table->setAttribute("GameID", num(gameID));
    auto& ts = table->style();
    ts.set("width", "99%");
    ts.set("font-family", "arial");
    ts.set("font-size", "9pt");
    // Types from 3 up are playoff rounds and get a banner: 3 is the Division Series, 4 the League
    // Championship, and a higher one the World Series.
    if (gameType >= 3) {
        const char* round = gameType == 4   ? "<SPAN style='color:white;font-weight:bold;font-size:14pt'>League Championship "
                            : gameType == 3 ? "<SPAN style='color:white;font-weight:bold;font-size:14pt'>Division Series "
                                            : "<SPAN style='color:white;;font-weight:bold;font-size:14pt'>World Series ";
        season::CPlayoffHelper playoffs;
        auto row = addTableRow(*table, "12pt");
        auto cell = addTableCell(*row, "", "12pt", "");
        // Wider than the table has columns, so the banner spans them all in either layout, the
        // played game's or the open one's.
        cell->setAttribute("colspan", "99");
        const std::string series = records::escapeHtml(playoffs.seriesTextForGame(gameID));
        cell->setInnerHTML("<IMG class=postBanner style='position:relative;top:6px;left:-4px' SRC='images/postbanner.svg'>" +
                           std::string(round) + series + "<BR></SPAN>");
        auto gap = addTableRow(*table, "12pt");
        auto gapCell = addTableCell(*gap, "", "12pt", "");
        gapCell->setAttribute("colspan", "99");
        gapCell->setInnerHTML("&nbsp;");
    }
    if (games->get("Completed").toBool()) {
        auto box = core::openAssocRecordset("SELECT * FROM BoxMaster WHERE GameID = ? AND PlayLevel = 2",
                                                  dao::dbOpenSnapshot, 0, {gameID});
        // A completed game must have its box score at play level 2. The error leaves through the
        // caller's catch, which stands outside its loop.
        if (box->IsEOF()) {
            box->Close();
            throw corvane::Error(0, "No box score of game " + num(gameID));
        }
        const bool post = gameType >= 3;
        const std::int32_t winner = longOf(games->get("WinningPitcher"));
        const std::int32_t loser = longOf(games->get("LosingPitcher"));
        const std::int32_t saver = longOf(games->get("SavePitcher"));
        // A decision nobody got has ID 0 and stays empty text. The test is needed because the
        // lookups behind pitcherText throw for a player they cannot find.
        const std::string winText = winner > 0 ? pitcherText(winner, post, false) : std::string();
        const std::string loseText = loser > 0 ? pitcherText(loser, post, false) : std::string();
        const std::string saveText = saver > 0 ? pitcherText(saver, post, true) : std::string();
        std::string visHR, homeHR;
        // Home runs are listed with season totals, so they are put together for season games only.
        if (!post) {
            visHR = buildHomeRunsText(2, visID, gameID, 2);
            homeHR = buildHomeRunsText(1, homeID, gameID, 2);
        }
        const std::int32_t innings = longOf(games->get("InningsPlayed"));
        auto head = addTableRow(*table, "12px");
        head->style().set("font-size", "15pt");
        head->style().set("color", "white");
        auto c = addTableCell(*head, "", "15pt", "55%");
        c->style().set("font-weight", "bold");
        // Only extra innings are mentioned: 11 gives the note, while 9, a shortened game or a
        // missing number reads plain Final.
        c->setInnerHTML(innings > 9 ? "Final&nbsp;<SPAN style='font-size:9pt'>(" + num(innings) + " innings)</SPAN>"
                                    : std::string("Final"));
        // Three columns of 15% beside the first of 55% fill the width.
        for (const char* h : {"R", "H", "E"}) {
            auto hc = addTableCell(*head, "", "15pt", "15%");
            hc->style().set("font-weight", "bold");
            hc->setInnerText(h);
        }
        const std::int32_t visRuns = longOf(box->get("VisTotRuns"));
        const std::int32_t homeRuns = longOf(box->get("HomeTotRuns"));
        const char* ball = "<IMG style='position:relative;top:3px;left:-2px' src='images/ballbullet.svg'>";
        // Writes one team's line. It reads the open box recordset and locals by reference, so it
        // has to run before box is closed below.
        auto line = [&](bool home) {
            auto row = addTableRow(*table, "12px");
            row->style().set("font-size", "12pt");
            row->style().set("color", "white");
            auto first = addTableCell(*row, "", "12pt", "");
            first->style().set("color", "white");
            // The ball marks the team with more runs; with equal runs neither line gets one.
            const bool won = home ? homeRuns > visRuns : visRuns > homeRuns;
            const std::int32_t team = home ? homeID : visID;
            first->setInnerHTML(std::string(won ? ball : "") + "<A href=\".\" TeamLink=1 style='color:white;font-weight:" +
                                (home ? homeWeight : visWeight) + "' TeamID=" + num(team) + ">" +
                                (home ? homeText : visText) + "</A>");
            // The same order as the R, H and E headings above; the two have to change together.
            const char* cols[2][3] = {{"VisTotRuns", "VisTotHits", "VisTotErrors"},
                                      {"HomeTotRuns", "HomeTotHits", "HomeTotErrors"}};
            for (const char* col : cols[home ? 1 : 0]) {
                auto cell = addTableCell(*row, "", "12pt", "");
                cell->setInnerText(num(longOf(box->get(col))));
            }
        };
        line(false);
        line(true);
        box->Close();
        // The box score and the game log, of the views there are.
        const auto& views = records::viewTargets();
        std::string viewLinks;
        // Each link needs its view to be registered. An empty function converts to false and the
        // link is left out, and with neither view the whole row is.
        for (const auto& [action, caption, built] :
             {std::tuple{"BOX", "Box Score", static_cast<bool>(views.newBoxScoreView)},
              std::tuple{"LOG", "Game Log", static_cast<bool>(views.newGameLogView)}}) {
            if (!built) continue;
            // The bar goes before every link but the first, so one link alone has no stray
            // separator.
            viewLinks += std::string(viewLinks.empty() ? "" : " | ") +
                         "<SPAN QZMouseOver=1 QZUnderlineOver=1 "
                         "Style='text-decoration:underline;color:white;cursor:pointer' Action=" + action +
                         " GameID=" + num(gameID) + ">" + caption + "</SPAN>";
        }
        if (!viewLinks.empty()) {
            auto links = addTableRow(*table, "12px");
            links->style().set("font-size", "10pt");
            auto lc = addTableCell(*links, "", "10pt", "");
            lc->setAttribute("colspan", "4");
            lc->setInnerHTML(viewLinks);
        }
        auto decisions = addTableRow(*table, "12px");
        auto dc = addTableCell(*decisions, "schedDecisions", "8pt", "");
        dc->setAttribute("colspan", "4");
        std::string text = "<SPAN Style='color:white' PlayerLink=0 PlayerID=" + num(winner) +
                           ">&nbsp;&nbsp;&nbsp;&nbsp;WP: " + winText +
                           "</SPAN>&nbsp;&nbsp;<SPAN Style='color:white' PlayerLink=0 PlayerID=" + num(loser) +
                           ">&nbsp;&nbsp;&nbsp;&nbsp;LP: " + loseText + "</SPAN>&nbsp;&nbsp;";
        // Unlike the winner and loser, a save is mentioned only when there was one.
        if (!saveText.empty())
            text += "<SPAN Style='color:white' PlayerLink=0 PlayerID=" + num(saver) + ">SV: " + saveText + "</SPAN>";
        dc->setInnerHTML(text);
        // Goes by the league's state and not by this game's type: a season game looked up during
        // the postseason shows no home run row.
        if (!postseasonState()) {
            auto hr = addTableRow(*table, "12px");
            auto hc = addTableCell(*hr, "schedHomeRuns", "8pt", "");
            hc->setAttribute("colspan", "4");
            hc->setInnerHTML("<SPAN style='color:white'>&nbsp;&nbsp;&nbsp;&nbsp;HRs:&nbsp;</SPAN>" + visHR +
                             "&nbsp;&nbsp;" + homeHR);
        }
        container->appendChild(table);
        return;
    }
    const std::int32_t human = core::getHumanTeamID();
    // The test for 0 matters, because a missing team ID also reads as 0 and would otherwise match
    // a user without a club.
    const bool usersGame = human != 0 && (homeID == human || visID == human);
    const std::string u = usersGame ? "1" : "0";
    auto r1 = addTableRow(*table, "10pt");
    auto visLogo = addTableCell(*r1, "", "10pt", "");
    // Both logos span all four rows, so the rows below need just one cell each, which falls
    // between them. Adding or removing a row means changing both spans.
    visLogo->setAttribute("rowspan", "4");
    visLogo->setInnerHTML("<IMG class=schedLogo TeamLink=1 QZMouseOver=1 TeamID=" + num(visID) + " src='" +
                          logoFor(visID) + "'>");
    auto mid = addTableCell(*r1, "", "10pt", "");
    mid->setInnerHTML("<SPAN QZMouseOver=1 QZUnderlineOver=1 style='color:white;font-weight:" + visWeight +
                      "' TeamLink=1 TeamID=" + num(visID) + ">" + visText + "</SPAN>,&nbsp;&nbsp;" + visStarter +
                      "&nbsp; at");
    auto homeLogo = addTableCell(*r1, "", "10pt", "");
    homeLogo->setAttribute("rowspan", "4");
    homeLogo->setInnerHTML("<IMG class=schedLogo TeamLink=1 QZMouseOver=1 TeamID=" + num(homeID) + " src='" +
                           logoFor(homeID) + "'>");
    auto r2 = addTableRow(*table, "10pt");
    auto homeCell = addTableCell(*r2, "", "10pt", "");
    homeCell->setInnerHTML("<SPAN QZMouseOver=1 QZUnderlineOver=1 style='color:white;font-weight:" + homeWeight +
                           "' TeamLink=1 TeamID=" + num(homeID) + ">" + homeText + "</SPAN>,&nbsp;&nbsp;" + homeStarter);
    auto r3 = addTableRow(*table, "12pt");
    auto commands = addTableCell(*r3, "", "13px", "");
    // Tested before the date, so a flagged game shows its mark on whatever day it stands.
    if (autoPlayFlag(*games)) {
        // The mark of a game played opens its box score, once there is one.
        const std::string mark = "<img src='images/play_done.svg' width=42 height=23 border=0";
        commands->setInnerHTML(records::viewTargets().newBoxScoreView
                                   ? "<A style='color:white' href=\".\">" + mark + " GameLink=1 GamePlayed=1 GameID=" +
                                         num(gameID) + "></a>"
                                   : mark + ">");
    } else if (!(currentDate_ < selectedDate_)) {
        // Commands appear for open games of the current day or earlier. A later day leaves the
        // cell empty, since the days before it have to be played first.
        commands->setAttribute("width", "510px");
        const bool multi = online();
        const bool liveGame = pageExists(kPageLiveGame);
        std::string bar = "<DIV class=schedCommands style='display:inline;position:relative;left:" +
                          std::string(usersGame ? "1px" : "100px") +
                          ";font-family:arial;letter-spacing:-1px;font-size:14pt'>";
        // Offline, anyone may simulate; online, only the commissioner. With the live page, the
        // user's own offline game offers all three commands, another offline game and the online
        // commissioner get two, and other online users get none.
        if (!multi || core::isCommissionerMode()) {
            bar += "<A style='color:white' href=\"#\" border=0 GameLink=1 Sim=1 UserGame=" + u +
                   " GamePlayed=0 GameID=" + num(gameID) + ">Quick Sim</a>";
        }
        // Watching and managing open the live game, where it exists.
        if (liveGame && (!multi || core::isCommissionerMode())) {
            bar += "&nbsp;&nbsp;|&nbsp;&nbsp;<A style='color:white' href=\"#\" border=0 GameLink=1 Play=1 GamePlayed=0 "
                   "UserGame=" + u + " GameID=" + num(gameID) + ">Watch KVSNCast</a>";
            if (!multi) {
                bar += "<SPAN class=schedMark style='vertical-align:super'>(tm)</SPAN>";
                // Managing is offered only offline and only for the user's own club, while
                // watching is open to any game offline.
                if (usersGame) {
                    bar += "&nbsp;&nbsp;|&nbsp;&nbsp;<A style='color:white' href=\"#\" border=0 GameLink=1 Manage=1 "
                           "GamePlayed=0 UserGame=" + u + " GameID=" + num(gameID) + ">Manage Game</a>";
                }
            }
        }
        commands->setInnerHTML(bar + "</DIV>");
    }
    // The fourth row that the logos' span counts on; its blank keeps it from collapsing.
    auto r4 = addTableRow(*table, "10pt");
    addTableCell(*r4, "", "10pt", "")->setInnerHTML("&nbsp;");
    container->appendChild(table);
}

}  // namespace corvane::ui
