#include "ui/framework/message_service.h"
#include "ui/framework/question_markup.h"

#include "core/assoc_data.h"
#include "core/debug_log.h"
#include "core/app_context.h"
#include "core/notices.h"
#include "core/write_scope.h"
#include "ui/framework/framework_state.h"
#include "ui/framework/msgbox.h"

namespace corvane::ui {

int CHeadlessUserCommon::inform(const std::string& prompt, bool force) {
    user_.tell(prompt, force);
    return 0;
}

int CHeadlessUserCommon::confirm(const std::string& prompt, int defaultAnswer) {
    return user_.answer(prompt, defaultAnswer);
}

void CHeadlessCommon::tell(const std::string& text, bool force) {
    HeadlessAnswers::tell(text, force);
    if (!force) return;
    core::writeDebugLog(text, true, false);
    ui::msgBox(text, vbInformation);
}

}  // namespace corvane::ui

namespace corvane::ui {
namespace {

CCommon& installedService() {
    auto& service = corvane::ui::framework().messageService;
    if (!service) service = std::make_shared<CHeadlessCommon>();
    return *service;
}

// What every caller reaches: a notice asked for inside a write waits for
// the write's end; a question there cannot be asked and takes its default.
class CWriteScopeGate final : public CCommon {
public:
    int inform(const std::string& prompt, bool force) override {
        if (!core::associationWriteOpen()) return installedService().inform(prompt, force);
        core::afterWrite([prompt, force] { installedService().inform(prompt, force); });
        return 0;
    }
    int confirm(const std::string& prompt, int defaultAnswer) override {
        if (core::waitingInsideWrite("question: " + prompt)) return defaultAnswer;
        return installedService().confirm(prompt, defaultAnswer);
    }
};

}  // namespace
}  // namespace corvane::ui

namespace corvane::ui {

corvane::ui::CCommon& common() {
    // Stateless: it hands on to the current context's service.
    static corvane::ui::CWriteScopeGate gate;
    return gate;
}

corvane::ui::CCommon& installedMessageService() { return corvane::ui::installedService(); }

void installNoticesOnThePages() {
    core::noticeHooks().showOnThePages = [](const core::Notice& notice) {
        installedService().inform(noticeMarkup(notice), notice.force);
    };
}

}  // namespace corvane::ui
