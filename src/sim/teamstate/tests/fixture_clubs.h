// Test and benchmark support: complete clubs written into an open
// association. Each club has 25 active players (13 position players covering
// every position, with secondary positions; five starters, six middle
// relievers and a closer), four split lines per player, its pitching staff
// and its lineups against left- and right-handed starters; on request its
// minor-league squads too. Header-only and free of the test framework, so
// that the benchmarks build the same clubs.
#pragma once

#include <array>
#include <cstdint>

#include "platform/dao/dao.h"
#include "records/record_types.h"

namespace corvane::test {

class FixtureClubs {
public:
    static constexpr std::int32_t kMajors = records::levelMajors;
    static constexpr std::int32_t kPlayersPerTeam = 25;
    static constexpr std::int32_t kPositionPlayers = 13;
    static constexpr std::int32_t kStarters = 5;
    static constexpr std::int32_t kMiddleRelievers = 6;

    // The players of a club: ids base + 1 .. base + 25, base 100 x team id.
    // Slots 1-13 position players, 14-18 starters (depth 1-5), 19-24
    // middle relievers (depth 1-6), 25 the closer.
    static constexpr std::int32_t playerID(std::int32_t teamID, std::int32_t slot) { return 100 * teamID + slot; }
    static constexpr std::int32_t starterID(std::int32_t teamID, std::int32_t depth) {
        return playerID(teamID, kPositionPlayers + depth);
    }
    static constexpr std::int32_t relieverID(std::int32_t teamID, std::int32_t depth) {
        return playerID(teamID, kPositionPlayers + kStarters + depth);
    }
    static constexpr std::int32_t closerID(std::int32_t teamID) { return playerID(teamID, kPlayersPerTeam); }

    // Stores the club's two lineups again: with the designated hitter nine
    // rows (one at position 10), without it the eight fielders in order.
    static void storeLineups(dao::Database& db, std::int32_t teamID, bool withDH) {
        db.Execute("DELETE FROM LineupPlayer WHERE LineupID IN (SELECT LineUpID FROM LineUp WHERE TeamID = ?)",
                   {teamID});
        db.Execute("DELETE FROM LineUp WHERE TeamID = ?", {teamID});
        // Batting order: the club slot of each batter and his position.
        struct Spot {
            std::int32_t slot, pos;
        };
        // Against left-handers the right-handed DH bats cleanup.
        const std::array<Spot, 9> vsLeft{{{7, 8}, {3, 4}, {2, 3}, {9, 10}, {4, 5}, {8, 9}, {6, 7}, {5, 6}, {1, 2}}};
        // Against right-handers the left-handed fourth outfielder is the DH.
        const std::array<Spot, 9> vsRight{{{7, 8}, {5, 6}, {2, 3}, {13, 10}, {4, 5}, {8, 9}, {6, 7}, {1, 2}, {3, 4}}};
        for (const std::int32_t type : {1, 2}) {
            db.Execute("INSERT INTO LineUp (TeamID, LineUpName, Type, PlayLevel) VALUES (?, ?, ?, 2)",
                       {teamID, type == 1 ? "VsL" : "VsR", type});
            const std::int32_t lineupID =
                db.OpenRecordset("SELECT MAX(LineUpID) FROM LineUp WHERE TeamID = ? AND Type = ?", dao::dbOpenSnapshot,
                                 0, {teamID, type})
                    ->getValue(0)
                    .toLong();
            std::int32_t battingPos = 0;
            for (const Spot& s : type == 1 ? vsLeft : vsRight) {
                if (!withDH && s.pos == 10) continue;
                db.Execute("INSERT INTO LineupPlayer (LineupID, PlayerID, BattingPos, FieldingPos) VALUES (?, ?, ?, ?)",
                           {lineupID, playerID(teamID, s.slot), ++battingPos, s.pos});
            }
        }
    }

private:
    struct Batter {
        const char* first;
        const char* last;
        std::int32_t pos, secondary, bats, throws;
        std::int32_t contact, power, eye, speed, arm, range, hands, durability;
        double avg;
        std::int32_t hr;
    };
    struct Pitcher {
        const char* first;
        const char* last;
        std::int32_t pitcherClass, throws, velocity, stuff, control, hold, durability, pitches;
        std::int32_t games, starts, outs;
        double era;
    };

    // Ratings are on the 1-100 scale; pitch counts are a rested arm's.
    static const std::array<Batter, kPositionPlayers>& batters() {
        static const std::array<Batter, kPositionPlayers> rows{{
            {"Rafael", "Ortega", 2, 3, 2, 2, 55, 45, 50, 30, 80, 55, 70, 75, 0.262, 3},
            {"Derek", "Hollis", 3, 9, 1, 1, 70, 80, 65, 35, 50, 45, 60, 85, 0.291, 6},
            {"Tomas", "Reyes", 4, 6, 2, 2, 75, 35, 60, 70, 60, 75, 80, 80, 0.284, 1},
            {"Casey", "Brandt", 5, 3, 2, 2, 60, 70, 55, 45, 75, 60, 65, 80, 0.268, 5},
            {"Miguel", "Santos", 6, 4, 5, 2, 68, 40, 58, 80, 78, 85, 85, 78, 0.277, 2},
            {"Nate", "Coleman", 7, 9, 1, 1, 62, 65, 70, 55, 55, 55, 50, 82, 0.259, 4},
            {"Andre", "Wallace", 8, 7, 2, 2, 72, 50, 62, 90, 65, 88, 70, 84, 0.298, 3},
            {"Jesse", "Marlow", 9, 7, 1, 1, 64, 72, 55, 50, 85, 60, 60, 80, 0.271, 5},
            {"Victor", "Kane", 3, 7, 2, 2, 58, 88, 60, 25, 40, 30, 45, 70, 0.255, 7},
            {"Bill", "Dowd", 2, 3, 2, 2, 45, 30, 40, 20, 70, 45, 65, 65, 0.231, 1},
            {"Luis", "Paredes", 4, 6, 5, 2, 60, 25, 50, 65, 60, 70, 75, 72, 0.248, 0},
            {"Gary", "Fenwick", 5, 3, 2, 2, 52, 45, 48, 35, 65, 50, 60, 70, 0.240, 1},
            {"Owen", "Pratt", 8, 9, 1, 1, 66, 55, 60, 75, 60, 75, 65, 76, 0.263, 2},
        }};
        return rows;
    }
    static const std::array<Pitcher, kStarters + kMiddleRelievers + 1>& pitchers() {
        static const std::array<Pitcher, kStarters + kMiddleRelievers + 1> rows{{
            {"Cal", "Whitaker", 1, 2, 85, 80, 70, 60, 85, 110, 4, 4, 84, 3.21},
            {"Ray", "Dunleavy", 1, 1, 75, 70, 80, 75, 80, 105, 4, 4, 78, 3.64},
            {"Hector", "Vidal", 1, 2, 80, 65, 65, 55, 75, 100, 4, 4, 72, 4.02},
            {"Sam", "Okafor", 1, 2, 70, 72, 75, 60, 80, 100, 4, 4, 70, 4.31},
            {"Ned", "Lusk", 1, 1, 68, 60, 70, 70, 70, 95, 4, 4, 66, 4.75},
            {"Paul", "Garrity", 2, 2, 72, 60, 65, 55, 70, 60, 8, 0, 30, 3.90},
            {"Jim", "Abreu", 2, 1, 70, 62, 60, 65, 75, 50, 9, 0, 27, 3.55},
            {"Eli", "Snead", 2, 2, 78, 66, 55, 50, 65, 40, 10, 0, 30, 3.10},
            {"Ty", "Boyle", 2, 2, 74, 58, 62, 60, 70, 40, 8, 0, 24, 4.40},
            {"Dom", "Rizzo", 2, 1, 66, 64, 70, 70, 72, 45, 7, 0, 21, 3.85},
            {"Wes", "Harlan", 2, 2, 76, 70, 58, 55, 68, 35, 9, 0, 27, 2.95},
            {"Mack", "Torrance", 3, 2, 92, 85, 68, 50, 75, 30, 10, 0, 30, 2.40},
        }};
        return rows;
    }

    // Position ratings: full strength at the primary position, most of it
    // at the secondary one, half elsewhere; pitchers field only as pitchers.
    static std::array<std::int32_t, 10> reductions(std::int32_t primary, std::int32_t secondary) {
        std::array<std::int32_t, 10> r{};
        for (std::int32_t p = 1; p <= 9; ++p) r[static_cast<std::size_t>(p)] = primary == 1 ? 30 : p == 1 ? 0 : 50;
        if (secondary > 0) r[static_cast<std::size_t>(secondary)] = 90;
        r[static_cast<std::size_t>(primary)] = 100;
        return r;
    }

    // A position player's rows, his ratings lowered by `down`.
    static void writeBatter(dao::Database& db, std::int32_t id, std::int32_t teamID, const Batter& b, std::int32_t age,
                            std::int32_t level, std::int32_t down, std::int32_t games) {
        insertPlayer(db, id, teamID, b.first, b.last, age, b.pos, b.secondary, 0, b.bats, b.throws, level);
        db.Execute(
            "UPDATE Player SET ContactRating = ?, PowerRating = ?, EyeRating = ?, speed = ?, arm = ?, "
            "range = ?, Hands = ?, Durability = ?, B_AVG = ?, B_HR = ?, G = ? WHERE PlayerID = ?",
            {b.contact - down, b.power - down, b.eye - down, b.speed - down, b.arm - down, b.range - down,
             b.hands - down, b.durability, b.avg, b.hr, games, id});
        insertSplits(db, id, false, b.power - down, b.contact - down);
    }
    // A pitcher's rows, his ratings lowered by `down`.
    static void writePitcher(dao::Database& db, std::int32_t id, std::int32_t teamID, const Pitcher& p,
                             std::int32_t age, std::int32_t level, std::int32_t down) {
        insertPlayer(db, id, teamID, p.first, p.last, age, 1, 0, p.pitcherClass, p.throws, p.throws, level);
        db.Execute(
            "UPDATE Player SET VelocityRating = ?, StuffRating = ?, ControlRating = ?, HoldRating = ?, "
            "Durability = ?, Pitches = ?, AvailPitches = ?, G = ?, GS = ?, OutsPitched = ?, P_Era = ?, "
            "ContactRating = 10, PowerRating = 5, EyeRating = 10, speed = 30, arm = 60, range = 40, Hands = 50, "
            "B_AVG = 0.1 WHERE PlayerID = ?",
            {p.velocity - down, p.stuff - down, p.control - down, p.hold, p.durability, p.pitches, p.pitches, p.games,
             p.starts, p.outs, p.era, id});
        insertSplits(db, id, true, p.stuff - down, p.control - down);
    }

    static void insertPlayer(dao::Database& db, std::int32_t id, std::int32_t teamID, const char* first,
                             const char* last, std::int32_t age, std::int32_t pos, std::int32_t secondary,
                             std::int32_t pitcherClass, std::int32_t bats, std::int32_t throws, std::int32_t level) {
        const auto red = reductions(pos, secondary);
        db.Execute(
            "INSERT INTO Player (PlayerID, FirstName, LastName, Age, PrimaryPos, SecondaryPos, Category, PitcherClass, "
            "PlayLevel, Disabled, Bats, Throws, Rest, Greed, ImprovementSeed, ContractSalary, Pos1Reduction, "
            "Pos2Reduction, Pos3Reduction, Pos4Reduction, Pos5Reduction, Pos6Reduction, Pos7Reduction, "
            "Pos8Reduction, Pos9Reduction) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, 100, 50, 50, 1500, ?, ?, ?, "
            "?, ?, ?, ?, ?, ?)",
            {id, first, last, age, pos, secondary, pos == 1 ? 2 : 1, pitcherClass, level, bats, throws, red[1], red[2],
             red[3], red[4], red[5], red[6], red[7], red[8], red[9]});
        db.Execute("INSERT INTO TeamPlayer (PlayerID, TeamID) VALUES (?, ?)", {id, teamID});
    }

    // Four split lines per player, counts per 600 plate appearances; the
    // opposite hand does a little better against him.
    static void insertSplits(dao::Database& db, std::int32_t id, bool pitcher, std::int32_t power,
                             std::int32_t contact) {
        for (const std::int32_t type : {1, 2}) {
            for (const std::int32_t split : {1, 2}) {
                const bool batting = type == 1;
                const std::int32_t edge = split == 1 ? -4 : 4;
                std::int32_t singles = batting ? 70 + contact / 3 + edge : 100 - contact / 4 - edge;
                std::int32_t homers = batting ? 4 + power / 5 + edge / 2 : 24 - power / 6 - edge / 2;
                if (!batting && !pitcher) {
                    singles = 150;
                    homers = 40;
                }
                db.Execute(
                    "INSERT INTO SplitControlStats (PlayerID, Type, Split, PA, Hits, Doubles, Triples, hr, BB, K, SH, "
                    "SF) VALUES (?, ?, ?, 600, ?, ?, ?, ?, ?, ?, 4, 4)",
                    {id, type, split, singles, 28 + edge / 2, 3, homers, 52 + edge, batting ? 105 - edge : 118 + edge});
            }
        }
    }

public:
    // The club's minor-league squads at the three levels: per level the
    // nine regulars of the lineup, the five starters, two relievers and the
    // closer, five rating points weaker a level down.
    static constexpr std::int32_t kFarmPlayers = 17;
    static constexpr std::int32_t farmID(std::int32_t teamID, std::int32_t levelIndex, std::int32_t n) {
        return 10000 + 1000 * teamID + 100 * levelIndex + n;
    }
    static void addFarm(dao::Database& db, std::int32_t teamID) {
        constexpr std::array<std::int32_t, 3> kLevels{records::minorLevel_AAA, records::minorLevel_AA,
                                                      records::minorLevel_A};
        constexpr std::array<std::size_t, 8> kFarmPitchers{0, 1, 2, 3, 4, 5, 6, kStarters + kMiddleRelievers};
        for (std::int32_t li = 1; li <= 3; ++li) {
            const std::int32_t level = kLevels[static_cast<std::size_t>(li - 1)];
            const std::int32_t down = 5 * li;
            std::int32_t n = 0;
            for (std::size_t slot = 0; slot < 9; ++slot) {
                ++n;
                writeBatter(db, farmID(teamID, li, n), teamID, batters()[slot], 20 + n % 5, level, down, 0);
            }
            for (const std::size_t p : kFarmPitchers) {
                ++n;
                writePitcher(db, farmID(teamID, li, n), teamID, pitchers()[p], 20 + n % 5, level, down);
            }
        }
    }

    // Writes a club into its existing Team row: manager settings, players,
    // split lines, pitching staff and both lineups; gamesPlayed is its
    // Wins + Losses.
    static void addClub(dao::Database& db, std::int32_t teamID, std::int32_t gamesPlayed) {
        db.Execute("UPDATE Team SET Wins = ?, Losses = ? WHERE TeamID = ?",
                   {gamesPlayed / 2 + 1, gamesPlayed / 2 - 1, teamID});
        db.Execute(
            "UPDATE Team SET RotationType = 5, CurrentPitchingRotationTurn = 1, HumanOwned = 0, "
            "mgr_autoRosterMoves = -1, mgr_autoRest = 4, mgr_autoShuffle = 3, mgr_autoShuffleMinors = 5, "
            "mgr_autoInjury = 2, mgr_autoPinchHit = 3, mgr_autoPinchRun = 3, mgr_autoSteal = 3, mgr_autoDisable = 3, "
            "mgr_autoHitAndRun = 3, mgr_autoSacrafice = 3, mgr_DefensiveSubs = 3, mgr_autoIBB = 3, "
            "mgr_AutoPitchAround = 3, mgr_AutoIFIn = 3, mgr_AutoPitchOut = 3, mgr_autoHook = 2 WHERE TeamID = ?",
            {teamID});
        std::int32_t slot = 0;
        for (const Batter& b : batters()) {
            ++slot;
            writeBatter(db, playerID(teamID, slot), teamID, b, 24 + slot % 9, kMajors, 0,
                        slot <= 9 ? gamesPlayed : gamesPlayed / 2);
        }
        std::array<std::int32_t, 4> depth{};
        for (const Pitcher& p : pitchers()) {
            const std::int32_t id = playerID(teamID, ++slot);
            writePitcher(db, id, teamID, p, 23 + slot % 11, kMajors, 0);
            const std::int32_t role = p.pitcherClass;  // 1 starter, 2 middle relief, 3 closer
            db.Execute(
                "INSERT INTO PitchingStaffRoles (TeamID, PlayerID, PlayLevel, Role, Depth) VALUES (?, ?, 2, ?, ?)",
                {teamID, id, role, ++depth[static_cast<std::size_t>(role)]});
        }
        storeLineups(db, teamID, true);
    }
};

}  // namespace corvane::test
