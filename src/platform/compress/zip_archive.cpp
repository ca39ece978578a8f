/*
 * Packs files into a zip archive through libzip, and unpacks archives entry by entry into a
 * folder. One planner splits entry names into parts for both the checks and the extraction, so a
 * name is judged the same way as it is used. Extraction walks those parts with directory
 * descriptors, opening each folder relative to the one before, and streams the data into a pending
 * file that is committed once the sizes agree. Unpacking a whole archive checks all entries first,
 * then extracts them in index order.
 */
#include "platform/compress/zip_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>

#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "platform/os/files.h"
#include "platform/os/os_error.h"
#include "platform/os/pending_file.h"
#include "platform/os/unique_fd.h"

namespace corvane::compress {

namespace fs = std::filesystem;
using os::UniqueFd;

namespace {

constexpr mode_t kNewFolderMode = 0777;  // narrowed by the umask
constexpr std::size_t kReadChunk = 1 << 16;
constexpr unsigned kUnixModeShift = 16;  // a Unix mode sits in the high half of the external attributes

struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// The name "a\b/./c.txt" gives the parts a, b, c.txt and isFolder false; "a/b/" gives a, b and
// isFolder true.
struct EntryPlan {
    std::vector<std::string> parts;  // folders, then the file's own name
    bool isFolder = false;
};

[[noreturn]] void refuse(const std::string& name, const std::string& why) {
    throw Error(err::kBadFileName, "Refused archive entry \"" + name + "\": " + why);
}

// Splits an entry name into safe parts. Backslashes count as separators
// (archives made on Windows use them); "." and empty parts are dropped.
EntryPlan planEntry(const std::string& name) {
    if (name.empty()) refuse(name, "the name is empty");
    // Only the copy is normalised, so a refusal quotes the name as the archive holds it.
    std::string n = name;
    for (char& c : n) {
        if (c == '\\') c = '/';
    }
    if (n.front() == '/') refuse(name, "the name is an absolute path");
    EntryPlan plan;
    plan.isFolder = n.back() == '/';
    std::size_t pos = 0;
    // The bound is inclusive because a name ending in a slash leaves pos equal to the size: for
    // "a/" the last round takes an empty part at 2, drops it and moves pos to 3.
    while (pos <= n.size()) {
        std::size_t end = n.find('/', pos);
        if (end == std::string::npos) end = n.size();
        std::string part = n.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") refuse(name, "the name leads out of the folder");
        // Tested on the first part kept, so "./C:/x" is refused like "C:/x".
        if (plan.parts.empty() && part.size() == 2 && part[1] == ':') refuse(name, "the name starts with a drive");
        plan.parts.push_back(std::move(part));
    }
    // Names such as "." or "./" get here with every part dropped.
    if (plan.parts.empty()) refuse(name, "the name names no file");
    return plan;
}

// Opens (creating when missing) the folder `part` inside dir without
// following a symbolic link.
UniqueFd openSubfolder(const UniqueFd& dir, const std::string& part, const std::string& entry) {
    // The first attempt may find nothing and create the folder; the second opens it. If another
    // process creates it first, mkdirat gives EEXIST and the second attempt opens that one, still
    // without following a link.
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = ::openat(dir.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) return UniqueFd(fd);
        // Saved at once, because fstatat below may overwrite errno.
        int e = errno;
        struct stat st;
        // A link can show up as ELOOP or, with O_DIRECTORY, as ENOTDIR. A plain file in the way
        // gives ENOTDIR too, so fstatat tells the two apart and the plain file goes on to the
        // system error below.
        if (e == ELOOP ||
            (e == ENOTDIR && ::fstatat(dir.get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)))
            refuse(entry, "the path passes through a symbolic link");
        if (e != ENOENT) os::raiseSystemError(e, "Cannot open the folder", part);
        if (::mkdirat(dir.get(), part.c_str(), kNewFolderMode) != 0 && errno != EEXIST)
            os::raiseSystemError(errno, "Cannot create the folder", part);
    }
    // Reached when the folder was still missing on the second attempt, for instance removed again
    // after mkdirat.
    os::raiseSystemError(ENOENT, "Cannot open the folder", part);
}

// Turns the code of a failed zip_open, which leaves no archive handle to ask, into text. The text
// is copied before zip_error_fini, as it may belong to the error object.
std::string zipErrorText(int code) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    std::string text = zip_error_strerror(&e);
    zip_error_fini(&e);
    return text;
}

}  // namespace

void ZipReader::Closer::operator()(struct ::zip* z) const { zip_discard(z); }

void packZip(const fs::path& archivePath, const std::vector<fs::path>& files) {
    if (files.empty()) throw Error(corvane::err::kInvalidProcedureCall, "Nothing to pack into " + archivePath.string());
    for (const fs::path& f : files) {
        os::fileSize(f);  // a missing file is named now, not at the end
        if (os::isFolder(f)) throw Error(err::kBadFileName, "Cannot pack a folder: " + f.string());
    }
    int code = 0;
    zip_t* raw = zip_open(archivePath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!raw)
        throw Error(err::kPathFileAccess,
                    "Cannot create the archive " + archivePath.string() + ": " + zipErrorText(code));
    std::unique_ptr<zip_t, ZipReader::Closer> z(raw);
    for (const fs::path& f : files) {
        // The source only names the file; libzip reads its data in zip_close, so the files must
        // stay in place until then. Start 0 and length 0 take the whole file.
        zip_source_t* src = zip_source_file(z.get(), f.c_str(), 0, 0);
        if (!src) throw Error(err::kPathFileAccess, "Cannot read " + f.string() + ": " + zip_strerror(z.get()));
        if (zip_file_add(z.get(), f.filename().c_str(), src, ZIP_FL_ENC_UTF_8) < 0) {
            // The archive owns the source only after a successful add; until then it must be freed
            // here.
            zip_source_free(src);
            throw Error(err::kPathFileAccess,
                        "Cannot add " + f.string() + " to the archive: " + zip_strerror(z.get()));
        }
    }
    // A failed zip_close leaves the handle open, so its error text can still be read and z still
    // discards it.
    if (zip_close(z.get()) != 0)
        throw Error(err::kPathFileAccess,
                    "Cannot write the archive " + archivePath.string() + ": " + zip_strerror(z.get()));
    z.release();  // zip_close freed it
}

ZipReader::ZipReader(const fs::path& archivePath) : archiveName_(archivePath.string()) {
    // Tested first because any failure of zip_open below is reported as an invalid format.
    if (!os::exists(archivePath)) throw Error(err::kFileNotFound, "Archive not found: " + archiveName_);
    int code = 0;
    zip_t* raw = zip_open(archivePath.c_str(), ZIP_RDONLY, &code);
    if (!raw) throw Error(err::kInvalidFileFormat, "Cannot open the archive " + archiveName_ + ": " + zipErrorText(code));
    zip_.reset(raw);
}

// A move leaves the source with a null zip_, which entryCount asserts against.
ZipReader::ZipReader(ZipReader&&) noexcept = default;
ZipReader& ZipReader::operator=(ZipReader&&) noexcept = default;
ZipReader::~ZipReader() = default;

std::size_t ZipReader::entryCount() const {
    CORVANE_ASSERT(zip_ != nullptr, "an archive read after it was moved away: " + archiveName_);
    zip_int64_t n = zip_get_num_entries(zip_.get(), 0);
    return n < 0 ? 0 : static_cast<std::size_t>(n);
}

std::string ZipReader::entryName(std::size_t index) const {
    const char* name = zip_get_name(zip_.get(), index, 0);
    if (!name)
        throw Error(corvane::err::kSubscriptOutOfRange, "No entry " + std::to_string(index) + " in " + archiveName_);
    return name;
}

std::uint64_t ZipReader::entrySize(std::size_t index) const {
    zip_stat_t st;
    zip_stat_init(&st);
    // A successful call may still leave the size unknown; the valid bits tell, and an unknown size
    // is an error rather than 0.
    if (zip_stat_index(zip_.get(), index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        throw Error(err::kInvalidFileFormat, "Cannot read entry " + std::to_string(index) + " of " + archiveName_);
    return st.size;
}

void ZipReader::checkEntry(std::size_t index) const {
    std::string name = entryName(index);
    // Called for its refusals; the plan itself is not needed here.
    planEntry(name);
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // The high half holds a Unix mode only when the entry's system is Unix. A link with mode
    // 0120777 has the attributes 0xA1FF0000: shifted they give 0xA1FF, and masked 0xA000, the link
    // type.
    if (zip_file_get_external_attributes(zip_.get(), index, 0, &system, &attributes) == 0 && system == ZIP_OPSYS_UNIX &&
        S_ISLNK((attributes >> kUnixModeShift) & S_IFMT))
        refuse(name, "the entry is a symbolic link");
}

void ZipReader::checkAll(std::uint64_t maxBytes) const {
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < entryCount(); ++i) {
        checkEntry(i);
        const std::uint64_t size = entrySize(i);
        // The sum stops at the maximum instead of wrapping: with a total of UINT64_MAX - 10, an
        // entry of 20 would otherwise bring it to 9 and pass the limit. A total equal to maxBytes
        // is accepted.
        total = size > UINT64_MAX - total ? UINT64_MAX : total + size;
    }
    if (total > maxBytes)
        throw Error(err::kBadFileName, "it unpacks to " + std::to_string(total) + " bytes, more than the " +
                                                   std::to_string(maxBytes) + " an archive may hold");
}

fs::path ZipReader::extract(std::size_t index, const fs::path& folder) {
    // Checked here too, since a caller may extract without checkAll.
    checkEntry(index);
    std::string name = entryName(index);
    EntryPlan plan = planEntry(name);

    os::createFolders(folder);
    // The target folder itself may be a symbolic link, as O_NOFOLLOW is not given; it applies to
    // the folders opened below it.
    int rawDir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rawDir < 0) os::raiseSystemError(errno, "Cannot open the folder", folder.string());
    UniqueFd dir(rawDir);
    fs::path written = folder;
    // A plan names at least the entry itself.
    CORVANE_ASSERT(!plan.parts.empty(), "entry " + name + " planned as no file");
    // For "a/b/" both parts are folders; for "a/b/c.txt" the first two are, and the last names the
    // file.
    std::size_t folderParts = plan.isFolder ? plan.parts.size() : plan.parts.size() - 1;
    for (std::size_t i = 0; i < folderParts; ++i) {
        dir = openSubfolder(dir, plan.parts[i], name);
        // This path serves the result and the error texts; the folders and the file are reached
        // through dir.
        written /= plan.parts[i];
    }
    if (plan.isFolder) return written;

    const std::string& fileName = plan.parts.back();
    written /= fileName;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip_.get(), index, 0, &st) != 0)
        throw Error(err::kInvalidFileFormat, "Cannot read entry \"" + name + "\": " + zip_strerror(zip_.get()));
    std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(zip_.get(), index, 0));
    if (!in) throw Error(err::kInvalidFileFormat, "Cannot read entry \"" + name + "\": " + zip_strerror(zip_.get()));

    // Holds a pointer to dir, which is declared earlier and so outlives it.
    os::PendingFile out(&dir, fileName);
    std::vector<std::uint8_t> buf(kReadChunk);
    zip_uint64_t total = 0;
    for (;;) {
        zip_int64_t n = zip_fread(in.get(), buf.data(), buf.size());
        if (n < 0)
            throw Error(err::kInvalidFileFormat, "Entry \"" + name + "\" is damaged: " + zip_file_strerror(in.get()));
        if (n == 0) break;
        CORVANE_ASSERT(static_cast<std::size_t>(n) <= buf.size(), "read " + std::to_string(n) + " bytes into " +
                                                                      std::to_string(buf.size()));
        // Counted before the write, so a chunk that overshoots is not written: with a stated size
        // of 70000, a read of 65536 passes and a further 5000 makes 70536 and raises.
        total += static_cast<zip_uint64_t>(n);
        // No more than it says it holds: the archive's total was checked by those sizes.
        if ((st.valid & ZIP_STAT_SIZE) && total > st.size)
            throw Error(err::kInvalidFileFormat, "Entry \"" + name + "\" is larger than it says");
        os::writeAll(out.fd(), buf.data(), static_cast<std::size_t>(n), written.string());
    }
    // Catches data that ends early; commit is reached only after this test.
    if ((st.valid & ZIP_STAT_SIZE) && total != st.size)
        throw Error(err::kInvalidFileFormat, "Entry \"" + name + "\" is incomplete");
    out.commit();
    return written;
}

std::vector<fs::path> unpackZip(const fs::path& archivePath, const fs::path& folder, std::uint64_t maxBytes) {
    ZipReader reader(archivePath);
    std::size_t n = reader.entryCount();
    reader.checkAll(maxBytes);
    std::vector<fs::path> written;
    // An entry that fails ends the loop with its error, and files extracted before it stay in the
    // folder. Two entries of one name give the same path twice, the later one replacing the
    // earlier.
    for (std::size_t i = 0; i < n; ++i) written.push_back(reader.extract(i, folder));
    return written;
}

}  // namespace corvane::compress
