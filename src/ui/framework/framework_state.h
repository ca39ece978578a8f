// What the pages' framework keeps for the run, in the program's context:
// the message service installed behind the write scope's gate, the
// graphics engine, the main window and the open forms.
#pragma once

#include <memory>
#include <vector>

#include "core/app_context.h"

namespace corvane::ui {

class CCommon;
class IGraphicsEngine;
class frmMain;
class IForm;

struct FrameworkState {
    // None: the headless one, made when first asked.
    std::shared_ptr<CCommon> messageService;
    std::shared_ptr<IGraphicsEngine> graphicsEngine;
    std::shared_ptr<frmMain> mainWindow;
    // In load order (forms.h).
    std::vector<std::shared_ptr<IForm>> openForms;
};

inline FrameworkState& framework() { return core::perContext<FrameworkState>(); }

}  // namespace corvane::ui
