-- The stored queries of the lineups and the pitching staffs (LineupByTeam2
-- and PitchingStaffByTeam are with the records' queries).
-- PitchingStaffByTeamInternal: every staff row with the pitcher's class.
INSERT INTO MSysQueries (Name, SQL) VALUES ('PitchingStaffByTeamInternal',
'SELECT PitchingStaffRoles.TeamID, PitchingStaffRoles.PlayerID, PitchingStaffRoles.PlayLevel,
        PitchingStaffRoles.Role, PitchingStaffRoles.Depth, Player.PitcherClass
 FROM PitchingStaffRoles INNER JOIN Player ON PitchingStaffRoles.PlayerID = Player.PlayerID');
-- LineupsByTeam2_MajorLeaguers: the players of a team's level-2 lineups with
-- their ratings; filtered by teamid.
INSERT INTO MSysQueries (Name, SQL) VALUES ('LineupsByTeam2_MajorLeaguers',
'SELECT LineUp.TeamID, LineupPlayer.PlayerID, Player.ContactRating, Player.EyeRating,
        Player.PowerRating AS Power, Player.Speed
 FROM (LineUp INNER JOIN LineupPlayer ON LineUp.LineUpID = LineupPlayer.LineupID)
      INNER JOIN Player ON LineupPlayer.PlayerID = Player.PlayerID
 WHERE LineUp.PlayLevel = 2');
