-- Association template: the all-time records.

-- Records by category (RecordType), one row per holder; tied holders share
-- the value. YearNumber is the calendar year.
CREATE TABLE Records (
    RecordType LONG DEFAULT 0,
    PlayerID LONG DEFAULT 0,
    RecordValue DOUBLE DEFAULT 0,
    YearNumber LONG DEFAULT 0
);

CREATE INDEX RecordType ON Records (RecordType);
