-- Association template: scouts and their evaluations of players.

-- One row per scout; each team has one (Team.ScoutID).
CREATE TABLE Scouts (
    ScoutsID INTEGER PRIMARY KEY AUTOINCREMENT,
    Age LONG DEFAULT 0,
    Yrs LONG DEFAULT 0,
    PitcherEval LONG DEFAULT 0,
    HitterEval LONG DEFAULT 0,
    DefenseEval LONG DEFAULT 0,
    PotentialEval LONG DEFAULT 0,
    LastName TEXT(50) COLLATE NOCASE,
    FirstName TEXT(50) COLLATE NOCASE,
    Greed LONG DEFAULT 0,
    SalaryRequest1 LONG DEFAULT 0,
    SalaryRequest2 LONG DEFAULT 0,
    SalaryRequest3 LONG DEFAULT 0,
    SalaryRequest4 LONG DEFAULT 0,
    SalaryRequest5 LONG DEFAULT 0,
    SalaryRequest6 LONG DEFAULT 0,
    SalaryRequest7 LONG DEFAULT 0,
    Rank LONG DEFAULT 0,
    ContractSalary LONG DEFAULT 0,
    ContractYears LONG DEFAULT 0,
    ContractYearsRemaining LONG DEFAULT 0
);

CREATE UNIQUE INDEX PrimaryKey ON Scouts (ScoutsID) WITH PRIMARY;

-- One row per scout and player.
CREATE TABLE ScoutEvals (
    PlayerID LONG,
    ScoutID LONG,
    FuturePotential LONG DEFAULT 0,
    Arm LONG DEFAULT 0,
    Hands LONG DEFAULT 0,
    Range LONG DEFAULT 0,
    Speed LONG DEFAULT 0,
    Contact LONG DEFAULT 0,
    Power LONG DEFAULT 0,
    Eye LONG DEFAULT 0,
    Stuff LONG DEFAULT 0,
    Velocity LONG DEFAULT 0,
    Control LONG DEFAULT 0,
    Endurance LONG DEFAULT 0,
    HoldRunner LONG DEFAULT 0,
    HitterDraftRating DOUBLE DEFAULT 0,
    HitterDraftRatingYouth DOUBLE DEFAULT 0,
    PitcherDraftRating DOUBLE DEFAULT 0,
    PitcherDraftRatingYouth DOUBLE DEFAULT 0,
    InSeasonContact LONG DEFAULT 0,
    InSeasonStuff LONG DEFAULT 0,
    InSeasonPower LONG DEFAULT 0,
    InSeasonYouth LONG DEFAULT 0,
    PercentRank DOUBLE DEFAULT 0,
    CurrentTradeValue LONG DEFAULT 0,
    OriginalTradeValue LONG
);

CREATE UNIQUE INDEX PrimaryKey ON ScoutEvals (PlayerID, ScoutID) WITH PRIMARY;

-- The players a team watches.
CREATE TABLE ShortList (
    PlayerID LONG,
    TeamID LONG
);

CREATE INDEX PrimaryKey ON ShortList (PlayerID, TeamID);
