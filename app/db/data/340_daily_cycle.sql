-- Association template: what the end-of-day pass keeps per team besides the
-- core tables.

-- A call-up review (18) and a lineup adjustment (19) are pending after the
-- team's talent was evaluated.
ALTER TABLE Team ADD COLUMN Tendency18 LONG DEFAULT 0;
ALTER TABLE Team ADD COLUMN Tendency19 LONG DEFAULT 0;

-- Offers that human owners turned down, forgotten when the offering team's
-- GM state changes.
CREATE TABLE DeclinedOffers (
    HumanPlayerID LONG DEFAULT 0,
    CompTeamID LONG DEFAULT 0
);

CREATE INDEX CompTeamID ON DeclinedOffers (CompTeamID);
