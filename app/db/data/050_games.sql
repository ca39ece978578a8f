-- Association template: the schedule, plate-appearance rows, game logs and box scores.

-- One row per scheduled game; GamesID order is the order of play.
CREATE TABLE Games (
    GamesID LONG,
    HomeTeamID LONG DEFAULT 0,
    VisTeamID LONG DEFAULT 0,
    GameMonth LONG DEFAULT 0,
    GameDay LONG DEFAULT 0,
    GameType LONG DEFAULT 0,
    Completed BOOLEAN DEFAULT 0,
    HomeScore LONG DEFAULT 0,
    VisScore LONG DEFAULT 0,
    HomeScore_Minor LONG DEFAULT 0,
    VisScore_Minor LONG DEFAULT 0,
    InningsPlayed LONG DEFAULT 0,
    GameTimeTemp LONG DEFAULT 0,
    GameTimeWeather TEXT(255) COLLATE NOCASE,
    WinningPitcher LONG DEFAULT 0,
    LosingPitcher LONG DEFAULT 0,
    SavePitcher LONG DEFAULT 0
);

CREATE UNIQUE INDEX PrimaryKey ON Games (GamesID) WITH PRIMARY;
-- The games of a date are looked up for every club each day.
CREATE INDEX GameDate ON Games (GameMonth, GameDay);

-- One row per completed plate appearance.
CREATE TABLE Outcomes2 (
    GameEventID INTEGER PRIMARY KEY AUTOINCREMENT,
    PitcherID LONG DEFAULT 0,
    BatterID LONG DEFAULT 0,
    HomeTeamPlayerID LONG DEFAULT 0,
    PitcherHand LONG DEFAULT 0,
    NumOutsOnPlay LONG DEFAULT 0,
    LocationCode TEXT(10) COLLATE NOCASE,
    RBIsOnPlay LONG DEFAULT 0,
    BatterHand LONG DEFAULT 0,
    PlayLevel LONG DEFAULT 0,
    EventType LONG DEFAULT 0,
    HitType LONG DEFAULT 0,
    HRDistance LONG DEFAULT 0,
    SAC BOOLEAN DEFAULT 0,
    HitToWhere LONG DEFAULT 0,
    OutType LONG DEFAULT 0,
    HitDepth LONG DEFAULT 0,
    Runner1stID LONG DEFAULT 0,
    Runner2ndID LONG DEFAULT 0,
    Runner3rdID LONG DEFAULT 0,
    FirstDest LONG DEFAULT 0,
    SecondDest LONG DEFAULT 0,
    ThirdDest LONG DEFAULT 0,
    Outs LONG DEFAULT 0,
    Inning LONG DEFAULT 0,
    BattingOrderSlot LONG DEFAULT 0,
    PitchSequence TEXT(25) COLLATE NOCASE,
    balls LONG DEFAULT 0,
    strikes LONG DEFAULT 0,
    GameMonth LONG DEFAULT 0,
    GameDay LONG DEFAULT 0,
    GameTemp LONG DEFAULT 0,
    GamesID LONG DEFAULT 0
);

CREATE UNIQUE INDEX PrimaryKey ON Outcomes2 (GameEventID) WITH PRIMARY;

CREATE INDEX GamesID ON Outcomes2 (GamesID);

-- Stored game logs, one row per game: the log's code-page bytes compressed;
-- RealSize is their number before compression.
CREATE TABLE PlayByPlay (
    GamesID LONG DEFAULT 0,
    PlayLevel LONG DEFAULT 0,
    RealSize LONG DEFAULT 0,
    CompressedLog LONGBLOB,
    CompressedSize LONG DEFAULT 0
);

CREATE INDEX PrimaryKey ON PlayByPlay (GamesID);

-- One row per box score.
CREATE TABLE BoxMaster (
    BoxID INTEGER PRIMARY KEY AUTOINCREMENT,
    GameID LONG DEFAULT 0,
    GameTimeTemp LONG DEFAULT 0,
    GameTimeWind TEXT(50) COLLATE NOCASE,
    VisTeam LONG DEFAULT 0,
    HomeTeam LONG DEFAULT 0,
    VisTotRuns LONG DEFAULT 0,
    VisTotHits LONG DEFAULT 0,
    VisTotErrors LONG DEFAULT 0,
    VisTotLeftOn LONG DEFAULT 0,
    PlayLevel LONG DEFAULT 0,
    HomeTotRuns LONG DEFAULT 0,
    HomeTotHits LONG DEFAULT 0,
    HomeTotErrors LONG DEFAULT 0,
    HomeTotLeftOn LONG DEFAULT 0,
    VisLine1 LONG DEFAULT 0,
    VisLine2 LONG DEFAULT 0,
    VisLine3 LONG DEFAULT 0,
    VisLine4 LONG DEFAULT 0,
    VisLine5 LONG DEFAULT 0,
    VisLine6 LONG DEFAULT 0,
    VisLine7 LONG DEFAULT 0,
    VisLine8 LONG DEFAULT 0,
    VisLine9 LONG DEFAULT 0,
    VisLine10 LONG DEFAULT 0,
    HomeLine1 LONG DEFAULT 0,
    HomeLine2 LONG DEFAULT 0,
    HomeLine3 LONG DEFAULT 0,
    HomeLine4 LONG DEFAULT 0,
    HomeLine5 LONG DEFAULT 0,
    HomeLine6 LONG DEFAULT 0,
    HomeLine7 LONG DEFAULT 0,
    HomeLine8 LONG DEFAULT 0,
    HomeLine9 LONG DEFAULT 0,
    HomeLine10 LONG DEFAULT 0
);

CREATE UNIQUE INDEX PrimaryKey ON BoxMaster (BoxID) WITH PRIMARY;

CREATE INDEX GameID ON BoxMaster (GameID);

-- One row per batter and box score.
CREATE TABLE BoxHittingDetail (
    BoxID LONG DEFAULT 0,
    HomeVisIndex LONG DEFAULT 0,
    PlayerID LONG DEFAULT 0,
    sequence LONG DEFAULT 0,
    Sub BOOLEAN DEFAULT 0,
    ab LONG DEFAULT 0,
    Runs LONG DEFAULT 0,
    Hits LONG DEFAULT 0,
    Doubles LONG DEFAULT 0,
    Triples LONG DEFAULT 0,
    Hrs LONG DEFAULT 0,
    rbi LONG DEFAULT 0,
    BB LONG DEFAULT 0,
    K LONG DEFAULT 0,
    e LONG DEFAULT 0,
    SB LONG DEFAULT 0,
    CS LONG DEFAULT 0,
    SH LONG DEFAULT 0,
    PosDesc TEXT(10) COLLATE NOCASE,
    AppearDesc TEXT(10) COLLATE NOCASE
);

CREATE INDEX BoxID ON BoxHittingDetail (BoxID);

-- One row per pitcher and box score.
CREATE TABLE BoxPitchingDetail (
    BoxID LONG DEFAULT 0,
    HomeVisIndex LONG DEFAULT 0,
    PlayerID LONG DEFAULT 0,
    sequence LONG DEFAULT 0,
    iP DOUBLE DEFAULT 0,
    IP_Fraction LONG DEFAULT 0,
    BF LONG DEFAULT 0,
    Hits LONG DEFAULT 0,
    ER LONG DEFAULT 0,
    Runs LONG DEFAULT 0,
    hr LONG DEFAULT 0,
    K LONG DEFAULT 0,
    BB LONG DEFAULT 0,
    balls LONG DEFAULT 0,
    strikes LONG DEFAULT 0,
    PitchesThrown LONG DEFAULT 0,
    Decision TEXT(2) COLLATE NOCASE,
    PitcherStats TEXT(50) COLLATE NOCASE,
    era TEXT(10) COLLATE NOCASE,
    CG BOOLEAN DEFAULT 0,
    SHO BOOLEAN DEFAULT 0,
    NoHitter BOOLEAN DEFAULT 0
);

CREATE INDEX BoxID ON BoxPitchingDetail (BoxID);
-- A pitcher's last appearance is looked up while games are played.
CREATE INDEX PlayerID ON BoxPitchingDetail (PlayerID);

-- Stolen bases, caught stealing and double plays of a box score.
CREATE TABLE BoxMiscEvents (
    BoxID LONG DEFAULT 0,
    PlayerID LONG DEFAULT 0,
    InfoType LONG DEFAULT 0,
    GameID LONG DEFAULT 0,
    TeamID LONG DEFAULT 0
);

CREATE INDEX BoxID ON BoxMiscEvents (BoxID);

-- Park points of the live game view: "Origin" (home plate) and one row per
-- hit-location code.
CREATE TABLE GraphicalLocs (
    StadiumID LONG,
    Code TEXT(10) COLLATE NOCASE,
    Pic TEXT(255) COLLATE NOCASE,
    x DOUBLE DEFAULT 0,
    y DOUBLE DEFAULT 0
);

CREATE UNIQUE INDEX PrimaryKey ON GraphicalLocs (StadiumID, Code) WITH PRIMARY;
