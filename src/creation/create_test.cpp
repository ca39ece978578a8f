// Creating associations: the structure of every configuration, the rows
// Create writes, the file's life (temporary file, replacement, clean-ups),
// and the whole build sequence repeated with one seed.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "core/app_context.h"
#include "core/history_files.h"
#include "core/login_state.h"
#include "core/progress_info.h"
#include "core/world_info.h"
#include "creation/build_sequence.h"
#include "creation/tests/creation_fixture.h"
#include "creation/creation_services.h"
#include "creation/league_generator.h"
#include "league/regions.h"
#include "platform/os/os_error.h"
#include "platform/os/password.h"

namespace {

namespace fs = std::filesystem;
using namespace corvane::creation;
namespace league = corvane::league;
using corvane::creation::testing::CreationTest;
using corvane::Variant;

class CreateTest : public CreationTest {
protected:
    // A sandbox association (no players) unless asked otherwise.
    static NewAssociationChoices choices(std::int32_t config, const std::string& name = "Test League") {
        NewAssociationChoices c;
        c.configuration = config;
        c.name = name;
        c.sandbox = true;
        // Fifty men against the sixty of a full organisation give the factor 0.8333 met in the
        // budget tests.
        c.rosterSize = 50;
        // The tests build over their own associations again and again.
        c.replaceExisting = true;
        return c;
    }
    // The files of the kva folder, without the database's own -wal and -shm.
    std::vector<std::string> kvaEntries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(home() / "kva")) {
            const std::string name = e.path().filename().string();
            // These two exist or not depending on whether the database is open, so they would make
            // the comparisons unsteady.
            if (name.ends_with("-wal") || name.ends_with("-shm")) continue;
            names.push_back(name);
        }
        // A directory is listed in no particular order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Reads in binary, so that two states of a database file can be compared byte for byte.
    static std::string readBytes(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // No WHERE is needed, as the table holds a single row.
    Variant world(const std::string& column) { return scalar("SELECT " + column + " FROM World"); }
};

TEST_F(CreateTest, EveryConfigurationCreatesItsStructure) {
    for (std::int32_t config : league::kAllConfigurations) {
        SCOPED_TRACE(config);
        // The expected numbers come from the league services, so the test checks that the rows
        // agree with the configuration tables.
        const std::int32_t teams = corvane::league::countTeamsInConfiguration(config);
        const std::int32_t leagues = corvane::league::getNumLeagues(config);
        const std::int32_t divisions = corvane::league::getNumDivisions(config);
        const std::string file = buildAssociation(choices(config));
        ASSERT_EQ(file, kvaFile("Test League").string());
        EXPECT_EQ(world("Configuration").toLong(), config);
        EXPECT_EQ(world("State").toLong(), 1);
        EXPECT_EQ(world("NumTeams").toLong(), teams);
        EXPECT_EQ(world("NumLeagues").toLong(), leagues);
        EXPECT_EQ(world("NumDivisions").toLong(), divisions);
        EXPECT_EQ(count("SELECT COUNT(*) FROM League"), leagues);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Division"), leagues * divisions);
        // The highest id equals the number of rows, so the ids run from 1 without a gap.
        EXPECT_EQ(count("SELECT MAX(DivisionID) FROM Division"), leagues * divisions);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Team"), teams);
        EXPECT_EQ(count("SELECT MAX(TeamID) FROM Team"), teams);
        for (std::int32_t l = 1; l <= leagues; ++l) {
            for (std::int32_t d = 1; d <= divisions; ++d) {
                // Ids go on through the leagues: league 2, division 1 of a league with three
                // divisions is (2 - 1) x 3 + 1 = 4.
                const std::int32_t division = (l - 1) * divisions + d;
                const std::int32_t n = corvane::league::getTeamsInDivision(config, l, d);
                EXPECT_EQ(count("SELECT NumTeams FROM Division WHERE DivisionID = ? AND LeagueID = ?", {division, l}), n);
                EXPECT_EQ(count("SELECT COUNT(*) FROM Team WHERE DivisionID = ? AND LeagueID = ?", {division, l}), n);
                // The sequence starts again in each division, so its highest value is the size of
                // the division.
                EXPECT_EQ(count("SELECT MAX(DivisionSequence) FROM Team WHERE DivisionID = ?", {division}), n);
            }
        }
        // The template brings one stadium of its own, number 1. Each team gets a new one above it,
        // which is why the next check counts homes greater than 1.
        EXPECT_EQ(count("SELECT COUNT(*) FROM Stadium"), teams + 1);
        EXPECT_EQ(count("SELECT COUNT(DISTINCT HomeStadium) FROM Team WHERE HomeStadium > 1"), teams);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Scouts"), teams);
        // Scouts are numbered along with the teams, so team 7 has scout 7.
        EXPECT_EQ(count("SELECT COUNT(*) FROM Team WHERE ScoutID = TeamID"), teams);
        // No two teams share a region.
        EXPECT_EQ(count("SELECT COUNT(DISTINCT regionID) FROM Team"), teams);
        // The schedule's slots are the teams: every team plays the same share.
        const std::int32_t games = count("SELECT COUNT(*) FROM Games");
        // A game counts for two teams, hence the division by 2: 30 teams with 162 games each make
        // 2,430 games.
        EXPECT_EQ(games, 162 * teams / 2);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Games WHERE HomeTeamID < 1 OR HomeTeamID > ? OR VisTeamID < 1 OR "
                        "VisTeamID > ? OR HomeTeamID = VisTeamID",
                        {teams, teams}),
                  0);
        // Each game is listed twice, once for the home team and once for the visitor. A team
        // without games would be absent from the groups, but together with the total above a
        // minimum and maximum of 162 leave no room for one.
        const std::string perTeam =
            " FROM (SELECT COUNT(*) AS n FROM (SELECT HomeTeamID AS t FROM Games UNION ALL SELECT VisTeamID FROM Games) "
            "GROUP BY t)";
        EXPECT_EQ(count("SELECT MIN(n)" + perTeam), 162);
        EXPECT_EQ(count("SELECT MAX(n)" + perTeam), 162);
        EXPECT_EQ(corvane::league::getGamesPerTeam(config), 162);
        EXPECT_TRUE(fs::exists(corvane::core::historyBasePath(file)));
        // Nothing but the database and its history companion is left, although the same name has
        // been built over for each configuration. The working file is gone too.
        EXPECT_EQ(kvaEntries(), (std::vector<std::string>{"Test League.kva", "Test League.kvx"}));
    }
}

TEST_F(CreateTest, WorldRowCarriesTheChoices) {
    NewAssociationChoices c = choices(league::ac_16Teams_2Leagues_2Div_4PerDiv, "Choices");
    c.startYear = 1995;
    c.moneyScalePercent = 96;
    c.ratingsScale = 3;
    c.rosterSize = 35;
    // The shorter season needs both this switch and the number of games.
    c.customSchedule = true;
    c.numGames = 81;
    c.injuries = false;
    c.trades = false;
    c.revealRatings = true;
    c.photos = true;
    c.closer = false;
    c.expansionPossible = true;
    c.playerAffinity = true;
    c.rotationSize = 4;
    c.replayMode = true;
    c.appendRealYear = false;
    // The designated hitter goes to the second league alone, which the two League counts below
    // confirm.
    c.dhChoice = dh_League_2;
    c.engineFile = "deadball.xml";
    buildAssociation(c);
    EXPECT_EQ(world("WorldName").toText(), "Choices");
    EXPECT_EQ(world("CreateVersion").toLong(), 374);
    const std::string guid = world("GUID_ID").toText();
    // Without braces and hyphens a GUID is 32 upper-case hexadecimal digits.
    EXPECT_EQ(guid.size(), 32u);
    EXPECT_EQ(guid.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_FALSE(world("MultiPlayer").toBool());
    // A password is stored for multiplayer associations only, so this one has null.
    EXPECT_TRUE(world("Password").isNull());
    EXPECT_TRUE(world("SandBox").toBool());
    EXPECT_FALSE(world("SalaryCap").toBool());
    EXPECT_EQ(world("SalaryCapAmount").toLong(), 0);
    EXPECT_EQ(world("NumGames").toLong(), 81);
    EXPECT_DOUBLE_EQ(world("PointsMult").toDouble(), 96);  // 100 at a 96 per cent money scale
    EXPECT_TRUE(world("FormatCurrency").toBool());
    EXPECT_TRUE(world("FinancialModel").toBool());
    EXPECT_FALSE(world("RealPlayers").toBool());
    EXPECT_TRUE(world("Photos").toBool());
    EXPECT_TRUE(world("RevealRatings").toBool());
    EXPECT_FALSE(world("Injuries").toBool());
    EXPECT_FALSE(world("Trades").toBool());
    EXPECT_FALSE(world("Closer").toBool());
    EXPECT_EQ(world("GameStyle").toLong(), league::kv_game_Classic);
    EXPECT_EQ(world("StartYear").toLong(), 1995);
    EXPECT_EQ(world("CurrentYear").toLong(), 1995);
    EXPECT_EQ(world("XMLFile").toText(), "deadball.xml");
    EXPECT_TRUE(world("Finances").toBool());
    EXPECT_EQ(world("RatingsScale").toLong(), 3);
    EXPECT_EQ(world("UseEqualPoints").toLong(), 0);
    EXPECT_EQ(world("RosterSize").toLong(), 35);
    // Spring training, minor-league simulation and inflation always.
    EXPECT_TRUE(world("SimMinors").toBool());
    EXPECT_TRUE(world("SpringTraining").toBool());
    EXPECT_TRUE(world("Inflation").toBool());
    EXPECT_TRUE(world("ExpansionPossible").toBool());
    EXPECT_TRUE(world("PlayerAffinity").toBool());
    EXPECT_TRUE(world("ReplayMode").toBool());
    EXPECT_FALSE(world("AppendRealYear").toBool());
    EXPECT_EQ(world("DefaultRotationSize").toLong(), 4);
    // The rotation size must reach the rows of all 16 teams as well as the World row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Team WHERE RotationType = 4"), 16);
    EXPECT_EQ(count("SELECT COUNT(*) FROM League WHERE DH = True"), 1);
    EXPECT_EQ(count("SELECT LeagueID FROM League WHERE DH = True"), 2);
    // 81 games a team, the season opening on the first game's day.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Games"), 81 * 16 / 2);
    EXPECT_EQ(world("CurrentMonth").toLong(), count("SELECT GameMonth FROM Games WHERE GamesID = 1"));
    EXPECT_EQ(world("CurrentDay").toLong(), count("SELECT GameDay FROM Games WHERE GamesID = 1"));
    // No team was marked as human-owned in the choices.
    EXPECT_TRUE(corvane::creation::noHumanOwnedTeams());
}

TEST_F(CreateTest, TeamsGetRegionsManagersPointsAndApproval) {
    NewAssociationChoices c = choices(league::ac_30Teams_2Leagues_3Div_5PerDiv);
    // The choices count from 0, so this is league 1, division 1, team 1, which gets the team id 1.
    c.teams[0][0][0].humanOwned = true;
    buildAssociation(c);
    const double mult = world("PointsMult").toDouble();
    // Both tables have a FranchisePoints column, so the region's is renamed. The inner joins drop
    // a team without a region or stadium, and the count of 30 after the loop would then fail.
    auto rs = db().OpenRecordset(
        "SELECT t.*, r.FranchisePoints AS RegionPoints, r.Mult, r.RegionDesc, s.StadiumName FROM (Team t INNER JOIN "
        "Regions r ON t.regionID = r.RegionsID) INNER JOIN Stadium s ON s.StadiumID = t.HomeStadium ORDER BY TeamID",
        dao::dbOpenSnapshot);
    std::set<std::string> nicknames;
    int teams = 0;
    for (; !rs->IsEOF(); rs->MoveNext(), ++teams) {
        const std::int32_t id = rs->get("TeamID").toLong();
        SCOPED_TRACE(id);
        const bool human = id == 1;
        EXPECT_EQ(rs->get("HumanOwned").toBool(), human);
        EXPECT_EQ(rs->get("mgr_autoRosterMoves").toLong(), human ? 0 : -1);
        EXPECT_EQ(rs->get("mgr_autoRest").toLong(), human ? 3 : 4);
        EXPECT_EQ(rs->get("mgr_autoShuffle").toLong(), human ? 0 : 3);
        EXPECT_EQ(rs->get("mgr_autoShuffleMinors").toLong(), human ? 3 : 5);
        EXPECT_EQ(rs->get("mgr_autoInjury").toLong(), human ? 1 : 2);
        for (const char* col : {"mgr_autoPinchHit", "mgr_autoSacrafice", "mgr_AutoPitchOut", "mgr_DefensiveSubs"})
            EXPECT_EQ(rs->get(col).toLong(), 3) << col;
        EXPECT_EQ(rs->get("mgr_autoHook").toLong(), 2);
        EXPECT_EQ(rs->get("GMState").toLong(), 1);
        const std::int32_t days = rs->get("DaysTillStateReCalc").toLong();
        EXPECT_TRUE(days >= 10 && days <= 40) << days;
        // Regions of at least 900,000 points, each team's budget scaled to
        // its 50-man organisation (by 0.8333) and turned into money.
        const double regionPoints = rs->get("RegionPoints").toDouble();
        EXPECT_GE(regionPoints, 900000);
        // The scaled points are rounded to whole ones before the multiplier is applied: 900,000 x
        // 0.8333 gives 749,970 and only then becomes money.
        EXPECT_DOUBLE_EQ(rs->get("FranchisePoints").toDouble(), std::nearbyint(regionPoints * 0.8333) * mult);
        EXPECT_EQ(rs->get("AdjustedFranchisePoints").toDouble(), 0);
        const std::string desc = rs->get("RegionDesc").toText();
        // The team takes the region's description up to the first hyphen, or the whole of it if
        // there is none.
        EXPECT_EQ(rs->get("TeamName").toText(), desc.substr(0, desc.find('-')));
        const std::string nickname = rs->get("NickName").toText();
        EXPECT_FALSE(nickname.empty());
        // Inserting fails on a repeated nickname, so this checks that all of them differ.
        EXPECT_TRUE(nicknames.insert(nickname).second) << nickname;
        // Searching backwards from position 0 matches only at the start, so the stadium's name
        // must begin with the nickname and a space.
        EXPECT_EQ(rs->get("StadiumName").toText().rfind(nickname + " ", 0), 0u);
        const double m = rs->get("Mult").toDouble();
        const std::int32_t approval = rs->get("ApprovalRating").toLong();
        // The lowest possible approval rises as the market shrinks: a multiplier of 0.95 lies in
        // the second class and allows 65 to 100.
        const std::int32_t low = m >= 0.97 ? 60 : m >= 0.9 ? 65 : m >= 0.8 ? 75 : m >= 0.7 ? 85 : 95;
        EXPECT_TRUE(approval >= low && approval <= 100) << approval << " at " << m;
    }
    rs->Close();
    EXPECT_EQ(teams, 30);
    EXPECT_FALSE(corvane::creation::noHumanOwnedTeams());
    EXPECT_EQ(corvane::core::getHumanTeamID(), 1);
}

TEST_F(CreateTest, NamesAndDivisionNumbers) {
    // A name longer than 50 characters names the file whole and World cut.
    const std::string name = "The Very Long Association Name Of The Great Lakes Region 1";
    NewAssociationChoices c = choices(league::ac_30Teams_2Leagues_3Div_5PerDiv, name);
    // Only this division is named, the first of league 2. The empty names around it show the
    // numbered defaults.
    c.divisionNames[1][0] = "Coastal";
    buildAssociation(c);
    EXPECT_TRUE(fs::exists(kvaFile(name)));
    EXPECT_EQ(world("WorldName").toText(), name.substr(0, 50));
    EXPECT_EQ(scalar("SELECT LeagueName FROM League WHERE LeagueID = 1").toText(), "League 1");
    EXPECT_EQ(scalar("SELECT LeagueName FROM League WHERE LeagueID = 2").toText(), "League 2");
    EXPECT_EQ(scalar("SELECT DivisionName FROM Division WHERE DivisionID = 3").toText(), "Division 3");
    // Division ids go on counting in the second league.
    EXPECT_EQ(scalar("SELECT DivisionName FROM Division WHERE DivisionID = 4").toText(), "Coastal");
    EXPECT_EQ(count("SELECT LeagueID FROM Division WHERE DivisionID = 4"), 2);
    EXPECT_EQ(scalar("SELECT DivisionName FROM Division WHERE DivisionID = 5").toText(), "Division 2");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Team WHERE DivisionID = 4 AND LeagueID = 2"), 5);

    // Each of these names is refused with the error number of a bad file name.
    for (const std::string& bad : {std::string("../escape"), std::string("a/b"), std::string()}) {
        EXPECT_EQ(corvane::test::errorOf([&] { buildAssociation(choices(league::ac_4Teams_1League_1Div, bad)); }), 52) << bad;
    }
    // Taken literally, "../escape" would have put the file one folder above kva.
    EXPECT_FALSE(fs::exists(home() / "escape.kva"));
}

TEST_F(CreateTest, MoneyFollowsFinancesEqualPointsAndCustomRegions) {
    {
        NewAssociationChoices c = choices(league::ac_10Teams_1League_2Div_5PerDiv);
        // Without finances the points of the regions do not matter, and each team gets the same
        // fixed budget.
        c.useFinances = false;
        buildAssociation(c);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Team WHERE FranchisePoints = 2000000000"), 10);
        EXPECT_FALSE(world("Finances").toBool());
    }
    {
        NewAssociationChoices c = choices(league::ac_10Teams_1League_2Div_5PerDiv);
        // Equal points replace the points of the regions, including the 400,000 of the custom
        // region below: 120,000,000 x 0.8333 = 99,996,000 for each team.
        c.equalFranchisePoints = 120000000;
        // The fifth team of the second division has the id 5 + 5 = 10. The values are nickname,
        // region marker, region name, climate, points and human ownership.
        c.teams[0][1][4] = {"Islanders", CLeagueGenerator::kCustomRegion, "Catalina Island", 10, 400000, false};
        buildAssociation(c);
        // 50 of 60 players per organisation (0.8333), the same for every team.
        EXPECT_EQ(count("SELECT COUNT(*) FROM Team WHERE FranchisePoints = 99996000"), 10);
        EXPECT_EQ(world("UseEqualPoints").toLong(), 120000000);
    }
    {
        NewAssociationChoices c = choices(league::ac_10Teams_1League_2Div_5PerDiv);
        c.teams[0][1][4] = {"Islanders", CLeagueGenerator::kCustomRegion, "Catalina Island", 10, 600000, false};
        buildAssociation(c);
        auto rs = db().OpenRecordset("SELECT * FROM Team WHERE TeamID = 10", dao::dbOpenSnapshot);
        EXPECT_EQ(rs->get("TeamName").toText(), "Catalina Island");
        EXPECT_EQ(rs->get("NickName").toText(), "Islanders");
        // The custom points, scaled to the organisation, without the multiplier.
        EXPECT_DOUBLE_EQ(rs->get("FranchisePoints").toDouble(), 499980);
        // The id is kept before the recordset is closed, as the checks below still need it.
        const std::int32_t region = rs->get("regionID").toLong();
        rs->Close();
        // The custom region is appended after the copied ones and so has the highest id.
        EXPECT_EQ(region, count("SELECT MAX(RegionsID) FROM Regions"));
        EXPECT_EQ(count("SELECT ClimatesID FROM Regions WHERE RegionsID = ?", {region}), 10);
        EXPECT_EQ(scalar("SELECT RegionDesc FROM Regions WHERE RegionsID = ?", {region}).toText(), "Catalina Island");
        // No multiplier: the smallest market class.
        EXPECT_EQ(corvane::league::getMarketClass(region), 5);
    }
}

TEST_F(CreateTest, HumanOwnersStylesAndDH) {
    NewAssociationChoices c = choices(league::ac_6Teams_1League_1Div_6PerDiv);
    c.multiplayer = true;
    c.commissionerPassword = "s3cret";
    // Positions 1 and 4, counted from 0, are the teams 2 and 5.
    c.teams[0][0][1].humanOwned = true;
    c.teams[0][0][4].humanOwned = true;
    c.dhChoice = dh_League_1;
    buildAssociation(c);
    // Human-owned teams get their own manager levels, which differ from those of the computer's
    // teams in both columns tested.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Team WHERE HumanOwned = True AND mgr_autoRest = 3 AND mgr_autoInjury = 1"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Team WHERE HumanOwned = True AND TeamID IN (2, 5)"), 2);
    EXPECT_TRUE(world("MultiPlayer").toBool());
    // The commissioner's password is kept as a salted hash only.
    const std::string stored = world("Password").toText();
    EXPECT_EQ(stored.find("s3cret"), std::string::npos);
    EXPECT_TRUE(corvane::os::verifyPassword("s3cret", stored));
    // A password one character short must not match.
    EXPECT_FALSE(corvane::os::verifyPassword("s3cre", stored));
    EXPECT_TRUE(scalar("SELECT DH FROM League WHERE LeagueID = 1").toBool());

    // Without a multiplayer choice the last human team is the user's.
    NewAssociationChoices solo = choices(league::ac_6Teams_1League_1Div_6PerDiv);
    solo.teams[0][0][1].humanOwned = true;
    solo.teams[0][0][4].humanOwned = true;
    // This part calls the generator directly, so the settings it takes from the session have to be
    // made by hand below.
    CLeagueGenerator gen;
    gen.setAssociationName("Solo");
    gen.setConfiguration(league::ac_6Teams_1League_1Div_6PerDiv);
    gen.setNumLeagues(1);
    for (int t = 1; t <= 6; ++t) {
        gen.setTeamNickname(1, 1, t, "Team" + std::to_string(t));
        // Each team needs an existing region, because its budget is looked up by this id; the ids
        // 1 to 6 are simply the first ones.
        gen.setTeamRegionID(1, 1, t, t);
    }
    gen.setTeamHumanOwned(1, 1, 2, true);
    gen.setTeamHumanOwned(1, 1, 5, true);
    corvane::core::session().gMultiplayer = false;
    corvane::core::newAssociation().gSandbox = true;
    // The 0 after the missing progress sink turns equal points off. The later numbers are the 162
    // games and the roster of 50.
    gen.Create(nullptr, 0, true, 0, true, true, true, 162, false, true, 50, false, true);
    EXPECT_EQ(corvane::core::session().currentAssociationFile, kvaFile("Solo").string());
    // Teams 2 and 5 were both marked; the later one becomes the user's, and the reopening after
    // publication does not change that.
    EXPECT_EQ(corvane::core::getHumanTeamID(), 5);
    EXPECT_TRUE(scalar("SELECT DH FROM League").toBool() == false);

    // A quick start draws its regions from the preferred markets.
    NewAssociationChoices quick = choices(league::ac_8Teams_1League_2Div_4PerDiv, "Quick");
    quick.gameStyle = league::kv_game_QuickStart;
    quick.quickMarketSize = qs_Size_Small;
    buildAssociation(quick);
    // Eight matches out of eight teams: a small market lies between 350,000 and 650,000 points,
    // well below the 900,000 of a standard build.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Team t INNER JOIN Regions r ON t.regionID = r.RegionsID WHERE "
                    "r.FranchisePoints BETWEEN 350000 AND 650000"),
              8);
}

TEST_F(CreateTest, AnAssociationOfTheSameNameIsReplacedOnlyWhenTheCallerConfirmedIt) {
    buildAssociation(choices(league::ac_4Teams_1League_1Div, "Delta"));
    // The mark tells the old file from a new one, which starts at 0.
    db().Execute("UPDATE World SET YearsPlayed = 3");  // a season played
    // The association is closed before its bytes are read, so that nothing is still waiting in the
    // -wal file.
    corvane::core::closeAssociation();
    const std::string before = readBytes(kvaFile("Delta"));
    const auto entries = kvaEntries();
    NewAssociationChoices unconfirmed = choices(league::ac_4Teams_1League_1Div, "Delta");
    unconfirmed.replaceExisting = false;
    // Both the number and the text of the error are checked, so it is caught here in full.
    try {
        buildAssociation(unconfirmed);
        ADD_FAILURE() << "an existing association must not be replaced unasked";
    } catch (const corvane::Error& e) {
        EXPECT_EQ(e.number(), corvane::err::kFileExists);
        EXPECT_NE(std::string(e.what()).find("Delta.kva"), std::string::npos) << e.what();
    }
    // The refusal leaves no working file behind and does not change the old database.
    EXPECT_EQ(kvaEntries(), entries);
    EXPECT_EQ(readBytes(kvaFile("Delta")), before);
    // Nothing is opened either, since the association had been closed before the attempt.
    EXPECT_FALSE(corvane::core::session().assocDb);

    buildAssociation(choices(league::ac_4Teams_1League_1Div, "Delta"));
    // The confirmed build starts from the template, so the three years played are gone.
    EXPECT_EQ(world("YearsPlayed"), Variant(0));
}

TEST_F(CreateTest, ReplacingAnAssociationRemovesOnlyItsOwnFiles) {
    const fs::path kva = home() / "kva";
    // Makes the missing folders and writes a few bytes, enough to see later whether a file was
    // kept, removed or replaced.
    auto touch = [](const fs::path& p) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "old";
    };
    buildAssociation(choices(league::ac_4Teams_1League_1Div, "Alpha"));
    corvane::core::closeAssociation();
    touch(kva / "Alpha.kva.backup");
    touch(kva / "Alpha.kvx_1");
    touch(kva / "Alpha.kvx_2");
    // A journal left under the old name: if it survived the replacement, SQLite would find it
    // beside the new file.
    touch(kva / "Alpha.kva-wal");
    // Almanac folders carry the association's name in lower case.
    touch(kva / "almanacs" / "alpha" / "index.html");
    // Files of other associations whose names begin alike.
    touch(kva / "Alpha2.kva");
    touch(kva / "Alpha2.kvx");
    // This would be the history of an association called "Alpha.kvx", and the next one that of
    // "Alpha_1". Both come close to the names removed for "Alpha".
    touch(kva / "Alpha.kvx.kvx");
    touch(kva / "Alpha_1.kvx");
    touch(kva / "almanacs" / "alpha2" / "index.html");
    buildAssociation(choices(league::ac_4Teams_1League_1Div, "Alpha"));
    // The new database opens and answers although a foreign journal had been lying beside the old
    // one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Team"), 4);
    for (const char* gone : {"Alpha.kva.backup", "Alpha.kvx_1", "Alpha.kvx_2", "almanacs/alpha"})
        EXPECT_FALSE(fs::exists(kva / gone)) << gone;
    // The old file's journal was not applied to the new one.
    EXPECT_NE(readBytes(kva / "Alpha.kva-wal"), "old");
    for (const char* kept : {"Alpha2.kva", "Alpha2.kvx", "Alpha.kvx.kvx", "Alpha_1.kvx", "almanacs/alpha2/index.html"})
        EXPECT_TRUE(fs::exists(kva / kept)) << kept;
    // The new companion comes from the history template.
    EXPECT_GT(fs::file_size(kva / "Alpha.kvx"), 100u);

    // "alpha league" and "Alpha_League" share one almanac folder name: the
    // folder stays while the other association exists.
    touch(kva / "Alpha_League.kva");
    // The name to be built next maps to this same folder, while the file above belongs to the
    // other association.
    touch(kva / "almanacs" / "alpha_league" / "index.html");
    buildAssociation(choices(league::ac_4Teams_1League_1Div, "alpha league"));
    EXPECT_TRUE(fs::exists(kva / "almanacs" / "alpha_league" / "index.html"));
}

TEST_F(CreateTest, AFailedBuildLeavesNoFileAndTheOldAssociationIntact) {
    buildAssociation(choices(league::ac_4Teams_1League_1Div, "Beta"));
    corvane::core::closeAssociation();
    const std::string before = readBytes(kvaFile("Beta"));
    const auto entries = kvaEntries();
    NewAssociationChoices c = choices(league::ac_4Teams_1League_1Div, "Beta");
    // The choices themselves look complete, so the error comes from looking up the region during
    // the build.
    c.teams[0][0][2].regionID = 9999;  // no such region
    EXPECT_NE(corvane::test::errorOf([&] { buildAssociation(c); }), 0);
    // The same entries as before mean that the working file has been deleted.
    EXPECT_EQ(kvaEntries(), entries);
    EXPECT_EQ(readBytes(kvaFile("Beta")), before);
    // The failed build must not stay open in the session.
    EXPECT_FALSE(corvane::core::session().assocDb);

    // A replay is refused before a file is made, because no historical database is at hand here.
    NewAssociationChoices replay = choices(league::ac_4Teams_1League_1Div, "Gamma");
    replay.gameStyle = league::kv_game_Historical;
    try {
        buildAssociation(replay);
        ADD_FAILURE() << "a replay needs the historical database";
    } catch (const corvane::Error& e) {
        EXPECT_NE(std::string(e.what()).find("historical"), std::string::npos) << e.what();
    }
    EXPECT_EQ(kvaEntries(), entries);
}

// Every table's rows of the open association, in key order, as text.
std::map<std::string, std::vector<std::string>> contents(dao::Database& db, const std::set<std::string>& skipColumns) {
    // The result is keyed by table name, with one string for each row, so two associations can be
    // compared with plain equality.
    std::map<std::string, std::vector<std::string>> out;
    for (const auto& table : db.tableNames()) {
        // Ordering by rowid gives both builds the same sequence. The brackets allow for table
        // names that are reserved words.
        auto rs = db.OpenRecordset("SELECT * FROM [" + table + "] ORDER BY rowid", dao::dbOpenSnapshot);
        auto& rows = out[table];
        for (; !rs->IsEOF(); rs->MoveNext()) {
            std::string row;
            for (int i = 0; i < rs->fieldCount(); ++i) {
                // Columns to be left out are given as "Table.Column", such as "World.GUID_ID".
                if (skipColumns.count(table + "." + rs->fieldName(i))) continue;
                const Variant v = rs->getValue(i);
                // Null gets its own mark, so it differs from an empty text. Binary values all read
                // "<bytes>", which means that their content is not compared.
                row += (v.isNull() ? std::string("<null>") : v.isText() || v.isNumeric() ? v.toText() : "<bytes>") + "|";
            }
            rows.push_back(row);
        }
        rs->Close();
    }
    return out;
}

TEST_F(CreateTest, TheSameSeedBuildsTheSameAssociation) {
    NewAssociationChoices c = choices(league::ac_10Teams_1League_2Div_5PerDiv, "Repeat");
    // Players are included here, so the comparison covers their generation and evaluation as well.
    c.sandbox = false;
    c.seed = 4242;
    buildAssociation(c);
    // The GUID is new for each build and would differ even with the same seed.
    const auto first = contents(db(), {"World.GUID_ID"});
    buildAssociation(c);
    const auto second = contents(db(), {"World.GUID_ID"});
    // The loop below goes through the first build's tables, so a table found only in the second
    // would show up here alone.
    EXPECT_EQ(first.size(), second.size());
    for (const auto& [table, rows] : first) {
        ASSERT_TRUE(second.count(table)) << table;
        EXPECT_EQ(rows, second.at(table)) << table;
    }
    // Another seed must give other teams. Otherwise the equality above could hold simply because
    // the seed had no effect.
    c.seed = 4243;
    buildAssociation(c);
    EXPECT_NE(contents(db(), {"World.GUID_ID"}).at("Team"), first.at("Team"));
}

// The home page's new pool for an association created without one.
TEST_F(CreateTest, ASandboxAssociationGetsItsPoolAfterwards) {
    buildAssociation(choices(league::ac_4Teams_1League_1Div, "Later"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Player"), 0);
    // The session is given a different style on purpose; the generator has to go back to the one
    // stored in the association.
    corvane::core::session().gGameStyle = league::kv_game_QuickStart;
    CLeagueGenerator gen;
    gen.generateNewPlayerPool();
    EXPECT_EQ(corvane::core::session().gGameStyle, league::kv_game_Classic);  // the association's own style
    EXPECT_TRUE(gen.usesFictionalPlayers());
    // At least 4 x 50 = 200 regular players are needed to fill the four organisations.
    EXPECT_GE(count("SELECT COUNT(*) FROM Player WHERE SpareField2 = 0"), 4 * 50);
    // Ranks above 0 show that the evaluation ran after the players were made.
    EXPECT_GT(count("SELECT COUNT(*) FROM Player WHERE ArbitratorRank > 0"), 0);
}

TEST_F(CreateTest, ScoutsAreAddedOneByOne) {
    buildAssociation(choices(league::ac_4Teams_1League_1Div));
    CLeagueGenerator gen;
    const std::int32_t a = gen.createScout();
    const std::int32_t b = gen.createScout();
    // The build has already made the scouts 1 to 4 for its four teams.
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 6);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Scouts WHERE FirstName = 'Perfect' AND LastName = 'Scout' AND Age = 1 AND "
                    "PitcherEval = 5 AND HitterEval = 5 AND PotentialEval = 5 AND DefenseEval = 5"),
              6);
    // A count of 0 is allowed and adds nobody.
    gen.createScouts(0, nullptr, true);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Scouts"), 6);
}

}  // namespace

namespace {

// The full association of the standard structure: 30 teams in two leagues of
// three divisions, a 162-game season, 50-man organisations, fictional players.
TEST_F(CreateTest, AStandardAssociationWithItsPlayerPool) {
    NewAssociationChoices c = choices(league::ac_30Teams_2Leagues_3Div_5PerDiv, "Standard");
    c.sandbox = false;
    c.seed = 1357;
    // Keeps a copy of each message, since the text is passed by reference and belongs to the
    // caller.
    struct Sink : corvane::core::IProgessInfo {
        void statusMessage(std::string& text) override { texts.push_back(text); }
        std::vector<std::string> texts;
    } progress;
    // The time is recorded and printed but not tested, so a slow machine does not fail the test.
    const auto start = std::chrono::steady_clock::now();
    buildAssociation(c, &progress);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    RecordProperty("seconds", std::to_string(seconds));
    std::cout << "Configuration 8 created in " << seconds << " s\n";

    // The scouts' evaluation reports its progress to the sink.
    ASSERT_FALSE(progress.texts.empty());
    // The evaluation of talent is the last step to report, so its text must be at the end.
    EXPECT_NE(progress.texts.back().find("evaluating talent."), std::string::npos) << progress.texts.back();
    EXPECT_EQ(world("State").toLong(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Team"), 30);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Stadium WHERE StadiumID > 1"), 30);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Scouts"), 30);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Games"), 2430);
    // Every player waits in the free pool for the initial draft, enough of
    // every kind to fill all thirty organisations.
    const std::int32_t regulars = count("SELECT COUNT(*) FROM Player WHERE SpareField2 = 0");
    // Thirty organisations of 50 men need 1,500 regular players.
    EXPECT_GE(regulars, 50 * 30);
    // No player belongs to a team or has a level yet, as the draft is still to come.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TeamPlayer"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Player WHERE PlayLevel <> 0"), 0);
    // The floors are 600 pitchers and, below, 60 players for each of the other eight positions, or
    // 20 and 2 for each club.
    EXPECT_GE(count("SELECT COUNT(*) FROM Player WHERE SpareField2 = 0 AND PrimaryPos = 1"), 30 * 20);
    for (std::int32_t pos = 2; pos <= 9; ++pos) {
        EXPECT_GE(count("SELECT COUNT(*) FROM Player WHERE SpareField2 = 0 AND PrimaryPos = ?", {pos}), 30 * 2) << pos;
    }
    // Counts the full names that occur more than once; first or last names alone may repeat.
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT FirstName, LastName FROM Player GROUP BY FirstName, LastName "
                    "HAVING COUNT(*) > 1)"),
              0);
    // Ratings on their scales, salaries between the league's bounds.
    const std::string outOfScale =
        "SELECT COUNT(*) FROM Player WHERE SpareField2 = 0 AND (speed NOT BETWEEN 1 AND 100 OR arm NOT BETWEEN 1 AND "
        "100 OR range NOT BETWEEN 1 AND 100 OR Hands NOT BETWEEN 1 AND 100 OR Durability NOT BETWEEN 1 AND 100 OR "
        "ArbitratorRank NOT BETWEEN 0 AND 100 OR (PrimaryPos > 1 AND (ContactRating NOT BETWEEN 1 AND 100 OR "
        "PowerRating NOT BETWEEN 1 AND 100 OR EyeRating NOT BETWEEN 1 AND 100)) OR (PrimaryPos = 1 AND (StuffRating "
        "NOT BETWEEN 1 AND 100 OR ControlRating NOT BETWEEN 1 AND 100)))";
    EXPECT_EQ(count(outOfScale), 0);
    // Salaries between the league's bounds.
    const double mult = world("PointsMult").toDouble();
    // The bounds are set in points and the requests are stored in money, so both are turned into
    // money with the association's multiplier.
    const double lowest = corvane::core::getXMLValue("//PLAYER_SALARY_MIN").toDouble() * mult;
    const double highest = corvane::core::getXMLValue("//PLAYER_SALARY_MAX").toDouble() * mult;
    std::string outside;
    // Joins the seven SalaryRequest columns with OR, so a player is counted if a single one of his
    // requests lies outside the bounds.
    for (int y = 1; y <= 7; ++y) {
        const std::string c = "SalaryRequest" + std::to_string(y);
        outside += (y == 1 ? "" : " OR ") + c + " < ? OR " + c + " > ?";
    }
    std::vector<Variant> bounds;
    // Each column has two marks, so the pair is added seven times, 14 values in all, with the
    // lowest before the highest.
    for (int y = 1; y <= 7; ++y) bounds.insert(bounds.end(), {lowest, highest});
    EXPECT_EQ(count("SELECT COUNT(*) FROM Player WHERE SpareField2 = 0 AND (" + outside + ")", bounds), 0);
    // Every scout has evaluated every player.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ScoutEvals"), 30 * count("SELECT COUNT(*) FROM Player"));
    // The clubs' budgets meet what players ask: the fifty best requests of
    // an average organisation against the middle budget.
    const double budget = scalar("SELECT FranchisePoints FROM Team ORDER BY FranchisePoints LIMIT 1 OFFSET 15").toDouble();
    // The 1,500 highest requests are 50 for each of the 30 teams. Divided by 30 they give the
    // payroll of an average club, to set against the sixteenth lowest budget.
    const double best = scalar("SELECT SUM(SalaryRequest1) FROM (SELECT SalaryRequest1 FROM Player WHERE SpareField2 = 0 "
                               "ORDER BY SalaryRequest1 DESC LIMIT 1500)")
                            .toDouble() /
                        30;
    // The two limits are wide on purpose: the payroll must be a real part of the budget but may
    // exceed it by no more than a fifth.
    EXPECT_GT(best, 0.3 * budget);
    EXPECT_LT(best, 1.2 * budget);
}

}  // namespace
