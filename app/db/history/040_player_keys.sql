-- A player's career splits read his plays by batter or by pitcher.
CREATE INDEX Outcomes_History_Batter ON Outcomes_History (BatterID);
CREATE INDEX Outcomes_History_Pitcher ON Outcomes_History (PitcherID);
