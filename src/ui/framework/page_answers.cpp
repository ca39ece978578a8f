/*
 * Hands callers one shared Answerer, built over common() on first call.
 */
#include "ui/framework/page_answers.h"

#include "ui/framework/answers_through.h"

namespace corvane::ui {

core::Answerer& pageAnswers() {
    static ui::AnswersThrough user(ui::common());
    return user;
}

}  // namespace corvane::ui
