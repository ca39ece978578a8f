-- In-season rating look-ups of the trade valuation. CH_RatingsLookup: per
-- batting average in thousandths (0 to 1000), the contact rating of a
-- hitter with that average (50 at .250, 80 at .300, 100 from .334) and the
-- stuff rating of a pitcher whose opponents hit it (50 at .250, 90 at .200,
-- 10 at .300), both within 1-100. PH_RatingsLookup: per twice a projected
-- season's home runs, the power rating (40 for 10 home runs, 70 for 30, 100
-- from 50); the last row stands for every larger figure.
CREATE TABLE CH_RatingsLookup (
    AvgKey LONG,
    ch LONG,
    st LONG
);
CREATE UNIQUE INDEX PrimaryKey ON CH_RatingsLookup (AvgKey) WITH PRIMARY;

CREATE TABLE PH_RatingsLookup (
    HRKey LONG,
    Rat LONG
);
CREATE UNIQUE INDEX PrimaryKey ON PH_RatingsLookup (HRKey) WITH PRIMARY;
