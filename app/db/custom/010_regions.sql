-- Reference database of regions.

-- The regions a team can call home.
CREATE TABLE Regions (
    RegionsID INTEGER PRIMARY KEY AUTOINCREMENT,
    RegionDesc TEXT(255) COLLATE NOCASE,
    Population LONG,
    Mult DOUBLE,
    FranchisePoints DOUBLE,
    StateProvince TEXT(255) COLLATE NOCASE,
    ClimatesID LONG
);

CREATE UNIQUE INDEX PrimaryKey ON Regions (RegionsID) WITH PRIMARY;
