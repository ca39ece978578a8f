// The box score of a finished game, and the position experience a starter
// gains playing out of position.
#include "sim/results/box_score.h"

#include <array>
#include <cmath>
#include <map>
#include <string_view>
#include <vector>

#include "core/assoc_data.h"
#include "core/association.h"
#include "core/app_context.h"
#include "core/notices.h"
#include "core/random2.h"
#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "platform/dao/dao.h"
#include "records/code_texts.h"
#include "records/linkable_names.h"
#include "records/record_types.h"
#include "records/stat_lines.h"
#include "sim/engine/engine.h"
#include "sim/results/pitching_lines.h"
#include "sim/results/player_row_edits.h"
#include "sim/teamstate/team_game_state.h"

namespace corvane::sim {

namespace {

using corvane::core::kRsBoxHitting;
using corvane::core::kRsBoxMaster;
using corvane::core::kRsBoxMisc;
using corvane::core::kRsBoxPitching;

// Line-score columns: innings 1-9 each, the 10th holds every extra inning.
constexpr std::int32_t kLineColumns = 10;
// Position experience: no gain above this; at this or more after the game
// the position becomes his secondary one; the rate per game played there;
// the penalty below the low mark; the range given to the old secondary.
constexpr std::int32_t kExperienceCeiling = 95;
// Compared with experience + 1, so a player who stood at 94 before the game already reaches it.
constexpr std::int32_t kQualifiedAt = 95;
constexpr double kGainPerGame = 0.35;
// The limit itself is free of the penalty: 39 pays it, 40 does not.
constexpr std::int32_t kLowExperience = 40;
constexpr std::int32_t kLowExperiencePenalty = 25;
constexpr std::int32_t kOldSecondaryLowest = 75;
constexpr std::int32_t kOldSecondaryHighest = 90;
constexpr std::int32_t kFullyQualified = 100;

// The column name becomes part of the SQL text, because a statement parameter can stand for a
// value but not for a column. Position 7 gives Pos7Reduction.
std::string reductionColumn(std::int32_t position) { return "Pos" + std::to_string(position) + "Reduction"; }

// Writes the value outright rather than adding to it, on a scale of 0 to 100; the player's game
// state holds the same rating as a fraction. Only the Player table changes, not the state in
// memory, so callers work out the new value themselves.
void setReduction(std::int32_t playerID, std::int32_t position, std::int32_t value) {
    core::assocExecute("UPDATE Player SET " + reductionColumn(position) + " = ? WHERE PlayerID = ?",
                             {value, playerID});
}

// One team's players sorted for the box score.
struct SortedTeam {
    // Slot 0 stays unused so that the batting slot is the index; null means no starter was found
    // for the slot. The pointers here are borrowed from the team's state, which must outlive this
    // struct.
    std::array<CPlayerState*, CTeamGameState::kLineupSlots + 1> starters{};  // by batting slot
    std::vector<CPlayerState*> substitutes;
    CPlayerState* startingPitcher = nullptr;
    // The map keeps the relievers in order of appearance however the team lists its players, and
    // writePitchingRows looks them up by this number.
    std::map<std::int32_t, CPlayerState*> relievers;  // by appearance sequence
};

// A thrown pitch counts as taking part even when the appearance flag is not set. sortPlayers and
// writeMiscEvents share this test, so a player it rejects gets neither box lines nor events.
bool tookPart(const CPlayerState& p) {
    return p.getBool(psd_AppearedInGame) || p.getLong(psd_pitcher_NumPitchesThrown) > 0;
}

// emplace keeps the first player stored under a sequence number; a second one with the same number
// would not replace him.
void addReliever(SortedTeam& sorted, CPlayerState& p) {
    sorted.relievers.emplace(p.getLong(psd_AppearSequence), &p);
}

// A starting fielder playing where he is not qualified gains experience there.
void gainPositionExperience(const CTeamGameState& team, const CPlayerState& p) {
    // The position compared and credited is the one his fatigue is charged to, which is not read
    // from psd_CurPosition, the source of the box row's position text.
    const std::int32_t position = p.getLong(psd_PositionToChargeFatigueOn);
    const std::int32_t secondary = p.getLong(psd_SecondaryPosition);
    if (position == p.getLong(psd_PrimaryPosition) || position == secondary || position == records::posDH) return;
    // Keeps the rating lookup and the column name below within the nine field positions. The
    // lookup adds position - 1 to the first rating's enumerator, so those nine enumerators must
    // stay consecutive.
    if (position < 1 || position > 9) return;
    const std::int32_t id = p.playerID();
    // His experience at the position; a player already well versed there gains no more.
    const auto rating = static_cast<playerStateData>(psd_PosReductionRating1 + position - 1);
    // Rounds instead of truncating, since a fraction times 100 can land just below the whole
    // number: 28.999999999999996 has to become 29, not 28.
    const auto experience = static_cast<std::int32_t>(std::nearbyint(p.getDouble(rating) * 100.0));
    if (experience > kExperienceCeiling) return;
    // The chance to gain grows with the games he has played there.
    double chance = experience + kGainPerGame * (records::getPlayerGasValue(id, position) + 1);
    // With 9 games there, experience 60 gives 60 + 0.35 * 10 = 63.5, so rolls up to 63 succeed.
    // Experience 30 gives 33.5 - 25 = 8.5, so rolls up to 8 do. At 10 the chance is -11.5 and no
    // roll from 1 can succeed.
    if (experience < kLowExperience) chance -= kLowExperiencePenalty;
    if (core::randomSource().randomInt(1, 100) <= chance) setReduction(id, position, experience + 1);
    // Enough experience makes it his secondary position, and his old secondary one fades.
    if (experience + 1 < kQualifiedAt) return;
    // Zero means he had no secondary position, and there is no rating column to lower. A secondary
    // equal to the new position has already returned above, so this write and those for the new
    // position touch different columns.
    if (secondary != 0) {
        // The new rating is drawn without looking at the old one, and its range ends below the
        // mark that qualifies a player.
        setReduction(id, secondary, core::randomSource().randomInt(kOldSecondaryLowest, kOldSecondaryHighest));
    }
    core::assocExecute("UPDATE Player SET SecondaryPos = ? WHERE PlayerID = ?", {position, id});
    // Only a club run by a user gets the notice and the full rating; for other clubs the position
    // keeps its earned value.
    if (team.isHumanOwned()) {
        if (core::settings().userOptions.stopNewPos) {
            corvane::core::leaveNotice(
                records::buildLinkablePlayerName(id, "font-size:12pt", false, false, false, 0, false) +
                " now qualified at " + records::getPositionAbbrev(position, false, id) +
                " for his secondary position.");
        }
        // Must come after the gain written above: both go to the same column, and the last value
        // stands.
        setReduction(id, position, kFullyQualified);
    }
}

// More than a sort: it also gives starting fielders their position experience, which writes to the
// Player table and draws random numbers. Call it once for a team and game, or the experience is
// rolled for again.
SortedTeam sortPlayers(const CTeamGameState& team) {
    SortedTeam sorted;
    for (CPlayerState* p : team.Players()) {
        if (!tookPart(*p)) continue;
        const std::int32_t slot = p->getLong(psd_BattingOrderSlot);
        // Ignores a slot outside the lineup, which would index past the array. Such a starter gets
        // no batting row.
        auto startAt = [&](CPlayerState* who) {
            if (slot >= 1 && slot <= CTeamGameState::kLineupSlots) sorted.starters[static_cast<std::size_t>(slot)] = who;
        };
        // The appearance type decides which rows a player gets. One player may land in two groups,
        // such as a starting pitcher who bats or a reliever who takes a batting slot; the NO_BAT
        // types get a pitching row only.
        switch (p->getLong(psd_AppearanceType)) {
            case appStartingFielder:
                startAt(p);
                gainPositionExperience(team, *p);
                // A fielder who later pitched is listed with the relievers, since the starting
                // pitcher's place belongs to another player, and so he gets a batting row and a
                // pitching row.
                if (p->getBool(psd_AppearedAsPitcher)) addReliever(sorted, *p);
                break;
            case appPinchRunner:
            case appPinchHitter:
            case appDefensiveReplacement:
                sorted.substitutes.push_back(p);
                // A substitute who then took the mound pitched too.
                if (p->getBool(psd_AppearedAsPitcher)) addReliever(sorted, *p);
                break;
            case appStartingPitcher_NO_BAT:
                sorted.startingPitcher = p;
                break;
            case appStartingPitcher_YES_BAT:
                sorted.startingPitcher = p;
                startAt(p);
                break;
            case appReliefPitcher_NO_BAT:
                addReliever(sorted, *p);
                break;
            case appReliefPitcher_YES_BAT:
                addReliever(sorted, *p);
                sorted.substitutes.push_back(p);
                break;
            // Other appearance types get no row, even if the player passed tookPart.
            default:
                break;
        }
    }
    return sorted;
}

// The box's batting columns, found once for the rows of a club.
struct HittingRowFields {
    // Looks the names up once, so writing a row costs no search by name. The numbers hold for the
    // recordset given here and should not be used with another one.
    explicit HittingRowFields(const dao::Recordset& rs)
        : box(rs.ordinalOf("BoxID")),
          side(rs.ordinalOf("HomeVisIndex")),
          player(rs.ordinalOf("PlayerID")),
          sequence(rs.ordinalOf("sequence")),
          sub(rs.ordinalOf("Sub")),
          atBats(rs.ordinalOf("ab")),
          runs(rs.ordinalOf("Runs")),
          hits(rs.ordinalOf("Hits")),
          doubles(rs.ordinalOf("Doubles")),
          triples(rs.ordinalOf("Triples")),
          homeRuns(rs.ordinalOf("Hrs")),
          rbi(rs.ordinalOf("rbi")),
          walks(rs.ordinalOf("BB")),
          strikeouts(rs.ordinalOf("K")),
          errors(rs.ordinalOf("e")),
          stolenBases(rs.ordinalOf("SB")),
          caughtStealing(rs.ordinalOf("CS")),
          sacrifices(rs.ordinalOf("SH")),
          position(rs.ordinalOf("PosDesc")),
          appearance(rs.ordinalOf("AppearDesc")) {}
    int box, side, player, sequence, sub, atBats, runs, hits, doubles, triples, homeRuns, rbi, walks, strikeouts;
    int errors, stolenBases, caughtStealing, sacrifices, position, appearance;
};

// Appends one batting row. The sequence is the line's place in the club's batting list, and sub
// marks a player who came in for someone else.
void writeHittingRow(dao::Recordset& rs, const HittingRowFields& f, std::int32_t boxID, const CTeamGameState& team,
                     const CPlayerState& p, std::int32_t sequence, bool sub) {
    rs.AddNew();
    rs.setValue(f.box, boxID);
    rs.setValue(f.side, team.SideIndex());
    rs.setValue(f.player, p.playerID());
    rs.setValue(f.sequence, sequence);
    rs.setValue(f.sub, sub);
    rs.setValue(f.atBats, p.getLong(psd_Batter_AB));
    rs.setValue(f.runs, p.getLong(psd_Batter_Runs));
    rs.setValue(f.hits, p.getLong(psd_Batter_H_Total));
    rs.setValue(f.doubles, p.getLong(psd_Batter_2B));
    rs.setValue(f.triples, p.getLong(psd_Batter_3B));
    rs.setValue(f.homeRuns, p.getLong(psd_Batter_HR));
    rs.setValue(f.rbi, p.getLong(psd_Batter_RBI));
    rs.setValue(f.walks, p.getLong(psd_Batter_BB));
    rs.setValue(f.strikeouts, p.getLong(psd_Batter_K));
    rs.setValue(f.errors, p.getLong(psd_ErrorsCommitted));
    rs.setValue(f.stolenBases, p.getLong(psd_Batter_SB));
    rs.setValue(f.caughtStealing, p.getLong(psd_Batter_CS));
    // One column holds both kinds of sacrifice: 1 bunt and 2 flies are written as 3. The books
    // checks add this column to the SAC total, so the season's sacrifices must be counted the same
    // way.
    rs.setValue(f.sacrifices, p.getLong(psd_Batter_SAC_BUNTS) + p.getLong(psd_Batter_SAC_FLIES));
    // -p: a substitute still waiting to take the place of the player at p,
    // taken out (or the game over) before he did, held no position.
    const std::int32_t position = p.getLong(psd_CurPosition);
    // A position of -6 or 0 therefore leaves PosDesc unset.
    if (position > 0) rs.setValue(f.position, records::getPositionAbbrev(position, false, p.playerID()));
    // A defensive replacement gets an empty text here, as getSubstituteCode has codes only for
    // pinch runners and pinch hitters.
    if (sub && !p.getBool(psd_Pitcher))
        rs.setValue(f.appearance, CBoxScoreMaker::getSubstituteCode(p.getLong(psd_AppearanceType)));
    rs.Update();
}

// Numbers the lines through the whole lineup, each starter followed by the substitutes of his
// slot. If slot 1 had one substitute, its lines are 1 and 2 and the starter in slot 2 gets 3.
void writeHittingRows(std::int32_t boxID, const CTeamGameState& team, const SortedTeam& sorted) {
    dao::Recordset& rs = core::requirePersistentRecordset(kRsBoxHitting);
    const HittingRowFields fields(rs);
    std::int32_t sequence = 0;
    for (std::int32_t slot = 1; slot <= CTeamGameState::kLineupSlots; ++slot) {
        // Counted before looking for a starter, so an empty slot leaves a gap in the numbers and
        // does not move its substitutes up into the starter's place.
        ++sequence;
        if (const CPlayerState* starter = sorted.starters[static_cast<std::size_t>(slot)]) {
            writeHittingRow(rs, fields, boxID, team, *starter, sequence, false);
        }
        // Substitutes of the same slot keep the order in which the team lists its players. One
        // whose slot lies outside the lineup matches no pass and gets no row.
        for (const CPlayerState* sub : sorted.substitutes) {
            if (sub->getLong(psd_BattingOrderSlot) != slot) continue;
            writeHittingRow(rs, fields, boxID, team, *sub, ++sequence, true);
        }
    }
}

// A pitching row's columns, their field numbers found once for a game's rows.
enum PitchingColumn {
    // The order must match kPitchingColumnNames, as each enumerator is the index of its name and
    // of its field number. kPitchingColumns stays last because its value is the size of both
    // arrays.
    pcBox, pcSide, pcPlayer, pcSequence, pcInnings, pcInningFraction, pcBattersFaced, pcHits, pcEarnedRuns,
    pcRuns, pcHomeRuns, pcStrikeouts, pcWalks, pcBalls, pcStrikes, pcPitches, pcDecision, pcStats, pcEra,
    pcCompleteGame, pcShutout, pcNoHitter, kPitchingColumns
};
// Swapping two names would still compile and silently write one figure into the other's column. A
// name left out would also compile: the array would end in an empty name.
constexpr std::array<std::string_view, kPitchingColumns> kPitchingColumnNames = {
    "BoxID", "HomeVisIndex", "PlayerID", "sequence", "iP", "IP_Fraction", "BF", "Hits", "ER", "Runs", "hr",
    "K", "BB", "balls", "strikes", "PitchesThrown", "Decision", "PitcherStats", "era", "CG", "SHO", "NoHitter"};
using PitchingRowFields = std::array<int, kPitchingColumns>;

// Resolves the names in enumerator order, so fields[pcHits] is the field number of "Hits" in this
// recordset.
PitchingRowFields pitchingRowFields(const dao::Recordset& rs) {
    PitchingRowFields fields{};
    for (std::size_t c = 0; c < fields.size(); ++c) fields[c] = rs.ordinalOf(kPitchingColumnNames[c]);
    return fields;
}

// His record's figures, read where the game's writers left his row.
std::string decisionFigures(std::int32_t pitcherID, std::string& era, const std::string& decision) {
    // With no written rows to read from, the figures are looked up by player id instead. Otherwise
    // Seek finds his row through the recordset's current index, which has to be the one on the
    // player id.
    dao::Recordset* rows = writtenPlayerRows();
    if (!rows) return records::getPitcherDecisionText(pitcherID, era, decision);
    rows->Seek("=", corvane::Variant(pitcherID));
    // After a failed Seek there is no row to rely on, so the error ends the box score rather than
    // letting it show another player's record.
    if (rows->NoMatch()) throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record.");
    return records::pitcherDecisionText(*rows, era, decision);
}

// Appends one pitching row. His decision and its figures come last, as they draw on his record and
// not only on this game.
void writePitchingRow(dao::Recordset& rs, const PitchingRowFields& f, std::int32_t boxID, const CTeamGameState& team,
                      const CPlayerState& p) {
    const std::int32_t id = p.playerID();
    const std::int32_t outs = p.getLong(psd_NumOutsCompleted);
    rs.AddNew();
    rs.setValue(f[pcBox], boxID);
    rs.setValue(f[pcSide], team.SideIndex());
    rs.setValue(f[pcPlayer], id);
    // Appearance 0 becomes sequence 1, and the books checks count a start for a row whose sequence
    // is 1. The first reliever, appearance 1, becomes 2.
    rs.setValue(f[pcSequence], p.getLong(psd_AppearSequence) + 1);
    // Splits the outs into full innings and the outs left over: 20 outs give 6 and 2. The books
    // checks turn them back with 3 * 6 + 2 = 20.
    rs.setValue(f[pcInnings], static_cast<double>((outs - outs % 3) / 3));
    rs.setValue(f[pcInningFraction], outs % 3);
    rs.setValue(f[pcBattersFaced], p.getLong(psd_NumBattersFaced));
    rs.setValue(f[pcHits], p.getLong(psd_Pitcher_HitsAllowed));
    rs.setValue(f[pcEarnedRuns], p.getLong(psd_EarnedRuns));
    rs.setValue(f[pcRuns], p.getLong(psd_PitcherRuns));
    rs.setValue(f[pcHomeRuns], p.getLong(psd_Pitcher_HR));
    rs.setValue(f[pcStrikeouts], p.getLong(psd_Pitcher_NumK));
    rs.setValue(f[pcWalks], p.getLong(psd_Pitcher_NumBB));
    rs.setValue(f[pcBalls], p.getLong(psd_pitcher_NumBallsThrown));
    rs.setValue(f[pcStrikes], p.getLong(psd_Pitcher_NumStrikesThrown));
    rs.setValue(f[pcPitches], p.getLong(psd_pitcher_NumPitchesThrown));
    // A win, loss, save or blown save takes precedence; a hold is shown only for a pitcher with
    // none of these. The text stays empty when he has no decision.
    std::string decision;
    switch (p.getLong(psd_PitcherOfRecordDecision)) {
        case pitcher_Win:
        case pitcher_Loss:
        case pitcher_save:
        case pitcher_BlownSave:
            decision = CBoxScoreMaker::getDecisionCode(p.getLong(psd_PitcherOfRecordDecision));
            break;
        default:
            if (p.getBool(psd_PitcherHold)) decision = CBoxScoreMaker::getDecisionCode(pitcher_Hold);
            break;
    }
    std::string era;
    // Called even without a decision, because it also fills era through the reference, and the ERA
    // is written for every pitcher.
    const std::string figures = decisionFigures(id, era, decision);
    if (!decision.empty()) {
        rs.setValue(f[pcDecision], decision);
        rs.setValue(f[pcStats], "(" + decision + ", " + figures);
    }
    rs.setValue(f[pcEra], era);
    // These marks are set only when true; otherwise the column keeps what AddNew gave it.
    if (p.getBool(psd_CG)) rs.setValue(f[pcCompleteGame], true);
    if (p.getBool(psd_SHO)) rs.setValue(f[pcShutout], true);
    if (p.getBool(psd_NoHitter)) rs.setValue(f[pcNoHitter], true);
    rs.Update();
}

void writePitchingRows(std::int32_t boxID, const CTeamGameState& team, const SortedTeam& sorted) {
    dao::Recordset& rs = core::requirePersistentRecordset(kRsBoxPitching);
    const PitchingRowFields fields = pitchingRowFields(rs);
    // The starter goes first and does not depend on his sequence number; the relievers follow in
    // order of appearance.
    if (sorted.startingPitcher) writePitchingRow(rs, fields, boxID, team, *sorted.startingPitcher);
    // Numbers nobody holds are skipped, so a gap in the sequence does no harm. A reliever numbered
    // below 1 or above PitchersUsed would get no row.
    for (std::int32_t n = 1; n <= team.PitchersUsed(); ++n) {
        const auto it = sorted.relievers.find(n);
        if (it != sorted.relievers.end()) writePitchingRow(rs, fields, boxID, team, *it->second);
    }
}

void writeMiscEvents(std::int32_t boxID, std::int32_t gameID, const CTeamGameState& team) {
    dao::Recordset& rs = core::requirePersistentRecordset(kRsBoxMisc);
    auto add = [&](std::int32_t playerID, std::int32_t type, const std::string& description) {
        rs.AddNew();
        rs["BoxID"] = boxID;
        // Player 0 stands for an event of the whole team, such as a double play turned, and leaves
        // PlayerID unset.
        if (playerID != 0) rs["PlayerID"] = playerID;
        rs["InfoType"] = type;
        rs["GameID"] = gameID;
        rs["TeamID"] = team.TeamID();
        rs["PlayLevel"] = kResultsPlayLevel;
        if (!description.empty()) rs["Description"] = description;
        rs.Update();
    };
    for (const CPlayerState* p : team.Players()) {
        if (!tookPart(*p)) continue;
        // Steals and times caught get a row apiece, while grounding into double plays gets one row
        // however often it happened: 2 steals and 2 such double plays make three rows.
        for (std::int32_t n = 0; n < p->getLong(psd_Batter_SB); ++n) add(p->playerID(), event_SB, {});
        for (std::int32_t n = 0; n < p->getLong(psd_Batter_CS); ++n) add(p->playerID(), event_CS, {});
        if (p->getLong(psd_Batter_DPsHit) > 0) add(p->playerID(), event_GIDP, {});
    }
    // Double plays are numbered from 1, and each row carries its own text as the description.
    for (std::int32_t n = 1; n <= team.DoublePlayCount(); ++n) add(0, event_DPTurned, team.doublePlayText(n));
}

// Fills the line columns of the master row that the caller is adding, so it must run between
// AddNew and Update. The prefix picks the side: "VisLine" gives VisLine1 to VisLine10.
void writeLine(dao::Recordset& rs, const std::string& prefix, const CTeamGameState& team) {
    std::array<std::int32_t, kLineColumns + 1> runs{};
    std::int32_t total = 0;
    for (std::int32_t n = 1; n <= team.InningCount(); ++n) {
        std::int32_t hits = 0;
        std::int32_t leftOn = 0;
        const std::int32_t inning = team.inningLine(n, hits, leftOn);
        // In a 12-inning game, innings 10, 11 and 12 are summed in column 10. The cap also keeps
        // the index inside the array, however long the game lasts.
        runs[static_cast<std::size_t>(std::min(n, kLineColumns))] += inning;
        total += inning;
    }
    // The line score written adds up to the final score.
    CORVANE_ASSERT(total == team.Runs(), team.TeamName() + ": " + std::to_string(total) + " runs by inning of " +
                                             std::to_string(team.Runs()));
    // Columns of innings not played are written as 0, so adding the ten columns always gives a
    // number.
    for (std::int32_t c = 1; c <= kLineColumns; ++c) rs[prefix + std::to_string(c)] = runs[static_cast<std::size_t>(c)];
}

// What is wrong with the box lines of a side at bat, empty when nothing is:
// its batters' runs and hits add to its score and its hits, and so do the
// runs and hits charged to the other side's pitchers.
std::string boxLinesProblem(const CTeamGameState& batting, const CTeamGameState& fielding) {
    // Goes over all players of both teams, not only those who pass tookPart, so a run credited to
    // someone without a box line is still in the sums.
    std::int32_t runs = 0, hits = 0, runsAllowed = 0, hitsAllowed = 0;
    for (const CPlayerState* p : batting.Players()) {
        runs += p->getLong(psd_Batter_Runs);
        hits += p->getLong(psd_Batter_H_Total);
    }
    for (const CPlayerState* p : fielding.Players()) {
        runsAllowed += p->getLong(psd_PitcherRuns);
        hitsAllowed += p->getLong(psd_Pitcher_HitsAllowed);
    }
    // Runs and hits are each checked from both sides. If a team has 5 runs but its batters' runs
    // add to 4, or the opposing pitchers were charged with 6, the text below is returned.
    if (runs == batting.Runs() && runsAllowed == batting.Runs() && hits == batting.TotalHits() &&
        hitsAllowed == batting.TotalHits()) {
        return {};
    }
    return batting.TeamName() + ": " + std::to_string(batting.Runs()) + " runs and " +
           std::to_string(batting.TotalHits()) + " hits; the batters " + std::to_string(runs) + " and " +
           std::to_string(hits) + ", " + fielding.TeamName() + "'s pitchers " + std::to_string(runsAllowed) + " and " +
           std::to_string(hitsAllowed);
}

}  // namespace

// An empty result means there is nothing to show; it is not an error.
std::string CBoxScoreMaker::getSubstituteCode(std::int32_t appearanceType) {
    switch (appearanceType) {
        case appPinchRunner:
            return "PR";
        case appPinchHitter:
            return "PH";
        default:
            return {};
    }
}

// writePitchingRow stores the code in the Decision column. The books checks count wins, losses and
// saves by comparing that column with W, L and S, so these letters must not change on one side
// alone.
std::string CBoxScoreMaker::getDecisionCode(std::int32_t decision) {
    switch (decision) {
        case pitcher_Win:
            return "W";
        case pitcher_Loss:
            return "L";
        case pitcher_Hold:
            return "H";
        case pitcher_save:
            return "S";
        case pitcher_BlownSave:
            return "BS";
        default:
            return {};
    }
}

// Writes the master row first, since the other rows carry its BoxID, and returns that id. It opens
// no transaction of its own, so undoing a half-written box score is up to the caller.
std::int32_t CBoxScoreMaker::makeBoxScore(std::int32_t gameID, std::int32_t temperature, std::int32_t windDirection,
                                          std::int32_t windSpeed, CTeamGameState& visitor, CTeamGameState& home,
                                          CGameLog* log) {
    log_ = log;
    // The box score's master row: the game, its weather and the teams.
    dao::Recordset& master = core::requirePersistentRecordset(kRsBoxMaster);
    master.AddNew();
    master["GameID"] = gameID;
    master["GameTimeTemp"] = temperature;
    // Stored as text: a speed of 12 and a direction of 3 read "12 mph Dir = 3".
    master["GameTimeWind"] = std::to_string(windSpeed) + " mph Dir = " + std::to_string(windDirection);
    master["VisTeam"] = visitor.TeamID();
    master["HomeTeam"] = home.TeamID();
    master["VisTotRuns"] = visitor.Runs();
    master["VisTotHits"] = visitor.TotalHits();
    master["VisTotErrors"] = visitor.TotalErrors();
    master["VisTotLeftOn"] = visitor.TotalLeftOnBase();
    master["PlayLevel"] = kResultsPlayLevel;
    master["HomeTotRuns"] = home.Runs();
    master["HomeTotHits"] = home.TotalHits();
    master["HomeTotErrors"] = home.TotalErrors();
    master["HomeTotLeftOn"] = home.TotalLeftOnBase();
    writeLine(master, "VisLine", visitor);
    writeLine(master, "HomeLine", home);
    master.Update();
    // Update does not make the added row the current one. Without this move BoxID would be read
    // from whatever row was current before, and the lines below would be attached to the wrong
    // game.
    master.setBookmark(master.LastModified());
    const std::int32_t boxID = master.get("BoxID").toLong();
    // Each club's hitting and pitching rows.
    for (const CTeamGameState* team : {&visitor, &home}) {
        // Sorted once and used for both kinds of rows, which also keeps the experience gain in
        // sortPlayers to a single roll.
        const SortedTeam sorted = sortPlayers(*team);
        writeHittingRows(boxID, *team, sorted);
        writePitchingRows(boxID, *team, sorted);
    }
    // The game's other events.
    writeMiscEvents(boxID, gameID, visitor);
    writeMiscEvents(boxID, gameID, home);
    return boxID;
}

// Checks both sides at bat before anything is written, then passes the game's weather, teams and
// log on to the maker. Swapping the arguments matters: each call tests one team's batters against
// the other's pitchers.
std::int32_t makeBoxScore(CGameSimulator& game) {
    const CTeamGameState& visitor = *game.getTeamState(idxvis);
    const CTeamGameState& home = *game.getTeamState(idxHome);
    // A game played through: its box lines add up to its line score.
    CORVANE_ASSERT(boxLinesProblem(visitor, home).empty(), boxLinesProblem(visitor, home));
    CORVANE_ASSERT(boxLinesProblem(home, visitor).empty(), boxLinesProblem(home, visitor));
    CBoxScoreMaker maker;
    return maker.makeBoxScore(game.gameID(), game.temperature(), game.windDirection(), game.windSpeed(),
                              *game.getTeamState(idxvis), *game.getTeamState(idxHome), game.gameLog());
}

}  // namespace corvane::sim
