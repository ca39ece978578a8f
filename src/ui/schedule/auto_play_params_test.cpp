// The stop conditions of a run of days, driven headless as a user answers
// them: stored only by OK, and without a club only the news issue's.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/user_settings.h"
#include "ui/widgets/tests/dialogs_fixture.h"
#include "ui/framework/tests/ui_test_support.h"
#include "ui/schedule/auto_play_params.h"

namespace corvane::ui {
namespace {

using test::post;
using test::ScriptedUser;

bool isAutoPlayOptions(const dom::Document& d) { return d.getElementById("chkInjury") != nullptr; }

class AutoPlayParamsTest : public corvane::test::DialogsFixture {
protected:
    // The dialog's answer when the user ticks boxes and presses a button.
    bool runOptions(const std::vector<std::string>& ticked, const char* button,
                    std::vector<std::string>* enabled = nullptr) {
        ScriptedUser user({{isAutoPlayOptions, [&](const dom::Document& d) {
                                std::map<std::string, std::string> values;
                                for (const auto& box : ticked) values[box] = "true";
                                if (enabled) {
                                    for (const auto& c : frmAutoPlayParams::kConditions)
                                        if (!d.getElementById(c.box)->disabled()) enabled->push_back(c.box);
                                }
                                post(d, button, "click", 0, values);
                            }}});
        frmAutoPlayParams dialog;
        dialog.show();
        EXPECT_TRUE(user.finished());
        return dialog.Cancelled();
    }
    const core::UserOptions& options() { return core::settings().userOptions; }
};

TEST_F(AutoPlayParamsTest, StopConditionsAreStoredByOkOnlyAndReadBack) {
    // First start: every condition off. OK stores the two ticked ones.
    EXPECT_FALSE(runOptions({"chkDL", "chkNewPos"}, "Command1"));
    EXPECT_TRUE(options().stopDLEligible);
    EXPECT_TRUE(options().stopNewPos);
    EXPECT_FALSE(options().stopInjury);
    // Read from the file again, as at the next start.
    core::settings().userOptions = {};
    ASSERT_TRUE(core::loadUserSettings());
    core::applyUserOptions();
    EXPECT_TRUE(options().stopDLEligible);
    EXPECT_TRUE(options().stopNewPos);

    // Cancel abandons the run and stores nothing; the close box stores
    // nothing either but lets the run go ahead.
    EXPECT_TRUE(runOptions({"chkInjury"}, "Command2"));
    EXPECT_FALSE(options().stopInjury);
    EXPECT_FALSE(runOptions({"chkInjury"}, "CloseBox"));
    EXPECT_FALSE(options().stopInjury);
    EXPECT_TRUE(options().stopDLEligible);

    // Esc is Cancel.
    ScriptedUser escapes({{isAutoPlayOptions, [](const dom::Document& d) { post(d, "", "keydown", kKeyEscape); }}});
    frmAutoPlayParams dialog;
    dialog.show();
    EXPECT_TRUE(escapes.finished());
    EXPECT_TRUE(dialog.Cancelled());
}

TEST_F(AutoPlayParamsTest, WithoutAClubOnlyTheNewsIssueConditionCanChange) {
    core::session().humanTeamID = 0;
    std::vector<std::string> enabled;
    EXPECT_FALSE(runOptions({"chkKVSN"}, "Command1", &enabled));
    EXPECT_EQ(enabled, std::vector<std::string>{"chkKVSN"});
    EXPECT_TRUE(options().stopKVSN);
    EXPECT_FALSE(options().stopDLEligible);
}

}  // namespace
}  // namespace corvane::ui
