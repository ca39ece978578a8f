/*
 * Answers questions about a league structure from one constant table, looked up by configuration
 * number. The plain look-ups return a field of the row found, or 0 when there is none; the team
 * count adds rules for uneven configurations and for historical play. The season length turns to
 * the open association when there is one and is then kept in a slot of the association cache.
 * Scaling by roster size stands apart from the table and reads only the association's settings.
 */
#include "league/league_structure.h"

#include <array>

#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/world_info.h"
#include "platform/base/invariants.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "sim/model/fixed_point.h"

namespace corvane::league {

namespace {

// Association cache slot of the games per team.
constexpr int kSlotGamesPerTeam = 1;

struct Structure {
    std::int32_t configuration;
    std::int32_t leagues;
    // Divisions in each league, not in the whole association.
    std::int32_t divisions;
    // Teams per division, league by league.
    std::array<std::array<std::int32_t, kMaxDivisions>, kMaxLeagues> teams;
    std::int32_t playoffFormat;
    // The season length when no association is loaded.
    std::int32_t games;
    // The counts depend on league and division (else every division of the
    // configuration, asked by any numbers, has teams[0][0]).
    bool uneven;
};

// Rows marked uneven are read by their own case in getTeamsInDivision, so setting the flag on a
// new row means looking at that switch too. Configurations 28 and 32 repeat the league's count in
// all three places, though they have fewer divisions. From 22 on the season length is 0: those
// configurations have no usual length here.
constexpr Structure kStructures[] = {
    {1, 1, 1, {{{4, 0, 0}, {0, 0, 0}}}, 1, 162, false},
    {4, 1, 1, {{{10, 0, 0}, {0, 0, 0}}}, 1, 162, false},
    {5, 1, 2, {{{5, 5, 0}, {0, 0, 0}}}, 2, 162, false},
    {8, 2, 3, {{{5, 5, 5}, {5, 5, 5}}}, 3, 162, false},
    {9, 2, 3, {{{5, 5, 4}, {5, 6, 5}}}, 3, 162, true},
    {10, 1, 3, {{{4, 4, 4}, {0, 0, 0}}}, 3, 162, false},
    {12, 2, 2, {{{4, 4, 0}, {4, 4, 0}}}, 4, 162, false},
    {14, 2, 2, {{{5, 5, 0}, {5, 5, 0}}}, 4, 162, false},
    {16, 1, 1, {{{6, 0, 0}, {0, 0, 0}}}, 1, 162, false},
    {18, 1, 2, {{{4, 4, 0}, {0, 0, 0}}}, 2, 162, false},
    {20, 1, 2, {{{7, 7, 0}, {0, 0, 0}}}, 2, 162, false},
    {22, 2, 3, {{{4, 4, 4}, {4, 4, 4}}}, 3, 0, false},
    {23, 1, 1, {{{8, 0, 0}, {0, 0, 0}}}, 1, 0, false},
    {24, 1, 2, {{{6, 6, 0}, {0, 0, 0}}}, 2, 0, false},
    {25, 1, 2, {{{9, 9, 0}, {0, 0, 0}}}, 2, 0, false},
    {26, 2, 1, {{{6, 0, 0}, {6, 0, 0}}}, 2, 0, false},
    {27, 2, 1, {{{8, 0, 0}, {8, 0, 0}}}, 2, 0, false},
    {28, 2, 1, {{{10, 10, 10}, {8, 8, 8}}}, 2, 0, true},
    {29, 1, 3, {{{8, 8, 8}, {0, 0, 0}}}, 3, 0, false},
    {30, 2, 1, {{{10, 0, 0}, {10, 0, 0}}}, 2, 0, false},
    {31, 2, 2, {{{6, 6, 0}, {6, 6, 0}}}, 4, 0, false},
    {32, 2, 2, {{{7, 7, 7}, {6, 6, 6}}}, 4, 0, true},
    {33, 2, 2, {{{7, 7, 0}, {7, 7, 0}}}, 4, 0, false},
    {34, 2, 3, {{{5, 5, 4}, {5, 5, 4}}}, 3, 0, true},
    {35, 2, 1, {{{7, 0, 0}, {7, 0, 0}}}, 2, 0, false},
    {36, 2, 2, {{{10, 10, 0}, {10, 10, 0}}}, 4, 0, false},
    {37, 2, 2, {{{9, 9, 0}, {9, 9, 0}}}, 4, 0, false},
};

// Gives a pointer into the constant table, valid for the whole run, or null for a number without a
// row; each caller turns null into its own zero answer.
const Structure* find(std::int32_t configuration) {
    for (const auto& s : kStructures) {
        if (s.configuration != configuration) continue;
        // The team counts are read by league and division within the table's bounds.
        CORVANE_ASSERT(s.leagues >= 1 && s.leagues <= kMaxLeagues && s.divisions >= 1 && s.divisions <= kMaxDivisions,
                       "configuration " + std::to_string(configuration) + " of " + std::to_string(s.leagues) +
                           " leagues and " + std::to_string(s.divisions) + " divisions");
        return &s;
    }
    return nullptr;
}

// Configuration 9 lays league 2 out as the historical leagues had it when
// the association replays (or is being created to replay) history.
bool historicalStyle() {
    // Either source is enough: the session's style covers an association still being created, the
    // World settings one that is already loaded.
    const auto& G = core::session();
    if (G.gGameStyle == kv_game_Historical) return true;
    return G.worldInfo && G.worldInfo->isLoaded() &&
           G.worldInfo->getLong(core::winGameStyle) == kv_game_Historical;
}

}  // namespace

}  // namespace corvane::league

namespace corvane::league {

using corvane::league::find;

std::int32_t getNumLeagues(std::int32_t configuration) {
    const auto* s = find(configuration);
    return s ? s->leagues : 0;
}

std::int32_t getNumDivisions(std::int32_t configuration) {
    const auto* s = find(configuration);
    return s ? s->divisions : 0;
}

std::int32_t getTeamsInDivision(std::int32_t configuration, std::int32_t league, std::int32_t division) {
    const auto* s = find(configuration);
    if (!s) return 0;
    // League and division are not looked at here: configuration 8 answers 5 even for league 3,
    // division 4. Code that adds up teams must therefore take its loop bounds from getNumLeagues
    // and getNumDivisions.
    if (!s->uneven) return s->teams[0][0];
    using namespace corvane::league;
    switch (configuration) {
        case ac_MajorLeagueCompatible:
            // The bounds are tested first because both numbers count from 1 and index the arrays
            // after subtracting 1.
            if (league < 1 || league > kMaxLeagues || division < 1 || division > kMaxDivisions) return 0;
            // Historical play gives league 2 the counts 6, 5, 5 instead of 5, 6, 5. Both add up to
            // 16, so the configuration keeps its 30 teams.
            if (league == 2 && historicalStyle()) {
                constexpr std::int32_t kHistoricalLeague2[kMaxDivisions] = {6, 5, 5};
                return kHistoricalLeague2[division - 1];
            }
            return s->teams[league - 1][division - 1];
        case ac_28Teams_2Leagues_6Div:
            if (division < 1 || division > kMaxDivisions) return 0;
            // Both leagues have the counts 5, 5, 4, so the first league's row serves for either.
            return s->teams[0][division - 1];
        default:  // 28 and 32: by league only
            if (league < 1 || league > kMaxLeagues) return 0;
            // The first place of the row stands for every division of the league: in configuration
            // 32 each division of league 2 has 6 teams.
            return s->teams[league - 1][0];
    }
}

std::int32_t getPlayoffFormat(std::int32_t configuration) {
    const auto* s = find(configuration);
    return s ? s->playoffFormat : corvane::league::ply_None;
}

std::int32_t getGamesPerTeam(std::int32_t configuration) {
    auto& G = corvane::core::session();
    if (!G.worldInfo || !G.worldInfo->isLoaded()) {
        const auto* s = find(configuration);
        return s ? s->games : 0;
    }
    using corvane::league::kSlotGamesPerTeam;
    auto& cache = G.assocCache;
    // Once the slot is set, later changes to the Games table do not show until the association
    // cache is created anew.
    if (cache && cache->isSlotSet(kSlotGamesPerTeam)) return cache->getLong(kSlotGamesPerTeam);
    auto& world = *G.worldInfo;
    // Loads the settings before the team count is read from them below.
    world.loadAssociationSettings(nullptr, false, 0);
    auto rs = core::openAssocRecordset("SELECT COUNT(*) FROM Games", dao::dbOpenSnapshot, 0);
    // Each game counts for two teams, hence the doubling below: 1620 games among 20 teams make
    // 3240 / 20 = 162 per team.
    const double games = rs->IsEOF() ? 0.0 : rs->getValue(0).toDouble();
    rs->Close();
    const std::int32_t teams = world.getLong(corvane::core::winNumTeamsInLeague);
    // A damaged file without teams has no season length to speak of.
    const std::int32_t perTeam =
        teams == 0 ? 0 : static_cast<std::int32_t>(corvane::roundHalfEvenInt(2.0 * games / teams));
    // A result of 0 is kept as well, since isSlotSet asks whether the slot was filled and not what
    // it holds. Without a cache the count is simply taken again on each call.
    if (cache) cache->setLong(kSlotGamesPerTeam, perTeam);
    return perTeam;
}

std::int32_t countTeamsInConfiguration(std::int32_t configuration) {
    std::int32_t total = 0;
    const std::int32_t leagues = getNumLeagues(configuration);
    const std::int32_t divisions = getNumDivisions(configuration);
    // An unknown configuration has 0 leagues, so the loop does not run and the total is 0.
    // Configuration 9 adds up 5 + 5 + 4 and 5 + 6 + 5 to 30.
    for (std::int32_t l = 1; l <= leagues; ++l) {
        for (std::int32_t d = 1; d <= divisions; ++d) total += getTeamsInDivision(configuration, l, d);
    }
    return total;
}

std::int32_t scaleByRosterSize(double amount) {
    constexpr std::int32_t kSmallRoster = 35;
    constexpr double kStandardRoster = 60;
    const std::int32_t roster = core::worldInfo().getLong(corvane::core::winRosterSize);
    // Only exactly 35 players leave the amount unscaled; other sizes, smaller ones too, go through
    // the factor.
    if (roster == kSmallRoster) return static_cast<std::int32_t>(corvane::roundHalfEvenInt(amount));
    // The factor is held to four decimals first: 50 players give 0.8333.
    const auto factor = corvane::sim::Fixed4::fromReal(roster / kStandardRoster);
    const auto scaled = corvane::sim::Fixed4::fromReal(amount) * factor;
    // Halves go to the even number: 1001 at 30 players is 500.5 and becomes 500. The scaled amount
    // has to fit 32 bits.
    return static_cast<std::int32_t>(corvane::roundHalfEvenInt(scaled.toReal()));
}

}  // namespace corvane::league
