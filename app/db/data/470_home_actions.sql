-- SpringTrainingResults: one line per rostered player of the last spring
-- training (display only: the team page shows them as spring statistics).
-- bavg is the (opponents') average times 1000 with four decimals; era
-- (times 100) and iP belong to pitchers and stay Null for batters.
CREATE TABLE SpringTrainingResults (
    PlayerID LONG,
    PA LONG DEFAULT 0,
    h LONG DEFAULT 0,
    Doubles LONG DEFAULT 0,
    Triples LONG DEFAULT 0,
    hr LONG DEFAULT 0,
    BB LONG DEFAULT 0,
    K LONG DEFAULT 0,
    bavg CURRENCY DEFAULT 0,
    era LONG,
    iP DOUBLE
);

-- ExpansionYears: one row per year in which the association expanded.
CREATE TABLE ExpansionYears (
    ExpansionYear LONG
);

-- AvgMajorLeagueSplits: the league-average rating lines of the players on
-- major-league rosters, per 600 plate appearances like the split lines they
-- come from: the batting line (Type 1) first, then the pitching line
-- (Type 2). No row while no player is on a major-league roster.
INSERT INTO MSysQueries (Name, SQL) VALUES ('AvgMajorLeagueSplits',
'SELECT s.Type AS Type, Avg(s.Hits) AS h, Avg(s.Doubles) AS Doubles, Avg(s.Triples) AS Triples,
        Avg(s.hr) AS hr, Avg(s.K) AS K, Avg(s.BB) AS BB
 FROM (SplitControlStats AS s INNER JOIN Player ON s.PlayerID = Player.PlayerID)
      INNER JOIN TeamPlayer ON TeamPlayer.PlayerID = Player.PlayerID
 WHERE Player.PlayLevel = 2 AND Player.Retired = False
   AND ((s.Type = 1 AND Player.PrimaryPos <> 1) OR (s.Type = 2 AND Player.PrimaryPos = 1))
 GROUP BY s.Type');
