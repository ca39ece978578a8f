-- The signing phases of the off-season: the work table of the clubs'
-- offers, the players' wish of the week, and the phase's progress, by which
-- a phase broken off resumes at the round or week in progress.

CREATE TABLE FreeAgentAI (
    FreeAgentAIID INTEGER PRIMARY KEY AUTOINCREMENT,
    PlayerID LONG DEFAULT 0,
    TeamID LONG DEFAULT 0,
    YearOffer LONG DEFAULT 0,
    SalaryOffer DOUBLE DEFAULT 0,
    MagicNumber DOUBLE DEFAULT 0,
    TeamSequence LONG DEFAULT 0,
    PlayerSlot LONG DEFAULT 0,
    Scrub BOOLEAN DEFAULT 0,
    HumanOffer BOOLEAN DEFAULT 0,
    Signed BOOLEAN DEFAULT 0,
    IncreaseOfferChance DOUBLE DEFAULT 0
);

CREATE INDEX PlayerID ON FreeAgentAI (PlayerID);
CREATE INDEX TeamID ON FreeAgentAI (TeamID);
CREATE INDEX YearOffer ON FreeAgentAI (YearOffer);
CREATE INDEX SalaryOffer ON FreeAgentAI (SalaryOffer);

ALTER TABLE Player ADD COLUMN WhatHeWants LONG DEFAULT 0;
ALTER TABLE PlayerAccum ADD COLUMN WhatHeWants LONG DEFAULT 0;

-- One row while a phase runs: the last round or week committed (Stage 1:
-- decided, the owners' pages still to come; 2: done).
CREATE TABLE SigningPhase (
    Mode LONG DEFAULT 0,
    Week LONG DEFAULT 0,
    Stage LONG DEFAULT 0,
    SigningDate LONG DEFAULT 0,
    DryWeeks LONG DEFAULT 0,
    LastWeekSignings LONG DEFAULT 0,
    OpenMarket BOOLEAN DEFAULT 0
);

-- The clubs' running counts of the phase that the weekly recount keeps.
CREATE TABLE SigningPhaseTeam (
    TeamID LONG DEFAULT 0,
    AmateurQuota LONG DEFAULT 0,
    AmateursSigned LONG DEFAULT 0,
    OutOfMoney BOOLEAN DEFAULT 0,
    SignedScrub BOOLEAN DEFAULT 0,
    PitcherNeed1 LONG DEFAULT 0,
    PitcherNeed2 LONG DEFAULT 0,
    OffersStale BOOLEAN DEFAULT 0,
    SkipRest BOOLEAN DEFAULT 0,
    SkipToEnd BOOLEAN DEFAULT 0
);

-- AvgAgeByTeam: every club's average age, youngest first.
INSERT INTO MSysQueries (Name, SQL) VALUES ('AvgAgeByTeam',
'SELECT Avg(Player.Age) AS AvgAge, TeamPlayer.TeamID
 FROM TeamPlayer INNER JOIN Player ON TeamPlayer.PlayerID = Player.PlayerID
 GROUP BY TeamPlayer.TeamID');
