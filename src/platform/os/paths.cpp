/*
 * Finds the user's and the program's folders and checks that a path stays below a given folder.
 * The folder lookups fall through in order: an explicit option, an XDG variable, HOME, then the
 * user database. safeJoin first tests the name as text with isSafeName, then tests the joined path
 * against the file system with isInsideFolder, because a harmless-looking name can still be a
 * symlink.
 */
#include "platform/os/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/base/error.h"
#include "platform/os/files.h"
#include "platform/os/os_error.h"

namespace corvane::os {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kPasswdBufferSize = 16384;

// Resolves symlinks of the part that exists, then ".." lexically.
fs::path resolved(const fs::path& p) {
    std::error_code ec;
    fs::path r = fs::weakly_canonical(fs::absolute(p, ec), ec);
    if (ec) r = fs::absolute(p).lexically_normal();
    return r.lexically_normal();
}

}  // namespace

fs::path userHomeDirectory() {
    // An empty HOME counts as unset.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    std::vector<char> buf(kPasswdBufferSize);
    struct passwd pw {};
    struct passwd* result = nullptr;
    // getpwuid_r also returns 0 when there is no entry, leaving result null. pw_dir points into
    // buf, so it must be copied into the returned path before buf goes.
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_dir)
        return result->pw_dir;
    throw Error(err::kPathNotFound, "The user's home folder is unknown (HOME is not set)");
}

fs::path xdgBaseFolder(const char* variable, const char* fallbackUnderHome) {
    if (const char* v = std::getenv(variable); v && *v && fs::path(v).is_absolute()) return v;
    return userHomeDirectory() / fallbackUnderHome;
}

fs::path resolveHomeFolder(const std::string& homeOption) {
    // A relative option counts from the working folder: "data/../x" given in /srv becomes /srv/x.
    if (!homeOption.empty()) return fs::absolute(homeOption).lexically_normal();
    return xdgBaseFolder("XDG_DATA_HOME", ".local/share") / "corvane";
}

fs::path prepareHomeFolder(const std::string& homeOption) {
    fs::path home = resolveHomeFolder(homeOption);
    createFolders(home);
    return home;
}

bool isInsideFolder(const fs::path& folder, const fs::path& path) {
    fs::path base = resolved(folder);
    // The trailing slash would leave an empty last component in base, which no component of a path
    // below it matches.
    if (!base.has_filename()) base = base.parent_path();  // "/a/b/" is "/a/b"
    fs::path target = resolved(path.is_absolute() ? path : folder / path);
    // Compares whole components, not characters: with base /a/b, the target /a/b/c uses up base
    // and is inside, while /a/bc stops at "b" against "bc" and is not.
    auto [b, t] = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
    return b == base.end();
}

bool isSafeName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The length 3 is given because the set contains a NUL, at which a plain literal would end.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

fs::path safeJoin(const fs::path& folder, std::string_view untrustedName) {
    if (!isSafeName(untrustedName))
        throw Error(err::kBadFileName, "Refused file name: \"" + std::string(untrustedName) + "\"");
    fs::path joined = folder / fs::path(untrustedName);
    if (!isInsideFolder(folder, joined))
        throw Error(err::kBadFileName,
                    "Refused file name (it leads out of its folder): \"" + std::string(untrustedName) + "\"");
    // The joined path is returned as built, not in its resolved form.
    return joined;
}

}  // namespace corvane::os
