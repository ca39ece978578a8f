-- RostersWithInjuries: every rostered player with his club, level, disabled
-- flag and injury, and the columns his condition is read from (pitch count
-- and rest); the injury report of the team and association pages filters
-- and orders it.
INSERT INTO MSysQueries (Name, SQL) VALUES ('RostersWithInjuries',
'SELECT TeamPlayer.TeamID, Team.TeamName, Player.PlayerID, Player.PlayLevel, Player.Disabled,
        Player.InjurySeverity, Player.PrimaryPos, Player.Pitches, Player.AvailPitches, Player.Rest
 FROM (TeamPlayer INNER JOIN Player ON TeamPlayer.PlayerID = Player.PlayerID)
      INNER JOIN Team ON TeamPlayer.TeamID = Team.TeamID');
