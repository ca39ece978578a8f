#include "core/paths.h"

#include <filesystem>
#include <system_error>

#include "core/app_context.h"

namespace corvane::core {
namespace {

std::string under(const std::string& folder, std::string_view rel) {
    std::string out = folder;
    while (!out.empty() && out.back() == '/') out.pop_back();
    std::string tail(rel);
    for (char& c : tail) {
        if (c == '\\') c = '/';
    }
    if (tail.empty() || tail.front() != '/') out += '/';
    out += tail;
    return out;
}

}  // namespace

std::string programPath(std::string_view specPath) { return under(corvane::core::process().programFolder, specPath); }
std::string homePath(std::string_view specPath) { return under(corvane::core::process().homeFolder, specPath); }

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace corvane::core
