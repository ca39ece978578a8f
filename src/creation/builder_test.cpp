// The builder's settings and defaults, and the region services.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "core/dice.h"
#include "core/app_context.h"
#include "core/random2.h"
#include "core/world_info.h"
#include "creation/league_generator.h"
#include "league/regions.h"
#include "records/tests/records_fixture.h"

namespace {

using corvane::creation::CLeagueGenerator;

// Checks the generator's defaults, resizing, default names and target file, and then the region
// services that class a market, roll an approval and pick a random region. The builder tests work
// on a bare generator between two resets of the global state, because the home folder behind the
// target file is process-wide. The region tests add dice and a fixed seed to the records database,
// change the Regions or World rows, and then call the service.
class BuilderTest : public ::testing::Test {
protected:
    void SetUp() override { corvane::core::resetGlobals(); }
    void TearDown() override { corvane::core::resetGlobals(); }
};

TEST_F(BuilderTest, ConstructionGivesTheDefaults) {
    corvane::core::process().homeFolder = "/tmp/home";
    CLeagueGenerator gen;
    EXPECT_EQ(gen.AssociationName(), "New World");
    EXPECT_EQ(gen.TargetFile(), "/tmp/home/kva/New World.kva");
    EXPECT_EQ(gen.Configuration(), 0);
    // Configuration 0 counts no teams, although division (1, 1) already holds ten nicknames.
    EXPECT_EQ(gen.countTeams(), 0);
    EXPECT_TRUE(gen.FinancialModel());
    EXPECT_EQ(gen.NumLeagues(), 1);
    EXPECT_EQ(gen.NumDivisions(), 1);
    EXPECT_EQ(gen.LeagueName(1), "Amercan");
    EXPECT_TRUE(gen.LeagueDH(1));
    EXPECT_EQ(gen.DivisionName(1, 1), "East");
    EXPECT_EQ(gen.TeamsInDivision(1, 1), 10);
    for (int t = 1; t <= 10; ++t) EXPECT_EQ(gen.TeamNickname(1, 1, t), "L1D1T" + std::to_string(t));
    EXPECT_EQ(gen.TeamNickname(1, 1, 10), "L1D1T10");
    // A slot of league 2 reads as empty instead of raising while there is one league, as the
    // nickname grid does not shrink with the league count.
    EXPECT_TRUE(gen.TeamNickname(2, 1, 1).empty());
    EXPECT_EQ(gen.TeamRegionID(1, 1, 1), 0);
    EXPECT_FALSE(gen.TeamHumanOwned(1, 1, 1));
    gen.setConfiguration(8);
    EXPECT_EQ(gen.countTeams(), 15);  // one league set
    // Configuration 8 has two leagues of three divisions of five. One league counts 1 x 3 x 5 = 15
    // teams, and the second brings it to 30.
    gen.setNumLeagues(2);
    EXPECT_EQ(gen.countTeams(), 30);
    EXPECT_FALSE(gen.LeagueDH(1));
    EXPECT_EQ(gen.LeagueName(1), "Amercan");
}

TEST_F(BuilderTest, DefaultNamesFillOnlyWhatIsEmpty) {
    CLeagueGenerator gen;
    gen.setNumLeagues(2);
    gen.setNumDivisions(3);
    for (int l = 1; l <= 2; ++l)
        for (int d = 1; d <= 3; ++d) gen.setTeamsInDivision(l, d, 5);
    // This name is set before the fill, to show that a slot already named is passed over.
    gen.setTeamNickname(2, 3, 5, "Owls");
    gen.generateDefaultTeamNames(0, 0, 0);
    EXPECT_EQ(gen.DivisionName(1, 1), "East");
    // The generator's default carries the league's number too, unlike the plain "Division 2" that
    // Create writes for an empty name.
    EXPECT_EQ(gen.DivisionName(1, 2), "League 1 Division 2");
    EXPECT_EQ(gen.DivisionName(2, 3), "League 2 Division 3");
    EXPECT_EQ(gen.TeamNickname(1, 2, 3), "L1D2T3");
    EXPECT_EQ(gen.TeamNickname(2, 3, 4), "L2D3T4");
    EXPECT_EQ(gen.TeamNickname(2, 3, 5), "Owls");
    // The constructor's ten nicknames of division (1, 1) stay.
    EXPECT_EQ(gen.TeamNickname(1, 1, 9), "L1D1T9");

    // One division only: the others of the league get their names, not nicknames.
    CLeagueGenerator one;
    one.setNumLeagues(2);
    one.setNumDivisions(2);
    one.setTeamsInDivision(2, 1, 4);
    one.setTeamsInDivision(2, 2, 4);
    // A team count of 0 leaves the number to the division's own setting, here 4. The other two
    // arguments choose the league and the division.
    one.generateDefaultTeamNames(0, 2, 2);
    EXPECT_EQ(one.DivisionName(2, 1), "League 2 Division 1");
    EXPECT_TRUE(one.TeamNickname(2, 1, 1).empty());
    EXPECT_EQ(one.TeamNickname(2, 2, 4), "L2D2T4");
    EXPECT_TRUE(one.DivisionName(1, 2).empty());
    // A count above 0 is used as given, so seven nicknames appear in a division whose size was not
    // set.
    one.generateDefaultTeamNames(7, 1, 2);
    EXPECT_EQ(one.TeamNickname(1, 2, 7), "L1D2T7");
}

TEST_F(BuilderTest, ResizingKeepsWhatStaysAndIndexesOutsideRaise) {
    CLeagueGenerator gen;
    gen.setNumLeagues(2);
    gen.setLeagueName(2, "Western");
    gen.setNumDivisions(3);
    gen.setDivisionName(1, 3, "Central");
    // Shrinking to one league drops the name of league 2, and growing again gives an empty one.
    // League 1 is kept throughout.
    gen.setNumLeagues(1);
    gen.setNumLeagues(2);
    EXPECT_EQ(gen.LeagueName(1), "Amercan");
    EXPECT_TRUE(gen.LeagueName(2).empty());
    gen.setNumDivisions(2);
    EXPECT_EQ(gen.DivisionName(1, 1), "East");
    auto raises = [](auto&& f) { return corvane::test::errorOf(f) == corvane::err::kSubscriptOutOfRange; };
    EXPECT_TRUE(raises([&] { (void)gen.DivisionName(1, 3); }));
    EXPECT_TRUE(raises([&] { (void)gen.LeagueName(3); }));
    // A division has ten team slots, so the eleventh is refused.
    EXPECT_TRUE(raises([&] { gen.setTeamNickname(1, 1, 11, "X"); }));
    EXPECT_TRUE(raises([&] { gen.setNumLeagues(3); }));
    // The nickname grid keeps all three divisions whatever NumDivisions is.
    gen.setTeamNickname(2, 3, 10, "Gulls");
    EXPECT_EQ(gen.TeamNickname(2, 3, 10), "Gulls");
}

TEST_F(BuilderTest, NamesThatCannotBeFilesHaveNoTarget) {
    corvane::core::process().homeFolder = "/tmp/home";
    CLeagueGenerator gen;
    // An empty name, either kind of path separator and an overlong name each leave the target
    // empty, which Create later reads as a refusal.
    for (const std::string& bad : std::vector<std::string>{"", "a/b", "..\\x", std::string(300, 'n')}) {
        gen.setAssociationName(bad);
        EXPECT_TRUE(gen.TargetFile().empty()) << bad;
    }
    // With the extension added this is the ordinary file name "...kva" and no longer the parent
    // folder.
    gen.setAssociationName("..");
    EXPECT_EQ(gen.TargetFile(), "/tmp/home/kva/...kva");
    gen.setAssociationName(std::string(60, 'L'));
    EXPECT_EQ(gen.TargetFile(), "/tmp/home/kva/" + std::string(60, 'L') + ".kva");
}

class RegionTest : public corvane::test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // A fatal failure in the base set-up ends only that function, so it is tested here before
        // the database is used.
        if (HasFatalFailure()) return;
        corvane::core::createDiceSimulators();
        corvane::core::randomSource().seed(77);
    }
    void setMult(std::int32_t region, const corvane::Variant& mult) {
        exec("UPDATE Regions SET Mult = ? WHERE RegionsID = ?", {mult, region});
    }
};

TEST_F(RegionTest, MarketClassFollowsTheMultiplier) {
    // The lower bound of a class belongs to it: 0.97 is still class 1 while 0.969 is class 2. A
    // null multiplier counts as the smallest market.
    const struct {
        corvane::Variant mult;
        std::int32_t cls;
    } cases[] = {{1.0, 1}, {0.97, 1}, {0.969, 2}, {0.9, 2}, {0.8999, 3}, {0.8, 3},
                 {0.7, 4}, {0.69, 5},  {0.0, 5},   {corvane::Null, 5}};
    for (const auto& c : cases) {
        setMult(1, c.mult);
        EXPECT_EQ(corvane::league::getMarketClass(1), c.cls) << c.mult.toText();
    }
    EXPECT_EQ(corvane::league::getMarketClass(999), 5);
    exec("UPDATE World SET UseEqualPoints = 500000");
    // The settings are held in memory, so the changed row takes effect only after this reload.
    // Equal points then put even an unknown region in class 3.
    corvane::core::worldInfo().loadAssociationSettings(nullptr, false, 0);
    setMult(1, 1.0);
    EXPECT_EQ(corvane::league::getMarketClass(1), 3);
    EXPECT_EQ(corvane::league::getMarketClass(999), 3);
}

// The bigger the market, the lower and wider the owner's first approval.
TEST_F(RegionTest, ApprovalIsRolledByTheMarketOfTheTeamsRegion) {
    setMult(1, 0.99);  // teams 1 and 5
    setMult(2, 0.5);   // teams 2 and 6
    std::int32_t lowBig = 100, lowSmall = 100;
    double sumBig = 0, sumSmall = 0;
    constexpr int kRolls = 2000;
    for (int i = 0; i < kRolls; ++i) {
        const std::int32_t big = corvane::league::rollInitialApprovalRating(1);
        const std::int32_t small = corvane::league::rollInitialApprovalRating(2);
        // Five nine-sided dice plus 55 give 60 to 100, with a mean of 5 x 5 + 55 = 80. Five
        // two-sided dice plus 90 give 95 to 100, with a mean of 97.5.
        ASSERT_TRUE(big >= 60 && big <= 100) << big;
        ASSERT_TRUE(small >= 95 && small <= 100) << small;
        lowBig = std::min(lowBig, big);
        lowSmall = std::min(lowSmall, small);
        sumBig += big;
        sumSmall += small;
    }
    EXPECT_NEAR(sumBig / kRolls, 80, 1.0);    // 5d9+55
    EXPECT_NEAR(sumSmall / kRolls, 97.5, 0.3);  // 5d2+90
    EXPECT_LT(lowBig, 70);
    EXPECT_NE(corvane::test::errorOf([] { corvane::league::rollInitialApprovalRating(99); }), 0);
}

TEST_F(RegionTest, RandomRegionsStayWithinTheKeptCount) {
    EXPECT_EQ(corvane::league::getRegionCount(), 4);
    // A region added later lies beyond the count taken once per run.
    exec("INSERT INTO Regions (RegionsID, RegionDesc) VALUES (5, 'Late')");
    EXPECT_EQ(corvane::league::getRegionCount(), 4);
    std::map<std::int32_t, int> seen;
    // Each of the four ids is expected 200 times with a standard deviation of about 12, so a
    // margin of 50 is some four deviations.
    for (int i = 0; i < 800; ++i) ++seen[corvane::league::getRandomRegionID()];
    EXPECT_EQ(seen.size(), 4u);
    for (const auto& [id, n] : seen) {
        EXPECT_TRUE(id >= 1 && id <= 4) << id;
        EXPECT_NEAR(n, 200, 50) << id;
    }
    // A count beyond the rows draws again until it lands on one.
    exec("DELETE FROM Regions WHERE RegionsID > 2");
    // The kept count is still 4, so draws of 3 and 4 find no row and are repeated.
    for (int i = 0; i < 50; ++i) EXPECT_LE(corvane::league::getRandomRegionID(), 2);
}

TEST_F(RegionTest, ClearingTheExpansionChoicesKeepsTheirNumber) {
    auto& choices = corvane::core::session().expansionTeamChoices;
    choices = {{"Owls", 3}, {"Gulls", 4}};
    corvane::league::clearExpansionTeamChoices();
    ASSERT_EQ(choices.size(), 2u);
    for (const auto& c : choices) {
        EXPECT_TRUE(c.nickname.empty());
        EXPECT_EQ(c.regionID, 0);
    }
}

}  // namespace
