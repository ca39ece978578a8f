// Who answers where nobody watches a page (unattended runs, tests): a
// question takes the next scripted answer, else the caller's default; every
// question and message is kept, in order, with its answer.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/questions.h"

namespace corvane::core {

class HeadlessAnswers : public Answerer {
public:
    struct Shown {
        std::string prompt;
        bool question = false;
        bool forced = false;
        int answer = 0;
    };

    // What the work said so far is shown first: it is read before the
    // question. Nobody can answer inside a write: the default stands.
    int ask(const std::string& question, int defaultAnswer = kConfirmNo) override;
    // Told after what was said so far, and after the write it is told in.
    void tellFirst(const std::string& text, bool force = false) override;

    // A message shown: kept.
    virtual void tell(const std::string& text, bool force) { shown_.push_back({text, false, force, 0}); }
    // The next scripted answer, else the default; kept with the question.
    virtual int answer(const std::string& question, int defaultAnswer);

    // The answer of the next question (tests).
    void scriptAnswer(int answer) { scripted_.push_back(answer); }
    const std::vector<Shown>& shown() const { return shown_; }

private:
    std::deque<int> scripted_;
    std::vector<Shown> shown_;
};

}  // namespace corvane::core
