/*
 * Keeps one table of the function slots that lower layers leave open for higher ones to fill, and
 * tells which of them are still empty. Each row pairs a slot's printed names with a stage and a
 * small test that looks at the live slot. The table is walked for one stage at a time, the empty
 * slots are turned into readable lines, and for the pages' stage the window ids without a
 * registered page are added. A caller can take the whole list, or have the first line thrown as an
 * error. Nothing is installed here, so a check tells something useful only after the installers of
 * its stage have run.
 */
#include "app/wiring_check.h"

#include "core/app_context.h"
#include "core/fatal.h"
#include "core/lifecycle_hooks.h"
#include "core/main_pages.h"
#include "core/notices.h"
#include "core/startup.h"
#include "league/pool_services.h"
#include "money/draft_strategies.h"
#include "money/transactions.h"
#include "news/kvsn_generator.h"
#include "news/stories17.h"
#include "records/view_targets.h"
#include "roster/roster_services.h"
#include "season/daily_services.h"
#include "season/schedule.h"
#include "season/simulate_minors.h"
#include "season_end/season_end_services.h"
#include "sim/engine/engine.h"
#include "sim/model/engine_tunables.h"
#include "sim/results/auto_player.h"
#include "sim/results/game_injuries.h"
#include "sim/results/game_writers.h"
#include "sim/results/hitting_streaks.h"
#include "sim/results/milestones.h"
#include "sim/teamstate/team_game_state.h"
#include "stats/career_milestones.h"
#include "stats/stats_accumulator.h"
#include "ui/framework/page_behaviors.h"
#include "ui/framework/page_shortcuts.h"
#include "ui/framework/player_menu.h"
#include "ui/framework/standard_menu.h"
#include "ui/framework/title_menu.h"
#include "ui/framework/msgbox.h"
#include "ui/framework/trade_openers.h"
#include "ui/framework/view_openers.h"
#include "ui/home/assoc_checks.h"
#include "ui/home/home_page.h"

// One row of the table: the stage that installs the hook, its bundle and
// slot, what it does, and the test whether it is set.
#define CORVANE_HOOK(stage, bundle, object, slot, name) \
    WiringHook { #bundle, #slot, name, WiringStage::stage, [] { return static_cast<bool>(object.slot); } }

namespace corvane::app {

// Hands out the one shared table by const reference, so callers read the same rows and cannot
// change them. The rows hold tests and not results, which is why the table may be asked for
// before, between or after the installers. A slot is known to the checks only through its row
// here: a new slot without a row can stay empty and no check will report it. The stage belongs to
// the row and not to the bundle, as LifecycleHooks shows, with showBusyMessage under Pages and
// setStatusText under Program.
const std::vector<WiringHook>& programWiring() {
    // Built once, on the first call, and kept until the program ends; the language makes that
    // first build happen once even when two threads arrive together. Each row's lambda calls the
    // bundle's accessor anew when it runs, so a slot filled after the build is still seen as
    // filled. The lambda captures nothing, so the object given to the macro must be reachable
    // without local variables. The slot is a real member name, so a misspelt one does not compile,
    // while the bundle is only text for the message and must be kept right by hand. The brace list
    // copies its rows, so WiringHook must stay copyable.
    static const std::vector<WiringHook> hooks = {
        CORVANE_HOOK(Pages, LifecycleHooks, core::lifecycleHooks(), showBusyMessage,
                     "the busy texts on the page"),
        CORVANE_HOOK(Pages, LifecycleHooks, core::lifecycleHooks(), hideBusyMessage,
                     "the busy texts taken off the page"),
        CORVANE_HOOK(Pages, LifecycleHooks, core::lifecycleHooks(), setWaitCursor, "the wait cursor on the page"),
        CORVANE_HOOK(Pages, LifecycleHooks, core::lifecycleHooks(), regularSeasonEntered,
                     "the regular season's items enabled on the page"),
        CORVANE_HOOK(Pages, LifecycleHooks, core::lifecycleHooks(), firstGamesPlayed,
                     "the first games' items enabled on the page"),
        CORVANE_HOOK(Program, LifecycleHooks, core::lifecycleHooks(), setStatusText, "the status line's text"),
        CORVANE_HOOK(Pages, LifecycleHooks, core::lifecycleHooks(), showNewsPage,
                     "the news page opened from the home page"),
        CORVANE_HOOK(Program, LifecycleHooks, core::lifecycleHooks(), upgradeLeagueFile,
                     "the upgrade of an older association"),
        CORVANE_HOOK(Pages, LifecycleHooks, core::lifecycleHooks(), renewOnlineLeagueObject,
                     "the online league renewed on opening"),
        CORVANE_HOOK(Pages, LifecycleHooks, core::lifecycleHooks(), markOnlineConnectionUnchecked,
                     "the online connection marked unchecked"),
        CORVANE_HOOK(Program, LifecycleHooks, core::lifecycleHooks(), exportAllTeamLogos,
                     "the clubs' logos exported"),
        CORVANE_HOOK(Program, LifecycleHooks, core::lifecycleHooks(), refreshHumanTeamGlobals,
                     "the user's club read again"),
        CORVANE_HOOK(Program, LifecycleHooks, core::lifecycleHooks(), rebuildScoutTradeValues,
                     "the trade values of the schema upgrade"),
        CORVANE_HOOK(Program, LifecycleHooks, core::lifecycleHooks(), makeComputerTeamsRosterMoves,
                     "the computer clubs' roster moves of the season state"),
        CORVANE_HOOK(Program, LifecycleHooks, core::lifecycleHooks(), isPostseasonComplete,
                     "the post-season's end for the season state"),
        CORVANE_HOOK(Program, LifecycleHooks, core::lifecycleHooks(), endOfSeasonCheck, "the season's end check"),
        CORVANE_HOOK(Program, LifecycleHooks, core::lifecycleHooks(), resumeSeasonRollover,
                     "the rollover resumed on opening"),
        CORVANE_HOOK(Program, LifecycleHooks, core::lifecycleHooks(), onPreseasonRosterMovesState,
                     "the pre-season roster moves"),
        CORVANE_HOOK(Program, LifecycleHooks, core::lifecycleHooks(), evaluateAllTeams,
                     "the full evaluation for the season start"),
        CORVANE_HOOK(Program, LifecycleHooks, core::lifecycleHooks(), maintainTeamRoster,
                     "the GM's roster upkeep"),
        CORVANE_HOOK(Program, LifecycleHooks, core::lifecycleHooks(), teamName, "club names for the core"),
        CORVANE_HOOK(Program, LifecycleHooks, core::lifecycleHooks(), publishIssue, "the news network's issue"),
        CORVANE_HOOK(Program, LifecycleHooks, core::lifecycleHooks(), getCurrentDate,
                     "the league calendar's today"),
        CORVANE_HOOK(Program, LifecycleHooks, core::lifecycleHooks(), setCurrentDate,
                     "the league calendar's new day"),
        CORVANE_HOOK(Program, LifecycleHooks, core::lifecycleHooks(), activateFromDisabledList,
                     "the activation for the season state"),
        CORVANE_HOOK(Program, LifecycleHooks, core::lifecycleHooks(), ageAllPlayers, "the ageing of the pool"),
        CORVANE_HOOK(Program, LifecycleHooks, core::lifecycleHooks(), ratePlayers,
                     "pool rating for the season start"),
        CORVANE_HOOK(Program, LifecycleHooks, core::lifecycleHooks(), runScoutEvaluations,
                     "scout evaluations for the season start"),
        CORVANE_HOOK(Program, LifecycleHooks, core::lifecycleHooks(), copyFirstScout,
                     "the first scout's values copied"),
        CORVANE_HOOK(Program, StartupHooks, corvane::core::startupHooks(), loadMoneyFormatSettings,
                     "the money format of the start-up"),
        CORVANE_HOOK(Program, StartupHooks, corvane::core::startupHooks(), showRunningInstance,
                     "the window of a program already running"),
        CORVANE_HOOK(Program, StartupHooks, corvane::core::startupHooks(), injuryCatalogue, "the injury catalogue"),
        CORVANE_HOOK(Program, MainWindowHooks, corvane::core::mainWindowHooks(), open, "the main window of the start-up"),
        CORVANE_HOOK(Program, MainWindowHooks, corvane::core::mainWindowHooks(), showPage,
                     "the main window's pages for the work below them"),
        CORVANE_HOOK(Program, MainWindowHooks, corvane::core::mainWindowHooks(), statusLine,
                     "the main window's status line"),
        CORVANE_HOOK(Program, MainWindowHooks, corvane::core::mainWindowHooks(), release,
                     "the main window let go by the fatal exit"),
        CORVANE_HOOK(Pages, LastMessageHooks, corvane::core::lastMessageHooks(), show,
                     "the message the program ends with, in the page's box"),
        CORVANE_HOOK(Pages, NoticeHooks, corvane::core::noticeHooks(), showOnThePages, "the notices on the page"),
        CORVANE_HOOK(Program, Settings, corvane::core::settings(), associationOpenTest,
                     "the open association's test for the engine settings"),
        CORVANE_HOOK(Program, PoolServices, corvane::league::poolServices(), randomRegionID,
                     "region draw for player generation"),
        CORVANE_HOOK(Program, PoolServices, corvane::league::poolServices(), facePicture,
                     "the players' face pictures"),
        CORVANE_HOOK(Pages, PoolServices, corvane::league::poolServices(), choosePlayerGenerationMethod,
                     "the player generation dialog"),
        CORVANE_HOOK(Pages, DraftProfileServer, corvane::money::draftProfileServer(), fileExists,
                     "the draft profiles' server look-up"),
        CORVANE_HOOK(Pages, DraftProfileServer, corvane::money::draftProfileServer(), download,
                     "the draft profiles' download"),
        CORVANE_HOOK(Pages, DraftProfileServer, corvane::money::draftProfileServer(), remove,
                     "the draft profiles' removal"),
        CORVANE_HOOK(Program, TransactionServices, corvane::money::transactionServices(), postTrade,
                     "the news of a trade"),
        CORVANE_HOOK(Program, TransactionServices, corvane::money::transactionServices(), postMultiPlayerTrade,
                     "the news of a trade of many players"),
        CORVANE_HOOK(Pages, TransactionServices, corvane::money::transactionServices(), queueContractExtensionRequest,
                     "an online owner's contract extension request"),
        CORVANE_HOOK(Pages, NewsAddInStories, corvane::news::newsAddInStories(), positions,
                     "the add-ins' story positions"),
        CORVANE_HOOK(Pages, NewsAddInStories, corvane::news::newsAddInStories(), story, "the add-ins' stories"),
        CORVANE_HOOK(Pages, NewsPageServices, corvane::news::newsPageServices(), compactStandingsHTML,
                     "the news page's standings"),
        CORVANE_HOOK(Pages, NewsPageServices, corvane::news::newsPageServices(), transactionTableHTML,
                     "the news page's transactions"),
        CORVANE_HOOK(Program, ViewTargets, records::viewTargets(), latestIssueDate,
                     "the date of the latest news issue"),
        CORVANE_HOOK(Pages, ViewTargets, records::viewTargets(), showImportRealPlayer,
                     "the real-player import window"),
        CORVANE_HOOK(Pages, ViewTargets, records::viewTargets(), showOpenFileDialog, "the program's file chooser"),
        CORVANE_HOOK(Program, RosterServices, corvane::roster::rosterServices(), assignRoster,
                     "roster assigner for the rosters"),
        CORVANE_HOOK(Program, RosterServices, corvane::roster::rosterServices(), maintainRoster,
                     "the GM's roster upkeep for the rosters"),
        CORVANE_HOOK(Program, RosterServices, corvane::roster::rosterServices(), reviewTalentAndCallUps,
                     "the GM's call-ups for the rosters"),
        CORVANE_HOOK(Program, RosterServices, corvane::roster::rosterServices(), initTendencies,
                     "the clubs' tendencies"),
        CORVANE_HOOK(Program, RosterServices, corvane::roster::rosterServices(), promoteToMajors,
                     "ledger call-ups for the rosters"),
        CORVANE_HOOK(Program, RosterServices, corvane::roster::rosterServices(), changePlayLevel,
                     "ledger level moves for the rosters"),
        CORVANE_HOOK(Program, RosterServices, corvane::roster::rosterServices(), tradePlayer,
                     "ledger trades for the rosters"),
        CORVANE_HOOK(Program, RosterServices, corvane::roster::rosterServices(), releasePlayer,
                     "ledger releases for the rosters"),
        CORVANE_HOOK(Program, RosterServices, corvane::roster::rosterServices(), freeMoney,
                     "free money for the rosters"),
        CORVANE_HOOK(Program, RosterServices, corvane::roster::rosterServices(), cheapestFreeAgentSalary,
                     "cheapest free agent for the rosters"),
        CORVANE_HOOK(Program, RosterServices, corvane::roster::rosterServices(), isWithRealTeamNextYear,
                     "real clubs next season for the player cutter"),
        CORVANE_HOOK(Pages, RosterServices, corvane::roster::rosterServices(), showTradeWindow,
                     "the trade window for the rosters"),
        CORVANE_HOOK(Pages, RosterServices, corvane::roster::rosterServices(), queueReleaseRequest,
                     "an online owner's release request"),
        CORVANE_HOOK(Program, DailyCycleServices, corvane::season::dailyCycleServices(), isSeriesDecided,
                     "the post-season series for the daily cycle"),
        CORVANE_HOOK(Program, DailyCycleServices, corvane::season::dailyCycleServices(), playoffGameCompleted,
                     "a post-season game's end for the daily cycle"),
        CORVANE_HOOK(Program, DailyCycleServices, corvane::season::dailyCycleServices(), getNextPlayoffGameID,
                     "the next post-season game for the daily cycle"),
        CORVANE_HOOK(Program, DailyCycleServices, corvane::season::dailyCycleServices(), announceChampions,
                     "the champions' news for the daily cycle"),
        CORVANE_HOOK(Program, DailyCycleServices, corvane::season::dailyCycleServices(), getPlayoffFormat,
                     "playoff format for the daily cycle"),
        CORVANE_HOOK(Program, DailyCycleServices, corvane::season::dailyCycleServices(), demoteLowestAtPosition,
                     "the GM's demotion for the recovery"),
        CORVANE_HOOK(Program, DailyCycleServices, corvane::season::dailyCycleServices(), prepareForPostseason,
                     "the GM's post-season preparation"),
        CORVANE_HOOK(Program, DailyCycleServices, corvane::season::dailyCycleServices(), placeOnDisabledList,
                     "disabled list for the daily cycle"),
        CORVANE_HOOK(Program, DailyCycleServices, corvane::season::dailyCycleServices(), rebuildTeamLineups,
                     "lineup rebuild for the daily cycle"),
        CORVANE_HOOK(Program, ScheduleHooks, corvane::season::scheduleHooks(), teamsInDivision,
                     "league structure for the schedule"),
        CORVANE_HOOK(Pages, MinorsHooks, corvane::season::minorsHooks(), setBusyText,
                     "the minor leagues' progress on the page"),
        CORVANE_HOOK(Program, SeasonEndServices, corvane::season::seasonEndServices(), postAllStarSelections,
                     "the news of the all-stars"),
        CORVANE_HOOK(Pages, SeasonEndServices, corvane::season::seasonEndServices(), showRetirements,
                     "the retirements window"),
        CORVANE_HOOK(Pages, SeasonEndServices, corvane::season::seasonEndServices(), showHallOfFame,
                     "the Hall of Fame window"),
        CORVANE_HOOK(Pages, SeasonEndServices, corvane::season::seasonEndServices(), showBrokenRecords,
                     "the broken records window"),
        CORVANE_HOOK(Program, SeasonEndServices, corvane::season::seasonEndServices(), considerExtensions,
                     "contract extensions for the season end"),
        CORVANE_HOOK(Program, SeasonEndServices, corvane::season::seasonEndServices(), isWithRealTeamNextYear,
                     "real clubs next season for the extensions"),
        CORVANE_HOOK(Pages, SeasonEndServices, corvane::season::seasonEndServices(), refreshBrowser,
                     "the page repainted during the extensions"),
        CORVANE_HOOK(Pages, SeasonEndServices, corvane::season::seasonEndServices(), updateAlmanac,
                     "the almanac after the rollover"),
        CORVANE_HOOK(Pages, SeasonEndServices, corvane::season::seasonEndServices(), compactStandingsHTML,
                     "the standings of the season's end"),
        CORVANE_HOOK(Pages, EngineServices, corvane::sim::engineServices(), openLineupCard,
                     "the live game's lineup card"),
        CORVANE_HOOK(Pages, EngineServices, corvane::sim::engineServices(), notifyPlateAppearance,
                     "the add-ins' plate appearances"),
        CORVANE_HOOK(Program, EngineServices, corvane::sim::engineServices(), postWalkOffHomer,
                     "the news of a walk-off home run"),
        CORVANE_HOOK(Pages, EngineServices, corvane::sim::engineServices(), wantsGameEvents,
                     "the add-ins' wish for game events"),
        CORVANE_HOOK(Pages, EngineServices, corvane::sim::engineServices(), notifyGameEvent,
                     "the add-ins' game events"),
        CORVANE_HOOK(Program, SimModelState, corvane::sim::simModel(), historicalDatabase,
                     "the historical database for the era tables"),
        CORVANE_HOOK(Program, AutoPlayServices, corvane::sim::autoPlayServices(), gameTeamsReadyToPlay,
                     "game readiness for the auto-player"),
        CORVANE_HOOK(Program, AutoPlayServices, corvane::sim::autoPlayServices(), repairGameTeams,
                     "game repairs for the auto-player"),
        CORVANE_HOOK(Pages, AutoPlayServices, corvane::sim::autoPlayServices(), showAutoPlayOptions,
                     "the auto-play options window"),
        CORVANE_HOOK(Pages, AutoPlayServices, corvane::sim::autoPlayServices(), isOnlineAssociation,
                     "the online league for the auto-player"),
        CORVANE_HOOK(Pages, AutoPlayServices, corvane::sim::autoPlayServices(), dropSimmingBreadCrumb,
                     "the online league's simulation mark"),
        CORVANE_HOOK(Pages, AutoPlayServices, corvane::sim::autoPlayServices(), extensionsGameStart,
                     "the add-ins' game start"),
        CORVANE_HOOK(Pages, AutoPlayServices, corvane::sim::autoPlayServices(), extensionsGameEnd,
                     "the add-ins' game end"),
        CORVANE_HOOK(Program, AutoPlayServices, corvane::sim::autoPlayServices(), applyOffDayRest,
                     "off-day rest for the auto-player"),
        CORVANE_HOOK(Program, AutoPlayServices, corvane::sim::autoPlayServices(), processPlayoffGameResult,
                     "post-season results for the auto-player"),
        CORVANE_HOOK(Program, AutoPlayServices, corvane::sim::autoPlayServices(), archiveSeasonPlays,
                     "season archive for the auto-player"),
        CORVANE_HOOK(Program, GameInjuryServices, corvane::sim::gameInjuryServices(), handleInjuredPlayer,
                     "the GM's injury step"),
        CORVANE_HOOK(Program, GameInjuryServices, corvane::sim::gameInjuryServices(), recordInjury,
                     "injury rows for the injury pass"),
        CORVANE_HOOK(Program, GameInjuryServices, corvane::sim::gameInjuryServices(), retirePlayer,
                     "a career ended in a game"),
        CORVANE_HOOK(Program, GameWriterServices, corvane::sim::gameWriterServices(), postNoHitter,
                     "the news of a no-hitter"),
        CORVANE_HOOK(Pages, GameWriterServices, corvane::sim::gameWriterServices(), renderBoxScoreHTML,
                     "the box score"),
        CORVANE_HOOK(Program, HittingStreakServices, corvane::sim::hittingStreakServices(), postHittingStreakEnded,
                     "the news of a hitting streak ended"),
        CORVANE_HOOK(Program, MilestoneServices, corvane::sim::milestoneServices(), recordMilestone,
                     "milestones of a game"),
        CORVANE_HOOK(Program, TeamStateServices, corvane::sim::teamStateServices(), areTeamLineupsValid,
                     "roster check for the team state"),
        CORVANE_HOOK(Program, TeamStateServices, corvane::sim::teamStateServices(), areLineupsComplete,
                     "lineup check for the team state"),
        CORVANE_HOOK(Program, TeamStateServices, corvane::sim::teamStateServices(), rebuildTeamLineups,
                     "lineup rebuild for the team state"),
        CORVANE_HOOK(Program, MilestoneNewsHooks, corvane::stats::milestoneNewsHooks(), postMilestone,
                     "the news of a career milestone"),
        CORVANE_HOOK(Program, StatsHooks, corvane::stats::statsHooks(), hasPostseason,
                     "the post-season test of the season archive"),
        CORVANE_HOOK(Pages, MsgBoxHooks, ui::msgBoxHooks(), show, "the message boxes on the page"),
        CORVANE_HOOK(Pages, PageBehaviorHooks, corvane::ui::pageBehaviorHooks(), buildMenus, "the pages' menus"),
        CORVANE_HOOK(Pages, PageBehaviorHooks, corvane::ui::pageBehaviorHooks(), rightButtonUp,
                     "the pages' right clicks"),
        CORVANE_HOOK(Pages, PageBehaviorHooks, corvane::ui::pageBehaviorHooks(), keyDown, "the pages' keys"),
        CORVANE_HOOK(Pages, ShortcutServices, corvane::ui::shortcutServices(), showDebugPanel, "the debug panel's key"),
        CORVANE_HOOK(Pages, PlayerMenuServices, corvane::ui::playerMenuServices(), sendDownToMinors,
                     "the player menu's send down"),
        CORVANE_HOOK(Pages, PlayerMenuServices, corvane::ui::playerMenuServices(), callUpToMajors,
                     "the player menu's call up"),
        CORVANE_HOOK(Pages, PlayerMenuServices, corvane::ui::playerMenuServices(), releasePlayerWithConfirm,
                     "the player menu's release"),
        CORVANE_HOOK(Pages, PlayerMenuServices, corvane::ui::playerMenuServices(), addToShortList,
                     "the player menu's short list"),
        CORVANE_HOOK(Pages, PlayerMenuServices, corvane::ui::playerMenuServices(), offerPlayerInTrade,
                     "the player menu's trade offer"),
        CORVANE_HOOK(Pages, PlayerMenuServices, corvane::ui::playerMenuServices(), tradeForPlayer,
                     "the player menu's trade for a player"),
        CORVANE_HOOK(Pages, PlayerMenuServices, corvane::ui::playerMenuServices(), rosterChangesAllowed,
                     "the online league's roster lock"),
        CORVANE_HOOK(Pages, PlayerMenuServices, corvane::ui::playerMenuServices(), refreshLineupEditor,
                     "the lineup editor repainted"),
        CORVANE_HOOK(Pages, StandardMenuServices, corvane::ui::standardMenuServices(), newAddInHandler,
                     "the add-ins' page"),
        CORVANE_HOOK(Pages, StandardMenuServices, corvane::ui::standardMenuServices(), extensionMenuItems,
                     "the add-ins' menu items"),
        CORVANE_HOOK(Pages, StandardMenuServices, corvane::ui::standardMenuServices(), extensionMenuItemClick,
                     "the add-ins' menu clicks"),
        CORVANE_HOOK(Pages, StandardMenuServices, corvane::ui::standardMenuServices(), loginAndSyncAssociation,
                     "the online login"),
        CORVANE_HOOK(Pages, StandardMenuServices, corvane::ui::standardMenuServices(), changeCommissionerPassword,
                     "the commissioner's password"),
        CORVANE_HOOK(Pages, StandardMenuServices, corvane::ui::standardMenuServices(), importAllRosterMoves,
                     "the online owners' roster moves"),
        CORVANE_HOOK(Pages, StandardMenuServices, corvane::ui::standardMenuServices(), showOptions,
                     "the options dialog of the menu bar"),
        CORVANE_HOOK(Pages, TitleMenuServices, corvane::ui::titleMenuServices(), showOptions,
                     "the options dialog of the title menu"),
        CORVANE_HOOK(Pages, TitleMenuServices, corvane::ui::titleMenuServices(), showManual, "the manual"),
        CORVANE_HOOK(Pages, TitleMenuServices, corvane::ui::titleMenuServices(), showAbout, "the about view"),
        CORVANE_HOOK(Pages, TitleMenuServices, corvane::ui::titleMenuServices(), checkForExpansionPacks,
                     "the expansion packs"),
        CORVANE_HOOK(Pages, TradeOpeners, corvane::ui::tradeOpeners(), openTradeWindow, "the trade window"),
        CORVANE_HOOK(Pages, TradeOpeners, corvane::ui::tradeOpeners(), openExtensionOffer,
                     "the extension offer window"),
        CORVANE_HOOK(Pages, AssocCheckServices, corvane::ui::assocCheckServices(), showExpansionOptions,
                     "the expansion's options"),
        CORVANE_HOOK(Pages, AssocCheckServices, corvane::ui::assocCheckServices(), offerRealSchedule,
                     "the real schedule's offer"),
        CORVANE_HOOK(Pages, HomeOnlineServices, corvane::ui::homeOnlineServices(), countFilesByExtension,
                     "the online server's file count"),
        CORVANE_HOOK(Pages, HomeOnlineServices, corvane::ui::homeOnlineServices(), commishSimmingGames,
                     "the commissioner's simulation mark"),
        CORVANE_HOOK(Pages, HomeOnlineServices, corvane::ui::homeOnlineServices(), associationFileInSync,
                     "the online association's file check"),
        CORVANE_HOOK(Pages, HomeOnlineServices, corvane::ui::homeOnlineServices(), showFreeAgentGoals,
                     "the free-agent goals window"),
    };
    // The reference stays good after the return because the vector is static and not a local of
    // this call. The row order matters to the callers, since it decides which empty slot is
    // reported first. Some slot names occur in two bundles, such as rebuildTeamLineups in
    // DailyCycleServices and in TeamStateServices, or showOptions in the two menu services. These
    // are separate slots with separate rows, and filling one does not make the other's test true,
    // so neither row stands in for the other.
    return hooks;
}

#undef CORVANE_HOOK

// Walks the whole table and gathers a line of text for each empty slot of the asked stage, then
// for Pages the windows as well. It only reads, so it can be called again at any point and answers
// for that moment. A stage is judged alone: asking for Pages says nothing about an empty Program
// slot, so a caller who needs both must ask twice. Unlike checkWiring it does not stop at the
// first gap, which makes it the one to use when the full list is wanted.
std::vector<std::string> missingHooks(WiringStage stage) {
    // Collects finished texts and not rows, because the windows added further down have no row in
    // the table and could not be held as WiringHook entries. It starts empty, and staying empty to
    // the end is the sign that the stage is complete.
    std::vector<std::string> missing;
    // Goes through the rows in table order, and the result keeps that order. With setWaitCursor,
    // setStatusText and showNewsPage all empty, asking for Pages gives two lines: setWaitCursor
    // first, then showNewsPage. The setStatusText row between them belongs to Program and is
    // passed over. The rows are taken by reference, so no row is copied during the walk.
    for (const WiringHook& hook : programWiring()) {
        // The stage is compared first, so the test of a row from the other stage is not run and
        // its bundle's accessor is not called for it. The test turns the slot into a bool: an
        // empty std::function or a null pointer counts as missing, and anything set counts as
        // installed, whatever it does when called. An empty teamsInDivision slot gives
        // "ScheduleHooks.teamsInDivision (league structure for the schedule)". The bundle is made
        // a std::string first so that the plus signs join text.
        if (hook.stage == stage && !hook.installed())
            missing.push_back(std::string(hook.bundle) + "." + hook.slot + " (" + hook.name + ")");
    }
    // The windows the pages open by their ids, which their own pages register.
    if (stage == WiringStage::Pages) {
        // A window is opened by an id looked up at run time, so the compiler cannot notice one
        // that no page has registered, and there is no slot for a table row to test. The ids are
        // therefore asked for here and put into the same list in another form, without bundle or
        // slot. They come after the hooks, so a window is the first entry only when no Pages slot
        // is empty. Asked for Program, the function leaves them out, and a window still
        // unregistered then does not count as missing.
        for (const std::string& window : ui::unregisteredWindows())
            missing.push_back("the window registry (" + window + ")");
    }
    // An empty list means that the slots listed for this stage are set and, for Pages, that no
    // window id was reported. It is a picture of this moment: a slot filled or cleared afterwards
    // does not change a list already returned, so ask again after more installers have run.
    return missing;
}

// The strict form of missingHooks: it returns quietly when the stage is complete and throws
// WiringRefused when anything is missing. Call it after the installers of that stage, because a
// slot that is merely not filled yet is refused like one that was forgotten. Passing Program does
// not cover Pages, so the two stages need a call each. It changes no slot, so after a refusal the
// caller may install what was missing and check again.
void checkWiring(WiringStage stage) {
    // Gathers the complete list although only its first entry is used below, so the throwing check
    // and the listing follow the same rule for what counts as missing. The tests behind it are
    // plain looks at the slots, and the work is one pass over the table.
    const auto missing = missingHooks(stage);
    // The test for an empty list has to come before front(), which is undefined on an empty
    // vector. Only the first gap goes into the message: if postTrade and postMultiPlayerTrade are
    // both empty and no earlier Program row is, the text is "nothing installed the hook
    // TransactionServices.postTrade (the news of a trade)". Once that one is filled, the next
    // check names postMultiPlayerTrade. The error leaves this function uncaught, so a caller that
    // wants to go on or to show the text must catch it.
    if (!missing.empty()) throw WiringRefused("nothing installed the hook " + missing.front());
}

}  // namespace corvane::app
