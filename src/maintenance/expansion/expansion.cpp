#include "maintenance/expansion/expansion.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/assoc_data.h"
#include "core/kill_points.h"
#include "core/league_caches.h"
#include "core/random2.h"
#include "core/speech_news.h"
#include "core/world_info.h"
#include "creation/league_generator.h"
#include "creation/stadiums.h"
#include "league/league_structure.h"
#include "league/regions.h"
#include "money/draft_manager.h"
#include "platform/base/rounding.h"
#include "platform/base/invariants.h"
#include "platform/dao/dao.h"
#include "platform/xml/document.h"
#include "records/schedule_facts.h"
#include "season/league_calendar.h"
#include "season/schedule.h"

namespace corvane::maintenance {
namespace {

using corvane::Variant;

core::CWorldInfo& world() { return core::worldInfo(); }
dao::Database& db() { return core::assocDatabase(); }

Variant scalar(const std::string& sql, const std::vector<Variant>& params = {}) {
    auto rs = core::openAssocRecordset(sql, dao::dbOpenSnapshot, dao::dbForwardOnly, params);
    Variant v = rs->IsEOF() ? Variant() : rs->getValue(0);
    rs->Close();
    return v;
}
double real(const Variant& v) { return v.isNull() || v.isEmpty() ? 0.0 : v.toDouble(); }
std::int32_t whole(const Variant& v) { return v.isNull() || v.isEmpty() ? 0 : v.toLongOrZero(); }

// Currency keeps four decimals, halves to the even digit.
double currency(double x) { return corvane::roundHalfEven(x * 10000.0) / 10000.0; }

constexpr double kNoFinancesPoints = 2000000000.0;
constexpr std::int32_t kLastBuiltInRegion = 309;
constexpr double kMissingMult = 0.85;
constexpr double kFirstBand = 0.05;
constexpr double kBandStep = 0.01;
constexpr std::int32_t kFirstRecalcDay = 10;
constexpr std::int32_t kLastRecalcDay = 40;
// A custom region's climate: mild.
constexpr std::int32_t kCustomRegionClimate = 2;
constexpr std::int32_t kDefaultRotationSize = 5;
// Draws of a free region or nickname before any will do: a league that has
// used up every region or name still expands.
constexpr int kFreeDraws = 2000;

bool regionInUse(std::int32_t region) {
    return whole(scalar("SELECT COUNT(*) FROM Team WHERE RegionID = ?", {region})) > 0;
}
bool nicknameInUse(const std::string& name) {
    return whole(scalar("SELECT COUNT(*) FROM Team WHERE NickName = ?", {name})) > 0;
}

// The region row of a custom region: its name and, as base points, the
// money chosen for it.
std::int32_t addCustomRegion(const CustomRegion& custom) {
    const double mult = core::settings().pointsMultiplier;
    const double points = mult > 0 ? custom.finances / mult : custom.finances;
    db().Execute("INSERT INTO Regions (RegionDesc, FranchisePoints, ClimatesID, Mult) VALUES (?, ?, ?, ?)",
                 {custom.name, points, kCustomRegionClimate, Variant(corvane::Null)});
    return whole(scalar("SELECT MAX(RegionsID) FROM Regions"));
}

// The association's rotation size, as its clubs were made with it; an older
// file without one takes the size its clubs have most.
std::int32_t associationRotationSize() {
    const std::int32_t size = world().getLong(core::winRotationSize);
    if (size > 0) return size;
    const std::int32_t common = whole(scalar(
        "SELECT RotationType FROM Team WHERE RotationType > 0 GROUP BY RotationType ORDER BY COUNT(*) DESC, "
        "RotationType DESC LIMIT 1"));
    return common > 0 ? common : kDefaultRotationSize;
}

}  // namespace

corvane::core::ExpansionTeamChoice& expansionChoice(std::int32_t i) {
    auto& choices = core::session().expansionTeamChoices;
    const auto index = static_cast<std::size_t>(std::max(i, 0));
    if (choices.size() <= index) choices.resize(index + 1);
    return choices[index];
}

namespace {
std::vector<CustomRegion>& customRegions() {
    struct Made {
        std::vector<CustomRegion> regions;
    };
    return corvane::core::perContext<Made>().regions;
}
}  // namespace

CustomRegion& customRegion(std::int32_t i) {
    auto& regions = customRegions();
    const auto index = static_cast<std::size_t>(std::max(i, 0));
    if (regions.size() <= index) regions.resize(index + 1);
    return regions[index];
}

void clearCustomRegions() { customRegions().clear(); }


void CExpansion::init(std::int32_t lConfig, std::int32_t lNumTeamsInNewConfig, bool /*bUseExpansionParamsTable*/) {
    auto& G = core::session();
    // The new configuration.
    config_ = lConfig;
    world().WorldInfoData(core::winAssnConfig, lConfig);
    // The number of new clubs, kept for a restart, and the league's new size.
    G.expansionTeamCount = lNumTeamsInNewConfig - world().getLong(core::winNumTeamsInLeague);
    // An expansion only adds clubs.
    CORVANE_ASSERT(G.expansionTeamCount >= 0, std::to_string(lNumTeamsInNewConfig) + " clubs in a configuration of fewer");
    world().WorldInfoData(core::winNumTeamsInLeague, lNumTeamsInNewConfig);
    world().WorldInfoData(core::winNumDivisions, league::getNumDivisions(lConfig));
    world().WorldInfoData(core::winNumLeagues, league::getNumLeagues(lConfig));
    db().Execute("DELETE FROM MiscData WHERE UniqueKey = ?", {money::kExpansionTeamsKey});
    db().Execute("INSERT INTO MiscData (UniqueKey, DataValueLong) VALUES (?, ?)",
                 {money::kExpansionTeamsKey, G.expansionTeamCount});
    // The new clubs, then the leagues and divisions around them.
    createExpansionTeams(G.expansionTeamCount);
    realignLeagues();
    // A new schedule for the new structure.
    season::generateSchedule(lConfig, true);
    // The two minima are taken independently.
    const std::int32_t month = whole(scalar("SELECT MIN(GameMonth) FROM Games"));
    const std::int32_t day = whole(scalar("SELECT MIN(GameDay) FROM Games"));
    const core::Date now = season::getCurrentDate();
    if (month > 0 && day > 0 && (now.month != month || now.day != day)) season::setCurrentDate(month, day, false);
    // A shorter season is cut from the full schedule.
    const std::int32_t games = world().getLong(core::winNumGames);
    if (games != season::kFullSeasonGames) season::truncateSchedule(games);
    // The teams' leagues and the settings are read again.
    core::cacheTeamLeagues();
    world().loadAssociationSettings(nullptr, false, 0);
}

void CExpansion::createExpansionTeams(std::int32_t count) {
    auto& G = core::session();
    const bool equalPoints = world().getBool(core::winUseEqualPoints);
    creation::CLeagueGenerator generator;
    generator.setDatabase(G.assocDb);
    for (std::int32_t i = 1; i <= count; ++i) {
        const corvane::core::ExpansionTeamChoice choice = expansionChoice(i);
        // A chosen region is taken as it is; a drawn one must be free.
        std::int32_t region = choice.regionID;
        if (region == creation::CLeagueGenerator::kCustomRegion) {
            region = addCustomRegion(customRegion(i));
        } else if (region == 0) {
            for (int draw = 0; draw < kFreeDraws; ++draw) {
                region = equalPoints ? league::getRandomRegionID() : pickRegionByMultiplier();
                if (!regionInUse(region)) break;
            }
        }
        // The average is over the clubs already in Team.
        double points = 0;
        if (equalPoints) {
            points = currency(real(scalar("SELECT AVG(FranchisePoints) FROM Team")));
        } else if (choice.regionID == creation::CLeagueGenerator::kCustomRegion && world().getBool(core::winFinances)) {
            points = customRegion(i).finances;
        } else {
            points = regionFranchisePoints(region);
        }
        // A nickname not yet taken, drawn when none was chosen.
        std::string nickname = choice.nickname;
        for (int draw = 0; nickname.empty() && draw < kFreeDraws; ++draw) {
            const std::string drawn = randomTeamNickname();
            if (!drawn.empty() && !nicknameInUse(drawn)) nickname = drawn;
        }
        if (nickname.empty()) nickname = "Expansion Team " + std::to_string(i);
        // The id continues from the largest, as the layout reserved it.
        const std::int32_t teamID = whole(scalar("SELECT MAX(TeamID) FROM Team")) + 1;
        const std::int32_t scout = generator.createScout();
        const std::int32_t stadium = creation::createStadium(nickname);
        const std::int32_t recalc = core::randomSource().randomInt(kFirstRecalcDay, kLastRecalcDay);
        // The club's staff is built from its rotation size: without one it
        // has no starter at all.
        const std::int32_t rotation = associationRotationSize();
        db().Execute(
            "INSERT INTO Team (TeamID, ScoutID, RegionID, HumanOwned, RotationType, CurrentPitchingRotationTurn, "
            "CurrentPitchingRotationTurnMinors, ApprovalRating, mgr_autoRosterMoves, mgr_autoShuffleMinors, "
            "mgr_autoRest, mgr_autoShuffle, mgr_autoInjury, mgr_autoPinchHit, mgr_autoPinchRun, mgr_autoHook, "
            "mgr_autoSteal, mgr_autoDisable, mgr_autoHitAndRun, mgr_autoSacrafice, mgr_DefensiveSubs, mgr_autoIBB, "
            "mgr_AutoPitchAround, mgr_AutoIFIn, mgr_AutoPitchOut, FranchisePoints, AdjustedFranchisePoints, TeamName, "
            "NickName, GMState, DaysTillStateReCalc, HomeStadium, DivisionID, LeagueID, DivisionSequence) VALUES (?, "
            "?, ?, False, ?, 1, 1, 100, True, 5, 4, 3, 2, 3, 3, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, ?, 0, ?, ?, 1, ?, ?, 0, 0, "
            "0)",
            {teamID, scout, region, rotation, points, records::getRegionName(region), nickname, recalc, stadium});
        // The news of the new club.
        core::postExpansionTeams(teamID);
        core::killPoint("expansion team added");
    }
}

double CExpansion::regionFranchisePoints(std::int32_t regionID) {
    // Without finances every region has the same points.
    if (!world().getBool(core::winFinances)) return kNoFinancesPoints;
    const double mult = core::settings().pointsMultiplier;
    auto referencePoints = [&](std::int32_t region) -> double {
        if (!core::session().customDb) return 0.0;
        auto rs = core::session().customDb->OpenRecordset("SELECT FranchisePoints FROM Regions WHERE RegionsID = ?",
                                            dao::dbOpenSnapshot, dao::dbForwardOnly, {region});
        const double p = rs->IsEOF() ? 0.0 : real(rs->getValue(0));
        rs->Close();
        return p;
    };
    // The first club of a built-in region, in stored order.
    auto rs = core::openAssocRecordset(
        "SELECT RegionID, FranchisePoints FROM Team WHERE RegionID <= ? AND RegionID > 0", dao::dbOpenSnapshot,
        dao::dbForwardOnly, {kLastBuiltInRegion});
    if (!rs->IsEOF()) {
        const std::int32_t region = whole(rs->getValue(0));
        const double teamPoints = real(rs->getValue(1));
        rs->Close();
        const double refOld = referencePoints(region);
        double refNew = referencePoints(regionID);
        // A region the reference lacks (a custom one) brings its own points.
        if (refNew == 0.0) refNew = real(scalar("SELECT FranchisePoints FROM Regions WHERE RegionsID = ?", {regionID}));
        if (refOld > 0.0 && mult > 0.0) {
            const double ratio = currency(teamPoints / (mult * refOld));
            return currency(currency(mult * refNew) * ratio);
        }
        return currency(mult * refNew);
    }
    rs->Close();
    // Compounded through the recorded inflation.
    double amount = static_cast<double>(corvane::roundHalfEvenInt(
        mult * real(scalar("SELECT FranchisePoints FROM Regions WHERE RegionsID = ?", {regionID}))));
    auto inflation = core::openAssocRecordset("SELECT Amt FROM InflationHistory ORDER BY YearID ASC",
                                                    dao::dbOpenSnapshot, dao::dbForwardOnly);
    for (; !inflation->IsEOF(); inflation->MoveNext()) {
        amount = static_cast<double>(corvane::roundHalfEvenInt(amount + currency(real(inflation->getValue(0))) * amount));
    }
    inflation->Close();
    return currency(amount);
}

std::int32_t CExpansion::pickRegionByMultiplier() {
    // The average multiplier of the clubs' regions.
    double sum = 0;
    std::int32_t count = 0;
    {
        auto rs = core::openAssocRecordset(
            "SELECT r.Mult FROM Team t INNER JOIN Regions r ON r.RegionsID = t.RegionID", dao::dbOpenSnapshot,
            dao::dbForwardOnly);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const double m = real(rs->getValue(0));
            sum = currency(sum + (m == 0.0 ? kMissingMult : m));
            ++count;
        }
        rs->Close();
    }
    const double centre = sum > 0 && count >= 1 ? currency(sum / count) : 0.0;
    // Without a multiplier anywhere no band finds a region.
    if (whole(scalar("SELECT COUNT(*) FROM Regions WHERE Mult IS NOT NULL")) == 0) {
        const std::int32_t n = league::getRegionCount();
        auto rs = core::openAssocRecordset("SELECT RegionsID FROM Regions ORDER BY RegionsID LIMIT 1 OFFSET ?",
                                                 dao::dbOpenSnapshot, dao::dbForwardOnly,
                                                 {core::randomSource().randomInt(0, std::max(0, n - 1))});
        const std::int32_t id = rs->IsEOF() ? 0 : whole(rs->getValue(0));
        rs->Close();
        return id;
    }
    // A widening band around the average until it holds a region; one of those is drawn.
    for (double band = kFirstBand;; band = currency(band + kBandStep)) {
        const double low = currency(centre - band), high = currency(centre + band);
        const std::int32_t found =
            whole(scalar("SELECT COUNT(*) FROM Regions WHERE Mult >= ? AND Mult <= ?", {low, high}));
        if (found == 0) continue;
        auto rs = core::openAssocRecordset(
            "SELECT RegionsID FROM Regions WHERE Mult >= ? AND Mult <= ? ORDER BY RegionsID LIMIT 1 OFFSET ?",
            dao::dbOpenSnapshot, dao::dbForwardOnly, {low, high, core::randomSource().randomInt(0, found - 1)});
        // The offset is below the count of the same band.
        CORVANE_ASSERT(!rs->IsEOF(), "no region at the offset drawn among " + std::to_string(found));
        const std::int32_t id = whole(rs->getValue(0));
        rs->Close();
        return id;
    }
}

std::string CExpansion::randomTeamNickname() {
    const auto& settings = core::settings().engineSettings;
    if (!settings) return {};
    const auto nodes = settings->selectNodes("//TEAMNAMES/TEAM");
    if (nodes.empty()) return {};
    const auto k = core::randomSource().randomInt(1, static_cast<std::int32_t>(nodes.size()));
    return nodes[static_cast<std::size_t>(k - 1)].attribute("Name").value_or("");
}

void CExpansion::realignLeagues() {
    // The leagues' names and rules are kept.
    struct LeagueRow {
        std::string name;
        bool dh = false;
    };
    LeagueRow leagues[season::kMaxLeagues];
    for (std::int32_t n = 1; n <= season::kMaxLeagues; ++n) {
        auto rs = core::openAssocRecordset("SELECT LeagueName, DH FROM League WHERE LeagueID = ?",
                                                 dao::dbOpenSnapshot, dao::dbForwardOnly, {n});
        if (rs->IsEOF()) {
            leagues[n - 1] = {"League " + std::to_string(n), false};
        } else {
            const Variant name = rs->getValue(0);
            leagues[n - 1] = {name.isNull() ? std::string() : name.toText(), rs->getValue(1).toBool()};
        }
        rs->Close();
    }
    const std::int32_t numLeagues = world().getLong(core::winNumLeagues);
    const std::int32_t numDivisions = world().getLong(core::winNumDivisions);
    CORVANE_ASSERT(numLeagues >= 1 && numLeagues <= season::kMaxLeagues,
                   std::to_string(numLeagues) + " leagues in the new configuration");
    // The leagues and divisions of the new configuration.
    db().Execute("DELETE FROM Division");
    std::int32_t divisionID = 0;
    for (std::int32_t n = 1; n <= numLeagues; ++n) {
        db().Execute("DELETE FROM League WHERE LeagueID = ?", {n});
        db().Execute("INSERT INTO League (LeagueID, LeagueName, DH) VALUES (?, ?, ?)",
                     {n, leagues[n - 1].name, leagues[n - 1].dh});
        for (std::int32_t d = 1; d <= numDivisions; ++d) {
            db().Execute("INSERT INTO Division (DivisionID, LeagueID, DivisionName, NumTeams) VALUES (?, ?, ?, ?)",
                         {++divisionID, n, "Division " + std::to_string(d), league::getTeamsInDivision(config_, n, d)});
        }
    }
    // Every club's league, division and place from the expansion's parameters.
    db().Execute("UPDATE Team SET DivisionID = 0, LeagueID = 0");
    const std::int32_t div1 = whole(scalar("SELECT MAX(DivisionID) FROM Division WHERE LeagueID = 1"));
    auto rs = core::openAssocRecordset("SELECT TeamID, LeagueID, DivisionID, Sequence FROM ExpansionParams",
                                             dao::dbOpenSnapshot, dao::dbForwardOnly);
    std::vector<std::vector<Variant>> updates;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t league = whole(rs->getValue(1));
        const std::int32_t division = whole(rs->getValue(2));
        updates.push_back({league == 1 ? division : div1 + division, league, whole(rs->getValue(3)),
                           whole(rs->getValue(0))});
    }
    rs->Close();
    for (const auto& u : updates) {
        db().Execute("UPDATE Team SET DivisionID = ?, LeagueID = ?, DivisionSequence = ? WHERE TeamID = ?", u);
    }
}

}  // namespace corvane::maintenance
