/*
 * Tests loading and saving of player records against the fixture's database. Most tests change a
 * few columns with SQL, call the functions, and then compare the record or read the stored columns
 * back directly. The expected numbers rest on the fixture's rows, where the split counts are a
 * base plus the line number, so a mixed-up line or column shows in the value.
 */
#include "records/player_io.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "platform/base/error.h"
#include "records/player.h"
#include "records/tests/records_fixture.h"

using corvane::records::CPlayer;
using corvane::records::loadPlayer;
using corvane::records::savePlayerRatings;

using corvane::test::errorOf;

namespace {

class PlayerIoTest : public corvane::test::RecordsTest {
protected:
    // The column name is joined into the text because a placeholder can stand only for a value.
    std::int32_t column(std::int32_t id, const std::string& name) {
        return scalar("SELECT " + name + " FROM Player WHERE PlayerID = ?", {id}).toLong();
    }
    std::int32_t split(std::int32_t id, int type, int split, const std::string& name) {
        return scalar("SELECT " + name + " FROM SplitControlStats WHERE PlayerID = ? AND Type = ? AND Split = ?",
                      {id, type, split})
            .toLong();
    }
    // Takes both outs and plate appearances, so one helper serves pitchers and batters; the loader
    // reads only the column that fits the position.
    void addMinorRow(std::int32_t id, std::int32_t year, std::int32_t level, double outs, std::int32_t pa) {
        exec("INSERT INTO MinorStats (PlayerID, YearNumber, TeamID, Level, P_OutsPitched, B_PA) VALUES (?, ?, 1, ?, ?, ?)",
             {id, year, level, outs, pa});
    }
};

// A line's counts, in the column order of the table.
struct Line {
    // The order matters: the three functions below fill the members by position.
    int hits, doubles, triples, hr, bb, k, sh, sf;
    bool operator==(const Line&) const = default;
};

// GoogleTest finds this through the namespace of Line and prints the counts on a failure instead
// of raw bytes.
void PrintTo(const Line& l, std::ostream* os) {
    *os << l.hits << "/" << l.doubles << "/" << l.triples << "/" << l.hr << "/" << l.bb << "/" << l.k << "/" << l.sh
        << "/" << l.sf;
}

Line lineOf(const CPlayer& p, int i) {
    return {p.Hits(i), p.Doubles(i), p.Triples(i), p.HR(i), p.BB(i), p.K(i), p.SH(i), p.SF(i)};
}

// Line i as the fixture stores it, and as the save test writes it.
Line fixtureLine(int i) { return {100 + i, 20 + i, 2 + i, 10 + i, 50 + i, 90 + i, 3 + i, 4 + i}; }
// Each count differs from the fixture's for the same line, so a column the save left out would
// show its old value.
Line changedLine(int i) { return {200 + i, 30 + i, 5 + i, 15 + i, 60 + i, 120 + i, 7 + i, 8 + i}; }

}  // namespace

TEST_F(PlayerIoTest, LoadFillsEveryFieldFromTheRowAndTheSplitLines) {
    exec("UPDATE Player SET NickName = 'Smokey', SecondaryPos = 7, Bats = 5, Throws = 1 WHERE PlayerID = 1");
    const CPlayer p = loadPlayer(1, false);
    EXPECT_EQ(p.PlayerID(), 1);
    EXPECT_EQ(p.PlayLevel(), 2);
    // Player 1 is 28, exactly the age limit, and on a team, so he still gets the marker.
    EXPECT_EQ(p.YoungActiveMarker(), 10);
    EXPECT_FALSE(p.IsRealPlayer());
    EXPECT_EQ(p.SpareTextField1(), "");
    EXPECT_EQ(p.Age(), 28);
    EXPECT_EQ(p.FirstName(), "Al");
    EXPECT_EQ(p.LastName(), "Ace");
    EXPECT_EQ(p.NickName(), "Smokey");
    EXPECT_EQ(p.PrimaryPos(), 1);
    EXPECT_EQ(p.SecondaryPos(), 7);
    EXPECT_EQ(p.Bats(), 5);
    EXPECT_EQ(p.Throws(), 1);
    // The ratings from here to ImprovementSeed are consecutive but distinct, 50 to 56, so two
    // swapped columns would be noticed.
    EXPECT_EQ(p.Speed(), 50);
    EXPECT_EQ(p.Arm(), 51);
    EXPECT_EQ(p.Range(), 52);
    EXPECT_EQ(p.Hands(), 53);
    EXPECT_EQ(p.Durability(), 54);
    EXPECT_EQ(p.Greed(), 55);
    EXPECT_EQ(p.ImprovementSeed(), 56);
    EXPECT_EQ(p.Pitches(), 100);
    // Differs from the 100 of Pitches, which shows that loading does not rest the pitcher; only
    // saving does.
    EXPECT_EQ(p.AvailPitches(), 90);
    EXPECT_EQ(p.PitcherClass(), 1);
    EXPECT_EQ(p.DaysSinceLastAppearance(), 3);
    EXPECT_EQ(p.G(), 12);
    EXPECT_FALSE(p.Disabled());
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(lineOf(p, i), fixtureLine(i)) << "line " << i;
    // Not loaded: generator-only fields and the minor-league summary.
    EXPECT_EQ(p.HomeRegion() + p.Weight() + p.HoldRating() + p.PosReduction(1) + p.LastSeasonLevel(), 0);
    // The summary was not asked for, so these keep the values of a new record.
    EXPECT_EQ(p.MinorPlayingTime(1) + p.MinorPlayingTime(2) + p.MinorPlayingTime(3), 0);
    EXPECT_EQ(p.Height(), "");
    EXPECT_FALSE(p.PlayedMostlyInMinors());
}

TEST_F(PlayerIoTest, LoadedBatterHasTwoLinesAndNoPitcherFields) {
    // One update prepares three cases: the disabled flag, a key that makes him a real player, and
    // a Null nickname, which must load as empty text instead of raising an error.
    exec("UPDATE Player SET Disabled = True, SpareTextField1 = 'mossw01', NickName = NULL WHERE PlayerID = 5");
    const CPlayer p = loadPlayer(5, false);
    EXPECT_EQ(p.Hits(1), 101);
    EXPECT_EQ(p.SF(2), 6);
    EXPECT_EQ(p.Hits(3), 0);
    EXPECT_EQ(p.K(4), 0);
    EXPECT_EQ(p.PitcherClass(), 0);
    // The stored column of player 5 holds 90, so zero means it was not loaded for a batter.
    EXPECT_EQ(p.AvailPitches(), 0);
    EXPECT_EQ(p.DaysSinceLastAppearance(), 0);
    EXPECT_TRUE(p.Disabled());
    EXPECT_TRUE(p.IsRealPlayer());
    EXPECT_EQ(p.SpareTextField1(), "mossw01");
    EXPECT_EQ(p.NickName(), "");
}

TEST_F(PlayerIoTest, SaveWritesRatingsAndSplitLinesAndSurvivesAReopen) {
    CPlayer p = loadPlayer(1, false);
    // Values unlike the fixture's, so each later check can succeed only if the save wrote the
    // field.
    p.setAge(29);
    p.setArm(61);
    p.setDurability(62);
    p.setHands(63);
    p.setPitches(110);
    p.setRange(64);
    p.setSpeed(65);
    p.setImprovementSeed(66);
    for (int i = 1; i <= 4; ++i) {
        const Line l = changedLine(i);
        p.setHits(i, l.hits);
        p.setDoubles(i, l.doubles);
        p.setTriples(i, l.triples);
        p.setHR(i, l.hr);
        p.setBB(i, l.bb);
        p.setK(i, l.k);
        p.setSH(i, l.sh);
        p.setSF(i, l.sf);
    }
    // Fields the save does not write.
    p.setGreed(99);
    p.setFirstName("Changed");
    p.setDaysSinceLastAppearance(40);
    savePlayerRatings(p, 1, false);
    // Reopening makes the next load read what was stored, not values still held by an open
    // recordset.
    reopenAssociation();

    const CPlayer q = loadPlayer(1, false);
    EXPECT_EQ(q.Age(), 29);
    EXPECT_EQ(q.Arm(), 61);
    EXPECT_EQ(q.Durability(), 62);
    EXPECT_EQ(q.Hands(), 63);
    EXPECT_EQ(q.Pitches(), 110);
    EXPECT_EQ(q.Range(), 64);
    EXPECT_EQ(q.Speed(), 65);
    EXPECT_EQ(q.ImprovementSeed(), 66);
    // The 110 comes from the new Pitches value; the stored AvailPitches was 90 before the save.
    EXPECT_EQ(q.AvailPitches(), 110) << "a saved pitcher is fully rested";
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(lineOf(q, i), changedLine(i)) << "line " << i;
    // The stored values return because the save does not write these fields, although the record
    // held others.
    EXPECT_EQ(q.Greed(), 55);
    EXPECT_EQ(q.FirstName(), "Al");
    EXPECT_EQ(q.DaysSinceLastAppearance(), 3);
    // The other player's lines are untouched.
    EXPECT_EQ(split(2, 1, 1, "Hits"), 101);
}

TEST_F(PlayerIoTest, YoungActiveMarkerNeedsALevelAndAtMost28Years) {
    struct Case {
        int level, age, marker;
    } cases[] = {{1, 28, 10}, {1, 29, 0}, {0, 20, 0}, {-3, 18, 10}, {2, 28, 10}};
    // Ages 28 and 29 lie on either side of the limit. Level 0 is the free level, which gets no
    // marker even at 20, while a negative level still counts as being on a team.
    for (const auto& c : cases) {
        // The cases share one row, so each has to set both columns.
        exec("UPDATE Player SET PlayLevel = ?, Age = ? WHERE PlayerID = 6", {c.level, c.age});
        EXPECT_EQ(loadPlayer(6, false).YoungActiveMarker(), c.marker) << "level " << c.level << " age " << c.age;
    }
}

TEST_F(PlayerIoTest, MinorLeagueSummaryOfLastSeason) {
    struct Case {
        const char* what;
        std::int32_t id;
        // Adds the rows of the case just before its load. Nothing is removed between cases, so
        // each uses a different player.
        std::function<void()> rows;
        // Expected level codes are 1 for AAA, -2 for AA, -3 for A, 2 for the majors and 0 when
        // none was set.
        std::int32_t aaa, aa, a, lastLevel;
        bool mostlyMinors;
    };
    // The loader asks for the year before the current one, so the rows have to carry this year to
    // be found.
    const std::int32_t last = kYear - 1;
    const Case cases[] = {
        {"no rows", 5, [] {}, 0, 0, 0, 2, false},
        {"pitcher with 300 AAA outs against 30", 1,
         [&] {
             exec("UPDATE Player SET OutsPitched = 30 WHERE PlayerID = 1");
             // 300 outs against 30 count as mostly minors, so the level of the largest row, 1, is
             // kept.
             addMinorRow(1, last, 1, 300, 0);
         },
         300, 0, 0, 1, true},
        {"batter with AA rows of 400 and 100 against 500", 6,
         [&] {
             exec("UPDATE Player SET B_PA = 500 WHERE PlayerID = 6");
             addMinorRow(6, last, -2, 0, 400);
             // Rows come as 400, then 100, and the second overwrites the first, so 100 is expected
             // and not 500. As 100 is not above the 500 in the majors, the last level becomes 2.
             addMinorRow(6, last, -2, 0, 100);
         },
         0, 100, 0, 2, false},
        {"equal time is not mostly minors", 7,
         [&] {
             exec("UPDATE Player SET B_PA = 200 WHERE PlayerID = 7");
             // 200 against 200 tests the strict comparison: the time is recorded, but the level
             // becomes that of the majors.
             addMinorRow(7, last, -3, 0, 200);
         },
         0, 0, 200, 2, false},
        {"other seasons do not count", 9,
         [&] {
             // One row lies a year after the season read and one a year before it, so both ends of
             // the year filter are tested.
             addMinorRow(9, kYear, 1, 0, 400);
             addMinorRow(9, last - 1, 1, 0, 400);
         },
         0, 0, 0, 2, false},
        {"a level of no minor league selects nothing", 10,
         [&] {
             exec("UPDATE Player SET B_PA = 50 WHERE PlayerID = 10");
             // This row sorts first with 900 but its level has no slot, so no last level is set
             // and its time is not counted. The 100 in A still exceeds the 50 in the majors, so
             // the 0 is not replaced by the majors' code.
             addMinorRow(10, last, 5, 0, 900);
             addMinorRow(10, last, -3, 0, 100);
         },
         0, 0, 100, 0, true},
    };
    for (const auto& c : cases) {
        // Must come before the load, which reads the rows it adds.
        c.rows();
        const CPlayer p = loadPlayer(c.id, true);
        EXPECT_EQ(p.MinorPlayingTime(1), c.aaa) << c.what;
        EXPECT_EQ(p.MinorPlayingTime(2), c.aa) << c.what;
        EXPECT_EQ(p.MinorPlayingTime(3), c.a) << c.what;
        EXPECT_EQ(p.LastSeasonLevel(), c.lastLevel) << c.what;
        EXPECT_EQ(p.PlayedMostlyInMinors(), c.mostlyMinors) << c.what;
    }
}

TEST_F(PlayerIoTest, StoredZeroLoadsAsOneAndSavesAsOne) {
    // Covers zero and a negative number; both must come out of the load as 1.
    exec("UPDATE Player SET speed = 0, Durability = -4 WHERE PlayerID = 5");
    exec("UPDATE SplitControlStats SET Hits = 0, SF = 0 WHERE PlayerID = 5 AND Type = 1 AND Split = 2");
    const CPlayer p = loadPlayer(5, false);
    EXPECT_EQ(p.Speed(), 1);
    EXPECT_EQ(p.Durability(), 1);
    EXPECT_EQ(p.Hits(2), 1);
    EXPECT_EQ(p.SF(2), 1);
    // No setter is called in between, yet the save changes the database, because the record
    // already holds the raised values.
    savePlayerRatings(p, 5, false);
    EXPECT_EQ(column(5, "speed"), 1);
    EXPECT_EQ(column(5, "Durability"), 1);
    EXPECT_EQ(split(5, 1, 2, "Hits"), 1);
    EXPECT_EQ(split(5, 1, 2, "SF"), 1);
}

TEST_F(PlayerIoTest, FractionalCountsLoadHalfToEven) {
    // The halves go to the even neighbour, 2.5 to 2 and 3.5 to 4, where ordinary rounding up would
    // give 3 and 4. The 7.6 shows that other fractions go to the nearest number and are not cut
    // off.
    exec("UPDATE SplitControlStats SET Hits = 2.5, Doubles = 3.5, hr = 7.6 WHERE PlayerID = 5 AND Type = 1 AND Split = 1");
    const CPlayer p = loadPlayer(5, false);
    EXPECT_EQ(p.Hits(1), 2);
    EXPECT_EQ(p.Doubles(1), 4);
    EXPECT_EQ(p.HR(1), 8);
}

TEST_F(PlayerIoTest, UnchangedPitcherSaveRestsHimAndBatterSaveLeavesAvailPitches) {
    // Loading and saving without a change still lifts AvailPitches to the value of Pitches, 100.
    savePlayerRatings(loadPlayer(2, false), 2, false);
    EXPECT_EQ(column(2, "AvailPitches"), 100);
    savePlayerRatings(loadPlayer(5, false), 5, false);
    // The batter's stored 90 stays, as the save sets this column only for pitchers.
    EXPECT_EQ(column(5, "AvailPitches"), 90);
}

TEST_F(PlayerIoTest, SkipSplitsWritesOnlyThePlayerRow) {
    CPlayer p = loadPlayer(3, false);
    p.setAge(31);
    // If the split lines were written after all, the checks below would find 7.
    for (int i = 1; i <= 4; ++i) p.setHits(i, 7);
    savePlayerRatings(p, 3, true);
    EXPECT_EQ(column(3, "Age"), 31);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(split(3, i <= 2 ? 1 : 2, i % 2 == 1 ? 1 : 2, "Hits"), 100 + i);
}

TEST_F(PlayerIoTest, LoadAndSaveLeaveTheSharedPlayerCursorOnThePlayer) {
    // Taken before the calls, so it can show where they leave the shared recordset. Callers may
    // read the player's row from it afterwards.
    auto players = corvane::core::persistentRecordset(corvane::core::kRsPlayer);
    loadPlayer(7, false);
    EXPECT_EQ((*players)["PlayerID"].toLong(), 7);
    savePlayerRatings(loadPlayer(9, false), 9, true);
    EXPECT_EQ((*players)["PlayerID"].toLong(), 9);
}

TEST_F(PlayerIoTest, FailuresReachTheCaller) {
    EXPECT_EQ(errorOf([] { loadPlayer(999, false); }), dao::errnum::kNoCurrentRecord);
    // The seek fails before the empty record is used, so the error is the same as for a load.
    EXPECT_EQ(errorOf([] { savePlayerRatings(CPlayer(), 999, false); }), dao::errnum::kNoCurrentRecord);

    exec("UPDATE Player SET FirstName = NULL WHERE PlayerID = 6");
    // A Null name raises an error, unlike a Null nickname, which loads as empty text.
    EXPECT_EQ(errorOf([] { loadPlayer(6, false); }), corvane::err::kInvalidUseOfNull);
    exec("UPDATE Player SET Age = NULL WHERE PlayerID = 7");
    EXPECT_EQ(errorOf([] { loadPlayer(7, false); }), corvane::err::kInvalidUseOfNull);
    addMinorRow(9, kYear - 1, 1, 0, 0);
    // Player 9 is a batter, so B_PA is the column the summary reads; the Null must reach the
    // caller and not pass as zero.
    exec("UPDATE MinorStats SET B_PA = NULL WHERE PlayerID = 9");
    EXPECT_EQ(errorOf([] { loadPlayer(9, true); }), corvane::err::kInvalidUseOfNull);
    EXPECT_EQ(errorOf([] { loadPlayer(9, false); }), 0) << "the summary is read only when asked for";

    // A pitcher missing a split row: the load fails, and a save has already
    // written the Player row when it reaches the missing row.
    exec("DELETE FROM SplitControlStats WHERE PlayerID = 2 AND Type = 2 AND Split = 2");
    EXPECT_EQ(errorOf([] { loadPlayer(2, false); }), dao::errnum::kNoCurrentRecord);
    CPlayer p;
    p.setAge(40);
    // The same missing row stops the save, but only after the `Player` row and the first three
    // lines were updated.
    EXPECT_EQ(errorOf([&] { savePlayerRatings(p, 2, false); }), dao::errnum::kNoCurrentRecord);
    // The new age is stored although the call ended in an error, so a caller cannot take an error
    // to mean that nothing was written.
    EXPECT_EQ(column(2, "Age"), 40);
}
