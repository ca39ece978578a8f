/*
 * Turns a set of creation choices into a finished association file. Open nicknames and regions are
 * drawn first, then the generator is filled and creates the database, and the world settings, the
 * schedule and the season start are written in separate transactions before the file is published.
 * The steps share state through the core globals: the creation settings must be applied before
 * regions are drawn or the generator runs, because region values depend on the points multiplier.
 * The caller's choices are not changed by a build, which works on its own copy.
 */
#include "creation/build_sequence.h"

#include <cmath>
#include <limits>
#include <vector>

#include "core/engine_settings.h"
#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/progress_info.h"
#include "core/random2.h"
#include "core/world_info.h"
#include "creation/league_generator.h"
#include "creation/replay_season.h"
#include "league/pool_internal.h"
#include "league/regions.h"
#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "platform/os/files.h"
#include "platform/os/os_error.h"
#include "platform/xml/document.h"
#include "records/formatting.h"
#include "season/schedule.h"

namespace corvane::creation {

namespace {

// The choices' slot of a team (all from 1): the grid is a plain array, and
// a configuration larger than it would write past its end.
template <class Choices>
auto& teamSlot(Choices& c, std::int32_t l, std::int32_t d, std::int32_t t) {
    // Slots count from 1 and the array from 0, so 1/1/1 is teams[0][0][0] and a 0 would index
    // before the array.
    CORVANE_ASSERT(l >= 1 && l <= league::kMaxLeagues && d >= 1 && d <= league::kMaxDivisions && t >= 1 &&
                       t <= league::kMaxTeamsPerDivision,
                   "team slot " + std::to_string(l) + "/" + std::to_string(d) + "/" + std::to_string(t));
    return c.teams[l - 1][d - 1][t - 1];
}

using corvane::Variant;

constexpr std::int32_t kFullSeason = 162;
constexpr std::int32_t kNoMinorsRoster = 35;
// Franchise points a region must offer to be drawn outside a quick start.
constexpr double kDefaultMinimumPoints = 900000;
// Compared only in a quick start without equal finances; the other draws test a lower bound or
// nothing.
constexpr double kNoCap = 2000000;

// A region of custom.dat as the page lists it.
struct RegionEntry {
    std::int32_t id = 0;
    // Its franchise points times the points multiplier.
    std::int64_t value = 0;
    // Set for regions that teams already have and for each one drawn, which keeps a draw from
    // giving a region twice.
    bool used = false;
};

// The region list of the page: custom.dat's regions by franchise points.
std::vector<RegionEntry> loadRegions() {
    auto& custom = core::session().customDb;
    if (!custom) throw dao::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set: custom.dat is not open.");
    auto rs = custom->OpenRecordset("SELECT RegionsID, FranchisePoints FROM Regions ORDER BY FranchisePoints DESC",
                                             dao::dbOpenSnapshot, dao::dbForwardOnly);
    std::vector<RegionEntry> regions;
    const double mult = core::settings().pointsMultiplier;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const Variant points = rs->getValue(1);
        // A region without points is worth 0. It then fails the minimum of 1 that equal finances
        // ask for outside a quick start, but a quick start with equal finances still accepts it.
        const double p = points.isNull() || points.isEmpty() ? 0.0 : points.toDouble();
        // Halves go to the even number: 950001 points at a multiplier of 0.5 are 475000.5 and
        // become 475000.
        regions.push_back({rs->getValue(0).toLong(), corvane::roundHalfEvenInt(p * mult), false});
    }
    return regions;
}

// The nickname pool: the Name of every //TEAMNAMES/TEAM, in document order.
std::vector<std::string> loadNicknames() {
    std::vector<std::string> names;
    if (const auto& settings = core::settings().engineSettings) {
        // A team without a Name adds an empty string, which the drawing treats like a nickname
        // already taken.
        for (const auto& team : settings->selectNodes("//TEAMNAMES/TEAM")) names.push_back(team.attribute("Name").value_or(""));
    }
    return names;
}

// A replayed club's region is its home market (MLBtoRegionMapping of
// tables.dat by the club's code); a code the table lacks is drawn.
void mapReplayRegions(NewAssociationChoices& c) {
    const auto& tables = core::session().tablesDb;
    // Without the table the regions stay 0 and are drawn like those of other styles.
    if (!tables || !tables->tableExists("MLBtoRegionMapping")) return;
    IReplaySeason& replay = replaySeason();
    for (std::int32_t l = 1; l <= league::getNumLeagues(c.configuration); ++l) {
        for (std::int32_t d = 1; d <= league::getNumDivisions(c.configuration); ++d) {
            for (std::int32_t t = 1; t <= league::getTeamsInDivision(c.configuration, l, d); ++t) {
                CLeagueGenerator::TeamSlot& team = teamSlot(c, l, d, t);
                // A region already chosen wins over the club's home market.
                if (team.regionID != 0) continue;
                ReplayTeam club;
                replay.getReplayTeam(l, d, t, club);
                if (club.teamCode.empty()) continue;
                auto rs = tables->OpenRecordset("SELECT regionID FROM MLBtoRegionMapping WHERE TeamID = ?",
                                                dao::dbOpenSnapshot, dao::dbReadOnly, {Variant(club.teamCode)});
                if (!rs->IsEOF()) team.regionID = rs->getValue(0).toLong();
            }
        }
    }
}

}  // namespace

// Works in three passes: regions and nicknames already held are marked or counted, the supply is
// compared with the need, and only then are names and regions drawn. The draws repeat until a
// candidate fits, so the comparison must apply the same conditions as the drawing loops; a
// condition added to one belongs in the other too.
void drawOpenTeams(NewAssociationChoices& c, double minimumMoney) {
    const auto& G = core::settings();
    const bool equal = c.equalFranchisePoints != 0;
    const bool quick = c.gameStyle == league::kv_game_QuickStart;
    double minimum = equal ? 1 : kDefaultMinimumPoints;
    double cap = kNoCap;
    // Equal finances take precedence, so a minimum passed along with them is ignored.
    const bool given = !equal && minimumMoney > 0;
    if (quick && !equal && !given) {
        struct Band {
            std::int32_t markets;
            double low, high;
        };
        // Limits are in franchise points before the multiplier. Medium markets at a multiplier of
        // 2 accept values from 1,300,000 to 2,000,000, both ends included.
        constexpr Band kBands[] = {{qs_Size_Mixed, 950000, 2000000},
                                   {qs_Size_Large, 1000000, 2000000},
                                   {qs_Size_Medium, 650000, 1000000},
                                   {qs_Size_Small, 350000, 650000}};
        // Stays 0 when the market size matches no band, leaving only the general cap of 2,000,000
        // points.
        minimum = 0;
        for (const auto& b : kBands) {
            if (b.markets == c.quickMarketSize) {
                minimum = b.low;
                cap = b.high;
            }
        }
    }
    // The band is in money, as the region list's values are; a minimum the
    // user chose is in money already and has no cap.
    const double low = given ? minimumMoney : equal ? minimum : minimum * G.pointsMultiplier;
    // With a minimum given, the largest 64-bit value makes the upper test true for every region.
    const std::int64_t high = given ? std::numeric_limits<std::int64_t>::max()
                                    : corvane::roundHalfEvenInt(cap * G.pointsMultiplier);
    // Outside a quick start only the lower bound counts. In a quick start equal finances accept
    // every region, and otherwise the value must lie in the band.
    auto qualifies = [&](const RegionEntry& r) {
        if (quick) return equal || (low <= static_cast<double>(r.value) && r.value <= high);
        return static_cast<double>(r.value) >= low;
    };

    std::vector<RegionEntry> regions = loadRegions();
    const std::int32_t regionCount = static_cast<std::int32_t>(regions.size());
    // Returns a pointer into the region list, so the list must not grow or shrink while one is
    // held. An id that is not listed gives null.
    auto byID = [&](std::int32_t id) -> RegionEntry* {
        for (auto& r : regions) {
            if (r.id == id) return &r;
        }
        return nullptr;
    };
    std::vector<std::string> pool = loadNicknames();
    // Done before the count below, so clubs that got their home market here are not counted as
    // open and their regions are marked used.
    if (c.gameStyle == league::kv_game_Historical) mapReplayRegions(c);
    std::int32_t openNicknames = 0;
    std::int32_t openRegions = 0;
    const std::int32_t leagues = league::getNumLeagues(c.configuration);
    const std::int32_t divisions = league::getNumDivisions(c.configuration);
    for (std::int32_t l = 1; l <= leagues; ++l) {
        for (std::int32_t d = 1; d <= divisions; ++d) {
            for (std::int32_t t = 1; t <= league::getTeamsInDivision(c.configuration, l, d); ++t) {
                const CLeagueGenerator::TeamSlot& team = teamSlot(c, l, d, t);
                if (team.nickname.empty()) ++openNicknames;
                if (team.regionID == 0) ++openRegions;
                // Region 0 and the custom region mark something only if the list holds an entry
                // with that id.
                if (auto* r = byID(team.regionID)) r->used = true;
            }
        }
    }
    // The drawing loops end only when enough candidates exist.
    std::int32_t nicknamesLeft = 0;
    for (const auto& n : pool) nicknamesLeft += n.empty() ? 0 : 1;
    std::int32_t regionsLeft = 0;
    // The id must lie from 1 to the number of regions because that is the range drawn from: with
    // 30 regions, one with id 45 can never come up and must not count as supply.
    for (const auto& r : regions) regionsLeft += !r.used && qualifies(r) && r.id >= 1 && r.id <= regionCount ? 1 : 0;
    // Both checks come before the first draw, so when too little is left the call raises without
    // having used the random source.
    if (openNicknames > nicknamesLeft) {
        throw corvane::Error(corvane::err::kInvalidProcedureCall,
                             "The engine settings list too few team nicknames for the teams of this association.");
    }
    if (openRegions > regionsLeft) {
        throw corvane::Error(corvane::err::kInvalidProcedureCall,
                             "There are too few regions with the franchise points asked for to give every team one.");
    }

    // Each team draws its nickname and then its region, league by league. With a seeded source, a
    // change in this order or in the number of draws gives other teams for the same seed and
    // shifts what is drawn later.
    auto& random = core::randomSource();
    for (std::int32_t l = 1; l <= leagues; ++l) {
        for (std::int32_t d = 1; d <= divisions; ++d) {
            for (std::int32_t t = 1; t <= league::getTeamsInDivision(c.configuration, l, d); ++t) {
                CLeagueGenerator::TeamSlot& team = teamSlot(c, l, d, t);
                while (team.nickname.empty()) {
                    std::string& drawn = pool[static_cast<std::size_t>(random.randomInt(1, static_cast<std::int32_t>(pool.size())) - 1)];
                    if (drawn.empty()) continue;
                    team.nickname = drawn;
                    // Emptied rather than removed, so the pool keeps its size and the range of the
                    // draw stays the same.
                    drawn.clear();
                }
                while (team.regionID == 0) {
                    RegionEntry* r = byID(random.randomInt(1, regionCount));
                    // Gaps in the ids, regions outside the band and regions in use all lead to
                    // another draw; the supply check guarantees that a fitting one remains.
                    if (!r || !qualifies(*r) || r->used) continue;
                    r->used = true;
                    team.regionID = r->id;
                }
            }
        }
    }
}

// Copies the choices into the globals that later steps read, then sets the points multiplier. The
// options flag is left raised on return, and buildAssociation lowers it again through
// KeptMultiplier; another caller has to see to that itself.
void applyCreationSettings(const NewAssociationChoices& c) {
    core::session().gGameStyle = c.gameStyle;
    core::newAssociation().gStartYear = c.startYear;
    core::newAssociation().gUseFinances = c.useFinances;
    core::newAssociation().gRatingsScale = c.ratingsScale;
    core::newAssociation().gSandbox = c.sandbox;
    core::session().gMultiplayer = c.multiplayer;
    // Emptied without multiplayer, so a password left in the choices or from an earlier build is
    // not carried over.
    core::login().gOnlinePassword = c.multiplayer ? c.commissionerPassword : std::string();
    core::newAssociation().gEngineFile = c.engineFile;
    core::newAssociation().gRealPlayersChosen = false;
    // Starts as fictional for every style; buildAssociation turns this and the flag above round
    // when real players are chosen.
    core::session().gFictionalPlayers = true;
    // A replay plays the season its real players come from.
    core::newAssociation().gReplaySeasonYear =
        c.gameStyle == league::kv_game_Historical ? (c.seedYear != 0 ? c.seedYear : c.startYear) : 0;
    // The multiplier is the engine setting scaled by the money scale, and
    // kept while the association is built.
    core::settings().newAssociationOptionsOpen = false;
    records::loadMoneyFormatSettings();
    // A scale of 0 or less leaves the multiplier as loaded. The result is rounded to four
    // decimals: 1.23456 at 50 per cent is 0.61728 and becomes 0.6173.
    if (c.moneyScalePercent > 0) {
        core::settings().pointsMultiplier =
            corvane::roundHalfEven(core::settings().pointsMultiplier * (c.moneyScalePercent / 100.0) * 10000) / 10000;
    }
    core::settings().newAssociationOptionsOpen = true;
}

namespace {

// Clears the kept multiplier however the build ends.
struct KeptMultiplier {
    // Lowers only the flag and leaves the multiplier's value alone. As a destructor it also runs
    // when an exception passes through the build.
    ~KeptMultiplier() { core::settings().newAssociationOptionsOpen = false; }
};

}  // namespace

// The order of the steps is fixed by what each one needs: settings before draws, draws before the
// generator is filled, Create before the database is updated, and the schedule before the season
// start. The new file is held until the last step, so a failure on the way never reaches the
// publishing call.
std::string buildAssociation(const NewAssociationChoices& choices, core::IProgessInfo* progress) {
    CLeagueGenerator generator;
    generator.setAssociationName(choices.name);
    // Refused before anything changes: a played association is lost if it
    // is replaced by mistake.
    if (!choices.replaceExisting && !generator.TargetFile().empty() && os::exists(generator.TargetFile())) {
        throw corvane::Error(corvane::err::kFileExists, "An association named \"" + choices.name +
                                                          "\" already exists (" + generator.TargetFile() +
                                                          "); it is replaced only when that is confirmed.");
    }
    // Seeded ahead of drawOpenTeams, so the drawn nicknames and regions repeat along with the
    // rest.
    if (choices.seed) core::randomSource().seed(*choices.seed);
    // Declared before the settings are applied, so the flag falls even if applying them or drawing
    // the teams raises.
    KeptMultiplier keep;
    applyCreationSettings(choices);
    // The draws fill in nicknames and regions, which must not appear in the caller's choices: a
    // second build from them draws afresh.
    NewAssociationChoices c = choices;
    drawOpenTeams(c);

    const std::int32_t config = c.configuration;
    // The generator holds the new file until the build is done.
    generator.setHoldNewFile(true);
    generator.setNumLeagues(league::getNumLeagues(config));
    generator.setNumDivisions(league::getNumDivisions(config));
    generator.setFinancialModel(true);
    generator.setConfiguration(config);
    // The leagues, divisions and teams as chosen.
    for (std::int32_t l = 1; l <= generator.NumLeagues(); ++l) {
        generator.setLeagueName(l, c.leagueNames[l - 1]);
        for (std::int32_t d = 1; d <= generator.NumDivisions(); ++d) {
            generator.setDivisionName(l, d, c.divisionNames[l - 1][d - 1]);
            const std::int32_t teams = league::getTeamsInDivision(config, l, d);
            generator.setTeamsInDivision(l, d, teams);
            for (std::int32_t t = 1; t <= teams; ++t) {
                const CLeagueGenerator::TeamSlot& team = teamSlot(c, l, d, t);
                generator.setTeamNickname(l, d, t, team.nickname);
                generator.setTeamRegionID(l, d, t, team.regionID);
                // Description, points and climate are passed on only for a region of the team's
                // own; for other teams these fields of the slot have no effect.
                if (team.regionID == CLeagueGenerator::kCustomRegion) {
                    generator.setTeamRegionDesc(l, d, t, team.regionDesc);
                    generator.setTeamFranchisePoints(l, d, t, team.franchisePoints);
                    generator.setTeamClimateID(l, d, t, team.climateID);
                }
                generator.setTeamHumanOwned(l, d, t, team.humanOwned);
            }
        }
    }
    const std::int32_t equalPoints = c.equalFranchisePoints;
    if (core::simulation().unattendedAutoPlay) core::showBusyText("Building Association, Please Wait...");
    // Real players come from the chosen year; a custom schedule sets its own length.
    std::int32_t realYear = 0;
    // Must follow applyCreationSettings, which sets both flags for fictional players, and precede
    // Create. The year stays 0 for fictional players even if a seed year was chosen.
    if (!c.fictionalPlayers) {
        core::newAssociation().gRealPlayersChosen = true;
        core::session().gFictionalPlayers = false;
        realYear = c.seedYear;
    }
    // The chosen number counts only with a custom schedule: 100 games without that flag still make
    // a season of 162.
    std::int32_t numGames = c.customSchedule ? c.numGames : kFullSeason;
    const bool minors = c.rosterSize != kNoMinorsRoster;
    // Build the association.
    generator.Create(progress, equalPoints, c.fictionalPlayers, realYear, c.revealRatings, c.injuries, c.trades,
                     numGames, c.appendRealYear, minors, c.rosterSize, c.photos, c.closer);
    // Fetched after Create, since the updates are meant for the new association's database.
    auto& assoc = league::pool::database();
    {
        // The hitter rule, the world settings and the rotations are committed together.
        dao::Transaction tx(assoc);
        // The designated hitter, by league.
        if (c.dhChoice == dh_League_1 || c.dhChoice == dh_Both) assoc.Execute("UPDATE League SET DH = True WHERE LeagueID = 1");
        // Both tests accept dh_Both, so that choice updates the two leagues one after the other,
        // and dh_None updates neither.
        if (c.dhChoice == dh_League_2 || c.dhChoice == dh_Both) assoc.Execute("UPDATE League SET DH = True WHERE LeagueID = 2");
        // The world settings of the choices, and each team's rotation.
        assoc.Execute(
            "UPDATE World SET ExpansionPossible = ?, PlayerAffinity = ?, DefaultRotationSize = ?, SpringTraining = -1, "
            "SimMinors = -1, Inflation = -1, ReplayMode = ?, AppendRealYear = ?",
            {c.expansionPossible, c.playerAffinity, c.rotationSize, c.replayMode, c.appendRealYear});
        // The same size goes to World as the default and to every team, so the two agree at the
        // start.
        assoc.Execute("UPDATE Team SET RotationType = ?", {c.rotationSize});
        tx.commit();
    }
    // Comes after the commit so that the settings loaded include the World values just written,
    // and before the schedule and season start are made.
    core::worldInfo().loadAssociationSettings(nullptr, false, 0);
    // The schedule, then the season's start.
    {
        dao::Transaction tx(league::pool::database());
        season::generateSchedule(config, false);
        tx.commit();
    }
    {
        dao::Transaction tx(league::pool::database());
        // The number of games enters here and not in the schedule call above, which gets only the
        // configuration. The schedule is already committed by then.
        season::setUpSeasonStart(numGames, config, c.fictionalPlayers, realYear);
        tx.commit();
    }
    if (core::simulation().unattendedAutoPlay) core::hideBusyText();
    // The kept multiplier is cleared when the build ends, however it ends.
    // Only now does the new file take its name.
    generator.publishNewFile();
    return generator.TargetFile();
}

}  // namespace corvane::creation
