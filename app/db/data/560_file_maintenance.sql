-- Association template: the tables of version 374 that no screen of this
-- program fills yet, as the schema upgrade makes them in an older file
-- (online owners' requests and free-agent goals, players' and expansion
-- data), and the key of archived seasons by year.
CREATE TABLE mp_Requests (ID counter primary key unique, RequestProcessed YesNo, TeamID Long, MessageType Long,
    MsgDate DateTime, PlayerID Long, Approved YesNo, NumericValue1 Long, NumericValue2 Long, NumericValue3 Long,
    TextValue1 Text(255), TextValue2 Text(255));
CREATE TABLE FASigningGoals (TeamID Long, ID Counter, GoalID TEXT(32), Description TEXT(255));
CREATE INDEX PrimaryKey ON FASigningGoals (GoalID);
CREATE TABLE FASigningGoalPlayers (GoalID TEXT(32), PlayerID long, Years long, PercentIncrease long);
CREATE INDEX PrimaryKey ON FASigningGoalPlayers (GoalID, PlayerID);
ALTER TABLE FASigningGoalPlayers ADD COLUMN Sequence Counter;
CREATE TABLE MiscPlayerDataXML (PlayerID Long, MiscDataXML memo);
CREATE INDEX PrimaryKey ON MiscPlayerDataXML (PlayerID);
CREATE TABLE ExpansionParams (TeamID Long, LeagueID Long, DivisionID long, Sequence Long);
CREATE INDEX YearNumber ON PlayerAccum (YearNumber);
