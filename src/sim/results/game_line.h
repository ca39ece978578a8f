// One game's hitting and fielding counters added to a totals row (season,
// career, post-season or by team), with the derived rates and the career
// milestones for games, hits and home runs.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace dao {
class Recordset;
}

namespace corvane::sim {

class CPlayerState;
class CTeamGameState;

// The field numbers of the columns a hitting line reads and writes, found
// once for a recordset: a writer adds the lines of a whole club through one.
struct HittingLineFields {
    explicit HittingLineFields(const dao::Recordset& rs);
    // The fields a line may write (all but the player's id).
    std::vector<int> written() const;
    int playerID, games, errors, assists, putOuts, doublePlays, doublePlaysHit, passedBalls, fieldingPct;
    int stolenBases, sacrifices, rbi, runs, caughtStealing, atBats, plateAppearances, strikeouts, walks;
    int hits, doubles, triples, homeRuns, average, onBase, totalBases, slugging, ops;
};

// A row's counters after a line, as the line left them: those a rate reads.
// The extra-base hits are known when the line or a rate of it read them.
struct HittingLineTotals {
    std::int32_t plateAppearances = 0, atBats = 0, hits = 0, walks = 0, sacrifices = 0;
    bool extraBasesKnown = false;
    std::int32_t doubles = 0, triples = 0, homeRuns = 0;
};

// Whether the player has a hitting and fielding line in the game.
bool takesPart(const CPlayerState& player);

// totals stands on the row to change, already in edit or add-new mode; the
// caller saves it. `fields` are those of totals. tableName is the table the
// recordset is on: milestones are looked for only on CareerTotals in a
// regular-season game. With milestoneReached, a milestone reached is not
// recorded but told there (the caller adds the line again where it records).
HittingLineTotals addHittingLine(const CTeamGameState& team, dao::Recordset& totals, const HittingLineFields& fields,
                                 std::string_view tableName, const CPlayerState& player, bool isPostSeason,
                                 bool* milestoneReached = nullptr);

// Reads the row's extra-base hits into t when they are not known.
void readExtraBases(const dao::Recordset& row, const HittingLineFields& fields, HittingLineTotals& t);

// One game started at the fielding position the player is charged with (2
// to 10) on his season row, which stands on him in edit mode.
void addGameAtPosition(const CPlayerState& player, dao::Recordset& playerRow);

}  // namespace corvane::sim
