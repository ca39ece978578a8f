-- Template ball parks: a new team's park takes its playing dimensions from
-- one of them (modern parks for associations from 1927 on and for
-- fictional players, classic ones before), and the pre-built park picker
-- lists them. Most approximate real parks in a period of their history;
-- some are fictional ("Homer Heaven" and "Q.T. Yards" are never given to a
-- new team). Roof 0 open air, 1 dome, 2 retractable; Surface 1 grass, 2
-- artificial turf; Altitude in feet; the nine fence points run from the
-- left-field line (LF1) through straightaway centre (CF2) to the
-- right-field line (RF3), distances and wall heights in feet; FoulTeritory
-- is the distance in feet from home plate to the backstop (about 60 in an
-- average park), a measure of the park's foul ground.
CREATE TABLE Stadium (
    StadiumID LONG NOT NULL,
    StadiumName TEXT(50) COLLATE NOCASE,
    City TEXT(50) COLLATE NOCASE,
    ModernPark BOOLEAN DEFAULT 0,
    Roof LONG DEFAULT 0,
    Altitude LONG DEFAULT 0,
    Surface LONG DEFAULT 1,
    FoulTeritory LONG DEFAULT 60,
    LF1_Dist LONG DEFAULT 330,
    LF2_Dist LONG DEFAULT 350,
    LF3_Dist LONG DEFAULT 375,
    CF1_Dist LONG DEFAULT 390,
    CF2_Dist LONG DEFAULT 410,
    CF3_Dist LONG DEFAULT 390,
    RF1_Dist LONG DEFAULT 375,
    RF2_Dist LONG DEFAULT 350,
    RF3_Dist LONG DEFAULT 330,
    LF1_Ht LONG DEFAULT 8,
    LF2_Ht LONG DEFAULT 8,
    LF3_Ht LONG DEFAULT 8,
    CF1_Ht LONG DEFAULT 8,
    CF2_Ht LONG DEFAULT 8,
    CF3_Ht LONG DEFAULT 8,
    RF1_Ht LONG DEFAULT 8,
    RF2_Ht LONG DEFAULT 8,
    RF3_Ht LONG DEFAULT 8
);

CREATE UNIQUE INDEX PrimaryKey ON Stadium (StadiumID) WITH PRIMARY;
