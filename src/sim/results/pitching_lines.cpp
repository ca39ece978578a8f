// Pitching lines after a game.
#include "sim/results/pitching_lines.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <string>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/world_info.h"
#include "core/world_info_types.h"
#include "platform/dao/dao.h"
#include "records/record_types.h"
#include "sim/results/game_line.h"
#include "sim/results/milestones.h"
#include "sim/results/pitching_line_rows.h"
#include "sim/results/player_row_edits.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/player_state.h"

namespace corvane::sim {

namespace {

using corvane::core::kRsCareerTotals;
constexpr std::int32_t kCloserRole = 3;
// A starter keeps at most this share of his full stamina for the next game.
constexpr double kStarterCarryOver = 0.1;
constexpr double kCloserFactor = 0.9;
constexpr double kSecondGameFactor = 0.75;
constexpr double kThirdGameFactor = 0.65;
constexpr double kLaterGameFactor = 0.35;
constexpr std::int32_t kPostSeasonStarters = 4;

// A null pointer becomes a database error that names the table, before any reference is formed
// from it.
dao::Recordset& openOrFail(const std::shared_ptr<dao::Recordset>& rs, const char* table) {
    if (!rs) throw dao::Error(dao::errnum::kObjectNotFound, std::string("The ") + table + " recordset is not open.");
    return *rs;
}

}  // namespace

bool pitchedInGame(const CPlayerState& p) {
    return p.getLong(psd_AppearanceType) >= kFirstPitchingAppearance ||
           p.getLong(psd_AppearedAsPitcher) >= kFirstPitchingAppearance;
}

// The started flag is not enough by itself: a position player who started the game has another
// appearance type and must not be credited with a pitching start.
bool startedAsPitcher(const CPlayerState& p) {
    const std::int32_t type = p.getLong(psd_AppearanceType);
    return p.getBool(psd_StartedGame) && (type == appStartingPitcher_NO_BAT || type == appStartingPitcher_YES_BAT);
}

// Works out what is left after the game, then cuts it for consecutive appearances. A starter with
// 100 pitches, 95 available and 60 thrown has 35 left, held to 10. A reliever with 10 left gets
// 7.5 after a second game in a row, 6.5 after a third and 3.5 after later ones.
double availablePitchesAfterGame(std::int32_t availableNow, std::int32_t thrown, bool started,
                                 std::int32_t pitchingRole, std::int32_t consecutive, std::int32_t pitches) {
    double remaining = availableNow - thrown;
    if (remaining < 0) remaining = 0;
    double value = remaining;
    if (started && remaining > kStarterCarryOver * pitches) value = kStarterCarryOver * pitches;
    // The count includes the game just played, because savePitchingStats raises it before calling;
    // a first appearance therefore takes no cut.
    if (consecutive < 2) return value;
    // The closer is tested first, so his factor stays 0.9 however long his run of games is.
    if (pitchingRole == kCloserRole) {
        value *= kCloserFactor;
    } else if (consecutive == 2) {
        value *= kSecondGameFactor;
    } else if (consecutive == 3) {
        value *= kThirdGameFactor;
    } else {
        value *= kLaterGameFactor;
    }
    if (value < 0) value = 0;
    if (value > pitches) value = pitches;
    return value;
}

// Turns run from 1 to the rotation size. With five starters, turn 4 leads to 5 and then 1; in the
// post-season state turn 4 leads straight to 1.
std::int32_t nextRotationTurn(std::int32_t turn, std::int32_t rotationSize, bool postSeasonState) {
    std::int32_t next = turn + 1;
    if (next > rotationSize) next = 1;
    if (postSeasonState && next > kPostSeasonStarters) next = 1;
    return next;
}

void CareerRowsWritten::begin(const CTeamGameState& team) {
    gameID_ = team.gameID();
    teamID_ = team.TeamID();
    players_.clear();
}

// The list answers only for the team and game it was begun with; asked about another, it says no
// even for a listed player.
bool CareerRowsWritten::has(const CTeamGameState& team, std::int32_t playerID) const {
    if (gameID_ != team.gameID() || teamID_ != team.TeamID()) return false;
    return std::find(players_.begin(), players_.end(), playerID) != players_.end();
}

// Each pitcher's line goes to a totals row, and his Player row is updated with it. In the regular
// season a caller may pass withHitting: the hitting line then shares the CareerTotals edit where
// possible, and the list tells which players were done that way. It may be null.
void savePitchingStats(CTeamGameState& team, bool postSeason, CareerRowsWritten* withHitting) {
    auto& world = core::worldInfo();
    const std::int32_t year = world.getLong(corvane::core::winCurrentYear);
    const auto edits = activePlayerRowEdits();
    dao::Recordset& player =
        edits ? *edits : openOrFail(core::persistentRecordset(corvane::core::kRsPlayer), "Player");
    std::shared_ptr<dao::Recordset> postSeasonTotals;
    if (postSeason) {
        postSeasonTotals = core::openAssocRecordset("PostSeasonTotals", dao::dbOpenTable, 0);
        postSeasonTotals->setIndex("PrimaryKey");
    }
    dao::Recordset& totals =
        postSeason ? *postSeasonTotals : openOrFail(core::persistentRecordset(kRsCareerTotals), "CareerTotals");
    const bool regular = !postSeason;
    // The list is begun before the pointer is dropped for the post-season, so after such a game it
    // is empty and bound to this team, not left over from an earlier one.
    if (withHitting) withHitting->begin(team);
    if (postSeason) withHitting = nullptr;
    // A row of both lines is written with every pitching column: the
    // pitching line's varying set then adds no statements to the hitting
    // line's few.
    const detail::PitchingLineFields totalsFields(totals);
    std::optional<HittingLineFields> hittingFields;
    std::vector<int> pitchingColumns;
    if (withHitting) {
        hittingFields.emplace(totals);
        pitchingColumns = totalsFields.written();
    }
    const detail::PitchingLineFields playerFields(player);
    const int consecutive = player.ordinalOf("ConsecutiveAppearances");
    // The line on the totals row: the strikeouts before and after.
    auto addLine = [&](const CPlayerState& p, bool started) {
        // This may run twice for one pitcher, when a shared edit is cancelled and begun again. It
        // must therefore change the totals row only; an addition to the Player row here would be
        // counted twice.
        const detail::PitchingLineFields& f = totalsFields;
        if (started) {
            detail::addAt(totals, f.gamesStarted, 1);
            if (regular && detail::isQualityStart(p)) detail::addAt(totals, f.qualityStarts, 1);
        }
        detail::addAt(totals, f.appearances, 1);
        detail::addAt(totals, f.games, 1);
        detail::addAt(totals, f.wildPitches, p.getLong(psd_Pitcher_WP));
        detail::addAt(totals, f.doublePlays, p.getLong(psd_Pitcher_DPsInduced));
        // Read before addPitchingCounts raises it; the milestone test needs both values.
        const std::int32_t before = detail::longAt(totals, f.strikeouts);
        const std::int32_t after = detail::addPitchingCounts(totals, f, p);
        detail::addRatesAndOpponents(totals, f, p);
        return std::pair{before, after};
    };

    for (CPlayerState* p : team.Players()) {
        const std::int32_t id = p->playerID();
        // Did not pitch: a pitcher's run of appearances ends.
        if (!pitchedInGame(*p)) {
            if (p->getBool(psd_Pitcher)) {
                player.Seek("=", corvane::Variant(id));
                // A missing Player row is passed over here, whereas it raises for someone who
                // pitched. A count already at 0 costs no write.
                if (!player.NoMatch() && detail::longAt(player, consecutive) != 0) {
                    player.Edit();
                    player.setValue(consecutive, 0);
                    player.Update();
                }
            }
            continue;
        }

        // Both rows open for editing.
        detail::editPlayerRow(player, id);
        bool added = false;
        if (postSeason) {
            detail::seekOrAddRow(totals, {"PlayerID", "PlayLevel", "YearNumber"}, {id, kResultsPlayLevel, year});
        } else {
            added = detail::seekOrAddRow(totals, {"PlayerID", "PlayLevel"}, {id, kResultsPlayLevel});
        }
        // A row just added is not shared with the hitting line; the edit must be on an existing
        // row.
        bool both = withHitting && !added && takesPart(*p);
        if (both && !detail::setAsShown(totals, pitchingColumns)) {
            // Cancelling drops the columns setAsShown had already set. Nothing of the line has
            // been added yet, so the reopened edit loses nothing.
            totals.CancelUpdate();
            totals.Edit();
            both = false;
        }

        // Appearances.
        detail::addAt(player, consecutive, 1);
        const bool started = startedAsPitcher(*p);
        if (started) {
            if (regular) detail::addAt(player, playerFields.gamesStarted, 1);
            if (regular && detail::isQualityStart(*p)) detail::addAt(player, playerFields.qualityStarts, 1);
        } else if (regular) {
            detail::addTo(player, p->getLong(psd_PitchingRole) == kCloserRole ? "GasP_Closer" : "GasP_Reliever", 1);
        }
        if (regular) {
            detail::addAt(player, playerFields.appearances, 1);
            detail::addAt(player, playerFields.games, 1);
            detail::addAt(player, playerFields.wildPitches, p->getLong(psd_Pitcher_WP));
            detail::addAt(player, playerFields.doublePlays, p->getLong(psd_Pitcher_DPsInduced));
        }

        // Workload for the next games.
        player.set("AvailPitches",
                   availablePitchesAfterGame(p->getLong(psd_NumPitchesAvailableNow),
                                             p->getLong(psd_pitcher_NumPitchesThrown), started,
                                             p->getLong(psd_PitchingRole),
                                             detail::longAt(player, consecutive),
                                             detail::longOf(player, "Pitches")));

        // The line and its rates.
        if (regular) {
            // The returned strikeout total is not needed here, as the milestone is judged on the
            // career row.
            detail::addPitchingCounts(player, playerFields, *p);
            detail::addRatesAndOpponents(player, playerFields, *p);
        }
        const auto [strikeoutsBefore, strikeouts] = addLine(*p, started);
        // The rise matters: a pitcher already at 1000 who strikes out nobody would otherwise have
        // the same milestone recorded again. Going from 995 to 1000 counts.
        const bool milestone =
            regular && strikeouts > strikeoutsBefore && isMilestone(Milestones::msp_1000K, strikeouts);
        if (both) {
            // A milestone keeps the two writes, each before its record.
            bool reached = milestone;
            // When the pitching line has already reached a milestone, the hitting line is not
            // added at all. Otherwise addHittingLine can report one of its own through the flag.
            if (!reached) addHittingLine(team, totals, *hittingFields, "CareerTotals", *p, false, &reached);
            if (reached) {
                // The cancel discards both lines, and the pitching line alone is added again to
                // the stored row. The strikeout totals taken from the first pass still hold,
                // because it began from the same values.
                totals.CancelUpdate();
                totals.Edit();
                addLine(*p, started);
                both = false;
            }
        }

        // Totals row first, then the Player row.
        totals.Update();
        player.Update();
        // The player is listed only after both updates, so a failed write cannot leave him marked
        // as done.
        if (both) withHitting->add(id);

        // The record comes after the updates, so the hook runs with the new total already written.
        if (milestone) recordMilestone(id, Milestones::msp_1000K, strikeouts, team.gameID());
    }

    // The association's state decides the four-starter limit, not the postSeason argument.
    const bool postSeasonState = world.getLong(corvane::core::winState) > corvane::core::assnState::kRegularSeason;
    const std::int32_t turn = nextRotationTurn(team.rotationTurn(), team.rotationSize(), postSeasonState);
    core::session().assocDb->Execute("UPDATE Team SET CurrentPitchingRotationTurn = ? WHERE TeamID = ?",
                                     {turn, team.TeamID()});
    // Only the recordset opened by this call is closed; the persistent ones stay open for other
    // users.
    if (postSeasonTotals) postSeasonTotals->Close();
}

}  // namespace corvane::sim
