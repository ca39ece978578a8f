// Answers put through a message service: the user's, where a page supplies
// them, or a test's scripted ones.
#pragma once

#include <string>

#include "core/notices.h"
#include "core/questions.h"
#include "ui/framework/message_service.h"
#include "ui/framework/question_markup.h"

namespace corvane::ui {

class AnswersThrough final : public core::Answerer {
public:
    explicit AnswersThrough(CCommon& service) : service_(service) {}
    // The notices left so far are shown first: what the work said before
    // asking is read before the question.
    int ask(const std::string& question, int defaultAnswer = core::kConfirmNo) override {
        core::showNotices();
        return service_.confirm(question, defaultAnswer);
    }
    // The page shows the question with its links.
    int put(const core::Question& question, int defaultAnswer = core::kConfirmNo) override {
        return ask(questionMarkup(question), defaultAnswer);
    }
    void tellFirst(const std::string& text, bool force = false) override {
        core::showNotices();
        service_.inform(text, force);
    }

private:
    CCommon& service_;
};

}  // namespace corvane::ui
