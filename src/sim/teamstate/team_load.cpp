// Loading a team for a game: the team row, one in-game record per active
// major-league player with his lines, ratings, condition and hints, and the
// players exposed to injury today.
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/random2.h"
#include "core/range_table.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "records/formatting.h"
#include "records/linkable_names.h"
#include "records/record_types.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/injury.h"
#include "sim/teamstate/ai_hints.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/teamstate/team_load_support.h"

namespace corvane::sim {

namespace {

using corvane::records::pitchingStaffRoles;

constexpr const char* kSpeedClassTag = "CLASSIFY_SPEED";
constexpr const char* kArmClassTag = "CLASSIFY_ARM";
constexpr const char* kPlayerTableKeyPrefix = "CTeamGameState::moPlayers_";

// A starter this close to his full pitch count gets the season's bonus.
constexpr double kToastBonusRatio = 0.9;
// The fixed pitching line of a position player.
constexpr CRatedPlayer kPositionPlayerPitching = [] {
    CRatedPlayer l;
    l.PA = 600;
    l.Hits = 250;
    l.Doubles = 60;
    l.Triples = 10;
    l.HR = 70;
    l.K = 10;
    l.BB = 100;
    l.PlayerType = PlayerTypes::typPitcher;
    return l;
}();
// A missing staff row is repaired by rebuilding the staff; give up after
// this many rebuilds and leave the pitcher without a role.
constexpr int kStaffRebuildAttempts = 2;

// A club's active pitchers and a few more.
constexpr std::size_t kStaffColumnsReserve = 16;

// Injury exposure.
constexpr std::int32_t kExposureRollMax = 1000;
constexpr std::int32_t kHeavyUseStarts = 5;
constexpr std::int32_t kHeavyUseShare = 75;
constexpr std::int32_t kHeavyUseBonus = 10;
constexpr std::int32_t kConsecutiveTired = 3;
constexpr std::int32_t kRelieverTiredBonus = 36;
constexpr std::int32_t kRelieverBonus = 11;

// Lowest usage share of each band and what the band adds to a middle
// reliever's base; shares of 0 add nothing.
struct UsageBand {
    std::int32_t from;
    std::int32_t add;
};
constexpr std::array<UsageBand, 6> kRelieverUsage{{{1, -10}, {21, 0}, {31, 10}, {51, 25}, {61, 75}, {76, 125}}};
// Highest rest of each band and what it adds to a position player's base;
// rest 0 and below or above 50 adds nothing.
struct RestBand {
    std::int32_t to;
    std::int32_t add;
};
constexpr std::array<RestBand, 4> kPositionRest{{{10, 150}, {20, 95}, {40, 40}, {50, 20}}};

// A range table in the association cache.
struct CachedRangeTable : corvane::Object {
    std::shared_ptr<const corvane::core::CXMLRangeTable> table;
};

std::shared_ptr<const corvane::core::CXMLRangeTable> sharedRangeTable(corvane::core::CAssocCache& cache,
                                                                      const std::string& tag) {
    if (auto held = cache.getObjectAs<CachedRangeTable>(tag)) return held->table;
    auto table = std::make_shared<corvane::core::CXMLRangeTable>();
    table->init(tag);
    // An empty table would give every player class 0.
    if (table->Count() == 0) {
        throw corvane::Error(corvane::err::kInvalidProcedureCall, "The engine settings have no " + tag + " table.");
    }
    auto held = std::make_shared<CachedRangeTable>();
    held->table = table;
    cache.addObject(tag, held);
    return table;
}

corvane::core::CAssocCache& assocCache() {
    auto& g = core::session();
    if (!g.assocCache) core::createAssocCache();
    return *g.assocCache;
}

// The season's toast modifier x 100 as a hook setting: 5-20 gives 3,
// 21-35 gives 4, above 35 gives 5; anything else leaves "no hint".
std::int32_t hookFromToast(double v) {
    if (v >= 5 && v <= 20) return 3;
    if (v >= 21 && v <= 35) return 4;
    if (v > 35) return 5;
    return kHintManagerDecides;
}

constexpr const char* kSplitTable = "SplitControlStats";
constexpr const char* kSplitLinesKey = "CTeamGameState::splitLines";

// The split rows' counts as every team load read them, kept while the
// table is unwritten (it changes between seasons, not between games): the
// clubs are loaded twice a day from rows that stay the same.
using CachedSplitLines = std::unordered_map<std::uint64_t, CRatedPlayer>;  // PA to BB; no row: all 0

CachedSplitLines& splitLines(corvane::core::CAssocCache& cache, std::uint64_t version) {
    return corvane::core::keptRows<CachedSplitLines>(cache, kSplitLinesKey, core::session().assocDb.get(), version);
}

// One rating line from the split row of the player, type and split; a
// missing row leaves the counts at 0.
CRatedPlayer splitLine(CachedSplitLines& known, dao::Recordset& splits, std::int32_t playerID, std::int32_t type,
                       std::int32_t split, std::int32_t hand, PlayerTypes kind) {
    const std::uint64_t id = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(playerID)) << 16) |
                             (static_cast<std::uint64_t>(type & 0xFF) << 8) | static_cast<std::uint64_t>(split & 0xFF);
    const bool keyed = type >= 0 && type <= 0xFF && split >= 0 && split <= 0xFF;
    CRatedPlayer line;
    if (auto it = keyed ? known.find(id) : known.end(); it != known.end()) {
        line = it->second;
    } else {
        const std::array<corvane::Variant, 3> key{playerID, type, split};
        splits.SeekKeys("=", key.data(), key.size());
        if (!splits.NoMatch()) {
            line.PA = splits.get("PA").toLong();
            line.Hits = splits.get("Hits").toLong();
            line.Doubles = splits.get("Doubles").toLong();
            line.Triples = splits.get("Triples").toLong();
            line.HR = splits.get("hr").toLong();
            line.K = splits.get("K").toLong();
            line.BB = splits.get("BB").toLong();
        }
        if (keyed) known.emplace(id, line);
    }
    line.PlayerType = kind;
    line.Hand = static_cast<handedNess>(hand);
    line.PlayerKey = playerID;
    return line;
}

// The Player columns a team load reads. A game never writes the first
// ones (names, positions, ratings): they are kept between loads while no
// write touches them. The others change with every game and day and come
// with the roster query.
enum PlayerColumn : std::size_t {
    pcFirstName, pcLastName, pcPrimaryPos, pcSecondaryPos, pcBats, pcThrows, pcPitcherClass, pcPitches,
    pcVelocityRating, pcStuffRating, pcHoldRating, pcSpeed, pcRange, pcArm, pcContactRating, pcPowerRating,
    pcEyeRating, pcHands, pcControlRating, pcPos1Reduction, pcPos2Reduction, pcPos3Reduction, pcPos4Reduction,
    pcPos5Reduction, pcPos6Reduction, pcPos7Reduction, pcPos8Reduction, pcPos9Reduction, pcDurability, pcAge,
    kKeptColumns,
    pcAvailPitches = kKeptColumns, pcInjurySeverity, pcConsecutiveAppearances, pcInjuryID, pcRest, pcBAvg, pcBHR,
    pcPEra, pcGS, pcOutsPitched, pcG,
    kPlayerColumns
};
constexpr std::array<const char*, kPlayerColumns> kPlayerColumnNames = {
    "FirstName", "LastName", "PrimaryPos", "SecondaryPos", "Bats", "Throws", "PitcherClass", "Pitches",
    "VelocityRating", "StuffRating", "HoldRating", "speed", "range", "arm", "ContactRating", "PowerRating",
    "EyeRating", "Hands", "ControlRating", "Pos1Reduction", "Pos2Reduction", "Pos3Reduction", "Pos4Reduction",
    "Pos5Reduction", "Pos6Reduction", "Pos7Reduction", "Pos8Reduction", "Pos9Reduction", "Durability", "Age",
    "AvailPitches", "InjurySeverity", "ConsecutiveAppearances", "InjuryID", "Rest", "B_Avg", "B_HR", "P_Era", "GS",
    "OutsPitched", "G"};
using PlayerValues = std::array<corvane::Variant, kPlayerColumns>;

constexpr const char* kKeptColumnsKey = "CTeamGameState::keptPlayers";
constexpr const char* kConditionKey = "CTeamGameState::keptCondition";
constexpr const char* kRostersKey = "CTeamGameState::keptRosters";
constexpr const char* kPlayerTeamsKey = "CTeamGameState::playerTeams";
constexpr const char* kTeamPlayerTable = "TeamPlayer";
constexpr const char* kStaffTable = "PitchingStaffRoles";
constexpr const char* kHintsTable = "AIHints";
constexpr const char* kHintedPlayersKey = "CTeamGameState::hintedPlayers";

// The kept columns of the players loaded, as their rows held them; a
// player's go when a write may have changed one of them in his row (the
// watch names rows by rowid, which is PlayerID). With them, the part of his
// record built from them, and the split rows' version and class tables it
// was built with: a load copies it while all of these stay. His linkable
// name in it is the cache's while the cache's plain names stay.
// A built record as its written cells and its lines: most cells of a record
// are the game's counters, still Empty, and every player loaded keeps one.
class KeptRecord {
public:
    explicit KeptRecord(const CPlayerState& r) {
        for (std::int32_t n = 1; n <= CPlayerState::kCellCount; ++n) {
            const auto cell = static_cast<playerStateData>(n);
            if (!r.isEmpty(cell)) cells_.set(cell, r.Attribute(cell));
        }
        cells_.shrink();
        for (std::int32_t slot = 1; slot <= CPlayerState::kRatingLines; ++slot) lines_[slot - 1] = r.RatedPlayer(slot);
    }
    void setValue(playerStateData n, corvane::Variant v) { cells_.set(n, std::move(v)); }
    // An ended game's record refilled when one is kept.
    std::unique_ptr<CPlayerState> make() const {
        std::unique_ptr<CPlayerState> r = takeSpareRecord();
        if (!r) r = std::make_unique<CPlayerState>();
        r->refill(cells_, lines_);
        return r;
    }

private:
    CPlayerState::CellSet cells_;
    std::array<CRatedPlayer, CPlayerState::kRatingLines> lines_;
};

struct KeptPlayer {
    std::array<corvane::Variant, kKeptColumns> columns;
    std::unique_ptr<KeptRecord> built;
    std::uint64_t splitsVersion = 0;
    std::shared_ptr<const corvane::core::CXMLRangeTable> speedClasses, armClasses;
    bool named = false;
    std::uint64_t namesVersion = 0;
};
using KeptPlayers = std::unordered_map<std::int32_t, KeptPlayer>;

// The columns that change with every game and day, of the players whose
// rows were read since they last changed.
constexpr std::size_t kChangingColumns = kPlayerColumns - kKeptColumns;
using ChangingValues = std::array<corvane::Variant, kChangingColumns>;
using KeptCondition = std::unordered_map<std::int32_t, ChangingValues>;

// A club's roster as the roster query gave it, in its order, with each
// pitcher's staff role and the rowids of the membership and staff rows it
// came from: kept while no write touched one of its membership rows, the
// level or disabled flag of one of its players, or put a membership row on
// the club. A write to a staff row that is or was one of its pitchers'
// leaves the players and their order, which the query takes from the other
// two tables alone, and has the next load seek the roles again.
struct KeptRoster {
    std::vector<std::int64_t> memberRows;  // TeamPlayer
    std::vector<std::int32_t> players;
    std::vector<std::optional<std::int32_t>> roles;  // none for a position player
    std::vector<std::int64_t> staffRows;             // of the pitchers with a role
    bool rolesKept = true;
};

// The kept rosters by club, and the watches that tell which clubs a write
// may have changed: one club's roster moves or staff rebuild leaves the
// others kept.
struct KeptRosters : corvane::Object {
    // Player's level and disabled flag, PitchingStaffRoles' player and role,
    // TeamPlayer's club and player.
    loadsupport::TableWatches watches;
    std::unordered_map<std::int32_t, KeptRoster> clubs;
};

// The players with at least one hint row, while the hints are unwritten:
// what CPlayerAIHints::load would find for each.
struct HintedPlayers {
    bool read = false;
    std::unordered_set<std::int32_t> players;
};

const std::vector<std::string>& keptColumnNames() {
    static const std::vector<std::string> names(kPlayerColumnNames.begin(), kPlayerColumnNames.begin() + kKeptColumns);
    return names;
}

const std::vector<std::string>& changingColumnNames() {
    static const std::vector<std::string> names(kPlayerColumnNames.begin() + kKeptColumns, kPlayerColumnNames.end());
    return names;
}

KeptPlayers& keptPlayers(corvane::core::CAssocCache& cache) {
    return corvane::core::keptRows<KeptPlayers>(cache, kKeptColumnsKey, *core::session().assocDb, "Player",
                                                keptColumnNames(), corvane::core::KeptBy::Rowid);
}

KeptCondition& keptCondition(corvane::core::CAssocCache& cache) {
    return corvane::core::keptRows<KeptCondition>(cache, kConditionKey, *core::session().assocDb, "Player",
                                                  changingColumnNames(), corvane::core::KeptBy::Rowid);
}

// The Player table by PlayerID, kept in the cache under the key.
std::shared_ptr<dao::Recordset> playerTable(corvane::core::CAssocCache& cache, const std::string& key) {
    return loadsupport::tableRecordset(cache, key, "Player", "PrimaryKey");
}

// The kept rosters less the clubs whose roster a write since the last look
// may have changed: a player's club when his level or disabled flag moved
// (the one that kept him and the one he is on now), a pitcher's club when a
// staff row that is or was his was written, and the clubs a membership row
// written was or is now on: one club's signing or trade leaves the others
// kept.
KeptRosters& keptRosters(corvane::core::CAssocCache& cache) {
    dao::Database& db = *core::session().assocDb;
    auto kept = corvane::core::cachedObject<KeptRosters>(cache, kRostersKey);
    static const std::vector<loadsupport::TableWatches::Watched> kWatched = {{"Player", {"PlayLevel", "Disabled"}},
                                                                            {kStaffTable, {"PlayerID", "Role"}},
                                                                            {kTeamPlayerTable, {"TeamID", "PlayerID"}}};
    const auto changes = kept->watches.take(db, kWatched);
    if (!changes) {
        kept->clubs.clear();
        return *kept;
    }
    const dao::RowWatch::Changes& players = (*changes)[0];
    const dao::RowWatch::Changes& staff = (*changes)[1];
    const dao::RowWatch::Changes& members = (*changes)[2];
    if (kept->clubs.empty() || (players.rows.empty() && staff.rows.empty() && members.rows.empty())) return *kept;

    // The players, staff rows and membership rows written, sorted for
    // look-ups: a club holding one goes.
    const auto sorted = [](std::vector<std::int64_t> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    const std::vector<std::int64_t> playersHit = sorted(players.rows);
    // A staff row that is now a kept pitcher's may come before the one he
    // had; a deleted one has no player now.
    std::vector<std::int64_t> staffPlayersHit;
    for (const corvane::Variant& player : loadsupport::valuesOfRows(
             "SELECT PitchingStaffRoles.PlayerID FROM json_each(?) AS j CROSS JOIN PitchingStaffRoles ON "
             "PitchingStaffRoles.rowid = j.value",
             staff.rows))
        staffPlayersHit.push_back(loadsupport::longOrZero(player));
    staffPlayersHit = sorted(std::move(staffPlayersHit));
    const std::vector<std::int64_t> staffHit = sorted(staff.rows), membersHit = sorted(members.rows);
    std::unordered_set<std::int32_t> gone;

    if (!players.rows.empty()) {
        dao::Recordset& teams = *loadsupport::tableRecordset(cache, kPlayerTeamsKey, kTeamPlayerTable, "PlayerID");
        const int teamPlayer = teams.ordinalOf("PlayerID");
        const int teamClub = teams.ordinalOf("TeamID");
        for (const std::int64_t row : players.rows) {
            // A player called up or back from the disabled list joins his club.
            const corvane::Variant id(static_cast<std::int32_t>(row));
            for (teams.Seek("=", id);
                 !teams.NoMatch() && !teams.IsEOF() && loadsupport::longOrZero(teams.getValue(teamPlayer)) == row;
                 teams.MoveNext())
                gone.insert(loadsupport::longOrZero(teams.getValue(teamClub)));
        }
    }
    // A membership row that is now on a club may add a player to it.
    for (const corvane::Variant& club : loadsupport::valuesOfRows(
             "SELECT TeamPlayer.TeamID FROM json_each(?) AS j CROSS JOIN TeamPlayer ON TeamPlayer.rowid = j.value",
             members.rows))
        gone.insert(loadsupport::longOrZero(club));
    const auto holds = [](const auto& keys, const std::vector<std::int64_t>& hit) {
        return !hit.empty() && std::any_of(keys.begin(), keys.end(), [&hit](std::int64_t key) {
                   return std::binary_search(hit.begin(), hit.end(), key);
               });
    };
    for (auto it = kept->clubs.begin(); it != kept->clubs.end();) {
        KeptRoster& r = it->second;
        if (gone.contains(it->first) || holds(r.players, playersHit) || holds(r.memberRows, membersHit)) {
            it = kept->clubs.erase(it);
            continue;
        }
        if (holds(r.staffRows, staffHit) || holds(r.players, staffPlayersHit)) r.rolesKept = false;
        ++it;
    }
    return *kept;
}

HintedPlayers& hintedPlayers(corvane::core::CAssocCache& cache) {
    dao::Database& db = *core::session().assocDb;
    auto& held = corvane::core::keptRows<HintedPlayers>(cache, kHintedPlayersKey, &db, db.tableVersion(kHintsTable));
    if (!held.read) {
        held.read = true;
        loadsupport::QueryRows rows("SELECT DISTINCT PlayerID FROM AIHints WHERE PlayerID IS NOT NULL");
        for (; !rows->IsEOF(); rows->MoveNext()) held.players.insert(rows->get("PlayerID").toLong());
    }
    return held;
}

// The player's plain linkable name, as the pages show it.
std::string linkableName(std::int32_t playerID) {
    return records::buildLinkablePlayerName(playerID, "", false, false, false, 0, false);
}

// The roster query: the club's active major-league players with their
// membership rows and the columns that change between their club's games.
std::string rosterSql() {
    std::string sql = "SELECT TeamPlayer.PlayerID, TeamPlayer.rowid AS MemberRow";
    for (std::size_t c = kKeptColumns; c < kPlayerColumns; ++c) sql += std::string(", Player.") + kPlayerColumnNames[c];
    return sql +
           " FROM TeamPlayer inner join Player on TeamPlayer.Playerid = Player.PlayerID  Where PlayLevel = 2 AND "
           "TeamID = ? AND Player.Disabled = FALSE";
}

// The part of a player's record that comes from his kept columns and split
// lines alone.
void buildFromKeptColumns(CPlayerState& r, std::int32_t playerID, const corvane::Variant* v,
                          CachedSplitLines& knownSplits, dao::Recordset& splits,
                          const corvane::core::CXMLRangeTable& speedClasses,
                          const corvane::core::CXMLRangeTable& armClasses) {
    auto whole = [v](PlayerColumn c) { return loadsupport::longOrZero(v[c]); };
    const bool pitcher = whole(pcPrimaryPos) == records::posP;
    const std::int32_t bats = whole(pcBats);
    const std::int32_t throws = whole(pcThrows);

    // Slots 3 and 4 of a position player are the fixed line.
    r.setRatedPlayer(kLineBatVsLeft, splitLine(knownSplits, splits, playerID, records::kSplitTypeBatting,
                                               records::kSplitVsLeft, bats, PlayerTypes::typBatter));
    r.setRatedPlayer(kLineBatVsRight, splitLine(knownSplits, splits, playerID, records::kSplitTypeBatting,
                                                records::kSplitVsRight, bats, PlayerTypes::typBatter));
    if (pitcher) {
        r.setRatedPlayer(kLinePitchVsLeft, splitLine(knownSplits, splits, playerID, records::kSplitTypePitching,
                                                     records::kSplitVsLeft, throws, PlayerTypes::typPitcher));
        r.setRatedPlayer(kLinePitchVsRight, splitLine(knownSplits, splits, playerID, records::kSplitTypePitching,
                                                      records::kSplitVsRight, throws, PlayerTypes::typPitcher));
    } else {
        for (const std::int32_t slot : {kLinePitchVsLeft, kLinePitchVsRight}) {
            CRatedPlayer line = kPositionPlayerPitching;
            line.Hand = static_cast<handedNess>(throws);
            line.PlayerKey = playerID;
            r.setRatedPlayer(slot, line);
        }
    }

    const std::string first = loadsupport::textOrEmpty(v[pcFirstName]);
    const std::string last = loadsupport::textOrEmpty(v[pcLastName]);
    r.setValue(psd_Pitcher, pitcher);
    r.setValue(psd_Available, true);
    r.setValue(psd_Bats, v[pcBats]);
    r.setValue(psd_Throws, v[pcThrows]);
    r.setValue(psd_LastName, last);
    r.setValue(psd_FirstName, first);
    r.setValue(psd_name, first + " " + last);
    r.setValue(psd_PrimaryPosition, v[pcPrimaryPos]);
    r.setValue(psd_SecondaryPosition, v[pcSecondaryPos]);
    r.setValue(psd_TotalPitches, v[pcPitches]);
    if (pitcher) {
        r.setValue(psd_Velocity_REAL, v[pcVelocityRating]);
        r.setValue(psd_Stuff_REAL, v[pcStuffRating]);
        r.setValue(psd_HoldRunner_REAL, v[pcHoldRating]);
        r.setValue(psd_ToastPoints, 0);
        r.setValue(psd_EarnedRuns, 0);
    }
    r.setValue(psd_Speed_REAL, v[pcSpeed]);
    r.setValue(psd_Range_REAL, v[pcRange]);
    r.setValue(psd_Arm_REAL, v[pcArm]);
    r.setValue(psd_Contact_REAL, v[pcContactRating]);
    r.setValue(psd_Power_REAL, v[pcPowerRating]);
    r.setValue(psd_Eye_REAL, v[pcEyeRating]);
    r.setValue(psd_Hands_REAL, v[pcHands]);
    r.setValue(psd_playerid, playerID);
    r.setValue(psd_Control, v[pcControlRating]);

    // A rating in no range gives class 0.
    r.setValue(psd_SpeedClass, speedClasses.LookupLong(r.getDouble(psd_Speed_REAL)));
    r.setValue(psd_ArmClass, armClasses.LookupLong(r.getDouble(psd_Arm_REAL)));
    for (std::int32_t pos = 1; pos <= 9; ++pos) {
        r.setValue(static_cast<playerStateData>(psd_PosReductionRating1 + pos - 1),
                   whole(static_cast<PlayerColumn>(pcPos1Reduction + pos - 1)) * 0.01);
    }
    r.setValue(psd_Dur, v[pcDurability]);
    r.setValue(psd_Age, v[pcAge]);
}

}  // namespace

const std::vector<CTeamGameState::StaffColumns>* CTeamGameState::loadedStaffColumns() const {
    const auto& db = core::session().assocDb;
    if (!loadedPlayerVersion_ || !db || db->tableVersion("Player") != *loadedPlayerVersion_) return nullptr;
    return &loadedStaffColumns_;
}

void CTeamGameState::loadTeam(std::int32_t teamID, std::int32_t& gameID, bool postSeason, bool useDH) {
    auto& cache = assocCache();
    // Built once per association and shared by every team state.
    speedClassTable_ = sharedRangeTable(cache, kSpeedClassTag);
    armClassTable_ = sharedRangeTable(cache, kArmClassTag);

    // The team row stays current: the starting-pitcher choice reads it.
    gameID_ = gameID;
    postSeason_ = postSeason;
    teamID_ = teamID;
    humanOwned_.reset();
    useDH_ = useDH;
    dao::Recordset& team = loadsupport::persistent(corvane::core::kRsTeam);
    team.Seek("=", corvane::Variant(teamID));
    loadsupport::requireRow(team);
    teamName_ = loadsupport::textOrEmpty(team.get("TeamName"));
    regionID_ = loadsupport::longOrZero(team.get("regionID"));
    hookStyle_ = loadsupport::longOrZero(team.get("mgr_autoHook"));
    injuryStyle_ = loadsupport::longOrZero(team.get("mgr_autoInjury"));
    gamesPlayed_ = loadsupport::longOrZero(team.get("Wins")) + loadsupport::longOrZero(team.get("Losses"));

    // The Player table's version before any of its rows is read.
    clearPlayers();
    loadedStaffColumns_.clear();
    loadedStaffColumns_.reserve(kStaffColumnsReserve);
    loadedPlayerVersion_ = core::session().assocDb->tableVersion("Player");

    // One table recordset per team and association.
    playerTable_ = playerTable(cache, kPlayerTableKeyPrefix + std::to_string(teamID));
    dao::Recordset& player = *playerTable_;

    const EngineTunables& tun = tunables();
    const double f = tun.injuryFreq;
    const double fp = tun.injuryFreqPitchers;
    const double toast = yearToastModifier().toReal();
    dao::Recordset& splits = loadsupport::persistent(corvane::core::kRsSplitControlStats);
    const std::uint64_t splitsVersion = core::session().assocDb->tableVersion(kSplitTable);
    CachedSplitLines& knownSplits = splitLines(cache, splitsVersion);
    dao::Recordset& staff = loadsupport::persistent(corvane::core::kRsPitchingStaffRoles);
    auto& random = corvane::core::randomSource();

    KeptPlayers& kept = keptPlayers(cache);
    // Once a load: the names asked for in it leave none of the cache's.
    const std::uint64_t namesVersion = records::plainPlayerNamesVersion();
    KeptCondition& condition = keptCondition(cache);
    KeptRosters& rosters = keptRosters(cache);
    HintedPlayers& hinted = hintedPlayers(cache);
    // A staff rebuild in the loop writes the database: the rows after it are
    // read whole from the table, as they are then.
    bool rebuilt = false;

    // No ordering: records enter the collections as the rows come. A club
    // whose rows are all unwritten since its last load takes them, in the
    // same order, from what that load kept, without the roster query.
    KeptRoster fresh;
    bool staffComplete = true;
    // The fields by position, found once a load instead of once a player.
    std::array<int, kPlayerColumns> tableField{};
    bool tableFieldsFound = false;

    // The games and days write the changing columns of most of a club's
    // players between its loads: those rows are read again by PlayerID, in
    // one statement, which gives what the roster query would, without it.
    std::optional<KeptRoster> known;
    if (auto it = rosters.clubs.find(teamID); it != rosters.clubs.end()) {
        std::vector<std::int64_t> missing;
        for (const std::int32_t id : it->second.players)
            if (!condition.contains(id)) missing.push_back(id);
        std::size_t found = 0;
        if (!missing.empty()) {
            // The rows in one statement, which reads no other column.
            static const std::string kChangingSql = [] {
                std::string sql = "SELECT Player.PlayerID";
                for (std::size_t c = kKeptColumns; c < kPlayerColumns; ++c)
                    sql += std::string(", Player.") + kPlayerColumnNames[c];
                return sql + " FROM json_each(?) AS j CROSS JOIN Player ON Player.rowid = j.value";
            }();
            loadsupport::QueryRows rows(kChangingSql, {corvane::Variant(corvane::jsonNumberList(missing))});
            for (; !rows->IsEOF(); rows->MoveNext(), ++found) {
                ChangingValues& row = condition[rows->getValue(0).toLong()];
                rows->getValues(1, static_cast<int>(kChangingColumns), row.data());
            }
        }
        if (found == missing.size()) known = it->second;
    }

    // A row read from the table: its kept columns, and all of them once the
    // staff was rebuilt (one array for the load, not one a row).
    PlayerValues v;

    // One roster row: its changing columns as the query or the kept rows
    // give them, and the pitcher's staff role when it is known.
    auto addRow = [&](std::int32_t playerID, const ChangingValues& changingRow, std::optional<std::int32_t> knownRole) {
        // The row kept from an earlier load, unless the staff was rebuilt.
        KeptPlayer* keptRow = nullptr;
        if (!rebuilt) {
            auto it = kept.find(playerID);
            if (it != kept.end()) keptRow = &it->second;
        }
        if (rebuilt || !keptRow) {
            player.Seek("=", corvane::Variant(playerID));
            if (player.NoMatch()) return;
            if (!tableFieldsFound) {
                for (std::size_t c = 0; c < kPlayerColumns; ++c) tableField[c] = player.ordinalOf(kPlayerColumnNames[c]);
                tableFieldsFound = true;
            }
            for (std::size_t c = 0; c < kPlayerColumns; ++c)
                if (c < kKeptColumns || rebuilt) v[c] = player.getValue(tableField[c]);
            if (!rebuilt) {
                keptRow = &kept[playerID];
                std::copy_n(v.begin(), kKeptColumns, keptRow->columns.begin());
                keptRow->built.reset();
            }
        }
        const corvane::Variant* keptColumns = rebuilt ? v.data() : keptRow->columns.data();
        const corvane::Variant* changing = rebuilt ? v.data() + kKeptColumns : changingRow.data();
        auto value = [&](PlayerColumn c) -> const corvane::Variant& {
            return c < kKeptColumns ? keptColumns[c] : changing[c - kKeptColumns];
        };
        auto whole = [&value](PlayerColumn c) { return loadsupport::longOrZero(value(c)); };

        // The player record: built from the kept columns, once per version of the splits, speeds, arms and names.
        std::unique_ptr<CPlayerState> record;
        if (rebuilt) {
            record = std::make_unique<CPlayerState>();
            buildFromKeptColumns(*record, playerID, keptColumns, knownSplits, splits, *speedClassTable_,
                                 *armClassTable_);
        } else {
            if (!keptRow->built || keptRow->splitsVersion != splitsVersion ||
                keptRow->speedClasses != speedClassTable_ || keptRow->armClasses != armClassTable_) {
                CPlayerState built;
                buildFromKeptColumns(built, playerID, keptColumns, knownSplits, splits, *speedClassTable_,
                                     *armClassTable_);
                keptRow->built = std::make_unique<KeptRecord>(built);
                keptRow->splitsVersion = splitsVersion;
                keptRow->speedClasses = speedClassTable_;
                keptRow->armClasses = armClassTable_;
                keptRow->named = false;
            }
            if (!keptRow->named || keptRow->namesVersion != namesVersion) {
                std::string name = linkableName(playerID);
                // An empty one was not kept by the cache: it is asked for again.
                keptRow->named = !name.empty();
                keptRow->namesVersion = namesVersion;
                keptRow->built->setValue(psd_LinkablePlayerName, std::move(name));
            }
            record = keptRow->built->make();
        }
        CPlayerState& r = *record;
        const bool pitcher = whole(pcPrimaryPos) == records::posP;
        if (rebuilt) r.setValue(psd_LinkablePlayerName, linkableName(playerID));

        // The pitches he has today; a rested starter gets the bonus of his toast.
        const std::int32_t availPitches = whole(pcAvailPitches);
        const std::int32_t pitches = whole(pcPitches);
        if (pitcher) {
            std::int32_t now = availPitches;
            if (whole(pcPitcherClass) == records::pitStarter &&
                records::isWithinRatio(kToastBonusRatio, availPitches, pitches)) {
                now += corvane::whole(availPitches * toast);
            }
            r.setValue(psd_NumPitchesAvailableNow, now);
        }

        // Injury and appearances; the pitches available stay between 1 and his limit, for a position player too.
        const std::int32_t severity = whole(pcInjurySeverity);
        const std::int32_t consecutive = whole(pcConsecutiveAppearances);
        r.copyValue(psd_NumConsecAppears, value(pcConsecutiveAppearances));
        r.copyValue(psd_InjurySeverity, value(pcInjurySeverity));
        r.copyValue(psd_InjuryID, value(pcInjuryID));
        if (r.getLong(psd_NumPitchesAvailableNow) > pitches) {
            r.setValue(psd_NumPitchesAvailableNow, pitches);
        } else if (r.getLong(psd_NumPitchesAvailableNow) < 1) {
            r.setValue(psd_NumPitchesAvailableNow, 1);
        }

        // His manager's hints; one on the bench stays there.
        auto loadedHints = std::make_unique<CPlayerAIHints>();
        if (rebuilt) loadedHints->load(playerID);
        else loadedHints->bind(playerID, hinted.players.contains(playerID));
        CPlayerAIHints& hints = *keepHints(std::move(loadedHints));
        r.setAIHints(&hints);
        r.setValue(psd_forceRest,
                   hints.hintBool(aiHint_KeeponTheBench) || hints.hintBool(aiHint_KeeponTheBenchPitcher));
        r.setValue(psd_SubFrequency, hints.hintLong(aiHint_PlatoonSetting));
        if (const std::int32_t bunt = hints.hintLong(aiHint_SACBunt); bunt > 0) r.setValue(psd_SACBuntFreq, bunt);
        if (const std::int32_t steal = hints.hintLong(aiHint_Steal); steal > 0) r.setValue(psd_StealFreq, steal);
        if (hints.hintBool(aiHint_FavoritePinchHitter)) r.setValue(psd_FavoritePinchHitter, true);

        // A pitcher's hook, relief role and the figures the manager reads.
        if (pitcher) {
            std::int32_t hook = hints.hintLong(aiHint_PitcherHook);
            if (hook == kHintManagerDecides) hook = hookFromToast(toast * 100);
            r.setValue(psd_ToastOverride, hook);
            r.setValue(psd_PitcherUsageRole, hints.hintLong(aiHint_PitcherReliefRole));
            r.setValue(psd_PitcherSaveSituationOnly, hints.hintBool(aiHint_PitcherSaveSituationOnly));
            r.copyValue(psd_SimStats_ERA, value(pcPEra));
        }

        // The figures a hitter is judged by.
        r.copyValue(psd_SimStats_AVG, value(pcBAvg));
        r.copyValue(psd_SimStats_HR, value(pcBHR));
        r.setValue(psd_TeamIndex, sideIndex_);

        // A pitcher without a staff row has the staff rebuilt.
        std::optional<std::int32_t> staffRole;
        if (pitcher && knownRole) {
            staffRole = knownRole;
            r.setValue(psd_PitchingRole, *staffRole);
        } else if (pitcher) {
            staff.Seek("=", corvane::Variant(playerID));
            const auto& rebuild = teamStateServices().rebuildTeamLineups;
            for (int attempt = 0; staff.NoMatch() && rebuild && attempt < kStaffRebuildAttempts; ++attempt) {
                rebuild(teamID, 0, true, true);
                rebuilt = true;
                staff.Seek("=", corvane::Variant(playerID));
            }
            if (staff.NoMatch()) {
                staffComplete = false;
            } else {
                staffRole = loadsupport::longOrZero(staff.get("Role"));
                fresh.staffRows.push_back(staff.bookmark());
            }
            r.setValue(psd_PitchingRole, staffRole.value_or(0));
        }
        fresh.players.push_back(playerID);
        fresh.roles.push_back(staffRole);

        // Whether he gets hurt before the game: a roll by role, workload and durability.
        const std::int32_t durability = whole(pcDurability);
        r.copyValue(psd_Rest, value(pcRest));

        std::int32_t b = severity != 0 ? corvane::whole(severity * loadsupport::injuries().getPlayingInjuredAdjustment()) : 0;
        const std::int32_t role = r.getLong(psd_PitchingRole);
        auto draw = [&random] { return random.randomInt(1, kExposureRollMax); };
        if (pitcher && role == pitchingStaffRoles::pitRoleStarter) {
            const std::int32_t starts = whole(pcGS);
            const std::int32_t outs = whole(pcOutsPitched);
            const std::int32_t share = starts > 0 && outs > 0 ? corvane::whole(100 * (outs * 0.3333) / (starts * 9)) : 1;
            if (starts >= kHeavyUseStarts && share > kHeavyUseShare) b += kHeavyUseBonus;
            const std::int32_t x = corvane::whole((durability - b) / 100.0 * 1000);
            if (x < draw() * fp) rollInjuryCandidate(r);
        } else if (role == pitchingStaffRoles::pitRoleMiddleReleif) {
            b += consecutive >= kConsecutiveTired ? kRelieverTiredBonus : kRelieverBonus;
            const std::int32_t usage = gamesPlayed_ > 0 ? corvane::whole(100.0 * whole(pcG) / gamesPlayed_) : 1;
            for (auto it = kRelieverUsage.rbegin(); it != kRelieverUsage.rend(); ++it) {
                if (usage >= it->from) {
                    b += it->add;
                    break;
                }
            }
            if (fp > 0 && b * f > draw() * f) rollInjuryCandidate(r);
        } else if (pitcher) {
            const std::int32_t s = corvane::whole((durability - b) / 100.0 * 25 + 25);
            const std::int32_t t = corvane::whole(fp * (consecutive >= kConsecutiveTired ? s + 25 : s));
            if (draw() < t) rollInjuryCandidate(r);
        } else {
            const std::int32_t rest = whole(pcRest);
            for (const RestBand& band : kPositionRest) {
                if (rest >= 1 && rest <= band.to) {
                    b += band.add;
                    break;
                }
            }
        }
        const std::int32_t a = corvane::whole((b + 10) * f / 1000 * 100);
        const std::int32_t c = corvane::whole((100 - (durability - b)) / 100.0 * 50);
        if (draw() <= a + c) {
            rollInjuryCandidate(r);
        } else {
            // A pitcher's own roll may already have put him on the list.
            const auto& risk = injuryRiskList();
            if (std::find(risk.begin(), risk.end(), playerID) == risk.end()) r.setValue(psd_InjuryFlag, false);
        }

        // The pitchers' only: a staff row of anyone else has the choice ask the table.
        if (pitcher) {
            loadedStaffColumns_.push_back({playerID, value(pcPitches), value(pcAvailPitches), value(pcInjurySeverity)});
        }
        addPlayer(std::move(record));
    };

    if (known) {
        reservePlayers(known->players.size());
        for (std::size_t k = 0; k < known->players.size(); ++k) {
            const std::int32_t id = known->players[k];
            addRow(id, condition.at(id), known->rolesKept ? known->roles[k] : std::nullopt);
        }
        // The roles sought again, with the players as they were kept.
        if (!known->rolesKept && !rebuilt && staffComplete) {
            fresh.memberRows = std::move(known->memberRows);
            rosters.clubs[teamID] = std::move(fresh);
        }
    } else {
        static const std::string kRosterSql = rosterSql();
        loadsupport::QueryRows roster(kRosterSql, {teamID});
        // The changing columns end the query's list, in their order.
        const int rosterChanging = roster->ordinalOf(kPlayerColumnNames[kKeptColumns]);
        const int rosterPlayerID = roster->ordinalOf("PlayerID");
        const int rosterMemberRow = roster->ordinalOf("MemberRow");
        ChangingValues changing;
        for (; !roster->IsEOF(); roster->MoveNext()) {
            const std::int32_t playerID = roster->getValue(rosterPlayerID).toLong();
            fresh.memberRows.push_back(roster->getValue(rosterMemberRow).toInt64());
            if (!rebuilt) roster->getValues(rosterChanging, static_cast<int>(kChangingColumns), changing.data());
            addRow(playerID, changing, std::nullopt);
            // A staff rebuild during this row may have written it since.
            if (!rebuilt) condition[playerID] = changing;
        }
        roster.close();
        if (!rebuilt && staffComplete) rosters.clubs[teamID] = std::move(fresh);
    }
    if (rebuilt) rosters.clubs.erase(teamID);

    chooseStartingPitcher();
    initStarterHookTable();
}

}  // namespace corvane::sim
