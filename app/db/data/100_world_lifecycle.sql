-- Association template: what the season reset, the new-season history rows
-- and the season state read and clear besides the core tables.

-- Result columns of a game that the reset sets back.
ALTER TABLE Games ADD COLUMN PlayerOfTheGame LONG DEFAULT 0;
ALTER TABLE Games ADD COLUMN Attendance LONG DEFAULT 0;
ALTER TABLE Games ADD COLUMN GameTime LONG DEFAULT 0;
ALTER TABLE Games ADD COLUMN MinorCompleted BOOLEAN DEFAULT 0;
ALTER TABLE Games ADD COLUMN InningsPlayed_Minor LONG DEFAULT 0;
ALTER TABLE Games ADD COLUMN WinningPitcher_Minor LONG DEFAULT 0;
ALTER TABLE Games ADD COLUMN LosingPitcher_Minor LONG DEFAULT 0;
ALTER TABLE Games ADD COLUMN SavePitcher_Minor LONG DEFAULT 0;
ALTER TABLE Games ADD COLUMN PlayerOfTheGame_Minor LONG DEFAULT 0;
ALTER TABLE Games ADD COLUMN Attendance_Minor LONG DEFAULT 0;
ALTER TABLE Games ADD COLUMN GameTimeTemp_Minor LONG DEFAULT 0;
ALTER TABLE Games ADD COLUMN GameTimeWeather_Minor TEXT(255) COLLATE NOCASE;
ALTER TABLE Games ADD COLUMN RunsVis LONG DEFAULT 0;
ALTER TABLE Games ADD COLUMN HitsVis LONG DEFAULT 0;
ALTER TABLE Games ADD COLUMN ErrVis LONG DEFAULT 0;
ALTER TABLE Games ADD COLUMN RunsHome LONG DEFAULT 0;
ALTER TABLE Games ADD COLUMN HitsHome LONG DEFAULT 0;
ALTER TABLE Games ADD COLUMN ErrHome LONG DEFAULT 0;
ALTER TABLE Games ADD COLUMN HomeStarter LONG DEFAULT 0;
ALTER TABLE Games ADD COLUMN VisStarter LONG DEFAULT 0;
ALTER TABLE Games ADD COLUMN HomeStarter_Minor LONG DEFAULT 0;
ALTER TABLE Games ADD COLUMN VisStarter_Minor LONG DEFAULT 0;

-- Which team each player belonged to in each season (calendar year).
CREATE TABLE PlayerTeamHistory (
    PlayerID LONG DEFAULT 0,
    TeamID LONG DEFAULT 0,
    YearNumber LONG DEFAULT 0,
    -- The date of a move during the season; empty in season-start rows, so
    -- that those sort first.
    MonthNumber LONG,
    DayNumber LONG
);

CREATE UNIQUE INDEX PrimaryKey ON PlayerTeamHistory (PlayerID, TeamID, YearNumber) WITH PRIMARY;

-- Archived player seasons by season number (1 = the first season; 0 the
-- season under way).
CREATE TABLE PlayerAccum (
    PlayerID LONG DEFAULT 0,
    TeamID LONG DEFAULT 0,
    YearNumber LONG DEFAULT 0,
    PlayLevel LONG DEFAULT 0,
    PrimaryPos LONG DEFAULT 0,
    SecondaryPos LONG DEFAULT 0
);

CREATE INDEX PlayerID ON PlayerAccum (PlayerID, YearNumber);

-- Complete games and shutouts of pitchers.
CREATE TABLE PitcherGameEvents (
    PitcherID LONG DEFAULT 0,
    EventType LONG DEFAULT 0,
    GameID LONG DEFAULT 0,
    PlayLevel LONG DEFAULT 0
);

-- The transaction ledger.
CREATE TABLE Transactions (
    Sequence COUNTER,
    YearNumber LONG DEFAULT 0,
    TransactionType LONG DEFAULT 0,
    SourceTeamID LONG DEFAULT 0,
    TargetTeamID LONG DEFAULT 0,
    PlayerID LONG DEFAULT 0,
    VariableDate DATETIME COLLATE NOCASE,
    variable LONG DEFAULT 0,
    variable2 LONG DEFAULT 0,
    Variable3 LONG DEFAULT 0,
    VariableText1 TEXT(255) COLLATE NOCASE,
    VariableText2 TEXT(255) COLLATE NOCASE,
    RoundDrafted LONG DEFAULT 0,
    AmmyRound LONG DEFAULT 0,
    GUID_ID TEXT(36) COLLATE NOCASE
);

CREATE UNIQUE INDEX PrimaryKey ON Transactions (Sequence) WITH PRIMARY;

CREATE INDEX Player_Tran_Team ON Transactions (PlayerID, TransactionType, SourceTeamID);

CREATE INDEX Player_Tran_Year ON Transactions (PlayerID, TransactionType, YearNumber);

-- News issues: SpecialCode 0 is an ordinary issue, others special reports.
CREATE TABLE KVSN (
    KVSNID COUNTER,
    PublishDate DATETIME COLLATE NOCASE,
    SpecialCode LONG DEFAULT 0
);

CREATE UNIQUE INDEX PrimaryKey ON KVSN (KVSNID) WITH PRIMARY;

-- The stories of an issue.
CREATE TABLE KVSNStories (
    StoryID COUNTER,
    KVSNID LONG DEFAULT 0,
    HeaderText TEXT(255) COLLATE NOCASE
);

CREATE UNIQUE INDEX PrimaryKey ON KVSNStories (StoryID) WITH PRIMARY;

CREATE INDEX KVSNID ON KVSNStories (KVSNID);

-- Notable performances collected for the next issue.
CREATE TABLE KVSNNotables (
    NotableID COUNTER,
    PlayerID LONG DEFAULT 0
);

CREATE UNIQUE INDEX PrimaryKey ON KVSNNotables (NotableID) WITH PRIMARY;
