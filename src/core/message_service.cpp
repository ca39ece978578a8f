#include "core/message_service.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/startup.h"

namespace corvane::core {

int CHeadlessCommon::inform(const std::string& prompt, bool force) {
    shown_.push_back({prompt, false, force, 0});
    if (!force) return 0;
    modGlobals::writeDebugLog(prompt, true, false);
    modUI::msgBox(prompt, modUI::vbInformation);
    return 0;
}

int CHeadlessCommon::confirm(const std::string& prompt, int defaultAnswer) {
    int answer = defaultAnswer;
    if (!scripted_.empty()) {
        answer = scripted_.front();
        scripted_.pop_front();
    }
    shown_.push_back({prompt, true, false, answer});
    return answer;
}

}  // namespace corvane::core

namespace modGlobals {

corvane::core::CCommon& common() {
    auto& service = g().messageService;
    if (!service) service = std::make_shared<corvane::core::CHeadlessCommon>();
    return *service;
}

}  // namespace modGlobals
