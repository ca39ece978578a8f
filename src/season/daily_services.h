// What the daily league cycle's calendar and recovery call of subsystems
// above it (season end, the front office, contracts and transactions,
// rosters and lineups, league creation); the end-of-day pass has its own
// steps handed in (season/day_complete.h). An empty hook does nothing (a
// query answers "no", a count 0, a disabled-list move is not made), except
// where noted.
#pragma once

#include <cstdint>
#include <functional>


namespace corvane::season {

struct DailyCycleServices {
    // --- Season end ---
    // CPlayoffHelper.isSeriesDecided(game), playoffGameCompleted(game, all),
    // getNextPlayoffGameID (0: none).
    std::function<bool(std::int32_t gameID)> isSeriesDecided;
    std::function<void(std::int32_t gameID, bool all)> playoffGameCompleted;
    std::function<std::int32_t()> getNextPlayoffGameID;
    // CEndOfSeasonNews.init.
    std::function<void()> announceChampions;

    // --- League creation ---
    // league::getPlayoffFormat(configuration); empty: 0 (no post-season).
    std::function<std::int32_t(std::int32_t configuration)> getPlayoffFormat;

    // --- Front office: a general manager bound to the team (CGmAI.init) ---
    std::function<void(std::int32_t teamID, std::int32_t playerID, std::int32_t primaryPos,
                       std::int32_t secondaryPos)>
        demoteLowestAtPosition;
    // CGmAI.setGMState: the post-season preparation of a team.
    std::function<void(std::int32_t teamID)> prepareForPostseason;

    // --- Contracts and transactions ---
    // CTransactions.placeOnDisabledList(team, player, days): a computer
    // team's player failed his return roll.
    std::function<void(std::int32_t teamID, std::int32_t playerID, std::int32_t days)> placeOnDisabledList;

    // --- Rosters and lineups ---
    std::function<void(std::int32_t teamID, std::int32_t scoutID, bool pitchingOnly, bool force)>
        rebuildTeamLineups;
};

// The program-wide hooks (made on first use).
DailyCycleServices& dailyCycleServices();

// Hands the league calendar to the layers below that read today's date
// (lifecycle hooks getCurrentDate) and the post-season test to the season
// archive.
void installDailyCycleHooks();

// Hands the auto-player the daily cycle's steps between its games (the
// off-day rest, a post-season game's result) and the statistics' archive of
// the season's plays.
void installAutoPlayHooks();

}  // namespace corvane::season
