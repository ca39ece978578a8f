#include "core/app_context.h"
#include "core/db_buffers.h"
#include "core/debug_log.h"
#include "core/exits.h"
#include "core/startup.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/association.h"
#include "core/db_files.h"
#include "core/dice.h"
#include "core/engine_settings.h"
#include "core/fatal.h"
#include "core/main_pages.h"
#include "core/notices.h"
#include "core/app_title.h"
#include "core/paths.h"
#include "core/photo_cache.h"
#include "core/random2.h"
#include "core/screen_info.h"
#include "core/table_keepers.h"
#include "core/user_locale.h"
#include "core/user_settings.h"
#include "core/work_db.h"
#include "core/world_info.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "platform/os/clock.h"
#include "platform/os/file_lock.h"
#include "platform/os/files.h"
#include "platform/os/paths.h"
#include "platform/os/pending_file.h"
#include "platform/os/process.h"
#include "platform/os/settings_store.h"

namespace corvane::core {

StartupHooks& startupHooks() {
    return corvane::core::perContext<StartupHooks>();
}

void clearStartupHooks() { startupHooks() = StartupHooks{}; }

}  // namespace corvane::core

namespace corvane::core {
namespace {

using corvane::core::ImmediateEnd;
using corvane::core::IKeepsTablesOpen;
using corvane::core::StartupResult;
namespace fs = std::filesystem;

constexpr const char* kAssociationFolder = "\\kva";
constexpr const char* kTablesFile = "\\tables.dat";
constexpr const char* kCustomFile = "\\custom.dat";
constexpr const char* kAddinFolder = "\\mods\\addins";
constexpr const char* kSettingsApplication = "Corvane";
constexpr const char* kSettingsSection = "Data";
constexpr const char* kSettingsAddinKey = "AddinPath";
// The number whose locale text tells the decimal separator.
constexpr double kSeparatorProbe = 1.92;

// Held for the whole run once start-up has passed the instance check.
std::unique_ptr<corvane::os::SingleInstanceGuard>& instanceGuard() {
    struct Held {
        std::unique_ptr<corvane::os::SingleInstanceGuard> guard;
    };
    return corvane::core::perContext<Held>().guard;
}

std::string formatInLocale(const char* localeName, double value) {
    UserLocale loc(LC_NUMERIC_MASK, localeName);
    char buf[64] = {};
    if (loc.get()) {
        locale_t previous = ::uselocale(loc.get());
        std::snprintf(buf, sizeof buf, "%g", value);
        ::uselocale(previous);
    } else {
        std::snprintf(buf, sizeof buf, "%g", value);
    }
    return buf;
}

// First run on a home folder: the user's settings start as the shipped
// default, and association files have their folder.
void seedHomeFolder() {
    try {
        corvane::os::createFolders(homePath(kAssociationFolder));
        const std::string userFile = homePath(kUserSettingsFile);
        const std::string shipped = programPath(kUserSettingsFile);
        if (!isRegularFile(userFile) && isRegularFile(shipped)) corvane::os::copyFile(shipped, userFile);
    } catch (const corvane::Error& e) {
        // The settings load reports what is missing.
        debugTrace("Unable to prepare the home folder: " + e.description());
    }
}

// What runs that ended without their own clean-up left: the files of
// creations whose process is gone (with their journals), work databases
// whose lock nobody holds, folders of unpacking that was cut off and
// almanac work copies. Every error is ignored.
void removeLeftoversOfEndedRuns() {
    const fs::path kva = homePath(kAssociationFolder);
    std::vector<fs::path> stale;
    std::error_code ec;
    for (auto it = fs::directory_iterator(kva, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        for (const char* journal : {"-wal", "-shm", "-journal"}) {
            if (name.ends_with(journal)) name.resize(name.size() - std::string_view(journal).size());
        }
        const auto owner = newAssociationFileOwner(name);
        // This run has made none yet: a file of its pid is an older run's.
        if (!owner || (*owner != ::getpid() && corvane::os::processIsRunning(static_cast<pid_t>(*owner)))) continue;
        stale.push_back(kva / name);
    }
    for (const auto& file : stale) {
        try {
            deleteDatabaseFile(file.string());
        } catch (const corvane::Error& e) {
            debugTrace("Unable to remove " + file.string() + ": " + e.description());
        }
    }
    deleteStaleWorkDatabases(corvane::core::process().homeFolder);
    removeWhatEndedProcessesLeft(kva.string(), kUnpackFolderPrefix);
    // No almanac is being built before this run builds one.
    deleteAlmanacWorkFiles(corvane::core::process().homeFolder);
    // Files half written by a run killed before it renamed them into place
    // (user.xml, settings, associations); this run holds the home folder.
    for (const fs::path& folder : {fs::path(corvane::core::process().homeFolder), kva}) {
        std::error_code walk;
        for (auto it = fs::directory_iterator(folder, walk); !walk && it != fs::directory_iterator(); it.increment(walk)) {
            if (!corvane::os::isPendingFileName(it->path().filename().string())) continue;
            std::error_code removed;
            if (it->is_regular_file(removed)) fs::remove(it->path(), removed);
        }
    }
}

// The installation message of a component that cannot be created.
[[noreturn]] void componentMissing(int step) {
    const std::string title = appTitle();
    corvane::core::showLastMessage(
        "Corvane has detected that not all components are properly installed.  This is is typically due to an "
        "install not being completed properly, or if you have recently uninstalled a previous version of Corvane "
        "AFTER installing Corvane.\n\nPlease re-boot and re-install " +
            title + "  to correct this problem.\n\nError Details: Assertion failed on line " + std::to_string(step),
        title);
    throw ImmediateEnd(corvane::core::kExitStartupRefused);
}

// Runs one numbered step of createGlobalObjects: a component that cannot be
// created ends the program; any other error stops the creation.
bool runStep(int step, const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const corvane::Error& e) {
        if (e.number() == corvane::core::kCannotCreateObject) componentMissing(step);
        writeDebugLog("Creating the global objects stopped at step " + std::to_string(step) + ": " +
                          e.description(),
                      true);
    } catch (const std::exception& e) {
        writeDebugLog("Creating the global objects stopped at step " + std::to_string(step) + ": " + e.what(),
                      true);
    }
    return false;
}

// Creates (step) and registers (step + 1) one object of a later subsystem.
bool createAndRegister(int step, const corvane::core::GlobalObjectFactory& factory) {
    std::shared_ptr<IKeepsTablesOpen> keeper;
    if (!runStep(step, [&] {
            if (factory) keeper = factory();
        })) {
        return false;
    }
    return runStep(step + 1, [&] {
        if (keeper) registerTableKeeper(keeper);
    });
}

// Read-only and shared: programs of several users (each with a home folder
// of their own) read the same install folder, which nothing writes while
// they run.
std::shared_ptr<dao::Database> openReference(const char* file) {
    dao::OpenOptions opt;
    opt.readOnly = true;
    opt.unchanging = true;
    opt.connect = dao::sharedConnect();
    auto db = dao::openDatabase(programPath(file), opt);
    // The open reads only the schema; damage past it would surface in the
    // middle of a season.
    auto rs = db->OpenRecordset("SELECT quick_check FROM pragma_quick_check(1)", dao::dbOpenSnapshot,
                                dao::dbForwardOnly);
    const std::string verdict = rs->IsEOF() ? std::string() : rs->getValue(0).toText();
    rs->Close();
    if (verdict != "ok") {
        db->Close();
        throw dao::Error(dao::errnum::kNotADatabase,
                         "The reference database " + programPath(file) + " is damaged (" + verdict + ").");
    }
    return db;
}

}  // namespace

// ------------------------------------------------------------- start-up

StartupResult Main(const corvane::core::StartupOptions& options) {
    const auto& hooks = corvane::core::startupHooks();
    // What start-up has to say is shown as it ends, before any page exists
    // (the message service of start-up), whether it started or not.
    struct ShowNoticesAtEnd {
        ~ShowNoticesAtEnd() {
            try {
                corvane::core::showNotices();
            } catch (...) {
                // Nothing may stop the start-up's end.
            }
        }
    } showNoticesAtEnd;

    // The folders: shipped files from the install folder, written ones
    // in the home folder.
    corvane::core::process().programFolder = options.programFolder;
    corvane::core::process().homeFolder = corvane::os::prepareHomeFolder(options.homeOption).string();
    corvane::core::process().commandLine = options.commandLine;

    // One program per home folder.
    auto guard = std::make_unique<corvane::os::SingleInstanceGuard>(corvane::core::process().homeFolder);
    if (guard->alreadyRunning()) {
        if (hooks.showRunningInstance && hooks.showRunningInstance(corvane::core::process().homeFolder))
            return StartupResult::AlreadyRunning;
        corvane::core::showLastMessage(appTitle() + " is already running.");
        return StartupResult::AlreadyRunning;
    }
    instanceGuard() = std::move(guard);
    seedHomeFolder();
    removeLeftoversOfEndedRuns();

    // The random source, seeded when a seed is given, and the association cache.
    corvane::core::simulation().random = options.seed ? std::make_shared<corvane::core::CRandom2>(*options.seed)
                            : std::make_shared<corvane::core::CRandom2>();
    createAssocCache();

    // The add-in folder setting is written at every start; errors leave the old value.
    try {
        // A run with a home folder of its own writes nothing outside it.
        fs::path storeFile = options.settingsStoreFile;
        if (storeFile.empty()) {
            storeFile = options.homeOption.empty() ? corvane::os::SettingsStore::userFile()
                                                   : fs::path(corvane::core::process().homeFolder) / kHomeSettingsStoreFile;
        }
        // Add-ins are installed where the program writes: the home folder.
        corvane::os::SettingsStore(storeFile)
            .set(kSettingsApplication, kSettingsSection, kSettingsAddinKey, homePath(kAddinFolder));
    } catch (const corvane::Error& e) {
        debugTrace("Unable to write the add-in folder setting: " + e.description());
    }

    // Asked before the engine settings can force it.
    InIDE();
    refreshPhotoCache("");
    detectDecimalSeparator();
    // The start tick the timings count from.
    corvane::core::simulation().simStartTick = corvane::os::tickCount();
    // Without the reference databases nothing runs.
    try {
        openReferenceDatabases();
    } catch (const corvane::Error& e) {
        corvane::core::showLastMessage(e.description() + "\nPlease re-install " + appTitle() + ".");
        return StartupResult::ReferenceDatabaseRefused;
    }
    // The loader has told the user why, or the settings it loaded
    // cannot be used (a value that does not read).
    try {
        if (!loadEngineSettings("")) return StartupResult::EngineSettingsRefused;
    } catch (const corvane::Error& e) {
        corvane::core::showLastMessage("Unable to use the engine settings file " +
                                       corvane::core::settings().engineSettingsFile + ".\n" + e.description());
        return StartupResult::EngineSettingsRefused;
    }
    // The user's settings and options.
    loadUserSettings();
    applyUserOptions();
    // The screen must take the program's display mode.
    corvane::core::windows().screenInfo =
        options.screenInfo ? options.screenInfo : std::make_shared<corvane::core::CFixedStageScreenInfo>();
    if (!corvane::core::windows().screenInfo || !corvane::core::windows().screenInfo->ensureDisplayMode())
        return StartupResult::DisplayRefused;
    createGlobalObjects();
    // The main window, which the pages' framework makes; without its work
    // database the start fails.
    const auto& openMainWindow = corvane::core::mainWindowHooks().open;
    if (!openMainWindow) throw corvane::Error(corvane::err::kInvalidProcedureCall, "Nothing makes the main window.");
    if (!openMainWindow()) return StartupResult::WorkDatabaseFailed;
    return StartupResult::Started;
}

void createGlobalObjects() {
    auto& G = corvane::core::session();
    const auto& hooks = corvane::core::startupHooks();
    if (!runStep(1, [] { createDiceSimulators(); })) return;
    // Object 2, the message service, is the pages': the headless one stands
    // in when first asked, until the pages install theirs.
    if (!runStep(3, [&] {
            if (!hooks.injuryCatalogue) return;
            if (auto injuries = hooks.injuryCatalogue()) registerTableKeeper(injuries);
        })) {
        return;
    }
    if (!createAndRegister(4, hooks.weatherGen)) return;
    const corvane::core::GlobalObjectFactory coreWorldInfo = [&G]() -> std::shared_ptr<IKeepsTablesOpen> {
        createWorldInfo();
        return G.worldInfo;
    };
    if (!createAndRegister(6, hooks.worldInfo ? hooks.worldInfo : coreWorldInfo)) return;
    if (!runStep(8, [&] {
            if (hooks.dayCompleteHelper) hooks.dayCompleteHelper();
        })) {
        return;
    }
    // Objects 9 and 10, compression and zip archives, are plain functions of their
    // layer, with nothing to create.
    if (!createAndRegister(11, hooks.transactions)) return;
    if (!createAndRegister(13, hooks.kvsnGenerator)) return;
    if (!createAndRegister(15, hooks.mileStones)) return;
    createAndRegister(17, hooks.miscDataManager);
}

// --------------------------------------------------- reference databases

void openReferenceDatabases() {
    auto& G = corvane::core::session();
    if (!G.tablesDb) {
        G.tablesDb = openReference(kTablesFile);
        setDaoBufferSizeByMemory();
    }
    if (!G.customDb) G.customDb = openReference(kCustomFile);
}

void closeReferenceDatabases() {
    auto& G = corvane::core::session();
    for (auto* db : {&G.tablesDb, &G.customDb}) {
        if (*db) {
            try {
                (*db)->Close();
            } catch (const corvane::Error&) {
                // Read-only: nothing is lost.
            }
            db->reset();
        }
    }
}

// ---------------------------------------------------------------- locale

void applyDecimalSeparatorText(const std::string& formatted) {
    auto& G = corvane::core::settings();
    if (formatted.find('.') != std::string::npos) {
        G.europeanNumberMode = false;
        return;
    }
    G.europeanNumberMode = true;
    if (formatted.size() > 1) G.decimalSeparator = formatted[1];
}

void detectDecimalSeparator(const char* localeName) {
    applyDecimalSeparatorText(formatInLocale(localeName, kSeparatorProbe));
}

void resetSessionGlobals() {
    if (const auto& money = corvane::core::startupHooks().loadMoneyFormatSettings) money();
    corvane::core::newAssociation().gStartYear = 0;
    corvane::core::session().gMultiplayer = false;
    corvane::core::login().gOnlinePassword.clear();
    corvane::core::newAssociation().gReplaySeasonYear = 0;
    corvane::core::newAssociation().gSandbox = false;
    corvane::core::newAssociation().gRealPlayersChosen = false;
    corvane::core::process().fatalExitFlag = false;
    corvane::core::session().rosterFixPending = false;
    corvane::core::session().gbRestrictPlayerWindow = false;
    corvane::core::session().releasedFreeAgentPending = false;
    corvane::core::session().releasedFreeAgentID = 0;
    corvane::core::session().gFictionalPlayers = true;
}

// ------------------------------------------------------------------ exits

const std::string& commandLine() { return corvane::core::process().commandLine; }

void releaseSingleInstance() { instanceGuard().reset(); }

}  // namespace corvane::core
