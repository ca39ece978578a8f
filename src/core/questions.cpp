/*
 * Gives Answerer its fallbacks: put() flattens a question and its paragraphs to plain words for
 * ask(), tellFirst() leaves a notice, and defaultAnswers() hands out an answerer that returns the
 * default it is given.
 */
#include "core/questions.h"

#include "core/notices.h"

namespace corvane::core {

int Answerer::put(const Question& question, int defaultAnswer) {
    // The links are dropped here; an answerer that can show them overrides put().
    return ask(plainWords(question.text, question.paragraphs), defaultAnswer);
}

void Answerer::tellFirst(const std::string& text, bool force) { leaveNotice(text, force); }

Answerer& defaultAnswers() {
    struct Defaults final : Answerer {
        int ask(const std::string&, int defaultAnswer) override { return defaultAnswer; }
    };
    // Stateless: one serves every context.
    static Defaults defaults;
    return defaults;
}

}  // namespace corvane::core
