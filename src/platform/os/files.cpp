/*
 * Wraps POSIX file calls and std::filesystem so that a failure leaves as a corvane::Error made by
 * raiseSystemError, while an ordinary "not there" comes back as a value. Whole-file reads and
 * writes open through openOrRaise, and UniqueFd closes the descriptor also when an error is
 * thrown. Bytes go out through writeAll; copyFile and the atomic writers send them to a
 * PendingFile, whose commit comes last, so an error before it leaves the target alone. The
 * searches share matchesPattern and give names in byte order, whatever order the folder yields.
 */
#include "platform/os/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "platform/base/text.h"
#include "platform/os/os_error.h"
#include "platform/os/pending_file.h"
#include "platform/os/unique_fd.h"

namespace corvane::os {

// Several system codes share one number. Codes without a case of their own end in the default:
// EISDIR from copyFile on a folder, or ENOTEMPTY from deleteFile on a full one, both become
// kPathFileAccess.
int errorNumberFor(int systemError) {
    switch (systemError) {
        case ENOENT:
            return corvane::err::kFileNotFound;
        case ENOTDIR:
            return err::kPathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
        case ETXTBSY:
            return err::kPermissionDenied;
        case ENOSPC:
        case EDQUOT:
            return err::kDiskFull;
        case EIO:
            return err::kDeviceIo;
        case EEXIST:
            return err::kFileExists;
        case ENAMETOOLONG:
            return err::kBadFileName;
        default:
            return err::kPathFileAccess;
    }
}

void raiseSystemError(int systemError, const std::string& what, const std::string& path) {
    throw Error(errorNumberFor(systemError), what + ": " + path + ": " + std::strerror(systemError));
}

void writeAll(const UniqueFd& fd, const std::uint8_t* data, std::size_t size, const std::string& path) {
    CORVANE_ASSERT(fd.get() >= 0, "a write to " + path + " with no file open");
    // One write may take fewer bytes than asked, so the loop moves on by what was taken until
    // nothing is left. A size of 0 writes nothing.
    while (size > 0) {
        ssize_t n = ::write(fd.get(), data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            raiseSystemError(errno, "Cannot write", path);
        }
        // size is unsigned: a count above it would wrap the subtraction below to a huge number and
        // send the loop past the end of data.
        CORVANE_ASSERT(static_cast<std::size_t>(n) <= size, path + ": wrote " + std::to_string(n) + " of " +
                                                                 std::to_string(size) + " bytes asked");
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void syncToDisk(const UniqueFd& fd, const std::string& path) {
    if (::fsync(fd.get()) != 0) raiseSystemError(errno, "Cannot flush to disk", path);
}

namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask, as for any new file
constexpr std::size_t kCopyChunk = 1 << 20;

// The mode counts only when flags hold O_CREAT; for plain reads open ignores it. O_CLOEXEC keeps
// the descriptor from reaching programs started later.
UniqueFd openOrRaise(const fs::path& path, int flags, const char* what) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC, kNewFileMode);
    if (fd < 0) raiseSystemError(errno, what, path.string());
    return UniqueFd(fd);
}

bool hasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

char foldCase(char c) { return corvane::lowerAsciiChar(c); }

// Matches without recursion by remembering only the last star. On a mismatch that star takes one
// more character and matching resumes after it. With "a*b*c" and "aXXbYYc" the first star grows
// over "XX" until b fits, then the second over "YY" until c fits.
bool wildcardMatch(std::string_view p, std::string_view s) {
    std::size_t pi = 0, si = 0;
    std::size_t starP = std::string_view::npos, starS = 0;
    while (si < s.size()) {
        // A star in the pattern is kept out of the literal comparison, so that it works as a
        // wildcard even when the name has a '*' at that place.
        if (pi < p.size() && (p[pi] == '?' || (p[pi] != '*' && foldCase(p[pi]) == foldCase(s[si])))) {
            ++pi;
            ++si;
        } else if (pi < p.size() && p[pi] == '*') {
            starP = pi++;
            starS = si;
        } else if (starP != std::string_view::npos) {
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    // Stars left at the end match an empty run and were skipped. Other text left means the name
    // ended too soon: "data.*" against "data" stops with ".*" unread and fails here.
    return pi == p.size();
}

}  // namespace

// lstat does not follow links, so a symlink whose target is gone still exists here, while
// fileSize, which follows it, raises.
bool exists(const fs::path& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool isFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::uintmax_t fileSize(const fs::path& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) raiseSystemError(errno, "Cannot read the size of", path.string());
    return static_cast<std::uintmax_t>(st.st_size);
}

void copyFile(const fs::path& from, const fs::path& to) {
    UniqueFd src = openOrRaise(from, O_RDONLY, "Cannot open");
    struct stat st;
    if (::fstat(src.get(), &st) != 0) raiseSystemError(errno, "Cannot read", from.string());
    // Opening a folder for reading succeeds on Linux, so it has to be refused here, before a
    // temporary file is made for it.
    if (S_ISDIR(st.st_mode)) raiseSystemError(EISDIR, "Cannot copy", from.string());
    PendingFile tmp(nullptr, to);
    std::vector<std::uint8_t> buf(kCopyChunk);
    for (;;) {
        ssize_t n = ::read(src.get(), buf.data(), buf.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            raiseSystemError(errno, "Cannot read", from.string());
        }
        if (n == 0) break;
        writeAll(tmp.fd(), buf.data(), static_cast<std::size_t>(n), to.string());
    }
    // The copy is the user's to write, also of a file of a read-only install.
    ::fchmod(tmp.fd().get(), (st.st_mode & 07777) | S_IRUSR | S_IWUSR);
    tmp.commit();
}

void renameFile(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) == 0) return;
    if (errno != EXDEV) raiseSystemError(errno, "Cannot rename", from.string());
    // rename cannot cross file systems. The copy must be complete before the source goes: when
    // copyFile raises, deleteFile is not reached and the source is still there.
    copyFile(from, to);
    deleteFile(from);
}

bool deleteFile(const fs::path& path) {
    if (::unlink(path.c_str()) == 0) return true;
    // errno is kept at once, since later calls may change it. Linux answers EISDIR when unlink
    // meets a folder; rmdir then removes it only if empty, and its own error replaces the first.
    int e = errno;
    if (e == EISDIR) {
        if (::rmdir(path.c_str()) == 0) return true;
        e = errno;
    }
    if (e == ENOENT) return false;
    raiseSystemError(e, "Cannot delete", path.string());
}

void createFolders(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) raiseSystemError(ec.value(), "Cannot create the folder", path.string());
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) { return corvane::equalsNoCase(a, b); }

bool matchesPattern(std::string_view pattern, std::string_view name) {
    if (wildcardMatch(pattern, name)) return true;
    // The second try drops the trailing ".*": "data.*" becomes "data" and so matches a name
    // without extension, yet still not "database".
    return pattern.size() >= 2 && pattern.ends_with(".*") && wildcardMatch(pattern.substr(0, pattern.size() - 2), name);
}

std::vector<std::string> listFiles(const fs::path& folder, std::string_view pattern) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        // A separate error code, so that an entry whose type cannot be read is skipped and does
        // not end the listing through ec.
        std::error_code typeEc;
        if (!it->is_regular_file(typeEc)) continue;
        std::string name = it->path().filename().string();
        if (matchesPattern(pattern, name)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

int countFiles(const fs::path& folder, std::string_view pattern) {
    return static_cast<int>(listFiles(folder, pattern).size());
}

std::optional<fs::path> findFirstMatch(const fs::path& pathOrPattern) {
    std::string name = pathOrPattern.filename().string();
    // A path ending in a separator has no last part to match, so it is only checked for existence
    // as it stands.
    if (name.empty()) {
        if (os::exists(pathOrPattern)) return pathOrPattern;
        return std::nullopt;
    }
    // The exact spelling wins over the search, which matters where two names differ only in case.
    if (!hasWildcard(name) && os::exists(pathOrPattern)) return pathOrPattern;
    fs::path parent = pathOrPattern.parent_path();
    std::vector<std::string> names;
    std::error_code ec;
    // A bare name is searched in the current folder, but the result is joined to the empty parent
    // and so stays a bare name.
    fs::directory_iterator it(parent.empty() ? fs::path(".") : parent, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (matchesPattern(name, entry)) names.push_back(std::move(entry));
    }
    if (names.empty()) return std::nullopt;
    return parent / *std::min_element(names.begin(), names.end());
}

Bytes readFile(const fs::path& path) {
    UniqueFd fd = openOrRaise(path, O_RDONLY, "Cannot open");
    Bytes data;
    struct stat st;
    // The size is only a hint for the reservation. The loop reads to the end, so a file that
    // reports 0 or grows meanwhile is still read in full.
    if (::fstat(fd.get(), &st) == 0 && st.st_size > 0) data.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t buf[65536];
    for (;;) {
        ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            raiseSystemError(errno, "Cannot read", path.string());
        }
        if (n == 0) break;
        data.insert(data.end(), buf, buf + n);
    }
    return data;
}

std::string fileFault(const std::string& path, const std::string& why) {
    constexpr std::size_t kLongest = 300;
    std::string reason;
    for (std::size_t i = 0; i < why.size() && reason.size() < kLongest; ++i) {
        const unsigned char c = static_cast<unsigned char>(why[i]);
        reason += c == '\n' || (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    }
    if (reason.size() < why.size()) reason += "...";
    if (reason.empty()) reason = "it is not a file of the kind expected.";
    if (why.find(path) != std::string::npos) return reason;
    return "The file " + path + " was refused: " + reason;
}

std::string readTextFile(const fs::path& path) {
    Bytes b = readFile(path);
    return std::string(b.begin(), b.end());
}

namespace {

// The pointer is valid only as long as the text behind the view.
const std::uint8_t* bytesOf(std::string_view text) { return reinterpret_cast<const std::uint8_t*>(text.data()); }

void writeWhole(const fs::path& path, const std::uint8_t* data, std::size_t size) {
    // O_TRUNC drops the old content at the open, before the first new byte is written;
    // writeWholeAtomic keeps it until commit.
    UniqueFd fd = openOrRaise(path, O_WRONLY | O_CREAT | O_TRUNC, "Cannot create");
    writeAll(fd, data, size, path.string());
}

void writeWholeAtomic(const fs::path& path, const std::uint8_t* data, std::size_t size) {
    PendingFile tmp(nullptr, path);
    writeAll(tmp.fd(), data, size, path.string());
    tmp.commit();
}

}  // namespace

void writeFile(const fs::path& path, const Bytes& data) { writeWhole(path, data.data(), data.size()); }
void writeTextFile(const fs::path& path, std::string_view text) { writeWhole(path, bytesOf(text), text.size()); }
void writeFileAtomic(const fs::path& path, const Bytes& data) { writeWholeAtomic(path, data.data(), data.size()); }
void writeTextFileAtomic(const fs::path& path, std::string_view text) {
    writeWholeAtomic(path, bytesOf(text), text.size());
}

}  // namespace corvane::os
