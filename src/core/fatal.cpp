#include "core/fatal.h"

#include "core/msgbox.h"
#include "core/startup.h"

namespace modGlobals {

void assertionFailed(const std::string& text) {
    modUI::msgBox("Assertion Failed: " + text, modUI::vbExclamation, modUI::appTitle() + " Fatal Error");
    saveBadCopyAndExit();
}

}  // namespace modGlobals
