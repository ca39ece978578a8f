// The advanced simulation options on an open association: what Reset to
// Default and OK leave in CustomSettings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/framework/tests/page_lifecycle_test_support.h"
#include "sim/model/custom_weights.h"
#include "ui/editors/options/advanced_sim_options.h"
#include "ui/framework/ui_session.h"
#include "ui/framework/tests/ui_test_support.h"

namespace corvane::ui {
namespace {

using corvane::Variant;

class AdvancedSimOptionsTest : public corvane::test::PageLifecycleTest {
protected:
    // The rows as "name=value", in the order they were added.
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        auto rs = db().OpenRecordset("SELECT SettingsName, SettingsValue FROM CustomSettings ORDER BY rowid",
                                     dao::dbOpenSnapshot);
        for (; !rs->IsEOF(); rs->MoveNext()) out.push_back(rs->getValue(0).toText() + "=" + rs->getValue(1).toText());
        return out;
    }
    static std::vector<std::string> allAt(const std::string& hr) {
        std::vector<std::string> out{"UseCustomSettings=-1"};
        for (const char* name : sim::kCustomWeightNames)
            out.push_back(std::string(name) + "=" + (std::string(name) == "hitHomeRun" ? hr : "50"));
        return out;
    }
};

TEST_F(AdvancedSimOptionsTest, ResetAndOkLeaveTheRowsTheyShould) {
    ASSERT_TRUE(open());
    struct Case {
        const char* what;
        int storedHomeRuns;  // 0: no rows stored
        int resetAnswer;     // 0: no reset
        std::vector<std::string> after;
        int keyAfterReset = 0;  // a key released in the Singles box that leaves its text as it is
    };
    const Case cases[] = {
        {"no rows: OK writes the marker and eight neutral weights", 0, 0, allAt("50")},
        {"stored weights are shown and written again", 70, 0, allAt("70")},
        {"a reset that moves a slider: OK writes the rows again, all 50", 70, core::kConfirmYes, allAt("50")},
        {"a reset with every slider at 50: OK leaves no row", 50, core::kConfirmYes, {}},
        {"a reset answered No changes nothing", 70, core::kConfirmNo, allAt("70")},
        {"Tab into a box after a reset with every slider at 50 changes no text: OK leaves no row", 50,
         core::kConfirmYes, {}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::deleteCustomSettings();
        if (c.storedHomeRuns) {
            sim::CustomWeights w;
            w.fill(sim::kCustomWeightNeutral);
            w[7] = c.storedHomeRuns;
            sim::writeCustomWeights(w);
        }
        frmAdvancedSimOptions dialog;
        dialog.prepare();
        EXPECT_EQ(dialog.sliderValue(7), c.storedHomeRuns ? c.storedHomeRuns : 50);
        EXPECT_EQ(dialog.document()->getElementById("txtHit_3")->value(),
                  std::to_string(c.storedHomeRuns ? c.storedHomeRuns : 50));
        if (c.resetAnswer) {
            common_->scriptAnswer(c.resetAnswer);
            dialog.resetToDefault();
            // The reset deletes at once; No keeps them.
            if (c.resetAnswer == core::kConfirmYes) EXPECT_TRUE(rows().empty());
        }
        if (c.keyAfterReset) {
            // Shown, so that its events reach it.
            uiSession().openWindow(dialog.document(), WindowPlace{0, 0, 540, 490, {}, true});
            uiSession().receive(test::eventFor(*dialog.document(), "txtHit_0", "keyup", c.keyAfterReset));
            uiSession().closeWindow(*dialog.document());
        }
        dialog.ok();
        EXPECT_EQ(rows(), c.after);
        EXPECT_EQ(sim::customWeightsInForce(), !c.after.empty());
    }
}

// Weights that would take an outcome setting of the engine file out of its
// range are refused at OK with the setting, the value and the range, and
// nothing is written; the dialog stays for the user to move a slider.
TEST_F(AdvancedSimOptionsTest, OkRefusesWeightsThatTakeASettingOutOfItsRange) {
    ASSERT_TRUE(open());
    sim::deleteCustomSettings();
    frmAdvancedSimOptions dialog;
    dialog.prepare();
    // Every play a hit: the outs in play fall to 1.045 - 0.49 - 0.5.
    auto slide = [&](const char* id, const char* value) { dialog.document()->getElementById(id)->setValue(value); };
    slide("sldResult_0", "1");
    slide("sldResult_1", "100");
    const std::size_t before = prompts().size();
    dialog.ok();
    EXPECT_TRUE(rows().empty());
    ASSERT_EQ(prompts().size(), before + 1);
    const std::string said = prompts().back();
    for (const char* part : {"//SIMULATION_ENGINE/ADJUST_HIT_INTO_AN_OUT@Value", "0.055", "0.5 to 3"}) {
        EXPECT_NE(said.find(part), std::string::npos) << said;
    }
    // Within the ranges OK writes them.
    slide("sldResult_1", "50");
    dialog.ok();
    EXPECT_EQ(rows().size(), 9u);
}

}  // namespace
}  // namespace corvane::ui
