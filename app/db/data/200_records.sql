-- Association template: awards and the stored queries of the team record.

-- One row per award won; YearNumber is the calendar year.
CREATE TABLE Awards (
    PlayerID LONG DEFAULT 0,
    AwardID LONG DEFAULT 0,
    YearNumber LONG DEFAULT 0,
    fValue DOUBLE DEFAULT 0,
    LeagueID LONG DEFAULT 0
);

CREATE INDEX PrimaryKey ON Awards (PlayerID, AwardID, YearNumber);

-- RostersAndSalsByTeam: the clubs' rostered players with their salaries and
-- their value to the club's own scout; by club, majors first, then by
-- position.
INSERT INTO MSysQueries (Name, SQL) VALUES ('RostersAndSalsByTeam',
'SELECT TeamPlayer.TeamID, Player.PlayerID, Player.FirstName, Player.LastName, Player.PlayLevel,
        Player.PrimaryPos, Player.SecondaryPos, Player.Category, Player.Disabled,
        Player.ContractSalary, Player.ContractYears, Player.ContractYearsRemaining,
        ScoutEvals.CurrentTradeValue
 FROM ((TeamPlayer INNER JOIN Player ON TeamPlayer.PlayerID = Player.PlayerID)
       INNER JOIN Team ON TeamPlayer.TeamID = Team.TeamID)
      LEFT JOIN ScoutEvals ON ScoutEvals.PlayerID = Player.PlayerID AND ScoutEvals.ScoutID = Team.ScoutID
 ORDER BY TeamPlayer.TeamID, Player.PlayLevel DESC, Player.PrimaryPos, Player.PlayerID');

-- LineupByTeam2: one row per lineup slot with its lineup's team, type and
-- level, in batting order.
INSERT INTO MSysQueries (Name, SQL) VALUES ('LineupByTeam2',
'SELECT LineUp.TeamID, LineUp.Type, LineUp.PlayLevel, LineUp.LineUpID, LineupPlayer.PlayerID,
        LineupPlayer.BattingPos, LineupPlayer.FieldingPos, Player.Bats, Player.FirstName, Player.LastName
 FROM (LineUp INNER JOIN LineupPlayer ON LineUp.LineUpID = LineupPlayer.LineupID)
      INNER JOIN Player ON LineupPlayer.PlayerID = Player.PlayerID
 ORDER BY LineUp.TeamID, LineUp.PlayLevel, LineUp.Type, LineupPlayer.BattingPos');

-- PitchingStaffByTeam: one row per staff role of a club's pitcher, in depth
-- order within the role.
INSERT INTO MSysQueries (Name, SQL) VALUES ('PitchingStaffByTeam',
'SELECT TeamID, PlayerID, PlayLevel, Role, Depth
 FROM PitchingStaffRoles
 ORDER BY TeamID, PlayLevel, Role, Depth');
