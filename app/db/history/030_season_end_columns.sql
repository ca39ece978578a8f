-- The park of a play-off game (season end).
ALTER TABLE Games_History ADD COLUMN StadiumID LONG DEFAULT 0;
