/*
 * Answers questions about games, awards, regions and teams by running a query on each call and
 * keeping no results between calls. Game, award and team queries go through db::open, while region
 * queries choose their database through regionsDatabase. Whether a missing row is an answer or an
 * error depends on the function: some test IsEOF, others call requireRow. The season's state and
 * date come from world values and a lifecycle hook.
 */
#include "records/schedule_facts.h"

#include <optional>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/login_state.h"
#include "core/notices.h"
#include "platform/dao/dao.h"
#include "records/db_access.h"
#include "records/lookups.h"
#include "records/world_values.h"

namespace db = corvane::records::db;

namespace {

constexpr std::int32_t kStateRegularSeason = 8;
// `Awards` id of the all-star team selection (kv_AllStarTeam).
constexpr std::int32_t kAwardAllStarTeam = 30;

constexpr std::int32_t kRegionMilford = 310;
constexpr std::int32_t kRegionFramingham = 312;

bool associationOpen() {
    const auto& db = corvane::core::session().assocDb;
    return db && db->isOpen();
}

// Regions are read from the open association, else from the reference database.
dao::Database& regionsDatabase() {
    // An open association wins even if it lacks the region asked for; the reference database is
    // not tried as a second source for a missing row.
    auto& g = corvane::core::session();
    if (associationOpen()) return *g.assocDb;
    if (!g.customDb) throw dao::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set: no regions database is open.");
    return *g.customDb;
}

// Cuts at the first dash without trimming, so "Twin Cities -MN" becomes "Twin Cities " with its
// trailing blank.
std::string shortRegion(const std::string& desc) {
    const auto dash = desc.find('-');
    return dash == std::string::npos ? desc : desc.substr(0, dash);
}

// The column name is spliced into the SQL because a parameter can stand only for a value; callers
// must pass a fixed column name, never outside text.
std::int32_t firstGameColumn(const char* column) {
    db::ScopedClose rs(db::open(std::string("SELECT ") + column + " FROM Games ORDER BY GamesID ASC", dao::dbOpenDynaset,
                                dao::dbForwardOnly));
    db::requireRow(*rs);
    return (*rs)[column].toLong();
}

}  // namespace

namespace corvane::records {

bool hasCompletedGames() {
    db::ScopedClose rs(db::open("SELECT * FROM Games WHERE Completed = True", dao::dbOpenDynaset));
    return !rs->IsEOF();
}

std::int32_t getFirstGameDay() { return firstGameColumn("GameDay"); }

std::int32_t getFirstGameMonth() { return firstGameColumn("GameMonth"); }

bool canImportSchedule() {
    namespace world = corvane::records::world;
    if (world::state() == kStateRegularSeason) {
        bool anyPlayed = false;
        const std::int32_t teams = world::numTeams();
        // Relies on team ids running from 1 to the number of teams without gaps, and stops at the
        // first team that has played.
        for (std::int32_t t = 1; t <= teams && !anyPlayed; ++t) anyPlayed = getTeamGamesPlayed(t) != 0;
        if (!anyPlayed) return true;
    }
    // Reached both in another season state and after a game has been played, so one text covers
    // both reasons.
    corvane::core::leaveNotice("Schedules may only be imported at the start of the season, before any games have been played.");
    return false;
}

bool hasAllStarSelectionThisYear() {
    const auto& currentDate = core::lifecycleHooks().getCurrentDate;
    // The hook may be unset; testing it first gives an error that says what is lacking, instead of
    // a call through an empty hook.
    if (!currentDate) {
        throw corvane::Error(corvane::err::kInvalidProcedureCall, "The league calendar is not available.");
    }
    const std::int32_t year = currentDate().year;
    db::ScopedClose rs(db::open("SELECT * FROM Awards WHERE (YearNumber = ?) AND (AwardID = ?)", dao::dbOpenDynaset, 0,
                                {year, kAwardAllStarTeam}));
    return !rs->IsEOF();
}

std::string getRegionText(std::int32_t regionID, bool shortForm, std::int32_t /*ignored*/) {
    auto rs = regionsDatabase().OpenRecordset(
        "SELECT RegionDesc,StateProvince FROM Regions WHERE RegionsID = ?", dao::dbOpenDynaset, 0, {regionID});
    db::ScopedClose closer(rs);
    if (rs->IsEOF()) {
        // These fixed texts ignore shortForm: region 310 gives "Milford - MA" in either form.
        if (regionID == kRegionMilford) return "Milford - MA";
        if (regionID == kRegionFramingham) return "Framingham - MA";
        return "Mount Pleasant - SC";
    }
    const std::string desc = (*rs)["RegionDesc"].toText();
    if (shortForm) return shortRegion(desc);
    const std::string state = db::textOrEmpty((*rs)["StateProvince"].value());
    return state.empty() ? desc : desc + " - " + state;
}

std::string getRegionName(std::int32_t regionID) {
    auto rs = regionsDatabase().OpenRecordset("SELECT * FROM Regions WHERE RegionsID = ?", dao::dbOpenDynaset, 0,
                                              {regionID});
    db::ScopedClose closer(rs);
    db::requireRow(*rs);
    return shortRegion((*rs)["RegionDesc"].toText());
}

std::optional<std::vector<TeamChoice>> teamChoices() {
    // No value means no open association, which callers can tell apart from an open one with an
    // empty team list.
    if (!associationOpen()) return std::nullopt;
    db::ScopedClose rs(db::open("SELECT TeamID, TeamName FROM Team ORDER BY TeamName COLLATE NAMES ASC",
                                dao::dbOpenSnapshot, dao::dbForwardOnly));
    std::vector<TeamChoice> teams;
    const std::int32_t humanTeam = core::getHumanTeamID();
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t id = (*rs)["TeamID"].toLong();
        // A human team of 0 stands for none, so it must not match a row.
        teams.push_back({id, (*rs)["TeamName"].toText(), humanTeam != 0 && id == humanTeam});
    }
    return teams;
}

}  // namespace corvane::records
