-- Association template: the history of injuries sustained in games.

-- One row per injury: the player, the text the game showed and the league's
-- date of the game.
CREATE TABLE InjuryHistory (
    PlayerID LONG DEFAULT 0,
    InjuryText TEXT(255) COLLATE NOCASE,
    InjuryDate DATETIME COLLATE NOCASE
);

CREATE INDEX PlayerID ON InjuryHistory (PlayerID);
