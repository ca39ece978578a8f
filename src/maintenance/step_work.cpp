/*
 * Carries out the upgrade steps that need more than one fixed SQL statement. The driver calls
 * askBeforeStep before it opens a version's transaction. The step ladder then runs the other
 * functions as calls inside that transaction. They share RunState, which holds the answers, the
 * notices to show and the photo cache flag, while requests for later work go to the session. An
 * exception thrown here ends the upgrade up to version 362; from 363 on the driver passes over it
 * and goes on with the next operation.
 */
#include "maintenance/step_work.h"

#include <string>

#include "core/questions.h"
#include "core/app_context.h"
#include "core/assoc_data.h"
#include "core/association.h"
#include "core/lifecycle_hooks.h"
#include "core/paths.h"
#include "core/photo_cache.h"
#include "core/startup.h"
#include "core/table_keepers.h"
#include "core/work_db.h"
#include "league/player_pool.h"
#include "maintenance/db_convert.h"
#include "platform/base/text.h"
#include "platform/base/variant.h"
#include "platform/dao/dao.h"
#include "platform/os/files.h"
#include "players/player_ager.h"
#include "records/formatting.h"

namespace corvane::maintenance::work {
namespace {

using corvane::Variant;

// Looks the connection up on each use instead of keeping a reference, because the driver's
// reopen() closes the session's database and puts a new one in its place before the first step.
dao::Database& db() { return corvane::core::assocDatabase(); }

// Gives the first column of the first row. An empty result and a stored NULL both come back as
// Null, so a caller that must tell them apart has to read the recordset itself, as
// stampGMStateDates does.
Variant scalar(const std::string& sql, const std::vector<Variant>& params = {}) {
    auto rs = db().OpenRecordset(sql, dao::dbOpenSnapshot, dao::dbForwardOnly, params);
    const Variant v = rs->IsEOF() ? Variant(corvane::Null) : rs->getValue(0);
    rs->Close();
    return v;
}

// Ignores case, which moveMinorStats relies on: its table says B_SLUG_Minor and B_2B_Minor where
// minorStatColumns() spells them B_Slug_Minor and B_2b_Minor.
bool hasColumn(const dao::TableDef& def, const std::string& name) {
    for (const auto& f : def.fields)
        if (corvane::lowerAscii(f.name) == corvane::lowerAscii(name)) return true;
    return false;
}

// Before 1960 hardly a bullpen had a closer.
constexpr std::int32_t kFirstCloserYear = 1960;

}  // namespace

// The state belongs to the current context and outlives a run, so the driver resets it to defaults
// before it reads the file's version.
RunState& run() { return corvane::core::perContext<RunState>(); }

// Stores the answers in RunState for askAboutPlayerPhotos and askAboutTheCloser, so no write
// transaction stays open while a user thinks. Each branch first sets the answer that holds when
// nothing is asked. An answer other than kConfirmYes counts as no, which for 345 leads to the
// pictures being deleted.
void askBeforeStep(std::int32_t version, corvane::core::Answerer& owner) {
    if (version == 345) {
        run().keepPhotos = true;
        if (scalar("SELECT COUNT(*) FROM PlayerPics").toLong() > 0) {
            corvane::core::Question photos;
            photos.text =
                "Corvane now has the ability to optionally shut off player photos for an association.  Would you "
                "like to continue to use player photos?";
            photos.paragraphs = {
                "Note: you can also change this setting at any time in the future from the 'Options and Utilities' "
                "dialog."};
            run().keepPhotos = owner.put(photos) == corvane::core::kConfirmYes;
        }
    } else if (version == 371) {
        run().removeCloser = false;
        // An association in 1959 is asked; one in 1960 is not and keeps its closer.
        if (scalar("SELECT CurrentYear FROM World").toLong() < kFirstCloserYear) {
            run().removeCloser =
                owner.ask(
                    "Upgrade Note: This association is from a time period that pre-dated significant usage of the "
                    "'closer' in the bullpen.  Corvane now has the ability to better simulate pre-closer seasons.  "
                    "Would you like to remove the closer role from this association?") == corvane::core::kConfirmYes;
        }
    }
}

// These three only raise a session flag. The flag is not part of the version's transaction, and
// raising it from several steps of one run still makes a single request.
void raiseCompact() { corvane::core::session().upgradeWantsCompaction = true; }
void raiseTradeValues() { corvane::core::session().upgradeWantsScoutTradeValues = true; }
void raiseRosterPass() { corvane::core::session().upgradeWantsRosterMoves = true; }

void stampGMStateDates() {
    auto rs = db().OpenRecordset("SELECT CurrentYear, CurrentMonth, CurrentDay FROM World", dao::dbOpenSnapshot,
                                 dao::dbForwardOnly);
    // Without a World row there is no date to stamp, so the step fails here, before a Team row is
    // touched.
    if (rs->IsEOF()) throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record.");
    const std::vector<Variant> date{rs->getValue(0), rs->getValue(1), rs->getValue(2)};
    rs->Close();
    db().Execute("UPDATE Team SET GMStateLastChanged = DateSerial(?, ?, ?)", date);
}

void giveRowsTheFirstHumanTeam(const std::string& table) {
    const Variant team = scalar("SELECT TeamID FROM Team WHERE HumanOwned = TRUE");
    // With no human-owned team the rows keep the TeamID they have. Otherwise the one team found is
    // written to the whole table, whose name must be pasted in because a parameter can't stand for
    // a table.
    if (team.isNull()) return;
    db().Execute("UPDATE " + table + " SET TeamID = ?", {team});
}

void copyReferenceRegions() {
    auto& custom = corvane::core::session().customDb;
    // Both checks come before the first row is copied: the reference database has to be open and
    // its Regions table must hold at least one row.
    if (!custom) throw dao::Error(dao::errnum::kNoDatabase, "The reference database custom.dat is not open.");
    const auto def = custom->tableDef("Regions");
    if (custom->OpenRecordset("SELECT 1 FROM Regions", dao::dbOpenSnapshot, dao::dbForwardOnly)->IsEOF()) {
        throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record.");
    }
    std::vector<std::string> columns;
    // The column list comes from the reference table, so the Regions table that step 331 creates
    // needs a column for each name found there.
    for (const auto& f : def.fields) columns.push_back(f.name);
    db().appendRowsFrom("Regions", *custom, "Regions", columns, {});
}

void veteranRuleNote() {
    run().notices.push_back("Upgrade Note: The veteran roster rule has been removed from " + corvane::core::editionName(3) +
                            ".  Veterans no longer will be forced on the major league roster.");
}

void setDefaultEngineSettingsFile() {
    db().Execute("UPDATE World SET XMLFile = ?", {Variant(corvane::core::programPath("\\xml\\corvane.xml"))});
}

void giveTeamsScoutsOfTheirOwn() {
    std::vector<std::int32_t> teams;
    auto rs = db().OpenRecordset("SELECT TeamID FROM Team WHERE ScoutID = 1", dao::dbOpenSnapshot, dao::dbForwardOnly);
    for (; !rs->IsEOF(); rs->MoveNext()) teams.push_back(rs->getValue(0).toLong());
    rs->Close();
    // One team may keep scout 1, so nothing changes for fewer than two. With teams 3, 5 and 8 read
    // in that order, 3 keeps scout 1 while 5 and 8 each get a newly created scout.
    if (teams.size() < 2) return;
    corvane::league::CPlayerPool generator;
    for (std::size_t i = 1; i < teams.size(); ++i) {
        const std::int32_t scout = generator.createScout();
        db().Execute("UPDATE Team SET ScoutID = " + std::to_string(scout) + " WHERE TeamID = " + std::to_string(teams[i]));
        raiseTradeValues();
    }
}

// Asks nothing itself: it acts on keepPhotos, which askBeforeStep has already set. An association
// without pictures gets photos switched off whatever that answer is.
void askAboutPlayerPhotos() {
    if (scalar("SELECT COUNT(*) FROM PlayerPics").toLong() == 0) {
        db().Execute("UPDATE World SET Photos = False");
    } else if (run().keepPhotos) {
        db().Execute("UPDATE World SET Photos = True");
    } else {
        if (auto& status = corvane::core::lifecycleHooks().setStatusText) status("Removing player photos...", false);
        // The players' picture numbers are cleared before the pictures go, so no player is left
        // pointing at a deleted row.
        db().Execute("UPDATE Player SET PlayerPicID = 0");
        db().Execute("UPDATE World SET Photos = False");
        db().Execute("DELETE FROM PlayerPics");
    }
}

void writeUploadToken() {
    db().Execute("UPDATE World SET GUID_UPLOAD_TOKEN = '" + corvane::core::CGUIDGen::CreateGUID("{}-") + "'");
}

// The deletion is outside the database transaction, so a rollback doesn't bring the file back. The
// flag is set only when a file was there, and it makes the driver rebuild the cache after the last
// version.
void deletePhotoCacheFile() {
    const std::string file = corvane::core::photoCachePath();
    if (!corvane::core::isRegularFile(file)) return;
    corvane::os::deleteFile(file);
    run().photoCacheDeleted = true;
}

void repairFictionalSplits() {
    const std::string fictional =
        " WHERE PlayerID IN (SELECT PlayerID FROM Player WHERE SpareTextField1 IS NULL OR SpareTextField1 = '')";
    // The factors multiply what is stored, so a second pass would shrink the numbers again. A Type
    // 1 row with 100 hits, 10 home runs and 50 strikeouts becomes 88, 7 and 40. Players with text
    // in SpareTextField1 are left as they are.
    db().Execute("UPDATE SplitControlStats SET Hits = Hits * 0.88, Doubles = Doubles * 0.82, Triples = Triples * 0.9, "
                 "HR = HR * 0.7, BB = BB * 0.93, K = K * 0.8" + fictional + " AND Type = 1");
    db().Execute("UPDATE SplitControlStats SET BB = BB * 0.87, K = K * 0.88" + fictional + " AND Type = 2");
}

// The check runs first because a subquery without a matching game would write NULL. Step 362 comes
// before failures are passed over, so the exception rolls the version back and ends the program.
void datePlateAppearances() {
    // A plate appearance of a game that is gone has nothing to copy from.
    if (!scalar("SELECT GamesID FROM Outcomes2 WHERE GamesID NOT IN (SELECT GamesID FROM Games)").isNull()) {
        throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record.");
    }
    db().Execute(
        "UPDATE Outcomes2 SET GameTemp = (SELECT GameTimeTemp FROM Games WHERE Games.GamesID = Outcomes2.GamesID), "
        "GameMonth = (SELECT GameMonth FROM Games WHERE Games.GamesID = Outcomes2.GamesID), "
        "GameDay = (SELECT GameDay FROM Games WHERE Games.GamesID = Outcomes2.GamesID)");
}

void moveMinorStats() {
    struct Move {
        const char* target;
        const char* source;
    };
    static constexpr Move kMoves[] = {
        {"B_AB", "B_AB_Minor"},        {"B_PA", "B_PA_Minor"},       {"B_Hits", "B_Hits_Minor"},
        {"B_Doubles", "B_2B_Minor"},   {"B_Triples", "B_3B_Minor"},  {"B_HR", "B_HR_Minor"},
        {"B_RBI", "RBI_Minor"},        {"B_BB", "B_BB_Minor"},       {"B_K", "B_K_Minor"},
        {"B_TB", "B_TB_Minor"},        {"B_AVG", "B_Avg_Minor"},     {"B_SLG", "B_SLUG_Minor"},
        {"B_OPS", "B_OPS_Minor"},      {"B_OBP", "B_OBP_Minor"},     {"B_FPCT", "FPCT_Minor"},
        {"B_SB", "SB_Minor"},          {"B_CS", "CS_Minor"},         {"P_Wins", "Wins_Minor"},
        {"P_Losses", "Losses_Minor"},  {"P_Saves", "Saves_Minor"},   {"P_GS", "GS_Minor"},
        {"P_OutsPitched", "OutsPitched_Minor"}, {"P_BF", "P_BF_Minor"}, {"P_Hits", "P_Hits_Minor"},
        {"P_HR", "P_HR_Minor"},        {"P_BB", "P_BB_Minor"},       {"P_K", "P_K_Minor"},
        {"P_ER", "ER_Minor"},          {"P_ERA", "P_ERA_Minor"},
    };
    // The two years turn season numbers into calendar years: with a startYear of 2005, archived
    // season 2 becomes 2005 + 2 - 1 = 2006. Without a World row both are Null, and so are the
    // years written.
    auto world = db().OpenRecordset("SELECT startYear, CurrentYear FROM World", dao::dbOpenSnapshot, dao::dbForwardOnly);
    const Variant startYear = world->IsEOF() ? Variant(corvane::Null) : world->getValue(0);
    const Variant currentYear = world->IsEOF() ? Variant(corvane::Null) : world->getValue(1);
    world->Close();

    // A source column the file lacks leaves its column of the new rows empty.
    auto pass = [&](const char* source, const std::string& yearAndTeam, const std::string& where,
                    const std::vector<Variant>& params) {
        const auto def = db().tableDef(source);
        std::string columns = "PlayerID, YearNumber, TeamID, Level", values = "PlayerID, " + yearAndTeam + ", 1";
        // Names and values grow in step, so each target column stays paired with its source or
        // with NULL.
        for (const auto& m : kMoves) {
            columns += std::string(", ") + m.target;
            values += std::string(", ") + (hasColumn(def, m.source) ? m.source : "NULL");
        }
        db().Execute("INSERT INTO MinorStats (" + columns + ") SELECT " + values + " FROM " + source + " WHERE " + where,
                     params);
    };
    // Archived seasons count from 1, the association's first calendar year.
    pass("PlayerAccum", "YearNumber + ? - 1, TeamID", "PlayLevel = 1", {startYear});
    // The season in progress comes from Player, limited to rows with minor league games. A player
    // on no team gets a NULL TeamID.
    pass("Player", "?, (SELECT TeamID FROM TeamPlayer WHERE TeamPlayer.PlayerID = Player.PlayerID LIMIT 1)",
         "G_Minor <> 0", {currentYear});
    corvane::core::closeAllKeptTables();
}

void nameAffiliates() {
    std::vector<std::int32_t> teams;
    auto rs = db().OpenRecordset("SELECT TeamID FROM Team", dao::dbOpenSnapshot, dao::dbForwardOnly);
    for (; !rs->IsEOF(); rs->MoveNext()) teams.push_back(rs->getValue(0).toLong());
    rs->Close();
    for (const std::int32_t team : teams) {
        // The three names are drawn before the row is saved.
        const std::string single = pickAffiliateRegionName();
        const std::string doubleA = pickAffiliateRegionName();
        const std::string triple = pickAffiliateRegionName();
        db().Execute("UPDATE Team SET SingleA = ?, DoubleA = ?, TripleA = ? WHERE TeamID = ?",
                     {Variant(single), Variant(doubleA), Variant(triple), Variant(team)});
    }
}

void rollAgeingArcs() {
    corvane::players::CPlayerAger ager;
    ager.loadAgingRangeTables();
    std::vector<std::int32_t> players;
    auto rs = db().OpenRecordset("SELECT PlayerID FROM Player WHERE Retired = False", dao::dbOpenSnapshot,
                                 dao::dbForwardOnly);
    // The ids are collected and the recordset closed before the updates to the same table begin.
    for (; !rs->IsEOF(); rs->MoveNext()) players.push_back(rs->getValue(0).toLong());
    rs->Close();
    // Opened inside the version's transaction, so the arcs still depend on the driver's commit of
    // the version.
    dao::Transaction arcs(db());
    for (const std::int32_t id : players) {
        const std::int32_t peak = ager.rollPeakAge();
        // Each bound starts one year after the age before it, which keeps the three in order. With
        // a peak of 28, a rolled decline of 27 is raised to 29, and a rolled cliff of 29 then
        // becomes 30.
        const std::int32_t decline = corvane::records::clampLong(ager.rollDeclineAge(), peak + 1, 99);
        const std::int32_t cliff = corvane::records::clampLong(ager.rollCliffAge(), decline + 1, 99);
        db().Execute("UPDATE Player SET PeakAge = ?, DeclineAge = ?, CliffAge = ? WHERE PlayerID = ?",
                     {Variant(peak), Variant(decline), Variant(cliff), Variant(id)});
    }
    arcs.commit();
}

void numberTeamsInDivisions() {
    std::vector<std::pair<std::int32_t, std::int32_t>> teams;
    // The sort puts the teams of a division next to each other, which the counter needs: divisions
    // 1, 1, 2, 2, 2 are numbered 1, 2, 1, 2, 3.
    auto rs = db().OpenRecordset("SELECT TeamID, DivisionID FROM Team ORDER BY LeagueID, DivisionID", dao::dbOpenSnapshot,
                                 dao::dbForwardOnly);
    for (; !rs->IsEOF(); rs->MoveNext()) teams.emplace_back(rs->getValue(0).toLong(), rs->getValue(1).toLong());
    rs->Close();
    std::int32_t previous = 1, counter = 0;
    for (const auto& [team, division] : teams) {
        if (division != previous) counter = 0;
        ++counter;
        previous = division;
        db().Execute("UPDATE Team SET DivisionSequence = ? WHERE TeamID = ?", {Variant(counter), Variant(team)});
    }
}

// Acts on the answer askBeforeStep stored. Removing the closer also requests a roster pass, since
// the rosters were built with that role; keeping it just writes the setting.
void askAboutTheCloser() {
    if (run().removeCloser) {
        run().notices.push_back(
            "Note, teams will need to automatically rebuild their rosters and rotations to support removal of the "
            "closer.");
        db().Execute("UPDATE World SET Closer = False");
        raiseRosterPass();
    } else {
        db().Execute("UPDATE World SET Closer = True");
    }
}

}  // namespace corvane::maintenance::work
