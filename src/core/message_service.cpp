/*
 * Puts a gate between callers and the installed message service. Outside an association write the
 * gate passes calls straight on; inside one it postpones notices and answers questions with their
 * default. When no service is installed, a headless one is made that records each prompt and can
 * answer from a script.
 */
#include "core/message_service.h"

#include "core/assoc_data.h"
#include "core/globals.h"
#include "core/write_scope.h"
#include "core/msgbox.h"
#include "core/startup.h"

namespace corvane::core {

int CHeadlessCommon::inform(const std::string& prompt, bool force) {
    shown_.push_back({prompt, false, force, 0});
    // An unforced notice ends here, recorded but not displayed; a forced one goes on to the log
    // and the message box.
    if (!force) return 0;
    modGlobals::writeDebugLog(prompt, true, false);
    modUI::msgBox(prompt, modUI::vbInformation);
    return 0;
}

int CHeadlessCommon::confirm(const std::string& prompt, int defaultAnswer) {
    int answer = defaultAnswer;
    // Scripted answers are used up in order, then the default applies: with 6 and 7 scripted and a
    // default of 2, three questions get 6, 7 and 2.
    if (!scripted_.empty()) {
        answer = scripted_.front();
        scripted_.pop_front();
    }
    shown_.push_back({prompt, true, false, answer});
    return answer;
}

}  // namespace corvane::core

namespace corvane::core {
namespace {

CCommon& installedService() {
    auto& service = modGlobals::g().messageService;
    // Made on first use and kept in the globals, so a service installed there later takes over for
    // the calls that follow.
    if (!service) service = std::make_shared<CHeadlessCommon>();
    return *service;
}

// What every caller reaches: a notice asked for inside a write waits for
// the write's end; a question there cannot be asked and takes its default.
class CWriteScopeGate final : public CCommon {
public:
    int inform(const std::string& prompt, bool force) override {
        if (!modGlobals::associationWriteOpen()) return installedService().inform(prompt, force);
        // The prompt is captured by value because the caller's string may be gone by the time this
        // runs. The service is looked up only then, so one installed in the meantime gets the
        // notice.
        afterWrite([prompt, force] { installedService().inform(prompt, force); });
        return 0;
    }
    int confirm(const std::string& prompt, int defaultAnswer) override {
        if (waitingInsideWrite("question: " + prompt)) return defaultAnswer;
        return installedService().confirm(prompt, defaultAnswer);
    }
};

}  // namespace
}  // namespace corvane::core

namespace modGlobals {

corvane::core::CCommon& common() {
    static corvane::core::CWriteScopeGate gate;
    return gate;
}

corvane::core::CCommon& installedMessageService() { return corvane::core::installedService(); }

}  // namespace modGlobals
