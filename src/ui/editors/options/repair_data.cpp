/*
 * Lets the user pick a patch file, applies it to the open association and reports the outcome in a
 * message box. A click on Command1_2 starts processPatchFile, which gives the patch routine the
 * file, a callback that shows progress in Label1, and a RepairAnswers object that puts the
 * routine's questions to the user. Cancelling the file chooser leaves the dialog open; once a file
 * is chosen, patchChosen_ is set and the dialog closes when the patch has run.
 */
#include "ui/editors/options/repair_data.h"

#include "ui/framework/msgbox.h"
#include "core/paths.h"
#include "maintenance/patch_files.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/common_dialog.h"
#include "ui/framework/file_dialog.h"

#include "ui/framework/question_markup.h"

namespace corvane::ui {
namespace {

// The repair utility's questions come in its own boxes.
class RepairAnswers final : public core::Answerer {
public:
    // The default answer is not used, as the box offers just Yes and No. A result other than Yes
    // counts as No.
    int ask(const std::string& question, int /*defaultAnswer*/) override {
        return ui::msgBox(question, vbYesNo | vbQuestion, maintenance::repairUtilityTitle()) ==
                       vbYes
                   ? core::kConfirmYes
                   : core::kConfirmNo;
    }
    // Turns the structured question into markup and asks it through ask(), so both kinds of
    // question look the same and are answered by the same rule.
    int put(const core::Question& question, int defaultAnswer) override {
        return ask(questionMarkup(question), defaultAnswer);
    }
};

// A verdict without its own case gets the exclamation style, so one added later is shown as a
// warning until it is listed here.
int boxStyle(maintenance::PatchVerdict v) {
    switch (v) {
        case maintenance::PatchVerdict::Unreadable: return vbOKOnly;
        case maintenance::PatchVerdict::Applied: return vbInformation;
        default: return vbExclamation;
    }
}

}  // namespace

std::string frmRepairData::DocName() { return core::programPath("\\html\\repairdata.html"); }

void frmRepairData::load() { setText("Label1", ""); }

void frmRepairData::processPatchFile() {
    // Patch files are the user's: the chooser starts in the home folder.
    CFileDialog files;
    files.DialogTitle = "Select Patch File";
    files.Filter = core::appTitle() + " Patch Files (*.PAT)|*.PAT";
    files.DefaultExt = "PAT";
    const std::string file = files.showOpen(commonDialog1(), core::homePath(""), true);
    if (file.empty()) return;
    // Set before the patch runs, so PatchChosen() is true even when the patch is refused or
    // throws.
    patchChosen_ = true;
    RepairAnswers owner;
    const auto outcome =
        maintenance::applyPatchFile([this](const std::string& text) { setText("Label1", text); }, file, owner);
    // An empty message means there is nothing to report, and the dialog closes without a box.
    if (!outcome.message.empty()) {
        ui::msgBox(outcome.message, boxStyle(outcome.verdict), maintenance::repairUtilityTitle());
    }
    // The reopened association's page may have left its busy state up.
    ui::hideBusyMessage(true);
    close();
}

void frmRepairData::onEvent(dom::Event& e) {
    if (e.type != "click" || !e.srcElement) return;
    const std::string id = e.srcElement->id();
    if (id == "Command1_2") {
        processPatchFile();
    } else if (id == "Command1_3" || id == "CloseBox") {
        close();
    }
}

}  // namespace corvane::ui
