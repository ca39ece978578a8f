// Every player's hitting and fielding line written after a game.
#include "sim/results/hitting_lines.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/world_info.h"
#include "platform/dao/dao.h"
#include "records/record_types.h"
#include "sim/results/game_line.h"
#include "sim/results/hitting_streaks.h"
#include "sim/results/pitching_line_rows.h"
#include "sim/results/pitching_lines.h"
#include "sim/results/player_row_edits.h"
#include "sim/results/team_pitching_lines.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/player_state.h"

namespace corvane::sim {

namespace {

// Persistent recordsets of the hitting lines.
using corvane::core::kRsCareerTotalsByTeam;
using corvane::core::kRsHittingCareerTotals;

constexpr std::string_view kCareerTotals = "CareerTotals";
constexpr std::string_view kPostSeasonTotals = "PostSeasonTotals";
constexpr std::string_view kCareerTotalsByTeam = "CareerTotalsByTeam";
constexpr std::string_view kPlayerTable = "Player";
constexpr std::string_view kPrimaryKey = "PrimaryKey";
// The key under which the team state shares its Player cursor.
constexpr std::string_view kTeamPlayerTableKey = "CTeamGameState::moPlayers_";

constexpr std::int32_t kMajors = records::levelMajors;

std::int32_t currentYear() { return core::worldInfo().getLong(corvane::core::winCurrentYear); }

std::shared_ptr<dao::Recordset> persistent(int n) {
    auto rs = core::persistentRecordset(n);
    if (!rs) throw dao::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set.");
    return rs;
}

// The team state's own cursor on Player; one of our own when it has none.
std::shared_ptr<dao::Recordset> teamPlayerTable(const CTeamGameState& team) {
    auto& cache = core::session().assocCache;
    if (cache) {
        const std::string key = std::string(kTeamPlayerTableKey) + std::to_string(team.TeamID());
        if (auto rs = cache->getObjectAs<dao::Recordset>(key)) return rs;
    }
    auto rs = core::openAssocRecordset(kPlayerTable, dao::dbOpenTable, 0);
    rs->setIndex(kPrimaryKey);
    return rs;
}

using detail::addAt;
using detail::longAt;
using detail::seekOrAddRow;

void addOne(dao::Recordset& rs, std::string_view column) { detail::addTo(rs, column, 1); }

// The season rates of the Player row, from its totals after the game.
void setSeasonRates(dao::Recordset& row, const HittingLineFields& f, HittingLineTotals t) {
    const std::int32_t pa = t.plateAppearances;
    const std::int32_t ab = t.atBats;
    const std::int32_t hits = t.hits;
    if (!(pa > 0 || (ab > 0 && hits > 0))) return;
    const std::int32_t walks = t.walks;
    if (ab > 0) row.setValue(f.average, static_cast<double>(hits) / static_cast<double>(ab));
    double obp = 0;
    const bool hasOBP = ab + walks > 0;
    if (hasOBP) {
        obp = static_cast<double>(hits + walks) / static_cast<double>(ab + walks + t.sacrifices);
        row.setValue(f.onBase, obp);
    }
    readExtraBases(row, f, t);
    const std::int32_t totalBases = hits + t.doubles + 2 * t.triples + 3 * t.homeRuns;
    row.setValue(f.totalBases, totalBases);
    if (ab > 0) {
        const double slugging = static_cast<double>(totalBases) / static_cast<double>(ab);
        row.setValue(f.slugging, slugging);
        // On-base as it stands on the row, when this game did not change it.
        if (!hasOBP) obp = row.getValue(f.onBase).toDouble();
        row.setValue(f.ops, obp + slugging);
    }
}

}  // namespace

void saveHittingStats(CTeamGameState& team, bool isPostSeason, const CareerRowsWritten* written) {
    const std::int32_t year = currentYear();

    // The totals table, the postseason's or the career's; a season row only in the regular season.
    std::shared_ptr<dao::Recordset> totals;
    std::string_view totalsTable;
    if (isPostSeason) {
        totals = core::openAssocRecordset(kPostSeasonTotals, dao::dbOpenTable, 0);
        totals->setIndex(kPrimaryKey);
        totalsTable = kPostSeasonTotals;
    } else {
        totals = persistent(kRsHittingCareerTotals);
        totalsTable = kCareerTotals;
    }
    const auto edits = activePlayerRowEdits();
    std::shared_ptr<dao::Recordset> season;
    if (!isPostSeason) season = edits ? edits : teamPlayerTable(team);
    const HittingLineFields totalsFields(*totals);
    const std::optional<HittingLineFields> seasonFields =
        season ? std::optional<HittingLineFields>(std::in_place, *season) : std::nullopt;
    const int streak = season ? season->ordinalOf("HittingStreak") : -1;

    // Every player who took part.
    for (CPlayerState* player : team.Players()) {
        if (!takesPart(*player)) continue;
        const std::int32_t playerID = player->playerID();
        // A pitcher's career row with both his lines.
        const bool careerDone = !isPostSeason && written && written->has(team, playerID);

        // His totals row and his season row, found or added.
        if (isPostSeason) {
            seekOrAddRow(*totals, {"PlayerID", "PlayLevel", "YearNumber"}, {playerID, kMajors, year});
        } else if (!careerDone) {
            seekOrAddRow(*totals, {"PlayerID", "PlayLevel"}, {playerID, kMajors});
        }
        if (season) detail::editPlayerRow(*season, playerID);

        // A pitcher's game is counted by his pitching line, also when
        // he left before facing a batter.
        if (!pitchedInGame(*player)) {
            if (season) addAt(*season, seasonFields->games, 1);
            addAt(*totals, totalsFields.games, 1);
        }

        // The game's line goes into his totals row, unless his career row is already written.
        if (!careerDone) addHittingLine(team, *totals, totalsFields, totalsTable, *player, isPostSeason);

        // And into his season row, with the games at his position and his hitting streak.
        if (season) {
            const HittingLineTotals line = addHittingLine(team, *season, *seasonFields, kPlayerTable, *player, false);
            if (player->getBool(psd_StartedGame)) {
                const std::int32_t position = player->getLong(psd_PositionToChargeFatigueOn);
                if (position != 0 && position != records::posP) {
                    addGameAtPosition(*player, *season);
                } else if (startedAsPitcher(*player)) {
                    // A fielder who ended the game on the mound made no start there.
                    addOne(*season, "GasP_Starter");
                }
            }
            if (player->getLong(psd_Batter_H_Total) < 1) {
                // No edit of this game has touched the streak yet: the row
                // shows it as stored. The news reads whatever it likes.
                endHittingStreak(team, *player, season->getValue(streak), [&] {
                    if (edits) edits->write();
                });
                season->setValue(streak, 0);
            } else {
                addAt(*season, streak, 1);
            }
            setSeasonRates(*season, *seasonFields, line);
        }

        if (season) season->Update();
        if (!careerDone) totals->Update();
    }

    if (isPostSeason) totals->Close();
}

namespace {

// The hitting lines by team, each with the player's pitching line when
// withPitching; then, with it, the pitching lines of the pitchers who took
// no part otherwise.
void saveByTeam(CTeamGameState& team, bool withPitching) {
    const std::int32_t year = currentYear();
    auto byTeam = persistent(kRsCareerTotalsByTeam);
    byTeam->setIndex(kPrimaryKey);
    const HittingLineFields fields(*byTeam);
    // A row with both lines is written with every pitching column: the
    // pitching line's varying set then adds no statements to the hitting
    // line's few.
    std::optional<detail::PitchingLineFields> pitchingFields;
    std::vector<int> pitchingColumns;
    if (withPitching) {
        pitchingFields.emplace(*byTeam);
        pitchingColumns = pitchingFields->writtenByTeam();
    }
    // The row is keyed by the team the game was played for: a player whose
    // roster row is gone or moved keeps one row for the team.
    auto editRow = [&](const CPlayerState& player) {
        if (seekOrAddRow(*byTeam, {"PlayerID", "TeamID", "YearNumber"}, {player.playerID(), team.TeamID(), year})) {
            byTeam->set("PlayLevel", kMajors);
            return true;
        }
        return false;
    };

    for (CPlayerState* player : team.Players()) {
        if (!takesPart(*player)) continue;
        const bool added = editRow(*player);
        // A pitcher's game here is counted by his pitching line by team
        // (with the designated hitter he is charged at no position at all).
        const bool pitched = pitchedInGame(*player);
        if (withPitching && pitched && !added && !detail::setAsShown(*byTeam, pitchingColumns)) {
            byTeam->CancelUpdate();
            byTeam->Edit();
        }
        if (!pitched) addAt(*byTeam, fields.games, 1);
        addHittingLine(team, *byTeam, fields, kCareerTotalsByTeam, *player, false);
        if (withPitching && pitched) addPitchingLineByTeam(*byTeam, *pitchingFields, *player);
        byTeam->Update();
    }
    if (!withPitching) return;
    for (CPlayerState* player : team.Players()) {
        if (takesPart(*player) || !pitchedInGame(*player)) continue;
        editRow(*player);
        addPitchingLineByTeam(*byTeam, *pitchingFields, *player);
        byTeam->Update();
    }
}

}  // namespace

void saveHittingStatsByTeam(CTeamGameState& team) { saveByTeam(team, false); }

void saveLinesByTeam(CTeamGameState& team) { saveByTeam(team, true); }

}  // namespace corvane::sim
