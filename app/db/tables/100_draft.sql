-- The draft's computer picks. DraftAI: per round 1 to 25 (rounds 26 to 50
-- repeat them) the chance in percent that a club picks a hitter (Fielder)
-- or a pitcher: bats first, arms through the middle rounds, then the
-- bench and the depth. FiscalDraftProbs: per fiscal level (1 the poorest
-- club, 5 the richest) and round range (1 rounds 1-7 to 9 rounds 47 on)
-- the chance of each salary-rank condition: Perc1 no limit, then the
-- asking salary within the cheapest 80, 70, 50, 40, 30 and 20 percent of
-- the position.
CREATE TABLE DraftAI (
    Round LONG,
    Fielder LONG,
    Pitcher LONG
);
CREATE UNIQUE INDEX PrimaryKey ON DraftAI (Round) WITH PRIMARY;

CREATE TABLE FiscalDraftProbs (
    FiscalLevel LONG,
    RoundRange LONG,
    Perc1 LONG,
    Perc2 LONG,
    Perc3 LONG,
    Perc4 LONG,
    Perc5 LONG,
    Perc6 LONG,
    Perc7 LONG
);
CREATE UNIQUE INDEX PrimaryKey ON FiscalDraftProbs (FiscalLevel, RoundRange) WITH PRIMARY;
