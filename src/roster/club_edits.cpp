/*
 * Carries out the edits a user makes to his club as SQL against the association database, with
 * values bound as parameters. The one larger job rewrites the placed lineups and pitching staff,
 * deleting the stored rows and inserting them afresh inside a single transaction. The rest are
 * single statements on the club, player, hint or short-list tables. Where a club's name or
 * ownership is also cached, the cached entries are dropped after the write, so that the next
 * reader fetches the new value.
 */
#include "roster/club_edits.h"

#include "core/app_context.h"
#include "core/assoc_data.h"
#include "core/assoc_cache.h"
#include "core/association.h"
#include "platform/dao/dao.h"
#include "records/lookups.h"
#include "roster/roster_rules.h"

namespace corvane::roster {

namespace {

// Hints a saved place clears (manager hints of the player).
constexpr std::int32_t kHintKeepOnBench = 6;
// Hint types taken off a man who is placed as a starter.
constexpr std::int32_t kStarterHints[] = {10, 7, 9};

dao::Database& db() { return core::assocDatabase(); }
void exec(const std::string& sql, const std::vector<corvane::Variant>& params = {}) { db().Execute(sql, params); }

// First column of the first row, or an empty Variant when no row came back.
corvane::Variant scalar(const std::string& sql, const std::vector<corvane::Variant>& params) {
    auto rs = core::openAssocRecordset(sql, dao::dbOpenSnapshot, dao::dbForwardOnly, params);
    corvane::Variant v = rs->IsEOF() ? corvane::Variant() : rs->getValue(0);
    rs->Close();
    return v;
}

void saveLineups(std::int32_t t, const PlacedLineupsAndStaff& placed) {
    auto old = core::openAssocRecordset("SELECT LineUpID FROM LineUp WHERE TeamID = ? AND PlayLevel = 2",
                                        dao::dbOpenSnapshot, dao::dbForwardOnly, {t});
    // The ids are gathered and the recordset closed before the deletes begin, so no read is open
    // on rows being removed.
    std::vector<corvane::Variant> ids;
    for (; !old->IsEOF(); old->MoveNext()) ids.push_back(old->getValue(0));
    old->Close();
    for (const auto& id : ids) {
        exec("DELETE FROM LineupPlayer WHERE LineupID = ?", {id});
        exec("DELETE FROM LineUp WHERE LineUpID = ?", {id});
    }
    for (std::int32_t k = 1; k <= 2; ++k) {
        exec("INSERT INTO LineUp (TeamID, LineUpName, Type, PlayLevel) VALUES (?, ?, ?, 2)",
             {t, std::string(k == 1 ? "VsL" : "VsR"), k});
        // The old lineups are gone by now, so the row just inserted is the one match for this club
        // and type, and MAX gives its id.
        const corvane::Variant lineupID =
            scalar("SELECT MAX(LineUpID) FROM LineUp WHERE TeamID = ? AND Type = ? AND PlayLevel = 2", {t, k});
        const auto& places = k == 1 ? placed.versusLeft : placed.versusRight;
        for (std::size_t n = 0; n < places.size(); ++n) {
            const std::int32_t player = places[n].playerID;
            // An empty place is skipped but still uses up its number: with places {0, 12}, man 12
            // bats second and nobody bats first.
            if (player <= 0) continue;
            exec("DELETE FROM AIHints WHERE PlayerID = ? AND HintType = ?", {player, kHintKeepOnBench});
            exec("INSERT INTO LineupPlayer (LineupID, PlayerID, BattingPos, FieldingPos) VALUES (?, ?, ?, ?)",
                 {lineupID, player, static_cast<std::int32_t>(n + 1), places[n].fieldingPos});
        }
    }
}

void saveStaff(std::int32_t t, const PlacedLineupsAndStaff& placed) {
    exec("DELETE FROM PitchingStaffRoles WHERE TeamID = ? AND PlayLevel = 2", {t});
    // Deletes the man's staff row at whatever club or level before inserting, so he ends with one
    // row. Placed twice, he keeps the last role added: a man listed as both starter and closer
    // becomes the closer.
    auto add = [&](std::int32_t player, std::int32_t role, std::int32_t depth) {
        exec("DELETE FROM PitchingStaffRoles WHERE PlayerID = ?", {player});
        exec("INSERT INTO PitchingStaffRoles (TeamID, PlayerID, PlayLevel, Role, Depth) VALUES (?, ?, 2, ?, ?)",
             {t, player, role, depth});
    };
    for (std::size_t n = 0; n < placed.starters.size(); ++n) {
        const std::int32_t p = placed.starters[n];
        // Starters take the depth of their place, gaps included: {21, 0, 22} gives 1 and 3. The
        // relievers below are counted without gaps: {0, 31, 0, 32} gives 1 and 2.
        if (p == 0) continue;
        add(p, 1, static_cast<std::int32_t>(n + 1));
        for (std::int32_t hint : kStarterHints) exec("DELETE FROM AIHints WHERE PlayerID = ? AND HintType = ?", {p, hint});
    }
    std::int32_t c = 0;
    for (const std::int32_t p : placed.relievers) {
        if (p != 0) add(p, 2, ++c);
    }
    if (placed.closer > 0) add(placed.closer, 3, 1);
    renumberPitchingStaffDepths(t);
}

}  // namespace

void savePlacedLineupsAndStaff(std::int32_t teamID, const PlacedLineupsAndStaff& placed) {
    dao::Transaction tx(db());
    // A part whose flag is false keeps its stored rows, whatever its lists hold.
    if (placed.lineups) saveLineups(teamID, placed);
    if (placed.staff) saveStaff(teamID, placed);
    tx.commit();
}

void setRotationSize(std::int32_t teamID, std::int32_t size) {
    // The size is bound three times, once for the column and once for each turn test. With size 4
    // a turn of 5 becomes 1 and a turn of 3 stays; with size 5 both turns are left as they are.
    exec("UPDATE Team SET RotationType = ?, "
         "CurrentPitchingRotationTurn = IIf(? = 4 AND CurrentPitchingRotationTurn = 5, 1, CurrentPitchingRotationTurn), "
         "CurrentPitchingRotationTurnMinors = IIf(? = 4 AND CurrentPitchingRotationTurnMinors = 5, 1, "
         "CurrentPitchingRotationTurnMinors) WHERE TeamID = ?",
         {size, size, size, teamID});
}

void setRotationTurn(std::int32_t teamID, std::int32_t turn) {
    exec("UPDATE Team SET CurrentPitchingRotationTurn = ? WHERE TeamID = ?", {turn, teamID});
}

void moveInactivePlayersToMinors(std::int32_t teamID) {
    exec("UPDATE Player SET PlayLevel = 1 WHERE PlayerID IN (SELECT TeamPlayer.PlayerID FROM TeamPlayer INNER JOIN "
         "Player ON TeamPlayer.PlayerID = Player.PlayerID WHERE TeamPlayer.TeamID = ? AND Player.PlayLevel = 0 AND "
         "Player.Disabled = False)",
         {teamID});
}

// Goes by the hint row's own TeamID, where the deletes made while saving go by PlayerID and type.
void clearPlayerUsage(std::int32_t teamID) { exec("DELETE FROM AIHints WHERE TeamID = ?", {teamID}); }

void setPlayLevel(std::int32_t playerID, std::int32_t level) {
    exec("UPDATE Player SET PlayLevel = ? WHERE PlayerID = ?", {level, playerID});
}

void renameClub(std::int32_t teamID, const std::string& city, const std::string& nickname) {
    core::assocExecute("UPDATE Team SET TeamName = ?, NickName = ? WHERE TeamID = ?",
                       {corvane::Variant(city), corvane::Variant(nickname), corvane::Variant(teamID)});
    // Dropped after the update: dropped before it, a read in between could cache the old name
    // again.
    core::assocCache().removeByPrefix(std::string(records::kTeamNameKeyPrefix) + std::to_string(teamID), false);
}

void makeClubHumanOwned(std::int32_t teamID) {
    core::session().assocDb->Execute("UPDATE Team Set HumanOwned = True Where TeamID = ?", {teamID});
    // The prefix carries no club id, so the ownership entries of other clubs go too.
    core::assocCache().removeByPrefix("human_owned_", false);
}

void removeFromShortList(std::int32_t playerID) {
    core::assocDatabase().Execute("DELETE FROM ShortList WHERE PlayerID = ?", {playerID});
}

void setClubTendency(std::int32_t teamID, const std::string& column, std::int32_t level) {
    core::assocExecute("UPDATE Team SET " + column + " = ? WHERE TeamID = ?",
                       {corvane::Variant(level), corvane::Variant(teamID)});
}

}  // namespace corvane::roster
