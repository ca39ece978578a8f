-- The yearly ageing pass reads one row per age from 17 on; the last row
-- stands for every older age. Rows are written by
-- tools/data/make_aging_tables.py from season lines of 1961-2024.
--
-- agingRolls: dice texts per stat (change size, adjustment) and the yearly
-- change of a pitcher's pitch stamina.
CREATE TABLE agingRolls (
    Age LONG,
    [1BRoll] TEXT(20) COLLATE NOCASE,
    [1BAdj] TEXT(20) COLLATE NOCASE,
    [2BRoll] TEXT(20) COLLATE NOCASE,
    [2BAdj] TEXT(20) COLLATE NOCASE,
    [3BRoll] TEXT(20) COLLATE NOCASE,
    [3BAdj] TEXT(20) COLLATE NOCASE,
    HRRoll TEXT(20) COLLATE NOCASE,
    HRAdj TEXT(20) COLLATE NOCASE,
    BBRoll TEXT(20) COLLATE NOCASE,
    BBAdj TEXT(20) COLLATE NOCASE,
    KRoll TEXT(20) COLLATE NOCASE,
    KAdj TEXT(20) COLLATE NOCASE,
    PitchesRoll TEXT(20) COLLATE NOCASE
);
CREATE UNIQUE INDEX PrimaryKey ON agingRolls (Age) WITH PRIMARY;

-- agingRolls2: how much better a batter of that age is than a year before,
-- per stat (the delta method over consecutive seasons; strikeouts counted
-- the other way, so that above 1 is always better).
CREATE TABLE agingRolls2 (
    Age LONG,
    [1BRoll] DOUBLE,
    [2BRoll] DOUBLE,
    [3BRoll] DOUBLE,
    HRRoll DOUBLE,
    BBRoll DOUBLE,
    KRoll DOUBLE
);
CREATE UNIQUE INDEX PrimaryKey ON agingRolls2 (Age) WITH PRIMARY;
