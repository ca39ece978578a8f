-- Reference tables of the simulation.

-- Climates of the regions, kept open by the weather generator.
CREATE TABLE Climates (
    ClimateID LONG
);

CREATE UNIQUE INDEX ClimateID ON Climates (ClimateID) WITH PRIMARY;
