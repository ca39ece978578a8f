// Libraries that are not good add-ins, for the tests of discovery: built
// once per BROKEN_KIND.
//   1: built for another contract version;
//   2: its entry point throws;
//   3: its class lacks a member the contract requires;
//   4: no entry point at all.
#include <stdexcept>

#include "corvane_addin.h"

#if BROKEN_KIND != 4
namespace {

const char* text(void*) { return "Broken"; }
void nothing(void*) {}

CorvaneAddIn* create() {
    // No initialize: a member every add-in must have.
    return new CorvaneAddIn{nullptr, text, text, text, text, text, nullptr, nullptr, nullptr, nullptr, nothing, nullptr};
}
void destroy(CorvaneAddIn* a) { delete a; }

const CorvaneAddInClass kClasses[] = {{"Broken", create, destroy}};
const CorvaneAddInModule kModule = {BROKEN_KIND == 1 ? 99u : CORVANE_ADDIN_CONTRACT, 1, kClasses};

}  // namespace

extern "C" __attribute__((visibility("default"))) const CorvaneAddInModule* corvane_addin_entry(uint32_t) {
    if (BROKEN_KIND == 2) throw std::runtime_error("the entry point gave up");
    return &kModule;
}
#else
extern "C" __attribute__((visibility("default"))) int not_an_addin() { return 0; }
#endif
