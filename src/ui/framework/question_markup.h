// The markup of a question the work below the pages puts: its words and
// the links it offers, as the message window shows them.
#pragma once

#include <string>

#include "core/questions.h"

namespace corvane::ui {

std::string questionMarkup(const core::Question& question);

}  // namespace corvane::ui
