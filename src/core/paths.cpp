/*
 * Joins paths to the program or home folder, and turns full paths into home-relative ones and
 * back. The folders are read from the process state on each call, so a changed folder counts from
 * the next call on. Where the file system is asked, links are resolved and errors arrive as codes.
 */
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
    // The folder has lost its trailing slashes, so one is added unless the tail brings its own:
    // "/opt/x/" with "\a" and "/opt/x" with "a" both give "/opt/x/a".
    if (tail.empty() || tail.front() != '/') out += '/';
    out += tail;
    return out;
}

}  // namespace

std::string programPath(std::string_view specPath) { return under(corvane::core::process().programFolder, specPath); }
std::string homePath(std::string_view specPath) { return under(corvane::core::process().homeFolder, specPath); }

std::string homeRelativePath(const std::string& path) {
    const std::string& home = corvane::core::process().homeFolder;
    if (home.empty() || path.empty()) return path;
    std::error_code ec;
    // weakly_canonical resolves the part of the path that exists and tidies the rest, so a file
    // not yet written can be made relative too.
    const std::filesystem::path file = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    if (ec) return path;
    const std::filesystem::path root = std::filesystem::weakly_canonical(std::filesystem::absolute(home, ec), ec);
    if (ec) return path;
    const std::filesystem::path rel = file.lexically_relative(root);
    // "." is the home folder itself, and a leading ".." lies outside it. With the home /home/u,
    // /home/u/a/b.xml is kept as a/b.xml, while /home/v/b.xml would be ../v/b.xml and stays a full
    // path.
    if (rel.empty() || rel == "." || *rel.begin() == "..") return path;
    return rel.generic_string();
}

std::string fromHomeRelativePath(const std::string& kept) {
    if (kept.empty() || std::filesystem::path(kept).is_absolute()) return kept;
    // Works on the text alone: "a/../b.xml" becomes b.xml under the home folder without a look at
    // the disk.
    return (std::filesystem::path(corvane::core::process().homeFolder) / kept).lexically_normal().string();
}

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool isHomeSettingsFile(const std::string& path) {
    namespace fs = std::filesystem;
    if (path.empty() || corvane::core::process().homeFolder.empty()) return false;
    std::error_code ec;
    const fs::path target = fs::weakly_canonical(fs::absolute(path, ec), ec);
    for (const std::string& own : {homePath(kUserSettingsFile), homePath(kHomeSettingsStoreFile)}) {
        std::error_code e;
        // A link or a second name of the file is the file.
        if (fs::weakly_canonical(fs::absolute(own, e), e) == target || fs::equivalent(target, own, e)) return true;
    }
    return false;
}

}  // namespace corvane::core
