-- ScoutRosterAnalysis: one row per player on a team that a scout has
-- evaluated: the scout's ratings (1-100) beside the player's roster and
-- contract columns.
INSERT INTO MSysQueries (Name, SQL) VALUES ('ScoutRosterAnalysis',
'SELECT ScoutEvals.ScoutID, ScoutEvals.PercentRank, ScoutEvals.FuturePotential, ScoutEvals.Contact,
        ScoutEvals.Power, ScoutEvals.Eye, ScoutEvals.Stuff, ScoutEvals.Control, ScoutEvals.Velocity,
        ScoutEvals.Hands, ScoutEvals.Range, ScoutEvals.Arm, ScoutEvals.Speed, ScoutEvals.Endurance,
        ScoutEvals.HoldRunner, Player.PlayerID, Player.LastName, Player.PrimaryPos, Player.PitcherClass,
        Player.PlayLevel, Player.SalaryRequest1, Player.SalaryPercentRank, Player.Age,
        Player.ContractYearsRemaining, TeamPlayer.TeamID
 FROM (ScoutEvals INNER JOIN Player ON ScoutEvals.PlayerID = Player.PlayerID)
      INNER JOIN TeamPlayer ON TeamPlayer.PlayerID = Player.PlayerID');

-- Career milestones reached, one row each.
CREATE TABLE Milestones (PlayerID Long, MilestoneID Long, DateAchieved DateTime, MilestoneValue Double);
