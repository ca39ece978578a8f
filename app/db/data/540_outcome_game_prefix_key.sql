-- Association template: Outcomes2 loses its key by game alone. The key by
-- game holding the players and the level (step 520) starts with the game and
-- serves every search by game, and each plate appearance took an entry of
-- both. Files made before this step are changed the same way when opened
-- (core/association.cpp). The template's version stays as it is.
DROP INDEX GamesID ON Outcomes2;
