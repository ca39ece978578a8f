/*
 * Draws the association's home page and keeps it current: a status panel that follows the league's
 * state number, season panes with leaders, news and the user's club, and a login line for shared
 * associations. DocumentComplete drives a load: it stores the document, runs StateChange to write
 * the panel, fills the panes and, in an unattended run, posts the next step. Timers, which exist
 * only in state 8, redraw the leader panes afterwards. Clicks arrive through onEvent, and unload
 * must stop the listener and timers, because both call back into the handler. Online features hang
 * on optional hooks in HomeOnlineServices, so each is tested before it is called.
 */
#include "ui/home/home_page.h"
#include "ui/widgets/owner_windows.h"

#include "core/app_context.h"
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "core/app_loop.h"
#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/date.h"
#include "core/lifecycle_hooks.h"
#include "core/login_state.h"
#include "core/main_pages.h"
#include "ui/framework/message_service.h"
#include "ui/framework/msgbox.h"
#include "core/random2.h"
#include "core/speech_news.h"
#include "core/world_info.h"
#include "core/write_scope.h"
#include "money/draft_manager.h"
#include "platform/dao/dao.h"
#include "ui/framework/click_routing.h"
#include "records/code_texts.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "records/news_ticker.h"
#include "records/pictures.h"
#include "records/place_texts.h"
#include "records/schedule_facts.h"
#include "ui/framework/view_openers.h"
#include "records/view_targets.h"
#include "roster/roster_rules.h"
#include "season/league_calendar.h"
#include "season_end/playoff_helper.h"
#include "season_end/season_end_services.h"
#include "ui/framework/main_helpers.h"
#include "ui/framework/page_answers.h"
#include "ui/framework/page_host.h"
#include "ui/framework/ui_session.h"
#include "ui/home/assoc_checks.h"
#include "ui/widgets/standings_gen.h"
#include "ui/widgets/home_values.h"
#include "ui/home/standings_page.h"
#include "ui/widgets/team_logo.h"
#include "ui/widgets/ticker.h"
#include "ui/home/ua_options.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {
namespace {

using corvane::Variant;
using core::EWorlInfoFields;

// Takes 64 bits so that 32-bit ids, years and file counts go through the same helper without
// narrowing.
std::string num(std::int64_t v) { return std::to_string(v); }

// These helpers ask again on each call and keep no copy, so a state or login change in the middle
// of a load is seen by the next test.
core::CWorldInfo& world() { return core::worldInfo(); }
bool multiOwner() { return world().getBool(core::winMultiPlayer); }
bool sandbox() { return world().getBool(core::winSandBox); }
bool online() { return roster::isOnlineAssociation(); }
bool commissioner() { return core::isCommissionerMode(); }
// Reads the cached flag only. The check itself runs in DocumentComplete, so the answer is as old
// as the last load that made it.
bool inSync() { return homeValues().assocInSync; }
std::string today() { return core::longDateText(core::leagueToday()); }

// Gives the count as text, or an empty string when no counter is installed. Empty differs from
// "0": callers leave the whole line out for empty, while a real count of 0 still prints, as in "0
// draft profile(s) have been uploaded by owners."
std::string fileCount(const char* extension) {
    auto& count = homeOnlineServices().countFilesByExtension;
    return count ? num(count(extension)) : std::string();
}
// An unset hook counts as "not simulating", so an association without the online part is never
// held up by it.
bool commishSimming() {
    auto& simming = homeOnlineServices().commishSimmingGames;
    return simming && simming();
}

// Milliseconds until the next redraw. Each timer draws its own value at the start and after each
// redraw, so the panes don't change in step with one another.
int drawInterval() { return core::randomSource().randomInt(kTickerMinMs, kTickerMaxMs); }

// The status panel's literal fragments.
namespace frag {
// Breaks off inside the link text: StateChange puts a year or "the custom database" between this
// and k1B. With 1985 the link reads "Click here to load rosters from 1985."
constexpr const char* k1A = R"~(<BR><span style="color:white;font-family:arial;font-size:9pt">This association is ready for the draft.<BR><SPAN style='color:orange;text-decoration:underline' QZMouseOver=1 QZOverColor=Yellow ID=ActionDraft class=MenuItem KVMenuItem=1>Click here to load rosters from )~";
constexpr const char* k1B = R"~(.</SPAN>)~";
// The ID on the link is what ties it to the code: pruneUnavailableActions removes an element by
// this id when its action isn't offered. Renaming an id here means changing the list of action ids
// and the click routing too.
constexpr const char* k1C = R"~(<BR><span style="color:white;font-family:arial;font-size:9pt">This association is ready for the draft.<BR><SPAN style='color:orange;text-decoration:underline;font-size:11pt' QZMouseOver=1 QZOverColor=Yellow  ID=ActionDraft class=MenuItem KVMenuItem=1>Click here to start the initial association draft.</SPAN>)~";
constexpr const char* k1D = R"~(<BR><BR><SPAN style='font-size:9pt;color:white'>At this time you must upload a copy of the association so owners can download it and set their draft profiles.</SPAN>)~";
constexpr const char* k1E = R"~(<BR><SPAN style='color:orange;text-decoration:underline;font-size:9pt' QZMouseOver=1 QZOverColor=Yellow  ID=ActionInitialUpload class=MenuItem KVMenuItem=1>Click here to upload the initial copy of the association.</SPAN>)~";
constexpr const char* k1F = R"~(<BR><BR><SPAN style='position:relative;top:5px;text-decoration:none;cursor:default;color:white;font-weight:normal'cursor:hand;font-size:14pt;' title='The association has been uploaded.  Once owners have submitted draft profiles you should run the initial draft.'>Association file on server is up to date.</SPAN>)~";
// Starts with a blank because a number goes in front: "3" plus this gives "3 draft profile(s) have
// been uploaded by owners." The other counting fragments, k4G, k5G and k7G, work the same way.
constexpr const char* k1G = R"~( draft profile(s) have been uploaded by owners.)~";
constexpr const char* k1H = R"~(<BR><span style="color:white;font-family:arial;font-size:9pt">This association is ready for the draft.</SPAN><BR>)~";
constexpr const char* k1I = R"~(<BR><span style="color:white;font-family:arial;font-size:9pt">This association is ready for the draft.  Please submit your drafting profile instructions to the commissioner.<BR><BR>)~";
constexpr const char* k1J = R"~(<SPAN style='color:orange;text-decoration:underline;font-size:11pt' QZMouseOver=1 QZOverColor=Yellow  ID=INITIAL_PROFILE class=MenuItem KVMenuItem=1 title='Click here to create a custom draft profile for use in the initial draft.  After you create and submit your profile it will be used by the commish when the draft is run.'>Click here to submit draft instructions</SPAN>)~";
constexpr const char* k1K = R"~(<BR><span style="color:white;font-family:arial;font-size:9pt">This association is in sandbox mode.  Use the player import tools to fill team rosters.<BR><SPAN style='color:orange;text-decoration:underline;font-size:10pt' QZMouseOver=1 QZOverColor=Yellow  ID=ActionDraft class=MenuItem KVMenuItem=1>Click here to continue to the next stage.</SPAN>)~";
// Its id gets an extra test in panelActionOffered, so the link disappears when no import window is
// installed.
constexpr const char* k1L = R"~(<BR><BR><SPAN style='font-size:10pt;text-decoration:underline' QZMouseOver=1 QZOverColor=yellow  ID=ActionImportPlayers class=MenuItem KVMenuItem=1>Click here to add/import real players and teams</SPAN>)~";
constexpr const char* k3A = R"~(The league will be expanding.  Expansion teams will select from the free agent pool and all other teams' minor league rosters.  All players on your major league roster will be automatically protected.  The next step will be to make sure that players you want to protect are assigned to your MAJOR LEAGUE 25-man roster.  NOTE: You can only lose a maximum of 5 players to the expansion draft.)~";
constexpr const char* k3B = R"~(<BR><span style='color:white;font-family:arial;font-size:9pt'>This association is ready for the expansion draft.<BR></SPAN><SPAN style='color:orange;text-decoration:underline' QZOverColor=yellow class=MenuItem KVMenuItem=1 QZOverColor=yellow QZMouseOver=1 ID=ActionExpansionFinalize>Click here to Finalize your protected roster</SPAN>)~";
constexpr const char* k4A = R"~(<BR><span style="color:white;font-family:arial;font-size:9pt">This association is ready for the draft.<BR><SPAN style='color:orange;text-decoration:underline' QZOverColor=yellow QZMouseOver=1 ID=ActionDraft class=MenuItem KVMenuItem=1 QZMouseOver=1>Click here to start the Amateur draft.</SPAN>)~";
constexpr const char* k4B = R"~(<SPAN ID=AMMY_PROFILE StandardMenu=1 QZMouseOver=1 QZOverColor=white style='position:relative;top:5px;text-decoration:underline;cursor:hand;color:yellow;font-weight:bold'cursor:hand;font-size:14pt;' title='Click here to create a custom draft profile for use in the amateur draft.  After you create and submit your profile it will be used by the commish when the amateur draft is run.'>Submit amateur draft instructions</SPAN>)~";
constexpr const char* k4C = R"~(<BR><BR><SPAN style='color:white;font-size:10pt'>Click the link above to define and submit your amateur draft strategy.  The strategy you define will automatically be employed when the commissioner runs the amateur draft.</SPAN>)~";
constexpr const char* k4D = R"~(<SPAN ID=COMMISH_UPLOAD StandardMenu=1 QZMouseOver=1 QZOverColor=white style='position:relative;top:5px;text-decoration:underline;cursor:hand;color:yellow;font-weight:bold'cursor:hand;font-size:14pt;' title='Please upload the association so your owners can submit amateur draft instructions.'>Click here to upload the association</SPAN>)~";
constexpr const char* k4E = R"~(<BR><BR>In order for owners to submit amateur draft profiles you must upload the latest copy of the association.)~";
constexpr const char* k4F = R"~(<BR><BR><SPAN style='position:relative;top:5px;text-decoration:none;cursor:default;color:white;font-weight:normal'cursor:hand;font-size:14pt;' title='The association has been uploaded.  Once owners have submitted ammy draft profiles you should run the amatuer draft.'>Association file on server is up to date.</SPAN>)~";
constexpr const char* k4G = R"~( ammy draft profile(s) have been uploaded by owners.)~";
constexpr const char* k5A = R"~(<BR><span style="color:white;font-family:arial;font-size:9pt">Ready for the post-expansion free agent draft.<BR><SPAN style='text-decoration:underline;font-size:12pt;color:orange' QZOverColor=yellow QZMouseOver=1 ID=ActionFree class=MenuItem KVMenuItem=1>Click here to start the post-expansion draft.</SPAN>)~";
constexpr const char* k5B = R"~(<span style="color:white;font-family:arial;font-size:9pt">This association is ready for the free agency period.<BR><SPAN style='color:orange;text-decoration:underline' QZOverColor=yellow QZMouseOver=1 ID=ActionFree class=MenuItem KVMenuItem=1>Click here to start the Free Agent Period.</SPAN>)~";
constexpr const char* k5C = R"~(<BR><span style="color:white;font-family:arial;font-size:9pt">This association is ready for the draft.<BR><SPAN style='color:orange;text-decoration:underline' QZOverColor=yellow QZMouseOver=1 ID=ActionFree class=MenuItem KVMenuItem=1>Click here to start the Free Agent Period.</SPAN>)~";
// Carries the second id with a test of its own in panelActionOffered: without the free agent goals
// hook this link is taken out again, while the explanation in k5E stays.
constexpr const char* k5D = R"~(<SPAN ID=FA_PROFILE StandardMenu=1 QZMouseOver=1 QZOverColor=white style='position:relative;top:5px;text-decoration:underline;cursor:hand;color:yellow;font-weight:bold'cursor:hand;font-size:14pt;' title='Click here to create a custom draft profile for use in the free agent draft.  After you create and submit your profile it will be used by the commish when the free agent period is run.'>Define and submit free agent draft instructions</SPAN>)~";
constexpr const char* k5E = R"~(<BR><BR><SPAN style='color:white;font-size:10pt'>Click the link above to define and submit your free agent draft strategy.  The strategy you define will automatically be employed when the commissioner runs the free agent draft.</SPAN>)~";
constexpr const char* k5F = R"~(<BR><BR>In order for owners to submit draft profiles you must upload the latest copy of the association.)~";
constexpr const char* k5G = R"~( free agent instruction file(s) have been uploaded by owners.)~";
constexpr const char* k6A = R"~(<span style="color:white;font-family:arial;font-size:9pt">Teams are ready to begin Spring Training.<BR><SPAN style='color:orange;font-size:11pt;text-decoration:underline' QZOverColor=yellow QZMouseOver=1 ID=ActionSpring class=MenuItem KVMenuItem=1>Click here to start the Spring.</SPAN>)~";
constexpr const char* k6B = R"~(<BR><BR><SPAN style='color:white;font-size:10pt'>Please run spring training before uploading the association.  After spring training is complete you should upload the latest copy of the association so owners can set their rosters and lineups for the start of the season.</SPAN>)~";
constexpr const char* k7A = R"~(<SPAN ID=SubmitMP2 StandardMenu=1 QZMouseOver=1 QZOverColor=white style='position:relative;top:5px;text-decoration:underline;cursor:hand;color:yellow;font-weight:bold'cursor:hand;font-size:14pt;' title='Click here to submit your finalized and valid roster to the commissioner.'>Click here to submit finalized roster.</SPAN>)~";
constexpr const char* k7B = R"~(<BR><BR><SPAN style='color:white;font-size:10pt'>Please finalize your roster and lineups.  When your roster and lineups are set and valid, click the link above to submit them to the commissioner.  NOTE: If the commissioner processes the 'Finalize Roster' phase and you have not submitted any changes then your roster will be assigned automatically.</SPAN>)~";
constexpr const char* k7C = R"~(<BR><BR><SPAN ID=COMMISH_UPLOAD StandardMenu=1 QZMouseOver=1 QZOverColor=white style='position:relative;top:5px;text-decoration:underline;cursor:hand;color:yellow;font-weight:bold'cursor:hand;font-size:14pt;' title='Please upload the association so your owners can submit amateur draft instructions.'>Click here to upload the association</SPAN>)~";
constexpr const char* k7D = R"~(<BR><BR>In order for owners to finalize their rosters you must upload the latest copy of the association.)~";
constexpr const char* k7E = R"~(<BR><span style="color:orange;font-family:arial;font-size:9pt">Teams are making pre-season roster moves.<BR><SPAN style='color:orange;text-decoration:underline' QZOverColor=yellow QZMouseOver=1 ID=ActionFinalize class=MenuItem KVMenuItem=1>Click here to finalize rosters.</SPAN>)~";
constexpr const char* k7F = R"~(<BR><BR><SPAN style='position:relative;top:5px;text-decoration:none;cursor:default;color:white;font-weight:normal'cursor:hand;font-size:14pt;' title='The association has been uploaded.'>Association file on server is up to date.</SPAN>)~";
constexpr const char* k7G = R"~( rosters need to be finalized.)~";
constexpr const char* k7H = R"~(<BR><span style="color:white;font-family:arial;font-size:9pt">Teams are making pre-season roster moves.<BR><SPAN style='color:orange;text-decoration:underline' QZOverColor=yellow QZMouseOver=1 ID=ActionFinalize class=MenuItem KVMenuItem=1>Click here to finalize rosters.</SPAN>)~";
// Opens the state 8 panel; the league date and then k8B follow directly.
constexpr const char* k8A = R"~(<BR><span style='color:white;font-family:arial;font-size:11pt;font-weight:bold'>Today is )~";
constexpr const char* k8B = R"~(<BR>)~";
// Joined as k8C, number, k8D or k8E, k8F. One day left gives "Only 1 day until the trading
// deadline!", three give "Only 3 days until the trading deadline!".
constexpr const char* k8C = R"~(<SPAN style='font-weight:bold;color:white'>Only )~";
constexpr const char* k8D = R"~( day)~";
constexpr const char* k8E = R"~( days)~";
constexpr const char* k8F = R"~( until the trading deadline!</SPAN><BR>)~";
constexpr const char* k8G = R"~(<SPAN style='font-weight:bold;color:orange'>Trading Deadline is today!</SPAN><BR>)~";
constexpr const char* k8H = R"~(<SPAN QZMouseOver=1 ID=ActionTodaysGames style='position:relative;top:4px;text-decoration:underline;font-size:9pt;color:orange' class=MenuItem KVMenuItem=1>Click here to see today's games.</SPAN><BR><BR>)~";
// Stops inside the single-quoted title attribute. The application's title is inserted there and
// k8J closes the attribute, so the two are only valid HTML as a pair with that text between them.
constexpr const char* k8I = R"~(<SPAN QZMouseOver=1 ID=ActionAutoTest class=MenuItem title='In this mode )~";
constexpr const char* k8J = R"~(  will simulate multiple seasons making all roster moves and decisions automatically.' style='color:orange;position:relative;top:-2px;left:0px;font-size:9pt;text-decoration:underline;font-weight:normal' KVMenuItem=1>Click here to run in unattended auto play mode.</SPAN>)~";
constexpr const char* k8K = R"~(<BR><BR><span style="color:white;font-family:arial;font-size:9pt">This association can be saved as a template.</span><BR><SPAN style='color:orange;text-decoration:underline;font-size:9pt' QZMouseOver=1 QZOverColor=Yellow ID=ActionSaveTemplate class=MenuItem KVMenuItem=1>Click here to save this association as a template.</SPAN>)~";
constexpr const char* k8L = R"~(<SPAN ID=UploadAssn StandardMenu=1 QZMouseOver=1 QZOverColor=yellow style='position:relative;top:4px;text-decoration:underline;cursor:hand;color:white;font-weight:bold;cursor:hand;font-size:10pt;' title='Click here to compress and upload the latest copy of the association.  After upload the latest copy will automatically be downloaded when owners log in to their copy of the association.'>Click here to upload the association</SPAN>)~";
constexpr const char* k8M = R"~(<BR><SPAN style='position:relative;top:9px;text-decoration:none;cursor:default;color:orange;font-weight:normal;cursor:hand;font-size:9pt;'>The association file on the server is older than your copy.  You should upload the latest copy when you are ready for owners to submit roster and lineup changes.</SPAN>)~";
constexpr const char* k8N = R"~(<SPAN ID=DownloadAssn StandardMenu=1 QZMouseOver=1 QZOverColor=yellow style='position:relative;top:4px;text-decoration:underline;cursor:hand;color:white;font-weight:bold;cursor:hand;font-size:10pt;' title='Click here to download the latest copy of the association.  In order to submit changes and roster moves you MUST have the latest copy of the association file.'>Download Latest Association File</SPAN>)~";
constexpr const char* k8O = R"~(<BR><SPAN style='position:relative;top:9px;text-decoration:none;cursor:default;color:orange;font-weight:normal;cursor:hand;font-size:9pt;'>The association file on the server is newer than your copy!</SPAN>)~";
constexpr const char* k8P = R"~(<SPAN style='position:relative;top:13px;text-decoration:none;cursor:default;color:orange;font-weight:normal;cursor:hand;font-size:9pt;'>Note: The commissioner is currently simulating games.  No roster moves will be accepted at this time.</SPAN>)~";
// Shared opening for both play-off panels. It ends before the date, which is why kPB and kPC each
// begin with a full stop.
constexpr const char* kPA = R"~(<BR><span style="color:orange;font-family:arial;font-size:9pt;font-weight:bold">Today is )~";
constexpr const char* kPB = R"~(.  Playoff Time!<BR><SPAN QZMouseOver=1 ID=Playoffs class=MenuItem KVMenuItem=1>Click here to see today's schedule.</SPAN>)~";
constexpr const char* kPC = R"~(.  World Series Time!<BR><SPAN QZMouseOver=1 ID=WorldSeries class=MenuItem KVMenuItem=1>Click here to see today's schedule.</SPAN>)~";
constexpr const char* k99A = R"~(<span style="color:white;font-family:arial;font-size:9pt;font-weight:normal">Today is )~";
constexpr const char* k99B = R"~(<span style="position:relative;color:white;font-family:arial;font-size:9pt;font-weight:normal">Today is )~";
constexpr const char* k99C = R"~(.  <B>The Season is over.</B><BR>)~";
// Ends at the bare TeamID attribute, so the number must come next and k99E must follow to close
// the tag. For team 7 the result is TeamID=7>The, then the club's name, k99F as the gap and the
// nickname. TeamLink=1 makes onEvent treat the name as a link to the club.
constexpr const char* k99D = R"~(&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<SPAN style='color:yellow'>Congratulations to the world champions:</SPAN><BR><SPAN QZMouseOver=1 QZUndelineOver=True style='position:relative;left:55px;color:white;text-decoration:none;font-weight:bold' TeamLink=1 TeamID=)~";
constexpr const char* k99E = R"~(>The )~";
constexpr const char* k99F = R"~( )~";
// Like the other season-over endings, starts by closing a span: the champion's name when k99D was
// used, otherwise the opening "Today is" span. The ending therefore fits with or without a
// champion.
constexpr const char* k99G = R"~(</SPAN><BR><BR><SPAN style='font-size:9pt;position:relative;top:4px;text-decoration:underline;left:30' QZMouseOver=1 ID=EndSeason class=MenuItem KVMenuItem=1>Click here to reset this replay season.</SPAN>)~";
constexpr const char* k99H = R"~(</SPAN><BR><SPAN style='font-size:9pt;position:relative;top:4px;text-decoration:underline;left:30' QZMouseOver=1 QZOverColor=yellow ID=EndSeason class=MenuItem KVMenuItem=1>Click here to start the off season.</SPAN>)~";
constexpr const char* k99I = R"~(<BR><BR><BR><SPAN style='font-size:9pt;color:white'>At this time you should upload a copy of the association so owners can make end of season roster moves.</SPAN>)~";
constexpr const char* k99J = R"~(<BR><SPAN style='color:orange;text-decoration:underline;font-size:9pt;position:relative;left:30px' QZMouseOver=1 QZOverColor=Yellow  ID=UploadAssn class=MenuItem KVMenuItem=1>Click here to upload the association</SPAN>)~";
constexpr const char* k99K = R"~(</SPAN><BR><BR><SPAN style='font-size:9pt;position:relative;top:4px;text-decoration:underline;left:30' QZMouseOver=1 QZOverColor=yellow ID=EndSeason class=MenuItem KVMenuItem=1>Click here to start the off season.</SPAN>)~";
constexpr const char* k99L = R"~(</SPAN><BR>)~";
constexpr const char* k99M = R"~(<BR><BR><span style="color:orange;font-family:arial;font-size:9pt;font-weight:normal">Please be sure to make any final extensions/roster moves and upload them before the off season begins.</SPAN>)~";
// Goes into MyTeam_Content and not the status panel, which is why pruneUnavailableActions also
// looks at elements below that container.
constexpr const char* k99N = R"~(<DIV style='position:relative;height:16px;'>&nbsp;</DIV><span style='color:orange;font-family:arial;font-size:9pt;font-weight:normal'>Note: The <SPAN ID=MyMiscReports style='color:white;font-size:9pt;text-decoration:underline' QZMouseOver=1 QZOverColor=Yellow>contract status report</SPAN> makes it easy to determine which players' contracts are expiring.</span>)~";
constexpr const char* k99O = R"~(</SPAN>)~";
constexpr const char* k99P = R"~(<BR><BR><SPAN style='font-size:9pt;position:relative;top:7px;text-decoration:underline;left:35' QZMouseOver=1 QZOverColor=yellow ID=EndSeason class=MenuItem KVMenuItem=1>Click here to start the off season.</SPAN>)~";
// The unattended play link again, split around the application's title in the same way as k8I and
// k8J; k99R completes it.
constexpr const char* k99Q = R"~(<BR><BR><BR><SPAN QZMouseOver=1 QZOverColor=yellow ID=ActionAutoTest class=MenuItem title='In this mode )~";
constexpr const char* k99R = R"~( will simulate multiple seasons making all roster moves and decisions automatically.' style='position:relative;top:-2px;left:10px;font-size:9pt;text-decoration:underline;font-weight:normal' KVMenuItem=1>Click here to run in unattended auto play mode.</SPAN>)~";
}  // namespace frag

}  // namespace

// One set of hooks per context, handed out by reference so that whoever installs a hook changes
// the set this page reads. A hook may be empty at any time; test it before calling.
HomeOnlineServices& homeOnlineServices() {
    return corvane::core::perContext<HomeOnlineServices>();
}

// Creates the three redraw timers only for an association whose season is being played, state 8.
// In other states the pointers stay null, which is why the timer methods test them before setting
// an interval. The tests run from left to right, so the state is read only with an association
// open and its world present.
CMainMenuHTMLHandler::CMainMenuHTMLHandler() {
    if (!core::session().assocDb || world().isWorldMissing() || world().getLong(core::winState) != 8) return;
    moTimerMyTeam_ = std::make_unique<CTimer>([this] { moTimerMyTeam_ThatTime(); });
    moTimerBatters_ = std::make_unique<CTimer>([this] { moTimerBatters_ThatTime(); });
    moTimerPitchers_ = std::make_unique<CTimer>([this] { moTimerPitchers_ThatTime(); });
    // All three pointers were just filled, so no null test is needed here. Each timer gets its own
    // random first interval.
    for (auto* t : {moTimerMyTeam_.get(), moTimerBatters_.get(), moTimerPitchers_.get()}) t->setInterval(drawInterval());
}

// The timer callbacks hold a plain pointer to this handler, so they are stopped before its members
// go.
CMainMenuHTMLHandler::~CMainMenuHTMLHandler() { releaseTimers(); }

// Offers to use the real schedule of a historical season, at most once for a year. StateChange
// calls this on each entry to state 8, so the limit has to come from the mark in the association
// cache and not from the caller.
void CMainMenuHTMLHandler::offerRealScheduleOnce() {
    // The season is often entered inside the write that moves into it: the
    // question waits for that write's end, and asks only if it still holds.
    core::afterWrite([] {
        // The same value that StateChange compares with the game style in state 1 to offer rosters
        // of a past year.
        constexpr std::int32_t kHistoricalStyle = 2;
        auto& w = core::worldInfo();
        // Tested again here because the lambda may run later than the call: by then the
        // association can be closed or the state can have moved on.
        if (!core::session().assocDb || w.getLong(core::winState) != 8) return;
        if (!w.getBool(core::winRealPlayers) || w.getLong(core::winGameStyle) != kHistoricalStyle) return;
        // The year makes the cache key distinct for each season: an answer given for 1985 leaves
        // the question open for 1986.
        const std::string year = std::to_string(w.getLong(core::winCurrentYear));
        const std::string key = "retrosheet_" + year;
        auto& cache = core::assocCache();
        // A schedule file whose name contains the year is taken as the real one: with year 1985, a
        // name such as "sched1985.txt" ends the matter without a question.
        if (w.getText(core::winScheduleFile).find(year) != std::string::npos || cache.exists(key)) return;
        const auto& offer = assocCheckServices().offerRealSchedule;
        // Leaves without setting the mark, so a later call can still ask once the hook is
        // installed. After a completed game the schedule is no longer open to exchange and the
        // offer is dropped.
        if (!offer || records::hasCompletedGames()) return;
        // Marked before the question is put, so that a further entry to state 8 while it is open
        // doesn't ask a second time.
        cache.addValue(key, corvane::Variant(true));
        offer();
    });
}

// Can be called repeatedly: the destructor, unload and stopTickers all use it, and null pointers
// are skipped. The loop takes the addresses of the members because reset has to empty the members
// themselves.
void CMainMenuHTMLHandler::releaseTimers() {
    for (auto* t : {&moTimerMyTeam_, &moTimerBatters_, &moTimerPitchers_}) {
        // Interval 0 stops the timer before it is destroyed.
        if (*t) (*t)->setInterval(0);
        t->reset();
    }
}

std::string CMainMenuHTMLHandler::GetHTMLDocument() { return core::process().programFolder + "/html/main.html"; }

// Null both without a document and for an unknown id. Callers test the result, so a template that
// lacks an element only loses that part of the page.
dom::NodePtr CMainMenuHTMLHandler::el(std::string_view id) const {
    return moDoc_ ? moDoc_->getElementById(id) : nullptr;
}

// An empty display value drops the inline setting and lets the page's own style rules decide,
// where "block" would force a layout on the element. Unknown ids are ignored.
void CMainMenuHTMLHandler::show(std::string_view id, bool shown) {
    if (auto e = el(id)) e->style().set("display", shown ? "" : "none");
}

// Null until DocumentComplete has stored the document, so the menu must not be set up earlier than
// that.
dom::NodePtr CMainMenuHTMLHandler::NodeForMenu() { return el("StdMenu"); }

// Lets go of the document and the menu and never refuses the unload. The overload without
// arguments is the one that also ends the listener and the timers.
void CMainMenuHTMLHandler::unload(bool& bCancel) {
    moDoc_.reset();
    if (menu_) menu_->closeDown();
    menu_.reset();
    bCancel = false;
}

// Runs once the page's HTML is loaded. The order matters: the document is stored first because el
// and the panel methods work on it, the sync check comes before StateChange because the panel's
// wording depends on it, and the links to the club's page are settled last, over what the earlier
// steps have shown or hidden.
void CMainMenuHTMLHandler::DocumentComplete(const std::shared_ptr<dom::Document>& doc) {
    auto& values = homeValues();
    values.homePageActive = true;
    // Before the menu bar is built: it offers the upload only on this page.
    core::uiState().homePageShown = true;
    moDoc_ = doc;
    // The callback captures this handler, so the returned number is kept for unload to end the
    // listening.
    listening_ = uiSession().listen(*moDoc_, [this](dom::Event& e) { onEvent(e); });
    values.lastTeamPageView.clear();
    showStandardMenu();
    auto* pages = mainPages();
    // With no association open there is nothing to fill: the page is made visible with its
    // standard menu and the rest is skipped, since the code below reads the database.
    if (!core::session().assocDb) {
        if (pages) pages->DocVisible(true);
        return;
    }
    // Case 99 also writes 99 to the world's state, so a season whose last game has just been
    // played is carried over here, ahead of the state being read further down.
    if (season::allGamesCompleted()) StateChange(99);
    menu_ = std::make_unique<CStandardMenu>();
    menu_->init(this);
    const std::string title = buildPageTitle();
    // The template holds the title in two places, and both get the same HTML. buildPageTitle has
    // already escaped the names in it.
    for (const char* id : {"CurAssn1", "CurAssn2"}) {
        if (auto e = el(id)) e->setInnerHTML(title);
    }
    if (pages) pages->DocVisible(true);
    if (online()) {
        auto& inSyncCheck = homeOnlineServices().associationFileInSync;
        // A commissioner's copy is checked at each load, because his own work can put it ahead of
        // the uploaded one. Others are checked once, until something clears syncChecked. Without
        // the hook the copy counts as out of sync.
        if (commissioner() || !values.syncChecked) {
            values.assocInSync = inSyncCheck && inSyncCheck();
            if (!commissioner()) values.syncChecked = true;
        }
    }
    // From here on each step reads the world's data, so a file without it ends up with title and
    // menu only.
    if (world().isWorldMissing()) return;
    // Read once and kept: case 2 of StateChange can move the association on during the call, but
    // the tests below and the posted step at the end still use the state the load began with.
    const std::int32_t state = world().getLong(core::winState);
    StateChange(state);
    if (pages) pages->DocVisible(true);
    if (state == 7) showRatingsChangesOnce();

    show("QuickLinks_Caption", true);
    // Only a shared association's commissioner gets the options raised; all others keep them at
    // the top edge.
    if (auto e = pageElement(moDoc_, "Options")) e->style().set("top", multiOwner() && commissioner() ? "-11" : "0");
    const std::int32_t human = core::getHumanTeamID();
    // Done here for states whose panes aren't filled; fillSeasonPanes sets the title again for
    // those that are.
    setClubPaneTitle(human);
    // Outside the season the page shows its options and, for a shared association, the login
    // panel. In state 8 the season panes take that room.
    if (state != 8) {
        for (const char* id : {"Options", "Opening", "MainMenu"}) show(id, true);
        if (multiOwner()) buildLoginPanel();
        // The season just played stays in its panes through the play-offs
        // and until the off season begins; they no longer change.
        if (core::isPostseason()) fillSeasonPanes(human);
    } else {
        if (commissioner()) {
            for (const char* id : {"MyTeam", "MyRotation", "MyLineups"}) show(id, false);
        }
        show("Options", true);
        fillSeasonPanes(human);
    }

    // The team links lead to the team page; until it exists they are left out.
    const bool teamPage = pageExists(kPageTeamView);
    // Team 0 means the user has no club, so the name is looked up only for another value.
    const std::string teamName = human ? records::team_getTeamNameByID(human) : std::string();
    if (human != 0 && teamPage && online()) {
        // This branch writes HTML for the sake of the line break, so the name must be escaped. The
        // offline branch below writes plain text and passes the name as it is; escaping it there
        // would show the entities on the page.
        if (auto e = pageElement(moDoc_, "MyTeam")) e->setInnerHTML("<BR>" + records::escapeHtml(teamName) + " Front Office Screen");
        show("MyTeam", true);
        show("MyRotation", false);
        show("MyLineups", false);
        // Changes can be submitted only after the initial draft stage, while the commissioner
        // isn't simulating, and from an up-to-date copy. An owner whose copy is behind doesn't see
        // the link until he has the newer one.
        const bool submit = state != 1 && !commishSimming() && inSync();
        if (auto e = pageElement(moDoc_, "SubmitMP")) e->style().set("display", submit ? "block" : "none");
    } else if (human != 0 && teamPage) {
        if (auto e = pageElement(moDoc_, "MyTeam")) e->setInnerText(teamName + " Front Office Screen");
        for (const char* id : {"MyTeam", "MyRotation", "MyLineups"}) show(id, true);
    } else {
        // Reached by a user without a club and by all users while the team page isn't registered.
        for (const char* id : {"MyTeam", "MyRotation", "MyLineups"}) show(id, false);
    }
    // Its links all lead to the team page: without it the caption would head nothing.
    if (!teamPage) show("QuickLinks_Caption", false);

    // The end of the load: an unattended run moves on by state, once this
    // load has finished (the panel of state 2 has completed the rosters).
    // A quick start's hand-over waits for its own unattended run; a load with
    // somebody at the pages means that run has ended.
    if (!core::simulation().unattendedAutoPlay) {
        homeValues().quickStartPending = false;
        return;
    }
    // Posted so that the load has returned before the next step can replace the page. The task
    // looks up the current page afresh and captures only the state, because this handler may be
    // gone by the time it runs.
    core::appLoop().post([state] {
        auto* pages = mainPages();
        auto home = pages ? std::dynamic_pointer_cast<CMainMenuHTMLHandler>(pages->currentHandler()) : nullptr;
        if (home && core::simulation().unattendedAutoPlay && core::session().assocDb) home->continueUnattended(state);
    });
}

// Fills the panes for state 8 and the play-offs. The timer methods are called directly so that the
// tables show at once; in the play-offs no timers exist, so this single fill is all the panes get.
void CMainMenuHTMLHandler::fillSeasonPanes(std::int32_t human) {
    moTimerBatters_ThatTime();
    moTimerPitchers_ThatTime();
    // Headlines and rumours share one element. Rumours need an online association with trading
    // still open; otherwise the headlines take the space. onEvent repeats this condition before it
    // refreshes the rumours, and the two must agree.
    if (!online() || season::isPastTradingDeadline()) {
        if (auto e = pageElement(moDoc_, "KVSN_Content")) e->setInnerHTML(buildLatestIssueHeadlines());
    } else {
        if (auto e = pageElement(moDoc_, "AssnNews")) {
            e->style().set("color", "white");
            e->setInnerText("KVSN GM Rumor Corner");
        }
        if (auto e = pageElement(moDoc_, "KVSN_Content")) e->setInnerHTML(buildRumorCorner());
    }
    // Before the first season is completed there is no history to browse, so the pane keeps what
    // the template holds.
    if (world().getLong(core::winNumSeasonsCompleted) > 0) {
        if (auto e = pageElement(moDoc_, "Almanac_Content")) e->setInnerHTML(buildAssociationHistoryPane());
    }
    if (auto e = pageElement(moDoc_, "LatestScores")) e->setInnerHTML(records::buildNewsTicker());
    // Must come before moTimerMyTeam_ThatTime, because it creates the MyTeam_Stats element that
    // method writes to.
    buildMyTeamPane();
    setClubPaneTitle(human);
    // Fills the club's table at once, without waiting for the first interval.
    moTimerMyTeam_ThatTime();
}

// Opens the ratings report once a year in state 7. It needs an earlier completed season and an
// installed window, and is left out in replay mode and unattended runs, where nobody would close
// the window.
void CMainMenuHTMLHandler::showRatingsChangesOnce() {
    auto& G = core::simulation();
    if (G.unattendedAutoPlay || world().getBool(core::winReplayMode) ||
        world().getLong(core::winNumSeasonsCompleted) <= 0 || !records::viewTargets().newRatingsChangesReport)
        return;
    auto& cache = core::assocCache();
    // One mark per year, for instance ratings_changes_2005, so the report comes back the next
    // season.
    const std::string key = "ratings_changes_" + num(world().getLong(core::winCurrentYear));
    if (cache.exists(key)) return;
    // Set when the report is queued and not when it opens, so reloading the page in between
    // doesn't queue a second one.
    cache.addValue(key, Variant(true));
    // The window opens once this load has finished, over the page it left.
    core::appLoop().post([] {
        // All of it is tested again because the user may have left the page, closed the
        // association or moved on before the task runs. The mark stays set in that case, so the
        // report isn't offered again that year.
        if (homeValues().homePageActive && core::session().assocDb && !core::simulation().unattendedAutoPlay &&
            world().getLong(core::winState) == 7)
            showRatingsChangesReport(0);
    });
}

// The full tear-down. Listening ends while the document is still held, then the menu closes and
// the timers stop. Always returns true: the page doesn't object to being left.
bool CMainMenuHTMLHandler::unload() {
    // The exchange sets the number to 0 in the same step, so a second unload doesn't end the same
    // listening twice.
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    moDoc_.reset();
    if (menu_) menu_->closeDown();
    menu_.reset();
    releaseTimers();
    // Tells later work, such as the posted ratings report, that the home page is no longer the one
    // showing.
    homeValues().homePageActive = false;
    return true;
}

// Quiets the page without unloading it: the timers go and the score ticker is emptied. The
// document stays, so the panes keep their last contents.
void CMainMenuHTMLHandler::stopTickers() {
    try {
        releaseTimers();
        if (auto e = pageElement(moDoc_, "LatestScores")) e->setInnerHTML("");
    } catch (...) {
        // The page may be going.
    }
}

// Handles clicks in three steps: a rumour's contact line, then player and team links, then
// whatever moDoc_onclick knows by element. Other event types and clicks during a busy operation
// are dropped.
void CMainMenuHTMLHandler::onEvent(dom::Event& e) {
    if (e.type != "click" || !e.srcElement || core::uiState().uiBusy) return;
    // A rumour's contact line: the other owner's details.
    if (const std::int32_t team = e.srcElement->attributeLong("GMContact"); team != 0) {
        // No return follows, so the click goes on through the link search and on to moDoc_onclick
        // as well.
        corvane::ui::frmViewContactInfo contact;
        contact.init(team);
        contact.show();
    }
    // A linkable player name (the leader panes) opens the player window;
    // a linkable team name the team page, once it exists.
    for (auto node = e.srcElement; node; node = node->parentElement()) {
        // The search climbs from the clicked element, because the click can land on a bold or
        // coloured part inside the link. Without a player window the link doesn't match and the
        // climb goes on.
        if (node->attributeLong("PlayerLink") == 1 && node->attributeLong("PlayerID") > 0 &&
            records::viewTargets().newPlayerDataWindow) {
            handlePlayerLinkClick(nullptr, false, false, node->attributeLong("PlayerID"));
            // The window may have put him on the block or taken him off.
            if (online() && !season::isPastTradingDeadline())
                if (auto rumours = pageElement(moDoc_, "KVSN_Content")) rumours->setInnerHTML(buildRumorCorner());
            // The click is used up; going on could open the team link around the same element too.
            return;
        }
        if (node->attributeLong("TeamLink") == 1 && node->attributeLong("TeamID") > 0) {
            // Without the team page the click on a club does nothing, but it still ends here and
            // isn't passed on as an ordinary click.
            if (pageExists(kPageTeamView)) {
                if (auto* pages = mainPages()) pages->SetActiveHandlerByIndex(kPageTeamView, Variant(node->attributeLong("TeamID")));
            }
            return;
        }
    }
    moDoc_onclick(e.srcElement);
}

// --- Timers ---

bool CMainMenuHTMLHandler::tickAllowed() const {
    // Holds back redraws while the program is closing, while any window is open above the page,
    // and when the document or the association has gone, since the tables are read from the
    // association's database.
    return !core::process().quitting && uiSession().openWindowCount() == 0 && moDoc_ && core::session().assocDb;
}

void CMainMenuHTMLHandler::moTimerBatters_ThatTime() {
    if (!tickAllowed()) return;
    // Ten names with team 0, which is no club, against five for the user's own club in
    // moTimerMyTeam_ThatTime.
    if (auto e = pageElement(moDoc_, "BatLeaders_Content")) e->setInnerHTML(buildBattingLeaders(0, 10));
    // A new random interval after each redraw. When the tick was held back, the early return
    // leaves the old interval in force. The pointer is null when a play-off load calls this
    // directly.
    if (moTimerBatters_) moTimerBatters_->setInterval(drawInterval());
}

// The pitchers' counterpart of the batters' redraw, with its own timer so that the two panes
// change at different moments.
void CMainMenuHTMLHandler::moTimerPitchers_ThatTime() {
    if (!tickAllowed()) return;
    if (auto e = pageElement(moDoc_, "PitLeaders_Content")) e->setInnerHTML(buildPitchingLeaders(0, 10));
    if (moTimerPitchers_) moTimerPitchers_->setInterval(drawInterval());
}

void CMainMenuHTMLHandler::moTimerMyTeam_ThatTime() {
    if (!tickAllowed()) return;
    const std::int32_t human = core::getHumanTeamID();
    // Without a club, or before its first game, there is nothing to list. buildMyTeamPane applies
    // the same test, so the target element isn't created then either.
    if (human == 0 || records::getTeamGamesPlayed(human) == 0) return;
    if (auto e = el("MyTeam_Stats")) {
        // Batting tables a little more often: a club has more batters.
        const bool pitching = core::randomSource().randomInt(1, 10) <= 4;
        // A draw of 4 or less from 1 to 10 shows the pitchers, a higher one the batters: about
        // four redraws in ten against six.
        e->setInnerHTML(pitching ? buildPitchingLeaders(human, 5) : buildBattingLeaders(human, 5));
    }
    if (moTimerMyTeam_) moTimerMyTeam_->setInterval(drawInterval());
}

// Shows a progress text in the main window's document, not in this page's own. Called in the
// middle of long work, so a missing element or an exception must not interrupt that work.
void CMainMenuHTMLHandler::statusMessage(const std::string& text) {
    try {
        auto* pageDoc = mainPageDocument();
        if (!pageDoc) return;
        auto busy = pageDoc->getElementById("CorvaneBusy");
        if (!busy) return;
        // An empty display value means the busy box is visible, so the text goes into it; when the
        // box is hidden the ordinary message element gets the text.
        if (busy->style().get("display").empty()) {
            if (auto m = pageDoc->getElementById("KVBusyMsg")) m->setInnerText(text);
        } else if (auto m = pageElement(pageDoc, "msg")) {
            m->setInnerText(text);
        }
    } catch (...) {
        // Progress texts are best effort.
    }
}

// --- Panes ---

void CMainMenuHTMLHandler::buildMyTeamPane() {
    // Lays out the club's pane: logo, record and place, an empty holder for the leaders and, later
    // on, the history link. The tables themselves are written by moTimerMyTeam_ThatTime.
    const std::int32_t t = core::getHumanTeamID();
    if (t == 0 || records::getTeamGamesPlayed(t) == 0) return;
    // An empty address means the club has no logo to show, and the cell is left alone.
    const std::string logo = teamLogoUrl(t);
    if (auto cell = el("logoCell"); cell && !logo.empty()) {
        // TeamLink is written as 0 while the team page doesn't exist. onEvent reacts only to 1, so
        // the logo then is a plain picture.
        cell->setInnerHTML("<DIV style=\"display:inline-block;background-position:center;background-repeat:no-repeat;"
                           "background-size:contain;width:96px;height:96px;background-color:white;border-width:2px;"
                           "border-style:solid;border-color:black;background-image:url('" +
                           logo + "')\" TeamLink=" + std::string(pageExists(kPageTeamView) ? "1" : "0") +
                           " TeamID=" + num(t) + "></DIV>");
    }
    std::string division, place, record;
    // Fills the three strings through references.
    records::getDivisionPlaceText(t, division, place, record);
    if (auto cell = pageElement(moDoc_, "recordCell")) {
        cell->setInnerHTML("<SPAN style='font-size:12pt;color:white;font-family:arial'></SPAN><BR>" + record + "<BR>" +
                           place + " place<BR>" + records::escapeHtml(division));
    }
    if (auto cell = pageElement(moDoc_, "leadersCell")) {
        // Replaces the cell with a fresh, empty MyTeam_Stats. Whatever table stood there is lost,
        // so a call of moTimerMyTeam_ThatTime has to follow.
        cell->setInnerHTML(
            "<DIV id=MyTeam_Stats class=pane style='left:17;width:310;height:315;overflow:auto'></DIV>");
    }
    if (auto cell = pageElement(moDoc_, "leadersTitle")) cell->setInnerHTML("Team Leaders");
    if (world().getLong(core::winNumSeasonsCompleted) > 0) {
        if (auto cell = pageElement(moDoc_, "MyTeam_History")) cell->setInnerHTML(buildTeamHistoryPane(t));
    }
}

// HTML for the club's name above its pane, or an empty string when the user has no club or the
// Team table has no row for it.
std::string CMainMenuHTMLHandler::buildMyTeamTitle() {
    const std::int32_t t = core::getHumanTeamID();
    if (t == 0) return {};
    auto rs = core::openAssocRecordset("SELECT TeamID FROM Team WHERE TeamID = ?", dao::dbOpenSnapshot, 0, {t});
    const bool found = !rs->IsEOF();
    rs->Close();
    if (!found) return {};
    // Without the team page the attributes are left out altogether, so onEvent finds no link here.
    const std::string link = pageExists(kPageTeamView) ? " TeamLink=1 TeamID=" + num(t) : std::string();
    // The name is shortened first and escaped last. The other way round, the cut could fall in the
    // middle of an entity such as &amp; and leave a broken piece on the page.
    return "<SPAN QZMouseOver=1 QZUnderlineOver=1 class=MyTeamTitle" + link + ">" +
           records::escapeHtml(records::truncateText(records::team_getTeamNameByID(t)) + " " +
                               records::getTeamNickname(t)) +
           "</SPAN>";
}

// The commissioner's title wins over any club, and his record cell gets an explanation in place of
// a record. An observer, with team 0 and no commissioner rights, keeps the title the template has.
void CMainMenuHTMLHandler::setClubPaneTitle(std::int32_t humanTeamID) {
    auto title = el("MyTeamTitle");
    if (!title) return;
    if (commissioner()) {
        title->setInnerText("Commissioner");
        if (auto cell = pageElement(moDoc_, "recordCell")) {
            cell->setInnerHTML("<div class=\"home-placeholder\">The commissioner runs no club of his own: each club's "
                               "page opens from the team list.</div>");
        }
    } else if (humanTeamID != 0) {
        // An empty result from buildMyTeamTitle clears the title, as when the club's row is gone.
        title->setInnerHTML(buildMyTeamTitle());
    }
}

// The club's id travels in the TeamAlmanacID attribute. onEvent doesn't know this link, so its
// click reaches moDoc_onclick, which gets the id with the element.
std::string CMainMenuHTMLHandler::buildTeamHistoryPane(std::int32_t teamID) {
    return "<SPAN style='font-size:12pt;color:white;font-weight:bold;color:rgb(155,118,172)'>Team History</SPAN>"
           "<TABLE border=0 cellpadding=1 style='border-collapse:collapse;color:white;font-size:9pt;text-decoration:"
           "underline'><TR><TD ID=TeamAlmanacLaunch TeamAlmanacID=" +
           num(teamID) +
           " style='font-size:10pt;cursor:hand;text-decoration:underline;' QZMouseOver=1 QZUnderlineOver=1 "
           "QZOverColor=rgb(155,118,172)>Click here to browse this team's history</TD></TR></TABLE>";
}

// Needs no id, unlike the club's history link, because only one association is open at a time.
std::string CMainMenuHTMLHandler::buildAssociationHistoryPane() {
    return "<SPAN style='font-size:12pt;color:white;font-weight:bold;color:lightgreen'>Association History</SPAN>"
           "<TABLE border=0 cellpadding=1 style='border-collapse:collapse;color:white;font-size:9pt;text-decoration:"
           "underline'><TR><TD ID=AlmanacLaunch style='font-size:10pt;cursor:hand;text-decoration:underline;' "
           "QZMouseOver=1 QZUnderlineOver=1 QZOverColor=LightGreen>Click here to browse this association's "
           "history</TD></TR></TABLE>";
}

// Writes the "Logged in as" line and, in the two draft states, a link for the owner's
// instructions. There are three kinds of user: the commissioner, an owner with a club, and an
// observer with neither.
void CMainMenuHTMLHandler::buildLoginPanel() {
    auto panel = el("LoginAs");
    if (!panel) return;
    // A single-owner association has no logins to switch, so the panel is hidden and its contents
    // left alone.
    if (!multiOwner()) {
        panel->style().set("display", "none");
        return;
    }
    // The name is escaped inside the helper, so callers pass it as stored. The size is the only
    // thing that differs between the kinds of user.
    auto loginLine = [](const std::string& who, const char* size) {
        return "<SPAN ID=LOGIN StandardMenu=1 QZMouseOver=1 QZOverColor=yellow style='position:relative;top:5px;"
               "text-decoration:underline;cursor:hand;color:white;font-weight:bold;font-size:" +
               std::string(size) + "' title='Click here to switch login.'>Logged in as: " + records::escapeHtml(who) +
               ".</SPAN>";
    };
    const bool hasLogin = el("LOGIN") != nullptr;
    const std::int32_t t = core::getHumanTeamID();
    std::string p;
    if (commissioner()) {
        if (!hasLogin) p = loginLine("Commissioner", "14pt");
    } else if (t != 0) {
        if (!hasLogin) p = loginLine(records::team_getTeamNameByID(t), "14pt");
        const std::int32_t state = world().getLong(core::winState);
        const std::string style = " StandardMenu=1 QZMouseOver=1 QZOverColor=white style='position:relative;top:5px;"
                                  "text-decoration:underline;cursor:hand;color:yellow;font-weight:bold;font-size:14pt'";
        // Only states 1 and 4 take instructions through this panel; in other states an owner sees
        // the login line alone.
        if (state == 1) {
            p += "<BR><BR><SPAN ID=INITIAL_PROFILE" + style +
                 " title='Click here to create a custom draft profile for use in the initial draft.  After you "
                 "create and submit your profile it will be used by the commish when the draft is run.'>Click here "
                 "to submit draft instructions</SPAN>";
        } else if (state == 4) {
            p += "<BR><BR><SPAN ID=AMMY_PROFILE" + style +
                 " title='Click here to create a custom draft profile for use in the initial draft.  After you "
                 "create and submit your profile it will be used by the commish when the amateur draft is "
                 "run.'>Click here to submit amateur draft instructions</SPAN>";
        }
    } else {
        p = loginLine("Observer", "12pt");
    }
    panel->setInnerHTML(p);
    // Has to run after the HTML is in the document, because it removes elements there. Running it
    // before the panel is displayed keeps an unavailable link from showing even briefly.
    pruneUnavailableActions();
    panel->style().set("display", "");
}

// Builds the trading block as news: for each player a line on the offer, the owner's comment and,
// for other clubs, a contact link. Returns a fixed sentence when the deadline has passed or the
// block is empty.
std::string CMainMenuHTMLHandler::buildRumorCorner() {
    if (season::isPastTradingDeadline()) {
        return "<SPAN style='color:aqua'>The trading deadline has passed, so we have no rumors to chase down at this "
               "time.</SPAN>";
    }
    // The trading block comes with the online league; a file without it has an empty block.
    auto rs = core::session().assocDb->tableExists("mp_PlayersOnBlock")
                  ? core::openAssocRecordset("SELECT * FROM mp_PlayersOnBlock", dao::dbOpenSnapshot, 0)
                  : nullptr;
    std::string text;
    // A missing table leaves the recordset null, and that reads the same to the user as an empty
    // block. The null test must come first.
    if (!rs || rs->IsEOF()) {
        text = "<SPAN style='color:aqua'>KVSN's moles are confident that no players are currenly on the trading "
               "block.  No trading activity is expected in the near future.</SPAN>";
        // Only in the later part of the season, counted on a 162-game scale, does the quiet market
        // get the extra line with the days left.
        if (world().getLong(core::winNumGamesPlayedNorm162) > 80) {
            const auto deadline = core::Date::fromIso(world().getText(core::winTradeDeadlineDate).substr(0, 10));
            // Days between two serial numbers, without sign. A deadline of 31 July and a league
            // date of 21 July give 10, "10 days"; one day gives "1 day". A date that can't be read
            // gives 0.
            const std::int32_t d =
                deadline ? std::abs(core::toDaySerial(*deadline) - core::toDaySerial(core::leagueToday()))
                         : 0;
            text += "<BR><BR><SPAN style='color:aqua'>We here at the KVSN news center are shocked that it is so quiet "
                    "given that there are only " +
                    num(d) + (d == 1 ? " day" : " days") + " until the trading deadline!</SPAN>";
        }
        if (rs) rs->Close();
        return text;
    }
    text = "<SPAN style='color:aqua;font-size:9pt'>The KVSN staff has spoken to GMs around the league and we have "
           "some hot news on teams that are trying to deal:</SPAN><BR><BR>";
    const std::int32_t human = core::getHumanTeamID();
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t player = rs->get("PlayerID").toLongOrZero();
        const std::int32_t team = records::getTeamIDOfPlayer(player);
        // A player who no longer belongs to a club may still be listed on the block. There is no
        // GM to quote for him, so he is passed over.
        if (team == 0) continue;
        auto p = core::openAssocRecordset("SELECT PitcherClass, PrimaryPos FROM Player WHERE PlayerID = ?",
                                                dao::dbOpenSnapshot, 0, {player});
        // A player without a row gets 0 for class and position, so the loop goes on with the
        // others.
        const std::int32_t cls = p->IsEOF() ? 0 : p->get("PitcherClass").toLongOrZero();
        const std::int32_t pos = p->IsEOF() ? 0 : p->get("PrimaryPos").toLongOrZero();
        p->Close();
        const std::string name = records::escapeHtml(records::team_getTeamNameByID(team));
        const Variant comment = rs->get("Comment");
        // Class 1 puts an S in front of the position, so where the abbreviation is P the line
        // reads "looking to move SP". Other classes get the abbreviation alone.
        text += "<SPAN style='font-size:8pt;color:white'>" + name + " looking to move " + (cls == 1 ? "S" : "") +
                records::getPositionAbbrev(pos, false, player) + " " +
                records::buildLinkablePlayerName(player, "text-decoration:underline;font-size:8pt;color:white",
                                                    false, false, false, 0, false) +
                "</SPAN><BR>";
        // The comment is free text from an owner and must be escaped. A null one shows as an empty
        // quotation.
        text += "<SPAN style='color:yellow;font-size:8pt'>" + name + " GM says: \"" +
                records::escapeHtml(comment.isNull() ? std::string() : comment.toText()) + "\"</SPAN><BR>";
        // Nobody needs to contact himself. A viewer without a club has human 0, which matches no
        // listed team, so he gets the link for each of them.
        if (team != human) {
            auto o = core::openAssocRecordset("SELECT OwnerName FROM Team WHERE TeamID = ?", dao::dbOpenSnapshot,
                                                    0, {team});
            const std::string owner = o->IsEOF() || o->getValue(0).isNull() ? std::string() : o->getValue(0).toText();
            o->Close();
            // GMContact holds the team's id, which onEvent reads to open the contact window.
            text += "<SPAN GMContact=" + num(team) +
                    " QZMouseOver=1 QZOverColor=White style='color:aqua;text-decoration:underline;font-size:8pt'>"
                    "Contact " +
                    name + " GM " + records::escapeHtml(owner) + " </SPAN><BR><BR>";
        }
    }
    rs->Close();
    return text;
}

// The text is HTML, with the association's and the club's name escaped. A shared association adds
// the user's role in brackets; for a single owner the plain title is enough.
std::string CMainMenuHTMLHandler::buildPageTitle() {
    if (world().isWorldMissing()) return "Association Menu ";
    std::string title = records::escapeHtml(world().getText(core::winWorldName)) + " - Association Menu ";
    if (!multiOwner()) return title;
    if (commissioner()) return title + "<SPAN style='font-size:12pt'>( Commissioner )</SPAN>";
    const std::int32_t t = core::getHumanTeamID();
    return title + "<SPAN style='font-size:12pt'>( " +
           records::escapeHtml(t ? records::team_getTeamNameByID(t) : std::string()) + " )</SPAN>";
}

// --- Status panel ---

void CMainMenuHTMLHandler::setMessage(const std::string& text) {
    // Written as plain text, so markup in a message would show as typed.
    if (auto e = pageElement(moDoc_, "Msg")) e->setInnerText(text);
}

// Replaces the status panel's contents. Pruning follows each write, because the fragments are
// written in full with links for actions that may not be offered at the moment.
void CMainMenuHTMLHandler::setPanel(const std::string& html) {
    if (auto panel = pageElement(moDoc_, "StatusDiv")) panel->setInnerHTML(html);
    pruneUnavailableActions();
}

void CMainMenuHTMLHandler::appendPanel(const std::string& html) {
    // Reads the panel's HTML back and sets the longer text, so the elements inside are created
    // anew: a node found before this call no longer belongs to the panel.
    if (auto panel = pageElement(moDoc_, "StatusDiv")) panel->setInnerHTML(panel->innerHTML() + html);
    pruneUnavailableActions();
}

// The general test comes first; two ids then also need their hook. The free agent link needs the
// goals window and the import link the player import, since a click would otherwise have nothing
// to open.
bool panelActionOffered(const std::string& id) {
    if (!homeActionAvailable(id)) return false;
    if (id == "FA_PROFILE") return static_cast<bool>(homeOnlineServices().showFreeAgentGoals);
    if (id == "ActionImportPlayers") return static_cast<bool>(records::viewTargets().showImportRealPlayer);
    return true;
}

// Takes links out of the panels when their action isn't offered. Only the element with the id
// goes, so the text around it stays: k1C without its link still says that the association is ready
// for the draft.
void CMainMenuHTMLHandler::pruneUnavailableActions() {
    if (!moDoc_) return;
    for (const std::string& id : statusPanelActionIds()) {
        if (panelActionOffered(id)) continue;
        // An id can occur more than once, since both the login panel and the status panel may
        // offer the draft instructions, so each element found is looked at.
        for (const auto& node : moDoc_->getElementsById(id)) {
            // Only what the panel and the login panel write; the template's own elements stay.
            for (auto up = node->parentElement(); up; up = up->parentElement()) {
                if (up->id() == "StatusDiv" || up->id() == "LoginAs" || up->id() == "MyTeam_Content") {
                    // The node is detached now, so the climb ends; further ancestors have no
                    // bearing on it.
                    node->remove();
                    break;
                }
            }
        }
    }
}

// Draws the status panel for one state. Called by DocumentComplete with the stored state and by
// the main window's listener when the state changes. Most cases only write HTML, but 2 and 3 can
// start the next stage, 8 can raise the schedule offer and 99 stores the new state.
void CMainMenuHTMLHandler::StateChange(std::int32_t lState) {
    using namespace frag;
    auto& values = homeValues();
    const bool multi = multiOwner();
    switch (lState) {
    case 1: {
        // Without a document, or when confirmDraftResume answers no, the panel stays as it was.
        if (!moDoc_ || !confirmDraftResume()) return;
        if (multi) {
            if (commissioner()) {
                if (values.createGameStyle == 2) {
                    // A year of -1 stands for a custom database and is put into words; any other
                    // year is printed as a number.
                    setPanel(k1A + (values.createReplayYear == -1 ? std::string("the custom database")
                                                                 : num(values.createReplayYear)) + k1B);
                } else {
                    setPanel(k1C);
                }
                if (online()) {
                    // The commissioner with an uploaded copy sees how many profiles have arrived;
                    // with a count of 3, "3 draft profile(s)" is added. If the count is unknown,
                    // the line is left out together with its breaks.
                    if (inSync()) {
                        const std::string n = fileCount(".pi");
                        appendPanel(std::string(k1F) + (n.empty() ? "" : "<BR><BR>" + n + k1G));
                    } else {
                        // The copy still has to be uploaded before owners can fetch it, so the
                        // upload link comes in place of the count.
                        appendPanel(std::string(k1D) + k1E);
                    }
                }
            } else if (values.createGameStyle == 2) {
                setPanel(k1H);
            } else {
                setPanel(k1I);
                appendPanel(k1J);
            }
        } else if (world().getLong(core::winGameStyle) == 2 || values.createGameStyle == 2) {
            // Either source may mark the replay: the world's stored style or the choice held from
            // the creation page. The year comes from the world's start year here, not from the
            // creation value that the shared case uses.
            setPanel(k1A + num(world().getLong(core::winStartYear)) + k1B);
        } else if (sandbox()) {
            setPanel(k1K);
        } else {
            setPanel(k1C);
        }
        // Comes after whichever panel was chosen, so a sandbox association gets the import link
        // with one owner or several.
        if (sandbox()) appendPanel(k1L);
        return;
    }
    case 2:
        // The rosters are final: the computer clubs' roster pass, then spring
        // training, whose panel the move to state 6 draws. Unattended play
        // makes the same pass as its next step.
        if (!core::simulation().unattendedAutoPlay) advanceToSpringTraining();
        return;
    case 3:
        // The protected rosters are final, or nobody's to protect;
        // unattended play runs the draft as its next step.
        if (values.expansionProtectMode) {
            // The user has finished protecting players, so the panel's click comes back to this
            // state with the flag set and the draft starts.
            money::runExpansionDraft(pageAnswers());
            return;
        }
        if (core::simulation().unattendedAutoPlay) return;
        // With no human-owned club there is no roster for anybody to protect. The flag is set by
        // hand so that the state is the same as after a user's confirmation.
        if (roster::countHumanOwnedTeams() == 0) {
            values.expansionProtectMode = true;
            money::runExpansionDraft(pageAnswers());
            return;
        }
        // Explains the protection rules before the panel with the finalise link appears. Reached
        // only while a human-owned club still has to choose.
        ui::common().inform(k3A, false);
        setPanel(k3B);
        return;
    case 4: {
        if (!confirmDraftResume()) return;
        if (multi) {
            // Some of a multiplayer panel's lines only add to it: the page
            // may still show an earlier state's.
            setPanel("");
            // An online commissioner can start the draft only from a copy that matches the upload.
            // Otherwise the panel stays empty here and the upload link is added further down.
            if (commissioner() && (!online() || inSync())) setPanel(k4A);
        } else {
            setPanel(k4A);
        }
        if (online()) {
            if (!commissioner()) {
                // Added to the emptied panel, so an owner sees only the link for his instructions
                // and never the one that starts the draft.
                appendPanel(std::string(k4B) + k4C);
            } else if (!inSync()) {
                appendPanel(std::string(k4D) + k4E);
            } else {
                const std::string n = fileCount(".pa");
                appendPanel(std::string(k4F) + (n.empty() ? "" : "<BR><BR>" + n + k4G));
            }
        }
        return;
    }
    case 5: {
        // While the expansion draft is under way, state 5 stands for the free agent round that
        // follows it. The usual panel for the free agency period doesn't apply, so the case ends
        // early.
        if (core::session().expansionDraftRunning) {
            setPanel(k5A);
            if (core::simulation().unattendedAutoPlay && pageExists(kPageFreeAgents)) {
                // An unattended run has nobody to click the link, so it goes to the free agent
                // page itself.
                if (auto* pages = mainPages()) pages->SetActiveHandlerByIndex(kPageFreeAgents);
            }
            return;
        }
        if (multi) {
            setPanel("");
            // The same rule as for the amateur draft: no start link for an online commissioner
            // until his copy is in step with the upload.
            if (commissioner() && (!online() || inSync())) setPanel(k5B);
        } else {
            setPanel(k5C);
        }
        if (online()) {
            if (!commissioner()) {
                // Not for the observer: the goals are a club's.
                if (core::getHumanTeamID() != 0) appendPanel(std::string(k5D) + k5E);
            } else if (!inSync()) {
                appendPanel(std::string(k4D) + k5F);
            } else {
                const std::string n = fileCount(".kvg");
                appendPanel(std::string(k4F) + (n.empty() ? "" : "<BR><BR>" + n + k5G));
            }
        }
        return;
    }
    case 6:
        setPanel(k6A);
        // An online commissioner is asked to run spring training before uploading, so that owners
        // receive rosters they can finalise.
        if (online() && commissioner()) appendPanel(k6B);
        return;
    case 7:
        // For several owners the panel is emptied first, because two of the branches only append
        // and would otherwise add to an earlier state's text.
        if (multi) {
            setPanel("");
            if (!commissioner()) {
                appendPanel(std::string(k7A) + k7B);
            } else if (online() && !inSync()) {
                appendPanel(std::string(k7C) + k7D);
            } else {
                setPanel(k7E);
                // The number is put in front of k7G: with five clubs unfinished it reads "5
                // rosters need to be finalized."
                if (online()) appendPanel(std::string(k7F) + "<BR><BR>" + num(countTeamsNotReady()) + k7G);
            }
        } else {
            setPanel(k7H);
        }
        return;
    case 8: {
        // The season has begun, so protecting players for an expansion draft is over; a later
        // expansion has to start with the flag cleared.
        values.expansionProtectMode = false;
        offerRealScheduleOnce();
        setMessage("");
        // The text is collected in full and set once at the end, so the panel is replaced and
        // pruned a single time.
        std::string text = k8A + today() + k8B;
        const core::Date now = core::leagueToday();
        // The first ten characters are the date part, so "2004-07-31 00:00:00" is read as
        // 2004-07-31. A date that can't be read leaves the deadline lines out.
        if (const auto deadline = core::Date::fromIso(world().getText(core::winTradeDeadlineDate).substr(0, 10))) {
            // Signed, unlike the count in buildRumorCorner. With a deadline of 31 July, the 28th
            // gives 3 and "Only 3 days", the 31st gives 0 and "is today", while 1 August gives -1
            // and the 20th gives 11, both without a line.
            const std::int32_t n = core::toDaySerial(*deadline) - core::toDaySerial(now);
            if (n > 0 && n <= 7) {
                text += k8C + num(n) + (n == 1 ? k8D : k8E) + k8F;
            } else if (n == 0) {
                text += k8G;
            }
        }
        text += k8H;
        // Unattended play decides for all clubs, so it is offered only with a single owner and
        // outside the sandbox.
        if (!multi && !sandbox()) {
            text += k8I + core::appTitle() + k8J;
            // The template offer holds for a new association only: no season completed and the
            // first game, by id, not yet played. Once that game is completed the link no longer
            // appears.
            if (world().getLong(core::winNumSeasonsCompleted) == 0) {
                auto first = core::openAssocRecordset("SELECT TOP 1 Completed FROM Games ORDER BY GamesID",
                                                            dao::dbOpenSnapshot, 0);
                if (!first->IsEOF() && !first->getValue(0).toBool()) text += k8K;
                first->Close();
            }
        }
        if (online()) {
            if (commissioner()) {
                // The three online notes exclude one another. For an owner an outdated copy comes
                // before the note on simulated games, since he has to download first in either
                // case.
                if (!inSync()) text += std::string(k8L) + k8M;
            } else if (!inSync()) {
                text += std::string(k8N) + k8O;
            } else if (commishSimming()) {
                text += k8P;
            }
        }
        setPanel(text);
        return;
    }
    // States 10 and 11 share one text; state 12 has its own, for the World Series.
    case 10:
    case 11:
        setPanel(kPA + today() + kPB);
        return;
    case 12:
        setPanel(kPA + today() + kPC);
        return;
    case 99: {
        // The way on to the recap is offered whether or not a champion is
        // known (a format without a post-season has none).
        const std::int32_t champ = season::CPlayoffHelper().getChampionTeamID();
        // Without a champion the id matches no club, the query returns no row and the
        // congratulation below stays empty.
        auto team = core::openAssocRecordset("SELECT TeamName, NickName FROM Team WHERE TeamID = ?",
                                                   dao::dbOpenSnapshot, 0, {champ});
        auto textOf = [](const Variant& v) { return v.isNull() ? std::string() : v.toText(); };
        std::string champion;
        if (!team->IsEOF()) {
            champion = k99D + num(champ) + k99E + records::escapeHtml(textOf(team->get("TeamName"))) + k99F +
                       records::escapeHtml(textOf(team->get("NickName")));
        }
        team->Close();
        // Puts together the part that all variants share: opening, date, the season-over line and
        // the champion, if any. Each variant then adds the ending that closes the open span.
        auto seasonOver = [&](const char* opening) { return opening + today() + k99C + champion; };
        std::string text;
        bool contractNote = false;
        const bool fired = world().getBool(core::winFired);
        // Replay comes first because it overrides the owner's role: such a season is reset, and no
        // off season follows.
        if (world().getBool(core::winReplayMode)) {
            text = seasonOver(k99A) + k99G;
        } else if (multi && commissioner()) {
            // An online commissioner with a copy out of step gets the upload reminder together
            // with the off season link; otherwise the link stands alone.
            text = online() && !inSync() ? seasonOver(k99A) + k99H + k99I + k99J : seasonOver(k99A) + k99K;
        } else if (multi) {
            // Other owners can't start the off season, so they get a reminder to upload their last
            // moves in place of the link.
            text = seasonOver(k99A) + k99L + k99M;
            contractNote = !fired;
        } else {
            text = seasonOver(k99B) + k99O + k99P;
            contractNote = !fired;
        }
        // The hint on expiring contracts needs a club the user still runs, finances in play and a
        // report to open; after a dismissal it is dropped.
        if (contractNote && world().getBool(core::winFinances) && !world().getBool(core::winReplayMode) &&
            !commissioner() && homeActionAvailable("MyMiscReports")) {
            if (auto pane = pageElement(moDoc_, "MyTeam_Content")) pane->setInnerHTML(k99N);
        }
        if (!multi && !sandbox()) text += k99Q + core::appTitle() + k99R;
        setPanel(text);
        // Stores the season-over state once the panel is drawn, then loads the association's
        // settings again for the user's club so that they match it. This is what DocumentComplete
        // relies on when it reads the state after its early call.
        world().WorldInfoData(core::winState, Variant(99));
        world().loadAssociationSettings(nullptr, false, core::getHumanTeamID());
        return;
    }
    // A state without a case of its own, such as 9, leaves the panel as it stands.
    default:
        return;
    }
}

// Called once at start-up with the page host. The factories build a new handler for each request,
// so the document, timers and menu of one visit are not carried over to the next.
void registerHomePages(CPageHost& host) {
    registerUnattendedOptions();
    host.registerPage(kPageHome, [] { return std::make_shared<CMainMenuHTMLHandler>(); });
    host.registerPage(kPageStandings, [] { return std::make_shared<CStandingsHTMLHandler>(); });
    host.registerPage(kPageInjuries, [] { return std::make_shared<CAssnInjHTMLHandler>(); });
    // The season-end code draws its standings through this hook and so needs no dependency on the
    // page code.
    season::seasonEndServices().compactStandingsHTML = compactStandingsHTML;
    // Tested because the main window may not exist, in which case state changes reach the page
    // only through its own load.
    if (auto& window = corvane::ui::mainWindow()) {
        window->setHomePageStateListener([](std::int32_t state) {
            auto* pages = mainPages();
            if (!pages) return;
            // The page is looked up on each change and not captured, since handlers come and go.
            // If another page is showing, the change is skipped here, and DocumentComplete draws
            // the stored state the next time the home page loads.
            if (auto home = std::dynamic_pointer_cast<CMainMenuHTMLHandler>(pages->currentHandler())) home->StateChange(state);
        });
    }
}

}  // namespace corvane::ui
