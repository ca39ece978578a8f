/*
 * Plays a random series of plate appearances for the players on RostersAndSalsByTeam and stores
 * one summed row per player. springIntoSeason wraps startSpring, which ages the players if that is
 * still due and then calls runSpringTraining. That run loads two average opponents, reads each
 * player's split lines, has the outcome model resolve the appearances one by one and tallies them
 * in a Counts. Progress and results leave through the SpringShow callbacks and the
 * SpringTrainingResults table. Each of the three steps opens its own transaction, so those of the
 * inner steps lie within the one of springIntoSeason.
 */
#include "season/spring_training.h"

#include <memory>

#include "core/app_context.h"
#include "core/assoc_data.h"
#include "core/kill_points.h"
#include "core/progress_info.h"
#include "core/random2.h"
#include "core/season_start.h"
#include "core/world_info.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "sim/model/play_outcome_sim.h"
#include "sim/types/game_types.h"

namespace corvane::season {
namespace {

using corvane::Variant;
using sim::CRatedPlayer;

// The MiscData row that says which season's players have been aged.
constexpr const char* kAgedSeasonKey = "mdPlayersAgedForSeason";

// Cuts off any fraction, which suits ids and codes; statistics go through rounded() instead. Null
// reads as 0 in both.
std::int32_t longOf(const Variant& v) { return v.isNull() ? 0 : static_cast<std::int32_t>(v.toDouble()); }
std::int32_t rounded(const Variant& v) { return v.isNull() ? 0 : whole(v.toDouble()); }

// Only the hit columns are scaled by factor; strikeouts and walks are taken as they stand. With
// 1.3, 150 hits become 195 over the same 600 plate appearances.
CRatedPlayer lineOf(dao::Recordset& rs, sim::PlayerTypes type, double factor) {
    CRatedPlayer line;
    line.PA = 600;
    line.Hits = whole(factor * (rs.get("h").isNull() ? 0.0 : rs.get("h").toDouble()));
    line.Doubles = whole(factor * (rs.get("Doubles").isNull() ? 0.0 : rs.get("Doubles").toDouble()));
    line.Triples = whole(factor * (rs.get("Triples").isNull() ? 0.0 : rs.get("Triples").toDouble()));
    line.HR = whole(factor * (rs.get("hr").isNull() ? 0.0 : rs.get("hr").toDouble()));
    line.K = rounded(rs.get("K"));
    line.BB = rounded(rs.get("BB"));
    line.PlayerType = type;
    return line;
}

struct Counts {
    std::int32_t singles = 0, doubles = 0, triples = 0, homeRuns = 0, walks = 0, strikeouts = 0;
    std::int32_t hits() const { return singles + doubles + triples + homeRuns; }
};

// The result is a set of bits, and one plate appearance raises at most one counter. Walks and
// strikeouts are looked for only when neither the hit nor the possible-out bit is set; other
// results show up only in the number of appearances.
void count(std::int32_t result, Counts& c) {
    if (result & sim::simResult_Hit) {
        if (result & sim::simResult_1B) ++c.singles;
        else if (result & sim::simResult_2B) ++c.doubles;
        else if (result & sim::simResult_3B) ++c.triples;
        else if (result & sim::simResult_HR) ++c.homeRuns;
    } else if (!(result & sim::simResult_PossibleOut)) {
        if (result & sim::simResult_BB) ++c.walks;
        else if (result & sim::simResult_K) ++c.strikeouts;
    }
}

}  // namespace

// The first band whose upper limit holds the average wins, so the bands must stay in ascending
// order. An average of 272 falls in the 275 band and gives 275 plus a draw from 1 to 150, an ERA
// of 2.76 to 4.25. Equal averages can give different ERAs, since each call draws anew.
std::int32_t springERAForAverage(std::int32_t a) {
    struct Band {
        std::int32_t upTo, base, spread;
    };
    static constexpr Band kBands[] = {{150, 50, 100},  {200, 150, 100}, {230, 200, 125}, {255, 225, 125},
                                      {275, 275, 150}, {290, 325, 175}, {310, 350, 225}, {330, 400, 275}};
    auto& random = core::randomSource();
    for (const Band& b : kBands) {
        if (a <= b.upTo) return b.base + random.randomInt(1, b.spread);
    }
    return 500 + random.randomInt(1, 375);
}

bool runSpringTraining(const SpringShow& show) {
    auto& db = *core::session().assocDb;
    auto& random = core::randomSource();
    const ProgressText& progress = show.progress;
    if (show.starts) show.starts();
    // Emptied and refilled as one change: a run broken off leaves the last results.
    dao::Transaction t(db);
    db.Execute("DELETE FROM SpringTrainingResults");
    // The order by Type matters: the first row is used as the batter, the second as the pitcher.
    auto avg = core::openAssocRecordset("SELECT * FROM AvgMajorLeagueSplits ORDER By Type ASC",
                                              dao::dbOpenSnapshot, 0);
    // With no averages there is no opponent to play. The commit keeps the table emptied, and ends
    // is not called.
    if (avg->IsEOF()) {
        avg->Close();
        t.commit();
        return false;
    }
    CRatedPlayer avgBatter = lineOf(*avg, sim::PlayerTypes::typBatter, 1.3);
    avg->MoveNext();
    // With a single row the pitcher borrows the batter's line, scaled hits included, which is why
    // the type is set again below.
    CRatedPlayer avgPitcher = avg->IsEOF() ? avgBatter : lineOf(*avg, sim::PlayerTypes::typPitcher, 1.0);
    avgPitcher.PlayerType = sim::PlayerTypes::typPitcher;
    avg->Close();

    auto roster = core::openAssocRecordset("SELECT * FROM RostersAndSalsByTeam", dao::dbOpenSnapshot, 0);
    std::int64_t rows = 0;
    // A DAO record count covers only the rows visited so far, so the cursor goes to the end and
    // back before the count serves as the progress total.
    if (!roster->IsEOF()) {
        roster->MoveLast();
        rows = roster->RecordCount();
        roster->MoveFirst();
    }
    sim::CPlayOutcomeSim model;
    sim::tyAtBatOrders situation;
    std::string pitchText;
    std::int64_t done = 0;
    for (; !roster->IsEOF(); roster->MoveNext()) {
        const std::int32_t player = longOf(roster->get("PlayerID"));
        const bool pitcher = longOf(roster->get("PrimaryPos")) == 1;
        const auto type = pitcher ? sim::PlayerTypes::typPitcher : sim::PlayerTypes::typBatter;
        // Pitchers face 3.5 batters for each unit drawn: a draw of 12 gives 42 appearances, and 42
        // / 2.75 is later stored as about 15.3 innings.
        const std::int32_t n = pitcher ? whole(3.5 * random.randomInt(11, 20)) : random.randomInt(50, 69);
        CRatedPlayer split[2];
        // The order by Split decides which line lands in split[0] and which in split[1]; the loop
        // below picks between them by h - 1.
        auto lines = core::openAssocRecordset(
            "SELECT * FROM SplitControlStats WHERE PlayerID = ? AND Type = ? ORDER BY Split ASC",
            dao::dbOpenForwardOnly, 0, {player, pitcher ? 2 : 1});
        std::int32_t found = 0;
        for (; found < 2 && !lines->IsEOF(); ++found, lines->MoveNext()) {
            CRatedPlayer& s = split[found];
            s.Hits = rounded(lines->get("Hits"));
            s.Doubles = rounded(lines->get("Doubles"));
            s.Triples = rounded(lines->get("Triples"));
            s.HR = rounded(lines->get("hr"));
            s.K = rounded(lines->get("K"));
            s.BB = rounded(lines->get("BB"));
            s.PA = rounded(lines->get("PA"));
            s.PlayerType = type;
        }
        lines->Close();
        // A player without both split lines has nothing to play from: he is left out.
        if (found == 2) {
            Counts c;
            for (std::int32_t i = 0; i < n; ++i) {
                // Draws of 66 to 100 give 1 and the rest 2, about 35 to 65. The same h sets the
                // opponent's hand, picks the player's split line and goes to the model, so the
                // three must stay in step.
                const std::int32_t h = random.randomInt(1, 100) > 65 ? 1 : 2;
                const auto hand = static_cast<sim::handedNess>(h);
                if (pitcher) {
                    avgBatter.Hand = hand;
                    model.setPitcherRatings(split[h - 1]);
                    model.setBatterRatings(avgBatter);
                } else {
                    avgPitcher.Hand = hand;
                    model.setPitcherRatings(avgPitcher);
                    model.setBatterRatings(split[h - 1]);
                }
                model.NeutralPark(true);
                pitchText.clear();
                count(model.resolvePlateAppearance(nullptr, pitchText, nullptr, nullptr, situation, h, -1, 1, 0), c);
            }
            const std::int32_t hits = c.hits();
            // Batting average in thousandths with one decimal, walks not counted as at-bats: 15
            // hits in 60 appearances with 5 walks is 150000 / 55, rounded to 2727, stored as
            // 272.7. A hit is never also a walk, so hits > 0 keeps the divisor above zero.
            const double bavg = hits > 0 && n > 0 ? roundHalfEven(10000.0 * hits / (n - c.walks)) / 10.0 : 0.0;
            // Both are filled for pitchers only; a batter's row gets them as default Variants.
            Variant era, ip;
            if (pitcher) {
                era = Variant(springERAForAverage(whole(bavg)));
                ip = Variant(n / 2.75);
            }
            db.Execute("INSERT INTO SpringTrainingResults (PlayerID, PA, h, Doubles, Triples, hr, BB, K, bavg, era, iP) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       {player, n, hits, c.doubles, c.triples, c.homeRuns, c.walks, c.strikeouts, bavg, era, ip});
        }
        // Players left out count too, so the percentage keeps pace with the roster rows: 120 of
        // 400 shows 30%.
        ++done;
        if (done % 10 == 0 && progress) {
            progress("Please Wait - Simulating Spring Training.  " +
                     std::to_string(whole(100.0 * static_cast<double>(done) / static_cast<double>(rows))) +
                     "% Complete...");
        }
    }
    roster->Close();
    t.commit();
    if (show.ends) show.ends();
    return true;
}

// A missing row and a null value both read as 0, which startSpring takes as not yet aged for any
// other current year.
std::int32_t agedSeason() {
    auto rs = core::openAssocRecordset("SELECT DataValueLong FROM MiscData WHERE UniqueKey = ?",
                                             dao::dbOpenSnapshot, 0, {std::string(kAgedSeasonKey)});
    const std::int32_t year = rs->IsEOF() ? 0 : longOf(rs->getValue(0));
    rs->Close();
    return year;
}

bool startSpring(core::IProgessInfo* seasonProgress, const SpringShow& show) {
    auto& world = core::worldInfo();
    auto& db = *core::session().assocDb;
    // Read before the ageing runs, so the mark stores the same year that was compared with it.
    const std::int32_t year = world.getLong(core::winCurrentYear);
    if (world.getLong(core::winNumSeasonsCompleted) > 0 && !world.getBool(core::winReplayMode) &&
        agedSeason() != year) {
        // The ageing and its mark are one change: a refused spring training
        // tried again, or a run killed half-way, never ages anyone twice.
        dao::Transaction t(db);
        core::prepareForNewSeason(seasonProgress);
        // Delete and insert leave one row under the key whether or not a mark existed before.
        db.Execute("DELETE FROM MiscData WHERE UniqueKey = ?", {std::string(kAgedSeasonKey)});
        db.Execute("INSERT INTO MiscData (UniqueKey, DataValueLong) VALUES (?, ?)", {std::string(kAgedSeasonKey), year});
        t.commit();
    }
    // Spring training switched off counts as success, so the caller still moves on into the
    // season.
    if (!world.getBool(core::winSpringTraining)) return true;
    return runSpringTraining(show);
}

bool springIntoSeason(core::IProgessInfo* seasonProgress, const SpringShow& show,
                      const std::shared_ptr<core::IStateChangeNotify>& listener) {
    dao::Transaction spring(*core::session().assocDb);
    const bool started = startSpring(seasonProgress, show);
    if (started) core::worldInfo().setAssociationState(8, listener);
    // Committed after a refusal as well: the ageing and its mark are kept while the state stays
    // put, and the next try skips straight to spring training.
    spring.commit();
    if (started) core::killPoint("spring training end");
    return started;
}

}  // namespace corvane::season
