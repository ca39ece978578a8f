-- Association template: what the box score and the pitchers' feats of a
-- finished game write besides the core tables.

-- Miscellaneous box-score events carry their level and, for a double play
-- turned, the fielders who turned it.
ALTER TABLE BoxMiscEvents ADD COLUMN PlayLevel LONG DEFAULT 0;
ALTER TABLE BoxMiscEvents ADD COLUMN Description TEXT(255) COLLATE NOCASE;

-- No-hitters thrown, over a career and for one team in one season.
ALTER TABLE CareerTotals ADD COLUMN NoHitters LONG DEFAULT 0;
ALTER TABLE CareerTotalsByTeam ADD COLUMN NoHitters LONG DEFAULT 0;
ALTER TABLE PostSeasonTotals ADD COLUMN NoHitters LONG DEFAULT 0;

-- The player's primary position, recorded when a totals row is made.
ALTER TABLE CareerTotals ADD COLUMN PrimaryPos LONG DEFAULT 0;
ALTER TABLE PostSeasonTotals ADD COLUMN PrimaryPos LONG DEFAULT 0;
