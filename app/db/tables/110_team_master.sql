-- The city and standing nickname of every club code of the historical
-- seasons from 1900 on, for replays (a club renamed has a row from each
-- first season, FromYear; 0 for the others). Rows are written by
-- tools/data/make_team_master.py from the databank's Teams.csv.
CREATE TABLE TeamMaster (
    Team TEXT(10),
    FromYear LONG,
    NickName TEXT(50),
    City TEXT(50)
);
CREATE UNIQUE INDEX PrimaryKey ON TeamMaster (Team, FromYear) WITH PRIMARY;
