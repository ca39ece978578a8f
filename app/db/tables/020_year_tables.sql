-- Season throttles of the rating lines: the most a line may hold of a hit
-- kind per 600 plate appearances, and the highest share of home runs among
-- hits. Rows are written by tools/data/make_year_tables.py from league
-- batting totals of every season (1871-2024).
CREATE TABLE HRThrottles (
    YearID LONG,
    HRThrottle LONG
);
CREATE UNIQUE INDEX PrimaryKey ON HRThrottles (YearID) WITH PRIMARY;

CREATE TABLE HRThrottlePercentages (
    YearID LONG,
    MaxPct DOUBLE
);
CREATE UNIQUE INDEX PrimaryKey ON HRThrottlePercentages (YearID) WITH PRIMARY;

CREATE TABLE DoubleThrottles (
    YearID LONG,
    DoubleThrottle LONG
);
CREATE UNIQUE INDEX PrimaryKey ON DoubleThrottles (YearID) WITH PRIMARY;

CREATE TABLE SingleThrottles (
    YearID LONG,
    SingleThrottle LONG
);
CREATE UNIQUE INDEX PrimaryKey ON SingleThrottles (YearID) WITH PRIMARY;
