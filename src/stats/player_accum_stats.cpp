/*
 * Fills a player's numbered entries with his pitching and batting line, for the season or for a
 * range of games. The single-player path seeks the session's shared player recordset and then runs
 * computeLines, which combines that row with box scores, the plays in Outcomes2 and the archived
 * plays. The seek has to come first, because the column reads use whatever row is current.
 * loadRangeForPlayers fills many players from grouped queries and does not use that cursor. Both
 * paths store the batting counts before deriving the averages, which are computed from the stored
 * entries.
 */
#include "stats/player_accum_stats.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/world_info.h"
#include "platform/base/invariants.h"
#include "platform/dao/dao.h"
#include "records/formatting.h"
#include "records/record_types.h"
#include "stats/season_plays.h"
#include "stats/stats_db.h"

namespace corvane::stats {

// Counts of one split. From plays, ab is derived and a sacrifice is also among the outs; from a
// season row, ab is read as stored and outs stays 0.
struct CPlayerAccumStats::Counts {
    std::int32_t hits = 0, outs = 0, k = 0, bb = 0, hr = 0, sac = 0, doubles = 0, triples = 0, ab = 0;
};

namespace {

using corvane::Variant;

// The hand values double as indexes into the three-element Counts arrays, whose slot 0 holds the
// total of both hands.
constexpr std::int32_t kLeftHand = 1;
constexpr std::int32_t kRightHand = 2;
constexpr std::int32_t kMajorLevel = 2;
constexpr int kRateDecimals = 3;

// The box-score tables of the games of a load.
constexpr const char* kPitchingJoin =
    " FROM (BoxMaster INNER JOIN Games ON Boxmaster.GameID = Games.GamesID) INNER JOIN BoxPitchingDetail ON "
    "BoxMaster.BoxID = BoxPitchingDetail.BoxID WHERE ";
// The player's ID is the first placeholder, so parameter lists for this text have to begin with
// it; further conditions are appended behind it.
const std::string kPitchingFrom = std::string(kPitchingJoin) + "BoxPitchingDetail.PlayerID = ?";
constexpr const char* kHittingFrom =
    " FROM (BoxMaster INNER JOIN Games ON Boxmaster.GameID = Games.GamesID) INNER JOIN BoxHittingDetail ON "
    "BoxMaster.BoxID = BoxHittingDetail.BoxID WHERE BoxHittingDetail.PlayerID = ?";

// A batter's plays counted as the kept query getBatterSplits counts them.
constexpr const char* kBatterCounts =
    "sum( iif(EventType=1,1,0)) AS Hits, sum( iif(EventType=2,1,0)) AS Outs, sum( iif(OutType=3,1,0)) AS K, sum( "
    "iif(EventType=3,1,0)) AS BB, sum( iif(HitType=4,1,0)) AS HR, sum(iif(SAC,1,0)) AS totSAC, sum( "
    "iif(HitType=2,1,0)) AS [2B], sum( iif(HitType=3,1,0)) AS [3B] ";

// ".000": three decimals, no digit before the separator below 1.
std::string rate(double value) { return records::formatFixed(value, kRateDecimals, false); }
// A null or empty average is shown as zero, so the entry still gets a formatted rate.
std::string rate(const Variant& value) {
    return rate(value.isNull() || value.isEmpty() ? 0.0 : value.toDouble());
}

// Only completed regular-season games count, so a game still to be played can't become the end of
// a range.
std::int32_t lastRegularSeasonGameID() {
    return db::wholeOrZero(db::scalar("SELECT MAX(GamesID) FROM Games WHERE GameType = 0 AND Completed = True"));
}

std::int32_t gameTypeOf(std::int32_t gameID) {
    return db::wholeOrZero(db::scalar("SELECT GameType FROM Games WHERE GamesID = ?", {gameID}));
}

// Innings from outs: whole innings, the decimal separator, the outs left.
std::string inningsText(std::int32_t outs) {
    // The digit after the separator is a number of outs, not a decimal fraction: 20 outs give 6
    // whole innings and 2 left, "6.2".
    return std::to_string(outs / 3) + core::settings().decimalSeparator + std::to_string(outs % 3);
}

// The cursor is shared through the session, so a Seek made elsewhere on this recordset changes the
// row that column() reads. Without a recordset it throws rather than dereference null.
dao::Recordset& playerRow() {
    auto rs = core::persistentRecordset(corvane::core::kRsPlayer);
    if (!rs) throw dao::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set.");
    return *rs;
}

// A player ID that the Seek did not find surfaces here, at the first column read, and not in the
// method that made the Seek.
Variant column(const char* name) {
    dao::Recordset& rs = playerRow();
    if (rs.NoMatch() || rs.IsEOF()) throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record.");
    return rs.get(name);
}

using Counts = CPlayerAccumStats::Counts;

Counts readCounts(dao::Recordset& rs, bool seasonRow) {
    Counts c;
    // A recordset without a row leaves all counts at zero.
    if (rs.IsEOF()) return c;
    c.hits = db::wholeOrZero(rs.get("Hits"));
    c.k = db::wholeOrZero(rs.get("K"));
    c.bb = db::wholeOrZero(rs.get("BB"));
    c.hr = db::wholeOrZero(rs.get("HR"));
    c.sac = db::wholeOrZero(rs.get("totSAC"));
    // The pitcher's query selects no doubles or triples, so the two fields are looked for first
    // and stay 0 when they are absent.
    if (rs.fieldOrdinal("2B") >= 0) c.doubles = db::wholeOrZero(rs.get("2B"));
    if (rs.fieldOrdinal("3B") >= 0) c.triples = db::wholeOrZero(rs.get("3B"));
    if (seasonRow) {
        c.ab = db::wholeOrZero(rs.get("AB"));
    } else {
        c.outs = db::wholeOrZero(rs.get("Outs"));
        // Walks are not at-bats and sacrifices are taken back out of the outs: 30 hits, 72 outs
        // and 2 sacrifices make 30 + 72 - 2 = 100 at-bats.
        c.ab = c.hits + c.outs - c.sac;
    }
    return c;
}

// Range conditions for the box scores (B), the plays (O) and the pitching
// feats (E); the three take the same values for their parameters.
struct RangeSql {
    std::string condB, condO, condE;
    // The values stand in the order of the placeholders, first game before last game; a bound that
    // is not set has neither a condition nor a value.
    std::vector<Variant> range;
    // In the post-season, a range ending in a play-off game.
    bool postseasonRange = false;
};

// Builds one of four forms, depending on which bounds are given; a bound below 1 is no bound.
// Games 100 to 120 give ">= ? ... <= ?" with {100, 120}, while 0 to 120 give only "<= ?" with
// {120}. The three texts differ because their tables name the game column differently, but the
// major-level condition is in all of them.
RangeSql rangeSql(std::int32_t last, std::int32_t first, bool postseason) {
    const std::string level = " AND (PlayLevel = 2)";
    RangeSql r;
    if (last < 1) {
        if (first > 0) {
            r.condB = " AND (GamesID >= ?) AND (BoxMaster.PlayLevel = 2)";
            r.condO = " AND (GamesID >= ?) " + level;
            r.condE = " AND (GameID >= ?)" + level;
            r.range = {first};
        } else {
            r.condB = " AND (BoxMaster.PlayLevel = 2)";
            r.condO = level;
            r.condE = level;
        }
    } else if (first > 0) {
        r.condB = " AND (GamesID >= ?) AND (BoxMaster.GameID <= ?) AND (BoxMaster.PlayLevel = 2)";
        r.condO = " AND (GamesID >= ?) AND (GamesID <= ?) " + level;
        r.condE = " AND (GameID >= ?) AND (GameID <= ?)" + level;
        r.range = {first, last};
        // The game's type is looked up only in the post-season, so a regular-season load is spared
        // the query. A range without a first game never gets this flag.
        r.postseasonRange = postseason && gameTypeOf(last) > 0;
    } else {
        r.condB = " AND (BoxMaster.GameID <= ?) AND (BoxMaster.PlayLevel = 2)";
        r.condO = " AND (GamesID <= ?) " + level;
        r.condE = " AND (GameID <= ?)" + level;
        r.range = {last};
    }
    return r;
}

// A post-season range of a post-season state counts the batter's plays
// between its two games; any other, all of them up to its last game.
bool batterPlaysBetween(std::int32_t last, std::int32_t first, bool postseason) {
    return last != 0 && first != 0 && postseason;
}

std::string gameTypeCondition(bool postseason) { return postseason ? "(GameType <> 0)" : "(GameType = 0)"; }

// The post-season counts its own games, except over a range that ends in a
// regular-season game: that range is the regular season's.
bool countsPostseasonGames(bool postseason, std::int32_t last) {
    // Without a last game the look-up is skipped and the post-season counts its own games.
    return postseason && !(last >= 1 && gameTypeOf(last) == 0);
}

// This season's archived plays of the player between two games (0: no
// bound), by the opponent's hand, added as the queries of Outcomes2 count
// them. Only the regular season is archived.
void addArchivedPlays(Counts (&byHand)[3], std::int32_t playerID, bool asPitcher, std::int32_t from,
                      std::int32_t to, const ArchivedSeasonPlays& archive = ArchivedSeasonPlays()) {
    for (const ArchivedPlay& p : archive.of(playerID, asPitcher)) {
        // The same limits as the SQL conditions on the plays: major level only, both bounds
        // inclusive, and 0 leaves a side open.
        if (p.level != kMajorLevel || (from > 0 && p.game < from) || (to > 0 && p.game > to)) continue;
        const int hand = asPitcher ? p.batterHand : p.pitcherHand;
        // Other hand values are dropped: 0 would land in the slot kept for the total, and larger
        // ones would index past the array.
        if (hand != kLeftHand && hand != kRightHand) continue;
        Counts& c = byHand[hand];
        // Each comparison adds 1 or 0, so one play can count in several columns: a home run adds
        // to hits, home runs and at-bats.
        c.hits += p.event == 1;
        c.outs += p.event == 2;
        c.bb += p.event == 3;
        c.k += p.outType == 3;
        c.hr += p.hitType == 4;
        c.doubles += p.hitType == 2;
        c.triples += p.hitType == 3;
        c.sac += p.sac;
        // This has to agree with the at-bats of readCounts, since both go into the same Counts: a
        // sacrifice out adds 0 + 1 - 1 = 0.
        c.ab += (p.event == 1) + (p.event == 2) - p.sac;
    }
}

// A batter's counts of one pitcher hand added to his totals.
void addCounts(Counts& total, const Counts& hand) {
    // Outs are left out: the at-bats are already derived for each hand, and the batting lines do
    // not use outs.
    total.ab += hand.ab;
    total.hits += hand.hits;
    total.hr += hand.hr;
    total.sac += hand.sac;
    total.doubles += hand.doubles;
    total.triples += hand.triples;
    total.bb += hand.bb;
    total.k += hand.k;
}

Counts queryCounts(const std::string& sql, const std::vector<Variant>& params, bool seasonRow) {
    db::ScopedClose rs(db::open(sql, dao::dbOpenSnapshot, dao::dbForwardOnly, params));
    return readCounts(*rs, seasonRow);
}

// The kept stored query of a batter's plays against one pitcher hand up to
// a last game; a last game of 0 sets no upper bound.
Counts batterSplits(std::int32_t playerID, std::int32_t hand, std::int32_t lastGameID) {
    auto& gl = core::session();
    // The stored queries are opened on first use. The check is repeated afterwards, so that a
    // missing query throws instead of being dereferenced.
    if (!gl.keptQueriesFilled || gl.keptQueries.empty() || !gl.keptQueries[0]) core::openStoredQueries();
    if (gl.keptQueries.empty() || !gl.keptQueries[0]) {
        throw dao::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set.");
    }
    auto& query = *gl.keptQueries[0];
    // The query object is shared by all calls, so every call sets all four parameters and no value
    // of the previous batter or hand is left in it.
    query.setParameter("pPlayerID", playerID);
    query.setParameter("pPlayLevel", kMajorLevel);
    query.setParameter("pPitcherHand", hand);
    query.setParameter("pLastGameID", lastGameID == 0 ? std::numeric_limits<std::int32_t>::max() : lastGameID);
    auto rs = query.OpenRecordset(dao::dbOpenSnapshot, dao::dbForwardOnly);
    db::ScopedClose closer(rs);
    return readCounts(*rs, false);
}

}  // namespace

// Loads the line with splits, using the game bounds the object already holds; only loadRange sets
// new ones on this path.
void CPlayerAccumStats::setPlayer(std::int32_t playerID) {
    playerRow().Seek("=", Variant(playerID));
    playerID_ = playerID;
    computeLines(false, false, true);
}

// Stores the range before computing, as computeLines takes the bounds from the members. A last
// game of 0 becomes the last completed regular-season game, unless season totals are asked for;
// then it stays 0, which means no upper bound.
void CPlayerAccumStats::loadRange(std::int32_t lPlayerID, const std::int32_t& lLastGameID, std::int32_t lFirstGameID,
                                  bool bSplitsOnly, bool bSeasonTotals, bool bWithSplits) {
    lastGameID_ = lLastGameID;
    if (lastGameID_ == 0 && !bSeasonTotals) lastGameID_ = lastRegularSeasonGameID();
    firstGameID_ = lFirstGameID;
    playerRow().Seek("=", Variant(lPlayerID));
    playerID_ = lPlayerID;
    computeLines(bSplitsOnly, bSeasonTotals, bWithSplits);
}

std::string CPlayerAccumStats::stat(int index) const {
    // Entries count from 1; an index outside the range reads as empty text, the same as an entry
    // that was never set.
    if (index < 1 || index > kEntryCount) return {};
    const Variant& v = entries_[static_cast<std::size_t>(index)];
    if (v.isEmpty() || v.isNull()) return {};
    std::string text = v.toText();
    // Real numbers read as the locale writes them.
    if (v.type() == corvane::VarType::Double && core::settings().decimalSeparator != '.') {
        for (char& c : text) {
            if (c == '.') c = core::settings().decimalSeparator;
        }
    }
    return text;
}

void CPlayerAccumStats::setEntry(int index, const Variant& v) {
    CORVANE_ASSERT(index >= 1 && index <= kEntryCount, "entry " + std::to_string(index));
    entries_[static_cast<std::size_t>(index)] = v;
}

// Computes the entries of the current player row in the order name, pitching, batting counts,
// averages. Splits-only leaves out the box-score totals; season mode copies the stored season
// columns instead of adding up games. Entries that do not apply are not written. The batting
// averages come last because they are worked out from the entries set before them.
void CPlayerAccumStats::computeLines(bool bSplitsOnly, bool bSeasonTotals, bool bWithSplits) {
    auto set = [this](int index, const Variant& v) { setEntry(index, v); };
    const bool postseason = db::isPostseason();

    // Mode and game type: the post-season states count post-season games
    // only, but for a range ending in the regular season.
    const bool seasonMode = bSeasonTotals && !bWithSplits && !postseasonRange_ && !postseason;
    const bool postseasonGames = countsPostseasonGames(postseason, lastGameID_);
    gameTypeCondition_ = gameTypeCondition(postseasonGames);

    const RangeSql ranges = rangeSql(lastGameID_, firstGameID_, postseason);
    // Setting the flag after seasonMode is decided does no harm: a range gets it only in the
    // post-season, and there seasonMode is already false.
    if (ranges.postseasonRange) postseasonRange_ = true;
    const std::string& condB = ranges.condB;
    const std::string& condO = ranges.condO;
    const std::string& condE = ranges.condE;
    const std::vector<Variant>& range = ranges.range;
    const std::string boxEnd = condB + " AND " + gameTypeCondition_;
    // The player's id, the values given, then the range's.
    auto byRange = [&](std::initializer_list<Variant> given) {
        // Placeholders are filled by position, so this order has to match the SQL: the player,
        // then what the query adds itself, then the bounds. For a decision count over games 100 to
        // 120 that is the ID, "W", 100, 120.
        std::vector<Variant> params{Variant(playerID_)};
        params.insert(params.end(), given.begin(), given.end());
        params.insert(params.end(), range.begin(), range.end());
        return params;
    };
    auto boxCount = [&](const char* decision) {
        return db::wholeOrZero(db::scalar(std::string("SELECT COUNT(*)") + kPitchingFrom + " AND Decision = ? " + boxEnd,
                                          byRange({decision})));
    };

    // Name, marked by the throwing hand also for batters.
    set(1, column("FirstName").toText() + " " + column("LastName").toText() +
               (db::wholeOrZero(column("Throws")) == kLeftHand ? " (L)" : " (R)"));
    const bool pitcher = db::wholeOrZero(column("PrimaryPos")) == records::posP;

    if (pitcher) {
        // Games, starts, saves and the like are taken from the season's columns unless the range
        // is a post-season one or the object works from box scores.
        const bool seasonCopies = !bSplitsOnly && !fromBoxScores_ && !postseasonRange_;
        if (seasonCopies) {
            set(7, column("g"));
            set(8, column("GS"));
            set(5, column("Saves"));
            set(6, column("Holds"));
            set(9, column("CG"));
            set(36, column("g"));
        }

        if (!bSplitsOnly) {
            if (!seasonMode) {
                db::ScopedClose rs(db::open(std::string("SELECT SUM(BoxPitchingDetail.ER) AS sumER , SUM(IP) as sumIP, "
                                                        "SUM(IP_FRACTION) as sumFRACTION") +
                                                kPitchingFrom + boxEnd,
                                            dao::dbOpenSnapshot, dao::dbForwardOnly, byRange({})));
                // The fractions are summed apart from the innings and can pass 2, so both go
                // through outs: 6.2 and 5.2 innings sum to 11 and 4, and 3 * 11 + 4 = 37 outs, or
                // 12.1 innings.
                const std::int32_t outs = 3 * db::wholeOrZero(rs->get("sumIP")) + db::wholeOrZero(rs->get("sumFRACTION"));
                set(2, records::formatERA(db::wholeOrZero(rs->get("sumER")), outs));
                set(3, boxCount("W"));
                set(4, boxCount("L"));
            } else {
                set(2, column("P_ERA"));
                set(3, column("Wins"));
                set(4, column("Losses"));
            }
            // Only a post-season range counts saves and holds from its games. Otherwise entries 5
            // and 6 come from the season's columns, even when wins and losses are counted over the
            // range.
            if (postseasonRange_) {
                set(5, boxCount("S"));
                set(6, boxCount("H"));
                if (!fromBoxScores_) {
                    const std::string events = "SELECT COUNT(*) FROM PitcherGameEvents  WHERE PitcherID = ?";
                    set(9, db::wholeOrZero(db::scalar(events + " AND EventType = 2 " + condE, byRange({}))));
                    set(10, db::wholeOrZero(db::scalar(events + " AND EventType = 3 " + condE, byRange({}))));
                }
            }
            if (!seasonMode) {
                db::ScopedClose rs(db::open(std::string("SELECT SUM(IP), sum(ip_fraction), sum(ER) as totER,"
                                                        "SUM(Runs) as totRuns") +
                                                kPitchingFrom + boxEnd,
                                            dao::dbOpenSnapshot, dao::dbForwardOnly, byRange({})));
                set(13, db::wholeOrZero(rs->get("totRuns")));
                set(14, db::wholeOrZero(rs->get("totER")));
                // The first two sums have no alias, so they are read by position; the SELECT list
                // must keep the innings first and the fractions second.
                const std::int32_t outs = 3 * db::wholeOrZero(rs->getValue(0)) + db::wholeOrZero(rs->getValue(1));
                set(12, outs);
                if (outs < 1) {
                    set(11, 0);
                } else if (core::settings().decimalSeparator == '.' || outs % 3 != 0) {
                    set(11, inningsText(outs));
                } else {
                    // Read back as a number in such a locale: no decimals left.
                    set(11, outs / 3);
                }
            } else {
                set(13, column("P_R"));
                set(14, column("ER"));
                const std::int32_t outs = db::wholeOrZero(column("OutsPitched"));
                if (outs > 0) {
                    set(12, column("OutsPitched"));
                    set(11, inningsText(outs));
                } else {
                    set(11, 0);
                }
            }
        }

        // Against lines.
        if (!bWithSplits && !bSplitsOnly) {
            // These zeros stand when the player has no post-season row for the current year, so
            // the entries are still filled.
            Variant bf = 0, hits = 0, hr = 0, bb = 0, k = 0, avg = 0;
            if (postseasonRange_) {
                const std::int32_t year = core::worldInfo().getLong(corvane::core::winCurrentYear);
                db::ScopedClose rs(db::open("SELECT P_BF, P_Hits, P_HR, P_BB, P_K, P_Avg_Against FROM PostSeasonTotals "
                                            "WHERE PlayerID = ? AND YearNumber = ? AND PlayLevel = 2",
                                            dao::dbOpenSnapshot, dao::dbForwardOnly, {playerID_, year}));
                if (!rs->IsEOF()) {
                    bf = rs->get("P_BF");
                    hits = rs->get("P_Hits");
                    hr = rs->get("P_HR");
                    bb = rs->get("P_BB");
                    k = rs->get("P_K");
                    avg = rs->get("P_Avg_Against");
                }
            } else {
                bf = column("P_BF");
                hits = column("P_Hits");
                hr = column("P_HR");
                bb = column("P_BB");
                k = column("P_K");
                avg = column("P_Avg_Against");
            }
            set(15, bf);
            set(18, hits);
            set(21, hr);
            set(24, bb);
            set(27, k);
            set(30, rate(avg));
        } else if (!(fromBoxScores_ && !bSplitsOnly)) {
            // Splits come from the plays, one query for each batter hand. An object working from
            // box scores gets here only when splits alone are asked for.
            Counts hand[3];
            std::int32_t bf[3] = {0, 0, 0};
            for (int h = kLeftHand; h <= kRightHand; ++h) {
                hand[h] = queryCounts(
                    "SELECT sum( iif(EventType=1,1,0)) AS Hits, sum( iif(EventType=2,1,0)) AS Outs, sum( "
                    "iif(OutType=3,1,0)) AS K, sum( iif(EventType=3,1,0)) AS BB,sum( iif(HitType=4,1,0)) AS HR, "
                    "sum(iif(SAC=true,1,0)) AS totSAC FROM Outcomes2 WHERE PitcherID = ? AND (BatterHand = ?)" +
                        condO,
                    byRange({h}), false);
            }
            // The archive holds only regular-season plays, so adding it to post-season counts
            // would mix the two. It has to be added before the totals are formed below.
            if (!postseasonGames)
                addArchivedPlays(hand, playerID_, true, firstGameID_ > 0 ? firstGameID_ : 0,
                                 lastGameID_ >= 1 ? lastGameID_ : 0);
            for (int h = kLeftHand; h <= kRightHand; ++h) {
                // A sacrifice is already among the outs: each plate
                // appearance is one batter faced.
                bf[h] = hand[h].hits + hand[h].outs + hand[h].bb;
                // Slot 0 collects both hands. With 30 hits, 72 outs and 8 walks against one hand,
                // 110 batters were faced, and with 2 sacrifices among the outs 100 of them count
                // as at-bats.
                bf[0] += bf[h];
                hand[0].hits += hand[h].hits;
                hand[0].hr += hand[h].hr;
                hand[0].bb += hand[h].bb;
                hand[0].k += hand[h].k;
                hand[0].ab += hand[h].ab;
            }
            // Each statistic takes three consecutive entries, total, left, right: batters faced
            // are 15, 16 and 17. Without hits or at-bats the average is set to zero, which also
            // avoids a division by zero.
            for (int r = 0; r < 3; ++r) {
                set(15 + r, bf[r]);
                set(18 + r, hand[r].hits);
                set(21 + r, hand[r].hr);
                set(24 + r, hand[r].bb);
                set(27 + r, hand[r].k);
                set(30 + r, rate(hand[r].hits < 1 || hand[r].ab < 1 ? 0.0
                                                                     : static_cast<double>(hand[r].hits) / hand[r].ab));
            }
            set(33, hand[kLeftHand].ab);
            set(34, hand[kRightHand].ab);
        }
        // For a pitcher these two modes end here, so his batting entries are not written; a batter
        // goes on to the lines below.
        if (bSplitsOnly || fromBoxScores_) return;
    }

    // Batting counts from the box scores.
    if (!bSplitsOnly) {
        // Three sources: box scores for runs, RBI and both stolen-base counts, RBI alone for an
        // object working from box scores, and the stored columns in season mode.
        if (!seasonMode && !fromBoxScores_) {
            db::ScopedClose rs(db::open(std::string("SELECT SUM(BoxHittingDetail.RBI) AS sumRBI , SUM(Runs) as sumR, "
                                                    "SUM(SB) as sumSB, SUM(CS) as sumCS") +
                                            kHittingFrom + boxEnd,
                                        dao::dbOpenSnapshot, dao::dbForwardOnly, byRange({})));
            set(37, db::wholeOrZero(rs->get("sumR")));
            set(38, db::wholeOrZero(rs->get("sumRBI")));
            set(39, db::wholeOrZero(rs->get("sumSB")));
            set(40, db::wholeOrZero(rs->get("sumCS")));
        } else if (!seasonMode) {
            set(38, db::wholeOrZero(db::scalar(std::string("SELECT SUM(BoxHittingDetail.RBI) AS sumRBI") +
                                               kHittingFrom + boxEnd,
                                           byRange({}))));
        } else {
            set(37, column("r"));
            set(38, column("rbi"));
            set(39, column("SB"));
            set(40, column("CS"));
        }
    }

    // Batting counting stats: one pass from the season totals, or one per
    // pitcher hand from the plays.
    Counts rows[3];
    // Season totals have no split by hand, so only slot 0 is filled, and a last row of 0 below
    // keeps the split entries from being overwritten with zeros.
    if (seasonMode) {
        rows[0] = queryCounts("SELECT B_K AS K, B_AB as AB, B_Hits As Hits, B_2b As [2B], B_3B as [3B], B_Hr as HR, "
                              "B_BB as BB, SAC as totSAC FROM Player WHERE PlayerID = ?",
                              {playerID_}, true);
    } else {
        const bool between = batterPlaysBetween(lastGameID_, firstGameID_, postseason);
        for (int h = kLeftHand; h <= kRightHand; ++h) {
            if (between) {
                // The last game comes before the first in the parameters, because this text tests
                // the upper bound first.
                rows[h] = queryCounts(std::string("SELECT ") + kBatterCounts +
                                          "From Outcomes2 WHERE BatterID = ? AND (PlayLevel = 2) AND ( PitcherHand = ?) "
                                          "and (GamesID <= ?) and (GamesID >= ?)",
                                      {playerID_, h, lastGameID_, firstGameID_}, false);
            } else {
                rows[h] = batterSplits(playerID_, h, lastGameID_);
            }
        }
        // The lower bound is given to the archive only where the query above uses it too, so that
        // both sources cover the same games.
        if (!postseasonGames) addArchivedPlays(rows, playerID_, false, between ? firstGameID_ : 0, lastGameID_);
        // Summing waits until the archived plays are in; earlier, the total would lack them while
        // the split rows had them.
        for (int h = kLeftHand; h <= kRightHand; ++h) addCounts(rows[0], rows[h]);
    }
    setBattingLines(rows, !bSplitsOnly && !fromBoxScores_, seasonMode ? 0 : 2);

    // Averages.
    if (seasonMode) {
        set(62, rate(column("B_Avg")));
        set(65, rate(column("B_OBP")));
        set(68, rate(column("B_SLUG")));
        // The season's averages are copied as stored, for the total only; computing them below
        // would also write the split averages.
        return;
    }
    setBattingAverages();
}

// Writes rows 0 to lastRow (total, left, right) at each statistic's base entry, so hits against
// right-handers go to 44 + 2 = 46. Without fullLine, doubles, triples, walks and strikeouts are
// left as they are.
void CPlayerAccumStats::setBattingLines(const Counts (&rows)[3], bool fullLine, int lastRow) {
    for (int r = 0; r <= lastRow; ++r) {
        setEntry(41 + r, rows[r].ab);
        setEntry(44 + r, rows[r].hits);
        setEntry(53 + r, rows[r].hr);
        setEntry(71 + r, rows[r].sac);
        if (fullLine) {
            setEntry(47 + r, rows[r].doubles);
            setEntry(50 + r, rows[r].triples);
            setEntry(56 + r, rows[r].bb);
            setEntry(59 + r, rows[r].k);
        }
    }
}

// Works from the entries, so setBattingLines has to run first. With 100 at-bats, 30 hits, 10 walks
// and 2 sacrifices the average is .300 and the on-base figure is 40 / 112 = .357.
void CPlayerAccumStats::setBattingAverages() {
    auto set = [this](int index, const Variant& v) { setEntry(index, v); };
    auto whole = [this](int index) { return db::wholeOrZero(entries_[static_cast<std::size_t>(index)]); };
    for (int r = 0; r < 3; ++r) {
        const std::int32_t ab = whole(41 + r);
        const std::int32_t hits = whole(44 + r);
        set(62 + r, rate(hits > 0 && ab > 0 ? static_cast<double>(hits) / ab : 0.0));
        // An object working from box scores gets no doubles, triples or walks from computeLines,
        // so only the batting average is derived for it.
        if (fromBoxScores_) continue;
        const std::int32_t walks = whole(56 + r);
        const std::int32_t divisor = ab + walks + whole(71 + r);
        if (hits + walks > 0) {
            set(65 + r, divisor > 0 ? rate(static_cast<double>(hits + walks) / divisor)
                                    : records::formatFixed(1.0, kRateDecimals));
        } else {
            set(65 + r, rate(0.0));
        }
        // Each hit already counts one base, so a double adds 1, a triple 2 and a home run 3: 30
        // hits with 5 doubles, 1 triple and 4 home runs make 30 + 5 + 2 + 12 = 49 bases.
        const std::int32_t bases = hits + whole(47 + r) + 2 * whole(50 + r) + 3 * whole(53 + r);
        set(68 + r, rate(hits > 0 && ab > 0 ? static_cast<double>(bases) / ab : 0.0));
    }
}

// Loads name-less lines for many players with a fixed set of grouped queries instead of several
// per player. Only the pitching entries 2 to 6 and the batting entries are filled. The map has one
// line for each distinct ID, including players for whom no query finds a row.
std::unordered_map<std::int32_t, CPlayerAccumStats> CPlayerAccumStats::loadRangeForPlayers(
    const std::vector<std::int32_t>& playerIDs, std::int32_t lLastGameID, std::int32_t lFirstGameID,
    std::optional<bool> postseasonGames) {
    std::unordered_map<std::int32_t, CPlayerAccumStats> lines;
    const std::int32_t last = lLastGameID == 0 ? lastRegularSeasonGameID() : lLastGameID;
    std::vector<Variant> ids;
    for (const std::int32_t id : playerIDs) {
        // A repeated ID is skipped, so it takes only one placeholder and one line.
        if (lines.count(id)) continue;
        CPlayerAccumStats& line = lines[id];
        line.playerID_ = id;
        line.lastGameID_ = last;
        line.firstGameID_ = lFirstGameID;
        ids.emplace_back(id);
    }
    // Without players the list would become "IN ()", which is not valid SQL.
    if (ids.empty()) return lines;
    // " IN (?, ?, ...)" for the players given, and the parameters around them.
    auto in = [](const std::vector<Variant>& players) {
        std::string marks;
        for (std::size_t i = 0; i < players.size(); ++i) marks += i == 0 ? "?" : ", ?";
        return " IN (" + marks + ")";
    };
    auto params = [](std::vector<Variant> front, const std::vector<Variant>& players, const std::vector<Variant>& back) {
        front.insert(front.end(), players.begin(), players.end());
        front.insert(front.end(), back.begin(), back.end());
        return front;
    };
    // A value given by the caller replaces the state of the season both here and in the next line,
    // so the range and the game type follow the same choice.
    const bool postseason = postseasonGames.value_or(db::isPostseason());
    const bool ofPostseason = postseasonGames.value_or(countsPostseasonGames(postseason, last));
    const RangeSql ranges = rangeSql(last, lFirstGameID, postseason);
    for (auto& [id, line] : lines) {
        line.postseasonRange_ = ranges.postseasonRange;
        line.gameTypeCondition_ = gameTypeCondition(ofPostseason);
    }

    // The pitchers' record over the range, beside their season's saves and
    // holds where the range is no post-season one.
    std::vector<Variant> pitchers;
    {
        db::ScopedClose rs(db::open("SELECT PlayerID, PrimaryPos, Saves, Holds FROM Player WHERE PlayerID" + in(ids),
                                    dao::dbOpenSnapshot, dao::dbForwardOnly, ids));
        for (; !rs->IsEOF(); rs->MoveNext()) {
            // Batters are passed over, so their pitching entries stay unset.
            if (db::wholeOrZero(rs->get("PrimaryPos")) != records::posP) continue;
            const std::int32_t id = db::wholeOrZero(rs->get("PlayerID"));
            CPlayerAccumStats& line = lines[id];
            // These defaults remain for a pitcher without a box score in the range, as the grouped
            // query below returns no row for him.
            line.setEntry(2, records::formatERA(0, 0));
            line.setEntry(3, 0);
            line.setEntry(4, 0);
            line.setEntry(5, ranges.postseasonRange ? Variant(0) : rs->get("Saves"));
            line.setEntry(6, ranges.postseasonRange ? Variant(0) : rs->get("Holds"));
            pitchers.emplace_back(id);
        }
    }
    if (!pitchers.empty()) {
        // The four decisions come first in the parameters because their placeholders stand in the
        // SELECT list, ahead of the player list and the range.
        db::ScopedClose rs(db::open(
            std::string("SELECT BoxPitchingDetail.PlayerID AS PlayerID, SUM(BoxPitchingDetail.ER) AS sumER, SUM(IP) AS "
                        "sumIP, SUM(IP_FRACTION) AS sumFRACTION, SUM(iif(Decision = ?, 1, 0)) AS W, SUM(iif(Decision = "
                        "?, 1, 0)) AS L, SUM(iif(Decision = ?, 1, 0)) AS S, SUM(iif(Decision = ?, 1, 0)) AS H") +
                kPitchingJoin + "BoxPitchingDetail.PlayerID" + in(pitchers) + ranges.condB + " AND " +
                gameTypeCondition(ofPostseason) + " GROUP BY BoxPitchingDetail.PlayerID",
            dao::dbOpenSnapshot, dao::dbForwardOnly, params({"W", "L", "S", "H"}, pitchers, ranges.range)));
        for (; !rs->IsEOF(); rs->MoveNext()) {
            auto found = lines.find(db::wholeOrZero(rs->get("PlayerID")));
            if (found == lines.end()) continue;
            CPlayerAccumStats& line = found->second;
            const std::int32_t outs = 3 * db::wholeOrZero(rs->get("sumIP")) + db::wholeOrZero(rs->get("sumFRACTION"));
            line.setEntry(2, records::formatERA(db::wholeOrZero(rs->get("sumER")), outs));
            line.setEntry(3, db::wholeOrZero(rs->get("W")));
            line.setEntry(4, db::wholeOrZero(rs->get("L")));
            if (ranges.postseasonRange) {
                line.setEntry(5, db::wholeOrZero(rs->get("S")));
                line.setEntry(6, db::wholeOrZero(rs->get("H")));
            }
        }
    }

    // Every player's plays by pitcher hand.
    std::unordered_map<std::int32_t, std::array<Counts, 3>> counts;
    const bool between = batterPlaysBetween(last, lFirstGameID, postseason);
    {
        const std::int32_t upTo = last == 0 ? std::numeric_limits<std::int32_t>::max() : last;
        // The upper bound comes first, as in the text below; a game list, if there is one, is
        // appended last because its condition is too. Without a last game the largest integer
        // leaves the range open.
        std::vector<Variant> range = between ? std::vector<Variant>{last, lFirstGameID} : std::vector<Variant>{upTo};
        const auto games = core::keptBatterGames(playerIDs, between ? lFirstGameID : 0, upTo);
        if (games) range.emplace_back(*games);
        db::ScopedClose rs(db::open(std::string("SELECT BatterID, PitcherHand, ") + kBatterCounts +
                                        "FROM Outcomes2 WHERE BatterID" + in(ids) +
                                        " AND (PlayLevel = 2) AND (PitcherHand IN (1, 2))" +
                                        (between ? " AND (GamesID <= ?) AND (GamesID >= ?)" : " AND (GamesID <= ?)") +
                                        (games ? core::kBatterGamesIn : "") + " GROUP BY BatterID, PitcherHand",
                                    dao::dbOpenSnapshot, dao::dbForwardOnly, params({}, ids, range)));
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const std::int32_t hand = db::wholeOrZero(rs->get("PitcherHand"));
            // The query admits only hands 1 and 2, which keeps the index inside the array. Slot 0
            // stays zero until the totals are formed.
            counts[db::wholeOrZero(rs->get("BatterID"))][static_cast<std::size_t>(hand)] = readCounts(*rs, false);
        }
    }
    // One archive object serves all players of the call; leaving out the argument of
    // addArchivedPlays would construct a new one for each of them.
    const std::optional<ArchivedSeasonPlays> archive =
        ofPostseason ? std::nullopt : std::optional<ArchivedSeasonPlays>(std::in_place);
    for (auto& [id, line] : lines) {
        Counts rows[3];
        // A batter without plays in Outcomes2 keeps zero rows, to which archived plays may still
        // be added.
        if (auto found = counts.find(id); found != counts.end()) {
            for (int h = kLeftHand; h <= kRightHand; ++h) rows[h] = found->second[static_cast<std::size_t>(h)];
        }
        if (archive) addArchivedPlays(rows, id, false, between ? lFirstGameID : 0, last, *archive);
        for (int h = kLeftHand; h <= kRightHand; ++h) addCounts(rows[0], rows[h]);
        line.setBattingLines(rows, true, 2);
        // Has to follow setBattingLines, whose entries it reads back.
        line.setBattingAverages();
    }
    return lines;
}

}  // namespace corvane::stats
