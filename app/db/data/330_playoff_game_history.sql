-- One row per post-season game: its teams, score and rendered box score.
CREATE TABLE PlayoffGameHistory (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    PlayoffRound LONG DEFAULT 0,
    GameSequence LONG DEFAULT 0,
    HomeTeamID LONG DEFAULT 0,
    VisTeamID LONG DEFAULT 0,
    HomeScore LONG DEFAULT 0,
    VisScore LONG DEFAULT 0,
    BoxHTML TEXT
);
CREATE INDEX PlayoffGameHistory_PlayoffRound ON PlayoffGameHistory (GameSequence, PlayoffRound);
