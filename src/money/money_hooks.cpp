/*
 * Fills the hook tables that the startup, roster, season, lifecycle and injury code call into with
 * lambdas that lead to the ledger, the free-agent look-up and the team money state. The lambdas
 * capture nothing, so the ledger is fetched through transactions() each time a hook runs and not
 * at installation. Until installMoneyHooks() has run, none of these entries is set from here.
 */
#include "money/money_hooks.h"

#include "core/lifecycle_hooks.h"
#include "core/startup.h"
#include "money/contract_offer.h"
#include "money/economy.h"
#include "money/team_finances.h"
#include "money/transactions.h"
#include "platform/base/rounding.h"
#include "roster/roster_services.h"
#include "season/daily_services.h"
#include "sim/results/game_injuries.h"

namespace corvane::money {

void installMoneyHooks() {
    installTeamFinances();
    corvane::core::startupHooks().transactions = []() -> std::shared_ptr<corvane::core::IKeepsTablesOpen> {
        return transactionsPtr();
    };

    auto& roster = corvane::roster::rosterServices();
    roster.promoteToMajors = [](std::int32_t team, std::int32_t player, bool silent) {
        transactions().promoteToMajors(team, player, silent);
    };
    roster.changePlayLevel = [](std::int32_t team, std::int32_t player, std::int32_t level, bool silent) {
        transactions().changePlayLevel(team, player, level, silent);
    };
    // The hook's signature has no date, so kNoDate fills the ledger's date argument.
    roster.tradePlayer = [](std::int32_t from, std::int32_t to, std::int32_t player, std::int32_t other,
                            double amount, bool news) {
        transactions().tradePlayer(from, to, player, other, amount, kNoDate, news);
    };
    roster.releasePlayer = [](std::int32_t team, std::int32_t player) { transactions().releasePlayer(team, player); };
    roster.freeMoney = [](std::int32_t team) {
        // A new snapshot for each call: the state does not refresh itself, so a kept one would
        // miss signings and payments made since.
        CTeamFinancialState f;
        f.init(team, 0);
        return f.FreeMoney();
    };
    roster.cheapestFreeAgentSalary = [](std::int32_t team, bool pitcher) {
        return static_cast<double>(getCheapestFreeAgentSalary(team, pitcher));
    };

    auto& daily = corvane::season::dailyCycleServices();
    daily.placeOnDisabledList = [](std::int32_t team, std::int32_t player, std::int32_t days) {
        transactions().placeOnDisabledList(team, player, days);
    };

    core::lifecycleHooks().activateFromDisabledList = [](std::int32_t team, std::int32_t player) {
        transactions().activateFromDisabledList(team, player);
    };

    auto& injuries = corvane::sim::gameInjuryServices();
    injuries.recordInjury = [](std::int32_t player, std::int32_t team, std::int32_t severity, std::int32_t injury) {
        transactions().recordInjury(player, team, severity, injury);
    };
}

}  // namespace corvane::money
