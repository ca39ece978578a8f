-- Association template: tables whose PrimaryKey is their INTEGER PRIMARY KEY
-- keep no second index on it. The rowid is that key already (the database
-- layer seeks it as PrimaryKey), and a unique index beside it only costs a
-- second B-tree insert for every row written.
DROP INDEX PrimaryKey ON Player;
DROP INDEX PrimaryKey ON PlayerPics;
DROP INDEX PrimaryKey ON Scouts;
DROP INDEX PrimaryKey ON Regions;
DROP INDEX PrimaryKey ON LineUp;
DROP INDEX PrimaryKey ON Outcomes2;
DROP INDEX PrimaryKey ON BoxMaster;
DROP INDEX PrimaryKey ON Transactions;
DROP INDEX PrimaryKey ON KVSN;
DROP INDEX PrimaryKey ON KVSNStories;
DROP INDEX PrimaryKey ON KVSNNotables;
