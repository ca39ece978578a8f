-- Season end: the yearly archive of results and standings, the history of
-- the league layout, the honours, and the marker of a rollover under way.

-- A play-off game is played in the park of its home team.
ALTER TABLE Games ADD COLUMN StadiumID LONG DEFAULT 0;

ALTER TABLE SeasonResults ADD COLUMN ScoutID LONG DEFAULT 0;
ALTER TABLE SeasonResults ADD COLUMN LeagueID LONG DEFAULT 0;
ALTER TABLE SeasonResults ADD COLUMN DivisionID LONG DEFAULT 0;
ALTER TABLE SeasonResults ADD COLUMN Payroll LONG DEFAULT 0;
ALTER TABLE SeasonResults ADD COLUMN DevSpending LONG DEFAULT 0;
ALTER TABLE SeasonResults ADD COLUMN gb DOUBLE DEFAULT 0;
ALTER TABLE SeasonResults ADD COLUMN PCT LONG DEFAULT 0;
ALTER TABLE SeasonResults ADD COLUMN WorldChamp BOOLEAN DEFAULT 0;

-- One row per calendar year: the league layout and the final standings.
CREATE TABLE AssnConfigsByYear (
    YearID LONG DEFAULT 0,
    AssnConfig LONG DEFAULT 0,
    StandingsHTML TEXT
);
CREATE UNIQUE INDEX AssnConfigsByYear_Year ON AssnConfigsByYear (YearID);

CREATE TABLE WorldHistory (
    YearNumber LONG DEFAULT 0,
    Configuration LONG DEFAULT 0
);
CREATE TABLE TeamHistory (
    TeamID LONG DEFAULT 0,
    YearNumber LONG DEFAULT 0,
    LeagueID LONG DEFAULT 0,
    DivisionID LONG DEFAULT 0
);
CREATE INDEX TeamHistory_Year ON TeamHistory (YearNumber);
CREATE TABLE LeagueHistory (
    YearNumber LONG DEFAULT 0,
    LeagueID LONG DEFAULT 0,
    LeagueName TEXT(50) COLLATE NOCASE,
    DH BOOLEAN DEFAULT 0
);
CREATE TABLE DivisionHistory (
    YearNumber LONG DEFAULT 0,
    DivisionID LONG DEFAULT 0,
    LeagueID LONG DEFAULT 0,
    DivisionName TEXT(50) COLLATE NOCASE
);

-- One row per player elected to the Hall of Fame.
CREATE TABLE HallOfFame (
    PlayerID LONG DEFAULT 0,
    YearElected LONG DEFAULT 0
);
CREATE UNIQUE INDEX HallOfFame_Player ON HallOfFame (PlayerID);

-- One row per player elected to an all-star team.
CREATE TABLE AllStarHistory (
    PlayerID LONG DEFAULT 0,
    Starter BOOLEAN DEFAULT 0,
    YearNumber LONG DEFAULT 0,
    Pos LONG DEFAULT 0,
    LeagueID LONG DEFAULT 0,
    Votes LONG DEFAULT 0,
    PitcherClass LONG
);
CREATE INDEX AllStarHistory_Year ON AllStarHistory (YearNumber, LeagueID);
