/*
 * Fills the association's Games table from a schedule template, cuts it to the season length, and
 * writes the opening date, year, configuration and state of a new season into World.
 * generateSchedule has to run before setUpSeasonStart, which takes the opening day from the games
 * and may then cut them. The league structure and the playoff format come in through hooks filled
 * elsewhere. Smaller functions move the current date, look up expansions, count a player's seasons
 * and load the money settings; installScheduleLifecycleHooks lets the core call some of them back.
 */
#include "season/schedule.h"

#include "core/app_context.h"
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <vector>

#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/date.h"
#include "core/engine_settings.h"
#include "core/lifecycle_hooks.h"
#include "core/locale_number.h"
#include "core/world_info.h"
#include "core/world_info_types.h"
#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "platform/base/rounding.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "records/formatting.h"
#include "records/pictures.h"
#include "records/schedule_facts.h"
#include "season/daily_internal.h"
#include "season/daily_services.h"

namespace corvane::season {

// Hands out the instance itself, not a copy, so that what an installer assigns here is what
// generateSchedule later calls.
ScheduleHooks& scheduleHooks() {
    return corvane::core::perContext<ScheduleHooks>();
}

}  // namespace corvane::season

namespace corvane::season {

using corvane::Variant;
using corvane::core::CWorldInfo;
using namespace corvane::core;
namespace cs = corvane::season;

namespace {

constexpr int kSlotCurrentDate = 9;
constexpr std::int32_t kStateNewAssociation = 1;
constexpr std::int32_t kDefaultCutGames = 5;
constexpr std::int32_t kAddedTeams = 2;
// In these two styles a league of fictional players starts in the year held by newAssociation();
// in other styles it starts in the clock's year.
constexpr std::int32_t kStyleClassic = 0;
constexpr std::int32_t kStyleQuickStart = 1;
constexpr const char* kNumGamesSwitch = "/NUMGAMES=";

struct TemplateName {
    std::int32_t configuration;
    const char* table;
};

// The numbers have gaps, and 8 and 9 share a table, so a name cannot be worked out from its
// number. Each name goes straight into a query and must exist in the template database.
constexpr TemplateName kTemplates[] = {
    {1, "Games4"},          {4, "Games10"},
    {5, "Games"},           {8, "Games30_MLB"},
    {9, "Games30_MLB"},     {10, "Games12"},
    {12, "Games16"},        {14, "Games20"},
    {16, "Games6"},         {18, "Games8"},
    {20, "Games14"},        {22, "Games24"},
    {23, "Games8_1Div"},    {24, "Games12_2Div"},
    {25, "Games18_2Div"},   {26, "Games12_2Div_2Leagues"},
    {27, "Games16_2Div_2Leagues"}, {28, "Games18_2_10_8"},
    {29, "Games24_3"},      {30, "Games20_2_10"},
    {31, "Games_24_4"},     {32, "Games_26_2Leagues"},
    {33, "Games_28_2Leagues"}, {34, "Games_28_2Leagues_3Div"},
    {35, "Games14_2"},      {36, "Games40"},
    {37, "Games36"},
};

// A to of 0 means the row names no target configuration; added still applies then.
struct Expansion {
    std::int32_t from;
    std::int32_t to;
    std::int32_t added;
    bool realign;
};

// added has to agree with the team counts of both configurations: 18 has two divisions of four and
// 5 has two of five, so that row adds 2. Each from appears once. 36 and 37 have templates but no
// row, so they do not expand.
constexpr Expansion kExpansions[] = {
    {1, 16, 2, false},  {4, 24, 2, false},  {5, 24, 2, false},  {8, 0, 2, false},   {9, 0, 2, false},
    {10, 20, 2, false}, {12, 28, 2, false}, {14, 22, 4, false}, {16, 23, 2, false}, {18, 5, 2, false},
    {20, 27, 2, true},  {35, 27, 2, true},  {22, 32, 2, false}, {23, 4, 2, false},  {24, 20, 2, false},
    {25, 30, 2, true},  {26, 35, 2, false}, {27, 28, 2, false}, {28, 30, 2, false}, {29, 32, 2, true},
    {30, 22, 4, false}, {31, 32, 2, false}, {32, 34, 2, false}, {33, 8, 2, false},  {34, 8, 2, false},
};

CWorldInfo& world() { return core::worldInfo(); }

dao::Database& assoc() { return cs::detail::assocDb(); }

dao::Database& tables() {
    auto& db = corvane::core::session().tablesDb;
    if (!db) throw dao::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set.");
    return *db;
}

// The first value of a query read as text and then as a number: an empty
// or null value, or no row, counts 0.
double firstValue(const std::string& sql, const std::vector<Variant>& params) {
    auto rs = core::openAssocRecordset(sql, dao::dbOpenSnapshot, 0, params);
    double v = 0;
    if (!rs->IsEOF()) v = core::leadingNumber(rs->getValue(0).toText());
    rs->Close();
    return v;
}

bool hasRow(const std::string& sql, const std::vector<Variant>& params) {
    auto rs = core::openAssocRecordset(sql, dao::dbOpenSnapshot, 0, params);
    const bool any = !rs->IsEOF();
    rs->Close();
    return any;
}

using corvane::whole;

// n of "/NUMGAMES=n", found in any letter case; the number ends at the
// first blank.
std::int32_t gamesFromCommandLine() {
    const std::string& line = corvane::core::process().commandLine;
    // The search runs on an upper-case copy, but the digits come from the original line at the
    // same position. In "/auto_8 /numgames=40 /fast" the switch is found at 8, the text after its
    // '=' is "40 /fast", and cutting at the blank leaves 40.
    const std::string upper = corvane::upperAscii(line);
    const auto at = upper.find(kNumGamesSwitch);
    if (at == std::string::npos) return kDefaultCutGames;
    std::string rest = line.substr(at);
    // The line already starts at the switch, so an '=' belonging to an earlier switch cannot be
    // picked up.
    rest = rest.substr(rest.find('=') + 1);
    const auto blank = rest.find(' ');
    if (blank != std::string::npos) rest.resize(blank);
    return whole(core::leadingNumber(rest));
}

std::int32_t clockYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

}  // namespace

std::string getScheduleTemplateName(std::int32_t configuration) {
    for (const auto& t : kTemplates) {
        if (t.configuration == configuration) return t.table;
    }
    // generateSchedule does not test for the empty name: its query raises an error and the
    // transaction brings the old schedule back.
    return {};
}

void generateSchedule(std::int32_t configuration, bool mapSlots) {
    auto& db = assoc();
    // The old schedule stays unless the new one is complete.
    dao::Transaction change(db);
    db.Execute("DELETE FROM Games");
    auto source = tables().OpenRecordset("SELECT * FROM [" + getScheduleTemplateName(configuration) + "]",
                                         dao::dbOpenDynaset);
    auto games = db.OpenRecordset("Games", dao::dbOpenTable);
    std::int32_t id = 0;
    for (; !source->IsEOF(); source->MoveNext()) {
        games->AddNew();
        // Ids run from 1 without gaps in template order; truncateSchedule depends on this when it
        // deletes from one id upward.
        games->set("GamesID", ++id);
        for (const char* col : {"HomeTeamID", "VisTeamID", "GameMonth", "GameDay"}) games->set(col, source->get(col));
        games->Update();
    }
    games->Close();
    source->Close();
    if (!mapSlots) {
        change.commit();
        return;
    }

    auto& structure = cs::scheduleHooks().teamsInDivision;
    if (!structure) {
        throw corvane::Error(corvane::err::kInvalidProcedureCall, "The league structure is not available.");
    }
    const std::int32_t leagues = world().getLong(winNumLeagues);
    const std::int32_t divisions = world().getLong(winNumDivisions);
    std::int32_t slot = 0;
    // DivisionID runs on across leagues, while the hook counts divisions within one league. With
    // two leagues of two divisions of four, the first division of league 2 is asked for as (2, 1)
    // but looked up as DivisionID 3, and its slots are 9 to 12.
    std::int32_t runningDivision = 0;
    for (std::int32_t league = 1; league <= leagues && league <= cs::kMaxLeagues; ++league) {
        for (std::int32_t division = 1; division <= divisions && division <= cs::kMaxDivisionsPerLeague; ++division) {
            ++runningDivision;
            // A division the configuration lacks has 0 teams and uses up no slot, although
            // runningDivision has already moved on.
            const std::int32_t teams = std::min(structure(configuration, league, division), cs::kMaxTeamsPerDivision);
            for (std::int32_t position = 1; position <= teams; ++position) {
                ++slot;
                auto team = core::openAssocRecordset(
                    "SELECT TeamID FROM Team WHERE LeagueID = ? AND DivisionID = ? AND DivisionSequence = ?",
                    dao::dbOpenSnapshot, 0, {league, runningDivision, position});
                // A slot without its team is the database's no-current-row error.
                const std::int32_t teamID = team->get("TeamID").toLong();
                team->Close();
                // Mapped rows carry the negative id until the end, so that no
                // later slot's number can match them again.
                db.Execute("UPDATE Games SET HomeTeamID = ? WHERE HomeTeamID = ?", {-teamID, slot});
                // With team 5 in slot 3 and team 3 in slot 5, a slot 3 game becomes -5, which the
                // update for slot 5 does not match. A plain 5 would be turned into team 3.
                db.Execute("UPDATE Games SET VisTeamID = ? WHERE VisTeamID = ?", {-teamID, slot});
            }
        }
    }
    // A slot number left unmapped would stand for whichever club has that id.
    CORVANE_ASSERT(db.OpenRecordset("SELECT COUNT(*) FROM Games WHERE HomeTeamID > 0 OR VisTeamID > 0",
                                    dao::dbOpenSnapshot)
                           ->getValue(0)
                           .toLong() == 0,
                   "schedule slots without a club after mapping " + std::to_string(slot));
    auto rs = core::persistentRecordset(kRsGames);
    if (!rs) rs = db.OpenRecordset("Games", dao::dbOpenTable);
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
        rs->Edit();
        // All slots are done by now, so dropping the sign can no longer cause a false match.
        rs->set("HomeTeamID", std::abs(rs->get("HomeTeamID").toLong()));
        rs->set("VisTeamID", std::abs(rs->get("VisTeamID").toLong()));
        rs->Update();
    }
    change.commit();
}

void truncateSchedule(std::int32_t gamesPerTeam) {
    const std::int32_t teams = world().getLong(winNumTeamsInLeague);
    auto rs = assoc().OpenRecordset("Games", dao::dbOpenTable);
    // Walking in key order means that the rows after the one reached all have higher ids.
    rs->setIndex("PrimaryKey");
    if (!rs->IsEOF()) rs->MoveFirst();
    const std::int32_t n = gamesPerTeam == 0 ? gamesFromCommandLine() : gamesPerTeam;
    // One game serves two teams, hence the half: 14 teams with 81 games each keep 567 games, and
    // the row reached after 567 steps, id 568, is the first to go.
    const std::int32_t keep = whole(teams * 0.5 * n);
    for (std::int32_t i = 0; i < keep && !rs->IsEOF(); ++i) rs->MoveNext();
    // More games per team than the schedule holds: the whole schedule stays.
    if (rs->IsEOF()) {
        rs->Close();
        return;
    }
    const std::int32_t first = rs->get("GamesID").toLong();
    rs->Close();
    assoc().Execute("DELETE FROM Games WHERE GamesID >= ?", {first});
}

void setUpSeasonStart(std::int32_t gamesPerTeam, std::int32_t configuration, bool fictionalPlayers,
                      std::int32_t realPlayersYear) {
    records::exportAllTeamLogos();
    if (fictionalPlayers) {
        std::int32_t year = clockYear();
        if (corvane::core::session().gGameStyle == kStyleClassic ||
            corvane::core::session().gGameStyle == kStyleQuickStart) {
            // 0 stands for no chosen year. The clock year is stored back as well, so that
            // gStartYear and World agree afterwards.
            if (corvane::core::newAssociation().gStartYear == 0) corvane::core::newAssociation().gStartYear = year;
            year = corvane::core::newAssociation().gStartYear;
        }
        world().WorldInfoData(winCurrentYear, year);
    } else if (world().getLong(winCurrentYear) <= 0) {
        // A positive year already in World wins: 1901 stays even when realPlayersYear is 1950.
        world().WorldInfoData(winCurrentYear, realPlayersYear);
    }
    world().WorldInfoData(winCurrentMonth, records::getFirstGameMonth());
    world().WorldInfoData(winCurrentDay, records::getFirstGameDay());
    world().WorldInfoData(winAssnConfig, configuration);
    if (gamesPerTeam != corvane::season::kFullSeasonGames) truncateSchedule(gamesPerTeam);
    // The state goes last, so an error in a step above leaves it unchanged.
    world().setAssociationState(kStateNewAssociation, core::lifecycleHooks().mainWindow);
}

void setCurrentDate(std::int32_t month, std::int32_t day, bool nextYear) {
    CORVANE_ASSERT(month >= 1 && month <= 12 && day >= 1,
                   "current date set to month " + std::to_string(month) + ", day " + std::to_string(day));
    // The UPDATE below goes straight to the table, so a date left in the cache would be out of
    // step with it.
    if (auto& cache = corvane::core::session().assocCache) cache->clearSlot(kSlotCurrentDate);
    // A day past the month's end (31 September) would give a date that does
    // not exist; it becomes the month's last day.
    if (month >= 1 && month <= 12) {
        // The month's length is that of the year being entered: 29 February stays when moving from
        // 2007 into 2008, but becomes 28 within 2006.
        const std::int32_t year = world().getLong(winCurrentYear) + (nextYear ? 1 : 0);
        day = std::min<std::int32_t>(day, corvane::core::Date::daysInMonth(year, month));
    }
    std::string sql = "UPDATE WORLD SET CurrentMonth = ?, CurrentDay = ?";
    if (nextYear) sql += ", CurrentYear = CurrentYear + 1";
    assoc().Execute(sql, {month, day});
}

std::int32_t getExpansionConfiguration(std::int32_t& newTeamCount, bool& realignment) {
    auto& gl = corvane::core::session();
    gl.expansionTeamCount = kAddedTeams;
    realignment = false;
    const std::int32_t current = world().getLong(winAssnConfig);
    std::int32_t result = 0;
    // A result of 0 does not tell whether a row matched: 8 and 9 match, return 0 and still add two
    // teams, so 30 teams are reported as 32. Without a match the present count is reported.
    bool found = false;
    for (const auto& e : kExpansions) {
        if (e.from != current) continue;
        result = e.to;
        gl.expansionTeamCount = e.added;
        realignment = e.realign;
        found = true;
        break;
    }
    if (!found) gl.expansionTeamCount = 0;
    newTeamCount = world().getLong(winNumTeamsInLeague) + gl.expansionTeamCount;
    return result;
}

bool hasPostseason() {
    auto& format = cs::dailyCycleServices().getPlayoffFormat;
    // Without a playoff format service the format counts as 0, which gives false.
    const std::int32_t f = format ? format(world().getLong(winAssnConfig)) : 0;
    return f >= 2 && f <= 4;
}

// Asks three sources in turn and stops at the first hit. Games of this season and minor-league
// lines are not added to the archive: three archived seasons stay 3 even with games played this
// year.
std::int32_t countPlayerSeasons(std::int32_t playerID) {
    const auto archived = whole(firstValue(
        "SELECT Distinct count (YearNumber) FROM PlayerAccum WHERE PlayerID = ? AND Retired = False", {playerID}));
    if (archived > 0) return archived;
    if (firstValue("SELECT G FROM Player WHERE PlayerID = ?", {playerID}) > 0) return 1;
    return hasRow("SELECT * FROM MinorStats WHERE PlayerID = ?", {playerID}) ? 1 : 0;
}

// Retired rows count here, unlike in countPlayerSeasons: a player whose one row is a retired one
// at level 2 gets 0 there and 1 here.
std::int32_t countPlayerSeasonsAtLevel(std::int32_t playerID, std::int32_t playLevel) {
    return whole(firstValue("SELECT Distinct count (YearNumber) FROM PlayerAccum WHERE (PlayLevel = ?) AND PlayerID = ?",
                            {playLevel, playerID}));
}

void loadMoneySettings() {
    auto& gl = corvane::core::settings();
    auto rs = core::openAssocRecordset("SELECT PointsMult FROM World", dao::dbOpenSnapshot, 0);
    if (!rs->IsEOF()) {
        // Money is fixed-point with four decimals.
        const auto money = [](double x) { return corvane::roundHalfEven(x * 10000.0) / 10000.0; };
        // Has to come before the salary limit, which multiplies by this rounded value: 1.5 times a
        // PLAYER_SALARY_MAX of 20 gives 30.
        gl.pointsMultiplier = money(rs->getValue(0).toDouble());
        gl.maxSalary = money(gl.pointsMultiplier * core::leadingNumber(core::getXMLValue("//PLAYER_SALARY_MAX").toText()));
    } else {
        records::loadMoneyFormatSettings();
    }
    rs->Close();
    rs = core::openAssocRecordset("SELECT FormatCurrency FROM World", dao::dbOpenSnapshot, 0);
    // Without a World row the flag keeps the value loadMoneyFormatSettings may just have given it.
    if (!rs->IsEOF()) gl.formatCurrency = rs->getValue(0).toBool();
    rs->Close();
}

void onPreseasonRosterMovesState() {}

void installScheduleLifecycleHooks() {
    auto& hooks = core::lifecycleHooks();
    hooks.setCurrentDate = [](std::int32_t month, std::int32_t day, bool nextYear) {
        setCurrentDate(month, day, nextYear);
    };
    hooks.onPreseasonRosterMovesState = [] { onPreseasonRosterMovesState(); };
    // Applying the engine settings to an open association re-reads the
    // money values of its World row.
    core::registerEngineSettingsStep(core::EngineSettingsStep::MoneySettings, [] { loadMoneySettings(); });
}

}  // namespace corvane::season
