// Answers put through a message service: the user's, where a page supplies
// them, or a test's scripted ones.
#pragma once

#include <string>

#include "core/message_service.h"
#include "core/notices.h"
#include "core/questions.h"

namespace corvane::core {

class AnswersThrough final : public Answerer {
public:
    explicit AnswersThrough(CCommon& service) : service_(service) {}
    // The notices left so far are shown first: what the work said before
    // asking is read before the question.
    int ask(const std::string& question, int defaultAnswer = kConfirmNo) override {
        showNotices();
        return service_.confirm(question, defaultAnswer);
    }

private:
    CCommon& service_;
};

}  // namespace corvane::core
