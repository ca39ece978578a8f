// Row helpers shared by the pitching-line writers (private to this folder).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "platform/base/variant.h"

namespace dao {
class Recordset;
}

namespace corvane::sim {

class CPlayerState;

namespace detail {

// Seeks the row by its key; when missing adds it with only the key columns
// set (the counters start at 0), else opens it for editing. True when added.
bool seekOrAddRow(dao::Recordset& rs, std::initializer_list<std::string_view> keyNames,
                  std::initializer_list<corvane::Variant> keys);
// Seeks the player's Player row and opens it for editing; no such row is
// the no-current-record error.
void editPlayerRow(dao::Recordset& rs, std::int32_t playerID);

// Sets each of the fields, of the row in edit, to the value it shows (as
// stored, when this edit did not set it): a row that two lines' edits reach
// is written with one column set whatever each line set. False when a value
// would not be written back as it is; the edit is then to be begun again.
bool setAsShown(dao::Recordset& rs, std::span<const int> fields);

// Started with at least six completed innings and at most three earned runs.
bool isQualityStart(const CPlayerState& p);

void addTo(dao::Recordset& rs, std::string_view column, std::int32_t amount);
std::int32_t longOf(const dao::Recordset& rs, std::string_view column);
// The same by field number.
void addAt(dao::Recordset& rs, int field, std::int32_t amount);
std::int32_t longAt(const dao::Recordset& rs, int field);

// The field numbers of the columns a pitching line reads and writes, found
// once for a recordset: a writer adds the lines of a whole club through one.
struct PitchingLineFields {
    explicit PitchingLineFields(const dao::Recordset& rs);
    // The fields a by-team line may write; a season, career or post-season
    // line may also write the wild pitches and double plays.
    std::vector<int> writtenByTeam() const;
    std::vector<int> written() const;
    int gamesStarted, qualityStarts, appearances, games, pitches, outs, runs, earnedRuns, homeRuns, holds;
    int runSupport, strikeouts, hits, walks, era, atBatsAgainst, battersFaced, averageAgainst, wildPitches;
    int doublePlays;
};

// The counters every pitching line adds when the game's count is above 0
// (outs, runs, earned runs, home runs, holds, run support, strikeouts,
// hits, walks), returning the row's new strikeout total; then the rates
// (ERA, at-bats and batters faced, average against). `f` are rs's fields.
std::int32_t addPitchingCounts(dao::Recordset& rs, const PitchingLineFields& f, const CPlayerState& p);
void addRatesAndOpponents(dao::Recordset& rs, const PitchingLineFields& f, const CPlayerState& p);

}  // namespace detail
}  // namespace corvane::sim
