-- Dice tables of fictional-player generation. Rows are written by
-- tools/data/make_player_generation.py from the players of the 2000-2009
-- major-league seasons (public baseball archive: People, Appearances,
-- Batting, Pitching, Teams).

-- Percent of new players at positions 1 (P) to 9 (RF), one row; the
-- generator reads the columns by their order.
CREATE TABLE posGeneration (
    PctP DOUBLE,
    PctC DOUBLE,
    Pct1B DOUBLE,
    Pct2B DOUBLE,
    Pct3B DOUBLE,
    PctSS DOUBLE,
    PctLF DOUBLE,
    PctCF DOUBLE,
    PctRF DOUBLE
);

-- Dice of a rolled line per 600 plate appearances: rows 1 to 9 how the
-- players of a position bat, row 10 what pitchers allow. Columns after
-- posit are read by their order.
CREATE TABLE BattingSeedsByPos (
    posit LONG NOT NULL,
    Singles TEXT(20) COLLATE NOCASE,
    Doubles TEXT(20) COLLATE NOCASE,
    Triples TEXT(20) COLLATE NOCASE,
    HomeRuns TEXT(20) COLLATE NOCASE,
    HomeRunsAgain TEXT(20) COLLATE NOCASE,
    Walks TEXT(20) COLLATE NOCASE,
    Strikeouts TEXT(20) COLLATE NOCASE,
    SacHits TEXT(20) COLLATE NOCASE,
    SacFlies TEXT(20) COLLATE NOCASE
);
CREATE UNIQUE INDEX PrimaryKey ON BattingSeedsByPos (posit) WITH PRIMARY;

-- Speed by speed class, arm, range, durability and hands dice by
-- position; the hold-runners dice of pitchers in the first row.
CREATE TABLE SubjectiveRolls (
    Pos LONG NOT NULL,
    SpeedRollClass1 TEXT(20) COLLATE NOCASE,
    SpeedRollClass2 TEXT(20) COLLATE NOCASE,
    SpeedRollClass3 TEXT(20) COLLATE NOCASE,
    ArmRoll TEXT(20) COLLATE NOCASE,
    RangeRoll TEXT(20) COLLATE NOCASE,
    DurabilityRoll TEXT(20) COLLATE NOCASE,
    HandsRoll TEXT(20) COLLATE NOCASE,
    HoldRunnerRoll TEXT(20) COLLATE NOCASE
);
CREATE UNIQUE INDEX PrimaryKey ON SubjectiveRolls (Pos) WITH PRIMARY;

-- Sixteen heights a position (5'7 to 6'10) and the weight of each in the
-- height lottery.
CREATE TABLE HeightRollsByPos (
    Position LONG NOT NULL,
    Height TEXT(10) COLLATE NOCASE NOT NULL,
    Value LONG
);
CREATE UNIQUE INDEX PrimaryKey ON HeightRollsByPos (Position, Height) WITH PRIMARY;

-- Body weights of a height: ranges of 10 pounds and the weight of each.
CREATE TABLE WeightRollsByHeight (
    Height TEXT(10) COLLATE NOCASE NOT NULL,
    Value LONG,
    WeightRollMin LONG,
    WeightRollMax LONG
);
CREATE INDEX Height ON WeightRollsByHeight (Height);
