-- MiscData: facts about the file itself, one row a key (the marks and
-- options of association templates).
CREATE TABLE MiscData (
    UniqueKey TEXT(255) COLLATE NOCASE,
    DataType LONG DEFAULT 0,
    RelatedID LONG DEFAULT 0,
    DataValueMemo LONGTEXT COLLATE NOCASE,
    DataValueLong LONG DEFAULT 0,
    DataValueDouble DOUBLE DEFAULT 0,
    DataValueDate DATETIME
);
CREATE UNIQUE INDEX MiscDataUnique ON MiscData (UniqueKey);
