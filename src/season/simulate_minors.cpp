/*
 * Plays minor league games by lottery, adding the results to MinorStats and setting the players'
 * Rest and AvailPitches. simulateMinorsStats loads rosters, split lines and level averages once,
 * then takes each club at its three levels: hitters face the level's average pitcher, pitchers its
 * average batter. Both go through drawPlateAppearance, whose weights fillLotteries builds from the
 * two lines. Outside such a run the same steps read the tables for one club and level and write
 * the players at once. The draws come from a shared random source, so their order is part of the
 * result.
 */
#include "season/simulate_minors.h"

#include "core/app_context.h"
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/assoc_data.h"
#include "core/dice.h"
#include "core/key_chunks.h"
#include "core/kept_table_rows.h"
#include "core/lifecycle_hooks.h"
#include "core/random2.h"
#include "core/simulator.h"
#include "core/world_info.h"
#include "core/world_info_types.h"
#include "platform/base/invariants.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "records/formatting.h"
#include "records/lookups.h"
#include "records/record_types.h"
#include "season/daily_internal.h"
#include "season/daily_services.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/play_outcome_sim.h"

namespace corvane::season {

using corvane::Variant;
using corvane::core::CSimulator;
using corvane::sim::CRatedPlayer;

// One set of hooks per application context; a hook may be empty, so callers test it before the
// call.
MinorsHooks& minorsHooks() {
    return corvane::core::perContext<MinorsHooks>();
}

namespace {

using corvane::core::kRsMinorStats;
using corvane::core::kRsSplitControlStats;
using corvane::core::kRsTeam;

// Batting and pitching lines are counts per 600 plate appearances; kOutcomeScale is ten times
// this, which is why fillLotteries multiplies its terms by 10.
constexpr std::int32_t kLinePA = 600;
// The two values of the split table's Type column. They must sort batting before pitching, since
// loadLeagueAverages tells the two apart by their order.
constexpr std::int32_t kTypeBatting = 1;
constexpr std::int32_t kTypePitching = 2;
// A hand serves three ways: as the Split value in the table, as the index into a player's lines
// and as the index into lotteries_. Index 0 is neither hand.
constexpr std::int32_t kHandLeft = 1;
constexpr std::int32_t kHandRight = 2;
// Rolls of 1 to 100 above this face a left-handed opponent (35 in 100).
constexpr std::int32_t kRightHandedShare = 65;

// Shared by a club's hitters at one level: ten hitters get a base of 25 each before the factor for
// their position.
constexpr std::int32_t kHitterPlateAppearanceBudget = 250;
constexpr std::int32_t kMinPlateAppearances = 5;
constexpr std::int32_t kMaxPlateAppearances = 30;
// Below this rating a hitter keeps a proportional part of his home runs: a rating of 20 keeps
// half.
constexpr std::int32_t kPowerForFullHomeRuns = 40;
constexpr std::int32_t kPlateAppearancesPerGame = 4;

constexpr std::int32_t kMaxStarters = 5;
constexpr std::int32_t kStarterPickChance = 75;
// Batters faced by all relievers of a level together: five relievers get a base of 17, while three
// would get over 28 and are held to kMaxReliefBase.
constexpr std::int32_t kReliefBudget = 85;
constexpr std::int32_t kMaxReliefBase = 20;
constexpr std::int32_t kClosingBudget = 16;
constexpr std::int32_t kMaxCloserBase = 16;
// Caps the decisions a reliever or closer can be considered for in one simulated stretch, however
// many innings he pitched.
constexpr std::int32_t kMaxDecisionChances = 4;
constexpr std::int32_t kReliefDecisionChance = 60;
constexpr std::int32_t kReliefSaveChance = 10;
constexpr std::int32_t kCloserWinChance = 10;
constexpr std::int32_t kCloserLossChance = 15;

// The sum that walks, strikeouts and hits are subtracted from to leave the weight of an out in
// play.
constexpr double kOutcomeScale = 6000;

std::int32_t roll(std::int32_t low, std::int32_t high) { return corvane::core::randomSource().randomInt(low, high); }

// A column's value read as a number; Null counts 0.
double number(dao::Recordset& rs, std::string_view column) {
    const Variant v = rs.get(column);
    return v.isNull() ? 0.0 : v.toDouble();
}

// The split row is current afterwards; a missing row leaves none, and the
// first read raises the no-current-row error.
dao::Recordset& seekSplit(std::int32_t playerID, std::int32_t type, std::int32_t split) {
    // The index has to be chosen before Seek, and the keys follow its column order: player, type,
    // split.
    auto& rs = core::requirePersistentRecordset(kRsSplitControlStats);
    rs.setIndex("PrimaryKey");
    rs.Seek("=", std::vector<Variant>{playerID, type, split});
    return rs;
}

// The player's MinorStats row for this season, team and level, made with
// its four key columns when there is none.
dao::Recordset& seekMinorStats(std::int32_t playerID, std::int32_t teamID, std::int32_t level) {
    auto& rs = core::requirePersistentRecordset(kRsMinorStats);
    rs.setIndex("PrimaryKey");
    const std::int32_t year = core::worldInfo().getLong(corvane::core::winCurrentYear);
    const std::vector<Variant> keys{playerID, year, teamID, level};
    rs.Seek("=", keys);
    // After AddNew and Update a DAO recordset is not positioned on the new row, so the second Seek
    // makes it current for the caller's Edit.
    if (rs.NoMatch()) {
        rs.AddNew();
        rs.set("PlayerID", playerID);
        rs.set("YearNumber", year);
        rs.set("TeamID", teamID);
        rs.set("Level", level);
        rs.Update();
        rs.Seek("=", keys);
    }
    return rs;
}

// Needs a row already in Edit. A Null total counts as 0, so the first stretch of a new row starts
// the sum: Null plus 4 gives 4.
void addTo(dao::Recordset& rs, std::string_view column, double amount) { rs.set(column, number(rs, column) + amount); }

// Strikeouts come before walks here, while splitLine and the averages give BB before K. Callers
// unpack by name and pass the two in this order; swapping them would compile without complaint.
CRatedPlayer line(std::int32_t hits, std::int32_t doubles, std::int32_t triples, std::int32_t hr, std::int32_t k,
                  std::int32_t bb, corvane::sim::PlayerTypes type) {
    CRatedPlayer p;
    p.PA = kLinePA;
    p.Hits = hits;
    p.Doubles = doubles;
    p.Triples = triples;
    p.HR = hr;
    p.K = k;
    p.BB = bb;
    p.PlayerType = type;
    return p;
}

CRatedPlayer defaultBatter() { return line(60, 30, 5, 12, 90, 45, corvane::sim::PlayerTypes::typBatter); }
CRatedPlayer defaultPitcher() { return line(70, 30, 5, 20, 50, 80, corvane::sim::PlayerTypes::typPitcher); }

// Weighted items (weight, value) of a lottery.
using Weighted = CSimulator::WholeItem;

// Draws "W", "L" or "N" (no decision) by the three weights. The lottery is built anew for each
// decision and nothing is kept between calls.
std::string drawDecision(double w, double l, double n) {
    CSimulator lottery;
    lottery.setMode(CSimulator::kWeightedItems);
    lottery.addWeightedItem(w, Variant(std::string("W")));
    lottery.addWeightedItem(l, Variant(std::string("L")));
    lottery.addWeightedItem(n, Variant(std::string("N")));
    return lottery.draw().toText();
}

// The fewer players share a position, the larger each one's part of the plate appearances; a
// second position adds to it. One of two catchers gets 1.0, or 1.25 if he also plays elsewhere;
// one of four or more gets 0.35 or 0.55.
double positionDepthFactor(std::int32_t depth, bool secondary) {
    if (depth <= 1) return secondary ? 1.65 : 1.5;
    if (depth == 2) return secondary ? 1.25 : 1.0;
    if (depth == 3) return secondary ? 0.75 : 0.5;
    return secondary ? 0.55 : 0.35;
}

}  // namespace

// Only the mode is set here. The weights depend on the two players who meet and are put in by
// fillLotteries and drawPlateAppearance.
CSimulateMinors::Lotteries::Lotteries()
    : outcome(std::make_unique<CSimulator>()), hitType(std::make_unique<CSimulator>()) {
    outcome->setMode(CSimulator::kWeightedItems);
    hitType->setMode(CSimulator::kWeightedItems);
}

CSimulateMinors::Lotteries::~Lotteries() = default;

// The lotteries of fixed items (the runs of a hit, the earned runs of a hit
// or walk), by their constant lists, each filled at its first draw.
struct CSimulateMinors::FixedLotteries {
    // Keyed by the address of a list's first item, not by its contents. A list passed to draw must
    // therefore have static storage: a temporary's address could be reused by another list, which
    // would then draw from the wrong weights.
    std::map<const Weighted*, CSimulator> byItems;

    std::int32_t draw(std::initializer_list<Weighted> items) {
        // try_emplace makes the lottery on the first use of a list and finds it afterwards, so the
        // items are loaded once and later calls only draw.
        const auto [at, added] = byItems.try_emplace(items.begin());
        if (added) {
            at->second.setMode(CSimulator::kWeightedItems);
            at->second.resetWeightedItems(items);
        }
        return at->second.drawLong();
    }
};

// Averages are usable before any table is read. Level indexes run from 1, and slot 0 keeps an
// empty line that the simulate methods refuse by assertion.
CSimulateMinors::CSimulateMinors() : fixed_(std::make_unique<FixedLotteries>()) {
    for (std::int32_t i = 1; i <= kMinorLevels; ++i) {
        averageBatter_[i] = defaultBatter();
        averagePitcher_[i] = defaultPitcher();
    }
}

// Defined here because FixedLotteries is complete only in this file, and unique_ptr needs the
// complete type to delete it.
CSimulateMinors::~CSimulateMinors() = default;

// The caps and the real-players switch that fillLotteries needs. A run reads them once into
// runFacts_; a step taken alone asks again at every fill.
CSimulateMinors::SeasonFacts CSimulateMinors::currentSeasonFacts() {
    return {sim::getSingleThrottle(), sim::getDoubleThrottle(), sim::getHRThrottle(),
            core::worldInfo().getBool(corvane::core::winRealPlayers)};
}

void CSimulateMinors::simulateMinorsStats() {
    auto& hooks = core::lifecycleHooks();
    if (hooks.showBusyMessage) hooks.showBusyMessage(true, "Updating statistics. 0% Complete...", false, false);
    // These three copies switch the methods below to their run mode, so they are loaded before the
    // averages and the first club. Player changes made by the run are held back until
    // writePlayers, so the rosters stay as read.
    runFacts_ = currentSeasonFacts();
    runRosters_ = readRosters("", {});
    runSplits_ = readSplitRows();
    // Drops the copies on every way out, exceptions included. Left behind, they would make a later
    // call outside a run use old rosters and hold back its player writes.
    struct EndOfRun {
        std::optional<SeasonFacts>& facts;
        std::optional<Rosters>& rosters;
        std::shared_ptr<const std::vector<SplitRow>>& splits;
        ~EndOfRun() {
            facts.reset();
            rosters.reset();
            splits.reset();
        }
    } endOfRun{runFacts_, runRosters_, runSplits_};
    loadLeagueAverages();
    // Three levels per club, so with 30 clubs there are 90 steps and the ninth of them reaches
    // 10%.
    const std::int32_t total = 3 * core::worldInfo().getLong(corvane::core::winNumTeamsInLeague);
    std::int32_t done = 0;
    auto& team = core::requirePersistentRecordset(kRsTeam);
    team.setIndex("PrimaryKey");
    // The whole run is one change: a failed run adds nothing.
    dao::Transaction change(detail::assocDb());
    for (team.MoveFirst(); !team.IsEOF(); team.MoveNext()) {
        const std::int32_t teamID = team.get("TeamID").toLong();
        // The Team recordset is shared, so the loop puts its own position back before MoveNext,
        // whatever the steps in between did with the cursor.
        const dao::Bookmark at = team.bookmark();
        for (const std::int32_t level : {minorLevel_AAA, minorLevel_AA, minorLevel_A}) {
            simulateHitters(teamID, level);
            simulatePitchers(teamID, level);
            ++done;
            // A league size of 0 would otherwise divide by zero.
            const double p = total > 0 ? 100.0 * done / total : 0.0;
            if (whole(p) % 10 == 0 && minorsHooks().setBusyText) {
                minorsHooks().setBusyText("Updating statistics.  " + std::to_string(whole(p)) + "% Complete...");
            }
        }
        team.setBookmark(at);
    }
    // Must come before the commit, so that the players' condition and their statistics are stored
    // in the same change.
    writePlayers();
    change.commit();
}

// Writes the collected values in one update per column. Both lists are flat, an ID followed by its
// value, so entries must be appended in pairs. Clearing them keeps the next call from writing the
// same values again.
void CSimulateMinors::writePlayers() {
    if (!rests_.empty()) detail::assocDb().updateRows("Player", {"Rest"}, rests_);
    if (!availPitches_.empty()) detail::assocDb().updateRows("Player", {"AvailPitches"}, availPitches_);
    rests_.clear();
    availPitches_.clear();
}

namespace {

// The minor leaguers' levels by PlayerID, kept between runs: the Player
// table holds every player the association ever had, and a run reads the
// few thousand lines of some hundreds of them.
const corvane::core::KeptTableRows<std::int32_t>& minorLeaguers() {
    static const std::string where = "PlayLevel IN (" + std::to_string(minorLevel_AAA) + ", " +
                                     std::to_string(minorLevel_AA) + ", " + std::to_string(minorLevel_A) + ")";
    return corvane::core::keptTableRowsCopy<std::int32_t>(
        "season_minor_leaguers", "Player", {"PlayerID", "PlayLevel"}, "SELECT PlayerID, PlayLevel FROM Player", where,
        [](const dao::Recordset& rs) { return CSimulateMinors::levelIndex(rs.getValue(1).toLong()); });
}

constexpr const char* kSplitTable = "SplitControlStats";

}  // namespace

// The minor leaguers' lines kept between runs while the split table stays
// unwritten: a player who became one, or changed level, is read alone.
struct CSimulateMinors::KeptSplits : corvane::Object {
    // The database the rows came from, compared by address only. Another database, or no watch
    // yet, leads to a full read.
    const void* db = nullptr;
    std::shared_ptr<dao::RowWatch> watch;  // the split table's
    // The version of the minor leaguers' list that the rows match; changesSince starts from it.
    std::uint64_t playersVersion = 0;
    // True only when rows holds a finished read. It is cleared before reading and set at the end,
    // so a failure halfway cannot pass for a complete list.
    bool plain = false;
    std::vector<SplitRow> rows;  // in player, type and split order

    // The players' lines (ids ascending) in that order; false on a key or
    // value only the table compares as stored.
    static bool read(const std::vector<std::int64_t>& ids, const std::map<std::int64_t, std::int32_t>& levels,
                     std::vector<SplitRow>& into) {
        bool ok = true;
        // With the IDs ascending and each query sorted by the full key, the chunks append into one
        // sorted list, which the binary search in splitLine depends on. Once a value fails, the
        // remaining chunks are skipped.
        corvane::core::forEachKeyChunk(ids, [&](const std::string& marks, const std::vector<Variant>& keys) {
            if (!ok) return;
            corvane::core::ScopedClose rs(core::openAssocRecordset(
                "SELECT PlayerID, Type, Split, Hits, Doubles, Triples, HR, BB, K FROM SplitControlStats WHERE "
                "PlayerID IN " + marks + " ORDER BY PlayerID, Type, Split",
                dao::dbOpenSnapshot, dao::dbReadOnly | dao::dbForwardOnly, keys));
            std::array<Variant, 9> v;
            for (; ok && !rs->IsEOF(); rs->MoveNext()) {
                rs->getValues(0, static_cast<int>(v.size()), v.data());
                SplitRow r;
                // Key parts must be stored as integers. Anything else ends the read with false,
                // and the callers fall back to the table itself.
                std::int64_t* key[] = {&r.playerID, &r.type, &r.split};
                for (std::size_t k = 0; k < 3 && ok; ++k) {
                    if (const std::int64_t* n = v[k].longPtr()) *key[k] = *n;
                    else ok = false;
                }
                for (std::size_t c = 0; c < 6 && ok; ++c) {
                    const Variant& x = v[3 + c];
                    // A Null is marked in a bit mask by column, so that averages can leave it out:
                    // a Null HR, column 3, sets the bit of value 8.
                    if (x.isNull()) r.nulls |= static_cast<std::uint8_t>(1u << c);
                    else if (const double* d = x.doublePtr()) r.values[c] = *d;
                    else if (const std::int64_t* n = x.longPtr()) r.values[c] = static_cast<double>(*n);
                    else ok = false;
                }
                if (!ok) break;
                // A player not in the map gets level 0, a group that loadLeagueAverages never
                // turns into an average.
                const auto at = levels.find(r.playerID);
                r.levelIndex = at == levels.end() ? 0 : at->second;
                into.push_back(r);
            }
        });
        return ok;
    }
};

// Brings the kept lines up to date at the least cost: nothing is read if neither table changed,
// the changed players alone if only their levels did, and everything after a write to the split
// table. Returns null when a value cannot be held as a plain number.
std::shared_ptr<const std::vector<CSimulateMinors::SplitRow>> CSimulateMinors::readSplitRows() {
    const auto& players = minorLeaguers();
    dao::Database& db = detail::assocDb();
    auto kept = corvane::core::cachedObject<KeptSplits>(core::assocCache(), "season_minor_splits");
    bool unwritten = false;
    if (kept->db == &db && kept->watch) {
        // Taking the changes also empties the watch, so this decides for the current call alone.
        // Any write to a watched column counts, whoever the player is.
        const dao::RowWatch::Changes written = kept->watch->take();
        unwritten = !written.all && written.rows.empty();
    } else {
        kept->watch =
            db.watchRows(kSplitTable, {"PlayerID", "Type", "Split", "Hits", "Doubles", "Triples", "HR", "BB", "K"});
    }
    // Null means that everything must be read again: the split table was written, the last read
    // did not finish, or the list cannot tell what changed since that version.
    const std::vector<std::int64_t>* changed =
        unwritten && kept->plain ? players.changesSince(kept->playersVersion) : nullptr;
    std::vector<std::int64_t> ids;
    if (!changed) {
        kept->rows.clear();
        // rows is an ordered map, so the IDs come out ascending, as the read requires.
        for (const auto& entry : players.rows) ids.push_back(entry.first);
    } else {
        ids = *changed;
        // The list of changes may be unsorted and name a player twice. The binary search below
        // needs it sorted, and a repeated ID must not reach the read.
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        // All old lines of a changed player go. If he is still a minor leaguer he is read again
        // below; if he left, say from AA to the parent club, he is also dropped from ids and
        // nothing replaces his lines.
        std::erase_if(kept->rows,
                      [&](const SplitRow& r) { return std::binary_search(ids.begin(), ids.end(), r.playerID); });
        std::erase_if(ids, [&](std::int64_t id) { return !players.rows.count(id); });
    }
    kept->db = &db;
    kept->playersVersion = players.version;
    kept->plain = false;  // a read cut short leaves the next run to read them all
    std::vector<SplitRow> read;
    if (!KeptSplits::read(ids, players.rows, read)) return nullptr;
    if (kept->rows.empty()) {
        kept->rows = std::move(read);
    } else if (!read.empty()) {
        // The players read again take their places among the others.
        std::vector<SplitRow> merged;
        merged.reserve(kept->rows.size() + read.size());
        // Comparing by player alone is enough: the two lists share no player, because the old
        // lines were erased above, and within a player both are already in type and split order.
        std::merge(kept->rows.begin(), kept->rows.end(), read.begin(), read.end(), std::back_inserter(merged),
                   [](const SplitRow& a, const SplitRow& b) { return a.playerID < b.playerID; });
        kept->rows = std::move(merged);
    }
    kept->plain = true;
    // Shares ownership with the kept object but points at its rows, so the lines stay alive as
    // long as the caller holds them. It is a view and not a copy: a later update works on the same
    // vector.
    return std::shared_ptr<const std::vector<SplitRow>>(kept, &kept->rows);
}

// Gives Hits, Doubles, Triples, HR, BB, K in that order; callers unpack by position. During a run
// the sorted lines are searched, and the table is asked only when the key is not among them.
std::array<double, 6> CSimulateMinors::splitLine(std::int32_t playerID, std::int32_t type, std::int32_t split) const {
    if (runSplits_) {
        // The tuple must follow the sort order of the rows: player, type, split. lower_bound finds
        // the first row not below the key, which may belong to another split, hence the test for
        // equality.
        const auto key = [](const SplitRow& r) { return std::tuple(r.playerID, r.type, r.split); };
        const auto sought = std::tuple(std::int64_t{playerID}, std::int64_t{type}, std::int64_t{split});
        const auto at = std::lower_bound(runSplits_->begin(), runSplits_->end(), sought,
                                         [&](const SplitRow& r, const auto& k) { return key(r) < k; });
        if (at != runSplits_->end() && key(*at) == sought) return at->values;
    }
    // Not a minor leaguer's, or a step taken alone: the table's row, whose
    // absence the first read raises.
    auto& s = seekSplit(playerID, type, split);
    return {number(s, "Hits"), number(s, "Doubles"), number(s, "Triples"),
            number(s, "HR"),   number(s, "BB"),      number(s, "K")};
}

void CSimulateMinors::loadLeagueAverages() {
    // Resetting first means that a level without split rows gets the defaults and not the averages
    // of an earlier load.
    for (std::int32_t index = 1; index <= kMinorLevels; ++index) {
        averageBatter_[index] = defaultBatter();
        averagePitcher_[index] = defaultPitcher();
    }
    const std::shared_ptr<const std::vector<SplitRow>> rows = runSplits_ ? runSplits_ : readSplitRows();
    if (!rows) return loadLeagueAveragesByQuery();
    // The database's avg: a real sum of the values that are not Null, in
    // the order it reads the rows (player, then split), over their count.
    struct Avg {
        double sum = 0;
        std::int64_t count = 0;
    };
    // The inner map orders its keys, so the lowest type of a level comes first; the numbering of
    // groups below counts on that.
    std::array<std::map<std::int64_t, std::array<Avg, 6>>, kMinorLevels + 1> groups;  // by level, then type
    for (const SplitRow& r : *rows) {
        auto& group = groups[static_cast<std::size_t>(r.levelIndex)][r.type];
        for (std::size_t c = 0; c < 6; ++c) {
            // A Null adds neither to the sum nor to the count: values of 10, Null and 20 average
            // 15, not 10.
            if (r.nulls & (1u << c)) continue;
            group[c].sum += r.values[c];
            ++group[c].count;
        }
    }
    for (std::int32_t index = 1; index <= kMinorLevels; ++index) {
        // A level's first type is its batters', the second its pitchers'.
        std::int32_t n = 0;
        for (const auto& [type, sums] : groups[static_cast<std::size_t>(index)]) {
            std::array<double, 6> avg{};
            // A column with no values at all averages 0 instead of dividing by zero.
            for (std::size_t c = 0; c < 6; ++c) avg[c] = sums[c].count > 0 ? sums[c].sum / sums[c].count : 0.0;
            setLevelAverage(index, ++n, avg);
        }
    }
}

// Turns averages into the line that opponents face. Group 1 becomes the batter, with hits, doubles
// and walks raised and strikeouts cut by 2%; group 2 becomes the pitcher, unscaled; a further
// group is ignored. These factors are separate from those simulateHitters puts on a single
// hitter's lines.
void CSimulateMinors::setLevelAverage(std::int32_t index, std::int32_t group, const std::array<double, 6>& avg) {
    CORVANE_ASSERT(index >= 1 && index <= kMinorLevels, "minor level index " + std::to_string(index));
    const auto [hits, doubles, triples, hr, bb, k] = avg;
    if (group == 1) {
        averageBatter_[index] = line(whole(1.15 * hits), whole(1.1 * doubles), whole(triples), whole(hr),
                                     whole(0.98 * k), whole(1.05 * bb), corvane::sim::PlayerTypes::typBatter);
    } else if (group == 2) {
        averagePitcher_[index] = line(whole(hits), whole(doubles), whole(triples), whole(hr), whole(k), whole(bb),
                                      corvane::sim::PlayerTypes::typPitcher);
    }
}

// The way taken when the split rows could not be held as plain numbers: the database computes the
// averages and they go through the same setLevelAverage.
void CSimulateMinors::loadLeagueAveragesByQuery() {
    // The three levels in one pass: a level's first group (by type) is its
    // batters', the second its pitchers'. The players lead the join (CROSS
    // JOIN keeps them outside), so only the minor leaguers' splits are read,
    // each group's rows still summed in player then split order.
    auto rs = core::openAssocRecordset(
        "SELECT Player.PlayLevel AS Level, SplitControlStats.Type, avg(SplitControlStats.Hits) AS H, "
        "avg(SplitControlStats.Doubles) AS Doubles, avg(SplitControlStats.Triples) AS Triples, "
        "avg(SplitControlStats.HR) AS HR, avg(SplitControlStats.BB) AS BB, avg(SplitControlStats.K) AS K FROM "
        "Player CROSS JOIN SplitControlStats ON SplitControlStats.PlayerID = Player.PlayerID WHERE Player.PlayLevel "
        "IN (?, ?, ?) GROUP BY Player.PlayLevel, SplitControlStats.Type ORDER BY Player.PlayLevel, SplitControlStats.Type",
        dao::dbOpenSnapshot, dao::dbReadOnly | dao::dbForwardOnly, {levelCode(1), levelCode(2), levelCode(3)});
    // No level has index -1, so the first row always starts a new level.
    std::int32_t lastLevel = -1, groups = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t index = levelIndex(rs->get("Level").toLong());
        // Counts groups within a level and relies on the query's ORDER BY: rows for AAA type 1,
        // AAA type 2 and AA type 1 are numbered 1, 2, 1.
        groups = index == lastLevel ? groups + 1 : 1;
        lastLevel = index;
        if (groups <= 2) {
            const auto avg = [&](std::string_view c) { return number(*rs, c); };
            setLevelAverage(index, groups,
                            {avg("H"), avg("Doubles"), avg("Triples"), avg("HR"), avg("BB"), avg("K")});
        }
    }
    rs->Close();
}

// Collects the uninjured players by club and level. condition is appended straight after the
// injury test, so it has to be empty or start with " AND"; params fill its placeholders in order.
CSimulateMinors::Rosters CSimulateMinors::readRosters(const std::string& condition,
                                                      const std::vector<Variant>& params) {
    // The columns read below (of all the player's, which the joined rows
    // would copy for every squad), a club's players in the order of its
    // club rows' key. The key's own PlayerID orders them: the join makes it
    // the player's, and the rows then need no sort.
    auto rs = core::openAssocRecordset(
        "SELECT TeamPlayer.TeamID, Player.PlayLevel, Player.PlayerID, Player.SecondaryPos, Player.PrimaryPos, "
        "Player.Bats, Player.PowerRating, Player.PitcherClass, Player.Durability, Player.Pitches, "
        "Player.EnduranceRating FROM Player INNER JOIN TeamPlayer ON Player.PlayerID = "
        "TeamPlayer.PlayerID WHERE (InjurySeverity = 0)" +
            condition + " ORDER BY TeamPlayer.TeamID, TeamPlayer.PlayerID",
        dao::dbOpenSnapshot, dao::dbReadOnly | dao::dbForwardOnly, params);
    Rosters rosters;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const Variant team = rs->getValue(0), level = rs->getValue(1);
        if (team.isNull() || team.isEmpty() || level.isNull() || level.isEmpty()) continue;  // matches no club
        // The values are taken by position. A column added to the SELECT must keep step with these
        // indexes and with the field order of RosterRow.
        rosters[{team.toLong(), level.toLong()}].push_back(
            {rs->getValue(2), rs->getValue(3), rs->getValue(4), rs->getValue(5), rs->getValue(6), rs->getValue(7),
             rs->getValue(8), rs->getValue(9), rs->getValue(10)});
    }
    rs->Close();
    return rosters;
}

// In a run the club is looked up among the rosters already read; otherwise a query reads just this
// club and level. A club without players there gives an empty list.
std::vector<CSimulateMinors::RosterRow> CSimulateMinors::rosterOf(std::int32_t teamID, std::int32_t level) const {
    const Rosters rosters = runRosters_ ? Rosters{} : readRosters(" AND TeamPlayer.TeamID = ? AND Player.PlayLevel = ?",
                                                                  {teamID, level});
    const Rosters& from = runRosters_ ? *runRosters_ : rosters;
    const auto at = from.find({teamID, level});
    return at == from.end() ? std::vector<RosterRow>{} : at->second;
}

namespace {

// SQL's PrimaryPos = 1 (pitcher) or <> 1: NULL is neither.
bool pitcherRow(const Variant& primaryPos, bool pitcher) {
    if (primaryPos.isNull() || primaryPos.isEmpty()) return false;
    return (primaryPos.toDouble() == 1) == pitcher;
}

}  // namespace

// Works in two passes, because a hitter's share depends on how many teammates have his position,
// which is known only after all rows are counted.
void CSimulateMinors::simulateHitters(std::int32_t teamID, std::int32_t level) {
    std::vector<MinorHitter> hitters;
    std::array<std::int32_t, records::posDH + 1> depth{};  // the designated hitter has a counter of his own
    for (const RosterRow& r : rosterOf(teamID, level)) {
        if (!pitcherRow(r.primaryPos, false)) continue;
        MinorHitter h;
        h.playerID = r.id.toLong();
        h.hasSecondaryPos = (r.secondaryPos.isNull() ? 0.0 : r.secondaryPos.toDouble()) != 0;
        h.primaryPos = r.primaryPos.toLong();
        h.bats = r.bats.toLong();
        h.powerRating = r.powerRating.toLong();
        h.durability = r.durability.isNull() ? 0.0 : r.durability.toDouble();
        // The range test keeps an unusual position code from indexing outside the counters. Such a
        // player is treated below as the only one at his position.
        if (h.primaryPos >= records::posC && h.primaryPos <= records::posDH) ++depth[h.primaryPos];
        hitters.push_back(h);
    }
    if (hitters.empty()) return;

    // The division is by the number of hitters, which the return above keeps from being zero.
    const std::int32_t base = whole(static_cast<double>(kHitterPlateAppearanceBudget) / hitters.size());
    for (auto& h : hitters) {
        const bool counted = h.primaryPos >= records::posC && h.primaryPos <= records::posDH;
        const double f = positionDepthFactor(counted ? depth[h.primaryPos] : 1, h.hasSecondaryPos);
        // With ten hitters the base is 25; a lone catcher gets 25 times 1.5, cut to 30. The die
        // then adds -2 to 3 after this limit, and simulateHitterLine limits the sum to 5 to 30
        // again.
        h.plateAppearances = records::clampLong(whole(base * f), kMinPlateAppearances, kMaxPlateAppearances) +
                             core::rollDice("1d6-3");
        // Indexed by the opponent's hand, 1 or 2; slot 0 stays unused.
        std::array<CRatedPlayer, 3> lines{};
        for (std::int32_t split = kHandLeft; split <= kHandRight; ++split) {
            const auto [rowHits, rowDoubles, rowTriples, rowHR, rowBB, rowK] =
                splitLine(h.playerID, kTypeBatting, split);
            std::int32_t hits = whole(1.15 * rowHits);
            std::int32_t hr = whole(rowHR);
            // Lost home runs turn into other hits. With a rating of 20 and 10 home runs in the
            // row, 20 / 40 * 10 leaves 5, and the other 5 are added to hits, which fillLotteries
            // weighs as singles.
            if (rowHR > 0 && h.powerRating < kPowerForFullHomeRuns) {
                hr = whole(static_cast<double>(h.powerRating) / kPowerForFullHomeRuns * rowHR);
                hits = whole(hits + (rowHR - hr));
            }
            lines[split] = line(hits, whole(1.15 * rowDoubles), whole(1.1 * rowTriples), hr, whole(rowK), whole(rowBB),
                                corvane::sim::PlayerTypes::typBatter);
        }
        simulateHitterLine(levelIndex(level), lines, h, teamID);
    }
    // During a run the values wait for the single write at its end; a step taken alone stores them
    // now.
    if (!runRosters_) writePlayers();
}

// Draws the plate appearances one at a time against the level's average pitcher, adds them to the
// hitter's season row, works the rates out again and queues his new Rest.
void CSimulateMinors::simulateHitterLine(std::int32_t index, const std::array<CRatedPlayer, 3>& lines,
                                         const MinorHitter& hitter, std::int32_t teamID) {
    // Index 0 is no level's: its average line is empty.
    CORVANE_ASSERT(index >= 1 && index <= kMinorLevels, "minor level index " + std::to_string(index));
    using namespace corvane::sim;
    const std::int32_t m = records::clampLong(hitter.plateAppearances, kMinPlateAppearances, kMaxPlateAppearances);
    std::int32_t singles = 0, doubles = 0, triples = 0, homers = 0, walks = 0, strikeouts = 0, rbi = 0;
    // Runs batted in by kind of hit, as (weight, runs): 88 singles in 100 bring in none. The lists
    // are static because FixedLotteries recognizes them by address.
    static constexpr std::initializer_list<Weighted> kSingle = {{88, 0}, {10, 1}, {2, 2}};
    static constexpr std::initializer_list<Weighted> kDouble = {{55, 0}, {30, 1}, {10, 2}, {5, 3}};
    static constexpr std::initializer_list<Weighted> kTriple = {{55, 0}, {20, 1}, {20, 2}, {5, 3}};
    static constexpr std::initializer_list<Weighted> kHomer = {{30, 1}, {45, 2}, {20, 3}, {5, 4}};
    // The lotteries are shared by all players. Without the refill this hitter would be drawn with
    // the weights of the one before him; afterwards, the first plate appearance against each hand
    // fills them from his own lines.
    lotteries_[kHandLeft].refill();
    lotteries_[kHandRight].refill();
    for (std::int32_t i = 0; i < m; ++i) {
        // A roll of 66 to 100 meets a left-hander, 65 or less a right-hander. This roll comes
        // before the draw of the outcome, and a changed order would give other results from the
        // same seed.
        const std::int32_t hand = roll(1, 100) > kRightHandedShare ? kHandLeft : kHandRight;
        switch (drawPlateAppearance(averagePitcher_.at(index), lines[hand], lotteries_[hand])) {
            case simResult_K: ++strikeouts; break;
            case simResult_BB: ++walks; break;
            case simResult_1B: ++singles; rbi += fixed_->draw(kSingle); break;
            case simResult_2B: ++doubles; rbi += fixed_->draw(kDouble); break;
            case simResult_3B: ++triples; rbi += fixed_->draw(kTriple); break;
            case simResult_HR: ++homers; rbi += fixed_->draw(kHomer); break;
            // Outs in play land here. They need no counter, since they remain in the at-bats,
            // counted as plate appearances less walks.
            default: break;
        }
    }
    auto& row = seekMinorStats(hitter.playerID, teamID, levelCode(index));
    row.Edit();
    addTo(row, "B_PA", m);
    addTo(row, "B_AB", m - walks);
    addTo(row, "B_Hits", singles + doubles + triples + homers);
    addTo(row, "B_Doubles", doubles);
    addTo(row, "B_Triples", triples);
    addTo(row, "B_HR", homers);
    addTo(row, "B_BB", walks);
    addTo(row, "B_K", strikeouts);
    addTo(row, "B_TB", singles + 2 * doubles + 3 * triples + 4 * homers);
    addTo(row, "B_RBI", rbi);
    // These reads come after the additions and so give the season's totals; the rates cover the
    // whole season at this level, not just this stretch. With 50 at-bats, 15 hits and 5 walks the
    // average is .300 and the on-base figure 20 / 55.
    const double ab = number(row, "B_AB"), h = number(row, "B_Hits"), bb = number(row, "B_BB");
    if (ab > 0 && h > 0) {
        const double obp = (h + bb) / (ab + bb);
        const double slg = number(row, "B_TB") / ab;
        row.set("B_AVG", h / ab);
        row.set("B_SLG", slg);
        row.set("B_OBP", obp);
        row.set("B_OPS", obp + slg);
    } else {
        for (const char* c : {"B_AVG", "B_SLG", "B_OBP", "B_OPS"}) row.set(c, 0.0);
    }
    row.Update();

    // Turns plate appearances into games to charge for fatigue: 20 make 5 games.
    const std::int32_t games = whole(static_cast<double>(m) / kPlateAppearancesPerGame);
    const auto& cost = corvane::sim::tunables().startFatigueCost;
    // The test protects the index into the cost table; a position outside it costs nothing.
    const double perGame =
        hitter.primaryPos >= defPos_C && hitter.primaryPos <= defPos_DH ? cost[hitter.primaryPos] : 0.0;
    // ID and value are queued as a pair for writePlayers. Rest is measured from full durability,
    // not from its earlier value: a durability of 90 less 5 games at a cost of 2 gives 80.
    rests_.emplace_back(hitter.playerID);
    rests_.emplace_back(hitter.durability - games * perGame);
}

// For a single draw between any two lines. It uses slot 0, which neither hand uses, and refills it
// each time because the lines may differ from call to call.
std::int32_t CSimulateMinors::drawPlateAppearance(const CRatedPlayer& pitcherLine, const CRatedPlayer& batterLine) {
    lotteries_[0].refill();
    return drawPlateAppearance(pitcherLine, batterLine, lotteries_[0]);
}

// Draws in two stages: first hit, out in play, strikeout or walk, and only after a hit its kind.
// The lines matter only while the lottery is unfilled, so a caller who changes them must call
// refill first.
std::int32_t CSimulateMinors::drawPlateAppearance(const CRatedPlayer& pitcherLine, const CRatedPlayer& batterLine,
                                                  Lotteries& lotteries) {
    using namespace corvane::sim;
    // A filled lottery is drawn as it is: a fill draws nothing, and a draw
    // leaves the lottery as the fill made it.
    if (!lotteries.outcomeFilled) fillLotteries(pitcherLine, batterLine, lotteries);
    switch (lotteries.outcome->drawLong()) {
        case rollHit:
            // The second lottery is filled at the first hit after a fill, from the four weights
            // fillLotteries left behind; a stretch without hits never needs it.
            if (!lotteries.hitTypeFilled) {
                lotteries.hitType->resetWeightedItems({{lotteries.single, simResult_1B},
                                                       {lotteries.dbl, simResult_2B},
                                                       {lotteries.triple, simResult_3B},
                                                       {lotteries.homer, simResult_HR}});
                lotteries.hitTypeFilled = true;
            }
            return lotteries.hitType->drawLong();
        case rollOutInPlay: return simResult_PossibleOut;
        case rollK: return simResult_K;
        case rollBB: return simResult_BB;
        default: return 0;
    }
}

// Sets the weights of one meeting from the pitcher's and the batter's lines. Both lines are per
// 600 plate appearances, so a combined count times 10 is a weight out of 6000, before the tunable
// factors.
void CSimulateMinors::fillLotteries(const CRatedPlayer& pitcherLine, const CRatedPlayer& batterLine,
                                    Lotteries& lotteries) {
    using namespace corvane::sim;
    const auto& t = tunables();
    const SeasonFacts facts = runFacts_ ? *runFacts_ : currentSeasonFacts();
    const std::int32_t singleCap = facts.singleCap;
    const std::int32_t doubleCap = facts.doubleCap;
    const std::int32_t hrCap = facts.hrCap;
    // The lower bound of 1 keeps singles, doubles and home runs possible for a player with none on
    // his line; the upper bounds are the season's caps and hold back extreme lines.
    const auto singles = [&](const CRatedPlayer& p) { return records::clampLong(p.Hits, 1, singleCap); };
    const auto doubles = [&](const CRatedPlayer& p) { return records::clampLong(p.Doubles, 1, doubleCap); };
    const auto homers = [&](const CRatedPlayer& p) { return records::clampLong(p.HR, 1, hrCap); };
    const double w = t.pitcherAvgWeight + t.batterAvgWeight;

    // The pitcher counts double for walks and triple for strikeouts. The default lines give (2 *
    // 80 + 45) / 3, about 68 walks and a weight near 683, and (3 * 50 + 90) / 4 = 60 strikeouts
    // and a weight of 600, before the factors.
    const double walk = (2.0 * pitcherLine.BB + batterLine.BB) / 3 * t.adjustBB.toReal() * t.mult_bb.toReal() * 10;
    const double strikeout = (3.0 * pitcherLine.K + batterLine.K) / 4 * t.adjustK.toReal() * t.mult_k.toReal() * 10;
    const double single = (singles(pitcherLine) + singles(batterLine)) / w * 10 * 0.95;
    const double dbl = (doubles(pitcherLine) + doubles(batterLine)) / w * 10 * 0.95;
    const double triple = (pitcherLine.Triples + batterLine.Triples) / w * 10 * 1.05;
    // Here the batter counts four times as much as the pitcher: 20 from the pitcher and 12 from
    // the batter give (40 + 96) / 10 * 10 = 136, if the cap does not cut them.
    const double homer = (2.0 * homers(pitcherLine) + 8.0 * homers(batterLine)) / 10 * 10;
    const bool real = facts.realPlayers;
    // The out takes what the other outcomes leave of the scale, so it is computed after them; a
    // heavier hit or walk weight makes it smaller.
    const double out = t.mult_out.toReal() * (kOutcomeScale - (walk + strikeout + single + dbl + triple + homer)) *
                       (real ? t.adjustHitIntoOutReal : t.adjustHitIntoOut);
    const double hit = single + dbl + triple + homer;

    lotteries.outcome->resetWeightedItems({{hit, rollHit}, {out, rollOutInPlay}, {strikeout, rollK}, {walk, rollBB}});
    lotteries.outcomeFilled = true;
    // The kinds of hit still hold the previous meeting's weights. Clearing the flag makes the next
    // hit load the four values stored below.
    lotteries.hitTypeFilled = false;
    lotteries.single = single;
    lotteries.dbl = dbl;
    lotteries.triple = triple;
    lotteries.homer = homer;
}

// Gives every reliever and closer, and up to five starters, a stretch of work by pitcher class (1
// starter, 2 reliever, 3 closer), then sets the pitches each of them has left.
void CSimulateMinors::simulatePitchers(std::int32_t teamID, std::int32_t level) {
    struct Row {
        std::int32_t id;
        std::int32_t pitcherClass;
        double pitches;  // Null reads 0
        Variant endurance;
    };
    std::vector<Row> rows;
    for (const RosterRow& r : rosterOf(teamID, level)) {
        if (pitcherRow(r.primaryPos, true)) {
            rows.push_back(
                {r.id.toLong(), r.pitcherClass.toLong(), r.pitches.isNull() ? 0.0 : r.pitches.toDouble(), r.endurance});
        }
    }
    if (rows.empty()) return;
    const auto count = [&](std::int32_t c) {
        return static_cast<std::int32_t>(std::count_if(rows.begin(), rows.end(), [&](const Row& r) {
            return r.pitcherClass == c;
        }));
    };
    const std::int32_t starters = count(1), relievers = count(2), closers = count(3);

    // Expects an ID taken from rows, since the result of the search is used without a test.
    const auto rowOf = [&](std::int32_t id) {
        return *std::find_if(rows.begin(), rows.end(), [&](const Row& row) { return row.id == id; });
    };
    // Queues the pitches left as an ID and value pair for writePlayers. They are computed from the
    // player's full Pitches, not from what he had left before.
    auto setAvailPitches = [&](std::int32_t id, auto&& fromPitches) {
        availPitches_.emplace_back(id);
        availPitches_.emplace_back(fromPitches(rowOf(id).pitches));
    };

    if (starters > 0) {
        std::vector<std::int32_t> chosen;
        bool candidates = true;
        // Goes round the starters until five are chosen or a pass finds nobody left to choose.
        // Each unchosen starter has a 75 in 100 chance per pass, so with three starters all three
        // get in at some point, and a last pass without candidates ends the loop.
        while (chosen.size() < kMaxStarters && candidates) {
            candidates = false;
            for (const auto& r : rows) {
                if (r.pitcherClass != 1 || !isNotListed(r.id, chosen)) continue;
                candidates = true;
                if (roll(1, 100) <= kStarterPickChance) chosen.push_back(r.id);
                if (chosen.size() == kMaxStarters) break;
            }
        }
        for (const std::int32_t id : chosen) {
            const std::int32_t batters = rollStarterBatters(rowOf(id).endurance);
            simulatePitcherLine(id, 1, batters, level);
            // Half of the starters are back to full strength. The others are charged 2.80 to 3.50
            // pitches a batter, held in hundredths: 25 batters at 300 take 75, leaving 25 of 100.
            // The second roll happens only in that case.
            const bool full = roll(1, 100) > 50;
            const std::int32_t perBatter = full ? 0 : roll(280, 350);
            setAvailPitches(id, [&](double pitches) {
                return full ? pitches : pitches - batters * static_cast<double>(perBatter) / 100;
            });
        }
    }
    if (relievers > 0) {
        const std::int32_t base =
            records::clampLong(whole(static_cast<double>(kReliefBudget) / relievers), 1, kMaxReliefBase);
        for (const auto& r : rows) {
            if (r.pitcherClass != 2) continue;
            // The die adds -2 to 3, so a base of 1 can fall below one batter; simulatePitcherLine
            // then records nothing.
            simulatePitcherLine(r.id, 2, base + core::rollDice("1d6-3"), level);
            // One reliever in four keeps all his pitches; the rest keep 35 to 100 percent.
            const bool full = roll(1, 100) > 75;
            const std::int32_t share = full ? 100 : roll(35, 100);
            setAvailPitches(r.id, [&](double pitches) { return full ? pitches : pitches * share / 100; });
        }
    }
    if (closers > 0) {
        // Two closers share the budget at 8 batters each, and the die moves that by -1 to 2.
        const std::int32_t base =
            records::clampLong(whole(static_cast<double>(kClosingBudget) / closers), 1, kMaxCloserBase);
        for (const auto& r : rows) {
            if (r.pitcherClass != 3) continue;
            simulatePitcherLine(r.id, 3, base + core::rollDice("1d4-2"), level);
            const std::int32_t share = roll(75, 100);
            setAvailPitches(r.id, [&](double pitches) { return pitches * share / 100; });
        }
    }
    if (!runRosters_) writePlayers();
}

// The pitcher's counterpart of simulateHitterLine: his own lines by the batter's hand against the
// level's average batter, with earned runs drawn per hit or walk and then wins, losses and saves
// by class.
void CSimulateMinors::simulatePitcherLine(std::int32_t playerID, std::int32_t pitcherClass, std::int32_t batters,
                                          std::int32_t level) {
    using namespace corvane::sim;
    // A count below 1 (a level crowded with relievers or closers) is no
    // outing: nothing is recorded, and no rate divides by it.
    if (batters < 1) return;
    const std::int32_t teamID = records::getTeamIDOfPlayer(playerID);
    std::array<CRatedPlayer, 3> lines{};
    for (std::int32_t hand = kHandLeft; hand <= kHandRight; ++hand) {
        const auto [hits, doubles, triples, hr, bb, k] = splitLine(playerID, kTypePitching, hand);
        lines[hand] = line(whole(hits), whole(doubles), whole(triples), whole(hr), whole(k), whole(bb),
                           PlayerTypes::typPitcher);
    }
    // Earned runs by kind of hit, as (weight, runs). A home run scores at least one, and a walk at
    // most one. As with the hitters' lists, static storage keeps their addresses distinct and
    // lasting.
    static constexpr std::initializer_list<Weighted> kSingle = {{80, 0}, {15, 1}, {5, 2}};
    static constexpr std::initializer_list<Weighted> kDouble = {{46, 0}, {35, 1}, {12, 2}, {8, 3}};
    static constexpr std::initializer_list<Weighted> kTriple = {{30, 0}, {42, 1}, {17, 2}, {7, 3}};
    static constexpr std::initializer_list<Weighted> kHomer = {{31, 1}, {41, 2}, {22, 3}, {5, 4}};
    static constexpr std::initializer_list<Weighted> kWalk = {{88, 0}, {12, 1}};
    std::int32_t outs = 0, singles = 0, doubles = 0, triples = 0, homers = 0, walks = 0, strikeouts = 0;
    std::int32_t runners = 0, er = 0;
    const std::int32_t index = levelIndex(level);
    CORVANE_ASSERT(index >= 1 && index <= kMinorLevels, "pitchers simulated at level " + std::to_string(level));
    // Clears out the weights of the previous pitcher, or of a hitter, before this one's lines are
    // drawn.
    lotteries_[kHandLeft].refill();
    lotteries_[kHandRight].refill();
    for (std::int32_t i = 0; i < batters; ++i) {
        const std::int32_t hand = roll(1, 100) > kRightHandedShare ? kHandLeft : kHandRight;
        switch (drawPlateAppearance(lines[hand], averageBatter_.at(index), lotteries_[hand])) {
            case simResult_K: ++strikeouts; ++outs; break;
            case simResult_PossibleOut: ++outs; break;
            case simResult_1B: ++singles; ++runners; er += fixed_->draw(kSingle); break;
            case simResult_2B: ++doubles; ++runners; er += fixed_->draw(kDouble); break;
            case simResult_3B: ++triples; ++runners; er += fixed_->draw(kTriple); break;
            case simResult_HR: ++homers; ++runners; er += fixed_->draw(kHomer); break;
            case simResult_BB: ++walks; ++runners; er += fixed_->draw(kWalk); break;
            default: break;
        }
    }
    // Earned runs per nine innings in this stretch alone: 2 runs in 18 outs give 18 / 6 = 3.00.
    // Without an out it reads 0 and avoids the division.
    const double outingERA = outs > 0 ? er * 9.0 / (outs / 3.0) : 0.0;
    const std::int32_t innings = outs > 0 ? whole(outs / 3.0) : 0;

    auto& row = seekMinorStats(playerID, teamID, level);
    row.Edit();
    addTo(row, "P_BF", batters);
    addTo(row, "P_OutsPitched", outs);
    addTo(row, "P_Hits", singles + doubles + triples + homers);
    addTo(row, "P_HR", homers);
    addTo(row, "P_BB", walks);
    addTo(row, "P_K", strikeouts);
    addTo(row, "P_ER", er);
    // Taken after this stretch has been added, so the stored ERA is the season's. While the season
    // has no outs, P_ERA is left as it stands.
    const double seasonOuts = number(row, "P_OutsPitched");
    if (seasonOuts > 0) row.set("P_ERA", number(row, "P_ER") * 9 / (seasonOuts / 3));

    // Works on the row while it is still in Edit; "N" changes nothing.
    const auto decision = [&](const std::string& d) {
        if (d == "W") addTo(row, "P_Wins", 1);
        if (d == "L") addTo(row, "P_Losses", 1);
    };
    if (pitcherClass == 1) {
        decision(decideStarter(innings, er, 1));
    } else if (pitcherClass == 2) {
        // One chance for every two innings, from 1 to 4: four innings give 2. Six chances in ten
        // go on to a decision by ERA, and the save is then rolled for separately.
        const std::int32_t chances = records::clampLong(whole(innings / 2.0), 1, kMaxDecisionChances);
        for (std::int32_t c = 0; c < chances; ++c) {
            if (roll(1, 100) > kReliefDecisionChance) continue;
            decision(decideReliever(outingERA));
            if (roll(1, 100) <= kReliefSaveChance) addTo(row, "P_Saves", 1);
        }
    } else if (pitcherClass == 3) {
        const std::int32_t chances = records::clampLong(innings, 1, kMaxDecisionChances);
        // Runners allowed per 1000 batters: 6 of 20 make 300, which rollCloserSave turns into a 50
        // in 100 chance of a save.
        const std::int32_t rate = whole(static_cast<double>(runners) / batters * 1000);
        for (std::int32_t c = 0; c < chances; ++c) {
            if (rollCloserSave(rate)) {
                addTo(row, "P_Saves", 1);
                if (roll(1, 100) <= kCloserWinChance) addTo(row, "P_Wins", 1);
            } else if (roll(1, 100) <= kCloserLossChance) {
                addTo(row, "P_Losses", 1);
            }
        }
    }
    row.Update();
}

// Draws a starter's decision from his innings and earned runs. Class 3 is answered "N" without a
// draw.
std::string CSimulateMinors::decideStarter(std::int32_t innings, std::int32_t earnedRuns, std::int32_t pitcherClass) {
    if (pitcherClass == 3) return "N";
    struct Weights {
        double w, l, n;
    };
    // By innings (1 or fewer ... 8 or more), then earned runs 0-2, 3-5, above 5.
    static constexpr Weights kTable[8][3] = {
        {{0, 10, 90}, {0, 40, 60}, {0, 100, 0}}, {{0, 20, 80}, {0, 50, 50}, {0, 100, 0}},
        {{0, 30, 70}, {0, 60, 40}, {0, 90, 10}}, {{0, 40, 60}, {0, 65, 35}, {0, 80, 20}},
        {{30, 10, 60}, {10, 50, 40}, {0, 90, 10}}, {{40, 10, 40}, {30, 50, 10}, {0, 90, 10}},
        {{60, 5, 25}, {30, 40, 20}, {0, 80, 20}}, {{70, 0, 20}, {30, 30, 30}, {0, 90, 10}},
    };
    // Innings outside the table use its end rows: 0 reads as 1 and 10 as 8. Six innings with 4
    // earned runs read row 5, column 1, with weights 30, 50 and 10.
    const std::int32_t row = std::clamp(innings, 1, 8) - 1;
    const std::int32_t column = earnedRuns <= 2 ? 0 : earnedRuns <= 5 ? 1 : 2;
    const Weights& w = kTable[row][column];
    return drawDecision(w.w, w.l, w.n);
}

std::string CSimulateMinors::decideReliever(double outingERA) {
    // Compared in hundredths of a run: an ERA of 3.00 becomes 300 and draws with weights 15, 5 and
    // 80. As the ERA rises, weight moves from the win to the loss.
    const std::int32_t r = whole(outingERA * 100);
    if (r <= 100) return drawDecision(20, 0, 80);
    if (r <= 250) return drawDecision(17, 3, 80);
    if (r <= 350) return drawDecision(15, 5, 80);
    if (r <= 450) return drawDecision(10, 10, 80);
    if (r <= 550) return drawDecision(5, 15, 80);
    return drawDecision(0, 35, 65);
}

bool CSimulateMinors::rollCloserSave(std::int32_t rate) {
    // The chance that remains when more than 500 of 1000 batters reached base.
    std::int32_t chance = 1;
    if (rate <= 150) chance = 85;
    else if (rate <= 250) chance = 70;
    else if (rate <= 350) chance = 50;
    else if (rate <= 400) chance = 30;
    else if (rate <= 450) chance = 15;
    else if (rate <= 500) chance = 5;
    return roll(1, 100) <= chance;
}

// Draws 26 to 33 batters and scales them by endurance: 28 with a rating of 60 become 28 * 0.75 =
// 21. A Null rating leaves the draw as it is. The die is rolled in either case, so the random
// sequence does not depend on the rating.
std::int32_t CSimulateMinors::rollStarterBatters(const Variant& rating) {
    const std::int32_t x = core::rollDice("1d8+25");
    if (rating.isNull()) return x;
    const double e = rating.toDouble();
    // A rating of exactly 50 takes the lowest band.
    const double f = e <= 50 ? 0.5 : e <= 65 ? 0.75 : e <= 75 ? 0.85 : e <= 85 ? 1.15 : 1.22;
    return whole(x * f);
}

bool CSimulateMinors::isNotListed(std::int32_t playerID, const std::vector<std::int32_t>& list) {
    return std::find(list.begin(), list.end(), playerID) == list.end();
}

// Gives 1 to 3 for the minor levels and 0 for any other, which the simulate methods reject and the
// averages ignore. levelCode is the inverse and must be kept in step.
std::int32_t CSimulateMinors::levelIndex(std::int32_t level) {
    switch (level) {
        case minorLevel_AAA: return 1;
        case minorLevel_AA: return 2;
        case minorLevel_A: return 3;
        default: return 0;
    }
}

std::int32_t CSimulateMinors::levelCode(std::int32_t index) {
    switch (index) {
        case 1: return minorLevel_AAA;
        case 2: return minorLevel_AA;
        case 3: return minorLevel_A;
        default: return 0;
    }
}

}  // namespace corvane::season
