#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <map>
#include <vector>

#include "core/association.h"
#include "core/engine_settings.h"
#include "core/exits.h"
#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/progress_info.h"
#include "core/tests/scripted_user_test_support.h"
#include "core/notices.h"
#include "core/random2.h"
#include "core/world_info.h"
#include "core/write_scope.h"
#include "league/pool_services.h"
#include "platform/os/files.h"
#include "platform/dao/tests/digest_test_support.h"
#include "records/code_texts.h"
#include "records/lookups.h"
#include "records/tests/picture_files.h"
#include "season_end/awards.h"
#include "season_end/end_of_season.h"
#include "season_end/honours.h"
#include "season_end/playoff_helper.h"
#include "season_end/tests/season_end_fixture.h"

namespace corvane::test {
namespace {

using namespace corvane::season;
namespace st = corvane::core::assnState;

class HonoursTest : public SeasonEndTest {
protected:
    void stats(std::int32_t player, const std::string& assignments) {
        exec("UPDATE Player SET " + assignments + " WHERE PlayerID = ?", {player});
    }
    // The messages shown even during unattended play, in order.
    std::vector<std::string> boxes() {
        std::vector<std::string> out;
        for (const auto& s : user().shown()) {
            if (s.forced) out.push_back(s.prompt);
        }
        return out;
    }
};

TEST_F(HonoursTest, TitlesGoToEveryLeaderAndOnlyToTheirKind) {
    // Batters 5 and 9 tie on the average at .310; 7 bats .300; pitcher 1
    // bats .400 but is a pitcher. Nobody has a triple.
    for (const std::int32_t p : {1, 5, 7, 9}) stats(p, "B_PA = 600, B_AVG = 0.3, B_HR = 10, B_3B = 0");
    stats(1, "B_AVG = 0.4, B_HR = 50, OutsPitched = 600, P_ERA = 2.5, P_K = 200");
    stats(5, "B_AVG = 0.31");
    stats(9, "B_AVG = 0.31, B_HR = 30");
    stats(2, "OutsPitched = 200, P_ERA = 1.0, P_K = 10");  // below one inning a game
    CAwardsCalc awards;
    awards.init();
    const auto winners = awards.getAwardWinners(kv_BattingTitle, kYear, 1);
    ASSERT_EQ(winners.size(), 5u);
    EXPECT_EQ(std::vector<std::int32_t>({winners[1], winners[3]}), std::vector<std::int32_t>({5, 9}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Awards WHERE AwardID = ? AND PlayerID = 9", {kv_HomeRunKing}), 1);
    EXPECT_FALSE(awards.hasAwardWinner(kv_3B, kYear, 1));
    EXPECT_EQ(count("SELECT PlayerID FROM Awards WHERE AwardID = ?", {kv_ERA}), 1);
    EXPECT_EQ(count("SELECT PlayerID FROM Awards WHERE AwardID = ?", {kv_K}), 1);
    EXPECT_EQ(awards.getVoteText(kv_BattingTitle, kYear, -1, 5).toText(), ".310");
    EXPECT_EQ(awards.getVoteText(kv_ERA, kYear, 1, 0).toText(), "2.50");
    // A second vote adds nothing.
    const auto rows = count("SELECT COUNT(*) FROM Awards");
    awards.init();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Awards"), rows);
}

// A category's record goes to the row its own query leads with: past the
// qualifier, the first of the best value, NULL the lowest (an ERA's NULL,
// first in ascending order, sets none).
TEST_F(HonoursTest, SingleSeasonRecordsGoToEachCategorysLeaderAsItsQueryOrders) {
    for (const std::int32_t p : {1, 2, 5, 7, 9}) stats(p, "G = 100, B_PA = 600, B_AVG = 0.3, B_HR = 10, P_ERA = NULL");
    stats(9, "B_HR = 30");
    stats(5, "B_HR = 30");
    stats(7, "B_AVG = 0.5, B_PA = 10");
    stats(1, "OutsPitched = 600, P_ERA = 2.5, G = 40");
    stats(2, "OutsPitched = 600, P_ERA = 3.5, G = 40");
    const struct {
        std::int32_t type;
        const char* leader;
    } cases[] = {
        {1, "SELECT B_HR, PlayerID FROM Player ORDER BY 1 DESC LIMIT 1"},
        {3, "SELECT B_Avg, PlayerID FROM Player WHERE (G > 0) AND (B_PA >= ?) ORDER BY 1 DESC LIMIT 1"},
        {23, "SELECT G, PlayerID FROM Player WHERE PrimaryPos = 1 ORDER BY 1 DESC LIMIT 1"},
        {12, "SELECT P_ERA, PlayerID FROM Player WHERE (OutsPitched > 0) AND ((OutsPitched / 3.0) >= ?) ORDER BY 1 "
             "ASC LIMIT 1"},
    };
    const double games = core::worldInfo().getLong(corvane::core::winNumGames);
    for (const bool withNull : {false, true}) {
        exec("DELETE FROM Records");
        if (withNull) stats(3, "OutsPitched = 600, P_ERA = NULL, PrimaryPos = 1, G = 40");
        CEndOfSeason season;
        season.checkSingleSeasonRecords();
        // Each record in words: the leader, his position and the record's name.
        const auto five = std::find_if(season.brokenRecords.begin(), season.brokenRecords.end(),
                                       [](const BrokenRecord& r) { return r.playerID == 5; });
        ASSERT_NE(five, season.brokenRecords.end());
        EXPECT_EQ(five->player, records::player_getPlayerNameByID(5));
        EXPECT_EQ(five->position, records::getPositionAbbrev(count("SELECT PrimaryPos FROM Player WHERE PlayerID = 5"),
                                                              false, 0));
        EXPECT_FALSE(five->category.empty());
        EXPECT_EQ(five->kind, BrokenRecord::Kind::Initial);
        EXPECT_TRUE(five->holders.empty());
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.type) + (withNull ? " with a NULL" : ""));
            auto rs = db().OpenRecordset(c.leader, dao::dbOpenSnapshot, 0, {c.type == 3 ? 3.1 * games : games});
            const bool found = !rs->IsEOF() && !rs->getValue(0).isNull();
            const std::int32_t expected = found ? rs->getValue(1).toLong() : 0;
            EXPECT_EQ(count("SELECT COUNT(*) FROM Records WHERE RecordType = ?", {c.type}), found ? 1 : 0);
            if (found) {
                EXPECT_EQ(count("SELECT PlayerID FROM Records WHERE RecordType = ?", {c.type}), expected);
            }
        }
        EXPECT_EQ(count("SELECT PlayerID FROM Records WHERE RecordType = 1"), 5);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Records WHERE RecordType = 12"), 0);
}

TEST_F(HonoursTest, AwardNamesAndVoteTexts) {
    CAwardsCalc awards;
    for (const std::int32_t id : {3, 27, 28, 29, 32, 42, 53, 0, -1}) EXPECT_EQ(awards.getAwardName(id), "") << id;
    EXPECT_EQ(awards.getAwardName(kv_BattingTitle), "Batting Title");
    EXPECT_EQ(awards.getAwardName(kv_AllStarTeamStarter), "All Star Selection (Starter)");
    EXPECT_EQ(awards.getAwardName(52).substr(awards.getAwardName(52).size() - 5), " (DH)");
    addAwardRow(5, kv_MVP, kYear, 420, 1);
    addAwardRow(7, kv_MVP, kYear + 1, 5000, 1);
    addAwardRow(9, kv_OPS, kYear, 0.987, 1);
    EXPECT_EQ(awards.getVoteText(kv_MVP, kYear, 1, 0).toText(), "50 first place votes.");
    EXPECT_EQ(awards.getVoteText(kv_MVP, kYear + 1, -1, 7).toText(), "500 first place votes.");
    EXPECT_DOUBLE_EQ(awards.getVoteText(kv_OPS, kYear, 1, 0).toDouble(), 0.987);
    EXPECT_EQ(awards.getAwardWinners(kv_MVP, kYear, 2).size(), 1u);
}

TEST_F(HonoursTest, MostPlayedPositionAndPositionAwards) {
    CAwardsCalc awards;
    stats(5, "GasC = 100, Gas1B = 110");
    stats(6, "Gas2B = 80, GasSS = 80");
    std::int32_t pos = -1;
    EXPECT_EQ(awards.getMostPlayedPosition(5, pos), 110);
    EXPECT_EQ(pos, 3);
    awards.getMostPlayedPosition(6, pos);
    EXPECT_EQ(pos, 4);
    awards.getMostPlayedPosition(7, pos);
    EXPECT_EQ(pos, 0);
    // A catcher who played enough wins the catchers' fielding award; a
    // designated hitter only the slugging one.
    stats(5, "GasC = 150, Gas1B = 0, FPCT = 0.995, B_PA = 600, B_SLUG = 0.5");
    stats(7, "GasDH = 150, FPCT = 1.0, B_PA = 600, B_SLUG = 0.6");
    awards.init();
    EXPECT_EQ(count("SELECT PlayerID FROM Awards WHERE AwardID = 34"), 5);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Awards WHERE PlayerID = 7 AND AwardID BETWEEN 33 AND 41"), 0);
    EXPECT_EQ(count("SELECT PlayerID FROM Awards WHERE AwardID = 52"), 7);
}

TEST_F(HonoursTest, AllStarsFillTheirSlotsOnceEach) {
    exec("UPDATE Team SET Wins = 6, Losses = 4 WHERE TeamID = 1");
    // Six hitters reach no floor above the last one that still falls; each
    // starts at his own position, the pitcher 1 (a starter by his staff
    // role) starts, 2 relieves by his class, 3 closes by his role.
    for (const std::int32_t p : {5, 6, 7, 9, 10, 11}) stats(p, "B_PA = 100, B_OPS = 0." + std::to_string(p + 10));
    for (const std::int32_t p : {1, 2, 3}) stats(p, "OutsPitched = 60, P_ERA = 3.0, Wins = 2, Saves = 1");
    exec("INSERT INTO PitchingStaffRoles (TeamID, PlayerID, PlayLevel, Role) VALUES (1, 1, 2, 1), (1, 3, 2, 3)");
    CAllStarProcessing().init();
    EXPECT_EQ(count("SELECT COUNT(*) FROM AllStarHistory"), 9);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AllStarHistory WHERE Starter = -1 AND Pos > 1"), 6);
    EXPECT_EQ(count("SELECT PlayerID FROM AllStarHistory WHERE Starter = -1 AND Pos = 1"), 1);
    EXPECT_EQ(count("SELECT PitcherClass FROM AllStarHistory WHERE PlayerID = 2"), 2);
    EXPECT_EQ(count("SELECT PitcherClass FROM AllStarHistory WHERE PlayerID = 3"), 3);
    EXPECT_EQ(count("SELECT Pos FROM AllStarHistory WHERE PlayerID = 11"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Awards WHERE AwardID = ?", {kv_AllStarTeamStarter}), 7);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Awards WHERE AwardID = ?", {kv_AllStarTeam}), 2);
    // The hitters by on-base plus slugging: every later one has fewer votes.
    EXPECT_GT(count("SELECT Votes FROM AllStarHistory WHERE PlayerID = 11"),
              count("SELECT Votes FROM AllStarHistory WHERE PlayerID = 10"));
}

TEST_F(HonoursTest, HallOfFameElectsRetiredCareersOnce) {
    for (int i = 1; i <= 162; ++i) addGame(i, 4 + i / 30, 1 + i % 28, i % 2 ? 1 : 2, i % 2 ? 2 : 1);
    reloadWorld();
    exec(
        "INSERT INTO CareerTotals (PlayerID, PlayLevel, B_PA, B_HR, B_Hits, RBI, B_AVG) VALUES "
        "(12, 2, 9000, 500, 3100, 1600, 0.305), (8, 2, 2000, 400, 2500, 1500, 0.350), (7, 2, 9000, 100, 1800, 600, "
        "0.260)");
    exec("UPDATE Player SET Retired = -1 WHERE PlayerID IN (12, 8, 7)");
    // 500/100 + 3100/500 + 1600/500 + 5 + 305/285 + 2 = 22.5: elected;
    // 8 has too few plate appearances; 7 scores 10.4.
    auto& busy = core::lifecycleHooks().showBusyMessage;
    const auto saved = busy;
    std::vector<std::string> shown;
    busy = [&](bool, const std::string& text, bool, bool) { shown.push_back(text); };
    EXPECT_TRUE(CHallOfFameCalc().init());
    busy = saved;
    EXPECT_EQ(shown, std::vector<std::string>{"Hall of Fame Balloting in Progress..."});
    EXPECT_EQ(count("SELECT COUNT(*) FROM HallOfFame"), 1);
    EXPECT_EQ(count("SELECT PlayerID FROM HallOfFame"), 12);
    EXPECT_FALSE(CHallOfFameCalc().init());
}

TEST_F(HonoursTest, RetirementRulesBeforeTheDraw) {
    CRetirementProcessor r;
    EXPECT_EQ(r.ageRetirementChance(24), 0);
    EXPECT_EQ(r.ageRetirementChance(48), 100);
    EXPECT_EQ(r.ageRetirementChance(25), 1);
    // Rank 15 below 30 adds 2 to a chance of 0.
    EXPECT_EQ(r.careerAdjustment(0, 15, false, false, 22), 2);
    // An unsigned filler retires at once; a winner of this year's title
    // does not, however old.
    stats(12, "SpareField2 = 1, Yrs = 3");
    stats(7, "Age = 50, Yrs = 20, PlayLevel = 2");
    addAwardRow(7, kv_HomeRunKing, kYear, 40, 1);
    EXPECT_TRUE(r.shouldRetire(12, 1));
    EXPECT_FALSE(r.shouldRetire(7, 1));
    const auto retirees = r.decideRetirements(1);
    EXPECT_NE(std::find(retirees.begin(), retirees.end(), 12), retirees.end());
    // The retired filler without a season line or team row is gone.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Player WHERE PlayerID = 12"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions WHERE PlayerID = 12 AND TransactionType = 2"), 1);
}

TEST_F(HonoursTest, PendingRetirementsCountDown) {
    exec("INSERT INTO PendingRetirements (PlayerID, DaysUntilRetirement) VALUES (7, 1), (9, 3)");
    CRetirementProcessor().processPendingRetirements();
    EXPECT_TRUE(scalar("SELECT Retired FROM Player WHERE PlayerID = 7").toBool());
    EXPECT_EQ(count("SELECT TeamID FROM TeamPlayer WHERE PlayerID = 7"), 0);
    EXPECT_EQ(count("SELECT DaysUntilRetirement FROM PendingRetirements WHERE PlayerID = 9"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PendingRetirements"), 1);
}

TEST_F(HonoursTest, ApprovalChangeByPlaceRecordAndMarket) {
    EXPECT_EQ(approvalChange(3, 1, false, 560), 49);
    EXPECT_EQ(approvalChange(1, 5, true, 380), -55);
    EXPECT_EQ(approvalChange(2, 2, true, 450), 15);  // second of two: never last
    EXPECT_EQ(approvalChange(4, 3, false, 500), -6);
    EXPECT_EQ(approvalChange(4, 3, false, 400), -6);
}

// The rollover broken off after step k resumes when the association is
// opened again, and every step has run exactly once. The last step ends the
// rollover in its own change: broken off after it, nothing is left to resume.
class RolloverTest : public HonoursTest, public ::testing::WithParamInterface<int> {};

TEST_P(RolloverTest, ResumesAfterAnInterruptionAndRunsEveryStepOnce) {
    const int stopAfter = GetParam();
    std::map<std::int32_t, std::int32_t> ages;
    {
        auto rs = db().OpenRecordset("SELECT PlayerID, Age FROM Player", dao::dbOpenSnapshot);
        for (; !rs->IsEOF(); rs->MoveNext()) ages[rs->getValue(0).toLong()] = rs->getValue(1).toLong();
        rs->Close();
    }
    addGame(1, 9, 30, 1, 2, 0, true, 5, 3);
    stats(5, "G = 100, B_PA = 400");
    setState(st::kSeasonOver);
    completeSeason(nullptr, owner(), false, [stopAfter](std::int32_t step) {
        if (step == stopAfter) throw corvane::Error(5, "interrupted");
    });
    // As the application loop shows them once the message ends.
    corvane::core::showNotices();
    constexpr int kLastStep = 15;
    if (stopAfter > 0 && stopAfter < kLastStep) {
        ASSERT_TRUE(CEndOfSeason::rolloverPending());
        ASSERT_EQ(boxes().size(), 1u) << ::testing::PrintToString(boxes());
        EXPECT_NE(boxes()[0].find("Error processing end of season:interrupted"), std::string::npos);
        // Opened again as the program opens it: the rollover runs to its end.
        core::closeAssociation();
        ASSERT_TRUE(core::openAssociation(assocPath_.string(), false, 0, false));
    }
    EXPECT_FALSE(CEndOfSeason::rolloverPending()) << (boxes().empty() ? std::string() : boxes().back());
    auto& world = core::worldInfo();
    EXPECT_EQ(world.getLong(corvane::core::winNumSeasonsCompleted), 1);
    EXPECT_EQ(world.getLong(corvane::core::winCurrentYear), kYear + 1);
    EXPECT_EQ(world.getLong(corvane::core::winState), st::kAmateurDraft);
    EXPECT_EQ(count("SELECT COUNT(*) FROM WorldHistory"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TeamHistory"), kTeams);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DivisionHistory"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SeasonResults WHERE YearNumber = ?", {kYear}), kTeams);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AssnConfigsByYear"), 1);
    EXPECT_EQ(count("SELECT mlYears FROM Player WHERE PlayerID = 5"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PlayerAccum WHERE YearNumber = 1 AND PlayerID = 5"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Records WHERE RecordType = 18") +
                  count("SELECT COUNT(*) FROM Records WHERE RecordType = 23"),
              count("SELECT COUNT(DISTINCT RecordType) FROM Records WHERE RecordType IN (18, 23)"));
    for (const auto& [id, age] : ages) {
        if (count("SELECT COUNT(*) FROM Player WHERE PlayerID = ?", {id}) == 0) continue;
        EXPECT_EQ(count("SELECT Age FROM Player WHERE PlayerID = ?", {id}), age + 1) << id;
    }
}

// A failure inside a step undoes that step alone; the next opening runs it
// again from its start.
// Next season's photos reach the active historical players only: a new file
// becomes a new picture, the file he has already or no answer changes nothing.
TEST_F(HonoursTest, TheRolloverGivesHistoricalPlayersNextSeasonsPhotos) {
    const auto folder = assocPath_.parent_path() / "faces";
    std::filesystem::create_directories(folder);
    const auto photo = [&](const char* name) {
        const auto file = folder / name;
        // Photos are stored only when they are whole pictures.
        corvane::os::writeFile(file, corvane::test::jpegPicture(40, 50));
        return file.string();
    };
    const std::string kept = photo("kept.jpg"), fresh = photo("fresh.jpg");
    const std::int32_t year = core::worldInfo().getLong(core::winCurrentYear);
    std::vector<std::int32_t> years;
    league::poolServices().facePicture = [&](const std::string& first, const std::string&, std::int32_t y, bool fictional,
                                               bool force) {
        years.push_back(y);
        EXPECT_FALSE(fictional || force);
        if (first == "Kept") return kept;
        if (first == "Fresh") return fresh;
        return std::string();
    };
    exec("INSERT INTO PlayerPics (ID, Pic, BaseFileName) VALUES (900, ?, ?)", {corvane::Bytes{1}, kept});
    // 1: has his photo; 2: a new one; 3: none found; 4: retired; 5: no historical id.
    const char* rows[][3] = {{"1", "Kept", "900"}, {"2", "Fresh", "900"}, {"3", "Nobody", "0"}, {"4", "Fresh", "0"},
                             {"5", "Fresh", "0"}};
    for (const auto& r : rows)
        exec(std::string("UPDATE Player SET FirstName = '") + r[1] + "', PlayerPicID = " + r[2] +
             ", SpareTextField1 = " + (std::string(r[0]) == "5" ? "''" : "'hist" + std::string(r[0]) + "'") +
             ", Retired = " + (std::string(r[0]) == "4" ? "True" : "False") + " WHERE PlayerID = " + r[0]);
    exec("UPDATE Player SET SpareTextField1 = '' WHERE PlayerID > 5");
    CEndOfSeason().updatePlayerPhotos(nullptr);
    EXPECT_EQ(years, std::vector<std::int32_t>(3, year + 1)) << "the three active historical players, next season";
    EXPECT_EQ(scalar("SELECT PlayerPicID FROM Player WHERE PlayerID = 1").toLong(), 900);
    const auto picture = scalar("SELECT PlayerPicID FROM Player WHERE PlayerID = 2").toLong();
    EXPECT_NE(picture, 900);
    EXPECT_EQ(scalar("SELECT BaseFileName FROM PlayerPics WHERE ID = ?", {Variant(picture)}).toText(), fresh);
    for (const char* id : {"3", "4", "5"})
        EXPECT_EQ(scalar(std::string("SELECT PlayerPicID FROM Player WHERE PlayerID = ") + id).toLong(), 0) << id;
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PlayerPics").toLong(), 2) << "the old picture stays";
}

TEST_F(HonoursTest, FailureInsideAStepIsUndoneAndRunAgain) {
    addGame(1, 9, 30, 1, 2, 0, true, 5, 3);
    exec("UPDATE World SET Finances = -1");
    setState(st::kSeasonOver);
    const auto yrs = count("SELECT SUM(Yrs) FROM Player WHERE Retired = 0");
    int calls = 0;
    seasonEndServices().considerExtensions = [&](std::int32_t season, corvane::core::IProgessInfo*) {
        EXPECT_EQ(season, 1);
        exec("UPDATE Player SET CurrentFavoriteFATeam = 77");
        if (++calls == 1) throw corvane::Error(5, "extension failed");
    };
    completeSeason(nullptr, owner());
    ASSERT_TRUE(CEndOfSeason::rolloverPending());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Player WHERE CurrentFavoriteFATeam = 77"), 0);
    // Everything before the failing step stays: a year of service once.
    EXPECT_EQ(count("SELECT SUM(Yrs) FROM Player WHERE Retired = 0"), yrs + count("SELECT COUNT(*) FROM Player"));
    ASSERT_TRUE(core::lifecycleHooks().resumeSeasonRollover(owner()));
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(CEndOfSeason::rolloverPending());
    EXPECT_EQ(core::worldInfo().getLong(corvane::core::winState), st::kAmateurDraft);
}

// The new season's era factors are its own year's, whether or not the
// rollover's compaction reopened the file (a fast run skips it).
TEST_F(HonoursTest, TheNewYearsSettingsAreLoadedAfterTheRollover) {
    const auto steps = core::settings().engineSettingsSteps;
    const auto openTest = core::settings().associationOpenTest;
    std::vector<std::int32_t> years;
    core::registerEngineSettingsStep(core::EngineSettingsStep::EraAdjustments, [&] {
        years.push_back(core::worldInfo().getLong(corvane::core::winCurrentYear));
    });
    core::registerAssociationOpenTest([] { return true; });
    core::simulation().fastSimulationMode = true;
    addGame(1, 9, 30, 1, 2, 0, true, 5, 3);
    setState(st::kSeasonOver);
    const std::int32_t year = core::worldInfo().getLong(corvane::core::winCurrentYear);
    completeSeason(nullptr, owner());
    core::simulation().fastSimulationMode = false;
    core::settings().engineSettingsSteps = steps;
    core::settings().associationOpenTest = openTest;
    ASSERT_FALSE(years.empty());
    EXPECT_EQ(years.back(), year + 1);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, RolloverTest, ::testing::Range(0, 16));

// A rollover that fails is reported as failed, once, with the message box
// and text it has always had, and nothing after it runs as if the season
// had rolled over: no almanac, no next state, the recap stays to try again.
// Unattended, where nobody answers a box, the text goes to the console and
// the run ends with the status of a failure, resumable where it stopped.
TEST_F(HonoursTest, AFailedRolloverIsReportedAsAFailure) {
    addGame(1, 9, 30, 1, 2, 0, true, 5, 3);
    setState(st::kSeasonOver);
    int almanacs = 0;
    seasonEndServices().updateAlmanac = [&](bool, const std::function<void(const std::string&)>&) { ++almanacs; };
    // Each step that ends fails until the disk is back.
    const auto diskGone = [](std::int32_t step) {
        if (step >= 6) throw corvane::Error(5, "disk gone");
    };
    EXPECT_FALSE(completeSeason(nullptr, owner(), false, diskGone));
    corvane::core::showNotices();
    ASSERT_EQ(boxes(), std::vector<std::string>{"Debug Message: Error processing end of season:disk gone"});
    EXPECT_EQ(almanacs, 0);
    EXPECT_TRUE(CEndOfSeason::rolloverPending());
    EXPECT_EQ(core::worldInfo().getLong(corvane::core::winState), st::kRolloverWritten);

    auto& G = core::simulation();
    G.unattendedAutoPlay = true;
    testing::internal::CaptureStderr();
    int status = -1;
    try {
        completeSeason(nullptr, owner(), true, diskGone);
    } catch (const corvane::core::ImmediateEnd& e) {
        status = e.exitCode();
    }
    const std::string console = testing::internal::GetCapturedStderr();
    G.unattendedAutoPlay = false;
    EXPECT_EQ(status, corvane::core::kExitFatal);
    EXPECT_NE(console.find("Debug Message: Error processing end of season:disk gone"), std::string::npos) << console;
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(CEndOfSeason::rolloverPending());

    EXPECT_TRUE(completeSeason(nullptr, owner(), true));
    EXPECT_EQ(almanacs, 1);
    EXPECT_EQ(core::worldInfo().getLong(corvane::core::winState), st::kAmateurDraft);
}

// The rollover's two questions (closers from 1960 on, a sandbox's new
// amateurs) come before their steps open a write, and their answers take
// effect. A run killed while one is up, its file taken as the kill left it
// and opened again, asks again and ends with the same association as the
// run that went on: the same rows in every table.
class RolloverQuestionTest : public HonoursTest {
protected:
    // The user: answers as told, asked only outside a write; at the
    // question named the file is taken as a SIGKILL there leaves it.
    class User : public corvane::core::testing::ScriptedUser {
    public:
        int answer(const std::string& prompt, int) override {
            EXPECT_FALSE(core::associationWriteOpen()) << prompt;
            asked.push_back(prompt);
            if (!killAt.empty() && prompt.find(killAt) != std::string::npos && !killed) {
                dao::testing::copyAsKilled(file, killed_copy);
                killed = true;
            }
            const bool yes = prompt.find("closer") != std::string::npos ? closers : amateurs;
            return yes ? corvane::core::kConfirmYes : corvane::core::kConfirmNo;
        }
        bool closers = false, amateurs = false, killed = false;
        std::string killAt;
        std::filesystem::path file, killed_copy;
        std::vector<std::string> asked;
    };
    void SetUp() override {
        HonoursTest::SetUp();
        if (HasFatalFailure()) return;
        previousHandler_ = corvane::core::setWriteScopeViolationHandler(
            [](const std::string& what) { ADD_FAILURE() << "waited for the user inside a write: " << what; });
        user_ = std::make_shared<User>();
        answerWith(user_.get());
        user_->file = assocPath_;
        user_->killed_copy = folder_.path() / "killed.kva";
        // The rollover's pop-ups, as the user would see them: never inside a write.
        auto& s = seasonEndServices();
        s.showBrokenRecords = [this](const std::vector<BrokenRecord>&) { popUp("records"); };
        s.showHallOfFame = [this](std::int32_t) { popUp("hall of fame"); };
        s.showRetirements = [this](const std::vector<std::int32_t>&) { popUp("retirements"); };
    }
    void popUp(const std::string& which) {
        EXPECT_FALSE(core::associationWriteOpen()) << which;
        popUps_.push_back(which);
    }
    std::vector<std::string> popUps_;
    void TearDown() override {
        corvane::core::setWriteScopeViolationHandler(previousHandler_);
        answerWith(nullptr);
        HonoursTest::TearDown();
    }
    corvane::core::WriteScopeViolationHandler previousHandler_;
    std::shared_ptr<User> user_;
};

TEST_F(RolloverQuestionTest, AreAskedOutsideTheStepsWriteAndAKillThereResumesToTheSameAssociation) {
    const struct Case {
        const char* killAt;
        bool closers, amateurs;
    } cases[] = {{"closer", true, false}, {"amateurs", false, true}};
    const auto pristine = folder_.path() / "pristine.kva";
    exec("UPDATE World SET SandBox = -1, Closer = 0");
    addGame(1, 9, 30, 1, 2, 0, true, 5, 3);
    stats(5, "G = 100, B_PA = 400");
    setState(st::kSeasonOver);
    ASSERT_EQ(core::worldInfo().getLong(corvane::core::winCurrentYear) + 1 >= 1960, true);
    core::closeAssociation();
    dao::testing::copyAsKilled(assocPath_, pristine);
    const std::set<std::string> skip;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.killAt);
        dao::testing::copyAsKilled(pristine, assocPath_);
        ASSERT_TRUE(core::openAssociation(assocPath_.string(), false, 0, false));
        user_->killed = false;
        user_->asked.clear();
        user_->file = assocPath_;
        user_->killed_copy = folder_.path() / "killed.kva";
        user_->closers = c.closers;
        user_->amateurs = c.amateurs;
        user_->killAt = c.killAt;
        corvane::core::randomSource().seed(4711);
        popUps_.clear();
        ASSERT_TRUE(completeSeason(nullptr, owner()));
        ASSERT_TRUE(user_->killed);
        EXPECT_NE(std::find(popUps_.begin(), popUps_.end(), "records"), popUps_.end());
        EXPECT_EQ(user_->asked.size(), 2u);
        EXPECT_EQ(scalar("SELECT Closer FROM World").toBool(), c.closers);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Player WHERE Amateur = True") > 0, c.amateurs);
        const auto uninterrupted = dao::testing::tableDigests(db(), skip);
        core::closeAssociation();

        // Another start from the file as the kill left it, drawing otherwise until it resumes.
        dao::testing::copyAsKilled(user_->killed_copy, assocPath_);
        user_->asked.clear();
        corvane::core::randomSource().seed(1234);
        ASSERT_TRUE(core::openAssociation(assocPath_.string(), false, 0, false, owner()));
        EXPECT_FALSE(CEndOfSeason::rolloverPending());
        ASSERT_FALSE(user_->asked.empty());
        EXPECT_NE(user_->asked.front().find(c.killAt), std::string::npos);
        const auto resumed = dao::testing::tableDigests(db(), skip);
        EXPECT_EQ(dao::testing::differingTables(uninterrupted, resumed), std::vector<std::string>{});
        core::closeAssociation();
    }
    ASSERT_TRUE(core::openAssociation(assocPath_.string(), false, 0, false));
}

}  // namespace
}  // namespace corvane::test
