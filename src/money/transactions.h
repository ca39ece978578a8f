// The league's transaction ledger: one Transactions row for every signing,
// release, level change, disabled-list move, injury, extension, refusal,
// expiry, retirement and trade, with the roster moves and trades that it
// records. Each move is one database transaction: a failure on the way
// leaves nothing of it behind.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/table_keepers.h"

namespace dao {
class Recordset;
}

namespace corvane::money {

// The event codes of Transactions.TransactionType.
enum transactionTypes : std::int32_t {
    tran_Traded = 1,
    tran_Retired = 2,
    tran_Released = 3,
    tran_SignedPlayer = 4,
    tran_ContractExtended = 5,
    tran_SentDown = 7,
    tran_CalledUp = 8,
    tran_ContractExpired = 9,
    tran_ExtensionDeclined = 10,
    tran_AmateurSigned = 11,
    tran_PlacedOnDL = 12,
    tran_ActivatedFromDL = 13,
    tran_Injured = 16,
    tran_TradeSide = 17,
    tran_ExpansionPick = 18,
};

// The date that means "no date given".
inline constexpr corvane::core::Date kNoDate{1700, 1, 1};

// What the ledger calls of subsystems built later (the program checks them
// at its start; a test's ledger may leave them empty).
// One side of a trade of player lists: the clubs, and the players each
// gave, in the order of the trade's detail rows.
struct TradeSides {
    std::int32_t giving = 0;
    std::int32_t receiving = 0;
    std::vector<std::int32_t> given;     // by the giving club
    std::vector<std::int32_t> received;  // by it, from the receiving club
    bool operator==(const TradeSides&) const = default;
};

struct TransactionServices {
    // CKVSNGenerator.postTrade(sequence, size) and postMultiPlayerTrade.
    std::function<void(std::int32_t sequence, std::int32_t size)> postTrade;
    std::function<void(std::int32_t teamA, const std::vector<std::int32_t>& playersA, std::int32_t teamB,
                       const std::vector<std::int32_t>& playersB)>
        postMultiPlayerTrade;
    // online::queueContractExtensionRequest(player, team, years, salary):
    // an online owner's extension for the commissioner.
    std::function<void(std::int32_t playerID, std::int32_t teamID, std::int32_t years, std::int32_t salary)>
        queueContractExtensionRequest;
};
TransactionServices& transactionServices();

class CTransactions : public corvane::core::IKeepsTablesOpen {
public:
    void openTables() override;
    void closeTables() override;
    corvane::Variant UniqueID() const override { return corvane::Variant("CTransactions"); }

    // --- Ledger rows ---
    void recordDeclinedExtension(std::int32_t teamID, std::int32_t playerID, std::int32_t years, std::int32_t salary);
    void recordInjury(std::int32_t playerID, std::int32_t teamID, std::int32_t ignored, std::int32_t injuryID);

    // --- Roster moves ---
    void changePlayLevel(std::int32_t teamID, std::int32_t playerID, std::int32_t level, bool silent);
    // The Sequence of the call-up's row; 0 when silent.
    std::int32_t promoteToMajors(std::int32_t teamID, std::int32_t playerID, bool silent);
    bool placeOnDisabledList(std::int32_t teamID, std::int32_t playerID, std::int32_t days);
    void activateFromDisabledList(std::int32_t teamID, std::int32_t playerID);
    // `year` receives the league year when no date is given; `level` may be
    // changed to where a human club's pitcher found a staff slot. A player
    // who already belongs to a club is refused (error 3022).
    void signPlayer(std::int32_t teamID, std::int32_t playerID, std::int32_t years, std::int32_t salary,
                    std::int32_t round, std::int32_t& year, std::int32_t& level, std::int32_t transactionType,
                    std::int32_t otherTeamID, bool silent, corvane::core::Date signingDate);
    void releasePlayer(std::int32_t teamID, std::int32_t playerID);
    void removePlayerFromTeam(std::int32_t playerID, std::int32_t teamID);
    void recordContractExpired(std::int32_t teamID, std::int32_t playerID);
    void extendContract(std::int32_t teamID, std::int32_t playerID, std::int32_t years, std::int32_t salary);
    void retirePlayer(std::int32_t playerID);
    // Free staff depths of a club's level; 0 when the role is full.
    std::int32_t findFreeStarterDepth(std::int32_t teamID, std::int32_t level);
    std::int32_t findFreeRelieverDepth(std::int32_t teamID, std::int32_t level);
    std::int32_t findFreeCloserDepth(std::int32_t teamID, std::int32_t level);

    // --- Trades ---
    // teamA gives playersA to teamB and receives playersB; each list must
    // name at least one player (error 5 otherwise, nothing written).
    void recordTrade(std::int32_t teamA, const std::vector<std::int32_t>& playersA, std::int32_t teamB,
                     const std::vector<std::int32_t>& playersB);
    std::int32_t recordTradeSide(std::int32_t givingTeam, std::int32_t receivingTeam,
                                 const std::vector<std::int32_t>& players, const std::string& dealGUID);
    // One direction of a one-for-one trade; the caller moves the players.
    void tradePlayer(std::int32_t fromTeamID, std::int32_t toTeamID, std::int32_t playerID, std::int32_t otherPlayerID,
                     double amount, corvane::core::Date tradeDate, bool postNews);
    // One side of a trade of player lists: sourceTeamID -1 the first side;
    // the no-current-record error for a deal without that side.
    TradeSides tradeSides(const std::string& dealGUID, std::int32_t sourceTeamID);
    std::int32_t averageTradeValue(std::int32_t playerID);
    std::int32_t averageTradeValueOfPair(std::int32_t playerA, std::int32_t playerB);

private:
    class Row;
    dao::Recordset& ledger();

    std::shared_ptr<dao::Recordset> ledger_;
};

// The program's one ledger (made on first use).
CTransactions& transactions();
// The type a signing's ledger row is written with: while the expansion draft
// and the free agency after it run, their own.
std::int32_t recordedSigningType(std::int32_t transactionType);
std::shared_ptr<CTransactions> transactionsPtr();

}  // namespace corvane::money
