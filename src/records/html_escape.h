// Text that comes from data (names, nicknames, notes, file contents) is
// escaped where it is put into a page, so that it shows as written and
// never becomes markup.
#pragma once

#include <string>
#include <string_view>

namespace corvane::records {

// & < > " and ' as character references; every other character unchanged.
// Safe inside element content and inside single- or double-quoted attributes.
std::string escapeHtml(std::string_view text);

// A news headline as markup: the stored headline is text whose bold and
// italic marks (<B>, <I> and their ends) the stories put in; everything
// else, the names in it too, is escaped.
std::string headlineHtml(std::string_view header);

}  // namespace corvane::records
