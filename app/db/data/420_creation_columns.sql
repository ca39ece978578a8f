-- Association template: what league creation writes besides the tables'
-- first columns.

-- The season a league's rules follow: the replayed year of a historical
-- replay, else the year the association was created.
ALTER TABLE League ADD COLUMN LeagueYear LONG DEFAULT 0;
-- Teams in the division, as the configuration had them at creation.
ALTER TABLE Division ADD COLUMN NumTeams LONG DEFAULT 0;
-- The season of the historical team a replay team follows (0: none).
ALTER TABLE Team ADD COLUMN LahmanYear LONG DEFAULT 0;
