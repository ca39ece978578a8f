-- Reference tables of the simulation.

-- Climates of the regions, kept open by the weather generator: per month
-- from March to October the game-time temperature as a dice text (degrees
-- Fahrenheit). Rows are written by tools/data/make_climates.py.
CREATE TABLE Climates (
    ClimateID LONG NOT NULL,
    ClimateName TEXT(80) COLLATE NOCASE,
    TempRoll_MAR TEXT(20) COLLATE NOCASE NOT NULL,
    TempRoll_APR TEXT(20) COLLATE NOCASE NOT NULL,
    TempRoll_MAY TEXT(20) COLLATE NOCASE NOT NULL,
    TempRoll_JUN TEXT(20) COLLATE NOCASE NOT NULL,
    TempRoll_JUL TEXT(20) COLLATE NOCASE NOT NULL,
    TempRoll_AUG TEXT(20) COLLATE NOCASE NOT NULL,
    TempRoll_SEP TEXT(20) COLLATE NOCASE NOT NULL,
    TempRoll_OCT TEXT(20) COLLATE NOCASE NOT NULL
);

CREATE UNIQUE INDEX ClimateID ON Climates (ClimateID) WITH PRIMARY;
