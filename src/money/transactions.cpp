/*
 * Records what happens to players (signings, releases, injuries, moves between levels, trades,
 * retirements) as rows of the Transactions ledger and makes the matching changes to the player,
 * club and staff tables. A move that touches several tables does so inside one dao::Transaction,
 * with its ledger row written through the helper class Row, which fills the recordset the ledger
 * object keeps open. Departures from a club go through removePlayerFromTeam, and arrivals through
 * signPlayer or recordTradeSide. The league state and date are read afresh on each use, and
 * outside effects go through optional hooks that are tested before they are called.
 */
#include "money/transactions.h"

#include <set>

#include "core/app_context.h"
#include "core/assoc_data.h"
#include "core/login_state.h"
#include "core/work_db.h"
#include "core/world_info.h"
#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "records/lookups.h"
#include "roster/roster_internal.h"
#include "roster/roster_moves.h"
#include "roster/roster_rules.h"
#include "roster/roster_services.h"
#include "season/league_calendar.h"
#include "sim/model/injury.h"

namespace corvane::money {

using namespace corvane::roster::detail;
using corvane::Variant;
using corvane::core::Date;

namespace {

// The league states this code tells apart. In the regular season, moves also write club history
// and signings get the in-season round; once the season is over, a release counts one contract
// year less.
constexpr std::int32_t kRegularSeason = 8;
constexpr std::int32_t kSeasonOver = 99;
constexpr std::int32_t kMajors = 2;
constexpr std::int32_t kTopMinors = 1;
constexpr std::int32_t kPitcher = 1;
constexpr std::int32_t kRoleStarter = 1;
// recordTradeSide writes this role as a literal 2 inside its SQL, so a change of value has to be
// made there too.
constexpr std::int32_t kRoleReliever = 2;
constexpr std::int32_t kRoleCloser = 3;
constexpr std::int32_t kRotation = 5;
constexpr std::int32_t kMajorBullpen = 6;
constexpr std::int32_t kMinorBullpen = 16;
// Stands in for a draft round. signPlayer puts it in both the ledger row and the TeamPlayer row of
// a recorded signing made during the regular season.
constexpr std::int32_t kSignedInSeason = -1;
// The part of the salary still owed each year after a release: a salary of 400 leaves an
// obligation of 300.
constexpr double kReleaseShare = 0.75;

// Null and Empty both become 0, so a missing row, a null column and a stored 0 look alike to the
// callers. Where the difference matters, as in lastPlayLevel, the Variant itself is tested.
std::int32_t wholeOrZero(const Variant& v) { return v.isNull() || v.isEmpty() ? 0 : v.toLong(); }

std::int32_t state() { return worldLong(corvane::core::winState); }

Date today() { return season::getCurrentDate(); }

// The column name is pasted into the SQL, since a name can't be bound as a parameter; pass only
// names written in the code. An unknown player gives 0.
std::int32_t playerLong(std::int32_t playerID, const char* column) {
    return wholeOrZero(scalar(std::string("SELECT [") + column + "] FROM Player WHERE PlayerID = ?", {playerID}));
}

// Out of the staff: the pitchers behind him at his club move up.
void leaveStaff(std::int32_t playerID, std::int32_t teamID) {
    // The row has to go before the renumbering, or his depth would still count as taken and nobody
    // would move up.
    exec("DELETE FROM PitchingStaffRoles WHERE PlayerID = ?", {playerID});
    roster::renumberPitchingStaffDepths(teamID);
}

// Lineup places, staff roles and AI hints belong to a player's old level or club, so they are
// dropped whenever either changes. A staff role at the new place is the caller's to add.
void cleanUp(std::int32_t playerID, std::int32_t teamID) {
    exec("DELETE FROM LineupPlayer WHERE PlayerID = ?", {playerID});
    leaveStaff(playerID, teamID);
    exec("DELETE FROM AIHints WHERE PlayerID = ?", {playerID});
}

// A set, so two pitchers sharing a depth count once here but twice in countStaffRows. The slot
// searches use both: the row count for the limit, the set for the gap.
std::set<std::int32_t> takenDepths(std::int32_t teamID, std::int32_t level, std::int32_t role) {
    std::set<std::int32_t> taken;
    auto rs = query("SELECT Depth FROM PitchingStaffRoles WHERE TeamID = ? AND PlayLevel = ? AND Role = ?",
                    {teamID, level, role});
    for (; !rs->IsEOF(); rs->MoveNext()) taken.insert(wholeOrZero(rs->getValue(0)));
    return taken;
}

std::int32_t countStaffRows(std::int32_t teamID, std::int32_t level, std::int32_t role) {
    return wholeOrZero(scalar("SELECT COUNT(*) FROM PitchingStaffRoles WHERE TeamID = ? AND PlayLevel = ? AND Role = ?",
                              {teamID, level, role}));
}

// The level of the player's latest plate appearance on record by game (Empty
// without one), the row SQLite's ORDER BY GamesID DESC LIMIT 1 finds. The
// key by game orders a game's rows by pitcher, so a pitcher's last game is
// found one probe a game, newest first, where that query reads every later
// plate appearance; a batter's rows lie under each game's pitchers.
Variant lastPlayLevel(std::int32_t playerID, bool pitcher) {
    // A level already kept by the core for this player answers at once; the searches below run
    // only without one.
    if (auto kept = corvane::core::keptLastPlayLevel(playerID, pitcher)) return *std::move(kept);
    if (!pitcher) {
        return scalar("SELECT PlayLevel FROM Outcomes2 WHERE BatterID = ? ORDER BY GamesID DESC LIMIT 1", {playerID});
    }
    // Games newest first, each probed, up to the first with a row of his;
    // within it the key's last row. Rows without a game sort last.
    const Variant level = scalar(
        "WITH RECURSIVE g(id) AS (SELECT MAX(GamesID) FROM Outcomes2 UNION ALL SELECT (SELECT MAX(GamesID) FROM "
        "Outcomes2 WHERE GamesID < g.id) FROM g WHERE g.id IS NOT NULL AND NOT EXISTS (SELECT 1 FROM Outcomes2 WHERE "
        "GamesID = g.id AND PitcherID = ?)) SELECT (SELECT PlayLevel FROM Outcomes2 WHERE GamesID = g.id AND PitcherID "
        "= ? ORDER BY BatterID DESC, PlayLevel DESC LIMIT 1) FROM g WHERE EXISTS (SELECT 1 FROM Outcomes2 WHERE "
        "GamesID = g.id AND PitcherID = ?)",
        {playerID, playerID, playerID});
    // Empty means no numbered game has a row of his, so only now are the rows without a game
    // asked.
    if (!level.isEmpty()) return level;
    return scalar("SELECT PlayLevel FROM Outcomes2 WHERE GamesID IS NULL AND PitcherID = ? ORDER BY BatterID DESC, "
                  "PlayLevel DESC LIMIT 1",
                  {playerID});
}

}  // namespace

// The hooks to news and multiplayer code, one set for each context. A hook may be unset, so test
// it before calling, as the code below does.
TransactionServices& transactionServices() {
    return corvane::core::perContext<TransactionServices>();
}

// The context keeps its own share of the ledger object, which is why transactions() can hand out a
// plain reference after the temporary pointer is gone. The local struct only gives perContext a
// type of its own to store.
std::shared_ptr<CTransactions> transactionsPtr() {
    struct Ledger {
        std::shared_ptr<CTransactions> held = std::make_shared<CTransactions>();
    };
    return corvane::core::perContext<Ledger>().held;
}

CTransactions& transactions() { return *transactionsPtr(); }

// While the expansion draft runs, every signing is recorded as an expansion pick, whatever type
// the caller passed. signPlayer tests this result and not its argument, so AmmyRound stays unset
// for such picks.
std::int32_t recordedSigningType(std::int32_t transactionType) {
    return core::session().expansionDraftRunning ? tran_ExpansionPick : transactionType;
}

// ------------------------------------------------------------------ ledger

void CTransactions::openTables() { ledger_ = core::openAssocRecordset("Transactions", dao::dbOpenTable, 0); }

// May be called when nothing is open. Dropping the pointer as well makes the next ledger() call
// open a fresh recordset.
void CTransactions::closeTables() {
    if (!ledger_) return;
    ledger_->Close();
    ledger_.reset();
}

dao::Recordset& CTransactions::ledger() {
    // Opened on first use too, for an association opened before the ledger
    // was registered.
    if (!ledger_ || !ledger_->isOpen()) openTables();
    return *ledger_;
}

// One new ledger row: the common columns on construction, the type's own
// by set, stored by store (which answers its Sequence).
class CTransactions::Row {
public:
    // AddNew only starts a buffered row; the table gets it at Update. All rows share the ledger's
    // one recordset, so a Row must be stored or destroyed before the next one is begun.
    Row(CTransactions& owner, std::int32_t sourceTeamID, std::int32_t playerID, std::int32_t type)
        : rs_(owner.ledger()) {
        rs_.AddNew();
        rs_.set("PlayerID", playerID);
        rs_.set("SourceTeamID", sourceTeamID);
        rs_.set("TransactionType", type);
        rs_.set("YearNumber", today().year);
        rs_.set("VariableDate", today().toIso());
    }
    Row(const Row&) = delete;
    Row& operator=(const Row&) = delete;
    // A Row that goes away unstored, as when a set throws, cancels its pending AddNew so that the
    // shared recordset is ready for the next row. Nothing may escape from here, because an
    // exception leaving a destructor during unwinding ends the program.
    ~Row() {
        if (stored_) return;
        try {
            rs_.CancelUpdate();
        } catch (...) {
            // The error that stopped the row is the one the caller hears.
        }
    }
    Row& set(std::string_view column, const Variant& v) {
        rs_.set(column, v);
        return *this;
    }
    std::int32_t store() {
        rs_.Update();
        stored_ = true;
        // After Update the recordset does not stand on the added row. Moving to LastModified first
        // makes the Sequence read below that of this row and not of another.
        rs_.setBookmark(rs_.LastModified());
        const std::int32_t sequence = wholeOrZero(rs_.get("Sequence"));
        // Trade details and news stories name the row by its sequence.
        CORVANE_ASSERT(sequence > 0, "a ledger row stored without its sequence");
        return sequence;
    }

private:
    dao::Recordset& rs_;
    bool stored_ = false;
};

void CTransactions::recordDeclinedExtension(std::int32_t teamID, std::int32_t playerID, std::int32_t years,
                                            std::int32_t salary) {
    Row(*this, teamID, playerID, tran_ExtensionDeclined).set("variable2", years).set("Variable3", salary).store();
}

// Writes the ledger row only; the disabled list is left to placeOnDisabledList. Without an injury
// model the severity stays empty and the description falls back to a fixed text.
void CTransactions::recordInjury(std::int32_t playerID, std::int32_t teamID, std::int32_t, std::int32_t injuryID) {
    std::string severity;
    std::string description;
    if (const auto injury = sim::injuryModel()) {
        injury->initWithPlayer(playerID);
        severity = injury->getSeverityWord();
        description = injury->getInjuryDescription(injuryID);
    }
    if (description.empty()) description = "Unknown Injury";
    Row(*this, teamID, playerID, tran_Injured).set("VariableText1", severity).set("VariableText2", description).store();
}

// ------------------------------------------------------------- roster moves

void CTransactions::changePlayLevel(std::int32_t teamID, std::int32_t playerID, std::int32_t level, bool silent) {
    // Used for a move to any level. A silent move changes the player just the same but leaves no
    // ledger row.
    CORVANE_ASSERT(playerID > 0, "player " + std::to_string(playerID) + " moved to level " + std::to_string(level));
    dao::Transaction tx(db());
    if (!silent) Row(*this, teamID, playerID, tran_SentDown).store();
    roster::markRosterChanged(teamID);
    exec("UPDATE Player SET PlayLevel = ? WHERE PlayerID = ?", {level, playerID});
    // Staff roles are kept per level, so the old one can't follow him. He arrives without a role
    // or lineup place.
    cleanUp(playerID, teamID);
    tx.commit();
}

// Answers the Sequence of the ledger row, or 0 for a silent call-up, which has no row to name.
std::int32_t CTransactions::promoteToMajors(std::int32_t teamID, std::int32_t playerID, bool silent) {
    CORVANE_ASSERT(playerID > 0, "player " + std::to_string(playerID) + " called up");
    dao::Transaction tx(db());
    const std::int32_t sequence = silent ? 0 : Row(*this, teamID, playerID, tran_CalledUp).store();
    roster::markRosterChanged(teamID);
    exec("UPDATE Player SET PlayLevel = ? WHERE PlayerID = ?", {kMajors, playerID});
    cleanUp(playerID, teamID);
    tx.commit();
    return sequence;
}

bool CTransactions::placeOnDisabledList(std::int32_t teamID, std::int32_t playerID, std::int32_t days) {
    dao::Transaction tx(db());
    Row(*this, teamID, playerID, tran_PlacedOnDL).set("variable2", days).store();
    // Any earlier entry is removed first, so a player placed again has one row with the new number
    // of days and not two.
    exec("DELETE FROM DisabledList WHERE PlayerID = ?", {playerID});
    exec("DELETE FROM LineupPlayer WHERE PlayerID = ?", {playerID});
    leaveStaff(playerID, teamID);
    // Player.PlayLevel is not changed by the placement, so it still gives the level he is leaving,
    // which is stored with the row.
    exec("INSERT INTO DisabledList (PlayerID, TeamID, OriginalDays, DaysRemaining, PlayLevelWhenPutOnDL) VALUES "
         "(?, ?, ?, ?, ?)",
         {playerID, teamID, days, days, playerLong(playerID, "PlayLevel")});
    exec("UPDATE Player SET Disabled = True WHERE PlayerID = ?", {playerID});
    tx.commit();
    return true;
}

void CTransactions::activateFromDisabledList(std::int32_t teamID, std::int32_t playerID) {
    dao::Transaction tx(db());
    Row(*this, teamID, playerID, tran_ActivatedFromDL).store();
    roster::markRosterChanged(teamID);
    const bool pitcher = playerLong(playerID, "PrimaryPos") == kPitcher;
    const Variant last = lastPlayLevel(playerID, pitcher);
    // He returns to the level of his last recorded appearance. Without one he goes to the top
    // minors, since no record puts him in the majors.
    const std::int32_t level = last.isEmpty() || last.isNull() ? kTopMinors : last.toLong();
    exec("UPDATE Player SET Disabled = False WHERE PlayerID = ?", {playerID});
    exec("DELETE FROM DisabledList WHERE PlayerID = ?", {playerID});
    roster::movePlayerToLevel(playerID, teamID, level, pitcher, true);
    tx.commit();
}

// Fills the rotation from the back: with depths 1, 2 and 5 taken it answers 4. The answer 0 means
// no slot, and it also comes when five rows exist but share depths, because the row count is
// tested before the gaps.
std::int32_t CTransactions::findFreeStarterDepth(std::int32_t teamID, std::int32_t level) {
    if (countStaffRows(teamID, level, kRoleStarter) >= kRotation) return 0;
    const auto taken = takenDepths(teamID, level, kRoleStarter);
    for (std::int32_t depth = kRotation; depth >= 1; --depth) {
        if (!taken.count(depth)) return depth;
    }
    return 0;
}

// Unlike the rotation, the bullpen fills from the front: with 1, 2 and 4 taken it answers 3. The
// limit is 6 in the majors and 16 at any other level; 0 means full.
std::int32_t CTransactions::findFreeRelieverDepth(std::int32_t teamID, std::int32_t level) {
    const std::int32_t bound = level == kMajors ? kMajorBullpen : kMinorBullpen;
    if (countStaffRows(teamID, level, kRoleReliever) >= bound) return 0;
    const auto taken = takenDepths(teamID, level, kRoleReliever);
    for (std::int32_t depth = 1; depth <= bound; ++depth) {
        if (!taken.count(depth)) return depth;
    }
    return 0;
}

// There is one closer per level, so the answer is depth 1 or, when a row exists, 0.
std::int32_t CTransactions::findFreeCloserDepth(std::int32_t teamID, std::int32_t level) {
    return countStaffRows(teamID, level, kRoleCloser) == 0 ? 1 : 0;
}

// Puts an unattached player on a club. The references year and level are results too: level comes
// back as the level he was really placed at, while year is written only for a recorded signing
// without a date of its own.
void CTransactions::signPlayer(std::int32_t teamID, std::int32_t playerID, std::int32_t years, std::int32_t salary,
                               std::int32_t round, std::int32_t& year, std::int32_t& level,
                               std::int32_t transactionType, std::int32_t otherTeamID, bool silent, Date signingDate) {
    CORVANE_ASSERT(teamID > 0, "a player signed to club " + std::to_string(teamID));
    // Checked before the transaction starts, so a player who is already on a club is refused with
    // nothing written.
    if (!scalar("SELECT TeamID FROM TeamPlayer WHERE PlayerID = ?", {playerID}).isEmpty()) {
        throw corvane::Error(dao::errnum::kDuplicateKey, "The player already belongs to a club.");
    }
    dao::Transaction tx(db());
    const bool inSeason = state() == kRegularSeason;
    if (!silent) {
        // This overwrites the caller's round, and the TeamPlayer row further down uses the new
        // value as well.
        if (inSeason) round = kSignedInSeason;
        const std::int32_t type = recordedSigningType(transactionType);
        Row row(*this, teamID, playerID, type);
        if (type == tran_AmateurSigned) row.set("AmmyRound", round);
        row.set("RoundDrafted", round).set("variable", years).set("variable2", salary);
        // Row has already dated the entry today, which suits a signing without a date. A given
        // date replaces VariableDate only; YearNumber keeps the current year.
        if (signingDate.year == kNoDate.year) {
            year = today().year;
        } else {
            row.set("VariableDate", signingDate.toIso());
        }
        if (otherTeamID != 0) row.set("TargetTeamID", otherTeamID);
        row.store();
    }
    roster::markRosterChanged(teamID);
    if (inSeason) roster::addPlayerTeamHistory(playerID, teamID);

    // Only a human club's pitcher gets a slot here. For batters and for other clubs the level
    // passed in is used unchanged.
    if (playerLong(playerID, "PrimaryPos") == kPitcher && roster::isHumanOwned(teamID)) {
        // Both levels are tried once each; a pitcher for whom neither has a
        // slot joins the club without a staff role, at the level tried first.
        const std::int32_t first = roster::isRosterLevelFull(teamID, kTopMinors) ? kMajors : kTopMinors;
        std::int32_t at = first;
        // With room in the top minors the order is level 1, then 2; with that roster full it is 2,
        // then 1. At each level the bullpen is tried first, then the rotation, then the closer,
        // and the first free depth ends the search.
        for (int tries = 0; tries < 2; ++tries, at = at == kMajors ? kTopMinors : kMajors) {
            std::int32_t role = kRoleReliever;
            std::int32_t depth = findFreeRelieverDepth(teamID, at);
            if (depth == 0) {
                role = kRoleStarter;
                depth = findFreeStarterDepth(teamID, at);
            }
            if (depth == 0) {
                role = kRoleCloser;
                depth = findFreeCloserDepth(teamID, at);
            }
            if (depth > 0) {
                exec("INSERT INTO PitchingStaffRoles (TeamID, PlayerID, PlayLevel, Role, Depth) VALUES (?, ?, ?, ?, ?)",
                     {teamID, playerID, at, role, depth});
                roster::renumberPitchingStaffDepths(teamID);
                level = at;
                break;
            }
            // Reached on the second try only when the break above was not taken, so neither level
            // had a slot.
            if (tries == 1) level = first;
        }
    }

    // This insert waits until after the slot search, which may have changed level, and follows the
    // early check that no such row existed.
    exec("INSERT INTO TeamPlayer (TeamID, PlayerID, RoundDrafted) VALUES (?, ?, ?)", {teamID, playerID, round});
    // An injured free agent keeps his disabled-list row; it goes with him to
    // the club that signs him, which counts him there until he is activated.
    exec("UPDATE DisabledList SET TeamID = ? WHERE PlayerID = ?", {teamID, playerID});
    exec("UPDATE Player SET Available = False, PlayLevel = ?, ContractSalary = ?, ContractYears = ?, "
         "ContractYearsRemaining = ? WHERE PlayerID = ?",
         {level, salary, years, years, playerID});
    tx.commit();
}

// Ends the contract and, with finances on, leaves the club a yearly obligation. The salary and
// years must be read before removePlayerFromTeam, which sets them to 0.
void CTransactions::releasePlayer(std::int32_t teamID, std::int32_t playerID) {
    dao::Transaction tx(db());
    Row(*this, teamID, playerID, tran_Released).store();
    roster::markRosterChanged(teamID);
    if (worldBool(corvane::core::winFinances)) {
        auto rs = query("SELECT ContractSalary, ContractYearsRemaining FROM Player WHERE PlayerID = ?", {playerID});
        const std::int32_t salary = rs->IsEOF() ? 0 : wholeOrZero(rs->getValue(0));
        const std::int32_t remaining = rs->IsEOF() ? 0 : wholeOrZero(rs->getValue(1));
        // Once the season is over the current year no longer counts: a contract with 1 year
        // remaining gives 0 and leaves no obligation, one with 2 gives 1 and does.
        const std::int32_t toPay = state() == kSeasonOver ? remaining - 1 : remaining;
        if (toPay > 0) {
            exec("INSERT INTO ContractObligations (TeamID, PlayerID, YearlyObligation, YearsRemaining, YearNumber) "
                 "VALUES (?, ?, ?, ?, ?)",
                 {teamID, playerID, corvane::roundHalfEven(kReleaseShare * salary * 10000) / 10000, remaining,
                  today().year});
        }
    }
    auto& G = core::session();
    const bool inSeason = state() == kRegularSeason;
    const bool wasPending = G.releasedFreeAgentPending;
    removePlayerFromTeam(playerID, teamID);
    // A notice already raised stays raised. Otherwise, in a single-player game with a human club,
    // it is raised when the player is on that club's short list.
    bool notice = G.shortListFreeAgentNotice;
    if (!worldBool(corvane::core::winMultiPlayer) && core::getHumanTeamID() != 0 && !notice) {
        notice = !scalar("SELECT PlayerID FROM ShortList WHERE PlayerID = ? AND TeamID = ?",
                         {playerID, core::getHumanTeamID()})
                      .isEmpty();
    }
    tx.commit();
    // The program-wide flags change only once the release is in the file.
    if (inSeason && !wasPending) {
        G.releasedFreeAgentPending = true;
        G.releasedFreeAgentID = playerID;
    }
    G.shortListFreeAgentNotice = notice;
}

// The common way off a club, used by releases, expired contracts and retirements. It writes no
// ledger row, so the caller must, and it clears the contract, so anything needed from that has to
// be read first.
void CTransactions::removePlayerFromTeam(std::int32_t playerID, std::int32_t teamID) {
    CORVANE_ASSERT(playerID > 0, "player " + std::to_string(playerID) + " taken off a club");
    dao::Transaction tx(db());
    exec("DELETE FROM mp_PlayersOnBlock WHERE PlayerID = ?", {playerID});
    exec("DELETE FROM LineupPlayer WHERE PlayerID = ?", {playerID});
    leaveStaff(playerID, teamID);
    exec("DELETE FROM TeamPlayer WHERE PlayerID = ? AND TeamID = ?", {playerID, teamID});
    exec("UPDATE Player SET Available = True, PlayLevel = 0, ContractYears = 0, ContractYearsRemaining = 0, "
         "ContractSalary = 0 WHERE PlayerID = ?",
         {playerID});
    // The disabled-list row is kept under club 0 and not deleted, so his remaining days survive
    // until signPlayer gives the row to a new club.
    exec("UPDATE DisabledList SET TeamID = 0 WHERE PlayerID = ?", {playerID});
    exec("DELETE FROM AIHints WHERE PlayerID = ?", {playerID});
    exec("DELETE FROM mp_PlayersOnBlock WHERE PlayerID = ?", {playerID});
    // When a human club lets a player go in season, the talent evaluation counter of every other
    // club is set to -1.
    if (state() == kRegularSeason && roster::isHumanOwned(teamID)) {
        exec("UPDATE Team SET DaysSinceLastTalentEval = -1 WHERE TeamID <> ?", {teamID});
    }
    tx.commit();
}

// The outer transaction ties the ledger row to the removal, so an expiry isn't recorded for a
// player who is still on the club.
void CTransactions::recordContractExpired(std::int32_t teamID, std::int32_t playerID) {
    dao::Transaction tx(db());
    Row(*this, teamID, playerID, tran_ContractExpired).store();
    removePlayerFromTeam(playerID, teamID);
    tx.commit();
}

void CTransactions::extendContract(std::int32_t teamID, std::int32_t playerID, std::int32_t years,
                                   std::int32_t salary) {
    dao::Transaction tx(db());
    Row(*this, teamID, playerID, tran_ContractExtended).set("variable2", years).set("Variable3", salary).store();
    // The new years are added to those still running: 2 remaining plus 3 makes a contract of 5,
    // with 5 remaining. The new salary applies to all of them, not just the added ones.
    const std::int32_t length = playerLong(playerID, "ContractYearsRemaining") + years;
    exec("UPDATE Player SET ContractSalary = ?, ContractYears = ?, ContractYearsRemaining = ?, Available = False "
         "WHERE PlayerID = ?",
         {salary, length, length, playerID});
    // In a multiplayer game a human club's extension is also queued as a request, except in
    // commissioner mode. The queue runs before the commit, so an error thrown there keeps the
    // extension from being committed.
    if (worldBool(corvane::core::winMultiPlayer) && !core::isCommissionerMode() &&
        roster::isHumanOwned(teamID)) {
        if (const auto& queue = transactionServices().queueContractExtensionRequest) {
            queue(playerID, teamID, years, salary);
        }
    }
    tx.commit();
}

void CTransactions::retirePlayer(std::int32_t playerID) {
    dao::Transaction tx(db());
    // Looked up before the removal deletes the row. A free agent has none, so his retirement is
    // recorded with club 0 and the removal is skipped.
    const std::int32_t teamID = wholeOrZero(scalar("SELECT TeamID FROM TeamPlayer WHERE PlayerID = ?", {playerID}));
    Row(*this, teamID, playerID, tran_Retired).store();
    exec("UPDATE Player SET Retired = True WHERE PlayerID = ?", {playerID});
    if (teamID != 0) removePlayerFromTeam(playerID, teamID);
    for (const char* table : {"ContractObligations", "ScoutEvals", "SplitControlStats"}) {
        exec(std::string("DELETE FROM ") + table + " WHERE PlayerID = ?", {playerID});
    }
    tx.commit();
}

// ------------------------------------------------------------------ trades

std::int32_t CTransactions::recordTradeSide(std::int32_t givingTeam, std::int32_t receivingTeam,
                                            const std::vector<std::int32_t>& players, const std::string& dealGUID) {
    CORVANE_ASSERT(givingTeam > 0 && receivingTeam > 0 && givingTeam != receivingTeam,
                   "a trade from club " + std::to_string(givingTeam) + " to club " + std::to_string(receivingTeam));
    dao::Transaction tx(db());
    const std::int32_t sequence = Row(*this, givingTeam, -1, tran_TradeSide)
                                      .set("TargetTeamID", receivingTeam)
                                      .set("GUID_ID", dealGUID)
                                      .store();
    const bool inSeason = state() == kRegularSeason;
    for (const std::int32_t player : players) {
        exec("INSERT INTO TradeDetail (GUID_ID, TransactionsID, TType, TeamID, TValue) VALUES (?, ?, 1, ?, ?)",
             {dealGUID, sequence, givingTeam, player});
        exec("UPDATE DisabledList SET TeamID = ? WHERE PlayerID = ?", {receivingTeam, player});
        if (inSeason) roster::addPlayerTeamHistory(player, receivingTeam);
        exec("UPDATE TeamPlayer SET TeamID = ? WHERE PlayerID = ?", {receivingTeam, player});
        // His old lineup places and staff role go before the insert below, since cleanUp deletes
        // staff rows by player alone and would take the new one too.
        cleanUp(player, givingTeam);
        roster::removePlayerFromLineupsAndStaff(givingTeam, player);
        auto rs = query("SELECT PrimaryPos, Disabled, PlayLevel FROM Player WHERE PlayerID = ?", {player});
        // A healthy pitcher joins the end of the new club's bullpen at his present level: with
        // depth 6 the deepest he gets 7, and with no relievers MAX is null and he gets 1. The
        // bullpen limits are not applied here. A disabled pitcher comes without a role.
        if (!rs->IsEOF() && wholeOrZero(rs->get("PrimaryPos")) == kPitcher && !rs->get("Disabled").toBool()) {
            const std::int32_t level = wholeOrZero(rs->get("PlayLevel"));
            const std::int32_t depth =
                wholeOrZero(scalar("SELECT MAX(Depth) FROM PitchingStaffRoles WHERE PlayLevel = ? AND TeamID = ? "
                                   "AND Role = 2",
                                   {level, receivingTeam})) +
                1;
            exec("INSERT INTO PitchingStaffRoles (TeamID, PlayerID, PlayLevel, Role, Depth) VALUES (?, ?, ?, 2, ?)",
                 {receivingTeam, player, level, depth});
        }
    }
    tx.commit();
    return sequence;
}

void CTransactions::recordTrade(std::int32_t teamA, const std::vector<std::int32_t>& playersA, std::int32_t teamB,
                                const std::vector<std::int32_t>& playersB) {
    if (playersA.empty() || playersB.empty()) {
        throw corvane::Error(5, "Invalid procedure call or argument: a trade side without players.");
    }
    // Both sides carry the same GUID, which is how tradeSides later finds the two halves of one
    // deal.
    const std::string deal = corvane::core::CGUIDGen::CreateGUID("{}");
    {
        // The outer transaction covers both sides, so a failure in the second does not leave the
        // first one committed alone. Posting and roster upkeep wait until the trade is stored.
        dao::Transaction tx(db());
        recordTradeSide(teamA, teamB, playersA, deal);
        recordTradeSide(teamB, teamA, playersB, deal);
        tx.commit();
    }
    if (const auto& post = transactionServices().postMultiPlayerTrade) post(teamA, playersA, teamB, playersB);
    const auto& s = corvane::roster::rosterServices();
    for (const std::int32_t team : {teamA, teamB}) {
        // Human owners arrange their own rosters; for other clubs the upkeep hooks run,
        // maintenance first and then the talent review.
        if (roster::isHumanOwned(team)) continue;
        if (s.maintainRoster) s.maintainRoster(team, false);
        if (s.reviewTalentAndCallUps) s.reviewTalentAndCallUps(team, true);
    }
}

// Records a one-for-one trade from the side of playerID: the ledger row, his disabled-list club
// and, in season, the club history of both players. It does not write TeamPlayer.
void CTransactions::tradePlayer(std::int32_t fromTeamID, std::int32_t toTeamID, std::int32_t playerID,
                                std::int32_t otherPlayerID, double amount, Date, bool postNews) {
    CORVANE_ASSERT(fromTeamID != toTeamID, "a trade within club " + std::to_string(fromTeamID));
    dao::Transaction tx(db());
    roster::markRosterChanged(fromTeamID);
    roster::markRosterChanged(toTeamID);
    const std::int32_t sequence = Row(*this, fromTeamID, playerID, tran_Traded)
                                      .set("TargetTeamID", toTeamID)
                                      .set("variable", otherPlayerID)
                                      .set("variable2", amount > 0 ? amount : 0.0)
                                      .store();
    exec("UPDATE DisabledList SET TeamID = ? WHERE PlayerID = ?", {toTeamID, playerID});
    if (state() == kRegularSeason) {
        roster::addPlayerTeamHistory(playerID, toTeamID);
        roster::addPlayerTeamHistory(otherPlayerID, fromTeamID);
    }
    tx.commit();
    // The news hook runs after the commit, so the sequence it is given names a stored row.
    if (postNews) {
        if (const auto& post = transactionServices().postTrade) {
            post(sequence, averageTradeValueOfPair(playerID, otherPlayerID));
        }
    }
}

// Rebuilds a deal as seen by one club. For a deal between clubs 3 and 8, asking for 8 makes 8 the
// giving side, and its TradeDetail rows become the given players. With -1 the side recorded first
// is taken. An unknown deal, or a club without a side in it, throws.
TradeSides CTransactions::tradeSides(const std::string& dealGUID, std::int32_t sourceTeamID) {
    auto side = sourceTeamID == -1
                    ? query("SELECT SourceTeamID, TargetTeamID FROM Transactions WHERE GUID_ID = ? ORDER BY Sequence",
                            {dealGUID})
                    : query("SELECT SourceTeamID, TargetTeamID FROM Transactions WHERE GUID_ID = ? AND SourceTeamID = "
                            "? ORDER BY Sequence",
                            {dealGUID, sourceTeamID});
    if (side->IsEOF()) throw corvane::Error(dao::errnum::kNoCurrentRecord, "No current record.");
    TradeSides sides;
    sides.giving = wholeOrZero(side->get("SourceTeamID"));
    sides.receiving = wholeOrZero(side->get("TargetTeamID"));
    auto rs = query("SELECT TeamID, TValue FROM TradeDetail WHERE GUID_ID = ? ORDER BY rowid", {dealGUID});
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t player = wholeOrZero(rs->get("TValue"));
        (wholeOrZero(rs->get("TeamID")) == sides.giving ? sides.given : sides.received).push_back(player);
    }
    return sides;
}

// The mean over all evaluations of the player, made whole; a player nobody has evaluated counts as
// 0.
std::int32_t CTransactions::averageTradeValue(std::int32_t playerID) {
    const Variant avg = scalar("SELECT AVG(CurrentTradeValue) FROM ScoutEvals WHERE PlayerID = ?", {playerID});
    return avg.isNull() || avg.isEmpty() ? 0 : corvane::whole(avg.toDouble());
}

std::int32_t CTransactions::averageTradeValueOfPair(std::int32_t playerA, std::int32_t playerB) {
    // Each average is already whole before the two are halved, so 40 and 45 reach whole() as 42.5.
    // A player without evaluations pulls the result down, as his 0 is counted.
    return corvane::whole((averageTradeValue(playerA) + averageTradeValue(playerB)) * 0.5);
}

}  // namespace corvane::money
