-- Era measures of pitcher use, used when no historical database is open.
-- Rows are written by tools/data/make_era_usage_tables.py: the starters'
-- extra share of their pitch count from the season's complete-game rate and,
-- for seasons of short starts, their innings a start (1871-2024), and saves
-- per pitcher appearance (1871-2024).
CREATE TABLE ToastModifiers (
    YearID LONG,
    ToastMod DOUBLE
);
CREATE UNIQUE INDEX PrimaryKey ON ToastModifiers (YearID) WITH PRIMARY;

CREATE TABLE CloserUsage (
    YearID LONG,
    CloserUsage DOUBLE
);
CREATE UNIQUE INDEX PrimaryKey ON CloserUsage (YearID) WITH PRIMARY;
