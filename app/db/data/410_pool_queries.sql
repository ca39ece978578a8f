-- The statistics work tables of the player pool and their analysis.
-- MakePitcherDraft2 and MakeFielderDraft2 make PitcherDraft and
-- FielderDraft anew from the active players' split lines (counts per 600
-- plate appearances; both splits added, so each total is per 1,200):
-- BAVG and SLG the average and slugging of the lines (allowed, for
-- pitchers), totHR, totDoubles, totWalks and totK their home runs,
-- doubles, walks and strikeouts. CompSeed is the improvement seed with two
-- points for every year under 30. AnalyzePitchers and AnalyzeHitters give
-- the statistics the ratings are made from, one row per player.
INSERT INTO MSysQueries (Name, SQL) VALUES ('MakePitcherDraft2',
'CREATE TABLE PitcherDraft AS
 SELECT Player.PlayerID, Player.Age, Player.ImprovementSeed AS Improvementseed,
        Player.ImprovementSeed + 2 * (30 - Player.Age) AS CompSeed,
        IIf(Sum(s.PA - s.BB - s.SH - s.SF) > 0,
            1.0 * Sum(s.Hits + s.Doubles + s.Triples + s.hr) / Sum(s.PA - s.BB - s.SH - s.SF), 0) AS BAVG,
        IIf(Sum(s.PA - s.BB - s.SH - s.SF) > 0,
            1.0 * Sum(s.Hits + 2 * s.Doubles + 3 * s.Triples + 4 * s.hr) / Sum(s.PA - s.BB - s.SH - s.SF), 0) AS SLG,
        Player.PitcherClass, Sum(s.hr) AS totHR, Sum(s.BB) AS totWalks, Sum(s.K) AS totK, Player.Pitches,
        Player.PrimaryPos, Player.SpareField2
 FROM Player INNER JOIN SplitControlStats AS s ON s.PlayerID = Player.PlayerID
 WHERE Player.Retired = False AND Player.PrimaryPos = 1 AND s.Type = 2
 GROUP BY Player.PlayerID');

INSERT INTO MSysQueries (Name, SQL) VALUES ('MakeFielderDraft2',
'CREATE TABLE FielderDraft AS
 SELECT Player.PlayerID, Player.Age, Player.ImprovementSeed AS Improvementseed,
        Player.ImprovementSeed + 2 * (30 - Player.Age) AS CompSeed,
        Sum(s.hr) AS totHR, Sum(s.Doubles) AS totDoubles, Player.PrimaryPos, Player.SecondaryPos,
        IIf(Sum(s.PA - s.BB - s.SH - s.SF) > 0,
            1.0 * Sum(s.Hits + s.Doubles + s.Triples + s.hr) / Sum(s.PA - s.BB - s.SH - s.SF), 0) AS BAVG,
        IIf(Sum(s.PA - s.BB - s.SH - s.SF) > 0,
            1.0 * Sum(s.Hits + 2 * s.Doubles + 3 * s.Triples + 4 * s.hr) / Sum(s.PA - s.BB - s.SH - s.SF), 0) AS SLG,
        Sum(s.BB) AS totWalks, Player.SpareField2
 FROM Player INNER JOIN SplitControlStats AS s ON s.PlayerID = Player.PlayerID
 WHERE Player.Retired = False AND s.Type = 1
 GROUP BY Player.PlayerID');

INSERT INTO MSysQueries (Name, SQL) VALUES ('AnalyzePitchers',
'SELECT PlayerID, PrimaryPos, SpareField2, BAVG AS Avg, totWalks AS BB, totK AS K, Pitches FROM PitcherDraft');

INSERT INTO MSysQueries (Name, SQL) VALUES ('AnalyzeHitters',
'SELECT PlayerID, PrimaryPos, SpareField2, BAVG AS Avg, totHR AS HR, totWalks AS BB FROM FielderDraft');

-- New players' names are checked against every player's: by this index.
CREATE INDEX FullName ON Player (LastName, FirstName);
