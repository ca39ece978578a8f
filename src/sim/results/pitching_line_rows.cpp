// Row helpers shared by the pitching-line writers.
#include "sim/results/pitching_line_rows.h"

#include <bit>
#include <string>

#include "platform/base/invariants.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "sim/results/pitching_lines.h"
#include "sim/types/player_state.h"

namespace corvane::sim::detail {

// The key values serve twice: as the seek key, in the order of the index's columns, and as the
// values of a new row, paired by position with keyNames. Both lists must have the same length,
// because only keyNames bounds the loop. The row is left in edit either way, so the caller has to
// finish with Update or CancelUpdate.
bool seekOrAddRow(dao::Recordset& rs, std::initializer_list<std::string_view> keyNames,
                  std::initializer_list<corvane::Variant> keys) {
    rs.SeekKeys("=", keys.begin(), keys.size());
    if (!rs.NoMatch()) {
        rs.Edit();
        return false;
    }
    rs.AddNew();
    auto key = keys.begin();
    for (std::string_view name : keyNames) rs.set(name, *key++);
    return true;
}

void editPlayerRow(dao::Recordset& rs, std::int32_t playerID) {
    rs.Seek("=", corvane::Variant(playerID));
    // The miss is raised before Edit, so this call opens no edit for a player without a row.
    if (rs.NoMatch()) {
        throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record (Player " + std::to_string(playerID) + ").");
    }
    rs.Edit();
}

namespace {

// The same kind and the same value (bit for bit for a double).
bool sameStored(const corvane::Variant& a, const corvane::Variant& b) {
    using VT = corvane::VarType;
    // Kinds are compared before values: a Long 1 and a Double 1.0 count as different, so a column
    // that converts what it is given is noticed.
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case VT::Empty:
        case VT::Null: return true;
        case VT::Boolean: return a.toBool() == b.toBool();
        case VT::Long: return a.toInt64() == b.toInt64();
        // Comparing bits tells 0.0 from -0.0, which == treats as equal, and lets a NaN match
        // itself, which == never does.
        case VT::Double: return std::bit_cast<std::int64_t>(a.toDouble()) == std::bit_cast<std::int64_t>(b.toDouble());
        case VT::Text: return *a.textPtr() == *b.textPtr();
        // A kind with no comparison here counts as different, which sends the caller back to
        // writing the lines separately.
        default: return false;
    }
}

}  // namespace

bool setAsShown(dao::Recordset& rs, std::span<const int> fields) {
    for (const int f : fields) {
        if (rs.keepStored(f)) continue;
        const corvane::Variant shown = rs.getValue(f);
        try {
            rs.setValue(f, shown);
        } catch (const corvane::Error&) {
            return false;  // a value the column would not take from a cursor
        }
        // The value is read back because the column may have converted it. On false, the fields
        // handled earlier in the loop stay set in the open edit, so the caller must cancel it.
        if (!sameStored(rs.getValue(f), shown)) return false;
    }
    return true;
}

std::int32_t longAt(const dao::Recordset& rs, int field) { return rs.getLongOrZero(field); }

// This reads, adds and sets within the open edit, so repeated additions to one field build on each
// other before Update.
void addAt(dao::Recordset& rs, int field, std::int32_t amount) { rs.setValue(field, longAt(rs, field) + amount); }

// The name is looked up at each call; code that runs for a whole club uses the numbers held in
// PitchingLineFields instead.
std::int32_t longOf(const dao::Recordset& rs, std::string_view column) { return longAt(rs, rs.ordinalOf(column)); }

void addTo(dao::Recordset& rs, std::string_view column, std::int32_t amount) { addAt(rs, rs.ordinalOf(column), amount); }

namespace {

constexpr double kInningsPerGame = 9.0;
constexpr double kOutsPerInning = 3.0;
constexpr std::int32_t kQualityStartInnings = 6;
constexpr std::int32_t kQualityStartMaxEarnedRuns = 3;

// A count of 0 leaves its column unset, so the set of columns written differs from pitcher to
// pitcher. setAsShown evens that out for a row shared with the hitting line.
void addWhenAbove0(dao::Recordset& rs, int field, std::int32_t amount) {
    if (amount > 0) addAt(rs, field, amount);
}

}  // namespace

// The numbers belong to the recordset they were taken from: fields built from Player must not be
// used on CareerTotals.
PitchingLineFields::PitchingLineFields(const dao::Recordset& rs)
    : gamesStarted(rs.ordinalOf("GS")),
      qualityStarts(rs.ordinalOf("P_QualityStarts")),
      appearances(rs.ordinalOf("P_Appearances")),
      games(rs.ordinalOf("G")),
      pitches(rs.ordinalOf("P_NumPitches")),
      outs(rs.ordinalOf("OutsPitched")),
      runs(rs.ordinalOf("P_R")),
      earnedRuns(rs.ordinalOf("ER")),
      homeRuns(rs.ordinalOf("P_HR")),
      holds(rs.ordinalOf("Holds")),
      runSupport(rs.ordinalOf("P_RunSupport")),
      strikeouts(rs.ordinalOf("P_K")),
      hits(rs.ordinalOf("P_Hits")),
      walks(rs.ordinalOf("P_BB")),
      era(rs.ordinalOf("P_ERA")),
      atBatsAgainst(rs.ordinalOf("P_AB_Against")),
      battersFaced(rs.ordinalOf("P_BF")),
      averageAgainst(rs.ordinalOf("P_Avg_Against")),
      wildPitches(rs.ordinalOf("P_WP")),
      doublePlays(rs.ordinalOf("P_DP")) {}

std::vector<int> PitchingLineFields::writtenByTeam() const {
    return {gamesStarted, qualityStarts, appearances, games,        pitches,       outs,
            runs,         earnedRuns,    homeRuns,    holds,        runSupport,    strikeouts,
            hits,         walks,         era,         atBatsAgainst, battersFaced, averageAgainst};
}

// savePitchingStats passes this list to setAsShown. A column newly written by the totals line has
// to be added here too, or shared rows vary in their columns again.
std::vector<int> PitchingLineFields::written() const {
    std::vector<int> fields = writtenByTeam();
    fields.push_back(wildPitches);
    fields.push_back(doublePlays);
    return fields;
}

// Both limits are inclusive: 6 innings with 3 earned runs qualifies, while 17 outs, only 5
// completed innings, does not.
bool isQualityStart(const CPlayerState& p) {
    return startedAsPitcher(p) && p.getLong(psd_NumInningsCompleted) >= kQualityStartInnings &&
           p.getLong(psd_EarnedRuns) <= kQualityStartMaxEarnedRuns;
}

namespace {

// What is wrong with a pitcher's line of one game, empty when nothing is:
// the rates below divide earned runs and hits by what he faced.
std::string pitchingLineProblem(const CPlayerState& p) {
    const std::int32_t faced = p.getLong(psd_NumBattersFaced), hits = p.getLong(psd_Pitcher_HitsAllowed);
    const std::int32_t walks = p.getLong(psd_Pitcher_NumBB), ks = p.getLong(psd_Pitcher_NumK);
    const std::int32_t runs = p.getLong(psd_PitcherRuns), earned = p.getLong(psd_EarnedRuns);
    const std::int32_t homers = p.getLong(psd_Pitcher_HR);
    // Home runs are part of hits and earned runs part of runs, while hits, walks and strikeouts
    // are separate outcomes of a batter. With 30 faced, 7 hits, 2 walks and 8 strikeouts, 17 is
    // within 30 and the line passes.
    if (earned >= 0 && earned <= runs && homers >= 0 && homers <= hits && hits + walks + ks <= faced) return {};
    return p.getText(psd_name) + ": " + std::to_string(faced) + " faced, " + std::to_string(hits) + " H (" +
           std::to_string(homers) + " HR), " + std::to_string(walks) + " BB, " + std::to_string(ks) + " K, " +
           std::to_string(runs) + " R (" + std::to_string(earned) + " earned)";
}

}  // namespace

std::int32_t addPitchingCounts(dao::Recordset& rs, const PitchingLineFields& f, const CPlayerState& p) {
    CORVANE_ASSERT(pitchingLineProblem(p).empty(), pitchingLineProblem(p));
    // Pitches are added even when 0, unlike the counts below.
    addAt(rs, f.pitches, p.getLong(psd_pitcher_NumPitchesThrown));
    addWhenAbove0(rs, f.outs, p.getLong(psd_NumOutsCompleted));
    addWhenAbove0(rs, f.runs, p.getLong(psd_PitcherRuns));
    addWhenAbove0(rs, f.earnedRuns, p.getLong(psd_EarnedRuns));
    // Home runs count whether or not a run was earned: an unearned home run
    // is still one allowed.
    addWhenAbove0(rs, f.homeRuns, p.getLong(psd_Pitcher_HR));
    if (p.getBool(psd_PitcherHold)) addAt(rs, f.holds, 1);
    addWhenAbove0(rs, f.runSupport, p.getLong(psd_Pitcher_RunSupport));
    addWhenAbove0(rs, f.strikeouts, p.getLong(psd_Pitcher_NumK));
    addWhenAbove0(rs, f.hits, p.getLong(psd_Pitcher_HitsAllowed));
    addWhenAbove0(rs, f.walks, p.getLong(psd_Pitcher_NumBB));
    // The total is read from the row in edit, so it includes this game: 995 stored and 8 more
    // returns 1003.
    return longAt(rs, f.strikeouts);
}

// Call this after addPitchingCounts on the same edit: the rates come from the row's outs, earned
// runs and hits, which must already include this game.
void addRatesAndOpponents(dao::Recordset& rs, const PitchingLineFields& f, const CPlayerState& p) {
    const std::int32_t outs = longAt(rs, f.outs);
    // With no outs on the row the ERA stays as it was, since the division has no result. For 20
    // outs and 3 earned runs it is 3 * 9 / (20 / 3), or 4.05.
    if (outs > 0) {
        // The two-decimal value the ERA text shows, stored as a number (the
        // text itself follows the locale's decimal separator).
        rs.setValue(f.era, corvane::roundHalfAway(longAt(rs, f.earnedRuns) * kInningsPerGame / (outs / kOutsPerInning), 2));
    }
    const std::int32_t faced = p.getLong(psd_NumBattersFaced);
    // At-bats against are batters faced less walks: 30 faced with 2 walks adds 28.
    addAt(rs, f.atBatsAgainst, faced - p.getLong(psd_Pitcher_NumBB));
    addAt(rs, f.battersFaced, faced);
    const std::int32_t hits = longAt(rs, f.hits);
    const std::int32_t atBats = longAt(rs, f.atBatsAgainst);
    // The factor 1.0 forces a floating division, as two integers would give 0. 7 hits in 28
    // at-bats store 0.25, unrounded.
    if (hits > 0 && atBats > 0) rs.setValue(f.averageAgainst, 1.0 * hits / atBats);
}

}  // namespace corvane::sim::detail
