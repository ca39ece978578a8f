-- Stored queries of the association: one row per query in MSysQueries.csv.
-- getBatterSplits counts a batter's plate appearances of one level against
-- pitchers of one hand up to a game; its parameters, in order: pPlayerID,
-- pPlayLevel, pPitcherHand, pLastGameID.
CREATE TABLE MSysQueries (
    Name TEXT(64) COLLATE NOCASE PRIMARY KEY,
    SQL LONGTEXT COLLATE NOCASE
);
