// Program start-up: the start-up sequence, the global objects in their
// order, the reference databases and the reset of the new-association
// choices. The orderly quit is the main window's (ui/framework), the fatal
// exit's copy core/bad_copy.h.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace corvane::core {

class CScreenInfo;
class IKeepsTablesOpen;

struct StartupOptions {
    // The install folder with the shipped, read-only files.
    std::string programFolder;
    // --home DIR; empty: $XDG_DATA_HOME/corvane, else ~/.local/share/corvane.
    std::string homeOption;
    // --seed N: a fixed random source; none seeds from the clock.
    std::optional<std::int32_t> seed;
    // The switches in their classic form ("/AUTO_8 /FAST").
    std::string commandLine;
    // The per-user settings store; empty: the user's own file.
    std::filesystem::path settingsStoreFile;
    // The display information; none: the fixed stage (tests give one that
    // refuses the display mode).
    std::shared_ptr<CScreenInfo> screenInfo;
};

enum class StartupResult {
    Started,
    AlreadyRunning,
    ReferenceDatabaseRefused,
    EngineSettingsRefused,
    DisplayRefused,
    WorkDatabaseFailed,
};

// A global object of a later subsystem: the factory creates it, keeps it
// where its subsystem reads it, and returns it when it keeps tables open
// (it is then registered as a table keeper), else nothing.
using GlobalObjectFactory = std::function<std::shared_ptr<IKeepsTablesOpen>()>;

// Start-up work of later subsystems, wired when they land (the program
// checks them at its start). The historical database opens where it is
// first read, the audio object on first use.
struct StartupHooks {
    // Shared records: re-reads the money display settings.
    std::function<void()> loadMoneyFormatSettings;
    // The program: another program holds the home folder; asks it to show
    // its window again and says so. True when it was asked (nothing more is
    // said, and the start ends); empty or false: the start is refused.
    std::function<bool(const std::filesystem::path& homeFolder)> showRunningInstance;
    // Simulation settings: the injury catalogue the engine settings made.
    std::function<std::shared_ptr<IKeepsTablesOpen>()> injuryCatalogue;
    GlobalObjectFactory weatherGen;         // CWeatherGen
    GlobalObjectFactory worldInfo;          // CWorldInfo; empty: the core's own
    GlobalObjectFactory dayCompleteHelper;  // CDayCompleteHelper
    GlobalObjectFactory transactions;       // CTransactions
    GlobalObjectFactory kvsnGenerator;      // CKVSNGenerator
    GlobalObjectFactory mileStones;         // CMileStones
    GlobalObjectFactory miscDataManager;    // CMiscDataManager
};

StartupHooks& startupHooks();
// Drops every hook (tests).
void clearStartupHooks();

}  // namespace corvane::core

namespace corvane::core {

// The start-up sequence; Started when the main window is up. The home
// folder is seeded on the first run (user.xml from the shipped default,
// the kva folder), and what ended runs left in it is removed (new
// association files of processes that are gone, unlocked work databases).
corvane::core::StartupResult Main(const corvane::core::StartupOptions& options);

// Creates the global objects in their order and registers the table
// keepers. A component that cannot be created ends the program with the
// installation message (ImmediateEnd); any other error stops the creation
// at that step, is written to the debug log, and start-up goes on.
void createGlobalObjects();

// Opens tables.dat and custom.dat read-only unless open (a file that fails
// its quick check raises an error naming it) and sizes the database
// buffers. The historical database is opened by its first reader.
void openReferenceDatabases();
void closeReferenceDatabases();

// European number mode and the decimal separator from the locale (empty:
// the user's own locale).
void detectDecimalSeparator(const char* localeName = "");
// The same from the locale's text of the number 1.92.
void applyDecimalSeparatorText(const std::string& formatted);

// Clears the new-association choices and the run-time flags.
void resetSessionGlobals();

// The command-line switches in their classic form.
const std::string& commandLine();

// Releases the single-instance lock (the end of a run, tests).
void releaseSingleInstance();

}  // namespace corvane::core
