/*
 * Drives the schedule page: it moves a selected date through the season's calendar, opens box
 * scores and logs, and plays games singly or as a run through the selected date. Clicks reach
 * onClick by way of onEvent, menu items reach customItemClick, and both can end in playing games.
 * Play is bracketed by beginSimDisplay and endSimDisplay; in between, the page serves as the
 * auto-player's sink, and DayComplete answers through bStop whether the run goes on. The flags
 * simRunning_, stopRequested_ and stopPending_ carry that state together with the global
 * core::simulation() modes. Playing can take the user off the page, so code that resumes after it
 * tests moDoc_ again.
 */
#include "ui/schedule/schedule_page.h"

#include <utility>

#include "core/login_state.h"
#include "core/shell_helpers.h"
#include "core/assoc_data.h"
#include "orchestration/schedule_play.h"
#include "ui/framework/message_service.h"
#include "records/html_escape.h"
#include "season/schedule_lookups.h"
#include "season_end/season_end_services.h"
#include "core/app_context.h"
#include "core/unattended_session.h"
#include "frontoffice/trade_scanner.h"
#include "core/world_info.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "platform/os/clock.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/lookups.h"
#include "ui/framework/click_routing.h"
#include "ui/framework/msgbox.h"
#include "core/app_loop.h"
#include "ui/framework/window_helpers.h"
#include "records/news_ticker.h"
#include "ui/framework/view_openers.h"
#include "records/view_targets.h"
#include "roster/roster_rules.h"
#include "season/league_calendar.h"
#include "sim/teamstate/team_game_state.h"
#include "ui/schedule/auto_play_params.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/main_window_paint.h"
#include "ui/framework/page_answers.h"
#include "ui/framework/page_host.h"
#include "ui/framework/player_menu.h"
#include "ui/framework/ui_session.h"
#include "ui/widgets/home_values.h"
#include "ui/widgets/standings_gen.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {

namespace {

using corvane::Variant;
using corvane::core::Date;

constexpr const char* kDayCompleted = "This day has already been completed.";
constexpr const char* kAborted = "Auto Play Aborted.  Before stopping, pending games will be resolved.";
constexpr const char* kUnattendedStop =
    "Unattended Auto Play session will be terminated after the completion of today's games.  You may resume at any "
    "time by clicking 'Unattended Auto Play' on the Main Menu.";
constexpr const char* kNotMultiplayer = "This option is not available in multiplayer associations.";
constexpr const char* kBoxAfterSeason = "Regular Season Box Scores may not be viewed after the season is over.";
constexpr const char* kNotReady = "The teams of this game could not be made ready to play.";
// The escaped error text goes between this and kRunFailedKept, so the markup of the second stays
// live while the error's own is shown as plain text.
constexpr const char* kRunFailed = "The run has stopped: ";
constexpr const char* kRunFailedKept =
    "<BR><BR>Every game finished before it is saved, and play goes on from the first open game.";
// In ticks of os::tickCount, like the next interval. The summary layout is redrawn by
// refreshSimSummary when more than this has passed.
constexpr std::uint32_t kSummaryInterval = 10000;
constexpr std::uint32_t kStandingsInterval = 2000;
// A team repair that does not make the game's teams ready is tried this often.
constexpr int kRepairAttempts = 3;

core::CWorldInfo& world() { return core::worldInfo(); }
// Fetched on each call instead of being kept, because playing games can change the league's state
// between two uses.
std::int32_t state() { return world().getLong(core::winState); }
bool online() { return world().getBool(core::winMultiPlayer); }
std::string num(std::int64_t v) { return std::to_string(v); }

// Indexed from zero, so a month of 1 to 12 needs one taken off first.
const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

}  // namespace

// --- Calendar arithmetic ---

int weekdayOf(const Date& date) {
    // 1899-12-30, serial 0, was a Saturday.
    const std::int32_t serial = core::toDaySerial(date);
    // Gives 1 for Sunday up to 7 for Saturday. Serial 0 yields (0 + 7 + 6) % 7 + 1 = 7, and serial
    // 1 yields 14 % 7 + 1 = 1. The added 7 keeps days before serial 0 in range, since % can return
    // a negative: serial -1 yields 12 % 7 + 1 = 6, a Friday.
    return static_cast<int>(((serial % 7) + 7 + 6) % 7) + 1;
}

// Six weeks of seven cells, Sunday first; a cell outside the month stays 0. In a month that starts
// on a Wednesday, weekdayOf gives 4 and day 1 lands in cell 3. The latest possible cell is 36, for
// day 31 of a month that starts on a Saturday, so 42 cells hold any month.
std::array<int, 42> calendarCells(int year, int month) {
    std::array<int, 42> cells{};
    const int first = weekdayOf(Date{year, month, 1});
    const int days = Date::daysInMonth(year, month);
    for (int d = 1; d <= days; ++d) cells[static_cast<std::size_t>(first - 1 + d - 1)] = d;
    return cells;
}

Date addMonth(const Date& date, int months) {
    // Counts months from year 0 so that year changes need no special case. January 2023 less one
    // month is 2023 * 12 + 0 - 1 = 24275, which divides into year 2022 and remainder 11, December.
    int index = date.year * 12 + (date.month - 1) + months;
    Date d{index / 12, index % 12 + 1, 1};
    // The day is cut to the length of the new month: 31 January plus one month is 28 or 29
    // February. Going back a month then gives that day of January, not the 31st.
    d.day = std::min(date.day, Date::daysInMonth(d.year, d.month));
    return d;
}

// --- Life of the page ---

CScheduleHTMLHandler::CScheduleHTMLHandler() = default;

CScheduleHTMLHandler::~CScheduleHTMLHandler() {
    try {
        // releasePage clears registered_ when the page is unloaded, so this acts only for a page
        // destroyed without that. An exception must not leave a destructor, hence the catch.
        if (registered_) core::unregisterTableKeeper(*this);
    } catch (...) {
        // Nothing left to release.
    }
}

std::string CScheduleHTMLHandler::GetHTMLDocument() { return core::process().programFolder + "/html/schedule.html"; }

void CScheduleHTMLHandler::setArgs(const Variant& args) {
    try {
        // DocumentComplete reads this flag and starts a run once the page is drawn, so the
        // argument has to be set before the document is ready.
        if (args.toLong() == 1) playThroughActive_ = true;
    } catch (const corvane::Error&) {
        // Any other argument is ignored.
    }
}

// Returns null when the page has been released as well as when the element is missing, so callers
// need just one test.
dom::NodePtr CScheduleHTMLHandler::el(std::string_view id) const {
    return moDoc_ ? moDoc_->getElementById(id) : nullptr;
}

dom::NodePtr CScheduleHTMLHandler::NodeForMenu() { return el("InsertMenu"); }

void CScheduleHTMLHandler::display(std::string_view id, const std::string& value, bool runtime) {
    // The runtime style is a layer over the element's own style; setting one leaves the value in
    // the other as it was. A missing element is passed over silently.
    if (auto e = el(id)) (runtime ? e->runtimeStyle() : e->style()).set("display", value);
}

void CScheduleHTMLHandler::DocumentComplete(const std::shared_ptr<dom::Document>& doc) {
    auto& G = core::simulation();
    homeValues().lastTeamPageView.clear();
    season::setDatabaseReopened(false);
    ui::showBusyMessage(true, kLoadingText, false, false);
    moDoc_ = doc;
    shuffleBackground(moDoc_);
    // A handler that gets a second document drops its old listener first, or clicks would be heard
    // twice. The exchange zeroes the id before the call, so the same id is not released again.
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    // Both callbacks hold a bare this, so listening has to end before the page goes; releasePage
    // does that. The first callback takes ordinary events, the second takes clicks made while a
    // question is open.
    listening_ = uiSession().listen(*moDoc_, [this](dom::Event& e) { onEvent(e); }, [this](const dom::NodePtr& clicked) {
        // Stop clicked as a question came up: the run stops once it is answered.
        for (auto node = clicked; node; node = node->parentElement()) {
            // Remembered only while a run goes on. DayComplete later turns it into a real stop, so
            // a click here does not break into the question being asked.
            if (node->id() == "StopSim") stopPending_ = simRunning_;
        }
    });
    menu_ = std::make_unique<CStandardMenu>();
    menu_->init(this);
    currentDate_ = selectedDate_ = orchestration::nextScheduleDate();
    core::registerTableKeeper(shared_from_this());
    // Set after the registration has succeeded, so that a registration that throws is not undone
    // later.
    registered_ = true;
    openTables();
    if (G.unattendedAutoPlay) drawCalendar(currentDate_);
    if (auto* pages = mainPages()) pages->DocVisible(true);
    if (!G.unattendedAutoPlay) showTodaysGames();
    ui::hideBusyMessage(true);
    if (G.unattendedAutoPlay && moDoc_) {
        // The end of the year as target makes the run cover all that is left of the season,
        // starting from the current date.
        selectedDate_ = Date{season::getCurrentDate().year, 12, 31};
        showTodaysGames();
        // Goes through the same path as a click on the menu item and returns when the run is over,
        // which is why the season's end can be checked right after it.
        if (auto item = el("AutoPlay")) customItemClick(item);
        season::checkSeasonOver();
        // Asked again because the run itself may have cleared the flag: a stop, a failed write and
        // a sandbox association all do so. The page then stays and is finished below like an
        // attended one.
        if (G.unattendedAutoPlay) {
            // Reaching the target date uses up the date option and keeps the user on this page; an
            // unattended run that ended otherwise goes on to the main menu.
            if (G.autoPlayUntilDate && season::getCurrentDate() == G.autoPlayTargetDate) {
                G.autoPlayUntilDate = false;
                core::unattendedSession().stayOnPageAfterAutoPlay = true;
                return;
            }
            if (menu_) menu_->goToMainMenu();
            return;
        }
    }
    if (playThroughActive_ && moDoc_) {
        // A stop still standing from before cancels the run that was asked for and opens the page
        // anew instead.
        if (stopRequested_) {
            stopRequested_ = false;
            if (auto* pages = mainPages()) pages->SetActiveHandlerByIndex(kPageTodaysGames);
            return;
        }
        playThroughSelectedDate();
    }
    if (auto e = pageElement(moDoc_, "LatestScores")) e->setInnerHTML(records::buildNewsTicker());
    if (records::viewTargets().newNewsIssueView) display("KVSNLaunch", "");
}

// Not left while its run plays; the run's own switch at its end (a stop
// takes the user to his club's page) and a roster to mend may leave it.
void CScheduleHTMLHandler::QueryUnload(bool& bCancel) {
    // All three parts count. DayComplete clears autoPlayRunning through clearRunModes while
    // simRunning_ stays set until endSimDisplay, so a run that has been stopped can switch pages
    // in that gap.
    bCancel = simRunning_ && core::simulation().autoPlayRunning && !core::session().rosterFixPending;
}

bool CScheduleHTMLHandler::unload() {
    releasePage();
    return true;
}

// May be called more than once: each step clears what it has released. The catches let the later
// steps go on when an earlier one fails.
void CScheduleHTMLHandler::releasePage() {
    try {
        if (registered_) core::unregisterTableKeeper(*this);
        registered_ = false;
    } catch (...) {
    }
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    // A running play-through holds its own reference to the auto-player.
    moAutoPlay_.reset();
    // Code still running further up the stack learns from the empty moDoc_ that the page is gone,
    // so this must be dropped here and not left to the destructor.
    moDoc_.reset();
    try {
        if (menu_) menu_->closeDown();
    } catch (...) {
    }
    menu_.reset();
}

void CScheduleHTMLHandler::openTables() {
    // Opened as table-type recordsets because DAO allows an index to be set on those only.
    teamTable_ = core::openAssocRecordset("Team", dao::dbOpenTable, 0);
    teamTable_->setIndex("PrimaryKey");
    playerTable_ = core::openAssocRecordset("Player", dao::dbOpenTable, 0);
    playerTable_->setIndex("PrimaryKey");
}

void CScheduleHTMLHandler::closeTables() {
    for (auto* t : {&teamTable_, &playerTable_}) {
        // Each table has its own try, so one that fails to close does not keep the other open, and
        // its pointer is dropped either way.
        try {
            if (*t) (*t)->Close();
        } catch (...) {
        }
        t->reset();
    }
}

Variant CScheduleHTMLHandler::UniqueID() const { return Variant(std::string("CScheduleHTMLHandler")); }

void CScheduleHTMLHandler::statusMessage(std::string& text) { ui::showBusyMessage(true, text, false, false); }

// --- Menu items ---

int CScheduleHTMLHandler::NumCustomItems() {
    // Zero means not yet counted. The count is then kept for the life of the page object, so a
    // later change of the conditions below does not alter its menu.
    if (customItemCount_ != 0) return customItemCount_;
    // Unattended play needs its options window; online associations never offer it.
    const bool unattended = !online() && static_cast<bool>(records::viewTargets().newUnattendedOptionsWindow);
    customItemCount_ = unattended ? 6 : 5;
    return customItemCount_;
}

void CScheduleHTMLHandler::getCustomItemAttributes(int lIndex, std::string& sCaption, std::string& sAttribs) {
    // The unattended item has to stay last, because a count of 5 is what leaves it out. The ids
    // are the ones customItemClick compares with, so both must change together.
    static const std::pair<const char*, const char*> kItems[] = {
        {"ID=CurrentDay ", "Go to current day"}, {"ID=AutoPlay ", "Auto play through today"},
        {"ID=SimWeek", "Sim one week"},          {"ID=SimMonth", "Sim one month"},
        {"ID=SimSeason", "Sim season"},          {"ID=UAutoPlay", "Unattended Auto Play..."},
    };
    // Indexes run from 1. One out of range leaves both strings as the caller passed them.
    if (lIndex < 1 || lIndex > NumCustomItems()) return;
    sAttribs = kItems[lIndex - 1].first;
    sCaption = kItems[lIndex - 1].second;
}

// Tells the user about a refusal itself, so a caller that gets false has only to return.
bool CScheduleHTMLHandler::restrictedAllowed() {
    if (!online() || core::isCommissionerMode()) return true;
    showCommissionerOnlyNotice();
    return false;
}

void CScheduleHTMLHandler::customItemClick(const dom::NodePtr& element) {
    if (!element || !moDoc_) return;
    // One run at a time: a command that arrives while one goes on is dropped.
    if (simRunning_) return;
    const std::string id = element->id();
    try {
        display("TodaysGames", "block");
        display("PremiumScreen", "none");
        if (id == "CurrentDay") {
            goToCurrentDay();
        } else if (id == "AutoPlay") {
            if (restrictedAllowed()) playThroughSelectedDate();
        } else if (id == "NextDay" || id == "PrevDay" || id == "NextWeek" || id == "PrevWeek") {
            moveDate(id);
        } else if (id == "SimWeek" || id == "SimMonth" || id == "SimSeason") {
            if (!restrictedAllowed()) return;
            // These three count from the season's current date, not from the day selected on the
            // calendar. On 10 April a week's run goes through 17 April whatever day is shown.
            const Date today = season::getCurrentDate();
            if (id == "SimWeek") selectedDate_ = core::addDays(today, 7);
            else if (id == "SimMonth") selectedDate_ = addMonth(today, 1);
            else selectedDate_ = Date{world().getLong(core::winCurrentYear), 12, 31};
            playThroughSelectedDate();
        } else if (id == "UAutoPlay") {
            if (online()) ui::common().inform(kNotMultiplayer);
            else confirmUnattendedAutoPlay(false, true);
        }
    } catch (const corvane::Error& e) {
        // A failure inside the auto-player is handled in playThroughSelectedDate; what arrives
        // here comes from the steps around it. The text is escaped because the message is shown as
        // markup.
        ui::common().inform("Error loading expansion pack.  Error code: " + records::escapeHtml(e.description()));
        if (auto* pages = mainPages()) pages->SetActiveHandlerByIndex(kPageHome);
    }
}

// --- Clicks ---

void CScheduleHTMLHandler::onEvent(dom::Event& e) {
    if (e.type != "click" || !e.srcElement || !moDoc_) return;
    // Keep the page alive for the length of what the click starts.
    auto self = shared_from_this();
    onClick(e.srcElement);
}

void CScheduleHTMLHandler::moveDate(const std::string& id) {
    const Date before = selectedDate_;
    if (id == "NextDay") {
        // The next day is not held to the current year.
        selectedDate_ = core::addDays(selectedDate_, 1);
        showTodaysGames();
        return;
    }
    if (id == "PrevDay") selectedDate_ = core::addDays(selectedDate_, -1);
    else if (id == "NextWeek") selectedDate_ = core::addDays(selectedDate_, 7);
    else if (id == "PrevWeek") selectedDate_ = core::addDays(selectedDate_, -7);
    else if (id == "NextMonth") selectedDate_ = addMonth(selectedDate_, 1);
    else if (id == "PrevMonth") selectedDate_ = addMonth(selectedDate_, -1);
    // A step that leaves the season's year is taken back and nothing is redrawn. In a 2024 season,
    // a week on from 28 December would be 4 January 2025, so the selection stays on 28 December.
    if (selectedDate_.year == world().getLong(core::winCurrentYear)) showTodaysGames();
    else selectedDate_ = before;
}

// The order of the tests matters: the news link, player links, date moves and the stop button come
// before the general check of simRunning_, each with its own rule for what a run permits.
// Everything after that check needs no test of its own.
void CScheduleHTMLHandler::onClick(const dom::NodePtr& clicked) {
    const std::string id = clicked->id();
    if (id == "KVSNLaunch") {
        if (records::viewTargets().newNewsIssueView) ui::showNewsPage();
        return;
    }
    // A player's name opens his window; what it changed shows on the list.
    for (auto node = clicked; node; node = node->parentElement()) {
        if (node->attributeLong("PlayerLink") == 1 && node->attributeLong("PlayerID") > 0) {
            if (simRunning_) return;
            const auto answer = handlePlayerLinkClick(nullptr, false, false, node->attributeLong("PlayerID"));
            // The list is redrawn only if the player's window reports a change and the page is
            // idle and still there, as the window may have led the user elsewhere.
            if (answer == kLinkShownChanged && !core::uiState().uiBusy &&
                !core::simulation().autoPlayRunning && moDoc_)
                showTodaysGames();
            return;
        }
    }
    if (!core::uiState().uiBusy && !core::simulation().autoPlayRunning) {
        if (id == "NextDay" || id == "PrevDay" || id == "NextWeek" || id == "PrevWeek" || id == "NextMonth" ||
            id == "PrevMonth") {
            moveDate(id);
            return;
        }
    }
    // Has to come before the simRunning_ check, since a stop makes sense only during a run. It is
    // ignored once the database has been reopened, the same condition DayComplete applies to a
    // pending stop.
    if (id == "StopSim") {
        if (!season::wasDatabaseReopened()) stopCommand();
        return;
    }
    if (simRunning_) return;
    if (id == "SeasonOverHome") {
        if (menu_) menu_->goToMainMenu();
        return;
    }
    if (clicked->className() == "daylink") {
        const int y = clicked->attributeLong("Y"), m = clicked->attributeLong("M"), d = clicked->attributeLong("D");
        // An empty cell, or a day of another year than the season's, selects nothing.
        if (m < 1 || m > 12 || d < 1 || d > Date::daysInMonth(y, m) || y != world().getLong(core::winCurrentYear))
            return;
        selectedDate_ = Date{y, m, d};
        drawCalendar(selectedDate_);
        showTodaysGames();
        showSimThroughDate();
        return;
    }
    const std::int32_t monthLink = clicked->attributeLong("MonthLink");
    if (monthLink > 0 && monthLink <= 12 && monthLink != selectedDate_.month) {
        // Another month opens on its first day, which exists in every month, while the selected
        // day might not.
        selectedDate_ = Date{selectedDate_.year, monthLink, 1};
        drawCalendar(selectedDate_);
        showTodaysGames();
    }
    // The click may land on something inside the link, so the search climbs from the clicked node
    // to the first ancestor that names a team.
    for (auto node = clicked; node; node = node->parentElement()) {
        if (node->attributeLong("TeamLink") == 1 && node->attributeLong("TeamID") > 0) {
            if (pageExists(kPageTeamView)) {
                if (auto* pages = mainPages()) pages->SetActiveHandlerByIndex(kPageTeamView, Variant(node->attributeLong("TeamID")));
            }
            return;
        }
    }
    const std::int32_t gameID = clicked->attributeLong("GameID");
    const std::string action = clicked->attribute("Action");
    if (action == "BOX") {
        // Up to state 8 any game's box score opens; after that only games with a non-zero game
        // type do.
        if (state() <= 8 || season::getGameType(gameID)) ui::showBoxScore(gameID);
        else ui::common().inform(kBoxAfterSeason);
        return;
    }
    if (action == "LOG") {
        ui::showGameLog(gameID);
        return;
    }
    if (clicked->attributeLong("GameLink") != 1) return;
    // A finished game opens its box score whatever command the link carries, so it cannot be
    // played again from here.
    if (clicked->attributeLong("GamePlayed") != 0) {
        ui::showBoxScore(gameID);
        return;
    }
    // A command of a list that is out of date (the game was played since,
    // or is no game of the schedule) plays nothing: the list is drawn anew.
    if (!gameOpen(gameID)) {
        showTodaysGames();
        return;
    }
    const bool sim = clicked->attributeLong("Sim") == 1;
    const bool play = clicked->attributeLong("Play") == 1;
    const bool manage = clicked->attributeLong("Manage") == 1;
    // Simulating or playing needs the commissioner in an online association; managing alone is not
    // held to that.
    if ((sim || play) && !restrictedAllowed()) return;
    auto& services = sim::autoPlayServices();
    bool ready = true;
    // With no readiness service installed the teams count as ready. A false result therefore
    // proves the service exists, and it can be called again after the repair without another test.
    if (online()) {
        // The commissioner's games: a club that fails is mended by the computer, then asked again.
        ready = !services.gameTeamsReadyToPlay || services.gameTeamsReadyToPlay(gameID);
        if (!ready && services.repairGameTeams) {
            services.repairGameTeams(gameID);
            ready = services.gameTeamsReadyToPlay(gameID);
        }
    } else {
        // With kRepairAttempts at 3, readiness is asked at attempts 0, 1, 2 and 3 and a repair
        // follows the first three, so the last repair is still checked before giving up.
        for (int attempt = 0;; ++attempt) {
            // Asked in every round, because a repair may have changed the rosters since. A failed
            // check ends the command without the message below.
            if (clicked->attributeLong("UserGame") == 1 && !roster::checkHumanRostersBeforePlay(0, false)) return;
            ready = !services.gameTeamsReadyToPlay || services.gameTeamsReadyToPlay(gameID);
            if (ready || attempt >= kRepairAttempts || !services.repairGameTeams) break;
            services.repairGameTeams(gameID);
        }
        if (!ready) ui::common().inform(kNotReady);
    }
    // The roster check and the messages above can take the user off the page, so the document is
    // tested again before anything is drawn.
    if (!ready || !moDoc_) return;
    if (sim) {
        beginSimDisplay();
        ui::showBusyMessage(true, "Simulating Games.  Please Wait...", false, false);
        simulateOneGame(gameID);
        endSimDisplay();
        ui::hideBusyMessage(true);
    } else if ((play || manage) && pageExists(kPageLiveGame)) {
        if (auto* pages = mainPages()) {
            pages->SetActiveHandlerByIndex(kPageLiveGame, pageArgs({Variant(gameID), Variant(std::int32_t{2}),
                                                                    Variant(selectedDate_.toIso()), Variant(manage)}));
        }
    }
}

bool CScheduleHTMLHandler::gameOpen(std::int32_t gameID) {
    // An id that is not positive, a missing row and a game of type -1 all count as not open, so
    // callers need no separate check that the game exists.
    if (gameID <= 0) return false;
    auto rs = core::openAssocRecordset(
        "SELECT Completed FROM Games WHERE GamesID = ? AND GameType <> -1", dao::dbOpenSnapshot, 0, {gameID});
    const bool open = !rs->IsEOF() && !rs->get("Completed").toBool();
    rs->Close();
    return open;
}

void CScheduleHTMLHandler::stopCommand() {
    // Only a run can be stopped.
    if (!simRunning_) return;
    // Nothing is halted here. The flags set below are read by DayComplete at the end of the day,
    // so the games of that day are still finished.
    ui::common().inform(kAborted);
    if (core::simulation().unattendedAutoPlay) {
        ui::common().inform(kUnattendedStop, true);
        core::simulation().autoPlayUntilDate = false;
        core::simulation().autoPlayTargetDate = Date{1967, 12, 13};
    } else {
        // With fast mode off, the rest of the day reports its results on the page again.
        core::simulation().fastSimulationMode = false;
    }
    core::simulation().unattendedAutoPlay = false;
    stopRequested_ = true;
    // The messages above wait for the user, and by then the association or the page may be closed.
    if (!core::session().assocDb || !moDoc_) return;
    if (auto combo = el("teamsCombo"); combo && combo->runtimeStyle().get("display") != "none") {
        records::refreshHumanTeamGlobals(Variant(), false);
        if (menu_) menu_->refreshTeamCombo();
    }
}

// --- Playing ---

void CScheduleHTMLHandler::goToCurrentDay() {
    selectedDate_ = currentDate_;
    showTodaysGames();
}

void CScheduleHTMLHandler::showSimThroughDate() {
    if (auto item = el("AutoPlay"))
        item->setInnerText("Sim through " + std::string(kMonthNames[selectedDate_.month - 1]) + " " +
                           num(selectedDate_.day));
}

void CScheduleHTMLHandler::simulateOneGame(std::int32_t gameID) {
    auto self = shared_from_this();
    // The page is passed twice, and self keeps it alive during the call. An empty result leaves
    // the current date and the list as they were; otherwise the result becomes the new current
    // date.
    const auto next = orchestration::playOneScheduledGame(gameID, selectedDate_, currentDate_, self, self,
                                                          world().getLong(core::winAssnConfig));
    if (!next) return;
    currentDate_ = *next;
    showTodaysGames();
}

void CScheduleHTMLHandler::beginSimDisplay() {
    core::simulation().simStartTick = os::tickCount();
    display("Results", "");
    display("LatestScores", "none");
    // Clears what an earlier run left behind; a stale stop would end the new run after its first
    // day.
    stopRequested_ = stopPending_ = false;
    core::simulation().stopAutoPlay = false;
    display("StopSim", "");
    // From here on customItemClick drops commands and onClick lets few through. endSimDisplay must
    // follow to lift this again.
    simRunning_ = true;
    core::uiState().uiBusy = true;
}

void CScheduleHTMLHandler::endSimDisplay() {
    try {
        display("Results", "none");
        display("LatestScores", "");
        if (moDoc_) {
            display("StopSim", "none");
            if (auto e = pageElement(moDoc_, "LatestScores")) e->setInnerHTML(records::buildNewsTicker());
        }
        stopRequested_ = stopPending_ = false;
        simRunning_ = false;
        core::uiState().uiBusy = false;
        // Callers that change currentDate_ must do so before this call, as the page now returns to
        // that day instead of the target the run was given.
        selectedDate_ = currentDate_;
        core::session().rosterFixPending = false;
        showTodaysGames();
        ui::refreshBrowser(false);
    } catch (const corvane::Error&) {
        // The exception may have come before the flag was cleared above. Left set, it would make
        // the page refuse further commands and runs.
        simRunning_ = false;
        if (auto* pages = mainPages()) pages->SetActiveHandlerByIndex(kPageHome);
    }
}

void CScheduleHTMLHandler::playThroughSelectedDate() {
    auto self = shared_from_this();
    if (simRunning_) return;
    const std::int32_t year = world().getLong(core::winCurrentYear);
    // A target year of 0 means none is set. When the season has reached the target, the session is
    // closed and no games are played.
    if (core::simulation().autoPlayTargetYear != 0 && core::simulation().autoPlayTargetYear == year) {
        // The almanac is brought up to date before the session ends.
        if (const auto& update = season::seasonEndServices().updateAlmanac) {
            update(false, [](const std::string& text) {
                ui::showBusyMessage(true, "Updating Almanac - " + text, false, false);
                ui::refreshBrowser(false);
            });
            ui::hideBusyMessage(true);
        }
        core::uiState().uiBusy = false;
        ui::common().inform("Autoplay session complete.  Welcome to " + num(year), true);
        core::simulation().autoPlayRunning = false;
        core::simulation().unattendedAutoPlay = false;
        core::simulation().autoPlayTargetYear = 0;
        if (auto* pages = mainPages()) pages->SetActiveHandlerByIndex(kPageHome);
        return;
    }
    // Days before the current date are refused; the current date itself is allowed and plays just
    // that day.
    if (selectedDate_ < season::getCurrentDate()) {
        ui::common().inform(kDayCompleted);
        return;
    }
    ui::showBusyMessage(true, "Loading, please wait...", false, false);
    core::markTime();
    if (!roster::checkHumanRostersBeforePlay(0, online())) {
        ui::hideBusyMessage(true);
        return;
    }
    playThroughActive_ = true;
    if (!moDoc_) return;
    // The games list gives way to two empty containers. refreshRunStatus finds StandingsContainer
    // by its id, so the id must match there.
    if (auto games = pageElement(moDoc_, "TodaysGames"))
        games->setInnerHTML(
            "<DIV ID=StandingsContainer style='position:relative;top:-10px'></DIV><SPAN ID=AutoResults "
            "style='position:relative;top:-10px;font-weight:bold;font-family:arial;font-size:14pt'></SPAN>");
    if (state() < 10) {
        standingsGen_ = std::make_unique<CStandingsHTMLGen>();
        refreshRunStatus();
        // The standings have just been written, so DayComplete waits a full interval before
        // writing them again.
        lastStandingsRefresh_ = os::tickCount();
    }
    beginSimDisplay();
    if (moDoc_->body()) moDoc_->body()->style().set("cursor", "wait");
    ui::refreshBrowser(false);
    // This local reference keeps the auto-player alive until the function ends, even if
    // releasePage drops moAutoPlay_ in the middle of the run.
    auto player = std::make_shared<sim::CAutoPlayer>();
    moAutoPlay_ = player;
    // The page holds the player and the player holds these callbacks; a strong reference in them
    // would form a circle that keeps both alive.
    std::weak_ptr<CScheduleHTMLHandler> weak = self;
    player->events.DayStart = [weak](std::int32_t, std::int32_t) {
        if (auto page = weak.lock(); page && !core::simulation().fastSimulationMode) page->refreshSimSummary();
    };
    player->events.MultiDayAutoPlayStart = [weak] {
        if (auto page = weak.lock(); page && !core::simulation().fastSimulationMode) page->showSimSummaryLayout();
    };
    player->events.AutoPlaySequenceComplete = [weak] {
        // Done before the page is looked up, so trade offers come back even when the page no
        // longer exists.
        frontoffice::tradeOfferSuppressed() = false;
        if (auto page = weak.lock()) page->showCalendarLayout();
    };
    player->init(self, world().getLong(core::winAssnConfig));
    std::int32_t none = 0;
    std::string failure;
    try {
        // Returns when the run has ended, for whatever reason; the callbacks and the sink methods
        // are called during it. What follows is therefore the clean-up.
        player->autoPlay(self, sim::auto_PlayThroughDate, selectedDate_.month, selectedDate_.day, none);
    } catch (const corvane::Error& e) {
        // A write that failed (a full disk) ends the run: the game or the day's end it broke off was undone, and
        // the page goes back to what the file holds. Unattended play ends with it.
        failure = e.description();
        clearRunModes();
        core::simulation().unattendedAutoPlay = false;
        core::simulation().autoPlayUntilDate = false;
        core::simulation().stopAutoPlay = false;
        // The exception may have cut the run off before it announced its end, so the event is
        // raised here to bring back the calendar layout and the trade offers.
        if (player->events.AutoPlaySequenceComplete) player->events.AutoPlaySequenceComplete();
        ui::hideBusyMessage(true);
    }
    if (core::simulation().unattendedAutoPlay && world().getBool(core::winSandBox)) {
        core::simulation().unattendedAutoPlay = false;
        ui::common().inform(
            "Auto play session complete.  This is a sandbox association.  At this time you may want to update the "
            "player pool using " + core::appTitle() + "'s import tools.");
        // Sends the sandbox case through the next block, which leaves the function if another page
        // has taken over and otherwise finishes here.
        core::simulation().stopAutoPlay = true;
    }
    if (core::simulation().stopAutoPlay) {
        core::simulation().stopAutoPlay = false;
        // A run that left the page is done; one that kept it (no page took
        // over) puts the page right below.
        auto* pages = mainPages();
        // When another page is current, the steps below would reset the shared display state and
        // draw for a page that is no longer shown.
        if (!moDoc_ || !pages || pages->currentHandler().get() != this) return;
    }
    moAutoPlay_.reset();
    // Must precede endSimDisplay, which selects currentDate_ and draws its games.
    currentDate_ = orchestration::nextScheduleDate();
    playThroughActive_ = false;
    standingsGen_.reset();
    endSimDisplay();
    if (!core::simulation().unattendedAutoPlay) showTodaysGames();
    if (moDoc_ && moDoc_->body()) moDoc_->body()->style().set("cursor", "default");
    ui::refreshBrowser(false);
    // Shown last, when the page is already back in order, because the message waits for the user.
    if (!failure.empty()) ui::common().inform(kRunFailed + records::escapeHtml(failure) + kRunFailedKept, true);
}

// --- The run as the auto-player's sink ---

void CScheduleHTMLHandler::DetailedGameComplete(sim::CTeamGameState& home, sim::CTeamGameState& visitor) {
    // Fast mode uses the same Results element for its date line, so single scores are not written
    // there.
    if (core::simulation().fastSimulationMode || !moDoc_) return;
    auto results = el("Results");
    if (!results) return;
    const std::string prefix = state() == 8 ? "" : "(Post season game)&nbsp;&nbsp;";
    results->setInnerHTML(prefix + "</B>" + records::escapeHtml(visitor.TeamName()) + " " + num(visitor.Runs()) +
                          " at " + records::escapeHtml(home.TeamName()) + " " + num(home.Runs()));
}

void CScheduleHTMLHandler::DayComplete(bool bFromSingleGame, std::int32_t lNewMonth, std::int32_t lNewDay, bool& bStop) {
    auto self = shared_from_this();
    const auto moved =
        orchestration::completeGameDay(this, Date{currentDate_.year, lNewMonth, lNewDay}, pageAnswers());
    // The day's completion may move the date on from the one passed in, so the returned month and
    // day are used; the year stays that of currentDate_.
    currentDate_ = Date{currentDate_.year, moved.month, moved.day};
    drawCalendar(selectedDate_);
    ui::hideBusyMessage(true);
    // Must come before the tests of stopRequested_ below, so a stop clicked during a question
    // takes effect on this day. The exchange uses up the pending click even if the reopened
    // database makes it void.
    if (std::exchange(stopPending_, false) && !season::wasDatabaseReopened()) stopCommand();
    if (!bFromSingleGame && !stopRequested_ && !core::simulation().stopAutoPlay) {
        // Rewriting the standings of a large league costs more than a day
        // of games: they follow the run at most every two seconds.
        const std::uint32_t now = os::tickCount();
        // Unsigned subtraction stays right when the tick counter wraps: from 4294967000 to 1200
        // gives 1496, still under 2000. Fast mode skips the wait because it writes a single line
        // instead of the standings.
        if (core::simulation().fastSimulationMode || now - lastStandingsRefresh_ >= kStandingsInterval) {
            refreshRunStatus();
            lastStandingsRefresh_ = now;
        }
        ui::refreshBrowser(false);
    }
    if (stopRequested_ || core::session().rosterFixPending || core::simulation().stopAutoPlay) {
        // Roster trouble and a global stop are recorded as a stop request too. It stands until
        // endSimDisplay clears it, and DocumentComplete reads it as a reason not to start again.
        stopRequested_ = true;
        clearRunModes();
        bStop = true;
    } else {
        bStop = false;
    }
}

// Leaves unattendedAutoPlay alone, so a caller that means to end the unattended session has to
// clear that itself, as the failed run does.
void CScheduleHTMLHandler::clearRunModes() {
    core::simulation().autoPlayRunning = false;
    core::simulation().fastSimulationMode = false;
    core::simulation().averageParkMode = false;
    core::unattendedSession().disableRosterMoves = false;
    core::unattendedSession().disableExpansion = false;
}

void CScheduleHTMLHandler::refreshRunStatus() {
    if (core::simulation().fastSimulationMode) {
        if (auto results = pageElement(moDoc_, "Results"))
            results->setInnerHTML("Fast simulation mode.  Today is: " +
                                  records::formatShortDate(season::getCurrentDate()));
        return;
    }
    try {
        if (state() < 10 && standingsGen_ && moDoc_) {
            if (auto container = el("StandingsContainer")) {
                // Emptied first so the new standings replace the old ones. Window updates are
                // locked while they are written, so the half-built table is not painted.
                container->setInnerHTML("");
                lockWindowUpdates(false);
                standingsGen_->writeStandings(moDoc_, container, "10pt", 0, false);
                unlockWindowUpdates(false);
            }
        }
    } catch (const corvane::Error&) {
        // An exception from the writing would otherwise leave the window locked and no longer
        // repainting.
        unlockWindowUpdates(false);
    }
    ui::hideBusyMessage(true);
}

void CScheduleHTMLHandler::refreshSimSummary() {
    if (core::simulation().fastSimulationMode) return;
    const std::uint32_t now = os::tickCount();
    // summaryRefreshed_ lets the first day draw at once, when lastSummaryRefresh_ does not yet
    // hold the time of a redraw. Later days redraw only after more than 10000 ticks.
    if (!summaryRefreshed_ || now - lastSummaryRefresh_ > kSummaryInterval) {
        showSimSummaryLayout();
        lastSummaryRefresh_ = now;
        summaryRefreshed_ = true;
    }
}

void registerSchedulePage(CPageHost& host) {
    // The page must be owned by a shared pointer, since its methods call shared_from_this; the
    // factory therefore uses make_shared.
    host.registerPage(kPageTodaysGames, [] { return std::make_shared<CScheduleHTMLHandler>(); });
    // A run of more than one day asks for its stop conditions first.
    registerAutoPlayOptions();
}

}  // namespace corvane::ui
