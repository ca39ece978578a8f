#include "ui/framework/page_answers.h"

#include "core/answers_through.h"

namespace corvane::ui {

core::Answerer& pageAnswers() {
    static core::AnswersThrough user(modGlobals::common());
    return user;
}

}  // namespace corvane::ui
