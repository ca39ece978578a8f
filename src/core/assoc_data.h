// Access to the open association: the query procedure, the thirty persistent
// table-type recordsets shared by all code, the kept stored query and the
// development-mode test.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/variant.h"

namespace dao {
class Database;
class Recordset;
}

namespace corvane::core {

// The persistent recordsets by number: table (index).
enum PersistentRecordset : int {
    kRsPlayer = 1,               // Player (PrimaryKey)
    kRsTeam = 2,                 // Team (PrimaryKey)
    kRsTeamPlayer = 3,           // TeamPlayer (PrimaryKey)
    kRsScouts = 4,               // Scouts (PrimaryKey)
    kRsScoutEvals = 5,           // ScoutEvals (PrimaryKey)
    kRsTeamPlayerByPlayer = 6,   // TeamPlayer (PlayerID)
    kRsTeamByScout = 7,          // Team (ScoutID)
    kRsRegions = 8,              // Regions (PrimaryKey)
    kRsPitchingStaffRoles = 9,   // PitchingStaffRoles (PlayerID)
    kRsShortList = 10,           // ShortList (PrimaryKey)
    kRsPlayByPlay = 11,          // PlayByPlay (PrimaryKey)
    kRsGraphicalLocs = 12,       // GraphicalLocs (PrimaryKey)
    kRsDivision = 13,            // Division (LEAGUE_DIV)
    kRsDisabledList = 14,        // DisabledList (PlayerID)
    kRsPlayerPics = 15,          // PlayerPics (no index)
    kRsSplitControlStats = 16,   // SplitControlStats (PrimaryKey)
    kRsOutcomes2 = 17,           // Outcomes2, through the outcomes writer
    kRsAIHints = 18,             // AIHints (PrimaryKey)
    kRsCareerTotals = 19,        // CareerTotals (PrimaryKey)
    kRsCareerTotalsByTeam = 20,  // CareerTotalsByTeam (PrimaryKey)
    kRsGames = 21,               // Games (PrimaryKey)
    kRsLineupPlayer = 22,        // LineupPlayer (PlayerID)
    kRsHittingCareerTotals = 23, // CareerTotals (PrimaryKey), a second cursor for the hitting lines
    kRsBoxMaster = 24,           // BoxMaster (no index)
    kRsBoxHitting = 25,          // BoxHittingDetail (no index)
    kRsBoxPitching = 26,         // BoxPitchingDetail (no index)
    kRsBoxMisc = 27,             // BoxMiscEvents (no index)
    kRsPendingRetirements = 28,  // PendingRetirements (PrimaryKey)
    kRsCustomSettings = 29,      // CustomSettings (PrimaryKey)
    kRsMinorStats = 30,          // MinorStats (PrimaryKey)
};
inline constexpr int kPersistentRecordsetCount = kRsMinorStats;

// The fields of `Outcomes2` bound once per association, so that the engine
// appends a row per plate appearance without a look-up by name.
struct COutcomesWriter {
    enum Field {
        PitcherID, BatterID, PitcherHand, NumOutsOnPlay, LocationCode, RBIsOnPlay, BatterHand,
        PlayLevel, EventType, HitType, HRDistance, SAC, HitToWhere, OutType, HitDepth,
        Runner1stID, Runner2ndID, Runner3rdID, Outs, Inning, BattingOrderSlot, PitchSequence,
        balls, strikes, GamesID, GameMonth, GameDay, GameTemp, HomeTeamPlayerID,
        FirstDest, SecondDest, ThirdDest,
        kFieldCount
    };
    // One row: the fields given a value; the others stay Empty and keep the
    // column's default. In place, not a list: a game makes one per plate
    // appearance.
    struct Row {
        // Not zeroed first: a field's whole number and a near slot's field are
        // read only once their bits say they were set, and a game makes a row
        // per plate appearance.
        Row() {}
        void set(Field f, corvane::Variant v) {
            wholes_ &= ~bit(f);
            slot(f) = std::move(v);
        }
        // A text, made in the field's own Variant.
        void setText(Field f, std::string_view text) {
            wholes_ &= ~bit(f);
            slot(f).assignText(text);
        }
        // Most fields are whole numbers, set for every plate appearance: kept
        // as such, with no Variant to visit. Only an int itself: a bool or a
        // double keeps its own Variant.
        template <class T>
            requires std::same_as<T, int>
        void set(Field f, T v) {
            whole_[static_cast<std::size_t>(f)] = v;
            wholes_ |= bit(f);
        }
        // The field's value; Empty when it was not given.
        corvane::Variant value(std::size_t f) const {
            if ((wholes_ >> f & 1) != 0) return corvane::Variant(whole_[f]);
            const corvane::Variant* v = find(f);
            return v ? *v : corvane::Variant();
        }
        bool given(std::size_t f) const {
            if ((wholes_ >> f & 1) != 0) return true;
            const corvane::Variant* v = find(f);
            return v && !v->isEmpty();
        }
        // The field's whole number when it was set as one.
        std::optional<std::int32_t> wholeAt(std::size_t f) const {
            if ((wholes_ >> f & 1) == 0) return std::nullopt;
            return whole_[f];
        }

    private:
        static_assert(kFieldCount <= 64);
        static std::uint64_t bit(Field f) { return std::uint64_t{1} << static_cast<unsigned>(f); }
        // The Variant of field f, made Empty on its first use.
        corvane::Variant& slot(Field f);
        const corvane::Variant* find(std::size_t f) const;
        template <class Self>
        static auto* lookUp(Self& row, std::size_t f);
        // A plate appearance gives at most three fields that are not whole
        // numbers (its location, pitches and sacrifice flag): they sit in the
        // row; a row given more keeps the rest aside. A row of a Variant per
        // field was most of the cost of a plate appearance's row.
        static constexpr std::size_t kNearSlots = 3;
        std::array<std::int32_t, kFieldCount> whole_;
        std::uint64_t wholes_ = 0;  // bit f: field f holds whole_[f]
        std::uint64_t slotted_ = 0;  // bit f: field f has a Variant
        std::uint8_t nearCount_ = 0;
        std::array<std::uint8_t, kNearSlots> nearField_;
        std::array<corvane::Variant, kNearSlots> near_;
        std::vector<std::pair<std::uint8_t, corvane::Variant>> aside_;
    };
    std::shared_ptr<dao::Recordset> recordset;
    std::array<int, kFieldCount> ordinal{};

    // Adds the row to the table.
    void append(const Row& row);
    // Adds the rows, in order, in as few statements as the database takes.
    void appendAll(std::span<const Row> rows);
};

// The play level of the player's last row in `Outcomes2` as a batter or as a
// pitcher, as the game-players index orders them (the newest game first,
// within it the other player's id, then the level; rows without a game
// last): Empty when he has none. Kept by the table's version, the rows the
// writer appends added to it; nullopt when the table holds keys other than
// whole numbers and NULL (the caller then asks the table).
std::optional<corvane::Variant> keptLastPlayLevel(std::int32_t playerID, bool pitcher);

// The games between first and last (inclusive) in which any of the players
// has a row in `Outcomes2` as the batter, from the same kept keys, as the
// JSON list that `kBatterGamesIn` binds: the plays of those batters are all
// in these games, which the table's index by game finds where no key by
// batter does. nullopt as for keptLastPlayLevel.
std::optional<std::string> keptBatterGames(const std::vector<std::int32_t>& playerIDs, std::int64_t first,
                                           std::int64_t last);
inline constexpr const char* kBatterGamesIn = " AND (GamesID IN (SELECT value FROM json_each(?)))";

// A batter's doubles, triples and home runs (his rows' HitType 2, 3 and 4)
// and the runs his rows drove in.
struct BatterHitCounts {
    std::int64_t doubles = 0, triples = 0, homers = 0, rbi = 0;
};
// Those counts of each of the players over his rows of `Outcomes2` at every
// level in the games between first and last (inclusive), from the same kept
// keys: a box score's notes count the season to date, and the table's index
// by game would fetch every row of those games. A player without such rows
// is left out. nullopt as for keptLastPlayLevel.
std::optional<std::unordered_map<std::int32_t, BatterHitCounts>> keptBatterHitCounts(
    const std::vector<std::int32_t>& playerIDs, std::int64_t first, std::int64_t last);

// Closes a recordset when its holder leaves, also on an error.
class ScopedClose {
public:
    explicit ScopedClose(std::shared_ptr<dao::Recordset> rs) : rs_(std::move(rs)) {}
    ~ScopedClose();
    ScopedClose(const ScopedClose&) = delete;
    ScopedClose& operator=(const ScopedClose&) = delete;
    dao::Recordset& operator*() const { return *rs_; }
    dao::Recordset* operator->() const { return rs_.get(); }
    // Closes now; errors of the closing reach the caller.
    void close();

private:
    std::shared_ptr<dao::Recordset> rs_;
};

}  // namespace corvane::core

namespace corvane::core {

// The open association; error 3420 when none is.
dao::Database& assocDatabase();
// Opens a recordset on the association database (params: the values of the
// SQL's ? parameters); the forward-only option (256) forces the forward-only
// type. Raises the database's error when no association is open or the
// source is wrong.
std::shared_ptr<dao::Recordset> openAssocRecordset(std::string_view source, int type, int options,
                                                   const std::vector<corvane::Variant>& params = {});

// A write transaction of the open association is in progress.
bool associationWriteOpen();

// Persistent recordset no. n (1 to 30); empty when it is not open.
std::shared_ptr<dao::Recordset> persistentRecordset(int n);
// The same, raising the database's error when no association holds it open.
dao::Recordset& requirePersistentRecordset(int n);

void openPersistentRecordsets();
void closePersistentRecordsets();
// Opens `Outcomes2` as persistent recordset no. 17 and binds its fields.
void openOutcomesWriter();

void openStoredQueries();
void closeStoredQueries();

bool InIDE();

}  // namespace corvane::core
