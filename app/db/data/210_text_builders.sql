-- Association template: what the shared text builders read besides the
-- player, team and game tables.

-- The season-line figures of an archived season that the player summary
-- shows (named as in Player, whose row each PlayerAccum row copies).
ALTER TABLE PlayerAccum ADD COLUMN Wins LONG DEFAULT 0;
ALTER TABLE PlayerAccum ADD COLUMN Losses LONG DEFAULT 0;
ALTER TABLE PlayerAccum ADD COLUMN P_Era DOUBLE DEFAULT 0;
ALTER TABLE PlayerAccum ADD COLUMN B_Avg DOUBLE DEFAULT 0;
ALTER TABLE PlayerAccum ADD COLUMN B_HR LONG DEFAULT 0;
ALTER TABLE PlayerAccum ADD COLUMN RBI LONG DEFAULT 0;

-- One row per ball park; Pic is the park's photo (a JPEG file's bytes).
CREATE TABLE Stadium (
    StadiumID LONG,
    StadiumName TEXT(50) COLLATE NOCASE,
    Pic LONGBINARY
);

CREATE UNIQUE INDEX PrimaryKey ON Stadium (StadiumID) WITH PRIMARY;
