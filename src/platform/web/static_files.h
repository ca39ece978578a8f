// Which file a request may read: the path of a request target checked
// before any file system call, then looked up in a list of roots.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::web {

// The path part of a raw request target ("/images/a%20b.png?x=1") decoded
// to a path relative to a root ("images/a b.png"; "" for "/"). Nothing for a
// target that is not origin-form, or that holds a "." or ".." segment, an
// empty segment, a name starting with '.', a backslash, a control character,
// or a percent-encoded '.', '/', '\\', '%' or control character: none of
// them is in a legitimate URL of ours, and each is a way out of a tree.
std::optional<std::string> checkedRequestPath(std::string_view target);

struct StaticLookup {
    enum class Result { Found, NotFound, OutsideRoots };
    Result result = Result::NotFound;
    std::filesystem::path file;  // for Found
};

// The first root holding relativePath as a regular file whose real path
// (after every symbolic link) stays inside that root.
StaticLookup findStaticFile(const std::vector<std::filesystem::path>& roots, std::string_view relativePath);

// The Content-Type for a file name by its extension.
std::string contentTypeFor(const std::filesystem::path& file);

}  // namespace corvane::web
