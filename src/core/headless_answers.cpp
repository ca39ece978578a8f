/*
 * Answers from a script, else with the caller's default, and records what was shown; waiting
 * notices go first in both paths.
 */
#include "core/headless_answers.h"

#include "core/notices.h"
#include "core/write_scope.h"

namespace corvane::core {

int HeadlessAnswers::ask(const std::string& question, int defaultAnswer) {
    showNotices();
    // This way out takes no scripted answer and records no question here.
    if (waitingInsideWrite("question: " + question)) return defaultAnswer;
    return answer(question, defaultAnswer);
}

void HeadlessAnswers::tellFirst(const std::string& text, bool force) {
    showNotices();
    // The text is captured by value, as the call may run after this function has returned; the
    // object must still exist then.
    afterWrite([this, text, force] { tell(text, force); });
}

int HeadlessAnswers::answer(const std::string& question, int defaultAnswer) {
    int given = defaultAnswer;
    if (!scripted_.empty()) {
        given = scripted_.front();
        scripted_.pop_front();
    }
    shown_.push_back({question, true, false, given});
    return given;
}

}  // namespace corvane::core
