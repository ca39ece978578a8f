// Adding one game's hitting and fielding counters to a totals row.
#include "sim/results/game_line.h"

#include "platform/base/invariants.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "records/record_types.h"
#include "sim/results/milestones.h"
#include "sim/results/pitching_line_rows.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/player_state.h"

namespace corvane::sim {

namespace {

constexpr std::string_view kCareerTotals = "CareerTotals";

using detail::addAt;
using detail::longAt;
using detail::addTo;

// Adds to a counter of the row and returns its new total (a counter column
// holds the whole number as set, or the set raises).
std::int32_t addedAt(dao::Recordset& rs, int field, std::int32_t by) {
    const std::int32_t total = longAt(rs, field) + by;
    rs.setValue(field, total);
    return total;
}

// Compared without regard to letter case; only a career row is looked at for milestones.
bool isCareerTable(std::string_view tableName) { return corvane::equalsNoCase(tableName, kCareerTotals); }

}  // namespace

// Columns are looked up by name once, so that adding a line needs no name search per counter. The
// ordinals belong to the column order of rs; on a recordset with another order they would point at
// the wrong columns.
HittingLineFields::HittingLineFields(const dao::Recordset& rs)
    : playerID(rs.ordinalOf("PlayerID")),
      games(rs.ordinalOf("G")),
      errors(rs.ordinalOf("E")),
      assists(rs.ordinalOf("Assists")),
      putOuts(rs.ordinalOf("PO")),
      doublePlays(rs.ordinalOf("B_DP")),
      doublePlaysHit(rs.ordinalOf("B_DP_Hit")),
      passedBalls(rs.ordinalOf("PB")),
      fieldingPct(rs.ordinalOf("FPCT")),
      stolenBases(rs.ordinalOf("SB")),
      sacrifices(rs.ordinalOf("SAC")),
      rbi(rs.ordinalOf("RBI")),
      runs(rs.ordinalOf("R")),
      caughtStealing(rs.ordinalOf("CS")),
      atBats(rs.ordinalOf("B_AB")),
      plateAppearances(rs.ordinalOf("B_PA")),
      strikeouts(rs.ordinalOf("B_K")),
      walks(rs.ordinalOf("B_BB")),
      hits(rs.ordinalOf("B_Hits")),
      doubles(rs.ordinalOf("B_2b")),
      triples(rs.ordinalOf("B_3B")),
      homeRuns(rs.ordinalOf("B_HR")),
      average(rs.ordinalOf("B_Avg")),
      onBase(rs.ordinalOf("B_OBP")),
      totalBases(rs.ordinalOf("B_TB")),
      slugging(rs.ordinalOf("B_Slug")),
      ops(rs.ordinalOf("B_OPS")) {}

// Leaves out playerID, which addHittingLine only reads. Negative ordinals are dropped, so each
// entry can index a column.
std::vector<int> HittingLineFields::written() const {
    std::vector<int> fields;
    for (const int f : {games, errors, assists, putOuts, doublePlays, doublePlaysHit, passedBalls, fieldingPct,
                        stolenBases, sacrifices, rbi, runs, caughtStealing, atBats, plateAppearances, strikeouts, walks,
                        hits, doubles, triples, homeRuns, average, onBase, totalBases, slugging, ops}) {
        if (f >= 0) fields.push_back(f);
    }
    return fields;
}

namespace {

// What is wrong with a batter's line of one game, empty when nothing is: the
// sums below add the kinds of hit only with a hit, the rates divide by
// at-bats, and every at-bat, walk and sacrifice was a plate appearance.
std::string battingLineProblem(const CPlayerState& p) {
    // A line of 5 PA, 4 AB, 2 H with 1 for extra bases, 1 K and 1 BB passes: 1 is within 2, 2 + 1
    // within 4, and 4 + 1 + 0 within 5. With 4 PA the last test fails and the text lists the
    // counts. PA may exceed its sum, since equality is not asked for.
    const std::int32_t ab = p.getLong(psd_Batter_AB), h = p.getLong(psd_Batter_H_Total);
    const std::int32_t extra = p.getLong(psd_Batter_2B) + p.getLong(psd_Batter_3B) + p.getLong(psd_Batter_HR);
    const std::int32_t k = p.getLong(psd_Batter_K), bb = p.getLong(psd_Batter_BB);
    const std::int32_t sac = p.getLong(psd_Batter_SAC_BUNTS) + p.getLong(psd_Batter_SAC_FLIES);
    const std::int32_t pa = p.getLong(psd_Batter_PA);
    if (extra >= 0 && extra <= h && h + k <= ab && ab + bb + sac <= pa) return {};
    return p.getText(psd_name) + ": " + std::to_string(pa) + " PA, " + std::to_string(ab) + " AB, " +
           std::to_string(h) + " H (" + std::to_string(extra) + " for extra bases), " + std::to_string(k) + " K, " +
           std::to_string(bb) + " BB, " + std::to_string(sac) + " SAC";
}

}  // namespace

// The appearance flag is enough by itself, so a player who never batted can take part; a plate
// appearance counts even when the flag is not set.
bool takesPart(const CPlayerState& player) {
    return player.getBool(psd_AppearedInGame) || player.getLong(psd_Batter_PA) > 0;
}

// Raises the row's counters by the player's game, then works out the rates from the new totals,
// not from the game alone. Edit and Update are left to the caller. In the returned totals,
// doubles, triples and home runs mean something only when extraBasesKnown is set.
HittingLineTotals addHittingLine(const CTeamGameState& team, dao::Recordset& totals, const HittingLineFields& f,
                                 std::string_view tableName, const CPlayerState& player, bool isPostSeason,
                                 bool* milestoneReached) {
    CORVANE_ASSERT(battingLineProblem(player).empty(), battingLineProblem(player));
    const bool milestones = !isPostSeason && isCareerTable(tableName);
    const std::int32_t playerID = longAt(totals, f.playerID);
    auto checkMilestone = [&](Milestones kind, std::int32_t total) {
        if (!milestones || !isMilestone(kind, total)) return;
        // With a flag to set, nothing is recorded: the caller learns that at least one milestone
        // was reached, but not which.
        if (milestoneReached) {
            *milestoneReached = true;
        } else {
            recordMilestone(playerID, kind, total, team.gameID());
        }
    };

    // The callers have already counted this game in G. Read only for a
    // milestone: on Player the pitching line's G may not be written yet.
    if (milestones) checkMilestone(Milestones::msb_1000Games, longAt(totals, f.games));

    // Fielding and the other counting columns.
    const std::int32_t errors = addedAt(totals, f.errors, player.getLong(psd_ErrorsCommitted));
    const std::int32_t assists = addedAt(totals, f.assists, player.getLong(psd_Assists));
    const std::int32_t putOuts = addedAt(totals, f.putOuts, player.getLong(psd_PutOuts));
    addAt(totals, f.doublePlays, player.getLong(psd_Batter_DPsFielded));
    addAt(totals, f.doublePlaysHit, player.getLong(psd_Batter_DPsHit));
    addAt(totals, f.passedBalls, player.getLong(psd_PB));
    // A row with 2 errors, 30 assists and 68 putouts gets 98 / 100 = 0.98. Without an assist or
    // putout in the row the column keeps its value, which also rules out a division of 0 by 0.
    if (putOuts + assists > 0) {
        totals.setValue(f.fieldingPct,
                        static_cast<double>(assists + putOuts) / static_cast<double>(errors + assists + putOuts));
    }

    // Sacrifices are bunts and flies together.
    HittingLineTotals t;
    addAt(totals, f.stolenBases, player.getLong(psd_Batter_SB));
    t.sacrifices =
        addedAt(totals, f.sacrifices, player.getLong(psd_Batter_SAC_BUNTS) + player.getLong(psd_Batter_SAC_FLIES));
    addAt(totals, f.rbi, player.getLong(psd_Batter_RBI));
    addAt(totals, f.runs, player.getLong(psd_Batter_Runs));
    addAt(totals, f.caughtStealing, player.getLong(psd_Batter_CS));
    t.atBats = addedAt(totals, f.atBats, player.getLong(psd_Batter_AB));
    t.plateAppearances = addedAt(totals, f.plateAppearances, player.getLong(psd_Batter_PA));
    addAt(totals, f.strikeouts, player.getLong(psd_Batter_K));
    t.walks = addedAt(totals, f.walks, player.getLong(psd_Batter_BB));

    // Hits and their kinds, each checked for its milestone.
    const std::int32_t hits = player.getLong(psd_Batter_H_Total);
    // The hit and home run milestones are checked only when this game raised the total; otherwise
    // a career total that stays on a milestone would be reported again after later games.
    if (hits != 0) {
        t.hits = addedAt(totals, f.hits, hits);
        checkMilestone(Milestones::msb_1000Hits, t.hits);
        t.doubles = addedAt(totals, f.doubles, player.getLong(psd_Batter_2B));
        t.triples = addedAt(totals, f.triples, player.getLong(psd_Batter_3B));
        const std::int32_t homeRuns = player.getLong(psd_Batter_HR);
        t.homeRuns = addedAt(totals, f.homeRuns, homeRuns);
        t.extraBasesKnown = true;
        if (homeRuns > 0) checkMilestone(Milestones::msb_100HR, t.homeRuns);
    } else {
        // The row may hold hits from earlier games, and the rates below must then still take in
        // this game's at-bats.
        t.hits = longAt(totals, f.hits);
    }

    // A row without a hit keeps its rates (the season row has its own rule).
    if (t.hits > 0 && t.atBats > 0) {
        // After a hitless game the extra-base totals have not been read yet, and total bases would
        // come out too low without them.
        readExtraBases(totals, f, t);
        // A hit already counts as one base, so a double adds 1 more, a triple 2 and a home run 3:
        // 30 hits with 6 doubles, 1 triple and 3 home runs make 30 + 6 + 2 + 9 = 47.
        const std::int32_t totalBases = t.hits + t.doubles + 2 * t.triples + 3 * t.homeRuns;
        // With those 30 hits, 100 at-bats, 10 walks and 2 sacrifices this is 40 / 112, about
        // 0.357; slugging is 47 / 100 = 0.470 and their sum about 0.827.
        const double obp =
            static_cast<double>(t.hits + t.walks) / static_cast<double>(t.atBats + t.walks + t.sacrifices);
        const double slugging = static_cast<double>(totalBases) / static_cast<double>(t.atBats);
        totals.setValue(f.average, static_cast<double>(t.hits) / static_cast<double>(t.atBats));
        totals.setValue(f.onBase, obp);
        totals.setValue(f.totalBases, totalBases);
        totals.setValue(f.slugging, slugging);
        totals.setValue(f.ops, obp + slugging);
    }
    return t;
}

// Does nothing when the totals are already known, so it can be called without checking first. The
// row must be the one t was filled from, or the totals of two rows would mix.
void readExtraBases(const dao::Recordset& row, const HittingLineFields& f, HittingLineTotals& t) {
    if (t.extraBasesKnown) return;
    t.doubles = longAt(row, f.doubles);
    t.triples = longAt(row, f.triples);
    t.homeRuns = longAt(row, f.homeRuns);
    t.extraBasesKnown = true;
}

void addGameAtPosition(const CPlayerState& player, dao::Recordset& playerRow) {
    // The order follows the position numbers from posC up: posC gives index 0 and GasC, posC + 5
    // gives GasLF. Reordering the names would credit games to the wrong position.
    static constexpr std::string_view kColumns[] = {"GasC",  "Gas1B", "Gas2B", "Gas3B", "GasSS",
                                                    "GasLF", "GasCF", "GasRF", "GasDH"};
    const std::int32_t position = player.getLong(psd_PositionToChargeFatigueOn);
    const std::int32_t index = position - records::posC;
    // A position below posC or past the last name has no column here, so nothing is counted for
    // it.
    if (index < 0 || index >= static_cast<std::int32_t>(std::size(kColumns))) return;
    addTo(playerRow, kColumns[index], 1);
}

}  // namespace corvane::sim
