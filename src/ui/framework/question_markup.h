// The markup of a question the work below the pages puts: its words and
// the links it offers, as the message window shows them.
#pragma once

#include <string>
#include <vector>

#include "core/notices.h"
#include "core/questions.h"

namespace corvane::ui {

// Words and their paragraphs as the message window shows them.
std::string wordsMarkup(const std::string& text, const std::vector<std::string>& paragraphs);
std::string questionMarkup(const core::Question& question);
std::string noticeMarkup(const core::Notice& notice);

}  // namespace corvane::ui
