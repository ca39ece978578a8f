#include "online/online_archive.h"

#include <filesystem>

#include "core/association.h"
#include "core/db_files.h"
#include "core/app_context.h"
#include "core/history_files.h"
#include "core/kill_points.h"
#include "online/internet.h"
#include "platform/base/error.h"
#include "platform/compress/compress.h"
#include "platform/compress/zip_archive.h"
#include "platform/os/files.h"

namespace corvane::online {
namespace fs = std::filesystem;
using corvane::Bytes;
using corvane::Error;
namespace err = corvane::err;

namespace {

constexpr std::size_t kPrefixBytes = 4;
constexpr const char* kDecompressing = "Decompressing file.  Please wait...";


// A folder of its own beside the target, removed with what is left in it.
class ScratchFolder {
public:
    explicit ScratchFolder(const fs::path& beside) {
        core::removeWhatEndedProcessesLeft(beside.parent_path().string(), core::kUnpackFolderPrefix);
        for (int i = 0;; ++i) {
            path_ = beside.parent_path() / core::processOwnedName(core::kUnpackFolderPrefix, ::getpid(), std::to_string(i));
            if (fs::create_directory(path_)) break;
        }
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace

void compressFile(const std::string& srcPath, const std::string& dstPath) {
    const Bytes source = corvane::os::readFile(srcPath);
    if (source.size() > static_cast<std::size_t>(INT32_MAX))
        throw Error(err::kOverflow, "The file is too large to send: " + srcPath);
    const Bytes packed = corvane::compress::compressBytes(source);
    Bytes out(kPrefixBytes + packed.size());
    const auto n = static_cast<std::uint32_t>(source.size());
    for (std::size_t i = 0; i < kPrefixBytes; ++i) out[i] = static_cast<std::uint8_t>(n >> (8 * i));
    std::copy(packed.begin(), packed.end(), out.begin() + kPrefixBytes);
    // Written to a temporary file and renamed, so the source stays whole
    // until the container is complete, also when both are one file.
    corvane::os::writeFileAtomic(dstPath, out);
}

void decompressFile(const std::string& srcPath, const std::string& dstPath) {
    corvane::online::showOnlineBusy(kDecompressing);
    std::error_code ec;
    // A link to a device or a folder is no compressed file, and reading one might never end.
    if (!fs::is_regular_file(srcPath, ec) || fs::file_size(srcPath, ec) > kMaxUnpackedBytes || ec)
        throw Error(err::kInvalidFileFormat, "Damaged compressed file: " + srcPath);
    const Bytes in = corvane::os::readFile(srcPath);
    if (in.size() < kPrefixBytes) throw Error(err::kInvalidFileFormat, "Damaged compressed file: " + srcPath);
    std::int32_t n = 0;
    for (std::size_t i = 0; i < kPrefixBytes; ++i) n |= static_cast<std::int32_t>(in[i]) << (8 * i);
    if (n < 0 || n > kMaxUnpackedBytes) throw Error(err::kInvalidFileFormat, "Damaged compressed file: " + srcPath);
    const Bytes plain = corvane::compress::expandBytes(in.data() + kPrefixBytes,
                                                       static_cast<std::int64_t>(in.size() - kPrefixBytes), n);
    corvane::os::writeFileAtomic(dstPath, plain);
    corvane::online::hideOnlineBusy();
}

void zipAssociation(const std::string& associationPath, const std::string& zipPath) {
    if (corvane::os::exists(zipPath)) corvane::os::deleteFile(zipPath);
    const std::string history = core::historyBasePath(associationPath);
    // A league that has written no history yet travels with the empty companion.
    if (!corvane::os::exists(history))
        core::copyDatabaseFile(corvane::core::process().programFolder + "/" + core::kHistoryTemplateFile, history);
    corvane::compress::packZip(zipPath, {associationPath, history});
}

bool unzipAssociation(const std::string& zipPath, const std::string& associationPath) {
    corvane::online::showOnlineBusy(kDecompressing);
    struct EndBusy {
        ~EndBusy() { corvane::online::hideOnlineBusy(); }
    } endBusy;
    const fs::path association(associationPath);
    const fs::path history(core::historyBasePath(associationPath));
    try {
        corvane::compress::ZipReader reader(zipPath);
        if (reader.entryCount() != 2) return false;
        std::uint64_t total = 0;
        for (std::size_t i = 0; i < 2; ++i) {
            reader.checkEntry(i);
            total += reader.entrySize(i);
        }
        if (total > static_cast<std::uint64_t>(kMaxUnpackedBytes)) return false;
        ScratchFolder scratch(association);
        const fs::path newAssociation = reader.extract(0, scratch.path() / "a");
        const fs::path newHistory = reader.extract(1, scratch.path() / "h");
        // Only a file this program can open as an association replaces it.
        if (!core::associationDefect(newAssociation.string()).empty()) return false;
        // The companion first: should the program stop between the two, the
        // old association still opens (with newer history rows).
        core::moveDatabaseFile(newHistory.string(), history.string());
        corvane::core::killPoint("download history moved");
        core::moveDatabaseFile(newAssociation.string(), association.string());
        corvane::core::killPoint("download association moved");
        return true;
    } catch (const Error&) {
        return false;
    } catch (const fs::filesystem_error&) {
        return false;
    }
}

}  // namespace corvane::online
