#include "core/association.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <locale>
#include <optional>
#include <sstream>

#include "core/app_title.h"
#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/association_state.h"
#include "core/db_buffers.h"
#include "core/engine_settings.h"
#include "core/expack_extension.h"
#include "core/file_compaction.h"
#include "core/app_context.h"
#include "core/kill_points.h"
#include "core/league_caches.h"
#include "core/lifecycle_hooks.h"
#include "core/login_state.h"
#include "core/notices.h"
#include "core/paths.h"
#include "core/user_settings.h"
#include "core/world_info.h"
#include "platform/base/text.h"
#include "platform/base/invariants.h"
#include "platform/dao/dao.h"
#include "platform/os/files.h"
#include "platform/os/paths.h"

namespace corvane::core {

using corvane::Variant;
using corvane::core::CWorldInfo;
namespace assnState = corvane::core::assnState;
namespace fs = std::filesystem;

namespace {

constexpr const char* kTeamLogoFolder = "\\html\\images";
constexpr const char* kTeamLogoPattern = "teamlogo*.gif";
constexpr const char* kStandardEngineSettingsName = "corvane.xml";
constexpr const char* kEngineSettingsFolder = "\\xml";
// The schema version this program writes; older files need the upgrade,
// which reaches back to the oldest one here.

using corvane::lowerAscii;

// The last component of a path written with either separator.
std::string lastComponent(const std::string& path) {
    const auto cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

dao::OpenOptions connectOptions(bool exclusive, bool readOnly) {
    dao::OpenOptions o;
    o.exclusive = exclusive;
    o.readOnly = readOnly;
    // Read as it lies: this program holds the home folder, and a file it has
    // not open nobody writes. A plain read-only open of a file in the log's
    // journal mode would leave a log and its index beside it.
    o.unchanging = readOnly;
    // No statement, a patch file's included, may turn on writes to the schema.
    o.defensive = true;
    o.connect = sharedConnectString();
    return o;
}

// Why a file is not opened: the message, its title, and the reason in a
// few words (for lists of files).
struct Refusal {
    std::string text;
    std::string title;
    std::string reason;
};

// A database file shorter than its own header says it is has lost its end.
// A write-ahead log or a journal beside it may still hold that end, and the
// file is then judged by the database itself.
std::optional<std::string> cutShort(const std::string& fileName) {
    std::error_code ec;
    for (const char* beside : {"-wal", "-journal"}) {
        const auto size = fs::file_size(fileName + beside, ec);
        if (!ec && size > 0) return std::nullopt;
    }
    unsigned char head[100] = {};
    {
        std::ifstream in(fileName, std::ios::binary);
        if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return std::nullopt;
    }
    if (std::memcmp(head, "SQLite format 3", 16) != 0) return std::nullopt;
    auto word = [&](int at) {
        return std::uint32_t{head[at]} << 24 | std::uint32_t{head[at + 1]} << 16 | std::uint32_t{head[at + 2]} << 8 |
               std::uint32_t{head[at + 3]};
    };
    const std::uint32_t pageSize = head[16] == 0 && head[17] == 1 ? 65536u : (std::uint32_t{head[16]} << 8 | head[17]);
    // The page count of the header holds only when its change counter and its valid-for agree.
    if (word(24) != word(92)) return std::nullopt;
    const std::uint64_t wanted = std::uint64_t{word(28)} * pageSize;
    const auto size = fs::file_size(fileName, ec);
    if (ec || size >= wanted) return std::nullopt;
    return "cut short (" + std::to_string(size) + " of " + std::to_string(wanted) + " bytes)";
}

// The World row's season state as written, when it is a number no step
// knows; a state that cannot be read is left to the World row's own repair.
template <class Scalar>
std::optional<std::string> unknownState(Scalar& scalar) {
    try {
        const Variant v = scalar("SELECT State FROM World");
        if (v.isNull() || v.isEmpty()) return std::nullopt;
        const double state = v.toDouble();
        const bool whole = std::isfinite(state) && state == std::trunc(state) && std::fabs(state) <= INT32_MAX;
        if (whole && assnState::isKnown(static_cast<std::int32_t>(state))) return std::nullopt;
        return v.toText();
    } catch (const corvane::Error&) {
        return std::nullopt;
    }
}

// Why the file cannot be an open association, read through a read-only
// handle before the file is opened for writing (which already changes it:
// its journal becomes a write-ahead log); nothing when it may be opened.
// Files of the current schema are known, older ones down to oldestVersion
// (the upgrade of league file maintenance decides from there); a file from
// a newer program never is.
std::optional<Refusal> refusalOf(const std::string& fileName, std::int32_t oldestVersion) {
    const std::string app = appTitle();
    const std::string incompatible = app + " - Incompatible Game Version";
    const std::string name = "The association file " + fileName;
    if (const auto shortened = cutShort(fileName)) {
        return Refusal{name + " is damaged: it is " + *shortened + ". It cannot be opened.", app,
                       "damaged: it is " + *shortened};
    }
    auto db = dao::openDatabase(fileName, connectOptions(false, true));
    auto scalar = [&](const std::string& sql) {
        auto rs = db->OpenRecordset(sql, dao::dbOpenSnapshot, dao::dbForwardOnly);
        const Variant v = rs->IsEOF() ? Variant(corvane::Null) : rs->getValue(0);
        rs->Close();
        return v;
    };
    std::optional<double> version;
    if (tableExists("Version", *db)) {
        try {
            if (const Variant v = scalar("SELECT VersionNumber FROM Version"); !v.isNull()) version = v.toDouble();
        } catch (const corvane::Error&) {
            // Not a number: no version this program knows.
        }
    }
    std::optional<Refusal> refusal;
    if (!version) {
        refusal = Refusal{name + " has no version: it is no association file of " + app + " and cannot be opened.",
                          incompatible, "no association file (it has no version)"};
    } else if (*version > kSchemaVersion) {
        const std::string versions = "file version " + std::to_string(static_cast<long long>(*version)) +
                                     ", this program knows " + std::to_string(kSchemaVersion);
        refusal = Refusal{name + " was made by a newer version of " + app + " (" + versions + ") and cannot be opened.",
                          incompatible, "made by a newer version of " + app + " (" + versions + ")"};
    } else if (*version < oldestVersion && oldestVersion == kOldestUpgradableVersion) {
        refusal = Refusal{olderFileRefusalText(), olderFileRefusalTitle(), "made by an older version of " + app};
    } else if (*version < oldestVersion) {
        refusal = Refusal{name + " was made by an older version of " + app + " and cannot be opened.", incompatible,
                          "made by an older version of " + app};
    } else if (!tableExists("World", *db)) {
        refusal = Refusal{name + " is damaged: its World table is missing. It cannot be opened.", app,
                          "damaged: its World table is missing"};
    } else if (scalar("SELECT COUNT(*) FROM World").toLong() == 0 && !corvane::core::session().buildingNewAssociation) {
        refusal = Refusal{name + " is damaged: its World table holds no row. It cannot be opened.", app,
                          "damaged: its World table holds no row"};
    } else if (const auto state = unknownState(scalar)) {
        // No step goes on from it: opened, the file would wait for ever.
        const std::string what = "its season state " + *state + " is none this program knows";
        refusal = Refusal{name + " is damaged: " + what + ". It cannot be opened.", app, "damaged: " + what};
    }
    db->Close();
    return refusal;
}

// The team logo files of the last association are removed before the open
// one's are written.
void refreshTeamLogos() {
    const fs::path folder = homePath(kTeamLogoFolder);
    for (const auto& name : corvane::os::listFiles(folder, kTeamLogoPattern)) {
        corvane::os::deleteFile(folder / name);
    }
    if (auto& f = lifecycleHooks().exportAllTeamLogos) f();
}

// One pass of the opening loop. CompactedAgain: the upgrade asked for a
// compaction, which has closed, compacted and reopened the file, and the
// next pass finishes the open.
enum class PassResult { Done, CompactedAgain, Refused };

PassResult openPass(const std::string& fileName, bool exclusive, corvane::core::Answerer& owner) {
    auto& hooks = lifecycleHooks();
    if (corvane::core::session().assocDb) closeAssociation();
    CORVANE_ASSERT(!corvane::core::session().assocDb, "a second association opened over " + fileName);
    if (const auto refusal = refusalOf(fileName, hooks.upgradeLeagueFile ? kOldestUpgradableVersion : kSchemaVersion)) {
        corvane::core::leaveNotice(refusal->text, true);
        return PassResult::Refused;
    }
    // Development mode opens the file shared as well; the layer keeps no
    // disk statistics to reset.
    corvane::core::session().assocDb = dao::openDatabase(fileName, connectOptions(exclusive && !InIDE(), false));

    const bool accepted = hooks.upgradeLeagueFile ? hooks.upgradeLeagueFile(owner) : true;
    if (!accepted) {
        if (corvane::core::session().assocDb) corvane::core::session().assocDb->Close();
        corvane::core::session().assocDb.reset();
        return PassResult::Refused;
    }
    const std::string name = corvane::core::session().assocDb->Name();
    for (auto& ext : corvane::core::addInExtensions().registeredExtensions) {
        if (ext) ext->setLeagueDatabase(corvane::core::session().assocDb, name);
    }
    if (!corvane::core::session().assocDb)
        throw dao::Error(dao::errnum::kNoDatabase, "An add-in left no association database.");
    // The upgrade commits or undoes each of its steps: the file opens with no write under way.
    CORVANE_ASSERT(corvane::core::session().assocDb->transactionDepth() == 0,
                   fileName + " opened inside a transaction of its upgrade");
    setDaoBufferSizeByMemory();
    if (hooks.renewOnlineLeagueObject) hooks.renewOnlineLeagueObject();
    openPersistentRecordsets();
    openStoredQueries();
    cacheLeagueDH();
    cacheTeamLeagues();

    if (!corvane::core::session().upgradeWantsCompaction) {
        corvane::core::watchAssociationWrites();
        return PassResult::Done;
    }
    owner.tellFirst("In order to complete the upgrade process " + appTitle() +
                    " will now compact the association database.  This may take a few minutes.  Please be patient...");
    setWaitCursor(true);
    corvane::core::session().upgradeWantsCompaction = false;
    compactAssociationFile(true, false, CompactMode::Normal, reopenAssociation);
    setWaitCursor(false);
    return PassResult::CompactedAgain;
}

}  // namespace

std::string sharedConnectString() { return dao::sharedConnect(); }

std::string editionName(int which) {
    static const char* const kEditions[] = {" Classic", " Gold", " Platinum"};
    return appTitle() + kEditions[which < 1 || which > 3 ? 2 : which - 1];
}

std::string olderFileRefusalText() {
    const std::string app = appTitle();
    return "Due to new features and functions that are incompatible with previous versions of the game, " + app +
           " does not support upgrading existing associations from " + editionName(1) + " or " + editionName(2) +
           ".  Please start a new association, or load one that was created with this version of " + editionName(3) +
           ".";
}

std::string olderFileRefusalTitle() { return appTitle() + " - Incompatible Game Version"; }

void assocExecute(std::string_view sql, const std::vector<Variant>& params) {
    auto& db = corvane::core::session().assocDb;
    if (!db || !db->isOpen()) throw dao::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set.");
    db->Execute(sql, params);
    // A statement outside a transaction is committed by itself.
    if (db->transactionDepth() == 0) corvane::core::noteAssociationWriteEnded();
}

std::string associationEngineSettingsPath(const std::string& xmlFile, const std::string& associationFile) {
    const std::string lower = lowerAscii(xmlFile);
    if (lower.empty() || lower.find("\\corvane.xml") != std::string::npos ||
        lower.find("/corvane.xml") != std::string::npos) {
        return {};
    }
    // Only the name is taken from the data: the file is looked for where the
    // program keeps engine settings and beside the association.
    const std::string name = lastComponent(xmlFile);
    if (!corvane::os::isSafeName(name) || lowerAscii(name) == kStandardEngineSettingsName) return {};
    const fs::path inProgram = fs::path(programPath(kEngineSettingsFolder)) / name;
    if (isRegularFile(inProgram.string())) return inProgram.string();
    if (!associationFile.empty()) {
        const fs::path besideAssociation = fs::path(associationFile).parent_path() / name;
        if (isRegularFile(besideAssociation.string())) return besideAssociation.string();
    }
    return {};
}

void reopenAssociation(const std::string& fileName) { openAssociation(fileName, false, 0, false); }

bool openAssociation(const std::string& fileName, bool commissionerIfNoLogin, std::int32_t loginTeamID,
                     bool exclusive, corvane::core::Answerer& owner) {
    auto& hooks = lifecycleHooks();
    corvane::core::session().currentAssociationFile = fileName;
    // A compaction asked for by the upgrade reopens the file through
    // this same operation; the next pass finishes this call.
    for (;;) {
        const PassResult r = openPass(fileName, exclusive, owner);
        if (r == PassResult::Refused) return false;
        if (r == PassResult::Done) break;
    }
    // The teams' logos of this file.
    refreshTeamLogos();
    // Only a multiplayer association opens in commissioner mode.
    if (!corvane::core::session().gMultiplayer) setCommissionerMode(false);
    // The settings and the login.
    corvane::core::login().loginCancelled = false;
    CWorldInfo& world = worldInfo();
    world.setFileRepair([] { compactAssociationFile(true, false, CompactMode::EvenInFastMode, reopenAssociation); });
    world.loadAssociationSettings(hooks.mainWindow, commissionerIfNoLogin, loginTeamID);
    // A cancelled login closes the association.
    if (corvane::core::login().loginCancelled) {
        closeAssociation();
        return false;
    }
    // The world row, once read, says whether it is multiplayer.
    const bool worldRow = world.isLoaded();
    if (worldRow ? !world.getBool(corvane::core::winMultiPlayer) : !corvane::core::session().gMultiplayer)
        setCommissionerMode(false);
    // A login that reopened another file has finished the opening there.
    if (corvane::core::login().associationReopened) return false;
    // A fired user loses his team; the replay mode is noted.
    if (worldRow) {
        if (!corvane::core::process().fatalExitFlag) {
            if (world.getBool(corvane::core::winFired)) {
                setHumanTeamID(0);
                corvane::core::leaveNotice(
                    "You have been fired.  This association will continue, however you will no longer have control "
                    "of a team.");
            }
            if (hooks.refreshHumanTeamGlobals) hooks.refreshHumanTeamGlobals(false);
            corvane::core::session().gFictionalPlayers = !world.getBool(corvane::core::winRealPlayers);
            corvane::core::session().rosterSizeCopy = world.getLong(corvane::core::winRosterSize);
            createAssocCache();
        }
        // Only into the user settings: an empty document would mean the engine settings.
        if (!fileName.empty() && corvane::core::settings().userSettings) {
            setXMLValue("//LAST_ASSOCIATION", homeRelativePath(fileName), corvane::core::settings().userSettings);
            // An unattended run may end by a kill: "/AUTORESUME" finds the file here.
            if (corvane::core::simulation().unattendedAutoPlay) saveUserSettings();
        }
    }
    // Work the upgrade left for the opening.
    // What the opening must still do is said before the wait.
    if (corvane::core::session().upgradeWantsScoutTradeValues && hooks.rebuildScoutTradeValues) {
        owner.tellFirst("Corvane needs to perform some additional processing on your association.  This may take "
                         "some time, please be patient");
        hooks.rebuildScoutTradeValues();
    }
    if (corvane::core::session().upgradeWantsRosterMoves && hooks.makeComputerTeamsRosterMoves)
        hooks.makeComputerTeamsRosterMoves();
    // The association's own engine settings.
    if (worldRow) loadEngineSettings(associationEngineSettingsPath(world.getText(corvane::core::winXML), fileName));
    // A rollover written but never finished by the season recap.
    const auto& resume = lifecycleHooks().resumeSeasonRollover;
    if (worldRow && resume && resume(owner)) {
        // The rollover finished where it had stopped.
    } else if (corvane::core::session().userOpenFlag && worldRow &&
               world.getLong(corvane::core::winState) == assnState::kRolloverWritten) {
        corvane::core::leaveNotice(
            "This association appears to have been closed down improperly during off season processing.  Corvane "
            "will attempt to recover it.");
        assocExecute("UPDATE World SET State = ?", {assnState::kAmateurDraft});
    }
    corvane::core::session().userOpenFlag = false;
    // What the opening wrote is committed: the pages' messages run from here on.
    CORVANE_ASSERT(!associationWriteOpen(), fileName + " left a write open by its opening");
    corvane::core::noteAssociationOpened();
    return true;
}

std::string associationDefect(const std::string& fileName) {
    // The open association opened; a second connection to it could take its write-ahead log away.
    std::error_code ec;
    if (corvane::core::session().assocDb && !corvane::core::session().currentAssociationFile.empty() &&
        fs::equivalent(fileName, corvane::core::session().currentAssociationFile, ec)) {
        return {};
    }
    try {
        const auto refusal =
            refusalOf(fileName, lifecycleHooks().upgradeLeagueFile ? kOldestUpgradableVersion : kSchemaVersion);
        if (refusal) return refusal->reason;
        std::string dateText;
        readAssociationHeader(fileName, dateText);
        return {};
    } catch (const std::exception&) {
        return kDamagedOrNoDatabase;
    }
}

std::string readAssociationHeader(const std::string& fileName, std::string& dateText) {
    // The open association is read through its own connection: a second
    // one, closed while the first writes, can take the write-ahead log away
    // from it, and what it writes afterwards never reaches the file.
    auto& G = corvane::core::session();
    std::error_code ec;
    const bool open = G.assocDb && !G.currentAssociationFile.empty() &&
                      fs::equivalent(fileName, G.currentAssociationFile, ec);
    auto db = open ? G.assocDb : dao::openDatabase(fileName, connectOptions(false, true));
    auto rs = db->OpenRecordset("SELECT WorldName, CurrentYear, CurrentMonth, CurrentDay FROM World", dao::dbOpenDynaset);
    std::string name;
    if (!rs->IsEOF()) {
        std::tm tm{};
        tm.tm_year = rs->get("CurrentYear").toLong() - 1900;
        tm.tm_mon = rs->get("CurrentMonth").toLong() - 1;
        tm.tm_mday = rs->get("CurrentDay").toLong();
        std::ostringstream out;
        try {
            out.imbue(std::locale(""));
        } catch (const std::exception&) {
        }
        out << std::put_time(&tm, "%x");
        dateText = out.str();
        const Variant v = rs->get("WorldName");
        name = v.isNull() ? std::string() : v.toText();
    }
    rs->Close();
    if (!open) db->Close();
    return name;
}

void executeOnAssociationFile(const std::string& statement) {
    auto db = dao::openDatabase(corvane::core::session().currentAssociationFile, connectOptions(false, false));
    db->Execute(statement);
    db->Close();
}

bool tableExists(std::string_view tableName, dao::Database& db) {
    db.refreshTableDefs();
    const std::string wanted = lowerAscii(std::string(tableName));
    for (const auto& name : db.tableNames()) {
        if (lowerAscii(name) == wanted) return true;
    }
    return false;
}

}  // namespace corvane::core
