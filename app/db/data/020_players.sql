-- Association template: players, their split lines, pictures and usage hints.

-- One row per player who ever existed in the association; the key comes from
-- the database.
CREATE TABLE Player (
    PlayerID INTEGER PRIMARY KEY AUTOINCREMENT,
    FirstName TEXT(50) COLLATE NOCASE,
    LastName TEXT(50) COLLATE NOCASE,
    NickName TEXT(50) COLLATE NOCASE,
    Age LONG DEFAULT 0,
    ht TEXT(10) COLLATE NOCASE,
    Wt LONG DEFAULT 0,
    HomeRegion LONG DEFAULT 0,
    College TEXT(100) COLLATE NOCASE,
    Bats LONG DEFAULT 0,
    Throws LONG DEFAULT 0,
    SpareTextField1 TEXT(50) COLLATE NOCASE,
    SpareField2 LONG DEFAULT 0,
    SpareField3 LONG DEFAULT 0,
    PlayerPicID LONG DEFAULT 0,
    Retired BOOLEAN DEFAULT 0,
    Amateur BOOLEAN DEFAULT 0,
    Veteran BOOLEAN DEFAULT 0,
    mlYears LONG DEFAULT 0,
    YRS LONG DEFAULT 0,
    LahmanTeamID TEXT(10) COLLATE NOCASE,
    LahmanYear LONG DEFAULT 0,
    PrimaryPos LONG DEFAULT 0,
    SecondaryPos LONG DEFAULT 0,
    Category LONG DEFAULT 0,
    PitcherClass LONG DEFAULT 0,
    Pos1Reduction LONG DEFAULT 0,
    Pos2Reduction LONG DEFAULT 0,
    Pos3Reduction LONG DEFAULT 0,
    Pos4Reduction LONG DEFAULT 0,
    Pos5Reduction LONG DEFAULT 0,
    Pos6Reduction LONG DEFAULT 0,
    Pos7Reduction LONG DEFAULT 0,
    Pos8Reduction LONG DEFAULT 0,
    Pos9Reduction LONG DEFAULT 0,
    speed LONG DEFAULT 0,
    arm LONG DEFAULT 0,
    range LONG DEFAULT 0,
    Hands LONG DEFAULT 0,
    Durability LONG DEFAULT 0,
    Greed LONG DEFAULT 0,
    ContactRating LONG DEFAULT 0,
    EyeRating LONG DEFAULT 0,
    PowerRating LONG DEFAULT 0,
    StuffRating LONG DEFAULT 0,
    VelocityRating LONG DEFAULT 0,
    ControlRating LONG DEFAULT 0,
    EnduranceRating LONG DEFAULT 0,
    HoldRating LONG DEFAULT 0,
    ImprovementSeed LONG DEFAULT 0,
    DefenseRating LONG DEFAULT 0,
    ArbitratorRank LONG DEFAULT 0,
    Pitches LONG DEFAULT 0,
    AvailPitches LONG DEFAULT 0,
    PeakAge LONG DEFAULT 0,
    DeclineAge LONG DEFAULT 0,
    CliffAge LONG DEFAULT 0,
    HitterDraftRating DOUBLE DEFAULT 0,
    HitterDraftRatingYouth DOUBLE DEFAULT 0,
    PitcherDraftRating DOUBLE DEFAULT 0,
    PitcherDraftRatingYouth DOUBLE DEFAULT 0,
    PlayLevel LONG DEFAULT 0,
    Available BOOLEAN DEFAULT 0,
    Disabled BOOLEAN DEFAULT 0,
    InjuryID LONG DEFAULT 0,
    InjurySeverity LONG DEFAULT 0,
    InjuryLevel LONG DEFAULT 0,
    Rest LONG DEFAULT 0,
    DaysSinceLastAppearance LONG DEFAULT 0,
    ConsecutiveAppearances LONG DEFAULT 0,
    HittingStreak LONG DEFAULT 0,
    ContractSalary LONG DEFAULT 0,
    ContractYears LONG DEFAULT 0,
    ContractYearsRemaining LONG DEFAULT 0,
    SalaryRequest1 LONG DEFAULT 0,
    SalaryRequest2 LONG DEFAULT 0,
    SalaryRequest3 LONG DEFAULT 0,
    SalaryRequest4 LONG DEFAULT 0,
    SalaryRequest5 LONG DEFAULT 0,
    SalaryRequest6 LONG DEFAULT 0,
    SalaryRequest7 LONG DEFAULT 0,
    SalaryPercentRank DOUBLE DEFAULT 0,
    CurrentFavoriteFATeam LONG DEFAULT 0,
    G LONG DEFAULT 0,
    GS LONG DEFAULT 0,
    B_PA LONG DEFAULT 0,
    B_AB LONG DEFAULT 0,
    B_Hits LONG DEFAULT 0,
    B_2b LONG DEFAULT 0,
    B_3B LONG DEFAULT 0,
    B_HR LONG DEFAULT 0,
    B_TB LONG DEFAULT 0,
    B_BB LONG DEFAULT 0,
    B_K LONG DEFAULT 0,
    B_HBP LONG DEFAULT 0,
    R LONG DEFAULT 0,
    RBI LONG DEFAULT 0,
    SB LONG DEFAULT 0,
    CS LONG DEFAULT 0,
    SAC LONG DEFAULT 0,
    B_DP_Hit LONG DEFAULT 0,
    B_Avg DOUBLE DEFAULT 0,
    B_OBP DOUBLE DEFAULT 0,
    B_Slug DOUBLE DEFAULT 0,
    B_OPS DOUBLE DEFAULT 0,
    P_Appearances LONG DEFAULT 0,
    P_QualityStarts LONG DEFAULT 0,
    CG LONG DEFAULT 0,
    SHO LONG DEFAULT 0,
    Wins LONG DEFAULT 0,
    Losses LONG DEFAULT 0,
    Saves LONG DEFAULT 0,
    BlownSaves LONG DEFAULT 0,
    Holds LONG DEFAULT 0,
    SaveSituations LONG DEFAULT 0,
    OutsPitched LONG DEFAULT 0,
    P_BF LONG DEFAULT 0,
    P_AB_Against LONG DEFAULT 0,
    P_Hits LONG DEFAULT 0,
    P_HR LONG DEFAULT 0,
    P_BB LONG DEFAULT 0,
    P_K LONG DEFAULT 0,
    P_HBP LONG DEFAULT 0,
    P_WP LONG DEFAULT 0,
    P_R LONG DEFAULT 0,
    ER LONG DEFAULT 0,
    P_RunSupport LONG DEFAULT 0,
    P_DP LONG DEFAULT 0,
    P_NumPitches LONG DEFAULT 0,
    P_Era DOUBLE DEFAULT 0,
    P_Avg_Against DOUBLE DEFAULT 0,
    E LONG DEFAULT 0,
    PO LONG DEFAULT 0,
    Assists LONG DEFAULT 0,
    PB LONG DEFAULT 0,
    B_DP LONG DEFAULT 0,
    FPCT DOUBLE DEFAULT 0,
    GasP_Starter LONG DEFAULT 0,
    GasP_Reliever LONG DEFAULT 0,
    GasP_Closer LONG DEFAULT 0,
    GasC LONG DEFAULT 0,
    Gas1B LONG DEFAULT 0,
    Gas2B LONG DEFAULT 0,
    Gas3B LONG DEFAULT 0,
    GasSS LONG DEFAULT 0,
    GasLF LONG DEFAULT 0,
    GasCF LONG DEFAULT 0,
    GasRF LONG DEFAULT 0,
    GasDH LONG DEFAULT 0
);

CREATE UNIQUE INDEX PrimaryKey ON Player (PlayerID) WITH PRIMARY;

-- Split lines: Type 1 batting, 2 pitching; Split 1 against left-handers, 2
-- against right-handers; counts per 600 plate appearances.
CREATE TABLE SplitControlStats (
    PlayerID LONG,
    Type LONG,
    Split LONG,
    PA LONG DEFAULT 0,
    Hits DOUBLE DEFAULT 0,
    Doubles DOUBLE DEFAULT 0,
    Triples DOUBLE DEFAULT 0,
    hr DOUBLE DEFAULT 0,
    BB DOUBLE DEFAULT 0,
    K DOUBLE DEFAULT 0,
    SH DOUBLE DEFAULT 0,
    SF DOUBLE DEFAULT 0
);

CREATE UNIQUE INDEX PrimaryKey ON SplitControlStats (PlayerID, Type, Split) WITH PRIMARY;

-- Stored player pictures.
CREATE TABLE PlayerPics (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Pic LONGBLOB,
    BaseFileName TEXT(255) COLLATE NOCASE
);

CREATE UNIQUE INDEX PrimaryKey ON PlayerPics (ID) WITH PRIMARY;

-- Usage hints, one row per player and hint type.
CREATE TABLE AIHints (
    PlayerID LONG DEFAULT 0,
    TeamID LONG DEFAULT 0,
    HintType LONG DEFAULT 0,
    HintValueBoolean BOOLEAN DEFAULT 0,
    HintValueNumeric LONG DEFAULT 0
);

CREATE INDEX PrimaryKey ON AIHints (PlayerID, HintType, TeamID);

CREATE INDEX PlayerID ON AIHints (PlayerID);

-- Players due to retire.
CREATE TABLE PendingRetirements (
    PlayerID LONG,
    DaysUntilRetirement LONG
);

CREATE INDEX PrimaryKey ON PendingRetirements (PlayerID);

-- One row per player on the disabled list.
CREATE TABLE DisabledList (
    PlayerID LONG DEFAULT 0,
    TeamID LONG DEFAULT 0,
    OriginalDays LONG DEFAULT 0,
    DaysRemaining LONG DEFAULT 0,
    PlayLevelWhenPutOnDL LONG DEFAULT 0
);

CREATE INDEX PlayerID ON DisabledList (PlayerID);
