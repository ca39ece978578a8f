// A decision an operation below the pages needs of the user. The operation
// never puts the question itself: the page that starts it asks beforehand
// and hands the answer in, or, where the question comes up only as the work
// goes on, supplies who answers. Nobody can answer inside a write.
#pragma once

#include <string>

namespace corvane::core {

// Answers of a yes/no question.
inline constexpr int kConfirmYes = 4;
inline constexpr int kConfirmNo = 8;

class Answerer {
public:
    virtual ~Answerer() = default;
    // kConfirmYes or kConfirmNo (a page may give its own codes too); where
    // nobody can answer, the default.
    virtual int ask(const std::string& question, int defaultAnswer = kConfirmNo) = 0;
    // What the user must read before the work it announces goes on (a
    // recovery, a long wait): a page shows it at once; by default it is
    // left as a notice.
    virtual void tellFirst(const std::string& text, bool force = false);
};

// Takes every default: for work nobody watches (unattended runs, tests).
Answerer& defaultAnswers();

}  // namespace corvane::core
