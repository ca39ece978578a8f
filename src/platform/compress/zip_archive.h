// Zip archives: packing files into a new archive and unpacking one into a
// folder. Entry names come from outside, so an entry that would land outside
// the target folder (an absolute name, "..", a symbolic link entry, a link
// already in the folder) is refused with an error and nothing is written
// outside the folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct zip;

namespace corvane::compress {

// Makes a new archive at archivePath, replacing any file there, with each
// file stored under its own file name (without its folders), in order.
void packZip(const std::filesystem::path& archivePath, const std::vector<std::filesystem::path>& files);

class ZipReader {
public:
    // Raises error 53 for a missing file, 321 for one that is no zip archive.
    explicit ZipReader(const std::filesystem::path& archivePath);
    ZipReader(ZipReader&&) noexcept;
    ZipReader& operator=(ZipReader&&) noexcept;
    ~ZipReader();

    std::size_t entryCount() const;
    std::string entryName(std::size_t index) const;
    // The entry's uncompressed size as the archive states it.
    std::uint64_t entrySize(std::size_t index) const;

    // Writes entry `index` into folder (created when missing) under its name,
    // with the name's sub-folders created inside folder, replacing a file of
    // that name. Returns the written path.
    std::filesystem::path extract(std::size_t index, const std::filesystem::path& folder);

    // Raises error 52 when the entry could not be extracted safely.
    void checkEntry(std::size_t index) const;
    // Checks every entry, and that all of them unpack to no more than
    // maxBytes as the archive states their sizes (extract holds each entry
    // to its stated size); raises error 52 else.
    void checkAll(std::uint64_t maxBytes) const;

    // Discards an archive handle without writing.
    struct Closer {
        void operator()(struct ::zip* z) const;
    };

private:
    std::unique_ptr<struct ::zip, Closer> zip_;
    std::string archiveName_;
};

// Unpacks every entry into folder; every name, and the total size against
// maxBytes, is checked before anything is written. Returns the written paths
// in entry order.
std::vector<std::filesystem::path> unpackZip(const std::filesystem::path& archivePath,
                                             const std::filesystem::path& folder, std::uint64_t maxBytes);

}  // namespace corvane::compress
