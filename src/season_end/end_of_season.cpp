/*
 * Carries a finished season over into the next as a series of numbered steps, each written in its
 * own database transaction. That transaction also moves on the one-row SeasonRollover marker, so a
 * run that breaks off resumes at the step that had not committed. completeSeason hands
 * processEndOfSeason a callback that sets the next association state, and processEndOfSeason asks
 * the step's question, calls runStep and commits. The step methods share the association database
 * and the World settings, which are reloaded between steps. The order matters: results and
 * statistics are archived before players age, retire or leave, and the reset to the season start
 * comes last. approvalChange and updateApprovalRating stand outside the series and adjust one
 * team's rating.
 */
#include "season_end/end_of_season.h"

#include <array>
#include <cmath>
#include <iostream>

#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/debug_log.h"
#include "core/dice.h"
#include "core/engine_settings.h"
#include "core/exits.h"
#include "core/login_state.h"
#include "core/progress_info.h"
#include "core/xml_attr.h"
#include "core/file_maintenance.h"
#include "core/app_context.h"
#include "core/kill_points.h"
#include "core/lifecycle_hooks.h"
#include "core/notices.h"
#include "core/questions.h"
#include "core/random2.h"
#include "core/write_scope.h"
#include "core/season_start.h"
#include "core/unattended_session.h"
#include "core/world_info.h"
#include "league/league_structure.h"
#include "league/player_pool.h"
#include "league/pool_services.h"
#include "league/regions.h"
#include "frontoffice/player_cutter.h"
#include "frontoffice/trade_valuation.h"
#include "historical/conversion/lahman_replay.h"
#include "historical/conversion/real_import.h"
#include "money/economy.h"
#include "money/transactions.h"
#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "platform/xml/document.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "records/code_texts.h"
#include "records/pictures.h"
#include "records/place_texts.h"
#include "records/team_info.h"
#include "roster/roster_internal.h"
#include "roster/roster_rules.h"
#include "roster/roster_services.h"
#include "season/daily_internal.h"
#include "season/daily_services.h"
#include "season/league_calendar.h"
#include "season_end/honours.h"
#include "season_end/playoff_helper.h"
#include "season_end/season_end_services.h"
#include "stats/stats_accumulator.h"

namespace corvane::season {

using namespace corvane::season::detail;
using corvane::Variant;
using namespace corvane::core;
namespace st = corvane::core::assnState;

namespace {

// The real players of the season (as amateurs) not yet in the association,
// with the association's name setting; how many. None without the
// historical database.
std::int32_t importRealRookies(std::int32_t season, bool appendRealYear) {
    const auto hist = corvane::historical::openHomeHistoricalDatabase();
    // generateNewAmateurs takes 0 as a year without real rookies and then switches the association
    // to fictional players, so a database that can't be opened leads there too.
    if (!hist) return 0;
    corvane::historical::ImportOptions rookies;
    rookies.amateur = true;
    rookies.seasonRollover = true;
    rookies.appendRealYear = appendRealYear;
    return corvane::historical::importRealPlayersOfYear(*hist, nullptr, season, rookies);
}

// The rollover's steps in order; each commits with the marker moved on.
enum Step : std::int32_t {
    // These numbers are stored in SeasonRollover.Step and a resumed run continues by number.
    // Inserting or reordering steps makes a stored marker name a different step. Counting starts
    // at 1 because markerStep uses 0 for no rollover under way.
    kStepStart = 1,      // GM states, cache, amateurs, talent, inflation
    kStepHistory,        // history rows
    kStepSeasonCount,    // closers, YearsPlayed
    kStepArchive,        // standings archive, season results
    kStepContractYears,  // contract years, state 100
    kStepUserContracts,  // the user's expired contracts
    kStepStats,          // records, PlayerAccum
    kStepHallOfFame,     // election, major-league years
    kStepAgeing,         // ages, service, obligations
    kStepExtensions,     // computer teams' extensions
    kStepRetirements,    // retirement decisions
    kStepAmateurs,       // new amateurs
    kStepRatings,        // re-rating, scouting, talent
    kStepReleases,       // expired contracts, releases
    kStepReset,          // the next season's start
    kStepDone,
};

void say(IProgessInfo* progress, std::string text) {
    if (progress) progress->statusMessage(text);
}

// In replay mode runStep leaves out the contract countdown, the Hall of Fame, ageing, extensions,
// retirements, amateurs and ratings, and its release step only repairs rosters.
bool replayMode() { return worldLong(winReplayMode) != 0; }
bool finances() { return worldLong(winFinances) != 0; }

// A newly created table holds no row, so markerStep still gives 0 and processEndOfSeason starts
// afresh. A table that already has a row keeps it; an added RandomState column is Null there,
// which restoreRandomState accepts.
void ensureMarkerTable() {
    if (!assocDb().tableExists("SeasonRollover")) {
        execute(
            "CREATE TABLE SeasonRollover (Step LONG, SeasonNumber LONG, YearNumber LONG, RandomState TEXT(255))");
        return;
    }
    // A marker left by a program that kept no draws with it.
    bool hasRandom = false;
    {
        // The inner block ends the recordset's life before ALTER TABLE works on the same table.
        Rs rs(query("SELECT * FROM SeasonRollover"));
        hasRandom = rs->fieldOrdinal("RandomState") >= 0;
    }
    if (!hasRandom) execute("ALTER TABLE SeasonRollover ADD COLUMN RandomState TEXT(255)");
}

// A missing table and a table without a row both give 0, the value that stands for no rollover
// begun.
std::int32_t markerStep() {
    if (!assocDb().tableExists("SeasonRollover")) return 0;
    return wholeOrZero(scalar("SELECT Step FROM SeasonRollover"));
}

// A resumed rollover draws on from where the step it resumes started, as
// the uninterrupted run did: the draws are kept with the marker.
void restoreRandomState() {
    // Null comes from a row written before the column was added; the random source then simply
    // carries on from its present state.
    const Variant kept = scalar("SELECT RandomState FROM SeasonRollover");
    if (!kept.isEmpty() && !kept.isNull()) randomSource().restoreState(kept.toText());
}

// A step's question is asked before the step's write opens (nothing may
// wait for the user inside it), and again when a rollover broken off there
// resumes.
RolloverAnswers askBeforeStep(std::int32_t step, Answerer& owner) {
    RolloverAnswers answers;
    auto& G = core::simulation();
    // The year tested is the coming season's: after 1959 the sum is 1960 and the question is due,
    // after 1958 it is not. Unattended play short-circuits to yes without asking. A refusal leaves
    // the setting at 0, so the question returns the next year.
    if (step == kStepSeasonCount && worldLong(winCurrentYear) + 1 >= 1960 && worldLong(winCloser) == 0) {
        answers.closers =
            G.unattendedAutoPlay ||
            owner.ask("Your association is transitioning into a time preiod where using a closer in the bullpen "
                      "was employed.  Would you like to start using closers?",
                      kConfirmNo) == kConfirmYes;
    }
    // Outside sandbox mode nothing is assigned here, so the default in RolloverAnswers decides
    // whether runStep generates amateurs.
    if (step == kStepAmateurs && !replayMode() && worldLong(winSandBox) != 0) {
        answers.newAmateurs =
            owner.ask("Fictional player generation is optional in sandbox mode.  Would you like Corvane to "
                      "generate new amateurs at this time?",
                      kConfirmNo) == kConfirmYes;
    }
    return answers;
}

// The failure as the user is told it; unattended, where no box can be
// answered, on the console and in the debug log.
void reportFailure(const std::string& text) {
    if (!core::simulation().unattendedAutoPlay) {
        leaveNotice(text, true);
        return;
    }
    core::writeDebugLog(text, true, false);
    std::cerr << "corvane: " << corvane::terminalSafe(text) << std::endl;
}

void runReplayRosters() {
    // The ids are collected first so that the recordset is finished before assign changes rosters.
    // Computer teams whose lineups are already valid are left as they are, and without an
    // installed assign service nothing happens.
    std::vector<std::int32_t> teams;
    {
        Rs rs(query("SELECT TeamID FROM Team WHERE HumanOwned = False"));
        for (; !rs->IsEOF(); rs->MoveNext()) teams.push_back(wholeOrZero(rs->getValue(0)));
    }
    const auto& assign = corvane::roster::rosterServices().assignRoster;
    for (const auto id : teams)
        if (assign && !roster::areTeamLineupsValid(id, false)) assign(id);
}

}  // namespace

// True while a marker row is standing, which means a rollover was begun and not finished. The test
// for an open database comes first because markerStep queries it; with none open the answer is
// false.
bool CEndOfSeason::rolloverPending() {
    auto& db = core::session().assocDb;
    return db && db->isOpen() && markerStep() != 0;
}

// Starts or resumes the rollover and returns whether it got to the end. atEnd runs inside the last
// step's transaction, after the marker table is dropped, so the new state and the marker's removal
// commit together. A std::exception is reported and gives false; steps committed before it stay
// written.
bool CEndOfSeason::processEndOfSeason(IProgessInfo* progress, Answerer& owner, const std::function<void()>& atEnd) {
    try {
        ensureMarkerTable();
        std::int32_t step = markerStep();
        if (step == 0) {
            auto& G = core::settings();
            // The backup is taken before the marker row exists, so a copy restored from it begins
            // the rollover at the first step and not in the middle. A resumed run makes no second
            // backup.
            if (G.userOptions.autoBackupDatabase) core::backupAssociation(false, false);
            dao::Transaction tx(assocDb());
            // The season number is worked out once, here: with 4 seasons completed it is 5. Later
            // steps and resumed runs read it back from the marker, because the World row it is
            // derived from changes during the rollover.
            execute("INSERT INTO SeasonRollover (Step, SeasonNumber, YearNumber, RandomState) VALUES (?, ?, ?, ?)",
                    {kStepStart, worldLong(winNumSeasonsCompleted) + 1, worldLong(winCurrentYear),
                     randomSource().savedState()});
            tx.commit();
            step = kStepStart;
            // Its state moves to 99 only halfway through: the line marks where it starts.
            core::reportUnattendedProgress("rollover started");
        } else {
            restoreRandomState();
        }
        const std::int32_t seasonNumber = wholeOrZero(scalar("SELECT SeasonNumber FROM SeasonRollover"));
        // The history, the accumulated lines and the retirements are keyed by it.
        CORVANE_ASSERT(seasonNumber > 0, "a rollover marker of season " + std::to_string(seasonNumber));
        // Both uses of this sit inside an open transaction. Dropping the table is what makes
        // markerStep return 0 again.
        const auto end = [&] {
            execute("DROP TABLE SeasonRollover");
            if (atEnd) atEnd();
        };
        if (step >= kStepDone) {
            // Every step written by a program that ended the rollover apart.
            dao::Transaction tx(assocDb());
            end();
            tx.commit();
        }
        const auto refresh = [] {
            // A new per-association cache after the steps that change what it holds.
            core::createAssocCache();
            core::worldInfo().loadAssociationSettings(nullptr, false, 0);
        };
        // Each pass handles one step, and the step's rows commit together with the marker's move
        // to step + 1. If step 7 throws, its transaction ends without a commit, the marker still
        // says 7, and the next call repeats step 7 from unchanged data. A marker already at
        // kStepDone skips the loop.
        for (; step < kStepDone; ++step) {
            const RolloverAnswers answers = askBeforeStep(step, owner);
            const bool last = step + 1 == kStepDone;
            {
                dao::Transaction tx(assocDb());
                runStep(step, seasonNumber, progress, answers);
                if (last) {
                    // The next state's entry reads the new season's settings.
                    refresh();
                    end();
                } else {
                    // The random state is saved after this step's draws, which is the point where
                    // the next step begins drawing. Saving it earlier would make a resumed run
                    // repeat draws already used.
                    execute("UPDATE SeasonRollover SET Step = ?, RandomState = ?",
                            {step + 1, randomSource().savedState()});
                }
                tx.commit();
            }
            killPoint("rollover step " + std::to_string(step));
            // The last step has already refreshed inside its transaction, ahead of the callback
            // that needs the new settings.
            if (!last) refresh();
            if (afterStep_) afterStep_(step);
        }
        // The compaction's reopen loads the settings for the new year; a fast
        // run skips the compaction, and its next season would play on with
        // the past year's era factors (a restarted run would not).
        if (core::InIDE() || !core::compactAssociation(false, false)) core::applyEngineSettings();
        return true;
    } catch (const std::exception& e) {
        reportFailure("Debug Message: Error processing end of season:" + std::string(e.what()));
        return false;
    }
}

// Performs the writes of one step; committing and moving the marker are left to the caller. Steps
// 1 to 5 expect the state kSeasonOver and steps 6 to 15 expect kRolloverWritten. Step 5 makes the
// switch in its own transaction, so a marker of 6 and the new state appear together.
void CEndOfSeason::runStep(std::int32_t step, std::int32_t seasonNumber, IProgessInfo* progress,
                           const RolloverAnswers& answers) {
    CORVANE_ASSERT(step >= kStepStart && step < kStepDone, "rollover step " + std::to_string(step));
    // A resumed rollover knows from the state whether the contract years
    // were counted down: the marker's step and the state go together.
    CORVANE_ASSERT(worldLong(winState) == (step <= kStepContractYears ? st::kSeasonOver : st::kRolloverWritten),
                   "rollover step " + std::to_string(step) + " in state " + std::to_string(worldLong(winState)));
    auto& s = seasonEndServices();
    const bool replay = replayMode();
    switch (step) {
        case kStepStart:
            execute("UPDATE Team SET GMState = 2");
            // The flag is cleared on all present players before kStepAmateurs imports the coming
            // year's rookies, who are brought in as amateurs.
            execute("UPDATE Player SET Amateur = False");
            corvane::frontoffice::CTradeValuation().evaluateAllTeams(0);
            if (finances()) money::adjustFinancesForInflation(false);
            break;
        case kStepHistory:
            addHistoryRows();
            break;
        case kStepSeasonCount:
            // The setting is only ever turned on here; a refusal writes nothing.
            if (answers.closers) execute("UPDATE World SET Closer = True");
            execute("UPDATE World SET YearsPlayed = YearsPlayed + 1");
            break;
        case kStepArchive:
            archiveStandings();
            writeSeasonResults(seasonNumber);
            break;
        case kStepContractYears:
            // A contract at 1 drops to 0 and then meets the "less than 1" test of expireContracts,
            // while one already at 0 is not lowered further.
            if (finances() && !replay)
                execute(
                    "UPDATE Player SET ContractYearsRemaining = ContractYearsRemaining - 1 WHERE "
                    "(ContractYearsRemaining > 0)");
            // This runs even when no contract was counted down, since the assertion at the top
            // requires the new state from the next step on.
            execute("UPDATE World SET State = ?", {st::kRolloverWritten});
            break;
        case kStepUserContracts:
            // The test for team 0 is needed: with no human team, expireContracts(true) would add
            // no team filter and would expire contracts on all teams. The remaining teams have
            // their turn in kStepReleases.
            if (!replay && core::getHumanTeamID() != 0) expireContracts(true);
            break;
        case kStepStats: {
            say(progress, "Compiling Stats...");
            checkSingleSeasonRecords();
            corvane::stats::CStatsAccumulator stats;
            // The rows are keyed by seasonNumber, and addMajorLeagueYears in the next step finds
            // its players through the same number. This step therefore has to come first.
            stats.buildPlayerAccum(seasonNumber);
            break;
        }
        case kStepHallOfFame:
            if (replay) break;
            holdHallOfFameVote(progress);
            addMajorLeagueYears(seasonNumber);
            break;
        case kStepAgeing:
            if (replay) break;
            // Service and age go up before extensions, retirements and ratings are worked out, so
            // those steps see the players a year older.
            execute("UPDATE Player SET Yrs = Yrs + 1 WHERE Retired = False");
            execute("UPDATE Player SET Age = Age + 1 WHERE Retired = False");
            if (assocDb().tableExists("ContractObligations")) {
                // An obligation with 1 year left falls to 0 and is deleted by the next statement;
                // one with 3 left stays at 2. Both tables checked with tableExists may be absent
                // from an association.
                execute("UPDATE ContractObligations SET YearsRemaining = YearsRemaining - 1");
                execute("DELETE FROM ContractObligations WHERE YearsRemaining <= 0");
            }
            if (assocDb().tableExists("RejectedExtensions")) execute("DELETE FROM RejectedExtensions");
            execute("DELETE FROM DeclinedOffers");
            break;
        case kStepExtensions:
            // The service is optional; when none is installed the step passes without extensions
            // and the marker still moves on.
            if (!replay && finances() && s.considerExtensions) s.considerExtensions(seasonNumber, progress);
            break;
        case kStepRetirements:
            if (replay) break;
            say(progress, "Retirement Checks...");
            CRetirementProcessor().decideRetirements(seasonNumber);
            break;
        case kStepAmateurs:
            if (replay) break;
            // The new players arrive after ageing and retirements, so neither touches them in
            // their first year, and before the ratings step, so they are rated with everyone else.
            if (answers.newAmateurs) generateNewAmateurs(progress);
            break;
        case kStepRatings:
            if (replay) break;
            say(progress, "Ranking Players...");
            // The trade valuation was already computed in the first step. It is repeated after
            // rating and scouting because players have since aged, retired or joined.
            corvane::league::ratePlayers(nullptr, 0);
            corvane::league::runScoutEvaluations(progress);
            corvane::frontoffice::CTradeValuation().evaluateAllTeams(0);
            break;
        case kStepReleases:
            if (replay) {
                runReplayRosters();
                break;
            }
            // Expired contracts are settled on all teams before the cutter looks for surplus
            // players, so it works on rosters from which they have been dealt with.
            expireContracts(false);
            if (worldLong(winRealPlayers) != 0) updatePlayerPhotos(progress);
            corvane::frontoffice::CPlayerCutter().releaseSurplusPlayers(seasonNumber, nullptr, 0, false, 0,
                                                                        0);  // every computer team
            break;
        case kStepReset:
            // This comes last because earlier steps still read the finished season's figures, such
            // as the Wins and Losses of Team and the statistics columns of Player.
            core::resetAssociationToSeasonStart(false);
            break;
        default:
            break;
    }
}

// --- history, standings and results ---

void CEndOfSeason::addHistoryRows() {
    // Keeps names, the DH rule and league membership under the finished year, so later changes to
    // Team, League or Division leave the past as it was. Each INSERT copies all rows of its source
    // with the year as a constant. Nothing checks for rows already present; what prevents a second
    // copy is that the rows and the marker's move commit together.
    const auto year = worldLong(winCurrentYear);
    execute("INSERT INTO WorldHistory (YearNumber, Configuration) VALUES (?, ?)", {year, worldLong(winAssnConfig)});
    execute(
        "INSERT INTO TeamHistory (TeamID, YearNumber, LeagueID, DivisionID) SELECT TeamID, ?, LeagueID, DivisionID "
        "FROM Team",
        {year});
    execute(
        "INSERT INTO LeagueHistory (YearNumber, LeagueID, LeagueName, DH) SELECT ?, LeagueID, LeagueName, DH FROM "
        "League",
        {year});
    execute(
        "INSERT INTO DivisionHistory (YearNumber, DivisionID, LeagueID, DivisionName) SELECT ?, DivisionID, "
        "LeagueID, DivisionName FROM Division",
        {year});
}

// Stores one page per year. A year that already has a row keeps it, and the page is not built
// again.
void CEndOfSeason::archiveStandings() {
    const auto year = worldLong(winCurrentYear);
    if (!scalar("SELECT YearID FROM AssnConfigsByYear WHERE YearID = ?", {year}).isEmpty()) return;
    execute("INSERT INTO AssnConfigsByYear (YearID, AssnConfig, StandingsHTML) VALUES (?, ?, ?)",
            {year, worldLong(winAssnConfig), buildStandingsHTML()});
}

// An installed compactStandingsHTML service supplies the whole page. The code after it builds a
// plain table, one block per division, for when there is none.
std::string CEndOfSeason::buildStandingsHTML() {
    if (const auto& pages = seasonEndServices().compactStandingsHTML) return pages();
    std::string html = "<TABLE class=standings style='font-size:8pt'>";
    std::vector<std::tuple<std::int32_t, std::int32_t, std::string>> divisions;
    {
        Rs rs(query("SELECT DivisionID, LeagueID, DivisionName FROM Division ORDER BY LeagueID, DivisionID"));
        for (; !rs->IsEOF(); rs->MoveNext())
            divisions.emplace_back(wholeOrZero(rs->getValue(0)), wholeOrZero(rs->getValue(1)),
                                   rs->getValue(2).toText());
    }
    for (const auto& [division, league, name] : divisions) {
        html +=
            "<TR><TH align=left>" + records::escapeHtml(name) + "</TH><TH>W</TH><TH>L</TH><TH>PCT</TH><TH>GB</TH></TR>";
        struct Row {
            std::int32_t place;
            std::string text;
        };
        std::vector<Row> rows;
        Rs rs(query("SELECT TeamID, TeamName, Wins, Losses FROM Team WHERE DivisionID = ? AND LeagueID = ?",
                    {division, league}));
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const auto id = wholeOrZero(rs->getValue(0));
            std::int32_t place = 0, pct = 0;
            double gb = 0;
            records::getDivisionStanding(id, place, gb, pct);
            char buf[32];
            // pct is in thousandths: 625 prints as ".625" and 50 as ".050". A perfect record of
            // 1000 would come out as ".1000", so it gets its own text.
            std::snprintf(buf, sizeof buf, ".%03d", pct);
            const std::string pctText = pct >= 1000 ? "1.000" : buf;
            // The name carries its club's id: the almanac marks the champion by it.
            rows.push_back({place, "<TR><TD TeamLink=1 TeamID=\"" + std::to_string(id) + "\">" +
                                       records::escapeHtml(rs->getValue(1).toText()) + "</TD><TD>" +
                                       std::to_string(wholeOrZero(rs->getValue(2))) + "</TD><TD>" +
                                       std::to_string(wholeOrZero(rs->getValue(3))) + "</TD><TD>" + pctText +
                                       "</TD><TD>" + (place == 1 ? std::string("-") : records::formatFixed(gb, 1)) +
                                       "</TD></TR>"});
        }
        // The place is known only after getDivisionStanding, so the rows are ordered here and not
        // in the query. The stable sort leaves clubs that share a place in the order they were
        // read; clubs sharing first place all show "-" for games behind.
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.place < b.place; });
        for (const auto& r : rows) html += r.text;
    }
    return html + "</TABLE>";
}

// Writes one row per club under the calendar year and does nothing if the year already has a row.
// The clubs are read into a list first, because the loop that follows runs further queries and
// inserts for each of them.
void CEndOfSeason::writeSeasonResults(std::int32_t) {
    const auto year = worldLong(winCurrentYear);
    if (!scalar("SELECT TeamID FROM SeasonResults WHERE YearNumber = ?", {year}).isEmpty()) return;
    CPlayoffHelper playoffs;
    // 0 means there is no champion. No row is flagged then, and the assertion at the end accepts
    // it.
    const auto champion = playoffs.getChampionTeamID();
    bool championWritten = false;
    struct TeamRow {
        std::int32_t id, wins, losses, scout, league, division;
    };
    std::vector<TeamRow> teams;
    {
        Rs rs(query("SELECT TeamID, Wins, Losses, ScoutID, LeagueID, DivisionID FROM Team ORDER BY Wins DESC"));
        for (; !rs->IsEOF(); rs->MoveNext())
            teams.push_back({wholeOrZero(rs->getValue(0)), wholeOrZero(rs->getValue(1)), wholeOrZero(rs->getValue(2)),
                             wholeOrZero(rs->getValue(3)), wholeOrZero(rs->getValue(4)), wholeOrZero(rs->getValue(5))});
    }
    for (const auto& t : teams) {
        double payroll = 0, dev = 0;
        // Without team finances (or their subsystem) there is no payroll to speak of.
        if (finances() && corvane::records::teamFinancesInstalled()) {
            corvane::records::CTeamInfo info;
            info.init(t.id);
            if (auto money = info.FinancialState()) {
                // Rounds to a whole amount; under the default rounding mode an exact half goes to
                // the even neighbour, so 1000.5 becomes 1000.
                payroll = std::nearbyint(money->Payroll());
                dev = money->DevSpending() * 10000.0;
            }
        }
        std::int32_t place = 0, pct = 0;
        double gb = 0;
        records::getDivisionStanding(t.id, place, gb, pct);
        bool champ = false;
        // championWritten limits the flag and the announcement to a single row, and lets the
        // closing assertion tell whether the champion was found among the clubs.
        if (!championWritten && t.id == champion) {
            champ = true;
            championWritten = true;
            playoffs.announceChampion();
        }
        execute(
            "INSERT INTO SeasonResults (YearNumber, TeamID, Wins, Losses, ScoutID, LeagueID, DivisionID, Payroll, "
            "DevSpending, Place, gb, PCT, WorldChamp) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {year, t.id, t.wins, t.losses, t.scout, t.league, t.division, payroll, dev, place, gb, pct, champ});
    }
    CORVANE_ASSERT(champion == 0 || championWritten, "the champion, club " + std::to_string(champion) +
                                                         ", is not among the clubs of the season's results");
}

// Looks up a picture for the coming year for each player who is not retired and has a filled
// SpareTextField1. Without a facePicture service it returns before any message or query.
void CEndOfSeason::updatePlayerPhotos(IProgessInfo* progress) {
    const auto& face = league::poolServices().facePicture;
    if (!face) return;
    say(progress, "Updating Player Photographs...");
    const std::int32_t nextYear = worldLong(winCurrentYear) + 1;
    Rs rs(query("SELECT p.PlayerID, p.FirstName, p.LastName, p.PlayerPicID, pp.BaseFileName FROM Player AS p LEFT JOIN "
                "PlayerPics AS pp ON pp.ID = p.PlayerPicID WHERE (p.Retired = False) AND (LEN(p.SpareTextField1) > 0)"));
    // The LEFT JOIN yields a Null BaseFileName for a player with no matching picture row; turning
    // Null into an empty text lets the comparison below run without a special case.
    const auto text = [&](const char* column) {
        const Variant v = rs->get(column);
        return v.isNull() || v.isEmpty() ? std::string() : v.toText();
    };
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::string file = face(text("FirstName"), text("LastName"), nextYear, false, false);
        if (file.empty()) continue;
        // A player who already has a picture made from the same file is skipped, which avoids
        // importing it again each season.
        if (rs->get("PlayerPicID").toLongOrZero() != 0 && text("BaseFileName") == file) continue;
        const std::int32_t playerID = rs->get("PlayerID").toLongOrZero();
        const std::int32_t picture = records::importPlayerPicture(playerID, file);
        // Only a positive id is stored, so an import that yields none leaves the player's present
        // picture in place.
        if (picture > 0) execute("UPDATE Player SET PlayerPicID = ? WHERE PlayerID = ?", {Variant(picture), Variant(playerID)});
    }
}

// Works in two parts. Available is set for all players with no contract years left, whatever
// userTeamOnly says; then an expiry is recorded for those still listed in TeamPlayer. The flag
// narrows only the second part: with human team 7 just the pairs of team 7 are handled.
void CEndOfSeason::expireContracts(bool userTeamOnly) {
    execute("UPDATE Player SET Available = TRUE WHERE ContractYearsRemaining < 1");
    std::string sql =
        "SELECT TeamPlayer.TeamID, TeamPlayer.PlayerID FROM TeamPlayer INNER JOIN Player ON "
        "TeamPlayer.PlayerID = Player.PlayerID WHERE (Player.ContractYearsRemaining < 1) ";
    std::vector<Variant> params;
    const auto human = core::getHumanTeamID();
    if (userTeamOnly && human != 0) {
        sql += " AND TeamID = ?";
        params.emplace_back(human);
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> rows;
    {
        Rs rs(query(sql, params));
        for (; !rs->IsEOF(); rs->MoveNext())
            rows.emplace_back(wholeOrZero(rs->getValue(0)), wholeOrZero(rs->getValue(1)));
    }
    // The pairs were read into a list so that the recordset over TeamPlayer is finished before
    // these transactions are recorded.
    for (const auto& [team, player] : rows) corvane::money::transactions().recordContractExpired(team, player);
}

// --- single-season records ---

void CEndOfSeason::checkSingleSeasonRecords() {
    // column names a Player field, qualifier is an index into passes below, and type is the
    // RecordType stored in Records, so renumbering a type would cut it off from the records
    // already held. lower marks categories where the smaller value is better.
    struct Category {
        const char* column;
        int qualifier;  // 0 none, 1 batting, 2 pitching, 3 pitchers only
        std::int32_t type;
        bool lower;
    };
    // The order here is also the order of the columns in the SELECT below: entry k is field 5 + k,
    // so B_HR, entry 4, is read from field 9. G is limited to pitchers.
    static const Category kCategories[] = {
        {"B_Avg", 1, 3, false},  {"B_OBP", 1, 16, false},       {"B_Slug", 1, 4, false}, {"B_OPS", 1, 17, false},
        {"B_HR", 0, 1, false},   {"RBI", 0, 2, false},          {"R", 0, 18, false},     {"B_Hits", 0, 5, false},
        {"B_2B", 0, 6, false},   {"B_3B", 0, 7, false},         {"SB", 0, 19, false},    {"B_BB", 0, 20, false},
        {"P_ERA", 2, 12, true},  {"P_BB", 2, 9, true},          {"Wins", 0, 10, false},  {"Losses", 0, 11, false},
        {"Saves", 0, 13, false}, {"OutsPitched", 0, 22, false}, {"G", 3, 23, false},     {"GS", 0, 24, false},
        {"CG", 0, 14, false},    {"SHO", 0, 15, false},         {"P_K", 0, 8, false},
    };
    brokenRecords.clear();
    const double n = worldLong(winNumGames);
    constexpr std::size_t kCount = std::size(kCategories);
    // Each category's leader (ORDER BY the column, LIMIT 1: the first row of
    // the best value, NULL lowest) from one walk of the players: a walk and
    // a sort each took.
    struct Leader {
        bool any = false;
        Variant value, player;
    };
    std::array<Leader, kCount> leaders;
    {
        std::string sql = "SELECT PlayerID, G, B_PA, OutsPitched, PrimaryPos";
        for (const auto& c : kCategories) sql += std::string(", ") + c.column;
        Rs rs(query(sql + " FROM Player"));
        // The qualifiers' comparisons as SQL makes them (NULL passes none).
        const auto above = [](const Variant& v, double x) { return sqlLess(Variant(x), v); };
        const auto atLeast = [](const Variant& v, double x) {
            const auto c = sqlCompare(v, Variant(x));
            return c && *c >= 0;
        };
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const Variant g = rs->getValue(1), pa = rs->getValue(2), outs = rs->getValue(3), pos = rs->getValue(4);
            // Indexed by Category::qualifier. With 162 games a batter needs 502.2 plate
            // appearances, so 502 fails and 503 passes; a pitcher needs 162 innings, which is 486
            // outs.
            const bool passes[] = {true, above(g, 0) && atLeast(pa, 3.1 * n),
                                   above(outs, 0) && outs.toDouble() / 3.0 >= n, sqlEquals(pos, 1)};
            for (std::size_t k = 0; k < kCount; ++k) {
                const Category& c = kCategories[k];
                if (!passes[c.qualifier]) continue;
                Leader& l = leaders[k];
                const Variant v = rs->getValue(static_cast<int>(5 + k));
                // Strictly before the leader in the query's order (NULL first).
                const int order = l.any ? corvane::roster::detail::orderOf(v, l.value) : 0;
                // The first qualifying row is taken whatever its value. After that only a strictly
                // better value replaces it, so among equals the player read first stays the
                // leader.
                if (!l.any || (c.lower ? order < 0 : order > 0)) l = {true, v, rs->getValue(0)};
            }
        }
    }
    for (std::size_t k = 0; k < kCount; ++k) {
        const Category& c = kCategories[k];
        const Leader& l = leaders[k];
        // Nothing is found when no player qualified or when the leading value is Null. In a
        // category where lower is better, Null sorts ahead of any number and keeps the lead, so
        // checkRecord gets found = false and returns.
        const bool found = l.any && !l.value.isNull();
        const double v = found ? realOrZero(l.value) : 0;
        const std::int32_t player = found ? wholeOrZero(l.player) : 0;
        checkRecord(v, player, found, c.type, c.lower);
    }
    // The callback below takes its own copies of the function and the list, so it does not depend
    // on this object when it runs after the commit.
    auto& s = seasonEndServices();
    // The pop-up waits for the step's commit: nothing may wait for the user inside it.
    if (!brokenRecords.empty() && !core::simulation().unattendedAutoPlay && s.showBrokenRecords)
        corvane::core::afterWrite([show = s.showBrokenRecords, records = brokenRecords] { show(records); });
}

// Compares a category's leader with the stored holders and writes a first record, a tie or a new
// one. Holders of a type share one value, so holders[0] speaks for all of them. With a home run
// record of 60 held by two players, 60 adds a third row, 61 deletes both and stores one, and 59
// changes nothing.
void CEndOfSeason::checkRecord(double v, std::int32_t playerID, bool found, std::int32_t type, bool lower) {
    if (!found) return;
    CORVANE_ASSERT(playerID > 0, "record " + std::to_string(type) + " led by player " + std::to_string(playerID));
    std::vector<std::pair<std::int32_t, double>> holders;
    {
        Rs rs(query("SELECT PlayerID, RecordValue FROM Records WHERE RecordType = ?", {type}));
        for (; !rs->IsEOF(); rs->MoveNext())
            holders.emplace_back(wholeOrZero(rs->getValue(0)), realOrZero(rs->getValue(1)));
    }
    enum { kInitial, kTie, kNew } kind;
    if (holders.empty()) {
        kind = kInitial;
    } else if (v == holders[0].second) {
        kind = kTie;
    } else if ((lower && v < holders[0].second) || (!lower && v > 0 && v > holders[0].second)) {
        kind = kNew;
    } else {
        return;
    }
    // Where higher is better, zero never enters the table, neither as a first record nor as a tie.
    // Where lower is better, as with ERA, zero is a valid record.
    if (!lower && v == 0) return;
    const auto first = worldLong(winNumSeasonsCompleted) == 1;
    // The texts for the pop-up are prepared only when someone can see it. The holders listed are
    // those read above, before this record is written, and a first record has none.
    if (!core::simulation().unattendedAutoPlay) {
        BrokenRecord r;
        r.kind = kind == kNew ? BrokenRecord::Kind::New : kind == kTie ? BrokenRecord::Kind::Tie : BrokenRecord::Kind::Initial;
        r.firstSeason = first;
        r.playerID = playerID;
        r.player = records::player_getPlayerNameByID(playerID);
        r.position = records::getPositionAbbrev(
            wholeOrZero(scalar("SELECT PrimaryPos FROM Player WHERE PlayerID = ?", {playerID})), false, 0);
        const auto team = records::getTeamIDOfPlayer(playerID);
        if (team != 0) r.team = records::team_getTeamNameByID(team);
        r.category = records::getStatCategoryName(type);
        r.value = records::formatStatValue(type, Variant(v));
        if (kind != kInitial) {
            for (const auto& [id, value2] : holders)
                r.holders.emplace_back(records::player_getPlayerNameByID(id), records::formatStatValue(type, Variant(value2)));
        }
        brokenRecords.push_back(std::move(r));
    }
    // A new record clears all former holders of the type; a tie skips this and adds its row beside
    // theirs.
    if (kind == kNew) execute("DELETE FROM Records WHERE RecordType = ?", {type});
    execute("INSERT INTO Records (RecordType, PlayerID, RecordValue, YearNumber) VALUES (?, ?, ?, ?)",
            {type, playerID, v, worldLong(winCurrentYear)});
}

// --- Hall of Fame, service, amateurs ---

void CEndOfSeason::holdHallOfFameVote(IProgessInfo* progress) {
    say(progress, "Hall of Fame Voting...");
    // The callback below captures the year by value now, so the pop-up names the season just voted
    // on even though it runs after the commit.
    const bool elected = CHallOfFameCalc().init();
    auto& s = seasonEndServices();
    if (elected && !core::simulation().unattendedAutoPlay && s.showHallOfFame)
        corvane::core::afterWrite([show = s.showHallOfFame, year = worldLong(winCurrentYear)] { show(year); });
}

// Credits a year to players with at least one game in this season's PlayerAccum rows, which
// kStepStats has written. COALESCE is needed because Null + 1 stays Null in SQL. The IN test
// counts a player once even if he has several rows.
void CEndOfSeason::addMajorLeagueYears(std::int32_t seasonNumber) {
    execute(
        "UPDATE Player SET mlYears = COALESCE(mlYears, 0) + 1 WHERE PlayerID IN (SELECT PlayerID FROM PlayerAccum "
        "WHERE YearNumber = ? AND G > 0)",
        {seasonNumber});
}

void CEndOfSeason::generateNewAmateurs(IProgessInfo* progress) {
    corvane::league::CPlayerPool generator;
    generator.setDatabase(core::session().assocDb);
    say(progress, "Generating New Players...");
    const auto perTeam = core::getXMLValue("//TOTAL_PLAYERS_PER_SEASON");
    // The dice are rolled once and the result is multiplied by the number of teams: a roll of 5 in
    // a league of 30 plans 150 players.
    std::int32_t planned =
        core::rollDice(perTeam.isEmpty() ? std::string() : perTeam.toText()) * worldLong(winNumTeamsInLeague);
    // Real rookies come from the historical data; a season without any (the
    // data ends) turns the association's real players off, so that fictional
    // rookies fill the pool from then on.
    bool real = worldLong(winRealPlayers) != 0;
    if (real) {
        const std::int32_t imported =
            importRealRookies(worldLong(winCurrentYear) + 1, worldLong(winAppendYearToRealPlayerNames) != 0);
        if (imported == 0) {
            execute("UPDATE World SET RealPlayers = False");
            real = false;
        }
        // Imported rookies count against the plan: 100 of 150 leave 50 to generate, while 170
        // would give -20, which is held at 0.
        planned = std::max<std::int32_t>(0, planned - imported);
    }
    if (planned > 0) {
        // real may have been cleared just above, so the first season without real rookies already
        // uses the fictional distribution.
        const std::string dist = !real                          ? "DISTRIBUTION_FICTIONAL"
                                 : worldLong(winGameStyle) == 2 ? "DISTRIBUTION_REPLAY"
                                                                : "DISTRIBUTION_SEEDED";
        // Used when the settings lack the node or the attribute. A fictional association then gets
        // 99 percent young and 1 percent standard players; the other two distributions get no
        // generated players at all.
        const char* young = dist == "DISTRIBUTION_FICTIONAL" ? "99" : "0";
        const char* standard = dist == "DISTRIBUTION_FICTIONAL" ? "1" : "0";
        auto doc = core::settings().engineSettings;
        for (const auto& [kind, fallback] : {std::pair<std::string, const char*>{"YOUNG_PLAYERS", young},
                                             std::pair<std::string, const char*>{"STANDARD_PLAYERS", standard}}) {
            corvane::xml::Node node;
            if (doc) node = doc->selectSingleNode("//PLAYER_GENERATION/" + dist + "/" + kind);
            const double pct =
                node ? core::getXMLAttribute(node, "percent_each_year", core::xmlText, fallback).toDouble()
                     : std::atof(fallback);
            const std::string age =
                node ? core::getXMLAttribute(node, "age_roll_rookie", core::xmlText).toText() : "";
            // The share is kept to four decimals, so 33.333 percent becomes 0.3333. Each kind is
            // rounded separately, with exact halves going to the even number by default: 150
            // planned at 99 and 1 percent give 148.5 and 1.5, hence 148 and 2.
            const double share = std::nearbyint(pct / 100 * 10000) / 10000;
            const auto count = static_cast<std::int32_t>(std::nearbyint(planned * share));
            if (count > 0) generator.generatePlayers(count, age, 0, true, nullptr, false, 0);
        }
    }
    // Runs even when the imported rookies have used up the whole plan.
    league::generateScrubPlayers(generator, 0);
}

// --- the recap page's part ---

std::int32_t approvalChange(std::int32_t marketClass, std::int32_t place, bool last, std::int32_t winPct1000) {
    // One row per market class. The columns are first place, second place, any lower place, the
    // addition for finishing last, the addition above .500 and the addition below .400. For class
    // 3, a last place with 380 gives -8 - 15 - 10 = -33, and a first place with 600 gives 35 + 14
    // = 49.
    static constexpr std::int32_t kTable[5][6] = {{25, 10, -15, -25, 8, -15},
                                                  {30, 15, -10, -20, 12, -12},
                                                  {35, 20, -8, -15, 14, -10},
                                                  {40, 25, -6, -10, 16, -8},
                                                  {45, 30, -4, -10, 20, -6}};
    // Classes outside 1 to 5 use the nearest row: 0 reads the first and 9 the last.
    const auto& row = kTable[std::clamp(marketClass, 1, 5) - 1];
    // The deduction for finishing last applies only from third place down, so the second club in a
    // division of two does not get it.
    std::int32_t change = place == 1 ? row[0] : place == 2 ? row[1] : row[2] + (last ? row[3] : 0);
    // Both limits are strict, so a percentage from 400 to 500 adds nothing.
    if (winPct1000 > 500) change += row[4];
    if (winPct1000 < 400) change += row[5];
    return change;
}

void updateApprovalRating(std::int32_t teamID, std::int32_t regionID, IProgessInfo* progress) {
    say(progress, "Determining Approval Rating, Please Wait...");
    std::int32_t place = 0, pct = 0;
    double gb = 0;
    records::getDivisionStanding(teamID, place, gb, pct);
    std::int32_t league = 0, division = 0, rating = 0;
    {
        Rs rs(query("SELECT LeagueID, DivisionID, ApprovalRating FROM Team WHERE TeamID = ?", {teamID}));
        // An unknown team stops here with an error, before any rating is calculated or written.
        if (rs->IsEOF()) throw corvane::Error(dao::errnum::kNoCurrentRecord, "No current record.");
        league = wholeOrZero(rs->getValue(0));
        division = wholeOrZero(rs->getValue(1));
        rating = wholeOrZero(rs->getValue(2));
    }
    const bool last = place == league::getTeamsInDivision(worldLong(winAssnConfig), league, division);
    // With equal points set, all teams are treated as market class 3, the middle row of the table.
    const auto market = worldLong(winUseEqualPoints) != 0 ? 3 : league::getMarketClass(regionID);
    const auto change = approvalChange(market, place, last, pct) + corvane::core::randomSource().randomInt(1, 20);
    // The rating stays within 1 to 100: a rating of 15 with a table change of -33 and a draw of 5
    // would be -13 and is stored as 1.
    rating = std::clamp(rating + change, 1, 100);
    execute("UPDATE Team SET ApprovalRating = ? WHERE TeamID = ?", {rating, teamID});
    say(progress, "Click \"Complete Season and Move to Next Year...\" to continue.");
}

// Runs the whole rollover from the caller's side and returns true once it is complete. A resumed
// run skips the opening inflation call, as does unattended play. On failure the attended program
// gets false and can try again, while unattended play ends by exception.
bool completeSeason(IProgessInfo* progress, Answerer& owner, bool resuming, const CEndOfSeason::StepDone& afterStep) {
    auto& G = core::simulation();
    auto& s = seasonEndServices();
    if (!resuming && !G.unattendedAutoPlay && finances()) money::adjustFinancesForInflation(true);
    core::showBusyText("Loading, Please Wait...");
    // Passed on as atEnd, so it runs inside the last step's transaction after the settings are
    // reloaded. Replay associations go straight to spring training and the others to the amateur
    // draft.
    const auto nextState = [] {
        core::worldInfo().setAssociationState(replayMode() ? st::kSpringTraining : st::kAmateurDraft,
                                                    core::lifecycleHooks().mainWindow);
    };
    if (!CEndOfSeason(afterStep).processEndOfSeason(progress, owner, nextState)) {
        // Stopped at the step that failed, its marker standing: the season
        // is not over as if it had rolled over. The next try (or the next
        // opening) resumes there.
        core::hideBusyText();
        if (G.unattendedAutoPlay) {
            core::reportUnattendedProgress("rollover failed");
            throw ImmediateEnd(kExitFatal);
        }
        return false;
    }
    // The almanac is updated only after the rollover has committed, and only in ordinary attended
    // play with no target year set.
    if (!G.fastSimulationMode && !G.unattendedAutoPlay && G.autoPlayTargetYear == 0 && s.updateAlmanac) {
        s.updateAlmanac(false, [progress](const std::string& text) { say(progress, "Updating Almanac - " + text); });
    }
    core::hideBusyText();
    return true;
}

}  // namespace corvane::season
