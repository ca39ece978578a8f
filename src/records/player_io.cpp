/*
 * Copies a player between the database and a CPlayer: one `Player` row, two or four split rows,
 * and optionally a summary of last season's minor-league rows. Loading and saving both begin by
 * moving the shared `Player` recordset to the player and then work on that current row, so nothing
 * in between may move it. Split rows have no line number of their own; their place in the common
 * sort order is the line index of the record.
 */
#include "records/player_io.h"

#include <string>

#include "core/assoc_data.h"
#include "platform/dao/dao.h"
#include "platform/base/invariants.h"
#include "records/db_access.h"
#include "records/player.h"
#include "records/record_types.h"
#include "records/world_values.h"

using corvane::records::CPlayer;
namespace db = corvane::records::db;
namespace rec = corvane::records;

namespace {

// Age up to which a player on a team counts as young and active.
constexpr std::int32_t kYoungActiveMaxAge = 28;
constexpr std::int32_t kYoungActiveMarker = 10;
// Split rows belonging to a batter; a pitcher has twice as many.
constexpr int kBatterSplitLines = 2;
constexpr int kPitcherSplitLines = 4;

// Returns the shared recordset itself, not a copy, so a later seek anywhere on it changes the row
// the caller is reading. It throws before a caller can touch a wrong row.
dao::Recordset& seekPlayer(std::int32_t id) {
    dao::Recordset& player = db::persistent(corvane::core::kRsPlayer);
    if (!db::seekEqual(player, id)) throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record.");
    return player;
}

constexpr const char* kSplitLinesSql = "SELECT * FROM SplitControlStats WHERE PlayerID = ? ORDER BY Type, Split";

// Gives the 1-based slot of MinorPlayingTime, or 0 for a level that is to be skipped.
int minorLevelIndex(std::int32_t level) {
    switch (level) {
        case rec::minorLevel_AAA: return 1;
        case rec::minorLevel_AA: return 2;
        case rec::minorLevel_A: return 3;
        default: return 0;  // no level of its own
    }
}

// Last season's minor-league playing time, from the rows of `MinorStats`.
void loadMinorTime(CPlayer& p, dao::Recordset& row, std::int32_t id) {
    // The pitcher test here is the position, not the category.
    const bool pitcher = row["PrimaryPos"].toLong() == rec::posP;
    // A column name cannot be a query parameter, so one of two fixed names is joined into the
    // text; the player and year are passed as parameters.
    const char* column = pitcher ? "P_OutsPitched" : "B_PA";
    const std::string sql =
        std::string("SELECT Level, ") + column + " FROM MinorStats WHERE PlayerID = ? AND YearNumber = ? ORDER BY " +
        column + " DESC";
    db::ScopedClose minor(db::open(sql, dao::dbOpenDynaset, 0, {id, rec::world::currentYear() - 1}));
    if (!minor->IsEOF()) {
        const std::int32_t level = (*minor)["Level"].toLong();
        // Only the first row, the one with the most time, can set the level. If its level has no
        // slot, the later rows are not tried.
        if (minorLevelIndex(level) != 0) p.setLastSeasonLevel(level);
    }
    // Rows come largest first, so where several rows share a level the
    // smallest one stands.
    for (; !minor->IsEOF(); minor->MoveNext()) {
        const int index = minorLevelIndex((*minor)["Level"].toLong());
        // Read before the slot is tested, so a Null here raises an error even in a row that would
        // be skipped.
        const std::int32_t time = (*minor)[column].toLong();
        if (index != 0) p.setMinorPlayingTime(index, time);
    }
    const std::int32_t minorTotal = p.MinorPlayingTime(1) + p.MinorPlayingTime(2) + p.MinorPlayingTime(3);
    const std::int32_t majorTotal = row[pitcher ? "OutsPitched" : "B_PA"].toLong();
    // A tie does not count as minors, and neither does a season without rows, as 0 > 0 is false.
    p.setPlayedMostlyInMinors(minorTotal > majorTotal);
    // Overrides the level taken from the largest row above, so a minor level remains only for a
    // player who was mostly in the minors.
    if (!p.PlayedMostlyInMinors()) p.setLastSeasonLevel(rec::levelMajors);
}

}  // namespace

namespace corvane::records {

CPlayer loadPlayer(std::int32_t lPlayerID, bool bLoadMinorTime) {
    dao::Recordset& row = seekPlayer(lPlayerID);
    CPlayer p;
    const std::int32_t id = row["PlayerID"].toLong();
    // The player recordset seeks on its key: the row found is the one asked for.
    CORVANE_ASSERT(id == lPlayerID, "player " + std::to_string(lPlayerID) + " loaded from the row of " + std::to_string(id));
    db::ScopedClose splits(db::open(kSplitLinesSql, dao::dbOpenDynaset, dao::dbForwardOnly, {id}));

    p.setPlayLevel(row["PlayLevel"].toLong());
    // Both conditions are needed; otherwise the marker is left as the new record has it.
    if (p.PlayLevel() != rec::levelFree && row["Age"].toLong() <= kYoungActiveMaxAge) {
        p.setYoungActiveMarker(kYoungActiveMarker);
    }
    p.setPlayerID(id);
    const std::string realKey = db::textOrEmpty(row["SpareTextField1"].value());
    p.setIsRealPlayer(!realKey.empty());
    p.setSpareTextField1(realKey);

    p.setAge(row["Age"].toLong());
    p.setArm(row["arm"].toLong());
    p.setBats(row["Bats"].toLong());
    p.setDurability(row["Durability"].toLong());
    p.setFirstName(row["FirstName"].toText());
    p.setLastName(row["LastName"].toText());
    p.setNickName(db::textOrEmpty(row["NickName"].value()));
    p.setGreed(row["Greed"].toLong());
    p.setHands(row["Hands"].toLong());
    p.setImprovementSeed(row["ImprovementSeed"].toLong());
    p.setPitches(row["Pitches"].toLong());
    p.setPrimaryPos(row["PrimaryPos"].toLong());
    p.setRange(row["range"].toLong());
    p.setSecondaryPos(row["SecondaryPos"].toLong());
    p.setSpeed(row["speed"].toLong());
    p.setThrows(row["Throws"].toLong());
    p.setG(row["g"].toLong());

    // Has to run while the shared recordset is still on this player, because the major-league
    // totals are read from the same row.
    if (bLoadMinorTime) loadMinorTime(p, row, id);

    p.setDisabled(row["Disabled"].toBool());
    int lines = kBatterSplitLines;
    if (row["Category"].toLong() == rec::typPitcher) {
        p.setAvailPitches(row["AvailPitches"].toLong());
        p.setPitcherClass(row["PitcherClass"].toLong());
        p.setDaysSinceLastAppearance(row["DaysSinceLastAppearance"].toLong());
        lines = kPitcherSplitLines;
    }
    for (int i = 1; i <= lines; ++i) {
        // A missing split row raises an error here instead of leaving a line unfilled. Rows beyond
        // the expected number are ignored.
        db::requireRow(*splits);
        p.setBB(i, (*splits)["BB"].toLong());
        p.setDoubles(i, (*splits)["Doubles"].toLong());
        p.setHR(i, (*splits)["hr"].toLong());
        p.setK(i, (*splits)["K"].toLong());
        p.setSF(i, (*splits)["SF"].toLong());
        p.setSH(i, (*splits)["SH"].toLong());
        p.setHits(i, (*splits)["Hits"].toLong());
        p.setTriples(i, (*splits)["Triples"].toLong());
        splits->MoveNext();
    }
    return p;
}

void savePlayerRatings(const CPlayer& oPlayer, std::int32_t lPlayerID, bool bSkipSplits) {
    dao::Recordset& row = seekPlayer(lPlayerID);
    // Opened before the edit begins, so if this query fails the `Player` row has not been changed.
    db::ScopedClose splits(db::open(kSplitLinesSql, dao::dbOpenDynaset, 0, {lPlayerID}));
    CORVANE_ASSERT(row["PlayerID"].toLong() == lPlayerID, "ratings of player " + std::to_string(lPlayerID) +
                                                              " saved on another's row");

    // The assignments up to Update form one change of the row; fields not listed, such as names
    // and greed, keep their stored values.
    row.Edit();
    row["Age"] = oPlayer.Age();
    row["arm"] = oPlayer.Arm();
    row["Durability"] = oPlayer.Durability();
    row["Hands"] = oPlayer.Hands();
    row["Pitches"] = oPlayer.Pitches();
    row["range"] = oPlayer.Range();
    row["speed"] = oPlayer.Speed();
    row["ImprovementSeed"] = oPlayer.ImprovementSeed();
    int lines = kBatterSplitLines;
    // The stored category decides, not the record passed in, so a batter's AvailPitches is left
    // alone.
    if (row["Category"].toLong() == rec::typPitcher) {
        // The stamina just written: a saved pitcher is fully rested.
        row["AvailPitches"] = row["Pitches"].value();
        lines = kPitcherSplitLines;
    }
    row.Update();

    // By now the `Player` row is already saved; skipping affects the split lines only.
    if (bSkipSplits) return;
    for (int i = 1; i <= lines; ++i) {
        // Checked before each edit, so a missing row stops the loop with the earlier lines already
        // updated.
        db::requireRow(*splits);
        splits->Edit();
        (*splits)["BB"] = oPlayer.BB(i);
        (*splits)["Doubles"] = oPlayer.Doubles(i);
        (*splits)["hr"] = oPlayer.HR(i);
        (*splits)["K"] = oPlayer.K(i);
        (*splits)["SF"] = oPlayer.SF(i);
        (*splits)["SH"] = oPlayer.SH(i);
        (*splits)["Hits"] = oPlayer.Hits(i);
        (*splits)["Triples"] = oPlayer.Triples(i);
        splits->Update();
        splits->MoveNext();
    }
}

}  // namespace corvane::records
