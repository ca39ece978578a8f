#include "ui/editors/options/repair_data.h"

#include "core/msgbox.h"
#include "core/paths.h"
#include "maintenance/patch_files.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/common_dialog.h"
#include "ui/framework/file_dialog.h"

namespace corvane::ui {

std::string frmRepairData::DocName() { return modGlobals::programPath("\\html\\repairdata.html"); }

void frmRepairData::load() { setText("Label1", ""); }

void frmRepairData::processPatchFile() {
    // 1. Patch files are the user's: the chooser starts in the home folder.
    CFileDialog files;
    files.DialogTitle = "Select Patch File";
    files.Filter = modUI::appTitle() + " Patch Files (*.PAT)|*.PAT";
    files.DefaultExt = "PAT";
    const std::string file = files.showOpen(commonDialog1(), modGlobals::homePath(""), true);
    if (file.empty()) return;
    // 2. to 4.
    patchChosen_ = true;
    modPatch::applyPatchFile([this](const std::string& text) { setText("Label1", text); }, file);
    // The reopened association's page may have left its busy state up.
    modHTML::hideBusyMessage(true);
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
