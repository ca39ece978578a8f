/*
 * Holds the ladder of upgrade steps, keyed by the version each one leads to. buildLadder fills it
 * with operations, each a schema change, a plain statement or a call into the step work. The
 * driver fetches one step per version with upgradeStep and runs its operations in list order, so a
 * column or table has to come before whatever fills or indexes it. Schema operations also carry
 * what is needed to reverse them, which undoStatement turns into SQL. The ladder is built once and
 * is read-only afterwards.
 */
#include "maintenance/upgrade_steps.h"

#include <map>

#include "maintenance/db_convert.h"
#include "maintenance/step_work.h"

namespace corvane::maintenance {
namespace {

// The definition is whatever follows the column name in the SQL, type and default together.
// Undoing the operation needs just the table and the column name.
StepOp addColumn(std::string table, std::string name, std::string definition) {
    return {StepOpKind::AddColumn, std::move(table), std::move(name), std::move(definition), {}};
}
// Going forward the definition is unused. It is recorded so that undoStatement can add the column
// back with its type.
StepOp dropColumn(std::string table, std::string name, std::string definition) {
    return {StepOpKind::DropColumn, std::move(table), std::move(name), std::move(definition), {}};
}
// The table field stays empty, and the name serves the undo's DROP TABLE. It has to match the name
// inside the statement, since nothing compares the two.
StepOp createTable(std::string name, std::string statement) {
    return {StepOpKind::CreateTable, {}, std::move(name), std::move(statement), {}};
}
// Table and name repeat what the statement says because undoStatement builds its DROP INDEX from
// them; keep all three in agreement.
StepOp createIndex(std::string table, std::string name, std::string statement) {
    return {StepOpKind::CreateIndex, std::move(table), std::move(name), std::move(statement), {}};
}
// The statement here is the reverse one, the CREATE INDEX that puts the index back. The DROP INDEX
// that the upgrade runs is built from table and name.
StepOp dropIndex(std::string table, std::string name, std::string statement) {
    return {StepOpKind::DropIndex, std::move(table), std::move(name), std::move(statement), {}};
}
// A statement that changes data has no recorded reverse, so undoStatement returns an empty string
// for it.
StepOp execute(std::string statement) { return {StepOpKind::Execute, {}, {}, std::move(statement), {}}; }
// The driver invokes the function directly and doesn't ask for a statement. Work that takes
// arguments has to be wrapped in a lambda, as in 316 and 321.
StepOp call(std::function<void()> work) { return {StepOpKind::Call, {}, {}, {}, std::move(work)}; }

// A new column and the value every row gets.
void addAndSet(std::vector<StepOp>& ops, const std::string& table, const std::string& column, const std::string& definition,
               const std::string& value) {
    // The value is pasted in as an SQL expression, so it may name other columns of the row, as 334
    // does with Balls + Strikes.
    ops.push_back(addColumn(table, column, definition));
    ops.push_back(execute("UPDATE " + table + " SET " + column + " = " + value));
}

// The long whole-number statistic columns the steps add with 0 in every row.
void addZeroColumns(std::vector<StepOp>& ops, const std::string& table, std::initializer_list<const char*> columns) {
    for (const char* c : columns) ops.push_back(addColumn(table, c, "Long DEFAULT 0"));
    // The explicit update means the steps don't depend on whether DEFAULT 0 reaches rows that were
    // there before the column.
    for (const char* c : columns) ops.push_back(execute("UPDATE " + table + " SET " + c + " = 0"));
}

// Adds the columns first, then sets them to 0 (the order of 346).
void addZeroColumnsTogether(std::vector<StepOp>& ops, const std::vector<std::string>& tables,
                            std::initializer_list<const char*> columns) {
    // Unlike repeated calls of addZeroColumns, this finishes the additions for both tables before
    // the first update. With tables A and B and column x the order is add A.x, add B.x, set A.x,
    // set B.x.
    for (const auto& t : tables)
        for (const char* c : columns) ops.push_back(addColumn(t, c, "Long DEFAULT 0"));
    for (const auto& t : tables)
        for (const char* c : columns) ops.push_back(execute("UPDATE " + t + " SET " + c + " = 0"));
}

// Versions 323, 338 and 370 have no entry. For those upgradeStep returns an empty step, and the
// driver still stores the version number, so gaps are allowed.
std::map<std::int32_t, UpgradeStep> buildLadder() {
    std::map<std::int32_t, UpgradeStep> l;
    // Creates the entry on first use and returns its operation list. The reference stays valid
    // while later versions are added, because a std::map doesn't move its elements. Assigning a
    // braced list to the result replaces the operations and leaves the version number alone.
    auto step = [&](std::int32_t v) -> std::vector<StepOp>& {
        l[v].version = v;
        return l[v].ops;
    };
    {
        auto& s = step(305);
        s.push_back(dropIndex("PlayerAccum", "PlayerPicID", "CREATE INDEX PlayerPicID ON PlayerAccum (PlayerPicID)"));
        s.push_back(dropIndex("PlayerAccum", "NumDaysSinceLastAppearance",
                              "CREATE INDEX NumDaysSinceLastAppearance ON PlayerAccum (PlayerID)"));
        // The indexes on SuperBid, MaxNumBids and NumBidsMade are dropped before those columns,
        // since a column that an index still uses can't generally be dropped.
        s.push_back(dropIndex("FreeAgentAI", "SuperBid", "CREATE INDEX SuperBid ON FreeAgentAI (SuperBid)"));
        s.push_back(dropIndex("FreeAgentAI", "NumBids", "CREATE INDEX NumBids ON FreeAgentAI (MaxNumBids)"));
        s.push_back(dropIndex("FreeAgentAI", "NumBidsMade", "CREATE INDEX NumBidsMade ON FreeAgentAI (NumBidsMade)"));
        s.push_back(createIndex("FreeAgentAI", "YearOffer", "CREATE INDEX YearOffer ON FreeAgentAI(YearOffer)"));
        s.push_back(createIndex("PlayerAccum", "YearNumber", "CREATE INDEX YearNumber ON PlayerAccum(YearNumber)"));
        s.push_back(createIndex("FreeAgentAI", "SalaryOffer", "CREATE INDEX SalaryOffer ON FreeAgentAI(SalaryOffer)"));
        s.push_back(dropColumn("FreeAgentAI", "MaxNumBids", "Long DEFAULT 0"));
        s.push_back(dropColumn("FreeAgentAI", "NumBidsMade", "Long DEFAULT 0"));
        s.push_back(dropColumn("FreeAgentAI", "BidIncrement", "Double DEFAULT 0"));
        s.push_back(dropColumn("FreeAgentAI", "SuperBid", "YesNo DEFAULT 0"));
        s.push_back(call(work::raiseCompact));
    }
    {
        auto& s = step(306);
        s.push_back(createTable("TeamNeeds",
                                "CREATE TABLE TeamNeeds (TeamID Long, Posit Long, NeedPriority Long, DateLastModified DateTime)"));
        s.push_back(createIndex("TeamNeeds", "PrimaryKey", "CREATE INDEX PrimaryKey ON TeamNeeds (TeamID, Posit)"));
        s.push_back(addColumn("ScoutEvals", "OriginalTradeValue", "Long"));
        s.push_back(call(work::raiseTradeValues));
    }
    // Changes nothing in the file. A file already at 306 doesn't run that step, so the request for
    // trade values is raised here as well.
    step(307).push_back(call(work::raiseTradeValues));
    step(308).push_back(addColumn("FreeAgentAI", "Scrub", "YesNo DEFAULT 0"));
    {
        auto& s = step(309);
        s.push_back(addColumn("Player", "HittingStreak", "Long DEFAULT 0"));
        s.push_back(addColumn("PlayerAccum", "HittingStreak", "Long DEFAULT 0"));
        s.push_back(execute("UPDATE Player SET HittingStreak = 0"));
        s.push_back(execute("UPDATE PlayerAccum SET HittingStreak = 0"));
        // Has to follow the two updates, which would otherwise overwrite the recounted streaks
        // with 0. Box scores of 0, 2, 1 and 1 hits, oldest first, make a streak of 3.
        s.push_back(call(recountHittingStreaks));
    }
    step(310).push_back(createTable(
        "Milestones", "CREATE TABLE Milestones (PlayerID Long, MilestoneID Long, DateAchieved DateTime, MilestoneValue Double)"));
    addZeroColumns(step(311), "KVSNNotables", {"SpecialCode"});
    // The column is added first because the call writes the association's current date into it.
    step(312) = {addColumn("Team", "GMStateLastChanged", "DateTime"), call(work::stampGMStateDates)};
    addAndSet(step(313), "PlayerTeamHistory", "MonthNumber", "long", "1");
    step(314).push_back(addColumn("World", "ScheduleFile", "TEXT(255)"));
    step(315).push_back(addColumn("World", "ReplayMode", "YesNo DEFAULT 0"));
    {
        auto& s = step(316);
        s.push_back(addColumn("ShortList", "TeamID", "long"));
        // Rows from before lists were kept by team go to a human-owned team, if there is one.
        s.push_back(call([] { work::giveRowsTheFirstHumanTeam("ShortList"); }));
        // The new key has the same name as the old one, so the old index has to go before the
        // wider one can be created.
        s.push_back(dropIndex("ShortList", "PrimaryKey", "CREATE INDEX PrimaryKey ON ShortList (PlayerID)"));
        s.push_back(createIndex("ShortList", "PrimaryKey", "CREATE INDEX PrimaryKey ON ShortList (PlayerID,TeamID)"));
    }
    step(317).push_back(addColumn("Team", "Password", "TEXT(8)"));
    step(318).push_back(addColumn("World", "Password", "TEXT(8)"));
    {
        auto& s = step(319);
        s.push_back(addColumn("World", "MultiPlayer", "YesNo DEFAULT 0"));
        s.push_back(addColumn("World", "FTPAddress", "TEXT(255)"));
        s.push_back(addColumn("World", "FTPFolder", "TEXT(255)"));
        s.push_back(addColumn("World", "FTPUserName", "TEXT(50)"));
        s.push_back(addColumn("World", "FTPPassword", "TEXT(50)"));
    }
    step(320).push_back(addColumn("World", "GUID_ID", "TEXT(36)"));
    {
        auto& s = step(321);
        s.push_back(addColumn("AIHints", "TeamID", "long DEFAULT 0"));
        // Follows the pattern of 316: add the team column, fill it, then replace the key by one of
        // the same name that includes TeamID.
        s.push_back(call([] { work::giveRowsTheFirstHumanTeam("AIHints"); }));
        s.push_back(dropIndex("AIHints", "PrimaryKey", "CREATE INDEX PrimaryKey ON AIHints (PlayerID,HintType)"));
        s.push_back(createIndex("AIHints", "PrimaryKey", "CREATE INDEX PrimaryKey ON AIHints (PlayerID,HintType,TeamID)"));
    }
    step(322).push_back(addColumn("World", "NonPASV", "YesNo DEFAULT 0"));
    {
        auto& s = step(324);
        // This program's list of players on the block is one row a player,
        // found by player or by team.
        s.push_back(createTable("mp_PlayersOnBlock", "CREATE TABLE mp_PlayersOnBlock (TeamID Long DEFAULT 0, PlayerID "
                                                     "Long DEFAULT 0, Comment TEXT(50))"));
        s.push_back(createIndex("mp_PlayersOnBlock", "PlayerID", "CREATE INDEX PlayerID ON mp_PlayersOnBlock (PlayerID)"));
        s.push_back(createIndex("mp_PlayersOnBlock", "TeamID", "CREATE INDEX TeamID ON mp_PlayersOnBlock (TeamID)"));
        s.push_back(addColumn("Team", "eMail", "TEXT(50)"));
        s.push_back(addColumn("Team", "OtherInfo", "TEXT(255)"));
    }
    step(325).push_back(addColumn("Team", "OwnerName", "TEXT(50)"));
    step(326).push_back(addColumn("Team", "WebSite", "TEXT(255)"));
    step(327).push_back(createTable(
        "mp_Requests",
        "CREATE TABLE mp_Requests (ID counter primary key unique, RequestProcessed YesNo, TeamID Long, MessageType Long, "
        "MsgDate DateTime, PlayerID Long, Approved YesNo, NumericValue1 Long, NumericValue2 Long, NumericValue3 Long, "
        "TextValue1 Text(255), TextValue2 Text(255))"));
    {
        auto& s = step(328);
        s.push_back(addColumn("World", "VeteranRule", "YesNo DEFAULT 0"));
        s.push_back(addColumn("World", "VeteranYears", "long DEFAULT 0"));
        s.push_back(execute("UPDATE World SET VeteranRule = False"));
        s.push_back(execute("UPDATE World SET VeteranYears = 0"));
        s.push_back(execute("UPDATE Player SET Veteran = False"));
    }
    step(329).push_back(addColumn("Team", "PrevRotationSize", "long DEFAULT 0"));
    // A lookup by game uses this index during the later steps. At the end of the run the driver's
    // applyTemplateChanges drops it in favour of GamePlayers, which also begins with GamesID.
    step(330).push_back(createIndex("Outcomes2", "GamesID", "CREATE INDEX GamesID ON Outcomes2 (GamesID)"));
    {
        auto& s = step(331);
        s.push_back(createTable("Regions",
                                "CREATE TABLE Regions (RegionsID counter primary key unique, RegionDesc TEXT(255), "
                                "Population Long, Mult Double, FranchisePoints Double, StateProvince TEXT(255), "
                                "ClimatesID Long)"));
        // Needs the table created just above, and fails if the reference database is closed or has
        // no regions.
        s.push_back(call(work::copyReferenceRegions));
    }
    {
        auto& s = step(332);
        s.push_back(call(work::raiseRosterPass));
        s.push_back(call(work::veteranRuleNote));
        // A file that starts at 328 or later doesn't run the step that first cleared these fields,
        // so the rule and the players' marks are cleared here too.
        s.push_back(execute("UPDATE World SET VeteranRule = False"));
        s.push_back(execute("UPDATE Player SET Veteran = False"));
    }
    step(333) = {addColumn("World", "XMLFile", "TEXT(255)"), call(work::setDefaultEngineSettingsFile)};
    // Existing pitching lines get their total from the counts they hold: 11 balls and 21 strikes
    // give 32 pitches.
    addAndSet(step(334), "BoxPitchingDetail", "PitchesThrown", "long DEFAULT 0", "Balls + Strikes");
    // Associations being upgraded get finances switched on, although the column's own default is
    // 0.
    addAndSet(step(335), "World", "Finances", "YesNo DEFAULT 0", "True");
    {
        // One row a year, kept unique by its index.
        auto& s = step(336);
        s.push_back(createTable("InflationHistory", "CREATE TABLE InflationHistory (YearID long, Amt double)"));
        s.push_back(createIndex("InflationHistory", "PrimaryKey",
                                "CREATE UNIQUE INDEX PrimaryKey ON InflationHistory (YearID)"));
    }
    // Teams that share scout 1 are separated: one keeps that scout and the others get new ones,
    // which also raises the request for trade values.
    step(337).push_back(call(work::giveTeamsScoutsOfTheirOwn));
    {
        auto& s = step(339);
        // The list's backing array lives as long as this variable, so it can be passed for both
        // tables within the block.
        const auto eight = {"P_WP", "P_WP_Minor", "P_HBP", "P_HBP_Minor", "B_HBP", "B_HBP_Minor", "PB", "PB_Minor"};
        addZeroColumns(s, "Player", eight);
        addZeroColumns(s, "PlayerAccum", eight);
    }
    {
        auto& s = step(340);
        addZeroColumns(s, "CareerTotals", {"P_WP", "PB", "P_HBP", "P_DP", "B_DP"});
        // The two calls per table keep the pitching and batting columns in separate groups, each
        // added and then zeroed before the next group starts. The career table above takes no
        // minor league columns.
        for (const char* t : {"Player", "PlayerAccum"}) {
            addZeroColumns(s, t, {"P_DP", "P_DP_Minor"});
            addZeroColumns(s, t, {"B_DP", "B_DP_Minor"});
        }
    }
    {
        auto& s = step(341);
        for (const char* t : {"CareerTotalsByTeam", "PostSeasonTotals"}) addZeroColumns(s, t, {"P_WP", "PB", "P_HBP", "P_DP", "B_DP"});
    }
    {
        auto& s = step(342);
        addZeroColumns(s, "CareerTotals", {"B_DP_Hit"});
        addZeroColumns(s, "CareerTotalsByTeam", {"B_DP_Hit"});
        addZeroColumns(s, "Player", {"B_DP_Hit", "B_DP_Hit_Minor"});
        addZeroColumns(s, "PlayerAccum", {"B_DP_Hit", "B_DP_Hit_Minor"});
    }
    // PostSeasonTotals gets this column one version after the other tables, so a file at 342 has
    // it in those tables and not yet here.
    addZeroColumns(step(343), "PostSeasonTotals", {"B_DP_Hit"});
    addZeroColumns(step(344), "World", {"RatingsScale"});
    // The question is put before the transaction starts. The call writes the answer into the new
    // column and may delete the pictures.
    step(345) = {addColumn("World", "Photos", "YesNo DEFAULT 0"), call(work::askAboutPlayerPhotos)};
    {
        auto& s = step(346);
        // Eleven columns in two tables make 22 additions followed by 22 updates. The step then
        // asks for the file to be compacted.
        addZeroColumnsTogether(s, {"Player", "PlayerAccum"},
                               {"GasP_Starter", "GasP_Reliever", "GasP_Closer", "Gas1B", "Gas2B", "Gas3B", "GasSS",
                                "GasLF", "GasCF", "GasRF", "GasC"});
        s.push_back(call(work::raiseCompact));
    }
    {
        auto& s = step(347);
        s.push_back(createTable("PendingRetirements",
                                "CREATE TABLE PendingRetirements (PlayerID Long, DaysUntilRetirement Long)"));
        s.push_back(createIndex("PendingRetirements", "PrimaryKey", "CREATE INDEX PrimaryKey ON PendingRetirements (PlayerID)"));
    }
    {
        auto& s = step(348);
        addZeroColumns(s, "Player", {"GasDH"});
        addZeroColumns(s, "PlayerAccum", {"GasDH"});
    }
    // The token can be written only once the column exists, so the two operations must stay in
    // this order.
    step(349) = {addColumn("World", "GUID_UPLOAD_TOKEN", "TEXT(36)"), call(work::writeUploadToken)};
    addAndSet(step(350), "World", "SandBox", "YesNo DEFAULT 0", "False");
    {
        auto& s = step(351);
        s.push_back(createTable("FASigningGoals",
                                "CREATE TABLE FASigningGoals (TeamID Long, ID Counter, GoalID TEXT(32), Description TEXT(255))"));
        s.push_back(createIndex("FASigningGoals", "PrimaryKey", "CREATE INDEX PrimaryKey ON FASigningGoals (GoalID)"));
        s.push_back(createTable("FASigningGoalPlayers",
                                "CREATE TABLE FASigningGoalPlayers (GoalID TEXT(32), PlayerID long, Years long, "
                                "PercentIncrease long)"));
        s.push_back(createIndex("FASigningGoalPlayers", "PrimaryKey",
                                "CREATE INDEX PrimaryKey ON FASigningGoalPlayers (GoalID, PlayerID)"));
    }
    step(352).push_back(addColumn("World", "URL", "TEXT(255)"));
    {
        auto& s = step(353);
        s.push_back(createTable("MiscPlayerDataXML", "CREATE TABLE MiscPlayerDataXML (PlayerID Long, MiscDataXML memo)"));
        s.push_back(createIndex("MiscPlayerDataXML", "PrimaryKey", "CREATE INDEX PrimaryKey ON MiscPlayerDataXML (PlayerID)"));
        s.push_back(addColumn("Team", "MiscDataXML", "memo"));
        s.push_back(addColumn("World", "MiscDataXML", "memo"));
    }
    step(354).push_back(addColumn("FASigningGoalPlayers", "Sequence", "Counter"));
    // Touches no table. It deletes the cache file on disk, and the driver rebuilds the cache after
    // the last version is committed.
    step(355).push_back(call(work::deletePhotoCacheFile));
    // The historical database is opened by its first reader: nothing to do here.
    step(356);
    // Scales stored numbers in place, so it must take effect once. The version number is written
    // in the same transaction, which keeps a completed step from being run again on the next
    // opening.
    step(357).push_back(call(work::repairFictionalSplits));
    {
        auto& s = step(358);
        s.push_back(createTable("CustomSettings",
                                "CREATE TABLE CustomSettings (SettingsName TEXT(255), SettingsValue TEXT(255))"));
        s.push_back(createIndex("CustomSettings", "PrimaryKey", "CREATE INDEX PrimaryKey ON CustomSettings (SettingsName)"));
    }
    step(359).push_back(createIndex("Transactions", "Player_Tran_Year",
                                    "CREATE INDEX Player_Tran_Year ON Transactions (PlayerID, TransactionType, YearNumber)"));
    {
        auto& s = step(360);
        s.push_back(createTable("MiscData",
                                "CREATE TABLE MiscData (UniqueKey TEXT(255), DataType Long DEFAULT 0, RelatedID Long DEFAULT 0, "
                                "DataValueMemo memo, DataValueLong long DEFAULT 0, DataValueDouble Double DEFAULT 0, "
                                "DataValueDate DateTime)"));
        s.push_back(createIndex("MiscData", "MiscDataUnique", "CREATE UNIQUE INDEX MiscDataUnique ON MiscData (UniqueKey)"));
    }
    step(361).push_back(call(rollOverHistoryFile));
    {
        auto& s = step(362);
        s.push_back(addColumn("Outcomes2", "GameDay", "long DEFAULT 0"));
        s.push_back(addColumn("Outcomes2", "GameMonth", "long DEFAULT 0"));
        s.push_back(addColumn("Outcomes2", "GameTemp", "long DEFAULT 0"));
        // Fills the three new columns from each plate appearance's game. One whose game is gone
        // makes the step fail, and the file then stays at 361.
        s.push_back(call(work::datePlateAppearances));
    }
    {
        auto& s = step(363);
        // Makes the driver switch to passing over failures before the first operation of 363. The
        // same Run object serves the whole loop, so the switch also holds for the versions after
        // it.
        l[363].movesMinorStats = true;
        s.push_back(dropColumn("Outcomes2", "PostEventBaseMask", "long DEFAULT 0"));
        s.push_back(createTable(
            "MinorStats",
            "CREATE TABLE MinorStats (PlayerID long DEFAULT 0, YearNumber long DEFAULT 0, TeamID long DEFAULT 0, "
            "Level long DEFAULT 0, B_PA long DEFAULT 0, B_AB long DEFAULT 0, B_Hits long DEFAULT 0, B_Doubles long DEFAULT 0, "
            "B_Triples long DEFAULT 0, B_HR long DEFAULT 0, B_RBI long DEFAULT 0, B_BB long DEFAULT 0, B_K long DEFAULT 0, "
            "B_TB long DEFAULT 0, B_AVG double DEFAULT 0, B_SLG double DEFAULT 0, B_OPS double DEFAULT 0, "
            "B_OBP double DEFAULT 0, B_FPCT double DEFAULT 0, B_SB long DEFAULT 0, B_CS long DEFAULT 0, "
            "P_Wins long DEFAULT 0, P_Losses long DEFAULT 0, P_Saves long DEFAULT 0, P_GS long DEFAULT 0, "
            "P_OutsPitched double DEFAULT 0, P_BF long DEFAULT 0, P_Hits long DEFAULT 0, P_HR long DEFAULT 0, "
            "P_BB long DEFAULT 0, P_K long DEFAULT 0, P_ER long DEFAULT 0, P_ERA double DEFAULT 0)"));
        s.push_back(createIndex("MinorStats", "PrimaryKey",
                                "CREATE INDEX PrimaryKey ON MinorStats (PlayerID, YearNumber, TeamID, Level)"));
        // Placed between the creation of MinorStats and the column drops: it writes to the new
        // table and reads the columns that the loop below removes.
        s.push_back(call(work::moveMinorStats));
        for (const char* t : {"Player", "PlayerAccum"}) {
            // Both tables lose the same list of columns. The type goes along for the undo, which
            // has to add each column back.
            for (const auto& c : minorStatColumns()) s.push_back(dropColumn(t, c.name, c.type));
        }
        s.push_back(call(work::raiseCompact));
    }
    {
        auto& s = step(364);
        s.push_back(addColumn("Team", "TripleA", "TEXT(50)"));
        s.push_back(addColumn("Team", "DoubleA", "TEXT(50)"));
        s.push_back(addColumn("Team", "SingleA", "TEXT(50)"));
        // Writes the three affiliate names for each team, so it comes after the columns it fills.
        s.push_back(call(work::nameAffiliates));
    }
    step(365).push_back(execute("UPDATE World SET ExpansionPossible = False"));
    {
        auto& s = step(366);
        addZeroColumns(s, "Player", {"PeakAge", "DeclineAge", "CliffAge"});
        addZeroColumns(s, "PlayerAccum", {"PeakAge", "DeclineAge", "CliffAge"});
        // Must come after the zeros. It sets ages for players who aren't retired; retired players
        // and the PlayerAccum rows stay at 0.
        s.push_back(call(work::rollAgeingArcs));
    }
    {
        auto& s = step(367);
        s.push_back(createTable("ExpansionParams",
                                "CREATE TABLE ExpansionParams (TeamID Long, LeagueID Long, DivisionID long, Sequence Long)"));
        s.push_back(addColumn("Team", "DivisionSequence", "LONG DEFAULT 0"));
        // Gives the new column its numbers, counting from 1 within each division.
        s.push_back(call(work::numberTeamsInDivisions));
    }
    {
        auto& s = step(368);
        s.push_back(createTable("TeamHistory",
                                "CREATE TABLE TeamHistory (TeamID Long DEFAULT 0, YearNumber long DEFAULT 0, "
                                "LeagueID Long DEFAULT 0, DivisionID long DEFAULT 0)"));
        // The seasons' alignments are read by year.
        s.push_back(createIndex("TeamHistory", "TeamHistory_Year", "CREATE INDEX TeamHistory_Year ON TeamHistory (YearNumber)"));
        s.push_back(createTable("WorldHistory",
                                "CREATE TABLE WorldHistory (YearNumber long DEFAULT 0, Configuration Long DEFAULT 0)"));
        // Runs once both history tables exist, since it comes after the two CREATE TABLE
        // operations of this step.
        s.push_back(call(rebuildTeamWorldHistory));
    }
    {
        auto& s = step(369);
        s.push_back(createTable("LeagueHistory",
                                "CREATE TABLE LeagueHistory (YearNumber Long DEFAULT 0, LeagueID long DEFAULT 0, "
                                "LeagueName TEXT(50), DH YesNo DEFAULT 0)"));
        s.push_back(createTable("DivisionHistory",
                                "CREATE TABLE DivisionHistory (YearNumber long DEFAULT 0, DivisionID Long DEFAULT 0, "
                                "LeagueID long DEFAULT 0, DivisionName TEXT(50))"));
        s.push_back(call(rebuildLeagueDivisionHistory));
    }
    // The column must exist before the call writes True or False to it. The answer was taken
    // before the transaction, and associations from 1960 on keep the closer without being asked.
    step(371) = {addColumn("World", "Closer", "YesNo DEFAULT 0"), call(work::askAboutTheCloser)};
    addAndSet(step(372), "World", "PlayerAffinity", "YesNo DEFAULT 0", "False");
    {
        auto& s = step(373);
        // Repeats the rebuilds of 368 and 369, so files already past those versions get them as
        // well. A file that starts below 368 goes through both twice in one run.
        s.push_back(call(rebuildLeagueDivisionHistory));
        s.push_back(call(rebuildTeamWorldHistory));
    }
    // Injuries in progress last 1.17 times as long; as a real number in this order.
    step(374).push_back(execute(
        "UPDATE Player SET InjurySeverity = 1.0 * InjurySeverity / 100 * 180 * 0.65 WHERE InjurySeverity <> 0 AND SpareField3 = 0"));
    return l;
}

}  // namespace

// Gives the SQL that moves the file forward. Tables, indexes and plain statements carry their full
// text, while the other schema changes are put together from their parts. A Call has no SQL and
// yields an empty string, which is why the driver checks the kind first.
std::string StepOp::statement() const {
    switch (kind) {
        case StepOpKind::AddColumn: return "ALTER TABLE " + table + " ADD COLUMN " + name + " " + text;
        case StepOpKind::DropColumn: return "ALTER TABLE " + table + " DROP COLUMN " + name;
        case StepOpKind::DropIndex: return "DROP INDEX " + name + " ON " + table;
        case StepOpKind::CreateTable:
        case StepOpKind::CreateIndex:
        case StepOpKind::Execute: return text;
        case StepOpKind::Call: break;
    }
    return {};
}

// Gives the SQL that takes one operation back, or an empty string for Execute and Call, which a
// caller has to allow for. Restoring a dropped column brings back its definition but not its
// values. A step's operations have to be undone from last to first: in 316 the new PrimaryKey must
// be dropped before the old one of the same name is created again.
std::string StepOp::undoStatement() const {
    switch (kind) {
        case StepOpKind::AddColumn: return "ALTER TABLE " + table + " DROP COLUMN " + name;
        case StepOpKind::DropColumn: return "ALTER TABLE " + table + " ADD COLUMN " + name + " " + text;
        case StepOpKind::CreateTable: return "DROP TABLE " + name;
        case StepOpKind::CreateIndex: return "DROP INDEX " + name + " ON " + table;
        case StepOpKind::DropIndex: return text;
        case StepOpKind::Execute:
        case StepOpKind::Call: break;
    }
    return {};
}

// The ladder is built on the first call and kept for the life of the program, so the returned
// reference stays valid. A version without an entry gets the shared empty step, whose loop over
// operations does nothing.
const UpgradeStep& upgradeStep(std::int32_t version) {
    static const std::map<std::int32_t, UpgradeStep> ladder = buildLadder();
    static const UpgradeStep none;
    const auto it = ladder.find(version);
    return it == ladder.end() ? none : it->second;
}

// Serves as the drop list for step 363 on both Player and PlayerAccum. The types matter when a
// drop is undone: the columns that 339, 340 and 342 add carry DEFAULT 0 here as they do there. The
// spelling differs in case from moveMinorStats in places, which its case-blind lookup allows.
const std::vector<MinorColumn>& minorStatColumns() {
    static const std::vector<MinorColumn> columns = {
        {"ER_Minor", "long"}, {"Wins_Minor", "long"}, {"Losses_Minor", "long"}, {"CG_Minor", "long"},
        {"SHO_Minor", "long"}, {"OutsPitched_Minor", "double"}, {"RBI_Minor", "long"}, {"SB_Minor", "long"},
        {"CS_Minor", "long"}, {"SAC_Minor", "long"}, {"R_Minor", "long"}, {"G_Minor", "long"}, {"GS_Minor", "long"},
        {"Saves_Minor", "long"}, {"BlownSaves_Minor", "long"}, {"SaveSituations_Minor", "long"}, {"Holds_Minor", "long"},
        {"B_AB_Minor", "long"}, {"B_PA_Minor", "long"}, {"B_Hits_Minor", "long"}, {"B_BB_Minor", "long"},
        {"B_K_Minor", "long"}, {"B_Avg_Minor", "double"}, {"B_Slug_Minor", "double"}, {"B_OPS_Minor", "double"},
        {"B_OBP_Minor", "double"}, {"B_TB_Minor", "long"}, {"B_2b_Minor", "long"}, {"B_3B_Minor", "long"},
        {"B_HR_Minor", "long"}, {"P_K_Minor", "long"}, {"P_BB_Minor", "long"}, {"P_Era_Minor", "double"},
        {"P_R_Minor", "long"}, {"P_AB_Against_Minor", "long"}, {"P_BF_Minor", "long"},
        {"P_Avg_Against_Minor", "double"}, {"P_Hits_Minor", "long"}, {"P_HR_Minor", "long"},
        {"P_RunSupport_Minor", "long"}, {"P_NumPitches_Minor", "long"}, {"P_Appearances_Minor", "long"},
        {"P_QualityStarts_Minor", "long"}, {"E_Minor", "long"}, {"Assists_Minor", "long"}, {"PO_Minor", "long"},
        {"FPCT_Minor", "double"}, {"P_WP_Minor", "long DEFAULT 0"}, {"P_HBP_Minor", "long DEFAULT 0"},
        {"PB_Minor", "long DEFAULT 0"}, {"B_HBP_Minor", "long DEFAULT 0"}, {"P_DP_Minor", "long DEFAULT 0"},
        {"B_DP_Minor", "long DEFAULT 0"}, {"B_DP_Hit_Minor", "long DEFAULT 0"},
    };
    return columns;
}

}  // namespace corvane::maintenance
