-- Names of new players, scouts and coaches. A name is drawn through its
-- draw table, whose keys run 1..N without gaps and point into the name
-- table: a name with more draw rows is drawn more often. Rows of the four
-- name tables are written by tools/data/make_name_tables.py from the
-- players of the public baseball archive.
CREATE TABLE First (
    FirstID LONG NOT NULL,
    First TEXT(50) COLLATE NOCASE NOT NULL
);
CREATE UNIQUE INDEX PrimaryKey ON First (FirstID) WITH PRIMARY;

CREATE TABLE FirstHash (
    FirstHashID LONG NOT NULL,
    FKFirst LONG NOT NULL
);
CREATE UNIQUE INDEX PrimaryKey ON FirstHash (FirstHashID) WITH PRIMARY;

CREATE TABLE Last (
    ID LONG NOT NULL,
    Last TEXT(50) COLLATE NOCASE NOT NULL
);
CREATE UNIQUE INDEX ID ON Last (ID) WITH PRIMARY;

CREATE TABLE LastHash (
    LastHashID LONG NOT NULL,
    FKLast LONG NOT NULL
);
CREATE UNIQUE INDEX PrimaryKey ON LastHash (LastHashID) WITH PRIMARY;

-- Nicknames a new fictional player may be given (written by hand); the
-- generator never picks the first row.
CREATE TABLE Nicknames (
    NicknamesID LONG NOT NULL,
    NickName TEXT(50) COLLATE NOCASE NOT NULL
);
CREATE UNIQUE INDEX PrimaryKey ON Nicknames (NicknamesID) WITH PRIMARY;
