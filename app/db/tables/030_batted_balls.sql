-- Where batted balls go and who fields them, by the side of the plate the
-- batter hits from. Rows are written by tools/data/make_batted_ball_tables.py
-- from one modern season's league batting and fielding totals.

-- Base hits: how many hits of a kind (1 single .. 4 home run) went as a ball
-- type (G, F, L, P) to a location.
CREATE TABLE LeftyHits (
    hit_value LONG NOT NULL,
    TotalHits LONG NOT NULL,
    hitBallType TEXT(1) COLLATE NOCASE NOT NULL,
    hit_location TEXT(10) COLLATE NOCASE NOT NULL
);
CREATE INDEX hit_value ON LeftyHits (hit_value);

CREATE TABLE RightyHits (
    hit_value LONG NOT NULL,
    TotalHits LONG NOT NULL,
    hitBallType TEXT(1) COLLATE NOCASE NOT NULL,
    hit_location TEXT(10) COLLATE NOCASE NOT NULL
);
CREATE INDEX hit_value ON RightyHits (hit_value);

-- Outs in play: how many went as a ball type to a location.
CREATE TABLE LeftyOuts (
    TotalOuts LONG NOT NULL,
    hitBallType TEXT(1) COLLATE NOCASE NOT NULL,
    hit_location TEXT(10) COLLATE NOCASE NOT NULL
);

CREATE TABLE RightyOuts (
    TotalOuts LONG NOT NULL,
    hitBallType TEXT(1) COLLATE NOCASE NOT NULL,
    hit_location TEXT(10) COLLATE NOCASE NOT NULL
);

-- How many outs with a batted-ball code (type "_" location) were made by a
-- fielding position (1 to 9).
CREATE TABLE OutsWhoFielded (
    code TEXT(12) COLLATE NOCASE NOT NULL,
    TotalFielded LONG NOT NULL,
    fielded_by LONG NOT NULL
);
CREATE INDEX code ON OutsWhoFielded (code);

-- One row per out code that has fielders.
CREATE VIEW DistinctOutsWhoFielded AS SELECT DISTINCT code FROM OutsWhoFielded ORDER BY code;
