/*
 * Gives access to the World settings row of the open association and takes care of loading it.
 * Reads go by field index through kFields, apart from a few values that are computed from Team and
 * Games. Writes bypass the open recordset with an UPDATE on the database, after which the settings
 * are loaded again unless a fast simulation runs. loadAssociationSettings wraps loadOnce in one
 * repair attempt and ends the program through giveUpUnreadableFile when that does not help. The
 * object itself lives in the session, where createWorldInfo puts it and worldInfo finds it.
 */
#include "core/world_info.h"

#include <cstdlib>
#include <exception>
#include <string_view>
#include <vector>

#include "core/app_title.h"
#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/db_files.h"
#include "core/exits.h"
#include "core/app_context.h"
#include "core/kill_points.h"
#include "core/lifecycle_hooks.h"
#include "core/login_state.h"
#include "core/notices.h"
#include "platform/base/error.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"

namespace corvane::core {

using corvane::Variant;

namespace {

// Numbered slots of the association cache.
constexpr int kSlotGamesPerSeason = 4;
// Cleared on each World write, unlike the games-per-season slot, which the write leaves alone.
constexpr int kSlotCurrentDate = 9;
constexpr std::int32_t kRegularSeasonGameType = 0;
// Share of the rows in Games after which the deadline falls, for season lengths without a fixed
// date.
constexpr double kTradeDeadlineShare = 0.7;

// Decides how a value is converted on the way in and out. Computed fields are answered by a case
// in WorldInfoData and None fields read as an empty value; neither has a column.
enum class Kind { Text, Long, Number, YesNo, Computed, None };

// An entry's position in kFields is its field index, so entries must not be reordered or left out.
// A writable entry needs a column, because the write puts the name into its SQL, and a Computed
// entry needs its own case in the reading WorldInfoData, which would otherwise use the null column
// name.
struct WorldField {
    const char* column;  // nullptr: the index has no column to write
    Kind kind;
    bool writable;
};

// The World row by EWorlInfoFields index.
constexpr WorldField kFields[kWorldFieldCount] = {
    {"WorldName", Kind::Text, true},             // 0
    {"State", Kind::Long, true},                 // 1
    {"SalaryCap", Kind::Long, true},             // 2
    {"SalaryCapAmount", Kind::Long, true},       // 3
    {"NumLeagues", Kind::Long, true},            // 4
    {"NumGames", Kind::Long, true},              // 5
    {"NumDivisions", Kind::Long, true},          // 6
    {"FinancialModel", Kind::YesNo, true},       // 7
    {"NumTeams", Kind::Long, true},              // 8
    {"YearsPlayed", Kind::Long, true},           // 9
    {"CurrentYear", Kind::Long, true},           // 10
    {"CurrentMonth", Kind::Long, true},          // 11
    {"CurrentDay", Kind::Long, true},            // 12
    {"Configuration", Kind::Long, true},         // 13
    {"UseEqualPoints", Kind::Long, true},        // 14
    {"HumanPlayerFired", Kind::YesNo, false},    // 15
    {"StartYear", Kind::Long, false},            // 16
    {"Version", Kind::Long, true},               // 17
    {nullptr, Kind::Computed, false},            // 18 games played, per 162
    {nullptr, Kind::Computed, false},            // 19 games per season
    {"RealPlayers", Kind::YesNo, false},         // 20
    {"PlayerAffinity", Kind::YesNo, true},       // 21
    {"OffenseAdj", Kind::Number, false},         // 22
    {"RealYearBAVG", Kind::Number, false},       // 23
    {nullptr, Kind::Computed, false},            // 24 trade deadline
    {"AnnouncedChamps", Kind::YesNo, true},      // 25
    {"RevealRatings", Kind::YesNo, true},        // 26
    {"Injuries", Kind::YesNo, true},             // 27
    {"Trades", Kind::YesNo, true},               // 28
    {"SpringTraining", Kind::YesNo, true},       // 29
    {"SimMinors", Kind::YesNo, true},            // 30 (reads always True)
    {"GameStyle", Kind::Long, true},             // 31
    {"AppendRealYear", Kind::YesNo, true},       // 32
    {"RosterSize", Kind::Long, true},            // 33
    {"Inflation", Kind::YesNo, true},            // 34
    {"CreateVersion", Kind::Long, true},         // 35
    {"DefaultRotationSize", Kind::Long, true},   // 36
    {"ExpansionPossible", Kind::YesNo, true},    // 37
    {"ScheduleFile", Kind::Text, true},          // 38
    {"ReplayMode", Kind::YesNo, true},           // 39
    {"MultiPlayer", Kind::YesNo, true},          // 40
    {"Password", Kind::Text, true},              // 41
    {"GUID_ID", Kind::Text, true},               // 42
    {"FTPAddress", Kind::Text, true},            // 43
    {"FTPFolder", Kind::Text, true},             // 44
    {"FTPUserName", Kind::Text, true},           // 45
    {"FTPPassword", Kind::Text, true},           // 46
    {"NonPASV", Kind::YesNo, true},              // 47
    {nullptr, Kind::None, false},                // 48 winVetYears
    {"XMLFile", Kind::Text, true},               // 49
    {"Finances", Kind::YesNo, true},             // 50
    {"RatingsScale", Kind::Long, true},          // 51 (reads as a number)
    {"Photos", Kind::YesNo, true},               // 52
    {"GUID_UPLOAD_TOKEN", Kind::Text, true},     // 53
    {"SandBox", Kind::YesNo, true},              // 54
    {"URL", Kind::Text, true},                   // 55
    {nullptr, Kind::None, false},                // 56 winA
    {nullptr, Kind::None, false},                // 57 winAA
    {nullptr, Kind::None, false},                // 58 winAAA
    {"Closer", Kind::YesNo, true},               // 59
};

// The table is a plain array, so the index is checked here. Both WorldInfoData methods call this
// first, and a bad index therefore throws even while no table is open.
const WorldField& fieldOf(int index) {
    if (index < 0 || index >= kWorldFieldCount) {
        throw Error(err::kSubscriptOutOfRange, "World field " + std::to_string(index) + " does not exist.");
    }
    return kFields[index];
}

// The leading numeric part of a text ("12.5abc" -> 12.5; none -> 0).
double leadingNumber(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    // The sign and digits are scanned by hand to fix where the number ends. strtod alone would
    // also take forms such as "1e3" or "0x10"; here they give 1 and 0.
    size_t j = i;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    bool digits = false, point = false;
    for (; j < s.size(); ++j) {
        if (s[j] >= '0' && s[j] <= '9') {
            digits = true;
        } else if (s[j] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // A lone sign or point has no digit and counts as no number; ".5" has one and gives 0.5.
    if (!digits) return 0;
    // strtod needs a terminated string, which a string_view does not promise, hence the copy.
    return std::strtod(std::string(s.substr(i, j - i)).c_str(), nullptr);
}

// The value a let binds for a column of that kind.
Variant boundValue(Kind kind, const Variant& v) {
    // Null is passed on before any conversion, so a field of any kind can be set to Null.
    if (v.isNull()) return v;
    switch (kind) {
        case Kind::Text: return v.toText();
        // Jet stores True as -1, not 1.
        case Kind::YesNo: return v.toBool() ? -1 : 0;
        // Covers Long and Number alike: a numeric value is bound as it is, anything else is
        // converted to a double first.
        default: return v.isNumeric() ? v : Variant(v.toDouble());
    }
}

// Null while the session has no cache. Callers test for that and then work without one.
CAssocCache* cache() { return core::session().assocCache.get(); }

// Runs a query for a single number. The value is taken out before the recordset is closed, and
// Null counts as 0.
std::int32_t firstLong(const std::string& sql, const std::vector<Variant>& params = {}) {
    auto rs = openAssocRecordset(sql, dao::dbOpenSnapshot, dao::dbForwardOnly, params);
    const Variant v = rs->getValue(0);
    rs->Close();
    return v.isNull() ? 0 : v.toLong();
}

}  // namespace

CWorldInfo::~CWorldInfo() = default;

bool CWorldInfo::isOpen() const { return world_ && world_->isOpen(); }
// Differs from isOpen when the World table opened but had no row: loaded_ is false then.
bool CWorldInfo::isLoaded() const { return isOpen() && loaded_; }
// A closed table counts as being at its end, so callers need no separate check before they ask.
bool CWorldInfo::WorldEOF() const { return !isOpen() || world_->IsEOF(); }

void CWorldInfo::closeTables() {
    if (world_) {
        // The recordset may have been closed already from elsewhere, so it is closed only if still
        // open; the pointer is dropped in either case.
        if (world_->isOpen()) world_->Close();
        world_.reset();
    }
}

void CWorldInfo::reopen() {
    // Opens only what had been opened before: without a World recordset the call does nothing. The
    // league names and loaded_ stay as they are.
    if (!world_) return;
    closeTables();
    world_ = openAssocRecordset("World", dao::dbOpenTable, 0);
}

Variant CWorldInfo::column(const char* name) const {
    CORVANE_ASSERT(world_ != nullptr, std::string("World.") + name + " read while the table is closed");
    return world_->get(name);
}

std::string CWorldInfo::getText(int index) {
    const Variant v = WorldInfoData(index);
    // Null and empty values both become an empty string, so the caller cannot tell them from a
    // stored empty text.
    return v.isNull() || v.isEmpty() ? std::string() : v.toText();
}

Variant CWorldInfo::WorldInfoData(int index) {
    const WorldField& field = fieldOf(index);
    // With no open table, or once the login state says that the association was reopened, a read
    // gives an empty value instead of an error.
    if (!isOpen() || core::login().associationReopened) return {};
    switch (index) {
        case winNumGamesPlayedNorm162: return gamesPlayedNorm162();
        case winNumGamesPerSeason: return gamesPerSeason();
        case winTradeDeadlineDate: return tradeDeadline().toIso();
        case winSimMinors: return true;
        case winGameStyle:
            // This field has a stand-by value in the session for a World table without a row; the
            // other column fields go on to read the recordset.
            if (world_->IsEOF()) return core::session().gGameStyle;
            break;
        case winRatingsScale: {
            const Variant v = column(field.column);
            // The column may hold text after the number, so only its leading part counts; Null
            // becomes an empty text and so 0.
            return leadingNumber(v.isNull() ? std::string() : v.toText());
        }
        default: break;
    }
    if (field.kind == Kind::None) return {};
    const Variant v = column(field.column);
    // Turns the stored -1 or 0 into a bool. Null is left as Null, so it does not pass for False.
    if (field.kind == Kind::YesNo && !v.isNull()) return v.toBool();
    return v;
}

void CWorldInfo::WorldInfoData(int index, const Variant& value) {
    const WorldField& field = fieldOf(index);
    // Every write may change the league date, so the kept one is dropped.
    if (auto* c = cache()) c->clearSlot(kSlotCurrentDate);
    if (!field.writable) {
        throw dao::Error(dao::errnum::kSyntax, "Syntax error in UPDATE statement: World field " +
                                                   std::to_string(index) + " has no column to write.");
    }
    auto& db = core::session().assocDb;
    if (!db || !db->isOpen()) throw dao::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set.");
    // The column name comes from the constant table and only the value from the caller, which is
    // bound. There is no WHERE: World is treated as a table with one row.
    db->Execute(std::string("UPDATE World SET [") + field.column + "] = ?", {boundValue(field.kind, value)});
    // A statement outside a transaction is committed by itself.
    if (db->transactionDepth() == 0) noteAssociationWriteEnded();
    // The null listener means that nobody is told of a state change by this reload. Fast
    // simulation leaves the reload out.
    if (!core::simulation().fastSimulationMode) loadAssociationSettings(nullptr, false, 0);
}

Variant CWorldInfo::gamesPlayedNorm162() {
    dao::Database* db = core::session().assocDb.get();
    const std::uint64_t version = db ? db->tableVersion("Team") : 0;
    // The kept count holds for one database handle and one version of the Team table, so a change
    // to Team or another database leads to a new query. Without a database the query is made each
    // time.
    if (!db || db != playedDb_ || version != playedVersion_) {
        played_ = firstLong("SELECT (Wins + Losses) AS GP FROM Team WHERE TeamID = 1");
        playedDb_ = db;
        playedVersion_ = version;
    }
    const std::int32_t gp = played_;
    const std::int32_t games = column("NumGames").toLong();
    // A full season needs no scaling, and the count is returned as an integer; every other length
    // gives a double.
    if (games == kFullSeasonGames) return gp;
    if (games == 0) throw Error(corvane::err::kDivisionByZero, "Division by zero");
    // Scales to a full season: with 162 as the full length, 40 games played out of 81 give 162 *
    // 40 / 81 = 80. The cast comes first, so the division keeps its fraction.
    return static_cast<double>(kFullSeasonGames) * gp / games;
}

std::int32_t CWorldInfo::gamesPerSeason() {
    CAssocCache* c = cache();
    if (c && c->isSlotSet(kSlotGamesPerSeason)) return c->getLong(kSlotGamesPerSeason);
    // Team 1 stands for all teams. Its home and away games are counted separately and added, so 81
    // and 81 give 162; other game types are left out.
    const std::int32_t n =
        firstLong("SELECT (Count(*)) FROM Games WHERE HomeTeamID = 1 AND GameType = ?", {kRegularSeasonGameType}) +
        firstLong("SELECT (Count(*)) FROM Games WHERE VisTeamID = 1 AND GameType = ?", {kRegularSeasonGameType});
    // Kept even when it is 0; later calls use the slot as long as it is set.
    if (c) c->setLong(kSlotGamesPerSeason, n);
    return n;
}

Date CWorldInfo::tradeDeadline() {
    constexpr std::int32_t kHalfSeasonShort = 81, kHalfSeasonLong = 82;
    const std::int32_t n = gamesPerSeason();
    const int year = column("CurrentYear").toLong();
    // Full seasons have their deadline on July 31 and half seasons of 81 or 82 games on May 31.
    // Any other length takes the date of a game found by its place in the schedule.
    if (n == kFullSeasonGames) return Date{year, 7, 31};
    if (n == kHalfSeasonShort || n == kHalfSeasonLong) return Date{year, 5, 31};
    return tradeDeadlineDate();
}

Date CWorldInfo::tradeDeadlineDate() {
    auto games = openAssocRecordset("Games", dao::dbOpenTable, 0);
    // The walk below counts rows, so its result depends on the order; the index fixes it to the
    // primary key.
    games->setIndex("PrimaryKey");
    Date result;  // the zero date
    if (!games->IsEOF()) {
        games->MoveFirst();
        // Going to the last row and back is the usual DAO way to get a complete RecordCount; the
        // walk then starts at the first row.
        games->MoveLast();
        games->MoveFirst();
        // Ten games give 7, and seven moves from the first row end on the eighth. Five games give
        // 3.5, which rounds to the even 4 and ends on the fifth, the last.
        const auto n = roundHalfEvenInt(static_cast<double>(games->RecordCount()) * kTradeDeadlineShare);
        // With a single game 0.7 rounds to 1, past the only row: that game
        // is the deadline then.
        for (std::int64_t i = 0; i < n; ++i) {
            games->MoveNext();
            if (games->IsEOF()) {
                games->MoveLast();
                break;
            }
        }
        // Games supplies only month and day; the year is the current one of the World row.
        result = Date{column("CurrentYear").toLong(), games->get("GameMonth").toLong(), games->get("GameDay").toLong()};
    }
    games->Close();
    return result;
}

bool CWorldInfo::hasUncompletedGames(std::int32_t gameType) {
    std::string sql = "SELECT GamesID FROM Games WHERE (Completed = False)";
    std::vector<Variant> params;
    // -1 asks for games of every type and leaves the second condition out.
    if (gameType != -1) {
        sql += " AND (GameType = ?)";
        params.emplace_back(gameType);
    }
    auto rs = openAssocRecordset(sql, dao::dbOpenSnapshot, dao::dbForwardOnly, params);
    // One row is enough for the answer, so the rows are neither counted nor read.
    const bool any = !rs->IsEOF();
    rs->Close();
    return any;
}

std::string CWorldInfo::leagueName(std::int32_t leagueID) const {
    auto it = leagueNames_.find(std::to_string(leagueID));
    if (it == leagueNames_.end()) {
        // An unknown ID is an error, unlike a league whose name is Null: that one is in the map
        // with an empty text.
        throw Error(err::kInvalidProcedureCall, "League " + std::to_string(leagueID) + " is not loaded.");
    }
    return it->second;
}

void CWorldInfo::loadLeagueNames() {
    {
        auto rs = openAssocRecordset("SELECT MAX(GamesID) FROM Games", dao::dbOpenSnapshot, 0);
        const Variant v = rs->IsEOF() ? Variant(Null) : rs->getValue(0);
        // MAX over an empty Games table gives one row holding Null, which becomes 0, the same as
        // for no row at all.
        lastGameID_ = v.isNull() ? 0 : static_cast<std::int32_t>(roundHalfEvenInt(v.toDouble()));
        rs->Close();
    }
    // Cleared first, so leagues of a previously loaded association do not stay in the map.
    leagueNames_.clear();
    auto rs = openAssocRecordset("SELECT * FROM LEAGUE", dao::dbOpenDynaset, 0);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const Variant name = rs->get("LeagueName");
        leagueNames_[std::to_string(rs->get("LeagueID").toLong())] = name.isNull() ? std::string() : name.toText();
    }
    rs->Close();
}

void CWorldInfo::loadOnce(const std::shared_ptr<IStateChangeNotify>& listener, bool commissionerIfNoLogin,
                          std::int32_t humanTeamID) {
    // Replaces the earlier listener even when the new one is null.
    listener_ = listener;
    closeTables();
    world_ = openAssocRecordset("World", dao::dbOpenTable, 0);
    if (world_->IsEOF()) {
        // A World table without a row is not an error: the recordset stays open, but league names,
        // human team and listener are passed over.
        loaded_ = false;
        return;
    }
    loaded_ = true;
    loadLeagueNames();
    if (humanTeamID != 0) {
        // A team ID other than 0 is taken as given; 0 leaves the choice to the hook, if one is
        // set.
        setHumanTeamID(humanTeamID);
    } else if (auto& refresh = core::lifecycleHooks().refreshHumanTeamGlobals) {
        refresh(commissionerIfNoLogin);
    }
    // The open that asked for the login closes the association.
    if (core::login().loginCancelled) return;
    // The order matters: after a reopen WorldInfoData gives only empty values, so the state is not
    // read or reported from here.
    if (core::login().associationReopened || !listener) return;
    std::int32_t state = WorldInfoData(winState).toLong();
    listener->AssnStateChange(state);
}

void CWorldInfo::loadAssociationSettings(std::shared_ptr<IStateChangeNotify> listener, bool commissionerIfNoLogin,
                                         std::int32_t humanTeamID) {
    // A copy, so that the repair and the messages keep to the file that was current at the start
    // even if the session's value changes meanwhile.
    const std::string file = core::session().currentAssociationFile;
    bool repaired = false;
    // Runs at most twice: the first load, then one more after a repair. A second failure ends in
    // giveUpUnreadableFile, which leaves by an exception and never returns.
    for (;;) {
        std::string cause;
        try {
            loadOnce(listener, commissionerIfNoLogin, humanTeamID);
            return;
        } catch (const std::exception& e) {
            // A load inside this file's own repair leaves the verdict to the
            // load that started the repair: one repair per file.
            if (file.empty() || !repairFile_ || (!repairing_.empty() && repairing_ == file)) throw;
            cause = e.what();
            if (repaired) giveUpUnreadableFile(file, cause);
        }
        repaired = true;
        const std::string title = appTitle();
        leaveNotice(title + " was unable to load this association file -- it is not valid -- " + title +
                    " will now attempt to repair the association file.");
        // Marks the file while its repair runs. A load started by the repair that fails then
        // throws to the repair, instead of starting another one inside it.
        repairing_ = file;
        try {
            // Copied: the repair's reopen hands in its own.
            const auto repair = repairFile_;
            repair();
        } catch (const std::exception& e) {
            repairing_.clear();
            // Both causes go into the message: why the load failed and why the repair did.
            giveUpUnreadableFile(file, cause + " (the repair: " + e.what() + ")");
        }
        repairing_.clear();
    }
}

void CWorldInfo::giveUpUnreadableFile(const std::string& file, const std::string& cause) {
    const std::string title = appTitle();
    // The recordset is closed before the database it belongs to.
    closeTables();
    // The handle goes first, so that the copy holds every committed change.
    if (auto& db = core::session().assocDb) {
        try {
            db->Close();
        } catch (const std::exception&) {
        }
        db.reset();
    }
    core::process().fatalExitFlag = true;
    bool copied = false;
    try {
        // The copy is a help and not a condition. If it fails, copied stays false and the notice
        // leaves out the sentence about the .bad file.
        copyDatabaseFile(file, file + ".bad");
        copied = true;
    } catch (const std::exception&) {
    }
    // Forced, and shown before the end: the user learns why the program ends
    // even where nobody answers messages. The user's own file is never deleted.
    leaveNotice(Notice{title + " was unable to auto-repair this association.  The file may be corrupt: " + cause + ".",
                       true,
                       {"The file " + file + " is left as it is" +
                            (copied ? "; a copy of it has been saved as " + file + ".bad" : "") + ".",
                        title + " will now exit."}});
    showNotices();
    // Thrown after the notices were shown, since nothing after this point in the method runs.
    throw ImmediateEnd(kExitFatal);
}

}  // namespace corvane::core

namespace corvane::core {

corvane::core::CWorldInfo& worldInfo() {
    auto& w = corvane::core::session().worldInfo;
    // createWorldInfo must have run in this session; before that, this throws instead of returning
    // a reference to nothing.
    if (!w) throw corvane::Error(corvane::core::kCannotCreateObject, "The World settings record does not exist.");
    return *w;
}

corvane::core::CWorldInfo& createWorldInfo() {
    auto w = std::make_shared<corvane::core::CWorldInfo>();
    // Takes the place of any earlier object. The session shares ownership, so the returned
    // reference must not be kept beyond a later call of this function or a reset of the session.
    corvane::core::session().worldInfo = w;
    registerTableKeeper(w);
    return *w;
}

}  // namespace corvane::core
