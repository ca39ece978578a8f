// The online owner's free-agent goals window and the name of a new goal,
// headless on the records fixture (club 1 the owner's): the checks and their
// messages, the terms of the offer sheet, the goal's players in the order
// they were added, and what Submit deletes and sends.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/login_state.h"
#include "ui/framework/main_window.h"
#include "ui/framework/message_service.h"
#include "ui/framework/msgbox.h"
#include "core/work_db.h"
#include "core/world_info.h"
#include "records/tests/records_fixture.h"
#include "ui/draft/fa_profile.h"

namespace corvane::ui {
namespace {

// Gives each test its own work database, a message service that records prompts, and club 1 as the
// owner. The window's outside dialogs and the upload are replaced by the fields below.
class GoalsWindowTest : public corvane::test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // A failed ASSERT in the base SetUp() only leaves that function, so the rest has to be
        // stopped here.
        if (HasFatalFailure()) return;
        common_ = std::make_shared<ui::CHeadlessCommon>();
        corvane::ui::framework().messageService = common_;
        ASSERT_TRUE(core::buildWorkDatabase());
        corvane::ui::mainWindow() = std::make_shared<ui::frmMain>();
        core::setHumanTeamID(1);
        const std::int32_t scout = scalar("SELECT ScoutID FROM Team WHERE TeamID = 1").toLong();
        // Rates every free agent present at this point. The player inserted afterwards gets no
        // rating, and free_ is read before he exists, so free_ is exactly the list the window
        // should offer.
        exec("INSERT INTO ScoutEvals (PlayerID, ScoutID, Contact, Power) SELECT PlayerID, ?, 60, 40 FROM Player "
             "WHERE PlayerID NOT IN (SELECT PlayerID FROM TeamPlayer)",
             {scout});
        auto rs = db().OpenRecordset("SELECT PlayerID FROM Player WHERE PlayerID NOT IN (SELECT PlayerID FROM "
                                     "TeamPlayer) ORDER BY PlayerID",
                                     dao::dbOpenSnapshot, 0);
        for (; !rs->IsEOF(); rs->MoveNext()) free_.push_back(rs->getValue(0).toLong());
        // One more free agent whom the owner's scout has not seen.
        exec("INSERT INTO Player (PlayerID, FirstName, LastName, PrimaryPos, Age) VALUES (9901, 'Unseen', 'Man', 6, 30)");
        // A goal of another club, named in another case.
        exec("INSERT INTO FASigningGoals (TeamID, GoalID, Description) VALUES (2, 'X2', 'BULLPEN HELP')");
    }
    // Releases the main window and closes the work database before the base fixture cleans up.
    void TearDown() override {
        corvane::ui::mainWindow().reset();
        core::closeWorkDatabase();
        RecordsTest::TearDown();
    }
    std::string lastMessage() const { return common_->shown().empty() ? "" : common_->shown().back().prompt; }
    std::int32_t count(const std::string& sql, const std::vector<Variant>& params = {}) {
        return scalar(sql, params).toLong();
    }
    // Swaps in the test's functions before the page is prepared. They read the fixture's fields at
    // each call, so a test can change terms_ or uploads_ between two commands on the same window.
    void open(frmFAProfile& w) {
        w.askGoalName = [this]() -> std::optional<std::string> {
            // Names are used up from the front; an empty list acts like a cancelled dialog.
            if (names_.empty()) return std::nullopt;
            std::string n = names_.front();
            names_.erase(names_.begin());
            return n;
        };
        w.askTerms = [this](std::int32_t, std::int32_t) { return terms_; };
        w.submitFile = [this](std::int32_t team) {
            submitted_.push_back(team);
            return uploads_;
        };
        w.prepare();
    }
    bool disabled(const frmFAProfile& w, const char* id) { return w.document()->getElementById(id)->disabled(); }

    std::shared_ptr<ui::CHeadlessCommon> common_;
    // In PlayerID order, which the comparison with the sorted offer relies on.
    std::vector<std::int32_t> free_;
    std::vector<std::string> names_;
    std::optional<std::pair<std::int32_t, std::int32_t>> terms_;
    // One entry per call of the upload, holding the club, whether or not the call succeeded.
    std::vector<std::int32_t> submitted_;
    bool uploads_ = true;
};

TEST_F(GoalsWindowTest, ChecksTermsAndTheGoalsPlayersInTheOrderAdded) {
    // The test uses free_[0] and free_[1], so it stops here instead of reading past the end.
    ASSERT_GE(free_.size(), 2u);
    frmFAProfile w;
    open(w);
    // No goal: steps 2 and 3 off, and nothing to submit.
    EXPECT_TRUE(disabled(w, "cboGoals"));
    EXPECT_TRUE(disabled(w, "ovsDeleteGoal"));
    EXPECT_EQ(w.document()->getElementById("gridArea")->style().get("display"), "none");
    EXPECT_FALSE(w.submitGoals());
    EXPECT_EQ(lastMessage(), "Please create at least one goal with at least one player assigned to it.");
    EXPECT_TRUE(submitted_.empty());
    // Only the free agents the owner's scout has seen are offered.
    std::vector<std::int32_t> offered = w.rowsOf(frmFAProfile::kHitters);
    const auto pitchers = w.rowsOf(frmFAProfile::kPitchers);
    offered.insert(offered.end(), pitchers.begin(), pitchers.end());
    // The offer comes from two grids in no fixed order, so it is sorted to compare with free_.
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, free_);

    names_ = {"Shortstop"};
    w.newGoal();
    EXPECT_FALSE(disabled(w, "cboGoals"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM FASigningGoals WHERE TeamID = 1 AND Description = 'Shortstop' AND "
                    "LENGTH(GoalID) = 32"),
              1);
    // Creating a goal also selects it, which brings up its still empty grid.
    EXPECT_EQ(w.gridShown(), frmFAProfile::kGoal);
    EXPECT_TRUE(w.rowsOf(frmFAProfile::kGoal).empty());

    // The fixture decides whether this player is a hitter or a pitcher, so his grid is looked up.
    const int grid = [&] {
        const auto h = w.rowsOf(frmFAProfile::kHitters);
        return std::find(h.begin(), h.end(), free_[0]) != h.end() ? frmFAProfile::kHitters : frmFAProfile::kPitchers;
    }();
    const int grid2 = [&] {
        const auto h = w.rowsOf(frmFAProfile::kHitters);
        return std::find(h.begin(), h.end(), free_[1]) != h.end() ? frmFAProfile::kHitters : frmFAProfile::kPitchers;
    }();
    w.showGrid(grid);
    // showGrid() has just cleared the selections, so this must be refused, and without marking
    // anything as unsubmitted.
    w.addPlayer();
    EXPECT_EQ(lastMessage(), "Please select a player.");
    EXPECT_FALSE(w.unsubmittedChanges());
    w.clickRow(grid, free_[0]);
    EXPECT_FALSE(disabled(w, "cmdAdd"));
    // Three years at 10 percent, which the query further down reads back as one number.
    terms_ = std::make_pair(3, 10);
    w.addPlayer();
    EXPECT_TRUE(w.unsubmittedChanges());
    EXPECT_TRUE(disabled(w, "cmdAdd"));
    // In a goal already: refused.
    w.clickRow(grid, free_[0]);
    w.addPlayer();
    EXPECT_EQ(lastMessage(), "This player is already assigned to a goal.  Players may only be in 1 signing goal.");
    // The sheet closed without an offer adds nothing, right after one that did.
    w.showGrid(grid2);
    w.clickRow(grid2, free_[1]);
    // Clears the earlier terms, so a leftover offer in the window would show up as a second row in
    // the count.
    terms_.reset();
    w.addPlayer();
    EXPECT_EQ(count("SELECT COUNT(*) FROM FASigningGoalPlayers"), 1);
    // A higher raise added later stays after him.
    w.clickRow(grid2, free_[1]);
    // A 50 percent raise against the first player's 10 would come first if the goal were ordered
    // by raise.
    terms_ = std::make_pair(1, 50);
    w.addPlayer();
    w.showGrid(frmFAProfile::kGoal);
    EXPECT_EQ(w.rowsOf(frmFAProfile::kGoal), (std::vector<std::int32_t>{free_[0], free_[1]}));
    // Folds both stored terms into one value: 3 * 100 + 10 = 310.
    EXPECT_EQ(count("SELECT Years * 100 + PercentIncrease FROM FASigningGoalPlayers WHERE PlayerID = ?", {free_[0]}),
              310);

    // An empty second goal goes at Submit; the failed upload keeps the window open.
    names_ = {"Nobody yet"};
    w.newGoal();
    uploads_ = false;
    // The empty goal is deleted before the upload is tried, so it is gone although this submission
    // fails, and the changes still count as unsubmitted.
    EXPECT_FALSE(w.submitGoals());
    EXPECT_EQ(count("SELECT COUNT(*) FROM FASigningGoals WHERE Description = 'Nobody yet'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FASigningGoals WHERE TeamID = 1"), 1);
    EXPECT_TRUE(w.unsubmittedChanges());
    uploads_ = true;
    EXPECT_TRUE(w.submitGoals());
    EXPECT_FALSE(w.unsubmittedChanges());
    // One entry for the failed upload and one for the good one. The refusal at the start, with no
    // goals, never got as far as the upload.
    EXPECT_EQ(submitted_, (std::vector<std::int32_t>{1, 1}));
    // The other club's goal is never touched.
    EXPECT_EQ(count("SELECT COUNT(*) FROM FASigningGoals WHERE TeamID = 2"), 1);
}

// Follows two goals through a refused submission, a declined question and two deletions.
TEST_F(GoalsWindowTest, EmptyGoalsStayUntilOneHasAPlayerAndDeletingAGoalDeletesItsPlayers) {
    frmFAProfile w;
    open(w);
    names_ = {"First", "Second"};
    w.newGoal();
    // The goal created last stays selected, so the player added below goes into "Second".
    w.newGoal();
    EXPECT_FALSE(w.submitGoals());
    EXPECT_EQ(lastMessage(), "Please create at least one goal with at least one player assigned to it.");
    // With no player in either goal the submission stops before the clean-up, so both remain.
    EXPECT_EQ(count("SELECT COUNT(*) FROM FASigningGoals WHERE TeamID = 1"), 2);
    const auto h = w.rowsOf(frmFAProfile::kHitters);
    ASSERT_FALSE(h.empty());
    w.showGrid(frmFAProfile::kHitters);
    w.clickRow(frmFAProfile::kHitters, h[0]);
    terms_ = std::make_pair(2, 0);
    w.addPlayer();
    EXPECT_EQ(count("SELECT COUNT(*) FROM FASigningGoalPlayers"), 1);
    // Close, asked to submit, answered No: nothing sent.
    common_->scriptAnswer(core::kConfirmNo);
    // The question appears because the add above left unsubmitted changes. The scripted answer has
    // to be set before the call, as the question is asked inside it.
    w.closeWithQuestion();
    EXPECT_EQ(lastMessage(), "Would you like to submit your free agent goals to the commissioner at this time?");
    EXPECT_TRUE(submitted_.empty());
    // Delete the selected goal (Second, with the player), with Yes.
    common_->scriptAnswer(core::kConfirmYes);
    w.deleteGoal();
    EXPECT_EQ(lastMessage(), "Are you sure you want to delete goal 'Second'");
    EXPECT_EQ(count("SELECT COUNT(*) FROM FASigningGoals WHERE TeamID = 1"), 1);
    // The players go with their goal, so no row is left pointing at a deleted GoalID.
    EXPECT_EQ(count("SELECT COUNT(*) FROM FASigningGoalPlayers"), 0);
    common_->scriptAnswer(core::kConfirmYes);
    // The first deletion moved the selection to "First"; removing that too empties the list and
    // switches the controls off.
    w.deleteGoal();
    EXPECT_TRUE(disabled(w, "cboGoals"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM FASigningGoals WHERE TeamID = 1"), 0);
}

// Runs each name through a fresh dialog, since an accepted GoalName would make OKToUnload() skip
// the check.
TEST_F(GoalsWindowTest, AGoalsNameIsNeededAndUniqueInAnyCase) {
    // The lower-case name collides with the other club's "BULLPEN HELP", which covers both case
    // and club. The quotes must reach the database unchanged, and a name of spaces is accepted as
    // typed.
    struct Case {
        const char* typed;
        const char* refusal;  // nullptr: accepted as typed
    } cases[] = {{"", "Invalid goal name"},
                 {"bullpen help", "Goal name must be unique."},
                 {"O'Brien's \"ace\"", nullptr},
                 {"   ", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        frmNameGoal d;
        d.prepare();
        d.document()->getElementById("txtGoalName")->setValue(c.typed);
        // Counted beforehand so that an accepted name can be shown to raise no message.
        const std::size_t before = common_->shown().size();
        EXPECT_EQ(d.validate(), c.refusal == nullptr);
        if (c.refusal) {
            EXPECT_EQ(lastMessage(), c.refusal);
            // The close box is validated the same way.
            EXPECT_FALSE(d.OKToUnload());
        } else {
            EXPECT_EQ(d.GoalName, c.typed);
            EXPECT_EQ(common_->shown().size(), before);
        }
    }
    frmNameGoal cancelled;
    cancelled.prepare();
    // Set by hand in place of the Cancel button; the window may then close although GoalName is
    // empty.
    cancelled.Cancelled = true;
    EXPECT_TRUE(cancelled.OKToUnload());
}

}  // namespace
}  // namespace corvane::ui
