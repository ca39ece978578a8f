/*
 * Reads catalogue addresses and accounts from the settings store, turns a catalogue's XML into
 * entries, and fetches their screen shots and files. Both kinds of download go through fetchFile,
 * which checks the name and any digest. installEntry works in passes: it holds all files in
 * memory, checks the zips, writes the plain files, and unpacks the zips last, so a refusal in the
 * first two passes installs nothing. unverifiedFiles applies the same connection rule beforehand,
 * so that the user can be asked before installEntry is called with the answer.
 */
#include "addins/downloads.h"

#include <cstdint>
#include <filesystem>
#include <optional>

#include "addins/addin_library.h"
#include "core/app_context.h"
#include "platform/base/text.h"
#include "platform/compress/zip_archive.h"
#include "platform/os/files.h"
#include "platform/os/settings_store.h"
#include "platform/xml/document.h"
#include "records/pictures.h"

namespace corvane::addins {

namespace fs = std::filesystem;

namespace {

constexpr const char* kApplication = "Corvane";
std::string child(const corvane::xml::Node& node, const char* name) {
    const auto c = node.selectSingleNode(name);
    return c ? c.text() : std::string();
}

// The last part of an address, when it is a plain file name.
std::string lastPart(const std::string& url) {
    // An address without a slash, or one that ends in a slash, gives an empty name, which
    // fetchFile later refuses. The name is joined to the target folder, so it must stay a single
    // path part.
    const auto cut = url.find_last_of("/\\");
    std::string name = cut == std::string::npos ? std::string() : url.substr(cut + 1);
    if (name == "." || name == ".." || (!name.empty() && name[0] == '.')) return {};
    // The cast matters where char is signed: the bytes of a non-ASCII UTF-8 name would be
    // negative, count as below 0x20 and have the name rejected.
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == ':') return {};
    return name;
}

// The length is compared first because the subtraction would wrap around for a string shorter than
// the tail.
bool endsWithNoCase(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() &&
           corvane::os::equalsIgnoreCase(std::string_view(s).substr(s.size() - tail.size()), tail);
}

// As start-up resolves it: a home folder of its own keeps its store, which
// start-up has written by now; otherwise the user's.
fs::path settingsFile() {
    const fs::path own = fs::path(core::process().homeFolder) / "settings.conf";
    return corvane::os::exists(own) ? own : corvane::os::SettingsStore::userFile();
}

std::string setting(const std::string& section, const std::string& key) {
    return corvane::os::SettingsStore(settingsFile()).get(kApplication, section, key).value_or("");
}

CatalogueFile catalogueFile(const corvane::xml::Node& node) {
    CatalogueFile file;
    file.url = node.text();
    file.name = lastPart(file.url);
    // Lower case is what fetchFile expects, both in its digit check and in its comparison; a
    // digest written in capitals would otherwise be refused as malformed.
    file.sha256 = corvane::lowerAscii(node.attribute("sha256").value_or(""));
    return file;
}

// The file from url, whole, and as the catalogue vouches when it gives a
// SHA-256; nothing, with the reason, otherwise.
std::optional<corvane::Bytes> fetchFile(const CatalogueFile& f, const std::string& url,
                                        const net::TransferOptions& options, std::string& problem) {
    if (f.name.empty()) {
        problem = "the address " + f.url + " names no file";
        return std::nullopt;
    }
    // A digest is 64 hex digits. A value such as "abc" is an error and not the same as none given,
    // so a damaged digest cannot turn a file into one the user may accept unverified.
    const bool digest = f.sha256.size() == 64 && f.sha256.find_first_not_of("0123456789abcdef") == std::string::npos;
    if (!f.sha256.empty() && !digest) {
        problem = "the catalogue's SHA-256 for " + f.name + " is malformed";
        return std::nullopt;
    }
    auto got = net::download(url, options);
    if (!got.ok) {
        problem = f.name + " could not be downloaded: " + got.error;
        return std::nullopt;
    }
    if (!f.sha256.empty() && net::sha256Hex(got.data) != f.sha256) {
        problem = f.name + " is not the file the catalogue names (its SHA-256 differs)";
        return std::nullopt;
    }
    return std::move(got.data);
}

// Why a file without a SHA-256 from url is refused; empty when it comes
// over a verified secure connection, named by a catalogue that came so too.
std::string unverifiedRefusal(const CatalogueFile& f, const std::string& url, const DownloadSource& source) {
    if (!net::isVerifiedAddress(url))
        return f.name + " has no SHA-256 in the catalogue and its address " + url +
               " is no verified secure connection (https)";
    if (!net::isVerifiedAddress(source.catalogueUrl))
        return f.name + " has no SHA-256 in the catalogue, which came over no verified secure connection (https)";
    return {};
}

// Where a file of the entry is fetched from: a pack's from the account's
// folder by its name.
std::string fileUrl(const CatalogueFile& f, DownloadKind kind, const DownloadSource& source) {
    if (kind != DownloadKind::Pack) return f.url;
    const auto cut = source.catalogueUrl.find_last_of('/');
    // With a catalogue address ending in /packs/list.xml, a file named a.zip is fetched from
    // /packs/a.zip on the same server, whatever host f.url names.
    return source.catalogueUrl.substr(0, cut + 1) + f.name;
}

const char* section(DownloadKind kind) { return kind == DownloadKind::AddIn ? "AddIns" : "ExpansionPacks"; }

}  // namespace

bool parseCatalogue(const std::string& xml, const std::string& from, std::vector<CatalogueEntry>& entries,
                    std::string& problem) {
    entries.clear();
    corvane::xml::Document doc;
    const auto loaded = doc.loadString(xml);
    if (!loaded) {
        problem = "the catalogue " + from + " is damaged (" + loaded.reason + ")";
        return false;
    }
    // The elements are found at any depth. A well-formed catalogue without them succeeds with an
    // empty list.
    for (const auto& node : doc.selectNodes("//ADDIN")) {
        CatalogueEntry e;
        e.name = child(node, "NAME");
        e.description = child(node, "DESCRIPTION");
        const auto author = node.selectSingleNode("AUTHOR");
        e.author = author ? author.text() : std::string();
        e.webSite = author ? author.attribute("website").value_or("") : std::string();
        if (const auto shot = node.selectSingleNode("SCREENSHOT_URL")) e.screenshot = catalogueFile(shot);
        if (const auto files = node.selectSingleNode("DOWNLOAD_FILES")) {
            // The children are taken whatever their element names are, and their order is kept.
            for (const auto& f : files.children()) e.files.push_back(catalogueFile(f));
        }
        entries.push_back(std::move(e));
    }
    return true;
}

std::string downloadSettingName(DownloadKind kind) {
    return std::string("CatalogueURL in the section ") + section(kind) + " of " + settingsFile().string();
}

DownloadSource downloadSource(DownloadKind kind) {
    DownloadSource s;
    // The key must stay the one downloadSettingName shows to the user.
    s.catalogueUrl = setting(section(kind), "CatalogueURL");
    s.account.user = setting(section(kind), "User");
    s.account.password = setting(section(kind), "Password");
    s.account.certificateAuthorities = setting(section(kind), "CertificateAuthorities");
    return s;
}

bool fetchCatalogue(const DownloadSource& source, std::vector<CatalogueEntry>& entries, std::string& problem) {
    if (source.catalogueUrl.empty()) {
        problem = "no catalogue address is set";
        return false;
    }
    // A failed download returns before parseCatalogue clears the list, so entries may still hold
    // what the caller passed in; go by the return value.
    const auto got = net::download(source.catalogueUrl, source.account);
    if (!got.ok) {
        problem = got.error;
        return false;
    }
    return parseCatalogue(std::string(got.data.begin(), got.data.end()), source.catalogueUrl, entries, problem);
}

corvane::Bytes fetchScreenshot(const CatalogueEntry& entry, const DownloadSource& source, std::string& problem) {
    // A copy, so that the smaller limit applies to this transfer and not to the account's other
    // downloads.
    net::TransferOptions options = source.account;
    options.maxBytes = kMaxScreenshotBytes;
    auto got = fetchFile(entry.screenshot, entry.screenshot.url, options, problem);
    if (!got) return {};
    // Shown, never opened by anything else: only a picture the page can draw.
    std::int32_t width = 0, height = 0;
    if (!records::jpegSize(*got, width, height) && !records::pngSize(*got, width, height)) {
        problem = entry.screenshot.name + " is no JPEG or PNG picture";
        return {};
    }
    // The byte limit does not bound the picture, since a small file can declare a huge one: 9000
    // by 10 pixels is refused for its width.
    if (width < 1 || height < 1 || width > kMaxScreenshotSide || height > kMaxScreenshotSide) {
        problem = entry.screenshot.name + " is a picture of " + std::to_string(width) + " by " + std::to_string(height) +
                  " pixels, past " + std::to_string(kMaxScreenshotSide) + " on a side";
        return {};
    }
    return std::move(*got);
}

std::vector<std::string> unverifiedFiles(const CatalogueEntry& entry, DownloadKind kind, const DownloadSource& source,
                                         std::string& problem) {
    std::vector<std::string> names;
    problem.clear();
    for (const auto& f : entry.files) {
        if (!f.sha256.empty()) continue;
        names.push_back(f.name.empty() ? f.url : f.name);
        // Only the first refusal is kept as the reason, while the names go on being collected.
        if (problem.empty()) problem = unverifiedRefusal(f, fileUrl(f, kind, source), source);
    }
    return names;
}

InstallResult installEntry(const CatalogueEntry& entry, DownloadKind kind, const DownloadSource& source,
                           const std::string& folder, bool unverifiedAccepted) {
    InstallResult r;
    // Without this check the loops below would do nothing and the entry would count as installed.
    if (entry.files.empty()) {
        r.problem = "the catalogue names no file for " + entry.name;
        return r;
    }
    // Every file, whole and as the catalogue vouches, before anything is written.
    std::vector<corvane::Bytes> data;
    for (const auto& f : entry.files) {
        const std::string url = fileUrl(f, kind, source);
        // Acceptance does not replace the connection check: unverifiedRefusal still has to return
        // an empty string. A file without a name is passed on so that fetchFile can give the more
        // fitting reason.
        if (f.sha256.empty() && !f.name.empty()) {
            r.problem = unverifiedAccepted ? unverifiedRefusal(f, url, source)
                                           : f.name + " is not verified: the catalogue gives no SHA-256 for it";
            if (!r.problem.empty()) return r;
        }
        auto got = fetchFile(f, url, source.account, r.problem);
        if (!got) return r;
        // Each round either adds one element or returns, so data[i] belongs to entry.files[i] in
        // the loops below.
        data.push_back(std::move(*got));
    }
    // Zips are checked whole before the first file is written.
    corvane::os::createFolders(folder);
    std::vector<fs::path> zips;
    for (std::size_t i = 0; i < entry.files.size(); ++i) {
        if (!endsWithNoCase(entry.files[i].name, ".zip")) continue;
        // The index keeps several zips apart, and the leading dot keeps the name clear of the
        // entry's own files, as lastPart accepts no such name.
        const fs::path temp = fs::path(folder) / (".download-" + std::to_string(i) + ".zip");
        corvane::os::writeFileAtomic(temp, data[i]);
        // Listed before the check, so that the cleanup below also deletes the zip that fails it.
        zips.push_back(temp);
        try {
            corvane::compress::ZipReader zip(temp);
            // The bound is 268435456 bytes unpacked; an archive holding 257 MiB of zeros,
            // 269484032 bytes, is refused however small it is itself.
            zip.checkAll(kMaxUnpackedBytes);
        } catch (const std::exception& e) {
            for (const auto& z : zips) corvane::os::deleteFile(z);
            r.problem = entry.files[i].name + " is refused: " + e.what();
            return r;
        }
    }
    // Only then are the files installed.
    for (std::size_t i = 0; i < entry.files.size(); ++i) {
        const std::string& name = entry.files[i].name;
        if (endsWithNoCase(name, ".zip")) continue;
        fs::path target = fs::path(folder) / name;
        if (kind == DownloadKind::Pack) {
            std::string lower = corvane::lowerAscii(name);
            // Game_Watcher.SO is written as game_watcher.pack. It becomes a library at a later
            // scan, through installPackFiles, so no check for a loaded library is made here.
            if (endsWithNoCase(lower, ".so")) lower.replace(lower.size() - 3, 3, ".pack");
            target = fs::path(folder) / lower;
        } else if (libraryInUse(target.string())) {
            // The loaded one stays until the program starts again.
            target = fs::path(folder) / "hold" / name;
            corvane::os::createFolders(target.parent_path());
            r.held = true;
        }
        corvane::os::writeFileAtomic(target, data[i]);
    }
    for (const auto& z : zips) {
        for (const auto& written : corvane::compress::unpackZip(z, folder, kMaxUnpackedBytes)) {
            const std::string file = written.filename().string();
            // Libraries from a pack's zip get the same lower-case .pack names as those downloaded
            // singly, each in the folder it was unpacked to; other files keep their names.
            if (kind == DownloadKind::Pack && endsWithNoCase(file, ".so"))
                corvane::os::renameFile(written, written.parent_path() /
                                                     (corvane::lowerAscii(file.substr(0, file.size() - 3)) + ".pack"));
        }
        corvane::os::deleteFile(z);
    }
    // Set only here, so each earlier return leaves ok false with its reason in problem.
    r.ok = true;
    return r;
}

}  // namespace corvane::addins
