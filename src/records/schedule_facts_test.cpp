/*
 * Runs the schedule and region queries against the fixture's association database, changing rows
 * with SQL and then asking the functions again. Several tests also alter state outside the
 * database, such as the season state, the calendar hook, the session's team and the play flags,
 * and steer the answers through it. Refusals are read back from the notice queue, while a scripted
 * user shows that nothing was put to the user directly.
 */
#include "records/schedule_facts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/lifecycle_hooks.h"
#include "core/tests/scripted_user_test_support.h"
#include "core/notices.h"
#include "core/world_info.h"
#include "platform/base/error.h"
#include "records/tests/records_fixture.h"

using corvane::test::errorOf;

namespace {

class ScheduleFactsTest : public corvane::test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        messages_ = std::make_shared<corvane::core::testing::ScriptedUser>();
    }
    void addGame(int id, int month, int day, int type, bool completed) {
        // True is written as -1, the value Access-style databases use for it, so that the query's
        // Completed = True finds the row.
        exec("INSERT INTO Games (GamesID, HomeTeamID, VisTeamID, GameMonth, GameDay, GameType, Completed) "
             "VALUES (?, 1, 2, ?, ?, ?, ?)",
             {id, month, day, type, completed ? -1 : 0});
    }
    void setState(int state) { corvane::core::worldInfo().WorldInfoData(corvane::core::winState, state); }

    std::shared_ptr<corvane::core::testing::ScriptedUser> messages_;
};

// Must match the text in canImportSchedule character for character.
constexpr const char* kRefusal =
    "Schedules may only be imported at the start of the season, before any games have been played.";

using namespace corvane::records;

}  // namespace

TEST_F(ScheduleFactsTest, CompletedGamesOfAnyTypeAndTheFirstGame) {
    EXPECT_FALSE(hasCompletedGames());
    EXPECT_EQ(errorOf([] { getFirstGameDay(); }), dao::errnum::kNoCurrentRecord);
    EXPECT_EQ(errorOf([] { getFirstGameMonth(); }), dao::errnum::kNoCurrentRecord);
    addGame(7, 5, 2, 0, false);
    // Added second but with the lower id, so day 9 and month 4 are expected below: the first game
    // is decided by id and not by insertion or date.
    addGame(3, 4, 9, 0, false);
    EXPECT_FALSE(hasCompletedGames());
    addGame(9, 10, 3, 5, true);
    EXPECT_TRUE(hasCompletedGames()) << "a post-season game counts";
    EXPECT_EQ(getFirstGameDay(), 9);
    EXPECT_EQ(getFirstGameMonth(), 4);
}

TEST_F(ScheduleFactsTest, ScheduleImportOnlyAtTheStartOfTheRegularSeason) {
    // Clears any record the fixture's teams carry, so that only the season state and the later
    // UPDATE decide the outcome.
    exec("UPDATE Team SET Wins = 0, Losses = 0");
    setState(8);
    EXPECT_TRUE(canImportSchedule());
    EXPECT_TRUE(corvane::core::takeNotices().empty());

    setState(7);
    EXPECT_FALSE(canImportSchedule()) << "pre-season, although no game was played";
    const auto notices = corvane::core::takeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, kRefusal);
    EXPECT_FALSE(notices[0].force);

    setState(8);
    // Team 7 has the highest id, so the loop over teams must run to its very end to notice the
    // loss.
    exec("UPDATE Team SET Losses = 1 WHERE TeamID = 7");
    EXPECT_FALSE(canImportSchedule()) << "the last team has played";
    // A count of one also shows that the earlier takeNotices emptied the queue.
    EXPECT_EQ(corvane::core::takeNotices().size(), 1u);
    // Nothing is put to the user on the spot.
    EXPECT_TRUE(messages_->shown().empty());
}

TEST_F(ScheduleFactsTest, AllStarSelectionOfTheCurrentDatesYear) {
    corvane::core::Date today{kYear, 7, 10};
    // Captures today by reference, so changing its year further down changes what the hook
    // answers.
    corvane::core::lifecycleHooks().getCurrentDate = [&] { return today; };
    // Two near misses: the right award in the wrong year, and another award in the right year.
    // Both conditions of the query are needed to reject them.
    exec("INSERT INTO Awards (PlayerID, AwardID, YearNumber) VALUES (5, 30, ?), (6, 4, ?)", {kYear - 1, kYear});
    EXPECT_FALSE(hasAllStarSelectionThisYear()) << "last year's selection and another award";
    exec("INSERT INTO Awards (PlayerID, AwardID, YearNumber) VALUES (7, 30, ?)", {kYear});
    EXPECT_TRUE(hasAllStarSelectionThisYear());
    today.year = kYear + 1;
    EXPECT_FALSE(hasAllStarSelectionThisYear());
    // The hook outlives this test while today does not, so it is cleared before the reference
    // would dangle.
    corvane::core::lifecycleHooks().getCurrentDate = {};
}

TEST_F(ScheduleFactsTest, RegionTexts) {
    // Regions 310 to 312 have no row and show the fixed texts, which stay whole in short form.
    // Region 3 has no state to append, and region 2 shows that the long form keeps a dash within
    // the description.
    struct Case {
        int region;
        bool shortForm;
        const char* text;
    } cases[] = {
        {1, false, "Springfield - IL"},     {1, true, "Springfield"},
        {2, false, "Dallas-Fort Worth"},    {2, true, "Dallas"},
        {3, false, "Bay City"},             {3, true, "Bay City"},
        {4, false, "New Haven  - CT"},      {4, true, "New Haven "},
        {311, false, "Mount Pleasant - SC"}, {311, true, "Mount Pleasant - SC"},
        {310, true, "Milford - MA"},        {312, false, "Framingham - MA"},
    };
    for (const auto& c : cases) EXPECT_EQ(getRegionText(c.region, c.shortForm), c.text) << c.region << c.shortForm;
    exec("UPDATE Regions SET RegionDesc = 'Twin Cities -MN' WHERE RegionsID = 4");
    EXPECT_EQ(getRegionText(4, true), "Twin Cities ") << "nothing is trimmed";
    EXPECT_EQ(getRegionName(2), "Dallas");
    EXPECT_EQ(getRegionName(1), "Springfield");
    EXPECT_EQ(errorOf([] { getRegionName(311); }), dao::errnum::kNoCurrentRecord);
}

TEST_F(ScheduleFactsTest, RegionTextsComeFromTheReferenceRegionsWithoutAnAssociation) {
    // Works on a copy because the regions are deleted and replaced next.
    const auto customCopy = folder_.path() / "custom.dat";
    std::filesystem::copy_file(std::filesystem::path(CORVANE_TEST_APP_DIR) / "custom.dat", customCopy);
    auto& gl = corvane::core::session();
    gl.customDb = dao::openDatabase(customCopy.string());
    gl.customDb->Execute("DELETE FROM Regions");
    gl.customDb->Execute("INSERT INTO Regions (RegionsID, RegionDesc, StateProvince) VALUES (1, 'Reference Town', 'RT')");
    // Recordsets kept open on the association are closed before the database itself. With it
    // closed, region lookups turn to customDb.
    corvane::core::closePersistentRecordsets();
    gl.assocDb->Close();
    EXPECT_EQ(getRegionText(1, false), "Reference Town - RT");
    EXPECT_EQ(getRegionName(1), "Reference Town");
    // The association has Dallas under this id but the reference table does not, so the fixed text
    // shows that the closed association is not consulted.
    EXPECT_EQ(getRegionText(2, false), "Mount Pleasant - SC");
    EXPECT_FALSE(teamChoices()) << "no association is open";
    gl.customDb->Close();
}

TEST_F(ScheduleFactsTest, TeamChoicesInNameOrderWithTheUsersClubMarked) {
    // The doubled quote is SQL escaping for a single one. The markup characters must come back
    // unchanged, as the list returns names unescaped.
    exec("UPDATE Team SET TeamName = 'Drakes <B>&''s' WHERE TeamID = 4");
    // Collects the ids of the marked teams. It dereferences the result unchecked, so it needs an
    // open association.
    const auto users = [] {
        std::vector<std::int32_t> ids;
        const auto teams = teamChoices();
        for (const auto& t : *teams) {
            if (t.users) ids.push_back(t.id);
        }
        return ids;
    };
    corvane::core::session().humanTeamID = 2;
    std::vector<std::pair<std::int32_t, std::string>> listed;
    const auto teams = teamChoices();
    for (const auto& t : *teams) listed.emplace_back(t.id, t.name);
    EXPECT_EQ(listed, (std::vector<std::pair<std::int32_t, std::string>>{
                          {1, "Anglers"}, {2, "Bears"}, {3, "Comets"}, {4, "Drakes <B>&'s"}, {5, "Eagles"},
                          {6, "Foxes"}, {7, "Gulls"}}))
        << "the names as the clubs spell them";
    EXPECT_EQ(users(), std::vector<std::int32_t>{2});

    // humanTeamID is still 2 here and in the commissioner case, so the empty result comes from the
    // flag alone. Each flag is reset before the next case to keep them separate.
    corvane::core::simulation().unattendedAutoPlay = true;
    EXPECT_TRUE(users().empty()) << "none during unattended play";
    corvane::core::simulation().unattendedAutoPlay = false;
    corvane::core::session().commissionerMode = true;
    EXPECT_TRUE(users().empty()) << "none for the commissioner";
    corvane::core::session().commissionerMode = false;
    corvane::core::session().humanTeamID = 0;
    EXPECT_TRUE(users().empty()) << "no human team";
}
