#include "core/assoc_data.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/assoc_cache.h"
#include "core/app_context.h"
#include "core/table_keepers.h"
#include "platform/base/text.h"
#include "platform/base/invariants.h"
#include "platform/dao/dao.h"

namespace corvane::core {

namespace {

// Field names of `Outcomes2` in the order of COutcomesWriter::Field.
constexpr const char* kOutcomesFields[COutcomesWriter::kFieldCount] = {
    "PitcherID", "BatterID", "PitcherHand", "NumOutsOnPlay", "LocationCode", "RBIsOnPlay",
    "BatterHand", "PlayLevel", "EventType", "HitType", "HRDistance", "SAC", "HitToWhere",
    "OutType", "HitDepth", "Runner1stID", "Runner2ndID", "Runner3rdID", "Outs", "Inning",
    "BattingOrderSlot", "PitchSequence", "balls", "strikes", "GamesID", "GameMonth", "GameDay",
    "GameTemp", "HomeTeamPlayerID", "FirstDest", "SecondDest", "ThirdDest",
};

constexpr const char* kOutcomesTable = "Outcomes2";
constexpr const char* kLastPlayLevelsKey = "core_outcomes_last_play_levels";

using Key = std::optional<std::int64_t>;  // NULL sorts first, as in the index

// Each player's last outcome row as a batter and as a pitcher: a return
// from the disabled list asks for it, and the table's index walks back over
// many games to find a player who has been out for weeks.
struct LastPlayLevels {
    struct Last {
        std::array<Key, 3> order;  // the game, the other player, the level
        Key level;
    };
    // A run of a batter's rows in one game: the game, and what a box score's
    // notes count of them.
    struct Run {
        std::int64_t game = 0;
        BatterHitCounts counts;
    };
    bool read = false;
    bool followed = true;  // every key a whole number or NULL
    // What a row not given the key stores, by kLastPlayLevelFields: its
    // column's default, when a whole number or NULL.
    std::array<std::optional<Key>, 6> unset;
    std::unordered_map<std::int64_t, Last> asBatter, asPitcher;
    // Each batter's games, in the order his rows came, once a run of rows:
    // his plays are found by the index by game, as the table has no key by
    // batter.
    std::unordered_map<std::int64_t, std::vector<Run>> batterGames;

    void note(Key game, Key pitcher, Key batter, Key level, Key hitType, Key rbis) {
        auto keep = [&](std::unordered_map<std::int64_t, Last>& last, Key id, Key other) {
            if (!id) return;
            const std::array<Key, 3> order{game, other, level};
            const auto [at, added] = last.try_emplace(*id, Last{order, level});
            if (!added && !(order < at->second.order)) at->second = {order, level};
        };
        keep(asBatter, batter, pitcher);
        keep(asPitcher, pitcher, batter);
        if (batter && game) {
            auto& runs = batterGames[*batter];
            if (runs.empty() || runs.back().game != *game) runs.push_back(Run{*game, {}});
            BatterHitCounts& c = runs.back().counts;
            c.doubles += hitType == 2 ? 1 : 0;
            c.triples += hitType == 3 ? 1 : 0;
            c.homers += hitType == 4 ? 1 : 0;
            c.rbi += rbis.value_or(0);
        }
    }
};

constexpr COutcomesWriter::Field kLastPlayLevelFields[] = {COutcomesWriter::GamesID, COutcomesWriter::PitcherID,
                                                          COutcomesWriter::BatterID, COutcomesWriter::PlayLevel,
                                                          COutcomesWriter::HitType, COutcomesWriter::RBIsOnPlay};

// A column default's text as the key it stores; nullopt when not followed.
std::optional<Key> defaultKey(const corvane::Variant& text) {
    if (text.isNull()) return Key();
    const std::string s = text.toText();
    std::int64_t whole = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), whole);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return Key(whole);
}

// A stored key: false for a value the copy does not follow.
bool keyOf(const corvane::Variant& v, Key& key) {
    if (v.isNull()) {
        key.reset();
        return true;
    }
    const std::int64_t* whole = v.longPtr();
    if (!whole) return false;
    key = *whole;
    return true;
}

using KeptLastPlayLevels = KeptRows<LastPlayLevels>;

// The writer's rows added to the copy when it held the table as it was
// before them; otherwise it is read again when next asked for.
void noteAppended(dao::Database& db, std::uint64_t before, std::span<const COutcomesWriter::Row> rows) {
    const auto& cache = core::session().assocCache;
    if (!cache) return;
    const auto kept = cache->getObjectAs<KeptLastPlayLevels>(kLastPlayLevelsKey);
    const std::array<std::uint64_t, 1> was{before};
    if (!kept || !kept->rows.read || !kept->holds(&db, was)) return;
    std::array<Key, std::size(kLastPlayLevelFields)> keys;
    for (const COutcomesWriter::Row& row : rows) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const std::size_t f = kLastPlayLevelFields[i];
            std::optional<Key> key;
            if (const auto whole = row.wholeAt(f)) {
                key = Key(*whole);
            } else if (!row.given(f)) {
                key = kept->rows.unset[i];
            } else if (const corvane::Variant v = row.value(f); const std::int64_t* given = v.longPtr()) {
                key = Key(*given);  // a Long is stored as it is
            }
            if (!key) {
                kept->rows = LastPlayLevels{};  // a value only the table tells as stored: read again
                return;
            }
            keys[i] = *key;
        }
        kept->rows.note(keys[0], keys[1], keys[2], keys[3], keys[4], keys[5]);
    }
    kept->stamp(&db, std::array<std::uint64_t, 1>{db.tableVersion(kOutcomesTable)});
}

}  // namespace

namespace {

// The kept keys of the table, read when not kept for its version.
const LastPlayLevels& keptOutcomeKeys() {
    auto& open = core::session().assocDb;
    if (!open) throw dao::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set: no association is open.");
    dao::Database& db = *open;
    LastPlayLevels& kept =
        keptRows<LastPlayLevels>(core::assocCache(), kLastPlayLevelsKey, &db, db.tableVersion(kOutcomesTable));
    if (!kept.read) {
        kept = LastPlayLevels{};
        {
            ScopedClose defaults(openAssocRecordset(
                "SELECT name, dflt_value FROM pragma_table_info('Outcomes2')", dao::dbOpenSnapshot,
                dao::dbReadOnly | dao::dbForwardOnly));
            for (; !defaults->IsEOF(); defaults->MoveNext()) {
                const std::string name = defaults->getValue(0).toText();
                for (std::size_t i = 0; i < kept.unset.size(); ++i)
                    if (equalsNoCase(name, kOutcomesFields[kLastPlayLevelFields[i]]))
                        kept.unset[i] = defaultKey(defaults->getValue(1));
            }
        }
        // A cursor gives a whole number stored in these columns as a Long,
        // any other stored kind as its own.
        ScopedClose rs(openAssocRecordset(
            "SELECT GamesID, PitcherID, BatterID, PlayLevel, HitType, RBIsOnPlay FROM Outcomes2", dao::dbOpenSnapshot,
            dao::dbReadOnly | dao::dbForwardOnly));
        std::array<corvane::Variant, std::size(kLastPlayLevelFields)> values;
        std::array<Key, std::size(kLastPlayLevelFields)> keys;
        for (; kept.followed && !rs->IsEOF(); rs->MoveNext()) {
            rs->getValues(0, static_cast<int>(values.size()), values.data());
            for (std::size_t i = 0; i < keys.size() && kept.followed; ++i) kept.followed = keyOf(values[i], keys[i]);
            if (kept.followed) kept.note(keys[0], keys[1], keys[2], keys[3], keys[4], keys[5]);
        }
        kept.read = true;
    }
    return kept;
}

}  // namespace

std::optional<corvane::Variant> keptLastPlayLevel(std::int32_t playerID, bool pitcher) {
    const LastPlayLevels& kept = keptOutcomeKeys();
    if (!kept.followed) return std::nullopt;
    const auto& last = pitcher ? kept.asPitcher : kept.asBatter;
    const auto at = last.find(playerID);
    if (at == last.end()) return corvane::Variant();
    return at->second.level ? corvane::Variant(*at->second.level) : corvane::Variant(corvane::Null);
}

std::optional<std::string> keptBatterGames(const std::vector<std::int32_t>& playerIDs, std::int64_t first,
                                           std::int64_t last) {
    const LastPlayLevels& kept = keptOutcomeKeys();
    if (!kept.followed) return std::nullopt;
    std::vector<std::int64_t> games;
    for (const std::int32_t id : playerIDs) {
        const auto at = kept.batterGames.find(id);
        if (at == kept.batterGames.end()) continue;
        for (const auto& run : at->second)
            if (run.game >= first && run.game <= last) games.push_back(run.game);
    }
    std::sort(games.begin(), games.end());
    games.erase(std::unique(games.begin(), games.end()), games.end());
    return corvane::jsonNumberList(games);
}

std::optional<std::unordered_map<std::int32_t, BatterHitCounts>> keptBatterHitCounts(
    const std::vector<std::int32_t>& playerIDs, std::int64_t first, std::int64_t last) {
    const LastPlayLevels& kept = keptOutcomeKeys();
    if (!kept.followed) return std::nullopt;
    std::unordered_map<std::int32_t, BatterHitCounts> counts;
    for (const std::int32_t id : playerIDs) {
        const auto at = kept.batterGames.find(id);
        if (at == kept.batterGames.end() || counts.count(id)) continue;
        for (const auto& run : at->second) {
            if (run.game < first || run.game > last) continue;
            BatterHitCounts& c = counts[id];
            c.doubles += run.counts.doubles;
            c.triples += run.counts.triples;
            c.homers += run.counts.homers;
            c.rbi += run.counts.rbi;
        }
    }
    return counts;
}

template <class Self>
auto* COutcomesWriter::Row::lookUp(Self& row, std::size_t f) {
    using Cell = std::conditional_t<std::is_const_v<Self>, const corvane::Variant, corvane::Variant>;
    Cell* found = nullptr;
    if ((row.slotted_ >> f & 1) == 0) return found;
    for (std::size_t i = 0; i < row.nearCount_ && !found; ++i)
        if (row.nearField_[i] == f) found = &row.near_[i];
    for (auto& [field, v] : row.aside_)
        if (!found && field == f) found = &v;
    return found;
}

const corvane::Variant* COutcomesWriter::Row::find(std::size_t f) const { return lookUp(*this, f); }

corvane::Variant& COutcomesWriter::Row::slot(Field f) {
    const auto n = static_cast<std::size_t>(f);
    if (corvane::Variant* held = lookUp(*this, n)) return *held;
    slotted_ |= bit(f);
    if (nearCount_ < kNearSlots) {
        nearField_[nearCount_] = static_cast<std::uint8_t>(n);
        return near_[nearCount_++];
    }
    return aside_.emplace_back(static_cast<std::uint8_t>(n), corvane::Variant()).second;
}

void COutcomesWriter::append(const Row& row) {
    dao::Database* db = core::session().assocDb.get();
    const std::uint64_t before = db ? db->tableVersion(kOutcomesTable) : 0;
    recordset->AddNew();
    for (std::size_t f = 0; f < kFieldCount; ++f)
        if (row.given(f)) recordset->setValue(ordinal[f], row.value(f));
    recordset->Update();
    if (db) noteAppended(*db, before, std::span<const Row>(&row, 1));
}

void COutcomesWriter::appendAll(std::span<const Row> rows) {
    if (rows.empty()) return;
    static const std::vector<std::string> names(std::begin(kOutcomesFields), std::end(kOutcomesFields));
    std::vector<corvane::Variant> values(rows.size() * kFieldCount);  // Empty: the column's default
    // A field not given is Empty in the row too.
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t f = 0; f < kFieldCount; ++f) values[r * kFieldCount + f] = rows[r].value(f);
    CORVANE_ASSERT(core::session().assocDb != nullptr, "plays appended with no association open");
    dao::Database& db = *core::session().assocDb;
    const std::uint64_t before = db.tableVersion(kOutcomesTable);
    db.insertRows(kOutcomesTable, names, values);
    noteAppended(db, before, rows);
}

void ScopedClose::close() {
    if (rs_ && rs_->isOpen()) rs_->Close();
}

ScopedClose::~ScopedClose() {
    try {
        close();
    } catch (...) {
        // Closing while an error unwinds must not replace that error.
    }
}

}  // namespace corvane::core

namespace corvane::core {

using corvane::core::COutcomesWriter;
namespace core = corvane::core;
using core::kPersistentRecordsetCount;
using core::kRsOutcomes2;

namespace {

constexpr const char* kStoredQueryBatterSplits = "getBatterSplits";

using enum core::PersistentRecordset;

struct PersistentSlot {
    core::PersistentRecordset number;
    const char* table;
    const char* index;  // empty: positioned without an index
};

// In the order they are opened: 12 after 13 and 14, and no. 17 through the
// outcomes writer between 16 and 18.
constexpr PersistentSlot kPersistentBefore17[] = {
    {kRsPlayer, "Player", "PrimaryKey"},
    {kRsTeam, "Team", "PrimaryKey"},
    {kRsTeamPlayer, "TeamPlayer", "PrimaryKey"},
    {kRsScouts, "Scouts", "PrimaryKey"},
    {kRsScoutEvals, "ScoutEvals", "PrimaryKey"},
    {kRsTeamPlayerByPlayer, "TeamPlayer", "PlayerID"},
    {kRsTeamByScout, "Team", "ScoutID"},
    {kRsRegions, "Regions", "PrimaryKey"},
    {kRsPitchingStaffRoles, "PitchingStaffRoles", "PlayerID"},
    {kRsShortList, "ShortList", "PrimaryKey"},
    {kRsPlayByPlay, "PlayByPlay", "PrimaryKey"},
    {kRsDivision, "Division", "LEAGUE_DIV"},
    {kRsDisabledList, "DisabledList", "PlayerID"},
    {kRsGraphicalLocs, "GraphicalLocs", "PrimaryKey"},
    {kRsPlayerPics, "PlayerPics", ""},
    {kRsSplitControlStats, "SplitControlStats", "PrimaryKey"},
};
constexpr PersistentSlot kPersistentAfter17[] = {
    {kRsAIHints, "AIHints", "PrimaryKey"},
    {kRsCareerTotals, "CareerTotals", "PrimaryKey"},
    {kRsCareerTotalsByTeam, "CareerTotalsByTeam", "PrimaryKey"},
    {kRsGames, "Games", "PrimaryKey"},
    {kRsLineupPlayer, "LineupPlayer", "PlayerID"},
    {kRsHittingCareerTotals, "CareerTotals", "PrimaryKey"},
    {kRsBoxMaster, "BoxMaster", ""},
    {kRsBoxHitting, "BoxHittingDetail", ""},
    {kRsBoxPitching, "BoxPitchingDetail", ""},
    {kRsBoxMisc, "BoxMiscEvents", ""},
    {kRsPendingRetirements, "PendingRetirements", "PrimaryKey"},
    {kRsCustomSettings, "CustomSettings", "PrimaryKey"},
    {kRsMinorStats, "MinorStats", "PrimaryKey"},
};

void openPersistent(const PersistentSlot& slot) {
    auto rs = openAssocRecordset(slot.table, dao::dbOpenTable, 0);
    if (slot.index[0] != '\0') rs->setIndex(slot.index);
    corvane::core::session().persistent[static_cast<size_t>(slot.number)] = std::move(rs);
}

}  // namespace

dao::Database& assocDatabase() {
    auto& db = corvane::core::session().assocDb;
    if (!db || !db->isOpen()) {
        throw dao::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set.");
    }
    return *db;
}

std::shared_ptr<dao::Recordset> openAssocRecordset(std::string_view source, int type, int options,
                                                   const std::vector<corvane::Variant>& params) {
    if ((options & dao::dbForwardOnly) != 0) type = dao::dbOpenForwardOnly;
    return assocDatabase().OpenRecordset(source, type, options, params);
}

bool associationWriteOpen() {
    const auto& db = corvane::core::session().assocDb;
    return db && db->transactionDepth() > 0;
}

std::shared_ptr<dao::Recordset> persistentRecordset(int n) {
    auto& slots = corvane::core::session().persistent;
    if (n < 1 || n > corvane::core::session().persistentCount || static_cast<size_t>(n) >= slots.size()) return {};
    return slots[static_cast<size_t>(n)];
}

dao::Recordset& requirePersistentRecordset(int n) {
    auto rs = persistentRecordset(n);
    if (!rs) throw dao::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set: no association is open.");
    return *rs;
}

void openOutcomesWriter() {
    auto writer = std::make_shared<COutcomesWriter>();
    writer->recordset = openAssocRecordset("Outcomes2", dao::dbOpenTable, 0);
    for (int f = 0; f < COutcomesWriter::kFieldCount; ++f) {
        writer->ordinal[static_cast<size_t>(f)] = writer->recordset->ordinalOf(core::kOutcomesFields[f]);
    }
    auto& slots = corvane::core::session().persistent;
    if (slots.size() <= static_cast<size_t>(kRsOutcomes2)) slots.resize(kPersistentRecordsetCount + 1);
    slots[kRsOutcomes2] = writer->recordset;
    corvane::core::session().outcomesWriter = std::move(writer);
}

void openPersistentRecordsets() {
    auto& gl = corvane::core::session();
    gl.persistent.assign(kPersistentRecordsetCount + 1, nullptr);
    gl.persistentCount = kPersistentRecordsetCount;
    for (const auto& slot : kPersistentBefore17) openPersistent(slot);
    openOutcomesWriter();
    for (const auto& slot : kPersistentAfter17) openPersistent(slot);
    // The two lists and the outcomes writer give every number its recordset, once.
    CORVANE_ASSERT(std::count(gl.persistent.begin() + 1, gl.persistent.end(), nullptr) == 0,
                   std::to_string(std::count(gl.persistent.begin() + 1, gl.persistent.end(), nullptr)) +
                       " persistent recordsets left unopened");
    reopenAllKeptTables();
    createAssocCache();
}

void closePersistentRecordsets() {
    closeAllKeptTables();
    auto& gl = corvane::core::session();
    // The closed recordsets stay in their slots until the next opening, so
    // that a reference kept past the closing meets a closed recordset.
    for (int n = 1; n <= gl.persistentCount && static_cast<size_t>(n) < gl.persistent.size(); ++n) {
        auto& slot = gl.persistent[static_cast<size_t>(n)];
        if (slot && slot->isOpen()) slot->Close();
    }
    gl.persistentCount = 0;
}

void openStoredQueries() {
    auto& gl = corvane::core::session();
    gl.keptQueriesFilled = true;
    gl.keptQueries.assign(1, nullptr);
    gl.keptQueries[0] = assocDatabase().queryDef(kStoredQueryBatterSplits);
}

void closeStoredQueries() {
    auto& gl = corvane::core::session();
    if (!gl.keptQueriesFilled || gl.keptQueries.empty()) return;
    auto& query = gl.keptQueries[0];
    if (query && query->isOpen()) query->Close();
}

bool InIDE() {
    auto& gl = corvane::core::process();
    if (gl.inIdeChecked) return gl.inIdeAnswer;
    if (gl.forcedDevelopmentMode) return true;
    gl.inIdeAnswer = false;
    gl.inIdeChecked = true;
    return false;
}

}  // namespace corvane::core
