// The parts of the program's state that several libraries share, each held
// by the application context (core/app_context.h) and grouped by its owner:
// the process, the settings, the open association and its session, the
// choices of a new association, the online login, the simulation run, the
// add-ins, the user interface and the windows. Objects are held by shared
// ownership so that this header stays light: it forward-declares what it
// holds.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/user_options.h"

namespace dao {
class Database;
class Recordset;
class QueryDef;
}  // namespace dao

namespace corvane::xml {
class Document;
}

namespace corvane::core {
class CRandom2;
class CAssocCache;
class CSimulator;
class IKeepsTablesOpen;
class IExPackExtension;
class CWorkDbLock;
class CWorldInfo;
struct LifecycleHooks;
struct COutcomesWriter;
class CScreenInfo;
class ISpeechVoice;
class IKVSNGenerator;
class CXMLRangeTable;
class IRecordNavigate;
}  // namespace corvane::core

namespace corvane::core {

// The running program: its folders, its command line, how it ends, and the
// development switches.
struct ProcessState {
    // Folders: the program folder holds the shipped, read-only files; the
    // home folder everything the program writes.
    std::string programFolder;
    std::string homeFolder;
    // The command line in its classic form ("/AUTO_8 /FAST").
    std::string commandLine;
    bool quitting = false;
    bool fatalExitFlag = false;
    // The fatal exit has kept its copy of the association file.
    bool badCopySaved = false;
    // The status the program ends with after an orderly close (an unattended
    // run that was refused or failed); 0 otherwise.
    int exitStatus = 0;

    // Development mode.
    bool forcedDevelopmentMode = false;
    bool inIdeChecked = false;
    bool inIdeAnswer = false;
    // The news network publishes no issues (the debug panel).
    bool skipNewsIssues = false;
    // The debug panel's switch: every news operation returns at once.
    bool skipNewsPublication = false;
};

// The settings: the user's options, the engine and user settings documents,
// the number and money formats, the condition colours.
struct Settings {
    // Locale.
    bool europeanNumberMode = false;
    char decimalSeparator = '.';

    // Settings documents.
    std::shared_ptr<corvane::xml::Document> engineSettings;
    std::string engineSettingsFile;
    std::string engineSettingsLoadedText;
    std::shared_ptr<corvane::xml::Document> userSettings;
    // Loaders that turn the engine settings into engine state, by step, and
    // the test whether an association is open (engine_settings.h).
    std::vector<std::function<void()>> engineSettingsSteps;
    std::function<bool()> associationOpenTest;
    // The options read from the user settings document.
    UserOptions userOptions;

    // Money display settings (records/formatting.h): the points multiplier
    // and the maximum salary are fixed-point currency values.
    double pointsMultiplier = 0;
    bool formatCurrency = false;
    std::string moneyUnitWord = "points";
    double maxSalary = 0;
    // Set while the new-association options dialog is open; it computes the
    // points multiplier itself.
    bool newAssociationOptionsOpen = false;
    // Longest contract a player asks for, in years (//MAX_YEAR_DEAL, at most 7).
    std::int32_t maxYearDeal = 0;
    // Condition texts (records/code_texts.h): the colour of condition level n
    // (1 to 8, slot 0 unused; empty: the level's default) and the
    // pitcher-fatigue range table.
    std::string fatigueColors[9];
    std::shared_ptr<corvane::core::CXMLRangeTable> pitcherFatigueTable;
    // The size past which the newest history file is followed by the next
    // (history_files.h); tests lower it.
    std::uintmax_t historyFileMaxBytes = 1500000000;
};

// A team chosen for a pending expansion: its nickname and home region.
struct ExpansionTeamChoice {
    std::string nickname;
    std::int32_t regionID = 0;
};

// The open association and its session: its databases, kept recordsets and
// queries, caches, the logged-in user and the flags of the day's play.
struct AssociationSession {
    // The open association's state outside its database, by slot, and the
    // state last dropped (association_state.h).
    std::vector<std::shared_ptr<void>> associationState;
    std::vector<std::shared_ptr<void>> droppedAssociationState;

    // Databases: the open association (empty while none is open), the work
    // database, the reference databases.
    std::shared_ptr<dao::Database> assocDb;
    std::shared_ptr<dao::Database> workDb;
    std::string workDbPath;
    // Held while the work database is open, so that another running program
    // leaves its file alone at shutdown.
    std::shared_ptr<corvane::core::CWorkDbLock> workDbLock;
    std::shared_ptr<dao::Database> tablesDb;
    std::shared_ptr<dao::Database> customDb;

    // Persistent recordsets, numbered 1 to 30 (slot 0 unused), and their count.
    std::vector<std::shared_ptr<dao::Recordset>> persistent;
    int persistentCount = 0;
    // Bound fields of persistent recordset no. 17 for the per-plate-appearance append.
    std::shared_ptr<corvane::core::COutcomesWriter> outcomesWriter;
    // Kept stored queries (entry 0 is "getBatterSplits").
    std::vector<std::shared_ptr<dao::QueryDef>> keptQueries;
    bool keptQueriesFilled = false;

    // Table-keeper registry, entries numbered from 1 (slot 0 unused); an
    // emptied entry stays empty.
    std::vector<std::shared_ptr<corvane::core::IKeepsTablesOpen>> tableKeepers;
    // The association cache.
    std::shared_ptr<corvane::core::CAssocCache> assocCache;

    // The association file: the full path given to the last openAssociation.
    // It stays set after closeAssociation, so that maintenance, the fatal
    // exit and executeOnAssociationFile work on the closed file.
    std::string currentAssociationFile;
    // The World settings record (one instance, a table keeper).
    std::shared_ptr<corvane::core::CWorldInfo> worldInfo;
    // Hooks into later subsystems that the association's life cycle calls
    // (lifecycle_hooks.h); an empty hook skips its step.
    std::shared_ptr<corvane::core::LifecycleHooks> lifecycleHooks;

    // Login state.
    std::int32_t humanTeamID = 0;
    std::int32_t userScoutID = 0;
    bool commissionerMode = false;
    // The open was asked for by the user from the title page.
    bool userOpenFlag = false;
    // Set by league creation while the template copy it builds in is open
    // before its World row is written; every other open refuses a file
    // whose World table holds no row.
    bool buildingNewAssociation = false;

    // New-association choices read by the open and by the World record.
    bool gMultiplayer = false;
    std::int32_t gGameStyle = 0;

    // Copies refreshed at every open.
    bool gFictionalPlayers = true;
    std::int32_t rosterSizeCopy = 0;

    // Backup slot counter: 0 at start, then 1, 2, 1, 2, ...
    std::int32_t backupSlot = 0;
    // The daily cycle's database-reopened flag; every backup sets it.
    bool databaseReopened = false;
    // The home page's one-shot skip of the pre-season hook (state 7).
    bool homeSkipPreseasonHook = false;
    // Requests the schema upgrade leaves for the open in progress: compact
    // the file, rebuild the scouts' trade values, computer roster moves.
    bool upgradeWantsCompaction = false;
    bool upgradeWantsScoutTradeValues = false;
    bool upgradeWantsRosterMoves = false;

    // Run-time flags that resetSessionGlobals sets back: a repaired human
    // roster stops auto-play; a trade window locks player commands; a
    // released player waits for the end-of-day pass.
    bool rosterFixPending = false;
    bool gbRestrictPlayerWindow = false;
    bool releasedFreeAgentPending = false;
    std::int32_t releasedFreeAgentID = 0;
    // A released player is on the user's Short List.
    bool shortListFreeAgentNotice = false;
    // An expansion draft has run and its free-agent period not yet begun:
    // signings are recorded as expansion picks, and the pages word that
    // period as the post-expansion one.
    bool expansionDraftRunning = false;
    // Per team id: the team's lineups must be rebuilt (every roster move).
    std::vector<bool> tendencyReviewDue;

    // League caches filled at every open (league_caches.h), indexed by id.
    std::vector<bool> leagueUsesDH;
    std::vector<std::int32_t> teamLeague;
    // Computer-control override of teams 1 to 40 (slot 0 unused).
    bool computerControlOverride[41] = {};
    // The news generator (created with the global objects).
    std::shared_ptr<corvane::core::IKVSNGenerator> newsGenerator;

    // Teams of the pending expansion, and the teams the expansion dialogs
    // chose; the expansion draft resets the count to 0.
    std::int32_t expansionTeamCount = 0;
    std::vector<ExpansionTeamChoice> expansionTeamChoices;
};

// The creation options of a new association besides the multiplayer choice
// and the game style (AssociationSession): 0 as the start year means the
// present year; the finances, the ratings scale (0 to 5), the engine settings
// file it names; and the number of regions, counted once per run.
struct NewAssociationChoices {
    std::int32_t gStartYear = 0;
    std::int32_t gReplaySeasonYear = 0;
    bool gSandbox = false;
    bool gRealPlayersChosen = false;
    bool gUseFinances = true;
    std::int32_t gRatingsScale = 0;
    std::string gEngineFile;
    std::int32_t regionCount = 0;
};

// The online login.
struct OnlineLogin {
    // The password of a new multiplayer association's online exchange.
    std::string gOnlinePassword;
    // The online login replaced the open file by a newer download.
    bool associationReopened = false;
    bool loginCancelled = false;
};

// The simulation and the auto-play run: the random source, the dice, the
// modes of play and the targets of an unattended run.
struct SimulationRun {
    // Random source, dice simulators.
    std::shared_ptr<corvane::core::CRandom2> random;
    std::shared_ptr<corvane::core::CSimulator> diceRoller;
    std::shared_ptr<corvane::core::CSimulator> sharedSimulator;

    bool fastSimulationMode = false;
    // Every game is played in the average park (/AVGPARK, unattended auto-play).
    bool averageParkMode = false;
    bool unattendedAutoPlay = false;
    // Multi-game play: a run is in progress; the game being played falls
    // before the run's target date. (Stopping after today's games is
    // stopAutoPlay below.)
    bool autoPlayRunning = false;
    bool autoPlayDaysRemain = false;
    // Stop the running auto-play after today's games.
    bool stopAutoPlay = false;
    // Unattended play runs until the target date (13 December 1967 means
    // none) or the target year (0 none).
    bool autoPlayUntilDate = false;
    corvane::core::Date autoPlayTargetDate{1967, 12, 13};
    std::int32_t autoPlayTargetYear = 0;
    // Reference of the "Total Time:" line of an unattended run.
    std::uint32_t simStartTick = 0;
    // Unattended play was started by the "/AUTO_" switch; cleared when the
    // user starts it from the program (ui/framework/view_openers.h).
    bool autoPlayFromSwitch = false;
    // "/AUTO_<n>": the unattended run creates its association first, with
    // the configuration numbered n; "/AUTORESUME" clears it.
    bool autoCreateRun = false;
    std::int32_t gAutoAssnConfig = 0;
    // "/SEASONS=<n>": the unattended run ends the program once n seasons
    // from the association's start year are played, play-offs included (0:
    // it goes on); "/YEAR=<y>": the start year of the association it creates
    // (0: the present year).
    std::int32_t autoPlaySeasons = 0;
    std::int32_t autoStartYear = 0;
};

// The add-ins.
struct AddIns {
    // Add-in extensions, in registration order; an entry may be empty.
    std::vector<std::shared_ptr<corvane::core::IExPackExtension>> registeredExtensions;
};

// What the user interface shares with the libraries below it.
struct UiState {
    // The busy flag (window_helpers.h).
    bool uiBusy = false;
    // The team page sets it while it shows.
    bool teamPageShowing = false;
    // The association home page is the last page loaded (cleared before
    // every page load); the standard menu reads it.
    bool homePageShown = false;
    std::shared_ptr<corvane::core::ISpeechVoice> speechVoice;
    bool speechFailed = false;
};

// The windows' state the work below the pages reads: the display, the
// main window's handle, whether the graphics started, the player window's list.
struct Windows {
    std::shared_ptr<corvane::core::CScreenInfo> screenInfo;
    // The main window's handle, recorded when it loads (0 before).
    std::int64_t mainWindowHandle = 0;
    // Graphics start-up (graphics.h).
    bool graphicsReady = false;
    // The list the player window pages through (record_navigate.h); the
    // reference keeps it alive until the window closes or another takes over.
    std::shared_ptr<corvane::core::IRecordNavigate> currentRecordNavigator;
};

}  // namespace corvane::core
