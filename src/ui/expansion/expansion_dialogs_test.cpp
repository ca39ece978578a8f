// The expansion options dialog driven headless on a sandbox association of
// 16 clubs: the structures it offers, the default layout and the swap of a
// pick, the refusals of Continue, and the one write Continue makes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/app_context.h"
#include "ui/framework/framework_state.h"
#include "ui/framework/message_service.h"
#include "creation/build_sequence.h"
#include "creation/tests/creation_fixture.h"
#include "maintenance/expansion/expansion.h"
#include "ui/expansion/expansion_dialogs.h"

namespace {

using namespace corvane::creation;
using namespace corvane::league;
using corvane::maintenance::expansionChoice;
using corvane::ui::frmExpansionOptions;

// Gives each test a new association of two leagues with two divisions of four clubs. The message
// service is replaced by a headless one that records what is shown and answers confirmations from
// a script; common_ shares it with the framework so the tests can reach both.
class ExpansionOptionsTest : public corvane::creation::testing::CreationTest {
protected:
    void SetUp() override {
        CreationTest::SetUp();
        common_ = std::make_shared<corvane::ui::CHeadlessCommon>();
        corvane::ui::framework().messageService = common_;
        buildSandbox(ac_16Teams_2Leagues_2Div_4PerDiv, "Options Test");
    }
    // A set drops duplicates, so its size equals the number of lists read only when no two show
    // the same club. A list not in use would add -1.
    std::set<std::int32_t> shownTeams(frmExpansionOptions& d, int leagues, int divisions, int slots) {
        std::set<std::int32_t> teams;
        for (int l = 1; l <= leagues; ++l)
            for (int dv = 1; dv <= divisions; ++dv)
                for (int k = 0; k < slots; ++k) teams.insert(d.listTeam(l, dv, k));
        return teams;
    }
    std::shared_ptr<corvane::ui::CHeadlessCommon> common_;
};

TEST_F(ExpansionOptionsTest, OffersLargerStructuresLaysOutEveryClubOnceAndSwapsAPick) {
    frmExpansionOptions dialog;
    dialog.prepare();
    auto doc = dialog.document();
    auto options = doc->getElementById("cmbConfiguration")->options();
    ASSERT_GT(options.length(), 0u);
    // The offer keeps the order of the dialog's own table, so the first item is the first
    // structure there with more than 16 teams.
    EXPECT_EQ(options.item(0)->innerText(), "1 League, 18 Teams, 2 9 Team Divisions");
    for (std::size_t i = 0; i < options.length(); ++i)
        EXPECT_GT(corvane::league::countTeamsInConfiguration(options.item(i)->attributeLong("value")), 16);

    dialog.chooseConfiguration(ac_20Teams_2Leagues_2Div_5PerDiv);
    EXPECT_NE(doc->getElementById("lblExpansionVerbiage")->innerText().find("This will require 4 expansion teams."),
              std::string::npos);
    // Every club stands in one list; the clubs fill the open slots first, so
    // the new ones (17 to 20) take the last four.
    const auto teams = shownTeams(dialog, 2, 2, 5);
    // Twenty different numbers with 1 as the lowest and 20 as the highest can only be 1 to 20,
    // each once.
    EXPECT_EQ(teams.size(), 20u);
    EXPECT_EQ(*teams.begin(), 1);
    EXPECT_EQ(*teams.rbegin(), 20);
    // Index 4 is the fifth slot, which the old divisions of four did not have; it takes the next
    // division's first club.
    EXPECT_EQ(dialog.listTeam(1, 1, 4), 5);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(dialog.listTeam(2, 2, k), 16 + k);
    EXPECT_EQ(dialog.listTeam(1, 3, 0), -1);
    // The 16 existing clubs fill options 0 to 15, so the first new club is option 16.
    EXPECT_EQ(doc->getElementById("cboTeamDiv1L1_0")->options().item(16)->innerText(), "[ Expansion Team 1 ]");

    // Picking in one list the club another shows swaps the two.
    const std::int32_t first = dialog.listTeam(1, 1, 0), other = dialog.listTeam(2, 2, 4);
    ASSERT_EQ(other, 20);
    auto list = doc->getElementById("cboTeamDiv1L1_0");
    // The selection is moved before pickTeam() is called, as a user's change would do; the tag
    // still names the old club at that point.
    for (std::size_t i = 0; i < list->options().length(); ++i)
        if (list->options().item(i)->attributeLong("value") == other) list->setSelectedIndex(static_cast<int>(i));
    dialog.pickTeam("cboTeamDiv1L1_0");
    EXPECT_EQ(dialog.listTeam(1, 1, 0), other);
    EXPECT_EQ(dialog.listTeam(2, 2, 4), first);
    EXPECT_EQ(shownTeams(dialog, 2, 2, 5).size(), 20u);
}

TEST_F(ExpansionOptionsTest, ContinueRefusesMissingDetailsAndThenWritesTheExpansionOnce) {
    frmExpansionOptions dialog;
    int callerWrites = 0;
    dialog.inSameWrite = [&] { ++callerWrites; };
    dialog.prepare();
    dialog.chooseConfiguration(ac_20Teams_2Leagues_2Div_5PerDiv);
    // Set after prepare(), because loading the dialog clears earlier choices. Club 1 is complete,
    // so the check gets as far as club 2 and its region 0, and no confirmation is asked.
    expansionChoice(1) = {"Mariners", 12};
    expansionChoice(2) = {"Pilots", 0};  // no region
    dialog.continueExpansion();
    ASSERT_FALSE(common_->shown().empty());
    EXPECT_NE(common_->shown().back().prompt.find("Expansion teams must be assigned a region and nickname"),
              std::string::npos);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Team"), 16);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ExpansionParams"), 0);

    // Completes clubs 2 to 4, with regions 32 to 34, so the next Continue reaches the
    // confirmation, and No must leave the tables alone.
    for (int i = 2; i <= 4; ++i) expansionChoice(i) = {"Club" + std::to_string(i), 30 + i};
    common_->scriptAnswer(corvane::core::kConfirmNo);
    dialog.continueExpansion();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Team"), 16);
    EXPECT_TRUE(dialog.Cancelled());

    common_->scriptAnswer(corvane::core::kConfirmYes);
    dialog.continueExpansion();
    EXPECT_FALSE(dialog.Cancelled());
    EXPECT_EQ(callerWrites, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Team"), 20);
    // One row for each club of the new structure, the 16 old ones included, not just the 4 added.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ExpansionParams"), 20);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT TeamID) FROM ExpansionParams"), 20);
    // Counts the divisions whose sequence starts at 1 and ends at their number of clubs; two
    // leagues of two divisions make 4.
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT LeagueID, DivisionID FROM ExpansionParams GROUP BY LeagueID, "
                    "DivisionID HAVING MIN(Sequence) = 1 AND MAX(Sequence) = COUNT(*))"),
              4);
    // A second click of Continue writes nothing more.
    common_->scriptAnswer(corvane::core::kConfirmYes);
    // A Yes is ready, but the applied flag ends the call before the question is asked.
    dialog.continueExpansion();
    EXPECT_EQ(callerWrites, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Team"), 20);
}

}  // namespace
