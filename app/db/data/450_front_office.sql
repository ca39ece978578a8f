-- The front office: a scout's average value per position of the major
-- leaguers he valued in his last club-wide pass, and each club's greatest
-- needs.
CREATE TABLE ScoutTradeAI (
    ScoutID LONG,
    LeagueAvg1 DOUBLE DEFAULT 0,
    LeagueAvg2 DOUBLE DEFAULT 0,
    LeagueAvg3 DOUBLE DEFAULT 0,
    LeagueAvg4 DOUBLE DEFAULT 0,
    LeagueAvg5 DOUBLE DEFAULT 0,
    LeagueAvg6 DOUBLE DEFAULT 0,
    LeagueAvg7 DOUBLE DEFAULT 0,
    LeagueAvg8 DOUBLE DEFAULT 0,
    LeagueAvg9 DOUBLE DEFAULT 0
);

CREATE UNIQUE INDEX PrimaryKey ON ScoutTradeAI (ScoutID) WITH PRIMARY;

CREATE TABLE TeamNeeds (
    TeamID LONG,
    Posit LONG,
    NeedPriority LONG,
    DateLastModified DATETIME
);

CREATE INDEX PrimaryKey ON TeamNeeds (TeamID, Posit);
