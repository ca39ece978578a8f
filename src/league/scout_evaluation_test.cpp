// Scout evaluations on the fixture's seven teams (scouts 1, 2, 12 and 4 to
// 7) over a generated and rated pool: one row per scout and player, scouts
// 2 to 7 holding scout 1's rows, what a scout sees of each kind of player,
// the ranks, the texts, the new-players-only flag, revealed ratings and a
// single player.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/world_info.h"
#include "league/tests/pool_test_support.h"
#include "platform/dao/dao.h"
#include "stats/gm_ai_ratings.h"

namespace corvane::league {
namespace {

using corvane::Variant;

constexpr const char* kAllScouts = "SELECT DISTINCT ScoutID FROM ScoutEvals ORDER BY ScoutID";

// Each test gets its own freshly generated and rated pool, with no ScoutEvals rows until it calls
// evaluate. Tests that go on to retire, delete or add players do so on top of that.
class ScoutEvaluationTest : public testing::PoolTest {
protected:
    void SetUp() override {
        PoolTest::SetUp();
        // A fatal failure in the base set-up returns only from the base function, so it has to be
        // asked for here before the database is used.
        if (HasFatalFailure()) return;
        emptyPool();
        generator.generatePlayers(70, "3d8+15", 0, false, nullptr, false, 0);
        generator.generatePlayers(6, "2d5+21", 1, true, nullptr, false, 0);
        generator.generatePlayers(6, "2d5+21", 2, true, nullptr, false, 0);
        // The subquery has no order, so which three players retire is open. Tests must look
        // retired players up by the flag and not assume their ids.
        exec("UPDATE Player SET Retired = True WHERE PlayerID IN (SELECT PlayerID FROM Player LIMIT 3)");
        generator.ratePlayers(nullptr, 0);
    }
    // The recordset pointer goes in null and the run must fill it, whatever the flag or player id.
    // The check is non-fatal, so the caller's own checks still run after it fails.
    void evaluate(testing::RecordingSink* sink, bool newOnly = false, std::int32_t playerID = 0) {
        std::shared_ptr<dao::Recordset> teams;
        generator.runScoutEvaluations(teams, sink, newOnly, playerID);
        EXPECT_TRUE(teams);
    }
    // Every column of a scout's rows, in one text.
    std::string snapshot(std::int32_t scout) {
        return snapshotOf("SELECT * FROM ScoutEvals WHERE ScoutID = ? ORDER BY PlayerID", {scout});
    }
    // A comma follows each value and a newline each row, so a row holding 5 and a null becomes
    // "5,Null," and a line end. The rowid test splits on that comma and newline, so a change of
    // format must be made there too.
    std::string snapshotOf(const std::string& sql, const std::vector<corvane::Variant>& params = {}) {
        std::string out;
        auto rs = db().OpenRecordset(sql, dao::dbOpenSnapshot, 0, params);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            for (int i = 0; i < rs->fieldCount(); ++i) {
                const Variant v = rs->getValue(i);
                out += (v.isNull() ? std::string("Null") : v.toText()) + ",";
            }
            out += "\n";
        }
        return out;
    }
    // Counted at the time of the call, so it follows players that a test retires or adds later.
    std::int64_t active() { return count("SELECT Count(*) FROM Player WHERE Retired = False"); }
};

TEST_F(ScoutEvaluationTest, EveryScoutHasOneRowPerActivePlayer) {
    testing::RecordingSink sink;
    evaluate(&sink);
    // Eight scouts for seven teams: scout 3 has no team here, but the copies go to 2 through 7
    // without a gap, and 12 stands beside them with rows of its own.
    EXPECT_EQ(ids(kAllScouts), (std::set<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 12}));
    for (std::int32_t scout : ids(kAllScouts)) {
        EXPECT_EQ(count("SELECT Count(*) FROM ScoutEvals WHERE ScoutID = ?", {scout}), active()) << scout;
    }
    EXPECT_EQ(count("SELECT Count(*) FROM ScoutEvals e INNER JOIN Player p ON p.PlayerID = e.PlayerID "
                    "WHERE p.Retired = True"),
              0);
    // Scouts 2 to 7 hold what scout 1 holds.
    for (std::int32_t scout = 2; scout <= 7; ++scout) {
        // The join pairs only players that both scouts have, and a null on either side does not
        // count as a difference. Missing rows are caught by the count per scout above, not here.
        EXPECT_EQ(count("SELECT Count(*) FROM ScoutEvals a INNER JOIN ScoutEvals b ON a.PlayerID = b.PlayerID "
                        "WHERE a.ScoutID = 1 AND b.ScoutID = ? AND (a.Contact <> b.Contact OR a.Stuff <> b.Stuff "
                        "OR a.PercentRank <> b.PercentRank OR a.InSeasonYouth <> b.InSeasonYouth OR "
                        "a.HitterDraftRating <> b.HitterDraftRating)",
                        {scout}),
                  0)
            << scout;
    }

    // What scout 12 sees: ordinary fielders exactly, a pitcher's batting and
    // every scrub rating as small rolls.
    auto rs = db().OpenRecordset(
        "SELECT e.*, p.ContactRating, p.PowerRating, p.arm AS PArm, p.Hands AS PHands, p.range AS PRange, "
        "p.PrimaryPos, p.SpareField2, p.Age AS PAge, p.ImprovementSeed FROM ScoutEvals e INNER JOIN Player p ON "
        "p.PlayerID = e.PlayerID WHERE e.ScoutID = 12",
        dao::dbOpenSnapshot);
    int fielders = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const auto v = [&](const char* n) { return rs->get(n).toLongOrZero(); };
        const auto d = [&](const char* n) { return rs->get(n).toDouble(); };
        // The scrub branch comes first below, so a scrub pitcher is held to the scrub limits and
        // not to the pitcher's.
        const bool scrub = v("SpareField2") != 0, pitcher = v("PrimaryPos") == 1;
        if (scrub) {
            EXPECT_LE(v("FuturePotential"), 20);
            for (const char* c : {"Arm", "Hands", "Range", "Contact", "Power", "Eye"}) EXPECT_LE(v(c), 10) << c;
        } else if (pitcher) {
            for (const char* c : {"Contact", "Power", "Eye"}) EXPECT_LE(v(c), 10) << c;
            EXPECT_GT(d("PitcherDraftRating"), 0);
        } else {
            ++fielders;
            // A contact rating of 0 is expected as 1, while 37 stays 37. The arm below is compared
            // without that floor.
            EXPECT_EQ(v("Contact"), std::max(1, v("ContactRating")));
            EXPECT_EQ(v("Arm"), v("PArm"));
            // With contact 50, power 40, eye 30, hands 60, arm 50 and range 40 this is 200 + 120 +
            // 30 + 150 / 3 = 400. The values are doubles, so the fielding third keeps its
            // fraction.
            EXPECT_DOUBLE_EQ(d("HitterDraftRating"),
                             4 * d("Contact") + 3 * d("Power") + d("Eye") + (d("Hands") + d("Arm") + d("Range")) / 3);
            EXPECT_EQ(v("InSeasonContact"), v("Contact"));
            EXPECT_EQ(v("InSeasonPower"), v("Power"));
        }
        // Outside the branches on purpose: the age factor and the rank limits hold for scrubs and
        // pitchers as well.
        EXPECT_EQ(v("InSeasonYouth"), stats::ratingAgeFactor(v("PAge"), v("ImprovementSeed")).toLong());
        EXPECT_GT(d("PercentRank"), 0);
        EXPECT_LE(d("PercentRank"), 100);
    }
    // Guards the exact checks above, which would pass unnoticed if the pool held no ordinary
    // fielders.
    EXPECT_GT(fielders, 20);
    // The best of every position 100, for every scout; salaries likewise.
    for (std::int32_t pos = 1; pos <= 9; ++pos) {
        // A position nobody active plays has no best man, so the expected 8 could not be met.
        if (count("SELECT Count(*) FROM Player WHERE PrimaryPos = ? AND Retired = False", {pos}) == 0) continue;
        // One top row for each of the eight scouts. Two players sharing 100 in one scout's list
        // would raise the count and fail the check.
        EXPECT_EQ(count("SELECT Count(*) FROM ScoutEvals e INNER JOIN Player p ON p.PlayerID = e.PlayerID WHERE "
                        "p.PrimaryPos = ? AND e.PercentRank = 100",
                        {pos}),
                  8)
            << pos;
        EXPECT_EQ(scalar("SELECT Max(SalaryPercentRank) FROM Player WHERE PrimaryPos = ? AND Retired = False", {pos})
                      .toDouble(),
                  100.0);
    }
    EXPECT_TRUE(sink.shown("Comets Scouting Staff is Evaluating Talent... ( Team 3 of 7 )"));
    EXPECT_TRUE(sink.shown("Comets evaluating talent.  100% Complete..."));
    EXPECT_TRUE(sink.shown("Comets Scouting Staff is Rating Shortstops"));
    EXPECT_TRUE(sink.shown("Gulls evaluating talent.  50% Complete..."));
    EXPECT_EQ(sink.clears, 7);
}

// Scouts 2 to 7 get scout 1's rows anew, as if each row replaced the
// scout's old one: the new rows follow every row there was, scout after
// scout in the order of scout 1's rows; the rows of a man scout 1 no longer
// has stay where they were.
TEST_F(ScoutEvaluationTest, TheCopiesFollowEveryRowScoutAfterScout) {
    evaluate(nullptr);
    const std::int32_t gone = scalar("SELECT Max(PlayerID) FROM Player WHERE Retired = False").toLong();
    exec("UPDATE Player SET Retired = True WHERE PlayerID = ?", {gone});
    // Only scout 1 loses the row. The other scouts keep theirs, which makes this player the one
    // whose old rows the next run must not touch.
    exec("DELETE FROM ScoutEvals WHERE ScoutID = 1 AND PlayerID = ?", {gone});
    // Taken after the delete and before the second run, so that every row the run appends has a
    // higher rowid.
    const std::int64_t last = count("SELECT Max(rowid) FROM ScoutEvals");
    const std::string goneRows =
        snapshotOf("SELECT rowid, ScoutID FROM ScoutEvals WHERE PlayerID = ? AND ScoutID <> 1 ORDER BY rowid", {gone});
    evaluate(nullptr);

    std::string expected;
    // Read after the second run, in stored order and not by player, because the copies must repeat
    // exactly this order.
    const std::string firsts = snapshotOf("SELECT PlayerID FROM ScoutEvals WHERE ScoutID = 1 ORDER BY rowid");
    std::int64_t rowid = last;
    for (std::int32_t scout = 2; scout <= 7; ++scout) {
        // Cuts the list at each comma and newline and steps over both characters. If last is 600
        // and scout 1 has players 17 and 9, the lines expected are 601,17,2 then 602,9,2 then
        // 603,17,3 and so on.
        for (std::size_t at = 0, end; (end = firsts.find(",\n", at)) != std::string::npos; at = end + 2)
            expected += std::to_string(++rowid) + "," + firsts.substr(at, end - at) + "," + std::to_string(scout) + ",\n";
    }
    // Takes in every scout's rows above the old maximum, so a row newly appended for scout 1 or 12
    // would also fail the comparison.
    EXPECT_EQ(snapshotOf("SELECT rowid, PlayerID, ScoutID FROM ScoutEvals WHERE rowid > ? ORDER BY rowid", {last}),
              expected);
    // The rowid is part of the text, so rows deleted and written again with the same content would
    // still show up as moved.
    EXPECT_EQ(snapshotOf("SELECT rowid, ScoutID FROM ScoutEvals WHERE PlayerID = ? AND ScoutID <> 1 ORDER BY rowid",
                         {gone}),
              goneRows);
}

TEST_F(ScoutEvaluationTest, NewPlayersOnlyLeavesTheRowsAScoutHas) {
    evaluate(nullptr);
    const std::string own = snapshot(12);
    testing::RecordingSink sink;
    evaluate(&sink, true);
    EXPECT_EQ(snapshot(12), own);
    // With a row in place for every active player there is nothing to evaluate, and the sink must
    // not be shown a single text.
    EXPECT_TRUE(sink.texts.empty());

    // New players get rows; the old ones keep what the scout saw of them.
    auto scoutedBatting = [&] {
        // A pitcher's batting is rolled, so a second look would probably give other numbers. That
        // makes these columns a good sign of whether an old row was evaluated again.
        return snapshotOf("SELECT e.PlayerID, e.Contact, e.Power, e.Eye FROM ScoutEvals e INNER JOIN Player p ON "
                          "p.PlayerID = e.PlayerID WHERE e.ScoutID = 12 AND p.PrimaryPos = 1 ORDER BY e.PlayerID");
    };
    const std::string pitchersBatting = scoutedBatting();
    generator.generatePlayers(4, "3d8+15", 0, false, nullptr, false, 1);
    generator.ratePlayers(nullptr, 0);
    evaluate(nullptr, true);
    for (std::int32_t scout : {1, 2, 12}) {
        EXPECT_EQ(count("SELECT Count(*) FROM ScoutEvals WHERE ScoutID = ?", {scout}), active()) << scout;
    }
    // Rows are ordered by player id and new players have the higher ids, so any new pitchers come
    // after the old text and the old part must be an unchanged prefix.
    EXPECT_EQ(scoutedBatting().substr(0, pitchersBatting.size()), pitchersBatting);
}

TEST_F(ScoutEvaluationTest, RevealedRatingsAreEvaluatedOnceAndCopied) {
    // Has to be set before the run. Scout 12 then gets no rows of his own, and only scout 1 and
    // his copies remain.
    setWorld(core::winRevealRatings, true);
    testing::RecordingSink sink;
    evaluate(&sink);
    EXPECT_EQ(ids(kAllScouts), (std::set<std::int32_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(sink.shown("Rating Players"));
    // The text starts with a space because no team name stands in front of it, unlike "Comets
    // evaluating talent." in a run by teams.
    EXPECT_TRUE(sink.shown(" evaluating talent.  10% Complete..."));
    for (const auto& t : sink.texts) EXPECT_EQ(t.find("Scouting Staff"), std::string::npos) << t;
}

TEST_F(ScoutEvaluationTest, APlayerIdEvaluatesOnlyHimButRanksEveryone) {
    const std::int32_t id = scalar("SELECT Max(PlayerID) FROM Player WHERE Retired = False").toLong();
    const std::int32_t retired = scalar("SELECT Min(PlayerID) FROM Player WHERE Retired = True").toLong();
    testing::RecordingSink sink;
    evaluate(&sink, false, id);
    // Holds for all scouts together, and relies on no full evaluation having run earlier in this
    // test.
    EXPECT_EQ(ids("SELECT DISTINCT PlayerID FROM ScoutEvals"), (std::set<std::int32_t>{id}));
    // Too few players for a running percentage.
    for (const auto& t : sink.texts) {
        // Texts without a percentage are passed over. A "10% Complete" would fail, since it does
        // not contain "100% Complete".
        if (t.find("% Complete") != std::string::npos) {
            EXPECT_NE(t.find("100% Complete"), std::string::npos) << t;
        }
    }
    // Asking for a retired player by id does not get round the rule that only active players have
    // rows.
    evaluate(nullptr, false, retired);
    EXPECT_EQ(count("SELECT Count(*) FROM ScoutEvals WHERE PlayerID = ?", {retired}), 0);
}

}  // namespace
}  // namespace corvane::league
