-- Association template: the news network's stories carry their body and
-- their tags, and the queued news bites their headline, body and kind.
-- Files made before this step get the same columns when opened
-- (core/association.cpp).
ALTER TABLE KVSNStories ADD COLUMN StoryDetail LONGTEXT;
ALTER TABLE KVSNStories ADD COLUMN MiscData1 LONG;
ALTER TABLE KVSNStories ADD COLUMN MiscData2 LONG;
ALTER TABLE KVSNStories ADD COLUMN MiscData3 LONG;
ALTER TABLE KVSNNotables ADD COLUMN HeaderText TEXT(255) COLLATE NOCASE;
ALTER TABLE KVSNNotables ADD COLUMN StoryDetail LONGTEXT;
ALTER TABLE KVSNNotables ADD COLUMN SpecialCode LONG DEFAULT 0;
CREATE INDEX PublishDate ON KVSN (PublishDate);
