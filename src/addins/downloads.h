// The add-in and expansion-pack catalogues and their installation. The
// addresses come from the settings store (no host is built in). A file the
// catalogue gives a SHA-256 for must match it; one without comes only over
// a verified secure connection (https) and only once the user accepted it
// unverified. Nothing is written before every file of an entry has arrived
// whole and passed. A pack's zip is unpacked only inside the add-in folder.
#pragma once

#include <cstdint>

#include <string>
#include <vector>

#include "platform/net/transfer.h"

namespace corvane::addins {

// An archive of add-ins or packs unpacks to no more than this (libraries,
// pictures and tables; far less in practice).
constexpr std::uint64_t kMaxUnpackedBytes = 256ull << 20;

struct CatalogueFile {
    std::string url;
    std::string name;    // the last part of the address
    std::string sha256;  // lower case; empty: the catalogue gives none
};

struct CatalogueEntry {
    std::string name, description, author, webSite;
    // Its address and SHA-256 as for a file; an empty address: none.
    CatalogueFile screenshot;
    std::vector<CatalogueFile> files;
};

// The entries of a catalogue's text (every ADDIN element); false with the
// reason, naming the catalogue by its address `from`, when it is damaged.
bool parseCatalogue(const std::string& xml, const std::string& from, std::vector<CatalogueEntry>& entries,
                    std::string& problem);

enum class DownloadKind { AddIn, Pack };

// Where a kind's catalogue and files come from.
struct DownloadSource {
    std::string catalogueUrl;
    net::TransferOptions account;
};
// The settings store's source for the kind; an empty address when none is set.
DownloadSource downloadSource(DownloadKind kind);
// The settings that give it, for the message when none is set.
std::string downloadSettingName(DownloadKind kind);

// Fetches and parses a catalogue; false with the reason.
bool fetchCatalogue(const DownloadSource& source, std::vector<CatalogueEntry>& entries, std::string& problem);

// A screen shot is at most this large, in bytes and in pixels on a side.
constexpr std::uint64_t kMaxScreenshotBytes = 16u << 20;
constexpr std::int32_t kMaxScreenshotSide = 8192;

// The entry's screen shot: a JPEG or PNG picture by its contents, within
// the bounds above, and its SHA-256 when the catalogue gives one; nothing,
// with the reason, otherwise.
corvane::Bytes fetchScreenshot(const CatalogueEntry& entry, const DownloadSource& source, std::string& problem);

struct InstallResult {
    bool ok = false;
    // A file went into the hold folder: the add-in comes with the next start.
    bool held = false;
    std::string problem;
};

// The names of the entry's files the catalogue gives no SHA-256 for, which
// install only after the user accepted them unverified. problem is set when
// one of them cannot come over a verified secure connection (its address,
// or the catalogue's that names it, is not https): the entry is refused.
std::vector<std::string> unverifiedFiles(const CatalogueEntry& entry, DownloadKind kind, const DownloadSource& source,
                                         std::string& problem);

// Downloads every file of the entry, checks each, then installs them into
// folder: an add-in's files as they are (into hold/ when a library of that
// name is loaded), a pack's libraries as <name>.pack and its zips unpacked.
// A file without a SHA-256 is refused unless unverifiedAccepted.
InstallResult installEntry(const CatalogueEntry& entry, DownloadKind kind, const DownloadSource& source,
                           const std::string& folder, bool unverifiedAccepted = false);

}  // namespace corvane::addins
