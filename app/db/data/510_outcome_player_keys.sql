-- A player's plate appearances by game, newest last: the level of his last
-- game is one seek, not a scan of the season's rows.
CREATE INDEX PitcherGames ON Outcomes2 (PitcherID, GamesID);

CREATE INDEX BatterGames ON Outcomes2 (BatterID, GamesID);
