// Who answers the questions of the work a page starts: the user, through
// the message service.
#pragma once

#include "core/questions.h"

namespace corvane::ui {

core::Answerer& pageAnswers();

}  // namespace corvane::ui
