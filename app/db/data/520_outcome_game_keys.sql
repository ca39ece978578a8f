-- Association template: Outcomes2's keys by player (step 510) become one key
-- by game that holds the players and the level. A game's rows append to it
-- in a page or two, where each key by player took a page for every batter
-- or pitcher of the game (41 of a game's 123 pages by midseason). The level
-- of a player's last game is read from this key alone, newest game first.
-- Files made before this step are changed the same way when opened
-- (core/association.cpp). The template's version stays as it is.
DROP INDEX PitcherGames ON Outcomes2;
DROP INDEX BatterGames ON Outcomes2;

CREATE INDEX GamePlayers ON Outcomes2 (GamesID, PitcherID, BatterID, PlayLevel);
