-- History companion template: the archived games and plate appearances of
-- past seasons, stamped with the calendar year.

-- Every column of Games, and the calendar year.
CREATE TABLE Games_History (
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
    SavePitcher LONG DEFAULT 0,
    YearNumber LONG
);

CREATE UNIQUE INDEX PrimaryKey ON Games_History (GamesID, YearNumber) WITH PRIMARY;

-- Every column of Outcomes2 (the event id copied, not numbered here), and the
-- calendar year.
CREATE TABLE Outcomes_History (
    GameEventID LONG DEFAULT 0,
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
    GamesID LONG DEFAULT 0,
    YearNumber LONG DEFAULT 0
);
