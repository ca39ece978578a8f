-- Association template: leagues, divisions, teams, regions and rosters.

-- One row per league.
CREATE TABLE League (
    LeagueID LONG,
    LeagueName TEXT(50) COLLATE NOCASE,
    DH BOOLEAN DEFAULT 0
);

CREATE UNIQUE INDEX PrimaryKey ON League (LeagueID) WITH PRIMARY;

-- Divisions, numbered across the leagues in league order.
CREATE TABLE Division (
    LeagueID LONG DEFAULT 0,
    DivisionID LONG DEFAULT 0,
    DivisionName TEXT(50) COLLATE NOCASE
);

CREATE UNIQUE INDEX LEAGUE_DIV ON Division (LeagueID, DivisionID);

-- One row per team; TeamID runs from 1 to World.NumTeams.
CREATE TABLE Team (
    TeamID LONG,
    TeamName TEXT(50) COLLATE NOCASE,
    NickName TEXT(50) COLLATE NOCASE,
    regionID LONG DEFAULT 0,
    LeagueID LONG DEFAULT 0,
    DivisionID LONG DEFAULT 0,
    DivisionSequence LONG DEFAULT 0,
    ScoutID LONG DEFAULT 0,
    HomeStadium LONG DEFAULT 0,
    Logo TEXT(255) COLLATE NOCASE,
    HumanOwned BOOLEAN DEFAULT 0,
    RotationType LONG DEFAULT 0,
    PrevRotationSize LONG DEFAULT 0,
    Wins LONG DEFAULT 0,
    Losses LONG DEFAULT 0,
    WinsMinors LONG DEFAULT 0,
    LossesMinors LONG DEFAULT 0,
    RunsFrom LONG DEFAULT 0,
    RunsAgainst LONG DEFAULT 0,
    RunsFromMinor LONG DEFAULT 0,
    RunsAgainstMinor LONG DEFAULT 0,
    CurrentPitchingRotationTurn LONG DEFAULT 0,
    CurrentPitchingRotationTurnMinors LONG DEFAULT 0,
    GMState LONG DEFAULT 0,
    GMStateLastChanged DATETIME COLLATE NOCASE,
    DaysSinceLastTalentEval LONG DEFAULT 0,
    DaysTillStateReCalc LONG DEFAULT 0,
    ApprovalRating LONG DEFAULT 0,
    FranchisePoints DOUBLE DEFAULT 0,
    AdjustedFranchisePoints DOUBLE DEFAULT 0,
    ForceLahman TEXT(10) COLLATE NOCASE,
    LahmanTeamID TEXT(10) COLLATE NOCASE,
    SpareTextField1 TEXT(255) COLLATE NOCASE,
    SpareTextField2 TEXT(255) COLLATE NOCASE,
    SpareTextField3 TEXT(255) COLLATE NOCASE,
    Password TEXT(8) COLLATE NOCASE,
    eMail TEXT(50) COLLATE NOCASE,
    OtherInfo TEXT(255) COLLATE NOCASE,
    OwnerName TEXT(50) COLLATE NOCASE,
    WebSite TEXT(255) COLLATE NOCASE,
    MiscDataXML LONGTEXT COLLATE NOCASE,
    TripleA TEXT(50) COLLATE NOCASE,
    DoubleA TEXT(50) COLLATE NOCASE,
    SingleA TEXT(50) COLLATE NOCASE,
    mgr_autoRest LONG DEFAULT 0,
    mgr_autoInjury LONG DEFAULT 0,
    mgr_autoShuffle LONG DEFAULT 0,
    mgr_autoShuffleMinors LONG DEFAULT 0,
    mgr_autoRosterMoves LONG DEFAULT 0,
    mgr_autoPinchHit LONG DEFAULT 0,
    mgr_autoPinchRun LONG DEFAULT 0,
    mgr_autoHook LONG DEFAULT 0,
    mgr_autoSteal LONG DEFAULT 0,
    mgr_autoDisable LONG DEFAULT 0,
    mgr_autoHitAndRun LONG DEFAULT 0,
    mgr_autoSacrafice LONG DEFAULT 0,
    mgr_autoIBB LONG DEFAULT 0,
    mgr_AutoPitchAround LONG DEFAULT 0,
    mgr_AutoPitchOut LONG DEFAULT 0,
    mgr_AutoIFIn LONG DEFAULT 0,
    mgr_DefensiveSubs LONG DEFAULT 0,
    mgr_ignoreTradeProposals BOOLEAN DEFAULT 0
);

CREATE UNIQUE INDEX PrimaryKey ON Team (TeamID) WITH PRIMARY;

CREATE INDEX ScoutID ON Team (ScoutID);

-- Which club holds which player; at most one row per player.
CREATE TABLE TeamPlayer (
    PlayerID LONG,
    TeamID LONG,
    RoundDrafted LONG DEFAULT 0
);

CREATE UNIQUE INDEX PrimaryKey ON TeamPlayer (TeamID, PlayerID) WITH PRIMARY;

CREATE INDEX PlayerID ON TeamPlayer (PlayerID);

-- The association's own copy of the regions.
CREATE TABLE Regions (
    RegionsID INTEGER PRIMARY KEY AUTOINCREMENT,
    RegionDesc TEXT(255) COLLATE NOCASE,
    Population LONG,
    Mult DOUBLE,
    FranchisePoints DOUBLE,
    StateProvince TEXT(255) COLLATE NOCASE,
    ClimatesID LONG
);

CREATE UNIQUE INDEX PrimaryKey ON Regions (RegionsID) WITH PRIMARY;

-- One row per pitcher who holds a staff role.
CREATE TABLE PitchingStaffRoles (
    TeamID LONG DEFAULT 0,
    PlayerID LONG DEFAULT 0,
    PlayLevel LONG DEFAULT 0,
    Role LONG DEFAULT 0,
    Depth LONG DEFAULT 0
);

CREATE INDEX PlayerID ON PitchingStaffRoles (PlayerID);
-- A team's staff is looked up before every game.
CREATE INDEX TeamID ON PitchingStaffRoles (TeamID);

-- One row per lineup.
CREATE TABLE LineUp (
    LineUpID INTEGER PRIMARY KEY AUTOINCREMENT,
    TeamID LONG DEFAULT 0,
    LineUpName TEXT(50) COLLATE NOCASE,
    Type LONG DEFAULT 0,
    PlayLevel LONG DEFAULT 0
);

CREATE UNIQUE INDEX PrimaryKey ON LineUp (LineUpID) WITH PRIMARY;

-- One row per player of a lineup.
CREATE TABLE LineupPlayer (
    LineupID LONG DEFAULT 0,
    PlayerID LONG DEFAULT 0,
    BattingPos LONG DEFAULT 0,
    FieldingPos LONG DEFAULT 0
);

CREATE INDEX PlayerID ON LineupPlayer (PlayerID);
-- The lineup's rows, read before every game (and kept with their LineUp row).
CREATE INDEX LineupID ON LineupPlayer (LineupID);

-- Custom simulation values of the association, stored as text.
CREATE TABLE CustomSettings (
    SettingsName TEXT(255) COLLATE NOCASE,
    SettingsValue TEXT(255) COLLATE NOCASE
);

CREATE INDEX PrimaryKey ON CustomSettings (SettingsName);
