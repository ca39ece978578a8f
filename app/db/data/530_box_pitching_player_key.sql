-- Association template: BoxPitchingDetail loses its key by player. A game's
-- seven or eight pitching rows each took a page of it (6.8 of a game's 86
-- pages by midseason), for a pitcher's last box, asked a few times a game
-- day: the program now keeps each pitcher's last box, read once and mended
-- from the rows each game adds. Files made before this step are changed the
-- same way when opened (core/association.cpp). The template's version stays
-- as it is.
DROP INDEX PlayerID ON BoxPitchingDetail;
