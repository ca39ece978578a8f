-- The home region (custom.dat's RegionsID) of every club code of the
-- historical seasons from 1900 on, for replays. Rows are written by
-- tools/data/make_region_mapping.py from the databank's Teams.csv and
-- custom.dat's regions.
CREATE TABLE MLBtoRegionMapping (
    TeamID TEXT(10),
    regionID LONG
);
CREATE UNIQUE INDEX PrimaryKey ON MLBtoRegionMapping (TeamID) WITH PRIMARY;
