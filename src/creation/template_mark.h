// The mark that makes a copy of an association a template for new ones,
// with the description the new-association wizard shows of it.
#pragma once

#include <filesystem>
#include <string>

namespace corvane::creation {

// Marks and describes the closed copy, written whole. Rows a template of a
// template brought along are replaced, so the new description is the one
// kept; double quotes in it become single ones.
void markTemplate(const std::filesystem::path& file, const std::string& description);

}  // namespace corvane::creation
