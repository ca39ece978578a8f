// "Repair Data File Options": chooses a patch file and applies it to the
// open association. Once a file has been chosen the program ends when the
// options dialog closes, whatever the patch's outcome.
#pragma once

#include <cstdint>
#include <string>

#include "ui/framework/html_dialog.h"

namespace corvane::ui {

class frmRepairData : public CHtmlDialog {
public:
    // IGenericHostCallBack
    std::string DocName() override;
    std::int32_t InitialHeight() override { return 4200; }
    std::int32_t InitialWidth() override { return 6600; }

    bool PatchChosen() const { return patchChosen_; }

    // "Load and Process a Patch File...".
    void processPatchFile();

protected:
    void load() override;
    void onEvent(dom::Event& e) override;

private:
    bool patchChosen_ = false;
};

}  // namespace corvane::ui
