// Every hook the program needs, listed once, and the check each start makes
// of them: a hook nobody installed stops the start with its name, rather
// than a step skipped later.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::app {

// The start installs the subsystems' hooks first (installProgramHooks and
// the start-up's own), then the pages' ones (the browser front).
enum class WiringStage { Program, Pages };

struct WiringHook {
    const char* bundle;
    const char* slot;
    const char* name;  // what it does, for the refusal
    WiringStage stage;
    bool (*installed)();
};

const std::vector<WiringHook>& programWiring();

// The hooks of the stage that nobody installed, each as "Bundle.slot (name)".
std::vector<std::string> missingHooks(WiringStage stage);

class WiringRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws WiringRefused naming the first hook of the stage nobody installed.
void checkWiring(WiringStage stage);

}  // namespace corvane::app
