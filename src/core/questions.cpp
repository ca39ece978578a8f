#include "core/questions.h"

namespace corvane::core {

Answerer& defaultAnswers() {
    struct Defaults final : Answerer {
        int ask(const std::string&, int defaultAnswer) override { return defaultAnswer; }
    };
    static Defaults defaults;
    return defaults;
}

}  // namespace corvane::core
