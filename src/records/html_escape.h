// Text that comes from data (names, nicknames, notes, file contents) is
// escaped where it is put into a page, so that it shows as written and
// never becomes markup.
#pragma once

#include <string>
#include <string_view>

namespace modHTML {

// & < > " and ' as character references; every other character unchanged.
// Safe inside element content and inside single- or double-quoted attributes.
std::string escapeHtml(std::string_view text);

}  // namespace modHTML
