-- Who went where in a trade of player lists: one row per player, all rows
-- of a deal under one identifier, each pointing at the ledger row of the
-- side that gave the player.
CREATE TABLE TradeDetail (
    GUID_ID TEXT(36) COLLATE NOCASE,
    TransactionsID LONG DEFAULT 0,
    TType SHORT DEFAULT 0,
    TeamID LONG DEFAULT 0,
    TValue LONG DEFAULT 0
);

CREATE INDEX GUID_ID ON TradeDetail (GUID_ID);

CREATE INDEX TValue ON TradeDetail (TValue);

-- Money a club still owes a player it released, per season.
CREATE TABLE ContractObligations (
    TeamID LONG DEFAULT 0,
    PlayerID LONG DEFAULT 0,
    YearlyObligation CURRENCY DEFAULT 0,
    YearsRemaining LONG DEFAULT 0,
    YearNumber LONG DEFAULT 0
);

CREATE INDEX TeamID ON ContractObligations (TeamID);

-- The inflation rate applied at the end of each calendar year's season.
CREATE TABLE InflationHistory (
    YearID LONG,
    Amt DOUBLE
);

CREATE UNIQUE INDEX PrimaryKey ON InflationHistory (YearID) WITH PRIMARY;

-- Players an online club has put on its trading block, with what its owner
-- wants in return.
CREATE TABLE mp_PlayersOnBlock (
    TeamID LONG DEFAULT 0,
    PlayerID LONG DEFAULT 0,
    Comment TEXT(50) COLLATE NOCASE
);

CREATE INDEX PlayerID ON mp_PlayersOnBlock (PlayerID);
CREATE INDEX TeamID ON mp_PlayersOnBlock (TeamID);
