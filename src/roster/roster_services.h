// What the rosters call of the subsystems above or beside them that are
// built later: the front office (roster assigner, general manager, manager
// tendencies), contracts and transactions, the trade window and online
// leagues. Each sets its hooks when it lands; with a hook empty the rosters
// do what is noted.
#pragma once

#include <cstdint>
#include <functional>

namespace corvane::roster {

struct RosterServices {
    // --- Front office ---
    // CRosterAssigner.assignRoster(team, 0); empty: false (not assigned).
    std::function<bool(std::int32_t teamID)> assignRoster;
    // CGmAI.init(team, scout 0) and maintainRoster(force); empty: nothing.
    std::function<void(std::int32_t teamID, bool force)> maintainRoster;
    // CGmAI.init(team, scout 0) and reviewTalentAndCallUps(today, 0, force).
    std::function<void(std::int32_t teamID, bool force)> reviewTalentAndCallUps;
    // CAITendencies.init(team); empty: nothing.
    std::function<void(std::int32_t teamID)> initTendencies;

    // --- Transactions (the ledger records the move unless silent) ---
    // CTransactions.promoteToMajors / changePlayLevel; empty: the level is
    // set and the player's lineup, staff and hint rows are deleted without a
    // ledger row.
    std::function<void(std::int32_t teamID, std::int32_t playerID, bool silent)> promoteToMajors;
    std::function<void(std::int32_t teamID, std::int32_t playerID, std::int32_t level, bool silent)> changePlayLevel;
    // CTransactions.tradePlayer(from, to, player, other, amount, today, news);
    // empty: no ledger row.
    std::function<void(std::int32_t fromTeam, std::int32_t toTeam, std::int32_t playerID, std::int32_t otherPlayerID,
                       double amount, bool news)>
        tradePlayer;
    // CTransactions.releasePlayer(team, player); empty: the player's
    // TeamPlayer row is deleted (he becomes a free agent).
    std::function<void(std::int32_t teamID, std::int32_t playerID)> releasePlayer;
    // CTeamFinancialState.init(team, 0).FreeMoney; empty: no money check
    // applies (the release is affordable).
    std::function<double(std::int32_t teamID)> freeMoney;
    // money::getCheapestFreeAgentSalary(team, pitcher); empty: 0.
    std::function<double(std::int32_t teamID, bool pitcher)> cheapestFreeAgentSalary;
    // historical::isWithRealTeamNextYear(player, team, year) of the historical
    // player data; empty: nobody is kept for his real club.
    std::function<bool(std::int32_t playerID, std::int32_t teamID, std::int32_t year)> isWithRealTeamNextYear;

    // --- Trade window (frmTrades.init and TradeMade); empty: no trade ---
    std::function<bool(std::int32_t partnerTeamID, std::int32_t offeredPlayerID, std::int32_t requestedPlayerID)>
        showTradeWindow;

    // --- Online leagues ---
    // online::queueReleaseRequest(player, team); empty: nothing.
    std::function<void(std::int32_t playerID, std::int32_t teamID)> queueReleaseRequest;
};

// The program-wide hooks (made on first use).
RosterServices& rosterServices();

}  // namespace corvane::roster
